// CfgBinReader, text side: the statement parser. Each statement becomes one entry in the work
// areas; a bad statement is skipped to its semicolon and never dispatched. Every read is bounded
// by the end of the text (the image size or its first zero byte) and every write by its buffer.
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/config/cfg_reader.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"

namespace varo {

namespace cfg_text_detail {

// Results of the value readers and of one statement.
constexpr int32_t kValueOk = 0;
constexpr int32_t kValueError = 1;
constexpr int32_t kValueEnd = 2;  // the text ended while the value was read

constexpr int32_t kStatementEntry = 1;
constexpr int32_t kStatementError = 0;
constexpr int32_t kStatementEnd = -1;

constexpr bool IsDigit(int32_t c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsAlpha(int32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool IsNameChar(int32_t c) {
    return IsAlpha(c) || IsDigit(c) || c == '-' || c == '_' || c >= 0x80;
}
bool IsBlank(int32_t c) {
    return c == ' ' || c == '\t';
}
int32_t HexDigit(int32_t c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Byte classes of the scanners: what each byte can be where the parser meets it. The tight
// loops test one table entry per byte; bytes from 0x80 are in no class, so runs stop there and a
// multi-byte character goes the general way.
enum ByteClass : uint8_t {
    kClassName = 1,  // an ASCII byte of a tag name
    kClassBlank = 2,  // a blank between a tag and its values or around a comma
    kClassNumberStart = 4,  // a digit or '-': a number starts
    kClassPlain = 8,  // taken as it stands inside a double-quoted string (no quote, escape, line break)
    kClassCallName = 16,  // a byte of a function name
};

constexpr auto kByteClass = [] {
    std::array<uint8_t, 256> table{};
    for (int c = 0; c < 0x80; ++c) {
        uint8_t bits = 0;
        if (IsNameChar(c)) bits |= kClassName;
        if (c == ' ' || c == '\t') bits |= kClassBlank;
        if (IsDigit(c) || c == '-') bits |= kClassNumberStart;
        if (c != '"' && c != '\\' && c != '\r' && c != '\n') bits |= kClassPlain;
        if (IsAlpha(c) || IsDigit(c) || c == '_') bits |= kClassCallName;
        table[c] = bits;
    }
    return table;
}();

constexpr bool HasClass(uint8_t byte, uint8_t bits) {
    return (kByteClass[byte] & bits) != 0;
}

// The name hash of a tag or a hashed text; short names (nearly all) a byte at a time inline.
inline uint32_t NameHashOf(const uint8_t* bytes, uint32_t length) {
    if (length > 32) return HashName(std::string_view(reinterpret_cast<const char*>(bytes), length));
    uint32_t c = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < length; ++i) c = CrcStep(c, bytes[i]);
    return ~c;
}

// The end of the run of plain string bytes (kClassPlain) from p: eight bytes at a time while
// eight are left, then a byte at a time. In a word, a byte stops the run when its top bit is set
// or it equals one of the four stop bytes; the lowest flagged byte is exact (a false flag can
// only stand above a true one).
inline const uint8_t* ScanPlainRun(const uint8_t* p, const uint8_t* end) {
#if defined(__SSE2__)
    // Sixteen bytes at a time while sixteen are left: the stop bytes by comparison, bytes from
    // 0x80 by their top bit.
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i stops = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))),
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
        const uint32_t stop = static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(stops, v)));
        if (stop != 0) return p + std::countr_zero(stop);
        p += 16;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t kOnes = 0x0101010101010101ull;
        constexpr uint64_t kHigh = 0x8080808080808080ull;
        constexpr auto zeroBytes = [](uint64_t x) { return (x - kOnes) & ~x & kHigh; };
        while (end - p >= 8) {
            uint64_t word = 0;
            std::memcpy(&word, p, 8);
            const uint64_t stop = (word & kHigh) | zeroBytes(word ^ (kOnes * '"')) | zeroBytes(word ^ (kOnes * '\\')) |
                                  zeroBytes(word ^ (kOnes * '\r')) | zeroBytes(word ^ (kOnes * '\n'));
            if (stop != 0) return p + (std::countr_zero(stop) >> 3);
            p += 8;
        }
    }
    while (p < end && HasClass(*p, kClassPlain)) ++p;
    return p;
}

// The end of the run of ASCII tag-name bytes (kClassName) from p.
inline const uint8_t* ScanNameRun(const uint8_t* p, const uint8_t* end) {
#if defined(__SSE2__)
    // Sixteen bytes at a time: letters (A-Z folded onto a-z), digits, '_' and '-'. The compares
    // are signed, so bytes from 0x80 fall in no range, as in the table.
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));
        const __m128i letter =
            _mm_and_si128(_mm_cmpgt_epi8(folded, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(folded, _mm_set1_epi8('z' + 1)));
        const __m128i digit =
            _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
        const __m128i mark = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('_')), _mm_cmpeq_epi8(v, _mm_set1_epi8('-')));
        const uint32_t name = static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), mark)));
        if (name != 0xFFFFu) return p + std::countr_one(name);
        p += 16;
    }
#endif
    while (p < end && HasClass(*p, kClassName)) ++p;
    return p;
}

// Digits read eight bytes at a time: the eight bytes at p as a little-endian word, how many of
// them from the first are decimal digits (8 when all are), and the value of the first n digits
// (1 <= n <= 7), the first the most significant. A byte below '0' borrows only from the bytes
// after it, and the first byte that is no digit is always flagged, so the count is exact.
inline uint64_t LoadWord(const uint8_t* p) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}
inline uint32_t LeadingDigits(uint64_t word) {
    const uint64_t t = word - 0x3030303030303030ull;
    const uint64_t notDigit = (t | (t + 0x0606060606060606ull)) & 0xF0F0F0F0F0F0F0F0ull;
    return notDigit == 0 ? 8u : static_cast<uint32_t>(std::countr_zero(notDigit)) >> 3;
}
inline uint64_t DigitsValue(uint64_t word, uint32_t n) {
    uint64_t v = (word - 0x3030303030303030ull) << (64 - 8 * n);  // leading zeros below the digits
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFull;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFull;
    return (v * 10000 + (v >> 32)) & 0xFFFFFFFFull;
}
constexpr bool kWordDigits = std::endian::native == std::endian::little;

