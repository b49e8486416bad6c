// Army battle queries, the command link pass and the mission flag chains.
#include "game/data/army_config.h"

#include "game/data/table_query.h"

namespace vesk {

// Joins army battle records through direct pointers and answers look-ups by id, unit type, rank
// threshold or list number. The command link pass and the flag chaining store pointers into list
// storage, so both must run once the records have their final places; sorting or moving a list
// afterwards would leave those pointers on the wrong records. The look-ups change no table and
// give null, false, 0 or a default range when nothing fits.
void GDSArmyBattleCmdData::LinkArmyCommands(const GDSCmdEffConfig* effects) {
    for (uint32_t i = 0; i < m_commands.GetCount(); ++i) {
        ArmyCmdRecord& cmd = m_commands.Data()[i];
        cmd.effect = effects != nullptr ? effects->FindArmyEffectDefine(cmd.effectKey) : nullptr;
        // Without an effects table each effect is null, so this test also guards the use of
        // effects below.
        if (cmd.effect != nullptr && cmd.effect->bulletId != 0) {
            cmd.bullet = effects->FindBullet(cmd.effect->bulletId);
            if (cmd.bullet != nullptr) {
                const int64_t linked = cmd.bullet->value.GetInt64(0);
                cmd.linkedCmd = linked != 0 ? FindRecordById(m_commands, static_cast<uint64_t>(linked)) : nullptr;
            }
        }
        cmd.link = FindById(m_links, cmd.effectKey);
        const ArmyReactionRecord* reaction = FindByByteKey(m_reactions, cmd.reactionKey, false);
        if (reaction != nullptr) cmd.reactionValue = reaction->values[1];
    }
}

uint32_t GDSArmyBattleCmdData::GetWord(uint8_t unitType, uint32_t word) const {
    const UnitTypeCmdRecord* record = IsLoaded() ? FindByByteKey(m_unitTypes, unitType, false) : nullptr;
    return record != nullptr ? record->words[word] : 0;
}

bool GDSArmyBattleCmdData::GetUnitTypeCmdShape(uint8_t unitType, uint8_t index, uint8_t* kind, float (&shape)[4]) const {
    const UnitTypeCmdRecord* record = IsLoaded() ? FindByByteKey(m_unitTypes, unitType, false) : nullptr;
    if (record == nullptr) return false;
    if (kind != nullptr) *kind = record->kind;
    for (uint32_t i = 0; i < 4; ++i) shape[i] = record->shape[i];
    // Only kind 5 is scaled, and only in the caller's copy: a shape[1] of 4 with a scale of 1.5
    // gives 6. An index past the scales leaves the value as it is.
    if (record->kind == 5 && index < sizeof(record->scales) / sizeof(record->scales[0])) shape[1] *= record->scales[index];
    return true;
}

const BossPresetEntry* GDSArmyBattleAiData::FindBossPresetData(const BossPresetRecord* preset, uint8_t key) {
    if (preset == nullptr || preset->entries == nullptr || (key & 0x80) != 0) return nullptr;
    const uint32_t count = preset->count < 255 ? preset->count : 255;
    for (uint32_t i = 0; i < count; ++i) {
        if (preset->entries[i].key == key) return &preset->entries[i];
    }
    return nullptr;
}

void GDSArmyBattleCharaParam::AdoptLoadedLists(TRecordList<PendingRecord> (&params)[4], TRecordList<ArmyRankRecord>& ranks,
                                               const char* strings) {
    for (uint32_t i = 0; i < 4; ++i) MoveRecordList(m_params[i], params[i]);
    MoveRecordList(m_ranks, ranks);
    m_pStringTable = strings;
}

const PendingRecord* GDSArmyBattleCharaParam::FindArmyParamA(const uint32_t& id) const {
    const PendingRecord* record = FindArmyParam(0, id);
    return record != nullptr ? record : FindArmyParam(1, id);
}

// Tries the higher list first, unlike FindArmyParamA: an id present in both lists is answered from
// list 3.
const PendingRecord* GDSArmyBattleCharaParam::FindArmyParamB(const uint32_t& id) const {
    const PendingRecord* record = FindArmyParam(3, id);
    return record != nullptr ? record : FindArmyParam(2, id);
}

uint32_t GDSArmyBattleCharaParam::GetArmyRank(uint32_t* out, uint32_t value, uint32_t column) const {
    uint32_t rank = 0;
    if (IsLoaded() && column < 3) {
        for (uint32_t i = 0; m_ranks.Data() != nullptr && i < m_ranks.GetCount(); ++i) {
            // The first match in list order wins, so a column's thresholds must fall along the
            // list: with 300, 200, 100 and a value of 250, the second record gives the rank. In
            // rising order, 100 would match at once.
            if (m_ranks.Data()[i].thresholds[column] <= value) {
                rank = m_ranks.Data()[i].rank;
                break;
            }
        }
    }
    if (out != nullptr) *out = rank;
    return rank;
}

void GDSArmyBattleCommonInfo::ClearLists() {
    m_gimmicks.Clear();
    m_items.Clear();
    m_itemTables.Clear();
    m_ranges.Clear();
    m_rewards.Clear();
    m_rewardNumbers.Clear();
    m_rewardItemTables.Clear();
    m_voices.Clear();
    m_sounds.Clear();
    m_pStringTable = nullptr;
}

const PendingRecord* GDSArmyBattleCommonInfo::FindCommonRecord(uint32_t list, const uint32_t& id) const {
    const TRecordList<PendingRecord>* lists[9] = {&m_gimmicks, &m_items, &m_itemTables, nullptr, nullptr,
                                                  nullptr, &m_rewardItemTables, &m_voices, &m_sounds};
    // Numbers 3 to 5 have no list here and answer null, as does 9 or more.
    return list < 9 && lists[list] != nullptr ? FindTableRecord(*this, *lists[list], id) : nullptr;
}

float GDSArmyBattleCommonInfo::GetBattleRange(uint32_t id) const {
    const ArmyBattleRangeRecord* record = IsLoaded() ? FindRecordById(m_ranges, id) : nullptr;
    return record != nullptr ? record->range : kDefaultRange;
}

void GDSArmyMissionFlag::ChainGroups() {
    ArmyMissionFlagRecord* flags = m_flags.Data();
    const uint32_t count = flags != nullptr ? m_flags.GetCount() : 0;
    // Old links are cleared first, so a repeated pass does not append to chains left by the last
    // one.
    for (uint32_t i = 0; i < count; ++i) flags[i].next = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        ArmyMissionFlagRecord& record = flags[i];
        if (record.group == 0) continue;
        ArmyMissionFlagRecord* head = nullptr;
        // The head is the group's earliest record, so a chain follows list order: groups 7, 0, 7,
        // 7 link record 0 to 2 and 2 to 3, giving a length of 3.
        for (uint32_t j = 0; j < i && head == nullptr; ++j) {
            if (flags[j].group == record.group) head = &flags[j];
        }
        if (head == nullptr) continue;
        uint32_t length = 1;
        ArmyMissionFlagRecord* last = head;
        // The chain holds only records before this one, at most i of them, so the bound never cuts
        // it short.
        while (last->next != nullptr && length <= i) {
            last = last->next;
            ++length;
        }
        last->next = &record;
        record.next = nullptr;
        ++length;
        // A group of one record never gets here and so does not raise the maximum.
        if (length > m_largestGroup) m_largestGroup = static_cast<uint16_t>(length < 0xFFFF ? length : 0xFFFF);
    }
}

}  // namespace vesk
