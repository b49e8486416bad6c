// CCharaActParam: the meeting place of a character's action, control, movement and collision
// code. It has no update of its own: each value is written by one side and read by another
// within the frame (what the action wants of the movement, what movement and collision report
// back, the jump and walk tuning, one-frame exchange flags). The tuning entries (upper-case
// property names) come from the character's stored properties and survive InitCharaActParam;
// everything else returns to its defaults there. Main thread only; plain data without locks.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/object_link.h"

namespace varo {
class CObject;
}

namespace vesk {

struct MapObject;
class CCharaAction;
class CCharaCollision;

// The move command block: what a move command asks of the movement side.
struct CHARA_MOVE_COMMAND {
    static constexpr uint32_t kFlagNotDirect = 16;
    uint32_t target = 0;
    float speedValue = 0.0f;
    uint32_t flags = 0;  // 0 direct, kFlagNotDirect otherwise
    uint16_t value = 0;
    uint8_t reserved[50] = {};
};
static_assert(sizeof(CHARA_MOVE_COMMAND) == 64);

// One numbered enable entry of the movement block (the motion events' enable switches).
struct CHARA_ENABLE_ENTRY {
    uint32_t number = 0;
    uint8_t flag = 0;
    uint8_t fromKind5 = 0;
};

// Tuning and exchange values of the movement side; InitCharaActParam keeps the whole block.
struct CHARA_MOVE_BLOCK {
    static constexpr uint32_t kEnableEntries = 8;
    float firstValue = 1.5f;
    float baseSpeedRate = 1.0f;
    uint8_t run = 0;  // a party follower's run flag, as its party record gives it
    float frameValue = 0.0f;  // set to -1.0 each frame by the action
    uint8_t frameBytes[4] = {};  // cleared each frame by the action
    uint8_t recovery[4] = {};
    uint8_t refreshRequest = 0;
    uint8_t stepClearRequest = 0;
    uint8_t enableFlags[4] = {};  // the four single switches of SetEnableFlags kinds 1..4
    float enableValue = 0.0f;  // the value of kind 3
    CHARA_ENABLE_ENTRY entries[kEnableEntries];
    uint32_t entryCount = 0;
};

// The command block a control action's command request fills.
struct CHARA_CTRL_COMMAND {
    uint32_t actionId = 0;
    uint32_t value = 0;
    uint32_t id = 0;
    uint8_t byte2 = 0;
    uint32_t wordA = 0;
    uint8_t byte0 = 0;
    uint8_t byte3 = 0;
    uint32_t wordB = 0;
    uint32_t target = 0;
    uint32_t targetValue = 0;
    uint8_t targetOption = 0;
};

// The control modes of CCharaActParam::m_ctrlMode.
inline constexpr uint8_t kCharaCtrlByRequests = 1;
inline constexpr uint8_t kCharaCtrlByScript = 2;
inline constexpr uint8_t kCharaCtrlByCommand = 3;

// Kinds of CCharaActParam::SetEnableFlags.
inline constexpr int32_t kCharaEnableAll = -1;
inline constexpr int32_t kCharaEnableNumbered = 0;
inline constexpr int32_t kCharaEnableNumberedKind5 = 5;

// The movement states of the state byte.
inline constexpr uint8_t kCharaMoveStand = 1;
inline constexpr uint8_t kCharaMoveWalk = 2;
inline constexpr uint8_t kCharaMoveRun = 3;
inline constexpr uint8_t kCharaMoveKindNoCarry = 4;

// A hide or hold wish of a motion event: asked this key, the flag and the two values the action
// player reads.
struct CHARA_MOT_HIDE {
    uint8_t request = 0;
    uint8_t flag = 0;
    int32_t values[2] = {};
};

// What the motion events of the playing motions ask of the action player, the control and the
// movement: input and cancel windows, homing and look-at switches, movement scales and the hide
// wishes. Written only by the motion-event handlers; InitCharaActParam returns it to these values.
struct CHARA_MOT_EVENT_STATE {
    uint8_t keyInput = 0;
    uint8_t keyEnable2 = 0;
    uint8_t keyEnable3 = 0;
    uint8_t skillInput = 0;
    uint8_t cancelLock = 0;  // read: keeps the second enable flag through a cancel rule
    // The chain into the next action (its id, 0 any) and how far into the key the motion is:
    // an action change while it is on starts the next action's motion as far into its
    // "OnEventChainMotStart" key. Each change takes the chain.
    uint8_t nextChain = 0;
    uint8_t nextChainActId = 0;
    float nextChainProgress = 0.0f;
    uint8_t turnRequest = 0;
    uint8_t turnFlag = 0;
    float turnValue = -1.0f;
    uint8_t chaseRequest = 0;
    float chaseDistance = 1.5f;
    uint8_t lookAtDisabled = 0;
    float multiMotWeightEnd = 0.0f;
    uint8_t longRangeHomingStopped = 0;
    uint8_t targetLenRequest = 0;
    uint8_t targetLenFlag = 0;
    float targetLenRates[3] = {1.0f, 0.7f, 1.5f};  // near, middle, far
    float assignedMoveRate = -1.0f;
    float moveSpeedScale = 1.0f;
    uint8_t jumpAttackFall = 0;
    uint8_t chargeCancel = 0;
    uint8_t footType = 0;
    uint8_t waitEffMoveStart = 0;
    uint8_t charaCollisionOff = 0;
    uint8_t visibleRequest = 0;
    CHARA_MOT_HIDE charaHide;
    CHARA_MOT_HIDE weaponHide;
    CHARA_MOT_HIDE weaponHold;
    uint8_t battleHitOff = 0;
    uint8_t stepBeforeAttack = 0;
    int32_t mapAreaValue = 0;  // read by the map gimmick event
    uint32_t mapAreaIndex = 0;
};

class CCharaActParam : public varo::TAddPropertyCreator<CCharaActParam, varo::CProperty> {
public:
    static constexpr uint8_t kMoveCommandTarget = 5;
    static constexpr uint32_t kNodeValid = 0x80000000u;

