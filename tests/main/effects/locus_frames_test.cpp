// A sword trail over the program's frames, on a field resting in free movement: the game's locus
// controller makes the trail between two moving objects, the frames sample it and hand its record
// to the locus renderer, and once it is no longer fed it removes its object; a character's locus
// event makes and feeds its weapon trail and plays its element effect. And the start-up
// makes the ground decals' footprint list, which the frames age and copy for the draw (and each
// frame's foot shadow requests go to its draw copy); a
// projected effect standing at the camera's reference point is counted by the frames, hands the
// pipeline its projection and has the map-after stage queue the screen-space pass.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/projected_effect_state.h"
#include "engine/foundation/hash.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/pipeline/frame_stage.h"
#include "engine/render/device/device_unit.h"
#include "engine/runtime/system_config.h"
#include "game/battle/battle_manager.h"
#include "game/chara/chara_mot_event.h"
#include "game/data/effects/effect_locus_config.h"
#include "game/data/game_data_root.h"
#include "game/effect/effect_controllers.h"
#include "game/effect/locus_effect.h"
#include "game/effect/proj_eff_data.h"
#include "game/effect/projection_effect_state.h"
#include "game/effect/shared_effect_params.h"
#include "game/field/motion/chara_locus_spark.h"
#include "game/model/model_controller.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/support/effect_request_counter.h"
#include "tests/support/peek/game/effect/projection_effect_state_peek.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class LocusFrames : public test::ProgramFrames {
protected:
    LocusFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

TEST_F(LocusFrames, ATrailFedByTheFramesIsSampledDrawnAndGoesWhenNoLongerFed) {
    CObject* tip = CreatePooledObject(kAreaEffectObj, "locus_frames_tip", nullptr, 0);
    CObject* base = CreatePooledObject(kAreaEffectObj, "locus_frames_base", nullptr, 0);
    ASSERT_TRUE(tip != nullptr && base != nullptr);
    LOCUS_OBJECT_REQUEST request;
    request.name = "locus_frames_trail";
    request.pointCount = 16;
    request.subdivisions = 4;
    request.objectA = tip->GetSearchHandle();
    request.objectB = base->GetSearchHandle();
    request.info.max_len = 100.0f;  // vanish time 0: gone at the first frame without feeding
    vesk::CLocusEffectController& controller = vesk::GetGameLocusEffectController();
    // The engine's slot holds the game's controller: its create makes the trail object.
    EXPECT_EQ(CreateLocusEffect(nullptr), 0u);
    CObject* trail = FindObjectBySearchHandle(CreateLocusEffect(&request));
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->GetTag(), vesk::CLocusEffectController::kLocusTag);
    EXPECT_EQ(controller.FindLocusObject("locus_frames_trail"_h), trail->GetSearchHandle());
    auto* locus = FindComponent<vesk::CLocusEffectComponent>(trail);
    ASSERT_NE(locus, nullptr);

    for (int frame = 0; frame < 4; ++frame) {
        tip->SetLocalPos(TVector3(0.5f * frame, 0.0f, 0.0f));
        base->SetLocalPos(TVector3(0.5f * frame, 1.0f, 0.0f));
        locus->Resume({});
        Frames(1);
    }
    EXPECT_EQ(locus->GetSampleCount(), 4u);
    EXPECT_EQ(locus->GetCurvePointCount(), 13u);
    const vesk::LocusRenderer& renderer = vesk::LocusRenderer::Get();
    ASSERT_EQ(renderer.GetCount(), 1u);  // this frame's record only: the frame start emptied the list
    EXPECT_EQ(renderer.GetRecord(0).pointCount, 13u);

    Frames(2);
    EXPECT_EQ(controller.FindLocusObject("locus_frames_trail"_h), 0u);
    EXPECT_EQ(renderer.GetCount(), 0u);
    CObject::Delete(tip);
    CObject::Delete(base);
}

