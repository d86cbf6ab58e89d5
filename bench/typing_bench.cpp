// SPDX-License-Identifier: MIT
// Typing into a large one-paragraph prose in a big edit box, with the window's wrapping layout
// and with the toolkit's stock layout under the same "word boundary or anywhere" rule. On the
// offscreen platform unless QT_QPA_PLATFORM names another.
//
//   pelmora_typing_bench [Google Benchmark flags]
//
// Typing/<layout>/<KiB>: ten letters typed in the middle of the paragraph, each laid out and
// painted before the next, then Select All and Copy, as a user edits and copies a long text.
// The paragraph is English words with a space after each, a few with a no-break space instead.
// CPU time of the one thread that does all this. Each letter lays the whole paragraph out
// again, as the toolkit does for a changed paragraph, so a letter's cost grows with the
// paragraph's length: compare the three sizes.
//
// After the table it prints the goal: the wrapping layout no slower than the stock one.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>

#include "bench/kept_run.h"
#include "bench/thread_time.h"
#include "ui/widgets/wrapping_layout.h"

namespace pelmora {
namespace {

// 1954 KiB: a paragraph of about 2,000,000 characters.
constexpr int kProseKib[] = {128, 550, 1954};
const char* const kLayouts[] = {"wrapping", "stock"};

// Words of several lengths in a fixed pseudo-random order, one paragraph without a line break.
QString prose(qsizetype length)
{
    static const char* const kWords[] = {
        "the",      "quick",  "brown",      "fox",      "jumps",   "over",         "lazy",
        "dog",      "while",  "evening",    "light",    "settles", "across",       "quiet",
        "valley",   "and",    "travellers", "remember", "a",       "conversation", "about",
        "distance", "rivers", "mountains",  "of",       "paper",   "understanding"};
    QString text;
    text.reserve(length + 16);
    std::uint32_t state = 12345;
    while (text.size() < length) {
        state = state * 1103515245u + 12345u;
        text += QLatin1String(kWords[(state >> 16) % std::size(kWords)]);
        // One word in fifty glued to the next, as "10 km" or "Mr. Smith" are.
        text += ((state >> 8) % 50 == 0) ? QChar(0x00A0) : QChar(u' ');
    }
    text.truncate(length);
    return text;
}

void settle(QPlainTextEdit* box)
{
    QAbstractTextDocumentLayout* layout = box->document()->documentLayout();
    layout->documentSize();
    box->viewport()->repaint();
    QCoreApplication::processEvents();
}

void typeKey(QPlainTextEdit* box, QChar letter)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(letter));
    QCoreApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QString(letter));
    QCoreApplication::sendEvent(box, &release);
}

void Typing(benchmark::State& state, bool wrapping, int kib)
{
    QPlainTextEdit box;
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (wrapping)
        UseWrappingLayout(&box);
    else
        box.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    box.resize(560, 168);
    box.show();
    const QString text = prose(qsizetype(kib) * 1024);
    for (auto _ : state) {
        state.PauseTiming();
        box.setPlainText(text);
        settle(&box);
        QTextCursor cursor = box.textCursor();
        cursor.setPosition(int(text.size() / 2));
        box.setTextCursor(cursor);
        box.setFocus();
        settle(&box);
        state.ResumeTiming();

        const double start = bench::ThreadSeconds();
        for (const QChar letter : QStringLiteral("pelmoratyp")) {
            typeKey(&box, letter);
            settle(&box);
        }
        box.selectAll();
        box.copy();
        settle(&box);
        state.SetIterationTime(bench::ThreadSeconds() - start);
    }
}

std::string name(const char* layout, int kib)
{
    return std::string("Typing/") + layout + "/" + std::to_string(kib) + "KiB";
}

class GoalReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (!bench::IsKeptRun(run))
                continue;
            // Typing/<layout>/<KiB>, without what Google Benchmark appends.
            std::string runName = run.benchmark_name();
            runName.resize(std::min(runName.size(), runName.find("/iterations:")));
            m_seconds[runName] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printGoals() const
    {
        std::printf("\nGoal, a ratio of CPU times within this run:\n");
        for (const int kib : kProseKib) {
            const auto wrapping = m_seconds.find(name("wrapping", kib));
            const auto stock = m_seconds.find(name("stock", kib));
            if (wrapping == m_seconds.end() || stock == m_seconds.end())
                continue;
            const double ratio = wrapping->second / stock->second;
            std::printf("  %-40s %8.3fx  goal <= 1x  %s\n",
                        ("wrapping / stock, " + std::to_string(kib) + " KiB").c_str(), ratio,
                        ratio <= 1 ? "met" : "MISSED");
        }
    }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace
} // namespace pelmora

int main(int argc, char** argv)
{
    using namespace pelmora;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (const int kib : kProseKib) {
        for (const char* layout : kLayouts) {
            const bool wrapping = std::string_view(layout) == "wrapping";
            benchmark::RegisterBenchmark(name(layout, kib).c_str(), Typing, wrapping, kib)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
        }
    }
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printGoals();
    benchmark::Shutdown();
    return 0;
}
