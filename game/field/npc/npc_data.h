// The NPC record: one per non-player character of the field, held by value in the NPC
// controller's keyed list, reset to its defaults, filled from an NPC file (npc_config.cpp) on top
// of the common template record or from a dungeon placement, and owning its route points, motion
// sets, usable set ids and extra text buffer (freed through its allocator id when it is released;
// moving a record hands them over). Motion sets chain through their base sets, then to the
// controller's default set. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

// A field character's slot handle in the field object table (SlotHandle's value), 0 = none.
using MapObjectHandle = uint32_t;

struct NpcRoutePoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float radius = 0.1f;  // arrival radius, never below 0.1
    uint32_t flags = 0;  // kNpcPoint*
    float yaw = 0.0f;  // radians, wrapped into [-pi, pi]
    float waitTime = 0.0f;  // seconds, 0 = pass through
    uint32_t actionSet = 0;  // a motion set to switch to on arrival, 0 = none
};
static_assert(sizeof(NpcRoutePoint) == 32);

inline constexpr uint32_t kNpcPointHasYaw = 0x1;
inline constexpr uint32_t kNpcPointRun = 0x4;
inline constexpr uint32_t kNpcPointPathEnd = 0x8;  // the path is not extended past this point

// Action slots: 0 stand, 1 walk, 2 turn, 3 talk, 4 run, 5 idle, 6 after-talk stand, 7 turn left
// small, 8 turn right small, 9 turn left large, 10 turn right large, 11 notice.
inline constexpr uint32_t kNpcActionSlots = 12;
inline constexpr uint8_t kNpcSlotStand = 0;
inline constexpr uint8_t kNpcSlotWalk = 1;
inline constexpr uint8_t kNpcSlotTurn = 2;
inline constexpr uint8_t kNpcSlotTalk = 3;
inline constexpr uint8_t kNpcSlotRun = 4;
inline constexpr uint8_t kNpcSlotIdle = 5;
inline constexpr uint8_t kNpcSlotAfterTalk = 6;
inline constexpr uint8_t kNpcSlotNotice = 11;
inline constexpr uint8_t kNpcSlotNone = 12;

// A motion set: motion hashes by action slot (0 = inherit from the base set), its base and the
// explicit-motion marks (a marked slot's motion is requested by hash; the others are played by
// the character's movement code through the bound motion names).
struct NpcActType {
    uint32_t id = 0;  // hash of its name
    uint32_t baseId = 0;  // hash of the set it inherits from, 0 = none
    int32_t baseIndex = -1;  // index of the base set (own sets, else the template's), -1 = none
    char name[16] = {};  // stored when shorter than 16
    uint32_t motions[kNpcActionSlots] = {};
    uint8_t explicitMotion[kNpcActionSlots] = {};
};
static_assert(sizeof(NpcActType) == 88);
// The configuration reader's name for one action type of a record's array.
using NpcActTypeEntry = NpcActType;

// Allocated only when "AI_TYPE" is read; creation is its last use.
struct NpcAiGuide {
    float ranges[6] = {};  // three pairs: (1, 2), (3, 4), (5, 6) of "SET_AI_GUIDE_RANGE"
    uint32_t ids[2] = {};
};

// The record's names ("LOAD_MOTION", "CHR_ATTACH"), packed NUL-terminated one after another; a
// name's offset is its byte position in the block.
using NpcStringBlock = char;

inline constexpr uint32_t kNpcMotionNames = 4;
inline constexpr uint32_t kNpcEditParts = 5;
inline constexpr uint8_t kNpcArrayAreaId = 36;
inline constexpr uint8_t kNpcAiGuideAreaId = 3;
inline constexpr uint32_t kNpcDefaultFlags = 0x16C04;

