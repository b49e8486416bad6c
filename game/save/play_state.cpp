// The play-state members beside the tables: set-up, release and resets.
#include "game/save/play_state.h"

#include "engine/foundation/memory/allocator.h"

namespace vesk {

void ObjectStatusTable::ReleaseAll() {
    for (ObjectStatusRecord& record : records) record.ownerIndex = 0;
}

void ObjectStatusTable::ClearOwner(uint32_t index) {
    if (index < kCount) records[index].ownerIndex = 0;
}

void BattleOutcomeRecord::ResetBattleOutcome(ObjectStatusTable& statuses) {
    queuedBattleValue = 0;
    scriptIds[0] = scriptIds[1] = 0;
    eventWaitTime = 0.0f;
    musicHandle = 0;
    won = escaped = defeated = eventWait = 0;
    values[0] = values[1] = 0;
    count = 0;
    inBattle = 0;
    // Only the second list's entries own their status records: those still live are let go.
    auto resetRun = [&statuses](SlotRecord* slots, uint8_t* index, uint32_t n, bool owning) {
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t referred = slots[i].statusIndex;
            slots[i] = SlotRecord{};
            index[i] = static_cast<uint8_t>(i);
            if (owning && referred != 0) statuses.ClearOwner(referred);
        }
    };
    resetRun(first, firstIndex, kFirstCount, false);
    resetRun(second, secondIndex, kSecondCount, true);
}

}  // namespace vesk
