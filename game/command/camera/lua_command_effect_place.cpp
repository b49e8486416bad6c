// The effect commands that put effects into the world and read where things stand: effects played
// at a point, held, moved, turned, faded and snapped to the ground; command effect phases and the
// placement a phase's position definition gives between two characters; charge effects; the
// projected-effect shadow values; and the model, battle character, rotation and position of a
// scene character. Most handlers read their arguments at fixed places (a missing one reads 0) and
// test the count only where a short call cannot be served.
#include <cmath>
#include <cstring>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_fade.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/bullets/cmd_eff_instance.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/command/camera/lua_command_effect_handlers.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/game_data_root.h"
#include "game/effect/chr_always_eff.h"
#include "game/effect/mot_ev_effect_component.h"
#include "game/effect/put_ground_component.h"
#include "game/effect/shared_effect_params.h"
#include "game/field/world_camera.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk::cmd_effect {
namespace effect_place_detail {

using varo::operator""_h;
using Context = varo::LuaCommandContext;

varo::CObject* EffectCmdObject(uint32_t handle) {
    varo::IObjectSearch* search = varo::GetObjectSearch();
    return search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
}

uint32_t EffectCmdHandleOf(const varo::CEffectObjComponent* effect) {
    return effect != nullptr && effect->GetObject() != nullptr ? effect->GetObject()->GetSearchHandle() : 0;
}

varo::TVector3 EffectCmdVector(const Context* c, int32_t first) {
    return {c->GetFloat(first), c->GetFloat(first + 1), c->GetFloat(first + 2)};
}

bool PushEffectCmdVector(Context* c, const varo::TVector3& v) {
    c->PushFloat(v.x);
    c->PushFloat(v.y);
    return c->PushFloat(v.z);
}

// The phase's position definition of a command effect definition; null for a phase of 8 or more.
const CmdEffPosDef* EffectCmdPhasePos(uint32_t defineId, uint32_t phase) {
    const CmdEffDefineInfo* define = phase < 8 ? FindCmdEffectData(defineId) : nullptr;
    return define != nullptr ? define->phases[phase].pos : nullptr;
}

// The model of a battle character's field object, or null.
varo::CObject* EffectCmdCharaModel(CBattleManager* battle, uint32_t charaHandle) {
    const BtlCharaWork* chara = battle != nullptr ? battle->GetChara(charaHandle) : nullptr;
    return chara != nullptr ? GetMapObjectEngineObject(chara->objectHandle) : nullptr;
}

// The placement query of the three position forms: a phase of 8 or more refuses, anything that
// does not resolve pushes false. `rotation` pushes the four rotation values in place of the point.
bool RunPlacementQuery(Context* context, uint32_t argumentCount, varo::CObject* source, varo::CObject* target,
                       bool rotation) {
    const uint32_t phase = context->GetNumber(1) & 0xFFu;
    if (argumentCount < 4 || phase >= 8) return false;
    const CmdEffPosDef* pos = EffectCmdPhasePos(context->GetNumber(0), phase);
    CMD_EFF_PLACE_RESULT result;
    if (pos == nullptr || !CreateCmdEffectObject(&result, pos, source, target)) return context->PushBool(false);
    context->PushBool(true);
    if (!rotation) return PushEffectCmdVector(context, result.position);
    context->PushFloat(result.rotation.x);
    context->PushFloat(result.rotation.y);
    context->PushFloat(result.rotation.z);
    return context->PushFloat(result.rotation.w);
}

// The battle character standing for a field object: the first in slot order.
BtlCharaWork* EffectCmdCharaOfObject(uint32_t objectHandle) {
    CBattleManager* battle = GetBattleManager();
    return battle != nullptr && objectHandle != 0 ? battle->FindCharaByObject(objectHandle) : nullptr;
}

CMD_EFF_INSTANCE* EffectCmdChargeInstance(uint32_t objectHandle) {
    const BtlCharaWork* chara = EffectCmdCharaOfObject(objectHandle);
    return chara != nullptr ? FindCmdEffectInstance(chara->chargeEffectInstance) : nullptr;
}

}  // namespace effect_place_detail

using namespace effect_place_detail;

// ---- effects in the world ----

bool CMND_EFF_PLAY_EFFECT(Context* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = context->GetNumber(0);
    request.position = EffectCmdVector(context, 1);
    if (argumentCount >= 7) request.scale = EffectCmdVector(context, 4);
    request.tag = 5;
    return context->PushUnsigned(EffectCmdHandleOf(varo::CreateEffect(request)));
}

