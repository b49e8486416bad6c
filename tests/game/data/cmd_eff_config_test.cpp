// The command effect file: position and scale kinds with their variant lists, position
// definitions with their derived flags, charge definitions with their items, bullet infos,
// effect definitions with phases and phase scripts, script definitions and army command effects
// behind their index blocks, army status effects; links resolved against what was read before;
// refused entries, a failed load and the release giving every block back.
#include "game/data/battle/battle_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/managed_heap.h"
#include "game/data/sort_index_stack.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

// Builds command effect files in memory, loads them into one table and checks how its lists refer
// to each other. Links become pointers while the file is read, so kinds have to come before
// positions, and positions before the charges and effects that use them. One test follows
// positions, charges, effects and scripts, another the kinds, bullets and army commands; the last
// two cover entries without a parent and files that fail to load. SetUp prepares the sort index
// records, and TearDown releases the table, expects an empty heap and then resets those records.
constexpr uint8_t kCmdEffArea = 12;
using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;

class CmdEffFile : public ::testing::Test {
protected:
    // Keeps the image in the fixture, so its bytes stay in place while the test reads the table
    // and are replaced by the next Load.
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return GDSCmdEffConfig::GetLoadCallback()(kCmdEffArea, &table, image.data(),
                                                  static_cast<uint32_t>(image.size()));
    }
    // The sort index records live outside the fixture, so this call and the reset in TearDown keep
    // one test from seeing what another left there.
    void SetUp() override { InitSortIndexRecords(); }
    void TearDown() override {
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u);
        ResetSortIndexRecords();
    }
    // Declared first and so destroyed last, after the scope and the table that refer to it.
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kCmdEffArea}};
    std::vector<uint8_t> image;
    GDSCmdEffConfig table;
};

// Position definitions 0, 5, 6, 7, 8 (file order 5, 0, 8, 6, 7) and an empty entry.
void PositionDefinitions(cfgw::Writer& w) {
    // The count covers the empty entry too, which uses up a slot.
    w.Entry("CMD_EFF_POS_DEF_INFO_LIST_BEG").Int(6);
    // Values 5 to 8 decide the flags. 1, 2, 3, 1 gives 0x11 here, and 1, 0, 3, 0 in definition 6
    // gives 0x10, so bit 0 follows the eighth value. Definition 0 has 4 as its fifth value and
    // loses bit 4.
    w.Entry("CMD_EFF_POS_DEF_INFO").Int(5).Str("chest").Int(0).Int(0).Int(1).Int(2).Int(3).Int(1);  // bits 0,
                                                                                                    // 4
    w.Entry("CMD_EFF_POS_DEF_INFO").Int(0).Str("origin").Int(0).Int(0).Int(4).Int(0).Int(3).Int(1);  // bit 0
    // Differs from definition 5 in its seventh value, 5 instead of 3, and gets bit 1 instead of
    // bit 4.
    w.Entry("CMD_EFF_POS_DEF_INFO").Int(8).Str("head").Int(0).Int(0).Int(1).Int(0).Int(5).Int(1);  // bits 0,
                                                                                                   // 1
    w.Entry("CMD_EFF_POS_DEF_INFO").Int(6).Str("feet").Int(0).Int(0).Int(1).Int(0).Int(3).Int(0);  // bit 4
    // Its values 5 to 7 are those of definition 6, but without an eighth value no flag is derived
    // at all, not even bit 4.
    w.Entry("CMD_EFF_POS_DEF_INFO").Int(7).Str("hand").Int(0).Int(0).Int(1).Int(0).Int(3);  // cut at 7: no
                                                                                            // flags
    w.Entry("CMD_EFF_POS_DEF_INFO").CountByte(0);  // no values: taken, nothing read
    w.Entry("CMD_EFF_POS_DEF_INFO_LIST_END");
}

