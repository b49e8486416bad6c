// Built sequence command handlers of the battle set-up family (enemy generation, funya squads and
// the battle's end). The family's other commands answer "not handled" until they are built here.
#include "engine/app/time_scale_fade.h"
#include "engine/foundation/seq_context.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/runtime/frame_clock.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_pickup_camera.h"
#include "game/command/seq_command_args.h"
#include "game/command/seq_command_handlers.h"
#include "game/funya/funya_manager.h"
#include "game/save/game_data_container.h"

namespace vesk::seq_cmd {

// 4010: the boss's finish ends: its pick-up shot and finish mark, the time scale back to 1 at
// once, and the white of the finish fading out on the draw slot over half a second.
int32_t EndBossFinishCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    if (CBattleManager* manager = GetBattleManager()) {
        EndPickUpCamera(manager, 0);
        manager->bossDeathCamera = 0;
    }
    varo::InitTimeScale(1.0f);
    varo::SetGlobalTimeScale(1.0f);
    static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr float kClear[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    varo::StartFade(varo::GetFadeSlotSet(), varo::kFadeSlotOnDraw, kWhite, kClear, 0.5f, true);
    return ResultInt(result, 1);
}

// 4020 (re-sync flag): the funya squads' members sent back; with the flag the party's squads are
// placed again.
int32_t DisbandFunyaSquadCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    if (CFunyaManager* funya = GetFunyaManager()) {
        funya->DisbandFunyaSquadMembers();
        if (ArgBool(args, count, 0, frame)) funya->UpdatePartyFunyaSquads(false);
    }
    return ResultInt(result, 1);
}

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
