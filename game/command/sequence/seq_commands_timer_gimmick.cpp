// Sequence command handlers of the NPC, gimmick, timer and guardian battle family: countdown
// timers on the field world's and the battle manager's lists (a timer that runs out fires
// trigger kind 71 with its id), the map's conditional pieces refreshed, the request ids left for
// the request window, a quest step's timer bound and ended, the guardian battle started (its
// level and reward), read and cleared, and the commands that answer a fixed value.
#include <algorithm>

#include "engine/foundation/hash.h"
#include "engine/object/map_controller.h"
#include "game/battle/battle_manager.h"
#include "game/command/sequence/seq_command_args.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/data/battle/encount_config.h"
#include "game/data/sound/guide_guardian_sound_config.h"
#include "game/data/loaded_table.h"
#include "game/event/world_events.h"
#include "game/map/arrangement/map_instance_overrides.h"
#include "game/object/property_values.h"
#include "game/save/access/item_draws.h"
#include "game/save/flags/flag_queries.h"
#include "game/timer/timer_list.h"
#include "game/world/game_world.h"
#include "game/world/quest_timer.h"

namespace vesk::seq_cmd {
namespace seq_timer_gimmick_detail {

using varo::operator""_h;

int32_t SetTimerOn(TimerList* timers, varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                   uint32_t count) {
    if (count < 2) return kSeqCommandNotHandled;
    if (timers != nullptr) SetWorldCountdownTimer(*timers, ArgHash(args, count, 0, frame), ArgFloat(args, count, 1, frame));
    return ResultInt(result, 1);
}

}  // namespace seq_timer_gimmick_detail

using namespace seq_timer_gimmick_detail;

// 10200 (any): 0.
int32_t ReturnZeroCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    return ResultInt(result, 0);
}

// 10201: the field world byte it stands for is never set.
int32_t GetWorldStatusByteCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return ResultUInt(result, 0);
}

// 10207: nothing.
int32_t NoOperation2Cmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return ResultInt(result, 1);
}

// 10209: the map's conditional pieces, their visibility and moves applied again, and the map
// objects asked to check their conditions. Without the map controller the result is left as it
// was.
int32_t RefreshMapConditionCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    varo::IMapController* maps = varo::GetMapController();
    if (maps == nullptr) return kSeqCommandDone;
    ApplyConditionalMapInstances();
    SetMapInstanceLodVisible(0, true);
    ApplyMapInstanceMoves(0, true);
    constexpr uint32_t kOnCheckValidCondition = "OnCheckValidCondition"_h;
    maps->SendEventToCurrentMap(&kOnCheckValidCondition, nullptr, 0, 0);
    return ResultInt(result, 1);
}

// 10210 / 10213 (timer id, seconds): a countdown on the field world's / the battle manager's list.
int32_t SetWorldTimerCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                         uint32_t count) {
    CScnGameWorld* world = GetScnGameWorld();
    return SetTimerOn(world != nullptr ? &world->GetTimers() : nullptr, result, frame, args, count);
}
int32_t SetBattleTimerCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t count) {
    CBattleManager* battle = GetBattleManager();
    return SetTimerOn(battle != nullptr ? &battle->GetTimers() : nullptr, result, frame, args, count);
}

// 10211 (timer id, seconds, quest id, phase = 0): a countdown set on the field world's list and
// bound to the quest step (the phase given, else the quest's next one), held until the quest
// starts it. Not handled with fewer than 3 arguments or when the timer cannot be set.
int32_t StartTimedQuestCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    if (count < 3) return kSeqCommandNotHandled;
    CScnGameWorld* world = GetScnGameWorld();
    const uint32_t timerId = ArgHash(args, count, 0, frame);
    if (world != nullptr) SetWorldCountdownTimer(world->GetTimers(), timerId, ArgFloat(args, count, 1, frame));
    const uint8_t phase = count > 3 ? static_cast<uint8_t>(ArgUInt(args, count, 3, frame) & 0xFFu) : 0;
    if (!BindQuestTimer(timerId, ArgHash(args, count, 2, frame), phase)) return kSeqCommandNotHandled;
    return ResultInt(result, 1);
}

// 10212: the quest step's timer finished without its end (no trigger fires) and the binding
// forgotten.
int32_t EndTimedQuestCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    EndQuestTimer();
    return ResultInt(result, 1);
}

// 10214 (four references): the four values of the current guardian battle's record stored as
// floats; nothing without the world, a battle or its record. The result is left as it was.
int32_t GetGuardianBattleFloatsCmd(varo::ExprValue*, varo::ExprContext& frame, const varo::ExprValue* args,
                                   uint32_t count) {
    CScnGameWorld* world = GetScnGameWorld();
    const uint32_t id = world != nullptr ? world->GetGuardianBattle().battleId : 0;
    const auto* battles = LoadedGameTable<GDSGurdianBattleConfig>(GameDataSlot::GurdianBattleConfig);
    const GurdianBattleRecord* record = battles != nullptr && id != 0 ? battles->FindGurdianBattleRecord(id) : nullptr;
    if (record == nullptr) return kSeqCommandDone;
    for (uint32_t i = 0; i < 4; ++i) StoreFloat(args, count, i, frame, record->floats[i]);
    return kSeqCommandDone;
}

