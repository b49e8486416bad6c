// The quest, travel and text sequence commands: the ship and airship request bytes (1 for true,
// 2 for false, 0 without the world), the hand-over item value, texts no table holds, the
// argument rules of the quest progress, the navigated quest put aside and brought back, tags
// replaced in a text, talk texts no table holds, item names put into a message, and a request
// posted on the request board.
#include <gtest/gtest.h>

#include <string>

#include "engine/file/class_path_resources.h"
#include "engine/foundation/hash.h"
#include "game/data/data_groups.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/tele_spot_config.h"
#include "game/data/items/zaduzorav_quest_config.h"
#include "game/object/property_values.h"
#include "game/save/quest_status.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/game/event/seq_command_harness.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

using test::SeqInt;
using test::SeqText;
using test::SeqUInt;
using varo::operator""_h;
namespace sc = seq_cmd;

class SeqQuestTextCommandsTest : public test::FieldWorldFixture {
protected:
    test::SeqCommandHarness seq;
};

TEST_F(SeqQuestTextCommandsTest, VehicleRequestsTakeOneForTrueAndTwoForFalse) {
    EXPECT_EQ(seq.Run(sc::SetShipRequestCmd, {SeqInt(1)}), 1);
    EXPECT_EQ(world->GetShipRequest(), 1);
    EXPECT_EQ(seq.Run(sc::SetShipRequestCmd, {SeqInt(0)}), 1);
    EXPECT_EQ(world->GetShipRequest(), 2);
    EXPECT_EQ(seq.Run(sc::SetAirshipRequestCmd, {SeqInt(1)}), 1);
    EXPECT_EQ(world->GetAirshipRequest(), 1);
    EXPECT_EQ(seq.Run(sc::SetAirshipRequestCmd, {SeqInt(0)}), 1);
    EXPECT_EQ(world->GetAirshipRequest(), 2);
    // No argument, or no world: int 0 and nothing changes.
    EXPECT_EQ(seq.Run(sc::SetShipRequestCmd, {}), 0);
    EXPECT_FALSE(seq.Empty());
    SetScnGameWorld(nullptr);
    EXPECT_EQ(seq.Run(sc::SetAirshipRequestCmd, {SeqInt(1)}), 0);
    SetScnGameWorld(world.get());
    EXPECT_EQ(world->GetAirshipRequest(), 2);
}

