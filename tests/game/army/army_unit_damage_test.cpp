// Damage, healing and revival of army units: soldiers blown away step by step (the leader only
// when the unit falls), the unit kept from falling by its status, the revive commands of the
// player's passives in their order, soldiers made for the steps a heal regains, the revive of a
// fallen unit, attack and defence with statuses, and the hit effects shown on soldiers.
#include "game/army/units/army_unit_damage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/runtime/frame_clock.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_global_param.h"
#include "game/army/army_passive.h"
#include "game/data/army/army_passive_skill.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/army_ai_table.h"

namespace vesk {
namespace {

using varo::operator""_h;

class ArmyUnitDamageTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        cmds = std::make_unique<test::ArmyAiTableScope>(root.Root());
        cmds->AddSequence("revives"_h, {kArmyCmdReviveOnce, kArmyCmdReviveFriendTarget, kArmyCmdReviveFriendOwn,
                                        kArmyCmdDeadHealFriend});
        cmds->Install();
        // The player's troop in slot 0, led by a soldier of its own.
        playerTroop = AddArmyGroup(*data, "player"_h, {}, 0.0f);
        GetArmyTroop(*data, playerTroop)->leaderSoldier = 0;
    }
    void TearDown() override {
        if (auto* table = Passives()) {
            table->m_skills.Clear();
            table->ClearLoaded();
        }
        ReleaseArmyBattleData();
        cmds.reset();
        FieldWorldFixture::TearDown();
    }
    GDSArmyBattlePassiveSkillInfo* Passives() {
        return root.Root().GetTable<GDSArmyBattlePassiveSkillInfo>(GameDataSlot::ArmyBattlePassiveSkillConfig);
    }
    // A unit of `steps` soldiers at full `hp` (soldier 0 its leader) in the troop.
    ARMY_BTL_UNIT& MakeUnit(uint32_t slot, uint32_t side, float hp, uint8_t steps, uint32_t troop = 0) {
        ARMY_BTL_UNIT& unit = data->unitTable.units[slot];
        unit.handle = ArmySlotHandle::Make(2, slot).value;
        unit.sideFlags = side;
        unit.hp = unit.maxHp = hp;
        unit.soldierSteps = steps;
        unit.group = troop;
        unit.position = {0.0f, 0.0f, 5.0f};
        for (uint8_t i = 0; i < steps; ++i) {
            ARMY_BTL_SOLDIER_SETUP setup;
            setup.unit = unit.handle;
            setup.sideFlags = side;
            setup.leader = i == 0 ? 1 : 0;
            AddUnitSoldier(unit, CreateArmySoldier(*data, setup));
        }
        return unit;
    }
    uint32_t CountSoldiers(const ARMY_BTL_UNIT& unit) {
        uint32_t n = 0;
        for (uint32_t s : unit.soldiers) n += GetArmySoldier(*data, s) != nullptr ? 1 : 0;
        return n;
    }
    uint32_t CountCmds(uint32_t cmdId, uint32_t target) const {
        uint32_t n = 0;
        for (const ARMY_BTL_CMD& cmd : data->cmdPool.cmds)
            n += cmd.handle != 0 && cmd.cmdId == cmdId && cmd.target.handle == target ? 1 : 0;
        return n;
    }
    void Damage(ARMY_BTL_UNIT& unit, float amount, uint8_t kill = 0) {
        ApplyUnitDamage(*data, unit, ARMY_UNIT_DAMAGE{amount, 0.0f, 0.0f, 0, kill});
    }

    CArmyBattleData* data = nullptr;
    std::unique_ptr<test::ArmyAiTableScope> cmds;
    std::vector<ArmyPassiveSkillRecord> skills;
    uint32_t playerTroop = 0;
};

TEST_F(ArmyUnitDamageTest, LostStepsBlowAwayTheirSoldiersInSlotOrderAndAFallTakesTheLeaderToo) {
    ARMY_BTL_UNIT& one = MakeUnit(10, 0x04, 100.0f, 1);
    Damage(one, 95.0f);
    EXPECT_EQ(CountSoldiers(one), 1u);  // one step keeps its soldier
    EXPECT_EQ(one.soldierSteps, 1);

    ARMY_BTL_UNIT& unit = MakeUnit(11, 0x04, 100.0f, 10);
    const uint32_t kept[2] = {unit.soldiers[0], unit.soldiers[4]};
    Damage(unit, 30.0f);  // 10 steps to 7
    EXPECT_EQ(unit.soldierSteps, 7);
    EXPECT_EQ(CountSoldiers(unit), 7u);
    EXPECT_EQ(unit.soldiers[0], kept[0]);  // the leader stays
    for (uint32_t i = 1; i <= 3; ++i) EXPECT_EQ(unit.soldiers[i], 0u) << i;
    EXPECT_EQ(unit.soldiers[4], kept[1]);
    EXPECT_EQ(unit.dead, 0);

    Damage(unit, 0.0f, 1);  // the kill flag takes every hit point
    EXPECT_EQ(unit.hp, 0.0f);
    EXPECT_EQ(unit.soldierSteps, 0);
    EXPECT_EQ(CountSoldiers(unit), 0u);
}

