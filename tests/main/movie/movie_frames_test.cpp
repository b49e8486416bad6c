// Movies over the program's frames in the field: the decoder that start-up made (one slot)
// advanced by the "CVideoUtility" step with its planes uploaded, the focus pausing it, and the
// movie controller's full-screen movies: an object "movie_<name>" with its component, ready but
// held back until played, handed to the movie pass while it plays, and closed with its object by
// the "CMovieUtility" step once it has ended; and a movie on a model, bound to the model's draws
// only while the model's materials convert it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/app/screen_settings.h"
#include "engine/file/empty_data_headers.h"
#include "engine/foundation/hash.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "engine/model/model_requests.h"
#include "engine/model/res_mesh.h"
#include "engine/model/res_model_kinds.h"
#include "engine/model/res_skeleton.h"
#include "engine/movie/active_video_decoder.h"
#include "engine/movie/cri_sofdec_decoder.h"
#include "engine/movie/movie_object_component.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/pipeline/movie_layer.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/shader_effect.h"
#include "engine/render/shader_library.h"
#include "game/movie/movie_controller.h"
#include "game/movie/movie_model_component.h"
#include "platform/gfx/gfx.h"
#include "platform/os/message_queue.h"
#include "platform/audio/audio.h"
#include "platform/movie/video_decoder.h"
#include "tests/support/movie_player_peek.h"
#include "tests/support/program_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/assetwriter/movie_writer.h"
#include "tools/assetwriter/sound_writer.h"

