/*
 * Fills item panels and material rows on menu layers, and switches a screen in and out of its
 * material view. Parts are addressed by group hashes, which a naming table found on the layer's
 * model turns into the layout's own names. A product's materials are looked up as one list of ids
 * and counts, passed through FillMaterialRows and written row by row. The single-item panel takes
 * an inventory entry; the overload with an item id builds a temporary entry and goes the same way.
 * Nothing is remembered between calls, so a panel has to be filled again when its counts change.
 */
#include "game/menu/kingdom/material_panel.h"

#include <cstdint>
#include <cstdio>
#include <iterator>

#include "engine/file/res_text.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/object/object.h"
#include "game/data/battle/battle_passive_skill.h"
#include "game/data/game_data_slots.h"
#include "game/data/items/item_config.h"
#include "game/data/loaded_table.h"
#include "game/data/text_queries.h"
#include "engine/menu/text/grammar_text.h"
#include "game/data/record_lookups.h"
#include "game/menu/main/equip_status_panel.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/menu/main/item_notes.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/menu_panel_parts.h"
#include "game/menu/menu_item_name.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/items/inventory_menu_list.h"
#include "game/system/seam.h"

namespace vesk {
namespace {

using varo::operator""_h;

// One material row: its naming table gives the parts and font groups their layout names.
struct MaterialRow {
    // Borrowed and required: Text dereferences it without a test. The naming table beside it may
    // be null.
    varo::CMenuLayerObject* layer;
    const varo::CMenuNamingSetting* naming;

    // Without a table, or when the table has no name for the group, the group's own hash serves as
    // the part's name. A layout that uses the standard names thus needs no table.
    uint32_t Name(uint32_t group) const {
        const uint32_t named = naming != nullptr ? naming->GetName(group, 0) : 0u;
        return named != 0 ? named : group;
    }
    varo::CMenuText* Text(uint32_t group) const { return varo::FindMenuLayerTextPart(*layer, Name(group)); }
    void SetText(uint32_t group, const char* text) const {
        if (varo::CMenuText* part = Text(group)) part->SetString(text);
    }
    // Unlike Name, this has no fallback: the hash of a font group is not a font, so without an
    // entry in the table the text keeps the font it has.
    void SetFontGroup(uint32_t part, uint32_t fontGroup) const {
        const uint32_t font = naming != nullptr ? naming->GetName(fontGroup, 0) : 0u;
        if (varo::CMenuText* shown = font != 0 ? Text(part) : nullptr) shown->SetFontId(font);
    }
};

// The naming table is a property of the layer's model, so a layer without a model gives a row with
// a null table, which Name can still handle.
MaterialRow MaterialRowOf(varo::CMenuLayerObject& layer) {
    varo::CObject* model = layer.GetModelObject();
    const auto* naming =
        model != nullptr ? dynamic_cast<const varo::CMenuNamingSetting*>(model->FindProperty("CMenuNamingSetting"_h, false))
                         : nullptr;
    return MaterialRow{&layer, naming};
}

// Item id 0 and an id without a record both hide the row. Its old texts stay in place underneath
// and are overwritten when the row next shows an item.
void FillMaterialRow(const MaterialRow& row, uint32_t itemId, uint32_t required, bool lackStyle) {
    const ItemHeader* record = itemId != 0 ? GetItemRecord(itemId) : nullptr;
    const bool shown = record != nullptr;
    if (shown) {
        char name[kItemNameTextCapacity];
        FormatItemNameText(name, sizeof name, "<ITEM>", 0, "ITEM", record->itemId, 0, nullptr, nullptr, 1);
        row.SetText("text_itemname"_h, name);
        if (varo::CMenuText* part = row.Text("text_itemname"_h)) part->SetFontId(varo::CalcNameHash("rare01_01_font"));
        const uint32_t held = GetItemCountResolved(record->itemId, false, false, false);
        // The owned count changes font only when it falls short: 3 held of 5 required takes the
        // lack font, 5 of 5 the default.
        row.SetFontGroup("text_itemcount"_h, held < required ? "font_count_lack"_h : "font_count_default"_h);
        char number[16];
        std::snprintf(number, sizeof number, "%u", held);
        row.SetText("text_itemcount"_h, number);
        std::snprintf(number, sizeof number, "%u", required);
        // A requirement of 0 leaves the number blank instead of printing "0".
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
        // This follows the caller's flag alone and not the comparison above, so the required count
        // can take the lack font even when enough is held. Without the flag its font is left as it
        // was.
        if (lackStyle) row.SetFontGroup("text_reqcount"_h, "font_req_lack"_h);
    }
    // Done for empty rows as well, since the same layer may have shown an item the last time it
    // was filled.
    row.layer->SetNodeVisible(row.Name("mesh_iconmesh"_h), shown);
    for (uint32_t part : {"text_itemname"_h, "text_reqcount"_h, "text_slash"_h, "text_itemcount"_h}) {
        if (varo::CMenuText* text = row.Text(part)) text->SetVisible(shown);
    }
}

}  // namespace

// Looks up the materials of a product and hands them to FillMaterialRows. The list is copied to
// `materials`, when given, before the menu is looked up, so the caller gets it even if the result
// is null.
varo::CMenuObject* FillMaterialRequirementPanel(uint32_t menuId, uint32_t rowLayer, uint32_t table, uint32_t productId,
                                                uint32_t multiplier, bool lackStyle, uint32_t (*materials)[10]) {
    uint32_t list[10] = {};
    if (!FindDevelopmentMaterials(productId, table, list)) {
        // A failed lookup may have written part of the list. Cleared, it hides every row and hands
        // the caller zeros.
        for (uint32_t& value : list) value = 0;
    }
    if (materials != nullptr) {
        for (uint32_t i = 0; i < 10; ++i) (*materials)[i] = list[i];
    }
    return FillMaterialRows(menuId, rowLayer, list, multiplier, lackStyle);
}

// The list holds the item ids first and their counts after them: the count of entry i stands at i
// + kMaterialPanelRows. A null result means that the menu is not open; a missing row layer is only
// skipped.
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
        // Multiplied in 64 bits and then capped. 70,000 * 70,000 would wrap to 605,032,704 in 32
        // bits and make a shortage look smaller than it is; here it becomes UINT32_MAX.
        const uint64_t required = uint64_t{list[i + kMaterialPanelRows]} * multiplier;
        FillMaterialRow(MaterialRow{layer, naming}, list[i],
                        required > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(required), lackStyle);
    }
    return menu;
}

