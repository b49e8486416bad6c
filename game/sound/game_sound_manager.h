// vesk::CGameSoundManager: the game's side of sound. Its start brings up, in this order, the audio
// middleware, the engine sound manager's lists (in the constant area) and the sound thread; its
// stop takes them down in reverse (requests and thread, lists, middleware). A start that fails
// part-way undoes what it did. Published only while started. It also keeps the sound banks the
// game holds (by reference, at most kBankCapacity; resident banks are never listed), the volumes
// of the sound groups, and the music: the cue playing, its handle and the byte that asks for the
// music to be chosen again. Main thread only.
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

// A source of a multi-point play: its position and its turn (a quaternion x, y, z, w).
struct GAME_SOUND_POINT {
    float position[3];
    float rotation[4];
};

// One cue played at several sources at once (a sound area). The three fixed values are the
// request's volume, pitch and spread; the distances and the cone angles (degrees) count only
// where their byte says they are given.
struct GAME_SOUND_POINTS_PLAY {
    uint32_t soundId = 0;
    const GAME_SOUND_POINT* points = nullptr;
    uint32_t pointCount = 0;
    float values[3] = {1.0f, 1.0f, 0.1f};
    uint8_t hasDistances = 0;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    uint8_t hasAngles = 0;
    float innerAngle = 0.0f;
    float outerAngle = 0.0f;
};

class CGameSoundManager {
public:
    static constexpr uint32_t kBankCapacity = 32;
    static constexpr uint32_t kBankPathLength = 64;
    static constexpr uint32_t kGroupCapacity = 8;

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
    // A multi-point play: a handle as Play gives, or 0 for sound id 0, no points or while not
    // started. The request is kept (its first kRecordedPoints sources copied) for the mixer.
    static constexpr uint32_t kRecordedPoints = 8;
    uint32_t PlayAtPoints(const GAME_SOUND_POINTS_PLAY& request);
    const GAME_SOUND_POINTS_PLAY& GetLastPointsPlay() const { return m_lastPointsPlay; }
    const GAME_SOUND_POINT& GetLastPoint(uint32_t i) const { return m_lastPoints[i < kRecordedPoints ? i : 0]; }
    // Stops a sound by handle with a fade (seconds): the music or the ambient sound when it is
    // theirs, and the play object of the handle; nothing for handle 0.
    void Stop(uint32_t handle, float fadeTime);
    uint32_t GetStopCount() const { return m_stopCount; }
    uint32_t GetLastStopped() const { return m_lastStopped; }

    // The field's two running sounds (0: none) and whether each was stopped.
    static constexpr uint32_t kFieldSoundCount = 2;
    uint32_t m_fieldSounds[kFieldSoundCount] = {};
    uint8_t m_fieldSoundStopped[kFieldSoundCount] = {};

    // Sound banks by path ("#/sound/bgm"; "<VLG>" in a path makes a voice bank, listed under its
    // current voice language). A bank already held gains a reference; the resident banks
    // ("#/sound/eb05000" and the like) are skipped. The mixer has no bank data to read, so a
    // listed bank is ready at once. False when the list is full or the path too long.
    bool LoadSoundBank(const char* path);
    // Drops one reference; the bank leaves the list with its last. False when it is not held.
    bool UnloadSoundBank(const char* path);
    bool IsSoundBankLoaded(const char* path) const;
    bool IsSoundBankLoading() const;
    uint32_t GetBankCount() const { return m_bankCount; }
    // Every voice bank not held in `voiceLanguage` ("ja", "en"): its other variant dropped and
    // this one loaded; later voice banks load in that language. True when it started a load.
    bool CheckVoiceBanks(const char* voiceLanguage);
    const char* GetVoiceLanguage() const { return m_voice; }
    static bool IsResidentBank(const char* path);

    // Sound group volumes ("grp_BG", "grp_SE", "grp_VC"): 1.0 until set; at most kGroupCapacity
    // groups (a full table keeps the others at 1.0).
    void SetGroupVolume(uint32_t groupHash, float volume);
    float GetGroupVolume(uint32_t groupHash) const;

