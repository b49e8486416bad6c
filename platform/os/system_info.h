// plat::os system information: the operating-system version the layer reports (a setting, default
// 10.0 build 19045, service pack 0) with the greater-or-equal / equal version test the version
// probe uses, and the processor's physical core count (from /sys topology, else the logical
// count). Tests replace both. It cannot report anything but these settings and the topology.
#pragma once

#include <cstdint>

namespace plat::os {

struct OsVersion {
    uint32_t major = 10;
    uint32_t minor = 0;
    uint32_t servicePackMajor = 0;
    uint32_t build = 19045;
};
void SetOsVersion(const OsVersion& version);
OsVersion GetOsVersion();

// Which fields a version test compares, and how.
inline constexpr uint32_t kVersionMajor = 0x1;
inline constexpr uint32_t kVersionMinor = 0x2;
inline constexpr uint32_t kVersionServicePack = 0x4;
inline constexpr uint32_t kVersionBuild = 0x8;
enum class VersionCondition : uint8_t { kGreaterEqual, kEqual };
// The fields compare in the order major, minor, service pack, build: the first that differs
// decides greater-or-equal; equal needs every asked field equal. Fields not asked are skipped.
bool VerifyOsVersion(const OsVersion& wanted, uint32_t fields, VersionCondition condition);

// Physical cores; 0 when the information cannot be had. A test override (0: none) replaces it;
// kCoreInfoMissing makes the query fail.
inline constexpr int32_t kCoreInfoMissing = -1;
uint32_t QueryProcessorCores();
void SetProcessorCoreOverride(int32_t cores);

}  // namespace plat::os
