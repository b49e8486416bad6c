// The creature development file's readers, its in-place loader and its materials query. Openings
// keep the low 16 bits of their count and are refused when no block comes back (0 included). A
// material data entry writes the record at the running index; its "_REF_INFO" entry completes it
// and moves on, so a data entry without one is overwritten by the next.
#include "game/data/kingdom/funya_develop_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/funya_facility_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;
using FunyaDevTable = GDSFunyaDevelopConfig;

// Fills the five lists of a FunyaDevTable from a config image and answers which materials a
// development needs. The load runs through LoadInPlaceTable; the readers find its context through
// their cursor and write straight into the table's own lists. All lists share the context's one
// running index, so the entries of one list have to be read before the next list opens. The
// materials query works on the finished table and joins two lists: the run found by key, then the
// material entries at the run's positions.
struct FunyaDevContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "FunyaDevelopConfigContext"_h;
};

// The member pointer picks the list, so one body serves all five openings. A cursor that yields no
// FunyaDevContext gives 0 before any list is touched.
template <class T>
int32_t FunyaDevOpen(varo::CParamCursor& cursor, TRecordList<T> FunyaDevTable::*member) {
    FunyaDevContext* context = ImageOf<FunyaDevContext>(cursor);
    if (context == nullptr) return 0;
    return OpenList(*context, cursor, static_cast<FunyaDevTable*>(context->table)->*member,
                    kOpen16BitCount | kOpenRefusingRequest);
}
// Takes the record at the running index and moves the index on. Accepts a null context, so callers
// can pass the result of ImageOf straight in and test only the record.
template <class T>
T* FunyaDevNext(FunyaDevContext* context, TRecordList<T> FunyaDevTable::*member) {
    if (context == nullptr) return nullptr;
    T* record = NextRecord(context->current, static_cast<FunyaDevTable*>(context->table)->*member);
    // Cleared first, so a field that a reader does not set holds zero or null rather than whatever
    // the block held.
    if (record != nullptr) *record = T{};
    return record;
}
// Shared by the list ends. There is nothing to sort or finish, so it reports only whether the
// cursor belongs to this kind of load.
int32_t FunyaDevCloseNothing(varo::CParamCursor& cursor) {
    return ImageOf<FunyaDevContext>(cursor) != nullptr ? 1 : 0;
}

