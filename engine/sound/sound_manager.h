// CSoundManager: queues sound requests and, once per update on the sound thread, hands each to
// the handler of its kind; a handler's false keeps the request queued for the next update. It
// holds the sound resources (banks by name hash), the play objects (by handle), the category
// table and master levels the handlers read. All lists are fixed-capacity and refuse when full.
// The manager's one lock guards the lists (requests, play objects, resources), so the main thread
// queues, adds and looks up while the sound thread (woken by Kick) updates; the process-wide
// manager is GetSoundManager().
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/runtime/thread_utility.h"

#include "engine/foundation/list_data.h"
#include "engine/sound/sound_controller.h"

namespace varo {

// A loaded sound resource: a bank of the controller, found by name hash.
struct CResSound {
    uint32_t nameHash = 0;
    uint64_t bank = 0;
    static constexpr auto kListKey = &CResSound::nameHash;
};

struct SOUND_CATEGORY {
    float volume;
    float secondScale;
    uint32_t extraIndex;  // into the extra volume factor table
    float baseSendLevel;
};

// A play object handle: a serial that never repeats while the manager lives; 0 is none.
struct SoundObjectHandle {
    uint32_t value = 0;
    bool IsNone() const { return value == 0; }
};

class CSoundManager {
public:
    struct PlayObject {
        uint32_t handle = 0;
        uint64_t playback = 0;
        uint32_t cueId = 0;
        uint32_t resourceHash = 0;
        float volume = 1.0f;
        float sendLevelOffset = 0.0f;
        uint32_t category = 0;
        uint8_t state = 0;  // 2: playing
        uint8_t done = 0;  // requests for a done object are dropped unhandled
        uint8_t paused = 0;
        // The owner's keep-alive: with autoStop set the sound stops once autoStopTimer runs out,
        // unless the owner renews it.
        uint8_t autoStop = 0;
        float autoStopTimer = 0.0f;
        float maxDistance = 0.0f;  // the prepared cue's reach; 0 until known
        static constexpr auto kListKey = &PlayObject::handle;
    };
    static constexpr uint8_t kObjectPlaying = 2;
    static constexpr uint32_t kAllCategories = 0xFFFFFFFFu;

    union RequestParams {
        SOUND_PLAY_PARAM play;  // kind 1
        SOUND_STOP_PARAM stop;  // kind 2
        SOUND_LISTENER_PARAM listener;  // kind 5
        SOUND_LEVEL_PARAM level;  // kinds 6 and 7
        SOUND_SOURCE_PARAM source;  // kind 8
    };
    struct CueData {
        uint32_t categoryFilter = kAllCategories;
        uint32_t objectHandle = 0;
        uint32_t kind = 0;
        RequestParams params{};
        static constexpr auto kListKey = &CueData::objectHandle;
    };

    using ResourceList =
        CListData<CResSound, uint32_t, CListDataMemory<1>, CListDataDataIF<CResSound, uint32_t>>;
    using ObjectList =
        CListData<PlayObject, uint32_t, CListDataMemory<1>, CListDataDataIF<PlayObject, uint32_t>>;
    using RequestList = CListData<CueData, uint32_t, CListDataMemory<1>, CListDataDataIF<CueData, uint32_t>>;

    // Creates the lists from the memory area `allocatorId`, which also owns the source entries
    // of play requests. False (and nothing kept) when a list cannot be created.
    bool Create(uint8_t allocatorId, uint16_t resources, uint16_t objects, uint16_t requests);
    // Drops every queued request (freeing owned source entries) and releases the lists.
    void Release();

    void SetController(ISoundController* controller) { m_controller = controller; }
    ISoundController* GetController() const { return m_controller; }
    uint8_t GetAllocatorId() const { return m_allocatorId; }

    // The adds and finds take the manager's lock. A found element stays valid only while its
    // list is not changed: the handlers use it inside Update, which holds the lock.
    bool AddResource(uint32_t nameHash, uint64_t bank);
    const CResSound* FindResource(uint32_t nameHash) const;
    SoundObjectHandle AddPlayObject(uint32_t cueId, uint32_t resourceHash, uint32_t category);
    PlayObject* FindPlayObject(uint32_t handle) const;
    // A copy of the play object taken under the lock: what the main thread reads of an object
    // the sound thread changes (its state, its done mark) is one consistent snapshot. False when
    // the handle names no object.
    bool CopyPlayObject(uint32_t handle, PlayObject* out) const;
    // The whole list, for the handlers (they run inside Update, under the manager's lock).
    ObjectList& GetPlayObjects() { return m_objects; }

    // Queues a request; false when the queue is full (the request's source entries stay the
    // caller's then).
    bool PushRequest(const CueData& request);
    uint32_t GetQueuedCount() const;
    // Hands every queued request to its handler, in queue order.
    void Update();

    // The sound thread: each Kick wakes it for one Update (kicks that come while it works may
    // merge into one more Update). False when the thread layer refuses a thread; true at once
    // when the thread already runs.
    bool StartThread();
    void Kick();
    // Drops every queued request, then lets the thread finish its Update and joins it. Safe when
    // no thread was started, and twice.
    void StopRequestsAndThread();
    bool IsThreadStarted() const { return m_threadStarted; }
    uint32_t GetThreadUpdateCount() const { return m_threadUpdates.load(std::memory_order_acquire); }

    // Categories and master levels.
    void SetCategories(const SOUND_CATEGORY* categories, uint32_t count) {
        m_categories = categories;
        m_categoryCount = categories ? count : 0;
    }
    const SOUND_CATEGORY* GetCategory(uint32_t category) const {
        return category < m_categoryCount ? &m_categories[category] : nullptr;
    }
    void SetExtraVolumeFactors(const float* factors, uint32_t count) {
        m_extraFactors = factors;
        m_extraFactorCount = factors ? count : 0;
    }
    float GetExtraVolumeFactor(uint32_t index) const {
        return index < m_extraFactorCount ? m_extraFactors[index] : 1.0f;
    }
    void SetMasterVolume(float volume) { m_masterVolume = volume; }
    float GetMasterVolume() const { return m_masterVolume; }
    void SetMasterSecondScale(float scale) { m_masterSecondScale = scale; }
    float GetMasterSecondScale() const { return m_masterSecondScale; }

private:
    void DropRequest(ListNode* node);
    void DropAllRequests();
    static void SoundThreadMain(void* manager);

    // Guards every list; recursive because a handler, inside Update, may queue a follow-up
    // request or look objects up.
    mutable std::recursive_mutex m_lock;
    THREAD_INFO m_thread{kNoThread, {}};
    EventHandle m_wake;
    std::atomic<bool> m_stopThread{false};
    std::atomic<uint32_t> m_threadUpdates{0};
    bool m_threadStarted = false;

    ISoundController* m_controller = nullptr;
    ResourceList m_resources;
    ObjectList m_objects;
    RequestList m_requests;
    uint8_t m_allocatorId = 0;
    uint32_t m_nextHandle = 1;
    const SOUND_CATEGORY* m_categories = nullptr;
    uint32_t m_categoryCount = 0;
    const float* m_extraFactors = nullptr;
    uint32_t m_extraFactorCount = 0;
    float m_masterVolume = 1.0f;
    float m_masterSecondScale = 1.0f;
};

// The process-wide sound manager (empty lists until the game's sound start creates them).
CSoundManager& GetSoundManager();

}  // namespace varo
