/*
 * Fills menu rows with items, their counts and icons, from a material list or for one given item.
 * The development lookup produces ten numbers, five ids followed by five counts, and the row
 * filler walks them side by side, multiplying each count before it is shown. Part names go through
 * a layout naming table taken from the first row's model, with the plain name as fallback. Rows
 * without a known item are hidden, so the same layers can be filled again for another product.
 * Nothing is kept here between calls.
 */
#include "game/menu/material_panel.h"

#include <cstdint>
#include <cstdio>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_text_component.h"
#include "engine/object/object.h"
#include "game/data/item_config.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/menu_item_name.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/kingdom_queries.h"

namespace vesk {
namespace {

using varo::operator""_h;

// One material row: its naming table gives the parts and font groups their layout names.
struct MaterialRow {
    varo::CMenuLayerObject* layer;
    const varo::CMenuNamingSetting* naming;

    // A missing table and an answer of 0 both fall back to the group's own hash, so a layout
    // without naming entries is still found by the plain part names.
    uint32_t Name(uint32_t group) const {
        const uint32_t named = naming != nullptr ? naming->GetName(group, 0) : 0u;
        return named != 0 ? named : group;
    }
    varo::CMenuText* Text(uint32_t group) const { return varo::FindMenuLayerTextPart(*layer, Name(group)); }
    void SetText(uint32_t group, const char* text) const {
        if (varo::CMenuText* part = Text(group)) part->SetString(text);
    }
    // Unlike Name, there is no fallback here: a font group the table does not name leaves the
    // part's current font alone.
    void SetFontGroup(uint32_t part, uint32_t fontGroup) const {
        const uint32_t font = naming != nullptr ? naming->GetName(fontGroup, 0) : 0u;
        if (varo::CMenuText* shown = font != 0 ? Text(part) : nullptr) shown->SetFontId(font);
    }
};

MaterialRow MaterialRowOf(varo::CMenuLayerObject& layer) {
    varo::CObject* model = layer.GetModelObject();
    const auto* naming =
        model != nullptr ? dynamic_cast<const varo::CMenuNamingSetting*>(model->FindProperty("CMenuNamingSetting"_h, false))
                         : nullptr;
    return MaterialRow{&layer, naming};
}

void FillMaterialRow(const MaterialRow& row, uint32_t itemId, uint32_t required, bool lackStyle) {
    // Id 0 marks an empty row and is not looked up; an id without a record is treated the same way
    // below.
    const ItemHeader* record = itemId != 0 ? GetItemRecord(itemId) : nullptr;
    const bool shown = record != nullptr;
    if (shown) {
        char name[kItemNameTextCapacity];
        FormatItemNameText(name, sizeof name, "<ITEM>", 0, "ITEM", record->itemId, 0, nullptr, nullptr, 1);
        row.SetText("text_itemname"_h, name);
        if (varo::CMenuText* part = row.Text("text_itemname"_h)) part->SetFontId(varo::CalcNameHash("rare01_01_font"));
        const uint32_t held = GetItemCountResolved(record->itemId, false, false, false);
        // The lack font is for too few held: 3 held of 5 needed takes it, 5 of 5 takes the
        // default. Both cases set a font, so a refill replaces the earlier choice.
        row.SetFontGroup("text_itemcount"_h, held < required ? "font_count_lack"_h : "font_count_default"_h);
        char number[16];
        std::snprintf(number, sizeof number, "%u", held);
        row.SetText("text_itemcount"_h, number);
        std::snprintf(number, sizeof number, "%u", required);
        // A need of 0 is shown as empty text, not as "0".
        row.SetText("text_reqcount"_h, required >= 1 ? number : "");
        row.SetText("text_slash"_h, "/");
        if (CMenuIconSwapComponent* icons = GetOrAddIconSwapComponent(*row.layer)) {
            ICON_SWAP_REQUEST request;
            request.node = row.Name("mesh_iconmesh"_h);
            request.textureSlot = row.Name("tex_iconmesh"_h);
            request.a = record->itemId;
            request.kind = CMenuIconSwapComponent::kItemIcon;
            request.hideUntilApplied = 1;
            icons->SetIcon(request);
        }
        // This style follows the caller's flag alone, whatever number is held, and passing false
        // does not put another font back.
        if (lackStyle) row.SetFontGroup("text_reqcount"_h, "font_req_lack"_h);
    }
    // Visibility is set for empty rows too; without this, the texts and icon of the product shown
    // before would stay on screen.
    row.layer->SetNodeVisible(row.Name("mesh_iconmesh"_h), shown);
    for (uint32_t part : {"text_itemname"_h, "text_reqcount"_h, "text_slash"_h, "text_itemcount"_h}) {
        if (varo::CMenuText* text = row.Text(part)) text->SetVisible(shown);
    }
}

}  // namespace

varo::CMenuObject* FillMaterialRequirementPanel(uint32_t menuId, uint32_t rowLayer, uint32_t table, uint32_t productId,
                                                uint32_t multiplier, bool lackStyle, uint32_t (*materials)[10]) {
    // Slots 0 to 4 hold item ids and slots 5 to 9 their counts, so the count for slot 2 is in slot
    // 7. A failed lookup leaves all ten at 0, which gives five hidden rows.
    uint32_t list[10] = {};
    if (!FindDevelopmentMaterials(productId, table, list)) {
        for (uint32_t& value : list) value = 0;
    }
    // The list is handed out before the menu is looked up, so the caller receives it even when
    // null is returned.
    if (materials != nullptr) {
        for (uint32_t i = 0; i < 10; ++i) (*materials)[i] = list[i];
    }
    return FillMaterialRows(menuId, rowLayer, list, multiplier, lackStyle);
}

varo::CMenuObject* FillMaterialRows(uint32_t menuId, uint32_t rowLayer, const uint32_t (&list)[10], uint32_t multiplier,
                                    bool lackStyle) {
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    varo::CMenuObject* menu = controller != nullptr ? controller->GetMenuObject(menuId) : nullptr;
    if (menu == nullptr) return nullptr;
    // Every row is named through the first row's naming table.
    varo::CMenuLayerObject* first = menu->FindLayerObject(rowLayer, 0);
    const varo::CMenuNamingSetting* naming = first != nullptr ? MaterialRowOf(*first).naming : nullptr;
    for (uint32_t i = 0; i < kMaterialPanelRows; ++i) {
        varo::CMenuLayerObject* layer = menu->FindLayerObject(rowLayer, i);
        if (layer == nullptr) continue;
        // The product is formed in 64 bits and capped: 3,000,000,000 times 2 would wrap in 32
        // bits, but shows as 4,294,967,295.
        const uint64_t required = uint64_t{list[i + kMaterialPanelRows]} * multiplier;
        FillMaterialRow(MaterialRow{layer, naming}, list[i],
                        required > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(required), lackStyle);
    }
    return menu;
}

// The count is written even when the item is unknown. With a naming table its answer is used as it
// comes, without the fallback to the plain name that the material rows have.
void FillItemInfoPanel(varo::CMenuLayerObject& layer, const varo::CMenuNamingSetting* naming, uint32_t itemId,
                       uint32_t count) {
    const ItemHeader* item = GetItemRecord(itemId);
    const varo::NounInfoRecord* name = item != nullptr ? GDSItemConfig::GetItemName(*item) : nullptr;
    auto part = [naming](uint32_t hash) { return naming != nullptr ? naming->GetName(hash, 0) : hash; };
    varo::SetMenuLayerText(layer, part(varo::ConstCrc32("text_itemname")),
                           name != nullptr && name->forms[0] != nullptr ? name->forms[0] : "");
    char text[16];
    std::snprintf(text, sizeof text, "%u", count);
    varo::SetMenuLayerText(layer, part(varo::ConstCrc32("text_itemcount")), text);
}

// The null test comes first, so a caller can pass a lookup's result straight in.
bool IsMenuLayerReady(const varo::CMenuLayerObject* layer) {
    return layer != nullptr && layer->IsInUse() && !layer->IsSetupPending() && layer->m_closing == 0 &&
           layer->m_model != nullptr;
}

}  // namespace vesk
