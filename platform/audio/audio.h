// Headless audio middleware. It keeps the mixer description the sound manager asked for, reads our
// own project and cue-sheet formats (every count and offset checked), and runs players on a
// stepped clock: a started player prepares for one server step, then plays until its cue's
// duration has passed (a cue with duration 0 or less loops); a stop with release ends at once
// (release time 0); pause freezes time. Each player carries one fader (linear moves over ms) and
// a 3D source; one listener exists. The effective volume (player x fader x category volumes) and
// the bus sends are computed and recorded, and the distance attenuation of a placed source too.
//
// What it cannot do: open an output device, decode waves, apply DSP or bus effects, apply pitch,
// or model streaming bandwidth. Wave banks (".awb") only need to exist as files.
//
// Threads: LoadCueSheet (from memory) touches only the sheet it makes and may run on any thread;
// everything else is main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat::audio {

// What the sound manager asks of the mixer.
struct MixerDesc {
    uint32_t voiceCount = 0;  // voices mixed at once
    uint32_t streamCount = 0;  // streaming voices among them
    uint32_t categoryCount = 0;  // volume categories
    uint32_t busCount = 0;  // send buses
};

// False (nothing started) when the failure switch is on. A second Start while started answers
// true and keeps the first description.
bool Start(const MixerDesc& desc);
// Ends the mixer, dropping the project, players and listener; nothing when it is not started.
void End();
bool IsStarted();
// The description of the running mixer ({} when not started).
MixerDesc GetMixerDesc();

// Test hooks: make the next starts fail; the number of starts that succeeded and of ends that
// stopped a running mixer since the process began.
void SetStartFailure(bool fail);
uint32_t GetStartCount();
uint32_t GetEndCount();

// ---- Project file ---------------------------------------------------------------------------
// Layout (little endian): "VPRJ", version 1, category count, bus count, string bytes; then per
// category {id, name offset}, per bus {name offset}; then the string table (each name ends in
// a zero inside the table).
inline constexpr uint32_t kProjectMagic = 0x4A525056u;  // "VPRJ"
inline constexpr uint32_t kCueSheetMagic = 0x53435356u;  // "VSCS"
inline constexpr uint32_t kFormatVersion = 1;
inline constexpr uint32_t kNameLength = 15;

// Replaces the registered project. False (the old one kept) for bad data or while not started.
bool RegisterProject(const void* data, size_t size);
bool RegisterProjectFile(const char* path);
void UnregisterProject();
bool IsProjectRegistered();
uint32_t GetCategoryCount();
// False past the count; the name stays valid while the project is registered.
bool GetCategoryInfo(uint32_t index, uint32_t* id, const char** name);
bool HasBus(const char* name);
// By category name; false for an unknown name.
bool SetCategoryVolume(const char* name, float volume);
bool GetCategoryVolume(const char* name, float* volume);

// ---- Cue sheets -----------------------------------------------------------------------------
// Layout: "VSCS", version 1, cue count, wave slot count, string bytes; per cue {id, name offset,
// category count (0..4), 4 category indexes (into the project's categories), duration (f32
// seconds; 0 or less loops), cone inside, cone outside, minimum distance, maximum distance (f32)};
// per wave slot {name offset}; then the string table.
struct CueInfo {
    uint32_t id;
    const char* name;
    uint32_t categoryCount;
    uint32_t categoryIndexes[4];
    float duration;
    float coneInside;
    float coneOutside;
    float minDistance;
    float maxDistance;
};
struct CueSheet;

// Null for bad data. The sheet keeps its own copy of what it needs.
CueSheet* LoadCueSheet(const void* data, size_t size);
// Reads the file whole, then LoadCueSheet; the main wave bank `awbPath` must exist when given.
CueSheet* LoadCueSheetFile(const char* path, const char* awbPath);
void ReleaseCueSheet(CueSheet* sheet);
uint32_t GetCueCount(const CueSheet* sheet);
bool GetCueInfoByIndex(const CueSheet* sheet, uint32_t index, CueInfo* out);
bool GetCueInfoById(const CueSheet* sheet, uint32_t id, CueInfo* out);
uint32_t GetWaveSlotCount(const CueSheet* sheet);
const char* GetWaveSlotName(const CueSheet* sheet, uint32_t slot);  // null past the count
bool IsWaveSlotAttached(const CueSheet* sheet, uint32_t slot);  // slot 0 (the main bank) always
// Attaches an existing file to a slot; false when it does not exist or the slot is out of range.
bool AttachWaveFile(CueSheet* sheet, uint32_t slot, const char* path);

// ---- Players --------------------------------------------------------------------------------
using PlayerId = uint32_t;  // 0: none
enum PlayerState : uint32_t {
    kPlayerStop = 0,
    kPlayerPrep = 1,
    kPlayerPlaying = 2,
    kPlayerPlayEnd = 3,
    kPlayerError = 4,
};

// 0 while not started or when the table is full.
PlayerId CreatePlayer();
void DestroyPlayer(PlayerId player);
void SetPlayerCue(PlayerId player, const CueSheet* sheet, uint32_t cueId);
void SetPlayerStartTime(PlayerId player, uint32_t milliseconds);
void SetPlayerVolume(PlayerId player, float volume);
void SetPlayerBusSend(PlayerId player, const char* bus, float level);
// A playback id (> 0), or -1 when the cue is unknown or a start failure is injected. Prepare
// holds the playback paused after its preparing step.
int32_t StartPlayer(PlayerId player);
int32_t PreparePlayer(PlayerId player);
// Ends the playback now (no release time is modelled).
void StopPlayer(PlayerId player);
void PausePlayer(PlayerId player, bool on);
bool IsPlayerPaused(PlayerId player);
PlayerState GetPlayerState(PlayerId player);
// True once the playback has ended or the id is not the player's current playback.
bool IsPlaybackRemoved(int32_t playback);
// Playback time in ms (0 for a removed playback).
uint32_t GetPlaybackTimeMs(int32_t playback);
void InjectStartFailures(uint32_t count);

// The fader of the player drives its volume: SetPlayerVolume sets it at once, MoveFader moves it
// linearly to the target over ms of server steps; 1.0 after a reset.
void MoveFader(PlayerId player, float target, uint32_t milliseconds);
float GetFaderValue(PlayerId player);
void ResetFader(PlayerId player);

// The 3D source of the player: placed or not, its position, orientation, cone and distances.
void SetSourceEnabled(PlayerId player, bool on);
void SetSourcePosition(PlayerId player, const float (&position)[3]);
void SetSourceOrientation(PlayerId player, const float (&direction)[3]);
void SetSourceCone(PlayerId player, float inside, float outside, float outsideLevel);
void SetSourceDistance(PlayerId player, float minimum, float maximum);
void SetListener(const float (&position)[3], const float (&front)[3], const float (&up)[3]);

// One server step: advances every player by the step time (1/60 s unless set).
void ExecuteMain();
void SetStepSeconds(float seconds);

// What a player sounds like now, as the recorder sees it.
struct PlayerRecord {
    uint32_t cueId;
    PlayerState state;
    bool paused;
    bool placed;  // the 3D source is in use
    float volume;  // the fader's volume x category volumes
    float attenuation;  // 1 inside the minimum distance, falling linearly to 0 at the maximum
    float send;  // the level to the last bus set
    float position[3];
    float elapsed;  // seconds played
};
bool GetPlayerRecord(PlayerId player, PlayerRecord* out);
uint32_t GetServerStepCount();

}  // namespace plat::audio
