// Enemy generate group queries: no group list is kept yet, so every id is unknown.
#include "game/battle/enemy_groups.h"

namespace vesk {

uint32_t GetEnemyGroupState(uint32_t) {
    return 0;
}

uint32_t GetEnemyGroupId(uint32_t) {
    return 0;
}

bool CanEnemyGroupEngage(uint32_t, const varo::TVector3&, int32_t) {
    return false;
}

void SetEnemyCharaActive(uint32_t, bool) {}

}  // namespace vesk
