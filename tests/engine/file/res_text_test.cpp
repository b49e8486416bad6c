// Text tables loaded from images made by the configuration writer: both key forms, the sort at
// the list end, the noun form order and flag packing, shared noun forms, the release that gives
// back all three blocks, and refused or damaged files (a string table starting with a zero byte
// among them) that leave the table as it was.
#include "engine/file/res_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/config/cfg_format.h"
#include "engine/foundation/hash.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

constexpr uint8_t kArea = 12;

class ResTextTest : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return LoadTextTable(&table, kArea, image.data(), static_cast<uint32_t>(image.size()));
    }
    static void Noun(cfgw::Writer& w, const char* id, int variant, const char* form0, bool withL, int l = 0) {
        auto& e = w.Entry("NOUN_INFO").Hash(id).Int(variant);
        // File order: forms 2, 3, 4, 0, 5, 6, 7, 1.
        e.Str("f2").Str("f3").Str("f4").Str(form0).Str("f5").Str("f6").Str("f7").Str("f1");
        e.Int(3).Int(1).Int(0).Int(500);
        if (withL) e.Int(l);
    }

    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {kArea}};
    std::vector<uint8_t> image;
    CResText table;
};

TEST_F(ResTextTest, PlainAndNounKeysAreSeparateAndSorted) {
    cfgw::Writer w;
    w.Entry("TEXT_INFO_BEGIN").Int(3);
    w.Entry("TEXT_INFO").Hash("Zeta").Int(0).Str("zeta");
    w.Entry("TEXT_INFO").Hash("Hello").Int(1).Str("hello one");
    w.Entry("TEXT_INFO").Hash("Hello").Int(0).Str("hello");
    w.Entry("TEXT_INFO_END");
    w.Entry("NOUN_INFO_BEGIN").Int(2);
    Noun(w, "Hello", 1, "noun", false);
    Noun(w, "Sword", 0, "sword", true, 1);
    w.Entry("NOUN_INFO_END");
    ASSERT_TRUE(Load(w));
    image.assign(image.size(), 0);  // the table keeps nothing of the file

    ASSERT_TRUE(table.IsLoaded());
    EXPECT_EQ(table.GetAllocatorId(), kArea);
    EXPECT_TRUE(table.m_texts.IsSorted());
    for (uint32_t i = 0; i + 1 < table.m_texts.m_count; ++i)
        EXPECT_LT(TextInfoRecord::GetKey(table.m_texts.m_pRecords[i]),
                  TextInfoRecord::GetKey(table.m_texts.m_pRecords[i + 1]));
    EXPECT_STREQ(table.FindText("Hello"_h, 0), "hello");
    EXPECT_STREQ(table.FindText("Hello"_h, 1), "hello one");
    EXPECT_STREQ(table.FindText("Zeta"_h, 0), "zeta");
    EXPECT_EQ(table.Find("Hello"_h, 2), nullptr);
    EXPECT_EQ(table.Find(0, 0), nullptr);

    // Same id and variant 1 in both lists: each find sees only its own key form.
    const NounInfoRecord* noun = table.FindWord("Hello"_h, 1);
    ASSERT_NE(noun, nullptr);
    EXPECT_EQ(NounInfoRecord::GetKey(*noun), (uint64_t{"Hello"_h} << 32) | (1u << 24));
    EXPECT_EQ(MakePlainTextKey("Hello"_h, 1), (uint64_t{"Hello"_h} << 32) | 1u);
    EXPECT_EQ(FindRecordById(table.m_nouns, MakePlainTextKey("Hello"_h, 1)), nullptr);
    EXPECT_EQ(table.FindWord("Zeta"_h, 0), nullptr);
    const char* const expectedForms[8] = {"noun", "f1", "f2", "f3", "f4", "f5", "f6", "f7"};
    for (int i = 0; i < 8; ++i) EXPECT_STREQ(noun->forms[i], expectedForms[i]) << i;
    EXPECT_EQ(noun->number, 500);
    EXPECT_EQ(noun->grammarFlags, 3 | (1 << 2));  // no fifth number: bit 4 clear
    EXPECT_EQ(table.FindWord("Sword"_h, 0)->grammarFlags, 3 | (1 << 2) | (1 << 4));

    // Three blocks: the two lists and the strings; the release gives all of them back.
    EXPECT_EQ(alloc.LiveBlocks(), 3u);
    EXPECT_GT(table.GetDataSize(), 0u);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.GetDataSize(), 0u);
    EXPECT_EQ(table.FindText("Hello"_h, 0), nullptr);
    EXPECT_EQ(table.m_texts.m_pRecords, nullptr);

    // Loaded again from the same bytes.
    ASSERT_TRUE(Load(w));
    EXPECT_STREQ(table.FindText("Zeta"_h, 0), "zeta");
}

