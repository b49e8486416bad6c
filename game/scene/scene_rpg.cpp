#include "game/scene/scene_rpg.h"

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/input/input_ctrl_list.h"
#include "game/data/data_groups.h"
#include "game/field/drop_items.h"
#include "game/field/game_system_global_param.h"
#include "game/field/game_world.h"
#include "game/field/world_camera.h"
#include "game/field/world_events.h"
#include "game/field/world_hud.h"
#include "game/save/game_system_registry.h"
#include "game/scene/field_steps.h"

namespace vesk {

using varo::operator""_h;

namespace {

CSceneRpg* g_pCurrentFieldScene = nullptr;

varo::CInputCtrl* FindRpgControl() {
    return varo::GetInputCtrlList().Find("RPG_CTRL"_h);
}

bool IsSequenceLoading(varo::vrqCSequence_Res* const* slot) {
    return slot != nullptr && *slot != nullptr && (*slot)->IsLoadPending();
}

// The field's share of the world at its start: the timer list, both trigger runners enabled, the
// common trigger sequence and the quest trigger sequences requested, the info queues bound.
void StartWorldForField(CScnGameWorld& world) {
    if (!world.GetTimers().IsCreated()) world.GetTimers().Create(CScnGameWorld::kTimerAreaId, CScnGameWorld::kTimerCapacity);
    world.GetGeneralTriggerRunner().Init(CScnGameWorld::kGeneralRunnerCapacity);
    world.GetQuestTriggerRunner().Init(CScnGameWorld::kQuestRunnerCapacity);
    varo::vrqCSequence_Res** commonTrigger = world.GetSequenceSlot(kWorldSeqCommonTrigger);
    if (*commonTrigger == nullptr) {
        TextTagArgs tags;
        LoadNamedScript(commonTrigger, "SeqResCommonTrigger"_h, &InitTextTagArgs(tags));
    }
    LoadQuestTriggerSequences(world);
    InitInfoQueues(world);
}

// The sequences the runners play, bound once they have loaded.
bool BindWorldSequences(CScnGameWorld& world) {
    if (IsSequenceLoading(world.GetSequenceSlot(kWorldSeqCommon)) ||
        IsSequenceLoading(world.GetSequenceSlot(kWorldSeqCommonTrigger)) || IsQuestTriggerSequenceLoading(world))
        return false;
    CTriggerScriptRunner& general = world.GetGeneralTriggerRunner();
    for (uint32_t slot : {kWorldSeqCommon, kWorldSeqCommonTrigger}) {
        varo::vrqCSequence_Res* resource = *world.GetSequenceSlot(slot);
        if (resource != nullptr) general.BindSequence(resource->GetNameHash());
    }
    BindQuestTriggerSequences(world);
    return true;
}

// The field's share of the world at its end: the timers and the field's sequences released, both
// runners cleared and disabled.
void EndWorldForField(CScnGameWorld& world) {
    world.GetTimers().Release();
    varo::vrqCSequence_Res** commonTrigger = world.GetSequenceSlot(kWorldSeqCommonTrigger);
    if (*commonTrigger != nullptr) varo::ReleaseSequenceResource(commonTrigger);
    ReleaseQuestTriggerSequences(world);
    world.GetGeneralTriggerRunner().Reset();
    world.GetQuestTriggerRunner().Reset();
    ClearAllInfoQueues(world);
}

}  // namespace

CSceneRpg* CurrentFieldScene() { return g_pCurrentFieldScene; }

bool WrapWorldMapPoint(float& x, float& z) {
    if (x >= -1110.0f && x <= 1710.0f && z >= -1510.0f && z <= 910.0f) return false;
    x = x - std::floor((x + 1100.0f) / 2800.0f) * 2800.0f;
    z = z - std::floor((z + 1500.0f) / 2400.0f) * 2400.0f;
    return true;
}

CSceneRpg::~CSceneRpg() {
    // A scene destroyed without its end (a failed start) must not leave the steps running.
    if (g_pCurrentFieldScene == this) {
        SetFieldStepsActive(false, false);
        g_pCurrentFieldScene = nullptr;
    }
}

void CSceneRpg::OnStart() {
    m_stepsStarted = 0;
    m_machine.SetPreviousNumber(0);
    m_machine.Reset();
    m_sequencesBound = 0;
    if (CScnGameWorld* world = GetScnGameWorld()) StartWorldForField(*world);
    m_pSteps = GetFieldStepTypes();
    g_pCurrentFieldScene = this;
    SetFieldStepsActive(true, false);
    if (CScnGameWorld* world = GetScnGameWorld()) world->SetFieldActive(true);
}

bool CSceneRpg::IsReady() {
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr && m_sequencesBound == 0) {
        if (!BindWorldSequences(*world)) return false;
        m_sequencesBound = 1;
    }
    return true;
}

void CSceneRpg::OnEnd() {
    SetFieldStepsActive(false, false);
    m_pSteps = nullptr;
    if (g_pCurrentFieldScene == this) g_pCurrentFieldScene = nullptr;
    if (CScnGameWorld* world = GetScnGameWorld()) {
        world->SetFieldActive(false);
        EndWorldForField(*world);
    }
    // The field managers (the world among them) back to their state before the field.
    ResetGameSystems();
}

void CSceneRpg::UpdatePhase1(float) {}

void CSceneRpg::UpdatePhase2(float deltaTime) {
    FieldStateContext context = CRpgStateMachine::MakeStepContext(this, FindRpgControl(), deltaTime);
    if (m_machine.GetState() == nullptr) m_machine.StartCurrent(context);
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr) {
        world->GetStateRequests()[0] = FieldStateRequest{};
        // The trigger scripts of this frame run before the state's step, so a request one of
        // them files acts in this frame.
        UpdateTriggerScriptRunners(*world);
        UpdateEventRequests(*world);
    }
    bool finished = true;
    if (m_machine.GetState() != nullptr) finished = m_machine.UpdateCurrent(context);
    if (world != nullptr && world->GetStateRequests()[0].state != 0) {
        const uint8_t next = PopFieldStateRequest(*world);
        if (next != 0) {
            context.nextState = next;
            if (m_machine.GetState() != nullptr) m_machine.Change(context);
            return;
        }
    }
    if (finished && m_machine.GetState() != nullptr) m_machine.Change(context);
}

void CSceneRpg::UpdatePhase4(float deltaTime) {
    // The field camera update; its drop-item lighting pass comes after the characters' light.
    if (CDropItemManager* drops = GetDropItemManager()) drops->UpdateLighting(deltaTime);
    // The camera step's end: a camera parameter override given during the frame is used up.
    if (CScnGameWorld* world = GetScnGameWorld()) ConsumeCameraOverride(*world);
}

void CSceneRpg::UpdatePhase8(float) {
    // A forced light refresh reserved during the frame is spent by the light pass that follows.
    GetGameSystemGlobalParam().isReserveLightUpdateForce = false;
}

void CSceneRpg::SetHidden(bool hidden) {
    if (g_pCurrentFieldScene == this) SetFieldStepsActive(!hidden, true);
    if (CScnGameWorld* world = GetScnGameWorld()) world->SetFieldActive(!hidden);
}

}  // namespace vesk
