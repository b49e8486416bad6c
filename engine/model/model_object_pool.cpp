// The shared pool of model objects, and the start-up step that sizes it with the plain one.
#include "engine/model/model_object_pool.h"

#include <new>

#include "engine/foundation/hash.h"
#include "engine/object/class_registry.h"
#include "engine/runtime/system_config.h"

namespace varo {
namespace model_object_pool_detail {

// Empty until start-up gives it a capacity.
constinit CListDataPool<CListDataMemory<0>> g_modelObjectPool;

}  // namespace model_object_pool_detail

CClassPool& GetModelObjectPool() {
    return model_object_pool_detail::g_modelObjectPool;
}

bool CreateModelObjectPool(uint8_t allocatorId, uint32_t capacity) {
    return CreateClassPool(model_object_pool_detail::g_modelObjectPool, sizeof(CModelObject), allocatorId,
                           capacity);
}

void ReleaseModelObjectPool() {
    model_object_pool_detail::g_modelObjectPool.Release();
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
    CClassPool& pool = model_object_pool_detail::g_modelObjectPool;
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
