// The briefing's choice: the military force by option and difficulty within its cap, a missing
// mission leaving it alone, and the battle count of the party members in the battle slots.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/army_global_param.h"
#include "game/army/units/army_player_units.h"
#include "game/data/army/army_config.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/army/army_mission_info.h"
#include "game/save/access/chara_status_queries.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/army_ai_table.h"

namespace vesk {
namespace {

using varo::operator""_h;

class ArmyBriefingTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        GetArmyBattleGlobalParam() = CArmyBattleGlobalParam{};
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        mission.v1 = "mi_brief"_h;
        mission.v9 = 1000.0f;
        mission.v10 = 100.0f;
        mission.v11 = 200.0f;
        mission.v12 = 300.0f;
        Missions().m_missions.Init(&mission, 1);
        Missions().MarkLoaded(nullptr, 0);
        GetArmyBattleManager().m_missionId = "mi_brief"_h;
    }
    // The player's own group is made with the fighters' AI configuration.
    test::ArmyAiConfigScope aiConfigs{root.Root(), {"army_ai_in_fighter_01"_h}};
    void TearDown() override {
        ReleaseArmyBattleData();
        GetArmyBattleManager().m_missionId = 0;
        Missions().ClearLists();
        Missions().ClearLoaded();
        FieldWorldFixture::TearDown();
    }
    GDSArmyBattleMissionInfo& Missions() {
        return *root.Root().GetTable<GDSArmyBattleMissionInfo>(GameDataSlot::ArmyBattleMissionConfig);
    }

    ArmyBattleMissionRecord mission{};
    CArmyBattleData* data = nullptr;
};

TEST_F(ArmyBriefingTest, TheForceTakesTheChosenOptionsBonusTimesTheDifficultyRateWithinItsCap) {
    GetArmyBattleGlobalParam().millitaryForceDiffRate[1] = 2.0f;
    struct Case {
        uint8_t option, difficulty;
        float base, force;
    };
    for (const Case& c : {Case{0, 0, 1000, 1000}, Case{1, 0, 1000, 1100}, Case{3, 0, 1000, 1300}, Case{4, 0, 1000, 1000},
                          Case{2, 1, 1000, 2400}, Case{0, 7, 1000, 1000}, Case{0, 0, 1e9f, 99999}, Case{0, 0, -5, 0}}) {
        SCOPED_TRACE(int{c.option});
        mission.v9 = c.base;
        data->m_briefingOption = c.option;
        root.Data().playData.m_Permanent.m_GameDifficulty = c.difficulty;
        ApplyArmyBriefingSetting(*data, false);
        EXPECT_EQ(data->m_militaryForce, c.force);
        EXPECT_EQ(data->m_militaryForceStart, c.force);
        EXPECT_EQ(data->m_militaryForceCap, 99999.0f);
    }
    GetArmyBattleManager().m_missionId = "mi_unknown"_h;
    data->m_militaryForce = 5.0f;
    ApplyArmyBriefingSetting(*data, false);
    EXPECT_EQ(data->m_militaryForce, 5.0f);
}

TEST_F(ArmyBriefingTest, TheMembersInTheBattleSlotsCountOneBattleMoreUpToTheCap) {
    constexpr uint32_t kBriefHero = 0x3301;
    root.SetCharaParams({{kBriefHero, 0, nullptr}});
    auto& members = root.Data().partyStatus.m_InfoPermanent.partyArmyList.m_buffer;
    members[2].charaHdl = CreateCharaStatus(3, kBriefHero, 5);
    members[2].mainNo = 0;
    members[2].sortieCount = 999999999u;
    members[4].charaHdl = CreateCharaStatus(3, kBriefHero, 5);
    members[4].mainNo = 3;
    members[6].charaHdl = CreateCharaStatus(3, kBriefHero, 5);  // not in a battle slot
    members[6].lastBattleMark = 1;
    CountPartyBattles();
    EXPECT_EQ(members[2].sortieCount, 999999999u);
    EXPECT_EQ(members[2].lastBattleMark, 1);
    EXPECT_EQ(members[4].sortieCount, 1u);
    EXPECT_EQ(members[4].lastBattleMark, 1);
    EXPECT_EQ(members[6].sortieCount, 0u);
    EXPECT_EQ(members[6].lastBattleMark, 0);
}

