// The per-frame update of the field's characters (see map_object_update.h). Only built records
// are updated: while a record builds, its model object must keep the enable bit its builder
// gave it, or its load would never complete; its pending requests wait for the build. The update
// reaches the character's components through the pointers its builder keeps in the record, so a
// frame walks no property lists and allocates nothing.
#include "game/chara/mapobject/map_object_update.h"

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/light/point_light_ctrl_chr.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/look_at.h"
#include "engine/model/model.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "engine/object/map_controller.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/physbody/physics_cloth_component.h"
#include "engine/physics/ray_query.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/field_cameras.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_collision.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/chara/look/chara_fade_component.h"
#include "game/chara/look/chara_hide_rules.h"
#include "game/chara/movement/chara_move_settings.h"
#include "game/chara/chara_param.h"
#include "game/chara/mapobject/map_object_attach.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/chara/mapobject/map_object_collision.h"
#include "game/chara/mapobject/map_object_fade.h"
#include "game/chara/model_ik.h"
#include "game/data/battle/act_cfg.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/objects/world_objects.h"
#include "game/model/model_controller.h"
#include "game/sound/motion_sound_component.h"
#include "game/system/seam.h"

namespace vesk {

using varo::operator""_h;

namespace map_object_update_detail {

constexpr uint8_t kStateIk = 0x01;
constexpr uint8_t kStateKeepFacing = 0x04;
constexpr uint8_t kStateRootMotion = 0x08;
constexpr uint8_t kStateCollisionReset = 0x10;
constexpr uint8_t kStateRecordLeads = 0x40;
constexpr uint32_t kKindNotFree = 0x10;
constexpr float kDefaultTurnSpeed = 9.0f;
constexpr float kNearFade = 0.2f;
constexpr float kNearBand = 0.5f;
constexpr float kGroundSnapDepth = -1.0f;

// Enabled, not on its way out, and so up its chain.
bool IsCharaObjectActive(const varo::CObject* object) {
    return object != nullptr && object->HasFlag(varo::kObjectEnabled) && !object->HasFlag(varo::kObjectPendingDelete) &&
           object->IsActiveInHierarchy();
}

// The model object of the record's attach target: the target record's model or the map entry's
// object; null when not attached or when the target has none.
varo::CObject* AttachTargetObject(const MapObject& object) {
    if (!IsMapObjectAttached(object)) return nullptr;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return nullptr;
    if (object.attachKind == kMapObjectAttachToObject) {
        const MapObject* target = world->GetMapObjects().FindMapObjectByHandle(object.attachParent);
        return target != nullptr ? GetModelObject(target->model) : nullptr;
    }
    if (object.attachParent >= kMapEntryCount) return nullptr;
    const MapEntry& entry = world->GetMapTables().entries[object.attachParent];
    return entry.IsUsed() ? entry.object : nullptr;
}

void PlaceCharaObject(varo::CObject* engineObject, const MapObject& object) {
    engineObject->SetLocalPos(object.position);
    engineObject->SetLocalRot(varo::TVector4(0.0f, object.rotation.y, 0.0f, varo::CObject::kEulerMarker));
}

bool IsLeader(const MapObject& object) {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && FindControlledMember(*world) == &object;
}

// The camera is put behind the party leader when the world asks for it at a warp.
void ResetLeaderCamera(const MapObject& object) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || world->GetCameraValues().cameraReset == 0 || !IsLeader(object)) return;
    WORLD_CAMERA_VALUES& camera = world->GetCameraValues();
    CCameraCtrlChase* chase = FindChaseCamera();
    if (chase != nullptr && chase->IsActive()) {
        const float yaw = object.rotation.y;
        chase->SetDirection(varo::TVector3(std::sin(yaw), 0.0f, std::cos(yaw)));
        chase->SetPlaceAtOnce(true);
        camera.cameraMoved = 1;
    }
    camera.cameraReset = 0;
    camera.cameraResetMode = 0;
}

// A warp (the NPC step's warp first becomes one): the record takes it, the model object too while
// active, with the controller placed there, the ground found again unless kept, the part
// collision told, the action player started afresh unless kept and the cloth reset; a move
// still asked for is dropped.
void ApplyCharaWarp(MapObject& object, varo::CObject* engineObject, bool active) {
    MAP_OBJECT_DRIVE& drive = object.drive;
    if (drive.warp != 0) {
        object.placed = 1;
        object.placedPosition = drive.warpPosition;
        object.placedYaw = drive.warpYaw;
        drive.warp = 0;
        drive.warpPosition = varo::TVector3();
        drive.warpYaw = 0.0f;
    }
    if (object.placed == 0) return;
    const uint8_t keepGround = object.warpKeepGround;
    const uint8_t keepAction = object.warpKeepAction;
    const uint8_t keepController = object.warpKeepController;
    const uint8_t clothReset = object.warpClothReset;
    object.position = object.placedPosition;
    object.rotation.y = object.placedYaw;
    object.placed = 0;
    object.warpKeepGround = object.warpKeepAction = object.warpKeepController = object.warpClothReset = 0;
    MAP_OBJECT_COMPONENTS& c = object.components;
    if (active) {
        PlaceCharaObject(engineObject, object);
        if (CCharaCollision* body = c.collision) {
            // Keeping the controller, the body is set down at the warp target as it is (standing,
            // falling, its contacts); otherwise it starts afresh there.
            if (keepController != 0) body->RequestWarpToOwnerKeepingState();
            else body->RequestWarpToOwner();
            if ((object.buildFlags[3] & kBuildDGroundSnap) != 0 && keepGround == 0) body->RequestGroundSnap(kGroundSnapDepth);
        }
        if (CScnGameWorld* world = GetScnGameWorld()) {
            if (PART_COL_ENTRY* entry = world->GetPartCollisions().Find(object.colEntry)) entry->warp = 1;
        }
        // What the character's action player was doing belongs to where it stood.
        if (c.action != nullptr && keepAction == 0) c.action->ResetCharaActionState();
        if (auto* cloth = dynamic_cast<varo::CPhysicsClothComponent*>(engineObject->FindProperty("CPhysicsClothComponent"_h, false)))
            cloth->SetActorsState(clothReset);
    }
    if (object.warpResetActor != 0) {
        object.warpResetActor = 0;
        if (object.actorId >= 0) {
            if (varo::IMapActorController* actors = varo::GetMapActorController()) {
                const float position[3] = {object.position.x, object.position.y, object.position.z};
                actors->SetActorPosition(object.actorId, position, nullptr);
            }
        }
    }
    object.moveDelta = varo::TVector3();
    ResetLeaderCamera(object);
}

