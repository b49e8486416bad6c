// The point-light file's readers and in-place loader.
#include "game/data/maps/map_point_light_config.h"

#include <cmath>
#include <cstring>

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/map_data_set_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Reads a map's point lights straight into the table, with no staging image: the readers get the
// table from the load context and fill its two lists. Blocks name runs of lights by first position
// and count, so the lights must stay in file order. GetBlockLight resolves such a run, clipped to
// the lights that exist, and DescribeMapPointLight turns a stored record into the engine's light
// description.
struct PointLightContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "MapPointlightContext"_h;
    int32_t nextLight = 0;  // the point-light list's own running index
};
// The cast relies on the context being used with a GDSMapPointlightConfig, the table type
// LoadMapPointlightConfig passes in.
GDSMapPointlightConfig* PointLightsOf(PointLightContext& context) {
    return static_cast<GDSMapPointlightConfig*>(context.table);
}

// A count below 1 drops the entry; the list stays as it was.
constexpr uint32_t kPointLightOpen = kOpenRefusingCount;

// Does not test whether values remain; a caller with an optional group checks for its first value
// beforehand.
void ReadFloats(varo::CParamCursor& cursor, float* out, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) out[i] = cursor.GetFloat();
}

bool LoadPointLightCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMapPointlightConfig(static_cast<GDSMapPointlightConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadMapPointlightConfig_BLOCK_LIST_BEG(varo::CParamCursor& cursor) {
    PointLightContext* context = ImageOf<PointLightContext>(cursor);
    return context != nullptr ? OpenList(*context, cursor, PointLightsOf(*context)->m_blocks, kPointLightOpen) : 0;
}
int32_t ReadMapPointlightConfig_BLOCK(varo::CParamCursor& cursor) {
    PointLightContext* context = ImageOf<PointLightContext>(cursor);
    MapPointLightBlock* record =
        context != nullptr ? NextRecord(context->current, PointLightsOf(*context)->m_blocks) : nullptr;
    if (record == nullptr) return 0;
    record->nameHash = cursor.GetHash();
    // First position and count keep 16 bits each; the run is not checked here but when
    // GetBlockLightCount is asked.
    record->firstLight = static_cast<uint16_t>(cursor.GetInt());
    record->lightCount = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
// Neither list is sorted: lookups scan.
int32_t ReadMapPointlightConfig_BLOCK_LIST_END(varo::CParamCursor&) {
    return 1;
}
int32_t ReadMapPointlightConfig_POINT_LIGHT_LIST_BEG(varo::CParamCursor& cursor) {
    PointLightContext* context = ImageOf<PointLightContext>(cursor);
    if (context == nullptr) return 0;
    // Reset by hand because the list is opened with kOpenNoIndexReset. Lights count with their own
    // index, so they do not disturb the blocks' context->current.
    context->nextLight = 0;
    return OpenList(*context, cursor, PointLightsOf(*context)->m_lights, kPointLightOpen | kOpenNoIndexReset);
}
int32_t ReadMapPointlightConfig_POINT_LIGHT(varo::CParamCursor& cursor) {
    PointLightContext* context = ImageOf<PointLightContext>(cursor);
    MapPointLightRecord* record =
        context != nullptr ? NextRecord(context->nextLight, PointLightsOf(*context)->m_lights) : nullptr;
    if (record == nullptr) return 0;
    // A number in the first place is the kind: the light has no name.
    record->name[0] = '\0';
    // The name is optional and shifts the rest: with a string first, the kind is the second value,
    // otherwise the first.
    if (cursor.IsStringValue()) {
        const char* name = cursor.GetString();
        if (name != nullptr) {
            // A long name is cut to kNameSize - 1 characters, which leaves room for the
            // terminator, and the light is still accepted.
            const size_t length = strnlen(name, MapPointLightRecord::kNameSize - 1);
            std::memcpy(record->name, name, length);
            record->name[length] = '\0';
        }
    }
    record->kind = static_cast<uint8_t>(cursor.GetInt());
    // The fourth values are not coordinates or colors: DescribeMapPointLight uses them as radius,
    // intensity and, for the third group, shadow strength.
    ReadFloats(cursor, record->first, 4);
    ReadFloats(cursor, record->second, 4);
    // The group is optional as a whole: one value present is enough for all four to be read.
    if (cursor.HasValue()) {
        ReadFloats(cursor, record->third, 4);
    } else {
        for (float& v : record->third) v = 1.0f;
    }
    if (cursor.HasValue()) {
        float d[3];
        ReadFloats(cursor, d, 3);
        const float squared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        // The direction is stored at length 1: (0, -2, 0) has squared length 4, is divided by 2
        // and becomes (0, -1, 0). A zero vector would divide by 0, so it gets the fixed direction
        // (0, -1, 0).
        if (squared > 0.0f) {
            const float length = std::sqrt(squared);
            for (int i = 0; i < 3; ++i) record->direction[i] = d[i] / length;
        } else {
            record->direction[0] = 0.0f;
            record->direction[1] = -1.0f;
            record->direction[2] = 0.0f;
        }
        // Read after either branch, since the angle follows the three direction values in the file
        // even when they are all 0.
        record->angle = ReadAngle(cursor);
    } else {
        record->direction[0] = 0.0f;
        record->direction[1] = -1.0f;
        record->direction[2] = 0.0f;
        record->angle = MapPointLightRecord::kDefaultAngle;
    }
    return 1;
}
int32_t ReadMapPointlightConfig_POINT_LIGHT_LIST_END(varo::CParamCursor&) {
    return 1;
}
// The id-count list is never filled: its entries are taken and ignored.
int32_t ReadMapPointlightConfig_POINT_LIGHT_ID_CNT_LIST_BEG(varo::CParamCursor&) {
    return 1;
}
int32_t ReadMapPointlightConfig_POINT_LIGHT_ID_CNT(varo::CParamCursor&) {
    return 1;
}
int32_t ReadMapPointlightConfig_POINT_LIGHT_ID_CNT_LIST_END(varo::CParamCursor&) {
    return 1;
}

varo::POINT_LIGHT_DESC DescribeMapPointLight(const MapPointLightRecord& record) {
    varo::POINT_LIGHT_DESC desc;
    for (int i = 0; i < 3; ++i) {
        desc.position[i] = record.first[i];
        desc.color[i] = record.second[i];
        desc.shadowColor[i] = record.third[i];
        desc.shadowDir[i] = record.direction[i];
    }
    desc.radius = record.first[3];
    desc.intensity = record.second[3];
    desc.shadowStrength = record.third[3];
    desc.shadowConeAngle = record.angle;
    // A light without a name gets 0 directly, without a hash being computed.
    desc.nameHash = record.name[0] != '\0' ? varo::CalcNameHash(record.name) : 0;
    desc.kindMask = record.kind;
    return desc;
}

bool LoadMapPointlightConfig(GDSMapPointlightConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    // The readers write into the table itself, so records read before a failing entry are already
    // in its lists.
    return LoadInPlaceTable<PointLightContext>(table, areaId, data, size, GetMapPointlightConfigTagTable(),
                                               {false, false});
}

varo::ResDataLoadFn GDSMapPointlightConfig::GetLoadCallback() {
    return &LoadPointLightCallback;
}

uint32_t GDSMapPointlightConfig::GetBlockLightCount(const MapPointLightBlock* block) const {
    // The start is tested before the subtraction below, which is unsigned and would wrap to a huge
    // count for a start past the end.
    if (!IsLoaded() || block == nullptr || block->firstLight >= m_lights.GetCount()) return 0;
    // With 10 lights, a block starting at 8 with a count of 5 has 2 available and reports 2.
    const uint32_t available = m_lights.GetCount() - block->firstLight;
    return block->lightCount < available ? block->lightCount : available;
}

const MapPointLightRecord* GDSMapPointlightConfig::GetBlockLight(const MapPointLightBlock* block, uint32_t i) const {
    // A null block or an unloaded table counts 0 lights, so any index returns here before the
    // block is dereferenced.
    if (i >= GetBlockLightCount(block)) return nullptr;
    return m_lights.At(static_cast<int32_t>(block->firstLight + i));
}

}  // namespace vesk
