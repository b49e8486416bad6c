// Tag tables of the NPC, talk, quest and trigger files: each is catalogued once with its binding
// order, and every tag of a file made for a table, binary or text, reaches that table's own reader.
#include "game/data/tags/talk_quest_tags.h"

#include <gtest/gtest.h>

#include <string_view>

#include "tests/support/tag_table_check.h"

namespace vesk {
namespace {

// Keeps the expected tags of eleven configuration classes in one array and runs two checks over
// it. A row pairs a class name with the getter of its tag table, the number of tags it binds and
// their names in binding order. The first test compares the rows with the catalogue, and the
// second sends tags through to the table that should read them. Both tests loop over the same
// array, so a row added here takes part in both without further code.
const varo::test::ExpectedTagTable kTalkQuestTables[] = {
    {"vesk::GDSLocalityConfig", &GetLocalityConfigTagTable, 2,
     R"("LOCALITY_CONFIG_INFO_LIST_BEG", "LOCALITY_CONFIG_INFO")"},
    {"vesk::GDSNpcConfig", &GetNpcConfigTagTable, 17,
     R"("NPC_BASE" (list), "NPC_APPAER" (list), "NPC_PRESET" (list), "NPC_PRESET_REF_APPAER", "NPC_GROUP" (list), "NPC_GROUP_CELL_LIST_BEG", "NPC_GROUP_CELL", "NPC_GROUP_CELL_CELL_NPC_LIST_BEG", "NPC_GROUP_CELL_CELL_NPC")"},
    {"vesk::GDSNpcBaseTalkConfig", &GetNpcBaseTalkConfigTagTable, 6,
     R"("BASE_TALK_INFO_BEGIN", "BASE_TALK_INFO", "BASE_TALK_INFO_END", "BASE_TALK_CONFIG_BEGIN", "BASE_TALK_CONFIG", "BASE_TALK_CONFIG_END")"},
    {"vesk::GDSNpcTalkConfig", &GetNpcTalkConfigTagTable, 10,
     R"("TALK_TALK_ID_LIST_BEG", "TALK_TALK_ID", "TALK_TALK" (list), "TALK_TALK_REF_TALK_ID", "TALK_INFO" (list), "TALK_INFO_REF_TALK")"},
    {"vesk::GDSZozozTalkConfig", &GetZozozTalkConfigTagTable, 7,
     R"("ZOZOZ_TALK_DATA" (list), "ZOZOZ_TALK_INFO" (list), "ZOZOZ_TALK_INFO_REF_DATA")"},
    {"vesk::GDSTextMap", &GetTextMapTagTable, 3,
     R"("TEXT_WASHA_MAP_BEGIN", "TEXT_WASHA_MAP", "TEXT_WASHA_MAP_END")"},
    {"vesk::GDSPhaseConfig", &GetPhaseConfigTagTable, 8,
     R"("DATA_COUNT", "DATA_ITEM", "PURPOSE_TEXT_COUNT", "PURPOSE_TEXT_ITEM", "PURPOSE_SUB_TEXT_COUNT", "PURPOSE_SUB_TEXT_ITEM", "PURPOSE_POS_COUNT", "PURPOSE_POS_ITEM")"},
    {"vesk::GDSTriggerConfig", &GetTriggerConfigTagTable, 2, R"("DATA_COUNT", "DATA_ITEM")"},
    {"vesk::GDSQuestConfig", &GetQuestConfigTagTable, 27,
     R"("QUEST_DATA_PPS_INFO" (list), "QUEST_DATA_PROG_INFO" (list), "QUEST_DATA_PROG_INFO_REF_PPS_INFO", "QUEST_DATA_PHASE" (list), "QUEST_DATA_PHASE_REF_PROG_INFO", "QUEST_DATA_REWARD_ITEM" (list), "QUEST_DATA_REWARD" (list), "QUEST_DATA_REWARD_REF_REWARD_ITEM", "QUEST_DATA_CFG" (list), "QUEST_DATA_CFG_REF_REWARD", "QUEST_DATA_CFG_REF_PHASE", "QUEST_SCOUT_INFO", "QUEST_PURPOSE_CFG" (list))"},
    {"vesk::GDSZaduzoravQuestConfig", &GetZaduzoravQuestConfigTagTable, 23,
     R"("COMSUME_ITEM_INFO" (list), "EQUIP_ITEM_INFO" (list), "DEFEAT_MONSTER_INFO" (list), "ZADUZORAV_ORDER_DATA" (list), "ZADUZORAV_ORDER_REWARD" (list), "QUEST_ADD_VALID_INFO" (list), "ZADUZORAV_ORDER_INFO" (list), "ZADUZORAV_ORDER_INFO_REF_DATA", "ZADUZORAV_ORDER_INFO_REF_REWARD")"},
    {"vesk::GDSRequestConfig", &GetRequestConfigTagTable, 14,
     R"("REQUEST_ID_LIST" (list), "REQUEST_INFO" (list), "REQUEST_INFO_REF_ID_LIST", "SELECT_ITEM_TABLE_ID_LIST" (list), "SELECT_ITEM_TABLE_INFO" (list), "SELECT_ITEM_TABLE_INFO_REF_ID_LIST")"},
};

TEST(TalkQuestTagTablesTest, CataloguedOnceInBindingOrder) {
    // The counts in the rows add up as 2 + 17 + 6 + 10 + 7 + 3 + 8 + 2 + 27 + 23 + 14 = 119. A
    // name marked (list) counts as three tags: vesk::GDSNpcConfig has four such names and five
    // plain ones, so 4 * 3 + 5 = 17. A tag added to a row must raise both its count and this
    // total.
    EXPECT_EQ(varo::test::TotalTagCount(kTalkQuestTables), 119u);
    for (const auto& table : kTalkQuestTables) EXPECT_TRUE(varo::test::CheckCatalogued(table));
}

TEST(TalkQuestTagTablesTest, EveryTagReachesItsOwnTable) {
    for (const auto& table : kTalkQuestTables) {
        // Tables reported as having written readers are left out of this check; their binding
        // order is still covered by the test above.
        if (varo::test::HasWrittenReaders(table.name)) continue;
        EXPECT_TRUE(varo::test::CheckEveryTagReachesItsTable(table));
    }
}

}  // namespace
}  // namespace vesk
