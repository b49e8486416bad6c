// The battle set-up family's enemy generation commands on the published enemy generate manager:
// group switches by slot or for the whole group, slot values, readiness, the lock, a group taken
// into battle, and a group prepared that has no placement record; generated characters warped
// one by one or by their placement.
#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/data/battle/encount_config.h"
#include "game/world/objects/map_object.h"
#include "tests/game/event/seq_command_harness.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

using test::SeqFloat;
using test::SeqInt;
using test::SeqText;
using varo::operator""_h;

// The two slots start out different: only gen_seq_a is given kGenerateReady, so a command that
// makes gen_seq_b ready can be told from the set-up. The commands are never handed the manager;
// they reach it through the pointer that SetUp publishes.
class GenerateSeqCommands : public ::testing::Test {
protected:
    // Publishing returns the manager that was set before. It is kept so that TearDown can put it
    // back while this fixture's own manager still exists, which leaves no published pointer to a
    // destroyed member.
    void SetUp() override {
        previous = SetEnemyGenerateManager(&manager);
        manager.AddGenerateGroup("gen_seq_group"_h, kGenerateGroupField);
        manager.AddGenerateChara("gen_seq_a"_h, "gen_seq_group"_h)->state = kGenerateReady;
        manager.AddGenerateChara("gen_seq_b"_h, "gen_seq_group"_h);
    }
    void TearDown() override { SetEnemyGenerateManager(previous); }
    // A and B look the slot up on every call and dereference it without a null check, so they hold
    // only while the slots added in SetUp are there.
    GENERATE_CHARA_INFO& A() { return *manager.FindChara("gen_seq_a"_h); }
    GENERATE_CHARA_INFO& B() { return *manager.FindChara("gen_seq_b"_h); }

    test::SeqCommandHarness seq;
    EnemyGenerateManager manager;
    EnemyGenerateManager* previous = nullptr;
};

