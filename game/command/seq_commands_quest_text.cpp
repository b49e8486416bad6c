// Built sequence command handlers: quests and requests, ship requests, player position, map set-up refresh,
// texts. The family's other commands answer "not handled" until they are built here.
#include "engine/foundation/hash.h"
#include "game/command/seq_command_args.h"
#include "game/command/seq_command_handlers.h"
#include "game/data/text_queries.h"
#include "game/field/ship_boarding.h"
#include "game/map/map_refresh.h"
#include "game/object/property_values.h"
#include "game/save/access/quest_queries.h"
#include "game/world/game_world.h"

namespace vesk::seq_cmd {
namespace seq_quest_text_detail {

// The ship and airship request bytes: 1 for a true flag, 2 for a false one.
constexpr uint8_t VehicleRequest(bool flag) {
    return flag ? 1 : 2;
}

}  // namespace seq_quest_text_detail

// 10230 (quest id, progress): the quest's progress byte (nothing for a quest the table lacks).
int32_t SetQuestProgressCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                            uint32_t count) {
    if (count < 2) return kSeqCommandNotHandled;
    SetQuestStateById(ArgHash(args, count, 0, frame), static_cast<uint8_t>(ArgInt(args, count, 1, frame) & 0xFF));
    return ResultInt(result, 1);
}

// 10233 (item): the item a quest's purpose is handed over with.
int32_t SetHandOverItemCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    using varo::operator""_h;
    if (count == 0) return kSeqCommandNotHandled;
    PropertyValues::Put("hand_over_questPurposeItem"_h, 0, varo::ParamValue::UInt(ArgHash(args, count, 0, frame)));
    return ResultInt(result, 1);
}

// 10240 (flag): the ship request; 0 without an argument or the field world.
int32_t SetShipRequestCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t count) {
    CScnGameWorld* world = GetScnGameWorld();
    if (count == 0 || world == nullptr) return ResultInt(result, 0);
    world->SetShipRequest(seq_quest_text_detail::VehicleRequest(ArgBool(args, count, 0, frame)));
    return ResultInt(result, 1);
}

// 10241 (flag): the airship request, left alone while the airship is ridden.
int32_t SetAirshipRequestCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    CScnGameWorld* world = GetScnGameWorld();
    if (count == 0 || world == nullptr) return ResultInt(result, 0);
    SetAirshipRequest(*world, seq_quest_text_detail::VehicleRequest(ArgBool(args, count, 0, frame)));
    return ResultInt(result, 1);
}

int32_t RefreshMapSetupCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc) {
    if (args == nullptr || argc < 1) return 0;
    const bool refreshed = RunMapRefresh(MapRefreshKindFromArg(args[0], &context));
    return ResultInt(result, refreshed ? 1 : 0);
}
int32_t IsMapSetupPendingCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc) {
    if (args == nullptr || argc < 1) return 0;
    const bool busy = IsMapRefreshBusy(MapRefreshKindFromArg(args[0], &context));
    return ResultInt(result, busy ? 1 : 0);
}

// 10301 (text id, variant): the text of any text table, "" when none holds it.
int32_t GetTextCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args, uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    const TextEntry text =
        GetTextAnyTable(ArgHash(args, count, 0, frame), static_cast<uint8_t>(ArgInt(args, count, 1, frame)));
    return ResultText(result, frame, text != nullptr && *text != nullptr ? *text : "");
}

}  // namespace vesk::seq_cmd
