// The field world's camera values (see world_camera.h).
#include "game/field/world_camera.h"

#include <cstring>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/object/map_controller.h"
#include "engine/object/property/property_class_data.h"
#include "engine/object/property/res_property.h"
#include "engine/pipeline/screen_fade.h"
#include "game/army/army_battle_manager.h"
#include "game/camera/camera_ctrl_battle.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/camera_ctrl_interpolate.h"
#include "game/camera/field_cameras.h"
#include "game/data/game_system_global_param.h"
#include "game/world/map/map_queries.h"
#include "game/data/list_readers.h"
#include "game/effect/effect_global_param.h"
#include "game/effect/shared_effect_params.h"
#include "game/effect/screen_fades.h"
#include "game/chara/mapobject/map_object_fade.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/party/field_party.h"
#include "game/world/map/map_zones.h"
#include "game/world/objects/world_objects.h"
#include "game/map/arrangement/map_arrangement.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {
using varo::operator""_h;

namespace world_camera_detail {
// SetCameraOverride loads this count and each ConsumeCameraOverride takes one off, so it reaches 0
// on the second consume after the last set.
constexpr int32_t kOverrideFrames = 2;
constexpr uint32_t kTeleportInEffect = "Teleport_In"_h;
constexpr uint32_t kTeleportOutEffect = "Teleport_Out"_h;

// The map camera block of a light data as a record (its vectors carry their fourth word).
void MakeRecord(const varo::LIGHT_PARAMS& p, CAMERA_PARAM_RECORD* out) {
    *out = CAMERA_PARAM_RECORD{};
    // The three coordinates go through plain arrays; the fourth word is copied bit for bit,
    // without a conversion, into the word that follows them in the record.
    const float first[3] = {p.map_cam_pos_offset.x, p.map_cam_pos_offset.y, p.map_cam_pos_offset.z};
    const float second[3] = {p.map_cam_ref_offset.x, p.map_cam_ref_offset.y, p.map_cam_ref_offset.z};
    std::memcpy(out->first, first, sizeof first);
    std::memcpy(&out->word3, &p.map_cam_pos_offset.pad, 4);
    std::memcpy(out->second, second, sizeof second);
    std::memcpy(&out->word7, &p.map_cam_ref_offset.pad, 4);
    // The field of view and the three angles stay in degrees here; ApplyCameraParams converts them
    // when it hands them on.
    out->lens = p.map_cam_ref_length;
    out->interpolationAngle = p.map_cam_fov;
    out->angles[0] = p.map_cam_rot_base;
    out->angles[1] = p.map_cam_rot_min;
    out->angles[2] = p.map_cam_rot_max;
}

// Resolves a light index to its data, or null. An index of -1 means the light of the map actor the
// player belongs to; other values are taken as the slot itself.
varo::CLightData* LightDataOf(CScnGameWorld& world, int32_t lightIndex) {
    uint32_t slot = static_cast<uint32_t>(lightIndex);
    if (lightIndex == -1) {
        const int32_t actor = GetMapObjectActorIndex(world.GetPlayerHandle());
        // The actor index is checked against the table size before it is used, and 0xFFFF marks an
        // actor without a light.
        if (actor < 0 || static_cast<uint32_t>(actor) >= kMapActorCount) return nullptr;
        const MapActorEntry& entry = world.GetMapTables().actors[actor];
        if (!entry.IsUsed() || entry.result.lightSlot == 0xFFFF) return nullptr;
        slot = entry.result.lightSlot;
    }
    varo::CLightManager* lights = varo::GetLightManager();
    // The range check comes before the narrowing cast. It also refuses the other negative indices:
    // -2 turns into 0xFFFFFFFE, which is above 0xFFFF.
    if (lights == nullptr || slot > 0xFFFFu || !lights->IsUsed(static_cast<varo::LightIndex>(slot))) return nullptr;
    return varo::GetLightData(static_cast<varo::LightIndex>(slot));
}

// The projection values of a map type in the block's order (light position, near, far, reference
// far, resolution scale, lowest and highest height), read from the effect tuning values so that a
// value set by name reaches the next map set-up: the world set on maps of kinds 3, 6 and 7, the
// default set on the others.
void DefaultProjectionSet(const CEffectGlobalParam& p, float (&out)[7]) {
    const float values[7] = {p.proj_def_lgt_pos, p.proj_def_cam_zn,  p.proj_def_cam_zf, p.proj_def_cam_ref_zf,
                             p.proj_def_res_scl, p.proj_def_y_min,   p.proj_def_y_max};
    for (int i = 0; i < 7; ++i) out[i] = values[i];
}

// The order must match DefaultProjectionSet entry for entry, as BlendMapTypeParams mixes the two
// sets index by index.
void WorldProjectionSet(const CEffectGlobalParam& p, float (&out)[7]) {
    const float values[7] = {p.proj_world_lgt_pos, p.proj_world_cam_zn,  p.proj_world_cam_zf, p.proj_world_cam_ref_zf,
                             p.proj_world_res_scl, p.proj_world_y_min,   p.proj_world_y_max};
    for (int i = 0; i < 7; ++i) out[i] = values[i];
}

// Resets the header, scale and offset along with the seven values, so nothing set there for an
// earlier map is carried over.
void WriteSet(SHARED_EFFECT_PARAMS& block, const float (&values)[7]) {
    block.header = 0;
    block.scale = 1.0f;
    block.offset = 0.0f;
    for (int i = 0; i < 7; ++i) block.mapTypeValues[i] = values[i];
}
}  // namespace world_camera_detail

