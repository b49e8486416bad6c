// The door, door sound and door type files' readers and staged loaders.
#include "game/data/maps/map_door_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/field_map_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Staging area for one door file: the tag readers fill the two lists here, and MoveInto hands them
// to the table. A door refers to its templates by position, so both lists must come from the same
// load; doors paired with another load's templates would point at the wrong entries.
struct DoorImage : TableImage {
    static constexpr uint32_t kImageKind = "MapDoorConfigImage"_h;
    TRecordList<MapDoorRecord> doors;
    TRecordList<MapDoorTemplate> templates;
    // Visits the same lists that MoveInto hands over, so a list added to this struct has to be
    // added in both places.
    template <class F>
    void ForEachList(F f) {
        f(doors);
        f(templates);
    }
    void MoveInto(GDSMapDoorConfig& table) {
        MoveRecordList(table.m_doors, doors);
        MoveRecordList(table.m_templates, templates);
        table.m_pStringTable = strings;
    }
};

// Staging area for the door sound file. Models refer to groups by name hash rather than by
// position, so the order of either list carries no meaning here, unlike the door templates.
struct DoorSoundImage : TableImage {
    static constexpr uint32_t kImageKind = "MapDoorSoundConfigImage"_h;
    TRecordList<DoorSeModelRecord> models;
    TRecordList<DoorSeGroupRecord> groups;
    template <class F>
    void ForEachList(F f) {
        f(models);
        f(groups);
    }
    void MoveInto(GDSMapDoorSoundConfig& table) {
        MoveRecordList(table.m_models, models);
        MoveRecordList(table.m_groups, groups);
        table.m_pStringTable = strings;
    }
};

struct DoorTypeImage : TableImage {
    static constexpr uint32_t kImageKind = "MapDoorTypeConfigImage"_h;
    TRecordList<MapDoorTypeRecord> types;
    template <class F>
    void ForEachList(F f) {
        f(types);
    }
    // The names of the type records are strings copied through this image, so the string table
    // goes to the table together with the records that use it.
    void MoveInto(GDSMapDoorTypeConfig& table) {
        MoveRecordList(table.m_types, types);
        table.m_pStringTable = strings;
    }
};

// Counts below 1 leave an empty list whose records are refused.
constexpr uint32_t kDoorOpen = 0;

// Adapts the typed loader to the generic callback signature. The cast is unchecked, so this
// callback may only be paired with a GDSMapDoorConfig, which is why the class hands it out itself
// through GetLoadCallback.
bool LoadDoorCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMapDoorConfig(static_cast<GDSMapDoorConfig*>(table), areaId, data, size);
}
bool LoadDoorSoundCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMapDoorSoundConfig(static_cast<GDSMapDoorSoundConfig*>(table), areaId, data, size);
}
bool LoadDoorTypeCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMapDoorTypeConfig(static_cast<GDSMapDoorTypeConfig*>(table), areaId, data, size);
}

}  // namespace

// ---- Doors --------------------------------------------------------------------------------------

int32_t ReadMapDoorConfig_DOOR_BASE_LIST_BEG(varo::CParamCursor& cursor) {
    DoorImage* image = ImageOf<DoorImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->doors, kDoorOpen) : 0;
}
// Values are read by position: id, object name, flag name. Only the id is read unconditionally; a
// line that ends early is still accepted and its later fields keep the values the record started
// with.
int32_t ReadMapDoorConfig_DOOR_BASE(varo::CParamCursor& cursor) {
    DoorImage* image = ImageOf<DoorImage>(cursor);
    MapDoorRecord* record = image != nullptr ? NextRecord(image->current, image->doors) : nullptr;
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    if (cursor.HasValue()) record->objectName = cursor.GetHash();
    if (cursor.HasValue()) {
        // A flag name of 0 means the door's own id.
        const uint32_t flag = cursor.GetHash();
        // With id 0x1234 and a flag value of 0 the door gets flag name 0x1234. The substitution
        // happens only when the value is present in the file.
        record->flagName = flag != 0 ? flag : record->id;
    }
    return 1;
}
// Completes the door read last, so this tag has to follow its DOOR_BASE line; with no door to
// attach to it returns 0. The position and count are stored as read, and GetDoorTemplate checks
// them against the template list on each access.
int32_t ReadMapDoorConfig_DOOR_BASE_REF_TEMP(varo::CParamCursor& cursor) {
    DoorImage* image = ImageOf<DoorImage>(cursor);
    MapDoorRecord* record = image != nullptr ? LastRecord(image->current, image->doors) : nullptr;
    if (record == nullptr) return 0;
    record->firstTemplate = cursor.GetInt();
    if (cursor.HasValue()) record->templateCount = cursor.GetInt();
    return 1;
}
int32_t ReadMapDoorConfig_DOOR_BASE_LIST_END(varo::CParamCursor& cursor) {
    DoorImage* image = ImageOf<DoorImage>(cursor);
    return image != nullptr ? CloseGuarded(image->current, image->doors) : 0;
}
int32_t ReadMapDoorConfig_DOOR_TEMP_LIST_BEG(varo::CParamCursor& cursor) {
    DoorImage* image = ImageOf<DoorImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->templates, kDoorOpen) : 0;
}
int32_t ReadMapDoorConfig_DOOR_TEMP(varo::CParamCursor& cursor) {
    DoorImage* image = ImageOf<DoorImage>(cursor);
    MapDoorTemplate* record = image != nullptr ? NextRecord(image->current, image->templates) : nullptr;
    if (record == nullptr) return 0;
    record->doorType = cursor.GetHash();
    if (cursor.HasValue()) {
        // The state word is compared by hash. A word other than these three sets neither opened,
        // locked nor reversed, and the template is still accepted.
        switch (cursor.GetHash()) {
            case "opened"_h:
                record->opened = 1;
                break;
            case "locked"_h:
                record->locked = 1;
                break;
            case "revOpened"_h:
                // A reversed door is also marked opened, so code that tests only the opened field
                // treats both open states alike.
                record->opened = 1;
                record->reversed = 1;
                break;
            default:
                break;
        }
    }
    if (cursor.HasValue()) record->condition = ReadCondition(*image, cursor);
    return 1;
}
// The door records address the templates by position: the list keeps file order.
int32_t ReadMapDoorConfig_DOOR_TEMP_LIST_END(varo::CParamCursor&) {
    return 1;
}

