// The title's state machine over the frames of a scene manager (requests, then the phase-0x2
// step), with the fade slots stepped as the main scene steps them: the first title's start-up
// states, a later title, the menu choice through "TitleNextState", a new game into the field,
// and the load paths that return to the title menu.
#include "game/scene/scenes/scene_title.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "engine/file/file_access.h"
#include "engine/movie/active_video_decoder.h"
#include "engine/movie/cri_sofdec_decoder.h"
#include "engine/movie/movie_object_component.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/pipeline/screen_fade.h"
#include "game/movie/movie_controller.h"
#include "game/object/property_values.h"
#include "game/save/play_controller.h"
#include "game/scene/scene_creators.h"
#include "engine/save/save_controller_steam.h"
#include "game/save/save_request_manager.h"
#include "platform/store/store.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_allocator.h"
#include "tools/assetwriter/movie_writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

class SceneTitleTest : public ::testing::Test {
protected:
    void SetUp() override {
        varo::RunStartupRegistration();
        ASSERT_TRUE(StartSceneManager());
        manager = GetSceneManager();
        ASSERT_TRUE(PropertyValues::Create(16));
        varo::InitFadeSlots(&fades);
        varo::SetFadeSlotSet(&fades);
        ResetPlayController();
    }
    void TearDown() override {
        ReleaseSceneManager();
        varo::FlushPendingDeletes();
        PropertyValues::Release();
        varo::SetFadeSlotSet(nullptr);
        ResetPlayController();
    }
    CSceneTitle* StartTitle(uint8_t logoFlag) {
        SceneParam params[kSceneParamCount];
        MakeFirstSceneParams(params);
        params[1].value.i = 77;
        const SceneRef ref = CreateScene<CSceneTitle>("SceneTitle", params);
        manager->ProcessSceneRequests();
        SetSceneLogoFlag(logoFlag);
        return static_cast<CSceneTitle*>(GetSceneByRef(ref));
    }
    // One frame as the program runs it; records each state the title enters.
    void Frame() {
        plat::store::RunStoreCallbacks();
        if (CSaveRequestManager::IsCreated()) CSaveRequestManager::Update();
        varo::UpdateAllVideos({kDt});
        manager->ProcessSceneRequests();
        StepPlayController();
        manager->StepScenesForPhase(0x2, kDt);
        manager->StepScenesForPhase(0x8, kDt);
        varo::UpdateFadeSlots(&fades, kDt);
        const CSceneTitle* title = static_cast<const CSceneTitle*>(FindScene("SceneTitle"_h));
        if (title != nullptr && title->m_machine.GetState() != nullptr &&
            (states.empty() || states.back() != title->m_machine.GetCurrentNumber()))
            states.push_back(title->m_machine.GetCurrentNumber());
        if (title != nullptr && title->m_machine.GetCurrentNumber() == kTitleLogo) ++logoFrames;
        if (afterFrame) afterFrame();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    static void Choose(int32_t number, uint32_t name = "TitleNextState"_h) {
        ASSERT_TRUE(PropertyValues::Put(name, 0, varo::ParamValue::Int(number)));
    }
    static constexpr float kDt = 1.0f / 30.0f;
    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope scope{&allocator, {7, 36, CMovieController::kAreaMapObj}};
    varo::FADE_SLOT_SET fades{};
    CSceneManager* manager = nullptr;
    std::vector<uint8_t> states;
    int logoFrames = 0;
    std::function<void()> afterFrame;  // the frame's further steps a test runs
};

using States = std::vector<uint8_t>;

TEST_F(SceneTitleTest, TheFirstTitleRunsTheStartUpStatesAndALaterOneGoesStraightToTheMenu) {
    StartTitle(1);
    Frames(900);  // the auto-save notice closes itself after 6 seconds
    EXPECT_EQ(states, (States{1, 2, 10, 13, 3}));
    EXPECT_EQ(GetSceneLogoFlag(), 0);
    EXPECT_EQ(static_cast<CSceneTitle*>(FindScene("SceneTitle"_h))->m_menuLayout, "title_menu_nosave"_h);

    RequestRemoveSceneByName("SceneTitle"_h);
    states.clear();
    StartTitle(0);
    Frames(60);
    EXPECT_EQ(states, (States{1, 3}));
}

// A missing or unreadable system save (the error byte of the system-save request) is written
// anew and the title goes on to its menu.
TEST_F(SceneTitleTest, AMissingSystemSaveIsRewrittenAndTheTitleGoesOn) {
    StartTitle(0);
    Frame();
    GetPlayController().error = 1;
    Frames(60);
    EXPECT_EQ(GetPlayController().error, 0);
    EXPECT_EQ(states, (States{1, 3}));
}

// The logos play one after another (one-second movies here, left 0.3 s before their ends); region
// code 1 skips the first one. They are the movie controller's, stepped as the program steps them:
// each movie's component follows the decoder and the controller's frame step closes ended ones.
TEST_F(SceneTitleTest, TheLogosPlayInTurnAndRegionOneSkipsTheFirst) {
    // The object system and a root for the movie objects, as the program has them.
    const bool ownObjects = varo::InitObjectSystem(64, 16, 16);
    varo::ResetObjectRoots();
    varo::CObject* objectRoot = varo::CreateObjectInArea<varo::CObject>(7, "title_test_root", nullptr, 0);
    ASSERT_NE(objectRoot, nullptr);
    ASSERT_TRUE(StartMovieController());
    afterFrame = [] {
        CMovieController& movies = GetMovieController();
        uint32_t listed[CMovieController::kMovieObjCapacity] = {};
        uint32_t count = 0;
        for (const CMovieController::MOVIE_OBJ_INFO& info : movies.GetList()) {
            if (count < CMovieController::kMovieObjCapacity) listed[count++] = info.movieHandle;
        }
        for (uint32_t i = 0; i < count; ++i) {
            if (varo::CMovieObjectComponent* component = movies.FindComponent(listed[i])) component->UpdatePhase02();
        }
        movies.OnFrame(varo::kPhase02);
        varo::FlushPendingDeletes();
    };
    varo::test::TempFolder data;
    for (const char* name : {"TQXlogo", "CVlogo", "CRIlogo"})
        ASSERT_TRUE(data.Write(std::string("common/movie/") + name + ".usm",
                               varo::assetwriter::WriteMovie({16, 16, 30000, 30})));
    const std::string root = varo::GetDataRoot();
    varo::SetDataRoot((data.Path() + "/").c_str());
    varo::CCriSofdecDecoder& decoder = varo::GetEngineVideoDecoder();
    ASSERT_TRUE(decoder.StartVideoDecoder({7, 5, 21, 1, 1, 60}));
    varo::InstallActiveVideoDecoder();
    const uint8_t region = varo::GetCpkRegionCode();
    int frames[2] = {};
    for (uint8_t code : {0, 1}) {
        varo::SetCpkRegionCode(code);
        logoFrames = 0;
        StartTitle(1);
        Frames(700);
        frames[code] = logoFrames;
        RequestRemoveSceneByName("SceneTitle"_h);
        Frames(1);
    }
    varo::SetCpkRegionCode(region);
    afterFrame = nullptr;
    StopMovieController();
    varo::CObject::Delete(objectRoot);
    varo::FlushPendingDeletes();
    varo::ResetObjectRoots();
    if (ownObjects) varo::TermObjectSystem();
    varo::ClearActiveVideoDecoder();
    decoder.StopVideoDecoder();
    varo::SetDataRoot(root.c_str());
    EXPECT_GE(frames[0], 3 * 21);  // three movies of at least 0.7 s
    EXPECT_GE(frames[1], 2 * 21);
    EXPECT_GE(frames[0] - frames[1], 21);  // one movie fewer
    EXPECT_LT(frames[0] - frames[1], 35);
}

TEST_F(SceneTitleTest, ANewGameEndsTheTitleAndStartsTheFieldWithTheTitlesParameters) {
    StartTitle(0);
    Frames(60);
    Choose(12);  // ignored: the menu stays
    Frames(60);
    EXPECT_EQ(states, (States{1, 3}));
    Choose(6);
    Frames(120);
    EXPECT_EQ(states, (States{1, 3, 6, 9}));
    EXPECT_EQ(FindScene("SceneTitle"_h), nullptr);
    const CScene* field = FindScene("SceneRpg"_h);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->m_params[1].value.i, 77);
    EXPECT_EQ(manager->m_current.nameHash, "SceneRpg"_h);
}

