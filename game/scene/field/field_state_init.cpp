// Field state 1: the field's start. A new game starts the story at chapter 1, phase 0 and goes to
// the phase update; a loaded game (a save, or the continue snapshot) is brought within the rules
// of this version (level caps, equalizer picks, weapon sets, recounted inventory) and jumps to
// the place it was saved at. Both wait for the data installation first when it still runs.
#include "engine/foundation/hash.h"
#include "engine/light/point_light_ctrl_chr.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/world/game_world.h"
#include "game/scene/world_requests.h"
#include "game/menu/windows/patch_notes.h"
#include "game/save/party/chara_status.h"
#include "game/save/items/inventory_status.h"
#include "game/save/party/party_status.h"
#include "game/save/phase_status.h"
#include "game/save/play_data.h"
#include "game/scene/field/field_core_states.h"
#include "game/scene/scene_manager.h"
#include "game/world/scene_state_trg.h"

namespace vesk {
using varo::operator""_h;

namespace field_state_init_detail {

constexpr uint32_t kFirstChapterPhase = 10000;  // chapter 1, phase 0
constexpr uint32_t kSwitchFlags[3] = {"sc06_switch_on_01"_h, "sc06_switch_on_02"_h, "sc06_switch_on_03"_h};
constexpr uint32_t kSwitchCount = "cnt_sc06_switch"_h;

// A phase update the loaded game still owes from before it was saved.
void ApplyPendingChapterAdvance(GameDataTableSet& data) {
    PlayRunState& run = data.playRun;
    if (run.pendingChapterAdvance == 1) {
        run.phaseUpdateMode = PlayRunState::kPhaseForcedChapter;
        const uint32_t chapter = data.phaseStatus.m_Parmanent.m_currentPhase.chapter_no;
        data.phaseStatus.SetNextPhaseNumber((chapter + 1) * 10000u);
        run.phaseUpdateRequested = 1;
    } else if (run.pendingChapterAdvance == 2) {
        run.phaseUpdateMode = PlayRunState::kPhaseForced;
        run.phaseUpdateRequested = 1;
    }
    run.pendingChapterAdvance = 0;
}

// What a save of an older version, or a save edited by hand, may hold beyond this version's
// rules is brought within them.
void BringLoadedGameUpToDate(GameDataTableSet& data) {
    data.charaStatus.ClampLoadedCharaLevels();
    data.partyStatus.CheckEqualizerPick();
    data.phaseStatus.RebuildNpcTalkedIndex();
    ApplyPendingChapterAdvance(data);
    // The character tables' work records rebuilt and the jump to the saved map and place filed,
    // which the pre-jump state takes next.
    if (CScnGameWorld* world = GetScnGameWorld()) {
        world->SetQuestListChanged(true);
        RequestStartAtSavedPosition(*world);
    }
    for (const PARTY_CHARA_INFO_P& member : data.partyStatus.m_InfoPermanent.partyList.m_buffer) {
        if (member.charaHdl) data.charaStatus.ReduceCharaSubWeaponSets(member.charaHdl);
    }
}

// The count byte and the three switches of the sc06 puzzle disagree: the first switch goes off.
void FixSwitchCount() {
    uint32_t on = 0;
    for (const uint32_t& flag : kSwitchFlags) on += GetGlobalBitFlag(&flag) ? 1 : 0;
    if (on != GetGlobalByteFlag(&kSwitchCount)) SetGlobalBitFlag(&kSwitchFlags[0], 0);
}

}  // namespace field_state_init_detail

using namespace field_state_init_detail;

bool InitState::Update(FieldStateContext& context) {
    TraceFieldState(kFieldStateInit);
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) {
        context.nextState = kFieldStatePhaseUpdate;
        return true;
    }
    // Every field start: the inventory's counts follow the records, no battle item is left over.
    data->inventoryStatus.RefreshAfterLoad();
    data->inventoryStatus.ClearBattleItems();
    data->playData.StartPlayClock();
    // Play starts with the character lights allowed and lit: the first one to update takes the
    // restore request and shows its level again.
    varo::CHARA_POINT_LIGHT_SWITCH* lights = varo::GetCharaPointLightSwitch();
    lights->allowed = 1;
    lights->restoreRequest = 1;
    const bool loaded = data->playRun.phaseUpdateMode == PlayRunState::kPhaseAfterLoad;
    if (!loaded) {
        data->phaseStatus.SetNextPhaseNumber(kFirstChapterPhase);
        data->playRun.newGame = 1;
        // A new game has seen every update notice the title could show.
        ShowPendingUpdateNote(false, true);
        context.nextState = kFieldStatePhaseUpdate;
        return true;
    }
    BringLoadedGameUpToDate(*data);
    FixSwitchCount();
    context.nextState = IsInstallWaitNeeded() ? kFieldStateInstall : kFieldStatePreMapJump;
    return true;
}

}  // namespace vesk
