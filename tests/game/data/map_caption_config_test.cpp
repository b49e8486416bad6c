// The caption and collision shape type files: executions in file order addressed by the runs,
// the caption query over flags, modes and conditions, and shape types with an optional string.
#include "game/data/maps/map_caption_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/save/flags/flag_queries.h"
#include "tests/support/condition_text.h"
#include "tests/support/play_data_root.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Writes small config images in memory, loads them through the tables' own load callbacks and
// checks what the lookups then return. Caption data has two levels: a configuration found by id
// names a run (start index and count) in the entry list, and the query walks that run until an
// entry fits. Shape types are a single list looked up by name hash. A refused record does not fail
// the load, so these tests check the list contents and the sorted state, while a corrupt image
// fails the load as a whole.
constexpr uint8_t kMapCaptionArea = 14;

class MapCaptionConfigTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    template <class Table>
    bool Load(Table& target, const cfgw::Writer& w) {
        images.push_back(w.Build());
        std::vector<uint8_t>& image = images.back();
        return Table::GetLoadCallback()(kMapCaptionArea, &target, image.data(),
                                        static_cast<uint32_t>(image.size()));
    }
    // Both tables are released after each test, including one that was never loaded, failed to
    // load or was already released in the test body.
    void TearDown() override {
        captions.Release();
        types.Release();
    }
    // Declared before the tables, so it is destroyed after them. Growing the outer vector moves
    // the inner ones, which leaves the bytes of earlier images at the same address.
    std::vector<std::vector<uint8_t>> images;
    GDSMapCaptionConfig captions;
    GDSMapColShapeTypeConfig types;
};

TEST_F(MapCaptionConfigTest, QueryTakesTheFirstFittingExecution) {
    SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"done", 3}});
    const uint32_t done = "done"_h;
    // Has to be set before the query: it is what makes "plain_done" at index 2 unfit, so request 0
    // goes on to "plain" at index 3.
    SetGlobalBitFlag(&done, 1);
    cfgw::Writer w;
    w.Entry("MAP_CAPTION_EXE_LIST_BEG").Int(6);
    // flag, value, mode, caption, condition
    w.Entry("MAP_CAPTION_EXE").Int(0).Int(7).Int(1).Str("keyed_never").Str(test::ConditionTextPushing(0));
    w.Entry("MAP_CAPTION_EXE").Int(0).Int(7).Int(1).Str("keyed_7").Str("");
    w.Entry("MAP_CAPTION_EXE").Int(static_cast<int32_t>(done)).Int(0).Int(0).Str("plain_done").Str("");
    w.Entry("MAP_CAPTION_EXE").Int(0).Int(0).Int(0).Str("plain").Str(test::ConditionTextPushing(1));
    // 0x101 & 0xFF is 1, so this is a keyed entry like the first two. The record ends before the
    // condition string, which leaves a null condition, and the query treats that as met.
    w.Entry("MAP_CAPTION_EXE").Int(0).Int(8).Int(0x101).Str("keyed_8");  // mode kept in 8 bits
    w.Entry("MAP_CAPTION_EXE").Int(0).Int(0).Int(0).Str("other");
    w.Entry("MAP_CAPTION_EXE_LIST_END");
    w.Entry("MAP_CAPTION_CFG_LIST_BEG").Int(3);
    // Ids are written as 9, 3, 4, so finding id 3 in the first slot shows that the list end sorted
    // them.
    w.Entry("MAP_CAPTION_CFG").Int(9);
    w.Entry("MAP_CAPTION_CFG_REF_EXE").Int(5).Int(1);
    w.Entry("MAP_CAPTION_CFG").Int(3);
    // Start 0 and count 5 cover indexes 0 to 4, which keeps "other" at index 5 out of reach of id
    // 3.
    w.Entry("MAP_CAPTION_CFG_REF_EXE").Int(0x10000).Int(0x10005);  // low 16 bits: 0 and 5
    w.Entry("MAP_CAPTION_CFG").Int(4);
    w.Entry("MAP_CAPTION_CFG_REF_EXE").Int(4).Int(9);  // runs past the list: those are skipped
    w.Entry("MAP_CAPTION_CFG_LIST_END");
    ASSERT_TRUE(Load(captions, w));

    EXPECT_TRUE(captions.m_captions.IsSorted());
    EXPECT_EQ(captions.m_captions.Data()[0].id, 3u);
    EXPECT_EQ(captions.FindCaptionConfig(3)->count, 5u);
    // Runs address entries by file position, so sorting this list would point every configuration
    // at the wrong entries.
    EXPECT_FALSE(captions.m_entries.IsSorted());
    const MapCaptionEntry& keyed8 = captions.m_entries.Data()[4];
    EXPECT_EQ(keyed8.mode, 1u);
    EXPECT_EQ(keyed8.condition, nullptr);
    EXPECT_EQ(captions.m_entries.Data()[2].flagNameHash, static_cast<int32_t>(done));

    // Request 0 selects plain entries, and any other request must equal a keyed entry's value.
    // Request 9 on id 3 gives null although "plain" fits request 0, so plain entries are no
    // fallback.
    struct Case {
        uint32_t id, request;
        const char* caption;
    } cases[] = {
        {3, 7, "keyed_7"},  // the first keyed one never holds
        {3, 0, "plain"},  // keyed skipped; the plain one whose flag is set skipped
        {3, 8, "keyed_8"},
        {3, 9, nullptr},
        {9, 0, "other"},
        {4, 8, "keyed_8"},
        {0, 0, nullptr},
        {5, 0, nullptr},
    };
    for (const Case& c : cases) {
        const MapCaptionEntry* entry = captions.FindCaption(c.id, c.request);
        if (c.caption == nullptr) {
            EXPECT_EQ(entry, nullptr) << c.id << " " << c.request;
        } else {
            ASSERT_NE(entry, nullptr) << c.id << " " << c.request;
            EXPECT_STREQ(entry->caption, c.caption);
        }
    }
    captions.Release();
    EXPECT_EQ(captions.FindCaption(3, 7), nullptr);
}

