// Effects, lights and funya over the program's frames, on a field resting in free movement: screen
// and environment effects, the lights of maps and players, light animations and the funya step.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/time_scale_fade.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/effect/particle_def.h"
#include "engine/effect/particle_draw_obj.h"
#include "engine/effect/particle_obj.h"
#include "engine/effect/res_particle_set.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/light/omni_shadow.h"
#include "engine/light/point_light.h"
#include "engine/model/anime/animation.h"
#include "engine/model/model.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "engine/model/model_object_pool.h"
#include "engine/model/model_requests.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_lookup.h"
#include "engine/object/component_type.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "engine/object/property/param_value.h"
#include "engine/object/property/res_property.h"
#include "engine/object/search_list.h"
#include "engine/object/shared_job_queues.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/pipeline/screen_effect.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/device/render_device.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/occlusion.h"
#include "engine/render/res_texture.h"
#include "engine/render/shader_library.h"
#include "engine/runtime/frame_clock.h"
#include "game/app/main_component.h"
#include "game/battle/battle_manager.h"
#include "game/battle/bullets/scaling_along_ground.h"
#include "game/chara/action/easy_action_manager.h"
#include "game/chara/action/easy_action_player.h"
#include "game/data/game_data_root.h"
#include "game/data/maps/map_env_data_config.h"
#include "game/effect/chr_always_eff.h"
#include "game/effect/game_effect_manager.h"
#include "game/field/world_camera.h"
#include "game/funya/funya_manager.h"
#include "game/light/light_anime_ctrl.h"
#include "game/map/arrangement/map_annotate_param.h"
#include "game/map/arrangement/map_arrangement.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/map/lights/light_anime_list.h"
#include "game/map/lights/map_light_list.h"
#include "game/map/map_controller.h"
#include "game/save/game_data_container.h"
#include "game/save/play_state.h"
#include "game/scene/field/field_hand_over_states.h"
#include "game/scene/scene_creators.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/system/game_system_registry.h"
#include "game/world/field_env_effects.h"
#include "game/world/game_world.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/map/map_layout_set.h"
#include "game/world/map/map_zones.h"
#include "game/world/objects/map_object.h"
#include "game/world/party/field_party.h"
#include "game/world/scene_state_trg.h"
#include "platform/gfx/gfx.h"
#include "tests/support/effect_request_counter.h"
#include "tests/support/peek/engine/effect/particle_draw_obj_peek.h"
#include "tests/support/peek/game/effect/game_effect_manager_peek.h"
#include "tests/support/peek/game/funya/funya_chara_peek.h"
#include "tests/support/peek/game/scene/field/field_hand_over_states_peek.h"
#include "tests/support/peek/game/world/map/block_light_set_peek.h"
#include "tests/support/program_fixture.h"
#include "tools/assetwriter/anime_writer.h"
#include "tools/texpack/texture_pack_writer.h"

namespace varo {
namespace {

using varo::operator""_h;
using test::EffectControllerScope;

class EffectFrames : public test::ProgramFrames {
protected:
    EffectFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

// A screen effect whose uniform values change every frame: each draw context starts its own
// uniform block pool anew every frame, so the pool serves it from the same few buffers and the
// heap stays flat.
TEST_F(EffectFrames, AScreenEffectChangingEveryFrameReusesItsUniformBlocks) {
    ASSERT_NE(EnterField(), nullptr);
    CScreenEffectController* effects = GetScreenEffectController();
    ASSERT_NE(effects, nullptr);
    RequestEffectCapture(effects);
    StartSnnEffect(effects, 3600.0f, 1.0f, 1.0f, 8, 8, 0);
    Frames(100);
    const size_t warm = HeapInUse();
    Frames(1000);
    const size_t later = HeapInUse();
    EXPECT_LT(later, warm + 64 * 1024) << "grew by " << (later - warm) << " bytes over 1000 frames";
    ResetScreenEffects(effects);
    Frames(1);
}

// The funya manager comes with the game systems and stays for the run. The funya easy-action
// file the field registers at its start loads through the frames, and each visit registers it;
// the field's funya step takes the manager's requests each frame.
TEST_F(EffectFrames, TheFunyaManagerComesWithTheGameSystemsAndItsActionFileLoadsForEachVisit) {
    EXPECT_TRUE(vesk::IsGameSystemCreated(vesk::kGameSystemFunyaUnits));
    vesk::CFunyaManager* funya = vesk::GetFunyaManager();
    ASSERT_NE(funya, nullptr);
    ASSERT_NE(EnterField(), nullptr);
    for (int visit = 0; visit < 2; ++visit) {
        // The field's start has registered the file.
        const uint32_t id = vesk::FunyaCharaManagerPeek::GetActDataId(funya->GetCharaManager());
        ASSERT_EQ(id, static_cast<uint32_t>("funyaCommonAct"_h)) << visit;
        EXPECT_FALSE(funya->LoadFunyaActData());  // once per visit
        for (int i = 0; i < 600 && funya->IsFunyaActDataLoading(); ++i) Frames(1);
        EXPECT_FALSE(funya->IsFunyaActDataLoading());
        const vesk::EA_ACT_DATA* entry = funya->GetCharaManager().GetEaSet().FindEaActData(id);
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->data, nullptr);
        EXPECT_TRUE(entry->data->IsLoaded());
        EXPECT_EQ(entry->data->types.GetCount(), 3u);  // with the events' base action
        // The field's funya step takes the manager's requests every frame.
        ASSERT_TRUE(funya->QueueFunyaSceneRequest(1, 0));
        ASSERT_EQ(funya->GetRequests().GetCount(), 1u);
        Frames(1);
        EXPECT_EQ(funya->GetRequests().GetCount(), 0u);

        ASSERT_TRUE(vesk::RestartFieldScene(true));
        Frames(1);
        for (int i = 0; i < 600 && (vesk::CurrentFieldScene() == nullptr || !vesk::CurrentFieldScene()->m_ready); ++i)
            Frames(1);
        EXPECT_EQ(vesk::GetFunyaManager(), funya);
    }
}

// The zone the player walks into chooses the environment record of the field's first effect
// player; the field's frames then advance its timed effects, until the player leaves every zone.
TEST_F(EffectFrames, AZonesEnvironmentEffectsRunWithTheFieldsFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapLayoutSet* shown = world->GetSecondaryMapData();  // the sample map has no layout data
    auto layout = std::make_unique<vesk::MapLayoutSet>();
    vesk::MapEnvEntry row{};
    row.value3 = 0.5f;  // fade-out time; no effect set
    vesk::MapPointEffRangePoint point{};
    vesk::MapPointEffRange range{};
    range.points = &point;
    range.pointCount = 1;
    vesk::MapPointEffEntry timed{};
    timed.value1 = static_cast<int32_t>("ee_env_test"_h);
    timed.value3 = 1000.0f;  // never reached here
    timed.range = &range;
    vesk::MapPointEffRecord points{};
    points.entries = {&timed, 1, 0};
    row.pointEffectId = 1;
    row.pointEffect = &points;
    layout->env[0][0].row = &row;
    layout->env[0][0].id = "zone_env_test"_h;
    layout->envCount[0] = 1;
    world->SetWorldMapData(layout.get());
    ASSERT_EQ(world->GetSecondaryMapData(), layout.get());

    vesk::FieldEnvEffects& player = world->GetEnvEffects(0);
    const uint32_t previousZone = world->GetFieldMap().zoneKey;
    vesk::SetZoneKey(*world, "zone_env_test"_h);
    EXPECT_EQ(player.GetIndex(), 0);
    ASSERT_EQ(player.GetTimerCount(), 1u);
    Frames(3);
    const vesk::FieldEnvTimer* timer = player.GetTimer(0);
    ASSERT_NE(timer, nullptr);
    EXPECT_GT(timer->elapsed, 0.0f);
    vesk::SetZoneKey(*world, 0);
    EXPECT_EQ(player.GetIndex(), -1);
    EXPECT_EQ(player.GetTimerCount(), 0u);
    world->SetWorldMapData(shown);
    if (previousZone != 0) vesk::SetZoneKey(*world, previousZone);
    Frames(1);
}

// The field's funya step runs the funya characters' frame, which steps every easy-action player
// in use: a player taken on the loaded funya action data is asked about its motion each frame.
int32_t CountEaActQueries(vesk::EaActPlayDesc*, vesk::EaActQueryState*, void* user, void*) {
    ++*static_cast<int*>(user);
    return 1;
}

TEST_F(EffectFrames, TheFieldsFunyaStepRunsTheFunyaEasyActionPlayers) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CFunyaManager* funya = vesk::GetFunyaManager();
    ASSERT_NE(funya, nullptr);
    vesk::CFunyaCharaManager& charas = funya->GetCharaManager();
    for (int i = 0; i < 600 && funya->IsFunyaActDataLoading(); ++i) Frames(1);
    ASSERT_FALSE(funya->IsFunyaActDataLoading());
    int queries = 0;
    vesk::EaActStartDesc desc;
    desc.dataId = vesk::FunyaCharaManagerPeek::GetActDataId(charas);
    desc.userData = &queries;
    desc.query = &CountEaActQueries;
    const uint32_t handle = charas.GetEaSet().FindOrAddEaActData(desc);
    ASSERT_NE(handle, 0u);
    const uint8_t phase = vesk::FunyaCharaManagerPeek::GetFramePhase(charas);
    Frames(3);
    EXPECT_EQ(queries, 3);
    EXPECT_EQ(vesk::FunyaCharaManagerPeek::GetFramePhase(charas), static_cast<uint8_t>((phase + 3) & 3));
    charas.GetEaSet().StopPlayer(handle);
    Frames(1);
    EXPECT_EQ(queries, 3);  // a stopped player is not stepped
}

// The field's free movement steps the light animations each frame: an entry whose controller
// went is gone after the field's frames.
TEST_F(EffectFrames, TheFieldsFreeMovementStepsTheLightAnimations) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::LightAnimeList* lights = vesk::GetLightAnimeList();
    ASSERT_NE(lights, nullptr);
    vesk::LightAnimeCtrl ctrl;
    ctrl.Init();
    const uint32_t entry = lights->AddLoop(&ctrl, 77);
    ASSERT_NE(entry, 0u);
    lights->Get(entry)->controller = nullptr;
    Frames(3);
    EXPECT_EQ(lights->Get(entry), nullptr);
}

