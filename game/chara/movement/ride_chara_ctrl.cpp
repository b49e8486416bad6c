// The ship and airship ride controllers (see ride_chara_ctrl.h).
#include "game/chara/movement/ride_chara_ctrl.h"

#include "game/system/seam.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/foundation/euler.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/physics/ray_query.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "game/chara/chara_collision.h"
#include "game/chara/chara_queries.h"
#include "game/model/model_controller.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/party/player_control.h"
#include "game/world/party/ride_records.h"
#include "game/world/world_scene_state.h"

namespace vesk {
using varo::operator""_h;
using varo::TVector3;

namespace ride_chara_ctrl_detail {

// Moves a ship or an airship each frame from a steering input and keeps its map-object record,
// motion and tilt in step. Phase 1 clears the input and may refill it from the record, and callers
// may then add input or a jump segment. Phase 2 works out speed, heading and placement. Phase 4
// tilts the model's root node and measures the distance really covered, which the next phase 2
// reads. The ship moves its body directly, while the airship flies a separate point ahead and tows
// the body after it. AddMapObjectRideCtrl finds or creates the controller and ties it to its map
// object.
constexpr float kRidePi = 3.14159265f;
constexpr float kRideTwoPi = 6.28318531f;
constexpr float kRideDeg = 0.017453292f;
constexpr float kRideWallCos = 0.9961947f;  // cos 5 degrees
constexpr float kRideFlatNormalY = 0.9998477f;  // cos 1 degree
// The cosine of 30 degrees: the widest angle between the ship's heading and a jump that
// AcceptsDirection allows.
constexpr float kRideJumpCos = 0.8660254f;
// The ship's downward ray carries the first word; the airship's probes, wall ray and ground ray
// carry the second.
constexpr uint32_t kRideGroundWord = 0x101;
constexpr uint32_t kRideAirWord = 0x1000;

// A turn amount below this counts as none (the turn factor is then 1, not 0/0).
constexpr float kRideTurnEpsilon = 1e-6f;

// A value outside [-pi, pi] brought back by whole turns (truncating division).
float RideWrapWhole(float a) {
    // Only whole turns are taken off, so 7 becomes about 0.717 while 4, which is less than one
    // turn, stays 4. EaseAngle passes both its angles through here before LerpAngle blends them.
    if (a > kRidePi || a < -kRidePi) a -= std::trunc(a / kRideTwoPi) * kRideTwoPi;
    return a;
}

// num / den, or 0 when den is 0 (the tuning values default to 0).
float RideRatio(float num, float den) {
    return den != 0.0f ? num / den : 0.0f;
}

float RideHorizontalLength(const TVector3& v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// Yaw 0 faces +Z and a quarter turn faces +X. This is the inverse of the atan2(x, z) with which
// both controllers turn an input into a heading, so the argument order there must stay x first.
TVector3 RideForward(float yaw) {
    return TVector3(std::sin(yaw), 0.0f, std::cos(yaw));
}

// One ray of the word given; false on no hit.
bool RideRay(const TVector3& from, const TVector3& dir, float length, uint32_t word, varo::RAY_HIT_RESULT* hit) {
    varo::RAY_QUERY_INFO query;
    const uint32_t words[4] = {word, 0, 0, 0};
    varo::InitRaycastQuery(query, varo::TVector4(from.x, from.y, from.z, 0.0f), varo::TVector4(dir.x, dir.y, dir.z, 0.0f),
                           length, words, varo::kRayOutDistance | varo::kRayOutPosition | varo::kRayOutNormal, 0.0f);
    // A caller that wants only the yes or no passes null; the local result then takes the hit. The
    // result is initialised before the query, so a caller's struct holds no values of an earlier
    // ray after a miss.
    varo::RAY_HIT_RESULT local;
    varo::RAY_HIT_RESULT* out = hit != nullptr ? hit : &local;
    varo::InitHitResult(*out);
    return varo::RaycastQuery(query, out, 1) != 0;
}

// The root node "c_gbl" of the owner's model, with the model's own pose made on first use;
// 0xFFFF while the model or its skeleton is not ready.
uint16_t FindRideRootBone(varo::CObject* owner, const void** cachedModel, uint16_t* cachedBone) {
    varo::gmdCObjModel* model = varo::GetObjectModel(owner);
    if (model == nullptr || model->GetBoneCount() == 0) return 0xFFFF;
    // The pose is reset and the bone looked up only when the model pointer differs from the cached
    // one. A swapped model therefore gets its own pose and index, and later frames skip both
    // steps.
    if (*cachedModel != model) {
        *cachedModel = model;
        model->ResetPose();
        *cachedBone = model->FindBoneIndex("c_gbl"_h);
    }
    // Tested on each call, not just after the lookup: an index outside the skeleton, or a model
    // without a local pose, gives 0xFFFF, which TiltRideRoot takes as "do nothing".
    if (*cachedBone >= model->GetBoneCount() || model->GetLocalPose() == nullptr) return 0xFFFF;
    return *cachedBone;
}

// The root node's rotation: about X by pitch times about Z by roll; its height when given.
void TiltRideRoot(varo::CObject* owner, uint16_t bone, float pitch, float roll, const float* height) {
    varo::gmdCObjModel* model = varo::GetObjectModel(owner);
    if (model == nullptr || bone == 0xFFFF) return;
    varo::BONE_POSE& pose = model->GetLocalPose()[bone];
    const varo::TVector4 qx(std::sin(pitch * 0.5f), 0.0f, 0.0f, std::cos(pitch * 0.5f));
    const varo::TVector4 qz(0.0f, 0.0f, std::sin(roll * 0.5f), std::cos(roll * 0.5f));
    // The rotation is replaced, not multiplied onto the old one, so calling this each frame does
    // not pile up tilt. Pitch and roll must therefore be the full angles, not changes.
    pose.rotation = varo::QuatMultiply(qx, qz);
    if (height != nullptr) pose.translation.y = *height;
}

void RideShiftBy(TVector3& v, const TVector3& d) {
    v = varo::AddVec3(v, d);
}

// The three floats of a "SlideWarp": a vector argument, or three float arguments.
bool RideReadSlideWarp(void* argument, int32_t count, TVector3* out) {
    // A count of 1 means a pointer to a vector and 3 or more means floats in a row; both are read
    // as the same twelve bytes. A count of 2 would be one float short and is refused, as is a null
    // argument.
    if (argument == nullptr || (count != 1 && count < 3)) return false;
    float v[3];
    std::memcpy(v, argument, sizeof v);
    *out = TVector3(v[0], v[1], v[2]);
    return true;
}

// The world's airship ride record while this vehicle is the field's airship (the airship record
// or the scene's airship object names it), else null.
AIRSHIP_RIDE_CONTROL* FindWorldAirshipRide(uint32_t riderHandle) {
    CScnGameWorld* world = GetScnGameWorld();
    // Handle 0 is turned away first, because a controller without a rider would otherwise match a
    // scene whose airshipObject is 0.
    if (world == nullptr || riderHandle == 0) return nullptr;
    CMapObjectManager& objects = world->GetMapObjects();
    const AirShipInfo* record = objects.IsCreated() ? objects.GetAirShip() : nullptr;
    const bool named = (record != nullptr && record->objectHandle == riderHandle) ||
                       world->GetSceneState().airshipObject == riderHandle;
    return named ? &world->GetSceneState().airshipRide : nullptr;
}

// The vehicles' motions by kind: standing, moving, moving fast, jumping.
constexpr const char* kRideMotionNames[4] = {"立ち1L", "歩き1L", "走り1L", "ジャンプ1入"};
constexpr uint32_t kRideJumpMotionFlags = 16;

// Starts the motion of `act` on the rider's model with the blend given; false without a model
// controller, a rider model or that motion.
bool PlayRideMotion(const MapObject* rider, uint8_t act, float blend) {
    CModelController* models = GetModelController();
    // The act indexes kRideMotionNames, so the kAct values and the order of that table must stay
    // in step; a value above 3 would read past its end.
    if (models == nullptr || rider == nullptr || !rider->HasModel() || act > 3) return false;
    const uint32_t flags = act == 3 ? kRideJumpMotionFlags : 0;
    return models->PlayAnime(rider->model, varo::CalcNameHash(kRideMotionNames[act]), static_cast<int32_t>(flags), blend,
                             0, 0) != 0;
}

// The wheel of the ship and the propeller of the airship: one additive motion of the vehicle's
// model, looping on its own track, at `rate` x 60 frames a second. A model without the motion
// keeps none (it is not asked for again each frame).
constexpr uint32_t kRideTurnMotion = varo::ConstCrc32("立ち1加算1");
void RunRideTurnMotion(varo::CObject* owner, uint32_t* handle, uint8_t track, float rate) {
    varo::gmdCAnimation* animation = owner != nullptr ? varo::FindAnimation(owner) : nullptr;
    varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    if (player == nullptr) return;
    // The handle is looked up again on each call. When the player no longer has its entry, the
    // motion is started anew, so a model change or a stopped motion mends itself on the next
    // frame.
    varo::PLAY_MANAGE_INFO* entry = *handle != 0 ? player->GetEntry(*handle) : nullptr;
    if (entry == nullptr) {
        *handle = 0;
        if (!HasMotion(kRideTurnMotion, owner)) return;
        animation->PlayAnime(handle, kRideTurnMotion, 0, track, 0, 0);
        entry = *handle != 0 ? player->GetEntry(*handle) : nullptr;
        if (entry == nullptr) return;
    }
    // The rate is turned into a playback factor for the motion's own frame rate: rate 1 asks for
    // 60 frames a second, which is factor 2 for a motion of 30 frames a second. A motion without a
    // frame rate is taken as 60, and a rate that is not finite stops the turning.
    const float frames = std::isfinite(rate) ? rate * 60.0f : 0.0f;
    entry->m_speed = entry->m_frameRate > 0.0f ? frames / entry->m_frameRate : frames / 60.0f;
}

// Binds both classes under the name hashes that AddMapObjectRideCtrl creates them by; the strings
// here and there must stay the same, or no controller can be created.
void CompleteRideClasses() {
    varo::CompleteAndBindClass<CRideCharaShipCtrl>("CRideCharaShipCtrl"_h);
    varo::CompleteAndBindClass<CRideCharaAirShipCtrl>("CRideCharaAirShipCtrl"_h);
}
VARO_STARTUP_RECORD(kRideCharaCtrlClassRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteRideClasses, nullptr, nullptr);

}  // namespace ride_chara_ctrl_detail

using namespace ride_chara_ctrl_detail;

// clang-format off
VARO_PROPERTY_TABLE(CRideCharaShipCtrl, varo::CComponent::PropertyTable()){
    VARO_PROP(m_accel_up),
    VARO_PROP(m_accel_down),
    VARO_PROP(m_is_break_enable),
    VARO_PROP(m_act),
    VARO_PROP(m_accel_brake),
    VARO_PROP(m_speed_max),
    VARO_PROP(m_rot_speed),
    VARO_PROP(m_wheel_rot_speed_rate),
    VARO_PROP(m_rot_z_max),
    VARO_PROP(m_rot_z_intp_time),
    VARO_PROP(m_speed_rate),
    VARO_PROP(m_speed_moved_rate),
    VARO_PROP(m_high_speed_threthold),
    VARO_PROP(m_splay_effect_scale_max),
    VARO_PROP(m_speed_rate_delay),
    VARO_PROP(m_speed_moved_rate_delay),
    VARO_PROP(m_state),
    VARO_PROP(m_jump_dist),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CRideCharaAirShipCtrl, varo::CComponent::PropertyTable()){
    // Like the ship's table, this one continues CComponent's table and not one of the common ride
    // base, so base fields such as m_speed are not listed in either.
    VARO_PROP(m_accel_up),
    VARO_PROP(m_accel_down),
    VARO_PROP(m_is_break_enable),
    VARO_PROP(m_is_pitch_ctrl),
    VARO_PROP(m_is_dash),
    VARO_PROP(m_act),
    VARO_PROP(m_accel_brake),
    VARO_PROP(m_accel_back),
    VARO_PROP(m_speed_max),
    VARO_PROP(m_dash_speed_max),
    VARO_PROP(m_back_speed_max),
    VARO_PROP(m_rot_speed),
    VARO_PROP(m_wheel_rot_speed_rate),
    VARO_PROP(m_rot_z_max),
    VARO_PROP(m_rot_z_intp_time),
    VARO_PROP(m_speed_rate),
    VARO_PROP(m_speed_moved),
    VARO_PROP(m_high_speed_threthold),
    VARO_PROP(m_angle_rate_up),
    VARO_PROP(m_angle_rate_down),
    VARO_PROP(m_propeller_speed_rate_min),
    VARO_PROP(m_propeller_speed_rate_max),
    VARO_PROP(m_tension_len_min),
    VARO_PROP(m_tension_len_max),
    VARO_PROP(m_tension_curve),
    VARO_PROP(m_tension_intp_rate),
    VARO_PROP(m_height_limit),
} VARO_PROPERTY_TABLE_END;
// clang-format on

// ---- shared calculations ----

float EaseAngle(float a, float b, float d, float t) {
    // The share of the way covered is 1 - (1 - t/d) squared: with d = 0.1 and t = 0.05 that is
    // 0.75, so the step is larger than a linear one. A duration of 0, or a frame at least as long
    // as d, lands on b at once. Callers pass the frame time as t and feed the result back as a, so
    // the angle closes in on its target frame by frame.
    float f = 1.0f;
    if (d > 0.0f && t < d) {
        const float u = 1.0f - t / d;
        f = 1.0f - u * u;
    }
    // The factor is cut down to a multiple of 1/65535; 1.0 gives 65535 and so stays exactly 1,
    // which lets the angle reach its target.
    const uint32_t q = static_cast<uint32_t>(f * 65535.0f);
    const float factor = static_cast<float>(q) * (1.0f / 65535.0f);
    return varo::LerpAngle(RideWrapWhole(a), RideWrapWhole(b), factor);
}

// Rises at once and falls slowly, k being the share of the held value that is kept. With held 1,
// value 0 and k 0.9 the result is 0.9. Callers raise k to the power dt x 60, so two steps of 1/60
// s and one of 1/30 s both leave 0.81.
float PeakHold(float value, float held, float k) {
    if (value > held) return value;
    return value * (1.0f - k) + held * k;
}

// True when a surface lies within 70 units along the given pitch and yaw and is not within about 5
// degrees of vertical. Such steep faces count as no surface here, so the pitch control does not
// try to climb them; the wall ray in UpdatePhase02 deals with them instead. When a hit struct is
// passed it is filled for a steep face too, although the result is false.
bool AirshipSurfaceProbe(const TVector3& position, float pitch, float yaw, varo::RAY_HIT_RESULT* hit) {
    const varo::TVector4 q = varo::QuatFromEulerYXZ(pitch, yaw, 0.0f);
    TVector3 dir;
    varo::RotateVecByQuat(dir, TVector3(0.0f, 0.0f, 1.0f), q);
    varo::RAY_HIT_RESULT local;
    varo::RAY_HIT_RESULT* out = hit != nullptr ? hit : &local;
    if (!RideRay(position, dir, 70.0f, kRideAirWord, out)) return false;
    const float horizontal = std::sqrt(out->normal.x * out->normal.x + out->normal.z * out->normal.z);
    return horizontal < kRideWallCos;
}

// ---- base ----

varo::CComponentType* CRideCharaCtrlBase::StaticComponentType() {
    static varo::CComponentType s_type("CRideCharaCtrlBase", varo::kPhase01 | varo::kPhase02 | varo::kPhase04);
    return &s_type;
}

// Input lasts one frame: the move, brake, flags and jump mark are dropped here, so SetInput and
// SetJumpSegment have to be called again after this phase and before phase 2. The position kept
// here is what the base's phase 4 measures its travel from.
void CRideCharaCtrlBase::UpdatePhase01() {
    m_input = TVector3();
    m_inputFlags = 0;
    m_brake = 0;
    m_jumpSet = 0;
    m_frameWord = 0;
    if (const varo::CObject* owner = GetObject()) m_prevPosition = owner->GetLocalPos();
    // A vehicle steered through its record (a scene or script driving it like any character)
    // takes the record's move as this frame's input; the ride scenes may set it again after.
    if (const MapObject* rider = FindRider()) {
        if (rider->drive.moving != 0) m_input = rider->drive.moveVector;
    }
}

void CRideCharaCtrlBase::UpdatePhase04() {
    const varo::CObject* owner = GetObject();
    const float dt = GetDeltaTime();
    if (owner == nullptr || dt <= 0.0f) return;
    // Only travel along the facing counts, so sideways or backward motion gives speed 0. The ship
    // and the airship have their own phase 4 and do not call this one; their m_speed stays the
    // value their phase 2 stored.
    const float along = varo::DotVec3(RideForward(OwnerYaw()), varo::SubVec3(owner->GetLocalPos(), m_prevPosition));
    m_speed = std::max(0.0f, along) / dt;
}

void CRideCharaCtrlBase::SetInput(const TVector3& input, bool brake, bool dash, uint32_t flags) {
    m_input = input;
    m_brake = brake ? 1 : 0;
    m_dash = dash ? 1 : 0;
    // Flags are added to those already set this frame, while move, brake and dash are replaced. A
    // later call can therefore add a flag such as kRideInputHold but cannot take one away.
    m_inputFlags |= flags;
}

bool CRideCharaCtrlBase::SetJumpSegment(const TVector3& start, const TVector3& end) {
    const TVector3 d = varo::SubVec3(end, start);
    const float length = varo::LengthVec3(d);
    // Written as a negated test so that a length that is not a number is refused along with 0; the
    // division below needs a positive length. A refused segment leaves the previous one untouched.
    if (!(length > 0.0f)) return false;
    m_jumpStart = start;
    m_jumpEnd = end;
    m_jumpLength = length;
    m_jumpDir = varo::ScaleVec3(d, 1.0f / length);
    m_jumpSet = 1;
    return true;
}

void CRideCharaCtrlBase::SetRider(MapObject* record) {
    // The first rider stays: once a handle is held, later calls change nothing. Only the handle is
    // kept, and FindRider looks the record up each time, so no pointer outlives its table slot.
    if (m_riderHandle != 0 || record == nullptr || record->handle == 0) return;
    m_riderHandle = record->handle;
}

namespace ride_chara_ctrl_detail {
void MarkFieldAirShipMoved(uint32_t riderHandle) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || riderHandle == 0 || !world->GetMapObjects().IsCreated()) return;
    // Only the airship record counts here. A vehicle named just by the scene's airshipObject gets
    // the ride record from FindWorldAirshipRide but marks nothing as moved.
    const AirShipInfo* airShip = world->GetMapObjects().GetAirShip();
    if (airShip != nullptr && airShip->objectHandle == riderHandle) SetAirShipMoved(world->GetMapObjects(), true);
}
}  // namespace ride_chara_ctrl_detail

