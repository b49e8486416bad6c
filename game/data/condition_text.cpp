// The stored form of conditions: Base64 decoding in place, the decoded buffer's header, and the
// structural check the record readers run once per condition.
#include <cstdio>
#include <cstring>

#include "game/data/events/event_condition.h"

namespace vesk {
namespace condition_text_detail {

// Returns the character's 6-bit value, 0 to 63, or -1 for anything outside the alphabet. 'A' gives
// 0, 'a' 26, '0' 52; '=' and line breaks give -1, which DecodeBase64 skips.
int32_t Base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Bounds the mutual recursion of BlockFits and NestedFits, so that deeply nested data cannot use
// up the stack. The outermost block has depth 0; depth 64 still passes and 65 is refused.
constexpr uint32_t kMaxNesting = 64;

// Big-endian and signed: bytes 0x01 0x02 give 258, while 0xFF 0xFF gives -1, so callers must test
// the sign. Two bytes have to be readable at `p`.
int32_t ReadBlockLength(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>((p[0] << 8) | p[1]));
}

bool BlockFits(const uint8_t* block, int32_t available, uint32_t depth);

// A nested block at `q` with `remaining` bytes of its enclosing block: false when its header or
// its bytes run past them; otherwise `q` and `remaining` move past it.
bool NestedFits(const uint8_t*& q, int32_t& remaining, uint32_t depth) {
    if (remaining < 3) return false;
    const int32_t length = ReadBlockLength(q);
    const int8_t units = static_cast<int8_t>(q[2]);
    // A nested block whose length or unit count is not positive is taken as empty: only its three
    // header bytes are stepped over.
    int32_t size = 3;
    if (length > 0 && units > 0) {
        // The length leaves out its own two bytes but includes the unit byte, so a length of 5
        // makes a block of 7 bytes.
        if (2 + length > remaining || !BlockFits(q, remaining, depth + 1)) return false;
        size = 2 + length;
    }
    q += size;
    remaining -= size;
    return true;
}

// Walks the block's opcodes without evaluating them, keeping two budgets: `remaining` bytes and
// `units`. Each read is preceded by a check against `remaining`, so a malformed block returns
// false before the walk leaves it.
bool BlockFits(const uint8_t* block, int32_t available, uint32_t depth) {
    if (depth > kMaxNesting || available < 3) return false;
    const int32_t length = ReadBlockLength(block);
    int32_t units = static_cast<int8_t>(block[2]);
    // Stricter than NestedFits, which accepts an empty block: here a length or unit count that is
    // not positive fails, and so does a length reaching past `available`.
    if (length <= 0 || length > available - 2 || units <= 0) return false;
    const uint8_t* q = block + 3;
    // The unit byte at block[2] is part of the length and is already behind `q`. A length of 6
    // leaves 5 bytes of code.
    int32_t remaining = length - 1;
    // Whichever budget runs out first ends the walk. Bytes left over once the units are spent are
    // accepted unread.
    while (remaining > 0 && units > 0) {
        const uint8_t op = *q++;
        --remaining;
        --units;
        switch (op) {
            case 40:
            case 151:
                if (!NestedFits(q, remaining, depth)) return false;
                break;
            case 50:
            case 51:
            case 52:
                // The four operand bytes count as a unit of their own, so opcode and operand cost
                // two. `units` can reach -1 here, which is why the loop tests for more than 0.
                --units;
                if (remaining < 4) return false;
                q += 4;
                remaining -= 4;
                break;
            case 53:
                --units;
                if (remaining < 4) return false;
                q += 4;
                remaining -= 4;
                // The nested block after the operand is optional: a block ending right behind the
                // four bytes is still valid.
                if (remaining > 0 && !NestedFits(q, remaining, depth)) return false;
                break;
            case 150:
                if (!NestedFits(q, remaining, depth)) return false;
                // A 151 directly behind the nested block of 150 belongs to it and is consumed here
                // with its own block. Neither nested block costs a unit; only the two opcodes do.
                if (remaining > 0 && *q == 151) {
                    --units;
                    ++q;
                    --remaining;
                    if (!NestedFits(q, remaining, depth)) return false;
                }
                break;
            case 70: case 71: case 80: case 81: case 90: case 91: case 92: case 93: case 94: case 100: case 101:
            case 110: case 111: case 112: case 113: case 120: case 121: case 130: case 131: case 132: case 143:
            case 144:
                // These opcodes carry no bytes of their own, so the step over the opcode is
                // enough.
                break;
            default:
                return true;  // an unknown opcode ends the block; nothing behind it is read
        }
    }
    return true;
}

// What a condition that never holds looks like: a kind that is not 0.
constexpr ConditionBuffer kNeverHolds = {0xFF, 0, 0, {0}};

}  // namespace condition_text_detail