// Past the blanks at p (one blank, the common case, without a loop).
inline const uint8_t* SkipBlanks(const uint8_t* p, const uint8_t* end) {
    if (p < end && *p == ' ') ++p;
    while (p < end && HasClass(*p, kClassBlank)) ++p;
    return p;
}

// Writes one value's type code and word into an entry's work areas.
inline void PutValue(uint8_t* types, uint32_t* values, uint32_t slot, uint8_t code, uint32_t word) {
    const uint32_t shift = (slot & 3u) * 2u;
    uint8_t& b = types[slot >> 2];
    b = static_cast<uint8_t>((b & ~(3u << shift)) | (uint32_t{code} << shift));
    StoreLe32(&values[slot], word);
}

// The common numbers in one pass: [-]digits or [-]digits.digits, with at most nine whole digits
// and no leading zero, that the text goes on after. A decimal of up to 24 significant bits over a
// power of ten up to 10^10 is exact in both operands, so one division gives the correctly rounded
// float, as the general reader does. The byte after the number with its type and word; null for
// anything else (hex, a blank after the minus, more digits, the end of the text). p < end.
[[gnu::always_inline]] inline const uint8_t* ScanPlainNumber(const uint8_t* p, const uint8_t* end, uint8_t& type,
                                                            uint32_t& word) {
    static constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    const bool negative = *p == '-';
    if (negative) ++p;
    const uint8_t* const digits = p;
    uint64_t mantissa = 0;
    uint32_t run = 8;
    if (kWordDigits && end - p >= 8) {
        const uint64_t word = LoadWord(p);
        run = LeadingDigits(word);
        if (run != 0 && run < 8) mantissa = DigitsValue(word, run);
        if (run < 8) p += run;
    }
    if (run == 8) {  // eight digits or more, or the text ends within eight bytes
        // At most ten digits are looked at: nine are taken, a tenth refuses the number.
        const uint8_t* limit = end - p > 10 ? p + 10 : end;
        while (p < limit && IsDigit(*p)) mantissa = mantissa * 10 + static_cast<uint32_t>(*p++ - '0');
    }
    const auto wholeDigits = static_cast<uint32_t>(p - digits);
    if (wholeDigits == 0 || wholeDigits > 9 || (wholeDigits > 1 && *digits == '0') || p >= end) return nullptr;
    if (*p != '.') {
        if (IsDigit(*p) || *p == 'x' || *p == 'X') return nullptr;
        const int64_t value = negative ? -static_cast<int64_t>(mantissa) : static_cast<int64_t>(mantissa);
        type = kCfgInt;
        word = static_cast<uint32_t>(static_cast<int32_t>(value));
        return p;
    }
    const uint8_t* const fraction = ++p;
    static constexpr uint32_t kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    run = 8;
    if (kWordDigits && end - p >= 8) {
        const uint64_t word = LoadWord(p);
        run = LeadingDigits(word);
        if (run != 0 && run < 8) mantissa = mantissa * kScale[run] + DigitsValue(word, run);
        if (run < 8) p += run;
    }
    if (run == 8) {
        const uint8_t* const limit = end - p > 10 ? p + 10 : end;
        while (p < limit && IsDigit(*p)) mantissa = mantissa * 10 + static_cast<uint32_t>(*p++ - '0');
    }
    const auto fractionDigits = static_cast<uint32_t>(p - fraction);
    if (fractionDigits == 0 || p >= end || IsDigit(*p) || *p == '.' || mantissa >= (uint64_t{1} << 24)) return nullptr;
    float f = static_cast<float>(mantissa) / kPowersOfTen[fractionDigits];
    if (negative) f = -f;
    type = kCfgFloat;
    word = std::bit_cast<uint32_t>(f);
    return p;
}

enum class Function : uint8_t { kHash, kToRadian, kToDegree, kToInt, kToFloat, kSqrt, kSum, kAverage };

struct FunctionName {
    std::string_view name;
    Function function;
};

// Matched in this order, so the longer of two names with a common start comes first.
constexpr FunctionName kFunctions[] = {
    {"meGenerateNameHash", Function::kHash},
    {"CRC32", Function::kHash},
    {"CRC", Function::kHash},
    {"Hash", Function::kHash},
    {"NameHash", Function::kHash},
    {"ToRadian", Function::kToRadian},
    {"ToDegree", Function::kToDegree},
    {"ToInt", Function::kToInt},
    {"ToFloat", Function::kToFloat},
    {"Sqrt", Function::kSqrt},
    {"Sqr", Function::kSqrt},
    {"Sum", Function::kSum},
    {"Average", Function::kAverage},
    {"Ave", Function::kAverage},
};

float NumberAsFloat(uint8_t type, uint32_t word) {
    return type == kCfgFloat ? std::bit_cast<float>(word) : static_cast<float>(static_cast<int32_t>(word));
}

}  // namespace cfg_text_detail

uint32_t CfgTextCharLength(CfgTextEncoding encoding, const uint8_t* p, uint32_t avail) {
    const uint8_t lead = p[0];
    if (avail < 2 || lead < 0x80) return 1;
    switch (encoding) {
        case CfgTextEncoding::kShiftJis: {
            const bool isLead = (lead >= 0x81 && lead <= 0x9F) || lead >= 0xE0;
            const uint8_t t = p[1];
            const bool isTrail = (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC);
            return isLead && isTrail ? 2 : 1;
        }
        case CfgTextEncoding::kUtf8: {
            uint32_t want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (want > avail) want = avail;
            uint32_t n = 1;
            while (n < want && (p[n] & 0xC0) == 0x80) ++n;
            return n;
        }
        case CfgTextEncoding::kSingleByte:
            break;
    }
    return 1;
}

