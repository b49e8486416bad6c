// The block light set's map events.
#include "game/world/map/block_light_set.h"

#include "engine/object/map_controller.h"
#include "game/world/map/map_events.h"

namespace vesk {

namespace block_light_set_detail {
// Sends the block light events to the current map, or nothing without a map controller; m_applied
// gates both the release event and the clock, so a Reset before any Apply, or a second Reset,
// sends no event.
void SendToCurrentMap(uint32_t hash) {
    varo::IMapController* maps = varo::GetMapController();
    if (maps != nullptr) maps->SendEventToCurrentMap(&hash, nullptr, 0, 1);
}
}  // namespace block_light_set_detail

void BlockLightSet::Reset() {
    if (m_applied != 0) block_light_set_detail::SendToCurrentMap(map_event::kOnReleaseBlockLight);
    m_applied = 0;
    m_time = 0.0f;
}

void BlockLightSet::Apply() {
    block_light_set_detail::SendToCurrentMap(map_event::kOnCreateBlockLight);
    block_light_set_detail::SendToCurrentMap(map_event::kOnApplyLight);
    m_applied = 1;
    m_time = 0.0f;
}

void BlockLightSet::Update(float dt) {
    // A zero or negative dt is ignored, so the time cannot run backwards.
    if (m_applied != 0 && dt > 0.0f) m_time += dt;
}

}  // namespace vesk