// Behaviour flag bits.
inline constexpr uint32_t kNpcShown = 0x1;  // mirrors the character's shown state
inline constexpr uint32_t kNpcScriptTalkMotion = 0x2;  // a script plays its talk motion beside the talk NPC
inline constexpr uint32_t kNpcLookAt = 0x4;
inline constexpr uint32_t kNpcLookAtFacing = 0x8;
inline constexpr uint32_t kNpcBackwards = 0x10;
inline constexpr uint32_t kNpcLookAtOption = 0x20;
inline constexpr uint32_t kNpcBindMotions = 0x40;
inline constexpr uint32_t kNpcFollowNodeYaws = 0x80;
inline constexpr uint32_t kNpcIdleRunning = 0x100 | 0x200000;
inline constexpr uint32_t kNpcAlwaysInRange = 0x200;
inline constexpr uint32_t kNpcFaceTarget = 0x400;
inline constexpr uint32_t kNpcKeepPointYaw = 0x800;
inline constexpr uint32_t kNpcRouteFinished = 0x1000;
inline constexpr uint32_t kNpcIdleTimer = 0x10000;
inline constexpr uint32_t kNpcLookAtOptionFacing = 0x20000;
inline constexpr uint32_t kNpcNoticeOn = 0x1000000;
inline constexpr uint32_t kNpcYawFollowsHead = 0x40000000;

// Extra flag bits.
inline constexpr uint32_t kNpcColHitSkip = 0x1;
inline constexpr uint32_t kNpcWaitMotionDone = 0x2;
inline constexpr uint32_t kNpcOuterMotionWaits = 0x4;
inline constexpr uint32_t kNpcWarp = 0x8;
inline constexpr uint32_t kNpcMotionPending = 0x10;
inline constexpr uint32_t kNpcNoticing = 0x20;
inline constexpr uint32_t kNpcGuideActive = 0x40;

// State byte bits.
inline constexpr uint8_t kNpcLoaded = 0x1;
inline constexpr uint8_t kNpcEnabled = 0x2;
inline constexpr uint8_t kNpcKindChanged = 0x4;
inline constexpr uint8_t kNpcSlotChanged = 0x8;

// NPC type bits.
inline constexpr uint32_t kNpcTypeNotice = 0x1;
inline constexpr uint32_t kNpcTypeEnemyContact = 0x2;
inline constexpr uint32_t kNpcTypeEnemySight = 0x2 | 0x8;
inline constexpr uint32_t kNpcTypeIconOnly = 0x4;  // acting on it only shows its icon
inline constexpr uint32_t kNpcTypeShip = 0x8;
inline constexpr uint32_t kNpcTypeGuidedSpeed = 0x10;

// Range marks.
inline constexpr uint8_t kNpcOutOfRange = 0x1;
inline constexpr uint8_t kNpcInRange = 0x2;
inline constexpr uint8_t kNpcAppeared = 0x4;

// Behaviour kinds.
inline constexpr uint32_t kNpcKindRoute = 1;
inline constexpr uint32_t kNpcKindFace = 2;
inline constexpr uint32_t kNpcKindStand = 3;
inline constexpr uint32_t kNpcKindWander = 5;
inline constexpr uint32_t kNpcKindGuided = 6;
inline constexpr uint32_t kNpcKindMove = 7;

struct NpcStandState {
    float waitTime = 0.0f;
    uint32_t lookTarget = 0;
    uint8_t leave = 0;
    uint8_t lookTargetSet = 0;
    uint8_t arrived = 0;
    uint8_t look = 0;  // it stands looking at its look target (a reaction made it stop)
    uint8_t suppressTurn = 0;
    float yaw = 0.0f;  // the facing a reaction stopped it with
};

struct NpcFaceState {
    uint32_t targetId = 0;
    float duration = 0.0f;
    float elapsed = 0.0f;
    uint32_t talkMotion = 0;  // the talk motion override, used when its key equals its match
    uint32_t overrideKey = 0;
    uint32_t overrideMatch = 0;
    float yaw = 0.0f;
    uint8_t started = 0;  // its first frame has passed
    uint8_t turning = 0;
    uint8_t afterTalk = 0;  // a taken face request plays the after-talk stand
    uint8_t returns = 0;  // the face ends when its motion is done
    uint8_t request = 0;
    uint8_t yawSet = 0;
};

struct NpcWanderState {
    varo::TVector3 target;
    varo::TVector3 lastPosition;
    float waitOverride = 0.0f;
    float elapsed = 0.0f;
    uint8_t wandering = 0;
};

