// A running army battle in its fight for the AI steps' tests, over a counting allocator: groups
// made at a point, standing units of ten soldiers each (the leader shown by a character) joined
// to them as their next member, and active gimmicks.
#pragma once

#include <gtest/gtest.h>

#include "game/army/army_battle_manager.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/army_groups.h"
#include "game/army/units/army_troops.h"
#include "tests/support/army_fight.h"
#include "tests/support/test_allocator.h"

namespace vesk::test {

class ArmyAiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        StartArmyFight(*data);
        data->m_paused = 0;
    }
    void TearDown() override {
        ReleaseArmyBattleData();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    ARMY_BTL_GROUP& AddGroup(uint32_t id, uint8_t side, varo::TVector3 position = {}, uint8_t kind = 0) {
        ARMY_BTL_GROUP& group = *GetArmyTroop(*data, AddArmyGroup(*data, id, position, 0.0f));
        group.side = side;
        group.kind = kind;
        // A bare group that keeps to its home: each test gives it the seeking, speed and sight
        // it needs.
        group.routeMode = 0;
        group.speed = 0.0f;
        group.sightRadius = 0.0f;
        group.turnStep = 0.0f;
        return group;
    }
    // Slots 1-43 (slot 0 is the fight's player unit); the soldier takes the same slot.
    ARMY_BTL_UNIT& AddUnit(uint32_t slot, ARMY_BTL_GROUP& group, uint8_t type, varo::TVector3 position = {},
                           float yaw = 0.0f) {
        ARMY_BTL_UNIT& unit = data->unitTable.units[slot];
        unit.handle = ArmySlotHandle::Make(1, slot).value;
        unit.group = group.handle;
        unit.sideFlags = group.side;
        unit.type = type;
        unit.position = position;
        unit.yaw = yaw;
        unit.hp = unit.maxHp = 100.0f;
        unit.soldierSteps = 10;
        unit.orderIndex = group.livingUnits;
        ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[slot];
        soldier.handle = ArmySlotHandle::Make(1, slot).value;
        soldier.unit = unit.handle;
        soldier.group = group.handle;
        soldier.chara = ArmySlotHandle::Make(1, slot).value;
        data->charas[slot].handle = soldier.chara;
        unit.soldiers[0] = soldier.handle;
        AddTroopUnit(group, unit.handle);
        ++group.livingUnits;
        return unit;
    }
    // An active gimmick in `slot`, the gimmick count raised to cover it.
    ARMY_BTL_GIMMICK& AddGimmick(uint32_t slot, uint8_t kind, uint32_t side, varo::TVector3 position) {
        ARMY_BTL_GIMMICK& g = data->gimmicks.records[slot];
        g.handle = ArmyGimmickHandle::Make(1, slot);
        g.kind = kind;
        g.side = side;
        g.active = 1;
        g.position = position;
        if (data->gimmicks.highWater <= slot) data->gimmicks.highWater = slot + 1;
        return g;
    }
    // The units and soldiers of slots [first, first + count) cleared, and the group released.
    void RemoveGroup(ARMY_BTL_GROUP& group, uint32_t first, uint32_t count) {
        for (uint32_t slot = first; slot < first + count; ++slot) {
            data->unitTable.units[slot] = ARMY_BTL_UNIT{};
            data->unitTable.soldiers[slot] = ARMY_BTL_SOLDIER{};
        }
        ReleaseArmyTroop(*data, group);
    }

    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc};
    CArmyBattleData* data = nullptr;
};

}  // namespace vesk::test
