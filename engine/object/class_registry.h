// The class registry: every property and component class that is created by name has one static
// ClassRegistration, appended in start-up order and never removed. Creation finds the class by
// its name hash, takes a slot of the class's object pool when it has one (else memory-area
// memory), builds the object through the class's creator and links it into its owner.
// Registries are filled before the main code runs and are read-only afterwards.
#pragma once

#include <cstdint>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/list_memory.h"
#include "engine/object/object_link.h"

namespace varo {

class CObject;
class CResProperty;

// Creates one object: in `memory` when given, else in memory of the class's size taken from the
// area of `allocatorId`. Stores the allocator id as the link's memory handle. Answers null when
// nothing could be made, or the null link (GetNullLink) when it handled the request without
// making a link.
using ClassCreatorFn = CProperty* (*)(uint8_t allocatorId, void* memory, CObject* owner,
                                      CResProperty* resProperty);

struct ClassRegistration {
    const char* m_pName = nullptr;
    ClassCreatorFn m_creator = nullptr;
    CClassPool* m_pPool = nullptr;  // &m_pool once registered
    uint8_t m_noAllocScope = 0;  // 1: never created inside an allocation group of the owner's area
    // Capacity 0 and no buffer until the class's data gives a pool size; its element size is the
    // object size given at registration until the buffer is created.
    CClassPool m_pool;
    uint32_t m_nameHash = 0;
    int32_t m_liveCount = 0;  // objects of the class alive now
    // The size given at registration (or completion). 0: the class makes no object; its creator
    // only handles the entry it is given and answers the null link.
    uint32_t m_objectSize = 0;
    ClassRegistration* m_pNext = nullptr;
};

// A registration list in registration order. Its fields start at zero in static storage.
struct ClassRegistryList {
    ClassRegistration* m_pHead = nullptr;
    ClassRegistration* m_pTail = nullptr;
    uint32_t m_count = 0;
};

// The program's registry (224 classes after start-up).
extern ClassRegistryList ClassRegistry;

// Fills `record` (empty pool with `objectSize` pending, live count 0, name hash) and appends it
// to `list` (the program's registry by default). Returns the record.
ClassRegistration* RegisterClassPool(ClassRegistration* record, const char* name, ClassCreatorFn creator,
                                     uint32_t objectSize, uint8_t noAllocScope);
ClassRegistration* RegisterClassPool(ClassRegistryList& list, ClassRegistration* record, const char* name,
                                     ClassCreatorFn creator, uint32_t objectSize, uint8_t noAllocScope);

// The first registration in list order with that name hash; 0 gives null without searching.
ClassRegistration* FindClassRegistration(uint32_t classHash);
ClassRegistration* FindClassRegistration(const ClassRegistryList& list, uint32_t classHash);
ClassRegistration* GetClassRegistrations();
uint32_t GetClassRegistrationCount();

// Gives a class registered with a pending creator its real creator and object size (the game
// binds its classes this way at start-up, since the engine's table cannot name them). Refused
// (false) for an unknown hash, a class that already has its creator, a null creator or a pool
// that already has its buffer.
bool CompleteClassRegistration(uint32_t classHash, ClassCreatorFn creator, uint32_t objectSize);
// True while the class still has the creator that answers null for a class not built yet.
bool IsClassCreatorPending(const ClassRegistration* registration);
// What a pending creator does when asked for an object: says on stderr that the class is not built.
void ReportPendingClassCreator(const char* name);
// Completes the registration of T (creator T::Create, size sizeof(T)) and binds it to T through
// T::BindRegistration; false, with nothing bound, when CompleteClassRegistration refuses.
template <class T>
bool CompleteAndBindClass(uint32_t classHash) {
    if (!CompleteClassRegistration(classHash, &T::Create, static_cast<uint32_t>(sizeof(T)))) return false;
    T::BindRegistration(FindClassRegistration(classHash));
    return true;
}

// The one static link that is never attached anywhere: a creator's answer for "handled, nothing
// made". The creation path never links, registers or frees it.
CProperty* GetNullLink();

// Creation. By name: the create override first, then a named component preset of the current
// resource property manager (stored values named apart from their class, which is made with
// them), then the registered class of that name hash.
CProperty* CreateRegisteredObject(CObject* owner, uint8_t allocatorId, uint32_t classHash);
CProperty* CreateRegisteredObject(const ClassRegistryList& list, CObject* owner, uint8_t allocatorId,
                                  uint32_t classHash);
// The same creation, the link made and joined to its owner but not yet registered with its type:
// for a caller that gives it its values first and then registers it (Register), so that the link
// starts once, with them.
CProperty* CreateRegisteredObjectUnstarted(CObject* owner, uint8_t allocatorId, uint32_t classHash);
CProperty* CreateFromClassPool(CObject* owner, uint8_t allocatorId, ClassRegistration* registration,
                               bool registerNow, CResProperty* resProperty);
CProperty* CreateFromResProperty(CObject* owner, uint8_t allocatorId, CResProperty* resProperty);
CProperty* CreateFromRegistration(CObject* owner, uint8_t allocatorId, ClassRegistration* registration);

// Links made here are destroyed by their owner (CObject::RemoveProperty, release) or with
// DestroyObjectLink: back to their pool slot, or freed to the area of their memory handle.

// The shared pool of plain objects: capacity from "OBJECT_MAX_NUM" at start-up (0: no pool).
CClassPool& GetObjectPool();
// The same pool under the name the effect and menu code use.
inline CClassPool& GetPlainObjectPool() {
    return GetObjectPool();
}
// Gives the pool its buffer (element size of CObject); capacity 0 leaves it without one (true).
// A pool that has its buffer is not re-created (false).
bool CreateObjectPool(uint8_t allocatorId, uint32_t capacity);
// Shutdown: frees the buffer, then sets the element size to 0 (a later create sets it again).
void ReleaseObjectPool();
// A plain object in a free slot of the object pool (its pool field set, no group anchor until one
// is asked for), else in memory of the area of `allocatorId`; null when the area gives none.
CObject* CreatePooledObject(uint8_t allocatorId, const char* name, CObject* parent, uint32_t searchList);

// Gives a class pool its buffer of `capacity` elements of `elementSize` bytes. Capacity 0 leaves
// it without one (true); a pool that has its buffer is not re-created (false).
bool CreateClassPool(CClassPool& pool, uint32_t elementSize, uint8_t allocatorId, uint32_t capacity);

// Creation override: given a class hash and an allocator id, a resource property to create from,
// or null to go on with the registry. Unset in the system as built.
using ClassCreateOverrideFn = CResProperty* (*)(uint32_t classHash, uint8_t allocatorId);
ClassCreateOverrideFn SetCreateOverride(ClassCreateOverrideFn override);  // returns the previous one
ClassCreateOverrideFn GetCreateOverride();
CResProperty* AskCreateOverride(uint32_t classHash, uint8_t allocatorId);

// Releases every registration's pool buffer (slots are not destroyed: the objects in them were
// released with their owners) and sets its pending object size to 0 (shut-down).
void ReleaseAllClassPools();
void ReleaseAllClassPools(ClassRegistryList& list);

// The creator of a property class T: made in the given memory, or in the allocator's area, which
// it keeps for its release.
template <class T>
CProperty* CreatePropertyOf(uint8_t allocatorId, void* memory, CObject*, CResProperty*) {
    void* place = memory;
    if (place == nullptr) {
        place = AllocateFromAllocator(sizeof(T), allocatorId & kAreaIdMask, {alignof(T) > 16 ? alignof(T) : 16, 0});
        if (place == nullptr) return nullptr;
    }
    T* object = ::new (place) T();
    object->SetMemHandle(allocatorId);
    return object;
}

// Adds a T to the object for a class that is made by its own maker, not through the class
// registry's lines: its registration is its own, bound by name at the first call. Null without an
// object or when nothing could be made.
template <class T>
T* AddUnlistedProperty(CObject* object, const char* name) {
    static ClassRegistration s_registration;
    if (s_registration.m_creator == nullptr) {
        s_registration.m_pName = name;
        s_registration.m_creator = &CreatePropertyOf<T>;
        s_registration.m_nameHash = CalcNameHash(name);
    }
    if (object == nullptr) return nullptr;
    CProperty* made = CreateFromClassPool(object, 0, &s_registration, true, nullptr);
    return made != nullptr && made != GetNullLink() ? dynamic_cast<T*>(made) : nullptr;
}

// The binding of a concrete class T over Base (CProperty or a class derived from it): the class's
// creator, and the live count of its registration kept by every constructor and destructor. The
// registration is bound when the class's table line is registered (BindRegistration).
template <class T, class Base>
class TAddPropertyCreator : public Base {
public:
    TAddPropertyCreator() {
        if (s_pRegistration != nullptr) ++s_pRegistration->m_liveCount;
    }
    ~TAddPropertyCreator() override {
        if (s_pRegistration != nullptr) --s_pRegistration->m_liveCount;
    }

    static CProperty* Create(uint8_t allocatorId, void* memory, CObject* owner, CResProperty* resource) {
        return CreatePropertyOf<T>(allocatorId, memory, owner, resource);
    }
    static void BindRegistration(ClassRegistration* registration) { s_pRegistration = registration; }
    static ClassRegistration* GetRegistration() { return s_pRegistration; }

private:
    static inline ClassRegistration* s_pRegistration = nullptr;
};

}  // namespace varo
