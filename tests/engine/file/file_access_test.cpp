// The global file layer: data paths with '#' and angle-bracket tags, and the archive list
// (region filtering, rows bounded by their count, order mended, lookups by name).
#include "engine/file/file_access.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/foundation/hash.h"
#include "tests/engine/file/file_test_fixture.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

TEST(DataPath, ExpandsHashAndRoot) {
    // With no file operate object there is no root directory to put in front, so the results start
    // at the data root even though the last argument asks for the root.
    SetFileOperate(nullptr, nullptr);
    struct Case {
        const char* path;
        const char* expected;
    } const cases[] = {
        {"#/a/b.bin", "data/dx11/a/b.bin"},
        {"#/shader/#.bin", "data/dx11/shader/dx11.bin"},
        {"common/sound/x.cfg.bin", "data/common/sound/x.cfg.bin"},
        {"C:/abs/#.bin", "C:/abs/#.bin"},  // a drive path is used unchanged
    };
    char out[kDataPathCapacity];
    for (const Case& c : cases) {
        ASSERT_TRUE(ExpandDataPath(c.path, out, 0, true)) << c.path;
        EXPECT_STREQ(out, c.expected);
    }
    EXPECT_TRUE(IsAbsolutePath("C:/x"));
    // A drive letter and colon are not enough; a separator has to follow.
    EXPECT_FALSE(IsAbsolutePath("C:"));
    EXPECT_FALSE(IsAbsolutePath("data/x"));
    // A path that does not fit is reported cut, terminated inside the buffer.
    const std::string longPath = "#/" + std::string(300, 'x');
    EXPECT_FALSE(ExpandDataPath(longPath.c_str(), out, 0, false));
    // Building the string reads up to the terminator, so this also fails if the cut path was left
    // unterminated.
    EXPECT_LT(std::string(out).size(), kDataPathCapacity);
}

// With the root: the file operate object's root directory goes before a relative data root; a
// data root from "/" on is used as it is (the program's --data given as a full path).
TEST(DataPath, TheRootDirectoryGoesOnlyBeforeARelativeDataRoot) {
    // Used as a plain local object rather than a base class, so Start and Stop are called by hand.
    test::FileLayerFixture files;
    files.Start(0);
    char out[kDataPathCapacity];
    ASSERT_TRUE(ExpandDataPath("#/sound/vsk", out, 0, true));
    EXPECT_EQ(std::string(out), files.folder.Path() + "/data/dx11/sound/vsk");
    SetDataRoot("/srv/game/data/");
    ASSERT_TRUE(ExpandDataPath("#/sound/vsk", out, 0, true));
    EXPECT_STREQ(out, "/srv/game/data/dx11/sound/vsk");
    // With a full data root the flag makes no difference: the result equals the one above.
    ASSERT_TRUE(ExpandDataPath("#/sound/vsk", out, 0, false));
    EXPECT_STREQ(out, "/srv/game/data/dx11/sound/vsk");
    // The data root is global, so the relative one is set again for the tests that follow.
    SetDataRoot("data/");
    files.Stop();
}

TEST(DataPath, ExpandsAngleBracketTags) {
    SetPathLanguageCodes("fr", "en");
    char scratch[kDataPathCapacity];
    // The first code set above replaces LG and the second VLG, so text and voice languages can
    // differ within one path.
    EXPECT_STREQ(LanguagePathHook(scratch, sizeof scratch, "#/font/<LG>/f.bin"), "#/font/fr/f.bin");
    EXPECT_STREQ(LanguagePathHook(scratch, sizeof scratch, "common/voice/<VLG>/<LG>.bin"),
                 "common/voice/en/fr.bin");
    const char* plain = "common/x.bin";
    // Compares addresses, not text: a path without tags comes back as the caller's own pointer, so
    // a caller must not assume the result lies in scratch.
    EXPECT_EQ(LanguagePathHook(scratch, sizeof scratch, plain), plain);
    SetPathLanguageCodes("ja", "ja");

    // Tags are found by the hash of the whole name between the brackets, so ID and ID_Sep_ are
    // separate entries. A tag not in the table expands to nothing.
    const NamedTagEntry entries[] = {
        {"EVENT"_h, "ev0101"}, {"ID"_h, "c001"}, {"EXT"_h, "q7tx"}, {"ID_Sep_"_h, "c001_"}};
    const NamedTagTable table{entries, 4};
    struct Case {
        const char* path;
        const char* expected;
    } const cases[] = {
        {"common/sound/event/<EVENT>.cfg.bin", "common/sound/event/ev0101.cfg.bin"},
        {"#/menu/icon/<ID>.<EXT>", "#/menu/icon/c001.q7tx"},
        {"#/menu/icon/<ID_Sep_>face.<EXT>", "#/menu/icon/c001_face.q7tx"},
        {"#/menu/<UNKNOWN>x.bin", "#/menu/x.bin"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ExpandPathTags(c.path, scratch, sizeof scratch, table));
        EXPECT_STREQ(scratch, c.expected);
    }
    char tiny[8];
    // Two times "ev0101" needs 12 characters and a terminator, more than the 8 bytes given.
    EXPECT_FALSE(ExpandPathTags("<EVENT><EVENT>", tiny, sizeof tiny, table));
    EXPECT_LT(std::string(tiny).size(), sizeof tiny);
}

