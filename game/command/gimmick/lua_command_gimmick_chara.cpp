// The map gimmick commands over a character's own switches and state: its heading, its skeleton
// kind, its collision, look-at and IK switches, whether it stands on the ground, which action it
// plays, whether its move control runs, its fade in or out and its stance. The character is the optional argument after the others (a field object
// handle), else the gimmick's own character; a missing one changes nothing and gives the script
// true, or the default the command pushes.
#include "engine/object/component.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "game/battle/battle_manager.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/chara_collision.h"
#include "game/chara/movement/chara_move_settings.h"
#include "game/command/lua_command_args.h"
#include "game/chara/action/chara_action.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"
#include "game/field/party/field_party_dress.h"
#include "game/field/world_camera.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/party/player_control.h"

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
// A gimmick's damage reaction: the blow-off level, from a given position.
constexpr uint8_t kGimBlowOffLevel = 4;
constexpr uint32_t kGimReactionFromPosition = 1;
// A character position argument beyond any count: always the gimmick's own character.
constexpr int32_t kOwnCharaOnly = 0xFFFF;

MapObject* CharaArg(const varo::LuaCommandContext* context, uint32_t argc, int32_t position) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || !world->GetMapObjects().IsCreated()) return nullptr;
    return GetLuaCharaHandleArg(context, argc, world->GetMapObjects(), position);
}

// Without `skipTest` a command over the player's control acts only for the gimmick whose own
// character is the one the player controls.
bool ActsOnPlayerCtrl(const varo::LuaCommandContext* context, CScnGameWorld& world, bool skipTest) {
    return skipTest || ReadLuaHandleGlobal(context, "thisCharaHdl") == world.GetControlledPartySlot().objectHandle;
}

BtlCharaWork* BattleSlotOf(const MapObject* chara) {
    CBattleManager* battle = GetBattleManager();
    return battle != nullptr && chara != nullptr ? battle->FindCharaByObject(chara->handle) : nullptr;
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

// (action name, [character]): the character plays the free action on its action's next update
// and stays under the script until GimEndCharaMotion.
bool GimPlayCharaFreeAction(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) {
        context->PushBool(false);
        return false;
    }
    const MapObject* chara = CharaArg(context, argc, 1);
    CCharaActParam* param = chara != nullptr ? chara->components.actParam : nullptr;
    if (param == nullptr) return true;
    param->m_scriptAction = 1;
    CCharaActParam::FreeActionRequest& request = param->m_freeAction;
    request = {};
    request.request = 1;
    request.actionMode = CCharaActParam::kFreeActionMode;
    request.actionId = GetLuaHashArg(context, 0);
    request.flags = CCharaActParam::kFreeActionOnce;
    return true;
}

bool GimEndCharaMotion(varo::LuaCommandContext* context, uint32_t argc) {
    const MapObject* chara = CharaArg(context, argc, 0);
    if (chara != nullptr && chara->components.actParam != nullptr) chara->components.actParam->m_scriptAction = 0;
    return true;
}

// The action parameters' switch and the collision's gravity both follow the script.
bool GimSetCharaGravity(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const MapObject* chara = CharaArg(context, argc, 1);
    if (chara == nullptr) return true;
    const bool on = context->GetBool(0);
    if (chara->components.actParam != nullptr) chara->components.actParam->m_gravityOff = on ? 0 : 1;
    if (chara->components.collision != nullptr) chara->components.collision->SetGravityOn(on);
    return true;
}

bool GimDisableMoveXZInAir(varo::LuaCommandContext* context, uint32_t argc) {
    const MapObject* chara = CharaArg(context, argc, 1);
    if (chara == nullptr) return context->PushBool(false);
    if (chara->components.actParam != nullptr) chara->components.actParam->m_noAirMoveXZ = argc > 0 && context->GetBool(0) ? 1 : 0;
    return true;
}

// Only a character the player can control has an action to cancel.
// The gimmick's own character is blown off as by the strongest hit, from a point one unit past
// it along z (away from z = 0); a full reaction queue drops the request. Its argument is not read.
bool GimSetDamageReaction(varo::LuaCommandContext* context, uint32_t argc) {
    const MapObject* chara = CharaArg(context, argc, kOwnCharaOnly);
    CCharaAction* action = chara != nullptr ? chara->components.action : nullptr;
    if (action == nullptr) return true;
    HitReactionRequest request;
    request.damageLevel = kGimBlowOffLevel;
    request.directionMode = kGimReactionFromPosition;
    request.hitYawOrX = chara->position.x;
    request.hitY = chara->position.y;
    request.hitZ = chara->position.z > 0.0f ? chara->position.z + 1.0f : chara->position.z - 1.0f;
    request.reactionKind = 1;
    request.gimmickHit = 1;
    action->AddHitReaction(request);
    return true;
}

bool GimForceCancelAction(varo::LuaCommandContext* context, uint32_t argc) {
    const MapObject* chara = CharaArg(context, argc, 0);
    if (chara != nullptr && chara->components.ctrlAction != nullptr && chara->components.actParam != nullptr)
        chara->components.actParam->m_freeAction.request = 1;
    return true;
}

// (on, [any character]): the player's control given back or taken away, its pending move input
// dropped. The control state flag is cleared either way; free movement sets it again.
bool GimEnableCharaCtrl(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || !ActsOnPlayerCtrl(context, *world, argc >= 2 && context->GetBool(1))) return true;
    FieldPlayerCtrl& control = world->GetPlayerCtrl();
    control.enabled = 0;
    control.SetScriptControl(context->GetBool(0));
    return true;
}

bool GimIsEnablePlayerCtrl(varo::LuaCommandContext* context, uint32_t argc) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || !ActsOnPlayerCtrl(context, *world, argc <= 1 || context->GetBool(1))) return true;
    return context->PushBool(world->GetPlayerCtrl().enabled != 0);
}

// (on): always the gimmick's own character, whatever a script passes after the switch.
bool GimSetCharaNoDamage(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    if (BtlCharaWork* slot = BattleSlotOf(CharaArg(context, 0, 0)))
        slot->invincible = context->GetBool(0) ? 1 : 0;
    return true;
}

// (on, [character]): the character's body and hit shapes take part in the battle's collision
// tests or not.
bool GimSetBattleCharaCol(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const MapObject* chara = CharaArg(context, argc, 1);
    if (chara == nullptr) return context->PushBool(false);
    if (BtlCharaWork* slot = BattleSlotOf(chara)) slot->colMovable = context->GetBool(0) ? 1 : 0;
    return true;
}

// (on): the field gathers talk and action targets again, or stops until the map's gimmicks end.
bool GimSetEnableTarget(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    if (CScnGameWorld* world = GetScnGameWorld())
        world->SetTargetHold(CScnGameWorld::kTargetHoldGimmick, !context->GetBool(0));
    return true;
}

}  // namespace vesk::cmd_gimmick
