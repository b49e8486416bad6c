// CLoadEffList: the effect ids a manager has asked to be loaded, one entry per id with the flag
// it was first registered with, so the manager can tell whether anything, one effect, or anything
// flagged is still loading. A per-frame Clean drops ids whose resource is gone or no longer
// loading. Main thread only.
#pragma once

#include <cstdint>

#include "engine/file/res_list.h"
#include "engine/foundation/list_data.h"
#include "engine/foundation/memory/list_memory.h"

namespace varo {

class CResEffectBase;

class CLoadEffList {
public:
    struct LOAD_RES_INFO {
        uint32_t effectId = 0;
        uint8_t flag = 0;
        static constexpr auto kListKey = &LOAD_RES_INFO::effectId;
    };
    // Destroying an element clears its id.
    struct InfoIF : CListDataRefIF<LOAD_RES_INFO, unsigned int, 1> {
        static void Destroy(LOAD_RES_INFO* element) { element->effectId = 0; }
    };
    using List = CListData<LOAD_RES_INFO, unsigned int, CListDataMemory<1>, InfoIF>;
    using EffectResList = TResList<CResEffectBase>;

    static constexpr uint8_t kAreaId = 24;  // EFFECT_RES

    // The list with a key index in area 24; false when no memory is available.
    bool Create(uint32_t capacity);
    void Release() { m_list.Release(); }

    // Adds {id, flag} at the tail unless the id is listed (its flag is kept); a full list ignores it.
    void Register(uint32_t effectId, uint8_t flag);
    // Removes the id when its resource is gone or has no references left.
    void Unregister(const EffectResList* resources, uint32_t effectId);
    void Remove(uint32_t effectId);
    // Drops every id whose resource is gone, or is neither loading nor an unloaded resource with
    // its file load in flight.
    void Clean(const EffectResList* resources);
    // Kind 0: anything listed; 1: the id listed; 2: any entry flagged; other kinds: false.
    bool Query(uint32_t kind, uint32_t effectId) const;

    const List& GetList() const { return m_list; }

private:
    List m_list;
};

}  // namespace varo
