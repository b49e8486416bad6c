// The army characters' movement (see army_chara_move.h).
#include "game/army/units/army_chara_move.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/army_global_param.h"
#include "game/chara/action/easy_action_player.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

using varo::operator""_h;

namespace army_chara_move_detail {

// Advances an army character's motion request by one frame and leaves the result on its map object
// as a move request or a placement, for the object's own update to apply. ArmyCharaMoveTurn steers
// and accelerates toward the request's vector, ArmyCharaKnockBack pushes with a fading velocity,
// and ArmyCharaWarp steps through a sequence of actions around a teleport. What must last between
// frames lives in chara.move (states and action instances) and chara.work (speeds, clocks, warp
// steps). A request that has finished sets motionKind to kArmyMotionNone. Angles are radians here,
// while the tuning's are degrees.
constexpr float kArmyMoveDegToRad = 0.0174533f;
constexpr float kArmyMoveQuarterTurn = 90.0f * kArmyMoveDegToRad;
// A turn motion turns the figure over the first 65 % of its motion; the rest is its settling.
constexpr float kArmyTurnMotionSpan = 0.65f;
constexpr float kArmyPlaceFadeTime = 0.25f;
constexpr uint32_t kArmyMoveBossTurnFlag = 0x08;
// Two bits: the tests against this mask pass when either one is set.
constexpr uint32_t kArmyMoveSummonFlags = 0x90;
// The union of the two masks above (0x08 | 0x90 = 0x98); a change to either has to be carried over
// here.
constexpr uint32_t kArmyMoveSpecialFlags = 0x98;

// Looked up by handle on each call instead of being kept, so callers must expect null when the
// handle is 0, the manager is absent or the object is not found.
MapObject* ArmyMoveObject(const ARMY_BTL_CHARA& chara) {
    CMapObjectManager* objects = chara.objHandle != 0 ? GetMapObjectManager() : nullptr;
    return objects != nullptr ? objects->FindMapObjectByHandle(chara.objHandle) : nullptr;
}

EA_ACT_PLAYER* ArmyMovePlayer(CArmyBattleData& data, const ARMY_BTL_CHARA& chara) {
    return chara.actionPlayer != 0 ? data.charaActions.FindPlayer(chara.actionPlayer) : nullptr;
}

// How far the figure's current motion has played (0-1); 1 when nothing can be read, so that a
// turn motion without a model turns nothing by itself and the controller takes over once it ends.
float ArmyMoveMotionProgress(const MapObject& object) {
    varo::CObject* built = FindMapObjectCharaObject(object);
    varo::gmdCAnimation* animation = built != nullptr ? varo::FindAnimation(built) : nullptr;
    varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    uint32_t entry = 0;
    if (player == nullptr || varo::FindMotionPlayEntry(player, &entry, 0, 0) == 0) return 1.0f;
    const varo::PLAY_MANAGE_INFO* info = player->GetEntry(entry);
    return info != nullptr ? info->GetNormalizedPosition() : 1.0f;
}

// Closes part of the gap that is left now, not of the gap at the start, so repeated calls
// compound: from 0 toward 10 with fraction 0.5 gives 5, then 7.5.
float ArmyMoveEase(float& speed, float goal, float fraction) {
    speed += (goal - speed) * fraction;
    return speed;
}

// A clock advanced by `step` and held at `period`; true when it reached the period.
bool AdvanceArmyMoveClock(float& clock, float step, float period) {
    clock += step;
    if (clock >= period) {
        clock = std::fmax(period, 0.0f);
        return true;
    }
    return false;
}

// Returns the action's instance, which callers keep to ask whether it still plays; they treat 0 as
// no action started.
uint32_t PlayArmyMoveAction(CArmyBattleData& data, const ARMY_BTL_CHARA& chara, uint32_t actionId) {
    return PlayArmyCharaAction(data, nullptr, chara.handle, ARMY_CHARA_ACTION{actionId, -1.0f, 0});
}

// The request's vector is an offset from the object's present position, not a destination. Without
// an object the request still completes, so the character cannot stay stuck in the place motion.
void PlaceArmyChara(CArmyBattleData& data, ARMY_BTL_CHARA& chara, MapObject* object) {
    const ARMY_CHARA_MOTION_REQUEST& r = chara.request;
    if (object != nullptr) {
        const varo::TVector3 to(object->position.x + r.vector[0], object->position.y + r.vector[1],
                                object->position.z + r.vector[2]);
        object->position = to;
        object->rotation.y = r.yaw;
        // The model follows at once with the next object update.
        object->placed = 1;
        object->placedPosition = to;
        object->placedYaw = r.yaw;
        object->moveRequest = 0;
    }
    // A placeState of 1 moves on to 2 and leaves the fade alone. Otherwise the object is faded to
    // 0 first and the character's own fade is then set toward 1 over kArmyPlaceFadeTime.
    if (chara.move.placeState == 1) {
        chara.move.placeState = 2;
    } else {
        if (object != nullptr) FadeMapObject(*object, 0.0f, 0.0f);
        chara.fadeAlpha = 1.0f;
        chara.fadeTime = kArmyPlaceFadeTime;
    }
    chara.motionKind = kArmyMotionNone;
    chara.move.lastState = kArmyLocoStand;
    SetArmyCharaActionState(data, chara.handle, kArmyLocoStand);
}

// A turn motion that plays: true while it holds the frame (the figure turns by the motion's
// progress and nothing else runs).
bool StepArmyTurnMotion(CArmyBattleData& data, ARMY_BTL_CHARA& chara, MapObject& object) {
    ARMY_CHARA_MOVE_STATE& m = chara.move;
    if (m.turnInstance == 0 || chara.dataFlag0 != 0) return false;
    EA_ACT_PLAYER* player = ArmyMovePlayer(data, chara);
    if (player != nullptr && IsEaActPlaying(player, m.turnInstance)) {
        const float progress = ArmyMoveMotionProgress(object);
        // The settling part still holds the frame but writes no output; the caller has already
        // cleared moveRequest, so the figure stays put until the action ends.
        if (progress >= kArmyTurnMotionSpan) return true;
        // For a left turn to 120 degrees from yaw 0, turnFrom is 90: a non-player turns 30 here,
        // while the player's turnExtra of 90 makes it the full 120.
        const float total = varo::WrapAnglePi(m.turnExtra + m.turnTo - m.turnFrom);
        const float done = total * progress / kArmyTurnMotionSpan;
        // Only the growth since last frame is added to the present yaw, so a rotation changed from
        // elsewhere is kept. With a total of 30 degrees, progress 0.325 gives a done of 15.
        WriteArmyMoveOutput(object, varo::TVector3(), varo::WrapAnglePi(done + object.rotation.y - m.turnDone));
        m.turnDone = done;
        return true;
    }
    // The action is over: speeds and clocks restart from zero, and returning false lets ordinary
    // movement run in this same frame.
    m.turnInstance = 0;
    chara.work.move = ARMY_CHARA_MOVE_WORK{};
    m.turnEnded = 1;
    return false;
}

// Runs the move action that some characters use in place of the locomotion states. While an
// instance is live, `state` is forced to stand; the displacement is not touched here.
void StepArmyWalkAction(CArmyBattleData& data, ARMY_BTL_CHARA& chara, bool moving, bool turnNeeded,
                        uint32_t& state) {
    ARMY_CHARA_MOVE_STATE& m = chara.move;
    EA_ACT_PLAYER* player = ArmyMovePlayer(data, chara);
    if (chara.bit3Flag == 0 || chara.dataFlag1 == 0 || player == nullptr) {
        m.walkInstance = 0;
        m.walkStopping = 0;
        return;
    }
    if (m.walkInstance != 0 && !IsEaActPlaying(player, m.walkInstance)) {
        m.walkInstance = 0;
        m.walkStopping = 0;
    }
    // Once stopping, new movement does not revive the action: walkStopping holds until the
    // instance has ended and been cleared above.
    if ((moving || turnNeeded) && m.walkStopping == 0) {
        // Instance 0 asks about any action, so the move action starts only when nothing else
        // plays.
        if (moving && !IsEaActPlaying(player, 0)) m.walkInstance = PlayArmyMoveAction(data, chara, "移動"_h);
        if (m.walkInstance != 0) state = kArmyLocoStand;
    } else if (m.walkInstance != 0) {
        m.walkStopping = 1;
        if (chara.cancelWindow != 0 && GetEaRouteState(player) != 2) RestartEaAct(player, true);
        state = kArmyLocoStand;
    }
}

}  // namespace army_chara_move_detail

