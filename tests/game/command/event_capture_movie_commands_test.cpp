// The event commands of the captured still screen, the map-jump effect, the sound re-evaluation and
// the movies, run by a track as an event part runs them: the capture takes two frames the first
// time and none once the still is shown, fades over the part's rate with waits that hold the
// clock, skip mode, the suppression bytes restored, and a movie loaded under an event object name
// with its region tag, played and waited for to its end; and the status of a movie on a map
// object's model.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/file/file_access.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/model_object.h"
#include "engine/movie/active_video_decoder.h"
#include "engine/movie/cri_sofdec_decoder.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/pipeline/screen_effect.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/event/event_track.h"
#include "game/movie/movie_controller.h"
#include "game/movie/movie_model_component.h"
#include "game/sound/game_sound_manager.h"
#include "game/world/game_world.h"
#include "game/world/map/map_entry_table.h"
#include "tests/support/peek/game/sound/game_sound_manager_peek.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_allocator.h"
#include "tools/assetwriter/movie_writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

constexpr uint8_t kTrackArea = 35;
constexpr uint8_t kMovieArea = 19;
constexpr uint8_t kDecoderArea = 7;  // the video decoder's slot tables

class EventCaptureMovieCommands : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousPlayer = GetEventPlayer();
        SetEventPlayer(&m_player);
        ASSERT_TRUE(m_player.Init());
        varo::InitScreenEffects(&m_effects);
        m_previousEffects = varo::GetScreenEffectController();
        varo::SetScreenEffectController(&m_effects);
        varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
        m_savedCopy[0] = pipeline.m_screenCopyRequest;
        m_savedCopy[1] = pipeline.m_screenCopyCount;
    }
    void TearDown() override {
        m_track.Free();
        m_player.Term();
        SetEventPlayer(m_previousPlayer);
        varo::SetScreenEffectController(m_previousEffects);
        varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
        pipeline.m_screenCopyRequest = m_savedCopy[0];
        pipeline.m_screenCopyCount = m_savedCopy[1];
        pipeline.m_captureRequest = 0;
        pipeline.m_captureActive = 0;
    }
    static EventCommand Cmd(uint32_t hash, std::initializer_list<varo::ParamValue> args) {
        EventCommand command = EventCommand::Make(hash, 0.0f);
        for (const varo::ParamValue& a : args) command.Add(a);
        return command;
    }
    void Load(std::initializer_list<EventCommand> commands) {
        m_track.Free();
        ASSERT_TRUE(m_track.Init(kTrackArea, static_cast<uint32_t>(commands.size())));
        for (const EventCommand& c : commands) ASSERT_TRUE(m_track.AddCommand(c));
        m_track.Start();
    }
    void Frame() { m_track.Run(1.0f / 60.0f, 60.0f); }
    // The pipeline's side of a frame: a requested copy is taken.
    void Capture() {
        varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
        if (pipeline.m_screenCopyRequest != 0) {
            ++pipeline.m_screenCopyCount;
            pipeline.m_screenCopyRequest = 0;
        }
    }
    static varo::ParamValue I(int32_t v) { return varo::ParamValue::Int(v); }
    static varo::ParamValue F(float v) { return varo::ParamValue::Float(v); }
    static varo::ParamValue T(const char* v) { return varo::ParamValue::Text(v); }

    varo::test::TestAllocator m_alloc;
    varo::test::AllocatorTableScope m_scope{&m_alloc, {kTrackArea, kMovieArea, kDecoderArea}};
    CEventPlayer m_player;
    CEventPlayer* m_previousPlayer = nullptr;
    varo::CScreenEffectController m_effects{};
    varo::CScreenEffectController* m_previousEffects = nullptr;
    uint32_t m_savedCopy[2] = {};
    EventTrack m_track;
};

