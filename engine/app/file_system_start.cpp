// The file-operation object of the run, its start record, and the archive list step.
#include "engine/app/file_system_start.h"

#include <cstdio>

#include "engine/app/boot_files.h"
#include "engine/file/file_access.h"
#include "engine/file/file_operate.h"
#include "engine/foundation/bad_data.h"

namespace varo {

namespace file_system_start_detail {
// Owns the one file-operation object and the record of the sizes it was started with.
// StartFileSystem sets the object up and installs it in the file layer; LoadArchiveList then reads
// the list and hands its items to the object, and ReleaseArchiveList undoes both. Start therefore
// comes first and release last.
CCriFileOperate g_startedFileOperate;
FILE_SYSTEM_START g_fileSystemStart{};
}  // namespace file_system_start_detail

using namespace file_system_start_detail;

bool StartFileSystem() {
    const uint32_t granted = CCriFileOperate::SetupOpenFileLimit();  // 20..2048
    const CCriFileOperate::InitInfo info = CCriFileOperate::MakeDefaultInitInfo(granted);
    FILE_SYSTEM_START& start = g_fileSystemStart;
    start.allocatorId = kFileSystemAreaId;
    // The record takes half the grant, rounded down (2048 gives 1024), while the init info was
    // made from the whole grant.
    start.openFileLimit = static_cast<int32_t>(granted / 2);
    start.firstCount = info.idleLimit;
    start.secondCount = info.bindCount;
    start.pathCount = info.loadCount;
    start.thirdCount = info.extraCount;
    start.fourthCount = info.extraLoadCount;
    start.startSwitch = info.createDefaultBinder;
    g_startedFileOperate.Finalize();
    g_startedFileOperate.SetAllocatorId(kFileSystemAreaId);
    g_startedFileOperate.Initialize(info);
    // SetFileOperate takes a root along with the object, so the current one is passed in again;
    // "data/" serves when none is set.
    char root[kDataPathCapacity];
    std::snprintf(root, sizeof root, "%s", GetDataRoot() != nullptr ? GetDataRoot() : "data/");
    SetFileOperate(&g_startedFileOperate, root);
    return true;
}

const FILE_SYSTEM_START& GetFileSystemStart() {
    return g_fileSystemStart;
}

CCriFileOperate& GetStartedFileOperate() {
    return g_startedFileOperate;
}

bool LoadArchiveList() {
    HeapBuffer buffer(kArchiveListReadAreaId);
    if (!buffer.LoadFile("cpk_list.cfg.bin")) return false;
    const CDataFileScope file(buffer.name);
    if (ParseCpkList(buffer.data, buffer.size)) {
        g_startedFileOperate.SetFileList(GetCpkList(), GetCpkListCount());
    } else {
        std::fprintf(stderr, "cpk_list.cfg.bin: the archive list does not parse; running from loose files\n");
    }
    return true;
}

void ReleaseArchiveList() {
    // The object lets go of the items and stops before FreeCpkList releases them.
    g_startedFileOperate.SetFileList(nullptr, 0);
    g_startedFileOperate.Finalize();
    FreeCpkList();
}

}  // namespace varo
