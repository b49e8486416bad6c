// The running battle commands: one BTL_CMD_INFO per action of a battle character (an attack, a
// guard, an avoid step, a skill, an item use), kept in the battle manager's 256 slots under a
// handle whose low 16 bits are the slot and whose high 16 bits are a serial that is never 0. A
// validated request makes a waiting record; each battle frame starts waiting records under the
// cut-in rules of the owner's running command, follows running ones through the owner's attack
// phases and removes them at their end. End requests only mark a record; the next update ends
// it. Main thread only, inside the battle frame.
#pragma once

#include <cstdint>

#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_hit_param.h"

namespace varo {
class CObject;
}

namespace vesk {

class CBattleManager;
struct BtlCharaWork;
struct BtlCmdBaseRecord;
struct BtlChargeRecord;
struct CmdEffDefineInfo;

using BTL_CMD_REQ = BtlCmdRequest;

inline constexpr uint32_t kBtlCmdTargetMax = 12;
inline constexpr uint32_t kBtlCmdObjMax = 4;
inline constexpr uint32_t kBtlCmdPhaseCount = 6;

enum BtlCmdState : uint32_t {
    kBtlCmdWaiting = 1,
    kBtlCmdRunning = 2,
    kBtlCmdEnding = 3,
    kBtlCmdHeld = 4,
};

// The end reason of a command that ended in the normal way.
inline constexpr uint32_t kBtlCmdEndNormal = 1;

// The combo state of a battle character's actions: the command it records, the chain count, the
// commands allowed to cut into a combo step, the reserved next command, the cancel and chaining
// permissions, and what the command list leaves in it. `present` is clear for a character whose
// actions keep no combo state.
struct BTL_CMD_COMBO {
    static constexpr uint32_t kAllowedMax = 8;
    uint8_t present = 0;
    uint32_t cmd = 0;
    uint32_t chainCount = 0;
    uint32_t allowedNext[kAllowedMax] = {};
    uint32_t allowedCount = 0;
    uint32_t reservedNext = 0;
    uint8_t guardCancel = 0;
    uint8_t avoidCancel = 0;
    uint8_t freeChain = 0;
    uint8_t acceptPhase1 = 0;
    uint8_t hitFlag = 0;
    uint8_t busy = 0;
    uint8_t cmdEnded = 0;
    uint8_t counterFlag = 0;  // set when the dodiv stance counters an attack
    // A boss or mid-rank enemy's combo position as of its last start: the chain count and the
    // command id it started; its next command's hit block takes them.
    uint32_t bossValues[2] = {};
};
// Whether the combo lists `cmdId` among the commands allowed to cut into its step.
bool CmdComboAllows(const BTL_CMD_COMBO& combo, uint32_t cmdId);

// One running command (see the file comment). The first block is what other battle modules
// already read: the hit template, three values and a byte its spawned effects carry, the hit
// objects made for it, the trigger mark and the HP and MP its hits absorbed.
// One entry of a command's small per-phase table: a 64-bit word, a word and a flag byte, kept
// for the command's phases 1 to 13 (entry 0 is the default every other index reads).
struct BtlCmdPhaseEntry {
    uint64_t key = 0;
    uint32_t value = 0;
    uint8_t flag = 0;
};
inline constexpr uint32_t kBtlCmdPhaseTableSize = 13;

struct BTL_CMD_INFO {
    uint32_t handle = 0;  // 0: a free slot
    uint32_t cmdId = 0;
    uint32_t owner = 0;  // the battle character running it
    const BtlCmdHitRecord* hitTemplate = nullptr;
    uint32_t values[3] = {};
    uint8_t byteValue = 0;
    uint32_t hitObjectCount = 0;
    uint32_t hitKeyCount = 0;  // the "OnEventHit" keys its character's motion has begun
    uint32_t eventObjCount = 0;  // the event objects made for it, which number their names
    uint8_t triggerFired = 0;
    uint8_t niceEventDone = 0;  // a once-per-command nice-ball rule has dropped its balls
    int32_t hpTotal = 0;
    int32_t mpTotal = 0;

