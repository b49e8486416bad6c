// The beam component: made by class name, its three properties and their nested settings carry
// their defaults, and data written by name lands in them.
#include "game/battle/scaling_along_ground.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_type.h"
#include "engine/object/property.h"
#include "tests/engine/object/object_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class ScalingAlongGroundTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ObjectSystemTest::SetUp();
    }
};

template <class T>
T ReadNested(const varo::PropertyDescTable* table, const void* record, uint32_t name) {
    T value{};
    EXPECT_TRUE(table->GetRawByHash(name, record, &value, sizeof value)) << name;
    return value;
}

TEST_F(ScalingAlongGroundTest, ANewBeamCarriesItsDefaultsAndTakesDataByName) {
    varo::CObject* beam = Make("beam_cmd_obj");
    ASSERT_NE(beam, nullptr);
    auto* component =
        dynamic_cast<CScalingAlongGroundComponent*>(varo::CreateRegisteredObject(beam, 0, "CScalingAlongGroundComponent"_h));
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->GetComponentType()->GetPhaseMask(), 0x4u);
    const varo::PropertyDescTable* table = component->GetPropertyTable();
    ASSERT_NE(table, nullptr);

    uint8_t through = 0;
    ASSERT_TRUE(table->GetRawByHash("ThroughType"_h, component, &through, 1));
    EXPECT_EQ(through, 5);
    CScalingAlongGround bone;
    ASSERT_TRUE(table->GetRawByHash("BoneInfo"_h, component, &bone, sizeof bone));
    const varo::PropertyDescTable* boneTable = CScalingAlongGround::PropertyTable();
    EXPECT_EQ(ReadNested<uint32_t>(boneTable, &bone, "ColAttrWord0"_h), 0x442u);
    EXPECT_EQ(ReadNested<uint32_t>(boneTable, &bone, "ColAttrWord1"_h), 0u);
    EXPECT_FALSE(ReadNested<bool>(boneTable, &bone, "EndBone_OnGroundFlag"_h));
    CPutEffectEqualInterval put;
    ASSERT_TRUE(table->GetRawByHash("EffectInfo"_h, component, &put, sizeof put));
    const varo::PropertyDescTable* putTable = CPutEffectEqualInterval::PropertyTable();
    struct FloatCase {
        uint32_t name;
        float value;
    };
    const FloatCase floats[] = {{"PutEffect_LengthSpan"_h, 0.5f},         {"PutEffect_ScaleRandMin"_h, 1.0f},
                                {"PutEffect_ScaleRandMax"_h, 1.0f},       {"PutEffect_GroundDurationRate"_h, 1.0f},
                                {"PutEffect_GroundScaleRate"_h, 1.0f},    {"PutEffect_PosOfsRandMax"_h, 0.0f}};
    for (const FloatCase& c : floats) EXPECT_EQ(ReadNested<float>(putTable, &put, c.name), c.value) << c.name;
    EXPECT_EQ(ReadNested<uint8_t>(putTable, &put, "PutEffect_GroundAtr"_h), 255);
    EXPECT_TRUE(ReadNested<bool>(putTable, &put, "PutEffect_HoldFlag"_h));

    // Written by name, as the command object's data does.
    const uint8_t rank = 6;
    ASSERT_TRUE(table->SetRawByHash("ThroughType"_h, component, &rank, 1));
    ASSERT_TRUE(table->GetRawByHash("ThroughType"_h, component, &through, 1));
    EXPECT_EQ(through, 6);
    bone = CScalingAlongGround{};
    const uint32_t endBone = "end_bone"_h;
    ASSERT_TRUE(boneTable->SetRawByHash("EndBoneCRC"_h, &bone, &endBone, 4));
    ASSERT_TRUE(table->SetRawByHash("BoneInfo"_h, component, &bone, sizeof bone));
    CScalingAlongGround read;
    ASSERT_TRUE(table->GetRawByHash("BoneInfo"_h, component, &read, sizeof read));
    EXPECT_EQ(ReadNested<uint32_t>(boneTable, &read, "EndBoneCRC"_h), endBone);
}

}  // namespace
}  // namespace vesk
