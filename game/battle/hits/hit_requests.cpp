// The 32 hit registration requests, constant-initialised to the new-request state.
#include "game/battle/hits/hit_requests.h"

namespace vesk {
namespace hit_requests_detail {
constinit BATTLE_HIT_REQUEST g_battleHitRequests[kBattleHitRequestCount]{};
}  // namespace hit_requests_detail

BATTLE_HIT_REQUEST* GetBattleHitRequest(uint32_t index) {
    return index < kBattleHitRequestCount ? &hit_requests_detail::g_battleHitRequests[index] : nullptr;
}

}  // namespace vesk
