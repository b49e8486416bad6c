// Army battle queries, the command link pass, the menu command and mission flag readers and
// their in-place loaders, and the mission flag chains.
#include "game/data/army/army_config.h"

#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/table_query.h"
#include "game/data/tags/army_battle_tags.h"

namespace vesk {

// Takes over the lists of a finished staged load. Index 0 is the army and 1 the enemy, matching
// Side, so the caller must fill its arrays in that order. Only the string pointer is copied, not
// the text, which therefore has to live as long as the table uses it.
void GDSArmyBattleCharaParam::AdoptLoadedLists(TRecordList<ArmyParamRecord> (&params)[2],
                                               TRecordList<BattleParamRecord> (&charas)[2],
                                               TRecordList<ArmyRankRecord>& ranks, const char* strings) {
    for (uint32_t i = 0; i < 2; ++i) {
        MoveRecordList(m_params[i], params[i]);
        MoveRecordList(m_charas[i], charas[i]);
    }
    MoveRecordList(m_ranks, ranks);
    m_pStringTable = strings;
}

// An id present on both sides gives the army's record here but the enemy's in FindArmyParamB, so
// the two answers for one id can belong to different sides.
const ArmyParamRecord* GDSArmyBattleCharaParam::FindArmyParamA(const uint32_t& id) const {
    const ArmyParamRecord* record = FindArmyParam(kArmy, id);
    return record != nullptr ? record : FindArmyParam(kEnemy, id);
}

const BattleParamRecord* GDSArmyBattleCharaParam::FindArmyParamB(const uint32_t& id) const {
    const BattleParamRecord* record = FindArmyChara(kEnemy, id);
    return record != nullptr ? record : FindArmyChara(kArmy, id);
}

BattleParamRecord* GDSArmyBattleCharaParam::FindArmyParamB(const uint32_t& id) {
    // The static_cast picks the const overload; without it the function would call itself without
    // end. Dropping const from the result is allowed because this object, which owns the records,
    // is not const here.
    return const_cast<BattleParamRecord*>(static_cast<const GDSArmyBattleCharaParam*>(this)->FindArmyParamB(id));
}

// With column thresholds 900, 500 and 0 in file order, a value of 600 fails the first and takes
// the second record's rank. The first match wins, so higher thresholds have to come first in the
// file. No match, a column above 2 or a table not loaded gives 0.
uint32_t GDSArmyBattleCharaParam::GetArmyRank(uint32_t* out, uint32_t value, uint32_t column) const {
    uint32_t rank = 0;
    if (IsLoaded() && column < 3) {
        for (uint32_t i = 0; m_ranks.Data() != nullptr && i < m_ranks.GetCount(); ++i) {
            if (m_ranks.Data()[i].thresholds[column] <= value) {
                rank = m_ranks.Data()[i].rank;
                break;
            }
        }
    }
    // Written on every path, so out does not keep an old rank when nothing matched.
    if (out != nullptr) *out = rank;
    return rank;
}

// For groups 2, 0, 2, 5, 2 the records link as 0 to 2 to 4, and the largest size becomes 3. The
// links are addresses inside the flag list, so this must run after the list has been sorted and
// again whenever its records move.
void GDSArmyMissionFlag::ChainGroups() {
    ArmyMissionFlagRecord* flags = m_flags.Data();
    const uint32_t count = flags != nullptr ? m_flags.GetCount() : 0;
    // All links are cleared before any is set, because the walk below finds a chain's end by its
    // null; this also lets a second run build the same chains.
    for (uint32_t i = 0; i < count; ++i) flags[i].next = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        ArmyMissionFlagRecord& record = flags[i];
        if (record.group == 0) continue;
        ArmyMissionFlagRecord* head = nullptr;
        // Looks for the first earlier record of the same group. Finding none means this record
        // starts its group, and nothing is linked yet; the size is counted only from the second
        // member on.
        for (uint32_t j = 0; j < i && head == nullptr; ++j) {
            if (flags[j].group == record.group) head = &flags[j];
        }
        if (head == nullptr) continue;
        uint32_t length = 1;
        ArmyMissionFlagRecord* last = head;
        // At most i records lie before this one, so the length test ends the walk even if the
        // links formed a loop.
        while (last->next != nullptr && length <= i) {
            last = last->next;
            ++length;
        }
        last->next = &record;
        record.next = nullptr;
        ++length;
        // The size is counted in 32 bits and limited to 65535 to fit the 16-bit field.
        if (length > m_largestGroup) m_largestGroup = static_cast<uint16_t>(length < 0xFFFF ? length : 0xFFFF);
    }
}

