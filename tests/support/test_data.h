// Access to the fixtures under tests/data, and the canonical system configuration every suite
// that needs memory areas starts from.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace varo::test {

// The build folder the running test program belongs to (the folder above the program's own),
// where the build put the program and the compiled sample data; empty when it cannot be read.
std::string BuildRootPath();

// The fixtures folder, <source>/tests/data. Only this file's source knows the path, so the other
// test sources compile alike in every checkout and share the compiler cache.
std::string TestDataDir();

// Whole file under tests/data (relative path); empty when missing.
std::string ReadTestDataFile(const char* relativePath);

// The canonical system configuration: text form, and the binary image compiled from it.
std::string CanonicalSystemConfigText();
std::vector<uint8_t> CanonicalSystemConfigImage();

// Parses a system configuration holding just these {name, value} keys; false when it is refused.
bool ParseSystemConfigKeys(const std::vector<std::pair<const char*, int32_t>>& keys);

}  // namespace varo::test