// The image type given here must be the one the DOOR_ readers request through ImageOf, since they
// return 0 when they get no image.
bool LoadMapDoorConfig(GDSMapDoorConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<DoorImage>(table, areaId, data, size, GetMapDoorConfigTagTable(), true,
                                      &ReleaseStagedTable<GDSMapDoorConfig>);
}

varo::ResDataLoadFn GDSMapDoorConfig::GetLoadCallback() {
    return &LoadDoorCallback;
}

// The index counts within the door's own run, not within the whole list. With firstTemplate 12 and
// templateCount 3, indices 0 to 2 give positions 12 to 14 and index 3 gives null. A count of zero
// or less refuses every index.
const MapDoorTemplate* GDSMapDoorConfig::GetDoorTemplate(const MapDoorRecord* door, int32_t i) const {
    if (!IsLoaded() || door == nullptr || i < 0 || i >= door->templateCount) return nullptr;
    // The sum is taken in 64 bits because both parts can be large: 2147483647 + 1 would overflow
    // an int32_t, while here it becomes 2147483648 and goes on to the range check. A negative
    // firstTemplate is caught there too.
    const int64_t position = int64_t{door->firstTemplate} + i;
    if (position < 0 || position >= m_templates.GetCount()) return nullptr;
    return m_templates.At(static_cast<int32_t>(position));
}

// ---- Door sounds --------------------------------------------------------------------------------

int32_t ReadMapDoorSoundConfig_DOOR_SE_MODEL_LIST_BEG(varo::CParamCursor& cursor) {
    DoorSoundImage* image = ImageOf<DoorSoundImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->models, kDoorOpen) : 0;
}
int32_t ReadMapDoorSoundConfig_DOOR_SE_MODEL(varo::CParamCursor& cursor) {
    DoorSoundImage* image = ImageOf<DoorSoundImage>(cursor);
    DoorSeModelRecord* record = image != nullptr ? NextRecord(image->current, image->models) : nullptr;
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    if (cursor.HasValue()) record->soundGroup = cursor.GetHash();
    return 1;
}
int32_t ReadMapDoorSoundConfig_DOOR_SE_MODEL_LIST_END(varo::CParamCursor& cursor) {
    DoorSoundImage* image = ImageOf<DoorSoundImage>(cursor);
    return image != nullptr ? CloseGuarded(image->current, image->models) : 0;
}
int32_t ReadMapDoorSoundConfig_DOOR_SE_GROUP_LIST_BEG(varo::CParamCursor& cursor) {
    DoorSoundImage* image = ImageOf<DoorSoundImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->groups, kDoorOpen) : 0;
}
// The sounds come in the fixed order open, close, lock. A line with fewer values leaves the
// remaining sounds unset, so a group with a lock sound must also give the two before it.
int32_t ReadMapDoorSoundConfig_DOOR_SE_GROUP(varo::CParamCursor& cursor) {
    DoorSoundImage* image = ImageOf<DoorSoundImage>(cursor);
    DoorSeGroupRecord* record = image != nullptr ? NextRecord(image->current, image->groups) : nullptr;
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    if (cursor.HasValue()) record->openSound = cursor.GetHash();
    if (cursor.HasValue()) record->closeSound = cursor.GetHash();
    if (cursor.HasValue()) record->lockSound = cursor.GetHash();
    return 1;
}
int32_t ReadMapDoorSoundConfig_DOOR_SE_GROUP_LIST_END(varo::CParamCursor& cursor) {
    DoorSoundImage* image = ImageOf<DoorSoundImage>(cursor);
    return image != nullptr ? CloseGuarded(image->current, image->groups) : 0;
}

