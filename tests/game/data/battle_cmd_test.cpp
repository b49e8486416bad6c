// The battle command file end to end: commands with their defaults, bases, STEFFs and hits, the
// command lookup through the file's index block, combos with the "all" combo first, charges,
// Funya effect links, change-command runs, trance values and level effects; then the entries the
// readers refuse (or cut to their record) and files cut short, without harm or leaked memory.
#include "game/data/battle/battle_cmd.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/managed_heap.h"
#include "game/data/sort_index_stack.h"
#include "game/data/table_query.h"
#include "tests/support/condition_text.h"
#include "tests/support/name_hash.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
constexpr uint8_t kBattleCmdArea = 12;

using test::H;

class BattleCmdFile : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return GDSBattleCmd::GetLoadCallback()(kBattleCmdArea, &table, image.data(),
                                               static_cast<uint32_t>(image.size()));
    }
    void SetUp() override { InitSortIndexRecords(); }
    void TearDown() override {
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u);
        ResetSortIndexRecords();
    }
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kBattleCmdArea}};
    std::vector<uint8_t> image;
    GDSBattleCmd table;
};

// Three commands in file order 30, 10, 20; the index block lists them by id.
cfgw::Writer Commands() {
    cfgw::Writer w;
    w.Entry("BTL_CMD_DATA_BASE").Int(1);  // no command yet: refused
    w.Entry("BTL_CMD_DATA_LIST_BEG").Int(3).Int(1);
    for (int32_t position : {1, 2, 0}) w.Entry("__SORT_INDEX").Int(position);
    // Exactly five values: no Funya effect id, the defaults stay.
    w.Entry("BTL_CMD_DATA").Int(30).Int(2).Int(3).Int(4).Int(0);
    w.Entry("BTL_CMD_DATA_BASE").Int(7).Int(300).Int(1).Int(2).Int(3).Int(6).Int(70000).Int(5).Int(9).Int(10).Int(11)
        .Float(1.5f).Int(13).Int(14).Int(15).Int(1).Int(0).Int(-4).Int(1).Int(1).Int(5).Int(0).Int(0).Int(9);
    w.Entry("BTL_CMD_DATA_STEFF").Int(2).Int(8).Int(5).Float(0.5f);  // 4 values: 2 parameters
    w.Entry("BTL_CMD_DATA_STEFF").Int(3).Int(9).Str("skipped").Int(6).Int(7).Int(8).Int(9).Int(10);  // cut to 4
    w.Entry("BTL_CMD_DATA_HIT").Int(7).Int(1).Int(5).Int(0).Int(2).Int(6);
    // All 30 values (an aim index past 3 is held at 3).
    auto& full = w.Entry("BTL_CMD_DATA").Int(10).Int(1).Int(1).Int(1).Int(11).Int(42).Int(6).Int(8).Float(2.5f);
    full.Int(100).Float(3.5f).Float(4.5f).Int(13).Int(14).Int(15).Int(16).Int(17).Float(18.5f).Int(1).Int(2).Int(21)
        .Int(5).Int(65536 + 23).Int(24).Float(0.75f).Int(0x600).Int(9).Int(0x700).Int(1).Float(2.5f);
    w.Entry("BTL_CMD_DATA_BASE").Int(0).Int(1).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0)
        .Float(0).Int(0).Int(0).Int(1).Int(1).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(261);  // STEFF id 0
    w.Entry("BTL_CMD_DATA").Int(20).Int(1).Int(1).Int(1).Int(0).Int(99);  // Funya effect 99 is not there
    w.Entry("BTL_CMD_DATA").Int(40).Int(1).Int(1).Int(1).Int(0);  // past the count
    w.Entry("BTL_CMD_DATA_LIST_END");
    return w;
}

