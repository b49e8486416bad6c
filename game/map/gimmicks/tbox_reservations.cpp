// The treasure boxes' delayed pop-ups, announcements and motions (see tbox_reservations.h).
#include "game/map/gimmicks/tbox_reservations.h"

#include <bit>
#include <cstdint>

#include "engine/object/search_list.h"
#include "game/effect/chr_always_eff.h"
#include "game/menu/battle/battle_popups.h"
#include "game/system/run_trace.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"

namespace vesk {
namespace tbox_reservation_detail {

constexpr int32_t kReservedPopupKind = 7;  // "popup_item_get"
// The condition an opened box's model shows while it stays built.
constexpr uint32_t kOpenedBoxCondition = 36;

// Counts a running timer down; true on the frame it drops below 0. A timer at 0 or below is idle.
bool RunOutReservation(float& timer, float dt) {
    if (timer <= 0.0f) return false;
    timer -= dt;
    return timer < 0.0f;
}

void ShowReservedPopup(const TBoxInfo& box) {
    BattlePopupRequest request;
    request.target = static_cast<uint32_t>(box.popupWords[2]);
    request.bone = static_cast<uint32_t>(box.popupWords[3]);
    request.displayTime = box.popupValue;
    request.value = box.popupWords[0];
    request.extraId = static_cast<uint32_t>(box.popupWords[1]);
    AddBattlePopup(kReservedPopupKind, request);
}

void PushReservedAnnouncement(const TBoxInfo& box) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    const uint32_t args[4] = {static_cast<uint32_t>(box.announceArgs[0]), static_cast<uint32_t>(box.announceArgs[1]),
                              0, 0};
    PushWorldInfoMessage(*world, static_cast<uint32_t>(box.announceKind) & 0xFFu, args, 0);
}

void SetReservedMotion(CMapObjectManager& objects, const TBoxInfo& box) {
    CMapObjectManager::MotionRequest request;
    request.motion = box.motionHash;
    request.nextMotion = box.followUpHash;
    request.blend = -1.0f;
    if (objects.SetMapObjectEntry(box.motionTarget, request) && IsRoadTraceOn())
        TraceRoad("treasure box %08x takes its reserved motion", box.id);
}

}  // namespace tbox_reservation_detail

void UpdateTBoxReservations(CMapObjectManager& objects, float dt) {
    using namespace tbox_reservation_detail;
    MapObjectTables* tables = objects.IsCreated() ? objects.GetTables() : nullptr;
    if (tables == nullptr) return;
    TBoxTable& boxes = tables->tboxes;
    // Most boxes have nothing running: a block of them is passed over with one test (a walk
    // without branches over the dense arrays, a few boxes at a time).
    constexpr uint32_t kBlock = 32;
    static_assert(TBoxTable::kCapacity % kBlock == 0);
    for (uint32_t first = 0; first < TBoxTable::kCapacity; first += kBlock) {
        // A timer above 0 has the bits of a positive integer (a NaN too: that block is only not
        // passed over); the test on the bits lets the compiler take several boxes at a time.
        int32_t live = 0;
        for (uint32_t j = first; j < first + kBlock; ++j) {
            live |= static_cast<int32_t>(std::bit_cast<int32_t>(boxes.popupTimer[j]) > 0) |
                    static_cast<int32_t>(std::bit_cast<int32_t>(boxes.announceTimer[j]) > 0) |
                    static_cast<int32_t>(std::bit_cast<int32_t>(boxes.motionTimer[j]) > 0) |
                    static_cast<int32_t>(boxes.builtObject[j] != 0);
        }
        if (live == 0) continue;
        for (uint32_t i = first; i < first + kBlock; ++i) {
            if (RunOutReservation(boxes.popupTimer[i], dt)) ShowReservedPopup(boxes.records[i]);
            if (RunOutReservation(boxes.announceTimer[i], dt)) PushReservedAnnouncement(boxes.records[i]);
            if (RunOutReservation(boxes.motionTimer[i], dt)) SetReservedMotion(objects, boxes.records[i]);
            if (boxes.builtObject[i] == 0 || boxes.records[i].opened == 0) continue;
            if (CChrAlwaysEffComponent* glow =
                    FindChrAlwaysEffComponent(varo::FindObjectBySearchHandle(boxes.builtObject[i])))
                glow->RaiseCondition(kOpenedBoxCondition);
        }
    }
}

}  // namespace vesk
