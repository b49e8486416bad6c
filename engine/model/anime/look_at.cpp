// The look-at component: presets, joint resolution, the state machine, cross-fades, the joint
// angle smoothing and the pose change.
#include "engine/model/anime/look_at.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/math.h"
#include "engine/model/anime/animation.h"
#include "engine/model/model_component.h"
#include "engine/object/component_type.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"
#include "engine/object/property/property.h"

namespace varo {
namespace look_at_detail {

// Turns a chain of joints towards a target, sharing the yaw and pitch among them by weight.
// Presets hold the joints, limits and speeds; calls from outside choose the target, the state and
// the preset, and UpdatePhase04 does the work each frame. It resolves positions, updates the state
// and the cross-fade, recomputes the bone matrices, smooths the angles and multiplies them into
// the pose. The order matters, because a cross-fade swaps the joint list that the angle and pose
// steps read, and m_jointAngles is matched to that list by index.
constexpr float kWrapTurn = 6.2831855f;
constexpr float kWrapInvTurn = 0.15915494f;
// In seconds; shorter requests are raised to this.
constexpr float kMinCrossFade = 0.3f;
// A tenth of a degree in radians: below this the returning joints count as at rest.
constexpr float kRestThreshold = 0.0017453292f;
// A squared horizontal distance, so the near zone has a radius of about 0.32.
constexpr float kNearSquared = 0.1f;

using Preset = gmdCLookAtComponent::ResLookAtInfo;

void InitPreset(Preset* preset) {
    ::new (preset) Preset();
}

// A plain lerp with no wrapping: going from 3 to -3 passes through 0.
float LerpAngleValue(float a, float b, float t) {
    return a + (b - a) * t;
}

// Quaternions take the half angle: a quarter turn about Y gives (0, 0.707, 0, 0.707). An axis
// value other than Y or Z means X.
TVector4 AxisRotation(uint32_t axis, float angle) {
    const float s = std::sin(angle * 0.5f);
    const float c = std::cos(angle * 0.5f);
    if (axis == gmdCLookAtComponent::kAxisY) return TVector4(0.0f, s, 0.0f, c);
    if (axis == gmdCLookAtComponent::kAxisZ) return TVector4(0.0f, 0.0f, s, c);
    return TVector4(s, 0.0f, 0.0f, c);
}

TVector3 Position(const TMatrix34& m) {
    return TVector3(m.m[0][3], m.m[1][3], m.m[2][3]);
}

// "SetupResInfoNum": (count, current) from two stored values, or as two raw words.
bool SetupPresetsCopyIn(const PropertyDesc*, void* object, const void* source, uint32_t length, uint32_t) {
    // A byte length selects the raw form; length 0 means that source is a ParamValue.
    if (object == nullptr || source == nullptr) return false;
    uint32_t count = 0;
    uint32_t current = 0;
    if (length != 0) {
        if (length < 4) return false;
        std::memcpy(&count, source, 4);
        // With 4 to 7 bytes the second word is not read and current stays 0.
        if (length >= 8) std::memcpy(&current, static_cast<const uint8_t*>(source) + 4, 4);
    } else {
        const auto* value = static_cast<const ParamValue*>(source);
        count = static_cast<uint32_t>(value->GetInt(0));
        current = value->m_count > 1 ? static_cast<uint32_t>(value->GetInt(1)) : 0u;
    }
    return static_cast<gmdCLookAtComponent*>(object)->SetupPresets(count, current);
}

}  // namespace look_at_detail

// Brings an angle into the range of one turn around zero: 4 becomes 4 - 6.2832 = -2.2832. Infinite
// and NaN input gives 0, so a bad value cannot stay in the smoothed angles.
float WrapLookAtAngle(float a) {
    using namespace look_at_detail;
    if (!std::isfinite(a)) return 0.0f;
    if (a > kPi) return a - std::trunc((a + kPi) * kWrapInvTurn) * kWrapTurn;
    if (a <= -kPi) return a - std::trunc((a - kPi) * kWrapInvTurn) * kWrapTurn;
    return a;
}

// clang-format off
VARO_PROPERTY_TABLE(gmdCLookAtComponent::LOOK_AT_JOINT_INFO, nullptr){
    VARO_PROP(boneNameCrc),
    VARO_PROP(limit_p),
    VARO_PROP(limit_m),
    VARO_PROP(weight_p),
    VARO_PROP(weight_m),
    VARO_PROP(idxBone),
    VARO_PROP(axis_type),
    VARO_PROP(rot_type),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(gmdCLookAtComponent::ResLookAtInfo, nullptr){
    VARO_PROP(view_limit),
    VARO_PROP(axis_speed),
    VARO_PROP(axis_reset_speed),
    VARO_PROP(LookAtBaseBoneCrc),
    VARO_PROP(resInfoNameCrc),
    VARO_PROP_COUNTED(aJoint, "JointNum"),
    VARO_PROP(JointNum),
    VARO_PROP(baseBoneIndex),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(gmdCLookAtComponent, CComponent::PropertyTable()){
    // These defaults are copied into the presets when SetupPresets runs, so they have to be set
    // before it; a later change does not reach existing presets.
    VARO_PROP(m_default_view_limit),
    VARO_PROP(m_default_axis_speed),
    VARO_PROP(m_default_axis_reset_speed),
    VARO_PROP(m_DefaultResCrc),
    VARO_PROP_FULL(m_ResInfoNum, "SetupResInfoNum", nullptr, &look_at_detail::SetupPresetsCopyIn, 0, 0, 0),
    // Data reaches the presets through the array's element table only: the pointer itself takes
    // no value, so a value given to it in data cannot replace the block the component owns.
    VARO_PROP_FULL(m_ResInfo, "m_ResInfo", ::varo::CopyFieldOut, nullptr, ConstCrc32("m_ResInfoNum"), 0, 0),
    VARO_PROP_RO(m_ResInfoNum),
    VARO_PROP(m_rangeLimitRot),
    VARO_PROP_RO(m_jointInfoNum),
    VARO_PROP(m_default_hold_time),
    VARO_PROP(m_default_hold_length),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CComponentType* gmdCLookAtComponent::StaticComponentType() {
    static CComponentType s_type("gmdCLookAtComponent", kPhase04);
    return &s_type;
}

gmdCLookAtComponent::~gmdCLookAtComponent() {
    FreePresets();
}

// Frees the block if the component made it. The joint pointer is dropped along with it, since it
// may point into a preset. The owner mark is cleared, so Detach followed by the destructor frees
// once.
void gmdCLookAtComponent::FreePresets() {
    if (m_ownsPresets != 0 && m_ResInfo != nullptr) FreeToAllocator(m_ResInfo, m_presetArea);
    if (m_ownsPresets != 0) {
        m_ResInfo = nullptr;
        m_ResInfoNum = 0;
        m_pJoints = nullptr;
        m_jointCount = 0;
    }
    m_ownsPresets = 0;
}

void gmdCLookAtComponent::Detach() {
    FreePresets();
    CComponent::Detach();
}

// Makes the preset block, filled with the component's defaults. It fails when presets already
// exist, when count is 0 or does not fit 16 bits, or when neither the object nor the component has
// a memory area.
bool gmdCLookAtComponent::SetupPresets(uint32_t count, uint32_t current) {
    using namespace look_at_detail;
    if (m_ResInfo != nullptr || count == 0 || count > 0xFFFF) return false;  // made once
    uint8_t area = m_pObject != nullptr ? static_cast<uint8_t>(m_pObject->GetMemHandle() & kAreaIdMask) : 0;
    if (area == 0) area = static_cast<uint8_t>(GetMemHandle() & kAreaIdMask);
    if (area == 0) return false;
    void* block = AllocateFromAllocator(uint64_t{count} * sizeof(Preset), area, {16, 0});
    if (block == nullptr) return false;
    m_ResInfo = static_cast<Preset*>(block);
    m_presetArea = area;
    m_ownsPresets = 1;
    m_ResInfoNum = static_cast<uint16_t>(count);
    for (uint32_t i = 0; i < count; ++i) {
        // The block is raw memory, so each preset is constructed before its fields are set.
        InitPreset(&m_ResInfo[i]);
        m_ResInfo[i].view_limit = m_default_view_limit;
        m_ResInfo[i].axis_speed = m_default_axis_speed;
        m_ResInfo[i].axis_reset_speed = m_default_axis_reset_speed;
        // The index serves as the name until data supplies a hash, so FindPreset(2) finds the
        // third preset.
        m_ResInfo[i].resInfoNameCrc = i;
    }
    // An index out of range falls back to the first preset.
    m_currentPreset = static_cast<uint16_t>(current < count ? current : 0);
    m_requestedPreset = m_currentPreset;
    m_pJoints = m_ResInfo[m_currentPreset].aJoint;
    return true;
}

// The first match wins when two presets share a name; -1 means none.
int32_t gmdCLookAtComponent::FindPreset(uint32_t nameHash) const {
    for (uint32_t i = 0; m_ResInfo != nullptr && i < m_ResInfoNum; ++i) {
        if (m_ResInfo[i].resInfoNameCrc == nameHash) return static_cast<int32_t>(i);
    }
    return -1;
}

gmdCLookAtComponent::LOOK_AT_JOINT_INFO* gmdCLookAtComponent::FindJoint(uint16_t preset, uint32_t boneHash,
                                                                         uint32_t axisType) {
    if (m_ResInfo == nullptr || preset >= m_ResInfoNum) return nullptr;
    ResLookAtInfo& p = m_ResInfo[preset];
    // JointNum is a property that data can set, so it is limited to the array size wherever the
    // array is walked.
    const uint32_t n = p.JointNum < kMaxJoints ? p.JointNum : kMaxJoints;
    for (uint32_t i = 0; i < n; ++i) {
        if (p.aJoint[i].boneNameCrc == boneHash && p.aJoint[i].axis_type == axisType) return &p.aJoint[i];
    }
    return nullptr;
}

// Looks up the bone of each joint, then finds the largest weight sum along a parent chain,
// separately for yaw and pitch and for each direction. Uses m_baseBoneHash, so TakePreset must
// come first for the current preset.
void gmdCLookAtComponent::ResolveJoints(ResLookAtInfo& preset) {
    gmdCObjModel* model = GetObjectModel(m_pObject);
    const CResSkeleton* skeleton = model != nullptr ? model->GetSkeleton() : nullptr;
    const uint32_t n = preset.JointNum < kMaxJoints ? preset.JointNum : kMaxJoints;
    // Ends as the lowest bone index among the joints, where the partial matrix update begins.
    // 0xFFFF means that no joint was found.
    m_firstJointBone = 0xFFFF;
    for (uint32_t i = 0; i < n; ++i) {
        Joint& joint = preset.aJoint[i];
        joint.idxBone = model != nullptr ? model->FindBoneIndex(joint.boneNameCrc, 0xFFFF) : 0xFFFF;
        if (joint.idxBone < m_firstJointBone) m_firstJointBone = joint.idxBone;
    }
    const uint16_t bones = model != nullptr ? model->GetBoneCount() : 0;
    for (uint32_t i = 0; skeleton != nullptr && i < n; ++i) {
        const Joint& joint = preset.aJoint[i];
        if (joint.idxBone >= bones) continue;
        float sumP = 0.0f;
        float sumM = 0.0f;
        // Up the chain from the joint's bone; parents come before their children, so the walk ends.
        for (uint16_t b = joint.idxBone; b < bones; b = skeleton->GetParent(b)) {
            for (uint32_t k = 0; k < n; ++k) {
                const Joint& other = preset.aJoint[k];
                // Yaw and pitch joints are summed apart, as each kind shares out its own angle.
                if (other.idxBone == b && other.IsPitch() == joint.IsPitch()) {
                    sumP += other.weight_p;
                    sumM += other.weight_m;
                }
            }
            // Bone 0 has been counted by now and ends the walk.
            if (b == 0) break;
        }
        const int cls = joint.IsPitch() ? 1 : 0;
        // Slots 0 and 1 hold the plus side of yaw and pitch, 2 and 3 the minus side. A neck of
        // weight 0.5 with a head of weight 1 below it gives 1.5 for the chain, kept if it exceeds
        // the stored value.
        if (sumP > preset.normaliser[cls]) preset.normaliser[cls] = sumP;
        if (sumM > preset.normaliser[cls + 2]) preset.normaliser[cls + 2] = sumM;
    }
    m_baseBone = 0xFFFF;
    if (m_baseBoneHash != 0 && skeleton != nullptr && skeleton->IsLoaded()) {
        m_baseBone = skeleton->FindBone(m_baseBoneHash, 0xFFFF);
    }
}

// Makes a preset the active one by copying its limits and speeds and pointing at its joints. The
// index must be valid. It does not touch m_jointAngles; a caller that changes the joint order must
// rearrange them.
void gmdCLookAtComponent::TakePreset(uint16_t index) {
    ResLookAtInfo& preset = m_ResInfo[index];
    m_currentPreset = index;
    m_viewLimit = preset.view_limit;
    m_axisSpeed = preset.axis_speed;
    m_axisResetSpeed = preset.axis_reset_speed;
    m_jointCount = preset.JointNum < kMaxJoints ? preset.JointNum : kMaxJoints;
    m_baseBoneHash = preset.LookAtBaseBoneCrc;
    m_pJoints = m_jointCount != 0 ? preset.aJoint : nullptr;
    // Preset weights are raw, so ComputeAngles has to divide by the normaliser again.
    m_crossFadeNormalised = false;
}

// Changes the preset the component rests on. If it is resting there now, the fade starts at once;
// if a temporary preset is in use, the new one is taken when that preset returns.
bool gmdCLookAtComponent::ChangeRequestedPreset(uint32_t nameHash) {
    const int32_t index = FindPreset(nameHash);
    if (index < 0) return false;
    const bool wasCurrent = m_requestedPreset == m_currentPreset;
    m_requestedPreset = static_cast<uint16_t>(index);
    // Hold time -1 means no timed return, and duration 0 is raised to the minimum.
    if (wasCurrent) StartCrossFade(nameHash, -1.0f, 0.0f);
    return true;
}

void gmdCLookAtComponent::ReturnToRequestedPreset() {
    if (m_ResInfo != nullptr && m_requestedPreset < m_ResInfoNum) {
        StartCrossFade(m_ResInfo[m_requestedPreset].resInfoNameCrc, -1.0f, 0.0f);
    }
}

// The handle is followed through the matrix cache each frame. In the unlimited state UpdateState
// does not apply the view limit.
void gmdCLookAtComponent::FollowPoint(uint32_t handle, bool unlimited) {
    m_targetHandle = handle;
    m_state = unlimited ? kFollowUnlimited : kFollow;
}

void gmdCLookAtComponent::FollowPosition(const TVector3& position, bool unlimited) {
    // A zero handle keeps the update from overwriting the fixed position.
    m_targetHandle = 0;
    m_targetPosition = position;
    m_state = unlimited ? kFollowUnlimited : kFollow;
}

void gmdCLookAtComponent::ReleaseTarget() {
    m_targetHandle = 0;
    // The joints are not snapped back: this state eases them to zero, and ComputeAngles then goes
    // idle.
    if (m_state != kIdle) m_state = kReturnStop;
}

void gmdCLookAtComponent::SetHoldTimes(float hold) {
    m_holdTime = hold;
    m_holdLength = hold;
}

void gmdCLookAtComponent::ResetHoldTimes() {
    m_holdTime = m_default_hold_time;
    m_holdLength = m_default_hold_length;
}

// Changes just the requested index and starts no fade itself.
void gmdCLookAtComponent::UseDefaultPreset() {
    // The look-at turns joints of the animated pose: the animation keeps a copy of it.
    if (gmdCAnimation* animation = FindAnimation(GetObject())) animation->m_keepPoseCopy = 1;
    const int32_t index = FindPreset(m_DefaultResCrc);
    if (index >= 0) m_requestedPreset = static_cast<uint16_t>(index);
}

// Two request slots serve the fades, one current and one queued. The result tells whether the
// preset exists, not whether a fade began.
bool gmdCLookAtComponent::StartCrossFade(uint32_t nameHash, float holdTime, float duration) {
    using namespace look_at_detail;
    const int32_t found = FindPreset(nameHash);
    if (found < 0) return false;
    const uint16_t preset = static_cast<uint16_t>(found);
    // Written as a negated comparison so that NaN is raised to the minimum as well.
    if (!(duration >= kMinCrossFade)) duration = kMinCrossFade;
    Request& current = m_requests[m_currentRequest];
    Request& queued = m_requests[m_currentRequest ^ 1];
    // Elapsed time other than zero means that this fade has already moved the joints, so it cannot
    // simply be replaced.
    if (current.active != 0 && m_blendElapsed != 0.0f) {
        if (preset == current.target) {
            m_holdTime = holdTime;
        } else if (preset == current.source) {
            const float old = current.duration;
            const uint16_t source = current.source;
            current.source = current.target;
            current.target = source;
            // Turning back keeps the present blend. With 0.2 of 0.6 seconds done and a new
            // duration of 0.3, elapsed becomes 0.3 / 0.6 * 0.4 = 0.2, which is two thirds of the
            // way back: the same mix seen from the other end.
            m_blendElapsed = old > 0.0f ? duration / old * (old - m_blendElapsed) : 0.0f;
            current.duration = duration;
            m_holdTime = holdTime;
        } else if (queued.active == 0) {
            // The queued fade starts from the running fade's target, because that preset will be
            // current by then.
            queued = Request{duration, preset, current.target, 1};
            m_holdTime = holdTime;
        } else if (queued.target == preset) {
            queued.duration = duration;
            m_holdTime = holdTime;
        }
        return true;
    }
    // A request that has not taken its first step is overwritten in place.
    if (current.active != 0) {
        current.duration = duration;
        current.target = preset;
        current.source = m_currentPreset;
        m_holdTime = holdTime;
        return true;
    }
    // Already there: no fade is made and the hold time is left as it was.
    if (preset == m_currentPreset) return true;
    current = Request{duration, preset, m_currentPreset, 1};
    m_holdTime = holdTime;
    return true;
}

// Without a request it counts down the hold time. With one it builds a blended joint list each
// step, and on completion makes the target preset current and moves on to the queue. Step is in
// seconds.
void gmdCLookAtComponent::UpdateCrossFade(float step) {
    using namespace look_at_detail;
    Request& r = m_requests[m_currentRequest];
    if (r.active == 0) {
        // The hold runs once the fade to a temporary preset is over. A negative hold time is not
        // counted, so that preset stays.
        if (m_currentPreset != m_requestedPreset && m_holdTime > 0.0f) {
            m_holdTime -= step;
            if (m_holdTime <= 0.0f) ReturnToRequestedPreset();
        }
        return;
    }
    if (r.target >= m_ResInfoNum || r.source >= m_ResInfoNum) {
        r.active = 0;  // a preset index that no longer exists ends the request
        return;
    }
    ResLookAtInfo& target = m_ResInfo[r.target];
    ResLookAtInfo& source = m_ResInfo[r.source];
    // First step of a fade. Elapsed must be reset to zero when a fade ends, or the next one would
    // miss this preparation.
    if (m_blendElapsed == 0.0f) {
        const uint16_t savedFirst = m_firstJointBone;
        const uint16_t savedBase = m_baseBone;
        // The first joint having no bone marks a preset not resolved yet, so later fades to it
        // skip the lookups.
        if (target.JointNum != 0 && target.aJoint[0].idxBone == 0xFFFF) ResolveJoints(target);
        // ResolveJoints overwrote both fields. The lower first bone is kept so that the partial
        // matrix update covers the joints of both presets, and the base bone is put back as it
        // was.
        m_firstJointBone = savedFirst < m_firstJointBone ? savedFirst : m_firstJointBone;
        m_baseBone = savedBase;
        const uint32_t used = source.JointNum < kMaxJoints ? source.JointNum : kMaxJoints;
        // Target joints are appended in these slots, and an old angle left there would show up as
        // a sudden turn.
        for (uint32_t i = used; i < kMaxJoints; ++i) m_jointAngles[i] = 0.0f;
    }
    m_blendElapsed += step;
    if (m_blendElapsed <= r.duration) {
        const float t = r.duration > 0.0f ? m_blendElapsed / r.duration : 1.0f;
        m_viewLimit = LerpAngleValue(source.view_limit, target.view_limit, t);
        m_axisSpeed = LerpAngleValue(source.axis_speed, target.axis_speed, t);
        m_axisResetSpeed = LerpAngleValue(source.axis_reset_speed, target.axis_reset_speed, t);
        // Source joints paired with the target's, unpaired ones fading to nothing, then the
        // target's own; capped at the 12 angle slots.
        uint32_t n = 0;
        const uint32_t sourceCount = source.JointNum < kMaxJoints ? source.JointNum : kMaxJoints;
        const uint32_t targetCount = target.JointNum < kMaxJoints ? target.JointNum : kMaxJoints;
        bool paired[kMaxJoints] = {};
        // Source joints come first and in their own order, so the angles already in m_jointAngles
        // still belong to the same joints.
        for (uint32_t i = 0; i < sourceCount && n < kMaxJoints; ++i) {
            const Joint& s = source.aJoint[i];
            Joint out = s;
            const Joint* partner = nullptr;
            for (uint32_t k = 0; k < targetCount; ++k) {
                if (target.aJoint[k].boneNameCrc == s.boneNameCrc && target.aJoint[k].axis_type == s.axis_type) {
                    partner = &target.aJoint[k];
                    paired[k] = true;
                    break;
                }
            }
            // The two presets may have different normalisers, so weights are divided before
            // blending. Source 1 / 2 and target 3 / 3 at t = 0.5 give 0.75.
            const float wp = s.weight_p / source.Normaliser(s, true);
            const float wm = s.weight_m / source.Normaliser(s, false);
            if (partner != nullptr) {
                out.limit_p = LerpAngleValue(s.limit_p, partner->limit_p, t);
                out.limit_m = LerpAngleValue(s.limit_m, partner->limit_m, t);
                out.weight_p = LerpAngleValue(wp, partner->weight_p / target.Normaliser(*partner, true), t);
                out.weight_m = LerpAngleValue(wm, partner->weight_m / target.Normaliser(*partner, false), t);
            } else {
                out.limit_p = LerpAngleValue(s.limit_p, 0.0f, t);
                out.limit_m = LerpAngleValue(s.limit_m, 0.0f, t);
                out.weight_p = LerpAngleValue(wp, 0.0f, t);
                out.weight_m = LerpAngleValue(wm, 0.0f, t);
            }
            // The bone index, axis and turning direction are the source joint's; limits and
            // weights are what was blended.
            m_crossFadeJoints[n++] = out;
        }
        for (uint32_t k = 0; k < targetCount && n < kMaxJoints; ++k) {
            if (paired[k]) continue;
            // Joints found in the target alone keep their limits and full normalised weight, and
            // move from the zero angle set in the first step.
            Joint out = target.aJoint[k];
            out.weight_p /= target.Normaliser(out, true);
            out.weight_m /= target.Normaliser(out, false);
            m_crossFadeJoints[n++] = out;
        }
        m_pJoints = m_crossFadeJoints;
        m_jointCount = static_cast<uint16_t>(n);
        // Tells ComputeAngles that the weights are already divided, so it does not do so twice.
        m_crossFadeNormalised = true;
        return;
    }
    // Done: the target preset becomes current; angles follow its joint order.
    float previous[kMaxJoints];
    // Angles and the old list are saved before TakePreset, which replaces the list and count
    // needed to tell whose angle is whose.
    std::memcpy(previous, m_jointAngles, sizeof previous);
    const Joint* oldJoints = m_pJoints;
    const uint32_t oldCount = m_jointCount;
    m_blendElapsed = 0.0f;
    TakePreset(r.target);
    // Matches by bone and axis: a head yaw in slot 3 of the blended list moves to its slot in the
    // target preset. A joint without a match starts at zero.
    for (uint32_t i = 0; i < m_jointCount; ++i) {
        float angle = 0.0f;
        for (uint32_t k = 0; oldJoints != nullptr && k < oldCount; ++k) {
            if (oldJoints[k].boneNameCrc == target.aJoint[i].boneNameCrc &&
                oldJoints[k].axis_type == target.aJoint[i].axis_type) {
                angle = previous[k];
                break;
            }
        }
        m_jointAngles[i] = angle;
    }
    for (uint32_t i = m_jointCount; i < kMaxJoints; ++i) m_jointAngles[i] = 0.0f;
    r.active = 0;
    Request& queued = m_requests[m_currentRequest ^ 1];
    // The queued request becomes current now and takes its first step on the next update.
    if (queued.active != 0) m_currentRequest ^= 1;
}

// Decides whether to follow, relax or stop from this frame's positions. kReturnResume eases back
// but can follow again by itself; kReturnStop ends in idle and needs a new Follow call.
void gmdCLookAtComponent::UpdateState() {
    using namespace look_at_detail;
    // A caller may ask to follow each frame, which sets kFollow again. This restores the relaxed
    // state, so the narrower resume limit below still applies.
    if (m_state == kFollow && m_prevState == kReturnResume) m_state = kReturnResume;
    const float ox = m_targetPosition.x - m_ownerPosition.x;
    const float oz = m_targetPosition.z - m_ownerPosition.z;
    // Close to the owner the direction swings wildly, so the joints relax. A plain follow can
    // resume, while an unlimited one stops.
    if (ox * ox + oz * oz < kNearSquared) {
        if (m_state == kFollow || m_state == kReturnResume) {
            m_state = kReturnResume;
        } else if (m_state != kIdle) {
            m_state = kReturnStop;
        }
        return;
    }
    const float dx = m_targetPosition.x - m_basePosition.x;
    const float dz = m_targetPosition.z - m_basePosition.z;
    // A target straight above or below the base has no yaw to measure.
    if (dx == 0.0f && dz == 0.0f) {
        if (m_state != kIdle) m_state = kReturnStop;
        return;
    }
    const float yaw = std::fabs(WrapLookAtAngle(std::atan2(dx, dz) - m_ownerYaw));
    // Leaving and resuming use different limits to avoid flicker. With a view limit of 1.0 and a
    // range of 0.1, following ends above 1.1 and resumes at 0.9.
    if (m_state == kFollow && yaw > m_viewLimit + m_rangeLimitRot) {
        m_state = kReturnResume;
    } else if (m_state == kReturnResume && yaw <= m_viewLimit - m_rangeLimitRot) {
        m_state = kFollow;
    }
}

// Limits an angle to a range that may cross pi. With lower 3 and upper -3 the allowed part lies
// around pi: angle 2 is 1 away from lower and 5 from upper, so it becomes 3.
float gmdCLookAtComponent::Clamp(float angle, float lower, float upper) const {
    if (lower <= upper) return angle < lower ? lower : (angle > upper ? upper : angle);
    // The range wraps through pi: the gap is (upper, lower); an angle there goes to the nearer end.
    if (angle >= lower || angle <= upper) return angle;
    return (angle - upper) <= (lower - angle) ? upper : lower;
}

// Finds the yaw and pitch to the target, shares them among the joints and moves each stored angle
// part of the way to its goal. The frames argument is elapsed time in sixtieths of a second.
void gmdCLookAtComponent::ComputeAngles(float frames) {
    using namespace look_at_detail;
    if (m_state == kIdle) {
        for (float& a : m_jointAngles) a = 0.0f;
        return;
    }
    TVector3 d(m_targetPosition.x - m_basePosition.x, m_targetPosition.y - m_basePosition.y,
               m_targetPosition.z - m_basePosition.z);
    float ownerYaw = m_ownerYaw;
    if (m_haveBase) {
        const TMatrix34 inverse = InverseMatrix34(m_baseMatrix);
        const TVector3& p = m_targetPosition;
        d = TVector3(inverse.m[0][0] * p.x + inverse.m[0][1] * p.y + inverse.m[0][2] * p.z + inverse.m[0][3],
                     inverse.m[1][0] * p.x + inverse.m[1][1] * p.y + inverse.m[1][2] * p.z + inverse.m[1][3],
                     inverse.m[2][0] * p.x + inverse.m[2][1] * p.y + inverse.m[2][2] * p.z + inverse.m[2][3]);
        // The target is now in the base bone's own space, where the owner's yaw must not be
        // subtracted a second time.
        ownerYaw = 0.0f;
    }
    float yaw = WrapLookAtAngle(std::atan2(d.x, d.z) - ownerYaw);
    if (d.x == 0.0f && d.z == 0.0f) m_state = kReturnStop;
    const float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
    // Level is 0 and upwards is negative: a target one unit ahead and one unit up gives pi/4 -
    // pi/2 = -pi/4.
    float pitch = std::atan2(horizontal, d.y) - kHalfPi;
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) m_state = kReturnStop;
    float speed = m_axisSpeed;
    if (m_state == kReturnResume || m_state == kReturnStop) {
        speed = m_axisResetSpeed;
        // Returning uses the same path as following, with zero as the goal and the reset speed.
        yaw = pitch = 0.0f;
    }
    float factor = 1.0f;
    // Speed is the share covered in a sixtieth of a second, compounded so the motion does not
    // depend on the frame rate: 0.2 over two frames gives 1 - 0.8 * 0.8 = 0.36. A speed of 0 or
    // less, or of 1 and more, reaches the goal at once.
    if (speed > 0.0f && speed < 1.0f) factor = frames > 0.0f ? 1.0f - std::pow(1.0f - speed, frames) : 0.0f;
    const ResLookAtInfo* preset = m_ResInfo != nullptr && m_currentPreset < m_ResInfoNum ? &m_ResInfo[m_currentPreset]
                                                                                           : nullptr;
    float sum = 0.0f;
    for (uint32_t i = 0; m_pJoints != nullptr && i < m_jointCount && i < kMaxJoints; ++i) {
        const Joint& joint = m_pJoints[i];
        // A joint without a bone keeps its slot, so the indices of the others still match.
        if (joint.idxBone == 0xFFFF) continue;
        const float s = joint.rot_type < 0 ? -1.0f : 1.0f;
        const float a = joint.IsPitch() ? pitch : yaw;
        // During a cross-fade the list in use already carries the lerped limits and weights.
        const float lower = joint.limit_m;
        const float upper = joint.limit_p;
        // The side is chosen after the joint's own sign is applied, so a reversed joint uses its
        // minus weight for a positive yaw.
        const bool positive = !(s * a < 0.0f);
        float norm = 1.0f;
        if (!m_crossFadeNormalised && preset != nullptr) norm = preset->Normaliser(joint, positive);
        const float weight = positive ? joint.weight_p : joint.weight_m;
        // With weights 0.5 and 1 and a normaliser of 1.5, a yaw of 0.9 becomes 0.3 and 0.6, which
        // add up to the whole turn along the chain.
        const float share = norm != 0.0f ? weight / norm : 0.0f;
        const float goal = Clamp(WrapLookAtAngle(s * a * share), lower, upper);
        float& angle = m_jointAngles[i];
        // Wrapping the difference takes the short way round: from -3 to 3 is -0.28, not 6. The
        // result is limited again because the step itself can leave the range.
        angle = Clamp(WrapLookAtAngle(angle + WrapLookAtAngle(WrapLookAtAngle(goal - angle) * factor)), lower, upper);
        sum += angle;
    }
    // Idle is entered when the angles have almost reached zero, so the reset to exact zeros on the
    // next update cannot be seen.
    if (m_state == kReturnStop && std::fabs(sum) < kRestThreshold) m_state = kIdle;
}

// Brings the bone matrices in line with the animated pose before the look-at turns go in. Bones
// that the later partial update leaves alone keep the matrices made here.
void gmdCLookAtComponent::RecomputeAll(gmdCObjModel& model) {
    const CResSkeleton* skeleton = model.GetSkeleton();
    if (skeleton == nullptr || model.GetLocalPose() == nullptr || model.GetBoneMatrices() == nullptr) return;
    skeleton->UpdateAllWorldMatrices(model.GetBoneMatrices(), model.GetLocalPose());
    m_pObject->MarkTransformChanged();
}

// Multiplies each angle into the pose's present rotation, so running it twice on one pose would
// turn the joints twice. Matrices are then recomputed from the lowest joint bone upwards in index.
void gmdCLookAtComponent::ApplyJoints(gmdCObjModel& model) {
    const CResSkeleton* skeleton = model.GetSkeleton();
    BONE_POSE* local = model.GetLocalPose();
    const uint16_t bones = model.GetBoneCount();
    if (skeleton == nullptr || local == nullptr || model.GetBoneMatrices() == nullptr) return;
    constexpr uint32_t kDirtyWords = 64;  // 2048 bones; larger skeletons recompute everything
    uint32_t dirty[kDirtyWords] = {};
    for (uint32_t i = 0; m_pJoints != nullptr && i < m_jointCount && i < kMaxJoints; ++i) {
        const Joint& joint = m_pJoints[i];
        if (joint.idxBone >= bones) continue;  // absent bones are never indexed
        BONE_POSE& pose = local[joint.idxBone];
        pose.rotation = QuatMultiply(pose.rotation, look_at_detail::AxisRotation(joint.axis_type, m_jointAngles[i]));
        // One bit per bone: bone 37 sets bit 5 of word 1.
        if (joint.idxBone < kDirtyWords * 32) dirty[joint.idxBone / 32] |= 1u << (joint.idxBone % 32);
    }
    // Without a usable first bone, or with more bones than the bit set covers, the full update is
    // the fallback.
    if (m_firstJointBone == 0xFFFF || m_firstJointBone >= bones || bones > kDirtyWords * 32) {
        skeleton->UpdateAllWorldMatrices(model.GetBoneMatrices(), local);
    } else {
        skeleton->UpdateWorldMatricesPartial(model.GetBoneMatrices(), local, m_firstJointBone, dirty);
    }
    m_pObject->MarkTransformChanged();
}

// One frame of look-at, run after the one-time setup. Positions come first because the state
// depends on them, and the state comes before the angles because it selects goal and speed.
void gmdCLookAtComponent::UpdatePhase04() {
    using namespace look_at_detail;
    CObject* object = m_pObject;
    gmdCObjModel* model = GetObjectModel(object);
    if (object == nullptr || model == nullptr) return;
    // 1. Initialisation, once the model has bones.
    if (m_initialised == 0) {
        // The model may still be loading; setup is tried again next frame.
        if (model->GetBoneCount() == 0) return;
        // Without presets from data a single one is made from the defaults.
        if (m_ResInfo == nullptr && !SetupPresets(1, 0)) return;
        if (m_currentPreset >= m_ResInfoNum) m_currentPreset = 0;
        // TakePreset must come first, as ResolveJoints looks up the base bone from the hash it
        // stores.
        TakePreset(m_currentPreset);
        ResolveJoints(m_ResInfo[m_currentPreset]);
        m_initialised = 1;
        return;
    }
    // 2. The model component's look-at flag.
    if (m_pModelComponent == nullptr) m_pModelComponent = FindModelComponent(object);
    if (m_pModelComponent != nullptr) m_pModelComponent->m_lookAt = 1;
    // 3-4. Positions.
    const TMatrix34& world = object->GetWorldMatrix();
    m_ownerPosition = Position(world);
    m_ownerYaw = object->m_yaw;
    if (!m_baseFound) {
        m_baseHandle = 0;
        const uint32_t hash = m_baseBone == 0xFFFF ? 0u : m_baseBoneHash;
        object->GetNodeWorldMatrix(&m_baseHandle, hash);
        m_baseFound = true;
    }
    // The lookup works on a copy, so the handle found at first is not altered by it.
    uint32_t baseWord = m_baseHandle;
    const TMatrix34* base = object->GetNodeWorldMatrix(&baseWord, m_baseBone == 0xFFFF ? 0u : m_baseBoneHash);
    // Without a base node of its own, ComputeAngles falls back to the world direction and the
    // owner's yaw.
    m_haveBase = base != nullptr && m_baseHandle != 0;
    if (base != nullptr) {
        m_basePosition = Position(*base);
        m_baseMatrix = *base;
    }
    if (m_targetHandle != 0) {
        if (IMatrixCache* cache = GetMatrixCache()) {
            // If the target is not in the cache, its last known position stays in use.
            if (const TMatrix34* target = cache->Get(&m_targetHandle, true)) m_targetPosition = Position(*target);
        }
    }
    // 5. State; 6. cross-fade.
    UpdateState();
    const float step = GetDeltaTime();
    UpdateCrossFade(step);
    // 7. This frame's matrices, 8. angles, 9. the pose change.
    const bool posable = model->GetBoneCount() != 0 && model->GetLocalPose() != nullptr;
    if (posable) RecomputeAll(*model);
    // Seconds become sixtieths, the unit in which the axis speeds are defined.
    ComputeAngles(step * 60.0f);
    if (posable) ApplyJoints(*model);
    // Stored after ComputeAngles, which may have changed the state itself; UpdateState compares
    // against it next frame.
    m_prevState = m_state;
}

}  // namespace varo
