// The headless movie kit (see video_decoder.h).
#include "platform/movie/video_decoder.h"

#include "platform/audio/audio.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace plat::movie {
namespace movie_kit_detail {
// Simulates a movie decoder: players step through statuses, and frames are computed from the
// header and the next frame number instead of being decoded. ExecuteMain moves each player in the
// list by one Step, which reads the file, starts the sound and notices the end or a planned
// failure. A caller then looks at the next frame, asks whether it is due, copies it and discards
// it; discarding is what moves the movie forward. System-timed players share one clock value that
// changes only in SyncMasterTimer, so call that before ExecuteMain and the timing queries.
bool g_initialized = false;
double g_systemTime = 0.0;
std::vector<std::unique_ptr<Player>> g_players;

// Copying makes any alignment acceptable. The value takes the machine's byte order, so the file
// bytes "VMOV" equal kMovieMagic on a little-endian one.
uint32_t ReadU32(const uint8_t* at) {
    uint32_t v = 0;
    std::memcpy(&v, at, 4);
    return v;
}

// A sound track above this many bytes is taken for a damaged count.
constexpr uint32_t kMaxSoundBytes = 256u << 20;

// The header of the file at `path` and, with the sound flag, its sound track: false when it
// cannot be read, is not a movie or its sound track is cut short.
bool ReadHeaderFile(const std::string& path, MovieHeader* out, std::vector<uint8_t>* sound) {
    // Cleared first, so a failed read or a movie without sound never keeps the track of the file
    // before.
    sound->clear();
    std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    uint8_t bytes[kMovieHeaderBytes];
    // A short file shows up as a read count below 32, which ReadMovieHeader refuses.
    bool ok = ReadMovieHeader(bytes, std::fread(bytes, 1, sizeof bytes, f), out);
    if (ok && (out->flags & kMovieHasSound) != 0) {
        uint8_t count[4];
        ok = std::fread(count, 1, 4, f) == 4;
        const uint32_t size = ok ? ReadU32(count) : 0;
        // The count must lie within the file before anything is taken for it.
        const long at = ok ? std::ftell(f) : -1;
        ok = ok && at >= 0 && std::fseek(f, 0, SEEK_END) == 0;
        const long end = ok ? std::ftell(f) : -1;
        ok = ok && end >= at && std::fseek(f, at, SEEK_SET) == 0;
        // In a file of 132 bytes the track starts at 36 (header 32, count 4), so a count of 1 to
        // 96 passes and 97 fails.
        ok = ok && size != 0 && size <= kMaxSoundBytes && uint64_t{size} <= static_cast<uint64_t>(end - at);
        if (ok) {
            sound->resize(size);
            ok = std::fread(sound->data(), 1, size, f) == size;
        }
        if (!ok) sound->clear();
    }
    std::fclose(f);
    return ok;
}
}  // namespace movie_kit_detail

bool ReadMovieHeader(const void* data, size_t size, MovieHeader* out) {
    using movie_kit_detail::ReadU32;
    if (data == nullptr || size < kMovieHeaderBytes || out == nullptr) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    if (ReadU32(b) != kMovieMagic || ReadU32(b + 4) != kMovieVersion) return false;
    // Filled locally, so the caller's header stays untouched when a later check fails.
    MovieHeader h;
    h.width = ReadU32(b + 8);
    h.height = ReadU32(b + 12);
    h.frameRate = ReadU32(b + 16);
    h.frameCount = ReadU32(b + 20);
    h.flags = ReadU32(b + 24);
    h.failAtFrame = ReadU32(b + 28);
    if (h.width == 0 || h.height == 0 || h.width > kMaxMovieSide || h.height > kMaxMovieSide) return false;
    if (h.frameRate == 0 || h.frameCount == 0) return false;
    *out = h;
    return true;
}

uint8_t LumaByte(uint32_t frame, uint32_t row) {
    // The sum wraps at 256: frame 250, row 10 gives 260, stored as 4.
    return static_cast<uint8_t>((frame + row) & 0xFFu);
}

// Restarts from the header step with the timer at zero. The old voice ends before Step reads a new
// track into m_sound. Pause flag, volume, pool size and timer choice carry over.
void Player::Begin(bool start) {
    EndSound();
    m_header = {};
    m_status = kStatusDecodeHeader;
    m_start = start;
    m_next = 0;
    m_units = 0;
    m_pausedTotal = 0.0;
    m_pausedAt = -1.0;
}

void Player::Start() {
    if (m_status == kStatusReady || m_status == kStatusDecodeHeader || m_status == kStatusWaitPrepare ||
        m_status == kStatusPrepare) {
        m_start = true;  // a prepared player plays once ready
        return;
    }
    if (m_status == kStatusPlaying) return;
    // Reached from stop, end or error: the file is read again from the beginning.
    Begin(true);
}

void Player::Stop() {
    EndSound();
    m_status = kStatusStop;
    m_start = false;
    m_next = 0;
}

