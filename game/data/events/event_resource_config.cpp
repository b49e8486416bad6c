// The event command, model, motion path and subtitle files' readers and in-place loaders.
#include "game/data/events/event_resource_config.h"

#include <cstdio>
#include <cstring>

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/event_talk_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// A count below 1 drops the entry; the list stays as it was.
constexpr uint32_t kEventResourceOpen = kOpenRefusingCount;

// Reads four event resource files straight into their tables, with no image in between. A small
// context travels with the cursor and carries the table and the position of the current record;
// EventTableOf turns its table pointer back into the concrete class. Openers size a list and entry
// readers fill the next record, while attribute and model part entries add to the record read
// last, so they have to follow their command or model. The Load functions pair each context with
// its tag table and leave the run to LoadInPlaceTable.
struct EventCmndContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "EventCmndConfigContext"_h;
};
// Parts arrive one entry per call, so the position among them has to be kept here between calls.
struct EventModelContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "EventModelConfigContext"_h;
    uint32_t partIndex = 0;  // the next part of the model read last
};
struct EventMotionContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "EventMotionByLanguageContext"_h;
};
struct EventSubtitleContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "EventSubtitleConfigContext"_h;
};

// The cast is unchecked, so Table has to be the class whose loader created this context.
template <class Table, class Context>
Table* EventTableOf(Context& context) {
    return static_cast<Table*>(context.table);
}

// A copy of a non-empty text in the table's memory; null otherwise.
char* CopyText(TableImage& image, const char* text) {
    // Empty text becomes null, so users of a path need a single test for "no path".
    if (text == nullptr || text[0] == '\0') return nullptr;
    const size_t length = std::strlen(text);
    // The extra byte is for the terminator: "abc" takes a block of 4 bytes, and the copy below
    // brings the terminator along. Null is returned as well when no block is to be had.
    auto* copy = static_cast<char*>(TakeTableBlock(image, uint64_t{length} + 1));
    if (copy != nullptr) std::memcpy(copy, text, length + 1);
    return copy;
}

// As the common signature passes a plain CResData, the cast relies on each table class handing out
// only its own callback. The same goes for the three callbacks below.
bool LoadEventCmndCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadEventCmndConfig(static_cast<GDSEventCmndConfig*>(table), areaId, data, size);
}
bool LoadEventModelCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadEventModelConfig(static_cast<GDSEventModelConfig*>(table), areaId, data, size);
}
bool LoadEventMotionCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadEventMotionByLanguage(static_cast<GDSEventMotionByLanguage*>(table), areaId, data, size);
}
bool LoadEventSubtitleCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadEventSubtitleConfig(static_cast<GDSEventSubtitleConfig*>(table), areaId, data, size);
}

}  // namespace

// ---- Event commands -----------------------------------------------------------------------------

int32_t ReadEventCmndConfig_EV_CMND_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    EventCmndContext* context = ImageOf<EventCmndContext>(cursor);
    return context != nullptr
               ? OpenList(*context, cursor, EventTableOf<GDSEventCmndConfig>(*context)->m_commands, kEventResourceOpen)
               : 0;
}
// The record is cleared so that its attributes start out empty; the attribute entries that follow
// only add to them.
int32_t ReadEventCmndConfig_EV_CMND_INFO_DATA(varo::CParamCursor& cursor) {
    EventCmndContext* context = ImageOf<EventCmndContext>(cursor);
    EV_CMND_INFO_DATA* record =
        context != nullptr ? NextRecord(context->current, EventTableOf<GDSEventCmndConfig>(*context)->m_commands)
                           : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->command = cursor.GetInt();
    return 1;
}
// An attribute hash that names no attribute is taken and ignored.
int32_t ReadEventCmndConfig_EV_CMND_INFO_DATA_ATTR(varo::CParamCursor& cursor) {
    EventCmndContext* context = ImageOf<EventCmndContext>(cursor);
    // Takes the last record instead of a new one, so each attribute entry belongs to the command
    // before it. A command with three attributes is followed by three such entries.
    EV_CMND_INFO_DATA* record =
        context != nullptr ? LastRecord(context->current, EventTableOf<GDSEventCmndConfig>(*context)->m_commands)
                           : nullptr;
    if (record == nullptr) return 0;
    // The hash is read as a signed integer; the cast keeps its 32 bits even when the top bit made
    // it negative.
    SetEventCmndAttrBit(&record->attributes, static_cast<uint32_t>(cursor.GetInt()));
    return 1;
}

