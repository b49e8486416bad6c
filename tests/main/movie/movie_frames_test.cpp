// Movies over the program's frames in the field: the decoder that start-up made (one slot)
// advanced by the "CVideoUtility" step with its planes uploaded, the focus pausing it, and the
// movie controller's full-screen movies: an object "movie_<name>" with its component, ready but
// held back until played, handed to the movie pass while it plays, and closed with its object by
// the "CMovieUtility" step once it has ended.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/screen_settings.h"
#include "engine/foundation/hash.h"
#include "engine/movie/active_video_decoder.h"
#include "engine/movie/cri_sofdec_decoder.h"
#include "engine/movie/movie_object_component.h"
#include "engine/object/object.h"
#include "engine/pipeline/movie_layer.h"
#include "game/movie/movie_controller.h"
#include "platform/gfx/gfx.h"
#include "platform/os/message_queue.h"
#include "tests/support/program_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/assetwriter/movie_writer.h"

namespace varo {
namespace {

class MovieFrames : public test::ProgramFrames {
protected:
    MovieFrames() : ProgramFrames(test::ProgramRest::kField) {}
    // A movie file of `frames` frames at 60 per second, by its absolute path.
    std::string Movie(const char* name, uint32_t frames) {
        EXPECT_TRUE(m_files.Write(name, assetwriter::WriteMovie({32, 18, 60000, frames})));
        return m_files.Join(name);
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
    const std::string path = Movie("op.usm", 20);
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
    movies.Resume(0);  // never played: stays paused
    Frames(1);
    EXPECT_EQ(GetVideoState(MovieHandle{movie}), kVideoPaused);

    movies.Play(movie, 1);
    Frames(1);
    EXPECT_TRUE(GetMovieLayer().enabled);
    EXPECT_TRUE(GetMovieLayer().IsShowing());  // luma and chroma bound for the pass
    EXPECT_EQ(GetMovieLayer().fitMode, 1u);
    ASSERT_TRUE(RunUntil([&] { return movies.GetList().GetCount() == 0; }, "the ended movie to be closed", 60));
    EXPECT_EQ(FindObjectByNameHash(CalcNameHash(name.c_str())), nullptr);  // deleted in that frame
    EXPECT_TRUE(movies.IsEnd(movie));
    EXPECT_EQ(GetVideoState(MovieHandle{movie}), kVideoNone);
    Frames(1);
    EXPECT_FALSE(GetMovieLayer().enabled);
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

}  // namespace
}  // namespace varo
