// Shared animation lists: the set of animation files objects of one model play from, kept once per
// model as a reference-counted resource (gmdCShareObjAnimeList) whose elements (RES_DATA) sit in
// one of six element lists by animation kind, with the target-to-bone maps built once per model.
// One process-wide manager holds the list of lists and the six element lists; they are created
// together at start-up or not at all, and released together. A list's elements are consecutive
// in their element list's chain, newest first; an element holds one reference on its motion
// index (else its animation) and drops it when it leaves. Motions across a list are addressed by
// motion handles. Main thread only.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"
#include "engine/foundation/list_data.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/memory/list_memory.h"

namespace varo {

class CResAnime;
class CResAnimeExtend;
class IAllocator;
struct ANIME_INDEX_RECORD;
struct ANIME_MOTION;

// A motion across a shared list: element node + 1 in the low 16 bits (0: none); the motion
// number above, bit 15 set for a motion of the animation itself, clear for a motion index record.
struct MotionHandle {
    static constexpr uint32_t Make(uint16_t node, uint16_t number) {
        return (uint32_t{node} + 1u) | uint32_t{number} << 16;
    }
    static constexpr uint16_t Node(uint32_t handle) { return static_cast<uint16_t>((handle & 0xFFFFu) - 1u); }
    static constexpr uint16_t Number(uint32_t handle) { return static_cast<uint16_t>(handle >> 16); }
    static constexpr uint16_t kAnimeBit = 0x8000;
};

class gmdCShareObjAnimeList : public CResBase {
public:
    struct RES_DATA {
        CResAnimeExtend* m_pMotionIndex = nullptr;  // optional motion index resource
        CResAnime* m_pAnime = nullptr;
        CResBase* m_pOther = nullptr;  // a resource that is no animation (has-animation 0)
        uint16_t* m_pBoneMaps = nullptr;
        uint32_t m_listKey = 0;  // name key of the owning shared list
        uint32_t m_resourceKey = 0;
        uint16_t m_refCount = 0;
        uint8_t m_mapCount = 0;
        uint8_t m_ready = 0;
        uint8_t m_slot = 0;
        uint8_t m_hasAnime = 0;

        static constexpr auto kListKey = &RES_DATA::m_listKey;

        RES_DATA() = default;
        // Drops the reference held on the resource, clears the pointers.
        ~RES_DATA();
        RES_DATA(const RES_DATA&) = delete;
        RES_DATA& operator=(const RES_DATA&) = delete;

        // The resource the element holds: its motion index, else its animation (else the other).
        CResBase* GetResource() const;
    };
    using ElementList =
        CListData<RES_DATA, uint32_t, CListDataMemory<1>, CListDataRefIF<RES_DATA, uint32_t, 1>>;

    static constexpr uint32_t kKindCount = 6;  // "Q7MT", "Q7MA", "Q7TP", "Q7VS", two further lists
    static constexpr uint32_t kHeaderWord = 0x4C414F53u;  // "SOAL"
    static constexpr uint16_t kNone = 0xFFFF;
    static constexpr uint32_t kMaxReadyCandidates = 16;

