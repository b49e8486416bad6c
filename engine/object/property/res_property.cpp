// Building resource properties: own values deep-copied out of a class record, and the merged list
// made from the base's list with the own records put in place by path. Every table is one block
// of records, a string pool with the texts its values name and one buffer per array value, all in
// the resource property's area, so ParamValueTable::Clear frees everything a table holds.
#include "engine/object/property/res_property.h"

#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/object/class_registry.h"
#include "engine/object/property/property_file.h"

namespace varo {
namespace res_property_detail {

// Index of the record that opens the group of record `i`, or -1 at top level (and for a parent
// link that does not point back inside the list).
int32_t ParentOf(const PropertyValueRecord* records, int32_t i) {
    const int32_t link = records[i].m_parentLink;
    if (link >= 0 || i + link < 0) return -1;
    return i + link;
}

// One record of a table being built: the record its value comes from and its structure.
struct WorkRecord {
    const PropertyValueRecord* source;
    int32_t parent;  // index in the work list, -1 at top level
};

// Fills `out` (empty) with `count` records in DFS order of the work list's tree: values copied
// from their sources, parent links, child and descendant counts recomputed.
bool WriteTable(ParamValueTable* out, uint8_t id, const WorkRecord* work, int32_t count) {
    out->m_allocatorId = id;
    if (count == 0) return true;
    uint64_t textBytes = 0;
    for (int32_t i = 0; i < count; ++i)
        textBytes += ParamValueTable::GetValueTextBytes(work[i].source->m_value);
    if (textBytes > 0xFFFFFFFFu) return false;
    const uint64_t recordBytes = uint64_t(count) * sizeof(PropertyValueRecord);
    auto* records = static_cast<PropertyValueRecord*>(AllocateFromAllocator(recordBytes, id, {16, 0}));
    char* pool = textBytes > 0 ? static_cast<char*>(AllocateFromAllocator(textBytes, id, {16, 0})) : nullptr;
    // Scratch for the order: position of each work record and the DFS stack.
    auto* scratch =
        static_cast<int32_t*>(AllocateFromAllocator(uint64_t(count) * 3 * sizeof(int32_t), id, {16, 0}));
    if (records == nullptr || scratch == nullptr || (textBytes > 0 && pool == nullptr)) {
        if (records != nullptr) FreeToAllocator(records, id);
        if (pool != nullptr) FreeToAllocator(pool, id);
        if (scratch != nullptr) FreeToAllocator(scratch, id);
        return false;
    }
    int32_t* order = scratch;  // output position -> work index
    int32_t* position = scratch + count;  // work index -> output position
    int32_t* stack = scratch + 2 * count;

    // Depth-first, children in work order. Parents always come before their children in the
    // work list, so one pass per node finds its children.
    int32_t emitted = 0;
    for (int32_t root = 0; root < count; ++root) {
        if (work[root].parent >= 0) continue;
        int32_t top = 0;
        stack[top++] = root;
        while (top > 0) {
            const int32_t n = stack[--top];
            position[n] = emitted;
            order[emitted++] = n;
            // Push children in reverse so the first child is emitted first.
            for (int32_t c = count - 1; c > n; --c) {
                if (work[c].parent == n) stack[top++] = c;
            }
        }
    }

    std::memset(static_cast<void*>(records), 0, recordBytes);
    out->m_pRecords = records;
    out->m_count = static_cast<uint32_t>(emitted);
    out->m_pStringPool = pool;
    out->m_stringPoolSize = static_cast<uint32_t>(textBytes);
    char* textCursor = pool;
    bool ok = true;
    for (int32_t p = 0; p < emitted; ++p) {
        const WorkRecord& w = work[order[p]];
        PropertyValueRecord& r = records[p];
        r.m_nameHash = w.source->m_nameHash;
        r.m_indexHint = w.source->m_indexHint;
        r.m_elementIndex = w.source->m_elementIndex;
        r.m_parentLink = w.parent >= 0 ? static_cast<int16_t>(position[w.parent] - p) : int16_t{0};
        if (!ParamValueTable::CopyValue(&r.m_value, w.source->m_value, id, &textCursor)) {
            r.m_value = ParamValue{};
            ok = false;
        }
    }
    // Counts: every record adds one child to its parent and one descendant to each ancestor.
    for (int32_t p = 0; p < emitted; ++p) {
        int32_t a = records[p].m_parentLink != 0 ? p + records[p].m_parentLink : -1;
        if (a >= 0) ++records[a].m_childCount;
        while (a >= 0) {
            ++records[a].m_descendantCount;
            a = records[a].m_parentLink != 0 ? a + records[a].m_parentLink : -1;
        }
    }
    FreeToAllocator(scratch, id);
    if (!ok) out->Clear();
    return ok;
}

// True when work record `w` and record `i` of `list` have the same path: the same name hash and
// element index at every level up to the top.
bool SamePath(const WorkRecord* work, int32_t w, const PropertyValueRecord* list, int32_t i) {
    while (w >= 0 && i >= 0) {
        const PropertyValueRecord& a = *work[w].source;
        if (a.m_nameHash != list[i].m_nameHash || a.m_elementIndex != list[i].m_elementIndex) return false;
        w = work[w].parent;
        i = ParentOf(list, i);
    }
    return w < 0 && i < 0;
}

}  // namespace res_property_detail

bool CResProperty::BuildMergedValues(uint8_t allocatorId) {
    using namespace res_property_detail;
    m_mergedValues.Clear();
    m_mergedValues.m_allocatorId = allocatorId;
    if (m_pBase == nullptr) return true;
    const ParamValueTable& baseList = m_pBase->GetAppliedValues();
    const int32_t baseCount = static_cast<int32_t>(baseList.m_count);
    const int32_t ownCount = static_cast<int32_t>(m_ownValues.m_count);
    const int32_t capacity = baseCount + ownCount;
    if (capacity == 0) return true;
    auto* work = static_cast<WorkRecord*>(
        AllocateFromAllocator(uint64_t(capacity) * sizeof(WorkRecord), allocatorId, {16, 0}));
    // Work index of each own record once placed.
    auto* placed = static_cast<int32_t*>(
        AllocateFromAllocator(uint64_t(ownCount + 1) * sizeof(int32_t), allocatorId, {16, 0}));
    if (work == nullptr || placed == nullptr) {
        if (work != nullptr) FreeToAllocator(work, allocatorId);
        if (placed != nullptr) FreeToAllocator(placed, allocatorId);
        return false;
    }
    int32_t count = 0;
    for (int32_t i = 0; i < baseCount; ++i) {
        work[count++] = {&baseList.m_pRecords[i], ParentOf(baseList.m_pRecords, i)};
    }
    const PropertyValueRecord* own = m_ownValues.m_pRecords;
    for (int32_t i = 0; i < ownCount; ++i) {
        int32_t match = -1;
        for (int32_t w = 0; w < baseCount && match < 0; ++w) {
            if (SamePath(work, w, own, i)) match = w;
        }
        if (match >= 0) {
            work[match].source = &own[i];  // the own record replaces the base's, in place
            placed[i] = match;
            continue;
        }
        // A record the base lacks joins at the end of its group (at the end for top level).
        const int32_t ownParent = ParentOf(own, i);
        work[count] = {&own[i], ownParent >= 0 ? placed[ownParent] : -1};
        placed[i] = count++;
    }
    const bool ok = WriteTable(&m_mergedValues, allocatorId, work, count);
    FreeToAllocator(placed, allocatorId);
    FreeToAllocator(work, allocatorId);
    return ok;
}

bool CResProperty::Setup(uint8_t allocatorId, const PropertyClassInfo& record, CResProperty* base) {
    using namespace res_property_detail;
    ClearValues();
    m_classHash = record.m_nameCrc;
    m_priority = record.m_priority;
    m_explicitNoBase = record.m_explicitNoBase;
    m_pBase = base;
    if (base != nullptr) {
        if (m_priority == 0) m_priority = base->m_priority;
        m_explicitNoBase = base->m_explicitNoBase;
    }
    m_pRegistration = FindClassRegistration(m_classHash);
    if (m_pRegistration == nullptr && base != nullptr) m_pRegistration = base->m_pRegistration;

    // Own values: a deep copy of the record's list in the area.
    bool ok = record.m_values.Copy(allocatorId, &m_ownValues);

    // The class's pool takes its size from the first record that gives one.
    if (m_pRegistration != nullptr && record.m_instPoolNum > 0 && m_pRegistration->m_pPool != nullptr &&
        !m_pRegistration->m_pPool->IsCreated()) {
        m_pRegistration->m_pPool->Create(allocatorId, record.m_instPoolNum);
    }
    if (ok && base != nullptr) ok = BuildMergedValues(allocatorId);
    if (!ok) ClearValues();
    return ok;
}

}  // namespace varo
