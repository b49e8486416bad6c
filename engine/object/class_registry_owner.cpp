// The owner side of class-registry creation (the owner's memory handle, pool and property list),
// the object system's property factory, and the shared pools of plain objects.
#include "engine/foundation/registration.h"
#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/class_registry_internal.h"
#include "engine/object/object.h"
#include "engine/runtime/system_config.h"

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

// The pools of plain and of model objects: empty until start-up gives them a capacity. The plain
// pool knows its element size (one CObject) from construction, with or without a buffer.
constinit CListDataPool<CListDataMemory<0>> g_objectPool{sizeof(CObject)};
constinit CListDataPool<CListDataMemory<0>> g_modelObjectPool;

bool CreatePool(CClassPool& pool, uint32_t elementSize, uint8_t allocatorId, uint32_t capacity) {
    if (pool.IsCreated()) return capacity == 0;
    // The element size is set also for a pool that stays empty (a start-up after a shutdown).
    pool.SetElementSize(elementSize);
    if (capacity == 0) return true;
    return pool.Create(allocatorId, capacity);
}

}  // namespace class_registry_detail

CClassPool& GetObjectPool() {
    return class_registry_detail::g_objectPool;
}

bool CreateObjectPool(uint8_t allocatorId, uint32_t capacity) {
    return class_registry_detail::CreatePool(class_registry_detail::g_objectPool, sizeof(CObject),
                                             allocatorId, capacity);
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

CClassPool& GetModelObjectPool() {
    return class_registry_detail::g_modelObjectPool;
}

bool CreateModelObjectPool(uint8_t allocatorId, uint32_t capacity) {
    return class_registry_detail::CreatePool(class_registry_detail::g_modelObjectPool, sizeof(CModelObject),
                                             allocatorId, capacity);
}

void ReleaseModelObjectPool() {
    class_registry_detail::g_modelObjectPool.Release();
}

bool CreateObjectPoolsFromConfig() {
    using varo::operator""_h;
    const int32_t objects = GetSystemConfigValue("OBJECT_MAX_NUM"_h, 0);
    const int32_t models = GetSystemConfigValue("GMD_OBJECT_MAX_NUM"_h, 0);
    const bool a = CreateObjectPool(kAreaConstant, objects > 0 ? static_cast<uint32_t>(objects) : 0u);
    const bool b = CreateModelObjectPool(kAreaConstant, models > 0 ? static_cast<uint32_t>(models) : 0u);
    return a && b;
}

CModelObject* CreatePooledModelObject(uint8_t allocatorId, const char* name, CObject* parent,
                                      uint32_t searchList) {
    CClassPool& pool = class_registry_detail::g_modelObjectPool;
    if (pool.IsCreated() && pool.GetElementSize() >= sizeof(CModelObject)) {
        if (void* slot = pool.Alloc()) {
            auto* object = ::new (slot) CModelObject(allocatorId, name, parent, searchList);
            object->SetPool(&pool);  // also drops the group anchor: pooled objects make theirs on demand
            return object;
        }
    }
    return CreateObjectInArea<CModelObject>(allocatorId, name, parent, searchList);
}

}  // namespace varo
