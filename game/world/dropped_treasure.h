// Dropped-treasure slots: the 256 object status records of the play data that a treasure chest
// dropped in the field holds until it is granted or given up. A slot is addressed by a slot
// handle (slot in the low 16 bits, a generation that skips 0 above it) that the record keeps as
// its owner word; the slot is free while that word is 0, and a handle is valid only while the
// record still holds it. Without a game-data container nothing is found and nothing is taken.
#pragma once

#include <cstdint>

namespace vesk {

struct ObjectStatusRecord;

struct DROPPED_TREASURE_REQUEST {
    uint32_t itemId = 0;
    uint8_t attribute = 0;  // the low byte of the drop's attribute word
    uint32_t words[2] = {};
    uint8_t flag = 1;
    uint8_t difficulty = 0;
};

// The slot's record while the handle is valid, else null.
ObjectStatusRecord* GetDroppedTreasureSlot(uint32_t handle);
// Takes the first free slot and fills it from the request; its handle, 0 when none is free.
uint32_t AllocDroppedTreasureSlot(const DROPPED_TREASURE_REQUEST& request);
// Frees the slot while the handle still owns it.
void FreeDroppedTreasureSlot(uint32_t handle);
// The chest type byte of a slot (0-5 for a model).
uint8_t GetDroppedTreasureChestType(const ObjectStatusRecord& slot);
// What the slot was taken for.
uint32_t GetDroppedTreasureItem(const ObjectStatusRecord& slot);
uint8_t GetDroppedTreasureAttribute(const ObjectStatusRecord& slot);

}  // namespace vesk