// 10216 (request id, text id): the ids the request window reads.
int32_t SetRequestIdsCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                         uint32_t count) {
    if (count < 2) return kSeqCommandNotHandled;
    PropertyValues::Put("gds_request_id"_h, 0, varo::ParamValue::UInt(ArgHash(args, count, 0, frame)));
    PropertyValues::Put("gds_request_textId"_h, 0, varo::ParamValue::UInt(ArgHash(args, count, 1, frame)));
    return ResultInt(result, 1);
}

// 10217 (guardian battle id): the guardian battle state cleared, then, for a battle whose record,
// enemy placement (common table) and first character's encounter (common table, with members)
// exist, filled: the level is the record's base plus its step for each fight counted in the
// record's byte flag, at most its maximum; the reward is drawn from the record's item table (a
// count above 1 kept as 1). The result is 1 in every case.
int32_t StartGuardianBattleCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                               uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    ResultInt(result, 1);
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return kSeqCommandDone;
    world->ResetGuardianBattle();
    const uint32_t id = ArgHash(args, count, 0, frame);
    if (id == 0) return kSeqCommandDone;
    const auto* battles = LoadedGameTable<GDSGurdianBattleConfig>(GameDataSlot::GurdianBattleConfig);
    const GurdianBattleRecord* record = battles != nullptr ? battles->FindGurdianBattleRecord(id) : nullptr;
    const auto* placements = LoadedGameTable<GDSEnemyPlacementConfig>(GameDataSlot::EnemyPlacementConfigCommon);
    const uint32_t placementId = record != nullptr ? static_cast<uint32_t>(record->value7) : 0;
    const EnemyPlacementRecord* placement =
        placements != nullptr && placementId != 0 ? placements->FindEnemyPlacementRecord(placementId) : nullptr;
    const EnemyPlacementParam* first = GDSEnemyPlacementConfig::GetPlacementParamAt(placement, 0);
    if (first == nullptr) return kSeqCommandDone;
    const auto* encounters = LoadedGameTable<GDSEncountConfig>(GameDataSlot::EncountConfigCommon);
    const uint32_t encounterId = static_cast<uint32_t>(first->value);
    const EncountRecord* encounter = encounters != nullptr ? encounters->FindEncount(encounterId) : nullptr;
    if (encounter == nullptr || encounter->members == nullptr || encounter->memberCount == 0) return kSeqCommandDone;
    const uint32_t counterFlag = static_cast<uint32_t>(record->value2);
    const uint32_t fights = vesk::GetGlobalByteFlag(&counterFlag);
    const uint32_t raised = record->value4 + static_cast<uint32_t>(record->value5) * fights;
    const uint8_t level = static_cast<uint8_t>(std::min<uint32_t>(raised, record->value6));
    world->StartGuardianBattleState(id, encounterId, record->value7, level, static_cast<uint32_t>(record->value8));
    ITEM_TABLE_DRAW request;
    request.commonTable1 = request.mapTable1 = request.commonTable2 = request.mapTable2 =
        static_cast<uint32_t>(record->value9);
    ITEM_DRAW_RESULT drawn;
    if (!DrawFromItemTables(request, drawn)) drawn = ITEM_DRAW_RESULT{};
    GUARDIAN_BATTLE_INFO& state = world->GetGuardianBattle();
    if (state.battleId != 0) {
        state.rewardItem = drawn.itemId;
        state.rewardCount = std::min<uint32_t>(drawn.count, 1);
    }
    return kSeqCommandDone;
}

// 10218 (up to 12 references): the guardian battle state: battle id, encounter character,
// placement, level, record value and map (unsigned), the leader's start place x, y, z and facing
// in degrees (floats), the reward item and its count (unsigned). Nothing stored without the world.
int32_t GetGuardianBattleInfoCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                 uint32_t count) {
    if (CScnGameWorld* world = GetScnGameWorld()) {
        const GUARDIAN_BATTLE_INFO& state = world->GetGuardianBattle();
        const uint32_t words[6] = {state.battleId, state.value1, static_cast<uint32_t>(state.value2),
                                   state.level, state.value4, static_cast<uint32_t>(state.value5)};
        for (uint32_t i = 0; i < 6; ++i) StoreUInt(args, count, i, frame, words[i]);
        for (uint32_t i = 0; i < 3; ++i) StoreFloat(args, count, 6 + i, frame, state.startPosition[i]);
        StoreFloat(args, count, 9, frame, state.startFacing);
        StoreUInt(args, count, 10, frame, state.rewardItem);
        StoreUInt(args, count, 11, frame, state.rewardCount);
    }
    return ResultInt(result, 1);
}

// 10219: the guardian battle state cleared.
int32_t ResetGuardianBattleInfoCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    if (CScnGameWorld* world = GetScnGameWorld()) world->ResetGuardianBattle();
    return ResultInt(result, 1);
}

}  // namespace vesk::seq_cmd