TEST_F(CmdEffFile, PositionsChargesEffectsPhasesAndScripts) {
    cfgw::Writer w;
    PositionDefinitions(w);
    w.Entry("CMD_EFF_CHARGE_DEF_LIST_BEG").Int(2);
    // Values 4, 8 and 11 are position ids for the three slots. Ids 5 and 8 were read above and
    // link, while 99 leaves its slot null and the rest of the record intact.
    w.Entry("CMD_EFF_CHARGE_DEF")
        .Int(40)
        .Str("glow")
        .Int(3)
        .Int(5)
        .Float(5.5f)
        .Float(6.5f)
        .Int(7)
        .Int(8)
        .Int(1)
        .Int(10)
        .Int(99)
        .Float(12.5f);  // slot 3 names no position: null
    // The items go to charge 40, the definition read last. Charge 30 is opened after this list has
    // ended and keeps a null item pointer.
    w.Entry("CMD_EFF_CHARGE_DEF_INFO_LIST_BEG").Int(2);
    // Items are not stored in file order: value 1 goes to values[3], value 2 to values[0] and
    // value 5 to values[4].
    w.Entry("CMD_EFF_CHARGE_DEF_INFO").Int(1).Int(2).Int(3).Int(4).Int(5).Int(6);
    w.Entry("CMD_EFF_CHARGE_DEF_INFO").Int(11).Int(12);
    w.Entry("CMD_EFF_CHARGE_DEF_INFO").Int(21);  // past the item count: refused
    w.Entry("CMD_EFF_CHARGE_DEF_INFO_LIST_END");
    w.Entry("CMD_EFF_CHARGE_DEF").Int(30);
    w.Entry("CMD_EFF_CHARGE_DEF_LIST_END");
    w.Entry("CMD_EFFECT_DEFINE_INFO_LIST_BEG").Int(2);
    // Value 2 is the bullet id, 8 the charge id and 11 the position id. Values 3 and 7 are stored
    // as flags, so 3 and 7 both read back as 1. Values 12 to 16 are the callback id and its four
    // parameters.
    auto& full = w.Entry("CMD_EFFECT_DEFINE_INFO")
                     .Int(200)
                     .Int(0)
                     .Int(3)
                     .Int(4)
                     .Int(5)
                     .Int(0)
                     .Int(7)
                     .Int(40)
                     .Float(9.5f)
                     .Int(1)
                     .Int(5)
                     .Int(0x1234)
                     .Float(1.5f)
                     .Int(3)
                     .Int(-2)
                     .Float(0.25f);
    // Value 17, appended through the reference to the same entry.
    full.Int(1);
    w.Entry("CMD_EFFECT_DEFINE_INFO_PHASE_LIST_BEG");
    // The first value picks the phase, 3, so phases can come in any order and be named twice.
    w.Entry("CMD_EFFECT_DEFINE_INFO_PHASE").Int(3).Int(22).Int(0).Int(1).Float(5.5f).Int(0).Float(7.5f);
    // Carries no phase number of its own: script 9 and its parameters go to phase 3, the one read
    // last.
    w.Entry("CMD_EFFECT_DEFINE_INFO_PHASE_SCRIPT").Int(9).Float(2.5f).Int(8);
    // Only two values, so value2 changes from 22 to 33 while the position, the flag, the floats
    // and the script of the first entry stay.
    w.Entry("CMD_EFFECT_DEFINE_INFO_PHASE").Int(3).Int(33);  // overwrites the integer, keeps the rest
    w.Entry("CMD_EFFECT_DEFINE_INFO_PHASE").Int(8).Int(1);  // no phase 8: refused
    w.Entry("CMD_EFFECT_DEFINE_INFO_PHASE_LIST_END");
    // Position id 0 means no link here, although a position with id 0 exists. In a phase the same
    // id does link to it.
    w.Entry("CMD_EFFECT_DEFINE_INFO")
        .Int(100)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Float(0)
        .Int(0)
        .Int(0);  // position 0: no link
    w.Entry("CMD_EFFECT_DEFINE_INFO_LIST_END");
    // The index block that follows has one entry per record.
    w.Entry("CMD_EFF_SCRIPT_DEF_LIST_BEG").Int(3).Int(1);
    // The positions list the records by ascending id: the ids come as 9, 4, 2, so the order is 2,
    // 1, 0. Lookups can then search by id while the records stay where the file put them.
    for (int32_t position : {2, 1, 0}) w.Entry("__SORT_INDEX").Int(position);
    // No hash is given, so it is calculated from the name.
    w.Entry("CMD_EFF_SCRIPT_DEF").Int(9).Str("FlashOnce");
    w.Entry("CMD_EFF_SCRIPT_DEF").Int(4).Str("").Int(0);  // empty name, hash given
    // A given hash wins over the name: 77 is kept and nothing is calculated from "Given".
    w.Entry("CMD_EFF_SCRIPT_DEF").Int(2).Str("Given").Int(77);
    w.Entry("CMD_EFF_SCRIPT_DEF_LIST_END");
    w.Entry("CMD_EFF_BULLET_SCRIPT_DEF_LIST_BEG").Int(1).Int(1);
    w.Entry("__SORT_INDEX").Int(0);
    w.Entry("CMD_EFF_BULLET_SCRIPT_DEF").Int(3).Str("");  // empty name: hash 0
    w.Entry("CMD_EFF_BULLET_SCRIPT_DEF_LIST_END");
    w.Entry("ARMY_STATUS_EFFECT_DEFINE_INFO_LIST_BEG").Int(2);
    w.Entry("ARMY_STATUS_EFFECT_DEFINE_INFO").Int(61).Int(0x1FF);
    // With the index back at 0 the next record, 60, takes the slot of 61. The list still counts 2
    // afterwards, and 61 can no longer be found.
    w.Entry("ARMY_STATUS_EFFECT_DEFINE_INFO_LIST_BEG").Int(0);  // keeps the list, restarts the index
    w.Entry("ARMY_STATUS_EFFECT_DEFINE_INFO").Int(60).Int(2);
    w.Entry("ARMY_STATUS_EFFECT_DEFINE_INFO_PHASE_LIST_BEG");
    w.Entry("ARMY_STATUS_EFFECT_DEFINE_INFO_PHASE").Int(2).Int(12).Int(0);
    w.Entry("ARMY_STATUS_EFFECT_DEFINE_INFO_PHASE").Int(3).Int(13).Int(0);  // no phase 3: refused
    w.Entry("ARMY_STATUS_EFFECT_DEFINE_INFO_PHASE_LIST_END");
    w.Entry("ARMY_STATUS_EFFECT_DEFINE_INFO_LIST_END");
    ASSERT_TRUE(Load(w));

    // Derived flags of the position definitions, and the one with id 0.
    struct Case {
        uint32_t id;
        uint32_t flags;
    };
    // Looks each definition up by id, not by position, as the file order is 5, 0, 8, 6, 7.
    for (const Case& c : {Case{5, 0x11}, Case{0, 0x1}, Case{8, 0x3}, Case{6, 0x10}, Case{7, 0}}) {
        const CmdEffPosDef* pos = table.FindPosDefine(c.id);
        ASSERT_NE(pos, nullptr) << c.id;
        EXPECT_EQ(pos->flags, c.flags) << c.id;
    }
    // The values present before the cut are stored, and the missing eighth one stays 0.
    EXPECT_EQ(table.FindPosDefine(7)->values5to8[2], 3u);
    EXPECT_EQ(table.FindPosDefine(7)->values5to8[3], 0u);
    // The entry names kind id 0, but a link is only made to a kind that has already been read.
    EXPECT_EQ(table.FindPosDefine(5)->posKind, nullptr);  // no position kinds read before
    EXPECT_EQ(table.FindPosDefine(9), nullptr);

    const CmdEffChargeDef* charge = table.FindChargeDefine(40);
    ASSERT_NE(charge, nullptr);
    EXPECT_EQ(charge->slots[0].value, 3);
    // Comparing pointers, not ids, shows that the slot refers to the table's own record.
    EXPECT_EQ(charge->slots[0].pos, table.FindPosDefine(5));
    EXPECT_FLOAT_EQ(charge->floats[0], 5.5f);
    EXPECT_FLOAT_EQ(charge->floats[1], 6.5f);
    EXPECT_EQ(charge->slots[1].value, 7);
    EXPECT_EQ(charge->slots[1].pos, table.FindPosDefine(8));
    EXPECT_EQ(charge->flag9, 1u);
    EXPECT_EQ(charge->slots[2].value, 10);
    EXPECT_EQ(charge->slots[2].pos, nullptr);
    EXPECT_FLOAT_EQ(charge->floats[2], 12.5f);
    ASSERT_EQ(charge->itemCount, 2);
    EXPECT_EQ(charge->items[0].values[3], 1);  // value 1
    EXPECT_EQ(charge->items[0].values[0], 2);
    EXPECT_EQ(charge->items[0].values[4], 5);
    EXPECT_EQ(charge->items[1].values[3], 11);
    EXPECT_EQ(charge->items[1].values[0], 12);
    EXPECT_EQ(table.FindChargeDefine(30)->items, nullptr);

    const CmdEffDefineInfo* effect = table.FindCmdEffDefine(200);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->bullet, nullptr);
    EXPECT_EQ(effect->flag3, 1u);
    EXPECT_EQ(effect->value4, 4);
    EXPECT_EQ(effect->flag6, 0u);
    EXPECT_EQ(effect->flag7, 1u);
    EXPECT_EQ(effect->charge, charge);
    EXPECT_FLOAT_EQ(effect->value9, 9.5f);
    EXPECT_EQ(effect->flag10, 1u);
    EXPECT_EQ(effect->pos, table.FindPosDefine(5));
    EXPECT_EQ(effect->callbackId, 0x1234u);
    // The callback id is kept as written even though no callback is linked to it.
    EXPECT_EQ(effect->callback, nullptr);
    // Each parameter keeps the type it has in the file: 1.5 stays a float and 3 an integer.
    EXPECT_EQ(effect->callbackParams[0].m_type, varo::kParamFloat);
    EXPECT_FLOAT_EQ(effect->callbackParams[0].GetFloat(0), 1.5f);
    EXPECT_EQ(effect->callbackParams[1].m_type, varo::kParamInt);
    EXPECT_EQ(effect->callbackParams[1].GetInt64(0), 3);
    // The getter returns 64 bits, so the result is narrowed to 32 before it is compared with the
    // negative number.
    EXPECT_EQ(static_cast<int32_t>(effect->callbackParams[2].GetInt64(0)), -2);
    EXPECT_EQ(effect->callbackParams[3].m_count, 1u);
    EXPECT_EQ(effect->flag17, 1u);
    const CmdEffPhase& phase = effect->phases[3];
    EXPECT_EQ(phase.value2, 33);
    EXPECT_EQ(phase.pos, table.FindPosDefine(0));  // id 0 links in a phase
    EXPECT_EQ(phase.flag4, 1u);
    EXPECT_FLOAT_EQ(phase.value5, 5.5f);
    EXPECT_FLOAT_EQ(phase.value7, 7.5f);
    EXPECT_EQ(phase.scriptId, 9);
    EXPECT_EQ(phase.scriptParams[0].m_type, varo::kParamFloat);
    EXPECT_EQ(phase.scriptParams[1].GetInt64(0), 8);
    // Phases that no entry names stay at zero.
    EXPECT_EQ(effect->phases[2].value2, 0);
    EXPECT_EQ(table.FindCmdEffDefine(100)->pos, nullptr);
    // The entries came as 200 and then 100, so 100 in front proves the sort.
    EXPECT_EQ(table.m_effectDefines.Data()[0].id, 100u);  // sorted at its end

    const CmdEffScriptDef* script = table.FindScriptDefine(9);
    ASSERT_NE(script, nullptr);
    EXPECT_STREQ(script->name, "FlashOnce");
    // The expected hash comes from the function itself, so the test does not depend on a fixed
    // number.
    EXPECT_EQ(script->nameHash, varo::CalcNameHash("FlashOnce"));
    EXPECT_EQ(table.FindScriptDefine(2)->nameHash, 77u);
    EXPECT_EQ(table.FindScriptDefine(4)->nameHash, 0u);
    // Here only the index is ordered, in contrast to the effect definitions, which are moved
    // themselves.
    EXPECT_EQ(table.m_scriptDefines.Data()[0].id, 9);  // file order kept
    EXPECT_EQ(table.FindScriptDefine(5), nullptr);
    EXPECT_EQ(table.FindBulletScriptDefine(3)->nameHash, 0u);

    ASSERT_EQ(table.m_armyStatusDefines.GetCount(), 2u);
    const ArmyStatusEffectDefine* army = table.FindArmyStatusEffectDefine(60);
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(army->value2, 2u);
    EXPECT_EQ(army->phases[2].value, 12);
    EXPECT_EQ(army->phases[2].pos, table.FindPosDefine(0));
    EXPECT_EQ(table.FindArmyStatusEffectDefine(61), nullptr);  // overwritten by the restart
}

