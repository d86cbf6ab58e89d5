// SPDX-License-Identifier: MIT
#include "core/fatal_error.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace pelmora {
namespace {

// The box texts in GBK, like every text of the program, and in UTF-8 for standard error. The
// GBK ones are spelled out as bytes so that raising an error needs no conversion.
constexpr FatalText kHeading {"\xd4\xcb\xd0\xd0\xca\xb1\xb3\xf6\xb4\xed\x21", "运行时出错!"};
constexpr FatalText kCodeLabel {"\xb4\xed\xce\xf3\xb4\xfa\xc2\xeb\xa3\xba", "错误代码："};
constexpr FatalText kMessageLabel {"\xb4\xed\xce\xf3\xd0\xc5\xcf\xa2\xa3\xba", "错误信息："};
constexpr FatalText kIndexBelowOne {
    "\xca\xfd\xd7\xe9\xb3\xc9\xd4\xb1\xd2\xfd\xd3\xc3\xcf\xc2\xb1\xea\xb1\xd8\xd0\xeb\xb4\xf3"
    "\xd3\xda\xb5\xc8\xd3\xda\x31",
    "数组成员引用下标必须大于等于1"};
constexpr FatalText kIndexAboveCount {
    "\xca\xfd\xd7\xe9\xb3\xc9\xd4\xb1\xd2\xfd\xd3\xc3\xcf\xc2\xb1\xea\xb3\xac\xb3\xf6\xb6\xa8"
    "\xd2\xe5\xb7\xb6\xce\xa7",
    "数组成员引用下标超出定义范围"};
// 分配 %d 字节内存失败! around the number of bytes
constexpr FatalText kAllocPrefix {"\xb7\xd6\xc5\xe4\x20", "分配 "};
constexpr FatalText kAllocSuffix {"\x20\xd7\xd6\xbd\xda\xc4\xda\xb4\xe6\xca\xa7\xb0\xdc\x21",
                                  " 字节内存失败!"};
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

FatalErrorReporter g_reporter = WriteFatalErrorToStandardError;

// The thread whose fatal error is being reported, 0 while none is.
std::atomic<pid_t> g_reportingThread {0};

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

// The box text in one encoding: `pick` chooses the GBK or the UTF-8 form of a fixed text.
template<class Pick>
std::size_t formatText(int32_t code, std::string_view message, char* out, std::size_t capacity,
                       Pick pick)
{
    BoundedWriter writer(out, capacity);
    writer.put(pick(kHeading));
    writer.put(kCrLf);
    writer.put(kCrLf);
    if (code != 0) {
        char digits[16];
        const int n = std::snprintf(digits, sizeof digits, "%d", code);
        writer.put(pick(kCodeLabel));
        writer.put(std::string_view(digits, static_cast<std::size_t>(n)));
        writer.put(kCrLf);
        writer.put(kCrLf);
    }
    if (!message.empty()) {
        writer.put(pick(kMessageLabel));
        writer.put(message);
        writer.put(kCrLf);
    }
    return writer.size();
}

std::string_view gbkOf(FatalText text)
{
    return text.gbk;
}

std::string_view utf8Of(FatalText text)
{
    return text.utf8;
}

} // namespace

void SetFatalErrorReporter(FatalErrorReporter reporter)
{
    g_reporter = reporter ? reporter : WriteFatalErrorToStandardError;
}

void WriteFatalErrorToStandardError(FatalText boxText) noexcept
{
    writeAll(STDERR_FILENO, boxText.utf8.data(), boxText.utf8.size());
}

std::size_t FormatFatalErrorText(int32_t code, std::string_view gbkMessage, char* out,
                                 std::size_t capacity)
{
    return formatText(code, gbkMessage, out, capacity, gbkOf);
}

void RaiseFatalError(int32_t code, FatalText message) noexcept
{
    std::array<char, 512> gbk;
    std::array<char, 512> utf8;
    const FatalText boxText {
        std::string_view(gbk.data(),
                         FormatFatalErrorText(code, message.gbk, gbk.data(), gbk.size())),
        std::string_view(utf8.data(),
                         formatText(code, message.utf8, utf8.data(), utf8.size(), utf8Of))};
    // One report per process. A reporter that runs out of memory itself raises a fatal error
    // again, from inside this one, on its own thread; any other thread's error waits for the
    // box that is up to be closed, which ends the process.
    const pid_t self = gettid();
    pid_t reporting = 0;
    if (!g_reportingThread.compare_exchange_strong(reporting, self)) {
        if (reporting == self) {
            WriteFatalErrorToStandardError(boxText);
            std::_Exit(-1);
        }
        for (;;)
            pause();
    }
    try {
        g_reporter(boxText);
    } catch (...) {
        // The process ends all the same, with the exit code of a fatal error.
        std::_Exit(-1);
    }
    std::_Exit(-1);
}

void RaiseOutOfMemory(std::size_t bytes) noexcept
{
    char digits[24];
    const auto n = static_cast<std::size_t>(std::snprintf(digits, sizeof digits, "%zu", bytes));
    const std::string_view number(digits, n);
    std::array<char, 64> gbk;
    BoundedWriter gbkWriter(gbk.data(), gbk.size());
    std::array<char, 64> utf8;
    BoundedWriter utf8Writer(utf8.data(), utf8.size());
    for (const FatalText part : {kAllocPrefix, FatalText {number, number}, kAllocSuffix}) {
        gbkWriter.put(part.gbk);
        utf8Writer.put(part.utf8);
    }
    RaiseFatalError(0,
                    {std::string_view(gbk.data(), gbkWriter.size()),
                     std::string_view(utf8.data(), utf8Writer.size())});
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
