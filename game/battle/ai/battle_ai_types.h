// The battle AI's plain records: the action copies, the think and move slots with their timers,
// the command facts and request block and the think unit. The move unit is btl_ai_move.h, the
// per-character record and the 195-slot manager btl_ai_records.h. An AI handle is slot | serial << 16 with one
// serial shared by every record that skips 0, so a handle is never 0 and a stale one finds
// nothing. The operations live in btl_ai_records.cpp (record, think cycle), btl_ai_choice.cpp
// (slots, choice, targets) and the move unit's files. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class BtlAiChara;
class CBattleManager;
class GDSBattleAI;
struct BattleAiCondition;
struct BattleAiRate;
struct BattleAiCmdSet;
struct BattleAiPhase;

inline constexpr uint32_t kBtlAiRecordCount = 195;
inline constexpr uint32_t kBtlAiThinkSlotCount = 96;
inline constexpr uint32_t kBtlAiMoveSlotCount = 12;

// Target kinds of an action: a battle character, a companion creature unit, a point.
enum BtlAiTargetKind : uint32_t {
    kBtlAiTargetNone = 0,
    kBtlAiTargetChara = 1,
    kBtlAiTargetFunya = 2,
    kBtlAiTargetPoint = 5,
};

// An action copy (current, previous, next, reserved). Kind 0 names a BattleAI action record,
// kind 1 one battle command; id 0 is empty.
struct BtlAiAction {
    uint32_t id = 0;
    uint32_t kind = 0;
    uint32_t targetHandle = 0;
    uint32_t targetPart = 0;
    uint32_t targetKind = 0;
    uint8_t targetFlag = 0;
    uint32_t param = 0;  // handed to the command as a float's bits
    float delay = 0.0f;  // the reserved copy may not start while above 0
    int16_t slotIndex = -1;
    uint8_t interrupt = 0;
    uint8_t keepRates = 0;
    uint8_t noReplacement = 0;
    uint8_t force = 0;
    uint8_t evading = 0;
    uint8_t holdAction = 0;
};

struct BtlAiActionRequest {
    BtlAiAction action;
    uint8_t forced = 0;  // replaces a reservation already pending
};

struct BtlAiTarget {
    uint32_t handle = 0;
    uint32_t part = 0;
    uint32_t kind = 0;
    uint8_t flag = 0;
};

// The rate part of a think-set or move-set entry: its tag, base weight and rate entries.
struct BtlAiRatePart {
    uint32_t tag = 0;
    uint16_t baseWeight = 0;
    uint8_t count = 0;
    const BattleAiRate* rates = nullptr;
};

struct BtlAiSlotTimer {
    float interval = 0.0f;
    float elapsed = 0.0f;
    uint8_t restartOnActivation = 0;
    uint8_t perSlotRestart = 0;
    float baseInterval = 0.0f;
    float intervalBonus = 0.0f;  // percent
};

// What a choice derives from a slot's condition record, its action's target class and the
// acting character's side before it looks at any candidate: kept in the slot while they stay the
// same (`valid`, `side`, `list`), so the choices of later frames start from it.
struct BtlAiSlotQuery {
    uint32_t mask = 0;
    uint32_t excludedStatus = 0;
    float minA = -1.0f, maxA = -1.0f, threshold = 0.0f;
    uint8_t type = 0, excludeSelf = 0, angleFromTarget = 0, spare = 0;
    float minD = -1.0f, maxD = -1.0f;
    float minD2 = -1.0f, maxD2 = -1.0f;  // the limits a candidate is kept within (-1 none)
    uint32_t side = 0;
    uint8_t valid = 0;
    uint8_t list = 0;
    uint8_t opponentMode = 0;
    uint8_t tracked = 0;  // a best value decides
    uint8_t lower = 0;
    uint8_t angles = 0;
    uint8_t targetClass = 0;
};

