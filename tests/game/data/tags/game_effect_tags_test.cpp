// Tag tables of the game's effect configuration files: each is catalogued once with its binding order,
// and every tag of a file made for a table, binary or text, reaches that table's own reader.
#include "game/data/tags/game_effect_tags.h"

#include <gtest/gtest.h>

#include "tests/support/tag_table_check.h"

namespace vesk {
namespace {

// Drives both tests below from one list of six effect tables, so a new row is checked for its
// catalogue entry and for its dispatch at once. Every name here is marked (list) and stands for
// three tags, with _LIST_BEG and _LIST_END beside the plain name, which makes each count a
// multiple of three. The twelve lists of the effect config row give 12 * 3 = 36.
const varo::test::ExpectedTagTable kGameEffectTables[] = {
    {"vesk::GDSEffChrAlways", &GetEffChrAlwaysTagTable, 6,
     R"("EFFECT_CHR_ALWAYS_DEFINE_DEF" (list), "EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO" (list))"},
    {"vesk::GDSEffChrFade", &GetEffChrFadeTagTable, 12,
     R"("EFF_FADE_PARAM_DEF_INFO" (list), "EFF_FADE_DEF_PARAM" (list), "EFF_WEP_FADE_DEF_PARAM" (list), "EFF_WEP_FADE_DEF_PARAM_DATA" (list))"},
    {"vesk::GDSEffectConfig", &GetEffectConfigTagTable, 36,
     R"("EFFECT_DEFINE_BASE_PATH" (list), "EFFECT_DEFINE_INFO" (list), "EFF_GROUP_DEF_PARAM" (list), "EFF_GROUP_DEF_PARAM_DATA" (list), "EFF_CHR_DEF_BASE_PATH" (list), "EFF_CHR_DEF_PARAM" (list), "EFF_CHR_DEF_PARAM_MOT" (list), "EFF_CHR_DEF_PARAM_MOT_DATA" (list), "EFF_GROUND_ATR_DEF_INFO" (list), "EFF_TEX_DEF_INFO" (list), "EFF_COLOR_ANIM_DEF_PARAM" (list), "EFF_COLOR_ANIM_DEF_PARAM_DATA" (list))"},
    {"vesk::GDSEffectLocusConfig", &GetEffectLocusConfigTagTable, 6,
     R"("EFFECT_LOCUS_DEFINE_INFO" (list), "EFFECT_SYSTEM_LOCUS_DEFINE_INFO" (list))"},
    {"vesk::GDSEffMapEnv", &GetEffMapEnvTagTable, 6,
     R"("EFFECT_ENV_CHASE_DEF_INFO" (list), "EFFECT_ENV_CHASE_DEF_INFO_DATA" (list))"},
    {"vesk::GDSEffectStatusConfig", &GetEffectStatusConfigTagTable, 6,
     R"("EFF_STATUS_DEF_INFO" (list), "EFF_ICON_DEF_INFO" (list))"},
};

TEST(GameEffectTagTablesTest, CataloguedOnceInBindingOrder) {
    // The rows hold 2 + 4 + 12 + 2 + 2 + 2 = 24 lists, and 24 * 3 = 72 tags.
    EXPECT_EQ(varo::test::TotalTagCount(kGameEffectTables), 72u);
    for (const auto& table : kGameEffectTables) EXPECT_TRUE(varo::test::CheckCatalogued(table));
}

TEST(GameEffectTagTablesTest, EveryTagReachesItsOwnTable) {
    for (const auto& table : kGameEffectTables) {
        // A table with written readers is left to the tests of those readers, since they fill
        // records and report no tag that could be matched here.
        if (varo::test::HasWrittenReaders(table.name)) continue;
        EXPECT_TRUE(varo::test::CheckEveryTagReachesItsTable(table));
    }
}

}  // namespace
}  // namespace vesk
