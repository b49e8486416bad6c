// Projected-effect data: the property's defaults, the list it joins on attach (enabled unless on
// a pre-built effect) and leaves on removal, and the manager's tuning set by name; its copy onto
// a particle object; the slope it follows on real ground and the window that gives; and the
// projection frame that counts the data it can see.
#include "game/effect/proj_eff_data.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/property/global_param.h"
#include <cmath>

#include "engine/effect/projected_effect_state.h"
#include "engine/foundation/math.h"
#include "engine/model/model.h"
#include "engine/object/component_lookup.h"
#include "game/effect/projection_effect_state.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/peek/game/effect/proj_eff_data_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

// The fixture shares two process-wide objects with the code under test, the data list and the
// manager, so its teardown has to put both back for the next test.
class ProjEffDataTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ObjectSystemTest::SetUp();
    }
    void TearDown() override {
        // A test may write tuning values into the shared manager, as the bias test does. Assigning
        // a default-constructed one stops those values from reaching later tests.
        GetProjEffManager() = CProjEffManager{};
        ObjectSystemTest::TearDown();
        // Checked after the base teardown because test bodies leave data attached. A count above 0
        // here means an object went away without its data leaving the list.
        EXPECT_EQ(GetProjEffDataList().count, 0u);
    }
    CProjEffData* Attach(varo::CObject* object) {
        // The class is looked up by name hash, and the cast gives null when the created property
        // has another type, so callers check the result before using it.
        return dynamic_cast<CProjEffData*>(varo::CreateRegisteredObject(object, kArea, "CProjEffData"_h));
    }
};

TEST_F(ProjEffDataTest, AttachedDataJoinsTheListAndLeavesItWhenRemoved) {
    varo::CObject* plain = Make("proj_a");
    varo::CObject* prebuilt = Make("proj_b");
    // The tag is set before Attach, since the enabled state checked below depends on what the
    // owner's tag holds when the data joins.
    prebuilt->SetTag(0x2 | 0x1);
    CProjEffData* first = Attach(plain);
    CProjEffData* second = Attach(prebuilt);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_FLOAT_EQ(first->drawArea.x, -1.0f);
    EXPECT_FLOAT_EQ(first->maxDrawArea.w, 1.0f);
    EXPECT_FLOAT_EQ(first->slantApplyDelayTime, 0.2f);
    EXPECT_EQ(first->effectType, CProjEffData::kScreenSpace);
    EXPECT_TRUE(first->IsEnabled());
    EXPECT_FALSE(second->IsEnabled());  // a pre-built effect stays off
    const PROJ_EFF_DATA_LIST& list = GetProjEffDataList();
    ASSERT_EQ(list.count, 2u);
    EXPECT_EQ(list.head, first);
    EXPECT_EQ(first->GetNextData(), second);
    EXPECT_EQ(list.tail, second);
    // Removing the head is the case that has to move it: the second entry becomes both head and
    // tail, with a count of 1.
    plain->RemoveProperty(first);
    EXPECT_EQ(list.count, 1u);
    EXPECT_EQ(list.head, second);
    EXPECT_EQ(list.tail, second);
    // The properties of the table, set by name from data.
    const varo::PropertyDesc* type = CProjEffData::PropertyTable()->Find("effectType"_h);
    ASSERT_NE(type, nullptr);
    // The type is stored in one byte, so a raw write by name must supply exactly one byte.
    EXPECT_EQ(type->m_size, 1u);
}

TEST_F(ProjEffDataTest, TheManagersTuningSetIsReachedByName) {
    void* object = nullptr;
    ASSERT_NE(varo::FindGlobalParamValue("CProjEffManager"_h, "m_footStepGroundBit"_h, &object), nullptr);
    // The lookup also hands back the owning object. It must be the same manager the game reads, or
    // values set by name would have no effect.
    EXPECT_EQ(object, &GetProjEffManager());
    // 0x8380 is 0x8000 | 0x0200 | 0x0100 | 0x0080. Ground carrying one of these bits takes
    // footprints, while ground with only 0x0001 does not.
    EXPECT_EQ(GetProjEffManager().m_footStepGroundBit, 0x8380u);
    EXPECT_FLOAT_EQ(GetProjEffManager().m_baseFootSize.y, 0.15f);
    const float bias = 0.01f;
    // The raw setter takes untyped bytes, so the size, 4 for a float, has to match the property.
    ASSERT_TRUE(varo::SetGlobalParamRaw("CProjEffManager"_h, "m_footStepBias"_h, &bias, 4));
    EXPECT_FLOAT_EQ(GetProjEffManager().m_footStepBias, 0.01f);
    EXPECT_EQ(CProjEffManager::PropertyTable()->CountAll(), 3u);
}

