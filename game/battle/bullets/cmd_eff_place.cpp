// Command effect placement, scale and phase spawning (see cmd_eff_place.h). Hit-surface positions
// are placed on the target's first hit shape (sphere or capsule), else on its body cylinder.
#include "game/battle/bullets/cmd_eff_place.h"

#include <cmath>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/math.h"
#include "engine/foundation/random.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/bullets/cmd_eff_instance.h"
#include "game/chara/chara_param.h"
#include "game/collision/col_collection.h"
#include "game/collision/col_info.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/effect/put_ground_component.h"
#include "game/model/model_controller.h"
#include "game/save/access/chara_appearance.h"
#include "game/save/party/chara_status.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {
namespace cmd_eff_place_detail {

// In CmdEffCylinderPoint this pulls the point inside the body radius and keeps the random band off
// the feet and top. CmdEffShapePoint adds it to the radius instead, so there the point lies
// outside the shape.
constexpr float kCmdEffSurfaceInset = 0.25f;
// Keeps the non-random cylinder height this far from the target's feet and top, so on a body from
// 0 to 2 the result lies between 0.3 and 1.7.
constexpr float kCmdEffHeightMargin = 0.3f;
// The random surface point: drawn from random stream 2, up to twice the attacker's height and
// sideways up to ten attacker radii, then kept on the side of the target that faces the attacker
// (a cone of 95 degrees; a point outside it is pushed out by twice the attacker's radius).
constexpr uint16_t kCmdEffJitterRandom = 2;
constexpr float kCmdEffJitterReach = 2.0f;
constexpr float kCmdEffJitterSide = 10.0f;
constexpr float kCmdEffConeCos = -0.08715574f;  // cos 95 degrees
constexpr float kCmdEffOutsideConePush = 2.0f;
constexpr float kCmdEffTwoPi = 6.2831855f;

// An exact test, used as a guard before normalising or building a rotation. A tiny but non-zero
// vector passes as a direction.
bool IsZeroVec(const varo::TVector3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// Each call consumes a draw from the shared stream, so adding, dropping or reordering calls
// changes the later results. Without the stream 0.5 stands in, which gives the sphere branch a
// sideways shift of 0.
float CmdEffJitterDraw() {
    varo::IRand* random = varo::GetRandomChannel(kCmdEffJitterRandom);
    return random != nullptr ? random->RandFloat() : 0.5f;
}

// A candidate point c on the target's side that faces o, judged on the ground plane: inside the
// cone around the direction from o to p it stays when at least r from o, else it moves on by r
// along that direction; outside the cone it moves by twice r. The height of c is kept.
varo::TVector3 CmdEffProjectOnSurface(const varo::TVector3& c, const varo::TVector3& p, const varo::TVector3& o,
                                      float r) {
    // The callers' height stays out of the test because y is zeroed here. When p and o share a
    // ground position there is no facing direction, and c comes back unchanged.
    varo::TVector3 u{p.x - o.x, 0.0f, p.z - o.z};
    if (IsZeroVec(u)) return c;
    varo::NormalizeVec3(u, u);
    const varo::TVector3 toC{c.x - o.x, 0.0f, c.z - o.z};
    const float distance = varo::LengthVec3(toC);
    // A candidate exactly on o has no direction of its own. It counts as inside the cone with
    // distance 0, so for a positive r it is pushed out by r.
    const float cosine = distance > 0.0f ? varo::DotVec3(toC, u) / distance : 1.0f;
    // With o at x 0, p at x 4 and r 0.5: c at x 3 stays, c at x 0.2 moves to 0.7, and c at x -1 is
    // outside the cone and moves by 1.0 to x 0.
    float push = 0.0f;
    if (cosine >= kCmdEffConeCos) {
        if (distance < r) push = r;
    } else {
        push = r * kCmdEffOutsideConePush;
    }
    return varo::TVector3{c.x + u.x * push, c.y, c.z + u.z * push};
}

// Turns v as a direction, so no translation enters and the result can be added to a world
// position.
varo::TVector3 RotateByRotation(const varo::TVector3& v, const varo::TVector4& rotation) {
    return varo::RotateVectorByMatrix(varo::RotationToMatrix34(rotation), v);
}

// The object is read only when a parameter exists, so a null object is acceptable together with a
// null param. The result is 0 in that case.
float CmdEffHeightOf(varo::CObject* object, CCharaParam* param) {
    return param != nullptr ? param->m_height * object->GetLocalScale().y : 0.0f;
}

// The width parameter is used directly as a radius, not halved, and follows the object's x scale.
float CmdEffRadiusOf(varo::CObject* object, CCharaParam* param) {
    return param != nullptr ? param->m_width * object->GetLocalScale().x : 0.0f;
}

// The point on the target's body cylinder that faces the attacker: the anchor moved towards the
// attacker by the cylinder's radius (or what is left between them), at a height between the
// target's feet and top that follows the line between the two middles.
varo::TVector3 CmdEffCylinderPoint(CMD_EFF_PLACE_RESULT* out, const CMD_EFF_POS_REQ& request,
                                   const CmdEffPosKindItem& entry) {
    varo::CObject* base = request.base;
    // The caller must have put the target's position in out first. This function changes only its
    // y and returns the ground shift as an offset with y 0, which the caller adds.
    const varo::TVector3 anchor = out->position;
    const varo::TVector3 q = request.other != nullptr ? CmdEffObjectPosition(request.other) : request.given;
    CCharaParam* otherParam = request.other != nullptr ? FindCharaParam(request.other) : nullptr;
    const float rA = request.other != nullptr ? CmdEffRadiusOf(request.other, otherParam) : 0.0f;
    const float hA = request.other != nullptr ? CmdEffHeightOf(request.other, otherParam) : 0.0f;
    CCharaParam* param = base != nullptr ? FindCharaParam(base) : nullptr;
    // For the surface kinds the entry's offsets resize the body: offset[2] widens the radius and
    // offset[1] raises the height, both before the object's scale. A target without parameters
    // borrows the other object's measures.
    const float radius = param != nullptr ? (param->m_width + entry.offset[2]) * base->GetLocalScale().x : rA;
    const float height = param != nullptr ? (param->m_height + entry.offset[1]) * base->GetLocalScale().y : hA;
    // The reach never falls below the inset itself: radius 1.0 gives 0.75, while radius 0.4 would
    // give 0.15 and is raised to 0.25.
    const float inner = radius - kCmdEffSurfaceInset > kCmdEffSurfaceInset ? radius - kCmdEffSurfaceInset
                                                                            : kCmdEffSurfaceInset;
    varo::TVector3 offset{0.0f, 0.0f, 0.0f};
    const float dx = q.x - anchor.x;
    const float dz = q.z - anchor.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    // Directly above or below the anchor there is no ground direction and the divisions by d below
    // would fail. The given point supplies the height and the offset stays zero.
    if (d == 0.0f) {
        out->position.y = request.given.y;
        return offset;
    }
    // Normally the full inner radius, but only the remaining gap when the bodies nearly touch.
    // With inner 0.75 and rA 0.5: d 3 gives 0.75, d 1 gives 0.5, and d 0.4, already within the
    // other radius, gives 0.75 again.
    const float length = (d >= inner + rA || d <= rA) ? inner : d - rA;
    offset.x = dx / d * length;
    offset.z = dz / d * length;
    const float feet = anchor.y;
    const float top = feet + height;
    const float middle = feet + height * 0.5f;
    const float attackerMiddle = q.y + hA * 0.5f;
    // The line runs from the target's middle to the other object's middle; the height is read
    // where that line has travelled the ground offset. With a middle at 1, the other middle at 3,
    // a ground distance of 4 and an offset of 1, the height is 1 + 2 * 1/4 = 1.5.
    varo::TVector3 w{q.x - anchor.x, attackerMiddle - middle, q.z - anchor.z};
    varo::NormalizeVec3(w, w);
    // Both ground components give the same factor, so whichever is non-zero serves. Testing x
    // first avoids dividing by zero when the line runs along z.
    const float k = w.x != 0.0f ? offset.x / w.x : w.z != 0.0f ? offset.z / w.z : 0.0f;
    const float line = middle + w.y * k;
    // The other object's own top limits the height too, so a short one does not hit the upper part
    // of a tall target. With q.y 0 and hA 1 against a target of height 3 the cap is 0.7.
    const float cap = q.y + hA > top ? std::fmax(top - kCmdEffHeightMargin, feet + kCmdEffHeightMargin)
                                     : std::fmax(q.y + hA - kCmdEffHeightMargin, q.y + kCmdEffHeightMargin);
    const float v = std::fmin(cap, line);
    const float hi = top - kCmdEffHeightMargin;
    const float lo = feet + kCmdEffHeightMargin;
    out->position.y = v > hi ? hi : std::fmax(v, lo);
    // The plain surface kind ends here. The random kind replaces the height just written but
    // builds on the x and z of this offset.
    if (entry.anchorKind != kCmdEffPosHitSurfaceRandom) return offset;

    // A random point of the band the attacker can reach, shifted sideways across the line from
    // the attacker and kept on the facing side.
    float upper = std::fmin(q.y + kCmdEffJitterReach * hA - kCmdEffSurfaceInset, top - kCmdEffSurfaceInset);
    float lower = std::fmax(q.y + kCmdEffSurfaceInset, feet + kCmdEffSurfaceInset);
    // The two height ranges do not overlap, so the band is rebuilt on the target's near half.
    // Target 0 to 2 with the other object's feet at 3 gives upper 1.75 and lower 3.25, and lower
    // becomes the middle, 1. From feet at -5 with hA 1.8, upper is -1.65 and becomes 1 over a
    // lower of 0.25.
    if (upper < lower) {
        if (q.y + kCmdEffSurfaceInset > top - kCmdEffSurfaceInset) lower = upper >= middle ? middle : upper - kCmdEffSurfaceInset;
        if (q.y + kCmdEffJitterReach * hA - kCmdEffSurfaceInset < feet + kCmdEffSurfaceInset) {
            upper = middle >= lower ? middle : lower + kCmdEffSurfaceInset;
        }
    }
    // One angle drives both the height range and the sideways shift: its sine widens the height
    // while its cosine widens the shift. That keeps the points within an ellipse instead of
    // filling the corners of a rectangle.
    const float theta = CmdEffJitterDraw() * kCmdEffTwoPi;
    const float mid = (upper + lower) * 0.5f;
    // The height range is the band's middle plus or minus half the band times the sine. For a band
    // of 0.25 to 1.75 and a sine of 0.5 it runs from 0.625 to 1.375. A negative sine swaps the two
    // ends, which still covers the same range.
    const float low = (mid - lower) * (1.0f - std::sin(theta)) + lower;
    out->position.y = low + CmdEffJitterDraw() * ((upper - mid) * std::sin(theta) + mid - low);
    // Sideways: across the ground line from the attacker to the anchor (its length is the drawn
    // share of the spread, the spread at most the inner radius).
    const varo::TVector3 across{-dz, 0.0f, dx};
    // A request without another object has rA 0, so its spread is 0 and the point is not shifted
    // sideways. Otherwise the inner radius keeps the shift within the body's width.
    const float spread = std::fmin(kCmdEffJitterSide * rA, inner);
    const float shift = spread * CmdEffJitterDraw() * std::cos(theta);
    // The across vector is the ground line turned by 90 degrees and has the same length d, so
    // dividing by d makes it a unit vector.
    offset.x -= across.x / d * shift;
    offset.z -= across.z / d * shift;
    const varo::TVector3 point{anchor.x + offset.x, 0.0f, anchor.z + offset.z};
    // Point and offset are kept relative to the anchor, while the projection works in world
    // coordinates; hence the anchor is added before and subtracted after. The height already sits
    // in out->position.y and does not take part.
    const varo::TVector3 kept = CmdEffProjectOnSurface(point, anchor, q, rA);
    offset.x = kept.x - anchor.x;
    offset.z = kept.z - anchor.z;
    return offset;
}

// The point on a sphere or capsule hit shape that faces the attacker's middle: the result
// position is the shape's centre (or the closest point of the capsule's line, not clamped to its
// ends) and the offset reaches out by the shape's radius and a margin.
varo::TVector3 CmdEffShapePoint(CMD_EFF_PLACE_RESULT* out, const COL_PART_INFO& shape, const varo::TVector3& q,
                                float hA, const CmdEffPosKindItem& entry) {
    const varo::TVector3 zero{0.0f, 0.0f, 0.0f};
    // Other shape types leave out->position as the caller set it and add nothing, so the effect
    // lands on the anchor itself.
    if (shape.shapeType != kColSphere && shape.shapeType != kColCapsule) return zero;
    const varo::TMatrix34 frame = ColShape::GetWorldMatrix(shape);
    const varo::TVector3 e1 = varo::TransformPointByMatrix34(
        frame, varo::TVector3{shape.offsetPos.x, shape.offsetPos.y, shape.offsetPos.z});
    // The radius is scaled by the length of the matrix's first column alone, so the shape's x
    // scale decides its size.
    const float r = shape.params[0] * varo::LengthVec3(varo::TVector3{frame.m[0][0], frame.m[1][0], frame.m[2][0]});
    const varo::TVector3 middle{q.x, q.y + hA * 0.5f, q.z};
    varo::TVector3 centre = e1;
    // A capsule keeps its second end in params[1] to params[3], in the same local space as
    // offsetPos, with the radius in params[0] as for a sphere.
    if (shape.shapeType == kColCapsule) {
        const varo::TVector3 e2 =
            varo::TransformPointByMatrix34(frame, varo::TVector3{shape.params[1], shape.params[2], shape.params[3]});
        const varo::TVector3 axis = varo::SubVec3(e2, e1);
        const float length2 = varo::DotVec3(axis, axis);
        // The share of the axis at which the middle projects. For an axis from y 0 to y 2, a
        // middle at y 1 gives 0.5 and a middle at y 3 gives 1.5, which puts the centre beyond the
        // end. An axis of length 0 gives 0, so the capsule then acts as a sphere at its first end.
        const float t = length2 > 0.0f ? varo::DotVec3(varo::SubVec3(middle, e1), axis) / length2 : 0.0f;
        centre = varo::AddVec3(e1, varo::ScaleVec3(axis, t));
    }
    out->position = centre;
    const varo::TVector3 towards = varo::SubVec3(middle, centre);
    if (IsZeroVec(towards)) return zero;
    // The extra reach is not scaled with the shape. Radius 0.5 with an entry offset of 0.1 puts
    // the point 0.5 + 0.1 + 0.25 = 0.85 from the centre.
    varo::TVector3 offset = varo::ScaleVec3(varo::NormalizeVec3(towards), r + entry.offset[2] + kCmdEffSurfaceInset);
    // Capsules take the plain facing point even for the random kind; the scatter below is worked
    // out for spheres.
    if (entry.anchorKind != kCmdEffPosHitSurfaceRandom || shape.shapeType != kColSphere) return offset;

    // A random height of the sphere that the attacker reaches, and a sideways shift within its
    // radius across the offset.
    const float lower = std::fmax(centre.y - r, q.y + kCmdEffSurfaceInset);
    const float upper = std::fmin(q.y + kCmdEffJitterReach * hA, centre.y + r);
    // The height is drawn in world space, and centre.y is taken off again because the caller adds
    // out->position. The x and z of the facing offset are kept.
    offset.y = lower + CmdEffJitterDraw() * (upper - lower) - centre.y;
    const float reach = r + entry.offset[2];
    // Maps the draw to both sides of the centre: a draw of 0.75 with a reach of 0.6 gives 0.5 *
    // 0.6 = 0.3.
    const float shift = (CmdEffJitterDraw() * 2.0f - 1.0f) * reach;
    // The cross product with up is horizontal and at right angles to the offset. It is zero for a
    // purely vertical offset, which then gets no sideways shift.
    varo::TVector3 side = varo::CrossVec3(offset, varo::TVector3{0.0f, 1.0f, 0.0f});
    if (!IsZeroVec(side)) offset = varo::AddVec3(offset, varo::ScaleVec3(varo::NormalizeVec3(side), shift));
    return offset;
}

// A record's shooter or target: its map object when it names one, else the search list object.
varo::CObject* CmdEffEndObject(uint32_t mapObjectHandle, uint32_t searchHandle) {
    // A map object handle settles the matter even when it resolves to nothing: the search handle
    // is not tried as a fallback. GetEndPointObject uses the opposite priority.
    if (mapObjectHandle != 0) return GetMapObjectEngineObject(mapObjectHandle);
    return searchHandle != 0 ? varo::FindObjectBySearchHandle(searchHandle) : nullptr;
}

// The model of the weapon the party member whose character is objectA holds in its main hand:
// the member's equipment model made for that item. Null when any link is missing.
varo::CObject* CmdEffWeaponModel(varo::CObject* objectA) {
    GameDataTableSet* container = GetGameDataContainer();
    if (objectA == nullptr || container == nullptr) return nullptr;
    // The object's name CRC is the key that links it to a party member: it is compared with the
    // parameter id in each member's saved status.
    const uint32_t charaId = objectA->GetNameCrc();
    for (const PARTY_CHARA_INFO_P& member : container->partyStatus.m_InfoPermanent.partyList.m_buffer) {
        if (!member.charaHdl) continue;
        const VS_CHARA_STATUS_P* status = container->charaStatus.GetCharaStatus(member.charaHdl);
        // Members without a status or with another character are passed over, but the first match
        // ends the search. If that member has no weapon or no model for it, the result is null.
        if (status == nullptr || status->param_id_crc.value != charaId) continue;
        const ItemHandle weapon = status->equip_hadle[0];
        const PartyMemberWork* work = weapon ? container->partyStatus.FindMemberWork(member.charaHdl) : nullptr;
        if (work == nullptr) return nullptr;
        for (const PartyMemberWork::Pair& model : work->pairs) {
            // In a pair, other holds the item and value the map object that shows it. Comparing
            // with the equipped item's handle keeps models of the member's other items out.
            if (model.other && model.other.value == weapon.value) return GetMapObjectEngineObject(model.value);
        }
        return nullptr;
    }
    return nullptr;
}

// 0 means that no battle manager or character was found, and GetMapObjectEngineObject turns 0 into
// null, so the result can be passed on unchecked.
uint32_t BtlCharaMapObject(uint32_t battleChara) {
    CBattleManager* manager = GetBattleManager();
    const BtlCharaWork* chara = manager != nullptr ? manager->GetChara(battleChara) : nullptr;
    return chara != nullptr ? chara->objectHandle : 0;
}

}  // namespace cmd_eff_place_detail

using namespace cmd_eff_place_detail;

// The position is the translation column of the world matrix, so it includes whatever the object
// is attached to. A null object gives the origin, so callers that must tell the two apart test the
// object first.
varo::TVector3 CmdEffObjectPosition(varo::CObject* object) {
    if (object == nullptr) return varo::TVector3{0.0f, 0.0f, 0.0f};
    const varo::TMatrix34& m = object->GetWorldMatrix();
    return varo::TVector3{m.m[0][3], m.m[1][3], m.m[2][3]};
}

// The axes are normalised first because a scaled matrix does not convert to a proper rotation. A
// null object gives the marker in w and not the identity, so CalcCmdEffectPos tests its base
// before calling.
varo::TVector4 CmdEffObjectRotation(varo::CObject* object) {
    if (object == nullptr) return varo::TVector4{0.0f, 0.0f, 0.0f, kCmdEffEulerMarker};
    varo::TMatrix34 axes;
    varo::NormalizeMatrixAxes(axes, object->GetWorldMatrix());
    return varo::MatrixToQuat(axes);
}

// The low 16 bits of the handle are the slot, and one of 512 or more is refused before the lookup.
// Objects without a model also give null, since the engine object is the model's.
varo::CObject* GetMapObjectEngineObject(uint32_t mapObjectHandle) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || mapObjectHandle == 0 || (mapObjectHandle & 0xFFFFu) >= 512) return nullptr;
    const MapObject* object = world->GetMapObjects().FindMapObjectByHandle(mapObjectHandle);
    return object != nullptr && object->HasModel() ? GetModelObject(object->model) : nullptr;
}

