// ISoundController: the sound manager's only way to the audio back end. Cue sheets and voices are
// opaque records of the controller; a null record makes every operation do nothing and answer 0,
// false or null. Main thread only, except CompleteCueSheet (the sound thread).
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {

struct SOUND_CUE_SHEET;
struct SOUND_VOICE;

// A point of a sound's path: a position and a direction (w unused).
struct SOUND_POINT {
    TVector4 position;
    TVector4 direction;
};

// What LoadCueSheet receives: the name, a word the controller does not read, and whether the
// file is read in the background and finished over the next frames.
struct SOUND_BANK_REQUEST {
    const char* name = nullptr;
    uint32_t unused = 0;
    uint8_t background = 0;
};

// The 3D values of a play, in override-bit order (bits 0 to 4).
struct SOUND_3D_SETTINGS {
    float coneInside = 0.0f;
    float coneOutside = 0.0f;
    float coneOutsideLevel = 0.0f;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
};

// The play parameters as the controller receives them (volume, pitch, start paused and send
// level already combined by the manager).
struct SOUND_PLAY_PARAM {
    SOUND_3D_SETTINGS settings;
    const SOUND_POINT* points = nullptr;
    uint32_t pointCount = 0;
    float volume = 1.0f;
    float pitch = 1.0f;
    float stopTime = 0.0f;
    float startTime = 0.0f;
    float sendLevel = 0.0f;
    uint8_t overrideFlags = 0;
    uint8_t timedStop = 0;
    uint8_t startPaused = 0;
    uint8_t useDirection = 0;
};

struct SOUND_STOP_PARAM {
    float stopTime = 0.0f;  // > 0: fade to silence over this many seconds
    uint8_t immediate = 0;  // stop without release time
};

struct SOUND_VOICE_INFO {
    TVector4 position;
    TVector4 direction;
    SOUND_3D_SETTINGS settings;
    int32_t status = 0;
    uint8_t wantTime = 0;
    float playTime = 0.0f;
    float volume = 0.0f;
};

enum SoundVoiceStatus : uint32_t {
    kSoundEnded = 0,  // or no voice
    kSoundStopping = 1,
    kSoundPlaying = 2,
    kSoundPreparing = 3,
};

class ISoundController {
public:
    virtual SOUND_CUE_SHEET* LoadCueSheet(const SOUND_BANK_REQUEST& request) = 0;
    virtual void ReleaseCueSheet(SOUND_CUE_SHEET* sheet) = 0;
    virtual bool IsCueSheetLoading(const SOUND_CUE_SHEET* sheet) = 0;
    virtual bool IsCueSheetLoaded(const SOUND_CUE_SHEET* sheet) = 0;
    virtual bool HasCue(uint32_t cueKey, const SOUND_CUE_SHEET* sheet) = 0;
    virtual SOUND_VOICE* Play(uint32_t cueKey, SOUND_CUE_SHEET* sheet, const SOUND_PLAY_PARAM& params) = 0;
    virtual void Stop(SOUND_VOICE* voice, const SOUND_STOP_PARAM* params) = 0;
    virtual void Pause(SOUND_VOICE* voice) = 0;
    virtual void Resume(SOUND_VOICE* voice) = 0;
    virtual uint32_t GetStatus(const SOUND_VOICE* voice) = 0;
    virtual bool IsPaused(const SOUND_VOICE* voice) = 0;
    virtual void SetVolume(SOUND_VOICE* voice, float volume, float fadeTime) = 0;
    virtual void SetSendLevel(SOUND_VOICE* voice, float level) = 0;
    virtual void ResetVoice(SOUND_VOICE* voice) = 0;
    virtual void Reserved() {}
    virtual void EndFrame() = 0;
    virtual void UpdateVoice(SOUND_VOICE* voice) = 0;
    virtual void UpdateCueSheet(SOUND_CUE_SHEET* sheet) = 0;
    virtual void CompleteCueSheet(SOUND_CUE_SHEET* sheet) = 0;
    virtual void SetListener(const float (&position)[3], const float (&front)[3]) = 0;
    virtual void SetPoint(SOUND_VOICE* voice, const SOUND_POINT& point, uint32_t index) = 0;
    virtual void SetPoints(SOUND_VOICE* voice, const SOUND_POINT* points, uint32_t count) = 0;
    virtual void Set3dSettings(SOUND_VOICE* voice, const SOUND_3D_SETTINGS& values, uint8_t flags) = 0;
    virtual bool GetVoiceInfo(const SOUND_VOICE* voice, SOUND_VOICE_INFO* info) = 0;
    virtual void SetCategoryVolume(const char* name, float volume) = 0;
    virtual bool GetCategoryVolume(const char* name, float* volume) = 0;
    virtual bool GetCategoryCount(uint32_t* count) = 0;
    virtual uint32_t SetCategorySend(const uint32_t* nameHash, bool flag) = 0;

protected:
    ~ISoundController() = default;
};

}  // namespace varo
