// The always-on effect file read back: entry defaults and the stops of short entries, modes, the
// three name hashes, the slot mask, kind links through the loaded command effect table (or kept
// as ids and resolved later), the "Default" definition marked at install, lookups through the
// index block, references taken and dropped per definition, and bad files giving every block back.
#include "game/data/effects/eff_chr_always_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "game/data/battle/battle_config.h"
#include "game/data/sort_index_stack.h"
#include "tests/support/peek/game/data/effects/eff_chr_always_config_peek.h"
#include "tests/support/play_data_root.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
constexpr uint8_t kEffChrAlwaysArea = 14;

class EffChrAlwaysFile : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    // Works for any table type with a load callback, so the command effect table and the table
    // under test share it. The images are kept for the life of the fixture; when the outer vector
    // grows, the inner buffers are moved and keep their addresses.
    template <class Table>
    bool LoadInto(Table& target, const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        images.push_back(w.Build(knobs));
        std::vector<uint8_t>& image = images.back();
        return Table::GetLoadCallback()(kEffChrAlwaysArea, &target, image.data(),
                                        static_cast<uint32_t>(image.size()));
    }
    // Position kind 3 and scale kind 4 in the root's command effect table.
    void LoadCommandEffects() {
        cfgw::Writer w;
        w.Entry("CMD_EFF_POS_KIND_DEF_LIST_BEG").Int(1);
        w.Entry("CMD_EFF_POS_KIND_DEF").Int(3);
        w.Entry("CMD_EFF_POS_KIND_DEF_LIST_END");
        w.Entry("CMD_EFF_SCL_KIND_DEF_LIST_BEG").Int(1);
        w.Entry("CMD_EFF_SCL_KIND_DEF").Int(4);
        w.Entry("CMD_EFF_SCL_KIND_DEF_LIST_END");
        // A failed ASSERT returns from this helper only, and the calling test goes on.
        ASSERT_TRUE(LoadInto(*Effects(), w));
    }
    GDSCmdEffConfig* Effects() { return Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig); }
    // The sort index records are set up before any load. TearDown resets them only after the table
    // has been released.
    void SetUp() override { InitSortIndexRecords(); }
    void TearDown() override {
        table.Release();
        EXPECT_EQ(table.m_defines.GetCount(), 0u);
        ResetSortIndexRecords();
    }
    std::vector<std::vector<uint8_t>> images;
    GDSEffChrAlways table;
};

// Definitions 77 and "Default" (file order), the first with five entries.
cfgw::Writer AlwaysFile() {
    // The document shared by most tests here. The entries of 77 are picked for their edge cases,
    // so the expectations below depend on their order and on each value.
    cfgw::Writer w;
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF_LIST_BEG").Int(2).Int(1);
    // The index puts file position 1, "Default", before position 0, definition 77. Lookups go
    // through it, while m_defines keeps the order of the file.
    for (int32_t position : {1, 0}) w.Entry("__SORT_INDEX").Int(position);
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF").Int(77);
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO_LIST_BEG").Int(5);
    // slot, effect, value 3, values 4-6, position kind, scale kind, mode, value 10, value 11, name,
    // four parameters, value 17, flag
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO")
        .Int(3)
        .Int(900)
        .Int(5)
        .Int(4)
        .Int(5)
        .Int(6)
        .Int(3)
        .Int(4)
        .Int(1)
        .Int(10)
        .Int(11)
        .Str("aura")
        .Float(1.5f)
        .Float(2)
        .Float(3)
        .Float(4)
        .Float(0.5f)
        .Int(7);
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO").Int(64);  // only the slot: defaults elsewhere
    // Slot 131 is beyond the 128 bits of the mask and wraps to 131 - 128 = 3, the bit that the
    // first entry already uses.
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO")
        .Int(131)
        .Int(901)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(9)
        .Int(0)
        .Int(5)
        .Int(0)
        .Int(0)
        .Str("");  // kind 9 absent, mode 5 keeps 2, empty name
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO")
        .Int(1)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0);
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO")
        .Int(2)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(2);
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO").Int(9);  // past the count: refused
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO_LIST_END");
    // The writer takes signed numbers, so the hash is cast; its 32 bits stay the same and the
    // lookup by the unsigned value finds it.
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF").Int(static_cast<int32_t>(varo::ConstCrc32("Default")));
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO_LIST_BEG").Int(1);
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO").Int(0).Int(902).Int(20);
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO_LIST_END");
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF_LIST_END");
    return w;
}

