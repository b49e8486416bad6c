// PointLightPool: every point light of the game in one fixed pool of slots, addressed by
// POINT_LIGHT_HDL {index, serial}. The game side writes the live array; once per frame Snapshot
// copies it (and the active handles, in activation order) onto the copy the drawing side reads,
// so searches and exports made while a frame is drawn never see a half-written light. A freed
// slot's serial moves on, so its old handles go stale; nothing is allocated after Init.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/math_types.h"

namespace varo {

// Slot index in the low 16 bits, the slot's serial in the high 16; all ones is none. The
// capacity never exceeds 65535, so no live handle can be all ones.
struct POINT_LIGHT_HDL {
    uint32_t value = 0xFFFFFFFFu;

    static constexpr POINT_LIGHT_HDL Make(uint16_t index, uint16_t serial) {
        return {static_cast<uint32_t>(index) | (static_cast<uint32_t>(serial) << 16)};
    }
    static constexpr POINT_LIGHT_HDL None() { return {}; }
    constexpr uint16_t GetIndex() const { return static_cast<uint16_t>(value & 0xFFFFu); }
    constexpr uint16_t GetSerial() const { return static_cast<uint16_t>(value >> 16); }
    constexpr bool IsNone() const { return value == 0xFFFFFFFFu; }
    friend constexpr bool operator==(POINT_LIGHT_HDL a, POINT_LIGHT_HDL b) { return a.value == b.value; }

    // The active list is keyed by the slot index (the low 16 bits).
    static constexpr auto kListKey = &POINT_LIGHT_HDL::value;
};
static_assert(sizeof(POINT_LIGHT_HDL) == 4);

// Kind mask bits: who finds the light.
enum PointLightKind : uint8_t {
    kPointLightModelBlock = 0x1,  // the four-nearest block of models (CPointLightSetUBProperty)
    kPointLightViewList = 0x2,  // the renderer's view-space light list
    kPointLightNearSearch = 0x4,  // CPointLightNearSearch
    kPointLightShadow = 0x8,  // shadow casters of the omnidirectional shadow
};

inline constexpr float kPointLightDefaultCone = 3.8397243f;  // 220 degrees

// What a caller describes: the fields of a slot up to the enabled byte.
struct POINT_LIGHT_DESC {
    float position[3] = {0.0f, 0.0f, 0.0f};  // world space
    float radius = 0.0f;  // 0 or less: never found
    float color[3] = {0.0f, 0.0f, 0.0f};
    float intensity = 0.0f;
    float shadowColor[3] = {1.0f, 1.0f, 1.0f};
    float shadowStrength = 1.0f;
    float shadowDir[3] = {0.0f, -1.0f, 0.0f};
    float shadowConeAngle = kPointLightDefaultCone;  // radians
    uint32_t nameHash = 0;  // the owner key (FindByOwner)
    uint8_t kindMask = 0;
    uint8_t custom = 0;  // 1: made by a custom-parameter light
    uint8_t enabled = 1;
    uint8_t pad = 0;
};
static_assert(sizeof(POINT_LIGHT_DESC) == 72);

// A slot: the description and the slot's own state, which only the pool writes.
struct POINT_LIGHT_DATA : POINT_LIGHT_DESC {
    uint16_t serial = 0;
    uint8_t inUse = 0;
    uint8_t pad2 = 0;
};
static_assert(sizeof(POINT_LIGHT_DATA) == 76);

// The four-light block a model's shader reads (128 bytes). An empty light is all zeros.
struct POINT_LIGHT_BLOCK {
    float x[4];
    float y[4];
    float z[4];
    float color[4][4];  // r x I, g x I, b x I, I
    float radius[4];
};
static_assert(sizeof(POINT_LIGHT_BLOCK) == 128);

// One exported light of the renderer's list: position, radius, colour x intensity, intensity.
struct POINT_LIGHT_LIST_ENTRY {
    float position[3];
    float radius;
    float color[3];
    float intensity;
};
static_assert(sizeof(POINT_LIGHT_LIST_ENTRY) == 32);

class PointLightPool {
public:
    using ActiveList =
        CListData<POINT_LIGHT_HDL, uint16_t, CListDataMemory<1>, CListDataRefIF<POINT_LIGHT_HDL, uint16_t>>;

