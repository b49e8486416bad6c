// The "funcLuaCommand" command that gives one NPC an action from outside its own behaviour: its
// scripted move reset with its timing, a motion of one of its slots, or a direction (a turn, a
// walk, or both) that may face the party leader. An NPC id that the controller does not know
// changes nothing.
#include <cmath>

#include "game/command/general/lua_command_general_handlers.h"
#include "game/field/npc/npc_controller.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk::cmd_general {

namespace lua_npc_action_detail {

constexpr float kDegToRad = 0.017453292f;

// The yaw from the NPC to the party leader's field object; false without a leader or when the
// two stand at the same place.
bool YawToLeader(const CNpcData& npc, float& yaw) {
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* leader = world != nullptr ? FindControlledMember(*world) : nullptr;
    if (leader == nullptr) return false;
    const float dx = leader->position.x - npc.position.x;
    const float dz = leader->position.z - npc.position.z;
    if (dx == 0.0f && dz == 0.0f) return false;
    yaw = std::atan2(dx, dz);
    return true;
}

// The direction of mode 2 from its arguments (3 on: a position and/or an angle).
NpcMoveTarget DirectionOf(varo::LuaCommandContext* context, uint32_t argumentCount, const CNpcData& npc) {
    NpcMoveTarget target;
    if (argumentCount >= 5) {
        target.position = varo::TVector3(context->GetFloat(2), context->GetFloat(3), context->GetFloat(4));
        if (argumentCount >= 6) {
            target.mode = 3;  // walk, then turn
            target.yaw = context->GetFloat(5) * kDegToRad;
        } else {
            target.mode = 4;  // walk
        }
    } else if (argumentCount >= 3) {
        target.mode = 2;  // turn
        target.yaw = context->GetFloat(2) * kDegToRad;
        const int32_t facing = argumentCount >= 4 ? context->GetInt(3) : 0;
        if (facing == 2 && (npc.flags & kNpcFaceTarget) == 0) {
            target.yaw = npc.yaw;
        } else if (facing != 0) {
            float yaw = 0.0f;
            if (YawToLeader(npc, yaw)) target.yaw = yaw;
        }
    } else {
        target.mode = 1;  // motion only
    }
    return target;
}

constexpr float kNpcTalkMotionBlend = 16.0f;

// The NPC's field character, or null while it has none.
MapObject* NpcCharacter(const CNpcData& npc) {
    CMapObjectManager* objects = GetMapObjectManager();
    return objects != nullptr && npc.mapObjectHandle != 0 ? objects->FindMapObjectByHandle(npc.mapObjectHandle) : nullptr;
}

// The character plays the motion as an explicit motion of its action.
void RequestNpcMotion(MapObject& character, uint32_t motion) {
    character.drive.motionHash = motion;
    character.drive.motionModeFlag = 0;
    character.drive.motionRestart = 1;
    character.drive.blendTime = kNpcTalkMotionBlend;
    character.drive.motionPending = 1;
}

}  // namespace lua_npc_action_detail

using namespace lua_npc_action_detail;

// (NPC id, mode, ...): mode 0 resets the NPC's scripted move with (delay = 0, motion time = 0,
// look = 0; a look of 2 takes the NPC's own look-at bits); mode 1 plays the motion of slot
// (argument 3, none when absent); mode 2 gives a direction. Other modes do nothing.
bool CMND_SET_OUTER_ACTION(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const uint32_t npcId = context->GetNumber(0);
    CCharaNpcController* controller = GetNpcController();
    CNpcData* npc = controller != nullptr && npcId != 0 ? controller->FindNpcData(npcId) : nullptr;
    if (npc == nullptr) return true;
    switch (context->GetInt(1)) {
        case 0: {
            NpcMoveTiming timing;
            timing.delay = argumentCount >= 3 ? context->GetFloat(2) : 0.0f;
            timing.motionTime = argumentCount >= 4 ? context->GetFloat(3) : 0.0f;
            const int32_t look = argumentCount >= 5 ? context->GetInt(4) : 0;
            timing.lookAtFocus = look == 2 ? (npc->flags & (kNpcLookAt | kNpcLookAtFacing)) != 0 : look != 0;
            controller->SetNpcMoveTiming(npcId, timing);
            break;
        }
        case 1: {
            NpcMoveMotion motion;
            const uint32_t slot = argumentCount >= 3 ? context->GetNumber(2) : kNpcSlotNone;
            motion.slot = slot < kNpcSlotNone ? static_cast<uint8_t>(slot) : kNpcSlotNone;
            controller->SetNpcMoveMotion(npcId, motion);
            break;
        }
        case 2:
            controller->SetNpcMoveTarget(npcId, DirectionOf(context, argumentCount, *npc));
            break;
        default:
            break;
    }
    return true;
}

// (NPC id, talk motion variant = 0): the NPC speaks now and plays a talk motion: the talk NPC's
// own talk motion when its variant is the one asked for, else the NPC's talk slot motion.
bool CMND_SET_NPC_MOT_TALK(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t npcId = context->GetNumber(0);
    CCharaNpcController* controller = GetNpcController();
    CNpcData* npc = controller != nullptr && npcId != 0 ? controller->FindNpcData(npcId) : nullptr;
    if (npc == nullptr) return true;
    const int32_t asked = argumentCount >= 2 ? context->GetInt(1) : 0;
    const uint32_t variant = asked > 0 ? static_cast<uint32_t>(asked) : 0;
    controller->SetCurrentTalkNpc(npcId);
    const bool isTalkNpc = npcId == controller->GetTalkNpcId();
    if (isTalkNpc) npc->face.overrideMatch = variant;
    const CNpcData* talkNpc = controller->FindNpcData(controller->GetTalkNpcId());
    MapObject* character = NpcCharacter(*npc);
    if (talkNpc == nullptr || talkNpc->face.talkMotion == 0 || character == nullptr) return true;
    const uint32_t motion = talkNpc->face.overrideKey == variant ? talkNpc->face.talkMotion
                                                                 : controller->GetNpcSlotAction(*npc, kNpcSlotTalk);
    RequestNpcMotion(*character, motion);
    if (!isTalkNpc) npc->flags |= kNpcScriptTalkMotion;
    return true;
}

// (NPC id): the NPC's own motion of its current slot again (its stand for the talk slot).
bool CMND_STOP_NPC_MOT_TALK(varo::LuaCommandContext* context, uint32_t) {
    const uint32_t npcId = context->GetNumber(0);
    CCharaNpcController* controller = GetNpcController();
    CNpcData* npc = controller != nullptr && npcId != 0 ? controller->FindNpcData(npcId) : nullptr;
    MapObject* character = npc != nullptr ? NpcCharacter(*npc) : nullptr;
    if (character == nullptr) return true;
    const uint8_t slot = npc->actionSlot == kNpcSlotTalk ? kNpcSlotStand : npc->actionSlot;
    RequestNpcMotion(*character, controller->GetNpcSlotAction(*npc, slot));
    npc->flags &= ~kNpcScriptTalkMotion;
    return true;
}

}  // namespace vesk::cmd_general
