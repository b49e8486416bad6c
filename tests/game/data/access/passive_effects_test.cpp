// Passive effect sums by effect type and the conditions of conditional passive effects.
#include "game/save/access/passive_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_passives.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_global_param.h"
#include "tests/support/passive_table.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

// The sums an effect type feeds: each fed sum grows by the value, every other stays 0.
TEST(PassiveEffectsTest, EachEffectTypeFeedsItsSums) {
    // sums lists the indices expected to grow; an empty set, as for types 1, 16, 36 and 79, means
    // the type feeds nothing.
    struct Case {
        uint32_t type;
        std::set<uint32_t> sums;
    };
    const Case cases[] = {
        {0, {0}},           {7, {2}},        {8, {3}},         {9, {2, 3}},       {10, {4}},
        {11, {2, 3, 4}},    {12, {7}},       {13, {5}},        {14, {6}},         {15, {5, 6}},
        {23, {12}},         {27, {16}},      {28, {12, 13, 14, 15, 16}},           {29, {17}},
        {34, {22}},         {35, {17, 18, 19, 20, 21, 22, 23}}, {52, {8}},         {77, {9}},
        {78, {10}},         {1, {}},         {16, {}},         {36, {}},          {79, {}},
    };
    for (const Case& c : cases) {
        PassiveStatSums acc;
        AddPassiveEffect(acc, c.type, 5);
        for (uint32_t i = 0; i < kPassiveSumCount; ++i)
            EXPECT_EQ(acc.sums[i], c.sums.count(i) ? 5 : 0) << "type " << c.type << " sum " << i;
    }

    // Type 3 is tested apart because its value is multiplied by a shared parameter: 4 times 3
    // gives 12 in sum 1. The defaults are set again at the end so that the 3 does not reach other
    // tests.
    SetBattleGlobalParamDefaults();
    GetBattleGlobalParam().unisonGuagePerPoint = 3;
    PassiveStatSums acc;
    AddPassiveEffect(acc, 3, 4);
    EXPECT_EQ(acc.sums[1], 12);
    // Adding 10 to INT32_MAX - 1 has to stop at INT32_MAX; plain signed addition would overflow.
    acc.sums[0] = INT32_MAX - 1;
    AddPassiveEffect(acc, 0, 10);
    EXPECT_EQ(acc.sums[0], INT32_MAX);
    SetBattleGlobalParamDefaults();
}

