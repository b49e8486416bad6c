// System information: the version setting under a mutex, cores read from /sys once per query.
#include "platform/os/system_info.h"

#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

namespace plat::os {
namespace system_info_detail {
// Keeps the reported version and the core override as settings under one mutex, and answers
// queries from copies taken under that lock. The version test and the topology reading both run
// after the lock is released.
std::mutex g_systemInfoLock;
OsVersion g_osVersion;
int32_t g_coreOverride = 0;
}  // namespace system_info_detail

using namespace system_info_detail;

void SetOsVersion(const OsVersion& version) {
    std::lock_guard<std::mutex> lock(g_systemInfoLock);
    g_osVersion = version;
}

OsVersion GetOsVersion() {
    std::lock_guard<std::mutex> lock(g_systemInfoLock);
    return g_osVersion;
}

bool VerifyOsVersion(const OsVersion& wanted, uint32_t fields, VersionCondition condition) {
    const OsVersion have = GetOsVersion();
    const std::pair<uint32_t, std::pair<uint32_t, uint32_t>> order[4] = {
        {kVersionMajor, {have.major, wanted.major}},
        {kVersionMinor, {have.minor, wanted.minor}},
        {kVersionServicePack, {have.servicePackMajor, wanted.servicePackMajor}},
        {kVersionBuild, {have.build, wanted.build}},
    };
    for (const auto& [field, values] : order) {
        if ((fields & field) == 0) continue;
        if (condition == VersionCondition::kEqual) {
            if (values.first != values.second) return false;
            continue;
        }
        // With 10.0 set and 6.1 wanted on major and minor, 10 > 6 answers true here and the lower
        // minor is not looked at.
        if (values.first != values.second) return values.first > values.second;
    }
    // Reached when the asked fields are all equal, and also when none was asked.
    return true;
}

uint32_t QueryProcessorCores() {
    int32_t override = 0;
    {
        std::lock_guard<std::mutex> lock(g_systemInfoLock);
        override = g_coreOverride;
    }
    if (override == kCoreInfoMissing) return 0;
    if (override > 0) return static_cast<uint32_t>(override);
    // Hardware threads of one core give the same pair, so 8 logical processors with two threads
    // per core leave 4 entries. The package is part of the key because core ids can repeat between
    // packages.
    std::set<std::pair<int, int>> cores;
    const unsigned logical = std::thread::hardware_concurrency();
    for (unsigned cpu = 0; cpu < logical; ++cpu) {
        const std::string base = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
        std::ifstream core(base + "core_id");
        std::ifstream package(base + "physical_package_id");
        int coreId = -1;
        int packageId = -1;
        if (!(core >> coreId) || !(package >> packageId)) continue;
        cores.emplace(packageId, coreId);
    }
    // The logical count stands in only if no topology could be read.
    return cores.empty() ? logical : static_cast<uint32_t>(cores.size());
}

void SetProcessorCoreOverride(int32_t cores) {
    std::lock_guard<std::mutex> lock(g_systemInfoLock);
    g_coreOverride = cores;
}

}  // namespace plat::os
