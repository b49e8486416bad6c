// Layout records: the placed things of a field map that the player walks up to and uses
// (treasure boxes, monuments, statues, pop-up points, teleport spots, function points, dungeon
// entrances and objects, hitable props, army flags). Each record holds where the thing stands,
// the area in which the player counts as touching it, its id in the map's layout data and its
// kind's own state; the map-object manager keeps one fixed table per kind. The records have no
// virtual destructor: they live only in those tables.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/data/army/army_config.h"
#include "game/data/events/event_condition.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/map_sound_config.h"
#include "game/world/fixed_record_table.h"

namespace vesk {

struct PlacedObjectEntry;
struct PlacedSubEntry;

class IColInfo {
public:
    virtual bool IsPointInside(const varo::TVector3& point) const = 0;

protected:
    ~IColInfo() = default;
};

// A placement: its position and yaw, its area shape (the layout table's shape record), its id
// and two kind-specific words; then what the map layout set keeps of it (the margin, the model
// object, the map entry that shows it, its function point, the model node it follows, a flag
// and whether its map object is active).
class LayoutInfoBase : public IColInfo {
public:
    // A centre or a size of 9999 or more: the record has no area.
    static constexpr float kNoShape = 9999.0f;

    // Inside when the record has an area and the point lies in its shape placed at the record's
    // position and yaw, widened by the margin.
    bool IsPointInside(const varo::TVector3& point) const override;
    bool HasArea() const;
    // The map layout set's copy: everything from the position to the active flag.
    void CopyLayout(const LayoutInfoBase& from) { *this = from; }

    AreaShape shape{};
    uint32_t words[2] = {};
    float margin = 0.0f;
    uint32_t objectId = 0;
    int32_t mapEntry = -1;
    int32_t funcPoint = -1;
    uint16_t node = 0;
    uint8_t flag = 0;
    uint8_t active = 1;
    // The position and the id last, next to the first fields of the kind (the effect handle of
    // the records with one): the per-frame passes read only these of most records, mostly from
    // one cache line.
    varo::TVector3 position;
    float yaw = 0.0f;
    uint32_t id = 0;
};

class LayoutInfoWithEff : public LayoutInfoBase {
public:
    uint32_t effectHandle = 0;  // 0: none
    uint8_t effectFlag = 0;  // shown: the one-place step holds the effect while set
};

class TBoxInfo : public LayoutInfoWithEff {
public:
    static constexpr uint8_t kNoTargetType = 4;
    // A target while it shows an object or an effect, is not opened, is not of type 4 and its
    // second value is 0 or less.
    bool IsTarget() const {
        return (objectHandle != 0 || effectHandle != 0) && opened == 0 && boxType != kNoTargetType &&
               values[1] <= 0.0f;
    }

