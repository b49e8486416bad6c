// The active decoder's forwarders, and the engine's decoder over the movie kit: slots and
// handles, the kit-status mapping (a pause that outlasts the kit's "playing"), the manual clock,
// the planes made on the first frame and the bytes uploaded into them, failures.
#include "engine/movie/active_video_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/movie/cri_sofdec_decoder.h"
#include "platform/gfx/gfx.h"
#include "platform/movie/video_decoder.h"
#include "tests/support/peek/platform/movie/video_decoder_peek.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_allocator.h"
#include "tools/assetwriter/movie_writer.h"

namespace varo {
namespace {

// With no decoder set, ready, playing and ended all answer true, so a caller waiting on any one of
// them goes on. Times and progress answer -1 and the state is 0. ReleaseVideo has nothing to
// compare; it only has to return.
TEST(ActiveVideoDecoder, WithoutADecoderTheForwardersAnswerNeutrally) {
    ClearActiveVideoDecoder();
    const MovieHandle movie{0x10001};
    EXPECT_EQ(GetVideoProgress(movie), -1.0f);
    EXPECT_TRUE(IsVideoReady(movie));
    EXPECT_TRUE(IsVideoPlaying(movie));
    EXPECT_EQ(GetVideoTiming(movie), -1.0f);
    EXPECT_TRUE(UpdateAllVideos(FrameContext{0.016f}));
    EXPECT_EQ(GetVideoState(movie), 0u);
    EXPECT_TRUE(IsVideoEnded(movie));
    ReleaseVideo(movie);
}

// The device-source callbacks capture nothing, so they reach the running fixture's device through
// this pointer. Begin sets it and TearDown clears it once the source is gone.
plat::gfx::Device* g_testDevice = nullptr;

// A started decoder (one slot unless asked) whose planes go to a device of the test's own, and
// a folder of movie files.
class VideoDecoder : public ::testing::Test {
protected:
    void SetUp() override { Begin(1); }
    // The holders let go of their planes first, then the decoder stops, and only then is the
    // device source withdrawn. The closing count catches a texture still held by either.
    void TearDown() override {
        for (VIDEO_TEXTURE_HOLDER& holder : m_holders) holder.Release();
        m_decoder.StopVideoDecoder();
        SetVideoDeviceSource({});
        g_testDevice = nullptr;
        EXPECT_EQ(m_device.GetLiveCount(plat::gfx::ObjectType::kTexture), 0u);
    }
    // Stops first, so a test can begin again with another slot count. SetUp and the last test call
    // it with no decoder running, so stopping must be harmless then. The ASSERT leaves only this
    // function, though a failure inside SetUp also skips the test body.
    void Begin(uint32_t slots) {
        m_decoder.StopVideoDecoder();
        g_testDevice = &m_device;
        SetVideoDeviceSource({[] { return g_testDevice; }, [] { return g_testDevice->GetImmediateContext(); }});
        ASSERT_TRUE(m_decoder.StartVideoDecoder({7, 5, 21, slots, 1, 60}));
    }
    // EXPECT, not ASSERT, because gtest's fatal checks need a function that returns void. After a
    // failed write the path still comes back and the test runs on.
    std::string Movie(const char* name, const assetwriter::MovieSpec& spec) {
        EXPECT_TRUE(m_files.Write(name, assetwriter::WriteMovie(spec)));
        return m_files.Join(name);
    }
    // Returns an empty handle when the open is refused. Callers may pass a temporary string that
    // is gone before the first Update, so the tests rely on the decoder keeping its own copy of
    // the path.
    MovieHandle Open(const std::string& path, bool withHolders = true) {
        MovieHandle movie;
        m_decoder.OpenAndStart(&movie, path.c_str());
        if (withHolders) m_decoder.SetOutputTextures(movie, m_holders, kVideoPlaneCount);
        return movie;
    }
    // At the default step each update is one sixtieth of a second, which is one unit of the manual
    // clock.
    void Frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) m_decoder.Update(dt);
    }

