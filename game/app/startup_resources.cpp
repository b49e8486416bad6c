// Object resources, property class hooks, animation lists, the message table and the menu renderer
// at start-up, with their releases. Every release is safe on what was never made and safe twice.
#include <cstdint>
#include <cstdio>

#include "engine/app/app_init.h"
#include "engine/app/app_term.h"
#include "engine/file/res_list.h"
#include "engine/file/res_message_queue.h"
#include "engine/file/res_object.h"
#include "engine/file/res_ref_anime.h"
#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_render.h"
#include "engine/menu/menu_simple_anime_config.h"
#include "engine/model/anime_context.h"
#include "engine/model/node_table_hook.h"
#include "engine/model/res_anime.h"
#include "engine/model/res_model_kinds.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/property_class_data.h"
#include "engine/runtime/system_config.h"
#include "engine/script/object_setup_file.h"
#include "game/app/mirror_node_table.h"
#include "game/app/startup_wiring.h"

namespace vesk {
using varo::operator""_h;

namespace startup_resources_detail {

bool g_simpleAnimeRefHeld = false;

bool ObjectResourceHookStep() {
    varo::CResObject::SetLoaderHook(&varo::BuildObjectResource);
    return true;
}

bool PropertyClassHooksStep() {
    varo::SetPropertyClassLookupHook(&varo::FindPropertyClassInCurrentManager);
    varo::SetComponentTypeRegistrationHook(&varo::ComponentTypePriorityFromClassData);
    return true;
}

bool RefAnimeLoadValueStep() {
    varo::SetRefAnimeLoadRequestValue(varo::kRefAnimeLoadRequestValue);
    return true;
}

bool AnimePlayListsStep() {
    // Both lists or none: a pool that cannot be made takes the player list back with it.
    return varo::CreatePlayAnimeLists(varo::kAreaConstant,
                                      varo::GetSystemConfigCount("OBJ_PLAY_ANIME_NUM"_h, 2048),
                                      varo::GetSystemConfigCount("OBJ_PLAY_ANIME_INFO_NUM"_h, 4096));
}

bool SharedAnimeListsStep() {
    const uint32_t motion = varo::GetSystemConfigCount("ANIME_LIST_MOT_NUM"_h, 3072);
    const uint32_t other = varo::GetSystemConfigCount("ANIME_LIST_OTHER_NUM"_h, 512);
    const uint32_t* capacities = varo::FillShareAnimeListCapacities(motion, other);
    return varo::GetShareObjAnimeListManager().Init(varo::kAreaConstant, capacities[0], capacities,
                                                    capacities[0], capacities[0]);
}

bool AnimeSystemStep() {
    varo::PlayAnimeLists& play = varo::GetPlayAnimeLists();
    varo::gmdCShareObjAnimeListManager& shared = varo::GetShareObjAnimeListManager();
    return varo::CreateAnimationContext(varo::TResListRegistry<varo::CResAnime>::GetCurrentList(),
                                        play.players.IsCreated() ? &play.players : nullptr,
                                        shared.IsCreated() ? &shared.GetLists() : nullptr) != nullptr;
}

bool MessageTableStep() {
    const bool made = varo::CreateResMessageQueueFromConfig();
    varo::SetNodeTableHook(&BuildMirrorNodeTable);
    return made;
}

// A child of the root object, so the root's release takes it (and its component) along; without
// a root object nothing is made.
bool MenuRenderStep() {
    varo::CObject* root = varo::GetAppRootObject();
    if (root == nullptr) return false;
    auto* object = varo::CreateObjectInArea<varo::CObject>(varo::kAreaMenuObj, "CMenuRender", root, 0);
    if (object == nullptr) return false;
    auto* render = static_cast<varo::CMenuRender*>(object->FindProperty("CMenuRender"_h, true));
    return render != nullptr && render->Setup(&varo::GetMenuRenderStartupSetup());
}

bool MenuSimpleAnimeStep() {
    varo::CResSimpleAnime* config = varo::RequestMenuSimpleAnimeConfig();
    if (config != nullptr && !g_simpleAnimeRefHeld) {
        config->AddRef();
        g_simpleAnimeRefHeld = true;
    }
    return true;
}

void ComponentTypeHooksTerm() {
    varo::SetComponentTypeRegistrationHook(nullptr);
    varo::DeleteAllTypeJobs();
    varo::SetPropertyClassLookupHook(nullptr);
}

// Before the resource lists: the menu configuration's load and reference, the players (each takes
// its chain along), the shared lists, and the animation system's record.
void AnimeListsTerm() {
    varo::CancelMenuSimpleAnimeConfigLoad();
    if (g_simpleAnimeRefHeld) {
        if (varo::CResSimpleAnime* config = varo::FindMenuSimpleAnimeConfig()) config->DecRef();
        g_simpleAnimeRefHeld = false;
    }
    varo::ReleaseAnimationContext();
    varo::ReleasePlayAnimeLists();
    varo::GetShareObjAnimeListManager().Term();
}

}  // namespace startup_resources_detail

void InstallResourceStartup() {
    namespace d = startup_resources_detail;
    const struct {
        const char* name;
        varo::AppStepFn step;
    } kInitSteps[] = {
        {"ObjectResourceHook", &d::ObjectResourceHookStep},
        {"PropertyClassHooks", &d::PropertyClassHooksStep},
        {"RefAnimeLoadValue", &d::RefAnimeLoadValueStep},
        {"AnimePlayLists", &d::AnimePlayListsStep},
        {"SharedAnimeLists", &d::SharedAnimeListsStep},
        {"AnimeSystem", &d::AnimeSystemStep},
        {"MessageTable", &d::MessageTableStep},
        {"MenuRender", &d::MenuRenderStep},
        {"MenuSimpleAnime", &d::MenuSimpleAnimeStep},
    };
    // A renamed row would leave its work silently unrun: say so.
    for (const auto& row : kInitSteps) {
        if (!varo::SetAppInitStep(row.name, row.step))
            std::fprintf(stderr, "start-up: no step %s\n", row.name);
    }
    if (!varo::SetAppTermStep("ComponentTypeHooks", &d::ComponentTypeHooksTerm))
        std::fprintf(stderr, "teardown: no step ComponentTypeHooks\n");
    if (!varo::SetAppTermStep("AnimeLists", &d::AnimeListsTerm))
        std::fprintf(stderr, "teardown: no step AnimeLists\n");
}

}  // namespace vesk