bool CMND_EFF_HOLD(Context* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    varo::SetEffectFadeOut(context->GetNumber(0), context->GetFloat(1));
    return true;
}

// The repair effect of a wearable, played on the character at half its height on its "c_gbl"
// node. The call takes three arguments, no more.
bool CMND_EFF_ACT_WEARABLE_REPAIR_PHASE(Context* context, uint32_t argumentCount) {
    if (argumentCount >= 4 || context->GetNumber(0) >= 8) return false;
    CBattleManager* battle = GetBattleManager();
    const BtlCharaWork* chara = battle != nullptr ? battle->GetChara(context->GetNumber(2)) : nullptr;
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* field = chara != nullptr && world != nullptr
                                 ? world->GetMapObjects().FindMapObjectByHandle(chara->objectHandle)
                                 : nullptr;
    varo::CObject* model = field != nullptr ? GetMapObjectEngineObject(field->handle) : nullptr;
    if (field == nullptr || field->charaSize.valid == 0 || model == nullptr) return context->PushBool(false);
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = context->GetNumber(1);
    // Our effects follow their target by its name hash.
    request.attachTarget = model->GetNameCrc();
    request.attachBone = "c_gbl"_h;
    request.rotation = {0.0f, 0.0f, 0.0f, kCmdEffEulerMarker};
    request.position.y = field->charaSize.height * 0.5f;
    request.tag = 5;
    request.transformMode = 5;
    return context->PushUnsigned(EffectCmdHandleOf(varo::CreateEffect(request)));
}

bool CMND_EFF_GET_CMD_EFF_DEF_PHASE(Context* context, uint32_t) {
    const uint32_t phase = context->GetNumber(1);
    const CmdEffDefineInfo* define = phase < 8 ? FindCmdEffectData(context->GetNumber(0)) : nullptr;
    return context->PushInt(define != nullptr ? define->phases[phase].value2 : 0);
}

bool CMND_EFF_GET_CMD_ID_BY_EFF_HDL(Context* context, uint32_t) {
    CBattleCmdEffParam* param = FindOrAddCmdEffParam(EffectCmdObject(context->GetNumber(0)));
    if (param == nullptr) return context->PushBool(false);
    context->PushBool(true);
    return context->PushUnsigned(param->m_cmdId);
}

bool CMND_EFF_DIR_VEC_CHANGE_ROT_Y(Context* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    return context->PushFloat(std::atan2(context->GetFloat(0), context->GetFloat(2)));
}

bool CMND_EFF_SET_POS(Context* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    varo::CObject* object = EffectCmdObject(context->GetNumber(0));
    if (object == nullptr) return context->PushBool(false);
    object->SetLocalPos(EffectCmdVector(context, 1));
    return true;
}

bool CMND_EFF_SET_ROTATE(Context* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    varo::CObject* object = EffectCmdObject(context->GetNumber(0));
    if (object == nullptr) return context->PushBool(false);
    // The setter leaves an unchanged rotation and its change counters alone.
    object->SetLocalRot({context->GetFloat(1), context->GetFloat(2), context->GetFloat(3), kCmdEffEulerMarker});
    return true;
}

bool CMND_EFF_FADE_OUT_START(Context* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    auto* fade = varo::FindComponent<varo::CEffectObjFadeProperty>(EffectCmdObject(context->GetNumber(0)));
    if (fade == nullptr) return context->PushBool(false);
    fade->m_fadeOutTime = context->GetFloat(1);
    varo::StartEffectFade(*fade);
    return true;
}

bool CMND_EFF_SET_GROUND_PROP(Context* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    varo::CObject* object = EffectCmdObject(context->GetNumber(0));
    CPutGroundComponent* ground = object != nullptr ? AddPutGroundComponent(object) : nullptr;
    if (ground == nullptr) return context->PushBool(false);
    if (argumentCount >= 2) ground->m_rayUpMax = context->GetFloat(1);
    if (argumentCount >= 3) ground->m_rayMax = context->GetFloat(2);
    if (argumentCount >= 4) {
        ground->m_attr0 = context->GetNumber(3);
        ground->m_attr1 = context->GetNumber(4);
    }
    return context->PushBool(true);
}

bool CMND_EFF_CHR_ALWAY_HOLD(Context* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    auto* effects = varo::FindComponent<CChrAlwaysEffComponent>(EffectCmdObject(context->GetNumber(0)));
    if (effects == nullptr) return context->PushBool(false);
    effects->RaiseHold(context->GetNumber(1));
    return context->PushBool(true);
}

// ---- the projected-effect shadow values ----

// P0 is the block's first word; the script gives it as a number like the others.
void SetProjectedShadowP0(SHARED_EFFECT_PARAMS& block, float value) {
    std::memcpy(&block.header, &value, sizeof value);
}