// The steps build on each other: the lock has to be set before the activation that clears it, and
// the group flag checks reuse the record looked up there.
TEST_F(GenerateSeqCommands, GroupAndSlotCommandsReachTheirSlots) {
    const auto group = SeqText("gen_seq_group");
    const auto a = SeqText("gen_seq_a");
    EXPECT_EQ(seq.Run(seq_cmd::SetGenerateNoDamageCmd, {}), 0);
    EXPECT_EQ(seq.Run(seq_cmd::SetGenerateNoDamageCmd, {group}), 1);  // defaults: on, every slot
    EXPECT_EQ(A().noDamage, 1);
    EXPECT_EQ(B().noDamage, 1);
    // Here the switch value and a slot id are both given, so only gen_seq_a changes and gen_seq_b
    // keeps its 0.
    EXPECT_EQ(seq.Run(seq_cmd::SetGenerateNoTargetCmd, {group, SeqInt(1), a}), 1);
    EXPECT_EQ(A().noTarget, 1);
    EXPECT_EQ(B().noTarget, 0);
    EXPECT_EQ(seq.Run(seq_cmd::SetGenerateCharaValueCmd, {a, SeqFloat(2.5f)}), 1);
    EXPECT_FLOAT_EQ(A().battleFloat, 2.5f);
    EXPECT_EQ(seq.Run(seq_cmd::SetGenerateCharaValue2Cmd, {a, SeqFloat(4.0f)}), 1);
    EXPECT_FLOAT_EQ(A().deathTriggerDelay, 4.0f);
    // The third value, 6, is read back from optionD; the first two are the 1s in
    // noDisappearOnDeath and optionE.
    EXPECT_EQ(seq.Run(seq_cmd::SetGenerateCharaFlagsCmd, {a, SeqInt(1), SeqInt(1), SeqInt(6)}), 1);
    EXPECT_EQ(A().noDisappearOnDeath, 1);
    EXPECT_EQ(A().optionE, 1);
    EXPECT_EQ(A().optionD, 6);
    // SetUp left gen_seq_b without the ready state, so kGenerateReady here is the command's doing.
    EXPECT_EQ(seq.Run(seq_cmd::RequestGenerateCharaCmd, {SeqText("gen_seq_b"), SeqInt(1)}), 1);
    EXPECT_EQ(B().state, kGenerateReady);
    EXPECT_EQ(B().respawn, 1);

    // Locked, the group refuses activation until the battle start unlocks it.
    EXPECT_EQ(seq.Run(seq_cmd::LockGenerateGroupCmd, {SeqInt(1), group}), 1);
    // Asked of the manager directly, because the activation command on the next line drops the
    // lock itself and would not show the refusal.
    EXPECT_FALSE(manager.SetGroupActive("gen_seq_group"_h, true));
    EXPECT_EQ(seq.Run(seq_cmd::SetGenerateGroupActiveCmd, {SeqInt(1), group, SeqInt(1), SeqInt(1)}), 1);
    // The record is looked up once and read again after later commands, so these checks rely on it
    // staying in place while they run.
    const GENERATE_GROUP_INFO* info = manager.FindEncounter("gen_seq_group"_h);
    EXPECT_EQ(info->locked, 0);
    EXPECT_EQ(info->groupActive, 1);
    EXPECT_EQ(info->noStartTelop, 1);
    EXPECT_EQ(A().ignoreActive, 1);
    EXPECT_EQ(A().spawnEngaged, 0);  // mode 1: not spawned engaged
    EXPECT_EQ(A().optionA, 1);
    // The group's sequence option flag, set and cleared; too few arguments give 0.
    EXPECT_EQ(seq.Run(seq_cmd::SetGenerateGroupFlagCmd, {group, SeqInt(1)}), 1);
    EXPECT_EQ(info->sequenceOption, 1);
    EXPECT_EQ(seq.Run(seq_cmd::SetGenerateGroupFlagCmd, {group, SeqInt(0)}), 1);
    EXPECT_EQ(info->sequenceOption, 0);
    EXPECT_EQ(seq.Run(seq_cmd::SetGenerateGroupFlagCmd, {group}), 0);
    // Run reads 0 from an empty result too. Empty shows that the last 0 was written by the handler
    // and does not stand for "not handled".
    EXPECT_FALSE(seq.Empty());

    // No placement record for a missing group: nothing made.
    EXPECT_EQ(seq.Run(seq_cmd::PrepareGenerateGroupCmd, {SeqText("gen_seq_missing")}), 0);
    // The group already exists from SetUp, so preparing it answers 1 although this fixture fills
    // no placement table.
    EXPECT_EQ(seq.Run(seq_cmd::PrepareGenerateGroupCmd, {group}), 1);
}

// Builds on the field world because a warp is seen on live map objects: each generated character
// gets an object, and one placement record names both characters.
class GenerateWarpSeqCommands : public test::FieldWorldFixture {
protected:
    // The base set-up comes first, since AddObject and the data root used below belong to it.
    void SetUp() override {
        test::FieldWorldFixture::SetUp();
        previous = SetEnemyGenerateManager(&manager);
        previousBattle = SetBattleManager(battle.get());
        manager.AddGenerateGroup("gen_warp_group"_h, kGenerateGroupField);
        for (const char* name : {"gen_warp_a", "gen_warp_b"}) {
            // The name is hashed at run time here and by the _h literal in params below. Both must
            // give the same id for the placement to name these characters.
            GENERATE_CHARA_INFO* chara = manager.AddGenerateChara(varo::CalcNameHash(name), "gen_warp_group"_h);
            chara->fieldObject = AddObject(name, varo::TVector3(0.0f, 0.0f, 0.0f));
            // The object starts at the origin, so the stored place stands out: position[0] = 5
            // comes back as placedPosition.x and position[3] = 1 as placedYaw.
            chara->position[0] = 5.0f;
            chara->position[3] = 1.0f;
        }
        params[0].id = static_cast<int32_t>("gen_warp_a"_h);
        params[1].id = static_cast<int32_t>("gen_warp_b"_h);
        placement.id = static_cast<int32_t>("gen_warp_place"_h);
        placement.count = 2;
        // The record points into this fixture's own params array, so the table entry must not be
        // used once the fixture is gone; TearDown clears it.
        placement.params = params;
        auto& table = *root.Root().GetTable<GDSEnemyPlacementConfig>(GameDataSlot::EnemyPlacementConfig);
        table.m_configs.Init(&placement, 1);
        table.MarkLoaded(nullptr, 0);
    }
    // Undoes SetUp in reverse: the table is emptied while the data root is still up, both managers
    // are put back, and the base goes last.
    void TearDown() override {
        root.Root().GetTable<GDSEnemyPlacementConfig>(GameDataSlot::EnemyPlacementConfig)->m_configs.Clear();
        SetBattleManager(previousBattle);
        SetEnemyGenerateManager(previous);
        test::FieldWorldFixture::TearDown();
    }
    // Needs a known name whose fieldObject is still live, so it no longer serves for gen_warp_b
    // once the test sets that handle to 0.
    MapObject& ObjectOf(const char* name) { return Object(manager.FindChara(varo::CalcNameHash(name))->fieldObject); }

