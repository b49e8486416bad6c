// The required-material panel of the development and cooking windows: five row layers (one layer
// and the four instances after it) each show one material of a product with its name, icon, the
// number held and the number needed; and the sort captions the item lists share. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CMenuLayerObject;
class CMenuNamingSetting;
class CMenuObject;
}

namespace vesk {

struct GENERAL_WINDOW_SORT;

// The captions of the item lists' sort window, texts of the "main_menu" screen, by list kind: 0
// items (3), 1 equipment (6), 2 key items (2), 3 accessories (5). The request takes the captions,
// their count and "main_menu" as its text source; other kinds change nothing (false).
inline constexpr uint32_t kInventorySortItems = 0;
inline constexpr uint32_t kInventorySortEquipment = 1;
inline constexpr uint32_t kInventorySortKeyItems = 2;
inline constexpr uint32_t kInventorySortAccessories = 3;
bool SetInventorySortCaptions(GENERAL_WINDOW_SORT& sort, uint32_t listKind);
// The captions of those four lists and of a fifth, kind 4: the equipment list's ("equip_list"),
// which leaves out the table order. Null, count 0, for other kinds.
inline constexpr uint32_t kInventorySortEquipList = 4;
const uint32_t* GetInventorySortCaptionList(uint32_t kind, uint32_t* count);

inline constexpr uint32_t kMaterialPanelRows = 5;

// Fills the rows of layer `rowLayer` on menu `menuId` for the materials that development table
// `table` (0-4; any other value the first table listing the product) gives `productId`, each need
// `multiplier` times. A row without a material shows nothing; with `lackStyle` the needed count
// takes the layout's "font_req_lack" font. `materials`, when given, receives the material list
// (ids, then counts). The menu, or null without it (nothing filled).
varo::CMenuObject* FillMaterialRequirementPanel(uint32_t menuId, uint32_t rowLayer, uint32_t table, uint32_t productId,
                                                uint32_t multiplier, bool lackStyle, uint32_t (*materials)[10]);

// The same rows from a material list already known (ids, then counts).
varo::CMenuObject* FillMaterialRows(uint32_t menuId, uint32_t rowLayer, const uint32_t (&list)[10], uint32_t multiplier,
                                    bool lackStyle);

struct VS_INVINFO_MENU;

// The request of the item panel filler.
struct ITEM_PANEL_INFO {
    const VS_INVINFO_MENU* entry = nullptr;  // an inventory entry or a caller's pseudo-entry; may be null
    const varo::CMenuNamingSetting* naming = nullptr;  // null: the layer's own
    uint32_t descriptionMode = 0;  // 0, 1, 2: the sub-description caption; others none
    int32_t required = -1;  // below 1 shows nothing; also the shortage threshold of the count
    uint8_t iconFlag = 0;  // the icon's show-when-applied byte
};

// What the battle code knows of a dish (a usable item of sub-kind 3) for its panel: the added
// status its battle command's add-status entry gives, the passive skill that status's meal row
// grants, and how long the status lasts in seconds (the entry's own time, else the row's).
struct ITEM_ADDED_STATUS {
    uint32_t addStatusId = 0;
    uint32_t passiveSkillId = 0;
    float duration = 0.0f;
};
// Answered by the battle module (a seam, game/system/seam.h). False, `out` untouched, when the
// item's command has no add-status entry or its status is unknown.
class IItemAddedStatusLookup {
public:
    virtual bool FindItemAddedStatus(uint32_t itemId, ITEM_ADDED_STATUS& out) const = 0;

protected:
    ~IItemAddedStatusLookup() = default;
};
// The battle's answer for the item; false without the battle module or an answer.
bool FindItemAddedStatus(uint32_t itemId, ITEM_ADDED_STATUS& out);

// A meal's time as "%u:%02u" (whole minutes, seconds); "0:00" without time.
void FormatCookTime(char* out, uint32_t capacity, float seconds);

// One item on a panel or list row: its name in the rarity font, the owned (or remaining) and
// required counts with the shortage font, icon, description, sub-description caption, the
// rarity stars. Parts come from the naming table; a part the table lacks skips its step. False,
// nothing changed, without a naming table, without the layer's model or while the model is
// hidden at set-up; the stars wait for the model's pose.
bool FillItemInfoPanel(varo::CMenuLayerObject& layer, const ITEM_PANEL_INFO& info, bool grayed);
// The panel of an item the caller only knows by id and count: a pseudo-entry of the item (held
// `count`, nothing remaining) with no required count and its icon shown as it arrives.
bool FillItemInfoPanel(varo::CMenuLayerObject& layer, const varo::CMenuNamingSetting* naming, uint32_t itemId,
                       uint32_t count, bool grayed = false);
// The layer is in use, set up with its model and not leaving.
bool IsMenuLayerReady(const varo::CMenuLayerObject* layer);

// The layers of a screen's material focus mode: the material pane, its row layer (one copy per
// material), the production pane and the screen's text it stands in for.
struct MATERIAL_VIEW_LAYERS {
    uint32_t base = 0;
    uint32_t rows = 0;
    uint32_t production = 0;
    uint32_t text = 0;
};
// The material focus mode on: the pane's focus runs over the first `count` materials (at most
// five; the caller places it), only their rows take the pointer, the production pane shows in place of
// the text. Off: the focus back to its start, no row takes the pointer, the text shows again.
// The screen, or null without it (nothing changed).
varo::CMenuObject* SetMaterialViewMode(uint32_t menuId, const MATERIAL_VIEW_LAYERS& layers, uint32_t count, bool on);
// The material a control asks the mode to start on: the argument's index among the first `count`
// materials (0 past them), the pane's focus put there (wrapping as asked) with the focus change
// told; the name hash of "0" takes the first without moving the focus. The index taken.
uint32_t FocusMaterialOfControl(varo::CMenuObject& screen, const MATERIAL_VIEW_LAYERS& layers, int32_t argument,
                                uint32_t count, bool wrap);
// The production pane of `menuId` shows the item (its name, icon, held count and description);
// without the item's record its parts are hidden. False then, or without the pane.
bool ShowMaterialProduction(uint32_t menuId, uint32_t productionLayer, uint32_t itemId);

}  // namespace vesk
