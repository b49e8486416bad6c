// Ground beams and the effects put along them (see scaling_along_ground.h).
#include "game/battle/bullets/scaling_along_ground.h"

#include <cmath>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/effect/effect_obj_out_anim.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/model/anime/animation.h"
#include "engine/model/model_object.h"
#include "engine/object/component_lookup.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/property/param_value.h"
#include "engine/object/search_list.h"
#include "engine/physics/ray_query.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/record_lookups.h"
#include "game/world/objects/map_object.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/chara/army_hit_cmd_obj.h"
#include "game/data/effects/effect_define_config.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_sound_config.h"
#include "game/effect/effect_obj_components.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/seam.h"
#include "game/world/army_battle_view.h"

namespace vesk {
using varo::operator""_h;

// clang-format off
VARO_PROPERTY_TABLE(CScalingAlongGround, nullptr){
    // The rows cover the settings only; running state such as `sweep`, `forced`, `lastHit` and the
    // stored beam ends has no row here.
    VARO_PROP_NAMED(startBoneCrc, "StartBoneCRC", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(endBoneCrc, "EndBoneCRC", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(endBoneOnGround, "EndBone_OnGroundFlag", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(colAttrWord0, "ColAttrWord0", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(colAttrWord1, "ColAttrWord1", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
} VARO_PROPERTY_TABLE_END;

// As above, only settings have rows: `putCount`, `nextChangeCount`, `lastPutPos` and the effect
// ids looked up by PreBuild are left out.
VARO_PROPERTY_TABLE(CPutEffectEqualInterval, nullptr){
    VARO_PROP_NAMED(attachEffect, "AttachEffect", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(putEffect, "PutEffect", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(putCmd, "PutCmd", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(putCmdBullet, "PutCmdBullet", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(rotEndBone, "PutEffect_RotEndBone", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(lengthSpan, "PutEffect_LengthSpan", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(scaleRandMin, "PutEffect_ScaleRandMin", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(scaleRandMax, "PutEffect_ScaleRandMax", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(posOfsRandMin, "PutEffect_PosOfsRandMin", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(posOfsRandMax, "PutEffect_PosOfsRandMax", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(durationRandMin, "PutEffect_DurationRandMin", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(durationRandMax, "PutEffect_DurationRandMax", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(groundAtr, "PutEffect_GroundAtr", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(groundDurationRate, "PutEffect_GroundDurationRate", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(groundScaleRate, "PutEffect_GroundScaleRate", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(lengthSpanNotScale, "PutEffect_LengthSpanNotScaleFlag", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(hold, "PutEffect_HoldFlag", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(putChangeEffect, "PutChangeEffect", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(putCmdChangeBullet, "PutCmdChangeBullet", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(posChangeRandMin, "PutEffect_PosChangeRandMin", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(posChangeRandMax, "PutEffect_PosChangeRandMax", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
} VARO_PROPERTY_TABLE_END;

// The two nested structs are rows of their own, so their settings are reached through them; the
// table continues that of CComponent.
VARO_PROPERTY_TABLE(CScalingAlongGroundComponent, varo::CComponent::PropertyTable()){
    VARO_PROP_NAMED(m_boneInfo, "BoneInfo", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_effectInfo, "EffectInfo", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_throughType, "ThroughType", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CScalingAlongGroundComponent::StaticComponentType() {
    // A function-local static is built on the first call and keeps one address afterwards, so the
    // pointer can serve as the type's identity.
    static varo::CComponentType s_type("CScalingAlongGroundComponent", varo::kPhase04);
    return &s_type;
}

varo::CComponentType* CSparkCreaterComponent::StaticComponentType() {
    static varo::CComponentType s_type("CSparkCreaterComponent", varo::kPhase02);
    return &s_type;
}

namespace scaling_along_ground_detail {

// Every random draw here uses this one channel: sizes, times and offsets through RandomUnit, and
// the change counts directly.
constexpr uint16_t kBeamRandomChannel = 2;
constexpr uint32_t kBeamQueryFlags = 14;
// Both Step methods move the hit point this far along the returned direction before putting
// effects, so that they do not start exactly in the surface.
constexpr float kHitLift = 0.0001f;

varo::TVector3 Add(const varo::TVector3& a, const varo::TVector3& b) {
    return varo::TVector3(a.x + b.x, a.y + b.y, a.z + b.z);
}
varo::TVector3 Sub(const varo::TVector3& a, const varo::TVector3& b) {
    return varo::TVector3(a.x - b.x, a.y - b.y, a.z - b.z);
}
varo::TVector3 Scale(const varo::TVector3& a, float k) {
    return varo::TVector3(a.x * k, a.y * k, a.z * k);
}
// Without a channel the answer is 0, so Update then takes the smallest scale, the longest duration
// and the smallest offset, because its duration uses 1 - r.
float RandomUnit() {
    varo::IRand* random = varo::GetRandomChannel(kBeamRandomChannel);
    return random != nullptr ? random->RandFloat() : 0.0f;
}

// The bone's world position; false when the model has no such bone (a model answers its own
// matrix for a bone it lacks, so the bone is looked up first).
bool BonePosition(varo::CObject* owner, uint32_t bone, varo::TVector3* out) {
    // Bone 0 counts as no bone and 0xFFFF is the lookup's "not found". `out` is written only on
    // success, which lets GetStartPosition put its fallback in place after a false.
    if (owner == nullptr || bone == 0 || owner->FindNode(bone) == 0xFFFFu) return false;
    uint32_t cell = 0;
    const varo::TMatrix34* matrix = owner->GetNodeWorldMatrix(&cell, bone);
    if (matrix == nullptr) return false;
    *out = varo::GetMatrixTranslation(*matrix);
    return true;
}

// The vector in the end bone's local frame (its rotation only).
varo::TVector3 ToBoneFrame(varo::CObject* owner, uint32_t bone, const varo::TVector3& v) {
    // The owner is not tested here: both callers have already read this same bone through
    // BonePosition. Without a matrix the vector comes back unchanged, still in world axes.
    uint32_t cell = 0;
    const varo::TMatrix34* matrix = owner->GetNodeWorldMatrix(&cell, bone);
    if (matrix == nullptr) return v;
    varo::TMatrix34 inverse;
    // `v` is a difference of two points, not a point, so only the 3x3 part is inverted and the
    // bone's translation plays no part.
    varo::InverseMatrix33(inverse, *matrix);
    return varo::RotateVectorByMatrix(inverse, v);
}

// The shortened vector: `length` less off its end, zero when it is no longer than that.
varo::TVector3 Shorten(const varo::TVector3& v, float by) {
    // The negated test also sends a NaN length to the zero vector, and it keeps the division away
    // from a zero length. A vector of length 5 shortened by 0.001 is scaled by 0.9998 and ends
    // 4.999 long.
    const float length = varo::LengthVec3(v);
    if (!(length > by)) return varo::TVector3(0.0f, 0.0f, 0.0f);
    return Scale(v, (length - by) / length);
}

// The result of one cast. On a miss the vectors and the material keep their zeros, so `hit` has to
// be tested before they are used.
struct BeamRay {
    bool hit = false;
    varo::TVector3 position{0.0f, 0.0f, 0.0f};
    varo::TVector3 normal{0.0f, 0.0f, 0.0f};
    uint32_t material = 0;
};

// Casts from one point to another. The ray record holds references to the fields of `out`, so
// CastScalingAlongGroundRay writes its results straight into the value returned here.
BeamRay CastBeam(const CScalingAlongGround& beam, const varo::TVector3& from, const varo::TVector3& to) {
    BeamRay out;
    const varo::TVector3 span = Sub(to, from);
    const float length = varo::LengthVec3(span);
    // Two equal points give no direction and count as a miss; this also guards the division below.
    // It can happen in a sweep when the tip has not moved.
    if (!(length > 0.0f)) return out;
    const SCALING_ALONG_GROUND_RAY ray{beam, out.position, out.normal, out.material};
    out.hit = CastScalingAlongGroundRay(ray, from, Scale(span, 1.0f / length), length);
    return out;
}

// Whether the owner's model can be read: a model object with a skeleton, its animation (when it
// has one) loaded.
bool OwnerModelReady(varo::CObject* owner) {
    // A model without an animation is accepted as ready; one with an animation has to wait until
    // that is loaded, since the bones are read right afterwards.
    varo::gmdCObjModel* model = varo::GetObjectModel(owner);
    if (model == nullptr || model->GetSkeleton() == nullptr) return false;
    varo::gmdCAnimation* animation = varo::FindAnimation(owner);
    return animation == nullptr || animation->IsReady();
}

// Id 0 means "no effect" here, in ReleaseEffect and in CreateAt, so callers can pass unset
// settings without testing them.
void PreBuildEffect(uint32_t id) {
    if (id != 0) varo::GetEffectController()->PreBuildById(id);
}
// `id` is the function's own copy, so whatever the call does through the pointer, the caller's
// field keeps its value. Release clears its looked-up ids itself for that reason.
void ReleaseEffect(uint32_t id) {
    if (id != 0) varo::ReleaseEffectResource(&id);
}

// Returns the object that carries the new effect, not the component; null for id 0 or when the
// effect could not be created.
varo::CObject* CreateAt(uint32_t id, const varo::TVector3& position, const varo::TVector4& rotation,
                        const varo::TVector3& scale) {
    if (id == 0) return nullptr;
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = id;
    request.position = position;
    request.rotation = rotation;
    request.scale = scale;
    varo::CEffectObjComponent* effect = varo::CreateEffect(request);
    return effect != nullptr ? effect->GetObject() : nullptr;
}

varo::CEffectObjComponent* EffectOf(varo::CObject* object) {
    return object != nullptr ? varo::FindEffectObjComponent(object) : nullptr;
}

// The turn of a put effect: the shortest turn of +Z onto the direction, then a quarter turn
// about x.
varo::TVector4 PutRotation(const varo::TVector3& direction) {
    // The result is the product q * (h, 0, 0, h), so the quarter turn acts in the effect's own
    // frame and brings its +Y onto the direction. For a direction of +Z, q is the identity and the
    // result is (h, 0, 0, h).
    varo::TVector4 q;
    MakeQuatFromDir(&q, direction);
    const float h = 0.70710678f;  // quaternion (h, 0, 0, h)
    return varo::TVector4(q.w * h + q.x * h, q.y * h + q.z * h, q.z * h - q.y * h, q.w * h - q.x * h);
}

// Hands the beam's three vectors to the object's light data and then to its particles. An object
// that is missing or has no light data is left alone, so Step can pass the result of a handle
// lookup unchecked.
void LightBeam(varo::CObject* object, const CScalingAlongGround& beam) {
    if (object == nullptr) return;
    auto* light = dynamic_cast<CEffectLightData*>(object->FindProperty("CEffectLightData"_h, false));
    if (light == nullptr) return;
    light->SetBeamVectors(beam.normalSlot, beam.reverseDir, beam.hitPos);
    // The particles are what shows the beam: they take the same rows and the object's beam mode.
    EFFECT_LIGHT_SETTINGS settings;
    settings.beamA = beam.normalSlot;
    settings.beamB = beam.reverseDir;
    settings.beamC = beam.hitPos;
    settings.source = light;
    ApplyEffectLightToParticles(settings, object->GetSearchHandle());
}

}  // namespace scaling_along_ground_detail

// Casts one ray and fills the record's references. `direction` must have length 1, as `length` is
// the distance searched. On false the outputs keep what they held, which CastBeam relies on for
// its zeros.
bool CastScalingAlongGroundRay(const SCALING_ALONG_GROUND_RAY& ray, const varo::TVector3& origin,
                               const varo::TVector3& direction, float length) {
    if (!(length > 0.0f)) return false;
    // The beam's two attribute words form the first half of the filter; the other two words stay
    // 0.
    const uint32_t filter[4] = {ray.beam.colAttrWord0, ray.beam.colAttrWord1, 0, 0};
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQuery(query, varo::TVector4(origin.x, origin.y, origin.z, 1.0f),
                           varo::TVector4(direction.x, direction.y, direction.z, 0.0f), length, filter,
                           varo::kRayOutDistance | varo::kRayOutPosition | varo::kRayOutNormal | varo::kRayOutShapeWords,
                           0.0f);
    // Set after InitRaycastQuery, which prepares the whole record and could otherwise overwrite
    // the value.
    query.queryFlags = scaling_along_ground_detail::kBeamQueryFlags;
    varo::RAY_HIT_RESULT hit;
    varo::ClearHitResult(hit);
    varo::RAY_HIT_SHAPE_INFO shape{};
    // The nearest shape that blocks on the beam's word 0; the ones it only touches do not stop it.
    if (!varo::RaycastNearestBlock(query, &hit, &shape)) return false;
    ray.hitPos = varo::TVector3(hit.position.x, hit.position.y, hit.position.z);
    ray.hitNormal = varo::TVector3(hit.normal.x, hit.normal.y, hit.normal.z);
    // Shapes marked 0x40 in word 0 stand for one ground kind whatever their own attribute says.
    constexpr uint32_t kMarkedGroundAttribute = 0x400;
    // With word 0 = 0x41 the answer is 0x400, that is bit 10, even if word 1 says 0x4; with word 0
    // = 0x01 it is that 0x4. The ground and sound lookups further down turn this mask into a row
    // by its lowest set bit.
    ray.attribute = (shape.words[0] & 0x40u) != 0 ? kMarkedGroundAttribute : shape.word1Low24;
    return true;
}

using namespace scaling_along_ground_detail;

// Falls back to the owner's own world position when the start bone is unset or not in the model,
// and to the origin without an owner.
varo::TVector3 CScalingAlongGround::GetStartPosition(varo::CObject* owner) const {
    varo::TVector3 start(0.0f, 0.0f, 0.0f);
    if (owner == nullptr) return start;
    if (!BonePosition(owner, startBoneCrc.value, &start)) start = varo::GetMatrixTranslation(owner->GetWorldMatrix());
    return start;
}

// Finds where the beam from the start bone through the end bone meets the ground. The three
// outputs are written only when it returns true. It also refreshes the vectors LightBeam reads and
// stores this beam for the next call's sweep, so it is meant to run once per step.
bool CScalingAlongGround::Calc(varo::TVector3* hit, varo::TVector3* direction, uint32_t* material,
                               varo::CObject* owner) {
    // A point set by ForceHitPos replaces bones and ray. `normalSlot` then holds the reversed beam
    // direction, and material 0 matches no ground attribute. The stored beam ends and `lastHit`
    // are not touched on this path.
    if (endBoneOnGround && forced != 0) {
        *hit = forcedPos;
        *direction = normalSlot;
        *material = 0;
        return true;
    }
    if (owner == nullptr || !owner->IsActiveInHierarchy() || varo::GetObjectModel(owner) == nullptr) return false;
    varo::TVector3 start, end;
    if (!BonePosition(owner, startBoneCrc.value, &start) || !BonePosition(owner, endBoneCrc.value, &end)) return false;
    float length = varo::LengthVec3(Sub(end, start));
    // Bones at the same place give no direction, so there is no beam; the division below depends
    // on this test.
    if (!(length > 0.0f)) return false;
    const varo::TVector3 d = Scale(Sub(end, start), 1.0f / length);
    // The beam runs past the end bone by `extraLength`: with the bones 2.0 apart and 0.2 extra,
    // the tip lies 2.2 from the start.
    length += extraLength;
    const varo::TVector3 beamTip = Add(start, Scale(d, length));
    // Set once a beam could be formed, whether or not the ray below hits.
    resolved = 1;
    BeamRay ray = CastBeam(*this, start, beamTip);
    bool backward = false;
    // The sweep applies when hit and miss change over from the last call. Two hits or two misses
    // in a row keep the plain result.
    if (sweep != 0) {
        if (ray.hit && lastHit == 0) {
            // Between frames the tip may have passed the ground: the way from the previous tip.
            const BeamRay refined = CastBeam(*this, previousEnd, beamTip);
            // The plain hit stays when the sweep finds nothing, so this second ray can move the
            // hit point but not lose it.
            if (refined.hit) ray = refined;
        } else if (!ray.hit && lastHit != 0) {
            // The beam hit before and misses now: the ray runs from the new tip back to
            // `previousEnd`. A hit found this way is marked `backward`, since its normal belongs
            // to a ray that did not follow the beam.
            ray = CastBeam(*this, beamTip, previousEnd);
            backward = ray.hit;
        }
    }
    // A backward hit enters neither branch: the light vectors and `endOffset` keep their earlier
    // values, although the method still reports the hit.
    if (endBoneOnGround) {
        const varo::TVector3 minusD = Scale(d, -1.0f);
        if (ray.hit && !backward) {
            normalSlot = ray.normal;
            reverseDir = minusD;
            hitPos = ray.position;
            // The way from the tip back to the hit, less 0.001, in the end bone's axes. If the tip
            // lies 3 past the hit, the offset is 2.999 long, so tip plus offset stays 0.001 beyond
            // the surface.
            endOffset = ToBoneFrame(owner, endBoneCrc.value, Shorten(Sub(ray.position, beamTip), 0.001f));
        } else if (!ray.hit) {
            // On a miss no surface is known: the reversed beam direction stands in for the normal,
            // and the hit point and offset go to zero.
            normalSlot = minusD;
            reverseDir = minusD;
            hitPos = varo::TVector3(0.0f, 0.0f, 0.0f);
            endOffset = varo::TVector3(0.0f, 0.0f, 0.0f);
        }
    }
    // The older ends must be saved before `beamEnd` and `beamStart` take the new values, or they
    // would be lost.
    previousEnd = beamEnd;
    previousStart = beamStart;
    beamEnd = beamTip;
    beamStart = start;
    // Read by the next call to decide on a sweep. A backward hit counts as a hit too.
    lastHit = ray.hit ? 1 : 0;
    if (ray.hit) {
        *hit = ray.position;
        *direction = ray.normal;
        *material = ray.material;
    }
    return ray.hit;
}

// Lays `point` onto the beam's line and stores it as the result Calc returns while `forced` is
// set. It works only for beams with `endBoneOnGround`; on false no field has changed.
bool CScalingAlongGround::ForceHitPos(varo::CObject* owner, const varo::TVector3& point, uint8_t flag) {
    if (!endBoneOnGround || varo::GetObjectModel(owner) == nullptr) return false;
    varo::TVector3 start, end;
    if (!BonePosition(owner, startBoneCrc.value, &start) || !BonePosition(owner, endBoneCrc.value, &end)) return false;
    float length = varo::LengthVec3(Sub(end, start));
    if (!(length > 0.0f)) return false;
    const varo::TVector3 d = Scale(Sub(end, start), 1.0f / length);
    // The length of the current `endOffset` is taken off before the new offset is worked out: with
    // bones 5 apart, no extra length and an offset 1 long, the tip is taken at 4.
    length += extraLength - varo::LengthVec3(endOffset);
    const varo::TVector3 beamTip = Add(start, Scale(d, length));
    // As `d` has length 1, the dot product is the distance along the beam. With the start at the
    // origin, `d` = (0, 0, 1) and the point (1, 2, 3) it is 3, and the point becomes (0, 0, 3).
    // The value is not clamped to the beam's length.
    const float along = varo::DotVec3(Sub(point, start), d);
    const varo::TVector3 projected = Add(start, Scale(d, along));
    hitPos = projected;
    // The same point is kept twice: `forcedPos` is what Calc hands out, `hitPos` is what LightBeam
    // reads.
    forcedPos = projected;
    // No ray was cast, so no surface normal exists; the reversed beam direction takes its place in
    // both slots.
    normalSlot = Scale(d, -1.0f);
    reverseDir = normalSlot;
    endOffset = ToBoneFrame(owner, endBoneCrc.value, Shorten(Sub(projected, beamTip), 0.01f));
    forced = 1;
    // A nonzero flag makes the component's Step leave the attached effect's light vectors alone.
    forcedArgument = flag;
    return true;
}

// Chooses the bullet command for the next put and, when it is the change bullet's turn, moves the
// next turn on. Because of that side effect it should be called once per bullet. With both limits
// at 3 and a count starting at 0, the change bullet comes at counts 3, 6 and 9; a
// `nextChangeCount` of 0 turns changes off.
uint32_t CPutEffectEqualInterval::NextPutBullet(bool icePillar) {
    using varo::operator""_h;
    if (putCmdChangeBullet.value != 0 && changeBulletReady && nextChangeCount != 0 && nextChangeCount == putCount) {
        nextChangeCount += posChangeRandMin;
        // With a maximum at or below the minimum the step is fixed. The test also keeps the
        // unsigned subtraction from wrapping round.
        if (posChangeRandMin < posChangeRandMax)
            nextChangeCount += static_cast<uint32_t>(varo::GetRandomIntRange(
                kBeamRandomChannel, 0, static_cast<int32_t>(posChangeRandMax - posChangeRandMin)));
        return putCmdChangeBullet.value;
    }
    // Owners of the ice pillar models get this fixed command in place of the configured one; a
    // change bullet due above goes before it.
    return icePillar ? "cb00010_ice_pillar"_h : putCmdBullet.value;
}

// Creates the put bullet's hit effect at `at`, tied to `carrier` when there is one. It needs the
// owner's command parameters, a live command and its character. `putCmdBullet` must be set even
// for owners whose bullet is then replaced.
bool CPutEffectEqualInterval::PutCmdBulletAt(const varo::TVector3& at, varo::CObject* owner, varo::CObject* carrier) {
    const CBattleCmdEffParam* param = varo::FindComponent<CBattleCmdEffParam>(owner);
    CBattleManager* manager = GetBattleManager();
    if (putCmdBullet.value == 0 || param == nullptr || manager == nullptr) return false;
    BTL_CMD_INFO* cmd = manager->GetCmdInfo(param->m_cmdHandle);
    const BtlCharaWork* chara = param->m_owner != 0 ? manager->GetChara(param->m_owner) : nullptr;
    if (cmd == nullptr || chara == nullptr) return false;
    const bool icePillar = IsBtlCharaModel(chara, "cb00010_dorara_01"_h) || IsBtlCharaModel(chara, "cb00010_dorara_02"_h) ||
                           IsBtlCharaModel(chara, "cb00010_dorara_03"_h);
    CMD_HIT_EFFECT_VALUES values;
    values.position = at;
    values.placeAtPosition = 1;
    values.attachTo = carrier != nullptr ? carrier->GetSearchHandle() : 0;
    if (CreateCmdHitEffect(*manager, NextPutBullet(icePillar), *cmd, values) == nullptr) return false;
    // Counted only after a bullet was really created. Update compares the same count to decide on
    // the change effect, so effect and bullet stay in step.
    ++putCount;
    return true;
}

// Starts the put command at the place of a put effect. Owners with command parameters go through
// the battle manager; the others are treated as army units. Null does not mean that nothing
// happened: the army route returns it after spawning its hit too.
varo::CObject* CPutEffectEqualInterval::PutCmdAt(const varo::TVector3& at, const varo::TVector4& rotation,
                                                 varo::CObject* put, varo::CObject* owner) {
    if (owner == nullptr) return nullptr;
    const CBattleCmdEffParam* param = varo::FindComponent<CBattleCmdEffParam>(owner);
    if (param == nullptr) {
        // An army unit's beam: its carrier names the command object whose follow-up hit lands
        // where the effect was put. Only an army battle reads the carrier, so none is added to
        // an owner outside one.
        const IArmyBattleView* army = Seam<IArmyBattleView>::Get();
        if (army == nullptr || !army->IsBattleRunning(nullptr)) return nullptr;
        CArmyHitCmdObj* carrier = FindOrAddArmyHitCmdObj(owner);
        if (carrier == nullptr) return nullptr;
        // Place and rotation must be in the carrier before the call below, which receives only the
        // carrier. The carrier is found again on later puts and overwritten.
        carrier->m_vector = at;
        carrier->m_rotation = rotation;
        army->SpawnHitCmdFromEffect(*carrier);
        return nullptr;
    }
    CBattleManager* manager = GetBattleManager();
    const BtlCharaWork* chara = manager != nullptr && param->m_owner != 0 ? manager->GetChara(param->m_owner) : nullptr;
    // The character is null when there is no battle manager as well, so this test also covers the
    // manager used further down.
    if (putCmd.value == 0 || chara == nullptr) return nullptr;
    const CmdEffDefineInfo* define = FindCmdEffectData(putCmd.value);
    CMD_EFFECT_START start;
    InitCmdBulletParam(&start);
    start.effect = define;
    start.owner = chara->objectHandle;
    start.ownBattleChara = chara->inUse;
    start.position = at;
    start.atPosition = 1;
    varo::CObject* carrier = StartNextCmdEffect(start);
    // When the command starts no object of its own, the put effect's object carries the hits
    // instead.
    if (carrier == nullptr) carrier = put;
    if (carrier == nullptr) return nullptr;
    // The carrier's hits are the put command's, struck by the owner's character.
    const uint32_t holder = chara->inUse;
    SetCmdEffectHitOfChara(carrier, putCmd.value, holder, 0.0f);
    CBattleCmdEffParam* hit = FindOrAddCmdEffParam(carrier);
    if (hit == nullptr) return carrier;
    // The definition and hit part have to be in place before OnCmdEventHit, which is given this
    // component to work from.
    hit->m_cmdDefine = define;
    hit->m_hitPart = "cmn_hit"_h;  // the record names no hit set of its own
    OnCmdEventHit(*manager, nullptr, hit, carrier);
    return carrier;
}

// Looks up the effects the puts can need and builds them ahead of use. The ids found through
// command records are kept, so that Release gives back the same ones without a second lookup.
void CPutEffectEqualInterval::PreBuild() {
    PreBuildEffect(attachEffect.value);
    PreBuildEffect(putEffect.value);
    PreBuildEffect(putChangeEffect.value);
    // "PutCmd"'s own effect, that of its record's plain phase.
    const CmdEffDefineInfo* define = putCmd.value != 0 ? FindCmdEffectData(putCmd.value) : nullptr;
    // The id is taken only from a first phase with script id 0 and a positive value. Testing the
    // sign first keeps a negative number from becoming a huge unsigned id.
    putCmdEffect = define != nullptr && define->phases[0].scriptId == 0 && define->phases[0].value2 > 0
                       ? static_cast<uint32_t>(define->phases[0].value2)
                       : 0;
    PreBuildEffect(putCmdEffect);
    // A put command's bullet: what flies and what plays as it sets out.
    const auto preBuildBullet = [](uint32_t command, uint32_t* effects) {
        const CmdEffDefineInfo* record = command != 0 ? FindCmdEffectData(command) : nullptr;
        const CmdEffBulletInfo* bullet = record != nullptr ? record->bullet : nullptr;
        effects[0] = bullet != nullptr && bullet->value3 > 0 ? static_cast<uint32_t>(bullet->value3) : 0;
        // The second id is used only when `flag54` is 0; otherwise it stays 0 and is skipped both
        // here and in Release.
        effects[1] = bullet != nullptr && bullet->flag54 == 0 && bullet->ints[1] > 0 ? static_cast<uint32_t>(bullet->ints[1]) : 0;
        PreBuildEffect(effects[0]);
        PreBuildEffect(effects[1]);
        return bullet != nullptr;
    };
    preBuildBullet(putCmdBullet.value, bulletEffects);
    changeBulletReady = preBuildBullet(putCmdChangeBullet.value, changeBulletEffects);
    // The first change count is drawn the same way as the later steps in NextPutBullet.
    nextChangeCount = posChangeRandMin;
    if (posChangeRandMin < posChangeRandMax)
        nextChangeCount += static_cast<uint32_t>(
            varo::GetRandomIntRange(kBeamRandomChannel, 0, static_cast<int32_t>(posChangeRandMax - posChangeRandMin)));
}

// The counterpart of PreBuild. The looked-up ids go back to 0, which ReleaseEffect skips, while
// the configured ids stay for a later PreBuild.
void CPutEffectEqualInterval::Release() {
    ReleaseEffect(attachEffect.value);
    ReleaseEffect(putEffect.value);
    ReleaseEffect(putChangeEffect.value);
    ReleaseEffect(putCmdEffect);
    putCmdEffect = 0;
    for (uint32_t* effects : {bulletEffects, changeBulletEffects}) {
        ReleaseEffect(effects[0]);
        ReleaseEffect(effects[1]);
        effects[0] = effects[1] = 0;
    }
    // Without its prepared effects the change bullet must not be picked until PreBuild has run
    // again.
    changeBulletReady = false;
}

// Moves the attached effect to the hit point, then spreads puts evenly over the way since the last
// put. Each put is an effect with random size, offset and hold time, followed by its command and
// bullet. `started` and `lastPutPos` carry the run from one call to the next.
void CPutEffectEqualInterval::Update(uint32_t groundMaterial, const varo::TVector3& hit,
                                     const varo::TVector3& direction, varo::CObject* owner) {
    m_lastPuts = 0;
    const varo::TVector3 ownerScale = owner != nullptr ? owner->GetLocalScale() : varo::TVector3(1.0f, 1.0f, 1.0f);
    // The owner's x scale is multiplied in once and the flag is then set, or the span would grow
    // with each call. A span of 0.5 at scale 2 becomes 1.0 and stays there. A configuration with
    // the flag already set keeps its span as given.
    if (!lengthSpanNotScale) {
        lengthSpan *= ownerScale.x;
        lengthSpanNotScale = true;
    }
    if (attachEffect.value != 0) {
        varo::CObject* attached = attachHandle != 0 ? varo::FindObjectBySearchHandle(attachHandle) : nullptr;
        // The handle no longer finds an object, or none was made yet: a new effect is created and
        // its handle kept. If creation fails, the handle is 0 and the next call tries again.
        if (attached == nullptr) {
            attached = CreateAt(attachEffect.value, hit, varo::TVector4(0.0f, 0.0f, 0.0f, 1.0f), ownerScale);
            attachHandle = attached != nullptr ? attached->GetSearchHandle() : 0;
            // The attached effect plays its out-animation when it is let go.
            if (attached != nullptr && varo::FindComponent<varo::CEffectObjOutAnimProperty>(attached) == nullptr)
                varo::CreateRegisteredObject(attached, attached->GetMemHandle(), "CEffectObjOutAnimProperty"_h);
        }
        if (attached != nullptr) {
            attached->SetLocalPos(hit);
            if (varo::CEffectObjComponent* effect = EffectOf(attached)) effect->SetHold(0.0f);
        }
    }
    uint32_t n = 1;
    // The first call of a run makes one put exactly at the hit point, before the random offset.
    // Later calls need a full span of distance.
    if (started != 0) {
        const float b = varo::LengthVec3(Sub(hit, lastPutPos));
        // `lastPutPos` stays as it is, so short moves add up until the hit point is a full span
        // away from the last put.
        if (b < lengthSpan) return;
        // A move of 1.7 with a span of 0.5 gives floor(3.4) = 3 puts. The limit of 1.0e6 keeps the
        // conversion to an integer in range, and a span of 0 or less gives one put instead of a
        // division by zero.
        n = lengthSpan > 0.0f ? static_cast<uint32_t>(std::fmin(std::floor(b / lengthSpan), 1.0e6f)) : 1;
        if (n < 1) n = 1;
    } else {
        lastPutPos = hit;
    }
    // A hit point that jumped far (a teleport) would put hundreds in one frame.
    if (n > kMaxPutsPerUpdate) n = kMaxPutsPerUpdate;
    // A ground attribute with bit 7 set switches the ground rates off. With 0x04, a material of
    // 0x0C is a match; with 0x84 no material is. Material 0, as from a forced hit, does not match
    // either.
    const bool onGround = static_cast<int8_t>(groundAtr) >= 0 && (groundMaterial & groundAtr) != 0;
    const varo::TVector4 rotation = rotEndBone ? PutRotation(direction) : varo::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
    for (uint32_t i = 0; i < n; ++i) {
        // Puts start at the last position and stop one step before the hit point, where the next
        // run begins. For the move of 1.7 with 3 puts they lie at 0, about 0.57 and about 1.13.
        varo::TVector3 at = Add(lastPutPos, Scale(Sub(hit, lastPutPos), static_cast<float>(i) / static_cast<float>(n)));
        const float r = RandomUnit();
        float factor = scaleRandMin + (scaleRandMax - scaleRandMin) * r;
        // The same random number is used the other way round, so larger effects hold for a shorter
        // time. With r = 0.25, a scale range of 1 to 3 gives 1.5 and a duration range of 2 to 4
        // gives 3.5.
        float holdTime = durationRandMin + (durationRandMax - durationRandMin) * (1.0f - r);
        if (onGround) {
            factor *= groundScaleRate;
            holdTime *= groundDurationRate;
        }
        // Each put is shifted by a random distance in a random direction in the xz plane; its
        // height is unchanged.
        const float radius = posOfsRandMin + (posOfsRandMax - posOfsRandMin) * RandomUnit();
        const float angle = 6.2831853f * RandomUnit();
        at.x -= std::sin(angle) * radius;
        at.z += std::cos(angle) * radius;
        // Must be decided before PutCmdBulletAt below, as that call moves both `nextChangeCount`
        // and `putCount`. Tested afterwards, the change effect would not match the change bullet.
        const bool change = nextChangeCount != 0 && nextChangeCount == putCount && putChangeEffect.value != 0;
        const uint32_t id = change ? putChangeEffect.value : putEffect.value;
        varo::CObject* put = CreateAt(id, at, rotation, Scale(ownerScale, factor));
        if (put != nullptr) {
            ++m_lastPuts;
            if (hold) {
                if (varo::CEffectObjComponent* effect = EffectOf(put)) effect->SetHold(holdTime);
            }
        }
        // The command is started even when no effect was created, for instance with effect id 0;
        // the bullet needs the put object.
        PutCmdAt(at, rotation, put, owner);
        if (put != nullptr) PutCmdBulletAt(at, owner, put);
    }
    started = 1;
    // The run restarts at the hit point, so what is left over from the division is not carried on:
    // the three puts above are about 0.57 apart instead of 0.5.
    lastPutPos = hit;
}

// Follows the chain from battle character to map object to base record. A break anywhere in it
// gives rank 0.
uint8_t GetBtlCharaThroughRank(uint32_t battleChara) {
    CBattleManager* battle = GetBattleManager();
    const BtlCharaWork* chara = battle != nullptr ? battle->GetChara(battleChara) : nullptr;
    const MapObject* object = chara != nullptr ? GetBtlCharaMapObject(*chara) : nullptr;
    const CHARA_BASE_INFO* base = object != nullptr ? GetCharaBase(object->charaId) : nullptr;
    return base != nullptr ? base->throughRank : uint8_t{0};
}

// A character whose rank cannot be found counts as rank 0 and so passes for every through type
// from 0 up.
bool CScalingAlongGroundComponent::PassesThrough(uint32_t battleChara) const {
    return GetBtlCharaThroughRank(battleChara) <= m_throughType;
}

void CScalingAlongGroundComponent::Register() {
    varo::TComponent<CScalingAlongGroundComponent>::Register();
    m_effectInfo.PreBuild();
}

// The effects are given back before the base class detaches, the reverse of the order in Register.
void CScalingAlongGroundComponent::Detach() {
    m_effectInfo.Release();
    varo::TComponent<CScalingAlongGroundComponent>::Detach();
}

// Takes "ForceBeamHitPos": the first value points to three floats, the second is the flag. True
// means the event was recognised, so it is also returned when the arguments cannot be used or the
// point was not accepted.
bool CScalingAlongGroundComponent::OnMessage(uint32_t eventHash, void* argument, int32_t count, const void*) {
    if (eventHash != "ForceBeamHitPos"_h) return false;
    const auto* values = static_cast<const varo::ParamValue*>(argument);
    if (values == nullptr || count < 2) return true;
    const auto* point = static_cast<const float*>(values[0].GetPointer());
    if (point == nullptr) return true;
    m_boneInfo.ForceHitPos(GetObject(), varo::TVector3(point[0], point[1], point[2]),
                           static_cast<uint8_t>(values[1].GetInt() != 0 ? 1 : 0));
    return true;
}

// One step of the beam: find the hit, put effects along it, then pass the beam's vectors to the
// lights. The order matters, as LightBeam reads what Calc has just written and the attached effect
// may be created in Update.
void CScalingAlongGroundComponent::Step() {
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    // Checked until the model is ready once; after that the component does not ask again.
    if (m_ready == 0) {
        if (!OwnerModelReady(owner)) return;
        m_ready = 1;
    }
    varo::TVector3 hit, direction;
    uint32_t material = 0;
    if (m_boneInfo.Calc(&hit, &direction, &material, owner)) {
        m_effectInfo.Update(material, Add(hit, Scale(direction, kHitLift)), direction, owner);
    } else {
        m_effectInfo.Forget();
    }
    // Calc and ForceHitPos fill the light vectors only for beams that end on the ground, so others
    // have nothing to pass on.
    if (m_boneInfo.endBoneOnGround) {
        LightBeam(owner, m_boneInfo);
        if (m_boneInfo.forced == 0 || m_boneInfo.forcedArgument == 0)
            LightBeam(varo::FindObjectBySearchHandle(m_effectInfo.attachHandle), m_boneInfo);
    }
    // Has to come last: Calc and the light test above still read the forced hit of this step.
    m_boneInfo.ResetHit();
}

// Copies the creation data and sets up a beam reaching 0.2 past the end bone, with a spark every
// 0.2 of the way, turned to the surface. The spark id doubles as the sound switch, so an id of 0
// starts with sound off.
void CSparkCreaterComponent::Setup(const SPARK_CREATE_INFO& info, uint32_t sparkEffect) {
    m_ownerHandle = info.ownerHandle;
    m_startBone = info.startBone;
    m_endBone = info.endBone;
    m_word = info.word;
    m_beam.startBoneCrc = varo::hash32{info.startBone};
    m_beam.endBoneCrc = varo::hash32{info.endBone};
    m_beam.extraLength = 0.2f;
    m_puts.lengthSpan = 0.2f;
    m_puts.rotEndBone = true;
    m_puts.putEffect = varo::hash32{sparkEffect};
    m_defaultSpark = sparkEffect;
    m_soundOn = sparkEffect;
    m_alive = 1;
}

// Puts sparks where the owner's beam touches the ground, plays the ground's sound, and counts down
// the object's life. A frame time of zero or less skips everything, the life included.
void CSparkCreaterComponent::Step(float frameTime) {
    varo::CObject* self = GetObject();
    if (self == nullptr || !self->IsActiveInHierarchy() || !(frameTime > 0.0f)) return;
    // Without its owner it makes no sparks, but its life still runs out.
    varo::CObject* owner = varo::FindObjectBySearchHandle(m_ownerHandle);
    varo::TVector3 hit, direction;
    uint32_t material = 0;
    if (owner != nullptr && m_beam.Calc(&hit, &direction, &material, owner)) {
        // A hit without ground attributes is treated as bit 2. This also guarantees a set bit,
        // without which the search below would not end.
        if (material == 0) material = 4;
        uint32_t bit = 0;
        while ((material & (1u << bit)) == 0) ++bit;
        uint32_t spark = m_defaultSpark;
        const GDSEffectConfig* table = LoadedGameTable<GDSEffectConfig>(GameDataSlot::EffectConfig);
        const EffectGroundAttribute* row =
            table != nullptr && bit < 16 ? table->GetGroundAttributeAt(static_cast<int32_t>(bit)) : nullptr;
        // A nonzero second value in the ground's row is the spark effect to use instead of the
        // default. Without a row the default stays.
        if (row != nullptr && row->values[1] != 0) {
            spark = static_cast<uint32_t>(row->values[1]);
        } else if (row != nullptr) {
            // These grounds make no sparks.
            const uint32_t id = static_cast<uint32_t>(row->values[0]);
            if (id == "s06"_h || id == "s09"_h || id == "s12"_h || id == "s13"_h || id == "s15"_h) spark = 0;
        }
        // The sound plays at the first hit and again when the material changes, not on every step.
        // A ground without sparks can still sound while `m_soundOn` is set.
        if ((m_soundOn != 0 || spark != 0) && (m_soundPlayed == 0 || material != m_lastMaterial)) {
            PlayGroundEffectSound(hit, material);
            m_lastMaterial = material;
            m_soundPlayed = 1;
        }
        // Set anew on each hit, since the ground may have changed. With 0 no effect is created,
        // but Update still follows the hit point.
        m_puts.putEffect = varo::hash32{spark};
        m_puts.Update(material, Add(hit, Scale(direction, kHitLift)), direction, owner);
    } else {
        m_puts.Forget();
    }
    // A positive life counts down: 0.05 with steps of 0.02 passes 0.03 and 0.01, and the third
    // step asks for deletion. Without a life, the first step only clears `m_alive` and the next
    // one deletes, so the object gets one full step for its sparks.
    if (m_lifeTime > 0.0f) {
        m_lifeTime -= frameTime;
        if (m_lifeTime < 0.0f) {
            m_lifeTime = 0.0f;
            self->RequestDelete();
        }
    } else if (m_alive != 0) {
        m_alive = 0;
    } else {
        self->RequestDelete();
    }
}

// Plays the sound of the lowest set ground bit at `position`: 0x0C picks record 2. Only the low 16
// bits count, and an empty mask is turned away before the bit search, which would not end on it.
// True means a record was found and its cue requested.
bool PlayGroundEffectSound(const varo::TVector3& position, uint32_t materialMask) {
    materialMask &= 0xFFFFu;
    CGameSoundManager* manager = GetGameSoundManager();
    if (manager == nullptr || materialMask == 0) return false;
    uint32_t bit = 0;
    while ((materialMask & (1u << bit)) == 0) ++bit;
    const auto* table = LoadedGameTable<GDSMapSoundConfig>(GameDataSlot::MapSoundConfig);
    const FootSeRecord* record = table != nullptr ? table->GetFootSe(bit) : nullptr;
    if (record == nullptr) return false;
    GAME_SOUND_PARAM params;
    params.group = 4;
    varo::SOUND_POINT point{};
    point.position = varo::TVector4(position.x, position.y, position.z, 0.0f);
    // The parameters point to this local, so it has to live until the call below has been made.
    params.points = &point;
    params.pointCount = 1;
    PlayGameSoundCue(manager, nullptr, static_cast<uint32_t>(record->secondSound), &params);
    return true;
}

// The second class is completed only if the first one succeeded; true means both are bound.
bool CompleteScalingAlongGroundClass() {
    return varo::CompleteAndBindClass<CScalingAlongGroundComponent>("CScalingAlongGroundComponent"_h) &&
           varo::CompleteAndBindClass<CSparkCreaterComponent>("CSparkCreaterComponent"_h);
}

namespace scaling_along_ground_startup {
void CompleteScalingAlongGroundAtStartup() {
    CompleteScalingAlongGroundClass();
}
// The startup record takes a function without a result, so the wrapper above drops the success
// value.
VARO_STARTUP_RECORD(kScalingAlongGroundRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteScalingAlongGroundAtStartup, nullptr, nullptr);
}  // namespace scaling_along_ground_startup

}  // namespace vesk
