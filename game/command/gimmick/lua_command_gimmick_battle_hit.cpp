// The map gimmick commands that take part in battles: hit volumes a gimmick registers in the
// battle manager's collision list (a sphere, a box, or every shape set of its collision
// collection), moves and removes again; the stage table of a Balemodeen boss; and the command
// objects a gimmick spawns for a battle character or for nobody, and their removal. The object
// is the first argument (a search handle), else the gimmick's own object; a missing object,
// component or battle manager changes nothing and gives the script true without a result.
#include <cstring>

#include "engine/object/component_lookup.h"
#include "engine/object/property/custom_param.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/cmd_obj_contact.h"
#include "game/battle/hits/hit_cmd_objs.h"
#include "game/battle/enemies/enemy_special_components.h"
#include "game/collision/col_collection.h"
#include "game/collision/col_info.h"
#include "game/command/lua_command_args.h"
#include "game/chara/action/chara_act_param.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk::cmd_gimmick {
namespace gimmick_battle_hit_commands_detail {

// A registration takes its transform from the record itself.
constexpr uint32_t kHitColOwnTransform = 8;
// The collision groups of a gimmick's hit: the script's group argument chooses between them.
constexpr uint32_t kHitColGroupSet = 8;
constexpr uint32_t kHitColGroupUnset = 16;
constexpr float kHitColDefaultSize = 1.0f;
// The collision mask of a command object of no battle character.
constexpr uint32_t kGimNoCharaCmdObjMask = 11;

// The object of argument `position` (a search handle), else the gimmick's own object.
varo::CObject* HitObject(const varo::LuaCommandContext* context, uint32_t argc, int32_t position = 0) {
    return GetLuaObjectHandleArg(context, argc, position);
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

// The battle character whose field object is the engine object of search handle `position`.
BtlCharaWork* CmdObjChara(CBattleManager& manager, const varo::LuaCommandContext* context, int32_t position) {
    varo::IObjectSearch* search = varo::GetObjectSearch();
    const uint32_t handle = context->GetNumber(position);
    const varo::CObject* object = search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
    CScnGameWorld* world = GetScnGameWorld();
    if (object == nullptr || world == nullptr || !world->GetMapObjects().IsCreated()) return nullptr;
    const MapObject* record = world->GetMapObjects().FindMapObjectById(object->GetNameCrc());
    return record != nullptr ? manager.FindCharaByObject(record->handle) : nullptr;
}

// Each command object a gimmick spawns has a key of its own, so that removing it by its handle
// takes no other object with it.
uint32_t g_gimCmdObjSerial = 0;
uint32_t NextGimCmdObjKey(uint32_t owner) { return MakeCmdObjKey("gimCmdObj_%08x_%08x", owner, ++g_gimCmdObjSerial); }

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

// (character, command, hit command, shape set, [gimmick object]): a hit volume of the battle
// character on the gimmick object's shape set, following the object and open from the start.
// Pushes its handle, or 0 when none was made (no such set, no command record, a full list).
bool GimAddCmdObjMap(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 4) return false;
    varo::CObject* gimmick = HitObject(context, argc, 4);
    CBattleManager* manager = GetBattleManager();
    if (gimmick == nullptr || manager == nullptr) return true;
    const BtlCharaWork* chara = CmdObjChara(*manager, context, 0);
    if (chara == nullptr) return true;
    BtlHitParam block;
    BuildCmdHitBlock(block, chara->inUse, GetLuaHashArg(context, 2));
    BTL_CMD_OBJ* object = SpawnCmdObjForChara(*manager, NextGimCmdObjKey(chara->inUse), chara->inUse, block, gimmick,
                                              GetLuaHashArg(context, 3));
    if (object == nullptr) return context->PushInt(0);
    object->cmdId = GetLuaHashArg(context, 1);
    object->pulsed = 0;
    object->active = 1;
    return context->PushUnsigned(object->handle);
}

// (character, command, hit command, shape set, size increase, [gimmick object]): an avoid zone of
// the battle character at the first shape of the gimmick object's set, its first size grown by
// the increase; a battle character standing in it is told to avoid the gimmick. Pushes nothing.
bool GimAddCmdObjAvoidMap(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 5) return false;
    varo::CObject* gimmick = HitObject(context, argc, 5);
    CBattleManager* manager = GetBattleManager();
    if (gimmick == nullptr || manager == nullptr) return true;
    const BtlCharaWork* chara = CmdObjChara(*manager, context, 0);
    if (chara == nullptr) return true;
    BTL_CMD_OBJ_REQ request;
    InitBtlCmdObjReq(request);
    if (!GetColPartMatrix(request, gimmick, GetLuaHashArg(context, 3))) return true;
    request.shapes[0].size[0] += context->GetFloat(4);
    request.key = NextGimCmdObjKey(chara->inUse);
    request.cmdId = GetLuaHashArg(context, 1);
    request.owner = chara->inUse;
    request.sideFlags = chara->sideFlags;
    // A zone of the party's side is felt by the enemies, any other by the party.
    request.mask = (chara->sideFlags & 0x0Bu) != 0 ? kCmdObjMaskPartySide : kCmdObjMaskEnemySide;
    BuildCmdHitBlock(request.hitParam, chara->inUse, GetLuaHashArg(context, 2));
    request.contact = &OnAvoidZoneContact;
    request.requestFlagA = 1;
    request.active = 1;
    if (BTL_CMD_OBJ* object = SpawnBtlCmdObj(*manager, request)) {
        // The zone names the gimmick to the characters it touches; it does not follow it.
        object->model = gimmick->GetSearchHandle();
        object->active = 1;
    }
    return true;
}

// (command, hit command, shape set, [object]): a hit volume of no battle character at the first
// shape of the object's set. False when the object or set is missing; pushes the handle, or 0.
bool GimAddCmdObjNoBattleChr(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 3) return false;
    CBattleManager* manager = GetBattleManager();
    if (manager == nullptr) return true;
    BTL_CMD_OBJ_REQ request;
    InitBtlCmdObjReq(request);
    if (!GetColPartMatrix(request, HitObject(context, argc, 3), GetLuaHashArg(context, 2))) return false;
    request.key = NextGimCmdObjKey(0);
    request.cmdId = GetLuaHashArg(context, 0);
    BuildCmdHitBlock(request.hitParam, 0, GetLuaHashArg(context, 1));
    request.mask = kGimNoCharaCmdObjMask;
    request.active = 1;
    const BTL_CMD_OBJ* object = SpawnBtlCmdObj(*manager, request);
    return context->PushUnsigned(object != nullptr ? object->handle : 0u);
}

// (key or handle): every command object of the key with its hits; a handle a gimmick command
// pushed names its object's own key.
bool GimDeleteCmdObjMap(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    CBattleManager* manager = GetBattleManager();
    if (manager == nullptr) return true;
    const uint32_t value = GetLuaHashArg(context, 0);
    const BTL_CMD_OBJ* object = value != 0 ? manager->m_cmdObjList.Get(value) : nullptr;
    manager->DeleteCmdObjsAndHits(object != nullptr ? object->key : value);
    return true;
}

}  // namespace vesk::cmd_gimmick
