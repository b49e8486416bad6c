// The swap down-sample renderer's start-up state (see swap_down_sample.h).
#include "engine/render/swap_down_sample.h"

#include "engine/render/device/device_unit.h"

namespace varo {
namespace swap_down_sample_detail {
uint16_t g_errorShader = 0;
bool g_kickAllowed = false;
CDeviceUnitDX11* g_swapRendererUnit = nullptr;  // the unit whose screen pass was set up here
}  // namespace swap_down_sample_detail

bool SetupSwapDownSampleRenderer(uint16_t directShader, uint16_t bt2020Shader) {
    using namespace swap_down_sample_detail;
    CDeviceUnitDX11* unit = GetDeviceUnitDX11();
    if (unit == nullptr || unit->GetDevice() == nullptr || directShader == 0 || bt2020Shader == 0)
        return false;
    if (!unit->SetupScreenPass(directShader, bt2020Shader)) {
        unit->ReleaseScreenPass();
        return false;
    }
    g_swapRendererUnit = unit;
    return true;
}

bool IsSwapDownSampleRendererReady() {
    using namespace swap_down_sample_detail;
    return g_swapRendererUnit != nullptr && g_swapRendererUnit == GetDeviceUnitDX11() &&
           g_swapRendererUnit->GetScreenPass().effectId != 0;
}

void ReleaseSwapDownSampleRenderer() {
    using namespace swap_down_sample_detail;
    g_kickAllowed = false;
    // A unit that is gone (or was replaced) released its screen pass with itself.
    if (g_swapRendererUnit != nullptr && g_swapRendererUnit == GetDeviceUnitDX11()) {
        g_swapRendererUnit->ReleaseScreenPass();
    }
    g_swapRendererUnit = nullptr;
    g_errorShader = 0;
}

void SetErrorShaderIndex(uint16_t index) {
    swap_down_sample_detail::g_errorShader = index;
}

uint16_t GetErrorShaderIndex() {
    return swap_down_sample_detail::g_errorShader;
}

void SetDrawKickAllowed(bool allowed) {
    swap_down_sample_detail::g_kickAllowed = allowed;
}

bool IsDrawKickAllowed() {
    return swap_down_sample_detail::g_kickAllowed;
}

}  // namespace varo
