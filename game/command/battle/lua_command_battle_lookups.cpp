// The "funcLuaBattleCommand" questions about battle characters beyond HP and handles: their parts,
// parameter, generate ids and parent, the active party, targets and their places, component
// counts, a point in a bone's frame and a random target point in a direction. They change nothing.
#include <cmath>
#include <cstdint>

#include "engine/foundation/math.h"
#include "engine/object/component_lookup.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/chara/action/chara_act_param.h"
#include "game/collision/col_collection.h"
#include "game/command/battle/lua_command_battle_handlers.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk::cmd_battle {

namespace battle_lookup_detail {

BtlCharaWork* LookupArgChara(CBattleManager* battle, const varo::LuaCommandContext* context, uint32_t index) {
    return battle != nullptr ? battle->GetChara(context->GetNumber(index)) : nullptr;
}

// The part of argument 1 of the character of argument 0; null for too few arguments, no battle or
// no such character or part.
const CBattleCharaPartData* LookupArgPart(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = argumentCount >= 2 ? GetBattleManager() : nullptr;
    const BtlCharaWork* chara = LookupArgChara(battle, context, 0);
    return chara != nullptr ? battle->FindCharaPartData(chara->inUse, context->GetNumber(1)) : nullptr;
}

MapObject* FindFieldRecord(uint32_t handle) {
    CScnGameWorld* world = handle != 0 ? GetScnGameWorld() : nullptr;
    return world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(handle) : nullptr;
}

// The active party member at a position 0-3; null without a field or for another position.
const FieldPartySlot* PartySlot(uint32_t position) {
    CScnGameWorld* world = position < kFieldPartySlotCount ? GetScnGameWorld() : nullptr;
    return world != nullptr ? &world->GetFieldPartySlot(position) : nullptr;
}

// The field character a target names: a battle character's (kind 1) or the handle itself (kind 3).
uint32_t TargetFieldHandle(CBattleManager& battle, uint32_t handle, uint32_t kind) {
    if (kind == 3) return handle;
    if (kind != 1) return 0;
    const BtlCharaWork* target = battle.GetChara(handle);
    return target != nullptr ? target->objectHandle : 0;
}

}  // namespace battle_lookup_detail

using battle_lookup_detail::LookupArgChara;
using battle_lookup_detail::LookupArgPart;

bool CMND_BTL_GET_PARTS_HP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CBattleCharaPartData* part = LookupArgPart(context, argumentCount);
    return part != nullptr && context->PushInt(part->hp);
}

bool CMND_BTL_GET_PARTS_IS_BREAK(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CBattleCharaPartData* part = LookupArgPart(context, argumentCount);
    return part != nullptr && context->PushBool(part->broken != 0);
}

// A part's id is the name hash of its hit collision set.
bool CMND_BTL_GET_PARTS_HIT_COL_NAME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CBattleCharaPartData* part = LookupArgPart(context, argumentCount);
    return part != nullptr && context->PushUnsigned(part->partId);
}

bool CMND_GET_BTL_CHARA_PARAM_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 1) return false;
    const BtlCharaWork* chara = LookupArgChara(battle, context, 0);
    return chara != nullptr ? context->PushUnsigned(chara->charaId) : context->PushInt(0);
}

// A summoned enemy's parent: the parent-link byte and the parent's battle handle.
bool CMND_GET_PARENT_BTL_HDL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 1) return false;
    const BtlCharaWork* chara = LookupArgChara(battle, context, 0);
    if (chara == nullptr) return context->PushBool(false) && context->PushUnsigned(0);
    return context->PushBool(chara->generateOptions.summonBytes[1] != 0) &&
           context->PushUnsigned(chara->generateOptions.summonValue);
}

// Its generate slot id and that slot's group (0 without the generate manager).
bool CMND_GET_GENERATE_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 1) return false;
    const BtlCharaWork* chara = LookupArgChara(battle, context, 0);
    if (chara == nullptr) return context->PushBool(false);
    const EnemyGenerateManager* generator = GetEnemyGenerateManager();
    const uint32_t group = generator != nullptr ? generator->GetCharaGroupId(chara->generateId) : 0;
    return context->PushBool(true) && context->PushUnsigned(chara->generateId) && context->PushUnsigned(group);
}

