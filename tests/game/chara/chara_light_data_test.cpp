// The character light block on the game side: the defaults light data takes through the engine,
// the two blends, and the character light property's upload and parameter updates.
#include "game/light/chara_light_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/light/light_data.h"
#include "game/light/chara_light_params.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::CHARA_LIGHT_PARAM;
using varo::TVector3;

class CharaLightTest : public ::testing::Test {
protected:
    // The controller goes in before a test body builds a CLightData, since light data gets its
    // game defaults through it. The destructor clears it again, so the setting does not outlast
    // the test.
    CharaLightTest() : m_areas(&m_alloc, {CCharaLightData::kBlockArea}) { InstallCharaLightParamCtrl(); }
    ~CharaLightTest() override { varo::SetCharaLightParamCtrl(nullptr); }

    // Declared before m_areas, which takes its address: members are destroyed in reverse order, so
    // the scope ends while the allocator still exists.
    varo::test::TestAllocator m_alloc;
    varo::test::AllocatorTableScope m_areas;
};

TEST_F(CharaLightTest, LightDataTakesTheGameDefaults) {
    varo::CLightData light;
    const CHARA_LIGHT_PARAM& c = light.m_params.chara;
    EXPECT_EQ(c.charaAmbient.w, 50.0f);
    // 1/sqrt(3), the size of each component in a unit vector with three equal parts.
    EXPECT_FLOAT_EQ(c.charaLightDir.y, 0.57735026f);
    EXPECT_EQ(c.charaShadowColor2.w, -0.1f);
    EXPECT_EQ(c.charaRimOutlineMax, 7.0f);
    EXPECT_EQ(c.charaProbLightParam.y, 5.0f);
    EXPECT_EQ(c.ambientProbe[0].x, 1.0f);
    EXPECT_EQ(c.ambientProbe[1].x, 0.0f);
    EXPECT_EQ(c.selfShadowMatrix.m[3][3], 1.0f);
    EXPECT_EQ(c.charaWindDir.z, 1.0f);
    // Through the light data's own table, by name.
    float selfShadow = 0.0f;
    ASSERT_TRUE(varo::CLightData::PropertyTable()->GetRawByHash(varo::CalcNameHash("charaSelfShadow"), &light,
                                                                &selfShadow, 4));
    EXPECT_EQ(selfShadow, 1.0f);
}

TEST_F(CharaLightTest, FullBlendKeepsEachCharactersOwnRows) {
    CHARA_LIGHT_PARAM dst;
    CHARA_LIGHT_PARAM from;
    CHARA_LIGHT_PARAM to;
    vesk::InitCharaLightParams(&dst);
    vesk::InitCharaLightParams(&from);
    vesk::InitCharaLightParams(&to);
    // Rows that dst must keep. Below, to gets different values for the probe, the shadow enable
    // and the wind power (9 against 0.3, 1 against 0, 9 against 2), so a row copied over shows up.
    dst.ambientProbe[3].y = 0.3f;
    dst.charaShadowParam.x = 0.0f;
    dst.wetDiffuseColor.x = 0.7f;
    dst.charaWindPower = 2.0f;
    to.charaAmbient.x = 0.25f;
    to.charaShadowParam = {1.0f, 0.5f, 0.5f, 0.5f};
    to.charaStatusHitColor.x = 1.0f;
    to.ambientProbe[3].y = 9.0f;
    to.charaWindPower = 9.0f;

    // Rate 0 must leave dst alone even where it differs from both inputs. Comparing bytes covers
    // the whole struct, not just the fields set above.
    CHARA_LIGHT_PARAM unchanged = dst;
    vesk::BlendCharaLightParams(&dst, &from, &to, 0.0f);
    EXPECT_EQ(std::memcmp(&dst, &unchanged, sizeof(dst)), 0);

    vesk::BlendCharaLightParams(&dst, &from, &to, 1.0f);
    EXPECT_EQ(dst.charaAmbient.x, 0.25f);
    // Rate 1 reaches this row although a rate of 0.5 leaves it alone, so the full blend is more
    // than the lerp carried to its end.
    EXPECT_EQ(dst.charaStatusHitColor.x, 1.0f);
    EXPECT_EQ(dst.charaShadowParam.y, 0.5f);
    // The shadow row is split by component: x stays at dst's 0 though to holds 1, while y beside
    // it takes 0.5.
    EXPECT_EQ(dst.charaShadowParam.x, 0.0f);
    EXPECT_EQ(dst.ambientProbe[3].y, 0.3f);
    EXPECT_EQ(dst.wetDiffuseColor.x, 0.7f);
    EXPECT_EQ(dst.charaWindPower, 2.0f);
}

