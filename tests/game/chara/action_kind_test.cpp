/*
 * Checks the lookups between action name hashes, the kinds 1 to 34, symbolic names and motion
 * names. A failed lookup is expected to give 0 where a kind is returned and null where a string is
 * returned. Two tests walk the rows of the kind table and feed each row back through the lookups,
 * so a changed row must still agree in both directions. The tests share no fixture, and each
 * builds or fetches what it needs.
 */
#include "game/data/chara/action_kind.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"

namespace vesk {
namespace {
using varo::operator""_h;

TEST(ActionKindTest, StandardNamesGiveTheirKindsAndOthersZero) {
    struct Case {
        uint32_t hash;
        uint8_t kind;
    };
    // A near match must miss: "JUMP_" differs from a real name by its last character only, and a
    // hash of 0 gives kind 0.
    const Case cases[] = {
        {"STAND"_h, 1},
        {"CIRCLE"_h, 11},
        {"DOWN"_h, 14},
        {"DOWN_OUT"_h, 15},
        {"AVOID"_h, 25},
        {"FREE"_h, 34},
        {"attack"_h, 0},
        {"基本アクション"_h, 0},
        {0, 0},
        {"JUMP_"_h, 0},
        {"GUARD_REACTION_REFLECT"_h, 30},
    };
    for (const Case& c : cases) EXPECT_EQ(FindActionKind(c.hash), c.kind) << std::hex << c.hash;
}

// The table is bisected: every row is found, in ascending order, and keys just beside a row miss.
TEST(ActionKindTest, SortedRowsAreAllFoundByBisection) {
    const varo::NameNumberTable<uint8_t>& table = GetActionKindTable();
    // Asserted rather than expected, because the sum after the loop holds only for 34 rows.
    ASSERT_EQ(table.count, 34);
    uint32_t kindsSeen = 0;
    for (uint16_t i = 0; i < table.count; ++i) {
        if (i > 0) { EXPECT_LT(table.rows[i - 1].nameHash, table.rows[i].nameHash); }
        EXPECT_EQ(FindActionKind(table.rows[i].nameHash), table.rows[i].number);
        // The key one above a row must miss, unless the next row holds exactly that hash; then a
        // hit is correct.
        EXPECT_EQ(FindActionKind(table.rows[i].nameHash + 1) == 0 ||
                      (i + 1 < table.count && table.rows[i + 1].nameHash == table.rows[i].nameHash + 1),
                  true);
        kindsSeen += table.rows[i].number;
    }
    EXPECT_EQ(kindsSeen, 34u * 35u / 2u);  // kinds 1 to 34, each once
}

TEST(ActionKindTest, DefinitionKeepsTheKindAndItsFlagOrTheNameHash) {
    ActionNameResolution r = ResolveActionName("GUARD_REACTION_REFLECT"_h);
    EXPECT_EQ(r.firstField, 30u);
    EXPECT_EQ(r.flags, kActionFlagGuardReactionReflect);
    r = ResolveActionName("CIRCLE"_h);
    EXPECT_EQ(r.firstField, 11u);
    EXPECT_EQ(r.flags, kActionFlagCircle);
    r = ResolveActionName("WALK"_h);
    EXPECT_EQ(r.firstField, 4u);
    EXPECT_EQ(r.flags, 0u);
    // For a name outside the table, firstField carries the hash itself instead of a kind, and no
    // flag is set.
    r = ResolveActionName("my_own_action"_h);
    EXPECT_EQ(r.firstField, static_cast<uint32_t>("my_own_action"_h));
    EXPECT_EQ(r.flags, 0u);
}

// The symbolic names follow the kinds, "DOWN" and "DOWN_OUT" at 14 and 15; the symbolic name is
// not a configuration name, and only the low byte of an id counts.
TEST(ActionKindTest, SymbolicNamesByKindAndTheirEdges) {
    EXPECT_STREQ(ActIdToName(7), "ACT_ID_RUN");
    EXPECT_STREQ(ActIdToName(14), "ACT_ID_DOWN");
    EXPECT_STREQ(ActIdToName(16), "ACT_ID_JUMP");
    EXPECT_STREQ(ActIdToName(34), "ACT_ID_FREE");
    // 0x107 has the low byte 7 and so names RUN, while 0x100 below has the low byte 0 and gives
    // null.
    EXPECT_STREQ(ActIdToName(0x100 + 7), "ACT_ID_RUN");
    EXPECT_EQ(ActIdToName(0), nullptr);
    EXPECT_EQ(ActIdToName(35), nullptr);
    EXPECT_EQ(ActIdToName(0x100), nullptr);
    EXPECT_EQ(ActNameToId("ACT_ID_RUN"_h), 0);
    // Every kind's symbolic name is "ACT_ID_" and a name that gives that kind back.
    const varo::NameNumberTable<uint8_t>& table = GetActionKindTable();
    for (uint16_t i = 0; i < table.count; ++i) {
        const char* symbol = ActIdToName(table.rows[i].number);
        ASSERT_NE(symbol, nullptr);
        // rfind from position 0 can match only at the start, which makes symbol + 7 below the bare
        // name.
        ASSERT_EQ(std::string(symbol).rfind("ACT_ID_", 0), 0u);
        EXPECT_EQ(ActNameToId(varo::CalcNameHash(symbol + 7)), table.rows[i].number) << symbol;
    }
}

TEST(ActionKindTest, MotionNamesCoverTheFirstThirteenKindsAndTheBattleMotions) {
    for (uint32_t kind = 1; kind <= 34; ++kind) {
        // The offset skips "ACT_ID_" and needs a non-null name, so the loop must stay within 1 to
        // 34.
        const char* name = ActIdToName(kind) + 7;
        const char* motion = MotionHashToName(varo::CalcNameHash(name));
        if (kind <= 13) {
            EXPECT_STREQ(motion, name);
        } else {
            EXPECT_EQ(motion, nullptr) << name;
        }
    }
    EXPECT_STREQ(MotionHashToName("戦1技8戻"_h), "戦1技8戻");
    EXPECT_STREQ(MotionHashToName("コンボ戦1遠隔攻撃1"_h), "コンボ戦1遠隔攻撃1");
    EXPECT_EQ(MotionHashToName("戦1技9入"_h), nullptr);
    EXPECT_EQ(MotionHashToName(0), nullptr);
}

}  // namespace
}  // namespace vesk
