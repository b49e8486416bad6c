// CSaveRes: resources kept across loads, each entry holding one reference of its resource under
// a group key (the list key; equal keys in insertion order). Removing an entry, clearing the
// list or releasing it drops the references held, so a resource is never left counted by a
// gone entry.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"
#include "engine/foundation/list_data.h"

namespace varo {

class CSaveRes {
public:
    struct SAVE_RES_INFO {
        CResBase* resource = nullptr;
        uint32_t groupKey = 0;

        static constexpr auto kListKey = &SAVE_RES_INFO::groupKey;
        SAVE_RES_INFO() = default;
        SAVE_RES_INFO(const SAVE_RES_INFO&) = default;
        SAVE_RES_INFO& operator=(const SAVE_RES_INFO&) = default;
        // The element's destroy step: drops the reference it holds.
        ~SAVE_RES_INFO() {
            if (resource != nullptr) resource->DecRef();
            resource = nullptr;
            groupKey = 0;
        }
    };
    using List = CListData<SAVE_RES_INFO, unsigned int, CListDataMemory<1>,
                           CListDataRefIF<SAVE_RES_INFO, unsigned int, 1>>;

    static constexpr uint32_t kDefaultCapacity = 1024;

    // Keyed list in the area (CONSTANT at start-up).
    bool Create(uint8_t areaId, uint32_t capacity) { return m_list.Create(areaId, capacity, true); }
    // Takes a reference of the resource under the group key. False (nothing taken) for null or
    // a full list.
    bool Hold(CResBase* resource, uint32_t groupKey);
    // Drops every entry of the group; returns how many went.
    uint32_t ReleaseGroup(uint32_t groupKey);
    // Drops every entry (the list stays created).
    void Clear() { m_list.Clear(); }
    void Release() { m_list.Release(); }
    const List& GetList() const { return m_list; }

private:
    List m_list;
};

// The published save-resource list (g_saveResList); null until the start-up publishes it and
// again after the teardown.
CSaveRes* GetSaveResList();
CSaveRes* SetSaveResList(CSaveRes* list);
// The static object the start-up publishes.
CSaveRes& GetStaticSaveRes();

}  // namespace varo
