// The point-light pool: slots, handles, the per-frame snapshot, the nearest-first search and the
// renderer's export. Searches and exports read only the snapshot.
#include "engine/light/point_light.h"

#include <cstring>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "engine/runtime/system_config.h"

namespace varo {
namespace point_light_detail {

// The serial is carried across the reset because handles are checked against it: with a serial put
// back to 0, a handle from the slot's early uses would match again.
void ResetSlot(POINT_LIGHT_DATA* slot) {
    const uint16_t serial = slot->serial;
    *slot = POINT_LIGHT_DATA{};
    slot->serial = serial;
}

// Stays squared so that searches can compare without a square root; anything compared with it has
// to be squared too.
float SquaredDistance(const float* position, const TVector3& point) {
    const float dx = position[0] - point.x;
    const float dy = position[1] - point.y;
    const float dz = position[2] - point.z;
    return dx * dx + dy * dy + dz * dz;
}

// Searches keep their distances on the stack up to this many results; longer result lists
// recompute a kept light's distance from its record instead.
constexpr uint32_t kStackDistances = 64;

PointLightPool g_pointLightPool;
// The pool is reached through this pointer, so SetPointLightPool can swap it without touching the
// static object.
PointLightPool* g_pPointLightPool = &g_pointLightPool;

}  // namespace point_light_detail

bool PointLightPool::Init(uint32_t count) {
    using namespace point_light_detail;
    // A second Init is refused before anything is allocated, so the live pool and its handles
    // survive the call.
    if (m_allocatorId != 0 || m_capacity != 0) return false;
    // With at most 65535 slots the highest index is 65534. Index 65535 is thus never handed out,
    // and even serial 65535 cannot form the all-ones none value.
    const uint16_t capacity = static_cast<uint16_t>(count > 0xFFFFu ? 0xFFFFu : count);
    if (capacity == 0) return false;
    const uint64_t records = uint64_t{capacity} * sizeof(POINT_LIGHT_DATA);
    const uint64_t handles = uint64_t{capacity} * sizeof(POINT_LIGHT_HDL);
    m_pSnapshot = static_cast<POINT_LIGHT_DATA*>(AllocateFromAllocator(records, kAreaId, {16, 0}));
    m_pLive = static_cast<POINT_LIGHT_DATA*>(AllocateFromAllocator(records, kAreaId, {16, 0}));
    m_pSnapshotIndex = static_cast<POINT_LIGHT_HDL*>(AllocateFromAllocator(handles, kAreaId, {16, 0}));
    // One failure undoes all: the buffers that were obtained go back under the same area id. That
    // id is passed by hand because m_allocatorId is not set until the end.
    if (m_pSnapshot == nullptr || m_pLive == nullptr || m_pSnapshotIndex == nullptr ||
        !m_activeList.Create(kAreaId, capacity, false)) {
        FreeBuffers(kAreaId);
        return false;
    }
    std::memset(static_cast<void*>(m_pSnapshot), 0, records);
    std::memset(static_cast<void*>(m_pLive), 0, records);
    // The constructors run over the zeroed memory because some defaults are not zero, such as
    // enabled 1 and the downward shadow direction. The index list starts as all none, so a search
    // before the first Snapshot ends at its first entry.
    for (uint16_t i = 0; i < capacity; ++i) {
        ::new (&m_pSnapshot[i]) POINT_LIGHT_DATA();
        ::new (&m_pLive[i]) POINT_LIGHT_DATA();
        m_pSnapshotIndex[i] = POINT_LIGHT_HDL::None();
    }
    m_capacity = capacity;
    m_nextFree = 0;
    m_allocatorId = kAreaId;
    return true;
}

void PointLightPool::FreeBuffers(uint8_t id) {
    // An id with bit 7 set skips only the freeing; the pointers and counters below are still
    // cleared, so the pool can be initialised again.
    if ((id & 0x80u) == 0) {
        if (m_pSnapshot != nullptr) FreeToAllocator(m_pSnapshot, id);
        if (m_pLive != nullptr) FreeToAllocator(m_pLive, id);
        if (m_pSnapshotIndex != nullptr) FreeToAllocator(m_pSnapshotIndex, id);
    }
    m_pSnapshot = nullptr;
    m_pLive = nullptr;
    m_pSnapshotIndex = nullptr;
    m_activeList.Release();
    m_capacity = 0;
    m_nextFree = 0;
    m_allocatorId = 0;
}

void PointLightPool::Term() {
    // Makes Term harmless on a pool that was never created and on a second call, since FreeBuffers
    // leaves exactly this state behind.
    if (m_allocatorId == 0 && m_pSnapshot == nullptr && m_pLive == nullptr && m_pSnapshotIndex == nullptr &&
        !m_activeList.IsCreated()) {
        return;
    }
    FreeBuffers(m_allocatorId);
}

// Looks for a free slot in two passes, from m_nextFree to the end and then from 0 up to it. With
// capacity 4, m_nextFree 2 and only slot 1 free, it tries 2, 3, 0 and 1, takes 1 and leaves
// m_nextFree at 2.
POINT_LIGHT_HDL PointLightPool::AllocByName(uint32_t nameHash) {
    using namespace point_light_detail;
    if (m_capacity == 0) return POINT_LIGHT_HDL::None();
    const uint16_t start = m_nextFree < m_capacity ? m_nextFree : 0;
    // The capacity itself stands for "not found", as no slot has that index; both loops stop as
    // soon as the value changes.
    uint32_t found = m_capacity;
    for (uint32_t i = start; i < m_capacity && found == m_capacity; ++i) {
        if (m_pLive[i].inUse == 0) found = i;
    }
    for (uint32_t i = 0; i < start && found == m_capacity; ++i) {
        if (m_pLive[i].inUse == 0) found = i;
    }
    if (found == m_capacity) return POINT_LIGHT_HDL::None();
    const uint16_t index = static_cast<uint16_t>(found);
    POINT_LIGHT_DATA& slot = m_pLive[index];
    // Built from the slot's current serial, which ResetSlot keeps, so the handle still matches
    // after the reset below.
    const POINT_LIGHT_HDL handle = POINT_LIGHT_HDL::Make(index, slot.serial);
    // The active list has a place for every slot, so a free slot always gets its entry.
    if (m_activeList.CopyInsert(handle) == nullptr) return POINT_LIGHT_HDL::None();
    // Comes after the list insert, so a failed insert leaves the slot untouched.
    ResetSlot(&slot);
    if (nameHash == 0) {
        char name[32];
        // Three digits is the least width, not a limit: slot 7 gives "pl007" and slot 1234 gives
        // "pl1234".
        FormatString32(name, "pl%03u", static_cast<unsigned>(index));
        nameHash = CalcNameHash(name);
    }
    slot.nameHash = nameHash;
    // Has to follow the reset, which clears this flag.
    slot.inUse = 1;
    // The next search starts behind this slot, so a slot freed right away is not reused until the
    // scan comes round to it. Past the last slot it goes back to 0.
    m_nextFree = static_cast<uint16_t>(index + 1u >= m_capacity ? 0u : index + 1u);
    return handle;
}

POINT_LIGHT_HDL PointLightPool::Alloc(const POINT_LIGHT_DESC& desc) {
    const POINT_LIGHT_HDL handle = AllocByName(desc.nameHash);
    if (handle.IsNone()) return handle;
    POINT_LIGHT_DATA& slot = m_pLive[handle.GetIndex()];
    // Read back before the copy, because AllocByName may have generated it and the description
    // would overwrite it with 0.
    const uint32_t name = slot.nameHash;
    // Only the description part of the record is assigned; the serial and the in-use flag behind
    // it keep what AllocByName set.
    static_cast<POINT_LIGHT_DESC&>(slot) = desc;
    slot.nameHash = name;
    return handle;
}

bool PointLightPool::IsValid(POINT_LIGHT_HDL handle) const {
    const uint16_t index = handle.GetIndex();
    // The range test has to come before the array reads. In a pool that is not created the
    // capacity is 0, so the null live array is never touched.
    return !handle.IsNone() && index < m_capacity && m_pLive[index].serial == handle.GetSerial() &&
           m_pLive[index].inUse != 0;
}

void PointLightPool::Free(POINT_LIGHT_HDL handle) {
    using namespace point_light_detail;
    if (!IsValid(handle)) return;
    const uint16_t index = handle.GetIndex();
    POINT_LIGHT_DATA& slot = m_pLive[index];
    // Also clears the name and the enabled light's values in the live record; the snapshot keeps
    // the old light until the next Snapshot.
    ResetSlot(&slot);
    // This is what makes old handles stale: one made with serial 3 no longer matches the slot's 4.
    // The cast wraps 65535 to 0.
    slot.serial = static_cast<uint16_t>(slot.serial + 1u);
    slot.inUse = 0;
    // The list is keyed by slot index alone, so the new serial does not hinder finding the entry.
    m_activeList.RemoveByKey(index);
}

// The pointer leads into the live array, so writes through it reach drawing with the next
// Snapshot. Keep the handle rather than the pointer, as the slot may be freed and given to another
// light.
POINT_LIGHT_DATA* PointLightPool::Get(POINT_LIGHT_HDL handle) {
    return IsValid(handle) ? &m_pLive[handle.GetIndex()] : nullptr;
}

// Reads the live records, so a light is found as soon as it is allocated, without waiting for a
// Snapshot. If several share a name, the one activated first wins.
POINT_LIGHT_HDL PointLightPool::FindByOwner(uint32_t nameHash) const {
    if (nameHash == 0 || m_capacity == 0) return POINT_LIGHT_HDL::None();
    for (const POINT_LIGHT_HDL& handle : m_activeList) {
        const uint16_t index = handle.GetIndex();
        if (index < m_capacity && m_pLive[index].nameHash == nameHash) return handle;
    }
    return POINT_LIGHT_HDL::None();
}

void PointLightPool::Snapshot() {
    if (m_capacity == 0) return;
    // The whole array is copied, free slots too, so a slot index means the same record in both
    // arrays and a handle's index works on either. Nothing here locks, so this must not overlap a
    // search or export.
    std::memcpy(static_cast<void*>(m_pSnapshot), m_pLive, sizeof(POINT_LIGHT_DATA) * m_capacity);
    uint32_t n = 0;
    for (const POINT_LIGHT_HDL& handle : m_activeList) {
        if (n >= m_capacity) break;
        m_pSnapshotIndex[n++] = handle;
    }
    // Readers stop at the first none. With three active lights, entries 0 to 2 hold handles and
    // entry 3 ends the list, hiding older entries behind it; a full list ends at the capacity
    // instead.
    if (n < m_capacity) m_pSnapshotIndex[n] = POINT_LIGHT_HDL::None();
}

uint16_t PointLightPool::FindNearest(POINT_LIGHT_HDL* out, uint32_t maxCount, const TVector3& point,
                                     float extra, uint8_t kindMask) const {
    using namespace point_light_detail;
    // Entries of out from this count on are not written, so a caller asking for more than the
    // capacity must not read past it.
    const uint32_t n = maxCount < m_capacity ? maxCount : m_capacity;
    // The zero case must leave here, since n - 1 is used as an index below.
    if (out == nullptr || n == 0) return 0;
    const float extraSq = extra * extra;
    float stackDistances[kStackDistances];
    float* kept = n <= kStackDistances ? stackDistances : nullptr;
    for (uint32_t i = 0; i < n; ++i) {
        out[i] = POINT_LIGHT_HDL::None();
        if (kept != nullptr) kept[i] = extraSq;
    }
    uint32_t taken = 0;
    // A kept entry's distance: from the stack, or again from its record for long result lists
    // (the same float operations give the same value).
    auto keptAt = [&](uint32_t i) {
        if (kept != nullptr) return kept[i];
        return i < taken ? SquaredDistance(m_pSnapshot[out[i].GetIndex()].position, point) : extraSq;
    };
    for (uint32_t e = 0; e < m_capacity; ++e) {
        const POINT_LIGHT_HDL handle = m_pSnapshotIndex[e];
        if (handle.IsNone()) break;
        const uint16_t index = handle.GetIndex();
        if (index >= m_capacity) continue;
        const POINT_LIGHT_DATA& light = m_pSnapshot[index];
        // Written as a negated comparison so that a NaN radius is rejected along with zero and
        // negative ones.
        if ((light.kindMask & kindMask) == 0 || light.enabled == 0 || !(light.radius > 0.0f)) continue;
        const float s = SquaredDistance(light.position, point);
        const float reach = light.radius + extra;
        if (!(s < keptAt(n - 1) || s < reach * reach)) continue;
        // After every kept light that is not farther; a full array drops its last entry.
        uint32_t place = 0;
        while (place < taken && keptAt(place) <= s) ++place;
        if (place >= n) place = n - 1;
        const uint32_t last = taken < n ? taken : n - 1;
        // Moves entries from the back so that none is overwritten before it is copied. With n 4,
        // kept squared distances 4 and 25 and a new 9, place is 1 and last is 2: the 25 moves to
        // entry 2 and the 9 goes into entry 1.
        for (uint32_t j = last; j > place; --j) {
            out[j] = out[j - 1];
            if (kept != nullptr) kept[j] = kept[j - 1];
        }
        out[place] = handle;
        if (kept != nullptr) kept[place] = s;
        if (taken < n) ++taken;
    }
    return static_cast<uint16_t>(taken);
}

void PointLightPool::FillNearest4(POINT_LIGHT_BLOCK* block, const TVector3& point, uint8_t kindMask) const {
    if (block == nullptr) return;
    // Places that no light fills stay all zero, which the shader block defines as an empty light.
    std::memset(block, 0, sizeof *block);
    POINT_LIGHT_HDL found[4];
    const uint16_t count = FindNearest(found, 4, point, 1000.0f, kindMask);
    for (uint32_t i = 0; i < count && i < 4; ++i) {
        const POINT_LIGHT_DATA* light = GetSnapshotRecord(found[i].GetIndex());
        if (light == nullptr) continue;
        const float intensity = light->intensity;
        block->x[i] = light->position[0];
        block->y[i] = light->position[1];
        block->z[i] = light->position[2];
        // The colour is stored already multiplied: red 0.5 at intensity 4 becomes 2, with the
        // plain 4 kept in the fourth component.
        block->color[i][0] = light->color[0] * intensity;
        block->color[i][1] = light->color[1] * intensity;
        block->color[i][2] = light->color[2] * intensity;
        block->color[i][3] = intensity;
        block->radius[i] = light->radius;
    }
}

uint32_t PointLightPool::ExportListLights(POINT_LIGHT_LIST_ENTRY* destination, uint32_t capacity) const {
    if (destination == nullptr) return 0;
    uint32_t written = 0;
    for (uint32_t e = 0; e < m_capacity && written < capacity; ++e) {
        const POINT_LIGHT_HDL handle = m_pSnapshotIndex[e];
        if (handle.IsNone()) break;
        const POINT_LIGHT_DATA* light = GetSnapshotRecord(handle.GetIndex());
        if (light == nullptr || (light->kindMask & kPointLightViewList) == 0 || light->enabled == 0) continue;
        // The count moves on only for lights that pass the tests, so the entries are written
        // without gaps.
        POINT_LIGHT_LIST_ENTRY& entry = destination[written++];
        const float intensity = light->intensity;
        entry.position[0] = light->position[0];
        entry.position[1] = light->position[1];
        entry.position[2] = light->position[2];
        entry.radius = light->radius;
        entry.color[0] = light->color[0] * intensity;
        entry.color[1] = light->color[1] * intensity;
        entry.color[2] = light->color[2] * intensity;
        entry.intensity = intensity;
    }
    return written;
}

PointLightPool* GetPointLightPool() {
    return point_light_detail::g_pPointLightPool;
}

// Only the pointer changes. The previous pool is not terminated, and the caller has to keep the
// new one alive while it is set.
PointLightPool* SetPointLightPool(PointLightPool* pool) {
    PointLightPool* previous = point_light_detail::g_pPointLightPool;
    point_light_detail::g_pPointLightPool = pool;
    return previous;
}

bool InitPointLightPool() {
    PointLightPool* pool = GetPointLightPool();
    if (pool == nullptr) return false;
    using varo::operator""_h;
    const int32_t count = GetSystemConfigValue("POINT_LIGHT_NUM"_h, PointLightPool::kDefaultCount);
    // A configured count of zero or less becomes 0, which Init refuses, so start-up then reports
    // failure.
    return pool->Init(count > 0 ? static_cast<uint32_t>(count) : 0u);
}

void TermPointLightPool() {
    // Ends whichever pool is set at this moment; one swapped out earlier has to be terminated by
    // its owner.
    if (PointLightPool* pool = GetPointLightPool()) pool->Term();
}

}  // namespace varo