const char* CfgTextErrorText(CfgTextError error) {
    switch (error) {
        case CfgTextError::kNone:
            return "no error";
        case CfgTextError::kBadTagStart:
            return "character cannot start a tag";
        case CfgTextError::kMissingTag:
            return "semicolon without a tag";
        case CfgTextError::kBadAfterTag:
            return "tag must be followed by a blank, a line break or ';'";
        case CfgTextError::kBadNumber:
            return "malformed number";
        case CfgTextError::kOverflow:
            return "integer out of range";
        case CfgTextError::kUnknownFunction:
            return "unknown or nested function";
        case CfgTextError::kBadArgument:
            return "wrong function arguments";
        case CfgTextError::kMisplaced:
            return "misplaced character or missing value";
        case CfgTextError::kNameTooLong:
            return "tag name too long";
        case CfgTextError::kStringTooLong:
            return "strings of the statement too long";
        case CfgTextError::kTooManyValues:
            return "more than 128 values";
    }
    return "unknown error";
}

bool CfgSetTypeCode(uint8_t* types, uint32_t count, int32_t index, uint8_t code) {
    if (types == nullptr || index < 0 || static_cast<uint32_t>(index) >= count) return false;
    const uint32_t shift = (static_cast<uint32_t>(index) & 3u) * 2u;
    uint8_t& b = types[index >> 2];
    b = static_cast<uint8_t>((b & ~(3u << shift)) | ((code & 3u) << shift));
    return true;
}

bool CfgPutInt(uint8_t* types, uint32_t* values, uint32_t count, int32_t index, int32_t value) {
    if (values == nullptr || !CfgSetTypeCode(types, count, index, kCfgInt)) return false;
    StoreLe32(&values[index], static_cast<uint32_t>(value));
    return true;
}

bool CfgPutFloat(uint8_t* types, uint32_t* values, uint32_t count, int32_t index, float value) {
    if (values == nullptr || !CfgSetTypeCode(types, count, index, kCfgFloat)) return false;
    StoreLe32(&values[index], std::bit_cast<uint32_t>(value));
    return true;
}

bool CfgPutString(uint8_t* types, uint32_t* values, uint32_t count, int32_t index, const char* text,
                  char* buffer, uint32_t capacity, uint32_t* used) {
    if (text == nullptr || buffer == nullptr || used == nullptr || values == nullptr) return false;
    if (index < 0 || static_cast<uint32_t>(index) >= count) return false;
    const size_t length = std::strlen(text);
    if (*used > capacity || length + 1 > capacity - *used) return false;
    std::memcpy(buffer + *used, text, length + 1);
    CfgSetTypeCode(types, count, index, kCfgTextString);
    StoreLe32(&values[index], *used);
    *used += static_cast<uint32_t>(length + 1);
    return true;
}

void CfgBinReader::SetTextStringBuffer(uint32_t capacity, char* buffer) {
    m_textOwnStrings = buffer == nullptr;
    m_textStrings = buffer ? buffer : m_textOwn.strings;
    m_textStringCapacity = buffer ? capacity : kCfgTextStringCapacity;
}

void CfgBinReader::SetTextNameBuffer(uint32_t capacity, char* buffer) {
    m_textOwnNames = buffer == nullptr;
    m_textNames = buffer ? buffer : m_textOwn.names;
    m_textNameCapacity = buffer ? capacity : kCfgTextNameCapacity;
}

void CfgBinReader::SetTextWorkAreas(CfgTextWorkAreas* areas) {
    CfgTextWorkAreas* a = areas ? areas : &m_textOwn;
    m_textEntry = &a->entry;
    m_textTypes = a->types;
    m_textValues = a->values;
    SetTextNameBuffer(kCfgTextNameCapacity, areas ? a->names : nullptr);
    SetTextStringBuffer(kCfgTextStringCapacity, areas ? a->strings : nullptr);
}

void CfgBinReader::TextAdvanceSlow(uint32_t bytes) {
    for (uint32_t i = 0; i < bytes && m_text.pos < m_text.end; ++i) {
        const uint8_t c = m_image[m_text.pos++];
        if (c == '\n' || (c == '\r' && TextPeek(0) != '\n')) {
            ++m_text.line;
            m_text.lineBegin = m_text.pos;
        }
    }
}

bool CfgBinReader::TextAtLineStart() {
    if (m_text.blankLine != m_text.lineBegin) {
        m_text.blankLine = m_text.lineBegin;
        m_text.blankEnd = m_text.lineBegin;
        m_text.blankEndFound = false;
    }
    if (m_text.blankEndFound) return m_text.blankEnd >= m_text.pos;
    uint32_t i = m_text.blankEnd;
    while (i < m_text.pos && (m_image[i] == ' ' || m_image[i] == '\t')) ++i;
    m_text.blankEnd = i;
    m_text.blankEndFound = i < m_text.pos;
    return !m_text.blankEndFound;
}

bool CfgBinReader::TextSkipSpaceSlow() {
    bool any = false;
    for (;;) {
        const int32_t c = TextPeek(0);
        if (c == ' ' || c == '\t') {
            uint32_t run = 1;
            while (m_text.pos + run < m_text.end && (m_image[m_text.pos + run] == ' ' || m_image[m_text.pos + run] == '\t'))
                ++run;
            TextAdvanceInLine(run);
        } else if (c == '\n' || c == '\r') {
            TextAdvanceSlow(1);
        } else if ((c == '#' && TextAtLineStart()) || (c == '/' && TextPeek(1) == '/')) {
            // To the line break: nothing in between counts lines.
            const uint8_t* from = m_image + m_text.pos;
            uint32_t n = 0;
            const uint32_t avail = m_text.end - m_text.pos;
            while (n < avail && from[n] != '\n' && from[n] != '\r') ++n;
            TextAdvanceInLine(n);
        } else if (c == '/' && TextPeek(1) == '*') {
            TextAdvanceInLine(2);
            while (!TextAtEnd() && !(TextPeek(0) == '*' && TextPeek(1) == '/')) TextAdvance(1);
            TextAdvance(2);
        } else {
            return any;
        }
        any = true;
    }
}

