// The battle global parameter set: its start-up defaults and access by name through the registry.
#include "game/data/battle_global_param.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/global_param.h"
#include "engine/object/param_value.h"

namespace vesk {
namespace {

using varo::operator""_h;

TEST(BattleGlobalParam, DefaultsAndValuesSetByName) {
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    CBattleGlobalParam& p = GetBattleGlobalParam();
    EXPECT_EQ(p.unisonGuagePerPoint, 1);
    EXPECT_EQ(p.tensionPointPerLv, 0);

    EXPECT_TRUE(varo::SetGlobalParamValue("CBattleGlobalParam"_h, "tensionPointPerLv"_h, varo::ParamValue::Int(300)));
    EXPECT_TRUE(varo::SetGlobalParamValue("CBattleGlobalParam"_h, "changeWeaponRecastTime"_h,
                                          varo::ParamValue::Float(1.5f)));
    EXPECT_TRUE(
        varo::SetGlobalParamValue("CBattleGlobalParam"_h, "tension_point_funya_burst"_h, varo::ParamValue::Int(7)));
    EXPECT_FALSE(varo::SetGlobalParamValue("CBattleGlobalParam"_h, "noSuchValue"_h, varo::ParamValue::Int(1)));
    EXPECT_EQ(p.tensionPointPerLv, 300);
    EXPECT_FLOAT_EQ(p.changeWeaponRecastTime, 1.5f);
    EXPECT_EQ(p.tension_point_funya_burst, 7);

    SetBattleGlobalParamDefaults();
    EXPECT_EQ(p.tensionPointPerLv, 0);
    EXPECT_EQ(p.unisonGuagePerPoint, 1);
}

}  // namespace
}  // namespace vesk
