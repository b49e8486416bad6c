// What the build is: its date, configuration, the system and application version texts with
// their parts, and the renderer build's name. All fixed when the program is built.
#pragma once

#include <cstdint>

namespace varo {

const char* GetBuildDateText();  // "Fri Dec 21 18:50:00 2018"
const char* GetBuildConfigurationText();  // "Release"
const char* GetSystemVersionText();  // "0.48.00.04"
const char* GetSystemVersionTextForScript();  // the same text (CMND_GET_SYSTEM_VERSION_TEXT)
uint32_t GetSystemVersionPart0();  // 0
uint32_t GetSystemVersionPart1();  // 48
uint32_t GetSystemVersionPart2();  // 0
uint32_t GetSystemVersionPart3();  // 4
const char* GetAppVersionText();  // "3.01" (CMND_GET_APP_VERSION_TEXT)
uint32_t GetAppVersionMajor();  // 3
uint32_t GetAppVersionMinor();  // 1
// True when major is below 3, or major is 3 and minor at most 1 (both compared as 16-bit).
bool IsAppVersionAtMost(uint32_t major, uint32_t minor);
uint32_t GetRevisionNumber();  // 0 (an empty text)
const char* GetRendererBuildName();  // "vesk_dx11"
uint32_t GetBuildConstantA();  // 0
uint32_t GetBuildConstantB();  // 2
uint32_t GetBuildConstantC();  // 1

}  // namespace varo
