// SPDX-License-Identifier: MIT
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/fatal_error.h"
#include "core/text.h"
#include "tests/support/gbk.h"

namespace pelmora {
namespace {

using testing::GbkBytes;
using testing::Hex;

// In the dying child: the box text goes to stderr as hex between markers, so the parent can
// match it exactly; the exit routine, if it ran, would add a marker after it.
void hexReporter(std::string_view boxText)
{
    const std::string line = "BOX[" + Hex(boxText) + "]";
    ::write(STDERR_FILENO, line.data(), line.size());
}

void exitRoutineMarker()
{
    ::write(STDERR_FILENO, "EXIT-ROUTINE", 12);
}

void prepareChild()
{
    SetFatalErrorReporter(hexReporter);
    std::atexit(exitRoutineMarker);
}

// The whole of stderr must be the box, with nothing after it.
std::string BoxPattern(const std::string& utf8Box)
{
    return "BOX\\[" + Hex(GbkBytes(utf8Box)) + "\\]$";
}

TEST(FatalErrorTest, TextWithCodeAndMessage)
{
    char box[256];
    const std::string message = GbkBytes("数组成员引用下标超出定义范围");
    const std::size_t size = FormatFatalErrorText(1, message, box, sizeof box);
    EXPECT_EQ(
        Hex(std::string_view(box, size)),
        Hex(GbkBytes(
            "运行时出错!\r\n\r\n错误代码：1\r\n\r\n错误信息：数组成员引用下标超出定义范围\r\n")));
}

TEST(FatalErrorTest, TextWithoutCodeOrMessage)
{
    char box[256];
    std::size_t size = FormatFatalErrorText(0, GbkBytes("载入启动窗口失败"), box, sizeof box);
    EXPECT_EQ(Hex(std::string_view(box, size)),
              Hex(GbkBytes("运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n")));
    size = FormatFatalErrorText(-7, "", box, sizeof box);
    EXPECT_EQ(Hex(std::string_view(box, size)),
              Hex(GbkBytes("运行时出错!\r\n\r\n错误代码：-7\r\n\r\n")));
}

TEST(FatalErrorTest, TextIsCutToTheBuffer)
{
    char box[4];
    EXPECT_EQ(FormatFatalErrorText(1, "x", box, sizeof box), 4u);
}

TEST(FatalErrorDeathTest, IndexBelowOneIsCodeFour)
{
    const TextArray list = SplitText(GbkText("a,b"), GbkText(","));
    EXPECT_EXIT(
        (prepareChild(), list.at(0)), ::testing::ExitedWithCode(255),
        BoxPattern(
            "运行时出错!\r\n\r\n错误代码：4\r\n\r\n错误信息：数组成员引用下标必须大于等于1\r\n"));
}

TEST(FatalErrorDeathTest, IndexAboveCountIsCodeOne)
{
    const TextArray list = SplitText(GbkText("a,b"), GbkText(","));
    EXPECT_EXIT(
        (prepareChild(), list.at(3)), ::testing::ExitedWithCode(255),
        BoxPattern(
            "运行时出错!\r\n\r\n错误代码：1\r\n\r\n错误信息：数组成员引用下标超出定义范围\r\n"));
    EXPECT_EXIT(
        (prepareChild(), TextArray().at(1)), ::testing::ExitedWithCode(255),
        BoxPattern(
            "运行时出错!\r\n\r\n错误代码：1\r\n\r\n错误信息：数组成员引用下标超出定义范围\r\n"));
}

// The two pieces of a table line are read under the same rules as any list's elements.
TEST(FatalErrorDeathTest, TextPairIndexOutOfRangeIsTheListError)
{
    const TextPair pair(GbkText("a"), GbkText("b"));
    EXPECT_EQ(pair.at(1).bytes(), "a");
    EXPECT_EQ(pair.at(2).bytes(), "b");
    EXPECT_EXIT(
        (prepareChild(), pair.at(0)), ::testing::ExitedWithCode(255),
        BoxPattern(
            "运行时出错!\r\n\r\n错误代码：4\r\n\r\n错误信息：数组成员引用下标必须大于等于1\r\n"));
    EXPECT_EXIT(
        (prepareChild(), pair.at(3)), ::testing::ExitedWithCode(255),
        BoxPattern(
            "运行时出错!\r\n\r\n错误代码：1\r\n\r\n错误信息：数组成员引用下标超出定义范围\r\n"));
}

TEST(FatalErrorDeathTest, OutOfMemoryNamesTheBytes)
{
    EXPECT_EXIT((prepareChild(), RaiseOutOfMemory(1234567)), ::testing::ExitedWithCode(255),
                BoxPattern("运行时出错!\r\n\r\n错误信息：分配 1234567 字节内存失败!\r\n"));
}

TEST(FatalErrorDeathTest, AllocatorFailureIsTheOutOfMemoryError)
{
    // More than any machine can give: the allocator reports it instead of throwing.
    const std::size_t huge = std::size_t {1} << 60;
    EXPECT_EXIT(
        (prepareChild(), FatalAllocator<char>().allocate(huge)), ::testing::ExitedWithCode(255),
        BoxPattern("运行时出错!\r\n\r\n错误信息：分配 1152921504606846976 字节内存失败!\r\n"));
}

// A reporter that itself runs out of memory, as building a box's text can.
void reporterRunningOutOfMemory(std::string_view)
{
    RaiseOutOfMemory(77);
}

// A reporter whose toolkit throws.
void throwingReporter(std::string_view)
{
    throw 1;
}

TEST(FatalErrorDeathTest, FatalErrorInsideTheReporterGoesToStandardErrorAndEnds)
{
    EXPECT_EXIT((SetFatalErrorReporter(reporterRunningOutOfMemory), std::atexit(exitRoutineMarker),
                 RaiseIndexBelowOne()),
                ::testing::ExitedWithCode(255),
                "^运行时出错!\r\n\r\n错误信息：分配 77 字节内存失败!\r\n$");
}

TEST(FatalErrorDeathTest, ThrowingReporterStillEndsWithTheFatalExitCode)
{
    EXPECT_EXIT((SetFatalErrorReporter(throwingReporter), std::atexit(exitRoutineMarker),
                 RaiseIndexAboveCount()),
                ::testing::ExitedWithCode(255), "^$");
}

TEST(FatalErrorDeathTest, DefaultReporterWritesReadableText)
{
    EXPECT_EXIT(RaiseIndexBelowOne(), ::testing::ExitedWithCode(255),
                "运行时出错!\r\n\r\n错误代码：4\r\n\r\n错误信息：数组成员引用下标必须大于等于1");
}

} // namespace
} // namespace pelmora
