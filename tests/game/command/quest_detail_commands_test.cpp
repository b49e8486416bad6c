// The quest screens' detail and scout panel commands: the quest chosen by id or by its place in
// the quest table, the order just offered taken once, and the panels' number, money and scout
// visibility.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/system_font.h"
#include "engine/object/object_flags.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/data/items/item_config.h"
#include "game/data/game_data_slots.h"
#include "game/data/items/quest_config.h"
#include "game/menu/town/menu_quest_list.h"
#include "game/menu/town/quest_detail_panel.h"
#include "game/save/quest_status.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

class QuestPanelController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

class QuestDetailCommands : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        // The panel's naming table is made through the class registry.
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ObjectSystemTest::SetUp();
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
        controller.screen.Reset("quest_menu"_h);
        ASSERT_TRUE(varo::CreateGlyphCache(32, 7));
        ASSERT_TRUE(varo::CreateSystemFonts(1));
        ASSERT_TRUE(varo::GetSystemFont(0)->Setup({}, nullptr));
        for (uint32_t name : {"quest_detail"_h, "quest_scout"_h}) {
            varo::CMenuLayerObject* layer = controller.screen.AddLayerObject(name);
            ASSERT_NE(layer, nullptr);
            layer->m_model = Make(name == "quest_detail"_h ? "detail_model" : "scout_model");
            layers.push_back(layer);
        }
        // The detail panel's naming table names its text nodes.
        auto* naming = dynamic_cast<varo::CMenuNamingSetting*>(layers[0]->m_model->FindProperty("CMenuNamingSetting"_h, true));
        ASSERT_NE(naming, nullptr);
        ASSERT_TRUE(naming->Create(layers[0]->m_model->GetMemHandle(), 16, 24));
        // The reward item rows and the hints are numbered groups; the fixture shows their first.
        const struct {
            const char* group;
            int32_t count;
        } parts[] = {{"text_qstno", 0},    {"text_exp", 0},     {"text_money", 0},   {"text_qstname", 0},
                     {"text_lv", 0},       {"text_head_lv", 0}, {"text_descript", 0}, {"text_head_rw", 0},
                     {"item_count", 3},    {"text_purpose", 0}, {"text_hint", 4}};
        for (const auto& part : parts) {
            const std::string node = std::string("_") + part.group;
            ASSERT_TRUE(naming->AddGroup(varo::CalcNameHash(part.group), (node + (part.count != 0 ? "%d" : "")).c_str(),
                                         part.count, 0));
            varo::CMenuText& text = texts.emplace_back();
            text.SetFontId(0);
            text.SetString("old");
            varo::AddMenuLayerTextPart(*layers[0], varo::CalcNameHash((node + (part.count != 0 ? "0" : "")).c_str()), &text);
            shown[part.group] = &text;
        }
        naming->Sort();
        // Quests A (story, number 1203, pays 500 money), B (number 7, level 12, pays kingdom
        // currency and two pieces of item 1001; its first step asks for item 1001, its second
        // reads "Gather herbs"), C (a scout quest), D (no step of its state 0).
        data.SetQuests({{0xA1, 0}, {0xB2, "title_b"_h}, {0xC3, 0}, {0xD4, 0}});
        GDSQuestConfig& config = *data.Root().GetTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
        const struct {
            int32_t kind;
            uint16_t number;
            uint16_t reward;
            uint16_t firstPhase;
            uint8_t phaseCount;
        } quests[] = {{5, 1203, 0, 0, 1}, {0, 7, 1, 1, 2}, {1, 12, 0, 0, 1}, {0, 8, 0, 3, 1}};
        for (int32_t i = 0; i < 4; ++i) {
            QuestDataRecord& q = *config.m_quests.At(i);
            q.kind = quests[i].kind;
            q.value3 = quests[i].number;
            q.rewardIndex = quests[i].reward;
            q.firstPhase = quests[i].firstPhase;
            q.phaseCount = quests[i].phaseCount;
        }
        config.m_quests.At(1)->value2 = 12;
        config.m_quests.At(1)->secondTextId = "desc_b"_h;
        phases = {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0}, {"purpose_b"_h, 0, 0, 0, 2, 0}, {0, 0, 0, 0, 1, 0}};
        config.m_phases.Init(phases.data(), static_cast<uint32_t>(phases.size()));
        progress = {{1001, 0, 2, 0, 0, 3}};
        config.m_progress.Init(progress.data(), static_cast<uint32_t>(progress.size()));
        rewards = {{0, 30, 500, 0, 0, 0, 1, 0}, {0, 40, 900, 250, 0, 1, 1, 0}};
        config.m_rewards.Init(rewards.data(), static_cast<uint32_t>(rewards.size()));
        rewardItems = {{1001, 2}};
        config.m_rewardItems.Init(rewardItems.data(), static_cast<uint32_t>(rewardItems.size()));
        data.SetTexts(GameDataSlot::SystemText, {{"sysmes_quest_lv", "Lv"},
                                                 {"sysmes_quest_reward", "Reward"},
                                                 {"sysmes_inventory_info_06", "Sought"},
                                                 {"item_important_subdata_000", "No hint"}});
        data.SetTexts(GameDataSlot::QuestTitleText, {{"title_b", "Herbs for the inn"}});
        data.SetTexts(GameDataSlot::QuestPurposeText, {{"desc_b", "The inn is out of herbs."}, {"purpose_b", "Gather herbs"}});
        runner.SetMenuObj("quest_menu"_h);
    }
    void TearDown() override {
        for (varo::CMenuText& text : texts) text.SetString(nullptr);
        GDSQuestConfig& config = *data.Root().GetTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
        config.m_rewards.Clear();
        config.m_rewardItems.Clear();
        config.m_phases.Clear();
        config.m_progress.Clear();
        varo::ReleaseFontUtility();
        for (varo::CMenuLayerObject* layer : layers) layer->m_model = nullptr;  // the object tree owns them
        controller.screen.Reset(0);
        varo::SetCurrentMenuController(previous);
        ObjectSystemTest::TearDown();
    }
    std::string Shown(const char* part) {
        const char* message = shown[part]->GetMessage();
        return message != nullptr ? message : "";
    }
    static std::string Panel(uint32_t layer) {
        return ", " + std::to_string("quest_menu"_h) + ", " + std::to_string(layer);
    }

    test::PlayDataRootFixture data;
    QuestPanelController controller;
    varo::IMenuController* previous = nullptr;
    std::vector<varo::CMenuLayerObject*> layers;
    std::deque<varo::CMenuText> texts;
    std::map<std::string, varo::CMenuText*> shown;
    std::vector<QuestRewardRecord> rewards;
    std::vector<QuestRewardItemRecord> rewardItems;
    std::vector<QuestPhaseRecord> phases;
    std::vector<QuestProgressRecord> progress;
    test::LuaCommandRunner runner{&funcLuaMenuCommand, "funcLuaMenuCommand"};
};

