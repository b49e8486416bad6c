// The global file layer: the file operate pointer, the data root, data path expansion and the
// thin wrappers the loaders call.
#include "engine/file/file_access.h"

#include <cstdio>
#include <cstring>

#include "engine/file/file_operate.h"
#include "engine/foundation/hash.h"
#include "platform/fs/fs.h"

namespace varo {

namespace {

// Stands between the loaders and the installed file operate object. A path is joined to the data
// root, usually by ExpandDataPath, and passed to the object; without an object the wrappers answer
// with their failure value. The object, root, hook and language codes are plain globals that are
// read and written here without a lock. SetFileOperate has to install the object before it sets
// the root, because the root's existence check asks the object for its root directory.
IFileOperate* g_fileOperate = nullptr;
// Paths are joined to the root without a separator, so the root has to bring its own trailing
// slash.
char g_dataRoot[256] = "data/";
DataPathHookFn g_dataPathHook = nullptr;
char g_pathTextLanguage[16] = "ja";
char g_pathVoiceLanguage[16] = "ja";

// Appends text to out at *length, '#' written as "dx11" when asked; false when cut.
bool AppendDataPathText(char* out, uint32_t capacity, uint32_t* length, const char* text, bool expandHash) {
    for (const char* p = text; *p != '\0'; ++p) {
        const char* piece = (expandHash && *p == '#') ? "dx11" : nullptr;
        const uint32_t n = piece != nullptr ? 4 : 1;
        // The comparison keeps a byte for the terminator, so with capacity 256 the text reaches
        // 255 characters at most. An expanded '#' goes in whole or not at all: at length 252, 252
        // + 4 reaches 256 and the text ends there, still terminated.
        if (*length + n >= capacity) {
            out[*length] = '\0';
            return false;
        }
        std::memcpy(out + *length, piece != nullptr ? piece : p, n);
        *length += n;
    }
    out[*length] = '\0';
    return true;
}

// A null code becomes an empty text, and a code longer than 15 characters is cut.
void CopyLanguageCode(char (&out)[16], const char* code) {
    std::snprintf(out, sizeof out, "%s", code != nullptr ? code : "");
}

}  // namespace

// The order of the tests stops the reading at the terminator of a short path. "C:" alone is not
// absolute, "C:x" is.
bool IsAbsolutePath(const char* path) {
    return path != nullptr && path[0] != '\0' && path[1] == ':' && path[2] != '\0';
}

// The third argument is not used: each append is bounded by kDataPathCapacity, so `out` must have
// that many bytes. With the root "data/", "shader/#/a.bin" becomes "data/shader/dx11/a.bin". A
// null path leaves an empty text, a cut one its terminated beginning.
bool ExpandDataPath(const char* path, char* out, uint32_t /*ignored*/, bool withRoot) {
    if (out == nullptr) return false;
    out[0] = '\0';
    if (path == nullptr) return false;
    uint32_t length = 0;
    // A looser test than IsAbsolutePath, since a colon in second place is enough. '#' is kept as
    // it stands on this branch.
    if (path[0] != '\0' && path[1] == ':')
        return AppendDataPathText(out, kDataPathCapacity, &length, path, false);
    // A data root from the system's root on ("/...") is whole already, as a drive path is: the
    // root directory goes only before a relative one.
    if (withRoot && !IsAbsolutePath(g_dataRoot) && g_dataRoot[0] != '/' && g_fileOperate != nullptr) {
        const char* root = g_fileOperate->GetRootDirectory();
        if (root != nullptr && root[0] != '\0' &&
            (!AppendDataPathText(out, kDataPathCapacity, &length, root, false) ||
             !AppendDataPathText(out, kDataPathCapacity, &length, "/", false))) {
            return false;
        }
    }
    // Only the caller's path has '#' expanded; one in the data root is kept.
    return AppendDataPathText(out, kDataPathCapacity, &length, g_dataRoot, false) &&
           AppendDataPathText(out, kDataPathCapacity, &length, path, true);
}

// ExpandDataPath does not call the hook, so a path with angle-bracket tags has to be expanded
// before it goes to the wrappers.
void SetDataPathHook(DataPathHookFn hook) {
    g_dataPathHook = hook;
}

DataPathHookFn GetDataPathHook() {
    return g_dataPathHook;
}

void SetPathLanguageCodes(const char* textLanguage, const char* voiceLanguage) {
    CopyLanguageCode(g_pathTextLanguage, textLanguage);
    CopyLanguageCode(g_pathVoiceLanguage, voiceLanguage);
}

// Returns either the caller's own pointer or `scratch`, so both must outlive the use of the
// result. Without a '<' in the path `scratch` is not written at all.
const char* LanguagePathHook(char* scratch, uint32_t scratchSize, const char* path) {
    if (path == nullptr || std::strchr(path, '<') == nullptr) return path;
    const NamedTagEntry entries[] = {{"LG"_h, g_pathTextLanguage}, {"VLG"_h, g_pathVoiceLanguage}};
    const NamedTagTable table{entries, 2};
    ReplaceDelimitedText(scratch, scratchSize, path, kNamedTagDesc, const_cast<NamedTagTable*>(&table));
    return scratch;
}

bool ExpandPathTags(const char* path, char* out, uint32_t capacity, const NamedTagTable& tags) {
    if (path == nullptr || out == nullptr || capacity == 0) return false;
    return ReplaceDelimitedText(out, capacity, path, kNamedTagDesc, const_cast<NamedTagTable*>(&tags));
}

// Only the pointer is stored: the caller keeps ownership, and an object replaced here is not
// deleted. The answer of SetDataRoot is not passed on.
void SetFileOperate(IFileOperate* object, const char* dataRoot) {
    g_fileOperate = object;
    SetDataRoot(dataRoot);
}

IFileOperate* GetFileOperate() {
    return g_fileOperate;
}

bool GetDataFilePath(const char* path, char* out) {
    if (out == nullptr) return false;
    if (!ExpandDataPath(path, out, 0, false)) {
        std::snprintf(out, kDataPathCapacity, "%s", path != nullptr ? path : "");
        return false;
    }
    const size_t root = std::strlen(g_dataRoot);
    // Slides the text over the root in front of it: "a/#.bin" was expanded to "data/a/dx11.bin"
    // and ends as "a/dx11.bin". The ranges overlap, hence memmove, and the + 1 takes the
    // terminator along. A path that does not start with the root stays whole.
    if (std::strncmp(out, g_dataRoot, root) == 0) std::memmove(out, out + root, std::strlen(out + root) + 1);
    return true;
}

// A null, empty or overlong root falls back to "data/", so the copy below fits. The root is stored
// even when the answer is false, which tells only that the directory was not found.
bool SetDataRoot(const char* dataRoot) {
    if (dataRoot == nullptr || dataRoot[0] == '\0' || std::strlen(dataRoot) >= sizeof g_dataRoot)
        dataRoot = "data/";
    std::strcpy(g_dataRoot, dataRoot);
    char full[kDataPathCapacity];
    uint32_t length = 0;
    // A root that is absolute, or has no root directory to stand under, is checked as it is;
    // otherwise the check uses the joined path.
    if (g_fileOperate == nullptr || g_fileOperate->GetRootDirectory() == nullptr ||
        IsAbsolutePath(g_dataRoot) || g_dataRoot[0] == '/') {
        return plat::fs::DirectoryExists(g_dataRoot);
    }
    return AppendDataPathText(full, sizeof full, &length, g_fileOperate->GetRootDirectory(), false) &&
           AppendDataPathText(full, sizeof full, &length, "/", false) &&
           AppendDataPathText(full, sizeof full, &length, g_dataRoot, false) &&
           plat::fs::DirectoryExists(full);
}

const char* GetDataRoot() {
    return g_dataRoot;
}

// An invalid handle is turned into null, so callers need only one test. The caller owns the handle
// and ends it with CloseFile.
FileHandle OpenExpandedPathFile(const char* path, uint8_t asynchronous, uint32_t openFlags) {
    char expanded[kDataPathCapacity];
    if (g_fileOperate == nullptr || !ExpandDataPath(path, expanded, 0, false)) return nullptr;
    FileHandle handle = g_fileOperate->Open(expanded, kFileModeRead, asynchronous, openFlags);
    return g_fileOperate->IsValid(handle) ? handle : nullptr;
}

int32_t ReadFileData(FileHandle handle, void* buffer, uint32_t bufferSize) {
    if (g_fileOperate == nullptr) return 2;
    uint32_t read = 0;
    uint32_t status = 0;
    if (!g_fileOperate->Read(handle, buffer, bufferSize, &read, &status)) return 2;
    // A read that was accepted may still be pending. The byte count is not part of the answer.
    return status == kFileStatusDone ? 0 : (status == kFileStatusPending ? 1 : 2);
}

int32_t WriteFileData(FileHandle handle, const void* buffer, uint32_t count) {
    if (g_fileOperate == nullptr) return 2;
    uint32_t status = 0;
    return g_fileOperate->Write(handle, buffer, count, nullptr, &status) ? 0 : 2;
}

// The caller's variable is cleared even without an object, so the old handle is not used again
// through it.
void CloseFile(FileHandle* handle) {
    if (handle == nullptr) return;
    if (g_fileOperate != nullptr) g_fileOperate->Close(*handle);
    *handle = nullptr;
}

// Each use defines one function. The chain stops before the call when there is no object or the
// path does not fit, so false does not tell those cases from a refusal by the object.
#define VARO_FILE_WRAPPER(Name, Call)                                                  \
    bool Name(const char* path) {                                                      \
        char expanded[kDataPathCapacity];                                              \
        return g_fileOperate != nullptr && ExpandDataPath(path, expanded, 0, false) && \
               g_fileOperate->Call(expanded);                                          \
    }
VARO_FILE_WRAPPER(FileExists, Exists)
VARO_FILE_WRAPPER(FileExistsOnDisk, ExistsOnDisk)
VARO_FILE_WRAPPER(MakeDataFolder, MakeFolder)
VARO_FILE_WRAPPER(RemoveDataFile, RemoveFile)
VARO_FILE_WRAPPER(RemoveDataFolder, RemoveFolder)
#undef VARO_FILE_WRAPPER

int32_t ListDataFolders(const char* folder, char (*outNames)[kFileNameSlot], int32_t capacity) {
    char expanded[kDataPathCapacity];
    if (g_fileOperate == nullptr || !ExpandDataPath(folder, expanded, 0, false)) return 0;
    return g_fileOperate->ListFolders(expanded, nullptr, outNames, capacity);
}

// The folder is joined to the root as it stands, with '#' left alone. 0 is returned for an empty
// folder and for a failure alike.
int32_t ListDataFiles(const char* folder, const char* pattern, char (*outNames)[kFileNameSlot],
                      int32_t capacity) {
    char joined[kDataPathCapacity];
    if (g_fileOperate == nullptr || folder == nullptr) return 0;
    const int written = std::snprintf(joined, sizeof joined, "%s%s", g_dataRoot, folder);
    if (written < 0 || static_cast<uint32_t>(written) >= sizeof joined) return 0;
    return g_fileOperate->ListFiles(joined, pattern, outNames, capacity);
}

// The extension comes without its dot: "bin" gives "*.bin", and null or empty gives "*.*".
int32_t ListDataFilesByExtension(const char* folder, const char* extension, char (*outNames)[kFileNameSlot],
                                 int32_t capacity) {
    char pattern[64];
    std::snprintf(pattern, sizeof pattern, "*.%s",
                  extension != nullptr && extension[0] != '\0' ? extension : "*");
    return ListDataFiles(folder, pattern, outNames, capacity);
}

uint32_t GetFileSize(const char* path) {
    FileHandle handle = OpenExpandedPathFile(path, 0, 0);
    IFileOperate* files = GetFileOperate();
    uint32_t size = 0;
    // The handle is closed whether or not measuring worked. Failure is UINT32_MAX because 0 is a
    // valid size.
    const bool measured =
        handle != nullptr && files != nullptr && files->GetFileSize(handle, &size) != kFileStatusFailed;
    if (handle != nullptr) CloseFile(&handle);
    return measured ? size : UINT32_MAX;
}

}  // namespace varo
