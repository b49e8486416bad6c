// The army battle's heads-up screen (see army_battle_hud.h).
#include "game/army/army_battle_hud.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/camera/camera.h"
#include "engine/runtime/frame_clock.h"
#include "engine/input/input_ctrl.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/registration.h"
#include "engine/foundation/text/text_chars.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_anime.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/resource_group.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_briefing_list_view.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/army_global_param.h"
#include "game/army/army_groups.h"
#include "game/army/commands/army_player_cmd.h"
#include "game/army/army_progress.h"
#include "game/army/units/army_units.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/record_lookups.h"
#include "game/data/text_queries.h"
#include "game/menu/battle/battle_popups.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/map/menu_map.h"
#include "game/menu/map/menu_minimap.h"
#include "game/menu/game_screens.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/menu_input_glyphs.h"
#include "game/menu/menu_screen_factory.h"
#include "game/save/game_data_container.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/scene_state_trg.h"

namespace vesk {
using varo::operator""_h;

namespace army_battle_hud_detail {

// AddSoldierIcon sends a unit with this bit to the boss bar instead of an icon, unless a bit of
// 0x07 is also set, because those are tested first.
constexpr uint32_t kBossUnitFlag = 0x08;
// Kinds stored in a bar entry's target. Kind 0 marks a free entry, so no kind of target may use 0.
constexpr uint8_t kArmyMarkerUnit = 1;
constexpr uint8_t kArmyMarkerGimmick = 3;
// The friend and enemy masks share no bit and together cover the whole byte (0xA3 + 0x5C = 0xFF).
// The solo mask cuts across both: 0x80 lies on the friend side, 0x10 and 0x08 on the enemy side.
constexpr uint32_t kArmyMarkerFriendSide = 0xA3;
constexpr uint32_t kArmyMarkerEnemySide = 0x5C;
constexpr uint32_t kArmyMarkerSoloSide = 0x98;
// How near the player a marker shows, and the hit flash's seconds.
constexpr float kArmyMarkerReach = 10.0f;
// FlashHpBar loads this into an entry and UpdateHpBars counts it down with the frame time.
constexpr float kArmyMarkerFlashTime = 3.0f;
constexpr uint32_t kNoFormationSlot = 255;

// The leader's slot in the army formation (the party's main slots 0-3); -1 without an entry.
int32_t ArmyHudFormationSlot(const ARMY_BTL_UNIT& unit) {
    const GameDataTableSet* container = GetGameDataContainer();
    // A unit without a character status is turned away here, so 0 is never compared with the
    // handles in the party list.
    if (container == nullptr || unit.charaStatus == 0) return -1;
    for (const PARTY_ARMY_INFO_P& member : container->partyStatus.m_InfoPermanent.partyArmyList.m_buffer) {
        if (member.charaHdl.value == unit.charaStatus && member.mainNo != kNoFormationSlot) return member.mainNo;
    }
    return -1;
}

// A count shown from a value data or scripts wrote: negatives and NaN show 0.
uint32_t ArmyHudCount(float value) {
    // The fraction is cut, not rounded: 12.9 shows as 12.
    return value > 0.0f ? varo::TruncToU32(value) : 0u;
}

// A text cut to `capacity` - 1 bytes on a character boundary.
void CopyArmyHudPart(char* out, uint32_t capacity, const char* text) {
    if (varo::CopyTextCutUtf8(out, capacity, text != nullptr ? text : "") == 0 && capacity != 0) out[0] = '\0';
}

// Builds the screen in place in memory from the given area. A failed allocation gives null and no
// constructor runs.
CLuaMenuObject* MakeArmyBattleHud(uint8_t areaId) {
    void* memory = varo::AllocateFromAllocator(sizeof(CMenuArmyBattle), areaId, {16, 0});
    return memory != nullptr ? ::new (memory) CMenuArmyBattle() : nullptr;
}

// Ties the screen's name to its maker. CreateArmyBattleHud later asks the menu controller for the
// screen by that same name.
void RegisterArmyBattleHudAtStartup() {
    RegisterMenuScreenClass(CMenuArmyBattle::kName, "army_battle_menu", &MakeArmyBattleHud);
}

VARO_STARTUP_RECORD(kArmyBattleHudScreenRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &RegisterArmyBattleHudAtStartup, nullptr, nullptr);

}  // namespace army_battle_hud_detail

using namespace army_battle_hud_detail;

// Formation slots 0, 1, 2, 3 go to panels 3, 0, 2, 1. Anything out of range gives panel 0, which
// is also the panel of slot 1, so UpdateSkillCommand drops units without a slot before it calls
// this.
uint32_t MapSkillSlot(int32_t formationSlot) {
    static constexpr uint32_t kPanelOf[4] = {3, 0, 2, 1};
    return formationSlot >= 0 && formationSlot < 4 ? kPanelOf[formationSlot] : 0;
}

// A defeated unit's bar starts at the part not covered by `enableGauge` percent and fills to 1 as
// the counter reaches the revive time. With a time of 20 and a gauge of 40, a counter of 0 gives
// 0.6, 10 gives 0.8 and 20 gives 1. A standing unit gives 0.
float ArmyReviveBarRate(bool defeated, float reviveCounter, float reviveTime, float enableGauge) {
    // Written as a negated comparison so that NaN is caught along with zero and negatives. It also
    // keeps the division below from dividing by zero, and it comes before the defeated test, so a
    // standing unit gets 1 here too.
    if (!(reviveTime > 0.0f)) return 1.0f;
    if (!defeated) return 0.0f;
    const float share = enableGauge / 100.0f;
    return std::clamp(1.0f - share + (reviveCounter / reviveTime) * share, 0.0f, 1.0f);
}

float ArmyRebuildGaugeScale(float depth) {
    const CMenuArmyBattleParam& tuning = GetMenuArmyBattleParam();
    const float nearDepth = tuning.m_fRebuildGuageNearDist;
    const float farDepth = tuning.m_fRebuildGuagefarDist;
    float v = 1.0f;
    if (depth < nearDepth) {
        v = 0.005f;
    } else if (depth <= farDepth && farDepth > nearDepth) {
        // Tuning the far depth onto the near one leaves the gauge at full size rather than divide by 0.
        v = 0.005f + 0.995f * (depth - nearDepth) / (farDepth - nearDepth);
    }
    return v * tuning.m_fRebuildGuageScale;
}

// Joins prefix, level and name: "Lv.", 12 and "Golem" give "Lv.12 Golem". A null prefix falls back
// to "Lv." and a null name leaves the text ending in the space.
void FormatArmyBossName(char* out, uint32_t capacity, const char* prefix, int32_t level, const char* name) {
    if (out == nullptr || capacity == 0) return;
    // Each part is at most 15 bytes, cut where a character ends.
    char lv[16];
    char number[16];
    char word[16];
    CopyArmyHudPart(lv, sizeof lv, prefix != nullptr ? prefix : "Lv.");
    std::snprintf(number, sizeof number, "%d", level);
    CopyArmyHudPart(word, sizeof word, name);
    char whole[512];
    // The parts come to at most 15 + 11 + 1 + 15 bytes, so the whole text fits easily. What can
    // still be short is the caller's buffer, and the copy below cuts to that on a character
    // boundary.
    std::snprintf(whole, sizeof whole, "%s%s %s", lv, number, word);
    CopyArmyHudPart(out, std::min<uint32_t>(capacity, sizeof whole), whole);
}

CMenuArmyBattle::CMenuArmyBattle() = default;

// Reset goes first because hiding the markers still looks up their layers, which has to happen
// before the base class ends the menu.
void CMenuArmyBattle::Term() {
    Reset();
    CLuaMenuObject::Term();
}

// Sets off the sequence StepHud walks through: started, loading, briefing, opening, running. A
// screen that is not idle is reset first, so no marker or cached rate of the last run carries
// over.
void CMenuArmyBattle::Start() {
    if (m_state != kHudIdle) Reset();
    m_state = kHudStarted;
}

void CMenuArmyBattle::Reset() {
    m_state = kHudIdle;
    for (uint32_t j = 0; j < kLeaderSlots; ++j) {
        m_leaderChara[j] = 0;
        // No gauge share computed for these bars is negative, so -1 never equals a new rate and
        // the next WriteRateIfChanged is sure to write.
        m_leaderRate[j] = -1.0f;
    }
    m_cmdRate = -1.0f;
    m_armyRate = -1.0f;
    m_gaugeLayer = nullptr;
    m_gaugeIcons = 0;
    m_spMaxShown = 0;
    m_stMaxShown = 0;
    m_typeChartOpened = 0;
    // A screen started again for a new battle waits for that battle's briefing and sets its
    // skill panel up afresh.
    m_briefingDone = 0;
    m_skillHighlight = 0;
    m_resetRates = 0;
    ResetRates();
    // The clear functions hide the layers as well as empty the entries, so markers of the last
    // battle do not stay on screen without an owner.
    ClearSoldierIcons();
    ClearHpBars();
    ClearBossBar();
    ClearLeaderNames();
}

// Forgets what was last written so that the next update writes it all again, without dropping a
// single marker. It serves after a menu scene and after an event, when the layers may no longer
// show what the caches say.
void CMenuArmyBattle::ResetRates() {
    for (uint32_t j = 0; j < kLeaderSlots; ++j) {
        m_leaderRate[j] = -1.0f;
        m_skillRate[j] = -1.0f;
    }
    m_cmdRate = -1.0f;
    m_armyRate = -1.0f;
    m_issueMotion = 0;
    m_highlightOn = 0;
    m_issuePlaying = 0;
    m_skillIconsSet = 0;
    // State 1 asks the next update to set the marker up again (open the layer, write name and
    // icons) and state 2 means that is done. Free entries are passed over.
    for (SOLDIER_ICON_ENTRY& icon : m_friendIcons)
        if (icon.unit != 0) icon.state = 1;
    for (SOLDIER_ICON_ENTRY& icon : m_enemyIcons)
        if (icon.unit != 0) icon.state = 1;
    for (LEADER_NAME_ENTRY& name : m_leaderNames)
        if (name.troop != 0) name.state = 1;
}

// Works from the opening and running states only, so a second call, or one during loading, changes
// nothing. The order matters: the icons get a last normal update, then the layers are closed and
// the icon nodes hidden, and the state changes at the end.
void CMenuArmyBattle::HideForEvent() {
    if (m_state != kHudOpening && m_state != kHudRunning) return;
    // Cleared before UpdateSkillCommand is called below. Together with the cleared issue flag it
    // makes that call play the highlight out instead of leaving it lit through the event.
    m_skillHighlight = 0;
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (data != nullptr) {
        UpdateSoldierIcons(*data, m_friendIcons, kFriendIcons);
        UpdateSoldierIcons(*data, m_enemyIcons, kEnemyIcons);
    }
    for (uint32_t layer : {kGaugeLayer, kChartLayer, kForceLayer, kGuideLayer})
        SendLayerEvent(varo::kMevCloseLayer, layer);
    // Must follow the icon updates above. The state is not yet hidden while they run, so they
    // still switch the type and skill nodes on and would undo this if they came later.
    SetAllPanelIconsVisible(false);
    m_issuePlaying = 0;
    if (data != nullptr) UpdateSkillCommand(*data);
    m_state = kHudHidden;
}

// Undoes HideForEvent and goes straight back to running, without passing through loading and
// briefing again. A screen that was not hidden by an event is left alone.
void CMenuArmyBattle::ShowAfterEvent() {
    if (m_state != kHudHidden) return;
    for (uint32_t layer : {kGaugeLayer, kChartLayer, kForceLayer, kGuideLayer})
        SendLayerEvent(varo::kMevOpenLayer, layer);
    SetAllPanelIconsVisible(true);
    // Marks icons and names for a fresh set-up and empties the rate caches, so the first running
    // frame writes each of them anew.
    ResetRates();
    m_state = kHudRunning;
}

void CMenuArmyBattle::OnOpenLayer(uint32_t layerHash, uint32_t instance) {
    // The skill panel runs on its own clock before the scripts hear of it, so their opening
    // animation already plays apart from the battle's slowed time.
    if (layerHash == kSkillLayer) {
        varo::CMenuLayerObject* layer = FindLayerInstance(layerHash, instance);
        varo::CObject* model = layer != nullptr ? layer->GetModelObject() : nullptr;
        if (model != nullptr) model->SetFlag(varo::kObjectTimeIndependent, true);
    }
    CLuaMenuObject::OnOpenLayer(layerHash, instance);
}

// The base step comes first and the screen's own update runs only if the menu is running
// afterwards.
void CMenuArmyBattle::Step() {
    CLuaMenuObject::Step();
    if (!IsRunning()) return;
    // Nothing is updated under a menu scene; afterwards every bar is written again.
    if (GetScnStateTrg().m_menu.state == kRequestRunning) {
        // Only remembered here. StepHud does the one reset on the first running frame after the
        // menu scene has ended, however many frames it lasted.
        m_resetRates = 1;
        return;
    }
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (data == nullptr) return;
    StepHud(*data, varo::GetFrameTime());
}

// Moves the state on by at most one stage a frame, then updates the parts. Opening becomes running
// within the same call, so the gauges are written in the very frame the chart is sent its open
// event.
void CMenuArmyBattle::StepHud(CArmyBattleData& data, float dt) {
    switch (m_state) {
        case kHudStarted:
            m_state = kHudLoading;
            break;
        case kHudLoading: {
            // Nothing moves on until the army's resource group has finished loading. After that a
            // type chart still closing is waited out, so the open event sent later does not meet a
            // layer on its way out.
            if (IsArmyGroupLoading()) break;
            const varo::CMenuLayerObject* chart = FindLayerInstance(kChartLayer, 0);
            if (chart == nullptr || chart->m_closing == 0) m_state = kHudBriefing;
            break;
        }
        case kHudBriefing:
            // SetArmyBriefingDone raises this flag and Reset lowers it, so the flag has to come
            // after CreateArmyBattleHud, which resets the screen.
            if (m_briefingDone != 0) m_state = kHudOpening;
            break;
        case kHudOpening:
            SendLayerEvent(varo::kMevOpenLayer, kChartLayer);
            m_typeChartOpened = 1;
            m_state = kHudRunning;
            break;
        // During an event the icons and leader names still follow the figures. The bars, gauges
        // and the skill panel stand still until ShowAfterEvent.
        case kHudHidden:
            UpdateSoldierIcons(data, m_friendIcons, kFriendIcons);
            UpdateSoldierIcons(data, m_enemyIcons, kEnemyIcons);
            UpdateLeaderNames(data);
            break;
        default:
            break;
    }
    if (m_state != kHudOpening && m_state != kHudRunning) return;
    if (m_resetRates != 0) {
        ResetRates();
        m_resetRates = 0;
    }
    UpdateArmyGauge(data);
    UpdateCommandGauge(data);
    UpdateSoldierIcons(data, m_friendIcons, kFriendIcons);
    UpdateSoldierIcons(data, m_enemyIcons, kEnemyIcons);
    UpdateLeaderNames(data);
    UpdateHpBars(data, m_friendBars, kFriendBars, dt);
    UpdateHpBars(data, m_enemyBars, kEnemyBars, dt);
    UpdateBossBar(data);
    UpdateSkillCommand(data);
    UpdateSkillGuide(data);
    UpdateMilitaryForce(data);
    UpdateRebuildGauge(data);
}

// A layer that is closing counts as missing, so nothing is written to one that is about to go.
varo::CMenuLayerObject* CMenuArmyBattle::UsableLayer(uint32_t layerHash) {
    varo::CMenuLayerObject* layer = FindLayerInstance(layerHash, 0);
    return layer != nullptr && layer->m_closing == 0 ? layer : nullptr;
}

// Turns a part name such as "mesh_leader" and a number into the layer's own node hash. It gives 0
// for a layer without naming settings, and the setters further down ignore 0.
uint32_t CMenuArmyBattle::Part(const varo::CMenuLayerObject& layer, const char* group, uint32_t n) const {
    return PartName(layer, varo::CalcNameHash(group), n);
}

void CMenuArmyBattle::WriteRateIfChanged(varo::CMenuLayerObject& layer, uint32_t entryId, float rate, float& cache) {
    // The cache follows only a write that took, so a refused one is tried again next frame.
    if (rate == cache) return;
    if (WriteRate(layer, entryId, 0, rate)) cache = rate;
}

void CMenuArmyBattle::UpdateArmyGauge(CArmyBattleData& data) {
    // Looked up each frame: a layer object freed and taken by another layer must not be written.
    m_gaugeLayer = FindLayerInstance(kGaugeLayer, 0);
    varo::CMenuLayerObject* layer = m_gaugeLayer;
    // Until the layer has its model, names, rate control and icon component nothing is cached, so
    // the faces are asked for again on a later frame instead of being lost.
    if (layer == nullptr || !HasPanelParts(*layer, true)) return;
    m_gaugeIcons = 1;
    const ARMY_BTL_UNIT* units[kLeaderSlots];
    for (uint32_t j = 0; j < kLeaderSlots; ++j) {
        units[j] = GetArmyUnit(data, data.m_playerUnit[j]);
        // The face is requested once per change of leader. The character id kept in m_leaderChara
        // is what stops the same icon from being asked for each frame.
        if (units[j] == nullptr || units[j]->leaderCharaId == m_leaderChara[j]) continue;
        m_leaderChara[j] = units[j]->leaderCharaId;
        ICON_SWAP_REQUEST face;
        face.node = Part(*layer, "mesh_leader", j);
        face.textureSlot = Part(*layer, "tex_leader", j);
        face.a = m_leaderChara[j];
        face.b = GetCharaFaceTextureHash(m_leaderChara[j], 10, 2);
        face.kind = CMenuIconSwapComponent::kCharaFace;
        SetIcon(*layer, face);
    }
    if (IsLayerClosed(*layer)) OpenLayer(*layer);

    const bool enabled = data.m_features[kArmyFeatureGauge] != 0;
    // The research level picks one of the three bar layouts: level 0 the first, 1 the second, 2
    // the third. A higher level shows none, and with the gauge feature off all three are hidden.
    const uint32_t level = GetArmyGaugeStockResearchLevel();
    SetNodeTreeShown(*layer, "_pos_st_bar1"_h, enabled && level == 0);
    SetNodeTreeShown(*layer, "_pos_st_bar2"_h, enabled && level == 1);
    SetNodeTreeShown(*layer, "_pos_st_bar3"_h, enabled && level == 2);
    SetNodeShown(*layer, "_200_mch_bar00_bg00"_h, enabled);

    // The army bar: what is left of the advance gauge.
    const float total = data.m_commandGaugeMax;
    // With a maximum of 300 and 120 left, 180 is used and the bar stands at 1 - 180 / 300 = 0.4. A
    // maximum of 0 gives an empty bar instead of a division by zero.
    const float used = total - data.m_commandGauge;
    const float u = total > 0.0f ? 1.0f - used / total : 0.0f;
    WriteRateIfChanged(*layer, "army_bar"_h, u, m_armyRate);
    // Despite its name, "st_MAX" is played on track 0 when the gauge runs empty and on track 2
    // once something is left again. The flag remembers which was last played, so the animation
    // starts at the crossing and not each frame.
    if (u > 0.0f && m_stMaxShown != 0) {
        PlayNamedAnimation(*layer, "st_MAX"_h, 2);
        m_stMaxShown = 0;
    } else if (u <= 0.0f && m_stMaxShown == 0) {
        PlayNamedAnimation(*layer, "st_MAX"_h, 0);
        m_stMaxShown = 1;
    }

    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    for (uint32_t j = 0; j < kLeaderSlots; ++j) {
        const bool valid = units[j] != nullptr;
        // A player slot without a unit hides its whole portrait: face, cap and the nodes around
        // them.
        for (const char* node : {"mesh_leader", "mesh_cap", "mesh_deact", "mesh_ch", "mesh_capbg"})
            SetNodeShown(*layer, Part(*layer, node, j), valid);
        if (!valid) continue;
        // The bar of a standing unit is at 0 and that of a fallen one climbs towards 1 as its
        // revive timer runs.
        const float r = ArmyReviveBarRate(units[j]->dead != 0, units[j]->reviveTimer, tuning.unitReviveTime,
                                          tuning.unitReviveEnableGauge);
        WriteRateIfChanged(*layer, Part(*layer, "bar_recast", j), r, m_leaderRate[j]);
    }
}

void CMenuArmyBattle::UpdateCommandGauge(CArmyBattleData& data) {
    varo::CMenuLayerObject* layer = FindLayerInstance(kGaugeLayer, 0);
    if (layer == nullptr || !HasPanelParts(*layer, false)) return;
    // The special gauge counts in percent, so 100 fills the bar at 1.0.
    const float x = data.m_specialGauge * 0.01f;
    WriteRateIfChanged(*layer, "cmd_bar"_h, x, m_cmdRate);
    // "sp_MAX" is played once as the gauge becomes full and its counterpart once as it drops below
    // full. Without the flag the animation would restart on each frame at the top.
    if (x >= 1.0f && m_spMaxShown == 0) {
        PlayNamedAnimation(*layer, "sp_MAX"_h, 0);
        m_spMaxShown = 1;
    } else if (x < 1.0f && m_spMaxShown != 0) {
        PlayNamedAnimation(*layer, "sp_MAX"_h, 2);
        m_spMaxShown = 0;
    }
    SetNodeShown(*layer, "mesh_lt"_h, x >= 1.0f);
}

// Runs the skill panel in three parts: the highlight, the icons and costs written once until
// ResetRates asks for them again, and the recast bars compared each frame.
void CMenuArmyBattle::UpdateSkillCommand(CArmyBattleData& data) {
    varo::CMenuLayerObject* layer = UsableLayer(kSkillLayer);
    if (layer == nullptr || !HasPanelParts(*layer, true)) return;
    // The highlight: while the command input asks for it, or while an issue motion still plays.
    if (m_skillHighlight == 0 && m_issuePlaying != 0 &&
        (!HasMotionSet(*layer, m_issueMotion) || IsAnimationOfEnded(*layer, 3, 2, m_issueMotion))) {
        m_issuePlaying = 0;
        m_issueMotion = 0;
    }
    const bool wanted = m_skillHighlight != 0 || m_issuePlaying != 0;
    // Acts on a change only. The running "R" animation is stopped before the opposite one starts,
    // so the two do not play over each other.
    if (wanted != (m_highlightOn != 0)) {
        StopAnimationOf(*layer, 2, "R"_h);
        PlayAnimationOf(*layer, 2, wanted ? 0 : 2, "R"_h);
        m_highlightOn = wanted ? 1 : 0;
    }

    if (m_skillIconsSet == 0) {
        // Panels that no unit claims stay false and are hidden below, which covers an empty party
        // slot as well as a unit without a skill.
        bool filled[kLeaderSlots] = {};
        for (uint32_t unitHandle : data.m_playerUnit) {
            const ARMY_BTL_UNIT* unit = GetArmyUnit(data, unitHandle);
            const int32_t slot = unit != nullptr ? ArmyHudFormationSlot(*unit) : -1;
            if (slot < 0) continue;
            const uint32_t s = MapSkillSlot(slot);
            if (unit->skill == 0) continue;
            SetNumber(*layer, Part(*layer, "text_power", s), ArmyHudCount(unit->skillState.powerCost));
            ICON_SWAP_REQUEST icon;
            icon.node = Part(*layer, "mesh_skill", s);
            icon.textureSlot = Part(*layer, "tex_skill", s);
            icon.a = "army"_h;
            icon.b = "skill"_h;
            icon.c = unit->skillState.iconId;
            icon.kind = CMenuIconSwapComponent::kGroupTexture;
            SetIcon(*layer, icon);
            filled[s] = true;
        }
        for (uint32_t s = 0; s < kLeaderSlots; ++s) {
            SetNodeShown(*layer, Part(*layer, "mesh_skill", s), filled[s]);
            SetNodeShown(*layer, Part(*layer, "mesh_power_bg", s), filled[s]);
            SetTextTreeShown(*layer, Part(*layer, "bone_skill_hide", s), filled[s]);
        }
        // From here on only the recast bars change. A unit that gains a skill later shows its icon
        // after the next ResetRates.
        m_skillIconsSet = 1;
    }

    for (uint32_t unitHandle : data.m_playerUnit) {
        const ARMY_BTL_UNIT* unit = GetArmyUnit(data, unitHandle);
        const int32_t slot = unit != nullptr ? ArmyHudFormationSlot(*unit) : -1;
        if (slot < 0 || unit->skill == 0) continue;
        const uint32_t s = MapSkillSlot(slot);
        const ARMY_UNIT_SKILL_STATE& skill = unit->skillState;
        // The bar is full when the skill is ready: 5 seconds left of 20 give 0.75. A skill without
        // a recast time is ready at once.
        float r = skill.recastTotal > 0.0f ? 1.0f - skill.recastLeft / skill.recastTotal : 1.0f;
        // A defeated unit, or a cost above the military force at hand, empties the bar however far
        // the recast has come.
        if ((skill.powerCost > 0.0f && skill.powerCost > data.m_militaryForce) || unit->dead != 0) r = 0.0f;
        WriteRateIfChanged(*layer, Part(*layer, "recast_bar", s), r, m_skillRate[s]);
    }
}

// Starts the motion on the panel the slot maps to and notes it, so that UpdateSkillCommand keeps
// the highlight on and notices the end.
void CMenuArmyBattle::PlaySkillIssue(uint32_t formationSlot) {
    varo::CMenuLayerObject* layer = UsableLayer(kSkillLayer);
    if (layer == nullptr || !HasPanelParts(*layer, false)) return;
    const uint32_t set = Part(*layer, "group_skill_issue", MapSkillSlot(static_cast<int32_t>(formationSlot)));
    if (HasMotionSet(*layer, set)) PlayAnimationOf(*layer, 3, 2, set);
    // Noted even when the layer lacks the motion set. UpdateSkillCommand then finds it missing and
    // clears both fields, so nothing is left waiting.
    m_issueMotion = set;
    m_issuePlaying = 1;
}

// The guide gives way to the highlighted skill panel and is also away while the skill feature is
// off.
void CMenuArmyBattle::UpdateSkillGuide(CArmyBattleData& data) {
    varo::CMenuLayerObject* layer = FindLayerInstance(kGuideLayer, 0);
    if (layer == nullptr) return;
    if (m_skillHighlight != 0 || data.m_features[kArmyFeatureSkill] == 0) {
        // The layer is not yet closed while its closing animation is queued or playing. Testing
        // for both keeps the close from being sent again on each of those frames.
        if (!IsLayerClosed(*layer) && layer->m_tracks[0].playOut == 0 &&
            layer->m_tracks[0].state != varo::MENU_LAYER_TRACK::kPlayingOut)
            CloseLayer(*layer);
    } else if (IsLayerClosed(*layer)) {
        OpenLayer(*layer);
    }
}

// Shows both sides' strength, with index 0 for the enemy and 1 for the ally. Icons and titles are
// filled while the layer is still closed, then the open event goes out; the two numbers are
// written each frame.
void CMenuArmyBattle::UpdateMilitaryForce(CArmyBattleData& data) {
    varo::CMenuLayerObject* layer = FindLayerInstance(kForceLayer, 0);
    if (layer == nullptr || !HasNames(*layer)) return;
    if (IsLayerClosed(*layer)) {
        for (uint32_t i = 0; i < 2; ++i) {
            ICON_SWAP_REQUEST icon;
            icon.node = Part(*layer, "mesh_milforceicon", i);
            icon.textureSlot = "tex_dummyicon"_h;
            icon.a = "army"_h;
            icon.b = "army"_h;
            // Both sides use the same texture, so the name's number stays 0 while the mesh changes
            // with the side.
            icon.c = Part(*layer, "tex_mliforceicon", 0);
            icon.kind = CMenuIconSwapComponent::kGroupTexture;
            SetIcon(*layer, icon);
        }
        for (uint32_t i = 0; i < 2; ++i) {
            const uint32_t textId = Part(*layer, i == 0 ? "textname_milforce_enemy" : "textname_milforce_ally", 0);
            const TextEntry entry = GetArmyBattleCommonText(textId, 0);
            SetText(*layer, Part(*layer, "text_milforce_title", i), entry != nullptr && *entry != nullptr ? *entry : "");
        }
        SendLayerEvent(varo::kMevOpenLayer, kForceLayer);
    }
    SetNumber(*layer, Part(*layer, "text_milforce_count", 0), CalcArmyEnemyWarPotential());
    SetNumber(*layer, Part(*layer, "text_milforce_count", 1), ArmyHudCount(data.m_militaryForce));
}

// The gauge stands over the gimmick offered for rebuilding. It is placed once, as it opens, but
// scaled each frame, because the camera moves while the gimmick's spot was taken at opening.
void CMenuArmyBattle::UpdateRebuildGauge(CArmyBattleData& data) {
    varo::CMenuLayerObject* layer = UsableLayer(kRebuildLayer);
    if (layer == nullptr) return;
    const ARMY_BTL_GIMMICK_AREA& area = data.gimmicks;
    // Also guards the division at the end, since a total of 0, a negative one or NaN closes the
    // gauge here.
    if (area.rebuildOfferId == 0 || !(area.rebuildTotal > 0.0f)) {
        if (!IsLayerClosed(*layer)) CloseLayer(*layer);
        return;
    }
    const ARMY_BTL_GIMMICK* gimmick = FindArmyGimmick(data.gimmicks, area.rebuildOfferId);
    if (gimmick == nullptr) return;
    if (IsLayerClosed(*layer)) {
        PlaceLayer(*layer, varo::TVector3(gimmick->position.x, gimmick->position.y + 1.0f, gimmick->position.z));
        OpenLayer(*layer);
    }
    float depth = 0.0f;
    if (CameraDepth(gimmick->position, depth)) ScaleLayer(*layer, ArmyRebuildGaugeScale(depth));
    // Safe to call on each frame, since SetupRateEntry leaves an entry alone once one of its
    // tracks is active.
    SetupRateEntry(*layer, "btn_bar"_h);
    // Three seconds done of twelve put the bar at 0.25.
    WriteRate(*layer, "btn_bar"_h, 0, area.rebuildElapsed / area.rebuildTotal);
}

// Accepts only a unit that resolves and carries the boss bit, otherwise the present bar stays. The
// old bar is cleared before the new unit is noted, and UpdateBossBar then opens and fills the
// layer.
void CMenuArmyBattle::SetBossUnit(uint32_t unitHandle) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    const ARMY_BTL_UNIT* unit = data != nullptr ? GetArmyUnit(*data, unitHandle) : nullptr;
    if (unit == nullptr || (unit->sideFlags & kBossUnitFlag) == 0) return;
    ClearBossBar();
    m_bossUnit = unitHandle;
    m_bossLayer = kBossLayer;
    m_bossState = 1;
}

