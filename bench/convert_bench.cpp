// SPDX-License-Identifier: MIT
// Costs of the conversion: the table scan per line examined beside a floor that only compares
// each line's first two bytes, and whole conversions of Chinese prose and of ASCII text.
//
// Each sample is 64 KiB of GBK (bench/samples.h).

#include <benchmark/benchmark.h>
#include <string>

#include "bench/samples.h"
#include "core/convert.h"
#include "core/reading_table.h"

namespace pelmora {
namespace {

constexpr std::size_t kSampleBytes = 64 * 1024;
// 們 (82 83) is GBK but no table key, so each lookup examines every line.
constexpr std::string_view kMissing = "\x82\x83";
constexpr int kMissingUnits = 16;

const TextArray& LoadedTable()
{
    static const bool loaded = (LoadReadingTable(), true);
    (void)loaded;
    return ReadingTable;
}

// items_per_second is lines examined per second; its inverse is the cost of one line.
void ReportLines(benchmark::State& state, int64_t linesPerIteration)
{
    state.SetItemsProcessed(state.iterations() * linesPerIteration);
}

void BM_ScanPerLine(benchmark::State& state)
{
    const TextArray& table = LoadedTable();
    std::string bytes;
    for (int i = 0; i < kMissingUnits; ++i)
        bytes += kMissing;
    const GbkText input(bytes);
    const GbkText separator("-");
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertText(input, separator, table));
    ReportLines(state, int64_t {kMissingUnits} * table.count());
}
BENCHMARK(BM_ScanPerLine);

// The same walk over the same lines, comparing only each line's first two bytes with the
// unit: what a scan costs with no split, no unit extraction and no text values.
void BM_ScanFloor(benchmark::State& state)
{
    const TextArray& table = LoadedTable();
    for (auto _ : state) {
        int32_t matches = 0;
        for (int unit = 0; unit < kMissingUnits; ++unit) {
            benchmark::DoNotOptimize(kMissing.data());
            const int32_t lines = table.count();
            for (int32_t j = 1; j <= lines; ++j) {
                const std::string_view line = table.at(j).bytes();
                if (line.size() >= 2 && line[0] == kMissing[0] && line[1] == kMissing[1]) {
                    ++matches;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(matches);
    }
    ReportLines(state, int64_t {kMissingUnits} * table.count());
}
BENCHMARK(BM_ScanFloor);

void ConvertSample(benchmark::State& state, const std::string& sample)
{
    const TextArray& table = LoadedTable();
    if (sample.empty()) {
        state.SkipWithError("no sample text (set PELMORA_BENCH_PROSE to a UTF-8 file)");
        return;
    }
    const GbkText input(sample);
    const GbkText separator("-");
    std::size_t outputBytes = 0;
    for (auto _ : state) {
        GbkText result = ConvertText(input, separator, table);
        outputBytes = result.bytes().size();
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sample.size()));
    state.counters["input_bytes"] = static_cast<double>(sample.size());
    state.counters["output_bytes"] = static_cast<double>(outputBytes);
}

void BM_ConvertChineseProse(benchmark::State& state)
{
    static const std::string sample = bench::ProseSample(kSampleBytes);
    ConvertSample(state, sample);
}
BENCHMARK(BM_ConvertChineseProse)->Unit(benchmark::kMillisecond);

void BM_ConvertAscii(benchmark::State& state)
{
    static const std::string sample = bench::AsciiSample(kSampleBytes);
    ConvertSample(state, sample);
}
BENCHMARK(BM_ConvertAscii)->Unit(benchmark::kMicrosecond);

void BM_LoadReadingTable(benchmark::State& state)
{
    for (auto _ : state)
        LoadReadingTable();
    state.SetItemsProcessed(state.iterations() * ReadingTable.count());
}
BENCHMARK(BM_LoadReadingTable)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pelmora
