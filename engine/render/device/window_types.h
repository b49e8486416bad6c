// Plain records of the window side of the device unit: the operating-system version record, the
// aspect limits of window resizing and the window flags. The device unit (engine/render) holds
// one WINDOW_UNIT_STATE; engine/render/device/window_unit.h works on it. Invariant: plain data only.
#pragma once

#include <cstdint>

namespace varo {

// The version record the probe fills (the layout of the system's extended version record).
struct OS_VERSION_INFO {
    uint32_t size;
    uint32_t majorVersion;
    int32_t minorVersion;  // -1 when no value matched
    uint32_t buildNumber;
    uint32_t platformId;
    char servicePack[128];
    uint16_t servicePackMajor;
    uint16_t servicePackMinor;
    uint16_t suiteMask;
    uint8_t productType;
    uint8_t reserved;
};
static_assert(sizeof(OS_VERSION_INFO) == 156);

// Client height bound for a width: height = width x heightPart / widthPart; widthPart 0 = off.
struct ASPECT_LIMIT {
    uint16_t widthPart;
    uint16_t heightPart;
};

struct WINDOW_UNIT_STATE {
    uint8_t options[3] = {};  // the option bytes given to Init, kept for the derived unit
    OS_VERSION_INFO version{};
    ASPECT_LIMIT maxAspect{};  // client height at most width x h / w
    ASPECT_LIMIT minAspect{};  // client height at least width x h / w
    uint8_t minimised = 0;  // from the size message
    uint8_t waitWhileMinimised = 1;
    uint8_t destroyed = 0;
};

}  // namespace varo
