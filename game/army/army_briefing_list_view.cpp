// The army briefing's unit list: gathering and ordering the units, their rows and ally panels,
// the map scroll to the cursor's troop and the icon textures.
#include "game/army/army_briefing_list_view.h"

#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/model/model_requests.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/render/res_texture.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/army_groups.h"
#include "game/army/units/army_units.h"
#include "game/data/record_lookups.h"
#include "game/menu/army/army_briefing_sort.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/map/menu_map.h"
#include "game/save/access/chara_appearance.h"

namespace vesk {
namespace army_briefing_list_detail {

using varo::operator""_h;

// Read afresh by each method and never kept, because the manager's pointer may be null.
// CollectUnits then leaves both lists empty, and Refresh shows an own force of 0.
CArmyBattleData* BriefingBattleData() { return GetArmyBattleManager().m_pData; }

// The unit in `slot` when its record is in use (the slot holds its own handle).
ARMY_BTL_UNIT* BriefingUnitRecord(CArmyBattleData& data, uint32_t slot) {
    // The range test must come first, since the slot is used directly as an index into the unit
    // table.
    if (slot >= kArmyUnitSlots) return nullptr;
    ARMY_BTL_UNIT& unit = data.unitTable.units[slot];
    return unit.handle != 0 && ArmySlotHandle{unit.handle}.Slot() == slot ? &unit : nullptr;
}

// Binds the list class to the hash of its name. The startup record below holds this function, so
// nothing in this file calls it directly.
void CompleteArmyBriefingListClassAtStartup() {
    varo::CompleteAndBindClass<CMenuArmyBriefingChrListView>("CMenuArmyBriefingChrListView"_h);
}

VARO_STARTUP_RECORD(kArmyBriefingListClassRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteArmyBriefingListClassAtStartup, nullptr, nullptr);

}  // namespace army_briefing_list_detail

using namespace army_briefing_list_detail;

CMenuArmyBriefingChrListView::CMenuArmyBriefingChrListView() = default;

// Covers a list destroyed without a close event or a Detach. After either of those the icon
// pointers are already null and nothing is released twice.
CMenuArmyBriefingChrListView::~CMenuArmyBriefingChrListView() { ReleaseUnitIcons(); }

// Adds the living test to the record test. Callers ask again by slot each time, so a unit that
// died after the list was gathered comes back as null instead of being drawn.
ARMY_BTL_UNIT* CMenuArmyBriefingChrListView::StandingUnit(CArmyBattleData& data, uint32_t slot) const {
    ARMY_BTL_UNIT* unit = BriefingUnitRecord(data, slot);
    return unit != nullptr && unit->dead == 0 ? unit : nullptr;
}

// Gives the first name of a group in the layer's naming setting, or 0 while no setting is held,
// which is the case before OnSetup and after Detach.
uint32_t CMenuArmyBriefingChrListView::PartName(uint32_t groupHash) const {
    return m_names != nullptr ? m_names->GetName(groupHash, 0) : 0;
}

// Gives back the one reference CollectUnits took for each slot. Nulling each pointer matters
// because the close event, Detach and the destructor can all come through here for the same list.
void CMenuArmyBriefingChrListView::ReleaseUnitIcons() {
    for (varo::CResTexture*& icon : m_unitIcons) {
        if (icon != nullptr) icon->DecRef();
        icon = nullptr;
    }
}

void CMenuArmyBriefingChrListView::Detach() {
    // The textures are counted references: a list taken away before its layer finished closing
    // must not keep them.
    ReleaseUnitIcons();
    m_selectedUnit = nullptr;
    // Clearing this lets the next CollectUnits request the textures again; left set, a list used
    // again would have no icons.
    m_iconsRequested = 0;
    m_names = nullptr;
    varo::CMenuListView::Detach();
}

// Unpacks the close event's argument as up to three ids (menu, layer, instance) and hands them to
// OnEvent. Ids that were not passed read as 0: with a count of 2 the instance is 0. Every other
// message goes to the base class unchanged.
bool CMenuArmyBriefingChrListView::OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) {
    if (hash != kEventCloseEnd) return varo::CMenuListView::OnMessage(hash, argument, count, values);
    const auto* ids = static_cast<const uint32_t*>(argument);
    return OnEvent(hash, ids != nullptr && count >= 1 ? ids[0] : 0, ids != nullptr && count >= 2 ? ids[1] : 0,
                   ids != nullptr && count >= 3 ? ids[2] : 0);
}

