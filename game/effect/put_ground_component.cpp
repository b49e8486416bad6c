// The ground placement components' records and registrations (see put_ground_component.h).
#include "game/effect/put_ground_component.h"

#include <cmath>

#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/property/property.h"
#include "engine/object/search_list.h"
#include "engine/physics/ray_query.h"

namespace vesk {
using varo::operator""_h;

// clang-format off
VARO_PROPERTY_TABLE(CPutGroundComponent, varo::CComponent::PropertyTable()){
    VARO_PROP(m_rayUpMax),
    VARO_PROP(m_rayMax),
    VARO_PROP(m_attr0),
    VARO_PROP(m_attr1),
    VARO_PROP(m_disableFailedDelete),
    VARO_PROP_NAMED(m_attachCalc, "AttachCalc", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
} VARO_PROPERTY_TABLE_END;

// Only the ray lengths are properties here. The placement state, placed and lastPlaced, stays out
// of the table because the first update fills it from the object's position.
VARO_PROPERTY_TABLE(CPutGroundPoseComponent, varo::CComponent::PropertyTable()){
    VARO_PROP(m_rayUpMax),
    VARO_PROP(m_rayMax),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CPutGroundComponent::StaticComponentType() {
    // Built on the first call and shared by later ones, so the returned pointer stays the same for
    // the whole run.
    static varo::CComponentType s_type("CPutGroundComponent", varo::kPhase02);
    return &s_type;
}

varo::CComponentType* CPutGroundPoseComponent::StaticComponentType() {
    static varo::CComponentType s_type("CPutGroundPoseComponent", varo::kPhase02);
    return &s_type;
}

namespace put_ground_component_detail {
varo::TVector3 WorldPosition(varo::CObject& object) {
    // The translation is the fourth column of the 3x4 matrix, not a row.
    const varo::TMatrix34& m = object.GetWorldMatrix();
    return varo::TVector3(m.m[0][3], m.m[1][3], m.m[2][3]);
}
}  // namespace put_ground_component_detail

void CPutGroundComponent::UpdatePhase02() {
    using put_ground_component_detail::WorldPosition;
    varo::CObject* object = GetObject();
    if (object == nullptr) return;
    // m_last must be filled before Snap runs, because Snap reads m_last[1] as the last ground
    // height. Until a hit replaces it, that height is the object's own starting y.
    if (!m_setUp) {
        const varo::TVector3 p = WorldPosition(*object);
        m_last[0] = p.x;
        m_last[1] = p.y;
        m_last[2] = p.z;
        if (m_attachCalc && object->GetAttachTargetCrc() != 0) {
            if (varo::CObject* parent = varo::FindObjectByNameHash(object->GetAttachTargetCrc())) {
                // A handle is kept instead of the pointer and is looked up again at each follow,
                // so a parent that can no longer be found gives null there. When no parent is
                // found here, the handle stays 0, the attachment is kept and nothing is followed.
                m_parentHandle = parent->GetSearchHandle();
                m_jointHash = object->GetAttachNameCrc();
                m_attachFlags = object->GetInheritFlags();
                // The handle, joint hash and flags have to be copied before this call, since
                // FollowParent works from those copies once the object is off its target.
                object->DropAttachment(true);
            }
        }
        Snap(p);
        m_setUp = true;
        return;
    }
    // Following comes before the position is read, so the sideways test below compares the place
    // the parent has just given the object.
    if (m_attachCalc && m_parentHandle != 0) FollowParent(*object);
    const varo::TVector3 p = WorldPosition(*object);
    const float dx = p.x - m_last[0];
    const float dz = p.z - m_last[2];
    // Squared distance on x and z only, so the limit is about 0.0032 units and a purely vertical
    // move does not cast a new ray. m_last x and z change only after a snap, so slow drift adds
    // up: at 0.001 per frame, three frames give 9e-6 and the fourth gives 1.6e-5, which snaps.
    if (dx * dx + dz * dz > 1e-5f) {
        // The search starts from the last ground height, not the object's present y, so a height
        // taken over from the parent does not shift the ray.
        Snap(varo::TVector3(p.x, m_last[1], p.z));
        m_last[0] = p.x;
        m_last[2] = p.z;
    }
}

void CPutGroundComponent::FollowParent(varo::CObject& object) {
    varo::CObject* parent = varo::FindObjectBySearchHandle(m_parentHandle);
    // Without its parent the object keeps its last transform, and the caller still runs the
    // sideways test.
    if (parent == nullptr) return;
    // The joint is looked up only when a node flag asks for it. A null result is allowed: source()
    // then falls back to the root if the matching owner flag is set, and otherwise leaves that
    // part of the transform alone.
    const varo::TMatrix34* joint =
        (m_attachFlags &
         (varo::kInheritNodeTranslation | varo::kInheritNodeRotation | varo::kInheritNodeScale)) != 0
            ? parent->GetNodeWorldMatrix(nullptr, m_jointHash)
            : nullptr;
    const varo::TMatrix34& root = parent->GetWorldMatrix();
    // Each part from the joint when its joint flag is set, else from the root when its root flag is.
    const auto source = [&](uint32_t jointFlag, uint32_t rootFlag) -> const varo::TMatrix34* {
        if ((m_attachFlags & jointFlag) != 0 && joint != nullptr) return joint;
        if ((m_attachFlags & rootFlag) != 0) return &root;
        return nullptr;
    };
    if (const varo::TMatrix34* m = source(varo::kInheritNodeTranslation, varo::kInheritOwnerTranslation)) {
        const varo::TVector3 position(m->m[0][3], m->m[1][3], m->m[2][3]);
        const varo::TVector3& local = object.GetLocalPos();
        if (local.x != position.x || local.y != position.y || local.z != position.z)
            object.SetLocalPos(position);
    }
    if (const varo::TMatrix34* m = source(varo::kInheritNodeScale, varo::kInheritOwnerScale)) {
        // Scale is read back as the length of each matrix column; a column of (0, 2, 0) gives 2.
        const auto axis = [m](int c) {
            return std::sqrt(m->m[0][c] * m->m[0][c] + m->m[1][c] * m->m[1][c] + m->m[2][c] * m->m[2][c]);
        };
        const varo::TVector3 scale(axis(0), axis(1), axis(2));
        const varo::TVector3& local = object.GetLocalScale();
        if (local.x != scale.x || local.y != scale.y || local.z != scale.z) object.SetLocalScale(scale);
    }
    if (const varo::TMatrix34* m = source(varo::kInheritNodeRotation, varo::kInheritOwnerRotation)) {
        const varo::TVector4 rotation = varo::MatrixToQuat(*m);
        const varo::TVector4& local = object.GetLocalRot();
        if (local.x != rotation.x || local.y != rotation.y || local.z != rotation.z || local.w != rotation.w)
            object.SetLocalRot(rotation);
    }
}

bool CPutGroundComponent::Snap(const varo::TVector3& point) {
    varo::CObject* object = GetObject();
    if (object == nullptr) return false;
    bool hit = false;
    // The result for a miss, prepared first so that a skipped ray and a ray that hits nothing end
    // the same way, including the delete request below.
    varo::TVector3 target(point.x, m_last[1] - m_rayMax, point.z);
    if (m_rayMax > 0.0f) {
        const uint32_t words[4] = {m_attr0, m_attr1, 0, 0};
        varo::RAY_QUERY_INFO query;
        // The ray starts m_rayUpMax above the point and its length covers both distances. With the
        // defaults and point.y = 2, it runs from 3.5 down 11.5 units to -8.
        varo::InitRaycastQuery(query, varo::TVector4(point.x, point.y + m_rayUpMax, point.z, 1.0f),
                               varo::TVector4(0.0f, -1.0f, 0.0f, 0.0f), m_rayUpMax + m_rayMax, words,
                               varo::kRayOutPosition, 0.0f);
        varo::RAY_HIT_RESULT result;
        varo::ClearHitResult(result);
        // A negative m_rayUpMax can cancel m_rayMax; the length test then skips the cast and
        // counts as a miss.
        if (query.distance > 0.0f && varo::RaycastQuery(query, &result, 1) != 0) {
            hit = true;
            target = varo::TVector3(result.position.x, result.position.y, result.position.z);
        }
    }
    const varo::TVector3 world = put_ground_component_detail::WorldPosition(*object);
    const varo::TVector3& local = object->GetLocalPos();
    // With m_attachCalc only the height changes, and world x and z are written directly as the
    // local position. Otherwise the world-space difference is added to the local position: local y
    // 1, world y 5 and ground at 3 give a local y of -1.
    varo::TVector3 moved =
        m_attachCalc ? varo::TVector3(world.x, target.y, world.z)
                     : varo::TVector3(local.x + (target.x - world.x), local.y + (target.y - world.y),
                                      local.z + (target.z - world.z));
    if (moved.x != local.x || moved.y != local.y || moved.z != local.z) object->SetLocalPos(moved);
    if (hit) {
        // Only a hit updates the height, so repeated misses stay m_rayMax below the last ground
        // found instead of sinking further each time.
        m_last[1] = target.y;
        return true;
    }
    // Only objects that carry an effect component are deleted; others stay at the lowered
    // position.
    if (!m_disableFailedDelete && varo::FindEffectObjComponent(object) != nullptr) object->RequestDelete();
    return false;
}

void CPutGroundPoseComponent::UpdatePhase02() {
    varo::CObject* object = GetObject();
    if (object == nullptr) return;
    const varo::TVector3 p = put_ground_component_detail::WorldPosition(*object);
    if (placed == 0) {
        lastPlaced[0] = p.x;
        lastPlaced[1] = p.y;
        lastPlaced[2] = p.z;
        // Query and current are the same point here, so the first placement shifts the object only
        // vertically.
        PutOnGroundPose(p, p);
        placed = 1;
        return;
    }
    const float dx = p.x - lastPlaced[0];
    const float dz = p.z - lastPlaced[2];
    if (dx * dx + dz * dz > 1e-5f) {
        // The query uses the last ground height while current is the object's true position, so
        // the object lands on the hit whatever its present height. With a last height of 2, the
        // object at 6 and a hit at 2.5, it moves by -3.5.
        PutOnGroundPose(varo::TVector3(p.x, lastPlaced[1], p.z), p);
        lastPlaced[0] = p.x;
        lastPlaced[2] = p.z;
    }
}

bool CPutGroundPoseComponent::PutOnGroundPose(const varo::TVector3& query, const varo::TVector3& current) {
    varo::CObject* object = GetObject();
    // Written as a negated comparison so that a NaN length is refused too. Nothing moves in this
    // case, yet the caller still marks the first placement as done.
    if (object == nullptr || !(m_rayMax > 0.0f)) return false;
    const uint32_t words[4] = {0x4101u, 0, 0, 0};
    varo::RAY_QUERY_INFO ray;
    varo::InitRaycastQuery(ray, varo::TVector4(query.x, query.y + m_rayUpMax, query.z, 1.0f),
                           varo::TVector4(0.0f, -1.0f, 0.0f, 0.0f), m_rayUpMax + m_rayMax, words,
                           varo::kRayOutPosition | varo::kRayOutNormal, 0.0f);
    varo::RAY_HIT_RESULT result;
    varo::ClearHitResult(result);
    const bool hit = ray.distance > 0.0f && varo::RaycastQuery(ray, &result, 1) != 0;
    const varo::TVector3 ground =
        hit ? varo::TVector3(result.position.x, result.position.y, result.position.z)
            : varo::TVector3(query.x, lastPlaced[1] - m_rayMax, query.z);
    const varo::TVector3& local = object->GetLocalPos();
    const varo::TVector3 moved(local.x + ground.x - current.x, local.y + ground.y - current.y,
                               local.z + ground.z - current.z);
    if (moved.x != local.x || moved.y != local.y || moved.z != local.z) object->SetLocalPos(moved);
    // Stored on a miss as well, unlike in Snap: from a last height of 2 and the default m_rayMax,
    // -8 is kept and the next query starts from there.
    lastPlaced[1] = ground.y;
    if (!hit) return false;
    // The turn that takes up onto the normal: axis up x n, angle acos(up . n).
    varo::TVector3 n(result.normal.x, result.normal.y, result.normal.z);
    varo::TVector3 axis(n.z, 0.0f, -n.x);
    float length = std::sqrt(axis.x * axis.x + axis.z * axis.z);
    // A vertical normal gives a zero axis, which cannot be normalised. The small nudge supplies an
    // axis; for (0, 1, 0) the angle is 0, so the result is the identity rotation and the object is
    // set upright.
    if (!(length > 0.0f)) {
        axis = varo::TVector3(n.z + 1e-5f, 0.0f, -(n.x + 1e-5f));
        length = std::sqrt(axis.x * axis.x + axis.z * axis.z);
        if (!(length > 0.0f)) return false;
    }
    float cosine = n.y;
    // Rounding can push n.y slightly past 1, and acos would then return NaN.
    cosine = cosine < -1.0f ? -1.0f : (cosine > 1.0f ? 1.0f : cosine);
    const float half = std::acos(cosine) * 0.5f;
    // Dividing by length normalises the axis within the same factor. For a normal of (0.6, 0.8, 0)
    // the axis is (0, 0, -0.6) and the half angle about 18.4 degrees, giving the quaternion (0, 0,
    // -0.316, 0.949).
    const float s = std::sin(half) / length;
    const varo::TVector4 rotation(axis.x * s, 0.0f, axis.z * s, std::cos(half));
    const varo::TVector4& now = object->GetLocalRot();
    // The turn replaces the local rotation instead of being combined with it.
    if (now.x != rotation.x || now.y != rotation.y || now.z != rotation.z || now.w != rotation.w)
        object->SetLocalRot(rotation);
    return true;
}

CPutGroundComponent* FindOrAddPutGroundComponent(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    if (auto* found =
            dynamic_cast<CPutGroundComponent*>(object->FindProperty("CPutGroundComponent"_h, false))) {
        return found;
    }
    return dynamic_cast<CPutGroundComponent*>(
        varo::CreateRegisteredObject(object, 0, "CPutGroundComponent"_h));
}

CPutGroundComponent* AddPutGroundComponent(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    return dynamic_cast<CPutGroundComponent*>(varo::CreateRegisteredObject(object, 0, "CPutGroundComponent"_h));
}

namespace put_ground_component_detail {
void CompleteAtStartup() {
    // These name hashes must match the ones passed to CreateRegisteredObject and FindProperty
    // above, or the lookups would miss the class.
    varo::CompleteAndBindClass<CPutGroundComponent>("CPutGroundComponent"_h);
    varo::CompleteAndBindClass<CPutGroundPoseComponent>("CPutGroundPoseComponent"_h);
}
VARO_STARTUP_RECORD(kPutGroundComponentRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace put_ground_component_detail

}  // namespace vesk
