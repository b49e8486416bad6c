// POSIX files under plat::fs, the default file-input table and the fault table. The fault
// table has its own lock: the loader thread consults it while the main thread injects.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/fs/fs.h"

namespace plat::fs {

namespace {

// One armed fault: it applies to paths that end in suffix, has count uses left and hands value to
// whoever takes it. With used false the slot is free and its other fields are stale.
struct FaultSlot {
    char suffix[128];
    uint32_t count;
    int32_t value;
    Fault fault;
    bool used;
};

constexpr uint32_t kFaultSlots = 32;
std::mutex g_faultLock;
FaultSlot g_faults[kFaultSlots];
// Faults taken so far, indexed by the numeric value of Fault, which therefore has to stay below 8.
uint32_t g_faultUses[8];
bool g_anyFault = false;

// Compares bytes without regard to folder borders: "b.txt" matches "dir/ab.txt". The length test
// comes first because p - s would wrap for a suffix longer than the path.
bool PathEndsWith(const char* path, const char* suffix) {
    const size_t p = std::strlen(path);
    const size_t s = std::strlen(suffix);
    return s <= p && std::memcmp(path + p - s, suffix, s) == 0;
}

// POSIX input: the handle is the descriptor + 1 with its path kept for the read faults.
struct PosixInputHandle {
    // Held exactly as OpenForRead returned it, 0 or above. A failed open is reported by a null
    // handle, not by a value here.
    int32_t fd;
    char path[256];
};

bool PosixInputExists(const char* path) {
    return FileExists(path);
}

void* PosixInputOpen(const char* path) {
    // Refusing 256 or more characters before the open means the strcpy below fits with its
    // terminator and no descriptor has to be given back.
    if (path == nullptr || std::strlen(path) >= sizeof(PosixInputHandle::path)) return nullptr;
    OpenResult result;
    const int32_t fd = OpenForRead(path, &result);
    if (fd < 0) return nullptr;
    auto* handle = new PosixInputHandle{fd, {}};
    std::strcpy(handle->path, path);
    return handle;
}

void PosixInputClose(void* handle) {
    auto* h = static_cast<PosixInputHandle*>(handle);
    if (h == nullptr) return;
    CloseDescriptor(h->fd);
    delete h;
}

int64_t PosixInputSize(void* handle) {
    auto* h = static_cast<PosixInputHandle*>(handle);
    return h == nullptr ? -1 : GetDescriptorSize(h->fd);
}

int64_t PosixInputRead(void* handle, int64_t offset, void* buffer, int64_t count) {
    auto* h = static_cast<PosixInputHandle*>(handle);
    return h == nullptr ? -1 : ReadAt(h->fd, h->path, offset, buffer, count);
}

const FileInput kPosixInput{&PosixInputExists, &PosixInputOpen, &PosixInputClose, &PosixInputSize,
                            &PosixInputRead};

}  // namespace

const FileInput& GetPosixFileInput() {
    return kPosixInput;
}

bool InjectFault(const char* pathSuffix, Fault fault, uint32_t count, int32_t value) {
    // A count of 0 has to be refused: TakeFault lowers the count before testing it, so 0 would
    // wrap to 0xFFFFFFFF, the value that never runs out.
    if (pathSuffix == nullptr || std::strlen(pathSuffix) >= sizeof(FaultSlot::suffix) || count == 0)
        return false;
    std::lock_guard<std::mutex> lock(g_faultLock);
    for (FaultSlot& slot : g_faults) {
        if (slot.used) continue;
        std::strcpy(slot.suffix, pathSuffix);
        slot.count = count;
        slot.value = value;
        slot.fault = fault;
        slot.used = true;
        g_anyFault = true;
        return true;
    }
    return false;
}

void ClearFaults() {
    std::lock_guard<std::mutex> lock(g_faultLock);
    for (FaultSlot& slot : g_faults) slot.used = false;
    for (uint32_t& uses : g_faultUses) uses = 0;
    g_anyFault = false;
}

// The first matching slot in table order pays, so two injections for one path and fault are used
// up one after the other.
bool TakeFault(const char* path, Fault fault, int32_t* value) {
    if (path == nullptr) return false;
    std::lock_guard<std::mutex> lock(g_faultLock);
    if (!g_anyFault) return false;
    for (FaultSlot& slot : g_faults) {
        if (!slot.used || slot.fault != fault || !PathEndsWith(path, slot.suffix)) continue;
        if (value != nullptr) *value = slot.value;
        // A count of 2 drops to 1, then to 0, and the second take frees the slot. 0xFFFFFFFF is
        // not lowered and lasts until ClearFaults.
        if (slot.count != 0xFFFFFFFFu && --slot.count == 0) slot.used = false;
        ++g_faultUses[static_cast<uint32_t>(fault)];
        return true;
    }
    return false;
}

uint32_t GetFaultUses(Fault fault) {
    std::lock_guard<std::mutex> lock(g_faultLock);
    return g_faultUses[static_cast<uint32_t>(fault)];
}

int32_t OpenForRead(const char* path, OpenResult* result) {
    OpenResult local;
    if (result == nullptr) result = &local;
    // Injected faults are looked at before the real open, so they work for files that do not
    // exist, and a missing fault wins over a sharing violation.
    if (path == nullptr || path[0] == '\0' || TakeFault(path, Fault::kMissing)) {
        *result = OpenResult::kMissing;
        return -1;
    }
    if (TakeFault(path, Fault::kSharingViolation)) {
        *result = OpenResult::kSharingViolation;
        return -1;
    }
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *result = (errno == ENOENT || errno == ENOTDIR) ? OpenResult::kMissing : OpenResult::kOtherError;
        return -1;
    }
    // A read-only open succeeds on a directory, so the descriptor itself is checked; anything but
    // a regular file is closed again and reported as missing.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *result = OpenResult::kMissing;
        return -1;
    }
    *result = OpenResult::kOk;
    return fd;
}

