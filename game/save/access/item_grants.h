// Adding, removing and equipping items through the game-data root, with their side effects on
// key item flags, the stone counter, the item notices, trophies and the item counts of quests in
// progress, and the item queries beside them: the level limit of equipment enhancement and the
// battle command of a usable item.
#pragma once

#include <cstdint>

#include "game/save/play_handles.h"

namespace vesk {

struct ITEM_STATUS;
struct BtlCmdRecord;

// The item notices of the field info window: class 1 items, class 2 equipment.
inline constexpr uint32_t kInfoMessageItems = 1;
inline constexpr uint32_t kInfoMessageEquipment = 2;
// Queues (or refreshes) the item line of the field info window's notice (1 items, 2 equipment).
// It goes to the window, never to the world's info queues, whose kinds mean other things (kind 1
// there is "the inventory cannot take the item").
void PostRpgInfoWindow(uint32_t noticeClass, uint32_t itemId);

// The field info window's item line. The window is a menu screen, above the play data: the menu
// module answers this seam (game/system/seam.h); without an answer there is no window and the
// notice is dropped.
class IRpgInfoItemNotice {
public:
    virtual void PostItemLine(uint32_t noticeClass, uint32_t itemId) const = 0;

protected:
    ~IRpgInfoItemNotice() = default;
};

struct ITEM_GRANT_OPTIONS {
    const ITEM_STATUS* status = nullptr;  // a piece keeps this status (a picked-up drop)
    uint8_t contentByte = 0;
};

// Gives the item: a key item sets its music or flag byte flag and gets no entry (0); anything
// else goes into the inventory (its new entry's handle, 0 when refused), counts towards the
// stone counter and queues its notice.
ItemHandle ResolveItemGrant(uint32_t itemId, uint32_t count, const ITEM_GRANT_OPTIONS* options);
// Removes `count` of the item's first entry; a key item is never removed (its condition
// answers).
bool DeleteItem(uint32_t itemId, uint32_t count);
// One piece of equipment, or `count` of a stack.
bool DeleteItemByHandle(ItemHandle handle, uint32_t count);

// One item a payment takes: its id (an item kind that stands for another counts as that one) and
// how many.
struct ItemTake {
    uint32_t itemId = 0;
    uint32_t count = 0;
};
// Whether the inventory holds every listed count at once: an item listed twice (or under two ids
// that stand for it) needs the counts together. Entries with id or count 0 ask for nothing.
bool HoldsItems(const ItemTake* items, uint32_t n);
// Takes every listed count, stack by stack, with each item's notice and quest count: only when
// HoldsItems says all are there, so a payment is taken whole or not at all (false, nothing taken).
bool TakeItems(const ItemTake* items, uint32_t n);
// Removes up to `count` of the item (the id it stands for), one stack after another, without
// notices; how many were removed.
uint64_t RemoveHeldItems(uint32_t itemId, uint64_t count);
// Equips the piece on the character in `slot` (-1: its category's slot) with the weapon set
// position `option` (negative: the first free one); a party member's battle slot is written back
// before and rebuilt after.
bool EquipItem(CharaHandle chara, ItemHandle item, int32_t slot, int8_t option);
// Takes the item off the character (from a weapon set it is registered in, else from the column
// wearing it); a party member's battle slot is written back before and rebuilt after. Nothing for
// a handle without a record.
void UnequipItem(CharaHandle chara, ItemHandle item);
// The regular party member (in party order) wearing the item: for weapons the registered
// positions of the set of the item's slot, for anything else the column itself. 0 for handle 0,
// a handle without a record, or nobody.
CharaHandle SearchEquipChara(ItemHandle item);
// The item goes to registered position `position` of the character's main (slotKind 0) or second
// set and `other` to `otherPosition`; false, nothing changed, for positions above 2.
bool SwapEquipSetPositions(CharaHandle chara, uint32_t slotKind, ItemHandle item, uint8_t position, ItemHandle other,
                           uint8_t otherPosition);
// Whether an equipment inventory entry carries either curse.
bool HasCursedItem();

// The trigger kind a quest fires when one of its item counts reaches its target.
inline constexpr uint8_t kQuestTriggerItemReached = 75;
// The quests in progress whose current purpose counts the item with a condition of `kind` (1
// enemies of a parameter id defeated; 3 items held; 12 cleared sub-quests): a condition without
// a byte flag takes the count held (not worn by a party member nor kept; for defeats the delta
// itself), one with a flag takes flag + delta into the flag, all within 0..target; a count that
// reaches its target fires the quest's trigger of kind 75.
inline constexpr uint8_t kQuestConditionDefeat = 1;
void UpdateQuestItemProgress(uint8_t kind, const uint32_t& itemId, int32_t delta);
// How many music tracks' items are held (their byte flags set), at most 255.
uint32_t CountObtainedMusic();

// 10 when the item has no record (or the item table is not ready); else 10 when the kingdom
// technology of its kind ("ktech1005_01" for weapons, "ktech2005_01" for the rest) has been
// researched, 5 when not.
uint32_t GetEquipLevelMax(const uint32_t& itemId);
// The battle command of a consumable (when it exists) or of a battle item; null otherwise.
const BtlCmdRecord* FindBattleCmdForItem(const uint32_t& itemId);

}  // namespace vesk
