// The build folder of a benchmark program that runs the built program: the program lives in
// <build>/bench; "." when its own path cannot be read.
#pragma once

#include <unistd.h>

#include <climits>
#include <string>

namespace varo::bench {

inline std::string BenchBuildDir() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string exe(path, static_cast<size_t>(n));
    exe.erase(exe.find_last_of('/'));  // bench/
    return exe.substr(0, exe.find_last_of('/'));
}

}  // namespace varo::bench
