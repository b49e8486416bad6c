// Trigger entry naming, the two runners' queues and the scope search (see trigger_scripts.h).
#include "game/field/trigger_scripts.h"

#include <cstdio>

#include "engine/foundation/hash.h"
#include "game/data/data_groups.h"
#include "game/data/game_data_root.h"
#include "game/data/quest_config.h"
#include "game/data/trigger_config.h"
#include "game/field/game_world.h"

namespace vesk {

namespace trigger_scripts_detail {
// The four quest rapid forms, the six scope rapid forms, the six scope normal forms, the four
// quest normal forms: a scope's normal form lies six entries after its rapid form.
constexpr const char* kFormats[20] = {
    "RunCmdRpd_qsb%03d_%d", "RunCmdRpd_qsa%03d_%d", "RunCmdRpd_qsc%03d_%d", "RunCmdRpd_qsd%03d_%d",
    "RunCmdRpd_Common%d",   "RunCmdRpd_Phase%d",    "RunCmdRpd_Map%d",      "RunCmdRpd_Mission%d",
    "RunCmdRpd_RandDungeon%d", "",                  "RunCmd_Common%d",      "RunCmd_Phase%d",
    "RunCmd_Map%d",         "RunCmd_Mission%d",     "RunCmd_RandDungeon%d", "",
    "RunCmd_qsb%03d_%d",    "RunCmd_qsa%03d_%d",    "RunCmd_qsc%03d_%d",    "RunCmd_qsd%03d_%d",
};
// Each base is added to the scope number, so it must stay in step with the table above. Scope 2
// gives 4 + 2 = 6 for the rapid form and 10 + 2 = 12 for the normal one.
constexpr uint32_t kScopeRapid = 4;
constexpr uint32_t kScopeNormal = 10;
constexpr uint32_t kQuestNormal = 16;

// An empty name becomes hash 0 without going through the hash function; QueueRow still queues an
// entry that carries this 0.
uint32_t HashEntry(const char* name) {
    return name[0] != '\0' ? varo::CalcNameHash(name) : 0;
}

// On an initialised runner the rapid script has run to its end inside PushTriggerScript before the
// normal entry is queued. The answer covers the normal entry alone: 0 can also mean that only a
// rapid script ran.
uint32_t QueueRow(CTriggerScriptRunner& runner, const char* rapidName, const char* normalName, const TriggerRow& row,
                  uint32_t id, uint32_t argument) {
    if (row.immediateScript != 0) {
        TRIGGER_SCRIPT_ENTRY entry;
        entry.nameHash = HashEntry(rapidName);
        entry.id = id;
        entry.argument = argument;
        entry.kind = row.kind;
        runner.PushTriggerScript(entry);  // a full queue drops it; the normal entry still goes
    }
    // Script number 0 stands for "no script", so a name formatted from a 0 is never hashed or
    // queued.
    if (row.mainScript == 0) return 0;
    TRIGGER_SCRIPT_ENTRY entry;
    entry.nameHash = HashEntry(normalName);
    entry.id = id;
    entry.argument = argument;
    entry.kind = row.kind;
    // Only the normal entry carries the row's queue byte; a rapid entry keeps extra at 0.
    entry.extra = row.queueByte;
    return runner.QueueDeferredTriggerScript(entry);
}
}  // namespace trigger_scripts_detail

// The immediate count is left as it is: entries pushed before Init stay queued and run at the next
// push or Step. The deferred ring starts empty.
void CTriggerScriptRunner::Init(ITriggerScriptHost* host) {
    m_pHost = host;
    m_initialized = true;
    m_running = false;
    m_deferredHead = m_deferredCount = 0;
}

// Drops whatever is queued or running without finishing it. The host is only forgotten, not
// deleted, as the runner doesn't own it.
void CTriggerScriptRunner::Term() {
    m_initialized = false;
    m_running = false;
    m_immediateCount = 0;
    m_deferredHead = m_deferredCount = 0;
    m_pHost = nullptr;
}

// Answers true when the entry has finished. The first resume follows the start directly, so a
// short script ends within this call.
bool CTriggerScriptRunner::Start(const TRIGGER_SCRIPT_ENTRY& entry) {
    // Set before the host starts the script, which may read its values through GetCurrentTrigger
    // from its first instruction on.
    m_current = entry;
    if (m_pHost == nullptr) return true;
    m_pHost->StartScript(entry.nameHash);
    return m_pHost->ResumeScript();
}

// Runs the entries in the order they were pushed and resumes each without waiting for a frame, so
// the host must answer true at some point for the loop to end.
void CTriggerScriptRunner::RunImmediate() {
    for (uint32_t i = 0; i < m_immediateCount; ++i) {
        bool finished = Start(m_immediate[i]);
        while (!finished) finished = m_pHost->ResumeScript();
    }
    m_immediateCount = 0;
}

bool CTriggerScriptRunner::PushTriggerScript(const TRIGGER_SCRIPT_ENTRY& entry) {
    // Before Init, entries collect here up to the capacity, as nothing drains them; afterwards
    // each push empties the queue before it returns.
    if (m_immediateCount >= kQueueCapacity) return false;
    m_immediate[m_immediateCount++] = entry;
    if (m_initialized) RunImmediate();
    return true;
}

uint32_t CTriggerScriptRunner::QueueDeferredTriggerScript(const TRIGGER_SCRIPT_ENTRY& entry) {
    if (!m_initialized || m_deferredCount >= kQueueCapacity) return 0;
    // The free slot lies behind the last queued entry and wraps round: with head 6 and 3 entries
    // queued, (6 + 3) % 8 writes slot 1.
    m_deferred[(m_deferredHead + m_deferredCount) % kQueueCapacity] = entry;
    ++m_deferredCount;
    return 1;
}

void CTriggerScriptRunner::Step() {
    if (!m_initialized) return;
    if (m_immediateCount != 0) RunImmediate();
    // A running script blocks the ring. Even when it finishes in this step, the next entry waits
    // for the following one.
    if (m_running) {
        m_running = !(m_pHost == nullptr || m_pHost->ResumeScript());
        return;
    }
    if (m_deferredCount == 0) return;
    // A copy, because the slot is released before the script starts: a script that queues another
    // entry may write to that same slot.
    const TRIGGER_SCRIPT_ENTRY entry = m_deferred[m_deferredHead];
    m_deferredHead = (m_deferredHead + 1) % kQueueCapacity;
    --m_deferredCount;
    // A script that finishes in its first resume leaves m_running false, so the next Step can
    // start another entry at once.
    m_running = !Start(entry);
}

void FormatTriggerEntryName(char (&out)[32], uint32_t scope, bool rapid, uint32_t number) {
    using namespace trigger_scripts_detail;
    out[0] = '\0';
    if (scope > kTriggerScopeNone) return;
    // Scope 5 passes the check above and picks an empty format, so it leaves the name empty. Scope
    // 1, normal, number 7 picks entry 11 and gives "RunCmd_Phase7".
    const char* format = kFormats[(rapid ? kScopeRapid : kScopeNormal) + scope];
    if (format[0] != '\0') std::snprintf(out, sizeof out, format, static_cast<int>(number));
}

void FormatQuestTriggerEntryName(char (&out)[32], uint32_t category, bool rapid, uint32_t questNumber,
                                 uint32_t number) {
    using namespace trigger_scripts_detail;
    out[0] = '\0';
    if (category > 3) return;
    // Category 2, rapid, quest 15, number 3 picks entry 2 and gives "RunCmdRpd_qsc015_3"; the
    // quest number is padded to three digits, the script number is not.
    std::snprintf(out, sizeof out, kFormats[(rapid ? 0 : kQuestNormal) + category], static_cast<int>(questNumber),
                  static_cast<int>(number));
}

uint32_t QueueTriggerScripts(CScnGameWorld& world, uint32_t scope, const TriggerRow& row, uint32_t id,
                             uint32_t argument) {
    char rapid[32], normal[32];
    FormatTriggerEntryName(rapid, scope, true, row.immediateScript);
    FormatTriggerEntryName(normal, scope, false, row.mainScript);
    return trigger_scripts_detail::QueueRow(world.GetGeneralTriggerRunner(), rapid, normal, row, id, argument);
}

uint32_t QueueQuestTriggerScripts(CScnGameWorld& world, uint32_t category, uint32_t questNumber,
                                  const TriggerRow& row, uint32_t id, uint32_t argument) {
    char rapid[32], normal[32];
    FormatQuestTriggerEntryName(rapid, category, true, questNumber, row.immediateScript);
    FormatQuestTriggerEntryName(normal, category, false, questNumber, row.mainScript);
    return trigger_scripts_detail::QueueRow(world.GetQuestTriggerRunner(), rapid, normal, row, id, argument);
}

bool QueueTriggerCommand(CScnGameWorld& world, uint8_t kind, uint32_t id, uint32_t argument) {
    GameDataRoot* root = GetGameDataRoot();
    if (root == nullptr) return false;
    struct Scope {
        GameDataSlot slot;
        uint32_t scope;
    };
    // The first scope with a matching row ends the search, so a phase row hides a map or common
    // row for the same event.
    static constexpr Scope kOrder[] = {{GameDataSlot::PhaseTriggerConfig, kTriggerScopePhase},
                                       {GameDataSlot::MapTriggerConfig, kTriggerScopeMap},
                                       {GameDataSlot::CommonTriggerConfig, kTriggerScopeCommon}};
    for (const Scope& s : kOrder) {
        const auto* table = root->GetTable<const GDSTriggerConfig>(s.slot);
        const TriggerRow* row = table != nullptr ? table->FindTriggerRow(kind, id, argument) : nullptr;
        if (row == nullptr) continue;
        // The result is dropped: the event counts as taken even when the ring refused the normal
        // entry.
        QueueTriggerScripts(world, s.scope, *row, id, argument);
        return true;
    }
    return false;
}

bool FindQuestTrigger(CScnGameWorld& world, const QuestDataRecord* quest, uint8_t kind, uint32_t id, uint32_t argument) {
    GameDataRoot* root = GetGameDataRoot();
    GameDataTableSet* data = GetGameDataContainer();
    // The kind is checked here because it indexes kQuestKindCount on the next line.
    if (root == nullptr || data == nullptr || quest == nullptr || quest->kind < 0 || quest->kind > 2) return false;
    if (quest->number >= GameDataRoot::kQuestKindCount[quest->kind]) return false;
    const uint8_t state = data->questStatus.GetQuestPhase(quest->kind, quest->number);
    if (state < 2 || state > 254) return false;
    // The table is chosen by the quest's position within its kind, not by its number; a negative
    // index means it has none.
    const int32_t index = GetQuestTriggerIndex(quest->kind, quest->position);
    const GDSTriggerConfig* table = index >= 0 ? root->GetQuestTrigger(static_cast<uint32_t>(index)) : nullptr;
    const TriggerRow* row = table != nullptr ? table->FindTriggerRow(kind, id, argument) : nullptr;
    if (row == nullptr) return false;
    // The kind serves as the category, so only the first three quest forms are reached from here.
    QueueQuestTriggerScripts(world, static_cast<uint32_t>(quest->kind), quest->number, *row, id, argument);
    return true;
}

}  // namespace vesk
