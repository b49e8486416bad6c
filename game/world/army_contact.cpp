// The installed army contact handler (one per process, main thread).
#include "game/world/army_contact.h"

namespace vesk {

namespace army_contact_detail {
ArmyContactFn g_armyContactHandler = nullptr;
}  // namespace army_contact_detail

void SetArmyContactHandler(ArmyContactFn handler) {
    army_contact_detail::g_armyContactHandler = handler;
}

void ArmyContactHandler(BODY_COL_OBJECT* owner, BODY_COL_OBJECT* collider) {
    if (army_contact_detail::g_armyContactHandler != nullptr) {
        army_contact_detail::g_armyContactHandler(owner, collider);
    }
}

}  // namespace vesk
