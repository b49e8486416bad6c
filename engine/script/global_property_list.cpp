// The global property list: element arrays copied into area 7 and given back with their element,
// the list made beside the current one so that a failed re-creation keeps it.
#include "engine/script/global_property_list.h"

#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/object/static_objects.h"

namespace varo {

namespace global_property_detail {

constexpr uint32_t kMaxNesting = 8;

bool HoldsElements(const ParamValue& value) {
    return HoldsPropertyElements(value);
}

void Release(ParamValue& value, uint32_t depth) {
    if (!HoldsElements(value)) return;
    void* elements = value.GetPointer();
    if (value.m_type == kParamArray && depth < kMaxNesting) {
        auto* values = static_cast<ParamValue*>(elements);
        for (uint32_t i = 0; i < value.m_count; ++i) Release(values[i], depth + 1);
    }
    FreeToAllocator(elements, GlobalPropertyList::kAreaId);
}

bool Copy(ParamValue& out, const ParamValue& source, uint32_t depth) {
    out = source;
    if (!HoldsElements(source)) return true;
    if (depth >= kMaxNesting) {
        out = ParamValue{};
        return true;
    }
    const uint64_t bytes = uint64_t{source.m_count} * GetParamElementBytes(source.m_type);
    void* block = AllocateFromAllocator(bytes, GlobalPropertyList::kAreaId, {16, 0});
    if (block == nullptr) {
        out = ParamValue{};
        return false;
    }
    std::memcpy(block, source.GetPointer(), bytes);
    out.SetPointer(block);
    if (source.m_type != kParamArray) return true;
    auto* values = static_cast<ParamValue*>(block);
    for (uint32_t i = 0; i < source.m_count; ++i) {
        if (!Copy(values[i], values[i], depth + 1)) {
            // The elements copied so far go back with the block; the rest still name the source.
            for (uint32_t k = i + 1; k < source.m_count; ++k) values[k] = ParamValue{};
            Release(out, depth);
            out = ParamValue{};
            return false;
        }
    }
    return true;
}

// Two lists, so that a new list is made beside the current one.
GlobalPropertyList g_lists[2];
GlobalPropertyList* g_current = nullptr;

}  // namespace global_property_detail

void ReleasePropertyValueElements(ParamValue& value) {
    global_property_detail::Release(value, 0);
    value = ParamValue{};
}

bool CopyPropertyValueElements(ParamValue& out, const ParamValue& source) {
    return global_property_detail::Copy(out, source, 0);
}

inline uint16_t GlobalPropertyList::FindSlot(uint32_t key) const {
    const uint16_t* index = GetKeyIndex();
    const uint32_t count = GetCount();
    if (index == nullptr || count == 0) return kListNone;
    const PROPERTY_VALUE* elements = GetElementAt(0);
    uint16_t& guess = m_slotGuess[(key * 0x9E3779B1u) >> (32 - kSlotGuessBits)];
    if (guess < m_capacity && elements[guess].m_nameHash == key) {
        const uint16_t position = GetLinks()[guess].keyPos;
        if (position < count && index[position] == guess &&
            (position == 0 || elements[index[position - 1]].m_nameHash != key))
            return guess;
    }
    // The first position whose key is not below `key`. Branches, not conditional moves: the two
    // loads of each probe (the slot, then its key) may then run ahead of the compare before them.
    uint32_t first = 0;
    uint32_t length = count;
    while (length > 0) {
        const uint32_t half = length / 2;
        if (elements[index[first + half]].m_nameHash < key) {
            first += half + 1;
            length -= half + 1;
        } else {
            length = half;
        }
    }
    if (first >= count) return kListNone;
    const uint16_t slot = index[first];
    if (elements[slot].m_nameHash != key) return kListNone;
    guess = slot;
    return slot;
}

PROPERTY_VALUE* GlobalPropertyList::Get(uint32_t key) const {
    if (GetKeyIndex() == nullptr) return FindByKey(key);
    const uint16_t slot = FindSlot(key);
    return slot != kListNone ? GetElementAt(slot) : nullptr;
}

GlobalPropertyList::ReplaceResult GlobalPropertyList::ReplaceKey(const PROPERTY_VALUE& element) {
    const uint16_t slot = FindSlot(element.m_nameHash);
    if (slot == kListNone) return ReplaceResult::kNotHeld;
    PROPERTY_VALUE& held = *GetElementAt(slot);
    // Plain numbers (one each, the common case) are copied as they are.
    const bool plain = held.m_value.m_count <= 1 && element.m_value.m_count <= 1 &&
                       held.m_value.m_type != kParamArray && element.m_value.m_type != kParamArray;
    if (!plain && (HoldsPropertyElements(held.m_value) || HoldsPropertyElements(element.m_value))) {
        if (!SetValue(&held, element.m_value)) return ReplaceResult::kNoMemory;
    } else {
        held.m_value = element.m_value;
    }
    held.m_group = element.m_group;
    if (slot == m_usedTail) return ReplaceResult::kReplaced;
    // Out of its place (it is not the tail, so it has a next) and in after the tail.
    ListNode* links = GetLinks();
    const uint16_t prev = links[slot].prev;
    const uint16_t next = links[slot].next;
    if (prev < m_capacity) {
        links[prev].next = next;
    } else {
        m_usedHead = next;
    }
    links[next].prev = prev;
    links[m_usedTail].next = slot;
    links[slot].prev = m_usedTail;
    links[slot].next = kListNone;
    m_usedTail = slot;
    return ReplaceResult::kReplaced;
}

PROPERTY_VALUE* GlobalPropertyList::Add(const PROPERTY_VALUE& element) {
    if (GetFreeCount() == 0) return nullptr;
    PROPERTY_VALUE copy = element;
    if (!CopyPropertyValueElements(copy.m_value, element.m_value)) return nullptr;
    ListNode* node = CopyInsert(copy);
    if (node == nullptr) {
        ReleasePropertyValueElements(copy.m_value);
        return nullptr;
    }
    return GetElement(node);
}

bool GlobalPropertyList::SetValue(PROPERTY_VALUE* element, const ParamValue& value) {
    if (element == nullptr || GetNode(element) == nullptr) return false;
    ParamValue copy;
    if (!CopyPropertyValueElements(copy, value)) return false;
    ReleasePropertyValueElements(element->m_value);
    element->m_value = copy;
    return true;
}

uint32_t GlobalPropertyList::RemoveGroup(uint32_t group) {
    uint32_t removed = 0;
    ListNode* node = GetHeadNode();
    while (node != nullptr) {
        // The next node is taken first: a removed node goes back to the free chain.
        ListNode* next = GetNextNode(node);
        const PROPERTY_VALUE* element = GetElement(node);
        if (element != nullptr && element->m_group == group && Remove(node)) ++removed;
        node = next;
    }
    return removed;
}

bool CreateGlobalPropertyList(uint32_t capacity) {
    using namespace global_property_detail;
    GlobalPropertyList* fresh = g_current == &g_lists[0] ? &g_lists[1] : &g_lists[0];
    fresh->Release();
    if (capacity == 0 || !fresh->Create(GlobalPropertyList::kAreaId, capacity, true)) return false;
    if (g_current != nullptr) g_current->Release();
    g_current = fresh;
    return true;
}

bool CreateGlobalPropertyListFromConfig() {
    return CreateGlobalPropertyList(GetStaticListCapacity("PROPERTY_VALUE_NUM"_h));
}

void ReleaseGlobalPropertyList() {
    using namespace global_property_detail;
    for (GlobalPropertyList& list : g_lists) list.Release();
    g_current = nullptr;
}

GlobalPropertyList* GetGlobalPropertyList() {
    return global_property_detail::g_current;
}

}  // namespace varo
