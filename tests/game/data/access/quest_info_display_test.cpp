// The quest area of the field info window: the navigated quest's title and progress line with
// its banner, the story style of a quest that is not navigated, the refresh that item changes and
// a cleared quest bring (unless suppressed), and an accepted request's purpose line.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/seq/seq_context.h"
#include "game/menu/town/quest_info_display.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/quest_queries.h"
#include "game/save/access/quest_texts.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/events/phase_config.h"
#include "game/data/items/quest_config.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/data/items/zaduzorav_quest_config.h"
#include "game/field/hud/field_hud.h"
#include "game/world/game_world.h"
#include "game/field/hud/world_hud.h"
#include "game/world/info_queue.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/save/quest_status.h"
#include "game/command/general/lua_command_general.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Quest "q1" (a normal quest, number 1) in phase 2, whose one purpose counts cleared quests up
// to 3, and whose phase asks for a banner; the info window and the field world exist.
class QuestInfoDisplayTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_menus.Init(7, 7, 8, 8));
        SetMenuController(&m_menus);
        ASSERT_TRUE(OpenMenuScreen("rpg_info_window"_h, 0));
        m_world = std::make_unique<CScnGameWorld>();
        m_previousWorld = SetScnGameWorld(m_world.get());
        InitInfoQueues(*m_world);
        SetTexts(GameDataSlot::QuestTitleText, {{"title_q1", "Lost Ring"}});
        SetTexts(GameDataSlot::QuestPurposeText, {{"qp_clear", "<HL1><TARGET1_CNT>/<TARGET1_NUM></HL1>"}});
        m_progress = {{0, 0, 3, 0, 0, 12}};
        m_phases = {{"qp_clear"_h, 0, 0, 1, 2, 1}};
        m_rewards.assign(1, QuestRewardRecord{});
        m_quests.assign(1, QuestDataRecord{});
        m_quests[0].questId = "q1"_h;
        m_quests[0].nameTextId = "title_q1"_h;
        m_quests[0].number = 1;
        m_quests[0].phaseCount = 1;
        GDSQuestConfig& quests = *Root().GetTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
        quests.m_quests.Init(m_quests.data(), 1);
        quests.m_phases.Init(m_phases.data(), 1);
        quests.m_progress.Init(m_progress.data(), 1);
        quests.m_rewards.Init(m_rewards.data(), 1);
        quests.MarkLoaded(nullptr, 0);
        Data().questStatus.SetQuestPhase(0, 1, 2);
    }
    void TearDown() override {
        ClearInfoQueue(m_world->GetInfoQueue(kInfoQueueCaption));
        SetScnGameWorld(m_previousWorld);
        SetMenuController(nullptr);
        m_menus.Shutdown();
        Root().GetTable<GDSQuestConfig>(GameDataSlot::QuestConfig)->ClearLists();
    }
    const QuestDataRecord* Quest() { return &m_quests[0]; }
    RPG_INFO_WINDOW_DATA& Window() { return *GetRpgInfoWindowData(); }
    void Navigate(uint32_t id) { Data().questStatus.m_Permanent.QuestNaviId = varo::hash32(id); }
    const CAPTION_MESSAGE* WaitingCaption() {
        InfoQueue& captions = m_world->GetInfoQueue(kInfoQueueCaption);
        return captions.pending != nullptr ? static_cast<const CAPTION_MESSAGE*>(captions.pending->data)
                                           : nullptr;
    }

    std::vector<QuestDataRecord> m_quests;
    std::vector<QuestPhaseRecord> m_phases;
    std::vector<QuestProgressRecord> m_progress;
    std::vector<QuestRewardRecord> m_rewards;

private:
    CMenuController m_menus;
    std::unique_ptr<CScnGameWorld> m_world;
    CScnGameWorld* m_previousWorld = nullptr;
};