// Makes at most one status change per call, so a started player needs four steps to play: 1 to 2,
// 2 to 3, 3 to 4, 4 to 5.
void Player::Step() {
    switch (m_status) {
        case kStatusDecodeHeader:
            m_status = movie_kit_detail::ReadHeaderFile(m_path, &m_header, &m_sound) ? kStatusWaitPrepare : kStatusError;
            break;
        case kStatusWaitPrepare:
            m_status = kStatusPrepare;
            break;
        case kStatusPrepare:
            m_status = m_header.failAtFrame == 0 ? kStatusError : kStatusReady;
            break;
        case kStatusReady:
            if (m_start) {
                m_status = kStatusPlaying;
                // Frame times count from the last synced clock value, not from the moment of this
                // call.
                m_systemStart = movie_kit_detail::g_systemTime;
                BeginSound();
            }
            break;
        case kStatusPlaying:
            // The end is tested before the failure, so a failure frame at or past the frame count,
            // kNoFailure included, has no effect here.
            if (m_next >= m_header.frameCount) {
                m_status = kStatusPlayEnd;
            } else if (m_next == m_header.failAtFrame) {
                m_status = kStatusError;
            }
            break;
        default:
            break;
    }
    // The system timer stands still while paused.
    if (m_paused && m_pausedAt < 0.0) m_pausedAt = movie_kit_detail::g_systemTime;
    // A pause is measured between steps, since Pause only sets the flag: seen at 10.0 and gone at
    // 12.5, it adds 2.5 seconds. The value -1 means that no pause is being measured.
    if (!m_paused && m_pausedAt >= 0.0) {
        m_pausedTotal += movie_kit_detail::g_systemTime - m_pausedAt;
        m_pausedAt = -1.0;
    }
}

void Player::Pause(bool on) {
    m_paused = on;
    // A voice number counts only for the mixer start that made it; after a restart the same number
    // could belong to another sound.
    if (m_soundVoice != 0 && audio::GetStartCount() == m_soundStart) audio::PausePlayer(m_soundVoice, on);
}

void Player::SetVolume(float volume) {
    m_volume = volume;
    if (m_soundVoice != 0 && audio::GetStartCount() == m_soundStart) audio::SetPlayerVolume(m_soundVoice, volume);
}

void Player::BeginSound() {
    EndSound();
    if (m_sound.empty() || !audio::IsStarted()) return;
    // The rate is in thousandths, hence the factor 1000: 300 frames at 30000 last 10 seconds.
    const float seconds = static_cast<float>(static_cast<double>(m_header.frameCount) * 1000.0 / m_header.frameRate);
    m_soundSheet = audio::LoadStreamSheet(m_sound.data(), m_sound.size(), seconds);
    if (m_soundSheet == nullptr) {
        std::fprintf(stderr, "movie %s: its sound track cannot be decoded, so it plays silent\n", m_path.c_str());
        return;
    }
    m_soundVoice = audio::CreatePlayer();
    m_soundStart = audio::GetStartCount();
    if (m_soundVoice == 0) {
        // EndSound also releases the sheet loaded above, so no failure path keeps it.
        EndSound();
        return;
    }
    audio::SetPlayerCue(m_soundVoice, m_soundSheet, audio::kStreamCueId);
    audio::SetPlayerVolume(m_soundVoice, m_volume);
    if (audio::StartPlayer(m_soundVoice) < 0) {
        EndSound();
        return;
    }
    // Passes on a pause requested before the voice existed, when Pause had nothing to act on.
    audio::PausePlayer(m_soundVoice, m_paused);
}

// Can be called repeatedly, as it clears what it released. The voice goes before the sheet it
// plays from, and the sheet is released even when the mixer has restarted.
void Player::EndSound() {
    // A voice of an earlier start of the mixer went with it.
    if (m_soundVoice != 0 && audio::GetStartCount() == m_soundStart && audio::IsStarted()) {
        audio::StopPlayer(m_soundVoice);
        audio::DestroyPlayer(m_soundVoice);
    }
    m_soundVoice = 0;
    if (m_soundSheet != nullptr) audio::ReleaseCueSheet(m_soundSheet);
    m_soundSheet = nullptr;
}

void Player::SetManualTimer(uint64_t numerator, uint64_t denominator) {
    m_manual = true;
    m_unitNumerator = numerator;
    // A zero denominator becomes 1 to keep the division in GetTimerSeconds defined. Units already
    // counted stay and are rescaled by the new fraction.
    m_unitDenominator = denominator == 0 ? 1 : denominator;
}

void Player::SetSystemTimer() {
    m_manual = false;
}

void Player::AdvanceManualTimer() {
    if (m_manual && !m_paused) ++m_units;
}

