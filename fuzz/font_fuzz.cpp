// Font glyph files, either form, as the menu's font resource sets itself up: the glyph and
// kerning records of both sets are read back and looked up by code, and the tables released.
#include "engine/menu/text/res_font.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"

namespace fuzz_font {

namespace {
constexpr uint8_t kFontArea = 28;  // MENU_RES
}

VARO_FUZZ_TARGET(font) {
    using namespace varo;
    fuzz::SetUpEnvironment();
    const uint64_t before = fuzz::LiveBlocks();
    {
        CResFont font;
        font.SetupFontResource(kFontArea, data, static_cast<uint32_t>(size), nullptr);
        (void)font.IsValid();
        (void)font.GetMemorySize();
        for (int32_t s = 0; s < 2; ++s) {
            const FontGlyphSet& set = font.GetGlyphSet(s);
            if (set.glyphCount < 0 || uint64_t(set.glyphCount) * sizeof(FontGlyph) > uint64_t(set.glyphBytes))
                __builtin_trap();  // never more glyphs than the declared array holds
            if (set.kerningCount < 0 ||
                uint64_t(set.kerningCount) * sizeof(FontKerning) > uint64_t(set.kerningBytes))
                __builtin_trap();
            for (int32_t g = 0; g < set.glyphCount; ++g) {
                if (font.FindGlyph(s, set.glyphs[g].code) < 0) __builtin_trap();
            }
            for (int32_t k = 0; k < set.kerningCount; ++k) (void)set.kerning[k].amount;
            for (uint32_t code : {0x20u, 0x41u, 0xE38182u, 0xFFFFFFFFu}) (void)font.FindGlyph(s, code);
        }
        font.ReleaseTables();
    }
    fuzz::ExpectLiveBlocks(before, "font glyph file");
    return 0;
}

}  // namespace fuzz_font
