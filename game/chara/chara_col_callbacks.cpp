// The controller-move callbacks of a character (see chara_col_callbacks.h).
#include "game/chara/chara_col_callbacks.h"

#include <algorithm>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/object/object.h"
#include "platform/physics/physics_objects.h"

namespace vesk {

using varo::operator""_h;

// Collects what a character controller touches during a move and decides which touch counts as
// ground. OnShapeHit turns each physics hit into foot-relative data, GroundReachSq says how near a
// hit must be, and AddHit stores it in the slot AllocHit hands out. The ground hit is a pointer
// into the hit array, so both have to be reset together before a move. The skip-wall filter and
// the two geometry helpers keep no state.
void CCharaColHitReport::ResetHits() {
    for (CHARA_HIT_INFO& hit : m_hits) hit = CHARA_HIT_INFO{};
    m_hitCount = 0;
    m_groundHit = nullptr;
    m_useShapeRadius = 0;
}

CHARA_HIT_INFO* CCharaColHitReport::AllocHit(double distanceSq, double reachSq) {
    if (m_hitCount < kHitCapacity) {
        CHARA_HIT_INFO* slot = &m_hits[m_hitCount++];
        // Both comparisons are strict. With a reach of 0.5, squared distances 0.6, 0.3 and 0.4
        // arriving in that order all take slots, but only the 0.3 one becomes ground.
        if (m_groundHit != nullptr ? distanceSq < m_groundHit->distanceSq : distanceSq < reachSq) m_groundHit = slot;
        return slot;
    }
    // Full: only a hit nearer than the ground hit takes its place.
    if (m_groundHit != nullptr && distanceSq < m_groundHit->distanceSq) return m_groundHit;
    // Without a ground hit a full report drops the new hit, however near it is.
    return nullptr;
}

void CCharaColHitReport::AddHit(const varo::TVector3& foot, const varo::TVector3& position,
                                const varo::TVector3& normal, plat::physics::RigidActor* actor,
                                plat::physics::Shape* shape, double reachSq) {
    // The subtraction is done in double, since foot and hit can both lie far from the origin while
    // their difference is small.
    const double dx = static_cast<double>(position.x) - foot.x;
    const double dy = static_cast<double>(position.y) - foot.y;
    const double dz = static_cast<double>(position.z) - foot.z;
    const double distanceSq = dx * dx + dy * dy + dz * dz;
    CHARA_HIT_INFO* slot = AllocHit(distanceSq, reachSq);
    if (slot == nullptr) return;
    *slot = CHARA_HIT_INFO{};
    slot->position = position;
    slot->normal = normal;
    // Has to be filled before the next hit arrives, because AllocHit compares against the distance
    // stored in the ground slot. When a full report reuses that slot, m_groundHit already points
    // at it.
    slot->distanceSq = distanceSq;
    slot->heightDiff = static_cast<double>(foot.y) - position.y;
    slot->actor = actor;
    slot->shape = shape;
    // The name hash and filter words stay 0 for an actor without shapes. The words come from shape
    // 0, even when another shape of the actor was touched.
    if (actor != nullptr && actor->GetNbShapes() > 0) {
        slot->actorNameHash = actor->GetName() != nullptr ? varo::CalcNameHash(actor->GetName()) : 0;
        const plat::physics::FilterData& words = actor->GetShape(0)->GetQueryFilterData();
        slot->filterWords[0] = words.word0;
        slot->filterWords[1] = words.word1;
        slot->filterWords[2] = words.word2;
        slot->filterWords[3] = words.word3;
    }
}

double CCharaColHitReport::GroundReachSq(const plat::physics::Controller* controller) const {
    const auto* owner = controller != nullptr ? static_cast<const varo::CObject*>(controller->GetUserData()) : nullptr;
    // Tested first, so the radius switch has no effect on an owner of this name.
    if (owner != nullptr && owner->GetNameCrc() == "ship"_h) return kShipGroundReachSq;
    if (m_useShapeRadius == 0 || controller == nullptr || controller->GetActor() == nullptr) return kGroundReachSq;
    const plat::physics::Shape* shape = controller->GetActor()->GetShape(0);
    if (shape == nullptr || shape->GetGeometryType() != plat::physics::GeometryType::kCapsule) return kGroundReachSq;
    const double r = shape->GetGeometry().radius;
    // The radius matters only above about 0.707: radius 0.6 gives 0.36 and the reach stays 0.5,
    // radius 1 gives 1.
    return std::max(r * r, kGroundReachSq);
}

void CCharaColHitReport::OnShapeHit(const plat::physics::ControllerShapeHit& hit) {
    if (hit.controller == nullptr) return;
    const plat::physics::ExtendedVec3 foot = hit.controller->GetFootPosition();
    const plat::physics::Vec3 at = hit.worldPos.ToFloat();
    AddHit(varo::TVector3(static_cast<float>(foot.x), static_cast<float>(foot.y), static_cast<float>(foot.z)),
           varo::TVector3(at.x, at.y, at.z), varo::TVector3(hit.worldNormal.x, hit.worldNormal.y, hit.worldNormal.z),
           hit.actor, hit.shape, GroundReachSq(hit.controller));
}

plat::physics::QueryHitType SkipColWallCallback::PreFilterShape(const plat::physics::Shape* shape) {
    if (shape == nullptr) return plat::physics::QueryHitType::kNone;
    return shape->GetQueryFilterData().word1 != 0 ? plat::physics::QueryHitType::kBlock
                                                  : plat::physics::QueryHitType::kNone;
}

SkipColWallCallback& GetSkipColWallCallback() {
    static SkipColWallCallback s_callback;
    return s_callback;
}

varo::TVector3 ClosestPointOnLine(const varo::TVector3& a, const varo::TVector3& b, const varo::TVector3& p) {
    const varo::TVector3 d = varo::NormalizeVec3(varo::SubVec3(b, a));
    // The direction has unit length, so the dot product is the distance along the line from a. It
    // is not clamped, and the result may lie beyond a or b.
    return varo::AddVec3(a, varo::ScaleVec3(d, varo::DotVec3(varo::SubVec3(p, a), d)));
}

bool IsPointInTriangle(const varo::TVector3& a, const varo::TVector3& b, const varo::TVector3& c,
                       const varo::TVector3& p) {
    // The first edge's cross product serves as the reference normal, so either winding of the
    // corners works.
    const varo::TVector3 n = varo::CrossVec3(varo::SubVec3(b, a), varo::SubVec3(p, b));
    // Zero when p lies on the line through a and b or when those two coincide; the negated test
    // also rejects values that are not numbers.
    if (!(varo::DotVec3(n, n) > 0.0f)) return false;
    const float second = varo::DotVec3(varo::CrossVec3(varo::SubVec3(c, b), varo::SubVec3(p, c)), n);
    const float third = varo::DotVec3(varo::CrossVec3(varo::SubVec3(a, c), varo::SubVec3(p, a)), n);
    // For a (0,0,0), b (1,0,0), c (0,0,1) and p (0.25,0,0.25) the reference is (0,-0.25,0) and the
    // products are 0.125 and 0.0625, so p is inside.
    return second > 0.0f && third > 0.0f;
}

}  // namespace vesk
