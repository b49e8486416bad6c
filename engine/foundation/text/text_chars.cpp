// Character routines for UTF-8 and ANSI (double-byte) texts. Stepping always goes by whole
// characters, so a trail byte of a double-byte character that happens to equal '\\' or a control
// byte is never read as one; cuts happen only at character boundaries.
#include "engine/foundation/text/text_chars.h"

#include <cstring>

#include "engine/foundation/text/code_page.h"
#include "engine/foundation/text/text_format.h"

namespace varo {
namespace text_chars_detail {

// Walks, measures, cuts, escapes and converts zero-terminated texts in three encodings. The
// routines that take an encoding dispatch through small helpers that step, count or read one
// character, and the searches and copies are loops over those helpers. Lengths and capacities are
// in bytes unless a routine counts characters or 16-bit units, and results go into buffers the
// caller owns. Bytes are read as unsigned, since a plain char may be signed and a lead byte such
// as 0x82 would then compare as negative.
uint8_t ByteAt(const char* text, uint32_t i) {
    return static_cast<uint8_t>(text[i]);
}

// Byte length of a line break at `text` (0 when there is none).
uint32_t LineBreakLength(const char* text) {
    const uint8_t b = ByteAt(text, 0);
    if (b == '\n') return 1;
    // Looking at the second byte stays inside the text, because the first is known not to be the
    // terminator. "\r\n" must be taken as one break here, or the counting functions would report
    // two.
    if (b == '\r') return ByteAt(text, 1) == '\n' ? 2 : 1;
    // The two written characters backslash and 'n' count as a break as well, so texts that carry
    // the escape unexpanded behave like those with a real line feed.
    if (b == '\\' && ByteAt(text, 1) == 'n') return 2;
    return 0;
}

const char* Next(const char* text, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::kUtf8: return NextUtf8Char(text);
        case TextEncoding::kAnsi: return NextAnsiChar(text);
        case TextEncoding::kSingleByte: break;
    }
    // Staying put on the terminator lets callers step repeatedly without running off the end.
    return *text == '\0' ? text : text + 1;
}

uint32_t CountChars(const char* text, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::kUtf8: return CountUtf8Chars(text);
        case TextEncoding::kAnsi: return CountAnsiChars(text);
        case TextEncoding::kSingleByte: break;
    }
    return static_cast<uint32_t>(std::strlen(text));
}

// The ANSI count's step: the wider lead range, never past the terminator.
uint32_t AnsiCountStep(const char* text) {
    const uint8_t b = ByteAt(text, 0);
    // Bytes 0xA1 to 0xDF lie outside both ranges and count as one character each, which fits the
    // half-width katakana of code page 932.
    const bool lead = (b >= 0x80 && b <= 0xA0) || b >= 0xE0;
    return lead && ByteAt(text, 1) != 0 ? 2 : 1;
}

// The two arrays are parallel: the character at an index is replaced by the code at the same
// index, for example '[' by 16. An entry added to one needs its partner in the other.
constexpr char kMarkupChars[kMarkupEscapeCount] = {'&', '=', '[', '{', '<', '%', '\\'};
constexpr uint8_t kMarkupCodes[kMarkupEscapeCount] = {7, 8, 16, 17, 18, 20, 22};

}  // namespace text_chars_detail

using namespace text_chars_detail;

uint32_t GetAnsiCharLength(const char* text) {
    // A lead byte directly before the terminator counts as one byte; a length of 2 would carry the
    // caller past the end of the text.
    return IsAnsiLeadByte(ByteAt(text, 0)) && ByteAt(text, 1) != 0 ? 2 : 1;
}

uint32_t ReadAnsiChar(const char* text, uint32_t* outLength) {
    uint32_t length = LineBreakLength(text);
    uint32_t code = kTextLineFeed;
    if (length == 0) {
        length = GetAnsiCharLength(text);
        // The two bytes are packed with the lead byte high, so 0x82 0xA0 reads as 0x82A0. A line
        // break of any form comes back as kTextLineFeed, and its length tells how many bytes it
        // took.
        code = length == 2 ? (uint32_t{ByteAt(text, 0)} << 8) | ByteAt(text, 1) : ByteAt(text, 0);
    }
    if (outLength != nullptr) *outLength = length;
    return code;
}

