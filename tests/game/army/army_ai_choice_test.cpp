// The army AI's action choice over an AI table in memory: weighted entries by their share, an
// immediate entry winning, an exclusive entry dropping the ordinary ones, steps advancing when
// nothing is eligible, command sequences with their recast and group change, the control words;
// the AI conditions (requests, hit points, distance with its squared bounds, direction, allies);
// and the whole AI frame giving the same choices and commands inline and on three workers.
#include "game/army/ai/army_ai_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/random.h"
#include "engine/runtime/job_manager.h"
#include "engine/runtime/random_channels.h"
#include "engine/runtime/thread_utility.h"
#include "game/army/ai/army_ai_jobs.h"
#include "game/army/army_battle_manager.h"
#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "game/army/army_statuses.h"
#include "platform/physics/physics_scene.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/army_ai_table.h"
#include "tests/support/army_fight.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::TVector3;
using test::ArmyAiEntrySpec;

constexpr uint32_t kPattern = "boss_ai"_h;
constexpr float kChoiceDt = 0.1f;

class ArmyAiChoiceTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        test::StartArmyFight(*data);
        table = std::make_unique<test::ArmyAiTableScope>(root.Root());
    }
    void TearDown() override {
        ReleaseArmyBattleData();
        table.reset();
        FieldWorldFixture::TearDown();
    }
    // A special enemy group in the next free slot with one unit (slot `unitSlot`) of `soldiers`
    // soldiers, each shown by an army character.
    ARMY_BTL_GROUP& AddSpecialGroup(uint32_t unitSlot, uint32_t soldiers) {
        const uint32_t handle = AddArmyGroup(*data, 0x500 + unitSlot, TVector3(), 0.0f);
        ARMY_BTL_GROUP& group = *GetArmyTroop(*data, handle);
        group.side = 0x14;  // enemy, not an ordinary army
        group.kind = 1;
        group.aiPattern = kPattern;
        ARMY_BTL_UNIT& unit = data->unitTable.units[unitSlot];
        unit.handle = ArmySlotHandle::Make(1, unitSlot).value;
        unit.group = handle;
        unit.soldierSteps = static_cast<uint8_t>(soldiers);
        group.members[0] = unit.handle;
        for (uint32_t l = 0; l < soldiers; ++l) {
            const uint32_t slot = unitSlot * 10 + l;
            ARMY_BTL_SOLDIER& s = data->unitTable.soldiers[slot];
            s.handle = ArmySlotHandle::Make(1, slot).value;
            s.unit = unit.handle;
            s.chara = ArmySlotHandle::Make(1, slot).value;
            data->charas[slot].handle = s.chara;
            unit.soldiers[l] = s.handle;
        }
        return group;
    }
    // One choice for the soldier with a scratch list of `capacity`.
    void Choose(ARMY_BTL_SOLDIER& soldier, const ARMY_BTL_GROUP& group, uint32_t capacity = 23) {
        buffer.assign(capacity, nullptr);
        const ArmyAiChoiceScratch scratch{buffer.data(), capacity, &random, &snapshot};
        ChooseArmySoldierAction(*data, scratch, kChoiceDt, soldier, group);
    }

    CArmyBattleData* data = nullptr;
    std::unique_ptr<test::ArmyAiTableScope> table;
    std::vector<const BossPresetEntry*> buffer;
    varo::CPseudoRand random{7};
    ArmyAiSnapshot snapshot;
};

