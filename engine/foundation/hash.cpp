// Run-time CRC-32 over buffers and texts, bit for bit the table form of hash.h. Long runs fold
// 64 bytes per step with carry-less multiplication when the processor has it; shorter runs and
// the remainder go eight bytes per step through eight derived tables. Pure functions: no
// allocation, no locking, any thread.
#include "engine/foundation/hash.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VARO_CRC_CLMUL 1
#endif

namespace varo {
namespace crc_detail {

// Table t holds the effect of a byte followed by t zero bytes, so eight bytes can be folded in
// one step of eight look-ups.
consteval std::array<std::array<uint32_t, 256>, 8> MakeSliceTables() {
    std::array<std::array<uint32_t, 256>, 8> tables{};
    tables[0] = kCrcTable;
    for (uint32_t i = 0; i < 256; ++i) {
        for (int t = 1; t < 8; ++t) {
            const uint32_t prev = tables[t - 1][i];
            tables[t][i] = (prev >> 8) ^ kCrcTable[prev & 0xFFu];
        }
    }
    return tables;
}
constexpr std::array<std::array<uint32_t, 256>, 8> kSliceTables = MakeSliceTables();

uint32_t RunSlices(uint32_t c, const uint8_t* p, size_t length) {
    const auto& t = kSliceTables;
    while (length >= 8) {
        uint32_t lo;
        uint32_t hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        lo ^= c;  // little-endian: the running value meets the first four bytes
        c = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^ t[4][lo >> 24] ^
            t[3][hi & 0xFFu] ^ t[2][(hi >> 8) & 0xFFu] ^ t[1][(hi >> 16) & 0xFFu] ^ t[0][hi >> 24];
        p += 8;
        length -= 8;
    }
    while (length-- != 0) c = CrcStep(c, *p++);
    return c;
}

#ifdef VARO_CRC_CLMUL
// Folding constants for the reflected polynomial: x^(4*128+32), x^(4*128-32), x^(128+32),
// x^(128-32) and x^64 modulo P, bit-reflected and shifted for the 64-bit products, then the
// reflected polynomial and its Barrett quotient.
constexpr uint64_t kFold4Lo = 0x154442BD4u, kFold4Hi = 0x1C6E41596u;
constexpr uint64_t kFold1Lo = 0x1751997D0u, kFold1Hi = 0x0CCAA009Eu;
constexpr uint64_t kFold64 = 0x163CD6124u;
constexpr uint64_t kPoly = 0x1DB710641u, kBarrett = 0x1F7011641u;

__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i x, __m128i k) {
    return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

// The running value over `length` bytes, length a multiple of 16 and at least 64.
__attribute__((target("pclmul,sse4.1"))) uint32_t RunFolded(uint32_t c, const uint8_t* p, size_t length) {
    const auto load = [](const uint8_t* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
    __m128i x0 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(c)));
    __m128i x1 = load(p + 16);
    __m128i x2 = load(p + 32);
    __m128i x3 = load(p + 48);
    p += 64;
    length -= 64;
    const __m128i k4 = _mm_set_epi64x(static_cast<long long>(kFold4Hi), static_cast<long long>(kFold4Lo));
    while (length >= 64) {
        x0 = _mm_xor_si128(Fold(x0, k4), load(p));
        x1 = _mm_xor_si128(Fold(x1, k4), load(p + 16));
        x2 = _mm_xor_si128(Fold(x2, k4), load(p + 32));
        x3 = _mm_xor_si128(Fold(x3, k4), load(p + 48));
        p += 64;
        length -= 64;
    }
    const __m128i k1 = _mm_set_epi64x(static_cast<long long>(kFold1Hi), static_cast<long long>(kFold1Lo));
    __m128i x = _mm_xor_si128(Fold(x0, k1), x1);
    x = _mm_xor_si128(Fold(x, k1), x2);
    x = _mm_xor_si128(Fold(x, k1), x3);
    while (length >= 16) {
        x = _mm_xor_si128(Fold(x, k1), load(p));
        p += 16;
        length -= 16;
    }
    // 128 bits to 64, then to 32 by Barrett reduction.
    const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
    x = _mm_xor_si128(_mm_clmulepi64_si128(x, k1, 0x10), _mm_srli_si128(x, 8));
    const __m128i k64 = _mm_set_epi64x(0, static_cast<long long>(kFold64));
    x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, mask32), k64, 0x00), _mm_srli_si128(x, 4));
    const __m128i barrett = _mm_set_epi64x(static_cast<long long>(kBarrett), static_cast<long long>(kPoly));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, mask32), barrett, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), barrett, 0x00);
    return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(t, x), 1));
}

bool HasClmul() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    }();
    return has;
}
#endif

// Continues the internal (uncomplemented) CRC value over `length` bytes.
uint32_t RunCrc32(uint32_t running, const void* data, size_t length) {
    const auto* p = static_cast<const uint8_t*>(data);
#ifdef VARO_CRC_CLMUL
    if (length >= 64 && HasClmul()) {
        const size_t folded = length & ~size_t{15};
        running = RunFolded(running, p, folded);
        p += folded;
        length -= folded;
    }
#endif
    return RunSlices(running, p, length);
}

}  // namespace crc_detail

using crc_detail::RunCrc32;

uint32_t CalcNameCrc(const char* name, uint32_t position, uint32_t running) {
    const char* text = name + position;
    return RunCrc32(running, text, std::strlen(text));
}

uint32_t CalcNameHash(const char* name) {
    if (name[0] == 0) return 0;
    return ~RunCrc32(0xFFFFFFFFu, name, std::strlen(name));
}

uint32_t* CalcCrc32(uint32_t* out, const char* text) {
    *out = ~RunCrc32(0xFFFFFFFFu, text, std::strlen(text));
    return out;
}

uint32_t* CalcCrc32Buffer(uint32_t* out, const void* data, uint32_t length, const uint32_t* previous) {
    *out = ~RunCrc32(~*previous, data, length);
    return out;
}

}  // namespace varo
