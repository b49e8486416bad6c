// The army mission flag part: field tables and 32-entry scans.
#include "game/save/flags/army_mission_flag_status.h"

#include <cstring>

namespace vesk {

// clang-format off
VARO_PROPERTY_TABLE(VS_ARMY_MISSION_FLAG_INST_DATA, nullptr){
    VARO_PROP(flagId),
    VARO_PROP(missionId),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(VS_ARMY_INTERVAL_MISSION_DATA, nullptr){
    VARO_PROP(missionId),
    VARO_PROP(clearTiming),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(VS_ARMY_MISSION_FLAG_STATUS_P, nullptr){
    VARO_PROP(pop_flags),
    VARO_PROP(clearMissions),
    VARO_PROP(lotteryFlagTiming),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CGDDArmyMissionFlagStatus, nullptr){
    VARO_PROP(m_Permanent),
} VARO_PROPERTY_TABLE_END;
// clang-format on

void CGDDArmyMissionFlagStatus::ResetArmyMissionFlagStatus() {
    // Zeroing the whole block marks every entry of both tables free and sets lotteryFlagTiming to
    // 0, the value for never drawn.
    std::memset(static_cast<void*>(&m_Permanent), 0, sizeof m_Permanent);
}

// Empties the standing flags alone; the cleared missions and lotteryFlagTiming keep their values.
void CGDDArmyMissionFlagStatus::ClearArmyMissionPops() {
    for (VS_ARMY_MISSION_FLAG_INST_DATA& e : m_Permanent.pop_flags) e = VS_ARMY_MISSION_FLAG_INST_DATA{};
}

// The pointer leads into m_Permanent itself, so a write through it changes the data GetData hands
// out. Index 31 is the last valid one; 32 gives null.
VS_ARMY_MISSION_FLAG_INST_DATA* CGDDArmyMissionFlagStatus::GetArmyMissionPop(uint32_t index) {
    return index < kEntryCount ? &m_Permanent.pop_flags[index] : nullptr;
}

void CGDDArmyMissionFlagStatus::SetArmyMissionPop(uint32_t index,
                                                  const VS_ARMY_MISSION_FLAG_INST_DATA& entry) {
    if (index < kEntryCount) m_Permanent.pop_flags[index] = entry;
}

VS_ARMY_MISSION_FLAG_INST_DATA* CGDDArmyMissionFlagStatus::FindArmyMissionPop(uint32_t flagId) {
    // Free entries hold flagId 0, so without this test a search for 0 would return one of them as
    // a match.
    if (flagId == 0) return nullptr;
    for (VS_ARMY_MISSION_FLAG_INST_DATA& e : m_Permanent.pop_flags) {
        if (e.flagId == flagId) return &e;
    }
    return nullptr;
}

bool CGDDArmyMissionFlagStatus::AddArmyMissionPop(const VS_ARMY_MISSION_FLAG_INST_DATA& entry) {
    for (VS_ARMY_MISSION_FLAG_INST_DATA& e : m_Permanent.pop_flags) {
        // Both words must be 0: an entry with flagId 0 and missionId 7 counts as used, though
        // FindArmyMissionPop cannot reach it.
        if (e.flagId == 0 && e.missionId == 0) {
            e = entry;
            return true;
        }
    }
    return false;
}

VS_ARMY_INTERVAL_MISSION_DATA* CGDDArmyMissionFlagStatus::GetArmyIntervalMission(uint32_t index) {
    return index < kEntryCount ? &m_Permanent.clearMissions[index] : nullptr;
}

// Leaves a gap and moves no other entry. If entries 0 to 2 are used and 1 is cleared, the next
// AddArmyIntervalMission fills 1, so table order is not order of clearing.
void CGDDArmyMissionFlagStatus::ClearArmyIntervalMission(uint32_t index) {
    if (index < kEntryCount) m_Permanent.clearMissions[index] = VS_ARMY_INTERVAL_MISSION_DATA{};
}

VS_ARMY_INTERVAL_MISSION_DATA* CGDDArmyMissionFlagStatus::FindArmyIntervalMission(uint32_t missionId) {
    if (missionId == 0) return nullptr;
    for (VS_ARMY_INTERVAL_MISSION_DATA& e : m_Permanent.clearMissions) {
        if (e.missionId == missionId) return &e;
    }
    return nullptr;
}

void CGDDArmyMissionFlagStatus::AddArmyIntervalMission(const VS_ARMY_INTERVAL_MISSION_DATA& entry) {
    if (entry.missionId == 0) return;
    for (VS_ARMY_INTERVAL_MISSION_DATA& e : m_Permanent.clearMissions) {
        // Ids already present are not looked for, so adding one twice takes two entries, and
        // FindArmyIntervalMission returns the one with the lower index.
        if (e.missionId == 0) {
            e = entry;
            return;
        }
    }
}

}  // namespace vesk