// A character's "OnEventLocus" makes its weapon trail through the game's locus controller: the
// default variation with its has-trail flag and the system locus definition of its trail id give a
// "lcs_" trail registered in the character's monitor under its motion and link; the same key
// feeds that trail again, another link makes a second trail with its own name, and the trails go
// once the events stop feeding them. The same event plays the weapon's element effect once its
// battle character carries an element enchant.
TEST_F(LocusFrames, ALocusEventMakesTheCharactersTrailAndFeedsItUntilItStops) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "spark_actor");
    ASSERT_NE(handle, 0u);
    vesk::MapObject& chara = *objects.FindMapObjectByHandle(handle);
    for (int i = 0; i < 600 && chara.loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(chara.loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(chara.model);
    ASSERT_NE(model, nullptr);
    vesk::CCharaMotEvent* events = vesk::FindOrAddCharaMotEvent(model);
    ASSERT_NE(events, nullptr);
    // One default variation of trail 77 and its definition stand in for the program's lists.
    auto* config = vesk::GetGameDataRoot()->GetTable<vesk::GDSEffectLocusConfig>(vesk::GameDataSlot::EffectLocusConfig);
    ASSERT_NE(config, nullptr);
    const bool wasLoaded = config->IsLoaded();
    if (!wasLoaded) config->MarkLoaded(nullptr, 0);
    vesk::LocusDefineRecord* const savedLoci = config->m_loci.m_pRecords;
    const uint32_t savedLociCount = config->m_loci.m_count;
    const uint8_t savedLociSorted = config->m_loci.m_sorted;
    vesk::SystemLocusDefine* const savedSystem = config->m_systemLoci.m_pRecords;
    const uint32_t savedSystemCount = config->m_systemLoci.m_count;
    const uint8_t savedSystemSorted = config->m_systemLoci.m_sorted;
    uint16_t* const savedSystemIndex = config->m_systemLoci.m_pIndex;
    vesk::LocusDefineRecord variation{};
    variation.id = 77;
    vesk::SystemLocusDefine definition{};
    definition.id = 77;
    definition.values4to5[0] = 0.5f;
    definition.values4to5[1] = 0.1f;
    definition.values15to17[0] = 0.25f;  // life: 15 frames
    config->m_loci.Init(&variation, 1);
    config->m_systemLoci.Init(&definition, 1);
    config->m_systemLoci.m_pIndex = nullptr;
    const float timing[4] = {0.0f, 1.0f / 30.0f, 0.0f, 4.0f};  // frame 0 of a 30 Hz motion, a key of frames 0-4
    const ParamValue link0[2] = {ParamValue::Text("LOCUS_LINK"), ParamValue::Int(0)};
    const ParamValue link1[2] = {ParamValue::Text("LOCUS_LINK"), ParamValue::Int(1)};
    const auto send = [&](const ParamValue* params) {
        const ParamValue args[4] = {ParamValue::Values(params, 2), ParamValue::UInt("attack"_h),
                                    ParamValue::Array32(kParamFloat, timing, 4), ParamValue::Int(0)};
        return events->SendEvent("OnEventLocus"_h, args, 4);
    };
    EXPECT_FALSE(send(link0));  // without the has-trail flag there is no trail
    variation.flag4 = 1;
    ASSERT_TRUE(send(link0));
    auto* monitor = dynamic_cast<vesk::CLocusMonitorComponent*>(model->FindProperty("CLocusMonitorComponent"_h, false));
    ASSERT_NE(monitor, nullptr);
    vesk::CLocusMonitorComponent::Query query;
    query.key = "attack"_h;
    query.id = 0;
    ASSERT_TRUE(monitor->Find(query));
    CObject* first = FindObjectBySearchHandle(query.locusHandle);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::strncmp(first->GetName(), "lcs_", 4), 0) << first->GetName();
    EXPECT_NE(FindComponent<vesk::CLocusEffectComponent>(first), nullptr);
    EXPECT_EQ(first->GetTag(), vesk::CLocusEffectController::kLocusTag);
    // The same motion and link feed the running trail; another link makes a second one.
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        ASSERT_TRUE(send(link0));
        query.locusHandle = 0;
        ASSERT_TRUE(monitor->Find(query));
        EXPECT_EQ(FindObjectBySearchHandle(query.locusHandle), first) << i;
    }
    ASSERT_TRUE(send(link1));
    query.id = 1;
    ASSERT_TRUE(monitor->Find(query));
    CObject* second = FindObjectBySearchHandle(query.locusHandle);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_STRNE(second->GetName(), first->GetName());
    const uint32_t firstHandle = first->GetSearchHandle();
    const uint32_t secondHandle = second->GetSearchHandle();
    for (int i = 0; i < 300 && (FindObjectBySearchHandle(firstHandle) != nullptr ||
                                FindObjectBySearchHandle(secondHandle) != nullptr);
         ++i)
        Frames(1);
    EXPECT_EQ(FindObjectBySearchHandle(firstHandle), nullptr);
    EXPECT_EQ(FindObjectBySearchHandle(secondHandle), nullptr);

    // The element effect follows the battle character's first element enchant (2: "ew01200") at
    // the trail's end node, not before the key's "LOCUS_START" frame; without an enchant none.
    test::EffectRequestCounter asks(GetEffectController());
    test::EffectControllerScope scope(&asks);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    const uint32_t fighter = battle->AddEnemyChara(handle, 0);
    ASSERT_NE(fighter, 0u);
    const auto elementAsks = [&] {
        uint32_t n = 0;
        for (const EFFECT_PLAY_PARAM& r : asks.asked) n += r.effectId == "ew01200"_h ? 1 : 0;
        return n;
    };
    send(link0);
    EXPECT_EQ(elementAsks(), 0u);
    battle->GetChara(fighter)->enchant[2] = 1;
    const ParamValue later[4] = {ParamValue::Text("LOCUS_START"), ParamValue::Float(10.0f), ParamValue::Text("LOCUS_LINK"),
                                 ParamValue::Int(0)};
    const ParamValue lateArgs[4] = {ParamValue::Values(later, 4), ParamValue::UInt("attack"_h),
                                    ParamValue::Array32(kParamFloat, timing, 4), ParamValue::Int(0)};
    events->SendEvent("OnEventLocus"_h, lateArgs, 4);
    EXPECT_EQ(elementAsks(), 0u);  // frame 0 is before its start
    send(link0);
    ASSERT_EQ(elementAsks(), 1u);
    EXPECT_EQ(asks.asked.back().attachBone, vesk::kLocusNodeTo);
    EXPECT_EQ(asks.asked.back().attachTarget, model->GetNameCrc());
    battle->DeleteChara(fighter);

    config->m_loci.Init(savedLoci, savedLociCount);
    config->m_loci.m_sorted = savedLociSorted;
    config->m_systemLoci.Init(savedSystem, savedSystemCount);
    config->m_systemLoci.m_sorted = savedSystemSorted;
    config->m_systemLoci.m_pIndex = savedSystemIndex;
    if (!wasLoaded) config->ClearLoaded();
    objects.DeleteMapObject(handle);
    Frames(1);
}

