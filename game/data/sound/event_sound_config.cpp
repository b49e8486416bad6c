// The event sound file's readers and in-place loader. The pool of typed parameters comes first;
// an event keeps the part of its run that lies inside the pool.
#include "game/data/sound/event_sound_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/event_talk_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

struct EventSoundContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "EventSoundConfigContext"_h;
    varo::ParamValue* pool = nullptr;
    uint32_t poolCount = 0;
};
GDSEventSoundConfig* EventSoundsOf(EventSoundContext& context) {
    return static_cast<GDSEventSoundConfig*>(context.table);
}

bool LoadEventSoundCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadEventSoundConfig(static_cast<GDSEventSoundConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadEventSoundConfig_SOUND_EVENT_PARAM_(varo::CParamCursor& cursor) {
    EventSoundContext* context = ImageOf<EventSoundContext>(cursor);
    if (context == nullptr) return 0;
    const int32_t count = cursor.GetInt();
    if (count < 1) return 0;
    if (!ListCountFits(count, sizeof(varo::ParamValue))) {
        varo::ReportBadEntry(cursor, "%s: a pool of %d parameters refused: too large for a block",
                             context->name, count);
        return 0;
    }
    auto* pool = static_cast<varo::ParamValue*>(
        TakeTableBlock(*context, uint64_t{static_cast<uint32_t>(count)} * sizeof(varo::ParamValue)));
    if (pool == nullptr) return 0;
    context->pool = pool;
    context->poolCount = static_cast<uint32_t>(count);
    return 1;
}
// Fills the pool from its start, one typed value per value of the entry, while both last.
int32_t ReadEventSoundConfig_PARAM(varo::CParamCursor& cursor) {
    EventSoundContext* context = ImageOf<EventSoundContext>(cursor);
    if (context == nullptr || context->pool == nullptr) return 0;
    for (uint32_t i = 0; i < context->poolCount && cursor.HasValue(); ++i) {
        varo::ParamValue& param = context->pool[i];
        switch (cursor.PeekType()) {
            case 1:
                param = varo::ParamValue{static_cast<uint32_t>(cursor.GetInt()), varo::kParamInt, 1};
                break;
            case 2:
                param = varo::ParamValue::Float(cursor.GetFloat());
                break;
            default:
                param = varo::ParamValue::Text(ReadCopiedString(*context, cursor));
                break;
        }
    }
    return 1;
}
int32_t ReadEventSoundConfig__SOUND_EVENT_PARAM(varo::CParamCursor&) {
    return 1;
}
// Also "SOUND_EVENT_PAGE_": a second list replaces the first.
int32_t ReadEventSoundConfig_SOUND_EVENT_(varo::CParamCursor& cursor) {
    EventSoundContext* context = ImageOf<EventSoundContext>(cursor);
    return context != nullptr ? OpenList(*context, cursor, EventSoundsOf(*context)->m_events, kOpenRefusingCount) : 0;
}
// Also "EVENT_PAGE".
int32_t ReadEventSoundConfig_EVENT(varo::CParamCursor& cursor) {
    EventSoundContext* context = ImageOf<EventSoundContext>(cursor);
    SOUND_EVENT* record =
        context != nullptr ? NextRecord(context->current, EventSoundsOf(*context)->m_events) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->value = cursor.GetFloat();
    record->sound = cursor.GetHash();
    record->firstParam = cursor.GetInt();
    record->paramCount = cursor.GetInt();
    // The run is kept only as far as it lies inside the pool.
    const int64_t first = record->firstParam;
    if (context->pool != nullptr && first >= 0 && first < context->poolCount) {
        record->params = context->pool + first;
        const int64_t available = int64_t{context->poolCount} - first;
        if (record->paramCount < 0) record->paramCount = 0;
        if (record->paramCount > available) record->paramCount = static_cast<int32_t>(available);
    } else {
        record->paramCount = 0;
    }
    return 1;
}
int32_t ReadEventSoundConfig__SOUND_EVENT(varo::CParamCursor&) {
    return 1;
}
int32_t ReadEventSoundConfig__SOUND_EVENT_PAGE(varo::CParamCursor&) {
    return 1;
}

bool LoadEventSoundConfig(GDSEventSoundConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<EventSoundContext>(table, areaId, data, size, GetEventSoundConfigTagTable(),
                                               {true, false});
}

varo::ResDataLoadFn GDSEventSoundConfig::GetLoadCallback() {
    return &LoadEventSoundCallback;
}

}  // namespace vesk
