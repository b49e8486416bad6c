// The zone list lookup and the block light set's map events.
#include "game/map/map_zone_data.h"

#include "engine/object/map_controller.h"
#include "game/map/map_events.h"

namespace vesk {

// Finds a zone's position by bisection and tells the current map when to release, create and apply
// its block point lights. BlockLightSet remembers that Apply has run, so a repeated Reset sends no
// second release.
int32_t FindZoneIndex(const MAP_ZONE_LIST& list, uint32_t key) {
    if (list.loaded == 0 || list.entries == nullptr) return -1;
    uint32_t lo = 0;
    uint32_t hi = list.count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (list.entries[mid].key < key) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    // The search ends on the first key not below the wanted one: keys 3, 7, 9 give 1 for 7, and -1
    // for 8.
    return lo < list.count && list.entries[lo].key == key ? static_cast<int32_t>(lo) : -1;
}

namespace map_zone_data_detail {
void SendToCurrentMap(uint32_t hash) {
    varo::IMapController* maps = varo::GetMapController();
    if (maps != nullptr) maps->SendEventToCurrentMap(&hash, nullptr, 0, 1);
}
}  // namespace map_zone_data_detail

void BlockLightSet::Reset() {
    if (m_applied != 0) map_zone_data_detail::SendToCurrentMap(map_event::kOnReleaseBlockLight);
    m_applied = 0;
}

void BlockLightSet::Apply() {
    map_zone_data_detail::SendToCurrentMap(map_event::kOnCreateBlockLight);
    map_zone_data_detail::SendToCurrentMap(map_event::kOnApplyLight);
    m_applied = 1;
}

}  // namespace vesk
