// The funya information panel (see funya_info_layer.h).
#include "game/menu/kingdom/funya_info_layer.h"

#include <cstdio>
#include <iterator>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/battle_passive_skill.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/chara/funya_param_fields.h"
#include "game/data/game_data_slots.h"
#include "game/data/loaded_table.h"
#include "game/data/record_lookups.h"
#include "game/data/text_queries.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/menu_panel_parts.h"
#include "game/menu/menu_text_resolve.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/party/chara_status.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"

namespace vesk {
namespace funya_info_layer_detail {

using varo::operator""_h;

// FunyaInfoWord takes its buffer as an array of exactly this size, so the name buffer in
// FillFunyaInfo has to be declared with the same constant.
constexpr uint32_t kFunyaInfoText = 256;
constexpr uint32_t kFunyaInfoRows = 4;
constexpr uint32_t kFunyaInfoPassiveSlots = 4;
constexpr uint32_t kFunyaInfoTechniques = 3;
// Both ends of the range count as placed; a squad whose teamId is 0 or above 4 does not bring up
// the placement mark.
constexpr uint16_t kFunyaInfoFirstSquadSlot = 1;
constexpr uint16_t kFunyaInfoLastSquadSlot = 4;

// The buffer holds a terminated text on return: it is emptied first, so a null word gives "", and
// the last byte is forced to zero whatever the formatter wrote.
void FunyaInfoWord(char (&out)[kFunyaInfoText], const varo::NounInfoRecord* word) {
    out[0] = '\0';
    if (word != nullptr) varo::FormatNameByGrammar(out, sizeof out, word, nullptr);
    out[sizeof out - 1] = '\0';
}

const char* FunyaInfoSystemText(uint32_t id) {
    const char* text = GetSystemTextString(id);
    return text != nullptr ? text : "";
}

// A part of 0 stands for a name the naming table does not have, so callers can hand over the
// result of parts.Name unchecked. A null text empties the part.
void FunyaInfoText(const varo::CMenuLayerObject& layer, uint32_t part, const char* text) {
    if (part != 0) CopyMenuLayerText(layer, part, text != nullptr ? text : "");
}

// The value is narrowed to int to match the %d and %02d formats passed in; a format with another
// conversion would read the argument wrongly.
void FunyaInfoNumber(const varo::CMenuLayerObject& layer, uint32_t part, const char* format, int64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, format, static_cast<int>(value));
    FunyaInfoText(layer, part, text);
}

// The node ends with the visibility it had before the call, so a caller that wants the icon seen
// has to show the node itself.
void FunyaInfoIcon(varo::CMenuLayerObject& layer, uint32_t node, uint32_t slot, uint32_t group, uint32_t set,
                   uint32_t texture) {
    SetLayerIcon(layer, node, slot, group, set, texture, false);
}

// For textures numbered by a value: the name is printed and then hashed, so "element0%d" with 3
// asks for the texture "element03".
void FunyaInfoFormattedIcon(varo::CMenuLayerObject& layer, uint32_t node, uint32_t slot, uint32_t group, uint32_t set,
                            const char* format, uint32_t value) {
    char name[32];
    std::snprintf(name, sizeof name, format, value);
    FunyaInfoIcon(layer, node, slot, group, set, varo::CalcNameHash(name));
}

// One skill of a row: its name word and description.
struct FunyaInfoSkill {
    // Both may be null for a skill without text; the row or detail part is then written empty
    // instead of keeping an earlier skill's text.
    const varo::NounInfoRecord* word = nullptr;
    const char* description = nullptr;
};

// The skills a funya's records name, taken in turn: the passives of its stat block (at most four
// slots read in all) and the techniques of its funya block (at most three).
struct FunyaInfoSkillSource {
    // The records and tables are held by reference and have to outlive the source. The technique
    // table is a pointer because it may be missing, in which case NextTechnique finds nothing.
    const BattleParamRecord& stats;
    const FunyaParamRecord& funya;
    const GDSBattlePassiveSkill& passives;
    const GDSBattleTechnic* technics;
    const varo::CResText& texts;
    // Both counters live on between calls, so a later row goes on from the slot after the last one
    // read.
    uint32_t passiveRead = 0;
    uint32_t techniqueRead = 0;

