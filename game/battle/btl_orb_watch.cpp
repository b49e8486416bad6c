// The orb mission watchers of the battle: marks and counts per battle, the reports at a hit, a
// defeat, a steal, a status-64 damage step, the arena's end and when battle mode ends.
#include "game/battle/btl_orb_watch.h"

#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/record_lookups.h"
#include "game/dungeon/orb_mission_arena.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/orb_mission_state.h"

namespace vesk {
namespace btl_orb_watch_detail {

constexpr uint8_t kOrbCountedHitKind = 2;
// The status kinds a hit's missions look for (kind k as bit k).
constexpr int32_t kOrbWatchedStatusKinds[] = {0, 1, 2, 5, 6, 8, 9, 10};

uint32_t OrbTargetStatusKinds(const BtlCharaData* target) {
    const BtlAddStatusTable* table = GetBtlAddStatusTable();
    if (target == nullptr || table == nullptr || target->addStatusSlot == 0) return 0;
    uint32_t kinds = 0;
    for (int32_t kind : kOrbWatchedStatusKinds) {
        if (table->HasStatus(target->addStatusSlot, kind)) kinds |= 1u << kind;
    }
    return kinds;
}

// The character a battle character's data stands for (its parameter's base character), 0 when
// unknown.
uint32_t OrbTargetCharaCode(const BtlCharaData* target) {
    const CHARA_PARAM_INFO* param = target != nullptr && target->paramHash != 0 ? GetCharaParam(target->paramHash) : nullptr;
    return param != nullptr ? param->charaBaseId : 0;
}

}  // namespace btl_orb_watch_detail

using namespace btl_orb_watch_detail;

void BeginOrbMissionBattle(CBattleManager& manager, uint32_t leaderId, bool inArena, bool listed) {
    EnterOrbBattleMode(GetOrbMissionState(), manager.orbMarks, leaderId, inArena, listed);
    manager.orbEventCount = 0;
    manager.orbFunyaRuns = 0;
    manager.orbHitKind2Count = 0;
    manager.enemiesDefeated = 0;
}

void EndOrbMissionBattle(CBattleManager& manager) {
    OrbMissionState& state = GetOrbMissionState();
    ReportOrbMissionsOnBattleLeave(state, manager.orbMarks);
    manager.orbMarks.running = 0;
    // The drawn missions were this battle's: a later battle (one whose set-up draws nothing, or
    // one outside the arena) must not fulfil them. The slots keep their results for the scripts.
    for (ORB_MISSION_ENTRY& entry : state.entries) entry.active = 0;
}

void WatchOrbHit(CBattleManager& manager, const BtlCharaData* target, bool onEnemy, uint8_t hitKind) {
    if (hitKind == kOrbCountedHitKind) ++manager.orbHitKind2Count;
    // Only this hit's own count reports: a later hit of another kind must not report again.
    const uint32_t count = hitKind == kOrbCountedHitKind ? manager.orbHitKind2Count : 0;
    ReportOrbHit(GetOrbMissionState(), OrbTargetStatusKinds(target), onEnemy, count);
}

void WatchOrbDefeat(const CBattleManager& manager, const BtlCharaData* target, bool enemy, uint32_t finishingCmd,
                    uint8_t hitKind) {
    ORB_DEFEAT_INFO defeat{};
    defeat.skillId = finishingCmd;
    defeat.hitKind = hitKind;
    defeat.effectId = OrbTargetCharaCode(target);
    defeat.enemiesDefeated = enemy && manager.enemiesDefeated > 0 ? static_cast<uint32_t>(manager.enemiesDefeated) : 0;
    ReportOrbDefeat(GetOrbMissionState(), defeat);
}

void WatchOrbSteal() {
    AchieveOrbMission(GetOrbMissionState(), kOrbMissionSteal);
}

void CountOrbBattleEvent(CBattleManager& manager) {
    ReportOrbEventCount(GetOrbMissionState(), ++manager.orbEventCount);
}

void CountOrbFunyaRun(CBattleManager& manager) {
    ReportOrbFunyaRun(GetOrbMissionState(), ++manager.orbFunyaRuns);
}

void WatchOrbCounterSpark() {
    AchieveOrbMission(GetOrbMissionState(), kOrbMissionArenaCommand);
}

void WatchOrbStatusDamage() {
    AchieveOrbMission(GetOrbMissionState(), kOrbMissionStatusDamage);
}

void WatchOrbArenaEnd(const CBattleManager& manager) {
    if (manager.orbMarks.running == 0 || !IsOrbMissionArena() || !AreFloorEnemiesDefeated()) return;
    AchieveOrbMission(GetOrbMissionState(), kOrbMissionArenaEnd);
}

}  // namespace vesk
