// The field's target manager: the shared target registry plus the controlled member's field
// object, from which it picks each frame the one target the player can act on: the nearest
// (squared horizontal distance, below 9999, ties to the earlier entry) that is present, enabled,
// within its height or area test and its range, in front of the player where it asks for that,
// and approached from its front. The pick is remembered by id for the frame only.
#pragma once

#include <cstdint>

#include "game/world/objects/target_manager.h"

namespace vesk {

struct MapObject;

class CRpgTargetManager final : public CTargetManager {
public:
    static constexpr float kDefaultRange = 1.5f;
    static constexpr float kNoTargetDistance = 9999.0f;  // squared

    // The pick over the entries in table order; does nothing without a player object (the
    // frame's clear has set the current id to 0 already).
    void SelectTarget() override;

    void SetPlayer(MapObject* player) { m_pPlayer = player; }
    MapObject* GetPlayer() const { return m_pPlayer; }
    // The current target's entry, or null.
    CTargetProxy* GetCurrentTarget() { return Find(GetCurrentId()); }
    // Acts on the current target (mode 0) or shows its prompt (mode 1); false without one.
    bool ActOnCurrentTarget(uint8_t mode);

private:
    MapObject* m_pPlayer = nullptr;
};

}  // namespace vesk
