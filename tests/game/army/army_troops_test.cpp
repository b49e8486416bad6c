// The army troops' frame: an enemy unit without soldiers leaves its troop with its reward and the
// emptied troop goes (the high-water count following), a player unit without soldiers falls and
// is announced once (not when a revive is on its way), hit-point changes fire the troop triggers,
// the rejoining fade runs its three phases, nothing moves at frame time 0; and a unit's release
// keeping its state (a fifth kept unit's status record cleared).
#include "game/army/units/army_troops.h"

#include <gtest/gtest.h>

#include "game/data/army/army_ai_data.h"

#include <vector>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_generate.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/army_global_param.h"
#include "game/army/units/army_unit_damage.h"
#include "game/data/army/army_common_info.h"
#include "game/field/hud/world_hud.h"
#include "game/menu/battle/battle_popups.h"
#include "game/world/info_queue.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/army_ai_table.h"
#include "tests/support/army_fight.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr float kTroopDt = 0.1f;

class ArmyTroopTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        InitInfoQueues(*world);
        GetArmyBattleGlobalParam() = CArmyBattleGlobalParam{};
        for (uint8_t kind : {kArmyTriggerTroopHpChanged, kArmyTriggerPlayerTroopHpChanged, kArmyTriggerPlayerUnitFell,
                             kArmyTriggerEnemyTroopEngaged})
            missionRows.push_back(TriggerRow{kind, 0, 1, 0, 0, 0, nullptr});
        Missions().m_rows.Init(missionRows.data(), static_cast<uint32_t>(missionRows.size()));
        Missions().MarkLoaded(nullptr, 0);
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        playerTroop = AddArmyGroup(*data, "player"_h, {}, 0.0f);
        GetArmyTroop(*data, playerTroop)->side = 0x01;
        data->unitTable.running = 1;
        TakeQueued();
    }
    void TearDown() override {
        ReleaseArmyBattleData();
        Missions().m_rows.Clear();
        Missions().ClearLoaded();
        FieldWorldFixture::TearDown();
    }
    GDSTriggerConfig& Missions() {
        return *root.Root().GetTable<GDSTriggerConfig>(GameDataSlot::ArmyBattleMissionTriggerConfig);
    }
    uint32_t AddTroop(uint32_t id, uint8_t side) {
        const uint32_t handle = AddArmyGroup(*data, id, {}, 0.0f);
        GetArmyTroop(*data, handle)->side = side;
        GetArmyTroop(*data, handle)->kind = 1;
        return handle;
    }
    // A unit of `soldiers` soldiers in the troop; each soldier shown by an army character.
    ARMY_BTL_UNIT& MakeUnit(uint32_t slot, uint32_t troop, uint32_t side, uint32_t soldiers) {
        ARMY_BTL_UNIT& unit = data->unitTable.units[slot];
        unit.handle = ArmySlotHandle::Make(4, slot).value;
        unit.sideFlags = side;
        unit.hp = unit.maxHp = 100.0f;
        unit.group = troop;
        unit.soldierSteps = static_cast<uint8_t>(soldiers);
        unit.charaParamId = 0x77;
        for (uint32_t i = 0; i < soldiers; ++i) {
            ARMY_BTL_SOLDIER_SETUP setup;
            setup.unit = unit.handle;
            setup.sideFlags = side;
            setup.leader = i == 0 ? 1 : 0;
            const uint32_t handle = CreateArmySoldier(*data, setup);
            const uint32_t charaSlot = handle & 0xFFFFu;
            data->charas[charaSlot].handle = ArmySlotHandle::Make(1, charaSlot).value;
            GetArmySoldier(*data, handle)->chara = data->charas[charaSlot].handle;
            AddUnitSoldier(unit, handle);
        }
        AddTroopUnit(*GetArmyTroop(*data, troop), unit.handle);
        return unit;
    }
    void KillAll(ARMY_BTL_UNIT& unit) {
        for (uint32_t& s : unit.soldiers) {
            if (ARMY_BTL_SOLDIER* soldier = GetArmySoldier(*data, s)) ReleaseArmySoldier(*data, *soldier);
            s = 0;
        }
    }
    uint32_t Announcements(uint32_t text) {
        uint32_t n = 0;
        InfoQueue& log = world->GetInfoQueue(kInfoQueueAnnounceLog);
        for (const INFO_QUEUE_ENTRY* e = log.pending; e != nullptr; e = e->next)
            n += static_cast<const ANNOUNCE_LOG_MESSAGE*>(e->data)->values[0] == text ? 1 : 0;
        return n;
    }
    std::vector<uint32_t> FiredKinds() {
        std::vector<uint32_t> out;
        for (const TRIGGER_SCRIPT_ENTRY& e : TakeQueued()) out.push_back(e.kind);
        return out;
    }
    CPlayData::PERMANENT& Play() { return root.Data().playData.m_Permanent; }

    std::vector<TriggerRow> missionRows;
    CArmyBattleData* data = nullptr;
    uint32_t playerTroop = 0;
};

