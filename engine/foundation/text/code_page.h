// Code-page conversion through iconv. Code pages are named by their Windows numbers (932, 1252,
// 65001 UTF-8, 1200 UTF-16LE); 0 is the process's "ANSI" code page, a setting (default 932).
// Output never passes its capacity: at most capacity - 1 bytes, cut on a character boundary,
// always terminated inside the buffer. No buffer is sized by the input on the stack.
#pragma once

#include <cstdint>

namespace varo {

inline constexpr uint32_t kCodePageAnsi = 0;
inline constexpr uint32_t kCodePageUtf8 = 65001;
inline constexpr uint32_t kCodePageShiftJis = 932;
inline constexpr uint32_t kCodePageWestern = 1252;

void SetAnsiCodePage(uint32_t codePage);
uint32_t GetAnsiCodePage();

// Converts the zero-terminated text from one code page to another. With an output buffer and a
// capacity above 0: writes what fits (whole characters, at most capacity - 1 bytes), terminates,
// and returns the bytes written before the terminator. Without an output buffer (or capacity 0):
// the byte count the whole text needs, terminator included. 0 when the text cannot be converted.
uint32_t ConvertCodePage(char* output, uint32_t capacity, const char* text, uint32_t sourceCodePage,
                         uint32_t targetCodePage);

// One character code (its bytes packed big-endian, as the text routines read them) converted
// between the ANSI code page and UTF-8. The code '?' when the character has no counterpart or
// the code is not one whole character; 0 stays 0.
uint32_t ConvertAnsiCharToUtf8(uint32_t code);
uint32_t ConvertUtf8CharToAnsi(uint32_t code);

}  // namespace varo
