/*
 * Adds up the stats of the soldiers found in the formation slots, then writes the results into the
 * named parts of a menu layer as numbers, gauges, rank icons and research levels.
 * SetupFormationSummary drives it: one pass over the save data gives the totals, and the speed sum
 * then goes through CalcFormationSpeedScore, whose result feeds the number, the gauge and the rank
 * alike. FormatFormationBonus prints the factor that score already contains. Nothing is kept
 * between calls, so a changed formation shows after the setup runs again.
 */
#include "game/army/army_formation_summary.h"

#include <cstdio>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/object/object.h"
#include "engine/object/property/system_global_param.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_global_param.h"
#include "game/army/army_progress.h"
#include "game/data/army/army_config.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/game_data_slots.h"
#include "game/data/loaded_table.h"
#include "game/data/record_lookups.h"
#include "game/menu/menu_global_params.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/menu_panel_parts.h"
#include "game/menu/menu_text_resolve.h"
#include "game/save/party/chara_status.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"

namespace vesk {
namespace army_formation_summary_detail {

using varo::operator""_h;

// The scan indexes the saved list directly up to this count, so it must not exceed the length of
// that buffer.
constexpr uint32_t kSummaryFormationSize = 31;
// The speed score and the bonus text use a literal 4 for the same number of slots; a change here
// has to reach them too.
constexpr uint32_t kSummarySlots = 4;
constexpr uint32_t kSummaryGaugeMeshes = 3;

// The speed is a plain sum, not yet averaged. `placed` counts just the soldiers that went into the
// sums, which makes it the right divisor for their average.
struct FormationTotals {
    int32_t strength = 0;
    int32_t vitality = 0;
    float speed = 0.0f;
    uint32_t placed = 0;
};

// The first formation entry placed in each slot, with its stats and army data.
FormationTotals SumPlacedSoldiers(const GameDataTableSet& data) {
    FormationTotals totals;
    const auto& formation = data.partyStatus.m_InfoPermanent.partyArmyList.m_buffer;
    for (uint32_t slot = 0; slot < kSummarySlots; ++slot) {
        for (uint32_t i = 0; i < kSummaryFormationSize; ++i) {
            if (formation[i].mainNo != slot) continue;
            const CharaListEntry* entry =
                formation[i].charaHdl ? data.charaStatus.GetCharaStatusEntryOfHandle(formation[i].charaHdl)
                                      : nullptr;
            const CHARA_PARAM_INFO* param =
                entry != nullptr && entry->status != nullptr ? GetCharaParam(entry->status->param_id_crc) : nullptr;
            // A soldier without a status entry, work data or army parameters adds nothing and is
            // not counted, so the slot is treated as empty.
            if (entry != nullptr && entry->work != nullptr && param != nullptr && param->armyBattleParams != nullptr) {
                totals.strength += GetCharaStatTotal(*entry->work, 2);
                totals.vitality += GetCharaStatTotal(*entry->work, 3);
                totals.speed += param->armyBattleParams->value2;
                ++totals.placed;
            }
            // The first entry for a slot settles it even when it added nothing; a later entry with
            // the same slot number is not looked at.
            break;
        }
    }
    return totals;
}

}  // namespace army_formation_summary_detail

// Filling each empty slot with the average equals scaling the sum by 4 / placed. Two soldiers with
// a speed total of 3.0 average 1.5, so (2 x 1.5 + 3.0) x 10 gives 60.
int32_t CalcFormationSpeedScore(float speedTotal, uint32_t placed) {
    const float average = placed > 0 ? speedTotal / static_cast<float>(placed) : 0.0f;
    // The count is capped at 4 before the subtraction because it is unsigned and would wrap to a
    // huge value above that.
    return static_cast<int32_t>((static_cast<float>(4 - (placed < 4 ? placed : 4)) * average + speedTotal) * 10.0f);
}

void FormatFormationBonus(char* out, uint32_t capacity, uint32_t placed, int32_t language) {
    if (out == nullptr || capacity == 0) return;
    // Ends the string first, so with nobody placed the caller gets an empty text and the division
    // below is not reached.
    out[0] = '\0';
    if (placed == 0) return;
    // The two escaped bytes are the UTF-8 multiplication sign. Three soldiers give 4 / 3, printed
    // as 1.3 after the sign, or 1,3 with the decimal comma.
    std::snprintf(out, capacity, "\xC3\x97%.1f", 4.0 / static_cast<double>(placed));
    if (language <= 1) return;
    for (char* c = out; *c != '\0'; ++c) {
        if (*c == '.') *c = ',';
    }
}

bool SetupFormationSummary(varo::CMenuObject* menu, varo::CMenuLayerObject* layer) {
    using namespace army_formation_summary_detail;
    const GameDataTableSet* data = GetGameDataContainer();
    const varo::CMenuNamingSetting* naming = layer != nullptr ? varo::FindLayerNamingSetting(*layer) : nullptr;
    const auto* texts = LoadedGameTable<varo::CResText>(GameDataSlot::ArmyBattleSkillText);
    // A null layer leaves `naming` null, so this test also covers the dereference of `layer`
    // below. It comes before the first write, so a false return leaves the parts as they were.
    if (menu == nullptr || naming == nullptr || data == nullptr || texts == nullptr) return false;
    const MenuPanelParts parts{*layer, naming};
    const FormationTotals totals = SumPlacedSoldiers(*data);
    const int32_t speedScore = CalcFormationSpeedScore(totals.speed, totals.placed);
    parts.Number("text_total_str"_h, totals.strength);
    parts.Number("text_total_vit"_h, totals.vitality);
    parts.Number("text_total_spd"_h, speedScore);

    // A full formation has no empty slot to make up for and an empty one has no average, so the
    // bonus shows for one to three soldiers.
    const bool bonus = totals.placed > 0 && totals.placed < kSummarySlots;
    if (bonus) {
        char text[32];
        FormatFormationBonus(text, sizeof text, totals.placed, varo::GetSystemGlobalParam().languageCode);
        parts.Text("text_spd_bonus"_h, text);
    }
    parts.Node("mesh_bonus"_h, bonus);
    parts.TextVisible("text_bonus"_h, bonus);
    parts.TextVisible("text_spd_bonus"_h, bonus);

    varo::CObject* model = layer->GetModelObject();
    auto* gauges =
        model != nullptr ? dynamic_cast<varo::CMenuRateAnimeCtrl*>(model->FindProperty("CMenuRateAnimeCtrl"_h, false)) : nullptr;
    // A layer without the gauge control still gets its numbers, and the setup still succeeds.
    if (gauges != nullptr) {
        // The gauges' maxima are menu tuning values.
        const CMainMenuParam& tuning = GetMainMenuParam();
        gauges->SetRateById("param1"_h, 0,
                            ArmyEditGaugeRate(static_cast<float>(totals.strength), tuning.m_fArmyEditGuageTotalStrMaxParam));
        gauges->SetRateById("param2"_h, 0,
                            ArmyEditGaugeRate(static_cast<float>(totals.vitality), tuning.m_fArmyEditGuageTotalVitMaxParam));
        gauges->SetRateById("param3"_h, 0,
                            ArmyEditGaugeRate(static_cast<float>(speedScore), tuning.m_fArmyEditGuageTotalSpdMaxParam));
    }

    CMenuIconSwapComponent* icons = FindMenuIconSwap(model);
    if (icons != nullptr && parts.Name("tex_rnk_str"_h) != 0 && parts.Name("tex_rnk_vit"_h) != 0 &&
        parts.Name("tex_rnk_spd"_h) != 0) {
        const auto* ranks = LoadedGameTable<GDSArmyBattleCharaParam>(GameDataSlot::ArmyBattleCharaParam);
        // The row order must match the order of `thresholds` in the rank table, since `column`
        // indexes both.
        const struct {
            uint32_t mesh;
            uint32_t texture;
            int32_t value;
        } rows[3] = {{"mesh_rnk_str"_h, "tex_rnk_str"_h, totals.strength},
                     {"mesh_rnk_vit"_h, "tex_rnk_vit"_h, totals.vitality},
                     {"mesh_rnk_spd"_h, "tex_rnk_spd"_h, speedScore}};
        for (uint32_t column = 0; column < 3; ++column) {
            uint32_t rank = 0;
            // A negative total is below every threshold but a negative one; the thresholds are
            // compared as they stand.
            if (ranks != nullptr) {
                for (uint32_t i = 0; ranks->m_ranks.Data() != nullptr && i < ranks->m_ranks.GetCount(); ++i) {
                    // The first row whose threshold is reached wins, so the result depends on the
                    // table's order: with thresholds 300, 200, 100 a total of 250 takes the second
                    // row. If no row matches, or the table is not loaded, the rank stays 0.
                    if (static_cast<int32_t>(ranks->m_ranks.Data()[i].thresholds[column]) <= rows[column].value) {
                        rank = ranks->m_ranks.Data()[i].rank;
                        break;
                    }
                }
            }
            parts.Icon(icons, rows[column].mesh, rows[column].texture, CMenuIconSwapComponent::kGroupTexture,
                       "common"_h, "common"_h, rank);
        }
    }

    const uint32_t shock = GetArmyTacticsResearchLevel();
    // Research levels count from 0 and are shown from 1; the description's text id uses the shown
    // number, so level 0 looks up "desc_shock_tactics_lv1".
    parts.Number("text_sp_lv"_h, shock + 1);
    char id[40];
    std::snprintf(id, sizeof id, "desc_shock_tactics_lv%u", shock + 1);
    parts.Text("text_sp_desc"_h, texts->FindText(varo::CalcNameHash(id), 0));
    // The bonus is shown on top of a base of 100, so a bonus of 20 reads 120.
    parts.Number("text_sp_up"_h, static_cast<int64_t>(GetArmyGaugeRateResearchBonus()) + 100);
    const CArmyBattleData* battle = GetArmyBattleManager().m_pData;
    int64_t specialTime = 10;
    if (battle != nullptr && battle->m_briefingSpecial != 0)
        specialTime += static_cast<int64_t>(GetArmyBattleGlobalParam().briefingSpecial * 0.01f * 10.0f + 0.009f);
    parts.Number("text_sp_time"_h, specialTime);
    const uint32_t gauge = GetArmyGaugeStockResearchLevel();
    parts.Number("text_guage_lv"_h, gauge + 1);
    // Shows the one mesh whose index equals the level and hides the others; a level of 3 or more
    // would leave all three hidden.
    for (uint32_t n = 0; n < kSummaryGaugeMeshes; ++n) parts.Node("mesh_army_guage"_h, n == gauge, n);

    parts.Icon(icons, "mesh_face"_h, "tex_face"_h, CMenuIconSwapComponent::kCharaFace, "cp00010"_h,
               GetCharaFaceTextureHash("cp00010"_h, 10, 2));
    return true;
}

}  // namespace vesk
