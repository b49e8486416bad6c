// The event environment, field definition, command and light files' readers and staged loaders.
#include "game/data/events/event_data_config.h"

#include <cstdio>
#include <cstring>

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/event_talk_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Every list of these files refuses a count below 1 and keeps what it held.
constexpr uint32_t kEventOpen = kOpenRefusingCount;

// Parses the event files into five tables, each through a temporary image. A tag's opening reader
// sizes a list in the image, and each entry reader takes the next record of that list and fills it
// from the cursor, so the opener has to come before its entries. Every Load function hands
// LoadStagedTable the image type, the tag table and the function that releases the old contents;
// MoveInto then passes the finished lists and the string memory to the table. Readers reach the
// image through the cursor alone and return 0 when there is no image or no record to fill.
struct EventEnvImage : TableImage {
    static constexpr uint32_t kImageKind = "EventEnvConfigImage"_h;
    TRecordList<EventEnvRecord> events;
    // Lets generic code visit the lists without knowing their record types. A list added to an
    // image has to be named here and in MoveInto alike.
    template <class F>
    void ForEachList(F f) {
        f(events);
    }
    // Records and string memory go over together, because the records keep plain pointers to
    // strings copied while this image was being filled.
    void MoveInto(GDSEventEnvConfig& table) {
        MoveRecordList(table.m_events, events);
        table.m_pStringTable = strings;
    }
};

struct EventFldDefImage : TableImage {
    static constexpr uint32_t kImageKind = "EventFldDefImage"_h;
    TRecordList<EventFldDefRecord> defs;
    template <class F>
    void ForEachList(F f) {
        f(defs);
    }
    void MoveInto(GDSEventFldDef& table) {
        MoveRecordList(table.m_defs, defs);
        table.m_pStringTable = strings;
    }
};

// Two lists that belong together: an item's first and count are positions in variants, not
// pointers.
struct EventItemImage : TableImage {
    static constexpr uint32_t kImageKind = "EventItemConfigImage"_h;
    TRecordList<EventItemRecord> items;
    TRecordList<EventItemVariantRecord> variants;
    template <class F>
    void ForEachList(F f) {
        f(items);
        f(variants);
    }
    // Both lists move in the same call. Items of one load combined with variants of another would
    // still index without complaint, but would pick the wrong entries.
    void MoveInto(GDSEventItemConfig& table) {
        MoveRecordList(table.m_items, items);
        MoveRecordList(table.m_variants, variants);
        table.m_pStringTable = strings;
    }
};

// String parameters of the commands are pointers stored as plain integers, so the record type does
// not show that they depend on the string memory moved below.
struct EventPlayImage : TableImage {
    static constexpr uint32_t kImageKind = "EventPlayConfigImage"_h;
    TRecordList<EventCommandRecord> commands;
    template <class F>
    void ForEachList(F f) {
        f(commands);
    }
    void MoveInto(GDSEventPlayConfig& table) {
        MoveRecordList(table.m_commands, commands);
        table.m_pStringTable = strings;
    }
};

// The index in lists is the list number used by the light readers and by the table's m_lists, so
// all three have to keep the same order.
struct EventLightImage : TableImage {
    static constexpr uint32_t kImageKind = "EventLightConfigImage"_h;
    TRecordList<EventLightRecord> lists[GDSEventLightConfig::kListCount];
    template <class F>
    void ForEachList(F f) {
        for (TRecordList<EventLightRecord>& list : lists) f(list);
    }
    void MoveInto(GDSEventLightConfig& table) {
        for (uint32_t i = 0; i < GDSEventLightConfig::kListCount; ++i) MoveRecordList(table.m_lists[i], lists[i]);
        table.m_pStringTable = strings;
    }
};

// Tests the whole integer instead of narrowing it: 256 gives 1, where a cast to uint8_t would give
// 0. Negative values give 1 as well.
uint8_t ReadSwitch(varo::CParamCursor& cursor) {
    return cursor.GetInt() != 0 ? 1 : 0;
}
// An optional value: read while the entry has values, else left at zero.
uint8_t OptionalSwitch(varo::CParamCursor& cursor) {
    // A missing value and a written 0 both end up as 0, so the record cannot tell them apart.
    return cursor.HasValue() ? ReadSwitch(cursor) : 0;
}

