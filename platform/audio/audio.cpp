// The headless mixer (see audio.h).
#include "platform/audio/audio.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_output_internal.h"

namespace plat::audio {
namespace audio_detail {
// Start and End flip this flag. CreatePlayer and RegisterProject refuse to work while it is false,
// but cue sheets can be loaded before Start and outlive End.
bool g_audioStarted = false;
bool g_audioStartFailure = false;
MixerDesc g_audioDesc;
uint32_t g_audioStarts = 0;
uint32_t g_audioEnds = 0;

// A bounds-checked reader over a file image.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    // The size test comes first because `size - 4` would wrap for a shorter image. With it in
    // place, `at` can equal `size` but not pass it. A failed read leaves `at` and `*out` as they
    // were.
    bool Read(uint32_t* out) {
        if (size < 4 || at > size - 4) return false;
        std::memcpy(out, data + at, 4);
        at += 4;
        return true;
    }
    // Infinities and NaN count as a failed read, so a malformed float rejects the whole image
    // instead of reaching the gain arithmetic. The four bytes are already consumed by then.
    bool Read(float* out) {
        uint32_t bits = 0;
        if (!Read(&bits)) return false;
        std::memcpy(out, &bits, 4);
        return std::isfinite(*out);
    }
};

// The string at `offset` of a table: it must end inside the table.
bool TakeString(const std::string& table, uint32_t offset, std::string* out) {
    if (offset >= table.size()) return false;
    const size_t end = table.find('\0', offset);
    if (end == std::string::npos) return false;
    out->assign(table, offset, end - offset);
    return true;
}

// Reads the header and the string table that ends the image; the records lie between.
// Record A's size may depend on the version (`recordBytesA` is indexed by version - 1).
bool ReadHeader(Reader& r, uint32_t magic, uint32_t maxVersion, uint32_t* version, uint32_t* a,
                uint32_t* b, std::string* strings, const size_t* recordBytesByVersion, size_t recordBytesB) {
    uint32_t m = 0, stringBytes = 0;
    if (!r.Read(&m) || m != magic || !r.Read(version) || *version < 1 || *version > maxVersion) return false;
    const size_t recordBytesA = recordBytesByVersion[*version - 1];
    if (!r.Read(a) || !r.Read(b) || !r.Read(&stringBytes)) return false;
    // The 64-bit products cannot overflow with 32-bit counts and these small record sizes. A
    // version 2 cue sheet with 3 cues and 2 slots needs 3 * 56 + 2 * 4 = 176 bytes of records, and
    // the strings start right after them.
    const uint64_t records = uint64_t{*a} * recordBytesA + uint64_t{*b} * recordBytesB;
    // The sizes must match exactly: trailing bytes are refused just as a short image is. This one
    // test also bounds the counts before any caller loops over them.
    if (records + stringBytes != r.size - r.at) return false;
    strings->assign(reinterpret_cast<const char*>(r.data + r.at + records), stringBytes);
    return true;
}

struct Category {
    uint32_t id;
    std::string name;
    float volume = 1.0f;
};
// Cues refer to categories by their index in this list, and players store their sends by bus
// index, so the order of both lists matters as well as their contents.
struct Project {
    std::vector<Category> categories;
    std::vector<std::string> buses;
};
Project g_project;
bool g_projectRegistered = false;

// The name lives beside the info, and `info.name` is filled in only on the copy handed to a
// caller. A pointer stored here could go stale when the cue vector moves its elements.
struct Cue {
    CueInfo info;
    std::string name;
};

// Names are compared exactly, and the first match wins if a project repeats one. The pointer leads
// into `g_project`, so it must not be kept across a registration or End.
Category* FindCategory(const char* name) {
    if (name == nullptr) return nullptr;
    for (Category& c : g_project.categories)
        if (c.name == name) return &c;
    return nullptr;
}

bool FileExists(const char* path) {
    if (path == nullptr) return false;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

// An empty file counts as a failure, because the size must be above zero. `*out` may already be
// resized when a read comes up short, so its contents mean nothing after a false return.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* out) {
    std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (f == nullptr) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = ok && size > 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        out->resize(static_cast<size_t>(size));
        ok = std::fread(out->data(), 1, out->size(), f) == out->size();
    }
    std::fclose(f);
    return ok;
}
}  // namespace audio_detail

namespace audio_detail {
// `samples` holds `frames * channels` floats. The mixer indexes it from `frames` and `channels`
// without further checks, so the three must be kept in step.
struct Wave {
    uint32_t channels = 0;
    uint32_t rate = 0;
    uint64_t frames = 0;
    std::vector<float> samples;  // interleaved
};
using WaveBank = std::vector<Wave>;

// ov_open_callbacks over a stream in memory.
struct MemoryStream {
    const uint8_t* data;
    size_t size;
    size_t at;
};
// Like fread, this hands over whole items only and returns their number. With 10 bytes left and
// items of 4 bytes it copies 8 and returns 2. A return of 0 marks the end of the stream to the
// decoder.
size_t StreamRead(void* out, size_t size, size_t count, void* source) {
    auto* s = static_cast<MemoryStream*>(source);
    if (size == 0 || count == 0) return 0;
    const size_t left = s->size - s->at;
    const size_t items = std::min(count, left / size);
    std::memcpy(out, s->data + s->at, items * size);
    s->at += items * size;
    return items;
}
int StreamSeek(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<MemoryStream*>(source);
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(s->at)
                                                                      : static_cast<int64_t>(s->size);
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    const int64_t to = base + offset;
    // A seek to exactly `size` is allowed, since seeking to the end and then asking for the
    // position is how a stream's length is found. This range check also keeps `size - at` in
    // StreamRead from wrapping.
    if (to < 0 || to > static_cast<int64_t>(s->size)) return -1;
    s->at = static_cast<size_t>(to);
    return 0;
}
long StreamTell(void* source) {
    return static_cast<long>(static_cast<MemoryStream*>(source)->at);
}

// Decodes one Ogg Vorbis stream whole; false for a stream that is not one, has more channels or
// a higher rate than the mixer takes, changes its layout midway, or decodes past the sample cap.
bool DecodeVorbis(const uint8_t* data, size_t size, Wave* out) {
    MemoryStream stream{data, size, 0};
    // The close callback is null because the bytes belong to the caller. Supplying seek and tell
    // lets vorbisfile treat the memory as a seekable stream.
    const ov_callbacks callbacks{&StreamRead, &StreamSeek, nullptr, &StreamTell};
    OggVorbis_File file;
    // The early return needs no ov_clear, as a failed open leaves nothing to free. Once the open
    // succeeds, each path must reach the ov_clear below.
    if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0) return false;
    const vorbis_info* info = ov_info(&file, -1);
    // The channel limit is also what makes the `channels - 1` lookup in kDownmix valid, and the
    // lower bounds keep later divisions by channels and steps by rate meaningful.
    bool ok = info != nullptr && info->channels >= 1 && static_cast<uint32_t>(info->channels) <= kMaxWaveChannels &&
              info->rate >= 1 && static_cast<uint64_t>(info->rate) <= kMaxWaveRate;
    if (ok) {
        out->channels = static_cast<uint32_t>(info->channels);
        out->rate = static_cast<uint32_t>(info->rate);
        out->samples.clear();
    }
    int section = 0;
    while (ok) {
        float** pcm = nullptr;
        // `got` counts frames, not samples, and may be less than asked for. `pcm` points at one
        // array per channel inside the decoder and holds good only until the next call, so the
        // block is interleaved into the wave straight away.
        const long got = ov_read_float(&file, &pcm, 4096, &section);
        if (got == 0) break;
        if (got == OV_HOLE) continue;  // a gap in the stream: decoding goes on after it
        if (got < 0) {
            ok = false;
            break;
        }
        const vorbis_info* now = ov_info(&file, -1);
        // Chained streams may switch channel count between sections, which would break the fixed
        // interleaving. The cap is tested before the resize, so a small file that expands hugely
        // is stopped before its memory is claimed.
        if (now == nullptr || static_cast<uint32_t>(now->channels) != out->channels ||
            out->samples.size() + static_cast<uint64_t>(got) * out->channels > kMaxWaveSamples) {
            ok = false;
            break;
        }
        const size_t base = out->samples.size();
        out->samples.resize(base + static_cast<size_t>(got) * out->channels);
        for (long f = 0; f < got; ++f)
            for (uint32_t c = 0; c < out->channels; ++c)
                out->samples[base + static_cast<size_t>(f) * out->channels + c] = pcm[c][f];
    }
    ov_clear(&file);
    if (!ok) return false;
    out->frames = out->samples.size() / out->channels;
    return true;
}

