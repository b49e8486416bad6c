// The menu's text variables: a short list of named texts that a screen composes at run time (a
// message with its values filled in) and that any menu text lookup by id then finds, so a window
// asked to show the variable's name shows the composed text. Adding a name that is there replaces
// its text; a full list drops its oldest entry first. Main thread only.
#pragma once

#include <cstdint>

namespace varo {

struct MENU_TEXT_VARIABLE {
    static constexpr uint32_t kTextSize = 256;
    uint32_t nameHash = 0;  // 0: a free entry
    uint8_t kind = 0;
    uint16_t count = 0;
    char text[kTextSize] = {};
};

inline constexpr uint32_t kMenuTextVariableCapacity = 16;

// Stores the text (cut to 255 characters) under the name; false for name 0 or a null text.
bool SetMenuTextVariable(uint32_t nameHash, uint8_t kind, uint16_t count, const char* text);
// The variable of the name, or null.
const MENU_TEXT_VARIABLE* FindMenuTextVariable(uint32_t nameHash);
// Its text, or null when there is no such variable.
const char* FindMenuTextVariableText(uint32_t nameHash);
// Removes the variable of the name (nothing when absent); the later entries move up.
void RemoveMenuTextVariable(uint32_t nameHash);
void ClearMenuTextVariables();
uint32_t GetMenuTextVariableCount();

}  // namespace varo
