// One NPC's behaviour step: read the character, tell the object world, run the kind's handler,
// the idle, set-change and notice timers, apply the kind and slot, move, and write the motion
// request to the character.
#include "game/field/npc/npc_step.h"

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/runtime/random_channels.h"
#include "game/field/behavior/behavior_world.h"
#include "game/field/field_handlers.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/npc/npc_internal.h"
#include "game/field/npc/npc_motion.h"
#include "game/world/behavior_geometry.h"
#include "game/world/objects/map_object_model.h"

namespace vesk {

using varo::operator""_h;

namespace npc_step_detail {

// Draws from channel 0. Without that channel the draw counts as 0 and the result is low itself.
// Taking RandFloat in 0 to 1, low 2, high 6 and a draw of 0.25 give 3.
float RandomBetween(float low, float high) {
    varo::IRand* random = varo::GetRandomChannel(0);
    const float u = random != nullptr ? random->RandFloat() : 0.0f;
    return low + (high - low) * u;
}

// Where the character's head looks about the vertical: the forward axis of its "c_head" bone
// (found when it was built) turned by the character's own yaw. A character without that bone, or
// a head looking straight up or down, gives the character's yaw.
float SenseHeadYaw(const MapObject& character) {
    const float yaw = character.GetYaw();
    // The top bit of headBone marks that a bone was found and the low 16 bits hold its index, so
    // index 0 is a valid bone and the whole value must not be compared with zero.
    if ((character.headBone & 0x80000000u) == 0 || character.loadState != kMapObjectLoadReady) return yaw;
    varo::CObject* object = GetModelObject(character.model);
    const varo::gmdCObjModel* model = object != nullptr ? varo::GetObjectModel(object) : nullptr;
    varo::TMatrix34 bone;
    if (model == nullptr || !model->GetBoneModelMatrix(static_cast<uint16_t>(character.headBone & 0xFFFFu), bone))
        return yaw;
    // The third column is the bone's forward axis in model space, so the character's yaw has to be
    // added. A forward axis of (0, 0, 1) adds nothing; (1, 0, 0) adds a quarter turn. The sum can
    // pass pi, hence the wrap.
    const float x = bone.m[0][2];
    const float z = bone.m[2][2];
    // This compares a squared length, so the fallback starts when the horizontal part is shorter
    // than 0.001. Below that, the angle would come from rounding noise.
    if (x * x + z * z < 1e-6f) return yaw;
    return varo::WrapAnglePi(yaw + std::atan2(x, z));
}

// Data runs from the character into the step record and then into the NPC, so code that later
// reads either one sees the same frame's values.
void Sense(NpcStepInfo& info, CNpcData& npc) {
    MapObject* character = info.character;
    // Without a character the flow is reversed: the NPC's own position, yaw and radius feed the
    // step. The shown, ready and motionDone fields keep their zero defaults, so a step waiting for
    // a motion to end stays waiting, and the NPC's shown flag is left as it was.
    if (character == nullptr) {
        info.position = npc.position;
        info.yaw = npc.yaw;
        info.radius = npc.radius;
        info.height = 2.0f;
        npc.displayedYaw = npc.yaw;
        return;
    }
    const MAP_OBJECT_DRIVE& drive = character->drive;
    info.position = character->position;
    info.yaw = character->GetYaw();
    const int32_t state = character->loadState;
    // This range test relies on the load states being ordered from building up to ready. A state
    // inserted between them counts as shown.
    info.shown = state >= kMapObjectLoadBuilding && state <= kMapObjectLoadReady ? 1 : 0;
    info.ready = info.shown != 0 && !IsMapObjectLoading(*character) ? 1 : 0;
    info.tallness = drive.tallness;
    // While the character has no valid size the NPC's last radius is used, and writing it back
    // further down changes nothing.
    info.radius = character->charaSize.valid != 0 ? character->charaSize.radius : npc.radius;
    info.height = character->charaSize.valid != 0 ? character->charaSize.height : npc.height;
    // Other shape kinds leave both extents at -1, the record's default, and that value is copied
    // to the NPC as well.
    if (drive.shapeKind == 1) {
        info.extents[0] = drive.shapeLength;
        info.extents[1] = drive.shapeLength * 2.0f;
    } else if (drive.shapeKind == 7) {
        info.extents[0] = drive.shapeLength;
        info.extents[1] = drive.shapeHeight;
    }
    info.groundOffset = drive.groundOffset;
    info.movementState = static_cast<uint8_t>(drive.movementState);
    info.motionDone = drive.motionDone;
    info.motionHash = drive.currentMotion;
    info.headYaw = SenseHeadYaw(*character);
    npc.extents[0] = info.extents[0];
    npc.extents[1] = info.extents[1];
    npc.radius = info.radius;
    npc.height = info.height;
    npc.headYaw = info.headYaw;
    npc.position = info.position;
    npc.yaw = info.yaw;
    npc.displayedYaw = (npc.flags & kNpcYawFollowsHead) != 0 ? info.headYaw : info.yaw;
    npc.flags = info.shown != 0 ? (npc.flags | kNpcShown) : (npc.flags & ~kNpcShown);
    // The hidden mark follows the shown state each time it is sensed, also on the frames the step
    // ends early (held, paused): a mark written while the model was still requested would
    // otherwise hide the finished character until the step writes again.
    character->drive.hidden = info.shown != 0 ? 0 : 1;
}

// The NPC's place and size in its object-world entry; the targets of its guide and home parts.
void TellWorld(const NpcStepInfo& info, const CNpcData& npc, const CCharaNpcController& controller) {
    CBehaviorWorld* world = GetBehaviorWorld();
    if (world == nullptr || npc.behaviorHandle == 0) return;
    const uint32_t handle = npc.behaviorHandle;
    if (BEHAVIOR_BODY* body = world->FindBody(handle)) {
        // The old position has to be saved before the next line overwrites it; in the other order
        // both would hold the same point.
        body->previousPosition = body->position;
        body->position = info.position;
        body->facing = info.yaw;
        // Small bodies are raised to minimum values. A radius of 0.4 gives spacing 1.2 (not 1.0),
        // radius 0.5 and a navigation radius of 1.4; a radius of 0.6 gives spacing 1.5.
        body->spacing = std::fmax(info.radius * 2.5f, 1.2f);
        body->radius = std::fmax(info.radius, 0.5f);
        body->naviRadius = info.radius + 1.0f;
        body->eyeHeight = info.height;
        body->footOffset = info.groundOffset;
    }
    if (BEHAVIOR_AVOID* avoid = world->FindAvoid(handle)) avoid->clearance = std::fmax(info.radius * 6.0f, 2.5f);
    const CScnGameWorld* scene = GetScnGameWorld();
    const uint32_t player = scene != nullptr ? scene->GetPlayerHandle() : 0;
    // The watched handle is filled in only while it is 0, so a target that is already set stays.
    // The followed NPC comes first and the player is the fallback. If the player's handle is 0
    // too, the field stays 0 and the next step tries again.
    if (BEHAVIOR_WATCH* watch = world->FindWatch(handle); watch != nullptr && watch->watched == 0) {
        const CNpcData* followed = controller.FindNpcData(npc.followTargetId);
        watch->watched = followed != nullptr && followed->behaviorHandle != 0 ? followed->behaviorHandle : player;
    }
    // The test uses the base kind, so a wandering NPC's home part is kept current even while
    // another kind is temporarily in force.
    if (npc.BaseKind() == kNpcKindWander) {
        if (BEHAVIOR_HOME* home = world->FindHome(handle)) {
            if (home->pursuitTarget == 0) home->pursuitTarget = player;
            home->pursuitLimit = info.context != nullptr ? static_cast<uint32_t>(info.context->leaderPartyValue) : 0;
            home->active = info.ready != 0 && info.tallness >= 1.0f ? 1 : 0;
        }
    }
}

// The idle, set-change and notice timers.
void RunTimers(NpcStepInfo& info, CNpcData& npc) {
    // This is still the kind in force before the handler's result is applied, while info.slot is
    // already the handler's choice. The timers below may replace that slot, and the later ones
    // win.
    const uint32_t kind = npc.CurrentKind();
    if (info.slot == kNpcSlotStand && (npc.flags & kNpcIdleTimer) != 0) {
        const bool idling = (npc.flags & kNpcIdleRunning) == kNpcIdleRunning;
        const bool standingKind = kind == 0 || kind == kNpcKindStand || kind == kNpcKindGuided;
        // A running idle ends when its motion is done or the kind is no longer a standing one; the
        // scripted move kind resets the timer in either case. The value -1 asks for a new wait to
        // be drawn just below.
        if (kind == kNpcKindMove || (idling && (info.motionDone != 0 || !standingKind))) {
            npc.idleTimer = -1.0f;
            npc.flags &= ~kNpcIdleRunning;
        }
        if (npc.idleTimer < 0.0f && (npc.flags & kNpcIdleRunning) == 0) npc.idleTimer = RandomBetween(npc.idleMin, npc.idleMax);
        // With a drawn wait of 1.0 and dt 0.4, the timer goes 0.6, 0.2, -0.2, and the idle starts
        // on the third step, in that same step. The facing kind does not start an idle; its timer
        // stays negative and is drawn again next step.
        if ((npc.flags & kNpcIdleRunning) == 0) {
            npc.idleTimer -= info.dt;
            if (npc.idleTimer < 0.0f && kind != kNpcKindFace) npc.flags |= kNpcIdleRunning;
        }
        if ((npc.flags & kNpcIdleRunning) == kNpcIdleRunning) info.slot = kNpcSlotIdle;
    }
    if (npc.usable != nullptr && npc.usableCount != 0) {
        // A negative timer means no wait has been drawn. After a change the timer is left below
        // zero, so the following step draws the next wait.
        if (npc.actChangeTimer < 0.0f) npc.actChangeTimer = RandomBetween(npc.actChangeMin, npc.actChangeMax);
        npc.actChangeTimer -= info.dt;
        if (npc.actChangeTimer < 0.0f) {
            ChangeNpcActType(*info.controller, npc);
            // The change of set also puts the idle back: 1.5 left with an idleMin of 2 becomes
            // 3.5.
            npc.idleTimer += npc.idleMin;
        }
    }
    if ((npc.flags & kNpcNoticeOn) != 0) {
        NpcNoticeState& notice = npc.notice;
        if (npc.sensedTarget != 0) {
            notice.noticed = 1;
        } else {
            // The countdown runs only while nothing is sensed, and it stops at exactly 0, which
            // the equality test below depends on.
            notice.countdown = notice.countdown - info.dt > 0.0f ? notice.countdown - info.dt : 0.0f;
            notice.noticed = 0;
        }
        // A finished motion clears the mark before a new request is looked at. In the reverse
        // order, the end of an earlier motion would cancel the notice that has just begun.
        if (info.motionDone != 0) npc.flags2 &= ~kNpcNoticing;
        if ((info.slot == kNpcSlotStand || info.slot == kNpcSlotIdle) && notice.request != 0) {
            // The request is used up even when the countdown has not reached 0, so an early
            // request is dropped rather than delayed. In slots other than stand and idle it stays
            // pending.
            notice.request = 0;
            if (notice.countdown == 0.0f) {
                npc.flags2 |= kNpcNoticing;
                notice.countdown = notice.recastTime;
            }
        }
        if ((npc.flags2 & kNpcNoticing) != 0) info.slot = kNpcSlotNotice;
        // Facing keeps the countdown full, so after it ends the whole recast time must run down
        // before another notice.
        if (kind == kNpcKindFace) notice.countdown = notice.recastTime;
    }
}

// The motion request of the slot: look-at, facial, the slot's motion or the scripted one.
void BuildMotionRequest(NpcStepInfo& info, CNpcData& npc, bool leftMoveKind) {
    NpcMotionRequest& request = info.motion;
    const uint32_t kind = npc.CurrentKind();
    const bool facing = kind == kNpcKindFace;
    const bool lookOn = (npc.flags & (facing ? kNpcLookAtFacing : kNpcLookAt)) != 0;
    if (lookOn) {
        const uint32_t target = npc.lookAtHashes[0] != 0 ? npc.lookAtHashes[0] : info.lookTarget;
        // The guide's point takes precedence over a given position, and that over an object. If
        // none applies, the mode stays 0 and the character is told to look at nothing.
        if (npc.lookAtActive != 0) {
            request.lookAtMode = kCharaLookAtPoint;
            request.lookAtPosition = npc.guideLookAt;
        } else if (npc.lookAtGiven != 0) {
            request.lookAtMode = kCharaLookAtPoint;
            request.lookAtPosition = npc.lookAtPosition;
        } else if (target != 0) {
            request.lookAtMode = kCharaLookAtObject;
            request.lookAtTarget = target;
            request.lookAtBone = npc.lookAtHashes[1] != 0 ? npc.lookAtHashes[1] : "c_head"_h;
        }
    }
    // A facial is held back until the character is shown, and the pending mark is cleared only
    // when the facial is really handed over, so one set earlier is not lost.
    if (npc.facialPending != 0 && info.shown != 0) {
        request.facial = npc.facial;
        request.facialSet = 1;
        npc.facialPending = 0;
    }
    const uint8_t slot = npc.actionSlot;
    const NpcActType& defaults = info.controller->GetDefaultActType();
    const NpcActType& set = GetCurrentActType(npc, defaults);
    // The slot is checked against the table size before it is used as an index; keep the two tests
    // in this order.
    const bool marked = slot < kNpcActionSlots && set.explicitMotion[slot] != 0;
    if (marked) {
        request.explicitMotion = 1;
        request.motionHash = GetSlotMotion(npc, slot, defaults);
        if (slot == kNpcSlotTalk && npc.face.talkMotion != 0 && npc.face.overrideKey == npc.face.overrideMatch)
            request.motionHash = npc.face.talkMotion;
    }
    request.modeFlag = slot == kNpcSlotTalk || slot == kNpcSlotIdle || slot == kNpcSlotNotice ? 1 : 0;
    // This comes after the slot's motion so that the scripted move's motion replaces it. The hash
    // is requested again each step, but a restart is asked for only on demand or when the
    // character is playing something else, so a motion under way is not cut off.
    if (kind == kNpcKindMove && npc.move.phase == 5 && npc.move.outerMotion != 0) {
        if (npc.move.restart != 0 || info.motionHash != npc.move.outerMotion) request.restart = 1;
        npc.move.restart = 0;
        request.explicitMotion = 1;
        request.motionHash = npc.move.outerMotion;
        request.modeFlag = 1;
    }
    if (leftMoveKind) request.restart = 1;
    // When the slot changes from one with an explicit motion to one without, there is no hash to
    // send. The restart alone still gets a request through, with hash 0, which ends the old
    // motion's hold.
    if ((npc.stateByte & kNpcSlotChanged) != 0 && !marked) {
        const uint8_t previous = npc.previousActionSlot;
        if (previous < kNpcActionSlots && set.explicitMotion[previous] != 0) request.restart = 1;
    }
}

// Everything the step asks of the character.
void WriteCharacter(const NpcStepInfo& info, CNpcData& npc) {
    MapObject* character = info.character;
    if (character == nullptr) return;
    MAP_OBJECT_DRIVE& drive = character->drive;
    const NpcMotionRequest& request = info.motion;
    const uint8_t slot = npc.actionSlot;
    drive.hidden = (npc.flags & kNpcShown) == 0 ? 1 : 0;
    drive.moving = slot == kNpcSlotWalk || slot == kNpcSlotRun ? 1 : 0;
    drive.turning = info.turn;
    drive.moveVector = Scale3(npc.moveVector, info.speed);
    drive.npcMoveWritten = 1;
    drive.yaw = npc.yaw;
    drive.turnLimit = npc.turnLimit;
    drive.speedScale = info.speed;
    drive.moveMode = slot == kNpcSlotRun ? 3 : 2;
    // A step that asks for nothing leaves the drive's motion fields untouched. A restart without
    // an explicit motion sends hash 0, leaving the slot to the movement code.
    if (request.explicitMotion != 0 || request.restart != 0) {
        drive.motionHash = request.explicitMotion != 0 ? request.motionHash : 0;
        drive.motionModeFlag = request.modeFlag;
        drive.motionRestart = request.restart;
        drive.motionPending = 1;
    }
    if (request.blendTime >= 0.0f) drive.blendTime = request.blendTime;
    drive.lookAtMode = request.lookAtMode;
    drive.lookAtBone = request.lookAtBone;
    drive.lookAtPoint = request.lookAtPosition;
    // The request names an object by id while the drive takes a handle, so the id is looked up
    // afresh each step. If the object is not found, the look-at is switched off instead of keeping
    // an old handle.
    drive.lookAtTarget = 0;
    if (request.lookAtMode == kCharaLookAtObject) {
        CScnGameWorld* world = GetScnGameWorld();
        const MapObject* target = world != nullptr ? world->GetMapObjects().FindMapObjectById(request.lookAtTarget) : nullptr;
        drive.lookAtTarget = target != nullptr ? target->handle : 0;
        if (target == nullptr) drive.lookAtMode = kCharaLookAtNone;
    }
    // The move stage has already put the handler's target and yaw into the NPC, so these are the
    // destination values.
    if ((npc.flags2 & kNpcWarp) != 0) {
        drive.warp = 1;
        drive.warpPosition = npc.position;
        drive.warpYaw = npc.yaw;
    }
    if (request.facialSet != 0) {
        drive.facialPending = 1;
        drive.facial = request.facial;
    }
    if (MapObject* attachment = FindNpcCharacter(npc.attachHandle); attachment != nullptr && npc.attachMotionHash != 0) {
        attachment->drive.motionHash = npc.attachMotionHash;
        attachment->drive.motionPending = 1;
    }
    npc.flags2 &= ~kNpcMotionPending;
}

}  // namespace npc_step_detail

using namespace npc_step_detail;

// Sensing and the object-world update run before the early returns, so a waiting, disabled, paused
// or held NPC still reports its place. Those returns skip the handler, the timers, the move and
// the write to the character.
void StepNpc(CCharaNpcController& controller, CNpcData& npc, const NpcUpdateContext& context) {
    // 1. A record without a kind takes its base kind.
    if (npc.CurrentKind() == 0) {
        if (npc.BaseKind() != 0) npc.ChangeKind(npc.BaseKind());
        if (npc.actionSlot != 0) npc.ChangeSlot(0);
    }
    NpcStepInfo info;
    info.npc = &npc;
    info.controller = &controller;
    info.context = &context;
    info.dt = context.dt;
    info.character = FindNpcCharacter(npc.mapObjectHandle);
    // 2. Sense; the motion names are bound once the character has a model.
    Sense(info, npc);
    if (info.character != nullptr && (info.character->drive.motionNameCount == 0 || (npc.flags & kNpcBindMotions) != 0)) {
        // The bind flag is cleared only on success, so a failed binding is tried again on the next
        // step.
        if (BindNpcMotions(controller, npc, (npc.flags & kNpcBindMotions) != 0)) npc.flags &= ~kNpcBindMotions;
    }
    // 3. The object world.
    TellWorld(info, npc, controller);
    // 4. The speed of the slot.
    npc.currentSpeed = npc.actionSlot == kNpcSlotWalk ? npc.moveSpeed[0] : (npc.actionSlot == kNpcSlotRun ? npc.moveSpeed[1] : 0.0f);
    // 5-7. Waits, switches and holds.
    if ((npc.flags2 & kNpcWaitMotionDone) != 0) {
        if (info.motionDone == 0) return;
        npc.flags2 &= ~kNpcWaitMotionDone;
    }
    if ((npc.stateByte & kNpcEnabled) == 0 || context.behaviourPaused) return;
    // Range events are raised before the held and event test, so a held NPC still raises them,
    // while a disabled or paused one does not.
    controller.RaiseRangeEvents(npc);
    if (npc.held != 0 || npc.inEvent != 0) return;
    // 8. The kind's handler.
    info.target = info.position;
    // With the target preset to the current position and the yaw to the current yaw, a handler
    // that sets neither leaves the NPC standing as it is.
    info.targetYaw = info.yaw;
    info.slot = npc.actionSlot;
    info.kind = npc.CurrentKind();
    // The mark is read here, before it is cleared below. Steps that return early do not clear it,
    // so a kind changed during a hold is still reported to the first handler call afterwards.
    info.kindChanged = (npc.stateByte & kNpcKindChanged) != 0 ? 1 : 0;
    info.turnLimit = npc.turnLimit;
    const uint32_t kindBefore = npc.CurrentKind();
    const uint32_t result = static_cast<uint32_t>(FindFieldHandler(kindBefore)(&info));
    // 9-11. Timers.
    RunTimers(info, npc);
    // 12. The kind and slot in force.
    npc.stateByte = static_cast<uint8_t>(npc.stateByte & ~(kNpcKindChanged | kNpcSlotChanged));
    // A scripted move overrides whatever kind the handler returned. Otherwise a result of 0 keeps
    // the kind and also discards info.slot, including an idle or notice chosen by the timers; a
    // handler must return a kind for its slot to take effect.
    if (npc.move.mode != 0) {
        npc.ChangeKind(kNpcKindMove);
        npc.ChangeSlot(info.slot);
    } else if (result != 0) {
        npc.ChangeKind(result);
        npc.ChangeSlot(info.slot);
    }
    npc.turnLimit = info.turnLimit;
    // 13. The way and the speed.
    const varo::TVector3 start = info.position;
    // Only horizontal distance counts, so a target straight above or below gives no movement. This
    // also keeps a zero-length vector away from the normalising. The previous vector is updated
    // only on steps that move.
    if (DistSqXZ(info.target, start) > 0.0f) {
        npc.previousMoveVector = npc.moveVector;
        npc.moveVector = UnitOrZero3(Sub3(info.target, start));
    } else {
        npc.moveVector = varo::TVector3();
    }
    const uint8_t slot = npc.actionSlot;
    if (slot == kNpcSlotWalk) {
        info.speed = 0.5f;
    } else if (slot == kNpcSlotRun) {
        info.speed = 1.0f;
    } else if (slot == kNpcSlotTurn) {
        info.speed = 0.0f;
    } else {
        info.speed = info.requestedSpeed > 0.0f ? info.requestedSpeed : npc.moveSpeed[0];
    }
    const float blend = slot == kNpcSlotTurn ? 0.1f : 0.0f;
    // The blend time is sent only when it changes: 0.1 on entering the turn slot and 0 on leaving
    // it. On other steps the request keeps -1, which leaves the drive's value alone.
    if (blend != npc.motionBlendTime) {
        npc.motionBlendTime = blend;
        info.motion.blendTime = blend;
    }
    // 14. The move.
    if ((npc.flags2 & kNpcWarp) != 0) {
        npc.position = info.target;
        npc.yaw = info.targetYaw;
    } else {
        // A speed of 0.5 and a dt of 0.1 move the NPC by 0.05. With a character, the next sensing
        // replaces this position with the character's own; without one, it is the position the
        // next step starts from.
        npc.position = Add3(start, Scale3(npc.moveVector, info.speed * info.dt));
        if (info.turn != 0) npc.yaw = info.targetYaw;
    }
    // 15-16. The motion request, written to the character.
    BuildMotionRequest(info, npc, kindBefore == kNpcKindMove && npc.CurrentKind() != kNpcKindMove);
    // The write comes last because it reads the slot, turn limit, yaw and move vector settled
    // above.
    WriteCharacter(info, npc);
}

}  // namespace vesk
