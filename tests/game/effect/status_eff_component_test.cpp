// The status-effect component as characters get it by class name: its defaults, its two keyed
// lists of 16 made from the character's memory on attach (a full list refuses), and released on
// removal.
#include "game/effect/status_eff_component.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "tests/engine/object/object_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class StatusEffComponentTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ObjectSystemTest::SetUp();
    }
};

TEST_F(StatusEffComponentTest, ACharacterGetsTwoListsOfSixteenWithTheRecordDefaults) {
    varo::CObject* chara = Make("status_chara");
    auto* status = dynamic_cast<CStatusEffComponent*>(
        varo::CreateRegisteredObject(chara, kArea, "CStatusEffComponent"_h));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->m_uvCenterNullNameCrc, "c_c1"_h);
    EXPECT_EQ(status->m_enableMeshCrc, 0u);
    for (uint32_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(status->GetList(i).IsCreated());
        EXPECT_EQ(status->GetList(i).GetCapacity(), 16);
    }
    const STATUS_EFF_PARAM record;
    EXPECT_EQ(record.handle, -1);
    EXPECT_EQ(record.word, 0xFFFF);
    EXPECT_EQ(record.startArgument, 1u);
    EXPECT_TRUE(record.valueChanged);
    EXPECT_FLOAT_EQ(record.scale2, 1.0f);
    // A removed component gives its lists back (the fixture checks no block is left).
    chara->RemoveProperty(status);
}

}  // namespace
}  // namespace vesk
