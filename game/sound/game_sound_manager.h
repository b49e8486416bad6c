// vesk::CGameSoundManager: the game's side of sound. Its start brings up, in this order, the audio
// middleware, the engine sound manager (with the game's capacities, group categories and the
// categories that take the area send level) and the sound thread; its stop takes them down in
// reverse. A start that fails part-way undoes what it did. Published only while started.
//
// It keeps the game's list of sound banks on top of the engine's: each entry is counted by its
// users and listed under its alias, or the hash of its path; an entry whose engine bank has gone
// is swept once a frame. It holds the music and ambient handles with their hold and suppress
// flags and the saved music position, and the listener focus of the motion sounds.
//
// The play interface (PlayGameSound and the calls after it) turns the game's play record into the
// engine's and posts requests that the engine runs in its next update. The music and the ambient
// sound follow the place (the area choice reached through IAreaSoundChoice), unless a scene,
// menu or script chose them outright. Main thread only.
#pragma once

#include <cstdint>

#include "engine/sound/sound_controller.h"

namespace varo {
class CSoundManager;
}

namespace vesk {

// The start record, in the order the start-up passes it.
struct GAME_SOUND_INIT {
    uint32_t playNum;  // play objects (the game always asks for 128)
    uint32_t voiceNum;  // mixer voices
    uint32_t streamNum;  // streaming voices
    uint32_t resourceNum;  // sound resources (banks)
    uint32_t categoryNum;  // volume categories
    uint32_t busNum;  // send buses
};

// How a game sound plays. A null record plays with these defaults.
struct GAME_SOUND_PARAM {
    float volume = 1.0f;
    float stopTime = 1.0f;  // seconds after the start, only with timedStop
    const varo::SOUND_POINT* points = nullptr;  // copied with the request
    uint32_t pointCount = 0;  // 0: no position
    uint32_t group = 0;  // 0 effects and voices, 1 music, 2 ambient, 4 motion sounds
    float maxDistance = 0.0f;  // with distanceFlag
    float minDistance = 0.0f;
    float coneInside = 0.0f;  // with coneFlag
    float coneOutside = 0.0f;
    float startTime = 0.0f;  // seconds into the cue
    float pitch = 1.0f;
    float sendLevel = 0.0f;  // the group's send base is added, capped at 1
    uint8_t useDirection = 0;
    uint8_t distanceFlag = 0;
    uint8_t coneFlag = 0;
    uint8_t startPaused = 0;
    uint8_t timedStop = 0;
    uint8_t playWhileFadedOut = 0;  // plays even while the screen is faded out
    float fadeInTime = 0.0f;  // seconds from silence to the volume; 0: none
    uint8_t keepSlowModeVolume = 0;  // 1: the slow mode never lowers it (the slow mode's own sound)
};

// A game sound asked for: its cue and play record (its points not kept).
struct GAME_SOUND_PLAY {
    uint32_t soundId;
    GAME_SOUND_PARAM params;
};

// What the place asks for, answered by the field above this module. Cue 0: none.
class IAreaSoundChoice {
public:
    // The special (battle) music id of the play state, 0 when none.
    virtual uint32_t GetSpecialMusicId() const = 0;
    // The current map's sound id, 0 when there is none (or its slot is past 1023).
    virtual uint32_t GetMapSoundId() const = 0;
    // The cue of the first enabled entry of a music ("MAP_BGM_CONFIG", kind 0), ambient
    // ("MAP_SUR_CONFIG", 1) or special music ("BTL_BGM_CONFIG", 2) record; false without one.
    virtual bool FindRecordCue(uint32_t kind, uint32_t id, uint32_t* cue) const = 0;
    // The ambient set of the place (the sound area the player is in, else the map's set): its
    // cue and send level; false when there is none.
    virtual bool FindAmbientSet(uint32_t* cue, float* level) const = 0;
    // Seconds an ambient sound fades in and out when the place changes it (a tuning value of
    // the game's global parameters).
    virtual float GetAmbientFadeTime() const = 0;

protected:
    ~IAreaSoundChoice() = default;
};

// What a character's sound bank is named from, answered by the game data above this module.
class ICharaSoundBankNames {
public:
    // The sound folder text of the game data's sound settings; null or empty when none.
    virtual const char* GetCharaSoundFolder() const = 0;
    // The motion file name of the character's motion set (a data path); false when none.
    virtual bool BuildCharaMotionFileName(char* out, uint32_t capacity, uint32_t charaId,
                                          uint32_t motionSetIndex) const = 0;

protected:
    ~ICharaSoundBankNames() = default;
};

class CGameSoundManager {
public:
    static constexpr uint32_t kBankCapacity = 128;
    static constexpr uint32_t kMusicGroup = 1;
    static constexpr uint32_t kAmbientGroup = 2;
    // The ambient fade without an area choice to ask.
    static constexpr float kAmbientFadeTime = 2.0f;

