/*
 * Builds the sorted soldier list of the formation screens and draws one soldier's panel. OnSetup
 * reads the stored sort order, then OnSetupEnd builds the list and puts the cursor on the asked
 * formation slot. BuildList turns the formation entries into sorted entry numbers in
 * m_soldierEntries, and SetupItem hands one of those to SetupSoldierItem. The sort window answers
 * through two plain callbacks that carry the view's pointer, and a new choice rebuilds the list.
 * List positions hold only until the next BuildList, so a slot's position is looked up after the
 * rebuild.
 */
#include "game/menu/army/army_soldier_view.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/file/res_text.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_list_scroll.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/object/object.h"
#include "game/data/army/army_config.h"
#include "game/data/army/army_passive_skill.h"
#include "game/data/game_data_slots.h"
#include "game/data/loaded_table.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_ctrl_text.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/menu/menu_global_params.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/menu_panel_parts.h"
#include "game/menu/menu_text_resolve.h"
#include "game/save/access/chara_appearance.h"
#include "game/save/party/chara_status.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/record_lookups.h"
#include "game/save/access/chara_status_queries.h"
#include "game/data/text_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/save/play_data.h"

namespace vesk {
namespace army_soldier_view_detail {

using varo::operator""_h;

constexpr uint32_t kArmySoldierViewFormationSize = 31;
// The choice index is also the sort order's number (kSortTypeOnly 0 to kSortSpeed 4), so a new
// choice needs a constant, a case in ArmySoldierSortSwaps and a label in OpenSortWindow, all at
// the same position.
constexpr uint32_t kArmySoldierSortChoices = 5;

// One listed soldier while the list is sorted.
struct ARMY_SOLDIER_SORT_ROW {
    // Index in the army formation, not a list position. It travels with the keys through the sort
    // and is what BuildList finally stores.
    uint32_t entry;
    int32_t strength;
    int32_t vitality;
    float speed;
    uint8_t level;
    uint8_t unitType;
};

// A formation entry is listed when its character is a live status entry (its handle's kind and
// index name it and the entry repeats the handle) with stats and parameter army data.
bool ArmySoldierRow(const GameDataTableSet& data, const PARTY_ARMY_INFO_P& soldier, uint32_t entry,
                    ARMY_SOLDIER_SORT_ROW& row) {
    // The row is written only when every check passes, so BuildList can offer the same rows[count]
    // again for the next entry after a refusal.
    if (!soldier.charaHdl) return false;
    const CharaListEntry* status = data.charaStatus.GetCharaStatusEntryOfHandle(soldier.charaHdl);
    if (status == nullptr || status->status == nullptr || status->work == nullptr) return false;
    const CHARA_PARAM_INFO* param = GetCharaParam(status->status->param_id_crc);
    if (param == nullptr || param->armyBattleParams == nullptr) return false;
    // Stat totals 2 and 3 are the strength and vitality keys; the army data's value2 is the speed
    // key and its value3 the unit type.
    row = {entry, GetCharaStatTotal(*status->work, 2), GetCharaStatTotal(*status->work, 3),
           param->armyBattleParams->value2, static_cast<uint8_t>(status->status->nowLv),
           param->armyBattleParams->value3};
    return true;
}

// Whether row `later` goes before row `first` under the order (each key highest first).
bool ArmySoldierSortSwaps(const ARMY_SOLDIER_SORT_ROW& first, const ARMY_SOLDIER_SORT_ROW& later, uint8_t order) {
    // The comparisons are strict, so two rows with equal keys are not exchanged with each other.
    // An order outside 1-4 never swaps and leaves the unit type order standing.
    switch (order) {
        case CMenuArmySoldierView::kSortLevel: return first.level < later.level;
        case CMenuArmySoldierView::kSortStrength: return first.strength < later.strength;
        case CMenuArmySoldierView::kSortVitality: return first.vitality < later.vitality;
        case CMenuArmySoldierView::kSortSpeed: return first.speed < later.speed;
        default: return false;
    }
}

// The window knows the view only as a void pointer. The cast back is valid because OpenSortWindow
// passes a CMenuArmySoldierView pointer; a pointer to a base class there would break both
// callbacks.
void ArmySoldierSortFocus(int32_t index, void* user) {
    static_cast<CMenuArmySoldierView*>(user)->OnSortFocus(index);
}
void ArmySoldierSortClosed(int32_t index, void* user) {
    static_cast<CMenuArmySoldierView*>(user)->OnSortChosen(index);
}

}  // namespace army_soldier_view_detail

using namespace army_soldier_view_detail;

CMenuArmySoldierView::CMenuArmySoldierView() {
    // kNoEntry is 0xFF and the elements are single bytes, so a byte fill marks each position as
    // empty.
    std::memset(m_soldierEntries, kNoEntry, sizeof m_soldierEntries);
}

// Collects the rows on the stack, sorts them and copies the entry numbers out. Without game data
// the list simply becomes empty, and the scroll is still told about it.
void CMenuArmySoldierView::BuildList() {
    std::memset(m_soldierEntries, kNoEntry, sizeof m_soldierEntries);
    m_count = 0;
    const GameDataTableSet* data = GetGameDataContainer();
    ARMY_SOLDIER_SORT_ROW rows[kArmySoldierViewFormationSize];
    uint32_t count = 0;
    if (data != nullptr) {
        const auto& formation = data->partyStatus.m_InfoPermanent.partyArmyList.m_buffer;
        for (uint32_t i = 0; i < kArmySoldierViewFormationSize; ++i) {
            // The count grows only for a listed entry, so it never passes i and rows[count] stays
            // inside the 31 rows even when the whole formation is listed.
            if (ArmySoldierRow(*data, formation[i], i, rows[count])) ++count;
        }
    }
    // Two exchange passes, neither stable: the unit type, then the chosen key.
    for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t j = i + 1; j < count; ++j) {
            if (rows[j].unitType < rows[i].unitType) std::swap(rows[i], rows[j]);
        }
    }
    // The second pass can undo more of the first than the key asks for. Levels 5, 5, 9 of soldiers
    // A, B, C become C, B, A: C changes places with A, which turns the equal pair around. With the
    // type-only order the pass is skipped.
    for (uint32_t i = 0; m_sortOrder != kSortTypeOnly && i < count; ++i) {
        for (uint32_t j = i + 1; j < count; ++j) {
            if (ArmySoldierSortSwaps(rows[i], rows[j], m_sortOrder)) std::swap(rows[i], rows[j]);
        }
    }
    // Positions from count on keep the kNoEntry written at the start.
    for (uint32_t i = 0; i < count; ++i) m_soldierEntries[i] = static_cast<uint8_t>(rows[i].entry);
    m_count = count;
    // m_count is stored before the refresh because GetItemCount answers from it.
    varo::ListRefresh(Scroll(), static_cast<int32_t>(m_count));
}