TEST_F(ArmyTroopTest, AnEnemyUnitWithoutSoldiersLeavesWithItsRewardAndItsEmptiedTroopGoes) {
    const uint32_t troop = AddTroop(0x51, 0x04);
    const uint32_t spare = AddTroop(0x52, 0x04);
    ARMY_BTL_UNIT& unit = MakeUnit(10, troop, 0x14, 3);  // one figure: announced
    MakeUnit(11, spare, 0x04, 1);
    unit.hasArmyInfo = 1;
    unit.goldBase = 10;
    unit.level = 1;
    const uint32_t handle = unit.handle;
    GetArmyBattleGlobalParam().obtainGoldRandomRange = 0;
    Play().money = 0;
    UpdateArmyTroops(*data, kTroopDt);
    EXPECT_NE(GetArmyUnit(*data, handle), nullptr);
    KillAll(unit);
    ResetBattlePopups(GetBattlePopupTable());
    const varo::TVector3 troopAt = GetArmyTroop(*data, troop)->position;
    UpdateArmyTroops(*data, kTroopDt);
    EXPECT_EQ(GetArmyUnit(*data, handle), nullptr);
    EXPECT_EQ(data->unitTable.units[10].handle, 0u);
    EXPECT_EQ(Announcements("announce_log_died_enemy"_h), 1u);
    // Its defeat pops up at its troop.
    ASSERT_EQ(GetBattlePopupTable().usedCount, 1u);
    for (const BattlePopup& popup : GetBattlePopupTable().popups) {
        if (!popup.handle) continue;
        EXPECT_EQ(popup.kind, kPopupCrush);
        EXPECT_FLOAT_EQ(popup.basePosition.x, troopAt.x);
        EXPECT_FLOAT_EQ(popup.basePosition.z, troopAt.z);
    }
    ResetBattlePopups(GetBattlePopupTable());
    EXPECT_GT(Play().money, 0);
    // Its troop had no unit left and went; the high-water count stays above the spare troop.
    EXPECT_EQ(GetArmyTroop(*data, troop), nullptr);
    EXPECT_EQ(data->groupHighWater, 3u);
    ReleaseArmyTroop(*data, *GetArmyTroop(*data, spare));
    EXPECT_EQ(data->groupHighWater, 1u);
    // A troop still waiting for its first unit stays.
    const uint32_t waiting = AddTroop(0x53, 0x04);
    UpdateArmyTroops(*data, kTroopDt);
    EXPECT_NE(GetArmyTroop(*data, waiting), nullptr);
}

TEST_F(ArmyTroopTest, ADefeatedEnemyUnitDropsItsItemWhereItFell) {
    ArmyCommonItem item{0x601, 0, 0, 1.0f, 0, 0, 0, 1.0f, 0.0f, 0.0f};
    ArmyWeightedEntry lot[1] = {{0x601, 1}};
    ArmyItemTableRecord lottery{0x700, 1, lot, 1};
    GDSArmyBattleCommonInfo& common = *root.Root().GetTable<GDSArmyBattleCommonInfo>(GameDataSlot::ArmyBattleCommonConfig);
    common.m_items.Init(&item, 1);
    common.m_itemTables.Init(&lottery, 1);
    common.MarkLoaded(nullptr, 0);
    const uint32_t troop = AddTroop(0x51, 0x04);
    ARMY_BTL_UNIT& unit = MakeUnit(10, troop, 0x04, 1);
    unit.hasArmyInfo = 1;
    unit.dropItem = 0x700;
    unit.dropRate = 100;  // every draw below 10000 drops
    unit.position = {3.0f, 0.0f, 4.0f};
    UpdateArmyTroops(*data, kTroopDt);
    KillAll(unit);
    UpdateArmyTroops(*data, kTroopDt);
    ASSERT_EQ(data->items.droppedCount, 1u);
    EXPECT_EQ(data->items.dropped[0].itemId, 0x601u);
    EXPECT_EQ(data->items.dropped[0].position.z, 4.0f);
    common.m_items.Clear();
    common.m_itemTables.Clear();
    common.ClearLoaded();
}