// A bank image: false for one in our format with bad counts, ranges or streams; a file that is
// not in our format is a bank without waves.
bool ReadWaveBank(const uint8_t* data, size_t size, WaveBank* out) {
    out->clear();
    Reader r{data, size};
    uint32_t magic = 0, version = 0, count = 0;
    if (!r.Read(&magic) || magic != kWaveBankMagic) return true;
    if (!r.Read(&version) || version != kFormatVersion || !r.Read(&count)) return false;
    // Each table entry takes 8 bytes. Checking that the table fits before the resize stops a false
    // count from allocating waves the file cannot describe.
    if (uint64_t{count} * 8 > size - r.at) return false;
    out->resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = 0, bytes = 0;
        if (!r.Read(&offset) || !r.Read(&bytes)) return false;
        // Testing `offset` first keeps `size - offset` from wrapping. An offset equal to `size`
        // passes that test but then fails, because `bytes` must be at least 1 and at most 0.
        if (offset > size || bytes > size - offset || bytes == 0) return false;
        if (!DecodeVorbis(data + offset, bytes, &(*out)[i])) return false;
    }
    return true;
}
}  // namespace audio_detail

// `slots` and `attached` have the same length, while `banks` has at least one entry even when
// there are no slots. Code that goes by a slot number must check it against the vector it is about
// to index.
struct CueSheet {
    std::vector<audio_detail::Cue> cues;
    std::vector<std::string> slots;
    std::vector<uint8_t> attached;
    std::vector<std::shared_ptr<const audio_detail::WaveBank>> banks;  // by slot; slot 0 always
};