bool CMenuArmySoldierView::OnSetup(varo::CMenuLayerObject&) {
    const GameDataTableSet* data = GetGameDataContainer();
    // The order has to be known before OnSetupEnd runs BuildList, which sorts by m_sortOrder.
    // Without game data the list falls back to the unit type alone.
    m_sortOrder = data != nullptr ? static_cast<uint8_t>(data->playData.m_Permanent.m_EditArmySoldierSortType) : kSortTypeOnly;
    return true;
}

bool CMenuArmySoldierView::OnListEvent(uint32_t eventHash, int32_t) {
    if (eventHash == "sort"_h) OpenSortWindow();
    return true;
}

CMenuArmySoldierView::~CMenuArmySoldierView() {
    ForgetGeneralWindowUser(this);  // a sort window still up must not call back into a gone view
}

bool CMenuArmySoldierView::OpenSortWindow() {
    CMenuGeneralWindow* window = GetGeneralWindowMenu(true);
    const GameDataTableSet* data = GetGameDataContainer();
    // An empty list has nothing to sort, and a window that is already open belongs to another
    // question, so both refuse instead of replacing it.
    if (m_count == 0 || window == nullptr || window->IsWindowOpen() || data == nullptr) return false;
    static constexpr uint32_t kChoices[kArmySoldierSortChoices] = {"formation_sort_01"_h, "formation_sort_02"_h,
                                                                   "formation_sort_03"_h, "formation_sort_04"_h,
                                                                   "formation_sort_05"_h};
    // The stored value picks the row the window starts on. A value of 5 or more, as an unsigned
    // byte, starts on the first choice instead of pointing past the table.
    const auto stored = static_cast<uint8_t>(data->playData.m_Permanent.m_EditArmySoldierSortType);
    return OpenListChoiceWindow(*window, "systems_subwindow_head_01"_h, kChoices, kArmySoldierSortChoices,
                                static_cast<int8_t>(stored < kArmySoldierSortChoices ? stored : 0), &ArmySoldierSortFocus,
                                &ArmySoldierSortClosed, this);
}