TEST_F(ArmyTroopTest, APlayerUnitWithoutSoldiersFallsInItsTroopAndIsAnnouncedOnce) {
    GetArmyTroop(*data, playerTroop)->kind = 2;  // four member slots
    ARMY_BTL_UNIT& unit = MakeUnit(0, playerTroop, 0x01, 2);
    ARMY_BTL_UNIT& reviving = MakeUnit(1, playerTroop, 0x01, 1);
    data->m_playerUnit[0] = unit.handle;
    data->m_playerUnit[1] = reviving.handle;
    reviving.reviving = 1;
    UpdateArmyTroops(*data, kTroopDt);
    TakeQueued();
    KillAll(unit);
    KillAll(reviving);
    UpdateArmyTroops(*data, kTroopDt);
    UpdateArmyTroops(*data, kTroopDt);
    EXPECT_EQ(unit.dead, 1);
    EXPECT_EQ(unit.reviveTimer, GetArmyBattleGlobalParam().unitReviveTime);
    EXPECT_EQ(GetTroopUnit(*data, *GetArmyTroop(*data, playerTroop), 0), &unit);  // kept in its troop
    EXPECT_EQ(Announcements("announce_log_died_ally"_h), 1u);  // the reviving one is not announced
    EXPECT_EQ(reviving.dead, 1);
    const std::vector<uint32_t> fired = FiredKinds();
    EXPECT_EQ(std::count(fired.begin(), fired.end(), kArmyTriggerPlayerUnitFell), 2);
    EXPECT_NE(GetArmyTroop(*data, playerTroop), nullptr);  // the player's troop stays
}

// A player unit that falls while it builds a structure or summons a troop leaves them: the
// structure forgets its builder, the summoned troop stops waiting on it, the unit forgets both
// and its soldiers drop the mode's action, and the player's leader hears it through
// "cmd_build_summon_end". An enemy unit has no assignment to end; a broken structure is none.
TEST_F(ArmyTroopTest, AFallenPlayerUnitLeavesTheStructureItBuildsAndTheTroopItSummons) {
    test::ArmyAiTableScope cmds(root.Root());
    cmds.AddSequence("end_seq"_h, {"cmd_build_summon_end"_h});
    cmds.Install();
    GetArmyTroop(*data, playerTroop)->kind = 2;  // four member slots
    ARMY_BTL_UNIT& leaderUnit = MakeUnit(3, playerTroop, 0x01, 1);
    GetArmyTroop(*data, playerTroop)->leaderSoldier = leaderUnit.soldiers[0];
    ARMY_BTL_GIMMICK& structure = data->gimmicks.records[2];
    structure.handle = ArmySlotHandle::Make(1, 2).value;
    ARMY_BTL_UNIT& builder = MakeUnit(0, playerTroop, 0x01, 2);
    structure.builder = builder.handle;
    builder.building = structure.handle;
    const uint32_t summoned = AddTroop(0x61, 0x02);
    ARMY_BTL_UNIT& summonedUnit = MakeUnit(12, summoned, 0x02, 1);
    (void)summonedUnit;
    GetArmyTroop(*data, summoned)->generationId = "add_gen"_h;
    GetArmyTroop(*data, summoned)->summonUnit = ArmySlotHandle::Make(4, 1).value;
    ARMY_BTL_UNIT& summoner = MakeUnit(1, playerTroop, 0x01, 2);
    summoner.summoning = "add_gen"_h;
    ARMY_BTL_UNIT& enemy = MakeUnit(20, AddTroop(0x62, 0x04), 0x04, 1);
    enemy.building = structure.handle;
    UpdateArmyTroops(*data, kTroopDt);
    const auto endCmds = [this] {
        uint32_t n = 0;
        for (const ARMY_BTL_CMD& cmd : data->cmdPool.cmds) n += cmd.handle != 0 && cmd.cmdId == "cmd_build_summon_end"_h;
        return n;
    };
    KillAll(builder);
    KillAll(summoner);
    UpdateArmyTroops(*data, kTroopDt);
    UpdateArmyTroops(*data, kTroopDt);
    EXPECT_EQ(builder.dead, 1);
    EXPECT_EQ(structure.builder, 0u);
    EXPECT_EQ(builder.building, 0u);
    EXPECT_EQ(summoner.summoning, 0u);
    EXPECT_EQ(GetArmyTroop(*data, summoned)->summonUnit, 0u);
    EXPECT_EQ(endCmds(), 2u);
    EXPECT_FALSE(EndUnitAssignment(*data, enemy, true, true, true));  // not the player's
    EXPECT_EQ(enemy.building, structure.handle);
    // A structure already broken holds nobody.
    ARMY_BTL_UNIT& late = MakeUnit(2, playerTroop, 0x01, 1);
    structure.destroyed = 1;
    late.building = structure.handle;
    EXPECT_FALSE(EndUnitAssignment(*data, late, true, true, true));
    EXPECT_EQ(late.building, structure.handle);
}