void CRideCharaCtrlBase::Warp(uint32_t handle, const float* yaw) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || handle == 0 || !world->GetMapObjects().IsCreated()) return;
    const MapObject* record = world->GetMapObjects().FindMapObjectByHandle(handle);
    // The handle names the object whose placement is taken over, not the one that is moved. An
    // object that has not been placed has no position to give, and the owner then stays where it
    // is.
    if (record == nullptr || record->placed == 0) return;
    const TVector3 position = record->placedPosition;
    WriteOwnerPlacement(position, yaw != nullptr ? *yaw : record->placedYaw);
    // Without this the base's phase 4 would take the warp for travel and report a huge speed.
    m_prevPosition = position;
}

MapObject* CRideCharaCtrlBase::FindRider() const {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || m_riderHandle == 0 || !world->GetMapObjects().IsCreated()) return nullptr;
    return world->GetMapObjects().FindMapObjectByHandle(m_riderHandle);
}

float CRideCharaCtrlBase::OwnerYaw() const {
    const varo::CObject* owner = GetObject();
    if (owner == nullptr) return 0.0f;
    const varo::TVector4& r = owner->GetLocalRot();
    // The w component tells the two forms of the rotation apart: with the marker the vector holds
    // Euler angles and y is the yaw; otherwise it is converted first.
    if (r.w == varo::CObject::kEulerMarker) return r.y;
    return varo::MatrixToEuler(r).y;
}