// Only the fall of a boss-bar figure (side bit 3) is presented: the manager's finishing flashes
// start lit with the slowed pick-up shot; an ordinary soldier's fall starts nothing.
TEST_F(ArmyUnitDamageTest, ABossFiguresFallStartsTheFinishingFlashes) {
    CArmyBattleManager& manager = GetArmyBattleManager();
    uint32_t slot = 20;
    for (const uint32_t side : {0x04u, 0x0Cu}) {
        manager.m_flashActive = 0;
        ARMY_BTL_UNIT& unit = MakeUnit(slot, side, 100.0f, 1);
        ARMY_BTL_CHARA& chara = data->charas[slot];
        chara.handle = ArmySlotHandle::Make(2, slot).value;
        chara.objHandle = AddObject("army_boss_figure", varo::TVector3(0.0f, 0.0f, 5.0f));
        GetArmySoldier(*data, unit.soldiers[0])->chara = chara.handle;
        ++slot;
        Damage(unit, 0.0f, 1);
        EXPECT_EQ(CountSoldiers(unit), 0u) << side;
        EXPECT_EQ(manager.m_flashActive, side == 0x0Cu ? 1 : 0) << side;
        EXPECT_EQ(manager.m_flashLit, manager.m_flashActive) << side;
    }
    manager.m_flashActive = manager.m_flashLit = 0;
    varo::SetGlobalTimeScale(1.0f);
}

// A unit's mode ends with its mode words, so it commands again once merged; a unit in neither
// mode only asks to merge.
TEST_F(ArmyUnitDamageTest, EndingAUnitsModeAsksItToMergeEitherWay) {
    ARMY_BTL_UNIT& building = MakeUnit(30, 0x04, 100.0f, 1);
    building.building = 1;
    ARMY_BTL_UNIT& idle = MakeUnit(31, 0x04, 100.0f, 1);
    EndArmyUnitMode(*data, building);
    EndArmyUnitMode(*data, idle);
    EXPECT_EQ(building.mergeRequest, 1);
    EXPECT_EQ(building.building, 0u);
    EXPECT_EQ(idle.mergeRequest, 1);
}

TEST_F(ArmyUnitDamageTest, AUnitThatCannotFallStaysAtItsFloor) {
    uint32_t slot = 12;
    for (const float maxHp : {0.5f, 200.0f}) {
        ARMY_BTL_UNIT& unit = MakeUnit(slot++, 0x04, maxHp, 1);
        unit.statusRecord = CreateUnitStatus(data->statuses, unit.handle);
        GetUnitStatus(data->statuses, unit.statusRecord)->kindMask[0] |= 1u << kArmyStatusCannotFall;
        Damage(unit, 1000.0f);
        EXPECT_EQ(unit.hp, std::min(maxHp, 1.0f)) << maxHp;
        EXPECT_EQ(CountSoldiers(unit), 1u);
        Damage(unit, 0.0f, 1);
        EXPECT_EQ(unit.hp, std::min(maxHp, 1.0f)) << maxHp;
    }
}

TEST_F(ArmyUnitDamageTest, AFallenPlayerUnitRevivesOnceByItsOwnPassiveThenByAFriends) {
    skills = {{kArmyPassiveFriendRevive, 0, 0, 0, 0, 1.0f, 0.0f, 0.0f},
              {kArmyPassiveReviveOnce, 0, 0, 0, 0, 50.0f, 0.0f, 0.0f}};
    Passives()->m_skills.Init(skills.data(), static_cast<uint32_t>(skills.size()));
    Passives()->MarkLoaded(nullptr, 0);
    ARMY_BTL_UNIT& unit = MakeUnit(0, 0x01, 100.0f, 2, playerTroop);
    ARMY_BTL_UNIT& buddy = MakeUnit(1, 0x01, 80.0f, 2, playerTroop);
    data->m_playerUnit[0] = unit.handle;
    data->m_playerUnit[1] = buddy.handle;
    GetArmyTroop(*data, playerTroop)->leaderSoldier = buddy.soldiers[0];
    unit.passive = &skills[1];
    buddy.passive = &skills[0];

    Damage(unit, 200.0f);
    unit.dead = 1;  // as the hit's fall marks it
    EXPECT_EQ(CountCmds(kArmyCmdReviveOnce, unit.handle), 1u);
    EXPECT_EQ(CountCmds(kArmyCmdReviveFriendTarget, unit.handle), 0u);
    EXPECT_EQ(unit.reviving, 1);
    EXPECT_EQ(unit.reviveOnceUsed, 1);

    // Healed back, it falls again: its own revive is used, the friend gives half its hit points.
    ApplyMilitaryForceHeal(*data, unit, kArmyCmdReviveOnce, 50.0f);
    EXPECT_EQ(unit.reviving, 0);
    Damage(unit, 200.0f);
    EXPECT_EQ(CountCmds(kArmyCmdReviveOnce, unit.handle), 1u);
    EXPECT_EQ(CountCmds(kArmyCmdReviveFriendTarget, unit.handle), 1u);
    EXPECT_EQ(CountCmds(kArmyCmdReviveFriendOwn, buddy.handle), 1u);
    EXPECT_EQ(buddy.friendReviveUsed, 1);
}

