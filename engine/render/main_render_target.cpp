// The main render-target set (see main_render_target.h).
#include "engine/render/main_render_target.h"

#include "engine/render/device/device_unit.h"
#include "platform/gfx/gfx.h"

namespace varo {
namespace main_render_target_detail {
RenderTarget g_mainSet{};
// This flag, not the record's contents, says whether the set exists: getting, refreshing and
// releasing all test it first.
bool g_mainSetMade = false;
}  // namespace main_render_target_detail

bool CreateMainRenderTarget() {
    using namespace main_render_target_detail;
    // The previous set goes before anything is checked, so a failed call leaves no set at all
    // rather than one that still refers to old buffers.
    ReleaseMainRenderTarget();
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    RenderTarget* main = unit != nullptr ? unit->GetDisplayTarget(kRT_Main) : nullptr;
    if (main == nullptr || main->colorCount == 0 || !IsTargetEntryReady(main->GetColorEntry(0))) return false;

    RENDER_TARGET_DESC desc{};
    desc.name = kMainRenderTargetName;
    desc.allocatorId = main->allocatorId;
    desc.tag = main->tag;
    desc.width = main->width;
    desc.height = main->height;
    desc.referenceWidth = main->referenceWidth;
    desc.referenceHeight = main->referenceHeight;
    desc.colorCount = main->colorCount;
    // Depth is requested as soon as RT_Main has a depth entry, while the sharing further down also
    // needs that entry to be ready.
    desc.hasDepth = main->depth != nullptr ? 1 : 0;
    desc.userFlag = main->userFlag;
    desc.scaleMode = main->scaleMode;
    g_mainSetMade = true;  // from here on a failure releases what the record got
    bool ok = g_mainSet.Setup(desc);
    // The first share that fails ends the loop through ok, and the depth step is then skipped as
    // well. Slot 0 is known to be ready here.
    for (uint8_t i = 0; ok && i < main->colorCount; ++i) {
        // A colour slot RT_Main leaves empty stays empty here too.
        if (IsTargetEntryReady(main->GetColorEntry(i))) ok = g_mainSet.ShareColor(i, main, i);
    }
    if (ok && main->depth != nullptr && IsTargetEntryReady(main->depth)) ok = g_mainSet.ShareDepth(main);
    if (!ok) ReleaseMainRenderTarget();
    return ok;
}

RenderTarget* GetMainRenderTarget() {
    return main_render_target_detail::g_mainSetMade ? &main_render_target_detail::g_mainSet : nullptr;
}

bool RefreshMainRenderTarget() {
    // When no set was made, the left side is already true and nothing gets created.
    return !main_render_target_detail::g_mainSetMade || CreateMainRenderTarget();
}

void ReleaseMainRenderTarget() {
    using namespace main_render_target_detail;
    if (!g_mainSetMade) return;
    g_mainSet.Release();  // returns the record to zero
    g_mainSetMade = false;
}

}  // namespace varo