const char* NextUtf8Char(const char* text) {
    return *text == '\0' ? text : text + GetUtf8CharLength(text);
}

const char* NextAnsiChar(const char* text) {
    return *text == '\0' ? text : text + GetAnsiCharLength(text);
}

const char* FindNextLineBreakUtf8(const char* text, uint32_t* outLength) {
    for (const char* p = text; *p != '\0'; p = NextUtf8Char(p)) {
        if (const uint32_t length = LineBreakLength(p); length != 0) {
            if (outLength != nullptr) *outLength = length;
            return p;
        }
    }
    if (outLength != nullptr) *outLength = 0;
    return nullptr;
}

const char* FindNextLineBreakAnsi(const char* text, uint32_t* outLength) {
    // Whole-character steps matter here: in the bytes 0x95 0x5C 'n' the 0x5C is the trail byte of
    // a double-byte character, and a bytewise scan would take it with the 'n' for a written line
    // break.
    for (const char* p = text; *p != '\0'; p = NextAnsiChar(p)) {
        if (const uint32_t length = LineBreakLength(p); length != 0) {
            if (outLength != nullptr) *outLength = length;
            return p;
        }
    }
    if (outLength != nullptr) *outLength = 0;
    return nullptr;
}

uint32_t CountLineBreaksUtf8(const char* text) {
    uint32_t count = 0, length = 0;
    // The search resumes after the full length of the break found, so "a\r\n\nb" counts 2.
    for (const char* p = FindNextLineBreakUtf8(text, &length); p != nullptr;
         p = FindNextLineBreakUtf8(p + length, &length))
        ++count;
    return count;
}

uint32_t CountLineBreaksAnsi(const char* text) {
    uint32_t count = 0, length = 0;
    for (const char* p = FindNextLineBreakAnsi(text, &length); p != nullptr;
         p = FindNextLineBreakAnsi(p + length, &length))
        ++count;
    return count;
}

bool StripTrailingLineBreak(char* out, uint32_t capacity, const char* text) {
    if (capacity == 0) return false;
    uint32_t size = static_cast<uint32_t>(std::strlen(text));
    bool removed = false;
    // The two-byte forms are tested first, since otherwise "\r\n" would lose its '\n' and keep the
    // '\r'. One break at most is removed: "a\n\n" becomes "a\n".
    if (size >= 2 && ((text[size - 2] == '\r' && text[size - 1] == '\n') || (text[size - 2] == '\\' && text[size - 1] == 'n'))) {
        size -= 2;
        removed = true;
    } else if (size >= 1 && (text[size - 1] == '\r' || text[size - 1] == '\n')) {
        size -= 1;
        removed = true;
    }
    uint32_t copied = 0;
    for (const char* p = text; copied < size;) {
        const uint32_t length = GetUtf8CharLength(p);
        if (copied + length > size || copied + length > capacity - 1) break;
        p += length;
        copied += length;
    }
    std::memcpy(out, text, copied);
    out[copied] = '\0';
    // True needs both a removed break and a complete copy. "abcd\n" with a capacity of 4 yields
    // "abc" and false.
    return removed && copied == size;
}

void ReplaceLineBreaksWithSpaces(char* text) {
    for (char* p = text; *p != '\0';) {
        uint32_t length = LineBreakLength(p);
        // A written backslash and 't' is blanked too, while a real tab byte is left alone.
        if (length == 0 && p[0] == '\\' && p[1] == 't') length = 2;
        if (length == 0) {
            p += GetUtf8CharLength(p);
            continue;
        }
        // One space per byte keeps the text's length, so it can be edited in place: "\r\n" turns
        // into two spaces.
        std::memset(p, ' ', length);
        p += length;
    }
}

uint32_t CountUtf8Chars(const char* text) {
    uint32_t count = 0;
    for (const char* p = text; *p != '\0'; p = NextUtf8Char(p)) ++count;
    return count;
}

uint32_t CountAnsiChars(const char* text) {
    uint32_t count = 0;
    for (const char* p = text; *p != '\0'; p += AnsiCountStep(p)) ++count;
    return count;
}