varo::CObject* GetEndPointObject(uint32_t mapObjectHandle, uint32_t objectHandle) {
    if (objectHandle != 0) return varo::FindObjectBySearchHandle(objectHandle);
    return GetMapObjectEngineObject(mapObjectHandle);
}

// Follows battle character, map object, engine object and collection in turn; a break anywhere
// along that path gives null.
CColCollection* GetBattleCharaCollision(uint32_t battleChara) {
    const uint32_t mapObject = BtlCharaMapObject(battleChara);
    varo::CObject* object = mapObject != 0 ? GetMapObjectEngineObject(mapObject) : nullptr;
    return object != nullptr ? FindColCollection(object) : nullptr;
}

// Returns a world-space offset that the caller adds to out->position. The cylinder path reads the
// position already in out as its anchor, while a sphere or capsule overwrites it with the shape's
// centre.
varo::TVector3 CalcHitSurfacePoint(CMD_EFF_PLACE_RESULT* out, const CMD_EFF_POS_REQ& request,
                                   const CmdEffPosKindItem& entry) {
    if (request.hitShapes == nullptr) return CmdEffCylinderPoint(out, request, entry);
    const varo::TVector3 q = request.other != nullptr ? CmdEffObjectPosition(request.other) : request.given;
    CCharaParam* otherParam = request.other != nullptr ? FindCharaParam(request.other) : nullptr;
    const float hA = request.other != nullptr ? CmdEffHeightOf(request.other, otherParam) : 0.0f;
    // The untyped pointer must refer to a COL_PART_INFO; it is read as one shape, not as a list.
    // Without another object hA is 0, so the given point itself serves as the middle to aim at.
    return CmdEffShapePoint(out, *static_cast<const COL_PART_INFO*>(request.hitShapes), q, hA, entry);
}

