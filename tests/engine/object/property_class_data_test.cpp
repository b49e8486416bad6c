// The resource property manager on property files made with the configuration writer (binary and
// text): merged lists by path, priorities and flags from the base, registration and pool sizing,
// refused classes, the file list with its replace flags, and the fatal missing list.
#include "engine/object/property/property_class_data.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/property/property_file.h"
#include "tests/support/error_capture.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

constexpr uint8_t kClassDataArea = 7;
enum class Form { kBinary, kText };

// A property file with one class per call of Class(); values in order.
struct FileBuilder {
    cfgw::Writer w;
    // Opens a class and writes its info block; values and EndClass must follow. A null base writes
    // no second string at all, which is a different case from "". A zero priority or pool size is
    // left out of the file, so a derived class can take its base's priority.
    FileBuilder& Class(const char* name, const char* base, int priority = 0, int poolNum = 0) {
        auto& entry = w.Entry("PROP_INFO_BGN").Str(name);
        if (base != nullptr) entry.Str(base);  // "" marks the class explicit-no-base
        w.Entry("INFO_PARAM_BGN");
        if (priority != 0) w.Entry("INFO_PARAM").Str("m_priority").Int(priority);
        if (poolNum != 0) w.Entry("INFO_PARAM").Str("m_instPoolNum").Int(poolNum);
        w.Entry("INFO_PARAM_END");
        return *this;
    }
    // Repeating a name makes further elements of it: three calls with "a" load as a[0], a[1] and
    // a[2].
    FileBuilder& Value(const char* name, int v) {
        w.Entry("PROP_PARAM").Str(name).Int(v);
        return *this;
    }
    FileBuilder& Text(const char* name, const char* v) {
        w.Entry("PROP_PARAM").Str(name).Str(v);
        return *this;
    }
    // Values written from here to the matching End() become children of this group.
    FileBuilder& Begin(const char* name) {
        w.Entry("PROP_PARAM_BGN").Str(name).Int(0);
        return *this;
    }
    FileBuilder& End() {
        w.Entry("PROP_PARAM_END");
        return *this;
    }
    FileBuilder& EndClass() {
        w.Entry("PROP_INFO_END");
        return *this;
    }
};

struct Files {
    std::map<std::string, std::vector<uint8_t>> images;
};

// Loader callback for LoadPropertyClassFiles, with the fixture's Files passed as user. An unknown
// path returns false, which skips that entry without ending the list.
bool LoadFromFiles(void* user, const char* path, PropertyDataSet* out) {
    auto* files = static_cast<Files*>(user);
    auto it = files->images.find(path);
    if (it == files->images.end()) return false;
    return out->Load(kClassDataArea, it->second.data(), static_cast<uint32_t>(it->second.size()));
}

class PropertyClassDataTest : public testing::TestWithParam<Form> {
protected:
    // Registration has to run before the lookup, which would otherwise find no CMapDoor. The
    // element size is saved because the registration outlives the test and its pool can be created
    // by a loaded class.
    void SetUp() override {
        ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
        m_door = FindClassRegistration("CMapDoor"_h);
        ASSERT_NE(m_door, nullptr);
        m_doorSize = m_door->m_pool.GetElementSize();
        ASSERT_TRUE(m_manager.Init(&m_alloc));
    }
    // The manager goes first, then the pool is released and its element size restored for the next
    // test. Leaks are counted last, when nothing should hold memory any more.
    void TearDown() override {
        m_manager.Release();
        m_door->m_pool.Release();
        m_door->m_pool.SetElementSize(m_doorSize);
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
        EXPECT_EQ(m_alloc.BadFrees(), 0u);
    }
    // Stores the same content as binary or text, depending on the parameter, so each test expects
    // identical results from both forms.
    void AddFile(const std::string& path, const FileBuilder& file) {
        if (GetParam() == Form::kBinary) {
            m_files.images[path] = file.w.Build();
        } else {
            const std::optional<std::string> text = file.w.BuildText();
            ASSERT_TRUE(text.has_value());
            m_files.images[path].assign(text->begin(), text->end());
        }
    }
    // Returns how many classes were added or replaced, or -1 when there is no list.
    int32_t LoadList(std::vector<PropertyFileEntry> entries) {
        return LoadPropertyClassFiles(&m_manager, entries.data(), static_cast<uint32_t>(entries.size()),
                                      &LoadFromFiles, &m_files);
    }

