// Condition texts for table fixtures: the Base64 text of a decoded condition whose code pushes
// one integer (the condition holds when it is not 0), or calls one predicate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vesk::test {

inline std::string Base64Text(const std::vector<uint8_t>& bytes) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = uint32_t{bytes[i]} << 16;
        if (i + 1 < bytes.size()) n |= uint32_t{bytes[i + 1]} << 8;
        if (i + 2 < bytes.size()) n |= bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

// {kind 0, u16 length, block {u16 length BE, 1 unit, push s32 value}}.
inline std::string ConditionTextPushing(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    const std::vector<uint8_t> block = {0, 6, 1, 50, static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                                        static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    std::vector<uint8_t> buffer = {0, static_cast<uint8_t>(block.size()), 0};
    buffer.insert(buffer.end(), block.begin(), block.end());
    return Base64Text(buffer);
}

// {kind 0, u16 length, block {u16 length BE, 1 unit, call the predicate of `nameHash`}}: holds
// when the predicate answers a value that is not 0.
inline std::string ConditionTextCalling(uint32_t nameHash) {
    const uint32_t h = nameHash;
    const std::vector<uint8_t> block = {0,
                                        6,
                                        1,
                                        53,
                                        static_cast<uint8_t>(h >> 24),
                                        static_cast<uint8_t>(h >> 16),
                                        static_cast<uint8_t>(h >> 8),
                                        static_cast<uint8_t>(h)};
    std::vector<uint8_t> buffer = {0, static_cast<uint8_t>(block.size()), 0};
    buffer.insert(buffer.end(), block.begin(), block.end());
    return Base64Text(buffer);
}

}  // namespace vesk::test
