// The preload manager's model operations on the world's model controller (see
// preload_model_control.h).
#include "game/model/preload_model_control.h"

#include <cstring>

#include "engine/object/object.h"
#include "game/model/model_controller.h"

namespace vesk {
namespace preload_model_control_detail {

MDL_HANDLE ToModelHandle(varo::PreLoadObjectHandle handle) {
    return MDL_HANDLE{handle.handle, handle.check};
}

// Object files ("objb…") load as objects, everything else as a skeleton or pack.
uint8_t LoadKindOf(const char* path) {
    const char* extension = nullptr;
    if (!SplitModelPath(path, nullptr, &extension)) return 0;
    return std::strncmp(extension, "objb", 4) == 0 ? 0 : 1;
}

}  // namespace preload_model_control_detail

using namespace preload_model_control_detail;

varo::PreLoadObjectHandle CPreLoadModelControl::CreateObject(const char* name, const char* path, uint32_t kind) {
    CModelController* models = GetModelController();
    if (models == nullptr || kind > 0xFF) return {};
    MDL_CREATE_INFO info;
    info.name = name;
    info.path = path;
    info.loadKind = LoadKindOf(path);
    // The area decides where the object lives and where it goes back: area 0 is memory owned
    // elsewhere and never given back.
    info.memoryArea = static_cast<uint8_t>(kind);
    const MDL_HANDLE* handle = models->AddModel(info);
    return varo::PreLoadObjectHandle{handle->serial, handle->index};
}

bool CPreLoadModelControl::ResolveObject(varo::PreLoadObjectHandle handle) {
    CModelController* models = GetModelController();
    return models != nullptr && models->GetModelObject(ToModelHandle(handle)) != nullptr;
}

void CPreLoadModelControl::ClearObjectFlags(varo::PreLoadObjectHandle handle, uint32_t mask) {
    CModelController* models = GetModelController();
    varo::CObject* object = models != nullptr ? models->GetModelObject(ToModelHandle(handle)) : nullptr;
    if (object != nullptr) object->SetFlags(static_cast<uint16_t>(object->GetFlags() & ~mask));
}

void CPreLoadModelControl::SetAnimationPreloadFlag(varo::PreLoadObjectHandle) {
    // Deliberately nothing: an animation component added now, before the object file has set the
    // object up, stays in the animation list after the object's memory has gone back. The file's
    // own set-up gives the object the component it needs.
}

void CPreLoadModelControl::DestroyObject(varo::PreLoadObjectHandle handle) {
    if (CModelController* models = GetModelController()) models->DeleteModelNow(models->Resolve(ToModelHandle(handle)));
}

bool CPreLoadModelControl::IsObjectLoading(varo::PreLoadObjectHandle handle) {
    CModelController* models = GetModelController();
    return models != nullptr && models->IsModelLoading(ToModelHandle(handle));
}

bool CPreLoadModelControl::HasCommandRoom() {
    CModelController* models = GetModelController();
    if (models == nullptr) return false;
    const ModelRequestArray& requests = models->GetRequests();
    return requests.items != nullptr && requests.count < requests.capacity;
}

bool CPreLoadModelControl::QueueCommand(uint32_t command, varo::PreLoadObjectHandle handle, const char* path,
                                        uint32_t argument) {
    CModelController* models = GetModelController();
    if (models == nullptr) return false;
    switch (command) {
        case varo::kModelCommandLoadPath:
            return models->LoadAnime(ToModelHandle(handle), path, static_cast<uint8_t>(argument));
        case varo::kModelCommandDestroy: return models->ReleaseModel(ToModelHandle(handle));
        default: return false;
    }
}

CPreLoadModelControl& GetPreLoadModelControl() {
    static CPreLoadModelControl control;
    return control;
}

}  // namespace vesk
