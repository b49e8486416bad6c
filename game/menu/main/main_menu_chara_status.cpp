// The party members' status panels and passive skill panels of the main menu's pages (see
// main_menu_status.h). The fillers only write into nodes the layer's naming table names; a name
// the table lacks is skipped, and no node is ever created.
#include <cstdio>

#include "engine/file/res_text.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/object/object.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/battle/battle_passive_skill.h"
#include "game/data/game_data_slots.h"
#include "game/data/items/item_config.h"
#include "game/data/loaded_table.h"
#include "game/data/record_lookups.h"
#include "game/data/text_queries.h"
#include "game/menu/kingdom/material_panel.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/main/main_menu_status.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/menu_item_name.h"
#include "game/menu/menu_text_resolve.h"
#include "game/save/access/chara_appearance.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/party_operations.h"
#include "game/save/flags/funya_ctrl_flags.h"
#include "game/save/game_data_container.h"
#include "game/save/party/chara_status.h"
#include "game/save/party/party_battle_data.h"
#include "game/save/party/party_status.h"

namespace vesk {
namespace chara_status_panel_detail {

using varo::operator""_h;

// Number of party order positions FillCharaStatusPanel walks; position is used directly as an
// index into m_Collection.handles, so this must not exceed that array's size.
constexpr uint32_t kOrderCount = 7;
// CalcUnisonBars writes this many entries of UNISON_BARS::rates, so raising it requires an array
// at least as long.
constexpr uint32_t kMpBarCount = 6;
constexpr uint32_t kUnisonMarkCount = 6;
// A mask tested with & against the flag word, not a bit index.
constexpr uint32_t kHideUnisonMarksFlag = 4;
constexpr uint32_t kPanelTextCapacity = 256;

// Looks the naming table up on copy 0 of the layer. The result is null when that copy does not
// exist, and FillCharaStatusPanel then fills nothing.
const varo::CMenuNamingSetting* FirstCopyNaming(const varo::CMenuObject& screen, uint32_t layerHash) {
    const varo::CMenuLayerObject* first = screen.FindLayerObject(layerHash, 0);
    return first != nullptr ? varo::FindLayerNamingSetting(*first) : nullptr;
}

// Null while the panel has no model or its setup is still pending. FillMemberPanel then skips its
// whole gauge block, which also holds the unison marks and the MAX animation, so those wait for a
// later fill.
varo::CMenuRateAnimeCtrl* PanelGauges(varo::CMenuLayerObject& panel) {
    varo::CObject* model = panel.GetModelObject();
    if (model == nullptr || panel.IsSetupPending()) return nullptr;
    return dynamic_cast<varo::CMenuRateAnimeCtrl*>(model->FindProperty("CMenuRateAnimeCtrl"_h, false));
}

// A text of the n-th node of the naming group; nothing when the table lacks it.
void SetNamedText(const varo::CMenuLayerObject& panel, const varo::CMenuNamingSetting& naming, uint32_t group,
                  const char* text, uint32_t n = 0) {
    const uint32_t node = naming.GetName(group, n);
    // A null text is written as an empty one, so the node does not keep what an earlier fill put
    // there.
    if (node != 0) CopyMenuLayerText(panel, node, text != nullptr ? text : "");
}

void SetNamedNumber(const varo::CMenuLayerObject& panel, const varo::CMenuNamingSetting& naming, uint32_t group,
                    uint32_t value) {
    // The largest 32-bit value, 4294967295, takes ten digits plus the terminator, so 16 bytes
    // cannot truncate it.
    char text[16];
    std::snprintf(text, sizeof text, "%u", value);
    SetNamedText(panel, naming, group, text);
}

void SetNamedVisible(varo::CMenuLayerObject& panel, const varo::CMenuNamingSetting& naming, uint32_t group, bool on,
                     uint32_t n = 0) {
    const uint32_t node = naming.GetName(group, n);
    if (node != 0) panel.SetNodeVisible(node, on);
}

// The gauge entry's track 0 moved to the rate.
void SetGaugeRate(varo::CMenuRateAnimeCtrl& gauges, uint32_t id, float rate, float duration) {
    varo::CMenuRateAnimeCtrl::RateAnimeEntry* entry = gauges.FindEntry(id);
    if (entry == nullptr) return;
    // The duration is stored on the entry first, so it is already in place when SetRate runs.
    entry->duration = duration;
    gauges.SetRate(entry, 0, rate);
}

// Id 0 stands for no skill and gives null, as does a table that is not loaded; callers pass the
// result on without checking it.
const PassiveSkillRecord* FindPassiveSkill(uint32_t id) {
    const auto* passives = LoadedGameTable<GDSBattlePassiveSkill>(GameDataSlot::BattlePassiveSkill);
    return passives != nullptr && id != 0 ? passives->FindBattlePassiveSkillRecord(id) : nullptr;
}

// The skill's name word as a sentence names it; "" without skill or word.
void FormatPassiveName(char (&out)[kPanelTextCapacity], const PassiveSkillRecord* skill) {
    out[0] = '\0';
    const uint32_t nameId = skill != nullptr ? passive_fields::NameTextId(*skill) : 0u;
    const WordEntry word = nameId != 0 ? GetBattleSkillWord(nameId) : nullptr;
    // A failed format clears the buffer, so a partly written name is never shown.
    if (word != nullptr && !varo::FormatNameByGrammar(out, sizeof out, word, nullptr)) out[0] = '\0';
    out[sizeof out - 1] = '\0';
}

// Two indices are in play: position is the member's place in the party order, panelOffset the
// layer copy being written. They differ as soon as an earlier position was skipped, so they must
// not be swapped. The naming table comes from the caller and is shared by the copies.
void FillMemberPanel(varo::CMenuObject& screen, uint32_t layerHash, varo::CMenuLayerObject& panel,
                     uint32_t panelOffset, const varo::CMenuNamingSetting& naming, uint32_t position,
                     CharaHandle chara, const PartyBattleValues& values, uint32_t iconKind) {
    SetNamedVisible(panel, naming, "_tex_player"_h, position == 0);
    SetNamedNumber(panel, naming, "text_hp"_h, values.hp);
    // MP is a float, and the number drops the fraction: 37.9 reads 37. The unison bars below use
    // the untruncated value.
    SetNamedNumber(panel, naming, "text_mp"_h, varo::TruncToU32(values.mp));
    SetNamedNumber(panel, naming, "text_exp"_h, values.exp);
    SetNamedNumber(panel, naming, "text_lv"_h, values.level);
    SetNamedNumber(panel, naming, "text_maxhp"_h, values.maxHp);
    SetNamedText(panel, naming, "text_slash"_h, GetSystemTextString("sysmes_unit_slash"_h));

    // The meal: its passive skill names the effect, the status entry names its food.
    char text[kPanelTextCapacity];
    // hasMeal decides here, not the id, so a passive id left in the values without a meal is not
    // shown.
    FormatPassiveName(text, values.hasMeal != 0 ? FindPassiveSkill(values.mealPassiveId) : nullptr);
    SetNamedText(panel, naming, "text_cook_eff0"_h, text);
    const CharaListEntry* status = GetCharaStatus(chara);
    // Stays 0 without a meal, status entry or status data. The food name below then comes out
    // blank, while the icon request is still sent with 0.
    const uint32_t food = values.hasMeal != 0 && status != nullptr && status->status != nullptr ? status->status->nowCookId : 0u;
    if (CMenuIconSwapComponent* icons = FindMenuIconSwap(panel.GetModelObject())) {
        ICON_SWAP_REQUEST request;
        request.node = naming.GetName("mesh_cookicon"_h, 0);
        request.textureSlot = naming.GetName("tex_cookicon"_h, 0);
        request.kind = CMenuIconSwapComponent::kItemIcon;
        request.a = food;
        if (request.node != 0 && request.textureSlot != 0) icons->SetIcon(request);
    }
    if (const uint32_t node = naming.GetName("tex_foodname"_h, 0)) {
        const ItemHeader* item = food != 0 ? GetItemRecord(food) : nullptr;
        // The buffer is emptied and copied even without a food, which wipes the name of an earlier
        // meal.
        text[0] = '\0';
        if (item != nullptr && item->nameText != nullptr) {
            // A meal is a consumable, which has no rarity class: the first rarity's font.
            varo::SetMenuLayerTextFont(panel, node, varo::CalcNameHash(RarityFontName(0)));
            if (!varo::FormatNameByGrammar(text, sizeof text, item->nameText, nullptr)) text[0] = '\0';
            text[sizeof text - 1] = '\0';
        }
        CopyMenuLayerText(panel, node, text);
    }

    char name[kPanelTextCapacity] = {};
    if (const varo::NounInfoRecord* word = GetCharaNameOfStatus(chara)) {
        varo::FormatNameByGrammar(name, sizeof name, word, nullptr);
        name[sizeof name - 1] = '\0';
    }
    SetNamedText(panel, naming, "text_name"_h, name);

    if (varo::CMenuRateAnimeCtrl* gauges = PanelGauges(panel)) {
        // The casts come before the division because integer division would give 0 for any HP
        // below the maximum: 150 of 200 gives 0.75. A maximum of 0 gives an empty gauge instead of
        // a division by zero.
        SetGaugeRate(*gauges, "hp"_h,
                     values.maxHp != 0 ? static_cast<float>(values.hp) / static_cast<float>(values.maxHp) : 0.0f, 0.1f);
        // With no next level amount the gauge is shown full, the opposite of the HP fallback.
        SetGaugeRate(*gauges, "exp"_h,
                     values.nextExp != 0 ? static_cast<float>(values.exp) / static_cast<float>(values.nextExp) : 1.0f,
                     0.1f);
        const UNISON_BARS points = CalcUnisonBars(values.mp, values.maxMp, GetBattleGlobalParam().unisonGuagePerPoint);
        for (uint32_t n = 0; n < kMpBarCount; ++n) {
            const uint32_t bar = naming.GetName("bar_mp"_h, n);
            // The first missing name ends the list, so the bar names must be contiguous from index
            // 0.
            if (bar == 0) break;
            gauges->SetRateById(bar, 0, points.rates[n]);
        }
        // The flag hides only the three groups of marks; the bars above keep their rates.
        const bool hidden = (GetFunyaCtrlFlagWord() & kHideUnisonMarksFlag) != 0;
        for (uint32_t m = 0; m < kUnisonMarkCount; ++m) {
            // Name and background marks follow the points the maximum MP allows, the max marks
            // those currently filled. With 3 owned and 2 full, marks 0 to 2 show their name and 0
            // and 1 also show as max.
            SetNamedVisible(panel, naming, "mesh_uni_name"_h, !hidden && m < points.owned, m);
            SetNamedVisible(panel, naming, "mesh_uni_bg_name"_h, !hidden && m < points.owned, m);
            SetNamedVisible(panel, naming, "mesh_uni_max"_h, !hidden && m < points.full, m);
        }
        constexpr uint32_t kDefaultSet = "Default"_h;
        const uint16_t max = panel.FindAnimationIndex("MAX"_h);
        // Played again only once it has ended, so refilling the panel while it runs does not
        // restart it.
        if (panel.IsAnimationEnd(max, 0, kDefaultSet)) panel.PlayAnimationByIndex(max, 0, kDefaultSet);
    }

    // The member's status icons on the panel's icon row.
    SetUnitStatusIcons(panel, values.addStatusHandle);

    SetNamedVisible(panel, naming, "mesh_cook_time"_h, true);
    // Without a meal the time is formatted from 0 seconds, and its node stays visible.
    FormatCookTime(text, sizeof text, values.hasMeal != 0 ? values.mealSeconds : 0.0f);
    SetNamedText(panel, naming, "text_cooktime"_h, text);

    FillWornCostume(screen, panel, naming);

    const CHARA_BASE_INFO* base = GetCharaBaseOfStatus(chara);
    uint32_t faceNode = naming.GetName("mesh_charaicon"_h, 0);
    // Falls back to the node's literal name when the naming table has no entry, unlike the other
    // nodes here, which are skipped.
    if (faceNode == 0) faceNode = "mesh_charaicon"_h;
    SetMemberFaceIcon(screen, layerHash, panelOffset, position, iconKind, 0, base != nullptr ? base->charaId : 0,
                      faceNode);
}

}  // namespace chara_status_panel_detail

using namespace chara_status_panel_detail;

// The costume comes from the main menu screen, not from a member, so panels filled from the same
// screen show the same one. If the screen is not a CMainMenu, no costume is worn or its item
// record is missing, it returns before writing and the panel keeps its content.
void FillWornCostume(varo::CMenuObject& screen, varo::CMenuLayerObject& panel, const varo::CMenuNamingSetting& naming) {
    const uint32_t nameNode = naming.GetName("text_costume"_h, 0);
    const uint32_t textureNode = naming.GetName("tex_costume"_h, 0);
    if (nameNode == 0 && textureNode == 0) return;
    const auto* menu = dynamic_cast<const CMainMenu*>(&screen);
    const uint32_t costume = menu != nullptr ? menu->GetWornCostume() : 0u;
    const ItemHeader* item = costume != 0 ? GetItemRecord(costume) : nullptr;
    if (item == nullptr) return;
    if (nameNode != 0) {
        char text[kPanelTextCapacity] = {};
        if (item->nameText == nullptr || !varo::FormatNameByGrammar(text, sizeof text, item->nameText, nullptr))
            text[0] = '\0';
        text[sizeof text - 1] = '\0';
        CopyMenuLayerText(panel, nameNode, text);
    }
    CMenuIconSwapComponent* icons = FindMenuIconSwap(panel.GetModelObject());
    ICON_SWAP_REQUEST request;
    request.node = naming.GetName("mesh_costume"_h, 0);
    request.textureSlot = textureNode;
    request.kind = CMenuIconSwapComponent::kItemIcon;
    request.a = costume;
    // The icon needs both the mesh and the texture name; a table that has only the text node still
    // gets the costume's name.
    if (icons != nullptr && request.node != 0 && request.textureSlot != 0) icons->SetIcon(request);
}


// Splits MP into points of perPoint each. With mp 250, maxMp 300 and perPoint 100, points is 2.5,
// so full is 2, the rates are 1, 1, 0.5, 0, 0, 0 and owned is 3.
UNISON_BARS CalcUnisonBars(float mp, uint32_t maxMp, uint32_t perPoint) {
    UNISON_BARS bars;
    // Both divisions below use perPoint, so 0 returns the bars as constructed.
    if (perPoint == 0) return bars;
    const float points = mp > 0.0f ? mp / static_cast<float>(perPoint) : 0.0f;
    bars.full = varo::TruncToU32(points);
    const float fraction = points - static_cast<float>(bars.full);
    // Bars below full are filled, the one at full takes the fraction and the rest are empty. From
    // 6 points up every bar is 1 and the fraction is not shown.
    for (uint32_t n = 0; n < kMpBarCount; ++n) bars.rates[n] = n < bars.full ? 1.0f : n == bars.full ? fraction : 0.0f;
    // Integer division: a maximum of 350 at 100 per point owns 3. The count is not capped at the
    // number of marks; the caller's loop bounds it.
    bars.owned = maxMp / perPoint;
    return bars;
}

// A negative member fills the whole party order, any other value just that position. The tables
// are checked before a panel is touched, so a missing one leaves the screen as it was.
void FillCharaStatusPanel(varo::CMenuObject& screen, uint32_t layerHash, int32_t member, uint32_t iconKind,
                          bool singleLayer) {
    GameDataTableSet* data = GetGameDataContainer();
    const varo::CMenuNamingSetting* naming = FirstCopyNaming(screen, layerHash);
    const IPartyBattleData* battle = GetPartyBattleData();
    if (data == nullptr || naming == nullptr || battle == nullptr || !battle->HasTable()) return;
    const uint32_t from = member < 0 ? 0u : static_cast<uint32_t>(member);
    const uint32_t to = member < 0 ? kOrderCount - 1 : static_cast<uint32_t>(member);
    uint32_t shown = 0;
    // The second condition guards the handle array: a member of 9 gives the range 9 to 9 and fills
    // nothing.
    for (uint32_t position = from; position <= to && position < kOrderCount; ++position) {
        const CharaHandle chara = data->partyStatus.m_Collection.handles[position];
        if (!chara || GetCharaBaseOfStatus(chara) == nullptr) continue;
        const PARTY_CHARA_INFO_P* entry = data->partyStatus.FindPartyMember(chara);
        if (entry == nullptr || entry->partyType != kPartyCharaRegular) continue;
        const uint32_t slot = GetMemberBattleSlot(chara);
        PartyBattleValues values;
        // Slot 0 means the member has no battle slot, so there are no values to show.
        if (slot == 0 || !battle->Read(slot, values)) continue;
        // Copies are handed out by members that passed the checks, not by position: if positions
        // 0, 2 and 3 pass, they use copies 0, 1 and 2. For a single member the offset is 0 with or
        // without singleLayer.
        const uint32_t offset = singleLayer ? 0u : shown;
        // Counted before the panel lookup, so a missing copy still uses up its number and later
        // members keep theirs.
        ++shown;
        varo::CMenuLayerObject* panel = screen.FindLayerObject(layerHash, offset);
        if (panel == nullptr) continue;
        FillMemberPanel(screen, layerHash, *panel, offset, *naming, position, chara, values, iconKind);
    }
}

// Lists the member's passives from the same battle values the status panel reads. Rows beyond the
// last passive are not written, so they keep their earlier text.
void FillMemberPassiveList(varo::CMenuLayerObject& layer, CharaHandle chara) {
    const varo::CMenuNamingSetting* naming = varo::FindLayerNamingSetting(layer);
    const IPartyBattleData* battle = GetPartyBattleData();
    const uint32_t slot = chara ? GetMemberBattleSlot(chara) : 0u;
    PartyBattleValues values;
    if (naming == nullptr || battle == nullptr || slot == 0 || !battle->Read(slot, values)) return;
    uint32_t next = 0;
    for (const uint32_t id : values.passiveIds) {
        if (id == 0) continue;
        if (LoadedGameTable<varo::CResText>(GameDataSlot::BattleSkillText) == nullptr) return;
        char name[kPanelTextCapacity];
        FormatPassiveName(name, FindPassiveSkill(id));
        // The row index advances only for non-zero ids, which closes gaps: ids 12, 0, 31 land in
        // rows 0 and 1. A skill whose name cannot be formed still takes a row, left blank.
        const uint32_t node = naming->GetName("text_skill"_h, next++);
        if (node == 0) return;
        CopyMenuLayerText(layer, node, name);
    }
}

// Addresses its nodes by fixed names instead of a naming table. An id of 0 or an unknown one
// blanks both name and description, so the panel can be cleared that way.
void FillPassiveSkillPanel(varo::CMenuLayerObject& layer, uint32_t skillId) {
    CopyMenuLayerText(layer, "text_mp_title"_h, "");
    CopyMenuLayerText(layer, "text_mp"_h, "");
    const PassiveSkillRecord* skill = FindPassiveSkill(skillId);
    char name[kPanelTextCapacity];
    FormatPassiveName(name, skill);
    // The description is the skill text table's text under the name's id: the passive skill
    // records carry no description id of their own.
    const auto* texts = LoadedGameTable<varo::CResText>(GameDataSlot::BattleSkillText);
    const uint32_t nameId = skill != nullptr ? passive_fields::NameTextId(*skill) : 0u;
    const char* info = texts != nullptr && nameId != 0 ? texts->FindText(nameId, 0) : nullptr;
    CopyMenuLayerText(layer, "text_skill"_h, name);
    CopyMenuLayerText(layer, "text_skill_info"_h, info != nullptr ? info : "");
    layer.SetNodeVisible("mesh_icon"_h, false);
}

}  // namespace vesk
