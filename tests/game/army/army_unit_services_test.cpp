// Turning an army group to the other side: the opposite side flag, the group's units, soldiers and
// army characters taking it (characters not for the flags 0x08 and 0x01), targets dropped, a
// down unit left alone; the soldiers' and units' sensor shapes registered at creation, registered
// anew for the new side and gone with the soldier; the sequence command that switches the
// first troop of an id, and the one that clears the objective mark of an id.
#include "game/army/units/army_unit_services.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/foundation/seq/seq_context.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_generate.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/commands/army_hit_collisions.h"
#include "game/army/army_sensors.h"
#include "game/army/units/army_unit_damage.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "tests/support/army_fight.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::operator""_h;

class ArmySideTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        test::StartArmyFight(*data);
    }
    void TearDown() override {
        ReleaseArmyBattleData();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // A group of the id and side with units in slots `firstUnit` and the next, one soldier each.
    ARMY_BTL_GROUP& AddGroup(uint32_t id, uint8_t side, uint32_t firstUnit) {
        ARMY_BTL_GROUP& group = *GetArmyTroop(*data, AddArmyGroup(*data, id, {}, 0.0f));
        group.side = side;
        group.kind = 2;
        for (uint32_t k = 0; k < 2; ++k) {
            const uint32_t slot = firstUnit + k;
            ARMY_BTL_UNIT& unit = data->unitTable.units[slot];
            unit.handle = ArmySlotHandle::Make(1, slot).value;
            unit.sideFlags = side;
            unit.target = ARMY_CMD_ACTOR_REF{7, 0, kArmyActorUnit, 8};
            unit.engaged = 1;
            ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[slot];
            soldier.handle = ArmySlotHandle::Make(1, slot).value;
            soldier.flags = side;
            soldier.chara = ArmySlotHandle::Make(1, slot).value;
            data->charas[slot].handle = soldier.chara;
            data->charas[slot].baseFlags = side;
            unit.soldiers[0] = soldier.handle;
            group.members[k] = unit.handle;
        }
        return group;
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc};
    CArmyBattleData* data = nullptr;
};

TEST_F(ArmySideTest, AGroupTurnsWithItsUnitsSoldiersAndCharacters) {
    struct Case {
        uint8_t flags, opposite;
    };
    for (const Case& c : {Case{0x06, 0x04}, Case{0x04, 0x02}, Case{0x80, 0x10}, Case{0x10, 0x80}, Case{0x20, 0x20}})
        EXPECT_EQ(OppositeArmySideFlags(c.flags), c.opposite) << int{c.flags};
    ARMY_BTL_GROUP& group = AddGroup(0x61, 0x04, 2);
    data->unitTable.units[3].dead = 1;
    group.target = ARMY_CMD_ACTOR_REF{9, 0, kArmyActorUnit, 8};
    ChangeArmyGroupSide(*data, group, 0x02, false);
    EXPECT_EQ(group.side, 0x02);
    EXPECT_EQ(group.target.handle, 0u);
    EXPECT_EQ(data->unitTable.units[2].sideFlags, 0x02u);
    EXPECT_EQ(data->unitTable.units[2].target.handle, 0u);
    EXPECT_EQ(data->unitTable.units[2].engaged, 0);
    EXPECT_EQ(data->unitTable.soldiers[2].flags, 0x02u);
    EXPECT_EQ(data->charas[2].baseFlags, 0x02u);
    EXPECT_EQ(data->unitTable.units[3].sideFlags, 0x04u);  // down: left as it was
    // Flags with 0x08 leave the characters' flags alone.
    ChangeArmyGroupSide(*data, group, 0x08, false);
    EXPECT_EQ(data->unitTable.soldiers[2].flags, 0x08u);
    EXPECT_EQ(data->charas[2].baseFlags, 0x02u);
}