TEST_F(ArmyAiChoiceTest, WeightedEntriesAreChosenByTheirShare) {
    table->AddSequence("seq_a"_h, {"cmd_a"_h});
    table->AddSequence("seq_b"_h, {"cmd_b"_h});
    table->AddGroup(kPattern, 0, {ArmyAiEntrySpec{"seq_a"_h, 0, -1, 0, 1}, ArmyAiEntrySpec{"seq_b"_h, 0, -1, 0, 3}});
    table->Install();
    ARMY_BTL_GROUP& group = AddSpecialGroup(1, 1);
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[10];
    uint32_t a = 0, b = 0;
    for (int i = 0; i < 4000; ++i) {
        soldier.choice.cmdId = 0;  // the last command has run
        Choose(soldier, group);
        ASSERT_EQ(soldier.choice.cmdStartRequested, 1);
        EXPECT_FLOAT_EQ(soldier.choice.cmdTimeout, kArmyChosenCmdTimeout);
        (soldier.choice.cmdId == "cmd_a"_h ? a : b) += 1;
    }
    EXPECT_NEAR(static_cast<double>(a) / 4000.0, 0.25, 0.03);
    EXPECT_EQ(a + b, 4000u);
    // While a command is chosen nothing new is chosen; the recast timers still run down.
    soldier.choice.recastTimers[3] = 0.25f;
    const uint32_t chosen = soldier.choice.cmdId;
    Choose(soldier, group);
    EXPECT_EQ(soldier.choice.cmdId, chosen);
    EXPECT_EQ(soldier.choice.cmdStartRequested, 0);
    EXPECT_FLOAT_EQ(soldier.choice.recastTimers[3], 0.15f);
}

TEST_F(ArmyAiChoiceTest, ImmediateAndExclusiveEntriesOverruleTheWeights) {
    for (const char* name : {"a", "b", "c", "x"}) table->AddSequence(varo::HashName(name), {varo::HashName(name)});
    ArmyAiEntrySpec immediate{"c"_h, 0, -1, 5, 1};
    immediate.immediate = 1;  // off its step, and still first
    ArmyAiEntrySpec exclusive{"x"_h, 0, -1, 0, 1};
    exclusive.exclusive = 1;
    table->AddGroup(kPattern, 0, {ArmyAiEntrySpec{"a"_h, 0, -1, 0, 50}, ArmyAiEntrySpec{"b"_h, 0, -1, 0, 50}, immediate});
    table->AddGroup(kPattern, 1,
                    {ArmyAiEntrySpec{"a"_h, 0, -1, 0, 50}, ArmyAiEntrySpec{"b"_h, 0, -1, 0, 50}, exclusive,
                     ArmyAiEntrySpec{"c"_h, 0, -1, 0, 100}});
    table->Install();
    ARMY_BTL_GROUP& group = AddSpecialGroup(1, 1);
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[10];
    struct Case {
        int8_t groupNo;
        uint32_t expected;
    };
    for (const Case& c : {Case{0, "c"_h}, Case{1, "x"_h}}) {
        for (int i = 0; i < 50; ++i) {
            soldier.choice = ArmySoldierChoice{};
            soldier.choice.groupNo = c.groupNo;
            Choose(soldier, group);
            ASSERT_EQ(soldier.choice.cmdId, c.expected) << int{c.groupNo};
        }
    }
}

