// File access: IFileOperate, the one interface every file read and write goes through, and
// CCriFileOperate, which reads through the archive kit (platform/fs: archives named by the
// archive list, or loose files bound one by one) and writes plain files. An archive stays bound
// while handles use it and for the idle limit of frames after; failures answer through results
// and the last error code, never by showing anything. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"

namespace plat::fs {
struct Binder;
struct Loader;
}  // namespace plat::fs

namespace varo {

struct CPK_FILE_ENTRY;

// Status values of Read, Write and GetFileSize.
inline constexpr uint32_t kFileStatusDone = 1;
inline constexpr uint32_t kFileStatusPending = 0;
inline constexpr uint32_t kFileStatusFailed = 0x80000000u;

// Last error codes.
enum FileErrorCode : uint32_t {
    kFileErrorNone = 0,
    kFileErrorNotListed = 0x80000001u,  // also: binder list full, work size query, binder creation
    kFileErrorNoMemory = 0x80000002u,
    kFileErrorNotBound = 0x80000004u,
    kFileErrorBindFailed = 0x80000008u,
    kFileErrorNoHandle = 0x80000010u,
    kFileErrorBindLost = 0x80000020u,
    kFileErrorBadHandle = 0x80000040u,
    kFileErrorLoadRefused = 0x80000080u,
    kFileErrorLoadFailed = 0x80000100u,
};

// Open modes and flags.
inline constexpr uint32_t kFileModeRead = 0x1;
inline constexpr uint32_t kFileModeWrite = 0x2;
inline constexpr uint32_t kFileModeCreate = 0x8;
inline constexpr uint32_t kFileOpenBoundOnly = 0x1;  // only archives that are already bound
inline constexpr uint32_t kFileOpenListedOnly = 0x2;  // only files of the file list

inline constexpr uint32_t kFileNameSlot = 128;  // characters per name slot of the listings

using FileHandle = void*;  // a CCriFileOperate::HandleInfo

class IFileOperate {
public:
    virtual ~IFileOperate() = default;
    virtual bool IsValid(FileHandle handle) = 0;
    virtual bool Exists(const char* path) = 0;
    virtual bool ExistsOnDisk(const char* path) = 0;
    virtual bool IsReady() = 0;
    virtual FileHandle Open(const char* path, uint32_t mode, uint8_t asynchronous, uint32_t openFlags) = 0;
    virtual void Close(FileHandle handle) = 0;
    virtual bool MakeFolder(const char* path) = 0;
    virtual bool RemoveFile(const char* path) = 0;
    virtual bool RemoveFolder(const char* path) = 0;
    virtual bool Write(FileHandle handle, const void* buffer, uint32_t count, uint32_t* outWritten,
                       uint32_t* outStatus) = 0;
    virtual bool Read(FileHandle handle, void* buffer, uint32_t bufferSize, uint32_t* outRead,
                      uint32_t* outStatus) = 0;
    virtual uint32_t GetFileSize(FileHandle handle, uint32_t* outSize) = 0;
    virtual const char* GetRootDirectory() { return nullptr; }
    // Names go into slots of kFileNameSlot characters; a null array only counts.
    virtual int32_t ListFiles(const char* folder, const char* pattern, char (*outNames)[kFileNameSlot],
                              int32_t capacity) = 0;
    virtual int32_t ListFolders(const char* folder, const char* ignored, char (*outNames)[kFileNameSlot],
                                int32_t capacity) = 0;
    virtual uint32_t GetLastErrorCode() = 0;
};

class CCriFileOperate : public IFileOperate {
public:
    // One bound archive or loose file.
    struct BinderInfo {
        char path[256];
        plat::fs::Binder* binder;  // null: the default binder
        uint32_t bindId;
        void* work;
        int32_t workSize;
        uint32_t key;  // hash32 of the path
        uint16_t openCount;
        uint16_t idleFrames;
        uint8_t kind;  // 0 archive, 1 single file

        static constexpr auto kListKey = &BinderInfo::key;
    };
    using BinderList =
        CListData<BinderInfo, unsigned int, CListDataMemory<1>, CListDataDataIF<BinderInfo, unsigned int, 1>>;

    // One open file.
    struct HandleInfo {
        char path[256];
        plat::fs::Loader* loader;  // reads
        int32_t writeFd;  // writes (-1 none)
        plat::fs::Binder* binder;  // reads
        uint32_t binderKey;  // BinderInfo key, 0 when none
        int32_t sizeCache;  // -1 until known
        int32_t readSize;  // bytes asked of the current read
        uint8_t asynchronous;
        uint8_t reading;
        uint8_t writeHandle;
    };

