// The equipment panel and its primitive digits (see equip_status_panel.h).
#include "game/menu/main/equip_status_panel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_list_view.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_list_view.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/menu/menu_ref_model_primitive.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/render/res_texture.h"
#include "game/data/battle/battle_passive_skill.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/game_data_slots.h"
#include "game/data/items/item_config.h"
#include "game/menu/main/main_menu.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/data/loaded_table.h"
#include "game/data/record_lookups.h"
#include "game/data/text_queries.h"
#include "game/menu/main/item_notes.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/menu_panel_parts.h"
#include "game/menu/menu_text_resolve.h"
#include "game/save/access/chara_appearance.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_checks.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/party/chara_status.h"
#include "game/save/game_data_container.h"
#include "game/save/items/inventory_status.h"
#include "game/save/items/item_status.h"
#include "game/save/party/party_status.h"

namespace vesk {

using varo::operator""_h;

namespace equip_panel_detail {

// Limits the shown stats from above and the shown differences on both sides, so a difference stays
// within -999 to 999.
constexpr int32_t kParamCap = 999;
// Handed to the panel's gray calls when kEquipPanelGrayed is set; without the flag they get 0.
constexpr float kGrayLevel = 0.45f;
constexpr uint32_t kCommon = "common"_h;
constexpr uint32_t kStarCount = 8;
// Party slots looked through for the face icon of a wearer. It is one more than kListSlots, so a
// piece worn in the seventh slot is still found there.
constexpr uint32_t kPartySlots = 7;
// Rows of the comparison and equipment lists. The same 6 also bounds the index into equip_hadle
// and serves as the "not found" answer of FindPartySlotOfCharacter, so changing it affects more
// than the row loops.
constexpr uint32_t kListSlots = 6;
constexpr uint32_t kTextCapacity = 512;

using EquipPanel = MenuPanelParts;

varo::CObject* PanelModel(const varo::CMenuLayerObject& layer) { return layer.GetModelObject(); }

// A naming setting passed by the caller wins over the layer's own. The result may still be null,
// which is why users of the raw pointer test it before asking for a name.
const varo::CMenuNamingSetting* ResolvePanelNaming(const varo::CMenuLayerObject& layer,
                                                   const varo::CMenuNamingSetting* given) {
    return given != nullptr ? given : varo::FindLayerNamingSetting(layer);
}

// Builds a name from a pattern and hashes it. Names are cut at 63 characters before hashing, so a
// longer one would give the hash of its shortened form.
uint32_t HashOfText(const char* format, const char* text) {
    char name[64];
    std::snprintf(name, sizeof name, format, text);
    return varo::CalcNameHash(name);
}
uint32_t HashOfNumber(const char* format, uint32_t value) {
    char name[64];
    std::snprintf(name, sizeof name, format, value);
    return varo::CalcNameHash(name);
}

// Id 0 stands for "no skill" and gives null, as does a passive skill table that is not loaded.
// Callers can therefore treat both cases as an empty name.
const PassiveSkillRecord* EquipPanelPassive(uint32_t id) {
    const auto* passives = LoadedGameTable<GDSBattlePassiveSkill>(GameDataSlot::BattlePassiveSkill);
    return passives != nullptr && id != 0 ? passives->FindBattlePassiveSkillRecord(id) : nullptr;
}

// The buffer comes back terminated in each case: a null word or a failed format gives an empty
// string, not a half-written name.
void EquipPanelWord(char (&out)[kTextCapacity], const varo::NounInfoRecord* word) {
    out[0] = '\0';
    if (word != nullptr && !varo::FormatNameByGrammar(out, sizeof out, word, nullptr)) out[0] = '\0';
    out[sizeof out - 1] = '\0';
}

// The two passive skill names of a piece: an unidentified piece names its curse passive first and
// nothing second; a second skill not yet revealed reads as unknown.
void EquipPanelSkillNames(const ITEM_STATUS& status, char (&names)[2][kTextCapacity]) {
    const bool unidentified = status.bCurce || status.bDLCCurce;
    for (uint32_t i = 0; i < 2; ++i) {
        names[i][0] = '\0';
        // For an unidentified piece the second id becomes 0, so the lookup finds no skill and the
        // second name stays empty.
        const uint32_t id = unidentified ? (i == 0 ? GetItemPassiveCurse(status) : 0u) : status.skillId[i];
        const PassiveSkillRecord* skill = EquipPanelPassive(id);
        const WordEntry word = skill != nullptr ? GetBattleSkillWord(passive_fields::NameTextId(*skill)) : nullptr;
        if (word == nullptr) continue;
        // This test comes after the check for a missing word, so a piece that has no second skill
        // shows nothing and not the "unknown" text. The first name does not depend on
        // releaseSkill.
        if (i == 1 && !status.releaseSkill) {
            const char* unknown = GetSystemTextString("unknown_equip_psv_skill"_h);
            std::snprintf(names[i], sizeof names[i], "%s", unknown != nullptr ? unknown : "");
        } else {
            EquipPanelWord(names[i], word);
        }
    }
}

// The shown name of a piece: its unique variant's name when it is one, else its item's.
void EquipPanelItemName(char (&out)[kTextCapacity], const ITEM_STATUS& status) {
    // A unique id whose record cannot be found falls back to the plain item's record. When that is
    // missing too, the name becomes empty.
    const ItemHeader* named = status.uniqItemId != 0 ? GetItemRecord(status.uniqItemId) : nullptr;
    if (named == nullptr) named = GetItemRecord(status.itemId);
    EquipPanelWord(out, named != nullptr ? named->nameText : nullptr);
}

// Asks the icon component for one group texture. A layout that lacks the node or the texture slot
// resolves it to 0 and the request is dropped, so callers may pass unresolved names directly.
void SetGroupIcon(CMenuIconSwapComponent& icons, uint32_t node, uint32_t slot, uint32_t a, uint32_t c, bool showWhenApplied,
                  bool hideUntilApplied) {
    if (node == 0 || slot == 0) return;
    ICON_SWAP_REQUEST request;
    request.node = node;
    request.textureSlot = slot;
    request.kind = CMenuIconSwapComponent::kGroupTexture;
    request.a = a;
    request.b = kCommon;
    request.c = c;
    request.showWhenApplied = showWhenApplied ? 1 : 0;
    request.hideUntilApplied = hideUntilApplied ? 1 : 0;
    icons.SetIcon(request);
}

void SetParamIcons(const EquipPanel& panel, CMenuIconSwapComponent& icons, uint8_t category, bool hasRecord,
                   bool showWhenApplied) {
    // The icon numbers follow the stat indexes of CalcEquipPanelParams, each being the block index
    // less 2: category 1 shows stats 2 and 4 with icons 0 and 2, category 2 shows stats 3 and 4
    // with icons 1 and 2, the others show stats 5 and 6 with icons 3 and 4. Change both functions
    // together, or a value appears beside the wrong icon.
    const bool weaponLike = category == 1 || category == 2;
    const uint32_t first = weaponLike ? (category == 1 ? 0u : 1u) : 3u;
    const uint32_t second = weaponLike ? 2u : 4u;
    const uint32_t a = hasRecord ? kCommon : 0u;
    SetGroupIcon(icons, panel.Name("mesh_parammesh1"_h), panel.Name("tex_parammesh1"_h), a, GetParamIconName(first),
                 showWhenApplied, true);
    SetGroupIcon(icons, panel.Name("mesh_parammesh2"_h), panel.Name("tex_parammesh2"_h), a, GetParamIconName(second),
                 showWhenApplied, true);
}

// The stars of rarity R: above 15 the scrolling frame; else stars below `stars`, the frames of
// R 11 to 15 standing in for stars 5 and up.
void SetRarityParts(const EquipPanel& panel, uint32_t rarity, uint32_t stars) {
    char name[32];
    auto frame = [&](const char* format, uint32_t n, bool on) {
        std::snprintf(name, sizeof name, format, n);
        panel.FixedNode(varo::CalcNameHash(name), on);
    };
    // A layer is filled again and again for different pieces, and the code further down switches
    // these frames on by name. They are therefore cleared first, so that a piece of lower rarity
    // does not keep the frames of the one before it.
    for (uint32_t n = 7; n <= 15; ++n) frame("_240_rare_bg%02u", n, false);
    for (const char* fixed : {"_226_psv_ic_bg_scr01", "_226_psv_ic_bg_scr00", "_225_psv_ic_bg00"})
        panel.FixedNode(varo::CalcNameHash(fixed), false);
    // Above 15 the numbered frames 11 to 15 and the three scroll nodes come on together, the
    // scroll animation starts, and the star nodes are not evaluated.
    if (rarity > 15) {
        for (uint32_t n = 11; n <= 15; ++n) frame("_240_rare_bg%02u", n, true);
        for (const char* fixed : {"_226_psv_ic_bg_scr01", "_226_psv_ic_bg_scr00", "_225_psv_ic_bg00"})
            panel.FixedNode(varo::CalcNameHash(fixed), true);
        panel.layer.PlayAnimation("scroll"_h, 0, "Default"_h);
        return;
    }
    SetRarityStarNodes(panel.layer, panel.naming, rarity, stars);
}

// The weapon's gauge as three digit glyphs and the percent glyph, in the maximum's font once
// the gauge is full; other categories clear the digits.
void SetGaugeGlyphs(const EquipPanel& panel, CMenuIconSwapComponent* icons, uint8_t category,
                    const VS_INVINFO_EQUIPMENT_P* entry, bool showWhenApplied) {
    // The bone and glyph 3, the percent sign, are looked up as a test of the layout: when one of
    // these names is missing the layout has no complete gauge and nothing is touched.
    const uint32_t bone = panel.Name("hide_bone_mag_val"_h);
    const uint32_t lastNode = panel.Name("mesh_mag_val"_h, 3);
    const uint32_t lastSlot = panel.Name("tex_mag_val"_h, 3);
    if (bone == 0 || lastNode == 0 || lastSlot == 0) return;
    // Nodes and menu texts below the bone are switched by separate calls, and both must get the
    // same state. This happens before the check for the icon component, so a layer without one
    // still hides the gauge for other categories.
    panel.layer.SetNodeVisibleInTree(bone, category == 1);
    varo::SetMenuTextVisibleInTree(panel.layer, bone, category == 1);
    if (icons == nullptr) return;
    auto glyph = [&](uint32_t i, uint32_t c) {
        const uint32_t node = panel.Name("mesh_mag_val"_h, i);
        const uint32_t slot = panel.Name("tex_mag_val"_h, i);
        if (node == 0 || slot == 0) return;
        ICON_SWAP_REQUEST request;
        request.node = node;
        request.textureSlot = slot;
        request.kind = CMenuIconSwapComponent::kGroupTexture;
        request.a = "font"_h;
        request.b = "font03"_h;
        request.c = c;
        request.showWhenApplied = showWhenApplied ? 1 : 0;
        request.hideUntilApplied = 1;
        icons->SetIcon(request);
    };
    // The three digit glyphs are requested with a 0 name. The percent glyph needs no request,
    // since its tree was hidden above.
    if (category != 1) {
        for (uint32_t i = 0; i < 3; ++i) glyph(i, 0);
        return;
    }
    // The power is shown for a piece that a party member wears, guests included; for a piece that
    // nobody wears the digits read 000.
    const uint32_t value = entry != nullptr && FindEquippingMemberOfEntry(*entry).value != 0
                               ? GetRoundedItemPower(entry->status)
                               : 0u;
    const uint32_t maximum = entry != nullptr ? entry->status.powerRate[0] : 0u;
    // Compared before the value is limited to three digits, so a maximum above 999 does not make
    // the gauge look full too early.
    const bool full = value >= maximum;
    char digits[16];
    // The limit of 999 keeps the text at exactly three characters, which the loop relies on when
    // it reads digits[0] to digits[2]. A value of 57 with a maximum of 150 gives "057" and the
    // glyph names wp_01_fnt00, wp_01_fnt05 and wp_01_fnt07; at 150 or more the wp_max_fnt0 names
    // are used.
    std::snprintf(digits, sizeof digits, "%03u", std::min(value, 999u));
    char name[32];
    for (uint32_t i = 0; i < 3; ++i) {
        std::snprintf(name, sizeof name, full ? "wp_max_fnt0%c" : "wp_01_fnt0%c", digits[i]);
        glyph(i, varo::CalcNameHash(name));
    }
    glyph(3, varo::CalcNameHash(full ? "wp_max_fnt_par" : "wp_01_fnt_par"));
}

// Grade digits for a shown grade or hidden (0 for categories 5 and 6): the handle's own
// primitive, else the layer's number component.
void ShowPanelGrade(const EquipPanel& panel, NUMBER_PRIMITIVE_INFO* digits, uint8_t category, uint32_t grade) {
    // A zero grade hides the digits for categories 5 and 6; in the other categories 0 is a grade
    // like any other and is drawn.
    const bool hide = IsRankGradeCategory(category) && grade == 0;
    if (digits != nullptr) {
        if (hide) HidePrimitiveNumber(panel.layer, *digits);
        else ShowPrimitiveNumber(panel.layer, *digits, grade, panel.naming);
        return;
    }
    varo::CObject* model = PanelModel(panel.layer);
    // Reached when the caller has no primitive handle. Digits and their hiding then go through the
    // number component on the layer's model, and a layer without that component is left as it is.
    auto* numbers = model != nullptr ? varo::FindComponent<CMenuCreatePrimitiveComponent>(model) : nullptr;
    if (numbers == nullptr) return;
    if (hide) numbers->HideNumber();
    else numbers->SetNumber(0, grade);
}

// Finds the texture pack through the name of digit 0. The other digits are later looked up in this
// same pack, so all ten textures have to be in it. Null without a naming setting or name, or when
// no pack is found for it.
varo::CResTexture* PrimitiveDigitPack(const varo::CMenuNamingSetting* naming) {
    const uint32_t first = naming != nullptr ? naming->GetName("prim_num_texname"_h, 0) : 0u;
    return first != 0 ? FindNumberDigitPack(first) : nullptr;
}

// Equipment handles of a member's status for (slot, sub-slot); 0 for an invalid place.
ItemHandle MemberEquipAt(const VS_CHARA_STATUS_P& status, uint32_t slot, uint32_t sub) {
    // Slots 0 and 1 have three places each, chosen by sub. From slot 2 on there is one place per
    // slot and sub is ignored.
    if (slot == 0) return sub < 3 ? status.wepon_slotHdl_main[sub] : ItemHandle{};
    if (slot == 1) return sub < 3 ? status.wepon_slotHdl_sub[sub] : ItemHandle{};
    return slot < 6 ? status.equip_hadle[slot] : ItemHandle{};
}

// Compares the member's entry in the permanent party list with the regular type. A handle that is
// not in the list counts as no guest.
bool IsGuestMember(const CGDDPartyStatus& party, CharaHandle handle) {
    for (const PARTY_CHARA_INFO_P& info : party.m_InfoPermanent.partyList.m_buffer) {
        if (info.charaHdl == handle) return info.partyType != kPartyCharaRegular;
    }
    return false;
}

// The member of party slots 0..slots-1 wearing the handle in its item's slot: the three
// registered places of the weapon slots, the one place of the others.
CharaHandle FindWearerOf(ItemHandle handle, uint32_t slots, bool skipGuests) {
    const GameDataTableSet* data = GetGameDataContainer();
    // A zero handle must stop here: empty equipment places hold 0 as well, so it would otherwise
    // match the first free place and name a member who wears nothing there.
    const ItemHeader* record = handle.value != 0 ? GetItemRecordOfHandle(handle) : nullptr;
    if (data == nullptr || record == nullptr) return CharaHandle{};
    const int32_t itemSlot = GetEquipSlotOfKind(GetItemCategory(record->category));
    // A kind that has no equipment slot cannot be worn, so the party is not searched.
    if (itemSlot < 0) return CharaHandle{};
    // Goes by party order and returns the first match. The caller chooses how many slots are
    // looked at, and that number must not exceed the size of the party's handle array.
    for (uint32_t i = 0; i < slots; ++i) {
        const CharaHandle member = data->partyStatus.m_Collection.handles[i];
        if (member.value == 0 || (skipGuests && IsGuestMember(data->partyStatus, member))) continue;
        const VS_CHARA_STATUS_P* status = data->charaStatus.GetCharaStatus(member);
        if (status == nullptr) continue;
        const uint32_t slot = static_cast<uint32_t>(itemSlot);
        const uint32_t subs = slot <= 1 ? 3u : 1u;
        for (uint32_t sub = 0; sub < subs; ++sub) {
            if (MemberEquipAt(*status, slot, sub).value == handle.value) return member;
        }
    }
    return CharaHandle{};
}

}  // namespace equip_panel_detail

using namespace equip_panel_detail;

// ---- Pure rules ----

EQUIP_PANEL_PARAMS CalcEquipPanelParams(uint8_t category, const int32_t block[25], const int32_t* compareBlock,
                                        bool negate) {
    // Picks which entries of the 25-value stat block the panel shows: 2 and 4 for category 1, 3
    // and 4 for category 2, 5 and 6 for the rest. Entry 7, the critical value, is read for the two
    // weapon categories and is 0 elsewhere.
    const bool weaponLike = category == 1 || category == 2;
    const uint32_t first = weaponLike ? (category == 1 ? 2u : 3u) : 5u;
    const uint32_t second = weaponLike ? 4u : 6u;
    EQUIP_PANEL_PARAMS out;
    out.param1 = block[first];
    out.param2 = block[second];
    out.critical = weaponLike ? block[7] : 0;
    if (compareBlock != nullptr) {
        // Differences in 64 bits: a stat near the 32-bit ends must not wrap before the clamp.
        int64_t d1 = int64_t{out.param1} - compareBlock[first];
        int64_t d2 = int64_t{out.param2} - compareBlock[second];
        // The plain difference is this piece less the compared one. In the member rows the panel
        // shows the worn piece and compares it with the candidate, so the sign is turned round:
        // 120 worn against 150 gives -30, shown as a gain of 30.
        if (negate) d1 = -d1, d2 = -d2;
        out.diff1 = static_cast<int32_t>(std::clamp<int64_t>(d1, -kParamCap, kParamCap));
        out.diff2 = static_cast<int32_t>(std::clamp<int64_t>(d2, -kParamCap, kParamCap));
    }
    // The cap comes after the differences, which must use the real stats. With 1200 against 1100
    // the panel shows 999 and (+100); capping first would have made the difference 0. Negative
    // stats pass through unchanged, and the critical value is not capped.
    out.param1 = std::min(out.param1, kParamCap);
    out.param2 = std::min(out.param2, kParamCap);
    return out;
}

// Gives "(+30)", "(-30)" or, for no difference, an empty text. The negative branch widens before
// it negates, because the smallest 32-bit integer has no positive counterpart in 32 bits. The
// longest result has 13 characters and fits.
void FormatEquipParamDiff(char (&out)[16], int32_t diff) {
    if (diff > 0) std::snprintf(out, sizeof out, "(+%d)", diff);
    else if (diff < 0) std::snprintf(out, sizeof out, "(-%lld)", -static_cast<long long>(diff));
    else out[0] = '\0';
}

// The index n is zero-based while the names count from 1, so 0 gives para_ic01. Numbers above 4
// give 0, which stands for no icon name.
uint32_t GetParamIconName(uint32_t n) {
    static constexpr uint32_t kIcons[5] = {"para_ic01"_h, "para_ic02"_h, "para_ic03"_h, "para_ic04"_h, "para_ic05"_h};
    return n < 5 ? kIcons[n] : 0u;
}

// The class is an index into the tables, whose font numbers are not in ascending order: class 1 is
// rare04 and class 3 is rare03. Both tables must keep the same order so that graying does not
// change the class. A class of 6 or more uses entry 0.
uint32_t GetRarityFont(uint32_t rarityClass, bool grayed) {
    static constexpr uint32_t kFonts[6] = {"rare01_01_font"_h, "rare04_01_font"_h, "rare05_01_font"_h,
                                           "rare03_01_font"_h, "rare06_01_font"_h, "rare07_01_font"_h};
    static constexpr uint32_t kGrayFonts[6] = {"rare01_01_font_gy"_h, "rare04_01_font_gy"_h, "rare05_01_font_gy"_h,
                                               "rare03_01_font_gy"_h, "rare06_01_font_gy"_h, "rare07_01_font_gy"_h};
    const uint32_t i = rarityClass < 6 ? rarityClass : 0u;
    return grayed ? kGrayFonts[i] : kFonts[i];
}

uint32_t GetItemNameFont(uint32_t itemId, bool grayed) {
    const ItemHeader* record = itemId != 0 ? GetItemRecord(itemId) : nullptr;
    // Only a unique item outside categories 5 and 6 gets a rarity font by its record; everything
    // else, an unknown id included, gets the default.
    if (record == nullptr || record->kind != kItemUnique || IsRankGradeCategory(GetItemCategory(record->category)))
        return GetDefaultItemNameFont(grayed);
    // Two steps of headByte make one class: 7 and 8 both give class 4, which is rare06_01_font.
    return GetRarityFont((record->headByte + 1u) / 2u, grayed);
}

uint32_t GetDefaultItemNameFont(bool grayed) { return GetRarityFont(0, grayed); }

// The two categories that show a grade in steps and hide it when it is 0. The panel also leaves
// out the strength and enhancement counts for them.
bool IsRankGradeCategory(uint8_t category) { return category == 5 || category == 6; }

// Categories 5 and 6 show their rarity in steps of five, so rarity 3 reads 15, and above rarity 5
// the quality total. An unidentified piece gives 0, which the panel turns into hidden digits and
// so does not reveal the grade.
uint32_t GetEquipPanelGrade(uint8_t category, const ITEM_STATUS& status) {
    if (!IsRankGradeCategory(category)) return GetItemQualityTotal(status);
    if (status.bCurce || status.bDLCCurce) return 0;
    if (status.rarity > 5) return GetItemQualityTotal(status);
    return status.rarity * 5u;
}

// Rounds a quality total of categories 5 and 6 down to a step; other categories keep the number.
uint32_t GetCompareRowGrade(uint8_t category, uint32_t grade) {
    if (!IsRankGradeCategory(category)) return grade;
    static constexpr uint32_t kThresholds[6] = {0, 6, 10, 15, 20, 25};
    static constexpr uint32_t kSteps[6] = {0, 5, 10, 15, 20, 25};
    uint32_t shown = 0;
    // The thresholds ascend, so the last one reached decides. A grade of 12 passes 0, 6 and 10 and
    // shows 10; 6 to 9 show 5; below 6 the result is 0, which the rows treat as no grade.
    for (uint32_t i = 0; i < 6; ++i)
        if (grade >= kThresholds[i]) shown = kSteps[i];
    return shown;
}

// Where the power stands between its base and its maximum, from 0 to 1. With a base of 100, a
// maximum of 150 and a power of 120 the rate is 20 / 50 = 0.4.
float CalcBurstGaugeRate(const ITEM_STATUS& status) {
    const uint32_t base = status.powerRate[4];
    const uint32_t maximum = status.powerRate[0];
    // Must come before the subtraction: equal values would divide by zero and a smaller maximum
    // would not give a usable range.
    if (maximum <= base) return 0.0f;
    const float rate = (status.powerVal - static_cast<float>(base)) / static_cast<float>(maximum - base);
    return rate > 0.0f ? (rate < 1.0f ? rate : 1.0f) : 0.0f;  // NaN gives 0
}

void SetRarityStarNodes(varo::CMenuLayerObject& layer, const varo::CMenuNamingSetting* naming, uint32_t rarity,
                        uint32_t stars) {
    char name[32];
    // Walks the star places. Ordinary ones are shown or hidden by their number, so stars 0 to 3
    // are on for a count of 4 and the others go off. Without a naming setting these are skipped,
    // while the frames with fixed names still work.
    for (uint32_t n = 0; n < kStarCount; ++n) {
        if (n >= 5 && rarity >= 11 && rarity <= 15) {
            // The frames of rarity 11 to 15 stand in for stars 5 and up.
            for (uint32_t r = 11; r <= rarity; ++r) {
                std::snprintf(name, sizeof name, "_240_rare_bg%02u", r - 5);
                layer.SetNodeVisible(varo::CalcNameHash(name), true);
            }
            continue;
        }
        if (const uint32_t node = naming != nullptr ? naming->GetName("mesh_rare"_h, n) : 0u)
            layer.SetNodeVisible(node, n < stars);
    }
}

// ---- The panel ----

bool FillEquipStatusPanel(varo::CMenuLayerObject& layer, NUMBER_PRIMITIVE_INFO* digits,
                          const VS_INVINFO_EQUIPMENT_P* entry, const varo::CMenuNamingSetting* givenNaming,
                          const ITEM_STATUS* compare, uint32_t flags) {
    // Fills the whole panel from one inventory entry. A null entry gives the empty form, a null
    // compare leaves the differences blank, and a null digits sends the grade to the number
    // component. Parts that the layout does not name are mostly skipped one by one, so one
    // function serves layers of different make. The order matters for callers:
    // SetEquipCompareRowParts overrides visibility set here and so has to run afterwards.
    const varo::CMenuNamingSetting* naming = ResolvePanelNaming(layer, givenNaming);
    const EquipPanel panel{layer, naming};
    varo::CObject* model = PanelModel(layer);
    CMenuIconSwapComponent* icons = model != nullptr ? FindMenuIconSwap(model) : nullptr;
    const bool grayed = (flags & kEquipPanelGrayed) != 0;
    const float grayLevel = grayed ? kGrayLevel : 0.0f;

    // The header is taken from the equipment record, so an id that is no equipment gives a null
    // record and category 0, and the panel then takes its non-weapon, empty paths.
    const ItemEquipmentRecord* item = entry != nullptr ? GetKind30ItemRecord(entry->status.itemId) : nullptr;
    const ItemHeader* record = item != nullptr ? &item->header : nullptr;
    int32_t block[25] = {};
    const bool hasBlock = entry != nullptr && CalcItemStatBlock(entry->status, block, nullptr);
    const uint8_t category = record != nullptr ? GetItemCategory(record->category) : 0;
    const bool weaponLike = category == 1 || category == 2;

    EQUIP_PANEL_PARAMS params;
    uint32_t stars = 0;
    uint32_t enhancements = 0;
    if (record != nullptr && hasBlock) {
        int32_t compareBlock[25] = {};
        // When the compared piece has no stat block the parameters are calculated without a
        // comparison.
        const bool compared = compare != nullptr && CalcItemStatBlock(*compare, compareBlock, nullptr);
        params = CalcEquipPanelParams(category, block, compared ? compareBlock : nullptr,
                                      (flags & kEquipPanelNegateDiff) != 0);
        // Two rarity steps make one star, rounded up: headByte 7 gives 4 stars, 8 gives 4 and 9
        // gives 5.
        stars = (record->headByte + 1u) / 2u;
        // The sum of both enhancement levels is kept in eight bits, so it would start again from 0
        // past 255.
        enhancements = static_cast<uint8_t>(entry->status.lv[0] + entry->status.lv[1]);
    }

    // Names.
    char skillNames[2][kTextCapacity] = {};
    if (entry != nullptr) EquipPanelSkillNames(entry->status, skillNames);
    char itemName[kTextCapacity] = {};
    if (entry != nullptr) EquipPanelItemName(itemName, entry->status);
    // This text is blanked on each fill, because a layout shared with countable items may still
    // show a number.
    panel.Text("text_itemcount"_h, "");

    // Parameters and their differences.
    const uint32_t normalFont = panel.FontOfGroup("fontstyle_param1_normal"_h);
    const uint32_t grayFont = panel.FontOfGroup("fontstyle_param1_normal_diactive"_h);
    // A layout without a font for the inactive state keeps the normal one, even when the panel is
    // grayed.
    const uint32_t paramFont = grayed && grayFont != 0 ? grayFont : normalFont;
    if (record != nullptr) {
        panel.Number("text_para01"_h, params.param1);
        panel.Number("text_para02"_h, params.param2);
        panel.Font("text_para01"_h, paramFont);
        panel.Font("text_para02"_h, paramFont);
    } else {
        panel.Text("text_para01"_h, "");
        panel.Text("text_para02"_h, "");
    }
    const uint32_t upFont = panel.FontOfGroup("fontstyle_param2_up"_h);
    const uint32_t downFont = panel.FontOfGroup("fontstyle_param2_down"_h);
    const std::pair<uint32_t, int32_t> diffs[2] = {{"text_para01_diff"_h, params.diff1}, {"text_para02_diff"_h, params.diff2}};
    // The text is written in each case so that an old difference disappears. The font is changed
    // only for a visible difference, up for a gain and down for a loss, after any sign change made
    // by the negate flag.
    for (const auto& [group, diff] : diffs) {
        char text[16] = {};
        if (compare != nullptr) FormatEquipParamDiff(text, diff);
        panel.Text(group, text);
        if (compare != nullptr && diff != 0) panel.Font(group, diff > 0 ? upFont : downFont);
    }

    panel.Text("text_itemname"_h, itemName);
    // The font class comes from the rarity stored with this piece, not from the item record's
    // headByte, which drives the stars.
    panel.Font("text_itemname"_h, GetRarityFont(entry != nullptr ? entry->status.rarity : 0u, grayed));
    // Both skill texts must exist in the layout, otherwise neither is written.
    if (panel.Name("text_skillname1"_h) != 0 && panel.Name("text_skillname2"_h) != 0) {
        panel.Text("text_skillname1"_h, skillNames[0]);
        panel.Text("text_skillname2"_h, skillNames[1]);
        const bool rare = record != nullptr && record->headByte > 15;
        panel.Font("text_skillname1"_h, rare ? "rare07_s01_font"_h : "guide_s_name01_font"_h);
        panel.Gray("text_skillname1"_h, grayLevel);
        panel.Gray("text_skillname2"_h, grayLevel);
    }

    // Critical rate, weapons only.
    panel.TextVisible("text_crtfnt"_h, weaponLike);
    panel.TextVisible("text_crtparam"_h, weaponLike);
    panel.Node("mesh_crt"_h, weaponLike);
    if (weaponLike) {
        panel.Text("text_crtfnt"_h, GetSystemTextString("sysmes_inventory_info_02"_h));
        char text[24];
        std::snprintf(text, sizeof text, "%d %%", params.critical);
        panel.Text("text_crtparam"_h, text);
    }
    // The description is reached through a pointer to the text pointer, and either may be null;
    // both cases give an empty text.
    const char* description = record != nullptr && record->descText != nullptr ? *record->descText : nullptr;
    panel.Text("text_itemdesc"_h, description != nullptr ? description : "");

    // Icons.
    if (icons != nullptr) {
        const bool showIcons = (flags & kEquipPanelHideIcons) == 0;
        panel.ItemIcon(*icons, record != nullptr ? record->itemId : 0u, showIcons ? 1 : 0);
        panel.Node("mesh_elemmesh"_h, false);
        SetParamIcons(panel, *icons, category, record != nullptr, showIcons);
    }

    // Strength and enhancements.
    const bool rankGrade = IsRankGradeCategory(category);
    if (const uint32_t node = panel.Name("mesh_strength"_h); node != 0 && panel.Name("tex_strength"_h) != 0) {
        if (rankGrade) {
            layer.SetNodeVisible(node, false);
        } else {
            if (icons != nullptr) SetGroupIcon(*icons, node, panel.Name("tex_strength"_h), kCommon, "str_ic00"_h, true, true);
            layer.SetNodeVisible(node, true);
        }
    }
    if (record != nullptr) {
        panel.TextVisible("text_strength"_h, !rankGrade);
        if (!rankGrade) {
            char text[32];
            // Levels of 3 and 4 on an item with a maximum of 20 read "7/20".
            std::snprintf(text, sizeof text, "%u/%u", enhancements, GetEquipLevelMax(record->itemId));
            panel.Text("text_strength"_h, text);
        }
    }
    const bool enhanceShown = entry != nullptr && !rankGrade;
    panel.TextVisible("text_enhance_phy"_h, enhanceShown);
    panel.TextVisible("text_enhance_mgc"_h, enhanceShown);
    if (enhanceShown) {
        const std::pair<uint32_t, uint32_t> counts[2] = {{"text_enhance_phy"_h, 0}, {"text_enhance_mgc"_h, 1}};
        for (const auto& [group, i] : counts) {
            panel.Number(group, entry->status.lv[i]);
            // A count that differs from the compared piece gets another font. Up and down look the
            // same here, and without a comparison the usual font is set again.
            const bool differs = compare != nullptr && compare->lv[i] != entry->status.lv[i];
            panel.Font(group, differs ? "kdm_info_count02_font"_h : "info_count02_font"_h);
        }
    }

    // Lock and wearer.
    if (const uint32_t node = panel.Name("mesh_lockicon"_h)) {
        const bool locked = entry != nullptr && entry->is_lock;
        layer.SetNodeVisible(node, locked);
        if (locked && icons != nullptr) SetGroupIcon(*icons, node, panel.Name("tex_lockicon"_h), kCommon, "mn_ic03"_h, false, false);
    }
    if (const uint32_t node = panel.Name("mesh_usefaceicon"_h); node != 0 && panel.Name("tex_usefaceicon"_h) != 0) {
        // Guests are left out of this search, so a piece worn by a guest shows no face.
        const CharaHandle wearer = entry != nullptr ? FindEquippingMember(entry->handle) : CharaHandle{};
        const char* modelName = wearer.value != 0 ? GetCharaIconName(GetCharaBaseOfStatus(wearer)) : nullptr;
        if (modelName != nullptr && icons != nullptr)
            SetGroupIcon(*icons, node, panel.Name("tex_usefaceicon"_h), kCommon, HashOfText("ui_%s", modelName), true, true);
        // Depends on the wearer alone: the node is shown for a worn piece even when no icon name
        // was found for the member.
        layer.SetNodeVisible(node, wearer.value != 0);
    }

    // Burst gauge and ranks.
    if (layer.m_disableBits == 0 && entry != nullptr && model != nullptr) {
        if (auto* gauges = dynamic_cast<varo::CMenuRateAnimeCtrl*>(model->FindProperty("CMenuRateAnimeCtrl"_h, false)))
            gauges->SetRateById("burst"_h, 0, CalcBurstGaugeRate(entry->status));
    }
    // Gauge and background are switched as a pair, so a layout that names just one of them is not
    // changed.
    if (panel.Name("mesh_burst_guage"_h) != 0 && panel.Name("mesh_burst_guage_bg"_h) != 0) {
        panel.Node("mesh_burst_guage"_h, weaponLike);
        panel.Node("mesh_burst_guage_bg"_h, weaponLike);
    }
    panel.TextVisible("text_burst_charge"_h, weaponLike);
    if (weaponLike) {
        char word[kTextCapacity];
        EquipPanelWord(word, GetSystemText("equip_burst_charge"_h));
        panel.Text("text_burst_charge"_h, word);
    }
    panel.Gray("text_burst_charge"_h, grayLevel);
    if (panel.Name("tex_burst_charge_rank"_h) != 0 && icons != nullptr && record != nullptr) {
        const uint32_t node = panel.Name("mesh_burst_charge_rank"_h);
        if (weaponLike) {
            // item is valid here because record, tested above, points into it. The rank is written
            // with two digits, so a key of 3 asks for rank_03.
            SetGroupIcon(*icons, node, panel.Name("tex_burst_charge_rank"_h), kCommon, HashOfNumber("rank_%02u", item->rankUpKey),
                         (flags & kEquipPanelHideRankIcons) == 0, false);
        }
        if (node != 0) layer.SetNodeVisible(node, weaponLike);
    }
    SetGaugeGlyphs(panel, icons, category, entry, (flags & kEquipPanelHideRankIcons) == 0);

    // Grade.
    const uint32_t grade = entry != nullptr ? GetEquipPanelGrade(category, entry->status) : 0u;
    ShowPanelGrade(panel, digits, category, grade);
    // Uses the same rule as the digits, so the grade's mesh does not remain on screen without a
    // number.
    panel.Node("mesh_grademesh"_h, entry != nullptr && !(rankGrade && grade == 0));
    panel.Node("mesh_checkmesh"_h, false);
    // The rarity parts need the finished model. Until then they are skipped and the result is
    // still true, so a caller that fills early must fill again later to get the stars.
    if (!varo::IsMenuLayerModelReady(layer)) return true;

    // Without a record the rarity is 1 with 0 stars, which takes the ordinary star path and
    // switches the named stars off.
    SetRarityParts(panel, record != nullptr ? record->headByte : 1u, stars);
    return true;
}

bool FillEquipStatusPanelById(varo::CMenuLayerObject& layer, uint32_t itemId, const varo::CMenuNamingSetting* naming) {
    if (itemId == 0 || GetKind30ItemRecord(itemId) == nullptr) return false;
    // Builds a temporary entry for an item that is not in the inventory. Its handle is zero, so no
    // wearer is found and the weapon gauge reads 000. No digit handle is passed, which leaves the
    // grade to the layer's number component. The entry lives only for this call.
    VS_INVINFO_EQUIPMENT_P fresh{};
    InitObtainedItemStatus(&fresh.status, itemId);
    return FillEquipStatusPanel(layer, nullptr, &fresh, naming, nullptr, 0);
}

bool FillItemNoteList(uint32_t menuId, uint32_t layerName, uint32_t itemId) {
    varo::CMenuObject* screen = varo::GetMenuObject(menuId);
    varo::CMenuLayerObject* layer = screen != nullptr ? screen->FindLayerObject(layerName, 0) : nullptr;
    if (layer == nullptr || itemId == 0 || GetItemRecord(itemId) == nullptr) return false;
    const MenuPanelParts panel{*layer, varo::FindLayerNamingSetting(*layer)};
    if (CMenuIconSwapComponent* icons = FindMenuIconSwap(layer->GetModelObject()))
        panel.ItemIcon(*icons, itemId, 1);
    constexpr uint32_t kLines = 4;
    ITEM_NOTE_LINE notes[kLines];
    const uint32_t count = CollectItemNotes(itemId, ~0u, notes, kLines);
    // Runs over all four lines and not just the collected ones, so lines left from an item with
    // more notes are emptied and hidden.
    for (uint32_t n = 0; n < kLines; ++n) {
        char text[kItemNoteTextCapacity] = {};
        if (n < count) FormatItemNoteLine(text, sizeof text, notes[n]);
        panel.Text("text_area_name"_h, text, n);
        panel.TextVisible("text_area_name"_h, n < count, n);
    }
    return true;
}

void FillEquipCompareEmpty(varo::CMenuLayerObject& layer, const varo::CMenuNamingSetting* givenNaming,
                           const ITEM_STATUS& block, uint8_t kindByte, bool showIcons) {
    // The row of a place where nothing is worn: both values read 0 and the candidate's whole stat
    // is the gain. A candidate stat of 45 shows "0" and "(+45)".
    const EquipPanel panel{layer, ResolvePanelNaming(layer, givenNaming)};
    int32_t stats[25] = {};
    CalcItemStatBlock(block, stats, nullptr);
    const uint8_t category = GetItemCategory(kindByte);
    const bool weaponLike = category == 1 || category == 2;
    // Must pick the same stat indexes as CalcEquipPanelParams, or filled and empty rows would
    // compare different stats. Unlike there, the gain is not capped at 999.
    const int32_t rise[2] = {weaponLike ? stats[category == 1 ? 2 : 3] : stats[5], weaponLike ? stats[4] : stats[6]};
    const uint32_t normalFont = panel.FontOfGroup("fontstyle_param1_normal"_h);
    const uint32_t upFont = panel.FontOfGroup("fontstyle_param2_up"_h);
    const uint32_t values[2] = {"text_para01"_h, "text_para02"_h};
    const uint32_t diffs[2] = {"text_para01_diff"_h, "text_para02_diff"_h};
    for (uint32_t i = 0; i < 2; ++i) {
        panel.Text(values[i], "0");
        panel.Font(values[i], normalFont);
        char text[16] = {};
        // A stat of 0 or less leaves the difference text empty and its font as it was.
        if (rise[i] > 0) std::snprintf(text, sizeof text, "(+%d)", rise[i]);
        panel.Text(diffs[i], text);
        if (rise[i] > 0) panel.Font(diffs[i], upFont);
    }
    if (CMenuIconSwapComponent* icons = FindMenuIconSwap(layer.GetModelObject()))
        SetParamIcons(panel, *icons, category, true, showIcons);
}

void SetEquipCompareRowParts(varo::CMenuLayerObject& layer, const varo::CMenuNamingSetting* givenNaming,
                             NUMBER_PRIMITIVE_INFO* digits, bool slotEmpty, uint32_t rowState, uint8_t kindByte,
                             uint32_t grade, bool selectable) {
    // Decides which parts of a filled row are seen: state 0 is the skill view, state 1 the
    // parameter view, and another state hides both. It changes visibility and the grade digits but
    // writes no texts, so the row must have been filled before.
    const EquipPanel panel{layer, ResolvePanelNaming(layer, givenNaming)};
    const bool hasItem = !slotEmpty;
    const uint8_t category = GetItemCategory(kindByte);
    const bool skillView = rowState == 0 && hasItem;
    // An empty place still shows its parameters when the member can equip the item, because 0 and
    // the gain are useful there. Name, icon and grade need a worn piece.
    const bool paramView = rowState == 1 && (hasItem || selectable);
    const bool itemView = rowState == 1 && hasItem;
    panel.Node("_210_bg00"_h, rowState == 0 && (hasItem || selectable));
    panel.TextVisible("text_skillname1"_h, skillView);
    panel.TextVisible("text_skillname2"_h, skillView);
    // The burst texts, ranks and gauge belong to category 1 in the skill view, so they are
    // narrower than in the full panel, which shows some of them for category 2 as well.
    const bool burst = skillView && category == 1;
    for (uint32_t group : {"mesh_burst_consume_rank"_h, "mesh_burst_charge_rank"_h}) panel.Node(group, burst);
    for (uint32_t group : {"text_burst_charge"_h, "text_burst_consume"_h}) panel.TextVisible(group, burst);
    if (const uint32_t bone = panel.Name("hide_bone_mag_val"_h)) {
        layer.SetNodeVisibleInTree(bone, burst);
        varo::SetMenuTextVisibleInTree(layer, bone, burst);
    }
    for (uint32_t group : {"mesh_parammesh1"_h, "mesh_parammesh2"_h, "_210_bg02"_h}) panel.Node(group, paramView);
    for (uint32_t group : {"text_para01"_h, "text_para02"_h, "text_para01_diff"_h, "text_para02_diff"_h})
        panel.TextVisible(group, paramView);
    panel.Node("mesh_iconmesh"_h, itemView);
    panel.TextVisible("text_itemname"_h, itemView);

    // The rows use the rounded quality total, while the panel fill may have drawn
    // GetEquipPanelGrade's number into the same digits. Drawing again here replaces it.
    const uint32_t shown = GetCompareRowGrade(category, grade);
    const bool gradeShown = itemView && !(IsRankGradeCategory(category) && shown == 0);
    if (digits != nullptr) {
        if (gradeShown) ShowPrimitiveNumber(layer, *digits, shown, panel.naming);
        else HidePrimitiveNumber(layer, *digits);
    }
    panel.Node("mesh_grademesh"_h, gradeShown);
}

// ---- Primitive digits ----

void ReleaseNumberPrimitive(NUMBER_PRIMITIVE_INFO& handle) {
    // Gives the id array back to the allocator it came from. The pointer is cleared, so a second
    // release does nothing. The primitive itself remains on the layer, and its hash stays in the
    // handle for reuse.
    if (handle.quadIds != nullptr) varo::FreeToAllocator(handle.quadIds, handle.quadIdsAllocatorId);
    handle.quadIds = nullptr;
    handle.digitCount = 0;
}

bool CreateNumberPrimitive(varo::CMenuLayerObject& layer, NUMBER_PRIMITIVE_INFO& handle, uint8_t allocatorId,
                           const varo::CMenuNamingSetting* givenNaming) {
    const varo::CMenuNamingSetting* naming = ResolvePanelNaming(layer, givenNaming);
    // Releasing first lets a handle be set up again without losing its old array. The handle must
    // therefore be initialised before its first use here.
    ReleaseNumberPrimitive(handle);
    char name[48];
    // Name and copy number of the layer are both in the text, so each row copy of a list gets a
    // primitive of its own.
    std::snprintf(name, sizeof name, "_text_no_%x_%d", layer.m_nameHash, static_cast<int32_t>(layer.m_instance));
    handle.primitiveHash = varo::CalcNameHash(name);
    // A primitive left by an earlier setup is used again, and the naming setting is needed only to
    // make a new one.
    varo::CRefModelMenuPrimitive* primitive = layer.FindPrimitive(handle.primitiveHash);
    if (primitive == nullptr && naming != nullptr) {
        primitive = layer.CreatePrimitive(naming->GetName("prim_mesh_name"_h, 0), naming->GetName("prim_bone_name"_h, 0),
                                          naming->GetName("prim_style_name"_h, 0), name);
    }
    if (primitive == nullptr) return false;
    // The quads are added below, so a reused primitive is emptied first and does not collect a
    // second set.
    primitive->Clear();
    varo::CResTexture* pack = PrimitiveDigitPack(naming);
    // Fails until the digit pack has its textures. The handle then holds a hash but no quad ids,
    // which the layout function treats as nothing to draw, so the call can be repeated later.
    if (pack == nullptr || pack->GetTextureCount() == 0) return false;
    // The array starts at zero because 0 means "no quad": the readers skip it and use the stored
    // id less 1 as the index.
    auto* quads = static_cast<uint32_t*>(varo::AllocateZeroedFromAllocator(sizeof(uint32_t) * kEquipPanelDigits, allocatorId));
    if (quads == nullptr) return false;
    varo::CRefModelMenuPrimitive::QUAD quad;
    // The quads start with texture 0 as a placeholder; the layout step sets the real digit before
    // it enables a quad.
    SetDigitQuadTexture(quad, *pack, 0);
    for (uint32_t i = 0; i < kEquipPanelDigits; ++i) primitive->AddQuad(quad, &quads[i]);
    handle.quadIds = quads;
    handle.quadIdsAllocatorId = allocatorId;
    handle.digitCount = kEquipPanelDigits;
    return true;
}

void LayoutPrimitiveDigits(varo::CRefModelMenuPrimitive& primitive, const NUMBER_PRIMITIVE_INFO& handle,
                           uint32_t value, varo::CResTexture* pack, const varo::CMenuNamingSetting* naming) {
    if (handle.quadIds == nullptr || handle.digitCount == 0) return;
    // Nine digits at most, so the divisor stays at 100,000,000 or below and fits in 32 bits.
    const uint32_t count = std::min(handle.digitCount, 9u);
    uint32_t divisor = 1;
    for (uint32_t i = 1; i < count; ++i) divisor *= 10;
    // A value longer than the digits would index past the ten digit textures.
    value = std::min<uint64_t>(value, uint64_t{divisor} * 10 - 1);
    const float width = primitive.m_width;
    float x = handle.startX;
    bool drawn = false;
    // Places the digits from left to right. Take three digits, value 42, startX 33, spacing -4 and
    // a width of 20: the leading zero is disabled, 4 goes to x 33, 2 goes to x 49, and x ends at
    // 69.
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t digit = value / divisor;
        value %= divisor;
        divisor /= 10;
        varo::CRefModelMenuPrimitive::QUAD* quad = handle.quadIds[i] != 0 ? primitive.EditQuad(handle.quadIds[i] - 1) : nullptr;
        const bool last = i + 1 == count;
        // Only leading zeros are left out. A zero after a drawn digit stays, as in 105, and the
        // last place is drawn in any case, so the value 0 appears as a single 0.
        if (!(digit != 0 || drawn || last)) {
            if (quad != nullptr) quad->enabled = 0;
            continue;
        }
        drawn = true;
        if (quad == nullptr) continue;
        if (pack != nullptr) {
            const uint32_t textureName = naming != nullptr ? naming->GetName("prim_num_texname"_h, digit) : 0u;
            // A digit without a texture name falls back to texture 0 of the pack. With no pack the
            // quad keeps the texture it has.
            SetDigitQuadTexture(*quad, *pack, textureName != 0 ? pack->FindTextureIndex(textureName) : 0u);
        }
        quad->y = handle.y;
        quad->x = x;
        quad->enabled = 1;
        // Spacing goes between digits and is left out after the last one, or the centering below
        // would be off by half of it.
        x += last ? width : width + handle.spacing;
    }
    if (x == 0.0f) return;
    // Moves the digits left by half of the end position, which includes startX. In the example
    // above 34.5 is taken off, giving -1.5 and 14.5. Disabled quads are moved too, which does not
    // matter because their x is set anew before they are enabled.
    for (uint32_t i = 0; i < count; ++i) {
        varo::CRefModelMenuPrimitive::QUAD* quad = handle.quadIds[i] != 0 ? primitive.EditQuad(handle.quadIds[i] - 1) : nullptr;
        if (quad != nullptr) quad->x -= x * 0.5f;
    }
}