// Here moveDelta is the displacement for this frame, already multiplied by dt, unlike the
// knock-back's velocity.
void WriteArmyMoveOutput(MapObject& object, const varo::TVector3& delta, float yaw) {
    object.moveRequest = 1;
    object.moveIsAbsolute = 1;
    object.moveKeepFacing = 1;
    object.moveDelta = delta;
    object.moveTargetYaw = yaw;
}

using namespace army_chara_move_detail;

// Slow start, reaching 1 at the period: with period 1, t 0.5 gives 0.5 * 1.5 / 2 = 0.375. A period
// of 0, below 0 or NaN gives 1, which also avoids the division.
float ArmyEaseRise(float t, float period) {
    if (!(period > 0.0f)) return 1.0f;
    t = std::clamp(t, 0.0f, period);
    return std::clamp(t * (t + 1.0f) / (period * (period + 1.0f)), 0.0f, 1.0f);
}

// The counterpart with a fast start: with period 1, t 0.5 gives 0.5 * 2.5 / 2 = 0.625, and it also
// ends at 1.
float ArmyEaseFall(float t, float period) {
    if (!(period > 0.0f)) return 1.0f;
    t = std::clamp(t, 0.0f, period);
    return std::clamp(t * (2.0f * period - t + 1.0f) / (period * (period + 1.0f)), 0.0f, 1.0f);
}