// ---- Menu commands -------------------------------------------------------------------------------
namespace {
using varo::operator""_h;

// Adds only its kind to the common context: with a single list, the base's current index is
// enough.
struct MenuCmdContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "ArmyBattleMenuCmdContext"_h;
};

// Adapts the typed loader to the callback shape; the table passed in must be a
// GDSArmyBattleMenuCmdData.
bool LoadMenuCmdCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadArmyBattleMenuCmdData(static_cast<GDSArmyBattleMenuCmdData*>(table), areaId, data, size);
}

// Openings of both tables: the count keeps its low 16 bits, a failed request refuses the entry.
constexpr uint32_t kArmyOpenForm = kOpen16BitCount | kOpenRefusingRequest;

}  // namespace

int32_t ReadArmyBattleMenuCmdData_ARMY_BATTLE_MENU_CMD_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    MenuCmdContext* context = ImageOf<MenuCmdContext>(cursor);
    if (context == nullptr) return 0;
    auto* table = static_cast<GDSArmyBattleMenuCmdData*>(context->table);
    return OpenList(*context, cursor, table->m_commands, kArmyOpenForm);
}

// Fills the next command from three hashes, a number and an optional fourth hash, in that order.
// Past the announced count NextRecord gives null and the entry is refused before anything is read.
int32_t ReadArmyBattleMenuCmdData_ARMY_BATTLE_MENU_CMD_INFO(varo::CParamCursor& cursor) {
    MenuCmdContext* context = ImageOf<MenuCmdContext>(cursor);
    if (context == nullptr) return 0;
    auto* table = static_cast<GDSArmyBattleMenuCmdData*>(context->table);
    ArmyBattleMenuCmdRecord* record = NextRecord(context->current, table->m_commands);
    if (record == nullptr) return 0;
    *record = {};
    record->nameHash = cursor.GetHash();
    record->secondHash = cursor.GetHash();
    record->thirdHash = cursor.GetHash();
    // A float holds whole numbers exactly up to 16777216; larger ones may be rounded.
    record->value = static_cast<float>(cursor.GetInt());
    if (cursor.HasValue()) record->fourthHash = cursor.GetHash();
    return 1;
}

int32_t ReadArmyBattleMenuCmdData_ARMY_BATTLE_MENU_CMD_INFO_LIST_END(varo::CParamCursor& cursor) {
    MenuCmdContext* context = ImageOf<MenuCmdContext>(cursor);
    if (context == nullptr) return 0;
    // Orders the commands by nameHash, the key of FindMenuCommand.
    return CloseUnguarded(static_cast<GDSArmyBattleMenuCmdData*>(context->table)->m_commands);
}

bool LoadArmyBattleMenuCmdData(GDSArmyBattleMenuCmdData* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<MenuCmdContext>(table, areaId, data, size, GetArmyBattleMenuCmdDataTagTable(),
                                            {false, false});
}

varo::ResDataLoadFn GDSArmyBattleMenuCmdData::GetLoadCallback() {
    return &LoadMenuCmdCallback;
}

// ---- Mission flags ------------------------------------------------------------------------------
namespace {

struct MissionFlagContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "ArmyMissionFlagContext"_h;
    // The flag info the mission runs are written into. Cleared when the flag info list is
    // opened or sorted: after the sort the remembered address holds another flag's record.
    ArmyMissionFlagRecord* lastFlag = nullptr;
};

// Lets the readers below pass an unchecked context and test just the table.
GDSArmyMissionFlag* FlagTableOf(MissionFlagContext* context) {
    return context != nullptr ? static_cast<GDSArmyMissionFlag*>(context->table) : nullptr;
}

bool LoadMissionFlagCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadArmyMissionFlag(static_cast<GDSArmyMissionFlag*>(table), areaId, data, size);
}

}  // namespace

// Missions and flag infos share context->current, so one list has to be read to its end before the
// other is opened.
int32_t ReadArmyMissionFlag_ARMY_MISSION_FLAG_MISSION_LIST_BEG(varo::CParamCursor& cursor) {
    MissionFlagContext* context = ImageOf<MissionFlagContext>(cursor);
    GDSArmyMissionFlag* table = FlagTableOf(context);
    return table != nullptr ? OpenList(*context, cursor, table->m_missions, kArmyOpenForm) : 0;
}

int32_t ReadArmyMissionFlag_ARMY_MISSION_FLAG_MISSION(varo::CParamCursor& cursor) {
    MissionFlagContext* context = ImageOf<MissionFlagContext>(cursor);
    GDSArmyMissionFlag* table = FlagTableOf(context);
    ArmyMissionRecord* record = table != nullptr ? NextRecord(context->current, table->m_missions) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->nameHash = cursor.GetHash();
    // Needs the context as well as the cursor, since condition texts come from the load's strings.
    record->condition = ReadCondition(*context, cursor);
    return 1;
}

