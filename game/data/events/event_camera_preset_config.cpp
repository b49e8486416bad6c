// The event camera preset file's readers and in-place loader. Offset key work arrays live in
// their work area only between a definition's key list opening and closing; any the file leaves
// open are given back when the load ends.
#include "game/data/events/event_camera_preset_config.h"

#include <cstring>

#include "engine/config/param_cursor.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/event_talk_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Holds one moving record index for each of the three lists, plus the positions inside the nested
// lists. The indexes are independent, so progress in one list does not disturb another.
struct CameraPresetContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "EventCameraPresetContext"_h;
    int32_t preset = 0;  // the current preset
    // Restarts at 0 with each point list, while the preset index moves on when that list closes.
    uint32_t pointIndex = 0;
    int32_t animPreset = 0;  // the current animation preset
    uint32_t stepIndex = 0;
    int32_t offset = 0;  // the current offset definition
    // The definition's keyCount says how many keys are filled and this says how many fit. The key
    // reader compares the two before it writes.
    uint32_t keyCapacity = 0;  // the places of its key work arrays
};
GDSEventCameraPresetConfig* PresetsOf(CameraPresetContext& context) {
    return static_cast<GDSEventCameraPresetConfig*>(context.table);
}

// Used when a key list opens, when it closes and when the load ends. Nulling both pointers keeps a
// later call from freeing the same blocks twice, and makes the key reader refuse further keys.
void FreeWorkArrays(EventOffsetAnimDef& def) {
    varo::FreeToAllocator(def.keyTimes, GDSEventCameraPresetConfig::kWorkArea);
    varo::FreeToAllocator(def.keyValues, GDSEventCameraPresetConfig::kWorkArea);
    def.keyTimes = nullptr;
    def.keyValues = nullptr;
}

// Opens a list with its index block: value 1 the count, value 2 the columns.
template <class T>
int32_t OpenIndexedList(CameraPresetContext& context, varo::CParamCursor& cursor, TRecordList<T>& list,
                        int32_t& currentRecord) {
    // Reset before the opening is tried, so the index starts over at 0 even when OpenList refuses.
    currentRecord = 0;
    if (OpenList(context, cursor, list) == 0) return 0;
    return OpenIndexBlock(context, cursor, list);
}

bool LoadCameraPresetCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadEventCameraPresetConfig(static_cast<GDSEventCameraPresetConfig*>(table), areaId, data, size);
}

}  // namespace

// ---- Presets ------------------------------------------------------------------------------------