TEST_F(ProjEffDataTest, AParticleObjectTakesTheSettingsUnlessPreBuilt) {
    varo::CObject* magic = Make("proj_magic");
    varo::CObject* particles = Make("proj_particles");
    varo::CObject* prebuilt = Make("proj_prebuilt");
    prebuilt->SetTag(0x2);
    CProjEffData* source = Attach(magic);
    ASSERT_NE(source, nullptr);
    // The area and type differ from a new property's defaults, so the checks on the copy cannot
    // pass merely because a fresh component was created.
    source->drawArea = varo::TVector4(-3.0f, -2.0f, 2.0f, 3.0f);
    source->effectType = CProjEffData::kScreenSpaceSecond;
    source->isSlant = true;
    source->slantApplyAngle = 12.0f;
    for (varo::CObject* target : {particles, prebuilt}) {
        uint32_t handle = target->GetSearchHandle();
        // Message arguments are an array of pointers, so the handle is passed by address and must
        // outlive the call.
        void* args[1] = {&handle};
        EXPECT_FALSE(source->OnMessage("onParticleEffect"_h, args, 1, nullptr));  // left for the others
    }
    const CProjEffData* copy = varo::FindComponent<CProjEffData>(particles);
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->drawArea.w, 3.0f);
    EXPECT_EQ(copy->effectType, CProjEffData::kScreenSpaceSecond);
    EXPECT_TRUE(copy->isSlant);
    EXPECT_FLOAT_EQ(copy->slantApplyAngle, 12.0f);
    EXPECT_EQ(varo::FindComponent<CProjEffData>(prebuilt), nullptr);
    // This handle belongs to no object made here. The message must cope with a failed lookup and
    // still return false.
    uint32_t gone = 0x7FFF0001u;
    void* args[1] = {&gone};
    EXPECT_FALSE(source->OnMessage("onParticleEffect"_h, args, 1, nullptr));
}

TEST_F(ProjEffDataTest, TheWindowIsTheDrawAreaOnFlatGroundAndTheMaxAreaOnAWall) {
    CProjEffData* data = Attach(Make("proj_window"));
    ASSERT_NE(data, nullptr);
    data->drawArea = varo::TVector4(-1.0f, -0.5f, 0.5f, 1.0f);
    data->maxDrawArea = varo::TVector4(-3.0f, -2.0f, 2.0f, 3.0f);
    data->isSlant = true;
    data->slantApplyDelayTime = 0.0f;  // applied at once
    struct Case {
        float upDot;
        float block[4];
    };
    // The first four block values are x, 1 / (y - x), 1 / (z - w) and w of the chosen area. Flat
    // ground gives 1 / (-0.5 + 1) = 2 and 1 / (0.5 - 1) = -2. A negative up-dot, an overhang,
    // gives the same window as a wall.
    for (const Case& c : {Case{1.0f, {-1.0f, 2.0f, -2.0f, 1.0f}}, Case{0.0f, {-3.0f, 1.0f, -1.0f, 3.0f}},
                          Case{-0.5f, {-3.0f, 1.0f, -1.0f, 3.0f}}}) {
        SCOPED_TRACE(c.upDot);
        data->ApplySlope(c.upDot);
        data->UpdateSlant(0.016f);
        // The extra parameters fill the block's last four floats, and are set before UpdateParams
        // because that call writes the block.
        data->m_extraParams = varo::TVector4(5.0f, 6.0f, 7.0f, 8.0f);
        data->UpdateParams();
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(data->GetBlock()[i], c.block[i]) << i;
        EXPECT_FLOAT_EQ(data->GetBlock()[7], 8.0f);
    }
    // A window without width gives no infinity to the shaders.
    data->isSlant = false;
    // Here y - x and z - w are both 0, so each reciprocal must come out as 0 rather than a
    // division by zero.
    data->drawArea = varo::TVector4(1.0f, 1.0f, 2.0f, 2.0f);
    float params[4];
    data->GetParams(params);
    EXPECT_EQ(params[1], 0.0f);
    EXPECT_EQ(params[2], 0.0f);
}

class ProjEffSlopeTest : public varo::test::ObjectPhysicsFixture {
protected:
    void TearDown() override {
        ProjectionEffectState::Get().Reset();
        varo::ResetProjectedEffectState();
        ObjectPhysicsFixture::TearDown();
    }
    // Ground through the origin whose surface is tilted by `degrees` about z.
    void Slope(float degrees) {
        const float a = degrees * 0.017453292f;
        const plat::physics::Quat q{0.0f, 0.0f, std::sin(a * 0.5f), std::cos(a * 0.5f)};
        // The centre lies half a unit, the box's half height, below the origin along the tilted
        // normal, which keeps the top face passing through the origin at any angle.
        const plat::physics::Vec3 centre{0.5f * std::sin(a), -0.5f * std::cos(a), 0.0f};
        AddStatic(plat::physics::Geometry::Box({20.0f, 0.5f, 20.0f}), plat::physics::Pose{centre, q}, {0x1});
    }
    CProjEffData* Data(varo::CObject* object) {
        return dynamic_cast<CProjEffData*>(varo::CreateRegisteredObject(object, 7, "CProjEffData"_h));
    }
};

