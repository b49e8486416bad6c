// The battle global parameter set: its start-up defaults, its property table and access by name
// through the registry.
#include "game/data/battle/battle_global_param.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/global_param.h"
#include "engine/object/property/param_value.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Each test works on the one parameter set that GetBattleGlobalParam returns, so the fixture
// prepares access by name before a test and puts the defaults back after it.
class BattleGlobalParamTest : public ::testing::Test {
protected:
    // Access by name goes through the registry, so a failed start-up ends the test here and its
    // body does not run. The call is repeated for each test and must report kOk again when several
    // run in one process.
    void SetUp() override { ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk); }
    // This runs even after a failed assertion, so a value such as tensionPointPerLv = 300 cannot
    // leak into the next test's default checks.
    void TearDown() override { SetBattleGlobalParamDefaults(); }
};

TEST_F(BattleGlobalParamTest, DefaultsAndValuesSetByName) {
    CBattleGlobalParam& p = GetBattleGlobalParam();
    EXPECT_EQ(p.unisonGuagePerPoint, 1u);
    EXPECT_EQ(p.tensionPointPerLv, 100);

    // The class and the value are both found by the hash of their exact spelling. The write lands
    // in the object p refers to, so p shows 300 below without being fetched again.
    EXPECT_TRUE(varo::SetGlobalParamValue("CBattleGlobalParam"_h, "tensionPointPerLv"_h, varo::ParamValue::Int(300)));
    EXPECT_TRUE(varo::SetGlobalParamValue("CBattleGlobalParam"_h, "changeWeaponRecastTime"_h,
                                          varo::ParamValue::Float(1.5f)));
    EXPECT_TRUE(
        varo::SetGlobalParamValue("CBattleGlobalParam"_h, "tension_point_funya_burst"_h, varo::ParamValue::Int(7)));
    // A known class with an unknown value name is reported through the return value.
    EXPECT_FALSE(varo::SetGlobalParamValue("CBattleGlobalParam"_h, "noSuchValue"_h, varo::ParamValue::Int(1)));
    EXPECT_EQ(p.tensionPointPerLv, 300);
    EXPECT_FLOAT_EQ(p.changeWeaponRecastTime, 1.5f);
    EXPECT_EQ(p.tension_point_funya_burst, 7);

    // The defaults are written into the same object, so the reference taken at the start stays
    // valid and reads 100 again.
    SetBattleGlobalParamDefaults();
    EXPECT_EQ(p.tensionPointPerLv, 100);
    EXPECT_EQ(p.tension_point_funya_burst, 1);
}

TEST_F(BattleGlobalParamTest, DefaultsHoldTheExactValuesAndTheUnnamedFields) {
    const CBattleGlobalParam& p = GetBattleGlobalParam();
    // EXPECT_EQ on floats allows no tolerance, so a default that differs only in its last bit
    // fails here.
    EXPECT_EQ(p.niceTime, 0.33333334f);
    EXPECT_EQ(p.deathEraserTime, 0.25f);
    EXPECT_EQ(p.findHate, 5.0f);
    EXPECT_EQ(p.bankRotMaxSpeed, 1.3962634f);
    EXPECT_EQ(p.bankRotLimitSpeed, 6.2831855f);
    EXPECT_EQ(p.targetEnableRange, 25.0f);
    EXPECT_TRUE(p.isBattleCameraEnable);
    EXPECT_FALSE(p.isNewDamageCalc);
    EXPECT_EQ(p.enemyStatusLvDifference_Lower, -10);
    EXPECT_EQ(p.funyaReleaseNun[4], 99u);
    EXPECT_EQ(p.hitStopTime[4], 0.142f);
    EXPECT_EQ(p.reactionRecastTime[1], 5.0f);
    EXPECT_EQ(p.noDisapearDeathWinBgm[0], varo::hash32(0));
    EXPECT_EQ(p.noDisapearDeathWinBgm[1], "bg2002"_h);
    EXPECT_EQ(p.dodiv01_EffectColor.z, 1.0f);
    EXPECT_EQ(p.dodiv01_EffectColor.w, 0.4f);
    EXPECT_EQ(p.telopAnimTime[1], 5.0f);
    EXPECT_EQ(p.cmdExecFallbackValue, 100);
    EXPECT_EQ(p.damageFallbackValue, 30);
    EXPECT_EQ(p.mpRecoveryExtraCount, 5);
    EXPECT_EQ(p.farAtkFrontStepRecordValue, 6.0f);
    EXPECT_EQ(p.playerCtrlHudValue, 255);
    // The critical value of a rank above 5 reads 0.
    EXPECT_EQ(GetBattleCriticalParam(5), 50u);
    // The array is 24 bytes, six four-byte values for ranks 0 to 5, so rank 6 is the first one
    // past its end and must not be read from it.
    EXPECT_EQ(GetBattleCriticalParam(6), 0u);
}