int32_t ReadEventCameraPresetConfig_EVENT_CAM_PRESET_CONFIG_PARAM_LIST_BEG(varo::CParamCursor& cursor) {
    // The nested list belongs to the preset under the moving index, which stays there until this
    // list closes.
    CameraPresetContext* context = ImageOf<CameraPresetContext>(cursor);
    EventCameraPreset* preset = context != nullptr ? PresetsOf(*context)->m_presets.At(context->preset) : nullptr;
    if (preset == nullptr) return 0;
    context->pointIndex = 0;
    // The count is held in 16 bits, matching the record's pointCount field.
    const uint16_t count = static_cast<uint16_t>(cursor.GetInt());
    // Three points take 3 * 32 = 96 bytes. The product is formed in 64 bits, and a count of 0
    // requests no block at all.
    preset->points = count != 0 ? static_cast<EventCameraPresetPoint*>(
                                      TakeTableBlock(*context, uint64_t{count} * sizeof(EventCameraPresetPoint)))
                                : nullptr;
    // Without a block the preset has no points to fill.
    preset->pointCount = preset->points != nullptr ? count : 0;
    // A failed allocation is accepted here too. The point entries that follow then answer 0 one by
    // one, and the closing entry can still move on to the next preset.
    return 1;
}
int32_t ReadEventCameraPresetConfig_EVENT_CAM_PRESET_CONFIG_PARAM(varo::CParamCursor& cursor) {
    CameraPresetContext* context = ImageOf<CameraPresetContext>(cursor);
    EventCameraPreset* preset = context != nullptr ? PresetsOf(*context)->m_presets.At(context->preset) : nullptr;
    // With pointCount 2, indexes 0 and 1 are written and a third entry is refused before it reads
    // a column.
    if (preset == nullptr || preset->points == nullptr || context->pointIndex >= preset->pointCount) return 0;
    EventCameraPresetPoint& point = preset->points[context->pointIndex++];
    for (int i = 0; i < 3; ++i) point.position[i] = cursor.GetFloat();
    point.angle = ReadAngle(cursor);
    return 1;
}
int32_t ReadEventCameraPresetConfig_EVENT_CAM_PRESET_CONFIG_PARAM_LIST_END(varo::CParamCursor& cursor) {
    CameraPresetContext* context = ImageOf<CameraPresetContext>(cursor);
    if (context == nullptr || PresetsOf(*context)->m_presets.At(context->preset) == nullptr) return 0;
    // This is where the preset index advances. A preset whose point list never closes would be
    // overwritten by the next preset entry, so even an empty path needs its closing entry.
    ++context->preset;
    return 1;
}
int32_t ReadEventCameraPresetConfig_EVENT_CAM_PRESET_CONFIG_LIST_BEG(varo::CParamCursor& cursor) {
    CameraPresetContext* context = ImageOf<CameraPresetContext>(cursor);
    return context != nullptr
               ? OpenIndexedList(*context, cursor, PresetsOf(*context)->m_presets, context->preset)
               : 0;
}
// Writes the preset's own columns and leaves points and pointCount alone, so it may run before or
// after the point list opens, but must run before that list closes.
int32_t ReadEventCameraPresetConfig_EVENT_CAM_PRESET_CONFIG(varo::CParamCursor& cursor) {
    CameraPresetContext* context = ImageOf<CameraPresetContext>(cursor);
    EventCameraPreset* preset = context != nullptr ? PresetsOf(*context)->m_presets.At(context->preset) : nullptr;
    if (preset == nullptr) return 0;
    preset->nameHash = cursor.GetHash();
    // Reads follow the file's column order, not the struct's: the position comes before angle1
    // although it is declared last of the floats.
    for (float& v : preset->position) v = cursor.GetFloat();
    // A file value of 90 becomes about -1.571.
    preset->angle1 = cursor.GetFloat() * -kDegreesToRadians;
    preset->value6 = cursor.GetFloat();
    preset->angle2 = ReadAngle(cursor);
    preset->value8 = cursor.GetFloat();
    const char* text = cursor.GetString();
    // Cleared before the copy is tried, so an absent text, an empty one or a failed allocation all
    // leave null.
    preset->text = nullptr;
    if (text != nullptr && text[0] != '\0') {
        const size_t length = std::strlen(text);
        // One byte more than the length makes room for the terminator: "cam" takes 4 bytes, and
        // the copy below moves all 4.
        auto* copy = static_cast<char*>(TakeTableBlock(*context, uint64_t{length} + 1));
        if (copy != nullptr) {
            std::memcpy(copy, text, length + 1);
            preset->text = copy;
        }
    }
    return 1;
}
// Nothing is left to finish here, since each preset was already completed by the closing of its
// point list.
int32_t ReadEventCameraPresetConfig_EVENT_CAM_PRESET_CONFIG_LIST_END(varo::CParamCursor&) {
    return 1;
}

// ---- Animation presets --------------------------------------------------------------------------