cfgw::Writer FullFile() {
    cfgw::Writer w = Commands();
    w.Entry("BTL_COMBO_DATA_LIST_BEG").Int(2);
    w.Entry("BTL_COMBO_DATA").Int(10);
    w.Entry("BTL_COMBO_DATA_INFO_LIST_BEG").Int(2);
    w.Entry("BTL_COMBO_DATA_INFO").Int(55).Str(test::ConditionTextPushing(1)).Int(2);
    w.Entry("BTL_COMBO_DATA_INFO_CND_DATA").Hash("HookA").Int(4).Float(0.5f).Str("x");
    w.Entry("BTL_COMBO_DATA_INFO").Int(0).Str("").Int(3);
    w.Entry("BTL_COMBO_DATA_INFO").Int(66).Str("").Int(4);  // past the info count
    w.Entry("BTL_COMBO_DATA_INFO_LIST_END");
    w.Entry("BTL_COMBO_DATA").Hash("all");
    w.Entry("BTL_COMBO_DATA_INFO_LIST_BEG").Int(1);
    w.Entry("BTL_COMBO_DATA_INFO").Int(77).Str("").Int(2);
    w.Entry("BTL_COMBO_DATA_LIST_END");
    w.Entry("BTL_CHARGE_INFO_LIST_BEG").Int(2);
    w.Entry("BTL_CHARGE_INFO").Int(1).Float(0.5f);
    w.Entry("BTL_CHARGE_INFO").Int(2).Float(1.5f);
    w.Entry("BTL_CHARGE_DATA_LIST_BEG").Int(2);
    w.Entry("BTL_CHARGE_DATA_REF_INFO").Int(0).Int(2);  // before its record: refused
    w.Entry("BTL_CHARGE_DATA").Int(5);
    w.Entry("BTL_CHARGE_DATA_REF_INFO").Int(0).Int(2);
    w.Entry("BTL_CHARGE_DATA").Int(6).Int(1);  // with its flag
    w.Entry("BTL_FUNYA_EFF_DATA_LIST_BEG").Int(2);
    w.Entry("BTL_FUNYA_EFF_DATA").Int(static_cast<int32_t>(H("default"))).Int(1).Int(2).Int(3);
    w.Entry("BTL_FUNYA_EFF_DATA").Int(6).Int(65536 + 7).Int(8).Int(9);
    w.Entry("BTL_FUNYA_EFF_DATA_LIST_END");
    w.Entry("BTL_CHANGE_CMD_COND_LIST_BEG").Int(2);
    w.Entry("BTL_CHANGE_CMD_COND").Int(1).Int(2);
    w.Entry("BTL_CHANGE_CMD_COND").Int(3).Int(4);
    w.Entry("BTL_CHANGE_CMD_COND2_LIST_BEG").Int(1);
    w.Entry("BTL_CHANGE_CMD_COND2").Int(9);
    w.Entry("BTL_CHANGE_CMD_COND2_REF_COND").Int(1).Int(5);  // runs past the list: one reachable
    w.Entry("BTL_CHANGE_CMD_DATA_LIST_BEG").Int(2);
    w.Entry("BTL_CHANGE_CMD_DATA").Int(8);
    w.Entry("BTL_CHANGE_CMD_DATA_REF_COND2").Int(0).Int(1);
    w.Entry("BTL_CHANGE_CMD_DATA").Int(3);
    w.Entry("BTL_CHANGE_CMD_DATA_REF_COND2").Int(4).Int(1);  // outside: no pointer
    w.Entry("BTL_CHANGE_CMD_DATA_LIST_END");
    w.Entry("BTL_TRANCE_VAL_DATA_LIST_BEG").Int(2);
    w.Entry("BTL_TRANCE_VAL_DATA").Int(999).Float(1).Float(2);  // no such command: kept, unlinked
    w.Entry("BTL_TRANCE_VAL_DATA").Int(20).Float(3).Float(4);
    w.Entry("BTL_TRANCE_VAL_DATA_LIST_END");
    w.Entry("BTL_CMD_LEVEL_EFF_INFO_LIST_BEG").Int(3);
    w.Entry("BTL_CMD_LEVEL_EFF_INFO").Int(1).Float(0.5f);
    w.Entry("BTL_CMD_LEVEL_EFF_INFO").Int(2).Float(0.25f).Float(9.0f);
    w.Entry("BTL_CMD_LEVEL_EFF_INFO").Int(3).Float(0.125f);
    w.Entry("BTL_CMD_LEVEL_EFF_DATA_LIST_BEG").Int(1);
    w.Entry("BTL_CMD_LEVEL_EFF_DATA").Int(10);
    w.Entry("BTL_CMD_LEVEL_EFF_DATA_REF_INFO").Int(1).Int(2);
    w.Entry("BTL_CMD_LEVEL_EFF_DATA_LIST_END");
    w.Entry("BTL_DERIVED_CMD_DATA_LIST_BEG").Int(2);
    w.Entry("BTL_DERIVED_CMD_DATA").Int(30).Int(31).Int(0).Int(32);  // the 0 is not kept
    w.Entry("BTL_DERIVED_CMD_DATA").Int(10).Int(1).Int(2).Int(3).Int(4).Int(5).Int(6).Int(7).Int(8).Int(9);  // cut
    w.Entry("BTL_DERIVED_CMD_DATA_LIST_END");
    w.Entry("BTL_FUNYA_COMBO_DATA_LIST_BEG").Int(3);
    w.Entry("BTL_FUNYA_COMBO_DATA").Int(30).Int(31).Int(32).Int(1).Int(2).Int(2).Int(33).Int(0).Int(2).Int(4);
    w.Entry("BTL_FUNYA_COMBO_DATA").Int(10).Int(10).Int(11).Int(1).Int(3);  // the variant ends early: dropped
    auto& many = w.Entry("BTL_FUNYA_COMBO_DATA").Int(20).Int(0);
    for (int i = 0; i < 4; ++i) many.Int(21 + i).Int(1).Int(i).Int(i + 1);  // the fourth cut
    w.Entry("BTL_FUNYA_COMBO_DATA_LIST_END");
    w.Entry("BTL_CMD_LEVEL_DATA_LIST_BEG").Int(2);
    w.Entry("BTL_CMD_LEVEL_DATA_VARIANT").Int(11).Int(0).Int(1).Int(5);  // before its record: refused
    w.Entry("BTL_CMD_LEVEL_DATA").Int(20);
    auto& variant = w.Entry("BTL_CMD_LEVEL_DATA_VARIANT").Int(21).Int(static_cast<int32_t>(H("flg"))).Int(1).Int(5);
    variant.Int(0).Int(2).Int(9).Int(1).Int(3).Int(300);  // category 9 dropped, 300 points kept as 255
    w.Entry("BTL_CMD_LEVEL_DATA_VARIANT").Int(22).Int(0).Int(2).Int(6).Int(1);  // unpaired: no requirement
    for (int i = 0; i < 3; ++i) w.Entry("BTL_CMD_LEVEL_DATA_VARIANT").Int(23 + i).Int(0).Int(3).Int(7);  // the 5th refused
    w.Entry("BTL_CMD_LEVEL_DATA_LIST_END");
    return w;
}

