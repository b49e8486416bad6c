// The character action component: its life, its frame update and what it publishes (see
// chara_action.h). The sequence player is in action_sequence.cpp, the motion start in
// action_motion.cpp.
#include "game/chara/action/chara_action.h"

#include <cmath>
#include <cstring>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/look_at.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/anime/res_mot_event.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/property/property.h"
#include "game/data/chara/action_kind.h"
#include "engine/runtime/random_channels.h"
#include "game/data/battle/act_condition.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/chara_collision.h"
#include "game/chara/chara_param.h"
#include "game/effect/chr_always_eff.h"
#include "engine/object/search_list.h"
#include "game/chara/chara_queries.h"
#include "game/chara/mapobject/map_object_update.h"
#include "game/world/game_world.h"
#include "game/world/map/map_queries.h"
#include "game/world/objects/map_object.h"
#include "game/save/access/chara_appearance.h"
#include "game/model/model_controller.h"

namespace vesk {
using varo::operator""_h;

namespace chara_action_detail {

// Tested against byte 0 of the object's build flags. Without this bit SetupMapObjectAction adds no
// component and returns null.
constexpr uint8_t kCharaActBuildAWithActions = 0x02;
constexpr uint8_t kCharaActScriptArea = 18;
constexpr uint32_t kCharaActFunyaAbsorbLimitBit = 7;
// Look-at needs two bits from different bytes: this one in build byte 0 and kCharaActBuildDLookAt
// in build byte 3. EnableMapObjectAction binds the model components only when both are set.
constexpr uint8_t kCharaActBuildALookAt = 0x80;
constexpr uint8_t kCharaActBuildDLookAt = 0x20;
constexpr uint32_t kCharaActCfgNoTargetLookAt = 0x800;  // the set's actions never look at their targets
constexpr float kCharaActMinTurnLimit = 0.5235988f;  // 30 degrees
// A share from 0 to 1, which IsMotionNearlyDone applies both to step time over step limit and to
// the motion's normalized position.
constexpr float kCharaActNearlyDone = 0.9f;
// The battle timing block: the hit-imminent window and the two down times.
constexpr float kCharaActHitWindow = 1.0f / 3.0f;
// In seconds of action time. HasBeenDownLonger(false) compares with this one,
// HasBeenDownLonger(true) with the longer one below.
constexpr float kCharaActDownTimeSecond = 0.15f;
constexpr float kCharaActDownTimeThird = 0.25f;

// The standard names whose presence in the motion set switches the seven motion flags.
struct CharaActMotionFlagRow {
    // A pointer to member, so Setup can clear and DetectMotionAvailability can set the flags by
    // walking the table, and a new flag needs only a new row.
    bool CCharaAction::*flag;
    // Up to four alternatives, and one that exists is enough to set the flag. Unused places are
    // null and must be skipped.
    const char* names[4];
};
const CharaActMotionFlagRow kCharaActMotionFlags[] = {
    {&CCharaAction::m_isEnableIdling,
     {"戦1立ち1アイドリング1", "戦1立ち2アイドリング1", "戦1立ち3アイドリング1", "立ち1アイドリング1"}},
    {&CCharaAction::m_isEnableFrontStep, {"戦1ステップ前1"}},
    {&CCharaAction::m_isEnableBackStep, {"戦1ステップ後1"}},
    {&CCharaAction::m_isEnableAvoidStep, {"戦1回避1"}},
    {&CCharaAction::m_isEnableGuard, {"戦1ガード1L"}},
    {&CCharaAction::m_isEnableBackWalk, {"戦1歩き2L"}},
    {&CCharaAction::m_isEnableDownOut,
     {"戦1吹っ飛び前倒1戻", "戦1吹っ飛び後倒1戻", "吹っ飛び前倒1戻", "吹っ飛び後倒1戻"}},
};

// The condition flags hold 2 for yes and 1 for no, so a plain test for nonzero would take a "no"
// for a "yes".
bool CharaActFlagSet(uint8_t value) {
    return value == 2;
}

}  // namespace chara_action_detail

using namespace chara_action_detail;

// The whole part is assigned first because that also overwrites the condition. Clearing the
// condition and marking the step pending must therefore come after it.
void InitActionPart(ActionPart& part) {
    part = ActionPart{};
    ClearActCondition(part.condition);
    part.stepFlags = kActStepPending;
}

// Copies a hold time the driver left for this kind of movement into the part. Slot 1 serves
// movement to a target and slot 0 everything else; with nothing above zero in the slot the part
// keeps what it has.
void TakeDriversHoldTime(ActionPart& part, const CCharaActParam* p, bool movingToTarget) {
    if (p == nullptr) return;
    const uint8_t slot = movingToTarget ? 1 : 0;
    if (!(p->m_holdTimes[slot] > 0.0f)) return;
    part.holdTime = p->m_holdTimes[slot];
    part.holdFlag = p->m_holdTimeFlag;
    // Stored one higher than the index so that 0 can mean "no slot". A hold time taken from
    // m_holdTimes[1] gives holdSlot 2, and CountDownHoldTime subtracts the one again.
    part.holdSlot = static_cast<uint8_t>(slot + 1);
}

// The remaining time is written back to the slot it came from, so the driver sees it run down.
// With 0.05 left and a dt of 0.03, one call leaves 0.02 in both places and the next leaves 0,
// never a negative value.
void CountDownHoldTime(ActionPart& part, CCharaActParam* p, float dt) {
    if (part.holdTime > 0.0f) part.holdTime = std::fmax(0.0f, part.holdTime - dt);
    if (p != nullptr && part.holdSlot != 0) p->m_holdTimes[part.holdSlot - 1] = part.holdTime;
}

VARO_PROPERTY_TABLE(CCharaAction, varo::CComponent::PropertyTable()){
    VARO_PROP(m_isBattleChara),
    VARO_PROP(m_MoveDir),
    VARO_PROP(m_MoveSpeed),
    VARO_PROP(m_MoveLevel),
    VARO_PROP(m_CurrentRot),
    VARO_PROP(m_runStopTurnAngle),
    VARO_PROP(m_runStopJudgeTime),
    VARO_PROP(m_jumpDirOffsetHeight),
    VARO_PROP(m_isEnableIdling),
    VARO_PROP(m_isEnableFrontStep),
    VARO_PROP(m_isEnableBackStep),
    VARO_PROP(m_isEnableAvoidStep),
    VARO_PROP(m_isEnableGuard),
    VARO_PROP(m_isEnableBackWalk),
    VARO_PROP(m_isEnableDownOut),
} VARO_PROPERTY_TABLE_END;

varo::CComponentType* CCharaAction::StaticComponentType() {
    // A local static is built on the first call, and later calls return the same object, so the
    // pointer can serve as the type's identity.
    static varo::CComponentType s_type("CCharaAction", varo::kPhase02);
    return &s_type;
}

// Only the three parts and the enable switch are set here. The links to the owner's parameters and
// the rest of the frame state are set in Setup, which has to run before the first update.
CCharaAction::CCharaAction() {
    InitActionPart(m_request);
    InitActionPart(m_current);
    InitActionPart(m_previous);
    m_enable = 1;
}

CCharaAction::~CCharaAction() {
    DropActCfg();
}

void CCharaAction::DropActCfg() {
    ReleaseActCfgRef(m_pActCfg);
}

// Lets go of the set, the motion substitutes and the loaded script before the base class detaches.
void CCharaAction::Detach() {
    DropActCfg();
    m_extMotionCount = 0;
    // Only a script that this component loaded itself is taken out of use; one set from elsewhere
    // stays. The comparison needs the loaded script, so it comes before the release below.
    if (m_pScript != nullptr && m_pScript == m_actionScript.GetScript()) SetActionScript(nullptr, false);
    m_actionScript.Release();
    // 1 means that no set-up is outstanding, so SetUpLoadedActionScript returns true at once
    // instead of waiting for a file.
    m_scriptSetupState = 1;
    varo::CComponent::Detach();
}

// Registers the script slot and asks for its source, without waiting for the file.
// SetUpLoadedActionScript starts the script in a later update once the source is ready.
bool CCharaAction::LoadActionScript(const char* path) {
    m_actionScript.Register(kCharaActScriptArea, kCharaActScriptArea);
    // The tests run from left to right, so SetSource is reached only with a non-empty path and a
    // valid handle. If it returns false, a resource that is already present still counts as
    // accepted.
    const bool accepted = path != nullptr && path[0] != '\0' && m_actionScript.GetHandle() &&
                          (m_actionScript.SetSource(path, 0) || m_actionScript.GetResource() != nullptr);
    if (!accepted) m_actionScript.Release();
    // 0 leaves the set-up pending and holds back UpdatePhase02 until the source is ready; 1 lets
    // the updates run without a loaded script.
    m_scriptSetupState = accepted ? 0 : 1;
    return accepted;
}

// The one-time set-up of a loaded action script: once its file is there the script runs and
// becomes the one the script actions call. False while it is not ready yet.
bool CCharaAction::SetUpLoadedActionScript() {
    if (m_scriptSetupState != 0) return true;
    if (!m_actionScript.IsSourceReady()) return false;
    // Marked as done before the start is tried, so a script that fails to start is not tried again
    // every frame. The function still returns true then, and the actions run without it.
    m_scriptSetupState = 1;
    if (m_actionScript.Start()) SetActionScript(m_actionScript.GetScript(), true);
    return true;
}

// Brings the component back to its starting state and finds the parameter components of the owner.
// The action set and the script are not touched; they are acquired separately.
void CCharaAction::Setup() {
    m_CurrentRot = varo::TVector3();
    m_MoveDir = varo::TVector3();
    m_MoveLevel = 0;
    m_MoveSpeed = 0.0f;
    m_stepBytes[0] = m_stepBytes[1] = 0;
    m_wantJump = m_flyFlag = m_keepMoving = 0;
    m_moveSpeedRate = 1.0f;
    // This also clears snapshotTaken, so the next TakeSnapshot counts as the first and takes no
    // movement or wanted rotation from older values.
    m_frame = ActionFrameState{};
    // The counter and the two serials compared with it go back to 0 together. Resetting the
    // counter alone would make new requests look older than actions that have already ended.
    m_serialCounter = 0;
    m_endedSerial = 0;
    m_highestCurrentSerial = 0;
    m_lookAtTarget = LookAtTarget{};
    InitActionPart(m_request);
    InitActionPart(m_current);
    InitActionPart(m_previous);
    m_jumpHeight = 0.5f;
    m_jumpRate = 1.0f;
    m_stateCopy[0] = m_stateCopy[1] = 0;
    m_reservedTime = -1.0f;
    // Makes the next update look for the motions again. The flags are cleared below because
    // DetectMotionAvailability only ever sets them to true.
    m_motionsDetected = 0;
    for (const CharaActMotionFlagRow& row : kCharaActMotionFlags) this->*row.flag = false;
    for (HitReactionRequest& slot : m_hitReactions) slot = HitReactionRequest{};
    m_hitReactionCount = 0;
    m_incoming = ActionIncoming{};
    m_knockBack = KnockBack{};
    m_changeRequest = 0;
    m_turning = 0;
    m_turnGoal = 0.0f;
    m_turnSpeedFactor = 1.0f;
    m_directionSamples.Reset();
    m_sampledSerial = 0;
    // A negative timer means "not armed yet"; TakeSnapshot then draws a first waiting time.
    m_idleTimer = -1.0f;
    varo::CObject* owner = GetObject();
    m_pCharaParam = FindCharaParam(owner);
    m_pActParam = FindOrAddCharaActParam(owner);
    if (m_pActParam != nullptr) m_pActParam->SetPublishedByte(2, 1);
}

// The look-at pointer doubles as the mark that binding is done. While no look-at component is
// found, every call searches again, but a collision or animation already found is kept.
void CCharaAction::BindModelComponents() {
    if (m_pLookAt != nullptr) return;
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    m_pLookAt = dynamic_cast<varo::gmdCLookAtComponent*>(owner->FindProperty("gmdCLookAtComponent"_h, false));
    if (m_pCollision == nullptr) m_pCollision = FindCharaCollision(owner);
    if (m_pAnimation == nullptr) m_pAnimation = varo::FindAnimation(owner);
}

varo::gmdCAnimation* CCharaAction::GetAnimation() {
    // Found on first use and kept. A failed search is not remembered, so the next call tries
    // again.
    if (m_pAnimation == nullptr) m_pAnimation = varo::FindAnimation(GetObject());
    return m_pAnimation;
}

bool CCharaAction::AcquireActCfg(uint32_t nameHash) {
    // The qualification is needed because the member of the same name hides the free function
    // inside the class.
    return vesk::AcquireActCfg(m_pActCfg, nameHash);
}

// Shares ownership of the given set: this component takes a reference of its own and gives up that
// of the former set. Null is refused and leaves the former set in place.
bool CCharaAction::SetActCfg(CActCfg* config) {
    if (config == nullptr) return false;
    // The new reference is taken before the old one is dropped. If both are the same set, the
    // other order could release its last reference and leave a dead pointer.
    config->AddRef();
    DropActCfg();
    m_pActCfg = config;
    return true;
}

CActCfg* CCharaAction::GetReadyActCfg() const {
    return vesk::GetReadyActCfg(m_pActCfg);
}

bool CCharaAction::AddHitReaction(const HitReactionRequest& request) {
    // When the list is full the new reaction is refused and the earlier ones stay, so the caller
    // has to look at the result.
    if (m_hitReactionCount >= kHitReactionCapacity) return false;
    m_hitReactions[m_hitReactionCount++] = request;
    return true;
}

uint32_t CCharaAction::NextActionSerial() {
    // 0 stands for "no request" throughout, so the counter passes from UINT32_MAX to 1 and skips
    // it.
    m_serialCounter = m_serialCounter == UINT32_MAX ? 1 : m_serialCounter + 1;
    return m_serialCounter;
}

// Numbers commands apart from actions, with a counter of its own. It skips 0 on overflow in the
// same way.
uint32_t CCharaAction::NextCommandSerial() {
    ++m_commandSerialCounter;
    if (m_commandSerialCounter == 0) m_commandSerialCounter = 1;
    return m_commandSerialCounter;
}

// Places a named action as the incoming request and returns its serial, by which the caller can
// follow it through QueryActionState. A name of 0 returns 0 and leaves a waiting request
// untouched.
uint32_t CCharaAction::RequestNamedAction(uint32_t nameHash, bool once, bool restart) {
    if (nameHash == 0) return 0;
    // There is room for one incoming request only, so a newer one replaces an older one that has
    // not been played.
    m_incoming = ActionIncoming{};
    m_incoming.serial = NextActionSerial();
    m_incoming.category = kActCategoryNamed;
    m_incoming.name = nameHash;
    m_incoming.once = once ? 1 : 0;
    m_incoming.restart = restart ? 1 : 0;
    return m_incoming.serial;
}

// Does not stop the motion here. It sets the pair of flags by which TakeSnapshot and UpdatePhase02
// see the request as used up, so that a movement request can follow.
void CCharaAction::EndNamedAction() {
    if (m_current.category != kActCategoryNamed) return;
    m_current.cancelable = 1;
    m_current.endOnFinish = 1;
}

void CCharaAction::ResetCharaActionState() {
    if (varo::gmdCAnimation* animation = GetAnimation(); animation != nullptr && animation->GetPlayer() != nullptr) {
        // The motion has to be stopped while its handle is still known; the line after this block
        // forgets it.
        if (m_secondMotion != 0) animation->GetPlayer()->Stop(m_secondMotion, false);
    }
    m_secondMotion = 0;
    ClearLeanMotions();
    // The serial counters are left as they are, unlike in Setup. Actions requested after the reset
    // therefore still count as newer than those from before it.
    InitActionPart(m_current);
    InitActionPart(m_previous);
    InitActionPart(m_request);
    m_frame = ActionFrameState{};
    m_incoming = ActionIncoming{};
    m_knockBack = KnockBack{};
    m_changeRequest = 0;
    m_turning = 0;
    m_directionSamples.Reset();
    m_sampledSerial = 0;
}

// Sets or replaces the substitute for a motion. Replacing a known key works even with a full
// table; a new key is refused when it is 0 or no room is left.
bool CCharaAction::AddExtMotion(uint32_t key, uint32_t value) {
    for (uint32_t i = 0; i < m_extMotionCount; ++i) {
        if (m_extMotions[i].key == key) {
            m_extMotions[i].value = value;
            return true;
        }
    }
    if (key == 0 || m_extMotionCount >= kExtMotionCapacity) return false;
    m_extMotions[m_extMotionCount++] = ExtMotion{key, value};
    return true;
}

uint32_t CCharaAction::SubstituteMotion(uint32_t motionHash) const {
    for (uint32_t i = 0; i < m_extMotionCount; ++i) {
        // A stored value of 0 switches the substitute off without removing its key. The lookup is
        // a single step: with A to B and B to C stored, A gives B and not C.
        if (m_extMotions[i].key == motionHash && m_extMotions[i].value != 0) return m_extMotions[i].value;
    }
    return motionHash;
}

// ---- the frame ----

void CCharaAction::DetectMotionAvailability() {
    varo::CObject* owner = GetObject();
    for (const CharaActMotionFlagRow& row : kCharaActMotionFlags) {
        for (const char* name : row.names) {
            // The names are hashed at run time and looked up on the owner. Rows with fewer than
            // four names end in null pointers, which must not reach the hash.
            if (name != nullptr && HasMotion(varo::CalcNameHash(name), owner)) this->*row.flag = true;
        }
    }
}

// The situation of this frame: where the character is and faces, what the drivers ask of it, the
// state of its main motion, and the condition the actions are chosen under.
void CCharaAction::TakeSnapshot(float dt) {
    varo::CObject* owner = GetObject();
    CCharaActParam* p = m_pActParam;
    ActionFrameState& f = m_frame;
    // Only the first snapshot sets the defaults. The condition lives on from frame to frame, since
    // flags such as down and the air direction are built on their last value.
    if (f.snapshotTaken == 0) SetDefaultActState(f.condition);
    // 1. Position and rotation.
    const varo::TVector4& rot = owner->GetLocalRot();
    f.rotation = varo::TVector3(rot.x, rot.y, rot.z);
    // Must be read before the position is overwritten below. The first snapshot has no older
    // position, so it uses the present one and shows no movement.
    f.previousPosition = f.snapshotTaken != 0 ? f.position : owner->GetLocalPos();
    f.position = owner->GetLocalPos();
    // 2. Per-frame flags; the command's record values go on to the action parameters.
    if (p != nullptr) {
        p->m_cmdValueByte = m_cmdValueByte;
        p->m_cmdStyleFlags[0] = m_cmdStyleFlags[0];
        p->m_cmdStyleFlags[1] = m_cmdStyleFlags[1];
    }
    f.mayChange = 1;
    f.newInput = 0;
    f.startMode = 0;
    // 3. The character's own standing motion.
    if (m_pCharaParam == nullptr) m_pCharaParam = FindCharaParam(owner);
    if (m_pCharaParam != nullptr) {
        f.defaultStandMotion = m_pCharaParam->m_baseActNameCrc.value;
        f.defaultStandBlend = m_pCharaParam->m_baseActInterp;
        f.defaultStandFlag = m_pCharaParam->m_isBaseActInterp ? 1 : 0;
    }
    // 4. The main motion.
    varo::gmdCAnimation* animation = GetAnimation();
    varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    // Last frame's value has to be saved before the next line overwrites it.
    f.blendingLastFrame = f.blending;
    f.blending = player != nullptr && player->IsBlending() ? 1 : 0;
    m_frame.blendDone = f.blending != 0 ? 0 : 1;
    const varo::PLAY_MANAGE_INFO* entry = player != nullptr && m_mainMotion != 0 ? player->GetEntry(m_mainMotion) : nullptr;
    // An entry without a motion or without a length has no usable progress and is handled like no
    // motion at all.
    if (entry != nullptr && entry->m_motionHash != 0 && entry->m_endFrame > entry->m_startFrame) {
        const float progress = entry->GetNormalizedPosition();
        f.motionLoopEnd = entry->m_reachedEnd != 0 ? 1 : 0;
        // Detects a loop starting over: the same motion with less progress than last frame, as in
        // 0.97 followed by 0.03. A change of motion can also lower the progress, hence the hash
        // test. Both stored values are updated only after this comparison.
        f.motionWrapped = m_motionId == entry->m_motionHash && progress < f.motionProgress ? 1 : 0;
        m_motionId = entry->m_motionHash;
        f.motionProgress = progress;
    } else {
        // Without a main motion the frame reads as one that has reached its end, with progress 1
        // and the end flag set.
        m_motionId = 0;
        f.motionProgress = 1.0f;
        f.motionLoopEnd = 1;
        f.motionWrapped = 0;
    }
    f.motionRunning[1] = f.motionRunning[0];
    f.motionRunning[0] = f.motionLoopEnd == 0 ? 1 : 0;
    ActCondition& c = f.condition;
    // What a decision wrote for its own request does not carry into this frame's.
    c.moveDir = 0;
    c.turnType = 0;
    c.circleRad = 0.0f;
    if (p != nullptr) {
        // 5. Overrides of the action parameters.
        f.forcedChange = p->m_oneShotChange;
        f.moveSpeedOverride = -1.0f;  // the parameters carry no speed override of their own
        m_baseSpeedRate = p->m_moveSpeedRate;  // the driver's rate, handed on with the action's
        f.rotationSpeed = p->m_moveRotSpeed;
        // 8. What the drivers asked for.
        f.lastMoveDir = f.moveDir;
        f.moveDir = p->m_moveDir;
        f.goalPosition = p->m_refPosition;
        f.wantedRotation = p->m_moveRot;
        // UpdatePhase02 writes the reached rotation back to m_moveRot, so a later difference shows
        // that another facing is wanted. The first frame has had no such write and is left out.
        // Wrapping makes 3.14 and -3.14 about 0.003 apart instead of 6.28.
        f.wantedRotationSet = f.snapshotTaken != 0 && std::fabs(varo::WrapAnglePi(p->m_moveRot.y - f.rotation.y)) > 1e-4f ? 1 : 0;
        // 9. The victory timer runs down.
        if (p->m_victoryTimer > 0.0f) p->m_victoryTimer = std::fmax(0.0f, p->m_victoryTimer - dt);
        // 10. The condition.
        c.moveLv = p->m_moveState;
        // From here on 2 is yes and 1 is no, the form that CharaActFlagSet tests.
        c.flags[kActFlagBattle] = p->m_isAttackMode ? 2 : 1;
        c.flags[kActFlagLock] = p->m_isTargetMode ? 2 : 1;
        c.flags[kActFlagGuard] = p->m_guardFlag != 0 ? 2 : 1;
        c.flags[kActFlagDeath] = p->m_downFlag != 0 ? 2 : 1;
        c.flags[kActFlagReqEndBattleAct] = p->m_endBattleRequest != 0 ? 2 : 1;
        c.flags[kActFlagBreakPart] = c.flags[kActFlagHitFunyaSpecial] = c.flags[kActFlagGuardBreak] = 1;
        c.flags[kActFlagGimmickReact] = c.flags[kActFlagChargeBreak] = 1;
        c.ground = p->m_charaColGroundType;
        c.jump = static_cast<uint8_t>(m_lastFoot + 1);
        // Keeps only whether the count is odd: 2 gives 0 and 3 gives 1, so the value alternates
        // from one counted attack to the next.
        c.longRangeAtkCount = m_jumpAttackCount & 1u;
        c.nowMotName = m_current.playingMotion;
        c.fpMode = p->m_fpMode;
        c.footType = static_cast<uint8_t>(p->m_motEvent.footType + 1);
        c.paramId = p->m_paramIdCrc;
        // The controlled character wades once the water reaches the depth its motions change at.
        c.flags[kActFlagInWaterField] =
            p->m_ctrlFlag != 0 && p->m_waterDepth > p->m_motChangeWaterDepth - 0.01f ? 2 : 1;
        c.flags[kActFlagSlippeSlope] = m_pCollision != nullptr && m_pCollision->IsSlopeLimitOver() ? 2 : 1;
        const CScnGameWorld* world = GetScnGameWorld();
        // Without a world the kind is 0, which matches neither kind tested below, so the world map
        // flag is "no".
        const uint8_t mapKind = world != nullptr ? GetMapKind(world->GetWorldMapId()) : 0;
        c.flags[kActFlagWorldMap] = mapKind == 3 || mapKind == 7 ? 2 : 1;
        // Joins four 32-bit words into two 64-bit ones, low word first. Bit 23 of m_stateFlags[0]
        // stays bit 23 of state[0], while bit 0 of m_stateFlags[1] becomes bit 32.
        const uint64_t state[2] = {static_cast<uint64_t>(p->m_stateFlags[0]) | (static_cast<uint64_t>(p->m_stateFlags[1]) << 32),
                                   static_cast<uint64_t>(p->m_stateFlags[2]) | (static_cast<uint64_t>(p->m_stateFlags[3]) << 32)};
        for (uint32_t i = 0; i < 2; ++i) {
            // Separates the states that have just begun from those that have just ended. With 0110
            // before and 0011 now, changeState is 0001 and deleteState is 0100. UpdatePhase02
            // moves lastState on only while an action is current, so without one the differences
            // stay visible.
            c.changeState[i] = state[i] & ~f.lastState[i];
            c.deleteState[i] = f.lastState[i] & ~state[i];
            c.state[i] = state[i];
        }
        // 6. A command of the control action is a request of its own serial: a named action
        // when it names one, else the battle command itself (its value is the running command's
        // handle), which a character plays only when its set has the attack action.
        if (p->m_ctrlMode == kCharaCtrlByCommand && p->m_cmdSerial != 0 && p->m_cmdSerial != m_lastCommandSerial) {
            // Noted before it is known whether the command leads to a request. A command that
            // names no action and cannot be played as an attack is thus dropped once and not
            // examined again every frame.
            m_lastCommandSerial = p->m_cmdSerial;
            const CHARA_CTRL_COMMAND& command = p->m_ctrlCommand;
            if (command.actionId != 0) {
                m_incoming = ActionIncoming{};
                m_incoming.serial = NextActionSerial();
                m_incoming.category = kActCategoryNamed;
                m_incoming.name = command.actionId;
                m_incoming.once = 1;
            } else if (command.id != 0 && FindActionData(kActIdAttack) != nullptr) {
                m_incoming = ActionIncoming{};
                m_incoming.serial = NextActionSerial();
                m_incoming.category = kActCategoryBattle;
                m_incoming.commandName = command.id;
                m_incoming.commandHandle = command.value;
                m_incoming.target = command.target;
                // The look target is set only when the target's object can be found; otherwise it
                // stays as the cleared request left it.
                if (const varo::CObject* aim = FindActTargetObject(command.target)) m_incoming.lookTarget = aim->GetNameCrc().value;
                m_incoming.targetPart = command.targetValue;
                m_incoming.targetMode = command.targetOption;
            }
        }
        // The jump the control asked for this frame.
        m_incoming.jump = p->m_jumpRequested;
    } else {
        // Without action parameters only the movement level is set; the other driver values in the
        // condition keep what they had.
        c.moveLv = 0;
    }
    // 11. Down time runs out.
    if (c.flags[kActFlagDown] == 2 && m_current.actionId == kActIdDown && c.flags[kActFlagDeath] != 2 &&
        m_current.actionTime >= (m_downTime > 0.0f ? m_downTime : 0.2f)) {
        // The character gets up once it has played the down action long enough and the death flag
        // is not set. A down time of 0 or less counts as 0.2 seconds.
        c.flags[kActFlagDown] = 1;
        m_downTime = 0.0f;
    } else if (c.flags[kActFlagRevival] == 2) {
        c.flags[kActFlagDown] = 1;
        m_downTime = 0.0f;
    }
    // A revival acts for one snapshot only: it ends the down state above and is then set back to
    // "no".
    c.flags[kActFlagRevival] = 1;
    // 12. Ground and air.
    const uint8_t colState = m_pCollision != nullptr ? m_pCollision->GetCharaColState() : 1;
    c.colState = colState;
    // The condition sees 1 when no collision is bound, while the published state shows 0, so
    // readers can tell the two cases apart.
    m_frame.colState = m_pCollision != nullptr ? colState : 0;  // published: 0 while no body is bound
    f.airMoveDirLast = c.airMoveDir;
    // With ground type 4 the air direction is not worked out anew and keeps its last value.
    if (c.ground != 4) {
        if (colState != kCharaColStateAirborne) {
            c.airMoveDir = 0;
        } else {
            // 2 is falling and 1 is rising. The offset sets how fast a climb must be to count:
            // with a dt of 0.1 and an offset of 2, the character must gain at least 0.2 in height
            // this frame, otherwise it is already treated as falling.
            c.airMoveDir = f.previousPosition.y + dt * m_jumpDirOffsetHeight > f.position.y ? 2 : 1;
        }
    }
    // The top of a jump is the one frame in which rising (1) turns into falling (2), so last
    // frame's direction has to be saved above first.
    f.verticalTop = f.airMoveDirLast == 1 && c.airMoveDir == 2 ? 1 : 0;
    if (f.verticalTop != 0) {
        f.passedTop = 1;
        f.passedTopDuringAction = 1;
    }
    if (colState != kCharaColStateAirborne) f.noGroundBelow = 0;
    // An incoming request that has played becomes a plain movement request again.
    if (m_incoming.serial != 0 && !ActionSerialAfter(m_incoming.serial, m_highestCurrentSerial) &&
        (m_incoming.serial != m_current.serial || (m_current.cancelable != 0 && m_current.endOnFinish != 0))) {
        // The jump belongs to this frame's input and not to the finished request, so it is carried
        // over the clearing.
        const uint8_t jump = m_incoming.jump;
        m_incoming = ActionIncoming{};
        m_incoming.jump = jump;
    }
    if (m_incoming.serial == 0 && m_incoming.category != kActCategoryHit) m_incoming.category = kActCategoryMove;
    // 15. Idling: standing still long enough plays the set's IDLE, then the timer is armed anew.
    if (m_isEnableIdling && p != nullptr) {
        const CActCfg* config = GetReadyActCfg();
        // The waiting time lies between these two bounds; 7 and 17 apply only while no set is
        // ready.
        const float first = config != nullptr ? config->m_settings.idleTimes[0] : 7.0f;
        const float second = config != nullptr ? config->m_settings.idleTimes[1] : 17.0f;
        auto rearm = [&]() {
            varo::IRand* random = varo::GetRandomChannel(0);
            const float r = random != nullptr ? random->RandFloat() : 0.0f;
            // Spreads a random number evenly over the range. With the bounds 7 and 17, a draw of
            // 0.5 gives 12 seconds. Without a random channel the wait is the lower bound.
            m_idleTimer = first + (second - first) * r;
        };
        const bool still = m_incoming.serial == 0 && m_incoming.category == kActCategoryMove &&
                           p->m_moveState <= kCharaMoveStand && m_current.actionId == kActIdStand && !p->m_isAttackMode;
        if (m_idleTimer < 0.0f) {
            rearm();
        } else if (still) {
            m_idleTimer -= dt;
            if (m_idleTimer <= 0.0f) {
                // A set without an idle motion makes no request, but the timer is armed again all
                // the same, so the check is not repeated every frame.
                if (HasActionMotion(kActIdIdle, 0)) RequestNamedAction(kActIdIdle, false, false);
                rearm();
            }
        } else if (m_idleTimer < first) {
            // Movement restarts the wait only when less than the lower bound is left. With bounds
            // of 7 and 17, a timer at 5 is drawn anew while one at 10 is kept and goes on counting
            // later.
            rearm();
        }
    }
    // Set last, because the steps above use it to recognize the first snapshot.
    f.snapshotTaken = 1;
}

// Advances the playing action by one frame: its time first, then its steps, its look-at and its
// movement. It expects a ready action set and a valid owner, which UpdatePhase02 has checked.
void CCharaAction::UpdateCurrentAction(float dt) {
    ActionPart& part = m_current;
    part.actionTime += dt;
    CountDownHoldTime(part, m_pActParam, dt);
    // 3. An update time makes the action cancelable once it has passed.
    if (part.cancelable == 0 && part.actionData != nullptr && (part.actionData->attributes & kActAttrUpdateTime) != 0) {
        // A controlled jump's update time shrinks with a short jump (of this part, or of the jump
        // a JUMP_OUT lands from).
        float updateTime = part.actionData->updateTime;
        const bool jump = part.actionId == kActIdJump &&
                          (m_frame.condition.moveLv == 3 || m_frame.condition.airMoveDir == 2);
        if (m_pActParam != nullptr && m_pActParam->m_ctrlFlag != 0 && (jump || part.actionId == kActIdJumpOut)) {
            // A landing uses the distance of the part before it, because the jump it ends has
            // already moved to m_previous.
            const float distance = part.actionId == kActIdJump ? part.jumpDistance : m_previous.jumpDistance;
            // The factor is capped at 1, so a long jump never lengthens the time. An update time
            // of 0.5 with a scaled distance of 0.6 becomes 0.3.
            updateTime *= std::fmin(distance * GetActJumpMapFactor(), 1.0f);
        }
        if (part.actionTime >= updateTime) part.cancelable = 1;
    }
    if (part.mode == kActModeSequence) SequenceFrameStep(part, dt);
    // 6. What the character looks at this frame.
    TakeLookAtOfPart(part);
    // A between motion that is over hands over to the action's own motion.
    if (part.betweenMotion != 0 && part.betweenMotionDone == 0 && IsMainMotionOver()) {
        part.betweenMotion = 0;
        // Keeps the handover from running twice: with this flag set, the test above fails in later
        // frames.
        part.betweenMotionDone = 1;
        StartPartAction(part, GetReadyActCfg()->m_settings.defaultInterpFrames, 1, -1.0f);
    }
    // The action time has already grown by dt, so an action that began at 0 this frame passes the
    // second test. A jumping part therefore asks for the jump in its first frame, or whenever
    // jumpStart is set.
    if (part.jump != 0) m_wantJump = part.jumpStart != 0 || part.actionTime <= dt ? 1 : m_wantJump;
    // 7. Weights, movement, script, lean.
    UpdateMultiMotionWeights(dt);
    // Three ways to move: without a script action the normal movement and the knock-back apply; a
    // script action moves the character itself in ScriptActionStep; or it runs each frame and
    // leaves the movement to the normal code.
    if (part.scriptAction == nullptr) {
        UpdateActionMovement(dt);
        ApplyKnockBackMove(dt);
    } else if (part.scriptResult.normalMovement == 0) {
        ScriptActionStep(dt);
    } else {
        part.scriptResult = ActionPart::ScriptResult{};
        // Clearing the result also wipes the flag that chose this branch, so it is set again
        // before the script runs.
        part.scriptResult.normalMovement = 1;
        if (!RunScriptAction(part)) {
            // A failed script ends the update here, so movement, lean and visibility are not
            // updated this frame.
            part.scriptFailed = 1;
            return;
        }
        UpdateActionMovement(dt);
    }
    UpdateRunLean(dt);
    UpdateVisibilityAndStance();
}

// Runs the whole frame in a fixed order: snapshot, request, end of the old action, hit reactions,
// decision, change, update, publishing. Each stage reads what the one before it left in m_frame,
// m_request or m_current.
void CCharaAction::UpdatePhase02() {
    const float dt = GetDeltaTime();
    if (GetReadyActCfg() == nullptr || GetObject() == nullptr) return;
    if (!SetUpLoadedActionScript() || !BindActionScript()) return;
    // Has to come before the snapshot, which copies the mode into the condition the actions are
    // chosen under.
    if (m_forcedFpMode != 0 && m_pActParam != nullptr) m_pActParam->m_fpMode = m_forcedFpMode;
    if (m_motionsDetected == 0) {
        varo::gmdCAnimation* animation = GetAnimation();
        // The motions are looked up only once, so the search waits until the animation has
        // finished loading. Searching too early would leave the flags false for good.
        if (animation == nullptr || animation->IsLoading() || !animation->IsReady()) return;
        DetectMotionAvailability();
        m_motionsDetected = 1;
    }
    TakeSnapshot(dt);
    // Each frame starts from the owner's real rotation. The stages below turn this copy, and
    // PublishFacingAndModel hands it back.
    m_CurrentRot = m_frame.rotation;
    m_jumpHeight = m_frame.jumpHeight;
    // Only the second step byte is per frame. The first one stays until a reader asks for it to be
    // cleared through stepClearRequest.
    m_stepBytes[1] = 0;
    m_sideValues[0] = m_sideValues[1] = 3.0f;
    m_jumpRate = 1.0f;
    m_wantJump = 0;
    m_flyFlag = 0;
    m_fallTimer = 0.0f;
    m_current.hitEvent = 0;
    // The request is made anew unless it still waits to be played.
    const bool rebuild = m_request.serial == 0 ||
                         (m_request.serial != m_current.serial && !ActionSerialAfter(m_request.serial, m_endedSerial)) ||
                         (m_request.serial == m_current.serial && m_current.cancelable != 0 && m_current.endOnFinish != 0) ||
                         m_frame.newInput != 0;
    // A request is kept while its serial is newer than the last ended one and it is not yet
    // current. With request 5, current 4 and ended 4 it goes on waiting; once ended reaches 5 it
    // is built anew. One that is playing is replaced only when it is both cancelable and set to
    // end.
    if (rebuild) {
        InitActionPart(m_request);
        m_request.category = m_incoming.category != 0 ? m_incoming.category : kActCategoryMove;
        m_request.inputValue = m_frame.inputValue;
    }
    if (m_current.actionId != 0 && TestActionEnd()) {
        // The ended serial only moves forward, so the end of an older action cannot make a newer
        // request look unfinished.
        if (ActionSerialAfter(m_current.serial, m_endedSerial)) m_endedSerial = m_current.serial;
        m_knockBack = KnockBack{};
    }
    // Hits are taken in after the old action may have ended and before the decision, so that the
    // decision already knows of them.
    TakeHitReactions();
    if (m_request.category != 0) DecideAction();
    if (m_request.actionId != 0) ChangeAction();
    if (m_current.actionId != 0) {
        UpdateCurrentAction(dt);
        // Cleared only after the update, so the update can still see in this frame that the step
        // has just started.
        if (m_current.mode == kActModeSequence) m_current.stepFlags &= ~kActStepStartedThisFrame;
        // Becomes the "before" side of the state comparison in the next snapshot.
        m_frame.lastState[0] = m_frame.condition.state[0];
        m_frame.lastState[1] = m_frame.condition.state[1];
        m_stateCopy[0] = m_frame.condition.state[0];
        m_stateCopy[1] = m_frame.condition.state[1];
    } else {
        m_MoveSpeed = 0.0f;
        m_MoveLevel = 0;
    }
    // A hit request with nothing pending behind it falls back to plain movement; otherwise the
    // next frame would be decided as a hit again.
    if (m_incoming.category == kActCategoryHit && m_frame.hasPending == 0) m_incoming.category = kActCategoryMove;
    PublishMovement();
    PublishLookAt();
    PublishFacingAndModel(dt);
    // A driver that asks for no facing of its own keeps the one reached.
    if (m_pActParam != nullptr) {
        // The next snapshot compares m_moveRot with the owner's rotation to notice a wanted turn,
        // so it has to start out equal to the facing reached here.
        m_pActParam->m_moveRot = m_CurrentRot;
        m_pActParam->m_refPosition = m_frame.position;
        m_pActParam->m_jumpRequested = 0;
    }
}

void CCharaAction::PublishMovement() {
    CCharaActParam* p = m_pActParam;
    if (p == nullptr) return;
    // This reads the value published earlier; the current action's own setting is stored further
    // down and affects the height from the next frame on.
    if (p->m_isNoJump != 0) m_jumpHeight = 0.0f;
    p->m_isWantJump = m_wantJump != 0;
    p->m_moveSpeed = m_MoveSpeed;
    // The two rates multiply: a driver's 1.5 with an action's 0.8 gives 1.2.
    p->m_moveSpeedRate = m_baseSpeedRate * m_moveSpeedRate;
    p->m_moveDir = m_MoveDir;
    p->m_jumpHeight = m_jumpHeight;
    p->m_jumpRate = m_jumpRate;
    p->m_sideValues[0] = m_sideValues[0];
    p->m_sideValues[1] = m_sideValues[1];
    p->m_charaColState = m_frame.colState;
    p->m_downActionFlag = CharaActFlagSet(m_current.condition.flags[kActFlagDown]) ? 1 : 0;
    for (uint32_t i = 0; i < 4; ++i) p->m_actionSwitches[i] = m_current.switches[i];
    // The character counts as still only when all four conditions hold; a hit reaction alone is
    // enough to report it as moving.
    const bool still = m_current.unsetValues[1] < 0.0f && m_current.category != kActCategoryHit && m_current.keepMove == 0 &&
                       m_keepMoving == 0;
    p->m_isMoving = still ? 0 : 1;
    // Valid for one frame: whoever wants the character reported as moving has to set it again.
    m_keepMoving = 0;
    p->m_isNoJump = m_current.noJump;
    // -1 tells the reader that the action overrides nothing, which leaves 0 usable as a real
    // override.
    for (uint32_t i = 0; i < 2; ++i)
        p->m_overrideValues[i] = m_current.overrideEnabled[i] != 0 ? m_current.overrideValues[i] : -1.0f;
    p->m_thirdOverride = m_current.overrideEnabled[2] != 0 ? m_current.overrideValues[2] : -1.0f;
    p->m_moveBlock.frameValue = -1.0f;
    for (uint8_t& b : p->m_moveBlock.frameBytes) b = 0;
    const bool fly = p->m_fpMode == "FLY_MODE"_h;
    // Depends on m_isNoJump as stored just above, so unlike the jump height it follows the current
    // action at once.
    p->m_isFallOff = p->m_isNoJump != 0 || fly || p->m_offGroundRequest != 0 || m_flyFlag != 0;
    p->m_isFlyMode = fly ? 1 : 0;
    // The companion-absorb limit shows on the character's always-on effects while it lasts.
    if (p->m_fpMode == "FUNYA_ABSORB_LIMIT_MODE"_h) {
        varo::CObject* owner = varo::FindObjectBySearchHandle(GetObject()->GetSearchHandle());
        if (CChrAlwaysEffComponent* always = FindChrAlwaysEffComponent(owner))
            always->RaiseCondition(kCharaActFunyaAbsorbLimitBit);
    }
}

void CCharaAction::TakeLookAtOfPart(const ActionPart& part) {
    LookAtTarget& t = m_lookAtTarget;
    const CActCfg* set = GetReadyActCfg();
    // The set's flag blocks only the part's target, not the look-at itself. The target fields are
    // then emptied, and PublishLookAt can fill them from the action parameters.
    const bool fromPart = part.lookAt[0] != 0 && set != nullptr && (set->m_settings.flags & kCharaActCfgNoTargetLookAt) == 0;
    t.enabled = part.lookAt[0] != 0 || (m_pActParam != nullptr && m_pActParam->m_lookAtRequest != 0) ? 1 : 0;
    // An action that switches look-at off keeps the head still whoever asks.
    if (part.lookAtDisabled != 0) t.enabled = 0;
    // Every target field is rewritten on each call, so nothing of an earlier part's target
    // survives.
    t.object = fromPart ? part.target : 0;
    t.part = fromPart ? part.targetPart : 0;
    t.index = fromPart ? part.lookAtIndex : -1;
    t.position = fromPart ? part.lookAtPoint : varo::TVector3();
    t.positionOn = fromPart ? part.lookAtPointOn : 0;
}

void CCharaAction::PublishLookAt() {
    LookAtTarget& t = m_lookAtTarget;
    bool enabled = t.enabled != 0;
    // Without a look-at of the action the action parameters' wish (the field's, a script's)
    // holds. The wish is cleared once taken: its driver asks again every frame it wants to look,
    // so a target given up is not kept.
    if (CCharaActParam* p = m_pActParam) {
        // TakeLookAtOfPart runs only while an action is current, so the request is tested again
        // here to count without one as well.
        if (p->m_lookAtRequest != 0 && m_current.lookAtDisabled == 0) enabled = true;
        t.noLimit = p->m_isLookAtNoLimit ? 1 : 0;
        // A target object or point from the action wins; the parameters' target is used only when
        // the action gave neither.
        if (t.object == 0 && t.positionOn == 0) {
            t.object = p->m_lookAtTarget;
            t.part = p->m_lookAtPart.value;
            t.index = -1;
            if (p->m_lookAtPosFlag != 0) {
                t.positionOn = 1;
                t.position = p->m_lookAtPos;
            }
        }
        p->m_lookAtRequest = p->m_lookAtPosFlag = p->m_lookAtTurn = 0;
        p->m_lookAtTarget = 0;
        p->m_lookAtPart = varo::hash32();
    }
    varo::gmdCLookAtComponent* look = m_pLookAt;
    if (look == nullptr) return;
    // The component is switched off only once it reports idle. Releasing a target below does not
    // disable it, so this happens in a later frame when the release has run its course.
    if (look->GetState() == varo::gmdCLookAtComponent::kIdle) look->SetEnable(false);
    const bool unlimited = t.noLimit != 0;
    if (enabled && t.object != 0) {
        // A target whose node is not found leaves the head as it is.
        varo::CObject* target = FindActTargetObject(t.object);
        uint32_t node = 0;
        // Without a part of its own the look goes to the target's HEAD node. Both the matrix and
        // the node have to be found before the component is told to follow.
        if (target != nullptr && target->GetNodeWorldMatrix(&node, t.part != 0 ? t.part : "HEAD"_h) != nullptr && node != 0) {
            look->SetEnable(true);
            look->FollowPoint(node, unlimited);
        }
    } else if (enabled && t.positionOn != 0) {
        look->SetEnable(true);
        look->FollowPosition(t.position, unlimited);
    } else {
        look->ReleaseTarget();
    }
}

// Hands the facing to the owner and the action's state to the parameters. The owner's rotation is
// set even without parameters; everything after the null check needs them.
void CCharaAction::PublishFacingAndModel(float dt) {
    varo::CObject* owner = GetObject();
    CCharaActParam* p = m_pActParam;
    // The facing the player chose goes back to the owner.
    const varo::TVector4 rot(m_CurrentRot.x, m_CurrentRot.y, m_CurrentRot.z, varo::CObject::kEulerMarker);
    const varo::TVector4& was = owner->GetLocalRot();
    // Compares with the rotation at the start of the frame. ApplyMapObjectActionRequest uses this
    // flag and the yaw below to copy the turn into the object's record.
    m_turnedThisFrame = std::fabs(varo::WrapAnglePi(m_CurrentRot.y - m_frame.rotation.y)) > 1e-6f ? 1 : 0;
    m_publishedYaw = m_CurrentRot.y;
    // A comparison by bytes is enough to avoid setting an unchanged rotation. Equal numbers with
    // different bits, such as 0 and -0, merely cause one more call.
    if (std::memcmp(&rot, &was, sizeof rot) != 0) owner->SetLocalRot(rot);
    if (p == nullptr) return;
    // Cleared first, so that the flag is off in every frame that does not reach the timing test
    // below.
    p->m_hitImminent = 0;
    p->m_currentActId = m_current.actionId;
    p->m_publishedValue = m_frame.publishedValue;
    m_hitImminent = 0;
    // Hit timing of an attack motion: its "OnEventHit" time t; imminent in [t - window, t).
    if (m_current.category == kActCategoryBattle && GetAttackPhaseClass() == 4) {
        varo::gmdCAnimation* animation = GetAnimation();
        const varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
        const varo::PLAY_MANAGE_INFO* entry = player != nullptr && m_mainMotion != 0 ? player->GetEntry(m_mainMotion) : nullptr;
        const varo::MOT_EVENT* hit =
            entry != nullptr ? animation->FindFirstMotionEvent(m_current.playingMotion, "OnEventHit"_h) : nullptr;
        if (hit != nullptr && entry->m_frameRate > 0.0f) {
            // The length in seconds: frames 0 to 60 at a rate of 30 give 2.
            const float length = (static_cast<float>(entry->m_endFrame) - static_cast<float>(entry->m_startFrame)) / entry->m_frameRate;
            // The event's start is a share of the motion scaled to 65535, so a start near the
            // middle of a 2-second motion gives about 1 second. The hit is then imminent from
            // about 0.67 up to, but not including, 1.
            const float t = length * (static_cast<float>(hit->start) / 65535.0f);
            const float now = m_current.actionTime;
            m_hitImminent = now >= t - kCharaActHitWindow && now < t ? 1 : 0;
            p->m_hitImminent = m_hitImminent;
            p->m_hitAhead = t > now ? 1 : 0;
        }
    }
    p->m_stepBytes[0] = m_stepBytes[0];
    p->m_stepBytes[1] = m_stepBytes[1];
    p->m_fallValue = m_fallValue;
    if (p->m_moveBlock.stepClearRequest != 0) {
        p->m_moveBlock.stepClearRequest = 0;
        p->m_stepBytes[0] = 0;
        // The component's own copy has to go too, or the next frame would publish the old value
        // again.
        m_stepBytes[0] = 0;
    }
    // Worked out anew each frame: a battle action guards only as "normal_guard", and other actions
    // follow state bit 23. The next snapshot turns the result into the guard condition.
    p->m_guardFlag = 0;
    p->m_guardCommandFlag = 0;
    if (m_current.category == kActCategoryBattle)
        p->m_guardFlag = m_current.battleCommandName == "normal_guard"_h ? 1 : 0;
    else
        p->m_guardFlag = (p->m_stateFlags[0] & (1u << 23)) != 0 ? 1 : 0;
    // A jump request that the action did not take up this frame is dropped, together with the
    // values that came with it.
    if (p->m_jumpRequest != 0 && m_wantJump == 0) {
        p->m_jumpRequest = 0;
        p->m_jumpCompanion = 0;
        p->m_counter = 0;
    }
    // The action's mesh switches hold every frame.
    if (const CBasicActData* data = m_current.actionData; data != nullptr && data->meshSwitchCount != 0) {
        if (varo::gmdCObjModel* model = varo::GetObjectModel(owner)) {
            // The count comes from the action data, so it is limited to the size of the array
            // before the loop.
            const uint32_t count = data->meshSwitchCount < CBasicActData::kMeshSwitchCapacity
                                       ? data->meshSwitchCount
                                       : CBasicActData::kMeshSwitchCapacity;
            for (uint32_t i = 0; i < count; ++i)
                model->SetMeshVisible(data->meshSwitches[i].nameHash, data->meshSwitches[i].on != 0);
        }
    }
    p->m_actionTime = m_current.actionTime;
    p->m_stateBytes[1] = m_frame.condition.airMoveDir;
    static const uint32_t kAerials[] = {"cp00010_hard_aerial01"_h, "cp00020_hard_aerial01"_h, "cp00060_hard_aerial01"_h};
    bool aerial = false;
    for (uint32_t name : kAerials) aerial = aerial || m_current.battleCommandName == name;
    if (aerial && GetAttackPhaseClass() == 3) {
        // Falls by 300 a second while one of the listed attacks is in phase class 3, so 10 for
        // each frame of 1/30 second. In other frames the value goes back to 0.
        p->m_aerialDropValue -= dt * 300.0f;
        p->m_aerialDropFlag = 1;
    } else {
        p->m_aerialDropValue = 0.0f;
        p->m_aerialDropFlag = 0;
    }
    p->m_fallTimer = m_fallTimer;
}

// ---- queries ----

namespace chara_action_detail {
bool CharaActDownFlag(const CCharaActParam* p) {
    return p != nullptr && p->m_downFlag != 0;
}
}  // namespace chara_action_detail

bool CCharaAction::IsBattleOver() const {
    return m_current.actionId == kActIdEndBattle || (m_pActParam != nullptr && m_pActParam->m_battleEnd != 0);
}

// A character with the down flag or the death flag set does not count as lying down here, even
// while the down action plays.
bool CCharaAction::IsLyingDown() const {
    if (CharaActDownFlag(m_pActParam) || CharaActFlagSet(m_frame.condition.flags[kActFlagDeath])) return false;
    return m_current.actionId == kActIdDown || m_current.actionId == kActIdDownOut;
}

bool CCharaAction::HasBeenDownLonger(bool first) const {
    // The opposite test to IsLyingDown: here the down flag has to be set, and the time counts from
    // the start of the down action.
    if (!CharaActDownFlag(m_pActParam) || m_current.actionId != kActIdDown) return false;
    return m_current.actionTime > (first ? kCharaActDownTimeThird : kCharaActDownTimeSecond);
}

bool CCharaAction::IsDown() const {
    if (CharaActDownFlag(m_pActParam) || CharaActFlagSet(m_frame.condition.flags[kActFlagDeath])) return false;
    // Wider than IsLyingDown: a damage action counts as well once its stage or its damage level is
    // 4.
    return m_current.actionId == kActIdDown || m_current.actionId == kActIdDownOut ||
           (m_current.actionId == kActIdDamage && (m_current.damageStage == 4 || m_current.condition.damageLv == 4));
}

bool CCharaAction::CanBeControlled() const {
    if (CharaActDownFlag(m_pActParam)) return false;
    const ActCondition& c = m_frame.condition;
    if (CharaActFlagSet(c.flags[kActFlagGuard]) || CharaActFlagSet(c.flags[kActFlagDown])) return false;
    // The mask tests bits 0, 8 and 23 of the first joined state word, which are the same bits of
    // m_stateFlags[0].
    if ((c.state[0] & ((1ull << 0) | (1ull << 8) | (1ull << 23))) != 0) return false;
    const uint8_t id = m_current.actionId;
    // Outside the three listed actions, control is refused only during a hit action. Within them
    // it is given only if a recovery byte is set.
    if (id != kActIdDown && id != kActIdDownOut && id != kActIdGuardReactionReflect)
        return m_current.category != kActCategoryHit;
    if (m_pActParam == nullptr) return false;
    for (uint8_t b : m_pActParam->m_moveBlock.recovery) {
        if (b != 0) return true;
    }
    return false;
}

bool CCharaAction::MayTakeInput(bool flag) const {
    if (m_current.actionId == kActIdWin) return false;
    // With no action category input is accepted whatever the flag says; during plain movement only
    // when the flag is false.
    return m_current.category == 0 || (m_current.category == kActCategoryMove && !flag);
}

namespace chara_action_detail {
// The attack phase of the current step of a part; 8 without one.
uint8_t CharaActCurrentPhase(const ActionPart& part) {
    // 8 lies just past the real phases 0 to 7, so callers can test "phase < 8" or use the ninth
    // place of a table.
    if (part.mode != kActModeSequence) return 8;
    const SEQ_ACT_PART* step = GetSequenceStep(part.sequence, part.stepIndex);
    return step != nullptr ? GetAttackPhase(static_cast<uint32_t>(step->action)) : 8;
}
}  // namespace chara_action_detail

bool CCharaAction::IsInLoopPhase() const {
    const uint8_t phase = CharaActCurrentPhase(m_current);
    return phase == 2 || phase == 4 || phase == 6;
}

bool CCharaAction::IsInAttackStart() const {
    return CharaActCurrentPhase(m_current) == 0;
}

uint8_t CCharaAction::GetAttackPhaseClass() const {
    // Indexed by phase, with the last entry for "no phase". Phases 5 and 6 give class 4, the one
    // the hit timing uses, and phases 3 and 4 give class 3. The table has nine entries, so a phase
    // must not exceed 8.
    static constexpr uint8_t kClasses[9] = {1, 2, 2, 3, 3, 4, 4, 5, 0};
    return kClasses[CharaActCurrentPhase(m_current)];
}

bool CCharaAction::IsMotionNearlyDone() const {
    const uint8_t phase = CharaActCurrentPhase(m_current);
    if (phase < 8) {
        // An attack with a later phase still to play is not nearly done, however far its present
        // motion has come. In phase 3, an action set for phase 6 is enough to return false.
        for (uint32_t later = phase + 1u; later < 8; ++later) {
            if (m_current.attackPhaseActions[later] != 0) return false;
        }
    }
    // A timed step is measured by its own clock: 1.8 of 2 seconds reaches the 0.9 limit. A
    // negative limit skips this test and fails the last one, so such a step never counts as nearly
    // done.
    if (m_current.stepLimit > 0.0f) return m_current.stepTime / m_current.stepLimit >= kCharaActNearlyDone;
    // GetAnimation stores the pointer it finds and so is not const; the cast changes nothing but
    // that cached link.
    auto* self = const_cast<CCharaAction*>(this);
    varo::gmdCAnimation* animation = self->GetAnimation();
    const varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    const varo::PLAY_MANAGE_INFO* entry = player != nullptr && m_mainMotion != 0 ? player->GetEntry(m_mainMotion) : nullptr;
    if (entry == nullptr) return false;
    return m_current.stepLimit == 0.0f && entry->GetNormalizedPosition() >= kCharaActNearlyDone;
}

float CCharaAction::GetTurnLimit() const {
    const CActCfg* config = GetReadyActCfg();
    if (config == nullptr) return kCharaActMinTurnLimit;
    const ACT_CFG_PARAM& s = config->m_settings;
    // The circle turn angle comes first when it is set, then the first normal turn angle. The
    // result is never below 30 degrees: 0.3 is raised to about 0.52, while 1.0 stays.
    const float angle = s.circleTurnMinAngle > 0.0f ? s.circleTurnMinAngle : s.turnMinAngles[0];
    return angle < kCharaActMinTurnLimit ? kCharaActMinTurnLimit : angle;
}

// ---- class and builder ----

CCharaAction* FindCharaAction(varo::CObject* object) {
    return object != nullptr ? varo::FindLinkOfClass<CCharaAction>(object->GetFirstProperty()) : nullptr;
}

// Returns the existing component or makes one, so repeated calls do not add a second. Creation
// goes through the registered class first and through the class pool if that gives nothing.
CCharaAction* FindOrAddCharaAction(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    if (CCharaAction* found = FindCharaAction(object)) return found;
    varo::CProperty* made = varo::CreateRegisteredObject(object, 0, "CCharaAction"_h);
    if (made == nullptr)
        made = varo::CreateFromClassPool(object, 0, varo::FindClassRegistration("CCharaAction"_h), true, nullptr);
    return dynamic_cast<CCharaAction*>(made);
}

bool CompleteCharaActionClass() {
    return varo::CompleteAndBindClass<CCharaAction>("CCharaAction"_h);
}

// Prepares the action component of a map object but leaves it disabled. EnableMapObjectAction has
// to switch it on later.
CCharaAction* SetupMapObjectAction(const MapObject& object, varo::CObject* engineObject) {
    if (engineObject == nullptr || (object.buildFlags[0] & kCharaActBuildAWithActions) == 0) return nullptr;
    CCharaAction* action = FindOrAddCharaAction(engineObject);
    if (action == nullptr) return nullptr;
    // Runs for a component that already existed too, so its earlier action state is reset.
    action->Setup();
    // The character's own action set (its file requested in the build's first step), else the
    // field's base set; then its action script.
    char path[256];
    // False when no file name can be built or the set cannot be acquired; in both cases the
    // field's base set is used.
    const bool own = BuildCharaActionFileName(path, sizeof path, object.charaId) &&
                     action->AcquireActCfg(ActCfgKeyOfPath(path));
    if (!own) action->AcquireActCfg(ActCfgKeyOfPath(kFieldCharaActCfgPath));
    if (BuildCharaActionSecondFileName(path, sizeof path, object.charaId)) action->LoadActionScript(path);
    action->SetEnable(false);
    return action;
}

void EnableMapObjectAction(const MapObject& object, varo::CObject* engineObject) {
    CCharaAction* action = FindCharaAction(engineObject);
    if (action == nullptr) return;
    action->SetEnable(true);
    // Model components are bound only for objects built with look-at. For the others the look-at
    // stays unbound and PublishLookAt steers no head.
    if ((object.buildFlags[0] & kCharaActBuildALookAt) != 0 && (object.buildFlags[3] & kCharaActBuildDLookAt) != 0)
        action->BindModelComponents();
}

// Passes the motion an object's record asks for on to its action component and reports back when
// it is done. False means that the component or its set is not ready yet; the record is left
// unchanged, so the request can be tried again.
bool ApplyMapObjectActionRequest(MapObject& object, varo::CObject* engineObject) {
    CCharaAction* action = FindCharaAction(engineObject);
    if (action == nullptr || action->GetReadyActCfg() == nullptr) return false;
    // The record takes the facing the action turned its model to (the record places the model).
    if (action->m_turnedThisFrame != 0 && engineObject != nullptr &&
        std::fabs(varo::WrapAnglePi(engineObject->GetLocalRot().y - action->m_publishedYaw)) < 1e-5f) {
        // Taken only while the model still has the yaw the action published. If something else has
        // turned it since, the record keeps its own facing and the flag stays set.
        object.rotation.y = action->m_publishedYaw;
        action->m_turnedThisFrame = 0;
    }
    // A free action a script asked for plays on the action's next step; the request is taken
    // once (a later request of another kind leaves it alone).
    if (CCharaActParam* param = object.components.actParam; param != nullptr) {
        CCharaActParam::FreeActionRequest& free = param->m_freeAction;
        if (free.request != 0 && free.actionMode == CCharaActParam::kFreeActionMode) {
            if (free.actionId != 0)
                action->RequestNamedAction(free.actionId, (free.flags & CCharaActParam::kFreeActionOnce) != 0, true);
            // The request is used up even when it names no action, so it is not looked at again.
            free.request = 0;
            free.actionMode = 0;
        }
    }
    MAP_OBJECT_DRIVE& drive = object.drive;
    const ActionPart& current = action->GetCurrentPart();
    // Only a named action that cannot be canceled yet counts as playing; one already told to end
    // does not block or absorb a new request.
    const bool namedPlays = current.category == kActCategoryNamed && current.actionId != 0 && current.cancelable == 0;
    if (drive.motionPending != 0 && drive.motionHash == 0) {
        // No motion asked for: an explicit motion still playing gives way to the movement.
        drive.motionPending = 0;
        drive.motionRestart = 0;
        if (namedPlays) action->EndNamedAction();
        return true;
    }
    if (drive.motionPending != 0 && drive.motionRestart == 0 && namedPlays && current.requestedName == drive.motionHash) {
        // Asked again for the motion that plays: it plays on.
        drive.motionPending = 0;
        return true;
    }
    if (drive.motionPending != 0) {
        const uint32_t serial = action->RequestNamedAction(drive.motionHash, drive.motionModeFlag != 0, drive.motionRestart != 0);
        // The serial ties the record to this one request. While it is remembered, later calls ask
        // QueryActionState about it, and state 3 marks the record's motion as done.
        action->m_recordSerial = serial;
        drive.motionPending = 0;
        drive.motionRestart = 0;
        drive.currentMotion = drive.motionHash;
        // Has to be cleared with each new motion, because the completion check runs only while it
        // is 0.
        drive.motionDone = 0;
        return true;
    }
    // What the request's serial says of the motion asked for.
    if (action->m_recordSerial != 0 && drive.currentMotion != 0 && drive.motionDone == 0)
        drive.motionDone = action->QueryActionState(action->m_recordSerial, true) == 3 ? 1 : 0;
    return true;
}

namespace chara_action_detail {
void CompleteCharaActionAtStartup() {
    CompleteCharaActionClass();
}
// Lets the startup run complete the class registration, so no other code has to call it by name.
VARO_STARTUP_RECORD(kCharaActionRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteCharaActionAtStartup, nullptr, nullptr);
}  // namespace chara_action_detail

}  // namespace vesk