int32_t ReadEventCameraPresetConfig_EVENT_CAM_PRESET_ANIM_CONFIG_PARAM_LIST_BEG(varo::CParamCursor& cursor) {
    CameraPresetContext* context = ImageOf<CameraPresetContext>(cursor);
    EventCameraAnimPreset* anim =
        context != nullptr ? PresetsOf(*context)->m_animPresets.At(context->animPreset) : nullptr;
    if (anim == nullptr) return 0;
    context->stepIndex = 0;
    // Kept signed so that zero and negative counts can be told apart from usable ones. They give
    // an animation without steps and are not reported.
    const int32_t count = cursor.GetInt();
    anim->steps = nullptr;
    // The size check comes before the multiplication. Four steps, for example, take 4 * 16 = 64
    // bytes.
    if (count > 0 && ListCountFits(count, sizeof(EventCameraAnimStep))) {
        anim->steps = static_cast<EventCameraAnimStep*>(
            TakeTableBlock(*context, uint64_t{static_cast<uint32_t>(count)} * sizeof(EventCameraAnimStep)));
    } else if (count > 0) {
        varo::ReportBadEntry(cursor, "%s: %d animation steps refused: too large for a block", context->name,
                             count);
    }
    // The cast cannot see a negative count, because steps is non-null only after the count > 0
    // test. A refused or failed block leaves 0 steps.
    anim->stepCount = anim->steps != nullptr ? static_cast<uint32_t>(count) : 0;
    return 1;
}
int32_t ReadEventCameraPresetConfig_EVENT_CAM_PRESET_ANIM_CONFIG_PARAM(varo::CParamCursor& cursor) {
    CameraPresetContext* context = ImageOf<CameraPresetContext>(cursor);
    EventCameraAnimPreset* anim =
        context != nullptr ? PresetsOf(*context)->m_animPresets.At(context->animPreset) : nullptr;
    if (anim == nullptr || anim->steps == nullptr || context->stepIndex >= anim->stepCount) return 0;
    // The place is used up before its columns are read, so each accepted entry lands in a new
    // step.
    EventCameraAnimStep& step = anim->steps[context->stepIndex++];
    step.value1 = cursor.GetFloat();
    step.value2 = cursor.GetFloat();
    // The two small values come before the name hash in the file, although the struct places them
    // after it. Each keeps its low 8 bits, so 256 would become 0.
    step.value3 = static_cast<uint8_t>(cursor.GetInt());
    step.value4 = static_cast<uint8_t>(cursor.GetInt());
    step.nameHash = cursor.GetHash();
    return 1;
}
int32_t ReadEventCameraPresetConfig_EVENT_CAM_PRESET_ANIM_CONFIG_PARAM_LIST_END(varo::CParamCursor& cursor) {
    CameraPresetContext* context = ImageOf<CameraPresetContext>(cursor);
    if (context == nullptr || PresetsOf(*context)->m_animPresets.At(context->animPreset) == nullptr) return 0;
    // Moves to the next animation preset, so the name entry must have been read before its step
    // list closes.
    ++context->animPreset;
    return 1;
}
int32_t ReadEventCameraPresetConfig_EVENT_CAM_PRESET_ANIM_CONFIG_LIST_BEG(varo::CParamCursor& cursor) {
    CameraPresetContext* context = ImageOf<CameraPresetContext>(cursor);
    return context != nullptr
               ? OpenIndexedList(*context, cursor, PresetsOf(*context)->m_animPresets, context->animPreset)
               : 0;
}
int32_t ReadEventCameraPresetConfig_EVENT_CAM_PRESET_ANIM_CONFIG(varo::CParamCursor& cursor) {
    CameraPresetContext* context = ImageOf<CameraPresetContext>(cursor);
    EventCameraAnimPreset* anim =
        context != nullptr ? PresetsOf(*context)->m_animPresets.At(context->animPreset) : nullptr;
    if (anim == nullptr) return 0;
    anim->nameHash = cursor.GetHash();
    return 1;
}
int32_t ReadEventCameraPresetConfig_EVENT_CAM_PRESET_ANIM_CONFIG_LIST_END(varo::CParamCursor&) {
    return 1;
}

// ---- Offset animation definitions ---------------------------------------------------------------

