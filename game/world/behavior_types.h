// The records of the behaviour world: entities (walkers) addressed by slot handles, the typed
// parts an entity carries, commands, events, tasks and messages. Plain records; the world
// (behavior_world.h) owns and dispatches them, the part records are written by the frame update,
// the tasks, the reactions and the creators of the entities. A handle is (generation << 16) |
// slot and is never 0; every lookup compares the whole handle.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

struct BehaviorExecution;

// Part type bits (there is no 0x20).
inline constexpr uint32_t kBehaviorBody = 0x1;
inline constexpr uint32_t kBehaviorSteer = 0x2;
inline constexpr uint32_t kBehaviorSight = 0x4;
inline constexpr uint32_t kBehaviorTalk = 0x8;
inline constexpr uint32_t kBehaviorVisit = 0x10;
inline constexpr uint32_t kBehaviorWatch = 0x40;
inline constexpr uint32_t kBehaviorRoute = 0x80;
inline constexpr uint32_t kBehaviorAvoid = 0x100;
inline constexpr uint32_t kBehaviorHome = 0x200;
inline constexpr uint32_t kBehaviorGuide = 0x400;  // a funya leader guiding the party (the world keeps it)

// What a trigger names: class 1 an entity (id = its handle), class 2 an interest point (id = the
// interest object's id), class 0 with id 0 for the resume instruction.
struct BehaviorTriggerArgs {
    uint32_t id = 0;
    uint32_t classId = 0;
};
inline constexpr uint32_t kBehaviorClassEntity = 1;
inline constexpr uint32_t kBehaviorClassInterest = 2;

// ---- parts ----
// Parts are made zero-filled; their creators fill what they need.

struct BEHAVIOR_BODY {
    varo::TVector3 position;
    varo::TVector3 previousPosition;
    // Cleared at the start of the separation step; after the steering output it holds the
    // frame's final move direction.
    varo::TVector3 push;
    varo::TVector3 moveDirection;
    uint32_t naviRequest = 0;  // path-search request handle
    float facing = 0.0f;  // radians, 0 = +z
    float yieldWeight = 0.0f;  // 1 for walkers, 0 for the player
    float spacing = 0.0f;  // twice the radius for walkers
    float radius = 0.0f;
    float eyeHeight = 0.0f;  // above the position
    float footOffset = 0.0f;  // height of the position above the feet
    float naviRadius = 0.0f;  // 0: the radius
    float smoothedTime = 0.0f;
    float smoothedDistance = 0.0f;  // a funya leader's: its smoothed step
    float smoothedSpeed = 0.0f;  // a funya leader's: its smoothed speed
    float spacingFactor = 0.0f;  // 1.0, or 0.3 on navigation polygons with flag bit 0 (each frame)
    uint16_t neighbourCount = 0;
    uint8_t player = 0;
    uint8_t spare = 0;
    uint8_t special = 0;  // the player's body in one movement state: noticed at once
    uint8_t layerBits = 0;  // two bodies interact only when these overlap
    uint8_t naviKind = 0;
    uint8_t disabled = 0;
};

struct BEHAVIOR_STEER {
    uint32_t areaWalker = 0;  // area-walker handle, allocated on the first walk
    varo::TVector3 wantedDirection;
    varo::TVector3 lastGoodDirection;
    float stuckTime = 0.0f;  // the NPC controller counts it while the body stands but should move
    float losTimer = 0.0f;  // obstacle rays and pursuit sight checks run when it expires
    float edgeProbeTimer = 0.0f;
    float speedFactor = 0.0f;  // 0.7 to 1.3 (each frame)
    int32_t pathSide = 0;  // 0 none, 1 or 2
    uint8_t moveFlag = 0;
    uint8_t walkPending = 0;
    uint8_t turnFlag = 0;
    uint8_t freshStart = 0;
    uint8_t restart = 0;
    uint8_t run = 0;
    uint8_t arrival = 0;
    uint8_t walked = 0;
    uint8_t firstLeg = 0;
    uint8_t restartRequest = 0;
    uint8_t replan = 0;
    uint8_t obstacle = 0;
    int32_t stopByte = 0;  // of the current path point
    uint8_t routine = 0;  // the walking routine runs (its walk task is pushed every frame)
};