TEST_F(SceneTitleTest, LoadPathsThatFindNoSaveReturnToTheTitleMenu) {
    StartTitle(0);
    Frames(60);
    Choose(5);  // the load menu closed without a slot
    Frames(120);
    EXPECT_EQ(states, (States{1, 3, 5, 3}));
    // The load menu's script names its slot while the menu runs (one left from before is gone).
    auto chooseSlot = [&](int32_t slot) {
        Choose(40, "SaveLoadMenu_LoadSlot"_h);
        Choose(5);
        for (int i = 0; i < 120 && states.back() != 5; ++i) Frame();
        EXPECT_EQ(PropertyValues::Get("SaveLoadMenu_LoadSlot"_h), nullptr);
        Choose(slot, "SaveLoadMenu_LoadSlot"_h);
    };
    chooseSlot(40);  // above 31: refused at once
    Frames(120);
    EXPECT_EQ(states, (States{1, 3, 5, 3, 5, 9, 3}));
    chooseSlot(-1);  // the auto-save: its load fails, shown, then the menu
    Frames(120);
    EXPECT_EQ(states, (States{1, 3, 5, 3, 5, 9, 3, 5, 9, 3}));
    EXPECT_EQ(GetPlayController().error, 0);
    EXPECT_NE(FindScene("SceneTitle"_h), nullptr);
    EXPECT_EQ(FindScene("SceneRpg"_h), nullptr);
}

