// Tag tables of the event configuration files and the general talk triggers: the loader of each table
// class walks its files with its table. Each table is listed in the tag catalogue under its class
// name.
#pragma once

#include <cstdint>

#include "engine/config/cfg_types.h"

namespace vesk {

varo::TagDispatchTable& GetEventCameraPresetConfigTagTable();
varo::TagDispatchTable& GetEventCmndConfigTagTable();
varo::TagDispatchTable& GetEventEnvConfigTagTable();
varo::TagDispatchTable& GetEventFldDefTagTable();
varo::TagDispatchTable& GetEventItemConfigTagTable();
varo::TagDispatchTable& GetEventLightConfigTagTable();
varo::TagDispatchTable& GetEventModelConfigTagTable();
varo::TagDispatchTable& GetEventMotionByLanguageTagTable();
varo::TagDispatchTable& GetEventPlayConfigTagTable();
varo::TagDispatchTable& GetEventSoundConfigTagTable();
varo::TagDispatchTable& GetEventSubtitleConfigTagTable();
varo::TagDispatchTable& GetGeneralTalkTriggerTagTable();

// The event-command attributes: the reader of "EV_CMND_INFO_DATA_ATTR" sets the bit that the
// entry's attribute-name hash names in the command's 32-bit attribute mask.
struct EventCmndAttrName {
    const char* name;
    uint32_t hash;  // name hash of name
    uint8_t bit;
};
inline constexpr uint32_t kEventCmndAttrCount = 7;

// The seven names in search order (constant data, ready before any file is read).
const EventCmndAttrName* GetEventCmndAttrNames();
// Bit of the attribute whose name hash is attrHash; -1 when it names none of them.
int32_t FindEventCmndAttrBit(uint32_t attrHash);
// Sets that bit in *mask; false, with *mask unchanged, for a hash that names no attribute.
bool SetEventCmndAttrBit(uint32_t* mask, uint32_t attrHash);

}  // namespace vesk