void CMenuArmyBattle::ClearBossBar() {
    if (m_bossLayer != 0) {
        varo::CMenuLayerObject* layer = FindLayerInstance(m_bossLayer, 0);
        // Hidden, not closed: UpdateBossBar later shows the same open layer again with
        // SetLayerHidden.
        if (layer != nullptr && !IsLayerClosed(*layer)) SetLayerHidden(*layer, true);
    }
    m_bossUnit = 0;
    m_bossLayer = 0;
    m_bossState = 0;
}

// State 1 means the bar still has to be opened and given its name, state 2 that only the health is
// written. A unit whose handle no longer resolves ends the bar for good, a defeated one just hides
// it.
void CMenuArmyBattle::UpdateBossBar(CArmyBattleData& data) {
    if (m_bossUnit == 0) return;
    varo::CMenuLayerObject* layer = UsableLayer(m_bossLayer);
    if (layer == nullptr) return;
    const ARMY_BTL_UNIT* unit = GetArmyUnit(data, m_bossUnit);
    if (unit == nullptr) {
        SetLayerHidden(*layer, true);
        m_bossUnit = 0;
        m_bossLayer = 0;
        m_bossState = 0;
        return;
    }
    if (unit->dead != 0) {
        SetLayerHidden(*layer, true);
        // Back to the set-up state, so a boss that rises again gets its bar shown and its name and
        // level written afresh.
        m_bossState = 1;
        return;
    }
    if (m_bossState == 1) {
        if (IsLayerClosed(*layer)) OpenLayer(*layer);
        SetLayerHidden(*layer, false);
        const varo::NounInfoRecord* word = GetCharaBaseName(unit->leaderCharaId);
        char name[256] = "";
        // A name that is missing or cannot be formed hides the text part, so an earlier boss's
        // name is not left standing.
        if (word == nullptr || !varo::FormatNameByGrammar(name, sizeof name, word, nullptr)) name[0] = '\0';
        const uint32_t textPart = Part(*layer, "text_name");
        if (name[0] != '\0') {
            char text[512];
            FormatArmyBossName(text, sizeof text, GetSystemTextString("sysmes_txt_lv"_h), unit->level, name);
            SetText(*layer, textPart, text);
        }
        SetTextShown(*layer, textPart, name[0] != '\0');
        m_bossState = 2;
    }
    if (!HasPanelParts(*layer, false)) return;
    const float r = unit->maxHp > 0.0f ? unit->hp / unit->maxHp : 0.0f;
    WriteRate(*layer, "boss_hp_bar"_h, 0, r);
    // The second track gets a thirtieth of the share: at half health the first is written 0.5 and
    // the second about 0.0167.
    WriteRate(*layer, "boss_hp_bar"_h, 1, r / 30.0f);
}

