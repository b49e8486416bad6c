// The field's pick of the current target.
#include "game/world/objects/rpg_target_manager.h"

#include <cmath>

#include "engine/foundation/math_types.h"
#include "game/world/objects/map_object.h"

namespace vesk {

namespace {

// With unit vectors this is the cosine of the horizontal angle between them, which is what the
// cone limits in SelectTarget are compared with.
float TargetDotXZ(const varo::TVector3& a, const varo::TVector3& b) {
    return a.x * b.x + a.z * b.z;
}

// The unit horizontal direction from `from` to `to` (zero when they coincide).
varo::TVector3 HorizontalDirection(const varo::TVector3& from, const varo::TVector3& to) {
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (!(length > 0.0f)) return varo::TVector3(0.0f, 0.0f, 0.0f);
    return varo::TVector3(dx / length, 0.0f, dz / length);
}

// Yaw 0 gives +z and a quarter turn (pi/2) gives +x, so growing yaw turns from z towards x.
varo::TVector3 FacingOfYaw(float yaw) {
    const float x = std::sin(yaw);
    const float z = std::cos(yaw);
    const float length = std::sqrt(x * x + z * z);
    return length > 0.0f ? varo::TVector3(x / length, 0.0f, z / length) : varo::TVector3(0.0f, 0.0f, 0.0f);
}

}  // namespace

void CRpgTargetManager::SelectTarget() {
    if (m_pPlayer == nullptr) return;
    const varo::TVector3 player = m_pPlayer->position;
    const varo::TVector3 facing = FacingOfYaw(m_pPlayer->GetYaw());
    int16_t best = -1;
    float bestDistance = kNoTargetDistance;
    for (int16_t i = 0; i < GetCount(); ++i) {
        const CTargetProxy& entry = GetEntry(i);
        const varo::TVector3* position = entry.GetTargetPosition();
        // The null test has to stay first, because the position is dereferenced just below.
        if (position == nullptr || !entry.IsTargetEnabled() || !entry.CheckTargetHeight(player)) continue;
        const float dx = position->x - player.x;
        const float dz = position->z - player.z;
        const float distance = dx * dx + dz * dz;
        float range = entry.GetTargetRange();
        // Written as a negated comparison so that a NaN range, like a negative one, falls back to
        // the default. A range of 1.5 admits squared distances up to 2.25.
        if (!(range >= 0.0f)) range = kDefaultRange;
        if (distance > range * range) continue;
        // A target at the player's exact horizontal spot has no direction to measure, so it passes
        // without either cone test.
        if (distance > 0.0f) {
            // The target's own front: the player must stand within its cone.
            const float front = entry.GetFacingCosine();
            // A cosine of -1 or less accepts the player from all sides; 0.5 would demand a place
            // within 60 degrees of the target's front.
            if (front > -1.0f) {
                const varo::TVector3 toPlayer = HorizontalDirection(*position, player);
                if (TargetDotXZ(toPlayer, FacingOfYaw(entry.GetTargetYaw())) < front) continue;
            }
            // The player's facing: the target must lie within the player's cone.
            if (!entry.IgnoresApproachAngle()) {
                const float approach = entry.GetApproachCosine();
                // Zero and NaN both mean no approach limit, while a value below -1 selects the
                // default cone.
                if (approach != 0.0f && !std::isnan(approach)) {
                    const float limit = approach >= -1.0f ? approach : kTargetDefaultApproachCosine;
                    if (TargetDotXZ(HorizontalDirection(player, *position), facing) < limit) continue;
                }
            }
        }
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    // The winner is stored by id, not by index. Add never hands out 0, so 0 stands for no target
    // and Find answers null for it.
    SetCurrentId(best >= 0 ? GetEntry(best).GetId() : 0);
}

bool CRpgTargetManager::ActOnCurrentTarget(uint8_t mode) {
    CTargetProxy* current = GetCurrentTarget();
    return current != nullptr && current->DoTargetAction(mode);
}

}  // namespace vesk
