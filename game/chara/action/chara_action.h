// CCharaAction: the component that plays a character's actions from its action set. It keeps
// three action parts (the request, the one playing and the one before it), turns the playing
// part into motions on the owner's gmdCAnimation (one motion, a blended pair, or a main motion
// with extra motions on further tracks), steps sequences of PLAY_ACT steps, and publishes what
// the movement side needs into the owner's CCharaActParam every frame. Callers learn through the
// serial of a request whether it is pending, playing or over. The update does nothing until the
// set is loaded and held and the animation has read its motions. Main thread only (phase 0x2).
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/script/obj_lua.h"
#include "game/chara/movement/direction_samples.h"
#include "game/data/battle/act_cfg.h"

namespace varo {
class CObject;
class gmdCAnimation;
class gmdCObjPlayAnime;
class gmdCLookAtComponent;
class CLuaScript;
}  // namespace varo

namespace vesk {

class CCharaActParam;
class gmdCObjModelIK;
class CCharaAction;
class CCharaCollision;
class CCharaParam;
struct MapObject;

// The action ids the player tests by number.
inline constexpr uint8_t kActIdStand = 1, kActIdIdle = 2, kActIdWalkIn = 3, kActIdWalk = 4, kActIdWalkOut = 5,
                         kActIdRunIn = 6, kActIdRun = 7, kActIdRunOut = 8, kActIdRunTurn = 9, kActIdTurn = 10,
                         kActIdCircle = 11, kActIdClimbOverWall = 13, kActIdDown = 14, kActIdDownOut = 15,
                         kActIdJump = 16, kActIdJumpIn = 17, kActIdJumpOut = 18, kActIdSlider = 21,
                         kActIdAttack = 22, kActIdGuard = 23, kActIdDamage = 24, kActIdAvoid = 25,
                         kActIdStatusIn = 27, kActIdStatusOut = 28, kActIdGuardReaction = 29,
                         kActIdGuardReactionReflect = 30, kActIdWaterPush = 31, kActIdWin = 32,
                         kActIdEndBattle = 33, kActIdFree = 34;

// The share of a jump's distance that counts as one whole jump: 1 / (0.7 × 2) on most maps, 0.5 on
// maps of kinds 2, 4 and 8. A jump's update time is scaled by min(distance × factor, 1).
inline constexpr float kActJumpMapFactor = 1.0f / (0.7f * 2.0f);
inline constexpr float kActJumpMapFactor248 = 0.5f;
// The factor for the current map.
float GetActJumpMapFactor();
// The factor a controlled character's walk and run take on the current map: on maps of kind 3
// (value + 100) / 100 of the kingdom's speed ability "ktech3201_01" while it is learned, on maps
// of kind 7 the kingdom map's factor; 1 elsewhere and without a world.
inline constexpr uint32_t kActKingdomSpeedAbility = varo::ConstCrc32("ktech3201_01");
inline constexpr float kActMap7SpeedFactor = 1.0f;
float GetActMapMoveSpeedFactor();

// The bow's draw: its weapon model's parameter "param01" (first value) says how far the string is
// drawn, and the weights of the bow's three draw motions (tracks 1-3 of the weapon's player)
// follow it: at most 0 slack (0.01, 1, 0.01), 1 to 2 from slack towards held (2 - p, p - 1, 0),
// 2 and above from held towards pulled (0, 3 - p, p - 2); between 0 and 1 they stay. While the
// character's motion still blends into a jump the bow is held (0, 1, 0) whatever the draw.
inline constexpr uint32_t kActBowDrawParam = varo::ConstCrc32("param01");
// False (nothing weighed) when one of the three motions is missing; `draw` null: no draw value
// (only the jump rule weighs).
bool ApplyBowDrawWeights(varo::gmdCObjPlayAnime* weaponPlayer, const float* draw, bool jumpBlending);
// The custom parameter handle of the object's "param01" (the parameter set of its name), 0 when
// it has none.
uint32_t FindBowDrawParam(const varo::CObject* weapon);

// What asked for an action.
inline constexpr uint8_t kActCategoryMove = 1, kActCategoryMove2 = 2, kActCategoryBattle = 3,
                         kActCategoryHit = 4, kActCategoryNamed = 5;
// The fade of a battle command's motion sounds when an asked-for change cuts the command off.
inline constexpr float kActCommandSoundStopFade = 0.3f;

// Play flags of gmdCAnimation::PlayAnime the action player uses.
inline constexpr uint32_t kActPlayBlend = 0x2, kActPlaySyncPosition = 0x8, kActPlayOnce = 0x10,
                          kActPlayRestart = 0x20;

// A part's modes.
inline constexpr uint8_t kActModePlain = 0, kActModeSequence = 1, kActModeScript = 2;

// Step flag bits of an action part.
inline constexpr uint8_t kActStepPending = 0x1, kActStepStartedThisFrame = 0x2, kActStepHeld = 0x4;

// The step attribute bits the player reads.
inline constexpr uint16_t kSeqAttrMoveFront = 0x4, kSeqAttrQuickTurn = 0x80, kSeqAttrUpdateAction = 0x100,
                          kSeqAttrNeutral = 0x200, kSeqAttrFlyTopY = 0x400;

// One hit reaction, filled by the battle code. Taking it into the pending reaction copies every
// field up to the last flag byte; the down time and the override flag are read from the queue.
struct HitReactionRequest {
    uint32_t attacker = 0;
    uint32_t unusedWord = 0;
    uint32_t partName = 0;  // for a part break
    uint8_t heavyShake = 0;
    uint32_t directionMode = 0;  // 0 none, 1 position given, 2 yaw given, 3 from behind
    float hitYawOrX = 0.0f;
    float hitY = 0.0f;
    float hitZ = 0.0f;
    uint64_t stateMask[2] = {};
    uint8_t unusedByte = 0;
    uint8_t damageLevel = 0;
    uint8_t knockBackIndex = 0;
    uint8_t reactionKind = 0;  // 1 damage
    uint8_t guard = 0, avoid = 0, counter = 0, fatal = 0, forced = 0, afterForced = 0, noKnockBack = 0,
            notReactable = 0, asksChange = 0, changeState = 0, deleteState = 0, partBreak = 0, specialHit = 0,
            guardReaction = 0, guardBreak = 0, soft = 0, gimmickHit = 0, flyModeBreak = 0, critical = 0,
            reflect = 0, chargeBreak = 0, waterPush = 0, guarded = 0, knockDown = 0, reviveCheck = 0,
            noShake = 0, skillHit = 0;
    float downTime = 0.0f;
    uint8_t overrideFlag = 0;
};

// The request an outside caller hands the player (a named action, a command, a move); serial 0
// is a plain movement request made anew each frame.
struct ActionIncoming {
    uint32_t serial = 0;
    uint8_t category = kActCategoryMove;
    uint32_t name = 0;
    uint8_t once = 0;
    uint8_t restart = 0;
    uint8_t endOnFinish = 0;
    uint8_t jump = 0;
    uint8_t moveToPosition = 0;
    float forcedMoveDuration = 0.0f;
    float arcHeight = 0.0f;
    float arcExponent = 1.0f;
    varo::TVector3 destination;
    float requestedSpeed = 0.0f;
    uint8_t speedMode = 0;  // 0 move speed, 1 rotation speed, 2 adjusted
    uint8_t freezeDirection = 0;
    uint8_t noBlend = 0;
    uint8_t updateAction = 0;
    uint8_t lookAt[2] = {};
    uint32_t target = 0;
    uint32_t targetPart = 0;
    uint8_t targetMode = 0;
    uint32_t commandName = 0;
    uint32_t commandHandle = 0;
    uint32_t lookTarget = 0;  // the field object (its id) a battle command's motions turn by
    uint8_t chain = 0;
    float timeScale = 1.0f;
};

// The frame state the update's snapshot fills and the player reads.
struct ActionFrameState {
    varo::TVector3 rotation;  // the owner's local rotation
    varo::TVector3 position;
    varo::TVector3 previousPosition;
    float moveSpeedOverride = -1.0f;
    float rotationSpeed = 9.0f;
    uint32_t defaultStandMotion = 0;
    float defaultStandBlend = 0.0f;
    uint8_t defaultStandFlag = 0;
    varo::TVector3 goalPosition;  // the decision's destination
    varo::TVector3 moveDir;  // requested move direction
    varo::TVector3 lastMoveDir;
    varo::TVector3 wantedRotation;
    uint8_t wantedRotationSet = 0;  // a driver asked for a facing this frame
    float jumpDistance = 0.0f;
    HitReactionRequest pending;  // the hit reaction taken this frame
    uint8_t hasPending = 0;
    float motionProgress = 1.0f;
    uint8_t motionLoopEnd = 1;
    uint8_t motionWrapped = 0;
    uint8_t blending = 0;
    uint8_t blendingLastFrame = 0;
    uint8_t forcedChange = 0;
    uint8_t mayChange = 1;
    uint8_t endRequest = 0;
    uint8_t stopTurning = 0;
    uint8_t stopMark = 0;
    uint8_t verticalTop = 0;
    uint8_t noGroundBelow = 0;
    uint8_t airMoveDirLast = 0;
    uint64_t lastState[2] = {};
    float lastWantedYaw = 0.0f;
    ActCondition condition{};  // the present situation
    uint8_t newInput = 0;
    uint8_t startMode = 0;  // category of a request the snapshot makes; 0 none
    uint32_t inputValue = 0;
    float jumpHeight = 0.5f;
    uint32_t publishedValue = 0;
    uint8_t colState = 0;
    uint8_t motionRunning[2] = {};  // this frame, last frame
    uint8_t blendDone = 1;  // the component's motion blend has finished
    uint8_t passedTop = 0;  // the vertical motion passed its top this frame
    uint8_t passedTopDuringAction = 0;
    uint8_t snapshotTaken = 0;
    uint8_t lastMoveState = 0;
};


// Whether a new hit record is of the pending one's class, and whether it outranks it (the rules
// that choose this frame's pending reaction).
bool HitSameClass(const HitReactionRequest& pending, const HitReactionRequest& next);
// The width of a hit reaction's shake (before the reaction's level widens it), by the battle
// tuning's shake mode: 0 narrows it with the character's size value above 1.5; 1 takes one of
// three widths by the character's scaled height (the middle one for a heavy shake); any other
// mode a fixed 0.1.
float CharaHitShakeStrength(CCharaParam* chara, bool heavy);
bool HitOutranks(const HitReactionRequest& pending, const HitReactionRequest& next);

struct ActionPart;
struct CharaBattleActionRecord;
// An end check of a sequence step: true when the step is over.
using SeqEndCheckFn = bool (*)(CCharaAction& action, ActionPart& part, const ActionFrameState& frame, float dt);
using SeqStepHookFn = void (*)(varo::CObject* owner, ActionPart& part, float dt);

// The record of an action while it is requested, played and remembered.
struct ActionPart {
    const CSeqAction* sequence = nullptr;
    SeqStepHookFn stepHook = nullptr;
    SeqEndCheckFn endCheck = nullptr;
    float stepTime = 0.0f;
    float stepLimit = 0.0f;
    uint8_t loopCount = 0;
    uint8_t stepIndex = 0;
    uint8_t stepTotal = 0;
    uint8_t stepFlags = 0;
    const CScriptAction* scriptAction = nullptr;
    uint8_t scriptFailed = 0;
    uint32_t serial = 0;
    uint8_t category = 0;
    uint8_t actionId = 0;
    uint32_t betweenMotion = 0;
    uint32_t motion = 0;
    uint32_t secondMotion = 0;
    float motionRate = 0.0f;
    float secondMotionRate = 0.0f;
    uint32_t playingMotion = 0;
    uint32_t requestedName = 0;
    uint32_t inputValue = 0;
    uint32_t target = 0;
    uint32_t battleCommandName = 0;
    uint32_t lookTarget = 0;  // the field object (its id) a battle command's motions turn by
    uint32_t attackPhaseActions[8] = {};
    float attackPhaseTimes[7] = {};
    SeqEndCheckFn attackMoveEndCheck = nullptr;
    float nearDistance = 0.5f;  // the extra reach of the near-target end checks
    ActCondition condition{};
    varo::TVector3 moveDir;
    float moveSpeed = 0.0f;
    float secondMotionWeight = 0.0f;
    float forcedMoveDuration = 0.0f;
    float forcedMoveSpeed = -1.0f;
    float rotationSpeed = -1.0f;
    float turnRatio = -1.0f;
    float chainStartTime = -1.0f;
    float unsetValues[3] = {-1.0f, -1.0f, -1.0f};
    float ikWeight = 1.0f;
    float furtherWeight = 1.0f;
    const CBasicActData* actionData = nullptr;
    const CBasicActData* playedData = nullptr;
    uint8_t mode = kActModePlain;
    float actionTime = 0.0f;
    float holdTime = 0.0f;  // the drivers' hold time taken by the part, counted down
    uint8_t holdFlag = 0;
    uint8_t holdSlot = 0;  // 1 or 2: which of the drivers' hold times it took; 0 none
    float sliderBalance = 0.5f;
    uint8_t ikFlags[2] = {1, 1};
    uint8_t betweenMotionDone = 0;
    uint8_t motionsUsed = 0;
    uint8_t jump = 0;
    uint8_t forcedMove = 0;
    uint8_t quickTurn = 0;
    uint8_t started = 0;
    uint8_t defaultStand = 0;
    uint8_t updateAction = 0;
    uint8_t neutral = 0;
    uint8_t restart = 0;
    uint8_t playOnce = 0;  // a named request asked for a motion played once
    uint8_t lockMove = 0;
    uint8_t moveFront = 0;
    uint8_t forceMove = 0;
    uint8_t forceMoveSpeed = 0;
    uint8_t forceRotationSpeed = 0;
    uint8_t noMotionMove = 0;
    uint8_t noMotionRotation = 0;
    uint8_t addMotionMove = 0;
    uint8_t visible = 1;
    uint8_t endsAtFlyTopAndGround = 0;
    uint8_t arrived = 0;
    uint8_t arrivedLastFrame = 0;
    uint8_t cancelable = 0;
    uint8_t endOnFinish = 0;
    uint8_t attackMoveLoop = 0;
    uint8_t targetHandedOver = 0;
    uint8_t blendOverride = 0;
    uint8_t noBlend = 0;
    uint8_t loopPhase = 0;
    uint8_t hitEvent = 0;
    uint8_t keepMove = 0;
    uint8_t noJump = 0;
    uint8_t refresh = 0;
    uint8_t switches[4] = {};
    uint8_t overrideEnabled[3] = {};
    float overrideValues[3] = {};
    uint8_t damageStage = 0;
    // What the decision and the change set up.
    uint8_t standFlags = 0;  // bit 0 blends, bit 1 the stand motion's second flag
    float blendFrames = 0.0f;
    uint8_t repeat = 0;
    uint8_t waitMotionEnd = 0;
    uint8_t allowCategoryChange = 0;
    uint8_t nextActChain = 0;
    uint8_t noChangeMotion = 0;
    uint8_t turnToTarget = 0;
    uint8_t moveToTarget = 0;
    uint8_t adjustMoveLength = 0;
    uint8_t motionDirFromRotation = 0;
    uint8_t rotMotTurn = 0;
    uint8_t interpForceMove = 0;
    uint8_t blendStopsMove = 0;  // the interpolation the action blends in with holds it still
    uint8_t noAttackTurn = 0;  // a battle command's action that keeps its facing
    uint8_t motMoveY = 0;
    uint8_t jumpStart = 0;
    uint8_t forceTurnSide = 0;  // 1 left, 2 right
    uint8_t changeRequested = 0;
    uint8_t victory = 0;
    // The weapon switch of a guard: the weapon goes out while the motion blends in and comes back
    // after it (weaponSwitchedOut between the two).
    uint8_t weaponSwitch = 0;
    uint8_t weaponSwitchedOut = 0;
    uint8_t lookAt[2] = {};
    // The look-at an action of the set asks for: the set's look-at value of the action (-1 none),
    // and a point to look at (one of its look-at entry's points, placed by the character's facing
    // when the action started); look-at switched off by the action stays off.
    int8_t lookAtIndex = -1;
    uint8_t lookAtPointOn = 0;
    uint8_t lookAtDisabled = 0;
    varo::TVector3 lookAtPoint;
    uint32_t targetPart = 0;
    uint8_t targetMode = 0;
    uint32_t commandHandle = 0;
    float jumpValue = 0.0f;
    float jumpDistance = 0.0f;
    float targetYaw = 0.0f;
    float rotationTime = 0.0f;
    float blendOverrideFrames = -1.0f;
    varo::TVector3 startPosition;
    varo::TVector3 destination;
    varo::TVector3 wantedRotation;
    float forcedMoveExponent = 1.0f;
    float forcedMoveArcHeight = 0.0f;
    float approach = 0.0f;
    uint8_t approachOn = 0;
    uint8_t turningToGoal = 0;
    // A fixed target point (its yaw and mode 2..5) the part turns or moves to in place of a
    // looked-up target, and the route of points a forced move walks leg by leg.
    uint8_t fixedTargetSet = 0;
    uint8_t fixedTargetMode = 0;
    varo::TVector3 fixedTarget;
    float fixedTargetYaw = 0.0f;
    uint32_t routeId = 0;  // 0: no route
    uint32_t routeIndex = 0;  // the next route point
    varo::TVector4 routeOrigin;  // x, y, z and the yaw w; all 0: the points stand as given
    // The multi-motion weights' smoothed aim of a long-range charge (-1 down .. 1 up).
    float aimValue = 0.0f;
    // The result block a script action fills each call.
    struct ScriptResult {
        varo::TVector3 goal;
        varo::TVector3 moveDir;
        varo::TVector3 rotationGoal;
        varo::TVector3 fixedTarget;
        float fixedTargetYaw = 0.0f;
        float moveSpeed = 0.0f;
        float scale = 1.0f;
        float turnRatio = 0.0f;
        float jumpHeight = 0.0f;
        float jumpValue = 0.0f;
        uint32_t jumpFlagWord = 0;
        float flyHeight = 0.0f;
        uint8_t goalMode = 0;
        uint8_t rotMotTurn = 0, motMoveY = 0, jump = 0, jumpFlag = 0, fly = 0, visible = 0, fixedTargetOn = 0,
                fixedTargetYawOnly = 0, noMotionMove = 0, addMotionMove = 0, interpForceMove = 0,
                forceMoveSpeed = 0, forceRotationSpeed = 0, normalMovement = 0;
    } scriptResult;
};

// Clears a part to its unset state (the values and flags it starts with).
void InitActionPart(ActionPart& part);
// A positive hold time of the drivers goes into the part with their flag: the second one while the
// part moves to a target, else the first.
void TakeDriversHoldTime(ActionPart& part, const CCharaActParam* p, bool movingToTarget);
// Counts the part's hold time down by `dt` and writes what is left back to the drivers' value it
// came from.
void CountDownHoldTime(ActionPart& part, CCharaActParam* p, float dt);

// Whether action serial `a` was handed out after `b`: serials count up and wrap past the largest
// 32-bit value (0 skipped), so the order is that of their difference.
constexpr bool ActionSerialAfter(uint32_t a, uint32_t b) {
    return static_cast<int32_t>(a - b) > 0;
}

// Where an action's target stands: its position, its collision radius and (without a part) its
// collision height.
struct ActTargetPoint {
    varo::TVector3 position;
    float radius = 0.0f;
    float height = 0.0f;
};
// The point of the target (a field object's name hash or handle, else an engine object's search
// handle): the object's position with its CCharaParam radius (1.0 without one) and height (0.0
// without one, or with a part); with a part name, or in nearest-part mode, the centre and radius
// of a part of its collision collection: the named group's first part, or in nearest-part mode
// the part nearest `from` whose direction lies within 45 degrees of `facing` (a capsule's point
// moved along its axis towards `from`, one axis length at most). False when the target is not
// found.
bool GetActTargetPoint(uint32_t target, uint32_t partName, bool nearestPart, const varo::TVector3& from, float facing,
                       ActTargetPoint* out);
// The engine object of an action's target: the model of the field object of that name hash or
// handle, else the engine object of that search handle; null for 0 or none.
varo::CObject* FindActTargetObject(uint32_t target);

// The attack phase of a step's action name: 0 "ATTACK_IN" … 7 "ATTACK_END", 8 any other.
uint8_t GetAttackPhase(uint32_t nameHash);
// The end check of that name, or null.
SeqEndCheckFn FindSeqEndCheck(uint32_t nameHash);
// The step n of a sequence in file order, or null beyond its steps.
const SEQ_ACT_PART* GetSequenceStep(const CSeqAction* sequence, uint32_t n);

class CCharaAction final : public varo::TAddPropertyCreator<CCharaAction, varo::TComponent<CCharaAction>> {
public:
    static constexpr uint32_t kHitReactionCapacity = 16;
    static constexpr uint32_t kExtMotionCapacity = 12;
    // Blend frames are counted at this rate.
    static constexpr float kBlendFramesPerSecond = 30.0f;

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    CCharaAction();
    ~CCharaAction() override;
    // Drops the set reference, then leaves the owner as every component does.
    void Detach() override;
    void UpdatePhase02() override;

