// The battle's answers to the condition predicates (condition_services.h): its characters' HP
// rates and floor marks, the controlled character's hits, its footings and the enemy generate
// manager's groups. Installed when the game's start-up binds the condition registries.
#include "game/battle/battle_condition_query.h"

#include "engine/foundation/float_convert.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/event/condition_services.h"
#include "game/world/objects/map_object_lists.h"

namespace vesk {

namespace battle_condition_query_detail {

class BattleConditionQuery final : public IConditionBattleQuery {
public:
    bool TakeHpRate(uint32_t id, bool byGenerateId, int32_t percent, float* rate) override {
        CBattleManager* battle = GetBattleManager();
        if (battle == nullptr) return false;
        for (uint32_t i = 0; i < kBtlCharaCount; ++i) {
            BtlCharaWork* chara = battle->GetCharaByIndex(i);
            if (chara == nullptr || (byGenerateId ? chara->generateId : chara->charaId) != id) continue;
            // A floor mark above the percent comes down to it, so the HP may fall that far.
            float& mark = chara->hpFloorPercent;
            if (mark != 0.0f && varo::TruncToI32(mark) > percent) mark = static_cast<float>(percent);
            if (rate != nullptr) *rate = GetBtlCharaHpRate(*chara);
            return true;
        }
        return false;
    }

    uint32_t GetPartyHitCount() override {
        const CBattleManager* battle = GetBattleManager();
        return battle != nullptr ? battle->playerHitCount : 0;
    }

    // Mode 0 whether the player stands on the spawned footing, mode 1 whether the footing's place
    // is nearer than the distance; other modes 0.
    int32_t QueryFootingPlace(uint32_t id, uint32_t mode, const float (&position)[3], float distance) override {
        CBattleManager* battle = GetBattleManager();
        if (battle == nullptr) return 0;
        const CFootingManager& footings = battle->GetFootingManager();
        if (mode == 0) return footings.IsFootingTouched(id);
        if (mode != 1) return 0;
        return footings.IsNearFooting(id, varo::TVector3(position[0], position[1], position[2]), distance) ? 1 : 0;
    }

    // A group counts as beaten once its defeated count reaches its quota and its extras.
    bool IsGenerateGroupDefeated(uint32_t groupId, bool* found) override {
        const GENERATE_GROUP_INFO* group = GetEnemyGenerateManagerInstance().FindEncounter(groupId);
        if (found != nullptr) *found = group != nullptr;
        if (group == nullptr) return false;
        return group->quota > 0 && int32_t{group->quota} + group->extraSpawned <= group->defeated;
    }
};

BattleConditionQuery g_query;

}  // namespace battle_condition_query_detail

void InstallBattleConditionQuery() {
    SetConditionBattleQuery(&battle_condition_query_detail::g_query);
}

}  // namespace vesk
