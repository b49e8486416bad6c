// The battle heads-up screens' shared state (see battle_hud_menus.h).
#include "game/menu/battle/battle_hud_menus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <iterator>

#include "engine/camera/camera.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/object/object.h"
#include "engine/menu/resource_group.h"
#include "engine/light/light_data.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/runtime/frame_clock.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/game_data_slots.h"
#include "game/data/loaded_table.h"
#include "game/data/record_lookups.h"
#include "game/data/text_queries.h"
#include "game/menu/battle/battle_hud_link.h"
#include "game/menu/kingdom/funya_info_layer.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_icon_swap.h"
#include "game/sound/game_sound_manager.h"
#include "game/save/control_input_state.h"
#include "game/save/flags/funya_ctrl_flags.h"
#include "game/system/seam.h"

namespace vesk {
using varo::operator""_h;

namespace battle_hud_menus_detail {

// A world-anchored part's model placed and sized; only what changed is written, so a part that
// holds still costs the layout nothing.
void PlaceHudModel(varo::CObject* model, const varo::TVector3& place, float scale) {
    // A null model is accepted, so callers can pass a layer's model object straight in. The
    // comparisons are exact: the smallest change is written, and a value equal to the last one
    // costs nothing.
    if (model == nullptr) return;
    const varo::TVector3& at = model->GetLocalPos();
    if (at.x != place.x || at.y != place.y || at.z != place.z) model->SetLocalPos(place);
    const varo::TVector3& size = model->GetLocalScale();
    if (size.x != scale || size.y != scale || size.z != scale) model->SetLocalScale(varo::TVector3(scale, scale, scale));
}

constexpr uint32_t kFunyaStatusLayer = "battle_funya_status"_h;
constexpr uint32_t kCommandLayer = "battle_command"_h;

// The cast gives null both when no menu of that id exists and when the menu found is not a T, so
// the one null check a caller makes covers both cases.
template <class T>
T* FindHudScreen(uint32_t menuId) {
    return dynamic_cast<T*>(varo::GetMenuObject(menuId));
}

}  // namespace battle_hud_menus_detail

using namespace battle_hud_menus_detail;

// The palettes are cleared before the layers are asked to open, so no click from the last battle
// carries over. The shown boss and the pending one are forgotten together: handles and part
// pointers belong to one battle, and one kept here would be read in the next.
void CMenuBattle::PrepareOpen() {
    ClearPallets();
    bossHandle = bossDataHandle = pendingBoss = 0;
    bossPart = pendingBossPart = nullptr;
    bossState = 0;
    bossHpBar = HUD_GAUGE_RATES{};
    SetLayerOpen(kFunyaStatusLayer, 0, true);
    SetLayerOpen(kCommandLayer, 0, true);
    prepared = 1;
}

// Counterpart of PrepareOpen for the same two layers; the other heads-up layers are closed by
// ResetHud. Both functions leave prepared at 1, so that flag does not tell an open from a close.
void CMenuBattle::CloseParts(uint8_t option) {
    closeOption = option;
    SetLayerOpen(kFunyaStatusLayer, 0, false);
    SetLayerOpen(kCommandLayer, 0, false);
    prepared = 1;
}

void CMenuBattle::Term() {
    // Releases exactly what IsResourceReady acquired. A screen ended before its first readiness
    // check holds no group, and releasing then would give back references it never took. The group
    // table is needed for the release, so it is nulled afterwards.
    if (groupsAcquired != 0) {
        for (uint32_t group : kResourceGroups) varo::ReleaseResourceGroup(m_groupTable, group);
    }
    // The screen that drove the dying effect leaves it off.
    if (pinchValue > 0.0f || dodivAmount > 0.0f) {
        // The light data outlives this screen. Without this write, an effect still running when
        // the screen ends would stay on with nobody left to fade it. The write is skipped when
        // neither of this screen's two effects is up.
        if (varo::CLightData* light = varo::GetRenderPipeline().m_lightData) light->m_params.dyingEffectFadeRate = 0.0f;
    }
    pinchValue = 0.0f;
    dodivAmount = 0.0f;
    groupsAcquired = 0;
    m_groupTable = nullptr;
    CLuaMenuObject::Term();
}

// The order of the two effects matters: UpdateDyingEffect writes the base colour and strength, and
// UpdateDodivEffect then blends its tint over them in the same light parameters. Swapped, the
// first would overwrite the second. Both run before the IsRunning check, so a fade goes on while
// the screen itself is not running.
void CMenuBattle::Step() {
    CLuaMenuObject::Step();
    UpdateDyingEffect();
    UpdateDodivEffect();
    if (!IsRunning()) return;
    StepTargetMarkers();
    StepEscapeGauge();
    StepBossPanel();
    if (hidden == 0) StepFunyaHeadIcons();
    if (dodivOn != 0 && hidden == 0) UpdateDodivHeadIcon();
    StepZozozGauge();
    StepTurretCursor();
    const IBattleHudLink* battle = Seam<IBattleHudLink>::Get();
    const uint8_t hudState = battle != nullptr ? battle->GetHudState() : 1;
    hudShown = hudState > 2 ? 1 : 0;
    targetLocked = battle != nullptr && battle->IsTargetLocked() ? 1 : 0;
    // In states 1 and 2 (closed, opening) neither the funya panel nor the palettes step, and the
    // palette requests are not taken.
    if (hudState <= 2) return;
    StepFunyaPanel();
    // What the player's battle control asked of the palettes this frame: each one's mode (the
    // page shown expands, the other rests), the charge of a held command's slot (0 while its
    // button is held, 1 once let go; nothing held: none), and the slot of a decided command.
    const BTL_PLAYER_INPUT asked = TakeBtlPalletRequests();
    // The mode is passed on to a running palette only, while the charge flag is written in every
    // state, so a flag from an earlier hold cannot linger. It is 1 just when a slot is named and
    // its button has been let go.
    for (uint32_t p = 0; p < 2; ++p) {
        CMenuBattleCommandPallet& pallet = *Pallets(p);
        if (pallet.state == CMenuBattleCommandPallet::kRunning) pallet.SetMode(asked.palletMode[p]);
        pallet.chargeFlag = asked.chargeSlot != BTL_PLAYER_INPUT::kNoChargeSlot && asked.chargeFlag != 0 ? 1 : 0;
    }
    // The bound also filters out the "no slot" value, so StopClick gets an index from 0 to 3.
    if (asked.chargeStopClick != 0 && asked.chargeSlot < CMenuBattleCommandPallet::kSlotCount)
        StopPaletteClickAll(asked.chargeSlot);
    // This comes after the SetMode calls above because a command can be decided only on an
    // expanded palette. A palette expanded this frame can thus take a press of the same frame. A
    // negative slot means nothing was decided.
    if (asked.decidedSlot >= 0) SelectPaletteSlot(static_cast<uint32_t>(asked.decidedSlot));
    bool running = false;
    // Step stands to the left of the || on purpose: written the other way round, a running first
    // palette would short-circuit the expression and the second palette would not be stepped.
    for (uint32_t p = 0; p < 2; ++p) running = Pallets(p)->Step() || running;
    if (running && hidden == 0) UpdateSkillGuide();
}

// Starts the state machines that the step functions walk: funyaState 1 asks for the panel's
// set-up, the palettes set up on their next step, and the markers leave the parked state 8 that
// ResetHud put them in. escapeShownMode 0xFF equals neither 0 nor 1, so StepEscapeGauge writes the
// button bar's look the first time it gets there.
void CMenuBattle::BeginHud() {
    hidden = 0;
    begun = 1;
    funyaState = 1;
    skillPallet.state = dodivPallet.state = CMenuBattleCommandPallet::kSetupNext;
    for (BATTLE_TARGET_MARKER& marker : markers) marker.state = 0;
    escapeFirst = 1;
    escapeShownMode = 0xFF;
}

namespace battle_hud_menus_detail {

// The heads-up's layers in the order its reset closes them: the palettes and guides (closed from
// their "Default" motion set), then the world-anchored parts and their copies.
struct HUD_CLOSE_ENTRY {
    uint32_t layer;
    // Instances 0 to copies - 1 are looked up, and those that do not exist are skipped.
    uint16_t copies;
};
// The position in this table has a meaning: ResetHud closes the first kForcedDefaultSetCount
// entries from the "Default" motion set and the rest from set 0.
constexpr HUD_CLOSE_ENTRY kForcedCloseOrder[] = {
    {"battle_funya_status"_h, 1}, {"battle_command"_h, 1},          {"skill_guide"_h, 1},
    {"dodiv_02_battle_command"_h, 1}, {"dodiv_02_skill_guide"_h, 1}, {"dodiv_02_skill_guide_lct"_h, 1},
    {"escape_guage"_h, 1},        {"zozoz_power_guage"_h, 1},       {"funya_head_icon"_h, 5},
    {"battle_target"_h, 10},      {"dodiv_01_head_icon"_h, 1}};
// Covers entries 0 to 5, ending with "dodiv_02_skill_guide_lct". A layer inserted among them or
// moved across that border needs this count adjusted, or it ends on the wrong motion set.
constexpr uint32_t kForcedDefaultSetCount = 6;
// The same eleven layers and copy counts as kForcedCloseOrder, in the order their close events are
// sent. A new heads-up layer has to be entered in both tables to be closed on both paths.
constexpr HUD_CLOSE_ENTRY kEventCloseOrder[] = {
    {"battle_funya_status"_h, 1}, {"battle_command"_h, 1},        {"dodiv_02_battle_command"_h, 1},
    {"skill_guide"_h, 1},         {"escape_guage"_h, 1},          {"zozoz_power_guage"_h, 1},
    {"dodiv_02_skill_guide"_h, 1}, {"dodiv_02_skill_guide_lct"_h, 1}, {"funya_head_icon"_h, 5},
    {"battle_target"_h, 10},      {"dodiv_01_head_icon"_h, 1}};

}  // namespace battle_hud_menus_detail

// Forced, the layers jump to the end of their closing animation and shut at once. Otherwise they
// get close events and play out, but only when the menu data is loaded. The state below is reset
// in both cases, so the step functions stop driving the parts even while their layers are still
// closing.
void CMenuBattle::ResetHud(bool force) {
    if (force) {
        uint32_t i = 0;
        for (const HUD_CLOSE_ENTRY& entry : kForcedCloseOrder) {
            // The counter advances once per table entry, not per copy, so the ten "battle_target"
            // copies count as one entry.
            const uint32_t set = i++ < kForcedDefaultSetCount ? "Default"_h : 0u;
            for (uint16_t c = 0; c < entry.copies; ++c) {
                varo::CMenuLayerObject* layer = FindLayerInstance(entry.layer, c);
                if (layer == nullptr) continue;
                layer->SetAnimationEndFrame(0, 2, set);
                layer->ForceClose();
            }
        }
    } else if (IsMenuDataLoaded()) {
        for (const HUD_CLOSE_ENTRY& entry : kEventCloseOrder) {
            for (uint16_t c = 0; c < entry.copies; ++c) {
                if (const varo::CMenuLayerObject* layer = FindLayerInstance(entry.layer, c)) NotifyCloseLayer(*layer);
            }
        }
    }
    // After a forced reset the next UpdateDyingEffect that finds no pinch drops the pulse to 0 at
    // once. After an ordinary reset it fades over kPinchFadeTime.
    pinchCut = force ? 1 : 0;
    hidden = 1;
    begun = 0;
    bossState = 0;
    funyaState = 0;
    skillPallet.state = dodivPallet.state = CMenuBattleCommandPallet::kSetupNext;
    // State 8 has no case of its own in StepTargetMarkers. It lands in the default branch, which
    // closes the marker's layer and keeps the state until BeginHud sets 0.
    for (BATTLE_TARGET_MARKER& marker : markers) marker.state = 8;
    for (FUNYA_HEAD_ICON& icon : funyaHeadIcons) icon = FUNYA_HEAD_ICON{};
    escapePos = varo::TVector3();
    escapeFirst = 1;
    dodivIconShown = 0;
}

// begun has to be read before ResetHud clears it. If BeginHud came before the layers were set up,
// its states are wiped here and it is run again after both palettes have their slot names, so the
// early begin is not lost.
void CMenuBattle::OnSetupMenu() {
    const bool wasBegun = begun != 0;
    OpenInitialGroup();
    ResetHud(false);
    skillPallet.Init();
    dodivPallet.Init();
    if (wasBegun) BeginHud();
}

namespace battle_hud_menus_detail {

bool IsOneOf(uint32_t hash, std::initializer_list<uint32_t> names) {
    for (uint32_t name : names) {
        if (name == hash) return true;
    }
    return false;
}

}  // namespace battle_hud_menus_detail

void CMenuBattle::OnLayerSetUp(uint32_t layerHash, uint32_t instance) {
    // The world-anchored parts do not come back on their own after the screen was put aside.
    varo::CMenuLayerObject* layer = FindLayerInstance(layerHash, static_cast<uint16_t>(instance));
    if (layer != nullptr &&
        IsOneOf(layerHash, {"funya_head_icon"_h, "battle_target"_h, "zozoz_power_guage"_h, "dodiv_01_head_icon"_h}))
        layer->m_canSuspend = 0;
    RefreshSkillGuideText(layerHash);
}

// The base class handles the opening first, then the layer's flags are set on the instance it
// concerns. A layer that cannot be found is passed over, while the guide text is still refreshed.
void CMenuBattle::OnOpenLayer(uint32_t layerHash, uint32_t instance) {
    CLuaMenuObject::OnOpenLayer(layerHash, instance);
    if (varo::CMenuLayerObject* layer = FindLayerInstance(layerHash, static_cast<uint16_t>(instance))) {
        if (IsOneOf(layerHash, {kFunyaStatusLayer, CMenuBattleCommandPalletSkill::kLayer,
                                CMenuBattleCommandPalletDodiv02::kLayer, kSkillGuideLayer, kDodivGuideLayer,
                                kDodivGuideLctLayer}))
            layer->m_immediate = 1;
        if (layerHash == kZozozGaugeLayer) layer->m_keptOpen = 1;
    }
    RefreshSkillGuideText(layerHash);
}

// Puts the three world-anchored layers at the end of animation 2 of track 0. StepFunyaHeadIcons
// and ShowDodivHeadIcon test that same animation before they open a layer again and stop it when
// it has not ended. The base class is called last here, unlike in OnOpenLayer.
void CMenuBattle::OnCloseEndLayer(uint32_t layerHash, uint32_t instance) {
    if (IsOneOf(layerHash, {kFunyaHeadIconLayer, kZozozGaugeLayer, kDodivHeadIconLayer})) {
        if (varo::CMenuLayerObject* layer = FindLayerInstance(layerHash, static_cast<uint16_t>(instance)))
            layer->SetAnimationEndFrame(0, 2, 0);
    }
    RefreshSkillGuideText(layerHash);
    CLuaMenuObject::OnCloseEndLayer(layerHash, instance);
}

// One function for both sides of a comparison: RefreshSkillGuideText stores the font it sent in
// guideFont, and UpdateSkillGuide compares that with the font wanted now to find a stale guide.
uint32_t CMenuBattle::GetSkillGuideCountFont(bool subSetActive) {
    return subSetActive ? "sub_count03_font"_h : "list_count03_font"_h;
}

// Called from the set-up, open and close-end callbacks of every layer of the screen. A layer that
// is not one of the three guides gets a null record and returns. Each guide remembers the palette
// kind its text was written for, which UpdateSkillGuide reads to see whether the text is out of
// date.
void CMenuBattle::RefreshSkillGuideText(uint32_t layerHash) {
    uint8_t* shown = layerHash == kSkillGuideLayer   ? &guideKind[0]
                     : layerHash == kDodivGuideLayer ? &guideKind[1]
                     : layerHash == kDodivGuideLctLayer ? &guideLctKind
                                                        : nullptr;
    varo::CMenuLayerObject* layer = shown != nullptr ? FindLayerInstance(layerHash, 0) : nullptr;
    if (layer == nullptr) return;
    const BTL_PLAYER_INPUT* input = GetBtlPlayerInput();
    const uint8_t kind = input != nullptr ? input->paletteKind : 0;
    const bool sub = input != nullptr && input->subSetActive != 0;
    // The font belongs to the first guide alone and is sent even when the kind is unchanged,
    // because the sub set can switch without the kind changing.
    if (layerHash == kSkillGuideLayer) {
        guideFont = GetSkillGuideCountFont(sub);
        varo::SetMenuLayerTextFont(*layer, "_text_fnt00"_h, guideFont);
    }
    // A kind above 1 has no text of its own, so the guide keeps what it shows.
    if (kind == *shown || kind > 1) return;
    *shown = kind;
    // The style guides name the other page: the one the palette button switches to.
    const bool skills = layerHash == kSkillGuideLayer ? kind == 0 : kind == 1;
    // With kind 0 the first guide reads "battle_skills" and the two style guides "battle_gadget";
    // with kind 1 it is the other way round.
    const uint32_t id = skills ? "battle_skills"_h : "battle_gadget"_h;
    const char* text = nullptr;
    // The word table is asked first, and the plain system texts only when it has no such id. If
    // neither has it, the old text stays. The kind is already recorded by then, so the lookup is
    // repeated only after the kind changes again.
    if (WordEntry word = GetSystemText(id)) {
        text = word->forms[0];
    } else if (TextEntry entry = GetSystemTextById(id)) {
        text = *entry;
    }
    if (text != nullptr) varo::SetMenuLayerText(*layer, "_text_fnt00"_h, text);
}

// Runs after the palettes have stepped, so their modes are those of this frame. It needs all five
// layers and does nothing while one is missing. An outdated guide is not rewritten in view: it is
// forced shut, and once it reads closed a later call opens it again with the new text.
void CMenuBattle::UpdateSkillGuide() {
    varo::CMenuLayerObject* command = FindLayerInstance(CMenuBattleCommandPalletSkill::kLayer, 0);
    varo::CMenuLayerObject* dodiv = FindLayerInstance(CMenuBattleCommandPalletDodiv02::kLayer, 0);
    varo::CMenuLayerObject* guide = FindLayerInstance(kSkillGuideLayer, 0);
    varo::CMenuLayerObject* dodivGuide = FindLayerInstance(kDodivGuideLayer, 0);
    varo::CMenuLayerObject* lct = FindLayerInstance(kDodivGuideLctLayer, 0);
    if (command == nullptr || dodiv == nullptr || guide == nullptr || dodivGuide == nullptr || lct == nullptr) return;
    const BTL_PLAYER_INPUT* input = GetBtlPlayerInput();
    const uint8_t kind = input != nullptr ? input->paletteKind : 0;
    const bool suppressed = input != nullptr && input->inputSuppressed != 0;
    const bool sub = input != nullptr && input->subSetActive != 0;
    const IBattleHudLink* battle = Seam<IBattleHudLink>::Get();
    const uint8_t hudState = battle != nullptr ? battle->GetHudState() : 1;
    bool show = true;
    if (hudState < 3 || hudState > 5) {
        guide->SetHidden(false, 0x40);
        dodivGuide->SetHidden(false, 0x40);
        show = false;
    }
    // The guides wait for a palette's retract to end.
    const auto retracting = [](const varo::CMenuLayerObject& l) {
        return !l.IsAnimationEnd(2, 0, "R"_h) || !l.IsAnimationEnd(2, 1, "R"_h);
    };
    if (retracting(*command) || retracting(*dodiv)) show = false;
    const auto busy = [](const varo::CMenuLayerObject& l) { return !l.IsClosed(); };
    // Brings a layer to the wanted state without repeating requests: it opens only a closed layer.
    // A layer already closing is left alone while the heads-up is shown; with the heads-up down
    // the close is sent again.
    const auto follow = [&](varo::CMenuLayerObject& l, bool on) {
        if (on) {
            if (l.IsClosed()) OpenHudLayer(l);
        } else if (!l.IsClosed() && !(l.m_closing != 0 && hudShown != 0)) {
            CloseHudLayer(l);
        }
    };
    const bool fontStale = guideFont != GetSkillGuideCountFont(sub);
    bool guideShown = show && !suppressed;
    // Example: the guide is open for kind 0 and the player switches to kind 1. This frame it is
    // forced shut, and guideShown false makes the style guide close with it. When the layer reads
    // closed, busy is false and follow opens it for kind 1. A font that no longer fits the sub set
    // takes the same path.
    if ((kind != guideKind[0] || fontStale) && busy(*guide)) {
        guide->ForceClose();
        guideShown = false;
    } else {
        follow(*guide, guideShown);
    }
    if (kind != guideKind[1] && busy(*dodivGuide)) {
        dodivGuide->ForceClose();
    } else {
        follow(*dodivGuide, guideShown && sub);
    }
    // The last guide depends on the sub set and on either palette being expanded. Unlike the other
    // two it does not look at the heads-up state, a retracting palette or suppressed input.
    const bool expanded = skillPallet.GetMode() == CMenuBattleCommandPallet::kModeExpanded ||
                          dodivPallet.GetMode() == CMenuBattleCommandPallet::kModeExpanded;
    if (kind != guideLctKind && busy(*lct)) {
        lct->ForceClose();
    } else {
        follow(*lct, sub && expanded);
    }
}

namespace funya_panel_detail {

// Null when the layer has no model yet or the model carries no naming component, so callers can
// treat both as "not ready".
varo::CMenuNamingSetting* LayerNames(const varo::CMenuLayerObject& layer) {
    varo::CObject* model = layer.GetModelObject();
    return model != nullptr ? dynamic_cast<varo::CMenuNamingSetting*>(model->FindProperty("CMenuNamingSetting"_h, false))
                            : nullptr;
}

// The layer's model takes part in the frame (its update and drawing).
bool IsLayerModelActive(const varo::CMenuLayerObject& layer) {
    const varo::CObject* model = layer.GetModelObject();
    return model != nullptr && model->IsActiveInHierarchy();
}

}  // namespace funya_panel_detail

void CMenuBattle::StepFunyaPanel() {
    varo::CMenuLayerObject* layer = FindLayerInstance(kFunyaStatusLayer, 0);
    if (layer == nullptr || layer->IsSetupPending()) return;
    // In this file the 0x40 flag is passed true for a part to be shown and false for one taken
    // down, the reverse of what the function's name suggests.
    layer->SetHidden(true, 0x40);
    // States: 0 idle after a reset, 1 set-up wanted, 3 ready to open, 4 running. A set-up that
    // fails leaves 1 and is tried again next frame. One that succeeds goes from 1 through 3 to 4
    // within this call, and the refreshes start with the next frame.
    if (funyaState == 1 && SetupFunyaPanel()) funyaState = 3;
    if (funyaState == 3) {
        if (layer->IsClosed()) OpenHudLayer(*layer);
        funyaState = 4;
    } else if (funyaState == 4) {
        RefreshFunyaPanel();
        RefreshFunyaIcons();
    }
}

// The units are assigned before the naming table is checked, so a failed set-up may still have
// changed the slots' unit handles. That does no lasting harm, because the retry assigns them again
// from the start.
bool CMenuBattle::SetupFunyaPanel() {
    varo::CMenuLayerObject* layer = FindLayerInstance(kFunyaStatusLayer, 0);
    varo::CMenuNamingSetting* names = layer != nullptr ? funya_panel_detail::LayerNames(*layer) : nullptr;
    if (!AssignFunyaStatusSlots() || names == nullptr) return false;
    for (uint32_t n = 0; n < IFunyaStatusUnits::kCount; ++n) {
        FUNYA_STATUS_SLOT& slot = funyaSlots[n];
        slot.numTextHash = names->GetName("funyaStat_funyaNumText"_h, n);
        varo::SetMenuLayerText(*layer, slot.numTextHash, "");
        // -1 matches no shown number, since those start at 0 (level 1). The first refresh
        // therefore writes the text; faceIcon 0 and applied 0 force the icon and the node
        // visibility in the same way.
        slot.levelShown = -1;
        slot.faceIconNode = names->GetName("funyaStat_swapFaceIcon"_h, n);
        slot.faceIcon = 0;
        slot.applied = 0;
        slot.iconMeshIndex = layer->FindNodeIndex(names->GetName("funyaStat_iconMeshIdx"_h, n));
        slot.stateMeshIndex = layer->FindNodeIndex(names->GetName("funyaStat_iconStMeshIdx"_h, n));
        slot.inactiveMeshIndex = layer->FindNodeIndex(names->GetName("funyaStat_iconDeactiveMeshIdx"_h, n));
    }
    RefreshFunyaPanel();
    RefreshFunyaIcons();
    // The fonts are read after the first refresh. Later refreshes compare each slot's font with
    // the one wanted and send it where it differs.
    ReadFunyaFontStyle();
    return true;
}

void CMenuBattle::RefreshFunyaPanel() {
    varo::CMenuLayerObject* layer = FindLayerInstance(kFunyaStatusLayer, 0);
    const IFunyaStatusUnits* source = Seam<IFunyaStatusUnits>::Get();
    if (layer == nullptr) return;
    // Node indices are checked against this count before use, so a node the layout does not have
    // is skipped. The icon and its state mesh are written as a pair: if one is missing, neither is
    // touched.
    const uint16_t nodes = layer->GetNodeCount();
    for (FUNYA_STATUS_SLOT& slot : funyaSlots) {
        FUNYA_STATUS_UNIT_INFO info;
        const bool found = slot.unitHandle != 0 && source != nullptr && source->DescribeStatusUnit(slot.unitHandle, info);
        bool shown = found;
        // A unit in a squad is shown only with a level above 0. A unit found outside a squad is
        // shown without touching its number, and an empty or stale slot is hidden and not marked
        // inactive.
        if (found && info.inSquad != 0) {
            shown = info.level != 0;
            if (info.level != 0) {
                const int32_t number = info.level - 1;
                // The panel shows the level less one, and the second font marks the top level.
                // With levelLimit 6, level 5 shows 4 in the first font, and level 6 shows 5, which
                // reaches 6 - 1, in the second.
                const uint32_t font = number >= static_cast<int32_t>(info.levelLimit) - 1 ? funyaFonts[1] : funyaFonts[0];
                if (number != slot.levelShown) {
                    char text[8];
                    std::snprintf(text, sizeof text, "%d", number);
                    varo::SetMenuLayerText(*layer, slot.numTextHash, text);
                    slot.levelShown = number;
                }
                if (font != slot.levelFont) {
                    varo::SetMenuLayerTextFont(*layer, slot.numTextHash, font);
                    slot.levelFont = font;
                }
            }
        }
        const bool inactive = found && info.inactive != 0;
        // The nodes are written when what they show changes (and once after the set-up).
        if (slot.applied == 0 || slot.shown != (shown ? 1 : 0) || slot.inactive != (inactive ? 1 : 0)) {
            if (slot.iconMeshIndex < nodes && slot.stateMeshIndex < nodes) {
                layer->SetNodeVisibleAt(slot.iconMeshIndex, shown);
                layer->SetNodeVisibleAt(slot.stateMeshIndex, shown);
            }
            if (slot.inactiveMeshIndex < nodes) layer->SetNodeVisibleAt(slot.inactiveMeshIndex, inactive);
            slot.applied = 1;
        }
        slot.shown = shown ? 1 : 0;
        slot.inactive = inactive ? 1 : 0;
    }
}

// The face is looked up through the unit's base record and compared with the one on show, so a
// texture is requested only when a slot's character changes.
void CMenuBattle::RefreshFunyaIcons() {
    varo::CMenuLayerObject* layer = FindLayerInstance(kFunyaStatusLayer, 0);
    const IFunyaStatusUnits* source = Seam<IFunyaStatusUnits>::Get();
    if (layer == nullptr || source == nullptr) return;
    for (FUNYA_STATUS_SLOT& slot : funyaSlots) {
        FUNYA_STATUS_UNIT_INFO info;
        if (slot.unitHandle == 0 || !source->DescribeStatusUnit(slot.unitHandle, info) || info.charaBaseId == 0) continue;
        const CHARA_BASE_INFO* base = GetCharaBase(info.charaBaseId);
        if (base == nullptr || base->charaId == slot.faceIcon) continue;
        // The face is recorded only when the texture was accepted. A refused one is requested
        // again on the next frame.
        if (layer->SetTexture("ic_fnya00.q7tx"_h, base->charaId, slot.faceIconNode, 0, false)) slot.faceIcon = base->charaId;
    }
}

void CMenuBattle::ReadFunyaFontStyle() {
    varo::CMenuLayerObject* layer = FindLayerInstance(kFunyaStatusLayer, 0);
    const varo::ResObjectEntry* setting =
        layer != nullptr ? varo::FindMenuModelSetting(layer->GetModelObject(), "FunyaStatus_FontStyle"_h) : nullptr;
    if (setting == nullptr) return;
    // Its values in order, whichever of its lists holds them.
    uint32_t k = 0;
    for (uint32_t i = 0; i < varo::GetMenuSettingListCount(setting) && k < std::size(funyaFonts); ++i) {
        const varo::MENU_SETTING_LIST list = varo::GetMenuSettingList(setting, i);
        for (uint32_t j = 0; j < list.Count() && k < std::size(funyaFonts); ++j) {
            const bool isFloat = list.TypeOf(j) == varo::kParamFloat;
            // A float goes through int32_t first because converting a negative float straight to
            // an unsigned type is undefined in C++. Its fraction is cut off on the way.
            funyaFonts[k++] = isFloat ? static_cast<uint32_t>(static_cast<int32_t>(list.Float(j))) : static_cast<uint32_t>(list.Int(j));
        }
    }
}

void CMenuBattle::StepFunyaHeadIcons() {
    const IFunyaStatusUnits* source = Seam<IFunyaStatusUnits>::Get();
    varo::CMenuLayerObject* first = FindLayerInstance(kFunyaHeadIconLayer, 0);
    varo::CMenuNamingSetting* names = first != nullptr ? funya_panel_detail::LayerNames(*first) : nullptr;
    if (source == nullptr || names == nullptr) return;
    // The naming table of copy 0 serves all copies, so without that copy no head icon is stepped.
    const uint32_t iconNode = names->GetName("icon_dummy"_h, 0);
    const BTL_PLAYER_INPUT* input = GetBtlPlayerInput();
    const bool suppressed = input != nullptr && input->inputSuppressed != 0;
    for (uint32_t i = 0; i < kFunyaHeadIconCount; ++i) {
        FUNYA_HEAD_ICON& icon = funyaHeadIcons[i];
        varo::CMenuLayerObject* layer = FindLayerInstance(kFunyaHeadIconLayer, static_cast<uint16_t>(i));
        FUNYA_HEAD_SQUAD_INFO squad;
        if (layer == nullptr || !source->DescribeHeadSquad(i, squad)) continue;
        // Hiding leaves icon.open as it is. When the squad comes back into view, its layer is
        // shown again without playing its opening a second time.
        const auto hide = [&] {
            layer->SetHidden(false, 0x40);
            layer->m_visible = 0;
            icon.drawn = 0;
        };
        if (suppressed || squad.hasModel == 0) {
            hide();
            continue;
        }
        layer->SetHidden(true, 0x40);
        constexpr uint32_t kReady = 0x01u | 0x08u | 0x10u;
        // All three bits must be set. Flags 0x19 or 0x1B pass, while 0x11 lacks 0x08 and closes an
        // open icon.
        if ((squad.flags & kReady) == kReady) {
            if (icon.open == 0) {
                // A closing animation that has not ended would run on into the new opening, so it
                // is stopped before the open request.
                if (!layer->IsAnimationEnd(0, 2, 0)) layer->StopAnimation(0, 0);
                OpenHudLayer(*layer);
                icon.open = 1;
            }
        } else if (icon.open != 0) {
            layer->StopAnimation(0, 0);
            CloseHudLayer(*layer);
            icon.open = 0;
        }
        if (!funya_panel_detail::IsLayerModelActive(*layer)) {
            hide();
            continue;
        }
        if (squad.hasBones == 0) {
            hide();
            continue;
        }
        // A model with a head bone carries the icon one unit above it: with the bone at 1.7, the
        // icon stands 2.7 above the squad's position. Without one it stands at the position
        // itself.
        const float raise = squad.hasHead != 0 ? squad.headHeight + 1.0f : 0.0f;
        const varo::TVector3 p(squad.position[0], squad.position[1] + raise, squad.position[2]);
        float scale = 0.0f;
        // A point at or behind the camera hides the icon rather than a zero or negative scale.
        if (!WorldPointScale(p, scale)) {
            hide();
            continue;
        }
        icon.position = p;
        icon.scale = scale;
        icon.drawn = 1;
        PlaceHudModel(layer->GetModelObject(), p, scale);
        if (icon.skillId != squad.skillId) {
            // Recorded before the lookup, so the technique table is searched once per change and
            // not every frame. A skill of 0, or one without an icon, leaves the picture that was
            // there. ResetHud clears the record, which makes the next battle look it up afresh.
            icon.skillId = squad.skillId;
            const auto* technics = LoadedGameTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
            const TechnicRecord* technic =
                squad.skillId != 0 && technics != nullptr ? technics->FindBattleTechnicRecord(squad.skillId) : nullptr;
            if (technic != nullptr && technic_fields::IconId(*technic) != 0)
                SetLayerIcon(*layer, iconNode, iconNode, "skill"_h, "skill_f"_h, technic_fields::IconId(*technic), true);
        }
    }
}

// A repeated request while the effect is on is ignored, so it cannot restart or stretch a running
// fade. fadeTime has to be above 0: UpdateDodivEffect moves the amount only while there is fade
// time left.
void CMenuBattle::RequestDodivEffectOn(float fadeTime) {
    if (dodivOn != 0) return;
    dodivFadeTime = fadeTime;
    dodivOn = 1;
}

// Ignored when the effect is already off. The fade back starts from the amount reached so far, so
// switching off halfway through the fade-in does not jump.
void CMenuBattle::RequestDodivEffectOff() {
    if (dodivOn == 0) return;
    dodivOn = 0;
    dodivFadeTime = kDodivFadeOutTime;
}

void CMenuBattle::UpdateDyingEffect() {
    // The pipeline copies its dying effect from the light data each frame: that is where it is
    // written (none yet: nothing to drive).
    varo::CLightData* light = varo::GetRenderPipeline().m_lightData;
    const IBattleHudLink* battle = Seam<IBattleHudLink>::Get();
    BTL_HUD_PINCH_SOURCE source;
    if (light == nullptr || battle == nullptr || !battle->ReadPinchSource(source)) return;
    varo::LIGHT_PARAMS& effect = light->m_params;
    const float dt = varo::GetFrameTime();
    bool inPinch = false;
    // Closed or still opening: the pulse fades out, and once nothing is left it rests.
    if (source.hudState <= 2) {
        // The rest state is judged by the strength left in the light data. Until that reaches 0
        // the function goes on below with no pinch, which fades the pulse out.
        if (effect.dyingEffectFadeRate <= 0.0f) {
            pinchTime = pinchPhase = pinchValue = pinchFrom = 0.0f;
            pinchOn = 0;
            pinchCut = 0;
            return;
        }
        pinchPhase = 0.0f;
    } else if (source.pinchMap != 0 && source.hasControlled != 0 && source.maxHp != 0) {
        // In whole numbers: exactly the share is a pinch, the least bit above it is not.
        inPinch = static_cast<uint64_t>(source.curHp) * 100u <=
                  static_cast<uint64_t>(kPinchHpPercent) * static_cast<uint64_t>(source.maxHp);
    }
    // On each change of state a new fade starts from the value on screen, so a pinch that ends
    // halfway through its fade-in goes back from there and not from full strength.
    if ((inPinch ? 1 : 0) != pinchOn) {
        pinchOn = inPinch ? 1 : 0;
        pinchFrom = pinchValue;
        pinchTime = 0.0f;
    }
    float target = 0.0f;
    if (pinchOn != 0) {
        target = 1.0f;
        // pinchTime is clamped to kPinchFadeTime below, so it reaches that value exactly and the
        // pulse can start. The wave swings between 1 and 1 - 2 * kPinchDepth over a period of
        // twice the fade time: with a depth of 0.25, from 1 down to 0.5 and back. At phase 0 it is
        // 1, which joins the end of the fade-in.
        if (pinchTime >= kPinchFadeTime) {
            pinchPhase = std::fmod(pinchPhase + dt, 2.0f * kPinchFadeTime);
            const float wave = std::cos(2.0f * varo::kPi * pinchPhase / (2.0f * kPinchFadeTime));
            target = wave * kPinchDepth + 1.0f - kPinchDepth;
        }
    }
    pinchTime = std::min(pinchTime + dt, kPinchFadeTime);
    // During the fade this mixes the start value with the target: from 0 toward 1, half the fade
    // time gives 0.5. Once the time is full the factor is 1 and the value follows the pulse
    // directly.
    pinchValue = pinchFrom + (target - pinchFrom) * std::min(pinchTime / kPinchFadeTime, 1.0f);
    if (pinchOn == 0 && pinchCut != 0) pinchValue = 0.0f;
    pinchCut = 0;
    // The default colour is put back here because UpdateDodivEffect then tints it in place.
    // Without this the tint would build up frame after frame and stay after the effect had ended.
    static const varo::LIGHT_PARAMS kDefaults;
    effect.dyingEffectColor = kDefaults.dyingEffectColor;
    // Without a current map nothing is shown, but pinchValue goes on, so the effect returns at the
    // right strength.
    effect.dyingEffectFadeRate = source.hasMap != 0 ? pinchValue : 0.0f;
}

void CMenuBattle::UpdateDodivEffect() {
    const float dt = varo::GetFrameTime();
    const float goal = dodivOn != 0 ? 1.0f : 0.0f;
    if (dodivFadeTime > 0.0f) {
        if (dodivFadeTime > dt) {
            // Dividing the frame by the time still left makes the fade even. From 0 to 1 in 1
            // second at 0.25 per frame: 1 * 0.25 / 1 gives 0.25, then 0.75 * 0.25 / 0.75 gives
            // 0.5, then 0.75. The last frame takes the other branch and lands exactly on the goal.
            dodivAmount += (goal - dodivAmount) * (dt / dodivFadeTime);
            dodivFadeTime -= dt;
        } else {
            dodivAmount = goal;
            dodivFadeTime = -1.0f;
        }
    }
    varo::CLightData* light = varo::GetRenderPipeline().m_lightData;
    if (dodivAmount <= 0.0f || light == nullptr) return;
    const varo::TVector4& tint = GetBattleGlobalParam().dodiv01_EffectColor;
    varo::TVector4& colour = light->m_params.dyingEffectColor;
    // Blends from what UpdateDyingEffect has just written toward the effect's own colour, so both
    // effects can run together. The strength moves toward 1 in the same way: a pulse at 0.4 with
    // an amount of 0.5 gives 0.7.
    colour.x += (tint.x - colour.x) * dodivAmount;
    colour.y += (tint.y - colour.y) * dodivAmount;
    colour.z += (tint.z - colour.z) * dodivAmount;
    colour.w += (tint.w - colour.w) * dodivAmount;
    float& intensity = light->m_params.dyingEffectFadeRate;
    intensity += (1.0f - intensity) * dodivAmount;
}

// The first call takes the groups and later calls only ask whether they are still loading, so it
// can be polled each frame. groupsAcquired keeps the references balanced with the release in Term.
bool CMenuBattle::IsResourceReady() {
    if (groupsAcquired == 0) {
        m_groupTable = varo::GetResourceGroupRef();
        for (uint32_t group : kResourceGroups) varo::AcquireResourceGroup(m_groupTable, group);
        groupsAcquired = 1;
    }
    for (uint32_t group : kResourceGroups) {
        if (varo::IsResourceGroupLoading(m_groupTable, group)) return false;
    }
    return true;
}

bool CMenuBattle::ArePartsLoaded() {
    // The groups are taken even while the layers still set up, so their textures load meanwhile.
    const bool ready = IsResourceReady();
    return ready && IsRunning() && !IsAnyLayerLoading();
}

// Once the menu data is loaded the open goes out as a notification on the layer itself; before
// that it is requested by the layer's name and instance. CloseHudLayer makes the same choice, and
// the heads-up steps use this pair so they need not know which applies.
void CMenuBattle::OpenHudLayer(varo::CMenuLayerObject& layer) {
    if (IsMenuDataLoaded()) {
        NotifyOpenLayer(layer);
    } else {
        OpenLayerOnEvent(layer.m_nameHash, layer.m_instance);
    }
}

void CMenuBattle::CloseHudLayer(varo::CMenuLayerObject& layer) {
    if (IsMenuDataLoaded()) {
        NotifyCloseLayer(layer);
    } else {
        CloseLayerOnEvent(layer.m_nameHash, layer.m_instance);
    }
}

// The three pieces meet without a jump. Depth 5.5 gives 1 - 0.5 * 0.5 = 0.75, depths 11 to 12 give
// 1, and depth 24 gives 1.5; at 12 the last formula is also 1. A negative depth would give a wrong
// sign (-11 gives -3), so WorldPointScale refuses it first.
float CMenuBattle::DepthScale(float depth) {
    if (depth < 11.0f) {
        const float t = 1.0f - depth / 11.0f;
        return 1.0f - t * t;
    }
    if (depth <= 12.0f) return 1.0f;
    return depth / 24.0f + 0.5f;
}

bool CMenuBattle::WorldPointScale(const varo::TVector3& point, float& scale) {
    const varo::CCamera* camera = varo::GetCurrentCamera();
    if (camera == nullptr) return false;
    const varo::TMatrix44& view = camera->GetView();
    // The view looks along its negative z axis, so the third row is negated to make points in
    // front positive. The test is written as not above 0 so that a depth that is not a number is
    // refused too.
    const float depth =
        -(view.m[2][0] * point.x + view.m[2][1] * point.y + view.m[2][2] * point.z + view.m[2][3]);
    // At or behind the eye the scale would be zero or negative (a flipped or vanished part).
    if (!(depth > 0.0f)) return false;
    scale = DepthScale(depth);
    // Very close to the eye, 1 - depth / 11 rounds to 1 and the scale comes out as 0. That counts
    // as not drawable as well.
    return scale > 0.0f;
}

// Works on the straight distance to the eye. At 0 the curve gives -0.1, which the floor lifts to
// 0.15; 2.5 gives 0.725, 5 to 7.5 give 1, and 10 gives 1.4. The tuned factors come after the
// floor, and a target with both boss flags gets both.
float CMenuBattle::TargetCursorScale(float distance, int32_t flags) {
    float s = 1.0f;
    if (distance < 5.0f) {
        const float t = 1.0f - 0.2f * distance;
        s = 1.0f - 1.1f * t * t;
    } else if (distance > 7.5f) {
        s = 0.16f * distance - 0.2f;
    }
    const CBattleGlobalParam& tuning = GetBattleGlobalParam();
    float scale = std::max(s, 0.15f) * tuning.targetCursorScale_Standard;
    if ((flags & 0x10) != 0) scale *= tuning.targetCursorScale_BossB;
    if ((flags & 0x20) != 0) scale *= tuning.targetCursorScale_BossM;
    return scale;
}

// Callers repeat this each frame they want the cursor, since StepTargetMarkers uses up the
// request. A marker is known by its handle and part together, so the same target keeps its slot
// and its animation state. The result is the slot's index plus one (the third slot gives 3), and 0
// means every slot is taken.
uint32_t CMenuBattle::RequestTargetMarker(const varo::TVector3& position, float size, uint32_t partId, uint8_t kind,
                                          uint32_t handle) {
    BATTLE_TARGET_MARKER* slot = nullptr;
    for (BATTLE_TARGET_MARKER& marker : markers) {
        if (marker.handle == handle && marker.partId == partId) {
            slot = &marker;
            break;
        }
    }
    if (slot == nullptr) {
        for (BATTLE_TARGET_MARKER& marker : markers) {
            if (marker.handle == 0 && marker.partId == 0) {
                slot = &marker;
                break;
            }
        }
    }
    if (slot == nullptr) return 0;
    slot->pos = position;
    slot->size = size;
    slot->request = 1;
    // The first request of a frame decides the kind. StepTargetMarkers sets it back to 0 once it
    // has used it.
    if (slot->kind == 0) slot->kind = kind;
    BTL_HUD_TARGET_INFO info;
    const IBattleHudLink* battle = Seam<IBattleHudLink>::Get();
    const bool known = battle != nullptr && battle->ReadTargetInfo(handle, info) && info.found != 0;
    // A target that is not a battle character gets no flags, so its cursor keeps the standard
    // size.
    slot->flags = known ? info.flags : 0;
    slot->handle = handle;
    slot->partId = partId;
    // A character at 0 HP shows no cursor on its whole; its parts may still be aimed at.
    if (partId == 0 && known && info.noHp != 0) slot->request = 0;
    return static_cast<uint32_t>(slot - markers) + 1;
}

void CMenuBattle::StepTargetMarkers() {
    constexpr uint32_t kDefaultSet = "Default"_h;
    const IBattleHudLink* battle = Seam<IBattleHudLink>::Get();
    BTL_HUD_PINCH_SOURCE source;
    // 0 stands for no battle and falls outside 3 to 5 like the closed states, so the cursors are
    // taken down below.
    const uint8_t hudState = battle != nullptr && battle->ReadPinchSource(source) ? source.hudState : 0;
    const varo::CCamera* camera = varo::GetCurrentCamera();
    for (uint32_t i = 0; i < kMarkerCount; ++i) {
        BATTLE_TARGET_MARKER& marker = markers[i];
        varo::CMenuLayerObject* layer = FindLayerInstance(kTargetMarkerLayer, i);
        if (layer == nullptr || layer->IsSetupPending() || layer->m_closing != 0) continue;
        if (!layer->IsAnimationEndAll(2, kDefaultSet)) layer->StopAnimation(2, kDefaultSet);
        // The request is used up here. A cursor whose target is not asked for again is therefore
        // hidden on the next step without a separate cancel call.
        const bool requested = marker.request != 0;
        marker.request = 0;
        if (hudState < 3 || hudState > 5) {
            // Only the first cursor is taken down while the heads-up is not up.
            if (i == 0) {
                layer->SetHidden(false, 0x40);
                layer->m_visible = 0;
                marker.shown = 0;
            }
            return;
        }
        const bool locked = marker.kind == 1 && battle != nullptr && battle->IsTargetLocked();
        // Uses the state from the start of the frame, so a marker entering state 2 or 5 in this
        // step becomes visible on the next one, when its layer is being opened.
        const bool visible = requested && marker.state >= 2;
        // A marker waits in 0 until it has a kind, then in 1 for what to do. Kind 1 with a target
        // lock goes 5, 6 and, when the lock ends, 7 and back to 0. Kind 2 goes 2, 3 and stays
        // there; if it turns into a locked kind 1, state 4 plays animation 2 and returns to 1,
        // from which 5 follows.
        switch (marker.state) {
        case 0:
            layer->StopAnimation(0, kDefaultSet);
            if (marker.kind != 0) marker.state = 1;
            break;
        case 1:
            if (requested) {
                if (marker.kind == 1) {
                    if (locked) marker.state = 5;
                } else {
                    marker.state = marker.kind == 2 ? 2 : 0;
                }
            }
            break;
        case 2:
            if (layer->IsClosed()) OpenHudLayer(*layer);
            if (layer->IsAnimationEnd(0, 0, kDefaultSet)) layer->PlayAnimationByIndex(0, 0, kDefaultSet);
            marker.state = 3;
            break;
        case 3:
            if (locked) marker.state = 4;
            break;
        case 4:
            layer->PlayAnimationByIndex(0, 2, kDefaultSet);
            marker.state = 1;
            break;
        case 5:
            if (layer->IsClosed()) OpenHudLayer(*layer);
            layer->SetAnimationEndFrame(0, 2, kDefaultSet);
            layer->PlayAnimationByIndex(0, 0, kDefaultSet);
            // State 5 lasts a single step and state 6 then holds while the lock lasts, so the cue
            // sounds once per lock and not every frame.
            PlayGameSoundCue(GetGameSoundManager(), nullptr, "sy0028"_h, nullptr);
            ++lockSounds;
            marker.state = 6;
            break;
        case 6:
            if (!locked || marker.kind != 1) {
                layer->PlayAnimationByIndex(0, 2, kDefaultSet);
                marker.state = 7;
            }
            break;
        case 7:
            marker.state = 0;
            break;
        default:
            if (!layer->IsClosed()) CloseHudLayer(*layer);  // held until the next heads-up begins
            break;
        }
        // Without a new request the last place and scale stay. Without a camera the distance
        // counts as 0, which gives the smallest cursor size.
        if (requested) {
            marker.shownPos = marker.pos;
            float distance = 0.0f;
            if (camera != nullptr) {
                const varo::TVector3& eye = camera->GetEye();
                const float dx = marker.pos.x - eye.x;
                const float dy = marker.pos.y - eye.y;
                const float dz = marker.pos.z - eye.z;
                distance = std::sqrt(dx * dx + dy * dy + dz * dz);
            }
            marker.shownScale = TargetCursorScale(distance, marker.flags);
            PlaceHudModel(layer->GetModelObject(), marker.pos, marker.shownScale);
        }
        layer->SetHidden(visible, 0x40);
        layer->m_visible = visible ? 1 : 0;
        marker.shown = visible ? 1 : 0;
        marker.kind = 0;
    }
}

void CMenuBattle::StepEscapeGauge() {
    const IBattleHudLink* battle = Seam<IBattleHudLink>::Get();
    BTL_HUD_ESCAPE_SOURCE source;
    if (battle == nullptr || !battle->ReadEscapeSource(source)) return;
    varo::CMenuLayerObject* layer = FindLayerInstance(kEscapeGaugeLayer, 0);
    if (layer == nullptr || layer->IsSetupPending()) return;
    // The gauge outlives the running: a character that stops with 0.8 seconds gathered keeps it
    // until the value has fallen to 0. While the layer plays its closing it is still placed and
    // shown, and only a closed one ends the step here.
    if ((source.limited != 0 && source.value <= 0.0f) || source.enabled == 0) {
        if (layer->IsClosed()) {
            layer->SetHidden(false, 0x40);
            // Makes the next appearance start right at the character, not glide in from where the
            // gauge was last seen.
            escapeFirst = 1;
            return;
        }
        CloseHudLayer(*layer);
    } else if (layer->IsClosed()) {
        OpenHudLayer(*layer);
    }
    layer->SetHidden(true, 0x40);
    const bool second = source.mode == 1;
    // The button bar's look follows the escape mode; it is asked for again only when that changes.
    if (escapeShownMode != (second ? 1 : 0)) {
        escapeShownMode = second ? 1 : 0;
        layer->SetNodeVisible("_230_btbar01"_h, !second);
        layer->SetTexture("btl08_00.q7tx"_h, second ? "btnbar_bg01"_h : "btnbar_bg00"_h, "btnbar_bg00"_h, 0, false);
    }
    if (source.hasAnchor == 0) return;
    const varo::TVector3 at(source.anchor[0], source.anchor[1], source.anchor[2]);
    if (escapeFirst != 0) {
        escapePos = at;
    } else {
        // Lag on the ground only: the gauge keeps the character's height.
        escapePos.x += (at.x - escapePos.x) * 0.7f;
        escapePos.z += (at.z - escapePos.z) * 0.7f;
        escapePos.y = at.y;
    }
    escapeFirst = 0;
    const varo::TVector3 place(escapePos.x, escapePos.y + 1.5f, escapePos.z);
    float scale = 0.0f;
    varo::CObject* model = layer->GetModelObject();
    if (!WorldPointScale(place, scale)) {
        // Behind the camera: no flipped or vanished gauge, it is not drawn this frame.
        layer->m_visible = 0;
        escapeScale = 0.0f;
        return;
    }
    layer->m_visible = 1;
    escapeScale = scale;
    PlaceHudModel(model, place, scale);
    const float count = GetBattleGlobalParam().encountEscapeCount;
    // The count must be above 0 because it is the divisor. With a count of 3, a value of 1.5 sets
    // the bar to 0.5. The rate is kept so that an unchanged bar is not sent again.
    if (count > 0.0f && source.value / count != escapeRate) {
        escapeRate = source.value / count;
        if (model != nullptr) {
            if (auto* gauge = dynamic_cast<varo::CMenuRateAnimeCtrl*>(model->FindProperty("CMenuRateAnimeCtrl"_h, false)))
                gauge->SetRateById("escape_bar"_h, 0, escapeRate);
        }
    }
}

void CMenuBattle::StepZozozGauge() {
    const IBattleHudLink* battle = Seam<IBattleHudLink>::Get();
    BTL_HUD_ZOZOZ_SOURCE source;
    if (battle == nullptr || !battle->ReadZozozSource(source)) return;
    varo::CMenuLayerObject* layer = FindLayerInstance(kZozozGaugeLayer, 0);
    if (layer == nullptr || layer->IsSetupPending()) return;
    // The close is sent only to a layer that is open and not already closing, so the closing
    // animation is not restarted by the following frames.
    if (source.shown != 0) {
        if (layer->IsClosed()) OpenHudLayer(*layer);
    } else if (!layer->IsClosed() && layer->m_closing == 0) {
        CloseHudLayer(*layer);
    }
    // Without a zozoz in the field party there is nothing to stand over: the gauge stays down.
    if (source.hasAnchor == 0) {
        layer->SetHidden(false, 0x40);
        layer->m_visible = 0;
        zozozScale = 0.0f;
        return;
    }
    layer->SetHidden(true, 0x40);
    const varo::TVector3 place(source.anchor[0], source.anchor[1] + 1.5f, source.anchor[2]);
    float scale = 0.0f;
    if (!WorldPointScale(place, scale)) {
        layer->m_visible = 0;
        zozozScale = 0.0f;
        return;
    }
    layer->m_visible = 1;
    zozozPos = place;
    zozozScale = scale;
    varo::CObject* model = layer->GetModelObject();
    PlaceHudModel(model, place, scale);
    const float time = GetBattleGlobalParam().tranceChargeTime;
    // The bar is full when the power reaches 20 times tranceChargeTime: with a time of 10, a power
    // of 100 gives 0.05 * 10 = 0.5. A time of 0 gives an empty bar and no division.
    const float rate = time > 0.0f ? 0.05f * (source.power / time) : 0.0f;
    if (rate < 0.0f || rate == zozozRate) return;  // a negative power leaves the bar as it is
    zozozRate = rate;
    auto* gauge = model != nullptr ? dynamic_cast<varo::CMenuRateAnimeCtrl*>(model->FindProperty("CMenuRateAnimeCtrl"_h, false))
                                   : nullptr;
    if (gauge == nullptr) return;
    varo::CMenuRateAnimeCtrl::RateAnimeEntry* entry = gauge->FindEntry("zozoz_bar"_h);
    if (entry == nullptr) return;
    // Set up only when none of tracks 0 to 2 is running, so that a bar in use is not started over
    // before its rate is written.
    if (!gauge->IsTrackActive(entry, 0) && !gauge->IsTrackActive(entry, 1) && !gauge->IsTrackActive(entry, 2))
        gauge->Setup(entry, 0);
    gauge->SetRateById("zozoz_bar"_h, 0, rate);
}

void CMenuBattle::StepTurretCursor() {
    const IBattleHudLink* battle = Seam<IBattleHudLink>::Get();
    varo::CMenuLayerObject* layer = FindLayerInstance(kTurretCursorLayer, 0);
    if (battle == nullptr || layer == nullptr || layer->IsSetupPending()) return;
    // The cursor's position is kept while no turret aims, so the next aiming starts from where the
    // last one ended.
    if (!battle->IsTurretAiming()) {
        if (!layer->IsClosed() && layer->m_closing == 0) CloseHudLayer(*layer);
        return;
    }
    const BTL_PLAYER_INPUT* input = GetBtlPlayerInput();
    const float x = input != nullptr ? input->turretX : 0.0f;
    const float y = input != nullptr ? input->turretY : 0.0f;
    // The cursor eases toward the aim (faster back to the middle when the stick rests).
    const float k = (x != 0.0f || y != 0.0f ? 0.125f : 0.25f) * varo::GetFrameTime() * 60.0f;
    turretPos.x += (50.0f * x - turretPos.x) * k;
    turretPos.y += (50.0f * y - turretPos.y) * k;
    turretPos.z -= turretPos.z * k;
    // The place is written before the layer is opened below, so the cursor does not first appear
    // at an old position.
    if (varo::CObject* model = layer->GetModelObject()) {
        const varo::TVector3& at = model->GetLocalPos();
        if (at.x != turretPos.x || at.y != turretPos.y || at.z != turretPos.z) model->SetLocalPos(turretPos);
    }
    if (layer->IsClosed()) OpenHudLayer(*layer);
}

// The shown mark is cleared first and set only once a layer has been asked to open, so each early
// return leaves it at 0. The character's object and model must both be there, otherwise an
// existing icon is taken down.
void CMenuBattle::ShowDodivHeadIcon() {
    dodivIconShown = 0;
    const IBattleHudLink* battle = Seam<IBattleHudLink>::Get();
    BTL_HUD_HEAD_SOURCE head;
    const bool placed = battle != nullptr && battle->ReadControlledHead(head) && head.hasObject != 0 && head.hasModel != 0;
    varo::CMenuLayerObject* layer = FindLayerInstance(kDodivHeadIconLayer, 0);
    if (!placed) {
        if (layer != nullptr) layer->SetHidden(false, 0x40);
        return;
    }
    if (layer != nullptr) {
        layer->SetHidden(true, 0x40);
        if (!layer->IsAnimationEnd(0, 2, 0)) layer->StopAnimation(0, 0);
    }
    // Made with its copies the first time it is asked for.
    if (layer == nullptr) SetLayerOpen(kDodivHeadIconLayer, 0, true);
    layer = FindLayerInstance(kDodivHeadIconLayer, 0);
    if (layer == nullptr) return;
    OpenHudLayer(*layer);
    dodivIconShown = 1;
    // The icon's two faces come from the skill icon pack, into the nodes its naming table names.
    varo::CObject* model = layer->GetModelObject();
    auto* names = model != nullptr ? dynamic_cast<varo::CMenuNamingSetting*>(model->FindProperty("CMenuNamingSetting"_h, false))
                                   : nullptr;
    if (names != nullptr) {
        constexpr uint32_t kGroup = "icon_dummy_dodiv"_h;
        // The pairing is crossed: the first picture goes to entry 1 of the naming group and the
        // second to entry 0.
        layer->SetTexture("ic_skill_ex00.q7tx"_h, "t00010_01_01"_h, names->GetName(kGroup, 1), 0, false);
        layer->SetTexture("ic_skill_ex00.q7tx"_h, "t00010_02_01"_h, names->GetName(kGroup, 0), 0, false);
    }
    // Placed at once, so the icon does not spend its first frame where it was last drawn.
    UpdateDodivHeadIcon();
}

// The mark drops at once although the layer may still play its closing.
void CMenuBattle::HideDodivHeadIcon() {
    if (varo::CMenuLayerObject* layer = FindLayerInstance(kDodivHeadIconLayer, 0)) CloseHudLayer(*layer);
    dodivIconShown = 0;
}

void CMenuBattle::SetDodivHeadIconVariant(bool flag) {
    varo::CMenuLayerObject* layer = FindLayerInstance(kDodivHeadIconLayer, 0);
    if (layer == nullptr) return;
    const uint32_t set = flag ? "Default00"_h : "Default01"_h;
    // A set still playing on track 2 is stopped before it is started again, so the change begins
    // from its first frame.
    if (!layer->IsAnimationEnd(2, 0, set)) layer->StopAnimation(2, set);
    layer->PlayAnimationByIndex(2, 0, set);
}

void CMenuBattle::UpdateDodivHeadIcon() {
    varo::CMenuLayerObject* layer = FindLayerInstance(kDodivHeadIconLayer, 0);
    const IBattleHudLink* battle = Seam<IBattleHudLink>::Get();
    BTL_HUD_HEAD_SOURCE head;
    if (layer == nullptr || battle == nullptr || !battle->ReadControlledHead(head)) return;
    const auto hide = [&] {
        layer->SetHidden(false, 0x40);
        layer->m_visible = 0;
        dodivIconScale = 0.0f;
    };
    if (head.hasBones == 0) return hide();
    varo::TVector3 p(head.position[0], head.position[1] + head.headHeight, head.position[2]);
    float scale = 0.0f;
    // Raised by the size it is drawn at there, then sized at the raised point; a point at or
    // behind the camera hides the icon instead of a zero or negative scale.
    if (!WorldPointScale(p, scale)) return hide();
    // The lift grows with the root of the size: 1.157 units at scale 1 and about 0.58 at scale
    // 0.25. The raised point has a depth of its own, which is why the scale is taken a second time
    // below.
    p.y += 1.157f * std::sqrt(scale);
    if (!WorldPointScale(p, scale)) return hide();
    layer->m_visible = 1;
    dodivIconPos = p;
    dodivIconScale = scale;
    PlaceHudModel(layer->GetModelObject(), p, scale);
}

namespace chara_status_panel_detail {

// The global control-flag bit that takes the enemy panels down on field maps.
constexpr uint32_t kCharaStatusFieldLockBit = 0x1;
// UpdatePanelShown switches these four together; a node left out would stay visible when the bar
// is taken away.
constexpr uint32_t kCharaStatusBarNodes[4] = {"_110_emy_bar01_bg00"_h, "_110_emy_bar01_bg01"_h,
                                              "_110_emy_bar01_bg02"_h, "_120_emy_bar01"_h};
// The level and name are written to the first of these; all three are shown and hidden as one.
constexpr uint32_t kCharaStatusTexts[3] = {"_text_110_emy_bar01_bg00"_h, "_text_110_emy_bar01_bg01"_h,
                                           "_text_110_emy_bar01_bg02"_h};

// The copy's "bar_hp" entry, its tracks set up first when none of them is (with `setUp`); null
// without a model, its rate component or the entry.
varo::CMenuRateAnimeCtrl::RateAnimeEntry* CharaStatusBarEntry(varo::CMenuLayerObject* layer,
                                                              varo::CMenuRateAnimeCtrl*& ctrl, bool setUp) {
    // The rate component comes back through ctrl even when the entry is missing, so callers have
    // to test the returned entry before they use ctrl. TakeCharaStatusCopyDown passes setUp as
    // false, because a copy being put away should not have its tracks started.
    varo::CObject* model = layer != nullptr ? layer->GetModelObject() : nullptr;
    ctrl = model != nullptr ? dynamic_cast<varo::CMenuRateAnimeCtrl*>(model->FindProperty("CMenuRateAnimeCtrl"_h, false))
                            : nullptr;
    varo::CMenuRateAnimeCtrl::RateAnimeEntry* entry = ctrl != nullptr ? ctrl->FindEntry("bar_hp"_h) : nullptr;
    if (entry == nullptr) return nullptr;
    if (setUp && !ctrl->IsTrackActive(entry, 0) && !ctrl->IsTrackActive(entry, 1) && !ctrl->IsTrackActive(entry, 2))
        ctrl->Setup(entry, 0);
    return entry;
}

// The share an enemy's bar shows: never below the least shown share (a standing enemy at 1 HP
// still shows a sliver), 1 when its HP cannot be read.
float CharaStatusBarRate(const BTL_HUD_ENEMY_SOURCE& source) {
    if (source.hasData == 0 || source.maxHp == 0) return 1.0f;
    const float rate = static_cast<float>(source.curHp) / static_cast<float>(source.maxHp);
    // With a least share of 0.05, 1 HP of 1000 shows 0.05 and not 0.001. 0 HP gets the same share,
    // but off the field UpdateObjectPanel hides the whole copy then.
    return std::max(rate, GetBattleGlobalParam().hpBarViewMinRate);
}

// Panel copy i's bar put back and the copy hidden (no update, not drawn) and closed.
void TakeCharaStatusCopyDown(varo::CMenuLayerObject* layer) {
    if (layer == nullptr) return;
    // The bar's tracks are stopped before the copy is closed, so a running HP move does not carry
    // on into the next enemy that takes this copy.
    varo::CMenuRateAnimeCtrl* ctrl = nullptr;
    if (varo::CMenuRateAnimeCtrl::RateAnimeEntry* entry = CharaStatusBarEntry(layer, ctrl, false))
        ctrl->StopTracks(entry, varo::CMenuRateAnimeCtrl::kAllTracks);
    layer->SetHidden(false, 0x40);
    layer->m_visible = 0;
    layer->ForceClose();
}

}  // namespace chara_status_panel_detail

// Enemies are scanned before the panels are walked, so a panel taken this frame is also updated
// this frame. A panel whose object is known goes through UpdateObjectPanel; one without an object
// gets its name, font and status icons here and is not placed.
void CMenuCharaStatus::Step() {
    CLuaMenuObject::Step();
    if (!IsRunning()) return;
    if (started == 0 && varo::GetResourceGroupRef() != nullptr) StartPanels();
    const IBattleHudLink* battle = Seam<IBattleHudLink>::Get();
    const bool iconsReady = groupAcquired != 0 && !varo::IsResourceGroupLoading(m_groupTable, kStatusGroup);
    ScanEnemies();
    for (uint32_t i = 0; i < kPanelCount; ++i) {
        ENEMY_STATUS_SLOT& panel = panels[i];
        if (panel.chara == 0 && panel.object == 0) {
            // A slot with neither a character nor an object but still in a state other than free
            // is a leftover. The forced close puts its copy back too, and does not lower the
            // count.
            if (panel.state != kPanelFree) ClosePanel(i, true);
            continue;
        }
        // The handle is checked before anything is read: once the character has gone, its panel
        // closes and the slot can be used again.
        if (panel.chara != 0 && (battle == nullptr || !battle->IsCharaLive(panel.chara))) {
            ClosePanel(i, false);
            continue;
        }
        BTL_HUD_ENEMY_SOURCE source;
        const bool read = battle != nullptr && battle->ReadEnemyPanelSource(panel.chara, panel.object, source);
        if (panel.object != 0 && read) {
            UpdateObjectPanel(i, source, iconsReady);
            continue;
        }
        // A character's panel before its field object is known (a hit brought it up): it takes
        // its name and statuses, and is placed once the object is there.
        if (panel.state == kPanelNew && iconsReady) SetupNewPanel(i, read ? &source : nullptr);
        if (panel.state == kPanelShown && battle != nullptr) ApplyPanelFont(i, battle->GetLeaderLevel());
        if (panel.state == kPanelShown) ShowPanelStatusIcons(i, read ? &source : nullptr);
    }
}

void CMenuCharaStatus::StartPanels() {
    // Set before anything can fail, so a screen without menu data or panel copies does not try
    // again every frame. groupAcquired then stays 0, which keeps iconsReady false and tells Term
    // there is nothing to release.
    started = 1;
    mode = 0;
    ResetPanels();
    // The copies are made once, closed; each opens when a panel takes it. Without copies the
    // screen shows nothing and takes no icons.
    if (!IsMenuDataLoaded() || !CreateLayer(kPanelLayer)) {
        ResetPanels();
        return;
    }
    m_groupTable = varo::GetResourceGroupRef();
    varo::AcquireResourceGroup(m_groupTable, kStatusGroup);
    groupAcquired = 1;
}

// Empties every slot together with its copy, and therefore may set the count to 0 directly,
// without going through ClosePanel.
void CMenuCharaStatus::ResetPanels() {
    for (uint32_t i = 0; i < kPanelCount; ++i) {
        panels[i] = ENEMY_STATUS_SLOT{};
        chara_status_panel_detail::TakeCharaStatusCopyDown(FindLayerInstance(kPanelLayer, i));
    }
    activeCount = 0;
}

void CMenuCharaStatus::SetPanelCopyHidden(uint32_t i, bool hidden) {
    panels[i].hidden = hidden ? 1 : 0;
    varo::CMenuLayerObject* layer = FindLayerInstance(kPanelLayer, i);
    if (layer == nullptr) return;
    layer->SetHidden(!hidden, 0x40);
    layer->m_visible = hidden ? 0 : 1;
}

// False means the panel was closed and its slot is free; true means the slot is kept, even if
// nothing is drawn this frame. The checks run from those that end the panel to those that only
// hide it.
bool CMenuCharaStatus::UpdateObjectPanel(uint32_t i, const BTL_HUD_ENEMY_SOURCE& source, bool iconsReady) {
    using namespace chara_status_panel_detail;
    ENEMY_STATUS_SLOT& panel = panels[i];
    const bool field = source.fieldMap != 0;
    const bool character = panel.chara != 0 && source.found != 0;
    // On the field a script's lock takes every panel down; elsewhere only a character's panel
    // shows, and not one its generate slot keeps without an HP bar.
    const bool allowed = field ? (GetFunyaCtrlFlagWord() & kCharaStatusFieldLockBit) == 0
                               : character && source.panelHidden == 0;
    // Off the field a character in battle keeps its panel at any distance. On the field only
    // nearness counts.
    const bool fighting = !field && character && source.active != 0;
    // The tuned distance is compared with a squared distance, so it counts as a square: 400
    // reaches 20 units. A negative distanceSq means unknown and is not near.
    const bool near = source.distanceSq >= 0.0f && source.distanceSq <= EnableDistance(field);
    if (!allowed || source.objectLive == 0 || source.modelActive == 0 || !(near || fighting)) {
        ClosePanel(i, false);
        return false;
    }
    // Nothing more until the panel's copy and its layout model are there (a panel beyond the
    // copies the data holds waits for a free one).
    varo::CMenuLayerObject* layer = FindLayerInstance(kPanelLayer, i);
    if (layer == nullptr || layer->GetModelObject() == nullptr || layer->m_pModel == nullptr) return true;
    // An object still building, or not shown, hides its panel (the slot stays).
    const bool built = source.objectState >= 2 && source.objectState <= 4 && source.objectShown != 0;
    if (!built) {
        SetPanelCopyHidden(i, true);
        return true;
    }
    const bool down = !field && source.hasData != 0 && (source.curHp == 0 || source.maxHp < 1);
    SetPanelCopyHidden(i, down);
    if (!field) {
        varo::CMenuRateAnimeCtrl* ctrl = nullptr;
        // Track 1 is set straight to the current share each frame, while AnimatePanelHp moves
        // track 0 over time. After a hit the two therefore show the new value and the loss running
        // down behind it.
        if (varo::CMenuRateAnimeCtrl::RateAnimeEntry* entry = CharaStatusBarEntry(layer, ctrl, true))
            ctrl->SetRate(entry, 1, CharaStatusBarRate(source));
    }
    if (const IBattleHudLink* battle = Seam<IBattleHudLink>::Get()) ApplyPanelFont(i, battle->GetLeaderLevel());
    layer->SetNodeVisible("_110_emy_mark00"_h, panel.markShown != 0);
    ShowPanelStatusIcons(i, &source);
    if (panel.state == kPanelShown) {
        UpdatePanelShown(i, source);
    } else if (panel.state == kPanelNew && iconsReady) {
        // Setting up only fills the panel and marks it shown. Its bar, texts and type icon are
        // first switched, and the panel first placed, by UpdatePanelShown on the next step.
        SetupNewPanel(i, &source);
    }
    return true;
}

void CMenuCharaStatus::UpdatePanelShown(uint32_t i, const BTL_HUD_ENEMY_SOURCE& source) {
    using namespace chara_status_panel_detail;
    ENEMY_STATUS_SLOT& panel = panels[i];
    bool bars = false;
    bool texts = true;
    bool type = false;
    if (source.fieldMap == 0) {
        // The outcomes: on the field the texts alone; off it, at 0 HP, nothing; an active enemy
        // gets bar, name and type icon; an inactive one the name alone; one with its name hidden
        // the bar alone.
        if (source.hasData == 0 || source.curHp > 0) {
            // An enemy fighting shows its bar; one the scripts keep to its bar shows it without
            // its name.
            bars = source.active != 0 || source.nameHidden != 0;
            texts = source.nameHidden == 0;
            type = source.active != 0 && panel.typeIconShown != 0 && texts;
        } else {
            texts = false;
        }
    }
    // A boss battle's opening shows no enemy panel's contents.
    if (mode == 1 && source.bossBattle != 0) bars = texts = type = false;
    panel.barsShown = bars ? 1 : 0;
    panel.textsShown = texts ? 1 : 0;
    panel.typeShown = type ? 1 : 0;
    if (varo::CMenuLayerObject* layer = FindLayerInstance(kPanelLayer, i)) {
        for (const uint32_t node : kCharaStatusBarNodes) layer->SetNodeVisible(node, bars);
        layer->SetNodeVisible("_110_emy_type"_h, type);
        for (const uint32_t text : kCharaStatusTexts) varo::SetMenuLayerTextVisible(*layer, text, texts);
    }
    // An object without a size record has no height or radius to place by, and a hidden copy must
    // not be made visible again by the placement.
    if (source.hasSize != 0 && panel.hidden == 0) PlaceObjectPanel(i, source);
}

void CMenuCharaStatus::SetupNewPanel(uint32_t i, const BTL_HUD_ENEMY_SOURCE* source) {
    ENEMY_STATUS_SLOT& panel = panels[i];
    varo::CMenuLayerObject* layer = FindLayerInstance(kPanelLayer, i);
    if (layer != nullptr) {
        // The slot's icon ids are cleared first, since the panel before may have left its own
        // there, and then filled for this copy.
        std::fill(std::begin(statusIcons[i]), std::end(statusIcons[i]), 0u);
        CreateStatusIconPrimitive(m_menuId, kPanelLayer, i, "StatusIcon"_h, 3, "_110_emy_ic00", "_pos_emy_ic", 0,
                                  statusIcons[i], 0);
        if (CMenuIconSwapComponent* icons = FindMenuIconSwap(layer->GetModelObject())) {
            ICON_SWAP_REQUEST mark;
            mark.node = "_110_emy_mark00"_h;
            mark.textureSlot = "btl_emy_mark00"_h;
            mark.a = "minimap"_h;
            mark.b = "minimap"_h;
            mark.c = "mm_ic0100060"_h;
            mark.kind = CMenuIconSwapComponent::kGroupTexture;
            icons->SetIcon(mark);
        }
    }
    SetPanelName(i);
    panel.state = kPanelShown;
    if (layer != nullptr && source != nullptr && source->fieldMap == 0)
        panel.typeIconShown = SetEnemyTypeIcon(*layer, static_cast<uint32_t>(source->typeFlags), "_110_emy_type"_h) ? 1 : 0;
}

void CMenuCharaStatus::ShowPanelStatusIcons(uint32_t i, const BTL_HUD_ENEMY_SOURCE* source) {
    varo::CMenuLayerObject* layer = FindLayerInstance(kPanelLayer, i);
    if (layer == nullptr) return;
    char name[32];
    // All three nodes are switched off first, because SetStatusIconNodes below is not reached in
    // every case. A status that has run out would otherwise stay on show.
    for (uint32_t n = 0; n < 3; ++n) {
        std::snprintf(name, sizeof name, "_110_emy_ic%02u", n);
        layer->SetNodeVisible(varo::CalcNameHash(name), false);
    }
    // On the field the panels show no statuses; a panel over a field object has none to show.
    if (source == nullptr || source->fieldMap != 0 || panels[i].chara == 0) return;
    SetStatusIconNodes(m_menuId, kPanelLayer, i, "_110_emy_ic", "btl_emy_dic", source->addStatusHandle);
}

void CMenuCharaStatus::SetPanelName(uint32_t i) {
    ENEMY_STATUS_SLOT& panel = panels[i];
    char name[64];
    const varo::NounInfoRecord* word = panel.paramId != 0 ? GetCharaNameOfParam(panel.paramId) : nullptr;
    if (word != nullptr) {
        varo::FormatNameByGrammar(name, sizeof name, word, nullptr);
    } else {
        // A missing name still gives a readable panel: without a prefix text either, an enemy of
        // level 12 reads "Lv.12 ErrorName". The whole line is cut to the size of panel.name.
        std::snprintf(name, sizeof name, "%s", "ErrorName");
    }
    const char* prefix = GetSystemTextString("sysmes_txt_lv"_h);
    std::snprintf(panel.name, sizeof panel.name, "%s%u %s", prefix != nullptr ? prefix : "Lv.", panel.level, name);
    if (varo::CMenuLayerObject* layer = FindLayerInstance(kPanelLayer, i))
        varo::SetMenuLayerText(*layer, "_text_110_emy_bar01_bg00"_h, panel.name);
}

void CMenuCharaStatus::ApplyPanelFont(uint32_t i, int32_t leaderLevel) {
    static constexpr uint32_t kFonts[5] = {"battle_enemy_higher_lv_font"_h, "battle_enemy_high_lv_font"_h,
                                           "battle_enemy_lv_font"_h, "battle_enemy_low_lv_font"_h,
                                           "battle_enemy_low_lv_font"_h};
    ENEMY_STATUS_SLOT& panel = panels[i];
    // The table is indexed by the category of the enemy's level less the leader's, so the category
    // has to stay within 0 to 4. Categories 3 and 4 share a font. The font is sent only when it
    // changes, which lets Step call this every frame.
    const uint32_t font = kFonts[CMenuBattle::GetLevelDiffCategory(static_cast<int32_t>(panel.level) - leaderLevel)];
    if (font == panel.font) return;
    panel.font = font;
    if (varo::CMenuLayerObject* layer = FindLayerInstance(kPanelLayer, i))
        varo::SetMenuLayerTextFont(*layer, "_text_110_emy_bar01_bg00"_h, font);
}

// Near the camera this is the curve of DepthScale, but without its flat stretch from 11 to 12, and
// the growth beyond 11 is tuned. With a far factor of 0.5 and a size of 1, depth 22 gives 1 + (2 -
// 1) * 0.5 = 1.5.
float CMenuCharaStatus::PanelScale(float depth, bool fieldMap) {
    const CBattleGlobalParam& tuning = GetBattleGlobalParam();
    const float far = fieldMap ? tuning.enemyStatusFar_Field : tuning.enemyStatusFar_Dungeon;
    const float size = fieldMap ? tuning.enemyStatusScale_Field : tuning.enemyStatusScale_Dungeon;
    float v = 1.0f;
    if (depth < 11.0f) {
        const float t = 1.0f - depth / 11.0f;
        v = 1.0f - t * t;
    } else if (depth > 11.0f) {
        v = 1.0f + (depth / 11.0f - 1.0f) * far;
    }
    return v * size;
}

bool CMenuCharaStatus::PlacePanel(const varo::TVector3& anchor, float radius, bool fieldMap, varo::TVector3& place,
                                  float& scale) {
    const varo::CCamera* camera = varo::GetCurrentCamera();
    if (camera == nullptr) return false;
    const varo::TMatrix44& view = camera->GetView();
    const auto depthOf = [&](const varo::TVector3& p) {
        return -(view.m[2][0] * p.x + view.m[2][1] * p.y + view.m[2][2] * p.z + view.m[2][3]);
    };
    const float anchorDepth = depthOf(anchor);
    if (!(anchorDepth > 0.0f)) return false;
    place = anchor;
    const varo::TVector3& eye = camera->GetEye();
    const float dx = eye.x - anchor.x;
    const float dy = eye.y - anchor.y;
    const float dz = eye.z - anchor.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length > 0.0f) {
        // Brings the panel out of the enemy's body toward the eye by its radius plus 1.5 units.
        // With a radius of 0.5 and the eye 10 away, k is 0.2 and the panel moves 2 units.
        const float k = (radius + 1.5f) / length;
        const varo::TVector3 candidate(anchor.x + dx * k, anchor.y + dy * k, anchor.z + dz * k);
        // The moved point is refused if it would lie deeper than the anchor. With the eye nearer
        // than radius plus 1.5 it can land behind the camera; ProjectWorldLayout then refuses it
        // and the panel is not drawn.
        if (!(depthOf(candidate) > anchorDepth)) place = candidate;
    }
    scale = PanelScale(depthOf(place), fieldMap);
    return true;
}

