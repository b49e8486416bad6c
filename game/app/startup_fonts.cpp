// The font pool, the font styles and font sets, and the boot textures at start-up, and their
// release in the teardown's font step (which also drops the boot textures' references).
#include "engine/app/app_init.h"
#include "engine/app/app_term.h"
#include "engine/app/boot_files.h"
#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/menu/font_utility.h"
#include "engine/runtime/system_config.h"
#include "game/app/startup_wiring.h"

namespace vesk {

using varo::operator""_h;

namespace startup_fonts_detail {

constexpr int32_t kFontPoolDefault = 512;
bool FontPoolStep() {
    const int32_t blocks = varo::GetSystemConfigValue("FONT_POOL_NUM"_h, kFontPoolDefault);
    return blocks > 0 && varo::CreateFontTextPool(static_cast<uint32_t>(blocks), varo::kAreaConstant);
}

// The step that loads the boot textures (into the constant area); the main component's set-up
// later takes the ones held here.
bool FontsAndBootTexturesStep() {
    return varo::LoadFontStyles() && varo::LoadBattleMenuTexture(varo::kAreaConstant) &&
           varo::LoadPostEffectTexture(varo::kAreaConstant) &&
           varo::LoadCubemapTexture(varo::kAreaConstant) && varo::LoadCharaShaderTexture(varo::kAreaConstant);
}

void FontsTerm() {
    varo::ReleaseFonts();
    varo::ReleaseBootTextures();
}

}  // namespace startup_fonts_detail

void InstallFontStartup() {
    using namespace startup_fonts_detail;
    varo::SetAppInitStep("FontPool", &FontPoolStep);
    varo::SetAppInitStep("FontsAndBootTextures", &FontsAndBootTexturesStep);
    varo::SetAppTermStep("Fonts", &FontsTerm);
}

}  // namespace vesk
