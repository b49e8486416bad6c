// The kit: binders, binds, loaders and the loader thread. The main thread owns the bind and
// loader tables; the loader thread sees only queued jobs, under the kit lock. A job's buffer
// is written by the loader thread only while the job is being read, and a loader destroyed
// meanwhile waits for that read to end, so a caller's buffer is never written after it let go.
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/archive_format.h"
#include "platform/fs/fs.h"

namespace plat::fs {

// Serves whole-file reads through binders, either on one loader thread or inside ExecuteServer.
// Load resolves a path against the binder's ready binds, turns it into an FsJob and queues it; the
// job is read, moves to the finished list, and ExecuteServer then updates the loader and runs its
// callback. The queue, the finished list and the job being read are shared under g_kit.lock, while
// the bind and loader tables are touched without it and so belong to one thread. Shared ownership
// of archives and jobs lets a bind go away while a read that uses it is still pending.
struct Binder {
    // Ids rather than pointers, because FsBind records move when g_kit.binds grows or shrinks.
    std::vector<uint32_t> binds;  // oldest first
};

namespace kit_detail {

// An archive file kept open for as long as a bind or a job uses it.
struct ArchiveSource {
    // The table that opened the handle, remembered so the destructor closes it through the same
    // one even if SetFileInput has since installed another.
    const FileInput* input = nullptr;
    void* handle = nullptr;
    ArchiveDirectory directory;
    ~ArchiveSource() {
        if (handle != nullptr) input->close(handle);
    }
};

struct FsBind {
    uint32_t id = 0;
    Binder* binder = nullptr;
    BindKind kind = kBindSingleFile;
    bool isDirectory = false;
    int32_t state = kBindNone;
    std::string path;
    std::shared_ptr<ArchiveSource> archive;
};

// One read request. Either archive is set and offset counts from the start of the archive file, or
// filePath is set and offset counts from the start of that file.
struct FsJob {
    // Set to null by DetachFsJob when the loader lets go; ExecuteServer then skips the job.
    Loader* loader = nullptr;
    std::string filePath;  // loose file or file under a directory bind
    std::shared_ptr<ArchiveSource> archive;
    int64_t offset = 0;
    int64_t count = 0;
    void* buffer = nullptr;
    // Bytes read, or negative on failure; it stays -1 if the file cannot be opened.
    int64_t result = -1;
    // Server steps this job still sits in the finished list before it is published.
    int32_t delaySteps = 0;
};

}  // namespace kit_detail

using namespace kit_detail;

namespace {
constexpr int32_t kFsBindWorkSize = 64;
constexpr int32_t kFsKitWorkBase = 1024;
}  // namespace

struct Loader {
    int32_t status = kLoaderStop;
    int64_t loaded = 0;
    DataCallback callback = nullptr;
    void* user = nullptr;
    // Non-null from Load until ExecuteServer publishes the result or the job is detached; this is
    // what refuses a second Load meanwhile.
    std::shared_ptr<FsJob> job;
};

namespace {

struct FsKit {
    bool running = false;
    KitConfig config;
    const FileInput* input = &GetPosixFileInput();
    std::vector<Binder*> binders;
    std::vector<FsBind> binds;
    std::vector<Loader*> loaders;
    // InitializeKit does not reset this, so numbering carries on across a restart of the kit.
    uint32_t nextBindId = 1;
    uint64_t steps = 0;

    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::shared_ptr<FsJob>> queued;
    std::vector<std::shared_ptr<FsJob>> finished;
    // The job the loader thread is reading with the lock released; DetachFsJob and WaitLoaderIdle
    // wait on idle for it to clear.
    std::shared_ptr<FsJob> reading;
    bool stop = false;
    std::thread thread;
};

FsKit g_kit;

// The loader thread calls this without the lock, so it touches nothing shared but the input table.
// An archive job reuses the handle its source keeps open; a loose file is opened and closed for
// each job.
void RunFsJob(FsJob& job) {
    const FileInput& input = *g_kit.input;
    if (job.archive) {
        job.result = input.read(job.archive->handle, job.offset, job.buffer, job.count);
        return;
    }
    void* handle = input.open(job.filePath.c_str());
    if (handle == nullptr) {
        job.result = -1;
        return;
    }
    job.result = input.read(handle, job.offset, job.buffer, job.count);
    input.close(handle);
}

void FsLoaderThread() {
    std::unique_lock<std::mutex> guard(g_kit.lock);
    for (;;) {
        // The predicate is tested under the lock, so a job queued or a stop set before the wait
        // starts is still noticed.
        g_kit.wake.wait(guard, [] { return g_kit.stop || !g_kit.queued.empty(); });
        if (g_kit.queued.empty()) return;  // stopping with nothing left
        g_kit.reading = g_kit.queued.front();
        g_kit.queued.pop_front();
        std::shared_ptr<FsJob> job = g_kit.reading;
        // Released for the read so the main thread can queue more loads meanwhile; reading marks
        // the job as busy until the lock is taken again.
        guard.unlock();
        RunFsJob(*job);
        guard.lock();
        // Clearing reading and adding to finished happen under one hold of the lock, so a waiter
        // in DetachFsJob wakes to find the job in finished and can remove it there.
        g_kit.reading.reset();
        if (job->loader != nullptr) g_kit.finished.push_back(job);
        g_kit.idle.notify_all();
    }
}

// The pointer leads into the vector: adding or removing a bind invalidates it.
FsBind* FindFsBind(uint32_t id) {
    for (FsBind& bind : g_kit.binds) {
        if (bind.id == id) return &bind;
    }
    return nullptr;
}

// Compares addresses without following the pointer, so one that is not in the table is refused
// rather than read.
bool FsBinderKnown(const Binder* binder) {
    return binder != nullptr &&
           std::find(g_kit.binders.begin(), g_kit.binders.end(), binder) != g_kit.binders.end();
}

bool FsLoaderKnown(const Loader* loader) {
    return loader != nullptr &&
           std::find(g_kit.loaders.begin(), g_kit.loaders.end(), loader) != g_kit.loaders.end();
}

const char* SkipLeadingSlash(const char* path) {
    while (*path == '/') ++path;
    return path;
}

// Where a path is found through a binder: newest bind first.
struct FsSource {
    std::string filePath;
    std::shared_ptr<ArchiveSource> archive;
    // Points into archive's directory, so it is usable only while that source is held; null means
    // a loose file.
    const ArchiveEntry* entry = nullptr;
};

bool ResolveFsPath(Binder* binder, const char* path, FsSource* out) {
    if (!FsBinderKnown(binder) || path == nullptr || path[0] == '\0') return false;
    // Walks backwards, so when two binds hold the same name the later one wins.
    for (auto it = binder->binds.rbegin(); it != binder->binds.rend(); ++it) {
        const FsBind* bind = FindFsBind(*it);
        if (bind == nullptr || bind->state != kBindReady) continue;
        if (bind->kind == kBindSingleFile) {
            // A single file answers only to its exact bound path, with no slash skipping or
            // joining.
            if (bind->path == path) {
                out->filePath = path;
                return true;
            }
            continue;
        }
        const char* inner = SkipLeadingSlash(path);
        if (bind->isDirectory) {
            // Joined with exactly one slash: bind "/data" with "/tex/a.bin" gives
            // "/data/tex/a.bin".
            std::string candidate = bind->path + "/" + inner;
            if (g_kit.input->exists(candidate.c_str())) {
                out->filePath = std::move(candidate);
                return true;
            }
            continue;
        }
        const ArchiveEntry* entry = bind->archive->directory.Find(inner);
        if (entry != nullptr) {
            out->archive = bind->archive;
            out->entry = entry;
            return true;
        }
    }
    return false;
}

// The archive's source, or null; *why says what was wrong with its bytes (kNone when the file
// could not be opened or read at all).
std::shared_ptr<ArchiveSource> OpenArchiveSource(const char* path, ArchiveError* why) {
    *why = ArchiveError::kNone;
    // Each early return below drops this last reference, and the destructor closes the handle if
    // it was opened.
    auto source = std::make_shared<ArchiveSource>();
    source->input = g_kit.input;
    source->handle = g_kit.input->open(path);
    if (source->handle == nullptr) return nullptr;
    const int64_t size = g_kit.input->size(source->handle);
    ArchiveHeader header;
    // A file known to be shorter than the header is bad data, while a failed size or read call
    // leaves *why at kNone.
    if (size >= 0 && size < int64_t{sizeof header}) {
        *why = ArchiveError::kTooShort;
        return nullptr;
    }
    if (size < 0 || g_kit.input->read(source->handle, 0, &header, sizeof header) != int64_t{sizeof header}) {
        return nullptr;
    }
    *why = source->directory.CheckHeader(header, static_cast<uint64_t>(size));
    if (*why != ArchiveError::kNone) return nullptr;
    // CheckHeader has already capped this size, so the allocation in PrepareDirectory is bounded
    // whatever the header claims.
    const int64_t bytes = static_cast<int64_t>(source->directory.DirectoryBytes());
    if (g_kit.input->read(source->handle, sizeof header, source->directory.PrepareDirectory(), bytes) !=
        bytes) {
        return nullptr;
    }
    *why = source->directory.Finish();
    if (*why != ArchiveError::kNone) return nullptr;
    return source;
}

// Shared by both bind calls. The bind is built fully before it enters a table, so a refusal leaves
// nothing to undo and *outId at 0. The work block is only checked for presence and size; the
// record itself lives in g_kit.binds.
bool AddFsBind(Binder* binder, const char* path, void* work, int32_t workSize, BindKind kind,
               uint32_t* outId) {
    if (outId != nullptr) *outId = 0;
    if (!g_kit.running || !FsBinderKnown(binder) || path == nullptr || path[0] == '\0' || outId == nullptr ||
        work == nullptr || workSize < kFsBindWorkSize || g_kit.binds.size() >= g_kit.config.maxBinds) {
        return false;
    }
    FsBind bind;
    bind.binder = binder;
    bind.kind = kind;
    // Trailing slashes are dropped so joined names get one separator: "/data/" becomes "/data",
    // while "/" alone is kept.
    bind.path = path;
    while (bind.path.size() > 1 && bind.path.back() == '/') bind.path.pop_back();
    if (kind == kBindSingleFile) {
        if (!g_kit.input->exists(path)) return false;
    } else if (DirectoryExists(bind.path.c_str())) {
        bind.isDirectory = true;
    } else {
        ArchiveError why = ArchiveError::kNone;
        bind.archive = OpenArchiveSource(bind.path.c_str(), &why);
        if (!bind.archive) return false;
    }
    bind.state = kBindReady;
    bind.id = g_kit.nextBindId++;
    // After the highest 32-bit id the counter wraps to 0, which is skipped because 0 stands for no
    // bind.
    if (g_kit.nextBindId == 0) g_kit.nextBindId = 1;
    binder->binds.push_back(bind.id);
    *outId = bind.id;
    g_kit.binds.push_back(std::move(bind));
    return true;
}

// Removes the id from the binder's list as well as the record. Dropping the record releases its
// archive reference.
void RemoveFsBind(uint32_t id) {
    for (auto it = g_kit.binds.begin(); it != g_kit.binds.end(); ++it) {
        if (it->id != id) continue;
        auto& list = it->binder->binds;
        list.erase(std::remove(list.begin(), list.end(), id), list.end());
        g_kit.binds.erase(it);
        // Returns at once, as the erase has invalidated the iterator.
        return;
    }
}

// Takes the loader's job out of the loader thread's reach; waits while it is being read.
void DetachFsJob(Loader* loader, std::unique_lock<std::mutex>& guard) {
    // A job is in the queue, being read, finished, or already picked up by ExecuteServer. They are
    // handled in that order because waiting releases the lock, and a job being read ends up in
    // finished by the time the wait ends.
    std::shared_ptr<FsJob> job = loader->job;
    if (!job) return;
    auto queuedIt = std::find(g_kit.queued.begin(), g_kit.queued.end(), job);
    if (queuedIt != g_kit.queued.end()) g_kit.queued.erase(queuedIt);
    while (g_kit.reading == job) g_kit.idle.wait(guard);
    g_kit.finished.erase(std::remove(g_kit.finished.begin(), g_kit.finished.end(), job),
                         g_kit.finished.end());
    // Covers a job ExecuteServer has already moved to its own ready list, where this function
    // cannot erase it.
    job->loader = nullptr;
    loader->job.reset();
}

}  // namespace

void SetFileInput(const FileInput* input) {
    g_kit.input = input != nullptr ? input : &GetPosixFileInput();
}

const FileInput& GetFileInput() {
    return *g_kit.input;
}

// The default config gives 1024 + 16 * 16 + 64 * 16 + 64 * 16 = 3328 bytes. The sum is taken in 64
// bits, and one too large for int32_t answers -1, which InitializeKit refuses.
int32_t GetKitWorkSize(const KitConfig& config) {
    const uint64_t size = kFsKitWorkBase + uint64_t{config.maxBinders} * 16 +
                          uint64_t{config.maxLoaders} * 16 + uint64_t{config.maxBinds} * 16;
    return size > 0x7FFFFFFF ? -1 : static_cast<int32_t>(size);
}

bool InitializeKit(const KitConfig& config, void* work, int32_t workSize) {
    if (g_kit.running || work == nullptr) return false;
    const int32_t needed = GetKitWorkSize(config);
    if (needed < 0 || workSize < needed) return false;
    g_kit.config = config;
    g_kit.stop = false;
    g_kit.steps = 0;
    // Any nonzero loaderThreads starts exactly one thread.
    if (config.loaderThreads != 0) g_kit.thread = std::thread(&FsLoaderThread);
    g_kit.running = true;
    return true;
}

// Jobs are detached first, which empties the queue, then the thread is told to stop and joined,
// and only then are the tables freed.
void FinalizeKit() {
    if (!g_kit.running) return;
    {
        std::unique_lock<std::mutex> guard(g_kit.lock);
        for (Loader* loader : g_kit.loaders) DetachFsJob(loader, guard);
        // Set under the lock so the loader thread cannot test its predicate, miss the change and
        // then sleep through the notify.
        g_kit.stop = true;
    }
    g_kit.wake.notify_all();
    if (g_kit.thread.joinable()) g_kit.thread.join();
    for (Loader* loader : g_kit.loaders) delete loader;
    g_kit.loaders.clear();
    g_kit.binds.clear();
    for (Binder* binder : g_kit.binders) delete binder;
    g_kit.binders.clear();
    g_kit.queued.clear();
    g_kit.finished.clear();
    g_kit.running = false;
}

bool IsKitInitialized() {
    return g_kit.running;
}

Binder* CreateBinder() {
    if (!g_kit.running || g_kit.binders.size() >= g_kit.config.maxBinders) return nullptr;
    auto* binder = new Binder;
    g_kit.binders.push_back(binder);
    return binder;
}

void DestroyBinder(Binder* binder) {
    if (!FsBinderKnown(binder)) return;
    // A copy, because RemoveFsBind erases from binder->binds during the loop.
    const std::vector<uint32_t> ids = binder->binds;
    for (uint32_t id : ids) RemoveFsBind(id);
    g_kit.binders.erase(std::find(g_kit.binders.begin(), g_kit.binders.end(), binder));
    delete binder;
}

bool GetArchiveBindWorkSize(int32_t* out) {
    if (out == nullptr || !g_kit.running) return false;
    *out = kFsBindWorkSize;
    return true;
}

bool GetFileBindWorkSize(const char* path, int32_t* out) {
    if (out == nullptr || path == nullptr || !g_kit.running) return false;
    *out = kFsBindWorkSize;
    return true;
}

bool BindArchive(Binder* binder, const char* path, void* work, int32_t workSize, uint32_t* outId) {
    return AddFsBind(binder, path, work, workSize, kBindArchive, outId);
}

bool BindFile(Binder* binder, const char* path, void* work, int32_t workSize, uint32_t* outId) {
    return AddFsBind(binder, path, work, workSize, kBindSingleFile, outId);
}

// A directory, like a null or empty path, answers kNone, since it has no archive bytes to judge.
ArchiveError CheckArchiveFile(const char* path) {
    if (path == nullptr || path[0] == '\0' || DirectoryExists(path)) return ArchiveError::kNone;
    ArchiveError why = ArchiveError::kNone;
    // The returned source is dropped at once, which closes the file; only the reason is wanted.
    OpenArchiveSource(path, &why);
    return why;
}

bool GetBindStatus(uint32_t bindId, int32_t* outState) {
    const FsBind* bind = FindFsBind(bindId);
    if (bind == nullptr || outState == nullptr) return false;
    int32_t forced = 0;
    // An injected state answers before the real one and uses up one count of the fault.
    if (TakeFault(bind->path.c_str(), Fault::kBindState, &forced)) {
        *outState = forced;
        return true;
    }
    *outState = bind->state;
    // The stored state stays ready, so kBindRebind is only the answer while the path is absent,
    // and the bind reports ready again if the path comes back.
    if (bind->state == kBindReady && !bind->isDirectory && !PathExists(bind->path.c_str()))
        *outState = kBindRebind;
    return true;
}

bool Unbind(uint32_t bindId) {
    if (FindFsBind(bindId) == nullptr) return false;
    RemoveFsBind(bindId);
    return true;
}

bool UnbindWithDependents(uint32_t bindId) {
    const FsBind* bind = FindFsBind(bindId);
    if (bind == nullptr) return false;
    // Nothing is reached through a single file, so only an archive or folder has dependents.
    if (bind->kind != kBindSingleFile) {
        // Later binds carry higher ids: with 3, 4 and 5 in one binder, unbinding 4 marks 5 unbound
        // and leaves 3 ready. Marked records still count towards maxBinds.
        for (FsBind& other : g_kit.binds) {
            if (other.binder == bind->binder && other.id > bindId) other.state = kBindUnbound;
        }
    }
    RemoveFsBind(bindId);
    return true;
}

uint32_t GetBindCount() {
    return static_cast<uint32_t>(g_kit.binds.size());
}

bool GetFileSize(Binder* binder, const char* path, int64_t* outSize) {
    FsSource source;
    if (outSize == nullptr || !ResolveFsPath(binder, path, &source)) return false;
    // An archive entry's size comes from the directory in memory, without touching the file.
    if (source.entry != nullptr) {
        *outSize = static_cast<int64_t>(source.entry->size);
        return true;
    }
    void* handle = g_kit.input->open(source.filePath.c_str());
    if (handle == nullptr) return false;
    *outSize = g_kit.input->size(handle);
    g_kit.input->close(handle);
    return *outSize >= 0;
}

bool CreateLoader(Loader** out) {
    if (out == nullptr) return false;
    *out = nullptr;
    if (!g_kit.running || g_kit.loaders.size() >= g_kit.config.maxLoaders) return false;
    *out = new Loader;
    g_kit.loaders.push_back(*out);
    return true;
}

void DestroyLoader(Loader* loader) {
    if (!FsLoaderKnown(loader)) return;
    {
        // DetachFsJob may block here until the read in progress ends, and only after that is the
        // loader freed.
        std::unique_lock<std::mutex> guard(g_kit.lock);
        DetachFsJob(loader, guard);
    }
    g_kit.loaders.erase(std::find(g_kit.loaders.begin(), g_kit.loaders.end(), loader));
    delete loader;
}

bool SetLoaderDataCallback(Loader* loader, DataCallback callback, void* user) {
    if (!FsLoaderKnown(loader)) return false;
    loader->callback = callback;
    loader->user = user;
    return true;
}

bool Load(Loader* loader, Binder* binder, const char* path, int64_t offset, int64_t count, void* buffer,
          int64_t bufferSize) {
    // A null buffer is accepted only for a zero-byte load.
    if (!FsLoaderKnown(loader) || loader->job || offset < 0 || count < 0 || bufferSize < 0 ||
        (buffer == nullptr && count != 0)) {
        return false;
    }
    FsSource source;
    if (!ResolveFsPath(binder, path, &source)) return false;
    auto job = std::make_shared<FsJob>();
    job->loader = loader;
    job->buffer = buffer;
    job->count = std::min(count, bufferSize);
    if (source.entry != nullptr) {
        const int64_t size = static_cast<int64_t>(source.entry->size);
        // An offset equal to the size is allowed and gives a zero-byte load; only beyond it is
        // refused.
        if (offset > size) return false;
        job->archive = source.archive;
        job->offset = static_cast<int64_t>(source.entry->dataOffset) + offset;
        // Clipped so the read cannot run on into the bytes after the entry. For size 100, offset
        // 90, count 50 and a 64-byte buffer, the count goes 50, then 10.
        job->count = std::min(job->count, size - offset);
    } else {
        job->filePath = std::move(source.filePath);
        job->offset = offset;
    }
    int32_t delay = 0;
    // Taken after the last refusal, so a load that is turned down does not use up a delay fault.
    if (TakeFault(path, Fault::kDelay, &delay)) job->delaySteps = delay < 1 ? 1 : delay;
    // The loader is set up before the job is queued, as the job may be read as soon as the lock is
    // released.
    loader->job = job;
    loader->status = kLoaderLoading;
    loader->loaded = 0;
    {
        std::lock_guard<std::mutex> guard(g_kit.lock);
        g_kit.queued.push_back(job);
    }
    g_kit.wake.notify_one();
    return true;
}

bool GetLoaderStatus(Loader* loader, int32_t* outStatus) {
    if (!FsLoaderKnown(loader) || outStatus == nullptr) return false;
    *outStatus = loader->status;
    return true;
}

int64_t GetLoadedSize(Loader* loader) {
    return FsLoaderKnown(loader) ? loader->loaded : 0;
}

// Finished jobs are collected under the lock and published after it is released. A data callback
// may therefore call Load or DestroyLoader, which take the same non-recursive lock.
void ExecuteServer() {
    if (!g_kit.running) return;
    ++g_kit.steps;
    std::vector<std::shared_ptr<FsJob>> ready;
    {
        std::unique_lock<std::mutex> guard(g_kit.lock);
        if (g_kit.config.loaderThreads == 0) {
            // No thread: this step reads everything queued.
            while (!g_kit.queued.empty()) {
                std::shared_ptr<FsJob> job = g_kit.queued.front();
                g_kit.queued.pop_front();
                RunFsJob(*job);
                g_kit.finished.push_back(job);
            }
        }
        for (auto it = g_kit.finished.begin(); it != g_kit.finished.end();) {
            // A delay of 2 is counted down on two steps, and the job is published on the third
            // that sees it finished.
            if ((*it)->delaySteps > 0) {
                --(*it)->delaySteps;
                ++it;
                continue;
            }
            ready.push_back(*it);
            it = g_kit.finished.erase(it);
        }
    }
    for (const std::shared_ptr<FsJob>& job : ready) {
        Loader* loader = job->loader;
        // A callback earlier in this loop may have destroyed the loader of a later job, which
        // leaves that job's loader null.
        if (loader == nullptr || loader->job != job) continue;
        // Cleared before the callback so the callback can start the next load on the same loader.
        // Nothing reads the loader after the callback returns, since it may be gone.
        loader->job.reset();
        if (job->result < 0) {
            loader->status = kLoaderError;
            loader->loaded = 0;
            continue;
        }
        loader->status = kLoaderComplete;
        loader->loaded = job->result;
        if (loader->callback != nullptr) loader->callback(loader->user, job->buffer, job->result);
    }
}

// Finished reads are not published here; ExecuteServer still has to run. With no thread it returns
// at once, because nothing would drain the queue or signal idle.
void WaitLoaderIdle() {
    if (!g_kit.running || g_kit.config.loaderThreads == 0) return;
    std::unique_lock<std::mutex> guard(g_kit.lock);
    g_kit.idle.wait(guard, [] { return g_kit.queued.empty() && !g_kit.reading; });
}

uint64_t GetServerStepCount() {
    // Counts from the last InitializeKit; FinalizeKit leaves the value as it is.
    return g_kit.steps;
}

}  // namespace plat::fs
