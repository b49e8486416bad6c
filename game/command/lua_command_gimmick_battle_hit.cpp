// The map gimmick commands that take part in battles: hit volumes a gimmick registers in the
// battle manager's collision list (a sphere, a box, or every shape set of its collision
// collection), moves and removes again; the stage table of a Balemodeen boss; and the removal
// of the command objects of a key. The object is the first argument (a search handle), else the
// gimmick's own object; a missing object, component or battle manager changes nothing and gives
// the script true without a result.
#include <cstring>

#include "engine/object/component_lookup.h"
#include "engine/object/custom_param.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_cmd_list.h"
#include "game/battle/enemy_special_components.h"
#include "game/collision/col_collection.h"
#include "game/collision/col_info.h"
#include "game/command/lua_command_args.h"
#include "game/chara/chara_act_param.h"
#include "game/command/lua_command_gimmick_handlers.h"
#include "game/world/game_world.h"
#include "game/world/map_object.h"
#include "game/world/map_object_manager.h"

namespace vesk::cmd_gimmick {
namespace gimmick_battle_hit_commands_detail {

// A registration takes its transform from the record itself.
constexpr uint32_t kHitColOwnTransform = 8;
// The collision groups of a gimmick's hit: the script's group argument chooses between them.
constexpr uint32_t kHitColGroupSet = 8;
constexpr uint32_t kHitColGroupUnset = 16;
constexpr float kHitColDefaultSize = 1.0f;

varo::CObject* HitObject(const varo::LuaCommandContext* context, uint32_t argc) {
    const uint32_t handle = argc > 0 ? context->GetNumber(0) : ReadLuaHandleGlobal(context, "thisObjHdl");
    varo::IObjectSearch* search = varo::GetObjectSearch();
    return search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
}

uint32_t ArgNumber(const varo::LuaCommandContext* context, uint32_t argc, int32_t position) {
    return argc > static_cast<uint32_t>(position) ? static_cast<uint32_t>(context->GetInt(position)) : 0u;
}

float ArgSize(const varo::LuaCommandContext* context, uint32_t argc, int32_t position) {
    return argc > static_cast<uint32_t>(position) ? context->GetFloat(position) : kHitColDefaultSize;
}

// The record of one shape at the object's world transform; the caller sets the shape.
HIT_COL_REGIST_INFO HitRecord(varo::CObject& object, uint32_t ownerKey, uint32_t hitId, uint32_t groupArg) {
    HIT_COL_REGIST_INFO record;
    InitHitColRegistInfo(&record);
    record.ownerId = ownerKey;
    record.secondId = hitId;
    record.positionSource = kHitColOwnTransform;
    record.transform = object.GetWorldMatrix();
    record.group = groupArg != 0 ? kHitColGroupSet : kHitColGroupUnset;
    record.mask = 0;
    record.enable = 1;
    record.userWords[0] = 1;
    return record;
}

// The owner key: the name hash of the owner object of argument `position` when given and found,
// else that of the object.
uint32_t OwnerKey(const varo::LuaCommandContext* context, uint32_t argc, int32_t position, const varo::CObject& object) {
    if (argc > static_cast<uint32_t>(position)) {
        varo::IObjectSearch* search = varo::GetObjectSearch();
        const uint32_t handle = context->GetNumber(position);
        if (const varo::CObject* owner = search != nullptr && handle != 0 ? search->Get(handle) : nullptr)
            return owner->GetNameCrc();
    }
    return object.GetNameCrc();
}

CColInfoList* BattleColList() {
    CBattleManager* manager = GetBattleManager();
    return manager != nullptr && manager->m_colList.IsCreated() ? &manager->m_colList : nullptr;
}

}  // namespace gimmick_battle_hit_commands_detail

using namespace gimmick_battle_hit_commands_detail;

bool GimRegistBattleHitColSphere(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    varo::CObject* object = HitObject(context, argc);
    CColInfoList* list = BattleColList();
    if (object == nullptr || list == nullptr) return true;
    HIT_COL_REGIST_INFO record =
        HitRecord(*object, OwnerKey(context, argc, 4, *object), ArgNumber(context, argc, 1), ArgNumber(context, argc, 2));
    record.shapeKind = kColSphere;
    record.params[0] = ArgSize(context, argc, 3);
    return context->PushUnsigned(list->AddShapes(nullptr, &record, 1));
}

bool GimRegistBattleHitColRect(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    varo::CObject* object = HitObject(context, argc);
    CColInfoList* list = BattleColList();
    if (object == nullptr || list == nullptr) return true;
    HIT_COL_REGIST_INFO record =
        HitRecord(*object, OwnerKey(context, argc, 6, *object), ArgNumber(context, argc, 1), ArgNumber(context, argc, 2));
    // The script gives width, height, depth; the list's box takes width, depth, height, and the
    // box stands on the object's place lowered by its depth along world z.
    const float width = ArgSize(context, argc, 3);
    const float height = ArgSize(context, argc, 4);
    const float depth = ArgSize(context, argc, 5);
    record.shapeKind = kColBox;
    record.params[0] = width;
    record.params[1] = depth;
    record.params[2] = height;
    record.transform.m[2][3] -= depth;
    return context->PushUnsigned(list->AddShapes(nullptr, &record, 1));
}

// One chain per shape set of the object's collision collection, each member a shape: the member's
// part name and the set's name ride in the entries' user words. A set without usable members
// pushes 0.
bool GimRegistBattleHitCol(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    varo::CObject* object = HitObject(context, argc);
    CColCollection* collection = object != nullptr ? FindColCollection(object) : nullptr;
    CColInfoList* list = BattleColList();
    if (collection == nullptr || list == nullptr || collection->m_ColGroupNum == 0) return true;
    const uint32_t hitId = ArgNumber(context, argc, 1);
    const uint32_t group = ArgNumber(context, argc, 2);
    const uint32_t groups = collection->m_ColGroupNum < kColGroupMax ? collection->m_ColGroupNum : kColGroupMax;
    for (uint32_t g = 0; g < groups; ++g) {
        COL_GROUP_INFO& set = collection->m_aColGroup[g];
        HIT_COL_REGIST_INFO records[kColGroupMemberMax];
        uint32_t count = 0;
        const uint32_t members = set.colInfoNum < kColGroupMemberMax ? set.colInfoNum : kColGroupMemberMax;
        for (uint32_t i = 0; i < members; ++i) {
            const COL_GROUP_MEMBER* member = set.GetMember(i);
            if (member == nullptr || member->part == nullptr) continue;
            HIT_COL_REGIST_INFO& record = records[count++];
            record = HitRecord(*object, object->GetNameCrc(), hitId, group);
            record.shapeKind = member->part->shapeType;
            for (int k = 0; k < 4; ++k) record.params[k] = member->part->params[k];
            record.userWords[2] = member->partNameCrc;
            record.userWords[3] = set.groupNameCrc;
        }
        if (!context->PushUnsigned(count != 0 ? list->AddShapes(nullptr, records, count) : 0u)) return false;
    }
    return true;
}

bool GimUpdateBattleHitCol(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    CColInfoList* list = BattleColList();
    const uint32_t handle = context->GetNumber(0);
    if (list == nullptr || handle == 0) return true;
    const COL_INFO* first = list->FindEntry(handle);
    if (first == nullptr || !list->IsValidHandle(handle)) return true;
    // Every shape of the chain goes to the one place.
    const uint32_t count = first->chainCount < kColGroupMemberMax ? first->chainCount : kColGroupMemberMax;
    COL_SHAPE_UPDATE updates[kColGroupMemberMax] = {};
    for (uint32_t i = 0; i < count; ++i) {
        updates[i].transform = MakeColIdentity();
        updates[i].transform.m[0][3] = context->GetFloat(1);
        updates[i].transform.m[1][3] = context->GetFloat(2);
        updates[i].transform.m[2][3] = context->GetFloat(3);
        updates[i].enable = 1;
        updates[i].hasTransform = 1;
    }
    if (count == first->chainCount) list->SetShape(handle, updates, count);
    return true;
}

bool GimDeleteBattleHitCol(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    CColInfoList* list = BattleColList();
    const uint32_t handle = context->GetNumber(0);
    if (list != nullptr && handle != 0) list->RemoveKey(ColHandleKey(handle));
    return true;
}

// The boss's rides of its present stage pair: five stage numbers, or -1 five times while the
// table is switched off. No matching row pushes nothing.
bool GimGetBalemodeenInfo(varo::LuaCommandContext* context, uint32_t argc) {
    varo::CObject* object = HitObject(context, argc);
    const auto* boss = object != nullptr ? varo::FindComponent<CEnemyBalemodeen>(object) : nullptr;
    if (boss == nullptr) return true;
    if (boss->flags != 0) {
        for (int i = 0; i < 5; ++i)
            if (!context->PushInt(-1)) return false;
        return true;
    }
    const auto low16 = [](int32_t v) { return static_cast<int32_t>(static_cast<int16_t>(v & 0xFFFF)); };
    for (const STAGE_PROCESS_INFO& row : boss->m_stageInfo) {
        if (row.nowStageIdx != low16(boss->m_nowIdx) || row.prevStageIdx != low16(boss->m_prevIdx)) continue;
        for (int32_t value : row.onRideStageIdx)
            if (!context->PushInt(low16(value))) return false;
        return true;
    }
    return true;
}

// The command id that the battle character named by the object's "MessageArgs" parameter (its
// second value, an object search handle) is running; nothing when any link is missing.
bool GimGetBtlCmdInfo(varo::LuaCommandContext* context, uint32_t argc) {
    using varo::operator""_h;
    varo::CObject* object = HitObject(context, argc);
    varo::ICustomParamCtrl* params = varo::GetCustomParamCtrl();
    if (object == nullptr || params == nullptr) return true;
    const uint32_t set = params->FindSet(object->GetNameCrc());
    const varo::ICustomParamCtrl::ParamData* param =
        set != 0 ? params->GetParam(params->FindParam("MessageArgs"_h, set)) : nullptr;
    if (param == nullptr || param->m_pValue == nullptr || param->GetElementCount() == 0) return true;
    uint32_t words[4];
    static_assert(sizeof words == sizeof *param->m_pValue);
    std::memcpy(words, param->m_pValue, sizeof words);
    varo::IObjectSearch* search = varo::GetObjectSearch();
    const varo::CObject* chara = search != nullptr && words[1] != 0 ? search->Get(words[1]) : nullptr;
    CScnGameWorld* world = GetScnGameWorld();
    CBattleManager* manager = GetBattleManager();
    if (chara == nullptr || world == nullptr || manager == nullptr || !world->GetMapObjects().IsCreated()) return true;
    MapObject* record = world->GetMapObjects().FindMapObjectById(chara->GetNameCrc());
    if (record == nullptr || manager->FindCharaByObject(record->handle) == nullptr) return true;
    // The character's running command is the one its action parameters carry.
    const CCharaActParam* act = record->components.actParam;
    const BTL_CMD_INFO* command =
        act != nullptr && act->m_battleCmdHandle != 0 ? manager->GetCmdInfo(act->m_battleCmdHandle) : nullptr;
    return command == nullptr || context->PushUnsigned(command->cmdId);
}

bool GimDeleteCmdObjMap(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    if (CBattleManager* manager = GetBattleManager()) manager->DeleteCmdObjsAndHits(GetLuaHashArg(context, 0));
    return true;
}

}  // namespace vesk::cmd_gimmick
