// SPDX-License-Identifier: MIT
// Memory running out inside the C library's iconv, which holds its own lock while it looks up
// a conversion and allocates: the program's fatal error must end the process with its box or
// its text on standard error, and never wait on that lock.

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iconv.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "app/allocation_policy.h"
#include "app/fatal_error_box_process.h"
#include "core/fatal_error.h"
#include "tests/support/gbk.h"
#include "tests/support/process_status.h"

namespace pelmora {
namespace {

using testing::GbkBytes;
using testing::Hex;

// As much address space as MakeAllocationFailuresFatal sets aside.
constexpr std::size_t kReserveBytes = 16 * 1024 * 1024;

// Allocates blocks of `size` bytes until none is left.
void takeAll(std::size_t size)
{
    // Volatile: the compiler may otherwise drop allocations that nothing reads.
    void* volatile block = nullptr;
    do
        block = std::malloc(size);
    while (block);
}

// Leaves nothing to allocate but a few blocks of 24 bytes: enough for iconv_open to copy the
// names of the two encodings, not for the steps of the conversion that it then looks up with
// its lock held. Then makes allocation failures fatal, as the program does, its reserve of
// address space in place.
void leaveOnlyIconvNames()
{
    // The C library reads its list of conversions once, on first use.
    iconv_close(iconv_open("UTF-16LE", "ISO-8859-1"));
    ASSERT_TRUE(testing::LimitAddressSpace(64));
    void* reserve = mmap(nullptr, kReserveBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(reserve, MAP_FAILED);
    for (std::size_t size = 1 << 20; size >= 1024; size /= 2)
        takeAll(size);
    void* names[8];
    for (void*& block : names)
        block = std::malloc(24);
    for (std::size_t size = 1024; size > 0; --size)
        takeAll(size);
    for (void* block : names)
        std::free(block);
    munmap(reserve, kReserveBytes);
    MakeAllocationFailuresFatal();
}

// Runs out of memory inside iconv_open; a report that waits on its lock ends by the alarm.
void runOutOfMemoryInsideIconv()
{
    alarm(20);
    leaveOnlyIconvNames();
    iconv_open("UTF-8", "GBK");
}

std::string boxProcessStub()
{
    char path[4096];
    const ssize_t size = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string program(path, size > 0 ? static_cast<std::size_t>(size) : 0);
    return program.substr(0, program.rfind('/') + 1) + "box_process_stub";
}

class FatalErrorReportDeathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "AddressSanitizer's allocator serves malloc: failures are not fatal";
#endif
    }
};

TEST_F(FatalErrorReportDeathTest, OutOfMemoryInsideIconvWritesTheTextAndEnds)
{
    EXPECT_EXIT(runOutOfMemoryInsideIconv(), ::testing::ExitedWithCode(255),
                "^运行时出错!\r\n\r\n错误信息：分配 [0-9]+ 字节内存失败!\r\n$");
}

TEST_F(FatalErrorReportDeathTest, OutOfMemoryInsideIconvShowsTheBoxInAProcessOfItsOwn)
{
    const std::string stub = boxProcessStub();
    EXPECT_EXIT((ShowFatalErrorsInOwnProcess(stub.c_str()), runOutOfMemoryInsideIconv()),
                ::testing::ExitedWithCode(255),
                "^BOX\\[" + Hex(GbkBytes("运行时出错!\r\n\r\n错误信息：分配 ")) + "( 3[0-9])+ " +
                    Hex(GbkBytes(" 字节内存失败!\r\n")) + "\\]$");
}

TEST_F(FatalErrorReportDeathTest, BoxProcessThatCannotStartLeavesTheTextOnStandardError)
{
    EXPECT_EXIT((ShowFatalErrorsInOwnProcess("/nonexistent/pelmora"), runOutOfMemoryInsideIconv()),
                ::testing::ExitedWithCode(255),
                "^运行时出错!\r\n\r\n错误信息：分配 [0-9]+ 字节内存失败!\r\n$");
}

} // namespace
} // namespace pelmora
