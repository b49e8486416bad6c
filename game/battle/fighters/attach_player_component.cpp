// The battle turret component (see attach_player_component.h): its type and properties, the hover
// and rest places, the facing and pitch, and the gauge-driven hover motions.
#include "game/battle/fighters/attach_player_component.h"

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/euler.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/model/anime/animation.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"
#include "engine/object/property/property_class_data.h"
#include "engine/physbody/bone_offset_manager.h"
#include "engine/physics/ray_query.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/camera/camera_ctrl_super_saiyan.h"
#include "game/chara/action/chara_act_param.h"
#include "game/model/model_controller.h"
#include "game/timer/timer_list.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

using namespace varo;

namespace attach_player_component_detail {

// One step is pi / 1000 radians per counted frame, before the X and Y count rates scale it. With
// the default rates of 5.5 and 4.2, a full sideways swing takes about 364 frames and a full rise
// and fall about 476.
constexpr float kTurretBobStep = 0.003141593f;
constexpr float kTurretGroundRay = 100.0f;
constexpr uint32_t kTurretGroundFilter = 0x101;
constexpr uint32_t kTurretNode = "c_c2"_h;
constexpr uint32_t kTurretAppearMotion = ConstCrc32("戦1出現1入");
constexpr uint32_t kTurretPoseNone = ConstCrc32("戦1立ち1加算1");
constexpr uint32_t kTurretPoseRunning = ConstCrc32("戦1立ち1加算2");
constexpr uint32_t kTurretPoseEmpty = ConstCrc32("戦1立ち1加算3");
constexpr uint32_t kTurretPropeller = ConstCrc32("戦1立ち1加算4");
constexpr uint32_t kTurretStateFirst = ConstCrc32("状態1段階1L");
constexpr uint32_t kTurretStateSecond = ConstCrc32("状態2段階1L");

void CompleteAttachPlayerAtStartup() {
    CompleteAttachPlayerComponentClass();
}

// The class is completed from a startup record, so no other code has to call the registration by
// hand before a turret is created.
VARO_STARTUP_RECORD(kAttachPlayerComponentRecord, StartupKind::kClassRegistration, kStartupRankGame,
                    &CompleteAttachPlayerAtStartup, nullptr, nullptr);

// The unit vector of v, or the default axis (0, 0, 1) for a zero vector.
TVector3 TurretUnitOr(const TVector3& v) {
    // The length test also guards the division: a zero vector would otherwise give components that
    // are not numbers and spread them into the hover place.
    const float length = LengthVec3(v);
    return length > 0.0f ? ScaleVec3(v, 1.0f / length) : TVector3(0.0f, 0.0f, 1.0f);
}

// The fourth column of the 3x4 matrix holds the place.
TVector3 TurretTranslation(const TMatrix34& m) {
    return TVector3(m.m[0][3], m.m[1][3], m.m[2][3]);
}

// The owner's field object record (by its name hash), or null.
MapObject* FindTurretRecord(CObject* owner) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || owner == nullptr || !world->GetMapObjects().IsCreated()) return nullptr;
    return world->GetMapObjects().FindMapObjectById(owner->GetNameCrc());
}

// The place of a position target: the target manager's current target, else its automatic one.
const TVector3* FindTurretTargetPlace(CBattleManager& battle) {
    CBattleTargetManager& targets = battle.m_targetManager;
    // The order of the two ids is the priority. A current target that is gone, or that has no
    // place, falls through to the automatic one instead of ending the search.
    for (uint32_t id : {targets.GetCurrentId(), targets.autoTarget}) {
        if (id == 0) continue;
        if (const CTargetProxy* entry = targets.Find(id)) {
            if (const TVector3* place = entry->GetTargetPosition()) return place;
        }
    }
    return nullptr;
}

// The special-attack camera holds the turret back while its shot runs.
bool IsTurretSpecialCameraRunning() {
    // A dynamic_cast of null stays null, so a missing camera component and one of another type
    // both count as no running shot.
    const auto* shot =
        dynamic_cast<const CCameraCtrlSuperSaiyan*>(FindCameraComponent("CCameraCtrlSuperSaiyan"_h));
    return shot != nullptr && shot->IsRunningShot();
}

}  // namespace attach_player_component_detail