    // False, with nothing left started, when the middleware, a list or the thread fails. A
    // started manager is stopped first.
    bool Start(const GAME_SOUND_INIT& init);
    // Safe when never started, and twice.
    void Stop();
    bool IsStarted() const { return m_pSoundManager != nullptr; }
    varo::CSoundManager* GetSoundManager() const { return m_pSoundManager; }
    // Clears the bank ids, the flags and the saved music and empties the bank list.
    void Init();
    // Stops every sound at once, unloads every bank by force and clears the flags.
    void Term();

    // The sounds asked for since the start and the last of them (its first kRecordedPoints
    // points kept), and the stops asked for; what a sound report reads.
    static constexpr uint32_t kRecordedPoints = 8;
    uint32_t GetPlayCount() const { return m_playCount; }
    void NotePlay(uint32_t cue, const GAME_SOUND_PARAM& params);
    void NoteStop(uint32_t handle);

    // The field's two running sounds (0: none) and whether each was stopped.
    static constexpr uint32_t kFieldSoundCount = 2;
    uint32_t m_fieldSounds[kFieldSoundCount] = {};
    uint8_t m_fieldSoundStopped[kFieldSoundCount] = {};

    // ---- Banks ----------------------------------------------------------------------------
    // A bank by its data path ("#/sound/bgm") under an alias (0: its path hash). A bank already
    // listed gains a reference. False for the six refused paths, an empty path, a bank the
    // controller cannot open, a full engine list, or a full game list (its engine reference
    // given back).
    bool LoadSoundBank(const char* path, uint32_t alias = 0);
    // One reference less; at none, or with `force`, the engine bank is released and the entry
    // goes once the engine lets the bank go. False for id 0; true for an id not listed.
    bool UnloadSoundBank(uint32_t id, bool force);
    bool UnloadSoundBankByName(const char* path);
    void UnloadAllSoundBanks();
    bool HasSoundBank(uint32_t id) const;
    bool HasSoundBank(const char* path) const;
    bool IsSoundBankLoading(uint32_t id) const;
    bool IsSoundBankLoading(const char* path) const;
    bool IsAnySoundBankLoading() const;
    // Each frame after the engine's update: entries whose engine bank has gone are unloaded.
    void SweepSoundBanks();
    // The engine bank id of an entry (0: not listed).
    uint32_t GetEngineBankId(uint32_t id) const;
    // The six banks the game never loads through this list.
    static bool IsResidentBank(const char* path);
    // The battle bank ("#/sound/battle", loaded once) and the object bank ("#/sound/ob",
    // reloaded: the previous reference is given back first).
    void LoadBattleSoundBank();
    bool UnloadBattleSoundBank();
    void ReloadObjectSoundBank();
    // One non-forced unload of the object bank; the id is cleared either way.
    bool UnloadObjectSoundBank();
    // The field's object and battle banks given back (one reference each, not forced) when the
    // field ends; the next field loads them again.
    void ReleaseObjectAndBattleSoundBanks();
    bool IsBattleSoundBankLoading() const;
    bool IsObjectSoundBankLoading() const;
    // The character's own bank: "<sound folder>/<name>", the name being the file name of the
    // character's motion set file without folders and extension, loaded under the character id
    // as its alias (unload it with UnloadSoundBank(charaId, ...)). False for id 0, without the
    // folder or the motion file, or when the bank cannot be loaded.
    bool LoadCharaSoundBank(uint32_t charaId, uint32_t motionSetIndex);