using namespace world_camera_detail;

MAP_TYPE_PARAM_SETS& GetMapTypeParamSets() {
    // One shared instance, built on the first call. The reference is writable: a change to it
    // shows up in the next ApplyMapTypeParams or GetMapTuningFactor.
    static MAP_TYPE_PARAM_SETS sets;
    return sets;
}

// Fills the record from the light alone, without looking at a camera override. On false the record
// is left untouched.
bool GetCameraParamRecord(CScnGameWorld& world, int32_t lightIndex, CAMERA_PARAM_RECORD* out) {
    const varo::CLightData* light = LightDataOf(world, lightIndex);
    if (light == nullptr || out == nullptr) return false;
    MakeRecord(light->m_params, out);
    return true;
}

bool ApplyCameraParams(CScnGameWorld& world, CCameraCtrlChase* camera, int32_t lightIndex) {
    if (camera == nullptr) return false;
    WORLD_CAMERA_VALUES& values = world.GetCameraValues();
    CAMERA_PARAM_RECORD record;
    // An override wins over the light and makes the light index irrelevant. It is only read here;
    // ConsumeCameraOverride is what uses it up.
    if (values.overrideSet != 0) {
        record = values.override;
    } else if (!GetCameraParamRecord(world, lightIndex, &record)) {
        return false;
    }
    // A light data that sets no map camera keeps its block at the defaults, distance 0 among
    // them: taken as it stands, that puts the eye on the reference and the pitch limits at 0
    // (a degenerate view). Such a record, or an override as empty, leaves the camera as it was.
    if (!(record.lens > 0.0f)) return false;
    // The length goes over unchanged as the distance, while base, lowest and highest rotation turn
    // from degrees into radians.
    camera->ApplyMapCameraParams(varo::TVector3(record.first[0], record.first[1], record.first[2]),
                                 varo::TVector3(record.second[0], record.second[1], record.second[2]), record.lens,
                                 record.angles[0] * kDegreesToRadians, record.angles[1] * kDegreesToRadians,
                                 record.angles[2] * kDegreesToRadians);
    varo::CCamera* owner = camera->GetCamera();
    // The record's field of view reaches the camera only through the interpolating controller.
    // With interpolation off, or no such controller on the camera, it is ignored and the rest
    // still applies.
    if (values.interpolation != 0 && owner != nullptr) {
        // The lookup is by hashed name, and the cast gives null for a missing property or one of
        // another type.
        if (auto* ease = dynamic_cast<CCameraCtrlInterPolate*>(owner->FindProperty("CCameraCtrlInterPolate"_h))) {
            ease->SetFov(record.interpolationAngle * kDegreesToRadians);
            // The timer is restarted before the controller is enabled, so the new field of view
            // isn't eased with time left over from an earlier change.
            ease->ResetOptionTimer();
            ease->SetEnable(true);
        }
    }
    if (owner != nullptr) owner->UpdateProjection();
    return true;
}

// Unlike in ApplyCameraParams, -1 is refused and not resolved to the player's light. False does
// not mean an unchanged camera: the stored values may have been applied before the area block
// turned out to be disabled.
bool ApplyLightCameraParams(CScnGameWorld& world, CCameraCtrlBattle* camera, int32_t lightIndex) {
    if (lightIndex == -1 || camera == nullptr) return false;
    const varo::CLightData* light = LightDataOf(world, lightIndex);
    if (light == nullptr) return false;
    // The controller's own stored values first (those registered under the world's camera
    // controller name); the area's battle camera block then goes over them.
    const varo::CResPropertyManager* stored = varo::GetResPropertyManager();
    if (varo::CResProperty* values = stored != nullptr ? stored->FindData(world.GetCameraValues().controllerHash) : nullptr)
        camera->ApplyResProperty(values);
    const varo::LIGHT_PARAMS& p = light->m_params;
    if (!p.map_btl_cam_enable) return false;
    camera->ApplyAreaCamera(p.map_btl_cam_min_length, p.map_btl_cam_max_length, p.map_btl_cam_ref_offsetY,
                            p.map_btl_cam_rot_min, p.map_btl_cam_rot_max);
    return true;
}

