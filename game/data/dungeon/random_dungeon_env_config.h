// GDSRandomDungeonEnvConfig (root slot "RandomDungeonEnvConfig"): the rules that furnish a random
// dungeon's floors: happening chances and topic weights, strong and extra enemies, rest, boss,
// tutorial and vudorari floors, cure steps, danger levels, orb requirements, orb treasure boxes,
// map type rates, and three fixed slot blocks held inside the table. Staged load: a failed walk
// leaves the table untouched. Index lists (dungeon id, run of a data list) are sorted at their
// list ends; data runs are walked with bound tests. Slot entries naming a slot outside their
// block are refused.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// An index record: a dungeon id and the run of data records that belongs to it.
struct RandomDungeonGroup {
    uint32_t id;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const RandomDungeonGroup& r) { return r.id; }
};
// "RD_HAPPEN_FLR_POW_ENEMY_TYPE" and "RD_HAPPEN_FLR_EXTRA_ENEMY_TYPE".
struct RandomDungeonEnemyType {
    uint8_t type;
    uint16_t first;
    uint16_t count;
};
// "RD_HAPPEN_FLR_BASE_DATA": applies from its first floor on.
struct RandomDungeonHappenRecord {
    uint8_t firstFloor;
    uint8_t chance;  // percent
    uint8_t topicWeights[52];
};
// "RD_HAPPEN_FLR_POW_ENEMY_DATA" and "RD_HAPPEN_FLR_EXTRA_ENEMY_DATA".
struct RandomDungeonEnemyRecord {
    uint8_t firstFloor;
    uint32_t enemies[5];
};
// "RD_CURE_ST_MOMO_INFO".
struct RandomDungeonCureRecord {
    uint8_t firstFloor;
    uint16_t value;
};
// "RD_DANGER_LV_ENV_INFO".
struct RandomDungeonDangerRecord {
    uint8_t level;
    float value;
    static uint64_t GetKey(const RandomDungeonDangerRecord& r) { return r.level; }
};
// "RD_NPC_ORB_REQ_NUM_INFO".
struct RandomDungeonOrbRequirement {
    uint32_t id;
    int32_t count;
    static uint64_t GetKey(const RandomDungeonOrbRequirement& r) { return r.id; }
};
// "RD_TBOX_DANGER_INFO" slot.
struct RandomDungeonTboxDangerSlot {
    uint8_t index;
    uint8_t value;
    uint32_t hash;
};
static_assert(sizeof(RandomDungeonTboxDangerSlot) == 8);
// "RD_FLOOR_TOPICS_INFO" slot, one per floor topic.
struct RandomDungeonTopicSlot {
    uint32_t hashes[4];
    uint16_t flags;  // bits 0 to 12
    uint8_t index;
    uint32_t flag12Hash;
    float value;
};
static_assert(sizeof(RandomDungeonTopicSlot) == 28);
// "RD_TOTAL_ORB_TBOX_INFO" with its run of items.
struct RandomDungeonOrbBoxIndex {
    uint16_t value1;
    uint16_t value2;
    uint32_t hash3;
    uint16_t value4;
    uint16_t first;
    uint16_t count;
};
// "RD_TOTAL_ORB_TBOX_ITEM".
struct RandomDungeonOrbBoxItem {
    int32_t value1;
    uint16_t value2;
    uint8_t value3;
    uint8_t value4;
    uint16_t value5;
    uint16_t value6;  // value 5 where the file gives a negative value
    const ConditionBuffer* condition;
};
// "RD_MAP_TYPE_RND_RATE_RATE": absent values stay 0.
struct RandomDungeonRateRecord {
    uint16_t value1;
    uint8_t values[3];
    uint8_t groups[3][4];
};

class GDSRandomDungeonEnvConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSRandomDungeonEnvConfig";
    static constexpr uint32_t kValueSlotCount = 13;
    static constexpr uint32_t kTboxDangerSlotCount = 19;
    static constexpr uint32_t kTopicSlotCount = 52;

    ~GDSRandomDungeonEnvConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    // Every list as a member pointer, in member order (the staged load moves them pairwise).
    template <class F>
    static void ForEachListMember(F f) {
        using T = GDSRandomDungeonEnvConfig;
        f(&T::m_happenIndex);
        f(&T::m_happenData);
        f(&T::m_powEnemyIndex);
        f(&T::m_powEnemyTypes);
        f(&T::m_powEnemyData);
        f(&T::m_extraEnemyIndex);
        f(&T::m_extraEnemyTypes);
        f(&T::m_extraEnemyData);
        f(&T::m_restIndex);
        f(&T::m_restFloors);
        f(&T::m_cureSteps);
        f(&T::m_dangerLevels);
        f(&T::m_orbRequirements);
        f(&T::m_orbBoxIndex);
        f(&T::m_orbBoxItems);
        f(&T::m_mapTypeRateIndex);
        f(&T::m_mapTypeRates);
        f(&T::m_bossIndex);
        f(&T::m_bossFloors);
        f(&T::m_tutorialIndex);
        f(&T::m_tutorialFloors);
        f(&T::m_vudorariIndex);
        f(&T::m_vudorariFloors);
    }
    template <class F>
    void ForEachList(F f) {
        ForEachListMember([&](auto member) { f(this->*member); });
    }

    const RandomDungeonGroup* FindFloorBaseGroup(uint32_t id) const { return FindTableRecord(*this, m_happenIndex, id); }
    // The happening record of the dungeon's run that applies to the floor (the run's first when
    // the floor lies below all); null for id 0, an absent dungeon or an empty run. The run is
    // cut where it leaves the data list.
    const RandomDungeonHappenRecord* FindFloorBaseData(const uint32_t& groupId, uint8_t floor) const;
    // The cure step that applies to the floor (the first when the floor lies below all).
    const RandomDungeonCureRecord* FindCureStatueRow(uint8_t floor) const;
    // The enemy hash (place 0 to 4) of the dungeon's strong or extra enemies of a type at a floor;
    // 0 when anything is missing.
    uint32_t GetPowEnemy(uint32_t dungeonId, uint8_t type, uint8_t floor, uint32_t place) const;
    uint32_t GetExtraEnemy(uint32_t dungeonId, uint8_t type, uint8_t floor, uint32_t place) const;
    // Whether the floor is in the dungeon's run of rest, boss, tutorial or vudorari floors.
    bool IsRestFloor(uint32_t dungeonId, uint8_t floor) const { return InFloorRun(m_restIndex, m_restFloors, dungeonId, floor); }
    bool IsBossFloor(uint32_t dungeonId, uint8_t floor) const { return InFloorRun(m_bossIndex, m_bossFloors, dungeonId, floor); }
    bool IsTutorialFloor(uint32_t dungeonId, uint8_t floor) const {
        return InFloorRun(m_tutorialIndex, m_tutorialFloors, dungeonId, floor);
    }
    bool IsVudorariFloor(uint32_t dungeonId, uint8_t floor) const {
        return InFloorRun(m_vudorariIndex, m_vudorariFloors, dungeonId, floor);
    }
    // The value of a danger level; 1.0 when the level has no record.
    float GetDangerLevelValue(uint8_t level) const;
    const RandomDungeonOrbRequirement* FindOrbRequirement(uint32_t id) const {
        return FindTableRecord(*this, m_orbRequirements, id);
    }
    // Value slot i (0 to 12); 0 past the block or while not loaded.
    float GetValueSlot(uint32_t i) const { return IsLoaded() && i < kValueSlotCount ? m_valueSlots[i] : 0.0f; }
    // Treasure box danger slot i; null past the block or while not loaded.
    const RandomDungeonTboxDangerSlot* GetValueEntry(uint32_t i) const {
        return IsLoaded() && i < kTboxDangerSlotCount ? &m_tboxDangerSlots[i] : nullptr;
    }
    // Floor topic slot i (slot 0 for i above 51); null while not loaded.
    const RandomDungeonTopicSlot* GetFixedEntry(uint32_t i) const;
    // Flag bit s (0 to 15) of topic slot i (slot 0's for i above 51).
    bool TestFixedEntryFlag(uint32_t i, uint32_t s) const;
    static varo::ResDataLoadFn GetLoadCallback();

    // Member order is the image's.
    TRecordList<RandomDungeonGroup> m_happenIndex;  // sorted by dungeon id
    TRecordList<RandomDungeonHappenRecord> m_happenData;
    TRecordList<RandomDungeonGroup> m_powEnemyIndex;  // sorted
    TRecordList<RandomDungeonEnemyType> m_powEnemyTypes;
    TRecordList<RandomDungeonEnemyRecord> m_powEnemyData;
    TRecordList<RandomDungeonGroup> m_extraEnemyIndex;  // sorted
    TRecordList<RandomDungeonEnemyType> m_extraEnemyTypes;
    TRecordList<RandomDungeonEnemyRecord> m_extraEnemyData;
    TRecordList<RandomDungeonGroup> m_restIndex;  // sorted
    TRecordList<uint8_t> m_restFloors;
    TRecordList<RandomDungeonCureRecord> m_cureSteps;
    TRecordList<RandomDungeonDangerRecord> m_dangerLevels;  // sorted by level
    TRecordList<RandomDungeonOrbRequirement> m_orbRequirements;  // sorted by name hash
    float m_valueSlots[kValueSlotCount] = {};
    RandomDungeonTboxDangerSlot m_tboxDangerSlots[kTboxDangerSlotCount] = {};
    RandomDungeonTopicSlot m_topicSlots[kTopicSlotCount] = {};
    TRecordList<RandomDungeonOrbBoxIndex> m_orbBoxIndex;
    TRecordList<RandomDungeonOrbBoxItem> m_orbBoxItems;
    TRecordList<RandomDungeonGroup> m_mapTypeRateIndex;
    TRecordList<RandomDungeonRateRecord> m_mapTypeRates;
    TRecordList<RandomDungeonGroup> m_bossIndex;  // sorted
    TRecordList<uint8_t> m_bossFloors;
    TRecordList<RandomDungeonGroup> m_tutorialIndex;  // sorted
    TRecordList<uint8_t> m_tutorialFloors;
    TRecordList<RandomDungeonGroup> m_vudorariIndex;  // sorted
    TRecordList<uint8_t> m_vudorariFloors;
    const char* m_pStringTable = nullptr;