// The assignments of a gimmick id end at its builders, of a generation id at the unit that owns
// its entry, with all three flags; what the player's troop and its units aim at the unit goes.
// A pending summon-table entry is settled by the unit table's frame once a mark ends its unit's
// assignment.
TEST_F(ArmyTroopTest, AssignmentsEndByGimmickAndGenerationAndPendingSummonsSettleOnTheFrame) {
    test::ArmyAiTableScope cmds(root.Root());
    cmds.AddSequence("end_seq"_h, {"cmd_build_summon_end"_h});
    cmds.Install();
    ARMY_BTL_GROUP& own = *GetArmyTroop(*data, playerTroop);
    own.kind = 2;
    ARMY_BTL_UNIT& leaderUnit = MakeUnit(3, playerTroop, 0x01, 1);
    own.leaderSoldier = leaderUnit.soldiers[0];
    ARMY_BTL_GIMMICK& structure = data->gimmicks.records[2];
    structure.handle = ArmySlotHandle::Make(1, 2).value;
    structure.id = "add_gim"_h;
    data->gimmicks.highWater = 3;
    ARMY_BTL_UNIT& builder = MakeUnit(0, playerTroop, 0x01, 2);
    structure.builder = builder.handle;
    builder.building = structure.handle;
    const ARMY_CMD_ACTOR_REF aimed{builder.handle, 0, kArmyActorUnit, 8};
    own.target = aimed;
    leaderUnit.target = aimed;
    EXPECT_FALSE(EndAssignmentsOfGimmick(*data, 0));
    EXPECT_FALSE(EndAssignmentsOfGimmick(*data, "other"_h));
    EXPECT_EQ(builder.building, structure.handle);
    EXPECT_TRUE(EndAssignmentsOfGimmick(*data, "add_gim"_h));
    EXPECT_EQ(builder.building, 0u);
    EXPECT_EQ(structure.builder, 0u);
    EXPECT_EQ(structure.builderReleased, 1);
    EXPECT_EQ(own.target.handle, 0u);
    EXPECT_EQ(leaderUnit.target.handle, 0u);

    // A summoner whose troop stands: its generation entry names it.
    ARMY_BTL_UNIT& summoner = MakeUnit(1, playerTroop, 0x01, 2);
    ARMY_GENERATE_ADD entry;
    entry.id = "add_gen"_h;
    entry.unitId = 0x51;
    entry.ownerUnit = summoner.handle;
    ASSERT_TRUE(AddArmyGenerate(*data, entry));
    const uint32_t summoned = AddTroop(0x61, 0x02);
    MakeUnit(12, summoned, 0x02, 1);
    GetArmyTroop(*data, summoned)->generationId = "add_gen"_h;
    GetArmyTroop(*data, summoned)->summonUnit = summoner.handle;
    summoner.summoning = "add_gen"_h;
    EXPECT_FALSE(EndAssignmentsOfGeneration(*data, "none"_h));
    EXPECT_TRUE(EndAssignmentsOfGeneration(*data, "add_gen"_h));
    EXPECT_EQ(summoner.summoning, 0u);
    EXPECT_EQ(GetArmyTroop(*data, summoned)->summonUnit, 0u);

    // Pending in the summon table while it still summons: the frame's mark settles it.
    summoner.summoning = "add_gen"_h;
    summoner.mergeRequest = 0;
    ASSERT_TRUE(AddPendingUnit(*data, ARMY_BTL_PENDING_UNIT{summoner.handle, "add_gen"_h, 1}));
    UpdateArmyTroops(*data, kTroopDt);
    ASSERT_NE(FindPendingUnit(*data, summoner.handle), nullptr);
    EXPECT_EQ(FindPendingUnit(*data, summoner.handle)->pending, 0);
    EXPECT_EQ(summoner.summoning, static_cast<uint32_t>("add_gen"_h));  // a mark only
}

