// The field scene's suspension around the save and load screen (ISaveLoadFieldScene,
// game/menu/windows/save_load_menu.h).
#include "engine/foundation/hash.h"
#include "game/menu/windows/save_load_menu.h"
#include "game/scene/scene_manager.h"
#include "game/system/seam.h"

namespace vesk {
namespace save_load_field_scene_detail {

using varo::operator""_h;

// The hash of the name that the field scene is created under in RestartFieldScene; FindScene
// compares against the same hash.
constexpr uint32_t kFieldScene = "SceneRpg"_h;

class CSaveLoadFieldScene final : public ISaveLoadFieldScene {
public:
    bool SuspendFieldScene() const override {
        // False tells the caller that no scene has the field's name, and nothing is queued in that
        // case.
        if (FindScene(kFieldScene) == nullptr) return false;
        SceneRequest request;
        QueueSceneRequest(*MakeSuspendSceneRequest(&request, kFieldScene));
        return true;
    }
    // Like the suspension, this only queues a request, which the scene manager handles in
    // ProcessSceneRequests and not during the call. It does not look for the field first.
    void ResumeFieldScene() const override {
        SceneRequest request;
        request.kind = SceneRequestKind::kResume;
        request.nameHash = kFieldScene;
        QueueSceneRequest(request);
    }
};

const CSaveLoadFieldScene g_saveLoadFieldScene;
const SeamLink<ISaveLoadFieldScene> g_saveLoadFieldSceneLink(g_saveLoadFieldScene);

}  // namespace save_load_field_scene_detail
}  // namespace vesk
