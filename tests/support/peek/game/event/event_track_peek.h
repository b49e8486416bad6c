// Readers of what game/event/event_track.h holds, for tests (the program has no use for them).
#pragma once

#include "game/event/event_track.h"

namespace vesk {

struct EventTrackPeek {
    static float GetRawTime(const EventTrack& o) { return o.m_rawTime; }
};

}  // namespace vesk
