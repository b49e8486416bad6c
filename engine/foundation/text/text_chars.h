// Character routines over zero-terminated byte strings in UTF-8 (the game's texts) and in the
// ANSI code page with Shift-JIS-style double-byte characters: character tests, reading and
// stepping, line breaks, counting, cutting by characters, full-width digits, markup escapes,
// hexadecimal text and string-list lookups. A character's code is its bytes packed big-endian
// (text_format.h). Every routine that writes takes its destination capacity and leaves a
// destination of capacity 1 or more terminated; none reads past a terminator. No state.
#pragma once

#include <cstdint>

#include "engine/foundation/text/text_format.h"

namespace varo {

// ---- Character tests ----------------------------------------------------------------------------

constexpr bool IsUtf8SingleByte(uint8_t b) {
    return b < 0x80;
}
constexpr bool IsUtf8Continuation(uint8_t b) {
    return b >= 0x80 && b <= 0xBF;
}
constexpr bool IsUtf8Lead2(uint8_t b) {
    return b >= 0xC0 && b <= 0xDF;
}
constexpr bool IsUtf8Lead3(uint8_t b) {
    return b >= 0xE0 && b <= 0xEF;
}
constexpr bool IsUtf8Lead4(uint8_t b) {
    return b >= 0xF0 && b <= 0xF7;
}
// 1 below 0x80, for continuation bytes and 0xF8..0xFF; 2, 3 or 4 for the leads.
constexpr uint32_t Utf8SequenceLength(uint8_t lead) {
    return IsUtf8Lead2(lead) ? 2u : IsUtf8Lead3(lead) ? 3u : IsUtf8Lead4(lead) ? 4u : 1u;
}
// Byte length of a packed code: 4 above 0xFFFFFF, 3 with bits 16..23, 2 with bits 8..15, else 1.
constexpr uint32_t Utf8CodeLength(uint32_t code) {
    return code > 0xFFFFFFu ? 4u : (code & 0xFF0000u) != 0 ? 3u : (code & 0xFF00u) != 0 ? 2u : 1u;
}
// 1..0x7F, U+FF61..U+FF7F (EF BD A1..EF BD BF) and U+FF80..U+FF90 (EF BE 80..EF BE 90).
constexpr bool IsHalfWidthUtf8Code(uint32_t code) {
    return (code >= 1 && code <= 0x7F) || (code >= 0xEFBDA1u && code <= 0xEFBDBFu) ||
           (code >= 0xEFBE80u && code <= 0xEFBE90u);
}

constexpr bool IsAnsiSingleByte(uint8_t b) {
    return b <= 0x7F || (b >= 0xA1 && b <= 0xDF);
}
constexpr bool IsAnsiLeadByte(uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || b >= 0xE0;
}
// Above 0xFF with a low byte that is a single-byte character.
constexpr bool IsAnsiDoubleByteCode(uint32_t code) {
    return code > 0xFF && IsAnsiSingleByte(static_cast<uint8_t>(code & 0xFF));
}
// 1 when the low byte is not a lead byte, else 2.
constexpr uint32_t AnsiCodeLength(uint32_t code) {
    return IsAnsiLeadByte(static_cast<uint8_t>(code & 0xFF)) ? 2u : 1u;
}
// 2 at a lead byte followed by a byte other than 0, else 1.
uint32_t GetAnsiCharLength(const char* text);

// ---- Reading and stepping -----------------------------------------------------------------------
// Line breaks (LF, CR, CR LF, backslash + 'n') read as 10 with their byte length; the terminator
// reads as 0 with length 1. `outLength` may be null. The UTF-8 reader is GetTextCharCode
// (text_format.h).

uint32_t ReadAnsiChar(const char* text, uint32_t* outLength);
// The single-byte encoding: the byte, sign-extended.
inline uint32_t ReadSingleByteChar(const char* text) {
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*text)));
}
// The next character (a terminator is not stepped over; a UTF-8 sequence cut by a zero byte
// stops at that byte).
const char* NextUtf8Char(const char* text);
const char* NextAnsiChar(const char* text);

// ---- Line breaks --------------------------------------------------------------------------------

// The first line break and its byte length; null (length 0) when the terminator comes first.
const char* FindNextLineBreakUtf8(const char* text, uint32_t* outLength);
const char* FindNextLineBreakAnsi(const char* text, uint32_t* outLength);
uint32_t CountLineBreaksUtf8(const char* text);
uint32_t CountLineBreaksAnsi(const char* text);
// Copies `text` without one final CR LF, backslash + 'n', CR or LF. True when one was removed.
// A text longer than the destination is cut at a character boundary (false then).
bool StripTrailingLineBreak(char* out, uint32_t capacity, const char* text);
// Every line break and backslash + 't' becomes spaces, one per byte, in place.
void ReplaceLineBreaksWithSpaces(char* text);

// ---- Counting and cutting -----------------------------------------------------------------------

// Characters by the lead-byte rule (UTF-8) or by the wider lead range 0x80..0xA0, 0xE0.. (ANSI).
uint32_t CountUtf8Chars(const char* text);
uint32_t CountAnsiChars(const char* text);

enum class TextEncoding : uint8_t { kUtf8 = 0, kAnsi = 1, kSingleByte = 2 };

// A text of at most n characters is copied whole (start not applied) and its count returned.
// Otherwise the (zero-filled) destination takes the characters start .. start + n - 1 and the
// result is the number of characters copied (n, fewer when the text ends first or the
// destination is full).
uint32_t SubstringByChars(char* out, uint32_t capacity, const char* text, uint32_t start, uint32_t n,
                          TextEncoding encoding = TextEncoding::kUtf8);