namespace item_panel_detail {

constexpr uint32_t kItemPanelTextCapacity = 512;

// The count text of an entry with something remaining: the screen's "inventory_remaining" with
// its two values, else the remaining count alone.
void FormatRemainingText(char (&out)[kItemPanelTextCapacity], const varo::CMenuLayerObject& layer, uint32_t remaining,
                         uint32_t owned) {
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    // The text belongs to the menu that owns the layer, so a layer without a menu falls back to
    // the plain number.
    const uint32_t menuId = layer.m_menu != nullptr ? layer.m_menu->m_menuId : 0u;
    const char* format = controller != nullptr && menuId != 0 ? controller->GetMenuText(menuId, "inventory_remaining"_h, 0)
                                                              : nullptr;
    if (format == nullptr) {
        std::snprintf(out, sizeof out, "%u", remaining);
        return;
    }
    // The count blocks of each value first (one or many of them), then the values themselves.
    char counted[2][kItemPanelTextCapacity];
    // Each pass resolves the blocks of one value, and the second reads the first's output, hence
    // the two buffers. If a pass fails, its last byte is set to zero so that the next step still
    // reads a terminated string.
    if (!varo::ExpandGrammarText(counted[0], sizeof counted[0], format, "*", nullptr, nullptr, 0, nullptr, "VALUE1", remaining))
        counted[0][sizeof counted[0] - 1] = '\0';
    if (!varo::ExpandGrammarText(counted[1], sizeof counted[1], counted[0], "*", nullptr, nullptr, 0, nullptr, "VALUE2", owned))
        counted[1][sizeof counted[1] - 1] = '\0';
    format = counted[1];
    varo::NAMED_VALUE values[3];
    values[0].name = "VALUE1";
    // The length of "VALUE1" without its terminator; it has to change along with the name.
    values[0].nameLength = 6;
    values[0].intValue = static_cast<int32_t>(remaining);
    values[1].name = "VALUE2";
    values[1].nameLength = 6;
    values[1].intValue = static_cast<int32_t>(owned);
    if (!varo::ReplaceNamedValues(out, sizeof out, format, values)) out[sizeof out - 1] = '\0';
}

// A dish: a usable item of sub-kind 3, whose battle command's added status is a meal.
bool IsDishRecord(const ItemHeader* record) {
    return record != nullptr && record->kind == kItemConsume && record->category == 3;
}

// The passive skill's name as a sentence names it; "" without skill or word.
void FormatPassiveSkillName(char (&out)[kItemNoteTextCapacity], uint32_t passiveId) {
    // Set first, because a table that is not loaded, an id of 0, an unknown skill and a skill
    // without a name all end here with "".
    out[0] = '\0';
    const auto* passives = LoadedGameTable<GDSBattlePassiveSkill>(GameDataSlot::BattlePassiveSkill);
    const PassiveSkillRecord* skill = passives != nullptr && passiveId != 0 ? passives->FindBattlePassiveSkillRecord(passiveId) : nullptr;
    const uint32_t nameId = skill != nullptr ? passive_fields::NameTextId(*skill) : 0u;
    const WordEntry word = nameId != 0 ? GetBattleSkillWord(nameId) : nullptr;
    if (word != nullptr && !varo::FormatNameByGrammar(out, sizeof out, word, nullptr)) out[0] = '\0';
    out[sizeof out - 1] = '\0';
}

// The two note lines under the description: the item's first two notes that are not hints (type
// 3); in the equipment mode (1) a note not known yet stands as "unknown_equip_psv_skill", in the
// others it is passed over. A line whose note names no text shows `unknown` while the item has
// notes enough for it, else nothing. A dish names on line 0 the passive skill its meal grants
// (`dish`, from the battle) and on line 1 its first note.
void FillItemNoteLines(const MenuPanelParts& panel, const ItemHeader* record, uint32_t mode, const char* unknown,
                       const ITEM_ADDED_STATUS* dish) {
    // More notes are read than the two lines can show, because unknown ones may be passed over
    // before two usable ones turn up.
    constexpr uint32_t kNotesRead = 16;
    ITEM_NOTE_LINE notes[kNotesRead];
    const uint32_t itemId = record != nullptr ? record->itemId : 0u;
    // The mask has a bit for each note type; clearing bit 3 leaves the hints out.
    const uint32_t count = record != nullptr ? CollectItemNotes(itemId, ~(1u << 3), notes, kNotesRead) : 0u;
    uint32_t ids[2] = {};
    uint32_t taken = 0;
    // With an unknown note followed by the known notes B and C, mode 1 takes the unknown text and
    // B, while the other modes take B and C. Ids left at 0 mean that no note was found for the
    // line.
    for (uint32_t i = 0; i < count && taken < 2; ++i) {
        if (notes[i].known) ids[taken++] = notes[i].textId;
        else if (mode == 1) ids[taken++] = "unknown_equip_psv_skill"_h;
    }
    const uint32_t owned = GetItemNoteCount(itemId);
    char text[kItemNoteTextCapacity];
    if (dish != nullptr) {
        FormatPassiveSkillName(text, dish->passiveSkillId);
        panel.Text("text_subdescinfo"_h, text, 0);
        if (!FormatItemNoteText(text, sizeof text, ids[0])) std::snprintf(text, sizeof text, "%s", owned > 0 ? unknown : "");
        panel.Text("text_subdescinfo"_h, text, 1);
        return;
    }
    for (uint32_t line = 0; line < 2; ++line) {
        if (!FormatItemNoteText(text, sizeof text, ids[line])) std::snprintf(text, sizeof text, "%s", owned > line ? unknown : "");
        panel.Text("text_subdescinfo"_h, text, line);
    }
}


}  // namespace item_panel_detail

