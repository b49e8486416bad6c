// The army units' statuses: entries by stack mode, refused parameters, a full record, totals
// rebuilt by the frame (none at frame time 0), timed entries ending, a poison's interval ticks
// (all of them even when it ends early, at most 255), pausing, and the status queries.
#include "game/army/army_statuses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_groups.h"
#include "game/data/army/army_add_status.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/cmd_eff_config.h"
#include "tests/support/army_actions.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/army_ai_table.h"
#include "tests/support/army_fight.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr uint32_t kPoisonCmd = "cmd_interval_poison"_h;

class ArmyStatusTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        data->run.skillTable = 1;
        cmds = std::make_unique<test::ArmyAiTableScope>(root.Root());
        cmds->AddSequence("poison_seq"_h, {kPoisonCmd});
        cmds->Install();
        for (uint32_t slot : {0u, 1u}) {
            ARMY_BTL_UNIT& unit = data->unitTable.units[slot];
            unit.handle = ArmySlotHandle::Make(1, slot).value;
            ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[slot];
            soldier.handle = ArmySlotHandle::Make(1, slot).value;
            soldier.unit = unit.handle;
            unit.soldiers[0] = soldier.handle;
        }
        owner = data->unitTable.units[0].handle;
        source = data->unitTable.units[1].handle;
        record = CreateUnitStatus(data->statuses, owner);
        ASSERT_NE(record, 0u);
    }
    void TearDown() override {
        if (auto* table = Table()) {
            table->m_statuses.Clear();
            table->ClearLoaded();
        }
        ReleaseArmyBattleData();
        cmds.reset();
        FieldWorldFixture::TearDown();
    }
    GDSArmyBattleAddStatus* Table() {
        return root.Root().GetTable<GDSArmyBattleAddStatus>(GameDataSlot::ArmyBattleAddStatusConfig);
    }
    // A status of one parameter: kind, value, interval, time, timed, stack mode; the interval
    // and end hooks are the poison's when `poison` is set.
    void AddRecord(uint32_t id, int32_t kind, float value, float interval, float time, uint8_t timed, uint8_t stack,
                   bool poison = false) {
        params.push_back(std::make_unique<ArmyAddStatusParam>(
            ArmyAddStatusParam{static_cast<uint32_t>(kind), value, interval, time, timed, stack, 0}));
        ArmyAddStatusRecord r{};
        r.id = id;
        r.params = params.back().get();
        r.paramCount = 1;
        if (poison) {
            r.value5 = "ArmyAddStatusEndFunc"_h;
            r.value6 = "ArmyIntervalPoison"_h;
        }
        records.push_back(r);
        std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        Table()->m_statuses.Init(records.data(), static_cast<uint32_t>(records.size()));
        Table()->MarkLoaded(nullptr, 0);
    }
    uint32_t CountPoisonCmds() const {
        uint32_t n = 0;
        for (const ARMY_BTL_CMD& cmd : data->cmdPool.cmds) n += cmd.handle != 0 && cmd.cmdId == kPoisonCmd ? 1 : 0;
        return n;
    }
    ARMY_BTL_UNIT_STATUS& Record() { return *GetUnitStatus(data->statuses, record); }
    uint32_t Entries() {
        uint32_t n = 0;
        for (const ARMY_BTL_STATUS_ENTRY& e : Record().entries) n += e.handle != 0 ? 1 : 0;
        return n;
    }
    bool Add(uint32_t id, float value = 0.0f, float time = 0.0f) {
        return AddUnitStatus(data->statuses, record, {id, source, value, time});
    }

    CArmyBattleData* data = nullptr;
    std::unique_ptr<test::ArmyAiTableScope> cmds;
    std::vector<std::unique_ptr<ArmyAddStatusParam>> params;
    std::vector<ArmyAddStatusRecord> records;
    uint32_t owner = 0, source = 0, record = 0;
};

