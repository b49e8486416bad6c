// MT19937 and xorshift128 generators. The Mersenne twister is the standard one (624 words,
// offset 397, matrix 0x9908B0DF, standard tempering) so a seed reproduces std::mt19937 exactly.
#include "engine/foundation/random.h"

#include <atomic>
#include <cstring>
#include <random>

namespace varo {

namespace random_detail {
std::atomic<RandomSeedSourceFn> g_seedSource{nullptr};

uint32_t ReadRandomDevice() {
    std::random_device device;
    return static_cast<uint32_t>(device());
}

constexpr uint32_t kMiddleOffset = 397;
constexpr uint32_t kMatrixA = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;
// The double nearest 1 / (2^32 - 1): a full word maps to exactly 1.0f.
constexpr double kWordToUnit = 2.3283064370807974e-10;
}  // namespace random_detail

RandomSeedSourceFn SetRandomSeedSource(RandomSeedSourceFn source) {
    return random_detail::g_seedSource.exchange(source);
}

CRand::CRand() {
    Seed(kDefaultSeed);
    const RandomSeedSourceFn source = random_detail::g_seedSource.load();
    Seed(source != nullptr ? source() : random_detail::ReadRandomDevice());
}

void CRand::Seed(uint32_t seed) {
    m_drawCount = 0;
    m_state[0] = seed;
    for (uint32_t i = 1; i < kStateWords; ++i) {
        const uint32_t prev = m_state[i - 1];
        m_state[i] = 1812433253u * (prev ^ (prev >> 30)) + i;
    }
    m_index = kStateWords;
}

void CRand::Regenerate() {
    using namespace random_detail;
    // Three runs so that no index needs a modulo: words whose partner lies ahead of them, words
    // whose partner wrapped to the regenerated start, and the last word.
    auto twist = [](uint32_t upper, uint32_t lower, uint32_t far) {
        const uint32_t y = (upper & kUpperMask) | (lower & kLowerMask);
        return far ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
    };
    constexpr uint32_t kSplit = kStateWords - kMiddleOffset;
    uint32_t i = 0;
    for (; i < kSplit; ++i) m_state[i] = twist(m_state[i], m_state[i + 1], m_state[i + kMiddleOffset]);
    for (; i < kStateWords - 1; ++i) m_state[i] = twist(m_state[i], m_state[i + 1], m_state[i - kSplit]);
    m_state[i] = twist(m_state[i], m_state[0], m_state[kMiddleOffset - 1]);
    m_index = 0;
}

uint32_t CRand::NextWord() {
    if (m_index >= kStateWords) Regenerate();
    uint32_t y = m_state[m_index++];
    y ^= (y >> 11) & m_wordMask;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

uint32_t CRand::Rand(uint32_t n) {
    ++m_drawCount;
    if (n == 0) return NextWord();
    if (n == 1) return 0;
    if (n != m_rangeN) {
        // A word r is kept when r / n < (2^32 - 1) / n, that is when r < that quotient times n;
        // when n divides 2^32 every word is unbiased and kept.
        const uint32_t limit = 0xFFFFFFFFu / n;
        const bool exact = 0xFFFFFFFFu % n == n - 1;
        m_rangeN = n;
        m_rangeBound = exact ? uint64_t{1} << 32 : uint64_t{limit} * n;
        // r % n as the high word of (frac(r / n) scaled to 64 bits) * n: exact for every 32-bit
        // r and n >= 2.
        m_rangeReciprocal = 0xFFFFFFFFFFFFFFFFull / n + 1;
    }
    for (;;) {
        const uint32_t r = NextWord();
        if (r < m_rangeBound) {
            __extension__ using Wide = unsigned __int128;
            const uint64_t fraction = m_rangeReciprocal * r;
            return static_cast<uint32_t>((static_cast<Wide>(fraction) * n) >> 64);
        }
    }
}

float CRand::RandFloat() {
    ++m_drawCount;
    return static_cast<float>(static_cast<double>(NextWord()) * random_detail::kWordToUnit);
}

void CPseudoRand::Seed(uint32_t seed) {
    m_x = kInitX;
    m_y = kInitY;
    m_z = kInitZ;
    m_w = kInitW;
    if (seed == 0) return;
    m_x = 1812433253u * (seed ^ (seed >> 30)) + 1u;
    m_y = 1812433253u * (m_x ^ (m_x >> 30)) + 2u;
    m_z = 1812433253u * (m_y ^ (m_y >> 30)) + 3u;
}

void CPseudoRand::Advance() {
    const uint32_t t = m_x ^ (m_x << 11);
    m_x = m_y;
    m_y = m_z;
    m_z = m_w;
    m_w = m_w ^ (m_w >> 19) ^ t ^ (t >> 8);
}

uint32_t CPseudoRand::Rand(uint32_t n) {
    Advance();
    return n != 0 ? m_w % n : m_w;
}

float CPseudoRand::RandFloat() {
    Advance();
    uint32_t bits = 0x33800001u;  // 1/16777215 rounded up
    float scale;
    std::memcpy(&scale, &bits, sizeof scale);
    return static_cast<float>(m_w & 0xFFFFFFu) * scale;
}

}  // namespace varo