// A move request handed to the character's own movement: the control action's queue (while its
// owner takes part in the frame and animates), else the action player's goal, and a vehicle's
// steering. False when the character has none of them, and the record moves itself.
bool HandCharaMoveToComponents(MapObject& object, varo::CObject* engineObject, bool active) {
    const varo::TVector3& move = object.moveDelta;
    const float length = varo::LengthVec3(move);
    const float yaw = object.rotation.y;
    MAP_OBJECT_COMPONENTS& c = object.components;
    bool taken = false;
    if (CCharaCtrlAction* control = c.ctrlAction) {
        if (active && engineObject->HasFlag(varo::kObjectEnable2)) {
            CtrlActMoveRequest request;
            request.x = move.x;
            request.y = move.y;
            request.z = move.z;
            request.yawOffset = (object.moveKeepFacing != 0 ? object.moveTargetYaw : yaw) - yaw;
            request.speedScale = object.moveSpeedRate;
            request.options[0] = object.moveControlOption;
            request.options[1] = 1;  // start
            control->AddMove(request);
        }
        taken = true;
    } else if (c.action != nullptr && c.actParam != nullptr) {
        CCharaActParam* param = c.actParam;
        const varo::TVector3 dir = length > 0.0f ? varo::ScaleVec3(move, 1.0f / length) : varo::TVector3();
        param->m_refPosition = varo::AddVec3(object.position, dir);
        param->m_moveDir = dir;
        param->m_moveRot.y = yaw;
        param->m_moveState = kCharaMoveStand;
        if (length > 0.0f) {
            param->m_moveRot.y = std::atan2(dir.x, dir.z);
            param->m_moveState = object.moveActionState;
            param->m_moveSpeed = length;
            param->m_moveSpeedRate = object.moveSpeedRate;
        }
        if (object.moveKeepFacing != 0) {
            param->m_moveRot.y = object.moveTargetYaw;
            param->m_moveRotSpeed = object.moveTurnSpeed > 0.0f ? object.moveTurnSpeed : kDefaultTurnSpeed;
        }
        taken = true;
    }
    // A vehicle's ride controller steers by its rider's input itself.
    return taken;
}

// A character with actions but no control action of its own stands where its record is, facing
// its yaw, unless a move request of this frame asks otherwise: a move asked once ends with it.
void HoldCharaActionGoal(MapObject& object) {
    const MAP_OBJECT_COMPONENTS& c = object.components;
    if (c.ctrlAction != nullptr || c.action == nullptr || c.actParam == nullptr || !c.action->IsActive()) return;
    CCharaActParam* param = c.actParam;
    param->m_refPosition = object.position;
    param->m_moveDir = varo::TVector3();
    param->m_moveRot.y = object.rotation.y;
    param->m_moveState = kCharaMoveStand;
}

// The NPC pre-update (the update runs it for NPC records only): what an NPC's own step asked of
// its character this frame becomes the record's move request (a velocity; walking or running by
// the step's move mode; standing, a zero vector, so the movement stops too), turning to the step's
// yaw while it turns. A request already made for the record (a script's) stands.
// A character that moves itself (no control action, no action player) has nothing that turns it
// towards where it walks, as the action player does; walking without a turn of the step's own it
// faces its way, so it never slides sideways or backwards along its route.
void TakeNpcMove(MapObject& object) {
    MAP_OBJECT_DRIVE& drive = object.drive;
    if (drive.npcMoveWritten == 0) return;
    drive.npcMoveWritten = 0;
    if (object.moveRequest != 0) return;
    object.moveRequest = 1;
    object.moveDelta = drive.moving != 0 ? drive.moveVector : varo::TVector3();
    object.moveIsAbsolute = 0;
    object.moveActionState = drive.moveMode == kCharaMoveRun ? kCharaMoveRun : kCharaMoveWalk;
    object.moveKeepFacing = drive.turning != 0 ? 1 : 0;
    object.moveTargetYaw = drive.yaw;
    const MAP_OBJECT_COMPONENTS& c = object.components;
    const bool movesItself = c.ctrlAction == nullptr && (c.action == nullptr || c.actParam == nullptr);
    const varo::TVector3& way = object.moveDelta;
    if (movesItself && drive.turning == 0 && (way.x != 0.0f || way.z != 0.0f)) {
        object.moveKeepFacing = 1;
        object.moveTargetYaw = std::atan2(way.x, way.z);
    }
}

