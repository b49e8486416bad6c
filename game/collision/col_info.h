// The game's collision list: gameplay volumes (attack ranges, hittable bodies, gimmick areas,
// army units, field objects) registered by their owners as chains of shapes, moved every frame,
// and tested against each other once per frame without the physics library. Each entry tests
// the entries whose group bits meet its mask and reports hits through the owner's callbacks.
//
// An owner's chain is keyed by its owner key (first index + 1); the owner handle is that key in
// the low half and the first index in the high half (0 = no owner). Single-threaded: a list is
// used from its owning manager's game update only; callbacks may change entries' fields (stop,
// masks, enable) but must not add or remove entries of the list being tested.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/math_types.h"

namespace vesk {

struct COL_INFO;

// The buffer a pair test hands to the hit callback (float positions): [0] frame time (input),
// [4..6] contact point, [8..10] normal, [12..14] second direction, [16] depth, [20..22] point on
// the tester's shape, [24..26] point on the other shape, [28..30] contact point again.
struct COL_HIT_RESULT {
    float f[32];
};

using ColBeginFn = void (*)(COL_INFO* entry);
using ColHitFn = void (*)(COL_INFO* entry, COL_INFO* other, COL_HIT_RESULT* result);
using ColEndFn = void (*)(COL_INFO* entry);
// A pair test run against `tested` (which owns the function) by `tester`, whose shape
// parameters are `testerParams`. True on a hit.
using ColPairTestFn = bool (*)(COL_INFO* tested, COL_INFO* tester, const float* testerParams,
                               COL_HIT_RESULT* result);
// Chosen by an entry's own kind: runs the pair test of `other` for the entry's tester class.
using ColDispatchFn = bool (*)(COL_INFO* other, COL_INFO* entry, COL_HIT_RESULT* result);

// Shape kinds.
inline constexpr uint8_t kColSphere = 1;
inline constexpr uint8_t kColCircle = 2;  // vertical cylinder sector (5 is the same)
inline constexpr uint8_t kColBox = 3;  // (4 is the same)
inline constexpr uint8_t kColCircle2 = 5;
inline constexpr uint8_t kColBox2 = 4;
inline constexpr uint8_t kColTorus = 6;  // ring sector
inline constexpr uint8_t kColCapsule = 7;

// Tester classes: the slot of the pair-test function an entry holds for each of them.
enum ColTesterClass : uint32_t {
    kColVsSphere = 0,
    kColVsBox = 1,
    kColVsCapsule = 2,
    kColVsCircle = 3,
    kColVsTorus = 4,
    kColTesterClassCount = 5,
};

// How an entry's owner position is refreshed.
inline constexpr uint32_t kColPosModelHandle = 3;  // object of the game-model handle in `user`
inline constexpr uint32_t kColPosTransform = 4;  // the entry's own translation
inline constexpr uint32_t kColPosObject = 6;  // engine object of the owner id (search handle)

constexpr varo::TMatrix34 MakeColIdentity() {
    varo::TMatrix34 m;
    m.m[0][0] = 1.0f;
    m.m[1][1] = 1.0f;
    m.m[2][2] = 1.0f;
    return m;
}

// One collision entry. A new entry has every word zero, both transforms identity and kind 0.
struct COL_INFO {
    uint32_t key = 0;  // owner key
    uint32_t ownerId = 0;  // caller's id; the engine object's search handle for source 6
    uint32_t secondId = 0;  // caller's
    uint32_t positionSource = 0;  // kColPos*; any other value is never refreshed
    varo::TVector3 previousPosition;
    varo::TVector3 position;  // owner position
    varo::TMatrix34 previousTransform = MakeColIdentity();  // kept by SetShapeKeepPrevious only
    varo::TMatrix34 transform = MakeColIdentity();  // world: rotation-and-scale rows, translation in column 3
    varo::TVector3 movement;  // translation change at the last transform update
    uint32_t group = 0;  // what this entry is
    uint32_t mask = 0;  // what it looks for; 0 = never tests (can still be hit)
    uint32_t mask2 = 0;  // callers' bits
    uint32_t mask3 = 0;  // callers' bits
    ColBeginFn begin = nullptr;
    ColHitFn hit = nullptr;
    ColEndFn end = nullptr;
    uint32_t chainCount = 0;  // entries from this one to the end of the owner's chain
    void* user = nullptr;  // caller's record (source 3: holds the game-model handle)
    uint8_t enable = 0;  // 0: neither tests nor is hit
    uint8_t flags[2] = {};  // callers'
    uint8_t stop = 0;  // set by a hit callback to end this entry's tests this frame
    uint32_t userWords[4] = {};
    float userValue = 0.0f;
    uint32_t spareWord = 0;
    varo::TVector4 spare[2];  // callers'
    uint8_t shapeKind = 0;
    // Per kind: sphere {radius; byte 4 = swept flag}, circle {radius, angle, height},
    // box {width, depth, height}, torus {radius, angle, inner radius, height},
    // capsule {radius, end point x, y, z}.
    float params[4] = {};
    ColPairTestFn pairTests[kColTesterClassCount] = {};  // run by other entries against this one
    ColDispatchFn dispatch = nullptr;  // by own kind; null never tests