TEST_F(QuestInfoDisplayTest, TheNavigatedQuestShowsItsTitleProgressAndBanner) {
    Navigate("q1"_h);
    Data().playData.m_Permanent.m_clearSubQstNum = 1;
    Window().storyStyle = 1;
    ASSERT_TRUE(ShowQuestProgressInfo(Quest(), 2, true));
    EXPECT_STREQ(Window().titleLine, "Lost Ring");
    EXPECT_STREQ(Window().progressLine, "[CL]1/3[C]");  // built for the window
    EXPECT_EQ(Window().storyStyle, 0);
    EXPECT_STREQ(Window().bannerText, "");
    EXPECT_EQ(GetRpgInfoQuestButtonRequest(), 2);
    // The banner: the sub-quest layout and text part, the title, the quest button's caption.
    const CAPTION_MESSAGE* banner = WaitingCaption();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->valueA, "telop01_01"_h);
    EXPECT_EQ(banner->valueB, "_text_questtitle01"_h);
    EXPECT_STREQ(banner->body, "Lost Ring");
    EXPECT_STREQ(banner->title, "sy0101");
    EXPECT_EQ(banner->flags & 0x1, 0x1);
    EXPECT_EQ(GetRpgInfoTelopFlag(), 1);

    EXPECT_FALSE(ShowQuestProgressInfo(Quest(), 1, false));
    EXPECT_FALSE(ShowQuestProgressInfo(Quest(), 3, false));  // no phase record
    m_quests[0].kind = 5;
    EXPECT_FALSE(ShowQuestProgressInfo(Quest(), 2, false));
}

// The plain banner: the first layout and text part, no sound, the window's title, a kind-3 caption
// queued behind the kind-2 banner that waits (which stays); the banner again drops only kind 2.
TEST_F(QuestInfoDisplayTest, ThePlainBannerQueuesBesideTheWaitingOne) {
    std::snprintf(Window().bannerText, sizeof Window().bannerText, "%s", "Lost Ring");
    Window().bannerLayout = 0;
    ASSERT_TRUE(ShowQuestTitleTelop(false));
    ASSERT_TRUE(ShowQuestTitleTelopPlain());
    InfoQueue& captions = GetScnGameWorld()->GetInfoQueue(kInfoQueueCaption);
    std::vector<uint32_t> kinds;
    const CAPTION_MESSAGE* plain = nullptr;
    for (const INFO_QUEUE_ENTRY* e = captions.pending; e != nullptr; e = e->next) {
        kinds.push_back(e->kind);
        if (e->kind == 3) plain = static_cast<const CAPTION_MESSAGE*>(e->data);
    }
    EXPECT_EQ(kinds, (std::vector<uint32_t>{2, 3}));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->valueA, "telop01_00"_h);
    EXPECT_EQ(plain->valueB, "_text_questtitle00"_h);
    EXPECT_STREQ(plain->title, "");
    EXPECT_STREQ(plain->body, "Lost Ring");
    EXPECT_EQ(plain->flags & 0x1, 0u);
    ASSERT_TRUE(ShowQuestTitleTelop(false));
    kinds.clear();
    for (const INFO_QUEUE_ENTRY* e = captions.pending; e != nullptr; e = e->next) kinds.push_back(e->kind);
    EXPECT_EQ(kinds, (std::vector<uint32_t>{3, 2}));
}

// A quest's state change shows its progress notice; a cleared quest shows none and leaves the
// navigation.
TEST_F(QuestInfoDisplayTest, AStateChangeShowsTheNoticeButAClearedQuestNone) {
    Navigate("q1"_h);
    Data().questStatus.SetQuestPhase(0, 1, 1);
    SetQuestStateById("q1"_h, 2);
    EXPECT_EQ(GetQuestState(0, 1), 2);
    EXPECT_STREQ(Window().titleLine, "Lost Ring");
    EXPECT_NE(WaitingCaption(), nullptr);  // the phase's banner
    Window().titleLine[0] = '\0';
    SetQuestStateById("q1"_h, 255);
    EXPECT_EQ(GetQuestState(0, 1), 255);
    EXPECT_EQ(Window().titleLine[0], '\0');
    EXPECT_EQ(Data().questStatus.m_Permanent.QuestNaviId.value, 0u);
}

