// The gimmick and gimmick text files' readers and staged loaders, and their run lookups.
#include "game/data/maps/map_gimmick_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/table_query.h"
#include "game/data/tags/field_map_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Holds one load of the gimmick file while its tags are read. The readers below reach it through
// the cursor and fill the three lists, and MoveInto hands them to the table.
struct GimmickImage : TableImage {
    static constexpr uint32_t kImageKind = "MapGimmickConfigImage"_h;
    TRecordList<MapGimmickRecord> gimmicks;
    TRecordList<MapGimmickRelationRecord> relations;
    TRecordList<MapGimmickRelationMember> members;
    // A list added to this struct has to be added here and to MoveInto as well, or its records
    // would not reach the table.
    template <class F>
    void ForEachList(F f) {
        f(gimmicks);
        f(relations);
        f(members);
    }
    // Nothing is sorted or linked at this point: gimmicks and relations were closed by their own
    // LIST_END readers, and the members must arrive in file order because relations store
    // positions into them.
    void MoveInto(GDSMapGimmickConfig& table) {
        MoveRecordList(table.m_gimmicks, gimmicks);
        MoveRecordList(table.m_relations, relations);
        MoveRecordList(table.m_members, members);
        table.m_pStringTable = strings;
    }
};

// Staging for the text file: groups in `bases`, and in `entries` the shared list that the groups'
// runs point into.
struct GimmickTextImage : TableImage {
    static constexpr uint32_t kImageKind = "MapGimmickTextConfigImage"_h;
    TRecordList<GimmickTextBase> bases;
    TRecordList<GimmickTextEntry> entries;
    template <class F>
    void ForEachList(F f) {
        f(bases);
        f(entries);
    }
    void MoveInto(GDSMapGimmickTextConfig& table) {
        // Both lists go over in one call. A base's `first` and `count` are positions in `entries`,
        // so a base is only meaningful with the entry list it was loaded with.
        table.AdoptLoadedLists(bases, entries);
        table.m_pStringTable = strings;
    }
};

// A parameter by its type code in the entry: integers as 0, floats as 2, strings as 3.
varo::ParamValue ReadGimmickParam(const TableImage& image, varo::CParamCursor& cursor) {
    // The peek leaves the value in place, and the getter of the chosen case then takes it. Every
    // code other than 1 and 2 is read as a string.
    switch (cursor.PeekType()) {
        case 1:
            // The integer is kept as its 32-bit pattern: -1 is stored as 0xFFFFFFFF, so whoever
            // uses it as signed has to cast it back.
            return varo::ParamValue{static_cast<uint32_t>(cursor.GetInt()), varo::kParamInt, 1};
        case 2:
            return varo::ParamValue::Float(cursor.GetFloat());
        default:
            return varo::ParamValue::Text(ReadCopiedString(image, cursor));
    }
}

// Adapts the typed loader to the generic resource callback. The cast is unchecked, so this
// callback may only be paired with a GDSMapGimmickConfig, which is what GetLoadCallback ensures by
// handing it out from that class.
bool LoadGimmickCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMapGimmickConfig(static_cast<GDSMapGimmickConfig*>(table), areaId, data, size);
}
bool LoadGimmickTextCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMapGimmickTextConfig(static_cast<GDSMapGimmickTextConfig*>(table), areaId, data, size);
}

}  // namespace

// ---- Gimmicks -----------------------------------------------------------------------------------