    // ---- Music and ambient sound -----------------------------------------------------------
    // The music the place asks for (special: it is the special music) and the ambient cue with
    // its send level.
    uint32_t GetAreaMusicCue(bool* special) const;
    uint32_t GetAreaAmbient(float* sendLevel) const;
    // The current music is the place's, or the place asks for none and no music plays.
    bool IsAreaMusicPlaying() const;
    // Switch the music (the ambient sound) to the place's, unless held or suppressed; `force`
    // resumes a paused same cue and plays while the screen is faded out.
    void UpdateBgm(bool clearHold, bool force);
    void UpdateAmbient(bool clearHold, bool force);
    // Both updates, clear-hold taken from the pending refresh, which is then cleared.
    void RefreshAreaSound();
    void RequestBgmUpdate() { m_refreshPending = 1; }
    // Both updates now (clear-hold and force), whatever the suppress flags say; the flags are
    // left as they were.
    void ForceSoundUpdate();
    // Music chosen outright: held until an update clears the hold. Same cue without `force`
    // keeps it. Outputs 0 while the music override is set.
    uint32_t PlayBgm(uint32_t* outHandle, uint32_t cue, const GAME_SOUND_PARAM* params, const float* fadeOut,
                     bool force);
    uint32_t PlayAmbient(uint32_t* outHandle, uint32_t cue, const GAME_SOUND_PARAM* params, const float* fadeOut);
    // The music (ambient sound) stopped with a fade and held off.
    void StopBgm(float fade);
    void StopAmbient(float fade);
    // The cue of the music (ambient sound) last chosen, 0 after a stop, and its handle.
    uint32_t GetBgmCue() const { return m_bgmCue; }
    uint32_t GetBgmHandle() const { return m_bgmHandle; }
    uint32_t GetAmbientCue() const { return m_ambientCue; }
    uint32_t GetAmbientHandle() const { return m_ambientHandle; }
    // An event's sound script took the music or the ambient sound: held.
    void TakeOverBgm(uint32_t cueHash, uint32_t handle) {
        m_bgmCue = cueHash;
        m_bgmHandle = handle;
        m_bgmHold = 1;
    }
    void TakeOverAmbient(uint32_t cueHash, uint32_t handle) {
        m_ambientCue = cueHash;
        m_ambientHandle = handle;
        m_ambientHold = 1;
    }
    uint8_t m_bgmHold = 0;
    uint8_t m_ambientHold = 0;
    uint8_t m_bgmUpdateSuppressed = 0;
    uint8_t m_areaSoundUpdateSuppressed = 0;
    // The override ids of the music and the ambient sound (set by scripts; 0: none).
    uint32_t m_bgmOverrideId = 0;
    uint32_t m_ambientOverrideId = 0;

    // ---- Focus -----------------------------------------------------------------------------
    // While active, motion sounds of objects other than the focus object (a model handle) play
    // at the focus volume (0.6 until set).
    void SetSoundFocus(uint32_t object, float volume) {
        m_focusActive = 1;
        m_focusObject = object;
        m_focusVolume = volume;
    }
    void ClearSoundFocus() {
        m_focusActive = 0;
        m_focusObject = 0;
    }
    bool IsSoundFocusActive() const { return m_focusActive != 0; }
    uint32_t GetSoundFocusObject() const { return m_focusObject; }
    float GetSoundFocusVolume() const { return m_focusVolume; }

