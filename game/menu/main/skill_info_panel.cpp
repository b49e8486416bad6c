/*
 * Gathers one skill's data into a few plain rows and then writes those rows to the named parts of
 * a menu layer. The panel entry points differ only in how they select a variant and in their
 * style, and all of them end in FillSkillPanelAs. Names, icons and learned state come from the
 * game tables and the character, while costs and looked-up power come from the battle through the
 * IBattleSkillLookup seam. No state is kept here between calls, so a new level, skill or selection
 * shows only after another fill. SetupSkillButtonHint is independent of that path and touches only
 * the shortcut text.
 */
#include "game/menu/main/skill_info_panel.h"

#include "engine/file/res_text.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/game_data_slots.h"
#include "game/data/loaded_table.h"
#include "game/data/text_queries.h"
#include "game/menu/menu_ctrl_text.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/menu_panel_parts.h"
#include "game/menu/menu_text_resolve.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/party_operations.h"
#include "game/save/party/party_battle_data.h"
#include "game/system/seam.h"

namespace vesk {
namespace skill_info_panel_detail {

using varo::operator""_h;

// Row 0 is the skill itself, and variant entry i goes to row i + 1, so entries 0 and 1 have rows.
constexpr uint32_t kSkillRows = 3;
constexpr uint32_t kFunyaSlots = 3;
constexpr uint32_t kLevelTextSize = 256;
constexpr uint32_t kSkillNameSize = 256;
constexpr int32_t kPowerFromLookup = 1000;
constexpr uint8_t kKindGroup = CMenuIconSwapComponent::kGroupTexture;

// Null when the table cannot be had; each caller here tests for it before use.
const GDSBattleCmd* SkillCommands() {
    return LoadedGameTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
}

// Id 0 means no skill and gives null without a search, so callers can pass an empty id.
const TechnicRecord* SkillRecord(uint32_t skillId) {
    const auto* technics = LoadedGameTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
    return technics != nullptr && skillId != 0 ? technics->FindBattleTechnicRecord(skillId) : nullptr;
}

// A variant's record: the skill of its command's id, else the skill whose command it is, else the
// base skill's.
const TechnicRecord* VariantRecord(uint32_t cmdId, uint32_t baseSkillId) {
    const auto* technics = LoadedGameTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
    if (technics == nullptr) return nullptr;
    const TechnicRecord* record = cmdId != 0 ? technics->FindBattleTechnicRecord(cmdId) : nullptr;
    if (record == nullptr && cmdId != 0) record = technics->FindTechnicBySecondKey(cmdId);
    if (record == nullptr && baseSkillId != 0) record = technics->FindBattleTechnicRecord(baseSkillId);
    return record;
}

// The level bonus counts its float value when that is above 0, else its integer one.
int32_t LevelBonusOf(uint32_t cmdId, uint8_t level) {
    const GDSBattleCmd* commands = SkillCommands();
    const BtlCmdLevelEffInfo* bonus =
        commands != nullptr ? commands->FindCmdLevelEffect(cmdId, level) : nullptr;
    if (bonus == nullptr) return 0;
    // Both branches meet as a float and are cut toward zero: a value3 of 2.75 adds 2, and a value3
    // of 0 or below falls back to value2.
    return varo::TruncToI32(bonus->value3 > 0.0f ? bonus->value3 : bonus->value2);
}

// Every copy of a panel layer is named through its first copy's table.
const varo::CMenuNamingSetting* SkillPanelNaming(const varo::CMenuObject& menu,
                                                 const varo::CMenuLayerObject& layer) {
    const varo::CMenuLayerObject* first = menu.FindLayerInstance(layer.m_nameHash, 0);
    return first != nullptr ? varo::FindLayerNamingSetting(*first) : nullptr;
}

// Separates the two looks of the panel. iconPack applies to the skill's own icon only; the Funya
// and element icons are always taken from "common".
struct SkillPanelStyle {
    uint32_t iconPack;
    bool selects;  // the selected variant and the highlight layer count
};

// What selects a variant: its command (a Funya command id), or the skill it stands for.
struct SkillPanelSelection {
    // Each entry point sets at most one of the two fields; with both 0 no variant is selected.
    uint32_t funyaCmdId = 0;
    uint32_t variantSkillId = 0;
};

bool IsSelectedVariant(const BtlFunyaComboEntry& entry, const SkillPanelSelection& selection) {
    const auto cmdId = static_cast<uint32_t>(entry.cmdId);
    if (selection.funyaCmdId != 0 && cmdId == selection.funyaCmdId) return true;
    if (selection.variantSkillId == 0) return false;
    // The base skill is left out of this search. Otherwise a variant without a record of its own
    // would resolve to the base skill and count as selected whenever variantSkillId named that
    // skill.
    const TechnicRecord* own = VariantRecord(cmdId, 0);
    return own != nullptr && own->id == selection.variantSkillId;
}

bool FillSkillPanelAs(varo::CMenuObject& menu, varo::CMenuLayerObject& layer, uint32_t skillId,
                      CharaHandle chara, const SkillPanelSelection& selection,
                      varo::CMenuLayerObject* highlight, const SkillPanelStyle& style) {
    const MenuPanelParts parts{layer, SkillPanelNaming(menu, layer)};
    // The component is requested only once a naming table was found, and both checks come before
    // the first part is written, so a failed call leaves the displayed parts alone.
    CMenuIconSwapComponent* icons = parts.naming != nullptr ? GetOrAddIconSwapComponent(layer) : nullptr;
    const auto* texts = LoadedGameTable<varo::CResText>(GameDataSlot::BattleSkillText);
    if (icons == nullptr || texts == nullptr) return false;

    // 1-2: the level and the skill's own row.
    const uint8_t level = chara ? GetCharaSkillLevel(chara, skillId) : 0;
    // Rows start zeroed and step 7 writes all of them, filled or not. That is what clears names
    // and numbers left by the skill shown before.
    SKILL_INFO_ROW rows[kSkillRows];
    uint32_t command = 0;
    if (const TechnicRecord* record = SkillRecord(skillId)) {
        // The command stays 0 without a skill record, which also rules out the variant lookup
        // below.
        command = GetSkillCommand(skillId);
        FillSkillCmdRow(rows[0], command, level);
        rows[0].nameId = technic_fields::NameTextId(*record);
        rows[0].descriptionId = technic_fields::DescTextId(*record);
        rows[0].iconId = technic_fields::IconId(*record);
    }

    // 3-4: the Funya variants.
    varo::CMenuLayerObject* marked = style.selects ? highlight : nullptr;
    // Without a highlight layer the naming table is null, so the highlight calls have no part to
    // act on.
    const MenuPanelParts marks{marked != nullptr ? *marked : layer,
                               marked != nullptr ? varo::FindLayerNamingSetting(*marked) : nullptr};
    // Everything optional is hidden first because the loop below only switches parts on; a variant
    // it skips would otherwise keep the previous skill's icon and mark.
    for (uint32_t i = 0; i < 2; ++i) marks.Node("highlight"_h, false, i);
    for (uint32_t i = 0; i < kFunyaSlots; ++i) {
        parts.Node("mesh_funya_icon"_h, false, i);
        parts.TextVisible("text_funya_num"_h, false, i);
    }
    const GDSBattleCmd* commands = SkillCommands();
    const BtlFunyaComboRecord* combo =
        commands != nullptr && command != 0 ? commands->FindFunyaCombo(command) : nullptr;
    // The count comes from data, so it is capped at the size of the entries array before it is
    // used as a loop bound.
    const uint32_t entries =
        combo != nullptr
            ? (combo->entryCount < kBtlFunyaComboEntries ? combo->entryCount : kBtlFunyaComboEntries)
            : 0u;
    // The selection has to be known before any variant is shown, because it also decides about the
    // entries in front of it. If several entries match, the last one wins.
    int32_t selected = -1;
    for (uint32_t i = 0; style.selects && i < entries; ++i) {
        if (IsSelectedVariant(combo->entries[i], selection)) selected = static_cast<int32_t>(i);
    }
    for (uint32_t i = 0; i < entries; ++i) {
        const BtlFunyaComboEntry& entry = combo->entries[i];
        const auto variantCmd = static_cast<uint32_t>(entry.cmdId);
        // With entry 1 selected, entries 0 and 1 show even if not learned, while entry 2 still
        // needs to be learned. With selected at -1 only learned variants pass.
        const bool reached = selected >= 0 && static_cast<int32_t>(i) <= selected;
        if (!IsCharaTechnicLearned(chara, variantCmd) && !reached) continue;
        const TechnicRecord* record = VariantRecord(variantCmd, static_cast<uint32_t>(combo->baseSkillId));
        if (record == nullptr) continue;
        // Entry 2 would need row 3, which does not exist, so such an entry gets its Funya icon and
        // count but no name, power or cost.
        if (i + 1 < kSkillRows) {
            // Variants are computed at the base skill's level, not at a level of their own.
            FillSkillCmdRow(rows[i + 1], variantCmd, level);
            rows[i + 1].nameId = technic_fields::NameTextId(*record);
        }
        if (static_cast<int32_t>(i) == selected) marks.Node("highlight"_h, true, i);
        parts.Node("mesh_funya_icon"_h, true, i);
        parts.TextVisible("text_funya_num"_h, true, i);
        if (entry.hasIcon == 0) continue;
        char count[16];
        varo::FormatToBuffer(count, sizeof count, "\xC3\x97%u", static_cast<uint32_t>(entry.funyaCount));
        parts.Text("text_funya_num"_h, count, i);
        parts.Icon(icons, "mesh_funya_icon"_h, "tex_funya_icon"_h, kKindGroup, "common"_h, "common"_h,
                   GetFunyaIconName(entry.funyaKind), i);
    }

    // 5: the skill's icon and description.
    parts.Icon(icons, "mesh_icon"_h, "tex_icon"_h, kKindGroup, "skill"_h, style.iconPack, rows[0].iconId);
    parts.Text("text_skill_info"_h,
               rows[0].descriptionId != 0 ? texts->FindText(rows[0].descriptionId, 0) : nullptr);

    // 6: the level.
    if (level != 0 && parts.Name("text_skill_lv"_h) != 0) {
        char text[kLevelTextSize];
        const TextEntry source = GetSystemTextById("sysmes_magic_level"_h);
        FormatValueText(text, sizeof text, source != nullptr ? *source : nullptr, level);
        parts.Text("text_skill_lv"_h, text);
    }
    parts.TextVisible("text_skill_lv"_h, level != 0);
    parts.Node("mesh_skill_lv_bg"_h, level != 0);
    const varo::NounInfoRecord* ownName = rows[0].nameId != 0 ? GetBattleSkillWord(rows[0].nameId) : nullptr;
    parts.TextVisible("text_skill_power_title"_h, ownName != nullptr);

    // 7: the rows.
    for (uint32_t i = 0; i < kSkillRows; ++i) {
        const SKILL_INFO_ROW& row = rows[i];
        const varo::NounInfoRecord* word = row.nameId != 0 ? GetBattleSkillWord(row.nameId) : nullptr;
        char name[kSkillNameSize] = {};
        // The buffer starts as an empty string, so a row without a word still writes its text part
        // and blanks it.
        if (word != nullptr) varo::FormatNameByGrammar(name, sizeof name, word, nullptr);
        parts.Text("text_skill"_h, name, i);
        // A cost of 0 is shown as blank, but a power of 0 as "---". The power text is hidden
        // altogether when the row has no word.
        if (row.mp != 0)
            parts.Number("text_mp"_h, row.mp, i);
        else
            parts.Text("text_mp"_h, "", i);
        if (row.power != 0)
            parts.Number("text_power"_h, row.power, i);
        else
            parts.Text("text_power"_h, "---", i);
        parts.TextVisible("text_power"_h, word != nullptr, i);
        parts.Node("mesh_ug"_h, word != nullptr, i);
        // The element number picks the copy of "tex_elem_type" in the naming table, and that name
        // is the icon to show. The layer's data must therefore list these names in element order.
        parts.Icon(icons, "mesh_elem"_h, "tex_elem"_h, kKindGroup, "common"_h, "common"_h,
                   parts.Name("tex_elem_type"_h, row.element), i);
    }
    return true;
}

}  // namespace skill_info_panel_detail

using namespace skill_info_panel_detail;

// Works in two passes: the grammar pass expands the source into a local buffer while leaving the
// tag to be filled, then the tag pass writes to `out`. For a source "Lv <VALUE1>" and value 12 the
// result is "Lv 12".
bool FormatValueText(char* out, uint32_t capacity, const char* source, int32_t value) {
    if (out == nullptr || capacity == 0) return false;
    char expanded[1024];
    varo::ExpandGrammarText(expanded, sizeof expanded, source != nullptr ? source : "", "VALUE1", nullptr,
                            nullptr, 0, nullptr, nullptr, 0);
    // The longest "%d" result for 32 bits, -2147483648, takes 12 bytes with its terminator and
    // fits.
    char number[16];
    varo::FormatToBuffer(number, sizeof number, "%d", value);
    const varo::NamedTagEntry tags[] = {{"VALUE1"_h, number}};
    varo::NamedTagTable table{tags, 1};
    return varo::ReplaceDelimitedText(out, capacity, expanded, varo::kNamedTagKeepDesc, &table);
}

uint32_t GetSkillCommand(uint32_t skillId) {
    const TechnicRecord* record = SkillRecord(skillId);
    if (record == nullptr) return 0;
    const IBattleSkillLookup* battle = Seam<IBattleSkillLookup>::Get();
    // secondKey is a command list id; the battle turns it into the command whose cost and power
    // the panel shows.
    return battle != nullptr ? battle->GetLastListCommand(record->secondKey) : record->secondKey;
}

// Returns early without touching the row when the battle, the table or the command is missing, so
// callers should pass a freshly zeroed row.
void FillSkillCmdRow(SKILL_INFO_ROW& row, uint32_t cmdId, uint8_t level) {
    const IBattleSkillLookup* battle = Seam<IBattleSkillLookup>::Get();
    const GDSBattleCmd* commands = SkillCommands();
    if (battle == nullptr || commands == nullptr || cmdId == 0) return;
    const uint32_t divisor = GetBattleGlobalParam().unisonGuagePerPoint;
    const uint32_t cost = battle->GetCmdMpCost(cmdId);
    // The division drops the remainder: a cost of 250 with a divisor of 100 shows 2. The cost is
    // stored before the record lookup, so a command without a record still shows it.
    row.mp = divisor != 0 ? cost / divisor : cost;
    const BtlCmdRecord* record = commands->FindBattleCmdRecord(cmdId);
    if (record == nullptr) return;
    // The command may hand its power and element to another command.
    const auto target = static_cast<uint32_t>(record->secondId);
    // Only one redirect is followed, and a target without a record keeps the original command.
    // Cost and level bonus stay with the original cmdId.
    if (target != 0 && target != cmdId) {
        if (const BtlCmdRecord* redirected = commands->FindBattleCmdRecord(target)) record = redirected;
    }
    SKILL_CMD_FACTS facts;
    // The result is not tested because a failed lookup leaves `facts` at its zero defaults, which
    // give element 0 and no looked-up power.
    battle->LookupCmd(static_cast<uint32_t>(record->cmdId), facts);
    row.element = facts.element;
    // The record's own power comes first: a value23 of 60 and a bonus of 2 give 62. With value23
    // at 0, kind 1000 and a looked-up power of 40, the row gets 42.
    row.power = record->value23 != 0             ? int32_t{record->value23}
                : facts.kind == kPowerFromLookup ? facts.power
                                                 : 0;
    row.power += LevelBonusOf(cmdId, level);
}

bool FillSkillInfo(varo::CMenuObject& menu, varo::CMenuLayerObject& layer, uint32_t skillId,
                   CharaHandle chara, uint32_t funyaCmdId, varo::CMenuLayerObject* highlight) {
    // The selection is by command id, compared directly with each entry's cmdId.
    return FillSkillPanelAs(menu, layer, skillId, chara, {funyaCmdId, 0}, highlight, {"skill"_h, true});
}

bool FillSkillExInfo(varo::CMenuObject& menu, varo::CMenuLayerObject& layer, uint32_t skillId,
                     CharaHandle chara) {
    return FillSkillPanelAs(menu, layer, skillId, chara, {}, nullptr, {"skill_ex"_h, false});
}

bool FillSkillPanel(varo::CMenuObject& menu, varo::CMenuLayerObject& layer, uint32_t skillId,
                    CharaHandle chara) {
    return FillSkillExInfo(menu, layer, skillId, chara);
}

bool FillMagicSkillPanel(varo::CMenuObject& menu, varo::CMenuLayerObject& layer, uint32_t skillId,
                         CharaHandle chara, uint32_t secondSkillId, varo::CMenuLayerObject* highlight) {
    // The selection is by skill id, so each entry's command is first resolved to its own skill
    // record.
    return FillSkillPanelAs(menu, layer, skillId, chara, {0, secondSkillId}, highlight, {"skill"_h, true});
}

void SetupSkillButtonHint(varo::CMenuObject& menu, varo::CMenuLayerObject& item, uint32_t skillId,
                          CharaHandle chara) {
    static constexpr const char* kDirections[4] = {"<CMD_BTL_SKILL_UP>", "<CMD_BTL_SKILL_RIGHT>",
                                                   "<CMD_BTL_SKILL_DOWN>", "<CMD_BTL_SKILL_LEFT>"};
    static constexpr const char* kNumbers[4] = {"<CMD_BTL_SKILL_01>", "<CMD_BTL_SKILL_02>",
                                                "<CMD_BTL_SKILL_03>", "<CMD_BTL_SKILL_04>"};
    const MenuPanelParts parts{item, SkillPanelNaming(menu, item)};
    const uint32_t part = parts.Name("text_button"_h);
    if (part == 0) return;
    const IPartyBattleData* battle = GetPartyBattleData();
    const uint32_t slot = chara ? GetMemberBattleSlot(chara) : 0u;
    PartyBattleValues values;
    int32_t shortcut = -1;
    // A skill id of 0 is refused here, since it would match any shortcut that holds 0.
    if (battle != nullptr && slot != 0 && skillId != 0 && battle->Read(slot, values)) {
        // Counting down leaves the lowest match: a skill on shortcuts 1 and 3 ends with 1, giving
        // the right direction and "<CMD_BTL_SKILL_02>".
        for (int32_t n = 3; n >= 0; --n) {
            if (values.shortcutSkillIds[n] == skillId) shortcut = n;
        }
    }
    if (shortcut >= 0) {
        if (CMenuCtrlTextComponent* text = FindMenuCtrlText(item.GetModelObject())) {
            text->SetTextString(part, kDirections[shortcut], 0, false, false);
            text->SetTextString(part, kNumbers[shortcut], 0, true, true);
        }
    }
    parts.TextVisible("text_button"_h, shortcut >= 0);
}

}  // namespace vesk
