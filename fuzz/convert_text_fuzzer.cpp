// SPDX-License-Identifier: MIT
// ConvertText with the built-in table against a small reference written here.
//
// Input: the text, a zero byte, the separator (later zero bytes are dropped, as a text drops
// them). Without a zero byte the whole input is the text and the separator is empty.
//
// The reference steps through the text the way the conversion reads GBK: a byte below 0x80 is
// a character of its own and gives nothing; a byte of 0x80 or more starts a two-byte
// character; a lone such byte at the end is passed over. A two-byte character that is a
// GB2312 hanzi finds its reading at a row computed from its two bytes, not by any search:
// rows run in code order from 0xB0A1 to 0xF7FE, 94 to a lead byte, with the five empty cells
// 0xD7FA to 0xD7FE left out. The table's rows are read here straight from ReadingTableText;
// start-up checks that every row holds the key its computed number says.
//
// Checked for every input: the result equals the reference's; ScanPosition is 1 afterwards;
// the text and the separator are left unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/convert.h"
#include "core/reading_table.h"
#include "core/text.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace pelmora;
using namespace pelmora::fuzz;

constexpr std::size_t kRows = 6763;

// The readings by row, 0-based, cut out of ReadingTableText without the text operations.
std::vector<std::string_view> g_readings;

// The row of the hanzi with these two bytes, from 1, or nothing when they are not a GB2312
// hanzi.
std::optional<std::size_t> RowOf(unsigned char lead, unsigned char trail)
{
    if (lead < 0xB0 || lead > 0xF7 || trail < 0xA1 || trail > 0xFE)
        return std::nullopt;
    if (lead == 0xD7 && trail >= 0xFA)
        return std::nullopt;
    std::size_t row = (lead - 0xB0u) * 94 + (trail - 0xA1u) + 1;
    if (lead >= 0xD8)
        row -= 5;
    return row;
}

[[noreturn]] void BadTable(const char* why, std::size_t at)
{
    std::fprintf(stderr,
                 "the built-in table does not have the shape the reference expects: "
                 "%s (%zu)\n",
                 why, at);
    std::abort();
}

void ReadTableRows()
{
    const std::string_view table = ReadingTableText.bytes();
    std::vector<std::string_view> lines;
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = table.find("\r\n", from);
        lines.push_back(table.substr(from, end == std::string_view::npos ? end : end - from));
        if (end == std::string_view::npos)
            break;
        from = end + 2;
    }
    if (lines.size() != kRows)
        BadTable("wrong number of rows", lines.size());

    g_readings.assign(kRows, {});
    std::size_t filled = 0;
    for (unsigned lead = 0xB0; lead <= 0xF7; ++lead) {
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
            const auto row =
                RowOf(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
            if (!row)
                continue;
            if (*row < 1 || *row > kRows || !g_readings[*row - 1].empty())
                BadTable("computed rows do not number the keys one to one", *row);
            const std::string_view line = lines[*row - 1];
            const char key[] = {static_cast<char>(lead), static_cast<char>(trail), '`'};
            if (line.substr(0, 3) != std::string_view(key, 3))
                BadTable("row does not begin with its computed key and a grave accent", *row);
            const std::string_view reading = line.substr(3);
            if (reading.empty() || reading.size() > 6)
                BadTable("reading is not 1 to 6 letters", *row);
            for (const char letter : reading) {
                if (letter < 'a' || letter > 'z')
                    BadTable("reading is not lowercase letters", *row);
            }
            g_readings[*row - 1] = reading;
            ++filled;
        }
    }
    if (filled != kRows)
        BadTable("computed rows do not cover the table", filled);
}

std::string ReferenceConvert(std::string_view text, std::string_view separator)
{
    std::string result;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            i += 1;
            continue;
        }
        if (i + 1 == text.size())
            break;
        const auto trail = static_cast<unsigned char>(text[i + 1]);
        if (const auto row = RowOf(lead, trail)) {
            result += separator;
            result += g_readings[*row - 1];
        }
        i += 2;
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    LoadReadingTable();
    ReadTableRows();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const TwoFields fields = SplitAtFirstZero(AsBytes(data, size));
    const GbkText input = MakeText(fields.first, "text");
    const GbkText separator = MakeText(fields.second, "separator");
    const std::string inputBytes(input.bytes());
    const std::string separatorBytes(separator.bytes());

    const GbkText result = ConvertText(input, separator, ReadingTable);

    if (ScanPosition != 1)
        Fail("ScanPosition is 1 after a conversion",
             {ShowBytes("text", inputBytes), ShowNumber("ScanPosition", ScanPosition)});
    RequireWellFormed(result, "result");
    const std::string expected = ReferenceConvert(inputBytes, separatorBytes);
    if (result.bytes() != expected)
        Fail("ConvertText gives the reading of every GB2312 hanzi, each after the separator",
             {ShowBytes("text", inputBytes), ShowBytes("separator", separatorBytes),
              ShowBytes("result", result.bytes()), ShowBytes("expected", expected)});
    if (input.bytes() != inputBytes || separator.bytes() != separatorBytes)
        Fail("ConvertText leaves the text and the separator unchanged",
             {ShowBytes("text before", inputBytes), ShowBytes("text after", input.bytes()),
              ShowBytes("separator before", separatorBytes),
              ShowBytes("separator after", separator.bytes())});
    return 0;
}