    // ---- Slow mode -------------------------------------------------------------------------
    // While on, every sound but those played with keepSlowModeVolume plays at `otherVolume`
    // (0..1) of its own volume: the ones playing now and the ones started later. Off gives every
    // sound its own volume back. Term switches it off.
    void SetSlowMode(bool on, float otherVolume);

    // ---- Marks of the scenes ---------------------------------------------------------------
    void SetEventMarks(bool on) { m_eventMarks[0] = m_eventMarks[1] = on ? 1 : 0; }
    void ClearEventMark() { m_eventMarks[0] = 0; }
    uint8_t GetEventMark(uint32_t i) const { return i < 2 ? m_eventMarks[i] : 0; }
    // Set while the field changes maps: from the old map's leave until the new map is active.
    void SetMapChangeMark(bool on) { m_mapChange = on ? 1 : 0; }
    // The battle mark: set when the player walks into a field battle area; the map jump clears it.
    void SetBattleMark() { m_battleMark = 1; }
    void ResetMapState() { m_battleMark = 0; }
    // The field byte, cleared when the field scene ends.
    uint8_t fieldByte = 0;
    void ClearFieldByte() { fieldByte = 0; }
    // Set when the sounds of the field need their settings looked at again (a vehicle change).
    void SetRefresh() { m_refresh = 1; }
    bool TakeRefresh() {
        const bool refresh = m_refresh != 0;
        m_refresh = 0;
        return refresh;
    }

private:
    struct ResouceData {
        uint32_t pathHash;
        uint32_t alias;
        int32_t references;
        uint32_t engineBankId;
    };
    ResouceData* FindBank(uint32_t id);
    const ResouceData* FindBank(uint32_t id) const;
    static uint32_t ListId(const ResouceData& bank) { return bank.alias != 0 ? bank.alias : bank.pathHash; }
    void RemoveBankAt(uint32_t index);
    void StopHandle(uint32_t& handle, float fade);