// A player's unit sent off to build leaves the player's troop for an ally troop of its own (the
// old troop's AI) that walks to a place 3 ahead of it and merges back into the player's troop;
// asked to merge, the unit and its soldiers are back and the carrying troop goes, unbeaten.
TEST_F(ArmyTroopTest, AUnitSentOffToBuildRunsInATroopOfItsOwnAndMergesBack) {
    test::ArmyAiConfigScope ai(root.Root(), {0x5A1u});
    ARMY_BTL_GROUP& own = *GetArmyTroop(*data, playerTroop);
    own.aiRecord =
        root.Root().GetTable<GDSArmyBattleAiData>(GameDataSlot::ArmyBattleAiConfig)->FindArmyAi(0x5A1u);
    ASSERT_NE(own.aiRecord, nullptr);
    own.kind = 2;
    MakeUnit(3, playerTroop, 0x01, 1);
    ARMY_BTL_UNIT& builder = MakeUnit(0, playerTroop, 0x01, 2);
    builder.position = varo::TVector3(1.0f, 0.0f, 2.0f);
    builder.yaw = 0.0f;
    builder.building = ArmySlotHandle::Make(1, 2).value;
    builder.summonJob = 1;
    UpdateArmyTroops(*data, kTroopDt);
    EXPECT_EQ(builder.summonJob, 0);
    ARMY_BTL_GROUP* away = GetArmyTroop(*data, builder.group);
    ASSERT_NE(away, nullptr);
    ASSERT_NE(away->handle, playerTroop);
    EXPECT_EQ(away->mergeTarget, playerTroop);
    EXPECT_EQ(away->side, 0x02);
    EXPECT_EQ(away->aiRecord, own.aiRecord);
    EXPECT_EQ(away->buildOrder, 1);
    EXPECT_EQ(away->relocatingForSummon, 1);
    EXPECT_FLOAT_EQ(away->relocationPoint.z, 5.0f);
    EXPECT_EQ(GetArmySoldier(*data, builder.soldiers[1])->group, away->handle);
    for (const uint32_t member : own.members) EXPECT_NE(member, builder.handle);
    // Split again while away: nothing (its troop already merges elsewhere).
    EXPECT_FALSE(SplitArmyUnitGroup(*data, builder));

    const uint32_t awayHandle = away->handle;
    const uint32_t beaten = GetArmyBattleManager().m_enemyTroopsBeaten;
    builder.mergeRequest = 1;
    UpdateArmyTroops(*data, kTroopDt);
    EXPECT_EQ(builder.group, playerTroop);
    EXPECT_EQ(GetArmySoldier(*data, builder.soldiers[1])->group, playerTroop);
    EXPECT_EQ(GetArmyTroop(*data, awayHandle), nullptr);
    EXPECT_EQ(GetArmyBattleManager().m_enemyTroopsBeaten, beaten);
}

