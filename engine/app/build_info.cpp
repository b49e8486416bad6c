// The build's constants; the numeric parts are read from their texts as decimal numbers.
#include "engine/app/build_info.h"

#include <cstdlib>

namespace varo {
namespace build_info_detail {
// Answers questions about the build from fixed literals, so the getters share no state and need no
// call order. The application's major, minor and revision numbers are parsed from the three texts
// below on each call. The full version texts and the system version parts are literals of their
// own, so a version change has to touch the text and its parts together.
constexpr const char* kAppMajorText = "3";
constexpr const char* kAppMinorText = "01";
constexpr const char* kRevisionText = "";
// Base 10 is spelled out so that a leading zero does not select octal: "01" reads as 1.
uint32_t ReadDecimal(const char* text) {
    return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
}
}  // namespace build_info_detail

const char* GetBuildDateText() {
    return "Fri Dec 21 18:50:00 2018";
}
const char* GetBuildConfigurationText() {
    return "Release";
}
const char* GetSystemVersionText() {
    return "0.48.00.04";
}
const char* GetSystemVersionTextForScript() {
    return GetSystemVersionText();
}
uint32_t GetSystemVersionPart0() {
    return 0;
}
uint32_t GetSystemVersionPart1() {
    return 48;
}
uint32_t GetSystemVersionPart2() {
    return 0;
}
uint32_t GetSystemVersionPart3() {
    return 4;
}
const char* GetAppVersionText() {
    return "3.01";
}
uint32_t GetAppVersionMajor() {
    return build_info_detail::ReadDecimal(build_info_detail::kAppMajorText);
}
uint32_t GetAppVersionMinor() {
    return build_info_detail::ReadDecimal(build_info_detail::kAppMinorText);
}
// The minor part counts only when the majors are equal: (2, 99) and (3, 1) give true, (3, 2) gives
// false.
bool IsAppVersionAtMost(uint32_t major, uint32_t minor) {
    const uint16_t ownMajor = static_cast<uint16_t>(GetAppVersionMajor());
    const uint16_t ownMinor = static_cast<uint16_t>(GetAppVersionMinor());
    const uint16_t m = static_cast<uint16_t>(major);
    return m < ownMajor || (m == ownMajor && static_cast<uint16_t>(minor) <= ownMinor);
}
uint32_t GetRevisionNumber() {
    return build_info_detail::ReadDecimal(build_info_detail::kRevisionText);
}
const char* GetRendererBuildName() {
    return "vesk_dx11";
}
uint32_t GetBuildConstantA() {
    return 0;
}
uint32_t GetBuildConstantB() {
    return 2;
}
uint32_t GetBuildConstantC() {
    return 1;
}

}  // namespace varo
