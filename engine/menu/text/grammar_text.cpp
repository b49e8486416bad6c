// Value tags, conditional blocks and noun tags of the message texts (see grammar_text.h).
#include "engine/menu/text/grammar_text.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/file/res_text.h"
#include "engine/foundation/text/text_chars.h"
#include "engine/menu/text/noun_grammar.h"
#include "engine/object/property/system_global_param.h"

namespace varo {
namespace grammar_text_detail {

constexpr uint32_t kTagTextCapacity = 256;
constexpr uint32_t kNameCapacity = 256;
// Size of the buffer for a format specification; with the terminator it holds at most 62
// characters, which is why IsSafeSpec refuses 63.
constexpr uint32_t kSpecCapacity = 63;
constexpr uint32_t kValueCapacity = 256;
// The longest text a value buffer holds beside its terminator, 255 characters.
constexpr uint32_t kMaxSpecNumber = kValueCapacity - 1;

// Appends whole characters to a bounded output; once something does not fit, nothing more is
// taken and the output stays terminated where the last whole character ended.
struct Writer {
    char* out;
    uint32_t capacity;
    uint32_t length = 0;
    bool cut = false;

    // Terminates the output at once, so a pass that appends nothing still leaves a valid empty
    // string. It also means that the output buffer must not be the source text.
    Writer(char* o, uint32_t c) : out(o), capacity(c) {
        if (capacity != 0) out[0] = '\0';
    }
    void Put(const char* text, size_t n) {
        if (cut || capacity == 0 || text == nullptr) return;
        // Strictly less, because one byte is kept for the terminator: with capacity 8 and length
        // 5, two more bytes fit and three do not.
        if (length + n < capacity) {
            std::memcpy(out + length, text, n);
            length += static_cast<uint32_t>(n);
            out[length] = '\0';
            return;
        }
        // Room left without the terminator. It is smaller than n here, so text[fit] can be read;
        // while that byte continues a character the cut moves back, and the character is dropped
        // whole.
        size_t fit = capacity - 1 - length;
        while (fit > 0 && IsUtf8Continuation(static_cast<uint8_t>(text[fit]))) --fit;
        std::memcpy(out + length, text, fit);
        length += static_cast<uint32_t>(fit);
        out[length] = '\0';
        // Later calls are ignored, even for a shorter text that would fit, so the output remains
        // an unbroken beginning of the full result.
        cut = true;
    }
    void Put(const char* text) {
        if (text != nullptr) Put(text, std::strlen(text));
    }
    bool Ok() const { return capacity != 0 && !cut; }
};

// "<KIND_a b c>" from the kind and the three parts (null parts empty).
void MakeTag(char (&tag)[kTagTextCapacity], const char* kind, const BLOCK_TAG& t) {
    std::snprintf(tag, sizeof tag, "<%s_%s%s%s>", kind, t.parts[0] != nullptr ? t.parts[0] : "",
                  t.parts[1] != nullptr ? t.parts[1] : "", t.parts[2] != nullptr ? t.parts[2] : "");
}

// A width or precision of the specification at `i`: its digits, at most kMaxSpecNumber.
bool ReadSpecNumber(const char* spec, size_t length, size_t& i) {
    uint32_t value = 0;
    for (; i < length && spec[i] >= '0' && spec[i] <= '9'; ++i) {
        value = value * 10 + static_cast<uint32_t>(spec[i] - '0');
        // Tested after each digit, so the value cannot overflow however many digits there are: the
        // largest number ever formed is 255 * 10 + 9. An absent number is accepted and leaves the
        // position where it was.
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
    // Anything left over fails, and with it '*', length modifiers, a second '%' and conversion
    // letters. "05.2" and the empty specification pass; "5d" does not.
    return i == length;
}

// The tag at `p` ("<" already seen) when it names an entry: the entry, and the end after ">".
const NAMED_VALUE* MatchValueTag(const char* p, const NAMED_VALUE* table, const char** end,
                                 char (&spec)[kSpecCapacity]) {
    for (const NAMED_VALUE* e = table; e != nullptr && e->name != nullptr; ++e) {
        // A negative name length counts as 0.
        const size_t n = e->nameLength > 0 ? static_cast<size_t>(e->nameLength) : 0;
        if (std::strncmp(p + 1, e->name, n) != 0) continue;
        const char* after = p + 1 + n;
        spec[0] = '\0';
        // The name must be followed directly by '>' or ':'. For "<ae>" an entry "a" compares equal
        // but is followed by 'e', so the search goes on to "ae". That lets a table hold names that
        // begin alike, in any order.
        if (*after == '>') {
            *end = after + 1;
            return e;
        }
        if (*after != ':') continue;
        const char* close = std::strchr(after + 1, '>');
        if (close == nullptr) continue;
        const size_t length = static_cast<size_t>(close - (after + 1));
        // A refused specification leaves the tag unmatched by this entry; if no other entry takes
        // it, it is copied to the output as ordinary text.
        if (!IsSafeSpec(after + 1, length)) continue;
        std::memcpy(spec, after + 1, length);
        spec[length] = '\0';
        *end = close + 1;
        return e;
    }
    return nullptr;
}

void FormatValue(char (&text)[kValueCapacity], const NAMED_VALUE& e, const char* spec) {
    // Three bytes more than the specification buffer, enough for '%', the conversion letter and
    // the terminator.
    char format[kSpecCapacity + 3];
    const char letter = e.type == NAMED_VALUE::kFloat    ? 'f'
                        : e.type == NAMED_VALUE::kString ? 's'
                        : e.type == NAMED_VALUE::kHex    ? 'x'
                                                         : 'd';
    // For a hexadecimal value with the specification "05" the format becomes "%05x", and 255
    // prints as "000ff". The letter chosen above and the argument passed below must agree on the
    // type; both fall back to the plain integer for other types, so a new type needs a case in
    // both places.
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
// The empty prefix must stay first: FindNounTag recognises the plain tag by its position in this
// table.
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

// What a noun tag's prefix asks for. `table` 1 is every language's, 2 the German cases, 3 the
// Russian cases; `formSlot` is the word's form slot of a Russian case (kBaseForm otherwise).
constexpr uint32_t kBaseForm = 20;
struct NounTagMatch {
    uint8_t table = 0;
    uint8_t number = 0;
    Article article = kNoArticle;
    int32_t nounCase = 0;
    int32_t adjectiveColumn = 1;
    uint32_t formSlot = kBaseForm;
    bool tablePrefix = false;  // a Russian "PREFIX_" tag
    bool plain = false;
};

// The first prefix, table by table, whose tag "<prefix base>" stands in the source; the tag is
// left in `tag`. False when none does.
bool FindNounTag(const char* source, const char* tagBase, char (&tag)[kTagTextCapacity], NounTagMatch& match) {
    const char* base = tagBase != nullptr ? tagBase : "";
    const auto occurs = [&](const char* a, const char* b, const char* c) {
        // Building the complete tag with both brackets keeps a short prefix from matching inside a
        // longer one: "<SGL_x>" does not occur in "<DEF_ART_SGL_x>".
        std::snprintf(tag, sizeof tag, "<%s%s%s%s>", a, b, c, base);
        return std::strstr(source, tag) != nullptr;
    };
    for (const NounPrefix& prefix : kNounPrefixes) {
        if (!occurs(prefix.text, "", "")) continue;
        match = NounTagMatch{};
        match.table = 1;
        match.number = prefix.number;
        match.article = prefix.article;
        match.plain = &prefix == &kNounPrefixes[0];
        return true;
    }
    static constexpr const char* kGermanStems[] = {"SGL_",     "INDEF_ART_SGL_", "DEF_ART_SGL_",   "INDEF_ART_",
                                                   "DEF_ART_", "PLR_",           "INDEF_ART_PLR_", "DEF_ART_PLR_",
                                                   "DEF_SGL_", "DEF_PLR_",       "INDEF_SGL_",     "INDEF_PLR_"};
    static constexpr const char* kGermanCases[] = {"NOM_", "GEN_", "DAT_", "ACC_"};
    for (int32_t c = 0; c < 4; ++c) {
        for (const char* stem : kGermanStems) {
            if (!occurs(stem, kGermanCases[c], "")) continue;
            match = NounTagMatch{};
            match.table = 2;
            match.number = std::strstr(stem, "PLR") != nullptr ? 1 : 0;
            match.article = std::strncmp(stem, "INDEF_ART_", 10) == 0 ? kIndefinite
                            : std::strncmp(stem, "DEF_ART_", 8) == 0  ? kDefinite
                                                                      : kNoArticle;
            // Stems beginning with "DEF_", among them the "DEF_ART_" ones, choose the endings an
            // adjective takes after a definite article. The others, also those without an article,
            // use column 1.
            match.adjectiveColumn = std::strncmp(stem, "DEF_", 4) == 0 ? 0 : 1;
            match.nounCase = c + 1;
            return true;
        }
    }
    static constexpr const char* kRussianCases[] = {"N_", "G_", "D_", "A_", "I_", "P_"};
    static constexpr const char* kNumbers[] = {"SGL_", "PLR_"};
    const auto russian = [&](int32_t c, uint8_t number, bool withPrefix) {
        match = NounTagMatch{};
        match.table = 3;
        match.number = number;
        match.nounCase = c + 1;
        // Slots 8 to 13 hold the singular cases and 14 to 19 the plural ones, in the order of
        // kRussianCases.
        match.formSlot = (number == 0 ? 8u : 14u) + static_cast<uint32_t>(c);
        match.tablePrefix = withPrefix;
        return true;
    };
    for (int32_t c = 0; c < 6; ++c)
        for (uint8_t number = 0; number < 2; ++number)
            if (occurs("", kNumbers[number], kRussianCases[c])) return russian(c, number, false);
    for (uint8_t number = 0; number < 2; ++number)
        if (occurs("PREFIX_", kNumbers[number], "")) return russian(0, number, true);
    for (int32_t c = 0; c < 6; ++c)
        for (uint8_t number = 0; number < 2; ++number)
            if (occurs("PREFIX_", kNumbers[number], kRussianCases[c])) return russian(c, number, true);
    return false;
}

// Gives an empty string for a missing form or a slot out of range, so callers can test the first
// character without a null check.
const char* Form(const NounInfoRecord& word, uint32_t slot) {
    const char* f = slot < NounInfoRecord::kFormCount ? word.forms[slot] : nullptr;
    return f != nullptr ? f : "";
}

// The word's form for a number and article: article, prefix (when used) and the base form (or
// the case form of `formSlot`), joined by spaces except after an elided part ("l'").
void WriteWordForm(char (&name)[kNameCapacity], const NounInfoRecord& word, uint8_t number, Article article,
                   bool usePrefix, uint32_t formSlot = kBaseForm) {
    // The slots in use: 0 and 1 are the base forms in singular and plural, 2 and 5 the definite
    // article, 3 and 6 the indefinite one, 4 and 7 the prefix.
    const char* parts[3] = {article == kDefinite     ? Form(word, number == 0 ? 2 : 5)
                            : article == kIndefinite ? Form(word, number == 0 ? 3 : 6)
                                                     : "",
                            usePrefix ? Form(word, number == 0 ? 4 : 7) : "",
                            Form(word, formSlot < kBaseForm ? formSlot : (number == 0 ? 0u : 1u))};
    Writer w(name, sizeof name);
    // Starts as true so that no space precedes the first part. Empty parts leave it alone, so a
    // missing prefix does not produce two spaces: "the" and "sword" become "the sword", "l'" and
    // "arme" become "l'arme".
    bool elided = true;
    for (const char* part : parts) {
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
        // An empty tag would be found at the same place again and again, so it counts as absent
        // and the rest is copied as it is.
        const char* hit = n != 0 ? std::strstr(p, tag) : nullptr;
        if (hit == nullptr) {
            w.Put(p);
            return;
        }
        w.Put(p, static_cast<size_t>(hit - p));
        w.Put(text);
        // Continues behind the tag in the source, so inserted text is not searched again.
        p = hit + n;
    }
}

bool ReplaceTc(char* out, uint32_t capacity, const char* source, uint8_t capitalise) {
    // One entry holds the tag; the second stays unnamed and ends the table for MatchValueTag. Any
    // nonzero value of capitalise turns "<TC>" into "<Cap>", while 0 removes it.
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
        // A pass that runs out of room does not stop the others; the flag only keeps the loss for
        // the final result. Source and target are different buffers, which the passes need because
        // they clear their output before reading.
        if (!pass(next, kGrammarTextCapacity, static_cast<const char*>(current))) cut = true;
        current = next;
    }
    // One conditional block as a pass. It resolves the first block with this IF tag, so texts with
    // several such blocks need several calls.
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

// ---- UTF-8 ---------------------------------------------------------------------------------------

uint32_t Utf8Length(uint8_t lead) {
    // One entry per pair of lead bytes.
    static constexpr uint8_t kLengths[128] = {
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 6, 0};
    // Continuation bytes and the leads 0xFE and 0xFF give 0, which Utf8Decode and CapitaliseText
    // take as malformed. Lead 0xE2 is entry 113 and gives 3.
    return kLengths[lead / 2];
}

// Writes at the cursor and moves it past the character. When the character does not fit before the
// end, nothing is written, the cursor stays and the result is 0. No terminator is added.
uint32_t Utf8Encode(char*& cursor, const char* end, uint32_t codePoint) {
    if (cursor == nullptr) return 0;
    uint32_t length = codePoint < 0x80u        ? 1
                      : codePoint < 0x800u     ? 2
                      : codePoint < 0x10000u   ? 3
                      : codePoint < 0x200000u  ? 4
                      : codePoint < 0x4000000u ? 5
                                               : 6;
    // Beyond the 31 bits that six bytes can carry, the replacement character is written, which
    // takes three bytes.
    if (codePoint > 0x7FFFFFFFu) codePoint = 0xFFFD, length = 3;
    if (end == nullptr || end - cursor < static_cast<ptrdiff_t>(length)) return 0;
    static constexpr uint8_t kLeads[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    // Fills from the last byte backwards, six bits at a time, and what remains goes into the lead.
    // For 0x416 the second byte is 0x96 and the lead 0xC0 | 0x10, that is 0xD0.
    for (uint32_t i = length - 1; i > 0; --i) {
        cursor[i] = static_cast<char>(0x80u | (codePoint & 0x3Fu));
        codePoint >>= 6;
    }
    cursor[0] = static_cast<char>(length == 1 ? codePoint : kLeads[length] | codePoint);
    cursor += length;
    return length;
}

// Returns 0 without moving at the terminator. Otherwise it advances by at least one byte, so a
// loop over a text with broken bytes still comes to its end.
uint32_t Utf8Decode(const char*& cursor) {
    if (cursor == nullptr || *cursor == '\0') return 0;
    const uint8_t lead = static_cast<uint8_t>(*cursor);
    const uint32_t length = Utf8Length(lead);
    if (length == 0) {
        ++cursor;
        return 0xFFFDu;
    }
    if (length == 1) {
        ++cursor;
        return lead;
    }
    static constexpr uint8_t kLeadMasks[7] = {0, 0, 0x1F, 0x0F, 0x07, 0x03, 0x01};
    uint32_t codePoint = lead & kLeadMasks[length];
    ++cursor;
    // Stops at the first byte that is no continuation, and the terminator is none, so a sequence
    // cut short at the end of the text is not read past it. The bits gathered so far are returned.
    // The bytes 0xD0 0x96 give 0x10 << 6 | 0x16, which is 0x416.
    for (uint32_t i = 1; i < length && IsUtf8Continuation(static_cast<uint8_t>(*cursor)); ++i, ++cursor)
        codePoint = (codePoint << 6) | (static_cast<uint8_t>(*cursor) & 0x3Fu);
    return codePoint;
}

uint32_t Utf8WriteCodePoint(char* buffer, uint32_t capacity, uint32_t codePoint) {
    if (buffer == nullptr || capacity == 0) return 0;
    char* cursor = buffer;
    // The end is set one byte early to keep room for the terminator, which is written even when
    // the character did not fit.
    const uint32_t written = Utf8Encode(cursor, buffer + capacity - 1, codePoint);
    *cursor = '\0';
    return written;
}

uint32_t UpperCaseLatin1(uint32_t codePoint, uint32_t* byteLength) {
    uint32_t result = codePoint;
    // The small letters lie 32 above their capitals, as with 0xE9 and 0xC9. 0xF7 is the division
    // sign in the middle of that range and stays as it is.
    if (codePoint >= 0xE0 && codePoint <= 0xFE && codePoint != 0xF7) {
        result = codePoint - 32;
    } else if (codePoint == 0xDF) {
        // The sharp s becomes a single S, so the result can take fewer bytes than the input;
        // byteLength gives the UTF-8 length of the result.
        result = 'S';
    } else if (codePoint == 0x153) {
        result = 0x152;
    }
    if (byteLength != nullptr) *byteLength = result < 0x80 ? 1 : result < 0x800 ? 2 : 3;
    return result;
}

// Three layouts: 0x430 to 0x44F lie 32 above their capitals, 0x450 to 0x45F lie 80 above, as 0x451
// and 0x401, and in the later ranges an odd value maps to the even one before it, as 0x461 to
// 0x460.
uint32_t UpperCaseCyrillic(uint32_t codePoint) {
    if (codePoint >= 0x430 && codePoint <= 0x44F) return codePoint - 32;
    if (codePoint >= 0x450 && codePoint <= 0x45F) return codePoint - 80;
    if (((codePoint >= 0x461 && codePoint <= 0x481) || (codePoint >= 0x48B && codePoint <= 0x4F9)) &&
        (codePoint & 1) != 0)
        return codePoint - 1;
    return codePoint;
}

bool IsLatin1Letter(uint32_t codePoint) {
    return (codePoint >= 0xC0 && codePoint <= 0xFF) || codePoint == 0x152 || codePoint == 0x153;
}

bool IsLowerCyrillic(uint32_t codePoint) {
    return (codePoint >= 0x430 && codePoint <= 0x45F) || (codePoint >= 0x461 && codePoint <= 0x481) ||
           (codePoint >= 0x48B && codePoint <= 0x4F9);
}

// Removes the open and close tags and turns the first letter after an open tag into its capital:
// with the names "Cap" and "/Cap", "<Cap>der Hund</Cap>" becomes "Der Hund". Names come without
// brackets, so a closing name brings its own slash. The result only says whether the arguments
// were usable, not whether the output was cut.
bool CapitaliseText(char* out, uint32_t capacity, const char* in, const char* open, const char* close) {
    if (out == nullptr || capacity == 0 || in == nullptr) return false;
    const char* openName = open != nullptr ? open : "";
    const char* closeName = close != nullptr ? close : "";
    const size_t openLength = std::strlen(openName);
    const size_t closeLength = std::strlen(closeName);
    // "<name>" at p.
    const auto tagAt = [](const char* p, const char* name, size_t n) {
        return n != 0 && p[0] == '<' && std::strncmp(p + 1, name, n) == 0 && p[1 + n] == '>';
    };
    char closeTag[kTagTextCapacity];
    std::snprintf(closeTag, sizeof closeTag, "<%s>", closeName);
    Writer w(out, capacity);
    bool pending = false;
    bool closeLater = false;
    char inTag = '\0';  // the bracket that ends the current tag run
    for (const char* p = in; *p != '\0';) {
        const uint32_t length = Utf8Length(static_cast<uint8_t>(*p));
        // A malformed lead byte ends the work, and the output keeps what came before it.
        if (length == 0) break;
        if (inTag == '\0' && tagAt(p, closeName, closeLength)) {
            pending = false;
            p += closeLength + 2;
            continue;
        }
        if (inTag == '\0' && tagAt(p, openName, openLength)) {
            pending = true;
            p += openLength + 2;
            // Remembers whether a close tag follows somewhere in the rest of the text. If one
            // does, spaces, points and backslashes leave the wait for a letter in force; without
            // one, the first of them ends it.
            closeLater = closeLength != 0 && std::strstr(p, closeTag) != nullptr;
            continue;
        }
        // Fewer bytes than the lead promises are taken when the text ends within the character, so
        // the loop does not step over the terminator.
        size_t n = 0;
        while (n < length && p[n] != '\0') ++n;
        // Text in angle or square brackets is copied unchanged, so the letters of a markup tag do
        // not use up the capital meant for the word after it. A character of three or more bytes
        // ends the wait even in here.
        if (inTag != '\0') {
            if (length >= 3) pending = false;
            if (*p == inTag) inTag = '\0';
            w.Put(p, n);
        } else if (*p == '<' || *p == '[') {
            inTag = *p == '<' ? '>' : ']';
            w.Put(p, n);
        } else if (*p == ' ' || *p == '.' || *p == '\\') {
            if (!closeLater) pending = false;
            w.Put(p, n);
        } else if (pending && length == 1) {
            pending = false;
            // A digit or other single-byte character ends the wait as well: "<Cap>3 hunde" gives
            // "3 hunde".
            const char c = *p >= 'a' && *p <= 'z' ? static_cast<char>(*p - 'a' + 'A') : *p;
            w.Put(&c, 1);
        } else if (pending && length == 2 && n == 2 && IsUtf8Continuation(static_cast<uint8_t>(p[1]))) {
            pending = false;
            const char* q = p;
            const uint32_t codePoint = Utf8Decode(q);
            uint32_t upper = UpperCaseLatin1(codePoint, nullptr);
            if (upper == codePoint) upper = UpperCaseCyrillic(codePoint);
            char bytes[8];
            // The bytes written are counted separately, because the capital may be shorter than
            // the two bytes read, as the S for a sharp s is.
            const uint32_t written = upper != codePoint ? Utf8WriteCodePoint(bytes, sizeof bytes, upper) : 0;
            if (written != 0) {
                w.Put(bytes, written);
            } else {
                w.Put(p, n);  // no upper case of its own (or a malformed pair): as it stands
            }
        } else {
            if (length >= 3) pending = false;
            w.Put(p, n);
        }
        p += n;
    }
    return true;
}

// ---- German and Russian case tags -------------------------------------------------------------

namespace {

// The first index of the columns is the adjective column or, for article rows, 0 for definite and
// 1 for indefinite. The second is the case minus one: nominative, genitive, dative, accusative.
struct GermanTagRow {
    const char* tag;
    const char* columns[2][4];
};
constexpr GermanTagRow kGermanTags[] = {
    {"g'", {{"", "'", "", ""}, {"", "'", "", ""}}},
    {"ges", {{"", "es", "", ""}, {"", "es", "", ""}}},
    {"gs", {{"", "s", "", ""}, {"", "s", "", ""}}},
    {"sgl_inf_1", {{"", "n", "n", "n"}, {"", "n", "n", "n"}}},
    {"sgl_inf_2", {{"", "en", "en", "en"}, {"", "en", "en", "en"}}},
    {"sgl_inf_3", {{"", "ens", "en", ""}, {"", "ens", "en", ""}}},
    {"adjm", {{"", "n", "n", "n"}, {"r", "n", "n", "n"}}},
    {"adjn", {{"", "n", "n", ""}, {"s", "n", "n", "s"}}},
    {"adjf", {{"", "n", "n", ""}, {"", "n", "n", ""}}},
    {"adjp", {{"n", "n", "n", "n"}, {"", "r", "n", ""}}},
    {"dn", {{"", "", "n", ""}, {"", "", "n", ""}}},
    {"defm", {{"der", "des", "dem", "den"}, {"", "", "", ""}}},
    {"deff", {{"die", "der", "der", "die"}, {"", "", "", ""}}},
    {"defn", {{"das", "des", "dem", "das"}, {"", "", "", ""}}},
    {"defplr", {{"die", "der", "den", "die"}, {"", "", "", ""}}},
    {"indefm", {{"", "", "", ""}, {"ein", "eines", "einem", "einen"}}},
    {"indeff", {{"", "", "", ""}, {"eine", "einer", "einer", "eine"}}},
    {"indefn", {{"", "", "", ""}, {"ein", "eines", "einem", "ein"}}},
};
// An index into the table above, so rows added or removed before "defm" must be matched here.
constexpr size_t kFirstGermanArticleTag = 11;  // "defm": the article tags take the article's column

// An accusative that follows the rule: nominative for an inanimate word, the third ending for an
// animate one.
constexpr const char* kAccusativeRule = nullptr;
// Endings in the order of the Russian cases in FindNounTag: N, G, D, A, I, P. An empty string is a
// real, empty ending, whereas a null asks for the accusative rule.
struct RussianTagRow {
    const char* tag;
    const char* endings[6];
};
constexpr RussianTagRow kRussianTags[] = {
    {"аыой", {"а", "ы", "е", "у", "ой", "е"}},
    {"аыо", {"а", "ы", "е", "у", "о", "е"}},
    {"аые", {"а", "ы", "е", "у", "е", "е"}},
    {"аиой", {"а", "и", "е", "у", "ой", "е"}},
    {"аио", {"а", "и", "е", "у", "о", "е"}},
    {"аие", {"а", "и", "е", "у", "е", "е"}},
    {"яией", {"я", "и", "е", "ю", "ей", "е"}},
    {"яиё", {"я", "и", "е", "ю", "ё", "е"}},
    {"яие", {"я", "и", "е", "ю", "е", "е"}},
    {"ияии", {"ия", "ии", "ии", "ию", "ией", "ии"}},
    {"ы_", {"ы", "", "ам", kAccusativeRule, "ами", "ах"}},
    {"и_", {"и", "", "ам", kAccusativeRule, "ами", "ах"}},
    {"иь", {"и", "ь", "ям", kAccusativeRule, "ями", "ях"}},
    {"ииий", {"ии", "ий", "иям", kAccusativeRule, "иям", "иях"}},
    {"_а", {"", "а", "у", kAccusativeRule, "ом", "е"}},
    {"ьяем", {"ь", "я", "ю", kAccusativeRule, "ем", "е"}},
    {"ьяё", {"ь", "я", "ю", kAccusativeRule, "ё", "е"}},
    {"ьяе", {"ь", "я", "ю", kAccusativeRule, "е", "е"}},
    {"йяем", {"й", "я", "ю", kAccusativeRule, "ем", "е"}},
    {"йяё", {"й", "я", "ю", kAccusativeRule, "ё", "е"}},
    {"йяе", {"й", "я", "ю", kAccusativeRule, "е", "е"}},
    {"ийия", {"ий", "ия", "ию", kAccusativeRule, "ием", "ии"}},
    {"ыов", {"ы", "ов", "ам", "а", "ами", "ах"}},
    {"иов", {"и", "ов", "ам", "а", "ами", "ах"}},
    {"иейами", {"и", "ей", "ам", kAccusativeRule, "ами", "ах"}},
    {"иейями", {"и", "ей  ", "ям", kAccusativeRule, "ями", "ях"}},
    {"иев", {"и", "ев", "ям", kAccusativeRule, "ями", "ях"}},
    {"иё", {"и", "ё", "ям", kAccusativeRule, "ями", "ях"}},
    {"ие", {"и", "е", "ям", kAccusativeRule, "ями", "ях"}},
    {"иииев", {"ии", "иев", "иям", kAccusativeRule, "иями", "иях"}},
    {"оа", {"о", "а", "у", "о", "ом", "е"}},
    {"еа", {"е", "а", "у", "е", "е", "е"}},
    {"ея", {"е", "я", "ю", "е", "ем", "е"}},
    {"ёя", {"ё", "я", "ю", "ё", "ё", "е"}},
    {"а_", {"а", "", "ам", kAccusativeRule, "ами", "ах"}},
    {"яй", {"я", "й", "ям", kAccusativeRule, "ями", "ях"}},
    {"яей", {"я", "ей", "ям", kAccusativeRule, "ями", "ях"}},
    {"ьи", {"ь", "и", "и", "ь", "ью", "и"}},
    {"мямени", {"мя", "мени", "мени", "мя", "менем", "мени"}},
    {"дитя́дитяти", {"дитя́", "дитяти", "дитяти", "дитя́", "дитятей", "дитяти"}},
    {"путь пути́ ", {"путь", " пути́ ", " пути́ ", "путь", "путём", "пути́"}},
    {"иейя́ми", {"и", "ей", "ям", kAccusativeRule, "я́ми", "ях"}},
    {"иейьми́", {"и", "ей", "ям", kAccusativeRule, "ьми́", "ях"}},
    {"иейа", {"и", "ей", "а", kAccusativeRule, "а", "а"}},
    {"менамён", {"мена", "мён", "менам", "мена", "менами", "менах"}},
    {"менамян", {"мена", "мян", "менам", "мена", "менами", "менах"}},
    {" де́тидете́й", {" де́ти", "дете́й", "де́тям", "дете́й", "детьми́", "де́тях"}},
    {"путипуте́й", {"пути", "путе́й", "путя́м", "пути́", "путями́", "путя́х"}},
    {"ки_", {"ки", "ок", "кам", kAccusativeRule, "ками", "ках"}},
    {"ке_", {"ки", "ек", "кам", kAccusativeRule, "ками", "ках"}},
    {"_ок", {"ок", "ка", "ку", "ок", "ком", "ке"}},
    {"_ек", {"ек", "ка", "ку", "ек", "ком", "ке"}},
    {"ков", {"ки", "ков", "ам", "ка", "ками", "ках"}},
};

// Builds a value table from the rows, taking each replacement text from the callback. The texts
// are kept as pointers and must live until the call ends. The table has one entry more than there
// are rows, because MatchValueTag needs an unnamed entry to stop at.
template <size_t N, class Row, class Value>
bool ReplaceTagTable(char* out, uint32_t capacity, const char* source, const Row (&rows)[N], Value value) {
    NAMED_VALUE table[N + 1];
    for (size_t i = 0; i < N; ++i) {
        table[i].name = rows[i].tag;
        table[i].nameLength = static_cast<int32_t>(std::strlen(rows[i].tag));
        table[i].type = NAMED_VALUE::kString;
        table[i].stringValue = value(i);
    }
    return ReplaceNamedValues(out, capacity, source, table);
}

}  // namespace

bool ApplyGermanTags(char* out, uint32_t capacity, const char* source, int32_t germanCase, int32_t article,
                     int32_t adjectiveColumn) {
    // Case 0 and cases past the table leave every tag empty.
    const bool anyCase = germanCase >= 1 && germanCase <= 4;
    // Without an article the column is -1, so the article tags come out empty while noun and
    // adjective endings are still filled in.
    const int32_t articleColumn = article == kDefinite ? 0 : article == kIndefinite ? 1 : -1;
    return ReplaceTagTable(out, capacity, source, kGermanTags, [&](size_t i) -> const char* {
        const int32_t column = i >= kFirstGermanArticleTag ? articleColumn : adjectiveColumn;
        if (!anyCase || column < 0 || column > 1) return "";
        // "Hund<ges>" in case 2 gives "Hundes". "gute<adjm>" in case 1 gives "gute" with column 0
        // and "guter" with column 1. "<defm>" in case 3 with the definite article gives "dem".
        return kGermanTags[i].columns[column][germanCase - 1];
    });
}

// Replaces each known ending tag by the ending of the case: "стол<_а>" becomes "стола" in case 2.
// A case outside 1 to 6 removes the tags and leaves the stem.
bool DeclineRussianNoun(char* out, uint32_t capacity, const char* source, int32_t russianCase, bool animate) {
    const bool anyCase = russianCase >= 1 && russianCase <= 6;
    return ReplaceTagTable(out, capacity, source, kRussianTags, [&](size_t i) -> const char* {
        if (!anyCase) return "";
        const char* ending = kRussianTags[i].endings[russianCase - 1];
        if (ending == kAccusativeRule) ending = kRussianTags[i].endings[animate ? 2 : 0];
        return ending;
    });
}

// One pass from left to right. Replacement texts are not scanned again, so a tag inside a replaced
// value needs another call. Tags that match no entry are kept as they stand, which lets later
// passes with other tables pick them up. A null source gives an empty text.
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
        p = end;
    }
    return w.Ok();
}

// With the condition true, "a<IF_X>b<ELSE_Y>c<ENDIF_X>d" becomes "abd"; with it false, "acd".
// Without an ELSE part the false case leaves "ad". Only the first block with the IF tag is
// resolved; whatever follows its ENDIF is copied.
bool ResolveConditionalBlock(char* out, uint32_t capacity, const char* source, bool condition,
                             const BLOCK_TAG& ifTag, const BLOCK_TAG& endifTag, const BLOCK_TAG& elseTag,
                             bool elseifCondition, const BLOCK_TAG& elseifTag) {
    Writer w(out, capacity);
    if (source == nullptr) return w.Ok();
    char ifText[kTagTextCapacity], endifText[kTagTextCapacity], elseText[kTagTextCapacity],
        elseifText[kTagTextCapacity];
    // The parts are joined directly, so any space belongs to them: {"SGL", " ", "n"} gives
    // "<IF_SGL n>" here, while {"SGL"} gives "<ENDIF_SGL>".
    MakeTag(ifText, "IF", ifTag);
    MakeTag(endifText, "ENDIF", endifTag);
    MakeTag(elseText, "ELSE", elseTag);
    MakeTag(elseifText, "ELSEIF", elseifTag);
    const char* at = std::strstr(source, ifText);
    const char* body = at != nullptr ? at + std::strlen(ifText) : nullptr;
    const char* endif = body != nullptr ? std::strstr(body, endifText) : nullptr;
    const char* elsePos = body != nullptr && elseTag.Given() ? std::strstr(body, elseText) : nullptr;
    const char* elseifPos = body != nullptr && elseifTag.Given() ? std::strstr(body, elseifText) : nullptr;
    // A block lacking one of the tags asked for is left untouched, so another call with different
    // tags can still resolve it. ExpandGrammarText depends on that for its two kinds of MALE
    // block.
    if (endif == nullptr || (elseTag.Given() && elsePos == nullptr) ||
        (elseifTag.Given() && elseifPos == nullptr)) {
        w.Put(source);
        return w.Ok();
    }
    // An ELSE or ELSEIF after the ENDIF belongs to another block.
    if (elsePos != nullptr && elsePos > endif) elsePos = nullptr;
    if (elseifPos != nullptr && elseifPos > endif) elseifPos = nullptr;
    w.Put(source, static_cast<size_t>(at - source));
    if (condition) {
        // The first branch ends at whichever comes first, ELSE, ELSEIF or ENDIF.
        const char* end = endif;
        if (elsePos != nullptr && elsePos < end) end = elsePos;
        if (elseifPos != nullptr && elseifPos < end) end = elseifPos;
        w.Put(body, static_cast<size_t>(end - body));
    } else if (elseifPos != nullptr && elseifCondition) {
        const char* start = elseifPos + std::strlen(elseifText);
        // An ELSE placed before the ELSEIF does not end this branch; then it runs up to the ENDIF.
        const char* end = elsePos != nullptr && elsePos > elseifPos ? elsePos : endif;
        w.Put(start, static_cast<size_t>(end - start));
    } else if (elsePos != nullptr) {
        const char* start = elsePos + std::strlen(elseText);
        w.Put(start, static_cast<size_t>(endif - start));
    }
    w.Put(endif + std::strlen(endifText));
    return w.Ok();
}

// Looks at the last character before any closing markup, so "Hans</Cap>" counts. The test is for a
// small s only.
bool EndsWithLetterS(const char* text) {
    if (text == nullptr) return false;
    size_t end = std::strlen(text);
    // Step back over a final run of tags.
    while (end > 0 && text[end - 1] == '>') {
        size_t i = end - 1;
        int depth = 0;
        for (;; --i) {
            // Going backwards, '>' opens a level and '<' closes one, so a tag nested in another is
            // passed over as a whole. A '>' without its '<' ends the search at the start of the
            // text with false.
            if (text[i] == '>') ++depth;
            if (text[i] == '<' && --depth == 0) break;
            if (i == 0) return false;
        }
        end = i;
    }
    return end > 0 && text[end - 1] == 's';
}

// Replaces the noun tag by the name, in the number, article and case the tag asks for. The info is
// used both ways: usePrefix and keepIndefinite are read, and the vowel, final s, gender, plural
// and proper noun fields are written for the conditional blocks that follow. The source must not
// lie in the output buffer, which is cleared first.
bool ExpandNounTag(char* out, uint32_t capacity, const char* source, const char* tagBase,
                   const NounInfoRecord* word, const char* plainName, uint8_t capitalise, NAME_INFO* info) {
    if (out == nullptr || capacity == 0) return false;
    out[0] = '\0';
    if (source == nullptr) return true;
    NAME_INFO localInfo;
    NAME_INFO& ni = info != nullptr ? *info : localInfo;
    char expanded[kGrammarTextCapacity];
    Writer w(expanded, sizeof expanded);
    // With no name at all, noun tags stay in the text and the info keeps the values it came with;
    // only "<TC>" is still handled.
    if (word == nullptr && plainName == nullptr) {
        w.Put(source);
    } else {
        char tag[kTagTextCapacity];
        NounTagMatch match;
        const bool found = FindNounTag(source, tagBase, tag, match);
        const uint8_t wordFlags = word != nullptr ? word->grammarFlags : 0;
        // A proper noun takes the definite article in a German case unless told to keep it.
        if (found && match.table == 2 && (wordFlags & 0x8) != 0 && ni.keepIndefinite == 0 &&
            match.article == kIndefinite && match.adjectiveColumn == 1) {
            match.article = kDefinite;
            match.adjectiveColumn = 0;
        }
        char name[kNameCapacity] = {};
        if (word != nullptr && found && !match.plain) {
            // A Russian tag decides about the prefix by its own "PREFIX_" part, the others by the
            // caller's usePrefix. A prefix form that is empty does not count.
            const bool wanted = match.table == 3 ? match.tablePrefix : ni.usePrefix != 0;
            const bool prefixed = wanted && Form(*word, match.number == 0 ? 4 : 7)[0] != '\0';
            WriteWordForm(name, *word, match.number, match.article, prefixed, match.formSlot);
        } else {
            CopyWholeChars(name, sizeof name, word != nullptr ? Form(*word, 0) : plainName);
        }
        if (found && match.table == 2) {
            char cased[kNameCapacity];
            // The stored forms contain ending tags themselves, so they are resolved in the name
            // before it goes into the text. A second buffer is needed because source and output
            // may not be the same.
            ApplyGermanTags(cased, sizeof cased, name, match.nounCase, match.article, match.adjectiveColumn);
            std::memcpy(name, cased, sizeof name);
        } else if (found && match.table == 3) {
            char declined[kNameCapacity];
            const bool animate = word != nullptr && (word->derivedFlags & 0x2) != 0;
            DeclineRussianNoun(declined, sizeof declined, name, match.nounCase, animate);
            std::memcpy(name, declined, sizeof name);
        }
        const uint8_t flags = word != nullptr ? word->grammarFlags : 0;
        // Read from the flags and from the finished name even when no tag was found, so
        // conditional blocks can still ask about the word. A plain name without a word counts as
        // beginning with a vowel.
        ni.vowel = word == nullptr || (flags & 0x10) == 0 ? 1 : 0;
        ni.endsInS = EndsWithLetterS(name) ? 1 : 0;
        ni.gender = flags & 0x3;
        ni.pluralNoun = (flags & 0x4) != 0 ? 1 : 0;
        ni.properNoun = (flags & 0x8) != 0 ? 1 : 0;
        if (!found) {
            w.Put(source);
        } else {
            // Sixteen spare bytes cover "<Cap>" and "</Cap>", 11 in total, so a name of 255 bytes
            // still fits with its terminator.
            char wrapped[kNameCapacity + 16];
            // Unless capitalise is 1, only the closing tag is added, which can end a "<Cap>" that
            // stands earlier in the text, such as one made from "<TC>".
            std::snprintf(wrapped, sizeof wrapped, capitalise == 1 ? "<Cap>%s</Cap>" : "%s</Cap>", name);
            ReplaceAll(w, source, tag, wrapped);
        }
    }
    const bool tc = ReplaceTc(out, capacity, expanded, capitalise);
    return w.Ok() && tc;
}

// Runs the passes in a fixed order: blocks that depend on the count, the proper noun block, the
// noun tag, then the blocks that depend on what the noun tag found out about the name. The result
// is false when any pass or the final copy lost text.
bool ExpandGrammarText(char* out, uint32_t capacity, const char* source, const char* tagBase,
                       const NounInfoRecord* word, const char* plainName, uint8_t capitalise,
                       const char* conditionName, const char* countName, uint32_t count) {
    if (out == nullptr || capacity == 0) return false;
    out[0] = '\0';
    if (source == nullptr) return true;
    Passes passes;
    if (!CopyWholeChars(passes.a, sizeof passes.a, source)) passes.cut = true;
    // Count blocks come before the noun tag because FindNounTag picks a single tag. If one branch
    // holds "<SGL_x>" and the other "<PLR_x>", the unwanted one must be gone before the search, or
    // the singular would be taken for both.
    if (countName != nullptr) {
        const uint32_t ones = count % 10;
        const uint32_t tens = count % 100 / 10;
        passes.Block(count == 1, {"SGL", " ", countName}, {"SGL"}, {"NOT_SGL"});
        // Here 0 counts as singular too. The ENDIF and ELSE tags are the same as in the block
        // above; only the IF tag tells the two apart.
        passes.Block(count <= 1, {"SGL_FR", " ", countName}, {"SGL"}, {"NOT_SGL"});
        // Russian counting: 1, 21 and 101 take the first branch, 2 to 4 and 22 to 24 the second,
        // and the rest the ELSE. The tens digit excludes 11 to 14, so 112 goes to the ELSE as
        // well.
        passes.Block(ones == 1 && tens != 1, {"R1", " ", countName}, {"R", " ", countName},
                     {"R", " ", countName}, ones >= 2 && ones <= 4 && tens != 1, {"R234", " ", countName});
    }
    const char* x = conditionName;
    if (x != nullptr) {
        const bool proper = word != nullptr && (word->grammarFlags & 0x8) != 0;
        passes.Block(proper, {"PROPER_NOUN ", x}, {"PROPER_NOUN ", x}, {"NOT_PROPER_NOUN ", x});
    }
    NAME_INFO info;
    passes.Run([&](char* o, uint32_t c, const char* s) {
        return ExpandNounTag(o, c, s, tagBase, word, plainName, capitalise, &info);
    });
    passes.Run([&](char* o, uint32_t c, const char* s) { return ReplaceTc(o, c, s, capitalise); });
    // Each Block call resolves one block, so three rounds allow up to three blocks of a kind in
    // one text.
    for (int pass = 0; pass < 3; ++pass) {
        passes.Block(info.vowel != 0, {"VOWEL_FR_", x}, {"VOWEL_FR_", x}, {"CONSONANT_FR_", x});
        passes.Block(info.vowel != 0, {"VOWEL_", x}, {"VOWEL_", x}, {"CONSONANT_", x});
        passes.Block(info.vowel != 0, {"VOWEL_R_", x}, {"VOWEL_R_", x}, {"CONSONANT_R_", x});
        passes.Block(info.endsInS != 0, {"LAST_LETTER_S_", x}, {"LAST_LETTER_S_", x},
                     {"NOT_LAST_LETTER_S_", x});
        // Two forms share the MALE tag. This call takes blocks with an ELSE for FEMALE; those with
        // an ELSEIF for FEMALE and an ELSE for NEUTRAL lack that tag, pass through unchanged and
        // are resolved by the next call.
        passes.Block(info.gender == 1, {"MALE_", x}, {"MALE_", x}, {"FEMALE_", x});
        passes.Block(info.gender == 1, {"MALE_", x}, {"MALE_", x}, {"NEUTRAL_", x}, info.gender == 2,
                     {"FEMALE_", x});
        passes.Block(info.pluralNoun != 0, {"PLURAL_NOUN ", x}, {"PLURAL_NOUN ", x}, {"NOT_PLURAL_NOUN ", x});
        passes.Block(info.properNoun != 0, {"PROPER_NOUN ", x}, {"PROPER_NOUN ", x}, {"NOT_PROPER_NOUN ", x});
    }
    const bool copied = CopyWholeChars(out, capacity, passes.current);
    return copied && !passes.cut;
}

// Adds the count itself to the expanded text. Its tag is replaced last, after the count blocks,
// whose IF tags contain the same name, have been resolved. Without a condition name the blocks are
// looked up under the tag base.
bool ExpandGrammarTextWithCount(char* out, uint32_t capacity, const char* source, const char* tagBase,
                                const NounInfoRecord* word, const char* plainName, uint8_t capitalise,
                                const char* conditionName, const char* countName, uint32_t count) {
    if (out == nullptr || capacity == 0) return false;
    char expanded[kGrammarTextCapacity];
    const bool whole = ExpandGrammarText(expanded, sizeof expanded, source, tagBase, word, plainName, capitalise,
                                         conditionName != nullptr ? conditionName : tagBase, countName, count);
    // An empty count name resolves the count blocks but names no value tag.
    if (countName == nullptr || countName[0] == '\0') return CopyWholeChars(out, capacity, expanded) && whole;
    NAMED_VALUE table[2];
    table[0].name = countName;
    table[0].nameLength = static_cast<int32_t>(std::strlen(countName));
    table[0].type = NAMED_VALUE::kDecimal;
    // The value is formatted as a signed integer, so counts above 0x7FFFFFFF are shown as that
    // maximum and not as a negative number.
    table[0].intValue = static_cast<int32_t>(count > 0x7FFFFFFFu ? 0x7FFFFFFFu : count);
    return ReplaceNamedValues(out, capacity, expanded, table) && whole;
}

// The tag to expand when a name stands alone, with "*" as the tag base that the callers pass too.
// German and Russian name the singular nominative outright, because their forms carry case tags
// that need a case to be resolved.
const char* NounBaseTemplate(int32_t language) {
    switch (language) {
        case LANGUAGE_CODE_DE: return "<INDEF_SGL_NOM_*>";
        case LANGUAGE_CODE_RU: return "<SGL_N_*>";
        default: return "<*>";
    }
}

// Expands the language's template, so the result is the name wrapped in "<Cap>" and "</Cap>".
// Those tags remain in the output for a later step such as CapitaliseText. Having neither word nor
// name is a success with an empty text.
bool FormatNameByGrammar(char* out, uint32_t capacity, const NounInfoRecord* word, const char* plainName) {
    if (out == nullptr || capacity == 0) return false;
    out[0] = '\0';
    if (word == nullptr && plainName == nullptr) return true;
    NAME_INFO info;
    info.keepIndefinite = 1;
    return ExpandNounTag(out, capacity, NounBaseTemplate(GetSystemGlobalParam().languageCode), "*", word, plainName,
                         1, &info);
}

bool FormatPlainName(char* out, uint32_t capacity, const char* plainName) {
    if (out == nullptr || capacity == 0) return false;
    out[0] = '\0';
    if (plainName == nullptr) return true;
    NAME_INFO info;
    info.keepIndefinite = 1;
    // The 2 differs from the 1 of FormatNameByGrammar: the name gets the closing "</Cap>" but no
    // opening tag.
    return ExpandNounTag(out, capacity, NounBaseTemplate(GetSystemGlobalParam().languageCode), "*", nullptr,
                         plainName, 2, &info);
}

// ---- Modifier words --------------------------------------------------------------------------

namespace {

// The Romance gender tags: masculine or neuter text, feminine text.
struct RomanceTagRow {
    const char* tag;
    const char* texts[2];
};
constexpr RomanceTagRow kRomanceTags[] = {
    {"ao", {"o", "a"}}, {"e", {"", "e"}}, {"a", {"", "a"}}, {"ae", {"e", "a"}}, {"ei", {"i", "e"}},
};

constexpr RussianTagRow kRussianAdjectiveTags[] = {
    {"ый", {"ый", "ого", "ому", kAccusativeRule, "ым", "ом"}},
    {"ое", {"ое", "ого", "ому", "ое", "ым", "ом"}},
    {"ая", {"ая", "ой", "ой", "ую", "ой", "ой"}},
    {"ые", {"ые", "ых", "ым", kAccusativeRule, "ыми", "ых"}},
};

// One value tag replaced by a text.
bool ReplaceOneValue(char* out, uint32_t capacity, const char* source, const char* tag, const char* text) {
    NAMED_VALUE table[2];
    table[0].name = tag;
    table[0].nameLength = static_cast<int32_t>(std::strlen(tag));
    table[0].type = NAMED_VALUE::kString;
    table[0].stringValue = text;
    return ReplaceNamedValues(out, capacity, source, table);
}

}  // namespace

// Writes the modifier in the form that agrees with the noun, and reports whether it goes in front
// of it. A missing modifier or a language without a case below leaves the text empty and the
// position in front. The result is false only without an output buffer.
bool FormatModifierTextIn(int32_t language, const NounInfoRecord* noun, const NounInfoRecord* modifier, char* out,
                          uint32_t capacity, uint32_t count, const NAME_CASE_INFO* caseInfo, uint8_t* inFront) {
    using namespace grammar_text_detail;
    if (out == nullptr || capacity == 0) return false;
    out[0] = '\0';
    uint8_t front = 1;
    const NAME_CASE_INFO defaults;
    const NAME_CASE_INFO& ci = caseInfo != nullptr ? *caseInfo : defaults;
    const uint8_t nounFlags = noun != nullptr ? noun->grammarFlags : 0;
    const bool pluralNoun = (nounFlags & 0x4) != 0;
    // A noun that exists only as a plural takes the plural form at any count; otherwise 0 and 1
    // both use the singular.
    const bool plural = count > 1 || pluralNoun;
    const uint32_t genderBits = nounFlags & 0x3u;
    // Maps the flag bits to 1 masculine, 2 feminine and 3 neuter, with 0 read as neuter.
    const int32_t gender = genderBits == 1 ? 1 : genderBits == 0 ? 3 : 2;
    if (modifier != nullptr) {
        const char* base = Form(*modifier, plural ? 1 : 0);
        char first[kNameCapacity] = {};
        switch (language) {
            case LANGUAGE_CODE_EN:
                if (ci.prefixUsed == 0) {
                    const Article article = ci.article == 1 ? kDefinite : ci.article == 2 ? kIndefinite : kNoArticle;
                    // Article and prefix are added only when no prefix has been used yet;
                    // otherwise the bare form follows, so they do not appear twice.
                    WriteWordForm(first, *modifier, plural ? 1 : 0, article, true);
                    CopyWholeChars(out, capacity, first);
                } else {
                    CopyWholeChars(out, capacity, base);
                }
                break;
            case LANGUAGE_CODE_JA: CopyWholeChars(out, capacity, base); break;
            case LANGUAGE_CODE_FR:
            case LANGUAGE_CODE_ES:
            case LANGUAGE_CODE_IT:
                ReplaceTagTable(out, capacity, base, kRomanceTags,
                                [&](size_t i) { return kRomanceTags[i].texts[gender == 2 ? 1 : 0]; });
                front = 0;
                break;
            case LANGUAGE_CODE_DE: {
                const char* ending = plural ? "<adjp>" : gender == 1 ? "<adjm>" : gender == 2 ? "<adjf>" : "<adjn>";
                // Two steps, since replaced text is not scanned again in the same call.
                // "alte<adj2>" with a masculine noun first becomes "alte<adjm>", then "alter" in
                // case 1 with adjective column 1.
                ReplaceOneValue(first, sizeof first, base, "adj2", ending);
                if (pluralNoun) {
                    // Nouns that are plural by nature use the nominative without an article,
                    // whatever case information was passed in.
                    ApplyGermanTags(out, capacity, first, 1, kNoArticle, 1);
                } else {
                    ApplyGermanTags(out, capacity, first, ci.nounCase, ci.article, ci.adjectiveColumn);
                }
                break;
            }
            case LANGUAGE_CODE_RU: {
                char second[kNameCapacity] = {};
                // Three steps: the gender chooses the singular tag, the plural tag is filled in
                // next, and the case ending comes last. "нов<Sgl>" with a feminine noun becomes
                // "нов<ая>" and in case 4 "новую".
                ReplaceOneValue(first, sizeof first, base, "Sgl", gender == 1 ? "<ый>" : gender == 2 ? "<ая>" : "<ое>");
                ReplaceOneValue(second, sizeof second, first, "Plr", "<ые>");
                // After a prefix the genitive is used, whatever the case information says; with no
                // case information at all it is the nominative.
                const int32_t russianCase = ci.prefixUsed != 0 ? 2 : caseInfo != nullptr ? ci.nounCase : 1;
                const bool anyCase = russianCase >= 1 && russianCase <= 6;
                ReplaceTagTable(out, capacity, second, kRussianAdjectiveTags, [&](size_t i) -> const char* {
                    if (!anyCase) return "";
                    const char* e = kRussianAdjectiveTags[i].endings[russianCase - 1];
                    if (e == kAccusativeRule) e = kRussianAdjectiveTags[i].endings[ci.animate != 0 ? 2 : 0];
                    return e;
                });
                // In Russian the modifier word itself decides its place, through the lowest bit of
                // its derived flags.
                front = (modifier->derivedFlags & 0x1) != 0 ? 0 : 1;
                break;
            }
            default: break;
        }
    }
    if (inFront != nullptr) *inFront = front;
    return true;
}

bool FormatModifierText(const NounInfoRecord* noun, const NounInfoRecord* modifier, char* out, uint32_t capacity,
                        uint32_t count, const NAME_CASE_INFO* caseInfo, uint8_t* inFront) {
    return FormatModifierTextIn(GetSystemGlobalParam().languageCode, noun, modifier, out, capacity, count, caseInfo,
                                inFront);
}

}  // namespace varo