// False is returned only before anything has been written, when there is no naming table or no
// model to fill. A null entry is valid and resets the panel: no name, no count and the unknown
// text as description.
bool FillItemInfoPanel(varo::CMenuLayerObject& layer, const ITEM_PANEL_INFO& info, bool grayed) {
    using namespace item_panel_detail;
    const varo::CMenuNamingSetting* naming = info.naming != nullptr ? info.naming : varo::FindLayerNamingSetting(layer);
    if (naming == nullptr || !HasFillablePanelModel(layer)) return false;
    const MenuPanelParts panel{layer, naming};
    const char* unknown = GetSystemTextString("unknown"_h);
    if (unknown == nullptr) unknown = "";
    const VS_INVINFO_MENU* entry = info.entry;
    // A handle takes precedence over the entry's item id, which is read only when the handle is 0.
    // The record may still be null, and each use below allows for that.
    const ItemHeader* record = entry == nullptr ? nullptr
                               : entry->handle.value != 0 ? GetItemRecordOfHandle(entry->handle)
                                                          : GetItemRecord(entry->itemId);

    // Name.
    char text[kItemPanelTextCapacity] = {};
    // Whatever a failed formatting left in the buffer is dropped, so the name is blank rather than
    // half written.
    if (record != nullptr && record->nameText != nullptr && !varo::FormatNameByGrammar(text, sizeof text, record->nameText, nullptr))
        text[0] = '\0';
    text[sizeof text - 1] = '\0';
    panel.Text("text_itemname"_h, text);
    panel.Font("text_itemname"_h, varo::CalcNameHash(grayed ? "rare01_01_font_gy" : "rare01_01_font"));

    // Counts: the shortage font below the required count (signed), the remaining count with the
    // owned total when something remains, else the owned count.
    if (entry != nullptr) {
        // Compared as signed numbers so that a requirement of 0 or less is never short. As
        // unsigned, -1 would be larger than any count.
        const bool lack = static_cast<int32_t>(entry->count) < info.required;
        panel.Font("text_itemcount"_h, panel.Name(lack ? "font_count_lack"_h : "font_count_default"_h));
        if (entry->battleRemaining != 0) {
            // The total is asked from the inventory by item id; the entry's own count stands in
            // only when there is no record to ask with.
            const uint32_t owned =
                record != nullptr ? GetItemCountResolved(record->itemId, false, false, false) : entry->count;
            FormatRemainingText(text, layer, entry->battleRemaining, owned);
            panel.Text("text_itemcount"_h, text);
        } else {
            panel.Number("text_itemcount"_h, entry->count);
        }
    } else {
        panel.Text("text_itemcount"_h, "");
    }
    if (info.required >= 1) panel.Number("text_reqcount"_h, static_cast<uint32_t>(info.required));
    else panel.Text("text_reqcount"_h, "");
    panel.Text("text_slash"_h, "/");

    // Icon, when the layer has an icon-swap component.
    if (CMenuIconSwapComponent* icons = FindMenuIconSwap(layer.GetModelObject()))
        panel.ItemIcon(*icons, record != nullptr ? record->itemId : 0u, info.iconFlag);

    // Description and its caption.
    const char* description = record != nullptr && record->descText != nullptr ? *record->descText : nullptr;
    panel.Text("text_itemdesc"_h, description != nullptr ? description : unknown);
    // Indexed by the description mode. The bound is checked before the read, and a higher mode
    // shows an empty caption.
    static constexpr uint32_t kCaptions[3] = {"sysmes_inventory_info_04"_h, "sysmes_inventory_info_06"_h,
                                              "sysmes_inventory_info_07"_h};
    const char* caption = info.descriptionMode < 3 ? GetSystemTextString(kCaptions[info.descriptionMode]) : nullptr;
    panel.Text("text_subdesc"_h, caption != nullptr ? caption : "");
    // A dish's meal, as the battle would give it: named on the note lines, timed below.
    ITEM_ADDED_STATUS meal;
    // The dish test comes first because it also rejects a null record, which the second half would
    // dereference. `meal` is used only when both succeed.
    const bool dish = IsDishRecord(record) && FindItemAddedStatus(record->itemId, meal);
    FillItemNoteLines(panel, record, info.descriptionMode, unknown, dish ? &meal : nullptr);

    // Parts of the equipment panel, and the dish's time.
    panel.Node("mesh_lockicon"_h, false);
    panel.Node("mesh_usefaceicon"_h, false);
    if (dish) FormatCookTime(text, sizeof text, meal.duration);
    panel.Text("text_cooktime"_h, dish ? text : "");
    panel.Node("mesh_cookicon"_h, dish);
    // The nodes below belong to the model. Until it is ready the stars are left alone, but the
    // texts are in place, so the result is still true.
    if (!varo::IsMenuLayerModelReady(layer)) return true;

    // Rarity: no stars without a record or for a kind-20 item.
    const uint32_t rarity = record != nullptr ? record->headByte : 1u;
    const bool starsDrawn = record != nullptr && record->kind != 20;
    char name[32];
    // All these backgrounds are switched off first, so none is left over from an item of another
    // rarity shown before.
    for (uint32_t n = 7; n <= 15; ++n) {
        std::snprintf(name, sizeof name, "_240_rare_bg%02u", n);
        layer.SetNodeVisible(varo::CalcNameHash(name), false);
    }
    if (rarity >= 16) {
        // From rarity 16 on, backgrounds 11 to 15 are shown together and the ordinary star nodes
        // are not touched.
        for (uint32_t n = 11; n <= 15; ++n) {
            std::snprintf(name, sizeof name, "_240_rare_bg%02u", n);
            layer.SetNodeVisible(varo::CalcNameHash(name), true);
        }
    } else {
        // Two rarity steps make one star, rounded up: rarity 7 and 8 both give 4, and 15 gives 8.
        SetRarityStarNodes(layer, naming, rarity, starsDrawn ? (rarity + 1) / 2 : 0u);
    }
    layer.SetNodeVisible("_230_rare_bg00"_h, starsDrawn);
    return true;
}