void ShowPrimitiveNumber(varo::CMenuLayerObject& layer, NUMBER_PRIMITIVE_INFO& handle, uint32_t value,
                         const varo::CMenuNamingSetting* givenNaming) {
    // Does nothing until CreateNumberPrimitive has made the primitive, so it may be called while
    // the textures are still on their way.
    varo::CRefModelMenuPrimitive* primitive = layer.FindPrimitive(handle.primitiveHash);
    if (primitive == nullptr || handle.primitiveHash == 0) return;
    const varo::CMenuNamingSetting* naming = ResolvePanelNaming(layer, givenNaming);
    LayoutPrimitiveDigits(*primitive, handle, value, PrimitiveDigitPack(naming), naming);
}

void HidePrimitiveNumber(varo::CMenuLayerObject& layer, NUMBER_PRIMITIVE_INFO& handle) {
    // Turns off the quads and keeps them and their ids, so the next ShowPrimitiveNumber can bring
    // the number back without another setup.
    varo::CRefModelMenuPrimitive* primitive = handle.primitiveHash != 0 ? layer.FindPrimitive(handle.primitiveHash) : nullptr;
    if (primitive == nullptr || handle.quadIds == nullptr) return;
    for (uint32_t i = 0; i < handle.digitCount; ++i) {
        if (handle.quadIds[i] == 0) continue;
        if (varo::CRefModelMenuPrimitive::QUAD* quad = primitive->EditQuad(handle.quadIds[i] - 1)) quad->enabled = 0;
    }
}

