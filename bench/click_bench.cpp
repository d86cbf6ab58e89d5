// SPDX-License-Identifier: MIT
// The whole path of a click on "转换" in the window, and of a large text set into the input
// box: the handler, then the layout and the paint that follow it and the events left pending,
// all of which the user waits for. On the offscreen platform unless QT_QPA_PLATFORM names
// another (xcb under Xvfb, say).
//
//   pelmora_click_bench [Google Benchmark flags]
//
// Click/prose:<KiB>/<separator>: Chinese prose (bench/samples.h) in the input box, converted
// with no separator and with "-". Each iteration also times ConvertText alone on the same
// input, so that the part of the click spent outside it is a ratio within one iteration.
// The goals compare CPU times of the one thread that does all this, so that other work on the
// machine does not disturb them; on an idle machine the real times agree.
// SetInput/<shape>/<MB>: a text of 1, 4 or 10 million bytes set into the input box, either
// one unbroken run of letters or words of letters with a space after each.
// LargeResult/10MB/<action>: scrolling, selecting all and copying, by Ctrl+C and by "↓复制",
// with 10 MB of letters in one run in the output box.
// KeepTexts/<step>/<MB>: what a restart after the compositor ended the connection does with a
// text of 1, 4 or 10 million bytes in one unbroken run of letters in each box: "store" reads
// the window's texts into the bytes handed to the new start (done at each change of the
// window's state on Wayland too), "restore" reads them back into the window, with the layout
// and the paint of both boxes.
//
// After the table it prints the goals, each a ratio within this run.

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>

#include "app/allocation_policy.h"
#include "bench/kept_run.h"
#include "bench/samples.h"
#include "bench/thread_time.h"
#include "core/convert.h"
#include "core/reading_table.h"
#include "ui/boundary/control_text.h"
#include "ui/window/main_window.h"
#include "ui/window/separator.h"
#include "ui/window/window_texts.h"

