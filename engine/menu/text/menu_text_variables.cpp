// The menu's text variables (see menu_text_variables.h).
#include "engine/menu/text/menu_text_variables.h"

#include <cstring>

namespace varo {
namespace {

// In the order they were added: the first is the oldest.
MENU_TEXT_VARIABLE g_variables[kMenuTextVariableCapacity];
// Entries 0 to g_count - 1 are in use with no gaps, and RemoveAt resets every slot it frees.
uint32_t g_count = 0;

int32_t IndexOf(uint32_t nameHash) {
    for (uint32_t i = 0; i < g_count; ++i) {
        if (g_variables[i].nameHash == nameHash) return static_cast<int32_t>(i);
    }
    return -1;
}

// The index must be below g_count; on an empty list the decrement would wrap. Shifting the later
// entries down, instead of moving the last one into the hole, keeps the age order that eviction
// relies on.
void RemoveAt(uint32_t index) {
    for (uint32_t i = index; i + 1 < g_count; ++i) g_variables[i] = g_variables[i + 1];
    --g_count;
    g_variables[g_count] = MENU_TEXT_VARIABLE{};
}

}  // namespace

bool SetMenuTextVariable(uint32_t nameHash, uint8_t kind, uint16_t count, const char* text) {
    if (nameHash == 0 || text == nullptr) return false;
    const int32_t existing = IndexOf(nameHash);
    // Removing before the capacity check frees a slot, so replacing a name in a full list evicts
    // nothing else. The name also goes to the end and counts as the newest.
    if (existing >= 0) RemoveAt(static_cast<uint32_t>(existing));
    if (g_count == kMenuTextVariableCapacity) RemoveAt(0);
    MENU_TEXT_VARIABLE& entry = g_variables[g_count++];
    entry.nameHash = nameHash;
    entry.kind = kind;
    entry.count = count;
    std::strncpy(entry.text, text, MENU_TEXT_VARIABLE::kTextSize - 1);
    // strncpy writes no terminator when the text has 255 or more bytes, so the last byte is set by
    // hand.
    entry.text[MENU_TEXT_VARIABLE::kTextSize - 1] = '\0';
    return true;
}

// The result points into the array, so keep it only until the next set, remove or clear, which may
// shift another entry into that slot.
const MENU_TEXT_VARIABLE* FindMenuTextVariable(uint32_t nameHash) {
    const int32_t i = nameHash != 0 ? IndexOf(nameHash) : -1;
    return i >= 0 ? &g_variables[i] : nullptr;
}

const char* FindMenuTextVariableText(uint32_t nameHash) {
    const MENU_TEXT_VARIABLE* entry = FindMenuTextVariable(nameHash);
    return entry != nullptr ? entry->text : nullptr;
}

void RemoveMenuTextVariable(uint32_t nameHash) {
    const int32_t i = nameHash != 0 ? IndexOf(nameHash) : -1;
    if (i >= 0) RemoveAt(static_cast<uint32_t>(i));
}

void ClearMenuTextVariables() {
    while (g_count != 0) RemoveAt(g_count - 1);
}

uint32_t GetMenuTextVariableCount() {
    return g_count;
}

}  // namespace varo
