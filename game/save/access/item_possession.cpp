// Possession checks over the inventory and the party.
#include "game/save/access/item_possession.h"

#include "game/save/access/item_checks.h"
#include "game/save/access/item_queries.h"
#include "game/data/loaded_table.h"
#include "game/save/game_data_container.h"
#include "game/data/items/item_config.h"
#include "game/save/items/inventory_status.h"
#include "game/save/items/item_status.h"

namespace vesk {
namespace item_possession_detail {

// The piece's kind byte: its equipment record's category byte.
bool KindPasses(const VS_INVINFO_EQUIPMENT_P& piece, uint8_t filter) {
    // A piece whose id has no equipment record fails whatever the filter is.
    const ItemEquipmentRecord* item = GetKind30ItemRecord(piece.item_id_crc);
    return item != nullptr && ItemKindMatchesFilter(filter, item->header.category);
}

// An empty handle marks an unused place in the equipment array. With `onlyFree`, locked pieces
// drop out first, which spares them the walk through the party in IsEquippedByParty.
bool Considered(const VS_INVINFO_EQUIPMENT_P& piece, bool onlyFree) {
    if (!piece.handle) return false;
    return !onlyFree || (!piece.is_lock && !IsEquippedByParty(piece.handle));
}

}  // namespace item_possession_detail

// `mode` decides what `id` means: an item to count, a passive to look for, or an exact equipment
// id. The level range is used by mode 2 alone, and the kind filter by modes 1 and 2.
bool HasRequestItem(uint32_t mode, uint32_t id, int32_t lowLevel, int32_t highLevel, uint8_t kindFilter, bool onlyFree) {
    switch (mode) {
        case 0: {
            const CGDDInventoryStatus* inv = GetInventory();
            return inv != nullptr &&
                   inv->GetItemCount(CGDDInventoryStatus::ResolveUniqueItem(id), onlyFree, onlyFree) != 0;
        }
        case 1: return HasEquipmentWithPassive(id, kindFilter, onlyFree);
        case 2: return HasEquipmentOfItem(id, lowLevel, highLevel, kindFilter, onlyFree);
        // An unknown mode sets no requirement, so it counts as fulfilled.
        default: return true;
    }
}

bool HasEquipmentOfItem(uint32_t itemId, int32_t lowLevel, int32_t highLevel, uint8_t kindFilter, bool onlyFree) {
    using namespace item_possession_detail;
    const CGDDInventoryStatus* inv = GetInventory();
    if (inv == nullptr) return false;
    for (const VS_INVINFO_EQUIPMENT_P& piece : inv->invEquip) {
        if (!Considered(piece, onlyFree) || piece.item_id_crc != itemId || !KindPasses(piece, kindFilter)) continue;
        // The level of a piece: 0 when cursed, else its larger base quality plus its enhancements.
        const int64_t level = GetItemQualityTotal(piece.status);
        // A negative `lowLevel` switches off the whole range, `highLevel` included. Otherwise both
        // ends are inclusive: with 3 to 5, a level of 5 passes and 6 does not. A cursed piece
        // counts as level 0, so it passes only if the range includes 0.
        if (lowLevel < 0 || (lowLevel <= level && level <= highLevel)) return true;
    }
    return false;
}

bool HasEquipmentWithPassive(uint32_t passiveId, uint8_t kindFilter, bool onlyFree) {
    using namespace item_possession_detail;
    const CGDDInventoryStatus* inv = GetInventory();
    if (inv == nullptr) return false;
    for (const VS_INVINFO_EQUIPMENT_P& piece : inv->invEquip) {
        if (!Considered(piece, onlyFree)) continue;
        const ITEM_STATUS& s = piece.status;
        uint32_t slots[3];
        // On a cursed piece the curse's passive takes the place of the first slot and the second
        // is blanked. The third survives an ordinary curse but not bDLCCurce, even when both flags
        // are set.
        if (s.bCurce || s.bDLCCurce) {
            slots[0] = GetItemPassiveCurse(s);
            slots[1] = 0;
            slots[2] = s.bDLCCurce ? 0u : s.skillId[2];
        } else {
            slots[0] = s.skillId[0];
            // The second skill is stored before it is released, so it counts only once
            // `releaseSkill` is set.
            slots[1] = s.releaseSkill ? s.skillId[1] : 0u;
            slots[2] = s.skillId[2];
        }
        for (uint32_t slot : slots) {
            // The kind is looked up only after a passive matches, which avoids a table search for
            // each slot.
            if (slot == passiveId && KindPasses(piece, kindFilter)) return true;
        }
    }
    return false;
}

bool IsEquippedByParty(ItemHandle handle) {
    GameDataTableSet* container = GetGameDataContainer();
    const ItemEquipmentRecord* item = GetKind30RecordOfHandle(handle);
    // A handle without an equipment record in the inventory is reported as not worn.
    if (container == nullptr || item == nullptr || container->inventoryStatus.GetEquipmentRecordOfHandle(handle) == nullptr) {
        return false;
    }
    const uint8_t category = GetItemCategory(item->header.category);
    const int32_t slot = GetEquipSlotOfKind(category);
    // Guards the use of `slot` as an index into equip_hadle below.
    if (slot < 0 || slot > 5) return false;
    for (const PARTY_CHARA_INFO_P& member : container->partyStatus.m_InfoPermanent.partyList.m_buffer) {
        if (!member.charaHdl || member.isDisable || member.charaHdl.Kind() > 4) continue;
        const VS_CHARA_STATUS_P* status = container->charaStatus.GetCharaStatus(member.charaHdl);
        if (status == nullptr) continue;
        if (category == 1 || category == 2) {
            // A weapon counts as worn when it is registered in any of the three positions, so
            // onlyFree searches skip it there too.
            const ItemHandle* set = slot == 0 ? status->wepon_slotHdl_main : status->wepon_slotHdl_sub;
            for (uint32_t i = 0; i < 3; ++i) {
                if (set[i] == handle) return true;
            }
        } else if (status->equip_hadle[slot] == handle) {
            return true;
        }
    }
    return false;
}

bool DiscardEquipment(ItemHandle handle) {
    // Only the piece is removed; DeleteItemByHandle makes the same call but adds the notice and
    // the quest recount.
    return RemoveEquipmentPiece(handle);
}

}  // namespace vesk