struct BtlAiSlot {
    uint32_t id = 0;
    const BattleAiCondition* condition = nullptr;
    BtlAiRatePart rate;
    BtlAiSlotTimer* timer = nullptr;  // null for move slots (no cool-down)
    int32_t weight = 0;
    uint16_t holdCount = 0;
    uint8_t priority = 0;
    uint8_t noReplacement = 0;
    uint8_t countdown = 0;
    uint8_t sequenceStep = 0;
    // What a choice reads of the slot's action once it was found to name a command (its first
    // command step and that step's target class), so the tables are asked once per slot load;
    // factsFirstCmd 0 until then.
    uint32_t factsFirstCmd = 0;
    uint8_t factsTargetClass = 0;
    uint8_t factsCategory = 0;
    BtlAiSlotQuery query;  // reset with the facts
};

// What one choice reads: the actor, its values, the fixed target and the slot being scanned.
struct BtlAiThinkContext {
    uint32_t charaHandle = 0;
    uint32_t objectHandle = 0;
    uint32_t aiHandle = 0;
    uint64_t configHandle = 0;
    float hpPercent = 0.0f;
    float gauge = 0.0f;
    uint32_t previousChoice = 0;
    uint32_t lastStepId = 0;
    BtlAiTarget fixedTarget;
    uint8_t onCooldown = 0;
    uint8_t list = 0;  // 1: the move slots
    uint8_t phase = 0;
    uint8_t attackKept = 0;
    uint8_t group = 0;
};

struct BtlAiCandidate {
    uint16_t slotIndex = 0;
    uint32_t id = 0;
    int32_t weight = 0;
    uint8_t priority = 0;
    uint8_t noReplacement = 0;
    BtlAiTarget target;
};

// What the execution step hands to the issue-command callback.
struct BtlAiCmdRequestBlock {
    uint32_t charaHandle = 0;
    uint32_t cmdId = 0;
    uint32_t targetHandle = 0;
    uint32_t targetPart = 0;
    uint32_t targetKind = 0;
    uint32_t targetFlag = 0;
    float param = 0.0f;
    uint8_t variant = 0;
    uint8_t chainReached = 0;
    uint8_t noReplacement = 0;
    uint8_t pointFound = 0;
    float destination[3] = {};
    float spare = 0.0f;
    float destinationYaw = 0.0f;
    uint32_t pointWord = 0;
    uint32_t pointExtra = 0;
    uint8_t approach = 0;
};

// What the AI reads of a battle command: found, command type (2 technic), category, info flags
// (0x4000 interrupt, bit 0 guard), target class, attack distance (-1 none), approach move and
// whether it has sub-commands (with their ids).
struct BtlAiCmdFacts {
    static constexpr uint32_t kSubCmdMax = 8;
    uint8_t found = 0;
    uint8_t type = 0;
    uint8_t category = 0;
    uint32_t infoFlags = 0;
    uint8_t targetClass = 3;
    float attackDistance = -1.0f;
    uint32_t approachMoveId = 0;
    uint8_t hasSubRecords = 0;
    uint8_t subCmdCount = 0;
    uint32_t subCmds[kSubCmdMax] = {};
};
inline constexpr uint32_t kBtlAiCmdInterrupt = 0x4000;
inline constexpr uint32_t kBtlAiCmdGuard = 0x1;

using BtlAiCanActFn = bool (*)(uint32_t charaHandle);
using BtlAiIssueCmdFn = uint32_t (*)(const BtlAiCmdRequestBlock* block);
using BtlAiCmdLookupFn = bool (*)(uint32_t cmdId, BtlAiCmdFacts* out);

struct BtlAiThink {
    uint32_t aiHandle = 0;
    uint32_t objectHandle = 0;
    uint32_t charaHandle = 0;
    uint64_t configHandle = 0;
    BtlAiSlot slots[kBtlAiThinkSlotCount];
    BtlAiSlotTimer timers[kBtlAiThinkSlotCount];
    uint16_t slotCount = 0;
    BtlAiAction current;
    BtlAiAction previous;
    BtlAiAction next;
    BtlAiAction reserved;
    uint32_t stepCounter = 0;
    float holdTime = 0.0f;
    uint8_t guardHold = 0;
    uint8_t holdEndedA = 0;
    uint8_t holdEndedB = 0;
    uint8_t chainArmed = 0;
    uint8_t chainReached = 0;
    uint16_t chainStepIndex = 0;
    uint8_t attackKept = 0;
    int16_t switchSlot = -1;
    uint8_t switchPending = 0;
    uint8_t pendingGroup = 0;
    uint8_t sequenceMax = 0;
    uint8_t sequenceCounter = 0;
    uint8_t loadedGroup = 0;
    uint8_t savedSequenceCounter = 0;
    uint8_t savedGroup = 0;

