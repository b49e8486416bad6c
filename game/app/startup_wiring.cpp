// The game's start-up record (see startup_wiring.h).
#include "game/app/startup_wiring.h"

#include "game/app/mirror_node_table.h"
#include "game/app/store_dialog_steam.h"
#include "game/data/chara/res_action_kinds.h"
#include "game/event/event_controller.h"
#include "game/movie/movie_controller.h"
#include "game/save/game_systems.h"
#include "game/save/save_request_manager.h"
#include "engine/save/save_controller_steam.h"

namespace vesk {

namespace startup_wiring_detail {

// Made after the store started: it reads the application id.
varo::IStoreDialog* StoreDialog() {
    static CStoreDialogSteam storeDialog;
    return &storeDialog;
}

// The game's systems beside the engine's colour objects (area 7), and the save request manager
// over the save services the platform start-up made (manager on area 7, load buffers on 6).
bool GameSystemsStep() {
    const bool systems = InitGameSystems(7);
    const bool saves = CSaveRequestManager::Init({varo::GetSaveManager(), &GetSaveDataDialogWin(), 7, 6});
    return systems && saves;
}

bool SaveRequestRunning() {
    return CSaveRequestManager::IsAnyRequestRunning();
}

bool MovieObjectsStep() {
    return StartMovieController();
}

}  // namespace startup_wiring_detail

varo::AppGameHooks GameStartupHooks() {
    using namespace startup_wiring_detail;
    // The action, easy-action and easy-route resource lists are the game's: their operations
    // are handed to the engine's list rows before the start-up creates the lists.
    InstallGameResourceLists();
    varo::AppGameHooks hooks;
    hooks.gameSystems = &GameSystemsStep;
    hooks.movieObjects = &MovieObjectsStep;
    hooks.nodeTableBuilder = &BuildMirrorNodeTable;
    hooks.storeDialog = &StoreDialog;
    hooks.eventController = &GetEventController();
    hooks.saveRequestRunning = &SaveRequestRunning;

    FillDisplayStartup(&hooks);
    FillServiceStartup(&hooks);
    FillMenuStartup(&hooks);
    FillMainComponentStartup(&hooks);
    return hooks;
}

}  // namespace vesk
