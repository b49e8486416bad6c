// The field's trigger scripts: a trigger row names a rapid entry (run at once, to its end) and a
// normal entry (queued, run over the following frames one at a time); the writers here turn the
// row into entry names ("RunCmdRpd_Map3", "RunCmd_qsa004_12", ...), hash them and put them on one
// of the world's two runners (general for the five scopes, quest for quest triggers). A runner's
// immediate queue and deferred ring each hold 8 entries; full ones refuse. Names are hashed from
// the formatted text, never looked up: a name without a script entry runs nothing. Main thread.
#pragma once

#include <cstdint>

namespace vesk {

class CScnGameWorld;
struct QuestDataRecord;
struct TriggerRow;

struct TRIGGER_SCRIPT_ENTRY {
    uint32_t nameHash = 0;
    uint32_t id = 0;
    uint32_t argument = 0;
    uint8_t kind = 0;
    uint8_t extra = 0;
};

// What runs a script entry: started by its name hash, then resumed once per frame until it has
// finished. Without a host a started entry finishes at once.
class ITriggerScriptHost {
public:
    virtual ~ITriggerScriptHost() = default;
    virtual void StartScript(uint32_t nameHash) = 0;
    // True once the started entry has finished.
    virtual bool ResumeScript() = 0;
};

class CTriggerScriptRunner {
public:
    static constexpr uint32_t kQueueCapacity = 8;

    void Init(ITriggerScriptHost* host);
    void Term();
    bool IsInitialized() const { return m_initialized; }

    // Appends to the immediate queue (false when full); on an initialised runner every queued
    // immediate entry then runs to its end at once.
    bool PushTriggerScript(const TRIGGER_SCRIPT_ENTRY& entry);
    // The deferred ring: 1 when taken, 0 when full or the runner is not initialised.
    uint32_t QueueDeferredTriggerScript(const TRIGGER_SCRIPT_ENTRY& entry);
    // The per-frame step: resumes the running deferred entry, or starts the next one.
    void Step();
    // Work left: an immediate entry waiting, a deferred one queued or running.
    bool HasWork() const { return m_immediateCount != 0 || m_deferredCount != 0 || m_running; }

    // The values of the entry being run, readable by the script.
    const TRIGGER_SCRIPT_ENTRY& GetCurrentTrigger() const { return m_current; }
    uint32_t GetImmediateCount() const { return m_immediateCount; }
    uint32_t GetDeferredCount() const { return m_deferredCount; }
    const TRIGGER_SCRIPT_ENTRY& GetImmediate(uint32_t i) const { return m_immediate[i]; }
    const TRIGGER_SCRIPT_ENTRY& GetDeferred(uint32_t i) const {
        return m_deferred[(m_deferredHead + i) % kQueueCapacity];
    }

private:
    void RunImmediate();
    bool Start(const TRIGGER_SCRIPT_ENTRY& entry);

    ITriggerScriptHost* m_pHost = nullptr;
    bool m_initialized = false;
    bool m_running = false;
    TRIGGER_SCRIPT_ENTRY m_current;
    TRIGGER_SCRIPT_ENTRY m_immediate[kQueueCapacity];
    uint32_t m_immediateCount = 0;
    TRIGGER_SCRIPT_ENTRY m_deferred[kQueueCapacity];
    uint32_t m_deferredHead = 0;
    uint32_t m_deferredCount = 0;
};

enum TriggerScope : uint32_t {
    kTriggerScopeCommon = 0,
    kTriggerScopePhase = 1,
    kTriggerScopeMap = 2,
    kTriggerScopeMission = 3,
    kTriggerScopeRandomDungeon = 4,
    kTriggerScopeNone = 5,
};
inline constexpr uint8_t kTriggerKindPartyDefeat = 156;

// Writes the entry name of a scope (rapid or normal) into `out` (32 bytes); empty for scope 5.
void FormatTriggerEntryName(char (&out)[32], uint32_t scope, bool rapid, uint32_t number);
void FormatQuestTriggerEntryName(char (&out)[32], uint32_t category, bool rapid, uint32_t questNumber,
                                 uint32_t number);

// The row's rapid entry at once, then its normal entry on the general runner's ring; answers the
// ring's result, or 0 when the row has no normal entry.
uint32_t QueueTriggerScripts(CScnGameWorld& world, uint32_t scope, const TriggerRow& row, uint32_t id,
                             uint32_t argument);
// The same with the quest forms on the quest runner.
uint32_t QueueQuestTriggerScripts(CScnGameWorld& world, uint32_t category, uint32_t questNumber,
                                  const TriggerRow& row, uint32_t id, uint32_t argument);
// Finds the row of (kind, id, argument) in scope order (phase, map, common) and queues its
// scripts; true when a row took the event.
bool QueueTriggerCommand(CScnGameWorld& world, uint8_t kind, uint32_t id, uint32_t argument);
// The quest step of a trigger search: for a quest of kind 0-2 that is in progress (state 2-254,
// its number below its kind's limit), the first row of (kind, id, argument) in the quest's own
// trigger table is queued on the quest runner. False when the quest is missing, not in progress,
// its table is not loaded or no row matches.
bool FindQuestTrigger(CScnGameWorld& world, const QuestDataRecord* quest, uint8_t kind, uint32_t id, uint32_t argument);

}  // namespace vesk
