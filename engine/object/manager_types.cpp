// One pre-run hook per manager type (a template instance per index), so the hook knows its row
// without a lookup. Types are created on the main thread only.
#include "engine/object/manager_types.h"

#include <array>
#include <memory>
#include <utility>

#include "engine/object/component_type.h"

namespace varo {
namespace manager_types_detail {

// Builds one component type per manager on first request and gives it a hook instantiated for its
// index. The hook calls the work installed at that index with the phase and the type's step time,
// then applies the answer rule of its row. Rows, works, types and hooks share the index, so the
// rows must keep the order of ManagerType. Work may be installed before or after its type is made,
// because the hook looks it up on each call.
constexpr ManagerTypeInfo kManagerTypes[kManagerTypeCount] = {
    {"COmnidirectionalShadowManager", 0xA, ManagerHookResult::kTrue},
    {"gmdCAnimationAsync", 0x2, ManagerHookResult::kTrue},
    {"CHoldFuncManager", 0x2, ManagerHookResult::kTrue},
    {"CColorObjectManager", 0x1C0, ManagerHookResult::kFalse},
    {"CSceneManager", 0x1CF, ManagerHookResult::kFalseWithoutManager},
    {"CMenuController", 0x4F, ManagerHookResult::kTrue},
    {"CVideoUtility", 0x8, ManagerHookResult::kTrue},
    {"CMovieUtility", 0x2, ManagerHookResult::kAsReturned},
    {"CEventUtility", 0x6, ManagerHookResult::kTrue},
    {"CEventEndUtility", 0x4, ManagerHookResult::kFalseWithoutManager},
    {"CEffectUtility", 0xF, ManagerHookResult::kTrue},
    {"CLineEffUtility", 0x1A, ManagerHookResult::kAsReturned},
    {"CCmdEffectUtility", 0x6, ManagerHookResult::kTrue},
    {"CProjEffUtility", 0xC, ManagerHookResult::kTrue},
    {"CObjLuaManager", 0x2, ManagerHookResult::kTrue},
    {"CPhysicsClothUtility", 0x108, ManagerHookResult::kFalse},
    {"CPhysXManager", 0x4, ManagerHookResult::kFalse},
    {"CWaitPhysX", 0x8, ManagerHookResult::kFalse},
    {"CCollisionManager", 0x2, ManagerHookResult::kFalseWithoutManager},
};

ManagerWorkFn g_managerWork[kManagerTypeCount] = {};
std::unique_ptr<CComponentType> g_managerTypes[kManagerTypeCount];
ObjLuaSlotStepFn g_objLuaStep = nullptr;
uint32_t g_objLuaCursor = 0;

// Ignores the phase, so each call of the hook moves the rotation on by one slot.
bool ObjLuaWork(uint32_t, float) {
    RunObjLuaRotation();
    return true;
}

template <uint32_t Index>
bool ManagerPreRun(CComponentType* type, uint32_t phase) {
    const ManagerWorkFn work = g_managerWork[Index];
    // With no work installed the answer is false, which only the last two rules pass on; a kTrue
    // type still answers true.
    const bool answer = work != nullptr ? work(phase, type->GetDeltaTime()) : false;
    switch (kManagerTypes[Index].result) {
        case ManagerHookResult::kTrue:
            return true;
        case ManagerHookResult::kFalse:
            return false;
        case ManagerHookResult::kAsReturned:
        case ManagerHookResult::kFalseWithoutManager:
            return answer;
    }
    return false;
}

template <uint32_t... I>
constexpr auto MakeHooks(std::integer_sequence<uint32_t, I...>) {
    return std::array<ComponentPreUpdateFn, sizeof...(I)>{&ManagerPreRun<I>...};
}
constexpr auto kManagerHooks = MakeHooks(std::make_integer_sequence<uint32_t, kManagerTypeCount>{});

}  // namespace manager_types_detail

// The modulo keeps the index inside the table: kCount (19) gives row 0, whereas SetManagerWork
// ignores it and GetManagerComponentType answers null.
const ManagerTypeInfo& GetManagerTypeInfo(ManagerType type) {
    return manager_types_detail::kManagerTypes[static_cast<uint32_t>(type) % kManagerTypeCount];
}

void SetManagerWork(ManagerType type, ManagerWorkFn work) {
    const uint32_t index = static_cast<uint32_t>(type);
    if (index < kManagerTypeCount) manager_types_detail::g_managerWork[index] = work;
}

CComponentType* GetManagerComponentType(ManagerType type, uint32_t phaseMask) {
    using namespace manager_types_detail;
    const uint32_t index = static_cast<uint32_t>(type);
    if (index >= kManagerTypeCount) return nullptr;
    if (!g_managerTypes[index]) {
        // The rotation is a default: work set earlier stays, and setting null later stops the
        // rotation until the type is made anew.
        if (type == ManagerType::kObjLuaManager && g_managerWork[index] == nullptr) {
            g_managerWork[index] = &ObjLuaWork;
        }
        g_managerTypes[index] = std::make_unique<CComponentType>(kManagerTypes[index].name, phaseMask, true,
                                                                 kManagerHooks[index]);
    }
    return g_managerTypes[index].get();
}

void DestroyManagerComponentTypes() {
    // Installed works and the script cursor outlive the types, so a type made again carries on
    // with them; pointers handed out earlier no longer point at a type.
    for (auto& type : manager_types_detail::g_managerTypes) type.reset();
}

void SetObjLuaSlotStep(ObjLuaSlotStepFn step) {
    manager_types_detail::g_objLuaStep = step;
}

void RunObjLuaRotation() {
    using namespace manager_types_detail;
    // Without a step function the cursor still moves. It is read again after the step, so a step
    // that resets it leaves it at 1.
    if (g_objLuaStep != nullptr) g_objLuaStep(g_objLuaCursor);
    g_objLuaCursor = (g_objLuaCursor + 1) % kObjLuaSlotCount;
}

uint32_t GetObjLuaCursor() {
    return manager_types_detail::g_objLuaCursor;
}

void ResetObjLuaCursor() {
    manager_types_detail::g_objLuaCursor = 0;
}

}  // namespace varo
