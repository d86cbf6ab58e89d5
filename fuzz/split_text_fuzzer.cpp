// SPDX-License-Identifier: MIT
// SplitText against a reference that works by character positions, and against what must hold
// whatever the reference says.
//
// Input: the text, a zero byte, the delimiter (later zero bytes are dropped, as a text drops
// them). Without a zero byte the whole input is the text and the delimiter is empty.
//
// Checked for every input:
// - The pieces are those of the reference: cut the text into its characters, find the first
//   character at whose start the delimiter begins, take what comes before it as a piece, and
//   cut what follows the delimiter as a text of its own, its characters counted afresh.
// - Joining the pieces with the delimiter between them gives the text back, or the text
//   without its last delimiter bytes when a match ends the text (no empty last piece then):
//   the scan only chooses where to cut and never loses or repeats a byte.
// - When neither the text nor the delimiter holds a byte of 0x80 or more, every character is
//   one byte and the pieces are those of a plain leftmost, non-overlapping search.
// - Only the empty text gives no pieces.
// - The text and the delimiter are left unchanged.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace pelmora;
using namespace pelmora::fuzz;

bool IsLeadByte(char byte)
{
    return static_cast<unsigned char>(byte) >= 0x80;
}

// Where the characters of `text` begin, reading it as GBK from its first byte: a byte of 0x80
// or more begins a character of two bytes, or of one where it is the last byte; any other
// byte is a character of its own.
std::vector<std::size_t> CharacterStarts(std::string_view text)
{
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size(); at += IsLeadByte(text[at]) ? 2 : 1)
        starts.push_back(at);
    return starts;
}

// The reference: the first piece ends where the delimiter first begins at a character's start;
// what follows that match is read as a text of its own and cut the same way. With no match the
// rest is the last piece; a match that ends the text leaves no empty piece after it.
std::vector<std::string_view> ReferenceSplit(std::string_view text, std::string_view delimiter)
{
    std::vector<std::string_view> pieces;
    if (delimiter.empty()) {
        if (!text.empty())
            pieces.push_back(text);
        return pieces;
    }
    std::string_view rest = text;
    while (!rest.empty()) {
        std::optional<std::size_t> match;
        for (const std::size_t start : CharacterStarts(rest)) {
            if (rest.substr(start).starts_with(delimiter)) {
                match = start;
                break;
            }
        }
        if (!match) {
            pieces.push_back(rest);
            break;
        }
        pieces.push_back(rest.substr(0, *match));
        rest = rest.substr(*match + delimiter.size());
    }
    return pieces;
}

// For texts of single-byte characters only.
std::vector<std::string_view> PlainSplit(std::string_view text, std::string_view delimiter)
{
    std::vector<std::string_view> pieces;
    if (text.empty())
        return pieces;
    if (delimiter.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    std::size_t from = 0;
    for (std::size_t at = text.find(delimiter); at != std::string_view::npos;
         at = text.find(delimiter, from)) {
        pieces.push_back(text.substr(from, at - from));
        from = at + delimiter.size();
    }
    if (from != text.size())
        pieces.push_back(text.substr(from));
    return pieces;
}

std::string ShowPieces(const std::vector<std::string_view>& pieces)
{
    std::string shown;
    for (const std::string_view piece : pieces)
        shown += "[" + Hex(piece) + "]";
    return shown;
}

bool HasLeadByte(std::string_view bytes)
{
    for (const char byte : bytes) {
        if (IsLeadByte(byte))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const TwoFields fields = SplitAtFirstZero(AsBytes(data, size));
    const GbkText text = MakeText(fields.first, "text");
    const GbkText delimiter = MakeText(fields.second, "delimiter");
    const std::string textBytes(text.bytes());
    const std::string delimiterBytes(delimiter.bytes());

    const TextArray split = SplitText(text, delimiter);

    if (text.bytes() != textBytes || delimiter.bytes() != delimiterBytes)
        Fail("SplitText leaves the text and the delimiter unchanged",
             {ShowBytes("text before", textBytes), ShowBytes("text after", text.bytes()),
              ShowBytes("delimiter before", delimiterBytes),
              ShowBytes("delimiter after", delimiter.bytes())});

    std::vector<std::string_view> pieces;
    for (int32_t i = 1; i <= split.count(); ++i) {
        RequireWellFormed(split.at(i), "piece");
        pieces.push_back(split.at(i).bytes());
    }

    if (pieces.empty() != textBytes.empty())
        Fail("SplitText gives no pieces for the empty text and only for it",
             {ShowBytes("text", textBytes), ShowBytes("delimiter", delimiterBytes),
              ShowNumber("Count", split.count())});

    const std::vector<std::string_view> expected = ReferenceSplit(textBytes, delimiterBytes);
    if (pieces != expected)
        Fail("SplitText cuts where the delimiter first begins at a character's start",
             {ShowBytes("text", textBytes),
              ShowBytes("delimiter", delimiterBytes),
              {"pieces", ShowPieces(pieces)},
              {"expected", ShowPieces(expected)}});

    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            joined += delimiterBytes;
        joined += pieces[i];
    }
    const bool whole = joined == textBytes;
    const bool lastDelimiterDropped =
        !delimiterBytes.empty() && joined + delimiterBytes == textBytes;
    if (!whole && !lastDelimiterDropped)
        Fail("the pieces joined with the delimiter give the text back",
             {ShowBytes("text", textBytes),
              ShowBytes("delimiter", delimiterBytes),
              {"pieces", ShowPieces(pieces)},
              ShowBytes("joined", joined)});

    if (!HasLeadByte(textBytes) && !HasLeadByte(delimiterBytes)) {
        const std::vector<std::string_view> plain = PlainSplit(textBytes, delimiterBytes);
        if (pieces != plain)
            Fail("without double-byte characters SplitText cuts at every leftmost match",
                 {ShowBytes("text", textBytes),
                  ShowBytes("delimiter", delimiterBytes),
                  {"pieces", ShowPieces(pieces)},
                  {"expected", ShowPieces(plain)}});
    }
    return 0;
}
