// Shared animation lists: element reference release, list release and the manager's lists.
#include "engine/model/share_anime_list.h"

#include "engine/foundation/allocator.h"
#include "engine/model/res_anime.h"

namespace varo {
namespace share_anime_list_detail {

// Keeps the process-wide manager of shared animation lists and the capacities its lists are sized
// with. Elements of many shared lists sit together in one element list per kind, told apart by the
// owning list's name key. Releasing a shared list therefore removes its elements by that key, and
// each removed element gives up its resource reference in its destructor.
gmdCShareObjAnimeListManager g_shareAnimeListManager;
uint32_t g_shareAnimeCapacities[4] = {};
bool g_shareAnimeCapacitiesFilled = false;

}  // namespace share_anime_list_detail

gmdCShareObjAnimeList::RES_DATA::~RES_DATA() {
    CResBase* held = m_pMotionIndex != nullptr ? m_pMotionIndex : static_cast<CResBase*>(m_pAnime);
    if (held != nullptr) held->DecRef();
    m_pMotionIndex = nullptr;
    m_pAnime = nullptr;
}

void gmdCShareObjAnimeList::Release() {
    if (m_pElements != nullptr) {
        // Each call takes out one element under this key until none is left; the capacity bounds
        // the loop.
        for (uint32_t n = m_pElements->GetCapacity(); n > 0 && m_pElements->RemoveByKey(m_nameHash); --n) {
        }
    }
    m_pElements = nullptr;
    m_head = 0xFFFF;
    m_elementCount = 0;
    m_indexMotionCount = 0;
    m_animeMotionCount = 0;
    m_pendingCount = 0;
}

bool gmdCShareObjAnimeListManager::Init(uint8_t areaId, uint32_t listCapacity,
                                        const uint32_t kindCapacities[4], uint32_t kind4Capacity,
                                        uint32_t kind5Capacity) {
    if (IsCreated() || kindCapacities == nullptr) return false;
    const uint32_t capacities[gmdCShareObjAnimeList::kKindCount] = {kindCapacities[0], kindCapacities[1],
                                                                    kindCapacities[2], kindCapacities[3],
                                                                    kind4Capacity,     kind5Capacity};
    // Creation stops at the first failure, and Term then clears all the lists, reached or not.
    bool ok = m_lists.Create(areaId, listCapacity, true) && m_lists.IsCreated();
    for (uint32_t i = 0; ok && i < gmdCShareObjAnimeList::kKindCount; ++i) {
        ok = m_elements[i].Create(areaId, capacities[i], true) && m_elements[i].IsCreated();
    }
    if (!ok) Term();
    return ok;
}

void gmdCShareObjAnimeListManager::Term() {
    // The order matters: a shared list's Release still removes through m_pElements, so the element
    // lists must outlive it.
    m_lists.Release();
    for (auto& list : m_elements) list.Release();
}

gmdCShareObjAnimeListManager& GetShareObjAnimeListManager() {
    return share_anime_list_detail::g_shareAnimeListManager;
}

const uint32_t* FillShareAnimeListCapacities(uint32_t motionCount, uint32_t otherCount) {
    using namespace share_anime_list_detail;
    // The first call wins: (100, 20) stores {100, 20, 20, 20}, and a later (50, 10) still gets
    // those numbers back. Before that first call GetShareAnimeListCapacities shows four zeros.
    if (!g_shareAnimeCapacitiesFilled) {
        g_shareAnimeCapacities[0] = motionCount;
        g_shareAnimeCapacities[1] = g_shareAnimeCapacities[2] = g_shareAnimeCapacities[3] = otherCount;
        g_shareAnimeCapacitiesFilled = true;
    }
    return g_shareAnimeCapacities;
}

const uint32_t* GetShareAnimeListCapacities() {
    return share_anime_list_detail::g_shareAnimeCapacities;
}

}  // namespace varo
