// The common limit file's readers and its in-place loader. One 8-bit running index serves every
// list of the file: each opening resets it, so a list holds at most 256 fillable records (the
// 257th entry wraps to record 0), and each "_REF_" entry extends the record read last. Ranges are
// positions into the lists of the same file; the action control run is the one range stored as a
// pointer, so it is cut to the records that lie in the data list.
#include <cstring>

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/limit_config.h"
#include "game/data/table_loader.h"
#include "game/data/tags/field_common_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Fills a GDSCommonLimitConfig from the limit file through one reader function per tag. Each
// reader fetches the load context from the cursor and hands a member pointer naming its list to a
// few shared helpers, so the same code serves lists of different record types. Opening, entries
// and closing of a list share the context's running index, so one list must be finished before the
// next is opened. Entry readers return 0 when there is no context or no record to fill, and 1 once
// the record is written.
struct CommonLimitContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "CommonLimitConfigContext"_h;
    uint8_t item = 0;  // the file's running index, 8 bits wide
};

// The result can be null, and each user tests it before touching the table or the index.
CommonLimitContext* LimitContextOf(varo::CParamCursor& cursor) {
    return ImageOf<CommonLimitContext>(cursor);
}
// The cast is unchecked: it relies on LoadCommonLimitConfig, which starts the load with this
// context type and passes a GDSCommonLimitConfig as its table.
GDSCommonLimitConfig& LimitTableOf(CommonLimitContext& context) {
    return *static_cast<GDSCommonLimitConfig*>(context.table);
}

// The condition lists, the disclosure and control infos and the action lists take a block for
// any count (0 gives an empty list); the map change and DLC lists keep what they held when the
// count is below 1.
template <class T>
int32_t OpenLimitList(varo::CParamCursor& cursor, TRecordList<T> GDSCommonLimitConfig::*list, bool keepOnEmpty) {
    CommonLimitContext* context = LimitContextOf(cursor);
    if (context == nullptr) return 0;
    // Without this reset the first entry would continue at the index where the previous list
    // stopped instead of at record 0.
    context->item = 0;
    return OpenList(*context, cursor, LimitTableOf(*context).*list, keepOnEmpty ? kOpenKeptList : kOpenUntestedCount);
}

// Gives the record that the next entry fills. A null result covers both a missing context and
// NextRecord finding no record, so the readers need only one test before they take values from the
// cursor.
template <class T>
T* NextLimitRecord(CommonLimitContext* context, TRecordList<T> GDSCommonLimitConfig::*list) {
    return context != nullptr ? NextRecord(context->item, LimitTableOf(*context).*list) : nullptr;
}

// Serves the "_REF_" readers, which complete a record whose own entry has already been read. It
// must therefore run before another entry or opening of a list moves the shared index.
template <class T>
T* LastLimitRecord(CommonLimitContext* context, TRecordList<T> GDSCommonLimitConfig::*list) {
    return context != nullptr ? LastRecord(context->item, LimitTableOf(*context).*list) : nullptr;
}

int32_t ReadLimitConditionEntry(varo::CParamCursor& cursor, TRecordList<LimitConditionEntry> GDSCommonLimitConfig::*list) {
    CommonLimitContext* context = LimitContextOf(cursor);
    LimitConditionEntry* record = NextLimitRecord(context, list);
    if (record == nullptr) return 0;
    // The cursor hands out values in file order, so the kind has to be taken before ReadCondition
    // reads on. Only the low 8 bits are kept: 256 would be stored as 0.
    record->kind = static_cast<uint8_t>(cursor.GetInt());
    record->condition = ReadCondition(*context, cursor);
    return 1;
}