    // Slots with id 0 or without a record are passed over and use up no row. With the ids 0, 12,
    // 0, 7, all but the zeros having records, the first call returns 12 and leaves the counter at
    // 2, the second returns 7 and leaves it at 4, and the third returns false.
    bool NextPassive(FunyaInfoSkill& out) {
        while (passiveRead < kFunyaInfoPassiveSlots) {
            // The counter moves on before the lookup, so a slot that is passed over is not read
            // again and the loop ends.
            const int32_t id = stats.unlocks[passiveRead++].id;
            const PassiveSkillRecord* skill =
                id != 0 ? passives.FindBattlePassiveSkillRecord(static_cast<uint32_t>(id)) : nullptr;
            if (skill == nullptr) continue;
            const uint32_t nameId = passive_fields::NameTextId(*skill);
            // The passive records carry no description id: their description is the skill
            // text under the name's id.
            out.word = nameId != 0 ? GetBattleSkillWord(nameId) : nullptr;
            out.description = nameId != 0 ? texts.FindText(nameId, 0) : nullptr;
            return true;
        }
        return false;
    }
    // Works like NextPassive on the technique slots, but takes the description from the record's
    // own text id. Without the technique table the slots are run through and the result is false.
    bool NextTechnique(FunyaInfoSkill& out) {
        while (techniqueRead < kFunyaInfoTechniques) {
            const uint32_t id = funya_param_fields::Technique(funya, techniqueRead++);
            const TechnicRecord* technic = id != 0 && technics != nullptr ? technics->FindBattleTechnicRecord(id) : nullptr;
            if (technic == nullptr) continue;
            const uint32_t nameId = technic_fields::NameTextId(*technic);
            const uint32_t descId = technic_fields::DescTextId(*technic);
            out.word = nameId != 0 ? GetBattleSkillWord(nameId) : nullptr;
            out.description = descId != 0 ? texts.FindText(descId, 0) : nullptr;
            return true;
        }
        return false;
    }
};

// Searches the party's squad list for the handle. A matching squad outside the slot range does not
// end the search, since a later entry may still match inside it.
bool IsFunyaInSquadSlot(uint32_t handle) {
    const GameDataTableSet* data = GetGameDataContainer();
    // Handle 0 is turned away first, otherwise a list entry that holds 0 would match it.
    if (data == nullptr || handle == 0) return false;
    for (const PARTY_FUNYA_INFO_P& squad : data->partyStatus.m_InfoPermanent.partyFunyaList.m_buffer) {
        if (squad.charaHdl.value == handle && squad.teamId >= kFunyaInfoFirstSquadSlot &&
            squad.teamId <= kFunyaInfoLastSquadSlot)
            return true;
    }
    return false;
}

// Empties the name, level and counts and hides three nodes. The skill rows, personality, cost and
// element are not touched here and keep what the last fill drew.
void ClearFunyaInfo(varo::CMenuLayerObject& layer, const MenuPanelParts& parts) {
    parts.Text("text_funyaname"_h, "");
    // A fill with `inactiveName` may have left the inactive font on the name, so the normal one is
    // put back along with the empty text.
    parts.Font("text_funyaname"_h, parts.FontOfGroup("font_funyaname"_h));
    parts.Text("text_lv"_h, "");
    for (uint32_t part : {"_text_count00"_h, "_text_count01"_h, "_text_count02"_h, "_text_skill_count01"_h,
                          "_text_skill_count02"_h})
        FunyaInfoText(layer, part, "");
    for (uint32_t node : {"_230_ic00"_h, "_210_ic00"_h, "_220_check_ic00"_h}) layer.SetNodeVisible(node, false);
}

// Runs in two modes: a non-zero handle reads the live status, otherwise `paramId` gives the base
// values of the kind. It first collects the records, then draws icons, name, values and skill
// rows, and ends with the placement mark. Several lookups can end it early, and the order of the
// steps decides what has been drawn by then.
void FillFunyaInfo(varo::CMenuLayerObject& layer, const MenuPanelParts& parts, uint32_t handle, uint32_t paramId,
                   uint32_t detailRow, bool inactiveName) {
    using namespace funya_param_fields;
    const bool charaMode = handle != 0;
    const CharaListEntry* status = nullptr;
    const CHARA_BASE_INFO* base = nullptr;
    const CHARA_PARAM_INFO* param = nullptr;
    if (charaMode) {
        status = GetCharaStatus(CharaHandle{handle});
        // Both the status and the work block are dereferenced further down in this mode, so a
        // handle lacking either ends the fill before anything is drawn.
        if (status == nullptr || status->status == nullptr || status->work == nullptr) return;
        base = GetCharaBaseOfStatus(CharaHandle{handle});
        param = GetCharaStatusParam(CharaHandle{handle});
    } else {
        param = GetCharaParam(paramId);
        // The kind mode reaches the base record through the parameter record, so the parameter
        // record has to be found first.
        base = param != nullptr ? GetCharaBase(param->charaBaseId) : nullptr;
    }
    const auto* texts = LoadedGameTable<varo::CResText>(GameDataSlot::BattleSkillText);
    // Checked ahead of the first drawing call: the references below need the records, and a panel
    // that fails here keeps its old content as a whole. The skill texts are required too, although
    // they are read only for the skill descriptions.
    if (base == nullptr || param == nullptr || param->funyaParams == nullptr || param->battleParams == nullptr ||
        texts == nullptr)
        return;
    const FunyaParamRecord& funya = *param->funyaParams;
    const BattleParamRecord& stats = *param->battleParams;
    const uint32_t charaId = param->charaBaseId;

    FunyaInfoIcon(layer, "_220_para_dic00"_h, "para_dic00"_h, "common"_h, "common"_h, "para_ic01"_h);
    FunyaInfoIcon(layer, "_220_para_dic01"_h, "para_dic01"_h, "common"_h, "common"_h, "para_ic04"_h);
    // The character base id itself serves as the texture's name hash. Both nodes are shown
    // afterwards because ClearFunyaInfo hides them and FunyaInfoIcon would leave them hidden.
    for (uint32_t node : {"_230_ic00"_h, "_210_ic00"_h}) {
        FunyaInfoIcon(layer, node, "fnya_dic01"_h, "funya"_h, "funya"_h, charaId);
        layer.SetNodeVisible(node, true);
    }
    FunyaInfoIcon(layer, "_220_f_para_dic01"_h, "f_dic01"_h, "common"_h, "common"_h, "f_para01"_h);
    FunyaInfoIcon(layer, "_220_f_para_dic02"_h, "f_dic01"_h, "common"_h, "common"_h, "f_para01"_h);
    FunyaInfoIcon(layer, "_220_f_para_dic03"_h, "f_dic02"_h, "common"_h, "common"_h, "f_para02"_h);
    FunyaInfoIcon(layer, "_220_f_para_dic04"_h, "f_dic03"_h, "common"_h, "common"_h, "f_para03"_h);
    // Element 0 means no icon. Otherwise the node is shown before the icon is set, because
    // SetLayerIcon puts back the visibility it finds.
    if (const uint8_t element = Element(funya); element != 0) {
        layer.SetNodeVisible("_220_elem_ic01"_h, true);
        FunyaInfoFormattedIcon(layer, "_220_elem_ic01"_h, "elem_dic00"_h, "common"_h, "common"_h, "element0%d", element);
    } else {
        layer.SetNodeVisible("_220_elem_ic01"_h, false);
    }
    const auto* technics = LoadedGameTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
    // The type icon looks at technique slot 0 alone; unlike NextTechnique it does not go on to the
    // next slot when this one is empty.
    const uint32_t ownSkill = Technique(funya, 0);
    const TechnicRecord* own = ownSkill != 0 && technics != nullptr ? technics->FindBattleTechnicRecord(ownSkill) : nullptr;
    if (own != nullptr && technic_fields::IconId(*own) != 0)
        FunyaInfoIcon(layer, "_220_f_skill_dic01"_h, "fnya_dic02"_h, "skill"_h, "skill_f"_h, technic_fields::IconId(*own));
    else
        layer.SetNodeVisible("_220_f_skill_dic01"_h, false);

    char text[kFunyaInfoText];
    // The name needs both a word in the base record and a part in the naming table. When the
    // naming has no such font, the part keeps the font it has.
    if (base->nameText != nullptr && parts.Name("text_funyaname"_h) != 0) {
        FunyaInfoWord(text, base->nameText);
        parts.Text("text_funyaname"_h, text);
        const uint32_t font = parts.FontOfGroup(inactiveName ? "font_funyaname_deactive"_h : "font_funyaname"_h);
        if (font != 0) parts.Font("text_funyaname"_h, font);
    }
    // The level is the low byte of nowLv, so 0x0107 would show as 7. A kind without a live funya
    // counts as level 1, which goes with the level1 values used for it below.
    const uint32_t level = charaMode ? (status->status->nowLv & 0xFFu) : 1u;
    FunyaInfoNumber(layer, parts.Name("text_lv"_h), "%d", level);
    FunyaInfoWord(text, GetSystemText("sys_lv"_h));
    parts.Text("text_lvStr"_h, text);
    FunyaInfoText(layer, "_text_info02"_h, FunyaInfoSystemText("strategy_cost"_h));
    FunyaInfoText(layer, "_text_info01"_h, FunyaInfoSystemText("strategy_personnel"_h));
    // A layout whose naming has no maximum part gets neither the member count nor the slash. For a
    // kind the current count is 0, written "00", and the maximum comes from the record.
    if (parts.Name("text_funyaMax"_h) != 0) {
        FunyaInfoNumber(layer, "_text_count01"_h, "%02d", charaMode ? status->status->funyaNum : 0);
        FunyaInfoNumber(layer, parts.Name("text_funyaMax"_h), "%02d",
                        charaMode ? status->work->perLevelLimit : MemberCapacity(funya));
        FunyaInfoText(layer, "_text_count02"_h, FunyaInfoSystemText("sysmes_unit_slash"_h));
    }
    // Value 2 goes to the first count and value 0 to the second. The live totals and the level 1
    // values are read with the same indices, so both modes have to be changed together.
    FunyaInfoNumber(layer, "_text_skill_count01"_h, "%02d",
                    charaMode ? GetCharaStatTotal(*status->work, 2) : stats.level1[2]);
    FunyaInfoNumber(layer, "_text_skill_count02"_h, "%02d",
                    charaMode ? GetCharaStatTotal(*status->work, 0) : stats.level1[0]);
    GetFunyaPersonalityName(text, sizeof text, Personality(funya));
    FunyaInfoText(layer, "_text_personal"_h, text);
    // The cost becomes part of a digit texture's name: a cost of 3 asks for "db_no03".
    FunyaInfoFormattedIcon(layer, "_220_tac_cst_ic01"_h, "tac_cst_dic00"_h, "font"_h, "font02"_h, "db_no0%d", Cost(funya));

    const auto* passives = LoadedGameTable<GDSBattlePassiveSkill>(GameDataSlot::BattlePassiveSkill);
    // The source below binds the table by reference. Returning here keeps the values drawn so far
    // and leaves the skill rows and the placement mark as they were.
    if (passives == nullptr) return;
    FunyaInfoSkillSource source{stats, funya, *passives, technics, *texts};
    // Row 0 and row 3 show passives, rows 2 and 1 (in that order) techniques.
    constexpr struct {
        // Counted from 0, while the text part names and `detailRow` count from 1.
        uint32_t row;
        bool passive;
    } kPasses[kFunyaInfoRows] = {{0, true}, {2, false}, {1, false}, {3, true}};
    // The order of the passes decides which skill lands where, since the source hands them out in
    // turn. With passives A and B and techniques X, Y and Z, row 0 gets A, row 2 gets X, row 1
    // gets Y and row 3 gets B; Z is not shown.
    for (const auto& pass : kPasses) {
        FunyaInfoSkill skill;
        // The first pass without a skill ends the whole fill, so the rows of later passes and the
        // placement mark keep their earlier state.
        if (!(pass.passive ? source.NextPassive(skill) : source.NextTechnique(skill))) return;
        FunyaInfoWord(text, skill.word);
        char part[24];
        // Row 0 writes the part "_text_skillname01", row 3 the part "_text_skillname04".
        std::snprintf(part, sizeof part, "_text_skillname0%u", pass.row + 1);
        FunyaInfoText(layer, varo::CalcNameHash(part), text);
        // A `detailRow` of 0 equals no row number, so the detail parts are then left alone.
        if (detailRow != pass.row + 1) continue;
        FunyaInfoText(layer, "_text_skillname012"_h, text);
        FunyaInfoText(layer, "_text_skill_info01"_h, skill.description);
        // Gives the number of the row's own type icon set above: rows 0 and 1 both use "f_para01",
        // row 2 "f_para02" and row 3 "f_para03".
        FunyaInfoFormattedIcon(layer, "_220_f_para_dic00"_h, "f_dic00"_h, "common"_h, "common"_h, "f_para%02d",
                               pass.row == 0 ? 1 : pass.row);
    }
    // A funya kind alone is never placed: its parameter id names no squad.
    layer.SetNodeVisible("_220_check_ic00"_h, charaMode && IsFunyaInSquadSlot(handle));
}

}  // namespace funya_info_layer_detail