TEST_F(ArmyStatusTest, StackModesKeepRefreshOrAddEntriesAndTheFrameSumsThem) {
    AddRecord(1, kArmyStatusAttackUp, 10.0f, 0.0f, 0.0f, 0, 0);  // keep
    AddRecord(2, kArmyStatusDefenceUp, 10.0f, 0.0f, 0.0f, 0, 1);  // another entry
    AddRecord(3, kArmyStatusAttackDown, 10.0f, 0.0f, 0.0f, 0, 3);  // stack
    EXPECT_TRUE(Add(1));
    EXPECT_FALSE(Add(1));
    EXPECT_TRUE(Add(2));
    EXPECT_TRUE(Add(2, 5.0f));
    EXPECT_TRUE(Add(3));
    EXPECT_TRUE(Add(3, 4.0f));
    EXPECT_EQ(Entries(), 4u);
    UpdateArmyStatuses(*data, 0.1f);
    EXPECT_EQ(GetStatusTotal(data->statuses, record, kArmyStatusAttackUp), 10.0f);
    EXPECT_EQ(GetStatusTotal(data->statuses, record, kArmyStatusDefenceUp), 15.0f);
    EXPECT_EQ(GetStatusTotal(data->statuses, record, kArmyStatusAttackDown), 14.0f);
    EXPECT_TRUE(HasUnitStatusKind(data->statuses, record, kArmyStatusDefenceUp));
    EXPECT_FALSE(HasUnitStatusKind(data->statuses, record, kArmyStatusCannotFall));
    EXPECT_TRUE(HasActiveStatusId(data->statuses, record, 3));
    EXPECT_EQ(GetStatusValue(data->statuses, record, kArmyStatusDefenceUp, source), 15.0f);
    EXPECT_EQ(GetStatusValue(data->statuses, record, kArmyStatusDefenceUp, 99), 0.0f);
    // Ended, the entries are wound up on the next frame and leave their totals.
    EndStatusById(data->statuses, record, 2);
    UpdateArmyStatuses(*data, 0.1f);
    EXPECT_EQ(GetStatusTotal(data->statuses, record, kArmyStatusDefenceUp), 0.0f);
    EXPECT_EQ(Entries(), 2u);
    // No frame time: nothing is rebuilt.
    EndStatusById(data->statuses, record, 1);
    UpdateArmyStatuses(*data, 0.0f);
    EXPECT_EQ(GetStatusTotal(data->statuses, record, kArmyStatusAttackUp), 10.0f);
    EXPECT_EQ(GetStatusTotal(data->statuses, 0, kArmyStatusAttackUp), 0.0f);
}

// A rush started in a troop of the unit's own (one with a merge target) runs that troop at its
// base speed raised by the speed statuses and resets its move state; the rush's end sends the
// unit back and the troop's speed to its base. A troop without a merge target keeps its speed.
TEST_F(ArmyStatusTest, ARushRunsTheUnitsOwnTroopFasterUntilItEnds) {
    constexpr uint32_t kRush = "skill_rush_01"_h;
    AddRecord(kRush, 9, 50.0f, 0.0f, 0.0f, 0, 1);
    ARMY_BTL_GROUP& own = data->groups[2];
    own.handle = ArmySlotHandle::Make(1, 2).value;
    own.speed = own.baseSpeed = 4.0f;
    own.moveState = 1;
    data->unitTable.units[0].group = own.handle;
    ASSERT_TRUE(Add(kRush));
    UpdateArmyStatuses(*data, 0.1f);
    EXPECT_FLOAT_EQ(own.speed, 4.0f) << "no merge target: not a rush troop";
    EndStatusById(data->statuses, record, kRush);
    UpdateArmyStatuses(*data, 0.1f);
    own.mergeTarget = ArmySlotHandle::Make(1, 3).value;
    data->unitTable.units[0].mergeRequest = 0;
    ASSERT_TRUE(Add(kRush));
    UpdateArmyStatuses(*data, 0.1f);
    EXPECT_FLOAT_EQ(own.speed, 6.0f);
    EXPECT_EQ(own.moveState, 0);
    UpdateArmyStatuses(*data, 0.1f);  // only its start sets the speed
    own.speed = 5.0f;
    UpdateArmyStatuses(*data, 0.1f);
    EXPECT_FLOAT_EQ(own.speed, 5.0f);
    EndStatusById(data->statuses, record, kRush);
    UpdateArmyStatuses(*data, 0.1f);
    EXPECT_EQ(data->unitTable.units[0].mergeRequest, 1);
    EXPECT_FLOAT_EQ(own.speed, 4.0f);
}