bool LoadEventCmndConfig(GDSEventCmndConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<EventCmndContext>(table, areaId, data, size, GetEventCmndConfigTagTable(), {false, false});
}
varo::ResDataLoadFn GDSEventCmndConfig::GetLoadCallback() {
    return &LoadEventCmndCallback;
}

// ---- Event models -------------------------------------------------------------------------------

int32_t ReadEventModelConfig_EV_MDL_DEF_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    EventModelContext* context = ImageOf<EventModelContext>(cursor);
    return context != nullptr
               ? OpenList(*context, cursor, EventTableOf<GDSEventModelConfig>(*context)->m_models, kEventResourceOpen)
               : 0;
}
// Clearing leaves the model with no parts and a part count of 0, so part entries are refused until
// a part list has been opened for it.
int32_t ReadEventModelConfig_EV_MDL_DEF_DATA(varo::CParamCursor& cursor) {
    EventModelContext* context = ImageOf<EventModelContext>(cursor);
    EV_MDL_DEF_DATA* record =
        context != nullptr ? NextRecord(context->current, EventTableOf<GDSEventModelConfig>(*context)->m_models)
                           : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->id = cursor.GetInt();
    record->name = ReadCopiedString(*context, cursor);
    // Without this reset, the first part of this model would carry on from the previous model's
    // index.
    context->partIndex = 0;
    return 1;
}
int32_t ReadEventModelConfig_EV_MDL_DEF_DATA_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    EventModelContext* context = ImageOf<EventModelContext>(cursor);
    if (context == nullptr) return 0;
    const int32_t count = cursor.GetInt();
    // The model keeps the parts it had, which is none if this is its first part list.
    if (count < 1) return 0;
    EV_MDL_DEF_DATA* record = LastRecord(context->current, EventTableOf<GDSEventModelConfig>(*context)->m_models);
    // With no model to attach to, the tag is still accepted with 1, unlike a part entry, which
    // returns 0 in the same case.
    if (record == nullptr) return 1;
    // The block holds every part the count announces; the part count keeps its low 8 bits, so
    // only that many parts are filled, and every index below it lies in the block.
    record->parts = static_cast<EV_MDL_DEF_DATA_INFO*>(
        TakeTableBlock(*context, uint64_t{static_cast<uint32_t>(count)} * sizeof(EV_MDL_DEF_DATA_INFO)));
    // A count of 300 reserves 300 parts but stores 44, and 256 stores 0, so every part is then
    // refused. Without a block the count is 0 too, which keeps it in step with the null pointer.
    record->partCount = record->parts != nullptr ? static_cast<uint8_t>(count) : 0;
    context->partIndex = 0;
    return 1;
}
int32_t ReadEventModelConfig_EV_MDL_DEF_DATA_INFO(varo::CParamCursor& cursor) {
    EventModelContext* context = ImageOf<EventModelContext>(cursor);
    EV_MDL_DEF_DATA* record =
        context != nullptr ? LastRecord(context->current, EventTableOf<GDSEventModelConfig>(*context)->m_models)
                           : nullptr;
    if (record == nullptr) return 0;
    // The index advances even when the part is refused below, so it counts the entries seen and
    // not the parts stored.
    const uint32_t index = context->partIndex++;
    // With a part count of 2, entries 0 and 1 are stored and a third returns 0 without writing.
    if (record->parts == nullptr || index >= record->partCount) return 0;
    EV_MDL_DEF_DATA_INFO& part = record->parts[index];
    part.value1 = cursor.GetInt();
    part.value2 = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}

bool LoadEventModelConfig(GDSEventModelConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<EventModelContext>(table, areaId, data, size, GetEventModelConfigTagTable(),
                                               {true, false});
}
varo::ResDataLoadFn GDSEventModelConfig::GetLoadCallback() {
    return &LoadEventModelCallback;
}

// ---- Motion paths -------------------------------------------------------------------------------

