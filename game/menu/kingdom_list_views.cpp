/*
 * Turns the kingdom's save data and the loaded kingdom tables into rows for the menu lists, and
 * carries out cooking. The building, ability and material views gather ids during setup or
 * opening, while the recipe view takes its row count from SetAbility; SetupItem then turns the row
 * under the cursor into the view's selected id or handle. The ability and material views start
 * from the building selected in the kingdom status, so that selection has to be made first. The
 * people view is refilled and given its selection by direct calls.
 */
#include "game/menu/kingdom_list_views.h"

#include <algorithm>
#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "game/data/item_config.h"
#include "game/data/text_queries.h"
#include "game/menu/material_panel.h"
#include "game/menu/menu_item_name.h"
#include "game/save/inventory_status.h"
#include "engine/save/user_achievement_controller.h"
#include "game/data/chara_skill_learn.h"
#include "game/data/chara_tables.h"
#include "game/data/kingdom_fields.h"
#include "game/data/kingdom_mode_config.h"
#include "game/data/loaded_table.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/achievement_manager.h"
#include "game/data/trophy_config.h"
#include "game/save/play_data.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/flag_queries.h"
#include "game/save/kingdom_status.h"

namespace vesk {

using varo::operator""_h;

// The filter is stored even without a kingdom, but the listed people then stay as they were.
// Otherwise the list is refilled before ResetList, so the reset works with the new item count.
void CMenuKingdomPeopleListView::UpdateAggregate(uint8_t filter) {
    m_filter = filter;
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    if (kingdom == nullptr) return;
    m_people.Clear();
    m_people.BuildResidentList(*kingdom, filter, false);
    ResetList();
    ForceRedraw();
}

uint32_t CMenuKingdomPeopleListView::SetSkillFilter(uint32_t skillId) {
    m_skillFilter = skillId;
    uint32_t count = 0;
    for (uint32_t i = 0; i < m_people.GetCount(); ++i) count += m_people.At(i)->skillId == skillId ? 1u : 0u;
    return count;
}

// m_selectedIndex changes only on a match: a person outside the current filter becomes m_selected
// while the index keeps its earlier value. A zero handle clears the selection and matches no row.
void CMenuKingdomPeopleListView::SelectHandle(varo::CHandle person) {
    m_selected = person;
    for (uint32_t i = 0; i < m_people.GetCount(); ++i) {
        if (person.value != 0 && m_people.At(i)->handle == person) {
            m_selectedIndex = static_cast<int32_t>(i);
            return;
        }
    }
}

varo::CHandle CMenuKingdomPeopleListView::GetSelectedPersonBuilding() const {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const KINGDOM_CHARA_DATA_P* person = kingdom != nullptr ? kingdom->GetResident(m_selected) : nullptr;
    const KINGDOM_BUILDING_DATA_P* building =
        person != nullptr && person->buildingID != 0 ? kingdom->FindBuildingById(person->buildingID) : nullptr;
    return building != nullptr ? building->hdl : varo::CHandle{};
}

uint32_t CMenuKingdomPeopleListView::GetSelectedBuildingPower() const {
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    if (kingdom == nullptr) return 0;
    const varo::CHandle building = kingdom->GetSelectedBuilding();
    const KINGDOM_BUILDING_DATA_P* record = kingdom->GetBuilding(building);
    if (record == nullptr) return 0;
    // Someone already working here is part of the building's present power, so GetDevPower answers
    // directly; anyone else is tried out in m_selectedPlace below. Testing m_selected first keeps
    // an empty selection from matching an empty worker place.
    for (const KINGDOM_BUILDING_WORKER_DATA& place : record->worker) {
        if (m_selected && place.hdl == m_selected) return kingdom->GetDevPower(building);
    }
    return kingdom->GetDevPowerWithWorker(building, m_selectedPlace, m_selected);
}

void CMenuKingdomPeopleListView::UpdateRankUpIcons() {
    ++m_rankUpRedraws;
    ForceRedraw();
}

// Returns true even without the kingdom or its table; m_idsBuilt then stays 0 and the next setup
// tries again. Once gathered, the ids are kept, so a castle level that rises later adds no rows to
// this view.
bool CMenuKingdomBuildingListView::OnSetup(varo::CMenuLayerObject&) {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const auto* mode = LoadedGameTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
    if (m_idsBuilt == 0 && kingdom != nullptr && mode != nullptr) {
        uint32_t usedSlots = 0;
        for (const KINGDOM_BUILDING_DATA_P& entry : kingdom->m_Parmanent.m_buildingData) usedSlots += entry.hdl ? 1u : 0u;
        const uint8_t castle = GetCastleLevel();
        // The used slot count limits how many table records are tested, not how many are listed.
        // With 5 used slots, records 0 to 4 are tested; if one of them needs a higher castle
        // level, 4 rows result and record 5 is not pulled in.
        for (uint32_t i = 0; i < usedSlots && i < mode->m_buildings.GetCount(); ++i) {
            const KingdomBuildingRecord* record = mode->m_buildings.At(static_cast<int32_t>(i));
            if (record != nullptr && kingdom::CastleLevelNeeded(*record) <= castle) m_buildingIds.push_back(record->id);
        }
        m_idsBuilt = 1;
    }
    ResetList();
    return true;
}

bool CMenuKingdomBuildingListView::SetupItem(varo::CMenuLayerObject&, int32_t index, bool) {
    if (index < 0 || static_cast<size_t>(index) >= m_buildingIds.size() || index != GetCursorIndex()) return true;
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const KINGDOM_BUILDING_DATA_P* entry =
        kingdom != nullptr ? kingdom->FindBuildingById(m_buildingIds[static_cast<size_t>(index)]) : nullptr;
    m_selectedBuilding = entry != nullptr ? entry->hdl : varo::CHandle{};
    return true;
}

// The list is emptied first, so an early false leaves no rows from an earlier context. A context
// building supplies its own ability range; context 0 scans the whole ability table and checks the
// total.
bool CMenuKingdomAbilityListView::BuildAbilityIds() {
    m_abilityIds.clear();
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const auto* mode = LoadedGameTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
    if (kingdom == nullptr || mode == nullptr) return false;
    if (m_contextBuildingId != 0) {
        const KingdomBuildingAbilityCfg* range = GetBuildingAbilityRange(m_contextBuildingId);
        if (mode->FindBuilding(m_contextBuildingId) == nullptr || kingdom->FindBuildingById(m_contextBuildingId) == nullptr)
            return false;
        // The range points into a row table: first 10 and count 3 read rows 10, 11 and 12. A
        // building without a range still succeeds, with an empty list.
        for (int32_t i = 0; range != nullptr && i < range->count; ++i) {
            const KingdomAbilityHave* row = GetBuildingAbilityRow(uint32_t{range->first} + static_cast<uint32_t>(i));
            if (row != nullptr) m_abilityIds.push_back(row->abilityId);
        }
        return true;
    }
    // Every built building's abilities, in the ability table's order; the buildings' own lists
    // must count as many.
    uint32_t expected = 0;
    // Entries at level 0 are left out here and in the scan below; the two tests have to agree, or
    // the totals could differ. Two built buildings with 3 and 2 abilities make expected 5.
    for (const KINGDOM_BUILDING_DATA_P& entry : kingdom->m_Parmanent.m_buildingData) {
        if (entry.buildingID.value != 0 && entry.level > 0) expected += CountBuildingAbilities(entry.buildingID.value);
    }
    for (uint32_t i = 0; i < mode->m_abilities.GetCount() && m_abilityIds.size() < expected; ++i) {
        const KingdomAbilityRecord* ability = mode->m_abilities.At(static_cast<int32_t>(i));
        const KINGDOM_BUILDING_DATA_P* place =
            ability != nullptr && ability->building != nullptr ? kingdom->FindBuildingById(ability->building->id) : nullptr;
        if (place != nullptr && place->level > 0) m_abilityIds.push_back(ability->id);
    }
    // Only a shortfall gets here with a difference, because the loop stops once expected ids are
    // in. With expected 5 and 4 matching table rows, the list is cleared and the call fails.
    if (m_abilityIds.size() != expected) {
        m_abilityIds.clear();
        return false;
    }
    return true;
}

// Index 0 stands when there is no context building, when it develops nothing, or when the
// developed ability is not listed.
void CMenuKingdomAbilityListView::SelectDevelopingAbility() {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const KINGDOM_BUILDING_DATA_P* context =
        kingdom != nullptr && m_contextBuildingId != 0 ? kingdom->FindBuildingById(m_contextBuildingId) : nullptr;
    int32_t index = 0;
    for (size_t i = 0; context != nullptr && context->devAbilityID.value != 0 && i < m_abilityIds.size(); ++i) {
        if (m_abilityIds[i] == context->devAbilityID.value) index = static_cast<int32_t>(i);
    }
    SetSelectIndex(index);
}

// The context id has to be set before BuildAbilityIds, which reads it. The cursor is placed last,
// so that resetting the list cannot move it off the ability in development. Without a selected
// building the context is 0.
bool CMenuKingdomAbilityListView::OnSetup(varo::CMenuLayerObject&) {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const KINGDOM_BUILDING_DATA_P* selected =
        kingdom != nullptr && kingdom->GetSelectedBuilding() ? GetBuildingRecord(kingdom->GetSelectedBuilding()) : nullptr;
    m_contextBuildingId = selected != nullptr ? selected->buildingID.value : 0u;
    if (!BuildAbilityIds()) return false;
    ResetList();
    SelectDevelopingAbility();
    return true;
}

bool CMenuKingdomAbilityListView::SetupItem(varo::CMenuLayerObject&, int32_t index, bool) {
    if (index < 0 || static_cast<size_t>(index) >= m_abilityIds.size()) return true;
    if (index == GetCursorIndex()) m_selectedAbilityId = m_abilityIds[static_cast<size_t>(index)];
    return true;
}

varo::CHandle CMenuKingdomAbilityListView::GetSelectedAbilityBuilding() const {
    const KINGDOM_BUILDING_DATA_P* building = m_selectedAbilityId != 0 ? GetAbilityBuildingRecord(m_selectedAbilityId) : nullptr;
    return building != nullptr ? building->hdl : varo::CHandle{};
}

bool CMenuCookListView::CreateCookItem(uint32_t dishId, uint32_t count) {
    constexpr uint32_t kCookMaterialTable = 4;
    if (dishId == 0 || count == 0) return false;
    // Everything is checked before anything is taken: a dish the inventory cannot hold would
    // otherwise cost its materials for nothing.
    if (GetCookableCount(dishId) < count || !CanAddItemToInventory(dishId, count)) return false;
    // Read before the dish is granted and its recipe learned, because the comparison further down
    // needs the level from before this cook to notice a rise.
    const uint8_t levelBefore = GetCookLevel();
    // This step can still fail after the checks above; returning here, ahead of the grant, means
    // no dish is given without its materials.
    if (!ConsumeDevelopmentMaterials(dishId, kCookMaterialTable, count, true)) return false;
    ResolveItemGrant(dishId, count, nullptr);
    LearnCookRecipe(dishId);
    const uint32_t cookedAfter = CountLearnedCookRecipes();
    const uint8_t levelAfter = GetCookLevel();
    ForceRedraw();
    // One request of each kind is held at a time. While it is pending, a further cook leaves it as
    // it is and its own values are not queued.
    if (m_completeTelop.pending == 0) m_completeTelop = {1, {dishId, count, 0}};
    if (levelAfter > levelBefore && m_levelUpTelop.pending == 0) {
        m_levelUpTelop = {1, {varo::ConstCrc32("nc00190"), levelBefore, levelAfter}};
    }
    if (CGDDPlayData* play = GetPlayData()) {
        play->m_Permanent.m_cookTypeNum = static_cast<uint16_t>(cookedAfter);
        // The sum is made in 64 bits so that it cannot wrap before the cap applies. In 32 bits,
        // 999999999 plus 4000000000 would become 705032703 and slip under the cap; here it is
        // stored as 999999999.
        play->m_Permanent.m_cookNum =
            static_cast<uint32_t>(std::min<uint64_t>(uint64_t{play->m_Permanent.m_cookNum} + count, kCookedTotalMax));
    }
    const GDSTrophyConfig* trophies = LoadedGameTable<GDSTrophyConfig>(GameDataSlot::TrophyConfig);
    if (trophies != nullptr && trophies->m_infos.Data() != nullptr) {
        CAchievementManager& achievements = GetAchievementManager();
        for (uint32_t i = 0; i < trophies->m_infos.GetCount(); ++i) {
            const TrophyGameConfigInfo& row = trophies->m_infos.Data()[i];
            // Rows with a second threshold or the flag set are not decided here. A firstThreshold
            // of 0 asks for no minimum; one of 10 is passed over at 9 learned recipes and
            // requested from 10 on.
            if (row.kind != kCookTrophyKind || row.secondThreshold != 0 || row.flagged != 0) continue;
            if (row.firstThreshold != 0 && static_cast<uint32_t>(row.firstThreshold) > cookedAfter) continue;
            if (achievements.GetAchievementState(row.trophyId) == varo::kAchievementStateUnlocked) continue;
            achievements.RequestAchievementUnlock(row.trophyId);
        }
    }
    return true;
}

bool CMenuKingdomRecipeListView::SetupItem(varo::CMenuLayerObject&, int32_t index, bool) {
    if (index < 0 || static_cast<uint32_t>(index) >= m_rowCount || index != GetCursorIndex()) return true;
    const KingdomRecipeRecord* recipe = m_abilityId != 0 ? FindAbilityRecipe(m_abilityId) : nullptr;
    const auto* mode = LoadedGameTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
    // The index counts within the recipe's own run, so first is added: with first 12, index 3
    // reads element 15. A missing recipe, table or element makes the selected id 0.
    const uint32_t* element = recipe != nullptr && mode != nullptr
                                  ? mode->m_recipeData.At(static_cast<int32_t>(uint32_t{recipe->first} + static_cast<uint32_t>(index)))
                                  : nullptr;
    m_selectedItemId = element != nullptr ? *element : 0u;
    return true;
}

// The row count is set before ResetList because GetItemCount reports it. An ability of 0, or one
// without a recipe, empties the list, and SetupItem then ignores every index.
uint32_t CMenuKingdomRecipeListView::SetAbility(uint32_t abilityId) {
    m_abilityId = abilityId;
    const KingdomRecipeRecord* recipe = abilityId != 0 ? FindAbilityRecipe(abilityId) : nullptr;
    m_rowCount = recipe != nullptr ? recipe->count : 0u;
    ResetList();
    return m_rowCount;
}

// ---- Material list -----------------------------------------------------------------------------

namespace kingdom_material_list_detail {

constexpr uint32_t kMaterialNumLayer = varo::ConstCrc32("kingdom_material_num");
constexpr uint32_t kMaterialLocLayer = varo::ConstCrc32("kingdom_material_loc");
constexpr uint32_t kMaterialItemLayer = varo::ConstCrc32("kingdom_material_listitem");
constexpr uint32_t kMaterialInfoLayer = varo::ConstCrc32("kingdom_material_info");
constexpr uint32_t kMaterialInfoBgLayer = varo::ConstCrc32("kingdom_material_info_bg");

uint32_t HeldMaterialCount(uint32_t itemId) {
    const CGDDInventoryStatus* inventory = GetInventory();
    return inventory != nullptr ? inventory->GetItemCount(CGDDInventoryStatus::ResolveUniqueItem(itemId), false, false)
                                : 0u;
}

}  // namespace kingdom_material_list_detail

// Clearing m_idsBuilt makes the next RebuildMaterialIds gather the ids even at an unchanged level.
// The count is cleared along with the ids because GetItemCount reads it rather than the vector.
void CMenuKingdomMaterialListView::Detach() {
    m_materialIds.clear();
    m_materialCount = 0;
    m_idsBuilt = 0;
    varo::CMenuListView::Detach();
}

bool CMenuKingdomMaterialListView::OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash, uint32_t instance) {
    if (eventHash == kEventOpenStart && !RebuildMaterialIds()) return false;
    return varo::CMenuListView::OnEvent(eventHash, menuId, layerHash, instance);
}

