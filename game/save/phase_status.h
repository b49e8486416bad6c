// Where the story stands: the current and next phase (chapter x 10,000 + sub phase), the time of
// day, a forced music and surround sound, and a ring of the last 2,048 distinct NPC talks heard.
// Beside the saved record it keeps the run-time state the field and the event flow hand each
// other (event request, time overrides, current and previous map) and a sorted index of the
// ring's ids for membership tests, rebuilt after a load, never saved.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/list_data.h"
#include "game/save/save_block.h"

namespace vesk {

inline constexpr uint32_t kNpcTalkRingSize = 2048;
// The "none" value of the time floats: the largest finite float.
inline constexpr float kGameTimeNone = 3.4028235e38f;

struct PHASE_INFO {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    uint16_t chapter_no;
    uint16_t sub_phase_no;
};

struct GAME_ENV_INFO {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    float m_game_time;  // seconds of the day
};

struct PHASE_INFO_P {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    PHASE_INFO m_currentPhase;
    PHASE_INFO m_nextPhase;
    GAME_ENV_INFO m_EnvInfo;
    varo::hash32 m_forceBGM_CRC;
    varo::hash32 m_forceSUR_CRC;
    uint16_t m_NpcTalkIdArrayIdx;  // next write position
    uint16_t padding22;
    varo::hash32 m_NpcTalkIdArrayP[kNpcTalkRingSize];  // 0 = empty slot
};
static_assert(sizeof(PHASE_INFO_P) == 8216);
static_assert(offsetof(PHASE_INFO_P, m_NpcTalkIdArrayIdx) == 20);
static_assert(offsetof(PHASE_INFO_P, m_NpcTalkIdArrayP) == 24);

struct NPC_TALKED_CHECK {
    uint32_t id = 0;
    static constexpr auto kListKey = &NPC_TALKED_CHECK::id;
};

struct VisitedMap {
    uint32_t mapId = 0;
    uint8_t mapKind = 0;
};

class CPhaseStatus : public CGDDSerialize {
public:
    static constexpr uint32_t kTypeId = 3;
    using TalkedIndex = varo::CListData<NPC_TALKED_CHECK, uint32_t, varo::CListDataMemory<1>,
                                        varo::CListDataDataIF<NPC_TALKED_CHECK, uint32_t>>;

    static const varo::PropertyDescTable* PropertyTable();

    // Saved record zero, run-time members at their start values, the talked index created empty
    // on allocator id `allocatorId` (without memory there, every talk reads as new).
    explicit CPhaseStatus(uint8_t allocatorId = 14);
    CPhaseStatus(const CPhaseStatus&) = delete;
    CPhaseStatus& operator=(const CPhaseStatus&) = delete;
    ~CPhaseStatus() override;

    uint32_t GetTypeId() const override { return kTypeId; }
    const SaveFieldTable* GetFieldTable() const override { return PropertyTable(); }
    uint32_t GetVersion() const override { return 1; }
    uint32_t GetDataSize() const override { return sizeof(PHASE_INFO_P); }
    void* GetData() override { return &m_Parmanent; }

    void ResetPhaseStatus();
    // The index cleared, then every non-zero ring id inserted in ring order while there is room.
    void RebuildNpcTalkedIndex();
    // Records a heard talk once; the oldest of the 2,048 remembered is forgotten first.
    void AddNpcTalked(uint32_t talkId);
    bool IsNpcTalkNew(uint32_t talkId) const;

    uint32_t GetCurrentPhaseNumber() const;
    uint32_t GetNextPhaseNumber() const;
    void SetCurrentPhaseNumber(uint32_t number);
    void SetNextPhaseNumber(uint32_t number);

    // The override while it is set, else the saved time of day.
    float GetGameTime() const;
    void SetGameTime(float seconds);
    // Pending time and pending override take effect (each only when set).
    void ApplyPendingGameTime();

    void SetCurrentMap(uint32_t mapId, uint8_t mapKind);
    // The previous map when its id matches, else the current one, else null.
    const VisitedMap* FindVisitedMap(uint32_t mapId) const;
    void ClearPreviousMap() { m_previousMap = VisitedMap{}; }

    PHASE_INFO_P m_Parmanent;
    uint32_t m_requestedEventId = 0;
    uint32_t m_activeEventId = 0;
    float m_timeOverride = kGameTimeNone;
    float m_pendingTime = kGameTimeNone;
    float m_pendingOverride = kGameTimeNone;
    // The battle in progress while the party is in battle mode (its encounter or battle area, 1
    // without one; SetPartyBattleMode keeps it), 0 outside battle.
    uint32_t m_battleWord = 0;
    VisitedMap m_currentMap;
    VisitedMap m_previousMap;
    uint8_t m_requestKind = 0;
    // While set, consumables picked up are counted in the inventory's battle item list.
    uint8_t m_pickUpRecording = 0;

private:
    void ResetRunTime();

    TalkedIndex m_talkedIndex;
    friend struct PhaseStatusPeek;  // read accessors only tests use
};

// The live phase part held by the game-data container.
class CGDDPhaseStatus : public CPhaseStatus {
public:
    using CPhaseStatus::CPhaseStatus;
};

}  // namespace vesk