    // ---- life ----
    // The builder's set-up once the component exists: everything back to its start state, the
    // owner's CCharaParam and CCharaActParam (made when absent) bound.
    void Setup();
    // Binds the owner's look-at (while none is bound), IK, collision and animation components.
    void BindModelComponents();
    // The character's action script: registered with the script manager and its file at `path`
    // loaded (the script's one-time set-up then waits for it); false, and no script, when the
    // path is empty or the load was not accepted.
    bool LoadActionScript(const char* path);
    // Takes a reference on the listed set of that name hash (the one held before is dropped);
    // false when no such set is listed.
    bool AcquireActCfg(uint32_t nameHash);
    // Holds `config` (one reference taken, the one held before dropped); false for none.
    bool SetActCfg(CActCfg* config);
    // The held set when loaded and referenced, else null.
    CActCfg* GetReadyActCfg() const;
    // Stops whatever plays, without touching bindings or the set.
    void ResetCharaActionState();
    // Queues a hit reaction; false when the queue is full (the reaction is dropped).
    bool AddHitReaction(const HitReactionRequest& request);
    const HitReactionRequest* GetHitReaction(uint32_t index) const {
        return index < m_hitReactionCount ? &m_hitReactions[index] : nullptr;
    }

    // ---- requests and serials ----
    // The next serial: counter + 1, 0 skipped.
    uint32_t NextActionSerial();
    // The next serial of a command handed over by the control action: its own counter (which
    // starts at none, -1) + 1, 0 skipped after a wrap-around.
    uint32_t NextCommandSerial();
    // A named action (an action name of the set, or a motion name played as it is): its serial.
    // `once` plays a motion-only request without looping; `restart` replays a running motion.
    uint32_t RequestNamedAction(uint32_t nameHash, bool once, bool restart);
    // 1 pending, 2 playing, 3 ended.
    uint8_t QueryActionState(uint32_t serial, bool checkMotion) const;
    // A playing named action counts as ended: the next frame decides anew.
    void EndNamedAction();