    // What the range pass reads next to the base's id and effect handle, kept together.
    uint32_t objectHandle = 0;
    uint8_t boxType = 0;
    uint8_t opened = 0;
    // Reservations made by the map script: each runs once its timer (kept by the table, beside
    // the record) drops below 0.
    float popupValue = 0.0f;  // the pop-up's display time
    int32_t popupWords[4] = {};  // shown value, item id, target object, target node
    int32_t announceKind = 0;  // the low byte is the info message kind
    int32_t announceArgs[2] = {};
    uint32_t motionTarget = 0;  // map object handle
    uint32_t motionHash = 0;
    uint32_t followUpHash = 0;  // 0: none
    uint32_t itemId = 0;
    uint32_t itemCount = 0;
    uint32_t mapId = 0;
    uint32_t areaId = 0;
    uint8_t money = 0;
    uint8_t equipment = 0;  // item kind 20
    uint8_t collection = 0;  // item kind 30 or 40
    uint8_t scriptFlag = 0;
    uint16_t dungeonEntry = 0xFFFF;
    // The first: 1 while an item spot's full-inventory notice stands for the leader on it.
    float values[2] = {-1.0f, -1.0f};
};

class MonuInfo : public LayoutInfoWithEff {
public:
    bool IsTarget() const { return objectHandle != 0; }
    uint32_t objectHandle = 0;
};

class FunyaJizoInfo : public LayoutInfoWithEff {
public:
    bool IsTarget() const { return objectHandle != 0; }
    uint32_t objectHandle = 0;
    uint32_t dataWords[3] = {};
    uint32_t condition = 0;
    uint32_t word = 0;
    uint8_t dataByte = 1;
    uint8_t conditionMet = 0;  // opened
    uint8_t byteA = 0;  // the statue's event runs
    uint32_t eventEffectHandle = 0;  // the effect on the statue while its event runs (0: none)
};

// A pop-up point: while the player stands in its area (and, with a cone, the camera looks at its
// front within half the cone) it keeps a pop-up open at its view position.
class PopUpInfo : public LayoutInfoBase {
public:
    // The first three values of the view group (or of the layout group without one).
    uint32_t viewWords[2] = {};
    uint8_t viewByte = 0;
    varo::TVector3 viewPosition;  // where the pop-up shows
    float viewYaw = 0.0f;  // which way the point faces
    uint32_t popUpHandle = 0;  // the open pop-up's slot handle; 0: none
    uint32_t popUpId = 0;  // which pop-up it shows
    uint16_t cone = 0;  // facing cone in degrees; 0: no facing test
    uint8_t shown = 0;  // 1 while its pop-up is kept open
};

// A point of a sound area: where the sound plays and the two angles that turn it.
struct SoundAreaPoint {
    varo::TVector3 position;
    float angleB = 0.0f;  // about the y axis
    float angleA = 0.0f;  // about the x axis
};

// A sound area: its cue plays at all its points while the listener is within reach of their
// centre. The reach is worked out on the first range test (-1 until then). Distances and angles
// of -1 are not given. The point buffer belongs to whoever filled the area: the map's sound pass
// keeps the buffer it allocated in `ownedPoints`, freed when the area is cleared
// (FreeSoundAreaPoints). Free while its id is 0.
struct SoundAreaInfo {
    static constexpr float kNotGiven = -1.0f;
    const SoundAreaPoint* points = nullptr;
    uint32_t pointCount = 0;
    varo::TVector3 centre;
    float reachSq = -1.0f;
    uint32_t playHandle = 0;  // 0: not playing
    uint32_t id = 0;
    uint32_t cueId = 0;
    float minDistance = kNotGiven;
    float maxDistance = kNotGiven;
    float innerAngle = kNotGiven;  // radians
    float outerAngle = kNotGiven;
    SoundAreaPoint* ownedPoints = nullptr;
};
// Frees the buffer the sound pass allocated and clears the area.
void FreeSoundAreaPoints(SoundAreaInfo& area);

// A sound region: a set of area shapes linked to a map sound record (the music and ambience of
// the place). The shape list is the region's own (entries may be null for shapes the layout
// lacks); the centre, squared reach and size come from the shapes. Free while its id is 0.
struct SoundRegionInfo {
    const AreaShape** shapes = nullptr;
    uint32_t shapeCount = 0;
    varo::TVector3 centre;
    float reachSq = 0.0f;
    const MapSoundRecord* sound = nullptr;
    uint32_t id = 0;
    float size = 0.0f;  // the summed volume of the shapes
};
// Frees the shape list and clears the region.
void FreeSoundRegionShapes(SoundRegionInfo& region);

class TeleSpotInfo : public LayoutInfoWithEff {
public:
    bool IsTarget() const { return effectHandle != 0 && disabled == 0; }
    uint8_t disabled = 0;
};

class RandomDungeonEntInfo : public LayoutInfoWithEff {
public:
    static constexpr uint32_t kNoArgument = 255;
    // A target while it shows an object, its argument (the base's second word) is not 255 and it
    // has no condition or its condition does not hold.
    bool IsTarget() const;
    uint32_t objectHandle = 0;
    uint32_t word = 0;
    const ConditionBuffer* condition = nullptr;
};

class RandomDungeonObjInfo : public LayoutInfoWithEff {
public:
    static constexpr uint8_t kHealStation = 5;
    static constexpr uint8_t kNextFloorDoor = 8;
    static constexpr uint8_t kLastDoor = 9;
    bool IsTarget() const { return objectHandle != 0; }
    // Back to the base's defaults (position, yaw, shape and words), the kind's fields kept.
    void ResetLayout();
    uint32_t objectHandle = 0;
    uint8_t objectType = 0;
    uint8_t used = 0;  // a healing statue that was used: no glow when it is built again
};

struct HitableObjectRecord;

class HitableObjInfo : public LayoutInfoBase {
public:
    static constexpr float kBrokenValue = 3.0f;
    static constexpr uint32_t kStageCapacity = 5;
    static constexpr uint8_t kBreakStage = 255;
    // One damage stage: the stage value reached once the hits of this and the earlier stages
    // are taken (255 breaks the prop).
    struct Stage {
        uint8_t value = 0;
        uint8_t hits = 0;
    };
    // What the per-frame passes read of every prop first, next to the base's position and id.
    float value = -1.0f;  // the time left of the broken pieces: 3.0 once broken, -1 before
    uint8_t broken = 0;  // 1 once broken
    uint8_t expired = 0;  // 1 once the broken pieces have faded out
    uint16_t hitCount = 0;
    uint32_t intactHandle = 0;  // the owner of the drops
    uint32_t brokenHandle = 0;
    uint64_t collisionId = 0;  // the prop's entries in the battle collision list; 0 none
    uint32_t rewardItemId = 0;
    uint32_t rewardCount = 0;  // or the money amount
    const HitableObjectRecord* data = nullptr;  // the kind's record (models, stages, prop kind)
    Stage stages[kStageCapacity] = {};
    uint16_t stageCount = 0;  // at most kStageCapacity
    uint8_t propKind = 0;  // 1 pot, 2 wooden chest, 3 coral
    uint8_t money = 0;
};

// The mission flag's data record ("ArmyMissionFlagConfig").
using ARMY_MISSION_FLAG_DATA = ArmyMissionFlagRecord;

class ArmyMissionFlagInfo : public LayoutInfoWithEff {
public:
    // Entries of the map-object manager's two 1024-entry object tables by id: null for -1 and
    // ids of 1024 or more; the first also while the entry's last word is 0, the second while
    // the entry's first word is -1.
    virtual const PlacedObjectEntry* FindObjectEntry(uint32_t id) const;
    virtual const PlacedSubEntry* FindObjectSubEntry(uint32_t id) const;
    // A target while it has its data record, a mission and its map object.
    bool IsTarget() const { return data != nullptr && missionId != 0 && objectHandle != 0; }
    uint32_t FlagId() const { return data != nullptr ? data->id : 0; }