TEST_F(BattleCmdFile, CommandsBasesSteffsAndHitsReadBack) {
    ASSERT_TRUE(Load(FullFile()));
    ASSERT_TRUE(table.IsLoaded());
    ASSERT_EQ(table.m_commands.GetCount(), 3u);
    EXPECT_FALSE(table.m_commands.IsSorted());  // file order; the index block finds them
    EXPECT_EQ(table.m_commands.Data()[0].cmdId, 30);
    for (uint32_t id : {10u, 20u, 30u}) {
        const BtlCmdRecord* cmd = table.FindBattleCmdRecord(id);
        ASSERT_NE(cmd, nullptr) << id;
        EXPECT_EQ(static_cast<uint32_t>(cmd->cmdId), id);
    }
    EXPECT_EQ(table.FindBattleCmdRecord(40), nullptr);
    EXPECT_EQ(table.FindBattleCmdRecord(0), nullptr);

    const BtlCmdRecord& a = *table.FindBattleCmdRecord(30);
    EXPECT_EQ(a.secondId, 30);  // value 5 of 0 copies the id
    EXPECT_EQ(a.funyaEffectId, 0);
    ASSERT_NE(a.funyaEffect, nullptr);  // the "default" effect
    EXPECT_EQ(static_cast<uint32_t>(a.funyaEffect->id), H("default"));
    EXPECT_EQ(a.value2, 2);
    EXPECT_EQ(a.value3, 3);
    EXPECT_EQ(a.value4, 4);
    EXPECT_EQ(a.attackDistance, -1.0f);
    EXPECT_EQ(a.value12, -1.0f);
    EXPECT_EQ(a.value18, 1.0f);
    EXPECT_EQ(a.value25, 0.2f);
    EXPECT_EQ(a.followUpCmd, 0);  // values not given: no follow-up, no release
    EXPECT_EQ(a.releaseCmd, 0);
    EXPECT_EQ(a.deathDelay, 0.0f);  // no death delay: a self-destruct is dead at once
    EXPECT_EQ(a.hitIndex, 0);
    EXPECT_EQ(a.tranceIndex, 0);

    const BtlCmdBaseRecord* base = table.GetBase(a);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->value2, 44);  // 300 keeps its low 8 bits
    EXPECT_EQ(base->value6, 6);
    EXPECT_EQ(base->value7, 4464);  // 70000
    EXPECT_TRUE(base->value8);
    EXPECT_EQ(base->value12, 1.5f);
    EXPECT_EQ(base->value15, 15);
    EXPECT_EQ(base->flags, 0x1u | 0x4u | 0x8u);  // bits 0, 2 and 3
    EXPECT_EQ(base->intA, -4);
    EXPECT_EQ(base->intB, 5);
    EXPECT_EQ(base->cappedByte, 6);  // 9 is capped

    // The base's STEFF then two STEFF entries: three STEFFs for one command.
    ASSERT_EQ(a.steffCount, 3);
    EXPECT_EQ(a.firstSteffIndex, 0);
    const BtlCmdSteffRecord* s0 = table.GetSteff(a, 0);
    const BtlCmdSteffRecord* s1 = table.GetSteff(a, 1);
    const BtlCmdSteffRecord* s2 = table.GetSteff(a, 2);
    ASSERT_TRUE(s0 && s1 && s2);
    EXPECT_EQ(table.GetSteff(a, 3), nullptr);
    EXPECT_EQ(s0->steffId, 7);
    EXPECT_EQ(s0->byteValue, 44);
    EXPECT_EQ(s0->paramCount, 3);
    EXPECT_EQ(s0->params[2].i, 3);
    EXPECT_EQ(s1->steffId, 8);
    EXPECT_EQ(s1->byteValue, 2);
    ASSERT_EQ(s1->paramCount, 2);
    EXPECT_EQ(s1->params[0].i, 5);
    EXPECT_EQ(s1->params[0].type, 0u);
    EXPECT_EQ(s1->params[1].f, 0.5f);
    EXPECT_EQ(s1->params[1].type, 2u);
    EXPECT_EQ(s2->paramCount, 4);  // six parameters given, the record holds four
    EXPECT_EQ(s2->params[0].i, 0);  // a string leaves its slot empty but counts
    EXPECT_EQ(s2->params[3].i, 8);

    const BtlCmdHitRecord* hit = table.GetHit(a);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->hitId, 7);
    EXPECT_EQ(hit->kinds[0], 1);
    EXPECT_EQ(hit->params[0].i, 5);
    EXPECT_EQ(hit->kinds[1], 0);
    EXPECT_EQ(hit->kindCount, 1);

    const BtlCmdRecord& b = *table.FindBattleCmdRecord(10);
    EXPECT_EQ(b.secondId, 11);
    EXPECT_EQ(b.funyaEffectId, 42);
    EXPECT_EQ(b.funyaEffect, nullptr);  // 42 is not there
    EXPECT_EQ(b.cmdType, 6);
    EXPECT_EQ(b.attackDistance, 2.5f);
    EXPECT_EQ(b.approachMoveId, 100);
    EXPECT_EQ(b.value12, 4.5f);
    EXPECT_EQ(b.value17, 17);
    EXPECT_EQ(b.value18, 18.5f);
    EXPECT_TRUE(b.flag19);
    EXPECT_FALSE(b.value20Is1);
    EXPECT_TRUE(b.value20Is2);
    EXPECT_TRUE(b.flag22);
    EXPECT_EQ(b.value23, 23);
    EXPECT_EQ(b.value25, 0.75f);
    EXPECT_EQ(b.followUpCmd, 0x600);
    EXPECT_EQ(b.aimIndex, 3);
    EXPECT_EQ(b.releaseCmd, 0x700);
    EXPECT_EQ(b.releaseHighlight, 1);
    EXPECT_EQ(b.deathDelay, 2.5f);
    EXPECT_EQ(b.steffCount, 0);  // its base names STEFF id 0
    EXPECT_EQ(b.firstSteffIndex, -1);
    EXPECT_EQ(table.GetBase(b)->cappedByte, 5);  // 261: low byte 5
    EXPECT_EQ(table.GetHit(b), nullptr);

    const BtlCmdRecord& c = *table.FindBattleCmdRecord(20);
    EXPECT_EQ(c.funyaEffect, nullptr);
    ASSERT_NE(table.GetTrance(c), nullptr);
    EXPECT_EQ(table.GetTrance(c)->value2, 3.0f);
    EXPECT_EQ(c.tranceIndex, 1);
}

