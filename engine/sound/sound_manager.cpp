// CSoundManager: plays, requests, mixing layers, banks and the cue-sheet thread.
#include "engine/sound/sound_manager.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/app_run_flag.h"
#include "engine/sound/sound_request.h"

namespace varo {
namespace sound_manager_detail {

// A play handle holds the play object's slot above bit 16 and a serial below it: slot 2 with
// serial 5 gives 2 * 65536 + 5 = 131077. Slots must therefore fit in 16 bits, which the clamp of
// m_playCapacity in Init ensures.
constexpr uint16_t kSlotShift = 16;
// Serials run from 1 to 65534 and then start again at 1. Leaving out 0 keeps a handle of slot 0
// different from 0, the value for no play.
constexpr uint16_t kLastSerial = 65534;

// The size is computed in 64 bits, so a large count cannot wrap. The elements are plain zero bytes
// and no constructor runs: a value that must not start at zero has to be set afterwards, as Init
// does for groups and categories.
template <class T>
T* AllocateArray(uint32_t count, uint8_t area) {
    return static_cast<T*>(AllocateZeroedFromAllocator(uint64_t{sizeof(T)} * count, area));
}

void Free(void* block, uint8_t area) {
    if (block != nullptr) FreeToAllocator(block, area);
}

// The sign is tested before the cast, because -1 taken as unsigned would be 4294967295 and match
// no real group instead of passing them all.
bool PassesFilter(int32_t filter, const CSoundManager::PlayObject& play) {
    return filter < 0 || static_cast<uint32_t>(filter) == play.group;
}

}  // namespace sound_manager_detail

CSoundManager& GetSoundManager() {
    static CSoundManager manager;
    return manager;
}

// Begins with a full Term, so it may be called again on a manager that is already set up. A failed
// allocation undoes the others and returns false. A thread that cannot be started is not a
// failure: the result is still true.
bool CSoundManager::Init(const SOUND_MANAGER_INIT& init, ISoundController* controller) {
    using namespace sound_manager_detail;
    Term();
    m_controller = controller;
    m_allocatorId = init.allocatorId;
    m_playCapacity = std::clamp<uint32_t>(init.playObjects, 1, 0xFFFF);
    m_requestCapacity = std::clamp<uint32_t>(init.requests, 1, 0xFFFF);
    m_bankCapacity = std::max<uint32_t>(init.banks, 1);
    m_groupCount = std::max<uint32_t>(init.soundGroups, 1);
    m_categoryCount = std::max<uint32_t>(init.volumeCategories, 1);
    m_plays = AllocateArray<PlayObject>(m_playCapacity, m_allocatorId);
    m_requests = AllocateArray<RequestSlot>(m_requestCapacity, m_allocatorId);
    m_banks = AllocateArray<CResSound>(m_bankCapacity, m_allocatorId);
    m_handOver = AllocateArray<SOUND_CUE_SHEET*>(m_bankCapacity, m_allocatorId);
    m_groups = AllocateArray<GroupData>(m_groupCount, m_allocatorId);
    m_categories = AllocateArray<float>(m_categoryCount, m_allocatorId);
    if (!m_plays || !m_requests || !m_banks || !m_handOver || !m_groups || !m_categories) {
        Term();
        return false;
    }
    for (uint32_t i = 0; i < m_groupCount; ++i) m_groups[i] = GroupData{};
    // Zeroed memory would mean silence for every group put in a category, so the volumes start at
    // full.
    for (uint32_t i = 0; i < m_categoryCount; ++i) m_categories[i] = 1.0f;
    // Chains the records into the free list: with three of them 0 leads to 1, 1 to 2, and 2 holds
    // -1, the end mark that the queue uses as well.
    for (uint32_t i = 0; i < m_requestCapacity; ++i)
        m_requests[i].next = i + 1 < m_requestCapacity ? static_cast<int32_t>(i + 1) : -1;
    m_requestFree = 0;
    m_requestHead = m_requestTail = -1;
    m_requestCount = 0;
    m_serial = 0;
    m_masterVolume = 1.0f;
    m_duckVolume = 1.0f;
    m_pitchFactor = 1.0f;
    m_handOverCount = 0;
    // Set before the thread starts, since ThreadMain leaves at once when it reads false here.
    m_running.store(true, std::memory_order_release);
    m_threadLeft = false;
    CreateAutoEvent(&m_wake, "CSoundManagerAsync");
    InitThreadInfo(&m_thread);
    if (IsAppRunning() && !m_wake.IsNone() &&
        StartNamedThread(&m_thread, "CSoundManagerAsync", 0, &CSoundManager::ThreadMain, this)) {
        // Best effort: a machine without processor 6 only records the request.
        SetThreadAffinity(m_thread.handle, 0x40);
    } else {
        InitThreadInfo(&m_thread);
    }
    return true;
}

// The order matters. Voices are reset before the remaining banks are released, the thread is
// joined before the hand-over list and the sheets it works on go away, and the capacities end at 0
// so that later loops do not touch the null arrays. It also has to cope with a half-built manager,
// because Init calls it after a failed allocation.
void CSoundManager::Term() {
    using namespace sound_manager_detail;
    m_running.store(false, std::memory_order_release);
    if (m_plays != nullptr && m_controller != nullptr)
        for (uint32_t i = 0; i < m_playCapacity; ++i)
            if (m_plays[i].state != 0) m_controller->ResetVoice(m_plays[i].voice);
    // Cleared before the last Update, so that a queued play finds no play object for its handle
    // and cannot start a new voice during shutdown.
    if (m_plays != nullptr) std::memset(static_cast<void*>(m_plays), 0, sizeof(PlayObject) * m_playCapacity);
    if (m_requests != nullptr && m_requestCount > 0) Update(9999.0f);
    // Whatever stayed queued (waiting for a bank) goes with its point copies.
    while (m_requestHead >= 0) RemoveRequest(m_requestHead, -1);
    Free(m_plays, m_allocatorId);
    m_plays = nullptr;
    Free(m_requests, m_allocatorId);
    m_requests = nullptr;
    Free(m_categories, m_allocatorId);
    m_categories = nullptr;
    Free(m_groups, m_allocatorId);
    m_groups = nullptr;
    if (IsThreadStarted()) {
        // m_running is already false. The signal gets the thread out of WaitEvent so that it sees
        // this, and without it the join could wait forever.
        SignalEvent(m_wake);
        JoinThread(&m_thread);
    }
    InitThreadInfo(&m_thread);
    if (!m_wake.IsNone()) CloseEvent(&m_wake);
    if (m_banks != nullptr) {
        // The thread has gone: finish what it was handed, so nothing stays loading.
        for (uint32_t i = 0; i < m_handOverCount; ++i)
            if (m_controller) m_controller->CompleteCueSheet(m_handOver[i]);
        m_handOverCount = 0;
        m_pending.store(0, std::memory_order_release);
        for (uint32_t i = 0; i < m_bankCapacity; ++i) {
            CResSound& bank = m_banks[i];
            if (!bank.used) continue;
            // From here on neither open references nor the hand-over mark may hold a bank back:
            // the thread has been joined and no caller's claim outlives the manager's set-up.
            bank.references = 0;
            bank.posted = 0;
            if (m_controller != nullptr) {
                m_controller->UpdateCueSheet(bank.sheet);
                if (m_controller->IsCueSheetLoading(bank.sheet)) continue;  // an open read keeps it
            }
            DropBank(bank);
        }
        // A bank still reading its file is released with its read closed.
        for (uint32_t i = 0; i < m_bankCapacity; ++i)
            if (m_banks[i].used) DropBank(m_banks[i]);
    }
    Free(m_banks, m_allocatorId);
    m_banks = nullptr;
    Free(m_handOver, m_allocatorId);
    m_handOver = nullptr;
    m_playCapacity = m_requestCapacity = m_bankCapacity = m_groupCount = m_categoryCount = 0;
    m_requestHead = m_requestTail = m_requestFree = -1;
    m_requestCount = 0;
}

// ---- Banks ---------------------------------------------------------------------------------

CResSound* CSoundManager::FindBank(uint32_t bankKey) const {
    // Key 0 stands for no bank, which is also why LoadBank refuses a name whose hash is 0.
    if (bankKey == 0 || m_banks == nullptr) return nullptr;
    for (uint32_t i = 0; i < m_bankCapacity; ++i)
        if (m_banks[i].used && m_banks[i].nameHash == bankKey) return &m_banks[i];
    return nullptr;
}

// Keeps one record per name hash. A repeated request adds a reference and does not look at the
// request's background flag, so every successful call needs a matching ReleaseBank. The result is
// 0 for a null name, a zero hash, a full table or a sheet the controller does not give.
uint32_t CSoundManager::LoadBank(const SOUND_BANK_REQUEST& request) {
    if (m_banks == nullptr || m_controller == nullptr || request.name == nullptr) return 0;
    const uint32_t key = CalcNameHash(request.name);
    if (key == 0) return 0;
    if (CResSound* bank = FindBank(key)) {
        ++bank->references;
        return key;
    }
    CResSound* slot = nullptr;
    for (uint32_t i = 0; i < m_bankCapacity && slot == nullptr; ++i)
        if (!m_banks[i].used) slot = &m_banks[i];
    // The free record is found before the controller loads, so that a full table cannot leave a
    // sheet with no bank to release it.
    if (slot == nullptr) return 0;
    SOUND_CUE_SHEET* sheet = m_controller->LoadCueSheet(request);
    if (sheet == nullptr) return 0;
    *slot = CResSound{key, 1, sheet, 1, 0};
    return key;
}

void CSoundManager::DropBank(CResSound& bank) {
    if (m_controller != nullptr) m_controller->ReleaseCueSheet(bank.sheet);
    bank = CResSound{};
}

// Gives back one reference, or all of them with releaseAll. With two references the first plain
// call leaves 1 and the bank stays, and the second leaves 0 and lets it go. An unknown key does
// nothing.
void CSoundManager::ReleaseBank(uint32_t bankKey, bool releaseAll) {
    CResSound* bank = FindBank(bankKey);
    if (bank == nullptr) return;
    if (releaseAll) {
        bank->references = 0;
    } else if (bank->references > 0) {
        --bank->references;
    }
    // A sheet that is still loading or handed to the thread must not be freed here. Its record
    // stays with 0 references and Update drops it later. Until then a LoadBank of the same name
    // finds the record and brings it back to one reference.
    if (bank->references == 0 && !bank->posted && !m_controller->IsCueSheetLoading(bank->sheet)) DropBank(*bank);
}

bool CSoundManager::IsBankLoading(uint32_t bankKey) const {
    const CResSound* bank = FindBank(bankKey);
    return bank != nullptr && m_controller->IsCueSheetLoading(bank->sheet);
}

bool CSoundManager::IsAnyBankLoading() const {
    if (m_banks == nullptr) return false;
    for (uint32_t i = 0; i < m_bankCapacity; ++i)
        if (m_banks[i].used && m_controller->IsCueSheetLoading(m_banks[i].sheet)) return true;
    return false;
}

bool CSoundManager::HasBank(uint32_t bankKey) const {
    return FindBank(bankKey) != nullptr;
}

uint32_t CSoundManager::GetBankReferences(uint32_t bankKey) const {
    const CResSound* bank = FindBank(bankKey);
    return bank ? bank->references : 0;
}

bool CSoundManager::PostToThread(CResSound& bank) {
    std::lock_guard<std::mutex> lock(m_handOverLock);
    // The list has room for as many sheets as there are banks. On false the bank stays unmarked,
    // so the next Update offers it again.
    if (m_handOverCount >= m_bankCapacity) return false;
    m_handOver[m_handOverCount++] = bank.sheet;
    // Counted while the lock is held, so the thread cannot take the sheet and subtract it before
    // it was added. The count covers the sheet being completed as well as the waiting ones, unlike
    // m_handOverCount.
    m_pending.fetch_add(1, std::memory_order_acq_rel);
    bank.posted = 1;
    return true;
}

// The sound thread sleeps on the event, then empties the hand-over list from the front, so sheets
// are completed in the order they were posted. It ends when the app or the manager stops running,
// and both are tested again after the wait because Term wakes it just to make it leave.
void CSoundManager::ThreadMain(void* argument) {
    auto* manager = static_cast<CSoundManager*>(argument);
    while (IsAppRunning() && manager->m_running.load(std::memory_order_acquire)) {
        WaitEvent(manager->m_wake);
        if (!IsAppRunning() || !manager->m_running.load(std::memory_order_acquire)) break;
        // One signal can stand for several sheets, as Update signals once after posting a batch,
        // so the list is drained until it is empty before the next wait.
        for (;;) {
            SOUND_CUE_SHEET* sheet = nullptr;
            {
                std::lock_guard<std::mutex> lock(manager->m_handOverLock);
                if (manager->m_handOverCount == 0) break;
                sheet = manager->m_handOver[0];
                --manager->m_handOverCount;
                std::memmove(manager->m_handOver, manager->m_handOver + 1,
                             sizeof(SOUND_CUE_SHEET*) * manager->m_handOverCount);
            }
            // Called with the lock released, so that the main thread can go on posting sheets
            // while this one is completed.
            manager->m_controller->CompleteCueSheet(sheet);
            manager->m_threadCompletions.fetch_add(1, std::memory_order_acq_rel);
            bool idle = false;
            {
                // Under the lock, so that a waiter cannot miss the last completion.
                std::lock_guard<std::mutex> lock(manager->m_handOverLock);
                // fetch_sub returns the count before the subtraction, so 1 means this was the last
                // one. With two sheets pending the first completion gets 2 and wakes nobody, the
                // second gets 1 and notifies.
                idle = manager->m_pending.fetch_sub(1, std::memory_order_acq_rel) == 1;
            }
            if (idle) manager->m_threadIdle.notify_all();
        }
    }
    {
        std::lock_guard<std::mutex> lock(manager->m_handOverLock);
        // Lets WaitThreadIdle return even though sheets may still be pending. Term completes those
        // after the join.
        manager->m_threadLeft = true;
    }
    manager->m_threadIdle.notify_all();
}

// Blocks until the posted sheets are completed or the thread has left. It returns at once when
// there is no thread, since nobody would ever notify it.
void CSoundManager::WaitThreadIdle() {
    if (!IsThreadStarted()) return;
    std::unique_lock<std::mutex> lock(m_handOverLock);
    m_threadIdle.wait(lock, [this] { return m_pending.load(std::memory_order_acquire) == 0 || m_threadLeft; });
}

// ---- Plays ---------------------------------------------------------------------------------

CSoundManager::PlayObject* CSoundManager::FindPlayObject(PlayHandle handle) const {
    if (handle == 0 || m_plays == nullptr) return nullptr;
    const uint32_t slot = handle >> sound_manager_detail::kSlotShift;
    // The whole handle is compared, not just the slot, so an old handle fails once its slot has
    // been reused: 131077 no longer matches after slot 2 is taken again with serial 9. The range
    // test comes first because the slot is read from a caller's value.
    if (slot >= m_playCapacity || m_plays[slot].state == 0 || m_plays[slot].handle != handle) return nullptr;
    return &m_plays[slot];
}

// Needs no null test, because Term leaves the capacity at 0 together with the null array.
uint32_t CSoundManager::GetPlayCount() const {
    uint32_t count = 0;
    for (uint32_t i = 0; i < m_playCapacity; ++i) count += m_plays[i].state != 0 ? 1 : 0;
    return count;
}

// Takes a record from the free list and appends it to the tail, so requests run in the order they
// were made. It returns null when the pool is used up. Most callers then drop the change without a
// word, while Play answers 0.
CSoundManager::CueData* CSoundManager::AddCueRequest(const CueData* copy) {
    if (m_requests == nullptr || m_requestFree < 0) return nullptr;
    const int32_t slot = m_requestFree;
    RequestSlot& record = m_requests[slot];
    m_requestFree = record.next;
    // A reused record starts clean: nothing of the request it last held leaks into this one.
    record.data = copy ? *copy : CueData{};
    if (copy == nullptr) record.data.payload = RequestPayload{};
    record.next = -1;
    if (m_requestTail >= 0) {
        m_requests[m_requestTail].next = slot;
    } else {
        m_requestHead = slot;
    }
    m_requestTail = slot;
    ++m_requestCount;
    ++m_requestsTaken;
    return &record.data;
}

void CSoundManager::FreeRequestPoints(CueData& request) {
    // Only a play request owns a point array, so the kind is tested before that part of the
    // payload is read. Clearing the pointer afterwards keeps a second call from freeing it again.
    if (request.kind != kSoundRequestPlay || request.payload.play.points == nullptr) return;
    sound_manager_detail::Free(const_cast<SOUND_POINT*>(request.payload.play.points), m_allocatorId);
    request.payload.play.points = nullptr;
    request.payload.play.pointCount = 0;
}

// Unlinks a record and puts it at the front of the free list. The caller passes the record just
// before it in the queue, or -1 for the head. Afterwards its next link belongs to the free list,
// so a walk over the queue must read the link before calling this.
void CSoundManager::RemoveRequest(int32_t slot, int32_t previous) {
    RequestSlot& record = m_requests[slot];
    FreeRequestPoints(record.data);
    if (previous >= 0) {
        m_requests[previous].next = record.next;
    } else {
        m_requestHead = record.next;
    }
    if (m_requestTail == slot) m_requestTail = previous;
    record.next = m_requestFree;
    m_requestFree = slot;
    --m_requestCount;
}

// Only queues the play, and the voice is started when Update reaches the request. The play object
// is taken here already, so the handle can be used at once for stops, pauses and timers.
PlayHandle CSoundManager::Play(uint32_t cueKey, uint32_t bankKey, const PlayParam& params) {
    using namespace sound_manager_detail;
    if (m_plays == nullptr || m_controller == nullptr) return 0;
    if (bankKey == 0) {
        // Without a bank key the first bank in table order whose sheet has the cue is used, and
        // its key is stored, so the later start does not search again.
        for (uint32_t i = 0; i < m_bankCapacity && bankKey == 0; ++i)
            if (m_banks[i].used && m_controller->HasCue(cueKey, m_banks[i].sheet)) bankKey = m_banks[i].nameHash;
        if (bankKey == 0) return 0;
    }
    uint32_t slot = 0;
    while (slot < m_playCapacity && m_plays[slot].state != 0) ++slot;
    if (slot == m_playCapacity) return 0;
    // A play with no request record left would never get a voice: it is refused (0) and takes
    // no play object, rather than handing out a handle for a sound that never plays.
    CueData* request = AddCueRequest();
    if (request == nullptr) return 0;
    PlayObject& play = m_plays[slot];
    play = PlayObject{};
    play.cueKey = cueKey;
    play.state = kObjectRequested;
    play.group = params.group;
    if (params.timedStop) {
        play.timedStop = 1;
        play.stopTimer = params.stopTime;
    }
    m_serial = m_serial >= kLastSerial ? 1 : static_cast<uint16_t>(m_serial + 1);
    play.handle = slot << kSlotShift | m_serial;
    play.bankKey = bankKey;
    play.volume = params.volume;
    play.sendLevel = params.sendLevel;
    play.keepOutOfDuck = params.keepOutOfDuck;

    request->handle = play.handle;
    request->kind = kSoundRequestPlay;
    SOUND_PLAY_PARAM& p = request->payload.play;
    p.settings = params.settings;
    p.volume = params.volume;
    p.pitch = params.pitch;
    p.stopTime = params.stopTime;
    p.startTime = params.startTime;
    p.sendLevel = params.sendLevel;
    p.overrideFlags = params.overrideFlags;
    p.timedStop = params.timedStop;
    p.startPaused = params.startPaused;
    p.useDirection = params.useDirection;
    // The request outlives this call, so it needs its own copy of the caller's points, which
    // RemoveRequest frees. When the copy cannot be allocated the play still goes ahead, without
    // points.
    if (params.points != nullptr && params.pointCount > 0) {
        auto* copy = static_cast<SOUND_POINT*>(
            AllocateFromAllocator(uint64_t{sizeof(SOUND_POINT)} * params.pointCount, m_allocatorId));
        if (copy != nullptr) {
            std::memcpy(copy, params.points, sizeof(SOUND_POINT) * params.pointCount);
            p.points = copy;
            p.pointCount = params.pointCount;
        }
    }
    return play.handle;
}

// A play that has no voice yet is only marked. RunRequest then drops its play request unstarted
// and the next Update frees the object. A play with a voice gets a queued stop instead.
void CSoundManager::Stop(PlayHandle handle, const SOUND_STOP_PARAM& stop) {
    PlayObject* play = FindPlayObject(handle);
    if (play == nullptr) return;
    if (play->state == kObjectRequested) {
        play->cancelled = 1;
        return;
    }
    if (CueData* request = AddCueRequest()) {
        request->handle = handle;
        request->kind = kSoundRequestStop;
        request->payload.stop = stop;
    }
}

void CSoundManager::StopGroup(uint32_t group, const SOUND_STOP_PARAM& stop) {
    for (uint32_t i = 0; i < m_playCapacity; ++i)
        if (m_plays[i].state != 0 && m_plays[i].group == group) Stop(m_plays[i].handle, stop);
}

void CSoundManager::StopAll(const SOUND_STOP_PARAM& stop) {
    for (uint32_t i = 0; i < m_playCapacity; ++i)
        if (m_plays[i].state != 0) Stop(m_plays[i].handle, stop);
}

// Handle 0 aims at all plays. The group filter is read by the volume and send handlers alone, with
// -1 for no filter. A negative value tells those handlers to keep each play's own level and just
// apply the mix again.
void CSoundManager::QueueKind(uint32_t kind, PlayHandle handle, int32_t group, float value, float fade) {
    if (CueData* request = AddCueRequest()) {
        request->handle = handle;
        request->groupFilter = group;
        request->kind = kind;
        request->payload.level = LevelPayload{value, fade};
    }
}

void CSoundManager::Pause(PlayHandle handle) {
    if (FindPlayObject(handle)) QueueKind(kSoundRequestPause, handle, -1, 0.0f, 0.0f);
}

void CSoundManager::Resume(PlayHandle handle) {
    if (FindPlayObject(handle)) QueueKind(kSoundRequestResume, handle, -1, 0.0f, 0.0f);
}

// Queues one request per play, because the pause handler does not look at the group filter. Five
// plays in the group take five records, whereas PauseAll takes a single one.
void CSoundManager::PauseGroup(uint32_t group) {
    for (uint32_t i = 0; i < m_playCapacity; ++i)
        if (m_plays[i].state != 0 && m_plays[i].group == group) Pause(m_plays[i].handle);
}

void CSoundManager::ResumeGroup(uint32_t group) {
    for (uint32_t i = 0; i < m_playCapacity; ++i)
        if (m_plays[i].state != 0 && m_plays[i].group == group) Resume(m_plays[i].handle);
}

void CSoundManager::PauseAll() {
    QueueKind(kSoundRequestPause, 0, -1, 0.0f, 0.0f);
}

void CSoundManager::ResumeAll() {
    QueueKind(kSoundRequestResume, 0, -1, 0.0f, 0.0f);
}

// True from the moment Play returns a handle until Update frees the object, so a play still
// waiting for its voice, or just cancelled, counts too.
bool CSoundManager::IsPlaying(PlayHandle handle) const {
    return FindPlayObject(handle) != nullptr;
}

bool CSoundManager::IsPaused(PlayHandle handle) const {
    const PlayObject* play = FindPlayObject(handle);
    return play != nullptr && play->paused != 0;
}

// Takes effect directly instead of through the queue, replaces any earlier timer and works on a
// play that has not started yet.
void CSoundManager::SetStopTimer(PlayHandle handle, float seconds) {
    if (PlayObject* play = FindPlayObject(handle)) {
        play->stopTimer = seconds;
        play->timedStop = 1;
    }
}

uint32_t CSoundManager::GetCueKey(PlayHandle handle) const {
    const PlayObject* play = FindPlayObject(handle);
    return play ? play->cueKey : 0;
}

bool CSoundManager::GetPlayInfo(PlayHandle handle, SOUND_VOICE_INFO* info) const {
    const PlayObject* play = FindPlayObject(handle);
    if (play == nullptr || info == nullptr) return false;
    // Before the start only the status is written. The other fields keep what the caller had in
    // them.
    if (play->state != kObjectPlaying) {
        info->status = kSoundPreparing;
        return true;
    }
    m_controller->GetVoiceInfo(play->voice, info);
    // Replaces the controller's figure with the play's own volume, without the group, category,
    // master and duck factors.
    info->volume = play->volume;
    return true;
}

void CSoundManager::SetVolume(PlayHandle handle, float volume, float fadeTime) {
    if (FindPlayObject(handle)) QueueKind(kSoundRequestVolume, handle, -1, volume, fadeTime);
}

void CSoundManager::SetGroupPlayVolume(uint32_t group, float volume, float fadeTime) {
    for (uint32_t i = 0; i < m_playCapacity; ++i)
        if (m_plays[i].state != 0 && m_plays[i].group == group)
            QueueKind(kSoundRequestVolume, m_plays[i].handle, -1, volume, fadeTime);
}

void CSoundManager::SetAllPlayVolume(float volume, float fadeTime) {
    QueueKind(kSoundRequestVolume, 0, -1, volume, fadeTime);
}

void CSoundManager::SetSendLevel(PlayHandle handle, float level) {
    QueueKind(kSoundRequestSendLevel, handle, -1, level, 0.0f);
}

void CSoundManager::SetListener(const float (&position)[3], const float (&front)[3]) {
    if (CueData* request = AddCueRequest()) {
        request->kind = kSoundRequestListener;
        std::memcpy(request->payload.listener.position, position, sizeof position);
        std::memcpy(request->payload.listener.front, front, sizeof front);
    }
}

void CSoundManager::SetPlayPoint(PlayHandle handle, const SOUND_POINT& point) {
    if (CueData* request = AddCueRequest()) {
        request->handle = handle;
        request->kind = kSoundRequestPoint;
        request->payload.point = PointPayload{point, 0};
    }
}

// Goes straight to the controller, ahead of anything queued. A play that has not started has a
// null voice, for which the controller does nothing.
void CSoundManager::SetPlayPoints(PlayHandle handle, const SOUND_POINT* points, uint32_t count) {
    if (PlayObject* play = FindPlayObject(handle)) m_controller->SetPoints(play->voice, points, count);
}

void CSoundManager::SetPlay3dSettings(PlayHandle handle, const SOUND_3D_SETTINGS& settings, uint8_t flags) {
    if (PlayObject* play = FindPlayObject(handle)) m_controller->Set3dSettings(play->voice, settings, flags);
}

// ---- Mixing --------------------------------------------------------------------------------

float CSoundManager::GroupFactor(uint32_t group) const {
    // The factor is the group's volume times that of its category: 0.8 in a category at 0.5 gives
    // 0.4. An unknown group, or a group without a valid category, counts as 1 and so leaves the
    // volume alone.
    if (group >= m_groupCount) return 1.0f;
    const int32_t category = m_groups[group].category;
    const float categoryVolume =
        category >= 0 && static_cast<uint32_t>(category) < m_categoryCount ? m_categories[category] : 1.0f;
    return m_groups[group].volume * categoryVolume;
}

void CSoundManager::SetMasterVolume(float volume) {
    m_masterVolume = std::clamp(volume, 0.0f, 1.0f);
    // The new factor reaches the sounding voices when the queue runs. The value -1 leaves the
    // volume of each play as it is.
    QueueKind(kSoundRequestVolume, 0, -1, -1.0f, 0.0f);
}

// std::clamp hands a NaN back unchanged, because both of its comparisons are false, and the
// product for every ducked voice would then be NaN. A NaN differs from itself, which is what the
// test uses.
void CSoundManager::SetDuckVolume(float volume) {
    // Not a number is no duck.
    m_duckVolume = volume == volume ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    QueueKind(kSoundRequestVolume, 0, -1, -1.0f, 0.0f);
}

void CSoundManager::SetCategoryVolume(uint32_t category, float volume) {
    if (category >= m_categoryCount) return;
    m_categories[category] = std::clamp(volume, 0.0f, 1.0f);
    QueueKind(kSoundRequestVolume, 0, -1, -1.0f, 0.0f);
}

float CSoundManager::GetCategoryVolume(uint32_t category) const {
    return category < m_categoryCount ? m_categories[category] : 1.0f;
}

// The volume is stored without a clamp, unlike the master and category volumes, so a value above 1
// raises the group.
void CSoundManager::SetGroupVolume(uint32_t group, float volume) {
    if (group >= m_groupCount) return;
    m_groups[group].volume = volume;
    QueueKind(kSoundRequestVolume, 0, static_cast<int32_t>(group), -1.0f, 0.0f);
}

float CSoundManager::GetGroupVolume(uint32_t group) const {
    // Returns the group's volume with its category already multiplied in, so the result can differ
    // from what SetGroupVolume stored.
    return group < m_groupCount ? GroupFactor(group) : 1.0f;
}

void CSoundManager::SetGroupCategory(uint32_t group, uint32_t category) {
    if (group >= m_groupCount || category >= m_categoryCount) return;
    m_groups[group].category = static_cast<int32_t>(category);
    QueueKind(kSoundRequestVolume, 0, static_cast<int32_t>(group), -1.0f, 0.0f);
}

// Group -1 sets every group, and the same number then serves as the request's filter, where it
// also means all. Anything below -1 or beyond the last group is refused.
void CSoundManager::SetGroupSendBase(int32_t group, float level) {
    if (group < -1 || (group >= 0 && static_cast<uint32_t>(group) >= m_groupCount)) return;
    for (uint32_t i = 0; i < m_groupCount; ++i)
        if (group < 0 || static_cast<uint32_t>(group) == i) m_groups[i].sendBase = level;
    QueueKind(kSoundRequestSendLevel, 0, group, -1.0f, 0.0f);
}

float CSoundManager::GetGroupSendBase(uint32_t group) const {
    return group < m_groupCount ? m_groups[group].sendBase : 0.0f;
}

// Nothing is queued: pitch is worked out in StartPlay, so a new factor is heard in plays started
// from then on and not in voices already sounding. The same goes for SetGroupPitch.
void CSoundManager::SetPitchFactor(float factor) {
    m_pitchFactor = std::clamp(factor, 0.5f, 2.0f);
}

void CSoundManager::SetGroupPitch(uint32_t group, float factor) {
    if (group < m_groupCount) m_groups[group].pitch = factor;
}

float CSoundManager::GetGroupPitch(uint32_t group) const {
    return group < m_groupCount ? m_groups[group].pitch : 1.0f;
}

void CSoundManager::SetAcfCategoryVolume(const char* name, float volume) {
    if (m_controller) m_controller->SetCategoryVolume(name, volume);
}

// Answers 0 for a name the controller does not know, whereas GetCategoryVolume answers 1 for an
// unknown category.
float CSoundManager::GetAcfCategoryVolume(const char* name) const {
    float volume = 0.0f;
    if (m_controller == nullptr || !m_controller->GetCategoryVolume(name, &volume)) return 0.0f;
    return volume;
}

// ---- Requests ------------------------------------------------------------------------------

void CSoundManager::StartPlay(PlayObject& play, CueData& request) {
    const SOUND_PLAY_PARAM& payload = request.payload.play;
    // The bank is used without a null test, because RunForPlay has just made sure that it exists
    // and is not loading.
    const CResSound* bank = FindBank(play.bankKey);
    SOUND_PLAY_PARAM params = payload;
    const float factor = GroupFactor(play.group);
    params.volume = payload.volume * factor * play.volume * m_masterVolume * DuckFactor(play);
    params.pitch = payload.pitch * GetGroupPitch(play.group) * m_pitchFactor;
    // The object exists from Play on, so a pause for all plays that was queued ahead of this
    // request has already marked it. Such a play has to start paused, or the pause would be lost.
    params.startPaused = payload.startPaused || play.paused ? 1 : 0;
    // The group's base and the play's own level add up and are capped at 1: 0.7 and 0.5 give 1.0,
    // not 1.2.
    params.sendLevel = std::min(GetGroupSendBase(play.group) + play.sendLevel, 1.0f);
    play.voice = m_controller->Play(play.cueKey, bank->sheet, params);
    if (play.voice != nullptr) {
        play.state = kObjectPlaying;
        if (m_playStartHook != nullptr) m_playStartHook(play.cueKey, play.bankKey, params.volume);
    } else {
        // No voice was given. The mark makes the remaining requests for this handle end at once,
        // and Update frees the object because a null voice reports ended.
        play.cancelled = 1;
    }
}

void CSoundManager::ApplyVolume(PlayObject& play, const CueData& request) {
    // A play without a voice is skipped, and its stored volume stays too. A change of the mix is
    // not lost by this, since StartPlay reads the current factors.
    if (play.voice == nullptr || !sound_manager_detail::PassesFilter(request.groupFilter, play)) return;
    if (request.payload.level.value >= 0.0f) play.volume = request.payload.level.value;
    m_controller->SetVolume(play.voice, GroupFactor(play.group) * play.volume * m_masterVolume * DuckFactor(play),
                            request.payload.level.fadeTime);
}

void CSoundManager::ApplySend(PlayObject& play, const CueData& request) {
    if (play.voice == nullptr || !sound_manager_detail::PassesFilter(request.groupFilter, play)) return;
    if (request.payload.level.value >= 0.0f) play.sendLevel = request.payload.level.value;
    m_controller->SetSendLevel(play.voice, std::min(GetGroupSendBase(play.group) + play.sendLevel, 1.0f));
}

// One request aimed at one play object: true when done.
bool CSoundManager::RunForPlay(CueData& request, PlayObject& play) {
    const uint32_t kind = request.kind;
    // These kinds need the bank. If it is gone the request is dropped, and if it is loading the
    // request stays in the queue. Stop and point requests act on the voice alone and skip this
    // check.
    if (kind == kSoundRequestPlay || kind == kSoundRequestPause || kind == kSoundRequestResume ||
        kind == kSoundRequestVolume || kind == kSoundRequestSendLevel) {
        const CResSound* bank = FindBank(play.bankKey);
        if (bank == nullptr) return true;
        if (m_controller->IsCueSheetLoading(bank->sheet)) return false;
    }
    switch (kind) {
        case kSoundRequestPlay:
            StartPlay(play, request);
            return true;
        case kSoundRequestStop:
            // A stop stays queued until the sound has ended. While the voice is already stopping
            // it is left alone, so that a running fade is not started again. Once Update has freed
            // the play object, the handle is no longer found and the request goes.
            switch (m_controller->GetStatus(play.voice)) {
                case kSoundEnded:
                    play.cancelled = 1;
                    return true;
                case kSoundStopping:
                    return false;
                default:
                    m_controller->Stop(play.voice, &request.payload.stop);
                    return false;
            }
        case kSoundRequestPause:
            if (play.voice) m_controller->Pause(play.voice);
            // Noted even without a voice, so that StartPlay can honour it. The stop timer also
            // stands still while this is set.
            play.paused = 1;
            return true;
        case kSoundRequestResume:
            if (play.voice) m_controller->Resume(play.voice);
            play.paused = 0;
            return true;
        case kSoundRequestVolume:
            ApplyVolume(play, request);
            return true;
        case kSoundRequestSendLevel:
            ApplySend(play, request);
            return true;
        case kSoundRequestPoint:
            m_controller->SetPoint(play.voice, request.payload.point.point, request.payload.point.index);
            return true;
        default:
            return true;
    }
}

namespace sound_manager_detail {
// The kinds with a handler; a record of any other kind is removed unrun.
constexpr uint32_t kHandledKinds[] = {kSoundRequestPlay,   kSoundRequestStop,   kSoundRequestPause,
                                      kSoundRequestResume, kSoundRequestListener, kSoundRequestVolume,
                                      kSoundRequestSendLevel, kSoundRequestPoint};
bool IsHandledKind(uint32_t kind) {
    return std::find(std::begin(kHandledKinds), std::end(kHandledKinds), kind) != std::end(kHandledKinds);
}
}  // namespace sound_manager_detail

// Runs one queued request and tells Update whether to remove it: true when it is done or has no
// target left, false to keep it for the next Update.
bool CSoundManager::RunRequest(CueData& request) {
    if (!sound_manager_detail::IsHandledKind(request.kind)) return true;
    if (request.kind == kSoundRequestListener) {
        m_controller->SetListener(request.payload.listener.position, request.payload.listener.front);
        return true;
    }
    if (request.handle != 0) {
        PlayObject* play = FindPlayObject(request.handle);
        if (play == nullptr || play->cancelled) return true;
        return RunForPlay(request, *play);
    }
    // Handle 0: every play object, for the kinds that reach all of them.
    if (request.kind == kSoundRequestPause || request.kind == kSoundRequestResume ||
        request.kind == kSoundRequestVolume || request.kind == kSoundRequestSendLevel) {
        // One pass over the plays and the request is finished, whatever the single results were.
        // Keeping it would apply the same change again in each later Update.
        for (uint32_t i = 0; i < m_playCapacity; ++i) {
            PlayObject& play = m_plays[i];
            if (play.state == 0 || play.cancelled) continue;
            // A bank that is gone or still loading skips that play; the request is done.
            const CResSound* bank = FindBank(play.bankKey);
            if (bank == nullptr || m_controller->IsCueSheetLoading(bank->sheet)) continue;
            RunForPlay(request, play);
        }
    }
    return true;
}

// Meant to be called once per frame with the seconds since the last call. Requests run first so
// that new voices exist and stops are under way when the plays are checked, and the banks come
// after both.
void CSoundManager::Update(float elapsed) {
    if (m_plays == nullptr || m_controller == nullptr) return;
    // 1. Requests, in queue order; a handler may queue more, which run in this walk too.
    int32_t previous = -1;
    int32_t slot = m_requestHead;
    while (slot >= 0) {
        if (RunRequest(m_requests[slot].data)) {
            // Read after the handler ran, so that records it appended are reached, and before the
            // removal, which reuses the link for the free list.
            const int32_t next = m_requests[slot].next;
            RemoveRequest(slot, previous);
            slot = next;
        } else {
            previous = slot;
            slot = m_requests[slot].next;
        }
    }
    // 2. Plays.
    for (uint32_t i = 0; i < m_playCapacity; ++i) {
        PlayObject& play = m_plays[i];
        if (play.state == 0) continue;
        const uint32_t status = m_controller->GetStatus(play.voice);
        // This frees cancelled plays as well as finished sounds, because a play that never got a
        // voice has a null one, and its status is 0, ended. From here on the handle is no longer
        // found.
        if (status == kSoundEnded) {
            m_controller->ResetVoice(play.voice);
            play = PlayObject{};
            continue;
        }
        m_controller->UpdateVoice(play.voice);
        // The timer runs only while the voice really sounds. With 0.05 left and steps of 0.02 it
        // goes to 0.03, 0.01 and -0.01, so the stop is queued on the third Update and carried out
        // by the next one.
        if (play.timedStop && status == kSoundPlaying && !play.paused) {
            if (play.stopTimer > 0.0f) play.stopTimer -= elapsed;
            if (play.stopTimer <= 0.0f) {
                // When no record is free the timer stays at or below 0, so the next Update tries
                // again.
                if (CueData* request = AddCueRequest()) {
                    request->handle = play.handle;
                    request->kind = kSoundRequestStop;
                    request->payload.stop = SOUND_STOP_PARAM{};
                }
            }
        }
    }
    // 3. Banks: each one's loading step. A loading sheet is handed to the thread once (or, with
    // no thread, offered to the completion here); a bank in the hand-over is never released. The
    // marks clear once the thread has finished everything it was handed.
    const bool threaded = IsThreadStarted();
    // Read once before the loop, so sheets posted further down do not affect it. The acquire load
    // pairs with the thread's subtraction and makes what it wrote to the sheets visible here.
    const bool idle = m_pending.load(std::memory_order_acquire) == 0;
    bool posted = false;
    for (uint32_t i = 0; i < m_bankCapacity; ++i) {
        CResSound& bank = m_banks[i];
        if (!bank.used) continue;
        // The marks clear together, so a finished bank stays protected until the whole batch is
        // done. A sheet that is still loading after that is handed over again just below.
        if (idle) bank.posted = 0;
        m_controller->UpdateCueSheet(bank.sheet);
        const bool loading = m_controller->IsCueSheetLoading(bank.sheet);
        if (loading && !bank.posted) {
            if (threaded) {
                // The call stands on the left of the or. The other way round, the first posted
                // bank would keep all later ones from being posted in this pass.
                posted = PostToThread(bank) || posted;
            } else {
                m_controller->CompleteCueSheet(bank.sheet);
            }
        }
        // Uses the loading state from before the completion above, so a sheet completed in this
        // pass is judged in the next Update, after UpdateCueSheet has seen it again.
        if (bank.posted || loading) continue;
        // Reached by banks nobody wants and by sheets that are neither loading nor loaded. The
        // latter lose one reference per Update: with three references the bank is dropped on the
        // third pass.
        if (bank.references == 0 || !m_controller->IsCueSheetLoaded(bank.sheet)) {
            if (bank.references > 0) --bank.references;
            if (bank.references == 0) DropBank(bank);
        }
    }
    // Signalled once, after the loop, since the thread empties the whole list each time it wakes.
    if (posted) SignalEvent(m_wake);
    // Comes last, when all changes to voices and banks of this frame have been passed to the
    // controller.
    m_controller->EndFrame();
}

}  // namespace varo