    // The music: the cue asked for and its handle (0: none). A cue already playing is left alone
    // unless `force` is set. Stopping clears the cue and keeps the fade for the mixer.
    uint32_t PlayBgm(uint32_t cueHash, float fade, bool force);
    void StopBgm(float fade);
    uint32_t GetBgmCue() const { return m_bgmCue; }
    uint32_t GetBgmHandle() const { return m_bgmHandle; }
    float GetBgmStopFade() const { return m_bgmStopFade; }
    // The byte that asks for the music to be chosen again (the main scene reads and clears it
    // each frame and hands it to the two re-evaluations).
    void RequestBgmUpdate() { m_bgmUpdate = 1; }
    uint8_t TakeBgmUpdate();
    // The two re-evaluations: the map's music and its ambient sound. Choosing needs the map's
    // sound tables; until they exist a re-evaluation only counts. Each does nothing while its
    // suppression byte is set.
    void UpdateBgm(uint8_t changed, uint32_t mode);
    void UpdateAreaSound(uint8_t changed, uint32_t mode);
    uint32_t GetBgmUpdateCount() const { return m_bgmUpdates; }
    uint32_t GetAreaSoundUpdateCount() const { return m_areaSoundUpdates; }
    uint8_t m_bgmUpdateSuppressed = 0;
    uint8_t m_areaSoundUpdateSuppressed = 0;
    // Both re-evaluations run now (forced), whatever the suppression bytes say; the bytes are
    // left as they were.
    void ForceSoundUpdate();

    // Music and ambient sound chosen outright (an event's sound script): the cue and the engine
    // play that now are the music or the ambient sound (0, 0: none), with its hold set so the
    // area update leaves it alone.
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
    // The listener focus: while active, motion sounds of objects other than the focus object
    // (a model handle) play at the focus volume (0.6 until set).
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

    // The override ids of the music and the ambient sound (0: none); while the ambient one is set
    // an event's script leaves the ambient sound alone.
    uint32_t m_bgmOverrideId = 0;
    uint32_t m_ambientOverrideId = 0;

    // The ambient sound, kept as the music is: the cue asked for, its handle and its stop fade.
    uint32_t PlayAmbient(uint32_t cueHash, float fade, bool force);
    void StopAmbient(float fade);
    uint32_t GetAmbientCue() const { return m_ambientCue; }
    uint32_t GetAmbientHandle() const { return m_ambientHandle; }
    float GetAmbientStopFade() const { return m_ambientStopFade; }

    // The two event marks an event state sets while it runs (its end clears the first).
    void SetEventMarks(bool on) { m_eventMarks[0] = m_eventMarks[1] = on ? 1 : 0; }
    void ClearEventMark() { m_eventMarks[0] = 0; }
    uint8_t GetEventMark(uint32_t i) const { return i < 2 ? m_eventMarks[i] : 0; }
    // Set while the field changes maps: from the old map's leave until the new map is active.
    void SetMapChangeMark(bool on) { m_mapChange = on ? 1 : 0; }
    bool IsMapChanging() const { return m_mapChange != 0; }
    // The battle mark: set when the player walks into a field battle area. It belongs to the
    // map's state, which the map jump puts back (clear) as it makes its destination active.
    void SetBattleMark() { m_battleMark = 1; }
    bool HasBattleMark() const { return m_battleMark != 0; }
    void ResetMapState() { m_battleMark = 0; }
    // The field byte, cleared when the field scene ends.
    uint8_t fieldByte = 0;
    void ClearFieldByte() { fieldByte = 0; }

    // The listener placed between two points at a factor (0: at the first, 1: at the second).
    struct Listener {
        float from[3];
        float to[3];
        float factor;
    };
    void SetListener(const float (&from)[3], const float (&to)[3], float factor);
    const Listener& GetListener() const { return m_listener; }
    uint32_t GetListenerCount() const { return m_listenerCount; }

    // Set when the sounds of the field need their settings looked at again (a vehicle change).
    void SetRefresh() { m_refresh = 1; }
    bool TakeRefresh() {
        const bool refresh = m_refresh != 0;
        m_refresh = 0;
        return refresh;
    }

private:
    struct Bank {
        uint32_t nameHash;  // of the path as loaded (voice tag expanded)
        uint16_t references;
        char path[kBankPathLength];  // as given (with its voice tag)
        char voice[8];  // the voice language of a voice bank's variant
    };
    // The list index of the path's bank (its hash in *hash), -1 when not listed, -2 when the path
    // does not fit.
    int32_t FindBankIndex(const char* path, uint32_t* hash) const;
    bool AddBank(const char* path, uint32_t nameHash, const char* voice);
    void RemoveBankAt(uint32_t index);