int32_t ReadEventMotionByLanguage_EV_MOT_PATH_LIST_BEG(varo::CParamCursor& cursor) {
    EventMotionContext* context = ImageOf<EventMotionContext>(cursor);
    return context != nullptr ? OpenList(*context, cursor, EventTableOf<GDSEventMotionByLanguage>(*context)->m_paths,
                                         kEventResourceOpen)
                              : 0;
}
int32_t ReadEventMotionByLanguage_EV_MOT_PATH_DATA(varo::CParamCursor& cursor) {
    EventMotionContext* context = ImageOf<EventMotionContext>(cursor);
    EV_MOT_PATH* record =
        context != nullptr ? NextRecord(context->current, EventTableOf<GDSEventMotionByLanguage>(*context)->m_paths)
                           : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    // The two names serve only to build the key and are not kept, so unlike the paths they are not
    // copied.
    const char* first = cursor.GetString();
    const char* second = cursor.GetString();
    // The key is the hash of the joined text, which is never empty: two empty names give the
    // hash of "_". Name pairs longer than 31 characters are cut.
    char joined[32] = {};
    // "walk" and "en" give "walk_en". The 31 characters include the underscore, so the names fit
    // whole up to 30 characters together. A lookup by key has to join and cut its names in the
    // same way.
    std::snprintf(joined, sizeof(joined), "%s_%s", first != nullptr ? first : "", second != nullptr ? second : "");
    record->key = varo::CalcNameHash(joined);
    // Null if the path is missing or empty, yet the record stays in the list under its key.
    record->path = CopyText(*context, cursor.GetString());
    // An entry without this value keeps the null set by the clearing above.
    if (cursor.HasValue()) record->secondPath = CopyText(*context, cursor.GetString());
    return 1;
}
// Unlike the end readers that merely return 1, this one passes the list to CloseUnguarded and
// returns its result.
int32_t ReadEventMotionByLanguage_EV_MOT_PATH_LIST_END(varo::CParamCursor& cursor) {
    EventMotionContext* context = ImageOf<EventMotionContext>(cursor);
    return context != nullptr ? CloseUnguarded(EventTableOf<GDSEventMotionByLanguage>(*context)->m_paths) : 0;
}

bool LoadEventMotionByLanguage(GDSEventMotionByLanguage* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<EventMotionContext>(table, areaId, data, size, GetEventMotionByLanguageTagTable(),
                                                {false, false});
}
varo::ResDataLoadFn GDSEventMotionByLanguage::GetLoadCallback() {
    return &LoadEventMotionCallback;
}

// ---- Subtitles ----------------------------------------------------------------------------------

int32_t ReadEventSubtitleConfig_EV_SUBTITLE_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    EventSubtitleContext* context = ImageOf<EventSubtitleContext>(cursor);
    return context != nullptr ? OpenList(*context, cursor,
                                         EventTableOf<GDSEventSubtitleConfig>(*context)->m_subtitles,
                                         kEventResourceOpen)
                              : 0;
}
int32_t ReadEventSubtitleConfig_EV_SUBTITLE_DATA(varo::CParamCursor& cursor) {
    EventSubtitleContext* context = ImageOf<EventSubtitleContext>(cursor);
    EV_SUBTITLE_DATA* record =
        context != nullptr
            ? NextRecord(context->current, EventTableOf<GDSEventSubtitleConfig>(*context)->m_subtitles)
            : nullptr;
    if (record == nullptr) return 0;
    record->id = cursor.GetInt();
    record->value1 = cursor.GetFloat();
    record->value2 = cursor.GetFloat();
    // -1 marks a value the entry leaves out, so a written 0 stays distinct from it. An entry with
    // four values sets value3 and leaves value4 at -1.
    record->value3 = cursor.HasValue() ? cursor.GetFloat() : -1.0f;
    record->value4 = cursor.HasValue() ? cursor.GetFloat() : -1.0f;
    return 1;
}

// Readers write into this table while the file is being parsed, so its list changes during the
// load and not in one step at the end.
bool LoadEventSubtitleConfig(GDSEventSubtitleConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<EventSubtitleContext>(table, areaId, data, size, GetEventSubtitleConfigTagTable(),
                                                  {false, false});
}
varo::ResDataLoadFn GDSEventSubtitleConfig::GetLoadCallback() {
    return &LoadEventSubtitleCallback;
}

}  // namespace vesk
