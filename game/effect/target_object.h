// The interface of everything the player can target or use: field characters, placed objects,
// doors and gimmicks, and the battle's characters, command objects and hittable objects. The
// twelve operations after the destructor keep this order; an operation a class does not supply
// answers the neutral value given here, which the pickers read as "use the default". Targets own
// nothing and live as long as one registration (one frame).
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

// What a target class leaves at its default: its range, its two cone limits and its height test.
inline constexpr float kTargetDefaultRange = -1.0f;  // the pickers use 1.5
inline constexpr float kTargetNoCone = -2.0f;
// The picker's approach cone when a target asks for none of its own: about 99.9 degrees.
inline constexpr float kTargetDefaultApproachCosine = -0.17192921f;
// Kind answered by a proxy that holds no target.
inline constexpr uint8_t kTargetKindNone = 255;

// The field code also speaks of these operations by other names: GetTargetHandle is the target
// id or owner id (GetTargetId, GetOwnerId), GetTargetKind is GetKind, GetTargetPosition is
// GetPosition, GetTargetYaw is GetYaw, GetTargetRootPosition is the look-at point
// (GetLookAtPosition), DoTargetAction is Action, IsTargetEnabled is IsEnabled, GetTargetRange is
// GetRange, GetApproachCosine is the player-facing limit (GetPlayerFacingCos, GetFacingLimit),
// IgnoresApproachAngle is IgnoresPlayerFacing or IsFacingFree, CheckTargetHeight is IsInReach and
// GetFacingCosine is the front limit (GetFacingCos, GetFrontLimit). One set of names is kept.
class ITargetObject {
public:
    virtual ~ITargetObject() = default;

    // The handle of the object behind the target (a battle command object's, a battle
    // character's); 0 for every field target.
    virtual uint32_t GetTargetHandle() const { return 0; }
    virtual uint8_t GetTargetKind() const = 0;
    // The target's world position, or null when its object is gone this frame.
    virtual const varo::TVector3* GetTargetPosition() const = 0;
    // The facing about the vertical axis, radians; yaw a faces (sin a, 0, cos a).
    virtual float GetTargetYaw() const { return 0.0f; }
    // The point the player's head turns to while this target is current, or null.
    virtual const varo::TVector3* GetTargetRootPosition() const { return nullptr; }
    // Mode 0 carries the action out, mode 1 shows its prompt for this frame.
    virtual bool DoTargetAction(uint8_t mode) = 0;
    virtual bool IsTargetEnabled() const = 0;
    // The largest horizontal distance the target can be picked from; negative: the default.
    virtual float GetTargetRange() const { return kTargetDefaultRange; }
    // The least cosine between the player's facing and the direction to the target; 0 switches
    // the test off, below -1 asks for the default cone.
    virtual float GetApproachCosine() const { return kTargetNoCone; }
    virtual bool IgnoresApproachAngle() const { return false; }
    // Whether the player stands where the target can be used from (a height or area test).
    virtual bool CheckTargetHeight(const varo::TVector3& /*playerPosition*/) const { return true; }
    // The least cosine between the target's facing and the direction to the player; -1 or below
    // switches the test off.
    virtual float GetFacingCosine() const { return kTargetNoCone; }
};

// The base of the battle's targets: four more operations after the interface's, supplied by each
// battle target class.
class CTargetObjectBtlBase : public ITargetObject {
public:
    // Fills `out` with the aim point (a joint or the body centre) and answers it.
    virtual varo::TVector3* GetAimPoint(varo::TVector3* out) const = 0;
    // Never hidden from the camera by the ray test.
    virtual bool IsSeeThrough() const = 0;
    // Left out of the automatic choices (it can still be locked by hand).
    virtual bool IsAutoExcluded() const = 0;
    // Writes the target's own 32-bit sub-identifier into `out` and answers `out`.
    virtual uint32_t* GetTargetSubId(uint32_t* out) const = 0;
};

}  // namespace vesk
