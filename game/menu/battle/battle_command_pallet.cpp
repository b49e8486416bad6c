// The battle screen's command palettes (see battle_command_pallet.h).
#include "game/menu/battle/battle_command_pallet.h"

#include <algorithm>
#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/model/model.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/object.h"
#include "engine/runtime/frame_clock.h"
#include "game/data/battle/battle_config.h"
#include "game/data/game_data_slots.h"
#include "game/data/loaded_table.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/menu_material_fade.h"
#include "game/save/control_input_state.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/seam.h"

namespace vesk {
using varo::operator""_h;

namespace battle_command_pallet_detail {

// High bit alone, so it can never be a real counter index: CounterAt reads it as 0, and
// RefreshSlotLights tests the bit to leave the lights alone.
constexpr uint16_t kNoReq = 0x8000;

// The technique record of a skill id, or null.
const TechnicRecord* FindTechnic(uint32_t skillId) {
    const auto* technics = LoadedGameTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
    return technics != nullptr && skillId != 0 ? technics->FindBattleTechnicRecord(skillId) : nullptr;
}

// Null gives 0, which the callers read as "no icon", so a lookup result can be passed straight in.
uint32_t IconOf(const TechnicRecord* technic) {
    return technic != nullptr ? technic_fields::IconId(*technic) : 0u;
}

// The counter a requirement index names (past the six: none).
uint8_t CounterAt(const BTL_PALLET_LEADER& leader, uint16_t index) {
    return index < kPalletCounterCount ? leader.counters[index] : 0u;
}

}  // namespace battle_command_pallet_detail

using namespace battle_command_pallet_detail;

CMenuBattleCommandPallet::CMenuBattleCommandPallet(CMenuBattle* owner_, uint32_t layerHash_)
    : owner(owner_), layerHash(layerHash_) {}

// Looked up again on each call and never kept, so no stale pointer outlives the layer. The result
// can be null at any time and has to be tested.
varo::CMenuLayerObject* CMenuBattleCommandPallet::Layer() const {
    return owner != nullptr ? owner->FindLayerInstance(layerHash, 0) : nullptr;
}

varo::CMenuNamingSetting* CMenuBattleCommandPallet::Names() const {
    varo::CMenuLayerObject* layer = Layer();
    varo::CObject* model = layer != nullptr ? layer->GetModelObject() : nullptr;
    return model != nullptr ? dynamic_cast<varo::CMenuNamingSetting*>(model->FindProperty("CMenuNamingSetting"_h, false))
                            : nullptr;
}

// Returns 0 when the layer, its model or the naming property is absent; callers take 0 as "no such
// node" and skip the work.
uint32_t CMenuBattleCommandPallet::NameOf(uint32_t group, uint32_t index) const {
    const varo::CMenuNamingSetting* names = Names();
    return names != nullptr ? names->GetName(group, index) : 0u;
}

void CMenuBattleCommandPallet::ShowNode(uint32_t group, uint32_t index, bool on) const {
    varo::CMenuLayerObject* layer = Layer();
    const uint32_t node = NameOf(group, index);
    if (layer != nullptr && node != 0) layer->SetNodeVisible(node, on);
}

// False also covers a missing layer or an unnamed node, so it does not prove that the node exists
// and is hidden.
bool CMenuBattleCommandPallet::IsNodeShown(uint32_t group, uint32_t index) const {
    const varo::CMenuLayerObject* layer = Layer();
    const uint32_t node = NameOf(group, index);
    return layer != nullptr && node != 0 && layer->IsNodeVisible(node);
}

varo::CMenuRateAnimeCtrl* CMenuBattleCommandPallet::Gauges() const {
    varo::CMenuLayerObject* layer = Layer();
    varo::CObject* model = layer != nullptr ? layer->GetModelObject() : nullptr;
    return model != nullptr ? dynamic_cast<varo::CMenuRateAnimeCtrl*>(model->FindProperty("CMenuRateAnimeCtrl"_h, false))
                            : nullptr;
}

// Moves a slot's gauge to rate: eased from the track's present rate when seconds is positive, at
// once otherwise.
void CMenuBattleCommandPallet::DriveGauge(uint32_t slot, float rate, float seconds) {
    PALLET_SLOT& s = slots[slot];
    // Stored before the entry lookup, so it holds the target even without a layout. During an
    // eased move to 0.5 it reads 0.5 from the first frame, while the track is still on its way.
    s.gaugeRate = rate;
    varo::CMenuRateAnimeCtrl* gauges = Gauges();
    varo::CMenuRateAnimeCtrl::RateAnimeEntry* entry = gauges != nullptr ? gauges->FindEntry(s.gaugeHash) : nullptr;
    if (entry == nullptr) return;
    if (seconds > 0.0f) {
        entry->mode = varo::CMenuRateAnimeCtrl::kModeEaseOut;
        entry->duration = seconds;
        gauges->StartRateMove(entry, 0, gauges->GetTrackRate(entry, 0), rate, 0.0f);
    } else {
        gauges->SetRate(entry, 0, rate);
    }
}

// Writes the rate only if the stored target is not already 0, but hides the bar in either case,
// since the bar may be visible at rate 0.
void CMenuBattleCommandPallet::ResetGauge(uint32_t slot) {
    if (slots[slot].gaugeRate != 0.0f) DriveGauge(slot, 0.0f, 0.0f);
    ShowNode("mesh_gauge_bar"_h, slot, false);
}

// Must run before SetupSlots, which finds the gauges by these hashes. Names count from 1 and
// tracks from 2: slot 0 gets "buttonR01", "skill_gage_01" and track 2.
void CMenuBattleCommandPallet::Init() {
    for (uint32_t n = 0; n < kSlotCount; ++n) {
        char name[24];
        std::snprintf(name, sizeof name, "buttonR0%u", n + 1);
        slots[n].buttonHash = varo::ConstCrc32(name);
        std::snprintf(name, sizeof name, "skill_gage_0%u", n + 1);
        slots[n].gaugeHash = varo::ConstCrc32(name);
        slots[n].gaugeTrack = static_cast<uint16_t>(n + 2);
    }
}

// Picks the slot's own animation set from the naming group. With end set it puts the animation on
// its end frame instead of playing it; a slot without a named set is skipped.
void CMenuBattleCommandPallet::PlayClick(uint32_t slot, uint32_t setGroup, uint32_t anim, uint32_t track, bool end) {
    varo::CMenuLayerObject* layer = Layer();
    const uint32_t set = NameOf(setGroup, slot);
    if (layer == nullptr || set == 0) return;
    if (end) {
        layer->SetAnimationEndFrame(anim, track, set);
    } else {
        layer->PlayAnimationByIndex(anim, track, set);
    }
}

void CMenuBattleCommandPallet::ResetClick(uint32_t slot) {
    if (slot >= kSlotCount) return;
    PlayClick(slot, "skill_clickAnime"_h, 3, 2, false);
}

// Besides ending the click on track 2 this withdraws the decision, so UpdateSlot no longer fills
// the slot's gauge. StopClickAnimation leaves both decided and clickStops alone.
void CMenuBattleCommandPallet::StopClick(uint32_t slot) {
    if (slot >= kSlotCount) return;
    PlayClick(slot, "skill_clickAnime"_h, 3, 2, true);
    slots[slot].decided = 0;
    ++clickStops;
}

void CMenuBattleCommandPallet::StopClickAnimation(uint32_t slot) {
    if (slot >= kSlotCount) return;
    PlayClick(slot, "skill_clickAnime"_h, 3, 4, true);
}

void CMenuBattleCommandPalletDodiv02::ResetClick(uint32_t slot) {
    if (slot >= kSlotCount) return;
    // Cleared so that UpdateSlot can start the click again once the slot is usable.
    slots[slot].styleClickShown = 0;
    PlayClick(slot, "skill_clickAnime_dodiv"_h, 3, 2, false);
}

// Leaves the animation alone, unlike the base version: in this palette UpdateSlot starts and
// resets the click from the slot's count and state.
void CMenuBattleCommandPalletDodiv02::StopClick(uint32_t slot) {
    if (slot >= kSlotCount) return;
    slots[slot].decided = 0;
    ++clickStops;
}

namespace {

// The menus cannot reach the battle's character table: a handle is the palette's when it is the
// one the palette read for the controlled character this frame.
bool IsWellFormedCharaHandle(uint32_t handle) {
    return handle != 0;
}

}  // namespace

// Points into leader, which Update overwrites, so the contents change with the next update and the
// pointer should not be kept across frames. Null means a button out of range or no leader found.
const BTL_PALLET_SLOT_SOURCE* CMenuBattleCommandPallet::GetCharaButtonState(uint32_t button) const {
    return button < kSlotCount && leader.found != 0 ? &leader.slots[button] : nullptr;
}

// Answers only for the handle read with the current leader; another handle, or 0, gets 0. Testing
// for 0 separately keeps an unset handle from matching a leader whose own handle is 0.
uint32_t CMenuBattleCommandPallet::GetCommandId(uint32_t handle, uint32_t button) const {
    const BTL_PALLET_SLOT_SOURCE* state = GetCharaButtonState(button);
    return state != nullptr && IsWellFormedCharaHandle(handle) && handle == leader.handle ? state->skillId : 0u;
}

uint32_t CMenuBattleCommandPallet::GetCommandValue(uint32_t handle, uint32_t button) const {
    const BTL_PALLET_SLOT_SOURCE* state = GetCharaButtonState(button);
    return state != nullptr && IsWellFormedCharaHandle(handle) && handle == leader.handle ? state->columnValue : 0u;
}

void CMenuBattleCommandPallet::PlayClickAnime(uint32_t button) {
    if (button >= kSlotCount) return;
    PlayClick(button, "skill_clickAnime"_h, 3, 0, false);
}

void CMenuBattleCommandPalletDodiv02::PlayClickAnime(uint32_t button) {
    if (button >= kSlotCount) return;
    // Marks the click as running, so that UpdateSlot does not restart it on each frame.
    slots[button].styleClickShown = 1;
    PlayClick(button, "skill_clickAnime_dodiv"_h, 3, 0, false);
}

// Plays the click and clears decided, so a press does not count as a decision until DecideSlot
// accepts it. Null means that there is no record for the button, and then nothing is played.
PALLET_SLOT* CMenuBattleCommandPallet::PressButton(uint32_t button) {
    PALLET_SLOT* record = GetButtonRecord(button);
    if (record == nullptr) return nullptr;
    PlayClickAnime(button);
    record->decided = 0;
    return record;
}

// Plays no click, unlike the base version, because UpdateSlot already runs this palette's click
// while the slot is usable.
PALLET_SLOT* CMenuBattleCommandPalletDodiv02::PressButton(uint32_t button) {
    PALLET_SLOT* record = GetButtonRecord(button);
    if (record != nullptr) record->decided = 0;
    return record;
}

uint32_t CMenuBattleCommandPallet::GetSlotCommand(uint32_t slot) const {
    // Read afresh: a press asks it whether or not the palette runs (or its layer exists).
    const IBattlePalletLink* link = Seam<IBattlePalletLink>::Get();
    return slot < kSlotCount && link != nullptr ? link->ReadSlotCommand(GetPalletKind(), slot) : 0u;
}

namespace battle_command_pallet_detail {

// True only while a palette button is held, input is not suppressed and the held page is this
// kind: 0 for the skill palette, 1 for the Dodiv02 one. Without input data no palette is live.
bool PalletInputLive(uint8_t kind) {
    const BTL_PLAYER_INPUT* input = GetBtlPlayerInput();
    const uint8_t page = input != nullptr ? input->paletteKind : 0;
    return input != nullptr && input->inputSuppressed == 0 && page == kind && input->paletteHeld != 0;
}

}  // namespace battle_command_pallet_detail

bool CMenuBattleCommandPalletSkill::IsActive() const {
    return PalletInputLive(0);
}

bool CMenuBattleCommandPalletDodiv02::IsActive() const {
    return PalletInputLive(1);
}

// The mode has no field of its own; it is the layer's cursor, which SetMode writes. Without a
// layer it reads as 0.
uint32_t CMenuBattleCommandPallet::GetMode() const {
    const varo::CMenuLayerObject* layer = Layer();
    return layer != nullptr ? layer->m_cursor : 0u;
}

// Runs the palette's start-up and then one update per call, returning true only if the update ran.
// From kSetupNext the first call sets up the slots and returns false; the second opens the layer,
// enters kRunning and updates in that same call.
bool CMenuBattleCommandPallet::Step() {
    const IBattlePalletLink* link = Seam<IBattlePalletLink>::Get();
    varo::CMenuLayerObject* layer = Layer();
    // A layer still being set up holds the state where it is, so SetupSlots does not run until the
    // layer is ready.
    if ((link != nullptr && link->IsPalletStopped()) || layer == nullptr || !layer->IsInUse() || layer->IsSetupPending())
        return false;
    if (state == kSetupNext) {
        SetupSlots();
        state = kOpenNext;
    } else if (state == kOpenNext) {
        if (layer->IsClosed() && owner != nullptr) owner->OpenHudLayer(*layer);
        state = kRunning;
    }
    if (state != kRunning) return false;
    BTL_PALLET_LEADER now;
    // A failed read may have filled part of the record, so it is replaced by a default one.
    if (link == nullptr || !link->ReadPalletLeader(GetPalletKind(), now)) now = BTL_PALLET_LEADER{};
    Update(now, varo::GetFrameTime());
    // Comes after Update, which refreshes autoLock. Update leaves autoLock unchanged when no
    // leader is found, so the last value then still applies.
    if (autoLock != 0 && link != nullptr) link->RaiseCommandLock();
    return true;
}

void CMenuBattleCommandPallet::SetupSlots() {
    varo::CMenuRateAnimeCtrl* gauges = Gauges();
    for (uint32_t n = 0; n < kSlotCount; ++n) {
        if (varo::CMenuRateAnimeCtrl::RateAnimeEntry* entry =
                gauges != nullptr ? gauges->FindEntry(slots[n].gaugeHash) : nullptr) {
            // Setup binds the entry to its track before the first rate is written to it.
            gauges->Setup(entry, static_cast<uint8_t>(slots[n].gaugeTrack));
            gauges->SetRate(entry, 0, 0.0f);
        }
        slots[n].gaugeRate = 0.0f;
    }
    // A palette whose button is not held starts retracted.
    if (!IsActive()) {
        if (varo::CMenuLayerObject* layer = Layer()) layer->SetAnimationEndFrame(2, 2, "R"_h);
    }
    StopClick(3);
    for (uint32_t n = 0; n < kSlotCount; ++n) StopClickAnimation(n);
}

// Copies the leader's data, then works through locks, tint, requirement state and gauges in that
// order. The later steps and the helpers read leader, so the copy comes first. When no leader is
// found the slots keep their last state.
void CMenuBattleCommandPallet::Update(const BTL_PALLET_LEADER& now, float dt) {
    leader = now;
    if (leader.found == 0) return;
    autoLock = leader.autoLock;
    // Either flag lifts the requirements: locks end early, slots update in any mode and the lights
    // show as lit.
    const bool free = leader.cmdFlags != 0 || leader.equipGaugeFull != 0;
    bool countChanged = false;
    // Compared before the slot updates, because the Dodiv02 UpdateSlot stores the new count and
    // the difference would then be gone.
    for (uint32_t n = 0; n < kSlotCount; ++n) countChanged = countChanged || slots[n].useCount != leader.slots[n].useCount;
    if (autoLock != 0) {
        for (PALLET_SLOT& s : slots) {
            s.locked = 1;
            // Refilled on each update while autoLock is set. The countdown below needs autoLock to
            // be 0, so the lock outlasts it by up to kLockHold.
            s.lockTimer = kLockHold;
        }
    }
    for (uint32_t n = 0; n < kSlotCount; ++n) {
        const PALLET_SLOT& s = slots[n];
        bool inactive = !(leader.battleActive != 0 && leader.slots[n].canAfford != 0 && leader.unsealed != 0 && s.locked == 0);
        // A recast blocks the slot only when no uses are left: with recast 0.4 and useCount 2 it
        // stays active, with useCount 0 it is dimmed.
        if (s.recast > 0.0f && s.useCount <= 0) inactive = true;
        // The tint is set before the locks are released below, so a slot freed in this update
        // brightens on the next one.
        SetSlotInactive(n, inactive);
    }
    // The request is not consumed here. It keeps clearing the locks on each update until SetMode
    // takes it.
    if (resetRequest != 0) {
        for (PALLET_SLOT& s : slots) s.ready = s.locked = 0;
    }
    const uint32_t mode = GetMode();
    if (autoLock == 0 && (mode == kModeExpanded || chargeFlag != 0)) {
        for (PALLET_SLOT& s : slots) {
            s.lockTimer -= dt;
            // With no command running, the lock ends early if requirements are lifted or the
            // slot's counter is empty. A slot without a requirement holds kNoReq, whose counter
            // reads 0, so it is released too.
            if (leader.runsCommand == 0 && (free || CounterAt(leader, s.reqIndex) == 0)) s.lockTimer = 0.0f;
            // This also clears ready on slots that were not locked; the UpdateSlot pass below
            // works it out again in the same update.
            if (s.lockTimer <= 0.0f) s.ready = s.locked = 0;
        }
    }
    if (mode == kModeExpanded || chargeFlag != 0 || free || countChanged) {
        for (uint32_t n = 0; n < kSlotCount; ++n) {
            if (slots[n].locked == 0 || free || countChanged || slots[n].recast > 0.0f) UpdateSlot(n, true);
        }
    }
    // Catches the one update in which the lifted requirements end, and redraws icons and lights
    // that were showing the lifted state. Zeroing shownTotal makes the gauge follow the real
    // counters again.
    if (lastFree != 0 && !free && mode == kModeExpanded) {
        for (uint32_t n = 0; n < kSlotCount; ++n) {
            if (GetCharaButtonState(n) == nullptr || GetCharaButtonState(n)->skillId == 0) continue;
            RefreshSlotIcon(n, 0);
            RefreshSlotLights(n, slots[n].reqIndex);
            slots[n].shownTotal = 0;
        }
    }
    if (leader.runsCommand == 0) {
        for (PALLET_SLOT& s : slots) s.decided = 0;
    }
    for (uint32_t n = 0; n < kSlotCount; ++n) {
        // Empties a gauge left part filled when its slot locked, but not while a recast is
        // running.
        if (slots[n].locked != 0 && !(slots[n].recast > 0.0f) && slots[n].gaugeRate > 0.0f) DriveGauge(n, 0.0f, 0.0f);
    }
    // Has to stay last: UpdateSlot and the redraw above need the value of the previous update.
    lastFree = free ? 1 : 0;
}

// Walks the slot's requirement groups, adding up what is needed (sum) and how much of it the
// counters cover (total), then sets ready, gauge and lights from the two. Slots without a command
// or a requirement list are left as they are.
void CMenuBattleCommandPallet::UpdateSlot(uint32_t n, bool show) {
    if (n >= kSlotCount || leader.found == 0) return;
    PALLET_SLOT& s = slots[n];
    const BTL_PALLET_SLOT_SOURCE& src = leader.slots[n];
    const PALLET_REQ_LIST& reqs = src.reqs;
    if (src.cmdId == 0 || reqs.id == 0) return;
    const bool force = leader.cmdFlags != 0 || leader.equipGaugeFull != 0;
    uint32_t total = 0;
    uint32_t sum = 0;
    bool ready = false;
    bool changed = false;
    uint32_t claimed[kPalletCounterCount] = {};
    bool stop = false;
    for (uint32_t g = 0; g < reqs.groupCount && g < kPalletReqGroups && !stop; ++g) {
        const PALLET_REQ_GROUP& group = reqs.groups[g];
        // An unlearned group ends the whole update, so ready and the gauge keep their last values.
        if (group.learned == 0) return;
        for (uint32_t p = 0; p < group.pairCount && p < kPalletReqPairs && !stop; ++p) {
            const PALLET_REQ_PAIR& pair = group.pairs[p];
            // An index outside the counters would overrun claimed and leader.counters, so the pair
            // is passed over.
            if (pair.counter >= kPalletCounterCount) continue;
            // A waived counter still asks for 1, not 0: a pair of amount 4 becomes 1.
            const uint32_t amount = leader.waive[pair.counter] != 0 ? 1u : pair.amount;
            // A counter named by several pairs is charged for its largest amount, not for their
            // sum. If the counter holds 3 and the walk meets amounts 2 and then 3, the first adds
            // 2 to both sums, the second needs only 1 more and finds 1 left, giving total 3 of sum
            // 3.
            const uint32_t taken = std::min(claimed[pair.counter], amount);
            const uint32_t need = amount - taken;
            // The values are unsigned, so the comparison keeps a counter below taken from wrapping
            // to a huge number.
            const uint32_t have = leader.counters[pair.counter] > taken ? leader.counters[pair.counter] - taken : 0u;
            claimed[pair.counter] = std::max(claimed[pair.counter], amount);
            total += std::min(need, have);
            sum += need;
            // Getting as far as a second group makes the slot ready even if that group is not
            // fully covered; in the first group the amounts must match.
            ready = g > 0 || sum == total;
            // Has to read s.variant before the next line stores the new one, or a change of
            // variant would go unnoticed.
            changed = src.variant != s.variant || force || (sum == total && chargeFlag == 0);
            s.variant = src.variant;
            lastIndex = pair.counter;
            // Ends the walk early, so total and sum cover only the pairs visited so far, and the
            // gauge shows progress towards that point and not towards the whole list.
            if (CounterAt(leader, s.reqIndex) < pair.amount || changed) stop = true;
        }
    }
    s.ready = ready ? 1 : 0;
    // Nothing was needed, so there is no progress to show; this also keeps the division below from
    // dividing by 0.
    if (sum == 0) return;
    // While the delay runs the gauge and lights stay untouched, though ready has already been
    // updated. The update that takes it below zero clears the gauge and carries on.
    if (s.gaugeDelay > 0.0f) {
        s.gaugeDelay -= varo::GetFrameTime();
        if (s.gaugeDelay >= 0.0f) return;
        s.gaugeDelay = 0.0f;
        ResetGauge(n);
    }
    // Only the selected slot, once decided and not locked, shows progress; the others have their
    // gauge reset.
    if (n == selected && !force && s.decided != 0 && s.locked == 0) {
        // A full bar starts again from empty. This precedes the visibility test, which would
        // otherwise hide it for being full.
        if (s.gaugeRate >= 1.0f) DriveGauge(n, 0.0f, 0.0f);
        ShowNode("mesh_gauge_bar"_h, n, s.gaugeRate < 1.0f && chargeFlag != 0);
        // Acting only on a change of total keeps the eased move from being restarted on each
        // frame.
        if (total != s.shownTotal) {
            s.shownTotal = total;
            if (sum == total) {
                DriveGauge(n, show ? 1.0f : 0.0f, 0.0f);
            } else if (chargeFlag != 0) {
                // The share covered so far, so 3 of 4 moves the bar to 0.75 over kGaugeMoveTime.
                DriveGauge(n, show ? static_cast<float>(total) / static_cast<float>(sum) : 0.0f, kGaugeMoveTime);
            } else {
                ResetGauge(n);
            }
        }
        if (changed && src.variant != reqs.id && lastFree == 0 && s.locked == 0) RefreshSlotLightUp(n);
    } else {
        ResetGauge(n);
    }
    if (changed) {
        if (GetMode() == kModeExpanded) {
            RefreshSlotIcon(n, 0);
            RefreshSlotLights(n, s.reqIndex);
        }
        if (s.ready == 0) ResetGauge(n);
    }
}

// Shows recast and remaining uses in place of requirements, so the show argument has no part here.
// Update has already called SetSlotInactive, whose inactiveShown decides the click at the end.
void CMenuBattleCommandPalletDodiv02::UpdateSlot(uint32_t n, bool) {
    if (n >= kSlotCount) return;
    PALLET_SLOT& s = slots[n];
    varo::CMenuLayerObject* layer = Layer();
    const uint32_t recastEntry = NameOf("recast_bar"_h, n);
    varo::CMenuRateAnimeCtrl* gauges = Gauges();
    // recast is the share still to wait, the bar the share already passed: 3 seconds into 12 gives
    // recast 0.75 and bar 0.25. At recast 0 the bar is emptied and hidden.
    const float bar = s.recast > 0.0f ? 1.0f - s.recast : 0.0f;
    if (gauges != nullptr && recastEntry != 0) gauges->SetRateById(recastEntry, 0, bar);
    ShowNode("mesh_gauge_bar"_h, n, s.recast > 0.0f);
    // -1 means no number at all and hides the text, while 0 is a real count shown in its own font.
    int32_t count = -1;
    if (IconOf(FindTechnic(GetCharaButtonState(n) != nullptr ? GetCharaButtonState(n)->columnValue : 0u)) != 0) count = leader.slots[n].useCount;
    if (count != s.useCount) {
        s.useCount = count;
        char name[24];
        std::snprintf(name, sizeof name, "_tex_dodiv_ic%02u", n + 1);
        const uint32_t text = varo::ConstCrc32(name);
        if (count >= 0) {
            std::snprintf(s.countText, sizeof s.countText, "%d", count);
            s.countFont = count == 0 ? "2d_count_r02_font"_h : "2d_count_b02_font"_h;
        } else {
            s.countText[0] = '\0';
            s.countFont = 0;
        }
        if (layer != nullptr) {
            if (count >= 0) {
                varo::SetMenuLayerText(*layer, text, s.countText);
                varo::SetMenuLayerTextFont(*layer, text, s.countFont);
            }
            varo::SetMenuLayerTextVisible(*layer, text, count >= 0);
        }
    }
    // The click runs while the slot has a skill, is not dimmed and has at least one use left.
    // styleClickShown limits the play and reset calls to the moments when that changes.
    if (s.useCount < 1 || s.inactiveShown != 0 || s.hasSkill == 0) {
        if (s.styleClickShown != 0) ResetClick(n);
    } else if (s.styleClickShown == 0) {
        PlayClickAnime(n);
    }
}

void CMenuBattleCommandPallet::SetMode(uint32_t mode) {
    varo::CMenuLayerObject* layer = Layer();
    if (layer == nullptr || mode >= kModeNone) return;
    if ((mode == kModeSecond && allowMode1 == 0) || (mode == kModeExpanded && allowMode2 == 0)) return;
    // A charge holds the palette in its mode; only a pending reset gets past this, and past the
    // same-mode test below.
    if (chargeFlag != 0 && resetRequest == 0) return;
    if (mode == GetMode() && resetRequest == 0) return;
    // A layout without a focus table still carries the palette's mode in its focus position.
    if (!layer->SetFocusPos(static_cast<int32_t>(mode), false)) layer->m_cursor = mode;
    if (owner != nullptr) owner->ChangeFocus(layerHash);
    // The status panel is given the same mode so that both layers move together.
    if (CMenuPlayerStatus* panels = GetPlayerStatusMenu(); panels != nullptr && panels->IsMenuDataLoaded()) {
        if (varo::CMenuLayerObject* status = panels->FindLayerInstance(kBattleStatusLayer, 0)) {
            if (!status->SetFocusPos(static_cast<int32_t>(mode), false)) status->m_cursor = mode;
            panels->ChangeFocus(kBattleStatusLayer);
        }
    }
    if (resetRequest != 0) {
        resetRequest = 0;
        chargeFlag = 0;
        // Cleared before RefreshSlots, since RefreshSlotIcon leaves a locked, selected slot
        // undrawn.
        for (PALLET_SLOT& s : slots) s.ready = s.locked = 0;
    }
    RefreshSlots(true);
}

// Clears progress and redraws the slots, then places the palette for its mode. Without force only
// the expanded mode redraws, and locked slots then keep their icon and lights.
void CMenuBattleCommandPallet::RefreshSlots(bool force) {
    const uint32_t mode = GetMode();
    if (force || mode == kModeExpanded) {
        for (uint32_t n = 0; n < kSlotCount; ++n) {
            PALLET_SLOT& s = slots[n];
            s.shownTotal = 0;
            s.gaugeDelay = 0.0f;
            // Must precede RefreshSlotLights, which picks its texture by the index read here.
            ReadRequirementIndex(n);
            ResetGauge(n);
            if (force || s.locked == 0) {
                RefreshSlotIcon(n, 0);
                RefreshSlotLights(n, s.reqIndex);
            }
        }
    }
    // The palette's anchor takes the place its layout gives the mode: the bind translation of the
    // mode's scale bone written into the anchor bone's local pose.
    uint32_t anchor = 0;
    uint32_t source = 0;
    if (mode == kModeSecond) {
        anchor = "_pos_bt01"_h;
        source = "_scale_btl_fnya01"_h;
    } else if (mode == kModeExpanded) {
        anchor = "_pos_bt00"_h;
        source = "_scale_btl_skl01"_h;
    }
    varo::CMenuLayerObject* layer = Layer();
    varo::gmdCObjModel* model = layer != nullptr ? layer->m_pModel : nullptr;
    const varo::CResSkeleton* skeleton = model != nullptr ? model->GetSkeleton() : nullptr;
    // Modes other than the two above have no anchor and leave the bones as they are.
    if (anchor == 0 || skeleton == nullptr) return;
    const uint16_t to = skeleton->FindBone(anchor);
    const uint16_t from = skeleton->FindBone(source);
    // 0xFFFF is the result for a bone the skeleton does not have; using it as an index would reach
    // outside the bones.
    if (to == 0xFFFF || from == 0xFFFF) return;
    const varo::TMatrix34 bind = skeleton->GetBindMatrix(from);
    // The fourth column of the 3x4 matrix holds the translation.
    model->SetBoneLocalTranslation(to, varo::TVector3(bind.m[0][3], bind.m[1][3], bind.m[2][3]));
}

// Accepts or refuses a press on a slot. In kModeRest it is ignored silently; in other modes a
// refusal plays a cue and is counted. selected moves to the slot even when the press is refused.
void CMenuBattleCommandPallet::DecideSlot(uint32_t slot) {
    if (slot >= kSlotCount) return;
    const uint32_t mode = GetMode();
    if (mode == kModeRest) return;
    bool allowed = false;
    if (mode == kModeExpanded) {
        // A style palette goes by the uses left, so a running recast alone does not refuse the
        // press; the other palette goes by the recast alone.
        const bool blocked = IsStyle() ? slots[slot].useCount == 0 : slots[slot].recast > 0.0f;
        allowed = leader.found != 0 && leader.slots[slot].canAfford != 0 && leader.unsealed != 0 && !blocked;
    }
    selected = slot;
    if (allowed) {
        // Both palettes show a decided command with the skill palette's click.
        CMenuBattleCommandPallet::PlayClickAnime(slot);
        slots[slot].decided = 1;
        // Spent by RefreshSlotLightUp, so the light-up plays once per accepted press.
        slots[slot].lightPending = 1;
        ++clickStarts;
    } else {
        PlayGameSoundCue(GetGameSoundManager(), nullptr, "sy0003"_h, nullptr);
        ++refusedPresses;
    }
}

// Stores the share of the recast still to wait: 2 of 8 seconds gives 0.75. A total of 0, or an
// elapsed time that has reached it, ends the recast and hides the bar.
void CMenuBattleCommandPallet::SetRecast(float elapsed, float total, uint32_t slot) {
    if (slot >= kSlotCount) return;
    if (total > 0.0f && elapsed < total) {
        slots[slot].recast = 1.0f - elapsed / total;
        return;
    }
    slots[slot].recast = 0.0f;
    ShowNode("mesh_gauge_bar"_h, slot, false);
}

// Closes the layer only from the expanded mode; in any other case it runs an ordinary Step.
void CMenuBattleCommandPallet::CloseIfExpanded() {
    varo::CMenuLayerObject* layer = Layer();
    if (layer != nullptr && GetMode() == kModeExpanded) {
        layer->SetAnimationEndFrame(0, 2, "Default"_h);
        layer->ForceClose();
        return;
    }
    Step();
}

void CMenuBattleCommandPallet::RefreshSlotIcon(uint32_t n, uint32_t skillId) {
    PALLET_SLOT& s = slots[n];
    // The selected slot keeps its picture while locked, so the command in use does not change its
    // icon midway.
    if (s.locked != 0 && n == selected) return;
    // The palette reads its own slot states: the handle check is for outside callers.
    if (skillId == 0 && GetCharaButtonState(n) != nullptr) skillId = GetCharaButtonState(n)->columnValue;
    const TechnicRecord* technic = FindTechnic(skillId);
    const BTL_PALLET_SLOT_SOURCE& src = leader.slots[n];
    // A command that resolves to a variant shows the variant's technique when it has one.
    if (src.reqs.id != 0 && src.variant != 0 && src.variant != src.reqs.id) {
        if (const TechnicRecord* variant = FindTechnic(src.variant)) technic = variant;
    }
    varo::CMenuLayerObject* layer = Layer();
    const uint32_t icon = IconOf(technic);
    if (technic != nullptr) {
        const uint32_t node = NameOf("skill_swapSkillIcon"_h, n);
        // Tries the three texture files in turn and stops at the first that accepts the icon, so
        // their order decides which one wins.
        if (layer != nullptr && node != 0 && !layer->SetTexture("ic_skill00.q7tx"_h, icon, node, 0, false) &&
            !layer->SetTexture("ic_skill_f00.q7tx"_h, icon, node, 0, false))
            layer->SetTexture("ic_skill_ex00.q7tx"_h, icon, node, 0, false);
        ShowNode("skill_iconBaseMesh"_h, n, false);
        s.hasSkill = 1;
        s.iconTechnic = technic->id;
    } else {
        ShowNode("skill_iconBaseMesh"_h, n, true);
        s.hasSkill = 0;
        s.iconTechnic = 0;
    }
    if (layer != nullptr && layer->IsShown()) {
        ShowNode("skill_iconMesh"_h, n, icon != 0);
        ShowNode("skill_dummyIconMesh"_h, n, false);
        ShowNode("skill_funyaIconMesh"_h, n, false);
    }
    if (IsStyle()) {
        // Without an icon there is no technique to wait for, so a leftover recast is dropped.
        if (icon == 0) s.recast = 0.0f;
        return;
    }
    ReadRequirementIndex(n);
    // The MP cost as the slot shows it: its low byte, nothing for 0.
    const uint8_t cost = src.costByte;
    const uint32_t text = NameOf("skill_useNum"_h, n);
    if (cost != 0) std::snprintf(s.countText, sizeof s.countText, "%d", cost);
    if (layer != nullptr && text != 0) {
        if (cost != 0) varo::SetMenuLayerText(*layer, text, s.countText);
        varo::SetMenuLayerTextVisible(*layer, text, icon != 0);
    }
    if (icon == 0) s.countText[0] = '\0';
}

// Sets the slot's requirement icon and swaps its normal and lit meshes. Style palettes and slots
// marked kNoReq keep their lights unchanged.
void CMenuBattleCommandPallet::RefreshSlotLights(uint32_t n, uint16_t reqIndex) {
    if (IsStyle() || (reqIndex & kNoReq) != 0) return;
    const PALLET_SLOT& s = slots[n];
    ShowNode("skill_funyaIconMesh"_h, n, false);
    if (s.ready != 0 || leader.cmdFlags != 0) {
        varo::CMenuLayerObject* layer = Layer();
        const uint32_t texture = NameOf("skill_funyaTypeIcon"_h, reqIndex);
        const uint32_t target = NameOf("skill_funyaIconTargetTex"_h, n);
        if (layer != nullptr && texture != 0 && target != 0) layer->SetTexture("ic_skill00.q7tx"_h, texture, target, 0, false);
        ShowNode("skill_funyaIconMesh"_h, n, true);
    }
    // A full equip gauge lights the slot but does not bring up the requirement icon, which needs
    // ready or cmdFlags.
    const bool lit = s.ready != 0 || leader.cmdFlags != 0 || leader.equipGaugeFull != 0;
    ShowNode("skill_normalSkillLightMesh_1"_h, n, !lit);
    ShowNode("skill_normalSkillLightMesh_2"_h, n, !lit);
    ShowNode("skill_funyaSkillLightMesh_1"_h, n, lit);
    ShowNode("skill_funyaSkillLightMesh_2"_h, n, lit);
}

void CMenuBattleCommandPallet::RefreshSlotLightUp(uint32_t n) {
    PALLET_SLOT& s = slots[n];
    if (s.lightPending == 0) return;
    const bool lit = s.ready != 0 || leader.equipGaugeFull != 0;
    ShowNode("skill_normalSkillLightMeshUP_1"_h, n, !lit);
    ShowNode("skill_normalSkillLightMeshUP_2"_h, n, !lit);
    ShowNode("skill_funyaSkillLightMeshUP_1"_h, n, lit);
    ShowNode("skill_funyaSkillLightMeshUP_2"_h, n, lit);
    if (varo::CMenuLayerObject* layer = Layer()) layer->PlayAnimationByIndex(4, 0, s.buttonHash);
    s.lightPending = 0;
}

// Halves the icon's colour for an unusable slot. A slot without a visible icon stays at full tint
// and is not recorded as inactive.
void CMenuBattleCommandPallet::SetSlotInactive(uint32_t n, bool inactive) {
    PALLET_SLOT& s = slots[n];
    ShowNode("skill_deactiveIconMesh"_h, n, false);
    // Without a layout the icon counts as shown when a command is assigned.
    const bool iconShown = Names() != nullptr ? IsNodeShown("skill_iconMesh"_h, n) : s.hasSkill != 0;
    const float tint = iconShown && inactive ? 0.5f : 1.0f;
    // The colour is written when it changes only: a palette standing still costs the layout nothing.
    varo::CMenuLayerObject* layer = tint != s.iconTint ? Layer() : nullptr;
    CMenuChangeMaterialColor* colour = layer != nullptr ? FindMenuChangeMaterialColor(layer->GetModelObject()) : nullptr;
    if (const uint32_t group = colour != nullptr ? NameOf("mat_group_icon"_h, n) : 0u; group != 0) {
        colour->SetGroupColor(group, tint, tint, tint);
        colour->ApplyGroup(group);
    }
    s.iconTint = tint;
    // Read by the Dodiv02 UpdateSlot to decide whether the click may run.
    s.inactiveShown = iconShown && inactive ? 1 : 0;
}

// Takes the counter of the last pair in the last group: with 3 groups, the last holding 2 pairs,
// that is groups[2].pairs[1]. Both counts are clamped to the array sizes first.
void CMenuBattleCommandPallet::ReadRequirementIndex(uint32_t n) {
    const PALLET_REQ_LIST& reqs = leader.slots[n].reqs;
    // Set before the tests, so that each early return leaves the slot marked as having no
    // requirement instead of keeping an old index.
    slots[n].reqIndex = kNoReq;
    if (leader.found == 0 || reqs.id == 0 || reqs.groupCount == 0) return;
    const PALLET_REQ_GROUP& last = reqs.groups[std::min<uint32_t>(reqs.groupCount, kPalletReqGroups) - 1];
    if (last.pairCount == 0) return;
    slots[n].reqIndex = last.pairs[std::min<uint32_t>(last.pairCount, kPalletReqPairs) - 1].counter;
}

}  // namespace vesk
