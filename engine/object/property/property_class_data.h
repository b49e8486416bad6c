// The resource property manager: the resource properties of every property class read from the
// property data files, kept by class hash in a keyed list of capacity 1024. A class is added only
// after its base class, and only when it is registered (or marked explicit-no-base). One manager
// is current at a time; a default manager exists from program start.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/memory/list_memory.h"
#include "engine/object/property/res_property.h"

namespace varo {

class IAllocator;
class PropertyDataSet;
struct PropertyClassInfo;

class CResPropertyManager {
public:
    static constexpr uint32_t kCapacity = 1024;

    // One class: its resource property and the area the property's memory came from.
    struct CPropertyClassData {
        uint8_t m_allocatorId = 0;
        uint32_t m_classHash = 0;
        CResProperty* m_pResProperty = nullptr;

        static constexpr auto kListKey = &CPropertyClassData::m_classHash;
        static constexpr auto kListOwnerId = &CPropertyClassData::m_allocatorId;
        static constexpr auto kListOwned = &CPropertyClassData::m_pResProperty;

        // Clears the resource property's value tables (its memory stays with the element).
        void Clear() {
            if (m_pResProperty != nullptr) m_pResProperty->ClearValues();
        }
        // Bytes held by the resource property's value tables (0 without one).
        uint64_t GetByteSize() const { return m_pResProperty != nullptr ? m_pResProperty->GetByteSize() : 0; }
    };
    using ClassList = CListData<CPropertyClassData, uint32_t, CListDataMemory<1>,
                                CListDataRefReleaseIF<CPropertyClassData, uint32_t, 1>>;

    CResPropertyManager() = default;
    CResPropertyManager(const CResPropertyManager&) = delete;
    CResPropertyManager& operator=(const CResPropertyManager&) = delete;
    ~CResPropertyManager() = default;  // Release first: areas may be gone at exit

    // The list takes its memory from `allocator` (capacity 1024, keyed).
    bool Init(IAllocator* allocator);
    // Releases the list: every resource property is cleared and freed (unless bit 7 of its id).
    void Release();

    // Adds a class record: false when the list is full, the record's base is missing, or the class
    // is neither registered nor explicit-no-base. A class already present is not added again.
    bool AddClass(const PropertyClassInfo* record);
    // Removes a class and releases its resource property; nothing when absent.
    void RemoveClass(uint32_t classHash);
    // A class that others are built on, or that has live objects, cannot be replaced: their
    // resource properties point to it. Such a class is kept and the replacement refused.
    bool CanReplaceClass(uint32_t classHash) const;
    // Adds every class of a loaded file in file order. A class already present is replaced only
    // with `replace` (and when CanReplaceClass allows it); otherwise the later record is ignored.
    // A record whose m_instPoolWarningNum is 0 takes its m_instPoolNum first. Returns the number
    // of classes added.
    uint32_t AddClasses(PropertyDataSet& set, bool replace);

    CPropertyClassData* FindClassData(uint32_t classHash) const;
    CResProperty* FindData(uint32_t classHash) const;

    // Builds a resource property from `record` in area `allocatorId`: null when a named base is
    // missing from this manager, memory ran out, or the class is neither registered nor marked
    // explicit-no-base. The caller owns the result (release with ReleaseData).
    CResProperty* CreateData(uint8_t allocatorId, const PropertyClassInfo* record) const;
    static void ReleaseData(CResProperty* resProperty, uint8_t allocatorId);

    IAllocator* GetAllocator() const { return m_pAllocator; }
    const ClassList& GetList() const { return m_list; }
    uint32_t GetCount() const { return m_list.GetCount(); }

private:
    IAllocator* m_pAllocator = nullptr;
    ClassList m_list;
};

// The current manager (the default one when none was set).
CResPropertyManager* GetResPropertyManager();
// Makes `manager` current (null: the default) and returns the previous one.
CResPropertyManager* SetCurrentResPropertyManager(CResPropertyManager* manager);

// One entry of the property file list: a data file and whether its classes replace earlier ones.
struct PropertyFileEntry {
    const char* path = nullptr;
    uint8_t replace = 0;
    uint8_t async = 0;
};

// Reads a data file of the list into `out` (either form; the caller releases it). False when the
// file is not there (it is skipped).
using PropertyFileLoadFn = bool (*)(void* user, const char* path, PropertyDataSet* out);

// The start-up fill from the property file list: a missing list (null entries) is the fatal
// "ErrorCode_Init_NotFoundBootFile"; otherwise every file is loaded and its classes added in list
// order. Returns the number of classes added, or -1 for a missing list.
int32_t LoadPropertyClassFiles(CResPropertyManager* manager, const PropertyFileEntry* entries, uint32_t count,
                               PropertyFileLoadFn load, void* user);

// ---- The object system's two property-class hooks ----
// The lookup of property class data by class name hash, and the registration hook a component
// type calls with its name hash when it is built (it answers the priority the type takes, and
// false to leave the type's own). Both start empty; the start-up installs the engine's own and
// the teardown removes them.
using PropertyClassLookupFn = CResProperty* (*)(uint32_t classHash);
using ComponentTypeRegistrationFn = bool (*)(uint32_t typeNameHash, int32_t* outPriority);

// Each returns the hook it replaced; null removes the hook.
PropertyClassLookupFn SetPropertyClassLookupHook(PropertyClassLookupFn hook);
ComponentTypeRegistrationFn SetComponentTypeRegistrationHook(ComponentTypeRegistrationFn hook);
PropertyClassLookupFn GetPropertyClassLookupHook();
ComponentTypeRegistrationFn GetComponentTypeRegistrationHook();

// The class data of a hash through the installed lookup; null without a hook or for 0.
CResProperty* LookupPropertyClass(uint32_t classHash);
// What a component type gets when it is built: the priority of the class data with its name
// hash through the installed registration hook; false (priority untouched) without a hook or data.
bool ApplyComponentTypeRegistration(uint32_t typeNameHash, int32_t* priority);

// The engine's hooks: the current resource property manager's class data, and its priority.
CResProperty* FindPropertyClassInCurrentManager(uint32_t classHash);
bool ComponentTypePriorityFromClassData(uint32_t typeNameHash, int32_t* outPriority);

}  // namespace varo