    CCharaActParam();
    VARO_PROPERTY_TABLE_DECLARE();

    // Returns the exchange state to its defaults; keeps the tuning, the centre node name, the
    // acceleration start speed, the attack mode, the jump wish, the fall-off state, the
    // surroundings' material, the first builder switch and the movement block.
    void InitCharaActParam();
    // A move command (5) towards `target`: flags 0 when direct, else 16.
    void SetMoveCommand(uint32_t target, bool direct, float speedValue, uint32_t value);
    // The world matrix of the owner's centre node (m_centerNameCrc); the node handle is kept with
    // bit 31 set when the node exists. Null without an owner or without that node.
    const varo::TMatrix34* GetAttachedNodeMatrix();
    // The motion events' enable switches: kinds 0 and 5 set (or add) the numbered entry, 1..4 set
    // one single switch (3 also its value), -1 all four (and, enabling, the numbered entry;
    // disabling, clears the numbered entries). False when the kind is unknown or a new numbered
    // entry finds the table full (the entries stay as they were).
    bool SetEnableFlags(int32_t kind, uint32_t number, bool state, float value);

    // ---- accessors ----
    float GetJumpHeight() const { return m_jumpHeight; }
    void SetJumpHeight(float v) { m_jumpHeight = v; }
    float GetJumpRate() const { return m_jumpRate; }
    void SetJumpRate(float v) { m_jumpRate = v; }
    bool IsWantJump() const { return m_isWantJump; }
    void SetWantJump(bool v) { m_isWantJump = v; }
    float GetSideValue(uint32_t i) const { return i < 2 ? m_sideValues[i] : 0.0f; }
    void SetSideValues(float a, float b) { m_sideValues[0] = a, m_sideValues[1] = b; }
    float GetMoveSpeed() const { return m_moveSpeed; }
    void SetMoveSpeed(float v) { m_moveSpeed = v; }
    float GetMoveSpeedRate() const { return m_moveSpeedRate; }
    void SetMoveSpeedRate(float v) { m_moveSpeedRate = v; }
    const varo::TVector3& GetMoveDir() const { return m_moveDir; }
    void SetMoveDir(const varo::TVector3& v) { m_moveDir = v; }
    uint8_t GetCharaColState() const { return m_charaColState; }
    void SetCharaColState(uint8_t v) { m_charaColState = v; }
    bool IsFallOff() const { return m_isFallOff; }
    void SetFallOff(bool v) { m_isFallOff = v; }
    uint8_t GetPublishedByte(uint32_t i) const { return i < 3 ? m_publishedBytes[i] : 0; }
    void SetPublishedByte(uint32_t i, uint8_t v) {
        if (i < 3) m_publishedBytes[i] = v;
    }