    struct InitInfo {
        const char* rootPath = nullptr;
        uint16_t idleLimit = 120;
        int32_t bindCount = 512;
        int32_t loadCount = 1024 + 1280;
        int32_t extraCount = 32;
        int32_t extraLoadCount = 24;
        int32_t minBindWorkSize = 0;
        uint8_t createDefaultBinder = 1;
        int32_t handleCount = 1024;  // CInternalFile handle cache; 0 reads through plain POSIX files
        void (*dataCallback)(void* user, const void* data, int64_t size) = nullptr;
        void* dataCallbackUser = nullptr;
        uint32_t loaderThreads = 1;  // 0: loads are read inside the per-frame server step
    };

    // The values the application gives, from the open-file limit granted.
    static InitInfo MakeDefaultInitInfo(uint32_t openFileLimit);
    // Asks for 2048 open files; the limit granted, clamped to 20..2048.
    static uint32_t SetupOpenFileLimit();

    CCriFileOperate() = default;
    ~CCriFileOperate() override { Finalize(); }
    CCriFileOperate(const CCriFileOperate&) = delete;
    CCriFileOperate& operator=(const CCriFileOperate&) = delete;

    bool Initialize(const InitInfo& info);
    void Finalize();
    void Update();
    bool IsInitialized() const { return m_pKitWork != nullptr; }
    void SetAllocatorId(uint8_t id) { m_allocatorId = id; }
    uint8_t GetAllocatorId() const { return m_allocatorId; }

    // The list stays the caller's (FreeCpkList frees it).
    void SetFileList(const CPK_FILE_ENTRY* entries, int32_t count);
    const CPK_FILE_ENTRY* FindFileEntry(const char* path) const;
    BinderInfo* FindBinder(uint32_t key);
    BinderInfo* AddBinder(const char* path);
    void RemoveBinder(uint32_t key);
    // 1 ready, 0 pending (asynchronous), kFileStatusFailed.
    uint32_t WaitBinder(BinderInfo* info, uint8_t asynchronous);
    // Full path: absolute paths unchanged, else root + "/" + path. False when it does not fit.
    bool MakeFullPath(const char* path, char* out, uint32_t capacity) const;

    bool IsValid(FileHandle handle) override { return handle != nullptr; }
    bool Exists(const char* path) override;
    bool ExistsOnDisk(const char* path) override;
    bool IsReady() override { return true; }
    FileHandle Open(const char* path, uint32_t mode, uint8_t asynchronous, uint32_t openFlags) override;
    void Close(FileHandle handle) override;
    bool MakeFolder(const char* path) override;
    bool RemoveFile(const char* path) override;
    bool RemoveFolder(const char* path) override;
    bool Write(FileHandle handle, const void* buffer, uint32_t count, uint32_t* outWritten,
               uint32_t* outStatus) override;
    bool Read(FileHandle handle, void* buffer, uint32_t bufferSize, uint32_t* outRead,
              uint32_t* outStatus) override;
    uint32_t GetFileSize(FileHandle handle, uint32_t* outSize) override;
    const char* GetRootDirectory() override { return m_rootDirectory; }
    int32_t ListFiles(const char* folder, const char* pattern, char (*outNames)[kFileNameSlot],
                      int32_t capacity) override;
    int32_t ListFolders(const char* folder, const char* ignored, char (*outNames)[kFileNameSlot],
                        int32_t capacity) override;
    uint32_t GetLastErrorCode() override { return m_lastError; }

private:
    FileHandle OpenForRead(const char* path, uint8_t asynchronous, uint32_t openFlags);
    FileHandle OpenForWrite(const char* path, uint32_t mode);
    bool BindNew(BinderInfo* info, bool archive, const char* fullPath);
    bool Rebind(BinderInfo* info);
    void FreeBind(BinderInfo* info);
    void* AllocWork(uint64_t size);
    void FreeWork(void* pointer);

    uint8_t m_allocatorId = 6;
    void* m_pKitWork = nullptr;
    char m_rootDirectory[192] = {};
    BinderList m_binderList;
    const CPK_FILE_ENTRY* m_pFileList = nullptr;
    plat::fs::Binder* m_pDefaultBinder = nullptr;
    int32_t m_fileListCount = 0;
    int32_t m_minBindWorkSize = 0;
    uint32_t m_lastError = 0;
    void (*m_dataCallback)(void* user, const void* data, int64_t size) = nullptr;
    void* m_pDataCallbackUser = nullptr;
    uint16_t m_idleLimit = 120;
    bool m_usesInternalFile = false;
    friend struct CriFileOperatePeek;  // read accessors only tests use
};

}  // namespace varo
