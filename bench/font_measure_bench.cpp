// Measuring and line fitting of the system font on 1 KB of mixed text (Latin, kana, kanji, tags
// and ruby), in bytes per second, against a plain UTF-8 decode loop over the same bytes. The font
// has a real glyph table (every character of the text, looked up by bisection) and a ruby set, so
// the layout's lookups, line breaking and ruby groups are what is measured. Target: measuring
// within about 10x of the decode loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/heap_count.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/text/res_font.h"
#include "engine/menu/text/system_font.h"
#include "tools/cfgwriter/writer.h"

namespace {

std::string MixedFontText() {
    const std::string pieces[] = {
        "The <Cap>knight</Cap> draws his sword. ",
        "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF",  // kana
        "[#FF0000]\xE6\xBC\xA2\xE5\xAD\x97[#] ",  // kanji in a colour tag
        "[\xE6\xBC\xA2/\xE3\x81\x8B\xE3\x82\x93]",  // ruby over a kanji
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

varo::bench::CountingAreaAllocator g_fontBenchAllocator;

// A glyph file for every character of the text: the main set (base 20, line height 24; Latin
// advance 10, kana and kanji 20) and a ruby set (base 10) holding the ruby's kana. Characters are
// their UTF-8 bytes packed into one number, as the glyph files keep them.
std::vector<uint8_t> FontBenchGlyphFile() {
    const uint32_t wide[] = {0xE38193, 0xE38293, 0xE381AB, 0xE381A1, 0xE381AF, 0xE6BCA2, 0xE5AD97, 0xE3818B};
    cfgw::Writer w;
    w.Entry("INF").Int(0).Int(20).Int(24).Int(18).Int(104).Int(0).Int(0).Int(20);
    for (int code = 32; code < 128; ++code)
        w.Entry("CHR").Int(0).Int(0).Int(code).Int(code * 10).Int(0).Int(8).Int(1).Int(10).Int(0);
    // Sorted by code, as the glyph set is searched by bisection.
    std::vector<uint32_t> codes(std::begin(wide), std::end(wide));
    std::sort(codes.begin(), codes.end());
    int32_t x = 0;
    for (uint32_t code : codes) w.Entry("CHR").Int(0).Int(0).Int(static_cast<int32_t>(code)).Int(x += 20).Int(30).Int(18).Int(1).Int(20).Int(1);
    w.Entry("INF").Int(1).Int(10).Int(12).Int(9).Int(2).Int(0).Int(0).Int(10);
    w.Entry("CHR").Int(1).Int(0).Int(0xE3818B).Int(0).Int(60).Int(8).Int(1).Int(10).Int(0);
    w.Entry("CHR").Int(1).Int(0).Int(0xE38293).Int(10).Int(60).Int(8).Int(1).Int(10).Int(0);
    w.Entry("END");
    return w.Build();
}

void BM_FontMeasure(benchmark::State& state) {
    const std::string text = MixedFontText();
    varo::IAllocator* areas[varo::kAreaCount] = {};
    for (varo::IAllocator*& e : areas) e = &g_fontBenchAllocator;
    varo::InstallAllocatorTable(areas);
    const std::vector<uint8_t> file = FontBenchGlyphFile();
    varo::CResFont resource(1);
    if (!resource.SetupFontResource(27, file.data(), static_cast<uint32_t>(file.size()), nullptr)) {
        state.SkipWithError("the glyph file did not load");
        return;
    }
    varo::FontStyleRecord record{};
    varo::InitTextDrawSetting(&record.setting);
    record.font = &resource;
    varo::CSystemFont font;
    if (!font.Setup(varo::SystemGaijiTable{}, &record) || !varo::CreateGlyphCache(64, 7)) {
        state.SkipWithError("the font did not set up");
        return;
    }
    const bool wrap = state.range(0) != 0;
    uint16_t width = 0;
    uint16_t height = 0;
    for (auto _ : state) {
        font.Measure(text.c_str(), &width, &height, 24, 24, wrap, 480.0f, 0.0f);
        benchmark::DoNotOptimize(width);
        benchmark::DoNotOptimize(height);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    // What was measured, so that a run that found no glyphs shows: the widest line and the height.
    state.counters["width_px"] = width;
    state.counters["height_px"] = height;
    varo::ReleaseFontUtility();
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
