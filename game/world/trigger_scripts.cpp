// Trigger entry naming, the two runners and the scope search (see trigger_scripts.h).
#include "game/world/trigger_scripts.h"

#include <cstdio>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "game/system/seam.h"
#include "game/world/army_battle_view.h"
#include "game/save/access/phase_advance.h"
#include "game/save/access/quest_queries.h"
#include "game/data/data_groups.h"
#include "game/save/game_data_container.h"
#include "game/data/items/quest_config.h"
#include "game/data/events/trigger_config.h"
#include "game/world/game_world.h"
#include "game/save/random_dungeon_view.h"

namespace vesk {
using varo::operator""_h;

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
// First index of each group in kFormats; the scope or quest category is added to it. Map is scope
// 2, so its rapid form is entry 4 + 2 = 6 and its normal form entry 10 + 2 = 12.
constexpr uint32_t kScopeRapid = 4;
constexpr uint32_t kScopeNormal = 10;
constexpr uint32_t kQuestNormal = 16;
// Quest progress limits by quest kind (the kinds' trigger slot ranges are as long).
constexpr uint32_t kQuestIndexLimit[3] = {100, 110, 70};

// An empty name gives 0 instead of the hash of an empty string, so a scope without a format yields
// a fixed value.
uint32_t HashEntry(const char* name) {
    return name[0] != '\0' ? varo::CalcNameHash(name) : 0;
}

// Shared by the general and the quest path. The return value speaks of the normal entry alone;
// whether the rapid one was taken is not reported.
uint32_t QueueRow(CTriggerScriptRunner& runner, const char* rapidName, const char* normalName, const TriggerRow& row,
                  uint32_t id, uint32_t argument) {
    if (row.immediateScript != 0) {
        TRIGGER_SCRIPT_ENTRY entry;
        entry.nameHash = HashEntry(rapidName);
        entry.id = id;
        entry.argument = argument;
        entry.kind = row.kind;
        // Unless this runner is disabled or already draining, the rapid script has run to its end
        // when this call returns, so its effects come before the normal entry is queued.
        PushTriggerScript(runner, entry);  // a full queue drops it; the normal entry still goes
    }
    // Script number 0 means that the row has no such entry, so a row may carry a rapid script, a
    // normal one, both or neither.
    if (row.mainScript == 0) return 0;
    TRIGGER_SCRIPT_ENTRY entry;
    entry.nameHash = HashEntry(normalName);
    entry.id = id;
    entry.argument = argument;
    entry.kind = row.kind;
    entry.extra = row.queueByte;
    return QueueDeferredTriggerScript(runner, entry) ? 1u : 0u;
}

// A scope's table answers only when it is loaded and holds rows.
const TriggerRow* FindRow(const GDSTriggerConfig* table, uint8_t kind, uint32_t id, uint32_t argument) {
    // A missing, unloaded or empty table counts as no match, which lets the caller's search move
    // on to the next scope.
    if (table == nullptr || !table->IsLoaded() || table->m_rows.GetCount() == 0) return nullptr;
    return table->FindTriggerRow(kind, id, argument);
}

const GDSTriggerConfig* ScopeTable(const GameDataRoot& root, GameDataSlot slot) {
    return root.GetTable<const GDSTriggerConfig>(slot);
}

const GDSQuestConfig* LoadedQuests() {
    GameDataRoot* root = GetGameDataRoot();
    const GDSQuestConfig* quests = root != nullptr ? root->GetTable<GDSQuestConfig>(GameDataSlot::QuestConfig) : nullptr;
    return quests != nullptr && quests->IsLoaded() ? quests : nullptr;
}

// The world's quest sequence slot of an active quest, or null.
varo::vrqCSequence_Res** QuestSlot(CScnGameWorld& world, const QuestDataRecord& quest) {
    if (!IsQuestActiveForTriggers(quest)) return nullptr;
    const int32_t index = GetQuestTriggerIndex(quest.kind, quest.position);
    return index >= 0 ? world.GetQuestSequenceSlot(static_cast<uint32_t>(index)) : nullptr;
}

// Calls f for each active quest in table order; f returns true to go on and false to stop the
// walk. Activity is tested as each record is reached, not collected beforehand. Without a loaded
// quest table f is not called.
template <class F>
void ForEachActiveQuest(F f) {
    const GDSQuestConfig* quests = LoadedQuests();
    if (quests == nullptr) return;
    for (uint32_t i = 0; i < quests->m_quests.GetCount(); ++i) {
        const QuestDataRecord* quest = quests->m_quests.At(static_cast<int32_t>(i));
        if (quest != nullptr && IsQuestActiveForTriggers(*quest) && !f(*quest)) return;
    }
}

}  // namespace trigger_scripts_detail