TEST_F(ResTextTest, ListFramesAndUnsortedLists) {
    cfgw::Writer w;
    // No end entry: the list stays in file order and is scanned.
    w.Entry("TEXT_INFO_LIST_BEG").Int(2);
    w.Entry("TEXT_INFO").Hash("B").Int(0).Str("b");
    w.Entry("TEXT_INFO").Hash("A").Int(0).Str("a");
    w.Entry("TEXT_INFO").Hash("C").Int(0).Str("surplus");  // past the count: dropped
    ASSERT_TRUE(Load(w));
    EXPECT_FALSE(table.m_texts.IsSorted());
    EXPECT_STREQ(table.FindText("A"_h, 0), "a");
    EXPECT_STREQ(table.FindText("B"_h, 0), "b");
    EXPECT_EQ(table.FindText("C"_h, 0), nullptr);
}

TEST_F(ResTextTest, NounsWithTheSameFormZeroShareTheirForms) {
    cfgw::Writer w;
    w.Entry("NOUN_INFO_BEGIN").Int(5);  // two zero-filled records after the three
    Noun(w, "First", 0, "shared", false);
    Noun(w, "Second", 0, "other", false);
    w.Entry("NOUN_INFO").Hash("Third").Int(0).Str("x2").Str("x3").Str("x4").Str("shared").Str("x5").Str("x6")
        .Str("x7").Str("x1").Int(0).Int(0).Int(0).Int(1);
    ASSERT_TRUE(Load(w));
    const NounInfoRecord* first = table.FindWord("First"_h, 0);
    const NounInfoRecord* third = table.FindWord("Third"_h, 0);
    ASSERT_NE(third, nullptr);
    for (uint32_t i = 0; i < NounInfoRecord::kFormCount; ++i) EXPECT_EQ(third->forms[i], first->forms[i]);
    EXPECT_STREQ(table.FindWord("Second"_h, 0)->forms[1], "f1");
}