void ArmyCharaMoveTurn(CArmyBattleData& data, float dt, ARMY_BTL_CHARA& chara) {
    MapObject* object = ArmyMoveObject(chara);
    // Handled before the null check, because a placement must finish even when the object is gone.
    if (chara.motionKind == kArmyMotionPlace) {
        PlaceArmyChara(data, chara, object);
        return;
    }
    if (object == nullptr) return;
    const CArmyBattleGlobalParam& g = GetArmyBattleGlobalParam();
    const ARMY_CHARA_MOTION_REQUEST& r = chara.request;
    ARMY_CHARA_MOVE_STATE& m = chara.move;
    ARMY_CHARA_MOVE_WORK& w = chara.work.move;
    const uint8_t* flags = r.flags;
    const bool freeTurn = flags[kArmyMoveFreeTurn] != 0;
    const bool direct = flags[kArmyMoveDirect] != 0;
    // The turn tunings are amounts per 1/60 second; this scales them to the real frame, 2 at 30
    // frames a second.
    const float frames = dt * 60.0f;

    object->moveRequest = 0;
    // Saved before the reset, as the run hold below needs it. The early returns leave lastState at
    // stand, so a turn motion breaks a run.
    const uint32_t previousState = m.lastState;
    m.lastState = kArmyLocoStand;
    if (StepArmyTurnMotion(data, chara, *object)) return;

    const float yaw = object->rotation.y;
    // A frame without a request stands where the figure faces (its request's yaw would be 0).
    float goalYaw = r.kind != 0 ? r.yaw : yaw;
    float d = varo::WrapAnglePi(goalYaw - yaw);
    const float l2 = r.vector[0] * r.vector[0] + r.vector[2] * r.vector[2];
    bool moving = false;
    bool turnNeeded = false;
    uint32_t state = kArmyLocoStand;
    // Compared with the squared length as it is, so this tuning is a squared distance: 0.01 would
    // stop the figure within 0.1 units. targetMoveLen and the other lengths are squared in code.
    if (l2 >= g.ARMY_CHARA_STOP_THRESHOLD) {
        moving = true;
        state = kArmyLocoWalk;
        // A far target or a large angle makes the figure face where it travels; a short move at a
        // small angle keeps the requested yaw and may go sideways. Yaw 0 faces +z, so vector (1,
        // 0, 0) gives 90 degrees.
        if (std::fabs(d) >= g.targetMoveEnableAngle * kArmyMoveDegToRad || l2 >= g.targetMoveLen * g.targetMoveLen) {
            goalYaw = std::atan2(r.vector[0], r.vector[2]);
            d = varo::WrapAnglePi(goalYaw - yaw);
        }
    } else {
        turnNeeded = std::fabs(d) >= g.TURN_DIS_ROT * kArmyMoveDegToRad;
        // Standing clears speeds, clocks and accelDone, so the next move accelerates from rest.
        w = ARMY_CHARA_MOVE_WORK{};
    }

    float turnStep = 0.0f;
    // The override is used as it stands, without the degree conversion. Precedence runs from
    // summon flags through the override and the boss flag to quick or direct, then the plain
    // limit.
    if (chara.turnRateOverride != 0.0f) {
        turnStep = chara.turnRateOverride;
    } else {
        turnStep = (flags[kArmyMoveQuickTurn] != 0 || direct) ? g.LIMIT_RAD_TURN_QUICK : g.LIMIT_RAD_TURN;
        if ((chara.flags & kArmyMoveBossTurnFlag) != 0) turnStep = g.LIMIT_RAD_TURN_B_BOSS;
        turnStep *= kArmyMoveDegToRad;
    }
    if ((chara.flags & kArmyMoveSummonFlags) != 0) turnStep = g.LIMIT_RAD_TURN_NO_ACTION_M_BOSS * kArmyMoveDegToRad;
    turnStep *= frames;
    const float moveLimit =
        ((chara.flags & kArmyMoveSpecialFlags) != 0 ? g.LIMIT_RAD_MOVE_BOSS : g.LIMIT_RAD_MOVE) * kArmyMoveDegToRad * frames;

    float stepYaw = goalYaw;
    if (std::fabs(d) > turnStep) {
        stepYaw = d < 0.0f ? yaw - turnStep : yaw + turnStep;
        // The angle is too large to correct while walking, so the figure asks to turn first.
        // Direct moves and kArmyMoveNoTurnMotion skip this and turn as they go.
        if (flags[kArmyMoveNoTurnMotion] == 0 && !direct && std::fabs(d) > moveLimit) {
            turnNeeded = true;
            state = kArmyLocoTurn;
        }
    }
    const float baseRate = (chara.flags & kArmyMoveSummonFlags) != 0 ? g.M_BOSS_ROT_RATE : g.BASE_ROT_RATE;
    // Makes the smoothing independent of frame rate: a base of 0.5 over 2 frames gives 1 - 0.25 =
    // 0.75, the same as two single frames. A base above 1 can make pow return NaN, which clamp
    // passes through; the next line then turns nothing.
    const float rate = std::clamp(1.0f - std::pow(1.0f - baseRate, frames), 0.0f, 1.0f);
    const float newYaw = varo::WrapAnglePi(yaw + varo::WrapAnglePi(stepYaw - yaw) * (std::isnan(rate) ? 0.0f : rate));

    // Free turning ignores the windows opened by motions, though kArmyMoveObeyMoveWindow can still
    // bring the move window back.
    if (!freeTurn) {
        moving = moving && chara.moveWindow != 0;
        if (chara.turnWindow == 0) turnNeeded = false;
    }
    if (flags[kArmyMoveObeyMoveWindow] != 0) moving = moving && chara.moveWindow != 0;

    varo::TVector3 delta;
    bool held = false;  // a figure waiting for its action to end before it turns in place
    if (data.charaMoveLock != 0) {
        turnNeeded = false;
        if (state == kArmyLocoTurn) state = kArmyLocoStand;
    } else if (turnNeeded) {
        EA_ACT_PLAYER* player = ArmyMovePlayer(data, chara);
        // These characters turn by a left or right action instead of the yaw step. If another
        // action plays they wait, held, and try again next frame.
        if ((chara.flags & kArmyMoveSpecialFlags) != 0 && freeTurn && m.turnInstance == 0 && chara.dataFlag0 == 0 &&
            player != nullptr) {
            if (IsEaActPlaying(player, 0)) {
                moving = false;
                held = true;
            } else {
                const bool left = varo::WrapAnglePi(goalYaw - yaw) > 0.0f;
                m.turnInstance = PlayArmyMoveAction(data, chara, left ? "旋回左"_h : "旋回右"_h);
                // Set a quarter turn toward the goal, so that StepArmyTurnMotion adds only the
                // angle beyond 90 degrees unless turnExtra puts the quarter back.
                m.turnFrom = varo::WrapAnglePi(left ? yaw + kArmyMoveQuarterTurn : yaw - kArmyMoveQuarterTurn);
                m.turnTo = goalYaw;
                m.turnDone = 0.0f;
                m.turnExtra = chara.isPlayer != 0 ? (left ? kArmyMoveQuarterTurn : -kArmyMoveQuarterTurn) : 0.0f;
                return;
            }
        } else {
            moving = false;
            w = ARMY_CHARA_MOVE_WORK{};
        }
    }

    if (moving) {
        // Speeds up while the goal is beyond braking distance and the heading can be closed this
        // frame. KeepAccel overrides StopQuick, and a direct move accelerates until its clock has
        // run out once.
        const bool accelerate = (l2 >= g.BRAKE_LEN * g.BRAKE_LEN && std::fabs(d) <= turnStep && flags[kArmyMoveStopQuick] == 0) ||
                                flags[kArmyMoveKeepAccel] != 0 || (direct && w.accelDone == 0);
        // A stopped world eases nothing: the fractions apply per frame that passes.
        const bool eases = dt > 0.0f;
        if (accelerate) {
            w.brakeTime = 0.0f;
            if (AdvanceArmyMoveClock(w.accelTime, dt, g.SPEED_UP_TIME)) w.accelDone = 1;
            if (eases) ArmyMoveEase(w.baseSpeed, r.targetSpeed, ArmyEaseRise(w.accelTime, g.SPEED_UP_TIME));
            // A second speed layered on the base one for distant goals, with its own clocks. It
            // fades out separately, so the base speed carries on when the goal gets nearer.
            if (l2 >= g.SPEED_UP_LEN * g.SPEED_UP_LEN && flags[kArmyMoveNoSpeedUp] == 0) {
                w.boostBrakeTime = 0.0f;
                AdvanceArmyMoveClock(w.boostTime, dt, g.SPEED_UP_ADD_TIME);
                if (eases) ArmyMoveEase(w.boostSpeed, g.SPEED_UP_ADD_MAX_SPEED, ArmyEaseRise(w.boostTime, g.SPEED_UP_ADD_TIME));
            } else if (w.boostSpeed > 0.0f) {
                w.boostTime = 0.0f;
                AdvanceArmyMoveClock(w.boostBrakeTime, dt, g.SPEED_UP_ADD_STOP_TIME);
                if (eases) ArmyMoveEase(w.boostSpeed, 0.0f, ArmyEaseFall(w.boostBrakeTime, g.SPEED_UP_ADD_STOP_TIME));
            }
        } else {
            // A quick stop runs the brake clocks ten times as fast, so the easing fractions reach
            // 1 in a tenth of the time.
            const float step = flags[kArmyMoveStopQuick] != 0 ? dt * 10.0f : dt;
            w.accelTime = 0.0f;
            w.boostTime = 0.0f;
            AdvanceArmyMoveClock(w.brakeTime, step, g.BRAKE_STOP_TIME);
            if (eases) ArmyMoveEase(w.baseSpeed, g.BRAKE_BASE_SPEED, ArmyEaseFall(w.brakeTime, g.BRAKE_STOP_TIME));
            if (w.boostSpeed > 0.0f) {
                AdvanceArmyMoveClock(w.boostBrakeTime, step, g.BRAKE_ADD_STOP_TIME);
                if (eases) ArmyMoveEase(w.boostSpeed, 0.0f, ArmyEaseFall(w.boostBrakeTime, g.BRAKE_ADD_STOP_TIME));
            }
        }
        if (w.baseSpeed > g.RUN_ACT_SPEED) {
            state = kArmyLocoRun;
            // Keeps the run state for three more frames after the speed drops to the limit or
            // below, so a speed hovering there does not flip between run and walk.
            w.runHold = 3;
        } else if (previousState == kArmyLocoRun && w.runHold > 0) {
            --w.runHold;
            state = kArmyLocoRun;
        } else {
            w.runHold = 0;
        }
    }

    // A figure held for its turn keeps last frame's speed.
    if (!held) chara.speed = r.speedOverride > 0.0f ? r.speedOverride : w.baseSpeed + w.boostSpeed;
    if (moving) {
        if (direct) {
            // Direct moves follow the vector in all three axes, height included; the other moves
            // stay in the plane.
            const float length = std::sqrt(l2 + r.vector[1] * r.vector[1]);
            const float scale = length > 0.0f ? chara.speed * dt / length : 0.0f;
            delta = varo::TVector3(r.vector[0] * scale, r.vector[1] * scale, r.vector[2] * scale);
        } else {
            const float step = chara.speed * dt;
            const float distance = std::sqrt(l2);
            // The first form heads straight for the goal and cannot pass it: a step of 0.3 with
            // 0.2 left moves 0.2. The second goes along the new facing, so the path bends with the
            // turn.
            if (step <= g.RUN_ACT_SPEED || step > distance) {
                const float scale = distance > 0.0f ? std::fmin(step, distance) / distance : 0.0f;
                delta = varo::TVector3(r.vector[0] * scale, 0.0f, r.vector[2] * scale);
            } else {
                delta = varo::TVector3(std::sin(newYaw) * step, 0.0f, std::cos(newYaw) * step);
            }
        }
    }
    // Must come before the state is stored and sent on, since it can change it to stand.
    StepArmyWalkAction(data, chara, moving, turnNeeded, state);
    WriteArmyMoveOutput(*object, delta, held ? yaw : newYaw);
    m.lastState = state;
    SetArmyCharaActionState(data, chara.handle, state);
    chara.moving = moving ? 1 : 0;
}

