// The map gimmick commands that steer a character: a move or a turn handed to its control action
// as a request of this frame, and a warp of a party member left too far behind. The character
// is the optional argument after the others (a field object handle), else the gimmick's own
// character; a missing one changes nothing and gives the script true.
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/command/lua_command_args.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/party/party_followers.h"

namespace vesk::cmd_gimmick {
namespace gimmick_chara_move_commands_detail {

MapObject* MoveCharaArg(const varo::LuaCommandContext* context, uint32_t argc, int32_t position) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || !world->GetMapObjects().IsCreated()) return nullptr;
    return GetLuaCharaHandleArg(context, argc, world->GetMapObjects(), position);
}

// Only a control action that runs this frame takes requests: its object enabled and updating,
// not on its way out, and active up its parents.
bool TakesRequests(const CCharaCtrlAction& action) {
    const varo::CObject* object = action.GetObject();
    if (object == nullptr) return false;
    const uint16_t flags = object->GetFlags();
    return (flags & varo::kObjectEnabled) != 0 && (flags & varo::kObjectEnable2) != 0 &&
           (flags & varo::kObjectPendingDelete) == 0 && object->IsActiveInHierarchy();
}

void QueueMove(CCharaCtrlAction& action, const CtrlActMoveRequest& request) {
    if (TakesRequests(action)) action.AddMove(request);
}

// The move request's look-target word stays 0: a motion name there would be read as a target.
CtrlActMoveRequest ScriptMove(float x, float y, float z, float yawChange) {
    CtrlActMoveRequest request;
    request.x = x;
    request.y = y;
    request.z = z;
    request.yawOffset = yawChange;
    request.speedScale = 1.0f;
    request.targetHandle = 0;
    request.targetPart = 0;
    request.options[0] = 0;
    request.options[1] = 1;
    return request;
}

}  // namespace gimmick_chara_move_commands_detail

using namespace gimmick_chara_move_commands_detail;

bool GimSetMoveVecCharaAct(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 3) return false;
    if (GetScnGameWorld() == nullptr) return false;
    MapObject* chara = MoveCharaArg(context, argc, 3);
    CCharaCtrlAction* action = chara != nullptr ? chara->components.ctrlAction : nullptr;
    if (action == nullptr) return true;
    QueueMove(*action, ScriptMove(context->GetFloat(0), context->GetFloat(1), context->GetFloat(2), 0.0f));
    return true;
}

// A turn to the given heading: the change from the present one, not wrapped.
bool GimCharaMoveRot(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    MapObject* chara = MoveCharaArg(context, argc, 2);
    if (chara == nullptr || chara->components.ctrlAction == nullptr || chara->components.actParam == nullptr)
        return true;
    QueueMove(*chara->components.ctrlAction,
              ScriptMove(0.0f, 0.0f, 0.0f, context->GetFloat(0) - chara->GetYaw()));
    return true;
}

// The character's party member record asks the party to bring it back to formation when it
// stands farther than the radius from the point, on the ground plane. The party runs the warp.
bool GimWarpPartyChara(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 4) return false;
    MapObject* chara = MoveCharaArg(context, argc, 4);
    if (chara == nullptr) return context->PushBool(false);
    CScnGameWorld* world = GetScnGameWorld();
    FieldPartyMember* member = world->GetFieldParty().FindMemberByHandle(chara->handle);
    if (member == nullptr) return true;
    const float dx = chara->position.x - context->GetFloat(0);
    const float dz = chara->position.z - context->GetFloat(2);
    const float radius = context->GetFloat(3);
    if (dx * dx + dz * dz > radius * radius) {
        FieldPartyRequest request;
        request.kind = kPartyRequestWarpToFormation;
        request.member = member->objectHandle;
        request.value = 1;
        world->GetFieldParty().AddRequest(request);  // one already queued stays the only one
    }
    return true;
}

// (on): the party member record of the character may not take step moves while set; only the
// first record of that character is touched.
bool GimSetPartyDisableStep(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    MapObject* chara = MoveCharaArg(context, argc, 1);
    if (chara == nullptr) return context->PushBool(false);
    if (FieldPartyMember* member = GetScnGameWorld()->GetFieldParty().FindMemberByHandle(chara->handle))
        member->disableStep = context->GetBool(0) ? 1 : 0;
    return true;
}

}  // namespace vesk::cmd_gimmick