// The parsed list is global state. TearDown frees it and resets the region before counting blocks,
// so no test inherits rows or a region from another.
class CpkListTest : public ::testing::Test {
protected:
    void TearDown() override {
        FreeCpkList();
        SetCpkRegionCode(0);
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    }
    // Builds the same rows as binary or as text, so one set of expectations covers both forms.
    static std::vector<uint8_t> Image(const cfgw::Writer& w, bool text) {
        if (!text) return w.Build();
        const std::string t = w.BuildText().value_or("");
        return {t.begin(), t.end()};
    }
    bool Parse(const cfgw::Writer& w, bool text = false) {
        // The image dies when Parse returns, yet the tests read names and archives afterwards, so
        // the list must not point into the bytes it was parsed from.
        const std::vector<uint8_t> image = Image(w, text);
        return ParseCpkList(image.data(), static_cast<uint32_t>(image.size()));
    }

    // Declared before the scope that points to it: members are destroyed in reverse order, so the
    // scope goes first.
    test::TestAllocator m_alloc;
    test::AllocatorTableScope m_scope{&m_alloc, {6}};
};

TEST_F(CpkListTest, DropsOtherRegionsArchivesAndKeepsTheRest) {
    for (const bool text : {false, true}) {
        SCOPED_TRACE(text ? "text" : "binary");
        cfgw::Writer w;
        w.Entry("CPK_ITEM_BEGIN").Int(7);
        w.Entry("CPK_ITEM").Str("a.bin").Str("pack_all.cpk").Int(10);
        w.Entry("CPK_ITEM").Str("b.bin").Str("pack_jp.cpk").Int(11);
        w.Entry("CPK_ITEM").Str("c.bin").Str("pack_us.cpk");
        // Upper case, yet dropped like the _us row above, so the suffix is matched without regard
        // to case.
        w.Entry("CPK_ITEM").Str("d.bin").Str("PACK_EU.CPK");
        w.Entry("CPK_ITEM").Str("e.bin").Str("_jp.cpk");  // not longer than the suffix: kept
        w.Entry("CPK_ITEM").Str("f.bin").Str("");  // no archive
        w.Entry("CPK_ITEM").Str("g.bin").Str("other.cpk");
        // The second pass parses over the list of the first without freeing it; the block count in
        // TearDown shows that the old one is released.
        ASSERT_TRUE(Parse(w, text));
        ASSERT_EQ(GetCpkListCount(), 4);
        std::string names;
        for (int32_t i = 0; i < GetCpkListCount(); ++i) {
            const CPK_FILE_ENTRY& row = GetCpkList()[i];
            names += row.name[0];
            EXPECT_EQ(row.nameCrc, CalcNameHash(row.name));
            if (i > 0) {
                // Rows are kept in ascending CRC order for the lookup. Equal neighbours are
                // allowed because a name may occur twice.
                EXPECT_LE(GetCpkList()[i - 1].nameCrc, row.nameCrc);
            }
            if (row.name[0] == 'a') {
                EXPECT_EQ(row.size, 10);
            }
            if (row.name[0] == 'f') {
                EXPECT_EQ(row.archive, nullptr);
                EXPECT_EQ(row.archiveCrc, 0u);
                // Row f gives no third value, so its size reads -1 rather than 0.
                EXPECT_EQ(row.size, -1);
            }
        }
        // CRC order says nothing about the letters, so they are sorted before comparing. Of the
        // seven rows b, c and d are gone.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, "aefg");
    }
    // Another build region keeps its own archives instead.
    SetCpkRegionCode(1);
    cfgw::Writer w;
    w.Entry("CPK_ITEM_BEGIN").Int(2);
    w.Entry("CPK_ITEM").Str("a.bin").Str("pack_all.cpk");
    w.Entry("CPK_ITEM").Str("b.bin").Str("pack_jp.cpk");
    ASSERT_TRUE(Parse(w));
    // Under region 1 the choice turns round: the _jp row stays and the _all row goes.
    ASSERT_EQ(GetCpkListCount(), 1);
    EXPECT_STREQ(GetCpkList()[0].name, "b.bin");
}