    // ---- the sequence player ----
    bool StartSequenceStep(ActionPart& part, float blendFrames);
    void AdvanceStep(ActionPart& part);
    void SequenceFrameStep(ActionPart& part, float dt);
    bool TestActionEnd();
    bool HasNextAttackPhase(const ActionPart& part, uint8_t* outPhase) const;
    bool IsStepTimed() const;
    void SetAttackHold(bool hold);

    // ---- action start and motions ----
    bool PlayActionInPart(ActionPart& part, uint32_t nameHash, float blendFrames, bool loopPhase);
    // `chainStart` 0 or more starts the motion at its "OnEventChainMotStart" range (below 0: none).
    void StartPartAction(ActionPart& part, float blendFrames, uint8_t interpKind, float chainStart);
    uint32_t PlayActionMotion(uint32_t nameHash, uint32_t flags, float blendFrames, float chainStart);
    uint32_t PlayMultiMotion(uint32_t nameHash, const ACT_MULTI_MOT_INFO& info, uint32_t flags, float blendFrames);
    float PlayBlendMotions(uint32_t nameHash, uint32_t secondHash, float weight, uint32_t flags, float blendFrames);
    bool PlayWeaponMotion(ActionPart& part);
    const CActInterpData* FindActionInterp(const ActionPart& previous, const ActionPart& next) const;
    // The action data of a name (or action id), the set's base chain included; null while the
    // set is not loaded.
    const CBasicActData* FindActionData(uint32_t nameOrId) const;
    // The first variant whose condition matches the state (null state: the first variant).
    const CBasicActData* FindActionData(uint32_t nameOrId, const ActCondition* state) const;
    const CSeqAction* FindSeqAction(uint32_t key) const;
    const CScriptAction* FindScriptAction(uint32_t key) const;
    const ACT_MULTI_MOT_INFO* FindMultiMotInfo(uint32_t key) const;
    // The knock-back record of a level (the key's low 8 bits), the base's when the set has none.
    const CActKnockBackParam* FindKnockBackParam(uint32_t key) const;
    // The motion to play for a standard motion name (the character's own motions first).
    uint32_t SubstituteMotion(uint32_t motionHash) const;
    bool AddExtMotion(uint32_t key, uint32_t value);

