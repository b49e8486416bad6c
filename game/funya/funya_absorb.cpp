// Absorb shots: their start, the wait, the curved flight, the stay on the target and the end.
#include "game/funya/funya_absorb.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/effect/line_operate_param.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/loaded_table.h"
#include "game/funya/funya_manager.h"
#include "game/funya/funya_weapons.h"
#include "game/funya/funya_units.h"
#include "game/model/model_controller.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {
using varo::operator""_h;

namespace funya_absorb_detail {

// Runs one shot per unit slot as a small state machine. A start claims the slot's record and
// creates the effect. The update then counts the wait, sets up the flight, moves the shot along
// its curve, holds it on the target and frees the record. Effects and field objects are kept as
// handles and looked up again on each update, so one that has gone shows as null. The bullet
// record, point definition and flight settings are shared by all shots. The weapon hit effect at
// the end is separate and uses no record.
constexpr uint32_t kAbsorbEffects[7] = {"eb05700"_h, "eb05710"_h, "eb05720"_h, "eb05730"_h,
                                        "eb05740"_h, "eb05750"_h, 0};
constexpr float kAbsorbWait = 0.2f;
constexpr float kAbsorbStay = 2.0f;

// The flight settings last read from the bullet record (the built-in ones before any).
struct AbsorbFlightParams {
    float referenceDistance = 5.0f;
    float lowestLaunch = 6.0f;
    float highestLaunch = 30.0f;
    float nearAcceleration = 10.0f;
    float farAcceleration = 35.0f;
    float maxSpeed = 50.0f;
};
// Shared by all records and overwritten whenever a flight is set up with a bullet record; a later
// setup without one uses what is here.
AbsorbFlightParams g_absorbFlight;
const CmdEffPosKindDef* g_absorbPointDef = nullptr;

const GDSCmdEffConfig* AbsorbEffConfig() {
    return LoadedGameTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
}

MapObject* AbsorbFieldObject(uint32_t handle) {
    CScnGameWorld* world = handle != 0 ? GetScnGameWorld() : nullptr;
    return world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(handle) : nullptr;
}

varo::CEffectObjComponent* AbsorbEffect(uint32_t handle) {
    return handle != 0 ? varo::GetEffectComponent(handle) : nullptr;
}

varo::TVector3 AbsorbSub(const varo::TVector3& a, const varo::TVector3& b) {
    return varo::TVector3(a.x - b.x, a.y - b.y, a.z - b.z);
}
float AbsorbLength(const varo::TVector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// p(s) = start + m0 s + (3 (end - start) - 2 m0 - m1) s^2 + (2 (start - end) + m0 + m1) s^3.
varo::TVector3 AbsorbHermite(const varo::TVector3& p0, const varo::TVector3& p1, const varo::TVector3& m0,
                       const varo::TVector3& m1, float s) {
    // At s = 0 this gives the start and at s = 1 exactly the end, whatever the tangents are. A
    // launch tangent pointing away makes the shot back off first: from 0 to 10 with tangents -8
    // and 1, s = 0.1 gives about -0.38.
    const float s2 = s * s, s3 = s2 * s;
    auto axis = [&](float a, float b, float t0, float t1) {
        return a + t0 * s + (3.0f * (b - a) - 2.0f * t0 - t1) * s2 + (2.0f * (a - b) + t0 + t1) * s3;
    };
    return varo::TVector3(axis(p0.x, p1.x, m0.x, m1.x), axis(p0.y, p1.y, m0.y, m1.y), axis(p0.z, p1.z, m0.z, m1.z));
}

// The trail narrows to 0.2 over the last stretch of the flight.
void NarrowTrail(varo::CEffectObjComponent& effect, float remaining, float speed, float dt) {
    // The seconds left at the current speed. The caller guarantees a speed above 0.
    const float k = remaining / speed;
    varo::CEffObjLineOperateParam* line = varo::FindLineOperateParam(effect.GetObject());
    if (!(k > 0.0f) || line == nullptr || !(line->m_widthScale > 0.2f)) return;
    line->m_changeMarkers[1] = 1;
    // Spreads the rest of the narrowing over the time left. With width 1.0, 0.1 s left and a dt of
    // 0.02, it drops by 0.8 / 0.1 * 0.02 = 0.16 to 0.84. The lower bound catches a dt longer than
    // the time left.
    line->m_widthScale = std::max(line->m_widthScale - (line->m_widthScale - 0.2f) / k * dt, 0.2f);
}

void MoveEffectTo(varo::CEffectObjComponent* effect, const varo::TVector3& position) {
    varo::CObject* object = effect != nullptr ? effect->GetObject() : nullptr;
    if (object == nullptr) return;
    const varo::TVector3& current = object->GetLocalPos();
    if (current.x != position.x || current.y != position.y || current.z != position.z) object->SetLocalPos(position);
}

void UpdateAbsorbRecord(CFunyaAbsorbTable& table, FUNYA_ABSORB& record, float dt) {
    varo::CEffectObjComponent* effect = AbsorbEffect(record.effect);
    const MapObject* target = AbsorbFieldObject(record.target);
    switch (record.state) {
    case kFunyaAbsorbWait:
        // Set again on each frame of the wait and of the flight before arrival; once the shot has
        // arrived it is no longer called.
        if (effect != nullptr) effect->SetHold(0.0f);
        record.timer += dt;
        if (record.timer < kAbsorbWait) break;
        record.state = kFunyaAbsorbFly;
        // The target is only checked when the wait ends, so one that goes earlier does not cut the
        // wait short.
        if (target == nullptr) {
            record.state = kFunyaAbsorbLost;
            break;
        }
        // Needs the record's position to still be the start point, as the curve begins there. The
        // first flight step comes with the next update.
        SetupFunyaAbsorbFlight(record, *target, table.bullet);
        if (effect != nullptr) varo::DeactivateLineEffect(varo::FindLineOperateParam(effect->GetObject()));
        // The attached state counts its stay with the same timer, so it has to start from 0.
        record.timer = 0.0f;
        break;
    case kFunyaAbsorbFly: {
        if (target == nullptr) {
            record.state = kFunyaAbsorbLost;
            break;
        }
        // The end point follows the moving target.
        const varo::TVector3 end = GetFunyaAbsorbTargetPoint(*target, record.pointDef);
        varo::TVector3 position = end;
        // A distance of 0 means the setup found the shot already at its target; the position is
        // then the end point and the division below is avoided.
        if (record.distance > 0.0f) {
            const float speed = record.speed + record.acceleration * dt;
            float step;
            if (speed > record.maxSpeed) {
                step = record.maxSpeed * dt;
                record.speed = record.maxSpeed;
            } else {
                // Distance under constant acceleration, using the speed before this frame. From
                // rest with acceleration 10 and a dt of 0.1, the first step is 0.05 and the speed
                // becomes 1; the second step is 0.1 + 0.05 = 0.15.
                step = record.speed * dt + record.acceleration * dt * dt * 0.5f;
                record.speed = speed;
            }
            record.travelled += step;
            // Measured against the straight distance at launch, not the curve's length or the
            // target's present distance. A moving target therefore bends the path but does not
            // change the flight time. With distance 10 and 4 travelled, progress is 0.4.
            record.progress = std::min(record.travelled / record.distance, 1.0f);
            position = AbsorbHermite(record.start, end, record.launchTangent, record.direction, record.progress);
        }
        const bool arrived = record.progress >= 1.0f || record.distance <= 0.0f;
        const varo::TVector3 rest = AbsorbSub(end, position);
        const float remaining2 = rest.x * rest.x + rest.y * rest.y + rest.z * rest.z;
        // 2.25 is 1.5 squared, so the root is only taken within 1.5 units of the end. The speed
        // test protects the division in NarrowTrail.
        if (remaining2 < 2.25f && effect != nullptr && record.speed > 0.0f) {
            NarrowTrail(*effect, std::sqrt(remaining2), record.speed, dt);
        }
        record.position = position;
        if (arrived) record.state = kFunyaAbsorbAttached;
        else if (effect != nullptr) effect->SetHold(0.0f);
        break;
    }
    case kFunyaAbsorbAttached:
        if (target == nullptr) {
            record.state = kFunyaAbsorbLost;
            break;
        }
        record.position = GetFunyaAbsorbTargetPoint(*target, record.pointDef);
        record.timer += dt;
        // Without an effect there is nothing left to show, so the record is freed at once instead
        // of after the full stay.
        if (record.timer >= kAbsorbStay || effect == nullptr) {
            record.timer = 0.0f;
            // Clears the effect handle, but the local pointer and the kept position still serve
            // the move after the switch.
            ResetFunyaAbsorb(record);
        }
        break;
    default:  // lost: the unit logic reads it
        break;
    }
    // Runs for every state. A lost shot's position no longer changes, so its effect stays where it
    // was.
    MoveEffectTo(effect, record.position);
}

}  // namespace funya_absorb_detail

using namespace funya_absorb_detail;

void ResetFunyaAbsorb(FUNYA_ABSORB& record) {
    // The position outlives the reset because UpdateAbsorbRecord still places the effect with it
    // after freeing the record.
    const varo::TVector3 position = record.position;
    record = FUNYA_ABSORB{};
    record.position = position;
}

void InitFunyaAbsorb(CFunyaAbsorbTable& table) {
    for (FUNYA_ABSORB& record : table.records) ResetFunyaAbsorb(record);
}

void TermFunyaAbsorbs(CFunyaAbsorbTable& table) {
    for (FUNYA_ABSORB& record : table.records) {
        // The effect has to be found before the reset, which clears its handle.
        varo::CEffectObjComponent* effect = AbsorbEffect(record.effect);
        if (varo::CObject* object = effect != nullptr ? effect->GetObject() : nullptr) object->RequestDelete();
        ResetFunyaAbsorb(record);
    }
    table.bullet = nullptr;
    g_absorbPointDef = nullptr;
}

FUNYA_ABSORB* GetFunyaAbsorb(CFunyaAbsorbTable& table, uint32_t unitHandle) {
    // The low 16 bits of a unit handle are its slot: 0x00020005 gives record 5, while slot 105 or
    // above gives null.
    const uint32_t index = unitHandle & 0xFFFFu;
    return index < std::size(table.records) ? &table.records[index] : nullptr;
}

bool StartFunyaAbsorb(CFunyaAbsorbTable& table, const FUNYA_ABSORB_REQ& request) {
    FUNYA_ABSORB* record = GetFunyaAbsorb(table, request.unitHandle);
    // A record in use is left untouched, so a second request for the same unit cannot restart a
    // running shot.
    if (record == nullptr || record->unitHandle != 0) return false;
    record->unitHandle = request.unitHandle;
    record->state = kFunyaAbsorbWait;
    record->target = request.target;
    record->position = request.start;
    record->pointDef = request.pointDef;
    record->timer = 0.0f;
    const FUNYA_UNIT* unit = GetFunyaUnit(request.unitHandle);
    // Element 6 has id 0 and plays no effect, while a missing unit or an element of 7 or more uses
    // the first effect. The shot still runs without an effect and is freed on its first attached
    // update.
    const uint32_t effectId = unit == nullptr ? kAbsorbEffects[0] : unit->element < 7 ? kAbsorbEffects[unit->element] : kAbsorbEffects[0];
    if (effectId != 0) {
        varo::EFFECT_PLAY_PARAM play;
        varo::InitEffectPlayParam(&play);
        play.effectId = effectId;
        play.position = request.start;
        varo::CEffectObjComponent* effect = varo::CreateEffect(play);
        const varo::CObject* object = effect != nullptr ? effect->GetObject() : nullptr;
        if (object != nullptr) {
            effect->SetHold(0.0f);
            record->effect = object->GetSearchHandle();
            varo::ActivateLineEffect(varo::FindLineOperateParam(effect->GetObject()));
        }
    }
    // Looked up once and then kept. A failed lookup leaves null, so the next start tries again and
    // this flight uses the current settings.
    if (table.bullet == nullptr) {
        const GDSCmdEffConfig* config = AbsorbEffConfig();
        table.bullet = config != nullptr ? config->FindCmdEffBulletInfo("funya_absorb"_h) : nullptr;
    }
    return true;
}

bool StartFunyaAbsorbFromMotion(const MapObject& object) {
    CFunyaManager* manager = GetFunyaManager();
    const FUNYA_UNIT* unit = manager != nullptr ? manager->FindFunyaUnitByWorldChara(object.handle) : nullptr;
    if (unit == nullptr) return false;
    // From the body's centre joint when the model has one, else 0.6 of the way up.
    varo::TVector3 start = object.position;
    varo::CObject* model = GetModelObject(object.model);
    // Both 0 and 0xFFFF in the low 16 bits count as no joint, which leads to the height-based
    // start point below.
    const uint32_t node = model != nullptr ? model->FindNode("c_c2"_h) & 0xFFFFu : 0;
    uint32_t cell = 0;
    const varo::TMatrix34* joint = node != 0 && node != 0xFFFFu ? model->GetNodeWorldMatrix(&cell, "c_c2"_h) : nullptr;
    if (joint != nullptr) {
        // The fourth column of the 3x4 matrix holds the joint's world position.
        start = varo::TVector3(joint->m[0][3], joint->m[1][3], joint->m[2][3]);
    } else if (object.charaSize.valid != 0) {
        // For a height of 2.0 and a y scale of 1.5 the start is raised by 1.8. Without a valid
        // size it stays at the object's position.
        start.y += 0.6f * object.scale.y * object.charaSize.height;
    }
    CBattleManager* battle = GetBattleManager();
    const BtlCharaWork* engaged = battle != nullptr ? battle->GetChara(unit->engagedChara) : nullptr;
    if (engaged == nullptr) return false;
    // A null definition does not stop the shot: the target point then comes from the target's
    // position and height.
    if (g_absorbPointDef == nullptr) {
        const GDSCmdEffConfig* config = AbsorbEffConfig();
        g_absorbPointDef = config != nullptr ? config->FindPosKind("funya_absorb_point_00"_h) : nullptr;
    }
    FUNYA_ABSORB_REQ request;
    request.unitHandle = unit->unitHandle;
    request.target = engaged->objectHandle;
    request.start = start;
    request.pointDef = g_absorbPointDef;
    return StartFunyaAbsorb(manager->GetAbsorbs(), request);
}

varo::TVector3 GetFunyaAbsorbTargetPoint(const MapObject& target, const CmdEffPosKindDef* definition) {
    if (definition != nullptr) {
        CMD_EFF_POS_REQ request;
        request.posDef = definition;
        request.base = GetModelObject(target.model);
        CMD_EFF_PLACE_RESULT result;
        if (request.base != nullptr && CalcCmdEffectPos(&result, request)) return result.position;
    }
    varo::TVector3 point = target.position;
    if (target.charaSize.valid != 0) point.y += 0.6f * target.charaSize.height;
    return point;
}

void SetupFunyaAbsorbFlight(FUNYA_ABSORB& record, const MapObject& target, const CmdEffBulletInfo* bullet) {
    const varo::TVector3 end = GetFunyaAbsorbTargetPoint(target, record.pointDef);
    const varo::TVector3 d = AbsorbSub(end, record.position);
    const float f = AbsorbLength(d);
    // Returns with the record's distance still 0 from its reset, which the flight step takes as
    // arrival.
    if (f == 0.0f) return;  // already there: it attaches at once
    const varo::TVector3 n(d.x / f, d.y / f, d.z / f);
    // Up and away from the target first.
    varo::TVector3 launch(-n.x, std::fabs(n.y) + 0.8f, -n.z);
    // The y part is at least 0.8, so there is always an upward share. A target straight along x
    // gives (-1, 0.8, 0), about (-0.78, 0.62, 0) at unit length.
    const float launchLength = AbsorbLength(launch);
    launch = launchLength > 0.0f ? varo::TVector3(launch.x / launchLength, launch.y / launchLength, launch.z / launchLength)
                                 : varo::TVector3(0.0f, 0.0f, 0.0f);
    if (bullet != nullptr) {
        const float* v = bullet->floats9to16;
        // Entries 1 to 6 fill the fields in their declared order, so reordering AbsorbFlightParams
        // would mix up the settings. Entry 0 is not used here.
        g_absorbFlight = AbsorbFlightParams{v[1], v[2], v[3], v[4], v[5], v[6]};
    }
    const AbsorbFlightParams& p = g_absorbFlight;
    // Not limited to 1. With the built-in settings a target 10 away gives 10 / 5 = 2, and an
    // acceleration of 10 + 25 * 2 = 60, above the far value.
    const float ratio = p.referenceDistance != 0.0f ? f / p.referenceDistance : 0.0f;
    varo::IRand* random = varo::GetRandomChannel(0);
    const float u = random != nullptr ? random->RandFloat() : 0.0f;
    // Varies the height of the curve from shot to shot. With ratio 2 and u = 0.5 the built-in
    // settings give 6 + 24 * 0.5 * 2 = 30. Without a random channel u is 0 and the lowest launch
    // is used.
    const float launchSpeed = p.lowestLaunch + (p.highestLaunch - p.lowestLaunch) * u * ratio;
    record.launchTangent = varo::TVector3(launch.x * launchSpeed, launch.y * launchSpeed, launch.z * launchSpeed);
    record.direction = n;
    record.start = record.position;
    record.maxSpeed = p.maxSpeed;
    record.acceleration = p.nearAcceleration + (p.farAcceleration - p.nearAcceleration) * ratio;
    record.distance = f;
    // The shot starts at rest, and only the acceleration brings it up to maxSpeed.
    record.speed = 0.0f;
}

void UpdateFunyaAbsorbs(CFunyaAbsorbTable& table, float dt) {
    for (FUNYA_ABSORB& record : table.records) {
        if (record.unitHandle != 0) UpdateAbsorbRecord(table, record, dt);
    }
}

bool PlayFunyaWeaponHitEffect(varo::CObject* object) {
    const auto* param = object != nullptr ? dynamic_cast<CFunyaWeaponParam*>(object->FindProperty("CFunyaWeaponParam"_h)) : nullptr;
    CFunyaManager* manager = GetFunyaManager();
    if (param == nullptr || manager == nullptr) return false;
    const FUNYA_UNIT* unit = GetFunyaUnit(param->m_unitHandle);
    const FUNYA_CHARA* chara = unit != nullptr ? manager->GetCharaManager().GetChara(unit->charaHandle) : nullptr;
    // The param names a unit, so the attacker's field object is reached through the unit's
    // character; the target's handle is used directly.
    const MapObject* self = chara != nullptr ? AbsorbFieldObject(chara->m_charaHandle) : nullptr;
    const MapObject* target = AbsorbFieldObject(param->m_targetHandle);
    const GDSCmdEffConfig* config = AbsorbEffConfig();
    const CmdEffDefineInfo* define = config != nullptr ? config->FindCmdEffDefine("default_hit"_h) : nullptr;
    if (self == nullptr || target == nullptr || define == nullptr) return false;
    CMD_EFF_PLACE_REQ request;
    request.objectA = GetModelObject(self->model);
    request.objectB = GetModelObject(target->model);
    // A definition without a placement leaves the request's defaults, with only the two models
    // filled in.
    if (const CmdEffPosDef* placement = define->pos) {
        request.posDef = placement->posKind;
        request.scaleDef = placement->sclKind;
        request.baseSelector = placement->values5to8[0];
        request.rotationMode = placement->values5to8[1];
        request.scaleSelector = placement->values5to8[2];
    }
    CMD_EFF_PLACE_RESULT placed;
    if (ResolveCmdEffectPlacement(&placed, request) == nullptr) return false;
    varo::EFFECT_PLAY_PARAM play;
    varo::InitEffectPlayParam(&play);
    play.effectId = "eb05310"_h;
    play.position = placed.position;
    return varo::CreateEffect(play) != nullptr;
}

}  // namespace vesk