bool RefreshCameraFollow(CScnGameWorld& world) {
    static constexpr float kFollowRadius = 1.0f;
    static constexpr float kFollowHeight = 1.5f;
    const MapObject* member = FindControlledMember(world);
    CCameraCtrlChase* chase = FindChaseCamera();
    // While the chase camera's apply counter is above 0 it is left alone, and the caller learns
    // from false that nothing was set.
    if (member == nullptr || chase == nullptr || chase->GetApplyCounter() > 0) return false;
    CHASE_FOLLOW_SET set;
    set.position = varo::TVector4(member->position.x, member->position.y, member->position.z, 1.0f);
    set.yaw = member->GetYaw();
    // Radius and height come from the character's size when that is marked valid, else 1.0 and 1.5
    // are used.
    set.extra = member->charaSize.valid != 0 ? member->charaSize.radius : kFollowRadius;
    set.height = member->charaSize.valid != 0 ? member->charaSize.height : kFollowHeight;
    chase->ApplyFollowSet(set);
    return true;
}

// Only records the area in the world's camera values; no camera is moved here. The record stays
// active until ResetBattleAreaCamera puts the defaults back.
void FrameBattleAreaCamera(CScnGameWorld& world, const float (&centre)[3], float radius) {
    WORLD_BATTLE_AREA_CAMERA& camera = world.GetCameraValues().battleArea;
    camera.active = 1;
    for (uint32_t i = 0; i < 3; ++i) camera.centre[i] = centre[i];
    camera.radius = radius;
}

void ResetBattleAreaCamera(CScnGameWorld& world) {
    world.GetCameraValues().battleArea = WORLD_BATTLE_AREA_CAMERA{};
}

// The values are near, far, field of view and roll, the last two in degrees: 45 becomes about
// 0.785 radians. They go to the current camera, and nothing happens when there is none.
void SetFieldCameraParams(CScnGameWorld&, const float (&values)[4]) {
    varo::CCamera* camera = varo::GetCurrentCamera();
    if (camera == nullptr) return;
    camera->MarkProjectionDirty();
    camera->SetNear(values[0]);
    camera->SetFar(values[1]);
    camera->SetFov(values[2] * kDegreesToRadians);
    camera->SetRoll(values[3] * kDegreesToRadians);
    camera->BumpTransformCounter();
    // Comes last so that the projection is rebuilt from the new near, far and angle values.
    camera->UpdateProjection();
}

// An override has to be set again before each ConsumeCameraOverride to stay in force. The hash of
// the whole record tells a repeat from a new one.
void SetCameraOverride(CScnGameWorld& world, const CAMERA_PARAM_RECORD& record) {
    WORLD_CAMERA_VALUES& values = world.GetCameraValues();
    uint32_t hash = 0;
    const uint32_t start = 0;
    varo::CalcCrc32Buffer(&hash, &record, sizeof record, &start);
    // Only raised here, never cleared: a repeated record leaves the flag as the last consume set
    // it.
    if (hash != values.overrideHash) values.changed = 1;
    values.override = record;
    values.overrideSet = 1;
    values.overrideHash = hash;
    values.overrideFrames = kOverrideFrames;
}

void ClearCameraOverride(CScnGameWorld& world) {
    world.GetCameraValues().ClearOverride();
}

// Ends one round of the override. After a set, the first call leaves changed at 1, clears
// overrideSet and takes the frames from 2 to 1. A second call without a new set leaves changed,
// hash and frames at 0.
void ConsumeCameraOverride(CScnGameWorld& world) {
    WORLD_CAMERA_VALUES& values = world.GetCameraValues();
    // Must be read before overrideSet is cleared below, or the flag would always end up 0.
    values.changed = values.overrideSet;
    if (values.overrideSet == 0) {
        values.overrideFrames = 0;
        // With the hash forgotten, the same record counts as a change when it is set again after a
        // pause.
        values.overrideHash = 0;
    }
    values.overrideSet = 0;
    if (values.overrideFrames > 0) --values.overrideFrames;
    // The look-at point lasts for one round too: SetCameraLookAt has to be called again after each
    // consume.
    values.lookAt[0] = values.lookAt[1] = values.lookAt[2] = 0.0f;
}

