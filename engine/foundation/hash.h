// Name hash: every name the engine compares is reduced to the standard CRC-32 (IEEE 802.3,
// reflected polynomial 0xEDB88320, initial all ones, final complement) of its bytes, exactly,
// because data files store these values. Fixed names hash at compile time ("Name"_h); names
// read from data hash once when read (CalcCrc32). Hash 0 is the empty name and means "none".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace varo {

namespace crc_detail {
consteval std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : (c >> 1);
        table[i] = c;
    }
    return table;
}
}  // namespace crc_detail

// The one CRC table: entry i is the reflected remainder of byte i.
inline constexpr std::array<uint32_t, 256> kCrcTable = crc_detail::MakeTable();

// Feeds bytes into a running (internal, uncomplemented) CRC value.
constexpr uint32_t CrcStep(uint32_t running, uint8_t byte) {
    return (running >> 8) ^ kCrcTable[(running ^ byte) & 0xFFu];
}

// CRC-32 of a byte range, usable in constant expressions.
constexpr uint32_t ConstCrc32(std::string_view text) {
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : text) c = CrcStep(c, static_cast<uint8_t>(ch));
    return ~c;
}

// A name hash. Converts to its 32-bit value so it compares with hashes stored in data.
struct hash32 {
    uint32_t value = 0;

    constexpr hash32() = default;
    constexpr explicit hash32(uint32_t v) : value(v) {}
    constexpr operator uint32_t() const { return value; }
    constexpr bool IsNone() const { return value == 0; }
    friend constexpr bool operator==(hash32 a, hash32 b) { return a.value == b.value; }
    friend constexpr auto operator<=>(hash32 a, hash32 b) { return a.value <=> b.value; }
};

// Fixed names: "ErrorCode_Env_MemoryAlloc"_h is computed by the compiler, never at run time.
// clang 14 leaves an immediate function used inside a template or a default argument uncomputed
// (a link error, or "cannot take address"), so there it is an ordinary constant-expression
// function: the same value, still folded wherever a constant is needed.
#if defined(__clang__) && __clang_major__ < 17
#define VARO_NAME_LITERAL constexpr
#else
#define VARO_NAME_LITERAL consteval
#endif
VARO_NAME_LITERAL hash32 operator""_h(const char* text, std::size_t length) {
    return hash32(ConstCrc32(std::string_view(text, length)));
}

// Name hash of a zero-terminated string; 0 for the empty string.
uint32_t CalcNameHash(const char* name);

// Continues the internal CRC value `running` over `name` from byte offset `position` up to the
// terminator, without the final complement.
uint32_t CalcNameCrc(const char* name, uint32_t position, uint32_t running);

// Writes the CRC-32 of the zero-terminated text into *out and returns out.
uint32_t* CalcCrc32(uint32_t* out, const char* text);

// Writes the CRC-32 of `length` bytes at `data` (zero bytes included) continuing from the
// finished CRC in *previous (0 starts a new CRC) into *out and returns out.
uint32_t* CalcCrc32Buffer(uint32_t* out, const void* data, uint32_t length, const uint32_t* previous);

// Convenience for run-time names.
inline hash32 HashName(const char* name) {
    return hash32(CalcNameHash(name));
}
inline hash32 HashName(std::string_view name) {
    uint32_t zero = 0, out = 0;
    CalcCrc32Buffer(&out, name.data(), static_cast<uint32_t>(name.size()), &zero);
    return hash32(out);
}

}  // namespace varo