    const ARMY_MISSION_FLAG_DATA* data = nullptr;  // null: the slot is free
    uint32_t missionId = 0;  // the mission the flag offers
    uint32_t objectHandle = 0;
    varo::TVector3 flagPosition;  // the flag's place and (below) yaw
    float flagYaw = 0.0f;
    uint8_t present = 0;  // kept by the set-up pass that is running
    uint8_t clothReset = 0;  // 1 once "ResetCloth" went to the current build
};

// A funya gimmick object: a "crover_%08x" map object the funya companions bring to life, linked
// to one map effect point that carries its effect position and its area. Free while its id is 0.
// The state says how the point is used: 0 inactive (a target), 1 active (a check area), 2 used
// (its use effect runs), 3 activating.
struct FunyaGimmickObjInfo {
    static constexpr float kInactiveSpeed = 30.0f;

    uint32_t id = 0;  // the map data record's id
    uint32_t layoutGroupId = 0;  // the group whose area the linked point takes
    uint32_t effectHandle = 0;  // the "ee04000" effect, 0: none
    uint32_t objectHandle = 0;  // the "crover_%08x" map object
    float motionSpeed = kInactiveSpeed;  // of the object's main motion
    float speedStep = 0.0f;  // added to the speed each opening frame
    uint8_t motionPending = 0;  // the idle motion entries still have to be set on the object
    uint8_t opening = 0;  // the open motion runs
    uint32_t flagHash = 0;  // the global bit flag that records the activation
    uint8_t dataByte = 0;
    int32_t usesLeft = 0;  // 0: unlimited
    float timer = -1.0f;  // seconds until the record expires when above 0
    uint8_t expired = 0;  // the record is freed by the next update
    int32_t state = 0;
    uint32_t dataWord = 0;
};

// The five lists of "MapFuncPointConfig" a function point comes from (its source kind).
enum FuncPointSource : uint8_t {
    kFuncPointMapJump = 1,
    kFuncPointMovePoint = 2,
    kFuncPointDoorOpen = 3,
    kFuncPointDoorClose = 4,
    kFuncPointPrecedeLoad = 5,
};

class FuncPointInfo : public LayoutInfoWithEff {
public:
    // Only a point with an id is either. Used with the action button (a target): the linked
    // record's state 0 when linked, else the action flag.
    bool IsActionPoint() const { return id != 0 && (link != nullptr ? link->state == 0 : actionFlag != 0); }
    // Walked into (a check area): the linked record's state 1 when linked, else no action flag
    // and an area shape of some kind.
    bool IsAreaPoint() const {
        return id != 0 && (link != nullptr ? link->state == 1 : actionFlag == 0 && shape.kind != 0);
    }
    uint32_t LinkedId() const { return link != nullptr ? link->id : 0; }

