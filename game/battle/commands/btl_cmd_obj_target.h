// A battle command object as a target the player can aim at: a CTargetObjectBtlCmdObj built in
// the target registry's pool from a template, following the command object's model object. The
// registry owns the storage; a full pool or list leaves the object untargetable (id 0).
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/effect/target_object.h"

namespace vesk {

class CBattleManager;
class CTargetManager;

inline constexpr uint8_t kTargetKindBtlCmdObj = 2;

// A command object (its guard part) as a target: known by the command object's model object and
// the guard set's id, shown at the cursor point stored when it was registered.
class CTargetObjectBtlCmdObj final : public CTargetObjectBtlBase {
public:
    uint32_t GetTargetHandle() const override { return objectHandle; }
    uint8_t GetTargetKind() const override { return kTargetKindBtlCmdObj; }
    // The model object's place; null when the handle names no live object.
    const varo::TVector3* GetTargetPosition() const override;
    float GetTargetYaw() const override;
    const varo::TVector3* GetTargetRootPosition() const override { return GetTargetPosition(); }
    // While the command object is there: 0 locks it and 6 makes it the automatic target ({id,
    // sub id, kind 5} in the controlled slot's target or automatic target record; 0 also waits
    // for the controlled character's built model), 5 and 7 show the main or the multi-lock cursor
    // at the stored cursor point; 9-11 answer true.
    bool DoTargetAction(uint8_t mode) override;
    bool IsTargetEnabled() const override { return enabled != 0; }
    // size / 2 + 1.5 for a positive size, else the default (-1).
    float GetTargetRange() const override;
    // The asking position within 2 units of the target's height.
    bool CheckTargetHeight(const varo::TVector3& playerPosition) const override;
    // The stored cursor point.
    varo::TVector3* GetAimPoint(varo::TVector3* out) const override;
    bool IsSeeThrough() const override { return false; }
    bool IsAutoExcluded() const override { return false; }
    uint32_t* GetTargetSubId(uint32_t* out) const override;

    uint32_t objectHandle = 0;  // the command object's model object (search handle), 0 none
    varo::TVector3 cursorPosition;
    uint32_t subId = 0;  // the guard set's id
    float size = -1.0f;
    uint8_t enabled = 0;

private:
    mutable varo::TVector3 m_position;
};

// Registers a copy of the template; its id, or 0 when the pool or the list is full.
uint32_t AddCmdObjTarget(CTargetManager& targets, const CTargetObjectBtlCmdObj& prototype);
// Registers it only when `inRange` accepts the template for that registry (null accepts
// everything): the battle's registry passes its own range test.
using BtlCmdObjTargetTest = bool (*)(const CTargetManager& targets, const CTargetObjectBtlCmdObj& prototype);
uint32_t AddCmdObjTargetIfInRange(CTargetManager& targets, const CTargetObjectBtlCmdObj& prototype,
                                  BtlCmdObjTargetTest inRange);
// Every live, unprotected command object with guard shapes whose guard window is open registers
// a target for its first guard shape (model, guard set id, the shape's size). True when any did.
bool RegisterCmdObjTargets(CBattleManager& manager, CTargetManager& targets, BtlCmdObjTargetTest inRange);

}  // namespace vesk
