// The animation component behind the model set-up and the simple animations: the set-up's
// animation files and motion events go to the object's component (made when missing), and the
// simple animations read the component's player. Installed once at start-up.
#include "engine/model/anime/animation_seams.h"

#include "engine/file/res_pack.h"
#include "engine/model/anime/animation.h"
#include "engine/model/model_setup.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/res_mot_event.h"
#include "engine/model/anime/simple_animation.h"
#include "engine/object/object.h"

namespace varo {
namespace {

class ComponentAnimationSetup final : public IModelAnimationSetup {
public:
    bool AddAnime(CObject* object, CResAnime* anime, uint32_t kind) override {
        gmdCAnimation* component = FindAnimation(object, true);
        if (component == nullptr || anime == nullptr || kind > 3) return false;
        // A single file goes straight into its kind's list under its own name (mesh slot 0).
        const uint32_t name = anime->GetNameHash();
        return component->RegisterAnimeResource(kind, anime, 0, name);
    }
    bool AddPack(CObject* object, CResPack* pack) override {
        gmdCAnimation* component = FindAnimation(object, true);
        CResBase* resource = pack;
        if (component == nullptr || resource == nullptr) return false;
        const uint32_t name = resource->GetNameHash();
        return component->AddAnimationResource(resource, name);
    }
    bool AddMotionEvent(CObject* object, CResMotEvent* events) override {
        gmdCAnimation* component = FindAnimation(object, true);
        return component != nullptr && component->AddMotionEventResource(events);
    }
};

class ComponentSimplePlayer final : public ISimpleAnimationPlayer {
public:
    bool IsReady(CObject* object) override {
        gmdCAnimation* component = FindAnimation(object);
        return component != nullptr && component->GetPlayer() != nullptr && component->IsReady();
    }
    PLAY_MANAGE_INFO* FindEntry(CObject* object, uint32_t handle) override {
        gmdCAnimation* component = FindAnimation(object);
        gmdCObjPlayAnime* player = component != nullptr ? component->GetPlayer() : nullptr;
        return player != nullptr ? player->GetEntry(handle) : nullptr;
    }
};

ComponentAnimationSetup g_setup;
ComponentSimplePlayer g_player;

}  // namespace

IModelAnimationSetup& GetAnimationComponentSetup() {
    return g_setup;
}

ISimpleAnimationPlayer& GetAnimationComponentPlayer() {
    return g_player;
}

void InstallAnimationComponentSeams() {
    SetModelAnimationSetup(&g_setup);
    SetSimpleAnimationPlayer(&g_player);
}

void RemoveAnimationComponentSeams() {
    if (IModelAnimationSetup* setup = SetModelAnimationSetup(nullptr); setup != &g_setup) SetModelAnimationSetup(setup);
    if (ISimpleAnimationPlayer* player = SetSimpleAnimationPlayer(nullptr); player != &g_player)
        SetSimpleAnimationPlayer(player);
}

}  // namespace varo