void CRideCharaCtrlBase::WriteOwnerPlacement(const TVector3& position, float yaw) {
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    const varo::TVector4& r = owner->GetLocalRot();
    const bool euler = r.w == varo::CObject::kEulerMarker;
    owner->SetLocalPos(position);
    // Always written in Euler form. Existing x and z angles are kept, but a rotation that was not
    // in that form loses its tilt and keeps only the new yaw.
    owner->SetLocalRot(varo::TVector4(euler ? r.x : 0.0f, yaw, euler ? r.z : 0.0f, varo::CObject::kEulerMarker));
    // The map-object record is written together with the engine object, so code that reads either
    // sees the same position and yaw.
    if (MapObject* rider = FindRider()) {
        rider->position = position;
        rider->rotation.y = yaw;
    }
}

// ---- ship ----

CRideCharaShipCtrl::CRideCharaShipCtrl() {
    m_receivesMessages = 1;
}

bool CRideCharaShipCtrl::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash == "SlideWarp"_h) {
        TVector3 d;
        // A message that cannot be read still counts as answered; nothing is shifted.
        if (!RideReadSlideWarp(argument, count, &d)) return true;
        RideShiftBy(m_prevPosition, d);
        RideShiftBy(m_shipPrevPosition, d);
        // The jump's end points move with the world, but its direction and length do not change
        // under a shift and are left alone.
        RideShiftBy(m_jumpStart, d);
        RideShiftBy(m_jumpEnd, d);
        return true;
    }
    // The wake effects' curve messages are answered; their particle parameters need the effect
    // objects' particle controller.
    return hash == "CB_Ship15001"_h || hash == "CB_Ship15003"_h || hash == "CB_Ship15005"_h || hash == "CB_Ship15006"_h;
}