    // ---- The command list's own fields.
    uint32_t startResult = 0;
    uint32_t endReason = 0;
    int16_t funyaSquad = 0;
    int32_t menuSlot = -1;
    float inputAngle = 0.0f;
    uint32_t spawnSerial = 0;
    float chargeTime = 0.0f;
    uint8_t released = 0;
    uint8_t inputKind = 0;
    uint8_t endRequested = 0;
    uint8_t keepEffect = 0;
    uint8_t isCutIn = 0;
    uint8_t needsFreeAction = 0;
    uint8_t comboStep = 0;
    uint8_t chain = 0;
    uint8_t noCost = 0;
    uint8_t addPoints = 0;
    uint8_t guardCancel = 0;
    uint8_t postAttackEvent = 0;
    uint8_t standalone = 0;
    uint8_t useSkillCharge = 0;
    uint8_t dodivIconReset = 0;
    uint8_t dodivStart = 0;
    int32_t refundMp = 0;
    int32_t refundHp = 0;
    uint32_t state = 0;  // BtlCmdState; 0 for a record the list did not make
    uint8_t phase = 0;
    uint8_t prevPhase = 0;
    BtlHitParam hitParam;
    BTL_HIT_PROPERTY hitProperty;  // the hit setting's resolved BattleHit record (id 0: none)
    uint8_t category = 0;  // the command record's gauge kind (5-8: the special gauge)
    uint8_t cmdClass = 0;  // the command record's class (1 the combo chain, 2 charged specials)
    const BtlCmdBaseRecord* effectEntry = nullptr;
    const BtlChargeRecord* subRecord = nullptr;
    const CmdEffDefineInfo* effectDefine = nullptr;
    const void* tableEntry = nullptr;
    uint32_t objects[kBtlCmdObjMax] = {};  // command object handles, 0 none
    uint32_t objSerial = 0;
    uint32_t phaseEffect[kBtlCmdPhaseCount] = {};
    uint8_t phaseEffectStarted[kBtlCmdPhaseCount] = {};
    uint8_t reqFlag = 0;
    uint8_t reqBlock[16] = {};
    uint32_t reqValueA = 0;
    uint32_t reqValueB = 0;
    uint8_t avoidEnable = 0;
    uint8_t avoidSpawned = 0;
    uint8_t avoidSideA = 0;
    uint8_t avoidSideB = 0;
    float avoidWait = 0.0f;
    uint32_t avoidObj = 0;
    uint32_t avoidSerial = 0;
    uint8_t avoidPhase = 0;
    float avoidDelay = 0.0f;
    uint8_t avoidShape = 0;
    float avoidRadius = 0.0f;
    float avoidHeight = 0.0f;
    float avoidYaw = 0.0f;
    float avoidOffsetX = 0.0f;
    float avoidOffsetY = 0.0f;
    float avoidOffsetZ = 0.0f;
    uint8_t avoidFollow = 0;
    float avoidLife = 0.0f;
    BTL_CMD_TARGET targets[kBtlCmdTargetMax] = {};
    uint32_t targetCount = 1;
    // The bullet its effect definition names: fired once, on the first running frame.
    uint32_t bulletObj = 0;  // the bullet's effect object (search handle), 0 none
    uint8_t bulletFired = 0;
    uint8_t tensionAdded = 0;  // its hits have earned the squad's tension points once
    uint8_t ordered = 0;  // picked by the player from the command palette (an order skill)
    // How many funya its motion has released so far (against its funya effect's cap).
    uint8_t funyaReleased = 0;
    // Where a bullet of the command ended when its end callback asks the command to move there;
    // read by effect scripts (x, y, z), with the byte set once a point was given.
    float movePoint[3] = {};
    uint8_t movePointSet = 0;
    // A script gave the main target anew (a funya squad's command turned toward another enemy).
    uint8_t targetChanged = 0;
    // The command draws no guard or back step from the AI characters it attacks: [0] its hits
    // cause no hit reaction (the hit attribute's no-reaction flag), [1] its owner's scripts had
    // set the "no reaction during actions" byte when the command was made.
    uint8_t noReaction[2] = {};
    BtlCmdPhaseEntry phaseTable[kBtlCmdPhaseTableSize] = {};
    uint32_t phaseTableCount = 0;
    // Where its character's action goes in place of its target: a fixed point (with its set flag,
    // a yaw and the mode 2-5 of the approach) and the route of points it walks (0: none).
    uint8_t fixedTargetSet = 0;
    float fixedTarget[3] = {};
    float fixedTargetYaw = 0.0f;
    uint8_t fixedTargetMode = 0;
    uint32_t routeId = 0;
};

// The phase entry [index] while 1 <= index <= the table's count, else entry 0 (the default).
const BtlCmdPhaseEntry& BtlCmdInfoPhase(const BTL_CMD_INFO& cmd, uint32_t index);
// Copies `entry` into place [index] (0 sets the default); an index past the table is refused.
// The count grows to take in the index.
bool SetBtlCmdInfoPhase(BTL_CMD_INFO& cmd, const BtlCmdPhaseEntry& entry, uint32_t index);

// A request a command's motion leaves for the command's bullet: an inertia (two factors, and a
// vector when one was given) or a pre-shot attachment (up to three integers).
inline constexpr uint8_t kCmdBulletRequestPreShotAttach = 4;
inline constexpr uint8_t kCmdBulletRequestInertia = 5;
struct CmdBulletRequest {
    uint8_t kind = 0;
    uint8_t inUse = 0;
    const CmdEffDefineInfo* effect = nullptr;  // the command's effect data
    uint32_t charaId = 0;  // the acting character's id
    uint32_t targetCharaId = 0;  // the target character's id when the command targets a character
    uint8_t slot = 0;  // the command's effect slot
    uint32_t cmdHandle = 0;
    float factors[2] = {1.0f, 1.0f};
    float vector[3] = {};
    uint8_t vectorGiven = 0;
    int32_t values[3] = {};  // a pre-shot attachment's integers
    uint8_t valueCount = 0;
};

// The command-bullet request list: a request takes the first record not in use and is dropped
// when none is free.
class CmdBulletRequestList {
public:
    static constexpr uint32_t kCapacity = 32;
    // The stored copy, or null when the list is full.
    CmdBulletRequest* Post(const CmdBulletRequest& request);
    // Gives a record back (nothing for one that is not in the list).
    void Release(CmdBulletRequest* request);
    // Every request of the command given back (its command ended).
    void ReleaseOfCmd(uint32_t cmdHandle);
    // The command's first request still in the list, or null.
    CmdBulletRequest* FindOfCmd(uint32_t cmdHandle);
    void Clear();
    uint32_t GetCount() const { return m_count; }
    const CmdBulletRequest& At(uint32_t index) const { return m_records[index < kCapacity ? index : 0]; }

private:
    CmdBulletRequest m_records[kCapacity];
    uint32_t m_count = 0;
};

// A record zeroed, with no menu slot (-1) and the hit parameter block's defaults.
void InitCmdInfo(BTL_CMD_INFO& cmd);

// What the owner's action controller receives when a command starts (it may rewrite it).
struct BTL_CMD_START_PARAM {
    uint32_t owner = 0;
    uint32_t targetId = 0;
    uint32_t targetSub = 0;
    uint32_t targetKind = 0;
    uint8_t targetFlag = 0;
    uint32_t cmdId = 0;
    uint32_t handle = 0;
    float inputAngle = 0.0f;
    float chargeTimeRate = 1.0f;
    uint32_t chainCount = 0;
    uint8_t inputKind = 0;
    uint8_t cutIn = 0;
    uint8_t outsideNormalChain = 0;
    uint8_t runFirstObjEnding = 0;
};

// The command list of the battle manager with the motion blur state its commands drive.
class BtlCmdInfoList {
public:
    static constexpr uint32_t kCapacity = 256;