struct NpcGuideState {
    int32_t routeIndex = -1;  // the guide route's next point, -1 = none
    float value = 0.0f;
};

// Modes: 1 motion only, 2 turn, 3 walk then turn, 4 walk. Phases: 0 start, 1 idle, 2 motion
// timer, 3 turn, 4 walk, 5 motion, 6 delay.
struct NpcMoveState {
    varo::TVector3 target;
    float targetYaw = 0.0f;
    float delay = 0.0f;
    float motionTime = 0.0f;
    uint32_t outerMotion = 0;  // "SET_OUTER_ACT_MOT"
    uint32_t mode = 0;
    uint32_t phase = 0;
    uint8_t slot = kNpcSlotNone;
    uint32_t returnKind = 0;
    uint8_t play = 0;
    uint8_t restart = 0;
    uint8_t lookAtFocus = 0;
};

struct NpcNoticeState {
    float recastTime = 5.0f;
    float countdown = 0.0f;
    uint8_t request = 0;
    uint8_t noticed = 0;
};

// What a sequence sets on the NPC beside its scripted move: an outer action (kind and two flags),
// two motion values and the guide work a "GuideInfo" record gives (the six squared distances, a
// speed factor and five flag bits). The NPC's behaviour does not read them yet.
struct NpcOuterAction {
    uint32_t kind = 0;
    uint8_t flag = 0;
    uint8_t secondFlag = 0;
};
inline constexpr uint32_t kNpcOuterActionWait = 12;

struct NpcGuideWork {
    uint32_t guideId = 0;
    uint32_t secondId = 0;
    float squaredDistances[6] = {};
    float speedFactor = 0.0f;
    uint8_t flags = 0;
};

class CNpcData {
public:
    CNpcData() = default;
    ~CNpcData();
    CNpcData(const CNpcData&) = delete;
    CNpcData& operator=(const CNpcData&) = delete;
    // Moves hand the owned arrays over (the source gives them up).
    CNpcData(CNpcData&& other) noexcept;
    CNpcData& operator=(CNpcData&& other) noexcept;

