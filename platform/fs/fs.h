// plat::fs: the archive file system under the engine's file access. Binders hold binds; a bind
// is an archive (a directory standing in for the archive's name, or a file in our archive
// format) or a single loose file, and has an id and a state. Loaders read whole files through a
// binder: the bytes are read on the loader thread (or, with no thread, inside ExecuteServer),
// and a loader's status changes only in ExecuteServer, on the caller's (main) thread. All file
// bytes go through a file-input table (POSIX by default, replaceable by a handle cache).
// Faults can be injected per path: missing file, short read, read error, delayed completion,
// sharing violation, bind state. It cannot read other vendors' archive formats, and it does
// no decompression or encryption. Every call except the file-input table is main-thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/fs/archive_format.h"

namespace plat::fs {

// ---- File input -------------------------------------------------------------------------------

// What the loaders read through. Handles are opaque; the table may be called from the loader
// thread and the main thread at once and must guard itself.
struct FileInput {
    bool (*exists)(const char* path);
    void* (*open)(const char* path);  // null on failure
    void (*close)(void* handle);
    int64_t (*size)(void* handle);  // -1 on failure
    // Reads count bytes at offset; the byte count read (short at the end of the file), -1 on failure.
    int64_t (*read)(void* handle, int64_t offset, void* buffer, int64_t count);
};
const FileInput& GetPosixFileInput();
// Installs the table the kit uses from now on (null: POSIX). Only while no load is in flight.
void SetFileInput(const FileInput* input);
const FileInput& GetFileInput();

// ---- POSIX helpers (all honour the injected faults) --------------------------------------------

enum class OpenResult : uint8_t { kOk, kMissing, kSharingViolation, kOtherError };
// Opens an existing file for reading: the descriptor, or -1 with the reason.
int32_t OpenForRead(const char* path, OpenResult* result);
bool FileExists(const char* path);  // a regular file
bool DirectoryExists(const char* path);
bool PathExists(const char* path);
int64_t GetDescriptorSize(int32_t fd);
// pread with the short-read and read-error faults of the descriptor's path applied.
int64_t ReadAt(int32_t fd, const char* path, int64_t offset, void* buffer, int64_t count);
void CloseDescriptor(int32_t fd);
// Opens for writing: create (truncate) or must exist.
int32_t OpenForWrite(const char* path, bool create);
int64_t WriteDescriptor(int32_t fd, const void* buffer, int64_t count);
bool MakeDirectory(const char* path);
bool RemoveFile(const char* path);
bool RemoveDirectory(const char* path);
// Calls visit(name, isDirectory, user) for each entry ("." and ".." included); false when the
// folder cannot be read. visit returns false to stop.
bool ListDirectory(const char* folder, bool (*visit)(const char* name, bool isDirectory, void* user),
                   void* user);
// The current directory into out (false when it does not fit).
bool GetCurrentDirectory(char* out, size_t capacity);
// Asks for `wanted` open files; returns the limit granted.
uint32_t RaiseOpenFileLimit(uint32_t wanted);

// ---- Faults -----------------------------------------------------------------------------------

enum class Fault : uint8_t {
    kMissing,  // open and exists fail as if the file were absent
    kSharingViolation,  // open fails as "in use by another process"
    kShortRead,  // a read returns `value` bytes fewer (at least 1 fewer)
    kReadError,  // a read fails
    kDelay,  // a finished load becomes visible `value` server steps later
    kBindState,  // a bind's state query answers `value`
};
// Applies to paths that end with pathSuffix (an empty suffix matches every path), for `count`
// uses (0xFFFFFFFF: until cleared). Up to 32 faults; false when full.
bool InjectFault(const char* pathSuffix, Fault fault, uint32_t count, int32_t value = 0);
void ClearFaults();
// Consumes one use of a matching fault; true with its value when one applied.
bool TakeFault(const char* path, Fault fault, int32_t* value = nullptr);
uint32_t GetFaultUses(Fault fault);  // uses consumed since ClearFaults

// ---- The kit ----------------------------------------------------------------------------------

enum BindState : int32_t {
    kBindNone = 0,
    kBindBinding = 1,
    kBindReady = 2,
    kBindRebind = 4,  // the bound file vanished: bind again
    kBindUnbound = 5,
    kBindError = 6,
};
enum LoaderStatus : int32_t { kLoaderStop = 0, kLoaderLoading = 1, kLoaderComplete = 2, kLoaderError = 3 };
enum BindKind : uint8_t { kBindArchive = 0, kBindSingleFile = 1 };

struct KitConfig {
    uint32_t maxBinders = 16;
    uint32_t maxLoaders = 64;
    uint32_t maxBinds = 64;
    uint32_t loaderThreads = 1;  // 0: loads are read inside ExecuteServer
};

struct Binder;
struct Loader;
using DataCallback = void (*)(void* user, const void* data, int64_t size);

int32_t GetKitWorkSize(const KitConfig& config);
// False when already running, the work memory is short, or the loader thread cannot start.
bool InitializeKit(const KitConfig& config, void* work, int32_t workSize);
// Waits for the loader thread, then drops every binder, bind and loader.
void FinalizeKit();
bool IsKitInitialized();

Binder* CreateBinder();
void DestroyBinder(Binder* binder);  // unbinds its binds
bool GetArchiveBindWorkSize(int32_t* out);
bool GetFileBindWorkSize(const char* path, int32_t* out);
// Binds an archive (directory or archive file) or a single file by its full path. The id is
// never 0; false when the path cannot be bound (missing, not an archive, corrupt, table full).
bool BindArchive(Binder* binder, const char* path, void* work, int32_t workSize, uint32_t* outId);
// Why the file at `path` cannot be bound as an archive of our format: kNone when it reads as
// one, and also when it cannot be opened at all (a missing file is not bad data). For callers
// that report a refused bind.
ArchiveError CheckArchiveFile(const char* path);
bool BindFile(Binder* binder, const char* path, void* work, int32_t workSize, uint32_t* outId);
bool GetBindStatus(uint32_t bindId, int32_t* outState);
bool Unbind(uint32_t bindId);
// Also marks binds made while this one was the newest of its binder (the dependents) unbound;
// a single-file bind has no dependents. A dependent keeps its record (its status answers
// "unbound") until it is unbound itself.
bool UnbindWithDependents(uint32_t bindId);
uint32_t GetBindCount();
// Size of a file through a binder: "/name" inside an archive, the full path of a single file.
bool GetFileSize(Binder* binder, const char* path, int64_t* outSize);

bool CreateLoader(Loader** out);
void DestroyLoader(Loader* loader);  // a load in flight is abandoned (its bytes are not written after)
bool SetLoaderDataCallback(Loader* loader, DataCallback callback, void* user);
// Reads up to count bytes of the file from offset into buffer (bufferSize bytes). False when a
// load is already in flight, the arguments are bad or no bind of the binder has the file.
bool Load(Loader* loader, Binder* binder, const char* path, int64_t offset, int64_t count, void* buffer,
          int64_t bufferSize);
bool GetLoaderStatus(Loader* loader, int32_t* outStatus);
int64_t GetLoadedSize(Loader* loader);  // bytes the last completed load read

// Publishes finished loads (main thread). Each call is one server step.
void ExecuteServer();
// Blocks until the loader thread has read everything queued so far (tests, benchmarks).
void WaitLoaderIdle();
uint64_t GetServerStepCount();

}  // namespace plat::fs
