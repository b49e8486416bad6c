// FP modes: a mode of the character's set gives its row's state bits and becomes current, a mode
// outside the set changes nothing, mode 0 takes the default row, and the upkeep's refresh clears
// the bits and rebuilds them from the current mode.
#include "game/battle/btl_fp_modes.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/data/chara_face_tables.h"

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

}  // namespace
}  // namespace vesk
