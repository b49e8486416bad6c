// Class path resources over registered resources and the file layer: the "Paths" walk with its
// skips (numbers, names without a value), tag expansion, busy polling, release to zero (a second
// release leaves a released resource alone), and classes without data or paths.
#include "engine/file/class_path_resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/file/file_load_manager.h"
#include "engine/file/res_data_registry.h"
#include "engine/file/res_list.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/object/property/property_class_data.h"
#include "engine/object/property/property_file.h"
#include "engine/object/property/res_property.h"
#include "tests/engine/file/file_test_fixture.h"

namespace varo::test {
namespace {

struct Table : CResData {
    std::string bytes;
    int releases = 0;
    bool Parse(const void*, uint32_t) override { return false; }
    void Release() override {
        ++releases;
        bytes.clear();
    }
    bool IsLoaded() const override { return !bytes.empty(); }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override { return static_cast<uint32_t>(bytes.size()); }
    static bool Keep(uint8_t, CResData* self, void* data, uint32_t size) {
        static_cast<Table*>(self)->bytes.assign(static_cast<const char*>(data), size);
        return true;
    }
};

// The class "LeafBook": "Paths" names "EvPath" (a text), "TagPath" (a text with a tag), "Count"
// (a number: skipped) and "Missing" (no value). "Plain" has values but no "Paths".

class ClassPathTest : public ::testing::Test, public FileLayerFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Write("data/event.bin", "event data"));
        ASSERT_TRUE(folder.Write("data/ja/text.bin", "text data"));
        IAllocator* entries[kAreaCount] = {};
        entries[5] = entries[6] = entries[20] = entries[kResListAreaId] = &alloc;
        InstallAllocatorTable(entries);
        Start(0);
        FILE_LOADER_INIT init;
        init.requestCount = 8;
        init.groupCount = 2;
        init.cacheCount = 2;
        ASSERT_TRUE(m_files.Initialize(init));
        m_previousFiles = CResLoadManager::SetFileLoadManager(&m_files);
        m_previousManager = CResLoadManager::SetCurrent(&m_loads);
        m_previousRegistry = SetResDataRegistry(&m_registry);
        ASSERT_TRUE(m_loads.Create(kResListAreaId, 4));
        ASSERT_TRUE(m_registry.Create(kResListAreaId, 4, true));
        for (Table* t : {&m_event, &m_text}) t->m_completion = &Table::Keep;
        ASSERT_NE(m_registry.AddWithKey(&m_event, "EvPath"_h), nullptr);
        ASSERT_NE(m_registry.AddWithKey(&m_text, "TagPath"_h), nullptr);

        m_paths = {ParamValue::UInt("EvPath"_h), ParamValue::UInt("TagPath"_h), ParamValue::UInt("Count"_h),
                   ParamValue::UInt("Missing"_h)};
        m_records = {{"Paths"_h, 0, ParamValue::Values(m_paths.data(), 4)},
                     {"EvPath"_h, 0, ParamValue::Text("event.bin")},
                     {"TagPath"_h, 0, ParamValue::Text("<lang>/text.bin")},
                     {"Count"_h, 0, ParamValue::Int(3)}};
        m_plainRecords = {{"Title"_h, 0, ParamValue::Text("Leaf")}};
        ASSERT_TRUE(m_classes.Init(&alloc));
        AddClass("LeafBook"_h, m_records);
        AddClass("Plain"_h, m_plainRecords);
        m_previousClasses = SetCurrentResPropertyManager(&m_classes);
    }
    void TearDown() override {
        SetCurrentResPropertyManager(m_previousClasses);
        m_classes.Release();
        m_registry.Release();
        m_loads.Release();
        m_files.Finalize();
        SetResDataRegistry(m_previousRegistry);
        CResLoadManager::SetCurrent(m_previousManager);
        CResLoadManager::SetFileLoadManager(m_previousFiles);
        Stop();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // A class whose default values are `records` (the manager keeps a copy).
    void AddClass(uint32_t classHash, std::vector<PropertyValueRecord>& records) {
        PropertyClassInfo info;
        info.m_nameCrc = classHash;
        info.m_explicitNoBase = 1;
        info.m_values.m_allocatorId = kAreaNotOwned;
        info.m_values.m_pRecords = records.data();
        info.m_values.m_count = static_cast<uint32_t>(records.size());
        ASSERT_TRUE(m_classes.AddClass(&info));
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            plat::fs::WaitLoaderIdle();
            files.Update();
            m_files.Update();
            m_loads.Sweep();
        }
    }

    FileLoadManager m_files;
    CResLoadManager m_loads;
    CResDataRegistry m_registry;
    FileLoadManager* m_previousFiles = nullptr;
    CResLoadManager* m_previousManager = nullptr;
    CResDataRegistry* m_previousRegistry = nullptr;
    CResPropertyManager m_classes;
    CResPropertyManager* m_previousClasses = nullptr;
    Table m_event, m_text;
    std::vector<ParamValue> m_paths;
    std::vector<PropertyValueRecord> m_records, m_plainRecords;
};

