// The sky sphere over a model controller of its own: skies loaded into three slots and
// cross-faded, a sky already held faded back in, the slot a fourth sky takes, fade-out, hide-all,
// the snap request, the draw switch and the release of every model; the fade curve and the sky
// parameter block.
#include "game/light/sky_sphere.h"

#include <gtest/gtest.h>

#include <vector>


#include "engine/foundation/hash.h"
#include "engine/light/light_data.h"
#include "engine/light/light_instances.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "engine/model/render_event.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/property/property_class_data.h"
#include "engine/object/property/property_file.h"
#include "engine/object/property/res_property.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/draw/draw_context.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/game/light/sky_sphere_peek.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr float kDt = 0.1f;

bool LoadSkyPathDefinitions(void* user, const char*, varo::PropertyDataSet* out) {
    const auto* image = static_cast<const std::vector<uint8_t>*>(user);
    return out->Load(7, image->data(), static_cast<uint32_t>(image->size()));
}

class SkySphereTest : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        // Models without a parent go under the current object: a root of their own, so that
        // releasing one sky never takes the others with it.
        ASSERT_NE(MakeObject("sky_test_root"), nullptr);
        ASSERT_TRUE(models.Init(kArea, 8, 16));
        previousModels = SetModelController(&models);
        // The add request of a sky is dropped at once (no ".objb" file): the tests give the model
        // its component themselves, as a finished load would.
        cfgw::Writer w;
        w.Entry("PROP_INFO_BGN").Str("DataNamedPath").Str("");
        w.Entry("INFO_PARAM_BGN");
        w.Entry("INFO_PARAM_END");
        w.Entry("PROP_PARAM").Str("MapSkyModel").Str("sky/<SKY_NAME>/<SKY_NAME>.none");
        w.Entry("PROP_INFO_END");
        definitions = w.Build();
        ASSERT_TRUE(properties.Init(&propertyHeap));
        previousProperties = varo::SetCurrentResPropertyManager(&properties);
        const varo::PropertyFileEntry entry{"paths", 0, 0};
        ASSERT_EQ(varo::LoadPropertyClassFiles(&properties, &entry, 1, &LoadSkyPathDefinitions, &definitions), 1);
        sky = std::make_unique<CSkySphere>();
        sky->SetAllocatorId(kArea);
        varo::SetFadeTimeScale(1.0f);
    }
    void TearDown() override {
        sky.reset();
        models.ProcessRequests();
        varo::SetFadeTimeScale(1.0f);
        varo::SetCurrentResPropertyManager(previousProperties);
        SetModelController(previousModels);
        models.Term();
        CustomParamTest::TearDown();
    }

    // Asks for the sky and finishes its load: the request runs and the object gets its component.
    void Ask(const char* name, float fade) {
        ASSERT_TRUE(sky->SetSkyModel(name, fade));
        models.ProcessRequests();
        varo::CObject* object = ObjectOf(name);
        ASSERT_NE(object, nullptr);
        if (varo::FindModelComponent(object) == nullptr) {
            ASSERT_NE(varo::CreateRegisteredObject(object, kArea, "gmdCObjModelComponent"_h), nullptr);
        }
    }
    varo::CObject* ObjectOf(const char* name) {
        const MDL_OBJECT* entry = models.GetModels().Find(varo::CalcNameHash(name)) != nullptr
                                      ? models.GetModels().GetElement(models.GetModels().Find(varo::CalcNameHash(name)))
                                      : nullptr;
        return entry != nullptr ? entry->object : nullptr;
    }
    uint32_t SlotOf(const char* name) const {
        for (uint32_t i = 0; i < CSkySphere::kSlotCount; ++i)
            if (sky->GetSlot(i).handle.serial == varo::CalcNameHash(name)) return i;
        return CSkySphere::kNoSlot;
    }
    float Weight(const char* name) const { return sky->GetWeight(SlotOf(name)); }
    void Frames(uint32_t count, float dt = kDt) {
        for (uint32_t i = 0; i < count; ++i) sky->Update(dt);
    }
    // Brings the sky in over `fade` and lets the switch end.
    void Show(const char* name, float fade) {
        Ask(name, fade);
        Frames(static_cast<uint32_t>(fade / kDt) + 3);
        ASSERT_EQ(sky->GetState(), CSkySphere::kIdle);
    }

    varo::test::TestAllocator requestHeap{"REQUESTS"};
    varo::test::TestAllocator propertyHeap{"PROPERTIES"};
    varo::test::TestAllocator skyHeap{"SKY"};
    varo::test::AllocatorTableScope areas{{{kArea, &m_heap},
                                           {CModelController::kRequestArea, &requestHeap},
                                           {7, &propertyHeap},
                                           {CSkyParam::kBlockArea, &skyHeap}}};
    CModelController models;
    CModelController* previousModels = nullptr;
    varo::CResPropertyManager properties;
    varo::CResPropertyManager* previousProperties = nullptr;
    std::vector<uint8_t> definitions;
    std::unique_ptr<CSkySphere> sky;
};

