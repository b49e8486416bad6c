// The bullet callback operations: effects, command effects, end motions and dropped items and
// balls from a finished bullet.
#include "game/battle/commands/cmd_callbacks.h"

#include <cmath>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/hits/btl_hit_info.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/battle/bullets/cmd_bullet.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/battle/enemies/drop_items.h"
#include "game/battle/command_hooks.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/effect/chr_always_eff.h"
#include "game/menu/battle/battle_popups.h"
#include "game/save/access/chara_status_queries.h"
#include "game/battle/commands/cmd_obj_hited_property.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

using varo::operator""_h;

namespace cmd_callbacks_detail {

// Element i of an argument list (0 when the list is shorter or missing).
const varo::ParamValue* CallbackArg(varo::ParamValue** args, uint32_t count, uint32_t list, uint32_t i) {
    if (args == nullptr || list >= count || args[list] == nullptr) return nullptr;
    const varo::ParamValue* values = args[list]->GetValues();
    return values != nullptr && i < args[list]->m_count ? &values[i] : nullptr;
}
int32_t CallbackInt(varo::ParamValue** args, uint32_t count, uint32_t list, uint32_t i) {
    const varo::ParamValue* v = CallbackArg(args, count, list, i);
    return v != nullptr ? v->GetInt() : 0;
}
float CallbackFloat(varo::ParamValue** args, uint32_t count, uint32_t list, uint32_t i) {
    const varo::ParamValue* v = CallbackArg(args, count, list, i);
    return v != nullptr ? v->GetFloat() : 0.0f;
}
// The shooter's and the target's map object handles: A[0] and A[1], 0 when A is shorter.
uint32_t CallbackChara(varo::ParamValue** args, uint32_t count, uint32_t i) {
    if (args == nullptr || count == 0 || args[0] == nullptr || args[0]->m_count < 2) return 0;
    return static_cast<uint32_t>(CallbackInt(args, count, 0, i));
}

// The hit point D, when the call gives one (three floats; the effect-hit slot's D is the struck
// event's arguments instead and gives none).
bool CallbackHitPoint(varo::ParamValue** args, uint32_t count, varo::TVector3& out) {
    const varo::ParamValue* d = count == 4 && args != nullptr ? args[3] : nullptr;
    if (d == nullptr || d->m_type != varo::kParamFloat || d->m_count < 3) return false;
    out = varo::TVector3(d->GetFloat(0), d->GetFloat(1), d->GetFloat(2));
    return true;
}

varo::TVector3 CallbackBulletPos(varo::CObject* bullet) {
    const varo::TMatrix34& m = bullet->GetWorldMatrix();
    return varo::TVector3(m.m[0][3], m.m[1][3], m.m[2][3]);
}

// An effect at a point, identity rotation, unit scale; its object or null.
varo::CObject* PlayCallbackEffect(uint32_t effect, const varo::TVector3& at) {
    if (effect == 0) return nullptr;
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = effect;
    request.position = at;
    varo::CEffectObjComponent* played = varo::CreateEffect(request);
    return played != nullptr ? played->GetObject() : nullptr;
}

CBattleCmdEffParam* CallbackEffParam(varo::CObject* bullet) {
    return static_cast<CBattleCmdEffParam*>(bullet->FindProperty("CBattleCmdEffParam"_h));
}

// "CB_EffectCreate": effect B[0] at the bullet (at the hit point when one is given), scaled as
// the bullet and, with B[1], turned as it.
bool CallbackEffectCreate(varo::CObject* bullet, varo::ParamValue** args, uint32_t count) {
    if (bullet == nullptr) return true;
    if (count < 2) return false;
    varo::TVector3 at = bullet->GetLocalPos();
    CallbackHitPoint(args, count, at);
    varo::CObject* played = PlayCallbackEffect(static_cast<uint32_t>(CallbackInt(args, count, 1, 0)), at);
    if (played == nullptr) return true;
    played->SetLocalScale(bullet->GetLocalScale());
    if (CallbackInt(args, count, 1, 1) != 0) played->SetLocalRot(bullet->GetLocalRot());
    return true;
}

// "CB_ChangeOutMotHit": the bullet effect's end motion, B[0] after a wall or floor hit, else B[1].
bool CallbackChangeOutMotHit(varo::CObject* bullet, varo::ParamValue** args, uint32_t count) {
    if (bullet == nullptr) return true;
    if (count < 3) return false;
    varo::CEffectObjComponent* effect = varo::FindEffectObjComponent(bullet);
    if (effect == nullptr) return false;
    const uint32_t wallMotion = static_cast<uint32_t>(CallbackInt(args, count, 1, 0));
    const uint32_t otherMotion = static_cast<uint32_t>(CallbackInt(args, count, 1, 1));
    const bool wall = args[2] != nullptr && args[2]->GetInt() == 1;
    if (wall && wallMotion != 0) {
        effect->SetStage(2, wallMotion, 2);
    } else if (otherMotion != 0) {
        effect->SetStage(2, otherMotion, 2);
    }
    return true;
}

CMD_CALLBACK_SPAWN CallbackSpawnOf(varo::CObject* bullet, varo::ParamValue** args, uint32_t count) {
    CMD_CALLBACK_SPAWN spawn;
    spawn.cmdEffId = static_cast<uint32_t>(CallbackInt(args, count, 1, 0));
    spawn.shooter = CallbackChara(args, count, 0);
    spawn.target = CallbackChara(args, count, 1);
    spawn.position = CallbackBulletPos(bullet);
    spawn.bullet = bullet;
    spawn.param = CallbackEffParam(bullet);
    return spawn;
}

// "CB_CommandCreate": command effect B[0] at the bullet.
bool CallbackCommandCreate(varo::CObject* bullet, varo::ParamValue** args, uint32_t count) {
    if (bullet == nullptr) return true;
    if (count < 2) return false;
    return SpawnCmdFromCallback(CallbackSpawnOf(bullet, args, count));
}

// "CB_CommandCreate_AddScale": the same, its size times B[1].
bool CallbackCommandCreateAddScale(varo::CObject* bullet, varo::ParamValue** args, uint32_t count) {
    if (bullet == nullptr) return true;
    if (count < 2) return false;
    CMD_CALLBACK_SPAWN spawn = CallbackSpawnOf(bullet, args, count);
    spawn.sizeFactor = CallbackFloat(args, count, 1, 1);
    return SpawnCmdFromCallback(spawn);
}

// "CB_CommandAndEffectCreate": command effect B[0] and the extra effect B[1], scaled by B[2] on
// every axis (1 for 0).
bool CallbackCommandAndEffectCreate(varo::CObject* bullet, varo::ParamValue** args, uint32_t count) {
    if (bullet == nullptr) return true;
    if (count < 2) return false;
    CMD_CALLBACK_SPAWN spawn = CallbackSpawnOf(bullet, args, count);
    spawn.playExtraEffect = true;
    spawn.extraEffect = static_cast<uint32_t>(CallbackInt(args, count, 1, 1));
    const float s = CallbackFloat(args, count, 1, 2);
    spawn.extraScale = s != 0.0f ? varo::TVector3(s, s, s) : varo::TVector3(1.0f, 1.0f, 1.0f);
    return SpawnCmdFromCallback(spawn);
}

// "CB_CommandCreateMovePointSet": with a command object made for the bullet, its command handle is
// handed on and the bullet's running command moves to where the bullet is; then every command
// effect B names starts at the bullet.
bool CallbackCommandCreateMovePointSet(varo::CObject* bullet, varo::ParamValue** args, uint32_t count) {
    if (bullet == nullptr) return true;
    if (count < 2) return false;
    CMD_CALLBACK_SPAWN spawn = CallbackSpawnOf(bullet, args, count);
    CBattleManager* manager = GetBattleManager();
    if (spawn.param != nullptr && manager != nullptr) {
        const BTL_CMD_OBJ* object = nullptr;
        for (const uint32_t handle : spawn.param->m_eventObjs) {
            if (handle == 0) continue;
            object = GetCmdObj(*manager, handle);
            break;
        }
        if (object != nullptr) {
            spawn.extra = object->cmdHandle;
            if (BTL_CMD_INFO* cmd = manager->GetCmdInfo(spawn.param->m_cmdHandle)) {
                cmd->movePoint[0] = spawn.position.x;
                cmd->movePoint[1] = spawn.position.y;
                cmd->movePoint[2] = spawn.position.z;
                cmd->movePointSet = 1;
            }
        }
    }
    for (uint32_t i = 0; i < 4; ++i) {
        spawn.cmdEffId = static_cast<uint32_t>(CallbackInt(args, count, 1, i));
        SpawnCmdFromCallback(spawn);
    }
    return true;
}

// "CB_CommandCreateTrgOwn": the shooter, when it is a battle character, takes a hit of command
// B[0] from itself (its own attack values and level) and the effect is B[1]; otherwise the effect
// is B[0]. The effect plays at the bullet, scaled as it.
bool CallbackCommandCreateTrgOwn(varo::CObject* bullet, varo::ParamValue** args, uint32_t count) {
    if (bullet == nullptr) return true;
    if (count < 2 || args[1] == nullptr || args[1]->GetValues() == nullptr) return false;
    CBattleManager* battle = GetBattleManager();
    const uint32_t shooterObject = CallbackChara(args, count, 0);
    const BtlCharaWork* shooter =
        battle != nullptr && shooterObject != 0 ? battle->FindCharaByObject(shooterObject) : nullptr;
    uint32_t effect = static_cast<uint32_t>(CallbackInt(args, count, 1, 0));
    if (shooter != nullptr) {
        const uint32_t cmdId = effect;
        BtlHitRequest request;
        InitBtlHitReq(request);
        request.cmdId = cmdId;
        request.attacker = shooter->inUse;
        request.targetId = shooter->inUse;
        request.targetKind = kHitTargetChara;
        CalcAttackerParams(cmdId, shooter->inUse, request.hitParam);
        BuildBtlHitParam(cmdId, request.hitParam, request.hitParam);
        battle->m_hitManager.RegisterBtlHit(request);
        effect = static_cast<uint32_t>(CallbackInt(args, count, 1, 1));
    }
    if (args[1]->m_count >= 2) {
        if (varo::CObject* played = PlayCallbackEffect(effect, bullet->GetLocalPos())) {
            played->SetLocalScale(bullet->GetLocalScale());
        }
    }
    return true;
}

}  // namespace cmd_callbacks_detail

