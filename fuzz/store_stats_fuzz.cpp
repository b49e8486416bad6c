// The local achievements and stats file of our store layer ("stats.txt" in the save folder), as
// a damaged one is found: achievements and stats are read under names the game uses and others,
// one of each is set and stored (the file is rewritten) and read back from the file.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "platform/store/store.h"

namespace fuzz_store_stats {

namespace {

std::string g_folder;

void SetUpOnce() {
    static const bool done = [] {
        g_folder = varo::fuzz::MakeTempFolder("varo-fuzz-store");
        return true;
    }();
    (void)done;
}

}  // namespace

VARO_FUZZ_TARGET(store_stats) {
    using namespace plat::store;
    varo::fuzz::SetUpEnvironment();
    SetUpOnce();
    std::FILE* file = std::fopen((g_folder + "/stats.txt").c_str(), "wb");
    if (file == nullptr) __builtin_trap();
    if (size != 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
    // A new folder setting makes the layer read the file afresh.
    StoreSetting setting = GetStoreSetting();
    setting.saveFolder = "";
    SetStoreSetting(setting);
    setting.saveFolder = g_folder;
    SetStoreSetting(setting);

    for (const char* name : {"ACH_FIRST", "STAT_PLAY_TIME", "", "a"}) {
        bool achieved = false;
        GetAchievement(name, &achieved);
        int32_t value = 0;
        GetStat(name, &value);
    }
    if (!SetAchievement("ACH_FIRST") || !SetStat("STAT_PLAY_TIME", 77) || !StoreStats()) __builtin_trap();
    SetStoreSetting(setting);  // the same folder: what was stored stays
    setting.saveFolder = "";
    SetStoreSetting(setting);
    setting.saveFolder = g_folder;
    SetStoreSetting(setting);  // read again from the rewritten file
    bool achieved = false;
    int32_t value = 0;
    if (!GetAchievement("ACH_FIRST", &achieved) || !achieved || !GetStat("STAT_PLAY_TIME", &value) || value != 77)
        __builtin_trap();  // what the game stored reads back whatever the file held before
    return 0;
}

}  // namespace fuzz_store_stats