TEST_F(CharaLightTest, PartialBlendLerpsOnlyTheColourAndParameterRows) {
    CHARA_LIGHT_PARAM dst;
    CHARA_LIGHT_PARAM from;
    CHARA_LIGHT_PARAM to;
    vesk::InitCharaLightParams(&dst);
    vesk::InitCharaLightParams(&from);
    vesk::InitCharaLightParams(&to);
    to.charaAmbient.x = 0.0f;
    to.charaRimOutlineMax = 9.0f;
    to.charaShadowParam.x = 0.0f;
    to.charaStatusHitColor.x = 1.0f;
    to.pointLightRimParam.x = 0.5f;
    // Halfway between from and to: ambient 1 to 0 gives 0.5, outline 7 to 9 gives 8, and the point
    // light rim goes from 1.5 towards 0.5 and lands on 1.
    vesk::BlendCharaLightParams(&dst, &from, &to, 0.5f);
    EXPECT_EQ(dst.charaAmbient.x, 0.5f);
    EXPECT_EQ(dst.charaRimOutlineMax, 8.0f);
    EXPECT_EQ(dst.pointLightRimParam.x, 1.0f);
    EXPECT_EQ(dst.charaShadowParam.x, 1.0f);  // shadow enable keeps dst's
    EXPECT_EQ(dst.charaStatusHitColor.x, 0.0f);  // rows outside the list are left

    // Wind blends from what dst already holds. Direction components are lerped without
    // normalising, so (0, 0, 1) towards (1, 0, 0) gives (0.5, 0, 0.5), about 0.71 long.
    vesk::BlendCharaWind(&dst, TVector3{1, 0, 0}, 4.0f, 0.5f);
    EXPECT_EQ(dst.charaWindDir.x, 0.5f);
    EXPECT_EQ(dst.charaWindDir.z, 0.5f);
    EXPECT_EQ(dst.charaWindPower, 2.0f);
    vesk::BlendCharaWind(&dst, TVector3{1, 0, 0}, 4.0f, 1.0f);
    EXPECT_EQ(dst.charaWindDir.z, 0.0f);
    EXPECT_EQ(dst.charaWindPower, 4.0f);
}

TEST_F(CharaLightTest, ApplyCharaWindUsesTheLightsOwnWindAtFullRate) {
    varo::CLightData light;
    light.m_params.chara.charaWindRate = 1.0f;
    light.m_params.chara.charaWindDir = {0, 1, 0};
    light.m_params.chara.charaWindPower = 3.0f;
    CHARA_LIGHT_PARAM chara;
    vesk::InitCharaLightParams(&chara);
    varo::ApplyCharaWind(&light, &chara, TVector3{5, 0, 5}, 1.0f);
    EXPECT_EQ(chara.charaWindDir.y, 1.0f);
    EXPECT_EQ(chara.charaWindPower, 3.0f);

    // Rate 0: the sampled wind, here none at all (both records without speed).
    light.m_params.chara.charaWindRate = 0.0f;
    light.m_params.fog.windInfo1.speedMax = 0.0f;
    // chara still holds direction y 1 and power 3 from the first call, so the zeros show that calm
    // wind overwrites old values instead of leaving them.
    varo::ApplyCharaWind(&light, &chara, TVector3{5, 0, 5}, 1.0f);
    EXPECT_EQ(chara.charaWindDir.y, 0.0f);
    EXPECT_EQ(chara.charaWindPower, 0.0f);
}