bool FileExists(const char* path) {
    struct stat st;
    // The real file is looked up first, so asking about an absent file uses up no injected fault.
    if (path == nullptr || path[0] == '\0' || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return !TakeFault(path, Fault::kMissing);
}

bool DirectoryExists(const char* path) {
    struct stat st;
    return path != nullptr && path[0] != '\0' && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const char* path) {
    return FileExists(path) || DirectoryExists(path);
}

int64_t GetDescriptorSize(int32_t fd) {
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) return -1;
    return st.st_size;
}

// Returns the bytes read, fewer than count at the end of the file, or -1 even if an earlier pass
// had read something. pread leaves the descriptor's own position alone.
int64_t ReadAt(int32_t fd, const char* path, int64_t offset, void* buffer, int64_t count) {
    if (fd < 0 || offset < 0 || count < 0 || (buffer == nullptr && count != 0)) return -1;
    if (TakeFault(path, Fault::kReadError)) return -1;
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, static_cast<uint8_t*>(buffer) + done, static_cast<size_t>(count - done),
                                  static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += n;
    }
    int32_t shortBy = 0;
    // Takes bytes off a read that succeeded: of 100 bytes, a value of 30 leaves 70, 0 or less
    // leaves 99, and 200 leaves 0. A read that got nothing does not spend the fault.
    if (done > 0 && TakeFault(path, Fault::kShortRead, &shortBy)) {
        const int64_t cut = shortBy < 1 ? 1 : shortBy;
        done = cut >= done ? 0 : done - cut;
    }
    return done;
}

void CloseDescriptor(int32_t fd) {
    if (fd >= 0) ::close(fd);
}

// Without create the file has to exist and is overwritten in place, keeping its old length; with
// create it is emptied first.
int32_t OpenForWrite(const char* path, bool create) {
    if (path == nullptr || path[0] == '\0') return -1;
    const int flags = O_WRONLY | O_CLOEXEC | (create ? (O_CREAT | O_TRUNC) : 0);
    return ::open(path, flags, 0644);
}

int64_t WriteDescriptor(int32_t fd, const void* buffer, int64_t count) {
    if (fd < 0 || count < 0 || (buffer == nullptr && count != 0)) return -1;
    int64_t done = 0;
    while (done < count) {
        const ssize_t n =
            ::write(fd, static_cast<const uint8_t*>(buffer) + done, static_cast<size_t>(count - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        done += n;
    }
    return done;
}

bool MakeDirectory(const char* path) {
    return path != nullptr && ::mkdir(path, 0755) == 0;
}

bool RemoveFile(const char* path) {
    return path != nullptr && ::unlink(path) == 0;
}

bool RemoveDirectory(const char* path) {
    return path != nullptr && ::rmdir(path) == 0;
}

// Returns true once the folder could be opened, even when visit stops the walk by returning false.
// The "." and ".." entries are passed on too.
bool ListDirectory(const char* folder, bool (*visit)(const char* name, bool isDirectory, void* user),
                   void* user) {
    if (folder == nullptr || visit == nullptr) return false;
    DIR* dir = ::opendir(folder[0] == '\0' ? "." : folder);
    if (dir == nullptr) return false;
    char path[512];
    while (const dirent* entry = ::readdir(dir)) {
        bool isDirectory = entry->d_type == DT_DIR;
        // Some file systems give no entry type, and a link's type says nothing of its target;
        // DirectoryExists follows the link.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            std::snprintf(path, sizeof path, "%s/%s", folder, entry->d_name);
            isDirectory = DirectoryExists(path);
        }
        if (!visit(entry->d_name, isDirectory, user)) break;
    }
    ::closedir(dir);
    return true;
}

bool GetCurrentDirectory(char* out, size_t capacity) {
    return out != nullptr && capacity != 0 && ::getcwd(out, capacity) != nullptr;
}

uint32_t RaiseOpenFileLimit(uint32_t wanted) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 20;
    if (limit.rlim_cur < wanted) {
        rlimit raised = limit;
        // Only the soft limit moves, and no further than the hard one: wanted 4096 with a hard
        // limit of 2048 gives 2048.
        raised.rlim_cur = wanted < limit.rlim_max ? wanted : limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    // An unlimited setting does not fit 32 bits and is clamped.
    return limit.rlim_cur > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(limit.rlim_cur);
}

}  // namespace plat::fs