void SetCameraLookAt(CScnGameWorld& world, float x, float y, float z) {
    float* lookAt = world.GetCameraValues().lookAt;
    lookAt[0] = x;
    lookAt[1] = y;
    lookAt[2] = z;
}

// Map id 0 stands for the world's current map. The answer is the shared block itself, not a copy,
// so writing through it changes what its other users read.
SHARED_EFFECT_PARAMS& ApplyMapTypeParams(CScnGameWorld& world, uint32_t mapId) {
    if (mapId == 0) mapId = world.GetWorldMapId();
    const MAP_TYPE_PARAM_SETS& sets = GetMapTypeParamSets();
    const uint8_t kind = GetMapKind(mapId);
    SHARED_EFFECT_PARAMS& block = GetSharedEffectParams();
    // Checked first because kind 6 would otherwise take the world set. The mission set comes from
    // the stored parameter sets and not from the effect tuning values.
    if (kind == 6 && GetArmyBattleManager().IsArmyMission9600()) {
        WriteSet(block, sets.mission);
        return block;
    }
    float values[7];
    if (kind == 3 || kind == 6 || kind == 7) {
        WorldProjectionSet(GetEffectGlobalParam(), values);
    } else {
        DefaultProjectionSet(GetEffectGlobalParam(), values);
    }
    WriteSet(block, values);
    return block;
}

// Factor 0 gives the default set and 1 the world set. With 100 and 500 for one value, 0.25 gives
// 100 + 400 * 0.25 = 200. The factor isn't clamped, so 1.5 would give 700.
void BlendMapTypeParams(float factor) {
    float field[7];
    float dungeon[7];
    DefaultProjectionSet(GetEffectGlobalParam(), field);
    WorldProjectionSet(GetEffectGlobalParam(), dungeon);
    float values[7];
    for (int i = 0; i < 7; ++i) values[i] = field[i] + (dungeon[i] - field[i]) * factor;
    // Overwrites the same block as ApplyMapTypeParams, so whichever of the two ran last decides
    // the values.
    WriteSet(GetSharedEffectParams(), values);
}

// The flags are tested in order: first wins over second, and unit counts only together with first.
// The map's kind decides only when both are off.
float GetMapTuningFactor(CScnGameWorld& world, bool first, bool second, bool unit) {
    const MAP_TYPE_PARAM_SETS& sets = GetMapTypeParamSets();
    if (first) return unit ? 1.0f : sets.first;
    if (second) return sets.second;
    return IsMapKindOf367(world.GetWorldMapId()) ? sets.dungeonKinds : sets.otherKinds;
}

uint16_t GetCurrentLightIndex(const CScnGameWorld& world, varo::MapActorResult* areaOut) {
    // The view's current area: where the player stands, else where the main camera's eye is.
    const MapObject* player = world.GetMapObjects().FindMapObjectByHandle(world.GetPlayerHandle());
    const varo::CCamera* camera = varo::GetCamera(0);
    varo::IMapActorController* actors = varo::GetMapActorController();
    if (actors == nullptr || (player == nullptr && camera == nullptr)) return varo::kLightIndexNone;
    // The player's position is preferred; the check above guarantees a camera when there is no
    // player.
    const varo::TVector3 at = player != nullptr ? player->position : camera->GetEye();
    const float position[3] = {at.x, at.y, at.z};
    varo::MapActorResult area;
    if (player != nullptr && actors->CalcActorAtPoint(&area, position, kActorMembership)) {
        // The light of the player's own block, when it has one and holds for this player.
        const auto* block = static_cast<const ArrangementBlock*>(area.blockEntry);
        // Both sides of the test use the whole mask, so the player counts as having an own light
        // only when all of its bits are set.
        const bool ownLight = (player->flagWords[0] & kMapObjectOwnLightFlags) == kMapObjectOwnLightFlags;
        // A player with the own-light bits gets the block's light only if the block carries
        // kBlockLightForEveryone; without that flag the search goes on to the area query below.
        // The null test comes first, as the area may have no block.
        if (block != nullptr && block->id != 0 && block->index < kNoBlockIndex && block->light.slot != 0xFFFF &&
            !(ownLight && (block->flags & kBlockLightForEveryone) == 0)) {
            if (areaOut != nullptr) *areaOut = area;
            return block->light.slot;
        }
    }
    constexpr uint32_t kAreaLightQuery = 7;
    // Reached without a player, outside any member area, or when the block gave no usable light.
    // The query writes over the first result, and areaOut is filled only when a light slot is
    // returned.
    if (!actors->CalcActorAtPoint(&area, position, kAreaLightQuery)) return varo::kLightIndexNone;
    if (areaOut != nullptr) *areaOut = area;
    return area.lightSlot;
}