void SetLayerIcon(varo::CMenuLayerObject& layer, uint32_t node, uint32_t slot, uint32_t group, uint32_t set,
                  uint32_t texture, bool shownWhenLoaded) {
    CMenuIconSwapComponent* icons = FindMenuIconSwap(layer.GetModelObject());
    // Tested before the node is hidden, so a model without the component keeps the node as it is.
    if (icons == nullptr) return;
    // Has to be read before the next line hides the node, or the visibility put back at the end
    // would be false every time.
    const bool wasVisible = layer.IsNodeVisible(node);
    layer.SetNodeVisible(node, false);
    ICON_SWAP_REQUEST request;
    request.node = node;
    request.textureSlot = slot;
    request.a = group;
    request.b = set;
    request.c = texture;
    request.kind = CMenuIconSwapComponent::kGroupTexture;
    request.showWhenApplied = shownWhenLoaded ? 1 : 0;
    icons->SetIcon(request);
    // With `shownWhenLoaded` the node stays hidden on return, and showing it is left to the
    // request.
    if (!shownWhenLoaded) layer.SetNodeVisible(node, wasVisible);
}

void GetFunyaPersonalityName(char* out, uint32_t capacity, uint32_t kind) {
    using varo::operator""_h;
    // Indexed by the kind, and the ids do not rise with it: kind 1 is "name_cf10050" and kind 4 is
    // "name_cf10030". The id therefore cannot be computed from the kind.
    static constexpr uint32_t kPersonalityNames[] = {"name_cf10010"_h, "name_cf10050"_h, "name_cf10020"_h,
                                                     "name_cf10040"_h, "name_cf10030"_h};
    // A capacity of 0 has to leave here, since `capacity - 1` below would wrap round to a huge
    // index.
    if (out == nullptr || capacity == 0) return;
    out[0] = '\0';
    const varo::NounInfoRecord* word = kind < std::size(kPersonalityNames) ? GetCharaWord(kPersonalityNames[kind]) : nullptr;
    if (word != nullptr) varo::FormatNameByGrammar(out, capacity, word, nullptr);
    out[capacity - 1] = '\0';
}

