// Field state 3: free movement.
#include "game/scene/field_state_move_main.h"

#include "engine/foundation/hash.h"
#include "engine/input/input_ctrl.h"
#include "game/battle/battle_manager.h"
#include "game/field/check_areas.h"
#include "game/field/field_party.h"
#include "game/field/field_targets.h"
#include "game/field/game_world.h"
#include "game/field/map_object.h"
#include "game/map/compass_guides.h"
#include "game/map/random_dungeon_state.h"

namespace vesk {

// Without a game world nothing is set up. Otherwise contacts are emptied, collected again and only
// then marked, since marking works on what was just collected.
void MoveMainState::Enter(FieldStateContext&) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    // The surfaces the player already touches count as entered.
    CheckAreaTracker& areas = world->GetCheckAreas();
    areas.ClearContacts();
    CollectContactAreas(*world);
    areas.MarkContactsEntered();
}

// Returns false on every path, so the state never reports itself finished. The early returns only
// cut the rest of the frame short.
bool MoveMainState::Update(FieldStateContext& context) {
    using varo::operator""_h;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    UpdateRandomDungeonStep(context);
    UpdateFieldTargets(*world, false);
    CheckAreaTracker& areas = world->GetCheckAreas();
    // Contacts are rebuilt from empty each frame, so an area the player has left does not linger
    // in the list that the trigger test follows.
    areas.ClearContacts();
    CollectContactAreas(*world);
    if (const MapObject* player = FindControlledMember(*world)) {
        // Any result but kCheckAreaNone ends the frame here, before the target icon and the act
        // command get a turn.
        if (TestTriggerAreas(*world, player->position, 0, true) != kCheckAreaNone) return false;
    }
    CRpgTargetManager& targets = world->GetTargetManager();
    // Mode 1 is tried every frame without a key. When it reports true, CMD_ACT is not read in that
    // frame.
    if (targets.ActOnCurrentTarget(1)) return false;
    if (context.control != nullptr && context.control->IsActionOn("CMD_ACT"_h)) targets.ActOnCurrentTarget(0);
    return false;
}

void MoveMainState::UpdateRandomDungeonStep(FieldStateContext& context) {
    using varo::operator""_h;
    RandomDungeonFloor* floor = GetRandomDungeonFloor();
    if (floor == nullptr) return;
    UpdateRandomDungeonFloor(context.deltaTime);
    const bool compassKey = context.control != nullptr && context.control->IsActionOn("CMD_MENU_COMPASS_ON_OFF"_h);
    if (compassKey && GetBattleManager() == nullptr) ToggleCompassGuide(false);
}

}  // namespace vesk
