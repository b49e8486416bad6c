// The field's target objects: every thing in the field the player can walk up to and act on,
// each a small value (ids, handles, a copy of its place) that looks everything else up when
// asked. Targets are copied into the target manager's pool every frame and never destroyed;
// acting fires the thing's trigger, facing it shows its talk icon for the frame. A target whose
// object handle no longer names a live field object answers no position and is never chosen.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/effect/target_object.h"

namespace vesk {

struct AreaShape;
class ShipInfo;

enum FieldTargetKind : uint8_t {
    kTargetKindNpc = 0,
    kTargetKindTBox = 1,
    kTargetKindMonu = 2,
    kTargetKindFunyaJizo = 3,
    kTargetKindTeleSpot = 4,
    kTargetKindRandDungeon = 5,  // entrances and objects
    kTargetKindFuncPoint = 6,
    kTargetKindMapDoor = 8,
    kTargetKindMapGimmick = 9,
    kTargetKindFunyaTunnel = 10,
    kTargetKindParty = 11,
    kTargetKindShip = 12,
    kTargetKindArmyMissionFlag = 13,
};

// Trigger kinds the targets fire.
inline constexpr uint8_t kTriggerKindTalk = 11;
inline constexpr uint8_t kTriggerKindPartyTalk = 15;
inline constexpr uint8_t kTriggerKindFuncPoint = 23;
inline constexpr uint8_t kTriggerKindLinkedFuncPoint = 25;
inline constexpr uint8_t kTriggerKindFunyaTunnel = 27;
inline constexpr uint8_t kTriggerKindMapDoor = 30;
inline constexpr uint8_t kTriggerKindTBox = 70;
inline constexpr uint8_t kTriggerKindMonu = 76;
inline constexpr uint8_t kTriggerKindTeleSpot = 77;
inline constexpr uint8_t kTriggerKindFunyaJizo = 78;
inline constexpr uint8_t kTriggerKindArmyMissionFlag = 93;
inline constexpr uint8_t kTriggerKindDungeonEntrance = 241;
inline constexpr uint8_t kTriggerKindDungeonNextDoor = 242;
inline constexpr uint8_t kTriggerKindDungeonLastDoor = 243;
inline constexpr uint8_t kTriggerKindDungeonHeal = 244;

// Icon classes of the talk icons.
inline constexpr uint32_t kTalkIconAtPlayer = 4;
inline constexpr uint32_t kTalkIconAtCharacter = 8;

// ---- Characters of the field object table ------------------------------------------------------

class CTargetObjectMoveTarget : public ITargetObject {
public:
    // The character's position; null when its handle names no live record.
    const varo::TVector3* GetTargetPosition() const override;
    float GetTargetYaw() const override;
    // The character's model anchor point, or null.
    const varo::TVector3* GetTargetRootPosition() const override;
    bool IsTargetEnabled() const override { return true; }
    // The player within 2 units of the character's height.
    bool CheckTargetHeight(const varo::TVector3& playerPosition) const override;

    uint32_t objectHandle = 0;
};

class CTargetObjectNPC final : public CTargetObjectMoveTarget {
public:
    uint8_t GetTargetKind() const override { return kTargetKindNpc; }
    // The talk range when above 0, else width / 2 + 1.5 when a width is given, else the default.
    float GetTargetRange() const override;
    bool DoTargetAction(uint8_t mode) override;

    uint32_t npcId = 0;
    float width = -1.0f;
    float talkRange = -1.0f;
    uint8_t iconType = 0;
    uint8_t keepIconType = 0;  // when 0, an icon type of 0 shows as 4
};

class CTargetObjectParty final : public CTargetObjectMoveTarget {
public:
    uint8_t GetTargetKind() const override { return kTargetKindParty; }
    float GetTargetRange() const override;
    bool DoTargetAction(uint8_t mode) override;