uint32_t SubstringByChars(char* out, uint32_t capacity, const char* text, uint32_t start, uint32_t n,
                          TextEncoding encoding) {
    if (capacity == 0) return 0;
    // Clearing the whole buffer supplies the terminator for whatever is copied below. It also
    // means that text must not overlap out.
    std::memset(out, 0, capacity);
    // A text of at most n characters is copied from its beginning and start is ignored: start 1
    // and n 5 on "abc" give "abc", while start 1 and n 3 on "abcdef" give "bcd".
    const bool whole = CountChars(text, encoding) <= n;
    const char* from = text;
    for (uint32_t i = 0; !whole && i < start && *from != '\0'; ++i) from = Next(from, encoding);
    uint32_t copied = 0;
    uint32_t bytes = 0;
    for (const char* p = from; *p != '\0' && (whole || copied < n);) {
        const char* next = Next(p, encoding);
        const uint32_t length = static_cast<uint32_t>(next - p);
        if (bytes + length > capacity - 1) break;
        std::memcpy(out + bytes, p, length);
        bytes += length;
        ++copied;
        p = next;
    }
    return copied;
}

uint32_t TruncateWithMark(char* out, uint32_t capacity, const char* text, uint32_t start, uint32_t n,
                          const char* mark, bool markFirst, TextEncoding encoding) {
    if (capacity == 0) return 0;
    const bool cut = CountChars(text, encoding) > n;
    // The mark is added on top of the n characters, not counted among them: "abcdef" with start 0,
    // n 3 and the mark "..." gives "abc..." and returns 6 when the buffer is large enough.
    if (!cut || mark == nullptr || *mark == '\0') return SubstringByChars(out, capacity, text, start, n, encoding);
    const uint32_t markBytes = static_cast<uint32_t>(std::strlen(mark));
    const uint32_t markChars = CountChars(mark, encoding);
    // A mark that does not fit beside the terminator is left out altogether. Past this check room
    // is at least 1, so the copy can still be terminated.
    if (markBytes > capacity - 1) return SubstringByChars(out, capacity, text, start, n, encoding);
    const uint32_t room = capacity - markBytes;  // the cut text and the terminator
    if (markFirst) {
        std::memcpy(out, mark, markBytes);
        return markChars + SubstringByChars(out + markBytes, room, text, start, n, encoding);
    }
    const uint32_t copied = SubstringByChars(out, room, text, start, n, encoding);
    // The copy reports characters, but the mark has to be placed by bytes, hence the strlen.
    const uint32_t bytes = static_cast<uint32_t>(std::strlen(out));
    // The copy cleared only the first room bytes. Clearing the remainder puts the terminator
    // behind the mark.
    std::memset(out + bytes, 0, capacity - bytes);
    std::memcpy(out + bytes, mark, markBytes);
    return copied + markChars;
}

uint32_t WriteFullWidthDigits(uint16_t* out, uint32_t capacity, uint32_t value, uint32_t digits,
                              TextEncoding encoding) {
    if (capacity == 0) return 0;
    // These are the codes of the full-width zero in Shift-JIS and in Unicode. The other nine
    // digits follow it in order, so 105 in ANSI becomes 0x8250, 0x824F, 0x8254.
    const uint16_t zero = encoding == TextEncoding::kAnsi ? 0x824F : 0xFF10;
    uint8_t decimal[10];
    // Ten digits hold the largest 32-bit value. A narrower width keeps the low digits, so 1234
    // with digits 2 is written as 34.
    const uint32_t width = digits == 0 ? 1 : (digits > 10 ? 10 : digits);
    uint32_t v = value;
    for (uint32_t i = width; i-- > 0;) {
        decimal[i] = static_cast<uint8_t>(v % 10);
        v /= 10;
    }
    uint32_t first = 0;
    while (first + 1 < width && decimal[first] == 0) ++first;
    // The last digit survives the removal of leading zeros, so a value of 0 still gives one digit.
    const uint32_t count = width - first;
    // Capacity counts 16-bit units including the terminator. A number that does not fit is refused
    // whole, because a shortened one would read as a different value.
    if (count + 1 > capacity) {
        std::memset(out, 0, capacity * sizeof(uint16_t));
        return 0;
    }
    for (uint32_t i = 0; i < count; ++i) out[i] = static_cast<uint16_t>(zero + decimal[first + i]);
    out[count] = 0;
    return count;
}