struct BEHAVIOR_SIGHT {
    float range = 0.0f;
    float coneCos = 0.0f;  // the lowest cosine to a target that still counts as in view
    float heightMargin = 0.0f;
    float noticeTime = 0.0f;  // negative: no noticing by proximity
    float noticeTimer = 0.0f;
    uint8_t instant = 0;  // targets whose body special flag is set are noticed at once
    uint8_t disabled = 0;
    uint16_t sightings = 0;  // of this frame
};

// Conversation states.
inline constexpr int32_t kTalkFree = 0;
inline constexpr int32_t kTalkWants = 1;
inline constexpr int32_t kTalkWaiting = 2;
inline constexpr int32_t kTalkAccepted = 3;
inline constexpr int32_t kTalkRefused = 4;
inline constexpr int32_t kTalkLed = 5;
inline constexpr int32_t kTalkApproach = 6;
inline constexpr int32_t kTalkTalking = 7;

struct BEHAVIOR_TALK {
    float timer = 0.0f;
    float cooldown = 0.0f;
    uint32_t topicBits = 0;  // two walkers talk only when these overlap
    int32_t replyWait = 0;  // frames
    int32_t state = 0;
    uint32_t partner = 0;
};

inline constexpr uint32_t kVisitCategories = 16;

struct BEHAVIOR_VISIT {
    uint32_t interestId = 0;
    int32_t state = 0;  // 0 free, 1 starting, 2 deciding, 3 going, 4 standing, 5 leaving
    float waitTimer = 0.0f;
    float cooldown = 0.0f;
    uint8_t weights[kVisitCategories] = {};
    uint16_t categories[kVisitCategories] = {};
    uint16_t count = 0;
};

struct BEHAVIOR_WATCH {
    uint32_t watched = 0;
    uint32_t pathRequest = 0;
    // Squared distances.
    float nearSq = 0.0f;
    float nearReleaseSq = 0.0f;
    float middleSq = 0.0f;
    float middleReleaseSq = 0.0f;
    float farSq = 0.0f;
    float farReleaseSq = 0.0f;
    float losTimer = 0.0f;
    float chatterTimer = 0.0f;
    int32_t band = 0;
    int32_t previousBand = 0;
    uint8_t chatterFired = 0;
    uint8_t visible = 0;
    uint8_t face = 0;
    uint8_t forceNear = 0;
    uint8_t bandLock = 0;
    uint8_t faceWhenFree = 0;
    uint8_t neverRun = 0;
};
// Watch bands.
inline constexpr int32_t kWatchNear = 1;
inline constexpr int32_t kWatchMiddle = 2;
inline constexpr int32_t kWatchFar = 3;
inline constexpr int32_t kWatchBeyond = 4;
inline constexpr int32_t kWatchAhead = 5;
inline constexpr int32_t kWatchFreeNear = 6;
inline constexpr int32_t kWatchFree = 7;

struct BEHAVIOR_WAYPOINT {
    varo::TVector3 position;
    uint32_t areaId = 0;  // the map area path holding the position, 0 none
    uint32_t interestId = 0;
    float arrivalRadius = 0.0f;
    float facing = 0.0f;
    float waitTime = 0.0f;  // seconds
    uint8_t faceFlag = 0;
    uint8_t stopFlag = 0;
    uint8_t keepTimer = 0;
    uint8_t run = 0;
    uint32_t actionSet = 0;  // an NPC's motion set to switch to on arrival, 0 = none
};

// Called by the walk task on arrival with the arrival distance and the alignment of the walker's
// direction with the path.
using BehaviorArrivalFn = void (*)(void* context, const BEHAVIOR_WAYPOINT& waypoint, float distance,
                                   float alignment);

inline constexpr uint8_t kRouteRingSize = 3;