TEST_F(ArmyTroopTest, HitPointChangesFireTheTroopTriggersAndFrameTimeZeroChangesNothing) {
    const uint32_t troop = AddTroop(0x51, 0x04);
    ARMY_BTL_UNIT& enemy = MakeUnit(10, troop, 0x04, 2);
    ARMY_BTL_UNIT& own = MakeUnit(0, playerTroop, 0x01, 2);
    UpdateArmyTroops(*data, kTroopDt);
    EXPECT_TRUE(FiredKinds().empty());  // the first sums only
    enemy.hp = 50.0f;
    own.hp = 70.0f;
    UpdateArmyTroops(*data, kTroopDt);
    // The enemy troop standing by the player's is in battle by now and says so, once.
    EXPECT_EQ(FiredKinds(), (std::vector<uint32_t>{kArmyTriggerPlayerTroopHpChanged, kArmyTriggerTroopHpChanged,
                                                   kArmyTriggerEnemyTroopEngaged}));
    UpdateArmyTroops(*data, kTroopDt);
    EXPECT_TRUE(FiredKinds().empty());
    enemy.hp = 10.0f;
    KillAll(enemy);
    UpdateArmyTroops(*data, 0.0f);
    EXPECT_TRUE(FiredKinds().empty());
    EXPECT_NE(GetArmyUnit(*data, enemy.handle), nullptr);
    EXPECT_EQ(GetArmyTroop(*data, troop)->hpSum, 50.0f);
}

TEST_F(ArmyTroopTest, AnEnemyTroopThatComesIntoBattleFiresItsTriggerOnce) {
    const uint32_t enemy = AddTroop(0x52, 0x04);
    MakeUnit(10, enemy, 0x04, 2);
    MakeUnit(0, playerTroop, 0x01, 2);
    UpdateArmyTroops(*data, kTroopDt);
    EXPECT_TRUE(FiredKinds().empty());  // not in battle yet
    GetArmyTroop(*data, enemy)->inBattle = 1;
    GetArmyTroop(*data, playerTroop)->inBattle = 1;  // the player's own troop never announces
    UpdateArmyTroops(*data, kTroopDt);
    std::vector<TRIGGER_SCRIPT_ENTRY> fired = TakeQueued();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].kind, kArmyTriggerEnemyTroopEngaged);
    EXPECT_EQ(fired[0].id, 0x52u);
    UpdateArmyTroops(*data, kTroopDt);
    EXPECT_TRUE(FiredKinds().empty());
}

TEST_F(ArmyTroopTest, ARejoiningSoldierFadesOutIsErasedAndFadesBackIn) {
    ARMY_BTL_UNIT& unit = MakeUnit(0, playerTroop, 0x01, 2);
    ARMY_BTL_SOLDIER& soldier = *GetArmySoldier(*data, unit.soldiers[1]);
    ARMY_BTL_CHARA& chara = *FindArmyChara(*data, soldier.chara);
    chara.gatherState = 2;
    UpdateArmyTroops(*data, kTroopDt);
    EXPECT_EQ(chara.gatherState, 3);
    EXPECT_EQ(chara.fadeAlpha, 0.0f);
    const float step = 0.05f;
    float elapsed = 0.0f;
    while (chara.gatherState == 3 && elapsed < 5.0f) {
        UpdateArmyTroops(*data, step);
        elapsed += step;
    }
    EXPECT_EQ(chara.gatherState, 4);
    EXPECT_NEAR(elapsed, 0.5f, 0.051f);
    EXPECT_EQ(soldier.gathered[0], 1);
    while (chara.gatherState != 0 && elapsed < 5.0f) {
        UpdateArmyTroops(*data, step);
        elapsed += step;
    }
    EXPECT_NEAR(elapsed, 1.4f, 0.11f);
    EXPECT_EQ(chara.fadeAlpha, 1.0f);
}

