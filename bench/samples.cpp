#include "bench/samples.h"

#include <cstdlib>
#include <fstream>
#include <iconv.h>
#include <sstream>

#include "core/text.h"

namespace pelmora::bench {
namespace {

std::string ToGb18030(const std::string& utf8)
{
    iconv_t cd = iconv_open("GB18030", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string out(utf8.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* dst = out.data();
    std::size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

std::string Repeat(const std::string& unit, std::size_t bytes)
{
    if (unit.empty())
        return {};
    std::string out;
    out.reserve(bytes);
    while (out.size() + unit.size() <= bytes)
        out += unit;
    // The rest of the unit that fits, ending on a whole character.
    const std::size_t rest = bytes - out.size();
    std::size_t p = 0;
    while (p < unit.size()) {
        const std::size_t width = IsLeadByte(unit[p]) ? 2 : 1;
        if (p + width > rest)
            break;
        p += width;
    }
    return out + unit.substr(0, p);
}

} // namespace

std::string ProseSample(std::size_t bytes)
{
    const char* path = std::getenv("PELMORA_BENCH_PROSE");
    std::ifstream file(path ? path : "/usr/share/games/fortunes/tang300");
    std::stringstream utf8;
    utf8 << file.rdbuf();
    return Repeat(ToGb18030(utf8.str()), bytes);
}

std::string AsciiSample(std::size_t bytes)
{
    return Repeat("The quick brown fox jumps over the lazy dog, 1234567890.\r\n", bytes);
}

} // namespace pelmora::bench