void CfgBinReader::TextSkipStatement() {
    while (!TextAtEnd()) {
        const int32_t c = TextPeek(0);
        if (c == ';') {
            TextAdvance(1);
            return;
        }
        if ((c == '#' && TextAtLineStart()) || (c == '/' && (TextPeek(1) == '/' || TextPeek(1) == '*'))) {
            TextSkipSpace();
        } else if (c == '\'') {
            TextAdvance(1);
            while (!TextAtEnd()) {
                const int32_t d = TextPeek(0);
                if (d == '\'') {
                    TextAdvance(1);
                    break;
                }
                TextAdvance(d == '\\' ? 2
                                      : CfgTextCharLength(m_text.encoding, m_image + m_text.pos,
                                                          m_text.end - m_text.pos));
            }
        } else {
            TextAdvance(CfgTextCharLength(m_text.encoding, m_image + m_text.pos, m_text.end - m_text.pos));
        }
    }
}

void CfgBinReader::TextError(CfgTextError error, uint32_t line, uint32_t column) {
    ++m_text.errorCount;
    m_text.lastError = {error, line, column};
    ReportBadData({GetSourceName()}, "line %u, column %u: %s", line, column, CfgTextErrorText(error));
    if (m_textErrorHook != nullptr) m_textErrorHook(m_textErrorContext, m_text.lastError);
}

void CfgBinReader::TextRewindToStatement() {
    m_text.pos = m_text.stmtPos;
    m_text.line = m_text.stmtLine;
    m_text.lineBegin = m_text.stmtLineBegin;
}

int32_t CfgBinReader::TextReadNumber(uint32_t slot) {
    using namespace cfg_text_detail;
    if (TextReadPlainNumber(slot)) return kValueOk;
    const uint32_t line = m_text.line, column = TextColumn();
    bool negative = false;
    if (TextPeek(0) == '-') {
        negative = true;
        TextAdvance(1);
        while (IsBlank(TextPeek(0))) TextAdvance(1);
    }
    if (TextPeek(0) == '0' && (TextPeek(1) == 'x' || TextPeek(1) == 'X')) {
        TextAdvance(2);
        uint32_t value = 0, digits = 0;
        while (HexDigit(TextPeek(0)) >= 0) {
            value = (value << 4) | static_cast<uint32_t>(HexDigit(TextPeek(0)));
            ++digits;
            TextAdvance(1);
        }
        if (TextAtEnd()) return kValueEnd;
        if (negative || digits == 0 || digits > 8) {
            TextError(CfgTextError::kBadNumber, line, column);
            return kValueError;
        }
        CfgPutInt(m_textTypes, m_textValues, kCfgTextMaxValues, static_cast<int32_t>(slot),
                  static_cast<int32_t>(value));
        return kValueOk;
    }
    // Digits are kept as a decimal mantissa and exponent, so the float is the correctly rounded
    // value of integer part + fraction / 10^digits whatever the number of digits.
    char mantissa[64];
    uint32_t mantissaLength = 0;
    int32_t exponent = 0;
    uint64_t whole = 0;  // saturates far above the 32-bit range
    uint32_t wholeDigits = 0, fractionDigits = 0;
    bool point = false, leadingZero = false, twoPoints = false;
    for (;;) {
        const int32_t c = TextPeek(0);
        if (IsDigit(c)) {
            const uint32_t d = static_cast<uint32_t>(c - '0');
            if (!point) {
                if (wholeDigits == 0 && d == 0) leadingZero = true;
                ++wholeDigits;
                if (whole < (uint64_t{1} << 40)) whole = whole * 10 + d;
            } else {
                ++fractionDigits;
            }
            if (mantissaLength == 0 && d == 0) {
                if (point) --exponent;
            } else if (mantissaLength < 40) {
                mantissa[mantissaLength++] = static_cast<char>(c);
                if (point) --exponent;
            } else if (!point) {
                ++exponent;  // a dropped whole digit still scales the value
            }
        } else if (c == '.') {
            if (point) twoPoints = true;
            point = true;
        } else {
            break;
        }
        TextAdvance(1);
    }
    if (TextAtEnd()) return kValueEnd;
    if (twoPoints || (wholeDigits == 0 && fractionDigits == 0) || (leadingZero && wholeDigits > 1) ||
        (point && fractionDigits == 0)) {
        TextError(CfgTextError::kBadNumber, line, column);
        return kValueError;
    }
    if (point) {
        float f = 0.0f;
        if (mantissaLength != 0) {
            // "e<exponent>" after the digits (at most 40 digits, so the exponent fits easily).
            char* out = mantissa + mantissaLength;
            *out++ = 'e';
            const int64_t signedExponent = exponent;
            uint64_t magnitude = static_cast<uint64_t>(signedExponent < 0 ? -signedExponent : signedExponent);
            if (exponent < 0) *out++ = '-';
            char digits[12];
            uint32_t count = 0;
            do {
                digits[count++] = static_cast<char>('0' + magnitude % 10);
                magnitude /= 10;
            } while (magnitude != 0);
            while (count != 0) *out++ = digits[--count];
            const char* last = out;
            const std::from_chars_result r = std::from_chars(mantissa, last, f);
            if (r.ec == std::errc::result_out_of_range) f = exponent > 0 ? HUGE_VALF : 0.0f;
        }
        if (negative) f = -f;  // flips the sign bit: "-0.0" stays negative zero
        CfgPutFloat(m_textTypes, m_textValues, kCfgTextMaxValues, static_cast<int32_t>(slot), f);
        return kValueOk;
    }
    if (whole > (negative ? 2147483648ull : 2147483647ull)) {
        TextError(CfgTextError::kOverflow, line, column);
        return kValueError;
    }
    const int64_t value = negative ? -static_cast<int64_t>(whole) : static_cast<int64_t>(whole);
    CfgPutInt(m_textTypes, m_textValues, kCfgTextMaxValues, static_cast<int32_t>(slot),
              static_cast<int32_t>(value));
    return kValueOk;
}

