// SPDX-License-Identifier: MIT
// SplitText at a one-byte delimiter, the way the conversion cuts every table line at its grave
// accent, against a reference that groups the text's characters.
//
// Input: the delimiter byte, then the text (zero bytes in it are dropped, as a text drops
// them). A zero delimiter byte is the empty delimiter, since a text holds no zero byte.
//
// The reference reads the text as a row of characters from its first byte: a byte equal to
// the delimiter is a delimiter character of its own, wherever a character may begin; any other
// byte of 0x80 or more begins a character of two bytes (one where it is the last byte); any
// other byte is a character of its own. The pieces are the runs of characters between the
// delimiter characters, without an empty run after the last one.
//
// Checked for every input: SplitText gives the reference's pieces; SplitText with a step hands
// the step those pieces, exactly once; every piece is a well-formed text; the text is
// unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace pelmora;
using namespace pelmora::fuzz;

template<class List>
std::vector<std::string> Pieces(const List& list, const char* what)
{
    std::vector<std::string> pieces;
    for (int32_t i = 1; i <= list.count(); ++i) {
        RequireWellFormed(list.at(i), what);
        pieces.emplace_back(list.at(i).bytes());
    }
    return pieces;
}

std::string ShowPieces(const std::vector<std::string>& pieces)
{
    std::string shown;
    for (const std::string& piece : pieces)
        shown += "[" + Hex(piece) + "]";
    return shown;
}

struct Character
{
    std::string_view bytes;
    bool isDelimiter;
};

std::vector<Character> Characters(std::string_view text, std::string_view delimiter)
{
    std::vector<Character> characters;
    std::size_t at = 0;
    while (at < text.size()) {
        const bool isDelimiter = !delimiter.empty() && text[at] == delimiter[0];
        std::size_t width = 1;
        if (!isDelimiter && static_cast<unsigned char>(text[at]) >= 0x80 && at + 1 < text.size())
            width = 2;
        characters.push_back({text.substr(at, width), isDelimiter});
        at += width;
    }
    return characters;
}

std::vector<std::string> ReferencePieces(std::string_view text, std::string_view delimiter)
{
    std::vector<std::string> pieces;
    std::string run;
    bool open = false; // whether a run has begun that the text has not yet closed
    for (const Character& character : Characters(text, delimiter)) {
        if (character.isDelimiter) {
            pieces.push_back(run);
            run.clear();
            open = false;
        } else {
            run += character.bytes;
            open = true;
        }
    }
    if (open)
        pieces.push_back(run);
    return pieces;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view input = AsBytes(data, size);
    const GbkText delimiter = MakeText(input.substr(0, 1), "delimiter");
    const GbkText text = MakeText(input.substr(1), "text");
    const std::string textBytes(text.bytes());
    const std::string delimiterBytes(delimiter.bytes());

    const std::vector<std::string> expected = ReferencePieces(textBytes, delimiterBytes);
    const std::vector<std::string> pieces = Pieces(SplitText(text, delimiter), "piece");
    if (pieces != expected)
        Fail("SplitText at one byte gives the runs of characters between delimiters",
             {ShowBytes("text", textBytes),
              ShowBytes("delimiter", delimiterBytes),
              {"pieces", ShowPieces(pieces)},
              {"expected", ShowPieces(expected)}});

    int calls = 0;
    std::vector<std::string> handed;
    SplitText(text, delimiter, [&](const auto& list) {
        ++calls;
        handed = Pieces(list, "piece handed to the step");
    });
    if (calls != 1 || handed != expected)
        Fail("SplitText with a step hands it the same pieces, once",
             {ShowBytes("text", textBytes),
              ShowBytes("delimiter", delimiterBytes),
              ShowNumber("calls", calls),
              {"handed", ShowPieces(handed)},
              {"expected", ShowPieces(expected)}});

    if (text.bytes() != textBytes)
        Fail("SplitText leaves the text unchanged",
             {ShowBytes("before", textBytes), ShowBytes("after", text.bytes())});
    return 0;
}
