// The character, party recovery, request and army reserve commands through the script dispatch:
// ids by handle, the request result pair replaced in the named values, the current request read
// once, the quest a purpose item was handed over for, a funya joining the party in a free squad
// slot, the request runs bounded by their counts and arrays, MP refilled to the maximum, the
// mission an army flag of the field offers, and the answers without a table, a field or a battle.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/command/general/lua_command_general.h"
#include "game/data/army/army_config.h"
#include "game/data/army/army_mission_info.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/kingdom/kingdom_tables.h"
#include "game/data/request_config.h"
#include "game/object/property_values.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/quest_status.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Calls script commands through a real Lua state and compares everything they return as one
// comma-joined string. The fixture sets up two characters, the named values and the parameter
// records, while the request table is filled only when a test asks for it, so the answers before
// loading can be checked as well. Tests that need a battle table, a world or missions install
// local ones, and must detach them before those locals go out of scope.
class PartyRequestCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PropertyValues::Create(8));
        // Both levels hold the same values, so no test depends on how a level in between is worked
        // out.
        m_battle.level1[0] = m_battle.level99[0] = 100;
        m_battle.level1[1] = m_battle.level99[1] = 40;
        // Four parameter records share two base characters: 0x7101 and 0x7103 use 0x6101, the
        // other two use 0x6102. Only 0x7103 has craft data, which decides the kingdom resident
        // lookups.
        m_data.SetCharaParams({{0x7101, 0x6101, &m_battle, nullptr, nullptr, nullptr, nullptr},
                               {0x7102, 0x6102, &m_battle, nullptr, nullptr, nullptr, nullptr},
                               {0x7103, 0x6101, &m_battle, &m_craft, nullptr, nullptr, nullptr},
                               {0x7104, 0x6102, &m_battle, nullptr, nullptr, nullptr, nullptr}});
        m_data.SetCharaBases({0x6101, 0x6102});
        // The first argument picks the group a character belongs to: 0 for the hero, 1 for funyas,
        // and 3 for the kingdom residents created in a later test.
        m_hero = CreateCharaStatus(0, 0x7101, 1);
        m_funya = CreateCharaStatus(1, 0x7102, 1);
        ASSERT_TRUE(m_hero);
        ASSERT_TRUE(m_funya);
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        // This direct call on the new state provides the global function of the same name that the
        // code built in Run calls.
        funcLuaCommand(L);
    }
    void TearDown() override {
        lua_close(L);
        GDSRequestConfig* requests = m_data.Root().GetTable<GDSRequestConfig>(GameDataSlot::RequestConfig);
        // Runs after each test, whether or not LoadRequests was called, and empties the lists
        // while the vectors behind them still exist.
        requests->ClearLists();
        m_data.Unload(GameDataSlot::RequestConfig);
        PropertyValues::Release();
    }
    // Kept out of SetUp so that a test can first see the answers of a table that is not ready. The
    // table counts as ready only after the MarkLoaded at the end.
    void LoadRequests() {
        // Request 0x300: values A 9, B 2, C 3, D 4, E 5, flag F, three general ids from index 1.
        m_requests = {{0x300, 9, 1, 3, 2, 3, 4, 5, 1, 0}};
        // The record's run starts at index 1, so 100 lies outside it. An answer of 100 for index 0
        // would mean the start was ignored.
        m_requestIds = {100, 101, 102, 103};
        // This run starts at position 2 and has 2 entries, which are the ids 9 and 10 below.
        m_selects = {{0x500, 2, 2}};
        m_itemIds = {7, 8, 9, 10};
        GDSRequestConfig* table = m_data.Root().GetTable<GDSRequestConfig>(GameDataSlot::RequestConfig);
        table->m_requests.Init(m_requests.data(), 1);
        table->m_requestIds.Init(m_requestIds.data(), static_cast<uint32_t>(m_requestIds.size()));
        table->m_selectItemTables.Init(m_selects.data(), 1);
        table->m_itemTableIds.Init(m_itemIds.data(), static_cast<uint32_t>(m_itemIds.size()));
        table->MarkLoaded(nullptr, 0);
    }
    // Runs one command and joins all its results with commas. No result gives an empty string, and
    // a value that is neither boolean nor number gives "?". Numbers are cut to whole ones, so a
    // fraction would not show in a comparison.
    std::string Run(const char* command, const std::string& args = "") {
        const std::string code =
            "return funcLuaCommand(" + std::to_string(varo::CalcNameHash(command)) + (args.empty() ? "" : "," + args) + ")";
        // The stack is emptied first because the loop below takes everything on it as a result of
        // this call.
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        std::string out;
        for (int i = 1; i <= lua_gettop(L); ++i) {
            if (!out.empty()) out += ",";
            // lua_isnumber also accepts strings that read as numbers, so a numeric string comes
            // out the same as a number.
            if (lua_isboolean(L, i)) out += lua_toboolean(L, i) ? "true" : "false";
            else if (lua_isnumber(L, i)) out += std::to_string(static_cast<int64_t>(lua_tonumber(L, i)));
            else out += "?";
        }
        return out;
    }
    // Results are printed in decimal, so expected ids must be too: N(0x7101) is "28929".
    static std::string N(uint32_t value) { return std::to_string(value); }

    // Declared first and so destroyed last, after the record vectors below. Lists filled from
    // those vectors therefore have to be emptied in TearDown.
    test::PlayDataRootFixture m_data;
    BattleParamRecord m_battle{};
    CraftParamRecord m_craft{};
    CharaHandle m_hero;
    CharaHandle m_funya;
    std::vector<RequestRecord> m_requests;
    std::vector<int32_t> m_requestIds;
    std::vector<SelectItemTableRecord> m_selects;
    std::vector<int32_t> m_itemIds;
    lua_State* L = nullptr;
};