    // Members are destroyed in reverse order, so the holders and the decoder go before the device,
    // and the allocator outlives them all.
    test::TestAllocator m_allocator;
    test::AllocatorTableScope m_areas{&m_allocator, {7}};
    plat::gfx::Device m_device;
    CCriSofdecDecoder m_decoder;
    test::TempFolder m_files;
    VIDEO_TEXTURE_HOLDER m_holders[kVideoPlaneCount];
};

TEST_F(VideoDecoder, AMovieRunsFromPreparingToEndedAndItsHandleGoesStaleWhenClosed) {
    // A rate of 60000 means 60 frames per second, so three frames last 3 / 60 = 0.05 s.
    const MovieHandle movie = Open(Movie("a.usm", {16, 8, 60000, 3}));
    ASSERT_TRUE(movie);
    // The high half is 0 for a movie in the first slot, so the low half alone has to keep the
    // handle from being zero.
    EXPECT_EQ(movie.value >> 16, 0u);
    EXPECT_EQ(m_decoder.GetState(movie), kVideoPreparing);
    EXPECT_EQ(m_decoder.GetTime(movie), -1.0);  // not playing yet
    Frames(3);
    EXPECT_EQ(m_decoder.GetState(movie), kVideoReady);
    EXPECT_TRUE(m_decoder.IsReadyOrPlaying(movie));
    EXPECT_FALSE(m_decoder.IsShowable(movie));
    Frames(1);
    EXPECT_EQ(m_decoder.GetState(movie), kVideoPlaying);
    EXPECT_TRUE(m_decoder.IsShowable(movie));
    EXPECT_DOUBLE_EQ(m_decoder.GetDuration(movie), 0.05);  // 3 frames at 60 per second
    Frames(1);
    EXPECT_NEAR(m_decoder.GetTime(movie), 1.0 / 60.0, 1e-9);
    EXPECT_FALSE(m_decoder.IsEnded(movie));
    // Frame 2, the last of three, is due at 2/60 s. IsEnded must already be true here, while the
    // ended state is checked one update later.
    Frames(1);
    EXPECT_TRUE(m_decoder.IsEnded(movie));  // the last frame is on show
    Frames(1);
    EXPECT_EQ(m_decoder.GetState(movie), kVideoEnded);

    m_decoder.Close(movie);
    EXPECT_EQ(m_decoder.GetState(movie), kVideoNone);
    EXPECT_FALSE(m_decoder.IsReadyOrPlaying(movie));
    EXPECT_EQ(m_decoder.GetDuration(movie), -1.0);
    EXPECT_EQ(m_decoder.GetPlaybackValue(movie), -1.0f);
    // The same file lands in the same single slot, so only a changed handle tells the two movies
    // apart.
    const MovieHandle next = Open(Movie("a.usm", {16, 8, 60000, 3}));
    EXPECT_NE(next, movie);
    m_decoder.Pause(movie);  // the stale handle reaches nothing
    EXPECT_EQ(m_decoder.GetState(next), kVideoPreparing);
    m_decoder.Close(next);
}

TEST_F(VideoDecoder, OneSlotHoldsOneMovieAndHandlesAreNeverZero) {
    const std::string path = Movie("a.usm", {});
    const MovieHandle first = Open(path);
    ASSERT_TRUE(first);
    EXPECT_FALSE(Open(path));  // the only slot is taken
    m_decoder.Close(first);
    // 65536 rounds take a 16-bit count through its whole range, including the wrap where a plain
    // count would give zero. Each movie is closed at once because the next open needs the only
    // slot.
    for (uint32_t i = 0; i < 65536; ++i) {
        MovieHandle movie;
        m_decoder.OpenPrepared(&movie, path.c_str());
        ASSERT_TRUE(movie) << i;
        m_decoder.Close(movie);
    }
    // Starts non-zero, so the check below shows that a refused open clears the handle.
    MovieHandle none{1};
    m_decoder.OpenAndStart(&none, (std::string(300, 'a') + ".usm").c_str());
    EXPECT_FALSE(none);  // a path that does not fit its slot
}