// The army members of the main formation slots become the player's units in the player's own
// group (group slot 0, made at the mission's start place); applying the briefing again with the
// same members keeps each unit, a member gone releases its unit, and a character without its army
// records or its look gets none.
TEST_F(ArmyBriefingTest, TheArmyMembersOfTheMainSlotsBecomeThePlayersUnitsOnce) {
    constexpr uint32_t kSoldier = 0x3302;
    constexpr uint32_t kPlain = 0x3303;
    constexpr uint32_t kLook = 0x3304;
    mission.position[0] = 4.0f;
    mission.angle8 = 1.0f;
    ArmyParamRecord army{};
    army.value1 = static_cast<int32_t>(kSoldier);
    army.value3 = kArmyUnitSpear;
    army.value4 = static_cast<int32_t>(kLook);
    BattleParamRecord armyChara{};
    armyChara.charaId = kSoldier;
    armyChara.level1[0] = 200;
    auto* armyCharas = root.Root().GetTable<GDSArmyBattleCharaParam>(GameDataSlot::ArmyBattleCharaParam);
    armyCharas->m_charas[GDSArmyBattleCharaParam::kArmy].Init(&armyChara, 1);
    armyCharas->MarkLoaded(nullptr, 0);
    CHARA_BASE_INFO look{};
    look.charaId = kLook;
    auto* bases = root.Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase);
    bases->m_records.Init(&look, 1);
    bases->MarkLoaded(nullptr, 0);
    CHARA_PARAM_INFO soldierParam{};
    soldierParam.paramId = kSoldier;
    soldierParam.charaBaseId = kLook;
    soldierParam.armyBattleParams = &army;
    CHARA_PARAM_INFO plainParam{};
    plainParam.paramId = kPlain;
    plainParam.charaBaseId = kLook;
    root.SetCharaParams({soldierParam, plainParam});
    auto& members = root.Data().partyStatus.m_InfoPermanent.partyArmyList.m_buffer;
    members[0].charaHdl = CreateCharaStatus(3, kSoldier, 7);
    members[0].mainNo = 0;
    members[1].charaHdl = CreateCharaStatus(3, kPlain, 7);
    members[1].mainNo = 1;
    members[2].charaHdl = CreateCharaStatus(3, kSoldier, 7);
    members[2].mainNo = 255;  // no battle slot

    ApplyArmyBriefingSetting(*data, false);
    const ARMY_BTL_GROUP& group = data->groups[0];
    ASSERT_NE(group.handle, 0u);
    EXPECT_EQ(group.side & kArmyGroupPlayer, kArmyGroupPlayer);
    EXPECT_EQ(group.position.x, 4.0f);
    EXPECT_EQ(group.yaw, 1.0f);
    const ARMY_BTL_UNIT* unit = GetArmyUnit(*data, data->m_playerUnit[0]);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->charaStatus, members[0].charaHdl.value);
    EXPECT_EQ(unit->group, group.handle);
    EXPECT_EQ(unit->type, kArmyUnitSpear);
    EXPECT_EQ(unit->soldierCharaId, kLook);
    EXPECT_EQ(unit->baseLevel, 7);
    EXPECT_EQ(unit->playerOrder, 1);  // the kind of party slot 0
    EXPECT_EQ(unit->missionId, kSoldier);  // it goes by its character's parameter id
    EXPECT_EQ(group.members[0], unit->handle);
    EXPECT_EQ(group.memberCount, 1);
    EXPECT_EQ(group.maxHpSum, unit->maxHp);
    // Its soldiers, the first leading it, each with its figure; the group has a leader of its
    // own, the player's character, of no unit and at the group's place.
    const ARMY_BTL_SOLDIER* leader = GetArmySoldier(*data, unit->soldiers[0]);
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->leader, 1);
    EXPECT_NE(leader->chara, 0u);
    const uint32_t groupLeader = group.leaderSoldier;
    const ARMY_BTL_SOLDIER* player = GetArmySoldier(*data, groupLeader);
    ASSERT_NE(player, nullptr);
    EXPECT_NE(groupLeader, leader->handle);
    EXPECT_EQ(player->unit, 0u);
    EXPECT_EQ(player->group, group.handle);
    const ARMY_BTL_CHARA* playerChara = FindArmyChara(*data, player->chara);
    ASSERT_NE(playerChara, nullptr);
    EXPECT_EQ(playerChara->charaId, "cp00010"_h);
    EXPECT_EQ(group.leaderCharaId, "cp00010"_h);
    EXPECT_EQ(group.kind, 2);
    uint32_t soldiers = 0;
    for (uint32_t handle : unit->soldiers) soldiers += GetArmySoldier(*data, handle) != nullptr ? 1u : 0u;
    EXPECT_EQ(soldiers, unit->soldierSteps);
    for (uint32_t slot = 1; slot < 4; ++slot) EXPECT_EQ(data->m_playerUnit[slot], 0u) << slot;

    const uint32_t kept = data->m_playerUnit[0];
    const uint32_t keptLeader = leader->handle;
    ApplyArmyBriefingSetting(*data, false);
    EXPECT_EQ(data->m_playerUnit[0], kept);
    EXPECT_EQ(data->groups[0].memberCount, 1);

    members[0].mainNo = 255;
    SetUpPlayerUnits(*data);
    EXPECT_EQ(data->m_playerUnit[0], 0u);
    EXPECT_EQ(GetArmyUnit(*data, kept), nullptr);
    EXPECT_EQ(data->groups[0].memberCount, 0);
    EXPECT_EQ(GetArmySoldier(*data, keptLeader), nullptr);
    // The player's character still leads the emptied group.
    EXPECT_EQ(data->groups[0].leaderSoldier, groupLeader);

    root.SetCharaParams({});
    bases->m_records.Clear();
    bases->ClearLoaded();
    armyCharas->m_charas[GDSArmyBattleCharaParam::kArmy].Clear();
    armyCharas->ClearLoaded();
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// Applying the briefing again with the recompute flag works the statistics out anew for the
// gimmicks and the troops' member units above level 1, and for nobody without it.
TEST_F(ArmyBriefingTest, TheRecomputeFlagWorksOutTheStatsOfGimmicksAndMemberUnitsAboveLevelOne) {
    ARMY_BTL_GROUP& troop = data->groups[3];
    troop.handle = ArmySlotHandle::Make(1, 3).value;
    troop.kind = 1;
    data->groupHighWater = 4;
    auto unitAt = [&](uint32_t slot, uint8_t level) -> ARMY_BTL_UNIT& {
        ARMY_BTL_UNIT& unit = data->unitTable.units[slot];
        unit.handle = ArmySlotHandle::Make(1, slot).value;
        unit.baseLevel = unit.level = level;
        unit.fixedLevel = 1;
        unit.hasArmyParams = 1;
        unit.armyParams.attack1 = 10;
        unit.armyParams.attack99 = 110;
        return unit;
    };
    ARMY_BTL_UNIT& member = unitAt(10, 50);
    ARMY_BTL_UNIT& low = unitAt(11, 1);
    ARMY_BTL_UNIT& loose = unitAt(12, 50);  // in no troop
    troop.members[0] = member.handle;
    ARMY_BTL_GROUP& other = data->groups[2];
    other.handle = ArmySlotHandle::Make(1, 2).value;
    other.members[0] = low.handle;
    ARMY_BTL_GIMMICK& raised = data->gimmicks.records[0];
    ARMY_BTL_GIMMICK& plain = data->gimmicks.records[1];
    raised.handle = ArmyGimmickHandle::Make(1, 0);
    raised.level = 5;
    raised.skillBuilt = 1;
    plain.handle = ArmyGimmickHandle::Make(1, 1);
    plain.level = 1;
    plain.skillBuilt = 1;
    data->gimmicks.highWater = 2;

    ApplyArmyBriefingSetting(*data, false);
    EXPECT_EQ(member.attack, 0.0f);
    EXPECT_EQ(raised.effectiveLevel, 0);
    ApplyArmyBriefingSetting(*data, true);
    EXPECT_EQ(member.attack, 60.0f);
    EXPECT_EQ(low.attack, 0.0f);
    EXPECT_EQ(loose.attack, 0.0f);
    EXPECT_EQ(raised.effectiveLevel, 5);
    EXPECT_EQ(plain.effectiveLevel, 0);
    data->gimmicks.highWater = 0;
    raised = plain = ARMY_BTL_GIMMICK{};
}