// The player's place (the ship's record) set by 10242 and 10243 is saved as the field position:
// a place with a yaw in degrees, one without (the ship keeps its yaw), the controlled member's
// place again, a teleport spot's layout point or the first spot of a map; no spot point, no
// argument or no world gives 0.
TEST_F(SeqQuestTextCommandsTest, ThePlayersPlaceIsSetAndSavedFromCoordinatesOrATeleportSpot) {
    ShipInfo* ship = world->GetMapObjects().GetShip();
    ASSERT_NE(ship, nullptr);
    const float* saved = root.Data().playData.m_Permanent.m_pos;
    std::vector<LayoutPoint> points{{0, 100, 0, 7, 8, 9, 0.25f}};
    GDSLayoutConfig& layouts = *root.Root().GetTable<GDSLayoutConfig>(GameDataSlot::TeleSpotLayoutConfig);
    layouts.m_points.Init(points.data(), 1);
    layouts.m_points.SortOnce();
    layouts.MarkLoaded(nullptr, 0);
    std::vector<TELE_SPOT_INFO> spots{{1, {"m05"_h, 0, 0, 0}, 0, nullptr, 100}};
    GDSTeleSpot& table = *root.Root().GetTable<GDSTeleSpot>(GameDataSlot::TeleSpot);
    table.m_spots.Init(spots.data(), 1);
    table.m_spots.SortOnce();
    table.MarkLoaded(nullptr, 0);

    struct Case {
        const char* name;
        varo::SequenceCommandFn command;
        std::vector<varo::ExprValue> args;
        int32_t result;
        float x, yaw;
    };
    const Case cases[] = {
        {"place and yaw", sc::SetPlayerPositionCmd, {SeqInt(3), SeqInt(1), SeqInt(-2), SeqInt(90)}, 1, 3.0f, 1.5707964f},
        {"place only", sc::SetPlayerPositionCmd, {SeqInt(5), SeqInt(1), SeqInt(-2)}, 1, 5.0f, 1.5707964f},
        {"the leader's place", sc::SetPlayerPositionCmd, {}, 1, 0.0f, 0.0f},
        {"spot", sc::WarpToTeleSpotCmd, {SeqUInt(1)}, 1, 7.0f, 0.25f},
        {"a map's spot", sc::WarpToTeleSpotCmd, {SeqText("m05")}, 1, 7.0f, 0.25f},
        {"no spot", sc::WarpToTeleSpotCmd, {SeqUInt(2)}, 0, 7.0f, 0.25f},
        {"no argument", sc::WarpToTeleSpotCmd, {}, 0, 7.0f, 0.25f},
    };
    for (const Case& c : cases) {
        ship->position.x = 99.0f;
        EXPECT_EQ(seq.Run(c.command, c.args), c.result) << c.name;
        if (c.result == 1) {
            EXPECT_FLOAT_EQ(ship->position.x, c.x) << c.name;
            EXPECT_FLOAT_EQ(saved[0], c.x) << c.name;
            EXPECT_FLOAT_EQ(saved[3], c.yaw) << c.name;
        }
    }
    SetScnGameWorld(nullptr);
    EXPECT_EQ(seq.Run(sc::SetPlayerPositionCmd, {SeqInt(1), SeqInt(1), SeqInt(1)}), 0);
    EXPECT_EQ(seq.Run(sc::WarpToTeleSpotCmd, {SeqUInt(1)}), 0);
    SetScnGameWorld(world.get());
    EXPECT_EQ(seq.Call(sc::ReportQuestCmd, {}), sc::kSeqCommandNotHandled);
    EXPECT_EQ(seq.Run(sc::ReportQuestCmd, {SeqText("no_quest")}), 1);
    table.m_spots.Clear();
    layouts.m_points.Clear();
}

TEST_F(SeqQuestTextCommandsTest, HandOverItemTextsAndQuestProgressArguments) {
    ASSERT_TRUE(PropertyValues::Create(4));
    EXPECT_EQ(seq.Run(sc::SetHandOverItemCmd, {SeqText("herb")}), 1);
    EXPECT_EQ(static_cast<uint32_t>(PropertyValues::GetInt("hand_over_questPurposeItem"_h)), "herb"_h);
    EXPECT_EQ(seq.Call(sc::SetHandOverItemCmd, {}), sc::kSeqCommandNotHandled);
    PropertyValues::Release();

    EXPECT_EQ(seq.Call(sc::GetTextCmd, {SeqText("no_text")}), sc::kSeqCommandDone);
    EXPECT_STREQ(seq.result.GetString(&seq.frame), "");
    EXPECT_EQ(seq.Call(sc::GetTextCmd, {}), sc::kSeqCommandNotHandled);

    EXPECT_EQ(seq.Run(sc::SetQuestProgressCmd, {SeqText("no_quest"), SeqInt(2)}), 1);
    EXPECT_EQ(seq.Call(sc::SetQuestProgressCmd, {SeqText("no_quest")}), sc::kSeqCommandNotHandled);
}

TEST_F(SeqQuestTextCommandsTest, ANavigatedQuestIsPutAsideAndComesBack) {
    root.SetQuests({{"q_main"_h, 0}, {"q_side"_h, 0}});
    CGDDQuestStatus& quests = *GetQuestStatus();
    quests.m_Permanent.QuestNaviId = varo::hash32{"q_main"_h};
    EXPECT_EQ(seq.Run(sc::SetNavigatedQuestCmd, {SeqText("q_side")}), 1);
    EXPECT_EQ(quests.m_Permanent.QuestNaviId.value, "q_side"_h);
    EXPECT_EQ(seq.Run(sc::SetNavigatedQuestCmd, {SeqText("q_unknown")}), 1);  // not a quest: the aside comes back
    EXPECT_EQ(quests.m_Permanent.QuestNaviId.value, "q_main"_h);
    EXPECT_EQ(seq.Run(sc::SetNavigatedQuestCmd, {}), 1);  // nothing put aside any more
    EXPECT_EQ(quests.m_Permanent.QuestNaviId.value, "q_main"_h);
    EXPECT_EQ(quests.m_savedNaviId.value, 0u);
    quests.m_Permanent.QuestNaviId = varo::hash32{};
}