bool CMND_EFF_PROJ_SET_LSPSM_PARAM(Context* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    SHARED_EFFECT_PARAMS& block = GetSharedEffectParams();
    float* p4to10 = block.mapTypeValues;
    p4to10[1] = context->GetFloat(0);  // P5
    p4to10[2] = context->GetFloat(1);  // P6
    for (uint32_t i = 0; i < 3; ++i) {
        if (argumentCount >= 3 + i) p4to10[4 + i] = context->GetFloat(static_cast<int32_t>(2 + i));  // P8-P10
    }
    if (argumentCount >= 8) {
        SetProjectedShadowP0(block, context->GetFloat(5));
        block.scale = context->GetFloat(6);
        block.offset = context->GetFloat(7);
    }
    if (argumentCount >= 9) p4to10[3] = context->GetFloat(8);  // P7
    if (argumentCount >= 10) p4to10[0] = context->GetFloat(9);  // P4
    return true;
}

bool CMND_EFF_PROJ_RESET_LSPSM_PARAM(Context* context, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    ApplyMapTypeParams(*world, context->GetNumber(0));
    return true;
}

// ---- command effect placements ----

bool CMND_EFF_GET_CMD_POS_INFO(Context* context, uint32_t argumentCount) {
    if (argumentCount < 4 || (context->GetNumber(1) & 0xFFu) >= 8) return false;
    CBattleManager* battle = GetBattleManager();
    varo::CObject* source = EffectCmdCharaModel(battle, context->GetNumber(2));
    varo::CObject* target = EffectCmdCharaModel(battle, context->GetNumber(3));
    if (source == nullptr || target == nullptr) return context->PushBool(false);
    return RunPlacementQuery(context, argumentCount, source, target, false);
}

// The scene character forms: each handle must name a field object; one without a model places
// as no object.
bool RunSceneCharaPlacementQuery(Context* context, uint32_t argumentCount, bool rotation) {
    if (argumentCount < 4 || (context->GetNumber(1) & 0xFFu) >= 8) return false;
    CScnGameWorld* world = GetScnGameWorld();
    const uint32_t a = context->GetNumber(2), b = context->GetNumber(3);
    if (world == nullptr || world->GetMapObjects().FindMapObjectByHandle(a) == nullptr ||
        world->GetMapObjects().FindMapObjectByHandle(b) == nullptr) {
        return context->PushBool(false);
    }
    return RunPlacementQuery(context, argumentCount, GetMapObjectEngineObject(a), GetMapObjectEngineObject(b), rotation);
}

bool CMND_EFF_GET_CMD_POS_INFO_BY_SCN_CHARA(Context* context, uint32_t argumentCount) {
    return RunSceneCharaPlacementQuery(context, argumentCount, false);
}

bool CMND_EFF_GET_CMD_ROT_INFO_BY_SCN_CHARA(Context* context, uint32_t argumentCount) {
    return RunSceneCharaPlacementQuery(context, argumentCount, true);
}

// The target of the command that lies most nearly ahead of the base point (1-based): see the
// comment of each step. Only x and z count.
bool CMND_EFF_CHOICE_TRG_IDX(Context* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    const BTL_CMD_INFO* cmd = battle != nullptr ? battle->GetCmdInfo(context->GetNumber(0)) : nullptr;
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* base = world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(context->GetNumber(1))
                                             : nullptr;
    // The command needs a field object to look from.
    if (cmd == nullptr || base == nullptr) return false;
    if (cmd->targetCount == 0) {
        context->PushInt(1);
        return false;
    }
    float x = base->position.x, z = base->position.z;
    if (argumentCount >= 3) {
        x = context->GetFloat(2);
        z = context->GetFloat(4);
    }
    varo::TVector3 facing{std::sin(base->rotation.y), 0.0f, std::cos(base->rotation.y)};
    if (argumentCount >= 9) {
        const varo::TVector4 q{context->GetFloat(5), context->GetFloat(6), context->GetFloat(7), context->GetFloat(8)};
        if (q.w == kCmdEffEulerMarker) {
            facing = {std::sin(q.y), 0.0f, std::cos(q.y)};
        } else {
            varo::RotateVecByQuat(facing, varo::TVector3{0.0f, 0.0f, 1.0f}, q);
        }
    }
    const auto flatUnit = [](float dx, float dz) {
        const float length = std::sqrt(dx * dx + dz * dz);
        return length > 0.0f ? varo::TVector3{dx / length, 0.0f, dz / length} : varo::TVector3{0.0f, 0.0f, 0.0f};
    };
    facing = flatUnit(facing.x, facing.z);
    uint32_t best = 0;
    float bestDot = -1.0f;
    const uint32_t count = cmd->targetCount < kBtlCmdTargetMax ? cmd->targetCount : kBtlCmdTargetMax;
    for (uint32_t i = 0; i < count; ++i) {
        const BTL_CMD_TARGET& target = cmd->targets[i];
        varo::TVector3 at{x, 0.0f, z};
        if (target.kind == 1) {
            const BtlCharaWork* chara = battle->GetChara(target.handle);
            const MapObject* field =
                chara != nullptr ? world->GetMapObjects().FindMapObjectByHandle(chara->objectHandle) : nullptr;
            if (field != nullptr) at = field->position;
        } else if (target.kind == 5) {
            if (varo::CObject* object = EffectCmdObject(target.handle)) {
                at = varo::GetMatrixTranslation(object->GetWorldMatrix());
            }
        }
        const varo::TVector3 dir = flatUnit(at.x - x, at.z - z);
        const float dot = dir.x * facing.x + dir.z * facing.z;
        if (dot > bestDot) {
            bestDot = dot;
            best = i;
        }
    }
    return context->PushInt(static_cast<int32_t>(best + 1));
}