TEST_F(EffChrAlwaysFile, EntriesSlotMaskKindsAndDefault) {
    // Has to come before the table is loaded, because the kind pointers are linked during the
    // load. The next test covers the opposite order.
    LoadCommandEffects();
    ASSERT_TRUE(LoadInto(table, AlwaysFile()));
    const EffChrAlwaysDefine* define = table.FindEffChrAlwaysRecord(77);
    ASSERT_NE(define, nullptr);
    EXPECT_EQ(table.m_defines.Data(), define);  // file order kept
    ASSERT_EQ(define->entries.GetCount(), 5u);
    // Bit 3 is 8 and slots 1 and 2 add 6, so the first word is 14. Slot 9 came with the refused
    // sixth entry and leaves no bit.
    EXPECT_EQ(define->slotMask[0], (uint64_t{1} << 3) | 0x6);  // slots 3, 131 (3), 1 and 2
    EXPECT_EQ(define->slotMask[1], uint64_t{1});  // slot 64

    const EffChrAlwaysEntry& full = define->entries.Data()[0];
    EXPECT_EQ(full.effectId, 900);
    EXPECT_EQ(full.value3, 5);
    EXPECT_EQ(full.values4to6[2], 6);
    EXPECT_EQ(full.posKind, Effects()->FindPosKind(3));
    EXPECT_EQ(full.sclKind, Effects()->FindScaleKind(4));
    // The mode in the file is translated, not copied: 1 becomes 16, 0 stays 0 and 2 stays 2. An
    // unknown one such as 5 leaves the default of 2.
    EXPECT_EQ(full.mode, 16u);
    EXPECT_EQ(full.value10, 10);
    EXPECT_EQ(full.value11, 11);
    // One name in the file yields three hashes: the name itself and the name with "_Enter" and
    // "_Exit" added.
    EXPECT_EQ(full.enterHash, varo::CalcNameHash("aura_Enter"));
    EXPECT_EQ(full.exitHash, varo::CalcNameHash("aura_Exit"));
    EXPECT_EQ(full.nameHash, varo::CalcNameHash("aura"));
    EXPECT_EQ(full.params[0].m_type, varo::kParamFloat);
    EXPECT_FLOAT_EQ(full.params[0].GetFloat(0), 1.5f);
    EXPECT_FLOAT_EQ(full.value17, 0.5f);
    // The file says 7; the flag is stored as 1.
    EXPECT_EQ(full.flag18, 1u);

    const EffChrAlwaysEntry& bare = define->entries.Data()[1];
    EXPECT_EQ(bare.slot, 64);
    EXPECT_EQ(bare.effectId, 0);
    EXPECT_EQ(bare.mode, 2u);
    // Fields after the point where a short entry stops keep their defaults, and these are not all
    // 0: value 10 and value 17 start at -1, the mode at 2.
    EXPECT_EQ(bare.value10, -1);
    EXPECT_FLOAT_EQ(bare.value17, -1.0f);
    EXPECT_EQ(bare.posKind, nullptr);

    const EffChrAlwaysEntry& unnamed = define->entries.Data()[2];
    EXPECT_EQ(unnamed.posKindId, 9);
    EXPECT_EQ(unnamed.posKind, nullptr);  // no such kind: the id is kept
    EXPECT_EQ(unnamed.mode, 2u);
    // An empty name leaves all three hashes at 0; the bare endings "_Enter" and "_Exit" are not
    // hashed.
    EXPECT_EQ(unnamed.enterHash, 0u);
    EXPECT_EQ(unnamed.exitHash, 0u);
    EXPECT_EQ(unnamed.nameHash, 0u);
    EXPECT_EQ(define->entries.Data()[3].mode, 0u);
    EXPECT_EQ(define->entries.Data()[4].mode, 2u);

    const EffChrAlwaysDefine* fallback = vesk::GDSEffChrAlwaysPeek::GetDefaultDefine(table);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback, table.FindEffChrAlwaysRecord(varo::ConstCrc32("Default")));
    // The install step adds kDefaultMark to value 3 of the "Default" entries, so readers of that
    // field see 20 plus the mark and not the number in the file.
    EXPECT_EQ(fallback->entries.Data()[0].value3, 20 + GDSEffChrAlways::kDefaultMark);
    EXPECT_EQ(full.value3, 5);  // other definitions are not marked
    EXPECT_EQ(table.FindEffChrAlwaysRecord(78), nullptr);
}

TEST_F(EffChrAlwaysFile, KindsResolveLaterWhenTheCommandEffectsCameAfter) {
    ASSERT_TRUE(LoadInto(table, AlwaysFile()));
    // Not const, because a successful lookup stores the pointer it found in the entry.
    EffChrAlwaysEntry& entry = table.m_defines.Data()[0].entries.Data()[0];
    EXPECT_EQ(entry.posKind, nullptr);
    EXPECT_EQ(entry.posKindId, 3);
    // A failed lookup must not be remembered as the answer: the same call succeeds once the
    // command effects are loaded.
    EXPECT_EQ(GDSEffChrAlways::GetPosKindDef(&entry, Effects()), nullptr);  // not loaded yet
    LoadCommandEffects();
    EXPECT_EQ(GDSEffChrAlways::GetPosKindDef(&entry, Effects()), Effects()->FindPosKind(3));
    // With no table to search, the result can only come from the pointer stored by the call
    // before.
    EXPECT_EQ(GDSEffChrAlways::GetPosKindDef(&entry, nullptr), Effects()->FindPosKind(3));  // cached
    EXPECT_EQ(GDSEffChrAlways::GetSclKindDef(&entry, Effects()), Effects()->FindScaleKind(4));
    EffChrAlwaysEntry& bare = table.m_defines.Data()[0].entries.Data()[1];
    // The slot-only entry has scale kind id 0, so there is nothing to find even in a loaded table.
    EXPECT_EQ(GDSEffChrAlways::GetSclKindDef(&bare, Effects()), nullptr);  // kind id 0
    EXPECT_EQ(GDSEffChrAlways::GetPosKindDef(nullptr, Effects()), nullptr);
}