bool ProjectWorldLayout(const varo::TVector3& place, float scale, varo::TVector3& screen, float& screenScale) {
    constexpr float kWidth = 1920.0f, kHeight = 1080.0f;  // the 2D menu camera's reference screen
    const varo::CCamera* camera = varo::GetCurrentCamera();
    if (camera == nullptr) return false;
    const varo::TMatrix44 viewProjection = varo::MulMatrix44(camera->GetProjectionMatrix(), camera->GetView());
    const float p[4] = {place.x, place.y, place.z, 1.0f};
    float clip[4];
    for (int r = 0; r < 4; ++r) {
        // The matrices multiply a column vector, so each row gives one clip coordinate. The fourth
        // is the divisor for the perspective, and it has to be above 0 before the other two mean
        // anything.
        clip[r] = viewProjection.m[r][0] * p[0] + viewProjection.m[r][1] * p[1] + viewProjection.m[r][2] * p[2] +
                  viewProjection.m[r][3] * p[3];
    }
    if (!(clip[3] > 0.0f) || !std::isfinite(clip[0] / clip[3]) || !std::isfinite(clip[1] / clip[3])) return false;
    // Maps the -1 to 1 range onto the reference screen. The middle gives x 960 and row 540; rows
    // count from the top, and the layout's y runs upward, so the place is (960, -540).
    const float x = (clip[0] / clip[3] + 1.0f) * 0.5f * kWidth;
    const float row = (1.0f - clip[1] / clip[3]) * 0.5f * kHeight;
    screen = varo::TVector3(x, -row, 0.0f);
    // One world unit at that depth spans the projection's vertical factor times half the screen.
    const float pixelsPerUnit = camera->GetProjectionMatrix().m[1][1] * 0.5f * kHeight / clip[3];
    screenScale = scale * kWorldLayoutUnit * pixelsPerUnit;
    return std::isfinite(screenScale);
}