    uint32_t memberId = 0;
    float width = -1.0f;
};

// ---- Things at one place -----------------------------------------------------------------------

// A target at a stored place, optionally shown by a field object (then it follows the object)
// and optionally bound to an area shape (then the player must stand in the area).
class CTargetObjectOnePlace : public ITargetObject {
public:
    const varo::TVector3* GetTargetPosition() const override;
    float GetTargetYaw() const override;
    const varo::TVector3* GetTargetRootPosition() const override;
    bool IsTargetEnabled() const override { return true; }
    // 9999 with an area shape (the area decides), else the default.
    float GetTargetRange() const override;
    // In the area shape at the stored place; without one, within an upright cylinder of radius
    // 1.5 and half-height 2.0 around the stored position.
    bool CheckTargetHeight(const varo::TVector3& playerPosition) const override;

    const AreaShape* areaShape = nullptr;
    varo::TVector3 position;
    float yaw = 0.0f;
    uint32_t objectHandle = 0;  // 0: the target stands at the stored position
    uint32_t id = 0;  // the trigger id

protected:
    // |player.y - target.y| below `limit`; false without a position.
    bool WithinHeight(const varo::TVector3& playerPosition, float limit) const;
};

class CTargetObjectTBox final : public CTargetObjectOnePlace {
public:
    uint8_t GetTargetKind() const override { return kTargetKindTBox; }
    float GetTargetRange() const override { return 1.2f; }
    float GetFacingCosine() const override;
    bool CheckTargetHeight(const varo::TVector3& p) const override { return WithinHeight(p, 1.5f); }
    bool DoTargetAction(uint8_t mode) override;

    uint8_t boxType = 0;
};

class CTargetObjectMonu final : public CTargetObjectOnePlace {
public:
    uint8_t GetTargetKind() const override { return kTargetKindMonu; }
    float GetFacingCosine() const override { return -1.0f; }
    bool CheckTargetHeight(const varo::TVector3& p) const override { return WithinHeight(p, 1.5f); }
    bool DoTargetAction(uint8_t mode) override;
};

class CTargetObjectFunyaJizo final : public CTargetObjectOnePlace {
public:
    uint8_t GetTargetKind() const override { return kTargetKindFunyaJizo; }
    float GetFacingCosine() const override { return 0.49999997f; }
    bool CheckTargetHeight(const varo::TVector3& p) const override { return WithinHeight(p, 1.5f); }
    bool DoTargetAction(uint8_t mode) override;
};

class CTargetObjectTeleSpot final : public CTargetObjectOnePlace {
public:
    uint8_t GetTargetKind() const override { return kTargetKindTeleSpot; }
    float GetTargetRange() const override { return 0.75f; }
    bool IgnoresApproachAngle() const override { return true; }
    float GetFacingCosine() const override { return -1.0f; }
    bool CheckTargetHeight(const varo::TVector3& p) const override { return WithinHeight(p, 1.5f); }
    bool DoTargetAction(uint8_t mode) override;
};

class CTargetObjectRandDungeonEntrance final : public CTargetObjectOnePlace {
public:
    uint8_t GetTargetKind() const override { return kTargetKindRandDungeon; }
    // 3.0 on the map "s81", else the default.
    float GetTargetRange() const override;
    float GetFacingCosine() const override { return kTargetDefaultApproachCosine; }
    bool CheckTargetHeight(const varo::TVector3& p) const override { return WithinHeight(p, 1.5f); }
    bool DoTargetAction(uint8_t mode) override;

    uint32_t argument = 0;
};

class CTargetObjectRandDungeonObj final : public CTargetObjectOnePlace {
public:
    uint8_t GetTargetKind() const override { return kTargetKindRandDungeon; }
    float GetFacingCosine() const override { return kTargetDefaultApproachCosine; }
    bool CheckTargetHeight(const varo::TVector3& p) const override { return WithinHeight(p, 1.5f); }
    bool DoTargetAction(uint8_t mode) override;

    uint8_t objectType = 0;  // 5 heal station, 8 next-floor door, 9 last door
};

class CTargetObjectFuncPoint final : public CTargetObjectOnePlace {
public:
    uint8_t GetTargetKind() const override { return kTargetKindFuncPoint; }
    // Its own position when it is linked or asks for the look-at, else null.
    const varo::TVector3* GetTargetRootPosition() const override;
    float GetApproachCosine() const override { return facingFree != 0 ? 0.0f : kTargetNoCone; }
    bool DoTargetAction(uint8_t mode) override;