// Size by distance: 1 between depths 11 and 12, smaller when nearer, larger when farther. Depth
// 5.5 gives 1 - 1.2 * 0.25 = 0.7 and depth 30 gives 1.6. The curve meets 1 at both ends, so a
// marker does not jump in size. Below a depth of about 3.9 the floor of 0.5 holds.
float ArmyMarkerScale(float depth) {
    float s = 1.0f;
    if (depth < 11.0f) {
        const float t = 1.0f - depth / 11.0f;
        s = 1.0f - 1.2f * t * t;
    } else if (depth > 12.0f) {
        s = depth / 30.0f + 0.6f;
    }
    return std::max(s, 0.5f);
}

// The first matching bit decides the list, so the order of the tests is a rule: 0x03 friend, 0x04
// enemy, 0x08 boss bar, 0x10 enemy, 0x80 friend. A unit with none of these gets no icon.
// RemoveSoldierIcon tests in the same order.
void CMenuArmyBattle::AddSoldierIcon(uint32_t unitHandle) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    const ARMY_BTL_UNIT* unit = data != nullptr ? GetArmyUnit(*data, unitHandle) : nullptr;
    if (unit == nullptr) return;
    const uint32_t flags = unit->sideFlags;
    SOLDIER_ICON_ENTRY* list = nullptr;
    uint32_t count = 0;
    uint32_t layerHash = 0;
    if ((flags & 0x03) != 0) {
        list = m_friendIcons, count = kFriendIcons, layerHash = kFriendIconLayer;
    } else if ((flags & 0x04) != 0) {
        list = m_enemyIcons, count = kEnemyIcons, layerHash = kEnemyIconLayer;
    } else if ((flags & kBossUnitFlag) != 0) {
        SetBossUnit(unitHandle);
        return;
    } else if ((flags & 0x10) != 0) {
        list = m_enemyIcons, count = kEnemyIcons, layerHash = kEnemyIconLayer;
    } else if ((flags & 0x80) != 0) {
        list = m_friendIcons, count = kFriendIcons, layerHash = kFriendIconLayer;
    } else {
        return;
    }
    // A unit has one icon, however often it is announced.
    for (uint32_t i = 0; i < count; ++i) {
        if (list[i].unit == unitHandle) return;
    }
    // Takes the first free entry. Its index also names the layer copy that draws it, so entries
    // must stay where they are while in use. When the list is full the unit goes without an icon.
    for (uint32_t i = 0; i < count; ++i) {
        if (list[i].unit != 0) continue;
        list[i] = SOLDIER_ICON_ENTRY{};
        list[i].unit = unitHandle;
        list[i].layerHash = layerHash;
        list[i].state = 1;
        // Units with 0x04 or 0x10 show their icon only within reach of the camera; the others show
        // theirs at any distance.
        list[i].distanceCheck = (flags & 0x14) != 0 ? 1 : 0;
        return;
    }
}