TEST_F(QuestInfoDisplayTest, AnotherQuestOnlySetsTheStyleAndNoWindowMeansNoWrites) {
    Window().titleLine[0] = 'x';
    ASSERT_TRUE(ShowQuestProgressInfo(Quest(), 2, false));  // nothing navigated: story style
    EXPECT_EQ(Window().storyStyle, 1);
    EXPECT_EQ(Window().titleLine[0], 'x');
    EXPECT_EQ(GetRpgInfoQuestButtonRequest(), 1);
    EXPECT_EQ(WaitingCaption(), nullptr);
    EXPECT_EQ(GetCurrentNaviQuest(), nullptr);
    Navigate("q9"_h);  // names no quest: still the story style
    ASSERT_TRUE(ShowQuestProgressInfo(Quest(), 2, false));
    EXPECT_EQ(Window().storyStyle, 1);
    EXPECT_FALSE(RefreshNaviQuestInfo());
    EXPECT_EQ(GetCurrentNaviQuest(), nullptr);

    CloseMenuScreen("rpg_info_window"_h);
    Navigate("q1"_h);
    EXPECT_EQ(GetCurrentNaviQuest(), Quest());
    EXPECT_TRUE(ShowQuestProgressInfo(Quest(), 2, true));
    EXPECT_EQ(GetRpgInfoWindowData(), nullptr);
    EXPECT_EQ(WaitingCaption(), nullptr);
    // A window opened again starts cleared.
    ASSERT_TRUE(OpenMenuScreen("rpg_info_window"_h, 0));
    EXPECT_EQ(Window().titleLine[0], '\0');
    EXPECT_TRUE(RefreshNaviQuestInfo());
    EXPECT_STREQ(Window().titleLine, "Lost Ring");
}

TEST_F(QuestInfoDisplayTest, ACountChangeAndAClearedQuestRefreshTheTrackedLine) {
    Navigate("q1"_h);
    const uint32_t anyId = 0;
    Data().playData.m_Permanent.m_clearSubQstNum = 2;
    UpdateQuestItemProgress(12, anyId, 0);
    EXPECT_STREQ(Window().progressLine, "[CL]2/3[C]");
    // A cleared quest counts, and the line follows; suppressed, it stays.
    GrantQuestClearReward("q1"_h);
    EXPECT_EQ(Data().playData.m_Permanent.m_clearSubQstNum, 3);
    EXPECT_STREQ(Window().progressLine, "[CL]3/3[C]");
    SetQuestInfoRefreshSuppressed(1);
    Data().playData.m_Permanent.m_clearSubQstNum = 0;
    UpdateQuestItemProgress(12, anyId, 0);
    EXPECT_STREQ(Window().progressLine, "[CL]3/3[C]");
    SetQuestInfoRefreshSuppressed(0);
}

TEST_F(QuestInfoDisplayTest, AnAcceptedRequestShowsItsTitleAndPurpose) {
    SetTexts(GameDataSlot::ZaduzoravQuestText,
             {{"order_title", "Wanted"}, {"pps_tsuba_defeat", "<TARGET1_CNT> down"}});
    SetCharaParams({{77, 77}});
    SetCharaBases({77});
    Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase)->m_records.Data()[0].nameString = "Slime";
    std::vector<ZaduzoravOrderRecord> orders(1);
    orders[0] = {};
    orders[0].id = 5;
    orders[0].textId = "order_title"_h;
    GDSZaduzoravQuestConfig& table =
        *Root().GetTable<GDSZaduzoravQuestConfig>(GameDataSlot::ZaduzoravQuestConfig);
    table.m_orders.Init(orders.data(), 1);
    table.MarkLoaded(nullptr, 0);
    EXPECT_FALSE(ShowZaduzoravQuestInfo(5));  // not accepted
    VS_QUEST_ZADUZORAV_INFO& accepted = Data().questStatus.m_Permanent.accept[0];
    accepted = {};
    accepted.orderId = varo::hash32(5u);
    accepted.orderType = 3;
    accepted.phase = 2;
    accepted.info = {varo::hash32(77u), 4, 1, {}};
    Window().storyStyle = 1;
    ASSERT_TRUE(ShowZaduzoravQuestInfo(5));
    EXPECT_STREQ(Window().titleLine, "Wanted");
    EXPECT_STREQ(Window().progressLine, "1 down");
    EXPECT_EQ(Window().questShown, 1);
    EXPECT_EQ(Window().storyStyle, 0);

    // A defeat of its target rebuilds the area while the request is the navigated one.
    Navigate(5);
    Data().questStatus.UpdateZaduzoravProgress(3, 77);
    EXPECT_STREQ(Window().progressLine, "2 down");
    Navigate(0);
    Data().questStatus.UpdateZaduzoravProgress(3, 77);
    EXPECT_STREQ(Window().progressLine, "2 down");
    EXPECT_EQ(accepted.info.count, 3);
    table.ClearLists();
}