// The licence notice goes on without an image that cannot be had and then waits for its own
// command only; the options return to the menu once their screen is closed.
TEST_F(SceneTitleTest, TheLicenceWaitsForItsCommandAndTheOptionsReturnToTheMenu) {
    StartTitle(0);
    Frames(60);
    Choose(8);
    Frames(200);
    EXPECT_EQ(states, (States{1, 3, 8}));
    EXPECT_EQ(static_cast<CSceneTitle*>(FindScene("SceneTitle"_h))->m_drawCallback, nullptr);
    RequestRemoveSceneByName("SceneTitle"_h);
    Frames(1);
    states.clear();
    StartTitle(0);
    Frames(60);
    Choose(7);
    Frames(120);
    EXPECT_EQ(states, (States{1, 3, 7, 3}));
}

// Closing the agreement's menu accepts it: the flag is set on the scene and the system data,
// the system save is written, and the auto-save notice and patch notes run before the menu.
TEST_F(SceneTitleTest, TheAgreementIsAcceptedAndSavedBeforeTheNoticesAndTheMenu) {
    const bool kept = GetSystemAgreementFlag();
    SetSystemAgreementFlag(false);
    CSceneTitle* title = StartTitle(0);
    Frames(60);
    Choose(11);
    Frames(900);
    EXPECT_EQ(states, (States{1, 3, 11, 10, 13, 3}));
    EXPECT_EQ(title->m_agreementAccepted, 1);
    EXPECT_TRUE(GetSystemAgreementFlag());
    EXPECT_FALSE(IsPlayControllerBusy());
    SetSystemAgreementFlag(kept);
}

TEST_F(SceneTitleTest, AChoiceTheMachineDoesNotBuildLeavesTheTitleIdle) {
    CSceneTitle* title = StartTitle(0);
    Frames(60);
    Choose(15);
    Frames(60);
    EXPECT_EQ(title->m_machine.GetState(), nullptr);
    EXPECT_EQ(title->m_machine.GetCurrentNumber(), 15);
    EXPECT_NE(FindScene("SceneTitle"_h), nullptr);
}

// The slot scan over the store: a user save in slot 4 gives the title menu with saves.
TEST_F(SceneTitleTest, TheSlotScanFindsASaveInTheStore) {
    varo::test::TempFolder folder;
    plat::store::ResetStore();
    plat::store::StoreSetting setting;
    setting.saveFolder = folder.Join("remote");
    plat::store::SetStoreSetting(setting);
    ASSERT_TRUE(plat::store::StartStore());
    ASSERT_TRUE(plat::store::RemoteWrite("USERDATA04/data.bin", "x", 1));
    varo::CSaveControllerSteam controller;
    varo::CSaveManager files;
    varo::ISaveController* controllers[] = {&controller};
    ASSERT_TRUE(files.Init(7, controllers, 1));
    ASSERT_TRUE(CSaveRequestManager::Init({&files, &GetSaveDataDialogWin(), 7, 7}));
    StartTitle(0);
    Frames(60);
    const auto* title = static_cast<const CSceneTitle*>(FindScene("SceneTitle"_h));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->m_machine.GetCurrentNumber(), kTitleMain);
    EXPECT_EQ(title->m_menuLayout, "title_menu"_h);
    EXPECT_FALSE(CSaveRequestManager::IsAnyRequestRunning());  // the scan was released
    RequestRemoveSceneByName("SceneTitle"_h);
    Frames(1);
    CSaveRequestManager::Term();
    files.Term();
    plat::store::ResetStore();
}

}  // namespace
}  // namespace vesk