// The count must come once, before the rows, and bound those kept. Any breach refuses the whole
// file instead of keeping the rows read so far.
TEST_F(CpkListTest, RefusesRowsTheCountDoesNotCover) {
    struct Case {
        const char* name;
        void (*build)(cfgw::Writer&);
    } const cases[] = {
        {"more rows than announced",
         [](cfgw::Writer& w) {
             w.Entry("CPK_ITEM_BEGIN").Int(1);
             w.Entry("CPK_ITEM").Str("a.bin").Str("p_all.cpk");
             w.Entry("CPK_ITEM").Str("b.bin").Str("p_all.cpk");
         }},
        {"row before the count",
         [](cfgw::Writer& w) {
             w.Entry("CPK_ITEM").Str("a.bin").Str("p_all.cpk");
             w.Entry("CPK_ITEM_BEGIN").Int(1);
         }},
        {"two counts",
         [](cfgw::Writer& w) {
             w.Entry("CPK_ITEM_BEGIN").Int(1);
             w.Entry("CPK_ITEM_BEGIN").Int(1);
         }},
        {"negative count", [](cfgw::Writer& w) { w.Entry("CPK_ITEM_BEGIN").Int(-1); }},
        {"no count", [](cfgw::Writer& w) { w.Entry("OTHER").Int(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cfgw::Writer w;
        c.build(w);
        EXPECT_FALSE(Parse(w));
        EXPECT_EQ(GetCpkList(), nullptr);
        // Nothing is freed by the test here, so a refused parse has to give back its own memory.
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    }
    EXPECT_FALSE(ParseCpkList(nullptr, 10));
    // Rows of other regions do not use up the count.
    cfgw::Writer w;
    w.Entry("CPK_ITEM_BEGIN").Int(1);
    w.Entry("CPK_ITEM").Str("x.bin").Str("p_us.cpk");
    w.Entry("CPK_ITEM").Str("a.bin").Str("p_all.cpk");
    EXPECT_TRUE(Parse(w));
    EXPECT_EQ(GetCpkListCount(), 1);
}

TEST_F(CpkListTest, LookupFindsTheFirstRowOfTheNameAfterSortingAnUnsortedFile) {
    // Written in reverse CRC order; the same name in two archives stays in file order.
    std::vector<std::string> names = {"a.bin", "b.bin", "c.bin", "d.bin"};
    // Greater-than puts the highest CRC first, the opposite of what the lookup needs, so the
    // parser has to sort.
    std::sort(names.begin(), names.end(), [](const std::string& x, const std::string& y) {
        return CalcNameHash(x.c_str()) > CalcNameHash(y.c_str());
    });
    cfgw::Writer w;
    // Four different names plus the second b.bin row make five.
    w.Entry("CPK_ITEM_BEGIN").Int(5);
    for (const std::string& n : names) w.Entry("CPK_ITEM").Str(n).Str("one_all.cpk").Int(1);
    w.Entry("CPK_ITEM").Str("b.bin").Str("two_all.cpk").Int(2);
    ASSERT_TRUE(Parse(w));
    CCriFileOperate files;
    files.SetFileList(GetCpkList(), GetCpkListCount());
    for (const std::string& n : names) {
        const CPK_FILE_ENTRY* row = files.FindFileEntry(n.c_str());
        ASSERT_NE(row, nullptr) << n;
        EXPECT_EQ(n, row->name);
    }
    const CPK_FILE_ENTRY* b = files.FindFileEntry("b.bin");
    EXPECT_STREQ(b->archive, "one_all.cpk");
    // Stepping to the next row works because equal CRCs lie side by side and keep their file
    // order. The lookup must therefore return the first of them, not just any match.
    EXPECT_STREQ((b + 1)->archive, "two_all.cpk");
    EXPECT_EQ(files.FindFileEntry("e.bin"), nullptr);
    EXPECT_EQ(files.FindFileEntry(""), nullptr);
}

}  // namespace
}  // namespace varo
