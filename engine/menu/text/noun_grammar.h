// The message text's noun grammar as far as item names need it: the "other name" template of an
// item and the singular-noun form a name is shown in (the modifier word itself is formatted by
// FormatModifierText, grammar_text.h). Outputs are always terminated and cut only at a character
// boundary.
#pragma once

#include <cstdint>

namespace varo {

struct NounInfoRecord;

// "ITEM_NAME" and "OTHER_NAME" of the template (tags in angle brackets) expanded into out[256];
// the item name alone when the epithet text is empty. False for a null buffer or template.
inline constexpr uint32_t kItemOtherNameCapacity = 256;
bool ExpandItemOtherName(char* out, const char* templateText, const char* itemName, const char* epithetText);
// The name as a singular noun into out[capacity]; empty for a null name.
bool WriteSingularNounName(char* out, uint32_t capacity, const char* name);

// The text into out[capacity], cut at the last whole character that fits; false when cut.
bool CopyWholeChars(char* out, uint32_t capacity, const char* text);

}  // namespace varo