// Frees an entry and hides the layer copy it used. `copy` has to be the entry's own index in its
// list, or another unit's marker would vanish.
template <class Entry>
void CMenuArmyBattle::HideMarker(Entry& entry, uint32_t copy) {
    // Read before the entry is emptied, as the layer cannot be found without it.
    const uint32_t layerHash = entry.layerHash;
    entry = Entry{};
    if (varo::CMenuLayerObject* layer = layerHash != 0 ? MarkerLayer(layerHash, copy) : nullptr)
        SetLayerHidden(*layer, true);
}

// Switches the skill, type and objective nodes of one icon while leaving its name alone, which is
// what an event needs.
void CMenuArmyBattle::SetPanelIconsVisible(SOLDIER_ICON_ENTRY& entry, uint32_t copy, bool visible) {
    if (entry.unit == 0) return;
    varo::CMenuLayerObject* layer = MarkerLayer(entry.layerHash, copy);
    // The part names are read from copy 0 and used on the copy at hand, as the update functions do
    // too.
    varo::CMenuLayerObject* first = MarkerLayer(entry.layerHash, 0);
    if (layer == nullptr || first == nullptr || !HasNames(*first)) return;
    for (const char* node : {"mesh_skillicon", "mesh_skill_max", "mesh_typeicon", "mesh_purpose1", "mesh_purpose2", "mesh_purpose3"})
        SetNodeShown(*layer, Part(*first, node), visible);
}

void CMenuArmyBattle::SetAllPanelIconsVisible(bool visible) {
    for (uint32_t i = 0; i < kFriendIcons; ++i) SetPanelIconsVisible(m_friendIcons[i], i, visible);
    for (uint32_t i = 0; i < kEnemyIcons; ++i) SetPanelIconsVisible(m_enemyIcons[i], i, visible);
}

void CMenuArmyBattle::RemoveSoldierIcon(uint32_t unitHandle) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    const ARMY_BTL_UNIT* unit = data != nullptr ? GetArmyUnit(*data, unitHandle) : nullptr;
    // A unit that no longer resolves is not searched for here; UpdateSoldierIcons frees its entry
    // on the next update.
    if (unit == nullptr) return;
    const uint32_t flags = unit->sideFlags;
    SOLDIER_ICON_ENTRY* list = nullptr;
    uint32_t count = 0;
    if ((flags & 0x03) != 0) {
        list = m_friendIcons, count = kFriendIcons;
    } else if ((flags & 0x04) != 0) {
        list = m_enemyIcons, count = kEnemyIcons;
    } else if ((flags & kBossUnitFlag) != 0) {
        ClearBossBar();
        return;
    } else if ((flags & 0x10) != 0) {
        list = m_enemyIcons, count = kEnemyIcons;
    } else {
        return;  // units of 0x80 alone leave with the frame's clean-up
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (list[i].unit == unitHandle) {
            HideMarker(list[i], i);
            return;
        }
    }
}

namespace army_battle_hud_detail {
// A target of kind 0 is a free bar. Null means the list is full, and the callers then add nothing.
template <class Entry>
Entry* FirstFreeArmyBar(Entry* list, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        if (list[i].target.kind == 0) return &list[i];
    }
    return nullptr;
}
}  // namespace army_battle_hud_detail

void CMenuArmyBattle::AddUnitHpBar(uint32_t unitHandle) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    const ARMY_BTL_UNIT* unit = data != nullptr ? GetArmyUnit(*data, unitHandle) : nullptr;
    if (unit == nullptr) return;
    // The friend side wins when bits of both masks are set. A unit with no side bit gets no bar.
    const bool friendSide = (unit->sideFlags & kArmyMarkerFriendSide) != 0;
    if (!friendSide && (unit->sideFlags & kArmyMarkerEnemySide) == 0) return;
    HP_BAR_ENTRY* entry = friendSide ? FirstFreeArmyBar(m_friendBars, kFriendBars) : FirstFreeArmyBar(m_enemyBars, kEnemyBars);
    if (entry == nullptr) return;
    *entry = HP_BAR_ENTRY{};
    entry->target = {unitHandle, kArmyMarkerUnit};
    entry->layerHash = friendSide ? kFriendBarLayer : kEnemyBarLayer;
    entry->state = 1;
}

void CMenuArmyBattle::AddGimmickHpBar(uint32_t gimmickHandle) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    const ARMY_BTL_GIMMICK* gimmick = data != nullptr ? GetArmyGimmick(data->gimmicks, gimmickHandle) : nullptr;
    if (gimmick == nullptr) return;
    // A gimmick is sorted by 0x20 and 0x40 alone, not by the wider masks used for units. One with
    // neither bit, such as a neutral one, has no bar.
    const bool friendSide = (gimmick->side & 0x20) != 0;
    if (!friendSide && (gimmick->side & 0x40) == 0) return;
    HP_BAR_ENTRY* entry = friendSide ? FirstFreeArmyBar(m_friendBars, kFriendBars) : FirstFreeArmyBar(m_enemyBars, kEnemyBars);
    if (entry == nullptr) return;
    *entry = HP_BAR_ENTRY{};
    entry->target = {gimmickHandle, kArmyMarkerGimmick};
    entry->layerHash = friendSide ? kFriendBarLayer : kEnemyBarLayer;
    entry->state = 1;
}

// Looks through the friend bars and then the enemy bars for this very target, and does nothing if
// it has none. A flash already running starts over at its full time instead of adding up.
void CMenuArmyBattle::FlashHpBar(const ARMY_MARKER_TARGET& target) {
    for (HP_BAR_ENTRY* list : {static_cast<HP_BAR_ENTRY*>(m_friendBars), static_cast<HP_BAR_ENTRY*>(m_enemyBars)}) {
        // The two arrays have their own lengths, so the pointer being walked tells which limit
        // applies.
        const uint32_t count = list == m_friendBars ? kFriendBars : kEnemyBars;
        for (uint32_t i = 0; i < count; ++i) {
            if (list[i].target.kind == target.kind && list[i].target.handle == target.handle) {
                list[i].flash = kArmyMarkerFlashTime;
                return;
            }
        }
    }
}

// False when the troop does not resolve or the names are full. The entry's index is also the copy
// of the name layer that shows it.
bool CMenuArmyBattle::AddLeaderName(uint32_t troopHandle) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (data == nullptr || GetArmyTroop(*data, troopHandle) == nullptr) return false;
    for (LEADER_NAME_ENTRY& entry : m_leaderNames) {
        if (entry.troop != 0) continue;
        entry = LEADER_NAME_ENTRY{};
        entry.troop = troopHandle;
        entry.state = 1;
        return true;
    }
    return false;
}

// Only entries in use touch a layer, so a reset of an empty screen looks nothing up.
void CMenuArmyBattle::ClearSoldierIcons() {
    for (uint32_t i = 0; i < kFriendIcons; ++i)
        if (m_friendIcons[i].unit != 0) HideMarker(m_friendIcons[i], i);
    for (uint32_t i = 0; i < kEnemyIcons; ++i)
        if (m_enemyIcons[i].unit != 0) HideMarker(m_enemyIcons[i], i);
}

void CMenuArmyBattle::ClearHpBars() {
    for (uint32_t i = 0; i < kFriendBars; ++i)
        if (m_friendBars[i].target.kind != 0) HideMarker(m_friendBars[i], i);
    for (uint32_t i = 0; i < kEnemyBars; ++i)
        if (m_enemyBars[i].target.kind != 0) HideMarker(m_enemyBars[i], i);
}

void CMenuArmyBattle::ClearLeaderNames() {
    for (uint32_t i = 0; i < kLeaderNames; ++i) {
        if (m_leaderNames[i].troop == 0) continue;
        m_leaderNames[i] = LEADER_NAME_ENTRY{};
        // Name entries keep no layer hash of their own, since one layer serves them all. That is
        // why HideMarker is not used here.
        if (varo::CMenuLayerObject* layer = MarkerLayer(kLeaderNameLayer, i)) SetLayerHidden(*layer, true);
    }
}

// Takes the scale from the depth, so the size follows the camera on each call even if the marker
// itself has not moved.
void CMenuArmyBattle::PlaceMarker(varo::CMenuLayerObject& layer, const varo::TVector3& at) {
    float depth = 0.0f;
    if (!CameraDepth(at, depth) || !(depth > 0.0f)) {
        // Behind the camera: never a flipped or vanished marker, it is not drawn.
        SetLayerHidden(layer, true);
        return;
    }
    SetLayerHidden(layer, false);
    PlaceLayer(layer, at);
    ScaleLayer(layer, ArmyMarkerScale(depth));
}

// A figure 1.8 high with a base scale of 1.1 lifts the point by 1.98. Without a base record the
// point comes back as it was.
varo::TVector3 GetArmyMarkerAnchor(const varo::TVector3& point, const ARMY_MARKER_FIGURE& figure, const CHARA_BASE_INFO* base) {
    // Raised by the figure's height at its base record's scale; a figure of no height keeps the point.
    const float raise = base != nullptr ? figure.height * base->scales[0] : 0.0f;
    return raise > 0.0f ? varo::TVector3(point.x, point.y + raise, point.z) : point;
}

