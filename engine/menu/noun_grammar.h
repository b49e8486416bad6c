// The message text's noun grammar as far as item names need it: an epithet formatted with an
// item name, the "other name" template of an item, and the singular-noun form a name is shown
// in. This is the language-neutral form: an epithet is its base word, the epithet's leading flag
// says whether it goes first, and a singular name is the name as it stands. Outputs are always
// terminated and cut only at a character boundary.
#pragma once

#include <cstdint>

namespace varo {

struct NounInfoRecord;

// The epithet word's base form into out[capacity] (empty for a null epithet); `epithetFirst`
// (when given) takes whether the epithet goes before the item name. False for a null buffer.
bool FormatEpithetGrammar(const NounInfoRecord* itemName, const NounInfoRecord* epithet, char* out, uint32_t capacity,
                          uint8_t* epithetFirst, uint8_t leadingFlag, uint32_t options);
// "ITEM_NAME" and "OTHER_NAME" of the template (tags in angle brackets) expanded into out[256];
// the item name alone when the epithet text is empty. False for a null buffer or template.
inline constexpr uint32_t kItemOtherNameCapacity = 256;
bool ExpandItemOtherName(char* out, const char* templateText, const char* itemName, const char* epithetText);
// The name as a singular noun into out[capacity]; empty for a null name.
bool WriteSingularNounName(char* out, uint32_t capacity, const char* name);

// The text into out[capacity], cut at the last whole character that fits; false when cut.
bool CopyWholeChars(char* out, uint32_t capacity, const char* text);

}  // namespace varo