float CMenuCharaStatus::EnableDistance(bool fieldMap) {
    const CBattleGlobalParam& tuning = GetBattleGlobalParam();
    return fieldMap ? tuning.enemyStatusEnableDistance_Field : tuning.enemyStatusEnableDistance_Dungeon;
}

CMenuCharaStatus::ENEMY_STATUS_SLOT* CMenuCharaStatus::TakeFreePanel() {
    // activeCount counts the slots in use and is raised here, before the slot holds anything. The
    // caller has to set chara or object right away; otherwise the slot still looks free and would
    // be counted a second time.
    if (activeCount + 1 > kActiveLimit) return nullptr;
    for (ENEMY_STATUS_SLOT& panel : panels) {
        if (panel.chara != 0 || panel.object != 0) continue;
        panel = ENEMY_STATUS_SLOT{};
        panel.state = kPanelNew;
        ++activeCount;
        // A copy hidden by the close of the panel before it shows again, and opened afresh: a
        // close still pending is cancelled, the copy put closed and asked to open.
        const auto index = static_cast<uint32_t>(&panel - panels);
        if (varo::CMenuLayerObject* layer = FindLayerInstance(kPanelLayer, index)) {
            layer->SetHidden(true, 0x40);
            if (IsMenuDataLoaded()) {
                layer->CancelClose();
                layer->ForceClose();
                NotifyOpenLayer(*layer);
            }
        }
        return &panel;
    }
    return nullptr;
}

