// The map gimmick commands that throw or walk a character: a jump by a vector or to a point and a
// walk by a vector, each a request on the field's move-point list that the list carries out over
// the next frames; the end of such a request; the speed a gimmick holds the character's moves at;
// and a jump forced on the spot. The character is the optional argument after the others (a field
// object handle), else the gimmick's own character; a missing one changes nothing and gives the
// script true.
#include "engine/foundation/math.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/chara_collision.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/chara/movement/move_points.h"
#include "game/command/lua_command_args.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk::cmd_gimmick {
namespace gimmick_jump_move_commands_detail {

// The switches of the request: a jump (0, 1, 1, 1, 0); a walk (0, 1, default motion, 0, 0).
constexpr uint8_t kJumpMoveOptions[5] = {0, 1, 1, 1, 0};
constexpr float kJumpVecHeightShare = 0.2f;
constexpr float kJumpPosDistanceScale = 5.0f;
constexpr float kJumpPosHeightShare = 0.5f;

MapObject* JumpMoveCharaArg(const varo::LuaCommandContext* context, uint32_t argc, int32_t position) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || !world->GetMapObjects().IsCreated()) return nullptr;
    return GetLuaCharaHandleArg(context, argc, world->GetMapObjects(), position);
}

// The character belongs to the gimmick's move from here on, even when no request is added.
void MarkJumpMove(MapObject& chara) {
    if (CCharaActParam* param = chara.components.actParam) {
        param->m_jumpMove = 1;
        param->m_isWantJump = false;
    }
}

// A jump of the character to `target`: a flight that rises at least `height` above its start.
void AddJump(CharaMoveRequestList& list, MapObject& chara, uint32_t owner, const varo::TVector3& target, float height,
             float travel) {
    if (chara.nameHash == 0 || chara.handle == 0 || owner == 0) return;
    CScnGameWorld* world = GetScnGameWorld();
    CharaMoveRequest request;
    if (!CharaMoveRequestList::BuildJumpRequest(*world, request, chara.handle, target, height)) return;
    request.owner = owner;
    request.travel = travel;
    request.height = height;
    for (uint32_t i = 0; i < 5; ++i) request.options[i] = kJumpMoveOptions[i];
    list.Add(request);  // a full list takes nothing
}

}  // namespace gimmick_jump_move_commands_detail

using namespace gimmick_jump_move_commands_detail;

// (dx, dy, dz, height, [character]): a jump by the vector; the character's own move.
bool GimJumpVec(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 4) return false;
    MapObject* chara = JumpMoveCharaArg(context, argc, 4);
    CharaMoveRequestList* list = GetMovePointList();
    if (chara == nullptr || list == nullptr) return true;
    const varo::TVector3 d(context->GetFloat(0), context->GetFloat(1), context->GetFloat(2));
    const float height = context->GetFloat(3);
    MarkJumpMove(*chara);
    AddJump(*list, *chara, chara->handle, varo::AddVec3(chara->position, d), height,
            varo::LengthVec3(d) + kJumpVecHeightShare * height);
    return true;
}

// (x, y, z, height, [character]): a jump to the point, owned by the gimmick's own character.
bool GimJumpPos(varo::LuaCommandContext* context, uint32_t argc) {
    const uint32_t owner = ReadLuaHandleGlobal(context, "thisCharaHdl");
    if (argc < 4) return false;
    MapObject* chara = JumpMoveCharaArg(context, argc, 4);
    CharaMoveRequestList* list = GetMovePointList();
    if (chara == nullptr || list == nullptr) return true;
    const varo::TVector3 target(context->GetFloat(0), context->GetFloat(1), context->GetFloat(2));
    const float height = context->GetFloat(3);
    MarkJumpMove(*chara);
    const float distance = varo::LengthVec3(varo::SubVec3(chara->position, target));
    AddJump(*list, *chara, owner, target, height, kJumpPosDistanceScale * distance + kJumpPosHeightShare * height);
    return true;
}

// (dx, dy, dz, [motion name], [character]): a walk by the vector, owned by the gimmick's own
// character; without a motion the walk plays the mover's default one.
bool GimMoveVec(varo::LuaCommandContext* context, uint32_t argc) {
    const uint32_t owner = ReadLuaHandleGlobal(context, "thisCharaHdl");
    if (argc < 3) return false;
    MapObject* chara = JumpMoveCharaArg(context, argc, 4);
    CharaMoveRequestList* list = GetMovePointList();
    if (chara == nullptr || list == nullptr) return true;
    MarkJumpMove(*chara);
    const uint32_t motion = argc >= 4 ? GetLuaHashArg(context, 3) : 0;
    if (chara->nameHash == 0 || chara->handle == 0 || owner == 0) return true;
    const varo::TVector3 d(context->GetFloat(0), context->GetFloat(1), context->GetFloat(2));
    CharaMoveRequest request;
    request.key = chara->handle;
    request.handle = chara->handle;
    request.target = varo::AddVec3(chara->position, d);
    request.walkMode = 1;
    request.speed = GetCtrlStandInMoveSpeed(kCharaMoveWalk);
    request.action = motion;
    request.owner = owner;
    request.travel = varo::LengthVec3(d);
    request.options[1] = 1;
    request.options[2] = motion == 0 ? 1 : 0;
    list->Add(request);
    return true;
}

// ([character]): ends the request the gimmick's own character owns; the character only has to
// exist.
bool GimResetJumpMove(varo::LuaCommandContext* context, uint32_t argc) {
    const MapObject* chara = JumpMoveCharaArg(context, argc, 0);
    CharaMoveRequestList* list = GetMovePointList();
    if (chara != nullptr && list != nullptr) list->RemoveByOwner(ReadLuaHandleGlobal(context, "thisCharaHdl"));
    return true;
}

// (speed, [character]): the speed the character moves at until a move request gives it back.
bool GimSetForceMoveSpeed(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    if (GetScnGameWorld() == nullptr) return false;
    const MapObject* chara = JumpMoveCharaArg(context, argc, 1);
    if (chara != nullptr && chara->components.actParam != nullptr)
        chara->components.actParam->m_forcedMoveSpeed = context->GetFloat(0);
    return true;
}

// (power, [character]): a jump the character's action starts at once, as from the ground.
bool GimForceJump(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const MapObject* chara = JumpMoveCharaArg(context, argc, 1);
    if (chara == nullptr || chara->components.ctrlAction == nullptr || chara->components.actParam == nullptr)
        return true;
    ForceCharaJump(*chara->components.actParam, chara->components.collision, context->GetFloat(0));
    return true;
}

}  // namespace vesk::cmd_gimmick