// A position kind placed for a scene character: the point, then the offset the placement turned
// and the point again (the result's two vector blocks, second first).
bool CMND_EFF_GET_CMD_POS_KIND_BY_DEF_ID(Context* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    GameDataRoot* root = GetGameDataRoot();
    const auto* table = root != nullptr ? root->GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig) : nullptr;
    const CmdEffPosKindDef* kind = table != nullptr ? table->FindPosKind(context->GetNumber(0)) : nullptr;
    varo::CObject* model = GetMapObjectEngineObject(context->GetNumber(1));
    CMD_EFF_PLACE_RESULT result;
    if (kind == nullptr || model == nullptr ||
        !CalcCmdEffectPos(&result, CMD_EFF_POS_REQ{kind, model, nullptr, model, {0.0f, 0.0f, 0.0f}, 1.0f})) {
        return context->PushBool(false);
    }
    context->PushBool(true);
    PushEffectCmdVector(context, result.position);
    PushEffectCmdVector(context, result.rotatedOffset);
    return PushEffectCmdVector(context, result.position);
}

// A motion-event effect of the first scene character (by its name and number) placed by a phase
// toward the second: true, the point, the effect's id and its engine handle.
bool CMND_EFF_GET_ATTACH_EFF_POS_AND_BONE(Context* context, uint32_t argumentCount) {
    const uint32_t phase = context->GetNumber(1) & 0xFFu;
    if (argumentCount <= 5 || phase >= 8) return false;
    const char* name = context->GetString(4);
    const uint32_t nameHash = name != nullptr && name[0] != '\0' ? varo::CalcNameHash(name) : 0u;
    const CmdEffPosDef* pos = EffectCmdPhasePos(context->GetNumber(0), phase);
    const uint32_t second = context->GetNumber(3);
    varo::CObject* source = GetMapObjectEngineObject(context->GetNumber(2));
    varo::CObject* target = second != 0 ? GetMapObjectEngineObject(second) : nullptr;
    CMotEvEffectComponent* events = source != nullptr ? FindOrAddMotEvEffectComponent(source, false) : nullptr;
    if (pos == nullptr || target == nullptr || events == nullptr) return context->PushBool(false);
    const int32_t number = context->GetInt(5);
    for (uint32_t i = 0; i < CMotEvEffectComponent::kCapacity; ++i) {
        const MOTEV_EFFECT_INFO& entry = events->GetRecord(i);
        if (entry.inUse == 0 || entry.effectNameHash != nameHash || entry.matchId != number) continue;
        varo::CObject* effect = EffectCmdObject(entry.effectHandle);
        CMD_EFF_PLACE_RESULT result;
        if (effect == nullptr || !CreateCmdEffectObject(&result, pos, effect, target)) break;
        context->PushBool(true);
        PushEffectCmdVector(context, result.position);
        context->PushUnsigned(entry.effectId);
        return context->PushUnsigned(entry.effectHandle);
    }
    return context->PushBool(false);
}

// ---- charge effects ----

bool CMND_EFF_GET_CHARGE_EFFECT(Context* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t part = context->GetNumber(1);
    const CMD_EFF_INSTANCE* instance = part <= 3 ? EffectCmdChargeInstance(context->GetNumber(0)) : nullptr;
    if (instance == nullptr) return context->PushUnsigned(0);
    const uint32_t effect = part < 3 ? instance->effects[part] : instance->heldEffect;
    return context->PushUnsigned(EffectCmdObject(effect) != nullptr ? effect : 0u);
}