bool CMenuKingdomMaterialListView::RebuildMaterialIds() {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    if (kingdom == nullptr || !kingdom->GetSelectedBuilding()) return true;
    const KINGDOM_BUILDING_DATA_P* selected = GetBuildingRecord(kingdom->GetSelectedBuilding());
    if (selected == nullptr) return true;
    m_buildingId = selected->buildingID.value;
    const auto* mode = LoadedGameTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
    const KingdomBuildingRecord* record = mode != nullptr ? mode->FindBuilding(m_buildingId) : nullptr;
    if (record == nullptr || record->itemCfg == nullptr || kingdom->FindBuildingById(m_buildingId) == nullptr) return false;
    const uint8_t level = GetBuildingDisplayLevel(kingdom->GetSelectedBuilding());
    if (m_idsBuilt != 0 && m_builtLevel == level) return true;
    m_materialIds.clear();
    m_builtLevel = level;
    const KingdomBuildingItemCfg& range = *record->itemCfg;
    // Two ends apply, the building's range and the table: first 20 and count 5 in a table of 23
    // rows read 20 to 22. At level 3, rows with minLevel up to 3 are kept.
    for (uint32_t i = range.first; i < uint32_t{range.first} + range.count && i < mode->m_buildingItemHaves.GetCount(); ++i) {
        const KingdomBuildingItemHave* row = mode->m_buildingItemHaves.At(static_cast<int32_t>(i));
        if (row != nullptr && row->minLevel <= level) m_materialIds.push_back(row->itemId);
    }
    m_materialCount = static_cast<uint32_t>(m_materialIds.size());
    m_idsBuilt = 1;
    return true;
}

