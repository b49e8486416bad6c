// The battle manager: the 195 battle-character records in order, each naming its slot of the
// battle character data, the running battle commands by handle, the battle command objects with
// the battle collision list their shapes live in, the battle timers, the battle event queue, the
// pick-up requests the drop items leave for the battle, and the bytes the battle scene sets and
// clears (heads-up, intro, escape, the battle area). One instance lives from the game-systems
// setup to the teardown (a field battle is told by the play state's battle group, not by the
// manager); its frame runs every field frame outside an army battle.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "game/battle/enemies/btl_generate_options.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/btl_hud_bridge.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/hits/btl_hit_manager.h"
#include "game/battle/hits/btl_reaction.h"
#include "game/battle/commands/btl_targets.h"
#include "game/battle/footing_manager.h"
#include "game/collision/col_info.h"
#include "game/save/orb_mission_state.h"
#include "game/world/objects/map_object_lists.h"
#include "game/save/play_handles.h"
#include "game/timer/timer_list.h"

namespace varo {
class CResTexture;
struct ParamValue;
}

namespace vesk {

inline constexpr uint32_t kBtlCharaCount = 195;

// Side flags of a battle character: a party member (2 with role 1, 4 the controlled one), a
// temporary summoned ally, and the three enemy ranks. 0x70 is the enemy side.
enum BtlCharaSide : uint32_t {
    kBtlSideParty = 0x01,
    kBtlSidePartyRole1 = 0x02,
    kBtlSideControlled = 0x04,
    kBtlSideTemp = 0x08,
    kBtlSideBoss = 0x10,
    kBtlSideMidRank = 0x20,
    kBtlSideStandard = 0x40,
};
inline constexpr uint32_t kBtlSidePartyMask = 0x0F;
inline constexpr uint32_t kBtlSideEnemyMask = 0x70;
inline constexpr uint32_t kBtlSidePartyAiMask = 0x0B;  // the party side but the controlled one

enum BtlFunyaTargetMark : uint8_t {
    kBtlFunyaMarkSpecialA = 0x01,
    kBtlFunyaMarkSpecialB = 0x02,
    kBtlFunyaMarkNearAttack = 0x04,
    kBtlFunyaMarkBlock = 0x08,  // cancels the near-attack mark
    kBtlFunyaMarkAlly = 0x10,  // a hostile character funya may aim at
    kBtlFunyaMarkExcludeA = 0x20,
    kBtlFunyaMarkExcludeB = 0x40,
};

// What zones tell a battle character standing in them: an avoid zone's trigger and model handle,
// and a script zone's place and shape.
struct BTL_CHARA_ZONE {
    uint8_t avoidTrigger = 0;
    uint32_t avoidModel = 0;
    uint8_t inZone = 0;
    float position[3] = {};
    uint8_t shapeKind = 0;
    float shapeSize[4] = {};
};

struct MiasmaPhaseInfo;
class GDSEffectConfig;

// The effect textures the manager holds for the field scene's run: one reference to each texture
// of the effect table, never two to the same texture; a full hold keeps what it has.
struct BTL_EFFECT_TEXTURES {
    static constexpr uint32_t kCapacity = 64;
    static constexpr uint8_t kAreaId = 24;
    varo::CResTexture* textures[kCapacity] = {};
    uint32_t count = 0;
};

// The weapons a battle character holds, as its commands take them up: the weapon kind of each
// slot (kinds 2-7 as the battle commands count them, 0 none; slot 1 is its first weapon slot, slot
// 0 the other, the way the hands number them), a flag for each slot holding one, and the hand its
// commands hold now (0 none yet, 1 the first weapon, 2 the second).
inline constexpr uint32_t kBtlWeaponFirstHeld = 0x1;
inline constexpr uint32_t kBtlWeaponSecondHeld = 0x2;
struct BtlCharaWeapons {
    uint32_t flags = 0;
    uint8_t kinds[2] = {};
    uint8_t choice = 0;
};

// One battle character. Its handle (`inUse`) holds the slot index in the low 16 bits and a
// generation above; 0 is a free record.
struct BtlCharaWork {
    uint32_t inUse = 0;  // 0: a free record
    CharaHandle charaHandle{};
    uint32_t partyHandle = 0;  // the party entry the character stands for
    uint32_t charaId = 0;
    uint8_t down = 0;
    uint8_t hidden = 0;
    uint8_t awake = 0;
    uint32_t dataHandle = 0;  // the handle of its battle character data
    uint32_t objectHandle = 0;  // its field object (slot handle), 0 when none
    uint32_t attachObject = 0;  // the second field object some enemies carry (owned), 0 none
    uint32_t colourWords[2] = {};  // the copy of its field object's two colour words
    uint8_t cmdFlags = 0;  // its command flags; any set one blocks the golden ball's pick-up
    uint8_t unable = 0;  // held by a state that keeps it from acting
    uint32_t sideFlags = 0;  // BtlCharaSide
    uint8_t battleMode = 0;  // the member's field character is in battle mode
    int32_t tranceItemCount = 0;  // trance-mode items it still drops when struck
    // The marks a party member's character carries from its member: a kind-2 guest, a guest or a
    // member that joins no battle, a guest of kind 1 or 2.
    uint8_t partyMarks[3] = {};
    // An enemy of the enemy generate manager: its slot id and group, the extra word and two bytes
    // of its request, whether it is engaged, the request to bring that flag in line with its
    // slot, and the quest-target mark of the field HUD.
    uint32_t generateId = 0;
    uint32_t generateGroup = 0;
    uint32_t generateExtra = 0;
    uint8_t generateBytes[2] = {};
    uint8_t active = 0;
    uint8_t activeSync = 0;
    uint8_t questTarget = 0;
    uint8_t chasing = 0;  // it was chasing the party on the field when it engaged

    BTL_GENERATE_OPTIONS generateOptions{};  // what its generate slot set
    // The command objects the character keeps alive frame by frame (handles; 0 empty).
    uint32_t cmdObjSlots[6] = {};
    float hate[kBtlCharaCount] = {};  // how much this character hates each slot's character
    // The super-mode camera shot: the camera-hold byte, the five protection bytes and the copy
    // of them the shot saved (with its flag) to give back when the shot ends.
    uint8_t cameraHold = 0;
    uint8_t protect[5] = {};
    uint8_t savedProtect[5] = {};
    uint8_t protectSaved = 0;
    float battleTime = 0.0f;  // seconds spent active in battle
    TimerHandle avoidCounterTimer = kInvalidTimerHandle;
    // The special-command stock of a party AI member: stock, maximum, refill period (seconds),
    // mode (2 one at a time, else all at once when empty) and timer.
    uint16_t cmdStock = 0;
    uint16_t cmdStockMax = 0;
    float cmdStockPeriod = 0.0f;
    uint8_t cmdStockMode = 0;
    float cmdStockTimer = 0.0f;
    // An enemy's lock state as the AI sets it (1, 2 or 3); the upkeep lets 1 fall to 0 and moves
    // 2 on to 3 once the running command's base record has kBtlCmdBaseLockRelease.
    uint32_t lockState = 0;
    float hpRecoveryFraction = 0.0f;  // natural recovery's HP not yet whole
    uint8_t dead = 0;
    uint8_t dying = 0;  // set while the death sequence runs
    BTL_CHARA_ZONE zone{};
    uint32_t bodyColKey = 0;  // its body shapes in the battle collision list (a handle), 0 none
    uint8_t colMovable = 1;  // its body shapes take part in the collision tests
    uint8_t flySet = 0;  // its fly set-up is done (btl_chara_fly.h)
    uint32_t lastAttackCmd = 0;  // the command whose object touched it last
    uint8_t spawnEffectStarted = 0;  // its model's appearance fade has been started (once)
    uint8_t farTarget = 0;  // its parts are aimed at as far targets (its parts parameter's)
    uint8_t miasmaRefresh = 0;  // its "miasma" part was raised whole again by the ghost wall