// A move request (the update calls it while one is made), dropped when the character's action
// set forbids moving; else the movement components take it, or the record moves by its vector (a
// velocity, or a per-frame offset).
void ApplyCharaMove(MapObject& object, varo::CObject* engineObject, bool active, float dt) {
    if (const CCharaAction* action = object.components.action) {
        const CActCfg* set = action->GetReadyActCfg();
        if (set != nullptr && (set->m_settings.flags & kActSetNoMove) != 0) {
            object.moveRequest = 0;
            return;
        }
    }
    object.stateFlags = static_cast<uint8_t>(object.moveKeepFacing != 0 ? object.stateFlags | kStateKeepFacing
                                                                        : object.stateFlags & ~kStateKeepFacing);
    object.moveRequest = 0;
    const bool keepFacing = object.moveKeepFacing != 0;
    object.moveKeepFacing = 0;
    if (HandCharaMoveToComponents(object, engineObject, active)) return;
    const float scale = object.moveIsAbsolute != 0 ? 1.0f : dt;
    object.position.x += object.moveDelta.x * scale;
    object.position.y += object.moveDelta.y * scale;
    object.position.z += object.moveDelta.z * scale;
    // Keeping its facing, the record turns to the target yaw; its tilt stays (written literally,
    // the rule set all three angles to the yaw and tipped the object over).
    if (keepFacing) object.rotation.y = object.moveTargetYaw;
    if (active) PlaceCharaObject(engineObject, object);
}

// Root motion: the record and its model follow the travel of the model's root bone ("c_gbl")
// since the last frame, turned from the root's facing to the model's, and the record's yaw takes
// the root's turn, while the record's root-motion bit is set (the update asks it). Nothing while
// the model has no such bone.
void ApplyCharaRootMotion(MapObject& object, varo::CObject* engineObject) {
    varo::gmdCAnimation* animation = varo::FindAnimation(engineObject);
    if (animation == nullptr) return;
    if (!animation->HasRootBone()) animation->SetRootBone("c_gbl"_h, 0);
    if (!animation->HasRootBone()) return;
    const varo::TVector3 travel = varo::SubVec3(animation->m_curRootTranslation, animation->m_prevRootTranslation);
    const float distance = varo::LengthVec3(travel);
    // Turned about the vertical axis by the model's yaw less the root's.
    const float turn = engineObject->GetLocalRot().y - animation->m_curYaw;
    const float rootTurn = animation->m_curYaw - animation->m_prevYaw;
    if (rootTurn != 0.0f) {
        object.rotation.y += rootTurn;
        engineObject->SetLocalRot(varo::TVector4(0.0f, object.rotation.y, 0.0f, varo::CObject::kEulerMarker));
    }
    if (distance <= 0.0f) return;
    const float c = std::cos(turn);
    const float s = std::sin(turn);
    const varo::TVector3 turned(travel.x * c + travel.z * s, travel.y, travel.z * c - travel.x * s);
    const varo::TVector3 step = varo::ScaleVec3(turned, distance / varo::LengthVec3(turned));
    object.position = varo::AddVec3(object.position, step);
    engineObject->SetLocalPos(varo::AddVec3(engineObject->GetLocalPos(), step));
}

// An external velocity the action parameters switch on carries the record (and its model).
void ApplyCharaVelocity(MapObject& object, varo::CObject* engineObject, bool active, float dt) {
    const CCharaActParam* param = object.components.actParam;
    if (param == nullptr || param->m_velocityOn == 0 || param->m_moveKind == kCharaMoveKindNoCarry) return;
    object.position = varo::AddVec3(object.position, varo::ScaleVec3(object.externalVelocity, dt));
    if (active) engineObject->SetLocalPos(object.position);
}

// The matrix-cache point a look-at follows on a character: its "HEAD" or "EYE" point, or any
// other node of its model by name (0: none).
uint32_t CharaLookAtPoint(MapObject& target, uint32_t name) {
    constexpr uint32_t kFlag = varo::MatrixCacheWord::kFlag;
    if (name == "HEAD"_h || name == "EYE"_h) {
        RefreshMapObjectPoints(target);
        return (name == "HEAD"_h ? target.headPoint : target.eyePoint) & ~kFlag;
    }
    varo::CObject* model = GetModelObject(target.model);
    varo::IMatrixCache* cache = varo::GetMatrixCache();
    uint32_t word = 0;
    if (model == nullptr || cache == nullptr || !cache->Find(&word, model->GetNameCrc(), name)) return 0;
    return word & ~kFlag;
}

}  // namespace map_object_update_detail

uint32_t FindCharaLookAtPoint(uint32_t objectHandle, uint32_t name) {
    CScnGameWorld* world = GetScnGameWorld();
    MapObject* target = world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(objectHandle) : nullptr;
    return target != nullptr ? map_object_update_detail::CharaLookAtPoint(*target, name != 0 ? name : "HEAD"_h) : 0u;
}

