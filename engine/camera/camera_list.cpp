// The camera list and its helpers.
#include "engine/camera/camera_list.h"

#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
namespace camera_list_detail {

// Keeps the fixed array of camera pointers that camera calls go through, with GetCamera as the
// shared index and null check and index 0 as the main camera. The list does not own the cameras:
// clearing it forgets the pointers and destroys nothing, so it has to be cleared or repointed
// before they are destroyed. Until SetUpCameraList runs, the count is 0 and lookups give null.
CCamera* g_cameras[kCameraListSize] = {};
uint32_t g_count = 0;

}  // namespace camera_list_detail

using camera_list_detail::g_cameras;
using camera_list_detail::g_count;

// A null array empties the list just as ClearCameraList does. Single entries may be null as well,
// and the count is still kCameraListSize, so an index below GetCameraCount does not promise a
// camera.
void SetUpCameraList(CCamera* const* cameras) {
    for (uint32_t i = 0; i < kCameraListSize; ++i) g_cameras[i] = cameras != nullptr ? cameras[i] : nullptr;
    g_count = cameras != nullptr ? kCameraListSize : 0;
}

void ClearCameraList() {
    for (CCamera*& camera : g_cameras) camera = nullptr;
    g_count = 0;
}

CCamera* GetCamera(uint32_t index) {
    return index < g_count ? g_cameras[index] : nullptr;
}

uint32_t GetCameraCount() {
    return g_count;
}

bool IsCameraActive(uint32_t index) {
    const CCamera* camera = GetCamera(index);
    return camera != nullptr && camera->IsActiveInHierarchy();
}

void SetCameraActive(uint32_t index, bool on) {
    if (CCamera* camera = GetCamera(index)) camera->SetFlag(kObjectEnabled, on);
}

void CopyCamera(uint32_t dst, uint32_t src, bool flag) {
    CCamera* to = GetCamera(dst);
    CCamera* from = GetCamera(src);
    if (to != nullptr && from != nullptr && to != from) to->CopyFrom(*from, flag);
}

void WarpMainCamera(const TVector3& pos, const TVector3& ref, bool flag) {
    if (CCamera* camera = GetCamera(0)) camera->SendWarpCamera(pos, ref, flag);
}

void RecalcMainCamera(bool a, bool b) {
    if (CCamera* camera = GetCamera(0)) camera->SendRecalcCamera(a, b);
}

void RotateMainCamera(float x, float y) {
    if (CCamera* camera = GetCamera(0)) camera->SendRotateCamera(x, y, true);
}

bool SendMainCameraEvent(uint32_t hash, void* argument, int32_t count) {
    CCamera* camera = GetCamera(0);
    return camera != nullptr && camera->SendEvent(hash, argument, count);
}

CProperty* AddMainCameraComponent(uint32_t classHash) {
    CCamera* camera = GetCamera(0);
    return camera != nullptr ? CreateRegisteredObject(camera, camera->GetMemHandle(), classHash) : nullptr;
}

CComponent* FindCameraComponent(uint32_t classHash) {
    CCamera* camera = GetCamera(0);
    if (camera == nullptr || classHash == 0) return nullptr;
    for (CObjectLink* link = camera->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (link->GetTypeNameHash() != classHash) continue;
        // The property list can also hold links that are not components; one whose hash matches
        // but whose cast fails is passed over and the search goes on.
        if (auto* component = dynamic_cast<CComponent*>(link)) return component;
    }
    return nullptr;
}

// Takes away the first match alone, so a second component of the same class stays until another
// call. Pointers obtained earlier from FindCameraComponent for it must not be used afterwards.
bool RemoveMainCameraComponent(uint32_t classHash) {
    CCamera* camera = GetCamera(0);
    CComponent* component = FindCameraComponent(classHash);
    if (camera == nullptr || component == nullptr) return false;
    camera->RemoveProperty(component);
    return true;
}

void ClearCameraCtrlBreaks() {
    for (uint32_t i = 0; i < g_count; ++i)
        if (g_cameras[i] != nullptr) g_cameras[i]->SetCtrlBreak(false);
}

// Covers inactive cameras too, since no activity check is made. CameraCtrlPrePhase calls this
// ahead of the controllers.
void SaveAllCameraStates() {
    for (uint32_t i = 0; i < g_count; ++i)
        if (g_cameras[i] != nullptr) g_cameras[i]->SaveState();
}

}  // namespace varo
