// Tag tables of the event configuration files and the general talk triggers: each is catalogued once
// with its binding order, and every tag of a file made for a table, binary or text, reaches that
// table's own reader.
#include "game/data/tags/event_talk_tags.h"

#include <gtest/gtest.h>

#include "tests/support/tag_table_check.h"

namespace vesk {
namespace {

// Describes the expected tag tables row by row and hands each row to the shared checks, first
// against the catalogue and then against the table's readers. Names marked (list) count as three
// tags and the others as one, so EventItemConfig, with four plain names, has 4 and
// EventCameraPresetConfig, with six lists, has 18. The sound table spells out all nine of its
// names, as its opening and closing tags carry underscores in place of the usual list endings. Its
// row also has a fifth field with pairs of names joined by an equals sign, and both sides of each
// pair occur in that row's own list.
const varo::test::ExpectedTagTable kEventTalkTables[] = {
    {"vesk::GDSEventCameraPresetConfig", &GetEventCameraPresetConfigTagTable, 18,
     R"("EVENT_CAM_PRESET_CONFIG_PARAM" (list), "EVENT_CAM_PRESET_CONFIG" (list), "EVENT_CAM_PRESET_ANIM_CONFIG_PARAM" (list), "EVENT_CAM_PRESET_ANIM_CONFIG" (list), "EVENT_OFFSET_ANIM_DEF_PARAM_DATA" (list), "EVENT_OFFSET_ANIM_DEF_PARAM" (list))"},
    {"vesk::GDSEventCmndConfig", &GetEventCmndConfigTagTable, 3,
     R"("EV_CMND_INFO_DATA_LIST_BEG", "EV_CMND_INFO_DATA", "EV_CMND_INFO_DATA_ATTR")"},
    {"vesk::GDSEventEnvConfig", &GetEventEnvConfigTagTable, 3, R"("EVENT_ENV_CONFIG" (list))"},
    {"vesk::GDSEventFldDef", &GetEventFldDefTagTable, 2, R"("EVENT_FLD_DEF_LIST_BEG", "EVENT_FLD_DEF")"},
    {"vesk::GDSEventItemConfig", &GetEventItemConfigTagTable, 4,
     R"("EV_ITEM_INFO_LIST_BEG", "EV_ITEM_INFO", "EV_ITEM_VARIANT_LIST_BEG", "EV_ITEM_VARIANT")"},
    {"vesk::GDSEventLightConfig", &GetEventLightConfigTagTable, 18,
     R"("EV_LI_MAP_LIGHT" (list), "EV_LI_MAP_LIGHT_ANIME" (list), "EV_LI_CHARA_LIGHT" (list), "EV_LI_CHARA_LIGHT_ANIME" (list), "EV_LI_POINT_LIGHT" (list), "EV_LI_POINT_LIGHT_ANIME" (list))"},
    {"vesk::GDSEventModelConfig", &GetEventModelConfigTagTable, 4,
     R"("EV_MDL_DEF_DATA_LIST_BEG", "EV_MDL_DEF_DATA", "EV_MDL_DEF_DATA_INFO_LIST_BEG", "EV_MDL_DEF_DATA_INFO")"},
    {"vesk::GDSEventMotionByLanguage", &GetEventMotionByLanguageTagTable, 3,
     R"("EV_MOT_PATH_LIST_BEG", "EV_MOT_PATH_DATA", "EV_MOT_PATH_LIST_END")"},
    {"vesk::GDSEventPlayConfig", &GetEventPlayConfigTagTable, 2, R"("EVENT_COMMAND_NUM", "EVENT_COMMAND")"},
    {"vesk::GDSEventSoundConfig", &GetEventSoundConfigTagTable, 9,
     R"("SOUND_EVENT_PARAM_", "PARAM", "_SOUND_EVENT_PARAM", "SOUND_EVENT_", "EVENT", "_SOUND_EVENT", "SOUND_EVENT_PAGE_", "EVENT_PAGE", "_SOUND_EVENT_PAGE")",
     "EVENT_PAGE=EVENT SOUND_EVENT_PAGE_=SOUND_EVENT_"},
    {"vesk::GDSEventSubtitleConfig", &GetEventSubtitleConfigTagTable, 2,
     R"("EV_SUBTITLE_DATA_LIST_BEG", "EV_SUBTITLE_DATA")"},
    {"vesk::GDSGeneralTalkTrigger", &GetGeneralTalkTriggerTagTable, 7,
     R"("GENERAL_TALK_TRIGGER_DATA" (list), "GENERAL_TALK_TRIGGER_INFO" (list), "GENERAL_TALK_TRIGGER_INFO_REF_DATA")"},
};

TEST(EventTalkTagTablesTest, CataloguedOnceInBindingOrder) {
    // The twelve counts add up to 75, nine of them from the sound table. Change it together with
    // the rows, or a dropped row would go unnoticed by the loop below.
    EXPECT_EQ(varo::test::TotalTagCount(kEventTalkTables), 75u);
    for (const auto& table : kEventTalkTables) EXPECT_TRUE(varo::test::CheckCatalogued(table));
}

TEST(EventTalkTagTablesTest, EveryTagReachesItsOwnTable) {
    for (const auto& table : kEventTalkTables) {
        // A table with written readers is left out of the delivery check without any message, so a
        // pass here says nothing about its tags.
        if (varo::test::HasWrittenReaders(table.name)) continue;
        // The check returns a result for the whole table, and EXPECT lets the remaining tables run
        // after a failure.
        EXPECT_TRUE(varo::test::CheckEveryTagReachesItsTable(table));
    }
}

}  // namespace
}  // namespace vesk
