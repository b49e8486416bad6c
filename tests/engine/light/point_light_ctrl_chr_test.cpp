// The character point light: allocated and named at register, following its owner, dark while
// hidden or not allowed, lit only through the one-shot restore request, freed at detach.
#include "engine/light/point_light_ctrl_chr.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/object/component_type.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/engine/light/point_light_peek.h"

namespace varo::test {
namespace {

constexpr float kRate[4] = {1.0f, 0.8f, 0.6f, 0.5f};

class PointLightCtrlChrTest : public CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        ASSERT_TRUE(m_pool.Init(8));
        m_previousPool = SetPointLightPool(&m_pool);
        *GetCharaPointLightSwitch() = CHARA_POINT_LIGHT_SWITCH{};
    }
    void TearDown() override {
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        EXPECT_EQ(varo::PointLightPoolPeek::GetActiveList(m_pool).GetCount(),
                  0u);  // every light went with its owner
        SetPointLightPool(m_previousPool);
        m_pool.Term();
        *GetCharaPointLightSwitch() = CHARA_POINT_LIGHT_SWITCH{};
        CustomParamTest::TearDown();
    }
    CPointLightCtrlChr* MakeChara(const char* name, std::vector<StoredValue> values = {}) {
        if (GetRootObject() == nullptr) MakeObject("root");
        CObject* chara = MakeObject(name, GetRootObject());
        return CreateWith<CPointLightCtrlChr>(chara, "CPointLightCtrlChr"_h, values);
    }
    const POINT_LIGHT_DATA& Live(const CPointLightCtrlChr* c) { return *m_pool.Get(c->GetHandle()); }

    PointLightPool m_pool;
    PointLightPool* m_previousPool = nullptr;
};

TEST_F(PointLightCtrlChrTest, RegisterNamesAndPlacesTheLightOnTheCharacter) {
    CPointLightCtrlChr* c = MakeChara("hero", {{"m_range", ParamValue::Float(7.0f)}});
    ASSERT_NE(c, nullptr);
    ASSERT_NE(m_pool.Get(c->GetHandle()), nullptr);
    char expected[32];
    std::snprintf(expected, sizeof expected, "PlCtrlChr%08x",
                  static_cast<unsigned>(c->GetObject()->GetNameCrc()));
    EXPECT_EQ(Live(c).nameHash, CalcNameHash(expected));
    EXPECT_EQ(m_pool.FindByOwner(CalcNameHash(expected)), c->GetHandle());
    EXPECT_EQ(Live(c).kindMask, kPointLightViewList);
    EXPECT_EQ(Live(c).radius, 7.0f);
    EXPECT_EQ(Live(c).shadowConeAngle, kPointLightDefaultCone);

    c->GetObject()->SetLocalPos(TVector3{2.0f, 3.0f, 4.0f});
    c->UpdateLight();
    EXPECT_EQ(Live(c).position[0], 2.0f);
    EXPECT_EQ(Live(c).position[1], 4.0f);  // plus the offset (0, 1, 0)
    EXPECT_EQ(Live(c).position[2], 4.0f);
    EXPECT_EQ(Live(c).color[0], 1.0f);
    EXPECT_EQ(Live(c).intensity, 0.0f);  // level 0 until a restore request

    // Detach frees the light.
    c->GetObject()->RemoveProperty(c);
    EXPECT_EQ(varo::PointLightPoolPeek::GetActiveList(m_pool).GetCount(), 0u);
}

TEST_F(PointLightCtrlChrTest, LevelRisesOnlyThroughTheRestoreRequestAndDropsWhenNotAllowed) {
    CPointLightCtrlChr* a = MakeChara("a");
    CPointLightCtrlChr* b = MakeChara("b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    CHARA_POINT_LIGHT_SWITCH* sw = GetCharaPointLightSwitch();
    sw->restoreRequest = 1;
    a->UpdateLight();
    b->UpdateLight();
    EXPECT_EQ(a->GetLevel(), 1.0f);  // only the first to update takes the request
    EXPECT_EQ(b->GetLevel(), 0.0f);
    EXPECT_EQ(sw->restoreRequest, 0u);
    EXPECT_EQ(Live(a).intensity, 0.0f);  // the level reaches the pool one update later
    a->UpdateLight();
    EXPECT_EQ(Live(a).intensity, 1.0f);
    EXPECT_EQ(Live(a).enabled, 1u);

    // Not allowed on this map: dark, and the level is gone when the switch comes back: the
    // light is enabled again but stays dark until a restore request.
    sw->allowed = 0;
    a->UpdateLight();
    EXPECT_EQ(Live(a).enabled, 0u);
    EXPECT_EQ(a->GetLevel(), 0.0f);
    sw->allowed = 1;
    a->UpdateLight();
    EXPECT_EQ(Live(a).intensity, 0.0f);
    EXPECT_EQ(Live(a).enabled, 1u);
    sw->restoreRequest = 1;
    a->UpdateLight();
    a->UpdateLight();
    EXPECT_EQ(Live(a).intensity, 1.0f);
    EXPECT_EQ(Live(a).enabled, 1u);
}

TEST_F(PointLightCtrlChrTest, HiddenOrDisabledCharactersKeepTheirSlotButGoDark) {
    CPointLightCtrlChr* c = MakeChara("hero", {{"m_isMax", ParamValue::Int(1)},
                                               {"m_colorRate", ParamValue::Array32(kParamFloat, kRate, 4)}});
    ASSERT_NE(c, nullptr);
    c->UpdateLight();
    EXPECT_EQ(Live(c).intensity, 0.5f);  // m_isMax: the rate's w whatever the level
    EXPECT_FLOAT_EQ(Live(c).color[1], 0.8f);
    EXPECT_EQ(Live(c).enabled, 1u);

    c->GetObject()->SetFlag(kObjectDisplay, false);
    c->UpdateLight();
    ASSERT_NE(m_pool.Get(c->GetHandle()), nullptr);
    EXPECT_EQ(Live(c).enabled, 0u);
    c->GetObject()->SetFlag(kObjectDisplay, true);  // shown again: enabled at once
    c->UpdateLight();
    EXPECT_EQ(Live(c).enabled, 1u);

    // Disabling the component drops the level; the light keeps its slot.
    c->GetObject()->SetFlag(kObjectDisplay, true);
    GetCharaPointLightSwitch()->restoreRequest = 1;
    c->UpdateLight();
    EXPECT_EQ(c->GetLevel(), 1.0f);
    c->OnEnableChanged(false);
    EXPECT_EQ(c->GetLevel(), 0.0f);
    EXPECT_NE(m_pool.Get(c->GetHandle()), nullptr);
}

TEST_F(PointLightCtrlChrTest, AFullPoolLeavesTheComponentWorkingWithoutALight) {
    for (int i = 0; i < 8; ++i) m_pool.AllocByName(0);
    CPointLightCtrlChr* c = MakeChara("hero");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->GetHandle().IsNone());
    c->UpdateLight();  // no light to write
    c->GetObject()->RemoveProperty(c);
    for (uint16_t i = 0; i < 8; ++i) m_pool.Free(POINT_LIGHT_HDL::Make(i, 0));
}

}  // namespace
}  // namespace varo::test