void EscapeMarkup(char* text) {
    // Each replacement swaps one byte for one byte, so the text keeps its length. UnescapeMarkup
    // restores the original exactly as long as the text did not already contain one of the code
    // bytes.
    for (char* p = text; *p != '\0'; p += GetUtf8CharLength(p)) {
        for (uint32_t i = 0; i < kMarkupEscapeCount; ++i) {
            if (*p == kMarkupChars[i]) {
                *p = static_cast<char>(kMarkupCodes[i]);
                break;
            }
        }
    }
}

void UnescapeMarkup(char* text) {
    for (char* p = text; *p != '\0'; p += GetUtf8CharLength(p)) {
        const uint32_t c = UnescapeMarkupCode(ByteAt(p, 0));
        // kMarkupEscapeCount is the answer for a byte that is no markup code, and such a byte
        // stays as it is.
        if (c != kMarkupEscapeCount) *p = static_cast<char>(c);
    }
}

uint32_t UnescapeMarkupCode(uint32_t code) {
    for (uint32_t i = 0; i < kMarkupEscapeCount; ++i) {
        if (code == kMarkupCodes[i]) return static_cast<uint8_t>(kMarkupChars[i]);
    }
    return kMarkupEscapeCount;
}

uint32_t CopyTextCutUtf8(char* out, uint32_t capacity, const char* text) {
    if (out == nullptr || capacity == 0) return 0;
    const uint32_t room = capacity - 1;
    uint32_t length = 0;
    if (text != nullptr) {
        while (length < room && text[length] != '\0') ++length;
        // The test looks at the first byte left out: if that is a continuation byte, the cut
        // splits a sequence. For 61 C3 A9 and a capacity of 3, A9 is left out, the loop steps back
        // to C3, and only 61 is copied.
        if (length == room && text[length] != '\0') {
            // Cut: step back over the continuation bytes of the split sequence and its lead.
            uint32_t end = length;
            while (end > 0 && IsUtf8Continuation(static_cast<uint8_t>(text[end]))) --end;
            length = end;
        }
        std::memcpy(out, text, length);
    }
    out[length] = '\0';
    return length;
}

uint32_t ValidUtf8PrefixLength(const char* text, uint32_t limit) {
    uint32_t at = 0;
    while (at < limit) {
        const uint8_t lead = ByteAt(text, at);
        // The prefix ends before a zero byte or a byte 0x13, even where limit allows more.
        if (lead == 0 || lead == 0x13) break;
        if (IsUtf8Continuation(lead) || lead >= 0xF8) break;
        const uint32_t length = Utf8SequenceLength(lead);
        // Checking the length before the continuation bytes keeps reads below limit, so the text
        // needs no terminator. With limit 3, the bytes 61 E3 81 give 1, since the sequence begun
        // by E3 needs three bytes.
        if (at + length > limit) break;
        bool whole = true;
        for (uint32_t i = 1; i < length && whole; ++i) whole = IsUtf8Continuation(ByteAt(text, at + i));
        if (!whole) break;
        at += length;
    }
    return at;
}

uint32_t LookUpNamedValue(const char* const* names, const uint32_t* values, const char* name) {
    if (names == nullptr || values == nullptr || name == nullptr) return 0;
    // A null pointer ends names, and values must have an entry for each name before it. A stored 0
    // looks the same to the caller as a missing name.
    for (uint32_t i = 0; names[i] != nullptr; ++i) {
        if (std::strcmp(names[i], name) == 0) return values[i];
    }
    return 0;
}

char HexDigitChar(uint32_t value) {
    return value > 15 ? '?' : "0123456789abcdef"[value];
}

uint32_t HexCharValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<uint32_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<uint32_t>(c - 'A' + 10);
    // A character that is no hex digit counts as 0, so malformed input passes through HexToBytes
    // without being reported.
    return 0;
}

bool BytesToHex(char* out, uint32_t capacity, const uint8_t* bytes, uint32_t count) {
    if (capacity == 0) return false;
    // The 64-bit product cannot wrap for a large count. Three bytes need a capacity of 7; with
    // less, the output is an empty string rather than a partial one.
    if (uint64_t{count} * 2 + 1 > capacity) {
        out[0] = '\0';
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        out[i * 2] = HexDigitChar(bytes[i] >> 4);
        out[i * 2 + 1] = HexDigitChar(bytes[i] & 0xF);
    }
    out[count * 2] = '\0';
    return true;
}

