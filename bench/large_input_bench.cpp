// SPDX-License-Identifier: MIT
// Time and peak memory of one conversion of a large input, in a process of its own so that
// the peak belongs to that conversion alone.
//
//   pelmora_large_input ascii|prose <kibibytes> [core|core-again|boundary|handler|window]
//   pelmora_large_input lines <kibibytes> paste|stock-plain|stock-rich
//   pelmora_large_input separator <characters>
//
// "core" converts GBK bytes to GBK bytes; "boundary" also takes the input from the toolkit's
// text and gives the result back as such, the whole text at once. "handler" converts one text
// document into another as pressing "转换" does, with documents that no view lays out; "window"
// presses "转换" in the window (offscreen unless QT_QPA_PLATFORM says otherwise) and also
// counts the layout and the paint of the result. Prints one line:
// kind, input bytes, output bytes, seconds, baseline and peak resident memory in KiB, and the
// peak beyond the baseline as a multiple of the input.
//
// "lines" pastes <kibibytes> of UTF-8 text made of the line "啊" repeated, one short line after
// another, into the input box by Ctrl+V ("paste"), or into a stock QPlainTextEdit or QTextEdit of
// the same size ("stock-plain", "stock-rich"), and shows the box; it prints the time, the peak
// beyond the baseline and that peak per line.
//
// PELMORA_BENCH_MALLOC=default leaves the C library's threshold for mapped allocations as it is,
// to show what the program's own setting buys (bench/README.md); "core-again" is "core" after
// an earlier conversion of the same input has been released, as a second press of "转换" is.
//
// "separator" opens the separator editor in the window holding <characters> characters of
// several scripts (Latin, Greek, Chinese, Korean, Arabic, emoji and spaces) and repaints the
// editor as its caret's blink does, twice a second while it is open; it prints the processor
// time of one repaint.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include "app/allocation_policy.h"
#include "bench/samples.h"
#include "bench/thread_time.h"
#include "core/convert.h"
#include "core/reading_table.h"
#include "tests/support/process_status.h"
#include "ui/boundary/control_text.h"
#include "ui/boundary/document_conversion.h"
#include "ui/boundary/gbk_boundary.h"
#include "ui/window/main_window.h"
#include "ui/window/separator.h"
#include "ui/window/separator_editor.h"

namespace {

// The resident memory now, after resetting the peak to it: what the conversion adds on top
// is then VmHWM minus this.
long ResetPeakKib()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return pelmora::testing::ProcessStatusKib("VmRSS:");
}

long PeakKib()
{
    return pelmora::testing::ProcessStatusKib("VmHWM:");
}

// Pastes many short lines into one box, shown in a window of its own or in the main window.
int pasteLines(int argc, char** argv, std::size_t bytes, const std::string& mode)
{
    pelmora::UseMappedLargeAllocations();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::size_t lines = bytes / 4; // "啊\n" is four bytes of UTF-8
    QString text;
    text.reserve(static_cast<qsizetype>(lines * 2));
    for (std::size_t i = 0; i < lines; ++i)
        text += QStringLiteral("啊\n");
    QApplication::clipboard()->setText(text);

    std::optional<pelmora::MainWindow> window;
    std::unique_ptr<QWidget> stock;
    QAbstractScrollArea* box = nullptr;
    if (mode == "paste") {
        window.emplace();
        window->showAndActivate();
        box = window->编辑框1;
    } else if (mode == "stock-plain" || mode == "stock-rich") {
        if (mode == "stock-plain")
            stock = std::make_unique<QPlainTextEdit>();
        else
            stock = std::make_unique<QTextEdit>();
        stock->resize(560, 168);
        stock->show();
        box = static_cast<QAbstractScrollArea*>(stock.get());
    } else {
        std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
        return 2;
    }
    box->setFocus();
    QCoreApplication::processEvents();
    const long baseline = ResetPeakKib();
    const auto start = std::chrono::steady_clock::now();
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    QCoreApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &paste);
    box->viewport()->repaint();
    QCoreApplication::processEvents();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long peak = PeakKib();
    std::printf("lines  %-11s input %9zu B  %8zu lines  %8.3f s  peak beyond baseline %7ld KiB"
                "  %6.0f B/line\n",
                mode.c_str(), bytes, lines, seconds, peak - baseline,
                static_cast<double>(peak - baseline) * 1024.0 / static_cast<double>(lines));
    return 0;
}

