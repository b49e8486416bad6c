// The field camera's frame (see field_camera.h): character lighting, the per-block camera
// settings, the battle focus points, the choice between the chase and the battle camera, the
// vertical follow and what each controller is fed.
#include "game/scene/field/field_camera.h"

#include <algorithm>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/light/light_data.h"
#include "engine/model/model_object.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "engine/physics/ray_query.h"
#include "engine/pipeline/post_effect_global_param.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/camera/camera_ctrl_battle.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/battle/enemies/drop_items.h"
#include "game/chara/mapobject/map_object_update.h"
#include "game/data/game_data_root.h"
#include "game/data/game_system_global_param.h"
#include "game/light/chara_light_data.h"
#include "game/save/game_data_container.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_position.h"
#include "game/world/map/map_queries.h"
#include "game/world/party/ride_records.h"
#include "game/field/world_camera.h"
#include "game/world/objects/world_objects.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/map/map_wind_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/model/model_controller.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_rpg.h"

namespace vesk {

using varo::operator""_h;

namespace field_camera_detail {

// While this is 0, UpdateFieldCamera treats the frame as having no focus points and so asks for
// the chase camera. The points are still collected, so a timed focus keeps running down.
uint8_t g_battleCameraSwitch = 1;

// Radius and height stand in for a player whose charaSize is not valid.
constexpr float kPlayerRadius = 1.0f;
constexpr float kPlayerHeight = 1.5f;
// How far an airborne player may sink below the stored ground height before the camera lets go of
// it: with ground at 10.0, a height of 9.9 still holds and 9.7 does not.
constexpr float kGroundDropMargin = 0.2f;
// On maps of this kind the jump share in FollowCameraHeight is 0, so the height aimed for stays at
// the ground while the player is in the air.
constexpr uint8_t kNoJumpFollowMapKind = 3;
constexpr float kFixedViewYaw = 3.1415927f;
// Not 0, so it differs from "no target", yet its low 16 bits give slot 65535, which FocusCharacter
// rejects as beyond the last battle character.
constexpr uint32_t kNoSecondaryChara = 0xFFFFFFFFu;

// The scenes over the field during which the camera controllers are left as they are.
constexpr uint32_t kFrozenCameraScenes[] = {"SceneMenu"_h, "SceneKingdom"_h, "SceneMapTool"_h};

// Returns the first match in the object's property chain, or null; a second light component on the
// same object would be ignored.
CCharaLightData* FindCharaLight(varo::CObject& object) {
    for (varo::CObjectLink* link = object.GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* light = dynamic_cast<CCharaLightData*>(link)) return light;
    }
    return nullptr;
}

// The light one character follows: the world's override light, else the light of the map place
// it stands in (with that place's map light object).
const varo::CLightData* FindFollowedLight(const CScnGameWorld& world, const MapObject& slot, varo::CObject** mapLight) {
    *mapLight = nullptr;
    // 0xFFFF means no override. With an override the map is not queried, so mapLight stays null
    // and the caller binds no map light object.
    const uint16_t override = world.GetCameraValues().lightIndex;
    if (override != 0xFFFF) return varo::GetLightData(override);
    varo::IMapActorController* actors = varo::GetMapActorController();
    const float point[3] = {slot.position.x, slot.position.y, slot.position.z};
    varo::MapActorResult area;
    // Null here makes UpdateCharacterLighting skip the character for this frame, leaving its
    // followed block and fade weight as they were.
    if (actors == nullptr || !actors->CalcActorAtPoint(&area, point, 0x1005)) return nullptr;
    if (area.activeMap != nullptr) *mapLight = area.activeMap->owner;
    return varo::GetLightData(area.lightSlot);
}

// The player's block for the camera settings: the light slot of the player's map actor, -1
// without one.
int32_t PlayerCameraBlock(CScnGameWorld& world) {
    CAMERA_PARAM_RECORD record;
    // The record's content is not used; the call only tests that the world has camera parameters
    // to give.
    if (!GetCameraParamRecord(world, -1, &record)) return -1;
    const int32_t actor = GetMapObjectActorIndex(world.GetPlayerHandle());
    if (actor < 0 || static_cast<uint32_t>(actor) >= kMapActorCount) return -1;
    const MapActorEntry& entry = world.GetMapTables().actors[actor];
    // An unset light slot (0xFFFF) becomes -1 too, so callers have a single value to test for "no
    // block".
    return entry.IsUsed() && entry.result.lightSlot != 0xFFFF ? entry.result.lightSlot : -1;
}

// Works on a change, not on each frame. With lastCameraBlock 4, block 4 does nothing and block 7
// applies; block -1 applies only when values.changed is set.
void ApplyBlockCameraSettings(CScnGameWorld& world) {
    WORLD_CAMERA_VALUES& values = world.GetCameraValues();
    const int32_t block = PlayerCameraBlock(world);
    if (values.applyBlockCamera == 0) return;
    if (!((block != -1 && block != values.lastCameraBlock) || values.changed != 0)) return;
    auto* chase = dynamic_cast<CCameraCtrlChase*>(varo::FindCameraComponent("CCameraCtrlChase"_h));
    auto* battle = dynamic_cast<CCameraCtrlBattle*>(varo::FindCameraComponent("CCameraCtrlBattle"_h));
    values.blockApplied = 0;
    // The block is remembered only when its settings were applied. After a failure lastCameraBlock
    // still differs, so the next frame tries again.
    if (ApplyCameraParams(world, chase, block)) {
        values.blockApplied = 1;
        values.lastCameraBlock = block;
    }
    // The battle camera gets its values whether or not the chase camera's were applied.
    ApplyLightCameraParams(world, battle, block);
}

// The battle character of a handle and its field object, or null: the slot must be below 195
// and hold the same handle, and the character must have a live field object.
const MapObject* FocusCharacter(CScnGameWorld& world, CBattleManager& battle, uint32_t handle) {
    // The low 16 bits of a handle are its slot: 0x00020005 names slot 5. Comparing the whole
    // handle with the slot's own then rejects an old handle whose slot now holds another
    // character.
    const uint32_t slot = handle & 0xFFFFu;
    if (handle == 0 || slot >= kBtlCharaCount || battle.m_charas[slot].inUse != handle) return nullptr;
    return world.GetMapObjects().FindMapObjectByHandle(battle.m_charas[slot].objectHandle);
}

// Without a valid character size the point keeps the default width and height of
// FIELD_FOCUS_POINT.
FIELD_FOCUS_POINT BodyPoint(const MapObject& object) {
    FIELD_FOCUS_POINT point;
    point.position = object.position;
    if (object.charaSize.valid != 0) {
        point.width = object.charaSize.radius;
        point.height = object.charaSize.height;
    }
    return point;
}

// The play data's current encounter id (0 without game data) and its enemy group (null when the
// generate manager does not list it).
uint32_t FieldCameraEncounterId() {
    const GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? data->partyStatus.work.battle.encounterId : 0;
}

const GENERATE_GROUP_INFO* FieldCameraEncounterGroup(uint32_t encounter) {
    EnemyGenerateManager* generator = GetEnemyGenerateManager();
    return encounter != 0 && generator != nullptr ? generator->FindEncounter(encounter) : nullptr;
}

// A new encounter chooses the battle camera class (the group names none, so the battle camera's
// own) and applies the block's battle camera values once.
void ChooseEncounterCamera(CScnGameWorld& world) {
    WORLD_CAMERA_VALUES& values = world.GetCameraValues();
    const uint32_t encounter = FieldCameraEncounterId();
    // Encounter 0 returns before lastEncounter is touched, so going from 12 to 0 and back to 12
    // does not count here as a new encounter.
    if (encounter == 0 || encounter == values.lastEncounter) return;
    if (FieldCameraEncounterGroup(encounter) != nullptr) {
        values.battleCameraClass = "CCameraCtrlBattle"_h;
        auto* battle = dynamic_cast<CCameraCtrlBattle*>(varo::FindCameraComponent(values.battleCameraClass));
        ApplyLightCameraParams(world, battle, PlayerCameraBlock(world));
    }
    // Stored even when no group was found, so an unlisted encounter is looked up once and not on
    // each frame.
    values.lastEncounter = encounter;
}

const BTL_CAMERA_TARGET* FindFieldCameraTarget(const CBattleManager& battle, uint32_t id) {
    // Id 0 marks an unused entry; without this test a search for 0 would return one of those.
    if (id == 0) return nullptr;
    for (const BTL_CAMERA_TARGET& target : battle.m_cameraTargets) {
        if (target.id == id) return &target;
    }
    return nullptr;
}

// The world place of the bone a character hangs at on its parent (a field object), while the
// parent's model has that bone.
bool FocusBonePosition(CScnGameWorld& world, const MapObject& object, varo::TVector3* out) {
    // All three must hold: a bone is named, the parent is a field object (kind 0) and a parent
    // handle is set. Otherwise the caller keeps its own point.
    if (object.attachBone == 0 || object.attachKind != 0 || object.attachParent == 0) return false;
    const MapObject* parent = world.GetMapObjects().FindMapObjectByHandle(object.attachParent);
    varo::CObject* model = parent != nullptr && parent->HasModel() ? GetModelObject(parent->model) : nullptr;
    if (model == nullptr || model->FindNode(object.attachBone) == 0) return false;
    uint32_t cell = 0;
    // The bone's world position is the last column of the 3x4 matrix.
    const varo::TMatrix34* m = model->GetNodeWorldMatrix(&cell, object.attachBone);
    if (m == nullptr) return false;
    *out = varo::TVector3(m->m[0][3], m->m[1][3], m->m[2][3]);
    return true;
}

// A point sized by half its model's box (the default size while the box is empty).
FIELD_FOCUS_POINT ModelSizedPoint(varo::CObject& model, const varo::TVector3& at) {
    FIELD_FOCUS_POINT point;
    point.position = at;
    // Width comes from the x extent alone and z is not looked at. A box from -0.4 to 0.6 in x and
    // 0 to 1.8 in y gives width 0.5 and height 0.9. Each axis is tested by itself, so a box flat
    // in one axis still sizes the other.
    if (auto* shaped = dynamic_cast<varo::CModelObject*>(&model)) {
        const varo::TVector3& lo = shaped->GetModel().m_boxMin;
        const varo::TVector3& hi = shaped->GetModel().m_boxMax;
        if (hi.x > lo.x) point.width = (hi.x - lo.x) * 0.5f;
        if (hi.y > lo.y) point.height = (hi.y - lo.y) * 0.5f;
    }
    return point;
}

// An exact comparison without tolerance: it recognises a target point that equals the body
// position, while one slightly off counts as a separate point.
bool SamePosition(const varo::TVector3& a, const varo::TVector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

varo::CCameraCtrl* EnabledCtrl(varo::CCameraCtrl* ctrl) {
    return ctrl != nullptr && ctrl->GetEnable() ? ctrl : nullptr;
}

// Hands the camera to the battle controller (with focus points) or back to the chase controller;
// the other one is switched off.
void SwitchControllers(CCameraCtrlChase* chase, CCameraCtrlBattle* battle, bool toBattle) {
    varo::CCamera* camera = varo::GetCamera(0);
    if (camera == nullptr) return;
    varo::CCameraCtrl* other = nullptr;
    if (toBattle) {
        // The hand-over runs only on the frame of the change. The chase controller goes off first,
        // and the battle controller is already enabled when it recalculates the camera; on later
        // frames this block is skipped.
        if (battle != nullptr && !battle->GetEnable()) {
            if (chase != nullptr) chase->SetEnable(false);
            battle->SetEnable(true);
            battle->OnRecalcCamera(*camera, false, false);
        }
        other = chase;
    } else {
        if (chase != nullptr && !chase->GetEnable()) {
            chase->SetEnable(true);
            if (battle != nullptr) battle->SetEnable(false);
            chase->SyncToCamera();
        }
        other = battle;
    }
    // Covers the case the blocks above skip: the wanted controller was already on while the other
    // one was on as well.
    if (EnabledCtrl(other) != nullptr) other->SetEnable(false);
}

// A scene over the field, or a gimmick holding its own camera, keeps the controllers as they are.
bool IsSwitchingAllowed() {
    // One of these scenes being present is enough to block the switch, whichever it is.
    for (uint32_t scene : kFrozenCameraScenes) {
        if (FindScene(scene) != nullptr) return false;
    }
    return varo::GetPostEffectGlobalParam().cameraEventPending == 0 && GetMapGimmickManager().gimmickCameraOn == 0;
}

CAMERA_CYLINDER Cylinder(const FIELD_FOCUS_POINT& point) {
    CAMERA_CYLINDER c;
    c.position = point.position;
    c.radius = point.width;
    c.height = point.height;
    c.valid = true;
    return c;
}

// The chase camera's offset (in override mode 2 the battle's override point less the player, else
// the world's camera offset), the member's look target (its movement controller's look position
// while that controller's state is above 1) and ground contact, and on the kingdom map the fixed
// view yaw.
CHASE_FIELD_EXTRAS ChaseExtras(CScnGameWorld& world, const CBattleManager* battle, const MapObject& member,
                               const varo::TVector3& player) {
    CHASE_FIELD_EXTRAS extras;
    // The look target and ground contact are copied only together with their set flag, so an
    // extras record without the flag carries no usable value there.
    if (member.drive.movementState > 1) {
        extras.lookTarget = member.drive.lookPosition;
        extras.lookTargetSet = 1;
    }
    if (member.drive.groundContactSet != 0) {
        extras.groundContact = member.drive.groundContact;
        extras.groundContactSet = 1;
    }
    const float* offset = world.GetCameraValues().offset;
    // The override point is a world place, so the player is subtracted to make it relative: a
    // point at x 12 with the player at x 10 gives 2. The player passed in is the followed
    // position, after the ride offset and the height follow, not the raw member position.
    if (battle != nullptr && battle->cameraOverrideMode == 2) {
        const float* at = battle->cameraOverrideOffset;
        extras.offset = varo::TVector3(at[0] - player.x, at[1] - player.y, at[2] - player.z);
    } else {
        extras.offset = varo::TVector3(offset[0], offset[1], offset[2]);
    }
    if (GetMapKind(world.GetWorldMapId()) == kMapKindKingdom) {
        extras.fixedYaw = kFixedViewYaw;
        extras.fixedYawSet = 1;
    }
    return extras;
}

}  // namespace field_camera_detail

using namespace field_camera_detail;

void SetBattleCameraSwitch(uint8_t value) {
    g_battleCameraSwitch = value;
}

uint8_t GetBattleCameraSwitch() {
    return g_battleCameraSwitch;
}

void PassCharacterWind(varo::CObject& object, CCharaLightData& chara, const varo::CLightData* light, float factor) {
    const varo::TMatrix34& m = object.GetWorldMatrix();
    const varo::TVector3 point(m.m[0][3], m.m[1][3], m.m[2][3]);
    // This runs for a character without cloth or sway as well. CalcWindAt below is handed the same
    // m_params, so the order of the two calls matters.
    varo::ApplyCharaWind(light, &chara.m_params, point, factor);
    varo::CObjectLink* cloth = object.FindProperty("CPhysicsClothComponent"_h);
    varo::CObjectLink* sway = object.FindProperty("CDynamicAnimeComponent"_h);
    if (cloth == nullptr && sway == nullptr) return;
    varo::TVector3 wind;
    CMapWindManager::CalcWindAt(wind, point, &chara.m_params);
    float v[3] = {wind.x, wind.y, wind.z};
    if (cloth != nullptr) object.SendEventToLink(cloth, "SetWind"_h, v, 1);
    if (sway != nullptr) object.SendEventToLink(sway, "SetWind"_h, v, 1);
}

void UpdateCharacterLighting(CSceneRpg&, float dt) {
    CScnGameWorld* world = GetScnGameWorld();
    CGameSystemGlobalParam& params = GetGameSystemGlobalParam();
    MapObjectTables* tables = world != nullptr ? world->GetMapObjects().GetTables() : nullptr;
    if (tables != nullptr) {
        // Either flag finishes the fades at once. The first stays as it is; the reserved one holds
        // for a single pass and is cleared after the loop.
        const bool force = params.isLightUpdateForce || params.isReserveCharaLightUpdateForce;
        MAP_OBJECT_FRAME pre;
        pre.dt = dt;
        pre.camera = varo::GetIdentityMatrix44();
        for (uint32_t i = 0; i < CMapObjectManager::kObjectCount; ++i) {
            MapObject& slot = tables->objects.At(i);
            // The character's pre-update: its record takes its model's transform first.
            if (slot.handle != 0 && slot.HasModel() && slot.loadState == kMapObjectLoadReady) SyncMapObjectTransform(slot, pre);
            // The transform update above serves all ready models; from here on only characters
            // flagged to follow the light continue.
            if (slot.handle == 0 || !slot.HasModel() || (slot.lightFlags & kMapObjectLightFollow) == 0) continue;
            varo::CObject* object = GetModelObject(slot.model);
            if (object == nullptr || !object->IsActiveInHierarchy()) continue;
            CCharaLightData* light = FindCharaLight(*object);
            if (light == nullptr) continue;
            varo::CObject* mapLight = nullptr;
            const varo::CLightData* data = FindFollowedLight(*world, slot, &mapLight);
            if (data == nullptr) continue;
            const varo::CHARA_LIGHT_PARAM* target = &data->m_params.chara;
            // The block's address identifies the light. When it changes, the fade restarts at 0
            // and the base is stored before UpdateParams runs with the new target, so the blend
            // does not start from an older base.
            if (target != light->m_pFollowBlock) {
                light->m_pFollowBlock = target;
                light->m_fadeWeight = 0.0f;
                light->StoreBaseParams();
            }
            float factor;
            if (force || (slot.lightFlags & kMapObjectLightSnap) != 0) {
                // The snap flag works once: it is cleared here with the other flag bits kept. The
                // weight stays at 1, so the following frames go on from a finished fade.
                light->m_fadeWeight = 1.0f;
                slot.lightFlags = static_cast<uint8_t>(slot.lightFlags & ~kMapObjectLightSnap);
                factor = 1.0f;
            } else {
                // The plain weight is stored and only the eased factor is used for blending.
                // Storing the eased value would send it through the curve again on the next frame.
                light->m_fadeWeight = data->StepFadeCounter(light->m_fadeWeight, dt);
                factor = varo::EaseInOutQuad(light->m_fadeWeight);
            }
            light->UpdateParams(target, factor);
            light->BindMapLight(mapLight);
            PassCharacterWind(*object, *light, data, factor);
        }
    }
    // Cleared only after the loop, so all slots of this pass saw the same value, and cleared even
    // when there is no world.
    params.isReserveCharaLightUpdateForce = false;
    if (world != nullptr) {
        ChooseEncounterCamera(*world);
        ApplyBlockCameraSettings(*world);
    }
}

// Later sources replace earlier ones: the current camera target, then override mode 1, then the
// timed focus; the secondary target is asked only when these leave no character. Mode 0 frames the
// body, 1 a point with the body, 2 a bare point, and 255 means none. The result is the number of
// points filled, 0 to 3.
uint32_t CollectBattleFocusPoints(CScnGameWorld& world, float dt, FIELD_FOCUS_POINT (&points)[3]) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr) return 0;
    uint32_t chara = 0;
    uint8_t mode = 255;
    varo::TVector3 at;
    for (const BTL_CAMERA_TARGET& target : battle->m_cameraTargets) {
        // Entries with id 0 are skipped, so a current target id of 0 matches nothing and chara
        // stays 0.
        if (target.id == 0 || target.id != battle->m_cameraTargetId) continue;
        chara = target.chara;
        mode = target.mode;
        at = varo::TVector3(target.position[0], target.position[1], target.position[2]);
        break;
    }
    if (battle->cameraOverrideMode == 1) {
        chara = battle->cameraOverrideTarget;
        mode = 0;
    }
    // The timer runs down here, so call this once per frame; a second call would shorten the
    // focus. With 0.02 left and a step of 0.03 this frame still uses the focus, and the next one
    // finds the timer below 0.
    if (battle->timedFocusTimer > 0.0f) {
        chara = battle->timedFocusTarget;
        mode = 0;
        battle->timedFocusTimer -= dt;
    }
    if (chara == 0) {
        // No target yet: a field group's encounter frames the secondary target, otherwise it is
        // framed only inside its area (with its own point).
        const GENERATE_GROUP_INFO* group = FieldCameraEncounterGroup(FieldCameraEncounterId());
        const bool fieldGroup = group != nullptr && group->kind == kGenerateGroupField;
        if (fieldGroup || battle->secondaryTargetArea != 0) {
            const BTL_CAMERA_TARGET* secondary = FindFieldCameraTarget(*battle, battle->secondaryTargetId);
            chara = secondary != nullptr && secondary->chara != 0 ? secondary->chara : kNoSecondaryChara;
            mode = secondary != nullptr ? secondary->mode : 255;
            if (!fieldGroup && secondary != nullptr) {
                at = varo::TVector3(secondary->position[0], secondary->position[1], secondary->position[2]);
            }
        }
    }
    const MapObject* object = FocusCharacter(world, *battle, chara);
    if (object == nullptr) return 0;
    varo::CObject* model = object->HasModel() ? GetModelObject(object->model) : nullptr;
    bool boneFocus = false;
    // In modes 0 and 1 the bone the character hangs at wins over the target's point. Mode 2 keeps
    // its point even for an attached character.
    if (model != nullptr && (mode == 0 || mode == 1)) {
        varo::TVector3 bone;
        if (FocusBonePosition(world, *object, &bone)) {
            at = bone;
            boneFocus = true;
        }
    }
    if (mode == 1 || boneFocus) {
        // The point (or bone) with the body beside it; a point that is the body itself, or a
        // character without a model to size it, is the body alone.
        if (model == nullptr || (!boneFocus && SamePosition(at, object->position))) {
            points[0] = BodyPoint(*object);
            return 1;
        }
        points[0] = ModelSizedPoint(*model, at);
        // One main point, at most one body and at most one carried object make three, the size of
        // the array. A further kind of point needs a larger array here and in the callers. Without
        // a valid body size the carried object moves up to index 1.
        uint32_t count = 1;
        if (object->charaSize.valid != 0) points[count++] = BodyPoint(*object);
        // A placed object the character carries is framed beside it.
        if (MapObject* carried = world.GetMapObjects().FindMapObjectByHandle(object->carriedObject)) {
            if (const varo::TVector3* place = GetMapObjectPosition(*carried)) points[count++] = ModelSizedPoint(*model, *place);
        }
        return count;
    }
    // Mode 1 has returned above, so this handles mode 0 without a bone, mode 2, whose point keeps
    // its default size, and unknown modes, which give no focus.
    switch (mode) {
        case 0:
            points[0] = BodyPoint(*object);
            return 1;
        case 2:
            points[0].position = at;
            return 1;
        default:
            return 0;
    }
}

