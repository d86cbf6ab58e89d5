// SPDX-License-Identifier: MIT
// SplitText against a model of its scan, and against what must hold whatever the model says.
//
// Input: the text, a zero byte, the delimiter (later zero bytes are dropped, as a text drops
// them). Without a zero byte the whole input is the text and the delimiter is empty.
//
// Checked for every input:
// - The pieces are those of a step-by-step model of the scan: a match is tried first at every
//   position the scan stands on, a byte of 0x80 or more steps over the byte after it, a lone
//   such byte at the end stops the scan, and the scan stops when fewer bytes than the
//   delimiter remain.
// - Joining the pieces with the delimiter between them gives the text back, or the text
//   without its last delimiter bytes when a match ends the text (no empty last piece then):
//   the scan only chooses where to cut and never loses or repeats a byte.
// - When neither the text nor the delimiter holds a byte of 0x80 or more, every character is
//   one byte and the pieces are those of a plain leftmost, non-overlapping search.
// - Only the empty text gives no pieces.
// - The text and the delimiter are left unchanged.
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

bool IsLeadByte(char byte)
{
    return static_cast<unsigned char>(byte) >= 0x80;
}

std::vector<std::string_view> ModelSplit(std::string_view text, std::string_view delimiter)
{
    std::vector<std::string_view> pieces;
    if (text.empty())
        return pieces;
    if (delimiter.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    const std::size_t width = delimiter.size();
    std::size_t pieceStart = 0;
    std::size_t p = 0;
    std::size_t remaining = text.size();
    while (remaining >= width) {
        if (text.substr(p, width) == delimiter) {
            pieces.push_back(text.substr(pieceStart, p - pieceStart));
            p += width;
            remaining -= width;
            pieceStart = p;
        } else if (IsLeadByte(text[p])) {
            if (p + 1 == text.size())
                break;
            p += 2;
            remaining -= 2;
        } else {
            p += 1;
            remaining -= 1;
        }
    }
    if (pieceStart != text.size())
        pieces.push_back(text.substr(pieceStart));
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

    const std::vector<std::string_view> expected = ModelSplit(textBytes, delimiterBytes);
    if (pieces != expected)
        Fail("SplitText cuts at the matches its scan meets",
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
