// The layout records of the things placed on a field map that the player can walk up to:
// treasure boxes, monuments, Funya statues, teleport spots, random-dungeon entrances and
// objects, army mission flags and function points. A record holds where the thing stands, its
// area (absent when the area's centre lies at 9999 or beyond), its id and the handle of the
// field object that shows it; the map-object manager fills the fixed tables of them.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/data/map_config.h"
#include "game/map/map_layout_set.h"

namespace vesk {

struct ConditionBuffer;

// The fields every kind shares. The area is `shape` placed at the record's position and yaw;
// its own x, y, z are the area's centre.
class LayoutInfoWithEff : public IColInfo {
public:
    static constexpr float kNoAreaCentre = 9999.0f;

    // Inside the area (margin 0); false for a record without an area.
    bool Contains(const varo::TVector3& point) const override;
    bool HasArea() const {
        return shape.x < kNoAreaCentre && shape.y < kNoAreaCentre && shape.z < kNoAreaCentre;
    }

    varo::TVector3 position;
    float yaw = 0.0f;
    AreaShape shape{};  // kind 0 none, 1 upright cylinder, 2 box
    uint32_t id = 0;
    uint32_t words[2] = {};  // the second is the entrance's trigger argument
    uint32_t effectHandle = 0;
    uint8_t effectFlag = 0;
};

struct TBoxInfo : LayoutInfoWithEff {
    uint32_t objectHandle = 0;
    uint8_t boxType = 0;
    uint8_t opened = 0;
    float waitTime = -1.0f;  // a target only while 0 or less
};
inline constexpr uint32_t kTBoxCapacity = 1024;

struct MonuInfo : LayoutInfoWithEff {
    uint32_t objectHandle = 0;
};
struct FunyaJizoInfo : LayoutInfoWithEff {
    uint32_t objectHandle = 0;
};
struct TeleSpotInfo : LayoutInfoWithEff {
    uint8_t disabled = 0;
};
inline constexpr uint32_t kSmallLayoutCapacity = 32;

struct RandomDungeonEntInfo : LayoutInfoWithEff {
    uint32_t objectHandle = 0;
    const ConditionBuffer* condition = nullptr;  // null: none
};
inline constexpr uint32_t kRandomDungeonEntCapacity = 5;

struct RandomDungeonObjInfo : LayoutInfoWithEff {
    uint32_t objectHandle = 0;
    uint8_t objectType = 0;  // 5 heal station, 8 next-floor door, 9 last door
};
inline constexpr uint32_t kRandomDungeonObjCapacity = 64;

// The record of a placed army mission flag; its first word is the flag id.
struct ArmyMissionFlagData {
    uint32_t flagId = 0;
};
struct ArmyMissionFlagInfo : LayoutInfoWithEff {
    const ArmyMissionFlagData* mission = nullptr;
    uint32_t placed = 0;
    uint32_t objectHandle = 0;
    float flagPosYaw[4] = {};
};

// What a function point may follow: a gimmick's record, whose state word makes the point a check
// area (1) or a target (0) and whose first word is the point's linked id.
struct FuncPointLink {
    uint32_t linkedId = 0;
    uint32_t state = 0;
};
struct FuncPointInfo : LayoutInfoWithEff {
    const FuncPointLink* link = nullptr;
    float iconOffset[3] = {};
    float iconRange = 0.0f;  // compared with the squared distance to the player
    uint8_t actionFlag = 0;  // 1: a target for the act button; 0: a check area
    uint8_t iconType = 0;
    uint8_t iconPlacement = 0;  // 1 at the player, 2 at the point
    uint8_t noPlayerFacing = 0;
    uint8_t sourceKind = 0;
    uint8_t byte = 0;
    uint8_t lookAt = 0;

    // A target when it is set and its link is in state 0, or it has no link and its action flag.
    bool IsActionPoint() const;
    // A check area when it is set and its link is in state 1, or it has no link, no action flag
    // and an area shape.
    bool IsAreaPoint() const;
};
inline constexpr uint32_t kFuncPointCapacity = 256;

}  // namespace vesk