uint32_t HexToBytes(uint8_t* out, uint32_t capacity, const char* hex) {
    const uint32_t digits = static_cast<uint32_t>(std::strlen(hex));
    uint32_t written = 0;
    uint32_t at = 0;
    // With an odd number of digits the first one forms a byte by itself: "abc" gives 0x0A, 0xBC.
    // That leaves an even number, so the loop below finds a partner for each digit it starts with.
    if (digits % 2 == 1 && written < capacity) {
        out[written++] = static_cast<uint8_t>(HexCharValue(hex[0]));
        at = 1;
    }
    for (; at < digits && written < capacity; at += 2)
        out[written++] = static_cast<uint8_t>(HexCharValue(hex[at]) << 4 | HexCharValue(hex[at + 1]));
    return written;
}

namespace text_chars_detail {

bool CodeIn(uint32_t code, const uint32_t* codes, uint32_t count) {
    if (codes == nullptr) return false;
    for (uint32_t i = 0; i < count; ++i)
        if (codes[i] == code) return true;
    return false;
}

// Code of one character for set tests: single bytes compare the byte itself.
uint32_t SetCode(TextEncoding encoding, const char* text, uint32_t* outLength) {
    if (encoding == TextEncoding::kSingleByte) {
        if (outLength != nullptr) *outLength = 1;
        return ByteAt(text, 0);
    }
    return ReadTextChar(encoding, text, outLength);
}

// Raw byte length of the character at `text` (line breaks not merged), never past the terminator.
uint32_t RawCharLength(TextEncoding encoding, const char* text) {
    switch (encoding) {
        case TextEncoding::kUtf8: return GetUtf8CharLength(text);
        case TextEncoding::kAnsi: return GetAnsiCharLength(text);
        case TextEncoding::kSingleByte: break;
    }
    // Unlike ReadTextChar, this keeps "\r\n" as two characters, which lets a conversion carry line
    // breaks over byte for byte.
    return 1;
}

uint32_t PackBytes(const char* text, uint32_t n) {
    uint32_t code = 0;
    // The first byte ends up highest: E3 81 82 becomes 0xE38182. CodeByteLength gives the 3 back
    // when the code is unpacked.
    for (uint32_t i = 0; i < n; ++i) code = (code << 8) | ByteAt(text, i);
    return code;
}

uint32_t CodeByteLength(uint32_t code) {
    return code > 0xFFFFFFu ? 4u : code > 0xFFFFu ? 3u : code > 0xFFu ? 2u : 1u;
}

}  // namespace text_chars_detail

uint32_t ReadTextChar(TextEncoding encoding, const char* text, uint32_t* outLength) {
    switch (encoding) {
        case TextEncoding::kUtf8: return GetTextCharCode(text, outLength);
        case TextEncoding::kAnsi: return ReadAnsiChar(text, outLength);
        case TextEncoding::kSingleByte: break;
    }
    if (outLength != nullptr) *outLength = 1;
    return ReadSingleByteChar(text);
}

bool IsCharInSet(TextEncoding encoding, const char* text, const uint32_t* codes, uint32_t count) {
    return CodeIn(SetCode(encoding, text, nullptr), codes, count);
}

const char* FindSpanBetween(TextEncoding encoding, const char* text, uint32_t openCode, uint32_t closeCode,
                            uint32_t* outLength) {
    *outLength = 0;
    uint32_t length = 0;
    const char* p = text;
    while (*p != '\0' && SetCode(encoding, p, &length) != openCode) p += length;
    if (*p == '\0') return nullptr;
    // Here length still belongs to the opening character, so the span starts right behind it.
    // Spans do not nest: the first closing character ends it, and "[]" gives a valid pointer with
    // length 0.
    const char* const start = p + length;
    for (p = start; *p != '\0'; p += length) {
        if (SetCode(encoding, p, &length) == closeCode) {
            *outLength = static_cast<uint32_t>(p - start);
            return start;
        }
    }
    return nullptr;
}

