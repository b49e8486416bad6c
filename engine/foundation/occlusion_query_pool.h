// The engine-wide pool of occlusion queries and predicates: a fixed-capacity keyed list whose
// entries are handed out as slot + 1 (0 = none). Releases are two-step: a release requested
// during a frame becomes pending at that frame's sweep and the entry goes at the next sweep, so
// the GPU is done with the object first. The query objects come from the gfx device given at Init.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "platform/gfx/gfx_types.h"

namespace varo {

// Slot + 1 of an entry; 0 is none. No generation: a handle kept past its entry's release names
// whatever entry reuses the slot, so holders drop their handles when they request the release.
struct OcclusionHandle {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(const OcclusionHandle&, const OcclusionHandle&) = default;
};

enum OcclusionKind : uint8_t {
    kOcclusionPredicate = 0,
    kOcclusionQuery = 1,
    kOcclusionReleased = 2,
};

struct OcclusionQueryEntry {
    plat::gfx::Query* object = nullptr;  // the device predicate or query (one reference); null when none
    uint8_t userByte = 0;
    uint8_t kind = kOcclusionPredicate;
    uint32_t key = 0;
    uint8_t enabled = 0;
    uint8_t releaseRequested = 0;
    uint8_t releasePending = 0;
    static constexpr auto kListKey = &OcclusionQueryEntry::key;
};
static_assert(sizeof(OcclusionQueryEntry) == 24);

// The capacity the shell uses when the system configuration gives none.
inline constexpr uint32_t kOcclusionQueryDefaultCapacity = 4096;

class OcclusionQueryPool {
public:
    using List = CListData<OcclusionQueryEntry, uint32_t, CListDataMemory<1>,
                           CListDataDataIF<OcclusionQueryEntry, uint32_t, 1>>;

    OcclusionQueryPool() = default;
    ~OcclusionQueryPool() { Term(); }
    OcclusionQueryPool(const OcclusionQueryPool&) = delete;
    OcclusionQueryPool& operator=(const OcclusionQueryPool&) = delete;

    // Creates the list (memory area 7, sorted key index) and takes the device whose objects the
    // entries hold. False when the list cannot be created or the pool already is.
    bool Init(uint32_t capacity, plat::gfx::Device& device);
    // Releases every entry's object and destroys the list.
    void Term();

    // Adds an entry under `key` and creates its object: kind 0 a predicate (with the predicate
    // hint), kind 1 a query. 0 when the list is full, the kind is neither or creation fails (the
    // list is then as before).
    OcclusionHandle Create(uint32_t key, uint8_t userByte, uint8_t kind);
    // The entry, or null for 0 and for handles that name no live entry.
    OcclusionQueryEntry* Get(OcclusionHandle handle) const;
    bool SetEnabled(OcclusionHandle handle, bool enabled);
    static bool IsUsable(const OcclusionQueryEntry& entry) {
        return entry.enabled != 0 && entry.releaseRequested == 0 && entry.releasePending == 0;
    }
    bool RequestRelease(OcclusionHandle handle);
    // When the entry is usable, makes draws on `context` depend on its object (skipped while it
    // reports no visible samples) and returns true; false and nothing set otherwise.
    bool Predicate(OcclusionHandle handle, plat::gfx::Context& context) const;
    // The sample count of the entry's issued object (for a predicate, 1 when any sample passed);
    // 0 when it cannot be read now (not issued, not ready, no entry).
    uint64_t ReadResult(OcclusionHandle handle, plat::gfx::Context& context) const;
    // Once per frame: entries pending release go, requested releases become pending.
    void Sweep();

    uint32_t GetCount() const { return m_list.GetCount(); }
    uint32_t GetCapacity() const { return m_list.GetCapacity(); }
    const List& GetList() const { return m_list; }

private:
    void ReleaseObject(OcclusionQueryEntry& entry);

    List m_list;
    plat::gfx::Device* m_device = nullptr;
};

}  // namespace varo