    // ---- What a hit reads and leaves (damage, hit application, reactions, hit stop).
    float dyingDelay = 0.0f;
    uint8_t erased = 0;
    uint8_t guarding = 0;
    uint8_t guardStance = 0;
    float guardTime = 0.0f;  // seconds its guard has lasted
    uint8_t invincible = 0;
    float hpFloorPercent = -1.0f;  // -1 none, 0 one HP
    float reactThreshold[2] = {};  // {break-gauge value that breaks, active while above 0}
    uint8_t reactionResistance = 0;
    uint8_t enchant[6] = {};  // element enchants 0-5
    // Element points a funya burst hands out (two counts per element 0-5) and the burst it belongs
    // to (0: none).
    uint8_t elementPoints[2][6] = {};
    uint32_t funyaBurstId = 0;
    // The marks a funya's target scan reads (BtlFunyaTargetMark bits).
    uint8_t funyaTargetMarks = 0;
    uint8_t capReactionAt3 = 0;
    uint8_t ignoreReactions = 0;
    uint8_t immune = 0;
    uint8_t immuneKeepsResult = 0;
    uint8_t noDamageToBoss = 0;  // as an attacker: no damage to side 0x10
    uint8_t markHit = 0;  // as an attacker: every hit shows its effect
    uint8_t miasma = 0;  // a miasma enemy
    uint8_t cannotDie = 0;
    uint8_t mayDie = 0;  // a party member may fall to 0 HP
    uint8_t playerOnlyKill = 0;  // only the controlled character takes the last HP
    uint8_t hidePopups = 0;
    uint8_t noReaction = 0;
    uint8_t actionLock = 0;
    uint8_t noDeathReaction = 0;
    int32_t stat10Bonus = 0;
    float reactionGauge = 0.0f;  // 0-100
    float breakGauge = 0.0f;  // what is left of the break gauge
    uint8_t breakGaugeActive = 0;
    uint8_t breakCount = 0;  // at most 7
    uint8_t byteFlag = 0;
    uint32_t lastAttacker = 0;
    // ---- Defeat: the character ended itself (no rewards), its parameter keeps the boss death
    // shot and the defeat pulse off, and its link character (0 none) with the link's activity.
    uint8_t selfDestroyed = 0;
    uint8_t noDeathCamera = 0;
    // Marked when its fall started a death camera while the manager asked for such marks
    // (CBattleManager::markDeathCameraTargets).
    uint8_t deathCameraMarked = 0;
    uint8_t noDrop = 0;  // a defeat throws no rewards
    // ---- Its life cycle: the delete request, the death handled, delete at the death's end,
    // stays in the world when defeated, the death sequence's seconds and its fade started, the
    // pick-up shot it owns; a per-second counter with its accumulator and a countdown; bound
    // (dies with its tracked character) and battle-bound (dies when no battle group is current);
    // the running-command marker: the character goes once no command of it is left in the list.
    uint8_t deleteRequest = 0;
    uint8_t cmdRunMarker = 0;
    // The death stage its object's battle block showed when its death began (the last one it
    // showed alive): a dying character is dead once the block shows another.
    uint32_t deathState = 0;
    float deathStageWait = 0.0f;  // seconds a dying character has waited for that stage to change
    uint8_t deathHandled = 0;
    uint8_t deleteAtDeathEnd = 0;
    uint8_t noDisappear = 0;
    float deathTime = 0.0f;
    uint8_t deathFading = 0;
    uint8_t pickUp = 0;
    float perSecondCounter = 0.0f;
    float perSecondAccum = 0.0f;
    float lifeCountdown = 0.0f;
    uint8_t bound = 0;
    uint8_t battleBound = 0;
    // A death that ends with a command object of its own: the character waits for it, its
    // object (a handle, 0 none yet), the seconds spent asking for one that cannot be made and
    // whether that was reported; the keep-model mark (no fade) and the finish byte (with a
    // tracked character the death ends at once).
    uint8_t waitDeathCmd = 0;
    uint32_t deathCmdObj = 0;
    float deathBurstWait = 0.0f;
    uint8_t deathBurstReported = 0;
    uint8_t keepModel = 0;
    uint8_t deathFinish = 0;
    uint8_t angryDone = 0;  // a summon near its end played its angry motion
    // The seconds an enemy out of the fight keeps its serious stance before it turns back to
    // normal (-1: not counting; the count runs only for a character with an action).
    float stanceLeaveTimer = -1.0f;
    // An enemy out of the fight waiting to be reset (ParkBtlChara): the seconds still to wait.
    uint8_t parked = 0;
    float parkTime = 0.0f;
    // Its entrance: the appear and return requests (its AI plays the appear action, the slot's
    // own command or "ai_emergence_summon" for 0, once its model is ready), and the seconds a
    // tracking character has stood idle in view (hidden at 5).
    uint8_t appearRequest = 0;
    uint8_t returnRequest = 0;
    uint32_t appearCmd = 0;
    // The entrance effect some characters play before they appear (its play handle while it
    // plays) and whether it has played for the pending request.
    uint32_t appearEffect = 0;
    uint8_t appearEffectDone = 0;
    float idleHideTimer = 0.0f;
    // The one-frame requests its field object's battle block held this frame.
    uint8_t frameRequests[2] = {};
    uint32_t trackedChara = 0;
    uint32_t linkChara = 0;
    uint8_t linkActive = 0;
    // The hit stop the character's animation holds: stop, reset and elapsed seconds.
    float hitStop = 0.0f;
    float hitStopReset = 0.0f;
    float hitStopElapsed = 0.0f;
    // What the character's own motions switch for a while (with cannotDie above): NPC attacks
    // on it cannot kill, binding abnormal states do not take, and its hit setting.
    uint8_t noDeadNpcAttack = 0;
    uint8_t bindAbnormalResist = 0;
    uint8_t hitSetting = 0;
    // Stealing: the target's already-stolen byte and its own last-stolen item, the item tables a
    // steal draws from (normal, rare; 0 none), and the thief's last item, count and done byte.
    uint8_t stolenFrom = 0;
    // From the character base record of its parameter: the base type (three materials for a
    // fallen enemy from type 3 on) and, for enemies, the AI flag byte (a summoned turret's AI
    // rhythm switches it on and off).
    uint8_t baseType = 0;
    uint8_t aiFlags = 0;
    // Given with an enemy's side, read by no step yet: 5.0 for a mid-rank enemy, and a word of 0
    // for a standard enemy, 2 for a boss or mid-rank one.
    float midRankValue = 0.0f;
    uint32_t rankWord = 0;
    // The two bytes of its drop record (4 where the record gives 0 or has none), and the state byte
    // a mid-rank enemy of drop rank 3 sets; read by no step yet.
    uint8_t dropBytes[2] = {};
    uint8_t rank3State = 0;
    uint32_t lastStolenItem = 0;
    uint32_t stealTables[2] = {};
    uint32_t stealCount = 0;
    uint8_t stealDone = 0;
    // Guards against added statuses: ailments, control loss and binds.
    uint8_t ailmentGuard = 0;
    uint8_t controlGuard = 0;
    uint8_t bindGuard = 0;
    // The special-technique timer (its slow-motion window) of the battle timer list.
    TimerHandle specialTimer = kInvalidTimerHandle;
    // The suicide timer's gauge (an added status counts the character down to its end): the
    // number of segments (1-4), the current one, active, the total seconds, the share of the
    // current segment gone and the remaining-time marks between the segments.
    uint8_t suicideSegments = 0;
    uint8_t suicideSegment = 0;
    uint8_t suicideActive = 0;
    float suicideTotal = 0.0f;
    float suicideFraction = 0.0f;
    float suicideThresholds[3] = {};
    // The ghost wall's heal: how much the heal has shrunk so far, and the last heal given.
    float ghostWallDecrement = 0.0f;
    float ghostWallLastHeal = 0.0f;
    // A funya hold put on the character by a status: on, the strength it holds at, and the
    // seconds it lasts.
    uint8_t funyaHold = 0;
    float funyaHoldValue = 0.0f;
    float funyaHoldTime = 0.0f;

