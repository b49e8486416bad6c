// The block point-light fades over a real point-light pool: a fade moves a block's light rate from
// the rate in force at its first update to its target, scaling each light's radius and
// intensity; a fade of no time applies its target at once; lights whose pool slot was reused and
// a missing pool are left alone; a fade whose block is gone leaves the list.
#include "game/map/lights/map_point_light_fade.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/light/point_light.h"
#include "engine/object/search_list.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/world/objects/map_object_lists.h"
#include "tests/engine/object/object_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class PointLightFadeTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ObjectSystemTest::SetUp();
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ASSERT_TRUE(m_pool.Init(2));  // full with the block's two lights
        m_previous = varo::SetPointLightPool(&m_pool);
        m_block = Make("block");
        m_fade = static_cast<CFadeMapPointLight*>(varo::CreateRegisteredObject(m_block, kArea, "CFadeMapPointLight"_h));
        ASSERT_NE(m_fade, nullptr);
        for (uint32_t i = 0; i < 2; ++i) {
            varo::POINT_LIGHT_DESC desc;
            desc.radius = 4.0f * static_cast<float>(i + 1);
            desc.intensity = 2.0f;
            m_handles[i] = m_pool.Alloc(desc);
            m_lights[i] = {desc.radius, desc.intensity, m_handles[i].value};
        }
        m_fade->SetLights(m_lights, 2, 1.0f);
        ASSERT_TRUE(GetPlBlockList().Create(kArea, kPlBlockCapacity, true));
        m_key = m_block->GetSearchHandle();
        ASSERT_NE(m_key, 0u);
        ASSERT_NE(AddPLBlock(m_key), 0u);
    }
    void TearDown() override {
        GetPlBlockList().Release();
        varo::SetPointLightPool(m_previous);
        m_pool.Term();
        ObjectSystemTest::TearDown();
    }
    float Radius(uint32_t i) { return m_pool.Get(m_handles[i])->radius; }

    varo::PointLightPool m_pool;
    varo::PointLightPool* m_previous = nullptr;
    varo::CObject* m_block = nullptr;
    CFadeMapPointLight* m_fade = nullptr;
    varo::POINT_LIGHT_HDL m_handles[2];
    CFadeMapPointLight::FadeLight m_lights[2];
    uint32_t m_key = 0;
};

TEST_F(PointLightFadeTest, AFadeScalesTheLightsFromTheRateInForceToItsTarget) {
    EXPECT_EQ(AddPLBlock(m_key), 0u);  // listed once
    EXPECT_EQ(AddPLBlock(0), 0u);
    ASSERT_TRUE(StartPLBlockFade(m_key, 0.5f, 1.0f));
    UpdatePLBlockFades(0.5f);
    EXPECT_FLOAT_EQ(m_fade->GetCurrentValue(), 0.75f);
    EXPECT_FLOAT_EQ(Radius(0), 3.0f);
    EXPECT_FLOAT_EQ(Radius(1), 6.0f);
    EXPECT_FLOAT_EQ(m_pool.Get(m_handles[1])->intensity, 1.5f);
    UpdatePLBlockFades(0.75f);  // past its time: the target, and the fade ends
    EXPECT_FLOAT_EQ(m_fade->GetCurrentValue(), 0.5f);
    EXPECT_EQ(GetPlBlockList().FindByKey(m_key)->active, 0);
    m_fade->SetCurrentValue(0.9f);
    UpdatePLBlockFades(1.0f);  // an ended fade writes nothing
    EXPECT_FLOAT_EQ(Radius(0), 2.0f);

    // No time (a negative one counts as none): the target at the next update.
    ASSERT_TRUE(StartPLBlockFade(m_key, 0.25f, -3.0f));
    UpdatePLBlockFades(0.016f);
    EXPECT_FLOAT_EQ(Radius(1), 2.0f);
    EXPECT_FALSE(StartPLBlockFade(0, 1.0f, 1.0f));
    EXPECT_FALSE(StartPLBlockFade(m_key + 1, 1.0f, 1.0f));

    // Entries of one block by group: with a group only those go, without one all of them.
    for (uint32_t group : {1u, 2u}) GetPlBlockList().GetElement(GetPlBlockList().InsertKey(m_key))->group = group;
    RemovePLBlocks(m_key, 1);
    EXPECT_EQ(GetPlBlockList().GetCount(), 2u);
    RemovePLBlocks(m_key, 0);
    EXPECT_EQ(GetPlBlockList().GetCount(), 0u);
}