TEST_F(BattleGlobalParamTest, ThePropertyTableNamesEveryValueOnceInItsOwnOrder) {
    const varo::PropertyDescTable* table = CBattleGlobalParam::PropertyTable();
    ASSERT_NE(table, nullptr);
    // A repeated call returns the same address, so a caller may keep the pointer.
    EXPECT_EQ(CBattleGlobalParam::PropertyTable(), table);
    EXPECT_EQ(table->m_count, kBattleGlobalParamCount);
    // The table holds no object address; m_offset counts from the start of a record.
    EXPECT_EQ(table->m_base, nullptr);
    EXPECT_EQ(table->m_entries[0].m_nameHash, "niceTime"_h);
    EXPECT_EQ(table->m_entries[174].m_nameHash, "dodiv02_NapalmLv2_FlashTime"_h);

    // The table lists the Funya hit-effect rates before the hate values; the record the other
    // way round.
    uint32_t funyaIndex = 0;
    uint32_t hateIndex = 0;
    // Find also writes the position of the entry it found through its second argument.
    const varo::PropertyDesc* funya = table->Find("funyaHitEffectRateMin"_h, &funyaIndex);
    const varo::PropertyDesc* hate = table->Find("findHate"_h, &hateIndex);
    // Both entries are dereferenced below, so a missing name has to stop the test here.
    ASSERT_NE(funya, nullptr);
    ASSERT_NE(hate, nullptr);
    EXPECT_EQ(funyaIndex, 20u);
    EXPECT_EQ(hateIndex, 22u);
    // Index 20 lies before 22 while the offsets run the other way, so a field's place in the
    // record cannot be worked out from its table index.
    EXPECT_LT(hate->m_offset, funya->m_offset);
    EXPECT_EQ(hate->m_offset, offsetof(CBattleGlobalParam, findHate));

    // Sizes are the fields' own: arrays whole, a vector of four floats.
    EXPECT_EQ(table->Find("criticalParam"_h)->m_size, 24u);
    // Two four-byte name hashes; the size covers the whole array, not one element.
    EXPECT_EQ(table->Find("noDisapearDeathWinBgm"_h)->m_size, 8u);
    EXPECT_EQ(table->Find("dodiv01_EffectColor"_h)->m_size, 16u);
    EXPECT_EQ(table->Find("isBattleCameraEnable"_h)->m_size, 1u);

    // The value the hate update reads is the one written by name.
    EXPECT_TRUE(varo::SetGlobalParamValue("CBattleGlobalParam"_h, "findHate"_h, varo::ParamValue::Float(7.5f)));
    EXPECT_EQ(GetBattleGlobalParam().findHate, 7.5f);
    // An Int value is accepted for a one-byte bool field, and 0 turns it off.
    EXPECT_TRUE(
        varo::SetGlobalParamValue("CBattleGlobalParam"_h, "isBattleCameraEnable"_h, varo::ParamValue::Int(0)));
    EXPECT_FALSE(GetBattleGlobalParam().isBattleCameraEnable);
}

}  // namespace
}  // namespace vesk
