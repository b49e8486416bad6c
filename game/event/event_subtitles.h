// The subtitles of an event: timed lines of the part's subtitle configuration shown in the menu
// "subtitle" on two layer objects, one fading out while the other fades in. Shown only while the
// subtitle option is on, the menu exists and the part's configuration is ready. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class CEventPlayer;
struct EV_SUBTITLE_DATA;

// The subtitle entry of time t (seconds): the latest entry, searched from the last to the first,
// whose start is at or before t and whose end is after t (an entry without an end lasts until the
// start of the later entry examined before it). Entries whose two times are both below 0 are
// passed over. -1 when none matches. `japanese` picks the first pair of times.
int32_t SelectSubtitle(const EV_SUBTITLE_DATA* entries, uint32_t count, float t, bool japanese);

// The reveal step of a text of n characters: 1/n when n x 0.018 > 1 and 1/n < 0.018, else 0.018.
float SubtitleRevealStep(uint32_t characters);

namespace Subtitles {
// Opens the menu "subtitle" when the current part has a subtitle configuration.
bool Open(CEventPlayer& player);
// One frame at time t (seconds).
void Update(CEventPlayer& player, float t);
// State back to (-1, 0, 0, 0) and the menu "subtitle" destroyed when it exists.
void Reset(CEventPlayer& player);
}  // namespace Subtitles

}  // namespace vesk
