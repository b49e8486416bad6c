// The unit-task handlers' shared pieces, kept in funya_commands.cpp, and the fight and squad task
// handlers of funya_attack_tasks.cpp that the task table there names. Only the funya command
// code includes this header.
#pragma once

#include <cstdint>

#include "game/funya/funya_chara.h"
#include "game/funya/funya_commands.h"
#include "game/funya/funya_units.h"

namespace vesk {

struct MapObject;
class CBattleManager;
class CBattleCharaPartData;

namespace funya_commands_detail {

// What a task works on; every pointer set, or the task ends.
struct TaskSubject {
    FUNYA_UNIT* unit = nullptr;
    FUNYA_CHARA* chara = nullptr;
    FUNYA_TASK_SLOT* slot = nullptr;
    CFunyaCharaManager* charas = nullptr;
};

inline constexpr float kFacingTolerance = 0.2617994f;  // 15 degrees
inline constexpr float kFunyaTaskPi = 3.14159265f;

// A uniform draw in [0, 1] from random channel 5.
float CommandDraw5();
bool IsLeaderUnit(const FUNYA_UNIT& unit);
FUNYA_CMD CommandFor(int32_t index, uint32_t unit);
bool ResolveTask(FUNYA_CMD_CTX& context, const FUNYA_TASK& task, TaskSubject& out);
// Busy: an action that carries a jump plays.
bool IsCharaBusy(const FUNYA_CHARA& chara);
FUNYA_ACTION_REQ ActionNamed(uint32_t action);
// Plays the action and makes it the slot's current action, which later tasks wait for.
void PlayTaskAction(TaskSubject& subject, uint32_t action);
MapObject* FieldObjectOf(uint32_t handle);
int32_t RunFollowTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task);
float WrapFunyaAngle(float angle);
// A turn in place to the yaw, or toward (x, z), unless the unit already faces it; true when facing.
bool TurnTowardYaw(TaskSubject& subject, const MapObject& self, float yaw);
bool TurnTowardPoint(TaskSubject& subject, const MapObject& self, float x, float z);
// The field object of a battle-character target while that character is active; null otherwise.
MapObject* ActiveBattleTargetObject(const FUNYA_TARGET& target);
// A battle character's part that a funya steers round or strikes at: enabled and still breakable,
// or one the targeting aims at; its world place is its first collision shape's. False for a part
// with no collision of its own.
bool FunyaPartObstaclePosition(CBattleManager& battle, const CBattleCharaPartData& part, varo::TVector3& out);
// Where a funya aims at a battle-character target: the place of the part the targeting picks on
// it when that part has one, else the character's own. False when the target is not active.
bool FunyaAimPoint(const FUNYA_TARGET& target, varo::TVector3& out);
float HorizontalDistanceSquared(const MapObject& a, const MapObject& b);
bool HasCmdParam(const FUNYA_CMD_PARAMS& params, uint32_t nameHash);

// ---- funya_walk_task.cpp ----
int32_t RunWalkAndFaceTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task);      // 1

// ---- funya_attack_tasks.cpp ----
int32_t RunHeldAttackTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task);       // 2
int32_t RunBattleMoveTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task);       // 3
int32_t RunAttackRequestTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task);    // 4
int32_t RunOrderedCommandTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task);   // 5 and 6
int32_t RunStrongBlowTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task);       // 11
int32_t RunKnockOverTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task);        // 13
int32_t RunPlayMotionTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task);       // 18
int32_t RunSquadMotionTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task);      // 23
int32_t RunHitAwayTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task);          // 25

}  // namespace funya_commands_detail
}  // namespace vesk
