#include "ui/gbk_boundary.h"

#include <QString>
#include <bit>
#include <cerrno>
#include <iconv.h>
#include <string>

namespace pelmora {
namespace {

    // QString holds UTF-16 in the machine's byte order.
    static_assert(std::endian::native == std::endian::little);

    constexpr std::size_t kChunk = 64 * 1024;
    // U+FFFD REPLACEMENT CHARACTER in GB18030, and in UTF-16LE.
    constexpr std::string_view kReplacementGb18030 = "\x84\x31\xA4\x37";
    constexpr std::string_view kReplacementUtf16 = "\xFD\xFF";

    // An iconv conversion descriptor, closed when it goes out of scope.
    class Converter {
    public:
        Converter(const char* to, const char* from)
            : m_cd(iconv_open(to, from))
        {
        }
        ~Converter()
        {
            if (valid())
                iconv_close(m_cd);
        }
        Converter(const Converter&) = delete;
        Converter& operator=(const Converter&) = delete;

        bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

        // Converts all of `in`, appending to `out`. An input sequence that cannot be converted
        // is replaced by `replacement` and skipped by `skip` bytes (its first unit).
        void convert(std::string_view in, std::string& out, std::string_view replacement,
                     std::size_t skip)
        {
            char* src = const_cast<char*>(in.data());
            std::size_t srcLeft = in.size();
            char buffer[kChunk];
            while (srcLeft > 0) {
                char* dst = buffer;
                std::size_t dstLeft = sizeof buffer;
                const std::size_t rc = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
                const int error = errno;
                out.append(buffer, sizeof buffer - dstLeft);
                if (rc != static_cast<std::size_t>(-1) || error == E2BIG)
                    continue;
                // EILSEQ or EINVAL (cut off at the end): replace one unit and go on.
                out.append(replacement);
                const std::size_t step = std::min(skip, srcLeft);
                src += step;
                srcLeft -= step;
                iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            }
        }

    private:
        iconv_t m_cd;
    };

    void dropZeros(std::string& bytes)
    {
        std::erase(bytes, '\0');
    }

} // namespace

GbkText ToGbkText(const QString& text)
{
    if (text.isEmpty())
        return GbkText();
    Converter converter("GB18030", "UTF-16LE");
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()) * 2);
    if (converter.valid()) {
        const std::string_view utf16(reinterpret_cast<const char*>(text.utf16()),
                                     static_cast<std::size_t>(text.size()) * 2);
        converter.convert(utf16, out, kReplacementGb18030, 2);
    }
    dropZeros(out);
    return GbkText(out);
}

QString FromGbkText(const GbkText& text)
{
    if (text.empty())
        return QString();
    Converter converter("UTF-16LE", "GB18030");
    std::string out;
    out.reserve(text.bytes().size() * 2);
    if (converter.valid())
        converter.convert(text.bytes(), out, kReplacementUtf16, 1);
    return QString(reinterpret_cast<const QChar*>(out.data()), static_cast<qsizetype>(out.size() / 2));
}

} // namespace pelmora
