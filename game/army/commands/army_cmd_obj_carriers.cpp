// The army's skill carriers: the field-object models that come down from the sky, do their work
// and leave again (see army_cmd_objs.h).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/euler.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/object/search_list.h"
#include "engine/physbody/bone_offset_manager.h"
#include "engine/physics/ray_query.h"

#include "game/army/army_battle_manager.h"
#include "game/army/commands/army_cmd_objs.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/army_global_param.h"
#include "game/battle/bullets/cmd_bullet.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/data/army/army_cmd_data.h"
#include "game/data/battle/battle_config.h"
#include "game/data/loaded_table.h"
#include "game/model/model_controller.h"
#include "game/save/access/chara_file_names.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

using varo::operator""_h;

namespace {

// Flies the models of a command object through their whole visit, with ARMY_CMD_OBJ holding the
// state shared between updates. CreateArmyCmdObjModel places a hidden model and leaves it pending,
// and OnArmyCmdObjModelReady clears the pending mark and starts its motion. UpdateArmyCarrier then
// waits for the pending models, runs the clock and hands over to the laser or the drop stepper,
// which walks carrierPhase upwards and rewrites carrierOffset. The main model's position is the
// object's position plus that offset. When the last phase sees the model faded out, state 2 ends
// the command object.
constexpr float kArmyCarrierHalfPi = 1.57079633f;
constexpr float kArmyCarrierDegToRad = 0.017453292f;
// Drop carriers fly at 20 units a second, come down and go up 20 units, each over 1.5 s.
constexpr float kArmyCarrierSpeed = 20.0f;
constexpr float kArmyCarrierRise = 20.0f;
constexpr float kArmyCarrierClimbRate = 2.0f / 3.0f;
constexpr float kArmyCarrierFade = 0.5f;
// A drop carrier lets its load go within 6 units of the drop point; the load fades in over 1 s.
constexpr float kArmyCarrierDropReach = 6.0f;
constexpr float kArmyCarrierLoadFade = 1.0f;
constexpr uint32_t kArmyCarrierGroundFilter = 2;
// The model of a drop carrier's load.
constexpr uint32_t kArmyCarrierLoadModel = "mdl_s40007010"_h;
// The laser carrier's model, whose motions come in a file of their own: the model file's name with
// its "<TYPE>" tag made "500", taken as an extra file of the model under the motion files' tag.
constexpr uint32_t kArmyLaserModel = "mdl_s40005000"_h;
constexpr uint32_t kArmyCarrierMotionFileTag = 0x40;
// The laser's joint where its charge and beam sit and its bone turns.
constexpr uint32_t kArmyLaserJoint = "c_c2"_h;

// 1, 2 or 3 for the three drop carrier commands, 0 for any other.
uint32_t ArmyDropCarrierIndex(uint32_t cmdId) {
    // The order matters: CreateArmyCmdObjModel picks each carrier's sideways shift and starting
    // distance by this index. It is one above the array slot, which leaves 0 free to mean no drop
    // carrier.
    static const uint32_t s_drops[3] = {varo::HashName("_cmd_skill_nc00030_01"),
                                        varo::HashName("_cmd_skill_nc00030_02"),
                                        varo::HashName("_cmd_skill_nc00030_03")};
    for (uint32_t i = 0; i < 3; ++i)
        if (cmdId == s_drops[i]) return i + 1;
    return 0;
}

MapObject* ArmyCarrierObject(uint32_t handle) {
    CMapObjectManager* objects = handle != 0 ? GetMapObjectManager() : nullptr;
    // Models are looked up by handle at each use, and null is an ordinary answer here: it stands
    // for no model as well as for one that has gone.
    return objects != nullptr ? objects->FindMapObjectByHandle(handle) : nullptr;
}

bool ArmyCarrierFadedOut(const MapObject& object) {
    // The target is tested along with the alpha, because a model that has just begun to fade in
    // may also still be at zero alpha.
    return object.fade.targetAlpha <= 0.0f && object.fade.time <= 0.0f && object.fade.alpha <= 0.0f;
}

void PlayArmyCarrierMotion(uint32_t handle, uint32_t motion, uint8_t slot) {
    CMapObjectManager* objects = GetMapObjectManager();
    if (objects == nullptr) return;
    CMapObjectManager::MotionRequest request;
    request.motion = motion;
    request.slot = slot;
    objects->SetMapObjectEntry(handle, request);
}

// An effect on the laser model's joint; its object's search handle (0: none).
uint32_t StartArmyLaserEffect(const MapObject& object, uint32_t effectId) {
    varo::CObject* model = GetModelObject(object.model);
    if (model == nullptr) return 0;
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = effectId;
    request.attachTarget = model->GetNameCrc();
    request.attachBone = kArmyLaserJoint;
    varo::CEffectObjComponent* effect = varo::CreateEffect(request);
    const varo::CObject* made = effect != nullptr ? effect->GetObject() : nullptr;
    // The effect is remembered by search handle rather than by pointer, so FireArmyLaserShot has
    // to look it up again and copes with one that has ended.
    return made != nullptr ? made->GetSearchHandle() : 0u;
}

void TurnArmyLaserBone(const ARMY_CMD_OBJ& obj) {
    // The bone offset exists only from the end of the charge phase; until then there is nothing to
    // turn. The full pitch is handed over each time, not a change since the last call.
    if (obj.laserBone == 0) return;
    const varo::TVector4 q = varo::MakeQuatFromEulerZYX(obj.laserPitch, 0.0f, 0.0f);
    const float rotation[4] = {q.x, q.y, q.z, q.w};
    varo::GetBoneOffsetManager().SetRotation(obj.laserBone, rotation);
}

// The beam's hit: the army's laser shot from where the beam starts, carrying the object.
void FireArmyLaserShot(CArmyBattleData& data, ARMY_CMD_OBJ& obj) {
    const GDSCmdEffConfig* config = LoadedGameTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    const CmdEffBulletInfo* def = config != nullptr ? config->FindCmdEffBulletInfo("army_laser_hit"_h) : nullptr;
    if (def == nullptr) return;
    CMD_BULLET_PARAM param;
    InitCmdBulletParam(param);
    param.bulletDef = def;
    param.cmdId = obj.cmdId;
    // The object handle noted in the source is preferred; only when it is zero is the actor
    // resolved again.
    param.ownChara = obj.source.objHandle != 0 ? obj.source.objHandle : GetArmyActorObject(data, obj.source);
    param.targetChara = obj.target.objHandle;
    if (varo::CObject* beam = obj.laserEffect != 0 ? varo::FindObjectBySearchHandle(obj.laserEffect) : nullptr) {
        const varo::TMatrix34& at = beam->GetWorldMatrix();
        // The fourth column of the 3x4 matrix is the translation, here the beam's place in the
        // world. With no beam effect the bullet is not placed by offset at all.
        param.offset = varo::TVector3(at.m[0][3], at.m[1][3], at.m[2][3]);
        param.placeAtOffset = 1;
    }
    // The bullet carries the command object's handle as an integer. CallbackArmyBtlCommandCreate
    // expects the firing object in the bullet's first common argument.
    param.params[0] = varo::ParamValue::Int(static_cast<int32_t>(obj.handle));
    CCmdBulletComponent* shot = CreateCmdBullet(param);
    const varo::CObject* visual = shot != nullptr ? shot->GetObject() : nullptr;
    if (visual != nullptr) obj.visual = visual->GetSearchHandle();
}

void NextArmyCarrierPhase(ARMY_CMD_OBJ& obj, uint8_t phase) {
    obj.carrierPhase = phase;
    // Phase lengths are measured from the phase's own start, so the clock restarts at each change.
    // StepArmyCarrierClimbOut sets carrierPhase directly at its midway change because there the
    // clock must run on.
    obj.flightTime = 0.0f;
}

// A carrier's climb-out over phases `phase` and `phase + 1`, at `f` of the climb (the clock runs
// on through the fade-out: the climb is one movement): past 60 % the main model fades out and the
// second phase begins; at its end the carrier moves on to `phase + 2` and the answer is false.
// Otherwise `curve` is the climb's shape, sin((f + 1) pi/2) - 1, going from 0 to -1.
bool StepArmyCarrierClimbOut(ARMY_CMD_OBJ& obj, MapObject& main, uint8_t phase, float f, float& curve) {
    // The phase test makes the fade start only once. If one long update jumps from below 0.6 to
    // past 1, both this block and the next run, so the model has still been told to fade before
    // the last phase waits for it.
    if (obj.carrierPhase == phase && f > 0.6f) {
        FadeMapObject(main, 0.0f, kArmyCarrierFade);
        obj.carrierPhase = static_cast<uint8_t>(phase + 1);
    }
    if (f >= 1.0f) {
        NextArmyCarrierPhase(obj, static_cast<uint8_t>(phase + 2));
        return false;
    }
    // The climb starts slowly and gains speed: halfway through the time the curve is only at about
    // -0.29.
    curve = std::sin((f + 1.0f) * kArmyCarrierHalfPi) - 1.0f;
    return true;
}

// A carrier's last phase: once its main model has faded out the command object is done.
void EndArmyCarrierOnceFaded(ARMY_CMD_OBJ& obj, const MapObject& main) {
    if (!ArmyCarrierFadedOut(main)) return;
    NextArmyCarrierPhase(obj, static_cast<uint8_t>(obj.carrierPhase + 1));
    obj.state = 2;
}

void StepArmyLaserCarrier(CArmyBattleData& data, ARMY_CMD_OBJ& obj, MapObject& main) {
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    // Taken once before the switch, so a phase entered in this update is first judged in the next
    // one, with a fresh clock.
    const float t = obj.flightTime;
    // Negative when the carrier starts above its working height. With start 30 and down 10 the
    // span is -20: halfway through the descent the height is about 15.9, and the climb-out ends at
    // -1 * -20 + 10 = 30, back at the start.
    const float span = tuning.laserDownYOffset - tuning.laserStartYOffset;
    switch (obj.carrierPhase) {
        case 0:
            FadeMapObject(main, 1.0f, kArmyCarrierFade);
            obj.mainFade = 1;
            NextArmyCarrierPhase(obj, 1);
            break;
        case 1: {
            // A descent time of zero counts as already finished, which also avoids the division.
            const float f = tuning.laserDownTime != 0.0f ? t / tuning.laserDownTime : 1.0f;
            if (f >= 1.0f) {
                // Sets the exact working height, since the last step may have overshot the end of
                // the curve.
                obj.carrierOffset.y = tuning.laserDownYOffset + obj.carrierBase;
                NextArmyCarrierPhase(obj, 2);
                obj.laserEffect = StartArmyLaserEffect(main, "ea00720"_h);
            } else {
                obj.carrierOffset.y = std::sin(f * kArmyCarrierHalfPi) * span + tuning.laserStartYOffset + obj.carrierBase;
            }
            break;
        }
        case 2:
            if (t > tuning.laserChargeTime) {
                NextArmyCarrierPhase(obj, 3);
                // The joint is taken over only now, when the laser is about to tilt; phases 3 and
                // 5 turn it through this handle.
                obj.laserBone = varo::GetBoneOffsetManager().AddBoneOffset(GetModelObject(main.model), kArmyLaserJoint, true);
            }
            break;
        case 3: {
            // Capped at 1 because the pitch is set before the phase is left: a long update then
            // ends on the full angle and not beyond it.
            const float f = tuning.laserChargeDownTime > 0.0f ? std::min(t / tuning.laserChargeDownTime, 1.0f) : 1.0f;
            obj.laserPitch = f * tuning.laserChargeDownAngle * kArmyCarrierDegToRad;
            TurnArmyLaserBone(obj);
            if (t > tuning.laserChargeDownTime) NextArmyCarrierPhase(obj, 4);
            break;
        }
        case 4:
            if (t > tuning.laserChargeDownKeepTime) {
                NextArmyCarrierPhase(obj, 5);
                // The beam's handle replaces the charge effect's in laserEffect. This must come
                // before FireArmyLaserShot, which reads that field to place the bullet where the
                // beam starts.
                obj.laserEffect = StartArmyLaserEffect(main, "ea00710"_h);
                FireArmyLaserShot(data, obj);
                PlayArmyCarrierMotion(obj.mainModel, "戦1攻撃1"_h, 0);
            }
            break;
        case 5: {
            const float f = tuning.laserExecTime > 0.0f ? std::min(t / tuning.laserExecTime, 1.0f) : 1.0f;
            // The laser swings back to level while it fires: with a charge angle of 30 degrees it
            // stands at 15 halfway through and at 0 at the end.
            obj.laserPitch = tuning.laserChargeDownAngle * kArmyCarrierDegToRad * (1.0f - f);
            TurnArmyLaserBone(obj);
            if (t > tuning.laserExecTime) {
                NextArmyCarrierPhase(obj, 6);
                PlayArmyCarrierMotion(obj.mainModel, "戦1立ち1L"_h, 0);
            }
            break;
        }
        case 6:
            if (t > tuning.laserFollowTime) NextArmyCarrierPhase(obj, 7);
            break;
        case 7:
        // Phase 8 is the same climb with the model already fading, so both phases share the clock
        // and the curve.
        case 8: {
            float curve = 0.0f;
            const float f = tuning.laserUpTime != 0.0f ? t / tuning.laserUpTime : 1.0f;
            if (StepArmyCarrierClimbOut(obj, main, 7, f, curve))
                obj.carrierOffset.y = curve * span + tuning.laserDownYOffset + obj.carrierBase;
            break;
        }
        case 9:
            EndArmyCarrierOnceFaded(obj, main);
            break;
        default:
            break;
    }
    // The laser hits only while it fires.
    if (obj.carrierPhase != 5) obj.hitEnabled = 0;
}

// The load of a drop carrier: let go near the drop point, then falling onto it; on the ground it
// is gone and the object's hits begin.
void StepArmyCarrierLoad(ARMY_CMD_OBJ& obj, const MapObject& main, float dt) {
    MapObject* load = ArmyCarrierObject(obj.subModel);
    if (load == nullptr) return;
    // The value of dropped tells the load's stage: 0 still aboard, 1 falling, 2 landed.
    if (obj.dropped == 0) {
        const float dx = obj.dropTarget.x - main.position.x, dz = obj.dropTarget.z - main.position.z;
        // Only the level distance counts, as the carrier flies well above the drop point. The
        // position tested is the one from the previous update, because UpdateArmyCarrier moves the
        // model after this step.
        if (dx * dx + dz * dz > kArmyCarrierDropReach * kArmyCarrierDropReach) return;
        obj.dropped = 1;
        load->position = main.position;
        FadeMapObject(*load, 1.0f, kArmyCarrierLoadFade);
        obj.subFade = 1;
        return;
    }
    const float step = kArmyCarrierSpeed * dt;
    const varo::TVector3 to(obj.dropTarget.x - load->position.x, obj.dropTarget.y - load->position.y,
                           obj.dropTarget.z - load->position.z);
    const float length = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
    if (length > 0.0f) {
        // Sideways the load covers only its share of the straight line to the target, while it
        // sinks by the full step. With a step of 1 and a target 3 across and 4 below, the length
        // is 5, so it moves 0.6 across and 1 down.
        load->position.x += step * to.x / length;
        load->position.z += step * to.z / length;
    }
    load->position.y -= step;
    varo::RAY_QUERY_INFO query;
    const uint32_t filter[4] = {kArmyCarrierGroundFilter, 0, 0, 0};
    // The ray looks down from the load's new place for one step plus 2 units, so the ground is
    // noticed before the load can pass through it in the next update of similar length. At 0.05 s
    // the step is 1 and the ray 3 units long.
    varo::InitRaycastQuery(query, varo::TVector4(load->position.x, load->position.y, load->position.z, 0.0f),
                           varo::TVector4(0.0f, -1.0f, 0.0f, 0.0f), step + 2.0f, filter, varo::kRayOutPosition, 0.0f);
    varo::RAY_HIT_RESULT hit;
    varo::InitHitResult(hit);
    if (!varo::RaycastAny(query, hit)) return;
    // The landing's own command effect where the load came down.
    if (const CmdEffDefineInfo* landing = FindCmdEffectData(varo::HashName("cmd_skill_nc00030")))
        PlayCmdEffectPhaseAt(varo::TVector3(hit.position.x, hit.position.y, hit.position.z), landing, 0);
    // From here StepArmyDropCarrier no longer clears hitEnabled. The handle is zeroed below so
    // that later updates find no load and return at once.
    obj.dropped = 2;
    if (CMapObjectManager* objects = GetMapObjectManager()) objects->DeleteMapObject(obj.subModel);
    obj.subModel = 0;
    obj.subFade = 0;
}

void StepArmyDropCarrier(CArmyBattleData& data, ARMY_CMD_OBJ& obj, MapObject& main, float dt) {
    // Runs in every phase, so the load keeps falling while its carrier is already climbing away.
    StepArmyCarrierLoad(obj, main, dt);
    const float t = obj.flightTime;
    switch (obj.carrierPhase) {
        case 0:
            FadeMapObject(main, 1.0f, kArmyCarrierFade);
            obj.mainFade = 1;
            NextArmyCarrierPhase(obj, 1);
            break;
        case 1: {
            const float f = t * kArmyCarrierClimbRate;
            if (f >= 1.0f) {
                obj.carrierOffset.y = obj.carrierBase;
                NextArmyCarrierPhase(obj, 2);
            } else {
                // Fast at first and easing out at the bottom: after 0.75 s, half the descent, the
                // carrier is about 5.9 units above its base height.
                obj.carrierOffset.y = obj.carrierBase + kArmyCarrierRise - std::sin(f * kArmyCarrierHalfPi) * kArmyCarrierRise;
            }
            break;
        }
        case 2: {
            const ArmyCmdRecord* skill = data.cmdObjs.skillDef;
            // The first area parameter is in tenths of a second, so 15 means 1.5 s of level
            // flight; without a skill record it is 1 s.
            const float hover = skill != nullptr ? 0.1f * skill->values.areaA.params[0] : 1.0f;
            if (t > hover) NextArmyCarrierPhase(obj, 3);
            break;
        }
        case 3:
        case 4: {
            float curve = 0.0f;
            if (StepArmyCarrierClimbOut(obj, main, 3, t * kArmyCarrierClimbRate, curve))
                obj.carrierOffset.y = obj.carrierBase - curve * kArmyCarrierRise;
            break;
        }
        case 5:
            EndArmyCarrierOnceFaded(obj, main);
            break;
        default:
            break;
    }
    const float travel = kArmyCarrierSpeed * dt;
    // Forward flight goes on through all phases, added after the phase has set the height. The
    // direction is level, so the vertical part adds nothing.
    obj.carrierOffset.x += travel * obj.carrierDir.x;
    obj.carrierOffset.y += travel * obj.carrierDir.y;
    obj.carrierOffset.z += travel * obj.carrierDir.z;
    // The load's landing starts the hits.
    if (obj.dropped != 2) obj.hitEnabled = 0;
}

}  // namespace

