// What an EventSoundScript holds, read by tests (the program has no use for it).
#pragma once

#include "game/sound/event_sound_script.h"

namespace vesk {

struct EventSoundScriptPeek {
    static uint32_t GetArgumentCount(const EventSoundScript& o) { return o.m_argumentCount; }
};

}  // namespace vesk