    // First array only: the funya gimmick object this point belongs to, else null.
    FunyaGimmickObjInfo* link = nullptr;
    varo::TVector3 iconOffset;
    float iconRange = 0.0f;  // compared with the squared distance to the player
    uint8_t actionFlag = 0;
    uint8_t iconType = 0;
    uint8_t iconPlacement = 0;  // 1 at the player, 2 at the point
    uint8_t noPlayerFacing = 0;
    uint8_t source = 0;  // FuncPointSource
    uint8_t byteA = 0;
    uint8_t lookAt = 0;
};

// The per-list fill of a function point whose area shape is already set: source kind, action
// flag (run type 0 makes an action point for the lists that have one), icon type 2 at the
// player, the id; then the position follows the area's centre when it has one, or is kept or
// zeroed as its list says.
void FillFuncPointRecord(FuncPointInfo& record, FuncPointSource source, uint8_t runType, uint32_t id);

// ---- Small entries of the map-object manager ----

struct LAYOUT_TIMER_ENTRY {
    uint64_t longs[2] = {};
    float time = 30.0f;
    uint16_t half = 0;
    uint32_t wordA = 0;
    uint8_t byteA = 0;
    uint32_t wordB = 0;
    float value = -1.0f;
    uint8_t byteB = 0;
    uint64_t longC = 0;
};

struct LAYOUT_WORDS16_ENTRY {
    uint32_t words[16] = {};
};

struct LAYOUT_WORDS20_ENTRY {
    uint32_t words[20] = {};
};

// ---- The tables, one per kind ----

// The 1,024 box records and, beside them in dense arrays by record index, what the per-frame
// passes read of every box each frame: the reservation timers, the built model and whether the
// range pass has anything to let go. The passes then walk a few kilobytes instead of the
// records' 200, and touch a record only for a box that has something to do. A record freed or
// filled through the table clears its frame state with it.
struct TBoxTable : TFixedRecordTable<TBoxInfo, 1024> {
    static constexpr uint32_t kNoIndex = kCapacity;

