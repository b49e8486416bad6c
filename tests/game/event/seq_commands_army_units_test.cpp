// The army battle sequence commands that act on the units and troops of the running battle: the
// end request (the first one stands), command sets given to and taken from the living units the
// selector picks, the player units' value pair, and troops and the player's army moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_generate.h"
#include "game/army/army_purpose.h"
#include "game/data/army/army_add_status.h"
#include "tests/game/event/seq_command_harness.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/army_ai_table.h"

namespace vesk {
namespace {

using test::SeqFloat;
using test::SeqInt;
using test::SeqUInt;
using varo::operator""_h;
namespace sc = seq_cmd;

constexpr uint32_t kArmyUnitsCmdSet = 7;
constexpr uint32_t kArmyUnitsOgres = "ogres"_h;

// Units 0-3 are the player's (slot 3 fallen), in troop slot 0; units 4-6 form the enemy troop
// "ogres" in slot 1 (unit 6 fallen), units 7 the second troop "ogres" in slot 2, which stands
// on the player's side flag and so is no script's troop.
class SeqArmyUnitCommandsTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        ArmyAddStatusRecord record{};
        record.id = kArmyUnitsCmdSet;
        record.params = &param;
        record.paramCount = 1;
        records.push_back(record);
        Table()->m_statuses.Init(records.data(), static_cast<uint32_t>(records.size()));
        Table()->MarkLoaded(nullptr, 0);
        for (uint32_t slot = 0; slot < 8; ++slot) {
            ARMY_BTL_UNIT& unit = data->unitTable.units[slot];
            unit.handle = ArmySlotHandle::Make(1, slot).value;
            unit.statusRecord = CreateUnitStatus(data->statuses, unit.handle);
            ASSERT_NE(unit.statusRecord, 0u);
        }
        data->unitTable.units[3].dead = 1;
        data->unitTable.units[6].dead = 1;
        for (uint32_t slot = 0; slot < kArmyPlayerUnits; ++slot) data->m_playerUnit[slot] = Unit(slot).handle;
        MakeTroop(0, 0, kArmyGroupPlayer, {0, 1, 2, 3});
        MakeTroop(1, kArmyUnitsOgres, 0x04, {4, 5, 6});
        MakeTroop(2, kArmyUnitsOgres, kArmyGroupPlayer, {7});
    }
    void TearDown() override {
        Table()->m_statuses.Clear();
        Table()->ClearLoaded();
        ReleaseArmyBattleData();
        FieldWorldFixture::TearDown();
    }
    GDSArmyBattleAddStatus* Table() {
        return root.Root().GetTable<GDSArmyBattleAddStatus>(GameDataSlot::ArmyBattleAddStatusConfig);
    }
    void MakeTroop(uint32_t slot, uint32_t id, uint8_t side, std::vector<uint32_t> units) {
        ARMY_BTL_GROUP& troop = data->groups[slot];
        troop.handle = ArmySlotHandle::Make(1, slot).value;
        troop.groupId = id;
        troop.side = side;
        for (uint32_t unit : units) AddTroopUnit(troop, Unit(unit).handle);
        data->groupHighWater = std::max(data->groupHighWater, slot + 1);
    }
    ARMY_BTL_UNIT& Unit(uint32_t slot) { return data->unitTable.units[slot]; }
    // The units (by slot) whose AI record holds the command set and has not ended it.
    std::vector<uint32_t> WithSet() {
        std::vector<uint32_t> slots;
        for (uint32_t slot = 0; slot < 8; ++slot) {
            const ARMY_BTL_UNIT_STATUS* status = GetUnitStatus(data->statuses, Unit(slot).statusRecord);
            for (const ARMY_BTL_STATUS_ENTRY& e : status->entries) {
                if (e.handle != 0 && e.statusId == kArmyUnitsCmdSet && e.ended == 0) {
                    slots.push_back(slot);
                    break;
                }
            }
        }
        return slots;
    }

    CArmyBattleData* data = nullptr;
    ArmyAddStatusParam param{static_cast<uint32_t>(kArmyStatusAttackUp), 5.0f, 0.0f, 0.0f, 0, 0, 0};
    std::vector<ArmyAddStatusRecord> records;
    test::SeqCommandHarness seq;
};

TEST_F(SeqArmyUnitCommandsTest, TheFirstEndRequestStands) {
    EXPECT_EQ(seq.Run(sc::EndArmyBattleCmd, {SeqInt(0)}), 1);
    EXPECT_EQ(data->m_result, kArmyResultFailed);
    EXPECT_EQ(seq.Run(sc::EndArmyBattleCmd, {}), 1);  // a second end leaves the first
    EXPECT_EQ(data->m_result, kArmyResultFailed);
    data->m_result = kArmyResultRunning;
    EXPECT_EQ(seq.Run(sc::EndArmyBattleCmd, {}), 1);
    EXPECT_EQ(data->m_result, kArmyResultCleared);
    CArmyBattleData* running = data;
    GetArmyBattleManager().m_pData = nullptr;
    EXPECT_EQ(seq.Run(sc::EndArmyBattleCmd, {}), 0);
    EXPECT_FALSE(seq.Empty());
    GetArmyBattleManager().m_pData = running;
}

