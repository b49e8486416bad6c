// The manager component types: component types with no components that take part in the frame
// through their pre-run hook alone (run-when-empty, no own job, parallel/no-join masks 0). Each
// type's work is installed by the subsystem that owns the manager; the hook's answer follows the
// type's rule (always true, always false, the work's answer, or false while the manager does not
// exist). Also the script-object rotation: one of 256 slots steps per frame.
#pragma once

#include <cstdint>

namespace varo {

class CComponentType;

enum class ManagerType : uint8_t {
    kOmnidirectionalShadowManager,
    kAnimationAsync,
    kHoldFuncManager,
    kColorObjectManager,
    kSceneManager,
    kMenuController,
    kVideoUtility,
    kMovieUtility,
    kEventUtility,
    kEventEndUtility,
    kEffectUtility,
    kLineEffUtility,
    kCmdEffectUtility,
    kProjEffUtility,
    kObjLuaManager,
    kPhysicsClothUtility,
    kPhysXManager,
    kWaitPhysX,
    kCollisionManager,
    kCount,
};
inline constexpr uint32_t kManagerTypeCount = static_cast<uint32_t>(ManagerType::kCount);

enum class ManagerHookResult : uint8_t { kTrue, kFalse, kAsReturned, kFalseWithoutManager };

struct ManagerTypeInfo {
    const char* name;
    uint16_t phaseMask;  // the mask the start-up passes
    ManagerHookResult result;
};
const ManagerTypeInfo& GetManagerTypeInfo(ManagerType type);

// The manager's work for one phase; `stepTime` is the type's step time. Its answer matters for
// kAsReturned; for kFalseWithoutManager, false means "the manager does not exist".
using ManagerWorkFn = bool (*)(uint32_t phase, float stepTime);
// Installs the work (null: the manager does not exist; the hook then does nothing).
void SetManagerWork(ManagerType type, ManagerWorkFn work);

// The type getter: created on first use with `phaseMask` (later calls return the same type).
CComponentType* GetManagerComponentType(ManagerType type, uint32_t phaseMask);
// Destroys the types made so far (tests; they leave the global type list).
void DestroyManagerComponentTypes();

// The script-object rotation of "CObjLuaManager": the slot at the cursor runs `step` (which
// checks that its object exists, is enabled, has a script and is due), then the cursor moves on
// by one, wrapping from 255 to 0.
inline constexpr uint32_t kObjLuaSlotCount = 256;
using ObjLuaSlotStepFn = void (*)(uint32_t slot);
void SetObjLuaSlotStep(ObjLuaSlotStepFn step);
void RunObjLuaRotation();
uint32_t GetObjLuaCursor();
void ResetObjLuaCursor();

}  // namespace varo
