// The game-over sequence through the field's game-over state: its two waits ("greater than"), the
// music, the caption layer opened over the captured picture, the choice read from the property
// values (-1 keeps waiting), each choice carried out (an unknown one as the title, a load without
// a kept slot as the autosave), a failed load told before the title; and the install state's
// choice.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/res_menu_data.h"
#include "engine/object/object_flags.h"
#include "engine/script/obj_lua.h"
#include "engine/script/res_script_kinds.h"
#include "game/effect/game_effect_manager.h"
#include "game/menu/hud/field_menus.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/scene/field/field_hand_over_states.h"
#include "game/scene/hand_over_common.h"
#include "tests/game/scene/hand_over_fixture.h"
#include "tests/support/peek/game/scene/game_over_sequence_peek.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

class GameOverTest : public test::HandOverTest {
protected:
    const GameOverSequence& Sequence() {
        return static_cast<const GameOverState*>(machine.GetState())->GetSequence();
    }
    // Frames of `dt` until the sequence reaches `step` (at most `limit`).
    void RunToStep(uint8_t step, float dt = kFrame, int limit = 600) {
        for (int i = 0; i < limit && Sequence().GetStep() != step; ++i) Frame(dt);
        ASSERT_EQ(Sequence().GetStep(), step);
    }
    void Choose(const varo::ParamValue& value) {
        ASSERT_TRUE(PropertyValues::Put("GameOverExecuteType"_h, 0, value));
    }
    // From the game over's start to its menu caption and the choice read.
    void RunToChoice(const varo::ParamValue& choice) {
        Enter(kFieldStateGameOver);
        RunToStep(3);
        Choose(choice);
        Frame();
    }
};

// Remembers the flag changes asked of the effects by tag, and any deletion by tag.
struct EffectDeleteRecorder : varo::IEffectController {
    struct FlagChange {
        uint32_t flags;
        bool set;
        uint32_t tagMask;
        bool operator==(const FlagChange&) const = default;
    };
    EffectDeleteRecorder() : previous(varo::SetEffectController(this)) {}
    ~EffectDeleteRecorder() override { varo::SetEffectController(previous); }
    void DeleteByTag(uint32_t tagMask) override { masks.push_back(tagMask); }
    void SetFlagsByTag(uint32_t flags, bool set, uint32_t tagMask) override { changes.push_back({flags, set, tagMask}); }
    varo::IEffectController* previous;
    std::vector<uint32_t> masks;
    std::vector<FlagChange> changes;
};

TEST_F(GameOverTest, TheWaitsCompareWithGreaterThanAndTheCaptionOpensOverTheMenu) {
    EffectDeleteRecorder effects;
    GetEffectManager().SetFlag(1);
    GetScnStateTrg().RequestGameOver(0);
    ASSERT_TRUE(PropertyValues::Put("GameOverExecuteType"_h, 0, varo::ParamValue::Int(2)));  // a stale one
    Enter(kFieldStateGameOver);
    EXPECT_EQ(PropertyValues::Get("GameOverExecuteType"_h), nullptr);
    EXPECT_EQ(GetScnStateTrg().m_gameOver.state, kRequestRunning);
    EXPECT_EQ(GetPlayerControl().lock, 1);
    // "gameOver_UISuspend" 2.0 s: four frames of 0.5 s reach it, the fifth passes it.
    for (int i = 0; i < 4; ++i) Frame(0.5f);
    EXPECT_EQ(Sequence().GetStep(), 0);
    Frame(0.5f);
    EXPECT_EQ(Sequence().GetStep(), 1);
    // "gameOver_WaitCapture" 1.0 s.
    for (int i = 0; i < 2; ++i) Frame(0.5f);
    EXPECT_EQ(Sequence().GetStep(), 1);
    Frame(0.5f);
    EXPECT_EQ(Sequence().GetStep(), 2);
    // The screen darkens to "gameOver_BlackFadeVal"; then the caption layer opens.
    RunToStep(3);
    EXPECT_NEAR(varo::GetFadeAlpha(&fades, varo::kFadeSlotMain), 0.6f, 1e-5f);
    EXPECT_TRUE(IsMenuLayerShown("gameover_menu"_h, "gameover_menu_cap"_h));
    // The field's effects stop where they stand behind the menu ({enabled, clear, 0}); none is
    // deleted.
    EXPECT_EQ(effects.changes, (std::vector<EffectDeleteRecorder::FlagChange>{{varo::kObjectEnabled, false, 0u}}));
    EXPECT_TRUE(effects.masks.empty());
    EXPECT_EQ(GetEffectManager().GetFlag(), 0);  // the game effect manager no longer counts as running
    GetEffectManager().SetFlag(1);
    // -1 is taken but keeps the sequence waiting.
    Choose(varo::ParamValue::Int(-1));
    Frame();
    EXPECT_EQ(PropertyValues::Get("GameOverExecuteType"_h), nullptr);
    EXPECT_EQ(Sequence().GetStep(), 3);
    EXPECT_EQ(State(), kFieldStateGameOver);
}

