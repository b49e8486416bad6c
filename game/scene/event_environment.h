// The event environment an event state works by: the fields of an event's "EventEnvConfig"
// record by their role (names, music, kind, menu mode, fades and switches). The record's fields
// are numbered by their value in the file; this is the one place that says which value plays
// which role. A missing record reads as all zero (no fade, no music change, menus hidden).
#pragma once

#include <cstdint>

namespace vesk {

struct EventEnvRecord;

// The environment kinds the states test.
enum EventEnvKind : uint8_t {
    kEventEnvLight = 1,
    kEventEnvBattle = 4,
    kEventEnvSpecial5 = 5,
    kEventEnvSpecial6 = 6,
};

// Menu modes: 1 keeps the field menus, 3 shows the event menus, any other hides the field menus.
enum EventEnvMenuMode : uint8_t {
    kEventMenusKept = 1,
    kEventMenusOwn = 3,
};

struct EventEnvironment {
    uint32_t eventNameHash = 0;  // of the event's name (value 2)
    uint32_t musicHash = 0;  // the named music (value 16), 0 for none
    uint32_t ambientHash = 0;  // the named ambient sound (value 28), 0 for none
    uint8_t kind = 0;  // value 3
    uint8_t menuMode = 0;  // value 4
    uint8_t stopMusic = 0;  // switch 5
    uint8_t stopAmbient = 0;  // switch 6
    uint8_t hideNpcs = 0;  // switch 7
    uint8_t fadeOut = 0;  // switch 8
    uint8_t keepPartyMode = 0;  // switch 9
    uint8_t resetCamera = 0;  // switch 10
    uint8_t captionMark = 0;  // switch 11
    uint8_t eventModeBits[3] = {};  // switches 12, 13 and 14
    uint8_t hideNpcsOnce = 0;  // switch 15
    uint8_t keepMusic = 0;  // switch 21
    uint8_t keepAmbient = 0;  // switch 22
    uint8_t fadeKind = 0;  // value 23
    uint8_t keepControl = 0;  // switch 25
    uint8_t resumeMusic = 0;  // switch 26
    uint8_t resumeAmbient = 0;  // switch 27
};

// The roles of a record (all zero for null).
EventEnvironment ReadEventEnvironment(const EventEnvRecord* record);
// The environment of an event id through the four event environment tables.
EventEnvironment FindEventEnvironment(uint32_t eventId);

}  // namespace vesk