void CMenuCharaStatus::PlaceObjectPanel(uint32_t i, const BTL_HUD_ENEMY_SOURCE& source) {
    ENEMY_STATUS_SLOT& panel = panels[i];
    // The anchor is the top of the object, its position raised by its height.
    const varo::TVector3 anchor(source.position[0], source.position[1] + source.height, source.position[2]);
    varo::TVector3 place;
    float scale = 0.0f;
    varo::CMenuLayerObject* layer = FindLayerInstance(kPanelLayer, i);
    if (!PlacePanel(anchor, source.radius, source.fieldMap != 0, place, scale)) {
        // Behind the camera: not drawn, but the panel keeps its slot.
        panel.placed = 0;
        if (layer != nullptr) layer->m_visible = 0;
        return;
    }
    varo::TVector3 screen;
    float screenScale = 0.0f;
    if (!ProjectWorldLayout(place, scale, screen, screenScale)) {
        panel.placed = 0;
        if (layer != nullptr) layer->m_visible = 0;
        return;
    }
    panel.placed = 1;
    if (layer != nullptr) layer->m_visible = 1;
    panel.shownPos = place;
    if (scale > 0.0f) panel.shownScale = scale;
    // The camera moves each frame, so the place on the screen is written whenever it changes.
    varo::CObject* model = layer != nullptr ? layer->GetModelObject() : nullptr;
    if (model == nullptr) return;
    const varo::TVector3& at = model->GetLocalPos();
    if (at.x != screen.x || at.y != screen.y || at.z != screen.z) model->SetLocalPos(screen);
    const varo::TVector3& size = model->GetLocalScale();
    // A scale of 0 or less keeps the size from before, while the place is still written.
    if (scale > 0.0f && (size.x != screenScale || size.y != screenScale || size.z != screenScale))
        model->SetLocalScale(varo::TVector3(screenScale, screenScale, screenScale));
}

