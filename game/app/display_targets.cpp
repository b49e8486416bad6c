// Display upkeep (see display_targets.h).
#include "game/app/display_targets.h"

#include <initializer_list>

namespace vesk {
namespace display_targets_detail {
float g_settleTimer = kHdrSettleSeconds;
IDisplayTargetHost* g_host = nullptr;
}  // namespace display_targets_detail

float GetHdrSettleTimer() {
    return display_targets_detail::g_settleTimer;
}

void SetHdrSettleTimer(float seconds) {
    display_targets_detail::g_settleTimer = seconds;
}

uint16_t ScaleTargetSide(uint32_t side, uint32_t width, uint32_t reference) {
    if (reference == 0) return 0;
    const float inverse = 1.0f / static_cast<float>(reference);
    const float value = static_cast<float>(side * width) * inverse + 0.5f;
    return value >= 65535.0f ? 0xFFFFu : static_cast<uint16_t>(value);
}

bool UpdateDisplayAndTargets(IDisplayTargetHost& host) {
    float& timer = display_targets_detail::g_settleTimer;
    DisplayScreenValues& screen = host.Screen();
    if (!host.IsHdrLocked()) {
        const bool full = host.IsTargetExclusiveFullScreen(0);
        if (host.IsDisplayChanged() || !full) {
            timer = kHdrSettleSeconds;
        } else if (timer > 0.0f) {
            timer -= host.UnclampedFrameTime();
        }
        screen.appliedHdr = host.GetDeviceHdr() ? 1 : 0;
        if (screen.requestedHdr != screen.appliedHdr) {
            const bool waits = screen.requestedHdr != 0 && (!full || timer > 0.0f);
            if (!waits) {
                if (host.SetDeviceHdr(screen.requestedHdr != 0)) {
                    screen.appliedHdr = screen.requestedHdr;
                    timer = kHdrSettleSeconds;
                } else {
                    screen.requestedHdr = screen.appliedHdr;
                }
            }
        }
    }
    if (screen.requestedHdr != 0) host.SetDeviceHdrOutput(screen.hdrOutput);

    const bool changed = host.IsDisplayChanged();
    if (changed) {
        ResizeScreenTargets(host);
        host.RecreatePipelineTargets();
        host.SetPipelineTargetsRebuilt();
    }
    if (screen.shadowMapSize != 0 && screen.shadowMapSize != host.GetTarget(11).width) {
        for (uint32_t i = 11; i <= 17; ++i) host.ResizeTarget(i, screen.shadowMapSize, screen.shadowMapSize);
        host.RecreatePipelineTargets();
    }
    if (changed) {
        const DisplayTargetSize t = host.GetTarget(0);
        const float w0 = static_cast<float>(t.nominalWidth != 0 ? t.nominalWidth : t.width);
        const float h0 = static_cast<float>(t.nominalHeight != 0 ? t.nominalHeight : t.height);
        const float ws = static_cast<float>(t.width) * (t.layout == 1 || t.layout == 2 ? 2.0f : 1.0f);
        const float hs = static_cast<float>(t.height) * (t.layout == 2 ? 2.0f : 1.0f);
        if (w0 * hs != 0.0f && h0 != 0.0f) {
            const float correction = (h0 * ws) / (w0 * hs);
            host.SetCameraAspect(correction * w0 / h0);
        }
    }
    return true;
}

void ResizeScreenTargets(IDisplayTargetHost& host) {
    const DisplayScreenValues& screen = host.Screen();
    const bool full = screen.currentMode != 0;
    const uint16_t(*sizes)[2] = full ? screen.fullScreenSizes : screen.windowSizes;
    const uint32_t count = full ? screen.fullScreenCount : screen.windowCount;
    const uint32_t index = full ? screen.fullScreenIndex : screen.windowIndex;
    if (sizes == nullptr || index >= count) return;
    const uint32_t w = sizes[index][0];
    uint32_t h = sizes[index][1];
    if (w == 0 || h == 0) return;
    const uint32_t cap = (3 * w) / 4;
    if (h > cap) h = cap;
    host.SetCameraAspect(static_cast<float>(w) / static_cast<float>(h));
    const uint32_t ref = host.GetTarget(0).width;
    if (ref == 0) return;
    for (uint32_t i = 0; i <= 9; ++i) {
        const uint32_t width = host.GetTarget(i).width;
        if (width == ref) {
            host.ResizeTarget(i, static_cast<uint16_t>(w), static_cast<uint16_t>(h));
        } else {
            host.ResizeTarget(i, ScaleTargetSide(w, width, ref), ScaleTargetSide(h, width, ref));
        }
    }
    for (uint32_t i : {19u, 21u, 24u}) {
        const uint32_t width = host.GetTarget(i).width;
        host.ResizeTarget(i, ScaleTargetSide(w, width, ref), ScaleTargetSide(h, width, ref));
    }
}

IDisplayTargetHost* GetDisplayTargetHost() {
    return display_targets_detail::g_host;
}

IDisplayTargetHost* SetDisplayTargetHost(IDisplayTargetHost* host) {
    IDisplayTargetHost* previous = display_targets_detail::g_host;
    display_targets_detail::g_host = host;
    return previous;
}

}  // namespace vesk
