// The property file list reader and the object set-up file parser, on fixtures written in both
// the binary and the text form.
#include "engine/object/property/property_file_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/config/config.h"
#include "engine/config/tag_table_load.h"
#include "engine/script/object_setup_file.h"
#include "engine/script/object_setup_tags.h"
#include "tests/engine/config/cfg_test_util.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

// Holds its own copy of the path text, so the tests can compare it after LoadPropertyFileList has
// returned, whatever has become of the entries by then.
struct SeenPath {
    std::string path;
    uint8_t replace;
    uint8_t async;
};
// File-level state, because the loader hook is a plain function without a context argument. SetUp
// clears the list and the call count.
std::vector<SeenPath> g_seenPaths;
int g_loaderCalls = 0;
// Appends to what is already there. A test that loads more than one image has to clear g_seenPaths
// between loads.
void RecordPropertyFiles(const PropertyFileEntry* entries, uint32_t count) {
    ++g_loaderCalls;
    for (uint32_t i = 0; i < count; ++i)
        g_seenPaths.push_back({entries[i].path, entries[i].replace, entries[i].async});
}

// The binary image comes first; the text image follows only if the writer can express its entries
// as text, so a loop over the result may run once or twice.
std::vector<cfgtest::ExactImage> BothForms(const cfgw::Writer& w) {
    std::vector<cfgtest::ExactImage> images;
    images.emplace_back(w.Build());
    const std::optional<std::string> text = w.BuildText();
    if (text) images.emplace_back(*text);
    return images;
}

class PropertyFileListTest : public testing::Test {
protected:
    test::TestAllocator alloc;
    // Declared after alloc, so it is destroyed first and the table stops pointing at the allocator
    // before that goes away.
    test::AllocatorTableScope scope{&alloc, {8}};
    PropertyFilesLoaderFn previous = nullptr;
    void SetUp() override {
        previous = SetPropertyFilesLoader(&RecordPropertyFiles);
        g_seenPaths.clear();
        g_loaderCalls = 0;
    }
    void TearDown() override {
        SetPropertyFilesLoader(previous);
        // The fixture releases nothing itself, so this holds only if LoadPropertyFileList has
        // freed its own working memory, on the false returns too.
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
};

// ASYNC_LOAD is a running setting that applies to the paths after it, while replace is the path's
// own second value. So a, which comes before the setting, gets async 0, and b and c get 1.
TEST_F(PropertyFileListTest, PathsKeepFileOrderWithTheirReplaceAndAsyncFlags) {
    cfgw::Writer w;
    w.Entry("PATH_BGN");
    w.Entry("PATH").Str("common/property/a.cfg.bin");
    w.Entry("ASYNC_LOAD").Int(1);
    w.Entry("PATH").Str("common/property/b.cfg.bin").Int(0);
    w.Entry("ASYNC_LOAD");  // no value: the setting stays
    // Replace is reduced to a flag: left out gives 0, 0 gives 0, and the 2 here arrives as 1.
    w.Entry("PATH").Str("common/property/c.cfg.bin").Int(2);
    w.Entry("PATH_END");
    for (const cfgtest::ExactImage& image : BothForms(w)) {
        g_seenPaths.clear();
        EXPECT_TRUE(LoadPropertyFileList(image.data(), image.size));
        ASSERT_EQ(g_seenPaths.size(), 3u);
        EXPECT_EQ(g_seenPaths[0].path, "common/property/a.cfg.bin");
        EXPECT_EQ(g_seenPaths[2].path, "common/property/c.cfg.bin");
        const uint8_t replace[] = {0, 0, 1};
        const uint8_t async[] = {0, 1, 1};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(g_seenPaths[i].replace, replace[i]) << i;
            EXPECT_EQ(g_seenPaths[i].async, async[i]) << i;
        }
    }
    // One call for each image, carrying its whole list of three paths. The count of 2 also shows
    // that the text form was built and run.
    EXPECT_EQ(g_loaderCalls, 2);
}

