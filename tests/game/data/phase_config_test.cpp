// The phase file: phase records keyed by (major, minor) and kept in story order, the objective
// text runs, and objective places whose optional position values are read only as numbers.
#include "game/data/events/phase_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

constexpr uint8_t kPhaseArea = 12;

class PhaseConfigTest : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w) {
        image = w.Build();
        return GDSPhaseConfig::GetLoadCallback()(kPhaseArea, &table, image.data(),
                                                 static_cast<uint32_t>(image.size()));
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kPhaseArea}};
    std::vector<uint8_t> image;
    GDSPhaseConfig table;
};

TEST_F(PhaseConfigTest, PhasesTextsAndPlaces) {
    cfgw::Writer w;
    w.Entry("DATA_COUNT").Int(3);
    // major, minor, text first/count, sub-text first/count, value 7, place first/count, condition, value 11
    w.Entry("DATA_ITEM").Int(2).Int(1).Int(0).Int(2).Int(1).Int(1).Int(70000).Int(0).Int(2)
        .Str(test::ConditionTextPushing(1)).Int(300);
    w.Entry("DATA_ITEM").Int(1).Int(5).Int(2).Int(1).Int(0).Int(0).Int(0).Int(0).Int(0).Str("");
    w.Entry("DATA_ITEM").Int(2).Int(1).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Str("");
    w.Entry("PURPOSE_TEXT_COUNT").Int(1);
    w.Entry("PURPOSE_TEXT_ITEM").Int(-7).Str(test::ConditionTextPushing(0));
    w.Entry("PURPOSE_POS_COUNT").Int(3);
    w.Entry("PURPOSE_POS_ITEM").Int(10).Int(11).Str("").Int(4).Int(1).Float(1.5f).Float(-2.0f).Int(99);
    // A string in value 5's place: values 5 to 7 are not read, value 8 reads the string as 0.
    w.Entry("PURPOSE_POS_ITEM").Int(20).Int(21).Str("").Int(5).Str("x").Int(3);
    w.Entry("PURPOSE_POS_ITEM").Int(30).Int(31).Str("");  // the optional values left out
    ASSERT_TRUE(Load(w));

    EXPECT_FALSE(table.m_phases.IsSorted());
    const PHASE_DATA* first = table.FindPhase(2, 1);
    ASSERT_EQ(first, &table.m_phases.m_pRecords[0]);  // the first of two equal phases, by scan
    EXPECT_EQ(PHASE_DATA::GetKey(*first), (2u << 16) | 1u);
    EXPECT_EQ(first->textCount, 2);
    EXPECT_EQ(first->firstSubText, 1);
    EXPECT_EQ(first->value7, 4464);
    EXPECT_EQ(first->placeCount, 2);
    EXPECT_EQ(first->value11, 44);
    EXPECT_TRUE(EvaluateCondition(first->advanceCondition));
    EXPECT_EQ(table.FindPhase(1, 5)->advanceCondition, nullptr);
    EXPECT_EQ(table.FindPhase(1, 6), nullptr);
    EXPECT_EQ(table.m_texts.m_pRecords[0].textId, -7);
    EXPECT_FALSE(EvaluateCondition(table.m_texts.m_pRecords[0].condition));
    EXPECT_EQ(table.m_subTexts.GetCount(), 0u);

    const PHASE_PURPOSE_POS* places = table.m_places.m_pRecords;
    EXPECT_EQ(places[0].hasMapPosition, 1);
    EXPECT_FLOAT_EQ(places[0].mapX, 1.5f);
    EXPECT_FLOAT_EQ(places[0].mapY, -2.0f);
    EXPECT_EQ(places[0].value8, 99);
    EXPECT_EQ(places[1].value4, 5);
    EXPECT_EQ(places[1].hasMapPosition, 0);
    EXPECT_EQ(places[1].value8, 0);
    EXPECT_EQ(places[2].placeId, 30);
    EXPECT_EQ(places[2].value4, 0);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(table.FindPhase(1, 5), nullptr);
}

TEST_F(PhaseConfigTest, PlaceListCountsOnlyABlockThatCameBack) {
    cfgw::Writer w;
    w.Entry("PURPOSE_TEXT_COUNT").Int(2);
    w.Entry("PURPOSE_POS_COUNT").Int(2);
    alloc.FailAfter(1);  // the string copy and nothing else
    const std::vector<uint8_t> bytes = w.Build();
    ASSERT_TRUE(GDSPhaseConfig::GetLoadCallback()(kPhaseArea, &table, const_cast<uint8_t*>(bytes.data()),
                                                  static_cast<uint32_t>(bytes.size())));
    alloc.SetFailing(false);
    EXPECT_EQ(table.GetDataSize(), 2 * sizeof(PHASE_PURPOSE_TEXT));
}

}  // namespace
}  // namespace vesk