// For callers that have an item id and a count but no inventory entry. The entry lives on the
// stack and is used only during the call. Its handle stays 0, which makes the full version look
// the record up by item id.
bool FillItemInfoPanel(varo::CMenuLayerObject& layer, const varo::CMenuNamingSetting* naming, uint32_t itemId,
                       uint32_t count, bool grayed) {
    const ItemHeader* record = itemId != 0 ? GetItemRecord(itemId) : nullptr;
    VS_INVINFO_MENU entry{};
    entry.itemId = itemId;
    entry.name = record != nullptr ? record->nameText : nullptr;
    entry.description = record != nullptr ? record->descText : nullptr;
    // The entry's count has 16 bits, so larger counts are capped: 70,000 becomes 65,535 where a
    // plain cast would give 4,464.
    entry.count = static_cast<uint16_t>(count < 0xFFFFu ? count : 0xFFFFu);
    ITEM_PANEL_INFO info;
    info.entry = &entry;
    info.naming = naming;
    info.iconFlag = 1;
    return FillItemInfoPanel(layer, info, grayed);
}

void FormatCookTime(char* out, uint32_t capacity, float seconds) {
    // Fractions are dropped, so 125.9 seconds reads "2:05". Negative times fail the comparison, as
    // NaN does, and read "0:00".
    const uint32_t whole = seconds > 0.0f ? varo::TruncToU32(seconds) : 0u;
    if (out != nullptr && capacity != 0) std::snprintf(out, capacity, "%u:%02u", whole / 60, whole % 60);
}

