// The record-array pattern of the custom parameter classes: a read-only count member, a
// write-only "ParamsNum" whose copy-in reserves the array once (ReserveRecords), and a "Param"
// pointer counted by the count member whose elements are plain records with a table of their own.
// The array lives in the owner's memory inside an allocation group on the owner's work block and
// goes with the owner; the count is never larger than the array actually held.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/math_types.h"
#include "engine/object/object.h"
#include "engine/object/object_link.h"
#include "engine/object/property/property.h"

namespace varo {

namespace custom_records_detail {
// The zeroed array of `n` records of `size` bytes in the owner's memory, or null. The group on
// the owner's work block is ended only when it was opened.
void* AllocateOwnerRecords(CObject* owner, uint32_t n, uint32_t size);
}  // namespace custom_records_detail

// Reserves `n` records for `link`'s owner: false (nothing changes) when the array exists already;
// otherwise the array and the count are set (count 0 when nothing could be allocated) and the
// answer is true.
template <class R>
bool ReserveRecords(CObjectLink* link, R** records, uint32_t* count, uint32_t n) {
    if (*records != nullptr) return false;
    R* array = static_cast<R*>(custom_records_detail::AllocateOwnerRecords(link->GetObject(), n, sizeof(R)));
    *records = array;
    *count = array != nullptr ? n : 0u;
    return true;
}

// The set of `link`'s owner (by the owner's name hash) in the custom parameter controller; 0 when
// there is no owner, no controller or no such set.
uint32_t FindOwnerParamSet(const CObjectLink* link);
// The value storage of a parameter, or null for a handle naming none.
TVector4* GetCustomParamValue(uint32_t param);

// Stable ascending sort of records by the unsigned key tuple `key(record)` (earlier keys first).
template <class R, class KeyFn>
void SortRecordsStable(R* records, uint32_t count, KeyFn key) {
    if (records == nullptr) return;
    for (uint32_t i = 1; i < count; ++i) {  // insertion sort: equal keys keep their order
        for (uint32_t j = i; j > 0 && key(records[j]) < key(records[j - 1]); --j) {
            R t = records[j];
            records[j] = records[j - 1];
            records[j - 1] = t;
        }
    }
}

// The "ParamsNum" copy-in of class T: T::ReserveRecords(n) with the 32-bit value given.
template <class T>
bool ReserveRecordsCopyIn(const PropertyDesc*, void* object, const void* source, uint32_t length, uint32_t) {
    uint32_t n = 0;
    if (object == nullptr || !ReadCopyInNumber(source, length, &n)) return false;
    return static_cast<T*>(object)->ReserveRecords(n);
}

}  // namespace varo

// The three entries of the pattern, for use inside VARO_PROPERTY_TABLE.
#define VARO_PROP_RECORD_ARRAY(recordsMember, countMember)                                                 \
    VARO_PROP_RO(countMember),                                                                             \
        VARO_PROP_FULL(countMember, "ParamsNum", nullptr, &::varo::ReserveRecordsCopyIn<VaroPropClass>, 0, \
                       0, 0),                                                                              \
        VARO_PROP_FULL(recordsMember, "Param", ::varo::CopyFieldOut, ::varo::CopyFieldIn,                  \
                       ::varo::ConstCrc32(#countMember), 0, 0)
