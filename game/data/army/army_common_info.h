// The army battle common table: gimmicks, items, weighted item tables, battle ranges, rewards,
// reward numbers, weighted reward item tables, character voices and weighted random sounds.
// Filled in place; the lists of ids are sorted at their list ends, ranges, rewards and reward
// numbers stay in file order. A weighted parent holds the sum of its entries' weights. Queries
// answer null (a range: 30.0) while the table is not loaded.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "ARMY_BTL_GIMMIC_INFO".
struct ArmyCommonGimmick {
    uint32_t id;  // value 1
    uint32_t v3, v12;
    float v5, v6, v8;
    uint32_t v7;
    float v9;
    uint8_t v2;
    uint8_t f4;
    float v10, v11;
    uint32_t v13, v14;
    static uint64_t GetKey(const ArmyCommonGimmick& r) { return r.id; }
};
// "ARMY_BTL_ITEM_INFO".
struct ArmyCommonItem {
    uint32_t id;  // value 1
    uint32_t v2, v3;
    float v5;
    uint32_t v6;
    uint8_t f4;
    uint32_t v7;
    float v8, v9, v10;
    static uint64_t GetKey(const ArmyCommonItem& r) { return r.id; }
};
// A weighted entry of the "_DATA" lists.
struct ArmyWeightedEntry {
    uint32_t value;
    uint32_t weight;
};
// "ARMY_BTL_ITEM_TABLE_INFO", "ARMY_BTL_REWARD_ITEM_TABLE_INFO".
struct ArmyItemTableRecord {
    uint32_t id;
    // Set when the data list opens, from the number announced there; 0 when the table has no data
    // list.
    uint32_t count;
    // Block of count entries, null when there are none. The record has no destructor, so dropping
    // or moving a record leaves the block alone.
    ArmyWeightedEntry* entries;
    // Grows with each data entry stored, so it is complete only after the data list has been read.
    uint32_t weightTotal;
    static uint64_t GetKey(const ArmyItemTableRecord& r) { return r.id; }
};
// "ARMY_BTL_BATTLE_RANGE_INFO".
struct ArmyBattleRangeRecord {
    uint32_t id;
    float range;
    static uint64_t GetKey(const ArmyBattleRangeRecord& r) { return r.id; }
};
// "ARMY_BTL_REWARD_INFO".
struct ArmyRewardRecord {
    uint8_t v1;
    uint32_t v2;
};
// "ARMY_BTL_REWARD_NUMBER_INFO".
struct ArmyRewardNumberRecord {
    uint8_t v1, v2, v3;
};
// "ARMY_BTL_CHARA_VOICE_INFO".
struct ArmyCharaVoiceRecord {
    uint32_t id;
    uint32_t v2;
    static uint64_t GetKey(const ArmyCharaVoiceRecord& r) { return r.id; }
};
// "ARMY_BTL_RANDOM_SOUND_INFO".
struct ArmyRandomSoundRecord {
    uint32_t id;
    uint32_t count;
    ArmyWeightedEntry* entries;
    uint32_t v2;
    uint32_t weightTotal;
    static uint64_t GetKey(const ArmyRandomSoundRecord& r) { return r.id; }
};

class GDSArmyBattleCommonInfo final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSArmyBattleCommonInfo";
    // Also the answer while the table is not loaded, so a caller cannot tell a missing range from
    // a stored 30.0.
    static constexpr float kDefaultRange = 30.0f;

    // ClearLists is virtual and has to be called from here: once this body ends, a call from the
    // base destructor would no longer reach this class. The list members are still alive at this
    // point.
    ~GDSArmyBattleCommonInfo() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    // The result points into the list, so it must not be kept past a clear or a reload of the
    // table.
    const ArmyCommonGimmick* FindArmyGimmick(const uint32_t& id) const { return FindTableRecord(*this, m_gimmicks, id); }
    const ArmyCommonItem* FindArmyItem(const uint32_t& id) const { return FindTableRecord(*this, m_items, id); }
    const ArmyItemTableRecord* FindArmyItemTable(const uint32_t& id) const {
        return FindTableRecord(*this, m_itemTables, id);
    }
    const ArmyItemTableRecord* FindArmyRewardItemTable(const uint32_t& id) const {
        return FindTableRecord(*this, m_rewardItemTables, id);
    }
    const ArmyCharaVoiceRecord* FindArmyCharaVoice(const uint32_t& id) const {
        return FindTableRecord(*this, m_voices, id);
    }
    const ArmyRandomSoundRecord* FindArmyRandomSound(const uint32_t& id) const {
        return FindTableRecord(*this, m_sounds, id);
    }
    // The range of the id; 30.0 when there is none.
    float GetBattleRange(uint32_t id) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<ArmyCommonGimmick> m_gimmicks;  // "ARMY_BTL_GIMMIC_INFO"
    TRecordList<ArmyCommonItem> m_items;  // "ARMY_BTL_ITEM_INFO"
    TRecordList<ArmyItemTableRecord> m_itemTables;  // "ARMY_BTL_ITEM_TABLE_INFO"
    TRecordList<ArmyBattleRangeRecord> m_ranges;  // "ARMY_BTL_BATTLE_RANGE_INFO"
    TRecordList<ArmyRewardRecord> m_rewards;  // "ARMY_BTL_REWARD_INFO"
    TRecordList<ArmyRewardNumberRecord> m_rewardNumbers;  // "ARMY_BTL_REWARD_NUMBER_INFO"
    // Same record type as m_itemTables but a separate list with its own ids.
    TRecordList<ArmyItemTableRecord> m_rewardItemTables;  // "ARMY_BTL_REWARD_ITEM_TABLE_INFO"
    TRecordList<ArmyCharaVoiceRecord> m_voices;  // "ARMY_BTL_CHARA_VOICE_INFO"
    TRecordList<ArmyRandomSoundRecord> m_sounds;  // "ARMY_BTL_RANDOM_SOUND_INFO"
};

