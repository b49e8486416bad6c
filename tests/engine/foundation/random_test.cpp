#include "engine/foundation/random.h"
#include "tests/support/peek/engine/foundation/random_peek.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace varo {
namespace {

// The reference draw of Rand(n): rejection of the biased top words, on the standard engine.
uint32_t ReferenceRand(std::mt19937& mt, uint32_t n) {
    if (n == 0) return static_cast<uint32_t>(mt());
    if (n == 1) return 0;
    for (;;) {
        const uint32_t r = static_cast<uint32_t>(mt());
        if (0xFFFFFFFFu % n == n - 1 || r / n < 0xFFFFFFFFu / n) return r % n;
    }
}

TEST(CRandTest, SeededSequenceIsStandardMt19937) {
    for (uint32_t seed : {5489u, 0u, 1u, 0xDEADBEEFu}) {
        CRand rand;
        rand.Seed(seed);
        std::mt19937 reference(seed);
        // 2000 draws cross the block regeneration at 624 three times.
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(rand.Rand(0), reference()) << "seed " << seed << " draw " << i;
    }
    // The 10000th output of the default seed is fixed by the C++ standard.
    CRand rand;
    rand.Seed(CRand::kDefaultSeed);
    for (int i = 0; i < 9999; ++i) rand.NextWord();
    EXPECT_EQ(rand.NextWord(), 4123659995u);
}

TEST(CRandTest, RangesRejectOnlyBiasedWords) {
    for (uint32_t n : {2u, 3u, 6u, 7u, 100u, 1000003u, 0x80000000u, 0x80000001u, 0xFFFFFFFFu}) {
        CRand rand;
        rand.Seed(77);
        std::mt19937 reference(77);
        for (int i = 0; i < 500; ++i) {
            const uint32_t r = rand.Rand(n);
            ASSERT_LT(r, n);
            ASSERT_EQ(r, ReferenceRand(reference, n)) << "n " << n << " draw " << i;
        }
    }
    // A power of two never rejects: one engine word per draw.
    CRand rand;
    rand.Seed(5);
    std::mt19937 reference(5);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(rand.Rand(0x80000000u), reference() % 0x80000000u);
}

TEST(CRandTest, AlternatingRangesMatchTheReferenceDrawForDraw) {
    // Each range switch renews the kept reciprocal and bound; repeats reuse them.
    const uint32_t ranges[] = {97u, 98u, 98u, 2u, 0xFFFFFFFFu, 0xFFFFFFFEu, 3u, 1u, 0x80000001u,
                               65536u, 65537u, 0u, 0x7FFFFFFFu, 5u, 5u, 1000003u, 4u};
    CRand rand;
    rand.Seed(1234);
    std::mt19937 reference(1234);
    for (int round = 0; round < 400; ++round) {
        for (uint32_t n : ranges) {
            const uint32_t r = rand.Rand(n);
            ASSERT_EQ(r, ReferenceRand(reference, n)) << "n " << n << " round " << round;
            if (n > 1) ASSERT_LT(r, n);
        }
    }
    // A fresh generator draws the same whatever range the other one kept.
    CRand other;
    other.Seed(1234);
    std::mt19937 again(1234);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(other.Rand(98u), ReferenceRand(again, 98u));
}

TEST(CRandTest, RandOfOneConsumesNothingButCounts) {
    CRand rand;
    rand.Seed(9);
    std::mt19937 reference(9);
    EXPECT_EQ(rand.Rand(1), 0u);
    EXPECT_EQ(rand.Rand(1), 0u);
    EXPECT_EQ(rand.GetDrawCount(), 2u);
    EXPECT_EQ(rand.Rand(0), reference());
}

TEST(CRandTest, DrawCountCountsRandAndRandFloatAndResetsOnSeed) {
    CRand rand;
    EXPECT_EQ(rand.GetDrawCount(), 0u);  // construction seeds twice but draws nothing
    rand.Rand(10);
    rand.RandFloat();
    rand.Rand(0);
    EXPECT_EQ(rand.GetDrawCount(), 3u);
    rand.Seed(1);
    EXPECT_EQ(rand.GetDrawCount(), 0u);
}

TEST(CRandTest, RandFloatIsWordOverTwoPow32MinusOne) {
    CRand rand;
    rand.Seed(1234);
    std::mt19937 reference(1234);
    for (int i = 0; i < 1000; ++i) {
        const float f = rand.RandFloat();
        ASSERT_EQ(f, static_cast<float>(static_cast<double>(reference()) * 2.3283064370807974e-10));
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    // The top word reaches exactly 1.0.
    EXPECT_EQ(static_cast<float>(4294967295.0 * 2.3283064370807974e-10), 1.0f);
}

TEST(CRandTest, ConstructionTakesItsSeedFromTheSeedSource) {
    RandomSeedSourceFn previous = SetRandomSeedSource([]() -> uint32_t { return 4242; });
    CRand rand;
    SetRandomSeedSource(previous);
    std::mt19937 reference(4242);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(rand.Rand(0), reference());
}

std::vector<uint32_t> PseudoWords(CPseudoRand rand, int n) {
    std::vector<uint32_t> words;
    for (int i = 0; i < n; ++i) words.push_back(rand.Rand(0));
    return words;
}

TEST(CPseudoRandTest, SeedZeroAndOneGiveTheConstructionState) {
    CPseudoRand fresh;
    CPseudoRand zero(0);
    CPseudoRand one(1);
    EXPECT_EQ(PseudoWords(fresh, 50), PseudoWords(zero, 50));
    EXPECT_EQ(PseudoWords(fresh, 50), PseudoWords(one, 50));
    EXPECT_NE(PseudoWords(fresh, 50), PseudoWords(CPseudoRand(2), 50));
}

TEST(CPseudoRandTest, FirstStepOfTheConstructionState) {
    // t = x ^ (x << 11); w' = w ^ (w >> 19) ^ t ^ (t >> 8), computed by hand for the start words.
    const uint32_t x = 0x6C078966u, w = 0x03DF95B3u;
    const uint32_t t = x ^ (x << 11);
    CPseudoRand rand;
    EXPECT_EQ(rand.Rand(0), w ^ (w >> 19) ^ t ^ (t >> 8));
    EXPECT_EQ(rand.Rand(7), varo::PseudoRandPeek::GetW(rand) % 7);
}

TEST(CPseudoRandTest, SameSeedSameSequencesAndNoDrawCount) {
    CPseudoRand a(987654), b(987654);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(a.Rand(1000), b.Rand(1000));
        const float fa = a.RandFloat();
        ASSERT_EQ(fa, b.RandFloat());
        ASSERT_GE(fa, 0.0f);
        ASSERT_LE(fa, 1.0f);
    }
    EXPECT_EQ(a.GetDrawCount(), 0u);
    a.Advance();
    EXPECT_NE(a.Rand(0), b.Rand(0));  // Advance is one extra step
}

TEST(CPseudoRandTest, RandFloatReachesOneWhenTheLow24BitsAreSet) {
    const uint32_t bits = 0x33800001u;
    float scale;
    std::memcpy(&scale, &bits, sizeof scale);
    EXPECT_EQ(static_cast<float>(0xFFFFFFu) * scale, 1.0f);
    // The scale is a little above 1/16777215, so the word below rounds to 1.0 as well.
    EXPECT_EQ(static_cast<float>(0xFFFFFEu) * scale, 1.0f);
    EXPECT_LT(static_cast<float>(0xFFFFFDu) * scale, 1.0f);
}

TEST(IRandTest, BaseSeedAndAdvanceDoNothingForCRand) {
    CRand rand;
    rand.Seed(3);
    std::mt19937 reference(3);
    rand.Advance();
    EXPECT_EQ(rand.Rand(0), reference());
}

}  // namespace
}  // namespace varo
