// Tags that stand in several tables reach the reader of the table the file is loaded with, and no
// reader serves two tables; the page spellings of an event sound file load alike; unknown tags go
// to the default reader; the catalogue keeps the binding order after a table's first use has
// sorted its rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/config/config.h"
#include "engine/foundation/hash.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/data/tags/chara_tags.h"
#include "game/data/tags/kingdom_tags.h"
#include "tests/support/tag_table_check.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::test::DispatchBinary;
using varo::test::DispatchRecord;
using varo::test::DispatchText;
using varo::test::FindCataloguedReader;

struct SharedTagCase {
    std::vector<const char*> tags;
    const char* first;
    const char* second;
};

cfgw::Writer FileOf(const std::vector<const char*>& tags) {
    cfgw::Writer w;
    int32_t i = 0;
    for (const char* tag : tags) w.Entry(tag).Int(i++);
    return w;
}

// Loads the file into the named table in both forms and checks that each entry, in order,
// reached that table's reader for its own tag.
void ExpectLoadedByTable(const SharedTagCase& c, const char* tableName) {
    SCOPED_TRACE(tableName);
    // Written readers fill records instead of reporting; their own tests read the shared tags.
    if (varo::test::HasWrittenReaders(tableName)) {
        for (const char* tag : c.tags) {
            EXPECT_NE(FindCataloguedReader(c.first, tag), FindCataloguedReader(c.second, tag)) << tag;
        }
        return;
    }
    const varo::TagCatalogueEntry* entry = varo::FindTagCatalogueEntry(tableName);
    ASSERT_NE(entry, nullptr);
    const cfgw::Writer file = FileOf(c.tags);
    for (const DispatchRecord& record :
         {DispatchBinary(*entry->table, file), DispatchText(*entry->table, file)}) {
        EXPECT_TRUE(record.walked);
        EXPECT_TRUE(record.defaults.empty());
        ASSERT_EQ(record.pending.size(), c.tags.size());
        for (size_t i = 0; i < c.tags.size(); ++i) {
            EXPECT_EQ(record.pending[i].table, tableName);
            EXPECT_EQ(record.pending[i].tag, varo::HashName(c.tags[i])) << c.tags[i];
            EXPECT_EQ(record.pending[i].firstValue, static_cast<int32_t>(i));
        }
    }
    for (const char* tag : c.tags) {
        EXPECT_NE(FindCataloguedReader(c.first, tag), FindCataloguedReader(c.second, tag)) << tag;
    }
}

void ExpectSharedTagsFollowTheTable(const SharedTagCase& c) {
    ExpectLoadedByTable(c, c.first);
    ExpectLoadedByTable(c, c.second);
}

TEST(TagSharingTest, SharedTagTextsFollowTheTableOfTheFile) {
    const SharedTagCase cases[] = {
        {{"CHARA_ACTION_INFO_LIST_BEG", "CHARA_ACTION_INFO", "CHARA_ACTION_INFO_LIST_END"},
         "vesk::GDSCharaAction",
         "vesk::GDSKingdomCharaActionConfig"},
        {{"GROUP_POINT_LIST_BEG", "GROUP_POINT", "GROUP_POINT_LIST_END", "GROUP_INFO_LIST_BEG", "GROUP_INFO",
          "GROUP_INFO_REF_POINT", "GROUP_INFO_LIST_END"},
         "vesk::GDSLayoutConfig",
         "vesk::GDSOneplaceConfig"},
        {{"BLOCK_LIST_BEG", "BLOCK", "BLOCK_LIST_END"},
         "vesk::GDSMapPlacementConfig",
         "vesk::GDSMapPointlightConfig"},
        {{"DATA_COUNT", "DATA_ITEM", "DATA_ITEM"}, "vesk::GDSPhaseConfig", "vesk::GDSTriggerConfig"},
    };
    for (const SharedTagCase& c : cases) ExpectSharedTagsFollowTheTable(c);
}

// The other half of these pairs is built with the other catalogues; the test runs once both are linked.
TEST(TagSharingTest, SharedTagTextsFollowTheTableAcrossCatalogues) {
    const SharedTagCase cases[] = {
        {{"CHARA_PARTS_INFO_LIST_BEG", "CHARA_PARTS_INFO"},
         "vesk::GDSCharaParts",
         "vesk::GDSBattleCharaParts"},
        {{"DETECT_TYPE_INFO_LIST_BEG", "DETECT_TYPE_INFO", "DETECT_TYPE_INFO_LIST_END",
          "SPEED_TYPE_INFO_LIST_BEG", "SPEED_TYPE_INFO", "SPEED_TYPE_INFO_LIST_END",
          "CHASE_TYPE_INFO_LIST_BEG", "CHASE_TYPE_INFO", "CHASE_TYPE_INFO_LIST_END"},
         "vesk::GDSSymbolEncountEnemyConfig",
         "vesk::GDSEncountEnemyConfig"},
        {{"SOUND_EVENT_", "EVENT", "SOUND_EVENT_PARAM_", "PARAM", "_SOUND_EVENT_PARAM", "_SOUND_EVENT"},
         "vesk::GDSEventSoundConfig",
         "common/sound/event/<EVENT>.cfg.bin"},
    };
    std::string missing;
    for (const SharedTagCase& c : cases) {
        if (varo::FindTagCatalogueEntry(c.second) == nullptr) missing += std::string(" ") + c.second;
    }
    if (!missing.empty()) GTEST_SKIP() << "not catalogued yet:" << missing;
    for (const SharedTagCase& c : cases) ExpectSharedTagsFollowTheTable(c);
}

