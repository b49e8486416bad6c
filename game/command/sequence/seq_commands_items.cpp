// Built sequence command handlers: items. An item is named by id (text or hash); the inventory
// is the play data's, item records come from the item configuration, and a unique (kind 40) id
// stands for its base item where the inventory counts.
#include <algorithm>

#include "engine/file/res_text.h"
#include "game/save/access/item_draws.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/data/items/item_config.h"
#include "game/command/sequence/seq_command_args.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/items/inventory_status.h"
#include "game/save/items/item_status.h"
#include "game/save/play_data.h"

namespace vesk::seq_cmd {

namespace seq_items_detail {

// Marks an item's recipe or music-score byte flag obtained (1) unless it is further already.
bool MarkObtained(uint32_t flag) {
    if (vesk::GetGlobalByteFlag(&flag) >= 2) return false;
    vesk::SetGlobalByteFlag(&flag, 1);
    return true;
}

}  // namespace seq_items_detail

// 10600 (item, count) -> int 0 or 1: whether that many more fit.
int32_t CanAddItemCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                      uint32_t argc) {
    if (argc < 2) return kSeqCommandNotHandled;
    const int32_t count = ArgInt(args, argc, 1, frame);
    return ResultInt(result, count >= 0 && CanAddItemToInventory(ArgHash(args, argc, 0, frame),
                                                                  static_cast<uint32_t>(count)) ? 1 : 0);
}

// 10601 (item, [count = 1], [option = 0]) -> the grant's handle word. Equipment gets its status
// rolled for the random dungeon's floor while one runs; a non-zero option goes with it.
int32_t AddItemCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args, uint32_t argc) {
    if (argc == 0) return kSeqCommandNotHandled;
    const uint32_t item = ArgHash(args, argc, 0, frame);
    const int32_t count = argc > 1 ? ArgInt(args, argc, 1, frame) : 1;
    const int32_t option = argc > 2 ? ArgInt(args, argc, 2, frame) : 0;
    const ItemHeader* record = GetItemRecord(item);
    ITEM_STATUS status;
    InitItemStatus(&status);
    ITEM_GRANT_OPTIONS options;
    bool used = false;
    if (record != nullptr && (record->kind == kItemEquipment || record->kind == kItemUnique)) {
        if (GetRandomDungeonFloor() != nullptr &&
            RollItemStatus(&status, item, GetRandomDungeonFloorNumber(), nullptr)) {
            options.status = &status;
            used = true;
        }
        if (option != 0) {
            options.contentByte = static_cast<uint8_t>(option);
            used = true;
        }
    }
    const ItemHandle handle = ResolveItemGrant(item, static_cast<uint32_t>(std::max(count, 0)), used ? &options : nullptr);
    return ResultUInt(result, handle.value);
}

// 10602 (item, [leave out what is worn = false]) -> the count held.
int32_t GetItemCountCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                        uint32_t argc) {
    if (argc == 0) return kSeqCommandNotHandled;
    const bool leaveOut = argc > 1 && ArgBool(args, argc, 1, frame);
    return ResultUInt(result, GetItemCountResolved(ArgHash(args, argc, 0, frame), leaveOut, false, false));
}

// 10603 (item, count) -> the count still held afterwards, or -1 when the removal failed. The
// play data is marked first, whatever the outcome.
int32_t DeleteItemCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args, uint32_t argc) {
    if (argc < 2) return kSeqCommandNotHandled;
    SetPlayDataScriptByte(1);
    const uint32_t item = ArgHash(args, argc, 0, frame);
    const int32_t count = ArgInt(args, argc, 1, frame);
    if (count < 0 || !DeleteItem(item, static_cast<uint32_t>(count))) return ResultInt(result, -1);
    return ResultInt(result, static_cast<int32_t>(GetItemCountResolved(item, false, false, false)));
}

// 10604 (handle, -): one of the entry the handle names.
int32_t DeleteItemByHandleCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                              uint32_t argc) {
    if (argc < 2) return kSeqCommandNotHandled;
    const ItemHandle handle{static_cast<uint32_t>(ArgInt(args, argc, 0, frame))};
    return ResultInt(result, DeleteItemByHandle(handle, 1) ? 1 : 0);
}

// 10605 (item, field, out) -> int 1 when the record exists: field 0 its name, 1 its second text,
// 2 its kind, 3 the byte after the kind, 4 its second head word; another field stores nothing.
int32_t GetItemInfoCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                       uint32_t argc) {
    if (argc < 2) return kSeqCommandNotHandled;
    const ItemHeader* record = GetItemRecord(ArgHash(args, argc, 0, frame));
    if (record == nullptr) return ResultInt(result, 0);
    switch (ArgInt(args, argc, 1, frame)) {
        case 0: StoreText(args, argc, 2, frame, record->nameText != nullptr ? record->nameText->forms[0] : ""); break;
        case 1: StoreText(args, argc, 2, frame, record->descText != nullptr ? *record->descText : ""); break;
        case 2: StoreInt(args, argc, 2, frame, record->kind); break;
        case 3: StoreInt(args, argc, 2, frame, record->category); break;
        case 4: StoreInt(args, argc, 2, frame, record->headWord2); break;
        default: break;
    }
    return ResultInt(result, 1);
}

int32_t ItemReservedCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return ResultInt(result, 0);
}

// 10607 (table, out item, out count) -> int 1 when an item was drawn. A draw from the item table
// (common and map) of the id, its losing entries left out; the outputs take the item and its
// count (0 without a draw, else at least 1) when they are references.
int32_t DrawItemTableCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                         uint32_t argc) {
    const uint32_t table = ArgHash(args, argc, 0, frame);
    ITEM_TABLE_DRAW request;
    request.commonTable1 = request.mapTable1 = request.commonTable2 = request.mapTable2 = table;
    request.ignoreLose = 1;
    ITEM_DRAW_RESULT drawn;
    const bool ok = DrawFromItemTables(request, drawn) && drawn.itemId != 0;
    StoreUInt(args, argc, 1, frame, ok ? drawn.itemId : 0);
    StoreUInt(args, argc, 2, frame, ok ? std::max<uint32_t>(drawn.count, 1) : 0);
    return ResultInt(result, ok ? 1 : 0);
}

// 10608 (item) -> int 1: a recipe item's byte flag becomes obtained unless it is further.
int32_t LearnRecipeCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                       uint32_t argc) {
    uint32_t flag = 0;
    if (GetKeyItemFlagB(ArgHash(args, argc, 0, frame), flag)) seq_items_detail::MarkObtained(flag);
    return ResultInt(result, 1);
}

// 10609 (item) -> int 1: the same for a music score; thirty scores held unlock their trophies.
int32_t GetMusicScoreCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                         uint32_t argc) {
    uint32_t flag = 0;
    if (GetKeyItemByteFlag(ArgHash(args, argc, 0, frame), flag)) seq_items_detail::MarkObtained(flag);
    if (CountObtainedMusic() >= 30) CheckTrophyConditions(kTrophyKindMusic, false, 30, 0, false);
    return ResultInt(result, 1);
}

// 10610 -> int 1: one more event counted, at most 999,999,999.
int32_t CountPlayEventCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    if (CGDDPlayData* play = GetPlayData()) CPlayData::AddCappedCount(play->m_playEventCount, 1);
    return ResultInt(result, 1);
}

}  // namespace vesk::seq_cmd
