// Effect light data: particle objects take the effect's settings (not its beam mode), the beam
// rows by mode, the scale row and the map light found at the object's place (searched again
// once it has gone), the two blocks alternating at each upload, and the draw binding: the light
// blocks and the object's rows at their slots, and the technique variants with their fallback.
#include "game/effect/effect_obj_components.h"

#include <gtest/gtest.h>

#include "engine/effect/effect_controller.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/model/render_event.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/render_device.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/shader_effect.h"
#include "platform/gfx/gfx.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/one_map_actors.h"
#include "tests/support/one_particle_set.h"
#include "tests/support/peek/game/effect/effect_obj_components_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

// The device objects, light manager and map actor controller are reached through global setters,
// so the fixture swaps its own members in and takes them out again around each test. The two
// managers get their previous values back, while the device objects are simply reset to empty.
class EffectLightDataTest : public varo::test::ObjectSystemTest {
protected:
    EffectLightDataTest() {
        plat::gfx::CreateFactory(&m_factory);
        varo::SetRenderDeviceObjects({&m_device, m_device.GetImmediateContext(), m_factory});
    }
    // A destructor body runs before the members are destroyed, so the globals stop pointing at
    // m_device while it still exists. The factory is a raw pointer whose reference is given back
    // here; it stays null if CreateFactory did not fill it.
    ~EffectLightDataTest() override {
        varo::SetRenderDeviceObjects({});
        if (m_factory != nullptr) m_factory->Release();
    }
    void SetUp() override {
        ObjectSystemTest::SetUp();
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        // The slots belong to the fixture and are cleared before Reset hands them to the manager,
        // with the same kCapacity that sizes the array.
        for (varo::LIGHT_SLOT& s : m_slots) s.Clear();
        m_lights.Reset(m_slots, varo::CLightManager::kCapacity);
        m_previousLights = varo::SetLightManager(&m_lights);
        m_previousActors = varo::SetMapActorController(&m_actors);
    }
    void TearDown() override {
        // The context lets go of its bindings first, while the objects made by the test still
        // exist; then the globals go back in the reverse order of SetUp, with the base last.
        m_context.ReleaseBindings();
        varo::SetMapActorController(m_previousActors);
        varo::SetLightManager(m_previousLights);
        ObjectSystemTest::TearDown();
    }
    // Gives null both when creation fails and when the created object is of another type, so
    // callers assert the result before using it.
    CEffectLightData* Light(varo::CObject* object) {
        return dynamic_cast<CEffectLightData*>(varo::CreateRegisteredObject(object, kArea, "CEffectLightData"_h));
    }
    // Slot and Block return bare addresses, because the tests only compare which view or buffer is
    // bound, not what is in it.
    const void* Slot(uint32_t stage, uint32_t slot) { return m_context.GetResourceSlot(stage, slot)->holder; }
    const void* Block(uint32_t stage, uint32_t slot) { return m_context.GetUniformBlockSlot(stage, slot)->m_pBuffer; }

    varo::LIGHT_SLOT m_slots[varo::CLightManager::kCapacity];
    varo::CLightManager m_lights;
    varo::CLightManager* m_previousLights = nullptr;
    // Its slot field is the light slot reported for the object's place; tests set it to the index
    // that AddLight returned.
    varo::test::OneMapActors m_actors;
    varo::IMapActorController* m_previousActors = nullptr;
    varo::CDrawContext m_context;
    plat::gfx::Device m_device;
    plat::gfx::Factory* m_factory = nullptr;
};

TEST_F(EffectLightDataTest, ParticleObjectsTakeTheEffectsSettingsButNotItsBeam) {
    varo::CObject* effect = Make("eff_light");
    varo::CObject* particles = Make("ptl_light");
    CEffectLightData* light = Light(effect);
    ASSERT_NE(light, nullptr);
    // Each value differs from what new light data starts with (distortion on, map effect off, beam
    // mode 0), so a copy that was created but never filled would fail the checks below.
    light->m_mapLightFlag = 1;
    light->m_useDistortion = false;
    light->m_useMapEff = true;
    light->m_useEffBeam = 2;
    uint32_t handle = particles->GetSearchHandle();
    // The message carries the address of the handle, not its value, so assigning handle further
    // down changes the next message without rebuilding args.
    void* args[1] = {&handle};
    EXPECT_TRUE(effect->SendEvent("onParticleEffect"_h, args, 1));
    auto* copy = dynamic_cast<CEffectLightData*>(particles->FindProperty("CEffectLightData"_h));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_mapLightFlag, 1);
    EXPECT_FALSE(copy->m_useDistortion);
    EXPECT_TRUE(copy->m_useMapEff);
    EXPECT_EQ(copy->m_useEffBeam, 0u);
    handle = 0x7FFF4444u;  // no such object: still handled
    EXPECT_TRUE(effect->SendEvent("onParticleEffect"_h, args, 1));
    EXPECT_FALSE(light->OnMessage("otherEvent"_h, nullptr, 0, nullptr));
}

