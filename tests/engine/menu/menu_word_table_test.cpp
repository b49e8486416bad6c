// Text and word entry lookups (sorted and unsorted) and the noun phrases composed from a word.
#include "engine/menu/text/menu_word_table.h"

#include <gtest/gtest.h>

#include <string>

namespace varo {
namespace {

TEST(MenuWordTable, LookupsMatchTheExactKeySortedOrNot) {
    // The sort order is the third field first, then the second: (1,0), (1,1), (2,0), (3,0), (3,7).
    // MakePlainTextKey takes them in that same order, so key (1,0) means {"a", 0, 1}.
    const TextInfoRecord sorted[] = {{"a", 0, 1}, {"a1", 1, 1}, {"b", 0, 2}, {"c", 0, 3}, {"d", 7, 3}};
    for (const TextInfoRecord& entry : sorted) {
        EXPECT_EQ(FindTextEntry(sorted, 5, TextInfoRecord::GetKey(entry), true), &entry) << entry.text;
    }
    // Key (3,1) falls between (3,0) and (3,7), so a search that settled for a neighbour would be
    // caught here; (9,0) lies past the last record, and a count of 0 must find nothing.
    EXPECT_EQ(FindTextEntry(sorted, 5, MakePlainTextKey(3, 1), true), nullptr);
    EXPECT_EQ(FindTextEntry(sorted, 5, MakePlainTextKey(9, 0), true), nullptr);
    EXPECT_EQ(FindTextEntry(sorted, 0, MakePlainTextKey(1, 0), true), nullptr);
    // Here 9 stands before 1, so the last argument has to be false: a binary search relies on
    // ascending keys.
    const TextInfoRecord unsorted[] = {{"z", 0, 9}, {"a", 0, 1}};
    EXPECT_STREQ(FindTextEntry(unsorted, 2, MakePlainTextKey(1, 0), false)->text, "a");

    // Both words share the id 4 and differ only in variant, 0 and 2, so the variant must be part
    // of the key.
    NounInfoRecord words[2] = {};
    words[0].idHash = 4;
    words[1].idHash = 4;
    words[1].variant = 2;
    EXPECT_EQ(FindWordEntry(words, 2, MakeNounTextKey(4, 2), true), &words[1]);
    EXPECT_EQ(FindWordEntry(words, 2, MakeNounTextKey(4, 1), true), nullptr);
}

TEST(MenuWordTable, ComposedNounsTakeArticleExtraPrefixAndTheRightForm) {
    NounInfoRecord word = {};
    // Slots 0 and 1 are the singular and plural noun, 2 and 3 the singular articles of kinds 0 and
    // 1, and 4 the singular extra word. Articles and extra carry their own trailing blank, whereas
    // a prefix gets one added, as "two" does in the last case.
    word.forms[0] = "sword";
    word.forms[1] = "swords";
    word.forms[2] = "the ";
    word.forms[3] = "a ";
    word.forms[4] = "old ";
    word.forms[5] = "the ";
    word.forms[6] = "";
    word.forms[7] = "";
    word.forms[8] = "sword";
    word.forms[9] = "sword's";
    struct Case {
        uint32_t number, kind, form;
        bool extra;
        const char* prefix;
        const char* want;
    } cases[] = {
        {0, 0, 20, false, "", "the sword"},  // no blank but the article's own
        {0, 1, 20, true, "", "a old sword"},
        {0, 1, 8, true, "", "a old sword's"},  // after an article: the genitive slot
        {0, 2, 8, false, "", "sword"},  // no article of that kind
        {1, 0, 20, false, "", "the swords"},
        {1, 1, 20, true, "", "swords"},  // empty plural article and extra
        {2, 0, 20, true, "x", "x "},
        {0, 2, 20, false, "two", "two sword"},
    };
    char out[64];
    for (const Case& c : cases) {
        ASSERT_EQ(ComposeNoun(word, out, sizeof out, c.number, c.kind, c.form, c.extra, c.prefix), out);
        EXPECT_EQ(std::string(out), c.want) << c.number << " " << c.kind << " " << c.form;
    }
    EXPECT_EQ(ComposeNoun(word, out, 0, 0, 0, 20, false, ""), nullptr);
    word.forms[0] = "\xC3\xA9p\xC3\xA9";  // é p é
    // Five bytes leave four for text. The first character and "p" take three, and the next
    // character needs two more, so the copy stops at three.
    char small[5];
    ComposeNoun(word, small, sizeof small, 0, 2, 20, false, "");
    EXPECT_EQ(std::string(small), "\xC3\xA9p");  // cut before a split character
}

}  // namespace
}  // namespace varo