// Runs the jump's states, at most one change per frame, and returns the horizontal unit direction
// to the segment's end while approaching or on it. Progress is the distance along m_jumpDir: with
// start z = 0 and end z = 20, a ship at z = -3 still approaches, at z = 1 it is on the segment and
// at z = 20 it leaves. Leaving lasts one frame and falls through the default case back to free.
TVector3 CRideCharaShipCtrl::UpdateJumpSteer(const TVector3& position) {
    switch (m_state) {
        case kStateFree:
            if (m_jumpSet != 0) {
                m_state = kStateApproach;
                m_jump_dist = m_jumpLength;
                m_riderJump = 1;
            }
            break;
        case kStateApproach:
            if (varo::DotVec3(varo::SubVec3(position, m_jumpStart), m_jumpDir) >= 0.0f) m_state = kStateOnSegment;
            break;
        case kStateOnSegment:
            if (varo::DotVec3(varo::SubVec3(position, m_jumpEnd), m_jumpDir) < 0.0f) {
                m_riderJump = 1;
            } else {
                m_state = kStateLeaving;
            }
            break;
        default:
            m_state = kStateFree;
            m_jump_dist = 0.0f;
            break;
    }
    // Outside those two states the steer is zero. In the leaving frame UpdatePhase02 still uses it
    // in place of the player's input, so the ship keeps its heading for that frame.
    if (m_state != kStateApproach && m_state != kStateOnSegment) return TVector3();
    TVector3 to = varo::SubVec3(m_jumpEnd, position);
    to.y = 0.0f;
    const float length = RideHorizontalLength(to);
    return length > 0.0f ? varo::ScaleVec3(to, 1.0f / length) : TVector3();
}

void CRideCharaShipCtrl::UpdatePhase02() {
    varo::CObject* owner = GetObject();
    const float dt = GetDeltaTime();
    if (owner == nullptr) return;
    const TVector3 position = owner->GetLocalPos();
    const float a = OwnerYaw();
    const float b = m_speed;
    m_riderJump = 0;
    // 1. The steering: a jump segment steers the ship itself.
    const float ratio = std::min(RideRatio(b, m_speed_max), 1.0f);
    const TVector3 steer = UpdateJumpSteer(position);
    const TVector3 input = m_state != kStateFree ? steer : m_input;
    // 2. Heading and wanted speed.
    const float inputLength = RideHorizontalLength(input);
    // Without input the present heading is the target, since atan2(0, 0) would turn the ship
    // toward +Z.
    float f = inputLength > 0.0f ? std::atan2(input.x, input.z) : a;
    const bool braking = m_is_break_enable && m_brake != 0;
    float w = std::min(inputLength, 1.0f) * m_speed_max;
    // On the segment the wanted speed is the present speed, so each branch of step 4 gives b back
    // and neither brake nor input can change the speed in mid-jump.
    if (m_state == kStateOnSegment) w = b;
    else if (braking) w = 0.0f;
    // 3. Turn, at most the turn speed.
    if (m_state != kStateOnSegment) {
        // The blend factor is the allowed turn over the remaining one: with 0.5 rad to go, a turn
        // speed of 1 rad/s and a frame of 0.1 s it is 0.2, which turns 0.1 rad. On the segment
        // this is skipped and the ship faces the end at once.
        const float turn = std::fabs(varo::WrapAnglePi(f - a));
        const float t = turn < kRideTurnEpsilon ? 1.0f : std::min(dt * m_rot_speed / turn, 1.0f);
        f = varo::LerpAngle(a, f, t);
    }
    // 4. Speed.
    float h;
    if (braking) h = std::max(b - dt * m_accel_brake, w);
    else if (b < w) h = std::min(b + dt * m_accel_up, w);
    else h = std::max(b - dt * m_accel_down, w);
    // The mean of old and new speed gives the right distance under steady acceleration, whatever
    // the frame length. m_speedFactor scales only the distance; the stored speed h stays unscaled.
    const TVector3 velocity = varo::ScaleVec3(RideForward(f), (b + h) * 0.5f * m_speedFactor);
    // 6. The surface under the ship.
    TVector3 n;
    const CCharaCollision* body = FindCharaCollision(owner);
    if (body != nullptr && body->HasNearestHit()) {
        // The collision's own ground normal is preferred; the ray, from 2 units above to 2 below,
        // stands in when there is none. With neither, n stays zero, which the drift and the pitch
        // below take as level.
        n = body->GetGroundNormal();
    } else {
        varo::RAY_HIT_RESULT hit;
        const TVector3 from(position.x, position.y + 2.0f, position.z);
        if (RideRay(from, TVector3(0.0f, -1.0f, 0.0f), 4.0f, kRideGroundWord, &hit))
            n = TVector3(hit.normal.x, hit.normal.y, hit.normal.z);
    }
    // 7. Drift down a tilted surface while the party sails under the player's control.
    CScnGameWorld* world = GetScnGameWorld();
    const bool sailing = world != nullptr && world->GetSceneState().shipRiding != 0 && GetPlayerControl().lock == 0;
    if (sailing) {
        // Drift waits until the ship has sailed once, so a ship just boarded on a slope does not
        // slide off by itself. ResetMotion clears the latch.
        if (m_movedLatch == 0 && (b + h) * 0.5f > 0.01f) m_movedLatch = 1;
        if (m_state == kStateOnSegment || m_movedLatch == 0) {
            m_drift[0] = m_drift[1] = 0.0f;
        } else {
            // Tilts up to 1 degree count as flat. At 20 degrees n.y is about 0.94, s about 0.06
            // and the wanted drift about 1.96 units a second. Without a surface s is 1, but the
            // direction is zero, so nothing is added.
            const float s = std::max(0.0f, kRideFlatNormalY - n.y) / kRideFlatNormalY;
            const float nh = RideHorizontalLength(n);
            const float ux = nh > 0.0f ? n.x / nh : 0.0f;
            const float uz = nh > 0.0f ? n.z / nh : 0.0f;
            const float targetLength = 8.0f * std::sqrt(s);
            float len = std::sqrt(m_drift[0] * m_drift[0] + m_drift[1] * m_drift[1]);
            if (len > 0.0f) {
                // Drift first fades by 0.8 units a second, then grows by up to 4 toward the
                // downhill target, so old sideways drift dies out after the slope turns. The
                // 8-unit cap catches the sum of both directions.
                const float keep = std::max(0.0f, len - dt * 0.8f) / len;
                m_drift[0] *= keep;
                m_drift[1] *= keep;
            }
            const float along = m_drift[0] * ux + m_drift[1] * uz;
            if (along < targetLength) {
                const float grow = std::min(targetLength - along, dt * 4.0f);
                m_drift[0] += ux * grow;
                m_drift[1] += uz * grow;
            }
            len = std::sqrt(m_drift[0] * m_drift[0] + m_drift[1] * m_drift[1]);
            if (len > 8.0f) {
                m_drift[0] *= 8.0f / len;
                m_drift[1] *= 8.0f / len;
            }
        }
    }
    TVector3 next = position;
    // Only x and z are moved; the height is passed on as it was.
    next.x += (velocity.x + m_drift[0]) * dt;
    next.z += (velocity.z + m_drift[1]) * dt;
    // 8. Tilt into the turn and along the slope.
    if (dt > 0.0f && varo::GetObjectModel(owner) != nullptr) {
        const float turnRate = RideRatio(varo::WrapAnglePi(a - f), dt * m_rot_speed);
        const float rollTarget = std::min(turnRate, 1.0f) * m_rot_z_max * ratio;
        float pitchTarget = 0.0f;
        // Positive pitch lowers the bow: a normal leaning 10 degrees toward the heading, which is
        // a downhill course, gives a target of 10 degrees.
        if (n.x != 0.0f || n.y != 0.0f || n.z != 0.0f) pitchTarget = std::atan2(varo::DotVec3(n, RideForward(f)), n.y);
        m_roll = EaseAngle(m_roll, rollTarget, m_rot_z_intp_time, dt);
        m_pitch = EaseAngle(m_pitch, pitchTarget, m_rot_z_intp_time, dt);
    }
    // 9. Placement.
    m_shipPrevPosition = position;
    WriteOwnerPlacement(next, f);
    m_speed = h;
    // 10. Rates.
    m_speed_rate = std::min(RideRatio(h, m_speed_max), 1.0f);
    const float k = dt * 60.0f;
    // Per-frame shares rescaled to the real frame length: a frame of 1/30 s has k = 2, which gives
    // 0.81 and 0.9801.
    const float c = std::pow(0.9f, k);
    const float dd = std::pow(0.99f, k);
    m_speed_rate_delay = PeakHold(m_speed_rate, m_speed_rate_delay, c);
    // During the jump the wheel's rate sinks slowly toward 0, though the ship itself keeps its
    // speed.
    m_speedRateDelay2 = m_state == kStateOnSegment ? PeakHold(0.0f, m_speedRateDelay2, dd)
                                                    : PeakHold(m_speed_rate, m_speedRateDelay2, c);
    m_speed_moved_rate_delay = PeakHold(m_speed_moved_rate, m_speed_moved_rate_delay, c);
    // 11. The motion kind.
    if (m_state == kStateApproach || m_state == kStateOnSegment) m_act = kActJump;
    else if (h > m_high_speed_threthold * m_speed_max) m_act = kActRun;
    else if (h > 0.0f) m_act = kActWalk;
    else m_act = kActStand;
    if (m_act != m_playedAct || m_motionRefresh != 0) {
        // The jump starts without a blend; a step up to a faster motion takes 0.3 and a step down,
        // or a forced restart of the same one, 0.5. This relies on the kAct values rising from
        // standing to jumping.
        const float blend = m_act == kActJump ? 0.0f : (m_act > m_playedAct ? 0.3f : 0.5f);
        PlayRideMotion(FindRider(), m_act, blend);
        // Stored even when the motion could not be played, so a missing motion is not asked for
        // each frame; the next change of act or a refresh tries again.
        m_playedAct = m_act;
    }
    m_motionRefresh = 0;
    // 12. The wheel turns with the held speed rate.
    if (m_speed_max > 0.0f) RunRideTurnMotion(owner, &m_wheelMotion, 4, m_wheel_rot_speed_rate * m_speedRateDelay2);
}