int32_t ReadMapGimmickConfig_MAP_GIMMICK_BASE_LIST_BEG(varo::CParamCursor& cursor) {
    GimmickImage* image = ImageOf<GimmickImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->gimmicks) : 0;
}
// Values come in a fixed order: name, id, flag name, then parameters. Trailing values may be left
// out, and a field without a value keeps what the new record held.
int32_t ReadMapGimmickConfig_MAP_GIMMICK_BASE(varo::CParamCursor& cursor) {
    GimmickImage* image = ImageOf<GimmickImage>(cursor);
    MapGimmickRecord* record = image != nullptr ? NextRecord(image->current, image->gimmicks) : nullptr;
    if (record == nullptr) return 0;
    record->name = cursor.GetHash();
    if (cursor.HasValue()) record->id = cursor.GetHash();
    if (cursor.HasValue()) {
        // The id has to be read before this, since the fallback copies it. With id 7, flag 0 and
        // one parameter the flag name becomes 7; with id 7 and flag 0 alone it stays 0.
        record->flagName = cursor.GetHash();
        // A flag name of 0 followed by parameters names the gimmick's own id; 0 as the last value
        // stays 0.
        if (record->flagName == 0 && cursor.HasValue()) record->flagName = record->id;
    }
    // The size of `params` bounds the loop, so values beyond it are not read, and the first absent
    // value ends it.
    for (varo::ParamValue& param : record->params) {
        if (!cursor.HasValue()) break;
        param = ReadGimmickParam(*image, cursor);
    }
    return 1;
}
int32_t ReadMapGimmickConfig_MAP_GIMMICK_BASE_LIST_END(varo::CParamCursor& cursor) {
    // The id and name lookups below scan the whole list, so they do not rely on the order this
    // close leaves.
    GimmickImage* image = ImageOf<GimmickImage>(cursor);
    return image != nullptr ? CloseGuarded(image->current, image->gimmicks) : 0;
}
int32_t ReadMapGimmickConfig_MAP_GIMMICK_RELATION_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    GimmickImage* image = ImageOf<GimmickImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->members) : 0;
}
int32_t ReadMapGimmickConfig_MAP_GIMMICK_RELATION_INFO(varo::CParamCursor& cursor) {
    GimmickImage* image = ImageOf<GimmickImage>(cursor);
    MapGimmickRelationMember* record = image != nullptr ? NextRecord(image->current, image->members) : nullptr;
    if (record == nullptr) return 0;
    record->gimmickName = cursor.GetHash();
    return 1;
}
// The relations address the members by position: the list keeps file order.
int32_t ReadMapGimmickConfig_MAP_GIMMICK_RELATION_INFO_LIST_END(varo::CParamCursor&) {
    return 1;
}
int32_t ReadMapGimmickConfig_MAP_GIMMICK_RELATION_BASE_LIST_BEG(varo::CParamCursor& cursor) {
    GimmickImage* image = ImageOf<GimmickImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->relations) : 0;
}
int32_t ReadMapGimmickConfig_MAP_GIMMICK_RELATION_BASE(varo::CParamCursor& cursor) {
    GimmickImage* image = ImageOf<GimmickImage>(cursor);
    MapGimmickRelationRecord* record = image != nullptr ? NextRecord(image->current, image->relations) : nullptr;
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    return 1;
}
// Applies to the relation read last, so it must follow that relation's own entry; a second one for
// the same relation replaces the run.
int32_t ReadMapGimmickConfig_MAP_GIMMICK_RELATION_BASE_REF_INFO(varo::CParamCursor& cursor) {
    GimmickImage* image = ImageOf<GimmickImage>(cursor);
    MapGimmickRelationRecord* record = image != nullptr ? LastRecord(image->current, image->relations) : nullptr;
    if (record == nullptr) return 0;
    // The run is stored as read, without a check against the member list. GetRelationMember tests
    // it on each access, so members and relations may come in either order in the file.
    record->firstMember = cursor.GetInt();
    record->memberCount = cursor.GetInt();
    return 1;
}
int32_t ReadMapGimmickConfig_MAP_GIMMICK_RELATION_BASE_LIST_END(varo::CParamCursor& cursor) {
    GimmickImage* image = ImageOf<GimmickImage>(cursor);
    // Relations may change places here without harm, since their runs are positions in the member
    // list and not in this one.
    return image != nullptr ? CloseGuarded(image->current, image->relations) : 0;
}

bool LoadMapGimmickConfig(GDSMapGimmickConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    // The walk fills a GimmickImage and not the table itself; the records get there through
    // MoveInto.
    return LoadStagedTable<GimmickImage>(table, areaId, data, size, GetMapGimmickConfigTagTable(), true,
                                         &ReleaseStagedTable<GDSMapGimmickConfig>);
}

varo::ResDataLoadFn GDSMapGimmickConfig::GetLoadCallback() {
    return &LoadGimmickCallback;
}

// A linear scan: of several records with the same id, the first in list order wins. The loaded
// test sits in the loop condition, so a table that is not loaded falls through to null.
const MapGimmickRecord* GDSMapGimmickConfig::FindGimmickInfo(uint32_t id) const {
    for (uint32_t i = 0; IsLoaded() && i < m_gimmicks.GetCount(); ++i) {
        const MapGimmickRecord* record = m_gimmicks.At(static_cast<int32_t>(i));
        if (record != nullptr && record->id == id) return record;
    }
    return nullptr;
}

// Same scan as FindGimmickInfo, but over the name hash (value 1 of the entry), which is separate
// from the id (value 2).
const MapGimmickRecord* GDSMapGimmickConfig::FindGimmickByName(uint32_t name) const {
    for (uint32_t i = 0; IsLoaded() && i < m_gimmicks.GetCount(); ++i) {
        const MapGimmickRecord* record = m_gimmicks.At(static_cast<int32_t>(i));
        if (record != nullptr && record->name == name) return record;
    }
    return nullptr;
}