    // ---- Hate and targets: the character it aims at (an AI character's is chosen each frame
    // from its hate), the frame it first spotted the party, engaged, tracking, the bytes that keep
    // it out of the target table (or let it in while down) and its nearest opponent (a handle).
    BTL_CHARA_TARGET target;
    uint8_t targetByte = 0;
    uint8_t found = 0;
    uint8_t engaged = 0;
    uint8_t tracking = 0;
    // Hidden until a script makes it emerge (its AI then plays the emergence action).
    uint8_t waitingEmerge = 0;
    uint8_t untargetable = 0;
    uint8_t targetableDown = 0;
    // Set on the controlled character: the lock's screen neighbours and the multi-lock list take
    // enabled targets only.
    uint8_t targetEnabledOnly = 0;
    // Set on a tall character whose cursor stands well off its feet: choosing it as the
    // automatic target measures that, and with no lock leaves the answer in targetFar.
    uint8_t targetFarCheck = 0;
    uint8_t targetFar = 0;
    uint32_t nearestOpponent = 0;
    // How far a summoned tracker stands from the character it follows (trackedChara above;
    // negative while not known).
    float trackedDistance = -1.0f;
    // The automatic weapon switch's cool-down (seconds) of a party AI member, and the level-up
    // popup the experience event showed last (a popup handle, 0 none).
    float weaponSwitchCooldown = 0.0f;
    uint32_t levelPopup = 0;
    BtlCharaWeapons weapons;  // from its parameter's two weapon kinds when it is added
    // ---- Set-up: the battle data slot was made for this character (deleted with it), its
    // sensor shapes in the battle collision list (0 none) and whether they are switched on.
    uint8_t ownsData = 0;
    uint32_t sensorColKey = 0;
    uint8_t sensorOn = 0;
    // What asks for the maid style's proximity sensor this frame (either byte set: on).
    uint8_t sensorRequest[2] = {};
    // ---- The dodiv counter stance (btl_avoid_counter.h): the stance flag (a contact on it only
    // tests for a counter), its character record's counter command and reach, the last command it
    // countered and counter-ready (the combo state's counter flag is in `combo`), the second
    // target record the counter writes; what a catching object leaves (its key, caught).
    uint8_t dodivStance = 0;
    uint32_t counterCmdId = 0;
    float counterDistance = 0.0f;
    uint32_t counteredCmd = 0;
    uint8_t counterReady = 0;
    BTL_CHARA_TARGET counterTarget;
    uint32_t caughtBy = 0;
    uint8_t caught = 0;
    uint64_t partMeshMask = 0;  // the mesh groups its parts show this frame (bit n: group n)

