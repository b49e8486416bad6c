// Measuring and line fitting of the system font on 1 KB of mixed text (Latin, kana, kanji, tags
// and ruby), in bytes per second, against a plain UTF-8 decode loop over the same bytes. Target:
// measuring within about 10x of the decode loop.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "engine/menu/grammar_text.h"
#include "engine/menu/system_font.h"

namespace {

std::string MixedFontText() {
    const std::string pieces[] = {
        "The <Cap>knight</Cap> draws his sword. ",
        "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF",  // kana
        "[#FF0000]\xE6\xBC\xA2\xE5\xAD\x97[#] ",  // kanji in a colour tag
        "<R\xE6\xBC\xA2:\xE3\x81\x8B\xE3\x82\x93>",  // ruby
        "\n",
    };
    std::string text;
    for (size_t i = 0; text.size() < 1024; ++i) text += pieces[i % 5];
    text.resize(1024);
    // Never leave a cut sequence at the end.
    while (!text.empty() && (static_cast<uint8_t>(text.back()) & 0xC0) == 0x80) text.pop_back();
    if (!text.empty() && static_cast<uint8_t>(text.back()) >= 0xC0) text.pop_back();
    return text;
}

void BM_FontMeasure(benchmark::State& state) {
    const std::string text = MixedFontText();
    varo::CSystemFont font;
    font.Setup(varo::SystemGaijiTable{}, nullptr);
    const bool wrap = state.range(0) != 0;
    for (auto _ : state) {
        uint16_t width = 0;
        uint16_t height = 0;
        font.Measure(text.c_str(), &width, &height, 24, 24, wrap, 480.0f, 0.0f);
        benchmark::DoNotOptimize(width);
        benchmark::DoNotOptimize(height);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_FontMeasure)->Arg(0)->Arg(1)->ArgName("wrap");

void BM_Utf8DecodeLoop(benchmark::State& state) {
    const std::string text = MixedFontText();
    for (auto _ : state) {
        uint32_t sum = 0;
        const char* p = text.c_str();
        while (*p != '\0') sum += varo::Utf8Decode(p);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Utf8DecodeLoop);

}  // namespace
