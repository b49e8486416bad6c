// CCriFileOperate: binds, handles, reads through the archive kit, writes through plain files.
// Every read reports the loader's actual byte count and fails when it is short of the size
// asked, so a wrong size in the archive list can never pass half a file off as whole.
#include "engine/file/file_operate.h"

#include <fnmatch.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/file/file_access.h"
#include "engine/file/internal_file.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "platform/fs/fs.h"

namespace varo {

namespace {

constexpr uint32_t kOpenFileLimitWanted = 2048;

// Text that does not fit with its terminator is refused whole and out is left untouched: a
// capacity of 8 takes 7 characters at most. A path is therefore never cut short into the name of
// some other file.
bool CopyFileText(char* out, uint32_t capacity, const char* text) {
    const size_t length = std::strlen(text);
    if (length >= capacity) return false;
    std::memcpy(out, text, length + 1);
    return true;
}

}  // namespace

// Splits the open-file limit: half goes to internal file handles, and the load count is that half
// plus 1280. A limit of 2048 gives handleCount 1024 and loadCount 2304; the lowest limit
// SetupOpenFileLimit returns, 20, gives 10 and 1290.
CCriFileOperate::InitInfo CCriFileOperate::MakeDefaultInitInfo(uint32_t openFileLimit) {
    InitInfo info;
    const int32_t half = static_cast<int32_t>(openFileLimit / 2);
    info.loadCount = half + 1280;
    info.handleCount = half;
    return info;
}

// The answer stays within 20 to 2048 whatever the platform grants, so the counts derived from it
// are never zero. A grant above 2048 is reported as 2048.
uint32_t CCriFileOperate::SetupOpenFileLimit() {
    const uint32_t granted = plat::fs::RaiseOpenFileLimit(kOpenFileLimitWanted);
    return std::clamp<uint32_t>(granted, 20, kOpenFileLimitWanted);
}

void* CCriFileOperate::AllocWork(uint64_t size) {
    // A request for 0 bytes still takes 16, because callers read null as out of memory and a bind
    // may report a work size of 0.
    return AllocateFromAllocator(size == 0 ? 16 : size, m_allocatorId, {16, 0});
}

void CCriFileOperate::FreeWork(void* pointer) {
    // With the kAreaNotOwned bit set in the allocator id nothing is freed here, so work taken from
    // such an area stays allocated until the area's owner reclaims it.
    if (pointer != nullptr && (m_allocatorId & kAreaNotOwned) == 0) FreeToAllocator(pointer, m_allocatorId);
}

// Brings up the internal file layer, then the kit, then the bind list, and undoes the earlier
// steps if the kit cannot start. m_pKitWork doubles as the "initialized" mark: a second call
// without Finalize returns false and changes nothing.
bool CCriFileOperate::Initialize(const InitInfo& info) {
    if (m_pKitWork != nullptr) return false;
    if (info.handleCount != 0) {
        const uint32_t records =
            static_cast<uint32_t>(info.extraLoadCount + info.extraCount + info.loadCount);
        // A false answer does not fail Initialize. It only means that the kit gets a null file
        // input below, and that CInternalFile is not finalized later.
        m_usesInternalFile =
            CInternalFile::Initialize(m_allocatorId, records, static_cast<uint32_t>(info.handleCount));
    }
    plat::fs::KitConfig config;
    // With a default binder, loose files share that one, so a single place is counted for them.
    // Without it each bound loose file creates its own binder, and loadCount places are needed
    // instead.
    config.maxBinders = static_cast<uint32_t>(info.bindCount + info.extraCount +
                                              (info.createDefaultBinder != 0 ? 1 : info.loadCount));
    config.maxLoaders = static_cast<uint32_t>(info.extraLoadCount + info.loadCount + info.extraCount);
    config.maxBinds = static_cast<uint32_t>(info.bindCount + info.loadCount + info.extraCount);
    config.loaderThreads = info.loaderThreads;
    const int32_t workSize = plat::fs::GetKitWorkSize(config);
    m_pKitWork = workSize > 0 ? AllocWork(static_cast<uint64_t>(workSize)) : nullptr;
    if (m_pKitWork == nullptr) {
        if (m_usesInternalFile) CInternalFile::Finalize();
        m_usesInternalFile = false;
        return false;
    }
    // The input is chosen before the kit starts, and every path that shuts the kit down sets it
    // back to null, so the kit layer keeps no pointer to CInternalFile's input after that class is
    // finalized.
    plat::fs::SetFileInput(m_usesInternalFile ? &CInternalFile::GetFileInput() : nullptr);
    if (!plat::fs::InitializeKit(config, m_pKitWork, workSize)) {
        FreeWork(m_pKitWork);
        m_pKitWork = nullptr;
        plat::fs::SetFileInput(nullptr);
        if (m_usesInternalFile) CInternalFile::Finalize();
        m_usesInternalFile = false;
        return false;
    }
    m_binderList.Create(m_allocatorId, static_cast<uint32_t>(info.loadCount + info.bindCount), true);
    m_idleLimit = info.idleLimit;
    m_minBindWorkSize = info.minBindWorkSize;
    m_dataCallback = info.dataCallback;
    m_pDataCallbackUser = info.dataCallbackUser;
    m_rootDirectory[0] = '\0';
    // A given root that is too long for m_rootDirectory leaves the root empty; the current
    // directory is asked for only when no root was given at all.
    if (info.rootPath != nullptr) {
        if (!CopyFileText(m_rootDirectory, sizeof m_rootDirectory, info.rootPath)) m_rootDirectory[0] = '\0';
    } else if (!plat::fs::GetCurrentDirectory(m_rootDirectory, sizeof m_rootDirectory)) {
        m_rootDirectory[0] = '\0';
    }
    m_pDefaultBinder = info.createDefaultBinder != 0 ? plat::fs::CreateBinder() : nullptr;
    m_lastError = 0;
    return true;
}

// Takes things down in the reverse order of use: binds, their binders and work, the default
// binder, the kit, the kit's work memory, and last the internal file layer the kit reads through.
// Handles are not tracked here, so callers must close theirs first; Close needs the kit for its
// loader.
void CCriFileOperate::Finalize() {
    if (m_pKitWork == nullptr) return;
    if (m_binderList.IsCreated()) {
        for (ListNode* node = m_binderList.GetHeadNode(); node != nullptr;) {
            // The next node is fetched before Remove, since the current one no longer belongs to
            // the list afterwards.
            ListNode* next = m_binderList.GetNextNode(node);
            BinderInfo* info = m_binderList.GetElement(node);
            // Unbinding comes before FreeBind because the bind was given info->work to use, and
            // that memory must not go away under it.
            plat::fs::Unbind(info->bindId);
            FreeBind(info);
            m_binderList.Remove(node);
            node = next;
        }
        m_binderList.Release();
    }
    if (m_pDefaultBinder != nullptr) plat::fs::DestroyBinder(m_pDefaultBinder);
    m_pDefaultBinder = nullptr;
    plat::fs::FinalizeKit();
    plat::fs::SetFileInput(nullptr);
    FreeWork(m_pKitWork);
    m_pKitWork = nullptr;
    if (m_usesInternalFile) CInternalFile::Finalize();
    m_usesInternalFile = false;
    m_pFileList = nullptr;
    m_fileListCount = 0;
}

// Releases what BindNew put into the record, also after it stopped halfway: null members are
// skipped. A null binder means the shared default binder is in use, which must survive this bind.
// The caller unbinds first and removes the list entry afterwards.
void CCriFileOperate::FreeBind(BinderInfo* info) {
    if (info->binder != nullptr) plat::fs::DestroyBinder(info->binder);
    info->binder = nullptr;
    FreeWork(info->work);
    info->work = nullptr;
}

bool CCriFileOperate::MakeFullPath(const char* path, char* out, uint32_t capacity) const {
    if (IsAbsolutePath(path) || path[0] == '/') return CopyFileText(out, capacity, path);
    // With root "/game", "data/a.bin" becomes "/game/data/a.bin". snprintf returns the length it
    // wanted to write, so a result that would have been cut is reported as false.
    const int written = std::snprintf(out, capacity, "%s/%s", m_rootDirectory, path);
    return written >= 0 && static_cast<uint32_t>(written) < capacity;
}

// Keeps the pointer and does not copy the rows, so the table must outlive its use here. Rows must
// be in ascending nameCrc order for the binary search in FindFileEntry. A count of 0 or less
// clears the list, which also changes how Exists answers.
void CCriFileOperate::SetFileList(const CPK_FILE_ENTRY* entries, int32_t count) {
    m_pFileList = count > 0 ? entries : nullptr;
    m_fileListCount = count > 0 ? count : 0;
}

const CPK_FILE_ENTRY* CCriFileOperate::FindFileEntry(const char* path) const {
    if (m_pFileList == nullptr || path == nullptr) return nullptr;
    const size_t rootLength = std::strlen(m_rootDirectory);
    // Rows are named relative to the root, so a full path is shortened before hashing: with root
    // "/game", "/game/data/a.bin" is looked up as "data/a.bin".
    if (rootLength != 0 && std::strncmp(path, m_rootDirectory, rootLength) == 0) {
        path += rootLength;
        if (*path == '/' || *path == '\\') ++path;
    }
    const uint32_t crc = CalcNameHash(path);
    int32_t lo = 0;
    int32_t hi = m_fileListCount - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const uint32_t value = m_pFileList[mid].nameCrc;
        if (value == crc) {
            // The search may land anywhere in a run of equal CRCs, so it steps back to the run's
            // start. With CRCs 10, 20, 20, 20, 30 and 20 wanted, mid is 2, first becomes 1, and
            // rows 1 to 3 are compared by name. OpenForRead relies on getting the first matching
            // row.
            int32_t first = mid;
            while (first > 0 && m_pFileList[first - 1].nameCrc == crc) --first;
            // Among the rows of this CRC the one with the same name; another file whose name
            // only shares the CRC is never answered.
            for (int32_t i = first; i < m_fileListCount && m_pFileList[i].nameCrc == crc; ++i) {
                if (std::strcmp(m_pFileList[i].name, path) == 0) return &m_pFileList[i];
            }
            return nullptr;
        }
        if (value < crc) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return nullptr;
}

CCriFileOperate::BinderInfo* CCriFileOperate::FindBinder(uint32_t key) {
    // Key 0 stands for "no binder"; write handles carry it because their record is zeroed.
    if (key == 0 || !m_binderList.IsCreated()) return nullptr;
    return m_binderList.FindByKey(key);
}

// Does not look for an entry with the same key, so callers try FindBinder first. The record comes
// back with no binder, work or bind id; BindNew fills those in.
CCriFileOperate::BinderInfo* CCriFileOperate::AddBinder(const char* path) {
    if (!m_binderList.IsCreated() || path == nullptr) return nullptr;
    BinderInfo info{};
    if (!CopyFileText(info.path, sizeof info.path, path)) return nullptr;
    info.key = CalcNameHash(path);
    return m_binderList.GetElement(m_binderList.CopyInsert(info));
}

void CCriFileOperate::RemoveBinder(uint32_t key) {
    if (key != 0 && m_binderList.IsCreated()) m_binderList.RemoveByKey(key);
}

// Fills a record made by AddBinder. On failure it sets m_lastError and leaves whatever it already
// created in the record, so the caller must run FreeBind and RemoveBinder. Success only means that
// the bind was accepted; WaitBinder tells when it is ready.
bool CCriFileOperate::BindNew(BinderInfo* info, bool archive, const char* fullPath) {
    // An archive always gets a binder of its own. A loose file uses the default binder when there
    // is one, and info->binder then stays null so that FreeBind leaves the shared one alone.
    if (archive || m_pDefaultBinder == nullptr) {
        info->binder = plat::fs::CreateBinder();
        if (info->binder == nullptr) {
            m_lastError = kFileErrorNotListed;
            return false;
        }
    }
    int32_t workSize = 0;
    const bool sized = archive ? plat::fs::GetArchiveBindWorkSize(&workSize)
                               : plat::fs::GetFileBindWorkSize(fullPath, &workSize);
    if (!sized || workSize < 0) {
        m_lastError = kFileErrorNotListed;
        return false;
    }
    // Only archives are raised to the minimum. With a minimum of 4096, a need of 1000 allocates
    // 4096 and a need of 9000 stays 9000.
    if (archive && workSize < m_minBindWorkSize) workSize = m_minBindWorkSize;
    info->work = AllocWork(static_cast<uint64_t>(workSize));
    if (info->work == nullptr) {
        m_lastError = kFileErrorNoMemory;
        return false;
    }
    // Kept because Rebind binds again into the same memory and must pass the same size.
    info->workSize = workSize;
    plat::fs::Binder* binder = info->binder != nullptr ? info->binder : m_pDefaultBinder;
    uint32_t id = 0;
    const bool bound = archive ? plat::fs::BindArchive(binder, fullPath, info->work, workSize, &id)
                               : plat::fs::BindFile(binder, fullPath, info->work, workSize, &id);
    if (!bound || id == 0) {
        // An archive file whose bytes the layer refused is bad data; a missing one is not.
        const plat::fs::ArchiveError why =
            archive ? plat::fs::CheckArchiveFile(fullPath) : plat::fs::ArchiveError::kNone;
        if (why != plat::fs::ArchiveError::kNone) {
            ReportBadData({fullPath, 0}, "archive refused: %s", plat::fs::GetArchiveErrorText(why));
        }
        m_lastError = kFileErrorBindFailed;
        return false;
    }
    info->bindId = id;
    return true;
}

// Binds the same path again, reusing the record's work memory, so the old bind has to be dropped
// before the new one is made. The path is checked first: a file that is gone leaves the old bind
// id in place.
bool CCriFileOperate::Rebind(BinderInfo* info) {
    char full[256];
    if (!MakeFullPath(info->path, full, sizeof full) || !plat::fs::PathExists(full)) return false;
    plat::fs::Unbind(info->bindId);
    plat::fs::Binder* binder = info->binder != nullptr ? info->binder : m_pDefaultBinder;
    uint32_t id = 0;
    const bool bound = info->kind == 0 ? plat::fs::BindArchive(binder, full, info->work, info->workSize, &id)
                                       : plat::fs::BindFile(binder, full, info->work, info->workSize, &id);
    if (!bound || id == 0) return false;
    info->bindId = id;
    return true;
}

// Asynchronous callers get one look at the state and kFileStatusPending if it is not settled.
// Synchronous callers stay in the loop, running the server themselves, until the bind is ready or
// has failed.
uint32_t CCriFileOperate::WaitBinder(BinderInfo* info, uint8_t asynchronous) {
    if (info == nullptr) return kFileStatusFailed;
    for (;;) {
        int32_t state = 0;
        if (!plat::fs::GetBindStatus(info->bindId, &state) || state == plat::fs::kBindError)
            return kFileStatusFailed;
        if (state == plat::fs::kBindReady) return kFileStatusDone;
        if (state == plat::fs::kBindRebind && !Rebind(info)) return kFileStatusFailed;
        if (state == plat::fs::kBindUnbound) return kFileStatusFailed;
        if (asynchronous != 0) return kFileStatusPending;
        // After a successful Rebind the state just read belongs to the old bind, so the new id is
        // polled at once before the server is run.
        if (state != plat::fs::kBindRebind) plat::fs::ExecuteServer();
    }
}

FileHandle CCriFileOperate::Open(const char* path, uint32_t mode, uint8_t asynchronous, uint32_t openFlags) {
    // Cleared first, so that an error left by an earlier call is not taken for one of this open.
    m_lastError = 0;
    if (path == nullptr || m_pKitWork == nullptr) {
        m_lastError = kFileErrorNoHandle;
        return nullptr;
    }
    if ((mode & kFileModeRead) != 0) {
        // Reading and writing through one handle is refused, as a handle holds either a loader or
        // a descriptor.
        if ((mode & kFileModeWrite) != 0) return nullptr;
        return OpenForRead(path, asynchronous, openFlags);
    }
    if ((mode & kFileModeWrite) != 0) return OpenForWrite(path, mode);
    m_lastError = kFileErrorNoHandle;
    return nullptr;
}

// Picks the bind that serves the file, in this order: an archive already bound that holds it, a
// loose bind of the same path, then a new bind. It does not wait for a new bind to become ready;
// GetFileSize and Read do that.
FileHandle CCriFileOperate::OpenForRead(const char* path, uint8_t asynchronous, uint32_t openFlags) {
    const CPK_FILE_ENTRY* row = FindFileEntry(path);
    if (m_pFileList != nullptr && (openFlags & kFileOpenListedOnly) != 0 && row == nullptr) {
        m_lastError = kFileErrorNotListed;
        return nullptr;
    }
    BinderInfo* info = nullptr;
    const char* archiveName = nullptr;
    // The same file can be listed in several archives. The rows are walked until one names an
    // archive that is already bound; if none is, the first archive met is the one to bind. Rows
    // with archiveCrc 0 name no archive and are passed over.
    for (const CPK_FILE_ENTRY* r = row;
         r != nullptr && r < m_pFileList + m_fileListCount && r->nameCrc == row->nameCrc; ++r) {
        if (std::strcmp(r->name, row->name) != 0 || r->archiveCrc == 0) continue;
        if (archiveName == nullptr) archiveName = r->archive;
        info = FindBinder(r->archiveCrc);
        if (info != nullptr) break;
    }
    if (info == nullptr) info = FindBinder(CalcNameHash(path));
    if (info == nullptr) {
        if ((openFlags & kFileOpenBoundOnly) != 0) {
            m_lastError = kFileErrorNotBound;
            return nullptr;
        }
        const bool archive = archiveName != nullptr;
        // AddBinder hashes the archive name for the key, while the search above uses the row's
        // archiveCrc. The two must agree, or a bound archive would not be found by the next open.
        info = AddBinder(archive ? archiveName : path);
        if (info == nullptr) {
            m_lastError = kFileErrorNotListed;
            return nullptr;
        }
        info->kind = archive ? 0 : 1;
        char full[256];
        if (!MakeFullPath(info->path, full, sizeof full) || !BindNew(info, archive, full)) {
            if (m_lastError == 0) m_lastError = kFileErrorBindFailed;
            // The key is copied out before the record is torn down and removed.
            const uint32_t key = info->key;
            FreeBind(info);
            RemoveBinder(key);
            return nullptr;
        }
    }
    // From here on a failure leaves the bind in the list with its open count unchanged. If no
    // other handle uses it, Update collects it later.
    auto* handle = static_cast<HandleInfo*>(AllocWork(sizeof(HandleInfo)));
    if (handle == nullptr) {
        m_lastError = kFileErrorNoMemory;
        return nullptr;
    }
    std::memset(handle, 0, sizeof *handle);
    // Zero is a valid descriptor, so the zeroed record needs -1 to mean "none".
    handle->writeFd = -1;
    handle->binder = info->binder != nullptr ? info->binder : m_pDefaultBinder;
    if (handle->binder == nullptr || !plat::fs::CreateLoader(&handle->loader) ||
        (m_dataCallback != nullptr &&
         !plat::fs::SetLoaderDataCallback(handle->loader, m_dataCallback, m_pDataCallbackUser))) {
        if (handle->loader != nullptr) plat::fs::DestroyLoader(handle->loader);
        FreeWork(handle);
        m_lastError = kFileErrorNoHandle;
        return nullptr;
    }
    handle->binderKey = info->key;
    // The count keeps Update from evicting the bind while a handle reads through it; Close takes
    // it back. Only a fully built handle is counted, so the failure paths above have nothing to
    // undo.
    ++info->openCount;
    info->idleFrames = 0;
    CopyFileText(handle->path, sizeof handle->path, path);
    handle->asynchronous = asynchronous;
    // Minus one means "not known yet", because 0 is the true size of an empty file.
    handle->sizeCache = -1;
    return handle;
}

// Write handles bypass binders and the kit's loader: the full disk path is kept in the handle and
// a plain descriptor is opened. binderKey stays 0, which makes GetFileSize skip the bind wait.
FileHandle CCriFileOperate::OpenForWrite(const char* path, uint32_t mode) {
    auto* handle = static_cast<HandleInfo*>(AllocWork(sizeof(HandleInfo)));
    if (handle == nullptr) {
        m_lastError = kFileErrorNoMemory;
        return nullptr;
    }
    std::memset(handle, 0, sizeof *handle);
    handle->writeFd = -1;
    if (!MakeFullPath(path, handle->path, sizeof handle->path) ||
        (handle->writeFd = plat::fs::OpenForWrite(handle->path, (mode & kFileModeCreate) != 0)) < 0) {
        FreeWork(handle);
        m_lastError = kFileErrorNoHandle;
        return nullptr;
    }
    handle->writeHandle = 1;
    handle->sizeCache = -1;
    return handle;
}

void CCriFileOperate::Close(FileHandle fileHandle) {
    auto* handle = static_cast<HandleInfo*>(fileHandle);
    if (handle == nullptr) {
        m_lastError = kFileErrorBadHandle;
        return;
    }
    if (handle->writeHandle != 0) {
        plat::fs::CloseDescriptor(handle->writeFd);
    } else {
        // The loader goes before the bind it reads from. The bind is looked up by key instead of
        // through a stored pointer, so one that has since been removed is simply not found.
        plat::fs::DestroyLoader(handle->loader);
        BinderInfo* info = FindBinder(handle->binderKey);
        if (info != nullptr && info->openCount > 0) {
            --info->openCount;
            // The last synchronous handle of a loose file drops its bind at once. Archives, and
            // loose files closed by an asynchronous handle, stay listed until Update removes them.
            if (info->kind == 1 && info->openCount == 0 && handle->asynchronous == 0) {
                plat::fs::Unbind(info->bindId);
                FreeBind(info);
                RemoveBinder(info->key);
            }
        }
    }
    FreeWork(handle);
}

// Tries the cheapest source first: the size kept in the handle, the file list, then the kit. Only
// the last needs a ready bind, so an asynchronous caller may get kFileStatusPending there and
// should ask again.
uint32_t CCriFileOperate::GetFileSize(FileHandle fileHandle, uint32_t* outSize) {
    auto* handle = static_cast<HandleInfo*>(fileHandle);
    if (handle == nullptr || outSize == nullptr) return kFileStatusFailed;
    if (handle->sizeCache >= 0) {
        *outSize = static_cast<uint32_t>(handle->sizeCache);
        return kFileStatusDone;
    }
    const CPK_FILE_ENTRY* row = FindFileEntry(handle->path);
    // A negative size in a row means the list does not know it, and the kit is asked instead.
    if (row != nullptr && row->size >= 0) {
        handle->sizeCache = row->size;
        *outSize = static_cast<uint32_t>(row->size);
        return kFileStatusDone;
    }
    BinderInfo* info = FindBinder(handle->binderKey);
    if (handle->binderKey != 0) {
        if (info == nullptr) return kFileStatusFailed;
        const uint32_t wait = WaitBinder(info, handle->asynchronous);
        if (wait != kFileStatusDone) return wait;
    }
    char kitPath[260];
    if (info != nullptr && info->kind == 0) {
        // In an archive the file is asked for by its name behind a slash, "data/a.bin" as
        // "/data/a.bin"; a loose file is asked for by its full disk path.
        std::snprintf(kitPath, sizeof kitPath, "/%s", handle->path);
    } else if (!MakeFullPath(handle->path, kitPath, sizeof kitPath)) {
        return kFileStatusFailed;
    }
    int64_t size = -1;
    // sizeCache is a signed 32-bit value with negatives meaning unknown, so sizes above 0x7FFFFFFF
    // cannot be kept and are refused.
    if (!plat::fs::GetFileSize(handle->binder, kitPath, &size) || size < 0 || size > 0x7FFFFFFF) {
        return kFileStatusFailed;
    }
    handle->sizeCache = static_cast<int32_t>(size);
    *outSize = static_cast<uint32_t>(size);
    return kFileStatusDone;
}

// The first call starts the load and later calls only poll it, with handle->reading telling them
// apart. An asynchronous caller repeats the call until the status is no longer kFileStatusPending,
// and its buffer must stay valid until then. A synchronous call does both steps and returns when
// the load has ended.
bool CCriFileOperate::Read(FileHandle fileHandle, void* buffer, uint32_t bufferSize, uint32_t* outRead,
                           uint32_t* outStatus) {
    m_lastError = 0;
    uint32_t ignoredStatus = 0;
    if (outStatus == nullptr) outStatus = &ignoredStatus;
    auto* handle = static_cast<HandleInfo*>(fileHandle);
    if (handle == nullptr || handle->writeHandle != 0) {
        m_lastError = kFileErrorBadHandle;
        return false;
    }
    if (handle->reading == 0) {
        BinderInfo* info = nullptr;
        if (handle->binderKey != 0) {
            info = FindBinder(handle->binderKey);
            if (info == nullptr) {
                *outStatus = kFileStatusFailed;
                m_lastError = kFileErrorBindLost;
                return false;
            }
            const uint32_t wait = WaitBinder(info, handle->asynchronous);
            if (wait != kFileStatusDone) {
                *outStatus = wait;
                m_lastError = kFileErrorBindLost;
                // True with kFileStatusPending means "call again". m_lastError is set in this case
                // too, so only the status tells waiting from failing.
                return wait == kFileStatusPending;
            }
        }
        uint32_t size = 0;
        const uint32_t sized = GetFileSize(handle, &size);
        if (sized != kFileStatusDone) {
            *outStatus = sized;
            m_lastError = kFileErrorBindLost;
            return sized == kFileStatusPending;
        }
        // A buffer smaller than the file is no error: a 1000-byte file and a 600-byte buffer read
        // 600 bytes and finish as done. If the loader then delivers only 500, the read fails.
        handle->readSize = static_cast<int32_t>(std::min(size, bufferSize));
        char kitPath[260];
        if (info != nullptr && info->kind == 0) {
            std::snprintf(kitPath, sizeof kitPath, "/%s", handle->path);
        } else if (!MakeFullPath(handle->path, kitPath, sizeof kitPath)) {
            kitPath[0] = '\0';
        }
        if (!plat::fs::Load(handle->loader, handle->binder, kitPath, 0, handle->readSize, buffer,
                            bufferSize)) {
            *outStatus = kFileStatusFailed;
            m_lastError = kFileErrorLoadRefused;
            return false;
        }
        // Set only once the load was accepted, so after a refusal the next call starts from the
        // beginning.
        handle->reading = 1;
        if (handle->asynchronous != 0) {
            *outStatus = kFileStatusPending;
            return true;
        }
    }
    for (;;) {
        int32_t status = 0;
        const bool polled = plat::fs::GetLoaderStatus(handle->loader, &status);
        if (polled && status == plat::fs::kLoaderComplete) {
            handle->reading = 0;
            const int64_t got = plat::fs::GetLoadedSize(handle->loader);
            if (outRead != nullptr) *outRead = static_cast<uint32_t>(got);
            if (got != handle->readSize) {
                // The file is shorter than its size said: a short read is a failed read.
                *outStatus = kFileStatusFailed;
                m_lastError = kFileErrorLoadFailed;
                return false;
            }
            *outStatus = kFileStatusDone;
            return true;
        }
        if (!polled || status == plat::fs::kLoaderError || status == plat::fs::kLoaderStop) {
            handle->reading = 0;
            *outStatus = kFileStatusFailed;
            m_lastError = kFileErrorLoadFailed;
            return false;
        }
        if (handle->asynchronous != 0) {
            *outStatus = kFileStatusPending;
            return true;
        }
        // The synchronous path waits for the loader and then runs the server, which moves the
        // load's status on; then it polls again.
        plat::fs::WaitLoaderIdle();
        plat::fs::ExecuteServer();
    }
}

bool CCriFileOperate::Write(FileHandle fileHandle, const void* buffer, uint32_t count, uint32_t* outWritten,
                            uint32_t* outStatus) {
    auto* handle = static_cast<HandleInfo*>(fileHandle);
    if (handle == nullptr || handle->writeHandle == 0) return false;
    const int64_t written = plat::fs::WriteDescriptor(handle->writeFd, buffer, count);
    // A partial write counts as a failure and outWritten is left untouched. Comparing as 64-bit
    // signed keeps a negative result from matching a large count.
    if (written != int64_t{count}) {
        if (outStatus != nullptr) *outStatus = kFileStatusFailed;
        return false;
    }
    if (outWritten != nullptr) *outWritten = count;
    if (outStatus != nullptr) *outStatus = kFileStatusDone;
    return true;
}

// Runs the kit's server, then retires binds that no handle uses. Idle time is counted in calls of
// this method, so the idle limit depends on how often it is called.
void CCriFileOperate::Update() {
    if (m_pKitWork == nullptr) return;
    plat::fs::ExecuteServer();
    if (!m_binderList.IsCreated()) return;
    for (ListNode* node = m_binderList.GetHeadNode(); node != nullptr;) {
        ListNode* next = m_binderList.GetNextNode(node);
        BinderInfo* info = m_binderList.GetElement(node);
        if (info->openCount == 0) {
            // The counter stops at 0xFFFF; wrapping to 0 would make a long idle bind look fresh
            // again.
            if (info->idleFrames != 0xFFFF) ++info->idleFrames;
            // Loose files go at the first chance, archives only past the limit: with an idle limit
            // of 300 an unused archive is first considered on the 301st call. Reopening it sets
            // the count back to 0.
            if (info->kind == 1 || info->idleFrames > m_idleLimit) {
                int32_t state = 0;
                bool remove = false;
                if (!plat::fs::GetBindStatus(info->bindId, &state)) {
                    plat::fs::Unbind(info->bindId);
                    remove = true;
                } else if (state == plat::fs::kBindReady) {
                    // When the bind cannot be dropped together with its dependents, it is dropped
                    // alone, so the entry can go in either case.
                    if (!plat::fs::UnbindWithDependents(info->bindId)) plat::fs::Unbind(info->bindId);
                    remove = true;
                } else if (state == plat::fs::kBindRebind || state == plat::fs::kBindUnbound ||
                           state == plat::fs::kBindError) {
                    // Already gone as far as loading goes; unbinding only drops the layer's
                    // record of it, so a dead bind never holds a slot of the bind table.
                    plat::fs::Unbind(info->bindId);
                    remove = true;
                }
                // A bind still in progress matches no case above; it is left alone and looked at
                // again on the next call.
                if (remove) {
                    FreeBind(info);
                    m_binderList.Remove(node);
                }
            }
        }
        node = next;
    }
}

bool CCriFileOperate::Exists(const char* path) {
    if (path == nullptr) return false;
    if (FindFileEntry(path) != nullptr) return true;
    // Once a file list is set it alone decides: a file on disk that is not listed does not exist
    // for this method. ExistsOnDisk asks the disk regardless of the list.
    if (m_pFileList != nullptr) return false;
    return ExistsOnDisk(path);
}

bool CCriFileOperate::ExistsOnDisk(const char* path) {
    char full[256];
    return path != nullptr && MakeFullPath(path, full, sizeof full) && plat::fs::PathExists(full);
}

bool CCriFileOperate::MakeFolder(const char* path) {
    char full[256];
    if (path == nullptr || path[0] == '\0' || !MakeFullPath(path, full, sizeof full)) return false;
    if (plat::fs::DirectoryExists(full)) return true;
    // Walk forward creating each missing component; the first component is never created.
    const size_t length = std::strlen(full);
    // Starting at 1 keeps a leading slash from producing an empty path, and running up to length
    // includes the last component, which has no separator behind it. "/game/save/slot" is checked
    // as "/game", "/game/save" and "/game/save/slot".
    for (size_t i = 1; i <= length; ++i) {
        if (i != length && full[i] != '/' && full[i] != '\\') continue;
        // The path is cut in place at the separator and mended afterwards, so no second buffer is
        // needed.
        const char saved = full[i];
        full[i] = '\0';
        if (!plat::fs::DirectoryExists(full) && !plat::fs::MakeDirectory(full)) return false;
        full[i] = saved;
    }
    return true;
}

bool CCriFileOperate::RemoveFile(const char* path) {
    // The path is passed on as given; the root directory is not put in front of it as MakeFolder
    // does.
    return plat::fs::RemoveFile(path);
}

bool CCriFileOperate::RemoveFolder(const char* path) {
    return plat::fs::RemoveDirectory(path);
}

namespace {

// State shared between the list methods and VisitFileListing through its user pointer. names may
// be null to count only, and pattern is used only when folders is false.
struct FileListing {
    const char* pattern;
    char (*names)[kFileNameSlot];
    int32_t capacity;
    int32_t count;
    bool folders;
};

// Called for each directory entry; it returns false once there is no room for more.
bool VisitFileListing(const char* name, bool isDirectory, void* user) {
    auto* listing = static_cast<FileListing*>(user);
    if (listing->folders) {
        if (!isDirectory) return true;
        if (listing->count >= listing->capacity) return false;
        if (listing->names != nullptr) {
            // strncpy adds no terminator when the name fills the slot, so the last byte is set by
            // hand. Long folder names are thus shortened, while long file names are left out
            // further down.
            std::strncpy(listing->names[listing->count], name, kFileNameSlot - 1);
            listing->names[listing->count][kFileNameSlot - 1] = '\0';
        }
        ++listing->count;
        return listing->count < listing->capacity;
    }
    if (name[0] == '.' || isDirectory || fnmatch(listing->pattern, name, 0) != 0) return true;
    // Counting files ignores capacity, so a first call with null names can tell how many slots are
    // needed. That count includes names too long for a slot, which a filling call skips, so it is
    // an upper bound.
    if (listing->names == nullptr) {
        ++listing->count;
        return true;
    }
    if (listing->count >= listing->capacity) return false;
    if (std::strlen(name) >= kFileNameSlot) return true;
    std::strcpy(listing->names[listing->count++], name);
    return true;
}

}  // namespace

int32_t CCriFileOperate::ListFiles(const char* folder, const char* pattern, char (*outNames)[kFileNameSlot],
                                   int32_t capacity) {
    if (folder == nullptr) return 0;
    // "*.*" names every file, with or without a dot.
    const char* glob = pattern == nullptr || std::strcmp(pattern, "*.*") == 0 ? "*" : pattern;
    FileListing listing{glob, outNames, capacity, 0, false};
    if (!plat::fs::ListDirectory(folder, &VisitFileListing, &listing)) return 0;
    return listing.count;
}

// The pattern argument is ignored. Unlike in ListFiles, capacity limits the count even when
// outNames is null, so a capacity of 0 gives 0.
int32_t CCriFileOperate::ListFolders(const char* folder, const char*, char (*outNames)[kFileNameSlot],
                                     int32_t capacity) {
    if (folder == nullptr || capacity <= 0) return 0;
    FileListing listing{nullptr, outNames, capacity, 0, true};
    if (!plat::fs::ListDirectory(folder, &VisitFileListing, &listing)) return 0;
    return listing.count;
}

}  // namespace varo
