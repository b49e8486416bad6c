// ExprValue storage: clearing, setters, conversions, pointer getters, copies and the owned
// constructors. Every copy that may alias its destination (an element of the value it replaces)
// is built aside first and moved in after the destination is cleared.
#include "engine/foundation/seq/seq_value.h"

#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/seq/script_value.h"
#include "engine/foundation/seq/seq_context.h"

namespace varo {

namespace seq_value_detail {

// Compares the whole kind word, so a kind carrying any extra form bits does not count as a number.
bool IsNumberWord(uint16_t kind) {
    return kind == kExprInt || kind == kExprUnsigned || kind == kExprFloat;
}

// True for the two forms whose block a plain copy may not share. Borrowed pointers and data
// offsets are left out: copying those copies only the pointer or the offset.
bool IsDeepForm(const ExprValue& v) {
    return v.IsPointerKind() && (v.Form() == kExprOwned || v.Form() == kExprAreaCopy);
}

// The pointer of a value held in memory (borrowed, area copy or owned); null for data offsets.
void* HeldPointer(const ExprValue& v) {
    // m_data is shared storage, so p is read only once the kind and form say that it holds a
    // pointer.
    if (!v.IsPointerKind()) return nullptr;
    const uint16_t form = v.Form();
    if (form == kExprBorrowed || form == kExprAreaCopy || form == kExprOwned) return v.m_data.p;
    return nullptr;
}

// kAssign and kArea duplicate only owned and area-copy blocks and let borrowed pointers be shared;
// they differ in the form the result gets. kOwned also duplicates borrowed blocks, at every
// nesting level, so that the result leans on no held memory of the source.
enum class CopyMode { kAssign, kArea, kOwned };

// Gives back what a half-built copy made, by its form.
void DiscardCopy(ExprValue& v, uint8_t areaId) {
    // The two forms are given back by different routes: an area copy needs the area id to be
    // released, while Clear handles the rest, plain numbers included.
    if (v.Form() == kExprAreaCopy) {
        v.ReleaseAreaCopy(areaId);
    } else {
        v.Clear();
    }
}

bool DeepCopy(ExprValue& out, const ExprValue& source, uint8_t areaId, CopyMode mode);

// One array element of a deep copy.
bool CopyElement(ExprValue& out, const ExprValue& source, uint8_t areaId, CopyMode mode) {
    // The same test that the public copy functions make for the top value, repeated per element. A
    // borrowed string inside an array is therefore shared in kAssign and kArea but duplicated in
    // kOwned.
    const bool deep = mode == CopyMode::kOwned ? HeldPointer(source) != nullptr : IsDeepForm(source);
    if (deep) return DeepCopy(out, source, areaId, mode);
    out = source;
    return true;
}

// A fresh copy of a held string, text or array in `areaId`: owned (assign, owned modes) or an
// area copy. `out` must be zero.
bool DeepCopy(ExprValue& out, const ExprValue& source, uint8_t areaId, CopyMode mode) {
    // Data offsets give null here and fail. Callers test the form first and copy such values as
    // they are, so the offset keeps its meaning against the data area.
    const void* from = HeldPointer(source);
    if (from == nullptr) return false;
    const uint16_t form = mode == CopyMode::kArea ? kExprAreaCopy : kExprOwned;
    const uint16_t kind = source.Kind();
    if (kind == kExprString || kind == kExprText) {
        // The terminator is counted and copied too: "abc" takes 4 bytes.
        const size_t length = std::strlen(static_cast<const char*>(from)) + 1;
        void* block = AllocateFromAllocator(length, areaId);
        if (block == nullptr) return false;
        std::memcpy(block, from, length);
        // `out` is written only after its block is complete, so a failed copy leaves it zero and
        // the caller has nothing to give back for it.
        out.m_kind = static_cast<uint16_t>(kind | form);
        out.m_allocatorId = areaId;
        out.m_data.p = block;
        return true;
    }
    // An array without elements cannot be duplicated, so a held pointer with count 0 makes the
    // whole copy fail.
    if (kind != kExprArray || source.m_count == 0) return false;
    const uint32_t count = source.m_count;
    auto* elements = static_cast<ExprValue*>(AllocateFromAllocator(count * sizeof(ExprValue), areaId));
    if (elements == nullptr) return false;
    // Nested DeepCopy calls need a zero `out`, and they do not set every field, such as m_count
    // for a string.
    std::memset(static_cast<void*>(elements), 0, count * sizeof(ExprValue));
    const auto* sourceElements = static_cast<const ExprValue*>(from);
    for (uint32_t i = 0; i < count; ++i) {
        if (!CopyElement(elements[i], sourceElements[i], areaId, mode)) {
            // Only the elements before i were finished; element i is still zero because its own
            // copy cleaned up after itself. With a failure at i = 2, elements 0 and 1 are
            // discarded and then the block is freed.
            for (uint32_t k = 0; k < i; ++k) DiscardCopy(elements[k], areaId);
            FreeToAllocator(elements, areaId);
            return false;
        }
    }
    out.m_kind = static_cast<uint16_t>(kExprArray | form);
    out.m_count = static_cast<uint16_t>(count);
    out.m_allocatorId = areaId;
    out.m_data.p = elements;
    return true;
}

// Moves a built value into `target`, clearing what it held.
void MoveInto(ExprValue& target, const ExprValue& built) {
    // `built` must not depend on memory that `target` owns, since that goes away before the store.
    // The store is a plain field copy, so ownership of the block passes to `target` and `built`
    // must not be cleared afterwards.
    target.Clear();
    target = built;
}

// Joins `text` and an optional `second` into one owned block. Both may point into the string that
// `target` holds now, because they are read in full before MoveInto clears it. Each failure leaves
// `target` cleared.
bool MakeOwnedText(ExprValue& target, ExprContext* frame, uint16_t kind, const char* text,
                   const char* second) {
    if (text == nullptr) {
        target.Clear();
        return false;
    }
    const size_t first = std::strlen(text);
    const size_t more = second ? std::strlen(second) : 0;
    const uint8_t areaId = GetFrameAllocatorId(frame);
    // One block for both parts and a single terminator: "ab" and "cde" need 2 + 3 + 1 = 6 bytes.
    auto* block = static_cast<char*>(AllocateFromAllocator(first + more + 1, areaId));
    if (block == nullptr) {
        target.Clear();
        return false;
    }
    std::memcpy(block, text, first);
    if (more) std::memcpy(block + first, second, more);
    block[first + more] = '\0';
    ExprValue built{};
    built.m_kind = static_cast<uint16_t>(kind | kExprOwned);
    built.m_allocatorId = areaId;
    built.m_data.p = block;
    MoveInto(target, built);
    return true;
}

// The elements come back zeroed, so they can be cleared, assigned or nested into straight away.
// The caller checks the count and owns the block until it is stored in a value.
ExprValue* AllocateElements(uint32_t count, uint8_t areaId) {
    auto* elements = static_cast<ExprValue*>(AllocateFromAllocator(count * sizeof(ExprValue), areaId));
    if (elements) std::memset(static_cast<void*>(elements), 0, count * sizeof(ExprValue));
    return elements;
}

// Builds the nested array of `dimensions` into `out` (zero); the dimension operands are read
// from the frame while the destination is still untouched.
bool BuildDims(ExprValue& out, ExprContext* frame, const ExprValue* dimensions, uint32_t dimensionCount) {
    // The operand may be a variable reference, which the frame overload follows. A float is
    // truncated, so 3.7 gives 3, and an int of -1 reads as 4294967295 and is refused below.
    const uint32_t count = dimensions[0].ToUnsigned(frame);
    // m_count has 16 bits: 65536 would be stored as 0, so 65535 is the largest length of any one
    // dimension.
    if (count == 0 || count > 0xFFFFu) return false;
    const uint8_t areaId = GetFrameAllocatorId(frame);
    ExprValue* elements = AllocateElements(count, areaId);
    if (elements == nullptr) return false;
    // Each element becomes an array of the remaining dimensions; the last dimension keeps its
    // zeroed elements. Dimensions 2 and 3 give an outer array of 2 whose elements are arrays of 3.
    // The inner operands are read again for every outer element.
    if (dimensionCount >= 2) {
        for (uint32_t i = 0; i < count; ++i) {
            if (!BuildDims(elements[i], frame, dimensions + 1, dimensionCount - 1)) {
                // Clear is enough here, without DiscardCopy, because nested arrays built by this
                // function are always owned.
                for (uint32_t k = 0; k < i; ++k) elements[k].Clear();
                FreeToAllocator(elements, areaId);
                return false;
            }
        }
    }
    out.m_kind = kExprArray | kExprOwned;
    out.m_count = static_cast<uint16_t>(count);
    out.m_allocatorId = areaId;
    out.m_data.p = elements;
    return true;
}

}  // namespace seq_value_detail

using namespace seq_value_detail;

// Returns a string only if its terminator lies inside the area, so callers can run strlen on the
// result. With size 8, offset 8 is refused, and so is offset 6 when bytes 6 and 7 are both
// nonzero.
const char* SequenceDataArea::StringAt(uint32_t offset) const {
    if (base == nullptr || offset >= size) return nullptr;
    const void* end = std::memchr(base + offset, 0, size - offset);
    return end ? reinterpret_cast<const char*>(base + offset) : nullptr;
}

ExprValue* SequenceDataArea::ArrayAt(uint32_t offset, uint32_t count) const {
    if (base == nullptr || count == 0) return nullptr;
    // The sum is done in 64 bits so that a large offset or count cannot wrap round and pass the
    // test. An array ending exactly at `size` is accepted.
    if (static_cast<uint64_t>(offset) + static_cast<uint64_t>(count) * sizeof(ExprValue) > size)
        return nullptr;
    uint8_t* at = base + offset;
    // The elements are used in place as ExprValue objects, so the address itself must be aligned;
    // an aligned offset is not enough if `base` is not.
    if (reinterpret_cast<uintptr_t>(at) % alignof(ExprValue) != 0) return nullptr;
    return reinterpret_cast<ExprValue*>(at);
}

const SequenceDataArea* GetFrameDataArea(const ExprContext* frame) {
    return frame ? frame->GetDataArea() : nullptr;
}

// Without a frame, allocations go to allocator 0.
uint8_t GetFrameAllocatorId(const ExprContext* frame) {
    return frame ? frame->GetAllocatorId() : 0;
}

// Gives back the block but leaves the fields as they are, so the caller must overwrite the value
// afterwards. It needs an owned value: the pointer is passed on without a check of the form.
void ExprValue::FreeOwned() {
    if (Kind() == kExprArray) {
        auto* elements = static_cast<ExprValue*>(m_data.p);
        // Elements may own blocks of their own, and these can be reached only while the array
        // block still exists.
        for (uint32_t i = 0; i < m_count; ++i) elements[i].Clear();
    }
    FreeToAllocator(m_data.p, m_allocatorId);
}

// The counterpart of CopyToArea, to be called with the same area id. A value of another form, or
// one made in a different area, goes to Clear instead.
void ExprValue::ReleaseAreaCopy(uint8_t areaId) {
    if (Form() == kExprAreaCopy && IsPointerKind() && m_data.p != nullptr && m_allocatorId == areaId) {
        if (Kind() == kExprArray) {
            auto* elements = static_cast<ExprValue*>(m_data.p);
            // The elements of an area copy can be area copies themselves, so each is released by
            // its own form before the block that holds them.
            for (uint32_t i = 0; i < m_count; ++i) DiscardCopy(elements[i], areaId);
        }
        FreeToAllocator(m_data.p, areaId);
        *this = ExprValue{};
        // The fields were reset by hand above, since the block is already freed and Clear has
        // nothing left to do.
        return;
    }
    Clear();
}

// Like the other setters, it clears first so that a block owned by the old value is given back
// before its pointer is overwritten.
bool ExprValue::SetInt(int32_t value) {
    Clear();
    m_kind = kExprInt;
    m_data.i = value;
    return true;
}

bool ExprValue::SetBool(bool value) {
    return SetInt(value ? 1 : 0);
}

bool ExprValue::SetUnsigned(uint32_t value) {
    Clear();
    m_kind = kExprUnsigned;
    m_data.u = value;
    return true;
}

bool ExprValue::SetFloat(float value) {
    Clear();
    m_kind = kExprFloat;
    m_data.f = value;
    return true;
}

bool ExprValue::SetNumber(double value) {
    // A value stays an integer only if the round trip is exact: 3.0 becomes int 3 and 2.5 becomes
    // a float. 3000000000.0 fits no int32_t, so it becomes a float too, and -0.0 becomes int 0,
    // losing its sign.
    const int32_t whole = TruncToI32(value);
    // NaN compares unequal to everything, yet takes the integer path like the conversion does.
    if (static_cast<double>(whole) == value || value != value) return SetInt(whole);
    return SetFloat(static_cast<float>(value));
}

bool ExprValue::SetReference(int32_t variable) {
    Clear();
    m_kind = kExprReference;
    m_data.i = variable;
    return true;
}

// Stores the pointer without copying, so `text` must outlive this value and must not lie in a
// block the value owns, as that is cleared first. Use MakeString for a copy of its own. A null
// `text` leaves the value cleared.
bool ExprValue::SetString(const char* text) {
    Clear();
    if (text == nullptr) return false;
    m_kind = kExprString;
    m_data.p = const_cast<char*>(text);
    return true;
}

bool ExprValue::SetText(const char* text) {
    Clear();
    if (text == nullptr) return false;
    m_kind = kExprText;
    m_data.p = const_cast<char*>(text);
    return true;
}

// Borrows the elements: the caller keeps ownership of the block and must keep it alive.
bool ExprValue::SetArray(ExprValue* elements, uint32_t count) {
    Clear();
    if (elements == nullptr || count == 0 || count > 0xFFFFu) return false;
    m_kind = kExprArray;
    m_count = static_cast<uint16_t>(count);
    m_data.p = elements;
    return true;
}

// Follows a single reference: if the slot holds a reference itself, that one is returned as it is.
// When there is no frame or no such slot the reference is returned, and number conversions then
// read it as 0.
const ExprValue& ExprValue::Resolved(const ExprContext* frame) const {
    if (m_kind != kExprReference || frame == nullptr) return *this;
    const ExprValue* slot = frame->GetSlot(m_data.i);
    return slot ? *slot : *this;
}

ExprValue& ExprValue::Resolved(ExprContext* frame) {
    if (m_kind != kExprReference || frame == nullptr) return *this;
    ExprValue* slot = frame->GetSlot(m_data.i);
    return slot ? *slot : *this;
}

int32_t ExprValue::ToInt() const {
    switch (m_kind) {
        case kExprInt:
        case kExprUnsigned:
            // Unsigned values keep their bits, so 4294967295 reads as -1. Only floats are
            // converted.
            return m_data.i;
        case kExprFloat:
            return TruncToI32(m_data.f);
        default:
            return 0;
    }
}

uint32_t ExprValue::ToUnsigned() const {
    switch (m_kind) {
        case kExprInt:
        case kExprUnsigned:
            return m_data.u;
        case kExprFloat:
            return TruncToU32(m_data.f);
        default:
            return 0;
    }
}

float ExprValue::ToFloat() const {
    switch (m_kind) {
        case kExprInt:
            return static_cast<float>(m_data.i);
        case kExprUnsigned:
            // Unsigned needs its own case: the bits 0xFFFFFFFF are -1.0 as an int but about
            // 4294967296.0 here.
            return static_cast<float>(m_data.u);
        case kExprFloat:
            return m_data.f;
        default:
            return 0.0f;
    }
}

double ExprValue::ToDouble() const {
    switch (m_kind) {
        case kExprInt:
            return static_cast<double>(m_data.i);
        case kExprUnsigned:
            return static_cast<double>(m_data.u);
        case kExprFloat:
            return static_cast<double>(m_data.f);
        default:
            return 0.0;
    }
}

bool ExprValue::IsTrue() const {
    switch (m_kind) {
        case kExprInt:
        case kExprUnsigned:
            return m_data.u != 0;
        case kExprFloat:
            // NaN differs from 0.0f and would pass the first test; comparing it with itself makes
            // it false.
            return m_data.f != 0.0f && m_data.f == m_data.f;
        case kExprReference:
            // For a reference, truth depends on the variable number alone; the variable's value is
            // not looked up.
            return m_data.i >= 0;
        case kExprString:
        case kExprText:
        case kExprArray:
        case kExprString | kExprAreaCopy:
        case kExprText | kExprAreaCopy:
        case kExprArray | kExprAreaCopy:
        case kExprString | kExprOwned:
        case kExprText | kExprOwned:
        case kExprArray | kExprOwned:
            return m_data.p != nullptr;
        case kExprString | kExprDataOffset:
        case kExprText | kExprDataOffset:
        case kExprArray | kExprDataOffset:
            // An offset of 0 is a valid place in the data area, so the number is not tested.
            return true;
        default:
            return false;
    }
}

uint32_t ExprValue::ToHash(const SequenceDataArea* area) const {
    // Kind() drops the form bits, so a string hashes by its characters wherever it is stored. An
    // int or unsigned is taken as a hash already and returned unchanged, while text and arrays
    // give 0.
    if (Kind() == kExprString) {
        const char* text = GetString(area);
        return text ? CalcNameHash(text) : 0;
    }
    switch (m_kind) {
        case kExprInt:
        case kExprUnsigned:
            return m_data.u;
        case kExprFloat:
            return TruncToU32(m_data.f);
        default:
            return 0;
    }
}

uint32_t ExprValue::ToHash(const ExprContext* frame) const {
    return Resolved(frame).ToHash(GetFrameDataArea(frame));
}

int32_t ExprValue::GetVariableNumber() const {
    return m_kind == kExprReference ? m_data.i : -1;
}

const char* ExprValue::GetString(const SequenceDataArea* area) const {
    if (Kind() != kExprString) return nullptr;
    return static_cast<const char*>(GetPointer(area));
}

const char* ExprValue::GetText(const SequenceDataArea* area) const {
    if (Kind() != kExprText) return nullptr;
    return static_cast<const char*>(GetPointer(area));
}

void* ExprValue::GetPointer(const SequenceDataArea* area) const {
    const uint16_t kind = Kind();
    if (kind != kExprString && kind != kExprText && kind != kExprArray) return nullptr;
    // Held forms ignore `area`. Only a data offset needs it, and it is checked against the area's
    // bounds on each call, so null can mean either no area or a bad offset.
    if (Form() != kExprDataOffset) return HeldPointer(*this);
    if (area == nullptr) return nullptr;
    if (kind == kExprArray) return area->ArrayAt(m_data.u, m_count);
    return const_cast<char*>(area->StringAt(m_data.u));
}

ExprValue* ExprValue::GetArray(const SequenceDataArea* area) const {
    if (Kind() != kExprArray) return nullptr;
    return static_cast<ExprValue*>(GetPointer(area));
}

uint32_t ExprValue::GetArrayCount() const {
    return Kind() == kExprArray ? m_count : 0;
}

ExprValue* ExprValue::GetElement(uint32_t index, const SequenceDataArea* area) const {
    if (Kind() != kExprArray || index >= m_count) return nullptr;
    ExprValue* elements = GetArray(area);
    return elements ? elements + index : nullptr;
}

const char* ExprValue::GetString(const ExprContext* frame) const {
    return Resolved(frame).GetString(GetFrameDataArea(frame));
}

const char* ExprValue::GetText(const ExprContext* frame) const {
    return Resolved(frame).GetText(GetFrameDataArea(frame));
}

void* ExprValue::GetPointer(const ExprContext* frame) const {
    return Resolved(frame).GetPointer(GetFrameDataArea(frame));
}

ExprValue* ExprValue::GetArray(const ExprContext* frame) const {
    return Resolved(frame).GetArray(GetFrameDataArea(frame));
}

ExprValue* ExprValue::GetElement(uint32_t index, const ExprContext* frame) const {
    return Resolved(frame).GetElement(index, GetFrameDataArea(frame));
}

// Copies the source as it stands: a reference is stored as a reference, not followed. Owned and
// area-copy sources become owned blocks in the frame's allocator, while borrowed pointers and data
// offsets are shared. A null source clears the value and counts as success.
bool ExprValue::Assign(ExprContext* frame, const ExprValue* source) {
    if (source == this) return true;
    if (source == nullptr) {
        Clear();
        return true;
    }
    // The source may be an element of this very array, as when a value is replaced by its own
    // element 0. Clearing first would destroy the source before it was read.
    ExprValue built{};
    if (IsDeepForm(*source)) {
        if (!DeepCopy(built, *source, GetFrameAllocatorId(frame), CopyMode::kAssign)) {
            Clear();
            return false;
        }
    } else {
        built = *source;
    }
    MoveInto(*this, built);
    return true;
}

// Selects what to duplicate as Assign does, but the new blocks carry the area-copy form and are
// given back through ReleaseAreaCopy with the same id.
bool ExprValue::CopyToArea(uint8_t areaId, const ExprValue& source) {
    if (&source == this) return true;
    ExprValue built{};
    if (IsDeepForm(source)) {
        if (!DeepCopy(built, source, areaId, CopyMode::kArea)) {
            Clear();
            return false;
        }
    } else {
        built = source;
    }
    MoveInto(*this, built);
    return true;
}

bool ExprValue::CopyOwned(uint8_t areaId, const ExprValue& source) {
    if (&source == this) return true;
    ExprValue built{};
    // Borrowed blocks are duplicated as well, unlike in Assign. A data offset has no held pointer
    // and is copied as an offset, so the result still needs its data area.
    if (HeldPointer(source) != nullptr) {
        if (!DeepCopy(built, source, areaId, CopyMode::kOwned)) {
            Clear();
            return false;
        }
    } else {
        built = source;
    }
    MoveInto(*this, built);
    return true;
}

bool ExprValue::MakeString(ExprContext* frame, const char* text, const char* second) {
    return MakeOwnedText(*this, frame, kExprString, text, second);
}

bool ExprValue::MakeText(ExprContext* frame, const char* text, const char* second) {
    return MakeOwnedText(*this, frame, kExprText, text, second);
}

// Without `values` the elements stay zeroed. With them, `count` entries are read before the old
// contents are cleared, so they may come from the array being replaced.
bool ExprValue::MakeArray(ExprContext* frame, uint32_t count, const ExprValue* values) {
    if (count == 0 || count > 0xFFFFu) {
        Clear();
        return false;
    }
    const uint8_t areaId = GetFrameAllocatorId(frame);
    ExprValue* elements = AllocateElements(count, areaId);
    if (elements == nullptr) {
        Clear();
        return false;
    }
    if (values) {
        for (uint32_t i = 0; i < count; ++i) {
            // Assign gives each element its own copy of owned data; if it fails, element i is
            // already cleared and only the earlier ones need undoing.
            if (!elements[i].Assign(frame, &values[i])) {
                for (uint32_t k = 0; k < i; ++k) elements[k].Clear();
                FreeToAllocator(elements, areaId);
                Clear();
                return false;
            }
        }
    }
    ExprValue built{};
    built.m_kind = kExprArray | kExprOwned;
    built.m_count = static_cast<uint16_t>(count);
    built.m_allocatorId = areaId;
    built.m_data.p = elements;
    MoveInto(*this, built);
    return true;
}

bool ExprValue::MakeArrayDims(ExprContext* frame, const ExprValue* dimensions, uint32_t dimensionCount) {
    ExprValue built{};
    if (dimensions == nullptr || dimensionCount == 0 ||
        !BuildDims(built, frame, dimensions, dimensionCount)) {
        Clear();
        return false;
    }
    MoveInto(*this, built);
    return true;
}

namespace seq_value_detail {
// Unlike Resolved, this gives null when the operand is no reference or the slot is missing. The
// variable functions below then return false and change nothing, and they can be const because
// they write to the slot and never to the operand.
ExprValue* VariableSlot(const ExprValue& operand, ExprContext* frame) {
    if (operand.m_kind != kExprReference || frame == nullptr) return nullptr;
    return frame->GetSlot(operand.m_data.i);
}
}  // namespace seq_value_detail

bool ExprValue::ClearVariable(ExprContext* frame) const {
    ExprValue* slot = VariableSlot(*this, frame);
    if (slot == nullptr) return false;
    slot->Clear();
    return true;
}

bool ExprValue::SetVariableBool(ExprContext* frame, bool value) const {
    ExprValue* slot = VariableSlot(*this, frame);
    return slot && slot->SetBool(value);
}

bool ExprValue::SetVariableInt(ExprContext* frame, int32_t value) const {
    ExprValue* slot = VariableSlot(*this, frame);
    return slot && slot->SetInt(value);
}

bool ExprValue::SetVariableUnsigned(ExprContext* frame, uint32_t value) const {
    ExprValue* slot = VariableSlot(*this, frame);
    return slot && slot->SetUnsigned(value);
}

bool ExprValue::SetVariableFloat(ExprContext* frame, float value) const {
    ExprValue* slot = VariableSlot(*this, frame);
    return slot && slot->SetFloat(value);
}

bool ExprValue::SetVariableNumber(ExprContext* frame, double value) const {
    ExprValue* slot = VariableSlot(*this, frame);
    return slot && slot->SetNumber(value);
}

bool ExprValue::SetVariableReference(ExprContext* frame, int32_t variable) const {
    ExprValue* slot = VariableSlot(*this, frame);
    return slot && slot->SetReference(variable);
}

bool ExprValue::MakeVariableString(ExprContext* frame, const char* text, const char* second) const {
    ExprValue* slot = VariableSlot(*this, frame);
    return slot && slot->MakeString(frame, text, second);
}

bool ExprValue::MakeVariableText(ExprContext* frame, const char* text, const char* second) const {
    ExprValue* slot = VariableSlot(*this, frame);
    return slot && slot->MakeText(frame, text, second);
}

bool ExprValue::MakeVariableArray(ExprContext* frame, uint32_t count, const ExprValue* values) const {
    ExprValue* slot = VariableSlot(*this, frame);
    return slot && slot->MakeArray(frame, count, values);
}

// `source` is not followed if it is a reference, so the variable then becomes a reference too.
// Passing the slot itself as the source is harmless, as Assign returns at once.
bool ExprValue::AssignVariable(ExprContext* frame, const ExprValue* source) const {
    ExprValue* slot = VariableSlot(*this, frame);
    return slot && slot->Assign(frame, source);
}

// Turns an offset into a borrowed pointer with only `base` to go by, so the offset must already be
// known to be good. Array elements are not visited; each one holding an offset needs its own call.
void ExprValue::Resolve(uint8_t* base) {
    if (!IsPointerKind() || Form() != kExprDataOffset) return;
    if (base == nullptr || (Kind() == kExprArray && m_count == 0)) {
        Clear();
        return;
    }
    void* pointer = base + m_data.u;
    m_kind = Kind();
    m_data.p = pointer;
}

bool ExprValue::Resolve(const SequenceDataArea& area) {
    if (!IsPointerKind() || Form() != kExprDataOffset) return true;
    // This must come before GetPointer, which refuses a count of 0 and would turn an empty array
    // into a failure.
    if (Kind() == kExprArray && m_count == 0) {  // an empty array is stored as none
        Clear();
        return true;
    }
    void* pointer = GetPointer(&area);
    if (pointer == nullptr) {
        Clear();
        return false;
    }
    // Keeping only the kind drops the data-offset bits, which makes the value borrowed: the area's
    // memory must outlive it.
    m_kind = Kind();
    m_data.p = pointer;
    return true;
}

// The reverse of Resolve: a borrowed pointer at or after `base` becomes a 32-bit offset. With
// `base` at 0x1000, a pointer to 0x1040 becomes 0x40. Owned and area-copy values are refused, and
// the elements of an array keep their pointers.
bool ExprValue::MakeRelative(const uint8_t* base) {
    if (m_kind != kExprString && m_kind != kExprText && m_kind != kExprArray) return false;
    if (base == nullptr || m_data.p == nullptr) return false;
    const auto* pointer = static_cast<const uint8_t*>(m_data.p);
    if (pointer < base || static_cast<uint64_t>(pointer - base) > 0xFFFFFFFFu) return false;
    const auto offset = static_cast<uint32_t>(pointer - base);
    m_kind = static_cast<uint16_t>(m_kind | kExprDataOffset);
    // The pointer is wider than the offset on 64-bit platforms, so it is zeroed first to leave no
    // stale upper bytes beside the offset.
    m_data.p = nullptr;
    m_data.u = offset;
    return true;
}

// Forms are ignored when both sides hold a pointer, so an owned "abc" equals a borrowed one. Kinds
// must match exactly: int 1 and unsigned 1 differ. References are compared by variable number, not
// by what they refer to.
bool ExprValue::Equals(const ExprValue& other) const {
    const uint16_t kind = Kind();
    if (kind != other.Kind()) return false;
    if (kind == kExprNone) return true;
    if (kind == kExprString || kind == kExprText || kind == kExprArray) {
        const void* a = HeldPointer(*this);
        const void* b = HeldPointer(other);
        // Without a held pointer on both sides the contents cannot be read, so two data offsets
        // are equal only if the offsets are, even when they lead to the same characters.
        if (a == nullptr || b == nullptr)
            return a == b && Form() == other.Form() && m_data.u == other.m_data.u;
        if (kind != kExprArray)
            return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b)) == 0;
        if (m_count != other.m_count) return false;
        const auto* ea = static_cast<const ExprValue*>(a);
        const auto* eb = static_cast<const ExprValue*>(b);
        for (uint32_t i = 0; i < m_count; ++i) {
            if (!ea[i].Equals(eb[i])) return false;
        }
        return true;
    }
    // Numbers are compared by their bits: 0.0f and -0.0f differ, while a NaN equals a NaN with the
    // same bits.
    return m_data.u == other.m_data.u;
}