    test::TestAllocator m_alloc;
    test::AllocatorTableScope m_scope{&m_alloc, {kClassDataArea}};
    CResPropertyManager m_manager;
    Files m_files;
    ClassRegistration* m_door = nullptr;
    uint32_t m_doorSize = 0;
};

// One expected merged record. parentLink is an offset from the record's own index to its parent, 0
// at top level; descendants counts the records below it.
struct Row {
    uint32_t hash;
    int32_t value;
    uint16_t element;
    int16_t parentLink;
    uint16_t descendants;
};

TEST_P(PropertyClassDataTest, MergedValuesPriorityFlagAndRegistration) {
    // The base yields seven own records: a[0] to a[2], b, g, x and label. The derived class
    // overrides a[0] and label, and adds y to g and a new c.
    FileBuilder f;
    f.Class("CDoorBase", "", 5).Value("a", 1).Value("a", 2).Value("a", 3).Value("b", 4);
    f.Begin("g").Value("x", 5).End().Text("label", "base").EndClass();
    f.Class("CMapDoor", "CDoorBase").Value("a", 7).Begin("g").Value("y", 8).End().Value("c", 9);
    f.Text("label", "door").EndClass();
    AddFile("doors", f);
    ASSERT_EQ(LoadList({{"doors", 0, 0}}), 2);

    CResProperty* base = m_manager.FindData("CDoorBase"_h);
    CResProperty* door = m_manager.FindData("CMapDoor"_h);
    ASSERT_TRUE(base && door);
    EXPECT_EQ(base->m_pRegistration, nullptr);  // kept for its explicit-no-base flag
    EXPECT_EQ(base->m_explicitNoBase, 1);
    // A class without a base has nothing to merge, so its own list is the applied one.
    EXPECT_EQ(base->m_mergedValues.m_count, 0u);
    EXPECT_EQ(&base->GetAppliedValues(), &base->m_ownValues);
    EXPECT_EQ(door->m_pBase, base);
    // CMapDoor writes no priority and names a base, yet it ends up with the base's priority 5 and
    // its explicit-no-base flag.
    EXPECT_EQ(door->m_priority, 5);
    EXPECT_EQ(door->m_explicitNoBase, 1);
    EXPECT_EQ(door->m_pRegistration, m_door);
    EXPECT_EQ(m_manager.FindClassData("CMapDoor"_h)->m_allocatorId, kClassDataArea);

    // a[0] replaced in place; a[1], a[2], b kept; y joins its group g; c joins at the end.
    const Row expected[] = {
        {"a"_h, 7, 0, 0, 0},  {"a"_h, 2, 1, 0, 0},     {"a"_h, 3, 2, 0, 0},
        {"b"_h, 4, 0, 0, 0},  {"g"_h, 0, 0, 0, 2},     {"x"_h, 5, 0, -1, 0},
        {"y"_h, 8, 0, -2, 0}, {"label"_h, 0, 0, 0, 0}, {"c"_h, 9, 0, 0, 0},
    };
    const ParamValueTable& merged = door->GetAppliedValues();
    ASSERT_EQ(&merged, &door->m_mergedValues);
    ASSERT_EQ(merged.m_count, std::size(expected));
    for (uint32_t i = 0; i < merged.m_count; ++i) {
        const PropertyValueRecord& r = merged.m_pRecords[i];
        EXPECT_EQ(r.m_nameHash, expected[i].hash) << i;
        // The label holds a text and g is a group, so neither has a number to compare.
        if (expected[i].hash != "label"_h && expected[i].hash != "g"_h) {
            EXPECT_EQ(r.m_value.GetInt(), expected[i].value) << i;
        }
        EXPECT_EQ(r.m_elementIndex, expected[i].element) << i;
        EXPECT_EQ(r.m_parentLink, expected[i].parentLink) << i;
        EXPECT_EQ(r.m_descendantCount, expected[i].descendants) << i;
    }
    // Direct children only; it equals the descendant count here because x and y have no children
    // of their own.
    EXPECT_EQ(merged.m_pRecords[4].m_childCount, 2);
    // Texts are the resource property's own: the file's set is gone.
    EXPECT_STREQ(merged.m_pRecords[7].m_value.GetText(), "door");
    EXPECT_STREQ(base->m_ownValues.m_pRecords[6].m_value.GetText(), "base");
}

