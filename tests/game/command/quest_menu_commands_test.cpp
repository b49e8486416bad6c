// The quest, character and kingdom reads of scripts: quest names from the quest and Zaduzorav
// tables with "error" for an unknown id, the current purpose's progress items, building names, a
// status addition's type, a character's base values by field, the castle level held to 4,
// inventory handles, and the menu questions without a menu controller.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "game/command/general/lua_command_general.h"
#include "game/data/battle/battle_add_status.h"
#include "game/data/flag_config.h"
#include "game/save/access/party_phase_operations.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/phase_status.h"
#include "game/save/quest_status.h"
#include "tests/support/kingdom_tables.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

class QuestMenuLua {
public:
    QuestMenuLua() : m_state(luaL_newstate()) { funcLuaCommand(m_state); }
    ~QuestMenuLua() { lua_close(m_state); }
    std::string Run(const char* command, const std::string& args = "") {
        const std::string code = "return funcLuaCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(m_state, 0);
        if (luaL_dostring(m_state, code.c_str()) != 0) return std::string("error: ") + lua_tostring(m_state, -1);
        std::string out;
        for (int i = 1; i <= lua_gettop(m_state); ++i) {
            if (!out.empty()) out += "|";
            if (lua_isboolean(m_state, i)) {
                out += lua_toboolean(m_state, i) ? "true" : "false";
            } else {
                out += lua_tostring(m_state, i) != nullptr ? lua_tostring(m_state, i) : "nil";
            }
        }
        return out;
    }

private:
    lua_State* m_state;
};

TEST(QuestMenuCommands, QuestAndCharacterNames) {
    test::PlayDataRootFixture data;
    data.SetQuests({{555, varo::CalcNameHash("quest_title_555")}, {556, 0}});
    data.SetTexts(GameDataSlot::QuestTitleText, {{"quest_title_555", "The Lost Bell"}});
    QuestMenuLua lua;
    EXPECT_EQ(lua.Run("CMND_GET_QUEST_NAME", ", 555"), "The Lost Bell");
    EXPECT_EQ(lua.Run("CMND_GET_QUEST_NAME", ", 556"), "");  // a record without a name
    EXPECT_EQ(lua.Run("CMND_GET_QUEST_NAME", ", 999"), "error");  // in neither table
    EXPECT_EQ(lua.Run("CMND_GET_QUEST_NAME", ", 0"), "error");
    EXPECT_EQ(lua.Run("CMND_GET_ZADUZORAV_QUEST_NAME", ", 555"), "error");  // no order table

    CHARA_PARAM_INFO param{};
    param.paramId = 40;
    param.charaBaseId = 7;
    data.SetCharaParams({param});
    data.SetCharaBases({7});
    EXPECT_EQ(lua.Run("CMND_GET_CHARA_INFO", ", 40, 1"), "true|0");
    EXPECT_EQ(lua.Run("CMND_GET_CHARA_INFO", ", 40, 9"), "true");  // another field: true only
    EXPECT_EQ(lua.Run("CMND_GET_CHARA_INFO", ", 41, 0"), "false");
    EXPECT_EQ(lua.Run("CMND_GET_CHARA_INFO", ", 40"), "false");
    EXPECT_EQ(lua.Run("CMND_IS_ENABLE_INVENTORY_HANDLE", ", 0"), "false");
    // No item table: no unique item, no symbol texture.
    EXPECT_EQ(lua.Run("CMND_GET_UNIQUE_ITEM_PARAM", ", 4000, 0"), "false");
    EXPECT_EQ(lua.Run("CMND_GET_UNIQUE_ITEM_PARAM", ", 4000"), "false");
    EXPECT_EQ(lua.Run("CMND_GET_ITEM_SIMBOL_TEXTURE_NAME", ", 4000"), "0");
    EXPECT_EQ(lua.Run("CMND_GET_ITEM_SIMBOL_TEXTURE_NAME"), "0");
    PHASE_INFO* phase = const_cast<PHASE_INFO*>(GetCurrentPhaseInfo());
    ASSERT_NE(phase, nullptr);
    phase->chapter_no = 12;
    phase->sub_phase_no = 3;
    EXPECT_EQ(lua.Run("CMND_GET_NOW_PHASE_INFO"), "120003|12|3");
    EXPECT_EQ(lua.Run("CMND_IS_ENABLE_INVENTORY_HANDLE", ", 0x10000"), "false");  // an empty slot
}