TEST_F(PartyRequestCommands, CharacterIdsByHandleAndParameter) {
    EXPECT_EQ(Run("CMND_GET_PARAM_ID_FROM_CHARA_HANDLE", N(m_hero.value)), N(0x7101));
    // An unknown handle gives a bare true, not false or 0, so a script cannot take any number it
    // gets for an error code.
    EXPECT_EQ(Run("CMND_GET_PARAM_ID_FROM_CHARA_HANDLE", "12345"), "true") << "no record: nothing";
    EXPECT_EQ(Run("CMND_GET_CHARA_ID_FROM_CARAM_PARAM_ID", N(0x7102)), N(0x6102));
    EXPECT_EQ(Run("CMND_GET_CHARA_ID_FROM_CARAM_PARAM_ID", "0"), "false");
    EXPECT_EQ(Run("CMND_GET_FUNYA_CHARA_HDL_FROM_PARAM_ID", N(0x7102)), N(m_funya.value));
    // 0x7101 does have a character, the hero, so the 0 shows that the search is limited to funyas.
    EXPECT_EQ(Run("CMND_GET_FUNYA_CHARA_HDL_FROM_PARAM_ID", N(0x7101)), "0") << "not a funya";
    EXPECT_EQ(Run("CMND_GET_FUNYA_CHARA_HDL_FROM_PARAM_ID"), "0");

    EXPECT_EQ(Run("CMND_GET_PARAM_ID_FROM_KINGDOM_CHARA_HANDLE", "0"), "0") << "no resident yet";
    ASSERT_TRUE(CreateCharaStatus(3, 0x7101, 1));  // a resident without kingdom data
    ASSERT_TRUE(CreateCharaStatus(3, 0x7103, 1));
    // The resident without craft data still takes up index 0 and answers 0. It is not skipped,
    // which is why 0x7103 is found at index 1.
    EXPECT_EQ(Run("CMND_GET_PARAM_ID_FROM_KINGDOM_CHARA_HANDLE", "0"), "0");
    EXPECT_EQ(Run("CMND_GET_PARAM_ID_FROM_KINGDOM_CHARA_HANDLE", "1"), N(0x7103));
    EXPECT_EQ(Run("CMND_GET_PARAM_ID_FROM_KINGDOM_CHARA_HANDLE", "107"), "0");
    EXPECT_EQ(Run("CMND_GET_PARAM_ID_FROM_KINGDOM_CHARA_HANDLE", "-1"), "0");
    EXPECT_EQ(Run("CMND_GET_PARAM_ID_FROM_KINGDOM_CHARA_HANDLE"), "0");
}

