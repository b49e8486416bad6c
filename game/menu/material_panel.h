// The required-material panel of the development and cooking windows: five row layers (one layer
// and the four instances after it) each show one material of a product with its name, icon, the
// number held and the number needed. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CMenuLayerObject;
class CMenuNamingSetting;
class CMenuObject;
}

namespace vesk {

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

// An item panel or list row: the item's name into "text_itemname" and `count` into
// "text_itemcount" (the parts named through `naming` when given). An unknown item shows no name.
void FillItemInfoPanel(varo::CMenuLayerObject& layer, const varo::CMenuNamingSetting* naming, uint32_t itemId,
                       uint32_t count);
// The layer is in use, set up with its model and not leaving.
bool IsMenuLayerReady(const varo::CMenuLayerObject* layer);

}  // namespace vesk