// The list is taken fresh each frame and characters that already have a panel are skipped, so each
// gets one panel. The scan stops at the limit, and characters left over are tried again when a
// panel closes.
void CMenuCharaStatus::ScanEnemies() {
    const IBattleHudLink* battle = Seam<IBattleHudLink>::Get();
    if (battle == nullptr) return;
    uint32_t charas[kBtlHudCharaCapacity];
    const uint32_t count = battle->CollectBattleCharas(charas, kBtlHudCharaCapacity);
    for (uint32_t i = 0; i < count && activeCount + 1 <= kActiveLimit; ++i) {
        if (FindPanel(charas[i]) == nullptr) AddEnemyPanel(charas[i]);
    }
}

bool CMenuCharaStatus::AddEnemyPanel(uint32_t chara) {
    const IBattleHudLink* battle = Seam<IBattleHudLink>::Get();
    BTL_HUD_ENEMY_SOURCE source;
    if (activeCount + 1 > kActiveLimit || battle == nullptr || !battle->ReadEnemyPanelSource(chara, 0, source)) return false;
    // Only standard enemies, flag 0x40, get a panel this way. They must also be near enough or
    // already fighting; distance alone does not rule out an active one.
    if (source.found == 0 || (source.flags & 0x40) == 0) return false;
    const bool near = source.distanceSq >= 0.0f && source.distanceSq <= EnableDistance(source.fieldMap != 0);
    if (!near && source.active == 0) return false;
    ENEMY_STATUS_SLOT* panel = TakeFreePanel();
    if (panel == nullptr) return false;
    panel->chara = chara;
    panel->object = source.objectHandle;
    panel->dataHandle = source.dataHandle;
    panel->flags = source.flags;
    panel->level = source.level;
    panel->paramId = source.paramId;
    panel->markShown = source.markShown;
    // The bar starts at the character's share (the least shown share for one still standing).
    const float rate = CMenuBattle::BossHpRate(source.curHp, source.maxHp, false);
    panel->hp.before = panel->hp.after = rate;
    varo::CMenuRateAnimeCtrl* ctrl = nullptr;
    const auto index = static_cast<uint32_t>(panel - panels);
    if (varo::CMenuRateAnimeCtrl::RateAnimeEntry* entry =
            chara_status_panel_detail::CharaStatusBarEntry(FindLayerInstance(kPanelLayer, index), ctrl, true)) {
        // Both tracks start at the same share, so a new panel does not open with a bar running
        // down from a full one.
        ctrl->SetRate(entry, 0, rate);
        ctrl->SetRate(entry, 1, rate);
    }
    return true;
}