namespace audio_detail {
// A default-constructed Player is a free slot, so assigning `Player{}` both frees one and resets
// its settings. Settings such as cue, fader and placement survive from one playback to the next;
// BeginPlayback resets the playback's own fields.
struct Player {
    bool used = false;
    // Not owned. ReleaseCueSheet clears this pointer in the players that hold it before the sheet
    // goes away.
    const CueSheet* sheet = nullptr;
    uint32_t cueId = 0;
    uint32_t startMs = 0;
    float send = 0.0f;
    PlayerState state = kPlayerStop;
    int32_t playback = 0;
    bool paused = false;
    bool preparedStep = false;  // the preparing step has passed
    // In seconds, and counted from the start of the cue rather than of the playback: a start time
    // of 1500 ms makes it begin at 1.5.
    float elapsed = 0.0f;
    float duration = 0.0f;
    uint32_t categoryIndexes[4] = {};
    uint32_t categoryCount = 0;
    // `fader` is the current value. A fade runs from `faderFrom` to `faderTarget` as `faderTime`
    // climbs to `faderSpan`, and a span of 0 means no fade is in progress.
    float fader = 1.0f;
    float faderFrom = 1.0f;
    float faderTarget = 1.0f;
    float faderTime = 0.0f;
    float faderSpan = 0.0f;
    bool placed = false;
    float position[3] = {};
    float direction[3] = {};
    float cone[3] = {};
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    float sends[kMaxBuses] = {};  // by bus index of the project
    // The wave the playback reads (its bank kept alive while it plays) and the read position in
    // the wave's frames.
    std::shared_ptr<const WaveBank> bank;
    // Points into the vector owned by `bank`, so the two must be set and cleared together.
    const Wave* wave = nullptr;
    double readPosition = 0.0;
};
constexpr uint32_t kPlayerCapacity = 512;
// A player id is an index here plus 1. Slots are reused but not erased while the mixer runs, so
// ids stay put; Player pointers do not, because CreatePlayer may grow the vector.
std::vector<Player> g_players;
int32_t g_nextPlayback = 1;
uint32_t g_startFailures = 0;
float g_stepSeconds = 1.0f / 60.0f;
uint32_t g_serverSteps = 0;
float g_listener[3] = {};
float g_listenerRight[3] = {1.0f, 0.0f, 0.0f};  // up x front: +x for a listener facing +z, up +y

// Returns null for id 0, an id out of range or a destroyed player, and the public setters rely on
// that to turn such calls into no-ops. A slot may be reused, so an old id can come to name a newer
// player.
Player* GetPlayer(PlayerId id) {
    if (id == 0 || id > g_players.size() || !g_players[id - 1].used) return nullptr;
    return &g_players[id - 1];
}

const Cue* FindCue(const CueSheet* sheet, uint32_t id) {
    if (sheet == nullptr || id == 0) return nullptr;
    for (const Cue& cue : sheet->cues)
        if (cue.info.id == id) return &cue;
    return nullptr;
}

// Starting works from any state. A playback already running is replaced, and its id no longer
// matches the player. The cue's settings are copied here, so a later SetPlayerCue does not alter
// what is already playing.
int32_t BeginPlayback(PlayerId id, bool prepare) {
    Player* p = GetPlayer(id);
    if (p == nullptr) return -1;
    const Cue* cue = FindCue(p->sheet, p->cueId);
    if (cue == nullptr) return -1;
    // This sits after the player and cue checks, so only a call that would otherwise succeed uses
    // up one of the injected failures.
    if (g_startFailures > 0) {
        --g_startFailures;
        return -1;
    }
    // ExecuteMain needs two steps to take a player from preparing to playing, and the first sound
    // is mixed on the third. A prepared player has `paused` set and so waits in this state until
    // PausePlayer turns it off.
    p->state = kPlayerPrep;
    p->paused = prepare;
    p->preparedStep = false;
    p->duration = cue->info.duration;
    p->elapsed = static_cast<float>(p->startMs) * 0.001f;
    p->categoryCount = cue->info.categoryCount;
    std::memcpy(p->categoryIndexes, cue->info.categoryIndexes, sizeof p->categoryIndexes);
    p->bank.reset();
    p->wave = nullptr;
    p->readPosition = 0.0;
    const uint32_t slot = cue->info.waveSlot;
    // A cue whose slot has no bank, or whose index lies past the bank, still starts. It runs its
    // duration in silence, as ExecuteMain skips the mixing when `wave` is null.
    if (slot < p->sheet->banks.size() && p->sheet->banks[slot] && cue->info.waveIndex < p->sheet->banks[slot]->size()) {
        // Sharing ownership lets AttachWaveData swap the slot's bank in the middle of a playback:
        // the player goes on reading the old waves until its next start or reset.
        p->bank = p->sheet->banks[slot];
        p->wave = &(*p->bank)[cue->info.waveIndex];
        // The start time seeks to its exact sample; a looping cue wraps into its wave.
        uint64_t frame = uint64_t{p->startMs} * p->wave->rate / 1000;
        // At 48000 Hz a start of 1500 ms is frame 72000; in a looping wave of 50000 frames that
        // wraps to 22000. A cue with a duration is not wrapped, so a start past the wave's end
        // plays silence.
        if (cue->info.duration <= 0.0f && p->wave->frames != 0) frame %= p->wave->frames;
        p->readPosition = static_cast<double>(frame);
    }
    p->playback = g_nextPlayback++;
    if (g_nextPlayback <= 0) g_nextPlayback = 1;
    return p->playback;
}

// Multiplies the volumes of the cue's categories. An index the current project does not have is
// skipped and counts as 1, so with no project registered the result is 1. Volumes are read anew
// each step, so a change is heard in running playbacks.
float CategoryVolumes(const Player& p) {
    float volume = 1.0f;
    for (uint32_t k = 0; k < p.categoryCount && k < 4; ++k)
        if (p.categoryIndexes[k] < g_project.categories.size())
            volume *= g_project.categories[p.categoryIndexes[k]].volume;
    return volume;
}

// 1 inside the minimum distance, falling linearly to 0 at the maximum; 1 for a source not placed.
float Attenuation(const Player& p) {
    if (!p.placed) return 1.0f;
    const float dx = p.position[0] - g_listener[0], dy = p.position[1] - g_listener[1],
                dz = p.position[2] - g_listener[2];
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The negated comparison also covers equal distances, such as the default 0 and 0, and so
    // keeps the division below from having a zero divisor. With a minimum of 10 and a maximum of
    // 30, a source 20 away gets 1 - 10 / 20 = 0.5.
    if (!(p.maxDistance > p.minDistance) || d <= p.minDistance) return 1.0f;
    return d >= p.maxDistance ? 0.0f : 1.0f - (d - p.minDistance) / (p.maxDistance - p.minDistance);
}

// The level of a placed source with a cone, by the angle between the way it faces and the way
// to the listener: full within half the inside angle, the outside level beyond half the outside
// angle, linear between (angles in degrees). No cone without a facing, without an outside angle,
// or with an inside angle that takes in every way (360 or more).
float ConeGain(const Player& p) {
    if (!p.placed) return 1.0f;
    const float inside = p.cone[0];
    // Raising the outside angle to at least the inside one keeps the blend's width from going
    // negative. When they are equal, one of the two angle tests below returns first and the
    // division by zero is not reached.
    const float outside = std::fmax(p.cone[1], inside);
    if (!(outside > 0.0f) || !(inside < 360.0f)) return 1.0f;
    const float* f = p.direction;
    const float d[3] = {g_listener[0] - p.position[0], g_listener[1] - p.position[1], g_listener[2] - p.position[2]};
    const float facing = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    const float reach = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Without a usable direction, or with the listener at the source, there is no angle to
    // measure, so the cone has no effect.
    if (!(facing > 1e-6f) || !(reach > 1e-4f) || !std::isfinite(facing * reach)) return 1.0f;
    // Rounding can push the quotient slightly past 1 or -1, where acos would give NaN; the clamp
    // prevents that.
    const float cosine = std::fmax(-1.0f, std::fmin(1.0f, (f[0] * d[0] + f[1] * d[1] + f[2] * d[2]) / (facing * reach)));
    const float angle = std::acos(cosine) * (180.0f / 3.14159265f);
    const float level = std::fmax(0.0f, std::fmin(1.0f, p.cone[2]));
    if (angle <= inside * 0.5f) return 1.0f;
    if (angle >= outside * 0.5f) return level;
    // With an inside angle of 60, an outside angle of 120 and a level of 0.2, a listener 45
    // degrees off gets 1 - 0.8 * 15 / 30 = 0.6.
    return 1.0f + (level - 1.0f) * (angle - inside * 0.5f) / ((outside - inside) * 0.5f);
}

// The left and right gains of a placed source: a source to the listener's side is quieter in the
// far ear (down to kFarEar of the near ear's level straight to the side); one ahead, behind, above
// or at the listener is heard alike in both. 1 and 1 for a source not placed.
constexpr float kFarEar = 0.2f;
void PanGains(const Player& p, float* left, float* right) {
    *left = *right = 1.0f;
    if (!p.placed) return;
    const float d[3] = {p.position[0] - g_listener[0], p.position[1] - g_listener[1], p.position[2] - g_listener[2]};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(length > 1e-4f)) return;
    // `side` is the cosine between the way to the source and the listener's right: 1 straight to
    // the right, -1 straight to the left, 0 ahead or behind. At 0.5 the left ear gets 1 - 0.8 *
    // 0.5 = 0.6 while the right stays at 1.
    const float side = (d[0] * g_listenerRight[0] + d[1] * g_listenerRight[1] + d[2] * g_listenerRight[2]) / length;
    const float far = 1.0f - (1.0f - kFarEar) * std::fmin(std::fabs(side), 1.0f);
    if (side > 0.0f) *left = far;
    else *right = far;
}

