// The game data harnesses' table walks.
#include "fuzz/support/game_table_reads.h"

#include "game/data/behavior_trigger_config.h"
#include "game/data/npc_talk_config.h"
#include "game/data/record_lookups.h"
#include "game/save/game_data_container.h"

namespace varo::fuzz {

using namespace vesk;

namespace {
volatile uint32_t g_tableSink = 0;
}  // namespace

uint32_t Holds(const ConditionBuffer* condition) {
    return condition == nullptr || ConditionHolds(condition) ? 1u : 0u;
}

void ReadStartupTables() {
    uint32_t seen = 0;
    for (const uint32_t id : {0u, 1u, 2u, 100u, 0x12345678u}) {
        if (const char* text = GetSystemTextString(id)) seen += static_cast<uint8_t>(text[0]);
        if (GetCharaParam(id) != nullptr) ++seen;
        if (GetCharaBase(id) != nullptr) ++seen;
        if (const QuestDataRecord* quest = FindQuestRecord(id)) seen += quest->kind;
        if (const char* title = GetQuestTitleText(id)) seen += static_cast<uint8_t>(title[0]);
    }
    g_tableSink = g_tableSink + seen;
}

void ReadNestedTables() {
    GameDataRoot& root = *GetGameDataRoot();
    uint32_t seen = 0;
    const auto* npcs = root.GetTable<GDSNpcConfig>(GameDataSlot::NpcConfig);
    if (npcs != nullptr && npcs->IsLoaded()) {
        for (uint32_t g = 0; g < npcs->m_groups.GetCount() && g < 16; ++g) {
            const NpcGroupRecord* groupAt = npcs->m_groups.At(static_cast<int32_t>(g));
            if (groupAt == nullptr) break;
            const NpcGroupRecord& group = *groupAt;
            if (npcs->FindNpcGroup(group.groupId) != nullptr && ConditionHolds(group.condition)) ++seen;
            for (uint32_t c = 0; group.cells != nullptr && c < group.cellCount; ++c) {
                const NpcGroupCell& cell = group.cells[c];
                if (ConditionHolds(cell.condition)) ++seen;
                for (uint32_t n = 0; cell.npcIds != nullptr && n < cell.npcCount; ++n) {
                    if (npcs->FindNpcBase(cell.npcIds[n]) != nullptr) ++seen;
                    if (const NpcPresetRecord* preset = npcs->FindNpcPreset(cell.npcIds[n])) {
                        for (uint32_t a = 0; a <= preset->count && a < 256; ++a) {
                            const NpcAppearRecord* appear = npcs->GetPresetAppear(preset, static_cast<uint8_t>(a));
                            if (appear != nullptr && appear->name != nullptr && ConditionHolds(appear->condition))
                                seen += static_cast<uint8_t>(appear->name[0]);
                        }
                    }
                }
            }
        }
    }
    const auto* behaviors = root.GetTable<GDSBehaviorTriggerConfig>(GameDataSlot::BehaviorTriggerConfig);
    if (behaviors != nullptr && behaviors->IsLoaded()) {
        for (uint32_t b = 0; b < behaviors->m_behaviors.GetCount() && b < 16; ++b) {
            const BehaviorRecord* behaviorAt = behaviors->m_behaviors.At(static_cast<int32_t>(b));
            if (behaviorAt == nullptr) break;
            const BehaviorRecord& behavior = *behaviorAt;
            const auto first = static_cast<uint32_t>(behavior.key);
            const auto second = static_cast<uint32_t>(behavior.key >> 32);
            if (behaviors->FindBehavior(first, second) != nullptr) ++seen;
            for (uint32_t t = 0; behavior.targets != nullptr && t < behavior.count && t < 16; ++t) {
                const BehaviorTarget& target = behavior.targets[t];
                const BehaviorExecution* hit = behaviors->FindBehaviorExecution(first, second, target.kind, target.key);
                for (uint32_t e = 0; hit != nullptr && hit->events != nullptr && e < hit->eventCount; ++e)
                    seen += hit->events[e];
            }
        }
    }
    g_tableSink = g_tableSink + seen;
}

void ReadBattleAI(const GDSBattleAI* table) {
    if (table == nullptr || !table->IsLoaded()) return;
    uint32_t seen = 0;
    EachRecord(table->m_conditions, [&](const BattleAiCondition& condition) {
        seen += Holds(condition.condition) + (table->FindAiCondition(condition.id) != nullptr ? 1u : 0u);
    });
    EachRecord(table->m_cmdSets, [&](const BattleAiCmdSet& set) {
        seen += table->FindAiCmdSet(set.id) != nullptr ? 1u : 0u;
        for (uint32_t i = 0; set.cmdIds != nullptr && i < set.cmdIdCount; ++i) {
            const BattleAiCmdId& command = set.cmdIds[i];
            seen += command.kind == 2 ? (table->FindAiMoveDef(command.id) != nullptr ? 1u : 0u)
                                      : (table->FindAiCmdInfo(command.id) != nullptr ? 1u : 0u);
        }
        seen += table->FindAiPointMove(static_cast<uint32_t>(set.pointMoveIndex)) != nullptr ? 1u : 0u;
    });
    // Command infos and move infos alike: a run of data, each with its rates and condition.
    auto readInfo = [&](const auto& info, bool found) {
        seen += found ? 1u : 0u;
        for (uint32_t i = 0; info.data != nullptr && i < info.dataCount; ++i) {
            const auto& entry = info.data[i];
            for (uint32_t r = 0; entry.rates != nullptr && r < entry.rateCount; ++r)
                seen += entry.rates[r].value2 + entry.rates[r].value7;
            if (entry.condition != nullptr) seen += Holds(entry.condition->condition) + entry.condition->value16;
        }
    };
    EachRecord(table->m_cmdInfos,
               [&](const BattleAiCmdInfo& info) { readInfo(info, table->FindAiCmdInfo(info.id) != nullptr); });
    EachRecord(table->m_moveInfos,
               [&](const BattleAiMoveInfo& info) { readInfo(info, table->FindAiMoveInfo(info.id) != nullptr); });
    EachRecord(table->m_moveDefs, [&](const BattleAiMoveDef& def) {
        for (const varo::ParamValue& param : def.params) seen += param.m_count + param.m_type;
    });
    EachRecord(table->m_phases, [&](const BattleAiPhase& phase) {
        seen += table->FindAiPhase(phase.id) != nullptr ? 1u : 0u;
        for (uint32_t i = 0; phase.sets != nullptr && i < phase.setCount && i < 256; ++i)
            seen += Holds(phase.sets[i].condition) + phase.sets[i].value2;
    });
    EachRecord(table->m_pointMoves, [&](const BattleAiPointMove& move) {
        for (uint32_t i = 0; move.sets != nullptr && i < move.setCount && i < 256; ++i) {
            const BattleAiPointMoveSet& set = move.sets[i];
            for (uint32_t p = 0; p < set.paramCount && p < 4; ++p) seen += set.params[p].m_count + set.params[p].m_type;
        }
    });
    for (uint32_t position = 0; position < 8; ++position) seen += table->GetBalanceTypeParam(static_cast<uint8_t>(position));
    g_tableSink = g_tableSink + seen;
}

}  // namespace varo::fuzz