// Goes through one list of icons: frees those whose unit is gone, hides those out of sight, sets
// up the ones coming into view and moves the rest. StepHud, and HideForEvent one last time, call
// it for both lists.
void CMenuArmyBattle::UpdateSoldierIcons(CArmyBattleData& data, SOLDIER_ICON_ENTRY* list, uint32_t count) {
    varo::TVector3 eye;
    // The distance from the camera to the point it looks at widens the reach: up to 13 the reach
    // is 10, at 26 it is 20.
    float lookDistance = 0.0f;
    if (!CameraPlace(eye, lookDistance)) return;
    const bool event = m_state == kHudHidden;
    // Enemy icons show nearer the camera the closer it looks.
    const float reach = kArmyMarkerReach * std::max(lookDistance / 13.0f, 1.0f);
    for (uint32_t i = 0; i < count; ++i) {
        SOLDIER_ICON_ENTRY& entry = list[i];
        if (entry.unit == 0) continue;
        const ARMY_BTL_UNIT* unit = GetArmyUnit(data, entry.unit);
        if (unit == nullptr) {
            HideMarker(entry, i);
            continue;
        }
        varo::CMenuLayerObject* layer = MarkerLayer(entry.layerHash, i);
        varo::CMenuLayerObject* first = MarkerLayer(entry.layerHash, 0);
        if (layer == nullptr || first == nullptr) continue;
        // Without its names or its icon component the list waits for another frame.
        if (!HasNames(*first) || !HasIconSwap(*layer)) return;
        ARMY_MARKER_FIGURE figure;
        SoldierFigure(data, unit->soldiers[0], figure);
        // An icon needs a unit still standing and a first soldier whose figure is loaded in the
        // field.
        bool visible = unit->dead == 0 && figure.inField;
        // A unit of one figure loses its icon as soon as that figure is leaving, even before the
        // unit counts as defeated.
        if ((unit->sideFlags & kArmyMarkerSoloSide) != 0 && figure.dead) visible = false;
        if (visible && entry.distanceCheck != 0) {
            const float dx = unit->position.x - eye.x, dy = unit->position.y - eye.y, dz = unit->position.z - eye.z;
            // Squares are compared, so no root is needed.
            visible = dx * dx + dy * dy + dz * dz <= reach * reach;
        }
        if (!visible) {
            SetLayerHidden(*layer, true);
            // Coming back into view then runs the full set-up, which also puts the smoothed
            // position straight onto the unit.
            entry.state = 1;
            continue;
        }
        varo::TVector3 anchor = unit->position;
        if (event && unit->leader != 0) {
            // An army event moves the figures themselves: a leader's icon follows its figure.
            if (figure.dead) {
                SetLayerHidden(*layer, true);
                continue;
            }
            anchor = figure.position;
        }
        if (unit->charaBase != nullptr) anchor = GetArmyMarkerAnchor(anchor, figure, unit->charaBase);
        anchor.y += 0.25f;
        // Units with 0x80 or 0x02 show the fixed type picture 10 and no skill, whatever their
        // record says.
        const bool fixedType = (unit->sideFlags & 0x82) != 0;
        const bool hasSkill = unit->skill != 0 && !fixedType;
        if (entry.state == 1) {
            if (IsLayerClosed(*layer)) OpenLayer(*layer);
            // Starts the smoothing at the target itself. Otherwise a reused or long hidden icon
            // would slide in from its old place.
            entry.position = anchor;
            char name[256] = "";
            // Only a leader with a base record has a name to show. For the others the text and its
            // backing mesh are hidden.
            const varo::NounInfoRecord* word =
                unit->leader != 0 && unit->charaBase != nullptr ? unit->charaBase->nameText : nullptr;
            if (word == nullptr || !varo::FormatNameByGrammar(name, sizeof name, word, nullptr)) name[0] = '\0';
            const uint32_t text = Part(*first, "text_name");
            if (name[0] != '\0') SetText(*layer, text, name);
            SetTextShown(*layer, text, name[0] != '\0');
            SetNodeShown(*layer, Part(*first, "mesh_name"), name[0] != '\0');
            char typeName[16];
            // Builds a texture part name such as "tex_unit4" for type 4, which the layer's naming
            // settings then resolve.
            std::snprintf(typeName, sizeof typeName, "tex_unit%u", fixedType ? 10u : static_cast<uint32_t>(unit->type));
            ICON_SWAP_REQUEST type;
            type.node = Part(*first, "mesh_typeicon");
            type.textureSlot = Part(*first, "tex_iconmesh");
            type.a = "army"_h;
            type.b = "army"_h;
            type.c = Part(*first, typeName);
            type.kind = CMenuIconSwapComponent::kGroupTexture;
            // During an event the type icon may be loaded but must not appear, since the event
            // hides those nodes.
            type.showWhenApplied = event ? 0 : 1;
            type.hideUntilApplied = 1;
            SetIcon(*layer, type);
            if (hasSkill) {
                // Starts as a copy of the type request, so the kind and the two display flags
                // carry over and only the node, the slot and the texture are changed.
                ICON_SWAP_REQUEST skill = type;
                skill.node = Part(*first, "mesh_skillicon");
                skill.textureSlot = Part(*first, "tex_skill");
                skill.b = "skill"_h;
                skill.c = unit->skillState.iconId;
                SetIcon(*layer, skill);
            }
            entry.state = 2;
        }
        // Covers 95 percent of the gap per call: a gap of 1 shrinks to 0.05 and then to 0.0025.
        // The step counts calls and not time, so it does not depend on the frame time.
        entry.position.x += (anchor.x - entry.position.x) * 0.95f;
        entry.position.y += (anchor.y - entry.position.y) * 0.95f;
        entry.position.z += (anchor.z - entry.position.z) * 0.95f;
        PlaceMarker(*layer, entry.position);
        const ARMY_BTL_GROUP* troop = GetArmyTroop(data, unit->group);
        // The objective mark belongs to the troop, so the icons of each of its units carry it,
        // except during an event.
        const bool objective = !event && troop != nullptr && troop->objectiveMarker != 0;
        // The ready sign needs a unit with a skill, the skill feature switched on and no recast
        // time left.
        SetNodeShown(*layer, Part(*first, "mesh_skill_max"),
                     !event && hasSkill && data.m_features[kArmyFeatureSkill] != 0 && !(unit->skillState.recastLeft > 0.0f));
        SetNodeShown(*layer, Part(*first, "mesh_typeicon"), !event);
        SetNodeShown(*layer, Part(*first, "mesh_skillicon"), !event);
        for (const char* node : {"mesh_purpose1", "mesh_purpose2", "mesh_purpose3"})
            SetNodeShown(*layer, Part(*first, node), objective);
    }
}

// Handles units and gimmicks alike by first gathering position, health and height into locals.
// Distance is measured from the player and not from the camera, and without a player record the
// bars are left as they are.
void CMenuArmyBattle::UpdateHpBars(CArmyBattleData& data, HP_BAR_ENTRY* list, uint32_t count, float dt) {
    varo::TVector3 player;
    if (!PlayerPosition(data, player)) return;
    for (uint32_t i = 0; i < count; ++i) {
        HP_BAR_ENTRY& entry = list[i];
        if (entry.target.kind == 0) continue;
        varo::TVector3 at;
        float hp = 0.0f;
        float maxHp = 0.0f;
        bool down = false;
        bool objective = false;
        float height = 0.0f;
        if (entry.target.kind == kArmyMarkerGimmick) {
            const ARMY_BTL_GIMMICK* g = GetArmyGimmick(data.gimmicks, entry.target.handle);
            if (g == nullptr) {
                HideMarker(entry, i);
                continue;
            }
            at = g->position, hp = g->hp, maxHp = g->maxHp, down = g->destroyed != 0, objective = g->objectiveMarker != 0;
            // Gimmicks of kinds 1 to 5 carry the bar 2.5 above their position, other kinds
            // directly on it.
            height = g->kind >= 1 && g->kind <= 5 ? 2.5f : 0.0f;
        } else {
            const ARMY_BTL_UNIT* u = GetArmyUnit(data, entry.target.handle);
            if (u == nullptr) {
                HideMarker(entry, i);
                continue;
            }
            at = u->position, hp = u->hp, maxHp = u->maxHp, down = u->dead != 0;
            // Comes to 0 for a leader and 0.35 for any other unit, on top of the figure's own
            // height added below.
            height = 0.25f + (u->leader != 0 ? -0.25f : 0.1f);
            ARMY_MARKER_FIGURE figure;
            SoldierFigure(data, u->soldiers[0], figure);
            // A unit of one figure shows no bar once that figure fell; a bar stands over its figure.
            if ((u->sideFlags & kArmyMarkerSoloSide) != 0 && figure.dead) down = true;
            if (u->charaBase != nullptr && figure.inField) at = GetArmyMarkerAnchor(at, figure, u->charaBase);
        }
        varo::CMenuLayerObject* layer = MarkerLayer(entry.layerHash, i);
        if (layer == nullptr) continue;
        const float dx = at.x - player.x;
        const float dy = at.y - player.y;
        const float dz = at.z - player.z;
        // For a unit with a figure the distance is taken from the raised point above its head. A
        // bar at zero health is hidden even before the unit is marked as down.
        if (down || hp <= 0.0f || dx * dx + dy * dy + dz * dz > kArmyMarkerReach * kArmyMarkerReach) {
            SetLayerHidden(*layer, true);
            entry.state = 1;
            continue;
        }
        if (entry.state == 1) {
            if (IsLayerClosed(*layer)) OpenLayer(*layer);
            entry.state = 2;
        }
        PlaceMarker(*layer, varo::TVector3(at.x, at.y + height, at.z));
        const float r = maxHp > 0.0f ? hp / maxHp : 0.0f;
        // Both tracks have to accept the rate before it is remembered, so if either refuses, both
        // are tried again on the next frame.
        if (r != entry.rate && WriteRate(*layer, "hp_bar"_h, 0, r) && WriteRate(*layer, "hp_bar"_h, 1, r)) entry.rate = r;
        SetNodeShown(*layer, Part(*layer, "mesh_purpose"), objective);
        // Reached only while the bar is shown, so a flash set on a hidden bar keeps its time and
        // plays out when the bar comes into view.
        if (entry.flash > 0.0f) entry.flash -= dt;
        const bool flashing = entry.flash > 0.0f;
        SetNodeShown(*layer, Part(*layer, "mesh_bar1"), flashing);
        SetNodeShown(*layer, Part(*layer, "mesh_bar2"), flashing);
    }
}

// Works like the icons but for troops: the leader soldier's figure decides whether the name shows,
// and its reach stays at 10 from the camera however far the camera looks.
void CMenuArmyBattle::UpdateLeaderNames(CArmyBattleData& data) {
    varo::TVector3 eye;
    float lookDistance = 0.0f;
    if (!CameraPlace(eye, lookDistance)) return;
    const bool event = m_state == kHudHidden;
    for (uint32_t i = 0; i < kLeaderNames; ++i) {
        LEADER_NAME_ENTRY& entry = m_leaderNames[i];
        if (entry.troop == 0) continue;
        const ARMY_BTL_GROUP* troop = GetArmyTroop(data, entry.troop);
        varo::CMenuLayerObject* layer = MarkerLayer(kLeaderNameLayer, i);
        if (troop == nullptr) {
            entry = LEADER_NAME_ENTRY{};
            if (layer != nullptr) SetLayerHidden(*layer, true);
            continue;
        }
        if (layer == nullptr) continue;
        varo::CMenuLayerObject* first = MarkerLayer(kLeaderNameLayer, 0);
        if (first == nullptr || !HasNames(*first)) return;
        ARMY_MARKER_FIGURE figure;
        SoldierFigure(data, troop->leaderSoldier, figure);
        const float dx = troop->position.x - eye.x, dy = troop->position.y - eye.y, dz = troop->position.z - eye.z;
        if (!figure.inField || dx * dx + dy * dy + dz * dz > kArmyMarkerReach * kArmyMarkerReach) {
            SetLayerHidden(*layer, true);
            // The entry is set up again on its return, but the name record already found is kept,
            // so the table is not searched a second time.
            entry.state = 1;
            continue;
        }
        varo::TVector3 anchor = troop->position;
        // In an event the troop's position no longer tells where its leader stands, so the name
        // follows the figure and goes away once that figure is leaving.
        if (event) {
            if (figure.dead) {
                SetLayerHidden(*layer, true);
                continue;
            }
            anchor = figure.position;
        }
        // The name record is looked up once, with the entry's set-up.
        if (entry.state == 1 && entry.nameRecord == nullptr && troop->leaderCharaId != 0)
            entry.nameRecord = GetCharaBase(troop->leaderCharaId);
        anchor = GetArmyMarkerAnchor(anchor, figure, entry.nameRecord);
        anchor.y += 0.25f;
        if (entry.state == 1) {
            if (IsLayerClosed(*layer)) OpenLayer(*layer);
            entry.position = anchor;
            // This layer serves for the name alone, so its objective and type icon nodes are
            // switched off once at set-up.
            for (const char* node : {"mesh_purpose1", "mesh_purpose2", "mesh_purpose3", "mesh_typeicon"})
                SetNodeShown(*layer, Part(*first, node), false);
            char name[256] = "";
            const varo::NounInfoRecord* word = entry.nameRecord != nullptr ? entry.nameRecord->nameText : nullptr;
            if (word == nullptr || !varo::FormatNameByGrammar(name, sizeof name, word, nullptr)) name[0] = '\0';
            const uint32_t text = Part(*first, "text_name");
            if (name[0] != '\0') SetText(*layer, text, name);
            SetTextShown(*layer, text, name[0] != '\0');
            SetNodeShown(*layer, Part(*first, "mesh_name"), name[0] != '\0');
            entry.state = 2;
        }
        entry.position.x += (anchor.x - entry.position.x) * 0.95f;
        entry.position.y += (anchor.y - entry.position.y) * 0.95f;
        entry.position.z += (anchor.z - entry.position.z) * 0.95f;
        PlaceMarker(*layer, entry.position);
    }
}

