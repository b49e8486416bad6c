// The system configuration: reading the file from the data root, its readers and its lookups.
// Everything here is written during the one parse at start-up on the main thread and read-only
// afterwards.
#include "engine/runtime/system_config.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/config/cfg_reader.h"
#include "engine/config/param_cursor.h"
#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_dispatch.h"
#include "engine/config/tag_rows.h"
#include "engine/foundation/memory/process_heap.h"
#include "engine/foundation/system_config_names.h"

namespace varo {
namespace {

CVSKConfigLoader::InfoList g_configList;
uint32_t g_fixedCount = 0;
MemoryAreaDefinitions g_memoryAreaDefs;

// Room for the data root and the file name; a longer path is refused, never cut.
constexpr uint32_t kSystemConfigPathCapacity = 1024;
constexpr const char kDefaultSystemConfigDataRoot[] = "data";
char g_systemConfigDataRoot[kSystemConfigPathCapacity] = "data";
bool g_systemConfigRootTooLong = false;

void PrintSystemConfigOpenError(const char* path) {
    // In the language of the program's other messages, on a line of its own: it is usually the
    // first word a person gets when the data folder is not where the program was told.
    std::printf("error: cannot open the file %s\n", path);
}

char* CopyConfigName(const char* text) {
    if (text == nullptr) text = "";
    const size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(ProcessHeapAlloc(length + 1, 16));
    if (copy != nullptr) std::memcpy(copy, text, length + 1);
    return copy;
}

int32_t ReadVskDefListBeg(CParamCursor& cursor) {
    if (cursor.GetCount() != 1) return 0;
    const int32_t capacity = cursor.GetInt();
    g_configList.Release();
    if (capacity < 0 || !g_configList.Create(CVSKConfigLoader::CListDataHeapMemory(), capacity, true))
        return 0;
    ClearFixedCapacities();
    g_fixedCount = 0;
    return 1;
}

int32_t ReadVskInfo(CParamValues values) {
    const uint32_t key = values.GetHash();
    const int32_t value = values.GetInt();
    if (StoreFixedCapacity(key, value)) {
        ++g_fixedCount;
        return 1;
    }
    // No free node (or no list): the entry is dropped.
    g_configList.CopyInsert(CVSKConfigLoader::INFO{key, value});
    return 1;
}

int32_t ReadVskDefListEnd(CParamCursor&) {
    return 1;
}

int32_t ReadMemMaxSizePs4(CParamCursor&) {
    return 1;
}

int32_t ReadMemMaxSizeDx11(CParamCursor& cursor) {
    cursor.GetInt();
    cursor.GetInt();
    return 1;
}

int32_t ReadMemDefListBeg(CParamCursor&) {
    // A repeated list start replaces the earlier list instead of leaking it.
    ReleaseMemoryAreaDefinitions();
    auto* defs = static_cast<MEMORY_AREA_DEF*>(ProcessHeapAlloc(sizeof(MEMORY_AREA_DEF) * kAreaCount, 16));
    if (defs == nullptr) return 0;
    for (uint32_t i = 0; i < kAreaCount; ++i) new (&defs[i]) MEMORY_AREA_DEF();
    g_memoryAreaDefs.defs = defs;
    g_memoryAreaDefs.count = 0;
    g_memoryAreaDefs.overflow = false;
    return 1;
}

int32_t ReadMemDefListEnd(CParamCursor&) {
    return 1;
}

// (MiB * 1024 + KiB) * 1024 in 64 bits; false when the bytes do not fit in 32 bits (negative
// values read as the unsigned words they are, so they never fit either).
bool MemInfoBytes(uint32_t mebibytes, uint32_t kibibytes, uint32_t* bytes) {
    const uint64_t total = (uint64_t{mebibytes} * 1024u + kibibytes) * 1024u;
    if (total > 0xFFFFFFFFu) return false;
    *bytes = static_cast<uint32_t>(total);
    return true;
}

int32_t ReadMemInfo(CParamValues values) {
    const char* name = values.GetString();
    const uint32_t areaHash = values.GetHash();
    const uint32_t firstMiB = static_cast<uint32_t>(values.GetInt());
    const uint32_t firstKiB = static_cast<uint32_t>(values.GetInt());
    const uint32_t sizeMiB = static_cast<uint32_t>(values.GetInt());
    const uint32_t sizeKiB = static_cast<uint32_t>(values.GetInt());
    const uint32_t alignment = static_cast<uint32_t>(values.GetInt());
    const uint32_t attributeHash = values.GetHash();
    const uint32_t kindHash = values.GetHash();
    const uint32_t aliasHash = values.GetHash();

    MemInfoNumbers numbers;
    if (!ResolveMemInfoNames(areaHash, attributeHash, kindHash, aliasHash, &numbers)) return 0;
    if (g_memoryAreaDefs.defs == nullptr) return 0;  // no "MEM_DEF_LIST_BEG" before it
    if (g_memoryAreaDefs.count >= kAreaCount) {
        // The array has room for one record per area; more cannot be placed anywhere.
        g_memoryAreaDefs.overflow = true;
        return 0;
    }
    // Sizes of 4 GiB and more would wrap into small areas: the record is refused instead.
    uint32_t firstSize = 0;
    uint32_t size = 0;
    if (!MemInfoBytes(firstMiB, firstKiB, &firstSize) || !MemInfoBytes(sizeMiB, sizeKiB, &size)) {
        g_memoryAreaDefs.oversize = true;
        return 0;
    }
    MEMORY_AREA_DEF& def = g_memoryAreaDefs.defs[g_memoryAreaDefs.count];
    def.name = CopyConfigName(name);
    if (def.name == nullptr) return 0;
    def.firstSize = firstSize;
    def.size = size;
    def.alignment = alignment;
    def.attribute = numbers.attribute;
    def.kind = static_cast<uint8_t>(numbers.allocatorKind);
    def.alias = static_cast<uint8_t>(numbers.secondArea);
    ++g_memoryAreaDefs.count;
    return 1;
}

constinit std::array g_systemConfigRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"VSK_DEF_LIST_BEG"_h, &ReadVskDefListBeg},
    {"VSK_INFO"_h, ByValues<&ReadVskInfo>},
    {"VSK_DEF_LIST_END"_h, &ReadVskDefListEnd},
    {"MEM_MAX_SIZE_PS4"_h, &ReadMemMaxSizePs4},
    {"MEM_MAX_SIZE_DX11"_h, &ReadMemMaxSizeDx11},
    {"MEM_DEF_LIST_BEG"_h, &ReadMemDefListBeg},
    {"MEM_INFO"_h, ByValues<&ReadMemInfo>},
    {"MEM_DEF_LIST_END"_h, &ReadMemDefListEnd},
    {0, nullptr},
}));
constinit TagDispatchTable g_systemConfigTable = MakeSortedTagTable(g_systemConfigRows);
const char* const kSystemConfigTagNames[] = {
    "VSK_DEF_LIST_BEG",  "VSK_INFO",         "VSK_DEF_LIST_END", "MEM_MAX_SIZE_PS4",
    "MEM_MAX_SIZE_DX11", "MEM_DEF_LIST_BEG", "MEM_INFO",         "MEM_DEF_LIST_END",
};
static_assert(std::size(kSystemConfigTagNames) + 1 == std::size(g_systemConfigRows));
TagCatalogueEntry g_systemConfigCatalogue{kSystemConfigFileName, &g_systemConfigTable, kSystemConfigTagNames,
                                          static_cast<uint16_t>(std::size(kSystemConfigTagNames))};