// Moving the window's cursor only informs the script; the list keeps its order until OnSortChosen.
void CMenuArmySoldierView::OnSortFocus(int32_t index) {
    CallListScript("ChangeSortFocus", &index);
}

void CMenuArmySoldierView::OnSortChosen(int32_t index) {
    // The guide text is refreshed before the index is checked, so it also comes back when the
    // answer is out of range or repeats the current order.
    CallListScript("UpdateMainGuideText", nullptr);
    if (index < 0 || index >= static_cast<int32_t>(kArmySoldierSortChoices) || index == m_sortOrder) return;
    // Must be set before either path below, since both end in BuildList and that sorts by this
    // member.
    m_sortOrder = static_cast<uint8_t>(index);
    if (GameDataTableSet* data = GetGameDataContainer())
        data->playData.m_Permanent.m_EditArmySoldierSortType = static_cast<char>(index);
    // A slot still waiting takes priority over resetting the list. ApplyRequestedSlot rebuilds the
    // list itself, hence the early return.
    if (m_selectPending != 0) {
        ApplyRequestedSlot();
        return;
    }
    BuildList();
    ResetList();
}

// Calls a function of the owning screen's layer script with one integer, or with no argument when
// the pointer is null. A missing controller, screen, script or function makes the call do nothing,
// so screens need not define these functions.
void CMenuArmySoldierView::CallListScript(const char* name, const int32_t* value) {
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* screen = controller != nullptr ? controller->FindScreen(GetOwnerMenu()) : nullptr;
    if (screen == nullptr || !screen->HasLayerScript() || !screen->GetLayerScript().HasFunction(name)) return;
    // The 0 for a null pointer is only a filler: the argument count passed below is then 0.
    varo::ScriptValue values[1] = {CLuaMenuObject::Integer(value != nullptr ? *value : 0)};
    screen->CallLayerFunction(name, values, value != nullptr ? 1 : 0);
}

// The answer 0 is ambiguous: it is the first position, but also the result for a slot above 3, for
// missing game data and for a slot whose soldier is not listed. Use it to place the cursor, not to
// test whether a slot is filled.
int32_t CMenuArmySoldierView::FindIndexOfSlot(uint8_t slot) const {
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr || slot > 3) return 0;
    const auto& formation = data->partyStatus.m_InfoPermanent.partyArmyList.m_buffer;
    for (uint32_t i = 0; i < m_count; ++i) {
        if (formation[m_soldierEntries[i]].mainNo == slot) return static_cast<int32_t>(i);
    }
    return 0;
}

void CMenuArmySoldierView::ApplyRequestedSlot() {
    // The list comes first because the position depends on the current rows and their order;
    // searching the old list could select another soldier.
    BuildList();
    SetSelectIndex(FindIndexOfSlot(m_requestedSlot));
    m_selectPending = 0;
}