// Counts the bytes behind the value, not the value itself. Numbers, references and data offsets
// hold no memory and give 0.
uint32_t ExprValue::PackedSize() const {
    const void* pointer = HeldPointer(*this);
    if (pointer == nullptr) return 0;
    if (Kind() == kExprArray) {
        const auto* elements = static_cast<const ExprValue*>(pointer);
        // The elements lie in the array's block, so their own size is added here, followed by
        // whatever they hold in turn.
        return m_count * static_cast<uint32_t>(sizeof(ExprValue)) + PackedSize(elements, m_count);
    }
    const auto length = static_cast<uint32_t>(std::strlen(static_cast<const char*>(pointer)));
    // The length plus its terminator, rounded up to a multiple of 4: length 3 gives 4, length 4
    // gives 8 and an empty string gives 4.
    return (length + 4) & ~3u;
}

uint32_t ExprValue::PackedSize(const ExprValue* values, uint32_t count) {
    uint32_t total = 0;
    for (uint32_t i = 0; values && i < count; ++i) total += values[i].PackedSize();
    return total;
}

uint32_t ExprValue::PackedSize(const ExprValue* const* values, uint32_t count) {
    uint32_t total = 0;
    for (uint32_t i = 0; values && i < count; ++i) {
        // Null entries are skipped and add nothing.
        if (values[i]) total += values[i]->PackedSize();
    }
    return total;
}

// The kind is taken from the value itself, so a reference is not followed when the type is chosen.
// A kind that matches neither test stays None.
ScriptValue ExprValueToScriptValue(const ExprValue& value, const ExprContext* frame) {
    ScriptValue out = ScriptValue::None();
    const uint16_t kind = value.Kind();
    // A mask test rather than a comparison, so that text can enter this branch too; the getter is
    // then picked by the exact kind, since each getter returns null for the other one.
    if ((kind & kExprString) != 0) {
        out.type = kScriptString;
        out.value.s = kind == kExprText ? value.GetText(frame) : value.GetString(frame);
    } else if ((kind & (kExprInt | kExprUnsigned)) != 0) {
        out.type = kScriptInt;
        // An unsigned value above 2147483647 comes out negative, because ToInt keeps the bits.
        out.value.i = value.ToInt();
    }
    return out;
}

}  // namespace varo