TEST_F(QuestDetailCommands, TheDetailPanelShowsTheQuestChosenByIdOrPlace) {
    const std::string detail = Panel("quest_detail"_h);
    EXPECT_EQ(runner.Run("CMND_SET_QUEST_DETAIL_INFO", detail + ", 0"), "false") << "short";
    const struct {
        std::string args;  // index, source[, quest id]
        const char* result;
        const char* number;
        const char* money;
    } cases[] = {
        {", 0, 0", "true", "12-3", "500"},  // a story quest's number: hundreds, a hyphen, the rest
        {", 1, 0", "true", "007", "250"},  // the kingdom currency when the reward pays it
        {", 0, 0, " + std::to_string(0xB2), "true", "007", "250"},  // the id wins over the index
        {", -1, 0", "false", "old", "old"},
        {", 4, 0", "false", "old", "old"},  // one past the table
        {", 3, 0", "true", "000", "0"},  // no step for the quest's state: a panel of no quest
        {", 65536, 0", "true", "12-3", "500"},  // the index is taken as 16 bits
        {", 0, 0, 12345", "false", "old", "old"},  // an id without a record
    };
    for (const auto& c : cases) {
        for (varo::CMenuText& text : texts) text.SetString("old");
        EXPECT_EQ(runner.Run("CMND_SET_QUEST_DETAIL_INFO", detail + c.args), c.result) << c.args;
        EXPECT_EQ(Shown("text_qstno"), c.number) << c.args;
        EXPECT_EQ(Shown("text_money"), c.money) << c.args;
    }
    EXPECT_EQ(layers[0]->m_drawOffBits & 0x400u, 0u) << "the filled panel is shown";
    data.Unload(GameDataSlot::QuestConfig);
    EXPECT_EQ(runner.Run("CMND_SET_QUEST_DETAIL_INFO", detail + ", 0, 0"), "false") << "no quest table";
}