void CMenuArmySoldierView::SelectSlot(uint8_t slot) {
    // The request is remembered even when it cannot be applied yet. A second call before set-up
    // ends replaces the first, so the last slot asked for wins.
    m_requestedSlot = slot;
    m_selectPending = 1;
    if (IsSetUp()) ApplyRequestedSlot();
}

bool CMenuArmySoldierView::OnSetupEnd(varo::CMenuLayerObject&) {
    // Set-up always ends with a placement. When no slot was asked for, m_requestedSlot is still 0
    // and the cursor goes to the soldier of slot 0, or to the top of the list.
    m_selectPending = 1;
    ApplyRequestedSlot();
    return true;
}

bool CMenuArmySoldierView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) {
    if (index < 0) return true;
    const auto position = static_cast<uint32_t>(index);
    // An unchanged item is drawn only when the cursor is on it and it is not the one last drawn.
    // If item 2 was drawn last and the cursor is now on 5, the call for 5 draws it, and repeating
    // that call returns here.
    if (!changed && (index != GetCursorIndex() || position == m_shownIndex)) return true;
    // A position past the list has no entry behind it: m_soldierEntries holds kNoEntry there,
    // which is no formation index.
    if (position >= m_count || position >= kMaxEntries) return true;
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    // The stored number is a formation entry, so bySlot is false; with true, entries 0-3 would be
    // taken for formation slots.
    SetupSoldierItem(controller != nullptr ? controller->GetMenuObject(GetOwnerMenu()) : nullptr, &item,
                     m_soldierEntries[position], false);
    m_shownIndex = position;
    return true;
}

// ---- Soldier panel -------------------------------------------------------------------------------

namespace army_soldier_panel_detail {

using varo::operator""_h;

constexpr uint32_t kSoldierFormationSize = 31;
constexpr uint32_t kSoldierPlacedSlots = 4;
constexpr uint32_t kSoldierStatStrength = 2;
constexpr uint32_t kSoldierStatVitality = 3;

// The word as a sentence names it, "" without one.
void SoldierPanelWord(const MenuPanelParts& parts, uint32_t group, const varo::NounInfoRecord* word) {
    char text[256] = {};
    // A missing word and a failed formatting both write an empty text, so a reused panel does not
    // keep the previous soldier's name.
    if (word == nullptr || !varo::FormatNameByGrammar(text, sizeof text, word, nullptr)) text[0] = '\0';
    text[sizeof text - 1] = '\0';
    parts.Text(group, text);
}

// The formation entry the panel shows; null when none is placed in the asked slot.
const PARTY_ARMY_INFO_P* SoldierPanelEntry(const GameDataTableSet& data, uint32_t value, bool bySlot) {
    const auto& formation = data.partyStatus.m_InfoPermanent.partyArmyList.m_buffer;
    // The same number means different things by mode: 2 with bySlot finds the soldier whose mainNo
    // is 2, without it formation entry 2. With bySlot a value of 4 or more is still taken as an
    // entry number.
    if (bySlot && value < kSoldierPlacedSlots) {
        for (uint32_t i = 0; i < kSoldierFormationSize; ++i) {
            if (formation[i].mainNo == value) return &formation[i];
        }
        return nullptr;
    }
    // An entry number past the formation falls back to entry 0, so this path never returns null;
    // only an unfilled slot does.
    return &formation[value < kSoldierFormationSize ? value : 0];
}

}  // namespace army_soldier_panel_detail

