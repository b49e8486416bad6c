// The wiring of the start-up, the teardown and the frame's pipeline hooks (see startup_wiring.h).
#include "game/app/startup_wiring.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/app/app_init.h"
#include "engine/app/app_term.h"
#include "engine/app/boot_files.h"
#include "engine/app/file_system_start.h"
#include "engine/app/platform_services.h"
#include "engine/foundation/allocator.h"
#include "engine/pipeline/color_overlay.h"
#include "engine/pipeline/effect_passes.h"
#include "engine/pipeline/frame_stage.h"
#include "engine/pipeline/line_effect_queue.h"
#include "engine/pipeline/model_draw_list.h"
#include "engine/pipeline/movie_layer.h"
#include "engine/pipeline/scene_copy.h"
#include "engine/pipeline/trail_ribbon.h"
#include "engine/render/occlusion.h"
#include "engine/render/shader_library.h"
#include "game/app/main_component.h"
#include "game/app/store_dialog_steam.h"
#include "game/save/game_systems.h"
#include "platform/store/store.h"

namespace vesk {

namespace startup_wiring_detail {

std::string g_storeInstallDirectory;

bool StorePlatformStep() {
    varo::StoreStartupInfo info;
    if (!plat::store::GetStoreSetting().available) {
        varo::SetStoreStartupInfo(info);  // no store: English, loose files anywhere
        return true;
    }
    if (!plat::store::StartStore()) return false;  // the client cannot be reached
    info.available = true;
    info.language = StoreLanguageNumber(plat::store::GetStoreGameLanguage().c_str());
    char installDirectory[256];  // the store's answer is at most 256 bytes with its terminator
    plat::store::GetStoreInstallDirectory(installDirectory, sizeof installDirectory);
    g_storeInstallDirectory = installDirectory;
    info.installDirectory = g_storeInstallDirectory.c_str();
    varo::SetStoreStartupInfo(info);
    return true;
}

bool FileSystemStep() {
    return varo::StartFileSystem();
}

bool PropertyFileListStep() {
    return varo::LoadPropertyFileList();
}

// A fatal end on the main thread runs the C library's exit, whose static destructors would meet
// the store-client watch thread still joinable; this handler (registered after those statics
// were made, so it runs before their destructors) stops it first.
void StopWatchAtExit() {
    varo::StopStoreClientWatch();
}

bool PlatformServicesStep() {
    static const bool registered = std::atexit(&StopWatchAtExit) == 0;
    (void)registered;
    static CStoreDialogSteam storeDialog;  // made after the store started: it reads the app id
    varo::PLATFORM_SERVICES_HOOKS hooks;
    hooks.storeDialog = &storeDialog;
    varo::SetPlatformServicesHooks(hooks);
    return varo::StartPlatformServices();
}

bool ShaderListStep() {
    return varo::LoadShaderList();
}

bool ColorObjectsStep() {
    static varo::CColorObjectManager manager;
    const bool colors = manager.Init({8, 7});
    const bool systems = InitGameSystems(7);
    return colors && systems;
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

void ObjectRangeToDrawList(const varo::ObjectRange& range, void*) {
    varo::DRAW_RANGE_REQUEST request;
    request.preDraw = range.hook;
    request.passKind = static_cast<uint8_t>(range.kind);
    request.first = range.first;
    request.end = range.end;
    request.mask = range.mask;
    request.order = range.order;
    varo::GetMainDrawObjectList().DrawRange(request);
}

void ReplayOccluder(uint32_t pass) {
    varo::ReplayOccluderPass(&varo::GetOccluderPasses(), static_cast<uint8_t>(pass));
}

void FlipOccluder(uint32_t pass) {
    varo::FlipOccluderPass(&varo::GetOccluderPasses(), static_cast<uint8_t>(pass));
}

void PlatformServicesTerm() {
    varo::StopPlatformServices();
}

void StoreShutdownTerm() {
    if (plat::store::IsStoreStarted()) plat::store::ShutdownStore();
}

// The shader library goes with the file loader: its lists live in the render area.
void ShaderLibraryAndArchivesTerm() {
    varo::CShaderLibrary& library = varo::GetStaticShaderLibrary();
    if (varo::GetShaderLibrary() == &library) {
        library.Shutdown();
        varo::SetShaderLibrary(nullptr);
    }
    varo::ReleaseArchiveList();
}

}  // namespace startup_wiring_detail

int32_t StoreLanguageNumber(const char* name) {
    static const char* const kNames[] = {"japanese",  "english",  "french",   "spanish", "portuguese",
                                         "dutch",     "german",   "italian",  "danish",  "finnish",
                                         "norwegian", "swedish",  "russian",  "arabic",  "polish",
                                         "turkish",   "tchinese", "schinese", "koreana"};
    if (name == nullptr) return -1;
    if (std::strcmp(name, "brazilian") == 0) return 4;
    if (std::strcmp(name, "korean") == 0) return 18;
    for (int32_t i = 0; i < static_cast<int32_t>(sizeof kNames / sizeof kNames[0]); ++i) {
        if (std::strcmp(name, kNames[i]) == 0) return i;
    }
    return -1;
}

void InstallServiceWiring() {
    using namespace startup_wiring_detail;
    varo::SetAppInitStep("StorePlatform", &StorePlatformStep);
    varo::SetAppInitStep("FileSystem", &FileSystemStep);
    varo::SetArchiveListLoader(&varo::LoadArchiveList);
    varo::SetAppInitStep("PropertyFileList", &PropertyFileListStep);
    varo::SetAppInitStep("PlatformServices", &PlatformServicesStep);
    varo::SetAppInitStep("ShaderList", &ShaderListStep);
    varo::SetAppInitStep("ColorObjects", &ColorObjectsStep);

    // The pipeline's passes only fill their frame slots; they draw once the targets exist. (Depth
    // of field, bloom, anti-aliasing and motion blur install themselves at registration.)
    varo::InstallEffectPasses();
    varo::InstallSceneCopyPasses();
    MainComponentSetUpHooks setUp;
    setUp.createDrawPriorityTypes = &varo::RegisterPriorityStageTypes;
    setUp.loadCharaShaderTexture = &CharaShaderTexture;
    setUp.loadCubemapTexture = &CubemapTexture;
    setUp.loadPostEffectTexture = &PostEffectTexture;
    setUp.loadBattleMenuTexture = &BattleMenuTexture;
    SetMainComponentSetUpHooks(setUp);

    varo::SetObjectRangeSink(&ObjectRangeToDrawList, nullptr);
    varo::FrameStageHooks hooks = varo::GetFrameStageHooks();
    hooks.replayOccluderPass = &ReplayOccluder;
    hooks.flipOccluderPass = &FlipOccluder;
    varo::SetFrameStageHooks(hooks);

    varo::SetAppTermStep("PlatformServices", &PlatformServicesTerm);
    varo::SetAppTermStep("StoreShutdown", &StoreShutdownTerm);
    varo::SetAppTermStep("ShaderLibraryAndLoader", &ShaderLibraryAndArchivesTerm);

    InstallFontStartup();
    InstallDisplayStartup();
    InstallServiceStartup();
    InstallResourceStartup();
    InstallFrameHookStartup();
    InstallMenuStartup();
}

}  // namespace vesk