    // ---- queries ----
    bool IsBattleOver() const;
    bool IsLyingDown() const;
    // Down for longer than the battle's first (0.25 s) or second (0.15 s) down time.
    bool HasBeenDownLonger(bool first) const;
    bool CanBeControlled() const;
    bool IsMotionNearlyDone() const;
    bool MayTakeInput(bool flag) const;
    bool IsInLoopPhase() const;
    bool IsInAttackStart() const;
    uint8_t GetAttackPhaseClass() const;
    // What the character's settings let it do against an incoming attack.
    bool IsEnableGuard() const { return m_isEnableGuard; }
    bool IsEnableBackStep() const { return m_isEnableBackStep; }
    bool IsDown() const;
    float GetTurnLimit() const;
    // Whether the character is in the middle of an action that a waiting event must let finish:
    // the player is switched on and its current action is past standing (idle and every action
    // after it count; standing and no action do not).
    bool IsActionBusy() const { return GetEnable() && m_current.actionId >= kActIdIdle; }
    // The current action exists and its attribute word has any of the bits.
    bool HasActionFlag(uint64_t bits) const {
        return m_current.actionData != nullptr && (m_current.actionData->attributes & bits) != 0;
    }

    // ---- decision, change and movement ----
    // The hit records queued this frame: the strongest becomes the pending reaction.
    void TakeHitReactions();
    // The action the requests and the pending reaction ask for, set up in the request part;
    // false when nothing new was asked.
    bool DecideAction();
    // Whether the action data for the name (or the id) names a motion the model has.
    bool HasActionMotion(uint8_t actionId, uint32_t name) const;
    // The motion record of the battle command of that name hash: the battle action its command
    // record names (game/data/chara/chara_battle_action.h); null for an unknown command, a command
    // without one or while either table is not loaded.
    static const CharaBattleActionRecord* GetBattleCmdMotion(uint32_t commandNameHash);
    // A battle command's request takes its motion record: the attack phase actions and times,
    // the end check of the moving phase, the near distance, the rotation and the target rules.
    void DecideBattleCommand(ActionPart& request);
    // Turns an action id and optional name into a fully described request.
    void SetupRequestAction(ActionPart& part, uint8_t actionId, uint32_t name);
    // True when the request replaced the current action.
    bool ChangeAction();
    float GetAdjustedMoveSpeed() const;
    void SetAdjustedMoveSpeed(float speed) { m_adjustedMoveSpeed = speed; }
    void UpdateCurrentAction(float dt);
    void UpdateActionMovement(float dt);
    varo::TVector3 RotateTowards(const varo::TVector3& goal, float speed, float dt) const;
    // The target a part turns or moves to: its position and radius; false without one.
    bool GetPartTargetPosition(const ActionPart& part, varo::TVector3* position, float* radius) const;
    void ApplyKnockBackMove(float dt);
    // The next leg of the part's route: from the character's position to the route's next point
    // (placed by the route origin), which also becomes the fixed target; the route index moves
    // on and the leg's time starts at 0. False, nothing changed, without a further point.
    bool StartNextRouteLeg(ActionPart& part);
    // This frame's sample of the controller's wish (moving along `vector` at `level`, facing
    // `facing`); with `limit` the facing to turn to comes back limited to 480 degrees a second,
    // or whole while a reversal or a start from standing holds it; else it is kept.
    void SampleControllerDirection(const varo::TVector3& vector, uint8_t level, bool limit, float dt, float* facing);
    bool CanControlInterrupt() const;
    bool CanRecoverFromDown() const;
    bool IsVictoryPending() const;
    void FaceCurrentDirection();
    uint8_t GetDamageLevel() const;
    // The action parameters' move level back to 0 (nobody asks for a move).
    void ClearActParamMoveLevel();
    // The change of the next frame is asked for now (a hit, a script).
    void RequestChange() { m_changeRequest = 1; }
    const ActionIncoming& GetIncoming() const { return m_incoming; }
    // A plain move to a destination over `duration` seconds along an arc (the route-less forced move).
    uint32_t RequestMoveToPosition(const varo::TVector3& destination, float duration, float arcHeight, float exponent);

