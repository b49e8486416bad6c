// CSoundManager: the engine's one sound manager. A play hands back a PlayHandle at once (the play
// object's slot << 16 | a serial 1..65534); everything done to a sound afterwards is a request
// record run in the next Update, in the order queued. Mixing is layered: play volume x sound
// group volume x the group's volume category x master volume x the duck volume (plays started
// as kept out of the duck excepted). Banks are cue sheets of the controller, reference counted
// and found by the CRC-32 of their names.
//
// Threads: every operation, Update included, runs on the main thread. The one worker thread
// ("CSoundManagerAsync") only finishes cue sheets whose files were read in the background: the
// main thread hands it records through a small locked queue, the thread completes them and sets
// their stage with release order, and shares nothing else. Without the thread (the run flag was
// clear, or it could not start) Update completes them itself, so background loads always end.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "engine/runtime/thread_utility.h"
#include "engine/sound/sound_controller.h"

namespace varo {

using PlayHandle = uint32_t;

// A bank: one cue sheet of the controller.
struct CResSound {
    uint32_t nameHash = 0;
    uint32_t references = 0;
    SOUND_CUE_SHEET* sheet = nullptr;
    uint8_t used = 0;
    uint8_t posted = 0;  // in the thread's hand-over until it has finished all it was handed
};

struct SOUND_MANAGER_INIT {
    uint32_t playObjects = 128;
    uint32_t requests = 64;
    uint8_t allocatorId = 0;
    uint32_t banks = 64;
    uint32_t soundGroups = 8;
    uint32_t volumeCategories = 8;
};

class CSoundManager {
public:
    struct PlayParam {
        uint32_t group = 0;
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
        uint8_t keepOutOfDuck = 0;  // 1: the duck volume never lowers this play
    };

    struct PlayObject {
        SOUND_VOICE* voice = nullptr;
        PlayHandle handle = 0;
        uint32_t cueKey = 0;
        uint32_t bankKey = 0;
        float stopTimer = 0.0f;
        float volume = 0.0f;
        float sendLevel = 0.0f;
        uint32_t group = 0;
        uint8_t state = 0;  // 1 requested, 2 started, 0 free
        uint8_t cancelled = 0;
        uint8_t paused = 0;
        uint8_t timedStop = 0;
        uint8_t keepOutOfDuck = 0;
    };
    static constexpr uint8_t kObjectRequested = 1;
    static constexpr uint8_t kObjectPlaying = 2;

    struct GroupData {
        float volume = 1.0f;
        float pitch = 1.0f;
        int32_t category = -1;
        float sendBase = 0.0f;
    };

    struct LevelPayload {
        float value;  // < 0: keep the play's own
        float fadeTime;
    };
    struct PointPayload {
        SOUND_POINT point;
        uint32_t index;
    };
    struct ListenerPayload {
        float position[3];
        float front[3];
    };
    union RequestPayload {
        SOUND_PLAY_PARAM play;  // kind 1: its point array is the request's own copy
        SOUND_STOP_PARAM stop;  // kind 2
        ListenerPayload listener;  // kind 5
        LevelPayload level;  // kinds 6 (volume) and 7 (send)
        PointPayload point;  // kind 8
    };
    struct CueData {
        int32_t groupFilter = -1;
        PlayHandle handle = 0;  // 0: every play object
        uint32_t kind = 0;
        RequestPayload payload{};
    };

    // Builds the lists and tables (a count of 0 is taken as 1), the wake event and, while the
    // run flag is set, the thread. False (nothing kept) when a table cannot be allocated.
    bool Init(const SOUND_MANAGER_INIT& init, ISoundController* controller);
    void Term();
    bool IsInitialized() const { return m_plays != nullptr; }
    void Update(float elapsed);

    // Banks.
    uint32_t LoadBank(const SOUND_BANK_REQUEST& request);
    void ReleaseBank(uint32_t bankKey, bool releaseAll);
    bool IsBankLoading(uint32_t bankKey) const;
    bool IsAnyBankLoading() const;
    bool HasBank(uint32_t bankKey) const;
    uint32_t GetBankReferences(uint32_t bankKey) const;

    // Plays: the handle of the new play, or 0 when no bank has the cue (bank key 0: any bank) or
    // the play list or the request list is full.
    PlayHandle Play(uint32_t cueKey, uint32_t bankKey, const PlayParam& params);
    PlayHandle Play(uint32_t cueKey, uint32_t bankKey) { return Play(cueKey, bankKey, PlayParam{}); }
    void Stop(PlayHandle handle, const SOUND_STOP_PARAM& stop);
    void Stop(PlayHandle handle) { Stop(handle, SOUND_STOP_PARAM{}); }
    void StopGroup(uint32_t group, const SOUND_STOP_PARAM& stop);
    void StopAll(const SOUND_STOP_PARAM& stop);
    void Pause(PlayHandle handle);
    void Resume(PlayHandle handle);
    void PauseGroup(uint32_t group);
    void ResumeGroup(uint32_t group);
    void PauseAll();
    void ResumeAll();
    bool IsPlaying(PlayHandle handle) const;
    bool IsPaused(PlayHandle handle) const;
    void SetStopTimer(PlayHandle handle, float seconds);
    uint32_t GetCueKey(PlayHandle handle) const;
    bool GetPlayInfo(PlayHandle handle, SOUND_VOICE_INFO* info) const;
    void SetVolume(PlayHandle handle, float volume, float fadeTime);
    void SetGroupPlayVolume(uint32_t group, float volume, float fadeTime);
    void SetAllPlayVolume(float volume, float fadeTime);
    void SetSendLevel(PlayHandle handle, float level);
    void SetListener(const float (&position)[3], const float (&front)[3]);
    void SetPlayPoint(PlayHandle handle, const SOUND_POINT& point);
    void SetPlayPoints(PlayHandle handle, const SOUND_POINT* points, uint32_t count);
    void SetPlay3dSettings(PlayHandle handle, const SOUND_3D_SETTINGS& settings, uint8_t flags);