// The answer comes from the battle side through a seam. While nothing is registered there, or for
// item id 0, the result is false and `out` is left as it was.
bool FindItemAddedStatus(uint32_t itemId, ITEM_ADDED_STATUS& out) {
    const IItemAddedStatusLookup* battle = Seam<IItemAddedStatusLookup>::Get();
    return battle != nullptr && itemId != 0 && battle->FindItemAddedStatus(itemId, out);
}

// A layer counts as ready only between the end of its setup and the start of its closing, and only
// while it has a model.
bool IsMenuLayerReady(const varo::CMenuLayerObject* layer) {
    return layer != nullptr && layer->IsInUse() && !layer->IsSetupPending() && layer->m_closing == 0 &&
           layer->m_model != nullptr;
}

// The captions stand in the order of the sort entries. The arrays are static, so the returned
// pointer stays valid. An unknown kind gives null and sets the count, if asked for, to 0.
const uint32_t* GetInventorySortCaptionList(uint32_t kind, uint32_t* count) {
    static constexpr uint32_t kItems[] = {"inventory_sort_01"_h, "inventory_sort_02"_h, "inventory_sort_07"_h};
    static constexpr uint32_t kEquipment[] = {"inventory_sort_04"_h, "inventory_sort_05"_h, "inventory_sort_06"_h,
                                              "inventory_sort_07"_h, "inventory_sort_01"_h, "inventory_sort_02"_h};
    static constexpr uint32_t kKeyItems[] = {"inventory_sort_01"_h, "inventory_sort_02"_h};
    static constexpr uint32_t kAccessories[] = {"inventory_sort_04"_h, "inventory_sort_05"_h, "inventory_sort_07"_h,
                                                "inventory_sort_01"_h, "inventory_sort_02"_h};
    static constexpr uint32_t kEquipList[] = {"inventory_sort_04"_h, "inventory_sort_05"_h, "inventory_sort_06"_h,
                                              "inventory_sort_07"_h, "inventory_sort_02"_h};
    struct Captions {
        const uint32_t* ids;
        uint32_t count;
    };
    // The counts are written by hand and have to match the arrays above; a larger one would make
    // callers read past the end.
    static constexpr Captions kKinds[] = {{kItems, 3}, {kEquipment, 6}, {kKeyItems, 2}, {kAccessories, 5}, {kEquipList, 5}};
    const bool known = kind < std::size(kKinds);
    if (count != nullptr) *count = known ? kKinds[kind].count : 0u;
    return known ? kKinds[kind].ids : nullptr;
}

