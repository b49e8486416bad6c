// The battle set-up family's enemy generation commands on the published enemy generate manager:
// group switches by slot or for the whole group, slot values, readiness, the lock, a group taken
// into battle, and a group prepared that has no placement record.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/battle/enemy_generate_manager.h"
#include "tests/game/event/seq_command_harness.h"

namespace vesk {
namespace {

using test::SeqFloat;
using test::SeqInt;
using test::SeqText;
using varo::operator""_h;

class GenerateSeqCommands : public ::testing::Test {
protected:
    void SetUp() override {
        previous = SetEnemyGenerateManager(&manager);
        manager.AddGenerateGroup("gen_seq_group"_h, kGenerateGroupField);
        manager.AddGenerateChara("gen_seq_a"_h, "gen_seq_group"_h)->state = kGenerateReady;
        manager.AddGenerateChara("gen_seq_b"_h, "gen_seq_group"_h);
    }
    void TearDown() override { SetEnemyGenerateManager(previous); }
    GENERATE_CHARA_INFO& A() { return *manager.FindChara("gen_seq_a"_h); }
    GENERATE_CHARA_INFO& B() { return *manager.FindChara("gen_seq_b"_h); }

    test::SeqCommandHarness seq;
    EnemyGenerateManager manager;
    EnemyGenerateManager* previous = nullptr;
};

TEST_F(GenerateSeqCommands, GroupAndSlotCommandsReachTheirSlots) {
    const auto group = SeqText("gen_seq_group");
    const auto a = SeqText("gen_seq_a");
    EXPECT_EQ(seq.Run(seq_cmd::SetGenerateNoDamageCmd, {}), 0);
    EXPECT_EQ(seq.Run(seq_cmd::SetGenerateNoDamageCmd, {group}), 1);  // defaults: on, every slot
    EXPECT_EQ(A().noDamage, 1);
    EXPECT_EQ(B().noDamage, 1);
    EXPECT_EQ(seq.Run(seq_cmd::SetGenerateNoTargetCmd, {group, SeqInt(1), a}), 1);
    EXPECT_EQ(A().noTarget, 1);
    EXPECT_EQ(B().noTarget, 0);
    EXPECT_EQ(seq.Run(seq_cmd::SetGenerateCharaValueCmd, {a, SeqFloat(2.5f)}), 1);
    EXPECT_FLOAT_EQ(A().battleFloat, 2.5f);
    EXPECT_EQ(seq.Run(seq_cmd::SetGenerateCharaValue2Cmd, {a, SeqFloat(4.0f)}), 1);
    EXPECT_FLOAT_EQ(A().deathTriggerDelay, 4.0f);
    EXPECT_EQ(seq.Run(seq_cmd::SetGenerateCharaFlagsCmd, {a, SeqInt(1), SeqInt(1), SeqInt(6)}), 1);
    EXPECT_EQ(A().noDisappearOnDeath, 1);
    EXPECT_EQ(A().optionE, 1);
    EXPECT_EQ(A().optionD, 6);
    EXPECT_EQ(seq.Run(seq_cmd::RequestGenerateCharaCmd, {SeqText("gen_seq_b"), SeqInt(1)}), 1);
    EXPECT_EQ(B().state, kGenerateReady);
    EXPECT_EQ(B().respawn, 1);

    // Locked, the group refuses activation until the battle start unlocks it.
    EXPECT_EQ(seq.Run(seq_cmd::LockGenerateGroupCmd, {SeqInt(1), group}), 1);
    EXPECT_FALSE(manager.SetGroupActive("gen_seq_group"_h, true));
    EXPECT_EQ(seq.Run(seq_cmd::SetGenerateGroupActiveCmd, {SeqInt(1), group, SeqInt(1), SeqInt(1)}), 1);
    const GENERATE_GROUP_INFO* info = manager.FindEncounter("gen_seq_group"_h);
    EXPECT_EQ(info->locked, 0);
    EXPECT_EQ(info->groupActive, 1);
    EXPECT_EQ(info->noStartTelop, 1);
    EXPECT_EQ(A().ignoreActive, 1);
    EXPECT_EQ(A().spawnEngaged, 0);  // mode 1: not spawned engaged
    EXPECT_EQ(A().optionA, 1);

    // No placement record for a missing group: nothing made.
    EXPECT_EQ(seq.Run(seq_cmd::PrepareGenerateGroupCmd, {SeqText("gen_seq_missing")}), 0);
    EXPECT_EQ(seq.Run(seq_cmd::PrepareGenerateGroupCmd, {group}), 1);
}

}  // namespace
}  // namespace vesk
