// The army characters' movement: the motions that turn a character's motion request of the frame
// into a frame displacement and a yaw for its field object and a locomotion state (the move-and-
// turn controller with its acceleration, braking and turn-in-place motions; placing; knock-back;
// warp). The AI and the commands only write requests; the characters' update runs these once a
// frame for the kind playing. Main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

struct CArmyBattleData;
struct ARMY_BTL_CHARA;
struct MapObject;

// The request's flag bytes the movement reads (the leave motions read the fifth and ninth).
inline constexpr uint32_t kArmyMoveFreeTurn = 0;  // the action's windows do not hold moving and turning
inline constexpr uint32_t kArmyMoveStopQuick = 1;  // always brake, ten times faster
inline constexpr uint32_t kArmyMoveNoSpeedUp = 2;
inline constexpr uint32_t kArmyMoveKeepAccel = 3;
inline constexpr uint32_t kArmyMoveNoTurnMotion = 5;
inline constexpr uint32_t kArmyMoveDirect = 6;  // along the whole 3-D vector, quick turns, no turn motion
inline constexpr uint32_t kArmyMoveQuickTurn = 7;
inline constexpr uint32_t kArmyMoveObeyMoveWindow = 9;

// Locomotion states, written to `lastState`.
inline constexpr uint32_t kArmyLocoStand = 0;
inline constexpr uint32_t kArmyLocoWalk = 1;
inline constexpr uint32_t kArmyLocoRun = 2;
inline constexpr uint32_t kArmyLocoTurn = 3;

// The movement's part of a character's motion work area (cleared with it whenever the motion
// kind changes; the move controller also clears its speeds whenever the character stands still).
struct ARMY_CHARA_MOVE_WORK {
    // The move controller's speeds and their easing clocks (seconds).
    float baseSpeed = 0.0f;
    float accelTime = 0.0f;
    float boostSpeed = 0.0f;
    float boostTime = 0.0f;
    float brakeTime = 0.0f;
    float boostBrakeTime = 0.0f;
    uint8_t runHold = 0;  // frames the run state still holds
    uint8_t accelDone = 0;
    // Knock-back: its length and the time gone.
    float duration = 0.0f;
    float elapsed = 0.0f;
    // Warp: the enter and loop actions, the one current, where it goes and its heading.
    uint32_t enterInstance = 0;
    uint32_t loopInstance = 0;
    uint32_t currentInstance = 0;
    float target[3] = {};
    float yaw = 0.0f;
};

// What the movement keeps across motions: the turn-in-place and walk actions, the turn motion's
// angles, the state written last frame and the placing state.
struct ARMY_CHARA_MOVE_STATE {
    uint32_t turnInstance = 0;
    uint32_t walkInstance = 0;
    uint8_t walkStopping = 0;
    uint8_t turnEnded = 0;  // set when a turn motion has played out
    float turnDone = 0.0f;
    float turnFrom = 0.0f;
    float turnTo = 0.0f;
    float turnExtra = 0.0f;
    uint32_t lastState = kArmyLocoStand;
    // 1: the next place is a quiet one (it becomes 2); otherwise a placed figure fades in.
    uint8_t placeState = 0;
};

// The easing of every speed: over a period T with the time t (clamped to [0, T]) the fraction of
// the way to its goal a speed moves this frame: t(t+1)/(T(T+1)) rising, t(2T-t+1)/(T(T+1))
// falling. A period that is not above 0 (scripts may write any value) moves it all the way.
float ArmyEaseRise(float t, float period);
float ArmyEaseFall(float t, float period);

// The frame's output to a field object: a per-frame displacement and the yaw to face. The yaw is
// handed over even when the figure stands, so that turning in place shows.
void WriteArmyMoveOutput(MapObject& object, const varo::TVector3& delta, float yaw);

// Kinds 1 (move and turn) and 4 (place).
void ArmyCharaMoveTurn(CArmyBattleData& data, float dt, ARMY_BTL_CHARA& chara);
// Kind 2: pushed along the request's horizontal direction, fading out over its duration.
void ArmyCharaKnockBack(float dt, ARMY_BTL_CHARA& chara);
// Kind 3: the warp's enter action, the jump to the request's position, the return action.
void ArmyCharaWarp(CArmyBattleData& data, float dt, ARMY_BTL_CHARA& chara);

}  // namespace vesk
