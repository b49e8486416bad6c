// The camera list: the four cameras that live from start-up to exit (the application creates
// them and points the list at them), camera 0 being the main camera the game moves and the
// renderer draws with. Main thread only. Index and null checks make every call on a missing
// camera a no-op answering false or null.
#pragma once

#include <cstdint>

#include "engine/camera/camera.h"

namespace varo {

class CComponent;
class CProperty;

inline constexpr uint32_t kCameraListSize = 4;

// Points the list at `cameras` (kCameraListSize entries) / empties it.
void SetUpCameraList(CCamera* const* cameras);
void ClearCameraList();
CCamera* GetCamera(uint32_t index);
uint32_t GetCameraCount();

bool IsCameraActive(uint32_t index);
void SetCameraActive(uint32_t index, bool on);
void CopyCamera(uint32_t dst, uint32_t src, bool flag);

void WarpMainCamera(const TVector3& pos, const TVector3& ref, bool flag);
void RecalcMainCamera(bool a, bool b);
void RotateMainCamera(float x, float y);
// The object event broadcast on camera 0.
bool SendMainCameraEvent(uint32_t hash, void* argument = nullptr, int32_t count = 0);
// A component of the registered class on camera 0, in camera 0's allocator.
CProperty* AddMainCameraComponent(uint32_t classHash);
// The first component of camera 0 whose bare class name hashes to `classHash`.
CComponent* FindCameraComponent(uint32_t classHash);
// Destroys that component of camera 0; false when camera 0 has none.
bool RemoveMainCameraComponent(uint32_t classHash);

void ClearCameraCtrlBreaks();
void SaveAllCameraStates();

}  // namespace varo