bool CMND_GET_BATTLE_MODE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 1) return false;
    const BtlCharaWork* chara = LookupArgChara(battle, context, 0);
    return chara != nullptr && context->PushBool(chara->active != 0);
}

// The movement mode of the action parameters of the character's field character.
bool CMND_GET_FP_MODE_BY_BATTLE_CHARA_HDL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 1) return false;
    const BtlCharaWork* chara = LookupArgChara(battle, context, 0);
    varo::CObject* object = chara != nullptr ? GetMapObjectEngineObject(chara->objectHandle) : nullptr;
    const CCharaActParam* act = object != nullptr ? FindCharaActParam(object) : nullptr;
    return act != nullptr ? context->PushUnsigned(act->m_fpMode) : context->PushInt(0);
}

bool CMND_BTL_GET_OBJ_NAME_CRC(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const MapObject* record = argumentCount >= 1 ? battle_lookup_detail::FindFieldRecord(context->GetNumber(0)) : nullptr;
    return record != nullptr && context->PushUnsigned(record->nameHash);
}

// The live components of the type of a class name hash; a type with no update phase counts 0.
bool CMND_BTL_GET_ENABLE_COMPONENT_NUM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t classHash = argumentCount >= 1 ? context->GetNumber(0) : 0;
    for (const varo::CComponentType* type = varo::GetFirstComponentType(); type != nullptr;
         type = static_cast<const varo::CComponentType*>(type->GetNext())) {
        if (type->GetNameHash() != classHash) continue;
        return context->PushInt(type->GetPhaseMask() != 0 ? type->GetCount() : 0);
    }
    return context->PushInt(0);
}

// ---- The active party (positions 0-3); without a field there is no party to ask.

bool CMND_GET_PARTY_ACTIVE_BTL_CHARA_HDL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t position = context->GetNumber(0);
    if (position >= kFieldPartySlotCount) return context->PushInt(0);
    const FieldPartySlot* slot = battle_lookup_detail::PartySlot(position);
    return slot != nullptr && context->PushUnsigned(slot->battleCharaHandle);
}

bool CMND_GET_PARTY_ACTIVE_SCN_CHARA_HDL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t position = context->GetNumber(0);
    if (position >= kFieldPartySlotCount) return context->PushInt(0);
    const FieldPartySlot* slot = battle_lookup_detail::PartySlot(position);
    return slot != nullptr && context->PushUnsigned(slot->objectHandle);
}

// A member that has no battle character, a stale one, or one that fell or left counts as dead.
bool CMND_IS_ACTIVE_PARTY_DEATH(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t position = context->GetNumber(0);
    if (position >= kFieldPartySlotCount) return context->PushInt(0);
    const FieldPartySlot* slot = battle_lookup_detail::PartySlot(position);
    CBattleManager* battle = GetBattleManager();
    if (slot == nullptr || battle == nullptr) return false;
    const BtlCharaWork* chara = slot->battleCharaHandle != 0 ? battle->GetChara(slot->battleCharaHandle) : nullptr;
    return context->PushBool(chara == nullptr || chara->dead != 0 || chara->erased != 0);
}

// (fld) → the field character its battle character aims at, and whether that is its current
// target (false: the secondary one).
bool CMND_GET_TARGET_SCN_CHARA_HDL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 1) return false;
    const uint32_t field = context->GetNumber(0);
    const BtlCharaWork* chara = field != 0 ? battle->FindCharaByObject(field) : nullptr;
    if (chara == nullptr) return false;
    const bool current = chara->target.kind != 0;
    const BTL_CHARA_TARGET& target = current ? chara->target : chara->counterTarget;
    const uint32_t handle = battle_lookup_detail::TargetFieldHandle(*battle, target.handle, target.kind);
    return context->PushUnsigned(handle) && context->PushBool(current);
}