TEST_F(ArmyTroopTest, AKeptUnitStoresItsStateOnceAndAFifthClearsItsStatusRecord) {
    std::vector<uint32_t> records;
    for (uint32_t i = 0; i < 5; ++i) {
        ARMY_BTL_UNIT& unit = MakeUnit(i, playerTroop, 0x01, 1);
        unit.missionId = 100 + i;
        unit.hp = 40.0f + static_cast<float>(i);
        unit.statusRecord = CreateUnitStatus(data->statuses, unit.handle);
        records.push_back(unit.statusRecord);
        ReleaseArmyUnit(*data, unit, true);
        EXPECT_EQ(data->unitTable.units[i].handle, 0u);
    }
    const ARMY_BTL_KEPT_UNIT* kept = FindKeptUnit(*data, "player"_h, 102);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->hp, 42.0f);
    EXPECT_EQ(GetUnitStatus(data->statuses, records[2])->paused, 1);
    EXPECT_EQ(FindKeptUnit(*data, "player"_h, 104), nullptr);
    EXPECT_EQ(GetUnitStatus(data->statuses, records[4]), nullptr);  // nothing keeps it: cleared
    // The same unit kept again takes its own entry.
    ARMY_BTL_UNIT& again = MakeUnit(6, playerTroop, 0x01, 1);
    again.missionId = 101;
    again.hp = 7.0f;
    ReleaseArmyUnit(*data, again, true);
    EXPECT_EQ(FindKeptUnit(*data, "player"_h, 101)->hp, 7.0f);
    // A unit whose troop is gone is kept nowhere and its record left as it was.
    ARMY_BTL_UNIT& orphan = MakeUnit(7, playerTroop, 0x01, 1);
    orphan.group = 0;
    orphan.missionId = 300;
    orphan.statusRecord = CreateUnitStatus(data->statuses, orphan.handle);
    const uint32_t orphanRecord = orphan.statusRecord;
    ReleaseArmyUnit(*data, orphan, true);
    ASSERT_NE(GetUnitStatus(data->statuses, orphanRecord), nullptr);
    EXPECT_EQ(GetUnitStatus(data->statuses, orphanRecord)->paused, 0);
}

TEST_F(ArmyTroopTest, TheFrameMarksOfStandingUnitsGoAndTheScratchBufferIsTakenAfresh) {
    const uint32_t troop = AddTroop("marks"_h, 0x04);
    ARMY_BTL_UNIT& standing = MakeUnit(9, troop, 0x04, 2);
    ARMY_BTL_UNIT& fallen = MakeUnit(10, troop, 0x04, 1);
    fallen.dead = 1;
    standing.frameWord = 7;
    auto charaOf = [&](uint32_t soldier) -> ARMY_BTL_CHARA& {
        return data->charas[GetArmySoldier(*data, soldier)->chara & 0xFFFFu];
    };
    for (uint32_t s : {standing.soldiers[0], standing.soldiers[1], fallen.soldiers[0]}) charaOf(s).frameFlag = 3;
    ClearArmyCharaMarks(*data);
    EXPECT_EQ(standing.frameWord, 0u);
    EXPECT_EQ(charaOf(standing.soldiers[0]).frameFlag, 2);  // only the mark bit goes
    EXPECT_EQ(charaOf(standing.soldiers[1]).frameFlag, 2);
    EXPECT_EQ(charaOf(fallen.soldiers[0]).frameFlag, 3);  // a defeated unit keeps its marks

    ASSERT_NE(data->unitTable.workBuffer, nullptr);  // taken when the battle data was made
    static_cast<uint8_t*>(data->unitTable.workBuffer)[100] = 9;
    data->unitTable.running = 1;
    ResetArmyUnitArea(*data);
    ASSERT_NE(data->unitTable.workBuffer, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(data->unitTable.workBuffer)[100], 0);
    EXPECT_EQ(data->unitTable.running, 0);
    EXPECT_EQ(data->groupHighWater, 0u);
    DestroyArmyUnitArea(*data);
    EXPECT_EQ(data->unitTable.workBuffer, nullptr);
}

// The battle's end and the data block's making leave every list of the unit area empty, the
// third four-entry one (which no battle step uses) with the kept and pending ones.
TEST_F(ArmyTroopTest, TheBattleEndAndTheAreasMakingEmptyItsKeptPendingAndSpareLists) {
    auto fill = [this] {
        const uint32_t troop = AddTroop("lists"_h, 0x04);
        MakeUnit(11, troop, 0x04, 1);
        data->unitTable.kept[2] = {4, 9, 50.0f, 0};
        data->unitTable.pendingUnits[3] = {7, 8, 1};
        data->unitTable.spare[1].words[2] = 5;
        data->unitTable.spare[3].words[0] = 6;
    };
    auto expectEmpty = [this](const char* when) {
        SCOPED_TRACE(when);
        for (const ARMY_BTL_UNIT& unit : data->unitTable.units) EXPECT_EQ(unit.handle, 0u);
        for (const ARMY_BTL_GROUP& troop : data->groups) EXPECT_EQ(troop.handle, 0u);
        for (const ARMY_BTL_KEPT_UNIT& kept : data->unitTable.kept) EXPECT_TRUE(kept.troopId == 0 && kept.unitId == 0);
        for (const ARMY_BTL_PENDING_UNIT& pending : data->unitTable.pendingUnits) EXPECT_EQ(pending.unit, 0u);
        for (const ARMY_BTL_SPARE_UNIT_ENTRY& entry : data->unitTable.spare) {
            for (const uint32_t word : entry.words) EXPECT_EQ(word, 0u);
        }
    };
    fill();
    ClearArmyUnitArea(*data);
    expectEmpty("the battle's end");
    EXPECT_NE(data->unitTable.workBuffer, nullptr);  // the scratch buffer stays until the block goes

    fill();
    ConstructArmyUnitArea(*data);
    expectEmpty("the area made");
    EXPECT_EQ(data->unitTable.workBuffer, nullptr);
    ResetArmyUnitArea(*data);  // the battle's start takes it again
    EXPECT_NE(data->unitTable.workBuffer, nullptr);
}

