// Text form of configuration files: the parser's state and work areas, the text encodings, and
// the helpers that build an entry in caller buffers. A statement is `TAG v1, v2, ...;` and
// becomes an entry of the same shape as a binary one, with strings as type code 3 offsets into
// the statement's string buffer. The parser allocates nothing and never reads past the text.
#pragma once

#include <cstdint>

namespace varo {

inline constexpr uint32_t kCfgTextMaxValues = 128;
inline constexpr uint32_t kCfgTextTypeBytes = (kCfgTextMaxValues + 3) / 4;
inline constexpr uint32_t kCfgTextNameCapacity = 2048;
inline constexpr uint32_t kCfgTextStringCapacity = 2048;

// Which bytes start a multi-byte character that is taken whole into a name or string.
// Shift-JIS: a lead 0x81-0x9F or 0xE0-0xFF pairs with the next byte only when that byte is a
// Shift-JIS trail byte (0x40-0x7E, 0x80-0xFC), so a quote, comma, semicolon or line break
// after stray lead bytes (UTF-8 text read as Shift-JIS) is never swallowed.
enum class CfgTextEncoding : uint8_t { kShiftJis = 0, kUtf8 = 1, kSingleByte = 2 };

// Length in bytes (1 to 4) of the character at p, never more than avail (avail >= 1).
uint32_t CfgTextCharLength(CfgTextEncoding encoding, const uint8_t* p, uint32_t avail);

// The header of the entry a statement built.
struct CfgTextEntry {
    uint32_t tag;
    uint32_t count;
};

// Every work area the statement parser needs, for a caller that installs its own.
struct CfgTextWorkAreas {
    CfgTextEntry entry;
    uint8_t types[kCfgTextTypeBytes];
    uint32_t values[kCfgTextMaxValues];  // little-endian words
    char names[kCfgTextNameCapacity];
    char strings[kCfgTextStringCapacity];
};

enum class CfgTextError : uint8_t {
    kNone = 0,
    kBadTagStart,  // a character that cannot start a tag
    kMissingTag,  // a semicolon with no tag before it
    kBadAfterTag,  // a tag not followed by a blank, line break or semicolon
    kBadNumber,  // malformed number, leading zero, more than eight hex digits
    kOverflow,  // integer out of the 32-bit range
    kUnknownFunction,  // also a nested call
    kBadArgument,  // wrong type or count of arguments
    kMisplaced,  // misplaced comma, parenthesis or quote; value missing; value after value
    kNameTooLong,
    kStringTooLong,
    kTooManyValues,
};

const char* CfgTextErrorText(CfgTextError error);

// Where the latest statement error was found (line and column count from 1).
struct CfgTextErrorInfo {
    CfgTextError error;
    uint32_t line;
    uint32_t column;
};

// Entry building in caller buffers. Each refuses an index outside 0..count-1; strings are
// appended with their zero at *used and refused without a string, a buffer or room for them.
bool CfgSetTypeCode(uint8_t* types, uint32_t count, int32_t index, uint8_t code);
bool CfgPutInt(uint8_t* types, uint32_t* values, uint32_t count, int32_t index, int32_t value);
bool CfgPutFloat(uint8_t* types, uint32_t* values, uint32_t count, int32_t index, float value);
bool CfgPutString(uint8_t* types, uint32_t* values, uint32_t count, int32_t index, const char* text,
                  char* buffer, uint32_t capacity, uint32_t* used);

// Parser state kept in the reader; Open resets it. The column is not counted byte by byte: it is
// the distance from the start of the line, and whether only blanks stand before the position on
// its line ("#" starts a comment there) is looked up when a "#" is met.
struct CfgTextState {
    uint32_t pos;  // byte offset of the next character
    uint32_t end;  // end of the text: the image size or its first zero byte
    uint32_t line;
    uint32_t lineBegin;  // offset of the first byte of the line
    CfgTextEncoding encoding;
    // Start of the latest statement, so a search can put it back.
    uint32_t stmtPos;
    uint32_t stmtLine;
    uint32_t stmtLineBegin;
    uint32_t stringUsed;  // bytes of the string buffer used by the current statement
    uint32_t errorCount;
    CfgTextErrorInfo lastError;
    // What is known of the blanks at the start of the line beginning at blankLine: the bytes from
    // there up to blankEnd are blanks, and blankEnd holds a non-blank when blankEndFound.
    uint32_t blankLine;
    uint32_t blankEnd;
    bool blankEndFound;
};

}  // namespace varo