TEST_F(SeqQuestTextCommandsTest, TextsGetTheirTagsAndItemNames) {
    // The language tag and the one tag given are put in; another section vanishes; a section's name
    // ends at a space.
    TextTagArgs language;
    InitTextTagArgs(language);
    const std::string withLanguage = std::string("ヴェスクは") + language.entries[0].text;
    struct Case {
        const char* text;
        const char* expected;
    };
    for (const Case& c : {Case{"<NAME>は<LG>", withLanguage.c_str()}, Case{"a<OTHER>b", "ab"}, Case{"<NAME upper>!", "ヴェスク!"}}) {
        ASSERT_EQ(seq.Call(sc::ReplaceTextTagsCmd, {SeqText(c.text), SeqInt(0), SeqText("NAME"), SeqText("ヴェスク")}),
                  sc::kSeqCommandDone)
            << c.text;
        EXPECT_STREQ(seq.result.GetString(&seq.frame), c.expected) << c.text;
    }
    EXPECT_EQ(seq.Call(sc::ReplaceTextTagsCmd, {SeqText("x"), SeqInt(0), SeqText("NAME")}), sc::kSeqCommandNotHandled);
    EXPECT_EQ(seq.Call(sc::ReplaceTextTagsCmd, {SeqInt(5), SeqInt(0), SeqText("NAME"), SeqText("v")}),
              sc::kSeqCommandNotHandled);

    // An item no table holds leaves the message as it is.
    ASSERT_EQ(seq.Call(sc::FormatItemNameCmd, {SeqText("got <ITEM>"), SeqText("ITEM"), SeqInt(0), SeqUInt(77)}),
              sc::kSeqCommandDone);
    EXPECT_STREQ(seq.result.GetString(&seq.frame), "got <ITEM>");
    EXPECT_EQ(seq.Call(sc::FormatItemNameCmd, {SeqText("m"), SeqInt(3), SeqInt(0), SeqUInt(77)}), sc::kSeqCommandNotHandled);
    EXPECT_EQ(seq.Call(sc::FormatItemNameCmd, {SeqText("m"), SeqText("ITEM"), SeqInt(0)}), sc::kSeqCommandNotHandled);

    // No text map holds the talk text, and too few arguments: not handled.
    EXPECT_EQ(seq.Call(sc::GetTalkerNameIdCmd, {SeqText("talk_01"), SeqInt(0)}), sc::kSeqCommandNotHandled);
    EXPECT_EQ(seq.Call(sc::GetTalkerNameIdCmd, {SeqText("talk_01")}), sc::kSeqCommandNotHandled);
}