    // Mixing.
    void SetMasterVolume(float volume);
    float GetMasterVolume() const { return m_masterVolume; }
    // Lowers every play but those kept out of the duck to this share (0..1; 1, the start value,
    // is no duck), the ones playing at once and the ones started later; their own volumes stay,
    // so going back to 1 restores them.
    void SetDuckVolume(float volume);
    void SetCategoryVolume(uint32_t category, float volume);
    float GetCategoryVolume(uint32_t category) const;
    void SetGroupVolume(uint32_t group, float volume);
    float GetGroupVolume(uint32_t group) const;
    void SetGroupCategory(uint32_t group, uint32_t category);
    void SetGroupSendBase(int32_t group, float level);
    float GetGroupSendBase(uint32_t group) const;
    void SetPitchFactor(float factor);
    float GetPitchFactor() const { return m_pitchFactor; }
    void SetGroupPitch(uint32_t group, float factor);
    float GetGroupPitch(uint32_t group) const;
    void SetAcfCategoryVolume(const char* name, float volume);
    float GetAcfCategoryVolume(const char* name) const;

    // Queue primitives: the live play object of a handle (null when stale), and a request record
    // linked at the tail (a copy of `copy` when given), null when the list is full.
    PlayObject* FindPlayObject(PlayHandle handle) const;
    CueData* AddCueRequest(const CueData* copy = nullptr);

    ISoundController* GetController() const { return m_controller; }
    uint32_t GetQueuedCount() const { return m_requestCount; }
    uint32_t GetPlayCount() const;
    bool IsThreadStarted() const { return m_thread.handle != kNoThread && m_thread.handle != 0; }
    // Blocks until the sound thread has completed every cue sheet handed to it (at once when
    // nothing is handed over, there is no thread, or it has stopped). The next Update then finds
    // those sheets parsed, so a fixed-step run sees its banks finish on the same frame whatever
    // the machine's load; a normal run never waits here.
    void WaitThreadIdle();

    // Told of every play that got a voice, as it starts (null: nobody); a program's trace of what
    // sounded when. Main thread.
    using PlayStartHook = void (*)(uint32_t cueKey, uint32_t bankKey, float volume);
    void SetPlayStartHook(PlayStartHook hook) { m_playStartHook = hook; }

    // The volume a play's voice gets from the layers above it.
    float GroupFactor(uint32_t group) const;
    float DuckFactor(const PlayObject& play) const { return play.keepOutOfDuck != 0 ? 1.0f : m_duckVolume; }

private:
    struct RequestSlot {
        CueData data;
        int32_t next;
    };
    CResSound* FindBank(uint32_t bankKey) const;
    void RemoveRequest(int32_t slot, int32_t previous);
    void FreeRequestPoints(CueData& request);
    bool RunRequest(CueData& request);  // true: done
    bool RunForPlay(CueData& request, PlayObject& play);
    void ApplyVolume(PlayObject& play, const CueData& request);
    void ApplySend(PlayObject& play, const CueData& request);
    void StartPlay(PlayObject& play, CueData& request);
    void QueueForPlays(uint32_t kind, int32_t group, bool liveOnly);
    void QueueKind(uint32_t kind, PlayHandle handle, int32_t group, float value, float fade);
    void DropBank(CResSound& bank);
    bool PostToThread(CResSound& bank);
    static void ThreadMain(void* manager);

    ISoundController* m_controller = nullptr;
    uint8_t m_allocatorId = 0;
    PlayObject* m_plays = nullptr;
    uint32_t m_playCapacity = 0;
    uint16_t m_serial = 0;
    RequestSlot* m_requests = nullptr;
    uint32_t m_requestCapacity = 0;
    int32_t m_requestHead = -1;
    int32_t m_requestTail = -1;
    int32_t m_requestFree = -1;
    uint32_t m_requestCount = 0;
    uint32_t m_requestsTaken = 0;
    CResSound* m_banks = nullptr;
    uint32_t m_bankCapacity = 0;
    GroupData* m_groups = nullptr;
    uint32_t m_groupCount = 0;
    float* m_categories = nullptr;
    uint32_t m_categoryCount = 0;
    float m_masterVolume = 1.0f;
    float m_duckVolume = 1.0f;
    float m_pitchFactor = 1.0f;
    PlayStartHook m_playStartHook = nullptr;

    // The hand-over to the sound thread: records in stage 1, taken in order.
    std::mutex m_handOverLock;
    SOUND_CUE_SHEET** m_handOver = nullptr;
    uint32_t m_handOverCount = 0;
    THREAD_INFO m_thread{kNoThread, {}};
    EventHandle m_wake;
    std::atomic<bool> m_running{false};
    std::atomic<uint32_t> m_threadCompletions{0};
    std::atomic<uint32_t> m_pending{0};  // handed over, not yet completed
    // Signalled under the hand-over lock when m_pending falls to 0 or the thread leaves.
    std::condition_variable m_threadIdle;
    bool m_threadLeft = false;  // under the hand-over lock
    friend struct SoundManagerPeek;  // read accessors only tests use
};

// The process-wide sound manager.
CSoundManager& GetSoundManager();

}  // namespace varo
