// The command effect file: position definitions with their derived flags, charge definitions
// with their items, effect definitions with phases and phase scripts, script definitions behind
// their index block, army status effects; links resolved against what was read before; refused
// entries, a failed load and the release giving every block back.
#include "game/data/battle_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/allocator_frame.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/managed_heap.h"
#include "game/data/sort_index_stack.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

constexpr uint8_t kArea = 12;
using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;

class CmdEffFile : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return GDSCmdEffConfig::GetLoadCallback()(kArea, &table, image.data(), static_cast<uint32_t>(image.size()));
    }
    void SetUp() override { InitSortIndexRecords(); }
    void TearDown() override {
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u);
        ResetSortIndexRecords();
    }
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kArea}};
    std::vector<uint8_t> image;
    GDSCmdEffConfig table;
};

// Position definitions 0, 5, 6, 7, 8 (file order 5, 0, 8, 6, 7) and an empty entry.
void PositionDefinitions(cfgw::Writer& w) {
    w.Entry("CMD_EFF_POS_DEF_INFO_LIST_BEG").Int(6);
    w.Entry("CMD_EFF_POS_DEF_INFO").Int(5).Str("chest").Int(0).Int(0).Int(1).Int(2).Int(3).Int(1);  // bits 0, 4
    w.Entry("CMD_EFF_POS_DEF_INFO").Int(0).Str("origin").Int(0).Int(0).Int(4).Int(0).Int(3).Int(1);  // bit 0
    w.Entry("CMD_EFF_POS_DEF_INFO").Int(8).Str("head").Int(0).Int(0).Int(1).Int(0).Int(5).Int(1);  // bits 0, 1
    w.Entry("CMD_EFF_POS_DEF_INFO").Int(6).Str("feet").Int(0).Int(0).Int(1).Int(0).Int(3).Int(0);  // bit 4
    w.Entry("CMD_EFF_POS_DEF_INFO").Int(7).Str("hand").Int(0).Int(0).Int(1).Int(0).Int(3);  // cut at 7: no flags
    w.Entry("CMD_EFF_POS_DEF_INFO").CountByte(0);  // no values: taken, nothing read
    w.Entry("CMD_EFF_POS_DEF_INFO_LIST_END");
}

