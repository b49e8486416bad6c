// Value tags, conditional blocks and noun tags of the message texts (see grammar_text.h).
#include "engine/menu/grammar_text.h"

#include <cstdio>
#include <cstring>

#include "engine/file/res_text.h"
#include "engine/foundation/text_chars.h"
#include "engine/menu/noun_grammar.h"

namespace varo {
namespace grammar_text_detail {

// Buffer sizes in bytes with the terminator counted, so a specification has at most 62 characters
// and a formatted value at most 255, which is also the largest width or precision accepted.
constexpr uint32_t kTagTextCapacity = 256;
constexpr uint32_t kNameCapacity = 256;
constexpr uint32_t kSpecCapacity = 63;
constexpr uint32_t kValueCapacity = 256;
constexpr uint32_t kMaxSpecNumber = kValueCapacity - 1;

// Appends whole characters to a bounded output; once something does not fit, nothing more is
// taken and the output stays terminated where the last whole character ended.
struct Writer {
    char* out;
    uint32_t capacity;
    uint32_t length = 0;
    bool cut = false;

    Writer(char* o, uint32_t c) : out(o), capacity(c) {
        if (capacity != 0) out[0] = '\0';
    }
    void Put(const char* text, size_t n) {
        // Once cut is set, later and shorter pieces are refused too; otherwise they would follow a
        // gap in the text.
        if (cut || capacity == 0 || text == nullptr) return;
        // Strictly less, to keep a byte for the terminator: with capacity 8 and length 5, two more
        // bytes fit and three do not.
        if (length + n < capacity) {
            std::memcpy(out + length, text, n);
            length += static_cast<uint32_t>(n);
            out[length] = '\0';
            return;
        }
        // The byte at fit is the first one left out. If it continues a character, the cut steps
        // back to that character's lead byte, so no partial character from this piece is written.
        size_t fit = capacity - 1 - length;
        while (fit > 0 && IsUtf8Continuation(static_cast<uint8_t>(text[fit]))) --fit;
        std::memcpy(out + length, text, fit);
        length += static_cast<uint32_t>(fit);
        out[length] = '\0';
        cut = true;
    }
    void Put(const char* text) {
        if (text != nullptr) Put(text, std::strlen(text));
    }
    bool Ok() const { return capacity != 0 && !cut; }
};

// "<KIND_a b c>" from the kind and the three parts (null parts empty).
void MakeTag(char (&tag)[kTagTextCapacity], const char* kind, const BLOCK_TAG& t) {
    // The parts are joined without separators, so spaces and underscores must be in the parts
    // themselves: IF with "SGL", " " and "N" gives "<IF_SGL N>".
    std::snprintf(tag, sizeof tag, "<%s_%s%s%s>", kind, t.parts[0] != nullptr ? t.parts[0] : "",
                  t.parts[1] != nullptr ? t.parts[1] : "", t.parts[2] != nullptr ? t.parts[2] : "");
}

// A width or precision of the specification at `i`: its digits, at most kMaxSpecNumber.
bool ReadSpecNumber(const char* spec, size_t length, size_t& i) {
    uint32_t value = 0;
    for (; i < length && spec[i] >= '0' && spec[i] <= '9'; ++i) {
        value = value * 10 + static_cast<uint32_t>(spec[i] - '0');
        // Checked after each digit, so the value cannot overflow however many digits follow. No
        // digits at all is accepted, as width and precision are optional.
        if (value > kMaxSpecNumber) return false;
    }
    return true;
}

// A value tag's format specification: flags, then a width, then a precision after a point, as a
// printf conversion takes them, so that a text can never steer the formatting past one value. A
// width or precision beyond the value's buffer is refused too: it could only make the formatting
// pad or round into memory and time for characters that are then cut away.
bool IsSafeSpec(const char* spec, size_t length) {
    if (length >= kSpecCapacity) return false;
    size_t i = 0;
    while (i < length && (spec[i] == '-' || spec[i] == '+' || spec[i] == ' ' || spec[i] == '#' || spec[i] == '0')) ++i;
    if (!ReadSpecNumber(spec, length, i)) return false;
    if (i < length && spec[i] == '.') {
        ++i;
        if (!ReadSpecNumber(spec, length, i)) return false;
    }
    // Anything left over, such as a star, a length modifier, a conversion letter or a second
    // percent sign, refuses the specification. So "-08.3" passes, while "*" and "5d" do not.
    return i == length;
}

// The tag at `p` ("<" already seen) when it names an entry: the entry, and the end after ">".
const NAMED_VALUE* MatchValueTag(const char* p, const NAMED_VALUE* table, const char** end,
                                 char (&spec)[kSpecCapacity]) {
    // The table has no count: an entry with a null name must end it. Entries are tried in order
    // and the first match wins.
    for (const NAMED_VALUE* e = table; e != nullptr && e->name != nullptr; ++e) {
        const size_t n = e->nameLength > 0 ? static_cast<size_t>(e->nameLength) : 0;
        if (std::strncmp(p + 1, e->name, n) != 0) continue;
        // The character after the name must be ">" or ":", so an entry "HP" does not take
        // "<HPMAX>" and the search goes on to later entries.
        const char* after = p + 1 + n;
        spec[0] = '\0';
        if (*after == '>') {
            *end = after + 1;
            return e;
        }
        if (*after != ':') continue;
        const char* close = std::strchr(after + 1, '>');
        if (close == nullptr) continue;
        const size_t length = static_cast<size_t>(close - (after + 1));
        // A refused specification makes the entry no match; if no other entry takes the tag, it
        // stays in the text as written.
        if (!IsSafeSpec(after + 1, length)) continue;
        std::memcpy(spec, after + 1, length);
        spec[length] = '\0';
        *end = close + 1;
        return e;
    }
    return nullptr;
}

void FormatValue(char (&text)[kValueCapacity], const NAMED_VALUE& e, const char* spec) {
    char format[kSpecCapacity + 3];
    const char letter = e.type == NAMED_VALUE::kFloat    ? 'f'
                        : e.type == NAMED_VALUE::kString ? 's'
                        : e.type == NAMED_VALUE::kHex    ? 'x'
                                                         : 'd';
    // The conversion letter comes from the entry's type and never from the text, so it agrees with
    // the argument passed below. The specification ".2" on a float 1.5 builds "%.2f" and gives
    // "1.50".
    std::snprintf(format, sizeof format, "%%%s%c", spec, letter);
    switch (e.type) {
        case NAMED_VALUE::kFloat:
            std::snprintf(text, sizeof text, format, static_cast<double>(e.floatValue));
            break;
        case NAMED_VALUE::kString:
            std::snprintf(text, sizeof text, format, e.stringValue != nullptr ? e.stringValue : "");
            break;
        case NAMED_VALUE::kHex:
            std::snprintf(text, sizeof text, format, static_cast<uint32_t>(e.intValue));
            break;
        default:
            std::snprintf(text, sizeof text, format, e.intValue);
            break;
    }
}

// The noun tag prefixes every language has: number (0 singular, 1 plural) and article.
enum Article : uint8_t { kNoArticle, kDefinite, kIndefinite };
struct NounPrefix {
    const char* text;
    uint8_t number;
    Article article;
};
// Searched in order by ExpandNounTag, which takes the first prefix whose whole tag occurs in the
// text. The empty prefix must stay first, because that function compares with element 0 to
// recognise the plain tag.
constexpr NounPrefix kNounPrefixes[] = {
    {"", 0, kNoArticle},
    {"SGL_", 0, kNoArticle},
    {"INDEF_ART_SGL_", 0, kIndefinite},
    {"DEF_ART_SGL_", 0, kDefinite},
    {"INDEF_ART_", 0, kIndefinite},
    {"DEF_ART_", 0, kDefinite},
    {"PLR_", 1, kNoArticle},
    {"INDEF_ART_PLR_", 1, kIndefinite},
    {"DEF_ART_PLR_", 1, kDefinite},
};

const char* Form(const NounInfoRecord& word, uint32_t slot) {
    const char* f = slot < NounInfoRecord::kFormCount ? word.forms[slot] : nullptr;
    return f != nullptr ? f : "";
}

// The word's form for a number and article: article, prefix (when used) and base form, joined by
// spaces except after an elided part ("l'").
void WriteWordForm(char (&name)[kNameCapacity], const NounInfoRecord& word, uint8_t number, Article article,
                   bool usePrefix) {
    // Slots as used here: 0 and 1 are the singular and plural base, 2 and 3 the singular definite
    // and indefinite article, 4 the singular prefix, 5 and 6 the plural articles, 7 the plural
    // prefix.
    const char* parts[3] = {article == kDefinite     ? Form(word, number == 0 ? 2 : 5)
                            : article == kIndefinite ? Form(word, number == 0 ? 3 : 6)
                                                     : "",
                            usePrefix ? Form(word, number == 0 ? 4 : 7) : "",
                            Form(word, number == 0 ? 0 : 1)};
    Writer w(name, sizeof name);
    // Starts true so that the first part written gets no leading space. Afterwards "the" and
    // "sword" join as "the sword", while "l'" and "eau" join as "l'eau".
    bool elided = true;
    for (const char* part : parts) {
        // Skipping empty parts avoids doubled spaces and also protects the last-character lookup
        // below, which needs a length of at least one.
        if (part[0] == '\0') continue;
        if (!elided) w.Put(" ");
        w.Put(part);
        elided = part[std::strlen(part) - 1] == '\'';
    }
}

// Every occurrence of `tag` in the source replaced by `text`.
void ReplaceAll(Writer& w, const char* source, const char* tag, const char* text) {
    const size_t n = std::strlen(tag);
    for (const char* p = source; *p != '\0';) {
        // An empty tag would match at the same place forever, so it is treated as not found and
        // the rest is copied unchanged.
        const char* hit = n != 0 ? std::strstr(p, tag) : nullptr;
        if (hit == nullptr) {
            w.Put(p);
            return;
        }
        w.Put(p, static_cast<size_t>(hit - p));
        w.Put(text);
        // Continues behind the tag in the source; the inserted text is not searched, so a
        // replacement that contains the tag cannot loop.
        p = hit + n;
    }
}

bool ReplaceTc(char* out, uint32_t capacity, const char* source, uint8_t capitalise) {
    // Two entries because MatchValueTag reads on until a null name; the second one ends the table.
    NAMED_VALUE table[2];
    table[0].name = "TC";
    table[0].nameLength = 2;
    table[0].type = NAMED_VALUE::kString;
    table[0].stringValue = capitalise != 0 ? "<Cap>" : "";
    return ReplaceNamedValues(out, capacity, source, table);
}

// Two work buffers the passes write back and forth.
struct Passes {
    char a[kGrammarTextCapacity];
    char b[kGrammarTextCapacity];
    char* current = a;
    bool cut = false;
    template <class F>
    void Run(F pass) {
        char* next = current == a ? b : a;
        // The flag is kept over later passes, which go on with the shortened text; the caller
        // learns of the loss at the end.
        if (!pass(next, kGrammarTextCapacity, static_cast<const char*>(current))) cut = true;
        current = next;
    }
    void Block(bool condition, const BLOCK_TAG& ifTag, const BLOCK_TAG& endifTag, const BLOCK_TAG& elseTag,
               bool elseifCondition = false, const BLOCK_TAG& elseifTag = {}) {
        Run([&](char* out, uint32_t capacity, const char* source) {
            return ResolveConditionalBlock(out, capacity, source, condition, ifTag, endifTag, elseTag,
                                           elseifCondition, elseifTag);
        });
    }
};

}  // namespace grammar_text_detail

using namespace grammar_text_detail;

bool ReplaceNamedValues(char* out, uint32_t capacity, const char* source, const NAMED_VALUE* table) {
    Writer w(out, capacity);
    if (source == nullptr) return w.Ok();
    for (const char* p = source; *p != '\0';) {
        const char* end = nullptr;
        char spec[kSpecCapacity];
        const NAMED_VALUE* e = *p == '<' && table != nullptr ? MatchValueTag(p, table, &end, spec) : nullptr;
        if (e == nullptr) {
            w.Put(p, 1);
            ++p;
            continue;
        }
        char text[kValueCapacity];
        FormatValue(text, *e, spec);
        w.Put(text);
        // Resumes after the tag in the source, so tags inside an inserted value are not expanded
        // by this call.
        p = end;
    }
    return w.Ok();
}

bool ResolveConditionalBlock(char* out, uint32_t capacity, const char* source, bool condition,
                             const BLOCK_TAG& ifTag, const BLOCK_TAG& endifTag, const BLOCK_TAG& elseTag,
                             bool elseifCondition, const BLOCK_TAG& elseifTag) {
    Writer w(out, capacity);
    if (source == nullptr) return w.Ok();
    char ifText[kTagTextCapacity], endifText[kTagTextCapacity], elseText[kTagTextCapacity],
        elseifText[kTagTextCapacity];
    MakeTag(ifText, "IF", ifTag);
    MakeTag(endifText, "ENDIF", endifTag);
    MakeTag(elseText, "ELSE", elseTag);
    MakeTag(elseifText, "ELSEIF", elseifTag);
    // Handles the first matching IF tag only; the caller runs the function again for further
    // blocks of the same kind.
    const char* at = std::strstr(source, ifText);
    const char* body = at != nullptr ? at + std::strlen(ifText) : nullptr;
    const char* endif = body != nullptr ? std::strstr(body, endifText) : nullptr;
    const char* elsePos = body != nullptr && elseTag.Given() ? std::strstr(body, elseText) : nullptr;
    const char* elseifPos = body != nullptr && elseifTag.Given() ? std::strstr(body, elseifText) : nullptr;
    // Without a complete block the source is copied as it is. Each alternative that was given must
    // also occur after the IF tag, which lets a block written with other alternatives wait for a
    // later call that names them.
    if (endif == nullptr || (elseTag.Given() && elsePos == nullptr) ||
        (elseifTag.Given() && elseifPos == nullptr)) {
        w.Put(source);
        return w.Ok();
    }
    // An ELSE or ELSEIF after the ENDIF belongs to another block.
    if (elsePos != nullptr && elsePos > endif) elsePos = nullptr;
    if (elseifPos != nullptr && elseifPos > endif) elseifPos = nullptr;
    // Text before the block is kept, one branch or none follows, then the text after the ENDIF.
    // With "a<IF_X>b<ELSE_Y>c<ENDIF_X>d", true gives "abd" and false gives "acd".
    w.Put(source, static_cast<size_t>(at - source));
    if (condition) {
        // The first branch ends at whichever marker comes first, so the order of ELSE and ELSEIF
        // does not matter here.
        const char* end = endif;
        if (elsePos != nullptr && elsePos < end) end = elsePos;
        if (elseifPos != nullptr && elseifPos < end) end = elseifPos;
        w.Put(body, static_cast<size_t>(end - body));
    } else if (elseifPos != nullptr && elseifCondition) {
        const char* start = elseifPos + std::strlen(elseifText);
        // An ELSE placed before the ELSEIF cannot end this branch, which then runs to the ENDIF.
        const char* end = elsePos != nullptr && elsePos > elseifPos ? elsePos : endif;
        w.Put(start, static_cast<size_t>(end - start));
    } else if (elsePos != nullptr) {
        const char* start = elsePos + std::strlen(elseText);
        w.Put(start, static_cast<size_t>(endif - start));
    }
    w.Put(endif + std::strlen(endifText));
    return w.Ok();
}

bool EndsWithLetterS(const char* text) {
    if (text == nullptr) return false;
    size_t end = std::strlen(text);
    // Step back over a final run of tags.
    while (end > 0 && text[end - 1] == '>') {
        size_t i = end - 1;
        // Counts nested brackets while walking back, so a tag inside a tag is skipped as one. In
        // "swords</Cap>" the walk stops at "<" and the letter tested is the "s" of "swords".
        int depth = 0;
        for (;; --i) {
            if (text[i] == '>') ++depth;
            if (text[i] == '<' && --depth == 0) break;
            // A ">" without its "<" ends the search at the start of the text, before the unsigned
            // index could wrap below zero.
            if (i == 0) return false;
        }
        end = i;
    }
    return end > 0 && text[end - 1] == 's';
}

bool ExpandNounTag(char* out, uint32_t capacity, const char* source, const char* tagBase,
                   const NounInfoRecord* word, const char* plainName, uint8_t capitalise, NAME_INFO* info) {
    if (out == nullptr || capacity == 0) return false;
    // Cleared before the source is read, so out and source must not share memory.
    out[0] = '\0';
    if (source == nullptr) return true;
    // The grammar facts are written through ni whether or not the caller wants them; a caller's
    // own object also brings in usePrefix.
    NAME_INFO localInfo;
    NAME_INFO& ni = info != nullptr ? *info : localInfo;
    char expanded[kGrammarTextCapacity];
    Writer w(expanded, sizeof expanded);
    // With no name at all the noun tags stay in the text and the caller's info is left unchanged.
    if (word == nullptr && plainName == nullptr) {
        w.Put(source);
    } else {
        const NounPrefix* found = nullptr;
        char tag[kTagTextCapacity];
        for (const NounPrefix& prefix : kNounPrefixes) {
            std::snprintf(tag, sizeof tag, "<%s%s>", prefix.text, tagBase != nullptr ? tagBase : "");
            if (std::strstr(source, tag) != nullptr) {
                found = &prefix;
                break;
            }
        }
        char name[kNameCapacity] = {};
        // The plain tag, or no tag at all, uses the singular base form or the plain name. The name
        // is worked out even without a tag, because the grammar facts below still serve the
        // conditional blocks.
        if (word != nullptr && found != nullptr && found != &kNounPrefixes[0]) {
            const bool prefixed = ni.usePrefix != 0 && Form(*word, found->number == 0 ? 4 : 7)[0] != '\0';
            WriteWordForm(name, *word, found->number, found->article, prefixed);
        } else {
            CopyWholeChars(name, sizeof name, word != nullptr ? Form(*word, 0) : plainName);
        }
        const uint8_t flags = word != nullptr ? word->grammarFlags : 0;
        // Bit 0x10 marks a word that does not count as starting with a vowel; a plain name has no
        // flags and gets 1. The two lowest bits are the gender, which ExpandGrammarText reads as 1
        // male and 2 female.
        ni.vowel = word == nullptr || (flags & 0x10) == 0 ? 1 : 0;
        ni.endsInS = EndsWithLetterS(name) ? 1 : 0;
        ni.gender = flags & 0x3;
        ni.pluralNoun = (flags & 0x4) != 0 ? 1 : 0;
        ni.properNoun = (flags & 0x8) != 0 ? 1 : 0;
        if (found == nullptr) {
            w.Put(source);
        } else {
            // The 16 extra bytes cover the 11 characters of the opening and closing tags, so the
            // longest name still fits whole.
            char wrapped[kNameCapacity + 16];
            std::snprintf(wrapped, sizeof wrapped, capitalise == 1 ? "<Cap>%s</Cap>" : "%s</Cap>", name);
            ReplaceAll(w, source, tag, wrapped);
        }
    }
    // Runs after the noun replacement, so a "<TC>" brought in by the name itself is resolved as
    // well.
    const bool tc = ReplaceTc(out, capacity, expanded, capitalise);
    return w.Ok() && tc;
}

bool ExpandGrammarText(char* out, uint32_t capacity, const char* source, const char* tagBase,
                       const NounInfoRecord* word, const char* plainName, uint8_t capitalise,
                       const char* conditionName, const char* countName, uint32_t count) {
    if (out == nullptr || capacity == 0) return false;
    out[0] = '\0';
    if (source == nullptr) return true;
    Passes passes;
    if (!CopyWholeChars(passes.a, sizeof passes.a, source)) passes.cut = true;
    if (countName != nullptr) {
        // Last digit and tens digit choose the form: 21 has ones 1 and tens 2 and takes R1, 3 and
        // 22 take R234, while 5, 11 and 112 take the ELSE text.
        const uint32_t ones = count % 10;
        const uint32_t tens = count % 100 / 10;
        passes.Block(count == 1, {"SGL", " ", countName}, {"SGL"}, {"NOT_SGL"});
        // Differs from the block above at zero: a count of 0 is singular here and not there. Both
        // kinds share the same ELSE and ENDIF tags, which carry no count name.
        passes.Block(count <= 1, {"SGL_FR", " ", countName}, {"SGL"}, {"NOT_SGL"});
        passes.Block(ones == 1 && tens != 1, {"R1", " ", countName}, {"R", " ", countName},
                     {"R", " ", countName}, ones >= 2 && ones <= 4 && tens != 1, {"R234", " ", countName});
    }
    const char* x = conditionName;
    if (x != nullptr) {
        const bool proper = word != nullptr && (word->grammarFlags & 0x8) != 0;
        // Done before the noun pass so that the branch dropped here is gone when ExpandNounTag
        // looks for its tag. It reads the word directly because info is not filled yet.
        passes.Block(proper, {"PROPER_NOUN ", x}, {"PROPER_NOUN ", x}, {"NOT_PROPER_NOUN ", x});
    }
    NAME_INFO info;
    passes.Run([&](char* o, uint32_t c, const char* s) {
        return ExpandNounTag(o, c, s, tagBase, word, plainName, capitalise, &info);
    });
    passes.Run([&](char* o, uint32_t c, const char* s) { return ReplaceTc(o, c, s, capitalise); });
    // Each call resolves one block, so three rounds handle up to three blocks of a kind, including
    // ones that were nested in a branch kept earlier.
    for (int pass = 0; pass < 3; ++pass) {
        passes.Block(info.vowel != 0, {"VOWEL_FR_", x}, {"VOWEL_FR_", x}, {"CONSONANT_FR_", x});
        passes.Block(info.vowel != 0, {"VOWEL_", x}, {"VOWEL_", x}, {"CONSONANT_", x});
        passes.Block(info.vowel != 0, {"VOWEL_R_", x}, {"VOWEL_R_", x}, {"CONSONANT_R_", x});
        passes.Block(info.endsInS != 0, {"LAST_LETTER_S_", x}, {"LAST_LETTER_S_", x},
                     {"NOT_LAST_LETTER_S_", x});
        // A two-way block has an ELSE for FEMALE and is resolved here. A three-way one has ELSEIF
        // for FEMALE and ELSE for NEUTRAL, so this call finds no matching ELSE in it and the next
        // call resolves it.
        passes.Block(info.gender == 1, {"MALE_", x}, {"MALE_", x}, {"FEMALE_", x});
        passes.Block(info.gender == 1, {"MALE_", x}, {"MALE_", x}, {"NEUTRAL_", x}, info.gender == 2,
                     {"FEMALE_", x});
        passes.Block(info.pluralNoun != 0, {"PLURAL_NOUN ", x}, {"PLURAL_NOUN ", x}, {"NOT_PLURAL_NOUN ", x});
        passes.Block(info.properNoun != 0, {"PROPER_NOUN ", x}, {"PROPER_NOUN ", x}, {"NOT_PROPER_NOUN ", x});
    }
    const bool copied = CopyWholeChars(out, capacity, passes.current);
    // False means that text was lost in some pass or in the final copy; out still holds the
    // shortened, terminated result.
    return copied && !passes.cut;
}

bool FormatNameByGrammar(char* out, uint32_t capacity, const NounInfoRecord* word, const char* plainName) {
    if (out == nullptr || capacity == 0) return false;
    out[0] = '\0';
    if (word == nullptr && plainName == nullptr) return true;
    NAME_INFO info;
    info.keepIndefinite = 1;
    // The source "<*>" is the plain tag for the base "*", so the singular base form or the plain
    // name is used: "Sword" becomes "<Cap>Sword</Cap>".
    return ExpandNounTag(out, capacity, "<*>", "*", word, plainName, 1, &info);
}

}  // namespace varo