TEST_F(BattleCmdFile, CombosChargesChangesAndLevelEffectsReadBack) {
    ASSERT_TRUE(Load(FullFile()));
    EXPECT_TRUE(table.m_combos.IsSorted());
    const BtlComboRecord* own = table.FindCombo(10);
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->infoCount, 2);
    const BtlComboInfo& first = own->infos[0];
    EXPECT_EQ(first.resultId, 55);
    EXPECT_EQ(first.matchValue, 2);
    ASSERT_NE(first.condition, nullptr);
    EXPECT_TRUE(ConditionHolds(first.condition));
    EXPECT_NE(first.hook, nullptr);
    EXPECT_EQ(first.paramCount, 3u);
    EXPECT_EQ(first.params[0].i, 4);
    EXPECT_EQ(first.params[0].present, 1u);
    EXPECT_EQ(first.params[1].f, 0.5f);
    EXPECT_EQ(first.params[1].type, 2u);
    EXPECT_EQ(first.params[2].present, 0u);  // a string leaves the slot empty
    EXPECT_EQ(own->infos[1].condition, nullptr);  // an empty text holds

    // The "all" combo answers first; a result id of 0 answers the asked combo.
    uint32_t next = 99;
    struct Case {
        uint32_t match;
        uint32_t expected;
    } cases[] = {{2, 77}, {3, 10}, {4, 0}};
    for (const Case& k : cases) {
        EXPECT_EQ(table.GetComboNext(&next, k.match, 10), k.expected) << k.match;
        EXPECT_EQ(next, k.expected);
    }
    EXPECT_EQ(table.GetComboNext(nullptr, 3, 11), 0u);

    const BtlChargeRecord* charge = table.FindCharge(5);
    ASSERT_NE(charge, nullptr);
    EXPECT_EQ(charge->infoCount, 2);
    EXPECT_EQ(table.GetChargeInfo(*charge, 1)->value2, 1.5f);
    EXPECT_EQ(table.GetChargeInfo(*charge, 2), nullptr);
    EXPECT_EQ(charge->flag, 0u) << "no second value";
    ASSERT_NE(table.FindCharge(6), nullptr);
    EXPECT_EQ(table.FindCharge(6)->flag, 1u);

    const BtlFunyaEffRecord* funya = table.FindFunyaEffect(6);
    ASSERT_NE(funya, nullptr);
    EXPECT_EQ(funya->value2, 7);
    EXPECT_EQ(table.FindFunyaEffect(0), nullptr);

    // Sorted by id at its close; the condition lists stay in file order.
    EXPECT_TRUE(table.m_changeCmds.IsSorted());
    EXPECT_EQ(table.m_changeCmds.Data()[0].id, 3);
    EXPECT_FALSE(table.m_changeConds.IsSorted());
    const BtlChangeCmdRecord* change = table.FindChangeCmd(8);
    ASSERT_NE(change, nullptr);
    ASSERT_NE(change->first, nullptr);
    EXPECT_EQ(change->first->id, 9);
    EXPECT_EQ(change->first->first->value1, 3);
    EXPECT_EQ(change->first->count, 5);  // as read
    EXPECT_EQ(change->first->reachable, 1u);
    EXPECT_EQ(table.FindChangeCmd(3)->first, nullptr);
    EXPECT_EQ(table.FindChangeCmd(3)->reachable, 0u);

    const BtlCmdLevelEffInfo* level = table.FindCmdLevelEffect(10, 3);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->value2, 0.125f);
    EXPECT_EQ(table.FindCmdLevelEffect(10, 2)->value3, 9.0f);
    EXPECT_EQ(table.FindCmdLevelEffect(10, 1), nullptr);  // outside the run
    EXPECT_EQ(table.FindCmdLevelEffect(11, 3), nullptr);

    // Derived commands: sorted by command at the close, zeros dropped, the ninth cut (reported).
    EXPECT_TRUE(table.m_derivedCmds.IsSorted());
    const BtlDerivedCmdRecord* derived = table.FindDerivedCmdList(30);
    ASSERT_NE(derived, nullptr);
    ASSERT_EQ(derived->count, 2);
    EXPECT_EQ(derived->cmdIds[0], 31);
    EXPECT_EQ(derived->cmdIds[1], 32);
    ASSERT_NE(table.FindDerivedCmdList(10), nullptr);
    EXPECT_EQ(table.FindDerivedCmdList(10)->count, kBtlDerivedCmdEntries);
    EXPECT_EQ(table.FindDerivedCmdList(10)->cmdIds[7], 8);
    EXPECT_EQ(table.FindDerivedCmdList(20), nullptr);
    EXPECT_EQ(table.FindDerivedCmdList(0), nullptr);

    // Funya variants: the base skill, then {command, icon, funya kind, count} per variant; a
    // variant cut short is dropped, one past the record's three is cut.
    const BtlFunyaComboRecord* combo = table.FindFunyaCombo(30);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->baseSkillId, 31);
    ASSERT_EQ(combo->entryCount, 2u);
    EXPECT_EQ(combo->entries[0].cmdId, 32);
    EXPECT_EQ(combo->entries[0].hasIcon, 1u);
    EXPECT_EQ(combo->entries[1].cmdId, 33);
    EXPECT_EQ(combo->entries[1].hasIcon, 0u);
    EXPECT_EQ(combo->entries[1].funyaKind, 2u);
    EXPECT_EQ(combo->entries[1].funyaCount, 4u);
    ASSERT_NE(table.FindFunyaCombo(10), nullptr);
    EXPECT_EQ(table.FindFunyaCombo(10)->entryCount, 0u);
    ASSERT_NE(table.FindFunyaCombo(20), nullptr);
    EXPECT_EQ(table.FindFunyaCombo(20)->entryCount, kBtlFunyaComboEntries);
    EXPECT_EQ(table.FindFunyaCombo(20)->entries[2].funyaCount, 3u);
    EXPECT_EQ(table.FindFunyaCombo(40), nullptr);

    // Skill levels: a variant's requirements are category/points pairs; a category above 5 is
    // dropped, points are kept within a byte; a record holds four variants.
    const BtlCmdLevelRecord* levels = table.FindCmdLevelList(20);
    ASSERT_NE(levels, nullptr);
    ASSERT_EQ(levels->variantCount, kBtlSkillVariantMax);
    const BtlSkillVariant& variant = levels->variants[0];
    EXPECT_EQ(variant.cmdId, 21);
    EXPECT_EQ(variant.unlockFlag, H("flg"));
    EXPECT_EQ(variant.flagByte, 1);
    EXPECT_EQ(variant.value, 5);
    ASSERT_EQ(variant.requirementCount, 2);
    EXPECT_EQ(variant.requirements[0].category, 0);
    EXPECT_EQ(variant.requirements[0].points, 2);
    EXPECT_EQ(variant.requirements[1].category, 3);
    EXPECT_EQ(variant.requirements[1].points, 255);
    EXPECT_EQ(levels->variants[1].requirementCount, 0);
    EXPECT_EQ(levels->variants[3].cmdId, 24);
    EXPECT_EQ(table.FindCmdLevelList(21), nullptr);
}