using namespace attach_player_component_detail;

bool CompleteAttachPlayerComponentClass() {
    return CompleteAndBindClass<CAttachPlayerComponent>("CAttachPlayerComponent"_h);
}

CComponentType* CAttachPlayerComponent::StaticComponentType() {
    // Built on the first call and shared by every later one. The phase given here is what pairs
    // the component with UpdatePhase04.
    static CComponentType s_type("CAttachPlayerComponent", kPhase04);
    return &s_type;
}

// clang-format off
VARO_PROPERTY_TABLE(CAttachPlayerComponent, CComponent::PropertyTable()){
    // Only tuning values are listed. Timers, handles, the aim point and the camera bookkeeping
    // stay out, so a parameter set cannot overwrite running state.
    VARO_PROP(m_turretPosOffset),
    VARO_PROP(m_shotLength),
    VARO_PROP(m_posLerpRate),
    VARO_PROP(m_offsetPosLerpRate),
    VARO_PROP(m_posLerpRateY),
    VARO_PROP(m_rotLerpRate),
    VARO_PROP(m_limitHeight),
    VARO_PROP(m_MoveParamBaseHeight),
    VARO_PROP(m_MoveParamLimitLength),
    VARO_PROP(m_MoveParamLimit),
    VARO_PROP(m_MoveParamPosRate),
    VARO_PROP(m_GaugeColorChangeSec),
    VARO_PROP(m_PropellerStepScale),
    VARO_PROP(m_MoveParamHeight),
    VARO_PROP(m_MoveParamWidth),
    VARO_PROP(m_MoveParamCntRateX),
    VARO_PROP(m_MoveParamCntRateY),
    VARO_PROP(m_AiRecast),
    VARO_PROP(m_AiRecastInterval),
} VARO_PROPERTY_TABLE_END;
// clang-format on

void CAttachPlayerComponent::ApplyResProperty(CResProperty* resProperty) {
    CComponent::ApplyResProperty(resProperty);
    CComponent* chase = FindCameraComponent("CCameraCtrlChase"_h);
    CResProperty* turretSet = LookupPropertyClass("CCameraCtrlChase_FunyaTurret"_h);
    if (chase == nullptr || turretSet == nullptr) return;
    // The chase camera's own set is kept only on the first switch. A second call would otherwise
    // save the turret's set as the one to give back, and the destructor would leave the camera on
    // it.
    if (m_cameraSwitched == 0) m_pSavedCameraParams = chase->GetResProperty();
    m_cameraSwitched = 1;
    chase->ApplyResProperty(turretSet);
}

CAttachPlayerComponent::~CAttachPlayerComponent() {
    // Without an earlier switch there is nothing to give back, and the camera keeps whatever set
    // it has.
    if (m_cameraSwitched != 0) {
        if (CComponent* chase = FindCameraComponent("CCameraCtrlChase"_h))
            chase->ApplyResProperty(m_pSavedCameraParams);
    }
    if (m_boneOffset != 0) GetBoneOffsetManager().RemoveBoneOffset(m_boneOffset);
    m_boneOffset = 0;
}

TVector3 CAttachPlayerComponent::ComputeRestPosition(const TVector3& player, const TVector3& facing,
                                                     const TVector3& reference) const {
    const TVector3& o = m_turretPosOffset;
    // The two candidates are the facing turned a quarter to either side in the ground plane, at
    // the offset's x. Facing (0, 0, 1) with x = 1.5 gives one at +1.5 and one at -1.5 on the X
    // axis.
    const TVector3 a = AddVec3(player, ScaleVec3(TurretUnitOr(TVector3(facing.z, facing.y, -facing.x)), o.x));
    const TVector3 b = AddVec3(player, ScaleVec3(TurretUnitOr(TVector3(-facing.z, facing.y, facing.x)), o.x));
    // The distances are compared before the height is added, and a tie keeps the first candidate.
    // With the player at the origin and a reference at x = -5, the one at -1.5 wins.
    TVector3 place = LengthVec3(SubVec3(b, reference)) < LengthVec3(SubVec3(a, reference)) ? b : a;
    place.y += o.y;
    place.z -= o.z * facing.z;
    if (place.y < player.y + m_limitHeight) place.y = player.y + m_limitHeight;
    return place;
}

