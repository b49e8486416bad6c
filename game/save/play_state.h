// The play-state members that the game-data container builds beside its tables: the villager
// presence lists and the talk each villager is in, the kingdom path search's open list, the 256
// object status records and the slot block that refers to them. Their lists are fixed-capacity keyed lists created in memory area 14 at the
// root's set-up and released at its shutdown; construction takes no memory.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"

namespace vesk {

inline constexpr uint8_t kPlayPartAreaId = 14;

struct NpcAppearRecord;
struct TalkInfo;
struct TalkLine;
struct TalkIdRecord;

// One NPC's presence on the map: its current presence record (null: absent) and that record's id.
struct DATA_EXIST_NPC {
    uint32_t npcId = 0;
    const NpcAppearRecord* presence = nullptr;
    uint32_t presenceId = 0;
    uint8_t changed = 0;  // the presence differs from the previous computation
    uint8_t decidedByLayout = 0;  // a random layout group decided it in this pass
    static constexpr auto kListKey = &DATA_EXIST_NPC::npcId;
};

// What one NPC says now: its talk record, the current talk (a base talk or a talk of its
// record), the chosen text variant, the talk's number and whether it is new to the player.
struct CURRENT_NPC_TALK {
    uint32_t npcId = 0;
    const TalkInfo* info = nullptr;
    const TalkLine* talk = nullptr;
    const TalkIdRecord* text = nullptr;
    uint8_t number = 0;
    uint8_t isNew = 0;
    static constexpr auto kListKey = &CURRENT_NPC_TALK::npcId;
};

struct VS_ASTAR_NODE_HANDLE {
    uint16_t node = 0;
};

template <class Handle>
struct ASTAR_OPEN_NODE {
    Handle handle{};
    uint32_t key = 0;
    static constexpr auto kListKey = &ASTAR_OPEN_NODE::key;
};

template <class T>
using PlayStateList = varo::CListData<T, unsigned int, varo::CListDataMemory<1>, varo::CListDataRefIF<T, unsigned int, 1>>;

// The villager presence and current talk lists, built and destroyed together (npc_state_lists.h).
struct NpcStateLists {
    PlayStateList<DATA_EXIST_NPC> present;
    PlayStateList<CURRENT_NPC_TALK> talks;
};

// One placed object's status.
struct ObjectStatusRecord {
    uint64_t values64[2] = {};
    uint32_t value32 = 0;
    uint32_t pairs[2][2] = {};
    float scale = 1.0f;
    uint32_t rates[5] = {100, 100, 100, 100, 100};
    float speed = 1.0f;
    float ranges[2] = {10.0f, 10.0f};
    uint8_t bytes[9] = {};
    uint32_t ownerIndex = 0;  // the holder's index; 0 when no holder has it
};

struct ObjectStatusTable {
    static constexpr uint32_t kCount = 256;
    ObjectStatusRecord records[kCount];
    // Lets every record go (owner index 0).
    void ReleaseAll();
    // Clears the owner of record `index` (nothing past the table).
    void ClearOwner(uint32_t index);

    // A counted lock the field takes around the set-up of a map's people and objects, which
    // hand these records out; every lock is given back by one unlock, and an unlock without a
    // lock does nothing.
    void LockRecords() { ++lockCount; }
    void UnlockRecords() {
        if (lockCount != 0) --lockCount;
    }
    bool IsLocked() const { return lockCount != 0; }