void CRideCharaShipCtrl::UpdatePhase04() {
    varo::CObject* owner = GetObject();
    const float dt = GetDeltaTime();
    if (owner == nullptr) return;
    const uint16_t bone = FindRideRootBone(owner, &m_poseModel, &m_rootBone);
    TiltRideRoot(owner, bone, m_pitch, m_roll, &m_bob);
    if (dt > 0.0f) {
        // Measured from the real displacement, so drift or a blocked path shows here while
        // m_speed_rate shows only the intended speed.
        const float moved = varo::LengthVec3(varo::SubVec3(owner->GetLocalPos(), m_shipPrevPosition)) / dt;
        m_speed_moved_rate = std::min(1.0f, RideRatio(moved, m_speed_max));
    }
}

void CRideCharaShipCtrl::ResetMotion() {
    m_wheel_rot_speed_rate = 1.0f;
    m_bob = m_pitch = m_roll = 0.0f;
    m_speed_rate = m_speed_moved_rate = 0.0f;
    m_speed_rate_delay = m_speed_moved_rate_delay = m_speedRateDelay2 = 0.0f;
    m_state = kStateFree;
    m_movedLatch = 0;
    m_act = kActStand;
    // The act may already equal m_playedAct, in which case phase 2 would not start the standing
    // motion; the refresh mark forces it.
    m_motionRefresh = 1;
    m_drift[0] = m_drift[1] = 0.0f;
    if (const varo::CObject* owner = GetObject()) m_shipPrevPosition = owner->GetLocalPos();
}

bool CRideCharaShipCtrl::AcceptsDirection(const TVector3& start, const TVector3& end) const {
    // A jump needs the allow flag of this frame, no jump under way and at least 0.6 of the top
    // speed.
    if ((m_inputFlags & kRideInputJumpAllowed) == 0 || m_state != kStateFree || m_speed_rate < 0.6f) return false;
    const TVector3 d = varo::SubVec3(end, start);
    const float length = varo::LengthVec3(d);
    if (!(length > 0.0f)) return false;
    // The segment's full direction, height included, is compared with the level heading, so a
    // steep jump leaves less room sideways: one rising 20 degrees must lie within about 23 degrees
    // of the heading instead of 30.
    return varo::DotVec3(varo::ScaleVec3(d, 1.0f / length), RideForward(OwnerYaw())) >= kRideJumpCos;
}

// ---- airship ----

CRideCharaAirShipCtrl::CRideCharaAirShipCtrl() {
    m_receivesMessages = 1;
}

bool CRideCharaAirShipCtrl::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash == "SlideWarp"_h) {
        TVector3 d;
        if (!RideReadSlideWarp(argument, count, &d)) return true;
        // All four points move by the same amount. If the anchor stayed behind, phase 4 would take
        // the shift for a move by someone else and shift the flight point a second time.
        RideShiftBy(m_prevPosition, d);
        RideShiftBy(m_airPrevPosition, d);
        RideShiftBy(m_anchor, d);
        RideShiftBy(m_flightPos, d);
        return true;
    }
    return hash == "CB_AirShip"_h;
}

