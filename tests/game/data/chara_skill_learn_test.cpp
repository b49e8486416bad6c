// The skill learning file read back: the short forms of the skill records, the two counters
// (index and configuration entries interleave), the sorted index lists and field magics, dodiv
// records that know their own positions, the learn index built at install, and bad files.
#include "game/data/chara/chara_skill_learn.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
// Loads skill learning files built in memory and follows their runs from a character to its skills
// and dodiv records. LearnSkillFile mixes accepted, shortened and refused entries in one file, and
// the first test checks the records, the sorted lists and the lookups that the learn index serves.
// The second test covers a refused list and a file cut in half. The fixture releases the table
// after each test and expects no live block.
constexpr uint8_t kCharaSkillLearnArea = 20;

class SkillLearnFileTest : public ::testing::Test {
protected:
    // The image may be a temporary that is gone once the load statement ends, as in the first
    // test. The table is read after that, so its records must not point into the image. The
    // callback takes a mutable pointer, hence the cast.
    bool Load(const std::vector<uint8_t>& image) {
        return GDSCharaSkillLearn::GetLoadCallback()(kCharaSkillLearnArea, &table,
                                                     const_cast<uint8_t*>(image.data()),
                                                     static_cast<uint32_t>(image.size()));
    }
    void TearDown() override {
        table.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kCharaSkillLearnArea}};
    GDSCharaSkillLearn table;
};

cfgw::Writer LearnSkillFile() {
    const auto maid = static_cast<int32_t>(GetMasteryStyleHash(1));
    const auto classic = static_cast<int32_t>(GetMasteryStyleHash(0));
    cfgw::Writer w;
    w.Entry("SKL_LRN_INFO_REF_CFG").Int(0).Int(1);  // no index record yet: refused
    w.Entry("SKL_LRN_CFG_LIST_BEG").Int(4);
    w.Entry("SKL_LRN_CFG").Int(11).Str("");  // two values
    w.Entry("SKL_LRN_CFG").Int(12).Str(test::ConditionTextPushing(1)).Int(30);  // three values
    // The next SKL_LRN_CFG therefore lands in slot 2, not in slot 0.
    w.Entry("SKL_LRN_INFO_LIST_BEG").Int(2);  // does not reset the configuration counter
    w.Entry("SKL_LRN_INFO").Int(7);
    // The count keeps its low 16 bits: 0x10003 becomes 3, so the run covers configurations 0 to 2.
    w.Entry("SKL_LRN_INFO_REF_CFG").Int(0).Int(0x10003);
    // 0x104 keeps its low byte and reads back as 4. The last two values are 1 and 0, the opposite
    // of what the shorter records get by default, which proves that they are read.
    w.Entry("SKL_LRN_CFG").Int(13).Str("not base64 !").Int(31).Int(0x104).Int(5).Int(1).Int(0);
    w.Entry("SKL_LRN_INFO").Int(3);
    // Only position 3 of this run lies inside the list of 4. No entry filled that slot, yet the
    // lookup returns it: the limit is the announced count and not the number of entries read.
    w.Entry("SKL_LRN_INFO_REF_CFG").Int(3).Int(2);  // reaches past the list
    w.Entry("SKL_LRN_CFG_LIST_END");
    w.Entry("SKL_LRN_INFO_LIST_END");
    w.Entry("FIELD_MGC_CFG_LIST_BEG").Int(2);
    // Written with id 50 before id 40, so finding 40 at position 0 shows that the list was sorted.
    w.Entry("FIELD_MGC_CFG").Int(50).Int(2).Str(test::ConditionTextPushing(0)).Int(0x104);
    w.Entry("FIELD_MGC_CFG").Int(40).Int(3).Str("").Int(1);
    w.Entry("FIELD_MGC_CFG_LIST_END");
    w.Entry("GKI_LRN_CFG_LIST_BEG").Int(4);
    // The third value, 0x10000 + i, reads back as i, its low 16 bits. Ids 100 to 103 sit at
    // positions 0 to 3, so a record's id tells its position.
    for (int i = 0; i < 4; ++i) {
        w.Entry("GKI_LRN_CFG").Int(100 + i).Int(200 + i).Int(0x10000 + i).Int(4).Int(5).Int(6).Float(0.5f).Float(1.5f)
            .Float(2.5f);
    }
    w.Entry("GKI_LRN_CFG").Int(999).Int(0).Int(0).Int(0).Int(0).Int(0).Float(0).Float(0).Float(0);  // refused
    w.Entry("GKI_LRN_CFG_LIST_END");
    w.Entry("GKI_LRN_INFO_LIST_BEG").Int(2);
    // Both index records belong to character 7 and differ in the style hash: this one takes
    // positions 2 and 3, the other 0 and 1.
    w.Entry("GKI_LRN_INFO").Int(7).Int(maid).Int(70);
    w.Entry("GKI_LRN_INFO_REF_CFG").Int(2).Int(5);  // two records inside the list
    w.Entry("GKI_LRN_INFO").Int(7).Int(classic).Int(71);
    w.Entry("GKI_LRN_INFO_REF_CFG").Int(0).Int(2);
    w.Entry("GKI_LRN_INFO_LIST_END");
    return w;
}

