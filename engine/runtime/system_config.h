// The system configuration ("common/system/vsk_config.cfg.bin"): read once at start-up, before
// anything else is created. Its key/value records give every capacity of the system by key hash
// (each caller names its own default); twelve fixed capacities are kept for the whole run; its
// memory records define the memory areas until the memory-area set-up has built them.
#pragma once

#include <cstdint>

#include "engine/config/cfg_types.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/list_data.h"

namespace varo {

class CVSKConfigLoader {
public:
    // One key/value record: the key is the name hash of the key text.
    struct INFO {
        uint32_t key = 0;
        int32_t value = 0;
        static constexpr auto kListKey = &INFO::key;
    };
    // The record list takes its buffer from the process heap: it exists before any area does.
    using CListDataHeapMemory = varo::CListDataHeapMemory;
    using InfoList = CListData<INFO, uint32_t, CListDataHeapMemory, CListDataDataIF<INFO, uint32_t, 0>>;
};
static_assert(sizeof(CVSKConfigLoader::INFO) == 8);

// One memory area definition, from one accepted "MEM_INFO" record: the n-th accepted record
// defines area n.
struct MEMORY_AREA_DEF {
    char* name = nullptr;  // heap copy of the record's name; null in an unfilled entry
    uint32_t firstSize = 0;  // kept, not used by the set-up
    uint32_t size = 0;  // 0: an alias area
    uint32_t alignment = 0;
    int32_t attribute = -1;  // 0 for every known attribute name, -1 otherwise
    uint8_t kind = 0;  // NORMAL 0, DB 1, THREAD 2, REGION 3, HEAP_AND_POOL 4
    uint8_t alias = 0;  // area id of the alias name; 0 for none
};

struct MemoryAreaDefinitions {
    MEMORY_AREA_DEF* defs = nullptr;  // kAreaCount entries, or null before "MEM_DEF_LIST_BEG"
    uint32_t count = 0;  // accepted records
    bool overflow = false;  // a record past the 47th was refused
    bool oversize = false;  // a record whose size does not fit in 32 bits was refused
};

// The file image as start-up holds it.
struct SYSTEM_CONFIG_IMAGE {
    uint8_t* image = nullptr;
    int32_t size = 0;
};

// The file's name below the data folder.
inline constexpr const char kSystemConfigFileName[] = "common/system/vsk_config.cfg.bin";

// The data folder put in front of the file name ("data" until set; null restores it). The string
// is copied; a root too long for the path buffer makes the file unreadable.
void SetSystemConfigDataRoot(const char* root);
const char* GetSystemConfigDataRoot();
// The full path of the file: false (and "" in out) when it does not fit in capacity bytes.
bool BuildSystemConfigPath(char* out, uint32_t capacity);

// Size of the file in bytes, or -1 (after printing why to stdout) when it cannot be opened.
int32_t GetSystemConfigFileSize();
// Reads the whole file into holder (process heap). Nothing happens when the holder already has an
// image. The size comes from GetSystemConfigFileSize and is stored in the holder; when no buffer
// of that size can be had (a missing file's -1 included) the holder keeps no image. A file that
// cannot be opened for the copy leaves the buffer zeroed; one that grew since it was sized is
// cut at the buffer's end.
void LoadSystemConfig(SYSTEM_CONFIG_IMAGE* holder);
void ReleaseSystemConfigImage(SYSTEM_CONFIG_IMAGE* holder);

// Parses an image of either form through the system configuration's tag table. False for a
// null image or size 0; true at once when memory definitions already exist (parsed before).
bool ParseSystemConfig(const void* image, uint32_t size);

// The system configuration's tag table (catalogued under kSystemConfigFileName).
TagDispatchTable& GetSystemConfigTagTable();

// Value of a key of the key/value list, else `defaultValue`.
int32_t GetSystemConfigValue(uint32_t keyHash, int32_t defaultValue);
// A count or capacity from the list: the key's value, else `defaultValue`; negative gives 0.
uint32_t GetSystemConfigCount(uint32_t keyHash, int32_t defaultValue);
// The node of the key's record (the first of equal keys), or null.
const ListNode* FindSystemConfigEntry(uint32_t keyHash);
// The record behind FindSystemConfigEntry, or null.
const CVSKConfigLoader::INFO* FindSystemConfigRecord(uint32_t keyHash);
const CVSKConfigLoader::InfoList& GetSystemConfigList();
// The twelve fixed capacities (see system_config_names.h) and how many "VSK_INFO" records set one.
const int32_t* GetSystemConfigFixedValues();
uint32_t GetSystemConfigFixedCount();

// Memory area definitions read from "MEM_DEF_LIST_BEG" / "MEM_INFO".
MemoryAreaDefinitions& GetMemoryAreaDefinitions();
// Releases every definition's name, then the array. Always true.
bool ReleaseMemoryAreaDefinitions();

// Drops the key/value list, the fixed values and the definitions (teardown and tests).
void ResetSystemConfig();

}  // namespace varo