TEST_F(EventCaptureMovieCommands, TheStillScreenIsCapturedOverTwoFramesAndFadesOnTheTrack) {
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    const uint32_t count = pipeline.m_screenCopyCount;
    Load({Cmd("CMND_EV_SET_CAPTURE_SCREEN"_h, {}), Cmd("CMND_EV_SET_CAPTURE_SCREEN"_h, {}),
          Cmd("CMND_EV_CAPTURE_SCREEN_FADE"_h, {I(0), F(30.0f)}), Cmd("CMND_EV_WAIT_CAPTURE_SCREEN_FADE"_h, {}),
          Cmd("CMND_EV_RESTORE_CAPTURE_SCREEN"_h, {})});
    Frame();  // the copy is asked for and both effects wait for it; the track is held
    EXPECT_EQ(pipeline.m_screenCopyRequest, 2u);
    EXPECT_EQ(m_effects.effectSerial, count + 1);
    EXPECT_EQ(m_effects.transitionSerial, count + 1);
    EXPECT_TRUE(m_track.IsHeld());
    EXPECT_EQ(m_player.m_captureOn, 0);
    Capture();
    Frame();  // the still is shown; the second capture command finds it shown at once; the still
              // fades away over 30 frames at 60 a second and its wait holds the track
    EXPECT_EQ(m_player.m_captureOn, 1);
    EXPECT_EQ(m_player.m_captureMode, 0);
    EXPECT_EQ(pipeline.m_captureActive, 1);
    EXPECT_FLOAT_EQ(m_effects.transitionTween.interp.duration, 0.5f);
    EXPECT_TRUE(m_track.IsHeld());
    EXPECT_FALSE(m_track.IsEnded());
    for (int i = 0; i < 40 && !m_track.IsEnded(); ++i) {
        varo::UpdateScreenEffectsBy(&m_effects, 1.0f / 60.0f);
        Frame();
    }
    EXPECT_TRUE(m_track.IsEnded());
    EXPECT_FALSE(m_track.IsHeld());
    EXPECT_EQ(m_player.m_captureOn, 0);  // restored at the end
}

TEST_F(EventCaptureMovieCommands, SkipModeAndThePartRate) {
    // Skipped, the capture does not wait and the still's fade-out does nothing.
    EXPECT_EQ(DispatchEventCommands(Cmd("CMND_EV_CAPTURE_SCREEN_FADE"_h, {I(0), F(30.0f)}), nullptr, 1),
              kEventResultSkipped);
    EXPECT_EQ(DispatchEventCommands(Cmd("CMND_EV_CAPTURE_SCREEN_FADE"_h, {I(1), F(30.0f)}), nullptr, 1),
              kEventResultDone);
    EXPECT_FLOAT_EQ(m_effects.effectTween.interp.duration, 0.0f);
    Load({Cmd("CMND_EV_SET_CAPTURE_SCREEN"_h, {})});
    m_track.Skip();
    EXPECT_EQ(m_player.m_captureOn, 1);
    EXPECT_FALSE(m_track.IsHeld());
    m_player.SetCaptureScreen(false, 0);
    // Kind 1 fades the still in over the part's 60 frames a second; a kind of neither does nothing.
    EXPECT_EQ(DispatchEventCommands(Cmd("CMND_EV_CAPTURE_SCREEN_FADE"_h, {I(1), F(30.0f)}), nullptr, 0),
              kEventResultDone);
    EXPECT_FLOAT_EQ(m_effects.effectTween.interp.duration, 0.5f);
    EXPECT_EQ(m_effects.pendingMode, 1);
    EXPECT_EQ(DispatchEventCommands(Cmd("CMND_EV_WAIT_CAPTURE_SCREEN_FADE"_h, {}), nullptr, 0), kEventResultWait);
    EXPECT_EQ(DispatchEventCommands(Cmd("CMND_EV_WAIT_CAPTURE_SCREEN_FADE"_h, {}), nullptr, 1), kEventResultDone);
}

TEST_F(EventCaptureMovieCommands, TheMapJumpEffectWaitsOnlyForAnEffectItStarted) {
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    const uint32_t count = pipeline.m_screenCopyCount;
    // The end of an effect that is not shown: the copy is still asked for, nothing waits.
    EXPECT_EQ(DispatchEventCommands(Cmd("CMND_EV_EFFECT_FADE"_h, {}), nullptr, 0), kEventResultDone);
    EXPECT_EQ(pipeline.m_screenCopyRequest, 1u);
    EXPECT_EQ(m_effects.transitionSerial, count + 1);
    EXPECT_EQ(m_effects.pendingMode, 0);
    EXPECT_EQ(DispatchEventCommands(Cmd("CMND_EV_WAIT_EFFECT_FADE"_h, {}), nullptr, 0), kEventResultDone);
    EXPECT_EQ(DispatchEventCommands(Cmd("CMND_EV_EFFECT_FADE"_h, {I(0)}), nullptr, 1), kEventResultSkipped);

    // A started effect waits for its capture, then counts as shown.
    varo::StartCaptureFade(&m_effects, 1.0f);
    Load({Cmd("CMND_EV_WAIT_EFFECT_FADE"_h, {})});
    Frame();
    EXPECT_TRUE(m_track.IsHeld());
    m_effects.effectSerial = pipeline.m_screenCopyCount;
    varo::UpdateScreenEffectsBy(&m_effects, 1.0f / 60.0f);
    EXPECT_EQ(m_effects.activeMode, 1);
    Frame();
    EXPECT_TRUE(m_track.IsEnded());
    EXPECT_FALSE(m_track.IsHeld());
}

