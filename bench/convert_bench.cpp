// Costs of the conversion: the table scan per line examined beside a floor that only compares
// each line's first two bytes, and whole conversions of Chinese prose and of ASCII text.
//
// The prose is read from the UTF-8 file named by PELMORA_BENCH_PROSE, by default Debian's
// fortunes-zh poems; 64 KiB of it are taken after conversion to GBK.

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fstream>
#include <iconv.h>
#include <sstream>
#include <string>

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

std::string ToGb18030(const std::string& utf8)
{
    std::string out(utf8.size() * 2 + 16, '\0');
    iconv_t cd = iconv_open("GB18030", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* dst = out.data();
    std::size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// Cuts at a character boundary so the sample ends on a whole character.
std::string CutAtCharacter(const std::string& gbk, std::size_t limit)
{
    std::size_t p = 0;
    while (p < gbk.size()) {
        const std::size_t width = static_cast<unsigned char>(gbk[p]) < 0x80 ? 1 : 2;
        if (p + width > limit)
            break;
        p += width;
    }
    return gbk.substr(0, p);
}

std::string ProseSample()
{
    const char* path = std::getenv("PELMORA_BENCH_PROSE");
    std::ifstream file(path ? path : "/usr/share/games/fortunes/tang300");
    std::stringstream utf8;
    utf8 << file.rdbuf();
    std::string gbk = ToGb18030(utf8.str());
    if (gbk.empty())
        return {};
    while (gbk.size() < kSampleBytes)
        gbk += gbk;
    return CutAtCharacter(gbk, kSampleBytes);
}

std::string AsciiSample()
{
    const std::string sentence = "The quick brown fox jumps over the lazy dog, 1234567890.\r\n";
    std::string text;
    while (text.size() < kSampleBytes)
        text += sentence;
    return text.substr(0, kSampleBytes);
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
    ReportLines(state, int64_t {kMissingUnits} * table.Count());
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
            const int32_t lines = table.Count();
            for (int32_t j = 1; j <= lines; ++j) {
                const std::string_view line = table.At(j).bytes();
                if (line.size() >= 2 && line[0] == kMissing[0] && line[1] == kMissing[1]) {
                    ++matches;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(matches);
    }
    ReportLines(state, int64_t {kMissingUnits} * table.Count());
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
        const GbkText result = ConvertText(input, separator, table);
        outputBytes = result.bytes().size();
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sample.size()));
    state.counters["input_bytes"] = static_cast<double>(sample.size());
    state.counters["output_bytes"] = static_cast<double>(outputBytes);
}

void BM_ConvertChineseProse(benchmark::State& state)
{
    static const std::string sample = ProseSample();
    ConvertSample(state, sample);
}
BENCHMARK(BM_ConvertChineseProse)->Unit(benchmark::kMillisecond);

void BM_ConvertAscii(benchmark::State& state)
{
    static const std::string sample = AsciiSample();
    ConvertSample(state, sample);
}
BENCHMARK(BM_ConvertAscii)->Unit(benchmark::kMicrosecond);

void BM_LoadReadingTable(benchmark::State& state)
{
    for (auto _ : state)
        LoadReadingTable();
    state.SetItemsProcessed(state.iterations() * ReadingTable.Count());
}
BENCHMARK(BM_LoadReadingTable)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pelmora
