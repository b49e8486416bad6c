// The object count file's readers (one routine per tag form, the kind fixed), its in-place loader
// and the stepped lookup. Openings keep the low 16 bits of their count and are refused when no
// block comes back (0 included). A DATA entry writes the index record at the running index
// without advancing; its DATA_REF_INFO entry advances first, then fills the run.
#include "game/data/dungeon/random_dungeon_placement_num_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/table_query.h"
#include "game/data/tags/random_dungeon_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;
using RdpTable = GDSRandomDungeonPlacementNumConfig;

struct RdpObjectNumContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "RandomDungeonPlacementNumConfigContext"_h;
};

RdpTable* RdpTableOf(RdpObjectNumContext& context) {
    return static_cast<RdpTable*>(context.table);
}
constexpr uint32_t RdpkOpenForm = kOpen16BitCount | kOpenRefusingRequest;

template <uint32_t Kind>
int32_t RdpOpenSteps(varo::CParamCursor& cursor) {
    RdpObjectNumContext* context = ImageOf<RdpObjectNumContext>(cursor);
    return context != nullptr ? OpenList(*context, cursor, RdpTableOf(*context)->m_rows[Kind], RdpkOpenForm) : 0;
}
template <uint32_t Kind>
int32_t RdpReadStep(varo::CParamCursor& cursor) {
    RdpObjectNumContext* context = ImageOf<RdpObjectNumContext>(cursor);
    if (context == nullptr) return 0;
    ObjectNumRow* record = NextRecord(context->current, RdpTableOf(*context)->m_rows[Kind]);
    if (record == nullptr) return 0;
    *record = {};
    record->threshold = static_cast<uint8_t>(cursor.GetInt());
    record->values[0] = static_cast<uint8_t>(cursor.GetInt());
    record->values[1] = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t RdpCloseSteps(varo::CParamCursor& cursor) {
    return ImageOf<RdpObjectNumContext>(cursor) != nullptr ? 1 : 0;
}
template <uint32_t Kind>
int32_t RdpOpenIndex(varo::CParamCursor& cursor) {
    RdpObjectNumContext* context = ImageOf<RdpObjectNumContext>(cursor);
    return context != nullptr ? OpenList(*context, cursor, RdpTableOf(*context)->m_groups[Kind], RdpkOpenForm) : 0;
}
template <uint32_t Kind>
int32_t RdpReadIndex(varo::CParamCursor& cursor) {
    RdpObjectNumContext* context = ImageOf<RdpObjectNumContext>(cursor);
    if (context == nullptr) return 0;
    ObjectNumGroup* record = RecordAt(context->current, RdpTableOf(*context)->m_groups[Kind]);
    if (record == nullptr) return 0;
    *record = {};
    record->id = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}
template <uint32_t Kind>
int32_t RdpReadIndexRun(varo::CParamCursor& cursor) {
    RdpObjectNumContext* context = ImageOf<RdpObjectNumContext>(cursor);
    if (context == nullptr) return 0;
    ObjectNumGroup* record = NextRecord(context->current, RdpTableOf(*context)->m_groups[Kind]);
    if (record == nullptr) return 0;
    record->first = static_cast<uint16_t>(cursor.GetInt());
    record->count = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
template <uint32_t Kind>
int32_t RdpCloseIndex(varo::CParamCursor& cursor) {
    RdpObjectNumContext* context = ImageOf<RdpObjectNumContext>(cursor);
    return context != nullptr ? CloseUnguarded(RdpTableOf(*context)->m_groups[Kind]) : 0;
}

bool RdpLoadObjectNumCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadRandomDungeonPlacementNumConfig(static_cast<RdpTable*>(table), areaId, data, size);
}

}  // namespace

#define VESK_DEFINE_OBJECT_NUM_READERS(word, kind)                                                           \
    int32_t ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_##word##_INFO_LIST_BEG(varo::CParamCursor& c) {   \
        return RdpOpenSteps<kind>(c);                                                                           \
    }                                                                                                        \
    int32_t ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_##word##_INFO(varo::CParamCursor& c) {            \
        return RdpReadStep<kind>(c);                                                                            \
    }                                                                                                        \
    int32_t ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_##word##_INFO_LIST_END(varo::CParamCursor& c) {   \
        return RdpCloseSteps(c);                                                                                \
    }                                                                                                        \
    int32_t ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_##word##_DATA_LIST_BEG(varo::CParamCursor& c) {   \
        return RdpOpenIndex<kind>(c);                                                                           \
    }                                                                                                        \
    int32_t ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_##word##_DATA(varo::CParamCursor& c) {            \
        return RdpReadIndex<kind>(c);                                                                           \
    }                                                                                                        \
    int32_t ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_##word##_DATA_REF_INFO(varo::CParamCursor& c) {   \
        return RdpReadIndexRun<kind>(c);                                                                        \
    }                                                                                                        \
    int32_t ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_##word##_DATA_LIST_END(varo::CParamCursor& c) {   \
        return RdpCloseIndex<kind>(c);                                                                          \
    }
VESK_OBJECT_NUM_KINDS(VESK_DEFINE_OBJECT_NUM_READERS)
#undef VESK_DEFINE_OBJECT_NUM_READERS

const ObjectNumGroup* GDSRandomDungeonPlacementNumConfig::FindObjectNumGroup(const uint32_t& groupId,
                                                                            uint32_t kind) const {
    if (!IsLoaded() || kind >= kKindCount) return nullptr;
    return FindRecordById(m_groups[kind], groupId);
}

const ObjectNumRow* GDSRandomDungeonPlacementNumConfig::FindObjectNumRow(const uint32_t& groupId, uint32_t kind,
                                                                        int32_t value) const {
    if (groupId == 0) return nullptr;
    const ObjectNumGroup* group = FindObjectNumGroup(groupId, kind);
    if (group == nullptr) return nullptr;
    const TRecordList<ObjectNumRow>& rows = m_rows[kind];
    // Only the part of the run that lies inside the row list is stepped over.
    if (rows.Data() == nullptr || group->first >= rows.GetCount()) return nullptr;
    const uint32_t available = rows.GetCount() - group->first;
    const uint32_t count = group->count < available ? group->count : available;
    return FindSteppedRow(rows.Data() + group->first, count, value, SteppedForm::kClamped,
                          [](const ObjectNumRow& r) { return r.threshold; });
}

bool LoadRandomDungeonPlacementNumConfig(GDSRandomDungeonPlacementNumConfig* table, uint8_t areaId, const void* data,
                                         uint32_t size) {
    return LoadInPlaceTable<RdpObjectNumContext>(table, areaId, data, size,
                                              GetRandomDungeonPlacementNumConfigTagTable(), {false, false});
}

varo::ResDataLoadFn GDSRandomDungeonPlacementNumConfig::GetLoadCallback() {
    return &RdpLoadObjectNumCallback;
}

}  // namespace vesk
