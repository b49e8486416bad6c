// The per-frame update of the field's characters (see map_object_update.h). Only built records
// are updated: while a record builds, its model object must keep the enable bit its builder
// gave it, or its load would never complete; its pending requests wait for the build.
#include "game/chara/map_object_update.h"

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/model.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "game/chara/chara_act_param.h"
#include "game/chara/chara_action.h"
#include "game/chara/chara_ctrl_action.h"
#include "game/chara/map_object_attach.h"
#include "game/chara/map_object_collision.h"
#include "game/chara/map_object_fade.h"
#include "game/data/act_cfg.h"
#include "game/model/model_controller.h"
#include "game/world/game_world.h"
#include "game/world/map_entry_table.h"
#include "game/world/map_object.h"
#include "game/world/map_object_manager.h"
#include "game/world/map_object_tables.h"
#include "game/world/world_objects.h"

namespace vesk {

using varo::operator""_h;

namespace map_object_update_detail {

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

// A placement (the NPC step's warp first becomes one): the record takes it, the model object
// too while active, and a move still asked for is dropped.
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
    object.position = object.placedPosition;
    object.rotation.y = object.placedYaw;
    object.placed = 0;
    if (active) {
        PlaceCharaObject(engineObject, object);
        // What the character's action player was doing belongs to where it stood.
        if (CCharaAction* action = FindCharaAction(engineObject)) action->ResetCharaActionState();
    }
    object.moveDelta = varo::TVector3();
}

// A move request handed to the character's own movement: the control action's queue (while its
// owner takes part in the frame and animates), else the action player's goal. False when the
// character has neither, and the record moves itself.
bool HandCharaMoveToComponents(const MapObject& object, varo::CObject* engineObject, bool active) {
    const varo::TVector3& move = object.moveDelta;
    const float length = varo::LengthVec3(move);
    if (CCharaCtrlAction* control = FindCharaCtrlAction(engineObject)) {
        if (active && engineObject->HasFlag(varo::kObjectEnable2)) {
            CtrlActMoveRequest request;
            request.x = move.x;
            request.y = move.y;
            request.z = move.z;
            request.speedScale = object.drive.speedScale;
            control->AddMove(request);
        }
        return true;
    }
    CCharaAction* action = FindCharaAction(engineObject);
    CCharaActParam* param = FindCharaActParam(engineObject);
    if (action == nullptr || param == nullptr) return false;
    const varo::TVector3 dir = length > 0.0f ? varo::ScaleVec3(move, 1.0f / length) : varo::TVector3();
    param->m_refPosition = varo::AddVec3(object.position, dir);
    param->m_moveDir = dir;
    param->m_moveRot.y = object.rotation.y;
    param->m_moveState = kCharaMoveStand;
    if (length > 0.0f) {
        param->m_moveRot.y = std::atan2(dir.x, dir.z);
        param->m_moveState = object.drive.moveMode >= kCharaMoveRun ? kCharaMoveRun : kCharaMoveWalk;
        param->m_moveSpeed = length;
        param->m_moveSpeedRate = object.drive.speedScale;
    }
    return true;
}

// A move request: the character's movement components take it when it has them; else the record
// moves by its move vector as a velocity, and the model object follows while active. A vehicle's
// ride controller steers by its drive's move vector itself.
void ApplyCharaMove(MapObject& object, varo::CObject* engineObject, bool active, float dt) {
    if (object.moveRequest == 0) return;
    object.moveRequest = 0;
    // A character whose action set forbids moving drops what it is asked.
    if (const CCharaAction* action = FindCharaAction(engineObject)) {
        const CActCfg* set = action->GetReadyActCfg();
        if (set != nullptr && (set->m_settings.flags & kActSetNoMove) != 0) return;
    }
    if (HandCharaMoveToComponents(object, engineObject, active)) return;
    object.position.x += object.moveDelta.x * dt;
    object.position.y += object.moveDelta.y * dt;
    object.position.z += object.moveDelta.z * dt;
    if (active) PlaceCharaObject(engineObject, object);
}

// The alpha the scenes asked for goes to the model's fade; an attached character takes its
// target's alpha at once whenever that differs from its own last alpha. The record then holds
// the alpha the model stands at and the time left of its fade.
void ApplyCharaAlpha(MapObject& object, varo::CObject* engineObject, float dt) {
    varo::gmdCObjModelComponent* component = varo::FindModelComponent(engineObject);
    varo::gmdCObjModel* model = varo::GetObjectModel(engineObject);
    if (component == nullptr || model == nullptr) {
        StepMapObjectFade(object, dt);  // no model to play it: the record's own alpha moves
        return;
    }
    MAP_OBJECT_FADE& fade = object.fade;
    float target = model->m_alpha;
    float fadeTime = 0.0f;
    bool apply = false;
    if (fade.pending != 0) {
        target = fade.targetAlpha;
        fadeTime = fade.time;
        apply = true;
        fade.pending = 0;
    }
    const varo::gmdCObjModel* parentModel = varo::GetObjectModel(AttachTargetObject(object));
    if (parentModel != nullptr && parentModel->m_alpha != fade.alpha) {
        component->SetAlpha(parentModel->m_alpha, 0.0f);
    } else if (apply) {
        component->SetAlpha(target, fadeTime);
    }
    fade.alpha = model->m_alpha;
    const float left = component->m_fadeDuration - component->m_fadeElapsed;
    fade.time = left > 0.0f ? left : 0.0f;
}

// The emotions asked of the record go to the character's facial component as named events (it
// plays them); without the component they wait.
void ApplyCharaEmotions(MapObject& object, varo::CObject* engineObject) {
    if (engineObject->FindProperty("CCharaFacial"_h, false) == nullptr) return;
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

void SetObjectFlag(varo::CObject* engineObject, uint16_t flag, bool on) {
    if (engineObject->HasFlag(flag) != on) engineObject->SetFlag(flag, on);
}

// Bit 1 follows the record's second apply bit; the model is drawn (bit 2) while its third apply
// bit is set, its attach target is drawn, it has not faded out, no scene hides it and its fade
// component (when it has one) left it shown.
void ApplyCharaDisplay(MapObject& object, varo::CObject* engineObject) {
    SetObjectFlag(engineObject, varo::kObjectEnable2, (object.applyFlags & varo::kObjectEnable2) != 0);
    bool draw = (object.applyFlags & varo::kObjectDisplay) != 0;
    if (IsMapObjectAttached(object) && object.attachOwnVisibility == 0) {
        const varo::CObject* parent = AttachTargetObject(object);
        draw = draw && parent != nullptr && parent->HasFlag(varo::kObjectDisplay);
    }
    if (object.fade.alpha <= 0.0f || object.modelHidden != 0) draw = false;
    if (HasMapObjectFade(object) && (object.flags0 & kMapObjectShown) == 0) draw = false;
    SetObjectFlag(engineObject, varo::kObjectDisplay, draw);
}

void UpdateCharaActor(const MapObject& object) {
    const int32_t actor = GetMapObjectActorIndex(object.handle);
    varo::IMapActorController* actors = varo::GetMapActorController();
    if (actor < 0 || actors == nullptr) return;
    const float position[3] = {object.position.x, object.position.y, object.position.z};
    actors->SetActorPosition(actor, position, nullptr);
}

}  // namespace map_object_update_detail

using namespace map_object_update_detail;

void UpdateMapObject(MapObject& object, const MAP_OBJECT_FRAME& frame) {
    varo::CObject* engineObject = object.loadState == kMapObjectLoadReady ? GetModelObject(object.model) : nullptr;
    if (engineObject == nullptr) {
        // A character that has no model (yet) still fades: its record's alpha moves.
        StepMapObjectFade(object, frame.dt);
        return;
    }
    // Visibility: wanted by the record's first apply bit, and by the attach target's activity
    // unless the record's own visibility rules.
    bool wanted = (object.applyFlags & varo::kObjectEnabled) != 0;
    if (IsMapObjectAttached(object) && object.attachOwnVisibility == 0)
        wanted = wanted && IsCharaObjectActive(AttachTargetObject(object));
    if (wanted != IsCharaObjectActive(engineObject)) SetObjectFlag(engineObject, varo::kObjectEnabled, wanted);
    // A hidden character keeps its requests until it is shown again.
    if (!wanted) return;
    const bool active = IsCharaObjectActive(engineObject);
    const bool warp = object.placed != 0 || object.drive.warp != 0;
    ApplyCharaWarp(object, engineObject, active);
    ApplyCharaMove(object, engineObject, active, frame.dt);
    ApplyMapObjectActionRequest(object, engineObject);
    // A character with a collision body goes where its record now wants it through its body.
    if (active) PlaceMapObjectBody(object, engineObject, warp);
    ApplyCharaEmotions(object, engineObject);
    ApplyCharaAlpha(object, engineObject, frame.dt);
    ApplyCharaDisplay(object, engineObject);
}

void UpdateFieldCharacters(CMapObjectManager& objects, MapTables& maps, const MAP_OBJECT_FRAME& frame) {
    if (!objects.IsCreated()) return;
    for (MapObject& object : objects.GetTables()->objects.records) {
        if (object.handle == 0) continue;
        UpdateMapObject(object, frame);
        ProcessMapObjectAttach(object, objects, maps);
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

}  // namespace vesk