// ---- Mixing ----
std::vector<float> g_mix;
// What players send to each bus, by the bus's index in the project. The sends come on top of the
// dry mix rather than being taken out of it.
std::vector<float> g_busMix[kMaxBuses];
std::vector<float> g_scratch;
uint32_t g_mixFrames = 0;
// The fraction of an output frame left over from the last step. Without it, step lengths that do
// not give a whole number of frames would slowly drift away from the output's clock.
double g_frameCarry = 0.0;
std::vector<float> g_output;  // the step's output, kept for its capacity

// Left and right gains of each channel for the Vorbis channel orders of 1 to 6 channels (the
// low-frequency channel of 5.1 is left out).
constexpr float kHalf = 0.70710678f;
// Indexed by channel count minus 1, then by input channel, then by left or right. A channel shared
// by both sides gets 0.707 in each, whose squares add up to 1, so its power is kept. Entries not
// listed are zero.
constexpr float kDownmix[kMaxWaveChannels][kMaxWaveChannels][2] = {
    {{1, 1}},
    {{1, 0}, {0, 1}},
    {{1, 0}, {kHalf, kHalf}, {0, 1}},
    {{1, 0}, {0, 1}, {kHalf, 0}, {0, kHalf}},
    {{1, 0}, {kHalf, kHalf}, {0, 1}, {kHalf, 0}, {0, kHalf}},
    {{1, 0}, {kHalf, kHalf}, {0, 1}, {kHalf, 0}, {0, kHalf}, {0, 0}},
};

// Adds `frames` output frames of the player's wave, times `gainLeft` and `gainRight` (the output's
// channels), to `out`, and moves its read
// position on. A wave at the output rate is copied sample by sample; another rate is resampled
// linearly. A looping playback wraps; another one stops adding at the wave's end.
void MixVoice(Player& p, float* out, uint32_t frames, float gainLeft, float gainRight) {
    const Wave& w = *p.wave;
    if (w.frames == 0) return;
    // Looping depends on the cue's duration alone, not on the wave's length. A timed cue longer
    // than its wave falls silent at the wave's end and stays in the playing state until its time
    // is up.
    const bool loop = p.duration <= 0.0f;
    const uint32_t channels = w.channels;
    const float(*mixGains)[2] = kDownmix[channels - 1];
    if (w.rate == kOutputRate) {
        uint64_t cursor = static_cast<uint64_t>(p.readPosition);
        uint32_t i = 0;
        while (i < frames) {
            if (cursor >= w.frames) {
                if (!loop) break;
                cursor = 0;
            }
            // Copies up to the end of the request or of the wave, whichever is nearer, so the
            // inner loops need no wrap test. A loop of 100 frames at position 90, asked for 30,
            // takes a run of 10 and then one of 20.
            const uint32_t run = static_cast<uint32_t>(std::min<uint64_t>(frames - i, w.frames - cursor));
            const float* src = w.samples.data() + cursor * channels;
            float* dst = out + size_t{i} * 2;
            if (channels == 2) {
                for (uint32_t k = 0; k < run; ++k) {
                    dst[2 * k] += gainLeft * src[2 * k];
                    dst[2 * k + 1] += gainRight * src[2 * k + 1];
                }
            } else if (channels == 1) {
                for (uint32_t k = 0; k < run; ++k) {
                    dst[2 * k] += gainLeft * src[k];
                    dst[2 * k + 1] += gainRight * src[k];
                }
            } else {
                for (uint32_t k = 0; k < run; ++k) {
                    float l = 0.0f, r = 0.0f;
                    for (uint32_t c = 0; c < channels; ++c) {
                        l += src[k * channels + c] * mixGains[c][0];
                        r += src[k * channels + c] * mixGains[c][1];
                    }
                    dst[2 * k] += gainLeft * l;
                    dst[2 * k + 1] += gainRight * r;
                }
            }
            i += run;
            cursor += run;
        }
        p.readPosition = static_cast<double>(cursor);
        return;
    }
    // Wave frames to advance per output frame. A wave at half the output rate steps by 0.5, so it
    // is read at 0, 0.5, 1 and so on, and each second output is the average of two neighbours.
    const double step = static_cast<double>(w.rate) / kOutputRate;
    const double length = static_cast<double>(w.frames);
    double position = p.readPosition;
    for (uint32_t i = 0; i < frames; ++i) {
        if (position >= length) {
            if (!loop) break;
            // Taking the remainder instead of resetting to 0 keeps the fractional part, so a
            // resampled loop does not slip at its seam.
            position = std::fmod(position, length);
        }
        const uint64_t f0 = static_cast<uint64_t>(position);
        // The last frame blends towards frame 0 in a loop, which keeps the seam smooth. In a
        // playback that does not loop it blends with itself, which avoids reading past the
        // samples.
        const uint64_t f1 = f0 + 1 < w.frames ? f0 + 1 : (loop ? 0 : f0);
        const float t = static_cast<float>(position - static_cast<double>(f0));
        float l = 0.0f, r = 0.0f;
        for (uint32_t c = 0; c < channels; ++c) {
            const float a = w.samples[f0 * channels + c];
            const float v = a + (w.samples[f1 * channels + c] - a) * t;
            l += v * mixGains[c][0];
            r += v * mixGains[c][1];
        }
        out[2 * i] += gainLeft * l;
        out[2 * i + 1] += gainRight * r;
        position += step;
    }
    // The fraction is stored as well, so the next step resumes between the same two frames.
    p.readPosition = position;
}

// The output of the step: the dry mix plus every bus mix, clipped to full scale, to the WAV file
// and the device.
void WriteStepToOutputs(uint32_t frames, size_t buses) {
    if (frames == 0 || !output_detail::IsAnyOutputOpen()) return;
    g_output.resize(size_t{frames} * kOutputChannels);
    for (size_t k = 0; k < g_output.size(); ++k) {
        float v = g_mix[k];
        // A player at 0.8 with a send of 0.5 gives 0.8 + 0.4 = 1.2 here, which is clipped to 1.
        // The clipping applies to `g_output` alone; the mix buffers callers can read keep the
        // larger values.
        for (size_t b = 0; b < buses; ++b) v += g_busMix[b][k];
        g_output[k] = std::clamp(v, -1.0f, 1.0f);
    }
    output_detail::WriteOutputs(g_output.data(), frames);
}
}  // namespace audio_detail

