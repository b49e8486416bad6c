// The device core: the live-object list (in shards, each with a lock; references are atomic), injected
// failures, shut-down with its leak report, and the creation of shaders, input layouts, state
// objects, queries and deferred contexts. Resources and views are in device_resources.cpp.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/gfx/gfx_backend_internal.h"
#include "platform/gfx/gfx_context.h"
#include "platform/gfx/gfx_device.h"
#include "platform/gfx/gfx_factory.h"
#include "platform/gfx/gfx_format.h"
#include "platform/gfx/vk/vk_backend.h"

namespace plat::gfx {

namespace {

// Shared by the whole process: a hook set here serves every device's shut-down, and while it is
// null PrintLeakReport is used instead.
std::atomic<LeakReportHook> g_leakHook{nullptr};
std::atomic<uint32_t> g_nextShard{0};
// The shard index this thread uses, with ~0u until OwnShard first needs one. The index belongs to
// the thread and not to a device, so the same number picks a shard in whichever device the thread
// is using.
thread_local uint32_t t_shard = ~0u;
// The shards held by live threads, a bit each. A new thread takes a free one, so threads that
// run at once share no shard's lock and list however many threads came and went before them;
// only past kLiveShards live creating threads do they share again (round robin).
std::atomic<uint32_t> g_shardsInUse{0};
// Ties a bit of g_shardsInUse to the life of a thread: the destructor runs at thread exit and
// clears the bit, so a later thread can take the shard. A bit of 0 means the thread shares a shard
// it does not hold, and then nothing is cleared.
struct ShardHold {
    uint32_t bit = 0;
    ~ShardHold() {
        if (bit != 0) g_shardsInUse.fetch_and(~bit, std::memory_order_acq_rel);
    }
};
thread_local ShardHold t_shardHold;
// Numbers devices from 1 (the constructor adds one to the old value), which leaves 0 free to mean
// no device in IdBlock.
std::atomic<uint64_t> g_deviceSerial{0};

// A run of object ids, next up to but not including end, that one thread hands out without
// touching shared state. The serial says which device the run came from.
struct IdBlock {
    uint64_t serial = 0;  // the device's; 0 for none
    uint32_t next = 0;
    uint32_t end = 0;
};
thread_local IdBlock t_ids;

void PrintLeakReport(const LeakReport& report) {
    std::fprintf(stderr, "gfx: %zu object(s) alive at device shut-down\n", report.objects.size());
    for (const LiveObjectInfo& info : report.objects) {
        std::fprintf(stderr, "gfx:   %s #%u refs %u %s\n", ObjectTypeName(info.type), info.id, info.refs,
                     info.name.c_str());
    }
}

// Maps a stage to its object type. A value outside the enum falls out of the switch and gives
// kCount, which CreateShader refuses, so a stage cast from a bad number does no harm.
ObjectType ShaderType(Stage stage) {
    switch (stage) {
        case Stage::kVertex:
            return ObjectType::kVertexShader;
        case Stage::kGeometry:
            return ObjectType::kGeometryShader;
        case Stage::kPixel:
            return ObjectType::kPixelShader;
        case Stage::kCompute:
            return ObjectType::kComputeShader;
    }
    return ObjectType::kCount;
}

// Takes the raw number because a sampler keeps its comparison as one. Zero fails here, and
// CreateSamplerState lets it through separately for filters that do not compare.
bool IsComparison(uint8_t v) {
    return v >= 1 && v <= 8;
}
bool IsStencilOp(StencilOp op) {
    return static_cast<uint8_t>(op) >= 1 && static_cast<uint8_t>(op) <= 8;
}
bool IsBlendOp(BlendOp op) {
    return static_cast<uint8_t>(op) >= 1 && static_cast<uint8_t>(op) <= 5;
}

// Accepts 1 to 19 without 12 and 13, which are a gap in the range. With alpha set six more values
// are barred, so 3 passes as a colour factor and fails as an alpha factor.
bool IsBlendFactor(Blend b, bool alpha) {
    const uint8_t v = static_cast<uint8_t>(b);
    if (v < 1 || v > 19 || v == 12 || v == 13) return false;
    // The alpha factors cannot name colour channels.
    if (alpha && (v == 3 || v == 4 || v == 9 || v == 10 || v == 16 || v == 17)) return false;
    return true;
}

bool IsFiniteFloat(float f) {
    return std::isfinite(f);
}

// A name is a letter or underscore followed by letters, digits or underscores, 31 characters at
// most. Null and empty names fail.
bool IsSemanticName(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    size_t length = 0;
    for (; name[length] != '\0'; ++length) {
        const char c = name[length];
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
                        (length > 0 && c >= '0' && c <= '9');
        // The length is tested while a character is still at hand, so a name of 31 characters ends
        // the loop normally and a 32nd character, at index 31, is refused. The scan therefore
        // stops early on a very long string.
        if (!ok || length >= 31) return false;
    }
    return true;
}

// Compares without regard to ASCII case, so "Position" matches "POSITION". The folding is done by
// hand and does not depend on the locale.
bool SameSemantic(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

void SetLeakReportHook(LeakReportHook hook) {
    g_leakHook.store(hook);
}

uint32_t LeakReport::Count(ObjectType type) const {
    uint32_t n = 0;
    for (const LiveObjectInfo& info : objects) n += info.type == type ? 1 : 0;
    return n;
}

// The immediate context is made here, before any back end exists; AttachBackend gives it the back
// end pointer later. It is owned by m_immediate and not by its reference count, which is why
// Destroy treats it apart.
Device::Device(const DeviceSetting& setting)
    : m_setting(setting), m_serial(g_deviceSerial.fetch_add(1, std::memory_order_relaxed) + 1) {
    for (QueryScript& script : m_queryDefaults) script = {};
    m_immediate.reset(new Context(this, false));
    m_immediate->m_log.SetLimit(setting.immediateLogLimit);
}

// Shutdown still uses the immediate context, so that is freed after it. If the owner has already
// called Shutdown, this second call returns at once.
Device::~Device() {
    Shutdown();
    m_immediate.reset();
}

// Empties the device and returns what was still alive, newest id first. Only the first call does
// the work; later calls get an empty report. From the exchange on, BeginCreate answers
// kDeviceLost.
LeakReport Device::Shutdown() {
    LeakReport report;
    if (m_shutDown.exchange(true, std::memory_order_acq_rel)) return report;
    // The immediate context lets go of what it holds before the live lists are read, so objects
    // kept alive by it alone are destroyed in the normal way and not reported as leaks. This must
    // come before m_tearingDown is set, since Destroy does nothing after that.
    m_immediate->ClearState();
    m_immediate->ClearLog();
    m_immediate->DropMaps();
    std::vector<Object*> left;
    {
        // All shards are locked together so that the list is one moment's picture. Each place that
        // holds several shard locks takes them in array order, which keeps two such callers from
        // deadlocking.
        for (LiveShard& shard : m_live) shard.mutex.lock();
        left = CollectLive();
        for (Object* o : left)
            report.objects.push_back({o->GetType(), o->GetId(), o->GetRefCount(), o->GetDebugName()});
        // The lists are emptied while still locked, so a later count or listing finds nothing and
        // does not walk into objects about to be deleted. From here the vector alone knows them.
        for (LiveShard& shard : m_live) {
            shard.head = nullptr;
            for (uint32_t& count : shard.counts) count = 0;
        }
        for (LiveShard& shard : m_live) shard.mutex.unlock();
    }
    if (!report.empty()) {
        // Reporting happens with no shard lock held, so a hook may call the device's counting and
        // listing methods, which take those locks.
        const LeakReportHook hook = g_leakHook.load();
        (hook != nullptr ? hook : PrintLeakReport)(report);
    }
    // What is left is freed at once; objects then skip the references they hold on each other.
    if (m_backend != nullptr) {
        // The back end finishes its outstanding work first, then gives up its side of each object
        // while the objects are still whole.
        m_backend->WaitIdle();
        for (Object* object : left) m_backend->OnDestroy(object);
    }
    // Deleting one object can release another in the same vector. With this flag set, Destroy
    // returns early, so such a release does not delete an object that this loop will delete
    // itself.
    m_tearingDown.store(true, std::memory_order_release);
    for (Object* object : left) delete object;
    // Memory that other threads handed back is still waiting in the shards and is freed now. The
    // credits go to zero along with m_resourceBytes below, because GetStats subtracts the one from
    // the other.
    for (LiveShard& shard : m_live) {
        FreePending(shard);
        std::lock_guard<std::mutex> lock(shard.mutex);
        shard.credit = 0;
    }
    // The leftovers did not pass through Unlink, so their bytes were not returned one by one; the
    // count is set to zero as a whole.
    m_resourceBytes.store(0);
    if (m_adapter != nullptr) {
        m_adapter->Release();
        m_adapter = nullptr;
    }
    return report;
}

// The caller must hold every shard's lock. The sort by falling id gives an order that does not
// depend on shards; across threads it is not strictly the order of creation, since ids are dealt
// in blocks.
std::vector<Object*> Device::CollectLive() const {
    std::vector<Object*> all;
    for (const LiveShard& shard : m_live) {
        for (Object* o = shard.head; o != nullptr; o = o->m_next) all.push_back(o);
    }
    std::sort(all.begin(), all.end(),
              [](const Object* a, const Object* b) { return a->GetId() > b->GetId(); });
    return all;
}

// Ids are unique within a device but may have gaps: a thread takes kIdBlock of them at a time, and
// what it has not used is dropped when it turns to another device or ends. This leaves one shared
// atomic step per block.
uint32_t Device::NextObjectId() {
    // Comparing serials, not device addresses, keeps a new device that lands at an old one's
    // address from going on with the old block.
    if (t_ids.serial != m_serial || t_ids.next == t_ids.end) {
        const uint32_t first = m_nextId.fetch_add(kIdBlock, std::memory_order_relaxed);
        t_ids = {m_serial, first, first + kIdBlock};
    }
    return t_ids.next++;
}

// Frees the blocks that FreeObject queued on this shard. Their destructors have already run, so
// only raw memory is released. No lock is needed.
void Device::FreePending(LiveShard& shard) {
    if (shard.pendingFree.load(std::memory_order_relaxed) == nullptr) return;
    // The whole chain is taken in one exchange, so two callers cannot free the same block and no
    // single-node pop can be confused by a reused address. Acquire pairs with the release in
    // FreeObject, which makes the links visible.
    void* block = shard.pendingFree.exchange(nullptr, std::memory_order_acquire);
    uint32_t freed = 0;
    while (block != nullptr) {
        // The link sits in the block's own first bytes and has to be read before the block is
        // freed.
        void* next = *static_cast<void**>(block);
        ::operator delete(block);
        block = next;
        ++freed;
    }
    shard.pendingCount.fetch_sub(freed, std::memory_order_relaxed);
}

// Frees an object that is already unlinked. On the creator's shard, or when that shard's queue is
// full, it is deleted directly; otherwise its memory is passed back for the creating side to free
// in Register. The limit is soft, since the count is read and raised separately from the push.
void Device::FreeObject(Object* object) {
    LiveShard& shard = m_live[object->m_shard];
    if (object->m_shard == t_shard || shard.pendingCount.load(std::memory_order_relaxed) >= kPendingLimit) {
        delete object;
        return;
    }
    // The destructor runs now, on the releasing thread, so references the object holds are not
    // delayed; only the storage waits. After this line the object's fields must not be read.
    object->~Object();
    void* block = object;
    void* head = shard.pendingFree.load(std::memory_order_relaxed);
    do {
        *static_cast<void**>(block) = head;
    } while (!shard.pendingFree.compare_exchange_weak(head, block, std::memory_order_release,
                                                      std::memory_order_relaxed));
    shard.pendingCount.fetch_add(1, std::memory_order_relaxed);
}

// Puts a new object at the head of the calling thread's shard. m_shard is recorded because the
// last release may come from another thread, and Destroy must then find this same list and lock.
void Device::Register(Object* object) {
    LiveShard& shard = OwnShard();
    object->m_shard = static_cast<uint8_t>(t_shard);
    // Draining here, before the lock, bounds the queue: a thread that creates also reclaims what
    // others released for it.
    FreePending(shard);
    std::lock_guard<std::mutex> lock(shard.mutex);
    object->m_prev = nullptr;
    object->m_next = shard.head;
    if (shard.head != nullptr) shard.head->m_prev = object;
    shard.head = object;
    ++shard.counts[static_cast<uint32_t>(object->GetType())];
    ++shard.created;
}

// Takes an object out of its shard's books: list, count, kept states and bytes. The caller holds
// the shard's lock, and the object must still be whole, as its type and size are read here.
void Device::Unlink(LiveShard& shard, Object* object) {
    if (object->m_prev != nullptr) object->m_prev->m_next = object->m_next;
    if (object->m_next != nullptr) object->m_next->m_prev = object->m_prev;
    if (shard.head == object) shard.head = object->m_next;
    --shard.counts[static_cast<uint32_t>(object->GetType())];
    if (StateKind(object->GetType()) < kStateKinds) ForgetState(shard, object);
    if (object->GetType() == ObjectType::kBuffer || object->GetType() == ObjectType::kTexture) {
        ReturnBytes(shard, static_cast<Resource*>(object)->GetByteSize());
    }
}

// Removes a state from the shard's kept list, closing the gap so the order from oldest to newest
// stays. Finding nothing is normal, since PublishState may have pushed the state out earlier. The
// lock must be held.
void Device::ForgetState(LiveShard& shard, Object* object) {
    const uint32_t kind = StateKind(object->GetType());
    Object** const kept = shard.states[kind];
    const uint32_t count = shard.stateCounts[kind];
    for (uint32_t i = count; i-- > 0;) {
        if (kept[i] != object) continue;
        std::copy(kept + i + 1, kept + count, kept + i);
        kept[count - 1] = nullptr;
        shard.stateCounts[kind] = static_cast<uint8_t>(count - 1);
        return;
    }
}

// Returns an existing state with an equal description if this shard still keeps one, else makes
// and keeps a new one. The kept list holds plain pointers without references; they stay valid
// because Unlink removes the entry under the same lock before the object is freed. Equal states
// made by threads on different shards are separate objects.
template <typename T, typename Desc>
Result Device::PublishState(const Desc& desc, T** out) {
    LiveShard& shard = OwnShard();
    const uint32_t kind = StateKind(T::kType);
    {
        std::lock_guard<std::mutex> lock(shard.mutex);
        Object** const kept = shard.states[kind];
        for (uint32_t i = shard.stateCounts[kind]; i-- > 0;) {
            T* state = static_cast<T*>(kept[i]);
            if (!(state->GetDesc() == desc)) continue;
            // A state whose last reference has just gone is on its way out: make a new one.
            uint32_t refs = state->m_refs.load(std::memory_order_relaxed);
            // A reference is added only to a count that is not zero. A plain increment could raise
            // 0 to 1 after the last release had already begun to destroy the state.
            while (refs != 0 && !state->m_refs.compare_exchange_weak(refs, refs + 1, std::memory_order_relaxed)) {
            }
            if (refs == 0) break;
            *out = state;
            return Result::kOk;
        }
    }
    T* const state = new T(this, desc);
    // Register takes the shard's lock itself, so it is called between the two locked blocks; the
    // mutex is not recursive.
    Register(state);
    {
        std::lock_guard<std::mutex> lock(shard.mutex);
        Object** const kept = shard.states[kind];
        uint32_t count = shard.stateCounts[kind];
        // When the list is full the oldest entry is shifted out. That state lives on for its
        // holders and is merely no longer offered for sharing.
        if (count == kStatesKept) {
            std::copy(kept + 1, kept + count, kept);
            --count;
        }
        kept[count] = state;
        shard.stateCounts[kind] = static_cast<uint8_t>(count + 1);
    }
    *out = state;
    return Result::kOk;
}

// Lets the back end build its side of a new object. On failure the bytes reserved for a buffer or
// texture go back and the object is deleted without Unlink, so this must run before the object is
// in a live list.
Result Device::BackendCreate(Object* object) {
    const Result r = m_backend->OnCreate(object);
    if (Succeeded(r)) return r;
    if (object->GetType() == ObjectType::kBuffer || object->GetType() == ObjectType::kTexture)
        ReturnBytes(static_cast<Resource*>(object)->GetByteSize());
    m_failed.fetch_add(1);
    delete object;
    return r;
}

BackendStats Device::GetBackendStats() const {
    BackendStats stats;
    if (m_backend != nullptr) m_backend->GetStats(&stats);
    return stats;
}

// The second half of destruction, run with no shard lock held. The back end is told while the
// object is intact, and a command list's log is moved out first so that its storage can serve a
// later recording.
void Device::Finish(Object* object) {
    if (m_backend != nullptr) m_backend->OnDestroy(object);
    if (object->GetType() == ObjectType::kCommandList)
        KeepSpareLog(std::move(static_cast<CommandList*>(object)->m_log));
    FreeObject(object);
}

// Reached when an object's last reference goes. Unlinking is done under the shard's lock and the
// rest outside it, because freeing an object can release others and so come back here for the same
// lock.
void Device::Destroy(Object* object) {
    if (object == m_immediate.get()) {  // the device's own: a stray release changes nothing
        object->m_refs.store(1);
        return;
    }
    if (m_tearingDown.load(std::memory_order_acquire)) return;
    {
        LiveShard& shard = m_live[object->m_shard];
        std::lock_guard<std::mutex> lock(shard.mutex);
        Unlink(shard, object);
    }
    Finish(object);
}

// Does the work of Destroy for many objects but takes a lock once per run of neighbours from one
// shard: shards 2, 2, 2, 5 cost two locks instead of four. The immediate context and the tear-down
// case go through Destroy.
void Device::DestroyMany(Object* const* objects, size_t count) {
    size_t first = 0;
    while (first < count) {
        if (objects[first] == m_immediate.get() || m_tearingDown.load(std::memory_order_acquire)) {
            Destroy(objects[first++]);
            continue;
        }
        const uint8_t index = objects[first]->m_shard;
        LiveShard& shard = m_live[index];
        size_t end = first;
        {
            std::lock_guard<std::mutex> lock(shard.mutex);
            // The first object passes these tests by the check above, so the run holds at least
            // one object and the outer loop moves on.
            while (end < count && objects[end]->m_shard == index && objects[end] != m_immediate.get()) {
                Unlink(shard, objects[end]);
                ++end;
            }
        }
        // Finishing waits until the lock is gone, for the same reason as in Destroy.
        for (; first < end; ++first) Finish(objects[first]);
    }
}

// Takes in the log of a dying command list. It is cleared before m_spareMutex is taken, since
// dropping its references may destroy objects, and a command list among them would come back here.
void Device::KeepSpareLog(CommandLog&& log) {
    CommandLog kept(std::move(log));
    kept.Clear();  // the references it holds go now, as when the list is freed
    const CommandLog::Capacity held = kept.GetCapacity();
    if (held.commands > kSpareLogRoom.commands || held.objects > kSpareLogRoom.objects ||
        held.bytes > kSpareLogRoom.bytes) {
        // Every later recording would be given this room: a recording this large is let go
        // instead, and said once, rather than growing what each frame reserves.
        static std::atomic<bool> said{false};
        if (!said.exchange(true)) {
            std::fprintf(stderr,
                         "gfx: a command list of room for %zu calls, %zu objects and %zu bytes is past "
                         "the room kept for recordings (%zu, %zu, %zu); its storage is freed, not kept\n",
                         held.commands, held.objects, held.bytes, kSpareLogRoom.commands,
                         kSpareLogRoom.objects, kSpareLogRoom.bytes);
        }
        return;
    }
    std::lock_guard<std::mutex> lock(m_spareMutex);
    // The room is the largest seen in each measure on its own: logs of 10 calls with 50 objects
    // and 30 calls with 20 objects give room for 30 calls and 50 objects.
    const CommandLog::Capacity before = m_logRoom;
    m_logRoom.commands = std::max(m_logRoom.commands, held.commands);
    m_logRoom.objects = std::max(m_logRoom.objects, held.objects);
    m_logRoom.bytes = std::max(m_logRoom.bytes, held.bytes);
    // The spares grow with the room at once, here, rather than when one is next taken: which
    // spare a finishing list takes depends on how the contexts' lists interleave, so growing at
    // the take would grow the heap at frames that differ from run to run.
    if (m_logRoom.commands != before.commands || m_logRoom.objects != before.objects ||
        m_logRoom.bytes != before.bytes) {
        for (CommandLog& spare : m_spareLogs) spare.Reserve(m_logRoom);
    }
    if (m_spareLogs.size() < kSpareLogs) {
        kept.Reserve(m_logRoom);
        m_spareLogs.push_back(std::move(kept));
    }
}

CommandLog Device::TakeSpareLog() {
    // With no spare to hand the log stays this fresh one, so the caller gets a usable log in
    // either case.
    CommandLog log(true);
    CommandLog::Capacity room;
    {
        std::lock_guard<std::mutex> lock(m_spareMutex);
        room = m_logRoom;
        if (!m_spareLogs.empty()) {
            log = std::move(m_spareLogs.back());
            m_spareLogs.pop_back();
            log.SetLimit(SIZE_MAX);
        }
    }
    // Reserving happens outside the lock. A spare was already grown to the room of its time, so
    // this mainly matters for a fresh log.
    log.Reserve(room);
    return log;
}

// Refreshes the number of injections still to fire, which BeginCreate reads without a lock. The
// caller holds m_mutex and must call this after each change to a count, or creations would miss an
// armed entry.
void Device::NoteInjections() {
    uint32_t armed = 0;
    for (const Injection& injection : m_injections) armed += injection.count != 0 ? 1 : 0;
    m_injectionsArmed.store(armed, std::memory_order_release);
}

// The gate each creation passes after its arguments have been checked, so a bad call does not use
// up an injected failure. It refuses after shut-down and otherwise fires the first injection that
// matches.
Result Device::BeginCreate(ObjectType type) {
    if (m_shutDown.load(std::memory_order_acquire)) {
        m_failed.fetch_add(1, std::memory_order_relaxed);
        return Result::kDeviceLost;
    }
    // The usual case ends here, with no injection armed and m_mutex untouched.
    if (m_injectionsArmed.load(std::memory_order_acquire) == 0) return Result::kOk;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Injection& injection : m_injections) {
        // An entry of type kCount matches any type. Spent entries stay in the list with a count of
        // 0 and are passed over.
        if (injection.count == 0 || (injection.type != type && injection.type != ObjectType::kCount))
            continue;
        --injection.count;
        NoteInjections();
        m_failed.fetch_add(1, std::memory_order_relaxed);
        return injection.result;
    }
    return Result::kOk;
}

// Adds the bytes to the shared count if the budget allows, and changes nothing if not.
bool Device::TakeFromBudget(uint64_t bytes) {
    uint64_t current = m_resourceBytes.load(std::memory_order_relaxed);
    do {
        // Written as a subtraction so that a huge request cannot overflow. With a budget of 100
        // and 90 in use, a request for 20 compares 90 with 80 and is refused; one for 10 compares
        // 90 with 90 and passes.
        if (bytes > m_setting.memoryBudget || current > m_setting.memoryBudget - bytes) return false;
    } while (!m_resourceBytes.compare_exchange_weak(current, current + bytes, std::memory_order_relaxed));
    return true;
}

// The shared count holds the bytes in use plus every shard's credit. A creation takes from its
// own shard's credit, else a chunk (or just what it needs) from the budget; only when even that
// fails are all credits given back and the budget asked once more, so the answer is the one an
// exact count of the bytes in use would give.
Result Device::ReserveBytes(uint64_t bytes) {
    LiveShard& shard = OwnShard();
    {
        std::lock_guard<std::mutex> lock(shard.mutex);
        if (shard.credit >= bytes) {
            shard.credit -= bytes;
            return Result::kOk;
        }
    }
    // A small request takes a whole chunk and leaves the rest as credit, so the next creations on
    // this shard need not touch the shared count. Larger requests would leave no credit and go
    // straight to the budget.
    if (bytes < kCreditChunk && TakeFromBudget(kCreditChunk)) {
        std::lock_guard<std::mutex> lock(shard.mutex);
        shard.credit += kCreditChunk - bytes;
        return Result::kOk;
    }
    if (TakeFromBudget(bytes)) return Result::kOk;
    // The locks are taken one at a time, and none is held on entry. Each credit leaves the shared
    // count and its shard under that shard's lock, so no byte is given back twice.
    for (LiveShard& other : m_live) {
        std::lock_guard<std::mutex> lock(other.mutex);
        m_resourceBytes.fetch_sub(other.credit, std::memory_order_relaxed);
        other.credit = 0;
    }
    return TakeFromBudget(bytes) ? Result::kOk : Result::kOutOfMemory;
}

// Bytes become credit first, and the shared count is touched only when the credit passes
// kCreditKept; then all but one chunk goes back. The gap between the two limits keeps alternate
// creations and frees from going to the shared count each time. The shard's lock must be held.
void Device::ReturnBytes(LiveShard& shard, uint64_t bytes) {
    shard.credit += bytes;
    if (shard.credit > kCreditKept) {
        m_resourceBytes.fetch_sub(shard.credit - kCreditChunk, std::memory_order_relaxed);
        shard.credit = kCreditChunk;
    }
}

void Device::ReturnBytes(uint64_t bytes) {
    LiveShard& shard = OwnShard();
    std::lock_guard<std::mutex> lock(shard.mutex);
    ReturnBytes(shard, bytes);
}

// Gives the calling thread its shard, once. The bit is claimed by compare-exchange, and a failed
// attempt reloads the mask, so the search goes on from the current state.
void Device::TakeShard() {
    static_assert(kLiveShards <= 32, "one bit per shard");
    // Shifting a 32-bit one by 32 is undefined, so a full set of 32 shards has its own case.
    constexpr uint32_t kAll = kLiveShards == 32 ? ~0u : (1u << kLiveShards) - 1;
    uint32_t used = g_shardsInUse.load(std::memory_order_relaxed);
    while ((used & kAll) != kAll) {
        // The count of trailing ones is the index of the lowest free bit: with 0b1011 in use it is
        // 2, and the claim makes the mask 0b1111.
        const uint32_t index = static_cast<uint32_t>(std::countr_one(used));
        const uint32_t bit = 1u << index;
        if (g_shardsInUse.compare_exchange_weak(used, used | bit, std::memory_order_acq_rel)) {
            t_shardHold.bit = bit;
            t_shard = index;
            return;
        }
    }
    // All shards are held, so this thread shares one. Its t_shardHold.bit stays 0, and its exit
    // does not free a shard that another thread still holds.
    t_shard = g_nextShard.fetch_add(1, std::memory_order_relaxed) % kLiveShards;
}

Device::LiveShard& Device::OwnShard() {
    if (t_shard == ~0u) [[unlikely]] TakeShard();
    return m_live[t_shard];
}

// Makes the next count creations of this type fail with the given result. A second call for the
// type replaces the first instead of adding to it, and a count of 0 disarms it. For example, a
// count of 2 for queries fails two valid CreateQuery calls and lets the third through.
void Device::InjectCreateFailure(ObjectType type, uint32_t count, Result result) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Injection& injection : m_injections) {
        if (injection.type == type) {
            injection.count = count;
            injection.result = result;
            NoteInjections();
            return;
        }
    }
    m_injections.push_back({type, count, result});
    NoteInjections();
}