void SetWorldLightIndex(CScnGameWorld& world, uint16_t index) {
    uint16_t& current = world.GetCameraValues().lightIndex;
    // The old index is released before it is overwritten, since afterwards nothing here would
    // remember it. The new index is only stored; no reference to it is taken in this method.
    varo::ReleaseLight(static_cast<varo::LightIndex>(current));
    current = index;
}

void SetBlockPointLightState(CScnGameWorld& world, uint32_t state) {
    FieldMapState& zones = world.GetFieldMap();
    // Recorded before SetZoneKey gets the new state. A call with the same state also writes it,
    // which leaves both keys equal.
    zones.previousZoneKey = zones.zoneKey;
    // Only a change fades: the same state again leaves running fades alone.
    if (state != zones.zoneKey) SetZoneKey(world, state);
}

void PlayTeleportEffect(CScnGameWorld& world, uint32_t objectHandle, bool show, bool noEffect, uint32_t) {
    MapObject* object = world.GetMapObjects().FindMapObjectByHandle(objectHandle);
    if (object == nullptr) return;
    const bool shownNow = (object->flags0 & kMapObjectShown) != 0;
    // Negative means no fade is running; otherwise 1 is a fade towards shown.
    const int32_t direction = GetMapObjectFadeDirection(*object);
    // A fade already running the asked way plays its effect again; one running the other way
    // falls through and is stopped with the state set at once.
    const bool again = direction >= 0 && (direction == 1) == show;
    // A fade needs a reason: the shown bit differs from the wish, or the same fade is already
    // running. Take an object that is fading out with its shown bit still set: asked to show, it
    // meets neither condition, so the fade is stopped below and the object stays shown.
    if (!noEffect && HasMapObjectFade(*object) && (shownNow != show || again)) {
        uint32_t effect = world_camera_detail::kTeleportInEffect;
        float height = 0.0f;
        if (show) {
            // Only showing passes a height on; it stays 0 for hiding and for an object without a
            // valid size.
            if (object->charaSize.valid != 0) height = object->charaSize.height;
        } else {
            // An object may bring its own effect for hiding, and 0 there means the common one.
            // Showing has no such choice.
            effect = object->fade.ownEffects[1] != 0 ? object->fade.ownEffects[1] : world_camera_detail::kTeleportOutEffect;
        }
        // The fade's end (EndMapObjectFade) sets the shown bit to its direction.
        if (StartMapObjectFade(*object, show, effect, height)) return;
    }
    // Also reached when StartMapObjectFade refuses, so the object ends in the wanted state even
    // without an effect.
    object->flags0 = static_cast<uint8_t>(show ? object->flags0 | kMapObjectShown : object->flags0 & ~kMapObjectShown);
    StopMapObjectFade(*object);
    // Keeps the stored direction in line with the shown bit that was just set.
    object->fade.showing = show ? 1 : 0;
}

// Does nothing unless the screen has been faded out completely, so a fade-out still under way is
// not cut short. A time of 0 or below picks the default half second.
bool StartFieldFadeIn(float time) {
    if (!varo::IsFadeOutComplete(varo::GetFadeSlotSet())) return false;
    constexpr float kDefaultFieldFadeIn = 0.5f;
    FadeScreenToClear(time > 0.0f ? time : kDefaultFieldFadeIn);
    return true;
}

// True only when the zone really switched. A leader without a usable block changes nothing, so the
// last block and zone stay in force.
bool FollowLeaderBlockZone(CScnGameWorld& world, const ArrangementBlock* leaderBlock) {
    FieldMapState& zones = world.GetFieldMap();
    if (leaderBlock == nullptr || leaderBlock->index >= FieldMapState::kNoLightBlock || leaderBlock->id == 0) return false;
    if (leaderBlock->index == zones.lightBlock) return false;
    // The block is remembered even if its zone key equals the current one; further calls for it
    // then stop at the check above.
    zones.lightBlock = leaderBlock->index;
    if (leaderBlock->zoneKey == zones.zoneKey) return false;
    // The switch clears the light-follow byte: it is read before.
    const bool follow = zones.lightFollow != 0;
    SetBlockPointLightState(world, leaderBlock->zoneKey);
    if (follow) {
        // The forced light update and the sky snap are asked for only if light-follow was on
        // before the switch.
        GetGameSystemGlobalParam().isReserveLightUpdateForce = true;
        zones.sky.RequestSnap();
    }
    return true;
}

}  // namespace vesk
