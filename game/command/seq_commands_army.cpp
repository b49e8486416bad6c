// Built sequence command handlers: army battle.
// The family's other commands answer "not handled" until they are built here.
#include "engine/foundation/seq_context.h"
#include "game/army/army_battle_manager.h"
#include "game/command/seq_command_handlers.h"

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

}  // namespace vesk::seq_cmd
