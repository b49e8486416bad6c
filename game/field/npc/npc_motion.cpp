// Binding an NPC's motion names, changing its motion set, and the route point sets.
#include "game/field/npc/npc_motion.h"

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/npc/npc_internal.h"
#include "game/world/behavior_geometry.h"
#include "game/world/behavior_types.h"
#include "game/world/objects/map_object.h"

namespace vesk {

using varo::operator""_h;

// Keeps the motion names on a character's drive in step with the NPC's current motion set.
// Changing sets only writes the set's id and index on the NPC; BindNpcMotions then resolves them
// into name and motion pairs, so a change has no effect on the list until it runs. Route points
// enter in two steps: PushNpcRoutePoint copies a point's set into the waypoint, and
// OnNpcRoutePointReached switches to it on arrival. The set in use before the first switch stays
// saved until RestoreNpcActType takes it back.
const uint32_t kNpcBoundNameHashes[kNpcBoundNames] = {"NPC_STAND"_h,   "NPC_WALK"_h,    "NPC_TURN"_h,
                                                      "NPC_RUN"_h,     "NPC_TURN_L1"_h, "NPC_TURN_R1"_h,
                                                      "NPC_TURN_L2"_h, "NPC_TURN_R2"_h};
// Entry i is the slot of hash i above, so both tables must keep the same order. Slots are not
// consecutive: "NPC_RUN" is entry 3 but plays slot 4.
const uint8_t kNpcBoundNameSlots[kNpcBoundNames] = {0, 1, 2, 4, 7, 8, 9, 10};

namespace npc_motion_detail {

// Answers kNpcActionSlots for a name outside the table; the caller tests for that before it uses
// the slot.
uint32_t SlotOfName(uint32_t name) {
    for (uint32_t i = 0; i < kNpcBoundNames; ++i) {
        if (kNpcBoundNameHashes[i] == name) return kNpcBoundNameSlots[i];
    }
    return kNpcActionSlots;
}

}  // namespace npc_motion_detail

using namespace npc_motion_detail;

bool BindNpcMotions(CCharaNpcController& controller, CNpcData& npc, bool rebind) {
    MapObject* character = FindNpcCharacter(npc.mapObjectHandle);
    if (character == nullptr || !character->HasModel()) return false;
    MAP_OBJECT_DRIVE& drive = character->drive;
    const NpcActType& defaults = controller.GetDefaultActType();
    if (drive.motionNameCount != 0) {
        // Without rebind an existing list stays untouched, even if the current set has changed
        // since.
        if (!rebind) return true;
        bool hasStand = false;
        for (uint32_t i = 0; i < drive.motionNameCount; ++i) hasStand |= drive.motionNames[i].name == "NPC_STAND"_h;
        if (hasStand) {
            for (uint32_t i = 0; i < drive.motionNameCount; ++i) {
                MAP_OBJECT_MOTION_NAME& pair = drive.motionNames[i];
                const uint32_t slot = SlotOfName(pair.name);
                // Pairs are updated in place, so names that are not in the table keep their
                // motion.
                if (slot < kNpcActionSlots) pair.motion = GetSlotMotion(npc, slot, defaults);
            }
            return true;
        }
        drive.motionNameCount = 0;  // a list without the stand name is built again
    }
    for (uint32_t i = 0; i < kNpcBoundNames && drive.motionNameCount < MAP_OBJECT_DRIVE::kMotionNames; ++i) {
        MAP_OBJECT_MOTION_NAME& pair = drive.motionNames[drive.motionNameCount++];
        pair.name = kNpcBoundNameHashes[i];
        pair.motion = GetSlotMotion(npc, kNpcBoundNameSlots[i], defaults);
    }
    return true;
}

void ChangeNpcActType(CCharaNpcController& controller, CNpcData& npc) {
    const NpcActType* current = FindNpcActTypeAt(npc, npc.actType, npc.actTypeIndex);
    // A base set is addressed by its stored id and index, without a search.
    if (current != nullptr && current->baseId != 0 && current->baseIndex >= 0) {
        npc.actType = current->baseId;
        npc.actTypeIndex = current->baseIndex;
    } else if (npc.usable != nullptr && npc.usableCount != 0) {
        // With one usable set the random generator is not called; with three, the bounds passed
        // are 0 and 2.
        const uint32_t pick = npc.usableCount == 1
                                  ? 0u
                                  : static_cast<uint32_t>(varo::GetRandomIntRange(0, 0, static_cast<int32_t>(npc.usableCount) - 1));
        int32_t index = -1;
        if (FindNpcActType(npc, npc.usable[pick], &index)) {
            npc.actType = npc.usable[pick];
            npc.actTypeIndex = index;
        }
    }
    BindNpcMotions(controller, npc, true);
}

bool SwitchNpcActType(CCharaNpcController& controller, CNpcData& npc, uint32_t setId) {
    if (setId == 0 || setId == npc.actType) return false;
    int32_t index = -1;
    if (!FindNpcActType(npc, setId, &index)) return false;
    // Only the first switch saves. Going from set A to B and then to C leaves A saved, so
    // restoring skips B.
    if (npc.savedActType == 0) {
        npc.savedActType = npc.actType;
        npc.savedActTypeIndex = static_cast<uint16_t>(npc.actTypeIndex);
    }
    npc.actType = setId;
    npc.actTypeIndex = index;
    BindNpcMotions(controller, npc, true);
    return true;
}

bool RestoreNpcActType(CCharaNpcController& controller, CNpcData& npc) {
    if (npc.savedActType == 0 || npc.savedActType == npc.actType) return false;
    int32_t index = -1;
    // The index is searched again by id; if the set is not found, the current and saved sets both
    // stay.
    if (!FindNpcActType(npc, npc.savedActType, &index)) return false;
    npc.actType = npc.savedActType;
    npc.actTypeIndex = index;
    npc.savedActType = 0;
    npc.savedActTypeIndex = 0;
    BindNpcMotions(controller, npc, true);
    return true;
}

void OnNpcRoutePointReached(void* context, const BEHAVIOR_WAYPOINT& waypoint, float, float) {
    auto* npc = static_cast<CNpcData*>(context);
    CCharaNpcController* controller = GetNpcController();
    if (npc == nullptr || controller == nullptr || waypoint.actionSet == 0) return;
    SwitchNpcActType(*controller, *npc, waypoint.actionSet);
}

bool PushNpcRoutePoint(BEHAVIOR_ROUTE& route, const NpcRoutePoint& point, bool jump) {
    BEHAVIOR_WAYPOINT* waypoint = AddWaypoint(&route);
    if (waypoint == nullptr) return false;
    waypoint->position = varo::TVector3(point.x, point.y, point.z);
    // The area is derived from the waypoint's position, so the position must be written first.
    waypoint->areaId = AreaAt(waypoint->position);
    waypoint->arrivalRadius = point.radius;
    waypoint->waitTime = point.waitTime;
    waypoint->facing = point.yaw;
    waypoint->faceFlag = (point.flags & kNpcPointHasYaw) != 0 ? 1 : 0;
    waypoint->run = (point.flags & kNpcPointRun) != 0 ? 1 : 0;
    waypoint->stopFlag = jump ? 1 : 0;
    waypoint->actionSet = point.actionSet;
    return true;
}

}  // namespace vesk
