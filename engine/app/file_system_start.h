// File system start and the archive list: starting the file-operation layer with the engine's
// sizes (from the open-file limit raised to 2,048, clamped to 20..2,048 and halved), and reading
// "cpk_list.cfg.bin", whose items name the archives the file layer mounts. A missing list is not
// an error here: the game then runs from loose files. Main thread only.
#pragma once

#include <cstdint>

namespace varo {

class CCriFileOperate;

inline constexpr uint8_t kFileSystemAreaId = 6;
inline constexpr uint8_t kArchiveListReadAreaId = 5;

// The start record the file-operation layer is started with.
struct FILE_SYSTEM_START {
    uint8_t allocatorId;
    int32_t firstCount;  // 120
    int32_t secondCount;  // 512
    int32_t pathCount;  // open-file limit + 1,280
    int32_t thirdCount;  // 32
    int32_t fourthCount;  // 24
    uint8_t startSwitch;  // 1
    int32_t openFileLimit;  // the granted limit, halved
};

// Fills the record, remembers allocator 6 for the file layer, starts the file-operation object
// and installs it as the file layer's (the data root is kept). True.
bool StartFileSystem();
const FILE_SYSTEM_START& GetFileSystemStart();
CCriFileOperate& GetStartedFileOperate();
// Reads the list (allocator 5) and, when it parses, publishes its items to the file layer. False
// only when the file is missing; a list that does not parse is reported on stderr and gives true.
bool LoadArchiveList();
// Stops the file-operation layer and frees the items.
void ReleaseArchiveList();

}  // namespace varo
