// Our audio middleware. It keeps the mixer description the sound manager asked for, reads our
// own project, cue-sheet and wave-bank formats (every count and offset checked), and runs players
// on a stepped clock: a started player prepares for one server step, then plays until its cue's
// duration has passed (a cue with duration 0 or less loops); a stop with release ends at once
// (release time 0); pause freezes time. Each player carries one fader (linear moves over ms) and
// a 3D source; one listener exists. The effective volume (player x fader x category volumes) and
// the bus sends are computed and recorded, and the distance attenuation of a placed source too;
// a placed source is also panned by its side of the listener (its far ear down to 0.2), and one
// that faces a way with a cone is quieter off its axis, down to the cone's outside level.
//
// Waves are Ogg Vorbis streams inside our wave banks, decoded whole to float samples when the
// bank is attached (1 to 6 channels, rates up to 96 kHz). Each server step mixes every playing
// voice into a stereo float buffer at kOutputRate: wave samples x volume x attenuation x cone into the
// dry mix, and x each bus send into that bus's mix; a start time seeks to the exact sample, a
// looping cue wraps its wave. Output: the dry mix plus the bus mixes, clipped to full scale, go
// to a 16-bit WAV file named by the environment variable VARO_AUDIO_WAV at Start (its header
// always holds the length written so far, so the file is whole however the process ends), and,
// when the program asks for it before Start, to an SDL audio device (audio_output.cpp): the
// mix's rate and channels, SDL converting where the device's format differs, fed through a ring
// that the device's thread reads without a lock. SDL's disk driver (a file, for tests) is fed
// frame for frame, whatever the run's speed. Without either the mix goes nowhere.
//
// What it cannot do: apply DSP or bus effects, apply pitch, or model streaming
// bandwidth. A wave-bank file that is not in our format attaches with no waves (its
// cues play silent).
//
// Threads: LoadCueSheet (from memory) and AttachWaveData/AttachWaveFile touch only the sheet they
// are given and may run on any thread while no player uses it; everything else is main thread
// only.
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
inline constexpr uint32_t kWaveBankMagic = 0x42574156u;  // "VAWB"
inline constexpr uint32_t kFormatVersion = 1;
// Cue sheets of version 2 name each cue's wave; version 1 sheets are still read (silent cues).
inline constexpr uint32_t kCueSheetVersion = 2;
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
// Layout: "VSCS", version (1 or 2), cue count, wave slot count, string bytes; per cue {id, name
// offset, category count (0..4), 4 category indexes (into the project's categories), duration
// (f32 seconds; 0 or less loops), cone inside, cone outside, minimum distance, maximum distance
// (f32), and in version 2 the wave's slot and its index in that slot's bank (kNoWave: none)};
// per wave slot {name offset}; then the string table.
//
// Wave bank: "VAWB", version 1, wave count; per wave {offset, size} of its Ogg Vorbis stream
// from the start of the file; the streams lie inside the file.
inline constexpr uint32_t kNoWave = 0xFFFFFFFFu;
inline constexpr uint32_t kMaxWaveChannels = 6;
inline constexpr uint32_t kMaxWaveRate = 96000;
// Decoded samples (all channels) one wave may hold: ten minutes of 6 channels at 48 kHz.
inline constexpr uint64_t kMaxWaveSamples = uint64_t{48000} * 600 * 6;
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
    uint32_t waveSlot;  // kNoWave for a cue without a wave
    uint32_t waveIndex;
};
struct CueSheet;

