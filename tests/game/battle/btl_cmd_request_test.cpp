// The battle area's escape tests: the controlled character escapes at once beyond the area's
// radius + 1, or once the escape gauge has filled; it is running out of the area while it faces
// outward within the escape angle at the area's edge, and not while the check is off (unless the
// mode checks always).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/battle/battle_manager.h"
#include "game/data/battle/battle_global_param.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/game/battle/battle_world_fixture.h"

namespace vesk {
namespace {

class BtlEscapeTest : public test::BattleWorldFixture {
protected:
    void SetUp() override {
        BattleWorldFixture::SetUp();
        MAP_OBJECT_DESC info;
        info.name = "escape_chara";
        objectHandle = world->GetMapObjects().CreateMapObject(info);
        BtlCharaWork* chara = manager->GetChara(manager->AddEnemyChara(objectHandle, 0));
        chara->sideFlags = kBtlSideParty | kBtlSideControlled;
        manager->areaRadius = 10.0f;
    }
    void TearDown() override {
        BattleWorldFixture::TearDown();
        SetBattleGlobalParamDefaults();
    }
    // The controlled character at (x, 0, z) facing `yaw`.
    void Place(float x, float z, float yaw) {
        MapObject* object = world->GetMapObjects().FindMapObjectByHandle(objectHandle);
        object->position = varo::TVector3(x, 0.0f, z);
        object->rotation = varo::TVector3(0.0f, yaw, 0.0f);
    }

    uint32_t objectHandle = 0;
};

TEST_F(BtlEscapeTest, BeyondTheAreaOrWithAFullGaugeTheCharacterHasEscaped) {
    manager->ResetBattleEscape();
    Place(10.5f, 0.0f, 0.0f);
    EXPECT_FALSE(manager->IsBattleEscaped());
    Place(11.5f, 0.0f, 0.0f);  // beyond radius + 1
    EXPECT_TRUE(manager->IsBattleEscaped());
    Place(0.0f, 0.0f, 0.0f);
    manager->gaugeEscaping = 1;
    manager->escapeAllowed = 1;
    manager->escapeGauge = 2.9f;
    EXPECT_FALSE(manager->IsBattleEscaped());
    manager->escapeGauge = GetBattleGlobalParam().encountEscapeCount;
    EXPECT_TRUE(manager->IsBattleEscaped());
    manager->ResetBattleEscape();
    EXPECT_EQ(manager->escapeGauge, 0.0f);
    EXPECT_EQ(manager->escapeAllowed, 0);
    EXPECT_FALSE(manager->IsBattleEscaped());
}

TEST_F(BtlEscapeTest, RunningOutwardAtTheEdgeWithinTheAngleIsEscaping) {
    constexpr float kPi = 3.14159265f;
    struct Case {
        float x, z, yaw;
        uint8_t checkOff, mode;
        bool escaping;
    };
    // The way out of (10, 0, 0) is +x, a yaw of pi/2.
    for (const Case& c : {Case{10.0f, 0.0f, kPi / 2, 0, 0, true}, Case{10.0f, 0.0f, kPi / 2 + 0.9f, 0, 0, true},
                          Case{10.0f, 0.0f, kPi / 2 + 1.2f, 0, 0, false}, Case{10.0f, 0.0f, -kPi / 2, 0, 0, false},
                          Case{5.0f, 0.0f, kPi / 2, 0, 0, false}, Case{10.0f, 0.0f, kPi / 2, 1, 0, false},
                          Case{10.0f, 0.0f, kPi / 2, 1, 1, true}}) {
        Place(c.x, c.z, c.yaw);
        manager->escapeDisabled = c.checkOff;
        manager->escapeMode = c.mode;
        EXPECT_EQ(manager->IsEscapingBattleArea(), c.escaping) << c.x << " " << c.yaw << " " << int(c.checkOff);
    }
    manager->areaRadius = 0.0f;  // no area
    Place(10.0f, 0.0f, kPi / 2);
    manager->escapeDisabled = 0;
    EXPECT_FALSE(manager->IsEscapingBattleArea());
}

}  // namespace
}  // namespace vesk