TEST_F(ResTextTest, CaseFormsAreCutOutOfFormZeroOnceForSharedStrings) {
    cfgw::Writer w;
    w.Entry("NOUN_INFO_BEGIN").Int(4);
    Noun(w, "Tagged", 0, "<RUSN>dom<RUSG>doma<RUBA><RUPN>doma", false);
    Noun(w, "Plain", 0, "house", false);
    Noun(w, "Again", 0, "<RUSN>dom<RUSG>doma<RUBA><RUPN>doma", false);  // the same string
    Noun(w, "Short", 0, "<RUS", false);
    ASSERT_TRUE(Load(w));
    const NounInfoRecord* tagged = table.FindWord("Tagged"_h, 0);
    const NounInfoRecord* again = table.FindWord("Again"_h, 0);
    ASSERT_NE(tagged, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(tagged->forms[0], "dom");
    EXPECT_STREQ(tagged->forms[8], "dom");
    EXPECT_STREQ(tagged->forms[9], "doma");
    EXPECT_STREQ(tagged->forms[1], "doma");  // the RUPN form
    EXPECT_STREQ(tagged->forms[14], "doma");
    EXPECT_EQ(tagged->forms[10], nullptr);
    EXPECT_EQ(tagged->derivedFlags, 0x1);
    for (uint32_t i = 0; i < NounInfoRecord::kFormCount; ++i) EXPECT_EQ(again->forms[i], tagged->forms[i]) << i;
    EXPECT_EQ(again->derivedFlags, tagged->derivedFlags);
    const NounInfoRecord* plain = table.FindWord("Plain"_h, 0);
    EXPECT_STREQ(plain->forms[0], "house");
    EXPECT_EQ(plain->forms[8], plain->forms[0]);
    EXPECT_STREQ(plain->forms[1], "f1");
    EXPECT_STREQ(table.FindWord("Short"_h, 0)->forms[8], "<RUS");
    EXPECT_EQ(alloc.LiveBlocks(), 2u);  // the nouns and the strings: the scratch went back
}

TEST_F(ResTextTest, RefusedAndDamagedFilesChangeNothing) {
    cfgw::Writer good;
    good.Entry("TEXT_INFO_BEGIN").Int(1);
    good.Entry("TEXT_INFO").Hash("Keep").Int(0).Str("kept");
    image = good.Build();
    EXPECT_FALSE(LoadTextTable(nullptr, kArea, image.data(), static_cast<uint32_t>(image.size())));
    EXPECT_FALSE(LoadTextTable(&table, 0, image.data(), static_cast<uint32_t>(image.size())));
    EXPECT_FALSE(LoadTextTable(&table, kArea, nullptr, 10));
    EXPECT_FALSE(LoadTextTable(&table, kArea, image.data(), 0));
    const std::string text = "TEXT_INFO_BEGIN 1;\nTEXT_INFO 1, 0, \"t\";\n";
    EXPECT_FALSE(LoadTextTable(&table, kArea, text.data(), static_cast<uint32_t>(text.size())));
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(alloc.LiveBlocks(), 0u);

    // Zero, negative, or too large for a block: no list is taken.
    for (int32_t count : {0, -1, 0x7FFFFFFF}) {
        cfgw::Writer w;
        w.Entry("TEXT_INFO_BEGIN").Int(count);
        w.Entry("TEXT_INFO").Hash("A").Int(0).Str("a");
        ASSERT_TRUE(Load(w)) << count;
        EXPECT_EQ(table.m_texts.m_pRecords, nullptr) << count;
        EXPECT_EQ(table.FindText("A"_h, 0), nullptr);
        table.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // A count far above the records that follow takes the whole list, zero-filled past them.
    {
        cfgw::Writer w;
        w.Entry("TEXT_INFO_BEGIN").Int(100000);
        w.Entry("TEXT_INFO").Hash("A").Int(0).Str("a");
        ASSERT_TRUE(Load(w));
        EXPECT_EQ(table.m_texts.GetCount(), 100000u);
        EXPECT_STREQ(table.FindText("A"_h, 0), "a");
        table.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }

    // A second list head would lose the first list: refused, the first list stays.
    cfgw::Writer twice;
    twice.Entry("TEXT_INFO_BEGIN").Int(1);
    twice.Entry("TEXT_INFO").Hash("A").Int(0).Str("a");
    twice.Entry("TEXT_INFO_BEGIN").Int(1);
    ASSERT_TRUE(Load(twice));
    EXPECT_STREQ(table.FindText("A"_h, 0), "a");
    // Loading over a loaded table is refused: its blocks would be lost.
    EXPECT_FALSE(Load(good));
    EXPECT_STREQ(table.FindText("A"_h, 0), "a");
    table.Release();

    // No memory for the strings: the load fails and gives back what it took.
    alloc.FailAfter(0);
    EXPECT_FALSE(Load(good));
    alloc.SetFailing(false);
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(alloc.LiveBlocks(), 0u);

    // A truncated image: what was read before the cut is kept, nothing is read past it.
    cfgw::Knobs cut;
    cut.truncateAt = image.size() - 3;
    Load(good, cut);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);

    // A string table that starts with a zero byte is not copied, and the texts would point into
    // the file, which goes after the load: refused.
    image = good.Build();
    CfgBinHeader header;
    std::memcpy(&header, image.data(), sizeof header);
    image[header.stringTableOffset] = 0;
    EXPECT_FALSE(LoadTextTable(&table, kArea, image.data(), static_cast<uint32_t>(image.size())));
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(ResTextTest, DestroyingALoadedTableGivesItsMemoryBack) {
    {
        CResText local;
        cfgw::Writer w;
        w.Entry("TEXT_INFO_BEGIN").Int(1);
        w.Entry("TEXT_INFO").Hash("A").Int(0).Str("a");
        image = w.Build();
        ASSERT_TRUE(LoadTextTable(&local, kArea, image.data(), static_cast<uint32_t>(image.size())));
        EXPECT_EQ(alloc.LiveBlocks(), 2u);
    }
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace varo
