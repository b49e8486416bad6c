// Cost of bounded formatting over the raw C library call, and of expanding a path template with
// two tags into a 256-byte buffer (target: about a microsecond or less).
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"

namespace {

int RawFormat(char* buffer, size_t capacity, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, capacity, format, args);
    va_end(args);
    return n;
}

void BM_RawVsnprintf(benchmark::State& state) {
    char buffer[256];
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RawFormat(buffer, sizeof buffer, "%s/%s_%04d.bin", "data/map", "m01", i++));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RawVsnprintf);

void BM_FormatToBuffer(benchmark::State& state) {
    char buffer[256];
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            varo::FormatToBuffer(buffer, sizeof buffer, "%s/%s_%04d.bin", "data/map", "m01", i++));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FormatToBuffer);

void BM_FormatString256Truncated(benchmark::State& state) {
    char buffer[256];
    const std::string longText(400, 'x');
    for (auto _ : state) {
        benchmark::DoNotOptimize(varo::FormatString256(buffer, "%s", longText.c_str()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FormatString256Truncated);

// A template of about 256 bytes after expansion, with two tags.
void BM_ExpandPathTwoTags(benchmark::State& state) {
    using varo::operator""_h;
    const varo::NamedTagEntry entries[2] = {
        {"MAP_BASE_PATH"_h, "data/field/map/common/base/"},
        {"MAP"_h, "m0123_forest_of_the_long_road"},
    };
    varo::NamedTagTable table{entries, 2};
    const std::string tail(180, 'p');
    const std::string text = "<MAP_BASE_PATH>" + tail + "/<MAP>.cfg.bin";
    char out[256];
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            varo::ReplaceDelimitedText(out, sizeof out, text.c_str(), varo::kNamedTagDesc, &table));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ExpandPathTwoTags);

}  // namespace