int32_t ReadLimitRangeRecord(varo::CParamCursor& cursor, TRecordList<LimitRangeRecord> GDSCommonLimitConfig::*list,
                        bool byHash) {
    CommonLimitContext* context = LimitContextOf(cursor);
    LimitRangeRecord* record = NextLimitRecord(context, list);
    if (record == nullptr) return 0;
    // The flag picks how the id is read: the disclosure infos are keyed by a hash, the character
    // control infos by a plain integer. A lookup has to use the same form.
    record->id = byHash ? static_cast<uint32_t>(cursor.GetHash()) : static_cast<uint32_t>(cursor.GetInt());
    // An info with no "_REF_" entry after it keeps this empty range, rather than whatever the slot
    // held before.
    record->first = 0;
    record->count = 0;
    return 1;
}

int32_t ReadLimitRange(varo::CParamCursor& cursor, TRecordList<LimitRangeRecord> GDSCommonLimitConfig::*list) {
    LimitRangeRecord* record = LastLimitRecord(LimitContextOf(cursor), list);
    if (record == nullptr) return 0;
    // The position comes first, then the length: 12 and 3 name records 12, 13 and 14 of the data
    // list. Both are assigned, not added, so a second "_REF_" entry for the same info replaces the
    // first range. Each is cut to 16 bits, so 65537 becomes 1.
    record->first = static_cast<uint16_t>(cursor.GetInt());
    record->count = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}

// Hands the running index to CloseGuarded along with the list, so it has to be called before
// another opening sets that index back to 0.
template <class T>
int32_t CloseGuardedLimitList(varo::CParamCursor& cursor, TRecordList<T> GDSCommonLimitConfig::*list) {
    CommonLimitContext* context = LimitContextOf(cursor);
    return context != nullptr ? CloseGuarded(context->item, LimitTableOf(*context).*list) : 0;
}

// Unlike the guarded form, this passes only the list; the running index plays no part in the
// closing.
template <class T>
int32_t CloseUnguardedLimitList(varo::CParamCursor& cursor, TRecordList<T> GDSCommonLimitConfig::*list) {
    CommonLimitContext* context = LimitContextOf(cursor);
    return context != nullptr ? CloseUnguarded(LimitTableOf(*context).*list) : 0;
}

// Checks for the context and leaves the list untouched. That suits the condition and action data
// lists: ranges name their records by position, so any reordering at the end would make those
// ranges point at other records.
int32_t AcceptLimitEntry(varo::CParamCursor& cursor) {
    return LimitContextOf(cursor) != nullptr ? 1 : 0;
}

// Shared by the DLC quest, kingdom and flag lists, whose entries are all an integer id followed by
// an integer value.
int32_t ReadDlcValueRecord(varo::CParamCursor& cursor, TRecordList<DlcValueRecord> GDSCommonLimitConfig::*list) {
    DlcValueRecord* record = NextLimitRecord(LimitContextOf(cursor), list);
    if (record == nullptr) return 0;
    record->id = static_cast<uint32_t>(cursor.GetInt());
    record->value = cursor.GetInt();
    return 1;
}

// Adapts the typed loader to the general callback signature. The table arrives as its base class,
// so this callback may only be registered for a GDSCommonLimitConfig.
bool LoadCommonLimitCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadCommonLimitConfig(static_cast<GDSCommonLimitConfig*>(table), areaId, data, size);
}

using LimitTable = GDSCommonLimitConfig;

}  // namespace

int32_t ReadCommonLimitConfig_MENU_DISCLOSURE_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenLimitList(cursor, &LimitTable::m_disclosureData, false);
}
int32_t ReadCommonLimitConfig_MENU_DISCLOSURE_DATA(varo::CParamCursor& cursor) {
    return ReadLimitConditionEntry(cursor, &LimitTable::m_disclosureData);
}
int32_t ReadCommonLimitConfig_MENU_DISCLOSURE_DATA_LIST_END(varo::CParamCursor& cursor) {
    return AcceptLimitEntry(cursor);
}
int32_t ReadCommonLimitConfig_MENU_DISCLOSURE_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenLimitList(cursor, &LimitTable::m_disclosures, false);
}
int32_t ReadCommonLimitConfig_MENU_DISCLOSURE_CFG(varo::CParamCursor& cursor) {
    // True selects the hash form of the id; the range itself arrives with the "_REF_DATA" entry.
    return ReadLimitRangeRecord(cursor, &LimitTable::m_disclosures, true);
}
int32_t ReadCommonLimitConfig_MENU_DISCLOSURE_CFG_REF_DATA(varo::CParamCursor& cursor) {
    return ReadLimitRange(cursor, &LimitTable::m_disclosures);
}
int32_t ReadCommonLimitConfig_MENU_DISCLOSURE_CFG_LIST_END(varo::CParamCursor& cursor) {
    return CloseGuardedLimitList(cursor, &LimitTable::m_disclosures);
}

