// The battle's hit registration requests: 32 records in static storage, each in the state of a new
// request (scales 1.0, no target: the invalid handle) before the main code runs. The battle hit
// code fills and resets them.
#pragma once

#include <cstdint>

namespace vesk {

inline constexpr uint32_t kInvalidHitTargetHandle = 0xFFFFFFFFu;

struct BATTLE_HIT_REQUEST {
    uint32_t targetHandle = kInvalidHitTargetHandle;
    float damageScale = 1.0f;
    float reactionScale = 1.0f;
    float knockbackScale = 1.0f;
    uint32_t flags = 0;
    // Back to the new-request state.
    void Reset() { *this = BATTLE_HIT_REQUEST{}; }
};

inline constexpr uint32_t kBattleHitRequestCount = 32;
// The request of index; null past the last.
BATTLE_HIT_REQUEST* GetBattleHitRequest(uint32_t index);

}  // namespace vesk
