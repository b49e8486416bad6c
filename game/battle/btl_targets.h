// The battle's target table: the target objects a battle character or a hitable object of the
// map registers each frame, and the battle target manager that admits them by range from the
// controlled character and picks the nearest and the current target. Targets hold handles and
// copies only, so they stay harmless when their object goes before the next clear.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/battle/target_manager.h"
#include "game/effect/target_object.h"

namespace vesk {

struct BtlCharaWork;

// What a battle character aims at: a battle character handle, its part id (0 the whole
// character) and the kind (1 a battle character, 0 none).
struct BTL_CHARA_TARGET {
    uint32_t handle = 0;
    uint32_t part = 0;
    uint8_t kind = 0;
};

// Target kinds of the battle table.
inline constexpr uint8_t kBtlTargetChara = 0;
inline constexpr uint8_t kBtlTargetCharaPart = 1;
inline constexpr uint8_t kBtlTargetCmdObj = 2;
inline constexpr uint8_t kBtlTargetHitable = 3;

// A battle character or one of its parts. A part that follows the character, like the whole
// character, answers the character's own place.
class CTargetObjectBtlChara final : public CTargetObjectBtlBase {
public:
    uint32_t GetTargetHandle() const override { return battleHandle; }
    uint8_t GetTargetKind() const override { return partId != 0 ? kBtlTargetCharaPart : kBtlTargetChara; }
    const varo::TVector3* GetTargetPosition() const override;
    float GetTargetYaw() const override;
    const varo::TVector3* GetTargetRootPosition() const override { return GetTargetPosition(); }
    bool DoTargetAction(uint8_t) override { return false; }
    bool IsTargetEnabled() const override { return enabled != 0; }
    float GetTargetRange() const override { return size > 0.0f ? size * 0.5f + 1.5f : kTargetDefaultRange; }
    bool CheckTargetHeight(const varo::TVector3& playerPosition) const override;
    varo::TVector3* GetAimPoint(varo::TVector3* out) const override;
    bool IsBattleTargetFlagged() const override { return enabled != 0 && seeThrough != 0; }
    uint8_t GetBattleTargetByte() const override { return exclude; }
    uint32_t* GetTargetSubId(uint32_t* out) const override {
        *out = partId;
        return out;
    }

    uint32_t objectHandle = 0;
    uint32_t battleHandle = 0;
    varo::TVector3 partPosition;
    varo::TVector3 cursorPosition;
    uint32_t partId = 0;
    float partYaw = 0.0f;
    float size = -1.0f;
    uint8_t enabled = 0;
    uint8_t seeThrough = 0;
    uint8_t exclude = 0;
    uint8_t followsChara = 0;
    uint8_t far = 0;

private:
    bool UsesPart() const { return partId != 0 && followsChara == 0; }
    mutable varo::TVector3 m_place;  // the last place answered
};

// A hitable object of the map, never enabled for the automatic choice.
class CTargetObjectHitableObj final : public CTargetObjectBtlBase {
public:
    uint32_t GetTargetHandle() const override { return objectHandle; }
    uint8_t GetTargetKind() const override { return kBtlTargetHitable; }
    const varo::TVector3* GetTargetPosition() const override;
    float GetTargetYaw() const override;
    bool DoTargetAction(uint8_t) override { return false; }
    bool IsTargetEnabled() const override { return false; }
    float GetTargetRange() const override { return size > 0.0f ? size * 0.5f + 1.5f : kTargetDefaultRange; }
    varo::TVector3* GetAimPoint(varo::TVector3* out) const override;
    bool IsBattleTargetFlagged() const override { return false; }
    uint8_t GetBattleTargetByte() const override { return 0; }
    uint32_t* GetTargetSubId(uint32_t* out) const override {
        *out = 0;
        return out;
    }

    uint32_t objectHandle = 0;
    float size = -1.0f;

private:
    mutable varo::TVector3 m_place;
};

// The battle's registry: the base table plus the controlled character, the admission range
// ("targetEnableRange"; negative: no limit) and the frame's choices by serial.
class CBattleTargetManager final : public CTargetManager {
public:
    // Lists the target when it passes the admission test; its serial or 0.
    template <class T>
    uint32_t RegisterAdmitted(const T& target) {
        return Admits(target) ? Register(target) : 0;
    }
    // Admitted when there is no player place or no range, or the target stands within the range
    // (ground distance) of the player.
    bool Admits(const ITargetObject& target) const;
    // The nearest enabled target becomes the nearest and the automatic one; the current target
    // keeps its identity (id and sub id) while it is still listed, else the automatic one.
    void Update(float dt);

    const BtlCharaWork* controlled = nullptr;
    varo::TVector3 playerPosition;
    uint8_t hasPlayer = 0;
    float range = -1.0f;
    uint32_t nearestTarget = 0;
    uint32_t autoTarget = 0;
    uint32_t currentHandle = 0;
    uint32_t currentSubId = 0;
};

}  // namespace vesk