const char* FindTokenNotInSet(TextEncoding encoding, const char* text, uint32_t length, const uint32_t* set,
                              uint32_t count, uint32_t* outSpan) {
    if (encoding == TextEncoding::kUtf8) return FindSpanInText(text, length, set, count, outSpan);
    *outSpan = 0;
    const char* const end = text + length;
    const char* p = text;
    uint32_t charLength = 0;
    while (p < end && *p != '\0' && CodeIn(SetCode(encoding, p, &charLength), set, count)) p += charLength;
    // Only characters of the set were found before the end, so there is no token. Otherwise, with
    // a space in the set, "  ab c" gives a pointer to "ab" and a span of 2.
    if (p >= end || *p == '\0') return nullptr;
    const char* const start = p;
    while (p < end && *p != '\0' && !CodeIn(SetCode(encoding, p, &charLength), set, count)) p += charLength;
    // A two-byte character that begins on the last byte carries p one past end; pulling it back
    // keeps the span within length.
    if (p > end) p = end;
    *outSpan = static_cast<uint32_t>(p - start);
    return start;
}

uint32_t ConvertCharEncoding(TextEncoding from, TextEncoding to, uint32_t code, uint32_t replacement) {
    if (from == to || from == TextEncoding::kSingleByte) return code;
    // A single-byte target accepts codes up to 0x7F, and anything above becomes the replacement.
    if (to == TextEncoding::kSingleByte) return (code & ~0x7Fu) != 0 ? replacement : code;
    if (code == '?') return code;  // a real question mark is not a failed conversion
    const uint32_t converted = from == TextEncoding::kUtf8 ? ConvertUtf8CharToAnsi(code) : ConvertAnsiCharToUtf8(code);
    // The converters answer '?' on failure, which can be told from real text because a true '?'
    // has already returned above.
    return converted == '?' ? replacement : converted;
}

uint32_t ConvertTextEncoding(TextEncoding from, TextEncoding to, char* out, uint32_t capacity, const char* text,
                             uint32_t replacement, bool* outComplete) {
    // Set before the capacity check, so the early return also reports an incomplete result.
    if (outComplete != nullptr) *outComplete = false;
    if (capacity == 0) return 0;
    const uint32_t limit = capacity - 1;
    uint32_t used = 0;
    const char* p = text;
    const bool copy = from == to || from == TextEncoding::kSingleByte;
    while (*p != '\0') {
        const uint32_t length = RawCharLength(from, p);
        char bytes[4];
        uint32_t n = 0;
        if (copy) {
            n = length;
            std::memcpy(bytes, p, n);
        } else {
            // Each conversion between UTF-8 and ANSI, apart from '?', opens and closes its own
            // iconv descriptor, so the cost grows with the number of characters.
            const uint32_t code = ConvertCharEncoding(from, to, PackBytes(p, length), replacement);
            n = CodeByteLength(code);
            // Unpacks from the high byte down: 0xE38182 has n 3 and is shifted by 16, 8 and 0. A
            // replacement of several bytes is written the same way.
            for (uint32_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(code >> ((n - 1 - i) * 8));
        }
        // The character is written whole or not at all, and p stays on it, which is how
        // outComplete learns that text was left over.
        if (used + n > limit) break;
        std::memcpy(out + used, bytes, n);
        used += n;
        p += length;
    }
    out[used] = '\0';
    if (outComplete != nullptr) *outComplete = *p == '\0';
    return used;
}

bool ExpandTextTags(char* out, uint32_t capacity, const char* text, const NamedTagTable& table) {
    // The table travels as the untyped context argument, which is not const, so its const has to
    // be cast away here.
    return ReplaceDelimitedText(out, capacity, text, kNamedTagDesc, const_cast<NamedTagTable*>(&table));
}

bool ExpandTextTags(char (&out)[kExpandedTagTextSize], const char* text, const DelimitedTagDesc& desc,
                    void* context) {
    // Taking the buffer as an array reference fixes its size at compile time, so the capacity
    // passed on matches the real buffer.
    return ReplaceDelimitedText(out, kExpandedTagTextSize, text, desc, context);
}

const char* FindNextUnderscore(const char* text) {
    return FindCharInText(text, '_', 0);
}

}  // namespace varo