// The base class sees each event first, and its answer stands for all but the close event. That
// one drops the icons and the selection and always counts as handled.
bool CMenuArmyBriefingChrListView::OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash,
                                           uint32_t instance) {
    const bool handled = varo::CMenuListView::OnEvent(eventHash, menuId, layerHash, instance);
    if (eventHash != kEventCloseEnd) return handled;
    ReleaseUnitIcons();
    m_selectedUnit = nullptr;
    m_iconsRequested = 0;
    return true;
}

// Rebuilds both lists from the unit table in slot order. A unit with any enemy bit is listed as an
// enemy even if it also has the own-side bit. Own units past the ally limit are left out of the
// panels, yet their icons are still requested. With no battle data it returns before the icon
// latch is set, so a later call can still load.
void CMenuArmyBriefingChrListView::CollectUnits() {
    m_enemyCount = 0;
    m_allyCount = 0;
    for (LISTED_UNIT& u : m_units) u = {};
    for (uint32_t& a : m_allies) a = 0;
    CArmyBattleData* data = BriefingBattleData();
    if (data == nullptr) return;
    for (uint32_t slot = 0; slot < kUnitSlots; ++slot) {
        const ARMY_BTL_UNIT* unit = StandingUnit(*data, slot);
        if (unit == nullptr) continue;
        if ((unit->sideFlags & kEnemySideBits) != 0) {
            m_units[m_enemyCount++] = {unit->group, slot};
        } else if ((unit->sideFlags & kOwnSideBit) != 0 && m_allyCount < kAllySlots) {
            m_allies[m_allyCount++] = slot;
        }
        // Refresh runs many times over the list's life, but the textures are requested in one pass
        // only. Later passes just regather the units.
        if (m_iconsRequested != 0) continue;
        char path[kCharaIconPathCapacity];
        if (!BuildCharaIconFile(path, GetCharaBase(unit->leaderCharaId))) continue;
        varo::CResTexture* icon = varo::RequestTextureLoad(m_heapIds[0], path, true);
        if (icon == nullptr) continue;
        // The new texture is referenced before the old one is released, so if both are the same
        // object its count cannot fall to zero in between.
        icon->AddRef();
        if (m_unitIcons[slot] != nullptr) m_unitIcons[slot]->DecRef();
        m_unitIcons[slot] = icon;
    }
    // Set even when some icons could not be requested; those are not tried again until the close
    // event or Detach clears the latch.
    m_iconsRequested = 1;
}

// Sorts light rows rather than the list itself, then rebuilds the list from the sorted slots. The
// copy by slot is needed because m_units is overwritten while the new order is read. If slots 4,
// 7, 9 sort to 9, 4, 7, then m_units[0] becomes bySlot[9].
void CMenuArmyBriefingChrListView::SortUnits() {
    CArmyBattleData* data = BriefingBattleData();
    ARMY_BRIEFING_SORT_ROW rows[kUnitSlots];
    LISTED_UNIT bySlot[kUnitSlots] = {};
    for (uint32_t i = 0; i < m_enemyCount; ++i) {
        const LISTED_UNIT& listed = m_units[i];
        bySlot[listed.slot] = listed;
        ARMY_BRIEFING_SORT_ROW& row = rows[i];
        row = {};
        // The slot is filled before the troop lookup can skip the row, because the write-back
        // below needs it even for a row not marked valid.
        row.slot = listed.slot;
        const ARMY_BTL_UNIT* unit = data != nullptr ? BriefingUnitRecord(*data, listed.slot) : nullptr;
        const ARMY_BTL_GROUP* troop = unit != nullptr ? GetArmyTroop(*data, listed.troop) : nullptr;
        if (troop == nullptr) continue;
        row.valid = 1;
        // The condition covers both tests: the row counts as a leader when the unit is one itself
        // or when its troop's leader soldier is found.
        row.leader = unit->leader != 0 || GetArmySoldier(*data, troop->leaderSoldier) != nullptr ? 1 : 0;
        row.troopType = troop->kind;
        row.unitType = unit->type;
        row.level = unit->level;
    }
    SortArmyBriefingRows(rows, m_enemyCount);
    for (uint32_t i = 0; i < m_enemyCount; ++i) m_units[i] = bySlot[rows[i].slot];
}