// First picks the height to aim for: the player's own on the ground, a damped one in a jump. Then
// it blends from last frame's camera height while the timer runs. All state is kept in the world's
// camera values, so one call per frame is expected.
float FollowCameraHeight(CScnGameWorld& world, const varo::TVector3& player, bool airborne, float dt) {
    WORLD_CAMERA_VALUES& v = world.GetCameraValues();
    float y = player.y;
    if (!airborne) {
        v.groundHeight = y;
        v.groundStored = 1;
    } else if (v.groundStored != 0) {
        // Set again on each airborne frame that still has a stored ground, so the blend time
        // really counts down only after landing.
        v.heightBlendTimer = GetGameSystemGlobalParam().camGroundHeightInterpTime;
        if (y >= v.groundHeight - kGroundDropMargin) {
            // The ground under the jump, when it rose since it was stored.
            const float length = std::max(y, v.groundHeight) - v.groundHeight;
            // The ray starts at the player and reaches down only to the stored ground height, so
            // it can find just ground that is higher. With the player at 3.0 and ground at 1.0 it
            // is 2.0 long; at or below the ground its length is 0 and no query is made.
            varo::RAY_QUERY_INFO query;
            varo::InitRaycastQuery(query, varo::TVector4(player.x, player.y, player.z, 0.0f),
                                   varo::TVector4(0.0f, -1.0f, 0.0f, 0.0f), length, nullptr,
                                   varo::kRayOutDistance | varo::kRayOutPosition, 0.0f);
            varo::RAY_HIT_RESULT hit;
            varo::InitHitResult(hit);
            varo::ClearHitResult(hit);
            if (length > 0.0f && varo::RaycastQuery(query, &hit, 1) != 0) v.groundHeight = hit.position.y;
            const float f = GetMapKind(world.GetWorldMapId()) == kNoJumpFollowMapKind
                                ? 0.0f
                                : GetGameSystemGlobalParam().camGroundHeightRate;
            // Only a share of the jump reaches the camera: ground 1.0, player 3.0 and a rate of
            // 0.25 give 1.5.
            y = v.groundHeight + (y - v.groundHeight) * f;
        } else {
            // The player fell past the margin, so this is a drop and not a jump. Forgetting the
            // ground and stopping the blend makes the camera take the player's height directly
            // until the next landing stores a ground again.
            v.groundStored = 0;
            v.heightBlendTimer = 0.0f;
        }
    }
    if (v.heightBlendTimer > 0.0f) {
        // The old timer is the divisor and is above 0 by the test. With 0.2 left and steps of 0.1,
        // the first frame covers half of the remaining way and the second all of it.
        const float before = v.heightBlendTimer;
        v.heightBlendTimer -= dt;
        y = v.lastCameraHeight + (y - v.lastCameraHeight) * dt / before;
    }
    // Stored after the blend, because the next frame must start from the height the camera was
    // given and not from the one it aimed for.
    v.lastCameraHeight = y;
    return y;
}

