// The units' target upkeep: a dropped target kept as the last one for two seconds, the reset
// timer held up by its flag, a target whose unit fell dropped, and the sneak-attack search for
// the nearest opposing soldier in range (strictly inside the length, only for a troop in battle).
#include "game/army/units/army_unit_targets.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/army/army_battle_manager.h"
#include "game/army/army_global_param.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

constexpr float kTargetDt = 0.5f;

class ArmyUnitTargetTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        GetArmyBattleGlobalParam() = CArmyBattleGlobalParam{};
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        ownTroop = AddArmyGroup(*data, 0x61, {}, 0.0f);
        enemyTroop = AddArmyGroup(*data, 0x62, {}, 0.0f);
        GetArmyTroop(*data, ownTroop)->inBattle = 1;
    }
    void TearDown() override {
        ReleaseArmyBattleData();
        FieldWorldFixture::TearDown();
    }
    ARMY_BTL_UNIT& MakeUnit(uint32_t slot, uint32_t troop, uint32_t side, varo::TVector3 position) {
        ARMY_BTL_UNIT& unit = data->unitTable.units[slot];
        unit.handle = ArmySlotHandle::Make(1, slot).value;
        unit.sideFlags = side;
        unit.group = troop;
        unit.position = position;
        return unit;
    }
    // A soldier of the unit standing at `position` (its army character's field object).
    uint32_t AddSoldier(ARMY_BTL_UNIT& unit, uint32_t slot, varo::TVector3 position) {
        ARMY_BTL_SOLDIER& s = data->unitTable.soldiers[slot];
        s.handle = ArmySlotHandle::Make(1, slot).value;
        s.unit = unit.handle;
        s.chara = ArmySlotHandle::Make(1, slot).value;
        data->charas[slot].handle = s.chara;
        MAP_OBJECT_DESC desc;
        desc.name = "army_soldier";
        data->charas[slot].objHandle = world->GetMapObjects().CreateMapObject(desc);
        world->GetMapObjects().FindMapObjectByHandle(data->charas[slot].objHandle)->position = position;
        AddUnitSoldier(unit, s.handle);
        return s.handle;
    }

    CArmyBattleData* data = nullptr;
    uint32_t ownTroop = 0, enemyTroop = 0;
};

TEST_F(ArmyUnitTargetTest, ADroppedTargetIsRememberedAndTheResetTimerRunsOutUnlessHeld) {
    ARMY_BTL_UNIT& unit = MakeUnit(0, ownTroop, 0x01, {});
    ARMY_BTL_UNIT& enemy = MakeUnit(10, enemyTroop, 0x04, {100.0f, 0.0f, 0.0f});
    GetArmyTroop(*data, ownTroop)->inBattle = 0;
    unit.target = ARMY_CMD_ACTOR_REF{enemy.handle, 0, kArmyActorUnit, 8};
    unit.targetResetTimer = 0.8f;
    UpdateUnitTargets(*data, kTargetDt);
    EXPECT_EQ(unit.target.handle, enemy.handle);
    EXPECT_EQ(unit.lastTargetKeep, kArmyLastTargetKeepTime);
    UpdateUnitTargets(*data, kTargetDt);  // the reset time is over
    EXPECT_EQ(unit.target.kind, kArmyActorNone);
    EXPECT_EQ(unit.lastTarget.handle, enemy.handle);
    for (int i = 0; i < 3; ++i) UpdateUnitTargets(*data, kTargetDt);
    EXPECT_GT(unit.lastTargetKeep, 0.0f);
    UpdateUnitTargets(*data, kTargetDt);  // two seconds on
    EXPECT_EQ(unit.lastTargetKeep, 0.0f);

    unit.target = ARMY_CMD_ACTOR_REF{enemy.handle, 0, kArmyActorUnit, 8};
    unit.keepReset = 1;
    for (int i = 0; i < 20; ++i) UpdateUnitTargets(*data, kTargetDt);
    EXPECT_EQ(unit.target.handle, enemy.handle);
    enemy.dead = 1;  // a fallen target goes at once, from the memory too
    UpdateUnitTargets(*data, kTargetDt);
    EXPECT_EQ(unit.target.kind, kArmyActorNone);
    EXPECT_EQ(unit.lastTarget.kind, kArmyActorNone);
}

