// The owner side of class-registry creation (the owner's memory handle, pool and property list),
// the object system's property factory, and the shared pool of plain objects.
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/class_registry_internal.h"
#include "engine/object/object.h"

namespace varo {
namespace class_registry_detail {

uint8_t OwnerMemHandle(const CObject* owner) {
    return owner != nullptr ? owner->GetMemHandle() : 0;
}
bool OwnerIsPooled(const CObject* owner) {
    return owner != nullptr && owner->GetPool() != nullptr;
}
void* OwnerGroupHead(CObject* owner) {
    return owner;
}
void PushOwnerLink(CObject* owner, CProperty* link) {
    if (owner != nullptr) owner->PushProperty(link);
}

CObjectLink* CreatePropertyForObject(CObject* owner, uint8_t allocatorId, uint32_t classHash) {
    CProperty* link = CreateRegisteredObject(owner, allocatorId, classHash);
    return link != GetNullLink() ? link : nullptr;
}

void InstallPropertyFactory() {
    SetPropertyFactory(&CreatePropertyForObject);
}

VARO_STARTUP_RECORD(kPropertyFactoryRecord, StartupKind::kStaticObject, kStartupRankObject,
                    &InstallPropertyFactory, nullptr, nullptr);

// The pool of plain objects: empty until start-up gives it a capacity. It knows its element size
// (one CObject) from construction, with or without a buffer.
constinit CListDataPool<CListDataMemory<0>> g_objectPool{sizeof(CObject)};

}  // namespace class_registry_detail

bool CreateClassPool(CClassPool& pool, uint32_t elementSize, uint8_t allocatorId, uint32_t capacity) {
    if (pool.IsCreated()) return capacity == 0;
    // The element size is set also for a pool that stays empty (a start-up after a shutdown).
    pool.SetElementSize(elementSize);
    if (capacity == 0) return true;
    return pool.Create(allocatorId, capacity);
}

CClassPool& GetObjectPool() {
    return class_registry_detail::g_objectPool;
}

bool CreateObjectPool(uint8_t allocatorId, uint32_t capacity) {
    return CreateClassPool(class_registry_detail::g_objectPool, sizeof(CObject), allocatorId, capacity);
}

void ReleaseObjectPool() {
    class_registry_detail::g_objectPool.Release();
    class_registry_detail::g_objectPool.SetElementSize(0);
}

CObject* CreatePooledObject(uint8_t allocatorId, const char* name, CObject* parent, uint32_t searchList) {
    CClassPool& pool = class_registry_detail::g_objectPool;
    if (pool.IsCreated() && pool.GetElementSize() >= sizeof(CObject)) {
        if (void* slot = pool.Alloc()) {
            CObject* object = ::new (slot) CObject(allocatorId, name, parent, searchList);
            object->SetPool(&pool);  // also drops the group anchor: pooled objects make theirs on demand
            return object;
        }
    }
    return CreateObjectInArea<CObject>(allocatorId, name, parent, searchList);
}

}  // namespace varo