    static constexpr auto kListKey = &COL_INFO::key;
};

// The swept flag of a sphere: the byte right after its radius.
uint8_t GetColSweptFlag(const COL_INFO& entry);
void SetColSweptFlag(float* params, uint8_t swept);

// One registration record (AddShapes builds one entry from each).
struct HIT_COL_REGIST_INFO {
    uint32_t ownerId;
    uint32_t secondId;
    uint32_t positionSource;
    varo::TMatrix34 transform;
    uint32_t group;
    uint32_t mask;
    uint8_t shapeKind;
    uint32_t mask2;
    uint32_t mask3;
    float params[4];
    ColBeginFn begin;
    ColHitFn hit;
    ColEndFn end;
    void* user;
    uint8_t enable;
    uint8_t flags[2];  // the entry's caller bytes from the start (COL_INFO::flags)
    void* spare;
    ColPairTestFn boxTestOverride;  // replaces the entry's test against boxes when set
    ColPairTestFn capsuleTestOverride;  // replaces the entry's test against capsules when set
    void* sparePair[2];
    uint32_t userWords[4];
    float userValue;
};
// Every field zero, the transform identity; the shape kind is left to the caller.
void InitHitColRegistInfo(HIT_COL_REGIST_INFO* info);

// One shape's update for SetShape.
struct COL_SHAPE_UPDATE {
    uint32_t unused;
    varo::TMatrix34 transform;
    varo::TVector3 secondPoint;  // capsule end point (kind 7 only)
    uint8_t enable;
    uint8_t hasTransform;
};

// SetMaskAndHit's per-entry pair.
struct COL_MASK_HIT {
    uint32_t mask;
    ColHitFn hit;
};

// SetGroupsAndMasks's per-entry record: what the entry is and what it looks for.
struct COL_GROUP_MASK {
    uint32_t group;
    uint32_t mask;
};

// SetShapeKind's per-entry record.
struct COL_SHAPE_KIND {
    uint8_t kind;
    uint8_t spare[3];
    float params[4];
};

// RemoveMatching's record: owner id, a word not compared, position source.
struct COL_MATCH {
    uint32_t ownerId;
    uint32_t unused;
    uint32_t positionSource;
};

constexpr uint32_t ColHandleKey(uint32_t handle) {
    return handle & 0xFFFFu;
}
constexpr uint32_t ColHandleIndex(uint32_t handle) {
    return handle >> 16;
}

using ColListBase = varo::CListData<COL_INFO, unsigned int, varo::CListDataMemory<1>,
                                    varo::CListDataRefIF<COL_INFO, unsigned int, 1>>;

class CColInfoList : public ColListBase {
public:
    using ColListBase::Remove;

    // Keyed list from the memory area (low 7 bits index the allocator table), hit tests on.
    // The base class's creations stay hidden: a collision list is always keyed, and
    // Create(area, capacity) must never resolve to the base's Create(capacity, keyed).
    bool Create(uint8_t areaId, uint32_t capacity);

