// Built sequence command handlers: army battle.
// The family's other commands answer "not handled" until they are built here.
#include "engine/foundation/seq_context.h"
#include "game/army/army_battle_manager.h"
#include "engine/foundation/hash.h"
#include "game/command/seq_command_args.h"
#include "game/command/seq_command_handlers.h"
#include "game/object/property_values.h"
#include "game/save/flag_queries.h"

namespace vesk::seq_cmd {

int32_t AlwaysTrueCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    if (result != nullptr) result->SetInt(1);
    return 1;
}

// 10422 (troop id, route id as a name): the troop's easy route is replaced, or dropped for route 0.
// Without a running army battle nothing changes; the answer is 1 either way.
int32_t SetArmyTroopRouteCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    if (count < 2 || result == nullptr) return kSeqCommandNotHandled;
    const uint32_t troopId = args[0].ToUnsigned(&frame);
    const uint32_t routeId = args[1].ToHash(&frame);
    if (CArmyBattleData* data = GetArmyBattleManager().m_pData) SetArmyGroupRoute(*data, troopId, routeId);
    result->Clear();
    result->SetInt(1);
    return kSeqCommandDone;
}

// 10415 (phase): the mission's phase byte flag.
int32_t SetMissionPhaseCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    using varo::operator""_h;
    if (count == 0) return kSeqCommandNotHandled;
    static constexpr uint32_t kMissionPhase = "mission_phase"_h;
    vesk::SetTempMissionByteFlag(&kMissionPhase, static_cast<uint32_t>(ArgInt(args, count, 0, frame) & 0xFF));
    return ResultInt(result, 1);
}

// 10423 (condition, second condition): what the mission's victory condition texts show instead.
int32_t SetArmyVictoryConditionCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                   uint32_t count) {
    using varo::operator""_h;
    if (count < 2) return kSeqCommandNotHandled;
    PropertyValues::Put("army_victory_condition_overwrite"_h, 0, varo::ParamValue::UInt(ArgHash(args, count, 0, frame)));
    PropertyValues::Put("army_victory_condition_overwrite2"_h, 0, varo::ParamValue::UInt(ArgHash(args, count, 1, frame)));
    return ResultInt(result, 1);
}

}  // namespace vesk::seq_cmd