// Stands in for the effect system and notes the ids in the order of the calls. It returns no
// resource, so the request code has to cope with null.
struct RecordingEffects : varo::IEffectController {
    varo::CResEffectBase* PreBuildById(uint32_t effectId) override {
        taken.push_back(effectId);
        return nullptr;
    }
    void ReleaseEffectResource(uint32_t effectId) override { dropped.push_back(effectId); }
    std::vector<uint32_t> taken, dropped;
};

TEST_F(EffChrAlwaysFile, ReferencesTakenAndDroppedPerDefinition) {
    ASSERT_TRUE(LoadInto(table, AlwaysFile()));
    RecordingEffects recorder;
    const varo::EFFECT_MANAGER_STARTUP startup{&recorder, nullptr};
    varo::SetEffectManagerStartup(&startup);
    // The recorder must be registered before the manager starts. Both recorder and startup are
    // locals, so the manager is stopped and the registration cleared before the test returns.
    varo::StartEffectManager(1, 1, 1);
    GDSEffChrAlways::RequestDefineEffects(vesk::GDSEffChrAlwaysPeek::GetDefaultDefine(table));
    GDSEffChrAlways::ReleaseDefineEffects(table.FindEffChrAlwaysRecord(77));
    // A null definition is allowed and adds nothing to either list.
    GDSEffChrAlways::RequestDefineEffects(nullptr);
    EXPECT_EQ(recorder.taken, (std::vector<uint32_t>{902}));
    // One call per entry in file order. Id 0 and repeated ids are passed on as they are, so taking
    // and dropping the same definition stays balanced.
    EXPECT_EQ(recorder.dropped, (std::vector<uint32_t>{900, 0, 901, 0, 0}));
    varo::StopEffectManager();
    varo::SetEffectManagerStartup(nullptr);
}

TEST_F(EffChrAlwaysFile, BadEntriesAndFilesLeaveNothingBehind) {
    cfgw::Writer w;
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO_LIST_BEG").Int(1);  // no definition yet: refused
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO").Int(1);
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO_LIST_END");
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF_LIST_BEG").Int(1).Int(1);
    w.Entry("__SORT_INDEX").Int(0);
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF").Int(5);
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO_LIST_BEG").Int(2);
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO_LIST_BEG").Int(1);  // opened again: the first block goes back
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO_LIST_BEG").Int(0);  // below 1: the entries stay
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO").Int(7);
    w.Entry("EFFECT_CHR_ALWAYS_DEFINE_DEF_LIST_BEG").Int(0);  // below 1: the list stays
    // The refused entries do not fail the load, and neither do the missing closing entries of the
    // last definition and the outer list.
    ASSERT_TRUE(LoadInto(table, w));
    ASSERT_NE(table.FindEffChrAlwaysRecord(5), nullptr);
    ASSERT_EQ(table.FindEffChrAlwaysRecord(5)->entries.GetCount(), 1u);
    EXPECT_EQ(table.FindEffChrAlwaysRecord(5)->entries.Data()[0].slot, 7);
    // The file has no "Default" definition, so nothing is marked and the fallback is null.
    EXPECT_EQ(vesk::GDSEffChrAlwaysPeek::GetDefaultDefine(table), nullptr);
    table.Release();
    EXPECT_EQ(table.FindEffChrAlwaysRecord(5), nullptr);

    const std::vector<uint8_t> whole = AlwaysFile().Build();
    cfgw::Knobs cut;
    cut.truncateAt = whole.size() - 3;
    // Unlike a refused entry, a file cut by three bytes fails the whole load and leaves the table
    // unloaded.
    EXPECT_FALSE(LoadInto(table, AlwaysFile(), cut));
    EXPECT_FALSE(table.IsLoaded());
    // The same table object must accept a good file straight after the failed one, with no Release
    // in between.
    ASSERT_TRUE(LoadInto(table, AlwaysFile()));
    EXPECT_NE(vesk::GDSEffChrAlwaysPeek::GetDefaultDefine(table), nullptr);
}

}  // namespace
}  // namespace vesk