    // Builds one entry per record, chained under one new owner; the owner handle (also written
    // to *outHandle when given), or 0 when count is 0 or the chain does not fit (nothing is
    // added then). A free first index whose key a chain still carries (its first entry was
    // removed alone) is passed over, so two owners never share a key.
    uint32_t AddShapes(uint32_t* outHandle, const HIT_COL_REGIST_INFO* records, uint32_t count);
    // Moves, enables or disables an owner's shapes; count must be 0 (disable all) or the chain
    // length. Stale and foreign handles change nothing.
    void SetShape(uint32_t handle, const COL_SHAPE_UPDATE* updates, uint32_t count);
    // The same, copying each visited entry's transform into its previous transform first.
    void SetShapeKeepPrevious(uint32_t handle, const COL_SHAPE_UPDATE* updates, uint32_t count);
    // The per-frame test pass: every enabled entry with a mask tests every enabled entry of
    // another owner whose group meets the mask; begin / hit / end callbacks; stop ends a tester.
    void UpdateHits(float frameTime);

    // First entry of the handle's key (the index half is not consulted), or null.
    COL_INFO* FindEntry(uint32_t handle) const { return FindByKey(ColHandleKey(handle)); }
    bool HasKey(uint32_t key) const { return FindByKey(key) != nullptr; }
    // True when the live entry at the handle's index carries the handle's (non-zero) key.
    bool IsValidHandle(uint32_t handle) const;
    // Find(key) (inherited) gives the first link of a key; this the next one, or null.
    varo::ListNode* NextSameKey(const varo::ListNode* link) const { return FindNextSameKey(link); }
    // Removes every entry with the key; the number removed.
    uint32_t RemoveKey(uint32_t key);
    // RemoveKey of the handle's key; nothing for handle 0.
    void Remove(uint32_t handle);
    // Removes only the first entry of the key.
    bool RemoveFirst(uint32_t key) { return RemoveByKey(key); }
    // A copy of a complete entry after the tail; null when full.
    varo::ListNode* AddEntry(const COL_INFO& entry) { return CopyInsert(entry); }
    // Mask and hit function of each entry of the chain from the pairs; count must be the chain
    // length (0 does nothing).
    void SetMaskAndHit(uint32_t handle, const COL_MASK_HIT* pairs, uint32_t count);
    // Group and mask of each entry of the chain; count must be the chain length (0 does nothing).
    void SetGroupsAndMasks(uint32_t handle, const COL_GROUP_MASK* records, uint32_t count);
    // The three mask words of the handle's entry.
    void SetMasks(uint32_t handle, uint32_t mask, uint32_t mask2, uint32_t mask3);
    // Kind, parameters and dispatcher of a one-shape owner; the tests others run against it stay.
    void SetShapeKind(uint32_t handle, const COL_SHAPE_KIND* records);
    // Every shape of A against every shape of B with A's dispatchers, whatever enable, group and
    // mask say; true at the first hit. The result keeps the caller's first float and is cleared
    // otherwise before each pair (null: a local buffer).
    bool TestOwners(uint32_t handleA, uint32_t handleB, COL_HIT_RESULT* result);
    // For each entry with this group, owner id and position source, removes the first entry of
    // its key.
    void RemoveMatching(const COL_MATCH& match, uint32_t group);

    void SetHitTestEnabled(bool on) { m_hitTest = on; }

private:
    // The node of the handle's first entry when the handle is live and `count` is 0 or its
    // chain count; else null.
    varo::ListNode* OwnerChain(uint32_t handle, uint32_t count) const;
    void ApplyShapes(uint32_t handle, const COL_SHAPE_UPDATE* updates, uint32_t count, bool keepPrevious);

    bool m_hitTest = false;
    friend struct ColInfoListPeek;  // read accessors only tests use
};

// The owner position of sources 3, 4 and 6; false for other sources or a missing object.
bool GetColOwnerPosition(COL_INFO& entry, varo::TVector3* out);
// Runs a's dispatcher against b; false when a has none.
bool TestColPair(COL_INFO* a, COL_INFO* b, COL_HIT_RESULT* result);

// Position source 3: the world position of the object of the game-model handle kept in `user`.
// Installed by the game model controller; without it (or for a dead handle) there is none.
using ColModelPositionFn = bool (*)(const void* user, varo::TVector3* out);
void SetColModelPositionResolver(ColModelPositionFn fn);

}  // namespace vesk
