// Headless movie kit. Movies are files of our own container: a 32-byte header ("VMOV", version
// 1, width, height, frame rate in thousandths of frames per second, frame count, flags, the
// frame at which decoding fails or kNoFailure), no picture data; with the sound flag the header
// is followed by the sound track, a byte count and an Ogg Vorbis stream of that many bytes. Every frame's pixels are a
// pattern of the frame number (Y = (frame + row) & 0xFF, Cb 64, Cr 192, alpha 255), so tests can
// check the exact bytes that reach a texture, row pitch included.
//
// A player runs through statuses on the kit's main step: started or prepared, it reads its
// header over three steps (statuses 1 to 3; a file that cannot be read or a bad header gives 7),
// is ready (4), and a started player plays (5) until every frame was discarded (6). Frame n is
// due once the player's timer reaches n / rate: the manual timer advances one unit per call, the
// system timer reads the kit's master clock (the monotonic clock, read by SyncMasterTimer). Frames are decoded in order into a pool
// (3 by default) and stay held until discarded; pause freezes the timer. A header flag makes the
// player fail at a given frame, so error handling can be tested.
//
// A movie's sound track plays through the audio mixer (platform/audio, once it is started) as one
// voice from the moment the movie plays: paused and resumed with the movie, at the player's
// volume, stopped with it. A track the mixer cannot decode leaves the movie silent (one line on
// stderr says so); a track cut short makes the file bad (status 7).
//
// What it cannot do: decode real movie pictures, or model decoding time. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat::audio {
struct CueSheet;
}

namespace plat::movie {

inline constexpr uint32_t kMovieMagic = 0x564F4D56u;  // "VMOV"
inline constexpr uint32_t kMovieVersion = 1;
inline constexpr uint32_t kMovieHeaderBytes = 32;
inline constexpr uint32_t kMaxMovieSide = 4096;
inline constexpr uint32_t kNoFailure = 0xFFFFFFFFu;
inline constexpr uint32_t kMovieHasAlpha = 1u;
inline constexpr uint32_t kMovieHasSound = 2u;

struct MovieHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t frameRate = 0;  // thousandths of frames per second
    uint32_t frameCount = 0;
    uint32_t flags = 0;
    uint32_t failAtFrame = kNoFailure;  // 0: fails while preparing
};

// False for a bad magic or version, a side of 0 or above kMaxMovieSide, a rate or a frame count
// of 0, or fewer than kMovieHeaderBytes.
bool ReadMovieHeader(const void* data, size_t size, MovieHeader* out);

enum PlayerStatus : uint32_t {
    kStatusStop = 0,
    kStatusDecodeHeader = 1,
    kStatusWaitPrepare = 2,
    kStatusPrepare = 3,
    kStatusReady = 4,
    kStatusPlaying = 5,
    kStatusPlayEnd = 6,
    kStatusError = 7,
};

// A frame as the kit hands it out; the time is `time` / `timeUnit` seconds.
struct FrameInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t frameNumber = 0;
    uint64_t time = 0;
    uint64_t timeUnit = 1;
    uint32_t frameRate = 0;  // thousandths
    uint32_t frameCount = 0;
    bool alpha = false;
};

// One plane of the copy target: `size` bytes, rows `pitch` apart; null data skips the plane.
struct PlaneBuffer {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    uint32_t pitch = 0;
};

class Player {
public:
    Player() = default;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
    ~Player() { EndSound(); }
    void SetFile(const char* path) { m_path = path != nullptr ? path : ""; }
    void Prepare() { Begin(false); }
    void Start();
    void Stop();
    // Stops after an error: the status becomes 0 and stays so until started again.
    void StopOnError() { Stop(); }
    void Pause(bool on);
    bool IsPaused() const { return m_paused; }
    PlayerStatus GetStatus() const { return m_status; }
    // One main step of this player (the kit's ExecuteMain runs every player's).
    void Step();

    void SetManualTimer(uint64_t numerator, uint64_t denominator);
    void SetSystemTimer();
    bool IsManualTimer() const { return m_manual; }
    // One unit of the manual timer; nothing while paused or on the system timer.
    void AdvanceManualTimer();
    double GetTimerSeconds() const;

    void SetFramePool(uint32_t frames) { m_pool = frames == 0 ? 1 : frames; }
    uint32_t GetHeldFrameCount() const;
    // The oldest held frame: false when none is decoded.
    bool ReferNextFrame(FrameInfo* out) const;
    bool IsFrameOnTime(const FrameInfo& frame) const;
    // Writes the frame's planes (luma, Cb, Cr, alpha) into the buffers: each row up to its
    // plane's width, within the buffer's size; a null buffer is skipped.
    void CopyFrame(const FrameInfo& frame, const PlaneBuffer (&planes)[4]) const;
    // Drops the oldest held frame.
    void DiscardFrame();

    void SetVolume(float volume);
    float GetVolume() const { return m_volume; }
    // Frames discarded over the frame count while playing; -1 otherwise.
    float GetProgress() const;
    const MovieHeader& GetHeader() const { return m_header; }

private:
    friend struct MoviePlayerPeek;
    void Begin(bool start);
    void BeginSound();
    void EndSound();

    std::string m_path;
    MovieHeader m_header{};
    PlayerStatus m_status = kStatusStop;
    bool m_start = false;  // plays once ready
    bool m_paused = false;
    bool m_manual = false;
    uint64_t m_unitNumerator = 1;
    uint64_t m_unitDenominator = 60;
    uint64_t m_units = 0;
    double m_systemStart = 0.0;
    double m_pausedAt = -1.0;
    double m_pausedTotal = 0.0;
    uint32_t m_pool = 3;
    uint32_t m_next = 0;  // the oldest frame not yet discarded
    float m_volume = 1.0f;
    std::vector<uint8_t> m_sound;  // the sound track's Ogg Vorbis stream, read with the header
    audio::CueSheet* m_soundSheet = nullptr;
    uint32_t m_soundVoice = 0;
    uint32_t m_soundStart = 0;  // the mixer's start count the voice belongs to
    friend struct PlayerPeek;  // read accessors only tests use
};

// The kit: players it made, stepped by ExecuteMain; Initialize again after Finalize.
bool Initialize();
void Finalize();
// Null when the kit is not initialised.
Player* CreatePlayer();
void DestroyPlayer(Player* player);
void ExecuteMain();
// Reads the monotonic clock into the time the system timer counts from.
void SyncMasterTimer();

// The pattern bytes of a frame.
uint8_t LumaByte(uint32_t frame, uint32_t row);
inline constexpr uint8_t kCbByte = 64;
inline constexpr uint8_t kCrByte = 192;
inline constexpr uint8_t kAlphaByte = 255;

}  // namespace plat::movie