// A second call while running succeeds but keeps the first settings and is not counted. A failure
// set through SetStartFailure therefore affects a mixer that is not yet started.
bool Start(const MixerDesc& desc) {
    using namespace audio_detail;
    if (g_audioStarted) return true;
    if (g_audioStartFailure) return false;
    g_audioDesc = desc;
    g_audioStarted = true;
    ++g_audioStarts;
    g_frameCarry = 0.0;
    output_detail::OpenOutputs();
    return true;
}

// Drops players, project, listener and mix buffers, so old player ids stop resolving. Cue sheets
// stay with their owner. The step length, pending start failures, start and end counts and the
// next playback id carry over into the next Start.
void End() {
    using namespace audio_detail;
    if (!g_audioStarted) return;
    g_audioStarted = false;
    g_audioDesc = {};
    g_players.clear();
    g_project = {};
    g_projectRegistered = false;
    std::memset(g_listener, 0, sizeof g_listener);
    g_listenerRight[0] = 1.0f;
    g_listenerRight[1] = g_listenerRight[2] = 0.0f;
    output_detail::CloseOutputs();
    g_mix.clear();
    for (std::vector<float>& bus : g_busMix) bus.clear();
    g_mixFrames = 0;
    ++g_audioEnds;
}

bool IsStarted() {
    return audio_detail::g_audioStarted;
}

MixerDesc GetMixerDesc() {
    return audio_detail::g_audioDesc;
}

void SetStartFailure(bool fail) {
    audio_detail::g_audioStartFailure = fail;
}

uint32_t GetStartCount() {
    return audio_detail::g_audioStarts;
}

uint32_t GetEndCount() {
    return audio_detail::g_audioEnds;
}

// Builds a new project on the side and moves it into place only after every record has been read,
// so a bad image leaves the registered one untouched. A successful call replaces the old project,
// and category volumes return to 1.
bool RegisterProject(const void* data, size_t size) {
    using namespace audio_detail;
    if (!g_audioStarted || data == nullptr) return false;
    Reader r{static_cast<const uint8_t*>(data), size};
    uint32_t categories = 0, buses = 0, version = 0;
    std::string strings;
    // A category record is an id and a name offset, 4 bytes each; a bus record is a name offset
    // alone.
    constexpr size_t kCategoryBytes[] = {8};
    if (!ReadHeader(r, kProjectMagic, kFormatVersion, &version, &categories, &buses, &strings, kCategoryBytes, 4))
        return false;
    Project project;
    for (uint32_t i = 0; i < categories; ++i) {
        Category c;
        uint32_t offset = 0;
        if (!r.Read(&c.id) || !r.Read(&offset) || !TakeString(strings, offset, &c.name)) return false;
        project.categories.push_back(std::move(c));
    }
    for (uint32_t i = 0; i < buses; ++i) {
        uint32_t offset = 0;
        std::string name;
        if (!r.Read(&offset) || !TakeString(strings, offset, &name)) return false;
        project.buses.push_back(std::move(name));
    }
    g_project = std::move(project);
    g_projectRegistered = true;
    return true;
}

bool RegisterProjectFile(const char* path) {
    std::vector<uint8_t> bytes;
    return audio_detail::ReadWholeFile(path, &bytes) && RegisterProject(bytes.data(), bytes.size());
}

void UnregisterProject() {
    audio_detail::g_project = {};
    audio_detail::g_projectRegistered = false;
}

bool IsProjectRegistered() {
    return audio_detail::g_projectRegistered;
}

uint32_t GetCategoryCount() {
    return static_cast<uint32_t>(audio_detail::g_project.categories.size());
}

// The name points into the registered project and goes stale when that project is replaced,
// unregistered or cleared by End. Either output may be null.
bool GetCategoryInfo(uint32_t index, uint32_t* id, const char** name) {
    const auto& categories = audio_detail::g_project.categories;
    if (index >= categories.size()) return false;
    if (id) *id = categories[index].id;
    if (name) *name = categories[index].name.c_str();
    return true;
}

bool HasBus(const char* name) {
    if (name == nullptr) return false;
    for (const std::string& bus : audio_detail::g_project.buses)
        if (bus == name) return true;
    return false;
}

bool SetCategoryVolume(const char* name, float volume) {
    audio_detail::Category* c = audio_detail::FindCategory(name);
    if (c == nullptr) return false;
    c->volume = volume;
    return true;
}

bool GetCategoryVolume(const char* name, float* volume) {
    const audio_detail::Category* c = audio_detail::FindCategory(name);
    if (c == nullptr) return false;
    if (volume) *volume = c->volume;
    return true;
}

// Returns a sheet the caller must later release or discard, or null for an image that fails any
// check. Nothing points into `data` afterwards, so the caller may free it.
CueSheet* LoadCueSheet(const void* data, size_t size) {
    using namespace audio_detail;
    if (data == nullptr) return nullptr;
    Reader r{static_cast<const uint8_t*>(data), size};
    uint32_t cues = 0, slots = 0, version = 0;
    std::string strings;
    // Version 1: seven integers (id, name offset, category count, four indexes) and five floats
    // make 12 * 4 = 48 bytes. Version 2 adds the wave slot and index, for 56.
    constexpr size_t kCueBytes[] = {48, 56};
    if (!ReadHeader(r, kCueSheetMagic, kCueSheetVersion, &version, &cues, &slots, &strings, kCueBytes, 4))
        return nullptr;
    auto* sheet = new CueSheet;
    bool ok = true;
    for (uint32_t i = 0; ok && i < cues; ++i) {
        Cue cue{};
        uint32_t offset = 0;
        ok = r.Read(&cue.info.id) && r.Read(&offset) && r.Read(&cue.info.categoryCount) &&
             cue.info.categoryCount <= 4 && TakeString(strings, offset, &cue.name);
        for (uint32_t k = 0; ok && k < 4; ++k) ok = r.Read(&cue.info.categoryIndexes[k]);
        ok = ok && r.Read(&cue.info.duration) && r.Read(&cue.info.coneInside) && r.Read(&cue.info.coneOutside) &&
             r.Read(&cue.info.minDistance) && r.Read(&cue.info.maxDistance);
        // Version 1 records carry no wave fields, so this default stands for them; version 2
        // overwrites it.
        cue.info.waveSlot = kNoWave;
        cue.info.waveIndex = 0;
        if (ok && version >= 2) ok = r.Read(&cue.info.waveSlot) && r.Read(&cue.info.waveIndex);
        if (ok) sheet->cues.push_back(std::move(cue));
    }
    for (uint32_t i = 0; ok && i < slots; ++i) {
        uint32_t offset = 0;
        std::string name;
        ok = r.Read(&offset) && TakeString(strings, offset, &name);
        if (ok) sheet->slots.push_back(std::move(name));
    }
    if (!ok) {
        delete sheet;
        return nullptr;
    }
    sheet->attached.assign(sheet->slots.size(), 0);
    // The first slot reports as attached from the start, although it holds no bank, and so no
    // waves, until one is attached.
    if (!sheet->attached.empty()) sheet->attached[0] = 1;
    // At least one entry, so wave data can be attached at slot 0 even for a sheet that lists no
    // slots.
    sheet->banks.resize(std::max<size_t>(sheet->slots.size(), 1));
    return sheet;
}

