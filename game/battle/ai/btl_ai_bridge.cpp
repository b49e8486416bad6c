// The AI's questions about trackers and safe ground.
#include "game/battle/ai/btl_ai_bridge.h"

#include <cmath>

#include "game/battle/battle_manager.h"
#include "game/world/behavior_geometry.h"
#include "game/world/objects/map_object.h"

namespace vesk {

// Judges a battle character's surroundings: whether enough others track it from near by, and where
// it could stand next. The count leaves out the character itself and those sharing its nonzero
// generateId; a character whose tracked handle finds nobody counts as a tracker too, and one with
// a negative trackedDistance does not. With count 0 the answer is true once the character is
// found.
bool CBattleManager::CountTrackersInDistance(uint32_t chara, float distance, uint32_t count) const {
    const BtlCharaWork* self = const_cast<CBattleManager*>(this)->GetChara(chara);
    if (self == nullptr) return false;
    uint32_t found = 0;
    for (const BtlCharaWork& other : m_charas) {
        if (other.inUse == 0 || &other == self || (self->generateId != 0 && other.generateId == self->generateId))
            continue;
        const bool tracksSelf = other.trackedChara == chara ||
                                const_cast<CBattleManager*>(this)->GetChara(other.trackedChara) == nullptr;
        if (tracksSelf && other.trackedDistance >= 0.0f && other.trackedDistance <= distance) ++found;
    }
    return found >= count;
}

bool FindSafetyPoint(const MapObject& object, varo::TVector3* out) {
    constexpr float kDegrees[5] = {45.0f, 0.0f, -45.0f, 90.0f, -90.0f};
    constexpr float kToRadians = 3.14159265f / 180.0f;
    // Without a valid size the rays start at the object's own height.
    const float half = object.charaSize.valid != 0 ? object.charaSize.height * 0.5f : 0.0f;
    const varo::TVector3 origin(object.position.x, object.position.y + half, object.position.z);
    // The order is the preference. With yaw 0 the first try ends about 1.41 units off along both x
    // and z.
    for (float degrees : kDegrees) {
        const float yaw = object.GetYaw() + degrees * kToRadians;
        const varo::TVector3 direction(std::sin(yaw), 0.0f, std::cos(yaw));
        if (CastBehaviorRay(origin, direction, 2.0f)) continue;
        const varo::TVector3 end(origin.x + direction.x * 2.0f, origin.y, origin.z + direction.z * 2.0f);
        BehaviorRayHit ground;
        if (!CastBehaviorRay(end, varo::TVector3(0.0f, -1.0f, 0.0f), 5.0f, &ground)) continue;
        if (out != nullptr) *out = ground.position;
        return true;
    }
    return false;
}

}  // namespace vesk