    // ---- script actions ----
    // The character's action script (not owned; null for none): its functions drive script actions.
    void SetActionScript(varo::CLuaScript* script, bool ready);
    bool BindActionScript();
    bool IsScriptFunction(const char* name) const;
    bool RunScriptAction(ActionPart& part);
    void ScriptActionStep(float dt);

    // ---- multi-motion weights and lean ----
    void UpdateMultiMotionWeights(float dt);
    void UpdateRunLean(float dt);
    void ClearLeanMotions();
    // The hide wish of the action parameters: faded out (or at once) and the field object hidden
    // while it lasts, faded in and shown again after.
    void UpdateVisibilityAndStance();
    // The weapon stance part of it: the motion events' weapon hide and hold requests and the
    // current part's weapon switch, applied to the party weapons of the field object `key`.
    void UpdateWeaponStance(CCharaActParam& param, uint32_t key);

    // The knock-back of the running reaction.
    struct KnockBack {
        uint8_t level = 0;
        float distance = 0.0f;
        float duration = 0.0f;
        float elapsed = 0.0f;
        float values[2] = {};
        uint8_t bytes[2] = {};
        float pushYaw = 0.0f;
        float factor = 0.0f;
    };
    bool IsTurning() const { return m_turning != 0; }

    // ---- state ----
    const ActionPart& GetCurrentPart() const { return m_current; }
    ActionPart& RequestPart() { return m_request; }
    ActionPart& CurrentPart() { return m_current; }
    ActionFrameState& FrameState() { return m_frame; }
    uint32_t GetMainMotionHandle() const { return m_mainMotion; }
    uint32_t GetMotionId() const { return m_motionId; }
    bool IsSameMotion() const { return m_sameMotion != 0; }
    // The battle command weapons: the party weapon objects a command's motions play on (engine
    // search handles, 0 none), the weapon kind the last command took up, whether a command drew
    // the weapon and how many commands in a row have since, and whether the weapon plays its bow
    // draw motions.
    uint8_t GetCommandStyleFlag(uint32_t i) const { return i < 2 ? m_cmdStyleFlags[i] : 0; }
    uint32_t GetWeaponObject(uint32_t slot) const { return slot < 2 ? m_weaponObjects[slot] : 0; }
    uint8_t GetWeaponDrawnCount() const { return m_weaponDrawnCount; }
    uint32_t GetEndedSerial() const { return m_endedSerial; }
    CCharaActParam* GetActParam() const { return m_pActParam; }
    varo::gmdCAnimation* GetAnimation();
    // Whether the main motion is over (a play-once motion at its end, or none playing).
    bool IsMainMotionOver();
    // Whether the main motion wrapped around since the last frame.
    bool DidMainMotionWrap();