// The fade curve eases in and out, is scaled by the global fade time scale and jumps without a
// duration.
TEST(SkyBlendInfoTest, TheFadeEasesInAndOutOverTheScaledDuration) {
    SKY_BLEND_INFO blend;
    blend.duration = 2.0f;
    blend.target = 1.0f;
    blend.active = 1;
    blend.Step(0.5f);
    EXPECT_FLOAT_EQ(blend.current, 0.125f);  // t = 0.5: t^2 / 2
    blend.Step(1.0f);
    EXPECT_FLOAT_EQ(blend.current, 0.875f);  // t = 1.5: 1 - 0.5^2 / 2
    EXPECT_EQ(blend.active, 1);
    blend.Step(5.0f);
    EXPECT_FLOAT_EQ(blend.elapsed, 2.0f);
    EXPECT_FLOAT_EQ(blend.current, 1.0f);
    EXPECT_EQ(blend.active, 0);

    varo::SetFadeTimeScale(0.5f);
    SKY_BLEND_INFO scaled;
    scaled.duration = 2.0f;
    scaled.target = 1.0f;
    scaled.Step(1.0f);  // a 2-second fade ends after 1 second
    EXPECT_FLOAT_EQ(scaled.current, 1.0f);
    EXPECT_EQ(scaled.active, 0);
    varo::SetFadeTimeScale(1.0f);

    SKY_BLEND_INFO instant;
    instant.duration = 0.0f;
    instant.start = 1.0f;
    instant.Step(0.1f);
    EXPECT_FLOAT_EQ(instant.current, 0.0f);
    EXPECT_EQ(instant.active, 0);
}

TEST_F(SkySphereTest, RefusalsLeaveTheSphereIdle) {
    EXPECT_FALSE(sky->SetSkyModel(nullptr, 1.0f));
    varo::SetCurrentResPropertyManager(previousProperties);  // no path template
    EXPECT_FALSE(sky->SetSkyModel("sky_day", 1.0f));
    varo::SetCurrentResPropertyManager(&properties);
    EXPECT_EQ(sky->GetState(), CSkySphere::kIdle);
    EXPECT_EQ(models.GetRequests().count, 0u);
}

// The first sky waits for its model, then fades in under the camera; a second cross-fades with
// it, the weights adding up to 1 all the way; the path is built from the template.
TEST_F(SkySphereTest, ANewSkyCrossFadesWithTheShownOneOverFrames) {
    ASSERT_TRUE(sky->SetSkyModel("sky_day", 1.0f));
    EXPECT_EQ(sky->GetState(), CSkySphere::kSwitchRequested);
    sky->SetCentre(40.0f, -7.0f);
    Frames(3);  // the add request is still queued: the sphere waits
    EXPECT_EQ(sky->GetState(), CSkySphere::kSwitchRequested);
    models.ProcessRequests();
    Frames(2);  // no model component yet: still waiting
    EXPECT_EQ(sky->GetState(), CSkySphere::kSwitchRequested);
    varo::CObject* day = ObjectOf("sky_day");
    ASSERT_NE(day, nullptr);
    EXPECT_FLOAT_EQ(day->GetLocalPos().x, 40.0f);
    EXPECT_FLOAT_EQ(day->GetLocalPos().y, 0.0f);
    EXPECT_FLOAT_EQ(day->GetLocalPos().z, -7.0f);
    ASSERT_NE(varo::CreateRegisteredObject(day, kArea, "gmdCObjModelComponent"_h), nullptr);
    Frames(1);
    EXPECT_EQ(sky->GetState(), CSkySphere::kFading);
    const float early = Weight("sky_day");
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 0.5f);
    Frames(12);
    EXPECT_EQ(sky->GetState(), CSkySphere::kIdle);
    EXPECT_FLOAT_EQ(Weight("sky_day"), 1.0f);
    EXPECT_EQ(vesk::SkySpherePeek::GetPreviousSlot(*sky), 0u);

    Ask("sky_night", 1.0f);
    EXPECT_EQ(SlotOf("sky_night"), 1u);
    float lastNight = 0.0f;
    for (int i = 0; i < 8; ++i) {
        sky->Update(kDt);
        const float night = Weight("sky_night");
        EXPECT_NEAR(night + Weight("sky_day"), 1.0f, 1e-5f);
        EXPECT_GE(night, lastNight);
        lastNight = night;
    }
    EXPECT_GT(lastNight, 0.5f);
    Frames(6);
    EXPECT_EQ(sky->GetState(), CSkySphere::kIdle);
    EXPECT_FLOAT_EQ(Weight("sky_night"), 1.0f);
    EXPECT_FLOAT_EQ(Weight("sky_day"), 0.0f);
    EXPECT_EQ(vesk::SkySpherePeek::GetPreviousSlot(*sky), 1u);
    EXPECT_NE(ObjectOf("sky_day"), nullptr);  // faded out, still loaded
}