    // 1. Placement and motion state; the attachment ("CHR_ATTACH").
    varo::TVector3 position;
    varo::TVector3 moveVector;
    varo::TVector3 previousMoveVector;
    varo::TVector3 attachOffset;
    uint32_t attachNameOffset = 0;  // into the extra text buffer
    uint32_t attachModelHash = 0;
    uint32_t attachMotionHash = 0;
    MapObjectHandle attachHandle = 0;  // the attachment character, 0 = none
    // 2. Identity.
    const CNpcData* templateRecord = nullptr;  // the common record; null in the template itself
    uint32_t npcId = 0;
    uint32_t followTargetId = 0;
    uint32_t sensedTarget = 0;
    float sensedDistance = 0.0f;
    uint32_t npcType = 0;
    float yaw = 0.0f;
    float turnLimit = -1.0f;  // -1 none, pi while a forced turn runs
    float displayedYaw = 0.0f;
    float headYaw = 0.0f;
    float currentSpeed = 0.0f;
    float radius = 0.2f;
    float height = 1.0f;
    float extents[2] = {};
    // 3. Tuning.
    float moveSpeed[2] = {0.5f, 1.0f};  // walk, run
    float createRange[2] = {-1.0f, -1.0f};  // horizontal, vertical; negative: the controller's
    float deleteRange[2] = {-1.0f, -1.0f};
    float nearDistance = 1.0f;
    float nearHalfAngle = 1.0471976f;
    float nearHeight = 2.0f;
    float farRange = -1.0f;
    float hearing[2] = {1.0f, 1.0f};  // distance, height
    int32_t hearingMode = 1;
    uint32_t noticeFlags = 0;
    float spareTuning = 3.0f;
    uint8_t placementBytes[3] = {};
    float idleTimer = -1.0f;
    float idleMax = 50.0f;
    float idleMin = 5.0f;
    float actChangeTimer = -1.0f;
    float actChangeMax = 50.0f;
    float actChangeMin = 5.0f;
    // 4. Flags.
    uint32_t flags = kNpcDefaultFlags;
    uint32_t flags2 = 0;
    uint8_t stateByte = kNpcEnabled;
    uint8_t routeType = 0;  // 0 loop, 1 stop at the last, 2 turn back, 3 warp to the first
    // An enemy's entry: its enemy is handed back to its generator when a battle scene ends. Kept
    // apart from the flags word, whose bit 0x40 binds the motions here.
    uint8_t removeAfterBattle = 0;
    // An enemy generator's entry: its character is the enemy's own field object, which the
    // generator made and removes; releasing the entry leaves it.
    uint8_t enemyEntry = 0;
    // What the generator registered beyond the NPC's own fields: its placement entry's value, the
    // enemy's level and how far below it the party may stand and still be met, and the half depth
    // of its placement area when that is a box (0 for a circle).
    uint64_t enemyEntryValue = 0;
    uint8_t enemyLevel = 0;
    uint8_t enemyLevelDifference = 0;
    float enemyPlacementHalfDepth = 0.0f;
    // 5. Kind word: current 0-5, previous 6-11, base 12-19.
    uint32_t kindWord = 1u << 12;
    // 6. Motion.
    uint32_t actType = 0;  // current motion set id
    int32_t actTypeIndex = 0;  // in this record's sets, or the template's
    uint8_t actionSlot = 0;
    uint8_t previousActionSlot = 0;
    uint32_t eventValues[2] = {};  // handed over by NPC events
    uint8_t hasEventValues = 0;
    float scale = 1.0f;
    uint16_t pointIndex = 0;  // the last route point's index
    uint8_t allocatorId = kNpcArrayAreaId;
    uint8_t conditionMet = 0;  // the talk flag, set at creation
    uint8_t held = 0;  // non-zero suspends the behaviour step
    // Taken over by an event (its character is the event's): the behaviour step waits until the
    // event ends and clears the mark.
    uint8_t inEvent = 0;
    uint8_t tableByte = 0;
    uint32_t tableValue = 0;
    // 7. Links.
    uint32_t behaviorHandle = 0;  // the object-world entry, 0 = none
    uint32_t aiType = 0;  // "AI_TYPE"; the AI record's index + 1 once created
    NpcAiGuide* aiGuide = nullptr;
    uint16_t motionOffsets[kNpcMotionNames] = {};
    uint8_t motionCount = 0;
    NpcStringBlock* stringBlock = nullptr;
    uint32_t stringBlockSize = 0;
    // 8. Look-at and face.
    uint8_t lookAtGiven = 0;
    varo::TVector3 lookAtPosition;
    uint8_t lookAtActive = 0;  // a guided NPC looks at guideLookAt
    varo::TVector3 guideLookAt;  // where a guided NPC's eyes go, eased frame by frame
    uint32_t lookAtHashes[2] = {};  // target id, bone hash ("SET_LOOK_AT")
    float motionBlendTime = 0.0f;
    int16_t layoutIndex = -1;
    uint8_t facialPending = 0;
    uint32_t facial = 0;
    uint32_t editParts[kNpcEditParts] = {};
    uint8_t ignoreCollision = 0;
    // 9. Character link.
    MapObjectHandle mapObjectHandle = 0;  // the NPC's field character, 0 = not created
    uint32_t characterId = 0;
    uint8_t rangeMarks = 0;
    // 10. Behaviour state.
    uint32_t savedActType = 0;
    uint16_t savedActTypeIndex = 0;
    uint16_t routeIndex = 0;  // the current route point
    NpcStandState stand;
    NpcFaceState face;
    NpcWanderState wander;
    NpcGuideState guide;
    NpcMoveState move;
    NpcNoticeState notice;
    NpcOuterAction outerAction;
    float motionValues[2] = {};
    NpcGuideWork guideWork;
    // 11. Owned arrays.
    uint32_t pointCount = 0;
    NpcRoutePoint* points = nullptr;
    uint32_t pointCapacity = 0;
    uint32_t actTypeCount = 0;
    NpcActType* actTypes = nullptr;
    uint32_t actTypeCapacity = 0;
    uint32_t usableCount = 0;
    uint32_t* usable = nullptr;
    uint32_t usableCapacity = 0;

