// The field's trigger scripts. A fired trigger (kind, id, argument) takes the first matching row of
// the scope tables in search order and queues its named entries ("RunCmdRpd_Map3", "RunCmd_qsa004_12",
// ...) by name hash on one of the world's two runners: the general runner (the five scopes) or the
// quest runner. A rapid entry runs to its end inside the call that queued it; a normal entry waits
// in a ring of 8 and starts at most one per frame, then is resumed frame by frame. A rapid entry
// queued while a rapid script of the same runner runs is only appended: the outermost call drains
// the queue, so a running script is never restarted under itself. Main thread only.
#pragma once

#include <cstdint>

#include "engine/script/sequence_runner.h"

namespace vesk {

class CScnGameWorld;
struct QuestDataRecord;
struct TriggerRow;

struct TRIGGER_SCRIPT_ENTRY {
    uint32_t nameHash = 0;
    uint32_t id = 0;
    uint32_t argument = 0;
    uint8_t kind = 0;
    uint8_t extra = 0;  // normal entries only
};

// The trigger that started the script being run: what the scripts read back.
struct CURRENT_TRIGGER {
    uint32_t id = 0;
    uint32_t argument = 0;
    uint8_t kind = 0;
};

class CTriggerScriptRunner {
public:
    static constexpr uint32_t kQueueCapacity = 8;
    static constexpr uint16_t kDefaultCapacity = 8;
    // Resumes a rapid script may take inside one run before it is dropped: a rapid script must
    // not wait, and one that keeps waiting would hold the frame for ever.
    static constexpr uint32_t kRapidResumeLimit = 1024;

    CTriggerScriptRunner() = default;
    ~CTriggerScriptRunner() { Reset(); }
    CTriggerScriptRunner(const CTriggerScriptRunner&) = delete;
    CTriggerScriptRunner& operator=(const CTriggerScriptRunner&) = delete;

    // Empties both queues, clears both players when enabled, takes `capacity` for both players
    // (0 keeps the stored ones), initialises them and enables the runner. False when a player
    // could not be made (the runner then stays disabled).
    bool Init(uint16_t capacity);
    // Empties both queues, clears both players when enabled; disabled and idle afterwards.
    void Reset();
    // Zeroes the ring and the rapid queue; the ring head keeps its place.
    void ClearQueues();
    // Drops the ring's head entry.
    void Drop();
    // Binds the loaded sequence resource to the step player, then the rapid player; true only
    // when both took it.
    bool BindSequence(uint32_t resourceHash);
    void UnbindSequence(uint32_t resourceHash);

    // Appends to the rapid queue (false when 8 wait) and, on an enabled runner, runs the whole
    // queue before returning. A disabled runner keeps the entry until it is enabled.
    bool PushTriggerScript(const TRIGGER_SCRIPT_ENTRY& entry);
    // Appends to the ring; false when disabled or 8 wait.
    bool EnqueueTriggerScript(const TRIGGER_SCRIPT_ENTRY& entry);
    // The frame's step: the rapid queue, one resume of the running normal script, else the start
    // of the ring's head.
    void Update();

    bool IsEnabled() const { return m_enabled != 0; }
    bool IsBusy() const { return m_busy != 0; }
    // A normal script runs or waits, a rapid entry waits or a rapid script runs.
    bool HasWork() const { return m_busy != 0 || m_ringCount != 0 || m_rapidCount != 0 || m_draining != 0; }
    uint16_t GetRapidCapacity() const { return m_rapidCapacity; }
    const CURRENT_TRIGGER& GetCurrentTrigger() const { return m_current; }
    void ClearCurrentTrigger() { m_current = CURRENT_TRIGGER{}; }
    // Waiting entry i, from the head (i below the count).
    const TRIGGER_SCRIPT_ENTRY& GetRingEntry(uint32_t i) const { return m_ring[(m_ringHead + i) % kQueueCapacity]; }
    const TRIGGER_SCRIPT_ENTRY& GetRapidEntry(uint32_t i) const { return m_rapid[i]; }
    varo::vrqCSequence_Obj& GetStepPlayer() { return m_stepPlayer; }
    varo::vrqCSequence_Obj& GetRapidPlayer() { return m_rapidPlayer; }
    // The NPC controller's group (the index of the map's "npc_safe_group" layout group, -1
    // none), given by the map jump once the map is built; the runner's resets keep it.
    void SetNpcGroup(int16_t group) { m_npcGroup = group; }

private:
    void RunQueuedTriggerScripts();
    void ClearPlayers();