// Wraps a single Ogg Vorbis stream as a sheet with one cue, so it plays through the same path as
// any other. The duration is the caller's and is not measured from the stream; 0 or less makes the
// cue loop.
CueSheet* LoadStreamSheet(const void* ogg, size_t size, float duration) {
    using namespace audio_detail;
    if (ogg == nullptr || size == 0) return nullptr;
    auto bank = std::make_shared<WaveBank>(1);
    if (!DecodeVorbis(static_cast<const uint8_t*>(ogg), size, &(*bank)[0])) return nullptr;
    auto* sheet = new CueSheet;
    Cue cue{};
    cue.name = "stream";
    cue.info.id = kStreamCueId;
    cue.info.duration = duration;
    cue.info.coneInside = cue.info.coneOutside = 360.0f;
    cue.info.waveSlot = 0;
    cue.info.waveIndex = 0;
    sheet->cues.push_back(std::move(cue));
    sheet->slots.push_back("stream");
    sheet->attached.assign(1, 1);
    sheet->banks.push_back(std::move(bank));
    return sheet;
}

// The wave file is optional. When a path is given it must exist and attach to slot 0, otherwise
// the whole load fails and the sheet is freed.
CueSheet* LoadCueSheetFile(const char* path, const char* awbPath) {
    std::vector<uint8_t> bytes;
    if (!audio_detail::ReadWholeFile(path, &bytes)) return nullptr;
    if (awbPath != nullptr && !audio_detail::FileExists(awbPath)) return nullptr;
    CueSheet* sheet = LoadCueSheet(bytes.data(), bytes.size());
    if (sheet != nullptr && awbPath != nullptr && !AttachWaveFile(sheet, 0, awbPath)) {
        DiscardCueSheet(sheet);
        return nullptr;
    }
    return sheet;
}

// Players hold plain pointers to their sheet, so each one using it is stopped and detached before
// the delete. Those players remain valid but need a new SetPlayerCue before they can start again.
void ReleaseCueSheet(CueSheet* sheet) {
    using namespace audio_detail;
    if (sheet == nullptr) return;
    for (Player& p : g_players)
        if (p.used && p.sheet == sheet) {
            p.sheet = nullptr;
            p.state = kPlayerStop;
            p.playback = 0;
            p.wave = nullptr;
            p.bank.reset();
        }
    delete sheet;
}

// Frees the sheet without looking at the players, so it fits only a sheet that no player has been
// given.
void DiscardCueSheet(CueSheet* sheet) {
    delete sheet;
}

uint32_t GetCueCount(const CueSheet* sheet) {
    return sheet ? static_cast<uint32_t>(sheet->cues.size()) : 0;
}

bool GetCueInfoByIndex(const CueSheet* sheet, uint32_t index, CueInfo* out) {
    if (sheet == nullptr || index >= sheet->cues.size() || out == nullptr) return false;
    *out = sheet->cues[index].info;
    // The name belongs to the sheet and lasts as long as the sheet does.
    out->name = sheet->cues[index].name.c_str();
    return true;
}

bool GetCueInfoById(const CueSheet* sheet, uint32_t id, CueInfo* out) {
    const audio_detail::Cue* cue = audio_detail::FindCue(sheet, id);
    if (cue == nullptr || out == nullptr) return false;
    *out = cue->info;
    out->name = cue->name.c_str();
    return true;
}

uint32_t GetWaveSlotCount(const CueSheet* sheet) {
    return sheet ? static_cast<uint32_t>(sheet->slots.size()) : 0;
}

const char* GetWaveSlotName(const CueSheet* sheet, uint32_t slot) {
    return sheet && slot < sheet->slots.size() ? sheet->slots[slot].c_str() : nullptr;
}

bool IsWaveSlotAttached(const CueSheet* sheet, uint32_t slot) {
    return sheet && slot < sheet->attached.size() && sheet->attached[slot] != 0;
}

// The bank is parsed completely before it replaces the slot's old one, so a failure changes
// nothing. Data of size 0 attaches a bank without waves.
bool AttachWaveData(CueSheet* sheet, uint32_t slot, const void* data, size_t size) {
    using namespace audio_detail;
    if (sheet == nullptr || slot >= sheet->banks.size() || (data == nullptr && size != 0)) return false;
    auto bank = std::make_shared<WaveBank>();
    if (!ReadWaveBank(static_cast<const uint8_t*>(data), size, bank.get())) return false;
    sheet->banks[slot] = std::move(bank);
    // `attached` is empty for a sheet without slots, while `banks` still has its entry 0, hence
    // the separate check.
    if (slot < sheet->attached.size()) sheet->attached[slot] = 1;
    return true;
}

bool AttachWaveFile(CueSheet* sheet, uint32_t slot, const char* path) {
    if (sheet == nullptr || slot >= sheet->banks.size() || !audio_detail::FileExists(path)) return false;
    std::vector<uint8_t> bytes;
    if (!audio_detail::ReadWholeFile(path, &bytes)) bytes.clear();  // an empty file: a bank without waves
    return AttachWaveData(sheet, slot, bytes.data(), bytes.size());
}

uint32_t GetWaveCount(const CueSheet* sheet, uint32_t slot) {
    if (sheet == nullptr || slot >= sheet->banks.size() || !sheet->banks[slot]) return 0;
    return static_cast<uint32_t>(sheet->banks[slot]->size());
}

bool GetWaveInfo(const CueSheet* sheet, uint32_t slot, uint32_t wave, WaveInfo* out) {
    if (out == nullptr || wave >= GetWaveCount(sheet, slot)) return false;
    const audio_detail::Wave& w = (*sheet->banks[slot])[wave];
    *out = {w.channels, w.rate, w.frames};
    return true;
}

