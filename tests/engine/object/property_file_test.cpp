// Property data files made with the configuration writer, in binary and text form: class records,
// attributes, element indices, groups, value shapes and strings; then corrupt images and failed
// allocations, which must neither crash nor leak; and a loaded class applied to an object.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/object/object_link.h"
#include "engine/object/property/property_file.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

// Serves both as the area the scope puts the test allocator in and as the area passed to Load. The
// two must agree for the block counts to see the set's allocations.
constexpr uint8_t kPropertyFileArea = 7;

// An image copy of exactly its size, so a read past the end is caught.
struct Image {
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t size = 0;
    // An empty image still gets one byte of storage, so the pointer is valid while size stays 0.
    // The copy is skipped then, because an empty vector may hand out a null pointer.
    explicit Image(const void* data, size_t n)
        : bytes(new uint8_t[n ? n : 1]), size(static_cast<uint32_t>(n)) {
        if (n != 0) std::memcpy(bytes.get(), data, n);
    }
};

enum class FileForm { kBinary, kText };

// Each TEST_P runs once for the binary and once for the text form against the same expected
// values, so the two readers are held to the same result.
class PropertyFileTest : public ::testing::TestWithParam<FileForm> {
protected:
    PropertyFileTest() : m_scope(&m_alloc, {kPropertyFileArea}) {}
    // The set must be cleared by hand here: m_set is destroyed only after this body has run, and
    // its blocks would still count as live.
    ~PropertyFileTest() override {
        m_set.ClearAll();
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
        EXPECT_EQ(m_alloc.BadFrees(), 0u);
    }

