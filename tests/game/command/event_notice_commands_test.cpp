// The event commands that put a notice over the event, run by a real track: a quest given or
// reported changes the quest and holds the event while its notice screen is up, other states and
// a notice already up show nothing; the pending tutorial holds the event in menu mode until its
// screen has finished; the one-place objects stop drawing and the view is told; the depth of field
// edit of the main light, with a span of 0 refused and the event's own lights left alone.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/search_list.h"
#include "game/data/events/tutorial_setting_config.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_player.h"
#include "game/event/event_track.h"
#include "game/light/light_globals.h"
#include "game/menu/books/menu_tutorial.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/save/access/quest_queries.h"
#include "game/save/game_data_container.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/scene_state_trg.h"
#include "game/world/tutorial_queue.h"
#include "tests/game/map/fake_effects.h"
#include "tests/support/peek/game/world/tutorial_queue_peek.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

EventCommand EvNoticeCmd(uint32_t hash, std::initializer_list<varo::ParamValue> args, float time = 0.0f) {
    EventCommand command = EventCommand::Make(hash, time);
    for (const varo::ParamValue& a : args) command.Add(a);
    return command;
}
varo::ParamValue EvNoticeI(int32_t v) { return varo::ParamValue::Int(v); }
varo::ParamValue EvNoticeF(float v) { return varo::ParamValue::Float(v); }

class EventNoticeCommands : public ::testing::Test {
protected:
    static constexpr uint32_t kQuest = "ev_notice_quest"_h;
    static constexpr uint32_t kWindow = "ev_notice_tutorial"_h;

    void SetUp() override {
        m_data.emplace();
        m_scope.emplace(&m_data->alloc, std::initializer_list<uint8_t>{3, 6, 7, 8, 10, 14, 15, 19, 36, kEventAreaId});
        m_previousPlayer = GetEventPlayer();
        SetEventPlayer(&m_player);
        ASSERT_TRUE(m_player.Init());
        m_previousWorld = SetScnGameWorld(m_world.get());
        ASSERT_TRUE(CreateMenuController(7, 7, 8, 8));
        m_data->SetQuests({{kQuest, 0x31}});
        m_tutorials.SetWindows(m_windows, 1);
        SetTutorialSettingConfig(&m_tutorials);
    }
    void TearDown() override {
        m_track.Free();
        m_world->GetTutorialQueue().Clear();
        GetScnStateTrg().ResetSceneRequests();
        SetTutorialSettingConfig(nullptr);
        DestroyMenuController();
        SetScnGameWorld(m_previousWorld);
        m_world.reset();
        m_player.Term();
        SetEventPlayer(m_previousPlayer);
        m_data.reset();
        m_scope.reset();
    }
    void Load(std::initializer_list<EventCommand> commands) {
        m_track.Free();
        ASSERT_TRUE(m_track.Init(kEventAreaId, static_cast<uint32_t>(commands.size())));
        for (const EventCommand& c : commands) ASSERT_TRUE(m_track.AddCommand(c));
        m_track.Start();
    }
    void Frame() { m_track.Run(1.0f / 60.0f, 60.0f); }
    // The quest command followed by a marker one frame later.
    void LoadQuest(uint32_t quest, int32_t state) {
        Load({EvNoticeCmd("CMND_EV_VIEW_QUEST_STATE_WIN"_h, {varo::ParamValue::UInt(quest), EvNoticeI(state)}),
              EvNoticeCmd("CMND_EV_SET_JUMP_TAG"_h, {}, 1.0f)});
    }

    std::optional<test::PlayDataRootFixture> m_data;
    std::optional<varo::test::AllocatorTableScope> m_scope;
    CEventPlayer m_player;
    CEventPlayer* m_previousPlayer = nullptr;
    std::unique_ptr<CScnGameWorld> m_world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* m_previousWorld = nullptr;
    EventTrack m_track;
    const GDSTutorialSettingConfig::WindowRecord m_windows[1] = {
        {{kWindow, 0x61, 0x62, 0x63}, "pack", 1, 0x64, nullptr, 0, 0, 1, 0, 1}};
    GDSTutorialSettingConfig m_tutorials;
};