// Reuses the first free slot before growing the vector, and returns 0 when the mixer is not
// started or all 512 slots are taken.
PlayerId CreatePlayer() {
    using namespace audio_detail;
    if (!g_audioStarted) return 0;
    for (size_t i = 0; i < g_players.size(); ++i)
        if (!g_players[i].used) {
            g_players[i] = Player{};
            g_players[i].used = true;
            return static_cast<PlayerId>(i + 1);
        }
    if (g_players.size() >= kPlayerCapacity) return 0;
    g_players.emplace_back();
    g_players.back().used = true;
    return static_cast<PlayerId>(g_players.size());
}

void DestroyPlayer(PlayerId player) {
    if (audio_detail::Player* p = audio_detail::GetPlayer(player)) *p = audio_detail::Player{};
}

// Only records the choice: an unknown cue shows up as -1 from StartPlayer, not here. The start
// time is reset, so SetPlayerStartTime must come after this call. The sheet must stay alive while
// the player refers to it.
void SetPlayerCue(PlayerId player, const CueSheet* sheet, uint32_t cueId) {
    if (audio_detail::Player* p = audio_detail::GetPlayer(player)) {
        p->sheet = sheet;
        p->cueId = cueId;
        p->startMs = 0;
    }
}

void SetPlayerStartTime(PlayerId player, uint32_t milliseconds) {
    if (audio_detail::Player* p = audio_detail::GetPlayer(player)) p->startMs = milliseconds;
}

// Volume and fades share one fader, so this cancels a fade in progress and holds the new value.
void SetPlayerVolume(PlayerId player, float volume) {
    if (audio_detail::Player* p = audio_detail::GetPlayer(player)) {
        p->fader = p->faderFrom = p->faderTarget = volume;
        p->faderSpan = p->faderTime = 0.0f;
    }
}

// The bus name is looked up in the project at the time of the call, so the project must be
// registered first; an unknown name is ignored. `send` keeps the latest level for GetPlayerRecord,
// while the mixer reads `sends`.
void SetPlayerBusSend(PlayerId player, const char* bus, float level) {
    using namespace audio_detail;
    Player* p = GetPlayer(player);
    if (p == nullptr || bus == nullptr) return;
    const auto& buses = g_project.buses;
    const auto found = std::find(buses.begin(), buses.end(), bus);
    if (found == buses.end()) return;
    p->send = level;
    const size_t index = static_cast<size_t>(found - buses.begin());
    if (index < kMaxBuses) p->sends[index] = level;
}

int32_t StartPlayer(PlayerId player) {
    return audio_detail::BeginPlayback(player, false);
}

int32_t PreparePlayer(PlayerId player) {
    return audio_detail::BeginPlayback(player, true);
}

// Takes effect at once: the playback id counts as removed and the next step mixes nothing for this
// player. Cue and start time are kept, so StartPlayer begins again from the same point.
void StopPlayer(PlayerId player) {
    if (audio_detail::Player* p = audio_detail::GetPlayer(player)) {
        p->state = kPlayerStop;
        p->playback = 0;
        p->paused = false;
    }
}

// Turning the pause off is also what lets a player from PreparePlayer go on to play.
void PausePlayer(PlayerId player, bool on) {
    if (audio_detail::Player* p = audio_detail::GetPlayer(player)) p->paused = on;
}

bool IsPlayerPaused(PlayerId player) {
    const audio_detail::Player* p = audio_detail::GetPlayer(player);
    return p != nullptr && p->paused;
}

PlayerState GetPlayerState(PlayerId player) {
    const audio_detail::Player* p = audio_detail::GetPlayer(player);
    return p ? p->state : kPlayerStop;
}

namespace audio_detail {
// Finds a playback that is preparing or playing, paused or not. Ids of 0 and below are refused
// first, because idle players hold 0 and failed starts return -1.
const Player* FindPlayback(int32_t playback) {
    if (playback <= 0) return nullptr;
    for (const Player& p : g_players)
        if (p.used && p.playback == playback && (p.state == kPlayerPrep || p.state == kPlayerPlaying)) return &p;
    return nullptr;
}
}  // namespace audio_detail

bool IsPlaybackRemoved(int32_t playback) {
    return audio_detail::FindPlayback(playback) == nullptr;
}

// Includes the start time, and reads 0 once the playback has ended, so a caller that needs the
// final position must ask before then.
uint32_t GetPlaybackTimeMs(int32_t playback) {
    const audio_detail::Player* p = audio_detail::FindPlayback(playback);
    return p ? static_cast<uint32_t>(p->elapsed * 1000.0f) : 0;
}

void InjectStartFailures(uint32_t count) {
    audio_detail::g_startFailures = count;
}

// The fade starts from the present value, so one that interrupts another does not jump. A time of
// 0 has to set the value here, because ExecuteMain moves only fades with a span above 0.
void MoveFader(PlayerId player, float target, uint32_t milliseconds) {
    audio_detail::Player* p = audio_detail::GetPlayer(player);
    if (p == nullptr) return;
    p->faderFrom = p->fader;
    p->faderTarget = target;
    p->faderSpan = static_cast<float>(milliseconds) * 0.001f;
    p->faderTime = 0.0f;
    if (p->faderSpan <= 0.0f) p->fader = target;
}

float GetFaderValue(PlayerId player) {
    const audio_detail::Player* p = audio_detail::GetPlayer(player);
    return p ? p->fader : 0.0f;
}

void ResetFader(PlayerId player) {
    if (audio_detail::Player* p = audio_detail::GetPlayer(player)) {
        p->fader = p->faderFrom = p->faderTarget = 1.0f;
        p->faderSpan = p->faderTime = 0.0f;
    }
}

// Position, direction, cone and distances are stored even while this is off. The gain functions
// then return 1, so the player sounds unplaced.
void SetSourceEnabled(PlayerId player, bool on) {
    if (audio_detail::Player* p = audio_detail::GetPlayer(player)) p->placed = on;
}

void SetSourcePosition(PlayerId player, const float (&position)[3]) {
    if (audio_detail::Player* p = audio_detail::GetPlayer(player)) std::memcpy(p->position, position, sizeof p->position);
}

void SetSourceOrientation(PlayerId player, const float (&direction)[3]) {
    if (audio_detail::Player* p = audio_detail::GetPlayer(player))
        std::memcpy(p->direction, direction, sizeof p->direction);
}

void SetSourceCone(PlayerId player, float inside, float outside, float outsideLevel) {
    if (audio_detail::Player* p = audio_detail::GetPlayer(player)) {
        p->cone[0] = inside;
        p->cone[1] = outside;
        p->cone[2] = outsideLevel;
    }
}