TEST_F(BattleCmdFile, TheSteffListHoldsEveryDeclaredOrPresentSteff) {
    // One command, four STEFF entries and a declared count of 6 given before the list opens.
    cfgw::Writer w;
    w.Entry("BTL_CMD_DATA_STEFF_NUM").Int(6);
    w.Entry("BTL_CMD_DATA_LIST_BEG").Int(1).Int(1);
    w.Entry("__SORT_INDEX").Int(0);
    w.Entry("BTL_CMD_DATA").Int(5).Int(1).Int(1).Int(1).Int(0);
    for (int32_t id = 1; id <= 4; ++id) w.Entry("BTL_CMD_DATA_STEFF").Int(0).Int(id);
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(table.m_steffs.GetCount(), 7u);
    const BtlCmdRecord* cmd = table.FindBattleCmdRecord(5);
    ASSERT_NE(cmd, nullptr);
    ASSERT_EQ(cmd->steffCount, 4);
    EXPECT_EQ(table.GetSteff(*cmd, 3)->steffId, 4);
    table.Release();

    // Without a declaration the entries present size the list.
    cfgw::Writer plain;
    plain.Entry("BTL_CMD_DATA_LIST_BEG").Int(1).Int(1);
    plain.Entry("BTL_CMD_DATA").Int(5).Int(1).Int(1).Int(1).Int(0);
    for (int32_t id = 1; id <= 4; ++id) plain.Entry("BTL_CMD_DATA_STEFF").Int(0).Int(id);
    ASSERT_TRUE(Load(plain));
    EXPECT_EQ(table.m_steffs.GetCount(), 4u);
    EXPECT_EQ(table.m_commands.Data()[0].steffCount, 4);
}