using namespace trigger_scripts_detail;

// ---- The runner

bool CTriggerScriptRunner::Init(uint16_t capacity) {
    ClearQueues();
    // The enabled flag tells whether the players were initialised, so a runner that was never set
    // up, or was reset before, skips the clearing.
    if (m_enabled != 0) ClearPlayers();
    m_enabled = 0;
    m_busy = 0;
    if (capacity != 0) m_stepCapacity = m_rapidCapacity = capacity;
    if (!m_stepPlayer.Init(m_stepCapacity) || !m_rapidPlayer.Init(m_rapidCapacity)) {
        // When the second player fails the first is already set up, so both are cleared and the
        // runner is not left half made.
        ClearPlayers();
        return false;
    }
    m_enabled = 1;
    return true;
}

// Also run by the destructor. Called from inside a rapid script, it ends the drain loop, which
// tests both the queue count and the enabled flag before taking another entry.
void CTriggerScriptRunner::Reset() {
    ClearQueues();
    if (m_enabled != 0) ClearPlayers();
    m_enabled = 0;
    m_busy = 0;
}

void CTriggerScriptRunner::ClearPlayers() {
    m_stepPlayer.Clear();
    m_rapidPlayer.Clear();
}

// Touches waiting entries only; a script already started in either player goes on. The ring head
// may stay where it is because positions are counted from it, and an empty ring can begin at any
// slot.
void CTriggerScriptRunner::ClearQueues() {
    for (TRIGGER_SCRIPT_ENTRY& entry : m_ring) entry = TRIGGER_SCRIPT_ENTRY{};
    for (TRIGGER_SCRIPT_ENTRY& entry : m_rapid) entry = TRIGGER_SCRIPT_ENTRY{};
    m_ringCount = 0;
    m_rapidCount = 0;
}

void CTriggerScriptRunner::Drop() {
    // The head wraps from 7 to 0. On an empty ring it still moves, which does no harm since the
    // count stays 0 and the next entry is written at the new head.
    m_ringHead = static_cast<uint8_t>((m_ringHead + 1) % kQueueCapacity);
    if (m_ringCount != 0) --m_ringCount;
}

bool CTriggerScriptRunner::BindSequence(uint32_t resourceHash) {
    // Both results are taken before they are combined; joining the calls with && would skip the
    // rapid player whenever the step player refuses.
    const bool step = m_stepPlayer.AddResource(resourceHash);
    const bool rapid = m_rapidPlayer.AddResource(resourceHash);
    return step && rapid;
}

void CTriggerScriptRunner::UnbindSequence(uint32_t resourceHash) {
    m_stepPlayer.RemoveResource(resourceHash);
    m_rapidPlayer.RemoveResource(resourceHash);
}

bool CTriggerScriptRunner::PushTriggerScript(const TRIGGER_SCRIPT_ENTRY& entry) {
    if (m_rapidCount >= kQueueCapacity) return false;
    m_rapid[m_rapidCount++] = entry;
    // Returns at once when the runner is disabled or already draining; the entry then stays in the
    // queue and the push still answers true.
    RunQueuedTriggerScripts();
    return true;
}

bool CTriggerScriptRunner::EnqueueTriggerScript(const TRIGGER_SCRIPT_ENTRY& entry) {
    if (m_enabled == 0 || m_ringCount >= kQueueCapacity) return false;
    // The write position wraps: with the head at 6 and 3 entries waiting, the new one goes to slot
    // (6 + 3) % 8 = 1.
    m_ring[(m_ringHead + m_ringCount) % kQueueCapacity] = entry;
    ++m_ringCount;
    return true;
}