    // ---- the exchange fields, in memory order ----
    uint8_t m_moveCommand = 0;  // kMoveCommandTarget: a move command is given
    uint8_t m_commandByte = 0;
    uint8_t m_currentActId = 0;  // the current action part's id, published every frame
    varo::TVector3 m_refPosition;  // the goal position exchanged with the movement side
    varo::TVector3 m_moveDir;
    varo::TVector3 m_moveRot;  // y: the wanted facing (radians)
    varo::TVector3 m_colNormal;
    float m_moveSpeed = 0.0f;
    float m_moveSpeedRate = 1.0f;
    float m_moveRotSpeed = 9.0f;
    float m_overrideValues[2] = {-1.0f, -1.0f};  // -1: none
    float m_actionTime = 0.0f;
    float m_limits[2] = {-1.0f, -1.0f};
    uint32_t m_counter = 0;
    uint8_t m_stateBytes[3] = {0, 0, 1};  // [1]: the present condition's air move direction
    uint8_t m_isMoving = 0;
    uint8_t m_isNoJump = 0;
    uint8_t m_isFlyMode = 0;
    uint8_t m_offGroundRequest = 0;  // makes m_isFallOff true
    uint8_t m_actionSwitches[4] = {};
    varo::TVector3 m_exchangeA;
    float m_thirdOverride = 1.0f;
    uint8_t m_bytesB[2] = {};
    uint8_t m_firstSwitch = 0;  // builder: kind bit 0
    bool m_isAttackMode = false;
    // 1 once the character stands posed as a menu's 3D character (its first pose there).
    uint8_t m_menuPoseState = 0;
    bool m_isTargetMode = false;
    bool m_isLookAtNoLimit = false;
    uint8_t m_stepBytes[2] = {};
    uint8_t m_guardFlag = 0;
    uint8_t m_downFlag = 0;
    uint8_t m_publishedFlag = 0;
    uint8_t m_downActionFlag = 0;
    uint8_t m_guardCommandFlag = 0;
    bool m_isWantJump = false;
    bool m_isFallOff = false;
    uint8_t m_jumpCompanion = 0;
    uint8_t m_jumpRequest = 0;
    varo::TVector3 m_exchangeB;
    float m_jumpHeight = 0.0f;
    float m_jumpRate = 1.0f;
    float m_jumpMoveHeight = 0.0f;
    float m_fallValue = 0.0f;
    uint8_t m_charaColState = 0;
    uint8_t m_charaColGroundType = 0;
    uint32_t m_charaColGroundMat = 0;
    uint32_t m_charaColEnvMat = 0;
    // The water line above the feet the wetness measured last while on water ground.
    float m_waterDepth = 0.0f;
    uint8_t m_colExchange[4] = {};  // [0] is cleared every frame by the action
    uint32_t m_stateFlags[4] = {};  // 128 status bits; bit 23 marks the guard state
    uint8_t m_publishedFlags2[2] = {};
    uint8_t m_refreshRequest = 0;  // asks the action to refresh the field object
    uint8_t m_publishedByteA = 0;
    uint8_t m_battleEnd = 0;
    varo::hash32 m_centerNameCrc;
    uint32_t m_centerNode = 0;  // bit 31: valid
    varo::hash32 m_targetNameCrc;
    varo::hash32 m_targetPartsNameCrc;
    // The look-at wish the action reads.
    uint32_t m_lookAtTarget = 0;
    varo::hash32 m_lookAtPart;
    uint8_t m_lookAtRequest = 0;
    uint8_t m_lookAtPosFlag = 0;
    varo::TVector3 m_lookAtPos;
    uint8_t m_lookAtTurn = 0;  // the turn switch of the field record's look-at request
    CHARA_MOVE_COMMAND m_moveCommandBlock;
    uint8_t m_publishedBytes[3] = {};
    uint32_t m_value = 0;
    uint32_t m_moveCommandValue = 0;
    float m_moveAccelInitSpeed = 0.01f;
    float m_moveAccelWait = 1.0f;
    float m_moveDecelWait = 1.0f;
    float m_sideValues[2] = {};  // set to 3.0 each frame by the action
    float m_aerialDropValue = 0.0f;
    uint8_t m_aerialDropFlag = 0;
    CHARA_MOVE_BLOCK m_moveBlock;
    uint32_t m_publishedValue = 0;
    uint32_t m_fpMode = 0;  // name hash of the movement mode ("FLY_MODE", ...)
    uint8_t m_turningSwitch = 0;  // builder: (kind & 0x380) != 0
    uint8_t m_byteC = 0;
    uint8_t m_secondSwitch = 0;  // builder: kind bit 2
    float m_valueD = 0.0f;
    float m_scale = 1.0f;
    float m_limit = 17.0f;
    // The jump and walk tuning, in memory order.
    float m_jumpHeightTune = -0.7f;  // "JUMP_HEIGHT"
    float m_jumpHeightRow = -10.0f;  // "JUMP_HEIGHT_ROW"
    float m_jumpHeightW = -0.3f;  // "JUMP_HEIGHT_W"
    float m_jumpHeightRowW = -4.5f;  // "JUMP_HEIGHT_ROW_W"
    float m_jumpDownMoveLimit = -10.0f;  // "JUMP_DOWN_MOVE_LIMIT"
    float m_walkStartDuration = 0.95f;  // "WALK_START_DURATION"
    float m_actJumpDownMoveLimit = -0.7f;  // "ACT_JUMP_DOWN_MOVE_LIMIT"
    float m_motChangeWaterDepth = 0.3f;  // "MOT_CHANGE_WATER_DEPTH"
    uint8_t m_jumpInAirMaxNum = 1;  // "JUMP_IN_AIR_MAX_NUM"
    uint8_t m_hitImminent = 0;
    uint8_t m_hitByte = 0;
    float m_fallTimer = 0.0f;
    // The field record's external velocity carries the character while the switch is on, unless
    // its move kind is kCharaMoveKindNoCarry.
    uint8_t m_velocityOn = 0;
    uint8_t m_moveKind = 0;
    // Further exchange fields of the movement side and the action player.
    varo::TVector3 m_exchangeC[3];
    float m_exchangeValues[4] = {};
    uint16_t m_exchangeHalf = 0;
    uint8_t m_hitAhead = 0;
    uint8_t m_moveState = 0;  // the movement state byte: 1 stand, 2 walk, 3 run
    uint8_t m_footSide = 0;
    uint8_t m_winFlag = 0;
    uint8_t m_endBattleRequest = 0;
    uint8_t m_ctrlFlag = 0;
    uint8_t m_restartFlag = 0;
    uint8_t m_oneShotChange = 0;
    // Set when a party member the player does not control starts a battle command that lets no
    // follow-up go (the second not for the front avoid step).
    uint8_t m_cmdStartFlags[2] = {};
    // The current battle command's value byte and its two style flags (bits 15 and 11 of its
    // detail record's flag word), handed on by the action player every frame; 0 outside a command.
    uint8_t m_cmdValueByte = 0;
    uint8_t m_cmdStyleFlags[2] = {};
    // A hold time the drivers give the action that plays (the second while it moves to a target),
    // taken when positive together with its flag; the action counts it down and writes what is left
    // back here every frame.
    float m_holdTimes[2] = {};
    uint8_t m_holdTimeFlag = 0;
    // The search handle of the object last hung on this character (0: none); a status that stops
    // the character at once settles it on its node.
    uint32_t m_linkedObject = 0;
    float m_flyHeight = 0.0f;
    float m_victoryTimer = 0.0f;
    uint32_t m_battleCmdHandle = 0;
    // What the weight rules of the permanent extra motion layers read (the battle code sets the
    // parameter id each frame and the timer from a suicide timer's gauge; nothing sets the
    // position value yet), and the state the core rule keeps.
    uint32_t m_paramIdCrc = 0;
    float m_layerPosition = 0.0f;
    uint8_t m_layerTimerIndex = 0;
    float m_layerTimerRate = 0.0f;
    uint8_t m_layerCoreState = 0;

