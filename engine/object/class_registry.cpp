// The class registry's list, lookups, creation paths and pool release. Creation never leaves a
// half-made link: a failed creator gives its pooled slot back and links nothing.
#include "engine/object/class_registry.h"

#include <cstdio>

#include "engine/object/class_registry_internal.h"
#include "engine/object/property/property_class_data.h"
#include "engine/object/property/res_property.h"

namespace varo {

ClassRegistryList ClassRegistry;

namespace class_registry_detail {

ClassCreateOverrideFn g_createOverride = nullptr;

// The null link: a plain property that no creation path ever links, registers or frees.
CProperty g_nullLink;

}  // namespace class_registry_detail

void ReportPendingClassCreator(const char* name) {
    std::fprintf(stderr, "class registry: \"%s\" cannot be created yet (its class is not built)\n",
                 name != nullptr ? name : "");
}

ClassRegistration* RegisterClassPool(ClassRegistryList& list, ClassRegistration* record, const char* name,
                                     ClassCreatorFn creator, uint32_t objectSize, uint8_t noAllocScope) {
    if (record == nullptr) return nullptr;
    record->m_pool.Release();
    record->m_pool.SetElementSize(objectSize);
    record->m_objectSize = objectSize;
    record->m_pName = name;
    record->m_nameHash = CalcNameHash(name);
    record->m_creator = creator;
    record->m_pPool = &record->m_pool;
    record->m_noAllocScope = noAllocScope;
    record->m_liveCount = 0;
    record->m_pNext = nullptr;
    if (list.m_pTail == nullptr) {
        list.m_pHead = record;
    } else {
        list.m_pTail->m_pNext = record;
    }
    list.m_pTail = record;
    ++list.m_count;
    return record;
}

ClassRegistration* RegisterClassPool(ClassRegistration* record, const char* name, ClassCreatorFn creator,
                                     uint32_t objectSize, uint8_t noAllocScope) {
    return RegisterClassPool(ClassRegistry, record, name, creator, objectSize, noAllocScope);
}

ClassRegistration* FindClassRegistration(const ClassRegistryList& list, uint32_t classHash) {
    if (classHash == 0) return nullptr;
    for (ClassRegistration* r = list.m_pHead; r != nullptr; r = r->m_pNext) {
        if (r->m_nameHash == classHash) return r;
    }
    return nullptr;
}

ClassRegistration* FindClassRegistration(uint32_t classHash) {
    return FindClassRegistration(ClassRegistry, classHash);
}

ClassRegistration* GetClassRegistrations() {
    return ClassRegistry.m_pHead;
}

uint32_t GetClassRegistrationCount() {
    return ClassRegistry.m_count;
}

bool CompleteClassRegistration(uint32_t classHash, ClassCreatorFn creator, uint32_t objectSize) {
    ClassRegistration* r = FindClassRegistration(classHash);
    if (r == nullptr || creator == nullptr || !IsClassCreatorPending(r) || r->m_pool.IsCreated())
        return false;
    r->m_creator = creator;
    r->m_pool.SetElementSize(objectSize);
    r->m_objectSize = objectSize;
    return true;
}

CProperty* GetNullLink() {
    return &class_registry_detail::g_nullLink;
}

ClassCreateOverrideFn SetCreateOverride(ClassCreateOverrideFn override) {
    const ClassCreateOverrideFn previous = class_registry_detail::g_createOverride;
    class_registry_detail::g_createOverride = override;
    return previous;
}

ClassCreateOverrideFn GetCreateOverride() {
    return class_registry_detail::g_createOverride;
}

CResProperty* AskCreateOverride(uint32_t classHash, uint8_t allocatorId) {
    const ClassCreateOverrideFn override = class_registry_detail::g_createOverride;
    return override != nullptr ? override(classHash, allocatorId) : nullptr;
}

namespace class_registry_detail {
CProperty* CreateByName(const ClassRegistryList& list, CObject* owner, uint8_t allocatorId, uint32_t classHash,
                        bool start) {
    CResProperty* source = AskCreateOverride(classHash, allocatorId);
    // A named component preset: stored values under a name of their own over a registered class
    // ("CColCollection_Human" over "CColCollection"); the class is made with those values. A
    // class's own stored defaults are not a preset: a plain class name keeps the path below.
    if (source == nullptr) {
        if (const CResPropertyManager* manager = GetResPropertyManager()) {
            CResProperty* preset = manager->FindData(classHash);
            if (preset != nullptr && preset->m_pRegistration != nullptr &&
                preset->m_pRegistration->m_nameHash != classHash)
                source = preset;
        }
    }
    CProperty* link = nullptr;
    if (source != nullptr) {
        if (source->m_pRegistration == nullptr) return nullptr;
        link = CreateFromClassPool(owner, allocatorId, source->m_pRegistration, false, source);
    } else {
        ClassRegistration* r = FindClassRegistration(list, classHash);
        if (r == nullptr) return nullptr;
        link = CreateFromClassPool(owner, allocatorId, r, false, nullptr);
    }
    if (start && link != nullptr && link != GetNullLink()) link->Register();
    return link;
}
}  // namespace class_registry_detail

CProperty* CreateRegisteredObject(const ClassRegistryList& list, CObject* owner, uint8_t allocatorId,
                                  uint32_t classHash) {
    return class_registry_detail::CreateByName(list, owner, allocatorId, classHash, true);
}

CProperty* CreateRegisteredObject(CObject* owner, uint8_t allocatorId, uint32_t classHash) {
    return CreateRegisteredObject(ClassRegistry, owner, allocatorId, classHash);
}

CProperty* CreateRegisteredObjectUnstarted(CObject* owner, uint8_t allocatorId, uint32_t classHash) {
    return class_registry_detail::CreateByName(ClassRegistry, owner, allocatorId, classHash, false);
}

CProperty* CreateFromClassPool(CObject* owner, uint8_t allocatorId, ClassRegistration* registration,
                               bool registerNow, CResProperty* resProperty) {
    // Every link joins its owner: without one there is nothing to create for.
    if (owner == nullptr || registration == nullptr || registration->m_creator == nullptr) return nullptr;
    CClassPool* const pool = registration->m_pPool;

    // 1. A pool slot when the class has a pool with room.
    void* slot = (pool != nullptr && pool->IsCreated()) ? pool->Alloc() : nullptr;

    // 2. Without one, the area: the caller's, else the owner's (inside a group on the owner).
    uint8_t id = allocatorId;
    bool groupOpen = false;
    if (slot == nullptr) {
        const uint8_t ownerHandle = class_registry_detail::OwnerMemHandle(owner);
        if (ownerHandle != 0 && allocatorId == 0) {
            id = ownerHandle;
            if (registration->m_noAllocScope == 0 && !class_registry_detail::OwnerIsPooled(owner)) {
                groupOpen = BeginGroupOnBlock(id, class_registry_detail::OwnerGroupHead(owner));
            }
        }
        // An owner whose memory is owned elsewhere and id 0 leave id 0: area 0 serves nothing,
        // so a creator that needs memory answers null.
    }

    // 3. The creator; 4. the group closes only when it opened.
    CProperty* link = registration->m_creator(id, slot, owner, resProperty);
    if (groupOpen) EndGroupOnArea(id);

    // 6. The null link and failures give the slot back.
    if (link == nullptr || link == GetNullLink()) {
        if (slot != nullptr) pool->Free(slot);
        return link;
    }

    // 5. Completion.
    if (groupOpen) link->SetMemHandle(0);  // the group owns the memory
    if (slot != nullptr) link->SetPool(pool);
    link->SetTypeName(registration->m_pName);
    link->SetObject(owner);
    class_registry_detail::PushOwnerLink(owner, link);
    if (registerNow) link->Register();
    if (resProperty != nullptr) link->ApplyResProperty(resProperty);
    return link;
}

CProperty* CreateFromResProperty(CObject* owner, uint8_t allocatorId, CResProperty* resProperty) {
    if (resProperty == nullptr || resProperty->m_pRegistration == nullptr) return nullptr;
    CProperty* link =
        CreateFromClassPool(owner, allocatorId, resProperty->m_pRegistration, false, resProperty);
    if (link != nullptr && link != GetNullLink()) link->Register();
    return link;
}

CProperty* CreateFromRegistration(CObject* owner, uint8_t allocatorId, ClassRegistration* registration) {
    CProperty* link = CreateFromClassPool(owner, allocatorId, registration, false, nullptr);
    if (link != nullptr && link != GetNullLink()) link->Register();
    return link;
}

void ReleaseAllClassPools(ClassRegistryList& list) {
    for (ClassRegistration* r = list.m_pHead; r != nullptr; r = r->m_pNext) {
        r->m_pool.Release();
        r->m_pool.SetElementSize(0);
    }
}

void ReleaseAllClassPools() {
    ReleaseAllClassPools(ClassRegistry);
}

}  // namespace varo