bool CMenuKingdomMaterialListView::WriteTitle() {
    using namespace kingdom_material_list_detail;
    const char* message = TextOf(GetKingdomText("building_mtlist_info"_h));
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* loc = screen != nullptr ? screen->FindLayerInstance(kMaterialLocLayer, 0) : nullptr;
    if (message == nullptr || loc == nullptr) return false;
    char title[512];
    FormatItemNameText(title, sizeof title, message, 4, "BUILDING_NAME", m_buildingId, 0, nullptr, nullptr, 1);
    return varo::SetMenuLayerText(*loc, "text_tab_title"_h, title);
}

bool CMenuKingdomMaterialListView::OnSetup(varo::CMenuLayerObject& list) {
    list.SetNodeVisible("_240_cnt_bg00"_h, false);
    ResetList();
    // One past the last row, so no cursor position in a filled list equals it and the first pass
    // over the cursor's item is not skipped. With 6 materials the rows are 0 to 5 and this holds
    // 6.
    m_lastShown = static_cast<int32_t>(m_materialCount);
    return true;
}

// All three layers have to be ready before anything is written. The ids come before the title,
// which needs m_buildingId, and the reset follows because gathering may have changed the row
// count.
bool CMenuKingdomMaterialListView::OnSetupEnd(varo::CMenuLayerObject&) {
    using namespace kingdom_material_list_detail;
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr) return false;
    for (uint32_t name : {kMaterialNumLayer, kMaterialLocLayer, kMaterialItemLayer}) {
        varo::CMenuLayerObject* layer = screen->FindLayerInstance(name, 0);
        if (!IsMenuLayerReady(layer) || GetNamingSetting(*layer) == nullptr) return false;
    }
    if (!RebuildMaterialIds() || !WriteTitle()) return false;
    ResetList();
    return true;
}

