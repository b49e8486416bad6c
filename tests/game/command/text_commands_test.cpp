// The text commands of scripts: table texts by id, tag replacement with the language tag and the
// bounded tag list, number texts, nouns in the base form of the language, the decimal mark and
// the language values, with missing arguments and missing texts.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "engine/app/app_init.h"
#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "game/command/general/lua_command_general.h"
#include "game/data/text_map.h"
#include "tools/cfgwriter/writer.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

class TextCommandLua {
public:
    TextCommandLua() : m_state(luaL_newstate()) { funcLuaCommand(m_state); }
    ~TextCommandLua() { lua_close(m_state); }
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

std::string Id(const char* name) {
    return ", " + std::to_string(varo::CalcNameHash(name));
}

class TextCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        language = varo::GetGameLanguage();
        variant = varo::GetGameLanguageVariant();
        varo::SetGameLanguage(1, -1);
    }
    void TearDown() override { varo::SetGameLanguage(language, variant); }
    int32_t language = 0;
    int32_t variant = 0;
    test::PlayDataRootFixture data;
    TextCommandLua lua;
};

TEST_F(TextCommandsTest, TableTextsById) {
    data.SetTexts(GameDataSlot::SystemText, {{"sys_hello", "Hello"}});
    EXPECT_EQ(lua.Run("CMND_TEXT_GET", Id("sys_hello")), "Hello");  // any table, the system texts among them
    EXPECT_EQ(lua.Run("CMND_TEXT_GET", Id("sys_hello") + ", 1"), "");  // another variant
    EXPECT_EQ(lua.Run("CMND_TEXT_GET", Id("missing")), "");
    EXPECT_EQ(lua.Run("CMND_IS_TEXT_AVAILABLE", Id("sys_hello")), "true");
    EXPECT_EQ(lua.Run("CMND_IS_TEXT_AVAILABLE", Id("missing")), "false");
    EXPECT_EQ(lua.Run("CMND_IS_TEXT_AVAILABLE"), "false");
    EXPECT_EQ(lua.Run("CMND_SYSTEM_TEXT_GET", Id("sys_hello")), "Hello");
    EXPECT_EQ(lua.Run("CMND_SYSTEM_TEXT_GET"), "false");
    EXPECT_EQ(lua.Run("CMND_SYSTEM_NOUN_GET"), "false");
    EXPECT_EQ(lua.Run("CMND_SYSTEM_NOUN_GET", Id("missing")), "");
    EXPECT_EQ(lua.Run("CMND_KINGDOM_NOUN_GET"), "false");
    EXPECT_EQ(lua.Run("CMND_GET_TALKER_CHARA_NAME"), "false");
    EXPECT_EQ(lua.Run("CMND_GET_TALKER_CHARA_NAME", Id("nobody")), "");
    EXPECT_EQ(lua.Run("CMND_GET_TALKER_NAME_ID", Id("sys_hello") + ", 0"), "0|0|false");  // no text map holds it
    EXPECT_EQ(lua.Run("CMND_GET_TALKER_NAME_ID", Id("sys_hello")), "false");
}

TEST_F(TextCommandsTest, TalkersComeFromTheTalkTextMaps) {
    cfgw::Writer w;
    w.Entry("TEXT_WASHA_MAP_BEGIN").Int(1);
    w.Entry("TEXT_WASHA_MAP").Hash("npc_talk_1").Int(2).Hash("GUIDE").Int(1).Hash("NAME").Str("vo_a");
    w.Entry("TEXT_WASHA_MAP_END");
    const std::vector<uint8_t> image = w.Build();
    GDSTextMap* npcMap = data.Root().GetTable<GDSTextMap>(GameDataSlot::NpcTextMap);
    ASSERT_NE(npcMap, nullptr);
    ASSERT_TRUE(LoadTextMap(npcMap, 7, image.data(), static_cast<uint32_t>(image.size())));
    const std::string guide = std::to_string(varo::CalcNameHash("GUIDE"));
    const std::string name = std::to_string(varo::CalcNameHash("NAME"));
    EXPECT_EQ(lua.Run("CMND_GET_TALKER_NAME_ID", Id("npc_talk_1") + ", 2"), guide + "|" + name + "|true");
    EXPECT_EQ(lua.Run("CMND_GET_TALKER_NAME_ID", Id("npc_talk_1") + ", 258"), guide + "|" + name + "|true");  // low 8 bits
    EXPECT_EQ(lua.Run("CMND_GET_TALKER_NAME_ID", Id("npc_talk_1") + ", 1"), "0|0|false");
    ReleaseTextMap(7, npcMap);
}

