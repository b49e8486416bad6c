// Tag tables of the sound and music configuration files: each is catalogued once with its binding
// order, and every tag of a file made for a table, binary or text, reaches that table's own reader.
#include "game/data/tags/sound_music_tags.h"

#include <gtest/gtest.h>

#include "tests/support/tag_table_check.h"

namespace vesk {
namespace {

// Gives both tests below their four sound tables. The motion sound row repeats one pattern for
// CHARA, EFFECT, MENU and STEFT: three lists of three tags and two _REF_ tags, so 4 * 11 plus
// SOUND_BASE_PATH makes 45. It alone has a fifth field, pairs of its own tags joined by an equals
// sign. The pieces of that string are joined by the compiler, so the space ending each piece but
// the last keeps two pairs apart.
const varo::test::ExpectedTagTable kSoundMusicTables[] = {
    {"vesk::GDSMapSoundConfig", &GetMapSoundConfigTagTable, 24,
     R"("MAP_BGM_CONFIG" (list), "MAP_BGM_CONFIG_PARAM" (list), "MAP_SUR_CONFIG" (list), "MAP_SUR_CONFIG_PARAM" (list), "BTL_BGM_CONFIG" (list), "BTL_BGM_CONFIG_PARAM" (list), "FOOT_SE_CONFIG" (list), "SOUND_SET_CONFIG" (list))"},
    {"vesk::GDSMotionSoundConfig", &GetMotionSoundConfigTagTable, 45,
     R"("SOUND_BASE_PATH", "CHARA_SOUND" (list), "CHARA_MOTION" (list), "CHARA_MOTION_REF_SOUND", "CHARA_MODEL" (list), "CHARA_MODEL_REF_MOTION", "EFFECT_SOUND" (list), "EFFECT_MOTION" (list), "EFFECT_MOTION_REF_SOUND", "EFFECT_MODEL" (list), "EFFECT_MODEL_REF_MOTION", "MENU_SOUND" (list), "MENU_MOTION" (list), "MENU_MOTION_REF_SOUND", "MENU_MODEL" (list), "MENU_MODEL_REF_MOTION", "STEFT_SOUND" (list), "STEFT_MOTION" (list), "STEFT_MOTION_REF_SOUND", "STEFT_MODEL" (list), "STEFT_MODEL_REF_MOTION")",
     "EFFECT_SOUND_LIST_BEG=CHARA_SOUND_LIST_BEG EFFECT_MOTION_LIST_BEG=CHARA_MOTION_LIST_BEG "
     "EFFECT_MODEL_LIST_BEG=CHARA_MODEL_LIST_BEG EFFECT_MOTION_REF_SOUND=CHARA_MOTION_REF_SOUND "
     "EFFECT_MODEL_REF_MOTION=CHARA_MODEL_REF_MOTION EFFECT_MODEL_LIST_END=CHARA_MODEL_LIST_END "
     "MENU_SOUND_LIST_BEG=CHARA_SOUND_LIST_BEG MENU_MOTION_LIST_BEG=CHARA_MOTION_LIST_BEG "
     "MENU_MODEL_LIST_BEG=CHARA_MODEL_LIST_BEG MENU_MOTION_REF_SOUND=CHARA_MOTION_REF_SOUND "
     "MENU_MODEL_REF_MOTION=CHARA_MODEL_REF_MOTION MENU_MODEL_LIST_END=CHARA_MODEL_LIST_END "
     "STEFT_SOUND_LIST_BEG=CHARA_SOUND_LIST_BEG STEFT_MOTION_LIST_BEG=CHARA_MOTION_LIST_BEG "
     "STEFT_MODEL_LIST_BEG=CHARA_MODEL_LIST_BEG STEFT_MOTION_REF_SOUND=CHARA_MOTION_REF_SOUND "
     "STEFT_MODEL_REF_MOTION=CHARA_MODEL_REF_MOTION STEFT_MODEL_LIST_END=CHARA_MODEL_LIST_END "
     "EFFECT_MOTION=CHARA_MOTION MENU_MODEL=EFFECT_MODEL STEFT_MODEL=EFFECT_MODEL"},
    {"vesk::GDSMusicSettingConfig", &GetMusicSettingConfigTagTable, 6,
     R"("MUSIC_DEFINE_INFO" (list), "MUSIC_FUNYA_SETTING_INFO" (list))"},
    {"vesk::GDSSoundConfig", &GetSoundConfigTagTable, 3, R"("SOUND_DATA_INFO" (list))"},
};

TEST(SoundMusicTagTablesTest, CataloguedOnceInBindingOrder) {
    // The sum is 24 + 45 + 6 + 3 = 78. The pairs in the fifth field name tags already counted in
    // the 45 and add nothing.
    EXPECT_EQ(varo::test::TotalTagCount(kSoundMusicTables), 78u);
    for (const auto& table : kSoundMusicTables) EXPECT_TRUE(varo::test::CheckCatalogued(table));
}

TEST(SoundMusicTagTablesTest, EveryTagReachesItsOwnTable) {
    for (const auto& table : kSoundMusicTables) {
        // Tables whose readers fill records are passed over, because those readers do not report
        // the tag they were given.
        if (varo::test::HasWrittenReaders(table.name)) continue;
        EXPECT_TRUE(varo::test::CheckEveryTagReachesItsTable(table));
    }
}

}  // namespace
}  // namespace vesk
