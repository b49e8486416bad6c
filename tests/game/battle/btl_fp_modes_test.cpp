// FP modes: a mode of the character's set gives its row's state bits and becomes current, a mode
// outside the set changes nothing, mode 0 takes the default row, and the upkeep's refresh clears
// the bits and rebuilds them from the current mode.
#include "game/battle/hits/btl_fp_modes.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/data/chara/chara_face_tables.h"

namespace vesk {
namespace {

using varo::operator""_h;

FpModeData ModeRow(uint32_t hash, bool a, bool b, bool c) {
    FpModeData row{};
    row.value1 = static_cast<int32_t>(hash);
    row.value2 = a;
    row.value4 = b;
    row.value5 = c;
    return row;
}

TEST(BtlFpModes, AModeGivesItsRowsBitsAndAModeOutsideTheSetChangesNothing) {
    CBattleManager manager;
    const FpModeData rows[] = {ModeRow("GROUND_MODE"_h, false, false, true), ModeRow("FLY_MODE"_h, true, true, false),
                               ModeRow("SPARK"_h, false, true, false)};
    struct Case {
        const char* name;
        uint16_t modeCount;
        uint32_t rowCount;
        uint32_t mode;
        uint32_t bitsAfter;
        uint32_t modeAfter;
    };
    // Each case starts from the state bits 0x8 and the current mode "SPARK".
    const Case cases[] = {
        {"a mode of the set", 3, 3, "FLY_MODE"_h, 0x8 | kBtlStateBitA | kBtlStateBitB, "FLY_MODE"_h},
        {"a mode outside the set", 3, 3, "SWIM_MODE"_h, 0x8, "SPARK"_h},
        {"the default row is not searched", 3, 3, "GROUND_MODE"_h, 0x8, "SPARK"_h},
        {"back to the default", 3, 3, 0, 0x8 | kBtlStateBitC, 0},
        {"a set of one row takes no named mode", 1, 1, "FLY_MODE"_h, 0x8, "SPARK"_h},
        {"no mode set", 0, 3, "FLY_MODE"_h, 0x8, "SPARK"_h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BtlCharaWork chara;
        chara.fpModeCount = c.modeCount;
        chara.fpMode = "SPARK"_h;
        chara.stateBits = 0x8;
        ChangeFpModeOverRows(manager, chara, rows, c.rowCount, c.mode);
        EXPECT_EQ(chara.stateBits, c.bitsAfter);
        EXPECT_EQ(chara.fpMode, c.modeAfter);
        EXPECT_EQ(TestBtlCharaStateBits(chara, kBtlStateBitA), (c.bitsAfter & kBtlStateBitA) != 0);
    }
}

TEST(BtlFpModes, TheRefreshClearsTheBitsAndWithoutALoadedTableKeepsTheMode) {
    CBattleManager manager;
    BtlCharaWork chara;
    SetBtlCharaStateBits(chara, 0x6);
    EXPECT_TRUE(TestBtlCharaStateBits(chara, 0x2));
    chara.fpModeCount = 2;
    chara.fpMode = "FLY_MODE"_h;
    RefreshBtlFpMode(manager, chara);
    EXPECT_EQ(chara.stateBits, 0u);
    EXPECT_EQ(chara.fpMode, "FLY_MODE"_h);
    SetupFpModes(chara, "no_such_set"_h);  // no table: the slot keeps its set
    EXPECT_EQ(chara.fpModeCount, 2);
}

// Entering a mode whose row names an enemy group makes the group's slots that are not out ready
// with field option 1; the upkeep's re-application asks nothing again; going back to the default
// from a mode asks for the default row's group with field option 0.
TEST(BtlFpModes, EnteringAModeBringsInItsEnemyGroupOnce) {
    EnemyGenerateManager generator;
    EnemyGenerateManager* previous = SetEnemyGenerateManager(&generator);
    generator.AddGenerateGroup(7, kGenerateGroupField);
    generator.AddGenerateGroup(8, kGenerateGroupField);
    generator.AddGenerateChara(70, 7);
    generator.AddGenerateChara(71, 7)->state = kGenerateSpawned;
    generator.AddGenerateChara(80, 8);
    CBattleManager manager;
    FpModeData rows[] = {ModeRow("GROUND_MODE"_h, false, false, false), ModeRow("FLY_MODE"_h, false, false, false),
                         ModeRow("SPARK"_h, false, false, false)};
    rows[0].value6 = 8;
    rows[1].value6 = 7;
    BtlCharaWork chara;
    chara.fpModeCount = 3;

    ChangeFpModeOverRows(manager, chara, rows, 3, "FLY_MODE"_h);
    EXPECT_EQ(generator.FindChara(70)->state, kGenerateReady);
    EXPECT_EQ(generator.FindChara(70)->fieldOption, 1);
    EXPECT_EQ(generator.FindChara(71)->state, kGenerateSpawned);  // out already
    EXPECT_EQ(generator.FindChara(80)->state, kGenerateIdle);
    generator.FindChara(70)->state = kGenerateIdle;
    ChangeFpModeOverRows(manager, chara, rows, 3, "FLY_MODE"_h);  // the upkeep's same mode: no new request
    EXPECT_EQ(generator.FindChara(70)->state, kGenerateIdle);
    ChangeFpModeOverRows(manager, chara, rows, 3, "SPARK"_h);  // a row without a group
    EXPECT_EQ(generator.FindChara(70)->state, kGenerateIdle);

    ChangeFpModeOverRows(manager, chara, rows, 3, 0);
    EXPECT_EQ(generator.FindChara(80)->state, kGenerateReady);
    EXPECT_EQ(generator.FindChara(80)->fieldOption, 0);
    generator.FindChara(80)->state = kGenerateIdle;
    ChangeFpModeOverRows(manager, chara, rows, 3, 0);  // no mode was current
    EXPECT_EQ(generator.FindChara(80)->state, kGenerateIdle);
    generator.Reset();
    SetEnemyGenerateManager(previous);
}

}  // namespace
}  // namespace vesk
