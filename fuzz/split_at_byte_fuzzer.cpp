// SPDX-License-Identifier: MIT
// The one-byte split, which recognises texts shaped like table lines without a scan, against
// the general scan of SplitText.
//
// Input: the delimiter byte, then the text (zero bytes in it are dropped, as a text drops
// them). A zero delimiter is kept: it matches no byte of a text, and the shortcut must not
// take the zeros that follow a short text's bytes for matches either.
//
// Checked for every input: SplitTextAtByte gives exactly the pieces of SplitTextScan with the
// same one-byte delimiter, every piece is a well-formed text, and the text is unchanged. For a
// delimiter other than zero (a text cannot hold one), SplitText with a step, as the conversion
// cuts its table lines, hands the step those pieces too, exactly once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/split_text.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view input = AsBytes(data, size);
    const char delimiter = input[0];
    const GbkText text = MakeText(input.substr(1), "text");
    const std::string textBytes(text.bytes());

    const std::vector<std::string> pieces = Pieces(SplitTextAtByte(text, delimiter), "piece");
    const std::vector<std::string> scanned =
        Pieces(SplitTextScan(textBytes, std::string_view(&delimiter, 1)), "scanned piece");

    if (pieces != scanned)
        Fail("the one-byte split gives the pieces of the general scan",
             {ShowBytes("text", textBytes),
              ShowBytes("delimiter", std::string_view(&delimiter, 1)),
              {"pieces", ShowPieces(pieces)},
              {"scanned", ShowPieces(scanned)}});
    if (delimiter != '\0') {
        int calls = 0;
        std::vector<std::string> handed;
        SplitText(text, GbkText(std::string_view(&delimiter, 1)), [&](const auto& list) {
            ++calls;
            handed = Pieces(list, "piece handed to the step");
        });
        if (calls != 1 || handed != scanned)
            Fail("SplitText with a step hands it the pieces of the general scan, once",
                 {ShowBytes("text", textBytes),
                  ShowBytes("delimiter", std::string_view(&delimiter, 1)),
                  ShowNumber("calls", calls),
                  {"handed", ShowPieces(handed)},
                  {"scanned", ShowPieces(scanned)}});
    }
    if (text.bytes() != textBytes)
        Fail("the one-byte split leaves the text unchanged",
             {ShowBytes("before", textBytes), ShowBytes("after", text.bytes())});
    return 0;
}
