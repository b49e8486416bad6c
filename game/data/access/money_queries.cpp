// Money and tension points over the play data of the game-data container.
#include "game/data/access/money_queries.h"

#include <array>

#include "engine/foundation/float_convert.h"
#include "game/battle/battle_global_param.h"
#include "game/data/access/loaded_table_internal.h"
#include "game/data/game_data_root.h"
#include "game/data/trophy_config.h"
#include "game/save/achievement_manager.h"

namespace vesk {
namespace money_queries_detail {

// Changes money and tension points on the play data and asks for trophies whose thresholds are
// met. The Add functions pass signed deltas on to the play data and do nothing while there is no
// container; AddTensionPointsOfKind first turns a kind and a scale into such a delta.
// CheckTrophyConditions works apart from them, on the trophy table and the achievement manager.
CGDDPlayData* PlayData() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->playData : nullptr;
}

// The points of the four tension kinds as the battle parameters held them at the first call.
const std::array<int32_t, 4>& TensionKindPoints() {
    // Filled once, so the battle parameters must hold their final values by the first call; later
    // changes to them are not seen.
    static const std::array<int32_t, 4> s_points = [] {
        const CBattleGlobalParam& p = GetBattleGlobalParam();
        return std::array<int32_t, 4>{p.tension_point_orde_skill, p.tension_point_auto_support,
                                      p.tension_point_change_skill, p.tension_point_funya_burst};
    }();
    return s_points;
}

}  // namespace money_queries_detail

void AddMoney(int32_t delta) {
    if (CGDDPlayData* play = money_queries_detail::PlayData()) play->AddMoney(delta);
}

void AddTensionPoints(int32_t delta) {
    if (CGDDPlayData* play = money_queries_detail::PlayData()) play->AddTensionPoint(delta);
}

void AddTensionPointsOfKind(uint32_t kind, float scale) {
    // Keeps the index inside the four entries of the point table.
    if (kind > 3) return;
    // 25 points at scale 0.5 make 12.5 and add 12.
    const float points = static_cast<float>(money_queries_detail::TensionKindPoints()[kind]) * scale;
    AddTensionPoints(varo::TruncToI32(points));
}

bool CheckTrophyConditions(uint8_t kind, bool includeExplicit, uint32_t first, uint32_t second, bool exact) {
    const GDSTrophyConfig* trophies = LoadedGameTable<GDSTrophyConfig>(GameDataSlot::TrophyConfig);
    if (trophies == nullptr) return false;
    CAchievementManager& achievements = GetAchievementManager();
    bool requested = false;
    for (uint32_t i = 0; i < trophies->m_infos.GetCount(); ++i) {
        const TrophyGameConfigInfo& t = *trophies->m_infos.At(static_cast<int32_t>(i));
        if (t.kind != kind || (t.flagged != 0 && !includeExplicit)) continue;
        if (achievements.GetAchievementState(t.trophyId) == 2) continue;
        const auto threshold1 = static_cast<uint32_t>(t.firstThreshold);
        const auto threshold2 = static_cast<uint32_t>(t.secondThreshold);
        // Threshold 5 against a value of 8 passes normally but not with `exact`.
        if (threshold1 != 0 && (exact ? threshold1 != first : threshold1 > first)) continue;
        if (threshold2 != 0 && (exact ? threshold2 != second : threshold2 > second)) continue;
        // The loop goes on after a success, so one call can ask for several trophies.
        if (achievements.RequestAchievementUnlock(t.trophyId)) requested = true;
    }
    return requested;
}

}  // namespace vesk