void ArmyCharaKnockBack(float dt, ARMY_BTL_CHARA& chara) {
    ARMY_CHARA_MOTION_WORK& w = chara.work;
    const ARMY_CHARA_MOTION_REQUEST& r = chara.request;
    if (w.firstFrame != 0) {
        // Normalised with the height included, which is then dropped, so a steep vector pushes
        // less: (3, 4, 0) leaves 0.6 along x.
        const float length = std::sqrt(r.vector[0] * r.vector[0] + r.vector[1] * r.vector[1] + r.vector[2] * r.vector[2]);
        const float scale = length > 0.0f ? 1.0f / length : 0.0f;
        w.direction[0] = r.vector[0] * scale;
        w.direction[1] = 0.0f;
        w.direction[2] = r.vector[2] * scale;
        w.move.duration = r.duration;
        w.move.elapsed = 0.0f;
    } else {
        w.move.elapsed += dt;
        // A duration that is not above the time gone (0, negative or NaN written by a script)
        // ends it; the first frame always pushes at full strength.
        if (!(w.move.duration > w.move.elapsed)) {
            chara.motionKind = kArmyMotionNone;
            return;
        }
    }
    // A non-zero subState withholds the push, but the clock above keeps running and still ends the
    // motion.
    if (w.subState != 0) return;
    const float f = w.move.duration > 0.0f ? std::clamp(w.move.elapsed / w.move.duration, 0.0f, 1.0f) : 0.0f;
    // Starts at 10 units a second and falls with the square of the time left: 2.5 at half the
    // duration.
    const float k = (1.0f - f) * (1.0f - f) * 10.0f;
    if (MapObject* object = ArmyMoveObject(chara)) {
        // The push is a velocity (units a second) that fades out over the duration.
        object->moveRequest = 1;
        object->moveIsAbsolute = 0;
        object->moveKeepFacing = 0;
        object->moveDelta = varo::TVector3(w.direction[0] * k, 0.0f, w.direction[2] * k);
    }
}

