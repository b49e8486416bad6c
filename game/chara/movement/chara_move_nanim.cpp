// The path component: binding a motion's node, sampling it into the world, the nearest point of
// the path, and the per-frame blend of the owner toward it.
#include "game/chara/movement/chara_move_nanim.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/model/bone_pose.h"
#include "engine/model/anime/motion_sampling.h"
#include "engine/model/anime/res_anime.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "game/chara/movement/chara_move_settings.h"
#include "game/chara/model_ik.h"

namespace vesk {

using varo::operator""_h;

namespace chara_move_nanim_detail {

// Moves the owner along a path sampled from one node of a motion. Setup turns the name hashes into
// indices and reads the node's key range, StartFromNearest chooses where on that range to begin
// and enables the component, and UpdatePhase01 then advances m_progress and blends the owner
// toward the sample. Sampling goes through SampleNode, which works in frames; SampleAt maps
// progress onto frames with m_startFrame and m_frameCount, so Setup must have run first.
// IsPathReady guards the sampling, and Finish ends a run.
float NAnimDistanceSq(const varo::TVector3& a, const varo::TVector3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// A sampled pose as a 3x4 transform: rotation and scale, then the translation.
varo::TMatrix34 NAnimPoseMatrix(const varo::BONE_POSE& pose) {
    varo::TMatrix34 m;
    varo::QuatToMatrix34(m, pose.rotation);
    for (int r = 0; r < 3; ++r) {
        // Each column takes one scale component, so the scale acts along the node's own axes
        // before the rotation turns them.
        m.m[r][0] *= pose.scale.x;
        m.m[r][1] *= pose.scale.y;
        m.m[r][2] *= pose.scale.z;
    }
    m.m[0][3] = pose.translation.x;
    m.m[1][3] = pose.translation.y;
    m.m[2][3] = pose.translation.z;
    return m;
}

void CompleteCharaMoveNAnimClass() {
    varo::CompleteAndBindClass<CCharaMoveNAnimComp>("CCharaMoveNAnimComp"_h);
}

VARO_STARTUP_RECORD(kCharaMoveNAnimClassRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteCharaMoveNAnimClass, nullptr, nullptr);

}  // namespace chara_move_nanim_detail

using namespace chara_move_nanim_detail;

varo::CComponentType* CCharaMoveNAnimComp::StaticComponentType() {
    static varo::CComponentType s_type("CCharaMoveNAnimComp", varo::kPhase01);
    return &s_type;
}

void CCharaMoveNAnimComp::Register() {
    varo::CComponent::Register();
    Finish();
}

// The result counts from the motion's first track, so callers add FirstTrack() to reach the track
// itself. Without a motion, or with m_trackIndex out of range, it returns 0, which reads like a
// hit; callers therefore check the motion and its index as well.
uint32_t CCharaMoveNAnimComp::FindNodeTrack() const {
    if (m_pMotion == nullptr || m_trackIndex >= m_pMotion->GetMotionCount()) return 0;
    const varo::ANIME_MOTION& motion = m_pMotion->GetMotion(m_trackIndex);
    for (uint32_t t = 0; t < motion.trackCount; ++t) {
        if (m_pMotion->GetTrack(motion.FirstTrack() + t).target == m_nodeIndex) return t;
    }
    return motion.trackCount;
}

bool CCharaMoveNAnimComp::IsPathReady() const {
    if (m_pMotion == nullptr || !m_pMotion->IsLoaded()) return false;
    // These range checks come before GetMotion below, which is indexed by m_trackIndex.
    if (m_trackIndex >= m_pMotion->GetMotionCount() || m_nodeIndex >= m_pMotion->GetTargetCount()) return false;
    return FindNodeTrack() < m_pMotion->GetMotion(m_trackIndex).trackCount;
}

// Binds the path but does not enable the component. A null localOffset or baseWorld keeps the
// matrix already held, which is the identity until a setup has replaced it. The blend rate is left
// alone.
void CCharaMoveNAnimComp::Setup(const CharaMoveNAnimSetup& setup) {
    m_pMotion = setup.motion;
    m_nodeIndex = 0;
    m_trackIndex = 0;
    m_startFrame = 0;
    m_frameCount = 0;
    if (m_pMotion != nullptr && m_pMotion->IsLoaded()) {
        m_nodeIndex = m_pMotion->FindTarget(setup.nodeHash);
        const uint16_t motions = m_pMotion->GetMotionCount();
        // The motion count stands for "not found": without a match m_trackIndex ends up out of
        // range and IsPathReady refuses the path. With duplicate hashes the first motion wins.
        uint16_t track = motions;
        for (uint16_t i = 0; i < motions; ++i) {
            if (m_pMotion->GetMotionNameHash(i) == setup.trackId) {
                track = i;
                break;
            }
        }
        m_trackIndex = track;
        // The node's key range: its first and last key frame over its curves.
        const uint32_t nodeTrack = FindNodeTrack();
        if (m_trackIndex < motions && nodeTrack < m_pMotion->GetMotion(m_trackIndex).trackCount) {
            const varo::ANIME_TRACK& t = m_pMotion->GetTrack(m_pMotion->GetMotion(m_trackIndex).FirstTrack() + nodeTrack);
            // UINT32_MAX marks that no key has been seen. Curves keyed over 10..40 and 5..30 give
            // first 5 and last 40, so the start frame is 5 and the frame count 35. Without any key
            // both fields stay 0.
            uint32_t first = UINT32_MAX;
            uint32_t last = 0;
            for (uint32_t c = 0; c < t.curveCount; ++c) {
                const varo::ANIME_CURVE& curve = m_pMotion->GetCurve(t.FirstCurve() + c);
                if (curve.keyCount == 0) continue;
                const uint16_t* times = m_pMotion->GetKeyTimes(curve);
                // Only the end entries are read, which relies on key times being in ascending
                // order.
                first = std::min<uint32_t>(first, times[0]);
                last = std::max<uint32_t>(last, times[curve.keyCount - 1]);
            }
            if (first != UINT32_MAX && last >= first) {
                m_startFrame = first;
                m_frameCount = last - first;
            }
        }
    }
    if (setup.localOffset != nullptr) m_localOffset = *setup.localOffset;
    if (setup.baseWorld != nullptr) m_baseWorld = *setup.baseWorld;
    m_progressSpeed = setup.progressSpeed;
    // Progress restarts here, so a caller wanting another starting point sets it after Setup.
    m_progress = 0.0f;
}

bool CCharaMoveNAnimComp::SampleNode(varo::TVector3& position, varo::TVector4& rotation, float frame,
                                     varo::TMatrix34* matrix) const {
    if (!IsPathReady()) return false;
    varo::BONE_POSE pose;
    varo::SampleSingleTrack(*m_pMotion, &pose, m_trackIndex, static_cast<uint16_t>(FindNodeTrack()), frame);
    varo::TMatrix34 local;
    varo::MulMatrix34(local, m_localOffset, NAnimPoseMatrix(pose));
    varo::TMatrix34 world;
    varo::MulMatrix34(world, m_baseWorld, local);
    position = varo::TVector3(world.m[0][3], world.m[1][3], world.m[2][3]);
    rotation = varo::MatrixToQuat(world);
    if (matrix != nullptr) *matrix = world;
    return true;
}

bool CCharaMoveNAnimComp::SampleAt(varo::TVector3& position, varo::TVector4& rotation, float progress,
                                   varo::TMatrix34* matrix) const {
    // Start frame 10, frame count 40 and progress 0.5 give frame 30. Progress is not clamped here.
    const float frame = static_cast<float>(m_startFrame) + static_cast<float>(m_frameCount) * progress;
    return SampleNode(position, rotation, frame, matrix);
}

// Walks the path key by key and drops a perpendicular from the owner onto each straight segment
// between two samples. The first segment that contains the foot decides the result; failing that,
// the nearest key does. The owner's local position is compared directly with the samples, so
// m_baseWorld has to lead into the same space.
float CCharaMoveNAnimComp::FindNearestProgress() const {
    // The frame count is the divisor at the end, so a path of a single frame leaves here.
    if (!IsPathReady() || m_pObject == nullptr || m_frameCount == 0) return 0.0f;
    // The key frames walked: those of the node's curve with the most keys.
    const varo::ANIME_TRACK& t = m_pMotion->GetTrack(m_pMotion->GetMotion(m_trackIndex).FirstTrack() + FindNodeTrack());
    const varo::ANIME_CURVE* keys = nullptr;
    for (uint32_t c = 0; c < t.curveCount; ++c) {
        const varo::ANIME_CURVE& curve = m_pMotion->GetCurve(t.FirstCurve() + c);
        if (keys == nullptr || curve.keyCount > keys->keyCount) keys = &curve;
    }
    if (keys == nullptr || keys->keyCount == 0) return 0.0f;
    const uint16_t* times = m_pMotion->GetKeyTimes(*keys);
    const varo::TVector3 x = m_pObject->GetLocalPos();
    varo::TVector4 q;
    varo::TVector3 p1;
    SampleNode(p1, q, times[0]);
    float frame = times[0];
    float nearestKey = NAnimDistanceSq(p1, x);
    bool found = false;
    for (uint32_t i = 0; i + 1 < keys->keyCount && !found; ++i) {
        const float l = times[i];
        const float f = times[i + 1];
        varo::TVector3 p2;
        SampleNode(p2, q, f);
        // Squared lengths of a triangle: m from the near key to the owner, n along the segment, o
        // from the far key to the owner. The foot lies between the keys when neither m nor o
        // exceeds the sum of the other two; n must not be 0 because it divides below.
        const float m = NAnimDistanceSq(p1, x);
        const float n = NAnimDistanceSq(p1, p2);
        const float o = NAnimDistanceSq(p2, x);
        // The point's foot lies on the segment: a frame between its two keys. A segment may span
        // the whole track (a rail of two keys), so its far key may lie a full frame count on.
        if (m + n >= o && m <= o + n && n != 0.0f && f <= static_cast<float>(m_frameCount) + l) {
            // With keys at x = 0 and x = 4 and the owner at x = 1, one unit aside, m = 2, n = 16
            // and o = 10, so the fraction is 8 / 32 = 0.25. Between frames 20 and 40 that is frame
            // 25.
            frame = l + (m - o + n) / (2.0f * n) * (f - l);
            found = true;
        } else if (o < nearestKey) {
            // Off every segment so far: the nearest key stands in.
            nearestKey = o;
            frame = f;
        }
        p1 = p2;
    }
    const float progress = (frame - static_cast<float>(m_startFrame)) / static_cast<float>(m_frameCount);
    return std::clamp(progress, 0.0f, 1.0f);
}

// Needs a Setup before it. Enabling does not check the path; the update simply returns while none
// is ready.
void CCharaMoveNAnimComp::StartFromNearest() {
    m_progress = FindNearestProgress();
    SetEnable(true);
}

void CCharaMoveNAnimComp::Finish() {
    SetEnable(false);
    SetCharaIkRootRotation(m_pObject, varo::GetIdentityQuat());
}

void CCharaMoveNAnimComp::UpdatePhase01() {
    if (!IsPathReady() || m_pObject == nullptr) return;
    const float dt = GetDeltaTime();
    // The cap makes the last sample land on the path's end and lets the test at the bottom see
    // exactly 1.
    m_progress = std::fmin(m_progress + m_progressSpeed * dt, 1.0f);
    varo::TVector3 p;
    varo::TVector4 q;
    SampleAt(p, q, m_progress);
    // A long step blends the whole way and no further.
    const float b = std::clamp(dt * 60.0f * m_blendRate, 0.0f, 1.0f);
    const varo::TVector4 ownRot = m_pObject->GetLocalRot();
    const varo::TVector3 own = ownRot.w == varo::kEulerRotationMarker ? varo::TVector3(ownRot.x, ownRot.y, ownRot.z)
                                                                      : RotationToMatrixAngles(ownRot);
    const varo::TVector3 node = RotationToMatrixAngles(q);
    // Wrapping the difference turns the owner the short way round: from yaw 3.0 to -3.0 the raw
    // -6.0 becomes about 0.283, and a blend of 0.3 gives 3.085.
    const float yaw = own.y + b * varo::WrapAnglePi(node.y - own.y);
    // Only the yaw follows the path; the owner's pitch and roll are kept. The marker in w is
    // required, since the other three values are angles.
    m_pObject->SetLocalRot(varo::TVector4(own.x, yaw, own.z, varo::kEulerRotationMarker));
    const float half = node.x * 0.5f;
    // The node's pitch goes to the IK as a quaternion about X, unblended, instead of tilting the
    // owner itself.
    SetCharaIkRootRotation(m_pObject, varo::TVector4(std::sin(half), 0.0f, 0.0f, std::cos(half)));
    const varo::TVector3 pos = m_pObject->GetLocalPos();
    // Each update covers the fraction b of the remaining gap, so the owner trails the path point
    // unless b is 1.
    m_pObject->SetLocalPos(varo::AddVec3(pos, varo::ScaleVec3(varo::SubVec3(p, pos), b)));
    // Comes last because Finish replaces the pitch just handed to the IK with the identity.
    if (m_progress >= 1.0f) Finish();
}

CCharaMoveNAnimComp* FindCharaMoveNAnimComp(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* component = dynamic_cast<CCharaMoveNAnimComp*>(link)) return component;
    }
    return nullptr;
}

void SetCharaIkRootRotation(varo::CObject* owner, const varo::TVector4& rotation) {
    if (gmdCObjModelIK* ik = FindModelIK(owner)) ik->SetPendingBaseRotation(rotation);
}

}  // namespace vesk
