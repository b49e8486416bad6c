// The rail camera: rail set-up, key frames, the frame search between bisectors, the blends in and
// out and the camera writes.
#include "game/camera/rail_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/euler.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/text/text_format.h"
#include "game/camera/camera_ctrl_battle.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/system/seam.h"
#include "game/world/army_battle_view.h"
#include "game/world/game_world.h"

namespace vesk {

using namespace varo;

namespace rail_camera_detail {

// Compared with squared distances: ends 0.3 apart (0.09) count as joined, ends 0.4 apart (0.16) do
// not.
constexpr float kClosedDistanceSq = 0.1f;  // horizontal distance below √0.1
const float kBisectorMin = std::sqrt(0.00001f);

// A point on the ground plane. The rail search works without height, so slopes and jumps do not
// move the frame.
struct Flat {
    float x = 0.0f, z = 0.0f;
};

Flat FlatOf(const TVector3& v) {
    return Flat{v.x, v.z};
}
Flat Sub(Flat a, Flat b) {
    return Flat{a.x - b.x, a.z - b.z};
}
float Dot(Flat a, Flat b) {
    return a.x * b.x + a.z * b.z;
}
// The sign tells on which side of direction a the vector b lies; when a is a unit vector, the size
// is b's distance from the line along a.
float Cross(Flat a, Flat b) {
    return a.x * b.z - a.z * b.x;
}
float Len(Flat a) {
    return std::sqrt(Dot(a, a));
}
// A zero-length vector stays zero instead of dividing by zero.
Flat Unit(Flat a) {
    const float l = Len(a);
    return l > 0.0f ? Flat{a.x / l, a.z / l} : Flat{};
}
float DistSq(Flat a, Flat b) {
    const Flat d = Sub(a, b);
    return Dot(d, d);
}

// Clip names have at least two digits: rail 7 gives "cam07", rail 123 gives "cam123".
uint32_t RailNameHash(uint32_t rail) {
    char name[16];
    FormatToBuffer(name, sizeof name, "cam%02u", rail);
    return CalcNameHash(name);
}

}  // namespace rail_camera_detail

using namespace rail_camera_detail;

const RAIL_SETTING* FindRailSetting(const RAIL_SETTING* settings, uint32_t count, uint32_t rail) {
    if (settings == nullptr) return nullptr;
    for (uint32_t i = 0; i < count; ++i)
        if (settings[i].rail == rail) return &settings[i];
    return nullptr;
}

CRailCamera::~CRailCamera() {
    Release();
}

// Needs the chase and battle controllers to exist already, as their pointers are looked up once
// here and kept.
bool CRailCamera::Init(uint8_t allocatorId) {
    // Frees an earlier key array before m_allocatorId is overwritten, so it goes back to the
    // allocator it came from.
    Release();
    m_chase = dynamic_cast<CCameraCtrlChase*>(FindCameraComponent("CCameraCtrlChase"_h));
    m_battle = dynamic_cast<CCameraCtrlBattle*>(FindCameraComponent("CCameraCtrlBattle"_h));
    m_allocatorId = allocatorId;
    m_capacity = kKeyFrameCapacity;
    m_keyFrames = static_cast<uint16_t*>(AllocateFromAllocator(sizeof(uint16_t) * m_capacity, allocatorId));
    m_block = RAIL_BLOCK{};
    ResetAll();
    m_followRate = 1.0f;
    return m_keyFrames != nullptr;
}

void CRailCamera::Release() {
    if (m_keyFrames != nullptr) FreeToAllocator(m_keyFrames, m_allocatorId);
    // Clearing the pointer makes a second Release harmless, as when the destructor follows
    // FieldCamerasEnd.
    m_keyFrames = nullptr;
    m_keyFrameCount = 0;
}

void CRailCamera::SetupBlock(const RAIL_BLOCK& block) {
    m_block = block;
}

// Forgets the rail but keeps the default field of view and the last view. The null m_setting is
// what tells SetUpRail that no rail is held.
void CRailCamera::ClearRail() {
    m_keyFrameCount = 0;
    m_animation = nullptr;
    m_hasTracks = false;
    m_closed = false;
    m_snap = false;
    m_setting = nullptr;
    m_frame = 0.0f;
    m_blend = 0.0f;
    m_startFov = 0.0f;
}

void CRailCamera::ResetBlend() {
    ClearRail();
    m_startRef = TVector3();
    m_startEye = TVector3();
}

void CRailCamera::ResetAll() {
    ClearRail();
    m_defaultFov = 0.0f;
}

// The chase is asked before the battle controller. When neither runs, the rate stored by the last
// rail update is used again.
float CRailCamera::CameraFollowRate() const {
    const auto runs = [](const CCameraCtrl* ctrl) {
        const CCamera* camera = ctrl != nullptr ? ctrl->GetCamera() : nullptr;
        return ctrl != nullptr && ctrl->GetEnable() && camera != nullptr && camera->IsActiveInHierarchy();
    };
    if (runs(m_chase)) return m_chase->GetInterpRate();
    if (runs(m_battle)) return m_battle->GetInterpRate();
    return m_followRate;
}

TVector3 CRailCamera::SampleTrack(uint16_t track, float frame, bool flat) const {
    if (m_animation == nullptr) return TVector3();
    TVector3 p = m_animation->SampleTrack(m_clip, track, frame);
    if (flat) p.y = 0.0f;
    return p;
}

// Lists the clip frames that hold a key on the interest track, in rising order, which FindFrame
// relies on. Frames that do not fit 16 bits are skipped, and a full array ends the list.
void CRailCamera::CollectKeyFrames() {
    m_keyFrameCount = 0;
    if (m_animation == nullptr || m_keyFrames == nullptr || !m_hasTracks) return;
    for (int32_t f = m_firstFrame; f <= m_lastFrame && static_cast<uint32_t>(m_keyFrameCount) < m_capacity; ++f)
        if (f >= 0 && f <= 0xFFFF && m_animation->HasKeyAt(m_clip, m_interestTrack, f))
            m_keyFrames[m_keyFrameCount++] = static_cast<uint16_t>(f);
}

bool CRailCamera::SetUpRail(uint32_t rail, const TVector3& leader, const TVector3& ref, CCamera& camera) {
    // With no rail held, the blend starts from the camera's present view, and its field of view is
    // saved as the default. With a rail still held it starts from that rail's last view, and the
    // default is left alone so that a rail's own value never replaces it.
    if (m_setting == nullptr) {
        m_defaultFov = camera.GetFov();
        camera.UpdateView();
        m_startEye = camera.GetGlobalPos();
        m_startRef = camera.GetGlobalRef();
        m_startFov = camera.GetFov();
    } else {
        m_startEye = m_lastEye;
        m_startRef = m_lastRef;
        m_startFov = m_lastFov;
    }
    m_setting = FindRailSetting(m_block.settings, m_block.settingCount, rail);
    const uint32_t name = RailNameHash(rail);
    m_animation = m_block.object->FindAnimation(name);
    // Stays false unless all the lookups below succeed, so Update tries the set-up again on its
    // next rail frame and leaves the camera alone meanwhile.
    m_hasTracks = false;
    if (m_setting == nullptr || m_animation == nullptr || !m_animation->FindClip(name, &m_clip) ||
        !m_animation->GetClipFrames(m_clip, &m_firstFrame, &m_lastFrame) ||
        !m_animation->FindTrack(m_clip, "int_1"_h, &m_interestTrack) ||
        !m_animation->FindTrack(m_clip, "cam_1"_h, &m_track1) || !m_animation->FindTrack(m_clip, "cam_2"_h, &m_track2))
        return false;
    m_hasTracks = true;
    const float f0 = static_cast<float>(m_firstFrame), f1 = static_cast<float>(m_lastFrame);
    // A rail is a loop only when both cam_1 and the interest track end where they began, seen from
    // above.
    m_closed = DistSq(FlatOf(SampleTrack(m_track1, f0, true)), FlatOf(SampleTrack(m_track1, f1, true))) <
                   kClosedDistanceSq &&
               DistSq(FlatOf(SampleTrack(m_interestTrack, f0, true)), FlatOf(SampleTrack(m_interestTrack, f1, true))) <
                   kClosedDistanceSq;
    const Flat l = FlatOf(leader);
    // Compares the leader's distance to cam_2 at the last frame with that to cam_1 at the first;
    // the nearer end picks the track and starting frame, and a tie takes cam_2.
    const bool nearEnd =
        DistSq(l, FlatOf(SampleTrack(m_track2, f1, true))) <= DistSq(l, FlatOf(SampleTrack(m_track1, f0, true)));
    m_activeTrack = nearEnd ? m_track2 : m_track1;
    m_frame = nearEnd ? f1 : f0;
    if (CScnGameWorld* world = GetScnGameWorld()) {
        // The world can force the end: 1 takes cam_1 from the first frame, 2 takes cam_2 from the
        // last. The request is used up here, after the lookups, so a failed set-up does not lose
        // it.
        int8_t& start = world->GetCameraFlags().railStartTrack;
        if (start == 1 || start == 2) {
            m_activeTrack = start == 1 ? m_track1 : m_track2;
            m_frame = start == 1 ? f0 : f1;
        }
        start = -1;
    }
    CollectKeyFrames();
    // Seeds the smoothing of the reference in Update; m_startRef has already been taken from the
    // old value above.
    m_lastRef = ref;
    return true;
}

// Moves m_frame to the place on the rail beside the leader. Each inner key gets a dividing line,
// the bisector of its corner; the leader belongs to the segment whose two lines enclose him, and
// his distances to them give the frame between the keys. The search starts at the present segment
// and steps to neighbours, so it follows the leader instead of jumping to a distant stretch that
// passes nearby.
void CRailCamera::FindFrame(const TVector3& leader) {
    const int32_t n = m_keyFrameCount;
    if (!(m_frame >= 1.0f) || n < 2) return;
    const uint16_t* k = m_keyFrames;
    Flat points[kKeyFrameCapacity];
    for (int32_t i = 0; i < n; ++i) points[i] = FlatOf(SampleTrack(m_interestTrack, k[i], true));
    const Flat l = FlatOf(leader);

    // The bisector direction at key i (unit), none at an open rail's ends.
    const auto bisector = [&](int32_t i, Flat* dir) {
        int32_t prev = i - 1, next = i + 1;
        // On a loop the last key repeats the first, so the neighbours skip the copy: with 5 keys,
        // key 0 follows key 3 and key 4 is followed by key 1.
        if (i == 0) prev = m_closed ? n - 2 : -1;
        if (i == n - 1) next = m_closed ? 1 : -1;
        if (prev < 0 || next < 0 || prev >= n || next >= n) return false;
        const Flat toPrev = Sub(points[i], points[prev]);
        Flat d{Unit(toPrev).x + Unit(Sub(points[i], points[next])).x,
               Unit(toPrev).z + Unit(Sub(points[i], points[next])).z};
        // On a straight stretch the two unit vectors cancel out, so the perpendicular is used: for
        // (0,0), (1,0), (2,0) the middle key gets (0,1).
        if (Len(d) < kBisectorMin) d = Flat{-toPrev.z, toPrev.x};
        *dir = Unit(d);
        return true;
    };
    // A point exactly on the line counts as inside, so a leader standing on a border is not passed
    // to and fro.
    const auto sameSide = [&](Flat dir, Flat base, Flat p, Flat q) {
        return Cross(dir, Sub(p, base)) * Cross(dir, Sub(q, base)) >= 0.0f;
    };
    const auto distance = [&](Flat dir, Flat base, Flat p) { return std::fabs(Cross(dir, Sub(p, base))); };

    // The segment that holds the frame.
    int32_t seg = -1;
    // Finds the first key beyond the frame; the segment starts one key earlier. With keys 0, 10,
    // 20, frame 14 stops at key 2 and gives segment 1. Frames outside the keys are pulled to the
    // nearest end.
    for (int32_t i = 0; i < n; ++i) {
        if (k[i] > m_frame || (i == n - 1 && k[i] == m_frame)) {
            seg = i;
            break;
        }
    }
    if (seg == -1) {
        m_frame = static_cast<float>(k[n - 1]);
        seg = n - 2;
    } else if (seg == 0) {
        m_frame = static_cast<float>(k[0]);
    } else {
        seg -= 1;
    }
    const int32_t segments = n - 1;
    // Bounds the walk, so a leader whom no segment encloses cannot keep it stepping for ever; the
    // frame then stays as it was.
    const int32_t tries = m_closed ? n : n - 1;
    for (int32_t t = 0; t < tries; ++t) {
        const Flat a = points[seg], b = points[seg + 1];
        Flat da, db;
        const bool hasA = bisector(seg, &da), hasB = bisector(seg + 1, &db);
        // The weight of the segment's first key; a negative value means the leader is not in this
        // segment.
        float w = -1.0f;
        int32_t move = 0;
        if (hasA && hasB) {
            const bool inB = sameSide(db, b, a, l), inA = sameSide(da, a, b, l);
            if (inA && inB) {
                const float dA = distance(da, a, l), dB = distance(db, b, l);
                // The nearer line weighs more: with dA 1 and dB 3, w is 0.75, and between keys 10
                // and 20 the frame becomes 12.5.
                w = dA + dB > 0.0f ? dB / (dA + dB) : 0.5f;
            } else {
                move = !inB ? 1 : -1;
            }
        } else if (hasB) {  // the first segment of an open rail
            const Flat ab = Sub(b, a);
            // A leader behind the rail's start is held at the first key.
            if (Dot(ab, Sub(l, a)) < 0.0f) {
                w = 1.0f;
            } else if (sameSide(db, b, a, l)) {
                // The open end has no dividing line, so the distance along the segment from its
                // first key stands in for dA.
                const float dB = distance(db, b, l), along = Dot(Sub(l, a), Unit(ab));
                w = dB + along > 0.0f ? dB / (dB + along) : 1.0f;
            } else {
                move = 1;
            }
        } else if (hasA) {  // the last segment of an open rail
            const Flat ba = Sub(a, b);
            if (Dot(ba, Sub(l, b)) < 0.0f) {
                w = 0.0f;
            } else if (sameSide(da, a, b, l)) {
                // The same as the first segment, mirrored: the distance back from the last key
                // replaces dB.
                const float dA = distance(da, a, l), along = Dot(Sub(l, b), Unit(ba));
                w = dA + along > 0.0f ? 1.0f - dA / (dA + along) : 0.0f;
            } else {
                move = -1;
            }
        } else {  // two keys
            const Flat ab = Sub(b, a);
            const float ab2 = Dot(ab, ab);
            // With no dividing line at either key the leader is projected onto the segment: 3
            // along a length of 10 gives w 0.7.
            w = ab2 > 0.0f ? std::clamp(1.0f - Dot(Sub(l, a), ab) / ab2, 0.0f, 1.0f) : 1.0f;
        }
        if (w >= 0.0f) {
            m_frame = w * k[seg] + (1.0f - w) * k[seg + 1];
            return;
        }
        seg += move;
        if (seg < 0 || seg >= segments) {
            // An open rail ends the search here with the frame kept; a loop wraps, so with 4
            // segments -1 becomes 3 and 4 becomes 0.
            if (!m_closed) return;
            seg = (seg + segments) % segments;
        }
    }
}

void CRailCamera::Update(uint32_t railCode, const TVector3& leader, float dt) {
    // A still frame moves nothing, except while an army mission runs: its pauses (briefing,
    // menus) keep the rail camera placed on the battle.
    if (!(dt > 0.0f)) {
        const IArmyBattleView* army = Seam<IArmyBattleView>::Get();
        if (army == nullptr || !army->IsBattleRunning(nullptr)) return;
        // With no time passing, f is 0 and the blends do not advance, but the camera is still
        // written.
        dt = 0.0f;
    }
    // The frame's length in sixtieths of a second, the unit of the smoothing rates: at 30 frames a
    // second f is 2, and a rate of 0.2 leaves 0.8 squared, or 0.64, of the gap.
    const float f = 60.0f * dt;
    // Bits 4 to 11 hold the rail number: 0x123 names rail 0x12, which is 18.
    const uint32_t rail = (railCode >> 4) & 0xFFu;
    if (rail == 0 && m_blend <= 0.0f) return;
    CCamera* camera = m_chase != nullptr ? m_chase->GetCamera() : nullptr;
    if (camera == nullptr) return;

    const TVector3 r = camera->GetRef();
    const TVector3 e = AddVec3(r, FromSphericalCoord(ToSphericalCoord(SubVec3(camera->GetEye(), r))));
    // Remembered until a rail frame uses it, so a chase placement seen while no rail runs still
    // makes the next rail cut in.
    if (m_chase->WasPlacedAtOnce()) m_snap = true;
    TVector3 eye, ref;
    float fov;
    if (rail == 0) {
        // The share of the controllers' own view: 0 while m_blend is 1, so the rail's last view
        // holds, and rising to 1 as m_blend runs out, one second from full.
        const float c = std::pow(std::max(1.0f - m_blend, 0.0f), f);
        // Happens once per blend-out, on its first frame, because m_animation is cleared further
        // down.
        if (m_setting != nullptr && m_animation != nullptr) {
            // The controllers take over looking where the rail looked last.
            const auto runs = [](const CCameraCtrl* ctrl) {
                return ctrl != nullptr && ctrl->GetEnable() && ctrl->GetCamera() != nullptr &&
                       ctrl->GetCamera()->IsActiveInHierarchy();
            };
            if (runs(m_chase)) m_chase->SetDirection(SubVec3(m_lastRef, m_lastEye));
            if (runs(m_battle)) m_battle->OnRecalcCamera(*camera, true, false);
        }
        m_blend -= dt;
        eye = AddVec3(ScaleVec3(e, c), ScaleVec3(m_lastEye, 1.0f - c));
        ref = AddVec3(ScaleVec3(r, c), ScaleVec3(m_lastRef, 1.0f - c));
        // A blend that lands exactly on 0 ends the rail too: no later update would clear it, and
        // the next rail would start from this one's last view.
        if (m_blend > 0.0f) {
            fov = (1.0f - c) * m_lastFov + c * m_defaultFov;
        } else {
            fov = m_defaultFov;
            ClearRail();
        }
        // The tracks are dropped but m_setting stays while the blend runs, so a rail entered
        // meanwhile is set up anew and starts from the last rail view.
        m_animation = nullptr;
        m_hasTracks = false;
        m_keyFrameCount = 0;
    } else {
        m_followRate = CameraFollowRate();
        if (m_block.object == nullptr) {
            ResetAll();
            return;
        }
        if (m_setting == nullptr || m_setting->rail != rail || !m_hasTracks) {
            if (!SetUpRail(rail, leader, r, *camera)) return;
        }
        const float v = m_setting->fov > 0.0f ? m_setting->fov : m_defaultFov;
        FindFrame(leader);
        const TVector3 p = SampleTrack(m_activeTrack, m_frame, false);
        const TVector3 q = SampleTrack(m_interestTrack, m_frame, false);
        float rate = m_setting->refRate;
        float y = r.y;
        // A cut: the full blend skips the blend-in, and a rate of 1 drops the old reference in the
        // mix below.
        if (m_snap) {
            m_snap = false;
            m_blend = 1.0f;
            rate = 1.0f;
        } else {
            const float k = 1.0f - std::pow(1.0f - m_followRate, f);
            // Scales the height change to a single sixtieth: at f 1, k equals the follow rate and
            // y is r.y; at rate 0.2 and f 2, k is 0.36 and about 0.56 of the change is used. A
            // zero k, from a zero rate or a still frame, would divide by zero, so r.y is taken.
            y = k > 0.0f ? m_lastRef.y - (m_lastRef.y - r.y) * m_followRate / k : m_lastRef.y - (m_lastRef.y - r.y);
        }
        const float c = m_setting->leaderMix;
        if (c <= 0.0f) {
            ref = q;
        } else {
            // Only a reference mixed with the leader is smoothed; s is the part of the last one
            // that is kept.
            const float s = std::pow(std::max(1.0f - rate, 0.0f), f);
            const TVector3 mix(leader.x * c + q.x * (1.0f - c), y * c + q.y * (1.0f - c), leader.z * c + q.z * (1.0f - c));
            ref = AddVec3(ScaleVec3(m_lastRef, s), ScaleVec3(mix, 1.0f - s));
        }
        eye = p;
        fov = v;
        // A linear blend-in that takes one second from 0, measured from the start view that
        // SetUpRail stored.
        if (m_blend < 1.0f) {
            m_blend = std::min(m_blend + dt, 1.0f);
            eye = AddVec3(ScaleVec3(m_startEye, 1.0f - m_blend), ScaleVec3(p, m_blend));
            ref = AddVec3(ScaleVec3(m_startRef, 1.0f - m_blend), ScaleVec3(ref, m_blend));
            fov = m_startFov * (1.0f - m_blend) + v * m_blend;
        }
    }

    camera->SetRef(ref);
    // The eye goes to the camera as a spherical offset from the reference just written, so the two
    // belong together.
    const SphericalCoord s = ToSphericalCoord(SubVec3(eye, ref));
    camera->SetPolar(s.distance, s.yaw, s.pitch);
    if (camera->GetFov() != fov) camera->SetFov(fov);
    // Blend-out frames are not recorded, so they keep fading from the rail's fixed final view
    // rather than from their own results.
    if (rail != 0) {
        m_lastEye = eye;
        m_lastRef = ref;
        m_lastFov = fov;
    }
    if (CScnGameWorld* world = GetScnGameWorld()) world->GetCameraFlags().railActive = true;
}

}  // namespace vesk
