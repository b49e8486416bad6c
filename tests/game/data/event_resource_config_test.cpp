// The event command, model, motion path and subtitle files: attribute bits by name hash, model
// part blocks sized by the count with the part count in its low 8 bits, motion path keys of two joined names
// with path copies, and subtitle values with their defaults.
#include "game/data/events/event_resource_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

constexpr uint8_t kEventResourceArea = 12;

class EventResourceConfigTest : public ::testing::Test {
protected:
    template <class Table>
    bool Load(Table& target, const cfgw::Writer& w) {
        images.push_back(w.Build());
        std::vector<uint8_t>& image = images.back();
        return Table::GetLoadCallback()(kEventResourceArea, &target, image.data(),
                                        static_cast<uint32_t>(image.size()));
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kEventResourceArea}};
    std::vector<std::vector<uint8_t>> images;
};

TEST_F(EventResourceConfigTest, CommandsWithAttributes) {
    cfgw::Writer w;
    w.Entry("EV_CMND_INFO_DATA_ATTR").Int(static_cast<int32_t>("EVENT_CMND_ATTR_RUN_SCRIPT"_h));  // no command
    w.Entry("EV_CMND_INFO_DATA_LIST_BEG").Int(2);
    w.Entry("EV_CMND_INFO_DATA").Int(30);
    w.Entry("EV_CMND_INFO_DATA_ATTR").Int(static_cast<int32_t>("EVENT_CMND_ATTR_RUN_SCRIPT"_h));
    w.Entry("EV_CMND_INFO_DATA_ATTR").Int(static_cast<int32_t>("EVENT_CMND_ATTR_FORBID_SKIP"_h));
    w.Entry("EV_CMND_INFO_DATA").Int(31);
    w.Entry("EV_CMND_INFO_DATA_ATTR").Int(12345);  // names no attribute: ignored
    GDSEventCmndConfig table;
    ASSERT_TRUE(Load(table, w));
    EXPECT_EQ(table.FindRecord(30)->attributes, (1u << 4) | 1u);
    EXPECT_EQ(table.FindRecord(31)->attributes, 0u);
    EXPECT_EQ(table.FindRecord(0), nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(EventResourceConfigTest, ModelsWithParts) {
    cfgw::Writer w;
    w.Entry("EV_MDL_DEF_DATA_LIST_BEG").Int(2);
    w.Entry("EV_MDL_DEF_DATA").Int(5).Str("hero");
    w.Entry("EV_MDL_DEF_DATA_INFO_LIST_BEG").Int(300);  // 300 places, a part count of 44
    for (int i = 0; i < 45; ++i) w.Entry("EV_MDL_DEF_DATA_INFO").Int(i).Int(256 + i);
    w.Entry("EV_MDL_DEF_DATA").Int(6).Str("guard");
    w.Entry("EV_MDL_DEF_DATA_INFO_LIST_BEG").Int(0);  // refused
    w.Entry("EV_MDL_DEF_DATA_INFO").Int(1).Int(1);
    GDSEventModelConfig table;
    ASSERT_TRUE(Load(table, w));
    const EV_MDL_DEF_DATA* hero = table.FindRecord(5);
    ASSERT_NE(hero, nullptr);
    EXPECT_STREQ(hero->name, "hero");
    ASSERT_EQ(hero->partCount, 44u);
    EXPECT_EQ(hero->parts[43].value1, 43);
    EXPECT_EQ(hero->parts[43].value2, 43u);
    EXPECT_EQ(hero->parts[44].value1, 0);  // the 45th part entry was refused
    EXPECT_EQ(hero->parts[299].value1, 0);  // the block holds all 300 the count announced
    EXPECT_EQ(table.FindRecord(6)->parts, nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(EventResourceConfigTest, MotionPathsAndSubtitles) {
    cfgw::Writer w;
    w.Entry("EV_MOT_PATH_LIST_BEG").Int(3);
    w.Entry("EV_MOT_PATH_DATA").Str("ev010").Str("a").Str("mot/ev010_a").Str("mot/ev010_a2");
    w.Entry("EV_MOT_PATH_DATA").Str("").Str("").Str("");  // keyed by "_", no path
    w.Entry("EV_MOT_PATH_DATA").Str("ev020").Str("b").Str("mot/ev020_b");  // no second path
    w.Entry("EV_MOT_PATH_LIST_END");
    GDSEventMotionByLanguage paths;
    ASSERT_TRUE(Load(paths, w));
    EXPECT_TRUE(paths.m_paths.IsSorted());
    static_assert("_"_h == 0x29D6A3E8u);
    const EV_MOT_PATH* empty = paths.FindRecord("_"_h);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->path, nullptr);
    const EV_MOT_PATH* a = paths.FindRecord("ev010_a"_h);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->path, "mot/ev010_a");
    EXPECT_STREQ(a->secondPath, "mot/ev010_a2");
    EXPECT_EQ(paths.FindRecord("ev020_b"_h)->secondPath, nullptr);
    paths.Release();

    cfgw::Writer s;
    s.Entry("EV_SUBTITLE_DATA_LIST_BEG").Int(2);
    s.Entry("EV_SUBTITLE_DATA").Int(1).Float(0.5f).Float(1.5f);
    s.Entry("EV_SUBTITLE_DATA").Int(2).Float(1).Float(2).Float(3).Float(4);
    GDSEventSubtitleConfig subtitles;
    ASSERT_TRUE(Load(subtitles, s));
    EXPECT_FLOAT_EQ(subtitles.FindRecord(1)->value3, -1.0f);
    EXPECT_FLOAT_EQ(subtitles.FindRecord(1)->value4, -1.0f);
    EXPECT_FLOAT_EQ(subtitles.FindRecord(2)->value4, 4.0f);
    subtitles.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

// A file with more records than its count, a cut file, a broken header and a second load into
// a loaded table: the counted records stay, nothing is written past them, nothing leaks.
TEST_F(EventResourceConfigTest, SurplusRecordsAndBrokenFilesDoNoHarm) {
    cfgw::Writer w;
    w.Entry("EV_MOT_PATH_LIST_BEG").Int(2);
    w.Entry("EV_MOT_PATH_DATA").Str("ev010").Str("a").Str("mot/a");
    // A name pair longer than the 31 characters of the joined text is keyed by its first 31.
    w.Entry("EV_MOT_PATH_DATA").Str("abcdefghijklmnopqrstuvwxyz").Str("0123456789").Str("mot/c");
    w.Entry("EV_MOT_PATH_DATA").Str("ev010").Str("b").Str("mot/b");  // past the count: dropped
    w.Entry("EV_MOT_PATH_LIST_END");
    GDSEventMotionByLanguage paths;
    ASSERT_TRUE(Load(paths, w));
    ASSERT_EQ(paths.m_paths.GetCount(), 2u);
    EXPECT_STREQ(paths.FindRecord("ev010_a"_h)->path, "mot/a");
    ASSERT_NE(paths.FindRecord("abcdefghijklmnopqrstuvwxyz_0123"_h), nullptr);
    EXPECT_STREQ(paths.FindRecord("abcdefghijklmnopqrstuvwxyz_0123"_h)->path, "mot/c");
    EXPECT_EQ(paths.FindRecord("ev010_b"_h), nullptr);
    // Loaded already: refused, the records kept.
    EXPECT_FALSE(Load(paths, w));
    EXPECT_STREQ(paths.FindRecord("ev010_a"_h)->path, "mot/a");
    paths.Release();
    EXPECT_EQ(paths.FindRecord("ev010_a"_h), nullptr);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);

    cfgw::Writer c;
    c.Entry("EV_CMND_INFO_DATA_LIST_BEG").Int(2);
    c.Entry("EV_CMND_INFO_DATA").Int(30);
    c.Entry("EV_CMND_INFO_DATA").Int(31);
    const size_t whole = c.Build().size();
    std::vector<cfgw::Knobs> broken(4);
    broken[0].truncateAt = whole - 6;
    broken[1].truncateAt = whole / 2;
    broken[2].truncateAt = 20;
    broken[3].entryCount = 1000;  // more entries than the file holds
    for (const cfgw::Knobs& knobs : broken) {
        std::vector<uint8_t> image = c.Build(knobs);
        GDSEventCmndConfig table;
        // Whatever the reader makes of it, no record lies past what was read and nothing leaks.
        GDSEventCmndConfig::GetLoadCallback()(kEventResourceArea, &table, image.data(),
                                              static_cast<uint32_t>(image.size()));
        EXPECT_LE(table.m_commands.GetCount(), 2u);
        table.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    GDSEventCmndConfig empty;
    EXPECT_FALSE(GDSEventCmndConfig::GetLoadCallback()(kEventResourceArea, &empty, nullptr, 0));
    EXPECT_FALSE(empty.IsLoaded());
}

}  // namespace
}  // namespace vesk