bool PrepareRareNameNode(varo::CMenuLayerObject& layer, uint8_t, const varo::CMenuNamingSetting* givenNaming) {
    // The layout's nodes carry their draw data once the model is set up; the node must be there.
    const varo::CMenuNamingSetting* naming = ResolvePanelNaming(layer, givenNaming);
    const uint32_t node = naming != nullptr ? naming->GetName("mesh_rare_name"_h, 0) : 0u;
    // Checks that the model really has the named bone, where 0xFFFF means not found. Nothing is
    // created, so there is nothing to release afterwards.
    return node != 0 && varo::FindMenuLayerBone(layer, node) != 0xFFFF;
}

bool IsEquipPanelDigitPackPending(const varo::CMenuLayerObject& layer, const varo::CMenuNamingSetting* givenNaming,
                                  bool loading) {
    // Once loading is over a missing pack no longer counts as pending, so a wait based on this
    // answer ends even if the pack did not arrive.
    if (!loading) return false;
    const varo::CMenuNamingSetting* naming = ResolvePanelNaming(layer, givenNaming);
    // A layout that names no digit texture needs no pack and so has nothing to wait for.
    if (naming == nullptr || naming->GetName("prim_num_texname"_h, 0) == 0) return false;
    const varo::CResTexture* pack = PrimitiveDigitPack(naming);
    return pack == nullptr || pack->GetTextureCount() == 0;
}