TEST_F(PartyRequestCommands, AFunyaJoinsThePartyInTheFirstFreeSquadSlot) {
    EXPECT_EQ(Run("CMND_ADD_PARTY_FUNYA", N(0x7102)), "false");  // the value is required
    EXPECT_EQ(Run("CMND_ADD_PARTY_FUNYA", "0, 1"), "false");
    EXPECT_EQ(Run("CMND_ADD_PARTY_FUNYA", "12345, 1"), "false");  // no parameter record
    CGDDPartyStatus& party = m_data.Data().partyStatus;
    // The funya made in SetUp exists as a character but holds no squad slot, so slot 1 is still
    // free.
    EXPECT_EQ(party.FindPartyFunyaByTeam(1), nullptr);
    // The second argument becomes the level of the new character. The hero already uses 0x7101,
    // which does not keep a funya from being created with it.
    EXPECT_EQ(Run("CMND_ADD_PARTY_FUNYA", N(0x7101) + ", 4"), "true");
    const PARTY_FUNYA_INFO_P* squad = party.FindPartyFunyaByTeam(1);
    ASSERT_NE(squad, nullptr);
    EXPECT_EQ(GetCharaStatusParam(squad->charaHdl)->paramId, 0x7101u);
    EXPECT_EQ(GetCharaStatus(squad->charaHdl)->status->nowLv, 4);
    EXPECT_EQ(Run("CMND_ADD_PARTY_FUNYA", N(0x7103) + ", 4"), "true");
    EXPECT_NE(party.FindPartyFunyaByTeam(2), nullptr);

    // With every slot held the next one joins without a slot, unless a squad entry without a slot
    // is already there: then nothing joins.
    auto& squads = party.m_InfoPermanent.partyFunyaList.m_buffer;
    // The two joins above took slots 1 and 2. These entries hold 3 and 4, and the last one has
    // slot 0, which marks a squad entry without a slot.
    squads[2] = {m_funya, 3};
    squads[3] = {m_funya, 4};
    squads[4] = {m_funya, 0};
    CGDDCharaStatus& charas = m_data.Data().charaStatus;
    // The command answers true although nobody joins, so only the character list shows that it did
    // nothing.
    EXPECT_EQ(Run("CMND_ADD_PARTY_FUNYA", N(0x7104) + ", 4"), "true");
    EXPECT_FALSE(charas.HasCharaOfParam(1, 0x7104));
    // Slots 1 to 4 stay held. With the slotless entry gone, the same call now creates the
    // character.
    squads[4] = {};
    EXPECT_EQ(Run("CMND_ADD_PARTY_FUNYA", N(0x7104) + ", 4"), "true");
    EXPECT_TRUE(charas.HasCharaOfParam(1, 0x7104));
    EXPECT_EQ(party.FindPartyFunyaByTeam(0), nullptr);  // joined without a slot
}

TEST_F(PartyRequestCommands, RequestResultsAreReplacedAndTheCurrentRequestIsReadOnce) {
    EXPECT_EQ(Run("CMND_SET_REQUEST_RESULT", "5,1"), "true");
    // 258 is 256 + 2, so its low byte is 2.
    EXPECT_EQ(Run("CMND_SET_REQUEST_RESULT", "6,258"), "true");
    EXPECT_EQ(PropertyValues::GetInt("IsRequestSuccess_request_id"_h), 6);
    EXPECT_EQ(PropertyValues::GetInt("IsRequestSuccess_request_val"_h), 2) << "the low 8 bits";
    // Two calls that each added their own id and value would leave four entries.
    EXPECT_EQ(PropertyValues::GetList()->GetCount(), 2u) << "one pair";
    EXPECT_EQ(Run("CMND_RESET_REQUEST_RESULT"), "true");
    EXPECT_EQ(PropertyValues::Get("IsRequestSuccess_request_id"_h), nullptr);

    PropertyValues::Put("gds_request_id"_h, 0, varo::ParamValue::UInt(0x300));
    PropertyValues::Put("gds_request_textId"_h, 0, varo::ParamValue::UInt(0x44));
    EXPECT_EQ(Run("CMND_GET_CURRENT_REQUEST_INFO"), "false") << "table not ready; the values are read";
    LoadRequests();
    // The failed call above already took both values out, so they have to be put in again.
    PropertyValues::Put("gds_request_id"_h, 0, varo::ParamValue::UInt(0x300));
    PropertyValues::Put("gds_request_textId"_h, 0, varo::ParamValue::UInt(0x44));
    // The order differs from the record's: after the ids 0x300 and 0x44 comes E, then B, C and D,
    // with A last.
    EXPECT_EQ(Run("CMND_GET_CURRENT_REQUEST_INFO"), "768,68,5,2,3,4,true,false,3,9");
    EXPECT_EQ(Run("CMND_GET_CURRENT_REQUEST_INFO"), "false") << "removed by the first read";
}