    // ---- Its battle commands: the last started (running) one, its charge command, its held
    // command (made held, state 4, and kept back while the AI's approach to its target runs: the
    // AI starts it when the approach ends and cancels it on a reset, clearing this handle either
    // way), the combo state of its actions, the avoid-counter and charge bytes, the delayed
    // request it reserved (pending until issued) and its support timer.
    uint32_t lastCmd = 0;
    uint32_t chargeCmd = 0;
    uint32_t chargeEffectInstance = 0;  // the charge effect instance its charge plays (handle, 0 none)
    uint32_t heldCmd = 0;
    BTL_CMD_COMBO combo;
    uint8_t avoidCounter = 0;
    uint8_t chargeFlag = 0;
    BtlCmdRequest reservedRequest;
    uint8_t reservedPending = 0;
    float supportTimer = 0.0f;
    // ---- Its random command draws: how many it made (at most 64) and its current streak.
    uint8_t randomDrawCount = 0;
    int32_t randomDrawStreak = 0;
    // ---- Its 16 command slots' marks, set for the party when a map jump builds its map.
    static constexpr uint32_t kCmdSlotCount = 16;
    uint8_t cmdSlotMarks[kCmdSlotCount] = {};
    // ---- Its FP modes (first row and count of its "CharaFpMode" set, the current mode hash) and
    // the state bits the current mode rebuilds each frame.
    int16_t fpFirstRow = 0;
    uint16_t fpModeCount = 0;
    uint32_t fpMode = 0;
    uint32_t stateBits = 0;
    // ---- What the AI conditions ask of the character's place and companions (the map area it
    // stands in is its action parameters'): its two avoid-area flags, its two absorbed-creature
    // counters and its creature-hang state (2 waiting for the trim, 4 the hang failed).
    uint8_t avoidArea[2] = {};
    // The point its movement keeps away from while an avoid volume touches it (the volume's
    // centre), and whether one does: written by the frame's contacts, cleared before them, with
    // the avoid-area flags.
    uint8_t avoidPointActive = 0;
    float avoidPoint[3] = {};
    uint8_t absorbedFunya[2] = {};
    uint32_t funyaHangState = 0;
    // ---- What the motion keys of a command write of the funya it absorbs: the absorption has
    // begun, and the absorb request {asked for, first value, second value}.
    uint8_t absorbStarted = 0;
    struct AbsorbRequest {
        uint8_t requested = 0;
        float first = 0.0f;
        float second = 0.0f;
    };
    AbsorbRequest absorbRequest;
    // ---- The funya engaged with the character this frame, per element 0-5 and in total, and
    // the elements marked by their blows and by their leaders' passive 63; the funya squad status
    // clears and counts them every frame.
    struct FunyaCounters {
        uint8_t engaged[6] = {};
        uint8_t absorbed[6] = {};
        uint8_t blowMarks[6] = {};
        uint8_t passiveMarks[6] = {};
        uint8_t engagedTotal = 0;
        uint8_t absorbedTotal = 0;
    };
    FunyaCounters funyaCounters;
    // Per requirement counter (a funya kind) of its commands: one of it is enough.
    uint8_t reqWaive[6] = {};
    // ---- A temporary summon's level, its three summon flags and its dodiv-turret level; the
    // miasma phase machine (btl_services_miasma.h): its bound record, current phase (-1 none),
    // active and cycle timers and the phase-entered flag (the `miasma` byte above runs it).
    uint8_t summonLevel = 0;
    uint8_t summonFlags[3] = {};
    // The summon state bytes the flags give (SetSummonStateBytes); read by no step yet.
    uint8_t summonState[6] = {};
    uint8_t dodivTurretLevel = 0;
    const MiasmaPhaseInfo* miasmaRecord = nullptr;
    int16_t miasmaPhase = -1;
    float miasmaActiveTimer = 0.0f;
    float miasmaCycleTimer = 0.0f;
    uint8_t miasmaEntered = 0;
    // ---- Its battle AI: the record driving it (0 none) and the AI-off byte; the gauge value the
    // AI compares; its ordered-attack,
    // variant and alternate commands; what the reaction check remembered (action and blocking).
    uint32_t aiHandle = 0;
    uint8_t aiOff = 0;
    float aiGauge = 0.0f;
    uint32_t aiOrderedAttackCmd = 0;
    uint32_t aiVariantCmd = 0;
    uint32_t aiAlternateCmd = 0;
    uint32_t aiReactionActionId = 0;
    uint8_t aiReactionBlocks = 0;
    // The reaction check's recast time (seconds), its attack-seen and reaction-running bytes and
    // the reaction bonus (percent) an attacker's guard-or-evade chance is raised by.
    float aiReactionRecast = 0.0f;
    uint8_t aiReactionSeen = 0;
    uint8_t aiReactionRunning = 0;
    float aiReactionBonus = 0.0f;
    uint8_t aiMarker = 0;  // bit 0: a target of target type 23
    // ---- What battle scripts switch on the character for the battle core to read: as an attacker
    // its hits deal no damage or show no popup; popups at the hit position; no large reaction and
    // no reaction during its actions; immune to bad statuses; no item drop; only the HP bar shown;
    // its find action always or never played; the command it runs when it escapes; the funya value
    // its death summons; the data-collision and no-collision bytes; the sub camera target with its
    // set byte; a steal that succeeded.
    uint8_t atkNoDamage = 0;
    uint8_t atkNoPopup = 0;
    uint8_t popupAtHitPos = 0;
    uint8_t noLargeReaction = 0;
    uint8_t actNoReaction = 0;
    uint8_t invalidBadStatus = 0;
    uint8_t disableItemDrop = 0;
    uint8_t hpBarOnly = 0;
    uint8_t forceFindAct = 0;
    uint8_t noFindAct = 0;
    uint32_t escapeRunCmd = 0;
    uint32_t deathSummonFunya = 0;
    uint8_t dataCol = 0;
    uint8_t noCol = 0;
    uint32_t subCameraTarget = 0;
    uint8_t subCameraSet = 0;
    uint8_t stealSuccess = 0;
    // ---- The funya absorb range: on, blocked (a character that may not hold funya), the range
    // and height it reaches (a party member's start at "funyaAbsorbRange" and 3.0), the seconds
    // it has been on, the reset mark and the second absorb value a reset clears.
    uint8_t funyaAbsorbOn = 0;  // it can hold funya
    uint8_t funyaAbsorbBlocked = 0;  // held, dead or dying this frame
    // The engage messages of its absorption went out (while it asked for the absorbed ones too):
    // the funya are let go once when it stops holding them.
    uint8_t funyaAbsorbSent = 0;
    uint8_t funyaAbsorbAsked = 0;
    float funyaAbsorbRange = 0.0f;
    float funyaAbsorbHeight = 0.0f;
    float funyaAbsorbTime = 0.0f;
    uint8_t funyaAbsorbReset = 0;
    float funyaAbsorbValue = 0.0f;
    // The balloon popup the character shows (a popup handle, 0 none).
    uint32_t popupHandle = 0;
    // ---- Its skill points: the points and bonus points it holds in each of the six skill
    // categories, the skill-level byte (its charged specials start a level up) and the categories
    // it has unlocked (an unlocked category asks one point of every variant).
    uint8_t skillPoints[6] = {};
    uint8_t skillBonus[6] = {};
    uint8_t skillLevel = 0;
    uint8_t skillUnlock[6] = {};
    // ---- Its basic commands, copied from its parameter record's extension values 4-13: words A
    // and B, a spare word, C, D, E, F, a spare word, G and H (0: none; GetCharaCmdId picks).
    uint32_t cmdWords[10] = {};
};

// Whether a battle character is of the side a target kind asks for: kinds 1, 3 and 5 take enemies
// (any of the bits 0x70), every other kind the party but its controlled member (0x0B).
inline bool TestTargetKindFlags(const BtlCharaWork& chara, uint32_t kind) {
    const uint32_t mask = kind == 1 || kind == 3 || kind == 5 ? kBtlSideEnemyMask : kBtlSidePartyAiMask;
    return (chara.sideFlags & mask) != 0;
}

// A temporary character a summon brings into the battle: level, parameter id, whether it enters
// through its AI's emergence action (else it stands in its battle idle motion), the three summon
// flags, its place and facing.
struct BTL_TEMP_CHARA_REQUEST {
    uint8_t level = 1;
    uint32_t paramId = 0;
    uint8_t reserveEmergence = 0;
    uint8_t flags[3] = {};
    float position[3] = {};
    float yaw = 0.0f;
};

// An enemy the generator brings into the battle: its field object, level, parameter id, the
// generated slot and group it stands for, an extra word and two bytes the slot keeps, and whether
// the controlled character's battle time starts again.
struct BTL_ENEMY_CHARA_REQUEST {
    uint32_t objectHandle = 0;
    uint8_t level = 1;
    uint32_t paramId = 0;
    uint32_t generateId = 0;
    uint32_t generateGroup = 0;
    uint32_t extraWord = 0;
    uint8_t bytes[2] = {};
    uint8_t resetControlledTime = 0;
};

// A party member's battle character: its field object, character, battle data, whether the
// player controls it and whether its member has role 1.
struct BTL_PARTY_CHARA_REQUEST {
    uint32_t objectHandle = 0;
    CharaHandle charaHandle;
    uint32_t dataHandle = 0;
    uint8_t controlled = 0;
    uint8_t role1 = 0;
};

// Down or otherwise unable to act.
inline bool IsBtlCharaIncapacitated(const BtlCharaWork& chara) {
    return chara.down != 0 || chara.unable != 0;
}

struct BtlCmdHitRecord;
struct BtlCmdRequest;

// What a running avoid counter asked of the world, undone when it ends: the seconds since it
// started, the sound it plays, the enemy the camera attends to with its seconds, the "battle_menu"
// counter display {entered, counter flag, counter time}, the other sounds' volume in slow mode
// (1 off), the chase camera's speed and the character's model animation speed.
struct BTL_AVOID_COUNTER_STATE {
    float elapsed = 0.0f;
    uint32_t sound = 0;  // the counter's own sound, kept at its volume by the sound's slow mode
    uint32_t effect = 0;  // the counter's effect on the character (object search handle)
    uint32_t target = 0;
    float cameraTime = 0.0f;
    uint8_t menuCounter = 0;
    uint8_t menuCounterFlag = 0;
    float menuCounterTime = 0.0f;
    uint8_t menuInputSuspended = 0;
    float otherSoundVolume = 1.0f;
    float cameraSpeed = 1.0f;
    float modelSpeed = 1.0f;
};

// A hitable object of the map the battle knows (id 0 = free): the effect its hits play and the
// hits it took.
inline constexpr uint32_t kBtlHitableCount = 128;
struct BTL_HITABLE_OBJ {
    uint32_t id = 0;
    uint32_t hitEffect = 0;
    uint32_t hits = 0;
};

// A place the field camera frames during a battle: the battle character (its handle), the camera
// mode (0 the character's body, 1 a point of it such as a bone and its body, 2 the point alone;
// 255 none) and the point.
struct BTL_CAMERA_TARGET {
    uint32_t id = 0;  // 0: a free entry
    uint32_t chara = 0;
    uint8_t mode = 255;
    float position[3] = {};
};

// A queue of temporary summons: their battle character handles, then as many timer handles. An
// empty entry is {0, {0, -1, -1}}. A full queue given a new entry ends its oldest entry's timer
// (with the end callback), moves the others down and puts the new one last.
template <uint32_t N>
struct BTL_SUMMON_QUEUE {
    static constexpr uint32_t kCount = N;
    uint32_t handles[N] = {};
    TimerHandle timers[N] = {};
};

// A typed value of a battle event: {8 bytes of data, type code, element count}. Producers fill
// the first of the four as {value, type 1, count 1}.
struct BTL_EVENT_VALUE {
    uint64_t data = 0;
    uint32_t type = 0;
    uint32_t count = 0;
};

// One queued battle event: its serial, type (1..9), the battle character and a second handle,
// a word producers leave 0, four values and the valid byte.
struct BtlEventData {
    uint32_t serial = 0;
    uint32_t type = 0;
    uint32_t chara = 0;
    uint32_t second = 0;
    uint32_t reserved = 0;
    BTL_EVENT_VALUE values[4] = {};
    uint8_t valid = 0;
    static constexpr auto kListKey = &BtlEventData::serial;
};

class CBattleManager {
public:
    static constexpr uint32_t kCharaCount = kBtlCharaCount;
    static constexpr uint8_t kAreaId = 7;