int32_t ReadCommonLimitConfig_CHARA_CTRL_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenLimitList(cursor, &LimitTable::m_charaCtrlData, false);
}
int32_t ReadCommonLimitConfig_CHARA_CTRL_DATA(varo::CParamCursor& cursor) {
    return ReadLimitConditionEntry(cursor, &LimitTable::m_charaCtrlData);
}
int32_t ReadCommonLimitConfig_CHARA_CTRL_DATA_LIST_END(varo::CParamCursor& cursor) {
    return AcceptLimitEntry(cursor);
}
int32_t ReadCommonLimitConfig_CHARA_CTRL_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenLimitList(cursor, &LimitTable::m_charaCtrls, false);
}
int32_t ReadCommonLimitConfig_CHARA_CTRL_INFO(varo::CParamCursor& cursor) {
    // False selects the integer form of the id, unlike the disclosure infos.
    return ReadLimitRangeRecord(cursor, &LimitTable::m_charaCtrls, false);
}
int32_t ReadCommonLimitConfig_CHARA_CTRL_INFO_REF_DATA(varo::CParamCursor& cursor) {
    return ReadLimitRange(cursor, &LimitTable::m_charaCtrls);
}
int32_t ReadCommonLimitConfig_CHARA_CTRL_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CloseGuardedLimitList(cursor, &LimitTable::m_charaCtrls);
}

// This list has to be read before the action control infos, because their "_REF_DATA" reader looks
// up its records at once instead of storing a position for later.
int32_t ReadCommonLimitConfig_ACT_CTRL_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenLimitList(cursor, &LimitTable::m_actCtrlData, false);
}
int32_t ReadCommonLimitConfig_ACT_CTRL_DATA(varo::CParamCursor& cursor) {
    ActCtrlEntry* record = NextLimitRecord(LimitContextOf(cursor), &LimitTable::m_actCtrlData);
    if (record == nullptr) return 0;
    record->key = cursor.GetInt();
    // Every byte after the key starts at 255; the two optional values keep it when left out.
    std::memset(reinterpret_cast<uint8_t*>(record) + sizeof(record->key), 0xFF, sizeof(*record) - sizeof(record->key));
    // Values are cut to 8 bits, so a written -1 is stored as 255 and looks the same as an optional
    // value that was left out.
    record->value2 = static_cast<uint8_t>(cursor.GetInt());
    for (uint8_t& value : record->firstGroup) value = static_cast<uint8_t>(cursor.GetInt());
    for (uint8_t& value : record->secondGroup) value = static_cast<uint8_t>(cursor.GetInt());
    // HasValue is asked before each read, so an entry that supplies just the first optional value
    // sets that one and leaves the second at 255.
    for (uint8_t& value : record->optional) {
        if (cursor.HasValue()) value = static_cast<uint8_t>(cursor.GetInt());
    }
    return 1;
}
int32_t ReadCommonLimitConfig_ACT_CTRL_DATA_LIST_END(varo::CParamCursor& cursor) {
    return AcceptLimitEntry(cursor);
}
int32_t ReadCommonLimitConfig_ACT_CTRL_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenLimitList(cursor, &LimitTable::m_actCtrls, false);
}
int32_t ReadCommonLimitConfig_ACT_CTRL_INFO(varo::CParamCursor& cursor) {
    ActCtrlRecord* record = NextLimitRecord(LimitContextOf(cursor), &LimitTable::m_actCtrls);
    if (record == nullptr) return 0;
    *record = {};
    // The whole record is reset before the id is set, so no run from earlier contents of the slot
    // survives if no "_REF_DATA" entry follows.
    record->actionId = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}
