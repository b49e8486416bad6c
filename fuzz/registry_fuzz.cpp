// The registry file of our platform layer (the settings the game keeps in the user's config
// folder), as a damaged one is found at start-up: the input is the file; values are read under
// the keys the game uses and others, a value is written (the file is rewritten whole) and read
// back, and a key deleted.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "platform/os/registry.h"

namespace {

std::string g_folder;

void SetUpOnce() {
    static const bool done = [] {
        char pattern[] = "/tmp/varo-fuzz-registry-XXXXXX";
        const char* dir = mkdtemp(pattern);
        if (dir == nullptr) __builtin_trap();
        g_folder = dir;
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

    const char* const paths[] = {"Software\\Quorvel2", "Software\\Quorvel2\\Settings", "a", ""};
    const char* const names[] = {"", "Language", "ScreenWidth", "a"};
    for (const char* path : paths) {
        for (const char* name : names) {
            RegistryType type = RegistryType::kNone;
            uint32_t bytes = 0;
            if (RegistryQueryValue(kRegistryCurrentUser, path, name, &type, nullptr, &bytes) && bytes <= 4096) {
                char buffer[4096];
                uint32_t capacity = sizeof buffer;
                RegistryQueryValue(kRegistryCurrentUser, path, name, &type, buffer, &capacity);
            }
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
