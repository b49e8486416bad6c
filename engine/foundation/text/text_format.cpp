// Bounded formatting over vsnprintf and the UTF-8 tag routines. Every copy is bounded by the
// room left in the caller's buffer, cuts fall on character boundaries, and the output is always
// terminated.
#include "engine/foundation/text/text_format.h"

#include <cstdio>
#include <cstring>

#include "engine/foundation/hash.h"

namespace varo {

namespace text_format_detail {

// The unsigned cast keeps bytes from 0x80 up positive; where char is signed they would sign-extend
// and spoil the packed codes and the lead-byte tests.
inline uint8_t ByteAt(const char* text, uint32_t index) {
    return static_cast<uint8_t>(text[index]);
}

// Length a lead byte announces, without looking at the bytes after it.
inline uint32_t AnnouncedLength(uint8_t lead) {
    // Stray continuation bytes and 0xF8..0xFF count as one byte, so stepping through malformed
    // text still advances.
    if (lead < 0x80 || (lead & 0xC0) == 0x80 || (lead & 0xF8) == 0xF8) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    return 4;
}

// The largest n' <= n such that bytes[0..n') does not end inside a multi-byte character.
uint32_t TrimPartialCharTail(const char* bytes, uint32_t n) {
    // A character has at most four bytes, so the lead of a cut one must lie within the last four;
    // looking further back is pointless.
    const uint32_t lowest = n > 4 ? n - 4 : 0;
    for (uint32_t i = n; i > lowest; --i) {
        const uint8_t b = ByteAt(bytes, i - 1);
        if ((b & 0xC0) == 0x80) continue;  // continuation: keep looking for its lead
        // Cut only when the last lead announces more bytes than remain. For 41 42 43 E3 81 (n = 5)
        // the lead sits at index 3 and 3 + 3 > 5, giving 3; with the third byte 82 present, 6 > 6
        // fails and all 6 stay.
        return (i - 1) + AnnouncedLength(b) > n ? i - 1 : n;
    }
    return n;  // only continuation bytes: nothing to keep whole
}

inline bool CodeInSet(uint32_t code, const uint32_t* codes, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        if (codes[i] == code) return true;
    }
    return false;
}

}  // namespace text_format_detail

uint32_t VFormatToBuffer(char* buffer, uint32_t capacity, const char* format, va_list args) {
    if (capacity == 0) return 0;
    // vsnprintf returns the length the full text needs, without its terminator, even when it wrote
    // less. It also consumes `args`, so a caller must not read them again before va_end.
    const int written = std::vsnprintf(buffer, capacity, format, args);
    if (written < 0) {
        buffer[0] = '\0';
        return capacity;
    }
    // Equality is already an overflow because the terminator needs a byte: with capacity 32, 31
    // characters return 31, while 32 characters return 32 and keep 31.
    if (static_cast<uint32_t>(written) >= capacity) {
        buffer[capacity - 1] = '\0';
        return capacity;
    }
    return static_cast<uint32_t>(written);
}

uint32_t FormatToBuffer(char* buffer, uint32_t capacity, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const uint32_t result = VFormatToBuffer(buffer, capacity, format, args);
    va_end(args);
    return result;
}

// A variadic function cannot pass on its "...", so each generated one opens its own va_list and
// calls VFormatToBuffer. The array reference makes the compiler reject an array of another size.
#define VARO_DEFINE_FORMAT_STRING(Name, Size)                                \
    uint32_t Name(char(&buffer)[Size], const char* format, ...) {            \
        va_list args;                                                        \
        va_start(args, format);                                              \
        const uint32_t result = VFormatToBuffer(buffer, Size, format, args); \
        va_end(args);                                                        \
        return result;                                                       \
    }
VARO_DEFINE_FORMAT_STRING(FormatString32, 32)
VARO_DEFINE_FORMAT_STRING(FormatString64, 64)
VARO_DEFINE_FORMAT_STRING(FormatString255, 255)
VARO_DEFINE_FORMAT_STRING(FormatString256, 256)
#undef VARO_DEFINE_FORMAT_STRING

