// Built sequence command handlers of the battle set-up family (enemy generation, funya squads and
// the battle's end). The family's other commands answer "not handled" until they are built here.
#include "engine/foundation/seq_context.h"
#include "game/save/game_data_container.h"
#include "game/command/seq_command_handlers.h"

namespace vesk::seq_cmd {

// 4023: during an encounter the battle's end waits for the event: the outcome record's wait flag,
// and its wait time when the seconds are above 0 (a wait already set keeps its time otherwise).
int32_t HoldVictoryWaitCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    if (result == nullptr) return kSeqCommandNotHandled;
    result->Clear();
    if (count == 0) {
        result->SetInt(0);
        return kSeqCommandDone;
    }
    GameDataTableSet* data = GetGameDataContainer();
    if (data != nullptr && data->partyStatus.work.battle.encounterId != 0) {
        BattleOutcomeRecord& outcome = data->battleOutcome;
        outcome.eventWait = 1;
        const float seconds = args[0].ToFloat(&frame);
        if (seconds > 0.0f) outcome.eventWaitTime = seconds;
    }
    result->SetInt(1);
    return kSeqCommandDone;
}

}  // namespace vesk::seq_cmd