TEST(PassiveEffectsTest, ConditionsOnRatiosStatusesAndCommandKinds) {
    PassiveConditionChara actor{200, 100, 60, 50.0f, 0, 0};
    PassiveConditionChara boss{1, 1, 1, 1.0f, "para_cb00010_boss"_h, 0x4};
    PassiveConditionContext ctx{&actor, &boss, 1, 0, 0, 0};

    // Conditions 1 and 3 mean at most the threshold, 2 and 4 at least the threshold, for hp and mp
    // in turn. Both bounds are inclusive: 60 of 200 is 30 % and meets 1 with 30, 62 of 200 is 31 %
    // and meets 2 with 31.
    EXPECT_TRUE(IsPassiveConditionMet(1, 30, ctx));  // 30 % hit points
    actor.hp = 62;
    EXPECT_FALSE(IsPassiveConditionMet(1, 30, ctx));  // 31 %
    EXPECT_TRUE(IsPassiveConditionMet(2, 31, ctx));
    EXPECT_TRUE(IsPassiveConditionMet(4, 50, ctx));
    EXPECT_FALSE(IsPassiveConditionMet(3, 49, ctx));
    actor.maxHp = 0;  // counts as 0 %
    EXPECT_TRUE(IsPassiveConditionMet(1, 0, ctx));
    EXPECT_FALSE(IsPassiveConditionMet(2, 1, ctx));
    // A NaN passes no ordinary comparison, yet the ratio must still land on one side: it counts as
    // low, so at most 10 holds and at least 10 does not.
    actor.mp = std::nanf("");
    EXPECT_TRUE(IsPassiveConditionMet(3, 10, ctx));
    EXPECT_FALSE(IsPassiveConditionMet(4, 10, ctx));

    EXPECT_FALSE(IsPassiveConditionMet(6, 0, ctx));
    EXPECT_TRUE(IsPassiveConditionMet(7, 0, ctx));  // the other character is weakened
    EXPECT_TRUE(IsPassiveConditionMet(11, 0, ctx));
    EXPECT_FALSE(IsPassiveConditionMet(5, 0, ctx));
    ctx.byteB = 1;
    EXPECT_TRUE(IsPassiveConditionMet(31, 0, ctx));

    // The loop covers both edges of the ranges: kinds 2 to 4 meet condition 12, 2 to 7 meet 20,
    // only 8 meets 21, and kind 1 meets none of the three.
    for (uint8_t kind = 1; kind <= 8; ++kind) {
        ctx.commandKind = kind;
        EXPECT_EQ(IsPassiveConditionMet(12, 0, ctx), kind >= 2 && kind <= 4) << int(kind);
        EXPECT_EQ(IsPassiveConditionMet(20, 0, ctx), kind >= 2 && kind <= 7) << int(kind);
        EXPECT_EQ(IsPassiveConditionMet(21, 0, ctx), kind == 8) << int(kind);
    }
    EXPECT_TRUE(IsPassiveConditionMet(0, 0, ctx));
    EXPECT_TRUE(IsPassiveConditionMet(25, 0, ctx));

    ctx.other = nullptr;  // a missing character never holds
    EXPECT_FALSE(IsPassiveConditionMet(11, 0, ctx));
    EXPECT_TRUE(IsPassiveConditionMet(12, 0, PassiveConditionContext{&actor, nullptr, 3, 0, 0, 0}));
}

TEST(PassiveEffectsTest, CommandKindFromTheBattleCommandTable) {
    test::PlayDataRootFixture data;
    // Kind 1 is the fallback: it is returned before loading, and later for id 0 and for id 9,
    // which has no record.
    EXPECT_EQ(GetPassiveCommandKind(5), 1);  // not loaded
    std::vector<BtlCmdRecord> commands(2);
    commands[0].cmdId = 5;
    commands[0].cmdType = 3;
    commands[1].cmdId = 6;
    commands[1].cmdType = 7;
    GDSBattleCmd& table = *data.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    uint16_t index[2];
    table.m_commands.Init(commands.data(), 2);
    table.m_commands.AttachBlock(index, 1);
    table.m_commands.SortIndexBlock();
    table.MarkLoaded(nullptr, 0);
    EXPECT_EQ(GetPassiveCommandKind(5), 3);
    EXPECT_EQ(GetPassiveCommandKind(6), 7);
    EXPECT_EQ(GetPassiveCommandKind(0), 1);
    EXPECT_EQ(GetPassiveCommandKind(9), 1);
    // The fixture was declared first and is destroyed last, so the list has to let go of the local
    // records and index while they still exist.
    table.m_commands.Clear();
}

// A skill's effects in order: those without a condition reach the sums; an effect id of 0, a
// missing effect and a conditional one are passed over.
TEST(PassiveEffectsTest, SkillEffectsAddWithoutTheirConditionalOnes) {
    test::PlayDataRootFixture data;
    test::PassiveTableBuilder passives;
    passives.AddEffect({1, 28, 5});  // sums 12-16
    // Type 0 with value 9 would show up in sum 0 if condition 1 with threshold 30 were ignored,
    // hence the check of sum 0 below.
    passives.AddEffect({2, 0, 9, 1, 30});  // conditional
    // The 0 stands before effect 1, so an empty entry must be skipped without ending the walk.
    passives.AddSkill({"skill"_h, 1, 0, 0, 0, 0, {0, 1, 77, 2}});
    passives.Install();
    PassiveStatSums acc;
    ApplyPassiveSkillEffects(acc, "skill"_h);
    EXPECT_EQ(acc.sums[12], 5);
    EXPECT_EQ(acc.sums[16], 5);
    EXPECT_EQ(acc.sums[0], 0);
    ApplyPassiveSkillEffects(acc, 0);
    ApplyPassiveSkillEffects(acc, "missing"_h);
    EXPECT_EQ(acc.sums[12], 5);
    int32_t layer[kPassiveStatBlockCount] = {};
    AddSkillStatBonus(layer, "skill"_h);
    EXPECT_EQ(layer[14], 5);
    EXPECT_EQ(layer[24], 0);
    passives.Clear();
    ApplyPassiveSkillEffects(acc, "skill"_h);  // not loaded
    EXPECT_EQ(acc.sums[12], 5);
}

