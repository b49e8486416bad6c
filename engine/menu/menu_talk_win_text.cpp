// The talk text's selection tag (see menu_talk_win_text.h).
#include "engine/menu/menu_talk_win_text.h"

#include <cstdio>

#include "engine/foundation/hash.h"

namespace varo {

namespace talk_win_text_detail {

// Parses a selection tag strictly from left to right and stops at the first byte that does not
// fit. Results collect in locals and reach the caller's record only after the last check.
bool IsTalkTagSeparator(char c) {
    return c == ' ' || c == '\t' || c == '/';
}

bool IsTalkTagDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace talk_win_text_detail

bool ReadTalkSelectionTag(const char* body, uint32_t length, TALK_TEXT_SELECTION* out) {
    using namespace talk_win_text_detail;
    // The length test comes before the byte tests, so a short body is never read past its end.
    if (body == nullptr || out == nullptr || length < 4 || body[0] != 'S' || body[1] != 'E' || body[2] != 'L')
        return false;
    uint32_t at = 3;
    int32_t number = 0;
    for (int i = 0; i < 4; ++i, ++at) {
        if (at >= length || !IsTalkTagDigit(body[at])) return false;
        number = number * 10 + (body[at] - '0');
    }
    int32_t values[2] = {-1, -1};
    for (int32_t& value : values) {
        while (at < length && IsTalkTagSeparator(body[at])) ++at;
        if (at >= length || !IsTalkTagDigit(body[at])) return false;
        // "SEL0012 1/0" gives number 12 and values 1 and 0, hence the name "sysmes_sel_0012".
        // Bytes after the second digit are not looked at.
        value = body[at++] - '0';
    }
    char name[24];
    std::snprintf(name, sizeof name, "sysmes_sel_%04d", static_cast<int>(number));
    out->choiceTextHash = CalcNameHash(name);
    out->firstValue = values[0];
    out->secondValue = values[1];
    out->selected = 1;
    return true;
}

}  // namespace varo