TEST_F(MapCaptionConfigTest, ClosingWithoutRecordsIsRefused) {
    cfgw::Writer w;
    w.Entry("MAP_CAPTION_CFG_REF_EXE").Int(0).Int(1);  // no configuration yet: refused
    w.Entry("MAP_CAPTION_CFG_LIST_BEG").Int(2);
    w.Entry("MAP_CAPTION_CFG_LIST_END");  // nothing read: refused, not sorted
    w.Entry("MAP_CAPTION_EXE_LIST_BEG").Int(0);  // no block: entries refused
    w.Entry("MAP_CAPTION_EXE").Int(0).Int(0).Int(0).Str("x");
    ASSERT_TRUE(Load(captions, w));
    EXPECT_FALSE(captions.m_captions.IsSorted());
    // The slots exist from the list begin on; a count of 0 shows that the early reference did not
    // reach the first one.
    EXPECT_EQ(captions.m_captions.Data()[0].count, 0u);
    EXPECT_EQ(captions.m_entries.GetCount(), 0u);
}

TEST_F(MapCaptionConfigTest, ShapeTypesWithAndWithoutText) {
    cfgw::Writer w;
    w.Entry("COL_SHAPE_TYPE_INFO_LIST_BEG").Int(3);
    w.Entry("COL_SHAPE_TYPE_INFO").Str("wall").Str("hard");
    w.Entry("COL_SHAPE_TYPE_INFO").Str("floor");
    w.Entry("COL_SHAPE_TYPE_INFO").Int(0).Int(5);  // a number where a string goes: null
    w.Entry("COL_SHAPE_TYPE_INFO_LIST_END");
    // Comes after the list end, so the list is already sorted and stays so; a surplus record
    // before the end has a different result, tested below.
    w.Entry("COL_SHAPE_TYPE_INFO").Str("extra");  // past the count: refused
    ASSERT_TRUE(Load(types, w));
    EXPECT_TRUE(types.m_types.IsSorted());
    EXPECT_STREQ(types.FindShapeType("wall"_h)->text, "hard");
    EXPECT_EQ(types.FindShapeType("floor"_h)->text, nullptr);
    // The record with a number for its name is kept under id 0, and 0 is an ordinary key here.
    ASSERT_NE(types.FindShapeType(0), nullptr);
    EXPECT_EQ(types.FindShapeType(0)->text, nullptr);
    EXPECT_EQ(types.FindShapeType("extra"_h), nullptr);
}

TEST_F(MapCaptionConfigTest, ARefusedRecordLeavesTheListUnsorted) {
    cfgw::Writer w;
    w.Entry("COL_SHAPE_TYPE_INFO_LIST_BEG").Int(1);
    w.Entry("COL_SHAPE_TYPE_INFO").Str("wall");
    w.Entry("COL_SHAPE_TYPE_INFO").Str("extra");  // past the count: the close does not sort
    w.Entry("COL_SHAPE_TYPE_INFO_LIST_END");
    ASSERT_TRUE(Load(types, w));
    EXPECT_FALSE(types.m_types.IsSorted());
    EXPECT_NE(types.FindShapeType("wall"_h), nullptr);  // by scan
}

TEST_F(MapCaptionConfigTest, CorruptFilesAreNotLoaded) {
    cfgw::Writer w;
    w.Entry("COL_SHAPE_TYPE_INFO_LIST_BEG").Int(1);
    w.Entry("COL_SHAPE_TYPE_INFO").Str("wall").Str("hard");
    cfgw::Knobs knobs;
    knobs.stringTableOffset = 0xFFFFFF00u;
    // Calls the callback directly because Load builds its image without knobs. The string table
    // offset lies far beyond the end of this small image.
    images.push_back(w.Build(knobs));
    EXPECT_FALSE(GDSMapColShapeTypeConfig::GetLoadCallback()(kMapCaptionArea, &types, images.back().data(),
                                                              static_cast<uint32_t>(images.back().size())));
    EXPECT_FALSE(types.IsLoaded());
    EXPECT_EQ(types.FindShapeType("wall"_h), nullptr);
}

}  // namespace
}  // namespace vesk
