// Configuration files of either form, through the system configuration's tag table as start-up
// reads "vsk_config.cfg.bin" (its key/value list, fixed capacities and memory area
// definitions read back, then reset), and through a reader with no table whose default reader
// takes every value of every entry in each of its forms, walks the string table copy, the
// second section and the search for tags, as any table's readers may.
#include <cstring>

#include "engine/config/cfg_reader.h"
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/system_config.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"

namespace fuzz_config_system {

namespace {

using namespace varo;

int32_t ReadEveryValue(uint32_t, CParamCursor& cursor) {
    const uint32_t count = cursor.GetCount();
    for (uint32_t i = 0; i < count && i < 300; ++i) {
        (void)cursor.PeekType();
        (void)cursor.PeekInt();
        (void)cursor.PeekFloat();
        (void)cursor.PeekHash();
        if (const char* text = cursor.PeekString()) (void)std::strlen(text);
        (void)cursor.GetStringOffset();
    }
    while (cursor.HasValue()) (void)cursor.GetInt();  // past the end reads nothing
    (void)cursor.GetString();
    return 1;
}

void WalkWithoutTable(const uint8_t* data, size_t size) {
    static TagDispatchRow noRows[] = {{0, nullptr}};
    static uint16_t noCount = 0;
    static uint8_t noSorted = 0;
    CfgBinReader reader;
    reader.SetTagTable(noRows, &noCount, &noSorted);
    reader.SetDefaultReader(&ReadEveryValue);
    reader.Open(data, static_cast<uint32_t>(size));
    uint32_t needed = 0;
    static char copy[4096];
    if (reader.CopyStringTable(copy, sizeof copy, &needed) != nullptr) {
        for (uint32_t offset = 0; offset < needed && offset < 64; ++offset) {
            if (const char* text = reader.GetString(offset)) (void)std::strlen(text);
        }
    }
    reader.Walk();
    if (const CfgSecondHeader* second = reader.GetSecondHeader()) (void)second;
    reader.ResetPosition();
    while (reader.FindNext(CalcNameHash("VSK_INFO"), false)) {
    }
    reader.ResetPosition();
    for (uint32_t i = 0; i < 4096 && reader.ReadNext(true) != nullptr; ++i) {
    }
}

}  // namespace

VARO_FUZZ_TARGET(config_system) {
    fuzz::SetUpEnvironment();
    const uint64_t before = fuzz::LiveBlocks();
    ResetSystemConfig();
    ParseSystemConfig(data, static_cast<uint32_t>(size));
    (void)GetSystemConfigValue(CalcNameHash("JOB_MAX"), 0);
    (void)GetSystemConfigCount(CalcNameHash("MEM_POOL_NUM"), 16);
    const CVSKConfigLoader::InfoList& list = GetSystemConfigList();
    for (const CVSKConfigLoader::INFO& info : list) (void)info.value;
    const int32_t* fixed = GetSystemConfigFixedValues();
    for (uint32_t i = 0; fixed != nullptr && i < 12; ++i) (void)fixed[i];
    const MemoryAreaDefinitions& defs = GetMemoryAreaDefinitions();
    if (defs.count > kAreaCount) __builtin_trap();
    for (uint32_t i = 0; defs.defs != nullptr && i < defs.count; ++i) {
        if (defs.defs[i].name != nullptr) (void)std::strlen(defs.defs[i].name);
        if (defs.defs[i].alias >= kAreaCount) __builtin_trap();
    }
    ResetSystemConfig();
    WalkWithoutTable(data, size);
    fuzz::ExpectLiveBlocks(before, "system configuration");
    return 0;
}

}  // namespace fuzz_config_system
