// The creation procedure of a map entry, stepped by the map controller's Update while the entry
// is in states 1-3. A map with its own record in the game data's map table requests its model
// from the record's path; any other map is built through its root map ("CtrlOnCreateOther", else
// a path from "CtrlOnGetPath"). Then the creation events run and the answering property is chosen
// by kind. Any failure leaves state -1.
#include <cstdio>
#include <cstring>

#include "engine/file/class_path_resources.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "game/save/game_data_container.h"
#include "game/data/maps/map_config.h"
#include "game/map/map_wind_manager.h"
#include "game/map/map_controller.h"
#include "game/world/map/map_events.h"
#include "game/model/model_controller.h"

namespace vesk {
namespace map_creation_detail {

using varo::operator""_h;

// Creation steps (the entry's private step counter).
constexpr int32_t kStepFindModel = 0;
constexpr int32_t kStepWaitModel = 3;
constexpr int32_t kStepToCreate = 4;
constexpr int32_t kStepPickHandler = 6;
constexpr uint32_t kPathCapacity = 256;

const MAP_DATA_INFO* FindMapRecord(uint32_t mapId) {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSMapConfig* maps = root != nullptr ? root->GetTable<GDSMapConfig>(GameDataSlot::MapConfig) : nullptr;
    return maps != nullptr ? maps->FindMapRecord(mapId) : nullptr;
}

void Fail(MapEntry& entry) {
    entry.state = kMapStateFailed;
    entry.creationStep = 0;
}

uint8_t Send(uint32_t index, uint32_t hash, void** args, uint32_t count) {
    return GetMapControllerInstance().SendMapEvent(index, &hash, args, count, 0);
}

bool RequestModel(MapEntry& entry, const char* path) {
    CModelController* models = GetModelController();
    if (models == nullptr || path == nullptr || path[0] == '\0') return false;
    MDL_CREATE_INFO info;
    info.name = entry.name;
    info.path = path;
    // An object file ("objb") is built from its resource; any other path names a skeleton or pack.
    const size_t length = std::strlen(path);
    info.loadKind = length >= 5 && std::strcmp(path + length - 5, ".objb") == 0 ? 0 : 1;
    info.memoryArea = entry.allocatorId;
    const MDL_HANDLE* handle = models->AddModel(info);
    if (handle == nullptr || handle->index == -1) return false;
    entry.model = *handle;
    return true;
}

void ApplyTransform(const MapEntry& entry, varo::CObject& object) {
    object.SetLocalScale(varo::TVector3(entry.scale[0], entry.scale[1], entry.scale[2]));
    object.SetLocalRot(varo::TVector4(entry.rotation[0], entry.rotation[1], entry.rotation[2], entry.rotation[3]));
    object.SetLocalPos(varo::TVector3(entry.position[0], entry.position[1], entry.position[2]));
}

// The record's path: base path and object file joined; false when it does not fit.
bool RecordPath(const MAP_DATA_INFO& record, char (&path)[kPathCapacity]) {
    const char* base = record.basePath != nullptr ? record.basePath : "";
    const char* file = record.objectFile != nullptr ? record.objectFile : "";
    const int n = std::snprintf(path, sizeof path, "%s%s", base, file);
    return n > 0 && static_cast<uint32_t>(n) < sizeof path;
}

// Step 2: where the model comes from.
void FindModel(MapTables& tables, MapEntry& entry) {
    const uint32_t index = entry.index;
    if (const MAP_DATA_INFO* record = FindMapRecord(entry.dataId)) {
        entry.kind = kMapKindArranged;
        entry.ready = 1;
        char path[kPathCapacity];
        if (!RecordPath(*record, path)) return Fail(entry);
        // The map table names the file: a map root without it is never built.
        varo::ReportAbsentDataFileOnce(path, "the map's model from it is not made");
        if (!RequestModel(entry, path)) return Fail(entry);
        entry.creationStep = kStepWaitModel;
        return;
    }
    entry.ready = 0;
    const uint32_t root = entry.root;
    if (root == index || root >= kMapEntryCount || !tables.entries[root].IsUsed()) return Fail(entry);
    // The root map may build the object itself.
    varo::CObject* created = nullptr;
    uint32_t dataId = entry.dataId;
    uint8_t release = entry.releaseWhenOrphaned;
    void* other[5] = {&created, &entry.index, entry.name, &dataId, &release};
    if (Send(root, map_event::kCtrlOnCreateOther, other, 5) != 0 && created != nullptr) {
        entry.SetObject(created);
        // An object its root built keeps the placement the root gave it unless the request
        // carried one of its own.
        if (entry.hasTransform != 0) ApplyTransform(entry, *created);
        const char* noPath = "";
        void* create[5] = {&entry.model, &dataId, entry.name, const_cast<char*>(noPath), &entry.index};
        created->SendEvent(map_event::kCtrlOnCreate, create, 5);
        entry.creationStep = kStepToCreate;
        return;
    }
    // Otherwise the root map names the model's path.
    char path[kPathCapacity] = {};
    uint32_t size = sizeof path;
    void* get[4] = {path, &size, entry.name, &dataId};
    Send(root, map_event::kCtrlOnGetPath, get, 4);
    path[kPathCapacity - 1] = '\0';
    if (!RequestModel(entry, path)) return Fail(entry);
    entry.creationStep = kStepWaitModel;
}

// Step 3: the model's object exists and is set up.
void WaitModel(MapEntry& entry) {
    if (entry.object == nullptr) {
        CModelController* models = GetModelController();
        if (models == nullptr || !models->IsValid(entry.model)) return Fail(entry);
        varo::CObject* object = models->GetModelObject(entry.model);
        if (object == nullptr || models->IsObjectLoading(entry.model) || models->IsModelLoading(entry.model)) return;
        entry.SetObject(object);
        ApplyTransform(entry, *object);
    }
    uint32_t dataId = entry.dataId;
    if (entry.parent < kMapEntryCount) {
        void* init[3] = {&entry.index, &entry.model, &dataId};
        Send(entry.parent, map_event::kCtrlOnChildInit, init, 3);
    }
    const MAP_DATA_INFO* record = FindMapRecord(entry.dataId);
    char path[kPathCapacity] = {};
    const char* name = record != nullptr && record->code != nullptr ? record->code : entry.name;
    // The map's base path (the record's folder), which its resources' paths are built from.
    if (record != nullptr) std::snprintf(path, sizeof path, "%s", record->basePath != nullptr ? record->basePath : "");
    void* create[5] = {&entry.model, &dataId, const_cast<char*>(name), path, &entry.index};
    entry.object->SendEvent(map_event::kCtrlOnCreate, create, 5);
    entry.creationStep = kStepToCreate;
}

// Steps 4 and 5: "CtrlOnStepToCreate" until it answers false, then the parent's child set-up.
void StepToCreate(MapEntry& entry) {
    varo::CObject* object = entry.object;
    if (object == nullptr) return Fail(entry);
    void* step[1] = {&entry.model};
    if (object->SendEvent(map_event::kCtrlOnStepToCreate, step, 1)) return;
    if (entry.parent < kMapEntryCount) {
        void* setup[2] = {&entry.index, &entry.model};
        Send(entry.parent, map_event::kCtrlOnChildSetup, setup, 2);
    }
    entry.creationStep = kStepPickHandler;
}

// Step 6: the property that answers the map's events.
void PickHandler(MapTables& tables, MapEntry& entry) {
    varo::CObject* object = entry.object;
    if (object == nullptr) return Fail(entry);
    varo::CObjectLink* handler = nullptr;
    switch (entry.kind) {
        case kMapKindArranged:
            handler = object->FindProperty("CMapArrangementParam"_h);
            if (handler == nullptr) handler = object->FindProperty("CMapAnnotateParam"_h);
            break;
        case kMapKindBlock:
            handler = object->FindProperty("CMapBlockParam"_h);
            break;
        default:
            handler = object->FindProperty("CMapAnnotateParam"_h);
            break;
    }
    entry.handler = handler;
    entry.state = kMapStateCreated;
    if (entry.index == tables.activeMap || entry.index == GetMapControllerInstance().GetCurrentMap())
        CMapWindManager::AddWindsOfMap(entry.dataId);
}

}  // namespace map_creation_detail

void StepMapCtrlObjectCreate(MapTables& tables, uint32_t index) {
    using namespace map_creation_detail;
    if (index >= kMapEntryCount) return;
    MapEntry& entry = tables.entries[index];
    if (!entry.IsUsed() || !entry.IsLoading()) return;
    if (entry.state == kMapStateRequested) {
        // The work starts at the next step: a map released and asked for again in one frame
        // (a map change) finds its old model gone by then, not still holding its name.
        entry.state = kMapStateCreating;
        entry.creationStep = kStepFindModel;
        return;
    }
    switch (entry.creationStep) {
        case kStepFindModel:
            FindModel(tables, entry);
            break;
        case kStepWaitModel:
            WaitModel(entry);
            break;
        case kStepToCreate:
            entry.state = kMapStateCreating2;
            StepToCreate(entry);
            break;
        case kStepPickHandler:
            PickHandler(tables, entry);
            break;
        default:
            Fail(entry);
            break;
    }
}

}  // namespace vesk