// The cost of one repaint of the open separator editor holding a long text.
int paintSeparator(int argc, char** argv, qsizetype characters)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString unit = QString::fromUtf8("a\u00e9\u554a\u03b1\ud55c\u0628\U0001f600 ");
    QString text;
    text.reserve(characters + unit.size());
    while (text.size() < characters)
        text += unit;
    text.truncate(characters);
    pelmora::MainWindow window;
    window.showAndActivate();
    pelmora::OpenSeparatorEditor(window.编辑框3, window.标签2);
    window.编辑框3->setText(text);
    window.编辑框3->home(false);
    window.编辑框3->repaint();
    QCoreApplication::processEvents();
    constexpr int kRepaints = 10;
    const double start = pelmora::bench::ThreadSeconds();
    for (int i = 0; i < kRepaints; ++i)
        window.编辑框3->repaint();
    const double seconds = (pelmora::bench::ThreadSeconds() - start) / kRepaints;
    std::printf("separator  %8lld characters  %8.1f ms a repaint of the editor\n",
                static_cast<long long>(characters), seconds * 1000);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(
            stderr, "usage: %s ascii|prose <kibibytes> [core|core-again|boundary|handler|window]\n",
            argv[0]);
        return 2;
    }
    const std::string kind = argv[1];
    const std::size_t bytes = std::strtoul(argv[2], nullptr, 10) * 1024;
    const std::string mode = argc > 3 ? argv[3] : "core";
    if (kind == "lines")
        return pasteLines(argc, argv, bytes, mode);
    if (kind == "separator")
        return paintSeparator(argc, argv, std::strtol(argv[2], nullptr, 10));

    const std::string sample =
        kind == "ascii" ? pelmora::bench::AsciiSample(bytes) : pelmora::bench::ProseSample(bytes);
    if (sample.empty()) {
        std::fprintf(stderr, "no prose: set PELMORA_BENCH_PROSE to a UTF-8 file\n");
        return 2;
    }
    // As the program sets its memory up at start-up.
    if (qgetenv("PELMORA_BENCH_MALLOC") != "default")
        pelmora::UseMappedLargeAllocations();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::optional<QApplication> application;
    if (mode == "handler" || mode == "window")
        application.emplace(argc, argv);
    pelmora::LoadReadingTable();
    const pelmora::GbkText separator("-");

    std::size_t outputSize = 0;
    long baseline = 0;
    auto start = std::chrono::steady_clock::now();
    if (mode == "boundary") {
        const QString input = pelmora::FromGbkText(pelmora::GbkText(sample));
        baseline = ResetPeakKib();
        start = std::chrono::steady_clock::now();
        const QString output = pelmora::FromGbkText(
            pelmora::ConvertText(pelmora::ToGbkText(input), separator, pelmora::ReadingTable));
        outputSize = static_cast<std::size_t>(output.size());
    } else if (mode == "handler") {
        QTextDocument input;
        input.setPlainText(pelmora::FromGbkText(pelmora::GbkText(sample)));
        QTextDocument output;
        baseline = ResetPeakKib();
        start = std::chrono::steady_clock::now();
        pelmora::ConvertDocumentText(input, output, separator, pelmora::ReadingTable);
        outputSize = static_cast<std::size_t>(output.characterCount() - 1);
    } else if (mode == "window") {
        pelmora::MainWindow window;
        window.showAndActivate();
        pelmora::SetText(window.编辑框1, pelmora::GbkText(sample));
        pelmora::Separator = separator;
        QCoreApplication::processEvents();
        baseline = ResetPeakKib();
        start = std::chrono::steady_clock::now();
        window.按钮1->click();
        QTextDocument* result = window.编辑框2->document();
        result->documentLayout()->blockBoundingRect(result->firstBlock());
        window.编辑框2->viewport()->repaint();
        QCoreApplication::processEvents();
        outputSize = static_cast<std::size_t>(result->characterCount() - 1);
    } else {
        const pelmora::GbkText input(sample);
        if (mode == "core-again")
            outputSize = pelmora::ConvertText(input, separator, pelmora::ReadingTable).size();
        baseline = ResetPeakKib();
        start = std::chrono::steady_clock::now();
        outputSize = pelmora::ConvertText(input, separator, pelmora::ReadingTable).bytes().size();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long peak = PeakKib();
    std::printf("%-6s %-8s input %9zu B  output %9zu %s  %8.3f s  baseline %7ld KiB  peak %7ld "
                "KiB  beyond baseline %.2fx input\n",
                kind.c_str(), mode.c_str(), bytes, outputSize,
                mode.starts_with("core") ? "B" : "chars", seconds, baseline, peak,
                static_cast<double>(peak - baseline) * 1024.0 / static_cast<double>(bytes));
    return 0;
}