namespace pelmora {
namespace {

constexpr int kProseKib[] = {64, 256, 1024};
constexpr int kSetMegabytes[] = {1, 4, 10};
const char* const kSeparators[] = {"", "-"};

// Lays the box out and paints it, then handles whatever the change left pending.
void showSettled(QPlainTextEdit* box)
{
    QAbstractTextDocumentLayout* layout = box->document()->documentLayout();
    layout->documentSize();
    layout->blockBoundingRect(box->document()->firstBlock());
    box->viewport()->repaint();
    QCoreApplication::processEvents();
}

std::string separatorName(const std::string& separator)
{
    return separator.empty() ? "none" : separator;
}

void Click(benchmark::State& state, MainWindow* window, const std::string& prose,
           const std::string& separator)
{
    SetText(window->编辑框1, GbkText(prose));
    Separator = GbkText(separator);
    showSettled(window->编辑框1);
    const GbkText input = GetText(window->编辑框1);
    double convertSeconds = 0;
    for (auto _ : state) {
        window->按钮1->click();
        showSettled(window->编辑框2);

        state.PauseTiming();
        const double start = bench::ThreadSeconds();
        benchmark::DoNotOptimize(ConvertText(input, Separator, ReadingTable));
        convertSeconds += bench::ThreadSeconds() - start;
        state.ResumeTiming();
    }
    state.counters["ConvertText_cpu_ms"] =
        benchmark::Counter(convertSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["output_chars"] = double(window->编辑框2->document()->characterCount() - 1);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(prose.size()));
    Separator = GbkText();
    SetText(window->编辑框1, GbkText());
    SetText(window->编辑框2, GbkText());
}

std::string letters(std::size_t bytes, bool spaced)
{
    std::string text;
    text.reserve(bytes);
    while (text.size() < bytes) {
        text += "abcdefghij";
        if (spaced)
            text += ' ';
    }
    text.resize(bytes);
    return text;
}

void SetInput(benchmark::State& state, MainWindow* window, const std::string& text)
{
    const GbkText gbk(text);
    int lines = 0;
    for (auto _ : state) {
        SetText(window->编辑框1, gbk);
        showSettled(window->编辑框1);

        state.PauseTiming();
        lines = window->编辑框1->document()->lineCount();
        SetText(window->编辑框1, GbkText());
        showSettled(window->编辑框1);
        state.ResumeTiming();
    }
    state.counters["lines"] = double(lines);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void KeepTexts(benchmark::State& state, MainWindow* window, std::size_t bytes,
               const std::string& step)
{
    const GbkText text(letters(bytes, false));
    SetText(window->编辑框1, text);
    SetText(window->编辑框2, text);
    const std::string stored = SerializeWindowTexts(ReadWindowTexts(*window));
    for (auto _ : state) {
        if (step == "store") {
            benchmark::DoNotOptimize(SerializeWindowTexts(ReadWindowTexts(*window)));
            continue;
        }
        // Into empty boxes, as in the window of a new start.
        state.PauseTiming();
        SetText(window->编辑框1, GbkText());
        SetText(window->编辑框2, GbkText());
        showSettled(window->编辑框1);
        showSettled(window->编辑框2);
        state.ResumeTiming();
        const std::optional<WindowTexts> texts = ParseWindowTexts(stored);
        if (!texts) {
            state.SkipWithError("the stored texts do not parse");
            break;
        }
        RestoreWindowTexts(*window, *texts);
        showSettled(window->编辑框1);
        showSettled(window->编辑框2);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stored.size()));
    SetText(window->编辑框1, GbkText());
    SetText(window->编辑框2, GbkText());
}

// What the user does next with a result of 10 MB in one unbroken run: each action, with the
// paint and the events that follow it.
void WithLargeResult(benchmark::State& state, MainWindow* window, const std::string& action)
{
    SetText(window->编辑框2, GbkText(letters(10 * 1000 * 1000, false)));
    showSettled(window->编辑框2);
    QScrollBar* scrollBar = window->编辑框2->verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        if (action == "scroll") {
            // Somewhere else in the text each time: a page down, then a jump half-way.
            if (++step % 2)
                scrollBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            else
                scrollBar->setValue((scrollBar->value() + scrollBar->maximum() / 2) %
                                    (scrollBar->maximum() + 1));
        } else if (action == "select all") {
            window->编辑框2->selectAll();
        } else if (action == "copy selection") {
            window->编辑框2->selectAll();
            window->编辑框2->copy();
        } else {
            window->按钮2->click();
        }
        showSettled(window->编辑框2);
    }
    SetText(window->编辑框2, GbkText());
}

// The console table, and the times and counters kept for the goals.
class GoalReporter : public benchmark::ConsoleReporter
{
public:
    struct Result
    {
        double cpuMilliseconds;
        std::map<std::string, double> counters;
    };

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (!bench::IsKeptRun(run))
                continue;
            std::string name = run.benchmark_name();
            for (const std::string_view suffix : {"_median", "/real_time"}) {
                if (name.ends_with(suffix))
                    name.resize(name.size() - suffix.size());
            }
            Result& result = m_results[name];
            result.cpuMilliseconds = run.GetAdjustedCPUTime();
            for (const auto& [counterName, counter] : run.counters)
                result.counters[counterName] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    const Result* find(const std::string& name) const
    {
        const auto it = m_results.find(name);
        return it == m_results.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Result> m_results;
};

std::string clickName(int kib, const std::string& separator)
{
    return "Click/prose:" + std::to_string(kib) + "KiB/separator:" + separatorName(separator);
}

std::string setName(const char* shape, int megabytes)
{
    return std::string("SetInput/") + shape + "/" + std::to_string(megabytes) + "MB";
}

std::string keepName(const char* step, int megabytes)
{
    return std::string("KeepTexts/") + step + "/" + std::to_string(megabytes) + "MB";
}

void printGoal(const std::string& what, double value, const char* unit, double limit)
{
    std::printf("  %-62s %8.3f%s  goal <= %g%s  %s\n", what.c_str(), value, unit, limit, unit,
                value <= limit ? "met" : "MISSED");
}

// The time of the larger over the smaller, scaled to one doubling of the input.
double perDoubling(double smallTime, double largeTime, double smallSize, double largeSize)
{
    return std::pow(largeTime / smallTime, std::log(2.0) / std::log(largeSize / smallSize));
}

void printGoals(const GoalReporter& results)
{
    std::printf("\nGoals, each a ratio of CPU times within this run:\n");
    for (const std::string separator : kSeparators) {
        for (const int kib : kProseKib) {
            const auto* click = results.find(clickName(kib, separator));
            if (!click)
                continue;
            const double convert = click->counters.at("ConvertText_cpu_ms");
            printGoal("outside ConvertText, " + clickName(kib, separator),
                      100 * (click->cpuMilliseconds - convert) / click->cpuMilliseconds, "%", 20);
        }
    }
    for (const int megabytes : kSetMegabytes) {
        const auto* run = results.find(setName("run", megabytes));
        const auto* words = results.find(setName("words", megabytes));
        if (run && words)
            printGoal("unbroken run / words, " + std::to_string(megabytes) + " MB",
                      run->cpuMilliseconds / words->cpuMilliseconds, "x", 1.5);
    }
    for (const std::string separator : kSeparators) {
        for (std::size_t i = 1; i < std::size(kProseKib); ++i) {
            const auto* smaller = results.find(clickName(kProseKib[i - 1], separator));
            const auto* larger = results.find(clickName(kProseKib[i], separator));
            if (smaller && larger)
                printGoal("per doubling, " + clickName(kProseKib[i], separator),
                          perDoubling(smaller->cpuMilliseconds, larger->cpuMilliseconds,
                                      kProseKib[i - 1], kProseKib[i]),
                          "x", 2.3);
        }
    }
    // A new start fills two empty boxes, which is what it costs: nothing of its own beyond.
    for (const int megabytes : kSetMegabytes) {
        const auto* restore = results.find(keepName("restore", megabytes));
        const auto* set = results.find(setName("run", megabytes));
        if (restore && set)
            printGoal("restore / two boxes set, " + std::to_string(megabytes) + " MB",
                      restore->cpuMilliseconds / (2 * set->cpuMilliseconds), "x", 1.2);
    }
    const auto printSizeGoals = [&results](const auto& name, const char* variant) {
        for (std::size_t i = 1; i < std::size(kSetMegabytes); ++i) {
            const auto* smaller = results.find(name(variant, kSetMegabytes[i - 1]));
            const auto* larger = results.find(name(variant, kSetMegabytes[i]));
            if (smaller && larger)
                printGoal("per doubling, " + name(variant, kSetMegabytes[i]),
                          perDoubling(smaller->cpuMilliseconds, larger->cpuMilliseconds,
                                      kSetMegabytes[i - 1], kSetMegabytes[i]),
                          "x", 2.3);
        }
    };
    for (const char* shape : {"run", "words"})
        printSizeGoals(setName, shape);
    for (const char* step : {"store", "restore"})
        printSizeGoals(keepName, step);
}

} // namespace
} // namespace pelmora

