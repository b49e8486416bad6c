// Countdown timers of one owner: a fixed-capacity list of TIMER_INFO records keyed by id (a name
// hash, shared by a group of timers) and addressed by the 8-byte handle {id, serial, slot}. A
// handle is accepted only while its slot holds a live timer with the same id and serial, so a
// removed timer's handle never reaches the timer that reuses the slot. Nothing allocates after
// Create, and callbacks may use the list while it is being updated.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"

namespace vesk {

// The handle of a timer. The invalid handle {0, 0xFFFF, 0xFFFF} is what a full list returns.
struct TimerHandle {
    uint32_t id = 0;
    uint16_t serial = 0xFFFF;
    uint16_t slot = 0xFFFF;

    friend bool operator==(const TimerHandle&, const TimerHandle&) = default;
};
static_assert(sizeof(TimerHandle) == 8);
inline constexpr TimerHandle kInvalidTimerHandle{0, 0xFFFF, 0xFFFF};

// Callbacks receive the address of the timer's four argument words and its user data.
using TimerCallback = int32_t (*)(uint32_t* args, uintptr_t userData);

// Fire callback result that re-arms the fire one period later.
inline constexpr int32_t kTimerFireRepeat = 6;
// End callback results (no callback counts as kTimerEndRemove).
inline constexpr int32_t kTimerEndRemove = 0;
inline constexpr int32_t kTimerEndKeepFinished = 2;
inline constexpr int32_t kTimerEndRestart = 3;

enum TimerFlags : uint8_t {
    kTimerRunning = 0x01,
    kTimerFinished = 0x02,  // finishing requested: handled at the next update
    kTimerCallEnd = 0x04,  // finishing calls the end callback
    kTimerFired = 0x08,
    kTimerDropped = 0x10,  // removed by RemoveAll during an update; gone when its handling ends
};

struct TIMER_INFO {
    TimerHandle handle;  // the list's key is handle.id
    float duration = 0.0f;
    float remaining = 0.0f;
    float threshold = 0.0f;
    float period = 0.0f;
    uint32_t args[4] = {};
    TimerCallback endCallback = nullptr;
    TimerCallback fireCallback = nullptr;
    uintptr_t userData = 0;
    uint8_t flags = 0;
};
static_assert(sizeof(TIMER_INFO) == 72);

struct TIMER_PARAM {
    TimerHandle handle;  // for a new timer only the id matters
    float duration = 0.0f;
    float threshold = 0.0f;
    float period = 0.0f;
    uint32_t args[4] = {};
    TimerCallback endCallback = nullptr;
    TimerCallback fireCallback = nullptr;
    uintptr_t userData = 0;
};

struct TIMER_FIRE_PARAM {
    float threshold = 0.0f;
    TimerCallback fireCallback = nullptr;
    uint8_t flags = 0;  // bit 0: clear the fired flag
};

// What TickOne reads and reports.
struct TimerTickContext {
    float dt = 0.0f;
    uint8_t fired = 0;
};

// Copies the values of `param` that are given (positive times, non-null callbacks, non-zero
// args and user data) into `timer`, the handle triple included; a period with a duration at
// least as long and no threshold puts the first fire one period after the start.
void ApplyTimerParam(TIMER_INFO& timer, const TIMER_PARAM& param);

}  // namespace vesk

// The key of a timer is the id inside its handle.
template <>
struct varo::ListKeyAccess<vesk::TIMER_INFO> {
    static uint32_t Get(const vesk::TIMER_INFO& timer) { return timer.handle.id; }
    static void Set(vesk::TIMER_INFO& timer, uint32_t id) { timer.handle.id = id; }
};

namespace vesk {

class TimerList {
public:
    using List = varo::CListData<TIMER_INFO, unsigned int, varo::CListDataMemory<1>,
                                 varo::CListDataRefIF<TIMER_INFO, unsigned int, 1>>;