// Asking for a sky a slot holds fades it back in without a second load.
TEST_F(SkySphereTest, ASkyAlreadyLoadedIsFadedBackInWithoutALoad) {
    Show("sky_day", 0.5f);
    Show("sky_night", 0.5f);
    varo::CObject* day = ObjectOf("sky_day");
    ASSERT_TRUE(sky->SetSkyModel("sky_day", 2.0f));
    EXPECT_EQ(models.GetRequests().count, 0u);
    EXPECT_EQ(sky->GetCurrentSlot(), 0u);
    EXPECT_FLOAT_EQ(sky->GetBlend(0).duration, 2.0f);
    Frames(25);
    EXPECT_EQ(ObjectOf("sky_day"), day);
    EXPECT_FLOAT_EQ(Weight("sky_day"), 1.0f);
    EXPECT_FLOAT_EQ(Weight("sky_night"), 0.0f);
}

// Three skies fill slots 0, 1, 2; a fourth takes the first slot from the next-slot index that
// is neither fading nor the one shown last, and its old model is released.
TEST_F(SkySphereTest, AFourthSkyTakesTheFirstFreeSlotInCyclicOrder) {
    Show("sky_a", 0.2f);
    Show("sky_b", 0.2f);
    Show("sky_c", 0.2f);
    EXPECT_EQ(SlotOf("sky_a"), 0u);
    EXPECT_EQ(SlotOf("sky_c"), 2u);
    EXPECT_FALSE(vesk::SkySpherePeek::IsFirstFill(*sky));
    EXPECT_EQ(sky->GetNextSlot(), 0u);
    Ask("sky_d", 0.2f);  // the release of sky_a runs with the requests of this call
    EXPECT_EQ(SlotOf("sky_d"), 0u);
    EXPECT_EQ(ObjectOf("sky_a"), nullptr);
    Frames(5);
    // Slot 0 is the one shown last now, slot 1 is free: the next sky goes there.
    Ask("sky_e", 0.2f);
    EXPECT_EQ(SlotOf("sky_e"), 1u);
    EXPECT_EQ(ObjectOf("sky_b"), nullptr);
    // While e fades in (busy) and d is previous, c is the one free slot.
    Ask("sky_f", 0.2f);
    EXPECT_EQ(SlotOf("sky_f"), 2u);
    EXPECT_EQ(ObjectOf("sky_c"), nullptr);
}

// With every slot busy (fading) the slot of rank 0 (the smallest weight at the last ranking) is
// taken, and its old model released.
TEST_F(SkySphereTest, WithEverySlotBusyTheLowestRankIsTaken) {
    Show("sky_a", 0.2f);
    Show("sky_b", 0.2f);
    Show("sky_c", 0.2f);
    ASSERT_TRUE(sky->SetSkyModel("sky_a", 2.0f));  // c fades out, a fades in
    Frames(2);
    ASSERT_TRUE(sky->SetSkyModel("sky_b", 2.0f));  // a turns to fade out, b fades in
    Frames(2);
    uint32_t lowest = CSkySphere::kNoSlot;
    uint32_t ranks = 0;
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_EQ(sky->GetBlend(i).active, 1) << i;
        ranks |= 1u << sky->GetBlend(i).rank;
        if (sky->GetBlend(i).rank == 0) lowest = i;
    }
    EXPECT_EQ(ranks, 7u);  // 0, 1 and 2 once each
    ASSERT_LT(lowest, 3u);
    const uint32_t oldSerial = sky->GetSlot(lowest).handle.serial;
    Ask("sky_d", 1.0f);
    EXPECT_EQ(SlotOf("sky_d"), lowest);
    EXPECT_EQ(models.GetModels().Find(oldSerial), nullptr);
}

