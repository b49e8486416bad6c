// The field character builder (see map_object_build.h). Every step either finishes and names the
// next one or returns to be tried again next frame; a step that fails releases what it made and
// leaves the record at -1 with one report. The record's flag bits reach its model only when the
// build finishes: a model object without its enable bit takes no part in the frame, so its load
// would never complete.
#include "game/chara/map_object_build.h"

#include <cstdio>
#include <cstring>

#include "engine/file/res_base.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math_types.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "game/chara/attach_interp_component.h"
#include "game/chara/chara_act_param.h"
#include "game/chara/chara_action.h"
#include "game/chara/chara_mot_event.h"
#include "game/chara/map_object_attach.h"
#include "game/chara/map_object_collision.h"
#include "game/chara/ride_chara_ctrl.h"
#include "game/model/model_controller.h"
#include "game/save/access/chara_appearance.h"
#include "game/save/access/chara_file_names.h"
#include "game/world/chara_slots.h"
#include "game/world/game_world.h"
#include "game/world/map_object.h"
#include "game/world/map_object_manager.h"
#include "game/world/map_object_model.h"
#include "game/world/map_object_tables.h"

namespace vesk {
namespace map_object_build_detail {

constexpr uint16_t kAppliedObjectFlags = varo::kObjectEnabled | varo::kObjectEnable2 | varo::kObjectDisplay;

void Report(const MapObject& object, const char* what) {
    varo::ReportBadData({"field character", varo::kNoDataOffset, object.name[0] != '\0' ? object.name : "(unnamed)"},
                        "%s (character 0x%08X, model 0x%08X, file \"%.64s\")", what, object.charaId, object.modelId,
                        object.modelFile);
}

// Releases what the build made and marks the record failed; it stays so until it is rebuilt.
void FailBuild(MapObject& object, const char* what) {
    Report(object, what);
    ReleaseMapObjectModel(object);
    object.loadState = kMapObjectLoadFailed;
}

bool IsSlotLoading(uint32_t state) {
    return state == kMapObjectLoadRequested || state == kMapObjectLoadBuilding || state == kMapObjectLoadStaging;
}

bool IsExtraLoading(const MapObject& object) {
    for (const MAP_OBJECT_RES_SLOT& slot : object.resources.records) {
        if (IsSlotLoading(slot.loadState)) return true;
    }
    return false;
}

// True while a model named like the record is still in the controller with its release queued:
// the controller refuses a name that is still taken, so the new model waits for that release.
bool IsNameReleasePending(CModelController& models, const MapObject& object) {
    const uint32_t key = varo::CalcNameHash(object.name);
    const MDL_OBJECT* entry = key != 0 ? models.GetModels().GetElement(models.GetModels().Find(key)) : nullptr;
    return entry != nullptr && models.HasQueuedRequest(MDL_HANDLE{entry->nameHash, entry->index}, kMdlRequestReleaseModel);
}

// Whether a resource finished without its data (missing or unreadable file).
bool HasFailed(const varo::CResBase* resource) {
    return resource != nullptr && !resource->IsLoadPending() && !resource->IsLoaded();
}

enum class ModelLoad { kLoading, kReady, kFailed };

// Where the record's model stands: its creation request not run yet or its files still loading;
// ready with its object file set up or its skeleton loaded; failed when it went away, when one of
// those files finished without data, or when its request named nothing it could load.
ModelLoad CheckModelLoad(CModelController& models, const MDL_HANDLE& handle) {
    varo::CObject* object = models.GetModelObject(handle);
    if (object == nullptr) return ModelLoad::kFailed;
    if (models.HasQueuedRequest(handle, kMdlRequestAddModel)) return ModelLoad::kLoading;
    const auto* resource = static_cast<const varo::CResBase*>(object->m_pResObject);
    const varo::gmdCObjModel* model = varo::GetObjectModel(object);
    const varo::CResSkeleton* skeleton = model != nullptr ? model->GetSkeleton() : nullptr;
    if (HasFailed(resource) || HasFailed(skeleton)) return ModelLoad::kFailed;
    if (models.IsModelLoading(handle)) return ModelLoad::kLoading;
    if (resource != nullptr && resource->IsLoaded() && object->HasFlag(varo::kObjectResSetUp)) return ModelLoad::kReady;
    if (resource == nullptr && skeleton != nullptr && skeleton->IsLoaded()) return ModelLoad::kReady;
    return ModelLoad::kFailed;
}

// Step 2: the model, once a model of the same name has gone.
void StepModel(MapObject& object) {
    CModelController* models = GetModelController();
    if (models == nullptr || !models->IsCreated()) {
        FailBuild(object, "no model controller to make the model");
        return;
    }
    if (object.HasModel()) {  // asked again while it still had its model: that one goes first
        models->ReleaseModel(object.model);
        object.model = MDL_HANDLE{};
        return;
    }
    if (IsNameReleasePending(*models, object)) return;
    if (!RequestMapObjectLoad(object)) {
        object.loadState = kMapObjectLoadFailed;
        return;
    }
    // The maps place the character from here on: its map, floor and light.
    AddMapObjectActor(object);
    object.buildStep = kMapObjectBuildComponents;
}

// Step 3: the model has loaded and holds what it was made from.
void StepComponents(MapObject& object) {
    CModelController* models = GetModelController();
    const ModelLoad load = models != nullptr ? CheckModelLoad(*models, object.model) : ModelLoad::kFailed;
    if (load == ModelLoad::kLoading) return;
    if (load == ModelLoad::kFailed) {
        FailBuild(object, "the model did not load");
        return;
    }
    // The components of a character with actions.
    SetupMapObjectActParam(object, models->GetModelObject(object.model));
    AddMapObjectRideCtrl(object, models->GetModelObject(object.model));  // a ship or the airship
    SetupMapObjectAction(object, models->GetModelObject(object.model));
    // A character hung on another one trails its node; the attachment is made again so that the
    // trail starts on the node.
    if (IsMapObjectAttached(object) && (object.buildFlags[1] & kMapObjectBuildBAttachInterp) != 0 &&
        FindOrAddAttachInterpComponent(models->GetModelObject(object.model)) != nullptr)
        object.attachPending = 1;
    AddMapObjectBody(object, models->GetModelObject(object.model));
    FindOrAddCharaMotEvent(models->GetModelObject(object.model));  // its motions' events
    object.loadState = kMapObjectLoadStaging;
    object.buildStep = kMapObjectBuildFinish;
}

// Step 4: the extra files are in; the model takes the record's flags.
void StepFinish(MapObject& object) {
    CModelController* models = GetModelController();
    if (models != nullptr && (models->IsModelLoading(object.model) || IsExtraLoading(object))) return;
    varo::CObject* engineObject = models != nullptr ? models->GetModelObject(object.model) : nullptr;
    if (engineObject == nullptr) {
        FailBuild(object, "the model went away while it was built");
        return;
    }
    const uint16_t flags = static_cast<uint16_t>((engineObject->GetFlags() & ~kAppliedObjectFlags) |
                                                 (object.applyFlags & kAppliedObjectFlags));
    engineObject->SetFlags(flags);
    EnableMapObjectAction(object, engineObject);
    object.buildStep = kMapObjectBuildDone;
}

}  // namespace map_object_build_detail

using namespace map_object_build_detail;

bool BuildMapObjectModelFileName(const MapObject& object, char* out, uint32_t capacity, uint32_t* outModelId) {
    if (outModelId != nullptr) *outModelId = 0;
    if (out == nullptr || capacity == 0) return false;
    if (object.modelFile[0] != '\0') {
        const int written = std::snprintf(out, capacity, "%s", object.modelFile);
        return written > 0 && static_cast<uint32_t>(written) < capacity;
    }
    uint32_t modelId = 0;
    if (object.charaId != 0) {
        // The four model ids of the character with its model and costume changes applied; the
        // record carries no variant, so the first.
        uint32_t ids[4];
        GetCharaLookParts(ids, object.charaId);
        modelId = ids[0];
    }
    if (modelId == 0) modelId = object.modelId;
    if (modelId == 0 || !BuildCharaModelFileName(out, capacity, modelId)) return false;
    if (outModelId != nullptr) *outModelId = modelId;
    return true;
}

uint8_t GetMapObjectModelLoadKind(const char* path) {
    const char* ext = nullptr;
    if (!SplitModelPath(path, nullptr, &ext)) return 0;
    return std::strncmp(ext, "objb", 4) != 0 ? 1 : 0;
}

bool RequestMapObjectLoad(MapObject& object) {
    CModelController* models = GetModelController();
    char path[MapObject::kModelFileSize];
    uint32_t modelId = 0;
    if (!BuildMapObjectModelFileName(object, path, sizeof path, &modelId)) {
        Report(object, "no model file can be named");
        return false;
    }
    object.resolvedModelId = modelId;
    if (object.name[0] == '\0') {  // the model is found by the name: a nameless one is no model
        Report(object, "a model needs the record's name");
        return false;
    }
    MDL_CREATE_INFO info;
    info.name = object.name;
    info.path = path;
    info.loadKind = GetMapObjectModelLoadKind(path);
    info.memoryArea = kMapObjectModelArea;
    const MDL_HANDLE handle = models != nullptr ? *models->AddModel(info) : MDL_HANDLE{};
    varo::CObject* engineObject = handle.serial != 0 ? models->GetModelObject(handle) : nullptr;
    if (engineObject == nullptr) {
        Report(object, "the model cannot be made (its name is taken or the model table is full)");
        return false;
    }
    object.model = handle;
    // A new model hangs where the record's last one hung.
    if (IsMapObjectAttached(object)) object.attachPending = 1;
    engineObject->SetLocalPos(object.position);
    engineObject->SetLocalRot(varo::TVector4(0.0f, object.rotation.y, 0.0f, varo::CObject::kEulerMarker));
    engineObject->SetLocalScale(object.scale);
    object.rootPosition = object.position;
    return true;
}

void UpdateMapObjectBuild(MapObject& object) {
    if (object.loadState < 0) return;
    if (object.loadState == kMapObjectLoadRequested) {
        object.buildStep = kMapObjectBuildResources;
        object.loadState = kMapObjectLoadBuilding;
        object.readyRatio = 0.0f;
        return;
    }
    if (object.loadState != kMapObjectLoadBuilding && object.loadState != kMapObjectLoadStaging) return;
    switch (object.buildStep) {
        case kMapObjectBuildResources:
            // The character's action resources join here; nothing to wait for yet.
            object.buildStep = kMapObjectBuildModel;
            break;
        case kMapObjectBuildModel:
            StepModel(object);
            break;
        case kMapObjectBuildComponents:
            StepComponents(object);
            break;
        case kMapObjectBuildFinish:
            StepFinish(object);
            break;
        case kMapObjectBuildDone:
            object.loadState = kMapObjectLoadReady;
            break;
        default:  // building without a step: start over
            object.buildStep = kMapObjectBuildResources;
            break;
    }
    // The share of the build done: it reaches 1.0 only with the record built.
    if (object.loadState == kMapObjectLoadReady) {
        object.readyRatio = 1.0f;
    } else if (object.loadState == kMapObjectLoadBuilding || object.loadState == kMapObjectLoadStaging) {
        const int32_t done = object.buildStep > 0 ? object.buildStep - 1 : 0;
        object.readyRatio = static_cast<float>(done) / static_cast<float>(kMapObjectBuildDone);
    } else {
        object.readyRatio = 0.0f;
    }
}

void StepMapObjectLoads(MapObject& object) {
    PollExtraSlots(object);
    PollPartSlots(object);
    UpdateMapObjectBuild(object);
}

void BuildMapObjects(CMapObjectManager& objects) {
    if (!objects.IsCreated()) return;
    for (MapObject& object : objects.GetTables()->objects.records) {
        if (object.handle != 0 && IsMapObjectLoading(object)) StepMapObjectLoads(object);
    }
}

bool BuildMapObjects() {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    BuildMapObjects(world->GetMapObjects());
    return true;
}

}  // namespace vesk