void CTriggerScriptRunner::RunQueuedTriggerScripts() {
    // A rapid script that fires a rapid trigger of this runner lands here while the player runs
    // it: the entry waits in the queue and the loop below (the outermost call) takes it next.
    if (m_enabled == 0 || m_rapidCount == 0 || m_draining != 0) return;
    m_draining = 1;
    // A normal script that fired the trigger reads its own trigger again once the rapid ones end.
    const bool restore = m_stepPlayer.IsRunning();
    // Taken by value, because the loop overwrites m_current for each rapid entry.
    const CURRENT_TRIGGER outer = m_current;
    while (m_rapidCount != 0 && m_enabled != 0) {
        // Copied and removed before the script starts, so a trigger fired by that script is
        // appended behind the remaining entries. With 3 waiting, entries 1 and 2 move to 0 and 1,
        // slot 2 is zeroed and the count is 2.
        const TRIGGER_SCRIPT_ENTRY entry = m_rapid[0];
        for (uint32_t i = 1; i < m_rapidCount; ++i) m_rapid[i - 1] = m_rapid[i];
        m_rapid[--m_rapidCount] = TRIGGER_SCRIPT_ENTRY{};
        m_current = CURRENT_TRIGGER{entry.id, entry.argument, entry.kind};
        // A failed start leaves live false, so the entry is passed over and the next one is taken.
        bool live = m_rapidPlayer.Start(entry.nameHash);
        uint32_t resumes = 0;
        while (live) {
            live = m_rapidPlayer.Run();
            // Counts only the runs that end with the script still live. At the 1024th the script
            // is reported and stopped, and the loop goes on with the next entry.
            if (live && ++resumes >= kRapidResumeLimit) {
                varo::ReportBadData({"trigger script", varo::kNoDataOffset, "rapid entry", entry.nameHash},
                                    "still waiting after %u resumes; dropped", resumes);
                m_rapidPlayer.Stop();
                live = false;
            }
        }
    }
    m_draining = 0;
    // Without a running normal script, the last rapid trigger stays readable as the current one.
    if (restore) m_current = outer;
}

// Rapid entries still waiting go first, for example those pushed while the runner was disabled.
// The step player then gets its resume, and the ring is looked at only if that player is idle.
void CTriggerScriptRunner::Update() {
    if (m_enabled == 0) return;
    RunQueuedTriggerScripts();
    m_busy = 0;
    if (m_stepPlayer.IsRunning() && m_stepPlayer.Run()) m_busy = 1;
    // Tested after the resume, so when the running script ends in this call the next ring entry
    // starts in the same frame.
    if (m_ringCount == 0 || m_stepPlayer.IsRunning()) return;
    // The head leaves the ring before its first step, even when its label is not found: a
    // script that empties the queues on that step can then not unbalance the ring.
    const TRIGGER_SCRIPT_ENTRY entry = m_ring[m_ringHead];
    m_ringHead = static_cast<uint8_t>((m_ringHead + 1) % kQueueCapacity);
    --m_ringCount;
    m_current = CURRENT_TRIGGER{entry.id, entry.argument, entry.kind};
    // A script that finishes in its first step leaves the runner not busy, yet the next ring entry
    // still waits for the next Update.
    if (m_stepPlayer.Start(entry.nameHash) && m_stepPlayer.Run()) m_busy = 1;
}

// ---- Names and queueing

void FormatTriggerEntryName(char (&out)[32], uint32_t scope, bool rapid, uint32_t number) {
    out[0] = '\0';
    // Larger scopes must stop here, since the index would run into the next group: rapid scope 6
    // would give 4 + 6 = 10, the normal Common form. Scope 5 itself passes and finds an empty
    // format.
    if (scope > kTriggerScopeNone) return;
    const char* format = kFormats[(rapid ? kScopeRapid : kScopeNormal) + scope];
    if (format[0] != '\0') std::snprintf(out, sizeof out, format, static_cast<int>(number));
}

void FormatQuestTriggerEntryName(char (&out)[32], uint32_t category, bool rapid, uint32_t questNumber,
                                 uint32_t number) {
    out[0] = '\0';
    if (category > 3) return;
    // Normal form, category 1, quest 4, number 12: index 16 + 1 = 17 gives "RunCmd_qsa004_12". The
    // quest number is padded to three digits, the script number is not.
    std::snprintf(out, sizeof out, kFormats[(rapid ? 0 : kQuestNormal) + category], static_cast<int>(questNumber),
                  static_cast<int>(number));
}