TEST(QuestMenuCommands, TheCurrentPurposeAndItsProgressItems) {
    test::PlayDataRootFixture data;
    // Quest 555 (kind 0, number 3): in state 2 its purpose counts progress items 1 and 2 of the
    // list, in state 3 item 0; state 4 has no purpose.
    std::vector<QuestDataRecord> quests(1);
    quests[0].questId = 555;
    quests[0].number = 3;
    quests[0].phaseCount = 2;
    std::vector<QuestPhaseRecord> phases = {{0, 0, 1, 2, 2, 0}, {0, 0, 0, 1, 3, 0}};
    std::vector<QuestProgressRecord> progress(3);
    for (uint32_t i = 0; i < 3; ++i) progress[i].id = 700 + i;
    GDSQuestConfig* table = data.Root().GetTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    table->m_quests.Init(quests.data(), 1);
    table->m_phases.Init(phases.data(), 2);
    table->m_progress.Init(progress.data(), 3);
    QuestMenuLua lua;
    EXPECT_EQ(lua.Run("CMND_GET_QUEST_PURPOSE_PROGGRESS_NUM", ", 555"), "false");  // not loaded
    table->MarkLoaded(nullptr, 0);
    GetQuestStatus()->SetQuestPhase(0, 3, 2);

    const struct {
        const char* command;
        const char* args;
        const char* results;
    } cases[] = {
        {"CMND_GET_QUEST_PURPOSE_PROGGRESS_NUM", ", 555", "2"},
        {"CMND_GET_QUEST_PURPOSE_PROGGRESS_ITEM", ", 555, 0", "701"},
        {"CMND_GET_QUEST_PURPOSE_PROGGRESS_ITEM", ", 555, 1", "702"},
        {"CMND_GET_QUEST_PURPOSE_PROGGRESS_ITEM", ", 555, 2", "false"},  // past the list
        {"CMND_GET_QUEST_PURPOSE_PROGGRESS_ITEM", ", 555, -2", "false"},  // before it
        {"CMND_GET_QUEST_PURPOSE_PROGGRESS_NUM", ", 556", "false"},
        {"CMND_GET_QUEST_PURPOSE_PROGGRESS_NUM", ", 0", "false"},
        {"CMND_GET_QUEST_PURPOSE_PROGGRESS_ITEM", "", "false"},
    };
    for (const auto& c : cases) EXPECT_EQ(lua.Run(c.command, c.args), c.results) << c.command << c.args;
    GetQuestStatus()->SetQuestPhase(0, 3, 3);
    EXPECT_EQ(lua.Run("CMND_GET_QUEST_PURPOSE_PROGGRESS_ITEM", ", 555, 0"), "700");
    GetQuestStatus()->SetQuestPhase(0, 3, 4);  // no purpose for this state
    EXPECT_EQ(lua.Run("CMND_GET_QUEST_PURPOSE_PROGGRESS_NUM", ", 555"), "false");
    table->ClearLists();
}

TEST(QuestMenuCommands, AStatusAdditionsTypeAndItsText) {
    test::PlayDataRootFixture data;
    // Status 0x41 is reached by a conversion of type 2, status 0x42 by none.
    std::vector<AddStatusRecord> statuses = {{0x41, 0, nullptr, 0}, {0x42, 0, nullptr, 0}};
    std::vector<AddStatusTypeConvRecord> types = {{0x9001, 2, 0x41}};
    auto* table = data.Root().GetTable<GDSBattleAddStatus>(GameDataSlot::BattleAddStatus);
    table->m_infos.Init(statuses.data(), 2);
    table->m_typeConvs.Init(types.data(), 1);
    QuestMenuLua lua;
    EXPECT_EQ(lua.Run("CMND_GET_BATTLE_ADD_STATUS_PARAM", ", 65, 0"), "false");  // not loaded
    table->MarkLoaded(nullptr, 0);
    const uint32_t textId = varo::CalcNameHash("btl_add_status_type_text");
    std::vector<varo::TextInfoRecord> texts = {{"Plain", 0, textId}, {"Poison", 2, textId}};
    varo::CResText* system = data.Root().GetTable<varo::CResText>(GameDataSlot::SystemText);
    system->m_texts.Init(texts.data(), 2);
    system->m_texts.SortOnce();
    system->MarkLoaded(nullptr, 0);

    const struct {
        const char* args;
        const char* results;
    } cases[] = {
        {", 65, 0", "2"},       {", 65, 1", "Poison"}, {", 66, 0", "-1"}, {", 66, 1", ""},
        {", 65, 2", "true"},  // another field: nothing pushed
        {", 67, 0", "false"},  {", 0, 0", "false"},    {", 65", "false"},
    };
    for (const auto& c : cases) EXPECT_EQ(lua.Run("CMND_GET_BATTLE_ADD_STATUS_PARAM", c.args), c.results) << c.args;
    system->ClearLists();
    system->ClearLoaded();
    table->ClearLists();
    table->ClearLoaded();
}