int32_t ReadCommonLimitConfig_ACT_CTRL_INFO_REF_DATA(varo::CParamCursor& cursor) {
    CommonLimitContext* context = LimitContextOf(cursor);
    ActCtrlRecord* record = LastLimitRecord(context, &LimitTable::m_actCtrls);
    if (record == nullptr) return 0;
    const uint16_t first = static_cast<uint16_t>(cursor.GetInt());
    const uint16_t count = static_cast<uint16_t>(cursor.GetInt());
    const TRecordList<ActCtrlEntry>& data = LimitTableOf(*context).m_actCtrlData;
    // The stored pointer leads into the data list's own storage, so it is good only as long as
    // that list keeps its block and its order.
    record->entries = data.At(first);
    // The run is walked through its pointer: it never reaches past the data list.
    const uint32_t inside = record->entries != nullptr ? data.GetCount() - first : 0;
    // With 10 data records, a run of 8+5 has 2 inside and is cut to 2, while 3+4 has 7 inside and
    // stays 4. The subtraction is made only for a non-null pointer, since a position past the end,
    // such as 12, would wrap around to a huge unsigned number; a null pointer gives a count of 0.
    record->count = static_cast<uint16_t>(count < inside ? count : inside);
    // A shortened run is reported but still accepted: the reader goes on to return 1 with the
    // smaller count in place.
    if (record->count != count) {
        varo::ReportBadEntry(cursor, "%s: action run %u+%u cut to %u records of the data list", context->name, first,
                             count, record->count);
    }
    return 1;
}
int32_t ReadCommonLimitConfig_ACT_CTRL_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CloseGuardedLimitList(cursor, &LimitTable::m_actCtrls);
}

int32_t ReadCommonLimitConfig_MAP_CHANGE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenLimitList(cursor, &LimitTable::m_mapChanges, true);
}
int32_t ReadCommonLimitConfig_MAP_CHANGE_INFO(varo::CParamCursor& cursor) {
    CommonLimitContext* context = LimitContextOf(cursor);
    MapChangeRecord* record = NextLimitRecord(context, &LimitTable::m_mapChanges);
    if (record == nullptr) return 0;
    record->id = static_cast<uint32_t>(cursor.GetInt());
    // The condition sits between the id and the last value, so value3 is read from wherever
    // ReadCondition leaves the cursor.
    record->condition = ReadCondition(*context, cursor);
    record->value3 = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadCommonLimitConfig_MAP_CHANGE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CloseUnguardedLimitList(cursor, &LimitTable::m_mapChanges);
}

