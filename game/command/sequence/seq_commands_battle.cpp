// The battle sequence commands: a sequence bound against the battle table's chain acts on a
// battle character of the running battle (a command request, a shaped command object, its
// model, an AI reservation). A character is named by its handle; without a battle manager or
// with a handle that names no live character a command answers int 0.
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/command/sequence/seq_command_args.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_model.h"

namespace vesk::seq_cmd {
namespace seq_battle_detail {

constexpr uint32_t kCmdObjShapeRecordBase = 10000000;

// The live battle character argument 0 names, with its manager; null when there is none.
BtlCharaWork* ArgBattleChara(const varo::ExprValue* args, uint32_t count, const varo::ExprContext& frame,
                             CBattleManager** outManager) {
    CBattleManager* manager = GetBattleManager();
    if (outManager != nullptr) *outManager = manager;
    if (manager == nullptr || count == 0) return nullptr;
    return manager->GetChara(ArgUInt(args, count, 0, frame));
}

// How many shape floats a shape kind takes (kind 2 takes one and a 0).
uint32_t ShapeFloatCount(uint8_t kind) {
    switch (kind) {
    case 1:
    case 2:
        return 1;
    case 5:
        return 2;
    case 3:
    case 4:
    case 6:
        return 3;
    case 7:
        return 4;
    default:
        return 0;
    }
}

}  // namespace seq_battle_detail

using namespace seq_battle_detail;

// 30000 (character, command, value): the command request submitted for the character.
int32_t AddBattleCmdRequestCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                               uint32_t count) {
    CBattleManager* manager = nullptr;
    BtlCharaWork* chara = ArgBattleChara(args, count, frame, &manager);
    if (chara == nullptr) return ResultInt(result, 0);
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.actor = ArgUInt(args, count, 0, frame);
    request.cmdId = ArgHash(args, count, 1, frame);
    request.reqValueA = ArgUInt(args, count, 2, frame);
    request.reqValueB = 0;
    request.reqFlag = 1;
    uint32_t cmd = 0;
    manager->CheckCmdRequest(&cmd, request);
    return ResultInt(result, 1);
}

// 30100 (character, model, p0-p3, shape kind, s0-s3): a command object of record 10,000,000 +
// kind spawned at the placement, its one shape sized by the kind's floats.
int32_t SpawnCmdObjShapeCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                            uint32_t count) {
    CBattleManager* manager = nullptr;
    BtlCharaWork* chara = ArgBattleChara(args, count, frame, &manager);
    if (chara == nullptr) return ResultInt(result, 0);
    BTL_CMD_OBJ_REQ request;
    InitBtlCmdObjReq(request);
    const uint8_t kind = static_cast<uint8_t>(ArgUInt(args, count, 6, frame) & 0xFFu);
    request.model = static_cast<uint32_t>(ArgInt(args, count, 1, frame));
    request.cmdId = kCmdObjShapeRecordBase + kind;
    request.owner = ArgUInt(args, count, 0, frame);
    request.sideFlags = chara->sideFlags;
    request.offsetX = ArgFloat(args, count, 2, frame);
    request.offsetY = ArgFloat(args, count, 3, frame);
    request.offsetZ = ArgFloat(args, count, 4, frame);
    request.offsetYaw = ArgFloat(args, count, 5, frame);
    BTL_CMD_OBJ_SHAPE& shape = request.shapes[0];
    shape.kind = kind;
    const uint32_t floats = ShapeFloatCount(kind);
    for (uint32_t i = 0; i < floats; ++i) shape.size[i] = ArgFloat(args, count, 7 + i, frame);
    request.shapeCount = 1;
    request.requestFlagA = 1;
    request.requestFlagB = 1;
    request.active = 1;
    SpawnBtlCmdObj(*manager, request);
    return ResultInt(result, 1);
}

// 30150 (character): its field object's model released for a new build.
int32_t UnloadCharaModelCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                            uint32_t count) {
    BtlCharaWork* chara = ArgBattleChara(args, count, frame, nullptr);
    CScnGameWorld* world = GetScnGameWorld();
    if (chara == nullptr || world == nullptr) return ResultInt(result, 0);
    return ResultInt(result, world->GetMapObjects().UnloadMapObject(chara->objectHandle) ? 1 : 0);
}

// 30160 (character): 1 while its field object's model loads.
int32_t IsCharaModelLoadingCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                               uint32_t count) {
    BtlCharaWork* chara = ArgBattleChara(args, count, frame, nullptr);
    const MapObject* object = chara != nullptr ? GetBtlCharaMapObject(*chara) : nullptr;
    return ResultInt(result, object != nullptr && IsMapObjectLoading(*object) ? 1 : 0);
}

// 30161 (character, on): its field object's shown bit; 1 when the object is there.
int32_t SetCharaModelFlagCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    BtlCharaWork* chara = ArgBattleChara(args, count, frame, nullptr);
    MapObject* object = chara != nullptr ? GetBtlCharaMapObject(*chara) : nullptr;
    if (object == nullptr) return ResultInt(result, 0);
    if (ArgBool(args, count, 1, frame))
        object->flags0 = static_cast<uint8_t>(object->flags0 | kMapObjectShown);
    else
        object->flags0 = static_cast<uint8_t>(object->flags0 & ~kMapObjectShown);
    return ResultInt(result, 1);
}

// 30200 (character, kind, action id, parameter): a forced reservation on the character's AI
// record; the store's answer.
int32_t ReserveAiActionCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    BtlCharaWork* chara = ArgBattleChara(args, count, frame, nullptr);
    BtlAiChara* ai = chara != nullptr ? GetBtlAiManager().GetRecord(ArgUInt(args, count, 0, frame)) : nullptr;
    if (ai == nullptr) return ResultInt(result, 0);
    BtlAiActionRequest request;
    request.action.id = static_cast<uint32_t>(ArgInt(args, count, 2, frame));
    request.action.kind = (ArgInt(args, count, 1, frame) & 0xFF) != 0 ? 1 : 0;
    if (count > 3) {
        // The parameter is a target: a battle character.
        request.action.targetHandle = ArgUInt(args, count, 3, frame);
        request.action.targetPart = 0;
        request.action.targetKind = kBtlAiTargetChara;
    }
    request.action.slotIndex = -1;
    request.forced = 1;
    return ResultInt(result, ai->ReserveAction(request) ? 1 : 0);
}

// 30201 (character, kind, -, also current): 1 when a reserved (or, when asked, the current)
// action of that kind is there; the action id is not compared.
int32_t IsAiActionReservedCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                              uint32_t count) {
    BtlCharaWork* chara = ArgBattleChara(args, count, frame, nullptr);
    const BtlAiChara* ai = chara != nullptr ? GetBtlAiManager().GetRecord(ArgUInt(args, count, 0, frame)) : nullptr;
    if (ai == nullptr) return ResultInt(result, 0);
    const uint8_t kind = (ArgInt(args, count, 1, frame) & 0xFF) != 0 ? 1 : 0;
    return ResultInt(result, ai->HasActionOfKind(kind, ArgBool(args, count, 3, frame)) ? 1 : 0);
}

}  // namespace vesk::seq_cmd