TEST_F(TextCommandsTest, TagsAreReplacedWithinTheEightEntryList) {
    // The language tag comes first; the pairs follow; "Cap" stays the font's capital tag.
    EXPECT_EQ(lua.Run("CMND_TEXT_CONVERT", ", '<LG>: <A> and <B><Cap>', 0" + Id("A") + ", 'one'" + Id("B") + ", 'two'"),
              "en: one and two<Cap>");
    std::string sevenPairs;
    for (const char* tag : {"T1", "T2", "T3", "T4", "T5", "T6", "T7"}) sevenPairs += Id(tag) + ", 'x'";
    // Seven pairs fill the list with the language tag: "Cap" no longer fits and is removed as an
    // unknown tag would be.
    EXPECT_EQ(lua.Run("CMND_TEXT_CONVERT", ", '<T7>[<Cap>]', 0" + sevenPairs), "x[]");
    std::string eightPairs = sevenPairs + Id("T8") + ", 'y'";
    EXPECT_EQ(lua.Run("CMND_TEXT_CONVERT", ", '<T7><T8>', 0" + eightPairs), "x");  // past the list
    EXPECT_EQ(lua.Run("CMND_TEXT_CONVERT", ", 'text', 0" + Id("A")), "false");  // too few
    EXPECT_EQ(lua.Run("CMND_TEXT_CONVERT", ", nil, 0" + Id("A") + ", 'a'"), "false");  // no text
}

TEST_F(TextCommandsTest, NumberTextsAndNouns) {
    EXPECT_EQ(lua.Run("CMND_MAKE_NUM_TEXT", ", 'Got <NUM> coins', 'NUM', 12"), "Got 12 coins");
    EXPECT_EQ(lua.Run("CMND_MAKE_NUM_TEXT", ", 'Got <NUM> coins', 'NUM', 12, true"), "Got 12 coins");
    EXPECT_EQ(lua.Run("CMND_MAKE_NUM_TEXT", ", 'Got <NUM> coins', 'NUM', 12, false"), "Got <NUM> coins");
    EXPECT_EQ(lua.Run("CMND_MAKE_NUM_TEXT", ", 'Got <NUM>', 'NUM'"), "");  // too few: the empty text
    // A plain noun in the base form: English writes the noun itself, capitalised for the font.
    const std::string noun = lua.Run("CMND_MAKE_NOUN_TEXT", ", 'sword'");
    EXPECT_NE(noun.find("sword"), std::string::npos) << noun;
    EXPECT_EQ(lua.Run("CMND_MAKE_NOUN_TEXT"), "");
}

