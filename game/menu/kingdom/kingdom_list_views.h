// The kingdom screens' list views: the people list (residents filtered by skill bits, with the
// selected person and the rank-up marks), the building and ability lists (their selection), the
// recipe list (the item and ability it shows), the material list and the cooking list (the magic and
// dodiv development lists are in skill_dev_lists.h). Each is the list view of one layer of its
// screen. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/generation_handle.h"
#include "engine/menu/menu_list_view.h"
#include "game/save/kingdom/kingdom_menu_lists.h"
#include "game/menu/kingdom/skill_dev_lists.h"

namespace vesk {

// The font of a resident's development power on its people list row: against the selected
// worker's power, higher "info_s_para01_up_font", lower "info_s_para01_down_font", else (or with
// no worker selected) "list_s_name01_font".
const char* GetPeoplePowerFont(bool workerSelected, uint32_t workerPower, uint32_t power);

// The kingdom's residents, one per copy of "kingdom_people_listitem", on the list layer of
// "kingdom_menu_list". With a building selected in the kingdom status the list is in building
// context: it marks the residents who suit the building, shows each one's development power for
// it against the worker about to be replaced, and offers the sort keys of the building's kind.
// The cursor keeps the people chart and the guide text in step. Main thread only.
class CMenuKingdomPeopleListView
    : public varo::TAddPropertyCreator<CMenuKingdomPeopleListView, varo::CMenuListView> {
public:
    static constexpr uint8_t kSortKeyCount = 11;
    static constexpr uint8_t kNoSortKey = 11;

    struct PEOPLE_ITEM {
        varo::CHandle resident;  // 0: a blank row
        uint16_t powers[4] = {};  // the four words of the resident's rank in its kingdom entry
        uint8_t hasPowers = 0;
        uint16_t nameOrder = 0;
        uint32_t exp = 0;
        uint32_t sortOrder = 0;
        uint8_t rank = 0;
        uint8_t recommended = 0;  // suits the context building
    };
    // What the people chart draws: the resident under the cursor and the context building.
    struct PEOPLE_SELECTION {
        uint32_t resident = 0;
        uint32_t buildingId = 0;
        uint32_t iconHash = 0;
        uint32_t function = 0;
    };
    struct PEOPLE_SORT_KEY {
        uint32_t text = 0;
        uint32_t description = 0;
        uint32_t descending = 0;
    };

    void Detach() override;
    bool OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash, uint32_t instance) override;
    // The list's frame, then the list windows' (the sort window asked for opens once its screen
    // can take it, and the screen it opened goes with it), as the other screens with list
    // windows step them.
    void Update(float frameTime) override;
    // Builds the list: false only when the owning menu is gone or the aggregate cannot be made.
    bool OnSetup(varo::CMenuLayerObject& list) override;
    // False until the chart and bar layers are there (the chart with its naming table, the bar
    // with its rate animation); then the list is reset onto the selected worker's row.
    bool OnSetupEnd(varo::CMenuLayerObject& list) override;
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool refresh) override;
    int32_t GetItemCount() override { return static_cast<int32_t>(m_items.size()); }
    // "open_sort_menu" opens the sort window.
    bool OnListEvent(uint32_t eventHash, int32_t value) override;

    // Only the residents of the skill are listed (0: all); the number listed.
    uint32_t SetSkillFilter(uint32_t skillId);
    void UpdateRankUpMarks();
    // The selected building's power with the resident under the cursor replacing the selected
    // worker; 0 without a selected building.
    uint32_t GetAllDevelopPower() const;
    // The aggregate collected again with the filter bits, the items rebuilt and sorted by the
    // context's default key.
    void RefillAggregate(uint8_t flags);
    // The worker of the context building that the player is about to replace.
    void SetSelectedWorker(varo::CHandle resident);
    // The building the resident under the cursor works in; 0 when none.
    varo::CHandle GetSelectedWorkplaceHandle() const;
    varo::CHandle GetSelectedResident() const { return varo::CHandle{m_selection.resident}; }
    // The resident's development power for the context building (0 without context).
    uint16_t GetWorkValue(varo::CHandle resident) const;
    // The sort by the current key, then the list reset.
    void Sort();
    // The sort window's answers, on the view found again by its screen and layer.
    void OnSortCursor(int32_t index);
    void OnSortDecide(int32_t index);

    const PEOPLE_ITEM* GetItem(uint32_t index) const {
        return index < m_items.size() ? &m_items[index] : nullptr;
    }
    uint16_t GetAvailableKey(uint32_t i) const { return i < m_keyCount ? m_keys[i] : 0xFFFF; }
    uint8_t GetSortIndex() const { return m_sortIndex; }