    // What the control action's requests asked this frame (the goal is m_refPosition).
    uint8_t m_ctrlMode = kCharaCtrlByRequests;
    uint8_t m_moveLocked = 0;
    uint8_t m_moveOptions[4] = {};  // [0], [2], [3]: the move request's option bytes; cleared each frame
    uint8_t m_lookTargetOption = 0;
    uint8_t m_jumpBlocked = 0;
    uint8_t m_landKind = 0;
    uint8_t m_jumpRequested = 0;
    uint8_t m_jumpForced = 0;
    int8_t m_jumpCount = 0;  // negative: presses still allowed in the air
    uint8_t m_pendingJump = 0;
    uint8_t m_triggerOnMove = 0;
    uint8_t m_triggerOnJump = 0;
    uint8_t m_stanceB = 0;
    uint8_t m_actionTrigger = 0;
    // The weapon stance requests the action player took from the motion events (m_motEvent's
    // weapon hide and weapon hold): the weapons put away wait to be drawn again, and a hold that
    // drew both weapons waits for its follow-up drawing the first one.
    uint8_t m_weaponRedrawPending = 0;
    uint8_t m_weaponHoldFollowUp = 0;
    float m_jumpTime = 0.0f;
    // A jump power handed to the player's control: above 0 it starts a held jump of that power,
    // spent once the held jump has grown its full time.
    float m_pendingJumpPower = 0.0f;
    // The player's battle control: the guard button let go while guarding (the guard is to end),
    // an automatic avoid waiting to be asked as a forced avoid, and the seconds the combo window
    // of the player's last attack stays open (0: closed).
    uint8_t m_guardEndRequest = 0;
    uint8_t m_autoAvoidPending = 0;
    // What the player's avoid and guard requests read: the character may not avoid now (only a
    // forced avoid goes), and the option bytes the two requests carry (the avoid's is spent once
    // its request is accepted).
    uint8_t m_avoidForbidden = 0;
    uint8_t m_avoidOption = 0;
    uint8_t m_guardOption = 0;
    float m_comboTimer = 0.0f;
    uint32_t m_cmdSerial = 0;
    CHARA_CTRL_COMMAND m_ctrlCommand;

