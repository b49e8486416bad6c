// The wind and rail camera files' readers and in-place loaders. Wind setting lists are counted
// through the file (never reset), so the k-th of them belongs to wind record k wherever it stands;
// a setting past its record's block is refused, so no file writes past a block.
#include "game/data/maps/map_wind_config.h"

#include <algorithm>

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/field_map_tags.h"
#include "game/data/tags/map_data_set_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

struct WindContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "WindConfigContext"_h;
    int32_t settingIndex = 0;  // the next setting of the current wind record
    int32_t settingListCounter = 0;  // setting lists seen so far in the file
    MapWindRecord* currentWind = nullptr;
};

struct RailCameraContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "RailCameraContext"_h;
};

GDSWindConfig* WindTableOf(WindContext& context) {
    return static_cast<GDSWindConfig*>(context.table);
}
GDSRailCamera* RailTableOf(RailCameraContext& context) {
    return static_cast<GDSRailCamera*>(context.table);
}

// A count of 0, or one that gets no block, refuses the entry and keeps the list it had.
constexpr uint32_t kWindOpen = kOpen16BitCount | kOpenRefusingRequest;

void ReadVector(varo::CParamCursor& cursor, float (&out)[3]) {
    for (float& v : out) v = cursor.GetFloat();
}

bool LoadWindCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadWindConfig(static_cast<GDSWindConfig*>(table), areaId, data, size);
}
bool LoadRailCameraCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadRailCamera(static_cast<GDSRailCamera*>(table), areaId, data, size);
}

}  // namespace

// ---- Wind ---------------------------------------------------------------------------------------

int32_t ReadWindConfig_MAP_WIND_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    WindContext* context = ImageOf<WindContext>(cursor);
    if (context == nullptr) return 0;
    // The settings of the old records belong to them; a second list leaves no current record.
    context->currentWind = nullptr;
    return OpenList(*context, cursor, WindTableOf(*context)->m_winds, kWindOpen);
}
int32_t ReadWindConfig_MAP_WIND_DATA(varo::CParamCursor& cursor) {
    WindContext* context = ImageOf<WindContext>(cursor);
    if (context == nullptr) return 0;
    MapWindRecord* record = NextRecord(context->current, WindTableOf(*context)->m_winds);
    if (record == nullptr) return 0;
    *record = {};
    record->nameHash = cursor.GetHash();
    return 1;
}
int32_t ReadWindConfig_MAP_WIND_DATA_LIST_END(varo::CParamCursor&) {
    return 1;
}
int32_t ReadWindConfig_MAP_WIND_DATA_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    WindContext* context = ImageOf<WindContext>(cursor);
    if (context == nullptr || context->table == nullptr) return 0;
    context->settingIndex = 0;
    const uint16_t count = static_cast<uint16_t>(cursor.GetInt());
    // A refused list still takes its place in the count.
    const int32_t position = context->settingListCounter++;
    MapWindRecord* record = WindTableOf(*context)->m_winds.At(position);
    context->currentWind = record;
    if (record == nullptr) return 0;
    MapWindSetting* settings = nullptr;
    if (ListCountFits(count, sizeof(MapWindSetting))) {
        settings = static_cast<MapWindSetting*>(TakeTableBlock(*context, uint64_t{count} * sizeof(MapWindSetting)));
    } else {
        varo::ReportBadEntry(cursor, "%s: %u wind settings refused: too large for a block", context->name,
                             count);
    }
    record->settings = settings;
    // Without a block the record has no places: nothing can be read into or out of it.
    record->settingCount = settings != nullptr ? count : 0;
    return 1;
}
int32_t ReadWindConfig_MAP_WIND_DATA_INFO(varo::CParamCursor& cursor) {
    WindContext* context = ImageOf<WindContext>(cursor);
    if (context == nullptr || context->table == nullptr || context->currentWind == nullptr) return 0;
    MapWindRecord& wind = *context->currentWind;
    if (wind.settings == nullptr || context->settingIndex >= wind.settingCount) return 0;
    MapWindSetting& setting = wind.settings[context->settingIndex++];
    setting = {};
    ReadVector(cursor, setting.first);
    ReadVector(cursor, setting.second);
    setting.detail.byteA = static_cast<uint8_t>(cursor.GetInt());
    ReadVector(cursor, setting.detail.third);
    setting.detail.floatA = cursor.GetFloat();
    setting.detail.floatB = cursor.GetFloat();
    setting.detail.byteB = static_cast<uint8_t>(cursor.GetInt());
    ReadVector(cursor, setting.detail.fourth);
    if (cursor.HasValue()) setting.detail.flag = cursor.GetInt() == 1 ? 1 : 0;
    return 1;
}

bool LoadWindConfig(GDSWindConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<WindContext>(table, areaId, data, size, GetWindConfigTagTable(), {false, false});
}

varo::ResDataLoadFn GDSWindConfig::GetLoadCallback() {
    return &LoadWindCallback;
}

// ---- Rail cameras -------------------------------------------------------------------------------

int32_t ReadRailCamera_RAIL_CAM_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    RailCameraContext* context = ImageOf<RailCameraContext>(cursor);
    return context != nullptr ? OpenList(*context, cursor, RailTableOf(*context)->m_rails, kWindOpen) : 0;
}
int32_t ReadRailCamera_RAIL_CAM_DATA(varo::CParamCursor& cursor) {
    RailCameraContext* context = ImageOf<RailCameraContext>(cursor);
    if (context == nullptr) return 0;
    RailCameraRecord* record = NextRecord(context->current, RailTableOf(*context)->m_rails);
    if (record == nullptr) return 0;
    *record = {};
    record->id = static_cast<uint32_t>(cursor.GetInt());
    record->value2 = cursor.GetInt();
    record->value3 = cursor.GetFloat();
    record->rate = std::clamp(cursor.GetFloat() * 0.1f, 0.0f, 1.0f);
    record->angle = ReadAngle(cursor);
    return 1;
}
int32_t ReadRailCamera_RAIL_CAM_DATA_LIST_END(varo::CParamCursor& cursor) {
    RailCameraContext* context = ImageOf<RailCameraContext>(cursor);
    return context != nullptr ? CloseUnguarded(RailTableOf(*context)->m_rails) : 0;
}

bool LoadRailCamera(GDSRailCamera* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<RailCameraContext>(table, areaId, data, size, GetRailCameraTagTable(), {false, false});
}

varo::ResDataLoadFn GDSRailCamera::GetLoadCallback() {
    return &LoadRailCameraCallback;
}

}  // namespace vesk