TEST_F(ArmyAiChoiceTest, StepsAdvanceWhileNothingIsEligible) {
    table->AddSequence("seq_a"_h, {"cmd_a"_h});
    table->AddCondition("needs_a"_h).flag4 = 1;  // request A
    table->AddGroup(kPattern, 0,
                    {ArmyAiEntrySpec{"seq_a"_h, "needs_a"_h, -1, 0, 1}, ArmyAiEntrySpec{"seq_a"_h, 0, -1, 2, 1}});
    table->Install();
    ARMY_BTL_GROUP& group = AddSpecialGroup(1, 1);
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[10];
    // Step 0 fails its condition, step 1 has nothing: the last attempt ends at step 0.
    soldier.choice.recastTimers[1] = 1.0f;
    Choose(soldier, group);
    EXPECT_EQ(soldier.choice.cmdId, 0u);
    EXPECT_EQ(soldier.choice.step, 0);
    // Off recast the entry of step 2 is still out of reach: two entries give two attempts, on
    // steps 0 and 1, and the choice ends at step 0 again.
    soldier.choice.recastTimers[1] = 0.0f;
    Choose(soldier, group);
    EXPECT_EQ(soldier.choice.cmdId, 0u);
    EXPECT_EQ(soldier.choice.step, 0);
    // On step 2 it is chosen and the step wraps past the group's largest step.
    soldier.choice.step = 2;
    Choose(soldier, group);
    EXPECT_EQ(soldier.choice.cmdId, "cmd_a"_h);
    EXPECT_EQ(soldier.choice.step, 0);
    // With request A raised the first entry holds.
    soldier.choice = ArmySoldierChoice{};
    group.unitRequest[0] = 1;
    Choose(soldier, group);
    EXPECT_EQ(soldier.choice.cmdId, "cmd_a"_h);
    EXPECT_EQ(soldier.choice.step, 1);
    // A scratch list smaller than the group gives no candidates.
    soldier.choice = ArmySoldierChoice{};
    Choose(soldier, group, 1);
    EXPECT_EQ(soldier.choice.cmdId, 0u);
}

TEST_F(ArmyAiChoiceTest, ASequenceRunsItsCommandsThenMovesToItsNextGroup) {
    table->AddSequence("combo"_h, {"cmd_1"_h, "cmd_2"_h});
    table->AddSequence("solo"_h, {"cmd_3"_h});
    ArmyAiEntrySpec combo{"combo"_h, 0, 1, 0, 1};
    combo.recastTime = 5.0f;
    table->AddGroup(kPattern, 0, {combo});
    table->AddGroup(kPattern, 1, {ArmyAiEntrySpec{"solo"_h, 0, -1, 0, 1}});
    table->Install();
    ARMY_BTL_GROUP& group = AddSpecialGroup(1, 1);
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[10];
    ArmySoldierChoice& choice = soldier.choice;
    Choose(soldier, group);
    EXPECT_EQ(choice.cmdId, "cmd_1"_h);
    choice.cmdId = 0;
    Choose(soldier, group);
    EXPECT_EQ(choice.cmdId, "cmd_2"_h);
    EXPECT_EQ(choice.subSequenceActive, 1);
    choice.cmdId = 0;
    // The end: its recast set and cleared again by the move to group 1, whose entry follows.
    Choose(soldier, group);
    EXPECT_EQ(choice.groupNo, 1);
    EXPECT_EQ(choice.subSequenceActive, 0);
    EXPECT_EQ(choice.recastTimers[0], 0.0f);
    EXPECT_EQ(choice.cmdId, "cmd_3"_h);
    // A sequence naming a command that has no record chooses nothing.
    choice = ArmySoldierChoice{};
    choice.groupNo = 3;  // no such group
    Choose(soldier, group);
    EXPECT_EQ(choice.cmdId, 0u);
}

TEST_F(ArmyAiChoiceTest, ControlWordsMoveTheStepOrTheGroupOnly) {
    table->AddGroup(kPattern, 0, {ArmyAiEntrySpec{"ai_priset_change"_h, 0, 2, 0, 1}});
    table->AddGroup(kPattern, 1, {ArmyAiEntrySpec{"ai_group_next"_h, 0, -1, 0, 1}, ArmyAiEntrySpec{"ai_group_top"_h, 0, -1, 1, 1}});
    table->Install();
    ARMY_BTL_GROUP& group = AddSpecialGroup(1, 1);
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[10];
    struct Case {
        int8_t groupNo;
        uint8_t step;
        int8_t groupAfter;
        uint8_t stepAfter;
    };
    for (const Case& c : {Case{0, 0, 2, 0}, Case{1, 0, 1, 1}, Case{1, 1, 1, 0}}) {
        soldier.choice = ArmySoldierChoice{};
        soldier.choice.groupNo = c.groupNo;
        soldier.choice.step = c.step;
        Choose(soldier, group);
        EXPECT_EQ(soldier.choice.groupNo, c.groupAfter) << int{c.groupNo} << " " << int{c.step};
        EXPECT_EQ(soldier.choice.step, c.stepAfter) << int{c.groupNo} << " " << int{c.step};
        EXPECT_EQ(soldier.choice.cmdId, 0u);
        EXPECT_EQ(soldier.choice.currentEntry, nullptr);
    }
}