    using BTL_EVENT_DATA = BtlEventData;
    using EventList = varo::CListData<BTL_EVENT_DATA, unsigned int, varo::CListDataMemory<1>,
                                      varo::CListDataDataIF<BTL_EVENT_DATA, unsigned int, 1>>;

    // The super-mode camera request the script command leaves: the sides whose characters the
    // camera holds, whether their protection bytes are raised, whether the field world holds,
    // and pending until the shot plays.
    struct SUPER_MODE_REQUEST {
        uint32_t sideMask = 0;
        uint8_t protect = 0;
        uint8_t hold = 0;
        uint8_t pending = 0;
    };
    static constexpr uint32_t kCmdCount = BtlCmdInfoList::kCapacity;
    static constexpr uint32_t kCameraTargetCount = 8;

    // The command record of a handle (the command list's Get); null for a stale handle.
    BTL_CMD_INFO* GetCmdInfo(uint32_t handle);
    // The in-use battle character whose field object is `objectHandle` (never for 0), or null.
    BtlCharaWork* FindCharaByObject(uint32_t objectHandle);

    static constexpr uint32_t kColListCapacity = 256;

    CBattleManager() = default;
    // Releases the command objects, the collision, event and timer lists.
    ~CBattleManager();
    CBattleManager(const CBattleManager&) = delete;
    CBattleManager& operator=(const CBattleManager&) = delete;

    // Set-up after construction: every record free, the collision list (256), the timer list
    // ("timeEventMaxNum", built once, counting while enabled) and the event list
    // ("eventListMaxNum") and the hit lists from memory area 7, the scene words, escape and
    // super-mode state cleared. False when a list has no memory (the manager then runs without it).
    bool Init();
    // Back to the state after Init without giving list memory back: every battle character
    // deleted (their field objects survive a field scene's end), the command and command object
    // lists, the hit lists, the timers, collision entries and events emptied.
    void Reset();
    // Everything given back: the characters, then every list.
    void Term();
    // Deletes every battle character (both counts 0 at the end).
    void DeleteAllCharas();
    // The field scene's set-up and teardown: every texture the effect table lists (name tags
    // expanded) requested and held once, the number newly held (nothing without a loaded table;
    // a texture beyond the hold's capacity is reported and not held); and every held one given
    // back. Term gives them back too.
    uint32_t PreloadEffectTextures(const GDSEffectConfig* table);
    void ReleaseEffectTextures();
    BTL_EFFECT_TEXTURES m_effectTextures;
    // The camera target list brought up to date for the field camera's frame: an entry whose
    // battle character no longer holds its slot (deleted, or its slot taken by another) is freed.
    void RefreshCameraTargets();

    // Makes the battle collision list (256 entries) in memory area `areaId`; false when it cannot.
    bool CreateLists(uint8_t areaId);

    // Queues a battle event {type, character, second handle, first value}; the next serial (never
    // 0) is taken only when the list had room. False when it is full or not built.
    bool AddBtlEvent(uint32_t type, uint32_t chara, uint32_t second, uint64_t value);
    // The temporary summon registry (three queues and a single entry): a new entry of a queue, a
    // new single entry (the previous one's timer ended), and the whole registry emptied. Deleting
    // a battle character takes it out of every queue (the gap closed, its timer left running).
    template <uint32_t N>
    void PushSummon(BTL_SUMMON_QUEUE<N>& queue, uint32_t handle, const TimerHandle& timer);
    void SetSingleSummon(uint32_t handle, const TimerHandle& timer);
    void ClearSummonRegistry();
    // Deletes every temporary summon (side flags exactly 8), or only those of a parameter.
    void DeleteTempCharas();
    void DeleteTempCharasOfParam(uint32_t paramId);
    // ---- Temporary summons (btl_summons.cpp): the first free record becomes a temporary
    // character (side flags 8, counted with the party) for the request; 0 when every record is
    // in use or the parameter id is 0.
    uint32_t AddTempChara(const BTL_TEMP_CHARA_REQUEST& request);
    TimerList& GetTimers() { return m_timerList; }
    // The natural recovery of party members other than the controlled one (run each frame by the
    // battle scene's main state and free movement): MP while a field battle runs, outside one the
    // slow HP recovery of members at or below the dying-alert share of their maximum.
    void UpdateNaturalRecovery(float dt);
    // The first in-use record of an index (at most 194), of a parameter, of a generated slot (never
    // for 0), or sharing a side flag with the mask; null otherwise.
    BtlCharaWork* GetCharaByIndex(uint32_t index);
    BtlCharaWork* FindCharaByParam(uint32_t paramId);
    BtlCharaWork* FindCharaByGenerateId(uint32_t generateId);
    BtlCharaWork* FindCharaBySide(uint32_t mask);
    // True while the field object of a record, one of its part slots or one of its resource
    // slots is requested, building or staging (the battle scene's start waits for it).
    bool IsAnyCharaLoading() const;
    // True while the record's avoid-counter timer is live.
    bool IsAvoidCounterActive(const BtlCharaWork& chara) const;
    // Clears the command info, command object and hit lists.
    void ClearLists();
    // Deletes every command object of the key (each released and detached from its keeper); the
    // number deleted.
    uint32_t DeleteCmdObjs(uint32_t key);
    // The same, and the hit entries of the key with them.
    uint32_t DeleteCmdObjsAndHits(uint32_t key);
    // The field scene's end: what the field wrote into the manager for its battles (the field
    // word, the command holds back on, the map-change bytes, the battle area) is forgotten.
    void EndFieldBattleState();
    // The battle's footings (made with the manager's lists, emptied with its reset).
    CFootingManager& GetFootingManager() { return m_footings; }
    // The field's battle frame, run by the field scene's battle step every field frame outside an
    // army battle. The passes built so far run in the frame's order: the commands (started,
    // advanced and ended), the command objects' motion windows and update, the collision tests of the battle collision list (the command objects'
    // contacts register hit ranges), then the hits.
    void Update(float dt);
    // The frame as its callers run it: the field's battle step and the battle scene's main state
    // both ask for it, and the sixteen passes run at most once in a program frame (the device
    // unit's frame counter), whichever asks first. True when the passes ran now.
    bool UpdateOncePerFrame(float dt);