TEST_F(SkillLearnFileTest, RecordsRunsAndTheLearnIndex) {
    ASSERT_TRUE(Load(LearnSkillFile().Build()));
    ASSERT_EQ(table.m_lists.skillCfgs.GetCount(), 4u);
    const SkillLearnCfgRecord* two = table.m_lists.skillCfgs.At(0);
    EXPECT_EQ(two->skillId, 11);
    EXPECT_EQ(two->flagId, 0);
    EXPECT_EQ(two->value4, 0);
    EXPECT_EQ(two->value5, 0);
    EXPECT_FALSE(two->value6);
    // This flag is true when the entry leaves it out, unlike value6.
    EXPECT_TRUE(two->value7);
    EXPECT_EQ(two->condition, nullptr);
    const SkillLearnCfgRecord* three = table.m_lists.skillCfgs.At(1);
    EXPECT_EQ(three->flagId, 30);
    EXPECT_EQ(three->value4, 0);
    ASSERT_NE(three->condition, nullptr);
    EXPECT_TRUE(EvaluateCondition(three->condition));
    const SkillLearnCfgRecord* full = table.m_lists.skillCfgs.At(2);  // after the index opening
    EXPECT_EQ(full->skillId, 13);
    EXPECT_EQ(full->value4, 4);
    EXPECT_EQ(full->value5, 5);
    EXPECT_TRUE(full->value6);
    EXPECT_FALSE(full->value7);
    // An empty text gives a null condition, while a text that cannot be decoded gives one that
    // evaluates to false. Callers can thus tell a missing condition from a broken one.
    ASSERT_NE(full->condition, nullptr);  // undecodable: never holds
    EXPECT_FALSE(EvaluateCondition(full->condition));

    const SkillLearnInfoRecord* seven = table.FindCharaSkillLearnRecord(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(table.m_lists.skills.At(0)->charaId, 3);  // sorted by character id
    EXPECT_EQ(seven->count, 3);
    EXPECT_EQ(table.GetSkillLearnCfg(*seven, 2), full);
    EXPECT_EQ(table.GetSkillLearnCfg(*seven, 3), nullptr);
    const SkillLearnInfoRecord* past = table.FindCharaSkillLearnRecord(3);
    EXPECT_NE(table.GetSkillLearnCfg(*past, 0), nullptr);
    EXPECT_EQ(table.GetSkillLearnCfg(*past, 1), nullptr);  // position 4 is outside the list
    EXPECT_EQ(table.FindCharaSkillLearnRecord(0), nullptr);

    EXPECT_EQ(table.m_lists.fieldMagic.At(0)->id, 40);
    const FieldMagicRecord* magic = table.FindFieldMagic(50);
    EXPECT_EQ(magic->value2, 2);
    EXPECT_EQ(magic->value4, 4);
    EXPECT_FALSE(EvaluateCondition(magic->condition));
    EXPECT_EQ(table.FindFieldMagic(40)->condition, nullptr);

    // Dodiv records know their positions; runs of one character sort by tree hash.
    ASSERT_EQ(table.m_lists.dodivCfgs.GetCount(), 4u);
    const DodivLearnCfgRecord* fourth = table.m_lists.dodivCfgs.At(3);
    EXPECT_EQ(fourth->position, 3);
    EXPECT_EQ(fourth->id, 103);
    EXPECT_EQ(fourth->flagId, 203);
    EXPECT_EQ(fourth->value3, 3);
    EXPECT_EQ(fourth->values4[2], 6);
    EXPECT_EQ(fourth->floats[2], 2.5f);
    // The order of the two hashes is not assumed but computed: whichever is smaller decides if 71
    // or 70 comes first.
    const bool classicFirst = GetMasteryStyleHash(0) < GetMasteryStyleHash(1);
    EXPECT_EQ(table.m_lists.dodivInfos.At(0)->value3, classicFirst ? 71 : 70);
    EXPECT_EQ(table.FindDodivLearnInfo(7, 1)->value3, 70);
    EXPECT_EQ(table.FindDodivLearnInfo(7, 2), nullptr);
    EXPECT_EQ(table.FindDodivLearnInfo(7, 3), nullptr);
    // Skill 103 is at position 3, inside the run 2 to 3, and 100 is at position 0 in the other
    // run; both are reached through the same character.
    EXPECT_EQ(table.FindDodivLearnCfg(7, 103), fourth);
    EXPECT_EQ(table.FindDodivLearnCfg(7, 100), table.m_lists.dodivCfgs.At(0));
    EXPECT_EQ(table.FindDodivLearnCfg(8, 100), nullptr);
    EXPECT_EQ(table.FindDodivLearnCfg(0, 0), nullptr);  // never an entry no run filled
    // Goes backwards from a configuration to its index record: position 3 belongs to the run of
    // the record with value 70.
    EXPECT_EQ(table.FindDodivLearnInfoOf(fourth)->value3, 70);

    // The learn index must go together with the lists it was built from, or a lookup after the
    // release would reach records that are gone.
    table.Release();
    EXPECT_EQ(table.m_learnIndex.GetCount(), 0u);
    EXPECT_EQ(table.FindDodivLearnCfg(7, 103), nullptr);
}

TEST_F(SkillLearnFileTest, BadFilesLeaveNothingBehind) {
    cfgw::Writer w;
    // The negative count opens no list, so the run of 9 below points at nothing. The load still
    // succeeds, but the learn index stays empty.
    w.Entry("GKI_LRN_CFG_LIST_BEG").Int(-1);
    w.Entry("GKI_LRN_CFG").Int(1).Int(1).Int(1).Int(1).Int(1).Int(1).Float(1).Float(1).Float(1);
    w.Entry("GKI_LRN_INFO_LIST_BEG").Int(1);
    w.Entry("GKI_LRN_INFO").Int(7).Int(1).Int(1);
    w.Entry("GKI_LRN_INFO_REF_CFG").Int(0).Int(9);
    ASSERT_TRUE(Load(w.Build()));
    EXPECT_EQ(table.m_learnIndex.GetCount(), 0u);
    EXPECT_EQ(table.FindDodivLearnCfg(7, 1), nullptr);
    table.Release();

    std::vector<uint8_t> image = LearnSkillFile().Build();
    // Unlike a refused entry, a file that ends early fails the load as a whole and leaves the
    // table unloaded.
    image.resize(image.size() / 2);
    EXPECT_FALSE(Load(image));
    EXPECT_FALSE(table.IsLoaded());
}

}  // namespace
}  // namespace vesk