// A number ScanPlainNumber takes, in one pass; false (nothing moved) for any other.
bool CfgBinReader::TextReadPlainNumber(uint32_t slot) {
    using namespace cfg_text_detail;
    const uint8_t* const begin = m_image + m_text.pos;
    if (m_text.pos >= m_text.end) return false;
    uint8_t type = 0;
    uint32_t word = 0;
    const uint8_t* const after = ScanPlainNumber(begin, m_image + m_text.end, type, word);
    if (after == nullptr) return false;
    PutValue(m_textTypes, m_textValues, slot, type, word);
    TextAdvanceInLine(static_cast<uint32_t>(after - begin));
    return true;
}

// A double-quoted string of plain bytes (no escape, line break or byte from 0x80) that fits the
// buffer, in one pass; false (nothing moved) for any other string.
bool CfgBinReader::TextReadPlainString(uint32_t slot) {
    using namespace cfg_text_detail;
    const uint8_t* const begin = m_image + m_text.pos + 1;
    const uint8_t* const end = m_image + m_text.end;
    const uint8_t* p = begin;
    p = ScanPlainRun(p, end);
    if (p >= end || *p != '"' || m_textStrings == nullptr) return false;
    const auto length = static_cast<uint32_t>(p - begin);
    const uint32_t start = m_text.stringUsed;
    if (uint64_t{start} + length + 1 >= m_textStringCapacity) return false;
    std::memcpy(m_textStrings + start, begin, length);
    m_textStrings[start + length] = 0;
    m_text.stringUsed = start + length + 1;
    CfgSetTypeCode(m_textTypes, kCfgTextMaxValues, static_cast<int32_t>(slot), kCfgTextString);
    StoreLe32(&m_textValues[slot], start);
    TextAdvanceInLine(length + 2);
    return true;
}

int32_t CfgBinReader::TextReadString(uint32_t slot) {
    using namespace cfg_text_detail;
    const uint32_t line = m_text.line, column = TextColumn();
    const int32_t quote = TextPeek(0);
    TextAdvance(1);
    const uint32_t start = m_text.stringUsed;
    uint32_t length = 0;
    bool overflow = false;
    // Keeps one byte for the terminator.
    auto put = [&](uint8_t b) {
        if (m_textStrings != nullptr && uint64_t{start} + length + 1 < m_textStringCapacity) {
            m_textStrings[start + length] = static_cast<char>(b);
            ++length;
        } else {
            overflow = true;
        }
    };
    for (;;) {
        if (TextAtEnd()) return kValueEnd;
        // A run of plain ASCII (no quote, escape or line break) is copied at once. Bytes from
        // 0x80 go one character at a time: a Shift-JIS trail byte may look like a backslash.
        {
            const uint8_t* run = m_image + m_text.pos;
            const uint32_t avail = m_text.end - m_text.pos;
            uint32_t n = 0;
            while (n < avail) {
                const uint8_t b = run[n];
                if (b >= 0x80 || b == quote || b == '\\' || b == '\r' || b == '\n') break;
                ++n;
            }
            if (n != 0) {
                if (m_textStrings != nullptr && uint64_t{start} + length + n < m_textStringCapacity) {
                    std::memcpy(m_textStrings + start + length, run, n);
                    length += n;
                } else {
                    overflow = true;
                }
                TextAdvanceInLine(n);
                continue;
            }
        }
        const int32_t c = TextPeek(0);
        if (c == quote) {
            TextAdvance(1);
            break;
        }
        if (c == '\\') {
            const int32_t n = TextPeek(1);
            if (n == 'r' && TextPeek(2) == '\\' && TextPeek(3) == 'n') {
                put('\n');
                TextAdvance(4);
            } else if (n == 'n' || n == 't') {
                put(n == 'n' ? '\n' : '\t');
                TextAdvance(2);
            } else if (n == '"' || n == '\'' || n == '\\') {
                put(static_cast<uint8_t>(n));
                TextAdvance(2);
            } else {
                put('\\');
                TextAdvance(1);
            }
        } else if (c == '\r' || c == '\n') {
            put('\n');
            TextAdvance(c == '\r' && TextPeek(1) == '\n' ? 2 : 1);
        } else {
            const uint32_t n =
                CfgTextCharLength(m_text.encoding, m_image + m_text.pos, m_text.end - m_text.pos);
            for (uint32_t i = 0; i < n; ++i) put(m_image[m_text.pos + i]);
            TextAdvance(n);
        }
    }
    if (overflow) {
        TextError(CfgTextError::kStringTooLong, line, column);
        return kValueError;
    }
    m_textStrings[start + length] = 0;
    m_text.stringUsed = start + length + 1;
    CfgSetTypeCode(m_textTypes, kCfgTextMaxValues, static_cast<int32_t>(slot), kCfgTextString);
    StoreLe32(&m_textValues[slot], start);
    return kValueOk;
}

int32_t CfgBinReader::TextReadValue(uint32_t slot, uint32_t* produced, bool inCall) {
    using namespace cfg_text_detail;
    *produced = 0;
    if (slot >= kCfgTextMaxValues) {
        TextError(CfgTextError::kTooManyValues, m_text.line, TextColumn());
        return kValueError;
    }
    const int32_t c = TextPeek(0);
    int32_t result;
    if (c == '"' || c == '\'') {
        result = TextReadString(slot);
    } else if (c == '-' || c == '.' || IsDigit(c)) {
        result = TextReadNumber(slot);
    } else if (IsAlpha(c) || c == '_') {
        if (inCall) {
            TextError(CfgTextError::kUnknownFunction, m_text.line, TextColumn());
            return kValueError;
        }
        result = TextReadCall(slot);
    } else {
        TextError(CfgTextError::kMisplaced, m_text.line, TextColumn());
        return kValueError;
    }
    if (result == kValueOk) *produced = 1;
    return result;
}