    // The first free record becomes the member's battle character: side flags 1 (2 for a role-1
    // member, 4 for the controlled one), the party count raised. 0 when every record is in use or
    // the character does not resolve; the generation then does not advance.
    uint32_t AddPartyChara(const BTL_PARTY_CHARA_REQUEST& request);
    // The party's characters take part in a battle from its start to its end: their active flag
    // is raised for every party-side character in use (or lowered, `active` false). A member who
    // joins a battle already running is raised by AddPartyChara itself.
    void SetPartyActive(bool active);
    // The first free record becomes an enemy (side 0x40, the enemy count raised) standing for the
    // generated slot with that field object; 0 when every record is in use.
    uint32_t AddEnemyChara(uint32_t objectHandle, uint32_t generateId);
    // The enemy of a parameter: 0 without its parameter record, a free record or a battle data
    // slot (the record is given back then). Its battle data at the level (its side and steal
    // tables from the drop record, its miasma phases bound; on a labyrinth floor the floor
    // happening's passive as its temporary passive), the request's generate group, extra word and
    // bytes, its parts, its FP mode set (the "CharaFpMode" set of its parameter id) and no MP.
    // "para_cb00401" and its boss form also carry the field object "en_<param>_attach_obj" of the
    // model "ns00140" at the origin, deleted with the character.
    uint32_t AddEnemyChara(const BTL_ENEMY_CHARA_REQUEST& request);
    // A pick-up dropped where a battle character's field object stands (owned by that object,
    // living "niceBallLifeTime" seconds): kind 7 (pink soul) or 5 (nice ball) only. False for
    // another kind, a stale handle, a character without a field object, no drop-item manager or
    // a drop the manager refused.
    bool DropAtChara(uint32_t handle, int32_t kind);
    // Frees the record (its counts lowered); false for a stale handle.
    bool DeleteChara(uint32_t handle);
    // A motion's miasma setting for a character: with no value or a first value other than 0 its
    // miasma phase machine starts from its parameter's first phase (BindCharaBattleRecord); a
    // first value of 0 stops it (no phase). False for a stale handle or, to start, no record.
    bool SetMiasma(uint32_t handle, const varo::ParamValue* args, uint32_t count);
    // The stop bit (MapObject::battleStopped) of every battle character's live field object set
    // or cleared: a menu over the field stops them and its close lets them go.
    void SetBattleObjectsStopped(bool stop);
    // The in-use record of a handle: non-zero, its index at most 194 and stored with the same 32
    // bits; null otherwise.
    BtlCharaWork* GetChara(uint32_t handle);
    // Whether the character is held by a live binding task (the player's move input is not read
    // while it is); false for a stale handle.
    bool IsCharaTargetValid(uint32_t handle);
    // The battle target table rebuilt for this frame: cleared, the controlled character named,
    // every targetable enemy registered, then the current target chosen.
    void UpdateTargets(float dt);
    // The nearest used, alive, active, targetable slot not on the party side (3D distance), with
    // {handle, part 0, kind 1} written to `out` when given; null when there is none.
    BtlCharaWork* FindNearestEnemy(const varo::TVector3& point, BTL_CHARA_TARGET* out);
    // Questions to the target table: the nearest target's kind (255 none), the current target's
    // position (null none) and its id (0 none).
    uint8_t GetNearestTargetType() const;
    const varo::TVector3* GetCurrentTargetPos() const;
    uint32_t GetCurrentTargetId() const;
    // Clears the added statuses of every used slot whose side flags share a bit with the mask.
    void ClearStatusesBySide(uint32_t sideMask);
    // Every active enemy's field object stops being drawn.
    void HideActiveEnemies();
    // Every active enemy's protection bytes, saved copy and camera hold cleared.
    void ResetEnemyProtection();
    // True when a used slot runs a command of the (non-zero) id.
    bool IsAnyCharaRunningCmd(uint32_t cmdId) const;
    // True when at least `count` other characters (not of this one's generate id) track this one
    // (or a character that is gone) from a known distance of at most `distance`.
    bool CountTrackersInDistance(uint32_t chara, float distance, uint32_t count) const;
    // ---- AI services over the characters' AI records (see btl_ai_records.h): false, nothing or
    // the value unchanged for a handle that names no character or one without a record. Reset
    // the decision state; reserve an action; reset every active enemy's AI; reset and reserve
    // the record's stored action again; the battle core's per-character query.
    bool ResetCharaAiThink(uint32_t handle);
    bool ReserveCharaAction(uint32_t handle, const BtlAiActionRequest& request);
    void ResetActiveEnemyAi();
    bool ResetAiAndReserve(uint32_t handle);
    // Whether any character's AI record last issued the action (never for id 0).
    bool IsAiActionRunning(uint32_t actionId);
    // The AI's callbacks on the running manager: the character may start a new action (it is
    // live, not held, has its field object and no running command); a command request built
    // from the AI's block goes through the request door (the new command, 0 when refused).
    static bool CanCharaAct(uint32_t handle);
    static uint32_t IssueAiCommand(const BtlAiCmdRequestBlock* block);
    uint32_t QueryCharaValue(uint32_t handle, uint32_t value);
    // Marks a command to end with its reason (the command list's next update ends it); false
    // for a stale handle.
    bool EndCmd(uint32_t cmdHandle, uint32_t result);
    // ---- Command forwarders (btl_services.cpp): every command of a character marked to end (the
    // number marked); a command deleted with its objects at once.
    uint32_t EndCharaCmds(uint32_t chara, uint32_t reason);
    void DeleteCmd(uint32_t cmdHandle);
    // The one door of every command request: validated, resolved, held when delayed, then added
    // to the command list. `outCmd` gets the new handle, 0 when refused, and is left as it is
    // for a request that was held; false only for a refusal.
    bool CheckCmdRequest(uint32_t* outCmd, const BtlCmdRequest& request);
    // ---- Battle area and escape (btl_cmd_request.cpp): the escape state back to its start
    // (check on, not allowed, timers and mode 0); whether the controlled character has left the
    // battle; whether it is running out of the battle area now.
    void ResetBattleEscape();
    bool IsBattleEscaped();
    bool IsEscapingBattleArea();
    uint8_t escapeMode = 0;  // 1: the escape is checked even while the check is off

