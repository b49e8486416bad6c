// The NPC record: one per non-player character of the field, held by value in the NPC
// controller's keyed list, constructed with the configuration defaults, filled from an NPC file
// (its tags, npc_config_readers.cpp) or a placement record, and owning its route points, action
// types, usable action types and string block (freed when the record is released; moving a
// record hands them over). Action types chain through their bases, then to the controller's
// default action type. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

struct NpcRoutePoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float range = 0.1f;  // arrival radius, never below 0.1
    uint32_t attributes = 0;  // bit 0: the point carries an angle
    float angle = 0.0f;  // radians, wrapped into [-pi, pi]
    float time = 0.0f;  // wait, seconds
    uint32_t actionSet = 0;  // hash
};
static_assert(sizeof(NpcRoutePoint) == 32);

inline constexpr uint32_t kNpcActionSlots = 12;

// An action type: action hashes by slot (0 stand, 1 walk, 2 turn, 3 talk, 4 run, 5 idle,
// 6 after-talk stand, 7-10 small and large turns, 11 notice), its base and the slot bytes (the
// slot's motion is requested by hash).
struct NpcActTypeEntry {
    uint32_t name = 0;
    uint32_t base = 0;
    int32_t baseIndex = -1;
    char shortName[16] = {};
    uint32_t actions[kNpcActionSlots] = {};
    uint8_t slotBytes[kNpcActionSlots] = {};
};
static_assert(sizeof(NpcActTypeEntry) == 88);

struct NpcAiGuide {
    float ranges[6] = {};  // three pairs: (1, 4), (2, 5), (3, 6)
    uint32_t ids[2] = {};
};

inline constexpr uint32_t kNpcMotionNames = 4;
inline constexpr uint32_t kNpcEditParts = 5;
inline constexpr uint8_t kNpcArrayAreaId = 36;
inline constexpr uint32_t kNpcDefaultFlags = 0x16C04;

// Change flag bits.
inline constexpr uint8_t kNpcActive = 0x1;
inline constexpr uint8_t kNpcControllerBit = 0x2;
inline constexpr uint8_t kNpcStateChanged = 0x4;
inline constexpr uint8_t kNpcSubStateChanged = 0x8;

// NPC type bits.
inline constexpr uint32_t kNpcTypeTalkOnContact = 0x1;
inline constexpr uint32_t kNpcTypeEnemyContact = 0x2;
inline constexpr uint32_t kNpcTypeEnemySight = 0x2 | 0x8;
inline constexpr uint32_t kNpcTypeIconOnly = 0x4;  // acting on it only shows its icon

class CNpcData {
public:
    CNpcData() = default;
    ~CNpcData();
    CNpcData(const CNpcData&) = delete;
    CNpcData& operator=(const CNpcData&) = delete;
    // Moves hand the owned arrays over (the source gives them up).
    CNpcData(CNpcData&& other) noexcept;
    CNpcData& operator=(CNpcData&& other) noexcept;