TEST_F(ArmyAiChoiceTest, ConditionsTestRequestsHitPointsDistanceDirectionAndAllies) {
    table->AddCondition("near10"_h).value6 = 10.0f;
    table->AddCondition("within20"_h).value7 = 20.0f;
    table->AddCondition("below50hp"_h).value12 = 50.0f;
    table->AddCondition("front"_h).value8 = 1;
    table->AddCondition("behind"_h).value8 = 2;
    table->AddCondition("left"_h).value8 = 3;
    ArmyAiCondRecord& bOrC = table->AddCondition("bOrC"_h);
    bOrC.flag2 = 1;
    bOrC.flag3 = 1;
    table->AddCondition("twoAllies"_h).value5 = 2;
    table->Install();
    ARMY_BTL_GROUP& group = AddSpecialGroup(1, 1);
    ARMY_BTL_UNIT& lead = data->unitTable.units[1];
    lead.maxHp = 100.0f;
    lead.hp = 60.0f;
    snapshot.groups[group.handle & 0xFFFF].handle = group.handle;
    ArmyAiGroupView& view = snapshot.groups[group.handle & 0xFFFF];
    struct Case {
        uint32_t cond;
        TVector3 target;
        bool holds;
    };
    const Case cases[] = {
        {0, {}, true},
        {"army_cond_none"_h, {}, true},
        {"no_such_record"_h, {}, true},
        {"near10"_h, {0.0f, 0.0f, 10.0f}, false},  // exactly 10 away: too near
        {"near10"_h, {0.0f, 0.0f, 10.5f}, true},
        {"within20"_h, {0.0f, 0.0f, 20.0f}, false},
        {"within20"_h, {0.0f, 0.0f, 19.0f}, true},
        {"below50hp"_h, {}, false},  // 60 of 100
        {"front"_h, {0.0f, 0.0f, -5.0f}, true},  // the group, facing +z, seen from a target behind it
        {"behind"_h, {0.0f, 0.0f, 5.0f}, true},
        {"front"_h, {0.0f, 0.0f, 5.0f}, false},
        {"left"_h, {-5.0f, 0.0f, 0.0f}, false},
        {"left"_h, {5.0f, 0.0f, 0.0f}, true},
        {"bOrC"_h, {}, false},
        {"twoAllies"_h, {}, false},
    };
    for (const Case& c : cases) {
        view.targetPos = c.target;
        EXPECT_EQ(CheckArmyAiCondition(*data, c.cond, group, &snapshot), c.holds) << c.cond;
    }
    lead.hp = 40.0f;
    EXPECT_TRUE(CheckArmyAiCondition(*data, "below50hp"_h, group, &snapshot));
    group.unitRequest[2] = 1;
    EXPECT_TRUE(CheckArmyAiCondition(*data, "bOrC"_h, group, &snapshot));
    // Allies: two other groups of the side on a unit of the same enemy group, one of them ranged.
    view.targetGroup = 0x77;
    view.side = 0x14;
    for (uint32_t i : {20u, 21u, 22u}) {
        snapshot.groups[i] = ArmyAiGroupView{};
        snapshot.groups[i].handle = ArmySlotHandle::Make(1, i).value;
        snapshot.groups[i].side = 0x14;
        snapshot.groups[i].targetGroup = 0x77;
    }
    snapshot.groups[21].leadRanged = 1;
    snapshot.groups[22].leadRanged = 1;
    EXPECT_FALSE(CheckArmyAiCondition(*data, "twoAllies"_h, group, &snapshot));
    snapshot.groups[21].leadRanged = 0;
    snapshot.groups[22].leadRanged = 0;
    EXPECT_TRUE(CheckArmyAiCondition(*data, "twoAllies"_h, group, &snapshot));
    snapshot.groups[21].side = 0x21;  // the player's side
    snapshot.groups[22].targetGroup = 0x78;
    EXPECT_FALSE(CheckArmyAiCondition(*data, "twoAllies"_h, group, &snapshot));
}

