// Name hash throughput: typical names, and 4 KB and 1 MB buffers and texts against zlib's crc32
// on the same bytes (the results must agree bit for bit), and the zero run-time cost of fixed names.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"

#ifdef VARO_HAVE_ZLIB
#include <zlib.h>
#endif

namespace {

std::vector<uint8_t> MakeBuffer(size_t size) {
    std::vector<uint8_t> bytes(size);
    uint32_t x = 12345;
    for (uint8_t& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return bytes;
}

void BM_CalcNameHash_Name(benchmark::State& state) {
    const std::string name(static_cast<size_t>(state.range(0)), 'N');
    for (auto _ : state) benchmark::DoNotOptimize(varo::CalcNameHash(name.c_str()));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CalcNameHash_Name)->Arg(8)->Arg(24)->Arg(40);

void BM_CalcCrc32Buffer(benchmark::State& state) {
    const std::vector<uint8_t> bytes = MakeBuffer(static_cast<size_t>(state.range(0)));
    const uint32_t zero = 0;
    uint32_t out = 0;
    for (auto _ : state) {
        varo::CalcCrc32Buffer(&out, bytes.data(), static_cast<uint32_t>(bytes.size()), &zero);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_CalcCrc32Buffer)->Arg(4096)->Arg(1 << 20);

// A zero-terminated text of the same length: the length is found first.
void BM_CalcCrc32Text(benchmark::State& state) {
    std::vector<uint8_t> bytes = MakeBuffer(static_cast<size_t>(state.range(0)) + 1);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(b | 1u);
    bytes.back() = 0;
    const char* text = reinterpret_cast<const char*>(bytes.data());
    uint32_t out = 0;
    for (auto _ : state) {
        varo::CalcCrc32(&out, text);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CalcCrc32Text)->Arg(4096)->Arg(1 << 20);

#ifdef VARO_HAVE_ZLIB
// The anchor: zlib's crc32 over the same bytes (the results must agree).
void BM_ZlibCrc32(benchmark::State& state) {
    const std::vector<uint8_t> bytes = MakeBuffer(static_cast<size_t>(state.range(0)));
    const uint32_t zero = 0;
    uint32_t ours = 0;
    varo::CalcCrc32Buffer(&ours, bytes.data(), static_cast<uint32_t>(bytes.size()), &zero);
    if (ours != crc32(0, bytes.data(), static_cast<uInt>(bytes.size()))) {
        state.SkipWithError("CalcCrc32Buffer disagrees with zlib");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ZlibCrc32)->Arg(8)->Arg(24)->Arg(40)->Arg(4096)->Arg(1 << 20);
#endif

// A fixed name is a constant: this measures the loop around it.
void BM_FixedNameHash(benchmark::State& state) {
    using varo::operator""_h;
    for (auto _ : state) benchmark::DoNotOptimize("ErrorCode_Env_MemoryAlloc"_h.value);
}
BENCHMARK(BM_FixedNameHash);

}  // namespace