TEST_F(PropertyFileListTest, AListWithoutPathsIsFalseAndCallsNoLoader) {
    cfgw::Writer w;
    w.Entry("PATH_BGN");
    w.Entry("ASYNC_LOAD").Int(1);
    w.Entry("PATH_END");
    for (const cfgtest::ExactImage& image : BothForms(w))
        EXPECT_FALSE(LoadPropertyFileList(image.data(), image.size));
    // Empty input takes the same way out as a list without paths: false, and no loader call with a
    // count of zero.
    EXPECT_FALSE(LoadPropertyFileList(nullptr, 0));
    EXPECT_EQ(g_loaderCalls, 0);
}

TEST_F(PropertyFileListTest, APathBeginStartsTheListOver) {
    cfgw::Writer w;
    w.Entry("PATH").Str("dropped");
    w.Entry("PATH_BGN");
    // No PATH_END follows, yet the load succeeds and hands over what was collected since PATH_BGN.
    w.Entry("PATH").Str("kept");
    const cfgtest::ExactImage image(w.Build());
    EXPECT_TRUE(LoadPropertyFileList(image.data(), image.size));
    ASSERT_EQ(g_seenPaths.size(), 1u);
    EXPECT_EQ(g_seenPaths[0].path, "kept");
}

// ---- object set-up files ----

class ObjectSetupFileTest : public testing::Test {
protected:
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {ObjectSetupResult::kAreaId}};
    ObjectSetupResult result;
    void TearDown() override {
        // The result holds its blocks until Release, so this has to come before the count of live
        // blocks.
        result.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
};

// Rejected entries are mixed in with good ones. The parse must still return true and keep the good
// ones, so the counts below show which entries were dropped.
TEST_F(ObjectSetupFileTest, AFileYieldsItsNamesParameterTablesAndRecordsInFileOrder) {
    cfgw::Writer w;
    w.Entry("OBJ_BGN").Str("chest01");
    w.Entry("SETUP_BGN").Str("gmdCObject");
    w.Entry("SETUP_PARAM").Str("scale").Float(2.0f);
    w.Entry("SETUP_PARAM").Str("only-a-name");  // too few values: rejected
    w.Entry("SETUP_END");
    w.Entry("SETUP_PROP_PARAM").Str("outside").Int(1);  // not inside the set-up property: rejected
    w.Entry("SETUP_PROP_BGN").Str("LodDataParam");
    w.Entry("SETUP_PROP_PARAM").Str("lod").Int(1).Int(2);
    w.Entry("SETUP_PROP_END");
    w.Entry("PROP_PARAM").Str("stray").Int(1);  // outside a record: rejected
    w.Entry("PROP_INFO_BGN").Str("CFirst").Str("base");
    w.Entry("PROP_PARAM").Str("a").Int(1);
    w.Entry("PROP_PARAM_BGN").Str("list").Int(0);
    w.Entry("PROP_PARAM").Str("item").Int(10);
    // A bind parameter is stored as an ordinary record and shares its numbering with PROP_PARAM,
    // which makes it element 1 of "item".
    w.Entry("PROP_BIND_PARAM").Str("item").Int(11);
    w.Entry("PROP_PARAM_END");
    w.Entry("PROP_PARAM").Str("b").Str("text");
    w.Entry("PROP_INFO_END");
    w.Entry("PROP_INFO_BGN").Str("CSecond");
    w.Entry("PROP_PARAM").Str("c").Float(0.5f);
    w.Entry("PROP_INFO_END");
    w.Entry("OBJ_END");
    for (const cfgtest::ExactImage& image : BothForms(w)) {
        // The same result is used for both images without a Release in between, so the second
        // parse must replace the first one's data.
        ASSERT_TRUE(ParseObjectSetupFile(&result, image.data(), image.size));
        EXPECT_EQ(result.objectNameHash, "chest01"_h);
        EXPECT_EQ(result.setupNameHash, "gmdCObject"_h);
        EXPECT_EQ(result.setupPropNameHash, "LodDataParam"_h);
        ASSERT_EQ(result.setupParams.m_count, 1u);
        EXPECT_EQ(result.setupParams.m_pRecords[0].m_nameHash, "scale"_h);
        EXPECT_EQ(result.setupParams.m_pRecords[0].m_value.GetFloat(), 2.0f);
        ASSERT_EQ(result.setupPropParams.m_count, 1u);
        EXPECT_EQ(result.setupPropParams.m_pRecords[0].m_value.m_count, 2u);
        EXPECT_EQ(result.setupPropParams.m_pRecords[0].m_value.GetInt(1), 2);

        ASSERT_EQ(result.recordCount, 2u);
        const ObjectSetupRecord& first = *result.records[0];
        EXPECT_EQ(first.classHash, "CFirst"_h);
        EXPECT_EQ(first.secondHash, "base"_h);
        ASSERT_EQ(first.params.m_count, 5u);
        // Records lie flat in file order: a is 0, list 1, the two items 2 and 3, b 4. A parent
        // link is an offset from the record's own index, so record 3 with -2 leads to record 1,
        // and 0 means no parent.
        const PropertyValueRecord* r = first.params.m_pRecords;
        EXPECT_EQ(r[1].m_nameHash, "list"_h);
        EXPECT_EQ(r[1].m_descendantCount, 2u);  // the group's two elements
        EXPECT_EQ(r[1].m_childCount, 2u);
        EXPECT_EQ(r[3].m_parentLink, -2);  // back to the group's first parameter
        EXPECT_EQ(r[2].m_elementIndex, 0u);
        EXPECT_EQ(r[3].m_elementIndex, 1u);  // the second "item"
        EXPECT_EQ(r[4].m_parentLink, 0);  // after the group closed
        EXPECT_STREQ(r[4].m_value.GetText(), "text");
        const ObjectSetupRecord& second = *result.records[1];
        EXPECT_EQ(second.classHash, "CSecond"_h);
        EXPECT_EQ(second.secondHash, 0u);
        ASSERT_EQ(second.params.m_count, 1u);
        EXPECT_EQ(second.params.m_pRecords[0].m_value.GetFloat(), 0.5f);
    }
}

