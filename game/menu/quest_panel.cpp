// The purpose text's breaks at its markers (see quest_panel.h).
#include "game/menu/quest_panel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/menu/menu_text_component.h"

namespace vesk {

namespace quest_panel_detail {

// Fits a text to a width by choosing which of its markers become line breaks and then rebuilding
// it without the markers. WrapTextAtBreakMarkersWith does the work with any measuring function,
// and WrapTextAtBreakMarkers feeds it the width and measure of a text part. Results go out through
// CopyCut, which cuts them to the capacity.
constexpr char kBreakMarker[] = "<oc>";
// sizeof counts the terminator: 5 - 1 = 4 bytes to skip per marker.
constexpr uint32_t kBreakMarkerLength = sizeof kBreakMarker - 1;

// The text is an argument, not the format, so percent signs in it are harmless. out and text must
// not overlap.
void CopyCut(char* out, const char* text, uint32_t capacity) {
    if (capacity == 0) return;
    std::snprintf(out, capacity, "%s", text != nullptr ? text : "");
}

}  // namespace quest_panel_detail

void WrapTextAtBreakMarkersWith(char* out, const char* text, uint32_t capacity, float boxWidth,
                                const QuestWrapMeasure& measure) {
    using namespace quest_panel_detail;
    if (capacity == 0) return;
    // A width equal to the box already counts as too wide, here and below.
    if (text == nullptr || !measure || measure(text) < boxWidth) {
        CopyCut(out, text, capacity);
        return;
    }
    // The markers of a bounded copy.
    char copy[kQuestWrapCopyCapacity];
    CopyCut(copy, text, sizeof copy);
    uint32_t markers[kQuestWrapMarkerLimit];
    uint32_t markerCount = 0;
    for (const char* at = std::strstr(copy, kBreakMarker); at != nullptr && markerCount < kQuestWrapMarkerLimit;
         at = std::strstr(at + kBreakMarkerLength, kBreakMarker)) {
        markers[markerCount++] = static_cast<uint32_t>(at - copy);
    }
    bool breaks[kQuestWrapMarkerLimit] = {};
    // Marker positions of the copy hold in the text itself (the copy is its prefix).
    const std::string whole(text);
    auto width = [&](uint32_t from, uint32_t to) { return measure(whole.substr(from, to - from).c_str()); };
    uint32_t lineStart = 0;
    // When the line up to marker j is too wide, the break goes to the marker before it; if the
    // piece between the two is too wide as well, j breaks too. With a box of 100, four pieces of
    // 40 and markers of no width, j = 2 measures 120 and breaks marker 1, giving two lines of 80.
    for (uint32_t j = 0; j < markerCount; ++j) {
        if (markers[j] < lineStart || width(lineStart, markers[j]) < boxWidth || j == 0) continue;
        breaks[j - 1] = true;
        lineStart = markers[j - 1] + kBreakMarkerLength;
        if (width(lineStart, markers[j]) >= boxWidth) {
            breaks[j] = true;
            lineStart = markers[j] + kBreakMarkerLength;
        }
    }
    // The loop measures only up to markers, so the tail after the last one is checked here.
    if (markerCount != 0 && !breaks[markerCount - 1] && width(lineStart, static_cast<uint32_t>(whole.size())) >= boxWidth)
        breaks[markerCount - 1] = true;
    // The pieces between the markers, a newline for each break.
    std::string result;
    uint32_t from = 0;
    for (uint32_t j = 0; j < markerCount; ++j) {
        result.append(whole, from, markers[j] - from);
        if (breaks[j]) result.push_back('\n');
        from = markers[j] + kBreakMarkerLength;
    }
    result.append(whole, from, std::string::npos);
    CopyCut(out, result.c_str(), capacity);
}

void WrapTextAtBreakMarkers(char* out, const char* text, uint32_t capacity, const varo::CMenuText* part) {
    if (part == nullptr) {
        quest_panel_detail::CopyCut(out, text, capacity);
        return;
    }
    // An override of 0 counts as a width; only a negative one falls back.
    const float boxWidth = part->m_drawAreaWidthOverride >= 0.0f ? part->m_drawAreaWidthOverride : part->m_drawAreaWidth;
    WrapTextAtBreakMarkersWith(out, text, capacity, boxWidth, [part](const char* piece) {
        uint16_t width = 0;
        uint16_t height = 0;
        part->CalcStringSize(&width, &height, piece, false, 0.0f, 0.0f, true);
        return static_cast<float>(width);
    });
}

}  // namespace vesk
