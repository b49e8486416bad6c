// The kingdom's people chart (see kingdom_people_chart.h).
#include "game/menu/kingdom/kingdom_people_chart.h"

#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/object/object.h"
#include "game/data/army/army_config.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/kingdom/kingdom_fields.h"
#include "game/data/kingdom/kingdom_mode_config.h"
#include "game/data/loaded_table.h"
#include "game/data/record_lookups.h"
#include "game/data/text_queries.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/menu_panel_parts.h"
#include "game/menu/menu_text_resolve.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/kingdom/kingdom_status.h"

namespace vesk {
namespace kingdom_people_chart_detail {

using varo::operator""_h;

constexpr uint32_t kPeopleChartText = 256;
constexpr uint8_t kPeopleChartTopRank = 2;
// The reason the filler hides a chart panel it cannot show (the lists' hide reason).
constexpr uint32_t kPeopleChartHideBit = 0x40;

const char* PeopleChartSystemText(uint32_t id) {
    const char* text = GetSystemTextString(id);
    return text != nullptr ? text : "";
}

const char* PeopleChartKingdomText(uint32_t id) {
    const char* text = TextOf(GetKingdomText(id));
    return text != nullptr ? text : "";
}

void PeopleChartWord(char (&out)[kPeopleChartText], const varo::NounInfoRecord* word) {
    out[0] = '\0';
    if (word != nullptr) varo::FormatNameByGrammar(out, sizeof out, word, nullptr);
    out[sizeof out - 1] = '\0';
}

// The four kingdom parameters of the rank: text n shows value {0, 1, 3, 2}[n] (0 where the rank
// has no such value), and icon n the texture the group "ic_kingdom_param" names at {0, 2, 3, 1}[n]
// in the material (and node) "dic_kingdom_param" names at n.
void FillPeopleChartParams(const MenuPanelParts& parts, const CraftParamRecord& entry, uint8_t rank) {
    static constexpr uint32_t kShownValue[4] = {0, 1, 3, 2};
    static constexpr uint32_t kIconName[4] = {0, 2, 3, 1};
    for (uint32_t n = 0; n < 4; ++n) {
        const uint32_t k = kShownValue[n];
        // The stored value k of the rank as it stands (the craft-kind order of SkillPower is another
        // order), with its own flag.
        const int64_t value = kingdom::HasSkill(entry, rank, k) && rank < 3 ? entry.ranks[rank][k] : 0;
        parts.Number("text_kingdom_param"_h, value, n);
    }
    CMenuIconSwapComponent* icons = GetOrAddIconSwapComponent(parts.layer);
    if (icons == nullptr) return;
    for (uint32_t n = 0; n < 4; ++n) {
        const uint32_t slot = parts.Name("dic_kingdom_param"_h, n);
        const uint32_t texture = parts.Name("ic_kingdom_param"_h, kIconName[n]);
        if (slot == 0 || texture == 0) continue;
        ICON_SWAP_REQUEST request;
        request.node = slot;
        request.textureSlot = slot;
        request.a = "common"_h;
        request.b = "common"_h;
        request.c = texture;
        request.kind = CMenuIconSwapComponent::kGroupTexture;
        icons->SetIcon(request);
    }
}

// The resident on the chart panel (its naming names the parts): portrait, name, rank, race,
// hometown, job, talent and its description, the four kingdom parameters of the rank and, for a
// character who serves in the army, its unit name; then the panel is shown. Nothing without the
// panel's model or the resident's records.
void FillPeopleChartPanel(varo::CMenuObject& screen, uint32_t chartLayer, uint32_t paramId, uint8_t rank) {
    varo::CMenuLayerObject* panel = screen.FindLayerObject(chartLayer, 0);
    const varo::CMenuNamingSetting* naming = panel != nullptr ? varo::FindLayerNamingSetting(*panel) : nullptr;
    const CHARA_PARAM_INFO* param = paramId != 0 ? GetCharaParam(paramId) : nullptr;
    const CHARA_BASE_INFO* base = param != nullptr ? GetCharaBase(param->charaBaseId) : nullptr;
    if (naming == nullptr || base == nullptr) return;
    const MenuPanelParts parts{*panel, naming};
    SetMemberFaceIcon(screen, chartLayer, 0, 0, 2, "cp00010_dic00"_h, param->charaBaseId, "_260_kdm_ic_chr"_h);
    char text[kPeopleChartText];
    PeopleChartWord(text, base->nameText);
    parts.Text("text_name"_h, text);
    char rankName[32];
    std::snprintf(rankName, sizeof rankName, "kingdom_rank_%d", static_cast<int>(rank));
    PeopleChartWord(text, GetKingdomNounText(varo::CalcNameHash(rankName)));
    parts.Text("text_rank"_h, text);
    parts.Text("text_head_type"_h, PeopleChartSystemText("sysmes_scout_race"_h));
    parts.Text("text_head_hometown"_h, PeopleChartSystemText("sysmes_scout_hometown"_h));
    parts.Text("text_head_job"_h, PeopleChartSystemText("sysmes_quest_job"_h));
    parts.Text("text_talent_head"_h, PeopleChartSystemText("sysmes_scout_param"_h));
    // The resident's kingdom entry names its hometown (a system word: its first name text) and
    // its job (a kingdom word: its second); its talent is the word of its people skill.
    const CraftParamRecord* entry = kingdom::Entry(param);
    const uint32_t hometown = entry != nullptr ? kingdom::InfoNameText1(*entry) : 0u;
    const uint32_t job = entry != nullptr ? kingdom::InfoNameText2(*entry) : 0u;
    PeopleChartWord(text, hometown != 0 ? GetSystemText(hometown) : nullptr);
    parts.Text("text_hometown"_h, text);
    PeopleChartWord(text, job != 0 ? GetKingdomNounText(job) : nullptr);
    parts.Text("text_job"_h, text);
    const auto* mode = LoadedGameTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
    const KingdomPeopleSkillRecord* skill =
        entry != nullptr && mode != nullptr ? mode->FindPeopleSkill(kingdom::SkillId(*entry)) : nullptr;
    const uint32_t talent = skill != nullptr ? kingdom::NameTextId(*skill) : 0u;
    PeopleChartWord(text, talent != 0 ? GetKingdomNounText(talent) : nullptr);
    parts.Text("text_talent"_h, text);
    // The race: the race table maps the base record's race id to a system word; race 0 has none.
    const uint8_t race = kingdom::RaceId(*base);
    const auto* bases = race != 0 ? LoadedGameTable<GDSCharaBase>(GameDataSlot::CharaBase) : nullptr;
    const RaceTypeTextRecord* raceText = bases != nullptr ? bases->FindRaceTypeText(race) : nullptr;
    PeopleChartWord(text, raceText != nullptr && raceText->textId != 0
                              ? GetSystemText(static_cast<uint32_t>(raceText->textId))
                              : nullptr);
    parts.Text("text_type"_h, text);
    if (entry != nullptr) FillPeopleChartParams(parts, *entry, rank);
    // The talent's description: the job record's preset text.
    char descript[kKingdomTextCapacity] = "";
    if (skill != nullptr) BuildKingdomPresetText(descript, kingdom::PresetTextId(*skill));
    parts.Text("text_descript"_h, descript);
    // A character who serves in the army is named as a unit too.
    text[0] = '\0';
    if (kingdom::HasArmyData(param)) PeopleChartWord(text, GetArmyUnitName(*base));
    parts.Text("text_unit"_h, text);
    panel->SetHidden(true, kPeopleChartHideBit);  // "on": the reason bit cleared, drawn
}

// The experience title and gauge on the bar layer, the workplace on the place layer. False when
// the gauge could not be set: no bar layer, or no rate control with an "exp" entry on it.
bool FillPeopleChartWork(varo::CMenuObject& screen, uint32_t barLayer, uint32_t placeLayer,
                         const KINGDOM_CHARA_DATA_P& resident) {
    bool gauge = false;
    if (varo::CMenuLayerObject* bar = screen.FindLayerObject(barLayer, 0)) {
        varo::SetMenuLayerTextVisible(*bar, "_text_scout_exp_ttl00"_h, true);
        CopyMenuLayerText(*bar, "_text_scout_exp_ttl00"_h, PeopleChartKingdomText("workers_list_topics_msg_03"_h));
        varo::CObject* model = bar->GetModelObject();
        auto* gauges = model != nullptr ? dynamic_cast<varo::CMenuRateAnimeCtrl*>(
                                              model->FindProperty("CMenuRateAnimeCtrl"_h, false))
                                        : nullptr;
        const bool top = resident.rank >= kPeopleChartTopRank;
        const uint32_t need = top ? 0u : GetKingdomStatus()->GetRankUpExp(resident.hdl);
        const uint32_t shown = resident.exp / 100;
        const float rate = top ? 1.0f : (need != 0 && shown != 0 ? static_cast<float>(shown) / static_cast<float>(need) : 0.0f);
        if (varo::CMenuRateAnimeCtrl::RateAnimeEntry* entry = gauges != nullptr ? gauges->FindEntry("exp"_h) : nullptr) {
            gauges->StopTracks(entry, 0);
            gauges->SetRate(entry, 0, rate);
            gauge = true;
        }
        bar->SetNodeVisible("_230_scout_max_ic00"_h, top);
    }
    if (varo::CMenuLayerObject* place = screen.FindLayerObject(placeLayer, 0)) {
        const bool working = resident.buildingID != 0;
        varo::SetMenuLayerTextVisible(*place, "_text_kdm_ch_place_ttl_01"_h, working);
        varo::SetMenuLayerTextVisible(*place, "_text_kdm_ch_place_01"_h, working);
        place->SetNodeVisible("_200_kdm_ch_place_bg00"_h, working);
        if (working) {
            CopyMenuLayerText(*place, "_text_kdm_ch_place_ttl_01"_h,
                              PeopleChartKingdomText("workers_list_topics_msg_02"_h));
            const char* name = GetBuildingName(resident.buildingID);
            CopyMenuLayerText(*place, "_text_kdm_ch_place_01"_h, name != nullptr ? name : "");
        }
    }
    return gauge;
}

// The place layer is opened when it is closed and not on its way open.
void OpenPeoplePlaceLayer(varo::CMenuObject& screen, uint32_t placeLayer) {
    const varo::CMenuLayerObject* place = screen.FindLayerObject(placeLayer, 0);
    if (place != nullptr && place->IsClosed() && place->m_open == 0) screen.SetLayerOpen(placeLayer, 0, true);
}

const KINGDOM_CHARA_DATA_P* FindPeopleChartResident(uint32_t citizenId) {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    return kingdom != nullptr && citizenId != 0 ? kingdom->GetResident(varo::CHandle{citizenId}) : nullptr;
}

// The icon of an army unit type: 0 light, 1 to 7 the other kinds; "mch_ic0000" otherwise.
uint32_t ArmyUnitIconName(const ArmyParamRecord* unit) {
    static constexpr uint32_t kIcons[8] = {"mch_ic0600"_h, "mch_ic0100"_h, "mch_ic0300"_h, "mch_ic0200"_h,
                                           "mch_ic0400"_h, "mch_ic0402"_h, "mch_ic0401"_h, "mch_ic0500"_h};
    return unit != nullptr && unit->value3 < 8 ? kIcons[unit->value3] : "mch_ic0000"_h;
}

}  // namespace kingdom_people_chart_detail

bool FillKingdomPeopleChart(varo::CMenuObject& screen, uint32_t barLayer, uint32_t placeLayer, uint32_t chartLayer,
                            varo::CHandle person) {
    using namespace kingdom_people_chart_detail;
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const KINGDOM_CHARA_DATA_P* resident = kingdom != nullptr ? kingdom->GetResident(person) : nullptr;
    if (resident == nullptr) return false;
    if (varo::CMenuLayerObject* chart = screen.FindLayerObject(chartLayer, 0)) {
        chart->SetNodeVisible("_250_kdm_ic05"_h, false);
        chart->SetNodeVisible("_245_kdm_bg00"_h, false);
        CopyMenuLayerText(*chart, "_text_unit"_h, "");
        varo::SetMenuLayerTextVisible(*chart, "_text_unit"_h, false);
    }
    FillPeopleChartPanel(screen, chartLayer, resident->paramID, resident->rank);
    FillPeopleChartWork(screen, barLayer, placeLayer, *resident);
    return true;
}

bool DrawKingdomPeopleChart(varo::CMenuObject& screen, uint32_t barLayer, uint32_t placeLayer, uint32_t chartLayer,
                            varo::CHandle person, bool openPlace) {
    using namespace kingdom_people_chart_detail;
    if (FindPeopleChartResident(person.value) == nullptr) return false;
    if (openPlace) OpenPeoplePlaceLayer(screen, placeLayer);
    return FillKingdomPeopleChart(screen, barLayer, placeLayer, chartLayer, person);
}

void FillScoutCharaPanel(uint32_t menuId, uint32_t layer, uint32_t paramId) {
    using namespace kingdom_people_chart_detail;
    varo::CMenuObject* screen = varo::GetMenuObject(menuId);
    if (screen == nullptr) return;
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const KINGDOM_CHARA_DATA_P* resident = kingdom != nullptr ? kingdom->FindResidentByParamId(paramId) : nullptr;
    FillPeopleChartPanel(*screen, layer, paramId, resident != nullptr ? resident->rank : 0);
}

bool FillScoutWorkPanel(uint32_t menuId, uint32_t expLayer, uint32_t placeLayer, uint32_t citizenId, bool openPlace) {
    using namespace kingdom_people_chart_detail;
    varo::CMenuObject* screen = varo::GetMenuObject(menuId);
    const KINGDOM_CHARA_DATA_P* resident = FindPeopleChartResident(citizenId);
    if (screen == nullptr || resident == nullptr) return false;
    if (openPlace) OpenPeoplePlaceLayer(*screen, placeLayer);
    return FillPeopleChartWork(*screen, expLayer, placeLayer, *resident);
}

bool FillScoutPanel(uint32_t menuId, uint32_t expLayer, uint32_t placeLayer, uint32_t charaLayer, uint32_t citizenId,
                    bool openPlace) {
    varo::CMenuObject* screen = varo::GetMenuObject(menuId);
    if (screen == nullptr || citizenId == 0) return false;
    return DrawKingdomPeopleChart(*screen, expLayer, placeLayer, charaLayer, varo::CHandle{citizenId}, openPlace);
}

void FillArmyUnitPanel(uint32_t menuId, uint32_t layer, const ArmyUnitInfo& unit, uint8_t rank) {
    using namespace kingdom_people_chart_detail;
    varo::CMenuObject* screen = varo::GetMenuObject(menuId);
    varo::CMenuLayerObject* panel = screen != nullptr ? screen->FindLayerObject(layer, 0) : nullptr;
    if (panel == nullptr) return;
    const CHARA_PARAM_INFO* param = unit.paramId != 0 ? GetCharaParam(unit.paramId) : nullptr;
    CMenuIconSwapComponent* icons = param != nullptr ? GetOrAddIconSwapComponent(*panel) : nullptr;
    const varo::CMenuNamingSetting* naming = varo::FindLayerNamingSetting(*panel);
    // The icon's material is the fifth name of the parameter icons' group (a slot of 0 is free).
    const uint32_t slot = naming != nullptr ? naming->GetName("dic_kingdom_param"_h, 4) : 0u;
    if (icons != nullptr && slot != 0) {
        ICON_SWAP_REQUEST request;
        request.node = "mesh_unit"_h;
        request.textureSlot = slot;
        request.kind = CMenuIconSwapComponent::kGroupTexture;
        request.a = "army"_h;
        request.b = "army"_h;
        request.c = ArmyUnitIconName(param->armyBattleParams);
        request.showWhenApplied = 1;
        request.hideUntilApplied = 1;
        icons->SetIcon(request);
    }
    if (unit.kind != ArmyUnitInfo::kKindCitizen) {
        panel->SetHidden(false, kPeopleChartHideBit);
        return;
    }
    // The citizen's panel at the unit's rank: its rank word and parameters are those of `rank`.
    FillPeopleChartPanel(*screen, layer, unit.paramId, rank);
}

}  // namespace vesk