// (btl, fld filter) → true and the place of the current target's part: shape 0 of the target's
// collision set named by the part.
bool CMND_GET_NOW_TARGET_PARTS_POS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 1) return false;
    const BtlCharaWork* chara = LookupArgChara(battle, context, 0);
    if (chara == nullptr || chara->target.kind == 0 || chara->target.part == 0) return context->PushBool(false);
    const uint32_t field = battle_lookup_detail::TargetFieldHandle(*battle, chara->target.handle, chara->target.kind);
    const MapObject* record = battle_lookup_detail::FindFieldRecord(field);
    if (record == nullptr) return context->PushBool(false);
    const uint32_t filter = argumentCount >= 2 ? context->GetNumber(1) : 0;
    if (filter != 0 && filter != field) return context->PushBool(false);
    varo::CObject* object = GetMapObjectEngineObject(field);
    CColCollection* collection = object != nullptr ? varo::FindComponent<CColCollection>(object) : nullptr;
    COL_GROUP_INFO* set = collection != nullptr ? collection->FindColSetByName(chara->target.part) : nullptr;
    const COL_PART_WORLD* shape = set != nullptr ? set->GetWorldShape(0) : nullptr;
    if (shape == nullptr) return context->PushBool(false);
    return context->PushBool(true) && context->PushFloat(shape->world.m[0][3]) && context->PushFloat(shape->world.m[1][3]) &&
           context->PushFloat(shape->world.m[2][3]);
}

// (obj, bone, x, y, z) → the world point in the bone's own frame; nothing while the bone's matrix
// is not ready.
bool CMND_CALC_TAIL_OFFSET_POS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 5) return false;
    varo::IObjectSearch* search = varo::GetObjectSearch();
    const uint32_t handle = context->GetNumber(0);
    varo::CObject* object = search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
    if (object == nullptr) return context->PushBool(false);
    uint32_t cell = 0;
    const varo::TMatrix34* bone = object->GetNodeWorldMatrix(&cell, context->GetNumber(1));
    if (bone == nullptr) return true;
    const varo::TVector3 point(context->GetFloat(2), context->GetFloat(3), context->GetFloat(4));
    const varo::TVector3 local = varo::TransformPointByMatrix34(varo::InverseMatrix34(*bone), point);
    return context->PushFloat(local.x) && context->PushFloat(local.y) && context->PushFloat(local.z);
}

// (origin, direction, cone half-angle in degrees: all optional together) → found, a target point
// of the battle and its kind; 32 random tries at most.
bool CMND_DECIDE_RAND_TARGET_POS_DESINATED_DIR(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr) return false;
    const bool directed = argumentCount >= 7;
    varo::TVector3 origin;
    varo::TVector3 direction;
    float limit = 0.0f;
    if (directed) {
        origin = varo::TVector3(context->GetFloat(0), context->GetFloat(1), context->GetFloat(2));
        direction = varo::NormalizeVec3(varo::TVector3(context->GetFloat(3), context->GetFloat(4), context->GetFloat(5)));
        limit = std::cos(context->GetFloat(6) * 0.017453292f);
    }
    const CTargetManager& targets = battle->m_targetManager;
    const int16_t count = targets.GetCount();
    if (count <= 0) return context->PushBool(false);
    varo::IRand* random = varo::GetRandomChannel(0);
    varo::TVector3 point;
    uint8_t kind = 0;
    bool found = false;
    for (uint32_t attempt = 0; attempt < 32 && !found; ++attempt) {
        const uint32_t index = random != nullptr ? random->Rand(static_cast<uint32_t>(count)) : 0;
        const CTargetProxy& entry = targets.GetEntry(static_cast<int16_t>(index));
        const varo::TVector3* position = entry.GetTargetPosition();
        if (position == nullptr) continue;
        point = *position;
        kind = entry.GetTargetKind();
        if (!directed) {
            found = true;
            continue;
        }
        const varo::TVector3 toward = varo::NormalizeVec3(
            varo::TVector3(point.x - origin.x, point.y - origin.y, point.z - origin.z));
        found = limit <= varo::DotVec3(toward, direction);
    }
    return context->PushBool(found) && context->PushFloat(point.x) && context->PushFloat(point.y) &&
           context->PushFloat(point.z) && context->PushInt(kind);
}

}  // namespace vesk::cmd_battle
