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
    static constexpr uint32_t kGroupCount = 8;
    static constexpr uint32_t kBankCount = 32;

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

    // Volumes of the named sound groups ("grp_BG", "grp_SE", "grp_VC", ...): 1.0 until set.
    // False when a new group finds no room.
    bool SetGroupVolume(uint32_t groupHash, float volume);
    float GetGroupVolume(uint32_t groupHash) const;
    // The sound banks by the name hash of their path. Loading an already loaded bank is taken as
    // done; a full list refuses. Until the audio layer plays banks, the list is what a load keeps.
    bool LoadBank(const char* path);
    bool ReleaseBank(uint32_t nameHash);
    bool IsBankLoaded(uint32_t nameHash) const;
    // Set when the sounds of the field need their settings looked at again (a vehicle change).
    void SetRefresh() { m_refresh = 1; }
    bool TakeRefresh() {
        const bool refresh = m_refresh != 0;
        m_refresh = 0;
        return refresh;
    }

private:
    struct GroupVolume {
        uint32_t groupHash = 0;
        float volume = 1.0f;
    };
    GroupVolume m_groups[kGroupCount];
    uint32_t m_banks[kBankCount] = {};
    uint8_t m_refresh = 0;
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

}  // namespace vesk
