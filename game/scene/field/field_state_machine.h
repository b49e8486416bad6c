// The field scene's state machine: the 17 field states, the request queue other code files to
// force a change of state, and the resume rule. A state never switches by itself: it finishes and
// names its successor, or files a request and finishes; the field scene's frame step changes
// state. Main thread only.
#pragma once

#include <cstdint>

#include "game/scene/state_machine.h"

namespace vesk {

class CSceneRpg;
class CScnGameWorld;
struct FieldStateRequest;

enum FieldStateNumber : uint8_t {
    kFieldStateInit = 1,
    kFieldStateMapInit = 2,
    kFieldStateMoveMain = 3,
    kFieldStatePreMapJump = 4,
    kFieldStateMapJump = 5,
    kFieldStatePhaseUpdate = 6,
    kFieldStateEvent = 7,
    kFieldStateMenu = 8,
    kFieldStateBattle = 9,
    kFieldStateArmyBattle = 10,
    kFieldStateRandomDungeonSetup = 11,
    kFieldStateRandomDungeonInit = 12,
    kFieldStateShipSwitching = 13,
    kFieldStateAirShip = 14,
    kFieldStateKingdom = 15,
    kFieldStateGameOver = 16,
    kFieldStateInstall = 17,
};
inline constexpr uint8_t kFieldStateCount = 17;

// The state's name as the enumeration gives it ("MoveMain"); "?" outside 1..17.
const char* FieldStateName(uint8_t number);
// The run trace's line of a field state entered, and the road trace's
// ("field state 3 (MoveMain)").
void TraceFieldState(uint8_t number);

// Request kinds of the field state request queue, each asking for one state.
enum FieldStateRequestKind : int32_t {
    kFieldRequestPhaseUpdate = 1,
    kFieldRequestMapJump = 2,
    kFieldRequestEvent = 3,
    kFieldRequestMenu = 4,
    kFieldRequestGameOver = 5,
};

using FieldStateContext = StateStepContext<CSceneRpg>;
using IFieldState = ISceneState<CSceneRpg>;

class CRpgStateMachine final : public IStateMachine<CSceneRpg> {
public:
    // The field state of `number`, built in the storage; null for 0 and numbers above 17.
    State* MakeState(uint8_t number) override;
};

// A free queue entry for a request of `kind`, keeping the queue ordered by kind (equal kinds keep
// their order): entries of a greater kind move one place towards the tail (the last falls off);
// null when all eight hold requests.
FieldStateRequest* FindFieldStateRequestSlot(CScnGameWorld& world, int32_t kind);
// Files a request: the entry taken, or null when the queue is full. A kind outside 1..5 leaves
// the entry's kind untouched and its state 0.
FieldStateRequest* PushFieldStateRequest(CScnGameWorld& world, int32_t kind);
// The state to switch to, or 0: entries are taken from the head until one asks for state 4, 6,
// 7, 8 or 16 (others are dropped); after a taken request the rest of the queue is emptied, so at
// most one request takes effect per frame.
uint8_t PopFieldStateRequest(CScnGameWorld& world);
// The state every resume of the field goes to: 14 while the player rides the airship, else 3.
uint8_t GetFieldResumeState();
// Whether the field must wait for the data installation: the story is past chapter 1 and the
// install manager still installs.
bool IsInstallWaitNeeded();

}  // namespace vesk