    // What the movement reads beyond the direction and speed: rates, root motion, hover, jumps,
    // climbing and overrides.
    float m_liftAccelWait = 0.0f;  // used while a lift runs and m_liftRateSwitch is set (when > 0)
    float m_liftDecelWait = 0.0f;
    uint8_t m_liftRateSwitch = 0;
    uint8_t m_instantSpeed = 0;
    float m_rootDistanceScale = -1.0f;  // negative: unscaled
    float m_rootRotationScale = -1.0f;
    float m_rootSpeedScale = -1.0f;
    uint8_t m_rootInPlace = 0;
    uint8_t m_rootKeepRotation = 1;
    uint8_t m_rootKeepTranslation = 1;
    uint8_t m_rootAddToSpeed = 0;
    uint8_t m_rootReplaceDirection = 0;
    uint8_t m_faceMoveDirection = 0;
    uint8_t m_hover = 0;
    float m_hoverHeight = 0.0f;
    float m_jumpHeightInput = 0.0f;
    uint8_t m_liftCancel = 0;
    uint8_t m_jumpFlag = 0;  // cleared with a cancelled lift
    uint8_t m_jumpAttack = 0;
    float m_jumpAttackStepTime = 0.0f;
    uint8_t m_climbing = 0;
    float m_climbTime = 0.0f;
    varo::TVector3 m_climbDir;
    float m_absoluteHeight = 0.0f;  // non-zero: the wanted height
    float m_verticalSpeed = 0.0f;
    uint8_t m_verticalSpeedOn = 0;
    uint8_t m_actionKind = 0;
    CHARA_MOT_EVENT_STATE m_motEvent;

    // What the drivers ask of the action's movement and blending beyond the goal: a one-shot turn
    // to the action's target at its own turn speed, a target point that replaces the looked-up
    // one, the approach set-up (the approach value is the gap to the target over the speed,
    // clamped), and for a long-range charge the drain of its aim weights or a frozen aim.
    uint8_t m_turnToTargetRequest = 0;
    float m_turnToTargetRotSpeed = 0.0f;
    uint8_t m_overrideTargetOn = 0;
    varo::TVector3 m_overrideTarget;
    uint8_t m_approachOn = 0;
    uint8_t m_approachUseHeight = 0;
    float m_approachSpeed = 0.0f;
    float m_approachMin = 0.0f;
    float m_approachMax = 0.0f;
    float m_chargeDrainRate = 0.0f;
    uint8_t m_aimFrozen = 0;
    // The layers of the set's permanent extra motion beyond its first (0 without them).
    uint8_t m_extMotionLayers = 0;