TVector3 CAttachPlayerComponent::ComputeHoverPoint(const TVector3& aim, const TVector3& player,
                                                   uint32_t frame) const {
    const TVector3 v = SubVec3(player, aim);
    const float length = LengthVec3(v);
    const TVector3 u = TurretUnitOr(v);
    // The distance is measured from the aim point toward the player. With the defaults, a player
    // 10 away gives 8, short of the player; a player 5 away gives 4 + 6 = 10, which is past the
    // player, so a close aim point does not pull the turret onto it. A player exactly on the aim
    // point gives 6 along the default axis.
    const float k =
        length * m_MoveParamPosRate + (length < m_MoveParamLimitLength ? m_MoveParamLimitLength : 0.0f);
    TVector3 hover = AddVec3(aim, ScaleVec3(u, k));
    const float n = static_cast<float>(frame);
    // Sideways the turret swings evenly about the point. The sine is shifted by 1 so that the
    // height only adds: with the defaults it runs from 1.2 to 7.2 above the point.
    hover.x += std::cos(n * kTurretBobStep * m_MoveParamCntRateX) * m_MoveParamWidth;
    hover.y += (std::sin(n * kTurretBobStep * m_MoveParamCntRateY) + 1.0f) * m_MoveParamHeight +
               m_MoveParamBaseHeight;
    return hover;
}

// The flag and the two timers form a two-state cycle. With the defaults, a flag of 0 and spent
// timers turn on at the first step, stay on for 2 seconds, go off for 5, and repeat. The on test
// comes first, so the step that switches the flag off cannot switch it on again in the same call.
void CAttachPlayerComponent::StepAiRhythm(uint8_t* aiOn, float dt) {
    if (m_aiOnTimer > 0.0f) m_aiOnTimer -= dt;
    if (m_aiOffTimer > 0.0f) m_aiOffTimer -= dt;
    if (m_aiOffTimer <= 0.0f && *aiOn == 0) {
        *aiOn = 1;
        m_aiOnTimer = m_AiRecast;
    }
    if (m_aiOnTimer <= 0.0f && *aiOn != 0) {
        *aiOn = 0;
        m_aiOffTimer = m_AiRecastInterval;
    }
}

float ComputeTurretPoseFrame(float start, float end, const TurretGauge& gauge) {
    // Replacing a zero duration avoids a division by zero. With frames 0 to 60, a duration of 20
    // and 5 seconds left, the result is 60 * 0.75 = 45. An empty gauge has 0 seconds left and so
    // gives the end frame.
    const float duration = gauge.duration != 0.0f ? gauge.duration : 1.0f;
    return start + (end - start) * (1.0f - gauge.secondsLeft / duration);
}

bool IsTurretFirstStateMotion(const TurretGauge& gauge, float changeSeconds) {
    // With a change time of 10, exactly 10 seconds left still plays the first motion and 9.9 plays
    // the second.
    return gauge.found == 0 || gauge.secondsLeft >= changeSeconds;
}