TEST_F(SeqQuestTextCommandsTest, ARequestIsPostedOnTheBoardByItsId) {
    CGDDQuestStatus& quests = *GetQuestStatus();
    EXPECT_EQ(seq.Run(sc::AcceptZaduzoravQuestCmd, {SeqInt(5)}), 1);  // no request table: nothing
    EXPECT_EQ(quests.CountBoardZaduzoravQuests(), 0u);
    // One item request: its order data and the item it asks for.
    std::vector<ZaduzoravOrderRecord> orders(1, ZaduzoravOrderRecord{});
    orders[0].id = 5;
    orders[0].value3 = 1;
    orders[0].dataRefs[1] = 1;
    std::vector<ZaduzoravOrderData> data = {{100, 1.0f, 3, 3, nullptr}};
    std::vector<ZaduzoravItemRecord> items = {{100, 7, 7, 7}};
    auto& table = *root.Root().GetTable<GDSZaduzoravQuestConfig>(GameDataSlot::ZaduzoravQuestConfig);
    table.m_orders.Init(orders.data(), 1);
    table.m_orderData.Init(data.data(), 1);
    for (TRecordList<ZaduzoravItemRecord>* list : {&table.m_consumeItems, &table.m_equipItems, &table.m_defeatMonsters}) {
        list->Init(items.data(), 1);
    }
    table.MarkLoaded(nullptr, 0);
    EXPECT_EQ(seq.Run(sc::AcceptZaduzoravQuestCmd, {SeqInt(6)}), 1);  // no such request
    EXPECT_EQ(quests.CountBoardZaduzoravQuests(), 0u);
    EXPECT_EQ(seq.Run(sc::AcceptZaduzoravQuestCmd, {SeqInt(5)}), 1);
    EXPECT_NE(quests.FindBoardZaduzoravQuest(5), nullptr);
    EXPECT_EQ(seq.Run(sc::AcceptZaduzoravQuestCmd, {SeqInt(5)}), 1);  // taken already: still one
    EXPECT_EQ(quests.CountBoardZaduzoravQuests(), 1u);
    table.ClearLists();
}

TEST_F(SeqQuestTextCommandsTest, TreasureBoxesAndTheTargetPauseNeedTheWorld) {
    EXPECT_EQ(seq.Run(sc::SetupTreasureBoxesCmd, {}), 1);
    EXPECT_EQ(seq.Run(sc::PauseFieldTargetsCmd, {SeqInt(2)}), 1);
    EXPECT_TRUE(world->IsTargetHeld());
    EXPECT_EQ(seq.Run(sc::PauseFieldTargetsCmd, {}), 1);  // no argument: lifted
    EXPECT_FALSE(world->IsTargetHeld());
    SetScnGameWorld(nullptr);
    for (varo::SequenceCommandFn command : {sc::SetupTreasureBoxesCmd, sc::PauseFieldTargetsCmd}) {
        EXPECT_EQ(seq.Run(command, {SeqInt(1)}), 0);
        EXPECT_FALSE(seq.Empty());
    }
    SetScnGameWorld(world.get());
}

// 10231 keeps its word (a name hash) in the quest play data; 10282 rebuilds the one-place objects
// from the one-place tables, so entries no loaded table holds any more go, and needs the world.
TEST_F(SeqQuestTextCommandsTest, TheQuestWordIsKeptAndTheOnePlaceObjectsAreBuiltAgain) {
    CGDDQuestStatus& quests = *GetQuestStatus();
    EXPECT_EQ(seq.Run(sc::SetQuestStatusWordCmd, {SeqText("quest_word")}), 1);
    EXPECT_EQ(quests.m_sequenceWord, "quest_word"_h);
    EXPECT_EQ(seq.Run(sc::SetQuestStatusWordCmd, {SeqUInt(17)}), 1);
    EXPECT_EQ(quests.m_sequenceWord, 17u);
    EXPECT_EQ(seq.Call(sc::SetQuestStatusWordCmd, {}), sc::kSeqCommandNotHandled);
    EXPECT_TRUE(seq.Empty());
    EXPECT_EQ(quests.m_sequenceWord, 17u);

    MapObjectTables& tables = *world->GetMapObjects().GetTables();
    tables.popUps.records[0].id = 5;
    tables.teleSpots.records[0].id = 9;
    EXPECT_EQ(seq.Run(sc::SetupOnePlaceObjectsCmd, {}), 1);
    EXPECT_EQ(tables.popUps.records[0].id, 0u);
    EXPECT_EQ(tables.teleSpots.records[0].id, 0u);
    SetScnGameWorld(nullptr);
    EXPECT_EQ(seq.Run(sc::SetupOnePlaceObjectsCmd, {}), 0);
    EXPECT_FALSE(seq.Empty());
    SetScnGameWorld(world.get());
}

}  // namespace
}  // namespace vesk
