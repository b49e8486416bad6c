// Tags that two engine file tables bind ("ASYNC_LOAD", the property tags) reach the reader of
// the table the file is loaded with; and the whole catalogue holds each table once, with rows
// that bind exactly the tags it lists.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/object/property/property_tags.h"
#include "engine/render/shader_tags.h"
#include "engine/script/object_setup_tags.h"
#include "tests/engine/config/tag_table_check.h"

namespace varo {
namespace {

// The table name and reader tag that a one-entry file of `tag` reaches through `table`.
tagtest::PendingCall LoadOne(TagDispatchTable& table, const char* tag, bool binary) {
    cfgw::Writer writer;
    writer.Entry(tag).Int(7);
    const cfgtest::ExactImage image =
        binary ? cfgtest::ExactImage(writer.Build()) : cfgtest::ExactImage(*writer.BuildText());
    tagtest::PendingHookScope hook;
    tagtest::LoadThroughTable(table, image);
    EXPECT_TRUE(tagtest::DefaultCalls().empty());
    return tagtest::PendingCalls().size() == 1 ? tagtest::PendingCalls()[0] : tagtest::PendingCall{"", 0, 0};
}

TEST(EngineSharedTags, EachFileReachesTheReaderOfItsOwnTable) {
    struct Case {
        const char* tag;
        TagDispatchTable& (*table)();
        const char* name;
    };
    const Case cases[] = {
        // The shader list's and the property file list's "ASYNC_LOAD" and the object set-up
        // files' readers are real (tests/engine/render, tests/engine/script).
        {"PROP_PARAM", &GetPropertyDataSetTagTable, "property data sets"},
        {"PROP_INFO_BGN", &GetPropertyDataSetTagTable, "property data sets"},
        {"PROP_PARAM_END", &GetPropertyDataSetTagTable, "property data sets"},
    };
    for (const Case& c : cases) {
        for (const bool binary : {true, false}) {
            SCOPED_TRACE(std::string(c.tag) + " in " + c.name + (binary ? " (binary)" : " (text)"));
            const tagtest::PendingCall call = LoadOne(c.table(), c.tag, binary);
            EXPECT_EQ(call.table, c.name);
            EXPECT_EQ(call.readerTag, CalcNameHash(c.tag));
            EXPECT_EQ(call.marker, 7);
        }
    }
}

TEST(TagCatalogue, EveryTableIsListedOnceWithRowsForExactlyItsTags) {
    std::set<std::string> names;
    std::set<const TagDispatchTable*> tables;
    uint32_t listed = 0;
    for (const TagCatalogueEntry* e = FirstTagCatalogueEntry(); e != nullptr; e = e->next) {
        SCOPED_TRACE(e->name);
        ++listed;
        EXPECT_TRUE(names.insert(e->name).second) << "listed twice";
        EXPECT_TRUE(tables.insert(e->table).second) << "a table under two names";
        ASSERT_EQ(tagtest::RowCount(*e->table), e->tagCount);
        std::multiset<uint32_t> fromNames;
        std::multiset<uint32_t> fromRows;
        for (uint16_t i = 0; i < e->tagCount; ++i) {
            fromNames.insert(CalcNameHash(e->tagNames[i]));
            fromRows.insert(e->table->rows[i].hash);
            EXPECT_NE(e->table->rows[i].reader, nullptr);
        }
        EXPECT_EQ(fromRows, fromNames);
        EXPECT_EQ(fromNames.count("__SORT_INDEX"_h), 0u)
            << "the sort-index tag belongs to the fallback table";
    }
    EXPECT_GE(listed, 60u);  // the engine files' and the game tables of this tree at least
}

}  // namespace
}  // namespace varo