private:
    bool InFloorRun(const TRecordList<RandomDungeonGroup>& index, const TRecordList<uint8_t>& floors,
                    uint32_t dungeonId, uint8_t floor) const;
    uint32_t GetEnemy(const TRecordList<RandomDungeonGroup>& index, const TRecordList<RandomDungeonEnemyType>& types,
                      const TRecordList<RandomDungeonEnemyRecord>& data, uint32_t dungeonId, uint8_t type,
                      uint8_t floor, uint32_t place) const;
};

// Staged load from a binary image (string table copied); the text form is refused.
bool LoadRandomDungeonEnvConfig(GDSRandomDungeonEnvConfig* table, uint8_t areaId, const void* data, uint32_t size);

#define VESK_RANDOM_DUNGEON_ENV_TAGS(X)                                                            \
    X(RD_VALUE_INFO)                                                                                \
    X(RD_TBOX_DANGER_INFO)                                                                          \
    X(RD_FLOOR_TOPICS_INFO)                                                                         \
    X(RD_HAPPEN_FLR_BASE_DATA_LIST_BEG)                                                             \
    X(RD_HAPPEN_FLR_BASE_DATA)                                                                      \
    X(RD_HAPPEN_FLR_BASE_DATA_LIST_END)                                                             \
    X(RD_HAPPEN_FLR_POW_ENEMY_DATA_LIST_BEG)                                                        \
    X(RD_HAPPEN_FLR_POW_ENEMY_DATA)                                                                 \
    X(RD_HAPPEN_FLR_POW_ENEMY_DATA_LIST_END)                                                        \
    X(RD_HAPPEN_FLR_EXTRA_ENEMY_DATA_LIST_BEG)                                                      \
    X(RD_HAPPEN_FLR_EXTRA_ENEMY_DATA)                                                               \
    X(RD_HAPPEN_FLR_EXTRA_ENEMY_DATA_LIST_END)                                                      \
    X(RD_REST_FLOOR_FLOOR_LIST_BEG)                                                                 \
    X(RD_REST_FLOOR_FLOOR)                                                                          \
    X(RD_REST_FLOOR_FLOOR_LIST_END)                                                                 \
    X(RD_HAPPEN_FLR_BASE_INFO_LIST_BEG)                                                             \
    X(RD_HAPPEN_FLR_BASE_INFO)                                                                      \
    X(RD_HAPPEN_FLR_BASE_INFO_REF_DATA)                                                             \
    X(RD_HAPPEN_FLR_BASE_INFO_LIST_END)                                                             \
    X(RD_HAPPEN_FLR_POW_ENEMY_INFO_LIST_BEG)                                                        \
    X(RD_HAPPEN_FLR_POW_ENEMY_INFO)                                                                 \
    X(RD_HAPPEN_FLR_POW_ENEMY_INFO_REF_TYPE)                                                        \
    X(RD_HAPPEN_FLR_POW_ENEMY_INFO_LIST_END)                                                        \
    X(RD_HAPPEN_FLR_POW_ENEMY_TYPE_LIST_BEG)                                                        \
    X(RD_HAPPEN_FLR_POW_ENEMY_TYPE)                                                                 \
    X(RD_HAPPEN_FLR_POW_ENEMY_TYPE_REF_DATA)                                                        \
    X(RD_HAPPEN_FLR_POW_ENEMY_TYPE_LIST_END)                                                        \
    X(RD_HAPPEN_FLR_EXTRA_ENEMY_INFO_LIST_BEG)                                                      \
    X(RD_HAPPEN_FLR_EXTRA_ENEMY_INFO)                                                               \
    X(RD_HAPPEN_FLR_EXTRA_ENEMY_INFO_REF_TYPE)                                                      \
    X(RD_HAPPEN_FLR_EXTRA_ENEMY_INFO_LIST_END)                                                      \
    X(RD_HAPPEN_FLR_EXTRA_ENEMY_TYPE_LIST_BEG)                                                      \
    X(RD_HAPPEN_FLR_EXTRA_ENEMY_TYPE)                                                               \
    X(RD_HAPPEN_FLR_EXTRA_ENEMY_TYPE_REF_DATA)                                                      \
    X(RD_HAPPEN_FLR_EXTRA_ENEMY_TYPE_LIST_END)                                                      \
    X(RD_REST_FLOOR_INFO_LIST_BEG)                                                                  \
    X(RD_REST_FLOOR_INFO)                                                                           \
    X(RD_REST_FLOOR_INFO_REF_FLOOR)                                                                 \
    X(RD_REST_FLOOR_INFO_LIST_END)                                                                  \
    X(RD_CURE_ST_MOMO_INFO_LIST_BEG)                                                                \
    X(RD_CURE_ST_MOMO_INFO)                                                                         \
    X(RD_CURE_ST_MOMO_INFO_LIST_END)                                                                \
    X(RD_DANGER_LV_ENV_INFO_LIST_BEG)                                                               \
    X(RD_DANGER_LV_ENV_INFO)                                                                        \
    X(RD_DANGER_LV_ENV_INFO_LIST_END)                                                               \
    X(RD_NPC_ORB_REQ_NUM_INFO_LIST_BEG)                                                             \
    X(RD_NPC_ORB_REQ_NUM_INFO)                                                                      \
    X(RD_NPC_ORB_REQ_NUM_INFO_LIST_END)                                                             \
    X(RD_TOTAL_ORB_TBOX_INFO_LIST_BEG)                                                              \
    X(RD_TOTAL_ORB_TBOX_INFO)                                                                       \
    X(RD_TOTAL_ORB_TBOX_INFO_REF_ITEM)                                                              \
    X(RD_TOTAL_ORB_TBOX_ITEM_LIST_BEG)                                                              \
    X(RD_TOTAL_ORB_TBOX_ITEM)                                                                       \
    X(RD_MAP_TYPE_RND_RATE_INFO_LIST_BEG)                                                           \
    X(RD_MAP_TYPE_RND_RATE_INFO)                                                                    \
    X(RD_MAP_TYPE_RND_RATE_INFO_REF_RATE)                                                           \
    X(RD_MAP_TYPE_RND_RATE_RATE_LIST_BEG)                                                           \
    X(RD_MAP_TYPE_RND_RATE_RATE)                                                                    \
    X(RD_BOSS_FLOOR_FLOOR_LIST_BEG)                                                                 \
    X(RD_BOSS_FLOOR_FLOOR)                                                                          \
    X(RD_BOSS_FLOOR_FLOOR_LIST_END)                                                                 \
    X(RD_BOSS_FLOOR_INFO_LIST_BEG)                                                                  \
    X(RD_BOSS_FLOOR_INFO)                                                                           \
    X(RD_BOSS_FLOOR_INFO_REF_FLOOR)                                                                 \
    X(RD_BOSS_FLOOR_INFO_LIST_END)                                                                  \
    X(RD_TUTORIAL_FLOOR_FLOOR_LIST_BEG)                                                             \
    X(RD_TUTORIAL_FLOOR_FLOOR)                                                                      \
    X(RD_TUTORIAL_FLOOR_FLOOR_LIST_END)                                                             \
    X(RD_TUTORIAL_FLOOR_INFO_LIST_BEG)                                                              \
    X(RD_TUTORIAL_FLOOR_INFO)                                                                       \
    X(RD_TUTORIAL_FLOOR_INFO_REF_FLOOR)                                                             \
    X(RD_TUTORIAL_FLOOR_INFO_LIST_END)                                                              \
    X(RD_VUDORARI_FLOOR_FLOOR_LIST_BEG)                                                             \
    X(RD_VUDORARI_FLOOR_FLOOR)                                                                      \
    X(RD_VUDORARI_FLOOR_FLOOR_LIST_END)                                                             \
    X(RD_VUDORARI_FLOOR_INFO_LIST_BEG)                                                              \
    X(RD_VUDORARI_FLOOR_INFO)                                                                       \
    X(RD_VUDORARI_FLOOR_INFO_REF_FLOOR)                                                             \
    X(RD_VUDORARI_FLOOR_INFO_LIST_END)

#define VESK_DECLARE_RANDOM_DUNGEON_ENV_READER(tag) \
    int32_t ReadRandomDungeonEnvConfig_##tag(varo::CParamCursor& cursor);
VESK_RANDOM_DUNGEON_ENV_TAGS(VESK_DECLARE_RANDOM_DUNGEON_ENV_READER)
#undef VESK_DECLARE_RANDOM_DUNGEON_ENV_READER

}  // namespace vesk