namespace map_object_update_detail {

// What an NPC's own step has it look at, as a look-at request (none: mode 0).
MAP_OBJECT_LOOK_AT_REQUEST NpcLookAtRequest(const MapObject& object) {
    MAP_OBJECT_LOOK_AT_REQUEST request;
    const MAP_OBJECT_DRIVE& drive = object.drive;
    if (drive.isNpc == 0) return request;
    if (drive.lookAtMode == kCharaLookAtObject && drive.lookAtTarget != 0) {
        request.mode = 1;
        request.object = drive.lookAtTarget;
        request.point = drive.lookAtBone;
    } else if (drive.lookAtMode == kCharaLookAtPoint) {
        request.mode = 2;
        request.position = drive.lookAtPoint;
    }
    return request;
}

// The look-at request goes to the action player's parameters (a character with actions) or to
// the look-at component itself: the record's request while the record looks, else what an NPC's
// own step looks at. While the record looks, its wait holds the look-at's preset and a pending
// reset gives the hold its defaults. Looks the character's driver writes into the action
// parameters (the party, the player's control) stand unless the driver looks nowhere.
void ApplyCharaLookAt(MapObject& object) {
    MAP_OBJECT_COMPONENTS& c = object.components;
    if ((object.buildFlags[0] & kBuildALookAt) == 0 || c.lookAt == nullptr) return;
    auto* look = dynamic_cast<varo::gmdCLookAtComponent*>(c.lookAt);
    if (object.lookAtEnabled != 0) {
        if (look != nullptr && object.lookAt.wait >= 0.0f) look->SetHoldTimes(object.lookAt.wait);
        if (look != nullptr && object.lookAt.reset != 0) look->ResetHoldTimes();
        object.lookAt.reset = 0;
    }
    const MAP_OBJECT_LOOK_AT_REQUEST npcRequest =
        object.lookAtEnabled != 0 ? MAP_OBJECT_LOOK_AT_REQUEST{} : NpcLookAtRequest(object);
    const bool looking = object.lookAtEnabled != 0 || npcRequest.mode != 0;
    const MAP_OBJECT_LOOK_AT_REQUEST& request = object.lookAtEnabled != 0 ? object.lookAt : npcRequest;
    if (c.action != nullptr && c.actParam != nullptr) {
        CCharaActParam* param = c.actParam;
        if (!looking) {
            if (object.drive.lookAtMode != kCharaLookAtNone) return;
            param->m_lookAtRequest = 0;
            param->m_lookAtTarget = 0;
            param->m_lookAtPosFlag = 0;
            return;
        }
        param->m_lookAtRequest = (object.buildFlags[3] & kBuildDLookAtEnabled) != 0 ? 1 : 0;
        if (request.mode == 1) {
            param->m_lookAtTarget = request.object;
            param->m_lookAtPart = varo::hash32{request.point != 0 ? request.point : "HEAD"_h};
        } else if (request.mode == 2) {
            param->m_lookAtPosFlag = 1;
            param->m_lookAtPos = request.position;
        } else {
            param->m_lookAtTarget = 0;
            param->m_lookAtPosFlag = 0;
        }
        param->m_lookAtTurn = request.turn;
        return;
    }
    if (look == nullptr) return;
    if (looking && request.mode == 1) {
        const uint32_t point = FindCharaLookAtPoint(request.object, request.point);
        if (point != 0) {
            look->FollowPoint(point);
            return;
        }
    } else if (looking && request.mode == 2) {
        look->FollowPosition(request.position);
        return;
    }
    look->ReleaseTarget();
}

MapObjectNpcHook g_npcPostUpdateHook = nullptr;

// A pending move command for the action parameters.
void ApplyCharaCommand(MapObject& object) {
    object.commandPending = 0;
    CCharaActParam* param = object.components.actParam;
    if (param == nullptr) return;
    if (object.commandTarget != 0) {
        param->SetMoveCommand(object.commandTarget, object.commandDirect != 0, object.commandSpeed, 0);
    } else if (param->m_moveCommand == CCharaActParam::kMoveCommandTarget) {
        param->m_moveCommand = 0;
        param->m_commandByte = 1;  // the command ended
    }
}

// The area switches. A free character (not attached, not of the kinds 0x10) takes part only
// while its map actor's area is active: the actor's own area-active byte (its marker) or the
// ready byte of the map record it stands in; standing in the area of the actor the world singles
// out, it is no longer free. Without a map record its area counts as active and its controller
// is told the record's no-actor build bit as its area byte. The controller follows the record's
// collision switch while it takes part, the movement, the look-at and the IK their own switches
// (each written only on change).
void ApplyCharaSwitches(MapObject& object) {
    MAP_OBJECT_COMPONENTS& c = object.components;
    bool free = !IsMapObjectAttached(object) && (object.kind & kKindNotFree) == 0;
    uint8_t areaByte = (object.buildFlags[2] & kBuildCNoMapActor) != 0 ? 1 : 0;
    bool areaActive = true;
    MapTables* maps = object.actorId >= 0 ? GetMapTables() : nullptr;
    const MapActorEntry* actor =
        maps != nullptr ? GetMapActorEntry(maps, static_cast<uint32_t>(object.actorId)) : nullptr;
    if (const varo::ActiveMapRecord* area = actor != nullptr ? maps->GetActorAreaRecord(*actor) : nullptr) {
        areaByte = actor->probeValue;
        areaActive = actor->marker != 0 || area->ready != 0;
        if (maps->designatedActorSet != 0) {
            const MapActorEntry* designated = GetMapActorEntry(maps, maps->designatedActor);
            if (designated != nullptr && maps->GetActorAreaRecord(*designated) == area) free = false;
        }
    }
    object.outsideArea = free && !areaActive ? 1 : 0;
    // A body the build flags made follows them; the walking characters' bodies follow the
    // record's collision switch (PlaceMapObjectBody).
    if (CCharaCollision* body = (object.buildFlags[0] & kBuildACollision) != 0 ? c.collision : nullptr) {
        const bool enable = (object.buildFlags[3] & kBuildDCollisionEnabled) != 0 && (!free || areaActive);
        if (body->GetEnable() != enable) body->SetEnable(enable);
        if ((object.stateFlags & kStateCollisionReset) != 0) {
            if ((object.buildFlags[3] & kBuildDGroundSnap) != 0) body->RequestGroundSnap(kGroundSnapDepth);
            object.stateFlags = static_cast<uint8_t>(object.stateFlags & ~kStateCollisionReset);
        }
    }
    if (CCharaCollision* body = c.collision) body->SetAreaByte(areaByte);
    if (varo::CComponent* move = c.moveCtrl) {
        const bool enable = (object.buildFlags[3] & kBuildDMoveEnabled) != 0;
        if (move->GetEnable() != enable) move->SetEnable(enable);
    }
    if (auto* look = dynamic_cast<varo::CComponent*>(c.lookAt)) {
        const bool enable = (object.buildFlags[3] & kBuildDLookAtEnabled) != 0;
        if (look->GetEnable() != enable) look->SetEnable(enable);
    }
    const uint8_t ikSwitch = (object.stateFlags & kStateIk) != 0 ? 1 : 0;
    if (auto* ik = dynamic_cast<varo::CComponent*>(c.ikZozoz)) {
        if (ik->GetEnable() != (ikSwitch != 0)) ik->SetEnable(ikSwitch != 0);
    }
    // The human IK takes the switch as its chain mask: every chain, or none.
    if (ikSwitch != object.ikSwitchApplied) {
        if (auto* ik = dynamic_cast<gmdCObjModelIK*>(c.ikHuman)) ik->SetAllChainsAutomatic(ikSwitch != 0);
        object.ikSwitchApplied = ikSwitch;
    }
}

// What the ground under the character is made of, from the attribute words its map actor's
// floor probe found there (all 0 without an actor or off the map's ground): the action
// parameters take the ground's material bits (word 0, bits 0-15: the bits the footprints, the
// wading and the wetting test), its ground type (word 2, bits 0-3) and the material around it
// (word 1, bits 0-23); the collision body keeps the probe's own surface word (word 3).
void ApplyCharaSurface(MapObject& object) {
    MAP_OBJECT_COMPONENTS& c = object.components;
    if (c.actParam == nullptr && c.collision == nullptr) return;
    const MapActorEntry* actor = object.actorId >= 0 ? GetMapActorEntry(GetMapTables(), static_cast<uint32_t>(object.actorId)) : nullptr;
    const uint32_t zero[4] = {};
    const uint32_t* words = actor != nullptr ? actor->floorAttributes : zero;
    if (CCharaActParam* param = c.actParam) {
        param->m_charaColGroundMat = words[0] & 0xFFFFu;
        param->m_charaColGroundType = static_cast<uint8_t>(words[2] & 0xFu);
        param->m_charaColEnvMat = words[1] & 0xFFFFFFu;
    }
    if (c.collision != nullptr) c.collision->SetSurfaceValue(words[3]);
}

// The size of the character's collision shape, for those who keep their distance from it (the
// NPCs' step, the focus on the leader): a capsule is kind 1 with its radius, a box kind 7 with
// its forward extent and height; the length is scaled with the character. No body: kind 0.
void SenseCharaShape(MapObject& object) {
    MAP_OBJECT_DRIVE& drive = object.drive;
    const CCharaCollision* body = object.components.collision;
    if (body == nullptr) {
        drive.shapeKind = 0;
        drive.shapeLength = drive.shapeHeight = 0.0f;
        return;
    }
    drive.shapeKind = body->m_shapeType == 1 ? 7 : 1;
    drive.shapeLength = body->m_radius * object.scale.x;
    drive.shapeHeight = body->m_height;
}

// Where the character stands, for its drivers (the NPCs' step, the footings under the leader):
// the movement state is its body's ground state (1 on the ground, 2 in the air; 1 for a
// character that moves without a body, 0 for one that does not move itself) and the ground
// offset the height of its position above its body's foot.
void SenseCharaMovement(MapObject& object) {
    MAP_OBJECT_DRIVE& drive = object.drive;
    const MAP_OBJECT_COMPONENTS& c = object.components;
    if (const CCharaCollision* body = c.collision) {
        drive.movementState = body->GetCharaColState();
        drive.groundOffset = body->GetFootOffset();
        return;
    }
    drive.movementState = c.moveCtrl != nullptr ? kCharaColStateGrounded : kCharaColStateNone;
    drive.groundOffset = 0.0f;
}

// The emotions asked of the record go to the character's facial component as named events (it
// plays them); without the component they wait (the update calls this only with one).
void ApplyCharaEmotions(MapObject& object, varo::CObject* engineObject) {
    FACIAL_STATE& standing = object.facial;
    if (standing.active != 0) {
        void* args[2] = {&standing.expression, &standing.weight};
        engineObject->SendEvent("ChangeDefaultEmotion"_h, args, 2);
        standing.active = 0;
    }
    FACIAL_STATE& emotion = object.facialSecond;
    if (emotion.active != 0) {
        if (emotion.expression != 0) {
            void* args[5] = {&emotion.expression, &emotion.weight, &emotion.blendTime, &emotion.values[0],
                             &emotion.values[1]};
            engineObject->SendEvent("ChangeEmotion"_h, args, 5);
        } else {
            void* args[1] = {&emotion.blendTime};
            engineObject->SendEvent("StopEmotion"_h, args, 1);
        }
        emotion.active = 0;
    }
}

// What the alpha step gathers before it applies anything.
struct AlphaWish {
    float target = 1.0f;
    float multiplier = 1.0f;
    float fade = 0.0f;
    bool apply = false;
    bool override = false;
    bool blocked = false;
};

void TakeCustomAlpha(MAP_OBJECT_CUSTOM_PARAM& entry, void* user) {
    AlphaWish& wish = *static_cast<AlphaWish*>(user);
    if (wish.blocked && entry.override == 0) return;
    wish.multiplier *= entry.value;
    wish.target = wish.multiplier;
    wish.fade = entry.fadeTime > wish.fade ? entry.fadeTime : wish.fade;
    wish.override = wish.override || entry.override != 0;
    wish.apply = true;
    entry.pending = 0;
    entry.override = 0;
}

// The view-space depth of the character's near-camera test point: its world position, the head
// offset and half its height.
float NearCameraDepth(const MapObject& object, varo::CObject* engineObject, const varo::TMatrix44& view) {
    const varo::TMatrix34& world = engineObject->GetWorldMatrix();
    const CCharaParam* param = object.components.param;
    const float x = world.m[0][3] + object.headOffset.x;
    const float y = world.m[1][3] + object.headOffset.y + (param != nullptr ? param->m_height * 0.5f : 0.0f);
    const float z = world.m[2][3] + object.headOffset.z;
    return -(view.m[2][0] * x + view.m[2][1] * y + view.m[2][2] * z + view.m[2][3]);
}

// The alpha asked of the record (and by its custom parameters) goes to the model's fade, unless
// the character is hidden near the camera; that hiding fades it out when the test point comes
// closer than its width + 0.5 and back once it is 0.5 further. An attached character takes its
// target's alpha at once whenever that differs from its own last alpha.
void ApplyCharaAlpha(MapObject& object, varo::CObject* engineObject, const MAP_OBJECT_FRAME& frame) {
    varo::gmdCObjModelComponent* component = object.components.modelComponent;
    varo::gmdCObjModel* model = component != nullptr ? object.components.embeddedModel : nullptr;
    if (component == nullptr || model == nullptr) {
        StepMapObjectFade(object, frame.dt);  // no model to play it: the record's own alpha moves
        return;
    }
    MAP_OBJECT_FADE& fade = object.fade;
    // Nothing asked, nothing hidden and no target to follow: the record only follows the model.
    if (fade.pending == 0 && object.customParamSet == 0 && object.nearHidden == 0 &&
        (object.stateFlags & kMapObjectHideNearCamera) == 0 && !IsMapObjectAttached(object)) {
        fade.alpha = model->m_alpha;
        const float left = component->m_fadeDuration - component->m_fadeElapsed;
        fade.time = left > 0.0f ? left : 0.0f;
        return;
    }
    AlphaWish wish;
    wish.target = model->m_alpha;
    wish.blocked = object.nearHidden != 0;
    if (fade.pending != 0 && (!wish.blocked || fade.override != 0)) {
        wish.multiplier = fade.targetAlpha;
        wish.target = wish.multiplier;
        wish.fade = fade.time;
        wish.apply = true;
        wish.override = fade.override != 0;
        fade.pending = 0;
        fade.override = 0;
    }
    ForEachPendingMapObjectCustomParam(object, &TakeCustomAlpha, &wish);
    if (wish.override) object.nearHidden = 0;
    const bool testOn = !frame.cameraHide && (object.stateFlags & kMapObjectHideNearCamera) != 0;
    if (testOn || object.nearHidden != 0) {
        const CCharaParam* param = object.components.param;
        const float r = (param != nullptr ? param->m_width : 2.0f) + kNearBand;
        const float d = testOn ? NearCameraDepth(object, engineObject, frame.camera) : 0.0f;
        if (testOn && object.nearHidden == 0 && d < r) {
            object.nearHidden = 1;
            wish.target = 0.0f;
            wish.fade = kNearFade;
            wish.apply = true;
        } else if (object.nearHidden != 0 && (!testOn || d > r + kNearBand)) {
            object.nearHidden = 0;
            wish.target = wish.multiplier;
            wish.fade = kNearFade;
            wish.apply = true;
        }
    }
    const varo::gmdCObjModel* parentModel = varo::GetObjectModel(AttachTargetObject(object));
    if (parentModel != nullptr && parentModel->m_alpha != fade.alpha) {
        object.nearHidden = 0;
        component->SetAlpha(parentModel->m_alpha, 0.0f);
    } else if (wish.apply) {
        component->SetAlpha(wish.target, wish.fade);
    }
    fade.alpha = wish.override && !(wish.fade > 0.0f) ? component->m_fadeTarget : model->m_alpha;
    const float left = component->m_fadeDuration - component->m_fadeElapsed;
    fade.time = left > 0.0f ? left : 0.0f;
}

// The hide tables that hold a rule, a bit per table (none without the rules' link).
uint32_t HideTablesInUse() {
    const ICharaHideRules* rules = Seam<ICharaHideRules>::Get();
    return rules != nullptr ? rules->TablesInUse() : 0u;
}

// A rule of hide table `table` matches the character's kind (its level to `level` when given);
// `inUse` is HideTablesInUse, so an empty table is not asked.
bool HiddenBy(uint32_t inUse, uint32_t table, const MapObject& object, uint8_t* level) {
    return (inUse & (1u << table)) != 0 && Seam<ICharaHideRules>::Get()->Match(table, object.kind, level);
}

void SetObjectFlag(varo::CObject* engineObject, uint16_t flag, bool on) {
    if (engineObject->HasFlag(flag) != on) engineObject->SetFlag(flag, on);
}

// Bit 1 follows the record's second apply bit (off while the battle stop bit holds the
// character); the model is drawn (bit 2) while its third apply
// bit is set, its attach target is drawn, it is not a free character outside its area, it has not
// faded out, no scene hides it, its extra files are in and its fade components left it shown. The
// cloth pauses while bit 1 is off. `hideTables` is HideTablesInUse as the record's update read it.
void ApplyCharaDisplay(MapObject& object, varo::CObject* engineObject, bool loading, uint32_t hideTables) {
    const bool animate = (object.applyFlags & varo::kObjectEnable2) != 0 && object.battleStopped == 0 &&
                         !HiddenBy(hideTables, kCharaHideAnimate, object, nullptr);
    SetObjectFlag(engineObject, varo::kObjectEnable2, animate);
    bool draw = (object.applyFlags & varo::kObjectDisplay) != 0;
    if (IsMapObjectAttached(object) && object.attachOwnVisibility == 0) {
        const varo::CObject* parent = AttachTargetObject(object);
        draw = draw && parent != nullptr && parent->HasFlag(varo::kObjectDisplay);
    }
    if (object.outsideArea != 0 || object.fade.alpha <= 0.0f || object.modelHidden != 0) draw = false;
    if (object.hideUntilLoaded != 0) {
        draw = false;
        if (!loading) {
            if (object.hideUntilLoadedHold != 0) object.hideUntilLoadedHold = 0;
            else object.hideUntilLoaded = 0;
        }
    }
    if ((object.flags0 & kMapObjectShown) == 0 && HasMapObjectFade(object)) draw = false;
    if (const CCharaFadeComponent* fade = object.components.fade) draw = draw && fade->IsVisible();
    draw = draw && !HiddenBy(hideTables, kCharaHideDraw, object, nullptr);
    SetObjectFlag(engineObject, varo::kObjectDisplay, draw);
    // The cloth pauses with the model's animation. Only a paused character, or one that was
    // paused last frame, looks its cloth up, so an animating one walks no property list.
    if (!animate || object.clothPaused != 0) {
        if (auto* cloth = dynamic_cast<varo::CPhysicsClothComponent*>(engineObject->FindProperty("CPhysicsClothComponent"_h, false)))
            cloth->m_frozen = animate ? 0 : 1;
    }
    object.clothPaused = animate ? 0 : 1;
}

// A party member's own point light shines on the member the player controls: it fades in to its
// full intensity in a third of a second there and out again on the others.
void FadeMemberPointLight(const MapObject& object, varo::CObject* engineObject, float dt) {
    if ((object.kind & kMapObjectKindParty) == 0 || !IsCharaObjectActive(engineObject)) return;
    auto* light = dynamic_cast<varo::CPointLightCtrlChr*>(engineObject->FindProperty("CPointLightCtrlChr"_h, false));
    if (light == nullptr) return;
    const float full = light->m_colorRate.w;
    const float step = (IsLeader(object) ? 3.0f : -3.0f) * full * dt;
    light->SetLevel(std::fmax(0.0f, std::fmin(full, light->GetLevel() + step)));
}

void UpdateCharaActor(const MapObject& object) {
    const int32_t actor = object.actorId;
    if (actor < 0) return;
    varo::IMapActorController* actors = varo::GetMapActorController();
    if (actors == nullptr) return;
    const float position[3] = {object.position.x, object.position.y, object.position.z};
    actors->SetActorPosition(actor, position, nullptr);
}

// The way from the last valid position to `to` is clear of walls: a ray first, then capsule
// sweeps of the character's radius.
bool IsWayClear(const MapObject& object, const varo::TVector3& to) {
    const CCharaParam* param = object.components.param;
    const float lift = param != nullptr ? param->m_height * 0.5f : 0.0f;
    const float radius = param != nullptr ? 0.5f * std::fmin(param->m_width, param->m_height) : 0.25f;
    const varo::TVector3 from(object.lastValidPosition.x, object.lastValidPosition.y + lift, object.lastValidPosition.z);
    const varo::TVector3 end(to.x, to.y + lift, to.z);
    const varo::TVector3 way = varo::SubVec3(end, from);
    const float length = varo::LengthVec3(way);
    if (!(length > 0.0f)) return true;
    const varo::TVector3 dir = varo::ScaleVec3(way, 1.0f / length);
    const uint32_t filter[4] = {2u, 0u, 0u, 0u};
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQuery(query, varo::TVector4(from.x, from.y, from.z, 1.0f), varo::TVector4(dir.x, dir.y, dir.z, 0.0f),
                           length, filter, varo::kRayOutDistance, 0.0f);
    varo::RAY_HIT_RESULT hit;
    varo::InitHitResult(hit);
    if (varo::RaycastAny(query, hit)) return false;
    varo::SetQuerySweepRadius(query, radius);
    varo::InitHitResult(hit);
    return !varo::RaycastAny(query, hit);
}

}  // namespace map_object_update_detail

