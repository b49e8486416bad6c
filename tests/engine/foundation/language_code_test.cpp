/*
 * Checks how language and region numbers become names such as "us_en", and that a name built on
 * one thread survives a call on another.
 */
#include "engine/foundation/text/language_code.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace varo {
namespace {

TEST(LanguageCodeTest, NamesWithAndWithoutRegion) {
    struct Case {
        int32_t language, region;
        bool withRegion;
        const char* expected;
    };
    // A region outside the table drops the prefix and its underscore, leaving "en". A language
    // outside it gives an empty string, even with a valid region, whereas GetLanguageCode returns
    // null.
    const Case cases[] = {
        {1, 0, true, "us_en"},  {1, -1, true, "en"},     {1, 0, false, "en"}, {0, 1, true, "eu_ja"},
        {18, 1, true, "eu_ko"}, {16, 0, true, "us_tzh"}, {1, 2, true, "en"},  // region beyond the table
        {19, 0, true, ""},      {-1, 0, false, ""},      {1000, 0, true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(GetLanguageName(c.language, c.region, c.withRegion), c.expected)
            << c.language << "/" << c.region << "/" << c.withRegion;
    }
    EXPECT_STREQ(GetLanguageCode(12), "ru");
    EXPECT_EQ(GetLanguageCode(19), nullptr);
    EXPECT_EQ(GetRegionCode(2), nullptr);
}

TEST(LanguageCodeTest, EachThreadHasItsOwnBuffer) {
    const char* mine = GetLanguageName(2, 0, true);
    std::string theirs;
    const char* theirPointer = nullptr;
    std::thread other([&] {
        theirPointer = GetLanguageName(6, 1, true);
        // Copied while the thread is still running, because its own buffer may not outlive it.
        theirs = theirPointer;
    });
    other.join();
    EXPECT_NE(mine, theirPointer);
    EXPECT_STREQ(mine, "us_fr");
    EXPECT_EQ(theirs, "eu_de");
}

}  // namespace
}  // namespace varo