bool LoadMapDoorSoundConfig(GDSMapDoorSoundConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<DoorSoundImage>(table, areaId, data, size, GetMapDoorSoundConfigTagTable(), true,
                                           &ReleaseStagedTable<GDSMapDoorSoundConfig>);
}

varo::ResDataLoadFn GDSMapDoorSoundConfig::GetLoadCallback() {
    return &LoadDoorSoundCallback;
}

// Resolves in two steps: the model's name hash gives the model record, whose soundGroup gives the
// group. The result is null when either step finds nothing, so a model naming an absent group
// looks the same to the caller as an unknown model.
const DoorSeGroupRecord* GDSMapDoorSoundConfig::FindDoorSounds(uint32_t modelNameHash) const {
    const DoorSeModelRecord* model = FindDoorSeModelRecord(modelNameHash);
    return model != nullptr ? FindDoorSeGroupRecord(model->soundGroup) : nullptr;
}

// ---- Door types ---------------------------------------------------------------------------------

int32_t ReadMapDoorTypeConfig_MAP_DOOR_TYPE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    DoorTypeImage* image = ImageOf<DoorTypeImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->types, kDoorOpen) : 0;
}
// Every value from the second on is optional: the reader stops at the first one missing. The id
// comes from the name only once a second value is known to follow.
int32_t ReadMapDoorTypeConfig_MAP_DOOR_TYPE_INFO(varo::CParamCursor& cursor) {
    DoorTypeImage* image = ImageOf<DoorTypeImage>(cursor);
    MapDoorTypeRecord* record = image != nullptr ? NextRecord(image->current, image->types) : nullptr;
    if (record == nullptr) return 0;
    record->name = ReadCopiedString(*image, cursor);
    if (!cursor.HasValue()) return 1;
    // A missing name gives id 0 instead of passing null to the hash function.
    record->id = record->name != nullptr ? varo::CalcNameHash(record->name) : 0;
    // The array lists the fields in file order. Values have no labels, so swapping two entries
    // would silently store each number in the other's field.
    float* const floatsBefore[] = {&record->distanceOpen, &record->distanceClose, &record->closeTime,
                                   &record->colChangeTiming};
    for (float* field : floatsBefore) {
        if (!cursor.HasValue()) return 1;
        *field = cursor.GetFloat();
    }
    // The array's length decides how many values are consumed here, and the same holds for
    // charaAnimes below. Changing either length shifts every value after it, so the file layout
    // has to change along with it.
    for (uint32_t& name : record->names) {
        if (!cursor.HasValue()) return 1;
        name = cursor.GetHash();
    }
    if (!cursor.HasValue()) return 1;
    record->lockMessage = cursor.GetHash();
    for (uint32_t& anime : record->charaAnimes) {
        if (!cursor.HasValue()) return 1;
        anime = cursor.GetHash();
    }
    if (!cursor.HasValue()) return 1;
    record->distanceOpenMotion = cursor.GetFloat();
    if (!cursor.HasValue()) return 1;
    record->lookAtHeight = cursor.GetFloat();
    if (!cursor.HasValue()) return 1;
    // Only the exact value 1 turns this on; 0, 2 or -1 all store 0.
    record->isAuto = cursor.GetInt() == 1 ? 1 : 0;
    if (!cursor.HasValue()) return 1;
    record->useTime = cursor.GetFloat();
    return 1;
}
int32_t ReadMapDoorTypeConfig_MAP_DOOR_TYPE_INFO_LIST_END(varo::CParamCursor& cursor) {
    DoorTypeImage* image = ImageOf<DoorTypeImage>(cursor);
    return image != nullptr ? CloseGuarded(image->current, image->types) : 0;
}

bool LoadMapDoorTypeConfig(GDSMapDoorTypeConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<DoorTypeImage>(table, areaId, data, size, GetMapDoorTypeConfigTagTable(), true,
                                          &ReleaseStagedTable<GDSMapDoorTypeConfig>);
}

varo::ResDataLoadFn GDSMapDoorTypeConfig::GetLoadCallback() {
    return &LoadDoorTypeCallback;
}

// Falls back to the type named "default" when the id is unknown. This works because type ids are
// hashes of their names, and that entry needs at least one value after its name to receive its id.
// The result is still null when the fallback is not found either, so callers have to check it.
const MapDoorTypeRecord* GDSMapDoorTypeConfig::FindMapDoorTypeOrDefault(uint32_t id) const {
    const MapDoorTypeRecord* type = FindMapDoorTypeRecord(id);
    return type != nullptr ? type : FindMapDoorTypeRecord("default"_h);
}

}  // namespace vesk
