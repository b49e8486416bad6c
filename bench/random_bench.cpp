// CRand against the standard library's MT19937 (same sequence, so the cost of the interface,
// the draw count and the rejection loop is what differs), plus the xorshift generator.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/foundation/random.h"

namespace {

// Times one draw per iteration, pairing the library's MT19937 with CRand for full words, numbers
// below a bound, and floats. Each generator is built and seeded with 5489 before the timed loop,
// so set-up stays out of the result and the state carries on from draw to draw. The bounded rows
// on both sides take the same three bounds from state.range(0), which lets them be compared line
// by line.
void BM_StdMt19937Word(benchmark::State& state) {
    std::mt19937 mt(5489);
    for (auto _ : state) benchmark::DoNotOptimize(mt());
}
BENCHMARK(BM_StdMt19937Word);

void BM_CRandWord(benchmark::State& state) {
    varo::CRand rand;
    rand.Seed(5489);
    for (auto _ : state) benchmark::DoNotOptimize(rand.Rand(0));
}
BENCHMARK(BM_CRandWord);

void BM_CRandWordThroughInterface(benchmark::State& state) {
    varo::CRand rand;
    rand.Seed(5489);
    varo::IRand* generic = &rand;
    // Hides where the pointer leads, so the compiler cannot resolve the call to CRand and drop the
    // dispatch being measured.
    benchmark::DoNotOptimize(generic);
    for (auto _ : state) benchmark::DoNotOptimize(generic->Rand(0));
}
BENCHMARK(BM_CRandWordThroughInterface);

void BM_StdUniformRange(benchmark::State& state) {
    std::mt19937 mt(5489);
    // The upper end is inclusive, hence the minus one: 6 gives 0 to 5.
    std::uniform_int_distribution<uint32_t> dist(0, static_cast<uint32_t>(state.range(0)) - 1);
    for (auto _ : state) benchmark::DoNotOptimize(dist(mt));
}
BENCHMARK(BM_StdUniformRange)->Arg(6)->Arg(1000)->Arg(0x7FFFFFFF);

void BM_CRandRange(benchmark::State& state) {
    varo::CRand rand;
    rand.Seed(5489);
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(rand.Rand(n));
}
BENCHMARK(BM_CRandRange)->Arg(6)->Arg(1000)->Arg(0x7FFFFFFF);

void BM_CRandFloat(benchmark::State& state) {
    varo::CRand rand;
    rand.Seed(5489);
    for (auto _ : state) benchmark::DoNotOptimize(rand.RandFloat());
}
BENCHMARK(BM_CRandFloat);

void BM_StdCanonicalFloat(benchmark::State& state) {
    std::mt19937 mt(5489);
    for (auto _ : state) benchmark::DoNotOptimize(std::generate_canonical<float, 32>(mt));
}
BENCHMARK(BM_StdCanonicalFloat);

void BM_CPseudoRandWord(benchmark::State& state) {
    varo::CPseudoRand rand(5489);
    for (auto _ : state) benchmark::DoNotOptimize(rand.Rand(0));
}
BENCHMARK(BM_CPseudoRandWord);

}  // namespace