bool CMND_EFF_IS_CANCEL_CHARGE_EFFECT(Context* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t object = context->GetNumber(0);
    if (object == 0) return context->PushInt(0);
    const CMD_EFF_INSTANCE* instance = EffectCmdChargeInstance(object);
    return context->PushBool(instance == nullptr || instance->cancelled != 0);
}

bool CMND_EFF_TERMINATE_CHARGE_EFFECT(Context* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const BtlCharaWork* chara = EffectCmdCharaOfObject(context->GetNumber(0));
    if (chara == nullptr) return true;
    const uint8_t part = argumentCount >= 3 ? static_cast<uint8_t>(context->GetNumber(2)) : uint8_t{255};
    TerminateChargeEffects(chara->chargeEffectInstance, context->GetBool(1), part);
    return true;
}

// (command handle) → true and the command's move point; false alone for a handle that names no
// running command.
bool CMND_EFF_GET_CMD_MOVE_POINT(Context* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    CBattleManager* battle = GetBattleManager();
    const uint32_t handle = context->GetNumber(0);
    const BTL_CMD_INFO* cmd = battle != nullptr && handle != 0 ? battle->GetCmdInfo(handle) : nullptr;
    if (cmd == nullptr) return context->PushBool(false);
    context->PushBool(true);
    return PushEffectCmdVector(context, {cmd->movePoint[0], cmd->movePoint[1], cmd->movePoint[2]});
}

// ---- scene characters ----

bool CMND_GET_SCN_CHARA_OBJ_HDL(Context* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    varo::CObject* model = GetMapObjectEngineObject(context->GetNumber(0));
    if (model == nullptr) return context->PushBool(false);
    context->PushBool(true);
    return context->PushUnsigned(model->GetSearchHandle());
}

bool CMND_GET_SCN_CHARA_BTL_HDL(Context* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const BtlCharaWork* chara = EffectCmdCharaOfObject(context->GetNumber(0));
    if (chara == nullptr) return context->PushBool(false);
    context->PushBool(true);
    return context->PushUnsigned(chara->inUse);
}

// (field object handle) → true, the centre and the radius of the battlefield of the battle
// character standing for the object: the territory of its generate group, radius 25 when the
// group gives none. False alone without a battle, such a character or its group.
bool CMND_GET_BATTLEFIELD_CENTER_POS(Context* context, uint32_t argumentCount) {
    constexpr float kBattlefieldDefaultRadius = 25.0f;
    if (argumentCount < 1) return false;
    const BtlCharaWork* chara = EffectCmdCharaOfObject(context->GetNumber(0));
    const EnemyGenerateManager* enemies = chara != nullptr ? GetEnemyGenerateManager() : nullptr;
    const GENERATE_GROUP_INFO* group =
        enemies != nullptr ? enemies->FindEncounter(enemies->GetCharaGroupId(chara->generateId)) : nullptr;
    if (group == nullptr) return context->PushBool(false);
    context->PushBool(true);
    PushEffectCmdVector(context, {group->areaB.x, group->areaB.y, group->areaB.z});
    return context->PushFloat(group->areaB.a > 0.0f ? group->areaB.a : kBattlefieldDefaultRadius);
}

// The model of a field object that stands for a battle character, or null.
varo::CObject* EffectCmdBattleSceneModel(uint32_t objectHandle) {
    return EffectCmdCharaOfObject(objectHandle) != nullptr ? GetMapObjectEngineObject(objectHandle) : nullptr;
}

bool CMND_GET_SCN_CHARA_ROTATE(Context* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    varo::CObject* model = EffectCmdBattleSceneModel(context->GetNumber(0));
    if (model == nullptr) return context->PushBool(false);
    varo::TMatrix34 axes;
    varo::NormalizeMatrixAxes(axes, model->GetWorldMatrix());
    const varo::TVector4 q = varo::MatrixToQuat(axes);
    context->PushBool(true);
    context->PushFloat(q.x);
    context->PushFloat(q.y);
    context->PushFloat(q.z);
    return context->PushFloat(q.w);
}

bool CMND_GET_TARGET_CHARA_POS(Context* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    varo::CObject* model = EffectCmdBattleSceneModel(context->GetNumber(0));
    if (model == nullptr) return context->PushBool(false);
    context->PushBool(true);
    return PushEffectCmdVector(context, varo::GetMatrixTranslation(model->GetWorldMatrix()));
}

}  // namespace vesk::cmd_effect
