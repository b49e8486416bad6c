// The party-leader routines.
#include "game/battle/btl_ai_routines_leader.h"

#include <cmath>

#include "engine/foundation/math.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_ai_move.h"
#include "game/battle/btl_ai_routines_step.h"
#include "game/battle/btl_cmd_list.h"
#include "game/battle/btl_cmd_queries.h"
#include "game/chara/chara_ctrl_action.h"
#include "game/world/behavior_geometry.h"
#include "game/world/field_party.h"
#include "game/world/game_world.h"
#include "game/world/map_object.h"

namespace vesk {

namespace btl_ai_routines_leader_detail {

// Steers a character on a circle round the controlled party member. The leader is looked up again
// on each call, from the controlled party slot through its battle character to its map object, so
// the circle follows a moving leader or a change of control. Each call aims a little further round
// from where the character stands now, and the run timer and last move vector are kept in the move
// unit.
constexpr float kCircleLeaderRunTime = 3.0f;
constexpr float kLeaderDegToRad = 3.14159265f / 180.0f;

}  // namespace btl_ai_routines_leader_detail

// Both outputs are cleared first and written together at the end, so a false answer cannot leave
// one of them set.
bool FindAiMoveLeader(BtlCharaWork** outChara, MapObject** outObject) {
    *outChara = nullptr;
    *outObject = nullptr;
    const CScnGameWorld* world = GetScnGameWorld();
    CBattleManager* battle = GetBattleManager();
    if (world == nullptr || battle == nullptr) return false;
    const uint32_t slot = GetControlledPartySlot(*world);
    // A slot number past the party slots is turned away before it is used as an index.
    if (slot >= kFieldPartySlotCount) return false;
    const uint32_t handle = world->GetFieldPartySlot(slot).battleCharaHandle;
    BtlCharaWork* leader = handle != 0 ? battle->GetChara(handle) : nullptr;
    MapObject* object = leader != nullptr ? GetBtlCharaMapObject(*leader) : nullptr;
    if (object == nullptr) return false;
    *outChara = leader;
    *outObject = object;
    return true;
}

int32_t AiMoveCircleLeader(BtlAiRoutineContext* context, varo::ParamValue* parameters) {
    using namespace btl_ai_routines_leader_detail;
    CBattleManager* battle = GetBattleManager();
    BtlCharaWork* chara = battle != nullptr ? battle->GetChara(context->charaHandle) : nullptr;
    MapObject* object = GetBtlCharaMapObject(chara);
    if (object == nullptr) return kAiMoveFailed;
    varo::CObject* model = GetBtlCmdOwnerModel(*chara);
    CCharaCtrlAction* control = model != nullptr ? FindCharaCtrlAction(model) : nullptr;
    if (control == nullptr) return kAiMoveFailed;
    BtlCharaWork* leader = nullptr;
    MapObject* leaderObject = nullptr;
    if (!FindAiMoveLeader(&leader, &leaderObject)) return kAiMoveFailed;

    BtlAiMove& move = *context->move;
    // Set on the first call, which then goes on to request a move as well.
    if (context->started != 0) move.moveTimer = GetAiMoveParamFloatOr(parameters, 3, kCircleLeaderRunTime);
    if (move.moveTimer < 0.0f) return kAiMoveFinished;

    const varo::TVector3 fromLeader = Horizontal(Sub3(object->position, leaderObject->position));
    const float rate = GetAiMoveParamFloat(parameters, 0);
    const float radius = GetAiMoveParamFloat(parameters, 1);
    // At 90 degrees per second and a dt of 1/30, the aim lies 3 degrees ahead: from heading 10 to
    // 13. With radius 4 the goal is about 0.90 in x and 3.90 in z from the leader. A negative rate
    // circles the other way, and a blocked character's aim does not run ahead, because the heading
    // comes from its real position.
    const float a = varo::WrapAnglePi(AngleOf(fromLeader) + rate * context->dt * kLeaderDegToRad);
    const varo::TVector3 goal(leaderObject->position.x + std::sin(a) * radius, leaderObject->position.y,
                              leaderObject->position.z + std::cos(a) * radius);
    move.moveDir = Sub3(goal, object->position);

    CtrlActMoveRequest request;
    request.x = move.moveDir.x;
    request.y = move.moveDir.y;
    request.z = move.moveDir.z;
    request.speedScale = 1.0f;
    request.options[1] = 1;
    if (MayRequestAiMove(model)) control->AddMove(request);
    return kAiMoveRunning;
}

}  // namespace vesk