bool CreateNumberPrimitiveAndRareName(varo::CMenuLayerObject& layer, NUMBER_PRIMITIVE_INFO& handle,
                                      uint8_t allocatorId, const varo::CMenuNamingSetting* naming) {
    // Both steps run whatever the first one gives, and the result is true when both succeeded. On
    // false the digits may exist already; calling again is fine, as the creation releases them
    // first.
    const bool digits = CreateNumberPrimitive(layer, handle, allocatorId, naming);
    const bool rareName = PrepareRareNameNode(layer, allocatorId, naming);
    return digits && rareName;
}

bool SetupEquipListRows(uint32_t menuId, uint32_t listLayer, NUMBER_PRIMITIVE_INFO (&handles)[6], uint8_t allocatorId) {
    varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    varo::CMenuLayerObject* layer = menu != nullptr ? menu->FindLayerObject(listLayer, 0) : nullptr;
    varo::CMenuListView* list = layer != nullptr ? layer->m_listView : nullptr;
    if (list == nullptr) return false;
    varo::CMenuLayerObject* rows[kListSlots] = {};
    // Collects all six row layers before anything is changed, so a list that is not complete
    // leaves the handles untouched and the call can be tried again.
    for (uint32_t i = 0; i < kListSlots; ++i) {
        rows[i] = list->GetItemLayerObject(static_cast<int32_t>(i));
        if (rows[i] == nullptr) return false;
    }
    // The rows are copies of one layout, so the first row's naming setting is used for each of
    // them.
    const varo::CMenuNamingSetting* naming = varo::FindLayerNamingSetting(*rows[0]);
    for (uint32_t i = 0; i < kListSlots; ++i) {
        rows[i]->SetNodeVisible("_270_csr00"_h, false);
        // The results are not checked: true means that the rows were there, not that the digits
        // could be made. A row whose digits failed simply shows no number.
        CreateNumberPrimitive(*rows[i], handles[i], allocatorId, naming);
        PrepareRareNameNode(*rows[i], allocatorId, naming);
        // Set after the creation, which does not write these two fields. The negative spacing lets
        // neighbouring digits overlap by 4 units.
        handles[i].startX = 33.0f;
        handles[i].spacing = -4.0f;
    }
    return true;
}