// On the program's field map a map-light entry finds the light data of its record through the
// map's light list and the light manager.
TEST_F(EffectFrames, AMapLightAnimationFindsItsLightOnTheFieldMap) {
    ASSERT_NE(EnterField(), nullptr);
    const uint32_t count = vesk::GetMapLightCount();
    ASSERT_GT(count, 0u);
    vesk::LightAnimeList* lights = vesk::GetLightAnimeList();
    ASSERT_NE(lights, nullptr);
    vesk::LightAnimeCtrl ctrl;
    ctrl.Init();
    // Key 0 is record 1 with several records, else record 0.
    const uint32_t entry = lights->Add(&ctrl, 0, true);
    ASSERT_NE(entry, 0u);
    Frames(2);
    EXPECT_NE(lights->Get(entry)->target, nullptr) << count << " map lights";
    lights->Remove(entry);
}

// Counts the controller's post-update calls and hands every call on to the running controller.
class PostUpdateCounter final : public IEffectController {
public:
    explicit PostUpdateCounter(IEffectController* real) : m_real(real) {}
    void UpdateResources(float t) override { m_real->UpdateResources(t); }
    void Update(float t) override { m_real->Update(t); }
    void PostUpdate() override {
        ++posts;
        m_real->PostUpdate();
    }
    void PreDraw() override { m_real->PreDraw(); }
    CEffectObjComponent* GetEffectComponent(uint32_t handle) override { return m_real->GetEffectComponent(handle); }
    void SetFadeOut(uint32_t handle, float seconds) override { m_real->SetFadeOut(handle, seconds); }
    uint32_t posts = 0;

private:
    IEffectController* m_real;
};

// The effect manager's frame work takes phase 0x4 too, so its post-update runs once a frame.
TEST_F(EffectFrames, TheEffectControllersPostUpdateRunsEachFrame) {
    PostUpdateCounter counter(GetEffectController());
    EffectControllerScope scope(&counter);
    Frames(3);
    EXPECT_EQ(counter.posts, 3u);
}

// Records the phases the line-effect utility hands to the line-effect controller.
class LinePhaseRecorder final : public ILineEffController {
public:
    bool Update(uint32_t phase) override {
        phases.push_back(phase);
        return false;
    }
    std::vector<uint32_t> phases;
};

// The line-effect utility gives the line-effect controller its frame work in phases 0x2, 0x8 and
// 0x10, in frame order.
TEST_F(EffectFrames, TheLineEffectControllerUpdatesInItsUtilitysPhases) {
    LinePhaseRecorder recorder;
    ILineEffController* previous = SetLineEffController(&recorder);
    Frames(1);
    SetLineEffController(previous);
    EXPECT_EQ(recorder.phases, (std::vector<uint32_t>{0x2, 0x8, 0x10}));
}

// An effect object in the field is driven by the frames: it is set up and shown once its owner is
// ready, and with no stage left to play after its first one the object goes.
TEST_F(EffectFrames, AnEffectObjectWithNothingLeftToPlayEndsInTheFrames) {
    CModelObject* object = CreatePooledModelObject(kAreaEffectObj, "eff_frames_stage", nullptr, 0);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(FindAnimation(object, true), nullptr);
    auto* effect = static_cast<CEffectObjComponent*>(CreateRegisteredObject(object, kAreaEffectObj, "CEffectObjComponent"_h));
    ASSERT_NE(effect, nullptr);
    const uint32_t handle = object->GetSearchHandle();
    effect->SetHold(0.0f);
    effect->SetStage(1, 0, 1);
    effect->SetCurrentStage(1);  // a loop stage with no motion, held this frame
    Frames(1);
    EXPECT_TRUE(effect->IsSetUp());
    EXPECT_TRUE(object->HasFlag(kObjectDisplay));
    Frames(2);  // nothing holds it now and no later stage plays
    EXPECT_EQ(FindObjectBySearchHandle(handle), nullptr);
}

// A spark creator runs in the frames' component updates: with no life time and a beam that
// meets nothing it stays for its first update and deletes its object in the next.
TEST_F(EffectFrames, ASparkCreatorEndsItsObjectInTheFrames) {
    CObject* owner = CreateObjectInArea<CObject>(kAreaEffectObj, "eff_frames_spark_owner", nullptr, 0);
    CObject* holder = CreateObjectInArea<CObject>(kAreaEffectObj, "eff_frames_spark", nullptr, 0);
    ASSERT_TRUE(owner != nullptr && holder != nullptr);
    auto* spark = dynamic_cast<vesk::CSparkCreaterComponent*>(
        CreateRegisteredObject(holder, kAreaEffectObj, "CSparkCreaterComponent"_h));
    ASSERT_NE(spark, nullptr);
    spark->Setup(vesk::SPARK_CREATE_INFO{owner->GetSearchHandle(), "top"_h, "tip"_h, 0}, 0x5003);
    const uint32_t handle = holder->GetSearchHandle();
    Frames(1);
    ASSERT_EQ(FindObjectBySearchHandle(handle), holder);
    Frames(2);
    EXPECT_EQ(FindObjectBySearchHandle(handle), nullptr);
    CObject::Delete(owner);
}

// The field's end over the program's frames ends the field's effects (category 1) with it.
TEST_F(EffectFrames, TheFieldsEndEndsTheFieldsEffects) {
    ASSERT_NE(EnterField(), nullptr);
    test::EffectRequestCounter recorder(GetEffectController());
    {
        EffectControllerScope scope(&recorder);
        LeaveField();
    }
    ASSERT_EQ(vesk::FindScene("SceneRpg"_h), nullptr);
    EXPECT_NE(std::find(recorder.tagDeletes.begin(), recorder.tagDeletes.end(), 1u), recorder.tagDeletes.end());
}

