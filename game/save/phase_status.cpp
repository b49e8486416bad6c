// The phase part: field tables, the talk ring with its sorted index, phases, time of day, maps.
#include "game/save/phase_status.h"

#include <cstring>

namespace vesk {

// clang-format off
VARO_PROPERTY_TABLE(PHASE_INFO, nullptr){
    VARO_PROP(chapter_no),
    VARO_PROP(sub_phase_no),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(GAME_ENV_INFO, nullptr){
    VARO_PROP(m_game_time),
} VARO_PROPERTY_TABLE_END;

// padding22 has no entry in this table, yet it counts towards the 8,216 bytes that GetDataSize
// reports: 24 bytes of leading fields plus 2,048 ids of 4 bytes.
VARO_PROPERTY_TABLE(PHASE_INFO_P, nullptr){
    VARO_PROP(m_currentPhase),
    VARO_PROP(m_nextPhase),
    VARO_PROP(m_EnvInfo),
    VARO_PROP(m_forceBGM_CRC),
    VARO_PROP(m_forceSUR_CRC),
    VARO_PROP(m_NpcTalkIdArrayIdx),
    VARO_PROP(m_NpcTalkIdArrayP),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CPhaseStatus, nullptr){
    VARO_PROP(m_Parmanent),
} VARO_PROPERTY_TABLE_END;
// clang-format on

namespace phase_status_detail {

// Chapter 3 with sub phase 120 gives 30120. The number can be split back only while sub_phase_no
// stays below 10,000; a sub phase of 10,000 would read back as the next chapter.
uint32_t PhaseNumber(const PHASE_INFO& phase) {
    return uint32_t{phase.chapter_no} * 10000u + phase.sub_phase_no;
}

// Inverse of PhaseNumber: 30120 stores chapter 3 and sub phase 120. The chapter is narrowed to 16
// bits, so it fits for numbers below 655,360,000.
void StorePhase(PHASE_INFO& phase, uint32_t number) {
    phase.chapter_no = static_cast<uint16_t>(number / 10000u);
    phase.sub_phase_no = static_cast<uint16_t>(number % 10000u);
}

// The exact float comparison works because unset times are assigned this very constant, not a
// computed value.
bool IsTimeSet(float value) {
    return value != kGameTimeNone;
}

}  // namespace phase_status_detail

CPhaseStatus::CPhaseStatus(uint8_t allocatorId) {
    // All-zero bytes form a valid empty record: id 0 marks a free ring slot and writing starts at
    // slot 0.
    std::memset(static_cast<void*>(&m_Parmanent), 0, sizeof m_Parmanent);
    m_talkedIndex.Create(allocatorId, kNpcTalkRingSize, true);
}

CPhaseStatus::~CPhaseStatus() {
    m_talkedIndex.Release();
}

void CPhaseStatus::ResetRunTime() {
    m_requestedEventId = 0;
    m_activeEventId = 0;
    m_timeOverride = kGameTimeNone;
    m_pendingTime = kGameTimeNone;
    m_pendingOverride = kGameTimeNone;
    m_battleWord = 0;
    m_currentMap = VisitedMap{};
    m_previousMap = VisitedMap{};
    m_requestKind = 0;
    m_pickUpRecording = 0;
}

void CPhaseStatus::ResetPhaseStatus() {
    std::memset(static_cast<void*>(&m_Parmanent), 0, sizeof m_Parmanent);
    ResetRunTime();
    // The index must empty together with the ring, or the old talks would still count as heard.
    if (m_talkedIndex.IsCreated()) m_talkedIndex.Clear();
}

void CPhaseStatus::RebuildNpcTalkedIndex() {
    if (!m_talkedIndex.IsCreated()) return;
    m_talkedIndex.Clear();
    for (const varo::hash32& id : m_Parmanent.m_NpcTalkIdArrayP) {
        if (id.value == 0) continue;
        if (m_talkedIndex.IsFull()) break;
        m_talkedIndex.CopyInsert(NPC_TALKED_CHECK{id.value});
    }
}

void CPhaseStatus::AddNpcTalked(uint32_t talkId) {
    // Id 0 is refused because it marks an empty slot. Skipping known ids keeps the ring free of
    // duplicates, which the single removal below relies on.
    if (talkId == 0 || !IsNpcTalkNew(talkId)) return;
    // A loaded position may lie outside the ring; it is read within it.
    const uint32_t pos = m_Parmanent.m_NpcTalkIdArrayIdx & (kNpcTalkRingSize - 1);
    const uint32_t old = m_Parmanent.m_NpcTalkIdArrayP[pos].value;
    m_Parmanent.m_NpcTalkIdArrayP[pos] = varo::hash32(talkId);
    // The mask wraps the position because the ring size is a power of two: after slot 2047, 2048 &
    // 2047 gives slot 0.
    m_Parmanent.m_NpcTalkIdArrayIdx = static_cast<uint16_t>((pos + 1) & (kNpcTalkRingSize - 1));
    if (!m_talkedIndex.IsCreated()) return;
    // The overwritten id leaves the index first. Once the ring is full the index holds 2,048
    // entries too, so the new id needs the room.
    if (old != 0) m_talkedIndex.RemoveByKey(old);
    m_talkedIndex.CopyInsert(NPC_TALKED_CHECK{talkId});
}

bool CPhaseStatus::IsNpcTalkNew(uint32_t talkId) const {
    return talkId != 0 && m_talkedIndex.Find(talkId) == nullptr;
}

uint32_t CPhaseStatus::GetCurrentPhaseNumber() const {
    return phase_status_detail::PhaseNumber(m_Parmanent.m_currentPhase);
}
uint32_t CPhaseStatus::GetNextPhaseNumber() const {
    return phase_status_detail::PhaseNumber(m_Parmanent.m_nextPhase);
}
void CPhaseStatus::SetCurrentPhaseNumber(uint32_t number) {
    phase_status_detail::StorePhase(m_Parmanent.m_currentPhase, number);
}
void CPhaseStatus::SetNextPhaseNumber(uint32_t number) {
    phase_status_detail::StorePhase(m_Parmanent.m_nextPhase, number);
}

float CPhaseStatus::GetGameTime() const {
    return phase_status_detail::IsTimeSet(m_timeOverride) ? m_timeOverride
                                                          : m_Parmanent.m_EnvInfo.m_game_time;
}

// While an override is set, the write goes to it and the saved time of day stays as it was.
void CPhaseStatus::SetGameTime(float seconds) {
    if (phase_status_detail::IsTimeSet(m_timeOverride)) {
        m_timeOverride = seconds;
    } else {
        m_Parmanent.m_EnvInfo.m_game_time = seconds;
    }
}

// The pending time goes to the saved record even under an override. With 3600 pending and an
// override of 7200 pending, 3600 is saved while GetGameTime returns 7200. Each pending value is
// reset so that it applies once.
void CPhaseStatus::ApplyPendingGameTime() {
    if (phase_status_detail::IsTimeSet(m_pendingTime)) {
        m_Parmanent.m_EnvInfo.m_game_time = m_pendingTime;
        m_pendingTime = kGameTimeNone;
    }
    if (phase_status_detail::IsTimeSet(m_pendingOverride)) {
        m_timeOverride = m_pendingOverride;
        m_pendingOverride = kGameTimeNone;
    }
}

void CPhaseStatus::SetCurrentMap(uint32_t mapId, uint8_t mapKind) {
    m_previousMap = m_currentMap;
    m_currentMap = VisitedMap{mapId, mapKind};
}

// If both entries carry the same id, the previous map's kind wins. The pointer refers to a member,
// so a later SetCurrentMap changes what it shows.
const VisitedMap* CPhaseStatus::FindVisitedMap(uint32_t mapId) const {
    if (m_previousMap.mapId == mapId) return &m_previousMap;
    if (m_currentMap.mapId == mapId) return &m_currentMap;
    return nullptr;
}

}  // namespace vesk
