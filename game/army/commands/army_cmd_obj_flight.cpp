// The flights of the army's command objects that move by themselves: parabola shots (see
// army_cmd_objs.h).
#include <cmath>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/euler.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/physics/ray_query.h"

#include "game/army/army_actor_services.h"
#include "game/army/army_battle_manager.h"
#include "game/army/commands/army_cmd_objs.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/units/army_units.h"
#include "game/battle/bullets/cmd_bullet.h"
#include "game/data/army/army_cmd_data.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/cmd_eff_config.h"

namespace vesk {

namespace {

// Half the parabola's gravity: the height after t seconds is vSpeed t - 19.6 t^2.
constexpr float kArmyParabolaHalfGravity = 19.6f;
// The ground the flight's sweep stops on.
constexpr uint32_t kArmyParabolaGroundFilter = 2;
// A rowing gimmick's shot leaves 1.5 units ahead of it; a raised launch starts 4.5 up, any other 0.5.
constexpr float kArmyOarLaunchAhead = 1.5f;
constexpr float kArmyRaisedLaunchHeight = 4.5f;
constexpr float kArmyLaunchHeight = 0.5f;
// A cannon's ball leaves its barrel's mouth: half of this muzzle vector (the barrel's own axes,
// forward +Z) turned by the shot's launch rotation moves the launch point.
constexpr float kArmyCannonMuzzleOffset[3] = {0.0f, 0.0f, 3.0f};
// A "cmd_oar" shot holds its hits this long after its launch.
constexpr float kArmyOarHitHold = 0.2f;

// Where the aim moves for a record that aims past the leader: the first of the target unit's
// soldiers 1-9 that still stands, when the unit has more than one.
bool ArmyParabolaRankAim(CArmyBattleData& data, const ARMY_CMD_OBJ& obj, varo::TVector3* aim) {
    if (obj.source.kind != kArmyActorSoldier || obj.target.kind != kArmyActorUnit) return false;
    const ARMY_BTL_UNIT* unit = GetArmyUnit(data, obj.target.handle);
    if (unit == nullptr) return false;
    uint32_t count = 0;
    for (const uint32_t handle : unit->soldiers) count += GetArmySoldier(data, handle) != nullptr ? 1u : 0u;
    if (count < 2) return false;
    for (uint32_t slot = 1; slot < 10; ++slot) {
        if (GetArmySoldier(data, unit->soldiers[slot]) == nullptr) continue;
        if (GetArmyActorPlace(data, ARMY_CMD_ACTOR_REF{unit->soldiers[slot], 0, kArmyActorSoldier, 8}, aim, nullptr))
            return true;
    }
    return false;
}

// The world place of a model's joint; false when the model or the joint is missing.
bool ArmyParabolaJointPlace(varo::CObject* model, uint32_t joint, varo::TVector3* out) {
    if (model == nullptr || (model->FindNode(joint) & 0xFFFFu) == 0) return false;
    uint32_t cell = 0;
    const varo::TMatrix34* m = model->GetNodeWorldMatrix(&cell, joint);
    if (m == nullptr) return false;
    *out = varo::TVector3(m->m[0][3], m->m[1][3], m->m[2][3]);
    return true;
}

// The launch scale of a shot: its effect scale kind's common entry (no character), else 1.
float ArmyShotLaunchScale(const CmdEffBulletInfo& shot) {
    const CmdEffSclKindItem* entry =
        shot.sclKinds[0] != nullptr ? GDSCmdEffConfig::FindKindDefinition(shot.sclKinds[0], 0, 0, 0) : nullptr;
    return entry != nullptr && entry->scale > 0.0f ? entry->scale : 1.0f;
}

}  // namespace

void LaunchArmyParabola(CArmyBattleData& data, ARMY_CMD_OBJ& obj, const varo::TVector3& aimPoint) {
    using varo::operator""_h;
    const ArmyCmdRecord& def = *obj.def;
    obj.isParabola = 1;
    varo::TVector3 aim = aimPoint;
    if (ArmyCmdDef::AimPastLeader(def)) ArmyParabolaRankAim(data, obj, &aim);

    const ARMY_BTL_GIMMICK* gimmick =
        obj.source.kind == kArmyActorGimmick ? GetArmyGimmick(data.gimmicks, obj.source.handle) : nullptr;
    bool raised = false;
    if (gimmick != nullptr && gimmick->kind == kArmyGimmickOar) {
        obj.yaw = std::atan2(aim.x - obj.position.x, aim.z - obj.position.z);
        obj.position.x += std::sin(obj.yaw) * kArmyOarLaunchAhead;
        obj.position.z += std::cos(obj.yaw) * kArmyOarLaunchAhead;
        obj.hitEnabled = 0;
        raised = true;
    }
    varo::TVector3 launch = obj.position;
    if (gimmick == nullptr || gimmick->kind != kArmyGimmickCannon ||
        !ArmyParabolaJointPlace(GetArmyGimmickModel(*gimmick), "atc01"_h, &launch)) {
        launch.y += raised ? kArmyRaisedLaunchHeight : kArmyLaunchHeight;
    }

    // The flat value of the shot definition keeps the apex at the aim's height.
    const bool flat = (def.bullet != nullptr && CmdBulletParamOf(*def.bullet, 8) != 0.0f) || raised;
    float speeds[2] = {};
    if (!SolveArmyParabola(speeds, launch, aim, obj.source.kind == kArmyActorSoldier, flat)) return;
    obj.hSpeed = speeds[0];
    obj.vSpeed = speeds[1];
    obj.pitch = std::atan2(-obj.vSpeed, obj.hSpeed);
    const varo::TVector4 turn = varo::MakeQuatFromEulerZYX(obj.pitch, obj.yaw, 0.0f);
    if (gimmick != nullptr && gimmick->kind == kArmyGimmickCannon) {
        varo::TMatrix34 m;
        varo::QuatToMatrix34(m, turn);
        const varo::TVector3 muzzle = varo::RotateVectorByMatrix(
            m, varo::TVector3(kArmyCannonMuzzleOffset[0], kArmyCannonMuzzleOffset[1], kArmyCannonMuzzleOffset[2]));
        launch = varo::TVector3(launch.x + 0.5f * muzzle.x, launch.y + 0.5f * muzzle.y, launch.z + 0.5f * muzzle.z);
    }
    obj.baseY = launch.y;
    obj.position = launch;
    obj.flightTime = 0.0f;
    if (def.bullet != nullptr) {
        varo::EFFECT_PLAY_PARAM request;
        varo::InitEffectPlayParam(&request);
        request.effectId = CmdBulletEffectOf(*def.bullet);
        request.position = launch;
        request.rotation = turn;
        const float scale = ArmyShotLaunchScale(*def.bullet);
        request.scale = varo::TVector3(scale, scale, scale);
        varo::CEffectObjComponent* effect = request.effectId != 0 ? varo::CreateEffect(request) : nullptr;
        const varo::CObject* visual = effect != nullptr ? effect->GetObject() : nullptr;
        obj.visual = visual != nullptr ? visual->GetSearchHandle() : 0u;
        // The shot's launch effect (a muzzle flash, a throw) goes off where it leaves, turned and
        // scaled as it.
        request.effectId = static_cast<uint32_t>(def.bullet->ints[kCmdBulletStartEffect]);
        if (request.effectId != 0) varo::CreateEffect(request);
    }
    if (!(obj.lifeLeft > 0.0f)) obj.lifeLeft = 10.0f;
    obj.moving = 1;
}

void FlyArmyParabola(CArmyBattleData&, ARMY_CMD_OBJ& obj, float dt) {
    if (obj.moving == 0 || obj.isParabola == 0 || dt == 0.0f) return;
    varo::CObject* visual = obj.visual != 0 ? varo::FindObjectBySearchHandle(obj.visual) : nullptr;
    if (visual == nullptr) {
        obj.state = 2;
        return;
    }
    const varo::TVector3 from = obj.position;
    const float step = obj.hSpeed * dt;
    obj.flightTime += dt;
    obj.position.x += std::sin(obj.yaw) * step;
    obj.position.z += std::cos(obj.yaw) * step;
    obj.position.y = (obj.vSpeed - kArmyParabolaHalfGravity * obj.flightTime) * obj.flightTime + obj.baseY;
    if (step != 0.0f) obj.pitch = std::atan2(-(obj.position.y - from.y), step);
    visual->SetLocalPos(obj.position);
    visual->SetLocalRot(varo::MakeQuatFromEulerZYX(obj.pitch, obj.yaw, 0.0f));

    // The ground on the segment flown this frame stops the shot.
    const varo::TVector3 d(obj.position.x - from.x, obj.position.y - from.y, obj.position.z - from.z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length > 0.0f) {
        varo::RAY_QUERY_INFO query;
        const uint32_t filter[4] = {kArmyParabolaGroundFilter, 0, 0, 0};
        varo::InitRaycastQuery(query, varo::TVector4(from.x, from.y, from.z, 0.0f),
                               varo::TVector4(d.x / length, d.y / length, d.z / length, 0.0f), length, filter,
                               varo::kRayOutPosition, 0.0f);
        varo::RAY_HIT_RESULT hit;
        varo::InitHitResult(hit);
        if (varo::RaycastAny(query, hit)) {
            obj.moving = 0;
            if (ArmyCmdDef::HitOnLanding(*obj.def)) {
                // The follow-up hit comes at the next flush, which then ends the shot.
                obj.hitPending = 1;
                obj.endAfterHit = 1;
            }
        }
    }
    if (obj.cmdId == varo::HashName("cmd_oar") && obj.lifeTotal - obj.lifeLeft <= kArmyOarHitHold) obj.hitEnabled = 0;
}

}  // namespace vesk