// A status that names a state label puts it on its owner's soldiers' characters while it runs
// and takes it off when it ends; the loop effect shown is the strongest running kind's (the
// higher priority, a tie keeps the lower kind) and is let go once no running kind has one.
TEST_F(ArmyStatusTest, AStatusCarriesItsStateLabelAndTheStrongestKindsLoopEffect) {
    RES_EA_ACT_DATA acts;
    ASSERT_TRUE(test::InstallArmyActionData(*data, "armyCommonAct"_h, {}, acts, {"poisoned"}));
    EaActStartDesc desc;
    desc.dataId = "armyCommonAct"_h;
    ARMY_BTL_CHARA& chara = data->charas[0];
    chara.handle = ArmySlotHandle::Make(1, 0).value;
    chara.actionPlayer = data->charaActions.FindOrAddEaActData(desc);
    ASSERT_NE(chara.actionPlayer, 0u);
    data->unitTable.soldiers[0].chara = chara.handle;
    const auto labelled = [&] {
        const EA_ACT_PLAYER* player = data->charaActions.FindPlayer(chara.actionPlayer);
        for (uint32_t i = 0; player != nullptr && i < kEaActPriorityEntries; ++i)
            if (player->priority[i].typeId == "poisoned"_h) return true;
        return false;
    };
    AddRecord(1, kArmyStatusAttackUp, 1.0f, 0.0f, 0.0f, 0, 1);
    AddRecord(2, kArmyStatusDefenceUp, 1.0f, 0.0f, 0.0f, 0, 1);
    AddRecord(3, kArmyStatusAttackDown, 1.0f, 0.0f, 0.0f, 0, 1);
    for (ArmyAddStatusRecord& r : records) r.value7 = r.id == 1 ? "poisoned"_h : 0u;
    // Loop effects: attack up priority 3, defence up 5, attack down 5 (a tie with defence up).
    GDSCmdEffConfig* effects = root.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    ASSERT_NE(effects, nullptr);
    std::vector<ArmyStatusEffectDefine> defines;
    for (const auto& [kind, priority] : std::vector<std::pair<int32_t, uint8_t>>{
             {kArmyStatusAttackUp, 3}, {kArmyStatusDefenceUp, 5}, {kArmyStatusAttackDown, 5}}) {
        ArmyStatusEffectDefine d{};
        d.id = static_cast<uint32_t>(kind);
        d.value2 = priority;
        d.phases[1].value = 0x100 + kind;
        defines.push_back(d);
    }
    std::sort(defines.begin(), defines.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    effects->m_armyStatusDefines.Init(defines.data(), static_cast<uint32_t>(defines.size()));
    effects->MarkLoaded(nullptr, 0);

    ASSERT_TRUE(Add(1));
    UpdateArmyStatuses(*data, 0.1f);
    EXPECT_TRUE(labelled());
    EXPECT_EQ(Record().effectKind, kArmyStatusAttackUp);
    ASSERT_TRUE(Add(3));
    ASSERT_TRUE(Add(2));
    UpdateArmyStatuses(*data, 0.1f);
    EXPECT_EQ(Record().effectKind, std::min(kArmyStatusDefenceUp, kArmyStatusAttackDown));
    EndStatusById(data->statuses, record, 1);
    EndStatusById(data->statuses, record, 2);
    EndStatusById(data->statuses, record, 3);
    UpdateArmyStatuses(*data, 0.1f);
    UpdateArmyStatuses(*data, 0.1f);
    EXPECT_FALSE(labelled());
    EXPECT_EQ(Record().effectKind, -1);

    effects->m_armyStatusDefines.Clear();
    effects->ClearLoaded();
    ReleaseArmyBattleData();
    acts.Release();
    ASSERT_TRUE(CreateArmyBattleData());
    data = GetArmyBattleManager().m_pData;
}

// A confusion turns the owner's enemy troop to the other side while it runs and back when it
// ends; an ally troop keeps its side.
TEST_F(ArmyStatusTest, AConfusedEnemyTroopFightsForTheOtherSideUntilItEnds) {
    AddRecord(7, kArmyStatusConfusion, 1.0f, 0.0f, 0.0f, 0, 1);
    ARMY_BTL_UNIT& unit = data->unitTable.units[0];
    ARMY_BTL_GROUP& troop = data->groups[2];
    troop.handle = ArmySlotHandle::Make(1, 2).value;
    troop.members[0] = unit.handle;
    troop.memberCount = 1;
    unit.group = troop.handle;
    troop.side = 0x04;
    unit.sideFlags = unit.startSide = 0x04;
    ASSERT_TRUE(Add(7));
    UpdateArmyStatuses(*data, 0.1f);
    EXPECT_EQ(troop.side, 0x02);
    EXPECT_EQ(unit.sideFlags, 0x02u);
    EndStatusById(data->statuses, record, 7);
    UpdateArmyStatuses(*data, 0.1f);
    EXPECT_EQ(troop.side, 0x04);
    EXPECT_EQ(unit.sideFlags, 0x04u);
    troop.side = 0x02;
    unit.sideFlags = unit.startSide = 0x02;
    ASSERT_TRUE(Add(7));
    UpdateArmyStatuses(*data, 0.1f);
    EXPECT_EQ(troop.side, 0x02);
}

TEST_F(ArmyStatusTest, RefusedParametersAndAFullRecordAddNothing) {
    AddRecord(1, kArmyStatusAttackUp, 1.0f, 0.0f, 0.0f, 1, 1);  // timed without a time
    AddRecord(2, 18, 1.0f, 0.0f, 0.0f, 0, 1);  // no such kind
    AddRecord(3, kArmyStatusAttackUp, 1.0f, 0.0f, 0.0f, 0, 1);
    EXPECT_FALSE(Add(1));
    EXPECT_TRUE(Add(1, 0.0f, 2.0f));  // the request's time makes it
    EXPECT_FALSE(Add(2));
    EXPECT_FALSE(Add(99));
    EXPECT_FALSE(AddUnitStatus(data->statuses, 0, {3, source, 0.0f, 0.0f}));
    for (uint32_t i = 1; i < kArmyStatusEntries; ++i) EXPECT_TRUE(Add(3));
    EXPECT_FALSE(Add(3));  // the seventeenth
    EXPECT_EQ(Entries(), kArmyStatusEntries);
}

TEST_F(ArmyStatusTest, ATimedStatusEndsOnItsTimerAndAPausedOneWaits) {
    AddRecord(1, kArmyStatusCannotFall, 1.0f, 0.0f, 1.0f, 1, 1);
    ASSERT_TRUE(Add(1));
    UpdateArmyStatuses(*data, 0.1f);
    EXPECT_TRUE(HasUnitStatusKind(data->statuses, record, kArmyStatusCannotFall));
    PauseUnitStatusTimers(data->statuses, record, true);
    for (int i = 0; i < 20; ++i) UpdateArmyStatuses(*data, 0.1f);
    EXPECT_EQ(Entries(), 1u);
    PauseUnitStatusTimers(data->statuses, record, false);
    for (int i = 0; i < 12; ++i) UpdateArmyStatuses(*data, 0.1f);
    EXPECT_FALSE(HasUnitStatusKind(data->statuses, record, kArmyStatusCannotFall));
    EXPECT_EQ(Entries(), 0u);
}

TEST_F(ArmyStatusTest, APoisonStrikesEachIntervalAndDealsEveryTickWhenItEndsEarly) {
    AddRecord(1, 5, 0.0f, 1.0f, 5.0f, 1, 1, true);
    ASSERT_TRUE(Add(1));
    UpdateArmyStatuses(*data, 0.01f);  // started
    const ARMY_BTL_STATUS_ENTRY& entry = Record().entries[0];
    EXPECT_EQ(entry.tickTotal, 5);
    for (int i = 0; i < 25; ++i) UpdateArmyStatuses(*data, 0.1f);  // 2.5 s
    EXPECT_EQ(entry.ticksDone, 2);
    EXPECT_EQ(CountPoisonCmds(), 2u);
    EndStatusById(data->statuses, record, 1);
    UpdateArmyStatuses(*data, 0.1f);
    EXPECT_EQ(CountPoisonCmds(), 5u);
    EXPECT_EQ(Entries(), 0u);
    // The tick count saturates and a zero interval gives none.
    EXPECT_EQ(ArmyStatusTickTotal(300.0f, 1.0f), 255);
    EXPECT_EQ(ArmyStatusTickTotal(5.0f, 0.0f), 0);
    EXPECT_EQ(ArmyStatusTickTotal(5.0f, -1.0f), 0);
}

// Over the battle's own frames: the poison goes on once the unit that applied it has gone (its
// commands then carry no source soldier); it strikes nothing while the poisoned unit has no leader.
TEST_F(ArmyStatusTest, APoisonOutlivesItsSourceButNeedsItsTargetsLeader) {
    test::StartArmyFight(*data);
    AddRecord(1, 5, 0.0f, 1.0f, 5.0f, 1, 1, true);
    ASSERT_TRUE(Add(1));
    std::map<uint32_t, ARMY_BTL_CMD> made;  // every poison command seen, by handle
    auto frames = [&](int count, float dt) {
        for (int i = 0; i < count; ++i) {
            StepArmyBattleData(*data, dt);
            for (const ARMY_BTL_CMD& cmd : data->cmdPool.cmds)
                if (cmd.handle != 0 && cmd.cmdId == kPoisonCmd) made.emplace(cmd.handle, cmd);
        }
    };
    frames(1, 0.01f);  // started
    data->unitTable.units[1].handle = 0;  // the source unit has gone
    frames(11, 0.1f);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made.begin()->second.source.handle, 0u);
    EXPECT_EQ(made.begin()->second.target.handle, data->unitTable.soldiers[0].handle);
    EXPECT_EQ(made.begin()->second.target.part, 8u);
    data->unitTable.soldiers[0].handle = 0;  // the poisoned unit's leader has gone
    frames(10, 0.1f);
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(Record().entries[0].ticksDone, 1);
}

TEST_F(ArmyStatusTest, RecordsComeFromTheTableUntilItIsFull) {
    uint32_t made = 1;
    while (CreateUnitStatus(data->statuses, owner) != 0) ++made;
    EXPECT_EQ(made, kArmyStatusSlots);
    EXPECT_EQ(GetUnitStatus(data->statuses, record ^ 0x10000u), nullptr);
    ClearUnitStatus(data->statuses, Record());
    EXPECT_EQ(GetUnitStatus(data->statuses, record), nullptr);
    EXPECT_NE(CreateUnitStatus(data->statuses, owner), 0u);
}

}  // namespace
}  // namespace vesk