void DropCmdCallbackBalls(int32_t count, const varo::TVector3& at) {
    CDropItemManager* drops = GetDropItemManager();
    if (drops == nullptr) return;
    for (int32_t i = 0; i < count; ++i) {
        DROP_ITEM_SPAWN_INFO request;
        request.position = at;
        request.ignoreOwner = 1;
        request.lifetime = GetBattleGlobalParam().niceBallLifeTime;
        request.kind = DROP_KIND_NICE_BALL;
        drops->SpawnDropItem(request);
    }
}

namespace cmd_callbacks_detail {

// "CB_FunyaBallCreate": B[0] nice balls B[1] above the bullet.
bool CallbackFunyaBallCreate(varo::CObject* bullet, varo::ParamValue** args, uint32_t count) {
    if (bullet == nullptr) return true;
    if (count < 2) return false;
    varo::TVector3 at = CallbackBulletPos(bullet);
    at.y += CallbackFloat(args, count, 1, 1);
    DropCmdCallbackBalls(CallbackInt(args, count, 1, 0), at);
    return true;
}

// "CB_CommandCreateAndDropFunyaBall": command effect B[0], then B[1] nice balls B[2] above the
// bullet.
bool CallbackCommandCreateAndDropFunyaBall(varo::CObject* bullet, varo::ParamValue** args, uint32_t count) {
    if (bullet == nullptr) return true;
    if (count < 2) return false;
    SpawnCmdFromCallback(CallbackSpawnOf(bullet, args, count));
    varo::TVector3 at = CallbackBulletPos(bullet);
    at.y += CallbackFloat(args, count, 1, 2);
    DropCmdCallbackBalls(CallbackInt(args, count, 1, 1), at);
    return true;
}

// "CB_ChangeOutMotoinOrCreate": the bullet becomes a dropped item, B[0] after a wall or floor hit
// (at the hit point when given), else B[1] thrown back towards the shooter; B[2] lets the item
// carry the bullet's object. Items last 10 s; "btl0008" is dropped without a throw direction.
bool CallbackChangeOutMotionOrCreate(varo::CObject* bullet, varo::ParamValue** args, uint32_t count) {
    if (bullet == nullptr) return true;
    if (count < 3) return false;
    const uint32_t wallItem = static_cast<uint32_t>(CallbackInt(args, count, 1, 0));
    const uint32_t otherItem = static_cast<uint32_t>(CallbackInt(args, count, 1, 1));
    const bool carry = CallbackInt(args, count, 1, 2) != 0;
    const bool wall = args[2] != nullptr && args[2]->GetInt() == 1;
    const uint32_t item = wall ? wallItem : otherItem;
    CDropItemManager* drops = GetDropItemManager();
    if (item == 0 || drops == nullptr) return true;
    DROP_ITEM_SPAWN_INFO request;
    request.position = CallbackBulletPos(bullet);
    if (wall) CallbackHitPoint(args, count, request.position);
    request.ignoreOwner = 1;
    request.lifetime = 10.0f;
    varo::CObject* shooter = GetMapObjectEngineObject(CallbackChara(args, count, 0));
    if (shooter != nullptr && wallItem != "btl0008"_h) {
        const varo::TVector3 from = CallbackBulletPos(shooter);
        const varo::TVector3 to = CallbackBulletPos(bullet);
        const varo::TVector3 d(to.x - from.x, to.y - from.y, to.z - from.z);
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // A bullet (nearly) on its shooter has no direction to throw the item in.
        if (length >= 1.0e-6f) {
            // Away from the shooter after a wall, back towards it otherwise.
            const float sign = wall ? 1.0f : -1.0f;
            request.direction = varo::TVector3(sign * d.x / length, 0.0f, sign * d.z / length);
            request.horizontalWeight = 1.0f;
        }
    }
    if (carry) request.effect = bullet->GetSearchHandle();
    ClassifyDropItem(&request.kind, &request.itemId, &request.value, item, 0);
    drops->SpawnDropItem(request);
    return true;
}

// The battle handle of the attack that struck the bullet, from the struck event's first argument:
// the hit pair it points to, or a list whose first value is the hitter.
uint32_t CallbackStrikingAttacker(varo::ParamValue** args, uint32_t count) {
    const varo::ParamValue* d = count == 4 && args != nullptr ? args[3] : nullptr;
    if (d == nullptr || d->m_type != varo::kParamPointer || d->m_count < 1) return 0;
    const auto* event = static_cast<const varo::ParamValue*>(d->GetPointer());
    if (event == nullptr) return 0;
    if (event->m_type == varo::kParamPointer) {
        const auto* pair = static_cast<const CMD_OBJ_HIT_PAIR*>(event->GetPointer());
        return pair != nullptr ? pair->hitter : 0;
    }
    const varo::ParamValue* values = event->GetValues();
    return values != nullptr && event->m_count >= 1 ? static_cast<uint32_t>(values[0].GetInt()) : 0;
}

// "CB_ReflectCommand": the one who struck the bullet sends command effect B[0]'s bullet back at
// the first shooter, from where the bullet is, with its own hit values. Nothing when the shooter
// struck its own shot, or for a striker that is no live battle character with a field object.
bool CallbackReflectCommand(varo::CObject* bullet, varo::ParamValue** args, uint32_t count) {
    if (bullet == nullptr) return true;
    if (count < 3) return false;
    const uint32_t shooter = CallbackChara(args, count, 0);
    if (shooter == CallbackChara(args, count, 1)) return false;
    CBattleManager* battle = GetBattleManager();
    const uint32_t attacker = CallbackStrikingAttacker(args, count);
    const BtlCharaWork* striker = battle != nullptr && attacker != 0 ? battle->GetChara(attacker) : nullptr;
    varo::CObject* strikerObject = striker != nullptr ? GetMapObjectEngineObject(striker->objectHandle) : nullptr;
    const CBattleCmdEffParam* struck = CallbackEffParam(bullet);
    if (strikerObject == nullptr || struck == nullptr || struck->m_owner == attacker) return false;
    const uint32_t id = static_cast<uint32_t>(CallbackInt(args, count, 1, 0));
    const CmdEffDefineInfo* define = FindCmdEffectData(id);
    if (define == nullptr) return false;
    CMD_BULLET_PARAM param;
    InitCmdBulletParam(param);
    param.cmdEffDef = define;
    param.bulletDef = define->bullet;
    param.offset = bullet->GetLocalPos();
    param.placeAtOffset = 1;
    param.givenScale = bullet->GetLocalScale().x;
    param.useGivenScale = 1;
    param.ownChara = striker->objectHandle;
    param.targetChara = shooter;
    const varo::TVector3 from = CallbackBulletPos(strikerObject);
    varo::TVector3 dir(param.offset.x - from.x, param.offset.y - from.y, param.offset.z - from.z);
    const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    if (length > 0.0f) dir = varo::TVector3(dir.x / length, dir.y / length, dir.z / length);
    MakeQuatFromDir(&param.rotation, dir);
    param.useRotation = 1;
    CCmdBulletComponent* shot = CreateCmdBullet(param);
    varo::CObject* object = shot != nullptr ? shot->GetObject() : nullptr;
    if (object == nullptr || varo::FindEffectObjComponent(object) == nullptr) return false;
    // The reflected shot hits for the striker, once, as command B[0].
    CmdEffRequest request;
    InitCmdEffReq(request);
    request.holder = attacker;
    request.secondWord = struck->m_owner;
    request.cmdId = id;
    request.count = 1;
    CalcAttackerParams(id, attacker, request.hitParam);
    BuildBtlHitParam(id, request.hitParam, request.hitParam);
    SetCmdEffHitParam(object, request);
    return true;
}

// "CB_StealEnd": the thief (A[0]) shows the steal's end on its always-on effects; its last pending
// steal pops up the item (A[2]) over its head, and every steal posts the item on the log.
bool CallbackStealEnd(varo::CObject* bullet, varo::ParamValue** args, uint32_t count) {
    if (bullet == nullptr) return true;
    CScnGameWorld* world = GetScnGameWorld();
    CBattleManager* battle = GetBattleManager();
    if (world == nullptr || battle == nullptr) return false;
    const uint32_t thiefObject = CallbackChara(args, count, 0);
    BtlCharaWork* thief = thiefObject != 0 ? battle->FindCharaByObject(thiefObject) : nullptr;
    if (thief == nullptr || world->GetMapObjects().FindMapObjectByHandle(thiefObject) == nullptr ||
        GetCharaStatus(thief->charaHandle) == nullptr) {
        return false;
    }
    constexpr uint32_t kStealEndFlagBit = 25;
    if (CChrAlwaysEffComponent* always = FindChrAlwaysEffComponent(GetMapObjectEngineObject(thiefObject))) {
        always->SetFlagBit(kStealEndFlagBit);
    }
    const uint32_t item = static_cast<uint32_t>(CallbackInt(args, count, 0, 2));
    const uint32_t pending = thief->stealCount;
    if (pending > 0) --thief->stealCount;
    if (pending == 1) {
        BattlePopupRequest popup = MakeBonePopupRequest(thiefObject, "c_head"_h, 0.5f);
        popup.value = static_cast<int32_t>(item);
        popup.extraId = item;
        AddBattlePopup(kPopupItemGet, popup);
    }
    constexpr uint32_t kStealEndInfo = 1;
    PushWorldInfoMessage(kStealEndInfo, item, 0);
    return true;
}

VARO_STARTUP_RECORD(kCmdCallbackOperationsRecord, varo::StartupKind::kNameTable, varo::kStartupRankGame,
                    &InstallCmdCallbackOperations, nullptr, nullptr);

}  // namespace cmd_callbacks_detail