// A null pointer counts as the value 0, and a non-zero handle wins over the parameter id because
// FillFunyaInfo tests it first.
void SetupFunyaInfoLayer(varo::CMenuObject* screen, varo::CMenuLayerObject* layer, const uint32_t* handle,
                         const uint32_t* paramId, uint32_t detailRow, bool clear, bool inactiveName) {
    using namespace funya_info_layer_detail;
    const uint32_t chara = handle != nullptr ? *handle : 0u;
    const uint32_t param = paramId != nullptr ? *paramId : 0u;
    if (screen == nullptr || layer == nullptr || (!clear && chara == 0 && param == 0)) return;
    // Copy 0 supplies the naming table and nothing else; the drawing goes to `layer`, which may be
    // another copy of the same name.
    const varo::CMenuLayerObject* first = screen->FindLayerObject(layer->m_nameHash, 0);
    const varo::CMenuNamingSetting* naming = first != nullptr ? varo::FindLayerNamingSetting(*first) : nullptr;
    // The naming table is used only while copy 0 has a model that is not about to be deleted.
    if (naming == nullptr || first->GetModelObject() == nullptr ||
        first->GetModelObject()->HasFlag(varo::kObjectPendingDelete))
        return;
    const MenuPanelParts parts{*layer, naming};
    if (clear)
        ClearFunyaInfo(*layer, parts);
    else
        FillFunyaInfo(*layer, parts, chara, param, detailRow, inactiveName);
}

void SetupFunyaInfoLayerOfChara(varo::CMenuObject* screen, varo::CMenuLayerObject* layer, const uint32_t* handle,
                                uint32_t detailRow, bool inactiveName) {
    // With no parameter id to fall back on, a null or zero handle leaves the panel unchanged
    // instead of clearing it.
    SetupFunyaInfoLayer(screen, layer, handle, nullptr, detailRow, false, inactiveName);
}

void ClearFunyaInfoLayer(varo::CMenuObject* screen, varo::CMenuLayerObject* layer) {
    SetupFunyaInfoLayer(screen, layer, nullptr, nullptr, 0, true, false);
}

}  // namespace vesk
