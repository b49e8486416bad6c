// Timer list operations and the per-frame update. The update walks the used chain taking each
// timer's successor before handling it; the only timer that can leave the list during a callback
// is the one being handled, except through RemoveAll/Release, which stop the walk.
#include "game/timer/timer_list.h"

namespace vesk {

namespace timer_list_detail {
// Places the fire one period after a fresh start: duration 10 with period 3 gives threshold 7,
// reached once 3 has been counted off. A timer without a period, or with one longer than its
// duration, keeps the threshold it has.
void Rearm(TIMER_INFO& timer) {
    if (timer.period > 0.0f && timer.duration >= timer.period)
        timer.threshold = timer.duration - timer.period;
}
// Unlike ApplyTimerParam, this stores both values as given, so a zero threshold or a null callback
// replaces the old one.
void ApplyFire(TIMER_INFO& timer, const TIMER_FIRE_PARAM& param) {
    timer.threshold = param.threshold;
    timer.fireCallback = param.fireCallback;
    // While the fired flag stays set the new threshold is not acted on, so a timer that has
    // already fired needs bit 0 to fire again.
    if (param.flags & 1u) timer.flags &= static_cast<uint8_t>(~kTimerFired);
}
}  // namespace timer_list_detail

// A field that is zero, null or a negative time leaves the timer's value alone, so this cannot set
// a time, callback or argument back to zero. The handle is the exception: it is overwritten every
// time, and Set puts the old one back when it changes an existing timer.
void ApplyTimerParam(TIMER_INFO& timer, const TIMER_PARAM& param) {
    timer.handle = param.handle;
    if (param.duration > 0.0f) timer.duration = param.duration;
    if (param.threshold > 0.0f) timer.threshold = param.threshold;
    if (param.endCallback != nullptr) timer.endCallback = param.endCallback;
    if (param.fireCallback != nullptr) timer.fireCallback = param.fireCallback;
    if (param.userData != 0) timer.userData = param.userData;
    for (int i = 0; i < 4; ++i) {
        if (param.args[i] != 0) timer.args[i] = param.args[i];
    }
    if (param.period > 0.0f) {
        timer.period = param.period;
        // Both tests read param, not the timer: a call that gives only a period stores it and
        // leaves the threshold where it was. A threshold given explicitly wins over the derived
        // one.
        if (param.duration >= param.period && param.threshold <= 0.0f) {
            timer.threshold = param.duration - param.period;
        }
    }
}

bool TimerList::Create(uint8_t allocatorId, uint32_t capacity) {
    // A list that is already created refuses and keeps its timers.
    if (m_created) return false;
    m_allocatorId = allocatorId;
    if (!m_list.Create(allocatorId, capacity, true) || !m_list.IsCreated()) {
        m_allocatorId = 0;
        return false;
    }
    m_created = 1;
    m_updateEnabled = 1;
    m_serialCounter = 0;
    return true;
}

void TimerList::Release() {
    if (!m_created) return;
    // The walk in UpdateTimers still uses the link array and the current timer, so the buffer must
    // outlive it. m_created stays set until then, and timers that the callback adds after this
    // call go with the buffer.
    if (m_walking) {
        RemoveAll();
        m_releaseDeferred = true;
        return;
    }
    ReleaseNow();
}

void TimerList::ReleaseNow() {
    m_releaseDeferred = false;
    m_created = 0;
    m_list.Release();
    m_allocatorId = 0;
}

TIMER_INFO* TimerList::Resolve(const TimerHandle& handle) const {
    if (!m_created) return nullptr;
    // Read as signed, the invalid slot 0xFFFF becomes -1 and fails the range test, as does every
    // slot from 0x8000 up.
    const int16_t slot = static_cast<int16_t>(handle.slot);
    if (slot < 0 || slot >= static_cast<int32_t>(m_list.GetCapacity())) return nullptr;
    const varo::ListNode* node = m_list.GetNodeAt(static_cast<uint16_t>(slot));
    if (!m_list.IsUsedNode(node)) return nullptr;
    TIMER_INFO* timer = m_list.GetElement(node);
    // The serial tells a removed timer from a later one that has the same id and landed in the
    // same slot.
    if (timer->handle.id != handle.id || timer->handle.serial != handle.serial) return nullptr;
    // A dropped timer keeps its slot until the update lets go of it, but for callers it is already
    // gone.
    if (timer->flags & kTimerDropped) return nullptr;
    return timer;
}

TIMER_INFO* TimerList::Get(const TimerHandle& handle) const {
    return Resolve(handle);
}

bool TimerList::Start(const TimerHandle& handle) {
    TIMER_INFO* timer = Resolve(handle);
    if (timer == nullptr) return false;
    timer->flags |= kTimerRunning;
    return true;
}

bool TimerList::Stop(const TimerHandle& handle) {
    TIMER_INFO* timer = Resolve(handle);
    if (timer == nullptr) return false;
    timer->flags &= static_cast<uint8_t>(~kTimerRunning);
    return true;
}

bool TimerList::IsRunning(const TimerHandle& handle) const {
    const TIMER_INFO* timer = Resolve(handle);
    return timer != nullptr && (timer->flags & kTimerRunning) != 0;
}

namespace timer_list_detail {
// Only marks the timer; HandleTimer does the finishing, whether or not the timer is running. A
// timer that ends itself from its fire callback is finished in that same pass, unless the callback
// returns kTimerFireRepeat.
void RequestEnd(TIMER_INFO& timer, bool callEndCallback) {
    timer.flags |= kTimerFinished;
    if (callEndCallback) {
        timer.flags |= kTimerCallEnd;
    } else {
        timer.flags &= static_cast<uint8_t>(~kTimerCallEnd);
    }
}
}  // namespace timer_list_detail

void TimerList::End(const TimerHandle& handle, bool callEndCallback) {
    if (TIMER_INFO* timer = Resolve(handle)) timer_list_detail::RequestEnd(*timer, callEndCallback);
}

// The running flag is left alone: a stopped timer is rewound but still needs Start.
bool TimerList::Restart(const TimerHandle& handle) {
    TIMER_INFO* timer = Resolve(handle);
    if (timer == nullptr) return false;
    timer->remaining = timer->duration;
    timer_list_detail::Rearm(*timer);
    timer->flags &= static_cast<uint8_t>(~(kTimerFinished | kTimerFired));
    return true;
}

// The duration stays the same, so a later restart drops the added time. Lifting the remaining time
// back above the threshold does not re-arm a fire that has already happened.
bool TimerList::AddTime(const TimerHandle& handle, float dt) {
    TIMER_INFO* timer = Resolve(handle);
    if (timer == nullptr) return false;
    timer->remaining += dt;
    return true;
}

bool TimerList::SetRemaining(const TimerHandle& handle, float value) {
    TIMER_INFO* timer = Resolve(handle);
    if (timer == nullptr) return false;
    timer->remaining = value;
    return true;
}

bool TimerList::SetFire(const TimerHandle& handle, const TIMER_FIRE_PARAM& param) {
    TIMER_INFO* timer = Resolve(handle);
    if (timer == nullptr) return false;
    timer_list_detail::ApplyFire(*timer, param);
    return true;
}

TIMER_INFO* TimerList::FindFirst(uint32_t id) const {
    if (!m_created) return nullptr;
    const varo::ListNode* node = m_list.FindNodeByKey(id, false);
    while (node != nullptr && (m_list.GetElement(node)->flags & kTimerDropped)) {
        node = m_list.FindNextSameKey(node);
    }
    return m_list.GetElement(node);
}

TIMER_INFO* TimerList::FindNext(const TIMER_INFO* timer) const {
    // The timer passed in must still be live in this list; a removed or dropped one has no
    // successor, which ends a walk by id.
    if (timer == nullptr || Resolve(timer->handle) != timer) return nullptr;
    const varo::ListNode* node = m_list.FindNextSameKey(m_list.GetNode(timer));
    while (node != nullptr && (m_list.GetElement(node)->flags & kTimerDropped)) {
        node = m_list.FindNextSameKey(node);
    }
    return m_list.GetElement(node);
}

uint32_t TimerList::CountById(uint32_t id) const {
    uint32_t count = 0;
    for (const TIMER_INFO* t = FindFirst(id); t != nullptr; t = FindNext(t)) ++count;
    return count;
}

// The result is true even when no timer has the id.
bool TimerList::StartById(uint32_t id) {
    for (TIMER_INFO* t = FindFirst(id); t != nullptr; t = FindNext(t)) t->flags |= kTimerRunning;
    return true;
}

bool TimerList::StopById(uint32_t id) {
    for (TIMER_INFO* t = FindFirst(id); t != nullptr; t = FindNext(t)) {
        t->flags &= static_cast<uint8_t>(~kTimerRunning);
    }
    return true;
}

bool TimerList::IsAnyRunning(uint32_t id) const {
    for (const TIMER_INFO* t = FindFirst(id); t != nullptr; t = FindNext(t)) {
        if (t->flags & kTimerRunning) return true;
    }
    return false;
}

void TimerList::EndById(uint32_t id, bool callEndCallback) {
    for (TIMER_INFO* t = FindFirst(id); t != nullptr; t = FindNext(t)) {
        timer_list_detail::RequestEnd(*t, callEndCallback);
    }
}

// With both switches off only the remaining time is rewound, so a timer marked finished still
// finishes at the next update. With both on, each timer gets what Restart does.
bool TimerList::RestartById(uint32_t id, bool rearm, bool unfinish) {
    for (TIMER_INFO* t = FindFirst(id); t != nullptr; t = FindNext(t)) {
        t->remaining = t->duration;
        if (rearm) {
            t->flags &= static_cast<uint8_t>(~kTimerFired);
            timer_list_detail::Rearm(*t);
        }
        if (unfinish) t->flags &= static_cast<uint8_t>(~kTimerFinished);
    }
    return true;
}

bool TimerList::SetFireById(uint32_t id, const TIMER_FIRE_PARAM& param) {
    // Only the first timer of the id is changed, unlike the other setters by id.
    TIMER_INFO* timer = FindFirst(id);
    if (timer == nullptr) return false;
    timer_list_detail::ApplyFire(*timer, param);
    return true;
}

TimerHandle TimerList::Set(const TIMER_PARAM& param, bool replace) {
    if (!m_created) return kInvalidTimerHandle;
    if (replace) {
        TIMER_INFO* existing = Resolve(param.handle);
        // The handle is tried first, then the id. When neither finds a timer, the call goes on to
        // create one.
        if (existing == nullptr) existing = FindFirst(param.handle.id);
        if (existing != nullptr) {
            // The timer keeps its own handle, remaining time and flags.
            const TimerHandle own = existing->handle;
            ApplyTimerParam(*existing, param);
            existing->handle = own;
            return own;
        }
    }
    TIMER_INFO timer;
    timer.flags = kTimerCallEnd;
    ApplyTimerParam(timer, param);
    timer.remaining = timer.duration;
    varo::ListNode* node = m_list.CopyInsert(timer);
    if (node == nullptr) return kInvalidTimerHandle;
    TIMER_INFO* added = m_list.GetElement(node);
    added->handle.slot = m_list.GetSlot(node);
    // The serial is the low 16 bits of the counter, so it repeats after 65536 creations.
    added->handle.serial = static_cast<uint16_t>(m_serialCounter);
    ++m_serialCounter;
    return added->handle;
}

void TimerList::RemoveTimer(TIMER_INFO* timer) {
    m_list.RemoveElement(timer);  // the slot returns to its default: id 0, serial and slot 0xFFFF
}

void TimerList::RemoveAllNow() {
    while (varo::ListNode* head = m_list.GetHeadNode()) m_list.Remove(head);
}

void TimerList::RemoveAll() {
    if (!m_created) return;
    if (!m_walking) {
        RemoveAllNow();
        return;
    }
    // Inside a callback: the timer being handled is still in use by the update, so it is only
    // marked; the update removes it when its handling ends and stops walking.
    const varo::ListNode* links = m_list.GetLinks();
    uint16_t slot = m_list.GetUsedHead();
    while (slot < m_list.GetCapacity()) {
        // The link is read first because Remove takes the node out of the chain.
        const uint16_t next = links[slot].next;
        if (slot == m_walkSlot) {
            m_list.GetElementAt(slot)->flags |= kTimerDropped;
        } else {
            m_list.Remove(m_list.GetNodeAt(slot));
        }
        slot = next;
    }
    m_walkStopped = true;
}

// The timer pointer stays valid across the end callback, because a RemoveAll made there only marks
// the timer being handled. With force the callback still runs, but its result cannot keep the
// timer.
void TimerList::Finish(TIMER_INFO* timer, bool callEndCallback, bool force) {
    int32_t result = kTimerEndRemove;
    if (callEndCallback && timer->endCallback != nullptr)
        result = timer->endCallback(timer->args, timer->userData);
    if (timer->flags & kTimerDropped) return;  // RemoveAll ran in the callback: the update removes it
    if (force || result == kTimerEndRemove) {
        RemoveTimer(timer);
        return;
    }
    // The finished flag stays set, so the end callback is called again at each update until
    // something clears the flag or the timer is removed.
    if (result == kTimerEndKeepFinished) return;
    timer->remaining = timer->duration;
    if (result == kTimerEndRestart) {
        timer->flags |= kTimerRunning;
        timer->flags &= static_cast<uint8_t>(~(kTimerFinished | kTimerFired));
    } else {
        // Other results rewind the timer and leave it stopped, with the fired flag as it was.
        timer->flags &= static_cast<uint8_t>(~(kTimerRunning | kTimerFinished));
    }
}

void TimerList::HandleTimer(TIMER_INFO* timer, float dt) {
    if (timer->flags & kTimerRunning) {
        timer->remaining -= dt;
        bool fires = false;
        // The fired flag limits this to one fire per arming. The fire comes before the finish, so
        // with threshold 0 both callbacks can run in one update, fire first.
        if (!(timer->remaining > timer->threshold) && !(timer->flags & kTimerFired)) {
            timer->flags |= kTimerFired;
            fires = true;
        }
        if (!(timer->remaining > 0.0f)) timer->flags |= kTimerFinished;
        if (fires && timer->fireCallback != nullptr) {
            const int32_t result = timer->fireCallback(timer->args, timer->userData);
            if (timer->flags & kTimerDropped) return;
            if (result == kTimerFireRepeat) {
                // With period 3 and a fire at remaining 7 the next threshold is 4, then 1; at 1
                // less than a period is left, so the flag stays set and no further fire comes. The
                // step is taken from the actual remaining time: a fire seen late at 6.5 puts the
                // next at 3.5.
                if (timer->period > 0.0f && timer->remaining >= timer->period) {
                    timer->flags &= static_cast<uint8_t>(~kTimerFired);
                    timer->threshold = timer->remaining - timer->period;
                }
                return;  // a repeat postpones finishing to the next update
            }
        }
    }
    if (timer->flags & kTimerFinished) Finish(timer, (timer->flags & kTimerCallEnd) != 0, false);
}

void TimerList::UpdateTimers(const float& dt) {
    // A nested walk would overwrite m_walkSlot, and RemoveAll would then mark the wrong timer.
    if (!m_created || m_walking) return;
    const float step = dt;  // the caller's value may change under a callback
    m_walking = true;
    m_walkStopped = false;
    const varo::ListNode* links = m_list.GetLinks();
    uint16_t slot = m_list.GetUsedHead();
    while (slot < m_list.GetCapacity() && !m_walkStopped) {
        const uint16_t next = links[slot].next;
        m_walkSlot = slot;
        TIMER_INFO* timer = m_list.GetElementAt(slot);
        HandleTimer(timer, step);
        // A dropped timer is removed here and not in Finish or HandleTimer. The used test keeps a
        // slot that Finish has already emptied from being removed twice.
        if ((timer->flags & kTimerDropped) && m_list.IsUsedNode(m_list.GetNodeAt(slot))) RemoveTimer(timer);
        slot = next;
    }
    m_walkSlot = varo::kListNone;
    m_walking = false;
    m_walkStopped = false;
    // This must come last, since it gives back the buffer that the walk reads.
    if (m_releaseDeferred) ReleaseNow();
}

// A finished timer is only flagged; the next UpdateTimers removes it or calls its end callback.
// context.fired is set but not cleared here, so the caller resets it between timers.
void TimerList::TickOne(TimerTickContext& context, TIMER_INFO* timer) {
    if (timer == nullptr || Resolve(timer->handle) != timer) return;
    timer->remaining -= context.dt;
    if (!(timer->remaining > timer->threshold) && !(timer->flags & kTimerFired)) {
        timer->flags |= kTimerFired;
        context.fired = 1;
    }
    if (!(timer->remaining > 0.0f)) timer->flags |= kTimerFinished;
}

}  // namespace vesk