using namespace cmd_callbacks_detail;

bool SpawnCmdFromCallback(const CMD_CALLBACK_SPAWN& spawn) {
    const CmdEffDefineInfo* define = FindCmdEffectData(spawn.cmdEffId);
    if (define == nullptr || spawn.bullet == nullptr) return true;
    const float size = spawn.bullet->GetLocalScale().x * spawn.sizeFactor;
    CMD_EFF_PHASE_PLAY play;
    play.cmdEffDef = define;
    play.phase = 4;
    play.ownChara = spawn.shooter;
    play.targetChara = spawn.target;
    play.targetObject = spawn.bullet->GetSearchHandle();
    play.offset = spawn.position;
    play.playCmd = spawn.extra;
    play.givenScale[0] = size;
    play.useGivenScale = 1;
    varo::CEffectObjComponent* started = PlayCmdEffectPhase(play);
    varo::CObject* node = started != nullptr ? started->GetObject() : nullptr;
    if (node == nullptr) return true;
    varo::CObject* shot = nullptr;
    if (define->bullet != nullptr) {
        CMD_BULLET_PARAM param;
        InitCmdBulletParam(param);
        param.cmdEffDef = define;
        param.bulletDef = define->bullet;
        param.ownChara = spawn.shooter;
        param.targetChara = spawn.target;
        param.targetObject = play.targetObject;
        param.offset = spawn.position;
        param.playCmd = spawn.extra;
        param.givenScale = size;
        param.useGivenScale = 1;
        param.phase = 4;
        CCmdBulletComponent* bullet = CreateCmdBullet(param);
        shot = bullet != nullptr ? bullet->GetObject() : nullptr;
    }
    if ((spawn.shooter != 0 && GetMapObjectEngineObject(spawn.shooter) == nullptr) || spawn.param == nullptr) {
        return false;
    }
    // What started judges its hits as the command of the bullet that made it.
    CmdEffSpawnContext context;
    context.manager = GetBattleManager();
    context.cmdHandle = spawn.param->m_cmdHandle;
    context.define = define;
    for (varo::CObject* object : {node, shot}) {
        if (object == nullptr) continue;
        context.effectId = object->GetSearchHandle();
        AttachCmdEffParam(context, object);
    }
    if (spawn.playExtraEffect) {
        if (varo::CObject* extra = PlayCallbackEffect(spawn.extraEffect, spawn.position)) {
            const varo::TVector3 base = node->GetLocalScale();
            extra->SetLocalScale(varo::TVector3(spawn.extraScale.x * base.x, spawn.extraScale.y * base.y,
                                                spawn.extraScale.z * base.z));
        }
    }
    return true;
}