bool SetInventorySortCaptions(GENERAL_WINDOW_SORT& sort, uint32_t listKind) {
    uint32_t count = 0;
    // Narrower than the lookup itself: kinds above kInventorySortAccessories are refused here even
    // where a caption list exists. On refusal the window's settings are left unchanged.
    const uint32_t* captions = listKind <= kInventorySortAccessories ? GetInventorySortCaptionList(listKind, &count) : nullptr;
    if (captions == nullptr) return false;
    // Only the first `count` values are replaced; entryCount tells how many of them are valid.
    for (uint32_t i = 0; i < count; ++i) sort.entryValues[i] = captions[i];
    sort.entryCount = count;
    sort.head.values[6] = "main_menu"_h;
    return true;
}

uint32_t FocusMaterialOfControl(varo::CMenuObject& screen, const MATERIAL_VIEW_LAYERS& layers, int32_t argument,
                                uint32_t count, bool wrap) {
    // The argument can also be the hash of the string "0". That one returns the first material
    // without touching the focus.
    if (static_cast<uint32_t>(argument) == "0"_h) return 0;
    // A negative index, or one at or beyond the count, falls back to the first material. The sign
    // is tested before the cast, which would turn it into a large number.
    const uint32_t taken = argument >= 0 && static_cast<uint32_t>(argument) < count ? static_cast<uint32_t>(argument) : 0u;
    varo::CMenuLayerObject* base = screen.FindLayerObject(layers.base, 0);
    // The screen's focus moves to the base layer only if the layer accepted the position. The
    // index is returned either way, so it does not tell whether the focus moved.
    if (base != nullptr && base->SetFocusPos(static_cast<int32_t>(taken), wrap)) screen.ChangeFocus(layers.base);
    return taken;
}

// Switches focus, pointer input and visibility together so that they agree. The result is null
// only when the menu is not open; layers that are missing are skipped.
varo::CMenuObject* SetMaterialViewMode(uint32_t menuId, const MATERIAL_VIEW_LAYERS& layers, uint32_t count, bool on) {
    varo::CMenuObject* screen = varo::GetMenuObject(menuId);
    if (screen == nullptr) return nullptr;
    // With 3 materials, rows 0 to 2 can be pointed at and the rest cannot. Switching off makes
    // this 0, which disables every row in the loop below.
    const uint32_t focused = on ? (count < kMaterialPanelRows ? count : kMaterialPanelRows) : 0u;
    if (varo::CMenuLayerObject* base = screen->FindLayerObject(layers.base, 0)) {
        if (on) {
            // The focus walks the materials there are; where it stands is the caller's.
            if (base->m_focusGroup != 0) base->SetFocusRange(base->m_focusGroup, static_cast<int16_t>(focused));
        } else {
            base->ResetFocus();
        }
    }
    for (uint32_t i = 0; i < kMaterialPanelRows; ++i) {
        if (varo::CMenuLayerObject* row = screen->FindLayerObject(layers.rows, i)) row->m_pointerEnabled = i < focused ? 1 : 0;
    }
    // Where the focused material comes from takes the place of the screen's guide text.
    if (varo::CMenuLayerObject* production = screen->FindLayerObject(layers.production, 0)) production->m_visible = on ? 1 : 0;
    if (varo::CMenuLayerObject* text = screen->FindLayerObject(layers.text, 0)) text->m_visible = on ? 0 : 1;
    return screen;
}

// Shows where one material stands in the inventory, with the count owned now. False means either
// that the layer is missing or that the item is unknown; in the second case the parts have still
// been hidden.
bool ShowMaterialProduction(uint32_t menuId, uint32_t productionLayer, uint32_t itemId) {
    varo::CMenuObject* screen = varo::GetMenuObject(menuId);
    varo::CMenuLayerObject* layer = screen != nullptr ? screen->FindLayerObject(productionLayer, 0) : nullptr;
    if (layer == nullptr) return false;
    const bool known = itemId != 0 && GetItemRecord(itemId) != nullptr;
    // An unknown item skips the filling, so the panel keeps its former contents, and the lines
    // below hide the name, count, info and icon.
    if (known) FillItemInfoPanel(*layer, nullptr, itemId, GetItemCountResolved(itemId, false, false, false));
    for (uint32_t part : {"text_itemname"_h, "text_itemcount"_h, "text_info"_h}) varo::SetMenuLayerTextVisible(*layer, part, known);
    layer->SetNodeVisible("mesh_iconmesh"_h, known);
    return known;
}

}  // namespace vesk