// The number indexes the array directly and has to stay below kListCount; the tag readers further
// down pass the constants 0 to 5.
int32_t OpenLightList(varo::CParamCursor& cursor, uint32_t number) {
    EventLightImage* image = ImageOf<EventLightImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->lists[number], kEventOpen) : 0;
}
// Serves the entries of all six lists, which share one record layout. Each of the three strings
// and the key is assigned, so the record needs no clearing first.
int32_t ReadLight(varo::CParamCursor& cursor, uint32_t number) {
    EventLightImage* image = ImageOf<EventLightImage>(cursor);
    EventLightRecord* record = image != nullptr ? NextRecord(image->current, image->lists[number]) : nullptr;
    if (record == nullptr) return 0;
    // File order: the two names that form the key, then a third string that takes no part in it.
    // The loop has to finish before the key is built from the record.
    for (const char*& s : record->strings) s = ReadCopiedString(*image, cursor);
    // The key joins the first two names; a name that is not a string counts as empty.
    char joined[128] = {};
    // "a" and "b" give "a_b", and two missing names give "_". The buffer holds 127 characters, so
    // pairs whose joined texts agree that far share a key. Code that calls FindLight has to hash a
    // text joined in the same way.
    std::snprintf(joined, sizeof(joined), "%s_%s", record->strings[0] != nullptr ? record->strings[0] : "",
                  record->strings[1] != nullptr ? record->strings[1] : "");
    record->key = varo::CalcNameHash(joined);
    return 1;
}

// Adapts the loader to the common callback signature. The cast is unchecked and holds because
// GDSEventEnvConfig hands out this callback for its own tables; the four callbacks below follow
// the same rule.
bool LoadEventEnvCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadEventEnvConfig(static_cast<GDSEventEnvConfig*>(table), areaId, data, size);
}
bool LoadEventFldDefCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadEventFldDef(static_cast<GDSEventFldDef*>(table), areaId, data, size);
}
bool LoadEventItemCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadEventItemConfig(static_cast<GDSEventItemConfig*>(table), areaId, data, size);
}
bool LoadEventPlayCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadEventPlayConfig(static_cast<GDSEventPlayConfig*>(table), areaId, data, size);
}
bool LoadEventLightCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadEventLightConfig(static_cast<GDSEventLightConfig*>(table), areaId, data, size);
}

}  // namespace

// Undoes the bit copy made when a command is read: the low 4 bytes are taken as the float's bits,
// so 0x3FC00000 gives 1.5. The type is not checked, so an integer parameter 1 comes back as a tiny
// fraction and not as 1.0.
float EventCommandParam::AsFloat() const {
    const uint32_t bits = static_cast<uint32_t>(value);
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

// ---- Event environments -------------------------------------------------------------------------

int32_t ReadEventEnvConfig_EVENT_ENV_CONFIG_LIST_BEG(varo::CParamCursor& cursor) {
    EventEnvImage* image = ImageOf<EventEnvImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->events, kEventOpen) : 0;
}
// Values are positional: each cursor call takes the next one, so the order of the statements is
// the file format. It differs from the order of the fields in the record, where switch21 stands
// before switch6to9. The record is cleared first because several optional fields below are
// assigned only when their value is present.
int32_t ReadEventEnvConfig_EVENT_ENV_CONFIG(varo::CParamCursor& cursor) {
    EventEnvImage* image = ImageOf<EventEnvImage>(cursor);
    EventEnvRecord* record = image != nullptr ? NextRecord(image->current, image->events) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->eventId = cursor.GetInt();
    record->strings[0] = ReadCopiedString(*image, cursor);
    // The narrowing keeps the low 8 bits, so 300 would be stored as 44.
    record->value3 = static_cast<uint8_t>(cursor.GetInt());
    record->value4 = static_cast<uint8_t>(cursor.GetInt());
    record->switch5 = ReadSwitch(cursor);
    for (uint8_t& s : record->switch6to9) s = ReadSwitch(cursor);
    record->switch10 = ReadSwitch(cursor);
    record->switch11 = ReadSwitch(cursor);
    for (uint8_t& s : record->switch12to15) s = ReadSwitch(cursor);
    record->strings[1] = ReadCopiedString(*image, cursor);
    // From value 17 on every value is optional on its own.
    if (cursor.HasValue()) record->value17 = cursor.GetInt();
    // Each float makes its own check, so an entry that ends after value 18 gives that value
    // followed by 0 and 0.
    for (float& f : record->floats) f = cursor.HasValue() ? cursor.GetFloat() : 0.0f;
    record->switch21 = OptionalSwitch(cursor);
    record->switch22 = OptionalSwitch(cursor);
    // Since values are taken in order, only the tail of an entry can be left out: one that stops
    // at value 23 sets this field and leaves value24 to switch29 at zero.
    if (cursor.HasValue()) record->value23 = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) record->value24 = static_cast<uint8_t>(cursor.GetInt());
    record->switch25 = OptionalSwitch(cursor);
    record->switch26 = OptionalSwitch(cursor);
    record->switch27 = OptionalSwitch(cursor);
    // Stays null from the clearing above when the entry ends earlier.
    if (cursor.HasValue()) record->strings[2] = ReadCopiedString(*image, cursor);
    record->switch29 = OptionalSwitch(cursor);
    return 1;
}
// Nothing is left to do at the end of the list, as each entry was written into the image when it
// was read.
int32_t ReadEventEnvConfig_EVENT_ENV_CONFIG_LIST_END(varo::CParamCursor&) {
    return 1;
}