TEST_F(ObjectSetupFileTest, EachParseStartsFromAClearStateAndTheReadersIgnoreOtherLoads) {
    cfgw::Writer first;
    first.Entry("OBJ_BGN").Str("one");
    first.Entry("PROP_INFO_BGN").Str("COpen");  // never closed: keeps what it read
    first.Entry("PROP_PARAM").Str("x").Int(3);
    cfgw::Writer second;
    // A SETUP_PARAM is accepted here without a SETUP_BGN before it, unlike SETUP_PROP_PARAM, which
    // is rejected outside its block.
    second.Entry("SETUP_PARAM").Str("y").Int(4);
    const cfgtest::ExactImage a(first.Build());
    const cfgtest::ExactImage b(second.Build());
    ASSERT_TRUE(ParseObjectSetupFile(&result, a.data(), a.size));
    ASSERT_EQ(result.recordCount, 1u);
    EXPECT_EQ(result.records[0]->params.m_count, 1u);
    ASSERT_TRUE(ParseObjectSetupFile(&result, b.data(), b.size));
    // The second file names no object and opens no record, so anything left here would come from
    // the first parse.
    EXPECT_EQ(result.objectNameHash, 0u);
    EXPECT_EQ(result.recordCount, 0u);
    EXPECT_EQ(result.setupParams.m_count, 1u);

    // Another loader's context never reaches the parse state.
    CfgLoadContext foreign{&result, 8, {}, 0x1234u};
    // The context points at the real result but is not the one the parser sets up. The image is
    // valid, so the load returns true, but the readers must not add the COpen record to the
    // result.
    EXPECT_TRUE(LoadTagTableImage(GetObjectSetupTagTable(), a.data(), a.size, &foreign));
    EXPECT_EQ(result.recordCount, 0u);
    EXPECT_FALSE(ParseObjectSetupFile(nullptr, a.data(), a.size));
}

}  // namespace
}  // namespace varo
