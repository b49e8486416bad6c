// The equipment development file's readers, its in-place loader and its queries. Openings keep
// the low 16 bits of their count and are refused when no block comes back (0 included); each
// opening resets only its own list's index. A material set's run is a pointer into the material
// list as it stands, cut to the materials that lie inside it.
#include "game/data/kingdom/equip_development_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/table_query.h"
#include "game/data/tags/funya_facility_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;
using EquipTable = GDSEquipDevelopmentConfig;

// Loads the equipment development file into five lists and answers queries on materials, upgrade
// costs and whether a piece can be made. Each list has its own position in the context, so opening
// or filling one does not disturb another. A material set is read in two steps: its entry stores
// the id, then its run entry points it at part of the material list, which must therefore be read
// first. After that the material list must not be moved or reordered, since the sets hold plain
// pointers into it.
struct EquipDevContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "EquipDevelopmentConfigContext"_h;
    int32_t makeIndex = 0;
    int32_t setIndex = 0;
    int32_t materialIndex = 0;
    // The upgrade records and their costs are separate lists, each counted on its own.
    int32_t gradeUpIndex = 0;
    int32_t costIndex = 0;
};

template <class T>
int32_t EquipOpen(varo::CParamCursor& cursor, TRecordList<T> EquipTable::*member, int32_t EquipDevContext::*index) {
    EquipDevContext* context = ImageOf<EquipDevContext>(cursor);
    if (context == nullptr) return 0;
    // kOpenNoIndexReset tells OpenList to leave the context's common position alone, so the list's
    // own index is set to 0 here. This happens even when the opening is then refused.
    context->*index = 0;
    return OpenList(*context, cursor, static_cast<EquipTable*>(context->table)->*member,
                    kOpen16BitCount | kOpenRefusingRequest | kOpenNoIndexReset);
}
// Advances only the index it is given and clears the record it hands out; the readers of optional
// values rely on that clearing.
template <class T>
T* EquipNext(EquipDevContext* context, TRecordList<T> EquipTable::*member, int32_t EquipDevContext::*index) {
    if (context == nullptr) return nullptr;
    T* record = NextRecord(context->*index, static_cast<EquipTable*>(context->table)->*member);
    if (record != nullptr) *record = T{};
    return record;
}
// Hands the list to CloseUnguarded, so positions taken while reading should not be relied on
// afterwards.
template <class T>
int32_t EquipCloseSorting(varo::CParamCursor& cursor, TRecordList<T> EquipTable::*member) {
    EquipDevContext* context = ImageOf<EquipDevContext>(cursor);
    return context != nullptr ? CloseUnguarded(static_cast<EquipTable*>(context->table)->*member) : 0;
}
// Leaves the list in file order and answers 0 outside an equipment load.
int32_t EquipCloseNothing(varo::CParamCursor& cursor) {
    return ImageOf<EquipDevContext>(cursor) != nullptr ? 1 : 0;
}

bool LoadEquipDevCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadEquipDevelopmentConfig(static_cast<EquipTable*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadEquipDevelopmentConfig_MAKE_EQUIP_MAT_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return EquipOpen(cursor, &EquipTable::m_materialData, &EquipDevContext::materialIndex);
}
int32_t ReadEquipDevelopmentConfig_MAKE_EQUIP_MAT_DATA(varo::CParamCursor& cursor) {
    DevelopMaterial* record =
        EquipNext(ImageOf<EquipDevContext>(cursor), &EquipTable::m_materialData, &EquipDevContext::materialIndex);
    if (record == nullptr) return 0;
    // The id is taken as an integer and kept as its 32 bits, not read through GetHash.
    record->itemId = static_cast<uint32_t>(cursor.GetInt());
    record->count = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}
