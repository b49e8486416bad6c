// CResObject: the resource of an object file, what a scene object is made of: a list of entries
// (each names a registered class to create on the object, with its properties), an optional
// skeleton-type function and set-up function resolved by name hash in the object system's set-up
// callback list, and the two property lists they receive. The contents are built by the object
// loader hook; the resource owns the entry array and each entry's block. Loaded means any of
// entries or functions resulted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/file/res_base.h"
#include "engine/object/property/param_value.h"
#include "engine/object/setup_callbacks.h"

namespace varo {

class CObject;

// One property record (32 bytes): the value's type and element count decide its size.
struct ResObjectProperty {
    uint32_t nameHash = 0;
    uint32_t reserved = 0;
    ParamValue value;
    uint64_t extra = 0;
};
static_assert(sizeof(ResObjectProperty) == 32);
// Readers of set-up lists take the records as stored values (PropertyValueRecord): the name hash
// and the value stand at the same places.
static_assert(sizeof(ResObjectProperty) == sizeof(PropertyValueRecord));
static_assert(offsetof(ResObjectProperty, nameHash) == offsetof(PropertyValueRecord, m_nameHash));
static_assert(offsetof(ResObjectProperty, value) == offsetof(PropertyValueRecord, m_value));

struct ResObjectPropertyList {
    ResObjectProperty* records = nullptr;  // lives in memory the loader gave the resource
    uint32_t count = 0;
    uint32_t byteCount = 0;
};

struct ResObjectEntry {
    uint32_t nameHash = 0;  // e.g. the CRC-32 of "LodDataParam"
    uint32_t classHash = 0;  // the registered class to instantiate
    ResObjectPropertyList properties;
    uint32_t byteCount = 0;
    uint8_t blockAllocatorId = 0;  // the owned block of 32-byte records
    void* block = nullptr;
    uint32_t blockCount = 0;
    uint8_t created = 0;  // set once the entry's instance exists on an object
};

// A set-up callback of the object system's list (engine/object/setup_callbacks.h), called with
// (object, the ResObjectPropertyList of its step, 0) -> bool.
using ResObjectFunction = SetupCallbackFn;

// What the loader hook hands to Setup; the entry array comes from the area of the allocator id.
struct ResObjectContents {
    ResObjectEntry* entries = nullptr;
    uint32_t entryCount = 0;
    uint32_t skeletonTypeHash = 0;
    uint32_t setupHash = 0;
    ResObjectPropertyList lists[2];
    void* listBlock = nullptr;  // the memory behind the two lists (owned by the resource once set up)
};

class CResObject : public CResBase {
public:
    using LoaderHook = bool (*)(CResObject* resource, const void* data, uint32_t size);

    explicit CResObject(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~CResObject() override { Release(); }

    // Stores the contents (the resource now owns the entry array, every entry's block and the
    // list block),
    // resolves the two function hashes and computes the memory size. False, storing nothing,
    // when neither entries nor a function resulted.
    bool Setup(uint8_t allocatorId, const ResObjectContents& contents);
    // The kind's load set-up: the loader hook parses the file (which is freed here afterwards).
    static bool SetupFromFile(CResBase* resource, uint8_t allocatorId, void* data, uint32_t size);

    static LoaderHook SetLoaderHook(LoaderHook hook);
    static bool CallLoaderHook(CResObject* resource, const void* data, uint32_t size);
    // The set-up callback registered under the name hash, or null.
    static ResObjectFunction FindFunction(uint32_t nameHash);

    void Release() override;
    bool IsLoaded() const override {
        return m_pEntries != nullptr || m_skeletonType != nullptr || m_setup != nullptr;
    }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override { return m_memorySize; }

    const ResObjectEntry* FindEntry(uint32_t nameHash) const;
    ResObjectEntry* GetEntries() const { return m_pEntries; }
    uint32_t GetEntryCount() const { return m_entryCount; }
    ResObjectFunction GetSkeletonTypeFunction() const { return m_skeletonType; }
    ResObjectFunction GetSetupFunction() const { return m_setup; }
    const ResObjectPropertyList& GetList(uint32_t i) const { return m_lists[i & 1]; }

private:
    ResObjectEntry* m_pEntries = nullptr;
    uint32_t m_entryCount = 0;
    ResObjectFunction m_skeletonType = nullptr;
    ResObjectFunction m_setup = nullptr;
    ResObjectPropertyList m_lists[2];
    void* m_pListBlock = nullptr;
    uint32_t m_memorySize = 0;
};

}  // namespace varo
