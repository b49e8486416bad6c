// Field state 6: the story moves from the current phase to the next one. It loads the phase's
// data group and its two sequences (unless the phase's data is already there), makes the next
// phase current, runs the phase's command label "PhCmd_<chapter>_<phase>" to its end and fires
// the phase trigger (neither after a loaded game, whose phase ran before it was saved), puts the
// line-up the new phase demands in place and sets the field's party, people and objects up for
// it, waits until they are built and resumes the field.
#include <cstdio>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/script/res_script_kinds.h"
#include "game/effect/game_effect_manager.h"
#include "game/field/party/field_party_setup.h"
#include "game/save/flags/funya_ctrl_flags.h"
#include "game/funya/funya_manager.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/world/map/map_queries.h"
#include "game/save/access/party_phase_operations.h"
#include "game/data/data_groups.h"
#include "game/save/game_data_container.h"
#include "game/data/maps/map_config.h"
#include "game/data/events/phase_config.h"
#include "game/world/map/check_areas.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/field/npc/npc_controller.h"
#include "game/world/trigger_scripts.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/save/game_save_control.h"
#include "game/scene/field/field_core_states.h"
#include "game/scene/scene_manager.h"
#include "game/world/scene_state_trg.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
using varo::operator""_h;

namespace field_state_phase_update_detail {

enum : uint8_t { kStepLoad = 0, kStepWaitLoad = 1, kStepSettle = 2, kStepStartSequence = 3, kStepRun = 4, kStepWait = 5 };
enum : uint8_t { kSaveNone = 0, kSaveAtNextMapEntry = 1, kSaveSnapshot = 2 };
constexpr uint8_t kTriggerPhaseUpdated = 60;
constexpr uint8_t kSnapshotOfPhase = 2;
// A command label runs to its end within the frame; one that is still running after this many
// resumptions waits on something no frame will bring here and is stopped.
constexpr uint32_t kLabelResumeLimit = 64;

const GDSPhaseConfig* Phases() {
    const GameDataRoot* root = GetGameDataRoot();
    const auto* phases = root != nullptr ? root->GetTable<GDSPhaseConfig>(GameDataSlot::PhaseConfig) : nullptr;
    return phases != nullptr && phases->IsLoaded() ? phases : nullptr;
}

varo::vrqCSequence_Res** PhaseSlot(CScnGameWorld& world, uint32_t slot) {
    return world.GetSequenceSlot(slot);
}

bool IsSequenceBusy(const varo::vrqCSequence_Res* resource) {
    return resource != nullptr && resource->IsLoadPending();
}

// The previous phase's two sequences and data group given back (the runner lets go of the
// trigger sequence first).
void ReleasePhaseData(CScnGameWorld& world) {
    varo::vrqCSequence_Res** trigger = PhaseSlot(world, kWorldSeqPhaseTrigger);
    if (*trigger != nullptr) {
        world.GetGeneralTriggerRunner().UnbindSequence((*trigger)->GetNameHash());
        varo::ReleaseSequenceResource(trigger);
    }
    varo::vrqCSequence_Res** phase = PhaseSlot(world, kWorldSeqPhase);
    if (*phase != nullptr) varo::ReleaseSequenceResource(phase);
    ReleaseGameDataPhase();
}

void RequestPhaseData(CScnGameWorld& world, const GameDataTableSet& data) {
    char chapter[8];
    std::snprintf(chapter, sizeof chapter, "%02u", data.phaseStatus.m_Parmanent.m_nextPhase.chapter_no % 100u);
    const MAP_DATA_INFO* map = FindMapConfigData(world.GetWorldMapId());
    TextTagArgs tags;
    InitTextTagArgs(tags);
    tags.Add("CHAPTER"_h, chapter);
    tags.Add("MAP"_h, map != nullptr && map->code != nullptr ? map->code : "");
    RequestGameDataPhase(&tags);
    LoadNamedScript(PhaseSlot(world, kWorldSeqPhaseTrigger), "PhaseTriggerConfigSequence"_h, &tags);
    LoadNamedScript(PhaseSlot(world, kWorldSeqPhase), "PhaseConfigSequence"_h, &tags);
}

// The phase's command label run to its end now. A label that still waits after the limit is
// stopped and reported rather than holding the frame.
void RunPhaseCommands(varo::vrqCSequence_Obj& sequence, const PHASE_INFO& phase) {
    char label[32];
    std::snprintf(label, sizeof label, "PhCmd_%u_%u", phase.chapter_no, phase.sub_phase_no);
    if (!sequence.Start(varo::CalcNameHash(label))) return;
    uint32_t resumes = 0;
    while (sequence.Run()) {
        if (++resumes < kLabelResumeLimit) continue;
        varo::ReportBadData({"PhaseConfigSequence", varo::kNoDataOffset, label, 0},
                            "the phase command label still waits after %u resumptions; it is stopped",
                            kLabelResumeLimit);
        sequence.Stop();
        break;
    }
}

}  // namespace field_state_phase_update_detail

using namespace field_state_phase_update_detail;

