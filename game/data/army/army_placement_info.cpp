// Readers of the army mission placement table (in place, string table copied). Both lists are
// walked by the shared running index, reset by each list's opening; entries past a count are
// refused. A gimmick's condition text that does not decode gives a condition that never holds.
#include "game/data/army/army_placement_info.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/list_readers.h"
#include "game/data/table_loader.h"
#include "game/data/tags/army_battle_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Loads the gimmicks and items placed on army mission maps into two lists of one table. The
// callback starts the shared in-place loader, and the readers find the table again through the
// context behind the cursor. Opening and closing go through two templates, while each record type
// has its own entry reader. Because both lists advance the same position in the context, one list
// must be opened, filled and closed before the other is opened.
struct ArmyPlacementContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "ArmyBattlePlacementContext"_h;
};

GDSArmyBattlePlacementInfo* ArmyPlacementTableOf(ArmyPlacementContext* c) {
    return c != nullptr ? static_cast<GDSArmyBattlePlacementInfo*>(c->table) : nullptr;
}

bool ArmyPlacementCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadInPlaceTable<ArmyPlacementContext>(static_cast<GDSArmyBattlePlacementInfo*>(table), areaId, data, size,
                                                  GetArmyBattlePlacementInfoTagTable(), {true, false});
}

// The pointer to member picks the list, so one body serves both record types. The context is
// passed on as well, because opening a list also resets the running position kept there.
template <class T>
int32_t ArmyPlacementOpen(varo::CParamCursor& cursor, TRecordList<T> GDSArmyBattlePlacementInfo::*list) {
    ArmyPlacementContext* c = ImageOf<ArmyPlacementContext>(cursor);
    GDSArmyBattlePlacementInfo* table = ArmyPlacementTableOf(c);
    return table != nullptr ? OpenList(*c, cursor, table->*list) : 0;
}

// Closing needs only the list, so the context serves just to reach the table.
template <class T>
int32_t ArmyPlacementClose(varo::CParamCursor& cursor, TRecordList<T> GDSArmyBattlePlacementInfo::*list) {
    GDSArmyBattlePlacementInfo* table = ArmyPlacementTableOf(ImageOf<ArmyPlacementContext>(cursor));
    return table != nullptr ? CloseUnguarded(table->*list) : 0;
}

}  // namespace

int32_t ReadArmyBattlePlacementInfo_ARMY_BTL_PLACEMENT_GIMMIC_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return ArmyPlacementOpen(cursor, &GDSArmyBattlePlacementInfo::m_gimmicks);
}

int32_t ReadArmyBattlePlacementInfo_ARMY_BTL_PLACEMENT_GIMMIC_INFO(varo::CParamCursor& cursor) {
    ArmyPlacementContext* c = ImageOf<ArmyPlacementContext>(cursor);
    GDSArmyBattlePlacementInfo* table = ArmyPlacementTableOf(c);
    ArmyPlacementGimmick* r = table != nullptr ? NextRecord(c->current, table->m_gimmicks) : nullptr;
    if (r == nullptr) return 0;
    *r = {};
    r->id = static_cast<uint32_t>(cursor.GetInt());
    r->v2 = static_cast<uint32_t>(cursor.GetInt());
    for (float& p : r->position) p = cursor.GetFloat();
    r->angle6 = ReadAngle(cursor);
    // The sense is turned round: 0 in the file is stored as 1, and any other number as 0.
    r->f7 = cursor.GetInt() == 0 ? 1 : 0;
    r->v8 = static_cast<uint16_t>(cursor.GetInt());
    r->v9 = static_cast<uint16_t>(cursor.GetInt());
    r->v10 = static_cast<uint32_t>(cursor.GetInt());
    const int32_t v11 = cursor.GetInt();
    // The range is tested on the signed number, before the cast: 37 stays 37, while -1 and 101
    // both become 100.
    r->v11 = v11 >= 0 && v11 <= 100 ? static_cast<uint32_t>(v11) : 100u;
    r->f12 = cursor.GetInt() != 0 ? 1 : 0;
    // The last three values are optional and each is tested on its own, since an entry may end
    // after value 12, 13 or 14. Those left out keep the zero or null of the reset above.
    if (cursor.HasValue()) r->v13 = static_cast<uint8_t>(cursor.GetInt());
    // A missing condition stays null and counts as holding, unlike text that is present but cannot
    // be decoded.
    if (cursor.HasValue()) r->condition = ReadCondition(*c, cursor);
    if (cursor.HasValue()) r->v15 = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}

int32_t ReadArmyBattlePlacementInfo_ARMY_BTL_PLACEMENT_GIMMIC_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ArmyPlacementClose(cursor, &GDSArmyBattlePlacementInfo::m_gimmicks);
}

int32_t ReadArmyBattlePlacementInfo_ARMY_BTL_PLACEMENT_ITEM_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return ArmyPlacementOpen(cursor, &GDSArmyBattlePlacementInfo::m_items);
}

int32_t ReadArmyBattlePlacementInfo_ARMY_BTL_PLACEMENT_ITEM_INFO(varo::CParamCursor& cursor) {
    ArmyPlacementContext* c = ImageOf<ArmyPlacementContext>(cursor);
    GDSArmyBattlePlacementInfo* table = ArmyPlacementTableOf(c);
    ArmyPlacementItem* r = table != nullptr ? NextRecord(c->current, table->m_items) : nullptr;
    if (r == nullptr) return 0;
    *r = {};
    r->id = static_cast<uint32_t>(cursor.GetInt());
    for (float& p : r->position) p = cursor.GetFloat();
    r->angle5 = ReadAngle(cursor);
    // An entry that ends after the angle keeps v6 at 0.
    if (cursor.HasValue()) r->v6 = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

int32_t ReadArmyBattlePlacementInfo_ARMY_BTL_PLACEMENT_ITEM_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ArmyPlacementClose(cursor, &GDSArmyBattlePlacementInfo::m_items);
}

varo::ResDataLoadFn GDSArmyBattlePlacementInfo::GetLoadCallback() {
    return &ArmyPlacementCallback;
}

}  // namespace vesk
