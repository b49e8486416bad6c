// Message grammar of the menu texts: value tags ("<NAME>" or "<NAME:spec>") filled from a table,
// the conditional blocks ("<IF_...>", "<ELSEIF_...>", "<ELSE_...>", "<ENDIF_...>") that choose a
// passage by a count or by the grammar of a name, and the noun tag of a name ("<TAG>",
// "<DEF_ART_SGL_TAG>", ...) in the number and article its prefix asks for. This builds the
// language-neutral prefixes (singular, plural, the two articles); the case tables of German and
// Russian are not built, so their tags stay in the text. Every output is terminated, cut only at
// a character boundary, and never longer than its capacity.
#pragma once

#include <cstdint>

namespace varo {

struct NounInfoRecord;

inline constexpr uint32_t kGrammarTextCapacity = 4096;

// One value of a value-tag table: its name (compared over `nameLength` bytes), the printf type
// and the value. A table ends with an entry whose name is null.
struct NAMED_VALUE {
    enum Type : int32_t { kDecimal = 0, kFloat = 1, kString = 2, kHex = 3 };
    const char* name = nullptr;
    int32_t nameLength = 0;
    Type type = kDecimal;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    const char* stringValue = nullptr;  // null writes nothing
};

// What the noun tag tells about the name it wrote (and the one input, use-prefix).
struct NAME_INFO {
    uint8_t vowel = 0;
    uint8_t endsInS = 0;
    uint8_t usePrefix = 1;
    uint8_t pluralNoun = 0;
    uint8_t properNoun = 0;
    uint8_t keepIndefinite = 0;
    uint8_t gender = 0;  // 1 masculine, 2 feminine, 0 or 3 neuter
};

// Each "<NAME>" or "<NAME:spec>" of a table entry becomes the value formatted with "%" spec and
// the type's letter (d, f, s or x). A spec is printf's flags, width and precision in that order,
// the width and precision at most 255; a tag with any other spec is copied as it stands, like
// other text and unknown tags. False when cut.
bool ReplaceNamedValues(char* out, uint32_t capacity, const char* source, const NAMED_VALUE* table);

// The first block of the IF tag made of `ifParts` (three parts; null parts are empty): the IF
// passage when `condition` holds, else the ELSEIF passage when its parts are given, it stands
// before the ENDIF and `elseifCondition` holds, else the ELSE passage when its parts are given,
// else nothing. A missing ENDIF, or a missing ELSE or ELSEIF whose parts are given, copies the
// source unchanged. False when cut.
struct BLOCK_TAG {
    const char* parts[3] = {};
    bool Given() const { return parts[0] != nullptr; }
};
bool ResolveConditionalBlock(char* out, uint32_t capacity, const char* source, bool condition,
                             const BLOCK_TAG& ifTag, const BLOCK_TAG& endifTag, const BLOCK_TAG& elseTag,
                             bool elseifCondition, const BLOCK_TAG& elseifTag);

// True when the last character before a final run of tags is "s".
bool EndsWithLetterS(const char* text);

// The noun tag of `tagBase` replaced by the name: the word's form for the prefix's number and
// article, or (without a word) the plain name, wrapped "<Cap>name</Cap>" with capitalise 1 and
// "name</Cap>" otherwise; then "<TC>" becomes "<Cap>" when capitalise is set and is removed
// otherwise. `info` (may be null) gets what the word says about the name. Without a word and a
// plain name the source is copied.
bool ExpandNounTag(char* out, uint32_t capacity, const char* source, const char* tagBase,
                   const NounInfoRecord* word, const char* plainName, uint8_t capitalise, NAME_INFO* info);

// A message for one name or one count: the count blocks of `countName` (singular, singular with
// zero, the 1 / 2-4 / other rule) when one is given; the proper-noun block of `conditionName`; the
// noun tag; then three passes over the grammar blocks of `conditionName` (vowel, last letter "s",
// gender, plural noun, proper noun).
bool ExpandGrammarText(char* out, uint32_t capacity, const char* source, const char* tagBase,
                       const NounInfoRecord* word, const char* plainName, uint8_t capitalise,
                       const char* conditionName, const char* countName, uint32_t count);

// An object's name as the grammar writes it into a sentence: the noun tag "<*>" expanded with the
// word (or the plain name), capitalised ("<Cap>name</Cap>"), keeping an indefinite article. The
// case tables of German and Russian are not built, so their nominative tags would stay in the
// text: every language takes the main singular form. Empty with neither word nor name.
bool FormatNameByGrammar(char* out, uint32_t capacity, const NounInfoRecord* word, const char* plainName);

}  // namespace varo