    // Properties (their names are those of the table).
    bool m_isBattleChara = false;
    varo::TVector3 m_MoveDir;
    float m_MoveSpeed = 0.0f;
    uint8_t m_forceFootprint = 0;  // footprints play whatever the motion (not a table property)
    char m_MoveLevel = 0;
    varo::TVector3 m_CurrentRot;
    float m_runStopTurnAngle = 135.0f;
    float m_runStopJudgeTime = 1.0f;
    float m_jumpDirOffsetHeight = 10.0f;
    bool m_isEnableIdling = false;
    bool m_isEnableFrontStep = false;
    bool m_isEnableBackStep = false;
    bool m_isEnableAvoidStep = false;
    bool m_isEnableGuard = false;
    bool m_isEnableBackWalk = false;
    bool m_isEnableDownOut = false;

    // Further values of the player.
    float m_moveSpeedRate = 1.0f;
    float m_baseSpeedRate = 1.0f;  // the driver's speed rate of this frame
    float m_jumpHeight = 0.5f;
    float m_jumpRate = 1.0f;
    float m_jumpScale = 0.0f;
    float m_fallValue = 0.0f;
    float m_fallTimer = 0.0f;
    float m_downTime = 0.0f;
    uint8_t m_stepBytes[2] = {};
    float m_sideValues[2] = {3.0f, 3.0f};
    uint32_t m_forcedFpMode = 0;
    uint8_t m_wantJump = 0;
    uint8_t m_flyFlag = 0;
    uint8_t m_keepMoving = 0;
    uint8_t m_moveLevelChangeEnds = 0;
    uint8_t m_cancelSequence = 0;
    uint8_t m_scriptStop = 0;
    uint8_t m_suppressBlend = 0;
    uint8_t m_hitImminent = 0;
    uint8_t m_hitAhead = 0;
    uint64_t m_stateCopy[2] = {};
    float m_reservedTime = -1.0f;
    uint32_t m_recordSerial = 0;  // the serial of the field record's last motion request
    uint8_t m_turnedThisFrame = 0;  // the action turned its owner in its last update
    float m_publishedYaw = 0.0f;