void SetSourceDistance(PlayerId player, float minimum, float maximum) {
    if (audio_detail::Player* p = audio_detail::GetPlayer(player)) {
        p->minDistance = minimum;
        p->maxDistance = maximum;
    }
}

void SetListener(const float (&position)[3], const float (&front)[3], const float (&up)[3]) {
    using namespace audio_detail;
    std::memcpy(g_listener, position, sizeof g_listener);
    // The listener's right: up x front, unit length; a front along up (or a zero one) keeps the
    // last right.
    const float r[3] = {up[1] * front[2] - up[2] * front[1], up[2] * front[0] - up[0] * front[2],
                        up[0] * front[1] - up[1] * front[0]};
    const float length = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    if (length > 1e-6f && std::isfinite(length))
        for (int k = 0; k < 3; ++k) g_listenerRight[k] = r[k] / length;
}

// One step of the mixer, and the place where fades, states and read positions advance. The caller
// sets the pace: each call stands for `g_stepSeconds` of sound, whatever the real time between
// calls.
void ExecuteMain() {
    using namespace audio_detail;
    ++g_serverSteps;
    const float dt = g_stepSeconds;
    g_frameCarry += static_cast<double>(dt) * kOutputRate;
    // If a step is worth 800.4 frames, the first two steps mix 800 each and carry 0.4 and 0.8; the
    // third reaches 801.2, mixes 801 and carries 0.2.
    const uint32_t frames = static_cast<uint32_t>(g_frameCarry);
    g_frameCarry -= frames;
    g_mixFrames = frames;
    const size_t samples = size_t{frames} * kOutputChannels;
    const size_t buses = std::min<size_t>(g_project.buses.size(), kMaxBuses);
    g_mix.assign(samples, 0.0f);
    for (size_t b = 0; b < buses; ++b) g_busMix[b].assign(samples, 0.0f);
    for (Player& p : g_players) {
        if (!p.used) continue;
        // Fades move before the state is looked at, so they also run for stopped, preparing and
        // paused players. Capping the time at the span makes the last step land on the target
        // instead of passing it.
        if (p.faderSpan > 0.0f && p.faderTime < p.faderSpan) {
            p.faderTime = std::fmin(p.faderTime + dt, p.faderSpan);
            p.fader = p.faderFrom + (p.faderTarget - p.faderFrom) * (p.faderTime / p.faderSpan);
        }
        if (p.state == kPlayerPrep) {
            if (!p.preparedStep) {
                p.preparedStep = true;
                continue;
            }
            if (!p.paused) p.state = kPlayerPlaying;
            continue;
        }
        if (p.state != kPlayerPlaying || p.paused) continue;
        if (p.wave != nullptr && frames != 0) {
            const float gain = p.fader * CategoryVolumes(p) * Attenuation(p) * ConeGain(p);
            float panLeft = 1.0f, panRight = 1.0f;
            PanGains(p, &panLeft, &panRight);
            const float gainLeft = gain * panLeft, gainRight = gain * panRight;
            bool sends = false;
            for (size_t b = 0; b < buses; ++b) sends = sends || p.sends[b] != 0.0f;
            if (!sends) {
                MixVoice(p, g_mix.data(), frames, gainLeft, gainRight);
            } else {
                // With sends, the voice is mixed once into a scratch buffer and then added to the
                // dry mix and to each bus at its level. Calling MixVoice per bus would advance the
                // read position each time.
                g_scratch.assign(samples, 0.0f);
                MixVoice(p, g_scratch.data(), frames, gainLeft, gainRight);
                for (size_t k = 0; k < samples; ++k) g_mix[k] += g_scratch[k];
                for (size_t b = 0; b < buses; ++b) {
                    if (p.sends[b] == 0.0f) continue;
                    for (size_t k = 0; k < samples; ++k) g_busMix[b][k] += g_scratch[k] * p.sends[b];
                }
            }
        }
        // The time moves on after the mixing, so the step that crosses the duration is mixed in
        // full before the player ends. It also counts for a cue without a wave.
        p.elapsed += dt;
        // A cue with a duration of 0 or less does not end by itself; it runs until it is stopped,
        // restarted or loses its player or sheet.
        if (p.duration > 0.0f && p.elapsed >= p.duration) {
            p.state = kPlayerPlayEnd;
            p.playback = 0;
        }
    }
    WriteStepToOutputs(frames, buses);
}

// Zero, negative, infinite and NaN values fall back to a sixtieth of a second, which keeps the
// frame count in ExecuteMain finite and not negative.
void SetStepSeconds(float seconds) {
    audio_detail::g_stepSeconds = seconds > 0.0f && std::isfinite(seconds) ? seconds : 1.0f / 60.0f;
}

bool GetPlayerRecord(PlayerId player, PlayerRecord* out) {
    using namespace audio_detail;
    const Player* p = GetPlayer(player);
    if (p == nullptr || out == nullptr) return false;
    out->cueId = p->cueId;
    out->state = p->state;
    out->paused = p->paused;
    out->placed = p->placed;
    // Fader times category volumes. Distance and cone are reported separately below, so the level
    // before panning is the product of the three.
    out->volume = p->fader * CategoryVolumes(*p);
    out->attenuation = Attenuation(*p);
    out->cone = ConeGain(*p);
    out->send = p->send;
    std::memcpy(out->position, p->position, sizeof out->position);
    out->elapsed = p->elapsed;
    return true;
}

uint32_t GetServerStepCount() {
    return audio_detail::g_serverSteps;
}

// The dry mix of the last step, interleaved, before buses are added and clipping is applied. The
// pointer holds until the next ExecuteMain or End; before a first step, or after End, it is null
// with 0 frames.
const float* GetMixBuffer(uint32_t* frames) {
    using namespace audio_detail;
    if (frames != nullptr) *frames = g_mix.empty() ? 0 : g_mixFrames;
    return g_mix.empty() ? nullptr : g_mix.data();
}

const float* GetBusMixBuffer(const char* bus, uint32_t* frames) {
    using namespace audio_detail;
    if (frames != nullptr) *frames = 0;
    if (bus == nullptr) return nullptr;
    const auto& buses = g_project.buses;
    const auto found = std::find(buses.begin(), buses.end(), bus);
    const size_t index = static_cast<size_t>(found - buses.begin());
    // Null covers an unknown bus, one past the mixed range, and one for which no step has run yet.
    // `*frames` was set to 0 above, so it is right in all these cases.
    if (found == buses.end() || index >= kMaxBuses || g_busMix[index].empty()) return nullptr;
    if (frames != nullptr) *frames = g_mixFrames;
    return g_busMix[index].data();
}

}  // namespace plat::audio
