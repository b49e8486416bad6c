// Locus effect data: "m_locusInfo" replaces the whole record, the colours move x, y and z only,
// and a character's locus monitor owns no list until something is registered.
#include "game/effect/locus_effect.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "tests/engine/object/object_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class LocusEffectTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ObjectSystemTest::SetUp();
    }
};

TEST_F(LocusEffectTest, TheRecordIsSetWholeAndItsColoursByTheirThreeFloats) {
    varo::CObject* object = Make("locus_fx");
    auto* locus = dynamic_cast<CLocusEffectComponent*>(
        varo::CreateRegisteredObject(object, kArea, "CLocusEffectComponent"_h));
    ASSERT_NE(locus, nullptr);
    EXPECT_EQ(locus->m_locusInfo.colorDark.y, 1.0f);
    EXPECT_EQ(locus->m_locusInfo.factor, 1.0f);
    EXPECT_EQ(locus->m_locusInfo.fixedLength, 0u);
    EXPECT_EQ(locus->m_index, -1);
    EXPECT_EQ(locus->m_visible, 1u);

    LOCUS_INFO source;
    source.max_len = 3.0f;
    source.factor = 2.0f;
    source.fixedLength = 1;
    const varo::PropertyDesc* whole = CLocusEffectComponent::PropertyTable()->Find("m_locusInfo"_h);
    ASSERT_NE(whole, nullptr);
    ASSERT_TRUE(whole->m_copyIn(whole, locus, &source, sizeof source, 0));
    EXPECT_EQ(locus->m_locusInfo.max_len, 3.0f);
    EXPECT_EQ(locus->m_locusInfo.factor, 2.0f);  // unreflected members come along
    EXPECT_EQ(locus->m_locusInfo.fixedLength, 1u);

    LOCUS_INFO& info = locus->m_locusInfo;
    info.colorMiddle.pad = 7.0f;
    const varo::PropertyDesc* middle = LOCUS_INFO::PropertyTable()->Find("Color Middle"_h);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(LOCUS_INFO::PropertyTable()->GetAt(0)->m_offset, 48u);  // "max_len" first
    const float rgbw[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    for (const uint32_t length : {0u, 16u}) {
        ASSERT_TRUE(middle->m_copyIn(middle, &info, rgbw, length, 0));
        EXPECT_EQ(info.colorMiddle.z, 0.3f);
        EXPECT_EQ(info.colorMiddle.pad, 7.0f) << length;  // bytes 28-31 untouched
    }
    float out[4] = {0.0f, 0.0f, 0.0f, 9.0f};
    ASSERT_TRUE(middle->m_copyOut(middle, &info, out, 0, 0));
    EXPECT_EQ(out[1], 0.2f);
    EXPECT_EQ(out[3], 9.0f);
}

TEST_F(LocusEffectTest, AMonitorWithoutRegistrationsOwnsNoList) {
    varo::CObject* chara = Make("locus_chara");
    auto* monitor = dynamic_cast<CLocusMonitorComponent*>(
        varo::CreateRegisteredObject(chara, kArea, "CLocusMonitorComponent"_h));
    ASSERT_NE(monitor, nullptr);
    EXPECT_FALSE(monitor->GetList().IsCreated());
    const REGIST_INFO cleared;
    EXPECT_EQ(cleared.id, -1);
}

}  // namespace
}  // namespace vesk
