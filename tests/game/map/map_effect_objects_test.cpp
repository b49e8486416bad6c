// Map effect objects: the start time (random in [0, 1) for an effect whose definition asks for a
// random start, 0 for any other and while the effect table is not loaded); the per-frame update of
// each mode as the reference walks into, out of and back into an entry's radius (continuous and
// looped effects are kept, one-shots start once or again after leaving); the draw switch with
// identifiers 0 reaching every slot.
#include "game/map/map_effect_objects.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/object_flags.h"
#include "engine/object/search_list.h"
#include "engine/render/device/render_device.h"
#include "engine/render/occlusion.h"
#include "engine/runtime/random_channels.h"
#include "game/data/effects/effect_define_config.h"
#include "game/data/maps/map_placement_config.h"
#include "game/map/arrangement/map_annotate_param.h"
#include "platform/gfx/gfx.h"
#include "tests/game/map/fake_effects.h"
#include "tests/support/peek/engine/effect/effect_obj_component_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

TEST(MapEffectObjectStart, RandomOnlyWhereTheDefinitionAsksForIt) {
    test::PlayDataRootFixture data;
    GDSEffectConfig& effects = *data.Root().GetTable<GDSEffectConfig>(GameDataSlot::EffectConfig);
    EffectDefineRecord records[2] = {};
    records[0].id = "ee_fire"_h;
    records[0].values[0] = 1;  // the random start
    records[1].id = "ee_spring"_h;
    effects.m_files.Init(records, 2);
    EXPECT_EQ(GetMapEffectStartTime("ee_fire"_h), 0.0f);  // the table is not loaded yet
    effects.MarkLoaded(nullptr, 0);
    varo::GetRandomChannel(0)->Seed(11);
    std::set<float> starts;
    for (int i = 0; i < 8; ++i) {
        const float t = GetMapEffectStartTime("ee_fire"_h);
        EXPECT_GE(t, 0.0f);
        EXPECT_LT(t, 1.0f);
        starts.insert(t);
    }
    EXPECT_GT(starts.size(), 1u);
    EXPECT_EQ(GetMapEffectStartTime("ee_spring"_h), 0.0f);
    EXPECT_EQ(GetMapEffectStartTime("ee_unknown"_h), 0.0f);
    effects.ClearLists();
    effects.ClearLoaded();
}

// An annotation root on a plain object at the origin (its model object is the object itself) and
// one effect slot of an entry at that object.
class MapEffectObjectUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        m_object = varo::CreateObjectInArea<varo::CObject>(7, "map_piece", nullptr, 0);
        ASSERT_NE(m_object, nullptr);
        m_root = static_cast<CMapAnnotateParam*>(varo::CreateRegisteredObject(m_object, 7, "CMapAnnotateParam"_h));
        ASSERT_NE(m_root, nullptr);
        m_entry.names[0] = 5;
        m_entry.names[1] = 0;
        m_entry.names[2] = "ee_torch"_h;
        m_entry.value4 = 2.0f;
        m_entry.condition = nullptr;
        for (float& c : m_entry.vector) c = 1.0f;
        m_slot.entry = &m_entry;
        m_slot.enabled = 1;
    }
    void Step(const varo::TVector3& at) { UpdateMapEffectObject(*m_root, m_slot, m_state, at); }

    test::PlayDataRootFixture data;
    test::FakeEffects effects;
    varo::CObject* m_object = nullptr;
    CMapAnnotateParam* m_root = nullptr;
    MapEffectObjectEntry m_entry{};
    MapEffectSlot m_slot;
    MapEffectState m_state;
};

TEST_F(MapEffectObjectUpdate, EachModeStartsAsTheReferenceWalksInOutAndBackIn) {
    const varo::TVector3 in(1.0f, 0.0f, 0.0f);
    const varo::TVector3 out(5.0f, 0.0f, 0.0f);
    const struct {
        uint8_t mode;
        size_t starts;  // over in, in, out, in
        bool keptAfterLeaving;
    } cases[] = {
        {0, 2, false},  // continuous: forgotten outside, started again inside
        {1, 1, true},  // looped: plays its out motion and keeps running
        {2, 2, false},  // one-shot, re-armed by leaving
        {3, 1, false},  // one-shot for the life of the state
    };
    for (const auto& c : cases) {
        m_entry.value8 = c.mode;
        m_state = MapEffectState();
        effects.played.clear();
        Step(in);
        ASSERT_NE(m_state.effect, nullptr) << int(c.mode);
        EXPECT_EQ(m_state.effectId, "ee_torch"_h);
        EXPECT_NE(varo::FindObjectBySearchHandle(m_state.particleObject), nullptr);
        Step(in);
        Step(out);
        EXPECT_EQ(m_state.effect != nullptr, c.keptAfterLeaving) << int(c.mode);
        EXPECT_EQ(m_state.inside, 0);
        if (c.mode == 1) {
            EXPECT_EQ(m_state.effect->GetStage(0).motionHash, "out2"_h);
            EXPECT_EQ(m_state.effect->GetStage(1).motionHash, "loop"_h);
        }
        Step(in);
        if (c.mode == 1) { EXPECT_EQ(m_state.effect->GetStage(0).motionHash, "in2"_h); }
        EXPECT_EQ(effects.played.size(), c.starts) << int(c.mode);
    }
}