TEST_F(PartyRequestCommands, TheHandedOverQuestIsReadOnceWithItsProgress) {
    PropertyValues::Put("hand_over_questPurposeItem"_h, 0, varo::ParamValue::UInt(555));
    EXPECT_EQ(Run("CMND_GET_HAND_OVER_QUEST_PURPOSE_ITEM"), "false") << "no quest table; the value is read";
    // The value is used up even when the lookup fails, so a stale quest cannot turn up in a later
    // call.
    EXPECT_EQ(PropertyValues::Get("hand_over_questPurposeItem"_h), nullptr);
    m_data.SetQuests({{555, 0}});
    // The phase set here is the second number of the answer below.
    GetQuestStatus()->SetQuestPhase(0, 0, 4);
    PropertyValues::Put("hand_over_questPurposeItem"_h, 0, varo::ParamValue::UInt(555));
    EXPECT_EQ(Run("CMND_GET_HAND_OVER_QUEST_PURPOSE_ITEM"), "555,4");
    EXPECT_EQ(Run("CMND_GET_HAND_OVER_QUEST_PURPOSE_ITEM"), "false") << "removed by the first read";
    PropertyValues::Put("hand_over_questPurposeItem"_h, 0, varo::ParamValue::UInt(556));
    EXPECT_EQ(Run("CMND_GET_HAND_OVER_QUEST_PURPOSE_ITEM"), "false") << "no such quest";
}

TEST_F(PartyRequestCommands, RequestRunsAreBounded) {
    EXPECT_EQ(Run("CMND_GET_REQUEST_GENERAL_ID", "768,0"), "false") << "table not ready";
    LoadRequests();
    EXPECT_EQ(Run("CMND_GET_REQUEST_GENERAL_ID", "768,0"), "101");
    // Start 1 plus index 2 is position 3, the last id of the run.
    EXPECT_EQ(Run("CMND_GET_REQUEST_GENERAL_ID", "768,2"), "103");
    // Index 3 equals the count, so it is the first one refused.
    EXPECT_EQ(Run("CMND_GET_REQUEST_GENERAL_ID", "768,3"), "false") << "past the count";
    EXPECT_EQ(Run("CMND_GET_REQUEST_GENERAL_ID", "768,-1"), "false") << "a negative index is past it too";
    EXPECT_EQ(Run("CMND_GET_REQUEST_GENERAL_ID", "0,0"), "false");
    // The answer is the run's start and count. A script passes the start on to the data command
    // together with an index.
    EXPECT_EQ(Run("CMND_GET_REQUEST_SELECT_ITEM_TABLE_INFO", N(0x500)), "2,2");
    EXPECT_EQ(Run("CMND_GET_REQUEST_SELECT_ITEM_TABLE_INFO", "0"), "false");
    // Position 2 plus index 1 is entry 3, the id 10. The call carries no table id, so the run's
    // count plays no part and only the array's end limits it.
    EXPECT_EQ(Run("CMND_GET_REQUEST_SELECT_ITEM_TABLE_DATA", "2,1"), "10");
    EXPECT_EQ(Run("CMND_GET_REQUEST_SELECT_ITEM_TABLE_DATA", "2,2"), "false") << "past the array";
    // 65536 is 0x10000, whose low 16 bits are 0, so the call reads entry 0 + 1, which is 8.
    EXPECT_EQ(Run("CMND_GET_REQUEST_SELECT_ITEM_TABLE_DATA", "65536,1"), "8") << "the position is 16 bits";
}