    TimerList() = default;
    ~TimerList() { Release(); }
    TimerList(const TimerList&) = delete;
    TimerList& operator=(const TimerList&) = delete;

    // Takes a buffer for `capacity` timers from the memory area of `allocatorId`. On success the
    // list is created and its update enabled, and the serial counter starts at 0.
    bool Create(uint8_t allocatorId, uint32_t capacity);
    // Drops every timer without callbacks and gives the buffer back. Inside an update the
    // release waits until the update ends.
    void Release();
    bool IsCreated() const { return m_created != 0; }
    void SetUpdateEnabled(bool enabled) { m_updateEnabled = enabled ? 1 : 0; }
    bool IsUpdateEnabled() const { return m_updateEnabled != 0; }
    uint32_t GetCount() const { return m_list.GetCount(); }
    uint16_t GetCapacity() const { return m_list.GetCapacity(); }
    uint8_t GetAllocatorId() const { return m_allocatorId; }

    // By handle: a handle that does not name a live timer gives null / false and changes nothing.
    TIMER_INFO* Get(const TimerHandle& handle) const;
    bool Start(const TimerHandle& handle);
    bool Stop(const TimerHandle& handle);
    bool IsRunning(const TimerHandle& handle) const;
    void End(const TimerHandle& handle, bool callEndCallback);
    bool Restart(const TimerHandle& handle);
    bool AddTime(const TimerHandle& handle, float dt);
    bool SetRemaining(const TimerHandle& handle, float value);
    bool SetFire(const TimerHandle& handle, const TIMER_FIRE_PARAM& param);

    // By id, in key order.
    TIMER_INFO* FindFirst(uint32_t id) const;
    TIMER_INFO* FindNext(const TIMER_INFO* timer) const;
    uint32_t CountById(uint32_t id) const;
    bool StartById(uint32_t id);
    bool StopById(uint32_t id);
    bool IsAnyRunning(uint32_t id) const;
    void EndById(uint32_t id, bool callEndCallback);
    bool RestartById(uint32_t id, bool rearm, bool unfinish);
    bool SetFireById(uint32_t id, const TIMER_FIRE_PARAM& param);

    // Creates a timer (stopped: call Start), or with `replace` changes the timer the handle names,
    // else the first with the same id. A full list gives kInvalidTimerHandle.
    TimerHandle Set(const TIMER_PARAM& param, bool replace);
    // Removes every timer without callbacks. Called from a callback during UpdateTimers, the
    // timers other than the one being handled go at once, that one when its handling ends, and
    // the update stops there; timers created afterwards in the same callback stay.
    void RemoveAll();

    // Counts the timers down by dt and runs their fire and end callbacks. A call from inside a
    // callback of the same list does nothing.
    void UpdateTimers(const float& dt);
    // Counts one timer down by the context's dt without callbacks and whatever its running flag.
    void TickOne(TimerTickContext& context, TIMER_INFO* timer);

    const List& GetList() const { return m_list; }

private:
    TIMER_INFO* Resolve(const TimerHandle& handle) const;
    void RemoveTimer(TIMER_INFO* timer);
    // Finishing: the end callback's result removes, keeps, restarts or rewinds the timer.
    void Finish(TIMER_INFO* timer, bool callEndCallback, bool force);
    void HandleTimer(TIMER_INFO* timer, float dt);
    void RemoveAllNow();
    void ReleaseNow();

    List m_list;
    uint8_t m_allocatorId = 0;
    uint32_t m_serialCounter = 0;
    uint8_t m_created = 0;
    uint8_t m_updateEnabled = 0;
    // Update state: set while UpdateTimers walks the list.
    bool m_walking = false;
    uint16_t m_walkSlot = varo::kListNone;  // the timer being handled
    bool m_walkStopped = false;  // RemoveAll ran inside a callback
    bool m_releaseDeferred = false;
};

}  // namespace vesk