// ---- the menu engine ----

uint32_t CMenuArmyBattle::PartName(const varo::CMenuLayerObject& layer, uint32_t group, uint32_t n) const {
    // Zero stands for no name. The setters below rely on that and skip such a part, so a layer
    // without naming settings is left unchanged.
    const varo::CMenuNamingSetting* names = varo::FindLayerNamingSetting(layer);
    return names != nullptr ? names->GetName(group, n) : 0;
}

bool CMenuArmyBattle::HasNames(const varo::CMenuLayerObject& layer) const {
    return varo::FindLayerNamingSetting(layer) != nullptr;
}

// Tells whether a panel can be written to yet. With `withIcons` the test itself adds the icon
// component if it is missing, so it can change the layer.
bool CMenuArmyBattle::HasPanelParts(varo::CMenuLayerObject& layer, bool withIcons) {
    varo::CObject* model = layer.GetModelObject();
    if (model == nullptr || varo::FindLayerNamingSetting(layer) == nullptr) return false;
    if (model->FindProperty("CMenuRateAnimeCtrl"_h, false) == nullptr) return false;
    return !withIcons || GetOrAddIconSwapComponent(layer) != nullptr;
}

// False when the model, its rate control or the id is missing, or when the control refuses.
// WriteRateIfChanged relies on this to keep its cache honest.
bool CMenuArmyBattle::WriteRate(varo::CMenuLayerObject& layer, uint32_t entryId, int32_t track, float rate) {
    varo::CObject* model = layer.GetModelObject();
    auto* gauges = model != nullptr ? dynamic_cast<varo::CMenuRateAnimeCtrl*>(model->FindProperty("CMenuRateAnimeCtrl"_h, false)) : nullptr;
    return gauges != nullptr && entryId != 0 && gauges->SetRateById(entryId, track, rate);
}

// Prepares a rate entry that is not running yet. If any of its tracks is active it returns early,
// so repeated calls do not set a running gauge up again.
void CMenuArmyBattle::SetupRateEntry(varo::CMenuLayerObject& layer, uint32_t entryId) {
    varo::CObject* model = layer.GetModelObject();
    auto* gauges = model != nullptr ? dynamic_cast<varo::CMenuRateAnimeCtrl*>(model->FindProperty("CMenuRateAnimeCtrl"_h, false)) : nullptr;
    varo::CMenuRateAnimeCtrl::RateAnimeEntry* entry = gauges != nullptr ? gauges->FindEntry(entryId) : nullptr;
    if (entry == nullptr) return;
    for (int32_t t = 0; t < varo::CMenuRateAnimeCtrl::kTrackCount; ++t) {
        if (gauges->IsTrackActive(entry, t)) return;
    }
    gauges->Setup(entry, 0);
}

void CMenuArmyBattle::PlayNamedAnimation(varo::CMenuLayerObject& layer, uint32_t nameHash, uint32_t track) {
    layer.PlayAnimation(nameHash, track, 0);
}

void CMenuArmyBattle::PlayAnimationOf(varo::CMenuLayerObject& layer, uint32_t n, uint32_t track, uint32_t setHash) {
    layer.PlayAnimationByIndex(n, track, setHash);
}

void CMenuArmyBattle::StopAnimationOf(varo::CMenuLayerObject& layer, uint32_t n, uint32_t setHash) {
    layer.StopAnimation(n, setHash);
}

bool CMenuArmyBattle::IsAnimationOfEnded(varo::CMenuLayerObject& layer, uint32_t n, uint32_t track, uint32_t setHash) {
    return layer.IsAnimationEnd(n, track, setHash);
}

// Lets callers find out whether a layer has a motion before they play it or wait for its end.
bool CMenuArmyBattle::HasMotionSet(varo::CMenuLayerObject& layer, uint32_t setHash) {
    varo::CMenuAnimation* animation = layer.GetMenuAnimation();
    return animation != nullptr && animation->FindMotionSet(setHash) != varo::CMenuAnimation::kNoSet;
}

// The hash of a part that could not be named is 0, and such a call does nothing. The same rule
// holds for the tree, text and number setters that follow.
void CMenuArmyBattle::SetNodeShown(varo::CMenuLayerObject& layer, uint32_t nodeHash, bool on) {
    if (nodeHash != 0) layer.SetNodeVisible(nodeHash, on);
}

void CMenuArmyBattle::SetNodeTreeShown(varo::CMenuLayerObject& layer, uint32_t nodeHash, bool on) {
    if (nodeHash != 0) layer.SetNodeVisibleInTree(nodeHash, on);
}

void CMenuArmyBattle::SetTextTreeShown(varo::CMenuLayerObject& layer, uint32_t nodeHash, bool on) {
    if (nodeHash != 0) varo::SetMenuTextVisibleInTree(layer, nodeHash, on);
}

void CMenuArmyBattle::SetText(varo::CMenuLayerObject& layer, uint32_t textHash, const char* text) {
    if (textHash != 0) varo::SetMenuLayerText(layer, textHash, text);
}

void CMenuArmyBattle::SetTextShown(varo::CMenuLayerObject& layer, uint32_t textHash, bool on) {
    if (textHash != 0) varo::SetMenuLayerTextVisible(layer, textHash, on);
}

void CMenuArmyBattle::SetNumber(varo::CMenuLayerObject& layer, uint32_t textHash, uint32_t value) {
    if (textHash != 0) varo::SetMenuLayerTextNumber(layer, textHash, value, 0);
}

// Adds the icon component on first use. A request without a node is dropped before that, so it
// does not create one.
void CMenuArmyBattle::SetIcon(varo::CMenuLayerObject& layer, const ICON_SWAP_REQUEST& request) {
    if (request.node == 0) return;
    if (CMenuIconSwapComponent* icons = GetOrAddIconSwapComponent(layer)) icons->SetIcon(request);
}

// Opens and closes layers by event, and only while the menu is active; at other times the event is
// lost, not kept for later.
void CMenuArmyBattle::SendLayerEvent(uint32_t eventId, uint32_t layerHash) {
    if (m_active != 0) NotifyEvent(eventId, layerHash, layerHash, 0);
}

void CMenuArmyBattle::OpenLayer(varo::CMenuLayerObject& layer) { NotifyOpenLayer(layer); }

void CMenuArmyBattle::CloseLayer(varo::CMenuLayerObject& layer) { NotifyCloseLayer(layer); }

bool CMenuArmyBattle::IsLayerClosed(const varo::CMenuLayerObject& layer) const { return layer.IsClosed(); }

// The hidden flag and m_visible are moved together, so the two never disagree after a call. The
// layer stays open and the same function brings it back.
void CMenuArmyBattle::SetLayerHidden(varo::CMenuLayerObject& layer, bool hidden) {
    layer.SetHidden(hidden, 0x40);
    layer.m_visible = hidden ? 0 : 1;
}

void CMenuArmyBattle::PlaceLayer(varo::CMenuLayerObject& layer, const varo::TVector3& position) {
    varo::CObject* model = layer.GetModelObject();
    if (model == nullptr) return;
    const varo::TVector3& at = model->GetLocalPos();
    // Writes only a position that differs, so a marker at rest does not touch its model each
    // frame.
    if (at.x != position.x || at.y != position.y || at.z != position.z) model->SetLocalPos(position);
}

void CMenuArmyBattle::ScaleLayer(varo::CMenuLayerObject& layer, float scale) {
    varo::CObject* model = layer.GetModelObject();
    if (model == nullptr) return;
    const varo::TVector3& size = model->GetLocalScale();
    if (size.x != scale || size.y != scale || size.z != scale) model->SetLocalScale(varo::TVector3(scale, scale, scale));
}

// The third row of the view matrix gives the point's view-space z, negated so that what lies in
// front is positive. With an identity view, a point at z -5 has depth 5. False means there is no
// camera.
bool CMenuArmyBattle::CameraDepth(const varo::TVector3& p, float& depth) const {
    const varo::CCamera* camera = varo::GetCurrentCamera();
    if (camera == nullptr) return false;
    const varo::TMatrix44& view = camera->GetView();
    depth = -(view.m[2][0] * p.x + view.m[2][1] * p.y + view.m[2][2] * p.z + view.m[2][3]);
    return true;
}

// The position is left unwritten and false returned when the player has no object or its record is
// not found.
bool CMenuArmyBattle::PlayerPosition(CArmyBattleData& data, varo::TVector3& position) const {
    const uint32_t object = GetArmyPlayerChara(data);
    CMapObjectManager* objects = object != 0 ? GetMapObjectManager() : nullptr;
    const MapObject* record = objects != nullptr ? objects->FindMapObjectByHandle(object) : nullptr;
    if (record == nullptr) return false;
    position = record->position;
    return true;
}

// The layer copy with an entry's index, or null while that copy is missing or closing. Callers
// then skip the marker for this frame and keep its entry.
varo::CMenuLayerObject* CMenuArmyBattle::MarkerLayer(uint32_t layerHash, uint32_t copy) {
    varo::CMenuLayerObject* layer = FindLayerInstance(layerHash, copy);
    return layer != nullptr && layer->m_closing == 0 ? layer : nullptr;
}

bool CMenuArmyBattle::HasIconSwap(varo::CMenuLayerObject& layer) { return GetOrAddIconSwapComponent(layer) != nullptr; }

// Gives the camera's position and how far away its look-at point is, which UpdateSoldierIcons uses
// to widen its reach.
bool CMenuArmyBattle::CameraPlace(varo::TVector3& eye, float& lookDistance) const {
    const varo::CCamera* camera = varo::GetCurrentCamera();
    if (camera == nullptr) return false;
    eye = camera->GetGlobalPos();
    const varo::TVector3& at = camera->GetGlobalRef();
    const float dx = at.x - eye.x, dy = at.y - eye.y, dz = at.z - eye.z;
    lookDistance = std::sqrt(dx * dx + dy * dy + dz * dz);
    return true;
}

// Follows the chain from soldier to army character to map object. A broken link, or a character
// not yet loaded, leaves the reset figure, which is not in the field, and the callers hide the
// marker.
void CMenuArmyBattle::SoldierFigure(CArmyBattleData& data, uint32_t soldierHandle, ARMY_MARKER_FIGURE& out) const {
    out = ARMY_MARKER_FIGURE{};
    const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, soldierHandle);
    const ARMY_BTL_CHARA* chara = soldier != nullptr ? FindArmyChara(data, soldier->chara) : nullptr;
    CMapObjectManager* objects = chara != nullptr && chara->objHandle != 0 ? GetMapObjectManager() : nullptr;
    const MapObject* object = objects != nullptr ? objects->FindMapObjectByHandle(chara->objHandle) : nullptr;
    if (object == nullptr || chara->loaded == 0) return;
    out.inField = true;
    // A figure counts as dead as soon as its character is leaving, while its object can still be
    // found and has a position.
    out.dead = chara->leaving != 0;
    out.position = object->position;
    // Without a valid size the height is 0, and the marker anchor then stays at the base point.
    out.height = object->charaSize.valid != 0 ? object->charaSize.height : 0.0f;
}