struct BEHAVIOR_ROUTE {
    BehaviorArrivalFn arrival = nullptr;
    void* arrivalContext = nullptr;
    BEHAVIOR_WAYPOINT waypoints[kRouteRingSize];
    uint8_t start = 0;
    uint8_t count = 0;
    uint8_t marker = 0;  // writers advance it; a passed waypoint exists once it is not 0
};

// Give-way states.
inline constexpr int32_t kAvoidIdle = 0;
inline constexpr int32_t kAvoidObstacle = 1;
inline constexpr int32_t kAvoidWaiting = 2;
inline constexpr int32_t kAvoidAgreed = 3;
inline constexpr int32_t kAvoidRefused = 4;
inline constexpr int32_t kAvoidPause = 5;
inline constexpr int32_t kAvoidSideA = 6;
inline constexpr int32_t kAvoidSideB = 7;

struct BEHAVIOR_AVOID {
    varo::TVector3 sideStep;
    varo::TVector3 obstacleCentre;
    varo::TVector3 obstaclePreviousCentre;
    float clearance = 0.0f;  // extra clearance; creators set 2.5
    float timer = 0.0f;
    int32_t replyWait = 0;  // frames
    uint32_t other = 0;
    float distance = 0.0f;  // to the obstacle
    float obstacleRadius = 0.0f;
    uint8_t snapshot = 0;  // the obstacle is the merged circle, not the other's body
    uint8_t contactCount = 0;
    uint8_t previousContactCount = 0;
    uint8_t restart = 0;
    int32_t state = 0;
};

// Home states.
inline constexpr int32_t kHomeReady = 1;
inline constexpr int32_t kHomeSettling = 2;
inline constexpr int32_t kHomeWalking = 3;
inline constexpr int32_t kHomePursuitRequested = 4;
inline constexpr int32_t kHomePursuitPause = 5;
inline constexpr int32_t kHomePursuing = 6;

struct BEHAVIOR_HOME {
    varo::TVector3 origin;
    varo::TVector3 pursuitCentre;
    uint32_t pursuitTarget = 0;
    float wanderRadius = 0.0f;  // -1 for pursuers
    float pursuitRangeSq = 0.0f;
    float homeFacing = 0.0f;
    float wanderTimer = 0.0f;
    float pauseTimer = 0.0f;
    float pursuitCooldown = 0.0f;
    uint32_t areaId = 0;  // 0: any
    uint32_t pursuitLimit = 0;
    float settleTimer = 0.0f;
    uint8_t rawPoint = 0;  // wander points are not moved onto the navigation mesh
    uint8_t spare = 0;
    uint8_t randomNaviPoint = 0;
    uint8_t giveWayLock = 0;
    uint8_t fixed = 0;  // the walker returns to its origin
    uint8_t pursuitDisabled = 0;
    uint8_t returning = 0;
    uint8_t pursuitCountFlag = 0;
    uint8_t pursuitCount = 0;
    uint8_t pursuitTaken = 0;
    uint8_t notice = 0;
    uint8_t active = 0;  // the walker wanders and may pursue
    int32_t state = 0;
    // A crowd re-plan: the wander goes back to this passed waypoint.
    uint8_t crowdReplan = 0;
    BEHAVIOR_WAYPOINT replanWaypoint;
};

// A funya squad leader's guide work: its distance bands to the party (squared), their two
// values and word, its tuning value and its two speed values with their flag.
struct BEHAVIOR_GUIDE {
    float bandsSq[6] = {};
    float bandStep = 0.0f;
    float bandScale = 0.0f;
    uint16_t bandWord = 0;
    float tuning = 0.0f;
    float speeds[2] = {};
    uint8_t speedFlag = 0;
};

// ---- containers ----

struct BEHAVIOR_PART_NODE {
    uint32_t type = 0;
    BEHAVIOR_PART_NODE* next = nullptr;
    void* data = nullptr;
};

struct BEHAVIOR_PART_LIST {
    uint8_t allocatorId = 0;
    BEHAVIOR_PART_NODE* head = nullptr;
    uint32_t typeMask = 0;
};

