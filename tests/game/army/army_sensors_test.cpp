// The army contact sensors: a unit's engagement sensor choosing its target (ahead for melee,
// nearer for ranged, a wall giving way, the change timer, an order), a soldier's attack sensor
// engaging its unit only on the unit's target, and the player's command areas marking enemy
// units.
#include "game/army/army_sensors.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/army/army_battle_manager.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/army_global_param.h"
#include "game/army/commands/army_hit_collisions.h"
#include "game/army/units/army_troops.h"
#include "game/army/units/army_unit_services.h"
#include "game/data/army/army_cmd_data.h"
#include "engine/foundation/hash.h"
#include "game/collision/col_info.h"
#include "tests/support/army_fight.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

class ArmySensorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        test::StartArmyFight(*data);
        data->m_paused = 0;
    }
    void TearDown() override {
        ReleaseArmyBattleData();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    ARMY_BTL_GROUP& AddGroup(uint32_t id, uint8_t side) {
        ARMY_BTL_GROUP& group = *GetArmyTroop(*data, AddArmyGroup(*data, id, {}, 0.0f));
        group.side = side;
        return group;
    }
    // A standing unit in `slot` of the group, with one soldier (same slot) that has a character.
    ARMY_BTL_UNIT& AddUnit(uint32_t slot, const ARMY_BTL_GROUP& group, uint8_t type, varo::TVector3 position) {
        ARMY_BTL_UNIT& unit = data->unitTable.units[slot];
        unit.handle = ArmySlotHandle::Make(1, slot).value;
        unit.group = group.handle;
        unit.sideFlags = group.side;
        unit.type = type;
        unit.position = position;
        ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[slot];
        soldier.handle = ArmySlotHandle::Make(1, slot).value;
        soldier.unit = unit.handle;
        soldier.chara = ArmySlotHandle::Make(1, slot).value;
        data->charas[slot].handle = soldier.chara;
        unit.soldiers[0] = soldier.handle;
        return unit;
    }
    ARMY_BTL_GIMMICK& AddGimmick(uint32_t slot, uint8_t kind, uint32_t side, varo::TVector3 position) {
        ARMY_BTL_GIMMICK& g = data->gimmicks.records[slot];
        g.handle = ArmyGimmickHandle::Make(1, slot);
        g.kind = kind;
        g.side = side;
        g.position = position;
        g.active = 1;
        if (data->gimmicks.highWater <= slot) data->gimmicks.highWater = slot + 1;
        return g;
    }
    static ArmyContactEntry Entry(uint32_t owner, uint32_t kindMask = 0, int part = -1) {
        ArmyContactEntry entry;
        entry.owner = owner;
        entry.kindMask = kindMask;
        if (part >= 0) {
            entry.flags = kArmyColEntryPart;
            entry.partIndex = static_cast<uint8_t>(part);
        }
        return entry;
    }
    // The unit's engagement sensor touching the soldier of `slot`, free to change its target.
    void TouchUnitSensor(ARMY_BTL_UNIT& unit, uint32_t slot, int part = -1) {
        unit.targetChangeTimer = 0.0f;
        ArmyContactEntry own = Entry(unit.handle);
        OnArmyUnitSensorContact(*data, own, Entry(data->unitTable.soldiers[slot].handle, kArmyColOwnerSoldier, part));
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc};
    CArmyBattleData* data = nullptr;
};

TEST_F(ArmySensorTest, MeleeUnitsKeepTheEnemyMoreNearlyAheadAndRangedUnitsTheNearerOne) {
    struct Case {
        uint8_t type;
        uint32_t kept;  // the slot of the enemy unit it keeps
    };
    const Case cases[] = {{kArmyUnitSword, 2}, {kArmyUnitShield, 2}, {kArmyUnitArcher, 1}, {kArmyUnitWand, 1}};
    ARMY_BTL_GROUP& mine = AddGroup(10, 0x02);
    ARMY_BTL_GROUP& theirs = AddGroup(20, 0x04);
    ARMY_BTL_UNIT& unit = AddUnit(0, mine, kArmyUnitNone, {0.0f, 0.0f, 0.0f});
    AddUnit(1, theirs, kArmyUnitSword, {2.0f, 0.0f, 2.0f});  // near, 45 degrees off
    AddUnit(2, theirs, kArmyUnitSword, {0.0f, 0.0f, 8.0f});  // far, straight ahead
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        unit.type = c.type;
        unit.target = ARMY_CMD_ACTOR_REF{};
        TouchUnitSensor(unit, 1);
        TouchUnitSensor(unit, 2);
        TouchUnitSensor(unit, 1);
        // An ordinary soldier is taken as its whole unit.
        EXPECT_EQ(unit.target.kind, kArmyActorUnit);
        EXPECT_EQ(unit.target.handle, data->unitTable.units[c.kept].handle);
    }
}

