// A character's army info names its unit: the parameter id, and whether the unit is a kingdom
// citizen (its kingdom entry carries the people mark).
#include <gtest/gtest.h>

#include "game/army/units/army_player_units.h"
#include "game/data/army/army_config.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/kingdom/kingdom_tables.h"

namespace vesk {
namespace {

TEST(ArmyUnitInfoTest, TheUnitIsACitizenOnlyWithAPeopleMarkedKingdomEntry) {
    ArmyParamRecord army{};
    army.value3 = 5;
    army.value5 = 77;
    CraftParamRecord people{};
    people.flag39 = 1;
    CraftParamRecord craftsman{};
    struct Case {
        const ArmyParamRecord* army;
        const CraftParamRecord* kingdom;
        uint8_t kind;
        uint8_t type;
    };
    const Case cases[] = {
        {&army, &people, ArmyUnitInfo::kKindCitizen, 5},
        {&army, &craftsman, ArmyUnitInfo::kKindOther, 5},
        {&army, nullptr, ArmyUnitInfo::kKindOther, 5},
        {nullptr, &people, ArmyUnitInfo::kKindCitizen, 0},  // no unit record: the defaults
    };
    for (const Case& c : cases) {
        CHARA_PARAM_INFO param{};
        param.paramId = 0x9000'0001u;
        param.armyBattleParams = c.army;
        param.kingdomCraftParams = c.kingdom;
        const ArmyUnitInfo info = MakeArmyUnitInfo(param);
        EXPECT_EQ(info.paramId, 0x9000'0001u);
        EXPECT_EQ(info.kind, c.kind);
        EXPECT_EQ(info.unitType, c.type);
        EXPECT_EQ(info.cmdId, c.army != nullptr ? 77u : 0u);
    }
}

}  // namespace
}  // namespace vesk