TEST_F(CmdEffFile, PositionsChargesEffectsPhasesAndScripts) {
    cfgw::Writer w;
    PositionDefinitions(w);
    w.Entry("CMD_EFF_CHARGE_DEF_LIST_BEG").Int(2);
    w.Entry("CMD_EFF_CHARGE_DEF").Int(40).Str("glow").Int(3).Int(5).Float(5.5f).Float(6.5f).Int(7).Int(8).Int(1)
        .Int(10).Int(99).Float(12.5f);  // slot 3 names no position: null
    w.Entry("CMD_EFF_CHARGE_DEF_INFO_LIST_BEG").Int(2);
    w.Entry("CMD_EFF_CHARGE_DEF_INFO").Int(1).Int(2).Int(3).Int(4).Int(5).Int(6);
    w.Entry("CMD_EFF_CHARGE_DEF_INFO").Int(11).Int(12);
    w.Entry("CMD_EFF_CHARGE_DEF_INFO").Int(21);  // past the item count: refused
    w.Entry("CMD_EFF_CHARGE_DEF_INFO_LIST_END");
    w.Entry("CMD_EFF_CHARGE_DEF").Int(30);
    w.Entry("CMD_EFF_CHARGE_DEF_LIST_END");
    w.Entry("CMD_EFFECT_DEFINE_INFO_LIST_BEG").Int(2);
    auto& full = w.Entry("CMD_EFFECT_DEFINE_INFO").Int(200).Int(0).Int(3).Int(4).Int(5).Int(0).Int(7).Int(40)
                     .Float(9.5f).Int(1).Int(5).Int(0x1234).Float(1.5f).Int(3).Int(-2).Float(0.25f);
    full.Int(1);
    w.Entry("CMD_EFFECT_DEFINE_INFO_PHASE_LIST_BEG");
    w.Entry("CMD_EFFECT_DEFINE_INFO_PHASE").Int(3).Int(22).Int(0).Int(1).Float(5.5f).Int(0).Float(7.5f);
    w.Entry("CMD_EFFECT_DEFINE_INFO_PHASE_SCRIPT").Int(9).Float(2.5f).Int(8);
    w.Entry("CMD_EFFECT_DEFINE_INFO_PHASE").Int(3).Int(33);  // overwrites the integer, keeps the rest
    w.Entry("CMD_EFFECT_DEFINE_INFO_PHASE").Int(8).Int(1);  // no phase 8: refused
    w.Entry("CMD_EFFECT_DEFINE_INFO_PHASE_LIST_END");
    w.Entry("CMD_EFFECT_DEFINE_INFO").Int(100).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Float(0).Int(0)
        .Int(0);  // position 0: no link
    w.Entry("CMD_EFFECT_DEFINE_INFO_LIST_END");
    w.Entry("CMD_EFF_SCRIPT_DEF_LIST_BEG").Int(3).Int(1);
    for (int32_t position : {2, 1, 0}) w.Entry("__SORT_INDEX").Int(position);
    w.Entry("CMD_EFF_SCRIPT_DEF").Int(9).Str("FlashOnce");
    w.Entry("CMD_EFF_SCRIPT_DEF").Int(4).Str("").Int(0);  // empty name, hash given
    w.Entry("CMD_EFF_SCRIPT_DEF").Int(2).Str("Given").Int(77);
    w.Entry("CMD_EFF_SCRIPT_DEF_LIST_END");
    w.Entry("CMD_EFF_BULLET_SCRIPT_DEF_LIST_BEG").Int(1).Int(1);
    w.Entry("__SORT_INDEX").Int(0);
    w.Entry("CMD_EFF_BULLET_SCRIPT_DEF").Int(3).Str("");  // empty name: hash 0
    w.Entry("CMD_EFF_BULLET_SCRIPT_DEF_LIST_END");
    w.Entry("ARMY_STATUS_EFFECT_DEFINE_INFO_LIST_BEG").Int(2);
    w.Entry("ARMY_STATUS_EFFECT_DEFINE_INFO").Int(61).Int(0x1FF);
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
    for (const Case& c : {Case{5, 0x11}, Case{0, 0x1}, Case{8, 0x3}, Case{6, 0x10}, Case{7, 0}}) {
        const CmdEffPosDef* pos = table.FindPosDefine(c.id);
        ASSERT_NE(pos, nullptr) << c.id;
        EXPECT_EQ(pos->flags, c.flags) << c.id;
    }
    EXPECT_EQ(table.FindPosDefine(7)->values5to8[2], 3u);
    EXPECT_EQ(table.FindPosDefine(7)->values5to8[3], 0u);
    EXPECT_EQ(table.FindPosDefine(5)->posKind, nullptr);  // no position kinds read before
    EXPECT_EQ(table.FindPosDefine(9), nullptr);

    const CmdEffChargeDef* charge = table.FindChargeDefine(40);
    ASSERT_NE(charge, nullptr);
    EXPECT_EQ(charge->slots[0].value, 3);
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

    const CmdEffDefineInfo* effect = table.FindEffectDefine(200);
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
    EXPECT_EQ(effect->callback, nullptr);
    EXPECT_EQ(effect->callbackParams[0].m_type, varo::kParamFloat);
    EXPECT_FLOAT_EQ(effect->callbackParams[0].GetFloat(0), 1.5f);
    EXPECT_EQ(effect->callbackParams[1].m_type, varo::kParamInt);
    EXPECT_EQ(effect->callbackParams[1].GetInt64(0), 3);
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
    EXPECT_EQ(effect->phases[2].value2, 0);
    EXPECT_EQ(table.FindEffectDefine(100)->pos, nullptr);
    EXPECT_EQ(table.m_effectDefines.Data()[0].id, 100u);  // sorted at its end

    const CmdEffScriptDef* script = table.FindScriptDefine(9);
    ASSERT_NE(script, nullptr);
    EXPECT_STREQ(script->name, "FlashOnce");
    EXPECT_EQ(script->nameHash, varo::CalcNameHash("FlashOnce"));
    EXPECT_EQ(table.FindScriptDefine(2)->nameHash, 77u);
    EXPECT_EQ(table.FindScriptDefine(4)->nameHash, 0u);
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

TEST_F(CmdEffFile, EmptyOpeningsAndEntriesWithoutParent) {
    cfgw::Writer w;
    w.Entry("CMD_EFFECT_DEFINE_INFO_PHASE").Int(0).Int(1);  // no definition yet: refused
    w.Entry("CMD_EFF_CHARGE_DEF_INFO_LIST_BEG").Int(1);  // no charge definition: refused
    w.Entry("CMD_EFF_CHARGE_DEF_INFO").Int(1);
    w.Entry("CMD_EFFECT_DEFINE_INFO_LIST_BEG").Int(1);
    w.Entry("CMD_EFFECT_DEFINE_INFO").Int(5);
    w.Entry("CMD_EFFECT_DEFINE_INFO_LIST_BEG").Int(0);  // replaces the list by an empty one
    w.Entry("CMD_EFFECT_DEFINE_INFO_PHASE_SCRIPT").Int(1);  // no definition any more: refused
    w.Entry("CMD_EFF_CHARGE_DEF_LIST_BEG").Int(1);
    w.Entry("CMD_EFF_CHARGE_DEF").Int(4);
    w.Entry("CMD_EFF_CHARGE_DEF_INFO_LIST_BEG").Int(1 << 30);  // more than the file holds: no block
    w.Entry("CMD_EFF_CHARGE_DEF_INFO").Int(1);
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(table.m_effectDefines.GetCount(), 0u);
    EXPECT_EQ(table.FindEffectDefine(5), nullptr);
    ASSERT_NE(table.FindChargeDefine(4), nullptr);
    EXPECT_EQ(table.FindChargeDefine(4)->items, nullptr);
    EXPECT_EQ(table.FindChargeDefine(4)->itemCount, 0);
}

TEST_F(CmdEffFile, TruncatedOrCorruptFilesAreRefusedWithoutLeaks) {
    cfgw::Writer w;
    PositionDefinitions(w);
    w.Entry("CMD_EFF_CHARGE_DEF_LIST_BEG").Int(1);
    w.Entry("CMD_EFF_CHARGE_DEF").Int(40);
    w.Entry("CMD_EFF_CHARGE_DEF_INFO_LIST_BEG").Int(2);
    w.Entry("CMD_EFF_CHARGE_DEF_INFO").Int(1).Int(2);
    const size_t whole = w.Build().size();
    cfgw::Knobs cut;
    cut.truncateAt = whole - 3;
    EXPECT_FALSE(Load(w, cut));
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
    cfgw::Knobs corrupt;
    corrupt.stringTableOffset = 0xFFFFFF00u;  // the string table lies past the file
    EXPECT_FALSE(Load(w, corrupt));
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(table.FindChargeDefine(40)->items[0].values[0], 2);
}

}  // namespace
}  // namespace vesk
