// Message grammar of the menu texts: value tags ("<NAME>" or "<NAME:spec>") filled from a table,
// the conditional blocks ("<IF_...>", "<ELSEIF_...>", "<ELSE_...>", "<ENDIF_...>") that choose a
// passage by a count or by the grammar of a name, and the noun tag of a name ("<TAG>",
// "<DEF_ART_SGL_TAG>", "<DEF_ART_SGL_DAT_TAG>", "<SGL_A_TAG>", ...) in the number, article and
// case its prefix asks for, with the German and Russian case tags of the name filled in. Every
// output is terminated, cut only at a character boundary, and never longer than its capacity.
#pragma once

#include <cstdint>

namespace varo {

struct NounInfoRecord;

inline constexpr uint32_t kGrammarTextCapacity = 4096;

// ---- UTF-8 in the 31-bit scheme (lead bytes up to 0xFD) ----------------------------------------

// Bytes of the sequence a lead byte starts: 1 for 0x00-0x7F, 2..6 for the leads, 0 for a
// continuation byte, 0xFE and 0xFF.
uint32_t Utf8Length(uint8_t lead);
// Writes the code point's 1 to 6 bytes at the cursor and moves it, when they fit before `end`;
// otherwise writes nothing. The number of bytes written.
uint32_t Utf8Encode(char*& cursor, const char* end, uint32_t codePoint);
// The code point at the cursor, moving past it. At the terminator: 0, the cursor stays. A byte
// that cannot start a sequence gives U+FFFD and is stepped over, so a decoding loop always moves
// on; a sequence cut by the terminator ends there with what it has.
uint32_t Utf8Decode(const char*& cursor);
// The code point into buffer[capacity], terminated; the bytes written (0 when it does not fit).
uint32_t Utf8WriteCodePoint(char* buffer, uint32_t capacity, uint32_t codePoint);

// Upper case of the Latin-1 letters (ß becomes the one byte "S", œ becomes Œ); `byteLength`
// (when given) takes the result's UTF-8 length. Anything else is returned as it is.
uint32_t UpperCaseLatin1(uint32_t codePoint, uint32_t* byteLength);
uint32_t UpperCaseCyrillic(uint32_t codePoint);
bool IsLatin1Letter(uint32_t codePoint);
bool IsLowerCyrillic(uint32_t codePoint);

// The font's capitalisation filter: "<open>" makes the next letter upper case, "</close>" (the
// close name as given, e.g. "/Cap") cancels it; both tags are dropped. Colour and other tags in
// angle or square brackets pass untouched; a space, "." or backslash cancels unless the close tag
// follows later. The output is never longer than the input and is cut to `capacity` on a
// character boundary. False only without input or output.
bool CapitaliseText(char* out, uint32_t capacity, const char* in, const char* open, const char* close);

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

// The German case tags of a name ("defm", "adjn", "ges", ...) filled for a case (1 NOM, 2 GEN,
// 3 DAT, 4 ACC), article (0 none, 1 definite, 2 indefinite) and adjective column (0, 1; any other
// value: none). A case of 0 or above 4 empties every tag. False when cut.
bool ApplyGermanTags(char* out, uint32_t capacity, const char* source, int32_t germanCase, int32_t article,
                     int32_t adjectiveColumn);
// The Russian ending tags of a name ("аыой", "_ок", ...) filled for a case (1 nominative .. 6
// prepositional; 0 or above 6: empty); an accusative that follows the accusative rule takes the
// nominative ending, or the third for an animate word. False when cut.
bool DeclineRussianNoun(char* out, uint32_t capacity, const char* source, int32_t russianCase, bool animate);

// True when the last character before a final run of tags is "s".
bool EndsWithLetterS(const char* text);

// The noun tag of `tagBase` replaced by the name: the word's form for the prefix's number,
// article and case (every language's prefixes, then the German cases, then the Russian ones; a
// German case passes the name through ApplyGermanTags, a Russian one through
// DeclineRussianNoun), or (without a word) the plain name, wrapped "<Cap>name</Cap>" with capitalise 1 and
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

// ExpandGrammarText with the condition name (the tag base name when null) and, when a count tag
// name is given, that count's value tag then written as the decimal count. False when cut.
bool ExpandGrammarTextWithCount(char* out, uint32_t capacity, const char* source, const char* tagBase,
                                const NounInfoRecord* word, const char* plainName, uint8_t capitalise,
                                const char* conditionName, const char* countName, uint32_t count);

// The noun template of a name's base form in a language: "<INDEF_SGL_NOM_*>" in German,
// "<SGL_N_*>" in Russian, "<*>" otherwise.
const char* NounBaseTemplate(int32_t language);

// An object's name as the grammar writes it into a sentence: the language's base-form template
// expanded with the word (or the plain name), capitalised ("<Cap>name</Cap>"), keeping an
// indefinite article: the main singular form. Empty with neither word nor name.
bool FormatNameByGrammar(char* out, uint32_t capacity, const NounInfoRecord* word, const char* plainName);
// The same for a plain name alone, with capitalise 2 ("name</Cap>"); empty for a null name.
bool FormatPlainName(char* out, uint32_t capacity, const char* plainName);

// How the noun a modifier word goes with was written: its case (German 1-4, Russian 1-6), its
// article (0 none, 1 definite, 2 indefinite), the German adjective column, whether it is animate
// and whether its own prefix was used.
struct NAME_CASE_INFO {
    int32_t nounCase = 1;
    uint8_t article = 0;
    int32_t adjectiveColumn = 1;
    uint8_t animate = 0;
    uint8_t prefixUsed = 0;
};

// A modifier word (an enchantment or quality word) in the form that agrees with its noun, for the
// language of the system parameters: plural for a count above 1 or a plural noun; the noun's
// gender picks the German and Russian adjective endings and the Romance gender tags; German and
// Russian take the case of `caseInfo` (null: nominative, no article). `inFront` (when given)
// takes whether the modifier goes before the noun. Nothing is written in a language without a
// rule. False only without an output.
bool FormatModifierText(const NounInfoRecord* noun, const NounInfoRecord* modifier, char* out, uint32_t capacity,
                        uint32_t count, const NAME_CASE_INFO* caseInfo, uint8_t* inFront);
// The same for a language given.
bool FormatModifierTextIn(int32_t language, const NounInfoRecord* noun, const NounInfoRecord* modifier, char* out,
                          uint32_t capacity, uint32_t count, const NAME_CASE_INFO* caseInfo, uint8_t* inFront);

}  // namespace varo