// What every soldier chose and runs after each frame.
struct ArmyAiGolden {
    uint32_t cmdId, runningCmd;
    uint8_t step;
    int8_t groupNo;
    bool operator==(const ArmyAiGolden&) const = default;
};

TEST_F(ArmyAiChoiceTest, TheFrameChoosesTheSameInlineAndOnThreeWorkers) {
    for (uint32_t c = 0; c < 4; ++c) table->AddSequence(0x900 + c, {0xA00 + c});
    table->AddSequence(0x904, {0xA01, 0xA02});
    ArmyAiEntrySpec recast{0x903, 0, -1, 1, 2};
    recast.recastTime = 0.3f;
    table->AddGroup(kPattern, 0,
                    {ArmyAiEntrySpec{0x900, 0, -1, 0, 1}, ArmyAiEntrySpec{0x901, 0, -1, 0, 2},
                     ArmyAiEntrySpec{0x902, 0, 1, 1, 3}, recast});
    table->AddGroup(kPattern, 1, {ArmyAiEntrySpec{0x904, 0, 0, 0, 1}, ArmyAiEntrySpec{0x900, 0, -1, 0, 1}});
    table->Install();
    auto run = [&](bool workers) {
        ReleaseArmyBattleData();
        if (workers) {
            EXPECT_TRUE(varo::InitThreadSystem());
            EXPECT_TRUE(varo::CreateGlobalJobManager(64, 3, 64));
        }
        EXPECT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        for (uint32_t id : data->ai.jobIds) EXPECT_EQ(id != 0, workers);
        SetupArmyAi(*data);
        EXPECT_EQ(data->ai.scratch[2].choiceCapacity, 4u);
        test::StartArmyFight(*data);
        data->run.commandPool = 1;
        for (uint32_t u = 1; u <= 12; ++u) AddSpecialGroup(u, 3);
        varo::SeedRandomChannels(1234);
        std::vector<ArmyAiGolden> golden;
        for (int frame = 0; frame < 40; ++frame) {
            UpdateArmyBattleManager(0.05f);
            for (uint32_t u = 1; u <= 12; ++u) {
                for (uint32_t l = 0; l < 3; ++l) {
                    const ARMY_BTL_SOLDIER& s = data->unitTable.soldiers[u * 10 + l];
                    // The pool's generations go on from battle to battle: the slot is what must match.
                    golden.push_back({s.choice.cmdId, (s.runningCmd & 0xFFFFu) | (s.runningCmd != 0 ? 0x10000u : 0u),
                                      s.choice.step, s.choice.groupNo});
                }
            }
        }
        ReleaseArmyBattleData();
        if (workers) {
            varo::DestroyGlobalJobManager();
            varo::TermThreadSystem();
        }
        return golden;
    };
    const std::vector<ArmyAiGolden> inlineRun = run(false);
    const std::vector<ArmyAiGolden> workerRun = run(true);
    ASSERT_EQ(inlineRun.size(), workerRun.size());
    for (size_t i = 0; i < inlineRun.size(); ++i) {
        ASSERT_TRUE(inlineRun[i] == workerRun[i]) << "frame " << i / 36 << " soldier " << i % 36 << ": " << inlineRun[i].cmdId
                                                  << "/" << workerRun[i].cmdId << " " << inlineRun[i].runningCmd << "/"
                                                  << workerRun[i].runningCmd;
    }
    // The run chose and started commands, and not the same for every soldier.
    uint32_t started = 0, distinct = 0;
    for (size_t i = 0; i < inlineRun.size(); ++i) {
        started += inlineRun[i].runningCmd != 0 ? 1 : 0;
        distinct += i > 0 && inlineRun[i].cmdId != inlineRun[i - 1].cmdId ? 1 : 0;
    }
    EXPECT_GT(started, 0u);
    EXPECT_GT(distinct, 0u);
}