TEST_F(ArmySensorTest, TheChangeTimerTheWallAndTheOrderDecideWhetherATargetIsTaken) {
    const CArmyBattleGlobalParam& params = GetArmyBattleGlobalParam();
    ARMY_BTL_GROUP& mine = AddGroup(10, 0x02);
    ARMY_BTL_GROUP& theirs = AddGroup(20, 0x04);
    ARMY_BTL_UNIT& unit = AddUnit(0, mine, kArmyUnitSword, {});
    AddUnit(1, theirs, kArmyUnitSword, {0.0f, 0.0f, 3.0f});
    AddUnit(2, theirs, kArmyUnitSword, {0.0f, 0.0f, -3.0f});  // straight behind
    const uint32_t behind = data->unitTable.soldiers[2].handle;

    // While the change timer runs a contact only refreshes the reset timer and ends the contact.
    const uint32_t takenBefore = GetArmyBattleManager().m_unitTargetsTaken;
    unit.targetChangeTimer = 1.0f;
    ArmyContactEntry own = Entry(unit.handle);
    OnArmyUnitSensorContact(*data, own, Entry(behind, kArmyColOwnerSoldier));
    EXPECT_EQ(own.done, 1);
    EXPECT_EQ(unit.target.kind, kArmyActorNone);
    EXPECT_FLOAT_EQ(unit.targetResetTimer, params.targetResetInterval);

    // The expired byte lets it pick anyway; the sneak timer adds the old change timer.
    unit.targetTimerExpired = 1;
    own = Entry(unit.handle);
    OnArmyUnitSensorContact(*data, own, Entry(behind, kArmyColOwnerSoldier, 3));
    EXPECT_EQ(own.done, 0);
    EXPECT_EQ(unit.target.handle, data->unitTable.units[2].handle);
    EXPECT_EQ(unit.target.part, 3u);
    EXPECT_EQ(GetArmyBattleManager().m_unitTargetsTaken, takenBefore + 1);  // the report counts the pick only
    EXPECT_FLOAT_EQ(unit.sneakTimer, params.sneakCheckInterval + 1.0f);
    unit.targetTimerExpired = 0;

    // A wall target gives way to a soldier at once, whatever its angle.
    unit.target = ARMY_CMD_ACTOR_REF{5, 0, kArmyActorGimmick, 8};
    unit.targetIsWall = 1;
    TouchUnitSensor(unit, 2);
    EXPECT_EQ(unit.target.handle, data->unitTable.units[2].handle);
    EXPECT_EQ(unit.targetIsWall, 0);

    // Following an order it takes only the ordered soldier; steering round an obstacle, nothing.
    unit.target = ARMY_CMD_ACTOR_REF{};
    mine.targetSource = 1;
    mine.target = ARMY_CMD_ACTOR_REF{behind, 0, kArmyActorSoldier, 8};
    TouchUnitSensor(unit, 1);
    EXPECT_EQ(unit.target.kind, kArmyActorNone);
    mine.avoiding = 1;
    TouchUnitSensor(unit, 2);
    EXPECT_EQ(unit.target.kind, kArmyActorNone);
    mine.avoiding = 0;
    TouchUnitSensor(unit, 2);
    EXPECT_EQ(unit.target.handle, data->unitTable.units[2].handle);

    // Paused, nothing at all.
    unit.target = ARMY_CMD_ACTOR_REF{};
    unit.targetResetTimer = 0.0f;
    data->m_paused = 1;
    TouchUnitSensor(unit, 2);
    EXPECT_EQ(unit.target.kind, kArmyActorNone);
    EXPECT_EQ(unit.targetResetTimer, 0.0f);
}

