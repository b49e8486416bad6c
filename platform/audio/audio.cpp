// The headless mixer (see audio.h).
#include "platform/audio/audio.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace plat::audio {
namespace audio_detail {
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
    bool Read(uint32_t* out) {
        if (size < 4 || at > size - 4) return false;
        std::memcpy(out, data + at, 4);
        at += 4;
        return true;
    }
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
bool ReadHeader(Reader& r, uint32_t magic, uint32_t* a, uint32_t* b, std::string* strings,
                size_t recordBytesA, size_t recordBytesB) {
    uint32_t m = 0, version = 0, stringBytes = 0;
    if (!r.Read(&m) || m != magic || !r.Read(&version) || version != kFormatVersion) return false;
    if (!r.Read(a) || !r.Read(b) || !r.Read(&stringBytes)) return false;
    const uint64_t records = uint64_t{*a} * recordBytesA + uint64_t{*b} * recordBytesB;
    if (records + stringBytes != r.size - r.at) return false;
    strings->assign(reinterpret_cast<const char*>(r.data + r.at + records), stringBytes);
    return true;
}

struct Category {
    uint32_t id;
    std::string name;
    float volume = 1.0f;
};
struct Project {
    std::vector<Category> categories;
    std::vector<std::string> buses;
};
Project g_project;
bool g_projectRegistered = false;

struct Cue {
    CueInfo info;
    std::string name;
};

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

struct CueSheet {
    std::vector<audio_detail::Cue> cues;
    std::vector<std::string> slots;
    std::vector<uint8_t> attached;
};

namespace audio_detail {
struct Player {
    bool used = false;
    const CueSheet* sheet = nullptr;
    uint32_t cueId = 0;
    uint32_t startMs = 0;
    float send = 0.0f;
    PlayerState state = kPlayerStop;
    int32_t playback = 0;
    bool paused = false;
    bool preparedStep = false;  // the preparing step has passed
    float elapsed = 0.0f;
    float duration = 0.0f;
    uint32_t categoryIndexes[4] = {};
    uint32_t categoryCount = 0;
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
};
constexpr uint32_t kPlayerCapacity = 512;
std::vector<Player> g_players;
int32_t g_nextPlayback = 1;
uint32_t g_startFailures = 0;
float g_stepSeconds = 1.0f / 60.0f;
uint32_t g_serverSteps = 0;
float g_listener[3] = {};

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

int32_t BeginPlayback(PlayerId id, bool prepare) {
    Player* p = GetPlayer(id);
    if (p == nullptr) return -1;
    const Cue* cue = FindCue(p->sheet, p->cueId);
    if (cue == nullptr) return -1;
    if (g_startFailures > 0) {
        --g_startFailures;
        return -1;
    }
    p->state = kPlayerPrep;
    p->paused = prepare;
    p->preparedStep = false;
    p->duration = cue->info.duration;
    p->elapsed = static_cast<float>(p->startMs) * 0.001f;
    p->categoryCount = cue->info.categoryCount;
    std::memcpy(p->categoryIndexes, cue->info.categoryIndexes, sizeof p->categoryIndexes);
    p->playback = g_nextPlayback++;
    if (g_nextPlayback <= 0) g_nextPlayback = 1;
    return p->playback;
}

float CategoryVolumes(const Player& p) {
    float volume = 1.0f;
    for (uint32_t k = 0; k < p.categoryCount && k < 4; ++k)
        if (p.categoryIndexes[k] < g_project.categories.size())
            volume *= g_project.categories[p.categoryIndexes[k]].volume;
    return volume;
}
}  // namespace audio_detail

bool Start(const MixerDesc& desc) {
    using namespace audio_detail;
    if (g_audioStarted) return true;
    if (g_audioStartFailure) return false;
    g_audioDesc = desc;
    g_audioStarted = true;
    ++g_audioStarts;
    return true;
}

void End() {
    using namespace audio_detail;
    if (!g_audioStarted) return;
    g_audioStarted = false;
    g_audioDesc = {};
    g_players.clear();
    g_project = {};
    g_projectRegistered = false;
    std::memset(g_listener, 0, sizeof g_listener);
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

bool RegisterProject(const void* data, size_t size) {
    using namespace audio_detail;
    if (!g_audioStarted || data == nullptr) return false;
    Reader r{static_cast<const uint8_t*>(data), size};
    uint32_t categories = 0, buses = 0;
    std::string strings;
    if (!ReadHeader(r, kProjectMagic, &categories, &buses, &strings, 8, 4)) return false;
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

CueSheet* LoadCueSheet(const void* data, size_t size) {
    using namespace audio_detail;
    if (data == nullptr) return nullptr;
    Reader r{static_cast<const uint8_t*>(data), size};
    uint32_t cues = 0, slots = 0;
    std::string strings;
    if (!ReadHeader(r, kCueSheetMagic, &cues, &slots, &strings, 48, 4)) return nullptr;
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
    if (!sheet->attached.empty()) sheet->attached[0] = 1;
    return sheet;
}

CueSheet* LoadCueSheetFile(const char* path, const char* awbPath) {
    std::vector<uint8_t> bytes;
    if (!audio_detail::ReadWholeFile(path, &bytes)) return nullptr;
    if (awbPath != nullptr && !audio_detail::FileExists(awbPath)) return nullptr;
    return LoadCueSheet(bytes.data(), bytes.size());
}

void ReleaseCueSheet(CueSheet* sheet) {
    using namespace audio_detail;
    if (sheet == nullptr) return;
    for (Player& p : g_players)
        if (p.used && p.sheet == sheet) {
            p.sheet = nullptr;
            p.state = kPlayerStop;
            p.playback = 0;
        }
    delete sheet;
}

uint32_t GetCueCount(const CueSheet* sheet) {
    return sheet ? static_cast<uint32_t>(sheet->cues.size()) : 0;
}

bool GetCueInfoByIndex(const CueSheet* sheet, uint32_t index, CueInfo* out) {
    if (sheet == nullptr || index >= sheet->cues.size() || out == nullptr) return false;
    *out = sheet->cues[index].info;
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

bool AttachWaveFile(CueSheet* sheet, uint32_t slot, const char* path) {
    if (sheet == nullptr || slot >= sheet->attached.size() || !audio_detail::FileExists(path)) return false;
    sheet->attached[slot] = 1;
    return true;
}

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

void SetPlayerVolume(PlayerId player, float volume) {
    if (audio_detail::Player* p = audio_detail::GetPlayer(player)) {
        p->fader = p->faderFrom = p->faderTarget = volume;
        p->faderSpan = p->faderTime = 0.0f;
    }
}

void SetPlayerBusSend(PlayerId player, const char* bus, float level) {
    audio_detail::Player* p = audio_detail::GetPlayer(player);
    if (p != nullptr && HasBus(bus)) p->send = level;
}

int32_t StartPlayer(PlayerId player) {
    return audio_detail::BeginPlayback(player, false);
}

int32_t PreparePlayer(PlayerId player) {
    return audio_detail::BeginPlayback(player, true);
}

void StopPlayer(PlayerId player) {
    if (audio_detail::Player* p = audio_detail::GetPlayer(player)) {
        p->state = kPlayerStop;
        p->playback = 0;
        p->paused = false;
    }
}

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

uint32_t GetPlaybackTimeMs(int32_t playback) {
    const audio_detail::Player* p = audio_detail::FindPlayback(playback);
    return p ? static_cast<uint32_t>(p->elapsed * 1000.0f) : 0;
}

void InjectStartFailures(uint32_t count) {
    audio_detail::g_startFailures = count;
}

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
    (void)front;
    (void)up;
    std::memcpy(audio_detail::g_listener, position, sizeof audio_detail::g_listener);
}

void ExecuteMain() {
    using namespace audio_detail;
    ++g_serverSteps;
    const float dt = g_stepSeconds;
    for (Player& p : g_players) {
        if (!p.used) continue;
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
        p.elapsed += dt;
        if (p.duration > 0.0f && p.elapsed >= p.duration) {
            p.state = kPlayerPlayEnd;
            p.playback = 0;
        }
    }
}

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
    out->volume = p->fader * CategoryVolumes(*p);
    out->attenuation = 1.0f;
    if (p->placed) {
        const float dx = p->position[0] - g_listener[0], dy = p->position[1] - g_listener[1],
                    dz = p->position[2] - g_listener[2];
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (p->maxDistance > p->minDistance && d > p->minDistance)
            out->attenuation = d >= p->maxDistance ? 0.0f : 1.0f - (d - p->minDistance) / (p->maxDistance - p->minDistance);
    }
    out->send = p->send;
    std::memcpy(out->position, p->position, sizeof out->position);
    out->elapsed = p->elapsed;
    return true;
}

uint32_t GetServerStepCount() {
    return audio_detail::g_serverSteps;
}

}  // namespace plat::audio