// The booted field's frames drive the world's object flag pulses: a started pulse raises its bit
// on its object's always-on effects every frame until its time runs out, and a pulse not started
// raises nothing.
TEST_F(EffectFrames, AnObjectFlagPulseRaisesItsBitOnTheObjectsAlwaysOnEffectsForItsTime) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    CObject* chara = CreateObjectInArea<CObject>(19, "frames_pulsed_chara", nullptr, 0);
    ASSERT_NE(chara, nullptr);
    vesk::CChrAlwaysEffComponent* effects = vesk::AddChrAlwaysEffComponent(chara);
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(vesk::FindChrAlwaysEffComponent(chara), effects);
    vesk::CObjectFlagPulseTable& pulses = world->GetObjectFlagPulses();
    const uint32_t pulse = pulses.Add("frames_pulsed_chara"_h);
    ASSERT_NE(pulse, 0u);
    Frames(2);
    EXPECT_FALSE(effects->IsConditionApplied(2));
    ASSERT_TRUE(pulses.Start(pulse));
    Frames(2);  // raised by the field's step, taken by the component's own update
    EXPECT_TRUE(effects->IsConditionApplied(2));
    // 0.4 s and a fraction of a second more.
    int frames = 0;
    while (pulses.Find(pulse)->bit != 255 && frames < 120) {
        Frames(1);
        ++frames;
    }
    EXPECT_GT(frames, 2);
    EXPECT_EQ(pulses.Find(pulse)->bit, 255);
    Frames(2);  // nobody raises it any more
    EXPECT_FALSE(effects->IsConditionApplied(2));
    pulses.Remove(pulse);
    CObject::Delete(chara);
    Frames(1);
    EXPECT_EQ(FindObjectByNameHash("frames_pulsed_chara"_h), nullptr);
}

// The field's pre-draw pass finalises every registered light data against the main camera before
// the light manager's update (a light's wind window is derived from its size only with a camera),
// all but the pipeline's active light data, which the pipeline finalises and uploads itself; the
// field's end marks the lights whose owners have gone for removal.
TEST_F(EffectFrames, TheFieldsPreDrawPassFinalisesItsLightsAndItsEndMarksOwnerlessOnes) {
    ASSERT_NE(EnterField(), nullptr);
    CLightManager* lights = GetLightManager();
    ASSERT_NE(lights, nullptr);
    ASSERT_NE(GetCamera(0), nullptr);
    CLightData light;
    light.m_params.power_velocity_size_pow.x = 4.0f;
    light.m_params.power_velocity_size_pow.y = 2.0f;
    light.m_params.mapLight.powerVelocityWindow = TVector4(0.0f, 0.0f, 0.0f, 0.0f);
    LIGHT_ADD_DESC desc;
    desc.owner = &light;
    desc.typeHash = CLightData::GetLightDataTypeHash();
    const LightIndex index = lights->AddLight(desc, 1);
    ASSERT_TRUE(lights->IsUsed(index));
    Frames(1);
    EXPECT_FLOAT_EQ(light.m_params.mapLight.powerVelocityWindow.x, 0.25f);
    EXPECT_FLOAT_EQ(light.m_params.mapLight.powerVelocityWindow.y, 0.5f);
    // The pipeline's active light data, bound to a slot as a map may bind it, is left to the
    // pipeline: what it uploaded is what it holds after the frame.
    CLightData* active = vesk::FindMainComponent()->m_pPipeline->m_lightData;
    ASSERT_NE(active, nullptr);
    LIGHT_ADD_DESC activeDesc;
    activeDesc.owner = active;
    activeDesc.typeHash = CLightData::GetLightDataTypeHash();
    const LightIndex bound = lights->AddLight(activeDesc, 1);
    ASSERT_TRUE(lights->IsUsed(bound));
    Frames(1);
    const CUniformBlock* uploaded = active->m_mapLightBlocks.current;
    ASSERT_TRUE(uploaded != nullptr && uploaded->GetDeviceBuffer() != nullptr);
    EXPECT_EQ(std::memcmp(uploaded->GetDeviceBuffer()->GetBytes(), &active->m_params.mapLight,
                          offsetof(MAP_LIGHT_PARAM, shadowMatrices)),
              0);
    lights->RemoveLight(bound);
    lights->RemoveLight(index);
    Frames(1);
    EXPECT_FALSE(lights->IsUsed(index));

    // A light left without its owner is marked at the field's end (and emptied by the next
    // update of the light manager).
    const LightIndex orphan = lights->AddLight(78, CLightObject());
    ASSERT_TRUE(lights->IsUsed(orphan));
    Frames(1);
    ASSERT_TRUE(lights->IsUsed(orphan));  // nothing lets it go while the field runs
    LeaveField();
    ASSERT_EQ(vesk::FindScene("SceneRpg"_h), nullptr);
    EXPECT_TRUE(!lights->IsUsed(orphan) || lights->GetLight(orphan)->m_removeRequest == 1);
}

// The player walking into another area light over the program's frames: the pipeline's vignette
// becomes the texture the new light names in the packs of the place it lights (the sample map's
// near block, through its rock's model), and the pipeline is told the light changed; a light
// naming none leaves the pipeline without a vignette.
TEST_F(EffectFrames, AnAreaLightChangeTakesTheVignetteTheLightNamesFromThePlacesPacks) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    IMapController* maps = GetMapController();
    IMapActorController* actors = GetMapActorController();
    ASSERT_NE(maps, nullptr);
    ASSERT_NE(actors, nullptr);
    CRenderPipeline* pipeline = vesk::FindMainComponent()->m_pPipeline;
    ASSERT_NE(pipeline, nullptr);
    vesk::CMapArrangementParam* arrangement =
        vesk::FindArrangementParam(maps->GetMapObject(world->GetWorldMapIndex()));
    ASSERT_NE(arrangement, nullptr);
    vesk::ArrangementBlock* near = arrangement->FindBlock("bk00_sample_map"_h);
    ASSERT_NE(near, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    const uint32_t keptPlayer = world->GetPlayerHandle();
    world->SetPlayerHandle(leader);  // the light step lights the player's place
    // The near block and its rock are built around the leader.
    gmdCObjModel* rockModel = nullptr;
    for (int i = 0; i < 600 && rockModel == nullptr; ++i) {
        Frames(1);
        CObject* blockObject = near->slot != kInvalidMapIndex ? maps->GetMapObject(near->slot) : nullptr;
        vesk::CMapBlockParam* block = blockObject != nullptr
                                          ? vesk::FindOrAddComponent<vesk::CMapBlockParam>(blockObject, false)
                                          : nullptr;
        const vesk::BlockChild* child = block != nullptr ? block->GetChild(0) : nullptr;
        CObject* childObject =
            child != nullptr && child->slot != kInvalidMapIndex ? maps->GetMapObject(child->slot) : nullptr;
        vesk::CMapAnnotateParam* rock =
            childObject != nullptr ? vesk::FindAnnotateParam(childObject) : nullptr;
        if (rock != nullptr && rock->IsComplete()) rockModel = GetObjectModel(rock->GetModelObject());
    }
    ASSERT_NE(rockModel, nullptr);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    MapActorResult area;
    ASSERT_TRUE(actors->CalcActorAtPoint(&area, origin, 7));
    ASSERT_NE(area.activeMap, nullptr);
    CLightData* light = GetLightData(area.lightSlot);
    ASSERT_NE(light, nullptr);

    test::TexPackWriter writer;
    writer.AddImage("vig_other", 4, 4).AddImage("vig_dark", 4, 4);
    const std::vector<uint8_t> image = writer.Build();
    constexpr uint8_t kPackArea = vesk::BTL_EFFECT_TEXTURES::kAreaId;
    void* bytes = AllocateFromAllocator(image.size(), kPackArea, {16, 0});
    ASSERT_NE(bytes, nullptr);
    std::memcpy(bytes, image.data(), image.size());
    CResTexture pack;
    ASSERT_TRUE(pack.Setup(kPackArea, bytes, static_cast<uint32_t>(image.size())));
    CResTexture* const kept = rockModel->GetTexture();
    rockModel->SetTexture(&pack);
    // Nothing keeps the test's pack past the test, whatever stops it.
    struct PackRelease {
        gmdCObjModel* model;
        CResTexture* kept;
        CRenderPipeline* pipeline;
        ~PackRelease() {
            model->SetTexture(kept);
            pipeline->SetPack(CRenderPipeline::kPackVignetteRequest, nullptr);
            pipeline->SetPack(CRenderPipeline::kPackVignette, nullptr);
        }
    } release{rockModel, kept, pipeline};
    const uint32_t dark = pack.FindTextureIndex(CalcNameHash("vig_dark"));
    ASSERT_LT(dark, pack.GetTextureCount());

    // The light is taken again as new, now naming the dark vignette.
    const hash32 keptName = light->m_params.mapVignetteTexNameCRC;
    light->m_params.mapVignetteTexNameCRC = hash32(CalcNameHash("vig_dark"));
    world->GetCameraValues().lastLight = kLightIndexNone;
    pipeline->m_lightChanged = 0;
    Frames(1);
    EXPECT_EQ(world->GetCameraValues().lastLight, area.lightSlot);
    EXPECT_EQ(pipeline->GetPack(CRenderPipeline::kPackVignetteRequest), &pack);
    EXPECT_EQ(pipeline->GetTextureIndex(CRenderPipeline::kTexVignette), dark);
    EXPECT_EQ(pipeline->m_lightChanged, 1);
    // Unchanged, the next frame leaves it as it is.
    pipeline->m_lightChanged = 0;
    Frames(1);
    EXPECT_EQ(pipeline->m_lightChanged, 0);
    EXPECT_EQ(pipeline->GetPack(CRenderPipeline::kPackVignetteRequest), &pack);

    // A light naming no vignette: none.
    light->m_params.mapVignetteTexNameCRC = hash32(0u);
    world->GetCameraValues().lastLight = kLightIndexNone;
    Frames(2);
    EXPECT_EQ(pipeline->GetPack(CRenderPipeline::kPackVignetteRequest), nullptr);
    EXPECT_EQ(pipeline->m_lightChanged, 1);

    light->m_params.mapVignetteTexNameCRC = keptName;
    rockModel->SetTexture(kept);
    EXPECT_EQ(pack.GetRefCount(), 0u);
    world->SetPlayerHandle(keptPlayer);
    DropLeader(*world, leader);
    Frames(1);
}

