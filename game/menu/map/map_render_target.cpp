// The map menu's render target (see map_render_target.h).
#include "game/menu/map/map_render_target.h"

#include "engine/render/render_target.h"

namespace vesk {
namespace map_render_target_detail {
varo::RenderTarget g_mapTarget{};
}  // namespace map_render_target_detail

bool CreateMapRenderTarget(uint16_t width, uint16_t height) {
    varo::RenderTarget& target = map_render_target_detail::g_mapTarget;
    // Released before the size check, so a call with a zero size also drops the old target.
    ReleaseMapRenderTarget();
    if (width == 0 || height == 0) return false;
    varo::RENDER_TARGET_DESC desc{};
    desc.name = kMapRenderTargetName;
    // The code packs two bytes: 7451 & 0xFF is 27 and 7451 >> 8 is 29.
    desc.allocatorId = static_cast<uint8_t>(kMapRenderTargetCode & 0xFF);
    desc.tag = static_cast<uint8_t>(kMapRenderTargetCode >> 8);
    desc.width = width;
    desc.height = height;
    desc.colorCount = 1;
    // Create runs only after Setup succeeded. Either may fail part way, so the record is released
    // to keep it from staying half built.
    if (!target.Setup(desc) || !target.Create(0, static_cast<plat::gfx::Format>(kMapRenderTargetFormat), 1)) {
        ReleaseMapRenderTarget();
        return false;
    }
    return true;
}

varo::RenderTarget& GetMapRenderTarget() {
    return map_render_target_detail::g_mapTarget;
}

bool IsMapRenderTargetReady() {
    // Entry 0 is the only colour buffer, so its state stands for the whole target.
    return varo::IsTargetEntryReady(map_render_target_detail::g_mapTarget.GetColorEntry(0));
}

void ReleaseMapRenderTarget() {
    map_render_target_detail::g_mapTarget.Release();
}

}  // namespace vesk