int32_t ReadEventCameraPresetConfig_EVENT_OFFSET_ANIM_DEF_PARAM_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    CameraPresetContext* context = ImageOf<CameraPresetContext>(cursor);
    EventOffsetAnimDef* def = context != nullptr ? PresetsOf(*context)->m_offsets.At(context->offset) : nullptr;
    if (def == nullptr) return 0;
    // Arrays a second opening would orphan go back first.
    FreeWorkArrays(*def);
    // Both numbers go to 0 before the count is judged, so every early return below leaves a
    // definition that accepts no keys.
    def->keyCount = 0;
    context->keyCapacity = 0;
    const int32_t count = cursor.GetInt();
    // A count below 1 is a valid empty track and answers 1, while one too large answers 0. The 16
    // is the size of one keyValues row, the larger of the two element sizes, so a count that
    // passes also fits the time array.
    if (count < 1 || !ListCountFits(count, 16)) return count < 1 ? 1 : 0;
    const auto n = static_cast<uint32_t>(count);
    // Ten keys take 40 bytes of times here and 160 bytes of values below.
    def->keyTimes = static_cast<float*>(
        varo::AllocateZeroedFromAllocator(uint64_t{n} * 4u, GDSEventCameraPresetConfig::kWorkArea, {16, 0}));
    // The zeroed block matters: the key reader writes three of each row's four floats, so the
    // fourth stays 0.
    def->keyValues = static_cast<float(*)[4]>(
        varo::AllocateZeroedFromAllocator(uint64_t{n} * 16u, GDSEventCameraPresetConfig::kWorkArea, {16, 0}));
    // The arrays are kept as a pair. If one allocation fails, the other block is given back and
    // the definition goes on without keys.
    if (def->keyTimes == nullptr || def->keyValues == nullptr) {
        FreeWorkArrays(*def);
        return 1;
    }
    // Set only once both arrays exist, which is what lets the key reader accept entries.
    context->keyCapacity = n;
    return 1;
}
int32_t ReadEventCameraPresetConfig_EVENT_OFFSET_ANIM_DEF_PARAM_DATA(varo::CParamCursor& cursor) {
    CameraPresetContext* context = ImageOf<CameraPresetContext>(cursor);
    EventOffsetAnimDef* def = context != nullptr ? PresetsOf(*context)->m_offsets.At(context->offset) : nullptr;
    if (def == nullptr || def->keyTimes == nullptr || def->keyValues == nullptr ||
        def->keyCount >= context->keyCapacity)
        return 0;
    def->keyTimes[def->keyCount] = cursor.GetFloat();
    for (int c = 0; c < 3; ++c) def->keyValues[def->keyCount][c] = cursor.GetFloat();
    // Raised after the time and the three components are stored, so keyCount covers completed keys
    // only.
    ++def->keyCount;
    return 1;
}
int32_t ReadEventCameraPresetConfig_EVENT_OFFSET_ANIM_DEF_PARAM_DATA_LIST_END(varo::CParamCursor& cursor) {
    CameraPresetContext* context = ImageOf<CameraPresetContext>(cursor);
    EventOffsetAnimDef* def = context != nullptr ? PresetsOf(*context)->m_offsets.At(context->offset) : nullptr;
    if (def == nullptr) return 0;
    // Gives back what the track holds before the build below writes to it again.
    ReleaseVectorKeyTrack(&def->track);
    // Passes the number of keys read, not the number announced: a list that declared 10 and
    // delivered 7 builds from 7. The track uses the load's allocator, unlike the work arrays.
    BuildVectorKeyTrack(&def->track, context->allocatorId, def->keyValues, def->keyTimes, def->keyCount);
    // Must follow the build, which takes its keys from these arrays.
    FreeWorkArrays(*def);
    ++context->offset;
    return 1;
}
int32_t ReadEventCameraPresetConfig_EVENT_OFFSET_ANIM_DEF_PARAM_LIST_BEG(varo::CParamCursor& cursor) {
    CameraPresetContext* context = ImageOf<CameraPresetContext>(cursor);
    return context != nullptr
               ? OpenIndexedList(*context, cursor, PresetsOf(*context)->m_offsets, context->offset)
               : 0;
}
int32_t ReadEventCameraPresetConfig_EVENT_OFFSET_ANIM_DEF_PARAM(varo::CParamCursor& cursor) {
    CameraPresetContext* context = ImageOf<CameraPresetContext>(cursor);
    EventOffsetAnimDef* def = context != nullptr ? PresetsOf(*context)->m_offsets.At(context->offset) : nullptr;
    if (def == nullptr) return 0;
    // Stored signed, but GetKey compares it as unsigned, so an id of -1 is looked up as
    // 4294967295.
    def->id = cursor.GetInt();
    return 1;
}
int32_t ReadEventCameraPresetConfig_EVENT_OFFSET_ANIM_DEF_PARAM_LIST_END(varo::CParamCursor&) {
    return 1;
}

bool LoadEventCameraPresetConfig(GDSEventCameraPresetConfig* table, uint8_t areaId, const void* data,
                                 uint32_t size) {
    // The trailing function ignores its flag, so the cleanup is the same whatever the flag says.
    return LoadInPlaceTable<CameraPresetContext>(
        table, areaId, data, size, GetEventCameraPresetConfigTagTable(), {false, false},
        [](CameraPresetContext& context, bool) {
            // Work arrays of definitions whose key list never closed.
            TRecordList<EventOffsetAnimDef>& offsets = PresetsOf(context)->m_offsets;
            // Visits all definitions rather than just the current one. Those already closed hold
            // null pointers from FreeWorkArrays.
            for (uint32_t i = 0; i < offsets.GetCount(); ++i) FreeWorkArrays(offsets.Data()[i]);
        });
}

varo::ResDataLoadFn GDSEventCameraPresetConfig::GetLoadCallback() {
    return &LoadCameraPresetCallback;
}

void GDSEventCameraPresetConfig::ClearLists() {
    // The tracks must be released while the records still exist, because their blocks are reached
    // through the records that Clear drops.
    for (uint32_t i = 0; i < m_offsets.GetCount(); ++i) ReleaseVectorKeyTrack(&m_offsets.Data()[i].track);
    m_presets.Clear();
    m_animPresets.Clear();
    m_offsets.Clear();
}

}  // namespace vesk