// ---- Party questions ----

CharaHandle FindEquippingMember(ItemHandle handle) {
    // Regular members in seven slots. FindEquippingMemberOfEntry looks at six slots and counts
    // guests, so the two can answer differently for the same piece: one worn by a guest has no
    // face icon, yet its gauge shows the power.
    return FindWearerOf(handle, kPartySlots, true);
}

CharaHandle FindEquippingMemberOfEntry(const VS_INVINFO_EQUIPMENT_P& entry) {
    return FindWearerOf(entry.handle, kListSlots, false);
}

bool CanEquip(CharaHandle member, uint32_t slot, const ItemHeader* record) {
    const CHARA_PARAM_INFO* param = record != nullptr ? GetCharaStatusParam(member) : nullptr;
    if (param == nullptr) return false;
    const uint8_t category = GetItemCategory(record->category);
    // Categories 3 to 6 fit any member whose parameters are found. From here on the slot matters,
    // and a weapon is matched by the record's full kind byte and not by its broader category.
    if (category >= 3 && category <= 6) return true;
    // A weapon: the member's kind for slot 0, or the one for the other slot, must be the item's.
    // Anything else is no equipment, even for a member whose kind is 0 (none).
    return category != 0 && param->weaponKinds[slot == 0 ? 0 : 1] == record->category;
}