TEST_P(PropertyClassDataTest, RefusedClassesAndPoolSizing) {
    FileBuilder f;
    f.Class("COrphan", "CMissingBase").Value("a", 1).EndClass();  // base not there
    f.Class("CUnregistered", "").EndClass();  // explicit-no-base: kept
    f.Class("CPlain", nullptr).EndClass();  // neither registered nor explicit
    f.Class("CMapDoor", "", 0, 16).EndClass();
    AddFile("one", f);
    FileBuilder g;
    g.Class("CMapDoor", "", 0, 64).EndClass();
    AddFile("two", g);

    // Three counts additions, not classes: CUnregistered and CMapDoor from "one", then CMapDoor
    // again from "two", whose replace flag is set. The manager therefore holds two classes, and
    // the missing file in between stops nothing.
    EXPECT_EQ(LoadList({{"one", 0, 0}, {"missing file", 0, 0}, {"two", 1, 0}}), 3);
    EXPECT_EQ(m_manager.FindData("COrphan"_h), nullptr);
    EXPECT_NE(m_manager.FindData("CUnregistered"_h), nullptr);
    EXPECT_EQ(m_manager.FindData("CPlain"_h), nullptr);
    EXPECT_EQ(m_manager.GetCount(), 2u);
    // The class was replaced by the second file, but its pool keeps the first size.
    ASSERT_TRUE(m_door->m_pool.IsCreated());
    // 16 comes from "one"; the 64 in "two" arrives after the pool exists and doesn't resize it.
    EXPECT_EQ(m_door->m_pool.GetCapacity(), 16);
    EXPECT_EQ(m_door->m_pool.GetElementSize(), m_doorSize);
}

TEST_P(PropertyClassDataTest, ReplaceFlagAndClassesOthersBuildOn) {
    FileBuilder f;
    f.Class("CDoorBase", "", 3).Value("a", 1).EndClass();
    f.Class("CMapDoor", "CDoorBase").Value("b", 2).EndClass();
    AddFile("first", f);
    FileBuilder g;
    g.Class("CDoorBase", "", 9).Value("a", 5).EndClass();
    g.Class("CMapDoor", "CDoorBase").Value("b", 6).EndClass();
    AddFile("second", g);

    ASSERT_EQ(LoadList({{"first", 0, 0}, {"second", 0, 0}}), 2);  // no replace flag: ignored
    EXPECT_EQ(m_manager.FindData("CMapDoor"_h)->m_ownValues.m_pRecords[0].m_value.GetInt(), 2);

    // With the flag the derived class is replaced; its base, which the derived class points to,
    // is kept (replacing it would leave the derived class pointing at freed memory).
    CResProperty* oldBase = m_manager.FindData("CDoorBase"_h);
    EXPECT_FALSE(m_manager.CanReplaceClass("CDoorBase"_h));
    // "second" holds both classes, but only CMapDoor counts, since CDoorBase is refused while
    // CMapDoor points to it.
    EXPECT_EQ(LoadList({{"second", 1, 0}}), 1);
    CResProperty* door = m_manager.FindData("CMapDoor"_h);
    EXPECT_EQ(m_manager.FindData("CDoorBase"_h), oldBase);
    EXPECT_EQ(door->m_pBase, oldBase);
    // Priority 3 is inherited from the kept base; 9 would mean that the base had been replaced.
    EXPECT_EQ(door->m_priority, 3);
    EXPECT_EQ(door->m_ownValues.m_pRecords[0].m_value.GetInt(), 6);

    // A class with live objects is not replaced either.
    m_manager.RemoveClass("CMapDoor"_h);
    EXPECT_EQ(m_manager.FindData("CMapDoor"_h), nullptr);
    m_manager.RemoveClass("CMapDoor"_h);  // absent: nothing
    // CDoorBase is still there and is ignored without the flag, so only the removed CMapDoor is
    // added again.
    ASSERT_EQ(LoadList({{"first", 0, 0}}), 1);
    // Raised by hand to stand for a living object. It must be lowered again, because the
    // registration is shared with the other tests.
    ++m_door->m_liveCount;
    EXPECT_FALSE(m_manager.CanReplaceClass("CMapDoor"_h));
    // Neither class can go: CMapDoor has a live object, and CDoorBase still has CMapDoor built on
    // it.
    EXPECT_EQ(LoadList({{"second", 1, 0}}), 0);
    --m_door->m_liveCount;
}