// An unknown kind is ignored here, and reading one back gives an empty script.
void Device::SetQueryDefaults(QueryKind kind, const QueryScript& script) {
    const uint32_t i = static_cast<uint32_t>(kind);
    if (i >= std::size(m_queryDefaults)) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queryDefaults[i] = script;
}

QueryScript Device::GetQueryDefaults(QueryKind kind) const {
    const uint32_t i = static_cast<uint32_t>(kind);
    std::lock_guard<std::mutex> lock(m_mutex);
    return i < std::size(m_queryDefaults) ? m_queryDefaults[i] : QueryScript{};
}

void Device::SetTimestampClock(uint64_t start, uint64_t step) {
    m_timestamp.store(start);
    m_timestampStep.store(step);
}

// Steps the clock and returns the new value, so the start itself is not handed out: with start 100
// and step 10 the first calls give 110 and 120.
uint64_t Device::NextTimestamp() {
    return m_timestamp.fetch_add(m_timestampStep.load()) + m_timestampStep.load();
}

// Locks the shards one after another, so with other threads creating or releasing the sum need not
// match any single moment. GetLiveObjects locks them all and does give one moment's picture.
uint32_t Device::GetLiveCount() const {
    uint32_t total = 0;
    for (LiveShard& shard : m_live) {
        std::lock_guard<std::mutex> lock(shard.mutex);
        for (uint32_t count : shard.counts) total += count;
    }
    return total;
}