// SubstringByChars; when the text was cut, `mark` goes before (markFirst) or after the cut text
// and its characters are counted in the result.
uint32_t TruncateWithMark(char* out, uint32_t capacity, const char* text, uint32_t start, uint32_t n,
                          const char* mark, bool markFirst, TextEncoding encoding = TextEncoding::kUtf8);

// The last `digits` decimal digits of `value` as 16-bit full-width codes (0xFF10 + d for UTF-8
// texts, 0x824F + d for ANSI), leading zeros dropped but the last digit always written, then a 0.
// When they do not fit with the terminator the whole buffer is zero-filled and 0 returned;
// otherwise the number of digits written.
uint32_t WriteFullWidthDigits(uint16_t* out, uint32_t capacity, uint32_t value, uint32_t digits,
                              TextEncoding encoding);

// ---- Markup escapes -----------------------------------------------------------------------------
// The seven characters message markup reserves and their control codes: '&' 7, '=' 8, '[' 16,
// '{' 17, '<' 18, '%' 20, '\\' 22.

inline constexpr uint32_t kMarkupEscapeCount = 7;
void EscapeMarkup(char* text);
void UnescapeMarkup(char* text);
// The character of a control code, or kMarkupEscapeCount when the code is not in the table.
uint32_t UnescapeMarkupCode(uint32_t code);

// ---- Validation, lookups, hexadecimal -----------------------------------------------------------

// Byte length of the longest valid UTF-8 prefix within `limit` bytes: it stops at the terminator,
// before the byte 0x13, before an invalid lead byte and before a sequence broken or cut by the limit.
uint32_t ValidUtf8PrefixLength(const char* text, uint32_t limit);
// Copies at most capacity - 1 bytes of `text` and a terminator; a text that does not fit is cut
// before the UTF-8 sequence that would be split (continuation bytes are never left without their
// lead). The bytes copied; nothing for a null text or a capacity of 0.
uint32_t CopyTextCutUtf8(char* out, uint32_t capacity, const char* text);
// values[i] for the i of `name` in the null-terminated `names`; 0 when absent or an argument is null.
uint32_t LookUpNamedValue(const char* const* names, const uint32_t* values, const char* name);

// '0'..'9', 'a'..'f'; '?' above 15.
char HexDigitChar(uint32_t value);
// 0..15 for a hex character of either case, 0 for any other.
uint32_t HexCharValue(char c);
// Lowercase hex of the bytes plus a terminator; false (nothing but an empty text) when it does not fit.
bool BytesToHex(char* out, uint32_t capacity, const uint8_t* bytes, uint32_t count);
// Bytes of a hex text (an odd digit count gives a first byte from one digit). The number of bytes
// written; writing stops when the destination is full.
uint32_t HexToBytes(uint8_t* out, uint32_t capacity, const char* hex);

// ---- Encoding dispatch --------------------------------------------------------------------------
// The single-byte encoding reads one byte per character and, in sets, compares the byte itself.

// Code and byte length of the character at `text` (line breaks read as 10).
uint32_t ReadTextChar(TextEncoding encoding, const char* text, uint32_t* outLength);
// Whether the character at `text` is one of codes[0..count).
bool IsCharInSet(TextEncoding encoding, const char* text, const uint32_t* codes, uint32_t count);
// The text between the first opening character that has a closing character after it and that
// closing character: returns where it starts (just after the opening character) and its byte
// length. Null (length 0) when there is no such pair.
const char* FindSpanBetween(TextEncoding encoding, const char* text, uint32_t openCode, uint32_t closeCode,
                            uint32_t* outLength);
// FindSpanInText (text_format.h) for every encoding: the next token within `length` bytes that is
// not made of the set's characters, and its byte length.
const char* FindTokenNotInSet(TextEncoding encoding, const char* text, uint32_t length, const uint32_t* set,
                              uint32_t count, uint32_t* outSpan);

// One character code from one encoding to another. UTF-8 and ANSI convert through the code page
// (a character without counterpart gives `replacement`); to single bytes a code above 0x7F gives
// `replacement`; the same encoding, or single bytes as the source, give the code unchanged.
uint32_t ConvertCharEncoding(TextEncoding from, TextEncoding to, uint32_t code, uint32_t replacement);
// A whole text, character by character by the rule above, into out[capacity] (whole characters
// only, always terminated when capacity >= 1). Line breaks are copied as they are. The same
// encoding, or single bytes as the source, copy the text. Returns the bytes written; true in
// *outComplete (may be null) when the whole text fitted.
uint32_t ConvertTextEncoding(TextEncoding from, TextEncoding to, char* out, uint32_t capacity, const char* text,
                             uint32_t replacement, bool* outComplete = nullptr);

// ---- Tag expansion ------------------------------------------------------------------------------

// Every "<name>" of a UTF-8 text replaced by its entry of `table` (ExpandNamedTag).
bool ExpandTextTags(char* out, uint32_t capacity, const char* text, const NamedTagTable& table);
// The same with the caller's delimiters and callback, into a 1024-byte output.
inline constexpr uint32_t kExpandedTagTextSize = 1024;
bool ExpandTextTags(char (&out)[kExpandedTagTextSize], const char* text, const DelimitedTagDesc& desc,
                    void* context);
// The next '_' of a UTF-8 text, null when there is none.
const char* FindNextUnderscore(const char* text);

}  // namespace varo
