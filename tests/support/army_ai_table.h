// An army AI table built in memory for tests: action patterns of pattern groups with their
// entries, command sequences, AI conditions and the command records the sequences name, put into
// the game-data root's tables while the scope lives (the tables are emptied again at its end).
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <vector>

#include "game/data/army/army_ai_data.h"
#include "game/data/army/army_cmd_data.h"
#include "game/data/game_data_root.h"

namespace vesk::test {

struct ArmyAiEntrySpec {
    uint32_t id = 0;  // a sequence id or a control word
    uint32_t condition = 0;
    int8_t nextGroup = -1;
    uint8_t step = 0;
    uint8_t weight = 1;
    uint8_t exclusive = 0;
    uint8_t immediate = 0;
    float recastTime = 0.0f;
};

// A record list's records as they were, to give back.
template <class T>
struct SavedRecordList {
    T* records = nullptr;
    uint32_t count = 0;
    uint8_t sorted = 0;
    void Take(const TRecordList<T>& list) {
        records = list.m_pRecords;
        count = list.m_count;
        sorted = list.m_sorted;
    }
    void RestoreTo(TRecordList<T>& list) const {
        list.Init(records, count);
        list.m_sorted = sorted;
    }
};

class ArmyAiTableScope {
public:
    explicit ArmyAiTableScope(GameDataRoot& root) : m_root(root) {}
    ~ArmyAiTableScope() {
        if (auto* ai = Ai()) {
            // The program's own AI table (the sample data loads one) comes back as it was.
            if (m_aiSaved) {
                m_savedBossAis.RestoreTo(ai->m_bossAis);
                m_savedBossAiSets.RestoreTo(ai->m_bossAiSets);
                m_savedConditions.RestoreTo(ai->m_conditions);
                ai->m_largestPresetDataCount = m_savedLargest;
            }
            if (!m_aiSaved || !m_aiWasLoaded) {
                if (!m_aiSaved) {
                    ai->m_bossAis.Clear();
                    ai->m_bossAiSets.Clear();
                    ai->m_conditions.Clear();
                    ai->m_largestPresetDataCount = 0;
                }
                ai->ClearLoaded();
            }
        }
        if (auto* cmds = Cmds()) {
            // The program's own command table (the sample data loads one) comes back as it was.
            if (m_cmdsSaved && m_cmdsWereLoaded) {
                cmds->m_commands.Init(m_savedCmds, m_savedCmdCount);
                cmds->m_commands.m_sorted = m_savedCmdsSorted;
            } else {
                cmds->m_commands.Clear();
                cmds->ClearLoaded();
            }
        }
    }
    // A pattern group of the pattern `patternId` (patterns are made in the order first named).
    void AddGroup(uint32_t patternId, uint8_t groupNo, const std::vector<ArmyAiEntrySpec>& entries) {
        m_groups.push_back(GroupSpec{patternId, groupNo, entries});
    }
    // A sequence of commands; every id also gets a command record.
    void AddSequence(uint32_t id, const std::vector<uint32_t>& ids) {
        std::vector<int32_t> commands;
        for (uint32_t c : ids) commands.push_back(static_cast<int32_t>(c));
        m_sequences.push_back(SequenceSpec{id, commands});
        for (int32_t c : commands) {
            bool known = false;
            for (const ArmyCmdRecord& r : m_cmds) known = known || r.cmdId == static_cast<uint32_t>(c);
            if (!known) {
                ArmyCmdRecord record{};
                record.cmdId = static_cast<uint32_t>(c);
                m_cmds.push_back(record);
            }
        }
    }
    // The new condition, to fill before the next one is added.
    ArmyAiCondRecord& AddCondition(uint32_t id) {
        m_conds.push_back(ArmyAiCondRecord{});
        m_conds.back().id = id;
        return m_conds.back();
    }
    // Builds the records and hands them to the tables.
    void Install() {
        std::vector<uint32_t> patterns;
        for (const GroupSpec& g : m_groups) {
            bool known = false;
            for (uint32_t p : patterns) known = known || p == g.pattern;
            if (!known) patterns.push_back(g.pattern);
        }
        uint32_t largest = 0;
        for (uint32_t p : patterns) {
            std::vector<BossPresetRecord>& presets = m_presetStore.emplace_back();
            for (const GroupSpec& g : m_groups) {
                if (g.pattern != p) continue;
                std::vector<BossPresetEntry>& entries = m_entryStore.emplace_back();
                uint32_t maxStep = 0;
                for (uint32_t k = 0; k < g.entries.size(); ++k) {
                    const ArmyAiEntrySpec& s = g.entries[k];
                    BossPresetEntry e{};
                    e.value1 = s.id;
                    e.value6 = s.condition;
                    e.value2 = static_cast<uint8_t>(s.nextGroup);
                    e.value3 = s.step;
                    e.value4 = s.weight;
                    e.flag5 = s.exclusive;
                    e.flag7 = s.immediate;
                    e.value8 = s.recastTime;
                    e.position = k;
                    entries.push_back(e);
                    maxStep = s.step > maxStep ? s.step : maxStep;
                }
                largest = entries.size() > largest ? static_cast<uint32_t>(entries.size()) : largest;
                presets.push_back(BossPresetRecord{g.groupNo, entries.data(), static_cast<uint32_t>(entries.size()), maxStep});
            }
            m_patterns.push_back(ArmyBossAiRecord{p, static_cast<uint32_t>(presets.size()), presets.data()});
        }
        for (SequenceSpec& s : m_sequences)
            m_sets.push_back(ArmyBossAiSetRecord{s.id, static_cast<uint32_t>(s.commands.size()), s.commands.data()});
        GDSArmyBattleAiData* ai = Ai();
        if (!m_aiSaved) {
            m_aiSaved = true;
            m_aiWasLoaded = ai->IsLoaded();
            m_savedBossAis.Take(ai->m_bossAis);
            m_savedBossAiSets.Take(ai->m_bossAiSets);
            m_savedConditions.Take(ai->m_conditions);
            m_savedLargest = ai->m_largestPresetDataCount;
        }
        ai->m_bossAis.Init(m_patterns.data(), static_cast<uint32_t>(m_patterns.size()));
        ai->m_bossAiSets.Init(m_sets.data(), static_cast<uint32_t>(m_sets.size()));
        ai->m_conditions.Init(m_conds.data(), static_cast<uint32_t>(m_conds.size()));
        ai->m_largestPresetDataCount = largest;
        ai->MarkLoaded(nullptr, 0);
        GDSArmyBattleCmdData* cmds = Cmds();
        if (!m_cmdsSaved) {
            m_cmdsSaved = true;
            m_cmdsWereLoaded = cmds->IsLoaded();
            m_savedCmds = cmds->m_commands.m_pRecords;
            m_savedCmdCount = cmds->m_commands.m_count;
            m_savedCmdsSorted = cmds->m_commands.m_sorted;
        }
        cmds->m_commands.Init(m_cmds.data(), static_cast<uint32_t>(m_cmds.size()));
        if (!m_cmdsWereLoaded) cmds->MarkLoaded(nullptr, 0);
    }

private:
    struct GroupSpec {
        uint32_t pattern;
        uint8_t groupNo;
        std::vector<ArmyAiEntrySpec> entries;
    };
    struct SequenceSpec {
        uint32_t id;
        std::vector<int32_t> commands;
    };
    GDSArmyBattleAiData* Ai() { return m_root.GetTable<GDSArmyBattleAiData>(GameDataSlot::ArmyBattleAiConfig); }
    GDSArmyBattleCmdData* Cmds() { return m_root.GetTable<GDSArmyBattleCmdData>(GameDataSlot::ArmyBattleCmdConfig); }

