// The global file layer: the one file operate object, the data root ("data/"), data paths
// ('#' becomes "dx11"; angle-bracket tags are expanded before, by the path hook or the caller),
// the archive list from "cpk_list.cfg.bin", and the open/read/write/close calls the loaders use.
// The archive list is bounded by its declared row count, filtered by region and sorted by name
// CRC after parsing, so a file that breaks any of that is refused or mended, never overrun.
#pragma once

#include <cstdint>

#include "engine/file/file_operate.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/text/text_format.h"

namespace varo {

class CParamCursor;

inline constexpr uint32_t kDataPathCapacity = 256;

// ---- Data paths ---------------------------------------------------------------------------------

// Builds the path of a data file into out[256]: unchanged when its second character is ':';
// otherwise [root directory "/"] (withRoot, relative data root, object has a root) + data root
// + path, each '#' written as "dx11". False when the result was cut.
bool ExpandDataPath(const char* path, char* out, uint32_t ignored, bool withRoot);
bool IsAbsolutePath(const char* path);

// The application's path hook for background loads: expands "<LG>"/"<VLG>" and the like into
// scratch and returns the text to use (scratch, or path when nothing changed).
using DataPathHookFn = const char* (*)(char* scratch, uint32_t scratchSize, const char* path);
void SetDataPathHook(DataPathHookFn hook);
DataPathHookFn GetDataPathHook();
// The language codes the standard hook writes for "<LG>" and "<VLG>" (defaults "ja" and "ja").
void SetPathLanguageCodes(const char* textLanguage, const char* voiceLanguage);
const char* LanguagePathHook(char* scratch, uint32_t scratchSize, const char* path);
// Expands every "<NAME>" of path through a caller's tag table (e.g. "EVENT", "ID", "EXT",
// "ID_Sep_"); unknown tags expand to nothing. False when the output was cut.
bool ExpandPathTags(const char* path, char* out, uint32_t capacity, const NamedTagTable& tags);

// ---- The file operate object and its wrappers ----------------------------------------------------

// Installs the object and the data root (null: "data/"). SetDataRoot answers whether the root
// exists on disk.
void SetFileOperate(IFileOperate* object, const char* dataRoot);
IFileOperate* GetFileOperate();
bool SetDataRoot(const char* dataRoot);
const char* GetDataRoot();
// The file's path inside the data folder: `path` with its prefixes and tags expanded as
// ExpandDataPath does, without the data root (kDataPathCapacity bytes). What reports about a
// file's bytes name it by. False (and `path` copied as it is) when the expansion does not fit.
bool GetDataFilePath(const char* path, char* out);
// A data file scope (engine/foundation/bad_data.h) named by the file's data path, for the reads
// of a file's bytes that follow right after it was read whole.
class CDataPathScope {
public:
    explicit CDataPathScope(const char* path) : m_scope((GetDataFilePath(path, m_shown), m_shown)) {}

private:
    char m_shown[kDataPathCapacity];
    CDataFileScope m_scope;
};

FileHandle OpenExpandedPathFile(const char* path, uint8_t asynchronous, uint32_t openFlags);
// 0 complete, 1 pending, 2 failed.
int32_t ReadFileData(FileHandle handle, void* buffer, uint32_t bufferSize);
// 0 success, 2 failure.
int32_t WriteFileData(FileHandle handle, const void* buffer, uint32_t count);
void CloseFile(FileHandle* handle);
// The file's size (data path rules); all bits set when it cannot be opened or measured.
uint32_t GetFileSize(const char* path);
bool FileExists(const char* path);
bool FileExistsOnDisk(const char* path);
bool MakeDataFolder(const char* path);
bool RemoveDataFile(const char* path);
bool RemoveDataFolder(const char* path);
int32_t ListDataFolders(const char* folder, char (*outNames)[kFileNameSlot], int32_t capacity);
int32_t ListDataFiles(const char* folder, const char* pattern, char (*outNames)[kFileNameSlot],
                      int32_t capacity);
int32_t ListDataFilesByExtension(const char* folder, const char* extension, char (*outNames)[kFileNameSlot],
                                 int32_t capacity);

// ---- The archive list ----------------------------------------------------------------------------

struct CPK_FILE_ENTRY {
    const char* name;
    const char* archive;  // null when the row names none
    uint32_t nameCrc;
    uint32_t archiveCrc;
    int32_t size;  // -1 when the row gives none
};
static_assert(sizeof(CPK_FILE_ENTRY) == 32);

// Region suffixes: 0 "_all.cpk", 1 "_jp.cpk", 2 "_us.cpk", 3 "_eu.cpk". Rows of other regions'
// archives are skipped. The build's region code is 0.
void SetCpkRegionCode(uint8_t region);
uint8_t GetCpkRegionCode();

// Parses the archive list (binary or text form). Rows beyond the "CPK_ITEM_BEGIN" count, a row
// before it, a second "CPK_ITEM_BEGIN" or a parse failure refuse the whole file (false, no list
// kept). Kept rows are sorted stably by name CRC. A list parsed before is freed first.
bool ParseCpkList(const void* data, uint32_t size);
void FreeCpkList();
const CPK_FILE_ENTRY* GetCpkList();
int32_t GetCpkListCount();
// The tag readers ("CPK_ITEM_BEGIN", "CPK_ITEM"); the load context's object is the parse state.
int32_t ReadCpkList_CPK_ITEM_BEGIN(CParamCursor& cursor);
int32_t ReadCpkList_CPK_ITEM(CParamCursor& cursor);
inline int32_t ReadCpkListBegin(CParamCursor& cursor) {
    return ReadCpkList_CPK_ITEM_BEGIN(cursor);
}
inline int32_t ReadCpkListItem(CParamCursor& cursor) {
    return ReadCpkList_CPK_ITEM(cursor);
}

}  // namespace varo
