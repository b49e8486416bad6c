// The main scene's start-up data requests, waits and releases.
#include "game/data/main_scene_data.h"

#include <cstdio>

#include "game/data/data_groups.h"

namespace vesk {
namespace main_scene_data_detail {

// Drives the start-up loads through one stage value that the four functions share.
// BeginMainSceneData moves it off idle, repeated StepMainSceneData calls poll and move it on, and
// EndMainSceneData puts it back to idle from any stage, so the scene can begin again.
enum class Stage : uint8_t { kIdle, kPreLord, kFix, kReady };
Stage g_stage = Stage::kIdle;

}  // namespace main_scene_data_detail

bool BeginMainSceneData() {
    using namespace main_scene_data_detail;
    if (g_stage != Stage::kIdle) return true;
    TextTagArgs tags;
    InitTextTagArgs(tags);
    // Set before the request answers, so a refused request is still stepped and later released.
    g_stage = Stage::kPreLord;
    return RequestGameDataPreLord(&tags);
}

bool StepMainSceneData() {
    using namespace main_scene_data_detail;
    switch (g_stage) {
        case Stage::kIdle: return false;
        case Stage::kPreLord: {
            if (IsGameDataPreLordLoading()) return false;
            TextTagArgs tags;
            InitTextTagArgs(tags);
            RequestGameDataFix(&tags);
            RequestQuestTriggers();
            g_stage = Stage::kFix;
            // Still false, as the requests just made are first polled on the next call.
            return false;
        }
        case Stage::kFix:
            if (IsGameDataFixLoading() || IsQuestTriggerLoading()) return false;
            g_stage = Stage::kReady;
            std::printf("game data: start-up data loaded\n");
            return true;
        case Stage::kReady: return true;
    }
    return false;
}

bool IsMainSceneDataReady() {
    return main_scene_data_detail::g_stage == main_scene_data_detail::Stage::kReady;
}

void EndMainSceneData() {
    using namespace main_scene_data_detail;
    if (g_stage == Stage::kIdle) return;
    // In kPreLord the second batch has not been requested yet, so there is nothing of it to give
    // back.
    const bool fixRequested = g_stage != Stage::kPreLord;
    if (fixRequested) ReleaseQuestTriggers();
    ReleaseGameDataPreLord();
    if (fixRequested) ReleaseGameDataFix();
    g_stage = Stage::kIdle;
}

}  // namespace vesk