TEST_F(VideoDecoder, APausedMovieStaysPausedWhileTheKitPlaysUntilResumed) {
    const MovieHandle movie = Open(Movie("a.usm", {}));
    Frames(4);
    ASSERT_EQ(m_decoder.GetState(movie), kVideoPlaying);
    m_decoder.Pause(movie);
    EXPECT_EQ(m_decoder.GetState(movie), kVideoPaused);
    Frames(3);
    EXPECT_EQ(m_decoder.GetState(movie), kVideoPaused);
    EXPECT_EQ(m_decoder.GetPlayer(movie)->GetStatus(), plat::movie::kStatusPlaying);
    // Read after the pause has already lasted three updates, so any unit added by the next two
    // would show.
    const uint64_t units = plat::movie::PlayerPeek::GetManualUnits(*m_decoder.GetPlayer(movie));
    Frames(2);
    EXPECT_EQ(plat::movie::PlayerPeek::GetManualUnits(*m_decoder.GetPlayer(movie)),
              units);  // the clock stands still
    m_decoder.ResumeAll();
    EXPECT_EQ(m_decoder.GetState(movie), kVideoPlaying);
    m_decoder.Close(movie);
}

TEST_F(VideoDecoder, TheManualClockAdvancesOneUnitPerPeriodOfFrameTime) {
    // The movie runs at 30 frames per second, yet the clock is expected to count sixtieths: 1/30 s
    // gives two units, whatever the movie's own rate. A hundred frames keep it from ending during
    // the test.
    const MovieHandle movie = Open(Movie("a.usm", {16, 16, 30000, 100}));
    Frames(4);
    const uint64_t before = plat::movie::PlayerPeek::GetManualUnits(*m_decoder.GetPlayer(movie));
    Frames(1, 1.0f / 30.0f);
    EXPECT_EQ(plat::movie::PlayerPeek::GetManualUnits(*m_decoder.GetPlayer(movie)), before + 2);
    Frames(2, 1.0f / 120.0f);  // half a period each: one unit for the two
    EXPECT_EQ(plat::movie::PlayerPeek::GetManualUnits(*m_decoder.GetPlayer(movie)), before + 3);
    m_decoder.Close(movie);
}

TEST_F(VideoDecoder, TheFirstFrameMakesThePlanesAndEachDueFrameIsUploadedWithItsPitch) {
    struct Case {
        uint32_t width, height;
        bool alpha;
        uint32_t chromaWidth, chromaHeight;
    };
    // The odd size checks the rounding of the chroma planes: 1281 x 9 halves to 640 x 4,
    // remainders dropped. Only this case carries alpha, so only it may fill the fourth holder.
    for (const Case& c : {Case{1280, 720, false, 640, 360}, Case{1281, 9, true, 640, 4}}) {
        const MovieHandle movie = Open(Movie("p.usm", {c.width, c.height, 60000, 10, c.alpha}));
        Frames(4);  // ready, then playing with frame 0 due
        ASSERT_NE(m_holders[0].texture, nullptr);
        const plat::gfx::TextureDesc& luma = m_holders[0].texture->GetDesc();
        EXPECT_EQ(luma.width, c.width);
        EXPECT_EQ(luma.height, c.height);
        EXPECT_EQ(luma.format, plat::gfx::Format::kR8Unorm);
        EXPECT_EQ(luma.usage, plat::gfx::Usage::kDynamic);
        for (int p = 1; p <= 2; ++p) {
            ASSERT_NE(m_holders[p].texture, nullptr);
            EXPECT_EQ(m_holders[p].texture->GetDesc().width, c.chromaWidth);
            EXPECT_EQ(m_holders[p].texture->GetDesc().height, c.chromaHeight);
        }
        EXPECT_EQ(m_holders[3].texture != nullptr, c.alpha);
        EXPECT_NE(m_holders[0].view, nullptr);
        const plat::gfx::Texture* made = m_holders[0].texture;
        Frames(2);  // frames 1 and 2
        EXPECT_EQ(m_holders[0].texture, made);  // made once, reused
        const uint8_t* bytes = m_holders[0].texture->GetBytes(0);
        // Rows are found by the texture's own pitch, which may be wider than the picture. Checking
        // the first and last pixel of rows 0, 1 and the last one catches an upload that steps by
        // the wrong width.
        const uint32_t pitch = m_holders[0].texture->GetLayout(0)->rowPitch;
        for (uint32_t row : {0u, 1u, c.height - 1}) {
            EXPECT_EQ(bytes[row * pitch], plat::movie::LumaByte(2, row)) << row;
            EXPECT_EQ(bytes[row * pitch + c.width - 1], plat::movie::LumaByte(2, row)) << row;
        }
        EXPECT_EQ(m_holders[1].texture->GetBytes(0)[0], plat::movie::kCbByte);
        EXPECT_EQ(m_holders[2].texture->GetBytes(0)[0], plat::movie::kCrByte);
        if (c.alpha) {
            EXPECT_EQ(m_holders[3].texture->GetBytes(0)[0], plat::movie::kAlphaByte);
        }
        EXPECT_NEAR(m_decoder.GetTime(movie), 2.0 / 60.0, 1e-9);
        m_decoder.Close(movie);
        // Emptied so that the next case cannot pass its checks on planes left over from this one.
        for (VIDEO_TEXTURE_HOLDER& holder : m_holders) holder.Release();
    }
}

