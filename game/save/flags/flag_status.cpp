// The flag part's field tables and resets.
#include "game/save/flags/flag_status.h"

#include <cstring>

namespace vesk {

// clang-format off
VARO_PROPERTY_TABLE(CGDDFlagStatus::PERMANENT, nullptr){
    // The entries follow the declaration order of PERMANENT. A new saved field needs an entry here
    // as well as its member.
    VARO_PROP(m_globalBitFlag),
    VARO_PROP(m_globalByteFlag),
    VARO_PROP(m_globalTBoxFlag),
    VARO_PROP(m_globalRepopTBoxFlag),
    VARO_PROP(m_globalItemGetFlag),
    VARO_PROP(m_globalItemNewFlag),
    VARO_PROP(m_globalSkillLearnFlag),
    VARO_PROP(m_globalSkillNewFlag),
    VARO_PROP(m_globalIntFlag),
    VARO_PROP(m_globalMapGimmickFlag),
    VARO_PROP(m_globalMapDoorFlag),
    VARO_PROP(m_globalNewFlag),
    VARO_PROP(m_globalLeafBookFlag),
    VARO_PROP(m_globalEquipDevFlag),
    VARO_PROP(m_globalArmyBattleFlag),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CGDDFlagStatus, nullptr){
    // Only the saved record is listed; the temporary sets have no entry.
    VARO_PROP(m_Permanent),
} VARO_PROPERTY_TABLE_END;
// clang-format on

bool CGDDFlagStatus::Load(const void* source, uint32_t available, uint32_t& used) {
    const bool loaded = CGDDSerialize::Load(source, available, used);
    // These three sets have sizes that are not multiples of 64: 800 bits leave 32 spare in the
    // last word, and 1560 leave 40. The trim also runs after a failed load, since `loaded` is
    // returned afterwards.
    m_Permanent.m_globalItemGetFlag.ClearSpareBits();
    m_Permanent.m_globalItemNewFlag.ClearSpareBits();
    m_Permanent.m_globalNewFlag.ClearSpareBits();
    return loaded;
}

void CGDDFlagStatus::Reset() {
    ResetPermanent();
    ClearTempFlags();
    ClearTempMapFlags();
    ClearTempMissionFlags();
}

void CGDDFlagStatus::ResetPermanent() {
    // A fresh PERMANENT takes its zeros from the member initialisers, so a new field needs one
    // too.
    m_Permanent = PERMANENT{};
}

void CGDDFlagStatus::ClearTempFlags() {
    m_tempBitFlag.Clear();
    std::memset(m_tempByteFlag, 0, sizeof m_tempByteFlag);
}

void CGDDFlagStatus::ClearTempMapFlags() {
    m_tempMapBitFlag.Clear();
    std::memset(m_tempMapByteFlag, 0, sizeof m_tempMapByteFlag);
}

void CGDDFlagStatus::ClearTempMissionFlags() {
    m_tempMissionBitFlag.Clear();
    std::memset(m_tempMissionByteFlag, 0, sizeof m_tempMissionByteFlag);
}

}  // namespace vesk