// Four characters become three bytes, and a write never passes the character just read, so
// `output` may be `text` itself. A null `output` only counts. "TWFu" holds the values 19, 22, 5
// and 46 and gives 0x4D 0x61 0x6E.
uint32_t DecodeBase64(uint8_t* output, const char* text) {
    if (text == nullptr || text[0] == '\0' || text[1] == '\0' || text[2] == '\0') return 0;
    uint32_t count = 0;
    uint32_t phase = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        const int32_t v = condition_text_detail::Base64Value(static_cast<unsigned char>(*c));
        // A skipped character leaves `phase` alone, so padding and line breaks do not disturb the
        // grouping.
        if (v < 0) continue;
        uint8_t* current = output != nullptr ? output + count : nullptr;
        switch (phase) {
            case 0:
                // Six bits do not complete a byte, so `count` stays until the next character
                // supplies the other two.
                if (current) *current = static_cast<uint8_t>(v << 2);
                break;
            case 1:
                if (current) {
                    current[0] = static_cast<uint8_t>(current[0] | ((v >> 4) & 3));
                    current[1] = static_cast<uint8_t>(v << 4);
                }
                ++count;
                break;
            case 2:
                if (current) {
                    current[0] = static_cast<uint8_t>(current[0] | ((v >> 2) & 0xF));
                    current[1] = static_cast<uint8_t>(v << 6);
                }
                ++count;
                break;
            default:
                if (current) current[0] = static_cast<uint8_t>(current[0] | (v & 0x3F));
                ++count;
                break;
        }
        phase = (phase + 1) & 3;
    }
    return count;
}

uint32_t Base64DecodedSize(const char* text) {
    return DecodeBase64(nullptr, text);
}

uint32_t DecodeBase64Into(uint8_t* output, const char* text) {
    // DecodeBase64 would answer a null output with the size; here it has to mean that nothing was
    // decoded.
    return output != nullptr ? DecodeBase64(output, text) : 0;
}

ConditionBuffer* DecodeConditionText(void* output, char* text) {
    if (output == nullptr || text == nullptr) return nullptr;
    auto* out = static_cast<uint8_t*>(output);
    const auto* in = reinterpret_cast<const uint8_t*>(text);
    // 0xFF is no Base64 character, so as a first byte it can mark a text that failed before.
    if (in[0] == 0xFF) return nullptr;
    // A zero first byte is an empty text or a buffer already decoded. It can only be handed back
    // in place, since a separate output has received nothing.
    if (in[0] == 0) return output == text ? reinterpret_cast<ConditionBuffer*>(out) : nullptr;
    if (in[1] == 0) {
        out[0] = 0xFF;
        out[1] = 0xFF;
        return nullptr;
    }
    const uint32_t count = DecodeBase64(out, text);
    // Six bytes are the least that hold the three header bytes and a block's own length and unit
    // byte.
    if (count < 6) {
        out[0] = 0xFF;
        out[1] = 0x00;
        return nullptr;
    }
    // The header's length covers what follows its three bytes and replaces the two decoded there,
    // low byte first, unlike the lengths inside the code. 20 decoded bytes store 17 as 0x11 0x00.
    const uint32_t length = count - 3;
    out[1] = static_cast<uint8_t>(length & 0xFF);
    out[2] = static_cast<uint8_t>((length >> 8) & 0xFF);
    return reinterpret_cast<ConditionBuffer*>(out);
}

bool IsConditionWellFormed(const ConditionBuffer* condition) {
    if (condition == nullptr || condition->kind != 0) return false;
    // A stored length of 32768 or more turns negative here and fails the size test in BlockFits.
    const int32_t length = static_cast<int16_t>(condition->GetLength());
    return condition_text_detail::BlockFits(condition->code, length, 0);
}

// Decodes the string in place, so `text` must be writable, and its first byte then tells later
// calls what happened. Null means there is no condition to evaluate, which differs from
// kNeverHolds.
const ConditionBuffer* ReadRecordCondition(char* text, const char* end, const char* where) {
    using namespace condition_text_detail;
    if (text == nullptr) return nullptr;
    const auto first = static_cast<uint8_t>(text[0]);
    if (first == 0xFF) return &kNeverHolds;  // failed and reported when first read
    if (first == 0) {
        // Either an empty text (the record holds) or a condition decoded in place when another
        // record sharing the string was read: only a well-formed buffer inside the block counts.
        if (end == nullptr || end - text < 6) return nullptr;
        const auto* buffer = reinterpret_cast<const ConditionBuffer*>(text);
        const int32_t length = static_cast<int16_t>(buffer->GetLength());
        // The stored length must fit behind the three header bytes: with 20 bytes up to `end`, at
        // most 17.
        if (length < 3 || length > end - text - 3) return nullptr;
        return IsConditionWellFormed(buffer) ? buffer : nullptr;
    }
    char shown[48];
    // Copied before decoding, which overwrites the text the message has to show; anything past 47
    // characters is cut.
    std::snprintf(shown, sizeof shown, "%s", text);
    const ConditionBuffer* decoded = DecodeConditionText(text, text);
    if (decoded != nullptr && IsConditionWellFormed(decoded)) return decoded;
    text[0] = static_cast<char>(0xFF);  // a later read of the same string gives up at once
    std::fprintf(stderr, "condition: %s: \"%s\" is not a valid condition; it never holds\n",
                 where != nullptr ? where : "?", shown);
    return &kNeverHolds;
}

}  // namespace vesk
