// The small containers of the map code, beside the record table (varo::OwnedBuffer, the
// configuration record list): a span over records owned elsewhere, a fixed array filled from the
// front over storage its owner gives, and a sub-range view of a record table (a pointer that may
// own its memory is varo::OwnedPtr). None allocates; every index is checked except FixedArray::At, which the
// owner bounds itself.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/foundation/memory/allocator.h"

namespace varo {
class CObject;
class CProperty;
class CResObject;
struct ClassRegistration;
}  // namespace varo

namespace vesk {

// A model object (from the model object pool, else the area) set up from an object resource,
// which it references; null, with the object gone again, when the set-up fails.
varo::CObject* CreateBoundModelObject(uint8_t allocatorId, const char* name, varo::CResObject* resource,
                                      varo::CObject* parent);

// A new component of the class named `className` on the object, made through the class registry;
// when no class of that name is registered, from `description` (a class entry the caller keeps
// for as long as its components live). Null without an object or when neither can make one.
varo::CProperty* AddComponentByClassName(varo::CObject* object, const char* className,
                                         varo::ClassRegistration* description);

template <class T>
struct RecordSpan {
    T* records = nullptr;
    int32_t count = 0;

    void Set(T* r, int32_t n) {
        records = r;
        count = n;
    }
    T* GetAt(int32_t i) const { return records != nullptr && i >= 0 && i < count ? records + i : nullptr; }
    T* First() const { return count > 0 ? records : nullptr; }
    bool IsValid() const { return records != nullptr && count != 0; }
};

template <class T>
struct FixedArray {
    uint32_t count = 0;
    T* records = nullptr;
    uint32_t capacity = 0;

    void Init() { *this = FixedArray(); }
    // New storage; the count stays.
    void SetStorage(T* r, uint32_t n) {
        records = r;
        capacity = n;
    }
    T* At(uint32_t i) const { return records + i; }
    // The stored record, or null when full (the count stays).
    T* PushBack(const T& value) {
        if (records == nullptr || count >= capacity) return nullptr;
        records[count] = value;
        return &records[count++];
    }
    void Fill(const T& value) {
        for (uint32_t i = 0; i < capacity && records != nullptr; ++i) records[i] = value;
    }
    bool IsEmpty() const { return count == 0; }
    bool IsFull() const { return count >= capacity; }
    bool IsValid() const { return records != nullptr && capacity != 0; }
};

// {first, count} of a table's records: a view that owns nothing and has no flags.
struct RecordRange {
    uint16_t first = 0;
    uint16_t count = 0;
};
template <class T>
void SetSubRange(varo::TRecordList<T>& view, const varo::TRecordList<T>& owner, RecordRange range) {
    view.Clear();
    view.Set(range.first < owner.GetCount() ? owner.Data() + range.first : nullptr, range.count);
}

}  // namespace vesk