// Null for bad data. The sheet keeps its own copy of what it needs.
CueSheet* LoadCueSheet(const void* data, size_t size);
// A sheet of one cue (id kStreamCueId, no category, all round, the duration given: 0 or less
// loops) whose wave is the Ogg Vorbis stream given, decoded now: how a movie's sound track
// reaches the mixer. Null for a stream that is not one the mixer takes.
inline constexpr uint32_t kStreamCueId = 1;
CueSheet* LoadStreamSheet(const void* ogg, size_t size, float duration);
// Reads the file whole, then LoadCueSheet; the main wave bank `awbPath` must exist when given
// and is attached to slot 0 (null when it is a corrupt bank).
CueSheet* LoadCueSheetFile(const char* path, const char* awbPath);
// Stops the players of the sheet and frees it (the thread that runs the players only).
void ReleaseCueSheet(CueSheet* sheet);
// Frees a sheet no player was ever given (one whose load failed part-way): it touches no player,
// so the thread that loaded the sheet may call it while another runs the players.
void DiscardCueSheet(CueSheet* sheet);
uint32_t GetCueCount(const CueSheet* sheet);
bool GetCueInfoByIndex(const CueSheet* sheet, uint32_t index, CueInfo* out);
bool GetCueInfoById(const CueSheet* sheet, uint32_t id, CueInfo* out);
uint32_t GetWaveSlotCount(const CueSheet* sheet);
const char* GetWaveSlotName(const CueSheet* sheet, uint32_t slot);  // null past the count
bool IsWaveSlotAttached(const CueSheet* sheet, uint32_t slot);  // slot 0 (the main bank) always
// Attaches an existing file to a slot (slot 0 takes the main bank, replacing the one it has);
// false when it does not exist, the slot is out of range or it is a corrupt bank (a bank in our
// format whose counts, ranges or streams are bad), the slot then unchanged.
bool AttachWaveFile(CueSheet* sheet, uint32_t slot, const char* path);
// The same from a bank image in memory (copied as decoded samples).
bool AttachWaveData(CueSheet* sheet, uint32_t slot, const void* data, size_t size);
// Waves in the bank of a slot (0 for a slot without a bank in our format).
uint32_t GetWaveCount(const CueSheet* sheet, uint32_t slot);
struct WaveInfo {
    uint32_t channels;
    uint32_t rate;
    uint64_t frames;  // samples per channel
};
bool GetWaveInfo(const CueSheet* sheet, uint32_t slot, uint32_t wave, WaveInfo* out);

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

// One server step: mixes and advances every player by the step time (1/60 s unless set).
void ExecuteMain();
void SetStepSeconds(float seconds);

// ---- Output device ----------------------------------------------------------------------------
// Whether the next Start plays the mix on an SDL audio device (the default: no, the recording
// mixer only). The device opens when the first step is mixed, so that its stream begins with the
// first frame's sound. A device that cannot open leaves the mix going nowhere (one line on
// stderr says why); the mixer works as before.
void SetDeviceOutput(bool on);
bool IsDeviceOutputSet();
// Whether the environment asks for a device whatever the run (SDL_AUDIODRIVER is set).
bool IsDeviceAskedForByEnvironment();

struct OutputStats {
    bool deviceOpen = false;
    char driver[32] = {};  // SDL's audio driver ("" without a device)
    uint64_t framesMixed = 0;  // frames handed to the device
    uint64_t framesPlayed = 0;  // of those, the frames the device has played
    uint32_t underruns = 0;  // times the device found fewer frames than it needed
    uint64_t silentFrames = 0;  // frames of silence it played for them (priming again included)
    uint32_t waits = 0;  // steps that waited for the device to make room (1 ms sleeps)
    uint64_t droppedFrames = 0;  // frames given up after waiting too long for room
};
// The counts of the device of this start (they stay readable after the device closes).
OutputStats GetOutputStats();

// ---- Mixed output -----------------------------------------------------------------------------
inline constexpr uint32_t kOutputRate = 48000;
inline constexpr uint32_t kOutputChannels = 2;  // left, right interleaved
inline constexpr uint32_t kMaxBuses = 8;  // buses past this many of the project take no sends
// The dry mix of the last server step (frames x kOutputChannels floats; the frame count is the
// step's share of kOutputRate, fractions carried to the next step). Null before the first step.
const float* GetMixBuffer(uint32_t* frames);
// The mix sent to a bus of the project in the last step; null for an unknown bus.
const float* GetBusMixBuffer(const char* bus, uint32_t* frames);

// What a player sounds like now, as the recorder sees it.
struct PlayerRecord {
    uint32_t cueId;
    PlayerState state;
    bool paused;
    bool placed;  // the 3D source is in use
    float volume;  // the fader's volume x category volumes
    float attenuation;  // 1 inside the minimum distance, falling linearly to 0 at the maximum
    float cone;  // 1 inside the cone's inside angle, its outside level beyond the outside angle
    float send;  // the level to the last bus set
    float position[3];
    float elapsed;  // seconds played
};
bool GetPlayerRecord(PlayerId player, PlayerRecord* out);
uint32_t GetServerStepCount();

}  // namespace plat::audio
