// The store's language names as the start-up's language numbers, combined with the language
// rule: what the game ends up speaking for each name the store can report.
#include <gtest/gtest.h>

#include "engine/app/app_init.h"

namespace varo {
namespace {

TEST(StoreLanguage, StoreLanguageNamesGiveTheGameLanguage) {
    const struct {
        const char* name;
        int32_t number;
        int32_t language;  // after the start-up's rule, locale "es-MX"
        int32_t variant;
    } kCases[] = {
        {"japanese", 0, 0, -1},  {"english", 1, 1, -1},    {"french", 2, 2, -1},   {"spanish", 3, 3, 0},
        {"brazilian", 4, 1, -1}, {"portuguese", 4, 1, -1}, {"german", 6, 6, -1},   {"italian", 7, 7, -1},
        {"russian", 12, 12, -1}, {"dutch", 5, 1, -1},      {"koreana", 18, 1, -1}, {"schinese", 17, 1, -1},
        {"klingon", -1, 1, -1},  {"", -1, 1, -1},
    };
    for (const auto& c : kCases) {
        const int32_t number = StoreLanguageNumber(c.name);
        EXPECT_EQ(number, c.number) << c.name;
        int32_t language = 0, variant = 0;
        SelectGameLanguage(true, number, u"es-MX", 6, &language, &variant);
        EXPECT_EQ(language, c.language) << c.name;
        EXPECT_EQ(variant, c.variant) << c.name;
    }
    EXPECT_EQ(StoreLanguageNumber(nullptr), -1);
}

}  // namespace
}  // namespace varo