// Builds the shortest turn that takes +Z to the direction, as axis and angle. Direction (1, 0, 0)
// gives axis (0, 1, 0) and 90 degrees, so the quaternion is about (0, 0.707, 0, 0.707).
void MakeQuatFromDir(varo::TVector4* out, const varo::TVector3& direction) {
    if (out == nullptr) return;
    const varo::TVector3 forward{0.0f, 0.0f, 1.0f};
    varo::TVector3 dir = direction;
    varo::TVector3 axis = varo::CrossVec3(forward, dir);
    // The cross product vanishes for +Z, for -Z and for a zero vector. The first ends as no turn
    // and the second as a half turn about a nearly horizontal axis; a zero vector takes the
    // identity below.
    if (varo::LengthVec3(axis) == 0.0f) {
        // Parallel to +Z: the axis is taken from up with the direction shifted a little.
        dir = varo::TVector3{dir.x + 1e-5f, dir.y + 1e-5f, dir.z + 1e-5f};
        axis = varo::CrossVec3(varo::TVector3{0.0f, 1.0f, 0.0f}, dir);
        if (varo::LengthVec3(axis) == 0.0f || varo::LengthVec3(direction) == 0.0f) {
            *out = varo::TVector4{0.0f, 0.0f, 0.0f, 1.0f};
            return;
        }
        // The shifted copy serves to find an axis and nothing else. The angle is measured from the
        // real direction, so -Z still gives exactly 180 degrees.
        dir = direction;
    }
    varo::NormalizeVec3(axis, axis);
    varo::TVector3 unit = dir;
    varo::NormalizeVec3(unit, unit);
    float dot = varo::DotVec3(forward, unit);
    // Rounding can push the product of two unit vectors slightly past 1, where acos yields NaN.
    dot = dot < -1.0f ? -1.0f : dot > 1.0f ? 1.0f : dot;
    const float angle = std::acos(dot);
    const float s = std::sin(angle * 0.5f);
    *out = varo::TVector4{axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
}

// False means that the definition or the object is missing. A definition without a matching entry
// still returns true and leaves scale untouched, so the caller must fill in defaults first.
bool CalcCmdEffectScale(float scale[2], const CMD_EFF_SCALE_REQ& request) {
    if (scale == nullptr || request.scaleDef == nullptr || request.object == nullptr) return false;
    CCharaParam* param = FindCharaParam(request.object);
    const uint32_t charaId = param != nullptr ? param->m_charaId : 0;
    const uint8_t sizeClass = param != nullptr ? GetCharaSizeClass(charaId) : 0;
    const CmdEffSclKindItem* entry = GDSCmdEffConfig::FindKindDefinition(request.scaleDef, charaId, sizeClass, 0);
    if (entry == nullptr) return true;
    scale[0] = entry->scale;
    // Bit 0 makes the effect follow the object's x scale and reports that scale in scale[1], which
    // later stretches the position offset. An entry scale of 1.2 on an object scaled 1.5 gives 1.8
    // and 1.5.
    if ((entry->flags & 1u) != 0) {
        const float x = request.object->GetLocalScale().x;
        scale[0] *= x;
        scale[1] = x;
    }
    // Bit 1 sizes the effect by body height, with 1.5 as the neutral height: 3.0 doubles the
    // scale. This height is unscaled, so the object's own scale enters through bit 0 alone.
    if ((entry->flags & 2u) != 0 && param != nullptr) scale[0] *= param->m_height * 0.6666667f;
    return true;
}

// Finds the anchor by the entry's kind, then adds an offset in world space. The size class and
// character id choose the entry, and a base without parameters uses 0 for both.
bool CalcCmdEffectPos(CMD_EFF_PLACE_RESULT* out, const CMD_EFF_POS_REQ& request) {
    if (out == nullptr || request.posDef == nullptr) return false;
    varo::CObject* base = request.base;
    CCharaParam* param = base != nullptr ? FindCharaParam(base) : nullptr;
    const uint32_t charaId = param != nullptr ? param->m_charaId : 0;
    const uint8_t sizeClass = param != nullptr ? GetCharaSizeClass(charaId) : 0;
    const CmdEffPosKindItem* entry = GDSCmdEffConfig::FindKindDefinition(request.posDef, charaId, sizeClass, 0);
    if (entry == nullptr) return false;
    // Set before the anchor is resolved, so the entry stays in out even when a missing node or
    // base makes the call return false.
    out->entry = entry;
    varo::TVector3 offset{0.0f, 0.0f, 0.0f};
    varo::TVector4 turn = base != nullptr ? CmdEffObjectRotation(base) : varo::TVector4{0.0f, 0.0f, 0.0f, 1.0f};
    switch (entry->anchorKind) {
        case kCmdEffPosBone: {
            if (base == nullptr) return false;
            uint32_t cell = 0;
            const varo::TMatrix34* bone = base->GetNodeWorldMatrix(&cell, static_cast<uint32_t>(entry->anchorInt));
            // A missing node fails the placement and does not fall back to the object's origin.
            if (bone == nullptr) return false;
            out->position = varo::TVector3{bone->m[0][3], bone->m[1][3], bone->m[2][3]};
            varo::TMatrix34 axes;
            varo::NormalizeMatrixAxes(axes, *bone);
            // The node's rotation replaces the object's, so the entry's offset is measured along
            // the node's axes.
            turn = varo::MatrixToQuat(axes);
            break;
        }
        case kCmdEffPosChara:
            if (base == nullptr) return false;
            out->position = CmdEffObjectPosition(base);
            if (param != nullptr) {
                // The share of the body height joins the offset and is therefore turned with the
                // object below. Height 1.8 at scale 1 with a factor of 0.5 lifts the point by 0.9
                // along the object's own up axis.
                offset.y = param->m_height * base->GetLocalScale().y * entry->anchorFloat;
            }
            break;
        case kCmdEffPosObject:
            if (base == nullptr) return false;
            out->position = CmdEffObjectPosition(base);
            break;
        case kCmdEffPosGiven:
            out->position = request.given;
            break;
        default:
            // The surface kinds arrive here too: this position is the anchor that
            // CalcHitSurfacePoint starts from.
            out->position = base != nullptr ? CmdEffObjectPosition(base) : request.given;
            break;
    }
    const bool surface = entry->anchorKind == kCmdEffPosHitSurface || entry->anchorKind == kCmdEffPosHitSurfaceRandom;
    if (surface) {
        // The surface offset is already in world space, so it is neither multiplied by offsetScale
        // nor turned. The entry's offsets were used there as size changes.
        offset = CalcHitSurfacePoint(out, request, *entry);
    } else {
        offset.x += request.offsetScale * entry->offset[0];
        offset.y += request.offsetScale * entry->offset[1];
        offset.z += request.offsetScale * entry->offset[2];
        // Moves the point forward by a share of the body width, so that wide characters get more
        // clearance. It is added after offsetScale and is not multiplied by it.
        if (entry->heightFactor > 0.0f && param != nullptr) offset.z = entry->heightFactor * param->m_width + offset.z;
        if (!IsZeroVec(offset)) offset = RotateByRotation(offset, turn);
    }
    out->position = varo::AddVec3(out->position, offset);
    // Kept apart from the position because the surface rotation is taken from it and an attached
    // effect uses it as its local position.
    out->rotatedOffset = offset;
    return true;
}

// Works in the order scale, base, position, rotation, since each step uses results of the one
// before. Null means either that the placement failed or that base selector 3 needs no object. On
// the early returns the scale is set but the rotation is left as it came.
varo::CObject* ResolveCmdEffectPlacement(CMD_EFF_PLACE_RESULT* out, const CMD_EFF_PLACE_REQ& request) {
    if (out == nullptr) return nullptr;
    float scale[2] = {1.0f, 1.0f};
    if (request.useGivenScale != 0) {
        scale[0] = request.givenScaleX;
        scale[1] = request.givenScaleY;
    } else {
        varo::CObject* reference = nullptr;
        if (request.scaleSelector == 1) {
            reference = request.objectA;
        } else if (request.scaleSelector == 2) {
            reference = request.objectB;
        } else if (request.scaleSelector == 3 && request.objectA != nullptr && request.objectB != nullptr) {
            CCharaParam* a = FindCharaParam(request.objectA);
            CCharaParam* b = FindCharaParam(request.objectB);
            // Selector 3 takes the shorter of the two by unscaled height, and objectB when they
            // are equal. If either lacks parameters the reference stays null and the scale remains
            // 1.
            if (a != nullptr && b != nullptr) reference = a->m_height < b->m_height ? request.objectA : request.objectB;
        }
        CalcCmdEffectScale(scale, CMD_EFF_SCALE_REQ{request.scaleDef, reference, request.scaleVariant});
    }
    out->scale = scale[0];

    varo::CObject* base = nullptr;
    switch (request.baseSelector) {
        case 1: base = request.objectA; break;
        case 2: base = request.objectB != nullptr ? request.objectB : request.objectA; break;
        // A fixed point in the world: it has no base object, so the position definition below is
        // skipped and the function returns null even on success.
        case 3: out->position = request.offset; break;
        case 4: base = CmdEffWeaponModel(request.objectA); break;
        default: break;
    }
    if (base == nullptr && request.baseSelector != 3) {
        // The given point replaces a missing base, except when a weapon was asked for and objectA
        // exists but shows none. In that case out->position keeps its earlier value.
        if (request.keepGiven != 0 && (request.baseSelector != 4 || request.objectA == nullptr)) {
            out->position = request.offset;
        }
        return nullptr;
    }
    if (base != nullptr) {
        // objectA is passed as the other side, so a surface point on objectB faces objectA.
        // scale[1] stretches the entry's offset along with the object.
        if (request.posDef == nullptr ||
            !CalcCmdEffectPos(out, CMD_EFF_POS_REQ{request.posDef, base, request.hitShapes, request.objectA,
                                                   request.offset, scale[1]})) {
            if (request.keepGiven != 0) out->position = request.offset;
            return nullptr;
        }
    }

    const uint8_t kind = out->entry != nullptr ? out->entry->anchorKind : 0;
    const varo::TVector3 horizontal{request.direction.x, 0.0f, request.direction.z};
    // The order of these branches is a priority: a given rotation wins over the anchor kind, and
    // the anchor kind wins over rotationMode. The random surface kind has no branch of its own and
    // follows rotationMode.
    if (request.useGivenRotation != 0) {
        out->rotation = request.givenRotation;
    } else if (kind == kCmdEffPosHitSurface) {
        // The offset points from the target's anchor out to the surface, so the effect faces away
        // from the body. A zero offset leaves the rotation as it was.
        if (!IsZeroVec(out->rotatedOffset)) MakeQuatFromDir(&out->rotation, varo::NormalizeVec3(out->rotatedOffset));
    } else if (kind == kCmdEffPosGiven) {
        if (!IsZeroVec(horizontal)) {
            // The effect looks back along the ground part of the direction: for a direction of (1,
            // 0, 0) it faces -X. Without a ground part it looks from the base towards the placed
            // point.
            MakeQuatFromDir(&out->rotation, varo::NormalizeVec3(varo::TVector3{-horizontal.x, 0.0f, -horizontal.z}));
        } else if (base != nullptr) {
            varo::TVector3 to = varo::SubVec3(out->position, CmdEffObjectPosition(base));
            to.y = 0.0f;
            if (!IsZeroVec(to)) MakeQuatFromDir(&out->rotation, varo::NormalizeVec3(to));
        }
    } else {
        switch (request.rotationMode) {
            case 1:
            case 2:
                // Mode 1 looks from objectA to objectB and mode 2 the other way, with the height
                // difference included. Without objectB both modes take objectA's own rotation.
                if (request.objectB == nullptr) {
                    if (request.objectA != nullptr) out->rotation = CmdEffObjectRotation(request.objectA);
                } else {
                    const varo::TVector3 a = CmdEffObjectPosition(request.objectA);
                    const varo::TVector3 b = CmdEffObjectPosition(request.objectB);
                    const varo::TVector3 d = request.rotationMode == 1 ? varo::SubVec3(b, a) : varo::SubVec3(a, b);
                    if (!IsZeroVec(d)) MakeQuatFromDir(&out->rotation, varo::NormalizeVec3(d));
                }
                break;
            case 3:
                if (request.keepRotation == 0 && request.objectA != nullptr) {
                    out->rotation = CmdEffObjectRotation(request.objectA);
                }
                break;
            case 4:
                out->rotation = request.objectB != nullptr   ? CmdEffObjectRotation(request.objectB)
                                : request.objectA != nullptr ? CmdEffObjectRotation(request.objectA)
                                                             : varo::TVector4{0.0f, 0.0f, 0.0f, kCmdEffEulerMarker};
                break;
            case 5:
            case 6:
                // Modes 5 and 6 read the entry's anchorInt as a node whatever the anchor kind is.
                // If the base has no such node, the rotation stays unchanged.
                if (request.keepRotation == 0 && out->entry != nullptr && base != nullptr) {
                    uint32_t cell = 0;
                    const varo::TMatrix34* bone =
                        base->GetNodeWorldMatrix(&cell, static_cast<uint32_t>(out->entry->anchorInt));
                    if (bone != nullptr) {
                        varo::TMatrix34 axes;
                        varo::NormalizeMatrixAxes(axes, *bone);
                        out->rotation = varo::MatrixToQuat(axes);
                    }
                }
                break;
            default: break;
        }
    }
    // Must stay last: the rotation above is worked out from the position the definition gave, and
    // only then does the given point replace it. rotatedOffset is not changed.
    if (request.keepGiven != 0) out->position = request.offset;
    return base;
}

// Resolves a placement without creating anything. The result is reset first, so values the caller
// left in out do not survive; true is returned for selector 3 as well, where a null base is
// normal.
bool CreateCmdEffectObject(CMD_EFF_PLACE_RESULT* out, const CmdEffPosDef* pos, varo::CObject* source,
                           varo::CObject* target) {
    if (out == nullptr || pos == nullptr) return false;
    CMD_EFF_PLACE_REQ request;
    request.objectA = source;
    request.objectB = target;
    request.posDef = pos->posKind;
    request.scaleDef = pos->sclKind;
    // The bytes hold the base selector, the rotation mode and the scale selector in this order.
    // SpawnCmdEffect reads the fourth to decide whether to attach the effect.
    request.baseSelector = pos->values5to8[0];
    request.rotationMode = pos->values5to8[1];
    request.scaleSelector = pos->values5to8[2];
    *out = CMD_EFF_PLACE_RESULT{};
    return ResolveCmdEffectPlacement(out, request) != nullptr || request.baseSelector == 3;
}

varo::CObject* SpawnCmdEffectFromRequest(CMD_EFF_PLACE_RESULT* out, const CMD_EFF_PHASE_PLAY& record,
                                         const CmdEffPosDef* seqDef) {
    if (out == nullptr) return nullptr;
    CMD_EFF_PLACE_REQ request;
    request.objectA = CmdEffEndObject(record.ownChara, record.ownObject);
    request.objectB = CmdEffEndObject(record.targetChara, record.targetObject);
    if (CColCollection* collection = request.objectB != nullptr ? FindColCollection(request.objectB) : nullptr) {
        const int32_t part = record.targetPart;
        // A negative or too large part leaves hitShapes unset, and a surface point is then taken
        // on the body cylinder.
        if (part >= 0 && static_cast<uint32_t>(part) < collection->m_ColPartNum) {
            request.hitShapes = &collection->m_ColPartInfo[part];
        }
    }
    request.offset = record.offset;
    request.direction = record.direction;
    request.givenRotation = record.rotation;
    request.useGivenRotation = record.useRotation;
    request.givenScaleX = record.givenScale[0];
    request.givenScaleY = record.givenScale[1];
    request.useGivenScale = record.useGivenScale;
    request.keepGiven = record.placeAtOffset;
    request.scaleVariant = record.scaleVariant;
    // Without a definition the selectors keep the request's defaults, while the scale, rotation
    // and point given in the record still apply.
    if (seqDef != nullptr) {
        request.posDef = seqDef->posKind;
        request.scaleDef = seqDef->sclKind;
        request.baseSelector = seqDef->values5to8[0];
        request.rotationMode = seqDef->values5to8[1];
        request.scaleSelector = seqDef->values5to8[2];
    }
    return ResolveCmdEffectPlacement(out, request);
}

varo::CEffectObjComponent* SpawnCmdEffect(const CMD_EFF_PHASE_PLAY& record, uint32_t effectId,
                                          const CmdEffPosDef* seqDef) {
    if (effectId == 0) return nullptr;
    CMD_EFF_PLACE_RESULT placed;
    // A null base does not stop the spawn. The effect then plays unattached at the position in
    // placed.
    varo::CObject* base = SpawnCmdEffectFromRequest(&placed, record, seqDef);

    varo::EFFECT_PLAY_PARAM play;
    varo::InitEffectPlayParam(&play);
    play.effectId = effectId;
    play.position = placed.position;
    play.stages[0].motionHash = record.effParamA;
    play.stages[1].motionHash = record.effParamB;
    play.stages[2].motionHash = record.effParamC;
    // The record's phase is checked against the eight phases before indexing. Outside that range
    // the effect still plays, just without the phase's flag and hold time.
    const CmdEffPhase* phase = record.cmdEffDef != nullptr && record.phase < 8 ? &record.cmdEffDef->phases[record.phase]
                                                                                 : nullptr;
    play.flagA = static_cast<uint8_t>(record.effFlags | (phase != nullptr ? phase->flag4 : 0));
    play.delay = record.effDelay;
    play.flagB = 5;
    play.reduced = record.reduced;
    varo::CEffectObjComponent* effect = varo::GetEffectController()->CreateEffect(play);
    varo::CObject* object = effect != nullptr ? effect->GetObject() : nullptr;
    // An effect without an object counts as a failed spawn, because rotation, scale and attachment
    // are set on the object.
    if (object == nullptr) return nullptr;
    object->SetLocalRot(placed.rotation);
    object->SetLocalScale(varo::TVector3{placed.scale, placed.scale, placed.scale});
    if (base != nullptr && seqDef != nullptr && seqDef->values5to8[3] != 0) {
        // Bone 0 is passed for the kinds that are not tied to a node; a bone entry passes the same
        // node its position came from.
        const uint32_t bone = placed.entry != nullptr && placed.entry->anchorKind == kCmdEffPosBone
                                  ? static_cast<uint32_t>(placed.entry->anchorInt)
                                  : 0;
        object->SetAttach(base, true, bone, false);
        object->SetInheritFlags(seqDef->flags);
        // The world position given at creation is replaced by the offset from the base, so this
        // belongs after the attachment.
        object->SetLocalPos(placed.rotatedOffset);
    }
    if (phase != nullptr && phase->value7 > 0.0f) effect->SetHold(phase->value7);
    // An effect placed on an object stands on the ground under it.
    if (placed.entry != nullptr && placed.entry->anchorKind == kCmdEffPosObject) FindOrAddPutGroundComponent(object);
    return effect;
}

// A script takes precedence over the phase's effect, and it yields null although something was
// started. Callers therefore cannot read null as proof that nothing plays.
varo::CEffectObjComponent* PlayCmdEffectPhase(const CMD_EFF_PHASE_PLAY& record) {
    if (record.cmdEffDef == nullptr || record.phase >= 8) return nullptr;
    const CmdEffPhase& phase = record.cmdEffDef->phases[record.phase];
    if (phase.scriptId != 0) {
        CMD_EFF_INSTANCE_START start;
        start.cmdEffDef = record.cmdEffDef;
        start.phase = record.phase;
        start.ownChara = record.ownChara;
        start.targetChara = record.targetChara;
        start.ownBattleChara = record.ownBattleChara;
        start.targetBattleChara = record.targetBattleChara;
        start.playCmd = static_cast<uint32_t>(record.playCmd);
        // The instance's first step runs with a frame time of 0, so time starts to count with the
        // next update.
        StartCmdEffectInstance(0.0f, start);
        return nullptr;
    }
    if (phase.value2 == 0) return nullptr;
    // A position definition in the record overrides the phase's own. With neither, nothing is
    // spawned.
    const CmdEffPosDef* seqDef = record.effSeqDef != nullptr ? record.effSeqDef : phase.pos;
    if (seqDef == nullptr) return nullptr;
    return SpawnCmdEffect(record, static_cast<uint32_t>(phase.value2), seqDef);
}

// The record names no objects, so no base is found and placeAtOffset puts the effect on the point,
// unattached. A script phase does not receive the point, because the start data has no field for a
// position.
varo::CEffectObjComponent* PlayCmdEffectPhaseAt(const varo::TVector3& point, const CmdEffDefineInfo* define,
                                                uint8_t phase) {
    CMD_EFF_PHASE_PLAY record;
    record.cmdEffDef = define;
    record.phase = phase;
    record.offset = point;
    record.placeAtOffset = 1;
    return PlayCmdEffectPhase(record);
}

// The map objects are looked up at the time of the call. A character that is not found gives
// handle 0 and thus no object, while the battle handles still go on to a script phase.
varo::CEffectObjComponent* PlayCmdEffectPhaseForCharas(uint32_t ownBattleChara, uint32_t targetBattleChara,
                                                       const CmdEffDefineInfo* define, uint8_t phase) {
    CMD_EFF_PHASE_PLAY record;
    record.cmdEffDef = define;
    record.phase = phase;
    record.ownBattleChara = ownBattleChara;
    record.targetBattleChara = targetBattleChara;
    record.ownChara = BtlCharaMapObject(ownBattleChara);
    record.targetChara = BtlCharaMapObject(targetBattleChara);
    return PlayCmdEffectPhase(record);
}

}  // namespace vesk