// The window's quest captions: the navigated quest when it shows something, else the cleared
// quest area's lines with the navigated quest's title (empty without one) over the story phase's
// purpose line, highlighted for the window; no window shows nothing.
TEST_F(QuestInfoDisplayTest, TheInfoWindowShowsTheNavigatedQuestElseTheStoryPurpose) {
    SetTexts(GameDataSlot::PhaseText, {{"ph_go", "Go to <HL1>town</HL1>"}});
    std::vector<PHASE_DATA> phases(1, PHASE_DATA{});
    phases[0].major = 1;
    phases[0].minor = 2;
    phases[0].textCount = 1;
    std::vector<PHASE_PURPOSE_TEXT> texts = {{static_cast<int32_t>("ph_go"_h), nullptr}};
    GDSPhaseConfig& config = *Root().GetTable<GDSPhaseConfig>(GameDataSlot::PhaseConfig);
    config.m_phases.Init(phases.data(), 1);
    config.m_texts.Init(texts.data(), 1);
    config.MarkLoaded(nullptr, 0);
    Data().phaseStatus.SetCurrentPhaseNumber(10002);

    Navigate("q1"_h);
    Data().playData.m_Permanent.m_clearSubQstNum = 1;
    ASSERT_TRUE(ShowRpgInfoWindow());
    EXPECT_STREQ(Window().titleLine, "Lost Ring");
    EXPECT_STREQ(Window().progressLine, "[CL]1/3[C]");
    EXPECT_EQ(GetRpgInfoQuestButtonRequest(), 2);

    Navigate(0);
    Window().storyStyle = 1;
    // The script's refresh of the window shows the same captions.
    varo::ExprContext frame;
    varo::ExprValue result{};
    EXPECT_EQ(seq_cmd::RefreshInfoWindowCmd(&result, frame, nullptr, 0), seq_cmd::kSeqCommandDone);
    EXPECT_EQ(result.ToInt(), 1);
    EXPECT_STREQ(Window().titleLine, "");
    EXPECT_STREQ(Window().progressLine, "Go to [CL]town[C]");
    EXPECT_EQ(Window().questShown, 1);
    EXPECT_EQ(Window().storyStyle, 1);  // only the two lines are rewritten
    EXPECT_EQ(GetRpgInfoQuestButtonRequest(), 1);

    Navigate("q1"_h);
    Data().questStatus.SetQuestPhase(0, 1, 3);  // a phase without a record shows nothing of its own
    ASSERT_TRUE(ShowRpgInfoWindow());
    EXPECT_STREQ(Window().titleLine, "Lost Ring");
    EXPECT_STREQ(Window().progressLine, "Go to [CL]town[C]");

    // A newly navigated quest waiting for its notice gets its title banner once.
    ClearInfoQueue(GetScnGameWorld()->GetInfoQueue(kInfoQueueCaption));
    Window().bannerPending = 1;
    ASSERT_TRUE(ShowRpgInfoWindow());
    const CAPTION_MESSAGE* banner = WaitingCaption();
    ASSERT_NE(banner, nullptr);
    EXPECT_STREQ(banner->body, "Lost Ring");
    EXPECT_EQ(Window().bannerPending, 0);
    EXPECT_STREQ(Window().bannerText, "");
    ClearInfoQueue(GetScnGameWorld()->GetInfoQueue(kInfoQueueCaption));
    ASSERT_TRUE(ShowRpgInfoWindow());
    EXPECT_EQ(WaitingCaption(), nullptr);  // announced once
    // Without a quest record the window's own lines take the notice, for the request's title.
    Navigate("q9"_h);
    Window().bannerPending = 1;
    ShowRpgInfoWindow();
    EXPECT_EQ(Window().bannerPending, 0);

    CloseMenuScreen("rpg_info_window"_h);
    EXPECT_FALSE(ShowRpgInfoWindow());
    config.ClearLists();
}

