#include "ui/gbk_boundary.h"

#include <bit>
#include <cerrno>
#include <iconv.h>
#include <string>

#include <QString>

namespace pelmora {
namespace {

// QString holds UTF-16 in the machine's byte order.
static_assert(std::endian::native == std::endian::little);

constexpr std::size_t kChunk = 64 * 1024;
// U+FFFD REPLACEMENT CHARACTER in GB18030, and in UTF-16LE.
constexpr std::string_view kReplacementGb18030 = "\x84\x31\xA4\x37";
constexpr std::string_view kReplacementUtf16 = "\xFD\xFF";

// glibc's GB18030 has no code for 24 private-use characters: the codes they once had now
// belong to standard characters. So that they too survive a round trip, they are written
// as four-byte codes that glibc does not decode: for 18 of them their codes in the 2022
// edition of GB18030, for the other 6 codes from the four-byte area GB18030 leaves unused.
struct PrivateUseCode
{
    char16_t character;
    std::string_view bytes;
};
constexpr PrivateUseCode kPrivateUseCodes[] = {
    {0xE78D, "\x84\x31\x82\x36"}, {0xE78E, "\x84\x31\x82\x37"}, {0xE78F, "\x84\x31\x82\x38"},
    {0xE790, "\x84\x31\x82\x39"}, {0xE791, "\x84\x31\x83\x30"}, {0xE792, "\x84\x31\x83\x31"},
    {0xE793, "\x84\x31\x83\x32"}, {0xE794, "\x84\x31\x83\x33"}, {0xE795, "\x84\x31\x83\x34"},
    {0xE796, "\x84\x31\x83\x35"}, {0xE81E, "\x82\x35\x90\x37"}, {0xE826, "\x82\x35\x90\x38"},
    {0xE82B, "\x82\x35\x90\x39"}, {0xE82C, "\x82\x35\x91\x30"}, {0xE832, "\x82\x35\x91\x31"},
    {0xE843, "\x82\x35\x91\x32"}, {0xE854, "\x82\x35\x91\x33"}, {0xE864, "\x82\x35\x91\x34"},
    {0xE816, "\x84\x31\xA5\x30"}, {0xE817, "\x84\x31\xA5\x31"}, {0xE818, "\x84\x31\xA5\x32"},
    {0xE831, "\x84\x31\xA5\x33"}, {0xE83B, "\x84\x31\xA5\x34"}, {0xE855, "\x84\x31\xA5\x35"},
};

// An iconv conversion descriptor, closed when it goes out of scope.
class Converter
{
public:
    Converter(const char* to, const char* from)
        : m_cd(iconv_open(to, from))
    { }
    ~Converter()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in`, handing the output to `sink` piece by piece. Where the input
    // cannot be converted, `handle(rest, sink)` emits what stands for the start of `rest` and
    // says how many bytes of it that consumed.
    template<class Sink, class Handler>
    void convert(std::string_view in, Sink sink, Handler handle)
    {
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[kChunk];
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t rc = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            const int error = errno;
            sink(std::string_view(buffer, sizeof buffer - dstLeft));
            if (rc != static_cast<std::size_t>(-1) || error == E2BIG)
                continue;
            // EILSEQ or EINVAL (cut off at the end).
            const std::size_t step =
                std::min(handle(std::string_view(src, srcLeft), sink), srcLeft);
            src += step;
            srcLeft -= step;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
    }

private:
    iconv_t m_cd;
};

} // namespace

GbkText ToGbkText(const QString& text)
{
    GbkText result;
    Converter converter("GB18030", "UTF-16LE");
    if (text.isEmpty() || !converter.valid())
        return result;
    // The result grows piece by piece; a piece made a text drops its zero bytes.
    auto sink = [&result](std::string_view bytes) {
        if (!bytes.empty())
            result = JoinTexts(std::move(result), GbkText(bytes));
    };
    const std::string_view utf16(reinterpret_cast<const char*>(text.utf16()),
                                 static_cast<std::size_t>(text.size()) * 2);
    converter.convert(utf16, sink, [](std::string_view rest, auto& emitBytes) {
        // One UTF-16 unit: a private-use character without a glibc code, or a lone surrogate.
        const auto unit =
            static_cast<char16_t>(static_cast<unsigned char>(rest[0]) |
                                  static_cast<unsigned char>(rest.size() > 1 ? rest[1] : 0) << 8);
        for (const PrivateUseCode& code : kPrivateUseCodes) {
            if (code.character == unit) {
                emitBytes(code.bytes);
                return std::size_t {2};
            }
        }
        emitBytes(kReplacementGb18030);
        return std::size_t {2};
    });
    return result;
}

QString FromGbkText(const GbkText& text)
{
    QString result;
    Converter converter("UTF-16LE", "GB18030");
    if (text.empty() || !converter.valid())
        return result;
    // No byte gives more than one UTF-16 unit, and pages reserved but never written cost
    // nothing, so this is the one allocation.
    result.reserve(static_cast<qsizetype>(text.bytes().size()));
    auto sink = [&result](std::string_view units) {
        result.append(reinterpret_cast<const QChar*>(units.data()),
                      static_cast<qsizetype>(units.size() / 2));
    };
    converter.convert(text.bytes(), sink, [](std::string_view rest, auto& emitUnits) {
        for (const PrivateUseCode& code : kPrivateUseCodes) {
            if (rest.starts_with(code.bytes)) {
                const char16_t unit[1] = {code.character};
                emitUnits(std::string_view(reinterpret_cast<const char*>(unit), 2));
                return code.bytes.size();
            }
        }
        // A byte that begins no character.
        emitUnits(kReplacementUtf16);
        return std::size_t {1};
    });
    return result;
}

} // namespace pelmora