    BtlCharaWork m_charas[kCharaCount] = {};
    // The battle AI records of the characters (one per slot): the program's one table, which the
    // manager's AI calls and the battle code read; emptied when the manager is released.
    BtlAiManager m_aiTable;
    // While set, no AI record is active nor may choose (the battle's AI hold).
    uint8_t aiHold = 0;
    CBattleTargetManager m_targetManager;
    // The command list and its records by slot (the same storage).
    BtlCmdInfoList m_cmdList{this};
    BTL_CMD_INFO (&m_cmds)[kCmdCount] = m_cmdList.m_records;
    CBtlCmdObjList m_cmdObjList;
    CmdBulletRequestList m_bulletRequests;  // what command motions leave for their bullets
    CColInfoList m_colList;
    CBtlCharaPartList m_partDataList;  // the characters' parts
    BtlHitManager m_hitManager;
    uint8_t m_colReady = 0;  // the collision list was built at set-up
    // The battle timers: built once, counted down by the frame while enabled.
    TimerList m_timerList;
    uint32_t m_timerSerial = 0;
    EventList m_eventList;
    uint32_t m_eventSerial = 0;  // given to the next event; 0 becomes 1 before use
    BTL_SUMMON_QUEUE<3> m_summonQueue;
    BTL_SUMMON_QUEUE<1> m_singleSummon;
    BTL_SUMMON_QUEUE<8> m_summonQueues[2];
    // The battle-control stop request (a script command or a motion event asks for it): the side
    // mask whose characters the super-mode shot holds, its two options and the pending mark.
    SUPER_MODE_REQUEST m_superMode;
    uint8_t m_superModeActive = 0;
    float m_countdown = 0.0f;  // lowered by the frame time down to 0
    // The escape gauge the frame fills while the controlled character runs out of the battle
    // area: disabled, gauge and wait (seconds), escaping this frame, allowed, the last range
    // state (0 no battle group, 2 inside its range or no range, 3 outside).
    uint8_t escapeDisabled = 0;
    float escapeGauge = 0.0f;
    float escapeWait = 0.0f;
    uint8_t gaugeEscaping = 0;
    uint8_t escapeAllowed = 0;
    uint8_t lastRangeState = 0;
    // The controlled character's battle time kept while it has no record, and the request to
    // start it from 0.
    float m_controlledBattleTime = 0.0f;
    uint8_t m_controlledTimeReset = 0;
    uint32_t m_partyCount = 0;  // records with a side flag of 0x0F
    uint32_t m_enemyCount = 0;  // records with a side flag of 0x70
    // ---- The orb missions' view of the battle in progress: the marks the field sets when the
    // party enters battle mode and reads when it leaves, the battle's kind, and the counts its
    // watchers report at (event counter 1, counter 2 of the funya handler, hits of hit kind 2),
    // each from 0 with the battle.
    ORB_BATTLE_MARKS orbMarks;
    uint8_t battleKind = 0;
    uint32_t orbEventCount = 0;
    uint32_t orbFunyaRuns = 0;
    uint32_t orbHitKind2Count = 0;
    // The value scripts add for the battle (btl_queued_value.h): added here while a field battle
    // runs, else handed over from the battle outcome record when the field prepares the battle.
    int32_t queuedBattleValue = 0;

    // ---- What the battle scene sets and reads.
    uint8_t hudBytes[2] = {};  // the battle heads-up shown (both set at the battle's start)
    uint8_t hudPair[2] = {};  // {visible, hidden}
    uint8_t hudMark = 0;
    uint8_t introMark = 0;  // the battle's camera intro runs
    uint8_t battleStartMark = 0;
    uint8_t resultFields[3] = {0, 1, 0};
    uint32_t fieldWord = 0;
    // The two command-hold bytes: the field holds the battle commands while the player has no
    // free control (free movement clears them on its free frames).
    uint8_t cmdHold[2] = {1, 1};
    // Set when free movement ends for a map jump, with the two bytes after it cleared.
    uint8_t mapChange[3] = {};
    // The phase the field last started the manager in (0 none): the end of a field battle
    // starts phase 120.
    static constexpr uint32_t kFieldBattleEndPhase = 120;
    uint32_t phase = 0;
    void StartPhase(uint32_t number) { phase = number; }
    // The encounter: ended by the end of a field battle (or of a map's battles), started anew
    // (not ended) when the map entry asks for an encounter reset.
    uint8_t encounterEnded = 0;
    void EndEncounter() { encounterEnded = 1; }
    void ResetEncounter() { encounterEnded = 0; }
    // The victory step of a cleared battle area: the area whose victory it ran last (0 none).
    uint32_t victoryArea = 0;
    void RunVictoryStep(uint32_t areaId) { victoryArea = areaId; }
    // Every in-use record whose side flags share a bit with the mask gets all its command-slot
    // marks set; the number of records marked.
    uint32_t MarkCharaCmdSlots(uint32_t sideMask);
    // The footings of the battle (the manager steps and empties them).
    CFootingManager m_footings;
    float miasmaTime = 0.0f;
    float targetRange = 0.0f;
    // Scripts ask the battle camera to keep its target framed at all times.
    uint8_t cameraTargetAlways = 0;
    // The escape: escaping, its timer and step, and the flag the escape command sets.
    uint8_t escaping = 0;
    float escapeTimer = 0.0f;
    uint8_t escapeStep = 0;
    uint8_t escapeFlag = 0;
    // The camera event a production shot left (its first word; 0 none) and the battle camera's.
    uint32_t cameraEvent = 0;
    // The battle area: the controlled member leaves the battle beyond its radius + 1 (no area
    // while the radius is 0 or less).
    float areaCentre[3] = {};
    float areaRadius = 0.0f;
    // The factor the area's battle was last started or stopped with (1.0 when a field battle
    // area is entered, 0.7 when a won area ends it).
    float areaBattleFactor = 0.0f;
    // The battle for a field battle area: started on the area (its centre and radius) with a
    // factor, and stopped with one, which lets the area go (centre 0, radius 0).
    void StartAreaBattle(const float (&centre)[3], float radius, float factor);
    void StopAreaBattle(float factor);
    // Stand requests the battle's end gives the characters whose action runs.
    uint8_t actionRunning[kCharaCount] = {};
    uint8_t standRequests[kCharaCount] = {};
    uint8_t closed = 0;  // the battle core closed the battle (victory)
    uint8_t noHit = 0;  // while set, no contact of a command object hits a battle character
    uint8_t cmdObjsVisible = 1;  // the battle command objects' models are shown
    float battleTime = 0.0f;  // the battle's frames, in seconds
    uint32_t lateUpdates = 0;
    uint32_t fieldUpdates = 0;  // the frames Update ran
    // The program frame whose passes ran last (valid once set): the latch of UpdateOncePerFrame.
    uint32_t m_passFrame = 0;
    uint8_t m_passFrameSet = 0;

    // ---- What the field camera frames: the camera targets the battle lists and the current one
    // (by id), the override (mode 1 frames the override target, mode 2 puts the camera at the
    // override offset from the player) and a timed focus that wins while its timer runs.
    BTL_CAMERA_TARGET m_cameraTargets[kCameraTargetCount] = {};
    uint32_t m_cameraTargetId = 0;
    uint8_t cameraOverrideMode = 0;
    uint32_t cameraOverrideTarget = 0;
    float cameraOverrideOffset[3] = {};
    uint32_t timedFocusTarget = 0;
    float timedFocusTimer = 0.0f;
    // The battle holds the chase camera: the field camera gives it nothing to follow meanwhile.
    uint8_t chaseCameraHold = 0;
    // The camera target (by id) framed when no other gives a character: on a field group's
    // encounter always, elsewhere while `secondaryTargetArea` is set.
    uint32_t secondaryTargetId = 0;
    uint8_t secondaryTargetArea = 0;
    // In override mode 1 the battle camera frames this field object (a handle; 0 none) in place
    // of the party leader.
    uint32_t cameraOverridePlayer = 0;