TEST_F(EventCaptureMovieCommands, TheSoundUpdateRunsBothReEvaluationsAndKeepsTheSuppression) {
    // Without a started sound manager the command does nothing and completes.
    if (GetGameSoundManager() == nullptr) {
        EXPECT_EQ(DispatchEventCommands(Cmd("CMND_EV_SOUND_UPDATE"_h, {}), nullptr, 0), kEventResultDone);
    }
    // The overrides name the music and the ambient sound; each update asks for its play.
    CGameSoundManager sound;
    sound.m_bgmOverrideId = "ev_music"_h;
    sound.m_ambientOverrideId = "ev_ambient"_h;
    sound.m_bgmUpdateSuppressed = 1;
    sound.m_areaSoundUpdateSuppressed = 1;
    sound.UpdateBgm(true, false);  // suppressed: nothing
    sound.UpdateAmbient(true, false);
    EXPECT_EQ(sound.GetPlayCount(), 0u);
    sound.ForceSoundUpdate();
    EXPECT_EQ(sound.GetPlayCount(), 2u);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(sound).soundId, static_cast<uint32_t>("ev_ambient"_h));
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(sound).params.playWhileFadedOut, 1);  // forced
    EXPECT_EQ(sound.m_bgmUpdateSuppressed, 1);
    EXPECT_EQ(sound.m_areaSoundUpdateSuppressed, 1);
}

TEST_F(EventCaptureMovieCommands, AMovieIsLoadedUnderItsNamePlayedAndWaitedForToItsEnd) {
    // A one-second movie at the path the command localises, below a data root of the test's own.
    varo::test::TempFolder data;
    ASSERT_TRUE(data.Write("common/movie/en/op.usm", varo::assetwriter::WriteMovie({16, 16, 30000, 30})));
    const std::string root = varo::GetDataRoot();
    varo::SetDataRoot((data.Path() + "/").c_str());
    varo::CCriSofdecDecoder& engineDecoder = varo::GetEngineVideoDecoder();
    const bool started = engineDecoder.IsStarted();
    if (!started) { ASSERT_TRUE(engineDecoder.StartVideoDecoder({kDecoderArea, 5, 21, 1, 1, 60})); }
    const bool decoder = varo::GetActiveVideoDecoder() != nullptr;
    if (!decoder) varo::InstallActiveVideoDecoder();
    // The movie's object is found again by its search handle, its component made by class name.
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    const bool searched = varo::GetObjectSearch() != nullptr;
    if (!searched) { ASSERT_TRUE(varo::SearchListInit(8, 8, kDecoderArea)); }
    CMovieController& movies = GetMovieController();
    const bool listed = movies.GetList().IsCreated();
    if (!listed) { ASSERT_TRUE(movies.CreateMovieObjList()); }
    // Not yet loaded: the name is no movie object.
    EXPECT_EQ(DispatchEventCommands(Cmd("CMND_EV_PLAY_MOVIE"_h, {T("ev_mov")}), nullptr, 0), kEventResultRefused);
    EXPECT_EQ(DispatchEventCommands(Cmd("CMND_EV_LOAD_MOVIE"_h, {T("ev_mov"), T("common/movie/<REGION>/op.usm")}),
                                    nullptr, 0),
              kEventResultDone);
    const EvObjInfo* object = FindEventObjectByKey(m_player, "ev_mov"_h);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->kind, kEventObjectMovie);
    const uint32_t movie = object->target;
    ASSERT_NE(movie, 0u);
    EXPECT_FALSE(movies.IsEnd(movie));
    EXPECT_EQ(varo::GetVideoState(varo::MovieHandle{movie}), varo::kVideoPaused);  // waits for its play

    Load({Cmd("CMND_EV_PLAY_MOVIE"_h, {T("ev_mov")}), Cmd("CMND_EV_WAIT_END_MOVIE"_h, {T("ev_mov")})});
    Frame();
    EXPECT_EQ(m_player.m_moviePlayed, 1);
    EXPECT_TRUE(m_track.IsHeld());
    for (int i = 0; i < 90 && !m_track.IsEnded(); ++i) {
        varo::GetActiveVideoDecoder()->Update(1.0f / 30.0f);
        Frame();
    }
    EXPECT_TRUE(m_track.IsEnded());
    EXPECT_FALSE(m_track.IsHeld());
    // A handle that is no movie object refuses; a wait on it ends at once.
    EXPECT_EQ(DispatchEventCommands(Cmd("CMND_EV_WAIT_END_MOVIE"_h, {I(12345)}), nullptr, 0), kEventResultRefused);

    movies.Close(movie);
    EXPECT_TRUE(movies.IsEnd(movie));
    varo::FlushPendingDeletes();  // the object goes, and its component closes the movie
    EXPECT_EQ(varo::GetVideoState(varo::MovieHandle{movie}), varo::kVideoNone);
    if (!searched) varo::SearchListTerm();
    if (!listed) movies.Release();
    if (!decoder) varo::ClearActiveVideoDecoder();
    if (!started) engineDecoder.StopVideoDecoder();
    varo::SetDataRoot(root.c_str());
}

