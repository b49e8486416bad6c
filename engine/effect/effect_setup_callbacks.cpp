// The effect set-up callbacks and the start-up record that registers them.
#include "engine/effect/effect_setup_callbacks.h"

#include <cstdint>

#include "engine/effect/effect_controller.h"
#include "engine/foundation/registration.h"
#include "engine/object/setup_callbacks.h"

namespace varo {
namespace effect_setup_callbacks_detail {

SetupCallbackNode g_particleNode;
SetupCallbackNode g_lineEffNode;

bool ParticleSetup(CObject* object, const void* resData, uintptr_t) {
    return GetParticleController()->SetupParticleObject(object, const_cast<void*>(resData));
}
bool LineEffSetup(CObject* object, const void* resData, uintptr_t) {
    return GetLineEffController()->Setup(object, resData);
}

// After the object system's record (rank object), so the built-in names come first.
VARO_STARTUP_RECORD(kEffectSetupCallbackRecord, StartupKind::kNameTable, kStartupRankEngine,
                    &RegisterEffectSetupCallbacks, nullptr, nullptr);

}  // namespace effect_setup_callbacks_detail

void RegisterEffectSetupCallbacks() {
    using namespace effect_setup_callbacks_detail;
    // Linked nodes refuse a second registration, so a repeated call changes nothing.
    RegisterSetupCallback(&g_particleNode, "ParticleSetup", &ParticleSetup);
    RegisterSetupCallback(&g_lineEffNode, "LineEffSetup", &LineEffSetup);
}

}  // namespace varo