bool IsArmyDropCarrierCmd(uint32_t cmdId) { return ArmyDropCarrierIndex(cmdId) != 0; }

bool IsArmyLaserCarrierCmd(uint32_t cmdId) {
    static const uint32_t s_laser = varo::HashName("cmd_skill_laser_01");
    return cmdId == s_laser;
}

namespace {

// The laser model's motion file, when the model file's name carries the "<TYPE>" tag (without
// the tag there is no file but the model's own).
void AddArmyLaserMotionFile(MapObject& object, uint32_t modelId) {
    char model[128];
    if (!BuildCharaModelFileName(model, sizeof model, modelId)) return;
    const varo::NamedTagEntry tags[] = {{"TYPE"_h, "500"}};
    varo::NamedTagTable table{tags, 1};
    char motions[128];
    if (!varo::ReplaceDelimitedText(motions, sizeof motions, model, varo::kNamedTagDesc, &table)) return;
    // Without the tag the replaced text equals the model's own name, and adding it would list the
    // same file twice.
    if (std::strcmp(motions, model) == 0) return;
    AddMapObjectResource(object, MAP_OBJECT_RESOURCE{0, kArmyCarrierMotionFileTag, motions});
}

}  // namespace

// Each call creates one model, either the carrier or, when the id is the load's, the load it
// drops. False means there is no object manager or the object could not be made; the command
// object is then unchanged.
bool CreateArmyCmdObjModel(CArmyBattleData&, ARMY_CMD_OBJ& obj, uint32_t modelId) {
    CMapObjectManager* objects = GetMapObjectManager();
    if (objects == nullptr) return false;
    const bool load = modelId == kArmyCarrierLoadModel;
    const uint32_t drop = ArmyDropCarrierIndex(obj.cmdId);
    char name[MapObject::kNameSize];
    std::snprintf(name, sizeof name, load ? "army_cmdobj%08xsub" : "army_cmdobj%08x", obj.handle);
    MAP_OBJECT_DESC desc;
    desc.name = name;
    desc.modelHash = modelId;
    desc.kind = 2;
    const uint32_t handle = objects->CreateMapObject(desc);
    MapObject* object = objects->FindMapObjectByHandle(handle);
    if (object == nullptr) return false;
    object->modelId = modelId;
    // Drop carriers cross the command's facing at a right angle. For a facing of 0 the yaw is a
    // quarter turn, so the carrier travels along +x and its right side is -z.
    const float yaw = obj.yaw + (drop != 0 ? kArmyCarrierHalfPi : 0.0f);
    object->rotation = {obj.pitch, yaw, 0.0f};
    // The carrier's own axes: x to its right, z the way it travels.
    const varo::TVector3 right(std::cos(yaw), 0.0f, -std::sin(yaw));
    const varo::TVector3 ahead(std::sin(yaw), 0.0f, std::cos(yaw));
    const ArmyCmdRecord& def = *obj.def;
    const float size = def.values.areaA.params[1];
    // The three carriers fly side by side: with a size of 10 they are shifted by -10, -15 and -5
    // along their right axis.
    const float side = drop == 1 ? -size : drop == 2 ? -1.5f * size : drop == 3 ? -0.5f * size : 0.0f;
    if (load) {
        obj.subModel = handle;
        obj.subPending = 1;
        // The same sideways shift goes into the carrier's offset below, so each carrier passes
        // over its own drop point. The position set here is provisional: the load jumps to the
        // carrier when it is let go.
        obj.dropTarget = varo::TVector3(obj.position.x + side * right.x, obj.position.y, obj.position.z + side * right.z);
        object->position = obj.position;
    } else {
        obj.mainModel = handle;
        obj.mainPending = 1;
        if (obj.isLaser != 0) {
            obj.carrierOffset = varo::TVector3(0.0f, GetArmyBattleGlobalParam().laserStartYOffset + obj.carrierBase, 0.0f);
        } else {
            const float o = ArmyCmdDef::Offset(def).x;
            // How far behind the drop point the carrier starts. From 35 units at 20 a second it
            // comes within the 6-unit reach after 29 units, about 1.45 s, close to the end of its
            // descent.
            const float back = drop == 1 ? 35.0f + o : drop == 2 ? 37.0f : drop == 3 ? 36.0f + o : 35.0f;
            obj.carrierDir = ahead;
            // The base height has to be set before the offset below, which adds the 20 units of
            // descent to it.
            obj.carrierBase = def.values.areaA.params[2] + 2.5f;
            obj.carrierOffset = varo::TVector3(side * right.x - back * ahead.x, obj.carrierBase + kArmyCarrierRise,
                                               side * right.z - back * ahead.z);
        }
        object->position = varo::TVector3(obj.position.x + obj.carrierOffset.x, obj.position.y + obj.carrierOffset.y,
                                          obj.position.z + obj.carrierOffset.z);
    }
    if (obj.isLaser != 0 && modelId == kArmyLaserModel) AddArmyLaserMotionFile(*object, modelId);
    object->buildCallback = &OnArmyCmdObjModelReady;
    // The callback receives the command object's handle, not its address, so an object that has
    // ended before the model is ready is simply not found.
    object->buildCallbackData = reinterpret_cast<void*>(static_cast<uintptr_t>(obj.handle));
    object->flags0 = static_cast<uint8_t>(object->flags0 & ~kMapObjectVisible);
    if (object->loadState < kMapObjectLoadBuilding) objects->UnloadMapObject(handle);
    obj.hitEnabled = 0;
    // A fade of zero length puts the model at zero alpha, the starting point for the fade-in of
    // phase 0 or of the load's release.
    FadeMapObject(*object, 0.0f, 0.0f);
    return true;
}