uint32_t Device::GetLiveCount(ObjectType type) const {
    const uint32_t i = static_cast<uint32_t>(type);
    if (i >= static_cast<uint32_t>(ObjectType::kCount)) return 0;
    uint32_t total = 0;
    for (LiveShard& shard : m_live) {
        std::lock_guard<std::mutex> lock(shard.mutex);
        total += shard.counts[i];
    }
    return total;
}

std::vector<LiveObjectInfo> Device::GetLiveObjects() const {
    for (LiveShard& shard : m_live) shard.mutex.lock();
    std::vector<LiveObjectInfo> out;
    for (Object* o : CollectLive())
        out.push_back({o->GetType(), o->GetId(), o->GetRefCount(), o->GetDebugName()});
    for (LiveShard& shard : m_live) shard.mutex.unlock();
    return out;
}

DeviceStats Device::GetStats() const {
    DeviceStats stats;
    for (LiveShard& shard : m_live) shard.mutex.lock();
    stats.failedCreates = m_failed.load();
    stats.resourceBytes = m_resourceBytes.load();
    for (LiveShard& shard : m_live) {
        stats.created += shard.created;
        // m_resourceBytes counts credit as taken from the budget, so each shard's credit comes off
        // to leave the bytes that resources really use.
        stats.resourceBytes -= shard.credit;  // held for creations, not in use
    }
    for (LiveShard& shard : m_live) shard.mutex.unlock();
    return stats;
}

