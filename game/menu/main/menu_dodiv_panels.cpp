/*
 * Fills the dodiv parts of the member pages by writing texts, icons and node visibility onto
 * layers that are passed in or found on the screen. Technique data comes from the BattleTechnic
 * table and the skill texts, passes through FillSkillInfoEntry into a SkillInfoEntry, and goes
 * from there to the list item and the description panel, while use counts come from GetDodivLevel.
 * The layers keep what earlier calls wrote, so the empty cases write empty texts and hide nodes
 * instead of just returning. The fillers test their tables, layers and names up front, before they
 * write any text.
 */
#include "game/menu/main/menu_dodiv_panels.h"

#include <cstdio>
#include <initializer_list>

#include "engine/file/res_text.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object.h"
#include "game/data/battle/battle_config.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/data/game_data_root.h"
#include "game/data/game_data_slots.h"
#include "game/data/loaded_table.h"
#include "game/data/text_queries.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/main/menu_dodiv_views.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/menu_text_resolve.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/chara_status_queries.h"

namespace vesk {
namespace dodiv_panels_detail {

using varo::operator""_h;

// SetIcon binds from this pack alone, so the record icon ids, the two maid icons and the style
// pictures must all be textures in it.
constexpr uint32_t kSkillIconPack = "ic_skill_ex00.q7tx"_h;
constexpr uint32_t kMaidStyle = "dodiv_01_maid"_h;
// These are technique ids for the BattleTechnic lookup, unlike the "tecname" ids in FillMaidRow,
// which go straight to the skill words.
constexpr uint32_t kMaidFirst = "dodiv01_010"_h;
constexpr uint32_t kMaidSecond = "dodiv01_020"_h;
// The technique whose panel shows a fixed power instead of a use count.
constexpr uint32_t kSpecialTechniqueName = "tecname_dodiv02_050"_h;
// A constant, not read from the technic record; the list item, the description panel and the
// equipped row all print this one value.
constexpr int32_t kSpecialTechniquePower = 400;
constexpr uint32_t kNameCapacity = 256;

// Null when the texts cannot be had; the public fillers give up on null before touching a layer.
const varo::CResText* SkillTexts() {
    return LoadedGameTable<varo::CResText>(GameDataSlot::BattleSkillText);
}

// Id 0 stands for "no technique" and is answered without a lookup. A missing table gives null as
// well, so callers need a single null test.
const TechnicRecord* FindTechnic(uint32_t id) {
    const GDSBattleTechnic* technics = LoadedGameTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
    return technics != nullptr && id != 0 ? technics->FindBattleTechnicRecord(id) : nullptr;
}

// A charge entry's level step: its bonus count, the same value that adds battle charges.
int32_t DodivLevelStep(const DodivLearnCfgRecord& cfg) {
    // The conversion to a whole number happens per record, before GetDodivLevel adds the steps up,
    // so fractions from several entries do not combine.
    return varo::TruncToI32(cfg.floats[0]);
}

// Matches on the record's name text, not on the technique id, so any record that carries this name
// counts as special. An id without a record is not special.
bool IsSpecialTechnique(uint32_t id) {
    const TechnicRecord* technic = FindTechnic(id);
    return technic != nullptr && technic_fields::NameTextId(*technic) == kSpecialTechniqueName;
}

// The screen's own text of the id; empty when the screen has none.
const char* ScreenText(const varo::CMenuObject& screen, uint32_t id) {
    // A screen that is not a CLuaMenuObject makes the cast null and is treated like a missing
    // text. The result is never null, so it can be passed on directly.
    const auto* own = dynamic_cast<const CLuaMenuObject*>(&screen);
    const char* text = own != nullptr ? own->FindMenuText(id, 0) : nullptr;
    return text != nullptr ? text : "";
}

// Null becomes an empty text, so an absent description clears the part instead of leaving the
// previous technique's words in it.
void SetText(const varo::CMenuLayerObject& layer, uint32_t part, const char* text) {
    CopyMenuLayerText(layer, part, text != nullptr ? text : "");
}

void SetNumber(const varo::CMenuLayerObject& layer, uint32_t part, int32_t value) {
    // Large enough for any int32_t: "-2147483648" takes 11 characters plus the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    CopyMenuLayerText(layer, part, text);
}

// The word as a sentence names it; empty for no word.
void SetWord(const varo::CMenuLayerObject& layer, uint32_t part, const varo::NounInfoRecord* word) {
    // The zeroed buffer is what makes a null word write an empty text: the formatter is then
    // skipped and the first byte is already the terminator.
    char text[kNameCapacity] = {};
    if (word != nullptr) varo::FormatNameByGrammar(text, sizeof text, word, nullptr);
    // Ends the string whatever the formatter left in the last byte, so a name that fills the
    // buffer is still terminated.
    text[sizeof text - 1] = '\0';
    CopyMenuLayerText(layer, part, text);
}

// The material comes before the texture here, the reverse of the order SetTexture takes. Both are
// plain uint32_t, so swapped arguments would compile.
void SetIcon(varo::CMenuLayerObject& layer, uint32_t material, uint32_t texture) {
    layer.SetTexture(kSkillIconPack, texture, material, 0, false);
}

void EmptyTexts(const varo::CMenuLayerObject& layer, std::initializer_list<uint32_t> parts) {
    for (const uint32_t part : parts) SetText(layer, part, "");
}

// Without a main menu the answer is false, so FillDodivInfoData then describes the member's slot,
// not the style.
bool StyleListFocused() {
    const CMainMenu* menu = FindMainMenu();
    return menu != nullptr && menu->m_dodiv02List != 0;
}

void EmptyRowCounts(const varo::CMenuLayerObject& row) {
    EmptyTexts(row, {"_text_title01"_h, "_text_use_count02"_h, "_text_title00"_h, "_text_para_count01"_h});
}

// Hides the row's tree and empties its texts too, so no name or count of another style is left in
// the layer when a later mode shows the tree again.
void FillClassicRow(varo::CMenuLayerObject& row) {
    row.SetNodeVisibleInTree("_pos_sub_dodiv_list"_h, false);
    SetText(row, "_text_gkiname01"_h, "");
    SetText(row, "_text_gkiname00"_h, "");
    EmptyRowCounts(row);
}

// Rows 0 and 1 take their word and icon from two parallel arrays, so entry n of one must belong to
// entry n of the other. The character is not needed, as the techniques are fixed.
void FillMaidRow(varo::CMenuLayerObject& row, uint32_t index) {
    static constexpr uint32_t kNames[2] = {"tecname_dodiv01_010"_h, "tecname_dodiv01_020"_h};
    static constexpr uint32_t kIcons[2] = {"t00010_01_01"_h, "t00010_02_01"_h};
    row.SetNodeVisibleInTree("_pos_sub_dodiv_list"_h, false);
    // The tree is shown before single nodes are switched; in the other order it could bring the
    // hidden line or icon back.
    row.SetNodeVisibleInTree("_pos_sub_dodiv_list"_h, true);
    row.SetNodeVisible("_210_dodiv_list_line00"_h, false);
    // Also the bounds check for the two arrays, since FillDodivNameRows passes indexes up to 3.
    if (index < 2) {
        row.SetNodeVisible("_220_dodiv_ic00"_h, true);
        SetWord(row, "_text_gkiname00"_h, GetBattleSkillWord(kNames[index]));
        SetText(row, "_text_gkiname01"_h, "");
        SetIcon(row, "mem_dic_01"_h, kIcons[index]);
        EmptyRowCounts(row);
        row.SetNodeVisible("_200_dodiv_list_bg00"_h, true);
        return;
    }
    // Rows 2 and 3 have no technique: the tree stays on, but texts are emptied and icon, line and
    // background are hidden, which leaves nothing of the row to see.
    EmptyTexts(row, {"_text_gkiname00"_h, "_text_gkiname01"_h});
    row.SetNodeVisible("_220_dodiv_ic00"_h, false);
    EmptyRowCounts(row);
    row.SetNodeVisible("_200_dodiv_list_bg00"_h, false);
}

// Shows the technique in slot `index` of the character. The cast to uint8_t loses nothing because
// FillDodivNameRows passes 0 to 3.
void FillEquippedRow(const varo::CMenuObject& screen, varo::CMenuLayerObject& row, uint32_t index, uint32_t charaHandle) {
    row.SetNodeVisibleInTree("_pos_sub_dodiv_list"_h, false);
    row.SetNodeVisible("_text_gkiname01"_h, true);
    row.SetNodeVisible("_200_dodiv_list_bg00"_h, true);
    row.SetNodeVisibleInTree("_pos_sub_dodiv_list"_h, true);
    row.SetNodeVisible("_210_dodiv_list_line00"_h, true);
    const CharaHandle chara{charaHandle};
    const uint32_t technique = GetCharaDodivSlot(chara, static_cast<uint8_t>(index));
    const TechnicRecord* technic = FindTechnic(technique);
    const varo::NounInfoRecord* name = technic != nullptr ? GetBattleSkillWord(technic_fields::NameTextId(*technic)) : nullptr;
    // An empty slot, an id without a record and a record without a word all end here. Background
    // and line stay visible, so the slot still reads as an empty row, unlike the blank rows of the
    // maid style.
    if (name == nullptr) {
        EmptyTexts(row, {"_text_gkiname00"_h, "_text_gkiname01"_h});
        row.SetNodeVisible("_220_dodiv_ic00"_h, false);
        EmptyTexts(row, {"_text_title00"_h, "_text_title01"_h, "_text_para_count01"_h, "_text_use_count02"_h});
        return;
    }
    row.SetNodeVisible("_220_dodiv_ic00"_h, true);
    row.SetNodeVisible("_210_dodiv_list_line00"_h, true);
    // Equipped names use "_text_gkiname01", the maid rows "_text_gkiname00". Each filler empties
    // the other part, or both names would show after a change of style.
    SetText(row, "_text_gkiname00"_h, "");
    SetWord(row, "_text_gkiname01"_h, name);
    SetIcon(row, "mem_dic_01"_h, technic_fields::IconId(*technic));
    // The record is already at hand, so its name is compared directly instead of through
    // IsSpecialTechnique, which would look it up again.
    if (technic_fields::NameTextId(*technic) == kSpecialTechniqueName) {
        SetText(row, "_text_title00"_h, ScreenText(screen, "equip_title_power"_h));
        SetNumber(row, "_text_para_count01"_h, kSpecialTechniquePower);
    } else {
        EmptyTexts(row, {"_text_title00"_h, "_text_para_count01"_h});
    }
    SetText(row, "_text_title01"_h, ScreenText(screen, "dodiv_use_count_01"_h));
    // A technique with no learned charge entry still shows 1, the base value of GetDodivLevel.
    SetNumber(row, "_text_use_count02"_h, GetDodivLevel(charaHandle, technique));
}

// The names of an item layer's parts: from the naming table of its first copy, whose model must
// be live.
const varo::CMenuNamingSetting* ItemNaming(const varo::CMenuObject& screen, const varo::CMenuLayerObject& item) {
    const varo::CMenuLayerObject* first = screen.FindLayerInstance(item.m_nameHash, 0);
    varo::CObject* model = first != nullptr ? first->GetModelObject() : nullptr;
    // A model marked for deletion counts as absent, so its naming table is not read while it is
    // going away.
    if (model == nullptr || model->HasFlag(varo::kObjectPendingDelete)) return nullptr;
    // The table belongs to the model: use the pointer within the current fill and do not store it.
    // A missing property gives null here too.
    return dynamic_cast<const varo::CMenuNamingSetting*>(model->FindProperty("CMenuNamingSetting"_h, false));
}

// Callers take a result of 0 as "the item has no such part"; SetTextDrawn and SetNode skip it.
uint32_t NameOf(const varo::CMenuNamingSetting& naming, uint32_t group) {
    return naming.GetName(group, 0);
}

// A texture of a resource group on the node, hidden until it is there.
void RequestGroupIcon(CMenuIconSwapComponent& icons, uint32_t node, uint32_t slot, uint32_t group, uint32_t set,
                      uint32_t texture) {
    // `kind` decides how a, b and c are read: for kGroupTexture they are the group, the set and
    // the texture within it.
    ICON_SWAP_REQUEST request;
    request.node = node;
    request.textureSlot = slot;
    request.a = group;
    request.b = set;
    request.c = texture;
    request.kind = CMenuIconSwapComponent::kGroupTexture;
    request.showWhenApplied = 1;
    request.hideUntilApplied = 1;
    icons.SetIcon(request);
}

// The zero test here and in SetNode lets callers pass NameOf results straight in, even for parts
// that an item's naming table lacks.
void SetTextDrawn(varo::CMenuLayerObject& layer, uint32_t part, bool on) {
    if (part != 0) varo::SetMenuLayerTextVisible(layer, part, on);
}

void SetNode(varo::CMenuLayerObject& layer, uint32_t node, bool on) {
    if (node != 0) layer.SetNodeVisible(node, on);
}

// Writes just what techniques and styles have in common; use count and power are left to the
// caller, because a style has neither.
void SetPanelEntryText(varo::CMenuLayerObject& panel, const SkillInfoEntry& entry) {
    SetWord(panel, "_text_gkiname00"_h, entry.name);
    SetText(panel, "_text_gkinfo00"_h, entry.description);
    SetIcon(panel, "mem_dic_s01"_h, entry.iconId);
}

}  // namespace dodiv_panels_detail

using namespace dodiv_panels_detail;

// Only a missing record makes this fail. True can still come with a null name or description, so
// callers test `entry.name` before showing anything. All fields are overwritten on success, so an
// entry can be reused.
bool FillSkillInfoEntry(SkillInfoEntry& entry, uint32_t techniqueId, int32_t level) {
    const TechnicRecord* technic = FindTechnic(techniqueId);
    if (technic == nullptr) return false;
    const varo::CResText* texts = SkillTexts();
    const uint32_t nameId = technic_fields::NameTextId(*technic);
    const uint32_t descId = technic_fields::DescTextId(*technic);
    entry.techniqueId = techniqueId;
    entry.level = level;
    entry.name = nameId != 0 ? GetBattleSkillWord(nameId) : nullptr;
    entry.description = texts != nullptr && descId != 0 ? texts->FindText(descId, 0) : nullptr;
    entry.iconId = technic_fields::IconId(*technic);
    return true;
}

// Starts at 1 and adds a step for each learned charge entry of this technique. With "bld_011" and
// "bld_021" both matching, and steps 1 and 2, the result is 1 + 1 + 2 = 4; with no match it stays
// 1.
int32_t GetDodivLevel(uint32_t charaHandle, uint32_t techniqueId) {
    static constexpr uint32_t kChargeEntries[] = {"bld_011"_h, "bld_013"_h, "bld_021"_h,
                                                  "bld_023"_h, "bld_031"_h, "bld_033"_h};
    int32_t level = 1;
    for (const uint32_t& name : kChargeEntries) {
        const DodivLearnCfgRecord* cfg = GetContentSkillOfChara(CharaHandle{charaHandle}, name, true);
        // Just the first technique of a charge entry is compared, whereas ListMemberDodiv takes
        // the first two of a base entry.
        if (cfg != nullptr && static_cast<uint32_t>(cfg->values4[0]) == techniqueId) level += DodivLevelStep(*cfg);
    }
    return level;
}

// Resolves the item's part names, hides the parts a dodiv does not use, then fills the item and,
// if the screen has it, the description panel. An entry past the list is no failure: the item's
// texts are emptied and the result is still true.
bool FillDodivSkillPanel(varo::CMenuObject& screen, varo::CMenuLayerObject& item, uint32_t entryIndex,
                         uint32_t charaHandle) {
    const varo::CMenuNamingSetting* naming = ItemNaming(screen, item);
    // The icon component is only asked for once the naming table is known, so an item that cannot
    // be filled does not gain a component.
    CMenuIconSwapComponent* icons = naming != nullptr ? GetOrAddIconSwapComponent(item) : nullptr;
    if (GetGameDataRoot() == nullptr || icons == nullptr || SkillTexts() == nullptr) return false;
    const uint32_t textSkill = NameOf(*naming, "text_skill"_h);
    const uint32_t textPower = NameOf(*naming, "text_power"_h);
    const uint32_t textMp = NameOf(*naming, "text_mp"_h);
    varo::CMenuLayerObject* panel = screen.FindLayerObject("member_dodiv_skill_info"_h, 0);

    RequestGroupIcon(*icons, "mesh_icon"_h, "_230_ic00"_h, "skill"_h, "skill_ex"_h, 0);
    item.SetNodeVisible("mesh_icon"_h, true);
    // The level and title parts and the level background have no use for a dodiv, so they are
    // switched off on each fill.
    SetTextDrawn(item, NameOf(*naming, "_text_lv"_h), false);
    SetTextDrawn(item, NameOf(*naming, "_text_para_title00"_h), false);
    SetNode(item, NameOf(*naming, "mesh_skill_lv_bg"_h), false);
    item.SetNodeVisible("_220_ug_ic00"_h, false);

    // The list is read again from the character. ListMemberDodiv is also what CMenuDodivView
    // builds its positions from, so `entryIndex` means the same technique in both.
    uint32_t ids[kMemberDodivCapacity];
    const uint32_t count = ListMemberDodiv(charaHandle, ids);
    SkillInfoEntry entry;
    // `ids` is uninitialised past `count`, so the range test must come before the read. When it
    // fails, the entry keeps its null name and the empty branch below runs.
    if (entryIndex < count) FillSkillInfoEntry(entry, ids[entryIndex], GetDodivLevel(charaHandle, ids[entryIndex]));
    if (entry.name != nullptr) {
        SetWord(item, textSkill, entry.name);
        // The part named "text_mp" carries the use count here.
        SetNumber(item, textMp, entry.level);
        SetIcon(item, "mem_dic_s01"_h, entry.iconId);
        // Emptied first and refilled below just for the special technique, so a power shown
        // earlier does not stay on a reused item.
        SetText(item, textPower, "");
        const bool special = IsSpecialTechnique(entry.techniqueId);
        // The panel is shared by the whole list: each item filled with a named entry overwrites
        // it, so it describes the one filled last.
        if (panel != nullptr) {
            SetPanelEntryText(*panel, entry);
            SetText(*panel, "_text_para_title01"_h, ScreenText(screen, "dodiv_use_count_01"_h));
            SetNumber(*panel, "_text_para_count01"_h, GetDodivLevel(charaHandle, entry.techniqueId));
            EmptyTexts(*panel, {"_text_para_title00"_h, "_text_para_count00"_h});
            if (special) {
                SetText(*panel, "_text_para_title00"_h, ScreenText(screen, "equip_title_power"_h));
                SetNumber(*panel, "_text_para_count00"_h, kSpecialTechniquePower);
            }
            panel->SetNodeVisible("_230_ic00"_h, true);
        }
        if (special) SetNumber(item, textPower, kSpecialTechniquePower);
        // FillDodivStylePanel hides the count and power parts, so they must be made visible again
        // when an item goes back to showing a technique.
        for (const uint32_t part : {textSkill, textPower, textMp}) SetTextDrawn(item, part, true);
    } else {
        EmptyTexts(item, {textSkill, textPower, textMp});
        if (panel != nullptr)
            EmptyTexts(*panel, {"_text_para_title01"_h, "_text_para_count01"_h, "_text_para_title00"_h, "_text_para_count00"_h});
    }
    SetNode(item, NameOf(*naming, "mesh_ug"_h), false);
    return true;
}

bool FillDodivStylePanel(varo::CMenuObject& screen, varo::CMenuLayerObject& item, uint32_t entryIndex) {
    const varo::CMenuNamingSetting* naming = ItemNaming(screen, item);
    CMenuIconSwapComponent* icons = naming != nullptr ? GetOrAddIconSwapComponent(item) : nullptr;
    if (GetGameDataRoot() == nullptr || icons == nullptr || SkillTexts() == nullptr) return false;
    const uint32_t texIcon = NameOf(*naming, "tex_icon"_h);
    const uint32_t meshIcon = NameOf(*naming, "mesh_icon"_h);
    const uint32_t textSkill = NameOf(*naming, "text_skill"_h);
    varo::CMenuLayerObject* panel = screen.FindLayerObject("member_dodiv_skill_info"_h, 0);

    // Both names are needed, as the request binds a texture slot on a node; an item with just one
    // of them skips this block and keeps its level parts as they are.
    if (meshIcon != 0 && texIcon != 0) {
        RequestGroupIcon(*icons, meshIcon, texIcon, "skill"_h, "skill"_h, 0);
        item.SetNodeVisible(meshIcon, true);
        SetTextDrawn(item, NameOf(*naming, "_text_lv"_h), false);
        SetTextDrawn(item, NameOf(*naming, "_text_para_title00"_h), false);
        SetNode(item, NameOf(*naming, "mesh_skill_lv_bg"_h), false);
        item.SetNodeVisible("_220_ug_ic00"_h, false);
    }

    // Rebuilt on each call, because flags may open further styles between two fills.
    SkillInfoEntry entries[kMasteryStyleCount];
    uint32_t count = 0;
    // Opened styles are packed without gaps: with styles 0 and 2 open, `entryIndex` 1 is style 2.
    // BuildDodivList packs its ids the same way, and the two must agree. The style's hash doubles
    // as the technique id for the record lookup.
    for (uint32_t i = 0; i < kMasteryStyleCount; ++i) {
        // An opened style keeps its position in the list even without a technic record.
        if (IsDodivStyleOpen(i)) FillSkillInfoEntry(entries[count++], GetMasteryStyleHash(i), 0);
    }
    // Points into the local array, so it is valid for this call only. It is null for an item past
    // the opened styles, which then gets an empty name.
    const SkillInfoEntry* entry = entryIndex < count ? &entries[entryIndex] : nullptr;
    if (entry != nullptr && entry->name != nullptr) {
        SetWord(item, textSkill, entry->name);
        SetTextDrawn(item, textSkill, true);
        SetIcon(item, "mem_dic_s01"_h, entry->iconId);
        if (panel != nullptr) {
            SetPanelEntryText(*panel, *entry);
            SetNode(*panel, texIcon, true);
        }
    } else {
        SetText(item, textSkill, "");
    }
    // A style has no use count or power, so these parts are hidden, not just emptied.
    SetTextDrawn(item, NameOf(*naming, "text_mp"_h), false);
    SetTextDrawn(item, NameOf(*naming, "text_power"_h), false);
    SetNode(item, NameOf(*naming, "mesh_ug"_h), false);

    const uint32_t meshElem = NameOf(*naming, "mesh_elem"_h);
    const uint32_t texElem = NameOf(*naming, "tex_elem"_h);
    if (meshElem != 0 && texElem != 0)
        RequestGroupIcon(*icons, meshElem, texElem, "common"_h, "common"_h, naming->GetName("tex_elem_type"_h, entries[0].iconId));
    return true;
}

// Picks one id, a style or a technique, and describes it in the panel. The style list has priority
// over the maid style, and that over the equipped slots. A slot above 3 is brought down to 4
// before the cast to uint8_t; otherwise 256 would wrap round to slot 0.
bool FillDodivInfoData(varo::CMenuObject& screen, uint32_t slot, uint32_t charaHandle) {
    varo::CMenuLayerObject* panel = screen.FindLayerObject("member_dodiv_skill_info"_h, 0);
    if (GetGameDataRoot() == nullptr || panel == nullptr || SkillTexts() == nullptr) return false;
    const CharaHandle chara{charaHandle};
    const uint32_t style = GetCharaDodivStyle(chara);
    const bool styleMode = StyleListFocused();
    uint32_t technique = 0;
    if (styleMode) {
        technique = style;
    } else if (style == kMaidStyle) {
        technique = slot == 1 ? kMaidSecond : kMaidFirst;
    } else {
        // Slot 4 names no slot: 0 past the four.
        technique = GetCharaDodivSlot(chara, static_cast<uint8_t>(slot < 4 ? slot : 4));
    }
    // Level 0 is a placeholder: the use count below is asked from GetDodivLevel directly.
    SkillInfoEntry entry;
    FillSkillInfoEntry(entry, technique, 0);
    // Reached for an empty slot, an unknown id or a technique without a word. Blanking the panel
    // counts as success, so the result is true.
    if (entry.name == nullptr) {
        EmptyTexts(*panel, {"_text_gkiname00"_h, "_text_gkinfo00"_h, "_text_para_title00"_h, "_text_para_title01"_h,
                            "_text_para_count00"_h, "_text_para_count01"_h});
        SetIcon(*panel, "mem_dic_s01"_h, 0);
        panel->SetNodeVisible("_230_ic00"_h, false);
        return true;
    }
    SetWord(*panel, "_text_gkiname00"_h, entry.name);
    SetText(*panel, "_text_gkinfo00"_h, entry.description);
    panel->SetNodeVisible("_230_ic00"_h, true);
    SetIcon(*panel, "mem_dic_s01"_h, entry.iconId);
    // Leaves before the use count, which makes sense for a technique but not for a style.
    if (styleMode) {
        EmptyTexts(*panel, {"_text_para_title00"_h, "_text_para_title01"_h, "_text_para_count00"_h, "_text_para_count01"_h});
        return true;
    }
    SetText(*panel, "_text_para_title01"_h, ScreenText(screen, "dodiv_use_count_01"_h));
    SetNumber(*panel, "_text_para_count01"_h, GetDodivLevel(charaHandle, technique));
    // Power is cleared for each technique and written again below for the special one, so moving
    // from it to another slot does not leave 400 standing.
    EmptyTexts(*panel, {"_text_para_title00"_h, "_text_para_count00"_h});
    // The maid style's two techniques are always at hand: no use count.
    if (style == kMaidStyle) EmptyTexts(*panel, {"_text_para_title01"_h, "_text_para_count01"_h});
    if (IsSpecialTechnique(technique)) {
        SetText(*panel, "_text_para_title00"_h, ScreenText(screen, "equip_title_power"_h));
        SetNumber(*panel, "_text_para_count00"_h, kSpecialTechniquePower);
    }
    return true;
}

// The `mode > 2` test comes before `mode` indexes the three style pictures and must keep doing so.
void FillDodivNameRows(varo::CMenuObject& screen, varo::CMenuLayerObject* iconLayer, uint32_t mode, uint32_t charaHandle) {
    static constexpr uint32_t kStylePictures[3] = {"t00090_00_01"_h, "t00010_00_01"_h, "t00020_00_01"_h};
    if (GetGameDataRoot() == nullptr || SkillTexts() == nullptr || mode > 2) return;
    if (iconLayer != nullptr) SetIcon(*iconLayer, "mem_dic_01"_h, kStylePictures[mode]);
    // Rows are taken in order and the loop ends at the first one the screen lacks, so a screen
    // with two rows gets rows 0 and 1.
    for (uint32_t i = 0; i < 4; ++i) {
        varo::CMenuLayerObject* row = screen.FindLayerObject("member_dodiv_list_param"_h, i);
        if (row == nullptr) break;
        if (mode == 0) FillClassicRow(*row);
        else if (mode == 1) FillMaidRow(*row, i);
        else FillEquippedRow(screen, *row, i, charaHandle);
    }
}

}  // namespace vesk