    Bank m_banks[kBankCapacity] = {};
    char m_voice[8] = "ja";
    uint32_t m_bankCount = 0;
    struct Group {
        uint32_t hash;
        float volume;
    };
    Group m_groups[kGroupCapacity] = {};
    uint32_t m_groupCount = 0;
    uint32_t m_bgmCue = 0;
    uint32_t m_bgmHandle = 0;
    float m_bgmStopFade = 0.0f;
    uint8_t m_bgmUpdate = 0;
    uint32_t m_bgmUpdates = 0;
    uint32_t m_areaSoundUpdates = 0;
    uint8_t m_refresh = 0;
    uint32_t m_ambientCue = 0;
    uint32_t m_ambientHandle = 0;
    float m_ambientStopFade = 0.0f;
    uint8_t m_eventMarks[2] = {};
    uint8_t m_mapChange = 0;
    uint8_t m_battleMark = 0;
    Listener m_listener{};
    uint32_t m_listenerCount = 0;

    uint8_t m_focusActive = 0;
    uint32_t m_focusObject = 0;
    float m_focusVolume = 0.6f;
    uint32_t m_stopCount = 0;
    uint32_t m_lastStopped = 0;
    uint32_t m_playCount = 0;
    GAME_SOUND_PLAY m_lastPlay{};
    GAME_SOUND_POINTS_PLAY m_lastPointsPlay{};
    GAME_SOUND_POINT m_lastPoints[kRecordedPoints] = {};
    varo::CSoundManager* m_pSoundManager = nullptr;
    GAME_SOUND_INIT m_init{};
};

// The process-wide game sound manager: null until it started, and again after it stopped.
CGameSoundManager* GetGameSoundManager();
// The instance itself (started or not).
CGameSoundManager& GetGameSoundManagerInstance();
// Plays a sound by id through `manager`; 0 without a manager or for id 0.
uint32_t PlayGameSound(CGameSoundManager* manager, uint32_t soundId, const GAME_SOUND_PARAM& params);
// A multi-point play through `manager`; 0 without one.
uint32_t PlayGameSound(CGameSoundManager* manager, const GAME_SOUND_POINTS_PLAY& request);
// Stops a sound by handle through `manager` (CGameSoundManager::Stop); nothing without one.
void StopGameSound(CGameSoundManager* manager, uint32_t handle, float fadeTime);
// The same through the started game sound manager; without one, only the handle's play object.
void StopGameSound(uint32_t handle, float fade);
// True while the sound manager holds a play object of the handle that plays.
bool IsGameSoundPlaying(uint32_t handle);
// The main thread's view of a play object, read as one snapshot under the sound manager's lock:
// it exists and is not done (it may still be starting); it exists and has not begun to play.
bool DoesGameSoundExist(uint32_t handle);
bool IsGameSoundStarting(uint32_t handle);
// A volume request (kind 6: volume over time) for the handle, queued only while it plays; false
// otherwise or when the request queue is full.
bool RequestGameSoundVolume(uint32_t handle, float volume, float time);
// A voice line: the cue of the voice cue table named by the CRC-32 of the line's name, at volume
// and pitch 1.0; the handle, or 0 when nothing plays (hash 0, no started manager).
uint32_t PlayGameVoice(uint32_t cueHash);
// Pause (kind 3), resume (kind 4) and source position (kind 8) requests for a play the sound
// manager still knows; false otherwise or when the request queue is full.
bool RequestGameSoundPause(uint32_t handle);
bool RequestGameSoundResume(uint32_t handle);
bool RequestGameSoundPosition(uint32_t handle, const float (&position)[3]);
// Places the listener between two points; nothing without a manager.
void SetSoundListener(const float (&from)[3], const float (&to)[3], float factor);

// The volume options (0..10 each) as the group volumes "grp_BG", "grp_SE" and "grp_VC" (x 0.1).
void ApplySoundVolumeOptions(CGameSoundManager& manager, uint8_t bgm, uint8_t se, uint8_t voice);
// The music group's volume as a level 0..10 (10 without a manager).
uint32_t GetBgmVolumeLevel();

}  // namespace vesk