TEST_F(ArmyUnitDamageTest, AHealMakesTheSoldiersOfTheStepsItRegainsAndRevivesAFallenUnit) {
    ARMY_BTL_UNIT& unit = MakeUnit(13, 0x04, 100.0f, 10);
    Damage(unit, 75.0f);  // 3 steps left
    ASSERT_EQ(unit.soldierSteps, 3);
    ApplyMilitaryForceHeal(*data, unit, kArmyCmdForceHeal, 25.0f);
    EXPECT_EQ(unit.soldierSteps, 5);
    EXPECT_EQ(CountSoldiers(unit), 5u);
    const ARMY_BTL_SOLDIER* fourth = GetArmySoldier(*data, unit.soldiers[1]);  // the first free slot
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->leader, 0);
    EXPECT_EQ(fourth->joining, 1);
    EXPECT_EQ(fourth->joinTimer, 2.0f);
    EXPECT_EQ(fourth->joinedByForceHeal, 1);
    ApplyMilitaryForceHeal(*data, unit, kArmyCmdForceHeal, 1000.0f);
    EXPECT_EQ(unit.hp, 100.0f);  // capped at the maximum

    ARMY_BTL_UNIT& fallen = MakeUnit(16, 0x04, 100.0f, 4);
    Damage(fallen, 0.0f, 1);
    fallen.dead = 1;
    fallen.reviving = 1;
    ApplyMilitaryForceHeal(*data, fallen, kArmyCmdReviveOnce, 0.01f);
    EXPECT_EQ(fallen.soldierSteps, 1);
    const ARMY_BTL_SOLDIER* leader = GetArmySoldier(*data, fallen.soldiers[0]);
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->leader, 1);
    EXPECT_EQ(leader->joinedByForceHeal, 0);
    EXPECT_EQ(fallen.dead, 0);
    EXPECT_EQ(fallen.reviving, 0);
}

TEST_F(ArmyUnitDamageTest, AttackAndDefenceFollowTheStatusPercentagesAndHitEffectsAreCounted) {
    ARMY_BTL_UNIT& unit = MakeUnit(15, 0x04, 100.0f, 2);
    unit.attack = 50.0f;
    unit.defence = 0.0f;
    EXPECT_EQ(GetUnitAttack(*data, unit), 50.0f);
    EXPECT_EQ(GetUnitDefence(*data, unit), 1.0f);  // at least 1
    unit.statusRecord = CreateUnitStatus(data->statuses, unit.handle);
    ARMY_BTL_UNIT_STATUS& record = *GetUnitStatus(data->statuses, unit.statusRecord);
    record.totals[kArmyStatusAttackUp] = 30.0f;
    record.totals[kArmyStatusAttackDown] = 10.0f;
    EXPECT_FLOAT_EQ(GetUnitAttack(*data, unit), 60.0f);

    ARMY_BTL_SOLDIER* a = GetArmySoldier(*data, unit.soldiers[0]);
    ARMY_BTL_SOLDIER* b = GetArmySoldier(*data, unit.soldiers[1]);
    EXPECT_TRUE(CanAddSoldierHitEffect(&unit, a));
    EXPECT_FALSE(AddSoldierHitEffect(&unit, a, 0));
    EXPECT_TRUE(AddSoldierHitEffect(&unit, a, 7));
    EXPECT_FALSE(CanAddSoldierHitEffect(&unit, a));  // it shows one already
    EXPECT_FALSE(AddSoldierHitEffect(&unit, a, 8));
    unit.liveHitEffects = GetArmyBattleGlobalParam().unitHitEffectMaxNum;
    EXPECT_FALSE(CanAddSoldierHitEffect(&unit, b));
    EXPECT_FALSE(CanAddSoldierHitEffect(nullptr, b));
}

}  // namespace
}  // namespace vesk
