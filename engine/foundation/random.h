// Random number generators behind one interface: CRand (MT19937 with rejection sampling and a
// draw count, seeded unpredictably at construction) and CPseudoRand (xorshift128 whose sequence
// is fixed by a 32-bit seed). Instances share nothing; one thread uses an instance at a time.
// Float draws lie in [0, 1] with both ends reachable.
#pragma once

#include <cstdint>

namespace varo {

class IRand {
public:
    virtual ~IRand() = default;
    virtual void Seed(uint32_t seed) { (void)seed; }
    virtual void Advance() {}
    // Uniform in [0, n); the raw 32-bit word when n is 0.
    virtual uint32_t Rand(uint32_t n) = 0;
    virtual float RandFloat() = 0;
    virtual uint32_t GetDrawCount() const = 0;
};

class CRand final : public IRand {
public:
    static constexpr uint32_t kStateWords = 624;
    static constexpr uint32_t kDefaultSeed = 5489;

    // Seeds with 5489, then again from the random-device source: every instance starts
    // somewhere unpredictable. Call Seed for a repeatable sequence.
    CRand();

    void Seed(uint32_t seed) override;
    uint32_t Rand(uint32_t n) override;
    float RandFloat() override;
    uint32_t GetDrawCount() const override { return m_drawCount; }

    // The next tempered engine word (no draw counted): the raw MT19937 output.
    uint32_t NextWord();

private:
    void Regenerate();

    uint32_t m_state[kStateWords];
    uint32_t m_index = kStateWords;
    uint32_t m_wordMask = 0xFFFFFFFFu;
    uint32_t m_drawCount = 0;
    // The last range drawn from, kept with its reciprocal and its rejection bound: callers draw
    // from one range many times in a row, and the hit path needs no division.
    uint32_t m_rangeN = 0;
    uint64_t m_rangeReciprocal = 0;
    uint64_t m_rangeBound = 0;
};

class CPseudoRand final : public IRand {
public:
    // The state the seed expansion gives for seed 1 (and seed 0).
    static constexpr uint32_t kInitX = 0x6C078966u;
    static constexpr uint32_t kInitY = 0xDD5254A5u;
    static constexpr uint32_t kInitZ = 0xB9523B81u;
    static constexpr uint32_t kInitW = 0x03DF95B3u;

    CPseudoRand() = default;
    explicit CPseudoRand(uint32_t seed) { Seed(seed); }

    void Seed(uint32_t seed) override;
    void Advance() override;
    // Plain modulo of the newest word (no rejection).
    uint32_t Rand(uint32_t n) override;
    // Low 24 bits of the newest word scaled so that 0xFFFFFF gives exactly 1.0.
    float RandFloat() override;
    uint32_t GetDrawCount() const override { return 0; }

private:
    uint32_t m_x = kInitX;
    uint32_t m_y = kInitY;
    uint32_t m_z = kInitZ;
    uint32_t m_w = kInitW;
    friend struct PseudoRandPeek;  // read accessors only tests use
};

// Where CRand takes its unpredictable 32-bit construction seed. Null restores the operating
// system's random device. Returns the previous source (null for the default).
using RandomSeedSourceFn = uint32_t (*)();
RandomSeedSourceFn SetRandomSeedSource(RandomSeedSourceFn source);

}  // namespace varo