int32_t CfgBinReader::TextReadCall(uint32_t slot) {
    using namespace cfg_text_detail;
    const uint32_t line = m_text.line, column = TextColumn();
    const uint32_t nameStart = m_text.pos;
    while (IsAlpha(TextPeek(0)) || IsDigit(TextPeek(0)) || TextPeek(0) == '_') TextAdvance(1);
    const std::string_view name(reinterpret_cast<const char*>(m_image + nameStart), m_text.pos - nameStart);
    const FunctionName* match = nullptr;
    for (const FunctionName& f : kFunctions) {
        if (f.name == name) {
            match = &f;
            break;
        }
    }
    if (match == nullptr) {
        TextError(CfgTextError::kUnknownFunction, line, column);
        return kValueError;
    }
    TextSkipSpace();
    if (TextAtEnd()) return kValueEnd;
    if (TextPeek(0) != '(') {
        TextError(CfgTextError::kMisplaced, m_text.line, TextColumn());
        return kValueError;
    }
    TextAdvance(1);
    const uint32_t stringsBefore = m_text.stringUsed;
    uint32_t args = 0;
    for (;;) {
        TextSkipSpace();
        if (TextAtEnd()) return kValueEnd;
        if (TextPeek(0) == ')') {
            // "F()" has no argument; "F(1,)" misses a value.
            TextError(args == 0 ? CfgTextError::kBadArgument : CfgTextError::kMisplaced, m_text.line,
                      TextColumn());
            return kValueError;
        }
        uint32_t produced = 0;
        const int32_t r = TextReadValue(slot + args, &produced, true);
        if (r != kValueOk) return r;
        ++args;
        TextSkipSpace();
        if (TextAtEnd()) return kValueEnd;
        const int32_t c = TextPeek(0);
        TextAdvance(1);
        if (c == ')') break;
        if (c != ',') {
            TextError(CfgTextError::kMisplaced, m_text.line, TextColumn());
            return kValueError;
        }
    }
    auto typeOf = [&](uint32_t i) { return CfgTypeCode(m_textTypes, slot + i); };
    auto wordOf = [&](uint32_t i) { return LoadLe32(&m_textValues[slot + i]); };
    const int32_t out = static_cast<int32_t>(slot);
    const bool oneArgument = match->function != Function::kSum && match->function != Function::kAverage;
    if (oneArgument && args != 1) {
        TextError(CfgTextError::kBadArgument, line, column);
        return kValueError;
    }
    if (match->function == Function::kHash) {
        if (typeOf(0) != kCfgTextString) {
            TextError(CfgTextError::kBadArgument, line, column);
            return kValueError;
        }
        const uint32_t hash = CalcNameHash(m_textStrings + wordOf(0));
        m_text.stringUsed = stringsBefore;  // the argument's text is not a value of the entry
        CfgPutInt(m_textTypes, m_textValues, kCfgTextMaxValues, out, static_cast<int32_t>(hash));
        return kValueOk;
    }
    for (uint32_t i = 0; i < args; ++i) {
        if (typeOf(i) != kCfgInt && typeOf(i) != kCfgFloat) {
            TextError(CfgTextError::kBadArgument, line, column);
            return kValueError;
        }
    }
    const float x = NumberAsFloat(typeOf(0), wordOf(0));
    switch (match->function) {
        case Function::kToRadian:
            CfgPutFloat(m_textTypes, m_textValues, kCfgTextMaxValues, out, x * 0.017453292f);
            break;
        case Function::kToDegree:
            CfgPutFloat(m_textTypes, m_textValues, kCfgTextMaxValues, out, x * 57.29578f);
            break;
        case Function::kToInt:
            CfgPutInt(m_textTypes, m_textValues, kCfgTextMaxValues, out,
                      typeOf(0) == kCfgInt ? static_cast<int32_t>(wordOf(0)) : TruncToI32(x));
            break;
        case Function::kToFloat:
            CfgPutFloat(m_textTypes, m_textValues, kCfgTextMaxValues, out, x);
            break;
        case Function::kSqrt:
            CfgPutFloat(m_textTypes, m_textValues, kCfgTextMaxValues, out, std::sqrt(x));
            break;
        case Function::kSum:
        case Function::kAverage: {
            uint32_t intSum = 0;  // wraps like the 32-bit integer it stands for
            float floatSum = 0.0f;
            bool isFloat = false;
            for (uint32_t i = 0; i < args; ++i) {
                if (!isFloat && typeOf(i) == kCfgInt) {
                    intSum += wordOf(i);
                    continue;
                }
                if (!isFloat) {
                    floatSum = static_cast<float>(static_cast<int32_t>(intSum));
                    isFloat = true;
                }
                floatSum += NumberAsFloat(typeOf(i), wordOf(i));
            }
            if (match->function == Function::kSum) {
                if (isFloat) {
                    CfgPutFloat(m_textTypes, m_textValues, kCfgTextMaxValues, out, floatSum);
                } else {
                    CfgPutInt(m_textTypes, m_textValues, kCfgTextMaxValues, out,
                              static_cast<int32_t>(intSum));
                }
            } else {
                const float sum = isFloat ? floatSum : static_cast<float>(static_cast<int32_t>(intSum));
                CfgPutFloat(m_textTypes, m_textValues, kCfgTextMaxValues, out,
                            sum / static_cast<float>(args));
            }
            break;
        }
        case Function::kHash:
            break;
    }
    return kValueOk;
}