// The image type named here has to be the one that the tag table's readers request from ImageOf,
// and the release function has to match the table's class.
bool LoadEventEnvConfig(GDSEventEnvConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<EventEnvImage>(table, areaId, data, size, GetEventEnvConfigTagTable(), true,
                                          &ReleaseStagedTable<GDSEventEnvConfig>);
}
varo::ResDataLoadFn GDSEventEnvConfig::GetLoadCallback() {
    return &LoadEventEnvCallback;
}

// ---- Field definitions --------------------------------------------------------------------------

int32_t ReadEventFldDef_EVENT_FLD_DEF_LIST_BEG(varo::CParamCursor& cursor) {
    EventFldDefImage* image = ImageOf<EventFldDefImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->defs, kEventOpen) : 0;
}
// Both fields are always assigned, so no clearing is needed. The number keeps its low 8 bits,
// which makes 256 the same as 0 for FindFldDef.
int32_t ReadEventFldDef_EVENT_FLD_DEF(varo::CParamCursor& cursor) {
    EventFldDefImage* image = ImageOf<EventFldDefImage>(cursor);
    EventFldDefRecord* record = image != nullptr ? NextRecord(image->current, image->defs) : nullptr;
    if (record == nullptr) return 0;
    record->number = static_cast<uint8_t>(cursor.GetInt());
    record->name = ReadCopiedString(*image, cursor);
    return 1;
}

bool LoadEventFldDef(GDSEventFldDef* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<EventFldDefImage>(table, areaId, data, size, GetEventFldDefTagTable(), true,
                                             &ReleaseStagedTable<GDSEventFldDef>);
}
varo::ResDataLoadFn GDSEventFldDef::GetLoadCallback() {
    return &LoadEventFldDefCallback;
}

// ---- Event items ---------------------------------------------------------------------------------

