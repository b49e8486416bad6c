// The kingdom character action file's readers and in-place loader: 16-bit counts refused when no
// block comes back (0 included); each list end sorts its list once, records read or not.
#include "game/data/kingdom/kingdom_chara_action_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/kingdom_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Reads character actions, positions and moves into a KcaTable and picks an action by its two
// selecting values. Openings size a list, entry readers fill it through the context's shared
// running index, and the list end sorts it, so those three steps must come in that order for each
// list. Lookups by id work on the sorted lists, while the lookup by hash and number has to walk
// the actions.
struct KcaCharaActionContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "KingdomCharaActionConfigContext"_h;
};
using KcaTable = GDSKingdomCharaActionConfig;

// Resolves the context from the cursor and the list from the member pointer, so the three openings
// differ only in the list they name.
template <class T>
int32_t KcaOpen(varo::CParamCursor& cursor, TRecordList<T> KcaTable::*member) {
    KcaCharaActionContext* context = ImageOf<KcaCharaActionContext>(cursor);
    if (context == nullptr) return 0;
    return OpenList(*context, cursor, static_cast<KcaTable*>(context->table)->*member,
                    kOpen16BitCount | kOpenRefusingRequest);
}
// Returns the next record already cleared, or null when the cursor has no context of this kind or
// NextRecord yields none. Callers turn null into a 0 result without reading any value.
template <class T>
T* KcaNext(varo::CParamCursor& cursor, TRecordList<T> KcaTable::*member) {
    KcaCharaActionContext* context = ImageOf<KcaCharaActionContext>(cursor);
    if (context == nullptr) return nullptr;
    T* record = NextRecord(context->current, static_cast<KcaTable*>(context->table)->*member);
    if (record != nullptr) *record = T{};
    return record;
}
// Sorting moves records about, so a pointer obtained from KcaNext holds its entry only until this
// runs.
template <class T>
int32_t KcaClose(varo::CParamCursor& cursor, TRecordList<T> KcaTable::*member) {
    KcaCharaActionContext* context = ImageOf<KcaCharaActionContext>(cursor);
    if (context == nullptr) return 0;
    return CloseUnguarded(static_cast<KcaTable*>(context->table)->*member);
}

// The static_cast trusts the caller to pass a GDSKingdomCharaActionConfig; nothing here checks the
// type.
bool KcaLoadCharaActionCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadKingdomCharaActionConfig(static_cast<KcaTable*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadKingdomCharaActionConfig_CHARA_ACTION_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return KcaOpen(cursor, &KcaTable::m_actions);
}
int32_t ReadKingdomCharaActionConfig_CHARA_ACTION_INFO(varo::CParamCursor& cursor) {
    KingdomCharaActionRecord* record = KcaNext(cursor, &KcaTable::m_actions);
    if (record == nullptr) return 0;
    record->values10to12[1] = -1.0f;
    record->value14 = -1.0f;
    // The values are taken strictly in file order, which differs from the order of the fields in
    // the record: key and secondKey are values 2 and 3 but sit near the end of the struct.
    record->id = cursor.GetHash();
    record->key = cursor.GetHash();
    record->secondKey = cursor.GetInt();
    record->hash4 = cursor.GetHash();
    record->value5 = cursor.GetFloat();
    // Any value other than 0 sets the flag, so -1 counts as set.
    record->flag6 = cursor.GetInt() != 0 ? 1 : 0;
    record->hash7 = cursor.GetHash();
    record->flag8 = cursor.GetInt() != 0 ? 1 : 0;
    record->hash9 = cursor.GetHash();
    for (float& value : record->values10to12) value = cursor.GetFloat();
    record->hash13 = cursor.GetHash();
    record->value14 = cursor.GetFloat();
    // The last value is optional; testing for it first lets shorter entries load with hash15 at 0.
    record->hash15 = cursor.HasValue() ? cursor.GetHash() : 0;
    return 1;
}
int32_t ReadKingdomCharaActionConfig_CHARA_ACTION_INFO_LIST_END(varo::CParamCursor& cursor) {
    return KcaClose(cursor, &KcaTable::m_actions);
}
int32_t ReadKingdomCharaActionConfig_CHARA_POS_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return KcaOpen(cursor, &KcaTable::m_positions);
}
int32_t ReadKingdomCharaActionConfig_CHARA_POS_INFO(varo::CParamCursor& cursor) {
    KingdomCharaPosRecord* record = KcaNext(cursor, &KcaTable::m_positions);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    // Takes four floats, one for each element of the vector.
    for (float& value : record->vector) value = cursor.GetFloat();
    return 1;
}
int32_t ReadKingdomCharaActionConfig_CHARA_POS_INFO_LIST_END(varo::CParamCursor& cursor) {
    return KcaClose(cursor, &KcaTable::m_positions);
}
int32_t ReadKingdomCharaActionConfig_CHARA_MOVE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return KcaOpen(cursor, &KcaTable::m_moves);
}
int32_t ReadKingdomCharaActionConfig_CHARA_MOVE_INFO(varo::CParamCursor& cursor) {
    KingdomCharaMoveRecord* record = KcaNext(cursor, &KcaTable::m_moves);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    // Both ends stay name hashes and are not tied to position records here, so moves and positions
    // can be read in either order.
    record->startPos = cursor.GetHash();
    record->endPos = cursor.GetHash();
    record->value4 = cursor.GetFloat();
    // Only the low byte is kept: 300 becomes 44.
    record->value5 = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadKingdomCharaActionConfig_CHARA_MOVE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return KcaClose(cursor, &KcaTable::m_moves);
}

// Scans because the list is ordered by id, which says nothing about where a key and secondKey pair
// lies. The result points into m_actions, so it must not be kept once the list is cleared or
// loaded again.
const KingdomCharaActionRecord* GDSKingdomCharaActionConfig::FindCharaAction(const uint32_t& key,
                                                                             uint32_t secondKey) const {
    // Before the table is loaded the condition fails at once and the result is null. When several
    // actions share the pair, the order left by the sort decides which is met first, not their
    // order in the file.
    for (uint32_t i = 0; IsLoaded() && i < m_actions.GetCount(); ++i) {
        const KingdomCharaActionRecord& record = m_actions.Data()[i];
        // secondKey is stored signed and compared as unsigned, so -1 in the file is matched by
        // 0xFFFFFFFF.
        if (record.key == key && static_cast<uint32_t>(record.secondKey) == secondKey) return &record;
    }
    return nullptr;
}

bool LoadKingdomCharaActionConfig(GDSKingdomCharaActionConfig* table, uint8_t areaId, const void* data,
                                  uint32_t size) {
    // No finishing step is passed, unlike a table that keeps its string pointer: the sorting is
    // already done at the list ends.
    return LoadInPlaceTable<KcaCharaActionContext>(table, areaId, data, size, GetKingdomCharaActionConfigTagTable(),
                                                {true, true});
}

varo::ResDataLoadFn GDSKingdomCharaActionConfig::GetLoadCallback() {
    return &KcaLoadCharaActionCallback;
}

}  // namespace vesk
