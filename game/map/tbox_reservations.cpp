// The treasure boxes' delayed pop-ups, announcements and motions (see tbox_reservations.h).
#include "game/map/tbox_reservations.h"

#include "engine/object/search_list.h"
#include "game/effect/chr_always_eff.h"
#include "game/menu/battle_popups.h"
#include "game/world/game_world.h"
#include "game/world/map_object_manager.h"
#include "game/world/map_object_tables.h"

namespace vesk {
namespace tbox_reservation_detail {

// Runs three separate countdowns in each treasure box record: one for a popup, one for a world
// info message and one for a motion on a map object. UpdateTBoxReservations walks the whole table
// with the frame's dt, RunOutReservation turns a timer's drop below 0 into a single true, and the
// matching helper sends what the record already holds. The same pass raises a condition on the
// effect component of boxes that are opened and built.
constexpr int32_t kReservedPopupKind = 7;  // "popup_item_get"
// The condition an opened box's model shows while it stays built.
constexpr uint32_t kOpenedBoxCondition = 36;

// Counts a running timer down; true on the frame it drops below 0. A timer at 0 or below is idle.
bool RunOutReservation(float& timer, float dt) {
    // Leaving early for an idle timer makes a reservation fire once: 0.05 with steps of 0.03 goes
    // to 0.02, then to -0.01 and reports, and the negative rest is skipped from then on.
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
    // Only the low byte of announceKind is sent: 0x105 would go out as 5.
    PushWorldInfoMessage(*world, static_cast<uint32_t>(box.announceKind) & 0xFFu, args, 0);
}

void SetReservedMotion(CMapObjectManager& objects, const TBoxInfo& box) {
    CMapObjectManager::MotionRequest request;
    request.motion = box.motionHash;
    request.nextMotion = box.followUpHash;
    request.blend = -1.0f;
    objects.SetMapObjectEntry(box.motionTarget, request);
}

}  // namespace tbox_reservation_detail

void UpdateTBoxReservations(CMapObjectManager& objects, float dt) {
    using namespace tbox_reservation_detail;
    MapObjectTables* tables = objects.IsCreated() ? objects.GetTables() : nullptr;
    if (tables == nullptr) return;
    for (uint32_t i = 0; i < TBoxTable::kCapacity; ++i) {
        TBoxInfo& box = tables->tboxes.records[i];
        if (RunOutReservation(box.popupTimer, dt)) ShowReservedPopup(box);
        if (RunOutReservation(box.announceTimer, dt)) PushReservedAnnouncement(box);
        if (RunOutReservation(box.motionTimer, dt)) SetReservedMotion(objects, box);
        // The timers come before this check, so a reservation also runs out for a box that is not
        // opened or has no built object.
        if (box.opened == 0 || box.builtObject == 0) continue;
        if (CChrAlwaysEffComponent* glow = FindChrAlwaysEffComponent(varo::FindObjectBySearchHandle(box.builtObject)))
            glow->RaiseCondition(kOpenedBoxCondition);
    }
}

}  // namespace vesk