// With a back end the answer is what the front's table and the back end both support. A format the
// table knows but the back end supports in no way therefore fails, with a mask of 0. A null
// pointer falls through to the front check, which reports it.
Result Device::CheckFormatSupport(Format format, uint32_t* outSupport) const {
    if (m_backend != nullptr && outSupport != nullptr) {
        const Result r = CheckFormatSupportFront(format, outSupport);
        *outSupport &= m_backend->FormatSupport(format);
        if (Succeeded(r) && *outSupport == 0) return Result::kFail;
        return r;
    }
    return CheckFormatSupportFront(format, outSupport);
}

Result Device::CheckFormatSupportFront(Format format, uint32_t* outSupport) const {
    if (outSupport == nullptr) return Result::kPointer;
    *outSupport = GetFormatSupport(format);
    return *outSupport != 0 ? Result::kOk : Result::kFail;
}

// Levels are either 0 or 1. A count that cannot be used is not an error: 3 samples give kOk with 0
// levels, while 0 or 33 give kInvalidArg. One sample is accepted for any format with some support.
Result Device::CheckMultisampleQualityLevels(Format format, uint32_t count, uint32_t* outLevels) const {
    if (outLevels == nullptr) return Result::kPointer;
    *outLevels = 0;
    if (count == 0 || count > 32) return Result::kInvalidArg;
    const uint32_t support = GetFormatSupport(format);
    if (support == 0) return Result::kOk;
    if (count == 1) {
        *outLevels = 1;
        return Result::kOk;
    }
    const bool pow2 = (count & (count - 1)) == 0;
    // With no back end 32 is the limit, the largest count accepted above, so only the device's
    // setting restricts it.
    const uint32_t driverMax = m_backend != nullptr ? m_backend->MaxSampleCount(format) : 32;
    if (pow2 && count <= m_setting.maxSampleCount && count <= driverMax &&
        (support & format_support::kMultisampleRenderTarget) != 0) {
        *outLevels = 1;
    }
    return Result::kOk;
}

