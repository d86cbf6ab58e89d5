// SPDX-License-Identifier: MIT
#include "core/fatal_error.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "core/iconv_converter.h"

namespace pelmora {
namespace {

// The box texts are GBK, like every text of the program. They are spelled out as bytes so
// that raising an error needs no conversion and no allocation.
constexpr std::string_view kHeading = "\xd4\xcb\xd0\xd0\xca\xb1\xb3\xf6\xb4\xed\x21"; // 运行时出错!
constexpr std::string_view kCodeLabel = "\xb4\xed\xce\xf3\xb4\xfa\xc2\xeb\xa3\xba"; // 错误代码：
constexpr std::string_view kMessageLabel = "\xb4\xed\xce\xf3\xd0\xc5\xcf\xa2\xa3\xba"; // 错误信息：
// 数组成员引用下标必须大于等于1
constexpr std::string_view kIndexBelowOne =
    "\xca\xfd\xd7\xe9\xb3\xc9\xd4\xb1\xd2\xfd\xd3\xc3\xcf\xc2\xb1\xea\xb1\xd8\xd0\xeb\xb4\xf3"
    "\xd3\xda\xb5\xc8\xd3\xda\x31";
// 数组成员引用下标超出定义范围
constexpr std::string_view kIndexAboveCount =
    "\xca\xfd\xd7\xe9\xb3\xc9\xd4\xb1\xd2\xfd\xd3\xc3\xcf\xc2\xb1\xea\xb3\xac\xb3\xf6\xb6\xa8"
    "\xd2\xe5\xb7\xb6\xce\xa7";
// 分配 %d 字节内存失败! around the number of bytes
constexpr std::string_view kAllocPrefix = "\xb7\xd6\xc5\xe4\x20";
constexpr std::string_view kAllocSuffix =
    "\x20\xd7\xd6\xbd\xda\xc4\xda\xb4\xe6\xca\xa7\xb0\xdc\x21";
constexpr std::string_view kCrLf = "\r\n";

void writeAll(int fd, const char* data, std::size_t size) noexcept
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0)
            return;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void reportToStandardError(std::string_view boxText) noexcept
{
    std::array<char, 1024> utf8;
    IconvConverter converter("UTF-8", "GBK");
    const IconvConverter::Result result = converter.convert(boxText, utf8);
    if (result.status == IconvConverter::Status::Done) {
        writeAll(STDERR_FILENO, utf8.data(), result.written);
        return;
    }
    writeAll(STDERR_FILENO, boxText.data(), boxText.size());
}

FatalErrorReporter g_reporter = reportToStandardError;

class BoundedWriter
{
public:
    BoundedWriter(char* out, std::size_t capacity)
        : m_out(out)
        , m_capacity(capacity)
    { }
    void put(std::string_view part)
    {
        const std::size_t n = std::min(part.size(), m_capacity - m_size);
        std::memcpy(m_out + m_size, part.data(), n);
        m_size += n;
    }
    std::size_t size() const { return m_size; }

private:
    char* m_out;
    std::size_t m_capacity;
    std::size_t m_size = 0;
};

} // namespace

void SetFatalErrorReporter(FatalErrorReporter reporter)
{
    g_reporter = reporter ? reporter : reportToStandardError;
}

std::size_t FormatFatalErrorText(int32_t code, std::string_view message, char* out,
                                 std::size_t capacity)
{
    BoundedWriter writer(out, capacity);
    writer.put(kHeading);
    writer.put(kCrLf);
    writer.put(kCrLf);
    if (code != 0) {
        char digits[16];
        const int n = std::snprintf(digits, sizeof digits, "%d", code);
        writer.put(kCodeLabel);
        writer.put(std::string_view(digits, static_cast<std::size_t>(n)));
        writer.put(kCrLf);
        writer.put(kCrLf);
    }
    if (!message.empty()) {
        writer.put(kMessageLabel);
        writer.put(message);
        writer.put(kCrLf);
    }
    return writer.size();
}

void RaiseFatalError(int32_t code, std::string_view message) noexcept
{
    std::array<char, 512> box;
    const std::size_t size = FormatFatalErrorText(code, message, box.data(), box.size());
    const std::string_view boxText(box.data(), size);
    // Set while the reporter runs: a reporter that runs out of memory itself raises a fatal
    // error again, from inside this one.
    static bool reporting = false;
    if (reporting) {
        reportToStandardError(boxText);
        std::_Exit(-1);
    }
    reporting = true;
    try {
        g_reporter(boxText);
    } catch (...) {
        // The process ends all the same, with the exit code of a fatal error.
    }
    std::_Exit(-1);
}

void RaiseOutOfMemory(std::size_t bytes) noexcept
{
    std::array<char, 64> message;
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%zu", bytes);
    BoundedWriter writer(message.data(), message.size());
    writer.put(kAllocPrefix);
    writer.put(std::string_view(digits, static_cast<std::size_t>(n)));
    writer.put(kAllocSuffix);
    RaiseFatalError(0, std::string_view(message.data(), writer.size()));
}

void RaiseIndexBelowOne() noexcept
{
    RaiseFatalError(4, kIndexBelowOne);
}

void RaiseIndexAboveCount() noexcept
{
    RaiseFatalError(1, kIndexAboveCount);
}

} // namespace pelmora
