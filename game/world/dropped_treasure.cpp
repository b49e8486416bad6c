// The dropped-treasure slots over the object status table of the game-data container.
#include "game/world/dropped_treasure.h"

#include "game/save/game_data_container.h"
#include "game/system/slot_handle.h"

namespace vesk {
namespace dropped_treasure_detail {

// Byte positions in the record's byte block.
constexpr uint32_t kChestTypeByte = 0;
constexpr uint32_t kAttributeByte = 1;
constexpr uint32_t kFlagByte = 2;
constexpr uint32_t kDifficultyByte = 3;

// One counter serves all slots, so two slots taken one after the other get different generations
// as well as different slot numbers.
uint16_t g_generation = 0;

// The container is asked for on each call, so no table pointer outlives a change of container.
ObjectStatusTable* Table() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->objectStatus : nullptr;
}

}  // namespace dropped_treasure_detail

using dropped_treasure_detail::kAttributeByte;
using dropped_treasure_detail::kChestTypeByte;
using dropped_treasure_detail::kDifficultyByte;
using dropped_treasure_detail::kFlagByte;

ObjectStatusRecord* GetDroppedTreasureSlot(uint32_t handle) {
    ObjectStatusTable* table = dropped_treasure_detail::Table();
    const SlotHandle h{handle};
    if (table == nullptr || !h || h.Slot() >= ObjectStatusTable::kCount) return nullptr;
    ObjectStatusRecord& record = table->records[h.Slot()];
    // The whole handle is compared, not just the slot. If slot 5 was taken as 0x00030005, then
    // freed and taken again as 0x00040005, the old handle yields null although the slot is in use.
    return record.ownerIndex == handle ? &record : nullptr;
}

uint32_t AllocDroppedTreasureSlot(const DROPPED_TREASURE_REQUEST& request) {
    ObjectStatusTable* table = dropped_treasure_detail::Table();
    if (table == nullptr) return 0;
    for (uint32_t i = 0; i < ObjectStatusTable::kCount; ++i) {
        ObjectStatusRecord& record = table->records[i];
        if (record.ownerIndex != 0) continue;
        // Freeing clears only the owner word, so the previous drop's data is still here and must
        // be reset before filling. The chest type byte is not part of the request and keeps the
        // value this reset gives it.
        record = ObjectStatusRecord{};
        uint16_t& generation = dropped_treasure_detail::g_generation;
        generation = NextSlotGeneration(generation);
        record.ownerIndex = SlotHandle::Make(static_cast<uint16_t>(i), generation).value;
        record.value32 = request.itemId;
        record.pairs[0][0] = request.words[0];
        record.pairs[0][1] = request.words[1];
        record.bytes[kAttributeByte] = request.attribute;
        record.bytes[kFlagByte] = request.flag;
        record.bytes[kDifficultyByte] = request.difficulty;
        return record.ownerIndex;
    }
    return 0;
}

// The lookup makes a second free, or one with an outdated handle, do nothing, so it can't release
// a slot that a later drop has taken.
void FreeDroppedTreasureSlot(uint32_t handle) {
    if (ObjectStatusRecord* record = GetDroppedTreasureSlot(handle)) record->ownerIndex = 0;
}

uint8_t GetDroppedTreasureChestType(const ObjectStatusRecord& slot) {
    return slot.bytes[kChestTypeByte];
}

// The item id that the request carried when the slot was taken.
uint32_t GetDroppedTreasureItem(const ObjectStatusRecord& slot) {
    return slot.value32;
}

uint8_t GetDroppedTreasureAttribute(const ObjectStatusRecord& slot) {
    return slot.bytes[kAttributeByte];
}

}  // namespace vesk
