#include "tests/support/gbk.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <iconv.h>

namespace pelmora::testing {
namespace {

bool convert(const char* to, const char* from, std::string_view in, std::string& out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    out.assign(in.size() * 4 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return rc != static_cast<std::size_t>(-1) && srcLeft == 0;
}

} // namespace

std::string GbkBytes(std::string_view utf8)
{
    std::string out;
    if (!convert("GBK", "UTF-8", utf8, out)) {
        ADD_FAILURE() << "no GBK form: " << utf8;
        return {};
    }
    return out;
}

std::string Utf8(const GbkText& text)
{
    std::string out;
    if (!convert("UTF-8", "GBK", text.bytes(), out))
        return "<not GBK: " + Hex(text.bytes()) + ">";
    return out;
}

std::string Hex(std::string_view bytes)
{
    std::string out;
    char cell[4];
    for (const char byte : bytes) {
        std::snprintf(cell, sizeof cell, out.empty() ? "%02X" : " %02X",
                      static_cast<unsigned char>(byte));
        out += cell;
    }
    return out;
}

} // namespace pelmora::testing