// The first call finds adapter 0 through a factory and keeps it. The device holds one reference
// and the caller gets another, which the caller must release.
Result Device::GetAdapter(Adapter** out) {
    if (out == nullptr) return Result::kPointer;
    *out = nullptr;
    if (m_adapter == nullptr) {
        Factory* factory = nullptr;
        const Result r = CreateFactory(&factory);
        if (Failed(r)) return r;
        const Result e = factory->EnumAdapters(0, &m_adapter);
        factory->Release();
        if (Failed(e)) return e;
    }
    m_adapter->AddRef();
    *out = m_adapter;
    return Result::kOk;
}

// The new adapter gains its reference before the old one loses its own, so attaching the adapter
// already held cannot free it on the way.
void Device::AttachAdapter(Adapter* adapter) {
    if (adapter != nullptr) adapter->AddRef();
    if (m_adapter != nullptr) m_adapter->Release();
    m_adapter = adapter;
}

// The blob must parse and its own stage must agree with the one asked for. The shader keeps a copy
// of the bytes, so the caller may free the blob afterwards.
Result Device::CreateShader(Stage stage, const void* blob, size_t size, Shader** out) {
    if (out == nullptr) return Result::kPointer;
    *out = nullptr;
    const ObjectType type = ShaderType(stage);
    ShaderBlobInfo info;
    if (type == ObjectType::kCount || Failed(ParseShaderBlob(blob, size, &info)) || info.stage != stage) {
        m_failed.fetch_add(1);
        return Result::kInvalidArg;
    }
    if (const Result r = BeginCreate(type); Failed(r)) return r;
    Shader* shader = new Shader(this, type);
    shader->m_info = std::move(info);
    const uint8_t* bytes = static_cast<const uint8_t*>(blob);
    shader->m_blob.assign(bytes, bytes + size);
    shader->SetDebugName(shader->m_info.name);
    return Publish(shader, out);
}

