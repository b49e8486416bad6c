// Font style files, as the menu start-up reads them: either form is loaded with the start-up's
// exclusion mask, every kept record's font name is looked up, and the file is released, which
// must give back every block it took.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/menu/text/font_style.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"

namespace fuzz_font_style {

VARO_FUZZ_TARGET(font_style) {
    using namespace varo;
    fuzz::SetUpEnvironment();
    const uint64_t before = fuzz::LiveBlocks();
    SetFontStyleExclusionMask(size != 0 ? (data[0] & 1u) : 1u);
    FontStyleHolder holder;
    const uint32_t kept = LoadFontStyleFile(&holder, data, static_cast<uint32_t>(size));
    const uint32_t names = GetFontStyleNameCount();
    for (uint32_t i = 0; i < names; ++i) {
        const char* name = GetFontStyleName(i);
        if (name == nullptr || CalcNameHash(name) != GetFontStyleNameHash(i)) std::abort();
    }
    for (uint32_t r = 0; r < kept; ++r) {
        if (GetFontStyleNameIndex(r) >= names) std::abort();  // every kept style names a font
        (void)holder.records[r].setting.depth;
    }
    ReleaseFontStyleFile(&holder);
    fuzz::ExpectLiveBlocks(before, "font style file");
    return 0;
}

}  // namespace fuzz_font_style
