// The bone offset property and the manager's frame type (see bone_offset_property.h).
#include "game/physics/bone_offset_property.h"

#include "engine/foundation/registration.h"
#include "engine/object/component.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/physbody/bone_offset_manager.h"
#include "game/system/game_system_registry.h"

namespace vesk {
using varo::operator""_h;

void CBoneOffsetProperty::Detach() {
    if (varo::CObject* owner = GetObject()) varo::GetBoneOffsetManager().RemoveAll(owner->GetNameCrc());
    varo::CProperty::Detach();
}

bool CompleteBoneOffsetPropertyClass() {
    return varo::CompleteAndBindClass<CBoneOffsetProperty>("CBoneOffsetProperty"_h);
}

namespace bone_offset_property_detail {
// Game system 26: the bone offset list with the component type that updates it in phase 0x4;
// emptied between field scenes, released at the end.
bool MakeBoneOffsetList() {
    const bool made = varo::GetBoneOffsetManager().Init();
    GetBoneOffsetManagerType();
    return made;
}
void ClearBoneOffsetList() {
    varo::CBoneOffsetManager& manager = varo::GetBoneOffsetManager();
    if (manager.IsCreated()) manager.Clear();
}
void ReleaseBoneOffsetList() {
    varo::GetBoneOffsetManager().Term();
}
const GAME_SYSTEM_HOOKS kBoneOffsetHooks{26, "bone offset list", &MakeBoneOffsetList, &ClearBoneOffsetList,
                                         &ReleaseBoneOffsetList};
const CGameSystemRegistrar g_boneOffsetRegistrar(kBoneOffsetHooks);
}  // namespace bone_offset_property_detail

bool RunBoneOffsetJob(varo::CComponentType*, uint32_t phase) {
    varo::CBoneOffsetManager& manager = varo::GetBoneOffsetManager();
    if (phase != varo::kPhase04 || !manager.IsCreated()) return false;
    manager.Update();
    return true;
}

namespace bone_offset_property_detail {
void CompleteAtStartup() {
    CompleteBoneOffsetPropertyClass();
}
VARO_STARTUP_RECORD(kBoneOffsetPropertyRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace bone_offset_property_detail

varo::CComponentType* GetBoneOffsetManagerType() {
    // The phase-0x4 run goes to a job of its own on the job workers; it reads only the manager.
    static varo::CComponentType s_type("CBoneOffsetManager", varo::kPhase04, true, &RunBoneOffsetJob,
                                       varo::kPhase04, 0, 0, true);
    return &s_type;
}

}  // namespace vesk