uint8_t GetEquipableMemberMask(const ItemHeader* record) {
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr || record == nullptr) return 0;
    const uint8_t category = GetItemCategory(record->category);
    const int32_t slot = GetEquipSlotOfKind(category);
    // Items without a category or slot give an empty mask before any member is asked.
    if (category == 0 || slot < 0) return 0;
    const uint32_t counted = std::min<uint32_t>(data->partyStatus.CountPartyMembers(), 8);
    uint8_t mask = 0;
    for (uint32_t i = 0; i < counted && i < kPartySlots; ++i) {
        const CharaHandle member = data->partyStatus.m_Collection.handles[i];
        // Bit i stands for party position i, so a piece that the members at positions 0 and 2 can
        // equip gives 5. Empty positions leave their bit clear without moving the later ones.
        if (member.value != 0 && CanEquip(member, static_cast<uint32_t>(slot), record)) mask = static_cast<uint8_t>(mask | (1u << i));
    }
    return mask;
}

uint8_t GetEquippedItemKind(CharaHandle member, uint32_t slot) {
    const GameDataTableSet* data = GetGameDataContainer();
    // The slot is checked against 6 before equip_hadle is read. For the two weapon slots this
    // reads that array too, not the three registered places used by MemberEquipAt.
    const VS_CHARA_STATUS_P* status = data != nullptr && slot < kListSlots ? data->charaStatus.GetCharaStatus(member) : nullptr;
    const ItemHeader* record = status != nullptr && status->equip_hadle[slot].value != 0
                                   ? GetItemRecordOfHandle(status->equip_hadle[slot])
                                   : nullptr;
    // Returns the record's raw kind byte; 0 covers an empty slot, an unknown member and a slot out
    // of range.
    return record != nullptr ? record->category : 0;
}

