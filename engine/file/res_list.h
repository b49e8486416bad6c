// Resource lists: one fixed-capacity list per resource kind, keyed by the resources' name hashes
// with a sorted key index, whose elements are the resource objects themselves, built in place.
// Each kind has one global list (static storage, current from before main) and a current-list
// pointer that requests and the sweep go through. A resource leaves its list only through the
// sweep (reference count 0) or the list's release; either runs Release and then its destructor.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/list_data.h"

namespace varo {

// Buffers of every resource list come from the area named "CONSTANT".
inline constexpr uint8_t kResListAreaId = kAreaConstant;

template <class T>
class TResList : public CListData<T, hash32, CListDataMemory<1>, CListDataResBaseIF<T, hash32, 1>> {
    using Base = CListData<T, hash32, CListDataMemory<1>, CListDataResBaseIF<T, hash32, 1>>;

public:
    // Builds the list in the memory area with a key index; new equal keys go after the old.
    // False when the area cannot supply the buffer; capacity 0 leaves the list without one.
    bool CreateResourceList(uint8_t areaId, uint32_t capacity) {
        this->SetEqualKeyFirst(false);
        return Base::Create(areaId, capacity, true);
    }

    // Adds a resource with the name hash without looking for one that has it; null when full.
    T* AddWithKey(uint32_t nameHash) { return this->GetElement(this->InsertKey(hash32(nameHash))); }
    // The first (or last) resource with the name hash, or null.
    T* FindByHash(uint32_t nameHash, bool last = false) const {
        return this->GetElement(this->FindNodeByKey(hash32(nameHash), last));
    }
    T* FindOrAdd(uint32_t nameHash) {
        T* found = FindByHash(nameHash);
        return found != nullptr ? found : AddWithKey(nameHash);
    }
    // Removes (releases and destroys) the first resource with the name hash; false when absent.
    bool RemoveByHash(uint32_t nameHash) { return this->RemoveByKey(hash32(nameHash)); }

    // Removes every resource whose reference count is 0; the number removed.
    uint32_t SweepUnreferenced() {
        uint32_t removed = 0;
        const ListNode* links = this->GetLinks();
        uint16_t slot = this->GetUsedHead();
        while (slot < this->GetCapacity()) {
            const uint16_t next = links[slot].next;
            const T* resource = this->GetElementAt(slot);
            if (resource->GetRefCount() == 0 && this->RemoveNode(this->GetNodeAt(slot))) ++removed;
            slot = next;
        }
        return removed;
    }

    // Re-creates the list in the same area (capacity raised to the count and written back). A
    // resource is never copied: each used element gets a node in the new list holding the empty
    // resource built there, and the old one is released and destroyed in place. The list keeps
    // its count, with every element empty (name hash 0, no references), for the sweep to remove.
    bool Resize(uint16_t& capacity) override {
        CListDataMemory<1>& memory = this->GetMemoryPolicy();
        if (!memory.IsAvailable()) return false;
        if (capacity < this->GetCount()) capacity = this->GetCount();
        if (capacity == 0) return true;
        uint8_t* const oldBuffer = this->GetBuffer();
        const ListNode* const oldLinks = this->GetLinks();
        const uint16_t oldHead = this->GetUsedHead();
        const uint16_t oldCapacity = this->GetCapacity();
        const bool keyed = oldBuffer != nullptr ? this->IsKeyed() : true;
        CListDataMemory<1> oldMemory(memory);
        if (!this->CreateBuffer(capacity, keyed)) {
            memory = oldMemory;
            return false;
        }
        this->SetEqualKeyFirst(false);
        if (oldBuffer != nullptr) {
            for (uint16_t slot = oldHead; slot < oldCapacity; slot = oldLinks[slot].next) {
                this->InsertNode(this->PopFreeNode(), this->GetTailNode());
                CListDataResBaseIF<T, hash32, 1>::Destroy(
                    reinterpret_cast<T*>(oldBuffer + size_t{slot} * sizeof(T)));
            }
        }
        oldMemory.Free();
        return true;
    }
};

// The global list and the current-list pointer of kind T.
template <class T>
class TResListRegistry {
public:
    static TResList<T>& GetGlobalList() { return s_global; }
    static TResList<T>* GetCurrentList() { return s_current; }
    // Installs `list` (null allowed) and returns the list it replaced.
    static TResList<T>* SetCurrentList(TResList<T>* list) {
        TResList<T>* previous = s_current;
        s_current = list;
        return previous;
    }
    // Makes the global list current when none is; a current list stays current.
    static TResList<T>* RegisterGlobalList() {
        if (s_current == nullptr) s_current = &s_global;
        return &s_global;
    }
    // Clears the current list when it is the global list.
    static void UnregisterGlobalList() {
        if (s_current == &s_global) s_current = nullptr;
    }
    static bool CreateResourceList(uint8_t areaId, uint32_t capacity) {
        return s_global.CreateResourceList(areaId, capacity);
    }
    // Releases every resource of the global list and frees its buffer.
    static void ReleaseList() { s_global.Release(); }
    // The sweep of the current list (nothing without one).
    static uint32_t SweepUnreferenced() { return s_current != nullptr ? s_current->SweepUnreferenced() : 0; }

private:
    // Constant-initialised: the global list is current before any dynamic initialiser runs.
    static inline TResList<T> s_global;
    static inline TResList<T>* s_current = &s_global;
};

}  // namespace varo
