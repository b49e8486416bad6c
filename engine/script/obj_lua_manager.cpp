// The script object table: handle allocation under the process-wide serial, stack-order slot
// reuse, and the memory watch. The watch cursor is the "CObjLuaManager" manager type's rotation
// (engine/object/manager_types.h); this file installs the step that rotation runs for each slot.
#include "engine/script/obj_lua.h"

#include "engine/foundation/registration.h"
#include "engine/object/manager_types.h"

namespace varo {
namespace obj_lua_manager_detail {

// Keeps a fixed table that turns 32-bit handles into script objects and visits its slots in turn
// to collect the ones that grew. The static functions work on one installed instance, looked up at
// each call, so the hooks stay valid when managers are swapped or removed. A handle counts only
// while its serial equals the one stored in its slot; finding, rebinding and releasing all pass
// through that check. The serial counter lives outside the instance, so a new manager continues
// the numbering of the last one.
CObjLuaManager* g_instance = nullptr;
// One serial counter for every manager: a serial is never reused by another handle until 65535
// other handles were made.
uint16_t g_serialCounter = 0;

// Skips 0, which marks an empty slot: 1 is followed by 2, and 65535 by 1.
uint16_t NextSerial(uint16_t serial) {
    return serial == 0xFFFF ? 1 : static_cast<uint16_t>(serial + 1);
}

TStartupObject<CObjLuaManager> g_defaultManager;

void ConstructDefaultObjLuaManager() {
    CObjLuaManager* manager = g_defaultManager.Construct();
    if (CObjLuaManager::GetInstance() == nullptr) CObjLuaManager::SetInstance(manager);
}

void DestroyDefaultObjLuaManager() {
    g_defaultManager.Destroy();  // its destructor uninstalls it when it is still installed
}

VARO_STARTUP_RECORD(kDefaultObjLuaManagerRecord, StartupKind::kStaticObject, kStartupRankEngine,
                    &ConstructDefaultObjLuaManager, &DestroyDefaultObjLuaManager, nullptr);

}  // namespace obj_lua_manager_detail

CObjLuaManager::CObjLuaManager() {
    // Slots are handed out in rising order at first: 0, 1, 2 and so on.
    for (uint32_t i = 0; i < kSlotCount; ++i) m_freeSlots[i] = static_cast<uint16_t>(i);
}

CObjLuaManager::~CObjLuaManager() {
    if (obj_lua_manager_detail::g_instance == this) SetInstance(nullptr);
}

CObjLuaManager* CObjLuaManager::SetInstance(CObjLuaManager* manager) {
    CObjLuaManager* previous = obj_lua_manager_detail::g_instance;
    obj_lua_manager_detail::g_instance = manager;
    if (manager != nullptr) {
        // Installing null leaves both hooks in place; they look up the instance when they run and
        // find none.
        SetObjLuaSlotStep(&CObjLuaManager::WatchSlotStep);
        SetManagerWork(ManagerType::kObjLuaManager, &CObjLuaManager::WatchWork);
    }
    return previous;
}

CObjLuaManager* CObjLuaManager::GetInstance() {
    return obj_lua_manager_detail::g_instance;
}

ObjLuaHandle CObjLuaManager::AllocHandle(CObjLua* object) {
    using namespace obj_lua_manager_detail;
    CObjLuaManager* m = g_instance;
    if (m == nullptr || object == nullptr || m->m_usedCount >= kSlotCount) return ObjLuaHandle{};
    g_serialCounter = NextSerial(g_serialCounter);
    // m_usedCount is also the stack position: entries from it upward are free slots, entries below
    // it hold 256. After slots 0, 1 and 2 are taken, releasing slot 1 lowers the count to 2 and
    // stores 1 at index 2, so the next allocation gets slot 1 under a new serial.
    const uint16_t slot = m->m_freeSlots[m->m_usedCount];
    m->m_objects[slot] = object;
    m->m_serials[slot] = g_serialCounter;
    m->m_freeSlots[m->m_usedCount] = static_cast<uint16_t>(kSlotCount);
    ++m->m_usedCount;
    return ObjLuaHandle::Make(g_serialCounter, slot);
}

bool CObjLuaManager::IsCurrent(ObjLuaHandle handle) {
    const CObjLuaManager* m = obj_lua_manager_detail::g_instance;
    if (m == nullptr || !handle) return false;
    const uint16_t slot = handle.Slot();
    // The slot part can reach 65535, so it is bounded before indexing. The test against 0 rejects
    // a value such as 0x00000005, whose serial 0 would otherwise match an empty slot 5.
    return slot < kSlotCount && m->m_serials[slot] != 0 && m->m_serials[slot] == handle.Serial();
}

void CObjLuaManager::ReleaseHandle(ObjLuaHandle handle) {
    // Also makes a second release harmless: the serial is already 0, so the slot cannot be pushed
    // on the free stack twice.
    if (!IsCurrent(handle)) return;
    CObjLuaManager* m = obj_lua_manager_detail::g_instance;
    const uint16_t slot = handle.Slot();
    --m->m_usedCount;
    m->m_freeSlots[m->m_usedCount] = slot;
    m->m_serials[slot] = 0;
    m->m_objects[slot] = nullptr;
}

CObjLua* CObjLuaManager::Find(ObjLuaHandle handle) {
    if (!IsCurrent(handle)) return nullptr;
    return obj_lua_manager_detail::g_instance->m_objects[handle.Slot()];
}

bool CObjLuaManager::Rebind(ObjLuaHandle handle, CObjLua* object) {
    if (object == nullptr || !IsCurrent(handle)) return false;
    // The serial stays, so copies of the handle held elsewhere now find the new object.
    obj_lua_manager_detail::g_instance->m_objects[handle.Slot()] = object;
    return true;
}

void CObjLuaManager::WatchSlot(uint32_t slot) {
    if (slot >= kSlotCount) return;
    CObjLua* object = m_objects[slot];
    if (object == nullptr || !object->IsMemoryWatched() || !object->HasScript()) return;
    if (object->NeedsCollect()) object->Collect();
}

void CObjLuaManager::WatchSlotStep(uint32_t slot) {
    if (CObjLuaManager* m = obj_lua_manager_detail::g_instance) m->WatchSlot(slot);
}

bool CObjLuaManager::WatchWork(uint32_t phase, float) {
    if (phase == kWatchPhase) WatchStep();
    return true;
}

void CObjLuaManager::WatchStep() {
    if (obj_lua_manager_detail::g_instance == nullptr) return;
    // Set again before each run, so the rotation calls this step even if another one was set since
    // the install.
    SetObjLuaSlotStep(&CObjLuaManager::WatchSlotStep);
    RunObjLuaRotation();
}

void CObjLuaManager::CollectAll() {
    CObjLuaManager* m = obj_lua_manager_detail::g_instance;
    if (m == nullptr) return;
    for (CObjLua* object : m->m_objects) {
        // Neither the watch flag nor the growth rule is asked here, unlike in WatchSlot.
        if (object != nullptr && object->HasScript()) object->Collect();
    }
    ResetObjLuaCursor();
}

uint32_t CObjLuaManager::GetUsedCount() {
    const CObjLuaManager* m = obj_lua_manager_detail::g_instance;
    return m != nullptr ? m->m_usedCount : 0;
}

uint32_t CObjLuaManager::GetWatchCursor() {
    return GetObjLuaCursor();
}

uint16_t CObjLuaManager::PeekNextSerial() {
    return obj_lua_manager_detail::NextSerial(obj_lua_manager_detail::g_serialCounter);
}

}  // namespace varo