// Gathers the flight point, anchor and previous positions on the object and stops all motion, so
// the next tow starts with no stretch and no leftover speed.
void CRideCharaAirShipCtrl::ResetRide() {
    const varo::CObject* owner = GetObject();
    const TVector3 p = owner != nullptr ? owner->GetLocalPos() : TVector3();
    m_prevPosition = m_airPrevPosition = m_anchor = m_flightPos = p;
    m_velocity = TVector3();
    m_bodyRot = varo::TVector4(0.0f, OwnerYaw(), 0.0f, 10.0f);
    m_speed = 0.0f;
    m_flightSpeed = 0.0f;
    m_leadOffset = TVector3();
    m_started = 1;
}

varo::TVector4 CRideCharaAirShipCtrl::GetMotionVector() const {
    if (!IsActive()) return varo::TVector4(0.0f, 0.0f, 0.0f, 0.0f);
    return varo::TVector4(m_leadOffset.x, m_leadOffset.y, m_leadOffset.z, 0.0f);
}

void CRideCharaAirShipCtrl::UpdatePhase02() {
    varo::CObject* owner = GetObject();
    const float dt = GetDeltaTime();
    // A frame without time is skipped whole, because the wall stop below divides by dt.
    if (owner == nullptr || !(dt > 0.0f)) return;
    // 1. A restart (and the first frame) starts from where the object stands.
    if (m_restart != 0 || m_started == 0) {
        m_restart = 0;
        m_modelPitch = m_modelRoll = 0.0f;
        m_is_dash = false;
        ResetRide();
        m_act = kActStand;
        m_playedAct = 0xFF;  // the motion starts again
    }
    const TVector3 position = owner->GetLocalPos();
    // 2. Too far from the flight point: start over from the object.
    if (varo::LengthVec3(varo::SubVec3(position, m_flightPos)) > 60.0f) {
        m_velocity = TVector3();
        m_flightPos = position;
    }
    // The airship scene's ride record: its mode is the drive mode, its first factor the speed
    // factor, and while it does not follow the player the follow point is held.
    AIRSHIP_RIDE_CONTROL* ride = FindWorldAirshipRide(m_riderHandle);
    if (ride != nullptr) {
        // A mode beyond the last known one falls back to forward flight.
        m_driveMode = ride->mode <= kRideDriveReverse ? ride->mode : kRideDriveForward;
        m_speedFactor = ride->speedFactors[0];
        if (ride->follow == 0) m_inputFlags |= kRideInputHold;
    }
    const bool holding = (m_inputFlags & kRideInputHold) != 0;
    const float yaw = m_bodyRot.y;
    const TVector3 forward = RideForward(yaw);
    // 3. The lead is let go or held.
    if (!holding && m_wasHolding != 0) {
        m_velocity = varo::ScaleVec3(forward, m_flightSpeed);
        // The flight point went on moving while the body was held, so it is set anew ahead of the
        // body. With a longest tension of 10, speed rate 0.5, speed 20 and 1/60 s it lies about
        // 5.33 units ahead, and the tow begins stretched instead of slack.
        m_flightPos = varo::AddVec3(position, varo::ScaleVec3(forward, m_tension_len_max * m_speed_rate + dt * m_flightSpeed));
    } else if (holding && m_wasHolding == 0) {
        m_velocity = TVector3();
    }
    m_wasHolding = holding ? 1 : 0;
    // 4. Turn mode, dash, brake.
    const float inputLength = std::min(RideHorizontalLength(m_input), 1.0f);
    float turnFactor = 1.0f;
    m_turnMode = 1;
    // Reverse mode sorts the input by its angle to the heading: within 45 degrees ahead flies
    // forward, 45 degrees or less behind flies backward, and the sides between turn on the spot.
    // The side turn is scaled by the sine of the angle, so input at 90 degrees turns at full
    // speed.
    if (m_driveMode == kRideDriveReverse && inputLength > 0.0f) {
        const TVector3 dir(m_input.x / RideHorizontalLength(m_input), 0.0f, m_input.z / RideHorizontalLength(m_input));
        const float dot = varo::DotVec3(dir, forward);
        if (dot > 0.70710677f) {
            m_turnMode = 1;
        } else if (dot <= -0.70710677f) {
            m_turnMode = 2;
        } else {
            m_turnMode = 0;
            turnFactor = std::fabs(dir.x * forward.z - dir.z * forward.x);
        }
    }
    const bool dash = m_dash != 0 && inputLength >= m_high_speed_threthold && m_driveMode != kRideDriveReverse;
    const bool braking = m_is_break_enable && m_brake != 0;
    // 5. Wanted speed and the turn toward the input heading (reversing keeps the heading).
    float wanted;
    if (m_driveMode == kRideDriveFree || m_turnMode == 0) wanted = 0.0f;
    else if (dash) wanted = m_dash_speed_max;
    else if (braking) wanted = 0.0f;
    else if (m_turnMode == 2) wanted = -m_back_speed_max * inputLength;
    else wanted = m_speed_max * inputLength;
    wanted *= m_speedFactor;
    float newYaw = yaw;
    if (inputLength > 0.0f) {
        float heading = std::atan2(m_input.x, m_input.z);
        // Flying backward, the nose points away from the input. Input straight back then gives the
        // present heading, and the airship does not turn round.
        if (m_turnMode == 2) heading = varo::WrapAnglePi(heading + kRidePi);
        m_targetYaw = heading;
        const float diff = varo::WrapAnglePi(heading - yaw);
        const float step = turnFactor * dt * m_rot_speed;
        newYaw = varo::WrapAnglePi(yaw + (std::fabs(diff) <= step ? diff : std::copysign(step, diff)));
    }
    // 6. Speed toward the wanted speed, never past it.
    const float old = m_flightSpeed;
    float s = old;
    if (m_driveMode == kRideDriveFree || m_turnMode == 0) {
        // The wanted speed is 0 in these cases, so the size shrinks to 0 while the sign is kept; a
        // backward flight slows down without first flipping forward.
        const float size = std::max(std::fabs(s) - dt * m_accel_brake, std::fabs(wanted));
        s = std::copysign(size, s);
    } else if (braking) {
        s = std::max(s - dt * m_accel_brake, wanted);
    } else if (m_turnMode == 2) {
        s = std::max(s - dt * m_accel_back, wanted);
    } else if (s < wanted) {
        s = std::min(s + dt * m_accel_up, wanted);
    } else {
        s = std::max(s - dt * m_accel_down, wanted);
    }
    m_flightSpeed = s;
    // 7. Flight steps of 1/60 s: the pitch follows the ground ahead.
    m_stepAccum += dt * 60.0f;
    // The pitch runs in fixed steps so that it behaves alike at each frame rate, the rest being
    // carried over: frames of 0.025 s are 1.5 steps each and run one step, then two. A short frame
    // may run none and keep its pitch.
    const int32_t steps = static_cast<int32_t>(m_stepAccum);
    m_stepAccum -= static_cast<float>(steps);
    // Scales the pitch target by speed, reaching full strength at a quarter of the top speed: 5 of
    // 40 gives 0.5. At a standstill it is 0, which brings the nose back to level.
    const float k = std::min(RideRatio(4.0f * std::max(std::fabs(s), m_speed_moved), m_speed_max), 1.0f);
    const float fiveDeg = 5.0f * kRideDeg;
    float pitch = m_bodyRot.x;
    for (int32_t i = 0; i < steps; ++i) {
        const float sign = m_turnMode == 2 ? -1.0f : 1.0f;
        // Three looks ahead: along the pitch, a little higher and a little lower, negative pitch
        // being upward. Surface on the first two means climb, none on the first and the lowest
        // means sink, and a mixture holds the pitch. All steps of a frame probe from the same
        // point, since the move comes after the loop.
        const bool blockedA = AirshipSurfaceProbe(m_flightPos, pitch * sign, newYaw, nullptr);
        const bool blockedB = AirshipSurfaceProbe(m_flightPos, (pitch - fiveDeg * m_angle_rate_up) * sign, newYaw, nullptr);
        const bool blockedC = AirshipSurfaceProbe(m_flightPos, (pitch + fiveDeg * m_angle_rate_down) * sign, newYaw, nullptr);
        float target = pitch;
        if (blockedA && blockedB) target = pitch - 2.0f * fiveDeg * m_angle_rate_up;
        else if (!blockedA && !blockedC) target = pitch + 2.0f * fiveDeg * m_angle_rate_down;
        target *= k;
        // Direct control replaces what the probes found: m_input.y = 0.5 asks for 15 degrees nose
        // down.
        if (m_is_pitch_ctrl) target = m_input.y * 30.0f * kRideDeg;
        else if (std::fabs(target - pitch) <= kRideDeg) target = pitch;
        const float gap = target - pitch;
        // Gaps up to 5 degrees are closed at once and larger ones by 1 degree a step: 11.5 degrees
        // takes seven steps and lands on the eighth.
        if (std::fabs(gap) <= fiveDeg) {
            pitch = target;
        } else {
            pitch += std::copysign(kRideDeg, gap);
        }
        // Each rate is averaged with 1 or 0, so a lasting obstacle widens the look and the
        // correction: 0.087, 0.544, 0.772 and so on toward 1. The floor keeps the upper and lower
        // probes from falling together with the middle one.
        m_angle_rate_up = std::clamp((m_angle_rate_up + (blockedB ? 1.0f : 0.0f)) * 0.5f, fiveDeg, 1.0f);
        m_angle_rate_down = std::clamp((m_angle_rate_down + (!blockedC ? 1.0f : 0.0f)) * 0.5f, fiveDeg, 1.0f);
        pitch = std::clamp(pitch, -70.0f * kRideDeg, 20.0f * kRideDeg);
    }
    // The move: the mean of the old and the new speed along the heading, the pitch lifting it.
    const float mean = (old + s) * 0.5f;
    const TVector3 heading = RideForward(newYaw);
    // Pitch -10 degrees at a mean speed of 20 climbs about 3.47 and advances about 19.7 units a
    // second.
    TVector3 move(heading.x * std::cos(pitch) * mean, -std::sin(pitch) * mean, heading.z * std::cos(pitch) * mean);
    // 8. Near-vertical faces ahead slow the flight (not below 0.3 of the top speed) and stop it.
    const float moveLength = varo::LengthVec3(move) * dt;
    if (moveLength > 0.0f) {
        varo::RAY_HIT_RESULT hit;
        const TVector3 dir = varo::ScaleVec3(move, dt / moveLength);
        if (RideRay(m_flightPos, dir, moveLength, kRideAirWord, &hit) &&
            std::sqrt(hit.normal.x * hit.normal.x + hit.normal.z * hit.normal.z) >= kRideWallCos) {
            // The outer minimum keeps an airship that is already slower than the 0.3 floor from
            // being sped up by a wall.
            const float slower = std::max(std::fabs(s) - dt * m_accel_brake, 0.3f * m_speed_max);
            m_flightSpeed = std::copysign(std::min(std::fabs(s), slower), s);
            // The flight point stops 0.1 short of the face: a hit at 0.5 allows 0.4 of travel.
            // Closer than 0.1 it does not move at all, nor is it pushed back.
            move = varo::ScaleVec3(dir, std::max(0.0f, hit.distance - 0.1f) / dt);
        }
    }
    m_flightPos = varo::AddVec3(m_flightPos, varo::ScaleVec3(move, dt));
    // Ground under the next point: the flight passes over it, never into it.
    {
        varo::RAY_HIT_RESULT ground;
        const TVector3 above(m_flightPos.x, m_flightPos.y + 100.0f, m_flightPos.z);
        if (RideRay(above, TVector3(0.0f, -1.0f, 0.0f), 100.0f, kRideAirWord, &ground) && ground.position.y > m_flightPos.y)
            m_flightPos.y = ground.position.y;
    }
    // Applied after the ground lift, so the limit wins where ground rises above it.
    m_flightPos.y = std::min(m_flightPos.y, m_height_limit);
    m_bodyRot = varo::TVector4(pitch, newYaw, m_bodyRot.z, 10.0f);
    // 9. The body is towed toward the flight point; holding keeps it in place.
    TVector3 next = position;
    if (!holding) {
        const TVector3 offset = varo::SubVec3(m_flightPos, position);
        const float distance = varo::LengthVec3(offset);
        const float span = m_tension_len_max - m_tension_len_min;
        // The tow pulls like a spring between two lengths: with lengths 2 and 10, distance 6 and
        // curve 2 the stretch is 0.5 and the pull a quarter of the top speed. Equal lengths make
        // it a plain switch, and a curve of 0 pulls fully at each distance.
        const float stretch = span > 0.0f ? std::clamp((distance - m_tension_len_min) / span, 0.0f, 1.0f)
                                          : (distance > m_tension_len_min ? 1.0f : 0.0f);
        const float pull = std::pow(stretch, std::max(m_tension_curve, 0.0f)) * std::max(m_speed_max, std::fabs(s));
        const TVector3 wantedVelocity = distance > 0.0f ? varo::ScaleVec3(offset, pull / distance) : TVector3();
        // The share of the old velocity that is kept, rescaled to the frame length; a rate near 1
        // makes the body follow sluggishly.
        const float blend = std::pow(std::clamp(m_tension_intp_rate, 0.0f, 1.0f), dt * 60.0f);
        m_velocity = varo::AddVec3(varo::ScaleVec3(m_velocity, blend), varo::ScaleVec3(wantedVelocity, 1.0f - blend));
        TVector3 step = varo::ScaleVec3(m_velocity, dt);
        if (varo::LengthVec3(step) > distance) step = offset;  // never past the flight point
        next = varo::AddVec3(position, step);
    } else {
        m_modelPitch = pitch;
    }
    next.y = std::min(next.y, m_height_limit);
    float ownerYaw = OwnerYaw();
    const TVector3 moved = varo::SubVec3(next, position);
    // The body faces where it really went, not where the flight point is heading. Tiny moves are
    // ignored, because their direction would be noise and make the airship twitch.
    if (RideHorizontalLength(moved) > 1e-4f) {
        const float moveYaw = std::atan2(moved.x, moved.z);
        const float facing = m_flightSpeed < 0.0f ? varo::WrapAnglePi(moveYaw + kRidePi) : moveYaw;
        ownerYaw = varo::LerpAngle(ownerYaw, facing, std::min(1.0f, dt * 10.0f));
    } else if (holding) {
        ownerYaw = newYaw;
    }
    // 10. The lead offset, and the roll into the turn.
    const TVector3 lead = holding ? TVector3() : varo::SubVec3(m_flightPos, next);
    const TVector3 gap = varo::SubVec3(lead, m_leadOffset);
    const float gapLength = varo::LengthVec3(gap);
    // The lead offset closes its gap at 10 units a second up to a gap of 20, then faster with the
    // square: a gap of 40 closes at 40 units a second.
    const float stepLength = std::max(1.0f, 0.05f * gapLength * 0.05f * gapLength) * 10.0f * dt;
    m_leadOffset = gapLength <= stepLength ? lead : varo::AddVec3(m_leadOffset, varo::ScaleVec3(gap, stepLength / gapLength));
    if (varo::GetObjectModel(owner) != nullptr) {
        const float turnRate = std::clamp(RideRatio(varo::WrapAnglePi(yaw - newYaw), dt * m_rot_speed), -1.0f, 1.0f);
        m_modelRoll = EaseAngle(m_modelRoll, turnRate * m_rot_z_max * std::min(RideRatio(std::fabs(s), m_speed_max), 1.0f),
                                m_rot_z_intp_time, dt);
        if (!holding) m_modelPitch = EaseAngle(m_modelPitch, pitch, m_rot_z_intp_time, dt);
    }
    m_airPrevPosition = position;
    WriteOwnerPlacement(next, ownerYaw);
    // The field's airship has left the place its record keeps.
    if (varo::LengthVec3(varo::SubVec3(next, position)) > 1e-4f) MarkFieldAirShipMoved(m_riderHandle);
    // 11. Store.
    m_anchor = next;
    m_speed = std::fabs(s);
    m_is_dash = dash;
    m_speed_rate = std::min(RideRatio(std::fabs(s), m_speed_max), 1.0f);
    if (m_speed > m_high_speed_threthold * m_speed_max) m_act = kActRun;
    else if (m_speed > 0.0f) m_act = kActWalk;
    else m_act = kActStand;
    if (m_act != m_playedAct) {
        PlayRideMotion(FindRider(), m_act, 0.2f);
        m_playedAct = m_act;
    }
    // The propeller turns between its slowest and fastest rate by the speed against the dash speed.
    if (m_dash_speed_max > 0.0f) {
        const float q = std::max(m_speed_moved, m_speed) / m_dash_speed_max;
        RunRideTurnMotion(owner, &m_propellerMotion, 1,
                          (1.0f - q) * m_propeller_speed_rate_min + q * m_propeller_speed_rate_max);
    }
    // Reaches 0 at 0.8 and 1 at full speed straight along the heading; 0.9 gives about 0.71. Both
    // the direction and the moved speed come from the last phase 4.
    const float along = varo::DotVec3(m_moveDir, RideForward(newYaw)) * RideRatio(m_speed_moved, m_speed_max);
    m_highSpeedFactor = std::sqrt(std::max(0.0f, std::min(1.0f, along) - 0.8f) * 5.0000005f);
    // What the flight view shows: the speed against the top speed and the accepted dash.
    if (ride != nullptr) {
        ride->present = 1;
        ride->speed = m_speed;
        ride->maxSpeed = m_speed_max;
        ride->dash = m_is_dash ? 1 : 0;
    }
}