    varo::vrqCSequence_Obj m_stepPlayer;
    uint16_t m_stepCapacity = kDefaultCapacity;
    varo::vrqCSequence_Obj m_rapidPlayer;
    uint16_t m_rapidCapacity = kDefaultCapacity;
    TRIGGER_SCRIPT_ENTRY m_ring[kQueueCapacity];
    CURRENT_TRIGGER m_current;
    uint8_t m_ringCount = 0;
    uint8_t m_ringHead = 0;
    TRIGGER_SCRIPT_ENTRY m_rapid[kQueueCapacity];
    uint8_t m_rapidCount = 0;
    uint8_t m_enabled = 0;
    uint8_t m_busy = 0;
    uint8_t m_draining = 0;  // set while RunQueuedTriggerScripts works off the rapid queue
    int16_t m_npcGroup = -1;
    friend struct TriggerScriptRunnerPeek;  // read accessors only tests use
};

using TriggerScriptRunner = CTriggerScriptRunner;

// The runner operations by the names the field scene and the map code call them with.
inline bool InitTriggerScriptRunner(CTriggerScriptRunner& runner, uint16_t capacity) { return runner.Init(capacity); }
inline void ResetTriggerScriptRunner(CTriggerScriptRunner& runner) { runner.Reset(); }
inline void ClearTriggerScriptQueues(CTriggerScriptRunner& runner) { runner.ClearQueues(); }
inline void DropTriggerScript(CTriggerScriptRunner& runner) { runner.Drop(); }
inline bool BindTriggerSequence(CTriggerScriptRunner& runner, uint32_t resourceHash) {
    return runner.BindSequence(resourceHash);
}
inline void UnbindTriggerSequence(CTriggerScriptRunner& runner, uint32_t resourceHash) {
    runner.UnbindSequence(resourceHash);
}
inline bool PushTriggerScript(CTriggerScriptRunner& runner, const TRIGGER_SCRIPT_ENTRY& entry) {
    return runner.PushTriggerScript(entry);
}
// The ring of normal entries (the deferred queue): false when disabled or 8 wait.
inline bool QueueDeferredTriggerScript(CTriggerScriptRunner& runner, const TRIGGER_SCRIPT_ENTRY& entry) {
    return runner.EnqueueTriggerScript(entry);
}
inline void UpdateTriggerScriptRunner(CTriggerScriptRunner& runner) { runner.Update(); }

enum TriggerScope : uint32_t {
    kTriggerScopeCommon = 0,
    kTriggerScopePhase = 1,
    kTriggerScopeMap = 2,
    kTriggerScopeMission = 3,
    kTriggerScopeRandomDungeon = 4,
    kTriggerScopeNone = 5,
};

// Trigger kinds the field world fires itself.
inline constexpr uint8_t kTriggerKindAreaEnter = 21;
inline constexpr uint8_t kTriggerKindAreaLeave = 22;
inline constexpr uint8_t kTriggerKindAreaStay = 24;
inline constexpr uint8_t kTriggerKindPhaseUpdated = 60;
inline constexpr uint8_t kTriggerKindTimerExpired = 71;
inline constexpr uint8_t kTriggerKindShipBoarded = 111;
inline constexpr uint8_t kTriggerKindPartyDefeat = 156;
// Army battle kinds that still queue after the battle's status byte was set.
inline constexpr uint8_t kTriggerKindArmyMain1 = 205;
inline constexpr uint8_t kTriggerKindArmyMain2 = 206;

// Writes the entry name of a scope (rapid or normal) into `out` (32 bytes); empty for scope 5.
void FormatTriggerEntryName(char (&out)[32], uint32_t scope, bool rapid, uint32_t number);
void FormatQuestTriggerEntryName(char (&out)[32], uint32_t category, bool rapid, uint32_t questNumber,
                                 uint32_t number);

// The row's rapid entry at once, then its normal entry on the general runner's ring; answers 1
// when the ring took the normal entry, 0 when the row has none or the ring refused it.
uint32_t QueueTriggerScripts(CScnGameWorld& world, uint32_t scope, const TriggerRow& row, uint32_t id,
                             uint32_t argument);
// The same with the quest forms on the quest runner.
uint32_t QueueQuestTriggerScripts(CScnGameWorld& world, uint32_t category, uint32_t questNumber,
                                  const TriggerRow& row, uint32_t id, uint32_t argument);

// Fires a trigger: during a field army battle the mission table alone (its status byte, once set,
// swallows every kind but 205 and 206); otherwise phase, the active quests, map, the random
// dungeon while one is active, common. True when a row matched, whether or not its entries could
// be queued; false when no scope has one.
bool QueueTriggerCommand(CScnGameWorld& world, uint8_t kind, uint32_t id, uint32_t argument);
// The quest step of the search: a quest of kind 0-2 that its progress marks active, through its
// trigger table; true when a row matched (its entries then go on the quest runner).
bool FindQuestTrigger(CScnGameWorld& world, const QuestDataRecord* quest, uint8_t kind, uint32_t id,
                      uint32_t argument);
// The field scene's per-frame step of the runners: both updated (general first); when scripts had
// work before and none has work after, the story's pending phase is advanced.
void UpdateTriggerScriptRunners(CScnGameWorld& world);

// The quest trigger sequences ("QuestTriggerConfigSequence" of each active quest of kind 0-2,
// expanded with "LG", "VLG" and "QUESTID") in the world's 280 quest slots.
void LoadQuestTriggerSequences(CScnGameWorld& world);
// Each active quest's loaded sequence, then "SeqResCommon", bound to the quest runner.
void BindQuestTriggerSequences(CScnGameWorld& world);
bool IsQuestTriggerSequenceLoading(CScnGameWorld& world);
// Every quest slot's reference dropped and the slot emptied.
void ReleaseQuestTriggerSequences(CScnGameWorld& world);

// Whether a quest's progress marks it active (kinds 0-2, index below the kind's limit).
bool IsQuestActiveForTriggers(const QuestDataRecord& quest);

}  // namespace vesk
