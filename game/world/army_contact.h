// The army battle's hook for body contacts: a body collision object whose hit mask has any of
// the bits 0x9800 hands its owner record and its last collider's record here after it was
// pushed. The army battle installs its handler while it runs; without one nothing happens.
#pragma once

namespace vesk {

struct BODY_COL_OBJECT;

using ArmyContactFn = void (*)(BODY_COL_OBJECT* owner, BODY_COL_OBJECT* collider);

// Installs the handler; null removes it.
void SetArmyContactHandler(ArmyContactFn handler);
// Calls the installed handler, if any.
void ArmyContactHandler(BODY_COL_OBJECT* owner, BODY_COL_OBJECT* collider);

}  // namespace vesk
