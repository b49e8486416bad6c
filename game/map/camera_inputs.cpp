// The player's camera inputs and options.
#include "game/map/camera_inputs.h"

namespace vesk {
namespace camera_inputs_detail {
// Holds the latest camera stick, camera options, leader place, event group and actor query in
// file-wide state, which publishers overwrite and cameras read when they need it. The stick and
// the leader place each pair a value with a presence flag: publishing null only lowers the flag,
// so the old value stays stored but getters stop handing it out.
PLAYER_CAMERA_INPUT g_input;
bool g_present = false;
CAMERA_OPTIONS g_options;
uint32_t g_group[kEventCameraGroupCapacity] = {};
uint32_t g_groupCount = 0;
FIELD_LEADER_PLACE g_leader;
bool g_leaderPresent = false;
MapActorQuery g_actorQuery = nullptr;
}  // namespace camera_inputs_detail

bool GetPlayerCameraInput(PLAYER_CAMERA_INPUT* out) {
    if (!camera_inputs_detail::g_present) return false;
    *out = camera_inputs_detail::g_input;
    return true;
}

void SetPlayerCameraInput(const PLAYER_CAMERA_INPUT* input) {
    camera_inputs_detail::g_present = input != nullptr;
    if (input != nullptr) camera_inputs_detail::g_input = *input;
}

CAMERA_OPTIONS& GetCameraOptions() {
    return camera_inputs_detail::g_options;
}

void SetEventCameraGroup(const uint32_t* modelNames, uint32_t count) {
    using namespace camera_inputs_detail;
    // Emptied before the null check, so a null list clears the group whatever the count says.
    g_groupCount = 0;
    if (modelNames == nullptr) return;
    for (uint32_t i = 0; i < count && i < kEventCameraGroupCapacity; ++i) g_group[g_groupCount++] = modelNames[i];
}

uint32_t GetEventCameraGroup(const uint32_t** names) {
    using namespace camera_inputs_detail;
    // The caller gets the live array, not a copy: only the returned count of entries is current,
    // and the next SetEventCameraGroup overwrites them.
    if (names != nullptr) *names = g_group;
    return g_groupCount;
}

bool GetFieldLeaderPlace(FIELD_LEADER_PLACE* out) {
    using namespace camera_inputs_detail;
    if (!g_leaderPresent || out == nullptr) return false;
    *out = g_leader;
    return true;
}

void SetFieldLeaderPlace(const FIELD_LEADER_PLACE* place) {
    using namespace camera_inputs_detail;
    g_leaderPresent = place != nullptr;
    if (place != nullptr) g_leader = *place;
}

void SetMapActorQuery(MapActorQuery query) {
    camera_inputs_detail::g_actorQuery = query;
}

uint16_t QueryMapActorSlot(uint32_t kind, const varo::TVector3& position) {
    const MapActorQuery query = camera_inputs_detail::g_actorQuery;
    return query != nullptr ? query(kind, position) : uint16_t{0xFFFF};
}

}  // namespace vesk
