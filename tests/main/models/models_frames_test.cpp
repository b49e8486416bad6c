// Models, maps and objects made by name over the program's frames, with no field running (the
// program rests at the title's menu): the sample figure's resources, model objects and their
// components (cloth, dynamic animation, look-at, motions), the world's model controller, the
// sample map built by hand, menu texts and the movement components.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/file/preload_manager.h"
#include "engine/file/res_message_queue.h"
#include "engine/file/res_object.h"
#include "engine/file/res_raw_data.h"
#include "engine/file/res_request.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/input/res_input_ctrl.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/menu/menu_render.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/system_font.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/dynamic_anime_component.h"
#include "engine/model/anime/look_at.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/model/anime/simple_animation.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "engine/model/model_requests.h"
#include "engine/model/model_setup.h"
#include "engine/model/render_event.h"
#include "engine/model/res_mesh.h"
#include "engine/model/res_sh_mesh.h"
#include "engine/model/res_skeleton.h"
#include "engine/model/skinning_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/object_inline.h"
#include "engine/object/property/global_param.h"
#include "engine/object/property/param_value.h"
#include "engine/object/property/property.h"
#include "engine/physbody/physics_cloth.h"
#include "engine/physbody/physics_cloth_component.h"
#include "engine/physics/navi_mesh.h"
#include "engine/physics/res_apex.h"
#include "engine/pipeline/screen_effect.h"
#include "engine/render/device/compute_shader.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/res_texture.h"
#include "engine/script/res_script_kinds.h"
#include "game/battle/ai/btl_ai_config_list.h"
#include "game/chara/action/easy_action_manager.h"
#include "game/chara/action/easy_action_player.h"
#include "game/chara/action/easy_route.h"
#include "game/chara/army_hit_cmd_obj.h"
#include "game/chara/chara_copy_pose.h"
#include "game/chara/movement/chara_move_nanim.h"
#include "game/chara/movement/chara_move_settings.h"
#include "game/chara/rope_component.h"
#include "game/data/battle/act_cfg.h"
#include "game/data/chara/easy_action.h"
#include "game/data/game_data_root.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/map_wind_config.h"
#include "game/light/chara_light_data.h"
#include "game/map/arrangement/map_annotate_param.h"
#include "game/map/arrangement/map_arrangement.h"
#include "game/map/arrangement/map_layout_registry.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/map/gimmicks/map_door_controller.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/map/lights/map_light_data.h"
#include "game/map/map_controller.h"
#include "game/map/map_records.h"
#include "game/map/map_wind_manager.h"
#include "game/model/model_controller.h"
#include "game/scene/field/field_camera.h"
#include "game/scene/field/field_model_preloads.h"
#include "game/scene/scene_creators.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/system/game_system_registry.h"
#include "game/world/game_world.h"
#include "game/world/map/map_config_set.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/objects/map_object_manager.h"
#include "platform/gfx/gfx_objects.h"
#include "platform/physics/clothing.h"
#include "tests/support/find_property.h"
#include "tests/support/peek/engine/file/preload_manager_peek.h"
#include "tests/support/peek/engine/menu/text/menu_text_component_peek.h"
#include "tests/support/peek/engine/model/anime/animation_peek.h"
#include "tests/support/peek/game/chara/rope_component_peek.h"
#include "tests/support/peek/game/map/arrangement/map_annotate_param_peek.h"
#include "tests/support/program_fixture.h"
#include "tools/assetwriter/anime_writer.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace varo {
namespace {

using varo::operator""_h;

class ModelFrames : public test::ProgramFrames {};

// A cloth on a drawn model object of the running program: the component's own frame update makes
// the cloth once its resource and the model are ready and hands it its values, the physics
// frame's step start updates it (bones bound, changes applied), the cape's material names the
// sample mesh's primitive it replaces, and from the frame after its buffers were made the model
// pass draws the cloth in that primitive's place. Deleting the object releases it.
TEST_F(ModelFrames, AClothedModelDrawsItsClothThroughTheFrames) {
    constexpr uint8_t kCharaRes = 16, kCharaResGpu = 17;
    CResSkeleton* skeleton = RequestSkeletonLoad(kCharaRes, "#/chr/sample/sample.q7sk");
    CResMesh* mesh = RequestMeshLoad(kCharaRes, kCharaResGpu, "#/chr/sample/sample.q7md", skeleton, nullptr);
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(mesh, nullptr);
    skeleton->AddRef();
    mesh->AddRef();
    for (int i = 0; i < 600 && !(skeleton->IsLoaded() && mesh->HasGpuData()); ++i) Frames(1);
    ASSERT_TRUE(mesh->HasGpuData());

    CModelObject* figure = CreateObjectInArea<CModelObject>(7, "cloth_figure", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    gmdCObjModel& model = figure->GetModel();
    ASSERT_TRUE(model.Create(kCharaRes, kCharaResGpu, 1, skeleton, nullptr, 1, nullptr));
    ASSERT_TRUE(model.SetMesh(0, mesh));
    auto* drawn = dynamic_cast<gmdCObjModelComponent*>(CreateRegisteredObject(figure, 0, "gmdCObjModelComponent"_h));
    ASSERT_NE(drawn, nullptr);
    for (int i = 0; i < 600 && !drawn->IsSetupDone(); ++i) Frames(1);
    ASSERT_TRUE(drawn->IsSetupDone());
    ASSERT_TRUE(model.ResetPose(0));

    // A cape over the sample quad's material, hung on its hip and spine (made now: a resource
    // nobody holds yet is swept by the frames).
    plat::physics::ClothingAssetData cape;
    cape.bones = {{"hip", 0}, {"spine", 1}};
    plat::physics::ClothingSubmesh sub;
    sub.material = "body";
    sub.vertices.resize(3);
    for (int i = 0; i < 3; ++i) {
        sub.vertices[i].position = {float(i == 1) * 0.5f, 0.0f, float(i == 2) * 0.5f};
        sub.vertices[i].normal = {0, 0, 1};
        sub.vertices[i].bones[0] = 1;
        sub.vertices[i].weights[0] = 1.0f;
    }
    sub.indices = {0, 1, 2};
    cape.submeshes.push_back(sub);
    const std::vector<uint8_t> file =
        plat::physics::WriteClothingAssetFile({{plat::physics::kClothingAssetTypeName, cape}});
    CResApex* apex = GetOrAddResource<CResApex>(CalcNameHash("frames_cape.apb"));
    ASSERT_NE(apex, nullptr);
    void* block = AllocateFromAllocator(file.size(), kCharaRes);
    ASSERT_NE(block, nullptr);
    std::memcpy(block, file.data(), file.size());
    ASSERT_TRUE(apex->SetData(kCharaRes, block, static_cast<uint32_t>(file.size())));

    auto* component = dynamic_cast<CPhysicsClothComponent*>(
        CreateRegisteredObject(figure, figure->GetMemHandle(), "CPhysicsClothComponent"_h));
    ASSERT_NE(component, nullptr);
    component->SetClothResource("#/chr/sample/frames_cape.apb");
    EXPECT_EQ(apex->GetRefCount(), 1u);

    Frames(4);
    ASSERT_NE(component->GetPart(0), nullptr);
    ASSERT_EQ(component->GetPart(0)->state, CLOTH_PART_ACTIVE);
    const ClothHandle handle = component->GetPart(0)->handles[0];
    CPhysicsCloth* cloth = GetCloth(handle);
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->m_modelReady, 1);
    EXPECT_EQ(cloth->m_bonesBound, 1);
    EXPECT_EQ(cloth->m_primitiveMatched, 1);  // the quad's primitive, by its material "body"
    EXPECT_EQ(cloth->m_primitiveIndex, 0u);
    EXPECT_EQ(cloth->m_buffersCreated, 1);
    EXPECT_NE(cloth->m_programIndex, 0);
    EXPECT_EQ(cloth->m_drawRegistered, 1);
    cloth->m_changeFlags = 0;
    float wind[3] = {0.0f, 0.0f, 1.0f};
    figure->SendEvent("SetWind"_h, wind, 1);
    Frames(3);
    FinishKickedDraws();  // the kicked draws have ended before the test reads or changes what they read
    EXPECT_EQ(cloth->m_wind.z, 1.0f);  // the component's frame update handed the wind on
    EXPECT_EQ(cloth->m_changeFlags & CLOTH_DIRTY_WIND, 0u);  // and the physics frame used it
    EXPECT_EQ(model.m_drawn, 1u);
    // Drawn in the primitive's place in every frame since it registered, as often in each frame
    // (once in each model range that draws the model: the colour pass and the shadow pass): a
    // draw worker that reaches the cloth before the frame's buffers are filled waits for the fill.
    const uint32_t draws = cloth->m_drawCount;
    EXPECT_GT(draws, 0u);
    Frames(1);
    FinishKickedDraws();  // the kicked draws have ended before the test reads or changes what they read
    const uint32_t perFrame = cloth->m_drawCount - draws;
    EXPECT_GE(perFrame, 1u);
    Frames(1);
    FinishKickedDraws();
    EXPECT_EQ(cloth->m_drawCount, draws + 2 * perFrame);

    CObject::Delete(figure);
    Frames(1);
    EXPECT_EQ(GetCloth(handle), nullptr);
    EXPECT_EQ(apex->GetRefCount(), 0u);
    mesh->DecRef();
    skeleton->DecRef();
    Frames(1);
}

// A dynamic animation on the sample figure: the frames load the setting file, the component's
// phase-0x4 update sets its plan up and then steps it every frame, and the ribbon's tip sinks
// under gravity while the arm bone it hangs on turns with it.
TEST_F(ModelFrames, ADynamicAnimationSwingsTheSampleRibbonThroughTheFrames) {
    constexpr uint8_t kCharaRes = 16, kCharaResGpu = 17;
    CResSkeleton* skeleton = RequestSkeletonLoad(kCharaRes, "#/chr/sample/sample.q7sk");
    CResMesh* mesh = RequestMeshLoad(kCharaRes, kCharaResGpu, "#/chr/sample/sample.q7md", skeleton, nullptr);
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(mesh, nullptr);
    skeleton->AddRef();
    mesh->AddRef();
    for (int i = 0; i < 600 && !(skeleton->IsLoaded() && mesh->HasGpuData()); ++i) Frames(1);
    ASSERT_TRUE(skeleton->IsLoaded());

    CModelObject* figure = CreateObjectInArea<CModelObject>(7, "ribbon_figure", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    gmdCObjModel& model = figure->GetModel();
    model.SetSkeleton(skeleton);
    model.ResetPose();
    ASSERT_TRUE(model.SetMesh(0, mesh));
    auto* dyna = dynamic_cast<CDynamicAnimeComponent*>(
        CreateRegisteredObject(figure, figure->GetMemHandle(), "CDynamicAnimeComponent"_h));
    ASSERT_NE(dyna, nullptr);
    dyna->LoadFile("#/chr/sample/sample_arm.cfg.bin");
    ASSERT_NE(dyna->GetInstance(0), nullptr);
    for (int i = 0; i < 600 && dyna->GetInstance(0)->state == kDynamicAnimeWaiting; ++i) Frames(1);
    ASSERT_EQ(dyna->GetInstance(0)->state, kDynamicAnimeRunning);
    const ClothPlan& plan = dyna->GetInstance(0)->plan;
    ASSERT_EQ(plan.m_vertexCount, 3u);
    const float restY = plan.m_pRestPositions[2].y;
    const uint16_t arm = model.FindBoneIndex("arm_l"_h);
    ASSERT_LT(arm, model.GetBoneCount());
    const TVector4 bind = skeleton->GetBindPose(arm).rotation;

    Frames(30);
    EXPECT_LT(plan.m_pPositions[2].y, restY - 0.05f);
    const TVector4 now = model.GetLocalPose()[arm].rotation;
    const float dot = now.x * bind.x + now.y * bind.y + now.z * bind.z + now.w * bind.w;
    EXPECT_LT(std::fabs(dot), 0.9999f);  // turned away from the bind pose

    CObject::Delete(figure);
    Frames(1);
    mesh->DecRef();
    skeleton->DecRef();
    Frames(1);
}

// The game world's model controller: a model added by name loads its skeleton, mesh and motions
// through requests the frames run, plays a motion by handle, and a release request deletes it.
TEST_F(ModelFrames, TheModelControllersRequestsRunThroughTheFrames) {
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();  // made by the start-up's game systems
    ASSERT_NE(world, nullptr);
    vesk::CModelController* models = vesk::GetModelController();
    ASSERT_EQ(models, &world->GetModelController());
    ASSERT_FALSE(models->IsPending());  // at rest: the requests seen are this test's
    vesk::MDL_CREATE_INFO info;
    info.name = "frames_prop";
    info.path = "#/chr/sample/sample.q7sk";
    info.loadKind = 1;
    info.memoryArea = 16;  // the character areas: objects 15, resources 16, GPU data 17
    const vesk::MDL_HANDLE handle = *models->AddModel(info);
    ASSERT_NE(handle.index, -1);
    EXPECT_TRUE(models->IsPending());
    Frames(1);
    // Its own request has run.
    EXPECT_FALSE(models->HasQueuedRequest(handle, vesk::kMdlRequestAddModel));
    CObject* object = models->GetModelObject(handle);
    ASSERT_NE(object, nullptr);
    EXPECT_NE(FindModelComponent(object), nullptr);
    gmdCObjModel* model = GetObjectModel(object);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetSkeleton(), nullptr);

    ASSERT_TRUE(models->LoadMesh(handle, "#/chr/sample/sample.q7md", 0, 1));
    for (int i = 0; i < 600 && (models->IsPending() || models->IsModelLoading(handle)); ++i) Frames(1);
    EXPECT_FALSE(models->IsModelLoading(handle));
    EXPECT_TRUE(model->GetSkeleton()->IsLoaded());
    ASSERT_NE(model->GetPart(0)->m_pMesh, nullptr);
    const uint32_t meshHash = model->GetPart(0)->m_pMesh->GetNameHash();
    EXPECT_TRUE(models->IsMeshLoaded(handle, meshHash));

    // The sample motions through a request; then a motion started and asked about by handle.
    EXPECT_EQ(models->PlayAnime(handle, "step"_h, 0, 0.2f, 0, 0), 0u);  // no animation component yet
    ASSERT_TRUE(models->LoadAnime(handle, "#/chr/sample/sample.q7mt", 0));
    Frames(1);
    for (int i = 0; i < 600 && models->IsAnimeLoading(handle); ++i) Frames(1);
    const uint32_t play = models->PlayAnime(handle, "step"_h, 0, 0.2f, 0, 0);
    ASSERT_NE(play, 0u);
    vesk::MDL_PLAY_STATE state;
    EXPECT_TRUE(models->GetPlayState(&state, handle, play));
    EXPECT_EQ(state.motionHash, "step"_h);
    Frames(5);
    ASSERT_TRUE(models->GetMotionState(&state, handle, 0));
    EXPECT_EQ(state.playHandle, play);
    EXPECT_GT(state.progress, 0.0f);
    EXPECT_TRUE(models->RewindAnime(handle));
    ASSERT_TRUE(models->GetPlayState(&state, handle, play));
    EXPECT_EQ(state.progress, 0.0f);
    EXPECT_FALSE(models->GetPlayState(&state, handle, play + 0x10000));  // another serial

    // A camera motion file goes to the object's own list (slot 4); removing it by selector 5.
    ASSERT_TRUE(models->LoadAnime(handle, "#/chr/sample/sample_cam.q7cm", 0));
    Frames(1);
    auto* animation = dynamic_cast<gmdCAnimation*>(object->FindProperty("gmdCAnimation"_h));
    ASSERT_NE(animation, nullptr);
    gmdCShareObjAnimeList* own = animation->GetAnimeList(gmdCAnimation::kOwnSlot);
    ASSERT_NE(own, nullptr);
    constexpr uint32_t kCamHash = "#/chr/sample/sample_cam.q7cm"_h;
    EXPECT_NE(own->FindElement(kCamHash), nullptr);
    ASSERT_TRUE(models->RemoveAnime(handle, 5, kCamHash));
    Frames(1);
    EXPECT_EQ(own->FindElement(kCamHash), nullptr);

    ASSERT_TRUE(models->ReleaseMesh(handle, meshHash));  // the controller's own reference
    ASSERT_TRUE(models->ReleaseModel(handle));
    Frames(1);
    EXPECT_EQ(models->GetModelObject(handle), nullptr);
    Frames(2);
}

// A map root made through the world's model controller takes its light probes from a request;
// a call waiting on the probe file is settled by the frames (the file is missing, so the call is
// dropped once its load has failed).
TEST_F(ModelFrames, LightProbesAndTheCallsWaitingOnThemRunThroughTheFrames) {
    ASSERT_NE(vesk::GetScnGameWorld(), nullptr);
    vesk::CModelController* models = vesk::GetModelController();
    ASSERT_NE(models, nullptr);
    vesk::MDL_CREATE_INFO info;
    info.name = "frames_map_root";
    info.memoryArea = 16;
    const vesk::MDL_HANDLE handle = *models->AddModel(info);
    ASSERT_NE(handle.index, -1);
    CObject* root = models->GetModelObject(handle);
    ASSERT_NE(root, nullptr);
    auto* annotation = dynamic_cast<vesk::CMapAnnotateParam*>(CreateRegisteredObject(root, 16, "CMapAnnotateParam"_h));
    ASSERT_NE(annotation, nullptr);
    ASSERT_TRUE(models->LoadShMesh(handle, "#/map/frames_missing.shm"));
    Frames(1);
    CResShMesh* probes = vesk::MapAnnotateParamPeek::GetShMesh(*annotation);
    ASSERT_NE(probes, nullptr);

    int calls = 0;
    static int* s_calls = nullptr;
    s_calls = &calls;
    RES_MESSAGE_REQUEST request;
    request.callback = [](CResBase*, const ParamValue*, uint32_t) { ++*s_calls; };
    request.resource = probes;
    const uint32_t used = GetResMessageQueue().GetUsedCount();
    ASSERT_NE(GetResMessageQueue().Post(request), 0u);
    EXPECT_EQ(GetResMessageQueue().GetUsedCount(), used + 1);
    for (int i = 0; i < 600 && GetResMessageQueue().GetUsedCount() != used; ++i) Frames(1);
    EXPECT_EQ(GetResMessageQueue().GetUsedCount(), used);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(probes->IsLoaded());

    ASSERT_TRUE(models->ReleaseModel(handle));
    Frames(2);
}

// The sample figure requested as the model set-up does: the frames' load step completes the
// skeleton, the motions and the mesh (with its companion block), and the mesh binds its bones.
TEST_F(ModelFrames, TheSampleFigureLoadsThroughTheFrames) {
    constexpr uint8_t kCharaRes = 16, kCharaResGpu = 17;
    CResSkeleton* skeleton = RequestSkeletonLoad(kCharaRes, "#/chr/sample/sample.q7sk");
    CResAnime* anime = RequestAnimeLoad(kCharaRes, "#/chr/sample/sample.q7mt", false);
    CResMesh* mesh = RequestMeshLoad(kCharaRes, kCharaResGpu, "#/chr/sample/sample.q7md", skeleton, nullptr);
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(anime, nullptr);
    ASSERT_NE(mesh, nullptr);
    for (CResBase* r : {static_cast<CResBase*>(skeleton), static_cast<CResBase*>(anime), static_cast<CResBase*>(mesh)})
        r->AddRef();
    EXPECT_EQ(RequestSkeletonLoad(kCharaRes, "#/chr/sample/sample.q7sk"), skeleton);  // the same, not queued again
    for (int i = 0; i < 600 && !(skeleton->IsLoaded() && anime->IsLoaded() && mesh->HasGpuData()); ++i) Frames(1);
    EXPECT_TRUE(skeleton->IsLoaded());
    ASSERT_TRUE(anime->IsLoaded());
    EXPECT_EQ(anime->GetKind(), CResAnime::kKindMotion);
    EXPECT_GT(anime->GetMotionCount(), 0u);
    EXPECT_TRUE(mesh->IsLoaded());
    EXPECT_TRUE(mesh->HasGpuData());
    EXPECT_NE(mesh->GetVertexBuffer(), nullptr);
    EXPECT_EQ(mesh->BindSkeleton(nullptr), mesh->GetBoneCount());
    EXPECT_TRUE(mesh->IsSkeletonBound());
    for (CResBase* r : {static_cast<CResBase*>(mesh), static_cast<CResBase*>(anime), static_cast<CResBase*>(skeleton)})
        r->DecRef();
    Frames(2);
}

// The sample figure's object file: the model object made from it waits for the file with its
// load listener, the frames set it up through the "gmdCObject" handler the start-up installed,
// and the model component announces the set-up once the skeleton and mesh have loaded.
TEST_F(ModelFrames, AModelObjectFromItsObjectFileIsSetUpByTheFrames) {
    constexpr uint8_t kCharaRes = 16, kCharaResGpu = 17;
    CObject* figure = CreateModelObjectFromFile(kCharaRes, kCharaRes, kCharaResGpu, "sample_obj",
                                                "#/chr/sample/sample_obj.cfg.bin", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    gmdCObjModelComponent* component = nullptr;
    for (int i = 0; i < 600 && (component == nullptr || !component->IsSetupDone()); ++i) {
        Frames(1);
        component = FindModelComponent(figure);
    }
    ASSERT_NE(component, nullptr);
    EXPECT_TRUE(component->IsSetupDone());
    gmdCObjModel* model = GetObjectModel(figure);
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->GetBoneCount(), 0u);
    EXPECT_EQ(model->m_lodLevelCount, 0u);  // "LodNum" 1
    EXPECT_TRUE(model->IsSlotBuilt(0));
    // A look-at on the figure: the frames' phase 0x4 initialises it and it flags the model.
    auto* lookAt = dynamic_cast<gmdCLookAtComponent*>(CreateRegisteredObject(figure, 0, "gmdCLookAtComponent"_h));
    ASSERT_NE(lookAt, nullptr);
    Frames(3);
    EXPECT_TRUE(lookAt->IsInitialised());
    EXPECT_EQ(component->m_lookAt, 1u);
    // The last frame's draw holds the figure: deleting it waits for that draw to finish.
    CDeviceUnit* unit = GetDeviceUnitInstance();
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(unit->IsFrameSubmitted());
    CObject::Delete(figure);
    EXPECT_FALSE(unit->IsFrameSubmitted());
    Frames(2);
}

// Counts the render events its object receives (sent from the draw workers); while asked, hands
// every draw three vertices of its own in place of the mesh's.
class RenderEventCounter final : public CProperty {
public:
    RenderEventCounter() { m_receivesMessages = 1; }
    bool OnMessage(uint32_t hash, void* argument, int32_t, const void*) override {
        if (hash != "gmdCObjectOnRender"_h || argument == nullptr) return false;
        events.fetch_add(1);
        // The material block the draw binds for the lit shader (read on the drawing worker).
        const auto* event = static_cast<MODEL_RENDER_EVENT*>(argument);
        if (event->context != nullptr) {
            const auto* slot = event->context->GetUniformBlockSlot(CDrawContext::kStagePixel, 3);
            if (slot != nullptr && slot->m_pDevice != nullptr && slot->m_byteSize >= sizeof(colour)) {
                std::lock_guard<std::mutex> lock(colourLock);
                std::memcpy(&colour, slot->m_pDevice->GetBytes(), sizeof colour);
            }
        }
        if (buildVertices.load()) {
            static const float kModelsFramesTriangle[3][10] = {};
            auto* event = static_cast<MODEL_RENDER_EVENT*>(argument);
            event->vertexData = kModelsFramesTriangle;
            event->vertexBytes = sizeof kModelsFramesTriangle;
            event->vertexStride = sizeof kModelsFramesTriangle[0];
        }
        return false;
    }
    std::atomic<uint32_t> events{0};
    std::atomic<bool> buildVertices{false};
    std::mutex colourLock;
    // The lit shader's material block: flags, three colours, the alpha reference.
    struct {
        float flags[4];
        float colours[3][4];
        float alphaRef[4];
    } colour{};
};

void CountCallbackDraw(void* user, CDrawContext&) {
    static_cast<std::atomic<uint32_t>*>(user)->fetch_add(1);
}

// The sample figure as a model object: the frames load its skeleton and mesh, the component's
// poll builds the slot and announces the set-up, the model pass turns the slot's rings, and the
// default model list draws it with the render event, a slot's draw callback in place of its mesh.
TEST_F(ModelFrames, TheSampleFigureModelIsSetUpAndDrawnByTheFrames) {
    constexpr uint8_t kCharaRes = 16, kCharaResGpu = 17;
    CResSkeleton* skeleton = RequestSkeletonLoad(kCharaRes, "#/chr/sample/sample.q7sk");
    CResMesh* mesh = RequestMeshLoad(kCharaRes, kCharaResGpu, "#/chr/sample/sample.q7md", skeleton, nullptr);
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(mesh, nullptr);
    CModelObject* figure = CreateObjectInArea<CModelObject>(kCharaRes, "sample_figure", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    gmdCObjModel& model = figure->GetModel();
    ASSERT_TRUE(model.Create(kCharaRes, kCharaResGpu, 1, skeleton, nullptr, 1, nullptr));
    EXPECT_TRUE(model.SetMesh(0, mesh));  // not loaded yet: the slot is missing
    auto* component = dynamic_cast<gmdCObjModelComponent*>(
        CreateRegisteredObject(figure, 0, "gmdCObjModelComponent"_h));
    ASSERT_NE(component, nullptr);
    auto* counter = new (AllocateFromAllocator(sizeof(RenderEventCounter), kCharaRes, ALLOC_ALIGN{16, 0}))
        RenderEventCounter();
    counter->SetMemHandle(kCharaRes);
    figure->PushProperty(counter);

    for (int i = 0; i < 600 && !component->IsSetupDone(); ++i) Frames(1);
    ASSERT_TRUE(component->IsSetupDone());
    EXPECT_NE(model.GetBoneCount(), 0u);
    EXPECT_TRUE(model.IsSlotBuilt(0));
    EXPECT_EQ(model.m_missingMask, 0u);
    EXPECT_FALSE(model.IsBusy());
    ASSERT_TRUE(model.ResetPose(0));

    // The pre-update turns every primitive's ring of bone blocks once per frame.
    MESH_PART_INFO* part = model.GetPart(0);
    ASSERT_NE(part->m_pGpu, nullptr);
    const CUniformBlock* ring = nullptr;
    uint32_t primitive = 0;
    for (; primitive < part->m_pGpu->primitiveCount && ring == nullptr; ++primitive)
        ring = part->m_pGpu->primitives[primitive].bones.current;
    Frames(1);
    if (ring != nullptr) { EXPECT_NE(part->m_pGpu->primitives[primitive - 1].bones.current, ring); }

    std::atomic<uint32_t> callbackDraws{0};
    FinishKickedDraws();  // the last frame's draw reads the part's callbacks
    part->m_drawCallbacks[0] = {&CountCallbackDraw, &callbackDraws, 0};
    part->m_drawCallbackCount = 1;
    Frames(3);
    FinishKickedDraws();  // the kicked draws have ended before the test reads or changes what they read
    EXPECT_TRUE(component->IsDrawable());
    EXPECT_EQ(model.m_drawn, 1u);
    EXPECT_GT(counter->events.load(), 0u);
    EXPECT_GT(callbackDraws.load(), 0u);  // primitive 0 went to the callback
    EXPECT_GT(GetModelRenderStats().models, 0u);
    part->m_drawCallbackCount = 0;

    // Drawn as its mesh, each primitive takes its own program: none of the figure's draws goes
    // without a shader (such a draw reaches no device and shows nothing).
    const uint64_t droppedBefore = CountDrawsWithoutEffect();
    Frames(3);
    FinishKickedDraws();
    EXPECT_GT(GetModelRenderStats().primitives, 0u);
    EXPECT_EQ(CountDrawsWithoutEffect(), droppedBefore);

    // Each draw gives the lit shader the model's colour and alpha as its material colour, so a
    // textured model shows its texture (not the shader's plain grey) and tints and fades show.
    model.m_colour = TVector4(0.5f, 0.25f, 1.0f, 1.0f);
    model.m_alpha = 0.5f;
    Frames(3);
    FinishKickedDraws();
    {
        std::lock_guard<std::mutex> lock(counter->colourLock);
        EXPECT_EQ(counter->colour.flags[0], 1.0f);
        EXPECT_EQ(counter->colour.colours[0][0], 0.5f);
        EXPECT_EQ(counter->colour.colours[0][1], 0.25f);
        EXPECT_EQ(counter->colour.colours[0][2], 1.0f);
        EXPECT_EQ(counter->colour.colours[0][3], 0.5f);
        EXPECT_LT(counter->colour.alphaRef[0], 0.0f);
    }
    model.m_colour = TVector4(1.0f, 1.0f, 1.0f, 1.0f);
    model.m_alpha = 1.0f;

    // A receiver that built the draw's vertices has the primitive drawn from them.
    counter->buildVertices.store(true);
    Frames(3);
    FinishKickedDraws();
    EXPECT_GT(GetModelRenderStats().builtVertexDraws, 0u);
    counter->buildVertices.store(false);

    CObject::Delete(figure);
    Frames(2);
}

// The sample figure plays the sample "step" motion: the animation component registered on the
// figure is advanced by the frames' animation phase, its job samples the motion into the pose on
// the animation batch's workers, and the bone matrices of phase 0x4 follow the hip forward.
TEST_F(ModelFrames, TheSampleFigurePlaysASampleMotionThroughTheFrames) {
    constexpr uint8_t kCharaRes = 16, kCharaResGpu = 17;
    CResSkeleton* skeleton = RequestSkeletonLoad(kCharaRes, "#/chr/sample/sample.q7sk");
    CResAnime* anime = RequestAnimeLoad(kCharaRes, "#/chr/sample/sample.q7mt", false);
    CResMesh* mesh = RequestMeshLoad(kCharaRes, kCharaResGpu, "#/chr/sample/sample.q7md", skeleton, nullptr);
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(anime, nullptr);
    ASSERT_NE(mesh, nullptr);
    for (CResBase* r : {static_cast<CResBase*>(skeleton), static_cast<CResBase*>(anime), static_cast<CResBase*>(mesh)})
        r->AddRef();
    for (int i = 0; i < 600 && !(skeleton->IsLoaded() && anime->IsLoaded() && mesh->HasGpuData()); ++i) Frames(1);
    ASSERT_TRUE(anime->IsLoaded());
    EXPECT_TRUE(anime->HasFloatKeys());  // the motion is sampled from its keys decoded at load

    CModelObject* figure = CreateObjectInArea<CModelObject>(kCharaRes, "anime_figure", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    gmdCObjModel& model = figure->GetModel();
    ASSERT_TRUE(model.Create(kCharaRes, kCharaResGpu, 1, skeleton, nullptr, 1, nullptr));
    ASSERT_TRUE(model.SetMesh(0, mesh));
    ASSERT_NE(CreateRegisteredObject(figure, 0, "gmdCObjModelComponent"_h), nullptr);
    gmdCAnimation* animation = FindAnimation(figure, true);
    ASSERT_NE(animation, nullptr);
    ASSERT_TRUE(animation->RegisterAnimeResource(0, anime, 0, anime->GetNameHash()));
    uint32_t entry = 0;
    ASSERT_NE(animation->PlayAnime(&entry, "step"_h, 0, 0, 0, 0), 0u);

    const uint16_t hip = model.FindBoneIndex("hip"_h);
    ASSERT_LT(hip, model.GetBoneCount());
    Frames(2);
    ASSERT_TRUE(model.IsPoseReady());
    const float early = model.GetLocalPose()[hip].translation.z;
    Frames(8);
    const float later = model.GetLocalPose()[hip].translation.z;
    EXPECT_GT(early, 0.0f);
    EXPECT_GT(later, early);
    EXPECT_LE(later, 0.5f);  // the step's end
    EXPECT_NEAR(model.GetBoneMatrices()[hip].m[2][3], later, 1e-4f);
    EXPECT_FALSE(varo::gmdCAnimationPeek::RanInline(*animation));  // sampled on the animation batch

    CObject::Delete(figure);
    Frames(1);
    for (CResBase* r : {static_cast<CResBase*>(mesh), static_cast<CResBase*>(anime), static_cast<CResBase*>(skeleton)})
        r->DecRef();
    Frames(2);
}

// The figure made from its object file: the set-up hands its motions to the object's animation
// component, whose player the simple animations read, and the frames play the "step" motion.
TEST_F(ModelFrames, AModelFromItsObjectFilePlaysItsMotionThroughTheFrames) {
    constexpr uint8_t kCharaRes = 16, kCharaResGpu = 17;
    CObject* figure = CreateModelObjectFromFile(kCharaRes, kCharaRes, kCharaResGpu, "sample_obj",
                                                "#/chr/sample/sample_obj.cfg.bin", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    gmdCAnimation* animation = nullptr;
    for (int i = 0; i < 600 && (animation == nullptr || animation->IsLoading()); ++i) {
        Frames(1);
        animation = FindAnimation(figure);
    }
    ASSERT_NE(animation, nullptr);
    ASSERT_TRUE(animation->IsReady());
    uint32_t entry = 0;
    ASSERT_NE(animation->PlayAnime(&entry, "step"_h, 0, 0, 0, 0), 0u);
    EXPECT_TRUE(GetSimpleAnimationPlayer().IsReady(figure));
    EXPECT_EQ(GetSimpleAnimationPlayer().FindEntry(figure, entry), animation->GetPlayer()->GetEntry(entry));
    EXPECT_NE(GetSimpleAnimationPlayer().FindEntry(figure, entry), nullptr);

    gmdCObjModel* model = GetObjectModel(figure);
    ASSERT_NE(model, nullptr);
    const uint16_t hip = model->FindBoneIndex("hip"_h);
    ASSERT_LT(hip, model->GetBoneCount());
    Frames(2);
    ASSERT_TRUE(model->IsPoseReady());
    const float early = model->GetLocalPose()[hip].translation.z;
    Frames(8);
    const float later = model->GetLocalPose()[hip].translation.z;
    EXPECT_GT(early, 0.0f);
    EXPECT_GT(later, early);
    CObject::Delete(figure);
    Frames(2);
}

// The sample map loaded as the field scene loads a map: the start-up installed the map
// controllers; an "ActiveScnMap" entry for the sample map's id on the map area is stepped by the
// frames from the map table's record to a built map whose object is the record's model, loaded.
TEST_F(ModelFrames, TheSampleMapLoadsThroughTheFrames) {
    IMapController* maps = GetMapController();
    ASSERT_NE(maps, nullptr);
    ASSERT_NE(GetMapActorController(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapTables& tables = world->GetMapTables();
    const uint32_t worldMap = tables.activeMap;
    // The field makes maps once the start-up's data groups have loaded the map table.
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    auto mapTable = [root] { return root->GetTable<vesk::GDSMapConfig>(vesk::GameDataSlot::MapConfig); };
    for (int i = 0; i < 600 && (mapTable() == nullptr || !mapTable()->IsLoaded()); ++i) Frames(1);
    ASSERT_NE(mapTable(), nullptr);
    auto windTable = [root] { return root->GetTable<vesk::GDSWindConfig>(vesk::GameDataSlot::WindDataConfig); };
    for (int i = 0; i < 600 && (windTable() == nullptr || !windTable()->IsLoaded()); ++i) Frames(1);
    MapCreateInfo info;
    info.name = "ActiveScnMap";
    info.dataId = "sample_map"_h;
    uint32_t index = kInvalidMapIndex;
    ASSERT_TRUE(maps->CreateMap(19, &index, info));
    tables.activeMap = index;
    maps->SetCurrentMap(index);
    for (int i = 0; i < 600 && maps->IsMapLoading(index); ++i) Frames(1);
    const vesk::MapEntry& entry = tables.entries[index];
    EXPECT_EQ(entry.state, vesk::kMapStateCreated);
    EXPECT_EQ(entry.kind, vesk::kMapKindArranged);
    EXPECT_EQ(entry.ready, 1u);
    CObject* object = maps->GetMapObject(index);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->GetName(), "ActiveScnMap");
    gmdCObjModel* model = GetObjectModel(object);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetSkeleton(), nullptr);
    EXPECT_TRUE(model->GetSkeleton()->IsLoaded());
    // The map's winds joined the wind list as it was shown (key = the setting's index).
    const vesk::CMapWindManager::SETTING_WIND_INFO* wind = vesk::CMapWindManager::FindWind(0);
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(wind->kind, 1u);
    EXPECT_EQ(wind->flags, 3u);
    EXPECT_FLOAT_EQ(wind->strength, 2.0f);
    EXPECT_FLOAT_EQ(wind->gustAmplitude, 0.25f);
    EXPECT_FLOAT_EQ(wind->direction[0], 1.0f);
    EXPECT_FLOAT_EQ(wind->position[2], 2.0f);
    EXPECT_FLOAT_EQ(wind->rangeMeasure, 4.0f);
    EXPECT_LT(wind->life, 0.0f);

    // The map is cut into blocks: its arrangement read the node tree, registered the global and
    // the first block's light under the map's id and read the blocks' floors from their files.
    vesk::CMapArrangementParam* arrangement = vesk::FindArrangementParam(object);
    ASSERT_NE(arrangement, nullptr);
    ASSERT_TRUE(arrangement->IsReady());
    EXPECT_EQ(entry.handler, arrangement);
    EXPECT_FLOAT_EQ(arrangement->m_radiusToBuild, 30.0f);  // from the object file
    ASSERT_EQ(arrangement->GetBlockCount(), 2u);
    EXPECT_EQ(arrangement->GetShapeCount(), 2u);
    vesk::ArrangementBlock* near = arrangement->FindBlock("bk00_sample_map"_h);
    vesk::ArrangementBlock* far = arrangement->FindBlock("bk01_sample_map"_h);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(near->floor, 0);
    EXPECT_EQ(far->floor, 3);
    CLightManager* lights = GetLightManager();
    ASSERT_NE(lights, nullptr);
    const uint16_t global = arrangement->GetGlobalLight().slot;
    ASSERT_NE(global, 0xFFFF);
    EXPECT_TRUE(lights->IsPersistent(global));
    EXPECT_EQ(lights->GetLightKey(global), static_cast<int32_t>("sample_map"_h));
    ASSERT_NE(near->light.slot, 0xFFFF);
    EXPECT_EQ(far->light.slot, 0xFFFF);
    // Its layout data is the current map's, registered under the map's id; the hide points go
    // to it with its first block's id.
    ASSERT_NE(arrangement->GetLayoutSet(), nullptr);
    EXPECT_EQ(vesk::GetCurrentMapLayoutData(), arrangement->GetLayoutSet());
    EXPECT_EQ(vesk::FindMapLayoutSet("sample_map"_h), arrangement->GetLayoutSet());
    EXPECT_TRUE(vesk::SendMapHidePointsForMap(index));

    // The field's frame message with the player at the origin loads the near block (a box
    // shape around it) and leaves the far one (a cylinder 200 units away); the block map then
    // builds its model as a child map, lit by the block's own light.
    auto actorController = GetMapActorController();
    int32_t actor = -1;
    ASSERT_TRUE(actorController->AddActor(&actor, 0x1));
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    actorController->SetActorPosition(actor, origin, nullptr);
    const varo::TVector3 reference(0.0f, 0.0f, 0.0f);
    vesk::SendFieldFrameMapMessage(&reference, reference, nullptr);
    ASSERT_NE(near->slot, kInvalidMapIndex);
    EXPECT_EQ(far->slot, kInvalidMapIndex);
    for (int i = 0; i < 600 && maps->IsAnyMapLoading(); ++i) Frames(1);
    CObject* blockObject = maps->GetMapObject(near->slot);
    ASSERT_NE(blockObject, nullptr);
    vesk::CMapBlockParam* block = vesk::FindOrAddComponent<vesk::CMapBlockParam>(blockObject, false);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetFloorNumber(), 0);
    ASSERT_EQ(block->GetChildCount(), 1u);
    const uint32_t child = block->GetChild(0)->slot;
    ASSERT_NE(child, kInvalidMapIndex);
    EXPECT_EQ(tables.entries[child].state, vesk::kMapStateCreated);
    // The child's annotation root completed its set-up; the sample map places no gimmick or door,
    // so the managers' lists (made at start-up) stay empty.
    vesk::CMapAnnotateParam* rock = vesk::FindAnnotateParam(maps->GetMapObject(child));
    ASSERT_NE(rock, nullptr);
    EXPECT_TRUE(rock->IsComplete());
    EXPECT_EQ(vesk::MapAnnotateParamPeek::GetGimmickId(*rock), 0u);
    // The block culls its child, which has no instances: its model took occlusion slots.
    const varo::gmdCObjModel* rockModel = varo::GetObjectModel(rock->GetModelObject());
    ASSERT_NE(rockModel, nullptr);
    EXPECT_EQ(rock->GetInstanceCount(), 0u);
    EXPECT_NE(rockModel->m_predication[0], 0u);
    EXPECT_NE(rockModel->m_predication[1], 0u);
    EXPECT_TRUE(vesk::GetMapGimmickManager().gimmicks.IsCreated());
    EXPECT_TRUE(vesk::GetMapDoorManager().doors.IsCreated());
    EXPECT_EQ(vesk::GetMapGimmickManager().gimmicks.GetCount(), 0u);
    EXPECT_EQ(vesk::GetMapDoorManager().doors.GetCount(), 0u);
    vesk::CMapLightData* blockLight = vesk::FindMapLightData(blockObject);
    ASSERT_NE(blockLight, nullptr);
    EXPECT_EQ(blockLight->GetLightSlot(), near->light.slot);
    EXPECT_TRUE(block->m_is_enable_map_lighting);

    // The actor standing there is in the near block, on its floor.
    vesk::SendFieldFrameMapMessage(&reference, reference, nullptr);
    const MapActorResult* placed = actorController->GetActorData(actor);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->mapId, static_cast<uint32_t>("bk00_sample_map"_h));
    EXPECT_EQ(placed->floor, 0);
    EXPECT_EQ(placed->blockEntry, near);

    // The player walks away: the near block is unloaded with its child map.
    const varo::TVector3 away(500.0f, 0.0f, 0.0f);
    const uint32_t blockSlot = near->slot;
    vesk::SendFieldFrameMapMessage(&away, away, nullptr);
    EXPECT_EQ(near->slot, kInvalidMapIndex);
    Frames(2);
    EXPECT_FALSE(tables.entries[child].IsUsed() && tables.entries[child].parent == blockSlot);
    actorController->RemoveActor(actor);

    ASSERT_TRUE(maps->ReleaseMap(index));
    maps->SetCurrentMap(kInvalidMapIndex);
    tables.activeMap = worldMap;
    EXPECT_FALSE(tables.entries[index].IsUsed());
    Frames(2);
}

// The sample map's configuration set through the frames: the configurations with a
// "DataNamedPath" template are requested (the collision-mesh flags under the map name), the one
// whose file exists loads, the missing one ends its wait empty, and the rest are absent.
TEST_F(ModelFrames, TheSampleMapConfigurationSetLoadsThroughTheFrames) {
    auto set = std::make_unique<vesk::MapConfigSet>();
    vesk::LoadMapConfigSet(*set, 19, "common/map/sample_map/", "sample_map");
    EXPECT_STREQ(set->folderName, "sample_map");
    EXPECT_EQ(set->nameHash, static_cast<uint32_t>("sample_map"_h));
    EXPECT_EQ(set->requested[vesk::kMapConfigColMeshFlag], 1u);
    EXPECT_EQ(set->requested[vesk::kMapConfigValid], 1u);
    EXPECT_EQ(set->requested[vesk::kMapConfigMinimap], 1u);
    EXPECT_EQ(set->requested[vesk::kMapConfigPlacement], 0u);  // no template: absent
    EXPECT_TRUE(vesk::IsMapConfigSetLoading(*set));
    for (int i = 0; i < 600 && vesk::IsMapConfigSetLoading(*set); ++i) Frames(1);
    EXPECT_FALSE(vesk::IsMapConfigSetLoading(*set));
    ASSERT_TRUE(set->colMeshFlag.IsLoaded());
    EXPECT_NE(set->colMeshFlag.FindColMeshFlag("gate_col"_h), nullptr);
    EXPECT_FALSE(set->valid.IsLoaded());  // no such file: loaded empty, never waited on
    ASSERT_TRUE(set->minimap.IsLoaded());
    const vesk::MinimapFloorInfo* upper = set->minimap.FindMinimapFloorInfo(1);
    ASSERT_NE(upper, nullptr);
    EXPECT_TRUE(upper->hasOverride);
    EXPECT_FLOAT_EQ(upper->scale, 2.0f);
    EXPECT_FLOAT_EQ(upper->originZ, -8.0f);
    EXPECT_EQ(set->minimap.FindMinimapFloorInfo(0), nullptr);
    vesk::ReleaseMapConfigSet(*set);
    EXPECT_FALSE(set->colMeshFlag.IsLoaded());
    EXPECT_STREQ(set->folderName, "");
    Frames(1);

    // A set let go while its files are on their way: the loads end with it, nothing arrives late.
    auto early = std::make_unique<vesk::MapConfigSet>();
    vesk::LoadMapConfigSet(*early, 19, "common/map/sample_map/", "sample_map");
    EXPECT_TRUE(vesk::IsMapConfigSetLoading(*early));
    early.reset();
    Frames(5);
    auto again = std::make_unique<vesk::MapConfigSet>();
    vesk::LoadMapConfigSet(*again, 19, "common/map/sample_map/", "sample_map");
    for (int i = 0; i < 600 && vesk::IsMapConfigSetLoading(*again); ++i) Frames(1);
    EXPECT_TRUE(again->colMeshFlag.IsLoaded());
    again.reset();
    Frames(1);
}

// The map object classes are made by name through the program's class registry, with their
// defaults, and the fading lights join their live list when made.
TEST_F(ModelFrames, TheMapObjectClassesAreMadeByName) {
    CObject* holder = CreateObjectInArea<CObject>(19, "map_object_holder", nullptr, 0);
    ASSERT_NE(holder, nullptr);
    const uint32_t lights = vesk::CFadeMapPointLight::GetNodeCount();
    for (uint32_t hash : {"CMapDoor"_h, "CFadeMapPointLight"_h, "CMapGimmick"_h, "CMapGimmickRef"_h,
                          "CCharaAccelVec"_h, "CMapGimmickFloatObj"_h})
        EXPECT_NE(CreateRegisteredObject(holder, 19, hash), nullptr) << hash;
    auto* door = dynamic_cast<vesk::CMapDoor*>(holder->FindProperty("CMapDoor"_h));
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->m_animeOpenNameCrc, static_cast<uint32_t>("start"_h));
    EXPECT_EQ(vesk::CFadeMapPointLight::GetNodeCount(), lights + 1);
    CObject::Delete(holder);
    EXPECT_EQ(vesk::CFadeMapPointLight::GetNodeCount(), lights);
    Frames(1);
}

// A menu text made by its class name on an object runs in the program's frames: its show step
// follows the frame time, the menu render list draws it into its font entry each frame, and
// deleting the object gives the entry back.
TEST_F(ModelFrames, AMenuTextShowsItsStringThroughTheFramesAndTheMenuRenderList) {
    ASSERT_NE(GetCurrentMenuRender(), nullptr);
    ASSERT_NE(GetSystemFont(0), nullptr);
    CObject* holder = CreateObjectInArea<CObject>(7, "menu_text_holder", nullptr, 0);
    ASSERT_NE(holder, nullptr);
    auto* text = dynamic_cast<CMenuText*>(CreateRegisteredObject(holder, holder->GetMemHandle(), "CMenuText"_h));
    ASSERT_NE(text, nullptr);
    text->SetFontId(GetSystemFont(0)->GetFontId());
    ASSERT_NE(text->GetFont(), nullptr);
    text->SetString("a text shown one character at a time");
    const uint32_t handle = varo::MenuTextPeek::GetStringHandle(*text);
    ASSERT_NE(handle, 0u);
    text->m_cntShowString = 0;
    Frames(3);
    EXPECT_GT(text->m_cntShowString, 0);
    EXPECT_LT(text->m_cntShowString, text->m_numShowString);
    const CSystemFont::DATA* entry = FindFontString(handle);
    ASSERT_NE(entry, nullptr);
    EXPECT_GE(entry->drawCount, 2u);
    EXPECT_EQ(entry->showCount, text->m_cntShowString);
    CObject::Delete(holder);
    FlushPendingDeletes();
    EXPECT_EQ(FindFontString(handle), nullptr);
}

// The movement classes come from the program's start-up: both components are made by name (the
// path component waiting disabled), the U-turn set answers the one record, and a path set up and
// started is carried along by the frames' phase 0x1.
TEST_F(ModelFrames, ThePathComponentCarriesItsObjectThroughTheFrames) {
    const varo::GlobalParamRegistration* uturn = varo::FindGlobalParam("CCharaCalcMoveParam"_h);
    ASSERT_NE(uturn, nullptr);
    EXPECT_EQ(uturn->m_getInstance(), &vesk::GetCharaCalcMoveParam());
    CObject* holder = CreateObjectInArea<CObject>(19, "path_walker", nullptr, 0);
    ASSERT_NE(holder, nullptr);
    EXPECT_NE(dynamic_cast<vesk::CCharaMoveCtrl*>(CreateRegisteredObject(holder, 19, "CCharaMoveCtrl"_h)), nullptr);
    auto* path = dynamic_cast<vesk::CCharaMoveNAnimComp*>(CreateRegisteredObject(holder, 19, "CCharaMoveNAnimComp"_h));
    ASSERT_NE(path, nullptr);
    EXPECT_FALSE(path->GetEnable());
    varo::assetwriter::AnimeSpec spec;
    spec.targets = {"rail"};
    spec.motions = {{.name = "path", .start = 0, .end = 10,
                     .tracks = {{"rail", {{.kind = 14, .components = 3, .times = {0, 10}, .keys = {{0, 0, 0}, {0, 0, 6}}}}}}}};
    std::vector<uint8_t> bytes = varo::assetwriter::WriteAnime(spec).Emit(false);
    CResAnime anime;
    ASSERT_TRUE(anime.Setup(kAreaNotOwned, bytes.data(), static_cast<uint32_t>(bytes.size())));
    path->Setup(vesk::CharaMoveNAnimSetup{&anime, "path"_h, "rail"_h, nullptr, nullptr, 2.0f});
    path->StartFromNearest();
    for (int i = 0; i < 120 && path->GetEnable(); ++i) Frames(1);
    EXPECT_FALSE(path->GetEnable());  // the path's end finished it
    EXPECT_FLOAT_EQ(path->GetProgress(), 1.0f);
    EXPECT_GT(holder->GetLocalPos().z, 3.0f);
    CObject::Delete(holder);
    Frames(1);
}

// A character's cloth and secondary motion take the wind the character feels at its place: its
// own light's wind, moved towards the wind of the light it stands in, which points the way the
// wind blows (the light data's layer wind negated); inside a map wind area that area's wind
// takes over. An object with neither component only has its light's wind kept up.
TEST_F(ModelFrames, ACharactersClothAndSwayTakeTheWindItFeels) {
    CLightData light;
    light.m_params.chara.charaWindRate = 0.0f;
    light.m_params.fog.windInfo1.repeateWidth = 1000.0f;
    light.m_params.fog.windInfo1.speedMin = 2.0f;
    CObject* figure = CreateObjectInArea<CObject>(7, "wind_figure", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    const TVector3 place(7000.0f, 0.0f, -7000.0f);  // away from every wind area of the program
    figure->SetLocalPos(place);
    auto* chara = dynamic_cast<vesk::CCharaLightData*>(
        CreateRegisteredObject(figure, figure->GetMemHandle(), "CCharaLightData"_h));
    ASSERT_NE(chara, nullptr);
    const TVector3 layer = SampleWindAt(&light, place);
    ASSERT_GE(layer.z, 2.0f);
    vesk::PassCharacterWind(*figure, *chara, &light, 1.0f);  // nothing to take it
    EXPECT_FLOAT_EQ(chara->m_params.charaWindPower, layer.z);
    EXPECT_FLOAT_EQ(chara->m_params.charaWindDir.z, 1.0f);

    auto* cloth = dynamic_cast<CPhysicsClothComponent*>(
        CreateRegisteredObject(figure, figure->GetMemHandle(), "CPhysicsClothComponent"_h));
    auto* sway = dynamic_cast<CDynamicAnimeComponent*>(
        CreateRegisteredObject(figure, figure->GetMemHandle(), "CDynamicAnimeComponent"_h));
    ASSERT_NE(cloth, nullptr);
    ASSERT_NE(sway, nullptr);
    vesk::PassCharacterWind(*figure, *chara, &light, 1.0f);
    EXPECT_FLOAT_EQ(cloth->m_wind_velocity.z, -layer.z);
    EXPECT_FLOAT_EQ(sway->m_wind_velocity.z, -layer.z);
    EXPECT_EQ(sway->m_wind_velocity.x, 0.0f);

    // A fixed wind area around the figure: its direction times its strength, the light's wind
    // replaced.
    constexpr uint32_t kKey = 0x7E57A1Du;
    vesk::CMapWindManager::WIND_SETTING area;
    area.direction[0] = 1.0f;
    area.extent[0] = 5.0f;
    area.extent[1] = 5.0f;
    area.extent[2] = 5.0f;
    area.strength = 3.0f;
    area.kind = 1;
    area.flags = 1;
    area.noMargin = 1;
    ASSERT_TRUE(vesk::CMapWindManager::AddWind(area, kKey, place, 0.0f, -1.0f));
    vesk::CMapWindManager::FindWind(kKey)->currentStrength = 3.0f;
    vesk::PassCharacterWind(*figure, *chara, &light, 1.0f);
    EXPECT_TRUE(vesk::CMapWindManager::RemoveWind(kKey));
    EXPECT_FLOAT_EQ(cloth->m_wind_velocity.x, 3.0f);
    EXPECT_EQ(cloth->m_wind_velocity.z, 0.0f);
    EXPECT_FLOAT_EQ(sway->m_wind_velocity.x, 3.0f);
    CObject::Delete(figure);
    FlushPendingDeletes();
}

// Easy-action data is shared by the base name of its file: two ids (one path in another folder)
// reach one resource, which the frames load; a player then plays a set of it. A route file loads
// the same way and its follower walks it.
TEST_F(ModelFrames, EasyActionAndRouteFilesLoadThroughTheFrames) {
    vesk::EaActManager actions;
    ASSERT_TRUE(actions.InitEaActDataList(36, 4, 2));
    ASSERT_EQ(actions.RegisterEaActData(1, "common/action/funya/act_funya.cfg.bin"), 1u);
    ASSERT_EQ(actions.RegisterEaActData(2, "elsewhere/act_funya.cfg.bin"), 2u);
    vesk::RES_EA_ACT_DATA* data = actions.FindEaActData(1)->data;
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(actions.FindEaActData(2)->data, data);
    for (int i = 0; i < 600 && actions.IsAnyEaActDataPending(); ++i) Frames(1);
    ASSERT_FALSE(actions.IsAnyEaActDataPending());
    ASSERT_TRUE(data->IsLoaded());
    EXPECT_EQ(data->types.GetCount(), 3u);  // the funya types and the events' base action
    EXPECT_EQ(vesk::FindEaActSet(data, "greet"_h)->loopTime, 2.0f);

    vesk::EaActStartDesc desc;
    desc.dataId = 2;
    vesk::EA_ACT_PLAYER* player = actions.FindPlayer(actions.FindOrAddEaActData(desc));
    ASSERT_NE(player, nullptr);
    vesk::EaActRequest jump;
    jump.setName = "jump"_h;
    const uint32_t serial = vesk::GetEaActParams(player, jump);
    ASSERT_NE(serial, 0u);
    EXPECT_EQ(player->queue[0].info.nameHash, static_cast<uint32_t>("greet"_h));  // the link
    vesk::UpdateEaActPlayer(player, 0.1f);
    vesk::UpdateEaActPlayer(player, 0.1f);
    EXPECT_EQ(player->priority[0].typeId, static_cast<uint32_t>("move"_h));  // the set's change type
    EXPECT_TRUE(vesk::IsEaActSetPlaying(player, "greet"_h));
    EXPECT_TRUE(vesk::IsEaActPlaying(player, serial));
    actions.ClearEaActDataList();

    vesk::EaRouteManager routes;
    ASSERT_TRUE(routes.InitEaRouteManager({2, 2, 0.0f}));
    const uint32_t follower = routes.StartEaRoute(5, "common/action/route/sample_patrol.cfg.bin");
    ASSERT_NE(follower, 0u);
    for (int i = 0; i < 600 && routes.IsAnyEaRoutePending(); ++i) Frames(1);
    vesk::EaRouteStep step;
    ASSERT_TRUE(routes.AdvanceEaRoute(follower, TVector3(0, 0, 0), &step));
    EXPECT_EQ(step.target.x, 4.0f);
    EXPECT_FALSE(routes.AdvanceEaRoute(follower, TVector3(4, 0, 0), &step));  // the gate is locked
    EXPECT_TRUE(routes.UnlockEaRoutePoints(1));
    ASSERT_TRUE(routes.AdvanceEaRoute(follower, TVector3(4, 0, 0), &step));
    EXPECT_EQ(step.target.z, 4.0f);
    routes.TermEaRouteManager();
    Frames(2);
}

// A model object bound to the sample object file, as an arranged map makes a block's object: it
// keeps a reference on the resource and is set up once the file has loaded; without a resource
// nothing is made.
TEST_F(ModelFrames, ABoundModelObjectIsSetUpFromItsObjectFile) {
    CResObject* resource = RequestObjectLoad(16, "#/chr/sample/sample_obj.cfg.bin", false);
    ASSERT_NE(resource, nullptr);
    CObject* object = vesk::CreateBoundModelObject(15, "bound_sample", resource, nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_GE(resource->GetRefCount(), 1u);
    for (int i = 0; i < 600 && !object->HasFlag(kObjectResSetUp); ++i) Frames(1);
    EXPECT_TRUE(object->HasFlag(kObjectResSetUp));
    EXPECT_EQ(vesk::CreateBoundModelObject(15, "unbound", nullptr, nullptr), nullptr);
    CObject::Delete(object);
    Frames(2);
}

// The preload lists over the program's life: the start-up's game systems make both (the object
// list on area 36 for 128 objects); a preloaded model is a hidden object of the world's model
// controller in the character areas, active in the frame it was made and switched off once the
// frames have loaded it; the last release gives its memory back; a field's end (here a restart)
// empties both lists and its objects go with the frames.
TEST_F(ModelFrames, ThePreloadListsComeWithTheWorldServicesAndTheirModelsComeAndGo) {
    ASSERT_TRUE(vesk::IsGameSystemCreated(vesk::kGameSystemPreLoadObjects));
    ASSERT_TRUE(vesk::IsGameSystemCreated(vesk::kGameSystemPreLoadRequests));
    // The battle AI configuration list comes with them; the sample party's hero names no AI file.
    ASSERT_NE(vesk::GetBtlAiConfigList(), nullptr);
    EXPECT_EQ(vesk::GetBtlAiConfigList()->GetCount(), 0u);
    PreLoadManager& preloads = GetPreLoadManager();
    ASSERT_TRUE(preloads.GetObjectList().IsCreated());
    EXPECT_EQ(preloads.GetObjectList().GetCapacity(), 128u);
    ASSERT_TRUE(varo::PreLoadManagerPeek::GetRequestList(preloads).IsCreated());
    vesk::CModelController* models = vesk::GetModelController();
    ASSERT_NE(models, nullptr);
    IAllocator* charaObjects = GetAllocator(15);
    ASSERT_NE(charaObjects, nullptr);
    Frames(2);
    const uint32_t blocksBefore = charaObjects->GetBlockCount();

    constexpr uint32_t kModel = 0x5EED;
    ASSERT_TRUE(preloads.PreloadObject(kModel, "#/chr/sample/sample.q7sk", kPreLoadKindModel));
    const PRE_LOAD_DATA* entry = preloads.FindObject(kModel);
    ASSERT_NE(entry, nullptr);
    const vesk::MDL_HANDLE handle{entry->objectHandle, entry->objectHandleCheck};
    CObject* object = models->GetModelObject(handle);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->GetName(), "preload_obj_24301");
    EXPECT_EQ(object->GetFlags() & (kObjectEnable2 | kObjectDisplay), 0);  // hidden
    EXPECT_GT(charaObjects->GetBlockCount(), blocksBefore);
    Frames(1);
    EXPECT_TRUE(object->HasFlag(kObjectEnabled));  // the frame it was made in
    for (int i = 0; i < 600 && object->HasFlag(kObjectEnabled); ++i) Frames(1);
    EXPECT_FALSE(object->HasFlag(kObjectEnabled));
    EXPECT_FALSE(models->IsModelLoading(handle));
    ASSERT_NE(GetObjectModel(object), nullptr);
    EXPECT_TRUE(GetObjectModel(object)->GetSkeleton()->IsLoaded());

    // Shared by two users; the second release destroys it and its memory goes back.
    ASSERT_TRUE(preloads.PreloadObject(kModel, "#/chr/sample/sample.q7sk", kPreLoadKindModel));
    preloads.ReleaseObject(kModel);
    EXPECT_EQ(models->GetModelObject(handle), object);
    preloads.ReleaseObject(kModel);
    EXPECT_EQ(preloads.FindObject(kModel), nullptr);
    EXPECT_EQ(models->GetModelObject(handle), nullptr);
    Frames(3);
    EXPECT_EQ(charaObjects->GetBlockCount(), blocksBefore);

    // A field's end empties both lists; the destruction of an object no request holds is queued
    // and runs with the frames.
    ASSERT_NE(EnterField(), nullptr);
    ASSERT_TRUE(preloads.PreloadObject(kModel, "#/chr/sample/sample.q7sk", kPreLoadKindModel));
    const PRE_LOAD_DATA* again = preloads.FindObject(kModel);
    ASSERT_NE(again, nullptr);
    const vesk::MDL_HANDLE second{again->objectHandle, again->objectHandleCheck};
    // Beside the field's own preloads (models the sample data does not have: requests alone).
    EXPECT_EQ(preloads.GetRequestCount(7), vesk::kFieldModelPreloadCount);
    ASSERT_TRUE(preloads.AddObject("mdl_frames_missing"_h));  // no such model: a request alone
    EXPECT_EQ(preloads.GetRequestCount(7), vesk::kFieldModelPreloadCount + 1);
    ASSERT_TRUE(vesk::RestartFieldScene(true));
    Frames(1);
    for (int i = 0; i < 600 && (vesk::CurrentFieldScene() == nullptr || !vesk::CurrentFieldScene()->m_ready); ++i)
        Frames(1);
    // The new field's start has asked for its own models again; nothing else is left.
    EXPECT_EQ(preloads.GetObjectList().GetCount(), 0u);
    EXPECT_EQ(varo::PreLoadManagerPeek::GetRequestList(preloads).GetCount(), vesk::kFieldModelPreloadCount);
    EXPECT_EQ(preloads.GetRequestCount(7), vesk::kFieldModelPreloadCount);
    EXPECT_EQ(preloads.Find("mdl_frames_missing"_h, 7), nullptr);
    EXPECT_EQ(models->GetModelObject(second), nullptr);

    // A model the world still holds at exit: the teardown deletes it once, before the root's
    // release (otherwise the world's end deleted an object the root had already freed).
    vesk::MDL_CREATE_INFO info;
    info.name = "frames_kept_to_exit";
    info.path = "#/chr/sample/sample.q7sk";
    info.loadKind = 1;
    info.memoryArea = 15;
    ASSERT_NE(models->AddModel(info)->index, -1);
    Frames(2);
}


// A map entry whose model went away elsewhere leaves the 1,024-entry table through the frames
// (and is never read through its dead object), while an entry made kept stays until it is released.
TEST_F(ModelFrames, AMapEntryWhoseModelWentAwayLeavesTheTableThroughTheFrames) {
    IMapController* maps = GetMapController();
    vesk::CModelController* models = vesk::GetModelController();
    ASSERT_NE(maps, nullptr);
    ASSERT_NE(models, nullptr);
    vesk::MapTables* tables = vesk::GetMapTables();
    ASSERT_NE(tables, nullptr);
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    auto mapTable = [root] { return root->GetTable<vesk::GDSMapConfig>(vesk::GameDataSlot::MapConfig); };
    for (int i = 0; i < 600 && (mapTable() == nullptr || !mapTable()->IsLoaded()); ++i) Frames(1);
    MapCreateInfo info;
    info.name = "Wire72Orphan";
    info.dataId = "sample_map"_h;
    uint32_t orphan = kInvalidMapIndex;
    ASSERT_TRUE(maps->CreateMap(19, &orphan, info));
    info.name = "Wire72Kept";
    uint32_t kept = kInvalidMapIndex;
    ASSERT_TRUE(maps->CreateMapKept(19, &kept, info));
    for (int i = 0; i < 600 && (maps->IsMapLoading(orphan) || maps->IsMapLoading(kept)); ++i) Frames(1);
    ASSERT_NE(maps->GetMapObject(orphan), nullptr);
    ASSERT_NE(maps->GetMapObject(kept), nullptr);
    const uint32_t orphanName = "Wire72Orphan"_h;
    const uint32_t keptName = "Wire72Kept"_h;
    ASSERT_EQ(maps->FindMapByName(&orphanName), orphan);

    // Their models go as another owner would let them go: the entries still name them.
    EXPECT_TRUE(models->ReleaseModel(tables->entries[orphan].model));
    EXPECT_TRUE(models->ReleaseModel(tables->entries[kept].model));
    Frames(2);
    EXPECT_EQ(maps->FindMapByName(&orphanName), kInvalidMapIndex);
    EXPECT_FALSE(tables->entries[orphan].IsUsed() && tables->entries[orphan].nameHash == orphanName);
    ASSERT_EQ(maps->FindMapByName(&keptName), kept);
    EXPECT_EQ(maps->GetMapObject(kept), nullptr);  // its object went with the model
    EXPECT_TRUE(maps->ReleaseMap(kept));
    Frames(1);
    EXPECT_EQ(maps->FindMapByName(&keptName), kInvalidMapIndex);
}


// A model whose texture file is missing: the texture's load ends as failed, the model stops
// reporting that it loads and its mesh goes on untextured.
TEST_F(ModelFrames, AModelWhoseTextureIsMissingEndsItsLoadAndShowsItsMesh) {
    vesk::CModelController* models = vesk::GetModelController();
    ASSERT_NE(models, nullptr);
    vesk::MDL_CREATE_INFO info;
    info.name = "frames_untextured";
    info.path = "#/chr/sample/sample.q7sk";
    info.loadKind = 1;
    info.memoryArea = 16;
    const vesk::MDL_HANDLE handle = *models->AddModel(info);
    ASSERT_NE(handle.index, -1);
    Frames(1);
    ASSERT_TRUE(models->LoadTexture(handle, "#/chr/sample/frames_missing.q7tx"));
    ASSERT_TRUE(models->LoadMesh(handle, "#/chr/sample/sample.q7md", 0, 1));
    int frames = 0;
    for (; frames < 600 && (models->IsPending() || models->IsModelLoading(handle)); ++frames) Frames(1);
    EXPECT_LT(frames, 600) << "the model still reports loading";
    gmdCObjModel* model = GetObjectModel(models->GetModelObject(handle));
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->IsBusy());
    ASSERT_NE(model->GetPart(0)->m_pMesh, nullptr);
    EXPECT_TRUE(model->GetPart(0)->m_pMesh->IsLoaded());
    ASSERT_TRUE(models->ReleaseMesh(handle, model->GetPart(0)->m_pMesh->GetNameHash()));
    ASSERT_TRUE(models->ReleaseModel(handle));
    Frames(3);
}


// The small character and command components are made by class name on an object of the running
// program, a rope takes its settings from stored values, they go through the frames' phase walks
// with their object, and deleting the object takes every one of them (no live instance is left).
TEST_F(ModelFrames, TheSmallCharacterComponentsLiveAndDieWithTheirObjectInTheFrames) {
    const char* const classes[] = {"CRopeComponent", "CArmyHitCmdObj", "CCharaCopyPoseComp",
                                   "CBattleCmdObjHitedProperty", "CParticleSetComponent",
                                   "IParticleMonitoringComponent"};
    int32_t liveBefore[std::size(classes)];
    for (size_t i = 0; i < std::size(classes); ++i) {
        ClassRegistration* r = FindClassRegistration(CalcNameHash(classes[i]));
        ASSERT_NE(r, nullptr) << classes[i];
        ASSERT_FALSE(IsClassCreatorPending(r)) << classes[i];
        liveBefore[i] = r->m_liveCount;
    }
    CModelObject* figure = CreateObjectInArea<CModelObject>(7, "roped_figure", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    for (const char* name : classes) ASSERT_NE(CreateRegisteredObject(figure, 0, CalcNameHash(name)), nullptr) << name;
    vesk::CRopeComponent* rope = vesk::FindRopeComponent(figure);
    ASSERT_NE(rope, nullptr);
    PropertyValueRecord records[3];
    records[0].m_nameHash = "SetupInfoNum"_h;
    records[0].m_value = ParamValue::Int(2);
    records[1].m_nameHash = "m_keyInfoNum"_h;
    records[1].m_value = ParamValue::Int(9);
    records[2].m_nameHash = "m_globalWeight"_h;
    records[2].m_value = ParamValue::Float(0.5f);
    ApplyPropertyValues(rope->GetPropertyTable(), rope, records, 3);
    EXPECT_EQ(vesk::RopeComponentPeek::GetKeyInfoNum(*rope), 2u);
    EXPECT_FLOAT_EQ(rope->GetGlobalWeight(), 0.5f);
    EXPECT_EQ(vesk::FindOrAddArmyHitCmdObj(figure), vesk::FindArmyHitCmdObj(figure));
    EXPECT_TRUE(vesk::test::FindFirstProperty<vesk::CCharaCopyPoseComp>(figure)->IsInTypeList());
    Frames(3);
    EXPECT_EQ(vesk::RopeComponentPeek::GetKeyInfoNum(*rope), 2u);
    CObject::Delete(figure);
    Frames(1);
    for (size_t i = 0; i < std::size(classes); ++i) {
        EXPECT_EQ(FindClassRegistration(CalcNameHash(classes[i]))->m_liveCount, liveBefore[i]) << classes[i];
    }
}

// A rope made by class name on a posed figure of the running program builds its chain on the
// first frame; when the figure rolls, the chain of weight 0 keeps hanging where it was as far as
// its angle limit lets it, and deleting the figure takes the rope's arrays with it.
TEST_F(ModelFrames, ARopeOnAPosedFigureTrailsItsChainInTheFrames) {
    assetwriter::SkeletonSpec spec;
    spec.bones.resize(3);
    const char* names[] = {"rope_root", "rope_a", "rope_b"};
    for (int i = 0; i < 3; ++i) {
        spec.bones[i].name = names[i];
        spec.bones[i].parent = i - 1;
        if (i > 0) spec.bones[i].translation = {0, -1, 0};
    }
    std::vector<uint8_t> image = assetwriter::WriteSkeleton(spec).Emit(false);
    auto skeleton = std::make_unique<CResSkeleton>();
    ASSERT_TRUE(skeleton->Setup(kAreaNotOwned, image.data(), static_cast<uint32_t>(image.size())));
    CModelObject* figure = CreateObjectInArea<CModelObject>(7, "rope_figure", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    figure->SetLocalPos(TVector3(0.0f, 500.0f, 0.0f));  // far above anything the program placed
    figure->GetModel().SetSkeleton(skeleton.get());
    ASSERT_TRUE(figure->GetModel().ResetPose());
    auto* rope = dynamic_cast<vesk::CRopeComponent*>(CreateRegisteredObject(figure, 0, "CRopeComponent"_h));
    ASSERT_NE(rope, nullptr);
    PropertyValueRecord records[2];
    records[0].m_nameHash = "SetupInfoNum"_h;
    records[0].m_value = ParamValue::Int(1);
    records[1].m_nameHash = "m_globalWeight"_h;
    records[1].m_value = ParamValue::Float(1.0f);
    ApplyPropertyValues(rope->GetPropertyTable(), rope, records, 2);
    rope->GetKeyInfo()[0].boneNameCrc = "rope_root"_h;
    rope->GetKeyInfo()[0].limitRot = 0.25f;
    Frames(2);
    ASSERT_TRUE(rope->IsReady());
    EXPECT_EQ(vesk::RopeComponentPeek::GetChainCount(*rope), 2);
    EXPECT_NEAR(vesk::RopeComponentPeek::GetStoredPositions(*rope)[2].y, 498.0f, 1e-3f);
    // Rolled by 1 radian about z: the chain turns back toward where it hung by at most its limit,
    // so its first bone ends 1 - 0.25 off straight down.
    figure->SetLocalRot(TVector4(0.0f, 0.0f, std::sin(0.5f), std::cos(0.5f)));
    Frames(1);
    const TVector4 a = vesk::RopeComponentPeek::GetStoredPositions(*rope)[1];
    EXPECT_NEAR(std::atan2(a.x, 500.0f - a.y), 0.75f, 2e-3f);
    CObject::Delete(figure);
    Frames(1);
    skeleton.reset();
}

}  // namespace
}  // namespace varo
