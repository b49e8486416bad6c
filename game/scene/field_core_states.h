// The field's own states: start-up (1), map set-up (2), the two map-change states (4, 5), the
// phase update (6) and the random dungeon's set-up and floor start (11, 12). Free movement (3) is
// in field_state_move_main.h and the hand-over states in field_hand_over_states.h. Each state's
// code is in its own field_state_*.cpp. Main thread only.
#pragma once

#include "game/scene/field_state_machine.h"

namespace vesk {

// Until a state's behaviour is built it keeps its place in the machine: built, entered and
// stepped, never finishing.
class CFieldWaitState : public IFieldState {
public:
    void Enter(FieldStateContext&) override {}
    bool Update(FieldStateContext&) override { return false; }
    void Leave(FieldStateContext&) override {}
};

class InitState final : public CFieldWaitState {};
class MapInitState final : public CFieldWaitState {};
class PreMapJumpState final : public CFieldWaitState {};
class MapJumpState final : public CFieldWaitState {};
class PhaseUpdateState final : public CFieldWaitState {};
class RandomDungeonSetupState final : public CFieldWaitState {};
class RandomDungeonInitState final : public CFieldWaitState {};

}  // namespace vesk