uint32_t QueueTriggerScripts(CScnGameWorld& world, uint32_t scope, const TriggerRow& row, uint32_t id,
                             uint32_t argument) {
    char rapid[32], normal[32];
    // Both names are built even when a script number is 0; QueueRow tests the row's numbers and
    // leaves the unneeded name unused.
    FormatTriggerEntryName(rapid, scope, true, row.immediateScript);
    FormatTriggerEntryName(normal, scope, false, row.mainScript);
    return QueueRow(world.GetGeneralTriggerRunner(), rapid, normal, row, id, argument);
}

uint32_t QueueQuestTriggerScripts(CScnGameWorld& world, uint32_t category, uint32_t questNumber,
                                  const TriggerRow& row, uint32_t id, uint32_t argument) {
    char rapid[32], normal[32];
    FormatQuestTriggerEntryName(rapid, category, true, questNumber, row.immediateScript);
    FormatQuestTriggerEntryName(normal, category, false, questNumber, row.mainScript);
    return QueueRow(world.GetQuestTriggerRunner(), rapid, normal, row, id, argument);
}

bool IsQuestActiveForTriggers(const QuestDataRecord& quest) {
    // Must come before the limit lookup, because kind is signed and indexes a table of three. The
    // name formats have a fourth category, but a quest of kind 3 is not active here.
    if (quest.kind < 0 || quest.kind > 2) return false;
    if (quest.number >= kQuestIndexLimit[quest.kind]) return false;
    return GetQuestState(quest.kind, quest.number) != 0;
}

bool FindQuestTrigger(CScnGameWorld& world, const QuestDataRecord* quest, uint8_t kind, uint32_t id,
                      uint32_t argument) {
    if (quest == nullptr || !IsQuestActiveForTriggers(*quest)) return false;
    GameDataRoot* root = GetGameDataRoot();
    // The quest's position selects its trigger table, while its number is used for the progress
    // lookup and the script names; the two are not interchangeable.
    const int32_t index = GetQuestTriggerIndex(quest->kind, quest->position);
    if (root == nullptr || index < 0) return false;
    const TriggerRow* row = FindRow(root->GetQuestTrigger(static_cast<uint32_t>(index)), kind, id, argument);
    if (row == nullptr) return false;
    // The quest kind serves as the name category. The result is ignored, so a full ring still
    // counts as a match and ends the search.
    QueueQuestTriggerScripts(world, static_cast<uint32_t>(quest->kind), quest->number, *row, id, argument);
    return true;
}

bool QueueTriggerCommand(CScnGameWorld& world, uint8_t kind, uint32_t id, uint32_t argument) {
    GameDataRoot* root = GetGameDataRoot();
    if (root == nullptr) return false;
    // A field army battle answers from its mission table alone.
    const IArmyBattleView* armyBattle = Seam<IArmyBattleView>::Get();
    if (uint8_t result = 0; armyBattle != nullptr && armyBattle->IsBattleRunning(&result)) {
        const TriggerRow* row = FindRow(ScopeTable(*root, GameDataSlot::ArmyBattleMissionTriggerConfig), kind, id,
                                        argument);
        // Without a mission row the answer is false straight away; the phase, quest, map and
        // common tables are not asked during the battle.
        if (row == nullptr) return false;
        // A swallowed trigger still answers true, though neither its rapid nor its normal entry is
        // queued.
        if (result != 0 && kind != kTriggerKindArmyMain1 && kind != kTriggerKindArmyMain2) return true;
        QueueTriggerScripts(world, kTriggerScopeMission, *row, id, argument);
        return true;
    }
    // From here the first scope with a matching row ends the search, so a phase row hides quest,
    // map and common rows for the same kind, id and argument.
    if (const TriggerRow* row = FindRow(ScopeTable(*root, GameDataSlot::PhaseTriggerConfig), kind, id, argument)) {
        QueueTriggerScripts(world, kTriggerScopePhase, *row, id, argument);
        return true;
    }
    bool quest = false;
    ForEachActiveQuest([&](const QuestDataRecord& record) {
        quest = FindQuestTrigger(world, &record, kind, id, argument);
        // Returning false stops the walk, so at most one quest answers a trigger: the first match
        // in quest table order.
        return !quest;
    });
    if (quest) return true;
    if (const TriggerRow* row = FindRow(ScopeTable(*root, GameDataSlot::MapTriggerConfig), kind, id, argument)) {
        QueueTriggerScripts(world, kTriggerScopeMap, *row, id, argument);
        return true;
    }
    if (GetRunningRandomDungeonId() != 0) {
        if (const TriggerRow* row =
                FindRow(ScopeTable(*root, GameDataSlot::RandomDungeonTriggerConfig), kind, id, argument)) {
            QueueTriggerScripts(world, kTriggerScopeRandomDungeon, *row, id, argument);
            return true;
        }
    }
    if (const TriggerRow* row = FindRow(ScopeTable(*root, GameDataSlot::CommonTriggerConfig), kind, id, argument)) {
        QueueTriggerScripts(world, kTriggerScopeCommon, *row, id, argument);
        return true;
    }
    return false;
}

