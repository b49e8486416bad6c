// The named flags of the game: fifteen saved sets (bits, bytes, one integer array) in the saved
// record, six temporary sets beside it that are never saved. The part knows no names: the flag
// queries turn a name into an index through the flag tables and call the index operations here.
#pragma once

#include <cstdint>

#include "game/save/flags/flag_bits.h"
#include "game/save/save_block.h"

namespace vesk {

class CGDDFlagStatus : public CGDDSerialize {
public:
    static constexpr uint32_t kTypeId = 2;
    static constexpr uint32_t kTBoxLimit = 3072;

    struct PERMANENT {
        static constexpr bool kPropertyRecord = true;
        static const varo::PropertyDescTable* PropertyTable();

        FlagBitSet<2560> m_globalBitFlag;
        uint8_t m_globalByteFlag[640] = {};
        FlagBitSet<3072> m_globalTBoxFlag;  // treasure box opened
        FlagBitSet<3072> m_globalRepopTBoxFlag;  // treasure box to refill, same indices
        FlagBitSet<800> m_globalItemGetFlag;
        FlagBitSet<800> m_globalItemNewFlag;
        FlagBitSet<256> m_globalSkillLearnFlag;
        FlagBitSet<256> m_globalSkillNewFlag;  // same indices as the learned set
        int32_t m_globalIntFlag[64] = {};
        uint8_t m_globalMapGimmickFlag[640] = {};
        FlagBitSet<128> m_globalMapDoorFlag;  // the doors of one map (the door controller's)
        FlagBitSet<1560> m_globalNewFlag;
        FlagBitSet<640> m_globalLeafBookFlag;
        FlagBitSet<512> m_globalEquipDevFlag;
        FlagBitSet<128> m_globalArmyBattleFlag;
    };

    static const varo::PropertyDescTable* PropertyTable();

    CGDDFlagStatus() { Reset(); }

    uint32_t GetTypeId() const override { return kTypeId; }
    const SaveFieldTable* GetFieldTable() const override { return PropertyTable(); }
    uint32_t GetVersion() const override { return 1; }
    uint32_t GetDataSize() const override { return sizeof(PERMANENT); }
    void* GetData() override { return &m_Permanent; }
    // The base load; a loaded set of another size may carry bits past its limit, which are
    // cleared so that they are never saved back.
    bool Load(const void* source, uint32_t available, uint32_t& used) override;

    // The saved record cleared, then the six temporary sets.
    void Reset();
    void ResetPermanent();
    void ClearTempFlags();
    void ClearTempMapFlags();
    void ClearTempMissionFlags();
    void ClearMapDoorFlags() { m_Permanent.m_globalMapDoorFlag.Clear(); }

    // Treasure boxes: fields m_globalTBoxFlag and m_globalRepopTBoxFlag, 3,072 bits each.
    bool TestTBoxFlag(uint32_t index) const { return m_Permanent.m_globalTBoxFlag.Test(index); }
    void AssignTBoxFlag(uint32_t index, uint32_t value) { m_Permanent.m_globalTBoxFlag.Assign(index, value); }
    bool TestRepopTBoxFlag(uint32_t index) const { return m_Permanent.m_globalRepopTBoxFlag.Test(index); }
    void AssignRepopTBoxFlag(uint32_t index, uint32_t value) {
        m_Permanent.m_globalRepopTBoxFlag.Assign(index, value);
    }

    int32_t GetIntFlag(uint32_t index) const { return index < 64 ? m_Permanent.m_globalIntFlag[index] : 0; }
    void SetIntFlag(uint32_t index, int32_t value) {
        if (index < 64) m_Permanent.m_globalIntFlag[index] = value;
    }

    // The sets themselves; every operation on them checks its own limit.
    PERMANENT m_Permanent;
    FlagBitSet<256> m_tempBitFlag;
    uint8_t m_tempByteFlag[128] = {};
    FlagBitSet<256> m_tempMapBitFlag;  // the current map's
    uint8_t m_tempMapByteFlag[32] = {};
    FlagBitSet<256> m_tempMissionBitFlag;  // the current army battle's
    uint8_t m_tempMissionByteFlag[32] = {};
};

static_assert(sizeof(CGDDFlagStatus::PERMANENT) == 3272);
static_assert(offsetof(CGDDFlagStatus::PERMANENT, m_globalByteFlag) == 320);
static_assert(offsetof(CGDDFlagStatus::PERMANENT, m_globalTBoxFlag) == 960);
static_assert(offsetof(CGDDFlagStatus::PERMANENT, m_globalItemGetFlag) == 1728);
static_assert(offsetof(CGDDFlagStatus::PERMANENT, m_globalSkillLearnFlag) == 1936);
static_assert(offsetof(CGDDFlagStatus::PERMANENT, m_globalIntFlag) == 2000);
static_assert(offsetof(CGDDFlagStatus::PERMANENT, m_globalMapGimmickFlag) == 2256);
static_assert(offsetof(CGDDFlagStatus::PERMANENT, m_globalMapDoorFlag) == 2896);
static_assert(offsetof(CGDDFlagStatus::PERMANENT, m_globalNewFlag) == 2912);
static_assert(offsetof(CGDDFlagStatus::PERMANENT, m_globalLeafBookFlag) == 3112);
static_assert(offsetof(CGDDFlagStatus::PERMANENT, m_globalEquipDevFlag) == 3192);
static_assert(offsetof(CGDDFlagStatus::PERMANENT, m_globalArmyBattleFlag) == 3256);

}  // namespace vesk
