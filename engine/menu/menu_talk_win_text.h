// The selection tag of talk window texts: a tag body "SEL" + a four-digit choice text number, then
// the first and the second choice value (one digit each, after spaces, tabs or slashes). The
// choices are the texts of the hash of "sysmes_sel_%04d". Every read stays inside the body given.
#pragma once

#include <cstdint>

namespace varo {

struct TALK_TEXT_SELECTION {
    uint32_t choiceTextHash = 0;
    int32_t firstValue = -1;
    int32_t secondValue = -1;
    uint32_t selected = 0;  // 1 once a tag was read
};

// The tag body of `length` bytes (not terminated) into `out`; true when it is a whole selection
// tag. Anything else (no "SEL", fewer than four digits, a choice value that is not a digit, a
// body cut short) is not handled and leaves `out` unchanged.
bool ReadTalkSelectionTag(const char* body, uint32_t length, TALK_TEXT_SELECTION* out);

}  // namespace varo
