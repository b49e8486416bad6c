// Random dungeon environment and placement queries.
#include "game/save/access/random_dungeon_queries.h"

#include "engine/effect/effect_manager.h"
#include "engine/runtime/random_channels.h"
#include "game/data/loaded_table.h"
#include "game/data/dungeon/random_dungeon_env_config.h"
#include "game/data/dungeon/random_dungeon_placement_num_config.h"

namespace vesk {
namespace random_dungeon_queries_detail {

// A draw on this channel advances a sequence that the other draws here share, so adding, dropping
// or reordering one changes the results that follow.
constexpr uint16_t kChannel = 10;

const GDSRandomDungeonEnvConfig* Env() {
    return LoadedGameTable<GDSRandomDungeonEnvConfig>(GameDataSlot::RandomDungeonEnvConfig);
}
const GDSRandomDungeonPlacementNumConfig* Placement() {
    return LoadedGameTable<GDSRandomDungeonPlacementNumConfig>(GameDataSlot::RandomDungeonPlacementNumConfig);
}

// Two nested runs are walked: the dungeon's group gives a slice of `types`, and the type matching
// `kind` gives a slice of `data`. Both slices are also bounded by the list's own count, so a run
// that reaches past the end is cut short instead of read.
uint32_t EnemyValue(const TRecordList<RandomDungeonGroup>& index, const TRecordList<RandomDungeonEnemyType>& types,
                    const TRecordList<RandomDungeonEnemyRecord>& data, const GDSRandomDungeonEnvConfig& env,
                    uint32_t dungeonId, uint8_t level, uint8_t kind, uint32_t column) {
    const RandomDungeonGroup* group = FindTableRecord(env, index, dungeonId);
    // The column is checked here because it indexes `enemies` directly further down.
    if (group == nullptr || column >= 5 || types.Data() == nullptr || data.Data() == nullptr) return 0;
    for (uint32_t i = group->first; i < uint32_t{group->first} + group->count && i < types.GetCount(); ++i) {
        const RandomDungeonEnemyType& type = types.Data()[i];
        if (type.type != kind) continue;
        const RandomDungeonEnemyRecord* found = nullptr;
        for (uint32_t r = type.first; r < uint32_t{type.first} + type.count && r < data.GetCount(); ++r) {
            // The rows of a run must ascend by `firstFloor`, since the walk stops at the first one
            // above the level. With thresholds 1, 10 and 20, level 15 keeps the row of 10; a lower
            // threshold placed after 20 would never be reached.
            if (data.Data()[r].firstFloor > level) break;
            found = &data.Data()[r];
        }
        // The first type of the right kind settles the answer, even when its run has no row for
        // the level. A second entry of the same kind is not tried.
        return found != nullptr ? found->enemies[column] : 0u;
    }
    return 0;
}

const ObjectNumRow* PlacementRow(uint32_t dungeonId, uint32_t table, uint8_t floor) {
    const GDSRandomDungeonPlacementNumConfig* placement = Placement();
    return placement != nullptr && dungeonId != 0 ? placement->FindObjectNumRow(dungeonId, table, floor) : nullptr;
}

// Two different fallbacks: 1 without the game data root, but 0 when the root exists and the
// environment table is not ready.
float Tuning(uint32_t position) {
    if (GetGameDataRoot() == nullptr) return 1.0f;
    const GDSRandomDungeonEnvConfig* env = Env();
    return env != nullptr ? env->GetValueSlot(position) : 0.0f;
}

}  // namespace random_dungeon_queries_detail

using namespace random_dungeon_queries_detail;

bool IsVudorariFloor(uint32_t dungeonId, uint8_t floor) {
    const GDSRandomDungeonEnvConfig* env = Env();
    return env != nullptr && dungeonId != 0 && env->IsVudorariFloor(dungeonId, floor);
}
bool IsTutorialFloor(uint32_t dungeonId, uint8_t floor) {
    const GDSRandomDungeonEnvConfig* env = Env();
    return env != nullptr && dungeonId != 0 && env->IsTutorialFloor(dungeonId, floor);
}
bool IsBossFloor(uint32_t dungeonId, uint8_t floor) {
    const GDSRandomDungeonEnvConfig* env = Env();
    return env != nullptr && dungeonId != 0 && env->IsBossFloor(dungeonId, floor);
}
bool IsRestFloor(uint32_t dungeonId, uint8_t floor) {
    const GDSRandomDungeonEnvConfig* env = Env();
    return env != nullptr && dungeonId != 0 && env->IsRestFloor(dungeonId, floor);
}

// The fallback is 1 and not 0, the same value a level without a record gets.
float GetDangerLvEnvValue(uint8_t level) {
    const GDSRandomDungeonEnvConfig* env = Env();
    return env != nullptr ? env->GetDangerLevelValue(level) : 1.0f;
}

uint32_t GetHappenExtraEnemyValue(uint32_t dungeonId, uint8_t level, uint8_t kind, uint32_t column) {
    const GDSRandomDungeonEnvConfig* env = Env();
    if (env == nullptr) return 0;
    return EnemyValue(env->m_extraEnemyIndex, env->m_extraEnemyTypes, env->m_extraEnemyData, *env, dungeonId, level,
                      kind, column);
}

uint32_t GetHappenPowEnemyValue(uint32_t dungeonId, uint8_t level, uint8_t kind, uint32_t column) {
    const GDSRandomDungeonEnvConfig* env = Env();
    if (env == nullptr) return 0;
    return EnemyValue(env->m_powEnemyIndex, env->m_powEnemyTypes, env->m_powEnemyData, *env, dungeonId, level, kind,
                      column);
}

// Both outputs are written on every path, so the caller need not set them first. `count` is filled
// in even when `enable` comes out false.
void GetPlacementFlags(uint32_t dungeonId, uint8_t floor, bool& enable, uint32_t& count) {
    const ObjectNumRow* row = PlacementRow(dungeonId, 4, floor);
    enable = row == nullptr || row->values[0] == 0;
    count = row != nullptr ? row->values[1] : 5u;
}

uint32_t DrawHappenFloorIndex(uint32_t dungeonId, uint8_t floor) {
    const GDSRandomDungeonEnvConfig* env = Env();
    const RandomDungeonHappenRecord* row = env != nullptr && dungeonId != 0 ? env->FindFloorBaseData(dungeonId, floor) : nullptr;
    // 52 is one past the last index and also the answer for a missing row, so a caller must test
    // for it before indexing with the result.
    if (row == nullptr) return 52;
    uint32_t sum = 0;
    for (uint8_t w : row->topicWeights) sum += w;
    varo::IRand* rand = varo::GetRandomChannel(kChannel);
    // The draw is moved up to start at 1, so an entry of weight 0 can never be picked. With a sum
    // of 0 or 1 nothing is drawn; without a channel, r stays 1 and the first nonzero weight wins.
    uint32_t r = sum <= 1 || rand == nullptr ? 1u : rand->Rand(sum) + 1;
    for (uint32_t i = 0; i < 52; ++i) {
        // Weights 3, 0, 2 with r = 4: 4 is above 3, leaving 1; 1 is above 0 and stays 1; 1 is
        // within 2, so index 2 is returned. Subtracting only after this test keeps the unsigned r
        // from wrapping.
        if (r <= row->topicWeights[i]) return i;
        r -= row->topicWeights[i];
    }
    return 52;
}

bool RollHappenFloorChance(uint32_t dungeonId, uint8_t floor) {
    const GDSRandomDungeonEnvConfig* env = Env();
    const RandomDungeonHappenRecord* row = env != nullptr && dungeonId != 0 ? env->FindFloorBaseData(dungeonId, floor) : nullptr;
    if (row == nullptr) return false;
    // The roll is from 1 to 100, so a chance of 30 succeeds on 1 to 30, 0 never succeeds and 100
    // or more always does. A missing row returns earlier and uses up no draw.
    return row->chance >= varo::GetRandomIntRange(kChannel, 1, 100);
}

uint32_t DrawPlacementCount(uint32_t dungeonId, uint8_t floor, uint32_t table) {
    // Other table numbers are turned away before the lookup, so they give 0 without a draw.
    const ObjectNumRow* row = table == 7 || table == 8 ? PlacementRow(dungeonId, table, floor) : nullptr;
    if (row == nullptr) return 0;
    return static_cast<uint32_t>(varo::GetRandomIntRange(kChannel, row->values[0], row->values[1]));
}

float DrawPlacementRate(uint32_t dungeonId, uint32_t kind, uint8_t floor) {
    // The lower bound matters as well: kind 0 would wrap to a huge table number in the subtraction
    // below.
    if (kind < 1 || kind > 7) return 0.0f;
    const ObjectNumRow* row = PlacementRow(dungeonId, kind - 1, floor);
    if (row == nullptr) return 0.0f;
    // The row holds hundredths: a row of 50 and 150 gives a rate from 0.5 to 1.5 in steps of 0.01.
    return static_cast<float>(varo::GetRandomIntRange(kChannel, row->values[0], row->values[1])) * 0.01f;
}

float GetDungeonTuning0() { return Tuning(0); }
float GetDungeonTuning1() { return Tuning(1); }
float GetDungeonTuning2() { return Tuning(2); }
float GetDungeonTuning3() { return Tuning(3); }
float GetDungeonTuning4() { return Tuning(4); }

float GetDungeonTuningByKind(uint32_t kind) {
    // Indexed by kind, so the order is part of the contract: kind 0 reads position 8 and kind 4
    // reads position 7. Unlike the numbered getters, this one answers 0 and not 1 without the
    // root.
    static constexpr uint32_t kPositions[6] = {8, 9, 10, 11, 7, 5};
    const GDSRandomDungeonEnvConfig* env = Env();
    return env != nullptr && kind < 6 ? env->GetValueSlot(kPositions[kind]) : 0.0f;
}

uint16_t GetCureStMomoValue(uint32_t id) {
    const GDSRandomDungeonEnvConfig* env = Env();
    if (env == nullptr || env->m_cureSteps.Data() == nullptr) return 0;
    for (uint32_t i = 0; i < env->m_cureSteps.GetCount(); ++i) {
        // An exact match, not a threshold as in the enemy rows: an id between two entries gives 0.
        // The first of several equal entries wins.
        if (env->m_cureSteps.Data()[i].firstFloor == id) return env->m_cureSteps.Data()[i].value;
    }
    return 0;
}

// `ids` must point to a full array of kDungeonIdArraySize entries. A 0 does not end the search, so
// ids may follow gaps, and asking for id 0 tells whether a slot is empty.
bool ContainsId(const uint32_t* ids, uint32_t id) {
    if (ids == nullptr) return false;
    for (uint32_t i = 0; i < kDungeonIdArraySize; ++i) {
        if (ids[i] == id) return true;
    }
    return false;
}

// The array is left as it was, so the caller has to clear it before a second call, or the same
// references are dropped again. An id stored twice is released twice.
void ReleaseAllById(const uint32_t* ids) {
    if (ids == nullptr) return;
    for (uint32_t i = 0; i < kDungeonIdArraySize; ++i) {
        if (ids[i] != 0) varo::ReleaseEffectResource(&ids[i]);
    }
}

}  // namespace vesk