double Player::GetTimerSeconds() const {
    // 90 units of 1/60 give 1.5 seconds, in any status; the system timer below reads 0 unless the
    // movie is playing.
    if (m_manual) return static_cast<double>(m_units) * static_cast<double>(m_unitNumerator) / static_cast<double>(m_unitDenominator);
    if (m_status != kStatusPlaying) return 0.0;
    // During a measured pause the time is taken at the pause's start, which holds the result
    // still. Started at 10, paused for 2.5 in total, now 15: the timer reads 2.5.
    const double now = m_pausedAt >= 0.0 ? m_pausedAt : movie_kit_detail::g_systemTime;
    return std::max(0.0, now - m_systemStart - m_pausedTotal);
}

// Works out the pool's content instead of storing it. With 10 frames, failure at 5, a pool of 3
// and next frame 3, the end is 5 and two frames are held.
uint32_t Player::GetHeldFrameCount() const {
    if (m_status != kStatusReady && m_status != kStatusPlaying) return 0;
    const uint32_t end = std::min(m_header.frameCount, m_header.failAtFrame);
    return end > m_next ? std::min(m_pool, end - m_next) : 0;
}

bool Player::ReferNextFrame(FrameInfo* out) const {
    if (out == nullptr || GetHeldFrameCount() == 0) return false;
    out->width = m_header.width;
    out->height = m_header.height;
    out->frameNumber = m_next;
    // Kept as an exact fraction: frame 45 at rate 30000 is 45000 / 30000, or 1.5 seconds.
    out->time = uint64_t{m_next} * 1000;
    out->timeUnit = m_header.frameRate;
    out->frameRate = m_header.frameRate;
    out->frameCount = m_header.frameCount;
    out->alpha = (m_header.flags & kMovieHasAlpha) != 0;
    return true;
}

bool Player::IsFrameOnTime(const FrameInfo& frame) const {
    if (m_status != kStatusPlaying || frame.timeUnit == 0) return false;
    const double due = static_cast<double>(frame.time) / static_cast<double>(frame.timeUnit);
    // The small margin keeps floating-point rounding from making a frame late that is due exactly
    // now.
    return due <= GetTimerSeconds() + 1e-9;
}

void Player::CopyFrame(const FrameInfo& frame, const PlaneBuffer (&planes)[4]) const {
    // Chroma planes have half the size in each direction, rounded down; alpha has full size.
    const uint32_t widths[4] = {frame.width, frame.width >> 1, frame.width >> 1, frame.width};
    const uint32_t heights[4] = {frame.height, frame.height >> 1, frame.height >> 1, frame.height};
    for (uint32_t p = 0; p < 4; ++p) {
        const PlaneBuffer& b = planes[p];
        if (b.data == nullptr || (p == 3 && !frame.alpha)) continue;
        const uint32_t row = std::min(widths[p], b.pitch);
        for (uint32_t y = 0; y < heights[p]; ++y) {
            const uint64_t at = uint64_t{y} * b.pitch;
            // Stops at the first row that does not fit whole. With pitch 64, size 100 and 48-byte
            // rows, row 1 would end at 112, so only row 0 is written. The 64-bit offset cannot
            // wrap.
            if (at + row > b.size) break;
            const uint8_t value = p == 0 ? LumaByte(frame.frameNumber, y) : p == 1 ? kCbByte : p == 2 ? kCrByte : kAlphaByte;
            std::memset(b.data + at, value, row);
        }
    }
}

void Player::DiscardFrame() {
    // Without a held frame nothing moves, so m_next cannot pass the frame count or the failure
    // frame.
    if (GetHeldFrameCount() != 0) ++m_next;
}

float Player::GetProgress() const {
    if (m_status != kStatusPlaying || m_header.frameCount == 0) return -1.0f;
    return static_cast<float>(m_next) / static_cast<float>(m_header.frameCount);
}

bool Initialize() {
    movie_kit_detail::g_initialized = true;
    return true;
}

void Finalize() {
    // Destroys the players, whose destructors end their sounds; pointers from CreatePlayer are
    // invalid afterwards.
    movie_kit_detail::g_players.clear();
    movie_kit_detail::g_initialized = false;
}

Player* CreatePlayer() {
    using namespace movie_kit_detail;
    if (!g_initialized) return nullptr;
    // Each player has its own allocation, so the returned pointer stays valid while the list
    // grows.
    g_players.push_back(std::make_unique<Player>());
    return g_players.back().get();
}

void DestroyPlayer(Player* player) {
    auto& players = movie_kit_detail::g_players;
    // A pointer that is not in the list, null included, removes nothing.
    players.erase(std::remove_if(players.begin(), players.end(),
                                 [player](const std::unique_ptr<Player>& p) { return p.get() == player; }),
                  players.end());
}

void ExecuteMain() {
    for (const std::unique_ptr<Player>& player : movie_kit_detail::g_players) player->Step();
}

void SyncMasterTimer() {
    using clock = std::chrono::steady_clock;
    movie_kit_detail::g_systemTime = std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

}  // namespace plat::movie
