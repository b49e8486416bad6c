// The map gimmick commands over a character's own switches and state: its heading, its skeleton
// kind, its collision, look-at and IK switches, whether it stands on the ground, which action it
// plays, whether its move control runs, its fade in or out and its stance. The character is the optional argument after the others (a field object
// handle), else the gimmick's own character; a missing one changes nothing and gives the script
// true, or the default the command pushes.
#include "engine/object/component.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "game/chara/chara_act_param.h"
#include "game/chara/chara_collision.h"
#include "game/chara/chara_move_settings.h"
#include "game/command/lua_command_args.h"
#include "game/chara/chara_action.h"
#include "game/command/lua_command_gimmick_handlers.h"
#include "game/field/field_party_dress.h"
#include "game/field/world_camera.h"
#include "game/map/map_gimmick_ref.h"
#include "game/world/game_world.h"
#include "game/world/map_object.h"
#include "game/world/map_object_manager.h"

namespace vesk::cmd_gimmick {
namespace gimmick_chara_commands_detail {

// The kind bits of a character built on the "Zozoz" skeleton.
constexpr uint32_t kZozozKind = 0x10000;
constexpr uint32_t kCharaCollisionOption = 1u << 25;
constexpr uint8_t kCharaIkOption = 1u << 0;
// Collision states below this stand on the ground.
constexpr uint8_t kAirborneColState = 2;
constexpr float kWarpScnYaw = 1.0f;
// The controller filter words of a character's collision switched on and off.
constexpr uint32_t kCharaColFilterOn = 257;
constexpr uint32_t kCharaColFilterOff = 16;

MapObject* CharaArg(const varo::LuaCommandContext* context, uint32_t argc, int32_t position) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || !world->GetMapObjects().IsCreated()) return nullptr;
    return GetLuaCharaHandleArg(context, argc, world->GetMapObjects(), position);
}

}  // namespace gimmick_chara_commands_detail

using namespace gimmick_chara_commands_detail;

bool GimGetCharaRot(varo::LuaCommandContext* context, uint32_t argc) {
    const MapObject* chara = CharaArg(context, argc, 0);
    if (chara == nullptr) return true;
    return context->PushFloat(chara->GetYaw());
}

bool GimGetIsZozoz(varo::LuaCommandContext* context, uint32_t argc) {
    const MapObject* chara = CharaArg(context, argc, 0);
    return context->PushBool(chara != nullptr && chara->kind == kZozozKind);
}

bool GimSetCharaCollision(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    MapObject* chara = CharaArg(context, argc, 1);
    if (chara == nullptr) return context->PushBool(false);
    chara->buildOpt = context->GetBool(0) ? chara->buildOpt | kCharaCollisionOption : chara->buildOpt & ~kCharaCollisionOption;
    return true;
}

bool GimSetEnableCharaIK(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    if (MapObject* chara = CharaArg(context, argc, 1)) {
        chara->buildOptEx = static_cast<uint8_t>(context->GetBool(0) ? chara->buildOptEx | kCharaIkOption
                                                                      : chara->buildOptEx & ~kCharaIkOption);
    }
    return true;
}

bool GimSetCharaLookAt(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    if (MapObject* chara = CharaArg(context, argc, 1)) chara->lookAtEnabled = context->GetBool(0) ? 1 : 0;
    return true;
}

bool GimGetIsCharaOnGround(varo::LuaCommandContext* context, uint32_t argc) {
    const MapObject* chara = CharaArg(context, argc, 0);
    const CCharaActParam* param = chara != nullptr ? chara->components.actParam : nullptr;
    return context->PushBool(param != nullptr && chara->components.collision != nullptr &&
                             param->GetCharaColState() < kAirborneColState);
}

bool GimEnableCharaAct(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const MapObject* chara = CharaArg(context, argc, 1);
    if (chara != nullptr && chara->components.moveCtrl != nullptr)
        chara->components.moveCtrl->SetEnable(context->GetBool(0));
    return true;
}

// A placement the character's update carries out next: missing coordinates read 0, and the
// heading is always one radian.
bool GimWarpScnCharaPos(varo::LuaCommandContext* context, uint32_t argc) {
    MapObject* chara = CharaArg(context, argc, 3);
    if (chara == nullptr) return true;
    chara->drive.warp = 1;
    chara->drive.warpPosition = varo::TVector3(context->GetFloat(0), context->GetFloat(1), context->GetFloat(2));
    chara->drive.warpYaw = kWarpScnYaw;
    return true;
}

// Knocked down: lying, getting up, or taking a hit.
bool GimGetCharaIsDown(varo::LuaCommandContext* context, uint32_t argc) {
    const MapObject* chara = CharaArg(context, argc, 0);
    if (chara == nullptr) return true;
    const CCharaAction* action = chara->components.action;
    const uint8_t id = action != nullptr ? action->GetCurrentPart().actionId : 0;
    return context->PushBool(id == kActIdDown || id == kActIdDownOut || id == kActIdDamage);
}

bool GimGetIsCharaActId(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const MapObject* chara = CharaArg(context, argc, 1);
    const CCharaAction* action = chara != nullptr ? chara->components.action : nullptr;
    return context->PushBool(action != nullptr && action->GetCurrentPart().actionId == context->GetInt(0));
}

// On: the collision takes the character's filter again and its controller is placed where the
// model stands, so a character a script moved lands there.
bool GimSetCharaCol(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    MapObject* chara = CharaArg(context, argc, 1);
    varo::CObject* object = chara != nullptr ? FindMapObjectCharaObject(*chara) : nullptr;
    CCharaCollision* collision = varo::FindComponent<CCharaCollision>(object);
    if (collision == nullptr) return true;
    const bool on = context->GetBool(0);
    collision->SetEnable(on);
    if (on) {
        collision->SetCharaControllerFilter(kCharaColFilterOn);
        collision->RequestWarp(object->GetLocalPos());
        chara->buildOpt |= kCharaCollisionOption;
    } else {
        collision->SetCharaControllerFilter(kCharaColFilterOff);
        chara->buildOpt &= ~kCharaCollisionOption;
    }
    return true;
}

bool GimSetCharaEffFade(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const MapObject* chara = CharaArg(context, argc, 1);
    if (chara == nullptr) return context->PushBool(false);
    PlayTeleportEffect(*GetScnGameWorld(), chara->handle, context->GetBool(0), false, 0);
    return true;
}

bool GimEndAttackMode(varo::LuaCommandContext* context, uint32_t argc) {
    if (const MapObject* chara = CharaArg(context, argc, 0))
        SetCharaSeriousMode(*GetScnGameWorld(), chara->handle, false, 0, 0, 0);
    return true;
}

}  // namespace vesk::cmd_gimmick