    explicit BtlCmdInfoList(CBattleManager* manager) : m_manager(manager) {}

    // A waiting (held with `startHeld`) record made from a validated request; its handle, or 0
    // when every slot is in use or the owner may not use the command (that record is then marked
    // to end and leaves at the next update).
    uint32_t AddCmd(const BTL_CMD_REQ& request);
    // A free slot takes a copy of the record under a new handle (the record's own handle is not
    // kept); null when every slot is in use.
    BTL_CMD_INFO* AddBtlCmdInfo(const BTL_CMD_INFO& record);
    // The record of a live handle (slot below 256 holding the same 32 bits), else null.
    BTL_CMD_INFO* FindBtlCmdInfo(uint32_t handle);
    const BTL_CMD_INFO* FindBtlCmdInfo(uint32_t handle) const;
    // Frees the record's slot (nothing for a stale handle); its objects stay.
    void RemoveBtlCmdInfo(uint32_t handle);
    // Deletes the command's objects with their hit history and its avoid object, and frees the
    // slot (nothing for a stale handle).
    void DeleteCmd(uint32_t handle);
    // One battle frame of every record in slot order, then the motion blur.
    void Update(float dt);
    // Starts a waiting record: true when it started; false when it waits (still waiting) or was
    // dropped by a start rule (already deleted).
    bool StartCmd(BTL_CMD_INFO& cmd);
    // End requests: the record is marked and the next update ends it. False for a stale handle.
    bool EndCmd(uint32_t handle, uint32_t reason);
    void EndAllCmds();
    // Every command of the owner; the number marked.
    uint32_t EndCmdsOfChara(uint32_t owner, uint32_t reason);
    // The owner's commands of `cmdId` except `keep` and those already ending (reason 0).
    uint32_t EndCmdsOfCharaExcept(uint32_t owner, uint32_t cmdId, uint32_t keep);
    // The first record of an owner; the first with `dodivStart`. Null for owner 0 or none.
    BTL_CMD_INFO* FindCmdOfChara(uint32_t owner);
    BTL_CMD_INFO* FindDodivCmdOfChara(uint32_t owner);
    // Over running commands with an effect entry: their status effect entries of kind 7.
    uint32_t CountRunningCmdSteffKind7() const;
    // Every slot freed, the serial and the blur state back to their start.
    void Clear();
    // The motion blur step at the end of Update: fades in on the first frame a command asks for
    // blur (from the pipeline's values at that moment), holds while asked, fades back over a
    // second after, and writes the pipeline's blur values only while it is in effect.
    void UpdateBlur(float dt);