TEST_F(LocusFrames, TheStartUpMakesTheFootprintList) {
    vesk::ProjectionEffectState& state = vesk::ProjectionEffectState::Get();
    EXPECT_EQ(state.GetCapacity(), GetSystemConfigCount("PROJ_EFFECT_NUM"_h, 256));
    ASSERT_TRUE(state.AddEntry({}));
    EXPECT_EQ(state.GetCount(), 1u);
    // The frames age it with their step and hand the draw a copy at each frame start.
    Frames(2);
    ASSERT_EQ(state.GetCount(), 1u);
    EXPECT_GT(state.GetEntries()[0].age, 0.0f);
    EXPECT_EQ(state.GetDrawCount(), 1u);
    // The map-after stage's decal hook queues the draw node while the frame copy has entries:
    // watched through a wrapper around the program's hook.
    const FrameStageHooks installed = GetFrameStageHooks();
    ASSERT_NE(installed.mapAfterDecals, nullptr);
    static void (*s_locusFramesDecals)(CRenderPipeline&) = nullptr;
    static std::vector<uint32_t> s_locusFramesAdded;
    s_locusFramesDecals = installed.mapAfterDecals;
    s_locusFramesAdded.clear();
    FrameStageHooks watched = installed;
    watched.mapAfterDecals = [](CRenderPipeline& block) {
        CDeviceUnit* unit = GetCurrentDeviceUnit();
        const uint32_t before = unit != nullptr ? unit->GetNodeCount() : 0;
        s_locusFramesDecals(block);
        s_locusFramesAdded.push_back((unit != nullptr ? unit->GetNodeCount() : 0) - before);
    };
    SetFrameStageHooks(watched);
    Frames(1);
    state.ClearFootprints();
    Frames(1);
    SetFrameStageHooks(installed);
    EXPECT_EQ(state.GetDrawCount(), 0u);
    EXPECT_EQ(s_locusFramesAdded, (std::vector<uint32_t>{1, 0}));
}