    // What character scripts ask of the action, kept until the action's next update takes it: a
    // script action's step moves the move, target, rotation, turn, jump, fly, motion-move and
    // visible requests into its result block after each call of its function.
    struct ScriptRequests {
        uint8_t move = 0;  // a move asked for (direction, speed or one of the move bytes)
        varo::TVector3 moveDir;
        float moveSpeed = 0.0f;
        uint8_t moveSpeedOption = 0;
        varo::TVector3 moveTarget;
        uint8_t moveTargetRequest = 0;
        varo::TVector3 moveRot;
        float moveRotW = 0.0f;
        uint8_t moveRotRequest = 0;
        float turnRate = 0.0f;  // quarter turns
        uint8_t turnRateRequest = 0;
        float jumpHeight = 0.0f;
        float jumpValue = 1.0f;
        uint8_t jumpRequest = 0;
        float moveY = 0.0f;
        float flyHeight = 0.0f;
        uint8_t flyHeightRequest = 0;
        varo::TVector4 warp;  // x, y, z and the yaw
        uint8_t warpRequest = 0;
        uint8_t warpOption = 0;
        uint8_t motMoveY = 0;
        uint8_t addMotionMove = 0;
        uint8_t interpForceMove = 0;
        uint8_t forceMoveSpeed[2] = {};
        uint8_t collisionOff = 0;
        uint8_t visible = 0;
        uint8_t changeUpdate = 0;
        uint8_t scriptEndIsActionEnd = 0;
    };
    ScriptRequests m_scriptRequests;
    // Set when the character's script is to stop (read by the script through its command).
    uint8_t m_terminateScript = 0;

private:
    void DetectMotionAvailability();
    bool SetUpLoadedActionScript();
    void TakeSnapshot(float dt);
    void DecideMovementAction(uint8_t& id, uint32_t& name);
    bool PrepareKnockBack();
    void ApplyChangeSetup(bool shifted);
    // The weapon set-up of a change into or out of a battle command.
    void SetupBattleWeapons();
    void PublishMovement();
    // The current part's look-at (or, when it has none, the action parameters') for this frame.
    void TakeLookAtOfPart(const ActionPart& part);
    // The look-at the character holds goes to its gmdCLookAtComponent: the target object's node
    // (its part, else its head) or the held point; nothing to look at lets the head come back.
    void PublishLookAt();
    void PublishFacingAndModel(float dt);
    void DropActCfg();
    // The weights of a main motion's extra motions by the rule its multi-motion record names.
    void ApplyMultiMotionRule(const ACT_MULTI_MOT_INFO& info, varo::gmdCObjPlayAnime* player, float dt);
    // The set's permanent extra motion: started the first frame, its layers weighted after.
    void UpdateExtMotion(varo::gmdCAnimation* animation, varo::gmdCObjPlayAnime* player);
    void UpdateBowDraw(varo::gmdCObjPlayAnime* player);
    // The party weapon object the battle command's motions play on: the second weapon for weapon
    // kinds 5 to 8, else the first; null when there is none.
    varo::CObject* FindBattleWeaponObject() const;
    void ApplyExtMotionLayerWeights(const ACT_MULTI_MOT_INFO& info, varo::gmdCObjPlayAnime* player);