// A "BattleAddStatus" record putting status id 1 (a weakening one) on a character.
const AddStatusRecord* FindWeakeningStatus(uint32_t id) {
    // Both objects are static because the caller gets a pointer to the record, which in turn
    // points to the row.
    static AddStatusParam row = [] {
        AddStatusParam r{};
        r.value1 = 1;
        r.value6 = 100.0f;
        return r;
    }();
    // The lookup key is 9, while the status it brings is the row's value1, 1; requests therefore
    // name 9.
    static const AddStatusRecord record{9, 0, &row, 1};
    return id == record.id ? &record : nullptr;
}

// The record form reads its condition from the effect and the battle data, the statuses from the
// published added-status table.
TEST(PassiveEffectsTest, RecordConditionsReadTheBattleData) {
    test::PlayDataRootFixture data;
    CBtlCharaDataTable table;
    CBtlCharaDataTable* previous = SetBtlCharaDataTable(&table);
    BtlCharaData actor;
    actor.maxHp = 100;
    actor.curHp = 25;
    auto statuses = std::make_unique<BtlAddStatusTable>();
    statuses->SetSource({&FindWeakeningStatus, nullptr});
    BtlAddStatusTable* previousStatuses = SetBtlAddStatusTable(statuses.get());
    actor.addStatusSlot = statuses->AllocChara(1);
    // value8 picks the condition and picked2 its threshold: 25 of 100 hit points is within 30 %,
    // 31 is not.
    PassiveEffectRecord low{};
    low.value8 = 1;  // at most the threshold's percentage of hit points
    low.picked2 = 30;
    EXPECT_TRUE(IsPassiveConditionMet(low, PassiveBattleContext{&actor}));
    actor.curHp = 31;
    EXPECT_FALSE(IsPassiveConditionMet(low, PassiveBattleContext{&actor}));
    EXPECT_FALSE(IsPassiveConditionMet(low, PassiveBattleContext{}));
    PassiveEffectRecord weakened{};
    weakened.value8 = 6;
    EXPECT_FALSE(IsPassiveConditionMet(weakened, PassiveBattleContext{&actor}));
    BTL_ADD_STATUS_REQ request;
    request.addStatusId = 9;
    ASSERT_TRUE(statuses->AddStatus(actor.addStatusSlot, request, true));
    EXPECT_TRUE(IsPassiveConditionMet(weakened, PassiveBattleContext{&actor}));
    // The record freed and taken again by another character: the old handle reads nothing.
    statuses->ClearCharaByHandle(actor.addStatusSlot);
    // Because the new holder gets the same status, a handle matched by slot alone would find it
    // and report the actor as weakened.
    const uint32_t other = statuses->AllocChara(2);
    ASSERT_TRUE(statuses->AddStatus(other, request, true));
    EXPECT_FALSE(IsPassiveConditionMet(weakened, PassiveBattleContext{&actor}));
    // In the record form value6 is the effect type and picked1 the amount, so type 9 puts 4 into
    // sums 2 and 3.
    PassiveEffectRecord effect{};
    effect.value6 = 9;
    effect.picked1 = 4;
    PassiveStatSums acc;
    AddPassiveEffect(acc, effect);
    EXPECT_EQ(acc.sums[2], 4);
    EXPECT_EQ(acc.sums[3], 4);
    // The previous tables go back before the local ones are destroyed, or the global pointers
    // would dangle.
    SetBtlCharaDataTable(previous);
    SetBtlAddStatusTable(previousStatuses);
}

}  // namespace
}  // namespace vesk
