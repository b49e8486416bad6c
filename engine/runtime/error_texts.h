// The built-in error tables: every "ErrorCode_..." name the system raises with its number and text
// id, and the message texts in seven languages. Both are constant data, sorted by the compiler, so
// they answer before any code has run (the first errors come before the file system exists) and
// never change. Composing a report (code line, message, caption) is a pure function of the code,
// the language and an optional lookup into the language's error text file.
#pragma once

#include <cstdint>

namespace varo {

// One named error code. The table is keyed by nameHash (the CRC-32 of name).
struct ERROR_CODE_INFO {
    uint32_t nameHash;
    const char* name;
    uint32_t number;  // shown to the user as eight decimal digits
    uint32_t textId;  // key of the message text; several codes share 1010, 1020 and 1030
};

// One language's wording of a text id. Built-in entries have no regional variant (-1).
struct ERROR_CODE_TEXT {
    int32_t language;
    int32_t variant;
    const char16_t* text;
};

// The entries of one text id, in the order Japanese, English, French, Italian, German, Spanish,
// Russian.
struct ErrorTextList {
    uint32_t textId;
    const ERROR_CODE_TEXT* entries;
    uint32_t count;
};

// Language indices of the built-in texts (the game's language list).
enum ErrorTextLanguage : int32_t {
    kErrorLangJapanese = 0,
    kErrorLangEnglish = 1,
    kErrorLangFrench = 2,
    kErrorLangSpanish = 3,
    kErrorLangGerman = 6,
    kErrorLangItalian = 7,
    kErrorLangRussian = 12,
};

inline constexpr uint32_t kErrorCodeCount = 36;
inline constexpr uint32_t kBuiltinErrorTextCount = 14;
inline constexpr uint32_t kErrorTextLanguageCount = 7;
// Largest composed message, terminator included.
inline constexpr uint32_t kErrorMessageCapacity = 1024;

// The entry of a code, or null when the code is not in the table (hash 0 included).
const ERROR_CODE_INFO* FindErrorCodeInfo(uint32_t code);
// The whole table in ascending hash order.
const ERROR_CODE_INFO* GetErrorCodeTable(uint32_t* count);

// The entries of a text id, or null when it has none (text id 0 included).
const ErrorTextList* FindBuiltinErrorTextList(uint32_t textId);

// The first entry of textId whose language and variant equal *language and *variant; else the
// first English entry, and then *language and *variant become English and -1 for the rest of the
// report. Null when textId has no list (the language is left alone).
const char16_t* FindBuiltinErrorText(uint32_t textId, int32_t* language, int32_t* variant);

// The language's error text file, as its loader sees it: the UTF-8 text stored under the 64-bit
// key (text id << 32), or null. Supplied by the shell once the file has been read.
using ErrorTextFileLookupFn = const char* (*)(uint64_t key);

inline constexpr uint64_t MakeErrorTextKey(uint32_t textId) {
    return static_cast<uint64_t>(textId) << 32;
}

// A composed report. caption points into the built-in texts; text is owned here.
struct ErrorCodeMessage {
    uint32_t code = 0;
    bool fatal = false;
    uint32_t number = 0;
    uint32_t textId = 0;
    int32_t language = -1;  // after the English fallback, if it was taken
    int32_t variant = -1;
    const char16_t* caption = u"";
    char16_t text[kErrorMessageCapacity] = {};
};

// Composes the report of code in language/variant: the message from the text file (when
// fileLookup gives a non-empty text), else the built-in text with the English fallback, else the
// text of "ErrorCode_Unknown", else "Unknown error occurred". A fatal report is the error-code line
// (text of "ErrorCode_Text_ErrorCode" with its first "<ERROR_CODE>" replaced by the number as
// "%08u"), a line break and the message, captioned with "ErrorCode_Text_AppEnd"; any other report
// is the message alone, captioned with "ErrorCode_Text_AppWarn".
void ComposeErrorCodeMessage(uint32_t code, bool fatal, int32_t language, int32_t variant,
                             ErrorTextFileLookupFn fileLookup, ErrorCodeMessage* out);

// UTF-8 to UTF-16 into out[0..capacity), always terminated when capacity > 0; a longer text is cut
// at a character boundary, bad bytes become U+FFFD. Returns the characters written.
uint32_t ConvertUtf8ToUtf16(const char* text, char16_t* out, uint32_t capacity);
// UTF-16 to UTF-8, the same rules (a lone surrogate becomes U+FFFD).
uint32_t ConvertUtf16ToUtf8(const char16_t* text, char* out, uint32_t capacity);

}  // namespace varo