// Fading out with one sky shown keeps it at weight 1 for the fade time, then drops it to 0;
// with no map sky, a 0 fade-out hides at once.
TEST_F(SkySphereTest, FadeOutKeepsALoneSkyWholeUntilItsEnd) {
    Show("sky_day", 0.3f);
    sky->FadeOutSky(1.0f);
    EXPECT_EQ(sky->GetState(), CSkySphere::kSwitchRequested);
    for (int i = 0; i < 9; ++i) {
        sky->Update(kDt);
        EXPECT_FLOAT_EQ(Weight("sky_day"), 1.0f) << i;
    }
    Frames(3);
    EXPECT_FLOAT_EQ(Weight("sky_day"), 0.0f);
    EXPECT_EQ(sky->GetState(), CSkySphere::kIdle);
}

// Hide-all puts every weight to 0 on the next update; a new sky then fades in from 0 while the
// old ones stay at 0.
TEST_F(SkySphereTest, HideAllThenANewSkyFadesInAloneFromZero) {
    Show("sky_day", 0.3f);
    Show("sky_night", 0.3f);
    sky->HideAll();
    EXPECT_EQ(sky->GetCurrentSlot(), CSkySphere::kNoSlot);
    EXPECT_EQ(vesk::SkySpherePeek::GetPreviousSlot(*sky), CSkySphere::kNoSlot);
    sky->Update(kDt);
    EXPECT_FLOAT_EQ(Weight("sky_day"), 0.0f);
    EXPECT_FLOAT_EQ(Weight("sky_night"), 0.0f);
    Ask("sky_dusk", 1.0f);
    Frames(3);
    const float dusk = Weight("sky_dusk");
    EXPECT_GT(dusk, 0.0f);
    EXPECT_LT(dusk, 1.0f);
    EXPECT_FLOAT_EQ(Weight("sky_day"), 0.0f);
    EXPECT_FLOAT_EQ(Weight("sky_night"), 0.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(Weight("sky_dusk"), 1.0f);
}

// A snap request ends a running switch in one update; it waits while no switch fades. A zero
// fade switches in one update; dt <= 0 moves only the place.
TEST_F(SkySphereTest, SnapZeroFadeAndZeroStep) {
    Show("sky_day", 0.3f);
    sky->RequestSnap();
    Frames(2);  // idle: the request waits
    EXPECT_TRUE(vesk::SkySpherePeek::IsSnapRequested(*sky));
    Ask("sky_night", 5.0f);
    sky->Update(kDt);
    EXPECT_FALSE(vesk::SkySpherePeek::IsSnapRequested(*sky));
    EXPECT_FLOAT_EQ(Weight("sky_night"), 1.0f);
    EXPECT_FLOAT_EQ(Weight("sky_day"), 0.0f);

    Ask("sky_dusk", 0.0f);
    sky->SetCentre(3.0f, 4.0f);
    sky->Update(0.0f);
    EXPECT_EQ(sky->GetState(), CSkySphere::kSwitchRequested);
    EXPECT_FLOAT_EQ(ObjectOf("sky_dusk")->GetLocalPos().x, 3.0f);
    EXPECT_FLOAT_EQ(ObjectOf("sky_night")->GetLocalPos().z, 4.0f);
    sky->Update(kDt);
    EXPECT_FLOAT_EQ(Weight("sky_dusk"), 1.0f);
    EXPECT_FLOAT_EQ(Weight("sky_night"), 0.0f);
}

// The draw switch reaches every loaded sky; a stale handle empties its slot; the release queues
// one request per model and empties the slots.
TEST_F(SkySphereTest, DrawSwitchStaleHandlesAndRelease) {
    Show("sky_day", 0.2f);
    Show("sky_night", 0.2f);
    sky->SetDrawSky(false);
    EXPECT_FALSE(ObjectOf("sky_day")->HasFlag(varo::kObjectDisplay));
    EXPECT_FALSE(ObjectOf("sky_night")->HasFlag(varo::kObjectDisplay));
    sky->SetDrawSky(true);
    EXPECT_TRUE(ObjectOf("sky_day")->HasFlag(varo::kObjectDisplay));

    ASSERT_TRUE(models.ReleaseModel(sky->GetSlot(0).handle));  // someone else lets it go
    models.ProcessRequests();
    sky->Update(kDt);
    EXPECT_EQ(sky->GetSlot(0).handle.serial, 0u);
    EXPECT_EQ(sky->GetSlot(0).object, nullptr);

    sky->ReleaseModels();
    EXPECT_EQ(sky->GetSlot(1).handle.serial, 0u);
    EXPECT_EQ(models.GetRequests().count, 1u);
    models.ProcessRequests();
    EXPECT_EQ(ObjectOf("sky_night"), nullptr);
}

// The sky colour of the pipeline's current light reaches the block; without a light the
// property's own value goes; other events are not handled.
TEST_F(SkySphereTest, TheSkyParameterBlockCarriesTheSkyAmbient) {
    varo::CObject* object = MakeObject("sky_param_owner");
    auto* param = dynamic_cast<CSkyParam*>(varo::CreateRegisteredObject(object, kArea, "CSkyParam"_h));
    ASSERT_NE(param, nullptr);
    ASSERT_NE(param->GetData(), nullptr);
    EXPECT_EQ(param->GetSize(), CSkyParam::kBlockBytes);
    EXPECT_FLOAT_EQ(param->m_skyAmbient.y, 1.0f);
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    varo::CLightData* const previousLight = pipeline.m_lightData;
    pipeline.m_lightData = nullptr;
    param->m_skyAmbient = varo::TVector4(0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_TRUE(param->OnMessage("uniBlockPropUpdate"_h, nullptr, 0, nullptr));
    const auto* copy = static_cast<const float*>(param->GetData());
    EXPECT_FLOAT_EQ(copy[0], 0.25f);
    EXPECT_FLOAT_EQ(copy[2], 0.75f);

    varo::CLightData* light = varo::GetCurrentLightData();
    varo::TVector4 kept;
    ASSERT_TRUE(varo::ReadLightValue(light, "skyColor"_h, &kept, sizeof kept));
    const varo::TVector4 colour(0.1f, 0.2f, 0.3f, 0.4f);
    ASSERT_TRUE(varo::WriteLightValue(light, "skyColor"_h, &colour, sizeof colour));
    pipeline.m_lightData = light;
    EXPECT_TRUE(param->OnMessage("uniBlockPropUpdate"_h, nullptr, 0, nullptr));
    EXPECT_FLOAT_EQ(param->m_skyAmbient.z, 0.3f);
    EXPECT_FLOAT_EQ(copy[1], 0.2f);
    EXPECT_FLOAT_EQ(copy[3], 0.4f);
    varo::WriteLightValue(light, "skyColor"_h, &kept, sizeof kept);
    pipeline.m_lightData = previousLight;

    EXPECT_FALSE(param->OnMessage("someOtherEvent"_h, nullptr, 0, nullptr));
    EXPECT_TRUE(param->OnMessage("gmdCObjectOnRender"_h, nullptr, 0, nullptr));  // no context: nothing bound
}

// In the depth pass, while the pipeline asks for it, the sky passes every depth test; other
// passes, or without the pipeline's flag, leave the depth comparison alone.
TEST_F(SkySphereTest, TheSkyParameterBlockOverridesTheDepthTestOnlyInTheDepthPass) {
    varo::CObject* object = MakeObject("sky_param_depth");
    auto* param = dynamic_cast<CSkyParam*>(varo::CreateRegisteredObject(object, kArea, "CSkyParam"_h));
    ASSERT_NE(param, nullptr);
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    const uint8_t keptFlag = pipeline.m_skyDepth;
    struct Case {
        uint16_t pass;
        uint8_t flag;
        bool always;
    };
    for (const Case& c : {Case{1, 1, true}, Case{0, 1, false}, Case{2, 1, false}, Case{1, 0, false}}) {
        varo::CDrawContext context;
        context.SetRenderState(6, 3);
        pipeline.m_skyDepth = c.flag;
        varo::MODEL_RENDER_EVENT event;
        event.context = &context;
        event.passCode = c.pass;
        EXPECT_TRUE(param->OnMessage("gmdCObjectOnRender"_h, &event, 1, nullptr));
        EXPECT_EQ(context.GetRenderState(6), c.always ? 8 : 3) << c.pass << " " << int{c.flag};
    }
    pipeline.m_skyDepth = keptFlag;
}

}  // namespace
}  // namespace vesk