using namespace map_object_update_detail;

void SetMapObjectNpcPostUpdateHook(MapObjectNpcHook hook) { g_npcPostUpdateHook = hook; }

MapObjectNpcHook GetMapObjectNpcPostUpdateHook() { return g_npcPostUpdateHook; }

void UpdateMapObject(MapObject& object, const MAP_OBJECT_FRAME& frame) {
    if (object.drive.isNpc != 0) TakeNpcMove(object);
    StepObjectElementState(object, frame.dt);
    varo::CObject* engineObject = object.loadState == kMapObjectLoadReady ? GetModelObject(object.model) : nullptr;
    if (engineObject == nullptr) {
        // A character that has no model (yet) still fades: its record's alpha moves.
        StepMapObjectFade(object, frame.dt);
        return;
    }
    // The action player tunes the jumps, the wading and the walking speed of the character the
    // player controls (and only that one) to its ground; it follows a change of member.
    if (CCharaActParam* param = object.components.actParam) param->m_ctrlFlag = IsLeader(object) ? 1 : 0;
    // Visibility: wanted by the record's first apply bit while no rule of the visibility hide
    // table matches its kind and its driver has not marked it hidden (an NPC's step while the NPC
    // is not shown, the NPC's hidden model for its attachment), and by the attach target's
    // activity unless the record's own visibility rules.
    uint8_t hideLevel = kCharaHideNoLevel;
    const uint32_t hideTables = HideTablesInUse();
    bool wanted = (object.applyFlags & varo::kObjectEnabled) != 0 && object.drive.hidden == 0 &&
                  !HiddenBy(hideTables, kCharaHideVisible, object, &hideLevel);
    if (IsMapObjectAttached(object) && object.attachOwnVisibility == 0)
        wanted = wanted && IsCharaObjectActive(AttachTargetObject(object));
    bool active = IsCharaObjectActive(engineObject);
    if (wanted != active) {
        SetObjectFlag(engineObject, varo::kObjectEnabled, wanted);
        // Hidden by a level-1 rule, the character's motion sounds (and its children's) go quiet.
        if (!wanted && hideLevel == 1) MuteMotionSounds(engineObject);
        active = IsCharaObjectActive(engineObject);
    }
    // A hidden character keeps its requests until it is shown again.
    if (!wanted) return;
    const bool warp = object.placed != 0 || object.drive.warp != 0;
    // The steps below are called only when their record asks something of them: a record in
    // the common state (nothing pending) pays for no call it would return from at once.
    if (warp) ApplyCharaWarp(object, engineObject, active);
    if (active && object.applyPosition != 0) PlaceCharaObject(engineObject, object);
    if (active && object.applyScale != 0) engineObject->SetLocalScale(object.scale);
    object.applyPosition = 0;
    object.applyScale = 0;
    HoldCharaActionGoal(object);
    if (object.moveRequest != 0) ApplyCharaMove(object, engineObject, active, frame.dt);
    if ((object.stateFlags & kStateRootMotion) != 0) ApplyCharaRootMotion(object, engineObject);
    ApplyCharaVelocity(object, engineObject, active, frame.dt);
    if (object.components.action != nullptr) ApplyMapObjectActionRequest(object, engineObject);
    // A character with a collision body goes where its record now wants it through its body.
    if (active && object.components.collision != nullptr) PlaceMapObjectBody(object, engineObject, warp);
    if (object.components.lookAt != nullptr) ApplyCharaLookAt(object);
    if (object.commandPending != 0) ApplyCharaCommand(object);
    if (g_npcPostUpdateHook != nullptr && object.drive.isNpc != 0) g_npcPostUpdateHook(object);
    ApplyCharaSwitches(object);
    if (object.components.facial != nullptr) ApplyCharaEmotions(object, engineObject);
    ApplyCharaAlpha(object, engineObject, frame);
    bool loading = false;
    if (object.hideUntilLoaded != 0) {
        CModelController* models = GetModelController();
        loading = (models != nullptr && models->IsModelLoading(object.model)) || IsMapObjectExtraLoading(object);
    }
    ApplyCharaDisplay(object, engineObject, loading, hideTables);
    ApplyCharaSurface(object);
    SenseCharaShape(object);
    SenseCharaMovement(object);
    if (CScnGameWorld* world = object.colEntry != 0 ? GetScnGameWorld() : nullptr) {
        if (PART_COL_ENTRY* entry = world->GetPartCollisions().Find(object.colEntry))
            entry->active = (object.buildFlags[3] & kBuildDPartCollisionActive) != 0 ? 1 : 0;
    }
}