TEST_F(ArmySensorTest, GimmicksAreTargetsAndAWallNeverDisplacesAnythingElse) {
    const CArmyBattleGlobalParam& params = GetArmyBattleGlobalParam();
    ARMY_BTL_GROUP& mine = AddGroup(10, 0x02);
    ARMY_BTL_GROUP& theirs = AddGroup(20, 0x04);
    ARMY_BTL_UNIT& unit = AddUnit(0, mine, kArmyUnitSword, {});
    AddUnit(1, theirs, kArmyUnitSword, {0.0f, 0.0f, 3.0f});
    ARMY_BTL_GIMMICK& wallAhead = AddGimmick(0, kArmyGimmickWall, kArmyGimmickSideEnemy, {0.0f, 0.0f, 5.0f});
    ARMY_BTL_GIMMICK& wallAside = AddGimmick(1, kArmyGimmickWall, kArmyGimmickSideEnemy, {5.0f, 0.0f, 0.0f});
    ARMY_BTL_GIMMICK& gate = AddGimmick(2, kArmyGimmickGate, kArmyGimmickSideEnemy, {0.0f, 0.0f, -5.0f});
    auto touch = [&](const ARMY_BTL_GIMMICK& g) {
        ArmyContactEntry own = Entry(unit.handle);
        OnArmyUnitSensorContact(*data, own, Entry(g.handle, kArmyColOwnerGimmick));
        return own.done;
    };

    // A wall is taken even while the change timer runs, and holds for the wall interval.
    unit.targetChangeTimer = 1.0f;
    EXPECT_EQ(touch(wallAside), 0);
    EXPECT_EQ(unit.target.kind, kArmyActorGimmick);
    EXPECT_EQ(unit.target.handle, wallAside.handle);
    EXPECT_EQ(unit.targetIsWall, 1);
    EXPECT_FLOAT_EQ(unit.targetChangeTimer, params.wallTargetChangeInterval);
    // Wall against wall: only the better one (more nearly ahead for a melee unit).
    touch(wallAside);
    EXPECT_EQ(unit.target.handle, wallAside.handle);
    touch(wallAhead);
    EXPECT_EQ(unit.target.handle, wallAhead.handle);
    // Any other gimmick displaces a wall at once, even straight behind.
    unit.targetChangeTimer = 0.0f;
    touch(gate);
    EXPECT_EQ(unit.target.handle, gate.handle);
    EXPECT_EQ(unit.targetIsWall, 0);
    EXPECT_FLOAT_EQ(unit.targetChangeTimer, params.targetChangeInterval);
    // A wall does not displace a standing gate; a destroyed gate gives way.
    touch(wallAhead);
    EXPECT_EQ(unit.target.handle, gate.handle);
    gate.destroyed = 1;
    touch(wallAhead);
    EXPECT_EQ(unit.target.handle, wallAhead.handle);

    // An inactive gimmick ends the contact before the reset timer is refreshed.
    wallAside.active = 0;
    unit.targetResetTimer = 0.0f;
    EXPECT_EQ(touch(wallAside), 0);
    EXPECT_EQ(unit.targetResetTimer, 0.0f);
    EXPECT_EQ(unit.target.handle, wallAhead.handle);

    // An order for a gimmick accepts that gimmick only.
    wallAside.active = 1;
    unit.target = ARMY_CMD_ACTOR_REF{};
    mine.targetSource = 1;
    mine.target = ARMY_CMD_ACTOR_REF{wallAside.handle, 0, kArmyActorGimmick, 8};
    touch(wallAhead);
    EXPECT_EQ(unit.target.kind, kArmyActorNone);
    touch(wallAside);
    EXPECT_EQ(unit.target.handle, wallAside.handle);
}