uint32_t GetUtf8CharLength(const char* text) {
    using text_format_detail::ByteAt;
    const uint32_t announced = text_format_detail::AnnouncedLength(ByteAt(text, 0));
    // Each byte is tested for zero before the next is read, so E3 81 00 gives 2. The terminator
    // itself gives 1, hence loops must test for it before stepping.
    if (announced == 1 || ByteAt(text, 1) == 0) return 1;
    if (announced >= 3 && ByteAt(text, 2) == 0) return 2;
    if (announced == 4 && ByteAt(text, 3) == 0) return 3;
    return announced;
}

uint32_t GetTextCharCode(const char* text, uint32_t* outLength) {
    using text_format_detail::ByteAt;
    uint32_t length = 1;
    uint32_t code = 0;
    const uint8_t first = ByteAt(text, 0);
    if (first == '\r') {
        length = ByteAt(text, 1) == '\n' ? 2 : 1;
        code = kTextLineFeed;
    } else if (first == '\\' && ByteAt(text, 1) == 'n') {
        length = 2;
        code = kTextLineFeed;
    } else {
        length = GetUtf8CharLength(text);
        // E3 81 82 builds up as E3, E381, E38182; four bytes exactly fill the 32 bits. A plain LF
        // also comes through here, its byte already being 10.
        for (uint32_t i = 0; i < length; ++i) code = (code << 8) | ByteAt(text, i);
    }
    if (outLength != nullptr) *outLength = length;
    return code;
}

const char* FindCharInText(const char* text, uint32_t code, uint32_t limit) {
    uint32_t examined = 0;
    // The loop ends at the terminator before comparing it, so searching for code 0 gives null.
    for (const char* p = text; *p != '\0'; p += GetUtf8CharLength(p)) {
        if (limit != 0 && examined == limit) return nullptr;
        if (GetTextCharCode(p, nullptr) == code) return p;
        ++examined;
    }
    return nullptr;
}

bool IsCharInSet(const char* text, const uint32_t* codes, uint32_t count) {
    return text_format_detail::CodeInSet(GetTextCharCode(text, nullptr), codes, count);
}

const char* FindSpanInText(const char* text, uint32_t length, const uint32_t* delimiters, uint32_t count,
                           uint32_t* outSpan) {
    using text_format_detail::CodeInSet;
    *outSpan = 0;
    const char* const end = text + length;
    const char* p = text;
    uint32_t charLength = 0;
    // The condition also sets `charLength` for the step in the body, so CR LF is passed as one
    // delimiter of 2 bytes.
    while (p < end && *p != '\0' && CodeInSet(GetTextCharCode(p, &charLength), delimiters, count)) {
        p += charLength;
    }
    // A two-byte delimiter straddling the limit can carry p beyond `end`, hence >= and not ==.
    if (p >= end || *p == '\0') return nullptr;
    const char* const start = p;
    while (p < end && *p != '\0' && !CodeInSet(GetTextCharCode(p, &charLength), delimiters, count)) {
        p += charLength;
    }
    if (p > end) p = end;  // a character running past the limit is cut at the limit
    *outSpan = static_cast<uint32_t>(p - start);
    return start;
}

