// The object-resource build hook: entries from the file's property records (class defaulting to
// the record's name), parameters copied so they outlive the parse (texts and arrays included),
// indexes from the class data, the two named functions and lists, and failure paths that keep
// nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "engine/file/res_object.h"
#include "engine/object/property/property_class_data.h"
#include "engine/object/property/res_property.h"
#include "engine/script/object_setup_file.h"
#include "tests/engine/config/cfg_test_util.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

bool NoOpFunction(CObject*, const void*, uintptr_t) {
    return true;
}
// The two set-up callbacks the file names (linked once; nodes stay in the list).
void RegisterBuildFunctions() {
    static SetupCallbackNode skel;
    static SetupCallbackNode setup;
    RegisterSetupCallback(&skel, "skel", &NoOpFunction);
    RegisterSetupCallback(&setup, "setupfn", &NoOpFunction);
}

// Class data of "base": its applied values are {"x", "b"}, so "b" sits at index 1.
PropertyValueRecord g_baseRecords[2];
CResProperty g_baseClass;
CResProperty* LookupBase(uint32_t hash) {
    return hash == "base"_h ? &g_baseClass : nullptr;
}

cfgw::Writer ObjectFile() {
    cfgw::Writer w;
    w.Entry("OBJ_BGN").Str("chest01");
    w.Entry("SETUP_BGN").Str("skel");
    w.Entry("SETUP_PARAM").Str("scale").Float(2.0f);
    w.Entry("SETUP_END");
    w.Entry("SETUP_PROP_BGN").Str("setupfn");
    w.Entry("SETUP_PROP_PARAM").Str("lod").Int(1).Int(2);
    w.Entry("SETUP_PROP_END");
    w.Entry("PROP_INFO_BGN").Str("CFirst").Str("base");
    w.Entry("PROP_PARAM").Str("a").Int(1);
    w.Entry("PROP_PARAM").Str("b").Str("text");
    w.Entry("PROP_PARAM").Str("nums").Int(3).Int(4).Int(5);
    w.Entry("PROP_INFO_END");
    w.Entry("PROP_INFO_BGN").Str("CSecond");
    w.Entry("PROP_PARAM").Str("c").Float(0.5f);
    w.Entry("PROP_INFO_END");
    w.Entry("OBJ_END");
    return w;
}

class ObjectResourceBuildTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_baseRecords[0].m_nameHash = "x"_h;
        g_baseRecords[1].m_nameHash = "b"_h;
        g_baseClass.m_ownValues.m_allocatorId = 0x80;  // not owned: nothing is freed
        g_baseClass.m_ownValues.m_pRecords = g_baseRecords;
        g_baseClass.m_ownValues.m_count = 2;
    }
    void SetUp() override {
        RegisterBuildFunctions();
        SetPropertyClassLookupHook(&LookupBase);
    }
    void TearDown() override {
        SetPropertyClassLookupHook(nullptr);
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    }
    // The resource's area (7) and the parse's (8).
    test::TestAllocator m_alloc;
    test::AllocatorTableScope m_scope{&m_alloc, {7, ObjectSetupResult::kAreaId}};
};

TEST_F(ObjectResourceBuildTest, EntriesListsAndFunctionsOutliveTheParse) {
    const cfgtest::ExactImage image(ObjectFile().Build());
    CResObject resource("chest01"_h);
    ASSERT_TRUE(BuildObjectResource(&resource, image.data(), image.size));
    EXPECT_EQ(resource.GetAllocatorId(), 7u);  // a resource without an area takes CONSTANT
    EXPECT_EQ(resource.GetSkeletonTypeFunction(), &NoOpFunction);
    EXPECT_EQ(resource.GetSetupFunction(), &NoOpFunction);

    ASSERT_EQ(resource.GetEntryCount(), 2u);
    const ResObjectEntry& first = resource.GetEntries()[0];
    EXPECT_EQ(first.nameHash, "CFirst"_h);
    EXPECT_EQ(first.classHash, "base"_h);
    const ResObjectEntry* second = resource.FindEntry("CSecond"_h);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->classHash, "CSecond"_h);  // no second name: the class is the first
    EXPECT_EQ(second->properties.records[0].value.GetFloat(), 0.5f);

    ASSERT_EQ(first.properties.count, 3u);
    EXPECT_EQ(first.blockCount, 3u);
    const ResObjectProperty* p = first.properties.records;
    EXPECT_EQ(p[0].nameHash, "a"_h);
    EXPECT_EQ(p[0].value.GetInt(), 1);
    EXPECT_STREQ(p[1].value.GetText(), "text");
    const auto* block = static_cast<const uint8_t*>(first.block);
    const auto* text = reinterpret_cast<const uint8_t*>(p[1].value.GetText());
    EXPECT_TRUE(text > block && text < block + 256);  // inside the entry's own block
    EXPECT_EQ(p[1].reserved, 1u);  // the parameter's index in the class data
    ASSERT_EQ(p[2].value.m_count, 3u);
    EXPECT_EQ(p[2].value.GetInt(2), 5);

    const ResObjectPropertyList& list0 = resource.GetList(0);
    ASSERT_EQ(list0.count, 1u);
    EXPECT_EQ(list0.records[0].nameHash, "scale"_h);
    const ResObjectPropertyList& list1 = resource.GetList(1);
    ASSERT_EQ(list1.count, 1u);
    EXPECT_EQ(list1.records[0].value.GetInt(1), 2);

    EXPECT_FALSE(BuildObjectResource(&resource, image.data(), image.size));  // already loaded
    EXPECT_EQ(resource.GetEntryCount(), 2u);
    // The parse is gone: the entry array, one block per entry and the list block are left.
    EXPECT_EQ(m_alloc.LiveBlocks(), 4u);
    resource.Release();
    EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
}

