// Projected-effect data: the property's defaults, the list it joins on attach (enabled unless on
// a pre-built effect) and leaves on removal, and the manager's tuning set by name.
#include "game/effect/proj_eff_data.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/global_param.h"
#include "tests/engine/object/object_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class ProjEffDataTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ObjectSystemTest::SetUp();
    }
    void TearDown() override {
        GetProjEffManager() = CProjEffManager{};
        ObjectSystemTest::TearDown();
        EXPECT_EQ(GetProjEffDataList().count, 0u);
    }
    CProjEffData* Attach(varo::CObject* object) {
        return dynamic_cast<CProjEffData*>(varo::CreateRegisteredObject(object, kArea, "CProjEffData"_h));
    }
};

TEST_F(ProjEffDataTest, AttachedDataJoinsTheListAndLeavesItWhenRemoved) {
    varo::CObject* plain = Make("proj_a");
    varo::CObject* prebuilt = Make("proj_b");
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
    plain->RemoveProperty(first);
    EXPECT_EQ(list.count, 1u);
    EXPECT_EQ(list.head, second);
    EXPECT_EQ(list.tail, second);
    // The properties of the table, set by name from data.
    const varo::PropertyDesc* type = CProjEffData::PropertyTable()->Find("effectType"_h);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->m_size, 1u);
}

TEST_F(ProjEffDataTest, TheManagersTuningSetIsReachedByName) {
    void* object = nullptr;
    ASSERT_NE(varo::FindGlobalParamValue("CProjEffManager"_h, "m_footStepGroundBit"_h, &object), nullptr);
    EXPECT_EQ(object, &GetProjEffManager());
    EXPECT_EQ(GetProjEffManager().m_footStepGroundBit, 0x8380u);
    EXPECT_FLOAT_EQ(GetProjEffManager().m_baseFootSize.y, 0.15f);
    const float bias = 0.01f;
    ASSERT_TRUE(varo::SetGlobalParamRaw("CProjEffManager"_h, "m_footStepBias"_h, &bias, 4));
    EXPECT_FLOAT_EQ(GetProjEffManager().m_footStepBias, 0.01f);
    EXPECT_EQ(CProjEffManager::PropertyTable()->CountAll(), 3u);
}

}  // namespace
}  // namespace vesk