    // Loads the writer's entries in the form under test.
    void Load(const cfgw::Writer& w) {
        if (GetParam() == FileForm::kBinary) {
            const std::vector<uint8_t> bytes = w.Build();
            // The image is freed at the end of this block, before the test looks at the set.
            // Names, values and strings must therefore not point into the file's bytes.
            Image image(bytes.data(), bytes.size());
            ASSERT_TRUE(m_set.Load(kPropertyFileArea, image.bytes.get(), image.size));
        } else {
            const std::optional<std::string> text = w.BuildText();
            ASSERT_TRUE(text.has_value());
            Image image(text->data(), text->size());
            ASSERT_TRUE(m_set.Load(kPropertyFileArea, image.bytes.get(), image.size));
        }
    }
    // Both indices must be in range. The EXPECT lines record a failure but do not stop the access
    // after them, so check the counts with ASSERT first.
    const PropertyValueRecord& Rec(uint32_t cls, uint32_t i) {
        const PropertyClassInfo* c = m_set.GetClass(cls);
        EXPECT_NE(c, nullptr);
        EXPECT_LT(i, c->m_values.m_count);
        return c->m_values.m_pRecords[i];
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // set goes before the scope, and the scope before the allocator it refers to.
    test::TestAllocator m_alloc;
    test::AllocatorTableScope m_scope;
    PropertyDataSet m_set;
};

TEST_P(PropertyFileTest, ClassesAttributesAndElementIndices) {
    cfgw::Writer w;
    w.Entry("PROP_INFO_BGN").Str("CFirst").Str("CBase");
    w.Entry("INFO_PARAM_BGN");
    w.Entry("INFO_PARAM").Str("m_instPoolNum").Int(16);
    // A float given to an integer attribute is cut toward zero, so -3.5 is read back as -3 and not
    // -4.
    w.Entry("INFO_PARAM").Str("m_priority").Float(-3.5f);
    w.Entry("INFO_PARAM").Str("m_unknown").Int(1);  // refused, nothing changes
    w.Entry("INFO_PARAM_END");
    for (const char* name : {"a", "a", "a", "b", "a"}) w.Entry("PROP_PARAM").Str(name).Int(1);
    w.Entry("PROP_INFO_END");
    w.Entry("PROP_PARAM").Str("outside").Int(1);  // values outside a class are refused
    w.Entry("PROP_INFO_BGN").Str("CSecond").Str("");
    w.Entry("PROP_INFO_END");
    w.Entry("PROP_INFO_BGN").Str("CThird");
    w.Entry("PROP_INFO_END");
    Load(w);

    ASSERT_EQ(m_set.GetClassCount(), 3u);
    const PropertyClassInfo* first = m_set.GetClass(0);
    EXPECT_EQ(first->m_nameCrc, "CFirst"_h);
    EXPECT_EQ(first->m_baseNameCrc, "CBase"_h);
    EXPECT_EQ(first->m_instPoolNum, 16u);
    EXPECT_EQ(first->m_priority, -3);
    EXPECT_EQ(first->m_explicitNoBase, 0);
    ASSERT_EQ(first->m_values.m_count, 5u);
    // A plain value continues the numbering only from the record directly before it. The three
    // leading "a" get 0, 1, 2, then "b" starts at 0, and the last "a" starts at 0 again because
    // "b" broke the run.
    const uint16_t expected[5] = {0, 1, 2, 0, 0};
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(Rec(0, i).m_elementIndex, expected[i]) << i;
    EXPECT_EQ(m_set.GetClass(1)->m_nameCrc, "CSecond"_h);
    EXPECT_EQ(m_set.GetClass(1)->m_explicitNoBase, 1);
    // The refused "outside" value was written just before this class and must not turn up in it.
    EXPECT_EQ(m_set.GetClass(1)->m_values.m_count, 0u);
    // CThird gives no second string at all, which leaves the base hash at 0 and the flag unset.
    EXPECT_EQ(m_set.GetClass(2)->m_baseNameCrc, 0u);
    EXPECT_EQ(m_set.GetClass(2)->m_explicitNoBase, 0);
    // An index equal to the class count gives null, not a stale or neighbouring class.
    EXPECT_EQ(m_set.GetClass(3), nullptr);
}

TEST_P(PropertyFileTest, GroupsCountDescendantsAndLinkToTheirParents) {
    cfgw::Writer w;
    w.Entry("PROP_INFO_BGN").Str("C");
    w.Entry("PROP_PARAM_BGN").Str("outer").Int(0);  // 0
    w.Entry("PROP_PARAM").Str("x").Int(1);  // 1
    w.Entry("PROP_PARAM_BGN").Str("inner").Int(0);  // 2
    w.Entry("PROP_PARAM").Str("y").Int(2);  // 3
    w.Entry("PROP_PARAM").Str("z").Int(3);  // 4
    w.Entry("PROP_PARAM_END");
    w.Entry("PROP_PARAM_BGN").Str("inner").Int(0);  // 5: second element of "inner"
    w.Entry("PROP_PARAM_END");
    w.Entry("PROP_PARAM_END");
    w.Entry("PROP_PARAM_END");  // no group open: nothing happens
    w.Entry("PROP_PARAM_BGN").Str("outer").Int(0);  // 6: second top-level "outer"
    w.Entry("PROP_PARAM_END");
    w.Entry("PROP_PARAM").Str("top").Int(4);  // 7
    w.Entry("PROP_INFO_END");
    Load(w);

    // Descendants counts the records below a head at every depth, children only those directly
    // under it. The link is the parent's index minus the record's own; 0 can stand for "no parent"
    // because no record is its own parent.
    struct Row {
        uint16_t descendants, children;
        int16_t link;
        uint16_t element;
    };
    // Record 0 spans records 1 to 5, so it has 5 descendants, but only 1, 2 and 5 are its direct
    // children. Record 4 links to "inner" with 2 - 4 = -2, and record 5 to "outer" with 0 - 5 =
    // -5. The surplus end before record 6 leaves its link at 0.
    const Row rows[] = {{5, 3, 0, 0},  {0, 0, -1, 0}, {2, 2, -2, 0}, {0, 0, -1, 0},
                        {0, 0, -2, 0}, {0, 0, -5, 1}, {0, 0, 0, 1},  {0, 0, 0, 0}};
    ASSERT_EQ(m_set.GetClass(0)->m_values.m_count, 8u);
    for (uint32_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Rec(0, i).m_descendantCount, rows[i].descendants);
        EXPECT_EQ(Rec(0, i).m_childCount, rows[i].children);
        EXPECT_EQ(Rec(0, i).m_parentLink, rows[i].link);
        EXPECT_EQ(Rec(0, i).m_elementIndex, rows[i].element);
    }
}