// Regathers and sorts the units even when there is no layer to draw on; only the titles and force
// numbers need a layer and a running screen. In both pairs of text parts, number 0 is the own side
// and number 1 the enemy.
void CMenuArmyBriefingChrListView::Refresh(varo::CMenuLayerObject* list) {
    CollectUnits();
    SortUnits();
    ResetList();
    // One past the last row, so no row counts as already shown: with 3 enemies the rows are 0 to 2
    // and this is 3. The cursor's row will then scroll the map again.
    m_shownIndex = static_cast<int32_t>(m_enemyCount);
    varo::CMenuLayerObject* layer = list != nullptr ? list : GetListLayerObject();
    varo::CMenuObject* screen = GetOwnerScreen();
    if (layer == nullptr || screen == nullptr || !screen->IsRunning()) return;
    if (varo::IMenuController* controller = varo::GetCurrentMenuController()) {
        const char* ally = controller->GetMenuText(screen->m_menuId, "briefing_ally_unit_list"_h, 0);
        const char* enemy = controller->GetMenuText(screen->m_menuId, "briefing_enemy_unit_list"_h, 0);
        varo::SetMenuLayerText(*layer, m_names != nullptr ? m_names->GetName("text_title"_h, 0) : 0,
                               ally != nullptr ? ally : "");
        varo::SetMenuLayerText(*layer, m_names != nullptr ? m_names->GetName("text_title"_h, 1) : 0,
                               enemy != nullptr ? enemy : "");
    }
    const CArmyBattleData* data = BriefingBattleData();
    const float allyForce = data != nullptr ? data->m_militaryForce : 0.0f;
    // A force of zero or below shows as 0, as a negative float must not be cast to unsigned.
    // Fractions are cut, so 1234.9 shows 1234.
    varo::SetMenuLayerTextNumber(*layer, m_names != nullptr ? m_names->GetName("text_pow_num"_h, 0) : 0,
                                 allyForce > 0.0f ? static_cast<uint32_t>(allyForce) : 0u, 0);
    varo::SetMenuLayerTextNumber(*layer, m_names != nullptr ? m_names->GetName("text_pow_num"_h, 1) : 0,
                                 CalcArmyEnemyWarPotential(), 0);
}