TEST_F(PartyRequestCommands, MpRefillsAndNoFieldOrBattleMeansNothingToDo) {
    CBtlCharaDataTable table;
    CBtlCharaDataTable* previous = SetBtlCharaDataTable(&table);
    // The party member below must name this same id 3 and the same handle, since the refill goes
    // through the party to reach the battle data.
    ASSERT_TRUE(table.BindBtlCharaData(3, m_hero));
    PartyMemberWork& member = m_data.Data().partyStatus.work.members[0];
    member.handle = m_hero;
    member.battleDataId = 3;
    BtlCharaData& data = *table.GetBtlCharaData(3);
    ASSERT_GT(data.maxMp, 0u);
    // MP is lowered first so that the refill has something to change.
    table.SetMp(3, 1.0f);
    EXPECT_EQ(Run("CMND_RECOVERY_ALL_PARTY_MP"), "true");
    EXPECT_EQ(data.curMp, static_cast<float>(data.maxMp));
    EXPECT_EQ(Run("CMND_RECOVERY_ALL_PARTY_STATUS"), "true") << "no added-status table";
    // The hero has battle data bound in the table, but that alone does not make a battle
    // character, so setting and removing a status both answer false.
    EXPECT_EQ(Run("CMND_SET_ADD_STATUS", N(m_hero.value) + ",1"), "false") << "no battle character";
    EXPECT_EQ(Run("CMND_DEL_ADD_STATUS", N(m_hero.value) + ",1"), "false");
    EXPECT_EQ(Run("CMND_RESERVE_ARMY_BATTLE", "'mission_a'"), "false") << "no field";
    // The member's id 3 refers to the local table, so it is cleared before that table is taken out
    // of use.
    member = PartyMemberWork{};
    SetBtlCharaDataTable(previous);
}

TEST_F(PartyRequestCommands, AnArmyFlagTellsItsMissionAndTheMissionsLevel) {
    const char* const kCmd = "CMND_GET_CURENT_ARMY_MISSION_FLAG_INFO";
    EXPECT_EQ(Run(kCmd, "0x51"), "false") << "no field";
    CScnGameWorld world;
    CScnGameWorld* previous = SetScnGameWorld(&world);
    MapObjectTables* tables = world.GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    ArmyMissionFlagRecord flags[2] = {};
    flags[0].id = 0x51;
    flags[1].id = 0x52;
    ArmyBattleMissionRecord mission{};
    // The first value is the key that the slots' mission ids are matched against: 0xA01 is the
    // 2561 in the expected answer.
    mission.v1 = 0xA01;
    mission.v13 = 27;  // the recommended level
    auto& missions = *m_data.Root().GetTable<GDSArmyBattleMissionInfo>(GameDataSlot::ArmyBattleMissionConfig);
    missions.m_missions.Init(&mission, 1);
    missions.MarkLoaded(nullptr, 0);
    // Slot 3 holds flag 0x51 with the mission; slot 5 the same flag with another; slot 7 flag
    // 0x52 with a mission the table lacks.
    tables->armyFlags.records[3].data = &flags[0];
    tables->armyFlags.records[3].missionId = 0xA01;
    // The table has no mission 0xA02, so if this slot were used in place of slot 3 the answer
    // would be false instead of 2561,27.
    tables->armyFlags.records[5].data = &flags[0];
    tables->armyFlags.records[5].missionId = 0xA02;
    tables->armyFlags.records[7].data = &flags[1];
    tables->armyFlags.records[7].missionId = 0xA09;
    struct Case {
        const char* args;
        const char* expected;
    };
    // No slot holds flag 0x53. The last three cases are a zero id, a string that is not a number
    // and a missing argument.
    for (const Case& c : {Case{"0x51", "2561,27"}, Case{"0x52", "false"}, Case{"0x53", "false"}, Case{"0", "false"},
                          Case{"'x'", "false"}, Case{"", "false"}}) {
        EXPECT_EQ(Run(kCmd, c.args), c.expected) << c.args;
    }
    // The list was set up on the local mission record, so it is emptied before that record goes
    // out of scope.
    missions.ClearLists();
    m_data.Unload(GameDataSlot::ArmyBattleMissionConfig);
    // The world and its flag slots are still in place, so this false comes from the mission table
    // alone.
    EXPECT_EQ(Run(kCmd, "0x51"), "false") << "no mission table";
    // The world was declared before the flags array and outlives it, so the slots must stop
    // pointing at the flags first.
    for (ArmyMissionFlagInfo& slot : tables->armyFlags.records) slot.data = nullptr;
    // The world is a local too, so the previous one must be current again before it is destroyed.
    SetScnGameWorld(previous);
}

}  // namespace
}  // namespace vesk