TEST_F(PointLightFadeTest, AFadeWhoseBlockIsGoneLeavesTheList) {
    ASSERT_TRUE(StartPLBlockFade(m_key, 0.0f, 2.0f));
    varo::CObject::Delete(m_block);
    varo::FlushPendingDeletes();
    ASSERT_EQ(varo::FindObjectBySearchHandle(m_key), nullptr);
    UpdatePLBlockFades(0.1f);
    EXPECT_EQ(GetPlBlockList().FindByKey(m_key), nullptr);
    EXPECT_NE(AddPLBlock(m_key + 1), 0u);  // its room is free again
}

// A group fade starts every entry of its group alone; removal by list position takes just that
// entry (its neighbours keep their positions) and refuses a position holding none.
TEST_F(PointLightFadeTest, AGroupFadeStartsItsGroupAndAPositionRemovesOneEntry) {
    PlBlockList& list = GetPlBlockList();
    const uint32_t second = AddPLBlock(m_key + 7);
    const uint32_t third = AddPLBlock(m_key + 9);
    ASSERT_NE(second, 0u);
    ASSERT_NE(third, 0u);
    list.FindByKey(m_key)->group = 3;
    list.FindByKey(m_key + 9)->group = 3;
    EXPECT_EQ(StartPLBlockGroupFade(3, 0.5f, -1.0f), 2u);
    EXPECT_EQ(list.FindByKey(m_key + 7)->active, 0);
    EXPECT_EQ(list.FindByKey(m_key + 9)->duration, 0.0f);
    EXPECT_EQ(StartPLBlockGroupFade(8, 0.5f, 1.0f), 0u);
    // The real block fades; the third, whose block object does not exist, is dropped by its
    // position; the second runs no fade and stays.
    UpdatePLBlockFades(0.016f);
    EXPECT_FLOAT_EQ(m_fade->GetCurrentValue(), 0.5f);
    EXPECT_EQ(list.FindByKey(m_key + 9), nullptr);
    EXPECT_FALSE(RemovePLBlockAt(third - 1));
    ASSERT_NE(list.FindByKey(m_key + 7), nullptr);

    EXPECT_TRUE(RemovePLBlockAt(second - 1));
    EXPECT_FALSE(RemovePLBlockAt(second - 1));
    EXPECT_FALSE(RemovePLBlockAt(kPlBlockCapacity));
    EXPECT_EQ(list.FindByKey(m_key + 7), nullptr);
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_NE(list.FindByKey(m_key), nullptr);
}

TEST_F(PointLightFadeTest, ReusedSlotsAndAMissingPoolAreLeftAlone) {
    m_pool.Free(m_handles[0]);
    varo::POINT_LIGHT_DESC other;
    other.radius = 9.0f;
    const varo::POINT_LIGHT_HDL reused = m_pool.Alloc(other);  // the first slot again, a new serial
    ASSERT_EQ(reused.value & 0xFFFFu, m_handles[0].value & 0xFFFFu);
    ASSERT_NE(reused.value, m_handles[0].value);
    StartPLBlockFade(m_key, 0.0f, 0.0f);
    varo::SetPointLightPool(nullptr);
    UpdatePLBlockFades(0.1f);
    EXPECT_FLOAT_EQ(m_fade->GetCurrentValue(), 1.0f);
    varo::SetPointLightPool(&m_pool);
    UpdatePLBlockFades(0.1f);
    EXPECT_FLOAT_EQ(m_pool.Get(reused)->radius, 9.0f);
    EXPECT_FLOAT_EQ(Radius(1), 0.0f);
}

}  // namespace
}  // namespace vesk