uint32_t FindPartySlotOfCharacter(uint32_t n) {
    // The answer 6 means not found, so callers must test it before using it as a slot.
    if (n >= kListSlots) return kListSlots;
    struct Ids {
        uint32_t hashes[6];
    };
    // Made once, on first use, by the thread-safe initialisation of statics.
    static const Ids ids = [] {
        Ids made{};
        // The order of this list defines n and is not the order of the numbers in the names: n = 3
        // is para_cp00060 and n = 4 is para_cp00040.
        const char* names[6] = {"para_cp00010", "para_cp00020", "para_cp00030",
                                "para_cp00060", "para_cp00040", "para_cp00050"};
        for (uint32_t i = 0; i < 6; ++i) made.hashes[i] = varo::CalcNameHash(names[i]);
        return made;
    }();
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return kListSlots;
    for (uint32_t slot = 0; slot < kListSlots; ++slot) {
        const CharaHandle member = data->partyStatus.m_Collection.handles[slot];
        const CHARA_PARAM_INFO* param = member.value != 0 ? GetCharaStatusParam(member) : nullptr;
        if (param != nullptr && param->paramId == ids.hashes[n]) return slot;
    }
    return kListSlots;
}

// ---- Party comparison rows ----

namespace equip_rows_detail {

// The member's entry in (slot, sub-slot), only when the entry still carries that handle.
const VS_INVINFO_EQUIPMENT_P* EquippedEntryAt(CharaHandle member, uint32_t slot, uint32_t sub) {
    const GameDataTableSet* data = GetGameDataContainer();
    const VS_CHARA_STATUS_P* status = data != nullptr ? data->charaStatus.GetCharaStatus(member) : nullptr;
    const ItemHandle handle = status != nullptr ? MemberEquipAt(*status, slot, sub) : ItemHandle{};
    // An empty place and a handle of another collection are refused before the equipment lookup.
    if (handle.value == 0 || static_cast<int32_t>(handle.Kind()) != kInvCollectionEquipment) return nullptr;
    const VS_INVINFO_EQUIPMENT_P* entry = GetEquipmentRecordOfHandle(handle);
    // An inventory record can come to hold another piece, so the handle is compared again and a
    // stale one gives no entry.
    return entry != nullptr && entry->handle.value == handle.value ? entry : nullptr;
}

// A row that is missing or has a disable bit set is neither filled nor shown or hidden.
bool IsRowLayerUsable(const varo::CMenuLayerObject* layer) { return layer != nullptr && layer->m_disableBits == 0; }

}  // namespace equip_rows_detail

