// The quest panel's purpose text: a text may carry break markers ("<oc>") where a line may
// break; a text too wide for its text part is broken at the markers where a line would overflow,
// and every other marker is dropped. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

namespace varo {
class CMenuText;
}

namespace vesk {

inline constexpr uint32_t kQuestWrapMarkerLimit = 16;
inline constexpr uint32_t kQuestWrapCopyCapacity = 1024;

// The width of a piece of text as the part would draw it on one line.
using QuestWrapMeasure = std::function<float(const char* text)>;

// Copies `text` into `out` (at most `capacity` bytes, always terminated when capacity > 0): a
// text narrower than `boxWidth` unchanged, markers included; else the markers that end a line
// about to reach the box width become newlines and the others are removed. Only the first 16
// markers of the first 1,024 bytes are considered.
void WrapTextAtBreakMarkersWith(char* out, const char* text, uint32_t capacity, float boxWidth,
                                const QuestWrapMeasure& measure);
// The same for a text part: its draw area's width and its font's measure. Without a part the text
// is copied unchanged.
void WrapTextAtBreakMarkers(char* out, const char* text, uint32_t capacity, const varo::CMenuText* part);

}  // namespace vesk