// The mission list stays in file order: flag infos refer to it by position.
int32_t ReadArmyMissionFlag_ARMY_MISSION_FLAG_MISSION_LIST_END(varo::CParamCursor& cursor) {
    return ImageOf<MissionFlagContext>(cursor) != nullptr ? 1 : 0;
}

int32_t ReadArmyMissionFlag_ARMY_MISSION_FLAG_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    MissionFlagContext* context = ImageOf<MissionFlagContext>(cursor);
    GDSArmyMissionFlag* table = FlagTableOf(context);
    if (table == nullptr) return 0;
    context->lastFlag = nullptr;
    return OpenList(*context, cursor, table->m_flags, kArmyOpenForm);
}

// Reads one flag and remembers it as the target of a mission run that follows. Its link stays null
// until ChainGroups runs at load end.
int32_t ReadArmyMissionFlag_ARMY_MISSION_FLAG_INFO(varo::CParamCursor& cursor) {
    MissionFlagContext* context = ImageOf<MissionFlagContext>(cursor);
    GDSArmyMissionFlag* table = FlagTableOf(context);
    ArmyMissionFlagRecord* record = table != nullptr ? NextRecord(context->current, table->m_flags) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->id = cursor.GetHash();
    // Only the low 8 bits count as the group, so 256 would be read as 0, no group.
    record->group = static_cast<uint8_t>(cursor.GetInt());
    record->secondHash = cursor.GetHash();
    record->secondByte = static_cast<uint8_t>(cursor.GetInt());
    record->condition = ReadCondition(*context, cursor);
    context->lastFlag = record;
    return 1;
}

int32_t ReadArmyMissionFlag_ARMY_MISSION_FLAG_INFO_LIST_END(varo::CParamCursor& cursor) {
    MissionFlagContext* context = ImageOf<MissionFlagContext>(cursor);
    GDSArmyMissionFlag* table = FlagTableOf(context);
    if (table == nullptr) return 0;
    context->lastFlag = nullptr;
    // Orders the flags by id. The chains built later follow this order, not that of the file.
    return CloseUnguarded(table->m_flags);
}

// Gives the flag read last its run of missions: first 4 and count 3 mean positions 4, 5 and 6 of
// the mission list. A second run for the same flag replaces the first.
int32_t ReadArmyMissionFlag_ARMY_MISSION_FLAG_INFO_REF_MISSION(varo::CParamCursor& cursor) {
    MissionFlagContext* context = ImageOf<MissionFlagContext>(cursor);
    GDSArmyMissionFlag* table = FlagTableOf(context);
    if (table == nullptr) return 0;
    ArmyMissionFlagRecord* flag = context->lastFlag;
    if (flag == nullptr) {
        varo::ReportBadEntry(cursor, "%s: mission run with no flag info before it in its list", context->name);
        return 0;
    }
    flag->firstMission = static_cast<uint16_t>(cursor.GetInt());
    flag->missionCount = static_cast<uint16_t>(cursor.GetInt());
    // Keeps the maximum over all runs: counts 3, 5 and 2 leave 5.
    if (flag->missionCount > table->m_largestMissionCount) table->m_largestMissionCount = flag->missionCount;
    return 1;
}

// Two numbers for the whole table, kept to their low 16 bits; if the entry occurs again, the later
// one stays.
int32_t ReadArmyMissionFlag_ARMY_MISSION_FLAG_COMMON_INFO(varo::CParamCursor& cursor) {
    GDSArmyMissionFlag* table = FlagTableOf(ImageOf<MissionFlagContext>(cursor));
    if (table == nullptr) return 0;
    table->m_common1 = static_cast<uint16_t>(cursor.GetInt());
    table->m_common2 = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}

// Condition texts are decoded in place, so the string table is copied into the table's group.
bool LoadArmyMissionFlag(GDSArmyMissionFlag* table, uint8_t areaId, const void* data, uint32_t size) {
    // The closing function runs after the entries are read and the flags sorted, so the links it
    // sets are final.
    return LoadInPlaceTable<MissionFlagContext>(table, areaId, data, size, GetArmyMissionFlagTagTable(),
                                                {true, false}, [](MissionFlagContext& context, bool) {
                                                    auto* flags = static_cast<GDSArmyMissionFlag*>(context.table);
                                                    // Points to the strings kept for this table;
                                                    // ClearLists sets it back to null.
                                                    flags->m_pStringTable = context.strings;
                                                    flags->ChainGroups();
                                                });
}

varo::ResDataLoadFn GDSArmyMissionFlag::GetLoadCallback() {
    return &LoadMissionFlagCallback;
}

}  // namespace vesk