void SyncMapObjectTransform(MapObject& object, const MAP_OBJECT_FRAME& frame) {
    varo::CObject* engineObject = object.HasModel() ? GetModelObject(object.model) : nullptr;
    if (engineObject == nullptr) return;
    if ((object.stateFlags & kStateRecordLeads) != 0) {
        engineObject->SetLocalPos(object.position);
    } else if (object.wallCheck != 0) {
        const varo::TVector3 to = engineObject->GetLocalPos();
        if (IsWayClear(object, to)) {
            object.position = to;
            object.lastValidPosition = to;
        } else if (object.wallCallback != nullptr) {
            object.wallCallback(object);
        }
    } else {
        object.position = engineObject->GetLocalPos();
    }
    const varo::TVector4& rotation = engineObject->GetLocalRot();
    if (rotation.w == varo::CObject::kEulerMarker) object.rotation = varo::TVector3(rotation.x, rotation.y, rotation.z);
    FadeMemberPointLight(object, engineObject, frame.dt);
}

void UpdateFieldCharacters(CMapObjectManager& objects, MapTables& maps, const MAP_OBJECT_FRAME& frame) {
    if (!objects.IsCreated()) return;
    for (MapObject& object : objects.GetTables()->objects.records) {
        if (object.handle == 0) continue;
        UpdateMapObject(object, frame);
        if (object.attachPending != 0) ProcessMapObjectAttach(object, objects, maps);
        UpdateCharaActor(object);
    }
}

bool UpdateFieldCharacters(float dt) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    MAP_OBJECT_FRAME frame;
    frame.dt = dt;
    const varo::CCamera* camera = varo::GetCamera(0);
    frame.camera = camera != nullptr ? camera->GetView() : varo::GetIdentityMatrix44();
    UpdateFieldCharacters(world->GetMapObjects(), world->GetMapTables(), frame);
    return true;
}

void SyncFieldCharacterTransforms(CMapObjectManager& objects, const MAP_OBJECT_FRAME& frame) {
    if (!objects.IsCreated()) return;
    for (MapObject& object : objects.GetTables()->objects.records) {
        if (object.handle != 0 && object.loadState == kMapObjectLoadReady) SyncMapObjectTransform(object, frame);
    }
}

}  // namespace vesk