// The purpose the window shows, as its scripts read it: the story phase's purpose with its
// sub-purpose as the alternative, a navigated quest's progress with its phase's alternative text,
// an accepted request (with its progress complete or not); without the window the story's
// purpose is assumed and there is no text.
TEST_F(QuestInfoDisplayTest, TheWindowsPurposeIsWhatItsScriptsAskAbout) {
    test::LuaCommandRunner lua(&funcLuaCommand, "funcLuaCommand");
    auto purpose = [&] {
        return lua.Run("CMND_IS_NOW_PURPOSE_MAIN") + " " + lua.Run("CMND_IS_NOW_PURPUSE_ZADUZORAV") + " " +
               lua.Run("CMND_IS_CLEAR_NOW_PURPUSE_ZADUZORAV_PROGRESS") + " " + lua.Run("CMND_GET_PURPOSE_TEXT") +
               " " + lua.Run("CMND_GET_PURPOSE_TEXT", ", true");
    };

    SetTexts(GameDataSlot::PhaseText, {{"ph_go", "Go to <HL1>town</HL1>"}, {"ph_back", "Come back"}});
    std::vector<PHASE_DATA> phases(1, PHASE_DATA{});
    phases[0].major = 1;
    phases[0].minor = 2;
    phases[0].textCount = 1;
    phases[0].subTextCount = 1;
    std::vector<PHASE_PURPOSE_TEXT> texts = {{static_cast<int32_t>("ph_go"_h), nullptr}};
    std::vector<PHASE_PURPOSE_TEXT> subTexts = {{static_cast<int32_t>("ph_back"_h), nullptr}};
    GDSPhaseConfig& config = *Root().GetTable<GDSPhaseConfig>(GameDataSlot::PhaseConfig);
    config.m_phases.Init(phases.data(), 1);
    config.m_texts.Init(texts.data(), 1);
    config.m_subTexts.Init(subTexts.data(), 1);
    config.MarkLoaded(nullptr, 0);
    Data().phaseStatus.SetCurrentPhaseNumber(10002);
    ASSERT_TRUE(ShowRpgInfoWindow());
    EXPECT_EQ(purpose(), "true false false 'Go to [CL]town[C]' 'Come back'");

    SetTexts(GameDataSlot::QuestPurposeText,
             {{"qp_clear", "<HL1><TARGET1_CNT>/<TARGET1_NUM></HL1>"}, {"qp_done", "Report back"}});
    m_phases[0].alternativeTextId = "qp_done"_h;
    Navigate("q1"_h);
    Data().playData.m_Permanent.m_clearSubQstNum = 1;
    ASSERT_TRUE(ShowQuestProgressInfo(Quest(), 2, false));
    EXPECT_EQ(purpose(), "false false false '[CL]1/3[C]' 'Report back'");

    SetTexts(GameDataSlot::ZaduzoravQuestText, {{"order_title", "Wanted"}});
    std::vector<ZaduzoravOrderRecord> orders(1);
    orders[0] = {};
    orders[0].id = 5;
    orders[0].textId = "order_title"_h;
    GDSZaduzoravQuestConfig& table = *Root().GetTable<GDSZaduzoravQuestConfig>(GameDataSlot::ZaduzoravQuestConfig);
    table.m_orders.Init(orders.data(), 1);
    table.MarkLoaded(nullptr, 0);
    VS_QUEST_ZADUZORAV_INFO& accepted = Data().questStatus.m_Permanent.accept[0];
    accepted = {};
    accepted.orderId = varo::hash32(5u);
    accepted.orderType = 3;
    accepted.phase = 2;
    accepted.info = {varo::hash32(77u), 4, 1, {}};
    Navigate(5);
    ASSERT_TRUE(ShowZaduzoravQuestInfo(5));
    EXPECT_EQ(lua.Run("CMND_IS_NOW_PURPOSE_MAIN") + lua.Run("CMND_IS_NOW_PURPUSE_ZADUZORAV"), "falsetrue");
    EXPECT_EQ(lua.Run("CMND_IS_CLEAR_NOW_PURPUSE_ZADUZORAV_PROGRESS"), "false");  // 1 of 4
    accepted.info.count = 4;
    EXPECT_EQ(lua.Run("CMND_IS_CLEAR_NOW_PURPUSE_ZADUZORAV_PROGRESS"), "true");
    Navigate("q1"_h);  // the guided quest is no request
    EXPECT_EQ(lua.Run("CMND_IS_CLEAR_NOW_PURPUSE_ZADUZORAV_PROGRESS"), "false");

    CloseMenuScreen("rpg_info_window"_h);
    EXPECT_EQ(purpose(), "true false false false false");
    table.ClearLists();
    config.ClearLists();
}

}  // namespace
}  // namespace vesk