TEST_F(EffectLightDataTest, BeamRowsFollowTheModeAndTheScaleRowTheWorldMatrix) {
    varo::CObject* effect = Make("eff_beam");
    CEffectLightData* light = Light(effect);
    ASSERT_NE(light, nullptr);
    // All nine components differ, so one x value tells which vector reached a row: 1 is a, 4 is b
    // and 7 is c.
    const varo::TVector3 a(1, 2, 3), b(4, 5, 6), c(7, 8, 9);
    light->SetBeamVectors(a, b, c);  // mode 0: row 1 kept
    EXPECT_EQ(light->m_rows[1].x, 0.0f);
    EXPECT_EQ(light->m_rows[2].x, 7.0f);
    EXPECT_EQ(light->m_rows[2].w, 0.0f);
    light->m_useEffBeam = 1;
    light->SetBeamVectors(a, b, c);
    EXPECT_EQ(light->m_rows[1].x, 1.0f);
    EXPECT_EQ(light->m_rows[1].w, 0.0f);
    // Mode 1 put a in row 1 with w 0; mode 2 puts b there with w 1, so both the vector and the
    // fourth value depend on the mode.
    light->m_useEffBeam = 2;
    light->SetBeamVectors(a, b, c);
    EXPECT_EQ(light->m_rows[1].x, 4.0f);
    EXPECT_EQ(light->m_rows[1].w, 1.0f);

    // Three unequal factors make swapped axes visible. The row is filled by the phase 04 update,
    // so that has to run after the scale is set.
    effect->SetLocalScale(varo::TVector3(2.0f, 3.0f, 0.5f));
    light->UpdatePhase04();
    EXPECT_FLOAT_EQ(light->m_rows[0].x, 2.0f);
    EXPECT_FLOAT_EQ(light->m_rows[0].y, 3.0f);
    EXPECT_FLOAT_EQ(light->m_rows[0].z, 0.5f);
}

TEST_F(EffectLightDataTest, TheMapLightIsFoundAtTheObjectAndSearchedAgainOnceItHasGone) {
    varo::CLightData first;
    varo::CLightData second;
    varo::CObject* effect = Make("eff_map");
    CEffectLightData* light = Light(effect);
    ASSERT_NE(light, nullptr);
    // The returned slot index is what the map answer and RemoveLight work with; the 11 is a
    // separate id that comes back as m_mapLightId.
    const uint16_t a = m_lights.AddLight({&first, 0, varo::CLightData::GetLightDataTypeHash(), 11}, 1);
    m_actors.slot = a;
    light->UpdatePhase04();
    EXPECT_EQ(vesk::EffectLightDataPeek::GetMapLight(*light),
              nullptr);  // without the flag nothing is searched
    light->m_mapLightFlag = 1;
    light->UpdatePhase04();
    EXPECT_EQ(vesk::EffectLightDataPeek::GetMapLight(*light), &first);
    EXPECT_EQ(light->m_mapLightId, 11u);

    // Drawn only from the light of the last upload, and only while its slot lived then.
    m_context.ReleaseBindings();
    // The light has been found by now, but no upload has run since, so there is nothing to bind
    // yet. The event on the next line makes the same call succeed.
    EXPECT_FALSE(light->Bind(&m_context));
    ASSERT_TRUE(effect->SendEvent("uniBlockPropUpdate"_h));
    EXPECT_TRUE(light->Bind(&m_context));
    // The slot is emptied before another upload, so it is that upload which meets the dead slot
    // and the following draw reports no map light.
    m_lights.RemoveLight(a);
    m_lights.Update();
    ASSERT_TRUE(effect->SendEvent("uniBlockPropUpdate"_h));
    varo::MODEL_RENDER_EVENT draw;
    draw.context = &m_context;
    effect->SendEvent("gmdCObjectOnRender"_h, &draw, 1);
    EXPECT_EQ(draw.mapLit, 0);

    // The new light may or may not land in the slot just freed, so the checks compare the light's
    // address and its id 12 rather than the slot index.
    const uint16_t b = m_lights.AddLight({&second, 0, varo::CLightData::GetLightDataTypeHash(), 12}, 1);
    m_actors.slot = b;
    light->UpdatePhase04();
    EXPECT_EQ(vesk::EffectLightDataPeek::GetMapLight(*light), &second);
    EXPECT_EQ(light->m_mapLightId, 12u);
}