TEST_F(BattleCmdFile, RefusedOpeningsAndCutFilesDoNoHarm) {
    const uint32_t reports = varo::GetBadDataReportCount();
    cfgw::Writer w;
    w.Entry("BTL_CMD_DATA_LIST_BEG").Int(0).Int(1);  // refused: nothing opens
    w.Entry("BTL_CMD_DATA").Int(5).Int(1).Int(1).Int(1).Int(0);
    w.Entry("BTL_COMBO_DATA_INFO_LIST_BEG").Int(1);  // no combo
    w.Entry("BTL_COMBO_DATA_INFO_CND_DATA").Int(1);
    w.Entry("BTL_CMD_LEVEL_EFF_DATA_LIST_BEG").Int(0);
    w.Entry("BTL_CMD_LEVEL_EFF_DATA").Int(1);
    w.Entry("BTL_CMD_LEVEL_EFF_DATA_LIST_END");
    w.Entry("BTL_COMBO_DATA_LIST_BEG").Int(0x7FFFFFFF);  // too large for a block
    w.Entry("BTL_COMBO_DATA").Int(1);
    Load(w);
    EXPECT_GE(varo::GetBadDataReportCount() - reports, 2u);
    EXPECT_EQ(table.m_commands.GetCount(), 0u);
    EXPECT_EQ(table.m_combos.Data(), nullptr);
    EXPECT_EQ(table.FindCombo(1), nullptr);
    EXPECT_EQ(table.FindBattleCmdRecord(5), nullptr);
    table.Release();

    const size_t full = FullFile().Build().size();
    for (size_t cut : {full - 7, full * 2 / 3, full / 3, size_t{24}}) {
        cfgw::Knobs knobs;
        knobs.truncateAt = cut;
        Load(FullFile(), knobs);
        EXPECT_LE(table.m_commands.GetCount(), 3u);
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u) << cut;
    }
    EXPECT_FALSE(GDSBattleCmd::GetLoadCallback()(kBattleCmdArea, &table, nullptr, 16));
    EXPECT_EQ(table.FindBattleCmdRecord(10), nullptr);
}

}  // namespace
}  // namespace vesk