namespace varo {
namespace {

class MovieFrames : public test::ProgramFrames {
protected:
    MovieFrames() : ProgramFrames(test::ProgramRest::kField) {}
    // A movie file of `frames` frames at 60 per second, by its absolute path.
    std::string Movie(const char* name, uint32_t frames, bool sound = false) {
        assetwriter::MovieSpec spec{32, 18, 60000, frames};
        if (sound) spec.sound = assetwriter::EncodeVorbis(assetwriter::MakeTone(1, 48000, 0.5f, 440.0f, 0.5f), 1, 48000);
        EXPECT_TRUE(m_files.Write(name, assetwriter::WriteMovie(spec)));
        return m_files.Join(name);
    }
    // The mixer's record of the sound track of a movie, false when it has none playing.
    static bool SoundTrack(uint32_t movie, plat::audio::PlayerRecord* record) {
        const plat::movie::Player* player = GetEngineVideoDecoder().GetPlayer(MovieHandle{movie});
        return player != nullptr && plat::movie::MoviePlayerPeek::GetSoundVoice(*player) != 0 &&
               plat::audio::GetPlayerRecord(plat::movie::MoviePlayerPeek::GetSoundVoice(*player), record);
    }
    test::TempFolder m_files;
};

TEST_F(MovieFrames, TheVideoUtilityPlaysAMovieIntoItsPlanesAndTheFocusPausesIt) {
    IVideoDecoder* decoder = GetActiveVideoDecoder();
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(GetEngineVideoDecoder().GetSlotCount(), 1u);
    MovieHandle movie;
    decoder->OpenAndStart(&movie, Movie("short.usm", 30).c_str());
    ASSERT_TRUE(movie);
    VIDEO_TEXTURE_HOLDER holders[kVideoPlaneCount];
    decoder->SetOutputTextures(movie, holders, kVideoPlaneCount);
    EXPECT_FALSE(IsVideoPlaying(movie));  // preparing until the decoder has read it
    Frames(5);
    ASSERT_TRUE(IsVideoPlaying(movie));
    ASSERT_NE(holders[0].texture, nullptr);
    EXPECT_EQ(holders[0].texture->GetDesc().format, plat::gfx::Format::kR8Unorm);
    const float early = GetVideoProgress(movie);

    // In a window: an exclusive full screen gives itself up (minimised) once it loses the focus.
    ScreenState& screen = GetScreenState();
    const uint8_t mode = screen.currentMode;
    if (mode == 2) {
        screen.requestedMode = 0;
        screen.requestedIndex = screen.windowIndex;
        Frames(2);
    }
    ASSERT_NE(screen.currentMode, 2);
    plat::os::WindowState window = plat::os::GetWindowState();
    ASSERT_TRUE(window.foreground);
    window.foreground = false;
    plat::os::SetWindowState(window);
    Frames(1);
    EXPECT_EQ(GetVideoState(movie), kVideoPaused);
    window.foreground = true;
    plat::os::SetWindowState(window);
    Frames(1);
    EXPECT_EQ(GetVideoState(movie), kVideoPlaying);
    if (mode == 2) {
        screen.requestedMode = 2;
        screen.requestedIndex = screen.fullScreenIndex;
        Frames(2);
    }

    Frames(10);
    EXPECT_GT(GetVideoProgress(movie), early);
    Frames(30);
    EXPECT_TRUE(IsVideoEnded(movie));
    ReleaseVideo(movie);
    for (VIDEO_TEXTURE_HOLDER& holder : holders) holder.Release();
}

TEST_F(MovieFrames, AControllerMovieWaitsForItsPlayShowsAndIsClosedWithItsObjectOnceEnded) {
    vesk::CMovieController& movies = vesk::GetMovieController();
    ASSERT_EQ(GetMovieControllerInterface(), &movies);
    const std::string path = Movie("op.usm", 20, true);
    const uint32_t movie = movies.Open(path.c_str());
    ASSERT_NE(movie, 0u);
    const std::string name = "movie_" + path;
    CObject* object = FindObjectByNameHash(CalcNameHash(name.c_str()));
    ASSERT_NE(object, nullptr);
    ASSERT_NE(movies.FindComponent(movie), nullptr);
    EXPECT_TRUE(movies.IsLoading(movie));
    EXPECT_FALSE(movies.IsEnd(movie));
    EXPECT_EQ(movies.Open(path.c_str()), 0u);  // the decoder's one slot is taken: no second object

    ASSERT_TRUE(RunUntil([&] { return !movies.IsLoading(movie); }, "the movie to be ready", 30));
    Frames(3);
    EXPECT_EQ(GetVideoState(MovieHandle{movie}), kVideoPaused);  // ready, held back until played
    EXPECT_FALSE(GetMovieLayer().enabled);
    plat::audio::PlayerRecord track{};
    ASSERT_TRUE(SoundTrack(movie, &track));  // its sound track waits with it
    EXPECT_TRUE(track.paused);
    movies.Resume(0);  // never played: stays paused
    Frames(1);
    EXPECT_EQ(GetVideoState(MovieHandle{movie}), kVideoPaused);

    movies.Play(movie, 1);
    Frames(1);
    EXPECT_TRUE(GetMovieLayer().enabled);
    EXPECT_TRUE(GetMovieLayer().IsShowing());  // luma and chroma bound for the pass
    EXPECT_EQ(GetMovieLayer().fitMode, 1u);
    ASSERT_TRUE(SoundTrack(movie, &track));
    EXPECT_FALSE(track.paused);
    EXPECT_EQ(track.state, plat::audio::kPlayerPlaying);
    ASSERT_TRUE(RunUntil([&] { return movies.GetList().GetCount() == 0; }, "the ended movie to be closed", 60));
    EXPECT_FALSE(SoundTrack(movie, &track));
    EXPECT_EQ(FindObjectByNameHash(CalcNameHash(name.c_str())), nullptr);  // deleted in that frame
    EXPECT_TRUE(movies.IsEnd(movie));
    EXPECT_EQ(GetVideoState(MovieHandle{movie}), kVideoNone);
    Frames(1);
    EXPECT_FALSE(GetMovieLayer().enabled);
}

// The title's and the events' movies by path are the controller's: an object with its component,
// ready only once read, shown through the movie pass once started, and gone when released, its
// decoder slot free for the next movie the frame after. A movie that cannot be read stops
// preparing once it has failed, so no caller waits on it for good.
TEST_F(MovieFrames, MoviesByPathAreTheControllersObjectsAndAFailedOneStopsPreparing) {
    vesk::CMovieController& movies = vesk::GetMovieController();
    const std::string path = Movie("logo.usm", 120);
    const uint32_t movie = vesk::CreateMovie(path.c_str());
    ASSERT_NE(movie, 0u);
    const std::string name = "movie_" + path;
    EXPECT_NE(FindObjectByNameHash(CalcNameHash(name.c_str())), nullptr);
    EXPECT_NE(movies.FindComponent(movie), nullptr);
    EXPECT_TRUE(vesk::IsMoviePreparing(movie));
    ASSERT_TRUE(RunUntil([&] { return !vesk::IsMoviePreparing(movie); }, "the logo to be ready", 30));
    EXPECT_NE(vesk::GetMovieState(movie), vesk::kMovieErrorState);
    EXPECT_FALSE(GetMovieLayer().enabled);  // held back until started
    vesk::StartMovie(movie, 1);
    Frames(2);
    EXPECT_TRUE(GetMovieLayer().IsShowing());
    EXPECT_FALSE(vesk::IsMovieFinished(movie));
    EXPECT_GT(vesk::GetMoviePosition(movie), 0.0f);
    vesk::ReleaseMovie(movie);
    EXPECT_EQ(movies.GetList().GetCount(), 0u);
    EXPECT_TRUE(vesk::IsMovieFinished(movie));
    Frames(1);
    EXPECT_EQ(FindObjectByNameHash(CalcNameHash(name.c_str())), nullptr);
    EXPECT_FALSE(GetMovieLayer().enabled);

    const uint32_t missing = vesk::CreateMovie(m_files.Join("missing_logo.usm").c_str());
    ASSERT_NE(missing, 0u);  // the slot was given back
    ASSERT_TRUE(RunUntil([&] { return !vesk::IsMoviePreparing(missing); }, "the missing logo to fail", 30));
    EXPECT_EQ(vesk::GetMovieState(missing), vesk::kMovieErrorState);
    EXPECT_TRUE(movies.IsFailed(missing));
    vesk::ReleaseMovie(missing);
    Frames(1);
    EXPECT_EQ(GetVideoState(MovieHandle{missing}), kVideoNone);
}

// Event movies play with display value 0: no fit and no fill, but the planes are drawn.
TEST_F(MovieFrames, AMoviePlayedWithDisplayValueZeroIsDrawnOverTheWholeTarget) {
    vesk::CMovieController& movies = vesk::GetMovieController();
    const uint32_t movie = movies.Open(Movie("event.usm", 60).c_str());
    ASSERT_NE(movie, 0u);
    ASSERT_TRUE(RunUntil([&] { return !movies.IsLoading(movie); }, "the movie to be ready", 30));
    movies.Play(movie, 0);
    Frames(1);
    EXPECT_TRUE(GetMovieLayer().IsShowing());
    EXPECT_EQ(GetMovieLayer().fitMode, 0u);
    EXPECT_EQ(GetMovieLayer().fill, 0u);
    movies.Close(movie);
    Frames(1);
    EXPECT_FALSE(GetMovieLayer().IsShowing());
    EXPECT_TRUE(movies.IsEnd(movie));
}

TEST_F(MovieFrames, AMovieThatCannotBeReadFailsAndIsClosedByItsCaller) {
    vesk::CMovieController& movies = vesk::GetMovieController();
    const uint32_t movie = movies.Open(m_files.Join("missing.usm").c_str());
    ASSERT_NE(movie, 0u);
    ASSERT_TRUE(RunUntil([&] { return movies.IsFailed(movie); }, "the movie to fail", 30));
    EXPECT_TRUE(movies.IsLoading(movie));  // a failed movie never gets ready
    EXPECT_EQ(GetVideoState(MovieHandle{movie}), kVideoError);
    movies.Close(movie);
    Frames(1);
    EXPECT_TRUE(movies.IsEnd(movie));
    EXPECT_EQ(GetVideoState(MovieHandle{movie}), kVideoNone);
}

// What the figure's first primitive drew with, seen from its draw callback.
struct MovieModelDraws {
    std::atomic<uint32_t> draws{0};
    std::atomic<const plat::gfx::Texture*> slot0{nullptr};
};

void RecordMovieModelDraw(void* user, CDrawContext& context) {
    auto* seen = static_cast<MovieModelDraws*>(user);
    const CDrawContext::ResourceSlot* slot = context.GetResourceSlot(CDrawContext::kStagePixel, 0);
    seen->slot0.store(slot != nullptr && slot->holder != nullptr ? slot->holder->m_pTexture : nullptr);
    seen->draws.fetch_add(1);
}

TEST_F(MovieFrames, AMovieOnAModelIsDrawnOnlyWhileItsMaterialsConvertItAndScriptsControlIt) {
    constexpr uint8_t kCharaRes = 16, kCharaResGpu = 17;
    const std::string path = Movie("screen.usm", 240);
    CResSkeleton* skeleton = RequestSkeletonLoad(kCharaRes, "#/chr/sample/sample.q7sk");
    CResMesh* mesh = RequestMeshLoad(kCharaRes, kCharaResGpu, "#/chr/sample/sample.q7md", skeleton, nullptr);
    ASSERT_NE(mesh, nullptr);
    CModelObject* figure = CreateObjectInArea<CModelObject>(kCharaRes, "movie_screen_figure", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    gmdCObjModel& model = figure->GetModel();
    ASSERT_TRUE(model.Create(kCharaRes, kCharaResGpu, 1, skeleton, nullptr, 1, nullptr));
    model.SetMesh(0, mesh);
    auto* component =
        dynamic_cast<gmdCObjModelComponent*>(CreateRegisteredObject(figure, 0, "gmdCObjModelComponent"_h));
    ASSERT_NE(component, nullptr);
    // As data would: made by its class line, its properties set, then registered.
    auto* movie = dynamic_cast<vesk::CMovieModelComponent*>(
        CreateFromClassPool(figure, 0, FindClassRegistration("CMovieModelComponent"_h), false, nullptr));
    ASSERT_NE(movie, nullptr);
    movie->m_videoPath = path.c_str();
    movie->m_isBuiledStart = true;
    movie->Register();
    EXPECT_EQ(vesk::FindMovieModelComponent(figure), movie);
    ASSERT_TRUE(movie->GetMovie());

    ASSERT_TRUE(RunUntil([&] { return component->IsSetupDone(); }, "the figure to be set up", 600));
    // The sample's materials are not the movie's: its draws are off and the movie stays held.
    EXPECT_FALSE(movie->IsValid());
    auto progress = [&] { return GetVideoProgress(movie->GetMovie()); };
    MovieModelDraws seen;
    FinishKickedDraws();
    MESH_PART_INFO* part = model.GetPart(0);
    part->m_drawCallbacks[0] = {&RecordMovieModelDraw, &seen, 0};
    part->m_drawCallbackCount = 1;
    Frames(3);
    FinishKickedDraws();
    EXPECT_EQ(seen.draws.load(), 0u);
    const float held = progress();
    movie->ApplyStatus(vesk::CMovieModelComponent::kStatusResume);  // nothing while not valid
    Frames(3);
    EXPECT_EQ(progress(), held);

    // The model's draws given a material table of its own whose one material's effect goes by
    // "ycbcr" while the set-up is announced again (the program's shader set has no movie effect:
    // the effect the figure's mesh draws with is renamed for the while, so that its draws go by
    // "ycbcr" whether they take their effect from the table or from the mesh's technique).
    const uint16_t effectIndex = mesh->GetPrimitiveTechniqueId(0);
    SHADER_EFFECT* effect = GetShaderEffect(effectIndex);
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(model.GetSlotCount(), 1u);
    const MESH_GEOMETRY* geometry = model.GetPartGeometry(0);
    ASSERT_NE(geometry, nullptr);
    ASSERT_GT(geometry->primitiveCount, 0u);
    uint16_t materials = 1;
    for (uint32_t p = 0; p < geometry->primitiveCount; ++p) {
        const uint16_t index = geometry->primitives[p].materialIndex;
        if (index >= materials) materials = static_cast<uint16_t>(index + 1);
    }
    CResMaterial screenMaterial;
    screenMaterial.m_ready = 1;
    screenMaterial.m_effectIndex = effectIndex;
    std::vector<MATERIAL_TABLE_ENTRY> table(materials, {&screenMaterial, "screen"_h, kMaterialEntryMaterial, {}});
    FinishKickedDraws();
    MATERIAL_TABLE_ENTRY* const keptTable = part->m_pMaterialTable;
    const uint16_t keptCount = part->m_materialTableCount;
    part->m_pMaterialTable = table.data();
    part->m_materialTableCount = materials;
    figure->SendEvent("OnSetup_gmdObjModelComponent"_h);
    EXPECT_FALSE(movie->IsValid());  // not yet a "ycbcr" effect
    const uint32_t effectName = effect->nameHash;
    effect->nameHash = kYcbcrShaderHash;
    figure->SendEvent("OnSetup_gmdObjModelComponent"_h);
    effect->nameHash = effectName;
    EXPECT_TRUE(movie->IsValid());
    ASSERT_TRUE(RunUntil([&] { return progress() > held; }, "the movie to play", 60));
    Frames(2);
    FinishKickedDraws();
    EXPECT_GT(seen.draws.load(), 0u);
    const plat::gfx::Texture* luma = seen.slot0.load();
    ASSERT_NE(luma, nullptr);  // the luma plane at slot 0
    EXPECT_EQ(luma->GetDesc().format, plat::gfx::Format::kR8Unorm);
    EXPECT_EQ(luma->GetDesc().width, 32u);

    // The event script's statuses: pause, resume, then close, after which the draws are off.
    movie->ApplyStatus(vesk::CMovieModelComponent::kStatusPause);
    Frames(1);
    const float paused = progress();
    Frames(3);
    EXPECT_EQ(progress(), paused);
    movie->ApplyStatus(vesk::CMovieModelComponent::kStatusResume);
    Frames(3);
    EXPECT_GT(progress(), paused);
    const MovieHandle handle = movie->GetMovie();
    movie->ApplyStatus(vesk::CMovieModelComponent::kStatusClose);
    EXPECT_FALSE(movie->GetMovie());
    EXPECT_EQ(GetVideoState(handle), kVideoNone);
    FinishKickedDraws();
    const uint32_t before = seen.draws.load();
    Frames(2);
    FinishKickedDraws();
    EXPECT_EQ(seen.draws.load(), before);

    part->m_drawCallbackCount = 0;
    part->m_pMaterialTable = keptTable;
    part->m_materialTableCount = keptCount;
    CObject::Delete(figure);
    Frames(2);
}

}  // namespace
}  // namespace varo