    // Seconds until the reserved pop-up, announcement and motion; each counts down while above 0.
    float popupTimer[kCapacity] = {};
    float announceTimer[kCapacity] = {};
    float motionTimer[kCapacity] = {};
    uint32_t builtObject[kCapacity] = {};  // registry handle of the built model's engine object (0: none)
    // 1 once the box's model was asked for or built, or its spot effect made: until the range
    // pass lets them go far away it has something to release. A far box without it is passed
    // over on its position alone.
    uint8_t held[kCapacity] = {};

    // The index of a record of this table; kNoIndex for a record that is not one of its own.
    uint32_t IndexOf(const TBoxInfo& box) const {
        const TBoxInfo* first = records;
        if (&box < first || &box >= first + kCapacity) return kNoIndex;
        return static_cast<uint32_t>(&box - first);
    }
    // Every record a copy of `record`, every frame state idle.
    void Fill(const TBoxInfo& record) {
        TFixedRecordTable<TBoxInfo, 1024>::Fill(record);
        for (uint32_t i = 0; i < kCapacity; ++i) ClearFrameState(i);
    }
    // The record freshly constructed, its frame state idle (no reservation runs for a free box).
    void Free(TBoxInfo& box) {
        const uint32_t i = IndexOf(box);
        if (i != kNoIndex) ClearFrameState(i);
        box = TBoxInfo{};
    }
    void ClearFrameState(uint32_t i) {
        if (i >= kCapacity) return;
        popupTimer[i] = announceTimer[i] = motionTimer[i] = 0.0f;
        builtObject[i] = 0;
        held[i] = 0;
    }
};
using MonuTable = TFixedRecordTable<MonuInfo, 32>;
using FunyaJizoTable = TFixedRecordTable<FunyaJizoInfo, 32>;
using PopUpTable = TFixedRecordTable<PopUpInfo, 128>;
using SoundAreaTable = TFixedRecordTable<SoundAreaInfo, 256>;
using SoundRegionTable = TFixedRecordTable<SoundRegionInfo, 128>;
using TeleSpotTable = TFixedRecordTable<TeleSpotInfo, 32>;
using RandomDungeonEntTable = TFixedRecordTable<RandomDungeonEntInfo, 5>;
using RandomDungeonObjTable = TFixedRecordTable<RandomDungeonObjInfo, 64>;
// The 128 hitable props and, beside them by record index, whether the range pass has asked for a
// prop's models or registered its collision (1 from its near frame until its far frame let them
// go): a far prop without it is passed over on its position alone.
struct HitableObjTable : TFixedRecordTable<HitableObjInfo, 128> {
    uint8_t held[kCapacity] = {};

    void Fill(const HitableObjInfo& record) {
        TFixedRecordTable<HitableObjInfo, 128>::Fill(record);
        for (uint8_t& h : held) h = 0;
    }
};
using ArmyMissionFlagTable = TFixedRecordTable<ArmyMissionFlagInfo, 32>;
using FuncPointTable = TFixedRecordTable<FuncPointInfo, 256>;
using FunyaGimmickTable = TFixedRecordTable<FunyaGimmickObjInfo, 48>;
using LayoutTimerTable = TFixedRecordTable<LAYOUT_TIMER_ENTRY, 48>;

// The used byte of the first healing statue the floor shows (a record with an object), 0 when
// it shows none: a statue once used asks for no compass pointer.
uint8_t GetRandomDungeonObjKind5Flag(const RandomDungeonObjTable& table);
// The used byte of the first floor object slot with the id: 0 for an absent id (or id 0); the
// setter does nothing for one.
uint8_t GetRandomDungeonObjUsed(const RandomDungeonObjTable& table, uint32_t id);
void SetRandomDungeonObjUsed(RandomDungeonObjTable& table, uint32_t id, uint8_t used);

}  // namespace vesk