    uint32_t index = 0;
    uint32_t linkedId = 0;  // 0 = none
    uint8_t iconTypeHint = 0;
    uint8_t iconPlacement = 0;  // 1 over the controlled member, 2 at the point
    uint8_t facingFree = 0;
    uint8_t lookAt = 0;
    uint8_t listNumber = 0;  // 1 or 2: the function-point list it came from
};

class CTargetObjectFunyaTunnel final : public CTargetObjectOnePlace {
public:
    uint8_t GetTargetKind() const override { return kTargetKindFunyaTunnel; }
    bool DoTargetAction(uint8_t mode) override;
};

class CTargetObjectArmyMissionFlag final : public CTargetObjectOnePlace {
public:
    uint8_t GetTargetKind() const override { return kTargetKindArmyMissionFlag; }
    const varo::TVector3* GetTargetRootPosition() const override { return nullptr; }
    float GetTargetRange() const override { return 2.25f; }
    float GetFacingCosine() const override { return kTargetNoCone; }
    // An upright cylinder of radius 2.25 and half-height 2.0 around the flag.
    bool CheckTargetHeight(const varo::TVector3& playerPosition) const override;
    bool DoTargetAction(uint8_t mode) override;
};

// ---- Doors, gimmicks and the ship --------------------------------------------------------------

// One side of a map door: each door is registered twice, once for each side.
class CTargetObjectMapDoor final : public ITargetObject {
public:
    uint8_t GetTargetKind() const override { return kTargetKindMapDoor; }
    const varo::TVector3* GetTargetPosition() const override;
    // The door object's yaw, turned half round for the back side.
    float GetTargetYaw() const override;
    const varo::TVector3* GetTargetRootPosition() const override;
    // The controlled member faces against this side of the door.
    bool IsTargetEnabled() const override;
    float GetTargetRange() const override;
    float GetFacingCosine() const override { return -4.371139e-8f; }
    bool CheckTargetHeight(const varo::TVector3& playerPosition) const override;
    bool DoTargetAction(uint8_t mode) override;

    float reachHeight = 0.0f;
    uint32_t doorId = 0;
    uint8_t backSide = 0;

private:
    mutable varo::TVector3 m_lookAt;  // the door record's look-at point, as last asked
};

class CTargetObjectMapGimmick final : public ITargetObject {
public:
    uint8_t GetTargetKind() const override { return kTargetKindMapGimmick; }
    const varo::TVector3* GetTargetPosition() const override { return &position; }
    float GetTargetYaw() const override;
    const varo::TVector3* GetTargetRootPosition() const override { return &position; }
    bool IsTargetEnabled() const override { return true; }
    float GetTargetRange() const override { return range; }
    float GetFacingCosine() const override { return frontLimit; }
    bool CheckTargetHeight(const varo::TVector3& playerPosition) const override;
    bool DoTargetAction(uint8_t mode) override;

    uint32_t gimmickHandle = 0;
    varo::TVector3 position;
    float frontLimit = kTargetNoCone;
    float range = 2.0f;
};

class CTargetObjectShip final : public ITargetObject {
public:
    uint8_t GetTargetKind() const override { return kTargetKindShip; }
    const varo::TVector3* GetTargetPosition() const override;
    float GetTargetYaw() const override;
    bool IsTargetEnabled() const override;
    float GetTargetRange() const override { return 5.0f; }
    float GetApproachCosine() const override;
    // Aboard: whether a place to leave the ship is known; else an upright cylinder of radius 5.0
    // and half-height 2.0 around the ship.
    bool CheckTargetHeight(const varo::TVector3& playerPosition) const override;
    bool DoTargetAction(uint8_t mode) override;

    ShipInfo* ship = nullptr;
};

// The yaw of a rotation of four floats: w = 10 marks Euler angles (the yaw is y), else a
// quaternion.
float YawOfRotation(const varo::TVector4& rotation);

// Shows the talk icon of `owner` over the live field object `anchor` (through the "talk_icon"
// menu); 0 without the menu or when nothing was shown.
uint32_t ShowTalkIcon(uint32_t owner, uint32_t anchor, uint32_t iconClass, uint32_t showMode, float scale);

}  // namespace vesk
