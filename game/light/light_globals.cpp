// The process-wide light flags, point-light resource and light tables (see light_globals.h).
#include "game/light/light_globals.h"

#include "engine/file/res_base.h"

namespace vesk {

namespace light_globals_detail {
// Holds the one process-wide light record, which owns a reference to its point-light resource;
// both replacing and releasing that resource go through DropPointLightResource.
FieldLightGlobals g_fieldLights;

void DropPointLightResource() {
    varo::CResBase*& held = g_fieldLights.pointLightResource;
    // A count already at 0 is not lowered again; the pointer is cleared either way.
    if (held != nullptr && held->GetRefCount() != 0) held->DecRef();
    held = nullptr;
}
}  // namespace light_globals_detail

FieldLightGlobals& GetFieldLightGlobals() { return light_globals_detail::g_fieldLights; }

void SetPointLightResource(varo::CResBase* resource) {
    if (resource == light_globals_detail::g_fieldLights.pointLightResource) return;
    // The new reference is taken before the old one is given back, so a resource that lives only
    // through the old one survives the swap.
    if (resource != nullptr) resource->AddRef();
    light_globals_detail::DropPointLightResource();
    light_globals_detail::g_fieldLights.pointLightResource = resource;
}

void ReleaseFieldLightGlobals() {
    light_globals_detail::DropPointLightResource();
    FieldLightGlobals& lights = light_globals_detail::g_fieldLights;
    lights.flags = GlobalLightFlags{};
    for (auto& table : lights.tables) {
        for (uint32_t& entry : table) entry = 0;
    }
}

}  // namespace vesk
