// What a behaviour entity does when it notices something: the trigger table maps (trigger kind,
// owner type, what was noticed) to a reaction list; the command handlers turn commands into
// triggers, the reaction handlers decide in code and start behaviours by pushing tasks, and the
// message handlers run the give-way and conversation handshakes. Handlers are in the world's
// tables (behavior_handlers.h). Main thread only.
#pragma once

#include <cstdint>

#include "game/world/behavior_types.h"

namespace vesk {

class CBehaviorWorld;

// The reaction list of the game data's "BehaviorTriggerConfig" for the trigger, or null (also for
// kind 0 and while the table is not loaded): the owner's record first, then the owner-0 record.
const BehaviorExecution* FindReactionChoice(int32_t triggerKind, uint32_t ownerType, const BehaviorTriggerArgs& args);

// Posts a message of the handshakes (time to live 10 frames); false when its queue is full.
bool PostBehaviorMessage(CBehaviorWorld& world, uint32_t queue, uint32_t id, uint32_t target, uint32_t sender);

// The short pause of a give-way: state 5 for (random(9) + 2) x 0.1 s.
void EnterGiveWayPause(BEHAVIOR_AVOID* avoid);
// A side-step state (6 or 7) for (random(21) + 40) x 0.1 s.
void EnterGiveWaySide(BEHAVIOR_AVOID* avoid, int32_t state);

}  // namespace vesk
