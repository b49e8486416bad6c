/*
 * Turns state numbers into state objects and keeps the queue through which other code forces a
 * change of field state. Requests sit in the world's fixed array, sorted by kind and packed from
 * the front, so an entry with state 0 marks the end. Pushing finds a slot and translates the kind
 * into a state; popping takes the lowest kind first and discards the rest. Two further queries
 * pick the state the field resumes in and decide whether a loaded game waits for installation.
 */
#include "game/scene/field/field_state_machine.h"

#include "engine/app/store_dialog.h"
#include "game/save/game_data_container.h"
#include "game/world/game_world.h"
#include "game/scene/field/field_core_states.h"
#include "game/scene/field/field_hand_over_states.h"
#include "game/scene/field/field_state_move_main.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/scene/scene_manager.h"
#include "game/scene/world_requests.h"
#include "game/system/run_trace.h"

namespace vesk {

const char* FieldStateName(uint8_t number) {
    // The strings must stay in enumeration order, as the number less one is the index: state 3
    // reads entry 2, "MoveMain".
    static constexpr const char* kNames[kFieldStateCount] = {
        "Init",
        "MapInit",
        "MoveMain",
        "PreMapJump",
        "MapJump",
        "PhaseUpdate",
        "Event",
        "Menu",
        "Battle",
        "ArmyBattle",
        "RandomDungeonSetup",
        "RandomDungeonInit",
        "ShipSwitching",
        "AirShip",
        "Kingdom",
        "GameOver",
        "Install",
    };
    return number >= 1 && number <= kFieldStateCount ? kNames[number - 1] : "?";
}

void TraceFieldState(uint8_t number) {
    TraceSceneState("SceneRpg", number);
    TraceRoad("field state %u (%s)", number, FieldStateName(number));
}

CRpgStateMachine::State* CRpgStateMachine::MakeState(uint8_t number) {
    switch (number) {
        case kFieldStateInit: return Build<InitState>();
        case kFieldStateMapInit: return Build<MapInitState>();
        case kFieldStateMoveMain: return Build<MoveMainState>();
        case kFieldStatePreMapJump: return Build<PreMapJumpState>();
        case kFieldStateMapJump: return Build<MapJumpState>();
        case kFieldStatePhaseUpdate: return Build<PhaseUpdateState>();
        case kFieldStateEvent: return Build<EventState>();
        case kFieldStateMenu: return Build<MenuState>();
        case kFieldStateBattle: return Build<BattleState>();
        case kFieldStateArmyBattle: return Build<ArmyBattleState>();
        case kFieldStateRandomDungeonSetup: return Build<RandomDungeonSetupState>();
        case kFieldStateRandomDungeonInit: return Build<RandomDungeonInitState>();
        case kFieldStateShipSwitching: return Build<ShipSwitchingState>();
        case kFieldStateAirShip: return Build<AirShipState>();
        case kFieldStateKingdom: return Build<KingdomState>();
        case kFieldStateGameOver: return Build<GameOverState>();
        case kFieldStateInstall: return Build<InstallState>();
        default: return nullptr;
    }
}

namespace {

constexpr uint32_t kQueueSize = CScnGameWorld::kStateRequestCount;

uint8_t StateOfRequestKind(int32_t kind) {
    switch (kind) {
        case kFieldRequestPhaseUpdate: return kFieldStatePhaseUpdate;
        case kFieldRequestMapJump: return kFieldStatePreMapJump;
        case kFieldRequestEvent: return kFieldStateEvent;
        case kFieldRequestMenu: return kFieldStateMenu;
        case kFieldRequestGameOver: return kFieldStateGameOver;
        default: return 0;
    }
}

// Must accept every state that StateOfRequestKind can return except 0; a kind added there alone
// would be queued and then dropped by the pop.
bool IsPoppableState(uint8_t state) {
    return state == kFieldStatePreMapJump || state == kFieldStatePhaseUpdate || state == kFieldStateEvent ||
           state == kFieldStateMenu || state == kFieldStateGameOver;
}

}  // namespace

// The caller must give the returned entry a nonzero state, since scans stop at the first 0. With
// kinds 2, 3, 5 queued, a new 3 passes the equal one, moves 5 to index 3 and gets index 2.
FieldStateRequest* FindFieldStateRequestSlot(CScnGameWorld& world, int32_t kind) {
    FieldStateRequest* queue = world.GetStateRequests();
    for (uint32_t i = 0; i < kQueueSize; ++i) {
        if (queue[i].state == 0) return &queue[i];
        if (queue[i].kind > kind) {
            // Copies from the tail down, so each entry is read before it is overwritten.
            for (uint32_t j = kQueueSize - 1; j > i; --j) queue[j] = queue[j - 1];
            // Clears what the shifted request left here, so none of its fields carry over into the
            // new one.
            queue[i] = FieldStateRequest{};
            return &queue[i];
        }
    }
    return nullptr;
}

FieldStateRequest* PushFieldStateRequest(CScnGameWorld& world, int32_t kind) {
    FieldStateRequest* entry = FindFieldStateRequestSlot(world, kind);
    if (entry == nullptr) return nullptr;
    const uint8_t state = StateOfRequestKind(kind);
    entry->state = state;
    if (state != 0) entry->kind = kind;
    return entry;
}

uint8_t PopFieldStateRequest(CScnGameWorld& world) {
    FieldStateRequest* queue = world.GetStateRequests();
    while (queue[0].state != 0) {
        // Read before the pop, which changes what stands at the front.
        const uint8_t head = queue[0].state;
        PopSceneStateRequest(world);
        if (IsPoppableState(head)) {
            // Entries behind the taken one would otherwise fire frames later, out of turn.
            for (uint32_t j = 0; j < kQueueSize; ++j) queue[j] = FieldStateRequest{};
            return head;
        }
    }
    return 0;
}

// Without a world this falls back to free movement.
uint8_t GetFieldResumeState() {
    const CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && world->IsAirshipRiding() ? kFieldStateAirShip : kFieldStateMoveMain;
}

bool IsInstallWaitNeeded() {
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return false;
    if (data->phaseStatus.m_Parmanent.m_currentPhase.chapter_no <= 1) return false;
    const varo::INSTALL_INFO& info = varo::GetInstallInfo();
    // Only ready at 1 together with second at 0 lets the field go on without waiting.
    return info.ready != 1 || info.second != 0;
}

}  // namespace vesk
