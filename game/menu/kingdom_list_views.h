// The kingdom screens' list views: the people list (residents filtered by skill bits, with the
// selected person and the rank-up marks), the building and ability lists (their selection), the
// recipe list (the item and ability it shows), the material list and the cooking list (the magic and
// dodiv development lists are in skill_dev_lists.h). Each is the list view of one layer of its
// screen. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/generation_handle.h"
#include "engine/menu/menu_list_view.h"
#include "game/save/kingdom_menu_lists.h"
#include "game/menu/skill_dev_lists.h"

namespace vesk {

class CMenuKingdomPeopleListView
    : public varo::TAddPropertyCreator<CMenuKingdomPeopleListView, varo::CMenuListView> {
public:
    int32_t GetItemCount() override { return static_cast<int32_t>(m_people.GetCount()); }
    // The residents the filter bits accept (as KingdomCharaAggregate::BuildResidentList), the
    // cursor back at the top and every item redrawn. Nothing without the kingdom part.
    void UpdateAggregate(uint8_t filter);
    // The skill the list marks; the number of listed people with that skill.
    uint32_t SetSkillFilter(uint32_t skillId);
    // The person selected, and its position when the list holds it.
    void SelectHandle(varo::CHandle person);
    // The building the selected person works in; 0 when it works nowhere or is no resident.
    varo::CHandle GetSelectedPersonBuilding() const;
    // The development power of the kingdom's selected building with the selected person working
    // in the selected place (as it is when that person already works there); 0 without one.
    uint32_t GetSelectedBuildingPower() const;
    // The rank-up marks of the visible items drawn again at the next frame.
    void UpdateRankUpIcons();

    KingdomCharaAggregate m_people;
    uint8_t m_filter = 0;
    uint32_t m_skillFilter = 0;
    varo::CHandle m_selected;
    int32_t m_selectedIndex = -1;
    uint32_t m_selectedPlace = 0;  // the worker place of the selected building the list fills
    uint32_t m_rankUpRedraws = 0;
};

// The kingdom's buildings: the building records within the kingdom's used building slots that the
// castle level opens, in table order, gathered once per view. The building under the cursor is the
// selected one.
class CMenuKingdomBuildingListView
    : public varo::TAddPropertyCreator<CMenuKingdomBuildingListView, varo::CMenuListView> {
public:
    int32_t GetItemCount() override { return static_cast<int32_t>(m_buildingIds.size()); }
    bool OnSetup(varo::CMenuLayerObject& list) override;
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override;

    std::vector<uint32_t> m_buildingIds;
    uint8_t m_idsBuilt = 0;
    varo::CHandle m_selectedBuilding;
};

// The kingdom's abilities: those of the building selected in the kingdom status, else those of
// every built building in the ability table's order. The cursor starts on the ability the context
// building develops; the item under the cursor is the selected ability.
class CMenuKingdomAbilityListView
    : public varo::TAddPropertyCreator<CMenuKingdomAbilityListView, varo::CMenuListView> {
public:
    int32_t GetItemCount() override { return static_cast<int32_t>(m_abilityIds.size()); }
    bool OnSetup(varo::CMenuLayerObject& list) override;
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override;
    // Gathers the ability ids again; false (the list empty) without the kingdom or its table, or
    // when the built buildings' ability lists and the ability table disagree.
    bool BuildAbilityIds();
    // The cursor on the ability the context building develops; the top without one.
    void SelectDevelopingAbility();
    // The building that develops the selected ability; 0 when none has an entry.
    varo::CHandle GetSelectedAbilityBuilding() const;

    std::vector<uint32_t> m_abilityIds;
    uint32_t m_contextBuildingId = 0;  // the selected building's record id; 0: every building
    uint32_t m_selectedAbilityId = 0;
};

class CMenuKingdomRecipeListView
    : public varo::TAddPropertyCreator<CMenuKingdomRecipeListView, varo::CMenuListView> {
public:
    int32_t GetItemCount() override { return static_cast<int32_t>(m_rowCount); }
    // The element under the cursor (an item, magic or funya id of the recipe's run) is the
    // selected one.
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override;
    // The list shows the recipe of the ability; the number of its rows (0 without a recipe).
    uint32_t SetAbility(uint32_t abilityId);

    uint32_t m_abilityId = 0;
    uint32_t m_rowCount = 0;
    uint32_t m_selectedItemId = 0;
};

// The materials the building selected in the kingdom status can use at its level, with the held
// count of each; the ids are gathered again only when the building's level changed.
class CMenuKingdomMaterialListView
    : public varo::TAddPropertyCreator<CMenuKingdomMaterialListView, varo::CMenuListView> {
public:
    void Detach() override;
    // The layer's opening gathers the ids first; a failed gathering keeps the event from the list.
    bool OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash, uint32_t instance) override;
    bool OnSetup(varo::CMenuLayerObject& list) override;
    bool OnSetupEnd(varo::CMenuLayerObject& list) override;
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override;
    int32_t GetItemCount() override { return static_cast<int32_t>(m_materialCount); }
    // The selected building's materials up to its level, in table order. True, nothing changed,
    // without the kingdom or a selected building; false when its record, material range, the
    // kingdom mode table or its kingdom entry is missing.
    bool RebuildMaterialIds();
    // "building_mtlist_info" naming the building, into "text_tab_title" of "kingdom_material_loc".
    bool WriteTitle();

    uint32_t m_materialCount = 0;
    std::vector<uint32_t> m_materialIds;
    uint32_t m_buildingId = 0;
    uint32_t m_selectedItemId = 0;
    int32_t m_lastShown = 0;
    uint8_t m_builtLevel = 0;
    uint8_t m_idsBuilt = 0;
};

// A cooking telop waiting to be shown: the dish made, or the cooking level reached.
struct COOK_TELOP_REQUEST {
    uint8_t pending = 0;
    uint32_t values[3] = {};  // complete: dish, count; level-up: message, old level, new level
};

class CMenuCookListView : public varo::TAddPropertyCreator<CMenuCookListView, varo::CMenuListView> {
public:
    static constexpr uint32_t kCookedTotalMax = 999999999;
    static constexpr uint32_t kCookTrophyKind = 18;

    // Cooks `count` of the dish: its materials are taken and the dishes given only when every
    // material suffices and the inventory has room for them all (false, nothing changed,
    // otherwise). Then the dish counts as cooked, the list is redrawn, the complete telop (and,
    // when the cooking level rose, the level-up telop "nc00190") waits unless one of its kind
    // already does, the play data counts the dishes and the cooking trophies are asked for.
    bool CreateCookItem(uint32_t dishId, uint32_t count);

    uint8_t m_kingdomCookMode = 0;  // cooking in the kingdom rather than at a camp
    COOK_TELOP_REQUEST m_completeTelop;
    COOK_TELOP_REQUEST m_levelUpTelop;
};

}  // namespace vesk