TEST_F(ObjectResourceBuildTest, ListsWithoutRecordsAreKept) {
    cfgw::Writer w;
    w.Entry("OBJ_BGN").Str("lever");
    w.Entry("SETUP_BGN").Str("skel");
    w.Entry("SETUP_PARAM").Str("scale").Float(2.0f);
    w.Entry("SETUP_END");
    w.Entry("SETUP_PROP_BGN").Str("setupfn");
    w.Entry("SETUP_PROP_PARAM").Str("lod").Int(1).Int(2);
    w.Entry("SETUP_PROP_END");
    w.Entry("OBJ_END");
    const cfgtest::ExactImage image(w.Build());
    CResObject resource;
    ASSERT_TRUE(BuildObjectResource(&resource, image.data(), image.size));
    EXPECT_EQ(resource.GetEntryCount(), 0u);
    ASSERT_EQ(resource.GetList(0).count, 1u);
    EXPECT_EQ(resource.GetList(0).records[0].value.GetFloat(), 2.0f);
    ASSERT_EQ(resource.GetList(1).count, 1u);
    EXPECT_EQ(resource.GetList(1).records[0].value.GetInt(1), 2);
    resource.Release();
    EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
}

TEST_F(ObjectResourceBuildTest, TextFormBuildsTheSame) {
    const std::optional<std::string> text = ObjectFile().BuildText();
    ASSERT_TRUE(text.has_value());
    CResObject resource;
    ASSERT_TRUE(BuildObjectResource(&resource, text->data(), static_cast<uint32_t>(text->size())));
    ASSERT_EQ(resource.GetEntryCount(), 2u);
    EXPECT_STREQ(resource.GetEntries()[0].properties.records[1].value.GetText(), "text");
}

TEST_F(ObjectResourceBuildTest, FailuresKeepNothing) {
    const cfgtest::ExactImage image(ObjectFile().Build());
    // Every allocation point in turn (the parse's, the entry array, each entry's block). A parse
    // that ran short drops records and may still build what it read; a failed build keeps
    // nothing and leaves the resource empty. Either way nothing outlives the resource.
    bool complete = false;
    for (uint32_t successes = 0; successes < 200 && !complete; ++successes) {
        CResObject resource;
        m_alloc.FailAfter(successes);
        const bool built = BuildObjectResource(&resource, image.data(), image.size);
        m_alloc.SetFailing(false);
        EXPECT_EQ(resource.IsLoaded(), built) << successes;
        complete = built && resource.GetEntryCount() == 2;
        resource.Release();
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u) << successes;
    }
    EXPECT_TRUE(complete);
    // Nothing usable: no records and no function that resolves.
    cfgw::Writer empty;
    empty.Entry("OBJ_BGN").Str("none");
    empty.Entry("SETUP_BGN").Str("unknown");
    const cfgtest::ExactImage none(empty.Build());
    CResObject resource;
    EXPECT_FALSE(BuildObjectResource(&resource, none.data(), none.size));
    EXPECT_FALSE(BuildObjectResource(&resource, nullptr, 4));
    EXPECT_FALSE(BuildObjectResource(nullptr, image.data(), image.size));
    const char garbage[] = "\x01\x02\x03";
    EXPECT_FALSE(BuildObjectResource(&resource, garbage, sizeof garbage));
    EXPECT_FALSE(resource.IsLoaded());
}

TEST_F(ObjectResourceBuildTest, InstalledAsTheLoaderHook) {
    const cfgtest::ExactImage image(ObjectFile().Build());
    const CResObject::LoaderHook previous = CResObject::SetLoaderHook(&BuildObjectResource);
    CResObject resource;
    EXPECT_TRUE(CResObject::CallLoaderHook(&resource, image.data(), image.size));
    EXPECT_TRUE(resource.IsLoaded());
    CResObject::SetLoaderHook(previous);
}

}  // namespace
}  // namespace varo
