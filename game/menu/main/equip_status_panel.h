// The equipment panel of the equipment, inventory, shop and facility screens: one piece of
// equipment with its two main parameters and their change against the piece it would replace,
// skills, critical rate, enhancement counts, lock and wearer icons, the burst gauge and ranks,
// the weapon's gauge glyphs, the grade drawn with primitive digits and the rarity stars. Parts are
// named through the layer's naming table (the given one, else the layer's own); a part the table
// lacks skips its step. Also the party questions the panel and the equipment lists ask: who
// wears an entry, who may wear an item. Main thread only.
#pragma once

#include <cstdint>

#include "game/menu/menu_create_primitive.h"
#include "game/save/play_handles.h"

namespace varo {
class CMenuLayerObject;
class CMenuNamingSetting;
class CRefModelMenuPrimitive;
class CResTexture;
}  // namespace varo

namespace vesk {

struct ITEM_STATUS;
struct ItemHeader;
struct VS_INVINFO_EQUIPMENT_P;

// The digits a panel keeps for its grade: the number display record (primitive name hash, its
// quad numbers (1-based, 0 none) from one allocator, digit count 3 once made, start x, y and
// spacing).
using NUMBER_PRIMITIVE_INFO = NUMBER_DISPLAY;
inline constexpr uint32_t kEquipPanelDigits = 3;

// Flags of FillEquipStatusPanel.
enum EquipPanelFlag : uint32_t {
    kEquipPanelGrayed = 1,  // inactive fonts, gray skill names
    kEquipPanelNegateDiff = 2,  // the caller compares the other way round
    kEquipPanelHideRankIcons = 4,  // burst rank and gauge glyphs not shown as they arrive
    kEquipPanelHideIcons = 8,  // item and parameter icons not shown as they arrive
};

// The panel's numbers for a piece: parameters 1 and 2 (at most 999), the critical rate (0 for
// other than weapons) and the differences against a comparison piece (clamped to -999..999).
struct EQUIP_PANEL_PARAMS {
    int32_t param1 = 0;
    int32_t param2 = 0;
    int32_t critical = 0;
    int32_t diff1 = 0;
    int32_t diff2 = 0;
};
// From the piece's stat block and, when given, the comparison piece's (negated differences with
// `negate`).
EQUIP_PANEL_PARAMS CalcEquipPanelParams(uint8_t category, const int32_t block[25], const int32_t* compareBlock,
                                        bool negate);
// "(+N)" above 0, "(-N)" below, "" for 0.
void FormatEquipParamDiff(char (&out)[16], int32_t diff);
// The name hash of "para_ic01" .. "para_ic05" for 0..4, else 0.
uint32_t GetParamIconName(uint32_t n);
// The rarity class's name font ("rare01_01_font" for 0 and unknown classes), "_gy" when grayed.
uint32_t GetRarityFont(uint32_t rarityClass, bool grayed);
// The name font of an item: a unique piece (kind 40) that is not an accessory takes the font of
// its record's rarity class (the class an equipment entry of it gets), every other item, an
// unknown id or an unloaded item table the plain "rare01_01_font".
uint32_t GetItemNameFont(uint32_t itemId, bool grayed);
// "rare01_01_font", or "rare01_01_font_gy".
uint32_t GetDefaultItemNameFont(bool grayed);
// Categories 5 and 6 (accessories) show their grade by rarity class.
bool IsRankGradeCategory(uint8_t category);
// The grade the panel shows for a piece: by rarity class for categories 5 and 6 (0 for an
// unidentified piece, the grade number above class 5), else the grade number.
uint32_t GetEquipPanelGrade(uint8_t category, const ITEM_STATUS& status);
// A comparison row's grade for categories 5 and 6: the step (0, 5, 10, 15, 20, 25) the grade
// reaches (thresholds 0, 6, 10, 15, 20, 25); other categories keep the grade.
uint32_t GetCompareRowGrade(uint8_t category, uint32_t grade);
// The rarity stars of the item and equipment panels: star node n (name n of "mesh_rare") shown
// below `stars`, except that for rarity 11 to 15 the frames "_240_rare_bg06" (and up to
// "_240_rare_bg10" by the rarity) stand in for stars 5 and up, those star nodes left alone.
void SetRarityStarNodes(varo::CMenuLayerObject& layer, const varo::CMenuNamingSetting* naming, uint32_t rarity,
                        uint32_t stars);
// The burst gauge share (value - base) / (maximum - base), within 0..1; 0 when maximum <= base.
float CalcBurstGaugeRate(const ITEM_STATUS& status);

// FillEquipStatusPanel: the piece of `entry` (null: an empty panel) on the layer; `digits` the
// grade's digits (null: the layer's number component), `compare` the piece it is compared with.
// True; the rarity parts wait for a model with its pose.
bool FillEquipStatusPanel(varo::CMenuLayerObject& layer, NUMBER_PRIMITIVE_INFO* digits,
                          const VS_INVINFO_EQUIPMENT_P* entry, const varo::CMenuNamingSetting* naming,
                          const ITEM_STATUS* compare, uint32_t flags);
// The panel of an item not owned: a fresh piece of the item (as newly obtained) with no digits, no
// comparison and no flags. False for an item that is not equipment.
bool FillEquipStatusPanelById(varo::CMenuLayerObject& layer, uint32_t itemId, const varo::CMenuNamingSetting* naming);
// The notes panel of an item: its icon and, in "text_area_name" 0-3, its first four notes (one not
// known yet as "unknown_equip_psv_skill"); the other lines are not drawn. False, nothing changed,
// without the screen's layer or the item's record.
bool FillItemNoteList(uint32_t menuId, uint32_t layerName, uint32_t itemId);
// The panel of a piece compared against an empty slot: parameters 0 and the piece's own values as
// rises (not clamped).
void FillEquipCompareEmpty(varo::CMenuLayerObject& layer, const varo::CMenuNamingSetting* naming,
                           const ITEM_STATUS& block, uint8_t kindByte, bool showIcons);
// Which parts of a comparison row show for its state (0 the skill view, 1 the parameter view).
void SetEquipCompareRowParts(varo::CMenuLayerObject& layer, const varo::CMenuNamingSetting* naming,
                             NUMBER_PRIMITIVE_INFO* digits, bool slotEmpty, uint32_t rowState, uint8_t kindByte,
                             uint32_t grade, bool selectable);

// ---- Primitive digits ----
// The layer's grade primitive ("_text_no_<layer hash hex>_<instance>", made from the naming
// groups "prim_mesh_name", "prim_bone_name", "prim_style_name" when missing) emptied and given
// three hidden quads; the handle's old quad list is given back first. False without the
// primitive, its digit pack or memory.
bool CreateNumberPrimitive(varo::CMenuLayerObject& layer, NUMBER_PRIMITIVE_INFO& handle, uint8_t allocatorId,
                           const varo::CMenuNamingSetting* naming);
// Leading zeros skipped (the last digit always drawn), digits placed from the start x and the
// row centred on it. A value with more digits than the handle is shown as its largest number.
void ShowPrimitiveNumber(varo::CMenuLayerObject& layer, NUMBER_PRIMITIVE_INFO& handle, uint32_t value,
                         const varo::CMenuNamingSetting* naming);
void HidePrimitiveNumber(varo::CMenuLayerObject& layer, NUMBER_PRIMITIVE_INFO& handle);
// The digit placement on a primitive, the digits' textures from `pack` (texture i of the
// naming group "prim_num_texname" for digit i; the first texture when absent, or without pack).
void LayoutPrimitiveDigits(varo::CRefModelMenuPrimitive& primitive, const NUMBER_PRIMITIVE_INFO& handle,
                           uint32_t value, varo::CResTexture* pack, const varo::CMenuNamingSetting* naming);
// The model node "mesh_rare_name" has its draw data; false without it.
bool PrepareRareNameNode(varo::CMenuLayerObject& layer, uint8_t allocatorId, const varo::CMenuNamingSetting* naming);
// Both; true when both succeed.
bool CreateNumberPrimitiveAndRareName(varo::CMenuLayerObject& layer, NUMBER_PRIMITIVE_INFO& handle,
                                      uint8_t allocatorId, const varo::CMenuNamingSetting* naming);
// Whether the panel's digits still wait for their pack: its layout names a digit pack
// ("prim_num_texname") that is not among the loaded packs while its screen is `loading`. A layout
// naming none does not wait, nor one whose pack is still missing once loading is over (the panel
// then shows no digits): a screen's readiness never hangs on a pack that will not come.
bool IsEquipPanelDigitPackPending(const varo::CMenuLayerObject& layer, const varo::CMenuNamingSetting* naming,
                                  bool loading);
// What a screen calls to make its panel's digits ready (the two steps above).
inline bool PrepareEquipStatusPanel(varo::CMenuLayerObject& layer, NUMBER_PRIMITIVE_INFO& handle, uint8_t allocatorId,
                                    const varo::CMenuNamingSetting* naming) {
    return CreateNumberPrimitiveAndRareName(layer, handle, allocatorId, naming);
}
// The six rows (list item layers 0..5) of a list: each gets its digits and rare name, start x
// 33.0 and spacing -4.0; false when a row is missing.
bool SetupEquipListRows(uint32_t menuId, uint32_t listLayer, NUMBER_PRIMITIVE_INFO (&handles)[6], uint8_t allocatorId);
// Quad numbers given back, the record emptied.
void ReleaseNumberPrimitive(NUMBER_PRIMITIVE_INFO& handle);

// ---- Party questions ----
// The party member (slots 0..6, guests skipped) who wears the equipment handle in its item's
// slot (the three registered weapons for categories 1 and 2); 0 for none.
CharaHandle FindEquippingMember(ItemHandle handle);
// The same over slots 0..5 without the guest check, weapons by their registered places.
CharaHandle FindEquippingMemberOfEntry(const VS_INVINFO_EQUIPMENT_P& entry);
// Whether the member may wear the item in the slot: armour and accessories (categories 3-6)
// always, weapons when the member's allowed weapon kind for the slot (slot 0 its own, the other
// slots the second) is the item's kind byte (the parameter record's weapon kinds). False without
// record or parameter record, and for an item outside the equipment categories.
bool CanEquip(CharaHandle member, uint32_t slot, const ItemHeader* record);
// Bit i for each counted party member i whose slot i holds a member that may wear the item; 0
// for an item outside the equipment categories.
uint8_t GetEquipableMemberMask(const ItemHeader* record);
// The kind byte of the item the member wears in the slot (0-5), 0 when none.
uint8_t GetEquippedItemKind(CharaHandle member, uint32_t slot);
// The party slot (0-5) of playable character n (0-5: "para_cp00010", "para_cp00020",
// "para_cp00030", "para_cp00060", "para_cp00040", "para_cp00050"); 6 for n of 6 or more, without
// a party, or when no slot holds the character.
uint32_t FindPartySlotOfCharacter(uint32_t n);

// ---- Party comparison rows ----
// The rows a screen keeps for a candidate: one per member (or weapon sub-slot), at most six.
struct EQUIP_ROW_LIST {
    struct Row {
        uint32_t member = 0;  // member status handle
        uint32_t subSlot = 0;
    };
    Row rows[6];
    uint8_t count = 0;
    uint8_t category = 0;  // of the shown item
};
// Rows of layer `rowLayer` (copies 0..5) on menu `menuId` for the candidate `record` with its
// equipment block: weapons list the members who may use them (three sub-slots each for category
// 1), other pieces every counted member, grayed when the member may not wear it. Each row shows
// the member's face, what the member wears there (or 0 and the candidate's rises for an empty
// place) and the parts of `rowState` (0 skills, 1 parameters); unused rows are hidden. False for
// an item outside the equipment categories or without the menu.
bool FillEquipMemberRows(uint32_t menuId, uint32_t rowLayer, uint32_t rowState, const ItemHeader* record,
                         const ITEM_STATUS* candidate, NUMBER_PRIMITIVE_INFO (&digits)[6], EQUIP_ROW_LIST& rows);
// The alternating comparison list: the row state flips on each call (0, 1, 0, ...) and each row's
// parts and grade follow it. False without the menu, its row layer or the layer's naming table.
bool FillEquipCompareRows(uint8_t& rowState, uint32_t menuId, uint32_t rowLayer, uint32_t itemId,
                          NUMBER_PRIMITIVE_INFO (&digits)[6]);
// Equips the piece to the focused row's member and sub-slot, rebuilds the rows and plays "sy0036"
// (weapons) or "sy0037"; false for a handle that is not a piece of equipment in the inventory or a
// focus past the rows.
bool EquipFromRow(uint32_t menuId, uint32_t rowLayer, uint32_t rowState, ItemHandle handle,
                  NUMBER_PRIMITIVE_INFO (&digits)[6], EQUIP_ROW_LIST& rows);
// After a member put on a piece from a menu: the field party's models are made again, which also
// brings the party's battle data up to date. Nothing without a world or the field's answer.
void RefreshFieldPartyAfterEquip();

}  // namespace vesk
