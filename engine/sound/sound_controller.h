// ISoundController: the sound manager's only way to the audio back end. Playbacks and banks
// are opaque 64-bit handles (0 = none). The parameter records here are what requests carry.
#pragma once

#include <cstdint>

namespace varo {

// One source entry of a playback; its values belong to the back end.
struct SOUND_SOURCE_ENTRY {
    float values[4];
};

// Play parameters (request kind 1).
struct SOUND_PLAY_PARAM {
    SOUND_SOURCE_ENTRY* sources;  // owned by the request, from the manager's area
    uint32_t sourceCount;
    float volume;
    float secondScale;
    float startDelay;
    float sendLevel;
    uint32_t stepCount;  // for a further controller step
    uint8_t startPaused;
    uint8_t flag;
};

struct SOUND_STOP_PARAM {
    float fadeTime;  // > 0: fade out over this many seconds
    uint8_t immediate;  // stop at once, without release
};

// New level (< 0: keep the object's own) and fade time (request kinds 6 and 7).
struct SOUND_LEVEL_PARAM {
    float level;
    float fadeTime;
};

struct SOUND_LISTENER_PARAM {
    float position[3];
    float front[3];  // zero length: the back end takes (0, 0, 1)
    float top[3];
};

struct SOUND_SOURCE_PARAM {
    uint32_t entryNumber;
    SOUND_SOURCE_ENTRY entry;
};

enum SoundPlayState : uint32_t {
    kSoundEnded = 0,  // or no such playback
    kSoundStopping = 1,
    kSoundPlaying = 2,
    kSoundPreparing = 3,
};

class ISoundController {
public:
    virtual ~ISoundController() = default;
    virtual bool IsLoading(uint64_t bank) = 0;
    // The new playback, or 0 when the cue is unknown or cannot start.
    virtual uint64_t Play(uint32_t cueId, uint64_t bank, const SOUND_PLAY_PARAM& params) = 0;
    // Null params: a plain stop. The playback then reports stopping.
    virtual void Stop(uint64_t playback, const SOUND_STOP_PARAM* params) = 0;
    virtual void Pause(uint64_t playback) = 0;
    virtual void Resume(uint64_t playback) = 0;
    virtual uint32_t GetPlayState(uint64_t playback) = 0;
    virtual void SetVolume(uint64_t playback, float volume, float fadeSeconds) = 0;
    virtual void SetSendLevel(uint64_t playback, float level) = 0;
    virtual void SetListener(const SOUND_LISTENER_PARAM& params) = 0;
    // Replaces source entry `number` of the playback when it has that many.
    virtual void SetSourceParam(uint64_t playback, const SOUND_SOURCE_ENTRY& entry, uint32_t number) = 0;
};

}  // namespace varo