    BTL_CMD_INFO m_records[kCapacity] = {};
    uint16_t m_serial = 1;  // the next handle's high half; never 0
    float blurScale = 0.0f;
    float blurAlpha = 0.0f;
    float blurFromScale = 0.0f;
    float blurFromAlpha = 0.0f;
    float blurFadeTime = 0.0f;
    float blurScaleRate = 1.0f;
    uint16_t blurLevel = 0;
    uint16_t blurPrevLevel = 0;
    uint32_t blurMode = 0;
    uint8_t blurRequested = 0;
    uint8_t blurPrevRequested = 0;
    uint8_t blurWritten = 0;  // the blur wrote the post-processing values this frame
    BTL_CMD_START_PARAM m_lastStart;  // what the last start gave its owner's action controller

private:
    void RunCmd(BTL_CMD_INFO& cmd, float dt);
    void RunCharge(BTL_CMD_INFO& cmd, BtlCharaWork* owner, float dt);
    // The effect resources a started command needs go into its owner's resource list.
    void LoadStartedCmdResources(const BTL_CMD_INFO& cmd);
    // The attack phase changed: the new phase's effect starts, then the previous phase's when it
    // was never started (a funya squad's command and one without effect definition start none).
    void OnCmdPhaseChange(BTL_CMD_INFO& cmd);
    void StartPhaseEffects(BTL_CMD_INFO& cmd);
    // Whether the owner may use the command as requested: false refuses it; an input kind the
    // owner may not use becomes 0.
    bool CheckCmdPermission(BTL_CMD_INFO& cmd, const BtlCharaWork& owner);
    bool CheckCmdEnd(BTL_CMD_INFO& cmd);
    void FinishCmdCosts(BTL_CMD_INFO& cmd);
    void CancelCmd(BTL_CMD_INFO& cmd);
    void NormalEndCmd(BTL_CMD_INFO& cmd);
    void UpdateAvoid(BTL_CMD_INFO& cmd, float dt);
    bool LiveObjectOfCmd(const BTL_CMD_INFO& cmd) const;

    CBattleManager* m_manager;
};

// False exactly when {running command, new command} is one of the normal-attack chain pairs.
bool IsOutsideNormalChain(uint32_t runningCmdId, uint32_t newCmdId);
// Where the command list finds a battle character's model object: the model of its field object
// unless a test installs its own source. Null restores that; returns the previous source.
using BtlCmdOwnerModelFn = varo::CObject* (*)(const BtlCharaWork& chara);
BtlCmdOwnerModelFn SetBtlCmdOwnerModelSource(BtlCmdOwnerModelFn source);
varo::CObject* GetBtlCmdOwnerModel(const BtlCharaWork& chara);
// The attack phase (0-5) of the owner's actor: 0 without a field object, an actor or an attack step.
uint8_t GetBtlCmdOwnerPhase(const BtlCharaWork& owner);

// The end object of a command with an effect entry: "cmdObj_%08x_%02u"; with no shape set named,
// only a `targeted` hit gives an immediate object at the main target (the owner for target
// filters 1 and 4, and a pulsed copy for every other party member with filter 4). The handle of
// the object made last, 0 when none was.
uint32_t SpawnCmdObj(CBattleManager& manager, BTL_CMD_INFO& cmd);
// An event object of a command: "cmdObj_%08x_%02u_%02u_%02u"; with an effect model its shapes come
// from the model's shape sets, without one only a `targeted` hit gives an immediate object.
struct BTL_CMD_EVENT_OBJ_REQ {
    uint32_t cmdHandle = 0;
    varo::CObject* model = nullptr;
    uint32_t hitSetId = 0;
    uint32_t guardSetId = 0;
    BTL_HIT_SHARE share;
    uint32_t eventIndex = 0;
    uint8_t pulsed = 0;
};
uint32_t SpawnCmdObjOfEvent(CBattleManager& manager, const BTL_CMD_EVENT_OBJ_REQ& request);
// The model command object of a command's phase; 0 when none is made.
uint32_t SpawnBtlCmdObjModelOfCmd(CBattleManager& manager, BTL_CMD_INFO& cmd, uint8_t phase, uint32_t cmdObjId);
// The phase effect of a command (StartCmdPhaseEffect without filter); false outside phases 1-5.
bool StartBtlCmdPhaseEffect(CBattleManager& manager, BTL_CMD_INFO& cmd, uint8_t phase, float rate);

}  // namespace vesk