TEST_F(ArmySensorTest, AGroupIsBlockedByInactiveGimmicksAndThoseOfItsOwnSide) {
    struct Case {
        uint8_t groupSide;
        uint32_t gimmickSide;
        uint8_t active;
        bool blocked;
    };
    const Case cases[] = {
        {0x02, kArmyGimmickSideAlly, 1, true},   {0x02, kArmyGimmickSideEnemy, 1, false},
        {0x04, kArmyGimmickSideEnemy, 1, true},  {0x04, kArmyGimmickSideAlly, 1, false},
        {0x04, kArmyGimmickSideAlly, 0, true},   {0x02, 0, 1, false},
    };
    ARMY_BTL_GROUP& group = AddGroup(10, 0x02);
    ARMY_BTL_GIMMICK& g = AddGimmick(3, kArmyGimmickGate, 0, {0.0f, 0.0f, 4.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        group.side = c.groupSide;
        group.blocked = 0;
        g.side = c.gimmickSide;
        g.active = c.active;
        ArmyContactEntry own = Entry(group.handle);
        OnArmyGroupSensorContact(*data, own, Entry(g.handle, kArmyColOwnerGimmick));
        EXPECT_EQ(group.blocked, c.blocked ? 1 : 0);
        EXPECT_EQ(own.done, c.blocked ? 1 : 0);
    }

    // A soldier, an unknown gimmick or a paused battle leave the group alone.
    group.side = 0x02;
    g.side = kArmyGimmickSideAlly;
    group.blocked = 0;
    ArmyContactEntry own = Entry(group.handle);
    OnArmyGroupSensorContact(*data, own, Entry(g.handle, kArmyColOwnerSoldier));
    OnArmyGroupSensorContact(*data, own, Entry(g.handle + 1, kArmyColOwnerGimmick));
    data->m_paused = 1;
    OnArmyGroupSensorContact(*data, own, Entry(g.handle, kArmyColOwnerGimmick));
    EXPECT_EQ(group.blocked, 0);
}

TEST_F(ArmySensorTest, ASoldierEngagesItsUnitOnlyOnTheUnitsTarget) {
    ARMY_BTL_GROUP& mine = AddGroup(10, 0x02);
    ARMY_BTL_GROUP& theirs = AddGroup(20, 0x04);
    ARMY_BTL_UNIT& unit = AddUnit(0, mine, kArmyUnitSword, {});
    AddUnit(1, theirs, kArmyUnitSword, {});
    AddUnit(2, theirs, kArmyUnitSword, {});
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[0];
    const uint32_t enemy1 = data->unitTable.soldiers[1].handle;
    const uint32_t enemy2 = data->unitTable.soldiers[2].handle;
    struct Case {
        ARMY_CMD_ACTOR_REF target;
        uint32_t touched;
        int part;
        bool engaged;
    };
    const Case cases[] = {
        {{data->unitTable.units[1].handle, 0, kArmyActorUnit, 8}, enemy1, -1, true},
        {{data->unitTable.units[1].handle, 0, kArmyActorUnit, 8}, enemy2, -1, false},
        {{enemy1, 0, kArmyActorSoldier, 8}, enemy1, 4, true},
        {{enemy1, 0, kArmyActorSoldier, 3}, enemy1, 3, true},
        {{enemy1, 0, kArmyActorSoldier, 3}, enemy1, 2, false},
        {{enemy1, 0, kArmyActorSoldier, 3}, enemy1, -1, false},
        {{enemy1, 0, kArmyActorSoldier, 3}, enemy2, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        unit.target = c.target;
        unit.engaged = 0;
        soldier.contact = 0;
        ArmyContactEntry own = Entry(soldier.handle);
        OnArmySoldierSensorContact(*data, own, Entry(c.touched, kArmyColOwnerSoldier, c.part));
        EXPECT_EQ(soldier.contact, 1);
        EXPECT_EQ(unit.engaged, c.engaged ? 1 : 0);
        EXPECT_EQ(own.done, c.engaged ? 1 : 0);
    }

    // A gimmick target engages while it is active.
    ARMY_BTL_GIMMICK& gate = AddGimmick(0, kArmyGimmickGate, kArmyGimmickSideEnemy, {});
    for (uint8_t active : {1, 0}) {
        unit.target = ARMY_CMD_ACTOR_REF{gate.handle, 0, kArmyActorGimmick, 8};
        unit.engaged = 0;
        gate.active = active;
        ArmyContactEntry own = Entry(soldier.handle);
        OnArmySoldierSensorContact(*data, own, Entry(gate.handle, kArmyColOwnerGimmick));
        EXPECT_EQ(unit.engaged, active);
    }

    // Running a command at its fixed speed it also marks the command contact.
    soldier.fixedSpeedMove = 1;
    soldier.runningCmd = 9;
    ArmyContactEntry own = Entry(soldier.handle);
    OnArmySoldierSensorContact(*data, own, Entry(enemy2, kArmyColOwnerSoldier));
    EXPECT_EQ(soldier.cmdContact, 1);

    // A group whose tactic holds it still is never engaged by its soldiers.
    mine.tacticStandStill = 1;
    unit.target = ARMY_CMD_ACTOR_REF{enemy1, 0, kArmyActorSoldier, 8};
    unit.engaged = 0;
    soldier.contact = 0;
    own = Entry(soldier.handle);
    OnArmySoldierSensorContact(*data, own, Entry(enemy1, kArmyColOwnerSoldier));
    EXPECT_EQ(unit.engaged, 0);
    EXPECT_EQ(soldier.contact, 0);
}

// The registered hit callbacks name a gimmick entry by the gimmick owning its map object, read a
// part from the first user word, and stop the sensor's entry when the handler ends the contact.
TEST_F(ArmySensorTest, HitCallbacksTranslateCollisionEntries) {
    ARMY_BTL_GROUP& mine = AddGroup(10, 0x02);
    ARMY_BTL_GROUP& theirs = AddGroup(20, 0x04);
    ARMY_BTL_UNIT& unit = AddUnit(0, mine, kArmyUnitSword, {});
    AddUnit(1, theirs, kArmyUnitSword, {});
    ARMY_BTL_GIMMICK& gate = AddGimmick(4, kArmyGimmickGate, kArmyGimmickSideEnemy, {});
    gate.mapObject = 77;
    COL_INFO sensor;
    sensor.ownerId = data->unitTable.soldiers[0].handle;
    COL_INFO gimmickEntry;
    gimmickEntry.ownerId = 77;
    gimmickEntry.group = 0x40;

    unit.target = ARMY_CMD_ACTOR_REF{gate.handle, 0, kArmyActorGimmick, 8};
    ArmySoldierSensorHit(&sensor, &gimmickEntry, nullptr);
    EXPECT_EQ(unit.engaged, 1);
    EXPECT_EQ(sensor.stop, 1);

    COL_INFO part;
    part.ownerId = data->unitTable.soldiers[1].handle;
    part.group = 0x80;
    part.flags[0] = kArmyColEntryPart;
    part.userWords[0] = 0x1205;
    const ArmyContactEntry e = ArmyContactEntryOf(*data, part);
    EXPECT_EQ(e.owner, part.ownerId);
    EXPECT_EQ(e.partIndex, 5);
    EXPECT_EQ(e.flags, kArmyColEntryPart);
    gimmickEntry.ownerId = 78;  // no gimmick has this object
    EXPECT_EQ(ArmyContactEntryOf(*data, gimmickEntry).owner, 0u);
}

TEST_F(ArmySensorTest, ThePlayersCommandAreaMarksEnemyUnitsAtItsIndex) {
    ARMY_BTL_GROUP& mine = AddGroup(10, 0x02);
    ARMY_BTL_GROUP& theirs = AddGroup(20, 0x04);
    ARMY_BTL_UNIT& unit = AddUnit(0, mine, kArmyUnitSword, {});
    ARMY_BTL_UNIT& friendUnit = AddUnit(1, mine, kArmyUnitSword, {});
    ARMY_BTL_UNIT& enemy = AddUnit(2, theirs, kArmyUnitSword, {});
    unit.areaIndex = 2;
    ArmyContactEntry own = Entry(unit.handle);
    OnArmyUnitAreaContact(*data, own, Entry(data->unitTable.soldiers[1].handle, kArmyColOwnerSoldier));
    OnArmyUnitAreaContact(*data, own, Entry(data->unitTable.soldiers[2].handle, kArmyColOwnerGimmick));
    EXPECT_EQ(friendUnit.areaContact[2], 0);
    EXPECT_EQ(enemy.areaContact[2], 0);
    OnArmyUnitAreaContact(*data, own, Entry(data->unitTable.soldiers[2].handle, kArmyColOwnerSoldier));
    EXPECT_EQ(enemy.areaContact[2], 1);
    EXPECT_EQ(enemy.areaContact[0] + enemy.areaContact[1] + enemy.areaContact[3], 0);

    // Not while paused, nor for a defeated unit's area.
    enemy.areaContact[2] = 0;
    data->m_paused = 1;
    OnArmyUnitAreaContact(*data, own, Entry(data->unitTable.soldiers[2].handle, kArmyColOwnerSoldier));
    data->m_paused = 0;
    unit.dead = 1;
    OnArmyUnitAreaContact(*data, own, Entry(data->unitTable.soldiers[2].handle, kArmyColOwnerSoldier));
    EXPECT_EQ(enemy.areaContact[2], 0);
}

TEST_F(ArmySensorTest, AnAttackSensorTakesItsCommandsShapeAndStandsAtItsOffsetTurnedByTheUnit) {
    using varo::operator""_h;
    data->m_battleRunning = 1;
    ARMY_BTL_GROUP& group = AddGroup(10, 0x02);
    group.routeMode = 1;
    ARMY_BTL_UNIT& unit = AddUnit(3, group, kArmyUnitSword, {});
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[3];
    soldier.flags = 0x02;
    // No sensor registered: nothing to place.
    UpdateArmySoldierSensor(*data, soldier, group, unit, true);
    ASSERT_TRUE(RegisterArmySoldierBodyCol(*data, soldier));
    const COL_INFO* entry = FindArmyColShape(*data, soldier.bodyKeys);
    ASSERT_NE(entry, nullptr);

    // The second shape wins when it has a kind; a box is 0.7 as deep; the offset turns with the unit.
    static ArmyCmdRecord cmd{};
    cmd.values.areaA = ArmyAreaShape{kColSphere, {9.0f, 0.0f, 0.0f, 0.0f}};
    cmd.values.areaB = ArmyAreaShape{kColBox, {2.0f, 3.0f, 4.0f, 0.0f}};
    cmd.values.posB[2] = 2.0f;
    soldier.choice.cmdDef = &cmd;
    unit.yaw = 1.5707964f;
    // The pass that gives it its size may already hit.
    soldier.sensorDirty = 1;
    UpdateArmySoldierSensor(*data, soldier, group, unit, true);
    EXPECT_EQ(soldier.sensorDirty, 0);
    EXPECT_EQ(entry->shapeKind, kColBox);
    EXPECT_FLOAT_EQ(entry->params[1], 2.1f);
    EXPECT_NEAR(entry->transform.m[0][3], 2.0f, 1e-5f);
    EXPECT_NEAR(entry->transform.m[2][3], 0.0f, 1e-5f);
    EXPECT_EQ(entry->enable, 1);

    // A fan opens around the yaw and stands on its base; a special group's new choice resizes it.
    static ArmyCmdRecord fan{};
    fan.values.areaA = ArmyAreaShape{kColCircle2, {3.0f, 1.0f, 2.0f, 0.0f}};
    soldier.choice.cmdDef = &fan;
    group.side = 0x80;
    soldier.choice.cmdStartRequested = 1;
    unit.yaw = 0.0f;
    UpdateArmySoldierSensor(*data, soldier, group, unit, true);
    EXPECT_EQ(entry->shapeKind, kColCircle2);
    EXPECT_NEAR(entry->transform.m[1][3], -1.0f, 1e-5f);
    EXPECT_NEAR(entry->transform.m[0][2], std::sin(-0.5f), 1e-5f);
    soldier.choice.cmdStartRequested = 0;
    group.side = 0x02;

    // When it may hit: the attack check with the soldier free, or the one command that always may.
    struct Case {
        bool attackCheck;
        uint8_t relocating, routeMode, paused;
        uint32_t runningCmd, cmdId;
        uint8_t enabled;
    };
    const uint32_t always = "cmd_ce00100_atk03_01"_h;
    const Case cases[] = {
        {true, 0, 1, 0, 0, 0, 1},      {false, 0, 1, 0, 0, 0, 0}, {true, 1, 1, 0, 0, 0, 0},
        {true, 0, 0, 0, 0, 0, 0},      {true, 0, 1, 0, 7, 0, 0},  {false, 1, 0, 0, 7, always, 1},
        {true, 0, 1, 1, 0, always, 0},
    };
    for (const Case& c : cases) {
        group.relocating = c.relocating;
        group.routeMode = c.routeMode;
        data->m_paused = c.paused;
        soldier.runningCmd = c.runningCmd;
        soldier.choice.cmdId = c.cmdId;
        UpdateArmySoldierSensor(*data, soldier, group, unit, c.attackCheck);
        EXPECT_EQ(entry->enable, c.enabled) << c.attackCheck << int(c.relocating) << int(c.routeMode)
                                            << int(c.paused) << c.runningCmd << c.cmdId;
    }
    data->m_paused = 0;
    soldier.runningCmd = 0;
    RemoveArmySoldierBodyCol(*data, soldier);
}

TEST_F(ArmySensorTest, ACommandAreaStandsAtThePlayersLeaderSizedByItsConfig) {
    ARMY_BTL_GROUP& group = AddGroup(10, 0x03);
    ARMY_BTL_UNIT& unit = AddUnit(4, group, kArmyUnitSword, {});
    group.leaderSoldier = data->unitTable.soldiers[4].handle;
    HIT_COL_REGIST_INFO r;
    r.shapeKind = kColSphere;
    InitHitColRegistInfo(&r);
    r.ownerId = unit.handle;
    r.positionSource = kColPosTransform;
    r.enable = 0;
    ASSERT_TRUE(AddArmyColShapes(*data, &unit.areaShape, &r, 1, kArmyHitListB));
    const COL_INFO* entry = FindArmyColShape(*data, unit.areaShape);
    ASSERT_NE(entry, nullptr);
    // Without a config the area stays as it was registered.
    UpdateArmyPlayerUnitArea(*data, unit, group);
    EXPECT_EQ(entry->enable, 0);
    static ArmyCmdRecord cmd{};
    cmd.values.areaA = ArmyAreaShape{kColCircle2, {5.0f, 2.0f, 4.0f, 0.0f}};
    unit.areaConfig = &cmd;
    UpdateArmyPlayerUnitArea(*data, unit, group);
    EXPECT_EQ(entry->enable, 1);
    EXPECT_NEAR(entry->transform.m[1][3], -2.0f, 1e-5f);
    EXPECT_NEAR(entry->transform.m[0][2], std::sin(-1.0f), 1e-5f);
    RemoveArmyColShapes(*data, unit.areaShape);
}

TEST_F(ArmySensorTest, AGroupsMovingSensorLooksWhereTheGroupHeadsAndRestsWhenItStands) {
    ARMY_BTL_GROUP& group = AddGroup(10, 0x04);
    UpdateArmyGroupSensor(*data, group);  // no sensor: nothing
    HIT_COL_REGIST_INFO r;
    r.shapeKind = kColSphere;
    InitHitColRegistInfo(&r);
    r.ownerId = group.handle;
    r.positionSource = kColPosTransform;
    ASSERT_TRUE(AddArmyColShapes(*data, &group.sensorShape, &r, 1, kArmyHitListA));
    const COL_INFO* entry = FindArmyColShape(*data, group.sensorShape);
    ASSERT_NE(entry, nullptr);
    group.position = varo::TVector3(1.0f, 0.5f, 1.0f);
    group.movePoint = varo::TVector3(4.0f, 0.5f, 1.0f);  // due +x: a quarter turn
    UpdateArmyGroupSensor(*data, group);
    EXPECT_EQ(entry->enable, 1);
    EXPECT_NEAR(entry->transform.m[0][2], 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(entry->transform.m[0][3], 1.0f);
    EXPECT_FLOAT_EQ(entry->transform.m[1][3], 0.5f);
    // Closer than the stop threshold: at the origin, off.
    group.movePoint = varo::TVector3(1.05f, 3.0f, 1.05f);
    UpdateArmyGroupSensor(*data, group);
    EXPECT_EQ(entry->enable, 0);
    EXPECT_FLOAT_EQ(entry->transform.m[0][3], 0.0f);
    EXPECT_FLOAT_EQ(entry->transform.m[0][0], 1.0f);
    // Released with its group.
    const uint32_t before = data->hitListA.GetCount();
    ReleaseArmyTroop(*data, group);
    EXPECT_EQ(data->hitListA.GetCount(), before - 1);
}

// The unit type records live in the game data's command table.
class ArmyUnitSensorTest : public ArmySensorTest {
protected:
    ~ArmyUnitSensorTest() override {
        Cmds()->m_unitTypes.Clear();
        Cmds()->ClearLoaded();
    }
    GDSArmyBattleCmdData* Cmds() { return root.Root().GetTable<GDSArmyBattleCmdData>(GameDataSlot::ArmyBattleCmdConfig); }
    test::PlayDataRootFixture root;
    UnitTypeCmdRecord types[1] = {};
};

TEST_F(ArmyUnitSensorTest, AnEngagementSensorIsSizedByItsTypeAndFormationAndHitsOnlyWhileTheGroupSeeks) {
    types[0].unitType = kArmyUnitSpear;
    types[0].kind = kColCircle2;
    types[0].shape[0] = 4.0f;
    types[0].shape[1] = 1.0f;
    types[0].shape[2] = 2.0f;
    const float scales[5] = {1.0f, 0.5f, 2.0f, 1.5f, 0.25f};
    for (uint32_t i = 0; i < 5; ++i) types[0].scales[i] = scales[i];
    Cmds()->m_unitTypes.Init(types, 1);
    Cmds()->MarkLoaded(nullptr, 0);
    data->m_battleRunning = 1;
    ARMY_BTL_GROUP& group = AddGroup(10, 0x04);
    group.routeMode = 1;
    ARMY_BTL_UNIT& unit = AddUnit(9, group, kArmyUnitSpear, varo::TVector3(1.0f, 3.0f, 2.0f));
    UpdateArmyUnitSensor(*data, unit, group);  // no sensor: nothing
    ASSERT_TRUE(RegisterArmyUnitBodyCol(*data, unit));
    const COL_INFO* entry = FindArmyColShape(*data, unit.bodyKeys);
    ASSERT_NE(entry, nullptr);

    // The fan's angle follows the group's formation; it stands on its base, opening around the yaw.
    group.formation = group.prevFormation = 2;
    unit.yaw = 0.5f;
    UpdateArmyUnitSensor(*data, unit, group);
    EXPECT_EQ(unit.sensorDirty, 0);
    EXPECT_EQ(entry->shapeKind, kColCircle2);
    EXPECT_FLOAT_EQ(entry->params[1], 2.0f);
    EXPECT_FLOAT_EQ(entry->transform.m[0][3], 1.0f);
    EXPECT_FLOAT_EQ(entry->transform.m[1][3], 2.0f);
    EXPECT_FLOAT_EQ(entry->transform.m[2][3], 2.0f);
    EXPECT_NEAR(entry->transform.m[0][2], std::sin(0.5f - 1.0f), 1e-5f);
    EXPECT_EQ(entry->enable, 1);
    // Only a formation change resizes it; past formation 4 it has no shape, still placed.
    group.formation = 4;
    UpdateArmyUnitSensor(*data, unit, group);
    EXPECT_FLOAT_EQ(entry->params[1], 0.25f);
    group.prevFormation = 4;
    types[0].shape[0] = 9.0f;
    UpdateArmyUnitSensor(*data, unit, group);
    EXPECT_FLOAT_EQ(entry->params[0], 4.0f);
    group.formation = 5;
    UpdateArmyUnitSensor(*data, unit, group);
    EXPECT_EQ(entry->shapeKind, 0);
    EXPECT_FLOAT_EQ(entry->params[0], 0.0f);
    EXPECT_FLOAT_EQ(entry->transform.m[1][3], 3.0f);
    group.prevFormation = 5;

    struct Case {
        uint8_t relocating, routeMode, dead, running, paused;
        uint8_t enabled;
    };
    const Case cases[] = {
        {0, 1, 0, 1, 0, 1}, {1, 1, 0, 1, 0, 0}, {0, 0, 0, 1, 0, 0},
        {0, 1, 1, 1, 0, 0}, {0, 1, 0, 0, 0, 0}, {0, 1, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        group.relocating = c.relocating;
        group.routeMode = c.routeMode;
        unit.dead = c.dead;
        data->m_battleRunning = c.running;
        data->m_paused = c.paused;
        UpdateArmyUnitSensor(*data, unit, group);
        EXPECT_EQ(entry->enable, c.enabled) << int(c.relocating) << int(c.routeMode) << int(c.dead)
                                            << int(c.running) << int(c.paused);
    }
    data->m_paused = 0;
    unit.dead = 0;
    RemoveArmyUnitBodyCol(*data, unit);
}

}  // namespace
}  // namespace vesk