    // What battle statuses leave for the action: the point a vacuum pulls the character to (with
    // its flag). A suicide timer's gauge (its segment and the share of it run) is mirrored into
    // the layers' timer above, which the timer layer rule blends by.
    varo::TVector3 m_vacuumPoint;
    uint8_t m_vacuumOn = 0;

    // What character scripts set directly: the share of the down time a down lasts (1 and above:
    // all of it), the hit registration wish, the map area (0-based bytes), where the character
    // stands among the summons of its summoner, and a free action asked for.
    float m_downTimeRate = 1.0f;
    uint8_t m_registerHit = 0;
    uint8_t m_mapArea[2] = {};
    uint8_t m_summonIndex = 0;
    uint8_t m_summonCount = 0;
    // A free action: the request asks the character's action to play the action named by its id
    // (kFreeActionMode), once when its flags carry kFreeActionOnce, else looping.
    static constexpr uint8_t kFreeActionMode = 5;
    static constexpr uint32_t kFreeActionOnce = 16;
    struct FreeActionRequest {
        uint8_t request = 0;
        uint8_t actionMode = 0;
        uint32_t actionId = 0;
        float value = 0.0f;
        uint32_t flags = 0;
        uint32_t wordA = 0;
        uint8_t byte = 0;
        uint32_t wordB = 0;
    } m_freeAction;
    // What a map gimmick holds over the character while it acts on it: the character's action is
    // the script's, gravity is off, and it may not move sideways in the air.
    uint8_t m_scriptAction = 0;
    uint8_t m_gravityOff = 0;
    uint8_t m_noAirMoveXZ = 0;
    // A gimmick's jump or walk of the character is under way on the move-point list.
    uint8_t m_jumpMove = 0;
    // The speed a gimmick holds the character's moves at; negative: not held.
    float m_forcedMoveSpeed = -1.0f;
    // The height of a jump a gimmick forced (with m_jumpForced and the free action's request).
    float m_forcedJumpPower = 0.0f;
    friend struct CharaActParamPeek;  // read accessors only tests use
};

bool CompleteCharaActParamClass();

// The owner's action parameters, or null.
CCharaActParam* FindCharaActParam(varo::CObject* object);
// New action parameters on the object through the class registry by class name, else with the
// class's own creator; it does not look for existing ones. Null without an object or memory.
CCharaActParam* AddCharaActParam(varo::CObject* object);
// The owner's action parameters, added when it has none; null when they cannot be.
CCharaActParam* FindOrAddCharaActParam(varo::CObject* object);

// The builder's part for a built field character: the control action (build flag A bit 0,
// enabled), then for a character with actions (A bit 1) or one asked to carry them anyway (C bit
// 4, movement state cleared) the action parameters on its model object, with their builder
// switches from the record's kind. The parameters, or null when the character gets none.
CCharaActParam* SetupMapObjectActParam(const MapObject& object, varo::CObject* engineObject);
// The action parameters of a built field character's model, or null.
CCharaActParam* FindMapObjectActParam(const MapObject& object);
// A field object's action: the one the record keeps, else its built model's own; null when
// neither is there.
CCharaAction* FindMapObjectAction(const MapObject& object);

// A movement request handed to the action parameters: the goal one unit step along the move,
// the move's unit direction, its length as the speed with `speedRate`, and the facing along the
// move (the current yaw for a zero move, which leaves the character standing).
void WriteCharaMoveRequest(CCharaActParam& param, const varo::TVector3& position, float yaw,
                           const varo::TVector3& move, uint8_t moveState, float speedRate);

// A jump forced on the character by a gimmick: its action takes the jump request at once with
// the given height, and the collision (when given) forgets its last landing.
void ForceCharaJump(CCharaActParam& param, CCharaCollision* collision, float power);

// The look-at wish of a driver: mode 1 an object (a field object handle) and its part, mode 2 a
// position; any other mode asks for no look-at.
void WriteCharaLookAt(CCharaActParam& param, uint8_t mode, uint32_t target, uint32_t part,
                      const varo::TVector3& position);

}  // namespace vesk
