// SPDX-License-Identifier: MIT
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>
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
void hexReporter(FatalText boxText)
{
    const std::string line = "BOX[" + Hex(boxText.gbk) + "]";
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

const char* const kBelowOne =
    "运行时出错!\r\n\r\n错误代码：4\r\n\r\n错误信息：数组成员引用下标必须大于等于1\r\n";
const char* const kAboveCount =
    "运行时出错!\r\n\r\n错误代码：1\r\n\r\n错误信息：数组成员引用下标超出定义范围\r\n";

// Reads element `index` of a list of two, made the way each case says.
using ListRead = void (*)(int32_t index);

void ReadSplitList(int32_t index)
{
    const TextArray list = SplitText(GbkText("a,b"), GbkText(","));
    list.at(index);
}

void ReadEmptyList(int32_t index)
{
    TextArray().at(index);
}

// The pieces a split hands to its step, for a table line and for any other text.
void ReadStepPiecesOfTableLine(int32_t index)
{
    SplitText(GbkText("\xB0\xA1`a"), GbkView("`"),
              [index](const auto& pieces) { pieces.at(index); });
}

void ReadStepPiecesOfOtherText(int32_t index)
{
    SplitText(GbkText("a,b"), GbkView(","), [index](const auto& pieces) { pieces.at(index); });
}

struct IndexCase
{
    const char* name;
    ListRead read;
    int32_t index;
    const char* box; // UTF-8
};

void PrintTo(const IndexCase& c, std::ostream* os)
{
    *os << c.name << ": element " << c.index;
}

class FatalErrorIndexDeathTest : public ::testing::TestWithParam<IndexCase>
{ };

TEST_P(FatalErrorIndexDeathTest, IndexOutOfRangeShowsItsBoxAndEnds)
{
    const IndexCase& c = GetParam();
    EXPECT_EXIT((prepareChild(), c.read(c.index)), ::testing::ExitedWithCode(255),
                BoxPattern(c.box));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FatalErrorIndexDeathTest,
    ::testing::Values(
        IndexCase {"ListBelowOne", ReadSplitList, 0, kBelowOne},
        IndexCase {"ListNegative", ReadSplitList, -1, kBelowOne},
        IndexCase {"ListAboveCount", ReadSplitList, 3, kAboveCount},
        IndexCase {"EmptyListFirst", ReadEmptyList, 1, kAboveCount},
        IndexCase {"TableLinePiecesBelowOne", ReadStepPiecesOfTableLine, 0, kBelowOne},
        IndexCase {"TableLinePiecesAboveCount", ReadStepPiecesOfTableLine, 3, kAboveCount},
        IndexCase {"OtherPiecesBelowOne", ReadStepPiecesOfOtherText, 0, kBelowOne},
        IndexCase {"OtherPiecesAboveCount", ReadStepPiecesOfOtherText, 3, kAboveCount}),
    testing::CaseName());

// Within range the same reads succeed, so the cases above fail only for their index.
TEST(FatalErrorTest, IndexInRangeReadsTheElement)
{
    EXPECT_EQ(SplitText(GbkText("a,b"), GbkText(",")).at(2).bytes(), "b");
    EXPECT_EQ(SplitText(GbkText("\xB0\xA1`a"), GbkView("`"),
                        [](const auto& pieces) { return std::string(pieces.at(2).bytes()); }),
              "a");
    EXPECT_EQ(SplitText(GbkText("a,b"), GbkView(","),
                        [](const auto& pieces) { return std::string(pieces.at(2).bytes()); }),
              "b");
}

TEST(FatalErrorDeathTest, OutOfMemoryNamesTheBytes)
{
    EXPECT_EXIT((prepareChild(), RaiseOutOfMemory(1234567)), ::testing::ExitedWithCode(255),
                BoxPattern("运行时出错!\r\n\r\n错误信息：分配 1234567 字节内存失败!\r\n"));
}

// Where a block is stored for the compiler to assume it is read: GCC 16 drops an allocation whose
// block is never used, and with it the failure under test.
char* volatile g_kept = nullptr;

void keep(char* block)
{
    g_kept = block;
}

TEST(FatalErrorDeathTest, AllocatorFailureIsTheOutOfMemoryError)
{
    // More than any machine can give: the allocator reports it instead of throwing.
    const std::size_t huge = std::size_t {1} << 60;
    EXPECT_EXIT(
        (prepareChild(), keep(FatalAllocator<char>().allocate(huge))),
        ::testing::ExitedWithCode(255),
        BoxPattern("运行时出错!\r\n\r\n错误信息：分配 1152921504606846976 字节内存失败!\r\n"));
}

// A reporter that itself runs out of memory, as building a box's text can.
void reporterRunningOutOfMemory(FatalText)
{
    RaiseOutOfMemory(77);
}

// A reporter whose toolkit throws.
void throwingReporter(FatalText)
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

// The box's GBK text and the UTF-8 text for standard error, side by side as hex.
void bothTextsReporter(FatalText boxText)
{
    const std::string line = "GBK[" + Hex(boxText.gbk) + "]UTF8[" + Hex(boxText.utf8) + "]";
    ::write(STDERR_FILENO, line.data(), line.size());
}

struct RaiseCase
{
    const char* name;
    void (*raise)();
    const char* box; // UTF-8
};

void PrintTo(const RaiseCase& c, std::ostream* os)
{
    *os << c.name;
}

class FatalErrorTextsDeathTest : public ::testing::TestWithParam<RaiseCase>
{ };

// Standard error gets the very text of the box: both are written out without a conversion.
TEST_P(FatalErrorTextsDeathTest, StandardErrorTextIsTheBoxText)
{
    const RaiseCase& c = GetParam();
    EXPECT_EXIT((SetFatalErrorReporter(bothTextsReporter), c.raise()),
                ::testing::ExitedWithCode(255),
                "^GBK\\[" + Hex(GbkBytes(c.box)) + "\\]UTF8\\[" + Hex(c.box) + "\\]$");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FatalErrorTextsDeathTest,
    ::testing::Values(
        RaiseCase {"IndexBelowOne", [] { RaiseIndexBelowOne(); }, kBelowOne},
        RaiseCase {"IndexAboveCount", [] { RaiseIndexAboveCount(); }, kAboveCount},
        RaiseCase {"OutOfMemory", [] { RaiseOutOfMemory(18446744073709551615u); },
                   "运行时出错!\r\n\r\n错误信息：分配 18446744073709551615 字节内存失败!\r\n"},
        RaiseCase {"CodeAndMessage",
                   [] {
                       RaiseFatalError(-2147483647 - 1, {"\xb0\xa1", "啊"});
                   },
                   "运行时出错!\r\n\r\n错误代码：-2147483648\r\n\r\n错误信息：啊\r\n"}),
    testing::CaseName());

// A box that is up for a while, as one waiting for the user is.
void slowReporter(FatalText)
{
    ::write(STDERR_FILENO, "BOX-UP ", 7);
    std::thread([] { RaiseOutOfMemory(5); }).detach();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::write(STDERR_FILENO, "BOX-CLOSED", 10);
}

// The error of another thread while the box is up neither ends the process under the box nor
// adds a second report: it waits for the box to be closed.
TEST(FatalErrorDeathTest, ErrorOnAnotherThreadWaitsForTheBoxThatIsUp)
{
    EXPECT_EXIT(
        (SetFatalErrorReporter(slowReporter), std::atexit(exitRoutineMarker), RaiseIndexBelowOne()),
        ::testing::ExitedWithCode(255), "^BOX-UP BOX-CLOSED$");
}

TEST(FatalErrorDeathTest, DefaultReporterWritesReadableText)
{
    EXPECT_EXIT(RaiseIndexBelowOne(), ::testing::ExitedWithCode(255),
                "运行时出错!\r\n\r\n错误代码：4\r\n\r\n错误信息：数组成员引用下标必须大于等于1");
}

} // namespace
} // namespace pelmora
