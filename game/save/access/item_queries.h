// Item questions through the game-data root: item records by id and by inventory handle, the
// inventory's operations for other subsystems, the over-capacity check, key item side values and
// developing a kingdom ability. Records answer null while the item table is not loaded; handle
// operations tolerate 0, stale and foreign handles. Main thread only.
#pragma once

#include <cstdint>

#include "game/save/play_handles.h"

namespace vesk {

struct ItemHeader;
struct ItemEquipmentRecord;
struct ItemUniqueRecord;
struct ITEM_STATUS;
struct VS_INVINFO_BASE_P;
struct VS_INVINFO_EQUIPMENT_P;
class CGDDInventoryStatus;

// The container's inventory, or null before the game data is set up.
CGDDInventoryStatus* GetInventory();

const ItemHeader* GetItemRecord(uint32_t itemId);
// After following a unique (kind 40) id to its base item.
const ItemHeader* GetItemRecordResolved(uint32_t itemId);
const ItemEquipmentRecord* GetKind30ItemRecord(uint32_t itemId);
const ItemUniqueRecord* GetKind40ItemRecord(uint32_t itemId);
const ItemHeader* GetItemRecordOfHandle(ItemHandle handle);
const ItemHeader* GetItemRecordResolvedOfHandle(ItemHandle handle);
const ItemEquipmentRecord* GetKind30RecordOfHandle(ItemHandle handle);
const ItemUniqueRecord* GetKind40RecordOfHandle(ItemHandle handle);
VS_INVINFO_BASE_P* GetInventoryRecordOfHandle(ItemHandle handle);
VS_INVINFO_EQUIPMENT_P* GetEquipmentRecordOfHandle(ItemHandle handle);
// The sub-kind of a weapon (60-65), else 0.
uint8_t GetWeaponSubKind(uint32_t itemId);
uint8_t GetWeaponSubKindOfHandle(ItemHandle handle);
bool IsWeaponCategory(uint8_t subKind);
bool IsCategory3Or4(uint8_t subKind);
bool IsAccessoryCategory(uint8_t subKind);

ItemHandle AddItemToInventory(uint32_t itemId, uint32_t count, const ITEM_STATUS* status);
bool CanAddItemToInventory(uint32_t itemId, uint32_t count);
uint32_t GetItemFreeSpaceOf(uint32_t itemId);
uint32_t GetItemCountResolved(uint32_t itemId, bool leaveOutHeld, bool doNotResolve, bool leaveOutLocked);
bool HasItemResolved(uint32_t itemId);
ItemHandle FindFirstHandleOf(uint32_t itemId);
bool RemoveItemCount(ItemHandle handle, uint32_t count);
// One piece of equipment out of the inventory; false for anything else.
bool RemoveEquipmentPiece(ItemHandle handle);
bool IsNewItem(ItemHandle handle);
void ClearNewItemFlag(ItemHandle handle);
bool GetItemLockOfHandle(ItemHandle handle);
bool SetItemLockOfHandle(ItemHandle handle, bool value);
bool IsItemHeldOfHandle(ItemHandle handle);
// A unique piece whose record carries the keep flag.
bool IsItemKeepFlagged(ItemHandle handle);
uint32_t GetItemQualityTotalOfHandle(ItemHandle handle);
// "rarity" / "rareQuality" of a piece; 6 for anything else.
uint8_t GetItemRarityOfHandle(ItemHandle handle);
uint8_t GetItemRareQualityOfHandle(ItemHandle handle);
bool HasCursedPiece();
bool HasPieceOfQualityTotal(int32_t minimum);
// Some piece that is not cursed has a level (its quality total) of at least `threshold`.
bool HasEquipmentOfLevel(uint32_t threshold);
struct OVER_PIECE {
    ItemHandle handle;
    uint32_t itemId = 0;
};
bool FindOverPieceOfCategory(OVER_PIECE& out, uint8_t category);
void OnBattleItemGainedOf(uint32_t itemId);

struct INVENTORY_OVERFLOW {
    uint32_t collectionKind = 0;  // 0 consumables, 1 equipment
    uint8_t category = 0;  // 1-6; not written for consumables
    uint32_t excess = 0;
};
// The first collection or equipment category holding more than it may; false when none does.
bool GetInventoryOverflow(INVENTORY_OVERFLOW& out);

// Side values of key items (the item's extra parameter record): sub-kind 42 gives {third, first,
// second value}; 44 and 43 give the first value, a global byte flag.
bool GetKeyItemInfo(uint32_t itemId, uint32_t out[3]);
// A costume is a key item of sub-kind 42 whose side values are the global byte flag that says
// which costume its character wears, its own number under that flag and the character's base id.
// Wearing it sets the flag to its number.
struct COSTUME_RECORD {
    uint32_t flagId = 0;
    uint32_t number = 0;
    uint32_t charaBaseId = 0;
};
bool GetCostumeRecord(uint32_t itemId, COSTUME_RECORD& out);
bool GetKeyItemByteFlag(uint32_t itemId, uint32_t& flagId);
bool GetKeyItemFlagB(uint32_t itemId, uint32_t& flagId);

// Marks the kingdom ability developed (its global bit flag), adds its kingdom power to the
// kingdom status with its building's function and counts it (at most 999).
bool DevelopKingdomAbility(uint32_t abilityId);

}  // namespace vesk