// The map frame steps the block point lights the zone switch applied: their time runs on with the
// field's frames, stands at 0 once they are released and starts again from 0 when they are
// applied again.
TEST_F(EffectFrames, TheMapFrameStepsTheAppliedBlockPointLights) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::BlockLightSet& lights = world->GetFieldMap().blockLights;
    const bool wasApplied = vesk::BlockLightSetPeek::IsApplied(lights);
    vesk::RefreshBlockLightSet(*world);
    ASSERT_TRUE(vesk::BlockLightSetPeek::IsApplied(lights));
    EXPECT_FLOAT_EQ(lights.GetTime(), 0.0f);
    Frames(3);
    const float lit = lights.GetTime();
    EXPECT_NEAR(lit, 3.0f * kFirstFrameTime * GetTimeScale(), 1e-4f);
    Frames(3);
    EXPECT_NEAR(lights.GetTime(), 2.0f * lit, 1e-4f);
    lights.Reset();
    Frames(2);
    EXPECT_FALSE(vesk::BlockLightSetPeek::IsApplied(lights));
    EXPECT_FLOAT_EQ(lights.GetTime(), 0.0f);
    vesk::RefreshBlockLightSet(*world);
    EXPECT_FLOAT_EQ(lights.GetTime(), 0.0f);
    if (!wasApplied) lights.Reset();
    Frames(1);
}

// The field's light step lights the player with the light of the map block it stands in; a player
// whose first flag word carries both 0x10 and 0x100000 is lit by the light the map place gives at
// its feet instead, unless the block's flag bit 1 lets the block's light hold for it too.
TEST_F(EffectFrames, ThePlayersLightIsItsBlocksUnlessItsFlagsAskForThePlacesLight) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    IMapController* maps = GetMapController();
    IMapActorController* actors = GetMapActorController();
    CLightManager* lights = GetLightManager();
    ASSERT_NE(maps, nullptr);
    ASSERT_NE(actors, nullptr);
    ASSERT_NE(lights, nullptr);
    vesk::CMapArrangementParam* arrangement =
        vesk::FindArrangementParam(maps->GetMapObject(world->GetWorldMapIndex()));
    ASSERT_NE(arrangement, nullptr);
    vesk::ArrangementBlock* near = arrangement->FindBlock("bk00_sample_map"_h);
    ASSERT_NE(near, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    const uint32_t keptPlayer = world->GetPlayerHandle();
    world->SetPlayerHandle(leader);
    vesk::MapObject& player = *world->GetMapObjects().FindMapObjectByHandle(leader);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    MapActorResult area;
    for (int i = 0; i < 600; ++i) {
        if (actors->CalcActorAtPoint(&area, origin, vesk::kActorMembership) && area.blockEntry == near) break;
        Frames(1);
    }
    ASSERT_EQ(area.blockEntry, near);

    // The block's light and a second light that the first one's tag hands the map place over to,
    // so that the block's light and the place's light differ.
    const uint16_t keptSlot = near->light.slot;
    const uint8_t keptFlags = near->flags;
    ASSERT_TRUE(actors->CalcActorAtPoint(&area, origin, 7));
    const uint16_t own = area.lightSlot;
    ASSERT_TRUE(lights->IsUsed(own));
    uint16_t other = kLightIndexNone;
    for (uint16_t i = 0; i < CLightManager::kCapacity && other == kLightIndexNone; ++i) {
        if (i != own && lights->IsUsed(i)) other = i;
    }
    ASSERT_NE(other, kLightIndexNone);
    const uint16_t keptTag = lights->GetLightTag(own);
    near->light.slot = own;
    lights->SetLightTag(own, other);
    ASSERT_TRUE(actors->CalcActorAtPoint(&area, origin, 7));
    const uint16_t place = area.lightSlot;
    ASSERT_NE(place, own);

    struct Case {
        uint32_t playerFlags;
        uint8_t blockFlags;
        uint16_t expected;
    };
    const Case cases[] = {
        {0u, 0u, own},
        {0x100010u, 0u, place},
        {0x10u, 0u, own},  // both bits, not one
        {0x100000u, 0u, own},
        {0x100010u, vesk::kBlockLightForEveryone, own},
    };
    const uint32_t keptWord = player.flagWords[0];
    for (const Case& c : cases) {
        player.flagWords[0] = c.playerFlags;
        near->flags = c.blockFlags;
        EXPECT_EQ(vesk::GetCurrentLightIndex(*world), c.expected) << std::hex << c.playerFlags << " " << int(c.blockFlags);
    }
    player.flagWords[0] = keptWord;
    near->flags = keptFlags;
    near->light.slot = keptSlot;
    lights->SetLightTag(own, keptTag);
    world->SetPlayerHandle(keptPlayer);
    DropLeader(*world, leader);
    Frames(1);
}

// The field's phase-0x2 frame updates the event lights when the world's event-light request is
// set; the update takes the request, so one request is served once.
TEST_F(EffectFrames, TheFieldFrameServesTheWorldsEventLightRequestOnce) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    Frames(1);
    EXPECT_EQ(world->GetSceneState().eventLightRequest, 0);
    world->GetSceneState().eventLightRequest = 1;
    Frames(1);
    EXPECT_EQ(world->GetSceneState().eventLightRequest, 0);
    SettleField(*field);
}

// The effect manager's wait list in the program's field: free movement's end, a map jump's end
// and a phase update's end each empty it, so nothing registered before one of them is waited on
// after it; the pre-jump between them keeps it.
TEST_F(EffectFrames, FreeMovementAMapJumpAndAPhaseUpdateEachEmptyTheEffectWaitListAsTheyEnd) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    trigger.ResetSceneRequests();
    vesk::CEffectManager& effects = vesk::GetEffectManager();
    auto waiting = [&effects] { return vesk::EffectManagerPeek::GetWaitPlayList(effects).GetCount(); };
    effects.ClearWaitPlay();
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    effects.RegisterWaitPlay(0x7FFF0001u);
    ASSERT_EQ(waiting(), 1);

    vesk::MapJumpRequest request;
    vesk::ClearMapJumpRequest(&request);
    request.destinationMap = world->GetWorldMapId();
    request.parameters.jumpKind = 1;  // within the map
    ASSERT_TRUE(trigger.RequestMapJump(request, true));
    for (int i = 0; i < 600 && machine.GetCurrentNumber() != vesk::kFieldStatePreMapJump; ++i) Frames(1);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStatePreMapJump);
    EXPECT_EQ(waiting(), 0);
    effects.RegisterWaitPlay(0x7FFF0002u);
    for (int i = 0; i < 600 && machine.GetCurrentNumber() != vesk::kFieldStateMapJump; ++i) Frames(1);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMapJump);
    EXPECT_EQ(waiting(), 1);
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateMapJump; ++i) Frames(1);
    EXPECT_NE(machine.GetCurrentNumber(), vesk::kFieldStateMapJump);
    EXPECT_EQ(waiting(), 0);
    RunFieldStates(*field);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);

    // A phase update without the phase's commands (no autosave is marked by it).
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    data->playRun.phaseUpdateMode = vesk::PlayRunState::kPhaseWithoutCommands;
    ChangeFieldState(*field, vesk::kFieldStatePhaseUpdate);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStatePhaseUpdate);
    effects.RegisterWaitPlay(0x7FFF0003u);
    const std::vector<uint8_t> update{vesk::kFieldStatePhaseUpdate, vesk::kFieldStateMoveMain};
    EXPECT_EQ(RunFieldStates(*field), update);
    EXPECT_EQ(waiting(), 0);
    effects.ClearWaitPlay();
    trigger.ResetSceneRequests();
    SettleField(*field);
}