// The way to the gauge goes from the character's data handle to its data slot, then to the
// added-status record that slot owns. A break anywhere on that path returns the default gauge,
// with found at 0.
TurretGauge FindTurretGauge(const BtlCharaWork& chara) {
    TurretGauge gauge;
    BtlAddStatusTable* table = GetBtlAddStatusTable();
    CBtlCharaDataTable* data = GetBtlCharaDataTable();
    const BtlCharaData* slot = data != nullptr ? data->GetBtlCharaData(chara.dataHandle) : nullptr;
    const BTL_ADD_STATUS_CHARA* record = table != nullptr && slot != nullptr && slot->addStatusSlot != 0
                                             ? table->GetChara(slot->addStatusSlot)
                                             : nullptr;
    if (record == nullptr) return gauge;
    for (const BTL_ADD_STATUS_ENTRY& entry : record->entries) {
        // Free entries, other kinds and entries already ending are passed over; the first one left
        // that still has a timer decides the gauge.
        if (entry.handle == 0 || entry.statusId != CAttachPlayerComponent::kGaugeStatusId ||
            entry.ending != 0)
            continue;
        const TIMER_INFO* timer = table->GetTimers().Get(entry.timer);
        if (timer == nullptr) continue;
        gauge.found = 1;
        gauge.secondsLeft = timer->remaining;
        gauge.duration = entry.duration;
        return gauge;
    }
    return gauge;
}

void CAttachPlayerComponent::UpdatePose(float dt) {
    CObject* owner = GetObject();
    if (owner == nullptr || !owner->IsActiveInHierarchy()) return;
    MapObject* record = FindTurretRecord(owner);
    CModelController* models = GetModelController();
    if (record == nullptr || models == nullptr) return;
    // The propeller is played before the character is looked up, so it keeps turning when the
    // turret stands for no battle character. The returned handle finds its play entry below.
    const uint32_t propeller = models->PlayAnime(record->model, kTurretPropeller, 8, 0.0f, 3, 0);
    CBattleManager* battle = GetBattleManager();
    BtlCharaWork* chara = battle != nullptr ? battle->FindCharaByObject(record->handle) : nullptr;
    if (chara == nullptr) return;
    StepAiRhythm(&chara->aiFlags, dt);  // the character's AI flag byte
    const TurretGauge gauge = FindTurretGauge(*chara);
    uint32_t pose = kTurretPoseNone;
    int32_t poseFlags = 0;
    // There are three cases: a gauge with time left, a gauge that has run out but is still listed,
    // and no gauge at all, which keeps the default pose.
    if (gauge.found != 0 && gauge.secondsLeft > 0.0f) {
        pose = kTurretPoseRunning;
        poseFlags = 528;
    } else if (gauge.found != 0) {
        pose = kTurretPoseEmpty;
    }
    const uint32_t posePlay = models->PlayAnime(record->model, pose, poseFlags, 0.0f, 1, 0);
    gmdCAnimation* animation = FindAnimation(owner);
    gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    gmdCObjPlayAnime::PLAY_MANAGE_INFO* propellerEntry =
        player != nullptr ? player->GetEntry(propeller) : nullptr;
    gmdCObjPlayAnime::PLAY_MANAGE_INFO* poseEntry = player != nullptr ? player->GetEntry(posePlay) : nullptr;
    // Both entries must exist before either is changed. When one is missing, the state motion
    // further down is not played in this call either.
    if (propellerEntry == nullptr || poseEntry == nullptr) return;
    propellerEntry->m_speed = m_PropellerStepScale;
    // The frame is written from the gauge on each call, so the pose works as a dial showing how
    // much of the duration is used up.
    poseEntry->m_frame = ComputeTurretPoseFrame(poseEntry->m_startFrame, poseEntry->m_endFrame, gauge);
    const uint32_t state =
        IsTurretFirstStateMotion(gauge, m_GaugeColorChangeSec) ? kTurretStateFirst : kTurretStateSecond;
    models->PlayAnime(record->model, state, 512, 0.0f, 2, 0);
}