TEST_F(ArmySideTest, SensorShapesStandInTheirSidesListWithoutASizeAndFollowASideChange) {
    ARMY_BTL_GROUP& group = AddGroup(0x62, 0x04, 2);
    ARMY_BTL_UNIT& unit = data->unitTable.units[2];
    ASSERT_TRUE(RegisterArmyUnitBodyCol(*data, unit));
    ARMY_BTL_SOLDIER_SETUP setup;
    setup.unit = unit.handle;
    setup.sideFlags = 0x04;
    const uint32_t handle = CreateArmySoldier(*data, setup);
    ARMY_BTL_SOLDIER& soldier = *GetArmySoldier(*data, handle);
    unit.soldiers[1] = handle;
    EXPECT_EQ(soldier.bodyRegistered, 1);
    EXPECT_EQ(soldier.sensorDirty, 1);
    EXPECT_EQ(soldier.bodyKeys.lists, kArmyHitListA);
    const COL_INFO* entry = FindArmyColShape(*data, soldier.bodyKeys);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->ownerId, handle);
    EXPECT_EQ(entry->group, 0x04u);
    EXPECT_EQ(entry->mask, 0x23u);
    EXPECT_EQ(entry->shapeKind, 16);
    EXPECT_EQ(entry->dispatch, nullptr);  // tests nothing until its sensor update sizes it
    EXPECT_EQ(entry->hit, &ArmySoldierSensorHit);
    EXPECT_EQ(FindArmyColShape(*data, unit.bodyKeys)->hit, &ArmyUnitSensorHit);
    // A part shape of the old side (its figure has no model here, so none comes back).
    HIT_COL_REGIST_INFO part;
    part.shapeKind = kColSphere;
    InitHitColRegistInfo(&part);
    part.ownerId = handle;
    part.group = 0x04;
    ASSERT_TRUE(AddArmyColShapes(*data, &soldier.partKeys, &part, 1, kArmyHitListB));
    const uint32_t inA = data->hitListA.GetCount();
    const uint32_t inB = data->hitListB.GetCount() - 1;

    ChangeArmyGroupSide(*data, group, 0x02, false);
    EXPECT_EQ(soldier.partKeys.lists, 0);
    EXPECT_EQ(soldier.bodyKeys.lists, kArmyHitListB);
    EXPECT_EQ(FindArmyColShape(*data, soldier.bodyKeys)->mask, 0xC4u);
    EXPECT_EQ(unit.bodyKeys.lists, kArmyHitListB);
    EXPECT_EQ(data->hitListA.GetCount(), inA - 2);
    // The group's other unit and soldiers get theirs too: five sensors in the player side's list.
    EXPECT_EQ(data->hitListB.GetCount(), inB + 5);
    ReleaseArmySoldier(*data, soldier);
    EXPECT_EQ(data->hitListB.GetCount(), inB + 4);
}

TEST_F(ArmySideTest, TheSwitchCommandTurnsTheFirstTroopOfTheIdThatIsNotThePlayers) {
    AddGroup("troop"_h, 0x01 | 0x02, 2);  // the player's own: never switched
    ARMY_BTL_GROUP& enemy = AddGroup("troop"_h, 0x04, 4);
    varo::ExprContext frame;
    auto run = [&](uint32_t count, uint32_t id) {
        varo::ExprValue arg{};
        arg.SetInt(static_cast<int32_t>(id));
        varo::ExprValue result{};
        if (seq_cmd::SwitchArmySideCmd(&result, frame, &arg, count) == seq_cmd::kSeqCommandNotHandled) return -1;
        return result.ToInt();
    };
    EXPECT_EQ(run(0, "troop"_h), -1);
    EXPECT_EQ(run(1, "nobody"_h), 0);
    EXPECT_EQ(run(1, "troop"_h), 1);
    EXPECT_EQ(enemy.side, 0x02);
    EXPECT_EQ(data->groups[0].side, 0x03);
    EXPECT_EQ(run(1, "troop"_h), 1);  // and back
    EXPECT_EQ(enemy.side, 0x04);
    ReleaseArmyBattleData();
    EXPECT_EQ(run(1, "troop"_h), 0);
}

// The objective mark a generation gives a group (ArmyGenerateBuildTest) comes off every group and
// gimmick of the id.
TEST_F(ArmySideTest, TheMarkCommandClearsTheObjectiveMarkOfEveryGroupAndGimmickOfTheId) {
    ARMY_BTL_GROUP* generated = &AddGroup(0x70, 0x04, 6);
    generated->objectiveMarker = 1;
    ARMY_BTL_GROUP& second = AddGroup(0x70, 0x04, 2);
    ARMY_BTL_GROUP& other = AddGroup(0x71, 0x04, 4);
    second.objectiveMarker = other.objectiveMarker = 1;
    ARMY_BTL_GIMMICK& gate = data->gimmicks.records[0];
    gate.handle = ArmySlotHandle::Make(1, 0).value;
    gate.id = 0x70;
    gate.objectiveMarker = 1;
    varo::ExprContext frame;
    auto run = [&](uint32_t count) {
        varo::ExprValue arg{};
        arg.SetInt(0x70);
        varo::ExprValue result{};
        if (seq_cmd::ClearArmyAiMarkCmd(&result, frame, &arg, count) == seq_cmd::kSeqCommandNotHandled) return -1;
        return result.ToInt();
    };
    EXPECT_EQ(run(0), -1);
    EXPECT_EQ(run(1), 1);
    EXPECT_EQ(generated->objectiveMarker, 0);
    EXPECT_EQ(second.objectiveMarker, 0);
    EXPECT_EQ(gate.objectiveMarker, 0);
    EXPECT_EQ(other.objectiveMarker, 1);
    EXPECT_EQ(run(1), 0);  // nothing of the id carries the mark any more
}

}  // namespace
}  // namespace vesk