int32_t ReadEquipDevelopmentConfig_MAKE_EQUIP_MAT_DATA_LIST_END(varo::CParamCursor& cursor) {
    return EquipCloseNothing(cursor);
}
int32_t ReadEquipDevelopmentConfig_MAKE_EQUIP_MAT_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return EquipOpen(cursor, &EquipTable::m_materials, &EquipDevContext::setIndex);
}
int32_t ReadEquipDevelopmentConfig_MAKE_EQUIP_MAT_INFO(varo::CParamCursor& cursor) {
    MakeEquipMaterialsRecord* record =
        EquipNext(ImageOf<EquipDevContext>(cursor), &EquipTable::m_materials, &EquipDevContext::setIndex);
    if (record == nullptr) return 0;
    record->developId = cursor.GetHash();
    return 1;
}
int32_t ReadEquipDevelopmentConfig_MAKE_EQUIP_MAT_INFO_REF_DATA(varo::CParamCursor& cursor) {
    EquipDevContext* context = ImageOf<EquipDevContext>(cursor);
    if (context == nullptr) return 0;
    auto* table = static_cast<EquipTable*>(context->table);
    // The set read last, found through setIndex, gets the run. The entry must therefore follow its
    // own set and come before the closing of the list.
    MakeEquipMaterialsRecord* record = LastRecord(context->setIndex, table->m_materials);
    if (record == nullptr) return 0;
    const int32_t first = cursor.GetInt();
    record->pairCount = static_cast<uint8_t>(cursor.GetInt());
    // An empty run leaves pairs as the clearing set it, and the start value is ignored.
    if (record->pairCount == 0) return 1;
    // Null when the start lies outside the material list. The count is then kept, so a consumer
    // has to test the pointer before walking the run.
    record->pairs = table->m_materialData.At(first);
    if (record->pairs != nullptr) {
        // With 10 materials, a run of 5 starting at 8 has 2 inside, so it is reported and cut to
        // 2.
        const uint32_t inside = table->m_materialData.GetCount() - static_cast<uint32_t>(first);
        if (record->pairCount > inside) {
            varo::ReportBadEntry(cursor, "%s: material run of %u at %d passes the %u materials", context->name,
                                 record->pairCount, first, table->m_materialData.GetCount());
            // The narrowing loses nothing, as inside is smaller than a count that already fitted
            // in 8 bits.
            record->pairCount = static_cast<uint8_t>(inside);
        }
    }
    return 1;
}
int32_t ReadEquipDevelopmentConfig_MAKE_EQUIP_MAT_INFO_LIST_END(varo::CParamCursor& cursor) {
    // Only the sets are closed this way. Their pointers lead into the material list, so they hold
    // even if a set record changes place.
    return EquipCloseSorting(cursor, &EquipTable::m_materials);
}
int32_t ReadEquipDevelopmentConfig_MAKE_EQUIP_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return EquipOpen(cursor, &EquipTable::m_makeEquips, &EquipDevContext::makeIndex);
}
// The condition is decoded after the other values are read.
int32_t ReadEquipDevelopmentConfig_MAKE_EQUIP_CFG(varo::CParamCursor& cursor) {
    EquipDevContext* context = ImageOf<EquipDevContext>(cursor);
    MakeEquipRecord* record = EquipNext(context, &EquipTable::m_makeEquips, &EquipDevContext::makeIndex);
    if (record == nullptr) return 0;
    record->id = cursor.GetInt();
    // The text is the second value, so it has to be taken here to keep the cursor in step, though
    // it is decoded only at the end.
    char* condition = ReadCopiedString(*context, cursor);
    record->value3 = cursor.GetInt();
    record->value4 = cursor.GetInt();
    record->value5 = cursor.GetInt();
    record->value6 = static_cast<uint8_t>(cursor.GetInt());
    // The seventh value is optional and counts as 0 when absent.
    record->value7 = cursor.HasValue() ? cursor.GetInt() : 0;
    if (condition != nullptr) {
        // The second argument is the end of the load's string block, which bounds the decoding.
        // Without a text the condition stays as cleared.
        record->condition = ReadRecordCondition(condition, context->strings + context->stringBytes, context->name);
    }
    return 1;
}
int32_t ReadEquipDevelopmentConfig_MAKE_EQUIP_CFG_LIST_END(varo::CParamCursor& cursor) {
    return EquipCloseNothing(cursor);
}
int32_t ReadEquipDevelopmentConfig_EQUIP_GRADEUP_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return EquipOpen(cursor, &EquipTable::m_gradeUps, &EquipDevContext::gradeUpIndex);
}
int32_t ReadEquipDevelopmentConfig_EQUIP_GRADEUP_INFO(varo::CParamCursor& cursor) {
    EquipGradeUpRecord* record =
        EquipNext(ImageOf<EquipDevContext>(cursor), &EquipTable::m_gradeUps, &EquipDevContext::gradeUpIndex);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    // Reads at most 11 hashes and stops at the first one missing, so a short entry leaves the
    // remaining places as cleared.
    for (uint32_t i = 0; i < 11 && cursor.HasValue(); ++i) record->hashes[i] = cursor.GetHash();
    return 1;
}
int32_t ReadEquipDevelopmentConfig_EQUIP_GRADEUP_INFO_LIST_END(varo::CParamCursor& cursor) {
    return EquipCloseSorting(cursor, &EquipTable::m_gradeUps);
}
int32_t ReadEquipDevelopmentConfig_EQUIP_GRADEUP_COST_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return EquipOpen(cursor, &EquipTable::m_gradeUpCosts, &EquipDevContext::costIndex);
}
int32_t ReadEquipDevelopmentConfig_EQUIP_GRADEUP_COST_INFO(varo::CParamCursor& cursor) {
    EquipGradeUpCost* record =
        EquipNext(ImageOf<EquipDevContext>(cursor), &EquipTable::m_gradeUpCosts, &EquipDevContext::costIndex);
    if (record == nullptr) return 0;
    record->grade = static_cast<uint8_t>(cursor.GetInt());
    // Same rule as for the upgrade hashes: up to 11 costs, the places after the last one given
    // staying cleared.
    for (uint32_t i = 0; i < 11 && cursor.HasValue(); ++i) record->costs[i] = cursor.GetInt();
    return 1;
}

