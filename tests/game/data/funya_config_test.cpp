// The creature trait file read back in place: both lists with their own cursors, sorted at their
// closing entries (a list without one keeps file order), narrowed small values, refused openings
// and surplus records, positions by scan, and cut files.
#include "game/data/chara/funya_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/managed_heap.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;
using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
// Used for both the load and the allocator scope, so that the table's blocks come from the heap
// whose blocks are counted below.
constexpr uint8_t kFunyaArea = 12;

class FunyaConfigFileTest : public ::testing::Test {
protected:
    // The default knobs write the whole file; the cut-file test passes a length to stop at.
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return GDSFunyaConfig::GetLoadCallback()(kFunyaArea, &table, image.data(),
                                                 static_cast<uint32_t>(image.size()));
    }
    // Runs after every test, including those that have already released the table, so a second
    // Release must do no harm.
    void TearDown() override {
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u);
    }
    // Declared ahead of the scope and the table so that it outlives both of them.
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kFunyaArea}};
    std::vector<uint8_t> image;
    GDSFunyaConfig table;
};

// Entries of the two lists are interleaved, so a cursor shared between them would put records in
// the wrong place or lose them.
cfgw::Writer TraitFile(bool closeSkills) {
    cfgw::Writer w;
    w.Entry("FUNYA_TRAIT_CONFIG_INFO").Int(1);  // before any opening: refused
    w.Entry("FUNYA_TRAIT_CONFIG_INFO_LIST_BEG").Int(0);  // refused
    w.Entry("FUNYA_TRAIT_CONFIG_INFO_LIST_BEG").Int(3);
    w.Entry("FUNYA_PASSIVE_SKILL_CONFIG_INFO_LIST_BEG").Int(2);  // its own cursor
    w.Entry("FUNYA_TRAIT_CONFIG_INFO").Int(-1);  // 0xFFFFFFFF: sorted last (unsigned)
    // The order is id, second id, two small values and four hashes. Texts are stored as their name
    // hashes; 300 becomes 300 - 256 = 44 and -1 becomes 255.
    w.Entry("FUNYA_PASSIVE_SKILL_CONFIG_INFO")
        .Str("skill_b")
        .Str("b2")
        .Int(300)
        .Int(-1)
        .Str("h1")
        .Str("h2")
        .Str("h3")
        .Str("h4");
    w.Entry("FUNYA_TRAIT_CONFIG_INFO").Str("calm");
    w.Entry("FUNYA_TRAIT_CONFIG_INFO").Int(7);
    w.Entry("FUNYA_TRAIT_CONFIG_INFO").Int(8);  // past the count: refused
    w.Entry("FUNYA_PASSIVE_SKILL_CONFIG_INFO").Int(5).Int(6).Int(7);  // short: the rest 0
    w.Entry("FUNYA_TRAIT_CONFIG_INFO_LIST_END");
    // The closing entry is what triggers the sort, so leaving it out keeps the skills in file
    // order.
    if (closeSkills) w.Entry("FUNYA_PASSIVE_SKILL_CONFIG_INFO_LIST_END");
    return w;
}

TEST_F(FunyaConfigFileTest, TraitsAndPassiveSkillsReadBackSorted) {
    ASSERT_TRUE(Load(TraitFile(true)));
    ASSERT_EQ(table.m_traits.GetCount(), 3u);
    EXPECT_TRUE(table.m_traits.IsSorted());
    // Compared as unsigned numbers, 7 comes first, the hash of "calm" second and 0xFFFFFFFF last.
    EXPECT_EQ(table.m_traits.Data()[0].trait, 7u);
    EXPECT_EQ(table.m_traits.Data()[2].trait, 0xFFFFFFFFu);
    EXPECT_EQ(table.FindTrait("calm"_h), &table.m_traits.Data()[1]);
    // 8 was the fourth record of a list of three and was never stored.
    EXPECT_EQ(table.FindTrait(8), nullptr);
    EXPECT_EQ(table.FindTrait(0), nullptr);

    ASSERT_TRUE(table.m_passiveSkills.IsSorted());
    const FunyaPassiveSkillRecord* b = table.FindPassiveSkill("skill_b"_h);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->id2, "b2"_h);
    EXPECT_EQ(b->small1, 44);  // 300 narrowed
    EXPECT_EQ(b->small2, 255);
    EXPECT_EQ(b->hashes[0], "h1"_h);
    EXPECT_EQ(b->hashes[3], "h4"_h);
    const FunyaPassiveSkillRecord* five = table.FindPassiveSkill(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->small1, 7);
    EXPECT_EQ(five->small2, 0);
    EXPECT_EQ(five->hashes[3], 0u);

    // The first argument picks the list, 0 for traits and 1 for passive skills. Id 5 exists only
    // among the skills, so asking for it in list 0 gives kAbsent, as does the unknown list 2.
    EXPECT_EQ(table.GetPosition(0, 7), 0u);
    EXPECT_EQ(table.GetPosition(1, 5), 0u);  // sorted before "skill_b"
    EXPECT_EQ(table.GetPosition(0, 5), GDSFunyaConfig::kAbsent);
    EXPECT_EQ(table.GetPosition(2, 7), GDSFunyaConfig::kAbsent);
    table.Release();
    EXPECT_EQ(table.FindTrait(7), nullptr);
    EXPECT_EQ(table.GetPosition(0, 7), GDSFunyaConfig::kAbsent);
}

TEST_F(FunyaConfigFileTest, ListWithoutClosingEntryKeepsFileOrder) {
    ASSERT_TRUE(Load(TraitFile(false)));
    EXPECT_FALSE(table.m_passiveSkills.IsSorted());
    EXPECT_EQ(table.m_passiveSkills.Data()[0].id, "skill_b"_h);
    // Second in the file and so at position 1, where the sorted list had it at 0.
    EXPECT_EQ(table.GetPosition(1, 5), 1u);
    EXPECT_EQ(table.FindPassiveSkill(5), &table.m_passiveSkills.Data()[1]);  // found by scan
}

TEST_F(FunyaConfigFileTest, CutFilesGiveEverythingBack) {
    const cfgw::Writer w = TraitFile(true);
    const size_t full = w.Build().size();
    // One cut just before the end, one in the middle and one after 20 bytes.
    for (size_t cut : {full - 3, full / 2, size_t{20}}) {
        cfgw::Knobs knobs;
        knobs.truncateAt = cut;
        Load(w, knobs);
        // The result does not matter here; a lookup in a partly filled table just has to return.
        table.FindTrait(7);
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u) << cut;
    }
}

}  // namespace
}  // namespace vesk