const TagCatalogueRegistrar kSystemConfigRegistrar(g_systemConfigCatalogue);

}  // namespace

TagDispatchTable& GetSystemConfigTagTable() {
    return g_systemConfigTable;
}

void SetSystemConfigDataRoot(const char* root) {
    if (root == nullptr) root = kDefaultSystemConfigDataRoot;
    const size_t length = std::strlen(root);
    // Too long for any path: the file then cannot be found, rather than a cut root being used.
    g_systemConfigRootTooLong = length >= kSystemConfigPathCapacity;
    if (g_systemConfigRootTooLong) {
        g_systemConfigDataRoot[0] = '\0';
        return;
    }
    std::memcpy(g_systemConfigDataRoot, root, length + 1);
}

const char* GetSystemConfigDataRoot() {
    return g_systemConfigDataRoot;
}

bool BuildSystemConfigPath(char* out, uint32_t capacity) {
    if (out == nullptr || capacity == 0) return false;
    out[0] = '\0';
    if (g_systemConfigRootTooLong) return false;
    const int written = std::snprintf(out, capacity, "%s/%s", g_systemConfigDataRoot, kSystemConfigFileName);
    if (written < 0 || static_cast<uint32_t>(written) >= capacity) {
        out[0] = '\0';
        return false;
    }
    return true;
}