bool CMenuKingdomMaterialListView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) {
    using namespace kingdom_material_list_detail;
    const int32_t cursor = GetCursorIndex();
    // An unchanged item is redone only when the cursor has moved onto it. If the cursor goes from
    // 2 to 3, item 3 passes once; m_lastShown then becomes 3 and later unchanged passes return
    // here.
    if (!changed && (cursor == m_lastShown || index != cursor)) return true;
    varo::CMenuObject* screen = GetOwnerScreen();
    const varo::CMenuNamingSetting* naming = GetNamingSetting(item);
    if (screen == nullptr || naming == nullptr || m_buildingId == 0) return false;
    auto part = [naming](uint32_t hash) { return naming->GetName(hash, 0); };
    item.SetNodeVisible(part("mesh_usefaceicon"_h), false);
    // A row past the end is blanked rather than left alone, since its layer may still show an
    // earlier material.
    if (index < 0 || static_cast<uint32_t>(index) >= m_materialCount) {
        varo::SetMenuLayerText(item, part("text_itemname"_h), "");
        varo::SetMenuLayerText(item, part("text_itemcount"_h), "");
        item.SetNodeVisible(part("mesh_iconmesh"_h), false);
        item.SetNodeVisible(part("mesh_lockicon"_h), false);
        item.SetNodeVisible("_210_ic_chr00"_h, false);
        return false;
    }
    const uint32_t itemId = m_materialIds[static_cast<size_t>(index)];
    item.SetNodeVisible(part("mesh_iconmesh"_h), true);
    item.SetNodeVisible(part("mesh_lockicon"_h), false);
    FillItemInfoPanel(item, naming, itemId, HeldMaterialCount(itemId));
    if (index == cursor) {
        m_lastShown = index;
        m_selectedItemId = itemId;
        if (varo::CMenuLayerObject* info = screen->FindLayerInstance(kMaterialInfoLayer, 0)) {
            FillItemInfoPanel(*info, GetNamingSetting(*info), itemId, HeldMaterialCount(itemId));
            // The panel is filled before it opens, and an open one is only refilled. The
            // background is opened ahead of the panel.
            if (info->IsClosed()) {
                screen->SetLayerOpen(kMaterialInfoBgLayer, 0, true);
                screen->SetLayerOpen(kMaterialInfoLayer, 0, true);
            }
        }
        if (varo::CMenuLayerObject* num = screen->FindLayerInstance(kMaterialNumLayer, 0)) {
            char text[16];
            // The longest int32_t text, -2147483648, takes 11 characters and a terminator, so 16
            // bytes are enough.
            std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(HeldMaterialCount(itemId)));
            varo::SetMenuLayerText(*num, "text_material_num"_h, text);
        }
    }
    return true;
}

}  // namespace vesk