// Checks the elements against the rules and against the vertex shader's inputs before making
// anything. Zero elements are allowed if the shader needs no inputs. Each refusal is counted,
// apart from a null out pointer.
Result Device::CreateInputLayout(const InputElementDesc* elements, uint32_t count, const void* blob,
                                 size_t size, InputLayout** out) {
    if (out == nullptr) return Result::kPointer;
    *out = nullptr;
    auto refuse = [this] {
        m_failed.fetch_add(1);
        return Result::kInvalidArg;
    };
    ShaderBlobInfo info;
    if (Failed(ParseShaderBlob(blob, size, &info)) || info.stage != Stage::kVertex) return refuse();
    if (count > kMaxInputElements || (count != 0 && elements == nullptr)) return refuse();
    std::vector<InputElement> resolved;
    uint32_t slotOffsets[kVertexBufferSlots] = {};
    for (uint32_t i = 0; i < count; ++i) {
        const InputElementDesc& e = elements[i];
        if (!IsSemanticName(e.semantic) || !IsVertexFormat(e.format) || e.inputSlot >= kVertexBufferSlots)
            return refuse();
        if (!e.perInstance && e.stepRate != 0) return refuse();
        const uint32_t bytes = BitsPerPixel(e.format) / 8;
        // An appended element starts where the last element listed for its slot ended. A 12-byte
        // element at offset 0 puts the next one at 12; other slots keep their own positions.
        const uint32_t offset =
            e.alignedOffset == kAppendAligned ? slotOffsets[e.inputSlot] : e.alignedOffset;
        if (offset % 4 != 0 && bytes >= 4) return refuse();
        // The sum is made in 64 bits so that an offset near the top of 32 bits cannot wrap and
        // pass. Four bytes at 2044 end at 2048 and are accepted.
        if (uint64_t{offset} + bytes > 2048) return refuse();
        for (const InputElement& other : resolved) {
            if (other.semanticIndex == e.semanticIndex && SameSemantic(other.semantic, e.semantic))
                return refuse();
        }
        // Set for explicit offsets too, so an append follows on from the latest element even if an
        // earlier one reached further.
        slotOffsets[e.inputSlot] = offset + bytes;
        resolved.push_back(
            {e.semantic, e.semanticIndex, e.format, e.inputSlot, offset, e.perInstance, e.stepRate});
    }
    // Each input the shader reads must have an element with its name and index. Elements that the
    // shader does not read are accepted.
    for (const ShaderInput& input : info.inputs) {
        bool fed = false;
        for (const InputElement& e : resolved) {
            fed = fed || (e.semanticIndex == input.semanticIndex && SameSemantic(e.semantic, input.semantic));
        }
        if (!fed) return refuse();
    }
    if (const Result r = BeginCreate(ObjectType::kInputLayout); Failed(r)) return r;
    InputLayout* layout = new InputLayout(this);
    layout->m_elements = std::move(resolved);
    layout->m_shaderName = info.name;
    return Publish(layout, out);
}