int32_t GetSystemConfigFileSize() {
    char path[kSystemConfigPathCapacity];
    std::FILE* file = BuildSystemConfigPath(path, sizeof path) ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr) {
        PrintSystemConfigOpenError(path);
        return -1;
    }
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    std::fclose(file);
    // A size the 32-bit answer cannot carry is as unusable as a missing file.
    return size < 0 || size > 0x7FFFFFFF ? -1 : static_cast<int32_t>(size);
}

void LoadSystemConfig(SYSTEM_CONFIG_IMAGE* holder) {
    if (holder == nullptr || holder->image != nullptr) return;
    const int32_t size = GetSystemConfigFileSize();
    holder->size = size;
    if (size <= 0) return;  // no buffer for a missing or empty file
    auto* image = static_cast<uint8_t*>(ProcessHeapAlloc(static_cast<uint64_t>(size), 16));
    if (image == nullptr) return;
    std::memset(image, 0, static_cast<size_t>(size));
    holder->image = image;
    char path[kSystemConfigPathCapacity];
    std::FILE* file = BuildSystemConfigPath(path, sizeof path) ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr) {
        PrintSystemConfigOpenError(path);
        return;
    }
    // The copy stops at the end of the file or of the buffer, whichever comes first: the file
    // may have changed since it was sized.
    int32_t copied = 0;
    while (copied < size) {
        const int c = std::fgetc(file);
        if (c == EOF) break;
        image[copied++] = static_cast<uint8_t>(c);
    }
    std::fclose(file);
}

void ReleaseSystemConfigImage(SYSTEM_CONFIG_IMAGE* holder) {
    ProcessHeapFree(holder->image);
    holder->image = nullptr;
    holder->size = 0;
}

bool ParseSystemConfig(const void* image, uint32_t size) {
    if (image == nullptr || size == 0) return false;
    if (g_memoryAreaDefs.defs != nullptr) return true;
    CfgBinReader reader;
    if (!reader.SetTagTable(g_systemConfigTable)) return false;
    reader.Open(image, size);
    if (!reader.IsBinary()) return reader.ParseText();
    return reader.Walk();
}

int32_t GetSystemConfigValue(uint32_t keyHash, int32_t defaultValue) {
    const CVSKConfigLoader::INFO* record = FindSystemConfigRecord(keyHash);
    return record ? record->value : defaultValue;
}

uint32_t GetSystemConfigCount(uint32_t keyHash, int32_t defaultValue) {
    const int32_t value = GetSystemConfigValue(keyHash, defaultValue);
    return value < 0 ? 0u : static_cast<uint32_t>(value);
}

const ListNode* FindSystemConfigEntry(uint32_t keyHash) {
    return g_configList.FindNodeByKey(keyHash, false);
}

const CVSKConfigLoader::INFO* FindSystemConfigRecord(uint32_t keyHash) {
    return g_configList.GetElement(FindSystemConfigEntry(keyHash));
}

const CVSKConfigLoader::InfoList& GetSystemConfigList() {
    return g_configList;
}
const int32_t* GetSystemConfigFixedValues() {
    return SystemFixedCapacities;
}
uint32_t GetSystemConfigFixedCount() {
    return g_fixedCount;
}

MemoryAreaDefinitions& GetMemoryAreaDefinitions() {
    return g_memoryAreaDefs;
}

bool ReleaseMemoryAreaDefinitions() {
    if (g_memoryAreaDefs.defs == nullptr) return true;
    for (uint32_t i = 0; i < kAreaCount; ++i) ProcessHeapFree(g_memoryAreaDefs.defs[i].name);
    ProcessHeapFree(g_memoryAreaDefs.defs);
    g_memoryAreaDefs = MemoryAreaDefinitions{};
    return true;
}

void ResetSystemConfig() {
    g_configList.Release();
    ClearFixedCapacities();
    g_fixedCount = 0;
    ReleaseMemoryAreaDefinitions();
}

}  // namespace varo
