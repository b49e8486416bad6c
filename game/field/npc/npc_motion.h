// NPC motion sets in use: binding the motions that a field character's movement code plays by
// name ("NPC_STAND", "NPC_WALK", the turns) to the NPC's current set, changing among the NPC's
// usable sets, and the temporary sets of route points (saved once, restored when the NPC walks
// on). Every switch rebinds the motion names. Main thread only.
#pragma once

#include <cstdint>

#include "game/field/npc/npc_data.h"

namespace vesk {

class CCharaNpcController;
struct BEHAVIOR_ROUTE;
struct BEHAVIOR_WAYPOINT;

// The motion names in binding order and the action slot each plays.
inline constexpr uint32_t kNpcBoundNames = 8;
extern const uint32_t kNpcBoundNameHashes[kNpcBoundNames];
extern const uint8_t kNpcBoundNameSlots[kNpcBoundNames];

// Builds (or with `rebind` updates) the character's motion name list from the NPC's current set;
// false when the NPC has no valid character or the character has no model.
bool BindNpcMotions(CCharaNpcController& controller, CNpcData& npc, bool rebind);
// The base set when the current one has one, else a usable set drawn at random (nothing when it
// is not found); the motions are rebound.
void ChangeNpcActType(CCharaNpcController& controller, CNpcData& npc);
// Makes `setId` current when it differs and exists, saving the current set first unless one is
// saved already; the motions are rebound. False when nothing changed.
bool SwitchNpcActType(CCharaNpcController& controller, CNpcData& npc, uint32_t setId);
// A saved set that differs from the current one and is found becomes current again (rebound);
// the saved fields are cleared then.
bool RestoreNpcActType(CCharaNpcController& controller, CNpcData& npc);

// The object world's route ring calls this when a queued route point is reached; `context` is the
// NPC record. A point with a motion set switches to it.
void OnNpcRoutePointReached(void* context, const BEHAVIOR_WAYPOINT& waypoint, float distance, float alignment);
// Appends the route point to the ring (position, area path, radius, wait, yaw, run flag and set);
// false when the ring is full.
bool PushNpcRoutePoint(BEHAVIOR_ROUTE& route, const NpcRoutePoint& point, bool jump = false);

}  // namespace vesk