    explicit gmdCShareObjAnimeList(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~gmdCShareObjAnimeList() override { Release(); }

    // Frees every element's bone maps, removes every element and forgets the element list.
    void Release() override;
    bool IsLoaded() const override { return m_pElements != nullptr; }
    uint32_t GetHeaderWord() const override { return kHeaderWord; }
    // 2 x targets for every element with an animation and bone maps.
    uint32_t GetDataSize() const override;

    // What the element template gives: motion index or animation (one of them), keys and slot.
    struct ElementDesc {
        CResAnimeExtend* motionIndex = nullptr;
        CResAnime* anime = nullptr;
        CResBase* other = nullptr;
        uint32_t resourceKey = 0;
        uint8_t slot = 0;
        uint8_t hasAnime = 0;
    };
    // 2 with the element already holding a resource of that name key (one more add), 1 with a new
    // element made the list's head, 0 when the list is not set up or its element list is full.
    int Add(const ElementDesc& desc, RES_DATA** out);
    // An animation (not null) with has-animation set.
    int AddAnime(CResAnime* anime, uint8_t slot, uint32_t resourceKey, RES_DATA** out);
    // A motion index; its animation is taken into the element once the index is loaded.
    int AddMotionIndex(CResAnimeExtend* motionIndex, uint8_t slot, uint32_t resourceKey, RES_DATA** out);
    // Bone maps of (map level + 1) x targets entries once the animation is loaded (counted into
    // the motion counts then); the existing maps, or null.
    uint16_t* AllocateBoneMaps(RES_DATA* element);
    // One add fewer of the resource key's element; the last one removes it. False when absent.
    bool Remove(uint32_t resourceKey);

    RES_DATA* FindElement(uint32_t resourceKey) const;
    uint16_t FindElementNode(uint32_t resourceKey) const;
    // The element at an element-list node, or null (beyond the capacity, unused or another list's).
    RES_DATA* GetElementAtNode(uint16_t node) const;
    // The next node of this list's chain, kNone at its end.
    uint16_t GetNextNode(uint16_t node) const;
    // Elements not ready whose motion index or animation is loaded, or whose animation is not
    // valid; at most 16.
    uint32_t CollectReadyCandidates(RES_DATA** out) const;
    // Marks an element's maps as filled (one pending fewer).
    void SetReady(RES_DATA* element);

    // The motion of the name hash: motion index records first, then the animations' own motions,
    // in chain order; elements whose resource key differs from a non-zero filter are skipped.
    uint32_t FindMotion(uint32_t nameHash, uint32_t resourceKeyFilter) const;
    // Numbers below the index motion count name index records in chain order; with
    // `includeAnimes` the next animation motion count numbers name the animations' motions.
    uint32_t MotionByNumber(uint32_t number, bool includeAnimes) const;
    // The element of a handle of this list and the animation's motion index, or false.
    bool Resolve(uint32_t handle, RES_DATA** element, uint16_t* motion) const;
    // The index record (null for an animation motion), the motion record and the name hash.
    bool GetMotionInformation(uint32_t handle, const ANIME_INDEX_RECORD** record, const ANIME_MOTION** motion,
                              uint32_t* nameHash) const;
    const char* GetMotionName(uint32_t handle) const;

    IAllocator* m_pAllocator = nullptr;
    ElementList* m_pElements = nullptr;
    uint16_t m_head = kNone;
    uint16_t m_elementCount = 0;
    uint16_t m_indexMotionCount = 0;
    uint16_t m_animeMotionCount = 0;
    uint16_t m_kind = 5;
    uint16_t m_pendingCount = 0;
    uint8_t m_mapLevel = 0;

private:
    void RemoveElement(uint16_t node);
};

using ShareObjAnimeListList = CListData<gmdCShareObjAnimeList, uint32_t, CListDataMemory<1>,
                                        CListDataResBaseIF<gmdCShareObjAnimeList, uint32_t, 1>>;

// A shared list's handle: 1 in the low 16 bits, the node of the list of lists above; 0 = none.
struct ShareListHandle {
    static constexpr uint32_t Make(uint16_t node) { return 1u | uint32_t{node} << 16; }
    static constexpr uint16_t Node(uint32_t handle) { return static_cast<uint16_t>(handle >> 16); }
};

// The process-wide manager of the shared lists.
class gmdCShareObjAnimeListManager {
public:
    // Creates the list of lists and the six element lists, all with a key index, in area
    // `areaId`: kinds 0-3 take `kindCapacities`, kinds 4 and 5 their own. On any failure what was
    // made is released again and the answer is false. A manager already set up is left (false).
    bool Init(uint8_t areaId, uint32_t listCapacity, const uint32_t kindCapacities[4], uint32_t kind4Capacity,
              uint32_t kind5Capacity);
    // Releases the list of lists first (each list lets go of its elements), then the element lists.
    void Term();
    bool IsCreated() const { return m_lists.IsCreated(); }

    // The handle of the list of the name key and kind (one more reference), or of a new one
    // (reference count 1); 0 when the list of lists is full or the kind is not 0-5.
    uint32_t Acquire(uint32_t nameKey, uint16_t kind, IAllocator* allocator);
    // One reference fewer; at 0 the list leaves (released). Stale handles are ignored.
    void Release(uint32_t handle);
    // The list of a handle, or null.
    gmdCShareObjAnimeList* Get(uint32_t handle);
    // Adds to the handle's list: a resource that is no animation (no bone maps, not counted) or
    // an animation. 0 for handle 0 or a list not set up.
    int AddResource(uint32_t handle, CResBase* resource, uint32_t resourceKey);
    int AddAnime(uint32_t handle, CResAnime* anime, uint8_t slot, uint32_t resourceKey,
                 gmdCShareObjAnimeList::RES_DATA** out);
    void Remove(uint32_t handle, uint32_t resourceKey);

    ShareObjAnimeListList& GetLists() { return m_lists; }
    gmdCShareObjAnimeList::ElementList* GetElementList(uint32_t kind) {
        return kind < gmdCShareObjAnimeList::kKindCount ? &m_elements[kind] : nullptr;
    }

private:
    ShareObjAnimeListList m_lists;
    gmdCShareObjAnimeList::ElementList m_elements[gmdCShareObjAnimeList::kKindCount];
};

gmdCShareObjAnimeListManager& GetShareObjAnimeListManager();

// The start-up's capacities: {motion count, other count, other count, other count}, filled once
// and kept for the run (kinds 4 and 5 take the motion count as well).
const uint32_t* FillShareAnimeListCapacities(uint32_t motionCount, uint32_t otherCount);
const uint32_t* GetShareAnimeListCapacities();

}  // namespace varo