TEST(QuestMenuCommands, CastleLevelAndMenus) {
    test::PlayDataRootFixture data;
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"kingdom_castle_level", 5}});
    QuestMenuLua lua;
    const uint32_t level = varo::CalcNameHash("kingdom_castle_level");
    SetGlobalByteFlag(&level, 3);
    EXPECT_EQ(lua.Run("CMND_GET_KINGDOM_LEVEL"), "3");
    SetGlobalByteFlag(&level, 7);
    EXPECT_EQ(lua.Run("CMND_GET_KINGDOM_LEVEL"), "4");
    // No menu controller: nothing is open; opening a layer still tells the script true.
    EXPECT_EQ(lua.Run("CMND_IS_EXIST_MENU", ", " + std::to_string(varo::CalcNameHash("main_menu"))), "false");
    EXPECT_EQ(lua.Run("CMND_IS_EXIST_MENU"), "false");
    EXPECT_EQ(lua.Run("CMND_ACTIV_MENU", ", 1, 2, 1"), "true");
    EXPECT_EQ(lua.Run("CMND_ACTIV_MENU", ", 1, 2"), "false");
    EXPECT_EQ(lua.Run("CMND_IS_NOW_PURPUSE_CAPTION_UPDATE"), "false");
    EXPECT_EQ(lua.Run("CMND_RESERVE_QUEST_CAPTION"), "true");

    // A building's name is its kingdom word; a building without one, or none, reads empty.
    const std::string forge = ", " + std::to_string(varo::CalcNameHash("kbld_forge"));
    EXPECT_EQ(lua.Run("CMND_GET_BUILDING_NAME", forge), "");  // no kingdom table
    test::KingdomTables kingdom(data);
    kingdom.AddBuilding("kbld_forge", 2, 3).secondHash = varo::CalcNameHash("name_forge");
    kingdom.AddBuilding("kbld_well", 2, 3);
    kingdom.Install();
    varo::NounInfoRecord word{};
    word.forms[0] = "Forge";
    word.idHash = varo::CalcNameHash("name_forge");
    varo::CResText* words = data.Root().GetTable<varo::CResText>(GameDataSlot::KingdomText);
    words->m_nouns.Init(&word, 1);
    words->MarkLoaded(nullptr, 0);
    EXPECT_EQ(lua.Run("CMND_GET_BUILDING_NAME", forge), "Forge");
    EXPECT_EQ(lua.Run("CMND_GET_BUILDING_NAME", ", " + std::to_string(varo::CalcNameHash("kbld_well"))), "");
    EXPECT_EQ(lua.Run("CMND_GET_BUILDING_NAME", ", 12345"), "");
    words->ClearLists();
    words->ClearLoaded();
}

// An ability counts once its learned flag is set: true and its first three values; otherwise,
// and for an unknown ability, false and zeros; no argument also fails the call.
TEST(QuestMenuCommands, AKingdomAbilityIsEnabledOnceLearned) {
    test::PlayDataRootFixture data;
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"ktech_learned", 6}});
    QuestMenuLua lua;
    const std::string tech = ", " + std::to_string(varo::CalcNameHash("ktech_a"));
    EXPECT_EQ(lua.Run("CMND_IS_ENABLE_KINGDOM_ABILITY", tech), "false|0|0|0");  // no kingdom table
    test::KingdomTables kingdom(data);
    KingdomAbilityRecord& ability = kingdom.AddAbility("ktech_a", nullptr, "ktech_learned", -2, 300);
    ability.value5 = 40;
    kingdom.Install();
    EXPECT_EQ(lua.Run("CMND_IS_ENABLE_KINGDOM_ABILITY", tech), "false|0|0|0");
    const uint32_t learned = varo::CalcNameHash("ktech_learned");
    SetGlobalBitFlag(&learned, 1);
    EXPECT_EQ(lua.Run("CMND_IS_ENABLE_KINGDOM_ABILITY", tech), "true|4294967294|40|300");
    EXPECT_EQ(lua.Run("CMND_IS_ENABLE_KINGDOM_ABILITY", ", 12345"), "false|0|0|0");
    EXPECT_EQ(lua.Run("CMND_IS_ENABLE_KINGDOM_ABILITY"), "false|0|0|0");
}

}  // namespace
}  // namespace vesk
