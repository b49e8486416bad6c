// The NPC-controller entry of a roaming enemy: its defaults, what the enemy encounter tables say of
// the enemy kind's view and speeds, the sea symbols' stealth views and the two areas.
#include "game/battle/enemies/enemy_npc_registration.h"

#include <cstdlib>

#include "engine/foundation/hash.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/game_data_slots.h"
#include "game/data/loaded_table.h"
#include "game/data/battle/symbol_encount_config.h"
#include "game/save/access/kingdom_research.h"

namespace vesk {
using varo::operator""_h;

namespace {

// A view record's distance (also the second distance), half of its full angle, its value and flag.
void ApplyView(EnemyNpcRegistration& r, const DetectTypeRecord* view) {
    if (view == nullptr) return;
    r.viewDistance = view->value1;
    r.secondDistance = view->value1;
    r.viewHalfAngle = view->angle * 0.5f;
    r.viewValue = view->value2;
    r.viewFlag = view->flag;
}

template <class Table>
void ApplySpeed(const Table& table, uint32_t speedId, float& factor) {
    if (const SpeedTypeRecord* speed = speedId != 0 ? table.FindSpeedType(speedId) : nullptr) factor = speed->speed;
}

// A symbol's record names its view, its walking and running speeds and its view byte; at sea the
// stealth researches put their own views in place of the record's.
void ApplySymbolTables(EnemyNpcRegistration& r, bool sea) {
    const auto* table = LoadedGameTable<GDSSymbolEncountEnemyConfig>(GameDataSlot::SymbolEncountEnemyConfig);
    const SymbolEncountEnemyRecord* enemy = table != nullptr ? table->FindEnemy(r.modelId) : nullptr;
    if (enemy == nullptr) return;
    uint32_t view = enemy->detectType;
    if (sea) {
        const uint32_t stealth =
            SeaStealthView(IsTechnologyResearched("ktech2103_01"_h), IsTechnologyResearched("ktech2103_02"_h));
        if (stealth != 0) view = stealth;
    }
    ApplyView(r, view != 0 ? table->FindDetectType(view) : nullptr);
    ApplySpeed(*table, enemy->speedType, r.speedFactor1);
    ApplySpeed(*table, enemy->chaseType, r.speedFactor2);
    r.viewByte = enemy->flag;
}

// A field battle enemy's record names its view and its walking speed.
void ApplyFieldTables(EnemyNpcRegistration& r) {
    const auto* table = LoadedGameTable<GDSEncountEnemyConfig>(GameDataSlot::EncountEnemyConfig);
    const EncountEnemyRecord* enemy = table != nullptr ? table->FindEnemy(r.modelId) : nullptr;
    if (enemy == nullptr) return;
    ApplyView(r, enemy->detectType != 0 ? table->FindDetectType(enemy->detectType) : nullptr);
    ApplySpeed(*table, enemy->speedType, r.speedFactor1);
}

EnemyNpcArea AreaAt(const float (&centre)[4], float radius) {
    EnemyNpcArea area;
    area.x = centre[0];
    area.y = centre[1];
    area.z = centre[2];
    area.yaw = centre[3];
    area.radius = radius;
    return area;
}

EnemyNpcArea AreaOf(const AreaShape& shape, float radius) {
    return AreaAt({shape.x, shape.y, shape.z, shape.yaw}, radius);
}

// The slot's own spot with its spawn radius; an entry standing at the origin (no spot of its own)
// and an extra enemy keep to the group's territory instead.
EnemyNpcArea WanderArea(const GENERATE_CHARA_INFO& slot, const GENERATE_GROUP_INFO& group) {
    EnemyNpcArea area = AreaAt(slot.position, slot.spawnExtra[0]);
    const float* p = slot.position;
    if (slot.entryValue != 0 && p[0] * p[0] + p[1] * p[1] + p[2] * p[2] <= 0.1f) area = AreaOf(group.areaB, 2.0f);
    if (slot.extra != 0 && group.areaB.a > 0.0f) area = AreaOf(group.areaB, group.areaB.a * 0.8f);
    return area;
}

// A stationary slot, and the two kinds that hold their ground, stand at their point.
bool StandsStill(const GENERATE_CHARA_INFO& slot) {
    static const uint32_t kStandingPhase = varo::CalcNameHash("para_ce00200_phese02");
    static const uint32_t kStandingBoss = varo::CalcNameHash("para_cb00300");
    return slot.stationary != 0 || slot.charaParamId == kStandingPhase || slot.charaParamId == kStandingBoss;
}

}  // namespace

uint32_t SeaStealthView(bool first, bool second) {
    if (first && second) return varo::CalcNameHash("detect_view_sea_enemy_stealth_03");
    if (first) return varo::CalcNameHash("detect_view_sea_enemy_stealth_01");
    if (second) return varo::CalcNameHash("detect_view_sea_enemy_stealth_02");
    return 0;
}

EnemyNpcRegistration MakeEnemyNpcRegistration(const GENERATE_CHARA_INFO& slot, const GENERATE_GROUP_INFO& group,
                                              uint32_t fieldObject) {
    bool sea = false;
    EnemyNpcRegistration r;
    r.fieldObject = fieldObject;
    r.entryValue = slot.entryValue;
    r.id = slot.id;
    r.modelId = EnemyGenerateManager::GetSpawnModelId(&group, slot, &sea);
    const bool symbol = group.kind == kGenerateGroupSymbol;
    r.mode = sea ? kEnemyNpcModeSea : kEnemyNpcMode;
    if (symbol) r.mode |= kEnemyNpcModeSymbol;
    if (group.kind == kGenerateGroupField) r.mode |= kEnemyNpcModeField;
    r.profile = StandsStill(slot) ? kEnemyNpcStands : kEnemyNpcWanders;
    const CBattleGlobalParam& tuning = GetBattleGlobalParam();
    r.findHeight = symbol ? tuning.npcEnemyFindHeightExInField : tuning.npcEnemyFindHeightEx;
    r.level = slot.level;
    r.levelDifference = static_cast<uint8_t>(std::abs(tuning.enemyStatusLvDifference_Low));
    if (symbol) {
        ApplySymbolTables(r, sea);
    } else if (group.kind == kGenerateGroupField) {
        ApplyFieldTables(r);
    }
    r.wander = WanderArea(slot, group);
    r.placement = AreaOf(group.areaC, group.areaC.a);
    if (group.areaC.kind == AreaShape::kBox) r.placement.halfDepth = group.areaC.c;
    // A stationary slot keeps to its own spot for both.
    if (slot.stationary != 0) {
        r.wander.flag = 0;
        r.wander.halfDepth = 0.0f;
        r.placement = r.wander;
    }
    return r;
}

}  // namespace vesk
