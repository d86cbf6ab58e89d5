// SPDX-License-Identifier: MIT
#include "core/iconv_converter.h"

#include <cerrno>

namespace pelmora {

IconvConverter::IconvConverter(const char* to, const char* from) noexcept
    : m_descriptor(iconv_open(to, from))
{ }

IconvConverter::~IconvConverter()
{
    if (valid())
        iconv_close(m_descriptor);
}

IconvConverter::Result IconvConverter::convert(std::string_view in, std::span<char> out) noexcept
{
    Result result;
    if (!valid()) {
        result.status = Status::Invalid;
        return result;
    }
    // iconv's input pointer is not const, but it only reads through it.
    char* from = const_cast<char*>(in.data());
    std::size_t fromLeft = in.size();
    char* to = out.data();
    std::size_t toLeft = out.size();
    const std::size_t converted = iconv(m_descriptor, &from, &fromLeft, &to, &toLeft);
    const int error = errno;
    result.read = in.size() - fromLeft;
    result.written = out.size() - toLeft;
    if (converted != static_cast<std::size_t>(-1))
        return result;
    switch (error) {
    case E2BIG:
        result.status = Status::OutputFull;
        return result;
    case EINVAL:
        result.status = Status::Incomplete;
        break;
    default:
        result.status = Status::Invalid;
        break;
    }
    // Whatever the failed sequence left behind, the input after it starts afresh.
    iconv(m_descriptor, nullptr, nullptr, nullptr, nullptr);
    return result;
}

} // namespace pelmora