// The overview page of an ordinary quest: its name, level, description, reward items and the
// purpose of its first step taken on; the detail page: the item the step asks for, still sought.
TEST_F(QuestDetailCommands, ThePanelShowsTheQuestsLevelRewardsAndPurposeOrItsSoughtItem) {
    EXPECT_EQ(runner.Run("CMND_SET_QUEST_DETAIL_INFO", Panel("quest_detail"_h) + ", 1, 0"), "true");
    EXPECT_EQ(Shown("text_qstname"), "Herbs for the inn");
    EXPECT_EQ(Shown("text_head_lv"), "Lv");
    EXPECT_EQ(Shown("text_lv"), "12");
    EXPECT_EQ(Shown("text_descript"), "The inn is out of herbs.");
    EXPECT_EQ(Shown("text_head_rw"), "Reward");
    EXPECT_EQ(Shown("item_count"), "2");
    EXPECT_EQ(Shown("text_purpose"), "Gather herbs") << "a quest not yet taken shows the purpose of its first step";
    EXPECT_EQ(Shown("text_hint"), "No hint");
    EXPECT_EQ(shown["text_hint"]->m_visible, 0) << "hints belong to the detail page";
    EXPECT_EQ(shown["text_exp"]->m_visible, 1);

    QUEST_INFO info;
    BuildQuestInfo(0xB2, info, nullptr);
    SetupQuestDetailPanel("quest_menu"_h, "quest_detail"_h, info, 1);
    EXPECT_EQ(Shown("text_head_rw"), "Sought");
    EXPECT_EQ(Shown("text_hint"), "") << "the sought item has no notes";
    EXPECT_EQ(shown["text_hint"]->m_visible, 1);
    EXPECT_EQ(shown["text_exp"]->m_visible, 0);
}

// The sought item's hints are its notes of types 2 and 3 in order: a note of another type is
// not a hint.
TEST_F(QuestDetailCommands, TheSoughtItemsHintsAreItsWhereToFindNotes) {
    std::vector<ItemNoteRecord> notes = {{"note_use"_h, 1, nullptr}, {"note_river"_h, 2, nullptr}};
    std::vector<ItemNoteRangeRecord> ranges = {{1001, 0, 2}};
    GDSItemNoteConfig& table = *data.Root().GetTable<GDSItemNoteConfig>(GameDataSlot::ItemNoteConfig);
    table.m_notes.Init(notes.data(), static_cast<uint32_t>(notes.size()));
    table.m_ranges.Init(ranges.data(), static_cast<uint32_t>(ranges.size()));
    table.MarkLoaded(nullptr, 0);
    data.SetTexts(GameDataSlot::SystemText, {{"note_use", "Heals."}, {"note_river", "Grows by the river."}});
    QUEST_INFO info;
    BuildQuestInfo(0xB2, info, nullptr);
    SetupQuestDetailPanel("quest_menu"_h, "quest_detail"_h, info, 1);
    EXPECT_EQ(Shown("text_hint"), "Grows by the river.");
    table.ClearLists();
}

// A story quest whose step has no purpose text takes the database's line for where it stands;
// an ordinary quest without one keeps none.
TEST_F(QuestDetailCommands, AStoryQuestWithoutAPurposeTextTakesTheDatabasesLine) {
    data.SetTexts(GameDataSlot::DataBaseText, {{"database_purpose_open", "Not begun."}});
    QUEST_PANEL_INFO story;
    BuildQuestPanelInfo(0xA1, story, nullptr);
    ASSERT_NE(story.purpose, nullptr);
    EXPECT_STREQ(story.purpose, "Not begun.");
    EXPECT_EQ(runner.Run("CMND_SET_QUEST_DETAIL_INFO", Panel("quest_detail"_h) + ", 0, 0"), "true");
    EXPECT_EQ(Shown("text_purpose"), "Not begun.");
    QUEST_PANEL_INFO plain;
    BuildQuestPanelInfo(0xD4, plain, nullptr);
    EXPECT_EQ(plain.purpose, nullptr);
    data.Unload(GameDataSlot::DataBaseText);
    QUEST_PANEL_INFO untold;
    BuildQuestPanelInfo(0xA1, untold, nullptr);
    EXPECT_EQ(untold.purpose, nullptr);
}

// A request: no number or level headers, its purpose from the request's builder.
TEST_F(QuestDetailCommands, ARequestShowsNoNumberOrLevel) {
    QUEST_PANEL_INFO request;
    request.type = kQuestPanelRequest;
    request.number = 7;
    // A panel whose model is taken out of the frame (flag bit 3) is left as it was.
    for (varo::CMenuText& text : texts) text.SetString("old");
    varo::CObject* model = controller.screen.FindLayerObject("quest_detail"_h, 0)->GetModelObject();
    const uint16_t flags = model->GetFlags();
    model->SetFlags(static_cast<uint16_t>(flags | varo::kObjectPendingDelete));
    FillQuestInfoPanel("quest_menu"_h, "quest_detail"_h, request, 0);
    model->SetFlags(flags);
    EXPECT_EQ(Shown("text_qstname"), "old");
    EXPECT_EQ(Shown("text_purpose"), "old");
    FillQuestInfoPanel("quest_menu"_h, "quest_detail"_h, request, 0);
    EXPECT_EQ(Shown("text_qstname"), "");
    EXPECT_EQ(Shown("text_qstno"), "old");
    EXPECT_EQ(Shown("text_lv"), "old");
    EXPECT_EQ(shown["text_head_lv"]->m_visible, 0);
    EXPECT_EQ(Shown("text_purpose"), "") << "no request record: an empty purpose";
}

