// Time and peak memory of one conversion of a large input, in a process of its own so that
// the peak belongs to that conversion alone.
//
//   pelmora_large_input ascii|prose <kibibytes> [core|boundary]
//
// "core" converts GBK bytes to GBK bytes; "boundary" also takes the input from the toolkit's
// text and gives the result back as such, as pressing "转换" does. Prints one line:
// kind, input bytes, output bytes, seconds, baseline and peak resident memory in KiB, and the
// peak beyond the baseline as a multiple of the input.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <QString>

#include "bench/samples.h"
#include "core/convert.h"
#include "core/reading_table.h"
#include "ui/gbk_boundary.h"

namespace {

// A line of /proc/self/status, in KiB.
long StatusKib(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field))
            return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
    }
    return -1;
}

// The resident memory now, after resetting the peak to it: what the conversion adds on top
// is then VmHWM minus this.
long ResetPeakKib()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusKib("VmRSS:");
}

long PeakKib()
{
    return StatusKib("VmHWM:");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ascii|prose <kibibytes> [core|boundary]\n", argv[0]);
        return 2;
    }
    const std::string kind = argv[1];
    const std::size_t bytes = std::strtoul(argv[2], nullptr, 10) * 1024;
    const bool boundary = argc > 3 && std::string(argv[3]) == "boundary";

    const std::string sample =
        kind == "ascii" ? pelmora::bench::AsciiSample(bytes) : pelmora::bench::ProseSample(bytes);
    if (sample.empty()) {
        std::fprintf(stderr, "no prose: set PELMORA_BENCH_PROSE to a UTF-8 file\n");
        return 2;
    }
    pelmora::LoadReadingTable();
    const pelmora::GbkText separator("-");

    std::size_t outputBytes = 0;
    long baseline = 0;
    const auto start = std::chrono::steady_clock::now();
    if (boundary) {
        const QString input = pelmora::FromGbkText(pelmora::GbkText(sample));
        baseline = ResetPeakKib();
        const QString output = pelmora::FromGbkText(
            pelmora::ConvertText(pelmora::ToGbkText(input), separator, pelmora::ReadingTable));
        outputBytes = static_cast<std::size_t>(output.size());
    } else {
        const pelmora::GbkText input(sample);
        baseline = ResetPeakKib();
        outputBytes = pelmora::ConvertText(input, separator, pelmora::ReadingTable).bytes().size();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long peak = PeakKib();
    std::printf("%-6s %-8s input %9zu B  output %9zu %s  %8.3f s  baseline %7ld KiB  peak %7ld "
                "KiB  beyond baseline %.2fx input\n",
                kind.c_str(), boundary ? "boundary" : "core", bytes, outputBytes,
                boundary ? "chars" : "B", seconds, baseline, peak,
                static_cast<double>(peak - baseline) * 1024.0 / static_cast<double>(bytes));
    return 0;
}