    ActionFrameState m_frame;
    ActionPart m_request;
    ActionPart m_current;
    ActionPart m_previous;
    uint32_t m_serialCounter = 0;
    uint32_t m_commandSerialCounter = UINT32_MAX;  // none given yet
    uint32_t m_endedSerial = 0;
    uint32_t m_highestCurrentSerial = 0;
    CActCfg* m_pActCfg = nullptr;
    struct ExtMotion {
        uint32_t key = 0;
        uint32_t value = 0;
    };
    ExtMotion m_extMotions[kExtMotionCapacity];
    uint32_t m_extMotionCount = 0;
    uint32_t m_mainMotion = 0;
    uint32_t m_secondMotion = 0;
    uint32_t m_previousMainMotion = 0;
    uint32_t m_motionId = 0;
    float m_motionProgress = 0.0f;
    uint8_t m_motionStarted = 0;
    uint8_t m_sameMotion = 0;
    uint8_t m_lastLoopCount = 0;
    uint32_t m_lastLoopMotion = 0;
    CCharaParam* m_pCharaParam = nullptr;
    CCharaActParam* m_pActParam = nullptr;
    varo::gmdCLookAtComponent* m_pLookAt = nullptr;
    // What the character looks at this frame: a target object (a field object's name hash or
    // handle, or an engine search handle) with its part, else a point.
    struct LookAtTarget {
        uint32_t object = 0;
        uint32_t part = 0;
        int32_t index = -1;  // the look-at value of the action that asked
        varo::TVector3 position;
        uint8_t enabled = 0;
        uint8_t noLimit = 0;
        uint8_t positionOn = 0;
    };
    LookAtTarget m_lookAtTarget;
    gmdCObjModelIK* m_pModelIK = nullptr;
    CCharaCollision* m_pCollision = nullptr;
    varo::gmdCAnimation* m_pAnimation = nullptr;
    uint8_t m_scriptSetupState = 1;  // no script: nothing to set up
    uint8_t m_motionsDetected = 0;
    HitReactionRequest m_hitReactions[kHitReactionCapacity];
    uint32_t m_hitReactionCount = 0;
    ActionIncoming m_incoming;
    uint32_t m_lastCommandSerial = 0;
    uint8_t m_changeRequest = 0;
    float m_adjustedMoveSpeed = -1.0f;
    uint8_t m_turning = 0;
    float m_turnGoal = 0.0f;
    DirectionSamples m_directionSamples;
    uint32_t m_sampledSerial = 0;  // the action whose directions the samples hold
    float m_turnSpeedFactor = 1.0f;
    uint8_t m_distanceScaleChanged = 0;
    uint8_t m_lastFoot = 0;
    uint8_t m_jumpAttackCount = 0;
    // What the current battle command's record says of it (cleared at every change): its value
    // byte and its two style flags, handed on to the action parameters every frame.
    uint8_t m_cmdValueByte = 0;
    uint8_t m_cmdStyleFlags[2] = {};
    uint8_t m_targetApproach = 0;
    varo::TVector3 m_moveGoal;
    float m_rotationSpeedUsed = 0.0f;
    KnockBack m_knockBack;
    varo::CLuaScript* m_pScript = nullptr;
    uint8_t m_scriptReady = 0;
    uint8_t m_scriptBound = 0;
    float m_lean = 0.0f;
    float m_turnRate = 0.0f;
    float m_previousYaw = 0.0f;
    uint32_t m_leanMotions[2] = {};
    float m_idleTimer = -1.0f;  // negative: not armed yet
    uint8_t m_hiddenByRequest = 0;  // the hide wish hid the character
    varo::CObjLua m_actionScript;  // the script object LoadActionScript registers
    // The move acceleration of the current action: its speed factor grows to its end value.
    uint8_t m_accelOn = 0;
    float m_accelValue = 1.0f;
    float m_accelEnd = 1.0f;
    float m_accelSlope = 0.0f;
    // The set's permanent extra motion (track 30) and its layers (31 + i), started once.
    uint32_t m_extMotionHandle = 0;
    uint8_t m_extMotionStarted = 0;
    // The jump speed factor a jump takes once from its distance to the target.
    float m_jumpSpeedFactor = 1.0f;
    uint32_t m_jumpRateSerial = 0;  // the action that took it
    uint8_t m_jumpRateTaken = 0;
    uint8_t m_battleWeaponKind = 0;
    uint32_t m_weaponObjects[2] = {};
    uint8_t m_weaponDrawn = 0;
    uint8_t m_weaponDrawnCount = 0;
    uint32_t m_weaponMotion = 0;  // the play handle on the weapon's animation
    uint8_t m_bowMotions = 0;
    // The bow's draw parameter, looked up once per weapon object (0: not found yet).
    uint32_t m_bowDrawParam = 0;
    uint32_t m_bowDrawWeapon = 0;
    friend struct CharaActionPeek;  // read accessors only tests use
};

bool CompleteCharaActionClass();

// The owner's action component, or null.
CCharaAction* FindCharaAction(varo::CObject* object);
// The owner's action component, made by class name when absent; null when it cannot be.
CCharaAction* FindOrAddCharaAction(varo::CObject* object);

// The action set the field gives its characters with actions.
inline constexpr const char* kFieldCharaActCfgPath = "common/action/base_act.cfg.bin";

// The builder's part: a character with actions gets an action component holding its action set,
// set up and disabled until its model is ready. Null when it gets none.
CCharaAction* SetupMapObjectAction(const MapObject& object, varo::CObject* engineObject);
// The model is ready: the component runs (its model components bound when the look-at is wanted).
void EnableMapObjectAction(const MapObject& object, varo::CObject* engineObject);
// The record's motion request goes to the action component as a named action; the record then
// learns from the serial which motion plays and when it has ended. False (nothing done) for a
// character without one.
bool ApplyMapObjectActionRequest(MapObject& object, varo::CObject* engineObject);

}  // namespace vesk