void CRideCharaAirShipCtrl::UpdatePhase04() {
    varo::CObject* owner = GetObject();
    const float dt = GetDeltaTime();
    if (owner == nullptr) return;
    const uint16_t bone = FindRideRootBone(owner, &m_poseModel, &m_rootBone);
    TiltRideRoot(owner, bone, m_modelPitch, m_modelRoll, nullptr);
    const TVector3 position = owner->GetLocalPos();
    if (dt > 0.0f) {
        const TVector3 moved = varo::SubVec3(position, m_airPrevPosition);
        const float length = varo::LengthVec3(moved);
        m_speed_moved = length / dt;
        // A frame without movement keeps the last direction rather than dividing by 0.
        if (length > 0.0f) m_moveDir = varo::ScaleVec3(moved, 1.0f / length);
    }
    // Moved by someone else since the update: the flight point goes along.
    if (m_started != 0) {
        const TVector3 external = varo::SubVec3(position, m_anchor);
        // Compared exactly, since an object nobody touched still stands at the stored position.
        // Moving the flight point by the same amount keeps the tow's stretch, so a push does not
        // set off a pull back.
        if (external.x != 0.0f || external.y != 0.0f || external.z != 0.0f) {
            RideShiftBy(m_flightPos, external);
            m_anchor = position;
        }
    }
}