int32_t ReadEventItemConfig_EV_ITEM_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    EventItemImage* image = ImageOf<EventItemImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->items, kEventOpen) : 0;
}
// (name, first variant, variant count).
int32_t ReadEventItemConfig_EV_ITEM_INFO(varo::CParamCursor& cursor) {
    EventItemImage* image = ImageOf<EventItemImage>(cursor);
    EventItemRecord* record = image != nullptr ? NextRecord(image->current, image->items) : nullptr;
    if (record == nullptr) return 0;
    record->name = ReadCopiedString(*image, cursor);
    // An item without a name gets hash 0, which FindEventItem refuses to look up. The item still
    // keeps its place in the list.
    record->nameHash = record->name != nullptr ? varo::CalcNameHash(record->name) : 0;
    // The run is stored unchecked, so it may name variants that are read later in the file;
    // GetVariant applies the limit. Both numbers keep their low 16 bits.
    record->first = static_cast<uint16_t>(cursor.GetInt());
    record->count = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadEventItemConfig_EV_ITEM_VARIANT_LIST_BEG(varo::CParamCursor& cursor) {
    EventItemImage* image = ImageOf<EventItemImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->variants, kEventOpen) : 0;
}
// (look part, variant number).
int32_t ReadEventItemConfig_EV_ITEM_VARIANT(varo::CParamCursor& cursor) {
    EventItemImage* image = ImageOf<EventItemImage>(cursor);
    EventItemVariantRecord* record = image != nullptr ? NextRecord(image->current, image->variants) : nullptr;
    if (record == nullptr) return 0;
    // GetVariant compares this hash as it stands, so callers have to pass the look part in the
    // same hashed form.
    record->lookPart = cursor.GetHash();
    // A variant written as 0 looks the same to GetVariant's callers as a look part without an
    // entry.
    record->variant = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

bool LoadEventItemConfig(GDSEventItemConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<EventItemImage>(table, areaId, data, size, GetEventItemConfigTagTable(), true,
                                           &ReleaseStagedTable<GDSEventItemConfig>);
}
varo::ResDataLoadFn GDSEventItemConfig::GetLoadCallback() {
    return &LoadEventItemCallback;
}

// Scans the item's run in file order, so the first entry wins when a look part occurs twice. A
// count of 0 skips the loop and gives 0.
uint32_t GDSEventItemConfig::GetVariant(const EventItemRecord& item, uint32_t lookPart) const {
    const uint32_t total = m_variants.GetCount();
    // The end is computed in 32 bits and cannot wrap at 65536. With first 3, count 4 and 5
    // variants in the list, entries 3 and 4 are tested and the scan stops at the list's end.
    for (uint32_t i = item.first; i < uint32_t{item.first} + item.count && i < total; ++i) {
        const EventItemVariantRecord* entry = m_variants.At(static_cast<int32_t>(i));
        if (entry != nullptr && entry->lookPart == lookPart) return entry->variant;
    }
    return 0;
}

// ---- Event commands -----------------------------------------------------------------------------

int32_t ReadEventPlayConfig_EVENT_COMMAND_NUM(varo::CParamCursor& cursor) {
    EventPlayImage* image = ImageOf<EventPlayImage>(cursor);
    // Despite its different tag name this is the list opener, and it has to run before the first
    // command.
    return image != nullptr ? OpenList(*image, cursor, image->commands, kEventOpen) : 0;
}
int32_t ReadEventPlayConfig_EVENT_COMMAND(varo::CParamCursor& cursor) {
    EventPlayImage* image = ImageOf<EventPlayImage>(cursor);
    EventCommandRecord* record = image != nullptr ? NextRecord(image->current, image->commands) : nullptr;
    if (record == nullptr) return 0;
    // Defaults are written before the check for values, because the record has already been taken
    // from the list: an empty entry leaves a command with id 0, time 0 and no parameters in that
    // place.
    record->commandId = 0;
    // Resets all 16 slots and not just the used ones, so a slot beyond paramCount reads as kNone
    // and its AsString gives null.
    for (EventCommandParam& param : record->params) param = {0, EventCommandParam::kNone, 1};
    record->paramCount = 0;
    record->time = 0.0f;
    if (!cursor.HasValue()) return 0;
    // The time comes first in the file, before the id, and is doubled here: 1.5 is stored as 3.0.
    record->time = cursor.GetFloat() * 2.0f;
    record->commandId = cursor.GetInt();
    uint32_t count = 0;
    // The limit keeps writes inside params; a seventeenth value and those after it are not read.
    while (cursor.HasValue() && count < EventCommandRecord::kMaxParams) {
        EventCommandParam& param = record->params[count++];
        // The type is peeked because the reads below consume the value. The cursor's codes are not
        // the stored ones: 1 becomes kInt, which is 0, while 2 happens to equal kFloat.
        switch (cursor.PeekType()) {
            case 1:
                // Going through uint32_t keeps the upper 4 bytes zero: -1 is stored as
                // 0x00000000FFFFFFFF, and AsInt turns it back into -1.
                param.value = static_cast<uint32_t>(cursor.GetInt());
                param.type = EventCommandParam::kInt;
                break;
            case 2: {
                const float f = cursor.GetFloat();
                uint32_t bits;
                // Copies the bits without converting the number, so 1.5 is kept as 0x3FC00000 and
                // not cut to 1.
                std::memcpy(&bits, &f, sizeof(bits));
                param.value = bits;
                param.type = EventCommandParam::kFloat;
                break;
            }
            // Every other type is read as a string. The parameter is marked kString even if no
            // string comes back, and AsString then returns null.
            default:
                param.value = reinterpret_cast<uintptr_t>(ReadCopiedString(*image, cursor));
                param.type = EventCommandParam::kString;
                break;
        }
    }
    record->paramCount = static_cast<int32_t>(count);
    return 1;
}

bool LoadEventPlayConfig(GDSEventPlayConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<EventPlayImage>(table, areaId, data, size, GetEventPlayConfigTagTable(), true,
                                           &ReleaseStagedTable<GDSEventPlayConfig>);
}
varo::ResDataLoadFn GDSEventPlayConfig::GetLoadCallback() {
    return &LoadEventPlayCallback;
}

// ---- Event lights -------------------------------------------------------------------------------

int32_t ReadEventLightConfig_EV_LI_MAP_LIGHT_LIST_BEG(varo::CParamCursor& c) { return OpenLightList(c, 0); }
int32_t ReadEventLightConfig_EV_LI_MAP_LIGHT(varo::CParamCursor& c) { return ReadLight(c, 0); }
int32_t ReadEventLightConfig_EV_LI_MAP_LIGHT_LIST_END(varo::CParamCursor&) { return 1; }
int32_t ReadEventLightConfig_EV_LI_MAP_LIGHT_ANIME_LIST_BEG(varo::CParamCursor& c) { return OpenLightList(c, 1); }
int32_t ReadEventLightConfig_EV_LI_MAP_LIGHT_ANIME(varo::CParamCursor& c) { return ReadLight(c, 1); }
int32_t ReadEventLightConfig_EV_LI_MAP_LIGHT_ANIME_LIST_END(varo::CParamCursor&) { return 1; }
int32_t ReadEventLightConfig_EV_LI_CHARA_LIGHT_LIST_BEG(varo::CParamCursor& c) { return OpenLightList(c, 2); }
int32_t ReadEventLightConfig_EV_LI_CHARA_LIGHT(varo::CParamCursor& c) { return ReadLight(c, 2); }
int32_t ReadEventLightConfig_EV_LI_CHARA_LIGHT_LIST_END(varo::CParamCursor&) { return 1; }
int32_t ReadEventLightConfig_EV_LI_CHARA_LIGHT_ANIME_LIST_BEG(varo::CParamCursor& c) { return OpenLightList(c, 3); }
int32_t ReadEventLightConfig_EV_LI_CHARA_LIGHT_ANIME(varo::CParamCursor& c) { return ReadLight(c, 3); }
int32_t ReadEventLightConfig_EV_LI_CHARA_LIGHT_ANIME_LIST_END(varo::CParamCursor&) { return 1; }
int32_t ReadEventLightConfig_EV_LI_POINT_LIGHT_LIST_BEG(varo::CParamCursor& c) { return OpenLightList(c, 4); }
int32_t ReadEventLightConfig_EV_LI_POINT_LIGHT(varo::CParamCursor& c) { return ReadLight(c, 4); }
int32_t ReadEventLightConfig_EV_LI_POINT_LIGHT_LIST_END(varo::CParamCursor&) { return 1; }
int32_t ReadEventLightConfig_EV_LI_POINT_LIGHT_ANIME_LIST_BEG(varo::CParamCursor& c) { return OpenLightList(c, 5); }
int32_t ReadEventLightConfig_EV_LI_POINT_LIGHT_ANIME(varo::CParamCursor& c) { return ReadLight(c, 5); }
int32_t ReadEventLightConfig_EV_LI_POINT_LIGHT_ANIME_LIST_END(varo::CParamCursor&) { return 1; }

// One load covers all six lists, since they share a single image and a single string memory.
bool LoadEventLightConfig(GDSEventLightConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<EventLightImage>(table, areaId, data, size, GetEventLightConfigTagTable(), true,
                                            &ReleaseStagedTable<GDSEventLightConfig>);
}
varo::ResDataLoadFn GDSEventLightConfig::GetLoadCallback() {
    return &LoadEventLightCallback;
}

}  // namespace vesk