    test::SeqCommandHarness seq;
    EnemyGenerateManager manager;
    std::unique_ptr<CBattleManager> battle = std::make_unique<CBattleManager>();
    EnemyGenerateManager* previous = nullptr;
    CBattleManager* previousBattle = nullptr;
    EnemyPlacementParam params[2] = {};
    EnemyPlacementRecord placement{};
};

TEST_F(GenerateWarpSeqCommands, GeneratedCharactersWarpToTheirPlaceOrTheOneGiven) {
    using test::SeqUInt;
    EXPECT_EQ(seq.Run(seq_cmd::WarpGenerateCharaCmd, {SeqText("gen_warp_a")}), 1);  // where it was generated
    EXPECT_EQ(ObjectOf("gen_warp_a").placed, 1);
    EXPECT_FLOAT_EQ(ObjectOf("gen_warp_a").placedPosition.x, 5.0f);
    EXPECT_FLOAT_EQ(ObjectOf("gen_warp_a").placedYaw, 1.0f);
    // A character id of 0 turns the command to the placement named next. The four floats are x, y,
    // z and yaw, and they replace the stored place for both characters: x goes from 5 to -3.
    EXPECT_EQ(seq.Run(seq_cmd::WarpGenerateCharaCmd,
                      {SeqUInt(0), SeqText("gen_warp_place"), SeqFloat(-3.0f), SeqFloat(0.0f), SeqFloat(2.0f), SeqFloat(0.5f)}),
              1);
    for (const char* name : {"gen_warp_a", "gen_warp_b"}) {
        EXPECT_FLOAT_EQ(ObjectOf(name).placedPosition.x, -3.0f) << name;
        EXPECT_FLOAT_EQ(ObjectOf(name).placedYaw, 0.5f) << name;
    }
    // A character without a live object stops the placement's warp; unknown ids and a placement
    // without its id give 0.
    manager.FindChara("gen_warp_b"_h)->fieldObject = 0;
    EXPECT_EQ(seq.Run(seq_cmd::WarpGenerateCharaCmd, {SeqUInt(0), SeqText("gen_warp_place")}), 0);
    EXPECT_EQ(seq.Run(seq_cmd::WarpGenerateCharaCmd, {SeqText("gen_warp_missing")}), 0);
    EXPECT_EQ(seq.Run(seq_cmd::WarpGenerateCharaCmd, {SeqUInt(0), SeqText("no_place")}), 0);
    EXPECT_EQ(seq.Run(seq_cmd::WarpGenerateCharaCmd, {SeqUInt(0)}), 0);
    EXPECT_FALSE(seq.Empty());
    // Call is used below because Run would give 0 for "not handled" as well. The battle manager
    // can stay unset here, as TearDown publishes the earlier one again.
    SetBattleManager(nullptr);
    EXPECT_EQ(seq.Call(seq_cmd::WarpGenerateCharaCmd, {SeqText("gen_warp_a")}), seq_cmd::kSeqCommandNotHandled);
}

}  // namespace
}  // namespace vesk