void ArmyCharaWarp(CArmyBattleData& data, float /*dt*/, ARMY_BTL_CHARA& chara) {
    ARMY_CHARA_MOTION_WORK& work = chara.work;
    ARMY_CHARA_MOVE_WORK& w = work.move;
    const ARMY_CHARA_MOTION_REQUEST& r = chara.request;
    MapObject* object = ArmyMoveObject(chara);
    auto teleport = [&] {
        if (object == nullptr) return;
        object->placed = 1;
        object->placedPosition = varo::TVector3(w.target[0], w.target[1], w.target[2]);
        object->placedYaw = w.yaw;
        object->moveRequest = 0;
    };
    // Latched on the first step, so a request changed later does not move the destination. It
    // comes before the player check because the teleport there needs the target too.
    if (work.subState == 0) {
        w.target[0] = r.vector[0];
        w.target[1] = r.vector[1];
        w.target[2] = r.vector[2];
        w.yaw = r.yaw;
    }
    EA_ACT_PLAYER* player = ArmyMovePlayer(data, chara);
    // Without a player no action can be waited for: the figure jumps now unless it already has,
    // and the warp ends in this call.
    if (player == nullptr) {
        if (work.subState < 2) teleport();
        chara.warpDone = 1;
        w.enterInstance = w.loopInstance = w.currentInstance = 0;
        chara.motionKind = kArmyMotionNone;
        return;
    }
    switch (work.subState) {
        case 0:
            w.enterInstance = PlayArmyMoveAction(data, chara, "ワープ移動入"_h);
            w.loopInstance = StartArmyCharaActionOnce(data, nullptr, chara.handle, ARMY_CHARA_ACTION{"ワープ移動L"_h, -1.0f, 0});
            work.subState = 1;
            break;
        case 1:
            // The figure moves only once the entry action has ended. The test for 0 is needed
            // because instance 0 would ask about any action and could wait on an unrelated one.
            if (IsEaActPlaying(player, w.enterInstance) && w.enterInstance != 0) break;
            teleport();
            w.currentInstance = w.loopInstance;
            work.subState = 2;
            break;
        // Lets one frame pass between the teleport and the return action.
        case 2: work.subState = 3; break;
        case 3:
            // Without a loop action there is nothing to return from; the warp still ends.
            if (w.currentInstance != 0) w.currentInstance = PlayArmyMoveAction(data, chara, "ワープ移動戻"_h);
            work.subState = 4;
            break;
        case 4:
            if (w.currentInstance != 0 && IsEaActPlaying(player, w.currentInstance)) break;
            chara.warpDone = 1;
            work.subState = 5;
            break;
        // Reached the frame after warpDone is set, so the character is still in its warp motion
        // for one frame with the flag raised.
        default: chara.motionKind = kArmyMotionNone; break;
    }
}

}  // namespace vesk