// Element numbers count earlier heads of the same name under the same parent only: a chain of
// "g" nested in "g" is all first elements, however deep, and the next top-level "g" is the
// second; a plain value after its group's end of the same name continues from it.
TEST_P(PropertyFileTest, ElementNumbersCountSameNameHeadsOfTheSameParent) {
    // The nested heads take records 0 to 299, "h" is 300, the second top-level "g" is 301 and the
    // plain value 302, hence kDepth + 3 records in all.
    constexpr uint32_t kDepth = 300;
    cfgw::Writer w;
    w.Entry("PROP_INFO_BGN").Str("C");
    for (uint32_t i = 0; i < kDepth; ++i) w.Entry("PROP_PARAM_BGN").Str("g");
    for (uint32_t i = 0; i < kDepth; ++i) w.Entry("PROP_PARAM_END");
    w.Entry("PROP_PARAM_BGN").Str("h");
    w.Entry("PROP_PARAM_END");
    w.Entry("PROP_PARAM_BGN").Str("g");  // kDepth + 1
    w.Entry("PROP_PARAM_END");
    w.Entry("PROP_PARAM").Str("g").Int(1);  // kDepth + 2: follows the head just before it
    w.Entry("PROP_INFO_END");
    Load(w);
    ASSERT_EQ(m_set.GetClass(0)->m_values.m_count, kDepth + 3);
    for (uint32_t i = 0; i < kDepth; ++i) ASSERT_EQ(Rec(0, i).m_elementIndex, 0u) << i;
    EXPECT_EQ(Rec(0, kDepth).m_elementIndex, 0u);
    // Heads of groups are counted across other names: "h" stands between the two top-level "g" and
    // does not restart the numbering, as it would for a plain value.
    EXPECT_EQ(Rec(0, kDepth + 1).m_elementIndex, 1u);
    EXPECT_EQ(Rec(0, kDepth + 2).m_elementIndex, 2u);
}

// The end of a class also closes its open groups. If "g" stayed open, the values of class B would
// be counted and linked as its members.
TEST_P(PropertyFileTest, AGroupLeftOpenEndsWithItsClass) {
    cfgw::Writer w;
    w.Entry("PROP_INFO_BGN").Str("A");
    w.Entry("PROP_PARAM_BGN").Str("g").Int(0);
    w.Entry("PROP_PARAM").Str("m").Int(1);
    w.Entry("PROP_INFO_END");
    w.Entry("PROP_INFO_BGN").Str("B");
    w.Entry("PROP_PARAM").Str("first").Int(1);
    // By now no group is open, so this end does nothing, and "second" stays at the top level like
    // "first".
    w.Entry("PROP_PARAM_END");
    w.Entry("PROP_PARAM").Str("second").Int(2);
    w.Entry("PROP_INFO_END");
    w.Entry("PROP_INFO_BGN").Str("Unended");  // never ended: keeps no values
    w.Entry("PROP_PARAM").Str("lost").Str("text");
    Load(w);
    // The class without an end still counts: it is created at PROP_INFO_BGN, but its values are
    // attached only at PROP_INFO_END. What was read for it must still be freed, which the
    // fixture's block count checks.
    ASSERT_EQ(m_set.GetClassCount(), 3u);
    EXPECT_EQ(Rec(0, 0).m_descendantCount, 1u);
    ASSERT_EQ(m_set.GetClass(1)->m_values.m_count, 2u);
    EXPECT_EQ(Rec(1, 0).m_parentLink, 0);
    EXPECT_EQ(Rec(1, 1).m_parentLink, 0);
    EXPECT_EQ(m_set.GetClass(2)->m_values.m_count, 0u);
}