bool ReplaceDelimitedText(char* output, uint32_t outputSize, const char* text, const DelimitedTagDesc& desc,
                          void* context) {
    using text_format_detail::TrimPartialCharTail;
    if (outputSize == 0) return false;
    const uint32_t limit = outputSize - 1;  // text bytes the output holds before its terminator
    uint32_t used = 0;

    // Appends n bytes; false (after keeping what fits, whole characters only) when they do not fit.
    const auto append = [&](const char* source, uint32_t n) {
        // `used` never exceeds `limit`, so this subtraction cannot wrap and the terminator always
        // has its byte.
        const uint32_t room = limit - used;
        if (n <= room) {
            std::memcpy(output + used, source, n);
            used += n;
            return true;
        }
        std::memcpy(output + used, source, room);
        used += TrimPartialCharTail(output + used, room);
        return false;
    };
    const auto finish = [&](bool fitted) {
        output[used] = '\0';
        return fitted;
    };

    const char* p = text != nullptr ? text : "";
    while (*p != '\0') {
        const char* open = FindCharInText(p, desc.openCode, 0);
        const char* close = nullptr;
        // The search starts after the opening character, so "<>" is a tag of length 0 and both
        // codes may be equal. In "<b <c>" the tag text is "b <c".
        if (open != nullptr) close = FindCharInText(open + GetUtf8CharLength(open), desc.closeCode, 0);
        if (close == nullptr) return finish(append(p, static_cast<uint32_t>(std::strlen(p))));

        if (!append(p, static_cast<uint32_t>(open - p))) return finish(false);
        const char* tag = open + GetUtf8CharLength(open);
        const uint32_t room = limit - used;
        // The callback writes straight into the output after the text already copied, so the
        // preceding text must be appended first. Room may be 0 here.
        const uint32_t wanted =
            desc.callback != nullptr
                ? desc.callback(tag, static_cast<uint32_t>(close - tag), output + used, room, context)
                : 0;
        if (wanted > room) {
            used += TrimPartialCharTail(output + used, room);
            return finish(false);
        }
        used += wanted;
        // Scanning resumes in the source, so tags inside a replacement are not expanded.
        p = close + GetUtf8CharLength(close);
    }
    return finish(true);
}

uint32_t ExpandNamedTag(const char* tag, uint32_t tagLength, char* output, uint32_t room, void* context) {
    static constexpr uint32_t kWordDelimiters[] = {' ', '\t'};
    const auto* table = static_cast<const NamedTagTable*>(context);
    if (table == nullptr) return 0;
    uint32_t wordLength = 0;
    // Only the first word is the name: "item 5" looks up "item" and ignores the rest.
    const char* word = FindSpanInText(tag, tagLength, kWordDelimiters, 2, &wordLength);
    if (word == nullptr) return 0;
    uint32_t hash = 0;
    const uint32_t start = 0;
    CalcCrc32Buffer(&hash, word, wordLength, &start);
    for (uint32_t i = 0; i < table->count; ++i) {
        const NamedTagEntry& entry = table->entries[i];
        if (entry.nameHash != hash) continue;
        // A match ends the search even with a null text; a later entry with the same hash is not
        // tried.
        if (entry.text == nullptr) return 0;
        const uint32_t length = static_cast<uint32_t>(std::strlen(entry.text));
        // The copy is cut but the full length returned, which is how ReplaceDelimitedText detects
        // overflow: 10 bytes into a room of 6 copies 6 and returns 10.
        std::memcpy(output, entry.text, length < room ? length : room);
        return length;
    }
    return 0;
}

uint32_t ExpandNamedTagOrKeep(const char* tag, uint32_t tagLength, char* output, uint32_t room, void* context) {
    static constexpr uint32_t kWordDelimiters[] = {' ', '\t'};
    const auto* table = static_cast<const NamedTagTable*>(context);
    uint32_t wordLength = 0;
    const char* word = FindSpanInText(tag, tagLength, kWordDelimiters, 2, &wordLength);
    // The table is searched here first because ExpandNamedTag returns 0 both for an unknown name
    // and for a known one with empty text; only the unknown one is kept.
    if (table != nullptr && word != nullptr) {
        uint32_t hash = 0;
        const uint32_t start = 0;
        CalcCrc32Buffer(&hash, word, wordLength, &start);
        for (uint32_t i = 0; i < table->count; ++i) {
            if (table->entries[i].nameHash == hash) return ExpandNamedTag(tag, tagLength, output, room, context);
        }
    }
    // Written back whole: the opening character, the tag text, the closing character.
    const uint32_t length = tagLength + 2;
    uint32_t at = 0;
    auto put = [&](const char* bytes, uint32_t n) {
        // `at` stops at `room`, so later pieces shrink to nothing. Tag "name" with room 5 writes
        // "<name", drops ">" and returns 6, which signals the cut.
        const uint32_t take = at >= room ? 0 : (n < room - at ? n : room - at);
        std::memcpy(output + at, bytes, take);
        at += take;
    };
    // The delimiters are fixed characters, so this callback restores a tag exactly only under a
    // descriptor using '<' and '>'.
    put("<", 1);
    put(tag, tagLength);
    put(">", 1);
    return length;
}

}  // namespace varo