bool FillEquipMemberRows(uint32_t menuId, uint32_t rowLayer, uint32_t rowState, const ItemHeader* record,
                         const ITEM_STATUS* candidate, NUMBER_PRIMITIVE_INFO (&digits)[6], EQUIP_ROW_LIST& rows) {
    using namespace equip_rows_detail;
    const uint8_t category = record != nullptr ? GetItemCategory(record->category) : 0;
    const int32_t itemSlot = GetEquipSlotOfKind(category);
    varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    const GameDataTableSet* data = GetGameDataContainer();
    // On false neither the row list nor the layers have been changed, so the caller's former rows
    // stay valid.
    if (category == 0 || itemSlot < 0 || menu == nullptr || data == nullptr) return false;
    const uint32_t slot = static_cast<uint32_t>(itemSlot);
    const varo::CMenuLayerObject* first = menu->FindLayerObject(rowLayer, 0);
    const varo::CMenuNamingSetting* naming = first != nullptr ? varo::FindLayerNamingSetting(*first) : nullptr;
    rows = EQUIP_ROW_LIST{};
    rows.category = category;
    auto name = [naming](uint32_t group, uint32_t n = 0) { return naming != nullptr ? naming->GetName(group, n) : 0u; };
    // The slot marks go off on all six rows first, since only category 1 switches them on again
    // below and the former item may have been of that category.
    for (uint32_t r = 0; r < kListSlots; ++r) {
        if (varo::CMenuLayerObject* row = menu->FindLayerObject(rowLayer, r); row != nullptr && name("mesh_equip_slot"_h) != 0)
            row->SetNodeVisible(name("mesh_equip_slot"_h), false);
    }

    const bool weaponLike = category == 1 || category == 2;
    const uint32_t counted = std::min<uint32_t>(data->partyStatus.CountPartyMembers(), kPartySlots);
    uint32_t count = 0;
    for (uint32_t position = 0; position < counted && count < kListSlots; ++position) {
        const CharaHandle member = data->partyStatus.m_Collection.handles[position];
        if (member.value == 0) continue;
        const bool canEquip = CanEquip(member, slot, record);
        // For weapons a member who cannot use the item gets no row at all. For other equipment the
        // member keeps a row, which is grayed and has no comparison.
        if (weaponLike && !canEquip) continue;
        // Category 1 has three places per member and so takes three rows each; two members fill
        // the six rows.
        const uint32_t subs = category == 1 ? 3u : 1u;
        for (uint32_t sub = 0; sub < subs && count < kListSlots; ++sub) {
            // The row is counted and recorded before its layer is checked. This keeps the list
            // index equal to the layer copy number, which EquipFromRow needs when it turns the
            // cursor into a member.
            const uint32_t r = count++;
            rows.rows[r] = {member.value, sub};
            varo::CMenuLayerObject* row = menu->FindLayerObject(rowLayer, r);
            if (!IsRowLayerUsable(row)) continue;
            row->m_visible = 1;
            const CHARA_BASE_INFO* base = GetCharaBaseOfStatus(member);
            SetMemberFaceIcon(*menu, rowLayer, r, position, 2, name("tex_chr_face"_h), base != nullptr ? base->charaId : 0u,
                              name("mesh_chr_face"_h));
            const VS_INVINFO_EQUIPMENT_P* worn = EquippedEntryAt(member, slot, sub);
            uint32_t flags = 0;
            const ITEM_STATUS* against = candidate;
            if (weaponLike) {
                flags = rowState == 1 ? 6u : 10u;
            } else {
                // Without a candidate the panel leaves the differences blank, so nothing suggests
                // a gain for a piece this member cannot wear.
                if (!canEquip) against = nullptr;
                flags = (canEquip ? 0u : kEquipPanelGrayed) | kEquipPanelNegateDiff | (rowState == 1 ? 4u : 8u);
            }
            uint32_t grade = 0;
            // A worn piece gets the full panel and an empty place the candidate's gain. With
            // neither, only the visibility step below runs and hides what does not apply.
            if (worn != nullptr) {
                FillEquipStatusPanel(*row, &digits[r], worn, naming, against, flags);
                grade = GetItemQualityTotal(worn->status);
            } else if (candidate != nullptr) {
                FillEquipCompareEmpty(*row, naming, *candidate, record->category, rowState == 1);
            }
            // Has to follow the fill, because the fill shows parts for both views and this call
            // cuts them down to the current one.
            SetEquipCompareRowParts(*row, naming, &digits[r], worn == nullptr, rowState, record->category, grade, canEquip);
            if (const uint32_t inactive = name("_260_diactive00"_h)) row->SetNodeVisible(inactive, !weaponLike && !canEquip);
            // The sub-slot selects the texture, so the three rows of one member can be told apart.
            // A layout without that texture keeps the mark hidden.
            if (category == 1 && name("tex_equip_slot"_h, sub) != 0) {
                row->SetTexture("shp00_11.q7tx"_h, name("tex_equip_slot"_h, sub), name("tex_equip_slot"_h), 0, false);
                row->SetNodeVisible(name("mesh_equip_slot"_h), true);
            }
        }
    }
    rows.count = static_cast<uint8_t>(count);
    // Rows beyond the count are hidden, because a former item may have used more of them.
    for (uint32_t r = count; r < kListSlots; ++r) {
        varo::CMenuLayerObject* row = menu->FindLayerObject(rowLayer, r);
        if (IsRowLayerUsable(row)) row->m_visible = 0;
    }
    return true;
}

bool FillEquipCompareRows(uint8_t& rowState, uint32_t menuId, uint32_t rowLayer, uint32_t itemId,
                          NUMBER_PRIMITIVE_INFO (&digits)[6]) {
    using namespace equip_rows_detail;
    // Flips between the two views: 0 becomes 1 and 1 becomes 0. It happens before the checks, so
    // the caller's state has changed even when the result is false.
    rowState = (rowState & 1u) == 0 ? 1 : 0;
    const ItemEquipmentRecord* item = itemId != 0 ? GetKind30ItemRecord(itemId) : nullptr;
    const ItemHeader* record = item != nullptr ? &item->header : nullptr;
    varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    const varo::CMenuLayerObject* first = menu != nullptr && rowLayer != 0 ? menu->FindLayerObject(rowLayer, 0) : nullptr;
    const varo::CMenuNamingSetting* naming = first != nullptr ? varo::FindLayerNamingSetting(*first) : nullptr;
    const GameDataTableSet* data = GetGameDataContainer();
    // A null naming also covers a missing menu or layer, since first is null then. That is what
    // lets the lambda below use menu without a test of its own.
    if (naming == nullptr || data == nullptr) return false;
    const uint8_t kind = record != nullptr ? record->category : 0;
    const uint8_t category = GetItemCategory(kind);
    const int32_t itemSlot = GetEquipSlotOfKind(category);
    // Changes which parts of a row are seen and redraws its grade; the texts and icons are those
    // of the last FillEquipMemberRows.
    auto apply = [&](uint32_t r, const VS_INVINFO_EQUIPMENT_P* entry, bool canEquip) {
        varo::CMenuLayerObject* row = menu->FindLayerObject(rowLayer, r);
        if (row == nullptr) return;
        const uint32_t grade = entry != nullptr ? GetItemQualityTotal(entry->status) : 0u;
        SetEquipCompareRowParts(*row, naming, &digits[r], entry == nullptr, rowState, kind, grade, canEquip);
    };
    if (category == 1 || category == 2) {
        const uint32_t slot = static_cast<uint32_t>(itemSlot);
        uint32_t count = 0;
        // Rows are numbered while walking the party and members who cannot use the weapon take no
        // number, just as in the fill, so r reaches the row of the same member.
        for (uint32_t position = 0; position < kListSlots && count < kListSlots; ++position) {
            const CharaHandle member = data->partyStatus.m_Collection.handles[position];
            if (member.value == 0 || !CanEquip(member, slot, record)) continue;
            for (uint32_t sub = 0; sub < (slot == 0 ? 3u : 1u) && count < kListSlots; ++sub)
                apply(count++, EquippedEntryAt(member, slot, sub), true);
        }
        return true;
    }
    // For other equipment row r belongs to party position r, and a position without a member is
    // treated as an empty place that cannot be selected.
    for (uint32_t r = 0; r < kListSlots; ++r) {
        const CharaHandle member = data->partyStatus.m_Collection.handles[r];
        const VS_INVINFO_EQUIPMENT_P* entry =
            member.value != 0 && itemSlot >= 0 ? EquippedEntryAt(member, static_cast<uint32_t>(itemSlot), 0) : nullptr;
        apply(r, entry, member.value != 0 && CanEquip(member, itemSlot >= 0 ? static_cast<uint32_t>(itemSlot) : 0u, record));
    }
    return true;
}

bool EquipFromRow(uint32_t menuId, uint32_t rowLayer, uint32_t rowState, ItemHandle handle,
                  NUMBER_PRIMITIVE_INFO (&digits)[6], EQUIP_ROW_LIST& rows) {
    if (static_cast<int32_t>(handle.Kind()) != kInvCollectionEquipment) return false;
    const VS_INVINFO_EQUIPMENT_P* entry = GetEquipmentRecordOfHandle(handle);
    varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    const varo::CMenuLayerObject* first = menu != nullptr ? menu->FindLayerObject(rowLayer, 0) : nullptr;
    // The cursor of the first row layer chooses the row. It is checked against the count of the
    // last FillEquipMemberRows, so rows that are hidden or were not filled cannot be chosen.
    if (entry == nullptr || first == nullptr || first->m_cursor >= rows.count) return false;
    const EQUIP_ROW_LIST::Row row = rows.rows[first->m_cursor];
    const int32_t slot = GetEquipSlotOfKind(rows.category);
    // When the item cannot be equipped nothing is redrawn and no sound plays.
    if (slot < 0 || !EquipItem(CharaHandle{row.member}, handle, slot, static_cast<int8_t>(row.subSlot))) return false;
    const ItemHeader* record = GetItemRecordOfHandle(handle);
    // Copied so that the comparison works on a status of its own while the rows are filled again.
    const ITEM_STATUS status = entry->status;
    // Taken before the refill, which resets the row list that it comes from.
    const uint8_t category = rows.category;
    // Equipping may have changed more than the chosen row, so all of them are built again in the
    // same view. The result is not checked: true from here on means that the item was equipped.
    FillEquipMemberRows(menuId, rowLayer, rowState, record, &status, digits, rows);
    PlayUiSound(category == 1 || category == 2 ? "sy0036"_h : "sy0037"_h);
    return true;
}

void RefreshFieldPartyAfterEquip() {
    CScnGameWorld* world = GetScnGameWorld();
    const IMainMenuField* field = Seam<IMainMenuField>::Get();
    // Does nothing without a game world or a registered field interface, so it can be called from
    // places where no field is running.
    if (world != nullptr && field != nullptr) field->SetupFieldParty(*world);
}

}  // namespace vesk