    // ---- What the hits of the battle leave: the stage-1 dodiv hit count with up to 10 distinct
    // targets, the controlled character's hits, the stage-2 dodiv count, enemies defeated, the
    // word cleared when a party member takes damage, and each character's pending reaction requests
    // (emptied at the start of each frame's hit pass).
    static constexpr uint32_t kDodivTargetCount = 10;
    int16_t dodivHitCount = 0;
    uint32_t dodivTargets[kDodivTargetCount] = {};
    uint16_t dodivTargetCount = 0;
    uint32_t playerHitCount = 0;
    int16_t dodivStage2Count = 0;
    int16_t enemiesDefeated = 0;
    uint32_t recentlyDamaged = 0;
    BTL_REACTION_QUEUE m_reactionQueues[kCharaCount];
    // ---- The player's battle orders: the support gauge (it may be filled, the boost, its value,
    // the battle character that filled it last, filled in this frame), the surfing partner (on,
    // its battle character), and the last character change the player control handed over
    // (direction 1 up, 2 down; the new controlled battle character and the ground it stands on).
    uint8_t supportGaugeOn = 0;
    uint8_t supportBoost = 0;
    float supportGauge = 0.0f;
    uint32_t supportChara = 0;
    uint8_t supportCharging = 0;
    uint8_t surfingPartnerOn = 0;
    uint32_t surfingPartner = 0;
    uint8_t charaChangeDirection = 0;
    uint32_t charaChangeChara = 0;
    uint8_t taskAttack = 0;  // the player attacked while held by a task
    float charaChangeGround[3] = {};

    // ---- Defeats: the boss death shot runs; the end camera of the last enemy is allowed, and
    // its record {active, focus model, defeated character, position}; the defeat pulse {real
    // seconds, active, waiting for its fade, step 0-3}.
    uint8_t bossDeathCamera = 0;
    uint8_t endCameraAllowed = 0;
    uint8_t markDeathCameraTargets = 0;  // a fall that starts a death camera marks its character
    struct END_CAMERA {
        uint8_t active = 0;
        uint32_t focusModel = 0;
        uint32_t defeated = 0;
        float position[3] = {};
    } endCamera;
    struct DEFEAT_PULSE {
        float time = 0.0f;
        uint8_t active = 0;
        uint8_t waiting = 0;
        uint8_t step = 0;
    } defeatPulse;
    uint32_t slowModeWord = 0;  // the avoid counter's slow mode (cleared when it ends)
    // ---- The trance support of the controlled character: the support's range and last-battle
    // flags (cleared every life-cycle pass), the golden ball's holder, the charge (seconds up to
    // "tranceChargeTime"), the support status wanted; and the surfing support with its partner.
    uint8_t tranceRange = 0;
    uint8_t tranceLast = 0;
    uint32_t goldenBallHolder = 0;
    float tranceCharge = 0.0f;
    uint8_t tranceSupport = 0;
    // The zozoz's power gauge over it: shown while the heads-up is up with a zozoz in the field
    // party; its power is the trance charge on the gauge's scale (full at 20 x "tranceChargeTime").
    uint8_t zozozGauge = 0;
    float zozozPower = 0.0f;
    // The battle control flags (bit 0x4 stands the command palettes still) and the command-lock
    // flag the palettes raise while the controlled character runs a locking command.
    uint32_t controlFlags = 0;
    uint8_t commandLock = 0;
    // ---- Item use (btl_item_use.cpp): set once an item's heal, cure or revival took effect.
    uint8_t itemUsed = 0;
    // (The surfing support's flag and partner are surfingPartnerOn and surfingPartner above.)

    // True when the controlled character's field object exists, stands within 0.6 of the
    // point's height and nearer than `distance` to it across the ground.
    bool IsLeaderNear(const float (&point)[3], float distance) const;

    // The heads-up bridge: its state and the requests that open and close the battle heads-up.
    BTL_HUD_BRIDGE m_hudBridge;


    // ---- The avoid counter, popups and drops at a character, part lookup and the hitable
    // objects hits strike (built in btl_avoid_counter.cpp and btl_chara_parts.cpp).
    bool StartAvoidCounter(uint32_t chara, uint32_t target);
    bool ShowCharaPopup(uint32_t handle, int32_t value);
    bool DropBtl0008(uint32_t handle, const float (&position)[3], int32_t value, const float (&goal)[3]);
    // A trance-mode item at a point of the character (`fromShape`: a point of one of its shapes,
    // not its own position), thrown along `direction` when that is not zero; true when spawned.
    bool DropTranceModeItemAt(uint32_t handle, const varo::TVector3& position, bool fromShape,
                              const varo::TVector3& direction);
    CBattleCharaPartData* FindCharaPartData(uint32_t chara, uint32_t partId);
    BTL_AVOID_COUNTER_STATE avoidCounter;
    BTL_HITABLE_OBJ m_hitables[kBtlHitableCount] = {};
};

// The battle scene's step of the running battle: the battle's clock advances and the manager's
// frame runs (once a program frame: the field's battle step may have run it already); and its
// late step.
void UpdateBattleFrame(CBattleManager& manager, float dt);
void UpdateBattleLate(CBattleManager& manager, float dt);
// True when the controlled member stands beyond the battle area's radius + 1, the escape flag is
// set, or the escape gauge, escaping and allowed, has reached "encountEscapeCount".
bool IsBattleLeft(const CBattleManager& manager, const float (&memberPosition)[3]);
// The escape gauge's frame for a range state (0 no battle group, 2 inside, 3 outside): the gauge
// rises by (1 - escape percent / 100) per second once escaping has lasted "enableEscapeCount"
// seconds, and otherwise falls by the frame time (the wait restarts only when it reaches 0).
void StepEscapeGauge(CBattleManager& manager, uint8_t rangeState, float escapePercent, float dt);
// A stand request for every live battle character with an action or a command running: its
// action controller is asked for the idle action (recorded in `standRequests`).
void EndBattleActions(CBattleManager& manager);
// The battle core's clean-up at a victory.
void CloseBattle(CBattleManager& manager);
// Every battle character that still has a delayed command request waiting gives it up and is
// asked to settle into its idle (a reaction of class 3 at the full rate, dropped when its
// reaction queue is full).
void IdleBattleCharas(CBattleManager& manager);

// A pick-up the field's drop items hand to the battle: posted on the manager's event list as the
// event of that kind (1 nice ball with the value 1, 4 a soul's item command, 5 the golden ball's
// item) for the collecting character, with the item id; false when the list is full or without a
// manager or character.
bool QueueBattleDropEffect(CBattleManager* manager, const BtlCharaWork* chara, uint32_t kind, uint32_t itemId);

// The running battle's manager, or null.
CBattleManager* GetBattleManager();
// Publishes a manager (null: none) and returns the previous one.
CBattleManager* SetBattleManager(CBattleManager* manager);
// The battle character of the party leader (the field's controlled member) in the running
// battle, or null without a battle, a world, a controlled member or its battle character.
BtlCharaWork* FindLeaderBattleActor();

// The maximum and current hit points of the battle character data a record names; false when
// there is no battle character data or the table does not hold that handle.
bool GetBtlRecordHitPoints(const BtlCharaWork& record, uint32_t& maxHp, uint32_t& hp);
// Experience for the battle character whose record's in-use word is `handle`, through its battle
// character data; false when no record or slot answers.
bool AddBtlCharaExp(const CBattleManager& manager, uint32_t handle, uint32_t amount);

}  // namespace vesk
