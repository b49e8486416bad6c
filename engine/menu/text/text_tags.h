// Text tag expansion of the menu engine: "<LG>" in a text becomes the current language code (set
// by the start-up); one expansion can give "LG" a value of its own (the fonts' "def"). Unknown
// tags expand to nothing. The output is always terminated and never overrun.
#pragma once

#include <cstdint>

namespace varo {

// The value of "<LG>" (up to 15 characters; null or longer: "ja").
void SetTextTagLanguage(const char* code);
const char* GetTextTagLanguage();

// Expands text into out[capacity]; `language` (when not null) replaces "<LG>" for this call.
// False when the output was cut or an argument is missing.
bool ExpandLanguageTags(char* out, uint32_t capacity, const char* text, const char* language = nullptr);

}  // namespace varo