// The order matters: lighting and block settings, target refresh, focus points, controller choice,
// then feeding the controller. Each step reads what an earlier one left in the world or the battle
// manager.
void UpdateFieldCamera(CSceneRpg& scene, float dt) {
    UpdateCharacterLighting(scene, dt);
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    // The targets are refreshed first because the focus points are read from them just below.
    if (CBattleManager* targets = GetBattleManager()) targets->RefreshCameraTargets();
    FIELD_FOCUS_POINT points[3];
    const uint32_t found = CollectBattleFocusPoints(*world, dt, points);
    const CBattleManager* battle = GetBattleManager();
    uint32_t focus = GetBattleCameraSwitch() != 0 ? found : 0;
    // Override mode 2 works through the chase camera's offset in ChaseExtras, so the focus points
    // must not call up the battle camera.
    if (battle != nullptr && battle->cameraOverrideMode == 2) focus = 0;

    auto* chase = dynamic_cast<CCameraCtrlChase*>(varo::FindCameraComponent("CCameraCtrlChase"_h));
    auto* battleCamera = dynamic_cast<CCameraCtrlBattle*>(varo::FindCameraComponent("CCameraCtrlBattle"_h));
    if (IsSwitchingAllowed()) SwitchControllers(chase, battleCamera, focus > 0);

    const MapObject* player = FindControlledMember(*world);
    // In override mode 1 another object can take the player's place. If its handle no longer finds
    // an object, the controlled member stays.
    if (battle != nullptr && battle->cameraOverrideMode == 1 && focus > 0 && battle->cameraOverridePlayer != 0) {
        if (const MapObject* stand = world->GetMapObjects().FindMapObjectByHandle(battle->cameraOverridePlayer)) {
            player = stand;
        }
    }
    if (player != nullptr) {
        const float radius = player->charaSize.valid != 0 ? player->charaSize.radius : kPlayerRadius;
        const float height = player->charaSize.valid != 0 ? player->charaSize.height : kPlayerHeight;
        varo::TVector3 position = player->position;
        // Aboard a vehicle the camera follows the rider moved by the vehicle's offset.
        if (const RideInfo* ride = FindPlayerRide(world->GetMapObjects())) {
            position.x += ride->cameraOffset.x;
            position.y += ride->cameraOffset.y;
            position.z += ride->cameraOffset.z;
        }
        // The ride offset is already in the position, so the height follow works on the moved
        // point. Aboard an airship the follow is skipped and its stored ground and timer stay as
        // they were.
        if (!world->IsAirshipRiding()) position.y = FollowCameraHeight(*world, position, player->drive.airborne != 0, dt);
        // Tests what really runs, not what was wanted: when switching was not allowed, the chase
        // camera may still be on although there are focus points.
        const bool chaseRuns = chase != nullptr && chase->GetEnable() && chase->GetCamera() != nullptr &&
                               chase->GetCamera()->IsActiveInHierarchy();
        // The battle camera is fed only when the chase camera is not running and there is
        // something to frame. Other cases fall to the chase branch, which is held back by the
        // battle's hold value or by an apply counter of 1 or more.
        if (!chaseRuns && battleCamera != nullptr && focus > 0) {
            CAMERA_CYLINDER body;
            body.position = position;
            body.radius = radius;
            body.height = height;
            body.valid = true;
            battleCamera->SetPlayer(body);
            // Focus is 1, 2 or 3 here, so the last branch means three points, and points beyond
            // the count are not read.
            if (focus == 1) {
                battleCamera->SetTarget(Cylinder(points[0]));
            } else if (focus == 2) {
                battleCamera->SetTargets2(Cylinder(points[0]), Cylinder(points[1]));
            } else {
                battleCamera->SetTargets3(Cylinder(points[0]), Cylinder(points[1]), Cylinder(points[2]));
            }
        } else if (chase != nullptr && (battle == nullptr || battle->chaseCameraHold == 0) &&
                   chase->GetApplyCounter() < 1) {
            CHASE_FOLLOW_SET set;
            set.position = varo::TVector4(position.x, position.y, position.z, 1.0f);
            set.yaw = player->GetYaw();
            set.extra = radius;
            set.height = height;
            chase->ApplyFollowSet(set);
            chase->ApplyFieldExtras(ChaseExtras(*world, battle, *player, position));
        }
    }
    // Outside the player test, so drop items are lit even on a frame without a controlled member.
    if (CDropItemManager* drops = GetDropItemManager()) drops->UpdateLighting(dt);
    // The camera step's end: a camera parameter override given during the frame is used up.
    ConsumeCameraOverride(*world);
}

}  // namespace vesk