// The foot shadows asked for by the steps of one frame go to that frame's draw copy; the next frame
// starts with none.
TEST_F(LocusFrames, EachFrameHandsTheFootShadowsAskedForToItsDrawCopy) {
    vesk::ProjectionEffectState& state = vesk::ProjectionEffectState::Get();
    Frames(1);
    vesk::FOOT_SHADOW_REQUEST request;
    request.material = 0x2;
    ASSERT_TRUE(state.RequestFootShadow(request));
    ASSERT_TRUE(state.RequestFootShadow(request));
    Frames(1);
    EXPECT_EQ(vesk::ProjectionEffectStatePeek::GetFootShadowRequestCount(state), 0u);
    ASSERT_EQ(vesk::ProjectionEffectStatePeek::GetFootShadowDrawCount(state), 2u);
    EXPECT_EQ(vesk::ProjectionEffectStatePeek::GetFootShadowDraws(state)[1].material, 0x2u);
    Frames(1);
    EXPECT_EQ(vesk::ProjectionEffectStatePeek::GetFootShadowDrawCount(state), 0u);
}

TEST_F(LocusFrames, AProjectedEffectAtTheCameraIsCountedAndLaidOntoTheScene) {
    CCamera* camera = GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    CObject* magic = CreatePooledObject(kAreaEffectObj, "locus_frames_magic_circle", nullptr, 0);
    ASSERT_NE(magic, nullptr);
    magic->SetLocalPos(camera->GetGlobalRef());
    auto* data = dynamic_cast<vesk::CProjEffData*>(CreateRegisteredObject(magic, kAreaEffectObj, "CProjEffData"_h));
    ASSERT_NE(data, nullptr);
    static void (*s_projectionDecals)(CRenderPipeline&) = nullptr;
    static uint32_t s_projectionAdded = 0;
    const FrameStageHooks installed = GetFrameStageHooks();
    ASSERT_NE(installed.mapAfterDecals, nullptr);
    s_projectionDecals = installed.mapAfterDecals;
    s_projectionAdded = 0;
    FrameStageHooks watched = installed;
    watched.mapAfterDecals = [](CRenderPipeline& block) {
        CDeviceUnit* unit = GetCurrentDeviceUnit();
        const uint32_t before = unit != nullptr ? unit->GetNodeCount() : 0;
        s_projectionDecals(block);
        s_projectionAdded += (unit != nullptr ? unit->GetNodeCount() : 0) - before;
    };
    SetFrameStageHooks(watched);
    Frames(2);
    SetFrameStageHooks(installed);
    const vesk::ProjectionEffectState& state = vesk::ProjectionEffectState::Get();
    EXPECT_EQ(state.GetVisibleCount(0), 1u);
    EXPECT_FLOAT_EQ(data->GetBlock()[1], 2.0f);  // the default window's 1 / (-0.5 - -1)
    const ProjectedEffectState* record = GetPublishedProjectedEffectState();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_firstPass, 1);
    EXPECT_GE(s_projectionAdded, 1u);  // the projection pass (no footprints lie about)
    // The map's (or a script's) parameters reach the projection with the next frame.
    float& halfExtent = vesk::GetSharedEffectParams().mapTypeValues[2];
    const float saved = halfExtent;
    halfExtent = 12.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(vesk::ProjectionEffectStatePeek::GetLspsmParams(state).p[2], 12.0f);
    EXPECT_FLOAT_EQ(record->m_projection.m[0][0], 1.0f / 12.0f);
    halfExtent = saved;
    CObject::Delete(magic);
    Frames(1);
    EXPECT_EQ(state.GetVisibleCount(0), 0u);
    EXPECT_EQ(record->m_active, 0);
}

}  // namespace
}  // namespace varo