    ResouceData m_banks[kBankCapacity] = {};
    uint32_t m_bankCount = 0;
    uint32_t m_bgmHandle = 0;
    uint32_t m_ambientHandle = 0;
    float m_areaSendLevel = 0.0f;
    uint32_t m_objectBankId = 0;
    uint32_t m_battleBankId = 0;
    uint8_t m_refreshPending = 0;
    uint32_t m_savedMusicCue = 0;
    float m_savedMusicTime = 0.0f;
    uint32_t m_bgmCue = 0;
    uint32_t m_ambientCue = 0;
    uint8_t m_refresh = 0;
    uint8_t m_eventMarks[2] = {};
    uint8_t m_mapChange = 0;
    uint8_t m_battleMark = 0;
    uint8_t m_slowMode = 0;
    float m_slowModeVolume = 1.0f;
    uint8_t m_focusActive = 0;
    uint32_t m_focusObject = 0;
    float m_focusVolume = 0.6f;
    uint32_t m_stopCount = 0;
    uint32_t m_lastStopped = 0;
    uint32_t m_playCount = 0;
    GAME_SOUND_PLAY m_lastPlay{};
    varo::SOUND_POINT m_lastPoints[kRecordedPoints] = {};
    varo::CSoundManager* m_pSoundManager = nullptr;
    GAME_SOUND_INIT m_init{};
    friend struct GameSoundManagerPeek;  // read accessors only tests use
};

// The process-wide game sound manager: null until it started, and again after it stopped.
CGameSoundManager* GetGameSoundManager();
// The instance itself (started or not).
CGameSoundManager& GetGameSoundManagerInstance();

// ---- Play ---------------------------------------------------------------------------------
// Plays a cue (bank id 0: any loaded bank holding it) with `params` (null: the defaults). The
// handle, also written to `outHandle` when given; 0 while the screen is faded out (unless the
// record asks to play then), when no bank has the cue or the engine is full or not set up.
// Without a manager (`manager` null) the bank id is not looked up: any bank holding the cue.
uint32_t PlayGameSound(CGameSoundManager* manager, uint32_t* outHandle, uint32_t cueId, uint32_t bankId,
                       const GAME_SOUND_PARAM* params);
// The same with bank id 0.
uint32_t PlayGameSoundCue(CGameSoundManager* manager, uint32_t* outHandle, uint32_t cueId,
                          const GAME_SOUND_PARAM* params);
// The same in that bank (a bank id the manager does not list: any bank).
uint32_t PlayGameSoundInBank(CGameSoundManager* manager, uint32_t* outHandle, uint32_t cueId, uint32_t bankId,
                             const GAME_SOUND_PARAM* params);
// A voice line at volume and pitch 1.0 in any bank; 0 when nothing plays.
uint32_t PlayGameVoice(uint32_t cueHash);

// ---- One sound (handle 0 or a stale handle: nothing) ---------------------------------------
// A started sound gets a stop request with the fade; one not yet started is cancelled.
void StopGameSound(uint32_t handle, float fadeOut = 0.0f);
void PauseGameSound(uint32_t handle);
void ResumeGameSound(uint32_t handle);
void SetGameSoundVolume(uint32_t handle, float volume, float fadeTime);
// Queued without a test of the handle (the engine drops a stale one).
void SetGameSoundPoint(uint32_t handle, const varo::SOUND_POINT& point);
void SetGameSoundPoints(uint32_t handle, const varo::SOUND_POINT* points, uint32_t count);
// The sound's own send level, queued without a test of the handle.
void SetGameSoundSendLevel(uint32_t handle, float level);
// The sound's attenuation distances (the cone angles left as they are), and its cone angles
// (the distances left as they are).
void SetGameSoundDistance(uint32_t handle, float minDistance, float maxDistance);
void SetGameSoundCone(uint32_t handle, float coneInside, float coneOutside);
// The engine stops the sound after that many more seconds of playing (at once, no request).
void SetGameSoundStopTimer(uint32_t handle, float seconds);
// Every sound stopped at once.
void StopAllGameSounds();
void PauseAllGameSounds();
void ResumeAllGameSounds();

// ---- Queries ------------------------------------------------------------------------------
bool IsGameSoundValid(uint32_t handle);
// Valid and carrying a cue.
bool IsSoundPlaying(uint32_t handle);
// Valid and not yet begun to play.
bool IsGameSoundStarting(uint32_t handle);
// Valid and marked paused.
bool IsGameSoundPaused(uint32_t handle);
uint32_t GetGameSoundCue(uint32_t handle);
// 1.0 for an invalid handle or a sound not yet started.
float GetGameSoundVolume(uint32_t handle);
bool GetGameSoundInfo(uint32_t handle, varo::SOUND_VOICE_INFO* info);

// ---- Listener, groups and volume levels ----------------------------------------------------
// The listener between a and b at factor t (t >= 1: at b; t <= 0: at a), facing `front`.
void SetSoundListener(const float (&a)[3], const float (&b)[3], const float (&front)[3], float t);
void SetSoundListenerAt(const float (&position)[3], const float (&front)[3]);
// One sound group's send level, and every group's (the area's, on the send bus).
void SetGroupSendLevel(uint32_t group, float level);
void SetAllGroupsSendLevel(float level);
// The master volume as a level 0..10 (x 10 truncated; 0 without an engine), and set from one.
uint32_t GetMasterVolumeLevel();
void SetMasterVolumeLevel(uint32_t level);
// Levels 0..10 of the music, effect and voice categories ("grp_BG", "grp_SE", "grp_VC"), x 0.1 as
// their volumes; 0 when the controller has no such category.
uint32_t GetBgmVolumeLevel();
uint32_t GetSeVolumeLevel();
uint32_t GetVoiceVolumeLevel();
void SetBgmVolumeLevel(uint32_t level);
void SetSeVolumeLevel(uint32_t level);
void SetVoiceVolumeLevel(uint32_t level);
// The stored option levels of music, effects and voices, applied as the three levels.
void ApplySoundVolumeOptions(uint8_t bgm, uint8_t se, uint8_t voice);

}  // namespace vesk
