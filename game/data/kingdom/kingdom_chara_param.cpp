// The kingdom character parameter file read into GDSKingdomCharaParam: the characters in file
// order (looked up by scanning, first of an id wins) and the people attribute names.
#include "game/data/kingdom/kingdom_chara_param.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/kingdom_tags.h"

namespace vesk {

namespace kingdom_chara_param_readers {
using varo::operator""_h;

// Reads characters and attribute names into a staging image, whose lists the table then adopts. A
// character's attribute names become bits as soon as it is read, by searching the names read so
// far, so the attribute list has to come before the characters that use it. The characters keep
// their file order, and no list is sorted.
struct KingdomCharaImage : TableImage {
    static constexpr uint32_t kImageKind = "KingdomCharaParamImage"_h;
    TRecordList<CraftParamRecord> params;
    TRecordList<uint32_t> attributes;
    uint32_t attributesRead = 0;  // the attribute list as it stands (the rest is not read yet)

    // Visits every list of the image. A list added to the image belongs here and in MoveInto as
    // well.
    template <class F>
    void ForEachList(F f) {
        f(params);
        f(attributes);
    }
    void MoveInto(GDSKingdomCharaParam& table) { table.AdoptLoadedLists(params, attributes); }
};

KingdomCharaImage* KingdomImage(varo::CParamCursor& cursor) {
    return ImageOf<KingdomCharaImage>(cursor);
}

// The downcast is unchecked, so the callback may only be paired with a GDSKingdomCharaParam.
bool LoadKingdomCharaCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadKingdomCharaParam(static_cast<GDSKingdomCharaParam*>(table), areaId, data, size);
}

}  // namespace kingdom_chara_param_readers

using namespace kingdom_chara_param_readers;

int32_t ReadKingdomCharaParam_CRAFT_PARAM_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    KingdomCharaImage* image = KingdomImage(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->params, kOpenUntestedCount) : 0;
}
int32_t ReadKingdomCharaParam_CRAFT_PARAM_INFO(varo::CParamCursor& cursor) {
    KingdomCharaImage* image = KingdomImage(cursor);
    // The record is not cleared here, unlike in readers that assign an empty record first, so
    // optional values that are absent leave their fields as they were.
    CraftParamRecord* record = image != nullptr ? NextRecord(image->current, image->params) : nullptr;
    if (record == nullptr) return 0;
    record->id = static_cast<uint32_t>(cursor.GetInt());
    record->valueB = cursor.GetInt();
    record->valueC = cursor.GetInt();
    record->valueD = cursor.GetInt();
    record->valueE = cursor.GetInt();
    // Flag and rank alternate in the file, in three groups of four. The flags are stored flat and
    // the ranks by group: with g 1 and k 2, values 18 and 19 of the entry go to flags[6] and
    // ranks[1][2].
    for (uint32_t g = 0; g < 3; ++g) {
        for (uint32_t k = 0; k < 4; ++k) {
            // Only positive values set the flag; -1 leaves it 0.
            record->flags[4 * g + k] = cursor.GetInt() > 0 ? 1 : 0;
            record->ranks[g][k] = static_cast<uint16_t>(cursor.GetInt());
        }
    }
    for (CraftParamPair& pair : record->pairs) {
        pair.value = cursor.GetInt();
        pair.byte = static_cast<uint8_t>(cursor.GetInt());
    }
    // One test covers all four names, so they are present together or left out together.
    if (cursor.HasValue()) {
        for (int i = 0; i < 4; ++i) {
            // Bits are or-ed together, so a name given twice changes nothing and the field has to
            // start at 0. The search stops at attributesRead, as slots beyond it hold no name yet.
            record->attributeBits |= GDSKingdomCharaParam::GetAttributeBitIn(
                image->attributes.Data(), image->attributesRead, cursor.GetHash());
        }
    }
    // The trailing values are tested one by one, so an entry may end after any of them.
    if (cursor.HasValue()) record->value38 = cursor.GetHash();
    if (cursor.HasValue()) record->flag39 = cursor.GetInt() > 0 ? 1 : 0;
    if (cursor.HasValue()) record->value40 = cursor.GetInt();
    return 1;
}
// Nothing to sort or check: lookups scan in file order.
int32_t ReadKingdomCharaParam_CRAFT_PARAM_INFO_LIST_END(varo::CParamCursor&) {
    return 1;
}
int32_t ReadKingdomCharaParam_KINGDOM_NPC_ATTR_LIST_BEG(varo::CParamCursor& cursor) {
    KingdomCharaImage* image = KingdomImage(cursor);
    if (image == nullptr || OpenList(*image, cursor, image->attributes, kOpenRefusingCount) == 0) return 0;
    // Restarted with the new list, so names counted for an earlier one are not searched.
    image->attributesRead = 0;
    return 1;
}
int32_t ReadKingdomCharaParam_KINGDOM_NPC_ATTR(varo::CParamCursor& cursor) {
    KingdomCharaImage* image = KingdomImage(cursor);
    uint32_t* record = image != nullptr ? NextRecord(image->current, image->attributes) : nullptr;
    if (record == nullptr) return 0;
    *record = cursor.GetHash();
    // NextRecord has already moved the index on, so after the third name this is 3. The count is
    // kept apart because the characters use the same running index.
    image->attributesRead = static_cast<uint32_t>(image->current);
    return 1;
}

bool LoadKingdomCharaParam(GDSKingdomCharaParam* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<KingdomCharaImage>(table, areaId, data, size, GetKingdomCharaParamTagTable(), false,
                                              &ReleaseStagedTable<GDSKingdomCharaParam>);
}

varo::ResDataLoadFn GDSKingdomCharaParam::GetLoadCallback() {
    return &LoadKingdomCharaCallback;
}

}  // namespace vesk
