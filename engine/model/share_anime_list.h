// Shared animation lists: the set of animation files objects of one model play from, kept once per
// model as a reference-counted resource (gmdCShareObjAnimeList) whose elements (RES_DATA) sit in
// one of six element lists by animation kind. One process-wide manager holds the list of lists and
// the six element lists; they are created together at start-up or not at all, and released
// together. An element holds one reference on its resource and drops it when it leaves.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"
#include "engine/foundation/list_data.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/list_memory.h"

namespace varo {

class CResAnime;
class IAllocator;

class gmdCShareObjAnimeList : public CResBase {
public:
    struct RES_DATA {
        CResBase* m_pMotionIndex = nullptr;  // optional motion index resource
        CResAnime* m_pAnime = nullptr;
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
        // Drops the reference held on the motion index (else on the animation), clears both.
        ~RES_DATA();
        RES_DATA(const RES_DATA&) = delete;
        RES_DATA& operator=(const RES_DATA&) = delete;
    };
    using ElementList =
        CListData<RES_DATA, uint32_t, CListDataMemory<1>, CListDataRefIF<RES_DATA, uint32_t, 1>>;

    static constexpr uint32_t kKindCount = 6;  // "Q7MT", "Q7MA", "Q7TP", "Q7VS", two further lists
    static constexpr uint32_t kHeaderWord = 0x4C414F53u;  // "SOAL"

    explicit gmdCShareObjAnimeList(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~gmdCShareObjAnimeList() override { Release(); }

    // Removes every element of this list from its element list and forgets the element list.
    void Release() override;
    bool IsLoaded() const override { return m_pElements != nullptr; }
    uint32_t GetHeaderWord() const override { return kHeaderWord; }
    uint32_t GetDataSize() const override { return 0; }

    IAllocator* m_pAllocator = nullptr;
    ElementList* m_pElements = nullptr;
    uint16_t m_head = 0xFFFF;
    uint16_t m_elementCount = 0;
    uint16_t m_indexMotionCount = 0;
    uint16_t m_animeMotionCount = 0;
    uint16_t m_kind = 5;
    uint16_t m_pendingCount = 0;
    uint8_t m_mapLevel = 0;
};

using ShareObjAnimeListList = CListData<gmdCShareObjAnimeList, uint32_t, CListDataMemory<1>,
                                        CListDataResBaseIF<gmdCShareObjAnimeList, uint32_t, 1>>;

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
