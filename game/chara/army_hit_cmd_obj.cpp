// The army hit command component: its type, its lookup and its creation by class name.
#include "game/chara/army_hit_cmd_obj.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"

namespace vesk {

using varo::operator""_h;

namespace army_hit_cmd_obj_detail {

// The memory area the army battle's command components come from.
constexpr uint8_t kArmyHitCmdArea = 0;

void CompleteAtStartup() {
    CompleteArmyHitCmdObjClass();
}
VARO_STARTUP_RECORD(kArmyHitCmdObjRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);

}  // namespace army_hit_cmd_obj_detail

varo::CComponentType* CArmyHitCmdObj::StaticComponentType() {
    static varo::CComponentType s_type("CArmyHitCmdObj", varo::kPhase02);
    return &s_type;
}

CArmyHitCmdObj* FindArmyHitCmdObj(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* found = dynamic_cast<CArmyHitCmdObj*>(link)) return found;
    }
    return nullptr;
}

CArmyHitCmdObj* AddArmyHitCmdObj(varo::CObject* object) {
    using army_hit_cmd_obj_detail::kArmyHitCmdArea;
    if (object == nullptr) return nullptr;
    varo::CProperty* made = varo::CreateRegisteredObject(object, kArmyHitCmdArea, "CArmyHitCmdObj"_h);
    if (made == nullptr) {
        // The registry cannot make it (its creator is not bound yet): from the class's own entry.
        static varo::ClassRegistration s_entry{"CArmyHitCmdObj", &CArmyHitCmdObj::Create};
        made = varo::CreateFromClassPool(object, kArmyHitCmdArea, &s_entry, true, nullptr);
    }
    return dynamic_cast<CArmyHitCmdObj*>(made);
}

CArmyHitCmdObj* FindOrAddArmyHitCmdObj(varo::CObject* object) {
    if (CArmyHitCmdObj* found = FindArmyHitCmdObj(object)) return found;
    return AddArmyHitCmdObj(object);
}

bool CompleteArmyHitCmdObjClass() {
    return varo::CompleteAndBindClass<CArmyHitCmdObj>("CArmyHitCmdObj"_h);
}

}  // namespace vesk