private:
    void BuildItems();
    bool FillItemFrom(PEOPLE_ITEM& item, const VS_KINGDOM_CHARA_AGG_INFO& record) const;
    void SetupSortKeys();
    void SelectDefaultKey();
    void FocusWorkerRow();
    void UpdateChartPanel(bool openPlace);
    void UpdateGuideText();
    void OpenSortWindow();
    uint32_t PowerKind() const;

    std::unique_ptr<KingdomCharaAggregate> m_aggregate;
    std::vector<PEOPLE_ITEM> m_items;
    PEOPLE_SELECTION m_selection;
    PEOPLE_SORT_KEY m_sortTable[kSortKeyCount];
    uint16_t m_keys[kSortKeyCount] = {};
    uint16_t m_keyCount = 0;
    int32_t m_lastShown = 0;
    uint32_t m_skillFilter = 0;
    varo::CHandle m_selectedWorker;
    uint32_t m_selectedWorkerPower = 0;
    uint8_t m_sortIndex = kNoSortKey;
    uint8_t m_frameBound = 0;
    uint8_t m_contextKind = 0;
    friend struct MenuKingdomPeopleListViewPeek;  // read accessors only tests use
};

// The kingdom's buildings: the building records within the kingdom's used building slots that the
// castle level opens, in table order, gathered once per view. Each row names its building (or the
// vacant land) with its worker count; the building under the cursor is the selected one and
// drives the building status panel ("kingdom_mode_status", its blank and its six face copies).
class CMenuKingdomBuildingListView
    : public varo::TAddPropertyCreator<CMenuKingdomBuildingListView, varo::CMenuListView> {
public:
    void Detach() override;
    // The layer's opening binds the list frame; then the base's handling.
    bool OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash, uint32_t instance) override;
    // False only when the owning menu is gone.
    bool OnSetup(varo::CMenuLayerObject& list) override;
    bool OnSetupEnd(varo::CMenuLayerObject& list) override;
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool refresh) override;
    int32_t GetItemCount() override { return static_cast<int32_t>(m_buildingIds.size()); }
    // The row: false without the list layer, past the ids or without the building's records.
    bool FillItem(varo::CMenuLayerObject& item, int32_t index);
    // The status panel of the selected building, its vacant form for a building not built.
    void UpdateStatusPanel(bool vacant);
    // The slot handle of the first building entry of the selected building id; 0 when none.
    varo::CHandle GetSelectedBuildingHandle() const;

    std::vector<uint32_t> m_buildingIds;
    uint8_t m_idsBuilt = 0;
    uint32_t m_selectedBuildingId = 0;
    int32_t m_lastShown = 0;
};

// The kingdom's abilities: those of the building selected in the kingdom status, else those of
// every built building in the ability table's order. The cursor starts on the ability the context
// building develops; the item under the cursor is the selected ability, whose development panel
// ("kingdom_ability_info", "kingdom_ability_meter" and, without a context building,
// "kingdom_ability_place") and guide line follow it.
class CMenuKingdomAbilityListView
    : public varo::TAddPropertyCreator<CMenuKingdomAbilityListView, varo::CMenuListView> {
public:
    void Detach() override;
    // The layer's opening draws the list frame anew and puts the cursor on the developing ability.
    bool OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash, uint32_t instance) override;
    int32_t GetItemCount() override { return static_cast<int32_t>(m_abilityIds.size()); }
    // False when the owning menu is gone or the ids cannot be gathered.
    bool OnSetup(varo::CMenuLayerObject& list) override;
    // False until the panel's layers are loaded; then the meter scrolls and the list is reset
    // onto the developing ability.
    bool OnSetupEnd(varo::CMenuLayerObject& list) override;
    // Rows still in development are drawn on every call, so their progress stays current.
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool refresh) override;
    bool FillItem(varo::CMenuLayerObject& item, int32_t index);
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
    int32_t m_lastShown = 0;
    uint8_t m_panelsOpened = 0;
    uint8_t m_frameBound = 0;

private:
    void OpenPanels();
    void UpdateGuide(bool available);
};