Result Device::CreateBlendState(const BlendDesc& desc, BlendState** out) {
    if (out == nullptr) return Result::kPointer;
    *out = nullptr;
    // Without independent blending only the first target counts, so the others may hold anything.
    const uint32_t targets = desc.independentBlend ? kRenderTargetSlots : 1;
    for (uint32_t i = 0; i < targets; ++i) {
        const TargetBlendDesc& t = desc.targets[i];
        bool ok = t.writeMask <= 0x0F;
        if (t.enable) {
            // Factors and operations are checked only for a target that blends; the write mask is
            // checked either way.
            ok = ok && IsBlendFactor(t.src, false) && IsBlendFactor(t.dest, false) && IsBlendOp(t.op) &&
                 IsBlendFactor(t.srcAlpha, true) && IsBlendFactor(t.destAlpha, true) && IsBlendOp(t.opAlpha);
        }
        if (!ok) {
            m_failed.fetch_add(1);
            return Result::kInvalidArg;
        }
    }
    if (const Result r = BeginCreate(ObjectType::kBlendState); Failed(r)) return r;
    // The first target is copied over the rest, so two descriptions that differ only in ignored
    // targets become equal and PublishState can share one state between them.
    BlendDesc stored = desc;
    if (!desc.independentBlend) {
        for (uint32_t i = 1; i < kRenderTargetSlots; ++i) stored.targets[i] = desc.targets[0];
    }
    return PublishState(stored, out);
}

Result Device::CreateDepthStencilState(const DepthStencilDesc& desc, DepthStencilState** out) {
    if (out == nullptr) return Result::kPointer;
    *out = nullptr;
    auto faceOk = [](const StencilFaceDesc& f) {
        return IsStencilOp(f.failOp) && IsStencilOp(f.depthFailOp) && IsStencilOp(f.passOp) &&
               IsComparison(static_cast<uint8_t>(f.func));
    };
    // Both faces and the depth function must be valid whether or not the description turns those
    // tests on.
    if (!IsComparison(static_cast<uint8_t>(desc.depthFunc)) || !faceOk(desc.front) || !faceOk(desc.back)) {
        m_failed.fetch_add(1);
        return Result::kInvalidArg;
    }
    if (const Result r = BeginCreate(ObjectType::kDepthStencilState); Failed(r)) return r;
    return PublishState(desc, out);
}

Result Device::CreateRasterizerState(const RasterizerDesc& desc, RasterizerState** out) {
    if (out == nullptr) return Result::kPointer;
    *out = nullptr;
    const uint8_t fill = static_cast<uint8_t>(desc.fill);
    const uint8_t cull = static_cast<uint8_t>(desc.cull);
    if (fill < 2 || fill > 3 || cull < 1 || cull > 3 || !IsFiniteFloat(desc.depthBiasClamp) ||
        !IsFiniteFloat(desc.slopeScaledDepthBias)) {
        m_failed.fetch_add(1);
        return Result::kInvalidArg;
    }
    if (const Result r = BeginCreate(ObjectType::kRasterizerState); Failed(r)) return r;
    return PublishState(desc, out);
}

Result Device::CreateSamplerState(const SamplerDesc& desc, SamplerState** out) {
    if (out == nullptr) return Result::kPointer;
    *out = nullptr;
    // The comparison bit is taken off first, and what remains must be the anisotropic filter or
    // some mix of the three linear bits, none included.
    const uint32_t base = desc.filter & ~filter::kComparison;
    const bool comparing = (desc.filter & filter::kComparison) != 0;
    const bool knownBase = base == filter::kAnisotropic ||
                           (base & ~(filter::kMipLinear | filter::kMagLinear | filter::kMinLinear)) == 0;
    auto addressOk = [](AddressMode m) {
        return static_cast<uint8_t>(m) >= 1 && static_cast<uint8_t>(m) <= 5;
    };
    // The level limits may be infinite but not NaN, while the bias and border colours must be
    // finite. An anisotropy of 0 passes here and is refused just below for the anisotropic filter.
    bool ok = desc.filter <= 0xFF && knownBase && addressOk(desc.addressU) && addressOk(desc.addressV) &&
              addressOk(desc.addressW) && desc.maxAnisotropy <= 16 && IsFiniteFloat(desc.mipLodBias) &&
              desc.mipLodBias >= -16.0f && desc.mipLodBias <= 15.99f && !std::isnan(desc.minLod) &&
              !std::isnan(desc.maxLod);
    if (base == filter::kAnisotropic) ok = ok && desc.maxAnisotropy >= 1;
    if (comparing) ok = ok && IsComparison(desc.comparison);
    if (!comparing) ok = ok && (desc.comparison == 0 || IsComparison(desc.comparison));
    for (float c : desc.borderColor) ok = ok && IsFiniteFloat(c);
    if (!ok) {
        m_failed.fetch_add(1);
        return Result::kInvalidArg;
    }
    if (const Result r = BeginCreate(ObjectType::kSamplerState); Failed(r)) return r;
    return PublishState(desc, out);
}