void UpdateTriggerScriptRunners(CScnGameWorld& world) {
    // Sampled before the updates, since the phase advances only on the change from work to no
    // work. A frame that begins idle does not advance it, and neither does one that still has
    // entries waiting at its end.
    const bool before = world.IsTriggerScriptRunning();
    UpdateTriggerScriptRunner(world.GetGeneralTriggerRunner());
    UpdateTriggerScriptRunner(world.GetQuestTriggerRunner());
    if (before && !world.IsTriggerScriptRunning()) AdvancePendingPhase();
}

// ---- Quest trigger sequences

void LoadQuestTriggerSequences(CScnGameWorld& world) {
    ForEachActiveQuest([&](const QuestDataRecord& quest) {
        varo::vrqCSequence_Res** slot = QuestSlot(world, quest);
        char questId[32];
        // An occupied slot is skipped, so calling this again loads only what is still absent, such
        // as the sequence of a quest that has become active since. Returning true moves on to the
        // next quest.
        if (slot == nullptr || *slot != nullptr ||
            !FormatQuestTriggerName(quest.kind, quest.number, questId, sizeof questId))
            return true;
        TextTagArgs tags;
        InitTextTagArgs(tags);
        tags.Add("QUESTID"_h, questId);
        LoadNamedScript(slot, "QuestTriggerConfigSequence"_h, &tags);
        return true;
    });
}

void BindQuestTriggerSequences(CScnGameWorld& world) {
    CTriggerScriptRunner& runner = world.GetQuestTriggerRunner();
    ForEachActiveQuest([&](const QuestDataRecord& quest) {
        varo::vrqCSequence_Res** slot = QuestSlot(world, quest);
        // An active quest whose slot is empty still makes the call, with 0 in place of a name
        // hash. The bind results are not checked here.
        if (slot != nullptr) BindTriggerSequence(runner, *slot != nullptr ? (*slot)->GetNameHash() : 0);
        return true;
    });
    // The common sequence is bound once, after the quests' own, and also when no quest is active.
    varo::vrqCSequence_Res* common = *world.GetSequenceSlot(kWorldSeqCommon);
    BindTriggerSequence(runner, common != nullptr ? common->GetNameHash() : 0);
}

bool IsQuestTriggerSequenceLoading(CScnGameWorld& world) {
    bool loading = false;
    ForEachActiveQuest([&](const QuestDataRecord& quest) {
        varo::vrqCSequence_Res** slot = QuestSlot(world, quest);
        // Stops at the first pending sequence. A quest with an empty slot counts as not loading,
        // so false means that nothing is pending, not that each quest has its sequence.
        loading = slot != nullptr && *slot != nullptr && (*slot)->IsLoadPending();
        return !loading;
    });
    return loading;
}

void ReleaseQuestTriggerSequences(CScnGameWorld& world) {
    // Only active quests' slots are loaded; a quest that stopped being active since keeps no
    // reference behind.
    for (uint32_t i = 0; i < kQuestTriggerCount; ++i) {
        varo::vrqCSequence_Res** slot = world.GetQuestSequenceSlot(i);
        if (*slot != nullptr) varo::ReleaseSequenceResource(slot);
    }
}

}  // namespace vesk