    // ---- Slots, timers, rates and groups (btl_ai_choice.cpp).
    void Init(uint32_t ai, uint32_t object, uint32_t chara, uint64_t config, uint32_t thinkSetId);
    void LoadSlotTimers(uint32_t thinkSetId);
    void LoadThinkSet(uint32_t thinkSetId, bool withTimers, uint8_t group);
    uint32_t ResolveCategoryCommand(uint32_t category) const;
    void ApplyRateChanges(BtlAiSlot* list, uint32_t count, int32_t chosen, bool countDownAll);
    void ApplyRateChangesOf(const BtlAiAction& decision);
    void ResetSlotTimer(uint32_t id, int32_t slotIndex);
    void RestartTimersOf(uint32_t id);
    void AddIntervalBonus(uint32_t id, float addPercent, float capPercent);
    bool IsActionLoaded(uint32_t id) const;
    bool EnterGroup(int32_t slotIndex, uint32_t thinkSetId);
    bool ReturnGroup(uint32_t thinkSetId);
    void ReloadGroup(uint32_t thinkSetId);
    void NoteGroupSwitch(int32_t slotIndex);
    void ClearGroupSwitch();
    void IncrementSequence();
    void UpdateTimers(float dt, bool justActivated);
    // ---- The action pipeline (btl_ai_records.cpp).
    const BattleAiCmdSet* FindActionRecord(uint32_t id) const;
    bool FirstStepInterrupts(const BtlAiAction& action) const;
    bool IsAttackDecision(const BtlAiAction& decision) const;
    bool GetStep(uint32_t* id, uint32_t* kind) const;
    void AdvanceStep();
    uint32_t CurrentActionId() const { return current.id; }
    // The current action has no further step (or is empty).
    bool IsCurrentDone() const;
    void TakeNext();
    void QueueAction(const BtlAiAction& decision);
    void ClearCurrent(bool checkKeep, bool forced);
    bool HasActionOfKind(uint32_t kind, bool includeCurrent) const;
    void ClearStepAndHold();
    void ArmChain(const BtlAiCmdFacts& issued);
    // ---- The guard hold (btl_ai_move.cpp).
    void UpdateGuardHold(float dt);
    // True when the hold ends the frame at once.
    bool CheckGuardEnd();
    void EndGuardHold();
    void EnterGuardHold();
};

struct BtlAiCreateRequest {
    uint32_t objectHandle = 0;
    uint32_t charaHandle = 0;
    uint32_t paramId = 0;
    uint32_t generateId = 0;
};

// The per-frame block the battle manager passes for one record.
struct BtlAiThinkBlock {
    uint32_t aiHandle = 0;
    float dt = 0.0f;
    uint8_t enemySide = 0;
    uint8_t aiActive = 0;
    uint8_t choiceAllowed = 0;
    uint8_t serious = 0;  // its object stands in the serious stance
};

struct BtlCharaWork;
// A battle character as the target scans of one AI pass see it: its handle, side flags, place and
// facing, read once when the pass's first choice needs them.
struct BtlAiRosterEntry {
    uint32_t handle;
    uint32_t side;
    float x, y, z, yaw;
    const BtlCharaWork* chara;
};
// The targetable battle characters of one AI pass. Only the AI pass keeps one (`active`): the
// characters move in their own update, after the pass, so every record of the pass judges the
// same places; a character added or deleted during the pass clears `built`, and the next choice
// reads the roster again.
struct BtlAiRoster {
    BtlAiRosterEntry entries[kBtlAiRecordCount];
    uint32_t count = 0;
    uint8_t active = 0;
    uint8_t built = 0;
};

// The flags of one think cycle.
struct BtlAiThinkFlags {
    uint8_t aiActive = 0;
    uint8_t choiceAllowed = 0;
    uint8_t movesSuspended = 0;
    uint8_t actionsSuspended = 0;
    uint8_t serious = 0;
};

}  // namespace vesk