TEST_F(CharaLightTest, UploadScalesTheAmbientInTheCopyOnly) {
    CCharaLightData data;
    data.Register();
    ASSERT_NE(data.GetData(), nullptr);
    EXPECT_EQ(data.GetSize(), 688u);
    // Length 5, so the upload turns it into (0, 0.6, 0.8) and writes that back to m_params.
    // Normalising again changes nothing, whereas an ambient scaled in place would shrink with each
    // upload: 0.5, then 0.25.
    data.m_params.charaLightDir = {0, 3, 4};
    data.m_ambientRate = {0.5f, 0.5f, 0.5f, 1.0f};
    EXPECT_TRUE(data.OnMessage(varo::CalcNameHash("uniBlockPropUpdate"), nullptr, 0, nullptr));
    EXPECT_FALSE(data.OnMessage(varo::CalcNameHash("somethingElse"), nullptr, 0, nullptr));
    const auto* uploaded = static_cast<const CHARA_LIGHT_PARAM*>(data.GetData());
    EXPECT_EQ(uploaded->charaAmbient.x, 0.5f);
    EXPECT_EQ(uploaded->charaAmbient.w, 50.0f);
    EXPECT_EQ(data.m_params.charaAmbient.x, 1.0f);
    EXPECT_FLOAT_EQ(data.m_params.charaLightDir.y, 0.6f);
    EXPECT_FLOAT_EQ(uploaded->charaLightDir.z, 0.8f);
    data.Detach();
    EXPECT_EQ(data.GetData(), nullptr);
}

TEST_F(CharaLightTest, UpdateWithoutParamUpdateKeepsColoursAndDirection) {
    CCharaLightData data;
    // With the flag off, UpdateParams still blends part of the block: the outline goes from 7 to
    // 8, halfway to 9, while ambient and direction stay at their defaults.
    data.m_isUpdateParam = false;
    CHARA_LIGHT_PARAM target;
    vesk::InitCharaLightParams(&target);
    target.charaAmbient.x = 0.0f;
    target.charaLightDir = {1, 0, 0};
    target.charaRimOutlineMax = 9.0f;
    target.charaMetalShadowRate = 1.5f;
    target.charaDropShadowRate = 1.0f;
    target.charaAmbLightParam.x = 2.0f;
    data.UpdateParams(&target, 0.5f);
    EXPECT_EQ(data.m_params.charaAmbient.x, 1.0f);
    EXPECT_FLOAT_EQ(data.m_params.charaLightDir.x, 0.57735026f);
    EXPECT_EQ(data.m_params.charaDropShadowRate, 0.0f);
    EXPECT_EQ(data.m_params.charaRimOutlineMax, 8.0f);
    EXPECT_EQ(data.m_params.charaMetalShadowRate, 1.0f);
    EXPECT_EQ(data.m_params.charaAmbLightParam.x, 1.0f);

    data.m_isUpdateParam = true;
    // The ambient is still 1 after the first call, so 0.5 is halfway to the target's 0 and shows
    // that the flag is read on each call.
    data.UpdateParams(&target, 0.5f);
    EXPECT_EQ(data.m_params.charaAmbient.x, 0.5f);
}

TEST_F(CharaLightTest, TableNamesTheBlockRows) {
    CCharaLightData data;
    const varo::PropertyDescTable* table = CCharaLightData::PropertyTable();
    const float alpha = 0.75f;
    // A table name can stand for one component of a row: this one writes z of charaShadowParam.
    ASSERT_TRUE(table->SetRawByHash(varo::CalcNameHash("charaShadowAlphaRate"), &data, &alpha, 4));
    EXPECT_EQ(data.m_params.charaShadowParam.z, 0.75f);
    const varo::PropertyDesc* wind = table->Find(varo::CalcNameHash("charaWindPower"));
    ASSERT_NE(wind, nullptr);
    // Table offsets count from the start of the object, so subtracting the ambient's gives the
    // place inside the block. 672 is 42 rows of 16 bytes, which leaves wind power in the last row
    // of the 688 bytes.
    EXPECT_EQ(wind->m_offset - table->Find(varo::CalcNameHash("charaAmbient"))->m_offset, 672u);
}

}  // namespace
}  // namespace vesk