    // 1. Runtime placement.
    varo::TVector4 position;
    varo::TVector4 moveDirection;
    varo::TVector4 previousMoveDirection;
    // 2. Attachment ("CHR_ATTACH").
    varo::TVector3 attachOffset;
    uint32_t attachNameOffset = 0;  // into the string block
    uint32_t attachPoint = 0;
    uint32_t attachThird = 0;
    uint32_t attachHandle = 0;
    // 3-4. The record whose action types this one may use (the common record), and the key.
    const CNpcData* base = nullptr;
    uint32_t npcId = 0;
    // 5. Runtime words.
    uint32_t followTargetId = 0;
    uint32_t sensedTarget = 0;
    float sensedDistance = 0.0f;
    uint32_t npcType = 0;
    float facing = 0.0f;
    float turnLimit = -1.0f;
    float giveWayPriority = 0.0f;
    float displayedYaw = 0.0f;
    float headYaw = 0.0f;
    float currentSpeed = 0.0f;
    float radius = 0.2f;
    float eyeHeight = 1.0f;
    float extents[2] = {};
    // 6-10. Tuning.
    float moveSpeed[2] = {0.5f, 1.0f};
    float createRange[2] = {-1.0f, -1.0f};  // horizontal, vertical; negative: the controller's
    float deleteRange[2] = {-1.0f, -1.0f};
    float nearDistance = 1.0f;
    float nearHalfAngle = 1.0471976f;
    float nearThird = 2.0f;
    float farRange = -1.0f;
    float hearing[2] = {1.0f, 1.0f};
    int32_t hearingMode = 1;
    uint32_t noticeFlags = 0;
    float spareTuning = 3.0f;
    uint8_t placementBytes[3] = {};
    // 11-12. Idle and action-change timers (runtime timer -1: not running).
    float idleTimer = -1.0f;
    float idleMax = 50.0f;
    float idleMin = 5.0f;
    float actChangeTimer = -1.0f;
    float actChangeMax = 50.0f;
    float actChangeMin = 5.0f;
    // 13-17. Flags and state.
    uint32_t flags = kNpcDefaultFlags;  // bit 0 suspended model, 0x8000 ignores contacts
    uint32_t flags2 = 0;  // bit 0 collision hits skipped, bit 2 outer motion waits for its end
    uint8_t changeFlags = kNpcControllerBit;
    uint8_t routeType = 0;
    uint32_t stateWord = 1u << 12;  // current 0-5, previous 6-11, base 12-19
    // 18-23.
    uint32_t actType = 0;  // current action type hash
    int32_t actTypeIndex = 0;  // in this record's array, or the base record's
    uint8_t subState = 0;
    uint8_t previousSubState = 0;
    float scale = 1.0f;
    uint16_t pointIndex = 0;
    uint8_t allocatorId = kNpcArrayAreaId;
    uint8_t conditionMet = 0;  // the talk flag: its condition held when it was made
    uint8_t waiting = 0;  // waits for waitedOnId (give way)
    uint8_t standArrived = 0;  // the stand state: at its point
    uint8_t standLookTargetSet = 0;
    uint32_t behaviorHandle = 0;
    // 24-26.
    uint32_t aiType = 0;
    NpcAiGuide* aiGuide = nullptr;
    uint16_t motionOffsets[kNpcMotionNames] = {};
    uint8_t motionCount = 0;
    char* stringBlock = nullptr;
    uint32_t stringBlockSize = 0;
    // 27-29. Look-at and appearance.
    uint8_t lookAtGiven = 0;
    varo::TVector3 lookAtPosition;
    uint32_t lookAtHashes[2] = {};
    uint8_t appearanceRefresh = 0;
    uint32_t facial = 0;
    uint32_t editParts[kNpcEditParts] = {};
    uint8_t ignoreCollision = 0;
    uint32_t mapObjectHandle = 0;
    uint32_t characterId = 0;
    // 30. The controller's runtime block.
    uint32_t talkTarget = 0;
    uint32_t giveWayTarget = 0;
    uint32_t waitedOnId = 0;
    int32_t runtimeIndex[2] = {-1, -1};
    varo::TVector4 runtimeVector;
    uint32_t runtimeSlot = 12;
    // 31-32.
    uint32_t outerActMotion = 0;
    float findRecastTime = 5.0f;
    float recastTimer = 0.0f;
    uint8_t recastPending = 0;
    uint8_t recastBlocked = 0;
    // 33-35. Owned arrays.
    uint32_t pointCount = 0;
    NpcRoutePoint* points = nullptr;
    uint32_t pointCapacity = 0;
    uint32_t actTypeCount = 0;
    NpcActTypeEntry* actTypes = nullptr;
    uint32_t actTypeCapacity = 0;
    uint32_t usableCount = 0;
    uint32_t* usable = nullptr;
    uint32_t usableCapacity = 0;

    static constexpr auto kListKey = &CNpcData::npcId;

    uint32_t CurrentState() const { return stateWord & 0x3Fu; }
    uint32_t PreviousState() const { return (stateWord >> 6) & 0x3Fu; }
    uint32_t BaseState() const { return (stateWord >> 12) & 0xFFu; }
    void SetCurrentState(uint32_t state) { stateWord = (stateWord & ~0x3Fu) | (state & 0x3Fu); }
    void SetPreviousState(uint32_t state) { stateWord = (stateWord & ~(0x3Fu << 6)) | ((state & 0x3Fu) << 6); }
    void SetBaseState(uint32_t state) { stateWord = (stateWord & ~(0xFFu << 12)) | ((state & 0xFFu) << 12); }
    // A name of the string block (a motion or the attachment), or null for a bad offset.
    const char* StringAt(uint32_t offset) const;
};

// Construction in place with the defaults; the configuration reset is the same construction.
void ConstructNpcData(CNpcData* record);
inline void ResetNpcConfig(CNpcData* record) { ConstructNpcData(record); }
// Frees the owned arrays (and the AI guide) and clears their counts and pointers.
void ReleaseNpcData(CNpcData* record);
// Every field in order; the owned arrays move with their pointers (the source gives them up).
void CopyNpcData(CNpcData* destination, CNpcData* source);

// The action type entry of (hash, index): this record's entry when its name matches there, else
// the base record's; null when neither.
const NpcActTypeEntry* FindNpcActType(const CNpcData& record, uint32_t hash, int32_t index);
// Index of the action type named `hash` in this record's array (then *inBase false) or the base
// record's (true); -1 when neither has it.
int32_t LookUpNpcActType(const CNpcData& record, uint32_t hash, bool* inBase);

// The built-in default action type; `common` (the common record, may be null) overrides its name
// and every non-zero action from its first action type.
NpcActTypeEntry MakeNpcDefaultActType(const CNpcData* common);
// The action of a slot (0..11): from the current action type up the chain of bases, else the
// default action type's own action for the slot.
uint32_t GetNpcSlotAction(const CNpcData& record, uint32_t slot, const NpcActTypeEntry& defaultType);

}  // namespace vesk