const MapGimmickRelationMember* GDSMapGimmickConfig::GetRelationMember(const MapGimmickRelationRecord* relation,
                                                                       int32_t i) const {
    // A negative or zero `memberCount` rejects every `i`, so such a relation simply has no
    // members.
    if (!IsLoaded() || relation == nullptr || i < 0 || i >= relation->memberCount) return nullptr;
    // Added in 64 bits because `firstMember` comes straight from the file: 2147483647 + 1 would
    // overflow an int32_t, while here it gives 2147483648 and fails the range test below.
    const int64_t position = int64_t{relation->firstMember} + i;
    // With `firstMember` 4, `memberCount` 3 and a list of 6 members, `i` = 1 gives position 5 and
    // is found, while `i` = 2 gives position 6 and returns null.
    if (position < 0 || position >= m_members.GetCount()) return nullptr;
    return m_members.At(static_cast<int32_t>(position));
}

// ---- Gimmick texts ------------------------------------------------------------------------------

int32_t ReadMapGimmickTextConfig_MAP_GIMMICK_TEXT_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    GimmickTextImage* image = ImageOf<GimmickTextImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->entries) : 0;
}
int32_t ReadMapGimmickTextConfig_MAP_GIMMICK_TEXT_INFO(varo::CParamCursor& cursor) {
    GimmickTextImage* image = ImageOf<GimmickTextImage>(cursor);
    GimmickTextEntry* record = image != nullptr ? NextRecord(image->current, image->entries) : nullptr;
    if (record == nullptr) return 0;
    // Keys are 16 bits wide, as in GetGimmickText. Only 0 to 65535 survive unchanged; 65537 would
    // be stored as 1.
    record->key = static_cast<uint16_t>(cursor.GetInt());
    if (cursor.HasValue()) record->textId = cursor.GetHash();
    return 1;
}
int32_t ReadMapGimmickTextConfig_MAP_GIMMICK_TEXT_INFO_LIST_END(varo::CParamCursor&) {
    return 1;
}
int32_t ReadMapGimmickTextConfig_MAP_GIMMICK_TEXT_BASE_LIST_BEG(varo::CParamCursor& cursor) {
    GimmickTextImage* image = ImageOf<GimmickTextImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->bases) : 0;
}
int32_t ReadMapGimmickTextConfig_MAP_GIMMICK_TEXT_BASE(varo::CParamCursor& cursor) {
    GimmickTextImage* image = ImageOf<GimmickTextImage>(cursor);
    GimmickTextBase* record = image != nullptr ? NextRecord(image->current, image->bases) : nullptr;
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    return 1;
}
// Gives the group read last its run in the entry list, so it must come after that group's base
// entry.
int32_t ReadMapGimmickTextConfig_MAP_GIMMICK_TEXT_BASE_REF_INFO(varo::CParamCursor& cursor) {
    GimmickTextImage* image = ImageOf<GimmickTextImage>(cursor);
    GimmickTextBase* record = image != nullptr ? LastRecord(image->current, image->bases) : nullptr;
    if (record == nullptr) return 0;
    // Start and length are cut to 16 bits, so a run has to start at position 65535 or lower and
    // hold at most 65535 entries.
    record->first = static_cast<uint16_t>(cursor.GetInt());
    record->count = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
// The groups are never sorted: their lookup scans in file order.
int32_t ReadMapGimmickTextConfig_MAP_GIMMICK_TEXT_BASE_LIST_END(varo::CParamCursor&) {
    return 1;
}

bool LoadMapGimmickTextConfig(GDSMapGimmickTextConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<GimmickTextImage>(table, areaId, data, size, GetMapGimmickTextConfigTagTable(), true,
                                             &ReleaseStagedTable<GDSMapGimmickTextConfig>);
}

varo::ResDataLoadFn GDSMapGimmickTextConfig::GetLoadCallback() {
    return &LoadGimmickTextCallback;
}

// Finds the group first, then the key inside that group's run only, so different groups can use
// the same key for different texts. The result is 0 when the group or the key is missing, which a
// caller cannot tell from an entry whose text id is 0.
uint32_t GDSMapGimmickTextConfig::GetGimmickText(uint32_t* out, const uint32_t& baseId, uint16_t key) const {
    uint32_t text = 0;
    const GimmickTextBase* base = FindMapGimmickTextGroup(baseId);
    if (base != nullptr) {
        const GimmickTextEntry* entry =
            FindInRange(m_entries, base->first, base->count, key, [](const GimmickTextEntry& e) { return e.key; });
        if (entry != nullptr) text = entry->textId;
    }
    // `out` is optional, but when given it is written on a miss too, so the caller never keeps an
    // old value there.
    if (out != nullptr) *out = text;
    return text;
}

}  // namespace vesk
