// Small services of the resource layer: the resource-data registry (pointers to CResData keyed by
// the name hash read through the pointer, owning nothing), the load completion of data
// resources, the kept-resource list CSaveRes (one reference per entry, held under a group key
// until the group is dropped) and the writing of stored values into global parameter sets.
// Every list lives in area 7 with its capacity from the system configuration. Main thread only.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"
#include "engine/file/res_data.h"
#include "engine/foundation/list_data.h"
#include "engine/object/property/param_value.h"

namespace varo {

class CResDataManager {
public:
    // Elements are pointers to resources owned elsewhere: clearing sets null, destroying does
    // nothing; the key is the resource's name hash.
    template <class P, class Key>
    struct InnerPtrIF {
        static void Construct(P* element) { ::new (static_cast<void*>(element)) P(nullptr); }
        static void Destroy(P*) {}
        static Key GetKey(const P& element) { return element != nullptr ? element->GetNameHash() : Key{}; }
    };
};

class CResDataRegistry : public CListData<CResData*, unsigned int, CListDataMemory<1>,
                                          CResDataManager::InnerPtrIF<CResData*, unsigned int>> {
public:
    // Writes the key into the resource's name hash and enters the pointer at its sorted place.
    // Null when the list is full or the resource is null.
    ListNode* AddWithKey(CResData* resource, uint32_t key);
    // Enters the pointer under the resource's current name hash.
    CResData** Insert(CResData* resource);
    // The first resource of the key (look-up moves to the first of equal keys), or null.
    CResData* FindData(uint32_t key) const;
    bool RemoveKey(uint32_t key) { return RemoveByKey(key); }
};

inline constexpr int32_t kResDataDefaultCapacity = 512;
inline constexpr int32_t kSaveResDefaultCapacity = 1024;

// The registry: one static list, current from before main; SetCurrent returns the previous one.
CResDataRegistry& GetResDataRegistryBuiltIn();
CResDataRegistry* GetResDataRegistry();
CResDataRegistry* SetResDataRegistry(CResDataRegistry* registry);
// Creates the built-in registry in area 7 with "RES_DATA_NUM" (default 512). Idempotent.
bool CreateResDataRegistry();
void ReleaseResDataRegistry();

// Writes the hash into the resource's name hash and appends it to the current registry after the
// last used entry. The list position (slot) of the new entry, or -1 when the list is full, there
// is no registry or the resource is null. A resource the registry holds already under another
// name is refused (-1, nothing changed): the key index reads each entry's key from its resource,
// so renaming a held resource would leave the index out of order and lose lookups of other names.
int32_t RegisterNamedResource(CResData* resource, uint32_t nameHash);
// Whether the current registry holds this very resource under its name hash.
bool IsNamedResourceRegistered(const CResData* resource);
// Removes the entry that holds this very resource (not another of the same name); false when
// the current registry holds none.
bool RemoveNamedResource(const CResData* resource);

// Load completion of data resources.
bool SetupResDataRequest(CResData* resource, uint8_t areaId);
// Parses, then frees the resource's file buffer (unless the area id has bit 7) and clears the
// request fields. The parse result.
bool CompleteResDataLoad(uint8_t areaId, CResData* resource, void* data, uint32_t size);
void MarkResDataDone(CResData* resource);

// The kept-resource list.
class CSaveRes {
public:
    struct SAVE_RES_INFO {
        SAVE_RES_INFO() = default;
        SAVE_RES_INFO(const SAVE_RES_INFO&) = delete;
        SAVE_RES_INFO& operator=(const SAVE_RES_INFO&) = delete;
        // Leaving the list drops the element's reference.
        ~SAVE_RES_INFO() {
            if (resource != nullptr) resource->DecRef();
        }
        CResBase* resource = nullptr;
        uint32_t groupKey = 0;
        static constexpr auto kListKey = &SAVE_RES_INFO::groupKey;
    };
    using List = CListData<SAVE_RES_INFO, unsigned int, CListDataMemory<1>,
                           CListDataRefIF<SAVE_RES_INFO, unsigned int, 1>>;

    // Builds the keyed list in area 7 ("SAVE_RES_NUM" when capacity is negative).
    static bool Create(int32_t capacity = -1);
    // Adds a reference to the resource and enters it under the group key. False when the list
    // is full or the resource null; the reference is not kept then.
    static bool Add(CResBase* resource, uint32_t groupKey);
    // Removes every element of the key (each drops its reference); how many.
    static uint32_t RemoveGroup(uint32_t groupKey);
    static void Clear();
    static void Release();
    static List& GetList();
};

// Parameter-set values are written by ApplyStoredParameters / ApplyParameterValues
// (engine/object/property/global_param.h), from the resource property manager's stored classes.

}  // namespace varo