// The formation heading: a quarter turn off the heading with two members (right for the player's
// side, left for any other, wrapped), the heading itself with any other count.
TEST_F(ArmyBriefingTest, TheFormationHeadingTurnsAQuarterForTwoMembers) {
    constexpr float kQuarter = 1.57079633f;
    struct Case {
        uint8_t side, members;
        float yaw, formation;
    };
    for (const Case& c : {Case{kArmyGroupPlayer, 2, 0.0f, kQuarter}, Case{0x04, 2, 0.0f, -kQuarter},
                          Case{kArmyGroupPlayer, 2, 3.0f, 3.0f + kQuarter - 2.0f * 3.14159265f},
                          Case{0x04, 1, 0.5f, 0.5f}, Case{kArmyGroupPlayer, 0, -0.5f, -0.5f}}) {
        SCOPED_TRACE(int{c.members});
        ARMY_BTL_GROUP group;
        group.side = c.side;
        group.memberCount = c.members;
        group.yaw = c.yaw;
        UpdateGroupTotals(*data, group);
        EXPECT_NEAR(group.formationYaw, c.formation, 1e-5f);
    }
}

// The group's speed is its members' mean speed (current and base); members whose records give no
// speed, or no member at all, leave the speed as it was.
TEST_F(ArmyBriefingTest, TheGroupMovesAtItsMembersMeanSpeed) {
    ARMY_BTL_GROUP group;
    group.kind = 2;
    group.speed = group.baseSpeed = 4.0f;
    UpdateGroupTotals(*data, group);
    EXPECT_FLOAT_EQ(group.speed, 4.0f);
    const float speeds[] = {3.0f, 6.0f, 0.0f};
    for (uint32_t i = 0; i < 3; ++i) {
        ARMY_BTL_UNIT& unit = data->unitTable.units[20 + i];
        unit.handle = ArmySlotHandle::Make(1, 20 + i).value;
        unit.speed = speeds[i];
        group.members[i] = unit.handle;
    }
    group.memberCount = 3;
    UpdateGroupTotals(*data, group);
    EXPECT_FLOAT_EQ(group.speed, 3.0f);
    EXPECT_FLOAT_EQ(group.baseSpeed, 3.0f);
    data->unitTable.units[20].speed = data->unitTable.units[21].speed = 0.0f;
    UpdateGroupTotals(*data, group);
    EXPECT_FLOAT_EQ(group.speed, 3.0f);
    for (uint32_t i = 0; i < 3; ++i) data->unitTable.units[20 + i] = ARMY_BTL_UNIT{};
}

}  // namespace
}  // namespace vesk