TEST_F(ProjEffSlopeTest, TheSlopeUnderTheOwnerBlendsInAndSmallChangesDoNotRestartTheBlend) {
    Slope(60.0f);
    varo::CObject* owner = MakeObject("proj_slope");
    owner->SetLocalPos(varo::TVector3(0.0f, 0.1f, 0.0f));
    CProjEffData* data = Data(owner);
    ASSERT_NE(data, nullptr);
    data->isSlant = true;
    data->slantApplyDelayTime = 0.2f;
    data->slantApplyAngle = 10.0f;
    data->UpdateSlant(0.1f);  // the ground's 0.5 differs by more than 10 degrees: the blend restarts
    EXPECT_NEAR(vesk::ProjEffDataPeek::GetSlantTarget(*data), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(vesk::ProjEffDataPeek::GetSlantFactor(*data), 1.0f);
    // Half of the 0.2 delay has passed, so the factor is halfway from 1.0 to 0.5, which is 0.75.
    data->UpdateSlant(0.1f);
    EXPECT_NEAR(vesk::ProjEffDataPeek::GetSlantFactor(*data), 0.75f, 1e-4f);
    // An up-dot of 0.45 is about 63.3 degrees against 60 for 0.5. The change of some 3 degrees is
    // under the 10 set above, so the elapsed time stays at 0.1.
    data->ApplySlope(0.45f);  // a change below the angle: a new target, the blend goes on
    EXPECT_FLOAT_EQ(vesk::ProjEffDataPeek::GetSlantTime(*data), 0.1f);
    EXPECT_FLOAT_EQ(vesk::ProjEffDataPeek::GetSlantTarget(*data), 0.45f);
    data->UpdateSlant(0.1f);
    EXPECT_NEAR(vesk::ProjEffDataPeek::GetSlantFactor(*data), 0.5f,
                1e-4f);  // the ground's own value again, blend done
    // Type 1 follows no slope.
    data->effectType = CProjEffData::kScreenSpaceSecond;
    data->ApplySlope(1.0f);
    data->UpdateSlant(0.1f);
    EXPECT_NEAR(vesk::ProjEffDataPeek::GetSlantFactor(*data), 0.5f, 1e-4f);
}

TEST_F(ProjEffSlopeTest, TheFrameCountsTheDataItCanSeeByTypeAndTellsThePipeline) {
    ProjectionEffectState& state = ProjectionEffectState::Get();
    state.Reset();
    varo::CObject* near0 = MakeObject("proj_near0");
    varo::CObject* near1 = MakeObject("proj_near1");
    varo::CObject* other = MakeObject("proj_other");
    varo::CModelObject* far = MakeModel("proj_far", {{"root", -1}});
    varo::CModelObject* close = MakeModel("proj_close", {{"root", -1}});
    ASSERT_TRUE(far != nullptr && close != nullptr);
    far->SetLocalPos(varo::TVector3(200.0f, 0.0f, 0.0f));  // well outside the 30-unit square
    close->SetLocalPos(varo::TVector3(29.5f, 0.0f, 0.0f));  // its bounds reach into it
    CProjEffData* d[5] = {Data(near0), Data(near1), Data(other), Data(far), Data(close)};
    for (CProjEffData* p : d) ASSERT_NE(p, nullptr);
    d[1]->effectType = CProjEffData::kScreenSpaceSecond;
    // A value outside the two screen-space types: this data stays in the list but adds to neither
    // count.
    d[2]->effectType = static_cast<CProjEffData::PROJ_EFF_TYPE>(2);
    PROJECTION_CAMERA camera;
    camera.view = state.GetMatrices().viewProjection;
    camera.projection = camera.view;
    camera.distance = 5.0f;
    ProjectionEffectsPhase(varo::kPhase08, 0.016f, FOOTPRINT_SETTINGS{}, &camera);
    EXPECT_EQ(state.GetVisibleCount(0), 2u);  // near0 and close
    EXPECT_EQ(state.GetVisibleCount(1), 1u);
    EXPECT_FLOAT_EQ(d[0]->GetBlock()[1], 2.0f);  // its block was refreshed: 1 / (-0.5 - -1)
    EXPECT_FLOAT_EQ(d[3]->GetBlock()[1], 0.0f);  // not seen, not refreshed
    const varo::ProjectedEffectState& record = varo::GetProjectedEffectState();
    EXPECT_EQ(record.m_active, 1);
    EXPECT_EQ(record.m_firstPass, 1);
    EXPECT_EQ(record.m_secondPass, 1);
    EXPECT_FLOAT_EQ(record.m_projection.m[0][0], 1.0f / 30.0f);

    // The data on the far object and the one of type 2 stay attached, so the zero counts below
    // come from visibility and type, not from an empty list.
    near0->RemoveProperty(d[0]);
    close->RemoveProperty(d[4]);
    near1->RemoveProperty(d[1]);
    ProjectionEffectsPhase(varo::kPhase08, 0.016f, FOOTPRINT_SETTINGS{}, &camera);
    EXPECT_EQ(state.GetVisibleCount(0) + state.GetVisibleCount(1), 0u);
    // The record is held by reference, so this reads what the second phase call wrote.
    EXPECT_EQ(record.m_active, 0);
    EXPECT_FALSE(QueueProjectionDraw(nullptr));
}

}  // namespace
}  // namespace vesk