TEST_P(PropertyClassDataTest, MissingListIsFatal) {
    test::ErrorCapture errors;
    // The result -1 sets a missing list apart from 0, which a valid list gives when nothing was
    // added.
    EXPECT_EQ(LoadPropertyClassFiles(&m_manager, nullptr, 0, &LoadFromFiles, &m_files), -1);
    EXPECT_TRUE(errors.Saw("ErrorCode_Init_NotFoundBootFile"_h, true));
    EXPECT_EQ(m_manager.GetCount(), 0u);
}

TEST_P(PropertyClassDataTest, FailedMemoryAddsNothing) {
    FileBuilder f;
    f.Class("CDoorBase", "").Value("a", 1).Value("a", 2).Text("t", "x").EndClass();
    AddFile("f", f);
    PropertyDataSet set;
    // Loaded before any failure is set, since the set takes its memory from the same allocator and
    // would otherwise use up the allowed successes.
    ASSERT_TRUE(LoadFromFiles(&m_files, "f", &set));
    // Three allocations: the resource property, its records and its string pool.
    for (uint32_t successes = 0; successes < 3; ++successes) {
        // With 0 the resource property itself fails, with 1 its records, with 2 its string pool.
        // Whatever was allocated before the failure must be freed, or TearDown finds live blocks.
        m_alloc.FailAfter(successes);
        EXPECT_FALSE(m_manager.AddClass(set.GetClass(0))) << successes;
        m_alloc.FailAfter(UINT32_MAX);  // every allocation goes through again
        EXPECT_EQ(m_manager.GetCount(), 0u);
    }
    EXPECT_TRUE(m_manager.AddClass(set.GetClass(0)));
    // AddClass doesn't replace: a second class of the same name is refused.
    EXPECT_FALSE(m_manager.AddClass(set.GetClass(0)));  // present already
    set.ClearAll();
}

INSTANTIATE_TEST_SUITE_P(BothForms, PropertyClassDataTest, testing::Values(Form::kBinary, Form::kText));

TEST(ResPropertyManagerCurrent, DefaultInstanceAndSetter) {
    ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
    CResPropertyManager* def = GetResPropertyManager();
    ASSERT_NE(def, nullptr);
    CResPropertyManager other;
    // The setter returns the previous manager, so a caller can put it back.
    EXPECT_EQ(SetCurrentResPropertyManager(&other), def);
    EXPECT_EQ(GetResPropertyManager(), &other);
    // Null selects the default instance again. This has to happen before the local manager goes
    // out of scope, or the current pointer would be left dangling.
    EXPECT_EQ(SetCurrentResPropertyManager(nullptr), &other);
    EXPECT_EQ(GetResPropertyManager(), def);
}

}  // namespace
}  // namespace varo