struct BEHAVIOR_COMMAND {
    uint32_t handle = 0;
    int32_t kind = 0;  // 0 = free
    // A sighting's {seen id, seen class}; an instruction's byte is the first payload byte.
    uint32_t payload[2] = {};
};
inline constexpr int32_t kBehaviorCommandResume = 10;
inline constexpr int32_t kBehaviorCommandSighting = 11;

inline constexpr uint32_t kBehaviorEventPayload = 128;

struct BEHAVIOR_EVENT {
    uint32_t handle = 0;
    int32_t triggerKind = 0;
    BehaviorTriggerArgs args;
    uint8_t payload[kBehaviorEventPayload] = {};
    const BehaviorExecution* reactions = nullptr;  // the chosen reaction list
};

struct BEHAVIOR_EVENT_LIST {
    uint8_t allocatorId = 0;
    BEHAVIOR_EVENT* events = nullptr;
    uint32_t capacity = 0;
    uint32_t count = 0;
};

// Returns 0 or 1 when finished, 2 to hold the list, 3 to let the next task of its group run too.
using BehaviorTaskHandler = int32_t (*)(const uint32_t* handle, void* user, float elapsed);
inline constexpr int32_t kTaskFinished = 1;
inline constexpr int32_t kTaskHold = 2;
inline constexpr int32_t kTaskContinue = 3;

struct BEHAVIOR_TASK {
    void* user = nullptr;
    uint32_t id = 0;
    BehaviorTaskHandler handler = nullptr;
    uint32_t serial = 0;  // group serial, 0 = free slot
    int16_t next = -1;
    int16_t previous = -1;
    float elapsed = 0.0f;  // since the handler last ran
};

struct BEHAVIOR_TASK_LIST {
    uint8_t allocatorId = 0;
    BEHAVIOR_TASK* tasks = nullptr;
    uint32_t capacity = 0;
    int32_t current = -1;
    int32_t cursor = -1;
    int32_t head = -1;
    int32_t tail = -1;
    uint32_t count = 0;
    uint32_t lastSerial = 0;
};

// Entity flag bits: an entity is active from its creation until it is destroyed.
inline constexpr uint32_t kBehaviorEntityActive = 0x1;

struct BEHAVIOR_ENTITY {
    uint32_t ownerType = 0;  // selects the creator's reaction rows in the trigger table
    uint32_t handle = 0;  // 0: free slot
    uint32_t flags = 0;  // kBehaviorEntityActive
    BEHAVIOR_PART_LIST parts;
    BEHAVIOR_EVENT_LIST events;
    BEHAVIOR_TASK_LIST tasks;
    uint32_t handleCopy = 0;  // the task handlers get a pointer to this copy
};

struct BEHAVIOR_MESSAGE {
    uint32_t target = 0;  // 0: any entity
    uint32_t sender = 0;
    uint32_t payload[2] = {};
    uint32_t id = 0;  // 0 = free
    int32_t timeToLive = 0;  // frames
    uint32_t freeRun = 0;  // free records directly after this one (valid on used records)
};
inline constexpr uint32_t kMsgGiveWayRequest = 0x100;
inline constexpr uint32_t kMsgGiveWayRefused = 0x101;
inline constexpr uint32_t kMsgGiveWayAgreed = 0x102;
inline constexpr uint32_t kMsgTalkRequest = 0x200;
inline constexpr uint32_t kMsgTalkRefused = 0x201;
inline constexpr uint32_t kMsgTalkAccepted = 0x202;
inline constexpr int32_t kBehaviorMessageLife = 10;
inline constexpr int32_t kMessageConsumed = 2;

// Task ids.
inline constexpr uint32_t kTaskWalk = 10;
inline constexpr uint32_t kTaskConverse = 11;
inline constexpr uint32_t kTaskGiveWay = 12;
inline constexpr uint32_t kTaskVisit = 13;
inline constexpr uint32_t kTaskWander = 14;
inline constexpr uint32_t kTaskPursue = 15;

// Trigger kinds the world raises.
inline constexpr int32_t kBehaviorTriggerSighting = 10;
inline constexpr int32_t kBehaviorTriggerResume = 12;

}  // namespace vesk