// Each choice replaces the scenes: the title is created on top of the main scene (a retry
// without a snapshot and an unknown choice too), or a load is started.
TEST_F(GameOverTest, EachChoiceEndsAtTheTitleOrALoad) {
    struct Case {
        varo::ParamValue choice;
        int32_t taken;
        bool title;
    };
    for (const Case& c : {Case{varo::ParamValue::Int(1), kGameOverTitle, true},
                          Case{varo::ParamValue::Float(0.9f), kGameOverRetry, true},
                          Case{varo::ParamValue::Int(7), 7, true}}) {
        RunToChoice(c.choice);
        EXPECT_EQ(vesk::GameOverSequencePeek::GetChoice(Sequence()), c.taken);
        // The menu scene ends with its caption layer, then the screen fades to black.
        SetMenuLayerOpen("gameover_menu"_h, "gameover_menu_cap"_h, 0, false);
        RunToStep(8);
        EXPECT_GE(varo::GetFadeAlpha(&fades, varo::kFadeSlotMain), 1.0f);
        Frame();
        EXPECT_EQ(Sequence().GetStep(), 9);
        EXPECT_EQ(FindScene("SceneTitle"_h) != nullptr, c.title);
        // The title is not started here: the test takes it down with its queue.
        ASSERT_TRUE(RequestRemoveSceneByName("SceneTitle"_h));
        manager->m_requestCount = 0;
        if (CScene* title = FindScene("SceneTitle"_h)) manager->DiscardScene(title);
        machine.Reset();
    }
}

// A load the save flow reports as failed is told on the general window; its closing ends at the
// title. Without a kept slot the load asked for is the autosave's. The window screen here has no
// menu data and so no layer for the message: nothing can show it, it counts as read and the
// screen closes, so the sequence does not wait for a window that never comes.
TEST_F(GameOverTest, AFailedLoadIsToldAndEndsAtTheTitle) {
    RunToChoice(varo::ParamValue::Int(2));
    SetMenuLayerOpen("gameover_menu"_h, "gameover_menu_cap"_h, 0, false);
    RunToStep(9);
    EXPECT_EQ(FindScene("SceneTitle"_h), nullptr);
    Frame();
    EXPECT_EQ(Sequence().GetStep(), 9);  // waits for the save flow
    GetPlayController().error = 4;
    Frame();
    EXPECT_EQ(Sequence().GetStep(), 10);
    EXPECT_EQ(GetPlayController().error, 0);
    EXPECT_EQ(GetGeneralWindowSingle().textHash, static_cast<uint32_t>("systems_error_load_msg"_h));
    EXPECT_EQ(GetGeneralWindowSingle().kind, 14u);
    EXPECT_FLOAT_EQ(varo::GetFadeAlpha(&fades, varo::kFadeSlotMain), 0.0f);
    EXPECT_FLOAT_EQ(varo::GetFadeAlpha(&fades, varo::kFadeSlotEvent), 1.0f);
    EXPECT_FALSE(IsGeneralWindowSingleOpen());
    Frame();
    EXPECT_EQ(vesk::GameOverSequencePeek::GetChoice(Sequence()), kGameOverTitle);
    EXPECT_FLOAT_EQ(varo::GetFadeAlpha(&fades, varo::kFadeSlotMain), 1.0f);
    Frame();
    EXPECT_NE(FindScene("SceneTitle"_h), nullptr);
    manager->m_requestCount = 0;
    manager->DiscardScene(FindScene("SceneTitle"_h));
}

// A game-over menu of menu data whose group opens only its frame: its caption has no layer object
// until the sequence makes it, closed, and opens it over the captured picture (before, the
// sequence waited for an object nothing made). A menu whose data has no caption keeps it waiting.
TEST_F(GameOverTest, ACaptionTheMenusGroupLeavesClosedIsMadeAndOpened) {
    for (const bool withCaption : {true, false}) {
        cfgw::Writer w;
        w.Entry("MENU_LAYER_INFO_LIST_BEG").Int(withCaption ? 2 : 1);
        w.Entry("MENU_LAYER_INFO").Hash("gameover_menu").Str("gameover_menu").Str("").Int(1);
        if (withCaption) w.Entry("MENU_LAYER_INFO").Hash("gameover_menu_cap").Str("gameover_menu_cap").Str("").Int(1);
        w.Entry("MENU_LAYER_INFO_LIST_END");
        w.Entry("MENU_LAYER_GROUP_BASE_LIST_BEG").Int(2);
        w.Entry("MENU_LAYER_GROUP_BASE").Hash("gameover_menu").Int(0).Int(1).Int(0);
        w.Entry("MENU_LAYER_GROUP_BASE").Hash("gameover_menu_cap").Int(1).Int(0).Int(1);
        w.Entry("MENU_LAYER_GROUP_LIST_BEG").Int(1);
        w.Entry("MENU_LAYER_GROUP").Hash("gameover_top").Str("gameover_top").Int(0);
        w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(0).Int(2);
        const std::vector<uint8_t> image = w.Build();
        varo::CResMenuData data;
        ASSERT_TRUE(varo::CResMenuData::Parse(&data, 36, image.data(), static_cast<uint32_t>(image.size())));
        GetScnStateTrg().RequestGameOver(0);
        Enter(kFieldStateGameOver);
        RunToStep(2);
        varo::CMenuObject* menu = varo::GetMenuObject("gameover_menu"_h);
        ASSERT_NE(menu, nullptr);
        menu->SetMenuData(&data);
        ASSERT_TRUE(menu->IsMenuDataLoaded());
        EXPECT_EQ(menu->FindLayerObject("gameover_menu_cap"_h, 0), nullptr);
        for (int i = 0; i < 120 && Sequence().GetStep() == 2; ++i) Frame();
        if (withCaption) {
            EXPECT_EQ(Sequence().GetStep(), 3);
            EXPECT_NE(menu->FindLayerObject("gameover_menu_cap"_h, 0), nullptr);
        } else {
            EXPECT_EQ(Sequence().GetStep(), 2);
        }
        menu->SetMenuData(nullptr);
        data.Release();
        CloseMenuScreen("gameover_menu"_h);
        for (int i = 0; i < 10; ++i) Frame();
    }
}