// The statements data files are made of: an ASCII tag, then on the same line values that are
// plain numbers, plain double-quoted strings or a hash function over a plain string, with blanks
// around the commas, and the semicolon. One pass with the byte classes, no per-byte calls. The
// entry it builds is the one the general parser builds for the same bytes; anything else (a
// line break, a comment, an escape, a multi-byte character, other functions, an error, the end of
// the text) leaves the statement untouched for the general parser, which then rewrites the work
// areas.
// Hashes of short names met before, in sets of two: few names recur in a file, and two ways
// keep a pair of them that fall on one set from pushing each other out.
inline uint32_t CfgBinReader::TextCachedHash(const uint8_t* bytes, uint32_t length, uint64_t* headOut,
                                             uint64_t* tailOut) {
    using namespace cfg_text_detail;
    uint64_t head = 0, tail = 0;
    std::memcpy(&head, bytes, 8);
    std::memcpy(&tail, bytes + 8, 8);
    if (length < 8) {
        head &= (uint64_t{1} << (length * 8)) - 1;
        tail = 0;
    } else if (length < 16) {
        tail &= (uint64_t{1} << ((length - 8) * 8)) - 1;
    }
    *headOut = head;
    *tailOut = tail;
    TextTagHashSlot* set = m_textTagHashes[((head ^ tail ^ length) * 0x9E3779B97F4A7C15ull) >> 61];
    if (set[0].length == length && set[0].head == head && set[0].tail == tail) return set[0].hash;
    if (set[1].length == length && set[1].head == head && set[1].tail == tail) return set[1].hash;
    set[1] = set[0];
    set[0] = {head, tail, length, NameHashOf(bytes, length)};
    return set[0].hash;
}

bool CfgBinReader::TextParseSimple(bool dispatch) {
    using namespace cfg_text_detail;
    const uint8_t* const start = m_image + m_text.pos;
    const uint8_t* const end = m_image + m_text.end;
    const uint8_t* p = ScanNameRun(start, end);
    const auto nameLength = static_cast<uint32_t>(p - start);
    if (nameLength == 0 || p >= end || m_textNames == nullptr || nameLength >= m_textNameCapacity) return false;
    // The work areas in locals: the entry's bytes and strings are written through pointers that
    // could alias the reader's own fields, which the loop would otherwise read again after
    // every store.
    uint8_t* const types = m_textTypes;
    uint32_t* const values = m_textValues;
    char* const strings = m_textStrings;
    const uint64_t stringCapacity = m_textStringCapacity;
    uint32_t count = 0;
    uint32_t used = 0;  // bytes of the string buffer
    uint32_t typeByte = 0;  // the type codes of the values since the last whole byte
    const auto put = [&](uint8_t code, uint32_t word) {
        typeByte |= uint32_t{code} << ((count & 3u) * 2u);
        StoreLe32(&values[count], word);
        if ((count & 3u) == 3u) {
            types[count >> 2] = static_cast<uint8_t>(typeByte);
            typeByte = 0;
        }
    };
    if (*p == ';') {
        ++p;
    } else {
        if (!HasClass(*p, kClassBlank)) return false;
        p = SkipBlanks(p + 1, end);
        for (;;) {
            if (p >= end || count >= kCfgTextMaxValues) return false;
            const uint8_t c = *p;
            if (HasClass(c, kClassNumberStart)) {
                uint8_t type = 0;
                uint32_t word = 0;
                p = ScanPlainNumber(p, end, type, word);
                if (p == nullptr) return false;
                put(type, word);
            } else if (c == '"' || HasClass(c, kClassCallName)) {
                // A string, or a hash function of one: Name("text").
                const uint8_t* text = p;
                if (c != '"') {
                    while (text < end && HasClass(*text, kClassCallName)) ++text;
                    const std::string_view name(reinterpret_cast<const char*>(p), static_cast<size_t>(text - p));
                    bool hash = name == "CRC32";  // what files write nearly always
                    if (!hash) {
                        for (const FunctionName& f : kFunctions) {
                            if (f.name == name) {
                                hash = f.function == Function::kHash;
                                break;
                            }
                        }
                    }
                    if (!hash || end - text < 2 || text[0] != '(' || text[1] != '"') return false;
                    ++text;
                }
                const uint8_t* const from = text + 1;
                const uint8_t* q = ScanPlainRun(from, end);
                if (q >= end || *q != '"' || strings == nullptr) return false;
                const auto length = static_cast<uint32_t>(q - from);
                if (uint64_t{used} + length + 1 >= stringCapacity) return false;
                ++q;
                if (c == '"') {
                    char* const to = strings + used;
                    if (length <= 16 && end - from >= 16 && uint64_t{used} + 16 <= stringCapacity) {
                        // Short strings (nearly all) as two words; the bytes past the string
                        // land in the free part of the buffer.
                        std::memcpy(to, from, 8);
                        std::memcpy(to + 8, from + 8, 8);
                    } else {
                        std::memcpy(to, from, length);
                    }
                    to[length] = 0;
                    put(kCfgTextString, used);
                    used += length + 1;
                } else {
                    // The argument's text is no value of the entry: only its hash is kept. Files
                    // hash the same few names again and again: short ones come from the cache.
                    if (q >= end || *q != ')') return false;
                    ++q;
                    uint32_t hash;
                    if (std::endian::native == std::endian::little && length <= 16 && end - from >= 16) {
                        uint64_t head, tail;
                        hash = TextCachedHash(from, length, &head, &tail);
                    } else {
                        hash = NameHashOf(from, length);
                    }
                    put(kCfgInt, hash);
                }
                p = q;
            } else {
                return false;
            }
            if (p >= end) return false;
            uint8_t after = *p;
            if (HasClass(after, kClassBlank)) {
                p = SkipBlanks(p, end);
                if (p >= end) return false;
                after = *p;
            }
            ++p;
            ++count;
            if (after == ';') break;
            if (after != ',') return false;
            if (p < end && *p == ' ') ++p;  // the common ", "
            if (p < end && HasClass(*p, kClassBlank)) p = SkipBlanks(p, end);
        }
    }
    if ((count & 3u) != 0) {  // the last byte's codes beside what its other bits held
        const uint32_t mask = (1u << ((count & 3u) * 2u)) - 1u;
        uint8_t& last = types[count >> 2];
        last = static_cast<uint8_t>((last & ~mask) | typeByte);
    }
    const uint32_t tag = TextTakeTagName(start, nameLength, static_cast<uint32_t>(end - start));
    m_text.stringUsed = used;
    TextAdvanceInLine(static_cast<uint32_t>(p - start));
    // The line break that ends the statement's line, counted as the general skip counts it, so
    // the next statement starts without a call.
    if (p < end && *p == '\n') {
        ++m_text.pos;
        ++m_text.line;
        m_text.lineBegin = m_text.pos;
    }
    m_textEntry->tag = tag;
    m_textEntry->count = count;
    ++m_entriesRead;
    if (dispatch) {
        Dispatch(tag, types, reinterpret_cast<const uint8_t*>(values), count, tag != 0 && tag != 0xFFFFFFFFu);
    }
    return true;
}