// Fills a list row (detailed) or an ally panel (not detailed). The detailed form may replace the
// unit's own leader character with the troop's, which changes the name as well as the face. A unit
// no longer standing leaves the item as it was, which is why SetupItem blanks the row first.
void CMenuArmyBriefingChrListView::SetupUnitItem(varo::CMenuLayerObject& item, uint32_t slot, bool detailed) {
    CArmyBattleData* data = BriefingBattleData();
    const ARMY_BTL_UNIT* unit = data != nullptr ? StandingUnit(*data, slot) : nullptr;
    if (unit == nullptr) return;
    uint32_t charaId = unit->leaderCharaId;
    if (detailed) {
        const ARMY_BTL_GROUP* troop = GetArmyTroop(*data, unit->group);
        if (troop == nullptr) return;
        // The face shows the troop's leader when its character stands on the field.
        const ARMY_BTL_SOLDIER* leader = GetArmySoldier(*data, troop->leaderSoldier);
        const ARMY_BTL_CHARA* chara = leader != nullptr ? FindArmyChara(*data, leader->chara) : nullptr;
        if (chara != nullptr && chara->objHandle != 0 && chara->charaId != 0) charaId = chara->charaId;
    }
    char name[256] = "";
    if (const varo::NounInfoRecord* word = GetCharaBaseName(charaId)) {
        // A failed format may leave part of a name in the buffer, so it is emptied.
        if (!varo::FormatNameByGrammar(name, sizeof(name), word, nullptr)) name[0] = '\0';
    }
    varo::SetMenuLayerText(item, PartName("text_name"_h), name);
    const char* lv = GetSystemTextString("sys_lv"_h);
    varo::SetMenuLayerText(item, PartName("text_lvfont"_h), lv != nullptr ? lv : "");
    varo::SetMenuLayerTextNumber(item, PartName("text_lvcount"_h), unit->level, 0);
    for (uint32_t node : {"mesh_typeicon"_h, "mesh_typeicon_bg"_h, "mesh_typeicon_frame"_h})
        item.SetNodeVisible(PartName(node), true);
    CMenuIconSwapComponent* swap = FindMenuIconSwap(item.GetModelObject());
    if (swap == nullptr) return;
    ICON_SWAP_REQUEST face;
    face.node = PartName("mesh_faceicon"_h);
    face.textureSlot = PartName("tex_faceiconDummy"_h);
    face.a = charaId;
    face.b = GetCharaFaceTextureHash(charaId, 10, 2);
    face.kind = CMenuIconSwapComponent::kCharaFace;
    face.showWhenApplied = 1;
    face.hideUntilApplied = 1;
    swap->SetIcon(face);
    char typeName[32];
    // The unit's type picks the texture by name: type 3 gives "tex_unit3", whose hash is then
    // looked up in the naming setting.
    std::snprintf(typeName, sizeof(typeName), "tex_unit%u", static_cast<unsigned>(unit->type));
    ICON_SWAP_REQUEST type;
    type.node = PartName("mesh_typeicon"_h);
    type.textureSlot = PartName("tex_typeiconDummy"_h);
    type.a = "army"_h;
    type.b = "army"_h;
    type.c = PartName(varo::CalcNameHash(typeName));
    type.kind = CMenuIconSwapComponent::kGroupTexture;
    type.showWhenApplied = 1;
    type.hideUntilApplied = 1;
    swap->SetIcon(type);
}

void CMenuArmyBriefingChrListView::ClearUnitItem(varo::CMenuLayerObject& item) {
    for (uint32_t text : {"text_name"_h, "text_lvfont"_h, "text_lvcount"_h})
        varo::SetMenuLayerText(item, PartName(text), "");
    for (uint32_t node : {"mesh_typeicon"_h, "mesh_typeicon_bg"_h, "mesh_typeicon_frame"_h})
        item.SetNodeVisible(PartName(node), false);
}

// Keeps the former selection when the cursor is outside the list or its unit no longer stands.
void CMenuArmyBriefingChrListView::SelectCursorUnit() {
    const int32_t cursor = GetCurrentIndex();
    CArmyBattleData* data = BriefingBattleData();
    if (data == nullptr || cursor < 0 || cursor >= GetItemCount()) return;
    const ARMY_BTL_UNIT* unit = StandingUnit(*data, m_units[cursor].slot);
    if (unit != nullptr && unit != m_selectedUnit) m_selectedUnit = unit;
}

