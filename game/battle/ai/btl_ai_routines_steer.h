// The steering pieces the walking routines of the move unit share: the command-object obstacle
// query, the turn toward an object, the two reserved avoid steps, the probes they use and the
// move request they all send. BtlAiMove::AvoidObstacle and BtlAiMove::SlideAlongWall are built
// here too. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {
class CObject;
}

namespace vesk {

class CBattleManager;
class CCharaCtrlAction;
struct BtlAiMove;
struct BtlCharaWork;
struct MapObject;

// What the obstacle query found: the way out of the volume (horizontal; zero when the way leads
// through its centre) and the battle character owning the object.
struct BtlCmdObjObstacle {
    varo::TVector3 escape;
    uint32_t owner = 0;
};
// True when the segment from `position` along the unit `direction` (as long as the character's
// capsule radius + 3.0) comes within the volume of an active command object of the side opposing
// `chara`, widened by the capsule radius + 1.0. The nearest such object answers.
bool FindCmdObjObstacle(CBattleManager& manager, const BtlCharaWork& chara, const varo::TVector3& position,
                        const varo::TVector3& direction, BtlCmdObjObstacle* out);

// A scene ray through the character probe filter: hit distance and normal on a hit.
struct AiSteerHit {
    float distance = 0.0f;
    varo::TVector3 normal;
};
bool ProbeAiSteerRay(const varo::TVector3& origin, const varo::TVector3& direction, float length,
                     AiSteerHit* hit);

// The actor whose parameter id is "para_cp00011" or "para_cp00011b": no avoid step after a
// deflection, no stuck handling, and a few further exemptions in the routines.
bool IsAiMoveSpecialChara(const BtlCharaWork& chara);

// The character's model with its control-action component, or null.
CCharaCtrlAction* FindAiMoveControl(const BtlCharaWork& chara, varo::CObject** model);
// A move request (turn angle 0, speed rate 1.0, style bytes {0, 1, 0, 0}) along `vector` with
// `lookAt` (a field object handle, 0 none), subject to the request guard.
void SendAiMoveVector(varo::CObject* model, CCharaCtrlAction& control, const varo::TVector3& vector,
                      uint32_t lookAt);
// A turn request by `angle` from the facing with `lookAt` and the style bytes given.
void SendAiTurn(varo::CObject* model, CCharaCtrlAction& control, float angle, uint32_t lookAt,
                uint8_t style1);

// A party-side character turns toward `goal` while it is 5 degrees or more off its facing: true
// when a turn request was made (the routine keeps running), false otherwise (it ends). Always
// false for the other characters.
bool AddTurnToObjectRequest(const BtlCharaWork& chara, const MapObject* object, const MapObject* goal,
                            bool partySide);
// "avoid_step_front" reserved toward `direction` (no target, keep rates, not replaced, not forced).
void ReserveAvoidStepToward(const BtlCharaWork& chara, const MapObject& object,
                            const varo::TVector3& direction);
// A party character (side bit 0) with a capsule steps sideways off `direction`, the drawn side
// first, the other when that is blocked, straight back when both are.
void ReserveUnstickStep(const BtlCharaWork& chara, const MapObject& object, const varo::TVector3& direction);

// The obstacle steps the walking routines share once their direction is set: obstacle
// avoidance (from the remembered deflection while deflected, when `fromDeflection`), the turn of a
// blocked character, the end after a deflection that is gone (with a party-side avoid step unless
// the character is exempt), and, with `stuckHandling`, the unstick step of a stuck party
// character and the wall slide after it. Answers -1 to go on (`direction` then carries the
// avoidance's way when `deflectedNow`), else the routine's result.
struct AiObstacleSteps {
    BtlAiMove* move = nullptr;
    const BtlCharaWork* chara = nullptr;
    const MapObject* object = nullptr;
    const MapObject* goal = nullptr;
    float side = 0.0f;
    bool fromDeflection = true;
    bool partySide = false;
    bool exempt = false;  // no avoid step after a deflection and no stuck handling
    bool stuckHandling = false;
    uint32_t actionState = 0;
    float dt = 0.0f;
};
int32_t RunAiObstacleSteps(const AiObstacleSteps& steps, varo::TVector3* direction, bool* deflectedNow);

// The side (+1 or -1) a curve bent by `bend` starts to: toward the target when it lies 5 degrees
// or more off the facing (`rel`, the target's angle from the facing), else drawn on channel 0;
// then the bent start that stays nearer to the home circle's centre.
float ChooseAiCurveSide(const BtlAiMove& move, const varo::TVector3& own, const varo::TVector3& u, float rel,
                        float bend);

// `v` turned about the vertical axis: its heading atan2(x, z) grows by `angle`.
varo::TVector3 TurnAiMoveVector(const varo::TVector3& v, float angle);

}  // namespace vesk
