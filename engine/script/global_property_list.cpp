// The global property list: element arrays copied into area 7 and given back with their element,
// the list made beside the current one so that a failed re-creation keeps it.
#include "engine/script/global_property_list.h"

#include <cstring>

#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/object/static_objects.h"

namespace varo {

namespace global_property_detail {

constexpr uint32_t kMaxNesting = 8;

// Whether the value's data field points at elements the list owns (never a text or a pointer).
bool HoldsElements(const ParamValue& value) {
    if (value.m_type == kParamArray) return value.m_data != 0 && value.m_count != 0;
    return value.m_count > 1 && value.m_type <= kParamFloat && value.m_data != 0;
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