// For a field object without a battle character: chara stays 0, and level and name come from the
// caller. An object that already has a panel is refused, even one shown for its character. Off the
// field such a panel does not last, since UpdateObjectPanel wants a character there.
bool CMenuCharaStatus::RequestObjectPanel(uint32_t object, uint32_t paramId, uint32_t level) {
    const IBattleHudLink* battle = Seam<IBattleHudLink>::Get();
    BTL_HUD_ENEMY_SOURCE source;
    if (object == 0 || battle == nullptr || !battle->ReadEnemyPanelSource(0, object, source) || source.objectLive == 0)
        return false;
    if (activeCount + 1 > kActiveLimit) return false;
    for (const ENEMY_STATUS_SLOT& panel : panels) {
        if (panel.object == object) return false;
    }
    if (!(source.distanceSq >= 0.0f && source.distanceSq <= EnableDistance(source.fieldMap != 0))) return false;
    ENEMY_STATUS_SLOT* panel = TakeFreePanel();
    if (panel == nullptr) return false;
    panel->object = object;
    panel->paramId = paramId;
    panel->level = level;
    return true;
}

// before and after are shares of the maximum, like those AddEnemyPanel stores, not HP. A character
// without a panel is passed over quietly. The values are recorded even when the copy has no bar to
// move.
void CMenuCharaStatus::AnimatePanelHp(float before, float after, uint32_t chara) {
    const IBattleHudLink* battle = Seam<IBattleHudLink>::Get();
    BTL_HUD_ENEMY_SOURCE source;
    if (chara == 0 || battle == nullptr || !battle->ReadEnemyPanelSource(chara, 0, source) || source.found == 0) return;
    if (source.maxHp == 0) return;
    for (uint32_t i = 0; i < kPanelCount; ++i) {
        ENEMY_STATUS_SLOT& panel = panels[i];
        if (panel.chara != chara) continue;
        panel.hp.before = before;
        panel.hp.after = after;
        ++panel.hp.changes;
        varo::CMenuLayerObject* layer = FindLayerInstance(kPanelLayer, i);
        varo::CObject* model = layer != nullptr ? layer->GetModelObject() : nullptr;
        auto* ctrl = model != nullptr ? dynamic_cast<varo::CMenuRateAnimeCtrl*>(model->FindProperty("CMenuRateAnimeCtrl"_h, false))
                                      : nullptr;
        if (varo::CMenuRateAnimeCtrl::RateAnimeEntry* entry = ctrl != nullptr ? ctrl->FindEntry("bar_hp"_h) : nullptr) {
            entry->speed = 0.02f;
            ctrl->StartRateMove(entry, 0, before, after, 60.0f);
        }
    }
}

