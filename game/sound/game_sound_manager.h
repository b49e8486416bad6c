// vesk::CGameSoundManager: the game's side of sound. Its start brings up, in this order, the audio
// middleware, the engine sound manager's lists (in the constant area) and the sound thread; its
// stop takes them down in reverse (requests and thread, lists, middleware). A start that fails
// part-way undoes what it did. Published only while started. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CSoundManager;
}

namespace vesk {

// The start record, in the order the start-up passes it.
struct GAME_SOUND_INIT {
    uint32_t playNum;  // play objects (the request queue holds as many)
    uint32_t voiceNum;  // mixer voices
    uint32_t streamNum;  // streaming voices
    uint32_t resourceNum;  // sound resources (banks)
    uint32_t categoryNum;  // volume categories
    uint32_t busNum;  // send buses
};

// How a game sound plays: three scales (1.0 leaves the cue as it is), the cue's float parameter,
// a second float and the play mode.
struct GAME_SOUND_PARAM {
    float scale[3];
    float parameter;
    float second;
    uint32_t mode;
};

// A game sound asked for: its id and play record.
struct GAME_SOUND_PLAY {
    uint32_t soundId;
    GAME_SOUND_PARAM params;
};

class CGameSoundManager {
public:
    // False, with nothing left started, when the middleware, a list or the thread fails. A
    // started manager is stopped first.
    bool Start(const GAME_SOUND_INIT& init);
    // Safe when never started, and twice.
    void Stop();
    bool IsStarted() const { return m_pSoundManager != nullptr; }
    const GAME_SOUND_INIT& GetInit() const { return m_init; }
    varo::CSoundManager* GetSoundManager() const { return m_pSoundManager; }
    // The sounds asked for since the start, and the last of them. Until the sound data tables
    // name a cue for each sound id, asking is all a play does.
    uint32_t GetPlayCount() const { return m_playCount; }
    const GAME_SOUND_PLAY& GetLastPlay() const { return m_lastPlay; }
    // A play handle (never 0), or 0 for sound id 0 and while not started.
    uint32_t Play(uint32_t soundId, const GAME_SOUND_PARAM& params);
    // Stops a playing sound with a fade (seconds); nothing for handle 0.
    void Stop(uint32_t handle, float fadeTime);
    uint32_t GetStopCount() const { return m_stopCount; }
    uint32_t GetLastStopped() const { return m_lastStopped; }

    // The field's two running sounds (0: none) and whether each was stopped.
    static constexpr uint32_t kFieldSoundCount = 2;
    uint32_t m_fieldSounds[kFieldSoundCount] = {};
    uint8_t m_fieldSoundStopped[kFieldSoundCount] = {};

private:
    uint32_t m_stopCount = 0;
    uint32_t m_lastStopped = 0;
    uint32_t m_playCount = 0;
    GAME_SOUND_PLAY m_lastPlay{};
    varo::CSoundManager* m_pSoundManager = nullptr;
    GAME_SOUND_INIT m_init{};
};

// The process-wide game sound manager: null until it started, and again after it stopped.
CGameSoundManager* GetGameSoundManager();
// The instance itself (started or not).
CGameSoundManager& GetGameSoundManagerInstance();
// Plays a sound by id through `manager`; 0 without a manager or for id 0.
uint32_t PlayGameSound(CGameSoundManager* manager, uint32_t soundId, const GAME_SOUND_PARAM& params);
void StopGameSound(CGameSoundManager* manager, uint32_t handle, float fadeTime);

}  // namespace vesk