// Several values of one number type become a typed array, a mix becomes an array of separate
// ParamValues, a single string becomes a text, and a name alone gives kParamNone.
TEST_P(PropertyFileTest, ValueShapesAndStrings) {
    cfgw::Writer w;
    w.Entry("PROP_INFO_BGN").Str("C");
    w.Entry("PROP_PARAM").Str("ints").Int(1).Int(2).Int(3);
    w.Entry("PROP_PARAM").Str("floats").Float(0.5f).Float(1.5f);
    w.Entry("PROP_PARAM").Str("mixed").Int(1).Float(2.5f).Str("word");
    w.Entry("PROP_PARAM").Str("text").Str("hello world");
    w.Entry("PROP_PARAM").Str("again").Str("word");
    w.Entry("PROP_PARAM").Str("empty").Str("");
    w.Entry("PROP_PARAM").Str("none");
    w.Entry("PROP_INFO_END");
    Load(w);
    const ParamValue& ints = Rec(0, 0).m_value;
    EXPECT_EQ(ints.m_type, kParamInt);
    EXPECT_EQ(ints.m_count, 3u);
    EXPECT_EQ(ints.GetInt(2), 3);
    EXPECT_EQ(Rec(0, 1).m_value.m_type, kParamFloat);
    EXPECT_EQ(Rec(0, 1).m_value.GetFloat(1), 1.5f);
    const ParamValue& mixed = Rec(0, 2).m_value;
    ASSERT_EQ(mixed.m_type, kParamArray);
    ASSERT_EQ(mixed.m_count, 3u);
    EXPECT_EQ(mixed.GetFloat(1), 2.5f);
    EXPECT_STREQ(mixed.GetValues()[2].GetText(), "word");
    EXPECT_STREQ(Rec(0, 3).m_value.GetText(), "hello world");
    // Strings live in the class's own text block, which holds exactly them.
    const PropertyClassInfo* c = m_set.GetClass(0);
    ASSERT_NE(c->m_pTextBlock, nullptr);
    // Each string is stored with its terminator: "word" takes 5 bytes, "hello world" 12, and the
    // second "word" another 5, 22 in all. Equal strings are not shared.
    EXPECT_EQ(c->m_textBytes, 5u + 12u + 5u);
    const char* text = Rec(0, 3).m_value.GetText();
    EXPECT_TRUE(text >= c->m_pTextBlock && text < c->m_pTextBlock + c->m_textBytes);
    EXPECT_STREQ(Rec(0, 4).m_value.GetText(), "word");
    EXPECT_STREQ(Rec(0, 5).m_value.GetText(), "");
    EXPECT_EQ(Rec(0, 6).m_value.m_type, kParamNone);
}

INSTANTIATE_TEST_SUITE_P(BothForms, PropertyFileTest, ::testing::Values(FileForm::kBinary, FileForm::kText),
                         [](const auto& info) {
                             // The name becomes part of the test's name, so a failure shows which
                             // form it came from.
                             return info.param == FileForm::kBinary ? "Binary" : "Text";
                         });

// Brings together a base class, an attribute, texts, a group, a mixed and a typed array, and a
// second class, so that damage and failed allocations can strike in different kinds of data.
cfgw::Writer RichFile() {
    cfgw::Writer w;
    w.Entry("PROP_INFO_BGN").Str("CRich").Str("CBase");
    w.Entry("INFO_PARAM").Str("m_instPoolWarningNum").Int(4);
    w.Entry("PROP_PARAM").Str("name").Str("some text");
    w.Entry("PROP_PARAM_BGN").Str("sub").Int(0);
    w.Entry("PROP_PARAM").Str("values").Int(1).Float(2.0f).Str("x");
    w.Entry("PROP_PARAM").Str("values").Int(1).Int(2);
    w.Entry("PROP_PARAM_END");
    w.Entry("PROP_INFO_END");
    w.Entry("PROP_INFO_BGN").Str("CNext");
    w.Entry("PROP_PARAM").Str("more").Str("other text");
    w.Entry("PROP_INFO_END");
    return w;
}