// Position kinds 0 and 3 with their variants, scale kind 4 with its variants.
void Kinds(cfgw::Writer& w) {
    // Writes the kinds for two tests. The nine variants of kind 3 take one path each through the
    // choice of the anchor kind, and their ids are out of order, so lookups work only once the
    // items are sorted.
    w.Entry("CMD_EFF_POS_KIND_DEF_LIST_BEG").Int(2);
    w.Entry("CMD_EFF_POS_KIND_DEF").Int(3);
    w.Entry("CMD_EFF_POS_KIND_DEF_INFO_LIST_BEG").Int(9);
    // variant, two bytes, a, name, x, b, c, height, offset x y z, kind 4, kind 5
    w.Entry("CMD_EFF_POS_KIND_DEF_INFO").Int(40).Int(0).Int(0).Int(7);  // stops after a: kind 0
    // The entry reaches c with a, x, b and c all zero, which gives anchor kind 2 with the value
    // 0.0. The earlier entry that stops after a stays at kind 0 although its a is 7.
    w.Entry("CMD_EFF_POS_KIND_DEF_INFO")
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Str("n")
        .Float(0)
        .Int(0)
        .Int(0)
        .Float(1.5f)
        .Float(1)
        .Float(2)
        .Float(3);  // all clear: kind 2, 0.0
    // A non-zero a comes before x: with a 12 and x 0.5 the anchor is kind 1 with the integer 12.
    // The bytes 2 and 3 give it a key of its own beside the other variant 0.
    w.Entry("CMD_EFF_POS_KIND_DEF_INFO")
        .Int(0)
        .Int(2)
        .Int(3)
        .Int(12)
        .Str("n")
        .Float(0.5f)
        .Int(1)
        .Int(1);  // node 12
    // With a at 0 the positive x of 0.5 becomes the anchor, kind 2.
    w.Entry("CMD_EFF_POS_KIND_DEF_INFO")
        .Int(1)
        .Int(0)
        .Int(0)
        .Int(0)
        .Str("n")
        .Float(0.5f)
        .Int(1)
        .Int(1);  // size 0.5
    // Differs from the entry before in the sign of x: -1 gives kind 3, and the number itself is
    // not kept as the anchor.
    w.Entry("CMD_EFF_POS_KIND_DEF_INFO").Int(2).Int(0).Int(0).Int(0).Str("n").Float(-1).Int(1).Int(1);  // kind
                                                                                                        // 3
    w.Entry("CMD_EFF_POS_KIND_DEF_INFO").Int(3).Int(0).Int(0).Int(0).Str("n").Float(0).Int(0).Int(1);  // kind
                                                                                                       // 6
    w.Entry("CMD_EFF_POS_KIND_DEF_INFO")
        .Int(4)
        .Int(0)
        .Int(0)
        .Int(12)
        .Str("n")
        .Float(0)
        .Int(0)
        .Int(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Int(1);  // kind 4 over kind 1
    // Kind 4 and kind 5 are both set, and the later one wins. The anchor still holds the 12 from
    // a, as it does for kind 4 alone.
    w.Entry("CMD_EFF_POS_KIND_DEF_INFO")
        .Int(5)
        .Int(0)
        .Int(0)
        .Int(12)
        .Str("n")
        .Float(0)
        .Int(0)
        .Int(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Int(1)
        .Int(1);  // kind 5 last
    // Although a is 1, the choice is not made before c has been read, so the kind stays 0 and the
    // anchor stays 0.
    w.Entry("CMD_EFF_POS_KIND_DEF_INFO").Int(6).Int(0).Int(0).Int(1).Str("n").Float(0).Int(0);  // no c: kind
                                                                                                // 0
    w.Entry("CMD_EFF_POS_KIND_DEF_INFO").Int(7);  // past the count: refused
    w.Entry("CMD_EFF_POS_KIND_DEF_INFO_LIST_END");
    w.Entry("CMD_EFF_POS_KIND_DEF").Int(0);
    w.Entry("CMD_EFF_POS_KIND_DEF_INFO_LIST_BEG").Int(1);
    // Without giving the first block back, this second opening would leave a block behind that the
    // count in TearDown would find.
    w.Entry("CMD_EFF_POS_KIND_DEF_INFO_LIST_BEG").Int(1);  // opened again: the first block goes back
    w.Entry("CMD_EFF_POS_KIND_DEF_INFO").Int(0).Int(0).Int(0).Int(5);
    w.Entry("CMD_EFF_POS_KIND_DEF_LIST_END");
    w.Entry("CMD_EFF_SCL_KIND_DEF_LIST_BEG").Int(1);
    w.Entry("CMD_EFF_SCL_KIND_DEF").Int(4);
    w.Entry("CMD_EFF_SCL_KIND_DEF_INFO_LIST_BEG").Int(3);
    // The fifth value says whether a scale follows. When it is 1, the fourth value picks the flag:
    // 1 gives bit 0 and 0 gives bit 1, as the next two entries show.
    w.Entry("CMD_EFF_SCL_KIND_DEF_INFO").Int(9).Int(0).Int(0).Int(1).Int(0);  // no scale: 1.0, no flags
    w.Entry("CMD_EFF_SCL_KIND_DEF_INFO").Int(8).Int(0).Int(0).Int(1).Int(1).Float(2.5f);  // bit 0
    w.Entry("CMD_EFF_SCL_KIND_DEF_INFO").Int(7).Int(0).Int(0).Int(0).Int(1).Float(0.5f);  // bit 1
    w.Entry("CMD_EFF_SCL_KIND_DEF_INFO_LIST_END");
    w.Entry("CMD_EFF_SCL_KIND_DEF_LIST_END");
}

TEST_F(CmdEffFile, KindVariantsBulletsAndArmyCommands) {
    cfgw::Writer w;
    // Has to come first: the positions and bullets below link to these kinds while they are being
    // read.
    Kinds(w);
    w.Entry("CMD_EFF_POS_DEF_INFO_LIST_BEG").Int(1);
    // Value 3 is the position kind and value 4 the scale kind, so this links to kinds 0 and 4.
    w.Entry("CMD_EFF_POS_DEF_INFO").Int(1).Str("p").Int(0).Int(4);  // kind id 0 links the kind 0
    w.Entry("CMD_EFF_POS_DEF_INFO_LIST_END");
    w.Entry("CMD_EFF_BULLET_INFO_LIST_BEG").Int(3);
    w.Entry("CMD_EFF_BULLET_INFO").Int(0);  // a bullet with id 0
    // Values 1 to 8. Nearly all numbers in this bullet equal their position, so a field that reads
    // back the wrong number also tells which value it took.
    auto& bullet =
        w.Entry("CMD_EFF_BULLET_INFO").Int(7).Str("shot").Int(3).Int(4).Int(5).Int(6).Int(-7).Int(8);
    for (int32_t n = 9; n <= 16; ++n) bullet.Float(static_cast<float>(n));
    // Values 17 to 21: an id and four parameters, the layout shared by all the callbacks of a
    // bullet.
    bullet.Int(0x17).Int(61).Float(1.5f).Int(3).Int(4);  // callback 1 and its parameters
    // Values 22 and 30 are both scale kind 4. Values 23 and 24 are 1 and 0, and with 56 and 57,
    // which are 0 and 1, they match bits 0 to 3 of the flagBits the test expects, 0x9.
    bullet.Int(4).Int(1).Int(0).Int(25).Float(26).Float(27).Float(28).Float(29).Int(4);  // values 22 to 30
    // Values 32 and 35 are position kind ids: 3 is the start kind and 0 the second kind.
    bullet.Int(31).Int(3).Int(33).Int(34).Int(0).Int(36);  // values 31 to 36
    bullet.Int(0x37).Float(0.25f).Int(1).Int(2).Int(3);  // hit callback
    bullet.Int(0x42).Int(43).Int(44).Int(45).Int(46);  // callback 2
    bullet.Int(0x47).Float(2.75f).Float(-1.5f).Int(50).Int(51);  // callback 3: integers only
    // Value 55 names the end kind. As 99 does not exist, the link stays null and end31 stays 0,
    // although value 31 was given.
    bullet.Int(52).Int(1).Int(0).Int(99).Int(0).Int(1);  // values 52 to 57; no end kind 99
    // Ends with value 55 as the shortest entry that can carry an end kind. Nearly everything else
    // is zero, so 31 and 33 can only come from the two values meant to be copied.
    w.Entry("CMD_EFF_BULLET_INFO")
        .Int(8)
        .Str("b")
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Int(0)
        .Int(31)
        .Int(3)
        .Int(33)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(3);  // end kind 3: values 31 and 33 copied beside it
    w.Entry("CMD_EFF_BULLET_INFO_LIST_END");
    w.Entry("CMD_EFFECT_DEFINE_INFO_LIST_BEG").Int(2);
    // Bullet 0 was written above and can be found by its id, so the null link shows that id 0 is
    // left out on purpose when effects are linked.
    w.Entry("CMD_EFFECT_DEFINE_INFO").Int(1).Int(0);  // bullet 0 names no bullet
    w.Entry("CMD_EFFECT_DEFINE_INFO").Int(2).Int(7);
    w.Entry("CMD_EFFECT_DEFINE_INFO_LIST_END");
    w.Entry("ARMY_CMD_EFFECT_DEFINE_INFO_LIST_BEG").Int(2).Int(1);
    // The file has 500 before 400, so the record at position 1 comes first in the index.
    for (int32_t position : {1, 0}) w.Entry("__SORT_INDEX").Int(position);
    w.Entry("ARMY_CMD_EFFECT_DEFINE_INFO").Int(500).Int(7);
    w.Entry("ARMY_CMD_EFFECT_DEFINE_INFO_PHASE_LIST_BEG");
    // Phase 1 gets the value 11 and a link to position 1. The highest phase shown to be taken in
    // army effects is 2, while command effects accept 3.
    w.Entry("ARMY_CMD_EFFECT_DEFINE_INFO_PHASE").Int(1).Int(11).Int(1);
    w.Entry("ARMY_CMD_EFFECT_DEFINE_INFO_PHASE").Int(3).Int(11).Int(1);  // no phase 3: refused
    w.Entry("ARMY_CMD_EFFECT_DEFINE_INFO_PHASE_LIST_END");
    w.Entry("ARMY_CMD_EFFECT_DEFINE_INFO").Int(400);  // the bullet id defaults to 0
    w.Entry("ARMY_CMD_EFFECT_DEFINE_INFO_LIST_END");
    ASSERT_TRUE(Load(w));

    const CmdEffPosKindDef* kind = table.FindPosKind(3);
    ASSERT_NE(kind, nullptr);
    ASSERT_EQ(kind->items.GetCount(), 9u);
    // Find depends on the items being sorted, so this is checked before the lookups.
    EXPECT_TRUE(kind->items.IsSorted());
    struct AnchorCase {
        int32_t variant;
        uint8_t byte2;
        uint8_t kind;
        int32_t anchorInt;  // kind 1 (and the raw word of the others)
        float anchorFloat;  // kind 2
    };
    // One row per variant entry, in file order. Both rows for variant 0 are needed: byte2 tells
    // the plain default from the one for bytes 2 and 3.
    const AnchorCase anchors[] = {{40, 0, 0, 0, 0.0f}, {0, 0, 2, 0, 0.0f},  {0, 2, 1, 12, 0.0f},
                                  {1, 0, 2, 0, 0.5f},  {2, 0, 3, 0, 0.0f},  {3, 0, 6, 0, 0.0f},
                                  {4, 0, 4, 12, 0.0f}, {5, 0, 5, 12, 0.0f}, {6, 0, 0, 0, 0.0f}};
    for (const AnchorCase& c : anchors) {
        // The key is built from the variant and both bytes. In this data the second byte is 3
        // where the first is 2 and otherwise 0, so the table need not list it.
        const CmdEffPosKindItem* item =
            kind->items.Find(CmdEffPosKindItem::MakeKey(c.variant, c.byte2, c.byte2 == 2 ? 3 : 0));
        ASSERT_NE(item, nullptr) << c.variant;
        EXPECT_EQ(item->anchorKind, c.kind) << c.variant;
        // The anchor is a number in kind 2 and an integer elsewhere, so each row is compared in
        // the form its kind uses.
        if (c.kind == 2) {
            EXPECT_FLOAT_EQ(item->anchorFloat, c.anchorFloat) << c.variant;
        } else {
            EXPECT_EQ(item->anchorInt, c.anchorInt) << c.variant;
        }
    }
    const CmdEffPosKindItem* plain = kind->items.Find(CmdEffPosKindItem::MakeKey(0, 0, 0));
    EXPECT_FLOAT_EQ(plain->heightFactor, 1.5f);
    EXPECT_FLOAT_EQ(plain->offset[2], 3.0f);
    EXPECT_EQ(plain->offset[3], 0.0f);
    // The variant lookup: the character's own, then its class and size, then the default.
    EXPECT_EQ(GDSCmdEffConfig::FindKindDefinition(kind, 40, 2, 3)->variantId, 40);
    // There is no variant 41, so the entry for bytes 2 and 3 answers, the one with node 12. With
    // bytes 1 and 1 that fails as well, and the plain default is left.
    EXPECT_EQ(GDSCmdEffConfig::FindKindDefinition(kind, 41, 2, 3)->anchorKind, 1u);
    EXPECT_EQ(GDSCmdEffConfig::FindKindDefinition(kind, 41, 1, 1), plain);
    const CmdEffPosKindDef* single = table.FindPosKind(0);
    ASSERT_EQ(single->items.GetCount(), 1u);
    // A kind with nothing but a default gives it to every character, class and size.
    EXPECT_EQ(GDSCmdEffConfig::FindKindDefinition(single, 9, 9, 9)->anchorKind, 0u);

    const CmdEffSclKindDef* scale = table.FindScaleKind(4);
    ASSERT_NE(scale, nullptr);
    ASSERT_EQ(scale->items.GetCount(), 3u);
    // The entries came as 9, 8, 7, so 7 in front shows the list was sorted when it was closed.
    EXPECT_EQ(scale->items.Data()[0].variantId, 7);  // sorted at its end
    struct ScaleCase {
        int32_t variant;
        float scale;
        uint32_t flags;
    };
    // Variant 9 checks the defaults, 1.0 and no flags; 8 and 7 check the two flag bits, one each.
    for (const ScaleCase& c : {ScaleCase{9, 1.0f, 0}, ScaleCase{8, 2.5f, 1}, ScaleCase{7, 0.5f, 2}}) {
        const CmdEffSclKindItem* item = scale->items.Find(CmdEffSclKindItem::MakeKey(c.variant, 0, 0));
        ASSERT_NE(item, nullptr) << c.variant;
        EXPECT_FLOAT_EQ(item->scale, c.scale) << c.variant;
        EXPECT_EQ(item->flags, c.flags) << c.variant;
    }
    EXPECT_EQ(table.FindPosDefine(1)->posKind, single);
    EXPECT_EQ(table.FindPosDefine(1)->sclKind, scale);

    const CmdEffBulletInfo* info = table.FindCmdEffBulletInfo(7);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->value3, 3);
    EXPECT_EQ(info->ints[1], 6);
    EXPECT_EQ(info->value8, 8);
    EXPECT_FLOAT_EQ(info->floats9to16[7], 16.0f);
    EXPECT_EQ(info->callback1.id, 0x17u);
    EXPECT_EQ(info->callback1.callback, nullptr);
    EXPECT_EQ(info->callback1.params[0].GetInt64(0), 61);
    EXPECT_EQ(info->callback1.params[1].m_type, varo::kParamFloat);
    EXPECT_EQ(info->sclKinds[0], scale);
    // Bits 1 and 2 are clear because their values are 0, so a swapped pair would be noticed.
    EXPECT_EQ(info->flagBits, 0x1 | 0x8);
    EXPECT_EQ(info->ints[3], 25);
    EXPECT_FLOAT_EQ(info->floats26to29[3], 29.0f);
    EXPECT_EQ(info->sclKinds[1], scale);
    EXPECT_EQ(info->value31, 31u);
    EXPECT_EQ(info->startPosKind, kind);
    EXPECT_EQ(info->value33, 33u);
    EXPECT_EQ(info->value34, 34u);
    // Kind id 0 is an ordinary id here, in contrast to bullet id 0 in an effect definition.
    EXPECT_EQ(info->secondPosKind, single);  // kind id 0 links
    EXPECT_EQ(info->ints[2], 36);
    EXPECT_EQ(info->hitCallback.id, 0x37u);
    EXPECT_FLOAT_EQ(info->hitCallback.params[0].GetFloat(0), 0.25f);
    EXPECT_EQ(info->callback2.params[3].GetInt64(0), 46);
    // The entry holds floats, but this callback stores integers, so the type changes as well as
    // the number.
    EXPECT_EQ(info->callback3.params[0].m_type, varo::kParamInt);
    EXPECT_EQ(info->callback3.params[0].GetInt64(0), 2);  // 2.75 truncated
    // Truncation goes towards zero: -1.5 becomes -1 and not -2, which rounding down would give.
    EXPECT_EQ(static_cast<int32_t>(info->callback3.params[1].GetInt64(0)), -1);
    EXPECT_EQ(info->ints[0], 52);
    EXPECT_EQ(info->flag53, 1u);
    EXPECT_EQ(info->flag54, 0u);
    EXPECT_EQ(info->endPosKind, nullptr);
    // Bullet 8 is the counterpart: its end kind exists, so both values are copied.
    EXPECT_EQ(info->end31, 0u);  // not copied without an end kind
    const CmdEffBulletInfo* ended = table.FindCmdEffBulletInfo(8);
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(ended->endPosKind, kind);
    EXPECT_EQ(ended->end31, 31u);
    EXPECT_EQ(ended->end33, 33u);

    ASSERT_NE(table.FindCmdEffBulletInfo(0), nullptr);
    EXPECT_EQ(table.FindCmdEffDefine(1)->bullet, nullptr);
    EXPECT_EQ(table.FindCmdEffDefine(2)->bullet, info);

    const ArmyCmdEffectDefine* army = table.FindArmyEffectDefine(500);
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(army->bulletId, 7);
    EXPECT_EQ(army->phases[1].value, 11);
    EXPECT_EQ(army->phases[1].pos, table.FindPosDefine(1));
    EXPECT_EQ(table.FindArmyEffectDefine(400)->bulletId, 0);
    EXPECT_EQ(table.FindArmyEffectDefine(401), nullptr);
}

TEST_F(CmdEffFile, EmptyOpeningsAndEntriesWithoutParent) {
    cfgw::Writer w;
    // Entries that refer to the record read last must cope with there being none. The refusals
    // here do not fail the load: the file as a whole is still accepted.
    w.Entry("CMD_EFFECT_DEFINE_INFO_PHASE").Int(0).Int(1);  // no definition yet: refused
    w.Entry("CMD_EFF_CHARGE_DEF_INFO_LIST_BEG").Int(1);  // no charge definition: refused
    w.Entry("CMD_EFF_CHARGE_DEF_INFO").Int(1);
    w.Entry("CMD_EFFECT_DEFINE_INFO_LIST_BEG").Int(1);
    w.Entry("CMD_EFFECT_DEFINE_INFO").Int(5);
    // A count of 0 empties this list, while the army status list keeps its records when opened
    // with 0. The definition 5 read just before is gone, and so is the parent for the next entry.
    w.Entry("CMD_EFFECT_DEFINE_INFO_LIST_BEG").Int(0);  // replaces the list by an empty one
    w.Entry("CMD_EFFECT_DEFINE_INFO_PHASE_SCRIPT").Int(1);  // no definition any more: refused
    w.Entry("CMD_EFF_CHARGE_DEF_LIST_BEG").Int(1);
    w.Entry("CMD_EFF_CHARGE_DEF").Int(4);
    // The count is checked against the file before a block is requested, so a wrong number cannot
    // cause a huge allocation. The item that follows has no list and is refused as well.
    w.Entry("CMD_EFF_CHARGE_DEF_INFO_LIST_BEG").Int(1 << 30);  // more than the file holds: no block
    w.Entry("CMD_EFF_CHARGE_DEF_INFO").Int(1);
    w.Entry("CMD_EFF_POS_KIND_DEF_INFO_LIST_BEG").Int(1);  // no position kind: refused
    w.Entry("CMD_EFF_SCL_KIND_DEF_INFO").Int(1);  // no scale kind: refused
    w.Entry("CMD_EFF_SCL_KIND_DEF_INFO_LIST_END");  // refused, sorts nothing
    w.Entry("CMD_EFF_POS_KIND_DEF_LIST_BEG").Int(1);
    w.Entry("CMD_EFF_POS_KIND_DEF").Int(6);
    // Kind 6 stays in the list, but both openings are refused, so its variants have neither a
    // block nor a count.
    w.Entry("CMD_EFF_POS_KIND_DEF_INFO_LIST_BEG").Int(-1);  // refused: no variants
    w.Entry("CMD_EFF_POS_KIND_DEF_INFO_LIST_BEG").Int(1 << 30);  // more than the file holds: refused
    w.Entry("CMD_EFF_POS_KIND_DEF_INFO").Int(1);
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(table.FindPosKind(6)->items.Data(), nullptr);
    EXPECT_EQ(table.FindPosKind(6)->items.GetCount(), 0u);
    EXPECT_EQ(table.m_effectDefines.GetCount(), 0u);
    EXPECT_EQ(table.FindCmdEffDefine(5), nullptr);
    ASSERT_NE(table.FindChargeDefine(4), nullptr);
    EXPECT_EQ(table.FindChargeDefine(4)->items, nullptr);
    EXPECT_EQ(table.FindChargeDefine(4)->itemCount, 0);
}

TEST_F(CmdEffFile, TruncatedOrCorruptFilesAreRefusedWithoutLeaks) {
    cfgw::Writer w;
    Kinds(w);
    // Replaces kinds 0 and 3 together with their variant blocks. Those blocks hang on the kinds
    // and not on the list, so they have to be returned before the list itself.
    w.Entry("CMD_EFF_POS_KIND_DEF_LIST_BEG").Int(1);  // opened again: the variants go back first
    w.Entry("CMD_EFF_POS_KIND_DEF").Int(2);
    // No variant follows, yet the count is 1 after the load: it comes from this opening and not
    // from the entries.
    w.Entry("CMD_EFF_POS_KIND_DEF_INFO_LIST_BEG").Int(1);
    PositionDefinitions(w);
    w.Entry("CMD_EFF_CHARGE_DEF_LIST_BEG").Int(1);
    w.Entry("CMD_EFF_CHARGE_DEF").Int(40);
    // Leaves the item block open at the end of the file, so the cut load has a nested block to
    // give back.
    w.Entry("CMD_EFF_CHARGE_DEF_INFO_LIST_BEG").Int(2);
    w.Entry("CMD_EFF_CHARGE_DEF_INFO").Int(1).Int(2);
    const size_t whole = w.Build().size();
    cfgw::Knobs cut;
    // Only three bytes are missing, so the load can get far and allocate much before it fails.
    cut.truncateAt = whole - 3;
    EXPECT_FALSE(Load(w, cut));
    EXPECT_FALSE(table.IsLoaded());
    // Checked before any Release, so the failed load itself must have returned its blocks.
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
    cfgw::Knobs corrupt;
    corrupt.stringTableOffset = 0xFFFFFF00u;  // the string table lies past the file
    EXPECT_FALSE(Load(w, corrupt));
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
    // The same table loads the whole file after two failures, so neither has left a state that
    // blocks a later load.
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(table.FindChargeDefine(40)->items[0].values[0], 2);
    // Kind 3 went away when the list was opened again, while the scale kinds below are a separate
    // list and keep their three variants.
    EXPECT_EQ(table.FindPosKind(3), nullptr);
    EXPECT_EQ(table.FindPosKind(2)->items.GetCount(), 1u);
    EXPECT_EQ(table.FindScaleKind(4)->items.GetCount(), 3u);
}

}  // namespace
}  // namespace vesk