// Wherever one tag text stands in two catalogued tables, each table binds a reader of its own.
TEST(TagSharingTest, NoReaderServesTwoTables) {
    struct Binding {
        const varo::TagCatalogueEntry* entry;
        const char* tag;
        varo::TagReaderFn reader;
    };
    std::vector<std::pair<uint32_t, Binding>> bindings;
    for (const varo::TagCatalogueEntry* e = varo::FirstTagCatalogueEntry(); e != nullptr; e = e->next) {
        for (uint32_t i = 0; i < e->tagCount; ++i) {
            bindings.push_back({varo::HashName(e->tagNames[i]),
                                {e, e->tagNames[i], FindCataloguedReader(e->name, e->tagNames[i])}});
        }
    }
    std::sort(bindings.begin(), bindings.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    uint32_t sharedTexts = 0;
    for (size_t i = 0; i < bindings.size(); ++i) {
        for (size_t j = i + 1; j < bindings.size() && bindings[j].first == bindings[i].first; ++j) {
            const Binding& a = bindings[i].second;
            const Binding& b = bindings[j].second;
            if (a.entry->table->rows == b.entry->table->rows) continue;
            ++sharedTexts;
            EXPECT_NE(a.reader, b.reader) << a.tag << " in " << a.entry->name << " and " << b.entry->name;
        }
    }
    EXPECT_GE(sharedTexts, 15u);  // at least the shared texts of these catalogues
}

// A tag the table lacks goes to the default reader; the entries around it load as usual.
TEST(TagSharingTest, UnknownTagReachesTheDefaultReaderOnly) {
    varo::TagDispatchTable& table = GetCharaActionTagTable();
    const cfgw::Writer file = FileOf({"CHARA_ACTION_INFO_LIST_BEG", "CHARA_PARTS_INFO", "CHARA_ACTION_INFO"});
    for (const DispatchRecord& record : {DispatchBinary(table, file), DispatchText(table, file)}) {
        ASSERT_EQ(record.defaults.size(), 1u);
        EXPECT_EQ(record.defaults[0], "CHARA_PARTS_INFO"_h);
        EXPECT_TRUE(record.pending.empty());  // the action readers are written
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {9}};
    cfgw::Writer w;
    w.Entry("CHARA_ACTION_INFO_LIST_BEG").Int(2);
    w.Entry("CHARA_ACTION_INFO").Int(1).Str("a1");
    w.Entry("CHARA_PARTS_INFO").Int(7).Str("p7").Int(0).Int(0).Int(0);
    w.Entry("CHARA_ACTION_INFO").Int(2).Str("a2");
    const std::vector<uint8_t> image = w.Build();
    GDSCharaAction action;
    ASSERT_TRUE(GDSCharaAction::GetLoadCallback()(9, &action, const_cast<uint8_t*>(image.data()),
                                                  static_cast<uint32_t>(image.size())));
    ASSERT_EQ(action.m_actions.GetCount(), 2u);
    EXPECT_STREQ(action.m_actions.At(1)->fileName, "a2");
    action.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

// After its first use a table's rows stand sorted by hash; the catalogue still gives binding order.
TEST(TagSharingTest, FirstUseSortsRowsButNotTheCatalogue) {
    varo::TagDispatchTable& table = GetKingdomModeConfigTagTable();
    ASSERT_TRUE(varo::SortTagDispatchTable(table));
    ASSERT_EQ(table.count, 91);
    for (uint16_t i = 1; i < table.count; ++i) EXPECT_LT(table.rows[i - 1].hash, table.rows[i].hash);
    const varo::TagCatalogueEntry* entry = varo::FindTagCatalogueEntry("vesk::GDSKingdomModeConfig");
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->tagNames[0], "KINGDOM_BUILDING_INFO_CFG_LIST_BEG");
    EXPECT_STREQ(entry->tagNames[90], "KINGDOM_KG_BOX_CFG_REF_DESC");
    std::vector<uint32_t> bindingHashes;
    for (uint32_t i = 0; i < entry->tagCount; ++i)
        bindingHashes.push_back(varo::HashName(entry->tagNames[i]));
    EXPECT_FALSE(std::is_sorted(bindingHashes.begin(), bindingHashes.end()));
    const DispatchRecord record = DispatchBinary(table, varo::test::MakeEveryTagFile(*entry));
    EXPECT_TRUE(record.defaults.empty());
    // The kingdom mode readers are written: without a table to fill they refuse, reporting nothing.
    EXPECT_TRUE(record.pending.empty());
}

}  // namespace
}  // namespace vesk