int32_t ReadCommonLimitConfig_DLC_MAP_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenLimitList(cursor, &LimitTable::m_dlcMaps, true);
}
int32_t ReadCommonLimitConfig_DLC_MAP_INFO(varo::CParamCursor& cursor) {
    DlcMapRecord* record = NextLimitRecord(LimitContextOf(cursor), &LimitTable::m_dlcMaps);
    if (record == nullptr) return 0;
    record->id = static_cast<uint32_t>(cursor.GetInt());
    // All integers are taken before the floats; the sizes of the two arrays decide how many values
    // an entry must supply, so changing either shifts the values that follow.
    for (int32_t& value : record->values) value = cursor.GetInt();
    for (float& value : record->floats) value = cursor.GetFloat();
    return 1;
}
int32_t ReadCommonLimitConfig_DLC_MAP_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CloseUnguardedLimitList(cursor, &LimitTable::m_dlcMaps);
}
int32_t ReadCommonLimitConfig_DLC_QUEST_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenLimitList(cursor, &LimitTable::m_dlcQuests, true);
}
int32_t ReadCommonLimitConfig_DLC_QUEST_INFO(varo::CParamCursor& cursor) {
    return ReadDlcValueRecord(cursor, &LimitTable::m_dlcQuests);
}
int32_t ReadCommonLimitConfig_DLC_QUEST_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CloseUnguardedLimitList(cursor, &LimitTable::m_dlcQuests);
}
int32_t ReadCommonLimitConfig_DLC_KINGDOM_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenLimitList(cursor, &LimitTable::m_dlcKingdom, true);
}
int32_t ReadCommonLimitConfig_DLC_KINGDOM_INFO(varo::CParamCursor& cursor) {
    return ReadDlcValueRecord(cursor, &LimitTable::m_dlcKingdom);
}
int32_t ReadCommonLimitConfig_DLC_KINGDOM_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CloseUnguardedLimitList(cursor, &LimitTable::m_dlcKingdom);
}
int32_t ReadCommonLimitConfig_DLC_FLG_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenLimitList(cursor, &LimitTable::m_dlcFlags, true);
}
int32_t ReadCommonLimitConfig_DLC_FLG_INFO(varo::CParamCursor& cursor) {
    return ReadDlcValueRecord(cursor, &LimitTable::m_dlcFlags);
}
int32_t ReadCommonLimitConfig_DLC_FLG_INFO_LIST_END(varo::CParamCursor& cursor) {
    return AcceptLimitEntry(cursor);  // the flag list keeps file order
}
int32_t ReadCommonLimitConfig_DLC_WORLD_MAP_AREA_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenLimitList(cursor, &LimitTable::m_dlcWorldAreas, true);
}
// An area holds only floats and no id, so the world map infos can name it only by its position in
// this list.
int32_t ReadCommonLimitConfig_DLC_WORLD_MAP_AREA(varo::CParamCursor& cursor) {
    DlcWorldMapArea* record = NextLimitRecord(LimitContextOf(cursor), &LimitTable::m_dlcWorldAreas);
    if (record == nullptr) return 0;
    for (float& value : record->values) value = cursor.GetFloat();
    return 1;
}
int32_t ReadCommonLimitConfig_DLC_WORLD_MAP_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenLimitList(cursor, &LimitTable::m_dlcWorldInfos, true);
}
int32_t ReadCommonLimitConfig_DLC_WORLD_MAP_INFO(varo::CParamCursor& cursor) {
    DlcWorldMapInfo* record = NextLimitRecord(LimitContextOf(cursor), &LimitTable::m_dlcWorldInfos);
    if (record == nullptr) return 0;
    record->id = static_cast<uint32_t>(cursor.GetInt());
    // The area range starts empty and stays so unless a "_REF_AREA" entry follows.
    record->firstArea = 0;
    record->areaCount = 0;
    return 1;
}
int32_t ReadCommonLimitConfig_DLC_WORLD_MAP_INFO_REF_AREA(varo::CParamCursor& cursor) {
    DlcWorldMapInfo* record = LastLimitRecord(LimitContextOf(cursor), &LimitTable::m_dlcWorldInfos);
    if (record == nullptr) return 0;
    // First position, then count, each cut to 16 bits. Unlike an action run, this stays a pair of
    // numbers, so the area list is not consulted here.
    record->firstArea = static_cast<uint16_t>(cursor.GetInt());
    record->areaCount = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadCommonLimitConfig_DLC_WORLD_MAP_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CloseUnguardedLimitList(cursor, &LimitTable::m_dlcWorldInfos);
}

// Runs the file through the common in-place loader with this file's context type and tag table,
// and passes its result straight back to the caller.
bool LoadCommonLimitConfig(GDSCommonLimitConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<CommonLimitContext>(table, areaId, data, size, GetCommonLimitConfigTagTable(),
                                                {true, false});
}

// The callback is local to this file, so other code obtains it through this function.
varo::ResDataLoadFn GDSCommonLimitConfig::GetLoadCallback() {
    return &LoadCommonLimitCallback;
}

}  // namespace vesk
