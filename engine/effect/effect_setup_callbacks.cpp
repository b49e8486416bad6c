// The effect set-up callbacks and the start-up record that registers them.
#include "engine/effect/effect_setup_callbacks.h"

#include <cstdint>

#include "engine/effect/effect_controller.h"
#include "engine/file/res_object.h"
#include "engine/foundation/registration.h"
#include "engine/object/setup_callbacks.h"

namespace varo {
namespace effect_setup_callbacks_detail {

SetupCallbackNode g_particleNode;
SetupCallbackNode g_lineEffNode;

bool LineEffSetup(CObject* object, const void* resData, uintptr_t) {
    return SetupLineEffOwner(object, resData);
}

// After the object system's record (rank object), so the built-in names come first.
VARO_STARTUP_RECORD(kEffectSetupCallbackRecord, StartupKind::kNameTable, kStartupRankEngine,
                    &RegisterEffectSetupCallbacks, nullptr, nullptr);

}  // namespace effect_setup_callbacks_detail

bool OnParticleSetup(CObject* object, const void* resData, uintptr_t) {
    // The object resource hands its set-up list; its items share the stored-value record layout.
    const auto* list = static_cast<const ResObjectPropertyList*>(resData);
    const PropertyValueRecord* params =
        list != nullptr ? reinterpret_cast<const PropertyValueRecord*>(list->records) : nullptr;
    return GetParticleController()->SetupFromParameters(object, params, list != nullptr ? list->count : 0);
}

void RegisterEffectSetupCallbacks() {
    using namespace effect_setup_callbacks_detail;
    // Linked nodes refuse a second registration, so a repeated call changes nothing.
    RegisterSetupCallback(&g_particleNode, "ParticleSetup", &OnParticleSetup);
    RegisterSetupCallback(&g_lineEffNode, "LineEffSetup", &LineEffSetup);
}

}  // namespace varo