TEST_F(VideoDecoder, APlaneThatCannotBeMadeStaysOutAndTheOthersStillShow) {
    const MovieHandle movie = Open(Movie("a.usm", {8, 8, 60000, 10}));
    Frames(3);
    // Set just before the fourth update, the one that makes the planes. Only one creation fails,
    // and it hits the luma plane because that is made first.
    m_device.InjectCreateFailure(plat::gfx::ObjectType::kTexture, 1);  // the luma plane's
    Frames(1);
    EXPECT_EQ(m_holders[0].texture, nullptr);
    ASSERT_NE(m_holders[1].texture, nullptr);
    EXPECT_EQ(m_holders[1].texture->GetBytes(0)[0], plat::movie::kCbByte);
    EXPECT_EQ(m_decoder.GetState(movie), kVideoPlaying);
    m_decoder.Close(movie);
}

TEST_F(VideoDecoder, UnreadableAndFailingMoviesEndInTheErrorState) {
    const MovieHandle missing = Open(m_files.Join("none.usm"));
    ASSERT_TRUE(missing);  // the kit finds out while it prepares
    Frames(1);
    EXPECT_EQ(m_decoder.GetState(missing), kVideoError);
    Frames(2);
    EXPECT_EQ(m_decoder.GetState(missing), kVideoError);  // stays until closed
    // Each failed movie keeps the only slot until it is closed, so the next open depends on this.
    m_decoder.Close(missing);

    std::vector<uint8_t> corrupt = assetwriter::WriteMovie({});
    std::memset(corrupt.data() + 16, 0, 4);  // frame rate 0
    ASSERT_TRUE(m_files.Write("rate0.usm", corrupt));
    const MovieHandle rate0 = Open(m_files.Join("rate0.usm"));
    Frames(1);
    EXPECT_EQ(m_decoder.GetState(rate0), kVideoError);
    EXPECT_EQ(m_decoder.GetDuration(rate0), -1.0);
    m_decoder.Close(rate0);

    const MovieHandle failing = Open(Movie("f.usm", {8, 8, 60000, 10, false, 2}));
    // Goes past the fourth update, where the other movies begin playing, so a failure during
    // playback has time to show.
    Frames(6);
    EXPECT_EQ(m_decoder.GetState(failing), kVideoError);
    m_decoder.Close(failing);
}

TEST_F(VideoDecoder, WithoutItsTablesTheDecoderDoesNotStart) {
    m_decoder.StopVideoDecoder();
    m_allocator.SetFailing(true);
    EXPECT_FALSE(m_decoder.StartVideoDecoder({7, 5, 21, 1, 1, 60}));
    m_allocator.SetFailing(false);
    // Non-zero beforehand, so the check proves that opening on a decoder that did not start clears
    // the handle.
    MovieHandle movie{5};
    m_decoder.OpenAndStart(&movie, "a.usm");
    EXPECT_FALSE(movie);
    // A failed start must not prevent a later one: the same decoder object starts again, now with
    // two slots.
    Begin(2);
    EXPECT_EQ(m_decoder.GetSlotCount(), 2u);
}

}  // namespace
}  // namespace varo