// A status condition holds while the lead unit's status is active (or, without the need byte,
// absent); a probe condition fails while the map blocks the way ahead within 25 along the group's
// heading turned by the probe's angle.
TEST_F(ArmyAiChoiceTest, StatusAndProbeConditionsReadTheLeadUnitsStatusesAndTheMapAhead) {
    ArmyAiCondRecord& poisoned = table->AddCondition("poisoned"_h);
    poisoned.value13 = "st_poison"_h;
    poisoned.flag14 = 1;
    table->AddCondition("clean"_h).value13 = "st_poison"_h;
    ArmyAiCondRecord& ahead = table->AddCondition("clear_ahead"_h);
    ahead.value9 = 1.0f;
    ArmyAiCondRecord& aside = table->AddCondition("clear_right"_h);
    aside.value9 = 1.0f;
    aside.angle10 = 1.5707964f;
    table->Install();
    ARMY_BTL_GROUP& group = AddSpecialGroup(1, 1);
    ARMY_BTL_UNIT& lead = data->unitTable.units[1];
    lead.statusRecord = CreateUnitStatus(data->statuses, lead.handle);
    ARMY_BTL_UNIT_STATUS* record = GetUnitStatus(data->statuses, lead.statusRecord);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(CheckArmyAiCondition(*data, "poisoned"_h, group, &snapshot));
    EXPECT_TRUE(CheckArmyAiCondition(*data, "clean"_h, group, &snapshot));
    record->entries[0].handle = 1;
    record->entries[0].statusId = "st_poison"_h;
    record->entries[0].kind = 0;
    EXPECT_TRUE(CheckArmyAiCondition(*data, "poisoned"_h, group, &snapshot));
    EXPECT_FALSE(CheckArmyAiCondition(*data, "clean"_h, group, &snapshot));
    record->entries[0] = ARMY_BTL_STATUS_ENTRY{};

    // A wall 20 ahead of the group (it faces +z); nothing to its right.
    using namespace plat::physics;
    varo::PhysXInitDesc desc;
    desc.areaId = 10;
    desc.threadCount = 1;
    ASSERT_TRUE(varo::PhysXManager::Init(desc));
    varo::PhysXManager* physics = &varo::GetPhysXManagerRecord();
    varo::SetPhysicsManager(physics);
    Material* material = varo::CreatePhysXMaterial(0.5f, 0.5f, 0.0f);
    RigidStatic* wall = RigidStatic::Create(Pose{{0.0f, 1.0f, 20.0f}});
    wall->CreateShape(Geometry::Box({4.0f, 2.0f, 0.5f}), *material, 0x0B)->SetQueryFilterData({0x100});
    physics->scene->AddActor(*wall);
    group.position = TVector3(0.0f, 0.0f, 0.0f);
    group.yaw = 0.0f;
    EXPECT_FALSE(CheckArmyAiCondition(*data, "clear_ahead"_h, group, &snapshot));
    EXPECT_TRUE(CheckArmyAiCondition(*data, "clear_right"_h, group, &snapshot));
    group.position = TVector3(0.0f, 0.0f, -10.0f);  // 30 off: beyond the probe
    EXPECT_TRUE(CheckArmyAiCondition(*data, "clear_ahead"_h, group, &snapshot));
    wall->Release();
    material->Release();
    varo::SetPhysicsManager(nullptr);
    varo::PhysXManager::Term();
}

}  // namespace
}  // namespace vesk