TEST_F(EffectLightDataTest, UploadsAlternateTheBlocksAndDrawsBindThemWithTheTechniqueVariants) {
    varo::CObject* effect = Make("eff_draw");
    CEffectLightData* light = Light(effect);
    ASSERT_NE(light, nullptr);
    // Two different events both count as uploads and each switches the block. With two blocks, the
    // second switch must lead back to the one noted here.
    const varo::CUniformBlock* before = vesk::EffectLightDataPeek::GetCurrentBlock(*light);
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(effect->SendEvent("particleUniBlockUpdate"_h));
    const varo::CUniformBlock* after = vesk::EffectLightDataPeek::GetCurrentBlock(*light);
    EXPECT_NE(after, before);
    ASSERT_TRUE(effect->SendEvent("uniBlockPropUpdate"_h));
    EXPECT_EQ(vesk::EffectLightDataPeek::GetCurrentBlock(*light), before);

    // The pipeline's light data (its blocks made here) is the default one.
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    varo::CLightData scene;
    ASSERT_TRUE(scene.CreateUniformBlocks());
    // The pipeline is global and scene is a local, so the old pointer is kept and put back on the
    // last line, before scene goes out of scope.
    varo::CLightData* previous = pipeline.m_lightData;
    pipeline.m_lightData = &scene;
    // This third upload switches the block again, which is why the binding check below asks for
    // the current block instead of comparing with before.
    ASSERT_TRUE(effect->SendEvent("uniBlockPropUpdate"_h));
    varo::SHADER_TECHNIQUE techniques[2] = {{"main"_h, 0, 1}, {"eff_beam"_h, 1, 1}};
    varo::SHADER_EFFECT shader{};
    shader.techniques = techniques;
    shader.techniqueCapacity = 2;
    varo::SHADER_PROGRAM program{};
    program.effect = &shader;
    m_context.SetProgram(&program);
    m_context.SetTechnique("main"_h, 1);
    m_context.SetTechniqueVariant(3);
    // Beam mode 1 is what makes the draw ask for "eff_beam"; the technique set on the context so
    // far is "main" with sub-index 3.
    light->m_useEffBeam = 1;
    EXPECT_TRUE(effect->QueryComponents("particleObjOnRender"_h, &m_context));
    using varo::CDrawContext;
    // The map-light flag was never set on this effect, so the vertex and pixel light blocks come
    // from the pipeline's light data, while pixel slot 11 holds the effect's own rows.
    EXPECT_EQ(Block(CDrawContext::kStageVertex, 6), scene.m_mapLightBlocks.current->GetBuffer());
    EXPECT_EQ(Block(CDrawContext::kStagePixel, 9), scene.m_charaBlocks.current->GetBuffer());
    EXPECT_EQ(Block(CDrawContext::kStagePixel, 11),
              vesk::EffectLightDataPeek::GetCurrentBlock(*light)->GetBuffer());
    EXPECT_EQ(Slot(CDrawContext::kStagePixel, 12), &pipeline.m_views[13]);
    EXPECT_EQ(m_context.GetTechniqueHash(), "eff_beam"_h);
    EXPECT_EQ(m_context.GetTechniqueVariant(), 3u);  // the sub-index stays

    // A material without the variant keeps its technique; one whose technique was the variant
    // without offering it falls back to "main".
    varo::SHADER_TECHNIQUE plain[1] = {{"main"_h, 0, 1}};
    // The program points at this same shader, so replacing the table takes effect without setting
    // the program again. The capacity must shrink with it, as the new array has one entry.
    shader.techniques = plain;
    shader.techniqueCapacity = 1;
    m_context.SetTechnique("main"_h, 0);
    effect->QueryComponents("particleObjOnRender"_h, &m_context);
    EXPECT_EQ(m_context.GetTechniqueHash(), "main"_h);
    EXPECT_EQ(m_context.GetTechniqueFallback(), 0);
    // Same table, but now the context starts on the technique it does not offer. The hash ends as
    // "main" in both cases, so only the fallback value, 1 here and 0 above, tells them apart.
    m_context.SetTechnique("eff_beam"_h, 0);
    effect->QueryComponents("particleObjOnRender"_h, &m_context);
    EXPECT_EQ(m_context.GetTechniqueHash(), "main"_h);
    EXPECT_EQ(m_context.GetTechniqueFallback(), 1);
    pipeline.m_lightData = previous;
}