// Fits the typed loader to the callback signature. The downcast is unchecked, so this callback may
// only be paired with a GDSFunyaDevelopConfig.
bool LoadFunyaDevCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadFunyaDevelopConfig(static_cast<FunyaDevTable*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return FunyaDevOpen(cursor, &FunyaDevTable::m_develops);
}
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_INFO(varo::CParamCursor& cursor) {
    FunyaDevContext* context = ImageOf<FunyaDevContext>(cursor);
    FunyaDevelopRecord* record = FunyaDevNext(context, &FunyaDevTable::m_develops);
    if (record == nullptr) return 0;
    // Each Get call takes the next value of the entry, so the order of these lines is the order of
    // the values in the file.
    record->id = cursor.GetHash();
    record->hash2 = cursor.GetHash();
    // Needs the context as well as the cursor, which is why this reader keeps it. A record is
    // returned only for a non-null context, so the test above covers both.
    record->condition = ReadCondition(*context, cursor);
    return 1;
}
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_INFO_LIST_END(varo::CParamCursor& cursor) {
    return FunyaDevCloseNothing(cursor);
}
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_MATERIALS_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return FunyaDevOpen(cursor, &FunyaDevTable::m_materials);
}
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_MATERIALS_INFO(varo::CParamCursor& cursor) {
    DevelopMaterial* record = FunyaDevNext(ImageOf<FunyaDevContext>(cursor), &FunyaDevTable::m_materials);
    if (record == nullptr) return 0;
    record->itemId = cursor.GetHash();
    // Keeps the low 16 bits: 70000 would be stored as 4464.
    record->count = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_MATERIALS_INFO_LIST_END(varo::CParamCursor& cursor) {
    return FunyaDevCloseNothing(cursor);
}
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_MATERIALS_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return FunyaDevOpen(cursor, &FunyaDevTable::m_materialRuns);
}
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_MATERIALS_DATA(varo::CParamCursor& cursor) {
    FunyaDevContext* context = ImageOf<FunyaDevContext>(cursor);
    if (context == nullptr) return 0;
    // RecordAt leaves the running index where it is, so the entry that carries the run finds this
    // same record. FunyaDevNext would move past it.
    FunyaMaterialsRecord* record =
        RecordAt(context->current, static_cast<FunyaDevTable*>(context->table)->m_materialRuns);
    if (record == nullptr) return 0;
    *record = {};
    record->developId = cursor.GetHash();
    record->value2 = cursor.GetInt();
    return 1;
}
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_MATERIALS_DATA_LIST_END(varo::CParamCursor& cursor) {
    return FunyaDevCloseNothing(cursor);
}
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_MATERIALS_DATA_REF_INFO(varo::CParamCursor& cursor) {
    FunyaDevContext* context = ImageOf<FunyaDevContext>(cursor);
    if (context == nullptr) return 0;
    // Moves the index on without clearing. FunyaDevNext would wipe the developId and value2 that
    // the data entry has just stored.
    FunyaMaterialsRecord* record =
        NextRecord(context->current, static_cast<FunyaDevTable*>(context->table)->m_materialRuns);
    if (record == nullptr) return 0;
    // Stored unchecked against the material list; GetDevelopMaterials tests each position when it
    // is used, so the two lists may be read in either order.
    record->first = cursor.GetInt();
    record->count = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_EXP_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return FunyaDevOpen(cursor, &FunyaDevTable::m_exps);
}
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_EXP_INFO(varo::CParamCursor& cursor) {
    FunyaExpRecord* record = FunyaDevNext(ImageOf<FunyaDevContext>(cursor), &FunyaDevTable::m_exps);
    if (record == nullptr) return 0;
    // FindExp narrows its argument to a byte in the same way, so 257 in the file and 257 in a
    // query both mean key 1.
    record->key = static_cast<uint8_t>(cursor.GetInt());
    record->rate = cursor.GetFloat();
    return 1;
}
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_EXP_INFO_LIST_END(varo::CParamCursor& cursor) {
    return FunyaDevCloseNothing(cursor);
}
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_RARITY_EXP_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return FunyaDevOpen(cursor, &FunyaDevTable::m_rarityExps);
}
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_RARITY_EXP_INFO(varo::CParamCursor& cursor) {
    FunyaRarityExpRecord* record = FunyaDevNext(ImageOf<FunyaDevContext>(cursor), &FunyaDevTable::m_rarityExps);
    if (record == nullptr) return 0;
    record->rarity = static_cast<uint8_t>(cursor.GetInt());
    record->exp = cursor.GetInt();
    return 1;
}
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_RARITY_EXP_INFO_LIST_END(varo::CParamCursor& cursor) {
    return FunyaDevCloseNothing(cursor);
}

void GDSFunyaDevelopConfig::ClearLists() {
    m_develops.Clear();
    m_materials.Clear();
    m_materialRuns.Clear();
    m_exps.Clear();
    m_rarityExps.Clear();
    // Only the pointer is forgotten; nothing is freed through it here.
    m_pStringTable = nullptr;
}

// Lays the result out as two halves: name hashes from out[0], amounts from out[kMaterialPlaces].
// For a run with first 12, the second material is position 13; its hash goes to out[1] and its
// amount to out[1 + kMaterialPlaces].
bool GDSFunyaDevelopConfig::GetDevelopMaterials(uint32_t key, uint32_t (&out)[10]) const {
    // Done before the lookup, so the caller gets all zeros with a false result too.
    for (uint32_t& value : out) value = 0;
    const FunyaMaterialsRecord* run = FindMaterials(key);
    if (run == nullptr) return false;
    // A run longer than kMaterialPlaces is cut there, as a further hash would land in the half
    // that holds the amounts.
    for (uint32_t i = 0; i < kMaterialPlaces && i < run->count; ++i) {
        // A 16-bit position: outside the list, the place stays 0, 0.
        const DevelopMaterial* material = m_materials.At16(static_cast<uint16_t>(run->first + static_cast<int32_t>(i)));
        // Skips the place without closing the gap, so each later material keeps the index it has
        // in its run.
        if (material == nullptr) continue;
        out[i] = material->itemId;
        out[i + kMaterialPlaces] = material->count;
    }
    // True means that the run exists, not that it has materials: a run with count 0 also ends
    // here, with all zeros.
    return true;
}

bool LoadFunyaDevelopConfig(GDSFunyaDevelopConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    // The lambda hands the context's string pointer to the table, which outlives the context's use
    // during the load; its bool argument is ignored.
    return LoadInPlaceTable<FunyaDevContext>(
        table, areaId, data, size, GetFunyaDevelopConfigTagTable(), {true, false},
        [](FunyaDevContext& context, bool) { static_cast<FunyaDevTable*>(context.table)->m_pStringTable = context.strings; });
}

varo::ResDataLoadFn GDSFunyaDevelopConfig::GetLoadCallback() {
    return &LoadFunyaDevCallback;
}

}  // namespace vesk