    static constexpr uint32_t kDefaultCount = 512;
    static constexpr uint8_t kAreaId = 7;

    PointLightPool() = default;
    // Frees nothing: memory areas may be gone when statics end; owners call Term.
    ~PointLightPool() = default;
    PointLightPool(const PointLightPool&) = delete;
    PointLightPool& operator=(const PointLightPool&) = delete;

    // Creates `count` slots (clamped to 65535) from area 7, every live record reset with serial
    // 0. False, with everything released and capacity 0, when an allocation fails, when count
    // is 0 or when the pool is already created (then it is left as it is).
    bool Init(uint32_t count);
    // Frees everything (not through an id with bit 7 set) and zeroes capacity, next free and id.
    void Term();

    // A free slot from the next-free index on (wrapping), reset, named `nameHash` (0: the hash of
    // "pl%03u" of the slot index) and appended to the active list; none when every slot is used.
    POINT_LIGHT_HDL AllocByName(uint32_t nameHash);
    // AllocByName with the description's name, then the whole description copied in (the
    // generated name kept when the description's is 0).
    POINT_LIGHT_HDL Alloc(const POINT_LIGHT_DESC& desc);
    // Resets the slot, moves its serial on and drops it from the active list; stale or
    // out-of-range handles are ignored.
    void Free(POINT_LIGHT_HDL handle);
    // The live record of a valid handle (index in range, serial equal, slot in use), else null.
    POINT_LIGHT_DATA* Get(POINT_LIGHT_HDL handle);
    bool IsValid(POINT_LIGHT_HDL handle) const;
    // First active slot, in activation order, named `nameHash`; none for 0 or no match.
    POINT_LIGHT_HDL FindByOwner(uint32_t nameHash) const;

    // Copies the live array onto the snapshot and the active handles into the snapshot index
    // list (followed by none when fewer than capacity are active).
    void Snapshot();
    // Up to min(maxCount, capacity) snapshot lights near `point`, nearest first, written to
    // out[0..n) (unused entries none); returns how many were found. A light is taken when its
    // kind meets `kindMask`, it is enabled with radius > 0, and it is nearer than the farthest
    // kept one or reaches the point within `extra`.
    uint16_t FindNearest(POINT_LIGHT_HDL* out, uint32_t maxCount, const TVector3& point, float extra,
                         uint8_t kindMask) const;
    // The four nearest (extra distance 1000) as a shader block.
    void FillNearest4(POINT_LIGHT_BLOCK* block, const TVector3& point, uint8_t kindMask) const;
    // The renderer's list: every enabled snapshot light of kind 2, in activation order, at most
    // `capacity` entries; returns the number written.
    uint32_t ExportListLights(POINT_LIGHT_LIST_ENTRY* destination, uint32_t capacity) const;

    // The snapshot record of a slot index (null out of range); the drawing side's view.
    const POINT_LIGHT_DATA* GetSnapshotRecord(uint16_t index) const {
        return index < m_capacity ? &m_pSnapshot[index] : nullptr;
    }
    uint16_t GetCapacity() const { return m_capacity; }
    uint8_t GetAllocatorId() const { return m_allocatorId; }

private:
    void FreeBuffers(uint8_t id);

    POINT_LIGHT_DATA* m_pSnapshot = nullptr;
    POINT_LIGHT_DATA* m_pLive = nullptr;
    POINT_LIGHT_HDL* m_pSnapshotIndex = nullptr;
    ActiveList m_activeList;
    uint16_t m_capacity = 0;
    uint16_t m_nextFree = 0;
    uint8_t m_allocatorId = 0;
    friend struct PointLightPoolPeek;  // read accessors only tests use
};

// The program's pool (a static built before main); tests and start-up may point it elsewhere
// or at null (no pool). Returns the previous one.
PointLightPool* GetPointLightPool();
PointLightPool* SetPointLightPool(PointLightPool* pool);
// Start-up: the program's pool with "POINT_LIGHT_NUM" slots (512 when absent).
bool InitPointLightPool();
void TermPointLightPool();

}  // namespace varo
