// A road line's text without the frame number the program puts before it ("[812] scene SceneRpg
// begins" -> "scene SceneRpg begins"), and that number: the road checks compare what happened,
// the frames it happened in are the timing tests' business.
#pragma once

#include <cstdint>
#include <string>

namespace varo::test {

// `what` is a road line after its "quorvel2: road: " prefix. *frame gets the frame (UINT32_MAX
// for a line without one) when asked.
inline std::string RoadLineText(const std::string& what, uint32_t* frame = nullptr) {
    if (frame != nullptr) *frame = UINT32_MAX;
    if (what.size() < 4 || what[0] != '[') return what;
    size_t i = 1;
    uint64_t number = 0;
    while (i < what.size() && what[i] >= '0' && what[i] <= '9' && i < 12) number = number * 10 + (what[i++] - '0');
    if (i == 1 || i + 1 >= what.size() || what[i] != ']' || what[i + 1] != ' ') return what;
    if (frame != nullptr) *frame = static_cast<uint32_t>(number);
    return what.substr(i + 2);
}

}  // namespace varo::test
