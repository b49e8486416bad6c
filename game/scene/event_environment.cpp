// The event environment's roles (see event_environment.h).
#include "game/scene/event_environment.h"

#include "engine/foundation/hash.h"
#include "game/data/events/event_data_config.h"
#include "game/save/access/chara_file_names.h"

namespace vesk {

namespace {
// Null and empty text both give 0, which the name fields of the environment use for none.
uint32_t HashOrZero(const char* text) {
    return text != nullptr && text[0] != '\0' ? varo::CalcNameHash(text) : 0;
}
}  // namespace

EventEnvironment ReadEventEnvironment(const EventEnvRecord* record) {
    EventEnvironment e;
    if (record == nullptr) return e;
    e.eventNameHash = HashOrZero(record->strings[0]);
    // The three strings are values 2, 16 and 28 of the record, in that order.
    e.musicHash = HashOrZero(record->strings[1]);
    e.ambientHash = HashOrZero(record->strings[2]);
    e.kind = record->value3;
    e.menuMode = record->value4;
    e.stopMusic = record->switch5;
    // The array counts from 0, so index 0 is switch 6 and index 3 is switch 9.
    e.stopAmbient = record->switch6to9[0];
    e.hideNpcs = record->switch6to9[1];
    e.fadeOut = record->switch6to9[2];
    e.keepPartyMode = record->switch6to9[3];
    e.resetCamera = record->switch10;
    e.captionMark = record->switch11;
    // Switches 12 to 14 are the mode bits; the fourth element, switch 15, has its own role below.
    for (int i = 0; i < 3; ++i) e.eventModeBits[i] = record->switch12to15[i];
    e.hideNpcsOnce = record->switch12to15[3];
    e.keepMusic = record->switch21;
    e.keepAmbient = record->switch22;
    e.fadeKind = record->value23;
    e.keepControl = record->switch25;
    e.resumeMusic = record->switch26;
    e.resumeAmbient = record->switch27;
    return e;
}

EventEnvironment FindEventEnvironment(uint32_t eventId) {
    // A null record needs no test here, because the reader turns it into the all-zero environment.
    return ReadEventEnvironment(FindEventEnvRecord(eventId));
}

}  // namespace vesk