// The effect's light settings reach its particle object and the particle objects directly under
// it, each given light data where it had none; a child without particles and a grandchild keep
// theirs as they were.
TEST_F(EffectLightDataTest, LightSettingsReachTheParticleObjectAndItsParticleChildrenOnly) {
    // The controller is the only link between the effect and its particles: ptl_set is not a child
    // of eff_src.
    varo::test::OneParticleSet controller;
    varo::CObject* effect = Make("eff_src");
    varo::CObject* set = Make("ptl_set");
    varo::CObject* emitter = Make("ptl_emitter", set);
    varo::CObject* plain = Make("ptl_plain", set);
    varo::CObject* nested = Make("ptl_nested", emitter);
    // The nested object gets particles too, so only its depth can exclude it, while ptl_plain is
    // at the right depth and is excluded for having none.
    for (varo::CObject* o : {emitter, nested})
        ASSERT_NE(varo::CreateRegisteredObject(o, kArea, "CParticleObjComponent"_h), nullptr);
    controller.owner = effect->GetSearchHandle();
    controller.set = set;
    CEffectLightData* source = Light(effect);
    ASSERT_NE(source, nullptr);
    // Unlike the "onParticleEffect" message, which leaves the beam mode at 0, this path is
    // expected to carry the mode along.
    source->m_useEffBeam = 2;
    EFFECT_LIGHT_SETTINGS settings;
    settings.beamA = varo::TVector3(1, 0, 0);
    settings.beamB = varo::TVector3(0, 1, 0);
    settings.beamC = varo::TVector3(5, 6, 7);
    settings.source = source;

    ApplyEffectLightToParticles(settings, 0x7FFF1234u);  // no particle object: nothing
    EXPECT_EQ(set->FindProperty("CEffectLightData"_h), nullptr);
    ApplyEffectLightToParticles(settings, effect->GetSearchHandle());
    for (varo::CObject* o : {set, emitter}) {
        auto* light = dynamic_cast<CEffectLightData*>(o->FindProperty("CEffectLightData"_h));
        ASSERT_NE(light, nullptr) << o->GetName();
        EXPECT_EQ(light->m_useEffBeam, 2u);
        // The y value separates the candidates: beamB is (0, 1, 0) and beamA is (1, 0, 0), so a 1
        // here can only come from beamB.
        EXPECT_EQ(light->m_rows[1].y, 1.0f);  // mode 2: the second vector, fourth value 1
        EXPECT_EQ(light->m_rows[1].w, 1.0f);
        EXPECT_EQ(light->m_rows[2].z, 7.0f);
    }
    EXPECT_EQ(plain->FindProperty("CEffectLightData"_h), nullptr);
    EXPECT_EQ(nested->FindProperty("CEffectLightData"_h), nullptr);
    // A second pass refreshes the same light data rather than adding more.
    settings.beamC = varo::TVector3(8, 8, 8);
    ApplyEffectLightToParticles(settings, effect->GetSearchHandle());
    uint32_t count = 0;
    // The whole property list is walked because a lookup by name returns a single result and would
    // hide a duplicate.
    for (varo::CObjectLink* l = set->GetFirstProperty(); l != nullptr; l = l->GetNextLink())
        count += dynamic_cast<CEffectLightData*>(l) != nullptr ? 1 : 0;
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(dynamic_cast<CEffectLightData*>(set->FindProperty("CEffectLightData"_h))->m_rows[2].x, 8.0f);
}

}  // namespace
}  // namespace vesk