// One list of reader tags, applied to whichever macro is passed as X. A tag added here is declared
// at once and then needs a definition of the same name in the source file.
#define VESK_ARMY_COMMON_READERS(X)                                                                      \
    X(ARMY_BTL_GIMMIC_INFO_LIST_BEG) X(ARMY_BTL_GIMMIC_INFO) X(ARMY_BTL_GIMMIC_INFO_LIST_END)            \
    X(ARMY_BTL_ITEM_INFO_LIST_BEG) X(ARMY_BTL_ITEM_INFO) X(ARMY_BTL_ITEM_INFO_LIST_END)                  \
    X(ARMY_BTL_ITEM_TABLE_INFO_LIST_BEG) X(ARMY_BTL_ITEM_TABLE_INFO) X(ARMY_BTL_ITEM_TABLE_INFO_LIST_END) \
    X(ARMY_BTL_ITEM_TABLE_INFO_DATA_LIST_BEG) X(ARMY_BTL_ITEM_TABLE_INFO_DATA)                           \
    X(ARMY_BTL_ITEM_TABLE_INFO_DATA_LIST_END) X(ARMY_BTL_BATTLE_RANGE_INFO_LIST_BEG)                     \
    X(ARMY_BTL_BATTLE_RANGE_INFO) X(ARMY_BTL_BATTLE_RANGE_INFO_LIST_END) X(ARMY_BTL_REWARD_INFO_LIST_BEG) \
    X(ARMY_BTL_REWARD_INFO) X(ARMY_BTL_REWARD_INFO_LIST_END) X(ARMY_BTL_REWARD_NUMBER_INFO_LIST_BEG)     \
    X(ARMY_BTL_REWARD_NUMBER_INFO) X(ARMY_BTL_REWARD_NUMBER_INFO_LIST_END)                               \
    X(ARMY_BTL_REWARD_ITEM_TABLE_INFO_LIST_BEG) X(ARMY_BTL_REWARD_ITEM_TABLE_INFO)                       \
    X(ARMY_BTL_REWARD_ITEM_TABLE_INFO_LIST_END) X(ARMY_BTL_REWARD_ITEM_TABLE_INFO_DATA_LIST_BEG)         \
    X(ARMY_BTL_REWARD_ITEM_TABLE_INFO_DATA) X(ARMY_BTL_REWARD_ITEM_TABLE_INFO_DATA_LIST_END)             \
    X(ARMY_BTL_CHARA_VOICE_INFO_LIST_BEG) X(ARMY_BTL_CHARA_VOICE_INFO) X(ARMY_BTL_CHARA_VOICE_INFO_LIST_END) \
    X(ARMY_BTL_RANDOM_SOUND_INFO_LIST_BEG) X(ARMY_BTL_RANDOM_SOUND_INFO)                                 \
    X(ARMY_BTL_RANDOM_SOUND_INFO_LIST_END) X(ARMY_BTL_RANDOM_SOUND_INFO_DATA_LIST_BEG)                   \
    X(ARMY_BTL_RANDOM_SOUND_INFO_DATA) X(ARMY_BTL_RANDOM_SOUND_INFO_DATA_LIST_END)
// Joins the tag to the reader prefix: ARMY_BTL_ITEM_INFO becomes
// ReadArmyBattleCommonInfo_ARMY_BTL_ITEM_INFO.
#define VESK_DECLARE_ARMY_COMMON_READER(TAG) \
    int32_t ReadArmyBattleCommonInfo_##TAG(varo::CParamCursor& cursor);
VESK_ARMY_COMMON_READERS(VESK_DECLARE_ARMY_COMMON_READER)
#undef VESK_DECLARE_ARMY_COMMON_READER

}  // namespace vesk