// The elements an ability unlocks (items, magic or Funya), for the ability the scripts set; the
// element under the cursor is the selected one and its panel is drawn beside the list.
class CMenuKingdomRecipeListView
    : public varo::TAddPropertyCreator<CMenuKingdomRecipeListView, varo::CMenuListView> {
public:
    int32_t GetItemCount() override { return static_cast<int32_t>(m_rowCount); }
    bool OnSetup(varo::CMenuLayerObject& list) override;
    // False until the title layer is there with its naming setting.
    bool OnSetupEnd(varo::CMenuLayerObject& list) override;
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool refresh) override;
    bool FillItem(varo::CMenuLayerObject& item, int32_t index);
    // The list shows the recipe of the ability; the number of its rows (0, nothing else changed,
    // without a recipe). The title names the ability.
    uint32_t SetAbility(uint32_t abilityId);
    // "building_recipelist_info" naming the ability, into "text_tab_title" of the title layer.
    void WriteTitle();
    // The element of a row: 0 past the rows or outside the element table.
    uint32_t GetElementId(int32_t index) const;

    uint32_t m_abilityId = 0;
    uint32_t m_rowCount = 0;
    uint8_t m_recipeKind = 0;  // 1 item, 2 magic, 3 Funya
    uint32_t m_titleLayer = 0;
    uint32_t m_selectedItemId = 0;
    int32_t m_lastShown = 0;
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
    // Menu data may set "m_motionInterval"; the list does not read it.
    VARO_PROPERTY_TABLE_DECLARE();

    // The visible recipes gathered again: the cooking list's records whose condition holds, in
    // table order (the index array grows with them); the detail index set past them, so the
    // first item the cursor rests on is detailed.
    bool OnSetup(varo::CMenuLayerObject& list) override;
    int32_t GetItemCount() override { return static_cast<int32_t>(m_visibleCount); }
    // An item past the recipes is emptied; a refreshed one shows its dish's icon, the marks for
    // a dish that cannot be cooked now and one cooked before, its name and held count, and the
    // new mark while the recipe is unseen. The cursor's item becomes the detailed one.
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override;
    // Not ready until the material rows, the needed-level panel, the material frame and the cook
    // level panel are open (the rows and the level panel with their naming); then the material
    // mode is left, the list reset, the cook level and description panels filled and the desk's
    // host told that a recipe is being chosen.
    bool OnSetupEnd(varo::CMenuLayerObject& list) override;
    // The material controls of the screen's script: "mat_info_ctrl_start" (focus a material of
    // the shown recipe), "mat_info_ctrl_end", "move_focus_matview"; others are taken as done.
    bool OnListEvent(uint32_t eventHash, int32_t value) override;
    // The dish's panels: its item, the count held, its materials with the needed cook level; the
    // recipe is seen from then on.
    void RefreshDetailPanels(uint32_t dishId);
    // The player's cook level and the description panel.
    void FillCookLevelPanel();
    void FillDescriptionPanel();
    // Unless a telop waits or runs, with a detailed entry: "sy0001" when its dish can be cooked
    // now (level, materials, room for one more), else "sy0003"; then the base's decide (whose
    // decision OnDecide refuses while a telop is up).
    bool Decide() override;
    // The decision's checks in order (level, materials, room for one): the first that fails says
    // so in a single message and the desk's host reacts; when all pass the screen's script opens
    // the number window, its maximum what the materials and the inventory's room allow. False,
    // nothing done, while a telop waits or runs or without a detailed entry.
    bool OnDecide() override;
    // The dish of a visible recipe; 0 past them.
    uint32_t GetDishId(int32_t index) const;
    bool IsTelopBusy() const { return m_completeTelop.pending != 0 || m_levelUpTelop.pending != 0 || m_telopState != 0; }
    // The base update, then (while the list layer is open) one step of the cooking telops: the
    // complete telop first, then a level-up it raised, each with the black background and the
    // list's input off until its menu has gone; the desk's host reacts to each.
    void Update(float frameTime) override;
    // A closing list layer sends the desk's host back to its stance and the common menu's layers
    // to their own draw priority (with the host-reaction flag); then the base's handling.
    bool OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash, uint32_t instance) override;
    // One step of the telop machine (the update's second half).
    void StepTelops();

    // Cooks `count` of the dish: its materials are taken and the dishes given only when every
    // material suffices and the inventory has room for them all (false, nothing changed,
    // otherwise). Then the dish counts as cooked, the list is redrawn, the complete telop (and,
    // when the cooking level rose, the level-up telop "nc00190") waits unless one of its kind
    // already does, the play data counts the dishes and the cooking trophies are asked for.
    bool CreateCookItem(uint32_t dishId, uint32_t count);

    float m_motionInterval = 0.5f;
    uint8_t m_kingdomCookMode = 0;  // cooking in the kingdom rather than at a camp
    COOK_TELOP_REQUEST m_completeTelop;
    COOK_TELOP_REQUEST m_levelUpTelop;
    uint8_t m_telopState = 0;  // 0 none, 1 level-up, 2 complete, 3 ending
    uint8_t m_telopDone = 0;  // the running telop's menu has gone
    int32_t m_telopFrames = 0;  // frames since the telop state changed
    std::vector<int32_t> m_recipeIndices;  // each visible recipe's place in the cooking list
    uint32_t m_visibleCount = 0;
    int32_t m_detailIndex = 0;
    uint32_t m_materials[10] = {};  // the shown recipe's five material ids, then their counts

protected:
    // The screen's current layer script (skipped without it or the function); tests stand in.
    virtual void CallScript(const char* name, const int32_t* args, int32_t count);
    // A single message on "general_window_ctrl"; false without that screen.
    virtual bool OpenCookMessage(uint32_t textId);
    // The kingdom banner of `kind` with up to three values; false when it cannot be shown.
    virtual bool ShowCookTelop(uint8_t kind, const uint32_t* values, uint32_t count);
    virtual bool IsCookTelopOpen(uint8_t kind) const;
};

}  // namespace vesk