bool SetupSoldierItem(varo::CMenuObject* menu, varo::CMenuLayerObject* layer, uint32_t value, bool bySlot) {
    using namespace army_soldier_panel_detail;
    const GameDataTableSet* data = GetGameDataContainer();
    const varo::CMenuNamingSetting* naming = layer != nullptr ? varo::FindLayerNamingSetting(*layer) : nullptr;
    if (menu == nullptr || naming == nullptr || data == nullptr) return false;
    const MenuPanelParts parts{*layer, naming};
    const PARTY_ARMY_INFO_P* soldier = SoldierPanelEntry(*data, value, bySlot);
    // From here each lookup passes a missing record on as null, so an empty slot runs through the
    // whole function and the parts below are hidden one by one instead of returning early.
    const CharaHandle chara = soldier != nullptr ? soldier->charaHdl : CharaHandle{};
    const CharaListEntry* entry = chara ? data->charaStatus.GetCharaStatusEntryOfHandle(chara) : nullptr;
    const VS_CHARA_STATUS_P* status = entry != nullptr ? entry->status : nullptr;
    const CharaWork* work = entry != nullptr ? entry->work : nullptr;
    const CHARA_PARAM_INFO* param = status != nullptr ? GetCharaParam(status->param_id_crc) : nullptr;
    const ArmyParamRecord* army = param != nullptr ? param->armyBattleParams : nullptr;
    CMenuIconSwapComponent* icons = FindMenuIconSwap(layer->GetModelObject());

    SoldierPanelWord(parts, "text_name"_h, status != nullptr ? GetCharaNameOfStatus(chara) : nullptr);
    // The unit's own name: the talker name of "unit_name_<the base record's code name>".
    const CHARA_BASE_INFO* base = status != nullptr ? GetCharaBaseOfStatus(chara) : nullptr;
    SoldierPanelWord(parts, "text_unit_name"_h, base != nullptr ? GetArmyUnitName(*base) : nullptr);
    if (param != nullptr)
        parts.Icon(icons, "mesh_face"_h, "tex_face"_h, CMenuIconSwapComponent::kCharaFace, param->paramId,
                   GetCharaFaceTextureHash(param->paramId, 10, 2));

    if (status != nullptr) parts.Number("text_lv"_h, status->nowLv);
    parts.TextVisible("text_lv"_h, status != nullptr);
    parts.TextVisible("text_lv_title"_h, status != nullptr);

    if (work != nullptr && army != nullptr) {
        const int32_t strength = GetCharaStatTotal(*work, kSoldierStatStrength);
        const int32_t vitality = GetCharaStatTotal(*work, kSoldierStatVitality);
        // The fraction is cut off, not rounded: a speed of 1.25 shows as 12. The gauge is fed the
        // same cut value, so number and bar agree.
        const int32_t speed = static_cast<int32_t>(army->value2 * 10.0f);
        parts.Number("text_str"_h, strength);
        parts.Number("text_vit"_h, vitality);
        parts.Number("text_spd"_h, speed);
        varo::CObject* model = layer->GetModelObject();
        // The gauges are optional; a layout without the rate control still shows the three
        // numbers.
        auto* gauges = model != nullptr ? dynamic_cast<varo::CMenuRateAnimeCtrl*>(
                                              model->FindProperty("CMenuRateAnimeCtrl"_h, false))
                                        : nullptr;
        if (gauges != nullptr) {
            // The gauges' maxima are menu tuning values.
            const CMainMenuParam& tuning = GetMainMenuParam();
            gauges->SetRateById("param1"_h, 0, ArmyEditGaugeRate(static_cast<float>(strength), tuning.m_fArmyEditGuageStrMaxParam));
            gauges->SetRateById("param2"_h, 0, ArmyEditGaugeRate(static_cast<float>(vitality), tuning.m_fArmyEditGuageVitMaxParam));
            gauges->SetRateById("param3"_h, 0, ArmyEditGaugeRate(static_cast<float>(speed), tuning.m_fArmyEditGuageSpdMaxParam));
        }
    }
    for (const uint32_t group : {"text_str"_h, "text_vit"_h, "text_spd"_h}) parts.TextVisible(group, work != nullptr);

    const auto* texts = LoadedGameTable<varo::CResText>(GameDataSlot::ArmyBattleSkillText);
    // The passive skill of the soldier's army data: its name word and its description.
    const auto* passives = LoadedGameTable<GDSArmyBattlePassiveSkillInfo>(GameDataSlot::ArmyBattlePassiveSkillConfig);
    // Skill number 0 means the soldier has none, so it is not looked up. The texts are hidden
    // below whenever no record is found.
    const ArmyPassiveSkillRecord* passive = passives != nullptr && army != nullptr && army->passiveSkill != 0
                                                ? passives->FindArmyBattlePassiveSkillRecord(army->passiveSkill)
                                                : nullptr;
    if (passive != nullptr) {
        SoldierPanelWord(parts, "text_psv"_h, texts != nullptr ? texts->FindWord(passive->NameId(), 0) : nullptr);
        parts.Text("text_psv_desc"_h, texts != nullptr ? texts->FindText(passive->DescriptionId(), 0) : nullptr);
    }
    for (const uint32_t group : {"text_psv"_h, "text_psv_desc"_h}) parts.TextVisible(group, passive != nullptr);

    // The tactic: the army data's menu command {id, name word, description, icon, force}.
    const auto* commands = LoadedGameTable<GDSArmyBattleMenuCmdData>(GameDataSlot::ArmyBattleMenuCmdConfig);
    // The army data's value5 is the command's id, and 0 stands for no tactic.
    const uint32_t tacticId = army != nullptr ? static_cast<uint32_t>(army->value5) : 0u;
    const ArmyBattleMenuCmdRecord* tactic = commands != nullptr && tacticId != 0 ? commands->FindMenuCommand(tacticId) : nullptr;
    if (tactic != nullptr) {
        SoldierPanelWord(parts, "text_tact"_h, texts != nullptr ? texts->FindWord(tactic->secondHash, 0) : nullptr);
        const char* description = texts != nullptr ? texts->FindText(tactic->thirdHash, 0) : nullptr;
        parts.Text("text_tact_desc"_h, description);
        parts.Number("text_force"_h, static_cast<int64_t>(tactic->value));
        parts.Icon(icons, "mesh_skill"_h, "tex_skill"_h, CMenuIconSwapComponent::kGroupTexture, "army"_h, "skill"_h,
                   tactic->fourthHash);
    }
    for (const uint32_t group : {"text_tact"_h, "text_tact_desc"_h, "text_force"_h}) parts.TextVisible(group, tactic != nullptr);

    // The type icon: the march parts, else the list's.
    const bool march = parts.Name("mesh_march"_h) != 0 && parts.Name("tex_march"_h) != 0;
    if (army != nullptr) {
        char name[16];
        // Unit type 2 gives "tex_unit2", which the layer's naming table then maps to the texture.
        std::snprintf(name, sizeof name, "tex_unit%u", static_cast<uint32_t>(army->value3));
        const uint32_t texture = naming->GetName(varo::CalcNameHash(name), 0);
        parts.Icon(icons, march ? "mesh_march"_h : "mesh_list_march"_h, march ? "tex_march"_h : "tex_list_march"_h,
                   CMenuIconSwapComponent::kGroupTexture, "army"_h, "army"_h, texture);
    }

    // The button of a placed soldier's slot: slot 0 shows the fourth label, slot 3 the first.
    static constexpr const char* kSlotButtons[kSoldierPlacedSlots] = {"army_unit_button_04", "army_unit_button_03",
                                                                      "army_unit_button_02", "army_unit_button_01"};
    // A mainNo of 4 or more means the soldier stands in no slot. The check also guards the index
    // into the four-entry kSlotButtons below.
    const bool placed = soldier != nullptr && soldier->mainNo < kSoldierPlacedSlots;
    if (placed && parts.Name("text_btn"_h) != 0) {
        if (CMenuCtrlTextComponent* buttons = FindMenuCtrlText(layer->GetModelObject()))
            buttons->SetTextId(parts.Name("text_btn"_h), varo::CalcNameHash(kSlotButtons[soldier->mainNo]), 0, 0, false, true);
    }
    parts.TextVisible("text_btn"_h, placed);
    return true;
}

}  // namespace vesk