void CMenuCharaStatus::ReplacePanelHandle(uint32_t oldChara, uint32_t newChara) {
    // Free slots hold handle 0, so replacing 0 would hand the new character every one of them.
    if (oldChara == 0) return;
    for (ENEMY_STATUS_SLOT& panel : panels) {
        if (panel.chara == oldChara) panel.chara = newChara;
    }
}

// The new level comes from the caller, not from the battle data. It is taken only when the object
// is live and the copy has its model, so the stored level and the written text change together.
// The font follows by itself, because ApplyPanelFont compares it on the next step.
void CMenuCharaStatus::RefreshPanelLevel(uint32_t level, uint32_t chara) {
    const IBattleHudLink* battle = Seam<IBattleHudLink>::Get();
    if (chara == 0 || battle == nullptr) return;
    for (uint32_t i = 0; i < kPanelCount; ++i) {
        ENEMY_STATUS_SLOT& panel = panels[i];
        if (panel.chara != chara) continue;
        BTL_HUD_ENEMY_SOURCE source;
        if (!battle->ReadEnemyPanelSource(panel.chara, panel.object, source) || source.objectLive == 0) continue;
        varo::CMenuLayerObject* layer = FindLayerInstance(kPanelLayer, i);
        if (layer == nullptr || layer->GetModelObject() == nullptr) continue;
        panel.level = level;
        SetPanelName(i);
    }
}

