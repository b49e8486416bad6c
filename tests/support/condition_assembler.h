// A test-side assembler of conditions, as the compiler of conditions writes them (the program
// itself has none): opcodes and literals into blocks with their big-endian lengths and unit
// counts, blocks into a decoded buffer, and buffers into the Base64 text the tables store.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/condition_text.h"

namespace vesk::test {

using CondBytes = std::vector<uint8_t>;

inline CondBytes CondCat(std::initializer_list<CondBytes> parts) {
    CondBytes out;
    for (const CondBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
inline CondBytes CondBe32(uint32_t v) {
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
            static_cast<uint8_t>(v)};
}
// A block of `units` units around `body`.
inline CondBytes CondBlock(int units, const CondBytes& body) {
    const size_t length = body.size() + 1;
    return CondCat(
        {{static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), static_cast<uint8_t>(units)}, body});
}
inline CondBytes CondInt(int32_t v) {
    return CondCat({{50}, CondBe32(static_cast<uint32_t>(v))});
}
inline CondBytes CondFloat(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return CondCat({{51}, CondBe32(bits)});
}
inline CondBytes CondOp(uint8_t op) {
    return {op};
}
inline CondBytes CondGroup(const CondBytes& block) {
    return CondCat({{40}, block});
}
// A call of the predicate `name` with its argument block (one group per argument, each a
// literal of two units); a call without arguments gets an empty argument block.
inline CondBytes CondCall(const char* name, const std::vector<CondBytes>& arguments) {
    CondBytes body;
    for (const CondBytes& a : arguments) body = CondCat({body, CondGroup(CondBlock(2, a))});
    return CondCat({{53}, CondBe32(varo::CalcNameHash(name)), CondBlock(static_cast<int>(arguments.size()), body)});
}
// The same with integer arguments.
inline CondBytes CondCallInts(const char* name, std::initializer_list<int32_t> arguments) {
    std::vector<CondBytes> literals;
    for (int32_t a : arguments) literals.push_back(CondInt(a));
    return CondCall(name, literals);
}
// A decoded buffer {kind, little-endian length, block}.
inline CondBytes CondBuffer(const CondBytes& block, uint8_t kind = 0) {
    return CondCat({{kind, static_cast<uint8_t>(block.size()), static_cast<uint8_t>(block.size() >> 8)}, block});
}
// The top-level block of one instruction of `units` units (a call is 2).
inline CondBytes CondCode(int units, const CondBytes& body) {
    return CondBuffer(CondBlock(units, body));
}
inline std::string CondText(const CondBytes& buffer) {
    return Base64Text(buffer);
}

}  // namespace vesk::test
