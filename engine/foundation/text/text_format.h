// Bounded text formatting and UTF-8 tag expansion. Run-time text is built into fixed-size
// buffers: nothing here ever writes past the capacity it is given, every buffer of capacity 1 or
// more is left terminated, and truncation is reported, never silent. No routine allocates or
// keeps state; all may run on any thread.
#pragma once

#include <cstdarg>
#include <cstdint>

namespace varo {

// ---- Bounded formatting -------------------------------------------------------------------------

// printf-style formatting into buffer[capacity]. Returns the text length when the text and its
// terminator fit; otherwise the result is `capacity` itself and the buffer holds the first
// capacity - 1 bytes and a terminator (a text too long) or the empty text (a formatting error,
// whose bytes vsnprintf leaves undefined). Capacity 0 writes nothing and returns 0.
uint32_t FormatToBuffer(char* buffer, uint32_t capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
uint32_t VFormatToBuffer(char* buffer, uint32_t capacity, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));

// The same rule for character arrays whose size is part of the call. The 255-byte form is for
// arrays of 255 bytes: its terminator on overflow goes at offset 254.
uint32_t FormatString32(char (&buffer)[32], const char* format, ...) __attribute__((format(printf, 2, 3)));
uint32_t FormatString64(char (&buffer)[64], const char* format, ...) __attribute__((format(printf, 2, 3)));
uint32_t FormatString255(char (&buffer)[255], const char* format, ...) __attribute__((format(printf, 2, 3)));
uint32_t FormatString256(char (&buffer)[256], const char* format, ...) __attribute__((format(printf, 2, 3)));

// ---- UTF-8 characters ---------------------------------------------------------------------------
// A character's code is its bytes packed big-endian (E3 81 82 -> 0x00E38182), not a code point.
// LF, CR, the pair CR LF and the two characters backslash + 'n' all read as the code 10.

inline constexpr uint32_t kTextLineFeed = 10;

// Byte length (1-4) of the character at `text`, from its first byte; cut short when the
// terminator comes first, so it never reaches past the terminator.
uint32_t GetUtf8CharLength(const char* text);

// Packed code of the character at `text` (0 for the terminator) and its length in bytes (CR LF
// and backslash + 'n' are one character of 2 bytes). `outLength` may be null.
uint32_t GetTextCharCode(const char* text, uint32_t* outLength);

// First character whose code is `code`, stepping by UTF-8 length (so CR LF and backslash + 'n'
// are stepped over one byte at a time). Null when the terminator comes first or when `limit`
// characters (0 = no limit) have been examined.
const char* FindCharInText(const char* text, uint32_t code, uint32_t limit);

// Whether the code of the character at `text` is one of codes[0..count).
bool IsCharInSet(const char* text, const uint32_t* codes, uint32_t count);

// First character within `length` bytes that is not a delimiter, with *outSpan the byte length
// of the run of non-delimiters from there (ending at the next delimiter, the terminator, or
// `length` bytes from `text`). Null and *outSpan = 0 when only delimiters lie within `length`.
const char* FindSpanInText(const char* text, uint32_t length, const uint32_t* delimiters, uint32_t count,
                           uint32_t* outSpan);

// ---- Tag expansion ------------------------------------------------------------------------------

// Writes the replacement of one tag. `tag` is the text after the opening character and
// `tagLength` its byte length up to the closing one (not terminated there). The callback writes
// at most `room` bytes at `output`, without a terminator, and returns the full byte length of its
// replacement: a result above `room` means the replacement was cut to `room` bytes. 0 removes
// the tag.
using DelimitedTagCallback = uint32_t (*)(const char* tag, uint32_t tagLength, char* output, uint32_t room,
                                          void* context);

struct DelimitedTagDesc {
    DelimitedTagCallback callback = nullptr;  // null removes every tag
    uint32_t openCode = '<';
    uint32_t closeCode = '>';
};

// Copies `text` into output[outputSize], replacing each tag (opening character, tag text, the
// first closing character after it) by what the callback writes; an opening character without a
// later closing one is copied as text. Tags do not nest. The output is always terminated when
// outputSize >= 1. Returns true when everything fitted; false when the output was cut (at a
// character boundary, then terminated) or outputSize is 0.
bool ReplaceDelimitedText(char* output, uint32_t outputSize, const char* text, const DelimitedTagDesc& desc,
                          void* context);

// {name hash, replacement text} for ExpandNamedTag.
struct NamedTagEntry {
    uint32_t nameHash = 0;
    const char* text = nullptr;  // null expands to nothing
};

struct NamedTagTable {
    const NamedTagEntry* entries = nullptr;
    uint32_t count = 0;
};

// The standard tag callback; `context` is a NamedTagTable. Looks up the first word of the tag
// (delimited by space and tab, hashed in place with CalcCrc32Buffer) in the table, first match
// wins, and writes that entry's text. Unknown names and blank tags write nothing.
uint32_t ExpandNamedTag(const char* tag, uint32_t tagLength, char* output, uint32_t room, void* context);

// The descriptor every caller uses: ExpandNamedTag with '<' and '>'.
inline constexpr DelimitedTagDesc kNamedTagDesc{&ExpandNamedTag, '<', '>'};

// ExpandNamedTag, except that a tag whose name the table lacks (or a blank one) is written back
// as it stood, "<" tag ">", for a later pass to expand.
uint32_t ExpandNamedTagOrKeep(const char* tag, uint32_t tagLength, char* output, uint32_t room, void* context);
inline constexpr DelimitedTagDesc kNamedTagKeepDesc{&ExpandNamedTagOrKeep, '<', '>'};

}  // namespace varo
