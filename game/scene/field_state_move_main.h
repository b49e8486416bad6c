// Field state 3: free movement, the state the field rests in while the player walks the map.
// Main thread only.
#pragma once

#include "game/scene/field_state_machine.h"

namespace vesk {

// What runs so far of its frame: the random dungeon floor's step and its compass key, the target
// step, the check-area walk, the current target's icon and the act command.
class MoveMainState final : public IFieldState {
public:
    void Enter(FieldStateContext& context) override;
    bool Update(FieldStateContext& context) override;
    void Leave(FieldStateContext&) override {}

private:
    static void UpdateRandomDungeonStep(FieldStateContext& context);
};

}  // namespace vesk