void PhaseUpdateState::Enter(FieldStateContext&) {
    TraceFieldState(kFieldStatePhaseUpdate);
    m_enemiesPending = 0;
    m_step = kStepLoad;
    m_sequence.Clear();
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return;
    const PHASE_INFO& next = data->phaseStatus.m_Parmanent.m_nextPhase;
    const GDSPhaseConfig* phases = Phases();
    const PHASE_DATA* record = phases != nullptr ? phases->FindPhase(next.chapter_no, next.sub_phase_no) : nullptr;
    const bool advance = data->playRun.phaseUpdateMode == PlayRunState::kPhaseAdvance;
    if (record != nullptr && advance) m_step = kStepSettle;
    if (!advance) return;
    CScnGameWorld* world = GetScnGameWorld();
    if (record == nullptr) {
        if (world != nullptr) world->GetSceneState().autosaveMark = 1;
        return;
    }
    if (record->value11 == kSaveAtNextMapEntry) {
        // The autosave of the next map entry replaces the save a continue would have loaded.
        if (world != nullptr) world->GetSceneState().autosaveMark = 1;
        GetGameSaveControl().pendingSet = 0;
    } else if (record->value11 == kSaveSnapshot) {
        SnapshotPlayData(GetGameSaveControl(), kSnapshotOfPhase);
    }
}

bool PhaseUpdateState::Update(FieldStateContext& context) {
    CScnGameWorld* world = GetScnGameWorld();
    GameDataTableSet* data = GetGameDataContainer();
    if (world == nullptr || data == nullptr) {
        context.nextState = GetFieldResumeState();
        return true;
    }
    CPhaseStatus& phase = data->phaseStatus;
    switch (m_step) {
        case kStepLoad:
            ReleasePhaseData(*world);
            RequestPhaseData(*world, *data);
            m_step = kStepWaitLoad;
            return false;
        case kStepWaitLoad: {
            if (IsGameDataPhaseLoading() || IsSequenceBusy(*PhaseSlot(*world, kWorldSeqPhaseTrigger)) ||
                IsSequenceBusy(*PhaseSlot(*world, kWorldSeqPhase)))
                return false;
            if (const varo::vrqCSequence_Res* trigger = *PhaseSlot(*world, kWorldSeqPhaseTrigger))
                world->GetGeneralTriggerRunner().BindSequence(trigger->GetNameHash());
            const GDSPhaseConfig* phases = Phases();
            if (phase.GetNextPhaseNumber() == 0 && phases != nullptr && phases->m_phases.m_count != 0) {
                const PHASE_DATA* first = phases->m_phases.At(0);
                if (first != nullptr) phase.SetNextPhaseNumber(first->major * 10000u + first->minor);
            }
            m_step = kStepSettle;
            return false;
        }
        case kStepSettle:
            m_step = kStepStartSequence;
            return false;
        case kStepStartSequence:
            if (const varo::vrqCSequence_Res* sequence = *PhaseSlot(*world, kWorldSeqPhase)) {
                if (m_sequence.Init(kSequenceArgumentCount)) m_sequence.AddResource(sequence->GetNameHash());
            }
            m_step = kStepRun;
            return false;
        case kStepRun:
            break;
        default:
            return UpdateWait(context, *world);
    }
    CGameSoundManager* sound = GetGameSoundManager();
    const uint32_t music = sound != nullptr ? sound->GetBgmCue() : 0;
    const uint32_t ambient = sound != nullptr ? sound->GetAmbientCue() : 0;
    phase.m_Parmanent.m_currentPhase = phase.m_Parmanent.m_nextPhase;
    PlayRunState& run = data->playRun;
    if (run.phaseUpdateMode < PlayRunState::kPhaseWithoutCommands && run.phaseUpdateMode != PlayRunState::kPhaseAfterLoad) {
        RunPhaseCommands(m_sequence, phase.m_Parmanent.m_currentPhase);
        if (QueueTriggerCommand(*world, kTriggerPhaseUpdated, 0, 0)) RunTriggerScriptsNow(*world);
    }
    run.phaseUpdateMode = PlayRunState::kPhaseAdvance;
    run.phaseUpdateRequested = 0;
    // The line-up of the new phase stands before anyone sets the party up for it.
    ApplyCtrlCharaConfig();
    if (!GetScnStateTrg().IsSceneChangePending()) {
        if (sound != nullptr && (sound->GetBgmCue() != music || sound->GetAmbientCue() != ambient)) {
            sound->UpdateBgm(true, false);
            sound->UpdateAmbient(true, false);
        }
        UpdateCtrlFlag();
        run.RestoreSavedClocks();
        SetupFieldParty(*world, true);
        SelectFieldPartyMembers(*world);
        if (CMenuPlayerStatus* status = GetPlayerStatusMenu()) {
            status->AssignBattleStatusSlots(3);
            status->RefreshAll();
        }
        if (CFunyaManager* funya = GetFunyaManager()) funya->UpdatePartyFunyaSquads(false);
        SetUpMapPeopleAndObjects(*world, true, false);
        CollectTriggerAreas(*world, false);
        if (GetEnemyGenerateManagerInstance().IsBusy()) m_enemiesPending = 1;
    }
    m_step = kStepWait;
    return false;
}

bool PhaseUpdateState::UpdateWait(FieldStateContext& context, CScnGameWorld& world) {
    if (IsPartyLoading(world) || IsFunyaBusy() || GetEnemyGenerateManagerInstance().IsBusy()) return false;
    if (m_enemiesPending != 0) {
        if (CCharaNpcController* npcs = GetNpcController()) npcs->MarkNpcReloadPending();
        m_enemiesPending = 0;
    }
    if (IsNpcControllerLoading() || IsEffectManagerBusy()) return false;
    GetEffectManager().ClearWaitPlay();
    RefreshPartyCharas(world);
    context.nextState = IsInstallWaitNeeded() ? static_cast<uint8_t>(kFieldStateInstall) : GetFieldResumeState();
    return true;
}

void PhaseUpdateState::Leave(FieldStateContext&) {
    m_sequence.Clear();
}

}  // namespace vesk