int main(int argc, char** argv)
{
    using namespace pelmora;
    // As the program sets its memory up at start-up.
    UseMappedLargeAllocations();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);

    MainWindow window;
    window.showAndActivate();
    QCoreApplication::processEvents();

    std::vector<std::string> prose;
    for (const int kib : kProseKib) {
        prose.push_back(bench::ProseSample(std::size_t(kib) * 1024));
        if (prose.back().empty()) {
            std::fprintf(stderr, "no prose: set PELMORA_BENCH_PROSE to a UTF-8 file\n");
            return 2;
        }
    }
    for (const std::string separator : kSeparators) {
        for (std::size_t i = 0; i < std::size(kProseKib); ++i)
            benchmark::RegisterBenchmark(clickName(kProseKib[i], separator).c_str(), Click, &window,
                                         prose[i], separator)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
    for (const int megabytes : kSetMegabytes) {
        for (const char* shape : {"run", "words"}) {
            benchmark::RegisterBenchmark(
                setName(shape, megabytes).c_str(), SetInput, &window,
                letters(std::size_t(megabytes) * 1000 * 1000, std::string(shape) == "words"))
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }

    for (const char* action : {"scroll", "select all", "copy selection", "copy button"}) {
        benchmark::RegisterBenchmark((std::string("LargeResult/10MB/") + action).c_str(),
                                     WithLargeResult, &window, std::string(action))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }

    for (const int megabytes : kSetMegabytes) {
        for (const char* step : {"store", "restore"}) {
            benchmark::RegisterBenchmark(keepName(step, megabytes).c_str(), KeepTexts, &window,
                                         std::size_t(megabytes) * 1000 * 1000, std::string(step))
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }

    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printGoals(reporter);
    return 0;
}