TEST_F(SeqArmyUnitCommandsTest, CommandSetsReachTheLivingUnitsTheSelectorPicks) {
    const varo::ExprValue set = SeqUInt(kArmyUnitsCmdSet);
    const varo::ExprValue on = SeqInt(1);
    const varo::ExprValue off = SeqInt(0);
    EXPECT_EQ(seq.Run(sc::SetUnitCommandSetCmd, {set, on, on, SeqUInt(2)}), 1);
    EXPECT_EQ(WithSet(), (std::vector<uint32_t>{2}));  // only player slot 2
    EXPECT_EQ(seq.Run(sc::SetUnitCommandSetCmd, {set, off, on, SeqUInt(2)}), 1);
    EXPECT_TRUE(WithSet().empty());
    EXPECT_EQ(seq.Run(sc::SetUnitCommandSetCmd, {set, on, on, SeqUInt(9)}), 1);  // 4 or more: all
    EXPECT_EQ(WithSet(), (std::vector<uint32_t>{0, 1, 2}));  // not the fallen slot 3
    EXPECT_EQ(seq.Run(sc::SetUnitCommandSetCmd, {set, off, on}), 1);
    EXPECT_TRUE(WithSet().empty());

    // Troops: the living members of every script troop of the id; giving the set ends the mission
    // timer of the same name.
    const TimerHandle timer = StartBattleTimer(*data, kArmyUnitsCmdSet, 30.0f);
    ASSERT_NE(timer, kInvalidTimerHandle);
    EXPECT_EQ(seq.Run(sc::SetUnitCommandSetCmd, {set, on, off, SeqUInt(kArmyUnitsOgres)}), 1);
    EXPECT_EQ(WithSet(), (std::vector<uint32_t>{4, 5}));
    EXPECT_NE(data->m_timers.Get(timer)->flags & kTimerFinished, 0);  // ends at the next count-down
    EXPECT_EQ(seq.Run(sc::SetUnitCommandSetCmd, {set, off, off, SeqUInt(0)}), 1);  // 0: every troop
    EXPECT_TRUE(WithSet().empty());

    EXPECT_EQ(seq.Call(sc::SetUnitCommandSetCmd, {set, on}), sc::kSeqCommandNotHandled);
    EXPECT_TRUE(seq.Empty());
}

TEST_F(SeqArmyUnitCommandsTest, ThePlayerUnitsValuePairTakesTheValue) {
    EXPECT_EQ(seq.Run(sc::SetPlayerUnitValueCmd, {SeqInt(1), SeqFloat(0.5f)}), 1);
    EXPECT_FLOAT_EQ(Unit(1).scriptValues[0], 0.5f);
    EXPECT_FLOAT_EQ(Unit(1).scriptValues[1], 0.5f);
    EXPECT_FLOAT_EQ(Unit(0).scriptValues[0], 0.0f);
    EXPECT_EQ(seq.Run(sc::SetPlayerUnitValueCmd, {SeqInt(-1), SeqFloat(2.0f)}), 1);
    for (uint32_t slot = 0; slot < kArmyPlayerUnits; ++slot) EXPECT_FLOAT_EQ(Unit(slot).scriptValues[1], 2.0f);
    EXPECT_FLOAT_EQ(Unit(4).scriptValues[0], 0.0f);  // no player unit
    EXPECT_EQ(seq.Call(sc::SetPlayerUnitValueCmd, {SeqInt(1)}), sc::kSeqCommandNotHandled);
}

TEST_F(SeqArmyUnitCommandsTest, TroopsJumpAndThePlayersArmyStartsWhereItIsPut) {
    EXPECT_EQ(seq.Run(sc::WarpArmyTroopCmd, {SeqUInt(kArmyUnitsOgres), SeqFloat(1), SeqFloat(2), SeqFloat(3),
                                             SeqFloat(180.0f)}),
              1);
    for (uint32_t slot : {1u, 2u}) {
        const ARMY_BTL_GROUP& troop = data->groups[slot];
        EXPECT_EQ(troop.warpRequest[0], 1);
        EXPECT_EQ(troop.warpRequest[1], 1);
        EXPECT_FLOAT_EQ(troop.position.z, 3.0f);
        EXPECT_FLOAT_EQ(troop.movePoint.x, 1.0f);
        EXPECT_FLOAT_EQ(troop.yaw, 3.1415927f);
        EXPECT_FLOAT_EQ(troop.moveYaw, 3.1415927f);
    }
    EXPECT_EQ(data->groups[0].warpRequest[0], 0);

    // Troop 0: the start request, and with `now` the player's troop stands there at once.
    EXPECT_EQ(seq.Run(sc::WarpArmyTroopCmd, {SeqUInt(0), SeqFloat(4), SeqFloat(5), SeqFloat(6), SeqFloat(90.0f)}), 1);
    EXPECT_EQ(data->m_playerStart.set, 1);
    EXPECT_FLOAT_EQ(data->m_playerStart.yaw, 1.5707964f);
    EXPECT_FLOAT_EQ(data->groups[0].position.x, 0.0f);
    EXPECT_EQ(seq.Run(sc::WarpArmyTroopCmd,
                      {SeqUInt(0), SeqFloat(7), SeqFloat(8), SeqFloat(9), SeqFloat(0.0f), SeqInt(1)}),
              1);
    EXPECT_FLOAT_EQ(data->groups[0].position.x, 7.0f);
    EXPECT_FLOAT_EQ(data->groups[0].homePoint.z, 9.0f);

    // A player group made later starts at the request rather than at the mission's start.
    data->groups[0] = ARMY_BTL_GROUP{};
    ARMY_BTL_GENERATE_REQUEST request;
    request.genId = "player"_h;
    request.flags = kArmySideBitPlayerGroup;
    const test::ArmyAiConfigScope aiConfigs(root.Root(), {"army_ai_in_fighter_01"_h});
    ASSERT_TRUE(GenerateArmyGroup(*data, request));
    const ARMY_BTL_GROUP* made = FindArmyTroopById(*data, "player"_h);
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(made->position.y, 8.0f);

    EXPECT_EQ(seq.Call(sc::WarpArmyTroopCmd, {SeqUInt(0), SeqFloat(1), SeqFloat(2)}), sc::kSeqCommandNotHandled);
}

}  // namespace
}  // namespace vesk