// The quest log's list fills its info layer for the quest under the cursor; a page switch fills
// it again with the detail page.
class QuestLogList final : public CMenuQuestListView {
public:
    void SetOwner(uint32_t menu) { m_owner = menu; }
};

TEST_F(QuestDetailCommands, TheQuestLogRefillsItsInfoLayerOnAPageSwitch) {
    varo::CMenuLayerObject* info = controller.screen.AddLayerObject("quest_info_normal"_h);
    ASSERT_NE(info, nullptr);
    info->m_model = Make("info_model");
    auto* naming = dynamic_cast<varo::CMenuNamingSetting*>(info->m_model->FindProperty("CMenuNamingSetting"_h, true));
    ASSERT_NE(naming, nullptr);
    ASSERT_TRUE(naming->Create(info->m_model->GetMemHandle(), 2, 2));
    ASSERT_TRUE(naming->AddGroup("text_head_rw"_h, "_text_info_rw", 0, 0));
    ASSERT_TRUE(naming->AddGroup("text_exp"_h, "_text_info_exp", 0, 0));
    naming->Sort();
    varo::CMenuText& header = texts.emplace_back();
    varo::CMenuText& exp = texts.emplace_back();
    for (auto [part, node] : {std::pair{&header, "_text_info_rw"}, std::pair{&exp, "_text_info_exp"}}) {
        part->SetFontId(0);
        part->SetString("old");
        varo::AddMenuLayerTextPart(*info, varo::CalcNameHash(node), part);
    }
    GetQuestStatus()->SetQuestPhase(0, 0, 2);  // quests B and D taken: the log's second tab lists them
    QuestLogList list;
    list.SetOwner("quest_menu"_h);
    list.SetSlotType(1);
    list.Refresh();
    ASSERT_EQ(list.GetEntryCount(), 2u);
    EXPECT_TRUE(list.OnListEvent("switch_page"_h, 0));
    EXPECT_EQ(std::string(exp.GetMessage()), "40") << "quest B's experience";
    EXPECT_EQ(exp.m_visible, 0) << "the detail page";
    EXPECT_EQ(header.GetMessage(), nullptr) << "nothing sought: the detail page's other header, absent here";
    EXPECT_TRUE(list.OnListEvent("switch_page"_h, 0));
    EXPECT_EQ(std::string(header.GetMessage()), "Reward");
    EXPECT_EQ(exp.m_visible, 1);
    info->m_model = nullptr;
}

TEST_F(QuestDetailCommands, TheOfferedOrderIsTakenOnce) {
    CGDDQuestStatus* status = GetQuestStatus();
    ASSERT_NE(status, nullptr);
    status->m_pendingQuest.questId = 0xB2;
    status->m_pendingQuest.order.orderId = varo::hash32{"order_b"_h};
    const std::string args = Panel("quest_detail"_h) + ", 0, 3";
    EXPECT_EQ(runner.Run("CMND_SET_QUEST_DETAIL_INFO", args), "true");
    EXPECT_EQ(Shown("text_qstno"), "007");
    EXPECT_EQ(status->m_pendingQuest.questId, 0u);
    EXPECT_EQ(status->m_pendingQuest.order.orderId.value, 0u) << "the whole record is cleared";
    // The second time the record is empty: a panel of no quest.
    EXPECT_EQ(runner.Run("CMND_SET_QUEST_DETAIL_INFO", args), "true");
    EXPECT_EQ(Shown("text_qstno"), "000");
    EXPECT_EQ(Shown("text_exp"), "0");
}

TEST_F(QuestDetailCommands, TheScoutPanelShowsOnlyForScoutQuests) {
    const std::string scout = Panel("quest_scout"_h);
    EXPECT_EQ(runner.Run("CMND_SET_QUEST_SCOUT_INFO", scout), "false") << "short";
    EXPECT_EQ(runner.Run("CMND_SET_QUEST_SCOUT_INFO", scout + ", 2"), "0") << "no scout character";
    EXPECT_EQ(layers[1]->m_drawOffBits & 0x400u, 0u);
    EXPECT_EQ(runner.Run("CMND_SET_QUEST_SCOUT_INFO", scout + ", 0, " + std::to_string(0xB2)), "0");
    EXPECT_NE(layers[1]->m_drawOffBits & 0x400u, 0u) << "hidden for another kind";
    EXPECT_EQ(runner.Run("CMND_SET_QUEST_SCOUT_INFO", scout + ", 9"), "false");
    EXPECT_EQ(runner.Run("CMND_SET_QUEST_SCOUT_INFO", Panel("missing"_h) + ", 2"), "0") << "no layer: nothing drawn";
}

}  // namespace
}  // namespace vesk
