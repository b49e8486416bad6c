// The state trigger's records and their acceptance rules (see scene_state_trg.h).
#include "game/world/scene_state_trg.h"

#include "engine/foundation/hash.h"
#include "game/save/game_data_container.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"
#include "game/system/game_system_registry.h"

namespace vesk {

namespace scene_state_trg_detail {
// Constructed with empty records during static initialisation. It is defined above the registrar
// in this file, so it exists before the hooks that reset it are registered.
CScnStateTrg g_trigger;

bool Open(int32_t state) {
    return state == kRequestNone || state == kRequestDone;
}
}  // namespace scene_state_trg_detail

void ClearMapJumpRequest(MapJumpRequest* record) {
    *record = MapJumpRequest{};
    InitMapChangeParam(&record->parameters);
}

CScnStateTrg::CScnStateTrg() {
    ResetSceneRequests();
}

bool CScnStateTrg::RequestMapJump(const MapJumpRequest& request, bool force) {
    const int32_t state = m_mapJump.state;
    // With force, state 1 passes as well, but state 2 is refused either way, so a jump in progress
    // keeps its destination.
    if (!(scene_state_trg_detail::Open(state) || (force && state == kRequestWaiting))) return false;
    ClearMapJumpRequest(&m_mapJump);
    m_mapJump = request;
    // Set after the copy, because the copy brings the caller's state field along; a request left
    // at its default 0 would otherwise never count as waiting.
    m_mapJump.state = kRequestWaiting;
    return true;
}

bool CScnStateTrg::RequestEvent(uint32_t eventId) {
    if (!scene_state_trg_detail::Open(m_event.state)) return false;
    m_event = EventRequest{kRequestWaiting, eventId};
    return true;
}

bool CScnStateTrg::RequestMenuScene(const MENU_SCENE_REQUEST& request) {
    if (!scene_state_trg_detail::Open(m_menu.state)) return false;
    m_menu = request;
    m_menu.state = kRequestWaiting;
    return true;
}

bool CScnStateTrg::RequestInnerMenu(const MENU_SCENE_REQUEST& request) {
    // Two records decide here: a menu that is only requested (1) or already done (3) refuses the
    // inner menu even when the inner record itself is free.
    if (m_menu.state != kRequestRunning || !scene_state_trg_detail::Open(m_innerMenu.state)) return false;
    m_innerMenu = request;
    m_innerMenu.state = kRequestWaiting;
    return true;
}

bool CScnStateTrg::RequestGameOver(uint8_t argument) {
    // No state is tested, so even a running game-over request goes back to 1 with the new
    // argument.
    m_gameOver = GameOverRequest{kRequestWaiting, argument};
    return true;
}

bool CScnStateTrg::IsSceneChangePending() const {
    if (const GameDataTableSet* data = GetGameDataContainer()) {
        // A phase step counts without any request: current phase 3 and next phase 4 answer true.
        // Without a data container this test is skipped.
        if (data->phaseStatus.GetCurrentPhaseNumber() != data->phaseStatus.GetNextPhaseNumber()) return true;
    }
    // Requests in progress (2) do not count as pending, only those still waiting to be picked up.
    return m_mapJump.state == kRequestWaiting || m_event.state == kRequestWaiting ||
           m_menu.state == kRequestWaiting || m_innerMenu.state == kRequestWaiting ||
           m_gameOver.state == kRequestWaiting;
}

void CScnStateTrg::ResetSceneRequests() {
    ClearMapJumpRequest(&m_mapJump);
    m_event = EventRequest{};
    m_menu = MENU_SCENE_REQUEST{};
    m_innerMenu = MENU_SCENE_REQUEST{};
    m_gameOver = GameOverRequest{};
}

CScnStateTrg& GetScnStateTrg() {
    return scene_state_trg_detail::g_trigger;
}

// Game system 2: the one trigger record set lives as long as the program; between field scenes
// every request goes back to none.
namespace scene_state_trg_detail {
void ResetSceneTriggers() {
    GetScnStateTrg().ResetSceneRequests();
}
const GAME_SYSTEM_HOOKS kSceneTriggerHooks{2, "field state triggers", nullptr, &ResetSceneTriggers,
                                           &ResetSceneTriggers};
const CGameSystemRegistrar g_sceneTriggerRegistrar(kSceneTriggerHooks);
}  // namespace scene_state_trg_detail

}  // namespace vesk
