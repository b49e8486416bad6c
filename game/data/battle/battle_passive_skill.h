// The passive skill table: skills with their flag words, slot masks and data lists, effect
// parameters picking values from a table of four, equipment frames (runs of {level threshold,
// chance %} entries) and black lists (runs of ids), and the accumulated skill level lists.
// Filled in place; skills, effect parameters, frames and black lists are sorted by their first
// value at their list ends. Queries answer null or false while the table is not loaded.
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

// Bits of a passive skill's flag word, by the entry value that sets them.
enum PassiveSkillFlag : uint32_t {
    kPassiveFlag5 = 0x1,
    kPassiveFlag6 = 0x2,
    kPassiveFlag7 = 0x4,
    kPassiveFlag8 = 0x8,
    kPassiveFlag9 = 0x10,
    kPassiveFlag13 = 0x20,
    kPassiveFlag14 = 0x40,
    kPassiveFlag15 = 0x80,
    kPassiveFlag16 = 0x100,
};

// "BTL_PASSIVE_SKILL_INFO" with its "_DATA" pairs (list A and list B, one pair per entry).
struct PassiveSkillRecord {
    uint32_t id;
    uint32_t value2;
    uint32_t value3;
    uint32_t value4;
    uint32_t flags;  // PassiveSkillFlag bits
    uint32_t value10;
    uint32_t value17;
    uint32_t maskA;  // 1 << (value 11 mod 32); 0 for a negative value or a short entry
    uint32_t maskB;  // the same from value 12
    int32_t* dataA;
    uint32_t dataCount;
    int32_t* dataB;
    static uint64_t GetKey(const PassiveSkillRecord& r) { return r.id; }
};

// "BTL_PASSIVE_EFFECT_PARAM": P1, P2 and P3 are the values 2 to 5 picked by values 7, 12 and 15.
struct PassiveEffectRecord {
    uint32_t id;
    uint32_t value6;
    uint32_t picked1;
    uint32_t value8;
    uint32_t value9;
    uint32_t value10;
    uint32_t value11;
    uint32_t picked2;
    uint32_t value13;
    uint32_t value14;
    uint32_t picked3;
    static uint64_t GetKey(const PassiveEffectRecord& r) { return r.id; }
};

// What the game reads of the two records. The file names their values by position only; these
// are the places the game takes each meaning from. A skill: value 2 its name text id, value 3
// its level (also the lowest item level it can be rolled at), value 4 its tier value, value 10
// its group and value 17 its subgroup; the first integers of its data pairs (list A) are its
// effect ids and the second ones (list B) the text ids of the lines that describe them (0: no
// line). An effect: value 6 its type, the first pick its value, value 8 its condition type
// and the second pick the condition's threshold. An effect with a condition type is tested in
// battle only: the fixed sums (item stat blocks, level skills) leave it out.
namespace passive_fields {
inline uint32_t NameTextId(const PassiveSkillRecord& r) { return r.value2; }
inline uint32_t Level(const PassiveSkillRecord& r) { return r.value3; }
inline uint32_t TierValue(const PassiveSkillRecord& r) { return r.value4; }
inline uint32_t Group(const PassiveSkillRecord& r) { return r.value10; }
inline uint32_t Subgroup(const PassiveSkillRecord& r) { return r.value17; }
inline uint32_t EffectCount(const PassiveSkillRecord& r) { return r.dataA != nullptr ? r.dataCount : 0u; }
inline uint32_t EffectId(const PassiveSkillRecord& r, uint32_t i) {
    return i < EffectCount(r) ? static_cast<uint32_t>(r.dataA[i]) : 0u;
}
inline uint32_t LineTextId(const PassiveSkillRecord& r, uint32_t i) {
    return r.dataB != nullptr && i < r.dataCount ? static_cast<uint32_t>(r.dataB[i]) : 0u;
}
inline uint32_t EffectType(const PassiveEffectRecord& e) { return e.value6; }
inline int32_t EffectValue(const PassiveEffectRecord& e) { return static_cast<int32_t>(e.picked1); }
inline uint32_t ConditionType(const PassiveEffectRecord& e) { return e.value8; }
inline int32_t ConditionThreshold(const PassiveEffectRecord& e) { return static_cast<int32_t>(e.picked2); }
inline bool IsConditional(const PassiveEffectRecord& e) { return ConditionType(e) != 0; }
}  // namespace passive_fields

// "BTL_PASSIVE_EQUIP_FRAME_DATA": {level threshold, chance %}; the first entry of a frame whose
// threshold is not above a level applies.
struct EquipFrameEntry {
    uint8_t threshold;
    uint8_t chance;
};
// "BTL_PASSIVE_EQUIP_FRAME_INFO": a run of frame data entries.
struct EquipFrameRecord {
    uint32_t frameId;  // 8 bits in the file
    EquipFrameEntry* entries;
    uint16_t count;
    static uint64_t GetKey(const EquipFrameRecord& r) { return r.frameId; }
};
// "BTL_PASSIVE_BLACK_LIST_INFO": a run of black list data ids.
struct BlackListRecord {
    uint32_t id;
    const uint32_t* ids;
    uint16_t count;
    static uint64_t GetKey(const BlackListRecord& r) { return r.id; }
};
// "BTL_PASSIVE_ACC_SKLLV_LIST_INFO".
struct AccSkillLevelRecord {
    uint32_t values[7];
};