TEST_F(EventCaptureMovieCommands, TheMovieModelStatusReachesTheMovieOnAMapObjectsModel) {
    varo::test::TempFolder data;
    ASSERT_TRUE(data.Write("screen.usm", varo::assetwriter::WriteMovie({16, 16, 30000, 300})));
    varo::CCriSofdecDecoder& engineDecoder = varo::GetEngineVideoDecoder();
    const bool started = engineDecoder.IsStarted();
    if (!started) { ASSERT_TRUE(engineDecoder.StartVideoDecoder({kDecoderArea, 5, 21, 1, 1, 60})); }
    const bool decoder = varo::GetActiveVideoDecoder() != nullptr;
    if (!decoder) varo::InstallActiveVideoDecoder();
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    auto owned = std::make_unique<CScnGameWorld>();  // large: not on the stack
    CScnGameWorld& world = *owned;
    CScnGameWorld* previousWorld = SetScnGameWorld(&world);

    // Map entry 5 holds a model object with the movie (a model without meshes can show it); entry
    // 6 is used but has no model.
    auto* screen = varo::CreateObjectInArea<varo::CModelObject>(kMovieArea, "ev_screen", nullptr, 0);
    ASSERT_NE(screen, nullptr);
    auto* movie = dynamic_cast<CMovieModelComponent*>(varo::CreateFromClassPool(
        screen, kMovieArea, varo::FindClassRegistration("CMovieModelComponent"_h), false, nullptr));
    ASSERT_NE(movie, nullptr);
    const std::string path = data.Join("screen.usm");
    movie->m_videoPath = path.c_str();
    movie->Register();
    screen->SendEvent("OnSetup_gmdObjModelComponent"_h);
    ASSERT_TRUE(movie->IsValid());
    const varo::MovieHandle handle = movie->GetMovie();
    ASSERT_TRUE(handle);
    world.GetMapTables().entries[5].dataId = 1;
    world.GetMapTables().entries[5].object = screen;
    world.GetMapTables().entries[6].dataId = 2;
    RegisterEventObject(m_player, "screen", kEventObjectMap, 5, 0);
    RegisterEventObject(m_player, "bare", kEventObjectMap, 6, 0);

    auto status = [&](const char* object, int32_t value) {
        return DispatchEventCommands(Cmd("CMND_EV_SET_MOVIE_MODEL_STATUS"_h, {T(object), I(value)}), nullptr, 0);
    };
    auto step = [&] {
        for (int i = 0; i < 4; ++i) varo::GetActiveVideoDecoder()->Update(1.0f / 30.0f);
    };
    EXPECT_EQ(DispatchEventCommands(Cmd("CMND_EV_SET_MOVIE_MODEL_STATUS"_h, {T("screen")}), nullptr, 0),
              kEventResultRefused);
    EXPECT_EQ(status("bare", 1), kEventResultRefused);  // no model
    EXPECT_EQ(status("nobody", 1), kEventResultRefused);
    auto progress = [&] { return varo::GetVideoProgress(handle); };
    step();
    const float held = progress();
    step();
    EXPECT_EQ(progress(), held);  // waits for its start
    EXPECT_EQ(status("screen", 1), kEventResultDone);
    step();
    EXPECT_GT(progress(), held);
    EXPECT_EQ(status("screen", 0), kEventResultDone);
    const float paused = progress();
    step();
    EXPECT_EQ(progress(), paused);
    EXPECT_EQ(status("screen", 9), kEventResultDone);  // other statuses do nothing
    step();
    EXPECT_EQ(progress(), paused);
    EXPECT_EQ(status("screen", 2), kEventResultDone);
    EXPECT_FALSE(movie->GetMovie());
    EXPECT_EQ(varo::GetVideoState(handle), varo::kVideoNone);
    EXPECT_EQ(status("screen", 1), kEventResultDone);  // closed: nothing left to resume

    varo::CObject::Delete(screen);
    varo::FlushPendingDeletes();
    SetScnGameWorld(previousWorld);
    if (!decoder) varo::ClearActiveVideoDecoder();
    if (!started) engineDecoder.StopVideoDecoder();
}

}  // namespace
}  // namespace vesk