// A redraw blanks and fills the row, and answers false for an index outside the list. Without a
// redraw, only the cursor's row does anything more than update the selection, and only when the
// cursor has moved. With the cursor at 2 and row 1 last shown, index 0 returns early, while index
// 2 scrolls the map and becomes the shown row.
bool CMenuArmyBriefingChrListView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool redraw) {
    const int32_t cursor = GetCurrentIndex();
    if (!redraw && (cursor == m_shownIndex || index != cursor)) {
        SelectCursorUnit();
        return true;
    }
    if (redraw) {
        ClearUnitItem(item);
        if (index < 0 || index >= GetItemCount()) return false;
        SetupUnitItem(item, m_units[index].slot, true);
    }
    // The range is tested again because a call without redraw reaches this point unchecked.
    if (index == cursor && index >= 0 && index < GetItemCount()) {
        ShowUnitOnMap(m_units[index].slot);
        m_shownIndex = index;
        m_pulseCounter = 0;
    }
    return true;
}

// Scrolls to the troop's position, not the unit's, using x and z. If the unit, troop, screen, map
// layer or map component is missing, the map stays where it is.
void CMenuArmyBriefingChrListView::ShowUnitOnMap(uint32_t slot) {
    CArmyBattleData* data = BriefingBattleData();
    const ARMY_BTL_UNIT* unit = data != nullptr ? StandingUnit(*data, slot) : nullptr;
    const ARMY_BTL_GROUP* troop = unit != nullptr ? GetArmyTroop(*data, unit->group) : nullptr;
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* title = troop != nullptr && screen != nullptr ? screen->FindLayerInstance(kMapLayer, 0) : nullptr;
    CMenuMap* map = title != nullptr ? varo::FindComponent<CMenuMap>(title->GetModelObject()) : nullptr;
    if (map != nullptr) map->ScrollTo(troop->position.x, troop->position.z);
}

bool CMenuArmyBriefingChrListView::OnSetup(varo::CMenuLayerObject& list) {
    m_listLayerHash = list.m_nameHash;
    m_pulsePeriod = 60;
    if (list.m_closing != 0) return false;
    m_names = GetNamingSetting(list);
    if (m_names == nullptr) return false;
    // The heap ids must be set before Refresh, whose first pass loads the icons into the first of
    // them.
    if (const varo::CMenuObject* screen = GetOwnerScreen()) {
        m_heapIds[0] = screen->m_layerHeapId;
        m_heapIds[1] = screen->m_layerModelHeapId;
    }
    Refresh(&list);
    return true;
}

// Answers false until the listed enemies' icons have loaded and each ally has an open panel. An
// icon that was never obtained is null and holds nothing up.
bool CMenuArmyBriefingChrListView::OnSetupEnd(varo::CMenuLayerObject& list) {
    if (m_names == nullptr) return false;
    for (uint32_t i = 0; i < m_enemyCount; ++i) {
        const varo::CResTexture* icon = m_unitIcons[m_units[i].slot];
        if (icon != nullptr && icon->IsLoadPending()) return false;
    }
    varo::CMenuObject* screen = GetOwnerScreen();
    for (uint32_t i = 0; i < m_allyCount; ++i) {
        varo::CMenuLayerObject* panel = screen != nullptr ? screen->FindLayerInstance(kAllyInfoLayer, i) : nullptr;
        if (panel == nullptr || panel->m_closing != 0) return false;
        SetupUnitItem(*panel, m_allies[i], false);
        panel->SetNodeVisible(PartName("mesh_cursor"_h), false);
        screen->NotifyOpenLayer(*panel);
    }
    // Gathers once more, since units may have fallen during the wait. The icons are not requested
    // again.
    Refresh(&list);
    return true;
}

// Keeps the content current only while the list is not yet shown; after that it does nothing and
// answers false.
bool CMenuArmyBriefingChrListView::OnUpdate(varo::CMenuLayerObject& list) {
    if (list.IsShown()) return false;
    Refresh(&list);
    return true;
}

// The tab number makes no difference: each choice rebuilds the same list.
bool CMenuArmyBriefingChrListView::SelectTab(int32_t index) {
    (void)index;
    Refresh();
    return true;
}

}  // namespace vesk