class GDSBattlePassiveSkill final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSBattlePassiveSkill";
    static constexpr uint16_t kRandomChannel = 7;

    ~GDSBattlePassiveSkill() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    const PassiveSkillRecord* FindBattlePassiveSkillRecord(const uint32_t& id) const { return FindTableRecord(*this, m_skills, id); }
    const PassiveEffectRecord* FindPassiveEffect(const uint32_t& id) const {
        return FindTableRecord(*this, m_effectParams, id);
    }
    const BlackListRecord* FindBlackList(const uint32_t& id) const { return FindTableRecord(*this, m_blackLists, id); }
    // The accumulated skill level list at a list position; null outside the list or when not loaded.
    const AccSkillLevelRecord* GetAccSkillLevels(int32_t position) const {
        return IsLoaded() ? m_accSkillLevels.At(position) : nullptr;
    }
    // One roll of the frame at the level: its chance plus the bonus against a draw of 1-100.
    bool RollEquipFrame(uint8_t level, uint32_t frameId, int32_t bonus) const;
    // Frames 1 and 2 rolled in turn, stopping at the first that is missing or fails: 0, 1 or 2.
    uint32_t CountEquipFrames(uint8_t level) const;
    static bool IsNotBlackListed(const BlackListRecord* list, uint32_t id);
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<PassiveSkillRecord> m_skills;  // "BTL_PASSIVE_SKILL_INFO"
    TRecordList<PassiveEffectRecord> m_effectParams;  // "BTL_PASSIVE_EFFECT_PARAM"
    TRecordList<EquipFrameEntry> m_frameData;  // "BTL_PASSIVE_EQUIP_FRAME_DATA"
    TRecordList<EquipFrameRecord> m_frames;  // "BTL_PASSIVE_EQUIP_FRAME_INFO"
    TRecordList<uint32_t> m_blackListData;  // "BTL_PASSIVE_BLACK_LIST_DATA"
    TRecordList<BlackListRecord> m_blackLists;  // "BTL_PASSIVE_BLACK_LIST_INFO"
    TRecordList<AccSkillLevelRecord> m_accSkillLevels;  // "BTL_PASSIVE_ACC_SKLLV_LIST_INFO"
    const char* m_pStringTable = nullptr;

private:
    const EquipFrameEntry* FindApplyingEntry(uint8_t level, uint32_t frameId) const;
};

#define VESK_BATTLE_PASSIVE_SKILL_READERS(X)                                                           \
    X(BTL_PASSIVE_SKILL_INFO_LIST_BEG) X(BTL_PASSIVE_SKILL_INFO) X(BTL_PASSIVE_SKILL_INFO_LIST_END)    \
    X(BTL_PASSIVE_SKILL_INFO_DATA_LIST_BEG) X(BTL_PASSIVE_SKILL_INFO_DATA)                             \
    X(BTL_PASSIVE_SKILL_INFO_DATA_LIST_END) X(BTL_PASSIVE_EFFECT_PARAM_LIST_BEG)                       \
    X(BTL_PASSIVE_EFFECT_PARAM) X(BTL_PASSIVE_EFFECT_PARAM_LIST_END)                                   \
    X(BTL_PASSIVE_EQUIP_FRAME_DATA_LIST_BEG) X(BTL_PASSIVE_EQUIP_FRAME_DATA)                           \
    X(BTL_PASSIVE_EQUIP_FRAME_DATA_LIST_END) X(BTL_PASSIVE_EQUIP_FRAME_INFO_LIST_BEG)                  \
    X(BTL_PASSIVE_EQUIP_FRAME_INFO) X(BTL_PASSIVE_EQUIP_FRAME_INFO_LIST_END)                           \
    X(BTL_PASSIVE_EQUIP_FRAME_INFO_REF_DATA) X(BTL_PASSIVE_BLACK_LIST_DATA_LIST_BEG)                   \
    X(BTL_PASSIVE_BLACK_LIST_DATA) X(BTL_PASSIVE_BLACK_LIST_DATA_LIST_END)                             \
    X(BTL_PASSIVE_BLACK_LIST_INFO_LIST_BEG) X(BTL_PASSIVE_BLACK_LIST_INFO)                             \
    X(BTL_PASSIVE_BLACK_LIST_INFO_LIST_END) X(BTL_PASSIVE_BLACK_LIST_INFO_REF_DATA)                    \
    X(BTL_PASSIVE_ACC_SKLLV_LIST_INFO_LIST_BEG) X(BTL_PASSIVE_ACC_SKLLV_LIST_INFO)
#define VESK_DECLARE_BATTLE_PASSIVE_SKILL_READER(TAG) \
    int32_t ReadBattlePassiveSkill_##TAG(varo::CParamCursor& cursor);
VESK_BATTLE_PASSIVE_SKILL_READERS(VESK_DECLARE_BATTLE_PASSIVE_SKILL_READER)
#undef VESK_DECLARE_BATTLE_PASSIVE_SKILL_READER

}  // namespace vesk