Result Device::CreateQuery(const QueryDesc& desc, Query** out) {
    if (out == nullptr) return Result::kPointer;
    *out = nullptr;
    bool ok = false;
    // There is no default case: a kind outside the enum leaves ok false and is refused.
    switch (desc.kind) {
        case QueryKind::kEvent:
        case QueryKind::kOcclusion:
        case QueryKind::kTimestamp:
        case QueryKind::kTimestampDisjoint:
            ok = desc.flags == 0;
            break;
        case QueryKind::kOcclusionPredicate:
            ok = (desc.flags & ~query_flags::kPredicateHint) == 0;
            break;
    }
    if (!ok) {
        m_failed.fetch_add(1);
        return Result::kInvalidArg;
    }
    if (const Result r = BeginCreate(ObjectType::kQuery); Failed(r)) return r;
    return Publish(new Query(this, desc), out);
}

// The kind is checked before the pointer, so a wrong kind gives kInvalidArg even when out is null;
// with the right kind CreateQuery reports the null pointer.
Result Device::CreatePredicate(const QueryDesc& desc, Query** out) {
    if (out != nullptr) *out = nullptr;
    if (desc.kind != QueryKind::kOcclusionPredicate) {
        m_failed.fetch_add(1);
        return Result::kInvalidArg;
    }
    return CreateQuery(desc, out);
}

Result Device::CreateDeferredContext(uint32_t flags, Context** out) {
    if (out == nullptr) return Result::kPointer;
    *out = nullptr;
    if (flags != 0) {
        m_failed.fetch_add(1);
        return Result::kInvalidArg;
    }
    if (const Result r = BeginCreate(ObjectType::kDeferredContext); Failed(r)) return r;
    // Each deferred context brings the spare log its first finished list will need while that
    // list waits to be executed: the spares then cover every context's list in flight from the
    // start, and no list's finish makes a new log on a frame that depends on timing.
    {
        std::lock_guard<std::mutex> lock(m_spareMutex);
        if (m_spareLogs.size() < kSpareLogs) {
            CommandLog spare(true);
            spare.Reserve(m_logRoom);
            m_spareLogs.push_back(std::move(spare));
        }
    }
    Context* context = new Context(this, true);
    // A back end may record the context's draws on the thread that makes them.
    context->m_backend = m_backend.get();
    return Publish(context, out);
}

// An adapter goes with kUnknown and no adapter with kHardware; other pairs are refused. The level
// list passes if it is empty or has 11_0 anywhere in it, and out stays null on each failure.
Result CreateDevice(Adapter* adapter, DriverKind driver, uint32_t flags, const FeatureLevel* levels,
                    uint32_t levelCount, Device** out, FeatureLevel* outLevel) {
    if (out == nullptr) return Result::kPointer;
    *out = nullptr;
    if ((adapter != nullptr && driver != DriverKind::kUnknown) ||
        (adapter == nullptr && driver != DriverKind::kHardware))
        return Result::kInvalidArg;
    if (flags != 0 || (levelCount != 0 && levels == nullptr)) return Result::kInvalidArg;
    const GfxSetting setting = GetGfxSetting();
    if (Failed(setting.deviceResult)) return setting.deviceResult;
    FeatureLevel chosen = FeatureLevel::k11_0;
    bool found = levelCount == 0;
    for (uint32_t i = 0; i < levelCount && !found; ++i) {
        if (levels[i] == FeatureLevel::k11_0) found = true;
    }
    if (!found) return Result::kNotSupported;
    DeviceSetting deviceSetting = setting.device;
    deviceSetting.featureLevel = chosen;
    Device* device = nullptr;
    if (const Result r = CreateDeviceWithSetting(deviceSetting, &device); Failed(r)) return r;
    if (adapter != nullptr) {
        device->AttachAdapter(adapter);
    } else {
        Adapter* first = nullptr;
        // Asking once makes the device find and keep its default adapter now. The caller's
        // reference is dropped at once, and a failure here does not fail the creation, since
        // GetAdapter tries again when next called.
        if (Succeeded(device->GetAdapter(&first))) first->Release();
    }
    *out = device;
    if (outLevel != nullptr) *outLevel = chosen;
    return Result::kOk;
}

// If the back end cannot be attached the half-made device is deleted, which runs the normal
// shut-down, and the caller gets the back end's result with a null pointer.
Result CreateDeviceWithSetting(const DeviceSetting& setting, Device** out) {
    if (out == nullptr) return Result::kPointer;
    *out = nullptr;
    Device* device = new Device(setting);
    if (setting.backend == BackendKind::kVulkan) {
        const Result r = device->AttachBackend();
        if (Failed(r)) {
            delete device;
            return r;
        }
    }
    *out = device;
    return Result::kOk;
}

// Must run before the device creates objects, as those made earlier would be unknown to the back
// end. The last device error is set to the reason on failure and emptied on success.
Result Device::AttachBackend() {
    std::string why;
    Result r = Result::kOk;
    m_backend = vk::MakeVulkanBackend(this, m_setting, &r, &why);
    SetLastDeviceError(m_backend == nullptr ? why : std::string());
    if (m_backend == nullptr) return Failed(r) ? r : Result::kNotSupported;
    // The immediate context was built before the back end and is given it here; deferred contexts
    // get it as they are created. Both hold a plain pointer, and the device owns the back end.
    m_immediate->m_backend = m_backend.get();
    return Result::kOk;
}

// Accepts null, as delete does. Anything still alive is reported through the hook or stderr and
// freed, so pointers to the device's objects are dead afterwards.
void DestroyDevice(Device* device) {
    delete device;
}

}  // namespace plat::gfx
