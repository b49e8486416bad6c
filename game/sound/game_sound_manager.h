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

private:
    varo::CSoundManager* m_pSoundManager = nullptr;
    GAME_SOUND_INIT m_init{};
};

// The process-wide game sound manager: null until it started, and again after it stopped.
CGameSoundManager* GetGameSoundManager();
// The instance itself (started or not).
CGameSoundManager& GetGameSoundManagerInstance();

}  // namespace vesk
