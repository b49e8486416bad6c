// Money and tension points over the play data of the game-data container.
#include "game/save/access/money_queries.h"

#include <array>

#include "engine/foundation/float_convert.h"
#include "engine/save/user_achievement_controller.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/loaded_table.h"
#include "game/save/game_data_container.h"
#include "game/data/items/trophy_config.h"
#include "game/save/achievement_manager.h"

namespace vesk {
namespace money_queries_detail {

CGDDPlayData* PlayData() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->playData : nullptr;
}

// The points of the four tension kinds as the battle parameters held them at the first call.
const std::array<int32_t, 4>& TensionKindPoints() {
    static const std::array<int32_t, 4> s_points = [] {
        const CBattleGlobalParam& p = GetBattleGlobalParam();
        return std::array<int32_t, 4>{p.tension_point_orde_skill, p.tension_point_auto_support,
                                      p.tension_point_change_skill, p.tension_point_funya_burst};
    }();
    return s_points;
}

// Each trophy row in list order (the walk takes the count as a signed 16-bit number) that is not
// unlocked yet and whose `passes` holds is requested; true when a request was accepted.
template <class Passes>
bool RequestPassingTrophies(Passes passes) {
    const GDSTrophyConfig* trophies = LoadedGameTable<GDSTrophyConfig>(GameDataSlot::TrophyConfig);
    if (trophies == nullptr || trophies->m_infos.Data() == nullptr) return false;
    CAchievementManager& achievements = GetAchievementManager();
    const auto count = static_cast<int16_t>(trophies->m_infos.GetCount());
    bool accepted = false;
    for (int32_t i = 0; i < count; ++i) {
        const TrophyGameConfigInfo& row = trophies->m_infos.Data()[i];
        if (!passes(row) || achievements.GetAchievementState(row.trophyId) == varo::kAchievementStateUnlocked) continue;
        if (achievements.RequestAchievementUnlock(row.trophyId)) accepted = true;
    }
    return accepted;
}

}  // namespace money_queries_detail

void AddMoney(int32_t delta) {
    CGDDPlayData* play = money_queries_detail::PlayData();
    if (play == nullptr) return;
    play->AddMoney(delta);
    const auto money = static_cast<uint32_t>(play->m_Permanent.money);
    money_queries_detail::RequestPassingTrophies([money](const TrophyGameConfigInfo& row) {
        const auto first = static_cast<uint32_t>(row.firstThreshold);
        return row.kind == kTrophyKindMoney && row.flagged == 0 && (first == 0 || first <= money) &&
               row.secondThreshold == 0;
    });
}

bool CheckTrophyConditions(uint8_t kind, bool includeExplicit, uint32_t first, uint32_t second, bool exact) {
    return money_queries_detail::RequestPassingTrophies([&](const TrophyGameConfigInfo& row) {
        if (row.kind != kind || (row.flagged != 0 && !includeExplicit)) return false;
        const auto t1 = static_cast<uint32_t>(row.firstThreshold);
        const auto t2 = static_cast<uint32_t>(row.secondThreshold);
        if (t1 != 0 && !(exact ? t1 == first : t1 <= first)) return false;
        return t2 == 0 || (exact ? t2 == second : t2 <= second);
    });
}

void AddTensionPoints(int32_t delta) {
    if (CGDDPlayData* play = money_queries_detail::PlayData()) play->AddTensionPoint(delta);
}

void AddTensionPointsOfKind(uint32_t kind, float scale) {
    if (kind > 3) return;
    const float points = static_cast<float>(money_queries_detail::TensionKindPoints()[kind]) * scale;
    AddTensionPoints(varo::TruncToI32(points));
}

}  // namespace vesk
