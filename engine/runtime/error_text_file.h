// The language's error-text file and the reporter's language: "data/common/system/
// error_code_text_<LG>.cfg.bin" read with the C library relative to the working directory (the
// reporter works before the file system exists), its "TEXT_INFO" records {text id, variant,
// text} kept in a fixed table, and the language taken from the system when none was set. A file
// that is missing, empty or unreadable leaves the built-in texts in force.
#pragma once

#include <cstdint>

namespace varo {

inline constexpr uint32_t kErrorTextFileEntries = 64;
inline constexpr uint32_t kErrorTextFileBytes = 16384;

// Sets the current language and variant and loads their file (replacing what was loaded). True
// also when the file is missing or unreadable, as the start-up expects.
bool LoadErrorTexts(int32_t language, int32_t variant);
// The path LoadErrorTexts reads: "<LG>" becomes the language code, or "<variant>_<language>"
// for a variant of 0 or more. False for an unknown language or a short buffer.
bool BuildErrorTextPath(int32_t language, int32_t variant, char* out, uint32_t capacity);
// Sets the current language and variant from the system's language.
void DetectSystemLanguage();
// The language and variant for a system language id (primary in the low 10 bits, the Spanish
// sub-language 0x5400 in the bits of 0xFC00 gives variant 0).
void MapSystemLanguage(uint16_t languageId, int32_t* language, int32_t* variant);
// Empties the table.
void ReleaseErrorTexts();
// The loaded text stored under the key (text id << 32 | variant), or null.
const char* FindErrorTextFileEntry(uint64_t key);
uint32_t GetErrorTextFileEntryCount();

// Installs the file lookup and the system-language detection into the reporter.
void InstallErrorTextSource();

}  // namespace varo