// The install menu's layer script: "GetTrigger" answers the player's choice so far.
constexpr const char* kInstallScript = R"(
trigger = 0
function GetTrigger() return trigger end
)";

// The install menu's screen with its layer script, the script's chunk in a resource list of the
// test's own.
class InstallMenuTest : public GameOverTest {
protected:
    void SetUp() override {
        GameOverTest::SetUp();
        ASSERT_TRUE(m_list.CreateResourceList(7, 8));
        m_previousList = varo::TResListRegistry<varo::CResLua>::SetCurrentList(&m_list);
        m_previousManager = varo::CObjLuaManager::SetInstance(&m_manager);
        varo::CResLua* chunk = m_list.AddWithKey(varo::CalcNameHash("install.lua"));
        ASSERT_NE(chunk, nullptr);
        const uint32_t size = static_cast<uint32_t>(std::strlen(kInstallScript));
        void* bytes = varo::AllocateFromAllocator(size, kScriptArea);
        std::memcpy(bytes, kInstallScript, size);
        ASSERT_TRUE(chunk->SetData(kScriptArea, bytes, size));
        chunk->SetLoadDone();
    }
    void TearDown() override {
        if (CLuaMenuObject* screen = Screen()) screen->Term();
        varo::CObjLuaManager::SetInstance(m_previousManager);
        varo::TResListRegistry<varo::CResLua>::SetCurrentList(m_previousList);
        m_list.Release();
        GameOverTest::TearDown();
    }
    static CLuaMenuObject* Screen() { return GetMenuController()->FindScreen("install_menu"_h); }
    // The player's choice as the layer script keeps it.
    static void SetTrigger(float value) {
        ASSERT_NE(Screen(), nullptr);
        ASSERT_TRUE(Screen()->GetLayerScript().SetGlobal("trigger", CLuaMenuObject::Number(value)));
    }

    static constexpr uint8_t kScriptArea = 14;
    varo::TResList<varo::CResLua> m_list;
    varo::TResList<varo::CResLua>* m_previousList = nullptr;
    varo::CObjLuaManager m_manager;
    varo::CObjLuaManager* m_previousManager = nullptr;
};

// The install menu's choice: going on after the game start leads into the map change, after a
// phase update back to free movement. An answer the menu does not know keeps it asking; a float
// answer counts by its whole part.
TEST_F(InstallMenuTest, TheInstallMenuGoesOnIntoTheStateItCameFromsSuccessor) {
    struct Case {
        uint8_t from;
        uint8_t next;
    };
    for (const Case& c : {Case{kFieldStateInit, kFieldStatePreMapJump}, Case{kFieldStatePhaseUpdate, kFieldStateMoveMain}}) {
        auto context = CRpgStateMachine::MakeStepContext(nullptr, nullptr, kFrame);
        machine.SetCurrentNumber(c.from);
        machine.StartCurrent(context);
        context.nextState = kFieldStateInstall;
        machine.Change(context);
        EXPECT_TRUE(IsMenuScreenOpen("install_menu"_h));
        ASSERT_NE(Screen(), nullptr);
        ASSERT_TRUE(Screen()->StartLayerScript("install.lua", kScriptArea, kScriptArea));
        for (int i = 0; i < 4; ++i) Frame();
        EXPECT_EQ(State(), kFieldStateInstall);  // its layer is not up
        ASSERT_TRUE(SetMenuLayerOpen("install_menu"_h, "install_menu"_h, 0, true));
        for (int i = 0; i < 4; ++i) Frame();
        SetTrigger(5.0f);  // stays
        for (int i = 0; i < 4; ++i) Frame();
        EXPECT_EQ(State(), kFieldStateInstall);
        SetTrigger(1.9f);
        for (int i = 0; i < 60 && State() == kFieldStateInstall; ++i) Frame();
        EXPECT_EQ(State(), c.next);
        EXPECT_FALSE(IsMenuScreenOpen("install_menu"_h));
        machine.Reset();
        SetScreenFadeAtOnce(false);
    }
}

}  // namespace
}  // namespace vesk
