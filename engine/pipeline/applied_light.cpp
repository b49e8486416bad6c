// The pipeline's applied light pointer.
#include "engine/pipeline/applied_light.h"

namespace varo {
namespace applied_light_detail {
// Holds a borrowed pointer to the applied light; nothing here copies or frees it, so the light
// must outlive its time here.
const CLightData* g_pAppliedLight = nullptr;
}

const CLightData* GetAppliedLightData() {
    return applied_light_detail::g_pAppliedLight;
}

const CLightData* SetAppliedLightData(const CLightData* light) {
    const CLightData* previous = applied_light_detail::g_pAppliedLight;
    applied_light_detail::g_pAppliedLight = light;
    return previous;
}

}  // namespace varo