bool CMenuArmyBattle::IsArmyGroupLoading() const {
    return varo::IsResourceGroupLoading(varo::GetResourceGroupRef(), kArmyResourceGroup);
}

// ---- entry points ----

CMenuArmyBattle* FindArmyBattleHud() {
    return dynamic_cast<CMenuArmyBattle*>(FindMenuScreen(CMenuArmyBattle::kName));
}

// Reuses a screen that is already there and makes one only if none is found. Either way it is
// reset before it is started, so calling this twice begins the sequence again.
void CreateArmyBattleHud() {
    CMenuController* menus = GetMenuController();
    if (menus == nullptr) return;
    if (FindArmyBattleHud() == nullptr) {
        MENU_CREATE_PARAM param;
        param.allocator = menus->GetAreaId();
        param.resourceAllocator = menus->GetAreaId();
        if (!menus->CreateMenu(CMenuArmyBattle::kName, param)) return;
    }
    if (CMenuArmyBattle* hud = FindArmyBattleHud()) {
        hud->Reset();
        hud->Start();
    }
}

namespace army_battle_hud_detail {
// Declared ahead because DestroyArmyBattleHud needs it before the minimap code that defines it.
void RemoveArmyMinimapMarks();
}  // namespace army_battle_hud_detail

void DestroyArmyBattleHud() {
    // Runs while the screen can still be found, so its markers are hidden before the menu is
    // destroyed.
    ResetArmyBattleHudById();
    // The battle's marks leave the minimap with it.
    RemoveArmyMinimapMarks();
    if (CMenuController* menus = GetMenuController()) menus->DestroyMenu(CMenuArmyBattle::kName);
}

void ResetArmyBattleHudById() {
    if (CMenuArmyBattle* hud = FindArmyBattleHud()) hud->Reset();
}

// The button number is taken as the formation slot, which PlaySkillIssue maps to its panel.
void PlayArmySkillIssue(uint32_t button) {
    if (CMenuArmyBattle* hud = FindArmyBattleHud()) hud->PlaySkillIssue(button);
}

void SetArmySkillHighlight(bool on) {
    if (CMenuArmyBattle* hud = FindArmyBattleHud()) hud->SetSkillHighlight(on);
}

void ShowArmyBattleHud() {
    if (CMenuArmyBattle* hud = FindArmyBattleHud()) hud->ShowAfterEvent();
}

void HideArmyBattleHud() {
    if (CMenuArmyBattle* hud = FindArmyBattleHud()) hud->HideForEvent();
}

void SetArmyBriefingDone() {
    if (CMenuArmyBattle* hud = FindArmyBattleHud()) hud->SetBriefingDone();
}

void AddArmyUnitHpBar(uint32_t unitHandle) {
    if (CMenuArmyBattle* hud = FindArmyBattleHud()) hud->AddUnitHpBar(unitHandle);
}

void AddArmyGimmickHpBar(uint32_t gimmickHandle) {
    if (CMenuArmyBattle* hud = FindArmyBattleHud()) hud->AddGimmickHpBar(gimmickHandle);
}

void FlashArmyGimmickHpBar(uint32_t gimmickHandle) {
    // A zero handle names no target, so the search for the screen is spared.
    CMenuArmyBattle* hud = gimmickHandle != 0 ? FindArmyBattleHud() : nullptr;
    if (hud != nullptr) hud->FlashHpBar({gimmickHandle, kArmyMarkerGimmick});
}

void FlashArmyUnitHpBar(uint32_t unitHandle) {
    CMenuArmyBattle* hud = unitHandle != 0 ? FindArmyBattleHud() : nullptr;
    if (hud != nullptr) hud->FlashHpBar({unitHandle, kArmyMarkerUnit});
}

void AddArmySoldierIcon(uint32_t unitHandle) {
    if (CMenuArmyBattle* hud = FindArmyBattleHud()) hud->AddSoldierIcon(unitHandle);
}

void RemoveArmySoldierIcon(uint32_t unitHandle) {
    if (CMenuArmyBattle* hud = FindArmyBattleHud()) hud->RemoveSoldierIcon(unitHandle);
}

void AddArmyLeaderName(uint32_t troopHandle) {
    if (CMenuArmyBattle* hud = FindArmyBattleHud()) hud->AddLeaderName(troopHandle);
}

void FillArmyBriefingMenuRequest(MENU_SCENE_REQUEST& request, uint8_t inputMode) {
    request.words[0] = "main_menu"_h;
    request.words[1] = "army_briefing_in_mission"_h;
    request.words[2] = "army_briefing_title"_h;
    request.words[3] = inputMode == kInputModeKeyboardMouse ? "CMD_MENU"_h : 0u;
    request.words[4] = 1;
    request.words[5] = 0;
    request.words[6] = 1;
}

// The request is filled only when the action is on. On false it is left untouched, so the caller
// can go on using it.
bool RequestArmyBriefingMenu(MENU_SCENE_REQUEST& request, const varo::CInputCtrl* controls) {
    if (controls == nullptr || !controls->IsActionOn("CMD_ARMY_BRIEFING_MENU"_h)) return false;
    FillArmyBriefingMenuRequest(request, GetInputMode());
    return true;
}

namespace army_battle_hud_detail {
// Puts one line into the caption queue and shows it at once. Without a world nothing happens, and
// a push that returns handle 0 shows nothing.
void PushArmyTelop(uint32_t textId) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    CAPTION_MESSAGE message;
    if (const char* text = GetSystemTextString(textId)) CopyArmyHudPart(message.body, sizeof message.body, text);
    InfoQueue& queue = world->GetInfoQueue(kInfoQueueCaption);
    const uint32_t handle = PushInfoMessage(queue, 4, &message, 0);
    if (handle != 0) ShowInfoMessage(queue, handle, false);
}
}  // namespace army_battle_hud_detail

void ShowArmyStartTelop() { PushArmyTelop("telop00_04"_h); }

void ShowArmyResultTelop(bool victory) { PushArmyTelop(victory ? "telop00_00"_h : "telop00_02"_h); }

// True while the caption queue shows any message, not just one pushed by the army battle.
bool IsArmyTelopRunning() {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && IsInfoMessageShowing(world->GetInfoQueue(kInfoQueueCaption));
}

namespace army_battle_hud_detail {
// The shared request behind the army popups: shown for one second at a fixed point, with no group.
void AddArmyPopupAt(int32_t kind, const varo::TVector3& at, int32_t value) {
    BattlePopupRequest request;
    request.displayTime = 1.0f;
    request.group = -1;
    request.value = value;
    request.position = at;
    AddBattlePopup(kind, request);
}
}  // namespace army_battle_hud_detail

void ShowArmyGimmickPopup(const ARMY_BTL_GIMMICK& gimmick, int32_t value) {
    // Raised by 2.5, the same height at which UpdateHpBars puts the bar of gimmick kinds 1 to 5.
    AddArmyPopupAt(kPopupArmyRecovery, varo::TVector3(gimmick.position.x, gimmick.position.y + 2.5f, gimmick.position.z), value);
}

void ShowArmyGimmickHitPopup(const ARMY_BTL_GIMMICK& gimmick) {
    if (gimmick.kind == kArmyGimmickWall) return;
    AddArmyPopupAt(kPopupCrush, gimmick.position, 0);
}

void ShowArmyTroopHitPopup(const ARMY_BTL_GROUP& troop) { AddArmyPopupAt(kPopupCrush, troop.position, 0); }

// The first rule that fits decides: objective, fallen solo figure, the one special leader, then
// side and leadership. Zero means no mark. An objective therefore keeps its quest mark even after
// its figure has fallen.
uint32_t ArmyTroopMapIcon(CArmyBattleData& data, const ARMY_BTL_GROUP& troop) {
    if (troop.objectiveMarker != 0) return "mm_quest_main"_h;
    // A troop of one figure whose figure fell leaves the map.
    if ((troop.side & kArmyMarkerSoloSide) != 0) {
        const ARMY_BTL_UNIT* main = GetArmyUnit(data, troop.members[0]);
        // The figure is that of the first unit's first soldier while that unit stands, otherwise
        // that of the troop's leader soldier.
        const ARMY_BTL_SOLDIER* soldier =
            GetArmySoldier(data, main != nullptr && main->dead == 0 ? main->soldiers[0] : troop.leaderSoldier);
        const ARMY_BTL_CHARA* figure = soldier != nullptr ? FindArmyChara(data, soldier->chara) : nullptr;
        if (figure != nullptr && figure->leaving != 0) return 0;
    }
    if (troop.leaderCharaId == "cb00000"_h) return "mm_army_gola"_h;
    const ARMY_BTL_UNIT* main = GetArmyUnit(data, troop.members[0]);
    const bool leader = main != nullptr && main->leader != 0;
    // The leader variant depends on the troop's first member being a leader unit. The friend mask
    // is tested before the enemy one.
    if ((troop.side & kArmyMarkerFriendSide) != 0) return leader ? "mm_army_friend_leader"_h : "mm_army_friend"_h;
    if ((troop.side & kArmyMarkerEnemySide) != 0) return leader ? "mm_army_enemy_leader"_h : "mm_army_enemy"_h;
    return 0;
}

// The friend side wins if bits of both sides are set. A neutral base has no mark, while a neutral
// cannon or oar has an icon of its own.
uint32_t ArmyGimmickMapIcon(const ARMY_BTL_GIMMICK& g, bool onMinimap) {
    if (g.objectiveMarker != 0) return "mm_quest_main"_h;
    const bool ally = (g.side & kArmyMarkerFriendSide) != 0;
    const bool enemy = !ally && (g.side & kArmyMarkerEnemySide) != 0;
    switch (g.kind) {
        case kArmyGimmickBase: return ally ? "mm_base_friend"_h : enemy ? "mm_base_enemy"_h : 0u;
        case kArmyGimmickCannon: return ally ? "mm_cannon_friend"_h : enemy ? "mm_cannon_enemy"_h : "mm_cannon"_h;
        case kArmyGimmickOar: return ally ? "mm_oar_friend"_h : enemy ? "mm_oar_enemy"_h : "mm_oar"_h;
        // A gate shows its state and not its side: the closed icon while active, the open one
        // otherwise.
        case kArmyGimmickGate: return g.active != 0 ? "mm_gate"_h : "mm_gate_open"_h;
        case kArmyGimmickWall:  // walls show on the briefing map only
            return onMinimap ? 0u : IsBreakableWall(g) ? "mm_breakable_fence"_h : "mm_strong_fence"_h;
        default: return ally ? "mm_npc"_h : enemy ? "mm_enemy_m"_h : 0u;
    }
}

// A type outside the list gives 0, which AddArmyMapMark drops.
uint32_t ArmyUnitTypeMapIcon(uint8_t type) {
    switch (type) {
        case kArmyUnitNone: return "mm_army_type_none"_h;
        case kArmyUnitSword: return "mm_army_type_sword"_h;
        case kArmyUnitSpear: return "mm_army_type_spear"_h;
        case kArmyUnitHammer: return "mm_army_type_hammer"_h;
        case kArmyUnitArcher: return "mm_army_type_archer"_h;
        case kArmyUnitRifle: return "mm_army_type_rifle"_h;
        case kArmyUnitWand: return "mm_army_type_wand"_h;
        case kArmyUnitShield: return "mm_army_type_shield"_h;
        default: return 0u;
    }
}

