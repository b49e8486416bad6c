// Mesh visibility groups applied at model set-up and by event, and the enable switch that shows
// its placeholder object only while the target model object is not ready.
#include "engine/model/custom_mesh_visible.h"

#include <gtest/gtest.h>

#include "tests/engine/object/custom_param_fixture.h"

namespace varo::test {
namespace {

using CustomMeshVisibleTest = CustomParamTest;

std::vector<StoredValue> VisibleRecords() {
    return {{"ParamsNum", ParamValue::UInt(3)},
            Group(0, 3),
            {"meshNameCrc", ParamValue::UInt("hat"_h)},
            {"isVisible", ParamValue::Int(0)},
            {"groupId", ParamValue::UInt(0)},
            Group(1, 3),
            {"meshNameCrc", ParamValue::UInt("cape"_h)},
            {"isVisible", ParamValue::Int(0)},
            {"groupId", ParamValue::UInt(1)},
            Group(2, 3),
            {"meshNameCrc", ParamValue::UInt("hat"_h)},
            {"isVisible", ParamValue::Int(1)},
            {"groupId", ParamValue::UInt(2)}};
}

TEST_F(CustomMeshVisibleTest, GroupZeroWaitsForTheModelsSetUpThenGroupsByEvent) {
    CModelObject* obj = MakeModel("model");
    obj->GetModel().m_missingMask = 0x80;  // a slot still missing
    auto* vis = CreateWith<CSetupMeshVisible>(obj, "CSetupMeshVisible"_h, VisibleRecords());
    ASSERT_NE(vis, nullptr);
    gmdCObjModel& model = obj->GetModel();
    EXPECT_TRUE(model.IsMeshVisible(0, "hat"_h));  // not set up yet: nothing applied
    RunFrame(1.0f / 30.0f);
    EXPECT_TRUE(model.IsMeshVisible(0, "hat"_h));
    model.m_missingMask = 0;
    RunFrame(1.0f / 30.0f);  // the component announces the set-up
    EXPECT_FALSE(model.IsMeshVisible(0, "hat"_h));
    EXPECT_TRUE(model.IsMeshVisible(0, "cape"_h));

    uint8_t group = 1;
    EXPECT_TRUE(obj->SendEvent("Update_meshGroup"_h, &group, 1));
    EXPECT_FALSE(model.IsMeshVisible(0, "cape"_h));
    EXPECT_FALSE(obj->SendEvent("Update_meshGroup"_h));  // no argument: nothing applied
    group = 2;
    EXPECT_TRUE(obj->SendEvent("Update_meshGroup"_h, &group, 1));
    EXPECT_TRUE(model.IsMeshVisible(0, "hat"_h));
    EXPECT_FALSE(obj->SendEvent("other"_h));
}

TEST_F(CustomMeshVisibleTest, AModelAlreadySetUpIsAppliedAtOnce) {
    CModelObject* obj = MakeModel("model");
    ASSERT_NE(CreateWith<CSetupMeshVisible>(obj, "CSetupMeshVisible"_h, VisibleRecords()), nullptr);
    EXPECT_FALSE(obj->GetModel().IsMeshVisible(0, "hat"_h));
    // On an object that is no model object it applies nothing.
    CObject* plain = MakeObject("plain");
    auto* stray = CreateWith<CSetupMeshVisible>(plain, "CSetupMeshVisible"_h, VisibleRecords());
    ASSERT_NE(stray, nullptr);
    uint8_t group = 1;
    EXPECT_TRUE(plain->SendEvent("Update_meshGroup"_h, &group, 1));
}

TEST_F(CustomMeshVisibleTest, TheSwitchHidesItsObjectWhileTheTargetIsReady) {
    CObject* placeholder = MakeObject("placeholder");
    auto* sw = CreateWith<CObjEnableSwitch>(placeholder, "CObjEnableSwitch"_h,
                                            {{"m_targetNameCrc", ParamValue::UInt("target"_h)}});
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->GetTargetHandle(), 0u);
    placeholder->SetFlag(kObjectDisplay, false);
    RunFrame(1.0f / 30.0f);
    EXPECT_TRUE(placeholder->HasFlag(kObjectDisplay));  // no target: displayed, looked up again

    CModelObject* target = MakeModel("target");
    target->GetModel().m_missingMask = 0x80;  // a slot still loading
    RunFrame(1.0f / 30.0f);
    EXPECT_NE(sw->GetTargetHandle(), 0u);
    EXPECT_TRUE(placeholder->HasFlag(kObjectDisplay));
    target->GetModel().m_missingMask = 0;
    RunFrame(1.0f / 30.0f);
    EXPECT_FALSE(placeholder->HasFlag(kObjectDisplay));
    target->SetFlag(kObjectDisplay, false);  // the target hidden: the placeholder shows again
    RunFrame(1.0f / 30.0f);
    EXPECT_TRUE(placeholder->HasFlag(kObjectDisplay));
    target->SetFlag(kObjectDisplay, true);
    RunFrame(1.0f / 30.0f);
    EXPECT_FALSE(placeholder->HasFlag(kObjectDisplay));

    // One monitor on the target, watching the placeholder; releasing the target restores it.
    CObjEnableSwitchMonitor* monitor = FindOrAddEnableSwitchMonitor(target);
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(FindOrAddEnableSwitchMonitor(target), monitor);
    EXPECT_EQ(monitor->m_watchedHandle, placeholder->GetSearchHandle());
    placeholder->SetFlag(kObjectEnabled, false);
    CObject::Delete(target);
    EXPECT_TRUE(placeholder->HasFlag(kObjectEnabled));
    EXPECT_TRUE(placeholder->HasFlag(kObjectDisplay));
    placeholder->SetFlag(kObjectDisplay, false);
    RunFrame(1.0f / 30.0f);  // stale handle: dropped, the placeholder stays displayed
    EXPECT_EQ(sw->GetTargetHandle(), 0u);
    EXPECT_TRUE(placeholder->HasFlag(kObjectDisplay));
}

TEST_F(CustomMeshVisibleTest, ASwitchWithoutTargetKeepsItsObjectDisplayed) {
    CObject* obj = MakeObject("alone");
    ASSERT_NE(CreateWith<CObjEnableSwitch>(obj, "CObjEnableSwitch"_h, {}), nullptr);
    obj->SetFlag(kObjectDisplay, false);
    RunFrame(1.0f / 30.0f);
    EXPECT_TRUE(obj->HasFlag(kObjectDisplay));
    // A target that is a plain object never counts as ready.
    CObject* plainTarget = MakeObject("plainTarget");
    auto* sw = CreateWith<CObjEnableSwitch>(obj, "CObjEnableSwitch"_h,
                                            {{"m_targetNameCrc", ParamValue::UInt("plainTarget"_h)}});
    ASSERT_NE(sw, nullptr);
    RunFrame(1.0f / 30.0f);
    EXPECT_TRUE(obj->HasFlag(kObjectDisplay));
    EXPECT_NE(FindOrAddEnableSwitchMonitor(plainTarget), nullptr);
}

}  // namespace
}  // namespace varo::test