TEST_F(ArmyUnitTargetTest, TheSneakSearchTakesTheNearestOpposingSoldierStrictlyInRange) {
    ARMY_BTL_UNIT& unit = MakeUnit(0, ownTroop, 0x01, {});
    const float length = GetArmyBattleGlobalParam().sneakAtkTargetLength;
    ARMY_BTL_UNIT& edge = MakeUnit(10, enemyTroop, 0x04, {length, 0.0f, 0.0f});  // exactly at the length
    AddSoldier(edge, 100, {length, 0.0f, 0.0f});
    UpdateUnitTargets(*data, kTargetDt);
    EXPECT_EQ(unit.target.kind, kArmyActorNone);

    ARMY_BTL_UNIT& near = MakeUnit(11, enemyTroop, 0x04, {3.0f, 0.0f, 0.0f});
    AddSoldier(near, 110, {4.5f, 0.0f, 0.0f});
    const uint32_t nearest = AddSoldier(near, 111, {2.0f, 0.0f, 1.0f});
    MakeUnit(12, ownTroop, 0x02, {1.0f, 0.0f, 0.0f});  // own side: never a target
    GetArmyTroop(*data, ownTroop)->inBattle = 0;
    UpdateUnitTargets(*data, kTargetDt);
    EXPECT_EQ(unit.target.kind, kArmyActorNone);  // not in battle: no search
    GetArmyTroop(*data, ownTroop)->inBattle = 1;
    UpdateUnitTargets(*data, kTargetDt);
    EXPECT_EQ(unit.target.kind, kArmyActorSoldier);
    EXPECT_EQ(unit.target.handle, nearest);

    // A unit in range whose soldiers stand out of range gives nothing.
    ARMY_BTL_UNIT& other = MakeUnit(1, ownTroop, 0x01, {50.0f, 0.0f, 0.0f});
    ARMY_BTL_UNIT& far = MakeUnit(13, enemyTroop, 0x04, {52.0f, 0.0f, 0.0f});
    AddSoldier(far, 130, {60.0f, 0.0f, 0.0f});
    UpdateUnitTargets(*data, kTargetDt);
    EXPECT_EQ(other.target.kind, kArmyActorNone);
    EXPECT_EQ(other.canEngage, 1);
}

// With no soldier to reach, the search takes the nearest opposing cannon or oar of the objectives
// that has appeared; while the lock runs, such a gimmick target stands, another gimmick does not.
TEST_F(ArmyUnitTargetTest, WithoutASoldierInRangeTheSearchTakesTheNearestAppearedOpposingCannonOrOar) {
    ARMY_BTL_UNIT& unit = MakeUnit(0, ownTroop, 0x01, {});
    ARMY_BTL_GIMMICK_AREA& area = data->gimmicks;
    const auto place = [&](uint32_t slot, uint8_t kind, uint32_t side, float x, uint8_t appeared) -> ARMY_BTL_GIMMICK& {
        ARMY_BTL_GIMMICK& g = area.records[slot];
        g.handle = ArmyGimmickHandle::Make(1, slot);
        g.kind = kind;
        g.side = side;
        g.position = varo::TVector3(x, 0.0f, 0.0f);
        g.objective = 1;
        g.appearTriggerDone = appeared;
        area.highWater = std::max(area.highWater, slot + 1);
        return g;
    };
    place(0, kArmyGimmickGate, kArmyGimmickSideEnemy, 1.0f, 1);      // not a cannon or an oar
    place(1, kArmyGimmickCannon, kArmyGimmickSideAlly, 1.5f, 1);     // own side
    place(2, kArmyGimmickCannon, kArmyGimmickSideEnemy, 2.0f, 0);    // not appeared yet
    const ARMY_BTL_GIMMICK& oar = place(3, kArmyGimmickOar, kArmyGimmickSideEnemy, 4.0f, 1);
    place(4, kArmyGimmickCannon, kArmyGimmickSideEnemy, 6.0f, 1);
    UpdateUnitTargets(*data, kTargetDt);
    EXPECT_EQ(unit.target.kind, kArmyActorGimmick);
    EXPECT_EQ(unit.target.handle, oar.handle);

    // A gate held as the target under the lock does not count as live: the search replaces it.
    unit.target = ARMY_CMD_ACTOR_REF{area.records[0].handle, 0, kArmyActorGimmick, 8};
    unit.sneakTimer = 5.0f;
    unit.targetResetTimer = 5.0f;
    UpdateUnitTargets(*data, kTargetDt);
    EXPECT_EQ(unit.target.handle, oar.handle);
    for (auto& g : area.records) g = ARMY_BTL_GIMMICK{};
    area.highWater = 0;
}

}  // namespace
}  // namespace vesk