TEST_F(ArmyTroopTest, ATroopIsMadeFromItsSetUpAndItsAiConfigInEitherList) {
    auto* ai = root.Root().GetTable<GDSArmyBattleAiData>(GameDataSlot::ArmyBattleAiConfig);
    ArmyAiRecord plain[1] = {{0x10, nullptr, 0}};
    ArmyBossAiRecord boss[1] = {{0x20, 0, nullptr}};
    ai->m_ais.Init(plain, 1);
    ai->m_bossAis.Init(boss, 1);
    ai->MarkLoaded(nullptr, 0);
    GetArmyBattleGlobalParam().summonerWaitTime = 2.5f;
    // Slots 1-9 taken, 10 free: the high-water count follows the slot even when creation fails.
    for (uint32_t i = 1; i < 10; ++i) data->groups[i].handle = ArmySlotHandle::Make(9, i).value;
    data->groupHighWater = 3;
    ARMY_BTL_TROOP_SETUP setup;
    setup.key = 0x51;
    setup.troopId = "troop_a"_h;
    setup.flags = 0x04;
    setup.type = 2;
    setup.position = {1.0f, 2.0f, 3.0f};
    setup.angle = 0.75f;
    setup.aiConfigId = 0x99;  // in neither list: named once as bad data
    const uint32_t reports = varo::GetBadDataReportCount();
    EXPECT_EQ(CreateArmyTroop(*data, setup), 0u);
    EXPECT_EQ(CreateArmyTroop(*data, setup), 0u);
    EXPECT_EQ(varo::GetBadDataReportCount(), reports + 1);
    EXPECT_EQ(data->groupHighWater, 11u);
    EXPECT_EQ(data->groups[10].handle, 0u);
    setup.aiConfigId = 0;
    EXPECT_EQ(CreateArmyTroop(*data, setup), 0u);

    setup.aiConfigId = 0x20;  // the second list
    setup.summonUnit = 0x4444;
    const uint32_t handle = CreateArmyTroop(*data, setup);
    ASSERT_NE(handle, 0u);
    const ARMY_BTL_TROOP& troop = *GetArmyTroop(*data, handle);
    EXPECT_EQ(handle & 0xFFFFu, 10u);
    EXPECT_EQ(troop.aiRecord, nullptr);
    EXPECT_EQ(troop.bossAiRecord, &boss[0]);
    EXPECT_EQ(troop.groupId, setup.troopId);
    EXPECT_EQ(troop.generateKey, 0x51u);  // the key names its generation entry
    EXPECT_EQ(troop.generationId, setup.troopId);
    EXPECT_EQ(troop.kind, 2);
    EXPECT_EQ(troop.homePoint.z, 3.0f);
    EXPECT_EQ(troop.yaw, 0.75f);
    EXPECT_EQ(troop.summonWait, 2.5f);
    EXPECT_EQ(troop.summoned, 1);
    setup.aiConfigId = 0x10;
    setup.summonUnit = 0;
    const ARMY_BTL_TROOP& second = *GetArmyTroop(*data, CreateArmyTroop(*data, setup));
    EXPECT_EQ(second.aiRecord, &plain[0]);
    EXPECT_EQ(second.summoned, 0);
    EXPECT_EQ(data->groupHighWater, 12u);

    ai->m_ais.Clear();
    ai->m_bossAis.Clear();
    ai->ClearLoaded();
}

}  // namespace
}  // namespace vesk