TEST_F(TextCommandsTest, DecimalMarkAndLanguage) {
    EXPECT_EQ(lua.Run("CMND_GET_LANGUAGE_CODE"), "1");
    EXPECT_EQ(lua.Run("CMND_RESOLVE_NUMBER_TEXT_DECIMAL_COMMA", ", '1.5'"), "1.5");
    EXPECT_EQ(lua.Run("CMND_RESOLVE_NUMBER_TEXT_DECIMAL_COMMA", ", 1.5"), "false");  // a number is refused
    varo::SetGameLanguage(0, -1);
    EXPECT_EQ(lua.Run("CMND_RESOLVE_NUMBER_TEXT_DECIMAL_COMMA", ", '1.5'"), "1.5");
    varo::SetGameLanguage(2, -1);
    EXPECT_EQ(lua.Run("CMND_RESOLVE_NUMBER_TEXT_DECIMAL_COMMA", ", '1.5 and 2.25'"), "1,5 and 2,25");
    varo::SetGameLanguage(3, 0);
    EXPECT_EQ(lua.Run("CMND_GET_REGION_CODE"), "0");
    EXPECT_EQ(lua.Run("CMND_RESOLVE_NUMBER_TEXT_DECIMAL_COMMA"), "false");
}

// A skill word by id (kind 22) named in a text with its count; an unknown id leaves the text.
TEST_F(TextCommandsTest, GameDataNounsAreNamedByKindAndId) {
    varo::NounInfoRecord fire{};
    fire.forms[0] = "Fire";
    fire.forms[1] = "Fires";
    fire.idHash = varo::CalcNameHash("w_fire");
    varo::CResText& skills = *data.Root().GetTable<varo::CResText>(GameDataSlot::BattleSkillText);
    skills.m_nouns.Init(&fire, 1);
    skills.MarkLoaded(nullptr, 0);
    EXPECT_EQ(lua.Run("CMND_GAMEDATA_NOUN_TYPE_CONVERT", ", '<N> <IF_SGL N><S><ELSE_NOT_SGL><PLR_S><ENDIF_SGL>', 22, 'S'" +
                                                             Id("w_fire") + ", nil, 2, 1, 'N'"),
              "2 <Cap>Fires</Cap>");
    EXPECT_EQ(lua.Run("CMND_GAMEDATA_NOUN_TYPE_CONVERT", ", 'use <S>', 22, 'S'" + Id("w_ice")), "use <S>");
    EXPECT_EQ(lua.Run("CMND_GAMEDATA_NOUN_TYPE_CONVERT", ", 'use <S>', 22, 'S'"), "");  // too few: the empty text
    EXPECT_EQ(lua.Run("CMND_GAMEDATA_NOUN_TYPE_CONVERT", ", nil, 22, 'S'" + Id("w_fire")), "false");
}

// A system word (id and variant) under the noun tag of the text, with its count; a missing word, too
// few arguments and a missing text or noun.
TEST_F(TextCommandsTest, SystemNounsAreWrittenIntoTheText) {
    varo::NounInfoRecord coin{};
    coin.forms[0] = "coin";
    coin.forms[1] = "coins";
    coin.idHash = varo::CalcNameHash("sys_coin");
    varo::CResText& system = *data.Root().GetTable<varo::CResText>(GameDataSlot::SystemText);
    system.m_nouns.Init(&coin, 1);
    system.MarkLoaded(nullptr, 0);
    struct Case {
        std::string args;
        std::string expected;
    } cases[] = {
        {", 'got <N> <IF_SGL N><S><ELSE_NOT_SGL><PLR_S><ENDIF_SGL>', 'S'" + Id("sys_coin") +
             ", 0, nil, 3, 0, 'N'",
         "got 3 coins</Cap>"},
        {", 'a <S>', 'S'" + Id("sys_coin") + ", 0, nil, 1, 1", "a <Cap>coin</Cap>"},
        {", 'a <S>', 'S'" + Id("sys_coin") + ", 1", ""},  // no word in that variant: the empty text
        {", 'a <S>', 'S'" + Id("sys_coin"), ""},  // too few arguments: the empty text
        {", nil, 'S'" + Id("sys_coin") + ", 0", "false"},
        {", 'a <S>', nil" + Id("sys_coin") + ", 0", "false"},
    };
    for (const Case& c : cases) EXPECT_EQ(lua.Run("CMND_NOUN_INFO_CONVERT", c.args), c.expected) << c.args;
}

}  // namespace
}  // namespace vesk