TEST(PropertyFileCorrupt, DamagedImagesNeitherCrashNorLeak) {
    test::TestAllocator alloc;
    test::AllocatorTableScope scope(&alloc, {kPropertyFileArea});
    const cfgw::Writer w = RichFile();
    const size_t full = w.Build().size();
    std::vector<cfgw::Knobs> knobs;
    // Cuts the image at every third byte from 0 up to its full length, so the end falls in
    // different parts of the file. The cut at 0 is the empty image.
    for (size_t cut = 0; cut < full; cut += 3) {
        cfgw::Knobs k;
        k.truncateAt = cut;
        knobs.push_back(k);
    }
    // Small shifts can make a string offset land inside another string, large ones take it far
    // from its place, in both directions.
    for (int64_t bias : {-1000, -3, 1, 5, 100000}) {
        cfgw::Knobs k;
        k.stringOffsetBias = bias;
        knobs.push_back(k);
    }
    // Covers counts below and above the real one. With 0xFFFFFFFF, a count multiplied by an entry
    // size no longer fits in 32 bits, so a size check done in 32 bits would wrap.
    for (uint32_t count : {0u, 1u, 5u, 1000u, 0xFFFFFFFFu}) {
        cfgw::Knobs k;
        k.entryCount = count;
        knobs.push_back(k);
    }
    cfgw::Knobs unterminated;
    unterminated.unterminatedStrings = true;
    knobs.push_back(unterminated);
    cfgw::Knobs tableSize;
    // So close to the 32-bit limit that adding 0x100 wraps to 0, which would defeat a bounds check
    // done in 32 bits.
    tableSize.stringTableSize = 0xFFFFFF00u;
    knobs.push_back(tableSize);

    for (const cfgw::Knobs& k : knobs) {
        const std::vector<uint8_t> bytes = w.Build(k);
        Image image(bytes.data(), bytes.size());
        PropertyDataSet set;
        // The return value is ignored because some damaged images may still load. What counts is
        // that whatever the set now offers can be read and freed.
        set.Load(kPropertyFileArea, image.bytes.get(), image.size);
        for (uint32_t i = 0; i < set.GetClassCount(); ++i) {
            const PropertyClassInfo* c = set.GetClass(i);
            ASSERT_NE(c, nullptr);
            for (uint32_t r = 0; r < c->m_values.m_count; ++r) {
                const ParamValue& v = c->m_values.m_pRecords[r].m_value;
                if (v.m_type == kParamText) {
                    // The strlen call is the real check: it walks the text up to its terminator,
                    // so a bad pointer or a missing terminator shows as a bad read.
                    EXPECT_GE(std::strlen(v.GetText()), 0u);  // readable
                }
            }
        }
        // Clearing and counting inside the loop ties a leak to the image that caused it.
        set.ClearAll();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // Text that is not a valid file.
    const std::string garbage = "PROP_INFO_BGN \"A\"; PROP_PARAM \"x\", ; PROP_PARAM_BGN \"g\" 1 2; \x01\x02";
    Image image(garbage.data(), garbage.size());
    PropertyDataSet set;
    set.Load(kPropertyFileArea, image.bytes.get(), image.size);
    set.ClearAll();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(alloc.BadFrees(), 0u);
}

TEST(PropertyFileCorrupt, FailedAllocationsLeaveValuesEmpty) {
    const std::vector<uint8_t> bytes = RichFile().Build();
    const std::string text = *RichFile().BuildText();
    for (int form = 0; form < 2; ++form) {
        // Moves the point of failure forward by one allocation per round, from the very first one
        // on, so that each round breaks off the load at a later step.
        for (uint32_t successes = 0; successes < 40; ++successes) {
            SCOPED_TRACE(testing::Message() << "form " << form << " successes " << successes);
            // A new allocator each round starts its counts at zero and drops the limit set for the
            // round before.
            test::TestAllocator alloc;
            test::AllocatorTableScope scope(&alloc, {kPropertyFileArea});
            alloc.FailAfter(successes);
            // The cast is needed because pointers to uint8_t and to char have no common type in a
            // conditional expression; with one side const void*, the other converts.
            Image image(form == 0 ? static_cast<const void*>(bytes.data()) : text.data(),
                        form == 0 ? bytes.size() : text.size());
            PropertyDataSet set;
            set.Load(kPropertyFileArea, image.bytes.get(), image.size);
            for (uint32_t i = 0; i < set.GetClassCount(); ++i) {
                const PropertyClassInfo* c = set.GetClass(i);
                for (uint32_t r = 0; r < c->m_values.m_count; ++r) {
                    const ParamValue& v = c->m_values.m_pRecords[r].m_value;
                    if (v.m_type == kParamText) {
                        // A string whose memory could not be had must not remain a text value with
                        // a null pointer, since readers take kParamText as a promise of a usable
                        // string.
                        EXPECT_NE(v.GetText(), nullptr);
                    }
                }
            }
            set.ClearAll();
            EXPECT_EQ(alloc.LiveBlocks(), 0u);
            EXPECT_EQ(alloc.BadFrees(), 0u);
        }
    }
}

// A loaded class applied to an object, through a nested group.
class CFileTestSub : public CProperty {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    // Two elements, while the file gives three values, so the last one has no place to go.
    int32_t m_values[2] = {};
};
// clang-format off
VARO_PROPERTY_TABLE(CFileTestSub, CProperty::PropertyTable()){
    VARO_PROP(m_values),
} VARO_PROPERTY_TABLE_END;
// clang-format on

class CFileTestProp : public CProperty {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    // Room for seven characters and the terminator, shorter than the text in the file on purpose.
    char m_label[8] = {};
    float m_speeds[3] = {};
    // Not owned. The test points it at a local object, and the values of the "m_pSub" group are
    // written through it.
    CFileTestSub* m_pSub = nullptr;
};
// clang-format off
VARO_PROPERTY_TABLE(CFileTestProp, CProperty::PropertyTable()){
    VARO_PROP(m_label),
    VARO_PROP(m_speeds),
    VARO_PROP(m_pSub),
} VARO_PROPERTY_TABLE_END;
// clang-format on

TEST(PropertyFileApply, LoadedValuesReachTheObjectAndItsMembers) {
    test::TestAllocator alloc;
    test::AllocatorTableScope scope(&alloc, {kPropertyFileArea});
    const std::string text =
        "PROP_INFO_BGN \"CFileTestProp\";\n"
        "PROP_PARAM \"m_label\", \"a long label\";\n"
        "PROP_PARAM \"m_speeds\", 1.5;\n"
        "PROP_PARAM \"m_speeds\", 2;\n"
        "PROP_PARAM_BGN \"m_pSub\";\n"
        "PROP_PARAM \"m_values\", 7, 8, 9;\n"
        "PROP_PARAM_END;\n"
        "PROP_PARAM_BGN \"m_missing\";\n"
        "PROP_PARAM \"m_speeds\", 99;\n"
        "PROP_PARAM_END;\n"
        "PROP_INFO_END;\n";
    std::vector<cfgw::TextError> errors;
    // The binary image is compiled from the same text, so both passes of the loop load the same
    // content.
    const std::vector<uint8_t> bytes = cfgw::CompileTextToImage(text, &errors);
    ASSERT_TRUE(errors.empty());
    for (int form = 0; form < 2; ++form) {
        Image image(form == 0 ? static_cast<const void*>(bytes.data()) : text.data(),
                    form == 0 ? bytes.size() : text.size());
        PropertyDataSet set;
        ASSERT_TRUE(set.Load(kPropertyFileArea, image.bytes.get(), image.size));
        ASSERT_EQ(set.GetClassCount(), 1u);
        PropertyClassInfo* c = set.GetClass(0);
        // New objects for each form, so values applied in the first pass cannot make the second
        // one succeed.
        CFileTestSub sub;
        CFileTestProp prop;
        // Must be set before the values are applied: with a null pointer the whole group would be
        // skipped and sub would keep its zeros.
        prop.m_pSub = &sub;
        ApplyPropertyValues(prop.GetPropertyTable(), &prop, c->m_values.m_pRecords, c->m_values.m_count);
        // "a long label" is cut to its first seven characters, the space included, and then
        // terminated.
        EXPECT_STREQ(prop.m_label, "a long ");
        // The two "m_speeds" lines carry elements 0 and 1. The 99 in the "m_missing" group carries
        // element 0 as well, so it would overwrite this value if that group's contents were
        // applied to prop.
        EXPECT_EQ(prop.m_speeds[0], 1.5f);
        // Written as the integer 2 in the file and converted to the member's float type when
        // applied.
        EXPECT_EQ(prop.m_speeds[1], 2.0f);
        EXPECT_EQ(prop.m_speeds[2], 0.0f);  // the missing member's group was skipped whole
        EXPECT_EQ(sub.m_values[0], 7);
        // The values 7, 8, 9 are cut to the two elements of the member, and the 9 is dropped.
        EXPECT_EQ(sub.m_values[1], 8);
        set.ClearAll();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
}

}  // namespace
}  // namespace varo