// A given quest: its state set, the play data told which quest the notice is for, and the event
// held while the notice screen stands; a reported one is cleared. Unknown states, quest 0 and a
// notice already up show nothing and never hold.
TEST_F(EventNoticeCommands, AQuestNoticeChangesTheQuestAndHoldsTheEventWhileItStands) {
    for (const int32_t refused : {1, 0x100, 3}) {
        LoadQuest(kQuest, refused);
        Frame();
        EXPECT_EQ(m_track.GetIndex(), 1u) << refused;  // passed at once; the marker waits for its time
        EXPECT_FALSE(m_track.IsHeld()) << refused;
        EXPECT_EQ(varo::GetMenuObject("quest_notice"_h), nullptr) << refused;
    }
    LoadQuest(0, 2);
    Frame();
    EXPECT_EQ(m_track.GetIndex(), 1u);
    EXPECT_EQ(m_data->Data().playRun.pendingQuestNotice, 0u);

    LoadQuest(kQuest, 2);
    Frame();
    EXPECT_TRUE(m_track.IsHeld());
    EXPECT_EQ(m_track.GetIndex(), 0u);
    EXPECT_EQ(m_data->Data().playRun.pendingQuestNotice, kQuest);
    EXPECT_EQ(GetQuestState(0, 0), 2);  // the installed quest is kind 0, number 0
    const varo::CMenuObject* notice = varo::GetMenuObject("quest_notice"_h);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->m_currentScreen, static_cast<uint32_t>("quest_order"_h));
    // A second notice while this one stands is refused.
    EXPECT_EQ(DispatchEventCommands(EvNoticeCmd("CMND_EV_VIEW_QUEST_STATE_WIN"_h, {varo::ParamValue::UInt(kQuest), EvNoticeI(255)}),
                                    nullptr, 0),
              kEventResultRefused);
    EXPECT_FALSE(IsQuestCleared(kQuest));
    Frame();
    EXPECT_EQ(m_track.GetIndex(), 0u);
    ASSERT_TRUE(CloseMenuScreen("quest_notice"_h));
    Frame();
    EXPECT_EQ(m_track.GetIndex(), 1u);
    EXPECT_FALSE(m_track.IsHeld());

    LoadQuest(kQuest, 255);
    Frame();
    EXPECT_TRUE(IsQuestCleared(kQuest));
    EXPECT_EQ(varo::GetMenuObject("quest_notice"_h)->m_currentScreen, static_cast<uint32_t>("quest_report"_h));
}

// The pending window tutorial is shown and the event waits in menu mode until its screen has
// finished; without a pending tutorial the command ends at once.
TEST_F(EventNoticeCommands, ThePendingTutorialHoldsTheEventInMenuModeUntilItsScreenHasFinished) {
    const EventCommand tutorial = EvNoticeCmd("CMND_EV_RUN_EVENT_TUTORIAL"_h, {});
    Load({tutorial});
    Frame();
    EXPECT_TRUE(m_track.IsEnded());
    EXPECT_FALSE(m_track.IsHeld());

    ASSERT_TRUE(m_world->GetTutorialQueue().SetPending(kWindow));
    Load({tutorial, EvNoticeCmd("CMND_EV_SET_JUMP_TAG"_h, {}, 1.0f)});
    Frame();
    EXPECT_EQ(vesk::TutorialQueuePeek::GetPendingId(m_world->GetTutorialQueue()), 0u);
    EXPECT_TRUE(m_track.IsHeld());
    CMenuTutorial* screen = FindTutorialScreen(CMenuTutorial::kName);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(m_player.m_menuMode, 0);
    Frame();
    EXPECT_EQ(m_track.GetIndex(), 0u);
    EXPECT_EQ(m_player.m_menuMode, 1);
    EXPECT_EQ(m_player.m_menuModeValue, 1);
    EXPECT_EQ(m_world->GetSceneState().viewMask[2].changed, 1);
    screen->m_opened = 1;
    screen->m_screenState = varo::CMenuObject::kWaitingData;  // opened and closed again
    Frame();
    EXPECT_EQ(m_track.GetIndex(), 1u);
    EXPECT_FALSE(m_track.IsHeld());
    EXPECT_EQ(m_player.m_menuMode, 0);
}

