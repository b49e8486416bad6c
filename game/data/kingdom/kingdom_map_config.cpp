// The kingdom map file's readers and in-place loader: 16-bit counts refused when no block comes
// back (0 included), index blocks for the drawer and collision lists, runs of two 16-bit values.
// No closing entry sorts or links anything.
#include "game/data/kingdom/kingdom_map_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/kingdom_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// State one load of the map file shares between its readers: the table being filled and the
// running index of the record last read. The readers reach it through the cursor's image, not
// through globals.
struct KmapKingdomMapContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "KingdomMapConfigContext"_h;
};

// The cast is unchecked. It holds because this context type is used by LoadKingdomMapConfig, which
// takes a GDSKingdomMapConfig.
GDSKingdomMapConfig* KmapTableOf(KmapKingdomMapContext& context) {
    return static_cast<GDSKingdomMapConfig*>(context.table);
}

// The member pointer picks the list, so one body opens all three. With indexed true the result is
// that of the index step, so a failure there fails the entry although the list itself is already
// open.
template <class T>
int32_t KmapOpen(varo::CParamCursor& cursor, TRecordList<T> GDSKingdomMapConfig::*member, bool indexed) {
    KmapKingdomMapContext* context = ImageOf<KmapKingdomMapContext>(cursor);
    if (context == nullptr) return 0;
    TRecordList<T>& list = KmapTableOf(*context)->*member;
    if (OpenList(*context, cursor, list, kOpen16BitCount | kOpenRefusingRequest) == 0) return 0;
    return indexed ? OpenIndexBlock(*context, cursor, list) : 1;
}

// Moves on to the next record and clears it, so fields that a later entry fills start from their
// defaults. A drawer that gets no REF_DATA entry keeps a count of 0, and GetDrawerData then
// returns null for it at any position.
template <class T>
T* KmapNext(varo::CParamCursor& cursor, TRecordList<T> GDSKingdomMapConfig::*member) {
    KmapKingdomMapContext* context = ImageOf<KmapKingdomMapContext>(cursor);
    if (context == nullptr) return nullptr;
    T* record = NextRecord(context->current, KmapTableOf(*context)->*member);
    if (record != nullptr) *record = T{};
    return record;
}

// Succeeds when the load's context is present and changes nothing in the table.
int32_t KmapCloseNothing(varo::CParamCursor& cursor) {
    return ImageOf<KmapKingdomMapContext>(cursor) != nullptr ? 1 : 0;
}

// Fits the typed loader to the generic callback signature. The downcast is unchecked, so the
// callback must be paired with a GDSKingdomMapConfig.
bool KmapLoadKingdomMapCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadKingdomMapConfig(static_cast<GDSKingdomMapConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadKingdomMapConfig_KINGDOM_BDG_DRAWER_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    // No index block: drawer data has no id and is reached by position through a drawer's run.
    return KmapOpen(cursor, &GDSKingdomMapConfig::m_drawerData, false);
}
int32_t ReadKingdomMapConfig_KINGDOM_BDG_DRAWER_DATA(varo::CParamCursor& cursor) {
    KingdomBdgDrawerData* record = KmapNext(cursor, &GDSKingdomMapConfig::m_drawerData);
    if (record == nullptr) return 0;
    record->hash1 = cursor.GetHash();
    record->hash2 = cursor.GetHash();
    return 1;
}
int32_t ReadKingdomMapConfig_KINGDOM_BDG_DRAWER_DATA_LIST_END(varo::CParamCursor& cursor) {
    return KmapCloseNothing(cursor);
}
int32_t ReadKingdomMapConfig_KINGDOM_BDG_DRAWER_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    // Indexed, because FindDrawer looks drawers up by id through the index block.
    return KmapOpen(cursor, &GDSKingdomMapConfig::m_drawers, true);
}
int32_t ReadKingdomMapConfig_KINGDOM_BDG_DRAWER_CFG(varo::CParamCursor& cursor) {
    KingdomBdgDrawerCfg* record = KmapNext(cursor, &GDSKingdomMapConfig::m_drawers);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    return 1;
}
// Both values pass through GetHash: integers as they stand, names as the low 16 bits of their CRC.
int32_t ReadKingdomMapConfig_KINGDOM_BDG_DRAWER_CFG_REF_DATA(varo::CParamCursor& cursor) {
    KmapKingdomMapContext* context = ImageOf<KmapKingdomMapContext>(cursor);
    if (context == nullptr) return 0;
    // Takes the drawer already read instead of moving to a new one, so this entry has to follow
    // its own drawer and come before the next.
    KingdomBdgDrawerCfg* record = LastRecord(context->current, KmapTableOf(*context)->m_drawers);
    if (record == nullptr) return 0;
    // The first position is read before the count: values 10 and 3 cover the data items 10, 11 and
    // 12.
    record->first = static_cast<uint16_t>(cursor.GetHash());
    record->count = static_cast<uint16_t>(cursor.GetHash());
    return 1;
}
int32_t ReadKingdomMapConfig_KINGDOM_BDG_DRAWER_CFG_LIST_END(varo::CParamCursor& cursor) {
    return KmapCloseNothing(cursor);
}
int32_t ReadKingdomMapConfig_KINGDOM_BDG_COL_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return KmapOpen(cursor, &GDSKingdomMapConfig::m_collisions, true);
}
int32_t ReadKingdomMapConfig_KINGDOM_BDG_COL_CFG(varo::CParamCursor& cursor) {
    KingdomBdgColRecord* record = KmapNext(cursor, &GDSKingdomMapConfig::m_collisions);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    record->buildingId = cursor.GetHash();
    return 1;
}
int32_t ReadKingdomMapConfig_KINGDOM_BDG_COL_CFG_LIST_END(varo::CParamCursor& cursor) {
    return KmapCloseNothing(cursor);
}

const KingdomBdgDrawerData* GDSKingdomMapConfig::GetDrawerData(const KingdomBdgDrawerCfg* drawer,
                                                               uint32_t position) const {
    // The position is tested against the run before it is added. For a run of first 10 and count
    // 3, position 2 gives item 12 and position 3 gives null. The sum of two 16-bit-sized values
    // cannot overflow the signed index.
    if (!IsLoaded() || drawer == nullptr || position >= drawer->count) return nullptr;
    return m_drawerData.At(static_cast<int32_t>(drawer->first + position));
}

bool LoadKingdomMapConfig(GDSKingdomMapConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    // No link step is passed, since the records refer to each other by id or position and hold no
    // pointers.
    return LoadInPlaceTable<KmapKingdomMapContext>(table, areaId, data, size, GetKingdomMapConfigTagTable(),
                                               {false, false});
}

varo::ResDataLoadFn GDSKingdomMapConfig::GetLoadCallback() {
    return &KmapLoadKingdomMapCallback;
}

}  // namespace vesk
