// DevelopInfoListConfig: the base of the development tables whose file holds an information list
// (records of five material pairs and three values) and a list of developable entries, each
// linked to a run of those records when its entry is read. The magic and secret-art development
// tables share it: the same two record layouts, the same readers and the same materials query
// by the record's position. Neither list is sorted: an entry lookup scans in file order.
// A link that names records names them inside the information list as it stands (the run is cut
// at its end); a run that starts outside it has a null pointer and keeps its count, so a
// consumer tests the pointer before it walks pointer + count.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "game/data/config_table.h"
#include "game/data/kingdom/kingdom_develop_base.h"
#include "game/data/list_readers.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "MAGIC_DEV_INFO", "DODIV_DEV_INFO": one recipe.
struct DevelopInfoRecord {
    DevelopMaterial materials[GDSKingdomDevelopBase::kMaterialPlaces];  // value 4..13: name hash, quantity
    int32_t value3;
    uint32_t hash2;
    uint8_t value1;
    static uint64_t GetKey(const DevelopInfoRecord& r) { return r.value1; }
};
static_assert(sizeof(DevelopInfoRecord) == 52);

// "MAGIC_DEV_CFG", "DODIV_DEV_CFG": a developable entry with its "_REF_INFO" run of recipes.
struct DevelopEntryRecord {
    uint32_t hash4;
    uint32_t hash2;
    uint8_t value3;
    const DevelopInfoRecord* infos;  // null: no run
    int32_t infoCount;  // the run's count as the file gives it (cut to the list with a pointer)
    uint32_t id;  // value 1, the key
    static uint64_t GetKey(const DevelopEntryRecord& r) { return r.id; }
};
static_assert(sizeof(DevelopEntryRecord) == 32);

class DevelopInfoListConfig : public GDSKingdomDevelopBase {
public:
    ~DevelopInfoListConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_infos.Clear();
        m_entries.Clear();
    }
    // The five pairs of the information record at a 16-bit position: false for a position that
    // is negative as 16 bits or not below the record count (out all 0).
    bool GetDevelopMaterials(uint32_t position, uint32_t (&out)[10]) const override;
    // The developable entry of the id (a DevelopEntryRecord), or null.
    const void* FindDevelopRecord(uint32_t id) const override { return FindEntry(id); }
    const DevelopEntryRecord* FindEntry(uint32_t id) const { return FindTableRecord(*this, m_entries, id); }
    const DevelopInfoRecord* FindInfo(uint32_t id) const { return FindTableRecord(*this, m_infos, id); }
    // The recipe of an entry (its first linked information record), or null.
    static const DevelopInfoRecord* GetRecipe(const DevelopEntryRecord* entry) {
        return entry != nullptr && entry->infoCount > 0 ? entry->infos : nullptr;
    }

    TRecordList<DevelopInfoRecord> m_infos;
    TRecordList<DevelopEntryRecord> m_entries;
};

// The fill state of one load: each list has its own current item index.
struct DevelopInfoListContext : TableLoadContext {
    int32_t entryIndex = 0;
    int32_t infoIndex = 0;
};
// The context of one table class; `Kind` tells its readers' loads apart.
template <uint32_t Kind>
struct TDevelopInfoListContext : DevelopInfoListContext {
    static constexpr uint32_t kImageKind = Kind;
};

// The readers every table of this form shares, given its load context (null: refused). Openings
// keep the low 16 bits of their count and are refused when no block comes back (0 included),
// leaving the list as it was. The link takes the entry read last.
namespace develop_info_list {
int32_t OpenInfos(DevelopInfoListContext* context, varo::CParamCursor& cursor);
int32_t ReadInfo(DevelopInfoListContext* context, varo::CParamCursor& cursor);
int32_t OpenEntries(DevelopInfoListContext* context, varo::CParamCursor& cursor);
int32_t ReadEntry(DevelopInfoListContext* context, varo::CParamCursor& cursor);
int32_t LinkEntry(DevelopInfoListContext* context, varo::CParamCursor& cursor);
}  // namespace develop_info_list

}  // namespace vesk