    static constexpr auto kListKey = &CNpcData::npcId;

    uint32_t CurrentKind() const { return kindWord & 0x3Fu; }
    uint32_t PreviousKind() const { return (kindWord >> 6) & 0x3Fu; }
    uint32_t BaseKind() const { return (kindWord >> 12) & 0xFFu; }
    void SetCurrentKind(uint32_t kind) { kindWord = (kindWord & ~0x3Fu) | (kind & 0x3Fu); }
    void SetPreviousKind(uint32_t kind) { kindWord = (kindWord & ~(0x3Fu << 6)) | ((kind & 0x3Fu) << 6); }
    void SetBaseKind(uint32_t kind) { kindWord = (kindWord & ~(0xFFu << 12)) | ((kind & 0xFFu) << 12); }
    // A new current kind keeps the old one as previous and marks the change; the same kind
    // changes nothing.
    void ChangeKind(uint32_t kind);
    // A new action slot keeps the old one as previous and marks the change.
    void ChangeSlot(uint8_t slot);
    bool IsLoaded() const { return (stateByte & kNpcLoaded) != 0; }

    // A name of the extra text buffer (a motion or the attachment), or null for a bad offset.
    const char* StringAt(uint32_t offset) const;
    // Route accessors; a point index outside the list gives null.
    uint32_t GetRoutePointCount() const { return points != nullptr ? pointCount : 0; }
    const NpcRoutePoint* GetRoutePoint(uint32_t index) const {
        return points != nullptr && index < pointCount ? &points[index] : nullptr;
    }
    const NpcRoutePoint* GetRoutePoints() const { return points; }
    uint16_t GetLastRoutePointIndex() const { return pointIndex; }
    // The record's own motion sets, null when there are none.
    const NpcActType* GetActTypes() const { return actTypeCount != 0 ? actTypes : nullptr; }
};

// Every default in place; the arrays' counts and pointers are cleared (not their memory: callers
// release first).
void ResetNpcData(CNpcData* record);
// A list node's record made afresh when the node is taken: the defaults of ResetNpcData.
inline void ConstructNpcData(CNpcData* record) { ResetNpcData(record); }
// Clears the object handles and the attachment fields, frees the route points, motion sets,
// usable set list, extra text buffer (and an AI guide left over) through the record's allocator
// id, and clears the loaded bit.
void ReleaseNpcDataBuffers(CNpcData* record);
// Every field in order; the owned arrays move with their pointers (the source gives them up).
void CopyNpcData(CNpcData* destination, CNpcData* source);
// From the template record, when there is one: the create and delete ranges, the near-range and
// hearing values, the route type and the current motion set.
void InheritNpcTemplate(CNpcData* record);

// ---- motion sets ----

// The set of (id, index) among the record's own sets, else the template's; null when neither.
const NpcActType* FindNpcActTypeAt(const CNpcData& record, uint32_t id, int32_t index);
// The index of the set with that id among the record's own sets, else the template's; false
// when none (then `outIndex` is left alone). `inTemplate` tells which.
bool FindNpcActType(const CNpcData& record, uint32_t id, int32_t* outIndex, bool* inTemplate = nullptr);
// The default set, built from the template record when it is loaded and has sets: its first
// set's id and name, and every non-zero motion of that set in place of the default's.
NpcActType NpcDefaultActType(const CNpcData* templateRecord);
// The record's set at the current index when its id is the current id, else the template's,
// else `defaults` (then *fallback is set).
const NpcActType& GetCurrentActType(const CNpcData& record, const NpcActType& defaults, bool* fallback = nullptr);
// The set itself when the slot has a motion; else its base set resolved again; null when the
// chain ends (a chain that loops ends too).
const NpcActType* ResolveActSlot(const CNpcData& record, const NpcActType* set, uint32_t slot);
// The slot's motion: resolved from the current set, the default set's when nothing gives one.
uint32_t GetSlotMotion(const CNpcData& record, uint32_t slot, const NpcActType& defaults);

}  // namespace vesk