// The player object's effect step in the program's frames: every normal frame of free movement
// (no target in front to end it early) and of the airship flight, where the player has free
// control, steps the controlled member's record once.
TEST_F(EffectFrames, FreeMovementAndTheAirshipFlightStepThePlayersEffectsInTheirFreeFrames) {
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    trigger.ResetSceneRequests();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(2);
    world->SetTargetHold(0, true);  // the monument in front would end the frames before the step
    Frames(1);
    vesk::MapObject* player = vesk::FindControlledMember(*world);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    uint32_t before = player->effectSteps;
    Frames(3);
    EXPECT_EQ(player->effectSteps, before + 3);
    world->SetTargetHold(0, false);

    auto hudReady = [&] {
        if (machine.GetCurrentNumber() != vesk::kFieldStateAirShip || machine.GetState() == nullptr) return false;
        return vesk::AirShipStatePeek::IsHudReady(
                   *static_cast<const vesk::AirShipState*>(machine.GetState())) != 0;
    };
    world->SetAirshipRiding(true);
    ChangeFieldState(*field, vesk::kFieldStateAirShip);
    for (int i = 0; i < 60 && !hudReady(); ++i) Frames(1);
    ASSERT_TRUE(hudReady());
    Frames(2);  // past the version trigger of an older save
    ASSERT_EQ(world->GetSceneState().freeControl, 1);
    before = player->effectSteps;
    Frames(3);
    EXPECT_EQ(player->effectSteps, before + 3);

    world->SetAirshipRequest(2);
    for (int i = 0; i < 60 && machine.GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    Frames(2);
    trigger.ResetSceneRequests();
    SettleField(*field);
}

// A shadow-casting point light at the camera's focus with a caster beside it: the start-up made
// the shadow manager, the frames choose the light (update in phase 0x2, snapshot in 0x8) and mark
// the caster; with the light gone the next frames choose none.
TEST_F(EffectFrames, TheFramesChooseAPointLightShadowAroundTheCameraFocus) {
    ASSERT_NE(EnterField(), nullptr);
    COmnidirectionalShadowManager& shadows = GetOmnidirectionalShadow();
    ASSERT_TRUE(shadows.IsCreated());
    const CCamera* camera = GetCurrentCamera();
    PointLightPool* pool = GetPointLightPool();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(pool, nullptr);
    const TVector3 focus = camera->GetRef();
    POINT_LIGHT_DESC desc;
    desc.position[0] = focus.x;
    desc.position[1] = focus.y;
    desc.position[2] = focus.z;
    desc.radius = 6.0f;
    desc.intensity = 1.0f;
    desc.nameHash = "frames_shadow_light"_h;
    desc.kindMask = kPointLightShadow;
    const POINT_LIGHT_HDL light = pool->Alloc(desc);
    ASSERT_FALSE(light.IsNone());
    CModelObject* model = CreateObjectInArea<CModelObject>(kAreaConstant, "frames_shadow_caster", nullptr, 0);
    ASSERT_NE(model, nullptr);
    TMatrix44& world = model->GetModel().m_worldMatrix;
    world.m[0][3] = focus.x;
    world.m[1][3] = focus.y;
    world.m[2][3] = focus.z;
    auto* caster = dynamic_cast<COmnidirectionalShadow*>(CreateRegisteredObject(model, 0, "COmnidirectionalShadow"_h));
    ASSERT_NE(caster, nullptr);
    Frames(2);
    EXPECT_EQ(shadows.now_light_num, 1u);
    EXPECT_EQ(shadows.GetRenderCount(), 1);
    EXPECT_EQ(shadows.GetRenderLights()[0].handle, light);
    EXPECT_EQ(caster->m_lightMask & 0x10001u, 0x10001u);  // the light stands in its box
    pool->Free(light);
    Frames(2);
    EXPECT_EQ(shadows.now_light_num, 0u);
    EXPECT_EQ(shadows.GetRenderCount(), 0);
    CObject::Delete(model);
    Frames(1);
}

// What the sample figure's first primitive saw when drawn: draws into the shadow atlas by the
// quarter they went to, and the scene's own draws.
struct AtlasDrawLog {
    std::atomic<uint32_t> atlasDraws{0};
    std::atomic<uint32_t> outsideSecondQuarter{0};
    std::atomic<uint32_t> sceneDraws{0};
};

void LogAtlasDraw(void* user, CDrawContext& context) {
    auto* log = static_cast<AtlasDrawLog*>(user);
    const RenderTarget* atlas = GetOmnidirectionalShadow().GetDepthTarget();
    if (atlas == nullptr || context.GetRenderTarget() != atlas) {
        log->sceneDraws.fetch_add(1);
        return;
    }
    log->atlasDraws.fetch_add(1);
    const CDrawContext::Rect32& v = context.GetViewport();
    const int32_t quarter = atlas->width / 4;
    if (v.x != quarter || v.y != 0 || v.width != quarter || v.height != atlas->height)
        log->outsideSecondQuarter.fetch_add(1);
}

// Two shadow lights at the camera's focus, each with a caster of its own: the sample figure is
// reached only by the second-ranked light, so the frames draw its mesh again into the second
// quarter of the depth atlas (and nowhere else of it) besides the scene; switched off, it draws
// into the atlas no more.
TEST_F(EffectFrames, AShadowCasterDrawsItsMeshIntoTheAtlasQuarterOfItsLight) {
    ASSERT_NE(EnterField(), nullptr);
    COmnidirectionalShadowManager& shadows = GetOmnidirectionalShadow();
    ASSERT_TRUE(shadows.IsCreated());
    ASSERT_NE(shadows.GetDepthTarget(), nullptr);
    const CCamera* camera = GetCurrentCamera();
    PointLightPool* pool = GetPointLightPool();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(pool, nullptr);

    constexpr uint8_t kCharaRes = 16, kCharaResGpu = 17;
    CResSkeleton* skeleton = RequestSkeletonLoad(kCharaRes, "#/chr/sample/sample.q7sk");
    CResMesh* mesh = RequestMeshLoad(kCharaRes, kCharaResGpu, "#/chr/sample/sample.q7md", skeleton, nullptr);
    ASSERT_NE(mesh, nullptr);
    CModelObject* figure = CreateObjectInArea<CModelObject>(kCharaRes, "shadow_figure", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    gmdCObjModel& model = figure->GetModel();
    ASSERT_TRUE(model.Create(kCharaRes, kCharaResGpu, 1, skeleton, nullptr, 1, nullptr));
    EXPECT_TRUE(model.SetMesh(0, mesh));
    auto* component =
        dynamic_cast<gmdCObjModelComponent*>(CreateRegisteredObject(figure, 0, "gmdCObjModelComponent"_h));
    ASSERT_NE(component, nullptr);
    ASSERT_TRUE(RunUntil([&] { return component->IsSetupDone(); }, "the figure's set-up"));
    Frames(1);

    // The figure stands beside the focus, farther than the first light reaches.
    const TVector3 focus = camera->GetRef();
    const TVector3 view = NormalizeVec3(SubVec3(camera->GetRef(), camera->GetEye()));
    const TVector3 side = NormalizeVec3(CrossVec3(view, TVector3(0.0f, 1.0f, 0.0f)));
    const TVector3 centre = ScaleVec3(AddVec3(model.m_boxMin, model.m_boxMax), 0.5f);
    const float reach = LengthVec3(SubVec3(model.m_boxMax, model.m_boxMin)) * 0.5f + LengthVec3(centre) + 1.5f;
    const TVector3 at = AddVec3(focus, ScaleVec3(side, reach));
    figure->SetLocalPos(at);
    auto* figureCaster =
        dynamic_cast<COmnidirectionalShadow*>(CreateRegisteredObject(figure, 0, "COmnidirectionalShadow"_h));
    ASSERT_NE(figureCaster, nullptr);
    CModelObject* stone = CreateObjectInArea<CModelObject>(kAreaConstant, "shadow_stone", nullptr, 0);
    ASSERT_NE(stone, nullptr);
    TMatrix44& stoneWorld = stone->GetModel().m_worldMatrix;
    stoneWorld.m[0][3] = focus.x;
    stoneWorld.m[1][3] = focus.y;
    stoneWorld.m[2][3] = focus.z;
    ASSERT_NE(CreateRegisteredObject(stone, 0, "COmnidirectionalShadow"_h), nullptr);

    auto light = [&](const TVector3& p, float radius, uint32_t name) {
        POINT_LIGHT_DESC desc;
        desc.position[0] = p.x;
        desc.position[1] = p.y;
        desc.position[2] = p.z;
        desc.radius = radius;
        desc.intensity = 1.0f;
        desc.nameHash = name;
        desc.kindMask = kPointLightShadow;
        return pool->Alloc(desc);
    };
    const POINT_LIGHT_HDL first = light(focus, 0.5f, "frames_atlas_light_0"_h);
    const POINT_LIGHT_HDL second = light(AddVec3(at, centre), 1.0f, "frames_atlas_light_1"_h);
    ASSERT_FALSE(first.IsNone());
    ASSERT_FALSE(second.IsNone());

    AtlasDrawLog log;
    MESH_PART_INFO* part = model.GetPart(0);
    ASSERT_NE(part, nullptr);
    FinishKickedDraws();
    part->m_drawCallbacks[0] = {&LogAtlasDraw, &log, 0};
    part->m_drawCallbackCount = 1;
    Frames(3);
    FinishKickedDraws();
    EXPECT_EQ(shadows.GetRenderCount(), 2);
    EXPECT_EQ(shadows.GetRenderLights()[1].handle, second);
    EXPECT_EQ(figureCaster->m_latchedMask & 0xFu, 0x2u);
    EXPECT_GT(log.sceneDraws.load(), 0u);
    EXPECT_GT(log.atlasDraws.load(), 0u);
    EXPECT_EQ(log.outsideSecondQuarter.load(), 0u);

    // Switched off: no longer drawn into the atlas (its old mask notwithstanding).
    figureCaster->m_isEnable = false;
    Frames(1);
    FinishKickedDraws();
    log.atlasDraws = 0;
    Frames(2);
    FinishKickedDraws();
    EXPECT_EQ(log.atlasDraws.load(), 0u);
    EXPECT_GT(log.sceneDraws.load(), 0u);

    part->m_drawCallbackCount = 0;
    pool->Free(first);
    pool->Free(second);
    CObject::Delete(figure);
    CObject::Delete(stone);
    Frames(2);
    EXPECT_EQ(shadows.GetRenderCount(), 0);
}

// One stored value of a class made as an object file makes it: a top-level value, or a record
// element opening a group of `members` values.
struct FramesStoredValue {
    const char* name;
    ParamValue value;
    uint16_t element = 0;
    uint16_t members = 0;
};

// Makes class `classHash` on `owner` from stored values as an object file's property does it
// (values applied, then its set-up). `res` and `records` must outlive the property.
CProperty* MakeStoredProperty(CObject* owner, uint32_t classHash, const std::vector<FramesStoredValue>& values,
                              CResProperty& res, std::vector<PropertyValueRecord>& records) {
    records.clear();
    for (const FramesStoredValue& v : values) {
        PropertyValueRecord r;
        r.m_nameHash = CalcNameHash(v.name);
        r.m_indexHint = 0xFFFF;
        r.m_value = v.value;
        r.m_elementIndex = v.element;
        r.m_descendantCount = v.members;
        records.push_back(r);
    }
    res.m_classHash = classHash;
    res.m_pRegistration = FindClassRegistration(classHash);
    res.m_ownValues.m_allocatorId = kAreaNotOwned;
    res.m_ownValues.m_pRecords = records.data();
    res.m_ownValues.m_count = static_cast<uint32_t>(records.size());
    return CreateFromResProperty(owner, 0, &res);
}

// A prop whose custom parameters drive a point light and a value of a light data, made by class
// name as an object file makes it: the program's frame event moves the pooled light to the
// parameters and its phase 0x2 writes the light data; hidden, the light goes dark; deleted, the
// light goes back to the pool.
TEST_F(EffectFrames, APropsCustomParametersDriveItsPointLightAndALightDataThroughTheFrames) {
    ASSERT_NE(EnterField(), nullptr);
    PointLightPool* pool = GetPointLightPool();
    CLightManager* lights = GetLightManager();
    ASSERT_NE(pool, nullptr);
    ASSERT_NE(lights, nullptr);
    CLightData area;
    struct AreaSlot {
        CLightManager* lights;
        LightIndex slot;
        ~AreaSlot() {  // the slot emptied before the stack light goes
            if (slot == kLightIndexNone) return;
            lights->RemoveLight(slot);
            lights->Update();
        }
    } const added{lights, lights->AddLight({&area, 0, CLightData::GetLightDataTypeHash(), "frames_custom_area"_h}, 1)};
    ASSERT_NE(added.slot, kLightIndexNone);

    // A model's own frame event ("uniBlockPropUpdate" in its phase 0x8) reaches its components.
    CModelObject* prop = CreateObjectInArea<CModelObject>(7, "frames_custom_prop", nullptr, 0);
    ASSERT_NE(prop, nullptr);
    prop->SetLocalPos(TVector3(0.0f, 500.0f, 0.0f));  // far above anything the program placed
    ASSERT_NE(CreateRegisteredObject(prop, 0, "gmdCObjModelComponent"_h), nullptr);
    std::vector<PropertyValueRecord> records[3];
    CResProperty res[3];  // after the records: it reads them as it goes
    const float lampPos[4] = {3.0f, 501.0f, -2.0f, 4.0f};
    const float lampColor[4] = {1.0f, 0.5f, 0.25f, 2.0f};
    const float wind[4] = {7.0f, 8.0f, 9.0f, 10.0f};
    const char* names[3] = {"lamp_pos", "lamp_col", "mapWindParam"};
    const float* values[3] = {lampPos, lampColor, wind};
    std::vector<FramesStoredValue> params = {{"ParamsNum", ParamValue::UInt(3)}};
    for (uint16_t i = 0; i < 3; ++i) {
        params.push_back({"Param", ParamValue(), i, 2});
        params.push_back({"name", ParamValue::Text(names[i])});
        params.push_back({"param", ParamValue::Array32(kParamFloat, values[i], 4)});
    }
    ASSERT_NE(MakeStoredProperty(prop, "CCustomParamProperty"_h, params, res[0], records[0]), nullptr);
    ASSERT_NE(MakeStoredProperty(prop, "CCustomPointLight"_h,
                                 {{"ParamsNum", ParamValue::UInt(1)},
                                  {"Param", ParamValue(), 0, 4},
                                  {"nameCrc", ParamValue::UInt("frames_custom_lamp"_h)},
                                  {"type", ParamValue::UInt(2)},
                                  {"posParamCrc", ParamValue::UInt("lamp_pos"_h)},
                                  {"colorParamCrc", ParamValue::UInt("lamp_col"_h)}},
                                 res[1], records[1]),
              nullptr);
    ASSERT_NE(MakeStoredProperty(prop, "CCustomLightData"_h,
                                 {{"nameCrc", ParamValue::UInt("frames_custom_area"_h)},
                                  {"ParamsNum", ParamValue::UInt(1)},
                                  {"Param", ParamValue(), 0, 1},
                                  {"ParamCrc", ParamValue::UInt("mapWindParam"_h)}},
                                 res[2], records[2]),
              nullptr);

    Frames(2);
    const POINT_LIGHT_HDL handle = pool->FindByOwner("frames_custom_lamp"_h);
    const POINT_LIGHT_DATA* lamp = pool->Get(handle);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->position[1], 501.0f);
    EXPECT_EQ(lamp->radius, 4.0f);
    EXPECT_EQ(lamp->color[1], 0.5f);
    EXPECT_EQ(lamp->intensity, 2.0f);
    EXPECT_EQ(lamp->kindMask, 2);
    EXPECT_EQ(lamp->enabled, 1);
    EXPECT_EQ(area.m_params.mapLight.mapWindParam.x, 7.0f);
    EXPECT_EQ(area.m_params.mapLight.mapWindParam.z, 9.0f);

    prop->SetFlag(kObjectDisplay, false);
    area.m_params.mapLight.mapWindParam.x = 0.0f;
    Frames(1);
    EXPECT_EQ(pool->Get(handle)->enabled, 0);
    EXPECT_EQ(area.m_params.mapLight.mapWindParam.x, 0.0f);  // a hidden prop writes nothing

    CObject::Delete(prop);
    Frames(1);
    EXPECT_TRUE(pool->FindByOwner("frames_custom_lamp"_h).IsNone());
}

// The particle draw object is made at start-up after the shader library, with its four built-in
// shader rows; each frame starts its draw nodes over and copies the camera the particle billboards
// face, on the main thread, before the particle jobs of the frame.
TEST_F(EffectFrames, TheParticleDrawObjectIsMadeAtStartUpAndTakesTheCameraEachFrame) {
    CParticleDrawObj& draw = GetParticleDrawObj();
    ASSERT_TRUE(draw.IsInitialized());
    EXPECT_EQ(CParticleDrawObj::GetShaderInfoList().GetCount(), 4u);
    EXPECT_EQ(varo::ParticleDrawObjPeek::GetFrameAllocator(draw), kAreaOneFrame);
    CCamera* camera = GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    Frames(1);
    EXPECT_EQ(varo::ParticleDrawObjPeek::GetDrawRoutine(draw), CParticleDrawObj::DrawRoutine::kInstanced);
    EXPECT_EQ(draw.GetNodeCount(), 0u);
    EXPECT_EQ(varo::ParticleDrawObjPeek::GetMinPriority(draw), 0xFFFF);
    const TVector3 eye = camera->GetEye();
    EXPECT_EQ(draw.GetCameraView().position.x, eye.x);
    EXPECT_EQ(draw.GetCameraView().position.y, eye.y);
    EXPECT_EQ(draw.GetCameraView().position.z, eye.z);
    const TMatrix44& view = camera->GetView();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(draw.GetCameraView().viewRotation.m[r][c], view.m[r][c]) << r << c;
}

// Records how many particle draws the frame had queued when its phase-0x20 and phase-0x10 walks
// reached it (its type sorts after the particle objects').
class PtlPhaseProbe final : public TComponent<PtlPhaseProbe> {
public:
    static CComponentType* StaticComponentType() {
        static CComponentType s_type("ZPtlPhaseProbe", kPhase10 | kPhase20);
        return &s_type;
    }
    void UpdatePhase20() override { m_at20 = GetParticleDrawObj().GetNodeCount(); }
    void UpdatePhase10() override {
        m_at10 = GetParticleDrawObj().GetNodeCount();
        m_after20 = m_at20 != ~0u;
    }
    uint32_t m_at20 = ~0u;
    uint32_t m_at10 = 0;
    bool m_after20 = false;
};

// Counts the draws of its particle object: the draw routines ask the object's components on the
// draw worker that records the particles' range, so what it keeps is atomic. With the count it
// keeps the node count at the last draw (the frame's draw records) and the draw context's
// primitive count just before that draw, with the context, to read the count again once the range
// has ended.
class PtlDrawnProbe final : public TComponent<PtlDrawnProbe> {
public:
    static CComponentType* StaticComponentType() {
        static CComponentType s_type("ZPtlDrawnProbe", 0);
        return &s_type;
    }
    PtlDrawnProbe() { m_receivesMessages = 1; }
    bool OnQuery(const uint32_t* hashBlock, void* argument, int32_t count) override {
        if (hashBlock[0] == "particleObjOnRender"_h && argument != nullptr) {
            auto* context = static_cast<CDrawContext*>(argument);
            if (const auto* particles = FindComponent<CParticleObjComponent>(GetObject()))
                m_count.store(particles->m_work.drawCount);
            m_primitivesBefore.store(context->GetPrimitiveCount());
            m_context.store(context);
            m_draws.fetch_add(1);
        }
        return TComponent<PtlDrawnProbe>::OnQuery(hashBlock, argument, count);
    }
    std::atomic<uint32_t> m_draws{0};
    std::atomic<uint32_t> m_count{0};
    std::atomic<uint32_t> m_primitivesBefore{0};
    std::atomic<CDrawContext*> m_context{nullptr};
};

// A one-node particle set (30 particles a second living one second, room for 64) played on a
// source object of the field through the engine's own set path, as the game's controller plays a
// loaded set on a root.
struct FieldParticleSet {
    CResParticleSet resource;
    PTL_NODE_DATA* node = nullptr;
    CObject* source = nullptr;
    CObject* setObject = nullptr;
    CObject* particleObject = nullptr;
    CParticleObjComponent* particles = nullptr;
    bool ended = false;

    // `shaderIndex`: what the set's reader resolves for the material's shader name.
    void Play(const char* tag, const TVector3& at, uint16_t shaderIndex) {
        const std::string name(tag);
        ASSERT_TRUE(resource.OnLoaded(kAreaEffectObj | 0x80, nullptr, ("ptl_" + name + ".ptlb").c_str(), 0));
        ASSERT_TRUE(resource.AllocateNodes(1));
        resource.SetCompletedNodeCount(1);
        node = resource.GetNode(0);
        node->emitRate = 30.0f;
        node->emitLoop = true;
        node->lifeTime = 1.0f;
        node->maxParticles = 64;
        node->material.shaderIndex = shaderIndex;
        source = CreatePooledObject(kAreaEffectObj, ("ptl_" + name + "_source").c_str(), nullptr, 0);
        ASSERT_NE(source, nullptr);
        source->SetLocalPos(at);
        PARTICLE_SET_CREATE record;
        std::snprintf(record.name, sizeof record.name, "ptlRoot_%s", tag);
        record.resource = &resource;
        record.sourceHandle = source->GetSearchHandle();
        record.buildNow = 1;
        auto* controller = static_cast<CParticleControllerBase*>(GetParticleController());
        setObject = controller->CParticleControllerBase::CreateParticleSet(record);
        ASSERT_NE(setObject, nullptr);
        particleObject = setObject->GetFirstChild();
        ASSERT_NE(particleObject, nullptr);
        particles = FindComponent<CParticleObjComponent>(particleObject);
        ASSERT_NE(particles, nullptr);
    }
    // Ten frames for the set to fill (and the last ones' draws ended), then a probe of its draws.
    PtlDrawnProbe* SettleAndProbe() {
        test::ProgramFrames::Frames(10);
        FinishKickedDraws();
        return AddUnlistedProperty<PtlDrawnProbe>(particleObject, "ZPtlDrawnProbe");
    }
    ~FieldParticleSet() { End(); }
    // The set and its source deleted (also when the test stops early); their particles end with
    // them and give the resource back.
    void End() {
        if (ended) return;
        ended = true;
        if (setObject != nullptr) setObject->RequestDelete();
        if (source != nullptr) source->RequestDelete();
        test::ProgramFrames::Frames(2);
        EXPECT_EQ(resource.GetRefCount(), 0u);
        resource.Release();
    }
};

// A particle set played on an object of the field: its particle object steps on the particle job
// queue in phase 0x2, prepares its draw data there in phase 0x8 and queues its draw with the
// particle draw object in phase 0x10, which runs after the phase-0x20 work, and the frame's ranges
// draw them. Deleting the set object ends its particles with it.
TEST_F(EffectFrames, AParticleSetPlayedInTheFieldStepsOnTheJobQueueAndQueuesItsDraw) {
    FieldParticleSet set;
    ASSERT_NO_FATAL_FAILURE(set.Play("field_test", TVector3(2.0f, 1.0f, -3.0f), 0));
    const PTL_NODE_DATA& node = *set.node;
    CObject* particleObject = set.particleObject;
    auto* particles = set.particles;

    // Every queued step goes to a worker while one is free, so the workers do take part.
    ParallelJobQueue& queue = GetParticleObjJobQueue();
    const uint32_t postsBefore = queue.GetWorkerPostCount();
    queue.SetHandOffNs(0);
    Frames(10);
    queue.SetHandOffNs(ParallelJobQueue::kHandOffNs);
    if (queue.GetWorkerCount() != 0) EXPECT_GT(queue.GetWorkerPostCount(), postsBefore);
    EXPECT_GT(particles->m_work.liveCount, 0u);
    EXPECT_GT(particles->m_work.drawCount, 0u);
    EXPECT_GT(particles->m_lastStepCalls, 0u);
    // The frame's draw preparation went through the particle queue.
    EXPECT_GE(queue.GetQueuedCount(), 1u);
    // The last frame's draw node of the particle object, with the emitter's records.
    const CParticleDrawObj& draw = GetParticleDrawObj();
    const PTL_DRAW_NODE* queued = nullptr;
    for (const PTL_DRAW_NODE* n = draw.GetFirstNode(); n != nullptr; n = n->next) {
        if (n->object == particleObject) queued = n;
    }
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(queued->node, &node);
    EXPECT_GT(queued->count, 0u);
    EXPECT_LE(varo::ParticleDrawObjPeek::GetMinPriority(draw), node.material.priority);
    EXPECT_GT(varo::ParticleDrawObjPeek::GetMaxPriority(draw), node.material.priority);
    // Its particles were born where the source stands.
    bool nearSource = false;
    for (uint32_t k = 0; k < particles->m_work.capacity; ++k) {
        const PTL_PARTICLE p = particles->m_work.Particle(k);
        if (p.alive && std::fabs(p.worldPosition.x - 2.0f) < 1.0f &&
            std::fabs(p.worldPosition.z + 3.0f) < 1.0f)
            nearSource = true;
    }
    EXPECT_TRUE(nearSource);

    // The draw is queued in phase 0x10, after the frame's phase-0x20 work.
    auto* probe = AddUnlistedProperty<PtlPhaseProbe>(set.source, "ZPtlPhaseProbe");
    ASSERT_NE(probe, nullptr);
    Frames(1);
    EXPECT_TRUE(probe->m_after20);
    EXPECT_EQ(probe->m_at20, 0u);
    EXPECT_GE(probe->m_at10, 1u);

    // The published list is drawn by the frame's ranges though no model of the scene shares the
    // particles' priority: the range runs for the draw list's effect hook alone.
    // (The last frame's ranges may still be drawing: they end before the object changes.)
    FinishKickedDraws();
    auto* drawn = AddUnlistedProperty<PtlDrawnProbe>(particleObject, "ZPtlDrawnProbe");
    ASSERT_NE(drawn, nullptr);
    Frames(2);
    EXPECT_TRUE(varo::ParticleDrawObjPeek::IsPublished(draw));
    EXPECT_GE(drawn->m_draws.load(), 1u);

    set.End();
    EXPECT_EQ(draw.GetNodeCount(), 0u);
}

// The device's record of the frames' draws kept for the scope (the program keeps none), and the
// instancing switch put back however the test leaves.
struct PtlDeviceLogScope {
    plat::gfx::Context* immediate = GetRenderImmediateContext();
    bool instancing = InstancingSwitch();
    PtlDeviceLogScope() {
        if (immediate != nullptr) {
            immediate->ClearLog();
            immediate->SetRecording(true);
        }
    }
    ~PtlDeviceLogScope() {
        SetInstancingSwitch(instancing);
        if (immediate != nullptr) {
            immediate->SetRecording(false);
            immediate->ClearLog();
        }
    }
    // One frame with a fresh record: the node count at the probed object's draw, 0 when it did
    // not draw.
    uint32_t DrawOneFrame(PtlDrawnProbe& probe) const {
        immediate->ClearLog();
        probe.m_draws = 0;
        test::ProgramFrames::Frames(1);
        FinishKickedDraws();
        return probe.m_draws.load() != 0 ? probe.m_count.load() : 0u;
    }
    // The replayed draws of kind `op` whose first argument (indices per draw or instance) is
    // `indices` and, for instanced draws, whose instance count is `instances`.
    uint32_t CountDraws(plat::gfx::CommandOp op, uint32_t indices, uint32_t instances = 0) const {
        uint32_t n = 0;
        for (const plat::gfx::Command& c : immediate->GetLog())
            if (c.op == op && c.args[0] == indices && (instances == 0 || c.args[1] == instances)) ++n;
        return n;
    }
};

// A particle set whose shader is the sample data's "Effect_T1" (its "main" and "InstanceDraw"
// techniques), played in the field: each frame its particle object queues its draw in phase 0x10
// and the frame's ranges draw it on the device, one instanced strip of the shared quad for all its
// particles; with the frame's instancing switch off, the next frame draws the same particles as
// processor quads, one indexed triangle list of two triangles a particle, counted by the draw
// context.
TEST_F(EffectFrames, AParticleSetsDrawReachesTheDeviceInstancedOrAsQuadsByTheInstancingSwitch) {
    FieldParticleSet set;
    ASSERT_NO_FATAL_FAILURE(set.Play("device_test", TVector3(0.0f, 0.0f, 0.0f), FindShaderEffect("Effect_T1"_h)));
    auto* particles = set.particles;
    EXPECT_TRUE(particles->m_instances.created);
    auto* probe = set.SettleAndProbe();
    ASSERT_NE(probe, nullptr);

    {
        PtlDeviceLogScope log;
        ASSERT_NE(log.immediate, nullptr);
        const uint32_t n = log.DrawOneFrame(*probe);
        ASSERT_GT(n, 0u);
        EXPECT_EQ(log.CountDraws(plat::gfx::CommandOp::kDrawIndexedInstanced, 4, n), 1u);
        EXPECT_EQ(log.CountDraws(plat::gfx::CommandOp::kDrawIndexed, 6 * n), 0u);

        SetInstancingSwitch(false);
        const uint32_t quads = log.DrawOneFrame(*probe);
        EXPECT_EQ(varo::ParticleDrawObjPeek::GetDrawRoutine(GetParticleDrawObj()),
                  CParticleDrawObj::DrawRoutine::kCpu);
        ASSERT_GT(quads, 0u);
        EXPECT_EQ(log.CountDraws(plat::gfx::CommandOp::kDrawIndexed, 6 * quads), 1u);
        EXPECT_EQ(log.CountDraws(plat::gfx::CommandOp::kDrawIndexedInstanced, 4), 0u);
        CDrawContext* context = probe->m_context.load();
        ASSERT_NE(context, nullptr);
        EXPECT_GE(context->GetPrimitiveCount(), probe->m_primitivesBefore.load() + 2 * quads);
    }
    EXPECT_TRUE(InstancingSwitch());
    set.End();
}

// A particle set whose material names a shader the list does not have gets the fallback effect
// "Error", which has no instancing technique and none named "main": the draw asks for "main"
// with the fallback flag, falls back to the default technique and draws its processor quads.
TEST_F(EffectFrames, AParticleSetWithAMissingShaderDrawsWithTheErrorEffectsTechnique) {
    const uint16_t fallback = FindShaderEffect("NoSuchParticleEffect"_h);
    ASSERT_EQ(fallback, FindShaderEffect("Error"_h));
    const SHADER_EFFECT* effect = GetShaderEffect(fallback);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(CShaderLibrary::FindTechnique(effect, "main"_h, 0), 0xFFFF);
    EXPECT_NE(CShaderLibrary::FindTechnique(effect, GetDefaultTechniqueHash(), 0), 0xFFFF);

    FieldParticleSet set;
    ASSERT_NO_FATAL_FAILURE(set.Play("error_test", TVector3(0.0f, 0.0f, 0.0f), fallback));
    auto* probe = set.SettleAndProbe();
    ASSERT_NE(probe, nullptr);
    {
        PtlDeviceLogScope log;
        ASSERT_NE(log.immediate, nullptr);
        const uint32_t quads = log.DrawOneFrame(*probe);
        ASSERT_GT(quads, 0u);
        EXPECT_EQ(log.CountDraws(plat::gfx::CommandOp::kDrawIndexed, 6 * quads), 1u);
        EXPECT_EQ(log.CountDraws(plat::gfx::CommandOp::kDrawIndexedInstanced, 4), 0u);
    }
    set.End();
}

}  // namespace
}  // namespace varo