    uint32_t lockCount = 0;
};

struct SlotRecord {
    uint32_t statusIndex = 0;  // the object status record it refers to; 0 = none
    uint32_t values[3] = {};
};

// What a battle or an event produced or waits for, handed between the scenes, the battle and the
// commands; never saved. The two item lists refer to records of the object status table.
struct BattleOutcomeRecord {
    static constexpr uint32_t kFirstCount = 10;
    static constexpr uint32_t kSecondCount = 5;
    int32_t queuedBattleValue = 0;  // added in the field, handed to the next battle
    uint32_t scriptIds[2] = {};  // the second: the battle's special monster
    float eventWaitTime = 0.0f;  // the battle's end waits for this running time (0 or less: none)
    uint32_t musicHandle = 0;  // the battle music the end state started
    uint8_t won = 0;
    uint8_t escaped = 0;
    uint8_t defeated = 0;
    uint8_t eventWait = 0;
    uint32_t count = 0;  // the money total
    uint8_t firstIndex[kFirstCount] = {};  // the order array
    SlotRecord first[kFirstCount];
    uint8_t secondIndex[kSecondCount] = {};
    SlotRecord second[kSecondCount];
    uint64_t values[2] = {};
    uint32_t inBattle = 0;  // 1 from the battle scene's start

    // Every member cleared, the order arrays numbered; the status records the second list
    // referred to lose their owner first (the first list's are not its own).
    void ResetBattleOutcome(ObjectStatusTable& statuses);
    // A battle finished well: won, or neither escaped nor defeated.
    bool FinishedWell() const { return won != 0 || (escaped == 0 && defeated == 0); }
    // The queued value for the battle being prepared; it reads 0 afterwards.
    int32_t TakeQueuedBattleValue() {
        const int32_t value = queuedBattleValue;
        queuedBattleValue = 0;
        return value;
    }
};

// The play status's run-time values the scenes over the field hand each other: the area clock
// (the largest float while none runs; a battle area's) and the second clock (the map's), each
// with the value a hand-over saved to be put back, the music an event named, the quest notice,
// what a battle's start reads and clears (the party turned around, the weapon gauges' reset, the
// enemies killed in the area), and the story's phase update: whether one is asked for and of
// which kind, and a chapter advance a loaded game still owes. Never saved.
struct PlayRunState {
    static constexpr float kNoClock = 3.402823466e+38f;
    static constexpr uint32_t kAreaKillCapacity = 32;
    // Kinds of phase update: 0 the story's own advance, 1 after a save was loaded (the phase's
    // commands are not run again), 2 and 3 forced, 4 and above without the phase's commands.
    static constexpr uint8_t kPhaseAdvance = 0;
    static constexpr uint8_t kPhaseAfterLoad = 1;
    static constexpr uint8_t kPhaseForced = 2;
    static constexpr uint8_t kPhaseForcedChapter = 3;
    static constexpr uint8_t kPhaseWithoutCommands = 4;
    float areaClock = kNoClock;
    float savedAreaClock = kNoClock;
    float secondClock = kNoClock;  // the map clock: counts on maps whose record asks for a clock
    float savedSecondClock = kNoClock;
    uint8_t phaseUpdateRequested = 0;  // the field runs a phase update at its next chance
    uint8_t phaseUpdateMode = kPhaseAdvance;
    uint8_t pendingChapterAdvance = 0;  // 1: to the next chapter's phase 0; 2: a forced update
    uint8_t newGame = 0;  // the running game was started new (not loaded)
    uint32_t eventMusic = 0;  // name hash of the music an event plays; 0 none
    uint32_t pendingQuestNotice = 0;
    uint8_t turnAround = 0;  // the party faces away from the battle's centre
    uint32_t weaponGaugeReset = 0;  // the front members' weapon gauges start anew
    uint32_t areaKills[kAreaKillCapacity] = {};  // enemy ids killed in the current area
    uint32_t areaKillCount = 0;

    // Each saved clock that holds a value goes back into its clock and the saved value is
    // forgotten.
    void RestoreSavedClocks() {
        if (savedAreaClock != kNoClock) {
            areaClock = savedAreaClock;
            savedAreaClock = kNoClock;
        }
        if (savedSecondClock != kNoClock) {
            secondClock = savedSecondClock;
            savedSecondClock = kNoClock;
        }
    }
};

}  // namespace vesk