// Sets and materials go together, so no set is left pointing into a cleared list. The string
// pointer is only dropped here, not freed.
void GDSEquipDevelopmentConfig::ClearLists() {
    m_makeEquips.Clear();
    m_materials.Clear();
    m_materialData.Clear();
    m_gradeUps.Clear();
    m_gradeUpCosts.Clear();
    m_pStringTable = nullptr;
}

// The ids fill the first five places and the counts the last five: a set of two pairs writes
// out[0], out[1], out[5] and out[6]. Pairs beyond the fifth are ignored. A set that is found but
// has no run still answers true, with all ten values 0; false means that no set has the key.
bool GDSEquipDevelopmentConfig::GetDevelopMaterials(uint32_t key, uint32_t (&out)[10]) const {
    for (uint32_t& value : out) value = 0;
    const MakeEquipMaterialsRecord* record = FindMaterials(key);
    if (record == nullptr) return false;
    for (uint32_t i = 0; i < kMaterialPlaces && record->pairs != nullptr && i < record->pairCount; ++i) {
        out[i] = record->pairs[i].itemId;
        out[i + kMaterialPlaces] = record->pairs[i].count;
    }
    return true;
}

// Scans from the front, so the first of several records with the same grade wins. While the table
// is not loaded the loop never starts and the answer is null.
const EquipGradeUpCost* GDSEquipDevelopmentConfig::FindGradeUpCost(uint8_t grade) const {
    for (uint32_t i = 0; IsLoaded() && i < m_gradeUpCosts.GetCount(); ++i) {
        if (m_gradeUpCosts.Data()[i].grade == grade) return m_gradeUpCosts.Data() + i;
    }
    return nullptr;
}

// A null record counts as not open, so a failed lookup can be passed straight in.
bool GDSEquipDevelopmentConfig::IsMakeEquipOpen(const MakeEquipRecord* record) {
    return record != nullptr && ConditionHolds(record->condition);
}

bool LoadEquipDevelopmentConfig(GDSEquipDevelopmentConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    // The step at the end gives the table the load's string pointer, which ClearLists later
    // resets.
    return LoadInPlaceTable<EquipDevContext>(
        table, areaId, data, size, GetEquipDevelopmentConfigTagTable(), {true, false},
        [](EquipDevContext& context, bool) { static_cast<EquipTable*>(context.table)->m_pStringTable = context.strings; });
}

varo::ResDataLoadFn GDSEquipDevelopmentConfig::GetLoadCallback() {
    return &LoadEquipDevCallback;
}

}  // namespace vesk
