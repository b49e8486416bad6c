// The registry file of our platform layer (the settings the game keeps in the user's config
// folder), as a damaged one is found at start-up: the input is the file (in a memory folder);
// values are read under the key the game uses and another, a value is written (the file is
// rewritten whole) and read back, and a key deleted.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "platform/os/registry.h"

namespace fuzz_registry {

namespace {

std::string g_folder;

void SetUpOnce() {
    static const bool done = [] {
        g_folder = varo::fuzz::MakeTempFolder("varo-fuzz-registry");
        plat::os::SetRegistryFolder(g_folder.c_str());
        return true;
    }();
    (void)done;
}

}  // namespace

VARO_FUZZ_TARGET(registry) {
    using namespace plat::os;
    varo::fuzz::SetUpEnvironment();
    SetUpOnce();
    std::FILE* file = std::fopen(GetRegistryFilePath().c_str(), "wb");
    if (file == nullptr) __builtin_trap();
    if (size != 0) std::fwrite(data, 1, size, file);
    std::fclose(file);

    // Every query reads the whole file again (the layer keeps nothing between calls), so a few
    // keys and names reach every part of its reader: the game's key and another, a value the
    // game writes, another name and the default value.
    const char* const paths[] = {"Software\\Quorvel2", "a"};
    const char* const names[] = {"", "Language", "ScreenWidth"};
    for (const char* path : paths) {
        for (const char* name : names) {
            RegistryType type = RegistryType::kNone;
            char buffer[4096];
            uint32_t capacity = sizeof buffer;
            RegistryQueryValue(kRegistryCurrentUser, path, name, &type, buffer, &capacity);
        }
    }
    if (RegistryOpenKey(kRegistryCurrentUser, "Software\\Quorvel2", true)) {
        const uint32_t value = 1280;
        RegistrySetValue(kRegistryCurrentUser, "Software\\Quorvel2", "ScreenWidth", RegistryType::kDword, &value, 4);
        uint32_t back = 0;
        uint32_t capacity = 4;
        RegistryType type = RegistryType::kNone;
        if (!RegistryQueryValue(kRegistryCurrentUser, "Software\\Quorvel2", "ScreenWidth", &type, &back, &capacity) ||
            back != value)
            __builtin_trap();  // a written value reads back whatever the file held before
    }
    RegistryDeleteKey(kRegistryCurrentUser, "a");
    return 0;
}

}  // namespace fuzz_registry
