// Event cuts, the screen capture, the event wind and the event sound of a part. A part is divided
// into named cuts by its "CMND_EV_CUT_INFO" commands (name, start and end in frames of 1/30 s,
// kept doubled as 1/60-s frames); the current cut is the selected one, else the cut whose span
// holds the track time. The event sound player of a part follows its track (channel 0 half the
// track time, channel 1 the step count); its configuration file is read through the file loader.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/event/event_records.h"
#include "game/sound/event_sound_script.h"

namespace vesk {

class CEventPlayer;

inline constexpr uint32_t kEventCutNameSize = 32;

struct EVENT_CUT_RECORD {
    char name[kEventCutNameSize] = {};
    uint32_t nameHash = 0;
    float start = -1.0f;  // frames of 1/60 s; -1 when not given
    float end = -1.0f;
};

struct EventCutTable {
    EVENT_CUT_RECORD* records = nullptr;  // from memory area 35
    uint32_t count = 0;
    uint8_t built = 0;
    uint32_t current = 0;  // the selected cut's hash (0: none)
};

namespace EventCuts {
// The current part's table from its event data, once (a table that exists is kept). A cut name
// of 32 characters or more is reported and kept cut to 31 with its hash of the whole name, so two
// long names never share a record by accident.
bool Build(CEventPlayer& player, uint32_t part);
void Release(CEventPlayer& player, uint32_t part);
// Makes the cut of the hash current when the table holds it; false otherwise.
bool Select(CEventPlayer& player, uint32_t nameHash);
// The selected cut, else the first with start <= track time < end; null for an empty table.
const EVENT_CUT_RECORD* Current(CEventPlayer& player);
}  // namespace EventCuts

// The part's event sound: the load of its sound script and the script, which follows the
// track's two clocks once it has arrived.
struct EventSoundPlayer {
    uint8_t created = 0;
    uint8_t ready = 0;  // the script arrived and was read
    uint32_t configSize = 0;
    float channels[2] = {};
    uint32_t loadIndex = 0;  // the file loader's index of its script (0: none)
    EventSoundScript script{kEventAreaId};

    // The play handles of the script's event stream and voice (0: none).
    uint32_t Cue(uint32_t i) const { return i == 0 ? script.m_eventStream : i == 1 ? script.m_voice : 0; }
    void Advance(float channel0, float channel1) {
        channels[0] = channel0;
        channels[1] = channel1;
        if (ready) script.Update(channel0, channel1);
    }
    // Everything forgotten; the script's event stream and voice fade out.
    void Clear() {
        script.Release();
        created = ready = 0;
        configSize = 0;
        channels[0] = channels[1] = 0.0f;
        loadIndex = 0;
    }
};

namespace EventSound {
// Queues the configuration file for the part (memory area 35) and makes its player. False when
// the loader refuses (no slot) or the part is above 3.
bool Load(CEventPlayer& player, const char* path, uint32_t part);
// The loader's completion: every part whose stored index matches reads the configuration.
void OnLoaded(CEventPlayer& player, uint32_t loadIndex, const void* data, uint32_t size);
// The part's player stopped and forgotten (its pending load cancelled).
void Release(CEventPlayer& player, uint32_t part);
}  // namespace EventSound

namespace EventWind {
// The wind of the current part's characters and the light animations of the event (a step of the
// field calls it each frame while an event plays).
void Update(CEventPlayer& player, float dt);
}  // namespace EventWind

}  // namespace vesk