TEST_F(ClassPathTest, LoadsPollsAndReleasesTheListedResources) {
    TextTagArgs tags;
    tags.Add("lang"_h, "ja");
    EXPECT_TRUE(LoadClassPathResources(20, "LeafBook"_h, &tags));
    EXPECT_TRUE(IsClassPathResourceBusy("LeafBook"_h));
    Frames(4);
    EXPECT_FALSE(IsClassPathResourceBusy("LeafBook"_h));
    EXPECT_EQ(m_event.bytes, "event data");
    EXPECT_EQ(m_text.bytes, "text data");  // the expanded path
    EXPECT_EQ(m_event.GetRefCount(), 1u);
    EXPECT_TRUE(LoadClassPathResources(20, "LeafBook"_h, &tags));  // one more reference each
    EXPECT_EQ(m_event.GetRefCount(), 2u);
    // "Missing" names no resource: the release answers false but still drops the others.
    EXPECT_FALSE(ReleaseClassPathResources("LeafBook"_h));
    EXPECT_FALSE(ReleaseClassPathResources("LeafBook"_h));
    EXPECT_EQ(m_event.GetRefCount(), 0u);
    EXPECT_EQ(m_event.releases, 1);
    EXPECT_FALSE(ReleaseClassPathResources("LeafBook"_h));  // at 0 already: released only once
    EXPECT_EQ(m_event.releases, 1);
}

TEST_F(ClassPathTest, WithoutATagTableThePathIsUsedAsItIs) {
    EXPECT_TRUE(LoadClassPathResources(20, "LeafBook"_h, nullptr));
    Frames(4);
    EXPECT_EQ(m_event.bytes, "event data");
    EXPECT_TRUE(m_text.bytes.empty());  // "<lang>/text.bin" is not a file
    char out[256];
    TextTagArgs tags;
    tags.Add("lang"_h, "en");
    EXPECT_TRUE(ExpandPathTemplate(out, sizeof out, "a/<lang>/<lang>.bin", &tags));
    EXPECT_STREQ(out, "a/en/en.bin");
    ReleaseClassPathResources("LeafBook"_h);
}

// A listed file that is not there is remembered for its resource, so that what cannot go on
// without the table names the file, and the stop it asks for is handed that name.
TEST_F(ClassPathTest, AMissingFileIsNamedForItsResourceAndToTheStop) {
    EXPECT_TRUE(LoadClassPathResources(20, "LeafBook"_h, nullptr));
    Frames(4);
    EXPECT_EQ(GetAbsentDataFile(&m_event), nullptr);  // loaded
    ASSERT_NE(GetAbsentDataFile(&m_text), nullptr);
    EXPECT_STREQ(GetAbsentDataFile(&m_text), "<lang>/text.bin");
    static std::string stopped;
    SetBadDataStop([](const char* file, const char* what) { stopped = std::string(file) + " | " + what; });
    ReportBadDataStop(GetAbsentDataFile(&m_text), "the screen cannot open");
    SetBadDataStop(nullptr);
    EXPECT_EQ(stopped, "<lang>/text.bin | the screen cannot open");
    char last[256];
    CopyLastBadDataReport(last, sizeof last);
    EXPECT_STREQ(last, "<lang>/text.bin: the screen cannot open");
    ReleaseClassPathResources("LeafBook"_h);
    // Loaded at a later request, it is no longer named.
    m_text.bytes = "filled";
    EXPECT_EQ(GetAbsentDataFile(&m_text), nullptr);
}

TEST_F(ClassPathTest, ClassesWithoutDataOrPaths) {
    EXPECT_FALSE(LoadClassPathResources(20, "Unknown"_h, nullptr));
    EXPECT_FALSE(IsClassPathResourceBusy("Unknown"_h));
    EXPECT_FALSE(ReleaseClassPathResources("Unknown"_h));
    EXPECT_EQ(GetClassPropertyString("Unknown"_h, "Title"_h), nullptr);
    EXPECT_EQ(GetClassPathString("Unknown"_h, 0), nullptr);
    EXPECT_TRUE(LoadClassPathResources(20, "Plain"_h, nullptr));
    EXPECT_TRUE(ReleaseClassPathResources("Plain"_h));
    EXPECT_FALSE(IsClassPathResourceBusy("Plain"_h));
    EXPECT_STREQ(GetClassPropertyString("Plain"_h, "Title"_h), "Leaf");
    EXPECT_EQ(GetClassPropertyString("LeafBook"_h, "Count"_h), nullptr);  // not a text
    EXPECT_STREQ(GetClassPathString("LeafBook"_h, 1), "<lang>/text.bin");
    EXPECT_EQ(GetClassPathString("LeafBook"_h, 2), nullptr);  // a number
    EXPECT_EQ(GetClassPathString("LeafBook"_h, 4), nullptr);  // past the list
}

}  // namespace
}  // namespace varo::test
