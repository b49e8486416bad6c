// The game's start-up record (see startup_wiring.h).
#include "game/app/startup_wiring.h"

#include "engine/app/boot_files.h"
#include "engine/foundation/allocator.h"
#include "engine/pipeline/frame_stage.h"
#include "game/app/main_component.h"
#include "game/app/mirror_node_table.h"
#include "game/app/store_dialog_steam.h"
#include "game/movie/movie_controller.h"
#include "game/save/game_systems.h"

namespace vesk {

namespace startup_wiring_detail {

// Made after the store started: it reads the application id.
varo::IStoreDialog* StoreDialog() {
    static CStoreDialogSteam storeDialog;
    return &storeDialog;
}

// The game's systems beside the engine's colour objects (area 7).
bool GameSystemsStep() {
    return InitGameSystems(7);
}

bool MovieObjectsStep() {
    return GetMovieController().CreateMovieObjList();
}

// The common texture packs the main component's set-up takes; each comes from the boot-file
// holder, which keeps its own reference until the teardown. The fonts step loaded them already,
// so each request answers at once with the held texture (it loads only when that step did not).
varo::CResTexture* CharaShaderTexture() {
    return varo::LoadCharaShaderTexture(varo::kAreaConstant) ? varo::GetCharaShaderTexture() : nullptr;
}
varo::CResTexture* CubemapTexture() {
    return varo::LoadCubemapTexture(varo::kAreaConstant) ? varo::GetCubemapTexture() : nullptr;
}
varo::CResTexture* PostEffectTexture() {
    return varo::LoadPostEffectTexture(varo::kAreaConstant) ? varo::GetPostEffectTexture() : nullptr;
}
varo::CResTexture* BattleMenuTexture() {
    return varo::LoadBattleMenuTexture(varo::kAreaConstant) ? varo::GetBattleMenuTexture() : nullptr;
}

}  // namespace startup_wiring_detail

varo::AppGameHooks GameStartupHooks() {
    using namespace startup_wiring_detail;
    varo::AppGameHooks hooks;
    hooks.gameSystems = &GameSystemsStep;
    hooks.movieObjects = &MovieObjectsStep;
    hooks.nodeTableBuilder = &BuildMirrorNodeTable;
    hooks.storeDialog = &StoreDialog;

    MainComponentSetUpHooks setUp;
    setUp.createDrawPriorityTypes = &varo::RegisterPriorityStageTypes;
    setUp.loadCharaShaderTexture = &CharaShaderTexture;
    setUp.loadCubemapTexture = &CubemapTexture;
    setUp.loadPostEffectTexture = &PostEffectTexture;
    setUp.loadBattleMenuTexture = &BattleMenuTexture;
    SetMainComponentSetUpHooks(setUp);

    FillDisplayStartup(&hooks);
    FillServiceStartup(&hooks);
    FillMenuStartup(&hooks);
    FillMainComponentStartup(&hooks);
    return hooks;
}

}  // namespace vesk
