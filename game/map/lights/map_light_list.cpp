// The current map's light list over its arrangement's registered lights.
#include "game/map/lights/map_light_list.h"

#include "engine/object/object.h"
#include "game/map/arrangement/map_arrangement.h"
#include "game/world/map/map_entry_table.h"

namespace vesk {
namespace map_light_list_detail {

// Checks activeMap against the entry count before using it as an index. The cast gives null for an
// empty handler or one of another type, which callers treat as a map without lights.
const CMapArrangementParam* CurrentLightListArrangement() {
    const MapTables* tables = GetMapTables();
    if (tables == nullptr || tables->activeMap >= kMapEntryCount) return nullptr;
    const MapEntry& entry = tables->entries[tables->activeMap];
    return entry.IsUsed() ? dynamic_cast<const CMapArrangementParam*>(entry.handler) : nullptr;
}

// Calls `take` for each light in list order until it answers true; the number visited.
template <typename Fn>
uint32_t WalkMapLightRefs(const CMapArrangementParam& map, Fn&& take) {
    // References without an object are skipped and take no number, so indices have no gaps. With
    // no global light, two lit blocks and one extra light, the indices are 0, 1 and 2.
    uint32_t n = 0;
    const auto visit = [&](const ArrangeLightRef& ref) {
        if (ref.object == nullptr) return false;
        // The number goes up before `take` answers, so the light that stops the walk is counted
        // too.
        return take(n++, ref);
    };
    if (visit(map.GetGlobalLight())) return n;
    for (uint32_t i = 0; i < map.GetBlockCount(); ++i) {
        if (visit(map.GetBlock(i)->light)) return n;
    }
    for (uint32_t i = 0; i < map.GetExtraLightCount(); ++i) {
        if (visit(map.GetExtraLight(i))) return n;
    }
    return n;
}

}  // namespace map_light_list_detail

using namespace map_light_list_detail;

uint32_t GetMapLightCount() {
    const CMapArrangementParam* map = CurrentLightListArrangement();
    // The callback never stops the walk, so the result is the full count.
    return map != nullptr ? WalkMapLightRefs(*map, [](uint32_t, const ArrangeLightRef&) { return false; }) : 0;
}

// Walks from the start on each call and stops at the index. When it returns false, `out` is left
// unchanged.
bool GetMapLightRecord(uint32_t index, MAP_LIGHT_RECORD* out) {
    const CMapArrangementParam* map = CurrentLightListArrangement();
    if (map == nullptr || out == nullptr) return false;
    bool found = false;
    WalkMapLightRefs(*map, [&](uint32_t n, const ArrangeLightRef& ref) {
        if (n != index) return false;
        out->nameHash = ref.object->GetNameCrc();
        out->hasLightData = ref.data != nullptr ? 1 : 0;
        found = true;
        return true;
    });
    return found;
}

}  // namespace vesk