void CMenuCharaStatus::Term() {
    // A screen ended before its set-up took nothing: nothing to give back.
    if (groupAcquired != 0) varo::ReleaseResourceGroup(m_groupTable, kStatusGroup);
    groupAcquired = 0;
    m_groupTable = nullptr;
    CLuaMenuObject::Term();
}

CMenuCharaStatus::ENEMY_STATUS_SLOT* CMenuCharaStatus::FindPanel(uint32_t chara) {
    // Free slots carry handle 0, so without this check a search for 0 would return a free slot as
    // if it were someone's panel.
    if (chara == 0) return nullptr;
    for (ENEMY_STATUS_SLOT& panel : panels) {
        if (panel.chara == chara) return &panel;
    }
    return nullptr;
}

// Applies none of the distance or side checks of AddEnemyPanel, but the limit on active panels
// still holds, and null comes back when it is reached. The new panel has no level, name source or
// object yet; the caller has to fill them in.
CMenuCharaStatus::ENEMY_STATUS_SLOT* CMenuCharaStatus::FindOrAddPanel(uint32_t chara) {
    if (ENEMY_STATUS_SLOT* panel = FindPanel(chara)) return panel;
    if (chara == 0) return nullptr;
    ENEMY_STATUS_SLOT* panel = TakeFreePanel();
    if (panel != nullptr) panel->chara = chara;
    return panel;
}

void CMenuCharaStatus::ClosePanel(uint32_t i, bool forced) {
    if (i >= kPanelCount) return;
    ENEMY_STATUS_SLOT& panel = panels[i];
    const bool used = panel.chara != 0 || panel.object != 0;
    if (!used && !forced) return;
    // Only a panel in use was counted: a forced close of a free one must not wrap the count.
    if (used && activeCount != 0) --activeCount;
    panel = ENEMY_STATUS_SLOT{};
    chara_status_panel_detail::TakeCharaStatusCopyDown(FindLayerInstance(kPanelLayer, i));
}

// Entries are appended as they come, without a check for duplicates. When the array is full the
// new one is refused and the old ones stay.
bool CMenuCharaStatus::AddCharaStatusEntry(uint32_t object, uint8_t level, uint32_t charaParamId, uint8_t questTarget) {
    if (statusCount >= kPanelCount) return false;
    statusEntries[statusCount++] = STATUS_ENTRY{object, level, charaParamId, questTarget};
    return true;
}

bool CMenuBattle::AssignFunyaStatusSlots() {
    // The handles are cleared first, so after a failure the slots are empty and RefreshFunyaPanel
    // hides them instead of showing units that have gone.
    for (FUNYA_STATUS_SLOT& slot : funyaSlots) slot.unitHandle = 0;
    const IFunyaStatusUnits* source = Seam<IFunyaStatusUnits>::Get();
    uint32_t units[IFunyaStatusUnits::kCount] = {};
    uint32_t count = 0;
    if (source == nullptr || !source->CollectStatusUnits(units, count) || count > IFunyaStatusUnits::kCount) return false;
    // The units are aligned to the end: with two of them, the last two slots are filled in order
    // and those before stay empty. The check of count above keeps this subtraction from wrapping.
    const uint32_t first = IFunyaStatusUnits::kCount - count;
    for (uint32_t i = 0; i < count; ++i) funyaSlots[first + i].unitHandle = units[i];
    return true;
}

void CMenuBattle::ClearPallets() {
    for (uint32_t p = 0; p < 2; ++p) {
        for (uint32_t i = 0; i < CMenuBattleCommandPallet::kSlotCount; ++i) {
            // Each click is stopped before it is reset. Both calls are virtual, so the style
            // palette does this in its own way.
            Pallets(p)->StopClick(i);
            Pallets(p)->ResetClick(i);
        }
    }
}

void CMenuBattle::SelectPaletteSlot(uint32_t slot) {
    // Both palettes get the press, and their own modes sort it out: a command can be decided only
    // on the expanded one.
    skillPallet.DecideSlot(slot);
    dodivPallet.DecideSlot(slot);
}

void CMenuBattle::ResetPaletteFocus() {
    skillPallet.SetMode(CMenuBattleCommandPallet::kModeRest);
    dodivPallet.SetMode(CMenuBattleCommandPallet::kModeRest);
}

// Goes to StopClickAnimation, which is not virtual and so acts alike on both palettes.
// StopPaletteClickAll and ResetPaletteClickAll below use the virtual StopClick and ResetClick,
// where the style palette differs.
void CMenuBattle::ResetPaletteClick(uint32_t slot) {
    skillPallet.StopClickAnimation(slot);
    dodivPallet.StopClickAnimation(slot);
}

void CMenuBattle::StopPaletteClickAll(uint32_t slot) {
    skillPallet.StopClick(slot);
    dodivPallet.StopClick(slot);
}

void CMenuBattle::ResetPaletteClickAll(uint32_t slot) {
    skillPallet.ResetClick(slot);
    dodivPallet.ResetClick(slot);
}

void CMenuBattle::ClosePaletteGuides() {
    const struct {
        CMenuBattleCommandPallet* pallet;
        uint32_t guide;
    } pairs[2] = {{&skillPallet, kSkillGuideLayer}, {&dodivPallet, kDodivGuideLayer}};
    // The guides are picked by the palettes' modes, so this loop runs before the CloseIfExpanded
    // calls, which act on the same mode. The guide is put at the end of its animation and shut at
    // once, not played out.
    for (const auto& pair : pairs) {
        if (pair.pallet->GetMode() != CMenuBattleCommandPallet::kModeExpanded) continue;
        if (varo::CMenuLayerObject* guide = FindLayerInstance(pair.guide, 0)) {
            guide->SetAnimationEndFrame(0, 2, "Default"_h);
            guide->ForceClose();
        }
    }
    skillPallet.CloseIfExpanded();
    dodivPallet.CloseIfExpanded();
}

// Only the unit handles change here. The next refresh of the funya panel compares each slot's
// number, font and face with what it shows and rewrites what differs.
void CMenuBattle::RefreshMemberData() {
    ClearPallets();
    AssignFunyaStatusSlots();
}

void PlayBattleMenuCommand(float elapsed, float interval, uint32_t slot) {
    CMenuBattle* menu = GetBattleMenu();
    // A recast is dropped, not kept for later, when the battle screen is missing or not visible.
    // It concerns the style palette alone.
    if (menu == nullptr || menu->m_visible == 0) return;
    menu->dodivPallet.SetRecast(elapsed, interval, slot);
}

CMenuBattle* GetBattleMenu() {
    return FindHudScreen<CMenuBattle>(kBattleMenuName);
}

CMenuPlayerStatus* GetPlayerStatusMenu() {
    return FindHudScreen<CMenuPlayerStatus>(kPlayerStatusMenuName);
}

CMenuCharaStatus* GetCharaStatusMenu() {
    return FindHudScreen<CMenuCharaStatus>(kCharaStatusMenuName);
}

// A layer that does not exist is not settled. One that is closing or closed is, because only the
// signs of an opening on track 0 are looked at.
bool IsMenuLayerSettled(uint32_t menuId, uint32_t layerHash) {
    const varo::CMenuLayerObject* layer = FindMenuLayerObject(menuId, layerHash, 0);
    if (layer == nullptr) return false;
    // Still opening: set-up pending, an open request not taken, or the in part playing.
    const bool opening = layer->IsSetupPending() || layer->m_tracks[0].request != 0 ||
                         layer->m_tracks[0].state == varo::MENU_LAYER_TRACK::kPlayingIn;
    return !opening;
}

bool SendMenuCloseEvent(uint32_t menuId) {
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* screen = controller != nullptr ? controller->FindScreen(menuId) : nullptr;
    if (screen == nullptr) return false;
    // The sender gives no result, so the queue's length before and after shows whether the event
    // was taken. True means the close is queued, not that the menu has closed.
    const uint32_t before = controller->GetEventQueue().GetCount();
    CMenuController::OnMenuEvent(varo::kMevCloseMenu, screen, 0, 0, 0);
    return controller->GetEventQueue().GetCount() > before;
}

}  // namespace vesk
