// Releasing, reloading and load tests of a field object's built model.
#include "game/world/objects/map_object_model.h"

#include "engine/file/res_base.h"
#include "engine/object/property/custom_param.h"
#include "engine/object/map_controller.h"
#include "game/world/game_world.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/objects/map_object.h"
#include "game/model/model_controller.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
namespace map_object_model_detail {

bool IsLoadingState(int64_t state) {
    return IsMapObjectLoadingState(state);
}

constexpr uint8_t kActorBuildAWithActions = 0x02;
constexpr uint8_t kActorBuildCNoMapActor = 0x08;
constexpr uint8_t kActorBuildCActParam = 0x10;
constexpr uint32_t kActorKindAirship = 0x400000;

// What the maps work out for the character: membership and light always, the floor probe for
// ships, the airship and the kinds 0x21800, a character with actions and the light of the
// controlled member for the kinds 0x60.
uint32_t MapObjectActorFlags(const MapObject& object) {
    uint32_t flags = (object.kind & 0x621800u) != 0 ? 7u : 5u;
    if ((object.kind & 0x60u) != 0) flags |= 0x1000u;
    if ((object.buildFlags[0] & kActorBuildAWithActions) != 0 || (object.buildFlags[2] & kActorBuildCActParam) != 0)
        flags |= 2u;
    return flags;
}

// The surfaces the character's floor probe stands on and how far down it looks.
varo::MapActorProbe MapObjectActorProbe(const MapObject& object) {
    varo::MapActorProbe probe;
    if ((object.kind & kActorKindAirship) != 0)
        probe.groupMask = 0x1000u;
    else
        probe.groupMask = (object.kind & 0x10061u) != 0 ? 0x4101u : 0x101u;
    probe.rayLength = (object.kind & kActorKindAirship) != 0 ? 100.0f : 3.0f;
    return probe;
}

}  // namespace map_object_model_detail

using map_object_model_detail::IsLoadingState;

void AddMapObjectActor(MapObject& object) {
    RemoveMapObjectActor(object);
    varo::IMapActorController* actors = varo::GetMapActorController();
    if (actors == nullptr || (object.buildFlags[2] & map_object_model_detail::kActorBuildCNoMapActor) != 0) return;
    int32_t index = -1;
    if (!actors->AddActor(&index, map_object_model_detail::MapObjectActorFlags(object)) || index < 0) return;
    const float position[3] = {object.position.x, object.position.y, object.position.z};
    const varo::MapActorProbe probe = map_object_model_detail::MapObjectActorProbe(object);
    actors->SetActorPosition(index, position, &probe);
    object.actorId = index;
    // The actor belongs to the character's model object (none yet while the model is building).
    CModelController* models = GetModelController();
    if (MapActorEntry* actor = GetMapActorEntry(GetMapTables(), static_cast<uint32_t>(index)); actor != nullptr && models != nullptr)
        actor->owner = models->GetModelObject(object.model);
}

void RemoveMapObjectActor(MapObject& object) {
    if (object.actorId == -1) return;
    if (varo::IMapActorController* actors = varo::GetMapActorController()) actors->RemoveActor(object.actorId);
    object.actorId = -1;
}

void ReleaseMapObjectModel(MapObject& object) {
    if (object.handle == 0) return;  // a free record holds nothing
    object.loadState = kMapObjectLoadNone;
    object.buildStep = 0;
    object.readyRatio = 0.0f;
    // The action set and script references.
    for (varo::CResBase*& ref : object.refs) {
        if (ref != nullptr) ref->DecRef();
        ref = nullptr;
    }
    // The part and extra files leave the model first (a full request array drops a request: the
    // model's own release takes its files with it).
    CModelController* models = object.model.serial != 0 ? GetModelController() : nullptr;
    for (uint32_t i = 0; i < MapObject::kPartSlots; ++i) {
        const MAP_OBJECT_PART_SLOT& part = object.parts.records[i];
        if (models != nullptr && part.partId >= 0 && part.LoadState() >= 2 && part.LoadState() <= 4)
            models->ReleaseMesh(object.model, part.nameHash);
        object.EmptyPartSlot(i);
    }
    object.parts.Clear();
    for (uint32_t i = 0; i < MapObject::kResourceSlots; ++i) {
        const MAP_OBJECT_RES_SLOT& slot = object.resources.records[i];
        if (models != nullptr && slot.word != 0) models->RemoveAnime(object.model, static_cast<int32_t>(slot.kind), slot.nameHash);
        object.EmptyResourceSlot(i);
    }
    object.resources.Clear();
    if (object.charaSoundBankId != 0) {
        if (CGameSoundManager* sound = GetGameSoundManager()) sound->UnloadSoundBank(object.charaSoundBankId, false);
        object.charaSoundBankId = 0;
    }
    RemoveMapObjectActor(object);
    if (CScnGameWorld* world = GetScnGameWorld()) {
        world->GetPartCollisions().Release(object.colEntry);
        world->GetObjectFlagPulses().Remove(object.effectFlagEntry);
    }
    object.colEntry = 0;
    object.effectFlagEntry = 0;
    if (object.customParamSet != 0 && models != nullptr && models->GetModelObject(object.model) != nullptr) {
        if (varo::ICustomParamCtrl* params = varo::GetCustomParamCtrl()) params->DeleteSet(object.customParamSet);
    }
    object.customParamSet = 0;
    if (models != nullptr) models->ReleaseModel(object.model);
    object.model = MDL_HANDLE{};
    object.charaSize = CHARA_COLLISION_SIZE{};
    object.drive.tallness = 0.0f;
    object.components = MAP_OBJECT_COMPONENTS{};
    object.hideUntilLoaded = 0;
    object.hideUntilLoadedHold = 0;
}

void UnloadMapObject(MapObject& object) {
    // Only a build under way or done has a model to let go of; a record that has none (free,
    // requested, failed) is simply asked again, which retries a failed build.
    const int32_t state = object.loadState;
    const bool built = state == kMapObjectLoadBuilding || state == kMapObjectLoadStaging || state == kMapObjectLoadReady;
    if (built || object.HasModel()) ReleaseMapObjectModel(object);
    object.loadState = kMapObjectLoadRequested;
}

void LoadMapObjectParts(MapObject& object) {
    object.partsReload = 1;
}

void LoadMapObjectEffectFiles(MapObject& object) {
    object.effectsReload = 1;
}

void CancelMapObjectLoad(MapObject& object) {
    if (IsLoadingState(object.loadState)) object.loadState = kMapObjectLoadNone;
    for (uint32_t i = 0; i < MapObject::kPartSlots; ++i) {
        if (IsLoadingState(object.parts.records[i].LoadState())) object.SetPartLoadState(i, 0);
    }
    for (uint32_t i = 0; i < MapObject::kResourceSlots; ++i) {
        if (IsLoadingState(object.resources.records[i].LoadState())) object.SetResourceLoadState(i, 0);
    }
    object.partsReload = 0;
    object.effectsReload = 0;
}

bool IsMapObjectLoading(const MapObject& object) {
    return IsLoadingState(object.loadState) || object.loadingSlots != 0;
}

}  // namespace vesk
