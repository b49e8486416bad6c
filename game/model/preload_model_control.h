// The model controller operations the preload manager uses, over the game world's model
// controller (GetModelController: none while no world holds one, when every operation fails).
// Preloaded objects are made in the memory area the manager names (15 for models, 19 for
// path-built objects) and load their file through the controller's requests; nothing is added
// to an object before its file has set it up. Main thread only.
#pragma once

#include <cstdint>

#include "engine/file/preload_manager.h"

namespace vesk {

class CPreLoadModelControl final : public varo::IPreLoadModelControl {
public:
    varo::PreLoadObjectHandle CreateObject(const char* name, const char* path, uint32_t kind) override;
    bool ResolveObject(varo::PreLoadObjectHandle handle) override;
    void ClearObjectFlags(varo::PreLoadObjectHandle handle, uint32_t mask) override;
    void SetAnimationPreloadFlag(varo::PreLoadObjectHandle handle) override;
    void DestroyObject(varo::PreLoadObjectHandle handle) override;
    bool IsObjectLoading(varo::PreLoadObjectHandle handle) override;
    bool HasCommandRoom() override;
    bool QueueCommand(uint32_t command, varo::PreLoadObjectHandle handle, const char* path,
                      uint32_t argument) override;
};

// The one the game hands the preload manager.
CPreLoadModelControl& GetPreLoadModelControl();

}  // namespace vesk