TEST_F(MapEffectObjectUpdate, RadiusZeroStartsAnywhereAndAFailedPlayIsTriedAgain) {
    m_entry.value4 = 0.0f;
    m_entry.vector[1] = 0.5f;
    effects.refuse = true;
    Step(varo::TVector3(500.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_state.effect, nullptr);
    effects.refuse = false;
    Step(varo::TVector3(500.0f, 0.0f, 0.0f));
    ASSERT_NE(m_state.effect, nullptr);
    EXPECT_EQ(varo::EffectObjComponentPeek::GetColour(*m_state.effect)[1],
              0.5f);  // tinted with the entry's colour
    EXPECT_EQ(effects.played.size(), 2u);
    // A hidden or disabled slot forgets its effect.
    m_slot.enabled = 0;
    Step(varo::TVector3());
    EXPECT_EQ(m_state.effect, nullptr);
}

TEST_F(MapEffectObjectUpdate, DrawWithNoIdentifiersReachesEverySlot) {
    Step(varo::TVector3());
    ASSERT_NE(m_state.effect, nullptr);
    varo::CObject* particle = varo::FindObjectBySearchHandle(m_state.particleObject);
    ASSERT_NE(particle, nullptr);
    SetMapEffectObjectDraw(m_slot, m_state, false, 0, 0, 0);
    EXPECT_EQ(m_slot.hidden, 1);
    EXPECT_FALSE(particle->HasFlag(varo::kObjectDisplay));
    SetMapEffectObjectDraw(m_slot, m_state, true, 6, 0, 0);  // another object: untouched
    EXPECT_EQ(m_slot.hidden, 1);
    ShowMapEffectObject(m_slot, m_state);
    EXPECT_EQ(m_slot.hidden, 0);
    EXPECT_TRUE(particle->HasFlag(varo::kObjectDisplay));
}

// The slot's position is read through the matrix cache: once resolved, the stored matrix is used
// as it stands unless the entry asks for it to be recomputed on each read.
TEST_F(MapEffectObjectUpdate, TheSlotPositionIsTheCachedMatrixRecomputedOnlyWhenAsked) {
    for (const uint32_t refresh : {0u, 1u}) {
        SCOPED_TRACE(refresh);
        m_entry.value7 = refresh;
        m_slot.matrixHandle = 0;
        m_state = MapEffectState();
        m_object->SetLocalPos(varo::TVector3(10.0f, 0.0f, 0.0f));
        m_object->GetWorldMatrix();
        Step(varo::TVector3(10.0f, 0.0f, 0.0f));
        ASSERT_NE(m_state.effect, nullptr);
        EXPECT_NE(m_slot.matrixHandle & kMapEffectResolvedBit, 0u);
        m_object->SetLocalPos(varo::TVector3(100.0f, 0.0f, 0.0f));
        Step(varo::TVector3(10.0f, 0.0f, 0.0f));
        EXPECT_EQ(m_state.inside, refresh != 0 ? 0 : 1);
    }
}

// An entry with the matrix flag has its effect's model take fresh matrix-cache slots once the
// effect is attached; without the flag the model is left alone.
TEST_F(MapEffectObjectUpdate, TheMatrixFlagRenewsTheEffectModelsCache) {
    plat::gfx::Device device;
    varo::SetRenderDeviceObjects({&device, device.GetImmediateContext(), nullptr});
    ASSERT_TRUE(varo::CreateDrawingPredicationList(8));
    effects.modelObjects = true;
    m_entry.value4 = 0.0f;
    for (const uint8_t flag : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(int(flag));
        m_entry.value9 = flag;
        m_state = MapEffectState();
        Step(varo::TVector3());
        ASSERT_NE(m_state.effect, nullptr);
        const varo::gmdCObjModel* model = varo::GetObjectModel(m_state.effect->GetObject());
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->m_predication[0] != 0, flag != 0);
        // A one-off spawn handles the flag the same way.
        varo::CEffectObjComponent* spawned = SpawnMapEffectObject(m_slot, "ee_torch"_h, 0.0f, m_object);
        ASSERT_NE(spawned, nullptr);
        EXPECT_EQ(varo::GetObjectModel(spawned->GetObject())->m_predication[0] != 0, flag != 0);
    }
    varo::ReleaseDrawingPredicationList();
    varo::SetRenderDeviceObjects({});
}

}  // namespace
}  // namespace vesk
