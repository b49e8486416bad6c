// The event play record, and the records of game systems 10 (the event controller) and 11 (the
// play record) in the game-system registry.
#include "game/event/event_play_record.h"

#include <new>

#include "engine/foundation/memory/allocator.h"
#include "game/data/data_groups.h"
#include "game/save/game_data_container.h"
#include "game/event/event_controller.h"
#include "game/event/event_player.h"
#include "game/system/game_system_registry.h"

namespace vesk {
namespace event_play_record_detail {
EventPlayRecord* g_eventPlayRecord = nullptr;
}  // namespace event_play_record_detail

using namespace event_play_record_detail;

EventPlayRecord* GetEventPlayRecord() {
    return g_eventPlayRecord;
}

bool TakeEventPlayData(uint32_t eventId, uint32_t slot, const varo::TextTagArgs* tags) {
    if (g_eventPlayRecord == nullptr || slot >= kEventSlotCount) return false;
    g_eventPlayRecord->eventId = eventId;
    const uint8_t bit = static_cast<uint8_t>(1u << slot);
    if ((g_eventPlayRecord->slotMask & bit) != 0) {
        if (g_eventPlayRecord->slotEventIds[slot] == eventId) return true;
        ReleaseEventDataKinds(slot, g_eventPlayRecord->heldKinds[slot]);
    }
    g_eventPlayRecord->slotMask |= bit;
    g_eventPlayRecord->slotEventIds[slot] = eventId;
    g_eventPlayRecord->heldKinds[slot] = static_cast<uint8_t>(RequestEventDataKinds(tags, slot));
    return true;
}

void ClearEventPlayRecord() {
    if (g_eventPlayRecord == nullptr) return;
    for (uint32_t slot = 0; slot < kEventSlotCount; ++slot) ReleaseEventDataKinds(slot, g_eventPlayRecord->heldKinds[slot]);
    *g_eventPlayRecord = EventPlayRecord{};
}

namespace event_play_record_detail {

// The controller is a constant-initialised instance: it is always there, and between field
// scenes (and at the end) whatever event runs is ended through its interface.
void EndRunningEvent() {
    varo::IEventController& controller = GetEventController();
    controller.End();
}

// At the game's end the event script set's script objects go too: the player itself stays for
// the process, and its set would keep its scripts' memory past the end otherwise.
void EndEventsAndReleaseScript() {
    EndRunningEvent();
    if (CEventPlayer* player = GetEventPlayer()) player->ReleaseScript();
}

bool MakePlayRecord() {
    if (g_eventPlayRecord != nullptr) return true;
    void* block = varo::AllocateFromAllocator(sizeof(EventPlayRecord), kGameSystemAreaId, {16});
    if (block == nullptr) return false;
    g_eventPlayRecord = ::new (block) EventPlayRecord();
    return true;
}
void ReleasePlayRecord() {
    if (g_eventPlayRecord == nullptr) return;
    ClearEventPlayRecord();
    varo::FreeToAllocator(g_eventPlayRecord, kGameSystemAreaId);
    g_eventPlayRecord = nullptr;
}

const GAME_SYSTEM_HOOKS kEventControllerHooks{10, "event controller", nullptr, &EndRunningEvent,
                                              &EndEventsAndReleaseScript};
const GAME_SYSTEM_HOOKS kEventPlayRecordHooks{11, "event play record", &MakePlayRecord, &ClearEventPlayRecord,
                                              &ReleasePlayRecord};
const CGameSystemRegistrar g_eventControllerRegistrar(kEventControllerHooks);
const CGameSystemRegistrar g_eventPlayRecordRegistrar(kEventPlayRecordHooks);

}  // namespace event_play_record_detail
}  // namespace vesk