uint32_t CfgBinReader::TextTakeTagName(const uint8_t* name, uint32_t length, uint32_t available) {
    using namespace cfg_text_detail;
    // Short names read as two words when 16 bytes are there; files repeat few tags, so their
    // hashes come from a small cache keyed by the words.
    if constexpr (std::endian::native == std::endian::little) {
        if (length <= 16 && available >= 16 && m_textNameCapacity > 16) {
            uint64_t head = 0, tail = 0;
            const uint32_t hash = TextCachedHash(name, length, &head, &tail);
            std::memcpy(m_textNames, &head, 8);
            std::memcpy(m_textNames + 8, &tail, 8);
            m_textNames[length] = 0;
            return hash;
        }
    }
    std::memcpy(m_textNames, name, length);
    m_textNames[length] = 0;
    return NameHashOf(name, length);
}


int32_t CfgBinReader::TextParseOne(bool dispatch) {
    using namespace cfg_text_detail;
    TextSkipSpace();
    if (TextAtEnd()) return kStatementEnd;
    m_text.stmtPos = m_text.pos;
    m_text.stmtLine = m_text.line;
    m_text.stmtLineBegin = m_text.lineBegin;
    m_text.stringUsed = 0;
    if (TextParseSimple(dispatch)) return kStatementEntry;
    const int32_t first = TextPeek(0);
    if (first == ';') {
        TextError(CfgTextError::kMissingTag, m_text.line, TextColumn());
        TextAdvance(1);
        return kStatementError;
    }
    if (!IsNameChar(first)) {
        TextError(CfgTextError::kBadTagStart, m_text.line, TextColumn());
        TextSkipStatement();
        return kStatementError;
    }
    // The tag name.
    uint32_t length = 0;
    bool tooLong = false;
    while (!TextAtEnd() && IsNameChar(TextPeek(0))) {
        // ASCII name characters go as one run.
        uint32_t run = 0;
        const uint32_t avail = m_text.end - m_text.pos;
        while (run < avail && HasClass(m_image[m_text.pos + run], kClassName)) ++run;
        if (run != 0) {
            if (m_textNames != nullptr && uint64_t{length} + run < m_textNameCapacity) {
                std::memcpy(m_textNames + length, m_image + m_text.pos, run);
                length += run;
            } else {
                tooLong = true;
            }
            TextAdvanceInLine(run);
            continue;
        }
        const uint32_t n = CfgTextCharLength(m_text.encoding, m_image + m_text.pos, m_text.end - m_text.pos);
        for (uint32_t i = 0; i < n; ++i) {
            if (m_textNames != nullptr && uint64_t{length} + 1 < m_textNameCapacity) {
                m_textNames[length++] = static_cast<char>(m_image[m_text.pos + i]);
            } else {
                tooLong = true;
            }
        }
        TextAdvance(n);
    }
    if (tooLong) {
        TextError(CfgTextError::kNameTooLong, m_text.stmtLine, m_text.stmtPos - m_text.stmtLineBegin + 1);
        TextSkipStatement();
        return kStatementError;
    }
    m_textNames[length] = 0;
    const uint32_t tag = HashName(std::string_view(m_textNames, length));
    uint32_t count = 0;
    auto finish = [&]() {
        m_textEntry->tag = tag;
        m_textEntry->count = count;
        ++m_entriesRead;
        if (dispatch) {
            Dispatch(tag, m_textTypes, reinterpret_cast<const uint8_t*>(m_textValues), count,
                     tag != 0 && tag != 0xFFFFFFFFu);
        }
        return kStatementEntry;
    };
    auto fail = [&](CfgTextError error) {
        TextError(error, m_text.line, TextColumn());
        TextSkipStatement();
        return kStatementError;
    };
    if (TextAtEnd()) return finish();
    if (TextPeek(0) == ';') {
        TextAdvance(1);
        return finish();
    }
    if (!TextSkipSpace()) return fail(CfgTextError::kBadAfterTag);
    for (;;) {
        if (TextAtEnd()) return finish();
        const int32_t c = TextPeek(0);
        if (c == ';' || c == ',') return fail(CfgTextError::kMisplaced);
        if (count >= kCfgTextMaxValues) return fail(CfgTextError::kTooManyValues);
        uint32_t produced = 0;
        int32_t r = kValueOk;
        if (!(IsDigit(c) || c == '-' ? TextReadPlainNumber(count) : c == '"' && TextReadPlainString(count))) {
            r = TextReadValue(count, &produced, false);
        }
        if (r == kValueEnd) return finish();  // the value being read when the text ended is dropped
        if (r == kValueError) {
            TextSkipStatement();
            return kStatementError;
        }
        TextSkipSpace();
        if (TextAtEnd()) return finish();
        const int32_t after = TextPeek(0);
        if (after != ',' && after != ';') return fail(CfgTextError::kMisplaced);
        ++count;
        TextAdvance(1);
        if (after == ';') return finish();
        TextSkipSpace();
    }
}

const CfgTextEntry* CfgBinReader::ParseStatement(bool dispatch) {
    if (m_binary || m_image == nullptr || m_size == 0) return nullptr;
    for (;;) {
        const int32_t r = TextParseOne(dispatch);
        if (r == cfg_text_detail::kStatementEntry) return m_textEntry;
        if (r == cfg_text_detail::kStatementEnd) return nullptr;
    }
}

bool CfgBinReader::ParseText() {
    if (m_binary || m_rowCount == 0 || m_image == nullptr || m_size == 0) return false;
    ResetPosition();
    while (ParseStatement(true) != nullptr) {
    }
    return true;
}

}  // namespace varo