// The funya gimmick objects' effects stop drawing (a record whose effect has ended is passed
// over), and the view is told in its second word.
TEST_F(EventNoticeCommands, TheFunyaGimmickEffectsStopDrawingAndTheViewIsTold) {
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    test::FakeEffects effects;
    varo::EFFECT_PLAY_PARAM play;
    play.effectId = "ee04000"_h;
    varo::CEffectObjComponent* made = effects.CreateEffect(play);
    ASSERT_NE(made, nullptr);
    varo::CObject* shown = made->GetObject();
    ASSERT_TRUE(shown->HasFlag(varo::kObjectDisplay));
    MapObjectTables* tables = m_world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    tables->funyaGimmicks.At(3).id = 0x33;
    tables->funyaGimmicks.At(3).effectHandle = shown->GetSearchHandle();
    tables->funyaGimmicks.At(5).id = 0x55;
    tables->funyaGimmicks.At(5).effectHandle = 0x7FFF1234;  // ended: passed over
    EXPECT_EQ(DispatchEventCommands(EvNoticeCmd("CMND_EV_ONEPLACE_OBJ_VIEW_OFF"_h, {}), nullptr, 0), kEventResultDone);
    EXPECT_FALSE(shown->HasFlag(varo::kObjectDisplay));
    EXPECT_TRUE(shown->HasFlag(varo::kObjectEnabled));
    const VIEW_MASK_WORD& word = m_world->GetSceneState().viewMask[1];
    EXPECT_EQ(word.mask, kViewMaskOnePlaceOff);
    EXPECT_EQ(word.changed, 1);
    tables->funyaGimmicks.Fill(FunyaGimmickObjInfo{});
}

// Without a light character the main light takes the edit once its slot holds a light of its own
// (kind 1, a copy): its focus widened by the two ranges, each range as its share of the span; a
// span of 0 is refused and changes nothing. A shared light (kind 0) is never edited.
TEST_F(EventNoticeCommands, TheDepthOfFieldEditWidensTheFocusAndRefusesASpanOfZero) {
    varo::InitLightManager();
    varo::CLightData main;
    const varo::LightIndex slot =
        varo::GetLightManager()->AddLight({&main, 0, varo::CLightData::GetLightDataTypeHash(), 0}, 1);
    varo::SetDefaultLightIndex(slot);
    GlobalLightFlags& flags = GetFieldLightGlobals().flags;
    flags = {};
    const auto dof = [](float e, float f, float g, float h, int32_t flag) {
        return DispatchEventCommands(EvNoticeCmd("CMND_EV_SET_EDIT_DOF_PARAM"_h,
                                                 {EvNoticeF(e), EvNoticeF(f), EvNoticeF(g), EvNoticeF(h), EvNoticeI(flag)}),
                                     nullptr, 0);
    };
    const float shared = main.m_params.dofFocusNearZ;
    EXPECT_EQ(dof(10.0f, 20.0f, 2.0f, 5.0f, 0), kEventResultRefused);
    EXPECT_FLOAT_EQ(main.m_params.dofFocusNearZ, shared);
    EXPECT_EQ(flags.lightsDirty, 0);
    varo::GetLightManager()->GetLight(slot)->m_kind = kLightKindCopy;
    EXPECT_EQ(dof(10.0f, 20.0f, 2.0f, 5.0f, 0), kEventResultDone);
    EXPECT_FLOAT_EQ(main.m_params.dofFocusNearZ, 8.0f);
    EXPECT_FLOAT_EQ(main.m_params.dofFocusFarZ, 25.0f);
    EXPECT_FLOAT_EQ(main.m_params.dofFocusIn, 2.0f / 17.0f);
    EXPECT_FLOAT_EQ(main.m_params.dofFocusOut, 5.0f / 17.0f);
    EXPECT_EQ(flags.lightsDirty, 1);
    EXPECT_EQ(flags.second, 0);
    flags = {};
    EXPECT_EQ(dof(10.0f, 5.0f, 0.0f, 5.0f, 1), kEventResultRefused);  // from 10 to 10
    EXPECT_FLOAT_EQ(main.m_params.dofFocusNearZ, 8.0f);
    EXPECT_FLOAT_EQ(main.m_params.dofFocusIn, 2.0f / 17.0f);
    EXPECT_EQ(flags.lightsDirty, 0);
    EXPECT_EQ(dof(1.0f, 2.0f, 0.0f, 0.0f, 1), kEventResultDone);
    EXPECT_EQ(flags.second, 1);
    // Lights the event put on the map itself are left alone.
    flags = {};
    m_player.m_lightsChanged = 1;
    EXPECT_EQ(dof(3.0f, 4.0f, 1.0f, 1.0f, 1), kEventResultDone);
    EXPECT_FLOAT_EQ(main.m_params.dofFocusNearZ, 1.0f);
    EXPECT_EQ(flags.lightsDirty, 0);
    m_player.m_lightsChanged = 0;
    flags = {};
    varo::SetDefaultLightIndex(varo::kLightIndexNone);
    varo::InitLightManager();
}

}  // namespace
}  // namespace vesk