void InstallCmdCallbackOperations() {
    SetCommandHookOperation("CB_EffectCreate"_h, &CallbackEffectCreate);
    SetCommandHookOperation("CB_ChangeOutMotHit"_h, &CallbackChangeOutMotHit);
    SetCommandHookOperation("CB_CommandCreate"_h, &CallbackCommandCreate);
    SetCommandHookOperation("CB_CommandCreate_AddScale"_h, &CallbackCommandCreateAddScale);
    SetCommandHookOperation("CB_CommandAndEffectCreate"_h, &CallbackCommandAndEffectCreate);
    SetCommandHookOperation("CB_FunyaBallCreate"_h, &CallbackFunyaBallCreate);
    SetCommandHookOperation("CB_CommandCreateTrgOwn"_h, &CallbackCommandCreateTrgOwn);
    SetCommandHookOperation("CB_CommandCreateMovePointSet"_h, &CallbackCommandCreateMovePointSet);
    SetCommandHookOperation("CB_CommandCreateAndDropFunyaBall"_h, &CallbackCommandCreateAndDropFunyaBall);
    SetCommandHookOperation("CB_ChangeOutMotoinOrCreate"_h, &CallbackChangeOutMotionOrCreate);
    SetCommandHookOperation("CB_ReflectCommand"_h, &CallbackReflectCommand);
    SetCommandHookOperation("CB_StealEnd"_h, &CallbackStealEnd);
}

}  // namespace vesk
