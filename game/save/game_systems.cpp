// Start-up and reset of the fade slots and the screen-effect controller.
#include "game/save/game_systems.h"

#include "engine/foundation/memory/allocator.h"
#include "engine/pipeline/screen_effect.h"
#include "engine/pipeline/screen_fade.h"
#include "game/save/game_data_container.h"
#include "game/data/game_system_global_param.h"
#include "game/save/game_save_control.h"
#include "game/system/game_system_registry.h"

namespace vesk {
namespace game_systems_detail {
// Makes, resets and frees the fade slot set and the screen-effect controller, and enters four
// systems in the game-system registry through static registrars. Both objects are reached through
// the engine's global getters, so the only state kept here is the area id that freeing them needs.
// InitGameSystems has to run before the registry asks for the fade and effects, because their
// hooks only check for the objects, while the game-data and save-control hooks do the making
// themselves.
uint8_t g_areaId = 0;
}  // namespace game_systems_detail

bool InitGameSystems(uint8_t areaId) {
    game_systems_detail::g_areaId = areaId;
    auto* set = static_cast<varo::FADE_SLOT_SET*>(
        varo::AllocateFromAllocator(sizeof(varo::FADE_SLOT_SET), areaId, {16}));
    varo::InitFadeSlots(set);
    varo::SetFadeSlotSet(set);
    varo::BindFadeSlots(set);
    auto* controller = static_cast<varo::CScreenEffectController*>(
        varo::AllocateFromAllocator(sizeof(varo::CScreenEffectController), areaId, {16}));
    // The controller gets the address of overRate, not a copy, so that parameter must outlive it;
    // TermGameSystems withdraws the address again.
    varo::SetScreenEffectRateSource(&GetGameSystemGlobalParam().overRate);
    varo::InitScreenEffects(controller);
    varo::SetScreenEffectController(controller);
    // A false result does not undo anything: an object that was made stays installed until
    // TermGameSystems frees it.
    return set != nullptr && controller != nullptr;
}

void TermGameSystems() {
    const uint8_t areaId = game_systems_detail::g_areaId;
    if (varo::FADE_SLOT_SET* set = varo::GetFadeSlotSet()) varo::FreeToAllocator(set, areaId);
    if (varo::CScreenEffectController* c = varo::GetScreenEffectController())
        varo::FreeToAllocator(c, areaId);
    // Clearing the globals keeps the getters from handing out freed memory, and makes a second
    // call find nothing to free.
    varo::SetFadeSlotSet(nullptr);
    varo::SetScreenEffectController(nullptr);
    varo::SetScreenEffectRateSource(nullptr);
}

void ResetScreenEffectState() {
    varo::ResetScreenEffects(varo::GetScreenEffectController());
}

namespace game_systems_detail {

// The fade slots, the screen-effect controller and the wind list are made together at the
// colour-object step; the registry releases them with the screen fade and resets the effects.
bool FadeMade() {
    return varo::GetFadeSlotSet() != nullptr;
}
bool EffectsMade() {
    return varo::GetScreenEffectController() != nullptr;
}
bool MakeGameData() {
    return SetupGameData();
}
// The game data goes with its parts' run-time storage.
void ReleaseGameData() {
    ShutdownGameData();
}
bool MakeSaveControl() {
    return InitGameSaveControl(GetGameSaveControl());
}
void ReleaseSaveControl() {
    TermGameSaveControl(GetGameSaveControl());
}

const GAME_SYSTEM_HOOKS kFade{kGameSystemScreenFade, "screen fade", &FadeMade, nullptr, &TermGameSystems};
const GAME_SYSTEM_HOOKS kEffects{kGameSystemScreenEffect, "screen effect", &EffectsMade, &ResetScreenEffectState,
                                 nullptr};
const GAME_SYSTEM_HOOKS kGameData{kGameSystemGameDataRoot, "game data root", &MakeGameData, nullptr,
                                  &ReleaseGameData};
const GAME_SYSTEM_HOOKS kSaveControl{kGameSystemSaveControl, "save control", &MakeSaveControl, nullptr,
                                     &ReleaseSaveControl};
// Objects in one source file are initialised in the order they are defined, so the registrars must
// stay below the hook records they take.
const CGameSystemRegistrar g_fade(kFade);
const CGameSystemRegistrar g_effects(kEffects);
const CGameSystemRegistrar g_gameData(kGameData);
const CGameSystemRegistrar g_saveControl(kSaveControl);

}  // namespace game_systems_detail

}  // namespace vesk
