// SPDX-License-Identifier: MIT
#include "ui/boundary/gbk_boundary.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <string>

#include <QString>

#include "core/iconv_converter.h"

namespace pelmora {
namespace {

// UTF-16 units converted per call; the buffer holds units so that they are aligned as such.
constexpr std::size_t kChunkUnits = 32 * 1024;
// U+FFFD REPLACEMENT CHARACTER in GB18030, and in UTF-16.
constexpr std::string_view kReplacementGb18030 = "\x84\x31\xA4\x37";
constexpr char16_t kReplacementCharacter = u'\uFFFD';

// glibc before 2.41 (Debian 12's) has no GB18030 code for 24 private-use characters: the codes
// they once had now belong to standard characters. So that they too survive a round trip, they
// are written as four-byte codes that such a glibc does not decode: for 18 of them their codes
// in the 2022 edition of GB18030, for the other 6 codes from the four-byte area GB18030 leaves
// unused. glibc 2.41 (Debian 13's) follows the 2022 edition and writes and reads all 24 itself,
// the 18 with these same codes, so this table is not used there; the bytes never leave the
// process, so the two releases need not agree on the other 6.
struct PrivateUseCode
{
    char16_t character;
    std::string_view bytes;
};
constexpr PrivateUseCode kPrivateUseCodes[] = {
    {0xE78D, "\x84\x31\x82\x36"}, {0xE78E, "\x84\x31\x82\x38"}, {0xE78F, "\x84\x31\x82\x37"},
    {0xE790, "\x84\x31\x82\x39"}, {0xE791, "\x84\x31\x83\x30"}, {0xE792, "\x84\x31\x83\x31"},
    {0xE793, "\x84\x31\x83\x32"}, {0xE794, "\x84\x31\x83\x33"}, {0xE795, "\x84\x31\x83\x34"},
    {0xE796, "\x84\x31\x83\x35"}, {0xE81E, "\x82\x35\x90\x37"}, {0xE826, "\x82\x35\x90\x38"},
    {0xE82B, "\x82\x35\x90\x39"}, {0xE82C, "\x82\x35\x91\x30"}, {0xE832, "\x82\x35\x91\x31"},
    {0xE843, "\x82\x35\x91\x32"}, {0xE854, "\x82\x35\x91\x33"}, {0xE864, "\x82\x35\x91\x34"},
    {0xE816, "\x84\x31\xA5\x30"}, {0xE817, "\x84\x31\xA5\x31"}, {0xE818, "\x84\x31\xA5\x32"},
    {0xE831, "\x84\x31\xA5\x33"}, {0xE83B, "\x84\x31\xA5\x34"}, {0xE855, "\x84\x31\xA5\x35"},
};

// The chunk buffer of a conversion, in UTF-16 units, as bytes for iconv.
std::span<char> AsBytes(std::span<char16_t> units)
{
    return {reinterpret_cast<char*>(units.data()), units.size_bytes()};
}

} // namespace

GbkText ToGbkText(const QString& text)
{
    GbkText result;
    IconvConverter converter("GB18030", kNativeUtf16);
    if (text.isEmpty() || !converter.valid())
        return result;
    // The result grows piece by piece; a piece made a text drops its zero bytes.
    auto sink = [&result](std::string_view bytes) {
        if (!bytes.empty())
            result = JoinTexts(std::move(result), GbkText(bytes));
    };
    const std::string_view utf16(reinterpret_cast<const char*>(text.utf16()),
                                 static_cast<std::size_t>(text.size()) * 2);
    std::array<char16_t, kChunkUnits> buffer;
    converter.convertAll(utf16, AsBytes(buffer), sink, [&sink](std::string_view rest) {
        // One UTF-16 unit: a private-use character without a glibc code, or a lone surrogate.
        char16_t unit = 0;
        std::memcpy(&unit, rest.data(), std::min<std::size_t>(rest.size(), sizeof unit));
        for (const PrivateUseCode& code : kPrivateUseCodes) {
            if (code.character == unit) {
                sink(code.bytes);
                return std::size_t {2};
            }
        }
        sink(kReplacementGb18030);
        return std::size_t {2};
    });
    return result;
}

QString FromGbkText(const GbkText& text)
{
    QString result;
    IconvConverter converter(kNativeUtf16, "GB18030");
    if (text.empty() || !converter.valid())
        return result;
    // No byte gives more than one UTF-16 unit, and pages reserved but never written cost
    // nothing, so this is the one allocation.
    result.reserve(static_cast<qsizetype>(text.bytes().size()));
    // The pieces lie in the buffer of units, so they start on a unit and hold whole ones.
    auto sink = [&result](std::string_view units) {
        result.append(QStringView(reinterpret_cast<const char16_t*>(units.data()),
                                  static_cast<qsizetype>(units.size() / 2)));
    };
    std::array<char16_t, kChunkUnits> buffer;
    converter.convertAll(text.bytes(), AsBytes(buffer), sink, [&result](std::string_view rest) {
        for (const PrivateUseCode& code : kPrivateUseCodes) {
            if (rest.starts_with(code.bytes)) {
                result.append(QChar(code.character));
                return code.bytes.size();
            }
        }
        // A byte that begins no character.
        result.append(QChar(kReplacementCharacter));
        return std::size_t {1};
    });
    return result;
}

} // namespace pelmora