    GameDataRoot& m_root;
    bool m_aiSaved = false;
    bool m_aiWasLoaded = false;
    SavedRecordList<ArmyBossAiRecord> m_savedBossAis;
    SavedRecordList<ArmyBossAiSetRecord> m_savedBossAiSets;
    SavedRecordList<ArmyAiCondRecord> m_savedConditions;
    uint32_t m_savedLargest = 0;
    bool m_cmdsSaved = false;
    bool m_cmdsWereLoaded = false;
    ArmyCmdRecord* m_savedCmds = nullptr;
    uint32_t m_savedCmdCount = 0;
    uint8_t m_savedCmdsSorted = 0;
    std::vector<GroupSpec> m_groups;
    std::deque<SequenceSpec> m_sequences;
    std::vector<ArmyAiCondRecord> m_conds;
    std::vector<ArmyCmdRecord> m_cmds;
    std::deque<std::vector<BossPresetEntry>> m_entryStore;
    std::deque<std::vector<BossPresetRecord>> m_presetStore;
    std::vector<ArmyBossAiRecord> m_patterns;
    std::vector<ArmyBossAiSetRecord> m_sets;
};

// The army's AI configurations of the ids, plain ones (no tactics), put into the game-data root's
// AI table while the scope lives: every troop is made with a configuration of that table. The
// table's own configurations (the sample data loads some) come back at the scope's end.
class ArmyAiConfigScope {
public:
    ArmyAiConfigScope(GameDataRoot& root, std::initializer_list<uint32_t> ids)
        : m_table(*root.GetTable<GDSArmyBattleAiData>(GameDataSlot::ArmyBattleAiConfig)) {
        m_wasLoaded = m_table.IsLoaded();
        m_saved.Take(m_table.m_ais);
        for (uint32_t id : ids) m_records.push_back(ArmyAiRecord{id, nullptr, 0});
        m_table.m_ais.Init(m_records.data(), static_cast<uint32_t>(m_records.size()));
        if (!m_wasLoaded) m_table.MarkLoaded(nullptr, 0);
    }
    ~ArmyAiConfigScope() {
        m_saved.RestoreTo(m_table.m_ais);
        if (!m_wasLoaded) m_table.ClearLoaded();
    }
    ArmyAiConfigScope(const ArmyAiConfigScope&) = delete;
    ArmyAiConfigScope& operator=(const ArmyAiConfigScope&) = delete;

private:
    GDSArmyBattleAiData& m_table;
    bool m_wasLoaded = false;
    SavedRecordList<ArmyAiRecord> m_saved;
    std::vector<ArmyAiRecord> m_records;
};

}  // namespace vesk::test