void OnArmyCmdObjModelReady(MapObject& object, varo::CObject*, void* data) {
    CArmyBattleData* battle = GetArmyBattleManager().m_pData;
    const auto handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
    ARMY_CMD_OBJ* obj = battle != nullptr ? FindArmyCmdObj(battle->cmdObjs, handle) : nullptr;
    if (obj == nullptr) return;
    const uint32_t self = object.handle;
    // Carrier and load share this callback and are told apart by handle; UpdateArmyCarrier holds
    // the flight until both marks are clear.
    if (self == obj->subModel) obj->subPending = 0;
    if (self == obj->mainModel) obj->mainPending = 0;
    if (obj->isLaser != 0 && self == obj->mainModel) {
        PlayArmyCarrierMotion(self, "戦1立ち1L"_h, 0);
        PlayArmyCarrierMotion(self, "戦1立ち1加算1"_h, 1);
    } else {
        PlayArmyCarrierMotion(self, "loop"_h, 0);
    }
}

void UpdateArmyCarrier(CArmyBattleData& data, float dt, ARMY_CMD_OBJ& obj) {
    MapObject* main = ArmyCarrierObject(obj.mainModel);
    if (main == nullptr || main->loadState == kMapObjectLoadFailed) {
        obj.state = 2;  // its model has gone or will never be built
        return;
    }
    // A load that has gone or cannot be built is waited for no longer.
    const MapObject* load = ArmyCarrierObject(obj.subModel);
    // Giving up the load also clears its pending mark; otherwise the check below would hold the
    // carrier for good.
    if (obj.subModel != 0 && (load == nullptr || load->loadState == kMapObjectLoadFailed)) {
        if (load != nullptr) GetMapObjectManager()->DeleteMapObject(obj.subModel);
        obj.subModel = 0;
        obj.subPending = 0;
    }
    // Returning before the clock advances means loading time does not eat into the first phase,
    // and no hits happen meanwhile.
    if (obj.mainPending != 0 || obj.subPending != 0) {
        obj.hitEnabled = 0;
        return;
    }
    obj.flightTime += dt;
    // Kept from before the step, so that the movement of this update can set the carrier's pitch
    // below.
    const varo::TVector3 before(obj.carrierOffset.x, obj.carrierOffset.y, obj.carrierOffset.z);
    if (obj.isLaser != 0) {
        StepArmyLaserCarrier(data, obj, *main);
    } else {
        StepArmyDropCarrier(data, obj, *main, dt);
    }
    main->position = varo::TVector3(obj.position.x + obj.carrierOffset.x, obj.position.y + obj.carrierOffset.y,
                                    obj.position.z + obj.carrierOffset.z);
    const float dx = obj.carrierOffset.x - before.x, dz = obj.carrierOffset.z - before.z;
    const float across = std::sqrt(dx * dx + dz * dz);
    // The nose follows the flight path: sinking 1 unit while moving 1 across gives a pitch of +45
    // degrees, climbing gives a negative one. The laser carrier moves only up and down, so it
    // keeps the pitch it was created with.
    if (across != 0.0f) main->rotation.x = std::atan2(-(obj.carrierOffset.y - before.y), across);
}

}  // namespace vesk
