// The game system parameter set through the global parameter registry: its descriptor table in
// record order, value sizes, the degree view of "posBlurRot", and a default that must not round.
#include "game/data/game_system_global_param.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/global_param.h"

namespace vesk {
namespace {
using varo::operator""_h;

// The parameter set is one global record shared by the tests, so it is put back to its defaults on
// both sides of each test; otherwise the 90 degrees written to posBlurRot by one test would still
// be there when another one reads it.
class GameSystemGlobalParamTest : public ::testing::Test {
protected:
    void SetUp() override {
        varo::RunStartupRegistration();
        GetGameSystemGlobalParam() = CGameSystemGlobalParam{};
    }
    void TearDown() override { GetGameSystemGlobalParam() = CGameSystemGlobalParam{}; }
};

TEST_F(GameSystemGlobalParamTest, TheRegistryReachesTheRecordThroughOneHundredDescriptorsInOrder) {
    const varo::PropertyDescTable* table = CGameSystemGlobalParam::PropertyTable();
    // A fatal check, because the fixed indexes below rely on the table's length.
    ASSERT_EQ(table->CountAll(), CGameSystemGlobalParam::kPropertyCount);
    EXPECT_STREQ(table->GetAt(0)->m_name, "inFadeTime");
    EXPECT_STREQ(table->GetAt(35)->m_name, "fadeTypeTime");
    EXPECT_STREQ(table->GetAt(99)->m_name, "movieEdPlusDelayTime");
    uint32_t previous = 0;
    // Strictly rising offsets mean that no two descriptors share a place in the record. The loop
    // starts at 1, so the offset of descriptor 0 is not itself compared.
    for (uint32_t i = 1; i < table->CountAll(); ++i) {
        EXPECT_GT(table->GetAt(i)->m_offset, previous) << table->GetAt(i)->m_name;
        previous = table->GetAt(i)->m_offset;
    }
    void* object = nullptr;
    const varo::PropertyDesc* color = varo::FindGlobalParamValue("CGameSystemGlobalParam"_h, "posBlurColor"_h, &object);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(object, &GetGameSystemGlobalParam());
    // The size is 16 bytes although the type counts three elements, so a value's size cannot be
    // worked out as elements times four.
    EXPECT_EQ(color->m_size, 16u);
    EXPECT_EQ(color->m_type->GetElementCount(), 3u);
    const varo::PropertyDesc* fades = table->Find("fadeTypeTime"_h);
    ASSERT_NE(fades, nullptr);
    EXPECT_EQ(fades->m_size, 24u);  // one property of six floats
    EXPECT_EQ(fades->m_type->GetElementCount(), 6u);
}

TEST_F(GameSystemGlobalParamTest, PosBlurRotIsSeenAndSetInDegrees) {
    float degrees = 0.0f;
    // The record keeps this angle in radians and the registry converts on the way out and in: 90
    // degrees written here is stored as 90 * pi / 180 = 1.5707963. The last argument is the
    // value's size in bytes.
    ASSERT_TRUE(varo::GetGlobalParamRaw("CGameSystemGlobalParam"_h, "posBlurRot"_h, &degrees, 4));
    EXPECT_NEAR(degrees, 2.0f, 1e-5f);
    const float ninety = 90.0f;
    ASSERT_TRUE(varo::SetGlobalParamRaw("CGameSystemGlobalParam"_h, "posBlurRot"_h, &ninety, 4));
    EXPECT_NEAR(GetGameSystemGlobalParam().posBlurRot, 1.5707963f, 1e-6f);
    // Any other value passes unchanged.
    const float rate = 0.25f;
    ASSERT_TRUE(varo::SetGlobalParamRaw("CGameSystemGlobalParam"_h, "overRate"_h, &rate, 4));
    EXPECT_EQ(GetGameSystemGlobalParam().overRate, 0.25f);
}

TEST_F(GameSystemGlobalParamTest, DefaultsHoldFromTheStart) {
    const CGameSystemGlobalParam& p = GetGameSystemGlobalParam();
    EXPECT_EQ(p.colStopCheckThreshold, 1e-07f);
    // Printed with six decimals this default would become 0.000000, so it is also checked to stay
    // above zero.
    EXPECT_GT(p.colStopCheckThreshold, 0.0f);
    EXPECT_EQ(p.encountStartInFadeType, 2);
    EXPECT_EQ(p.snnWidthCount, 9u);
    EXPECT_EQ(p.blueParpleTreasureDropRate[2], 20u);
    // Index 5 is the last of the six floats that share one descriptor.
    EXPECT_EQ(p.fadeTypeTime[5], 3.0f);
    EXPECT_TRUE(p.weekPointLightEnable);
    EXPECT_FLOAT_EQ(p.movieEdPlusDelayTime, 210.73f);
}

}  // namespace
}  // namespace vesk