// Moves the turret in stages: aim point, hover point, ground check, eased move, yaw, then the
// pitch of the node. Each early return leaves the later stages as they were in the previous frame.
void CAttachPlayerComponent::UpdatePhase04() {
    CObject* owner = GetObject();
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || owner == nullptr || !owner->IsActiveInHierarchy()) return;
    const float dt = GetDeltaTime();
    // The time step counted in sixtieths of a second, the unit of the easing rates. At 30 frames a
    // second it is 2, so a rate of 0.015 covers 3 percent of the way in that frame.
    const float S = dt * 60.0f;
    MapObject* record = FindTurretRecord(owner);
    if (record == nullptr) return;
    // The turret hovers: the movement side counts it as off the ground.
    if (CCharaActParam* param = FindCharaActParam(owner)) param->m_offGroundRequest = 1;
    // The place before this frame's move. The ground ray, the easing and the yaw all use it, so
    // they agree with each other.
    const TVector3 current = owner->GetLocalPos();
    const TVector3 offset = owner->GetLocalPosOffset();
    MapObject* playerRecord = FindControlledMember(*world);
    CObject* playerObject = playerRecord != nullptr ? GetModelObject(playerRecord->model) : nullptr;
    CCamera* camera = GetCurrentCamera();
    if (playerObject == nullptr || camera == nullptr) return;
    const TVector3 player = TurretTranslation(playerObject->GetWorldMatrix());
    const TVector3 eye = camera->GetGlobalPos();
    const TVector3 forward = TurretUnitOr(SubVec3(camera->GetGlobalRef(), eye));
    UpdatePose(dt);
    TVector3 aim = AddVec3(eye, ScaleVec3(forward, m_shotLength));
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr) return;
    if (const TVector3* target = FindTurretTargetPlace(*battle)) {
        // The aim point stays on the camera's line and only its depth follows the target. With the
        // player 6 and the target 20 from the eye it lies 20 along the view, not on the target
        // itself.
        const float d = std::fmax(LengthVec3(SubVec3(player, eye)), LengthVec3(SubVec3(*target, eye)));
        aim = AddVec3(eye, ScaleVec3(forward, d));
    }
    m_aim = aim;
    TVector3 hover = ComputeHoverPoint(aim, player, m_frameCounter);
    // The bob counts updates, not seconds, and it advances before the checks on the time step and
    // the motion below.
    ++m_frameCounter;
    const uint32_t filter[4] = {kTurretGroundFilter, 0, 0, 0};
    RAY_QUERY_INFO ray;
    InitRaycastQuery(ray, TVector4(current.x, current.y, current.z, 1.0f), TVector4(0.0f, -1.0f, 0.0f, 0.0f),
                     kTurretGroundRay, filter, kRayOutDistance | kRayOutPosition, 0.0f);
    RAY_HIT_RESULT hit;
    InitHitResult(hit);
    // The ground can only raise the hover point. With ground at 5 and a limit of 1.1, a point at 4
    // becomes 6.1 and a point at 9 stays.
    if (RaycastAny(ray, hit)) hover.y = std::fmax(hover.y, hit.position.y + m_limitHeight);

    CModelController* models = GetModelController();
    MDL_PLAY_STATE motion;
    // Written as a negated comparison so that a step that is not a number is refused together with
    // zero and negative ones. Without a playing motion the turret neither moves nor turns.
    if (!(S > 0.0f) || models == nullptr || !models->GetMotionState(&motion, record->model, 0) ||
        motion.playHandle == 0)
        return;
    const TVector3 moved = AddVec3(current, ScaleVec3(SubVec3(hover, current), S * m_posLerpRate));
    const TVector3 movedOffset =
        AddVec3(offset, ScaleVec3(SubVec3(m_offsetTarget, offset), S * m_offsetPosLerpRate));
    if (motion.motionHash == kTurretAppearMotion) {
        // While the appear motion plays, the offset is set at once and the place is left alone, so
        // the turret appears raised by the offset target.
        owner->SetLocalPosOffset(m_offsetTarget);
    } else if (IsTurretSpecialCameraRunning() && m_startDelay > 0.0f) {
        m_startDelay -= dt;
    } else {
        // The delay is ended for good here, so a special camera shot that starts later no longer
        // stops the turret.
        m_startDelay = 0.0f;
        m_ready = 1;
        // From now on the offset eases toward zero. This frame's eased offset was computed above
        // and still uses the old target.
        m_offsetTarget = TVector3();
        if (movedOffset.x != offset.x || movedOffset.y != offset.y || movedOffset.z != offset.z)
            owner->SetLocalPosOffset(movedOffset);
        if (moved.x != current.x || moved.y != current.y || moved.z != current.z) owner->SetLocalPos(moved);
    }

    // Facing: yaw toward the aim point, each angle eased by its wrapped difference.
    const float dx = aim.x - current.x;
    const float dz = aim.z - current.z;
    // The yaw is measured from the Z axis toward X, and an aim point straight above or below
    // counts as yaw 0.
    const float yaw = dx != 0.0f || dz != 0.0f ? std::atan2(dx, dz) : 0.0f;
    const TVector4& rot = owner->GetLocalRot();
    const float t = S * m_rotLerpRate;
    // A rotation not marked as Euler angles cannot be read as such, so the easing then starts from
    // zero.
    TVector3 angles = rot.w == CObject::kEulerMarker ? TVector3(rot.x, rot.y, rot.z) : TVector3();
    angles.x = WrapAngleHalfOpen(angles.x + t * WrapAngleHalfOpen(0.0f - angles.x));
    // Wrapping the difference makes the turn take the short way: from 3.0 to -3.0 it eases over
    // about 0.28 radians instead of 6.
    angles.y = WrapAngleHalfOpen(angles.y + t * WrapAngleHalfOpen(yaw - angles.y));
    angles.z = WrapAngleHalfOpen(angles.z + t * WrapAngleHalfOpen(0.0f - angles.z));
    owner->SetLocalRot(TVector4(angles.x, angles.y, angles.z, CObject::kEulerMarker));
    owner->SendEvent("ReserveInitPose"_h);
    // The event is sent with the eased X angle in place. The X angle is then cleared, so the
    // object itself turns only by the other two and the tilt comes from the node below.
    owner->SetLocalRot(TVector4(0.0f, angles.y, angles.z, CObject::kEulerMarker));

    // Pitch: a bone offset on the "c_c2" node tilts the gun toward the aim point.
    CBoneOffsetManager& offsets = GetBoneOffsetManager();
    if (!offsets.IsCreated()) return;
    // The offset is made once and kept. As long as the model is missing or has no such bone the
    // handle stays 0 and the next frame tries again.
    if (m_boneOffset == 0) {
        const gmdCObjModel* model = GetObjectModel(owner);
        if (model != nullptr && model->FindBoneIndex(kTurretNode) != 0xFFFF)
            m_boneOffset = offsets.AddBoneOffset(owner, kTurretNode, false);
    }
    IMatrixCache* cache = GetMatrixCache();
    if (m_boneOffset == 0 || cache == nullptr) return;
    const TMatrix34* node = cache->Resolve(&m_nodeHandle, owner->GetNameCrc(), kTurretNode);
    if (node == nullptr || !MatrixCacheWord::HasSlot(m_nodeHandle)) return;
    const TVector3 nodePlace = TurretTranslation(*node);
    const float ground = std::sqrt((aim.x - nodePlace.x) * (aim.x - nodePlace.x) +
                                   (aim.z - nodePlace.z) * (aim.z - nodePlace.z));
    // The tilt is measured from the node's own place, not from the object's. An aim point 3 above
    // and 4 across gives about 0.64 radians, and the sign is turned for the bone rotation.
    const float pitch = std::atan2(aim.y - nodePlace.y, ground);
    if (offsets.GetBoneOffset(m_boneOffset) == nullptr) {
        m_boneOffset = 0;  // the offset went with its owner's: a new one is made next frame
        return;
    }
    offsets.Activate(m_boneOffset);
    const float rotation[4] = {-pitch, 0.0f, 0.0f, 10.0f};
    offsets.SetRotation(m_boneOffset, rotation);
}

// Walks the object's property list and returns the first component of this class, or null for a
// null object or one without it.
CAttachPlayerComponent* FindAttachPlayerComponent(CObject* object) {
    if (object == nullptr) return nullptr;
    for (CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* found = dynamic_cast<CAttachPlayerComponent*>(link)) return found;
    }
    return nullptr;
}

}  // namespace vesk
