/*
 * Shows one kingdom ability's development on a window layer, a meter layer and an optional place
 * layer. ShowDevelopInfo drives it: it resets the layers, has GetDevelopProgress work out the
 * points and the state, writes name and description, and then takes one branch per state. An idle
 * ability shows its costs and requirements, a running or ready one the meter, a finished one the
 * completion mark. Nothing is kept here between calls; what is visible lives in the layers, which
 * is why the reset has to come before the branches.
 */
#include "game/menu/kingdom/kingdom_develop_info.h"

#include <algorithm>
#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/object/object.h"
#include "engine/menu/text/menu_text_component.h"
#include "game/data/events/event_condition.h"
#include "game/data/kingdom/kingdom_fields.h"
#include "game/data/kingdom/kingdom_mode_config.h"
#include "game/data/text_queries.h"
#include "game/menu/menu_icon_swap.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/kingdom/kingdom_status.h"

namespace vesk {
namespace {

using varo::operator""_h;

// The window nodes ResetDevelopInfo hides; afterwards each state turns on those it needs.
constexpr uint32_t kDevelopWindowNodes[] = {
    "_210_win00_dev_ic00"_h, "_210_win00_point_ic00"_h, "_210_win00_crown_ic00"_h, "_210_develop_check_bg01"_h,
    "_220_develop_check01"_h, "_210_develop_check_bg02"_h, "_220_develop_check02"_h, "_210_develop_comp00"_h,
    "_200_kdm_develop_win01"_h, "_210_develop_balloon01"_h};
// Used in two places: ResetDevelopInfo hides all of these, and ShowDevelopStartConditions shows
// them again except for three it names. A text added here therefore also appears in the idle state
// unless it is excluded there.
constexpr uint32_t kDevelopWindowTexts[] = {
    "_text_develop_subttl_01"_h, "_text_develop_subttl_02"_h,  "_text_develop_subttl_03"_h,
    "_text_develop_subttl_04"_h, "_text_develop_check_01"_h,   "_text_develop_check_02"_h,
    "_text_win00_dev_param_00"_h, "_text_win00_point_num_00"_h, "_text_win00_point_kg_01"_h,
    "_text_win00_crown_cnt_00"_h, "_text_develop_balloon_01"_h, "_text_develop_name01"_h,
    "_text_develop_desc01"_h};
// Shown and hidden as one group, so the digits, the slash and the percent sign appear together.
constexpr uint32_t kDevelopMeterTexts[] = {"_text_develop_meter_num00"_h, "_text_develop_meter_slh00"_h,
                                           "_text_develop_meter_max00"_h, "_text_develop_meter_per00"_h,
                                           "_text_develop_meter_per01"_h};
// The nodes that both meter states show. "_220_develop_meter_scr00" is left out because it depends
// on whether the development is ready.
constexpr uint32_t kDevelopMeterNodes[] = {"_210_develop_meter00"_h, "_190_dev_meter_bg00"_h,
                                           "_195_dev_meter_bg_scr00"_h, "_195_dev_meter_bg_scr01"_h};

// A text of the layout, or a text part that joined the layer by name.
varo::CMenuTextObject* DevelopText(const varo::CMenuLayerObject& layer, uint32_t part) {
    // An entry found in the layout settles the choice; the search by name runs only when the
    // layout has none.
    const varo::MENU_LAYER_TEXT* entry = varo::FindMenuLayerText(layer, part);
    return varo::GetMenuText(entry != nullptr ? entry->text : varo::FindMenuText(layer, part, 0));
}

// Sets the text object's own flag and, when it has a part, the part's visibility too, so the two
// stay in step. An unknown text is skipped.
void DevelopShowText(varo::CMenuLayerObject& layer, uint32_t part, bool on) {
    varo::CMenuTextObject* text = DevelopText(layer, part);
    if (text == nullptr) return;
    text->visible = on ? 1 : 0;
    if (text->part != nullptr) text->part->SetVisible(on);
}

// A null value empties the text. The font is changed only after the text was set, and a null font
// keeps the one already there.
void DevelopSetText(varo::CMenuLayerObject& layer, uint32_t part, const char* value, const char* font = nullptr) {
    if (!varo::SetMenuLayerText(layer, part, value != nullptr ? value : "")) return;
    if (font != nullptr) varo::SetMenuLayerTextFont(layer, part, varo::CalcNameHash(font));
}

// The value is passed as long long, so the format has to use %lld. The buffer has room for the
// longest 64-bit number with an extra sign in front.
void DevelopSetNumber(varo::CMenuLayerObject& layer, uint32_t part, const char* format, int64_t value,
                      const char* font = nullptr) {
    char text[24];
    std::snprintf(text, sizeof text, format, static_cast<long long>(value));
    DevelopSetText(layer, part, text, font);
}

// Gives "" for a missing text, so the result can be passed on without a null check.
const char* DevelopKingdomText(uint32_t id) {
    const char* text = TextOf(GetKingdomText(id, 0));
    return text != nullptr ? text : "";
}

const char* DevelopSystemText(uint32_t id) {
    const char* text = TextOf(GetSystemTextById(id, 0));
    return text != nullptr ? text : "";
}

constexpr uint32_t kDevelopPlaceTexts[] = {"_text_kdm_ch_place_ttl_01"_h, "_text_kdm_ch_place_01"_h};

// The meter's gauge "dev_per", when the meter layer is there to show it: its layout set up, not
// closing, with the gauge component holding the entry.
varo::CMenuRateAnimeCtrl::RateAnimeEntry* DevelopMeterGauge(varo::CMenuLayerObject& meter,
                                                           varo::CMenuRateAnimeCtrl** owner) {
    varo::CObject* model = meter.GetModelObject();
    // A layer that is still loading or already closing counts as having no gauge, the same as one
    // without a model.
    if (model == nullptr || meter.IsLoading() || meter.m_closing != 0) return nullptr;
    // The property may be missing or of another type; the cast turns both into null.
    auto* gauges = dynamic_cast<varo::CMenuRateAnimeCtrl*>(model->FindProperty("CMenuRateAnimeCtrl"_h, false));
    varo::CMenuRateAnimeCtrl::RateAnimeEntry* entry = gauges != nullptr ? gauges->FindEntry("dev_per"_h) : nullptr;
    // Not reached by the early return above, so callers start their pointer at null. A gauge that
    // is returned comes with a valid owner, which is why they test only the gauge.
    if (owner != nullptr) *owner = gauges;
    return entry;
}

// A kingdom word as the language's grammar writes a name; "" without the word.
void FormatDevelopName(char (&out)[256], uint32_t textId) {
    // The plain word goes to the formatter and is also the fallback when formatting fails, cut to
    // the buffer size if it is too long.
    const char* plain = GetKingdomNounTextOrEmpty(textId);
    if (!varo::FormatNameByGrammar(out, sizeof out, GetKingdomNounText(textId), plain))
        std::snprintf(out, sizeof out, "%s", plain != nullptr ? plain : "");
}

// The title text is written even for an ability without a building, but the texts and the
// background are turned on only once there is a building to name.
void ShowDevelopPlace(const KingdomAbilityRecord& ability, varo::CMenuLayerObject& place) {
    DevelopSetText(place, "_text_kdm_ch_place_ttl_01"_h, DevelopKingdomText("ktech_list_topics_msg_05"_h));
    if (ability.building == nullptr) return;
    char name[256] = "";
    FormatDevelopName(name, kingdom::NameTextId(*ability.building));
    DevelopSetText(place, "_text_kdm_ch_place_01"_h, name);
    for (uint32_t text : kDevelopPlaceTexts) DevelopShowText(place, text, true);
    place.SetNodeVisible("_200_kdm_ch_place_bg00"_h, true);
}

// The idle state: building icon, development value, cost, crown gain and up to two requirements
// with their check marks. `building` serves only to pick the icon.
void ShowDevelopStartConditions(const KingdomAbilityRecord& ability, varo::CMenuLayerObject& window,
                                varo::CHandle building) {
    window.SetNodeVisible("_200_kdm_develop_win00"_h, true);
    window.SetNodeVisible("_210_win00_dev_ic00"_h, true);
    SetDevelopIcon(window, "_210_win00_dev_ic00"_h, "kdm_dic01"_h, "common"_h, "common"_h, GetBuildingIcon(building));
    window.SetNodeVisible("_210_win00_point_ic00"_h, true);
    SetDevelopIcon(window, "_210_win00_point_ic00"_h, "cmn_dic02"_h, "common"_h, "common"_h, "cmn_ic02"_h);
    window.SetNodeVisible("_210_win00_crown_ic00"_h, true);
    SetDevelopIcon(window, "_210_win00_crown_ic00"_h, "kdm_crown_ic00"_h, "common"_h, "common"_h, "cmn_ic10"_h);
    // The balloon belongs to the meter state, and ShowDevelopInfo has already shown the name and
    // the description, so these three are passed over.
    for (uint32_t text : kDevelopWindowTexts) {
        if (text != "_text_develop_balloon_01"_h && text != "_text_develop_name01"_h && text != "_text_develop_desc01"_h)
            DevelopShowText(window, text, true);
    }
    DevelopSetNumber(window, "_text_win00_dev_param_00"_h, "%lld", kingdom::DevParam(ability));
    DevelopSetText(window, "_text_win00_point_kg_01"_h, DevelopSystemText("sys_currency_kg"_h));
    DevelopSetNumber(window, "_text_win00_point_num_00"_h, "%lld", GetAbilityKgCost(ability.id));
    // The plus sign is part of the format, so a power of 5 reads "+5".
    DevelopSetNumber(window, "_text_win00_crown_cnt_00"_h, "+%lld", static_cast<int32_t>(kingdom::KingdomPower(ability)));
    // The requirements: up to two, each a preset text with its condition.
    const uint32_t count = (ability.descs[0] != nullptr ? 1u : 0u) + (ability.descs[1] != nullptr ? 1u : 0u);
    window.SetNodeVisible("_210_develop_check_bg01"_h, true);
    // Without any requirement the first check mark is shown, next to the text saying that nothing
    // is needed; the test on `count` comes first so that no condition is asked for.
    window.SetNodeVisible("_220_develop_check01"_h, count < 1 || IsAbilityConditionMet(&ability, 0));
    // The second row's box and mark were hidden by the reset and stay hidden with fewer than two
    // requirements.
    if (count > 1) {
        window.SetNodeVisible("_210_develop_check_bg02"_h, true);
        window.SetNodeVisible("_220_develop_check02"_h, IsAbilityConditionMet(&ability, 1));
    }
    char preset[kKingdomTextCapacity] = {};
    if (count == 0) {
        DevelopSetText(window, "_text_develop_check_01"_h, DevelopKingdomText("kg_necessary_txt_nothing"_h));
    } else {
        const KingdomAbilityDesc* first = ability.descs[0] != nullptr ? ability.descs[0] : ability.descs[1];
        // A failed build may leave something in the buffer, so it is emptied before being shown.
        if (!BuildKingdomPresetText(preset, first->hash)) preset[0] = '\0';
        DevelopSetText(window, "_text_develop_check_01"_h, preset);
    }
    // The buffer still holds the first requirement. Emptying it makes the second text blank when
    // there are fewer than two, instead of repeating the first.
    preset[0] = '\0';
    // A count of 2 means both descriptions exist, so descs[1] can be dereferenced here.
    if (count >= 2 && !BuildKingdomPresetText(preset, ability.descs[1]->hash)) preset[0] = '\0';
    DevelopSetText(window, "_text_develop_check_02"_h, preset);
}

// False when the meter layer cannot show its gauge: the numbers are then left unwritten.
bool ShowDevelopMeter(const KINGDOM_DEVELOP_PROGRESS& progress, varo::CMenuLayerObject& window,
                      varo::CMenuLayerObject& meter) {
    // The meter has two looks, running and ready; this flag picks the texture, the fonts and the
    // balloon text throughout.
    const bool ready = progress.state == kKingdomDevelopReady;
    window.SetNodeVisible("_200_kdm_develop_win01"_h, true);
    window.SetNodeVisible("_210_develop_balloon01"_h, true);
    for (uint32_t node : kDevelopMeterNodes) meter.SetNodeVisible(node, true);
    meter.SetNodeVisible("_220_develop_meter_scr00"_h, !ready);
    for (uint32_t text : kDevelopMeterTexts) DevelopShowText(meter, text, true);
    DevelopShowText(window, "_text_develop_balloon_01"_h, true);
    varo::CMenuRateAnimeCtrl* gauges = nullptr;
    varo::CMenuRateAnimeCtrl::RateAnimeEntry* gauge = DevelopMeterGauge(meter, &gauges);
    // The nodes and texts are already turned on at this point. The false result makes
    // ShowDevelopInfo stop as well.
    if (gauge == nullptr) return false;
    meter.SetTexture("kdm00_14.q7tx"_h, ready ? "kdm_develop_meter01"_h : "kdm_develop_meter00"_h, "kdm_develop_meter00"_h, 0,
                     false);
    // The bar takes the exact ratio while the number below is limited: at 1 of 1000 the bar stands
    // at 0.001 and the text says 1.
    gauges->SetRate(gauge, 0, progress.ratio);
    // Both states name a font in each call, because DevelopSetText without one would keep the font
    // of the ability shown before.
    DevelopSetNumber(meter, "_text_develop_meter_num00"_h, "%lld", progress.current,
                     ready ? "kdm_count03_font" : "ex_name03_font");
    DevelopSetText(meter, "_text_develop_meter_slh00"_h, DevelopSystemText("sysmes_unit_slash"_h),
                   ready ? "kdm_count02_font" : "ex_name02_font");
    DevelopSetNumber(meter, "_text_develop_meter_max00"_h, "%lld", progress.required,
                     ready ? "kdm_count01_font" : "ex_name01_font");
    DevelopSetNumber(meter, "_text_develop_meter_per00"_h, "%lld", CalcDevelopPercent(progress.current, progress.required),
                     ready ? "kdm_count_b02_font" : "kdm_count_y02_font");
    DevelopSetText(meter, "_text_develop_meter_per01"_h, DevelopSystemText("sysmes_unit_percent"_h),
                   ready ? "kdm_count01_font" : "ex_name01_font");
    // The balloon sits on the window layer, unlike the numbers, but is written here because it too
    // depends on the ready state.
    DevelopSetText(window, "_text_develop_balloon_01"_h,
                   DevelopKingdomText(ready ? "building_light_info_02"_h : "building_light_info_01"_h),
                   ready ? "kdm_s_count02_font" : "ex_s_name02_font");
    return true;
}

}  // namespace

// The whole percentage for display, rounded down but held between 1 and 99 until the goal is
// reached. 0 of 500 gives 1, 1 of 3 gives 33, 199 of 200 gives 99 and 250 of 200 gives 100.
uint32_t CalcDevelopPercent(uint32_t current, uint32_t required) {
    // No requirement gives 0 and avoids the division by zero.
    if (required == 0) return 0;
    float x = static_cast<float>(current) * 100.0f / static_cast<float>(required);
    if (x < 1.0f) x = 1.0f;
    // Keeps an unfinished development from reading 100. With 9999999 of 10000000, x is about
    // 99.99999, and the small amount added below would carry it over 100.
    if (x >= 99.0f && current < required) x = 99.0f;
    // The added 0.0001 makes up for a quotient that float rounding left just under a whole number,
    // since the cast cuts off the fraction. The limit of 100 catches more points than required.
    return std::min<uint32_t>(static_cast<uint32_t>(x + 0.0001f), 100);
}

// The points come from one of two sources, but the state is decided by the ability and the
// building record found for it, even when `building` is given.
KINGDOM_DEVELOP_PROGRESS GetDevelopProgress(uint32_t abilityId, varo::CHandle building) {
    KINGDOM_DEVELOP_PROGRESS out;
    const KingdomAbilityRecord* ability = abilityId != 0 ? FindAbilityConfig(abilityId) : nullptr;
    const KINGDOM_BUILDING_DATA_P* place = GetAbilityBuildingRecord(abilityId);
    // A given building supplies its own points and goal. Without one the points come from the
    // ability's building and the goal from the ability, each 0 when its record is missing.
    if (building) {
        out.current = GetDevProgressPoints(building);
        out.required = GetDevGoal(building);
    } else {
        out.current = place != nullptr ? GetDevProgressPoints(place->hdl) : 0u;
        out.required = ability != nullptr ? GetAbilityDevPower(abilityId) : 0u;
    }
    // The division is skipped without a goal. Surplus points are cut off, so 300 of 200 gives 1.0.
    if (out.required != 0) out.ratio = std::min(1.0f, static_cast<float>(out.current) / static_cast<float>(out.required));
    // Tested first: an active ability is done whatever its points say.
    if (ability != nullptr && IsKingdomTechActive(abilityId)) {
        out.state = kKingdomDevelopDone;
    } else if (place == nullptr || place->devAbilityID.value != abilityId) {
        // The ability's building is missing or is developing something else, so this ability has
        // not been started there.
        out.state = kKingdomDevelopIdle;
    } else {
        // The development is under way, and reaching the full ratio is what separates ready from
        // running.
        out.state = out.ratio >= 1.0f ? kKingdomDevelopReady : kKingdomDevelopRunning;
    }
    return out;
}

// Differs from SetLayerIcon in leaving the node's visibility to the request and the caller.
// Without the icon swap component nothing happens.
void SetDevelopIcon(varo::CMenuLayerObject& layer, uint32_t node, uint32_t name1, uint32_t name2, uint32_t name3,
                    uint32_t name4) {
    CMenuIconSwapComponent* icons = FindMenuIconSwap(layer.GetModelObject());
    if (icons == nullptr) return;
    ICON_SWAP_REQUEST request;
    request.node = node;
    request.textureSlot = name1;
    request.a = name2;
    request.b = name3;
    request.c = name4;
    request.kind = CMenuIconSwapComponent::kGroupTexture;
    request.showWhenApplied = 1;
    request.hideUntilApplied = 1;
    icons->SetIcon(request);
}

// Hides what an earlier ability may have left on the layers, in the order window, meter, place.
// `place` may be null.
void ResetDevelopInfo(varo::CMenuLayerObject& window, varo::CMenuLayerObject& meter, varo::CMenuLayerObject* place) {
    for (uint32_t node : kDevelopWindowNodes) window.SetNodeVisible(node, false);
    for (uint32_t text : kDevelopWindowTexts) DevelopShowText(window, text, false);
    meter.SetNodeVisible("_210_develop_meter00"_h, false);
    for (uint32_t text : kDevelopMeterTexts) DevelopShowText(meter, text, false);
    varo::CMenuRateAnimeCtrl* gauges = nullptr;
    varo::CMenuRateAnimeCtrl::RateAnimeEntry* gauge = DevelopMeterGauge(meter, &gauges);
    // Without a usable gauge the reset ends here: the meter's backgrounds and the place layer keep
    // their state.
    if (gauge == nullptr) return;
    // The gauge is set up anew on the layer its first track already uses, so the next ability does
    // not start from the old bar.
    gauges->Setup(gauge, gauge->tracks[0].layer);
    for (uint32_t node : {"_190_dev_meter_bg00"_h, "_220_develop_meter_scr00"_h, "_195_dev_meter_bg_scr00"_h,
                          "_195_dev_meter_bg_scr01"_h})
        meter.SetNodeVisible(node, false);
    if (place == nullptr) return;
    for (uint32_t text : kDevelopPlaceTexts) DevelopShowText(*place, text, false);
    place->SetNodeVisible("_200_kdm_ch_place_bg00"_h, false);
}

// The entry point for showing an ability. `building` may be an empty handle, in which case the
// progress is looked up through the ability.
void ShowDevelopInfo(uint32_t abilityId, varo::CMenuLayerObject& window, varo::CMenuLayerObject& meter,
                     varo::CMenuLayerObject* place, varo::CHandle building) {
    const KingdomAbilityRecord* ability = abilityId != 0 ? FindAbilityConfig(abilityId) : nullptr;
    // An id of 0 or without a record returns before the reset, so the layers go on showing the
    // previous ability.
    if (ability == nullptr) return;
    ResetDevelopInfo(window, meter, place);
    const KINGDOM_DEVELOP_PROGRESS progress = GetDevelopProgress(abilityId, building);
    // An ability whose condition does not hold yet keeps its name and description hidden.
    const bool known = ability->condition == nullptr || EvaluateCondition(ability->condition);
    const char* unknown = DevelopKingdomText("kg_menu_topics_msg_07"_h);
    char name[256] = "";
    if (known) FormatDevelopName(name, kingdom::NameTextId(*ability));
    DevelopShowText(window, "_text_develop_name01"_h, true);
    // The same placeholder text stands in for both the name and the description of an ability that
    // is not known yet.
    DevelopSetText(window, "_text_develop_name01"_h, known ? name : unknown);
    char description[kKingdomTextCapacity] = {};
    // value11 is used as the hash of the description's preset text. It is built only for a known
    // ability, and a failed build shows as an empty text.
    if (known && !BuildKingdomPresetText(description, ability->value11)) description[0] = '\0';
    DevelopShowText(window, "_text_develop_desc01"_h, true);
    DevelopSetText(window, "_text_develop_desc01"_h, known ? description : unknown);
    switch (progress.state) {
        // The idle branch needs no progress values, since its numbers come from the ability record
        // and its cost.
        case kKingdomDevelopIdle: ShowDevelopStartConditions(*ability, window, building); break;
        case kKingdomDevelopDone:
            window.SetNodeVisible("_200_kdm_develop_win01"_h, true);
            window.SetNodeVisible("_210_develop_comp00"_h, true);
            break;
        // Takes the two remaining states, running and ready, which ShowDevelopMeter tells apart
        // itself.
        default:
            // Without its gauge the meter stops here, and so does the place panel.
            if (!ShowDevelopMeter(progress, window, meter)) return;
            break;
    }
    // Filled last and for every state that gets this far; the idle and done branches have no early
    // way out.
    if (place != nullptr) ShowDevelopPlace(*ability, *place);
}

}  // namespace vesk