// ---- the builder's part ----

CRideCharaCtrlBase* FindRideCtrl(varo::CObject* engineObject) {
    if (engineObject == nullptr) return nullptr;
    for (varo::CObjectLink* link = engineObject->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        // Matches on the common base, so either vehicle's controller is found; the first one in
        // the list is taken.
        if (auto* ride = dynamic_cast<CRideCharaCtrlBase*>(link)) return ride;
    }
    return nullptr;
}

CRideCharaCtrlBase* FindMapObjectRideCtrl(const MapObject& object) {
    return object.HasModel() ? FindRideCtrl(GetModelObject(object.model)) : nullptr;
}

namespace ride_chara_ctrl_detail {
class CShipCtrlWarp final : public IShipCtrlWarp {
public:
    void Warp(MapObject& object, uint32_t handle, const float* yaw) const override {
        // Objects without a model or a ride controller are left alone.
        if (CRideCharaCtrlBase* ride = FindMapObjectRideCtrl(object)) ride->Warp(handle, yaw);
    }
};
const CShipCtrlWarp g_shipCtrlWarp;
// Declared after the object it links, since statics in one source file are built in the order they
// are written.
const SeamLink<IShipCtrlWarp> g_shipCtrlWarpLink(g_shipCtrlWarp);
}  // namespace ride_chara_ctrl_detail

CRideCharaCtrlBase* AddMapObjectRideCtrl(MapObject& object, varo::CObject* engineObject) {
    if (engineObject == nullptr) return nullptr;
    uint32_t classHash = 0;
    // An object with both kind bits gets the ship's controller, and one with neither gets none.
    if ((object.kind & kMapObjectKindShip) != 0) classHash = "CRideCharaShipCtrl"_h;
    else if ((object.kind & kMapObjectKindAirship) != 0) classHash = "CRideCharaAirShipCtrl"_h;
    if (classHash == 0) return nullptr;
    // An existing controller is reused, so calling this again for the same object adds no second
    // one and, through SetRider, keeps the first rider.
    CRideCharaCtrlBase* ride = FindRideCtrl(engineObject);
    if (ride == nullptr)
        ride = dynamic_cast<CRideCharaCtrlBase*>(varo::CreateRegisteredObject(engineObject, 0, classHash));
    if (ride == nullptr) return nullptr;
    ride->SetEnable(true);
    ride->SetRider(&object);
    return ride;
}

}  // namespace vesk