// With three units, index 0 sits at (0, 64) on top and indices 1 and 2 at (-16, 32) and (16, 32)
// below. A count outside 1 to 4, or an index past it, leaves x and y as they were, so callers set
// them first.
void GetArmyMapMarkOffset(uint32_t memberCount, uint32_t memberIndex, float* x, float* y) {
    // Rows of two above the troop's mark, the lone or odd unit on top in the middle.
    struct Offset {
        float x, y;
    };
    static constexpr Offset kOffsets[4][4] = {
        {{0.0f, 32.0f}},
        {{-16.0f, 32.0f}, {16.0f, 32.0f}},
        {{0.0f, 64.0f}, {-16.0f, 32.0f}, {16.0f, 32.0f}},
        {{-16.0f, 64.0f}, {16.0f, 64.0f}, {-16.0f, 32.0f}, {16.0f, 32.0f}},
    };
    if (memberCount < 1 || memberCount > 4 || memberIndex >= memberCount) return;
    *x = kOffsets[memberCount - 1][memberIndex].x;
    *y = kOffsets[memberCount - 1][memberIndex].y;
}

namespace army_battle_hud_detail {
// The army's own minimap marks carry this tag: each frame takes the last frame's away before it
// puts its own, so marks the minimap did not draw never pile up.
constexpr uint32_t kArmyMapMarkTag = "army_battle_map_mark"_h;

// Puts one tagged mark on the minimap. Icon 0 means nothing to show and adds none.
void AddArmyMinimapMark(MinimapMarkTable& minimap, const varo::TVector3& at, uint32_t icon, float rotation) {
    if (icon == 0) return;
    ARMY_MAP_MARK mark;
    const bool quest = icon == "mm_quest_main"_h;
    // The quest mark shows its arrow and keeps to the rim.
    mark.position = varo::TVector4(at.x, at.y, at.z, rotation);
    mark.iconHash = icon;
    mark.arrowHash = quest ? "mm_quest_main_arrow"_h : 0u;
    mark.clampToRim = quest ? 1 : 0;
    // RemoveArmyMinimapMarks finds the mark by this tag; one without it would stay behind.
    mark.locationId = kArmyMapMarkTag;
    mark.oneShot = 1;
    AddMinimapMarker(minimap, mark, false, false);
}

// Goes through the whole table and takes away used marks with the army's tag, leaving the marks of
// others in place.
void RemoveArmyMinimapMarks() {
    MinimapMarkTable* minimap = GetFieldMinimap();
    if (minimap == nullptr) return;
    for (uint32_t i = 0; i < MinimapMarkTable::kCapacity; ++i)
        if (minimap->marks[i].used != 0 && minimap->marks[i].locationId == kArmyMapMarkTag) RemoveMinimapMarkerAt(*minimap, i);
}

// The minimap counts as shown when its layer exists in the info window and is not closed.
bool IsArmyMinimapShown() {
    CLuaMenuObject* window = FindMenuScreen("rpg_info_window"_h);
    varo::CMenuLayerObject* part = window != nullptr ? window->FindLayerObject("main_cmd_minimap"_h, 0) : nullptr;
    return part != nullptr && !part->IsClosed();
}
}  // namespace army_battle_hud_detail

namespace army_battle_hud_detail {
// Where one frame's marks go: the minimap, or a briefing map with the briefing list's selection.
struct ArmyMapMarkSink {
    MinimapMarkTable* minimap = nullptr;
    CMenuMap* map = nullptr;
    CMenuArmyBriefingChrListView* list = nullptr;
};

// One call for both targets. The minimap takes just position, icon and rotation; the offsets, draw
// value and size matter to the briefing map alone.
void AddArmyMapMark(ArmyMapMarkSink& sink, const varo::TVector3& at, uint32_t icon, float rotation, float offsetX = 0.0f,
                    float offsetY = 0.0f, int32_t drawValue = 0, float size = 1.0f) {
    if (icon == 0) return;
    if (sink.minimap != nullptr) {
        AddArmyMinimapMark(*sink.minimap, at, icon, rotation);
    } else if (sink.map != nullptr) {
        sink.map->AddMark(icon, at.x, at.z, rotation, offsetX, offsetY, drawValue, size);
    }
}

// The type marks of a troop's units round its mark on the briefing map, the unit chosen in the
// briefing list drawn over a light that swells and shrinks.
void AddArmyFormationMarks(CArmyBattleData& data, ArmyMapMarkSink& sink, const ARMY_BTL_GROUP& troop) {
    // Null without a list. Missing units are skipped below before the comparison, so a null
    // selection matches none of them.
    const ARMY_BTL_UNIT* selected = sink.list != nullptr ? sink.list->m_selectedUnit : nullptr;
    for (uint32_t k = 0; k < 4; ++k) {
        const ARMY_BTL_UNIT* unit = GetArmyUnit(data, troop.members[k]);
        if (unit == nullptr) continue;
        float x = 0.0f, y = 0.0f;
        GetArmyMapMarkOffset(troop.memberCount, k, &x, &y);
        // The chosen unit's mark gets draw value 30 and the light added below gets 29; the other
        // marks keep 0.
        AddArmyMapMark(sink, troop.position, ArmyUnitTypeMapIcon(unit->type), 0.0f, x, y, unit == selected ? 30 : 0);
        if (unit != selected) continue;
        // The list can be used without a check, since a unit that equals the selection proves
        // there is a list.
        CMenuArmyBriefingChrListView& list = *sink.list;
        const uint32_t period = list.m_pulsePeriod;
        const uint32_t c = list.m_pulseCounter;
        // Two periods make one full wave. With a period of 30, count 0 gives size 1.75, count 15
        // gives 2.5 and count 45 gives 1.0. A period of 0 holds the phase at 0 rather than divide
        // by it.
        const float phase = period != 0 ? 3.14159265f * static_cast<float>(c) / static_cast<float>(period) : 0.0f;
        // Runs from 0 to twice the period less one and then starts over. It moves on by one per
        // drawing, so the speed follows how often the map asks for marks.
        list.m_pulseCounter = period != 0 && c + 1 < 2 * period ? c + 1 : 0;
        AddArmyMapMark(sink, troop.position, unit->type != kArmyUnitNone ? "mm_army_type_light01"_h : "mm_army_type_light02"_h,
                       0.0f, x, y, 29, 1.75f + 0.75f * std::sin(phase));
    }
}

// Null while the main menu, the list's layer or its component is absent; the marks are then drawn
// with no unit highlighted.
CMenuArmyBriefingChrListView* FindArmyBriefingList() {
    CLuaMenuObject* menu = FindMenuScreen("main_menu"_h);
    varo::CMenuLayerObject* layer = menu != nullptr ? menu->FindLayerObject("army_briefing_ch_list"_h, 0) : nullptr;
    return layer != nullptr ? varo::FindComponent<CMenuArmyBriefingChrListView>(layer->GetModelObject()) : nullptr;
}

CMenuMap* FindArmyBriefingMap() {
    CLuaMenuObject* menu = FindMenuScreen("main_menu"_h);
    varo::CMenuLayerObject* layer = menu != nullptr ? menu->FindLayerObject("army_briefing_title"_h, 0) : nullptr;
    return layer != nullptr ? varo::FindComponent<CMenuMap>(layer->GetModelObject()) : nullptr;
}

// Puts the marks of troops, gimmicks and scripted targets, in that order, into whichever map the
// sink names.
void PutArmyMapMarks(CArmyBattleData& data, ArmyMapMarkSink& sink, bool withFormation) {
    const bool onMinimap = sink.minimap != nullptr;
    // The quest mark's arrow is turned half round on the minimap.
    const float questRotation = onMinimap ? -3.14159265f : 0.0f;
    for (uint32_t slot = 0; slot < kArmyGroupSlots; ++slot) {
        const ARMY_BTL_GROUP& troop = data.groups[slot];
        // Free slots, troops with side bit 0x01 and troops whose display flags have bit 0x01 set
        // are left off the map.
        if (troop.handle == 0 || (troop.side & 0x01) != 0 || (troop.displayFlags & 0x01) != 0) continue;
        const uint32_t icon = ArmyTroopMapIcon(data, troop);
        // A solo troop whose figure fell has no mark, nor its units.
        if (icon == 0 && (troop.side & kArmyMarkerSoloSide) != 0) continue;
        AddArmyMapMark(sink, troop.position, icon, icon == "mm_quest_main"_h ? questRotation : 0.0f);
        // Unit type marks appear on the briefing map only, and not for the special leader that has
        // an icon of its own.
        if (withFormation && !onMinimap && troop.leaderCharaId != "cb00000"_h) AddArmyFormationMarks(data, sink, troop);
    }
    for (const ARMY_BTL_GIMMICK& g : data.gimmicks.records) {
        // Left out are free records, side bit 0x01, gimmicks without a model or with the rebuild
        // flag set, and the character-like kind.
        if (g.handle == 0 || (g.side & 0x01) != 0 || g.noModel != 0 || g.rebuildFlag != 0 || g.kind == kArmyGimmickCharaLike) continue;
        const uint32_t icon = ArmyGimmickMapIcon(g, onMinimap);
        AddArmyMapMark(sink, g.position, icon, icon == "mm_quest_main"_h ? questRotation : 0.0f);
    }
    // The targets the mission's scripts mark (their positions kept as the floats' bits).
    for (const ARMY_BTL_MARKER& marker : data.m_markers) {
        // A key of 0 marks an unused entry.
        if (marker.key == 0) continue;
        const varo::TVector3 at(std::bit_cast<float>(marker.position[0]), std::bit_cast<float>(marker.position[1]),
                                std::bit_cast<float>(marker.position[2]));
        AddArmyMapMark(sink, at, "mm_quest_main"_h, 0.0f);
    }
}

// The briefing map of the main menu's army page asks for the battle's marks as it collects its
// icons.
class ArmyBriefingMapMarks final : public IMenuMapArmyMarks {
public:
    void AddArmyMarks(CMenuMap& map, bool withFormation) const override {
        // Passes no list, so UpdateArmyMapMarks looks up the briefing list itself and the
        // highlight still works.
        UpdateArmyMapMarks(false, withFormation, &map);
    }
    const ArmyBattleMissionRecord* CurrentMission() const override { return GetArmyCurrentMission(); }
};
const ArmyBriefingMapMarks kArmyBriefingMapMarks;
// Links the object above to the menu's interface, so the map can ask for the army's marks without
// calling this code by name. The link refers to that object, which therefore has to exist for as
// long as the link does.
const SeamLink<IMenuMapArmyMarks> kArmyBriefingMapMarksSeam{kArmyBriefingMapMarks};
}  // namespace army_battle_hud_detail

// Chooses one target per call. A map or list that is passed in is used as given, otherwise the
// open menu is searched. Without a battle, or without its target, the call does nothing.
void UpdateArmyMapMarks(bool onMinimap, bool withFormation, CMenuMap* map, CMenuArmyBriefingChrListView* list) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (data == nullptr) return;
    ArmyMapMarkSink sink;
    if (onMinimap) {
        if (!IsArmyMinimapShown()) return;
        sink.minimap = GetFieldMinimap();
        if (sink.minimap == nullptr) return;
        // Has to come before PutArmyMapMarks, which would otherwise add to the marks of the frame
        // before, and after the checks, so that a minimap is at hand to clear.
        RemoveArmyMinimapMarks();
    } else {
        sink.map = map != nullptr ? map : FindArmyBriefingMap();
        if (sink.map == nullptr) return;
        sink.list = list != nullptr ? list : FindArmyBriefingList();
    }
    PutArmyMapMarks(*data, sink, withFormation);
}

}  // namespace vesk
