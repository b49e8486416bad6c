// The field environment effects over plain environment records: an effect set larger than the
// preload table, the emitter ring that overwrites its oldest slot, timed effects that fire once
// per interval and keep the rest (and stop counting while their running bit is clear).
#include "game/map/field_env_effects.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/random.h"

namespace vesk {
namespace {

class FieldEnvEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_effects.SetRandom(&m_random);
        for (uint32_t i = 0; i < 18; ++i) {
            FieldEnvEffectSetEntry entry;
            entry.kind = kFieldEnvKindEmitter;
            entry.effectId = 100 + i;
            entry.interval[0] = 1.0f;
            m_entries.push_back(entry);
        }
        m_set = {0x5E7, m_entries.data(), static_cast<uint32_t>(m_entries.size())};
        m_timed.effectId = 7;
        m_timed.interval = 0.5f;
        m_timed.samples = &m_sample;
        m_timed.sampleCount = 1;
        m_record.effectSetId = 0x5E7;
        m_record.hasTimedEffects = 1;
        m_record.timed = &m_timed;
        m_record.timedCount = 1;
        m_records[0] = &m_record;
        m_effects.SetSource({m_records, 1, &m_set, 1});
    }

    varo::CPseudoRand m_random{42};
    std::vector<FieldEnvEffectSetEntry> m_entries;
    FieldEnvEffectSet m_set;
    FieldEnvSample m_sample;
    FieldEnvTimedEffect m_timed;
    FieldEnvRecord m_record;
    const FieldEnvRecord* m_records[1] = {};
    FieldEnvEffects m_effects;
};

TEST_F(FieldEnvEffectsTest, TheFirstSeventeenEntriesArePreloadedAndTheRingWraps) {
    const uint32_t reports = varo::GetBadDataReportCount();
    m_effects.Set(0);
    EXPECT_EQ(varo::GetBadDataReportCount(), reports + 1);
    for (uint32_t i = 0; i < FieldEnvEffects::kPreloads; ++i) EXPECT_EQ(m_effects.GetPreload(i), 100 + i);
    EXPECT_EQ(m_effects.GetTimerCount(), 1u);
    m_effects.Start();
    // 18 emitters through a ring of 16: the 17th and 18th overwrote slots 0 and 1.
    EXPECT_EQ(m_effects.GetAreaSlot(0).entryPosition, 16u);
    EXPECT_EQ(m_effects.GetAreaSlot(1).entryPosition, 17u);
    EXPECT_EQ(m_effects.GetAreaSlot(2).entryPosition, 2u);
    EXPECT_EQ(m_effects.GetAreaRing(), 2u);
    // An unknown index, or -1, names no entry.
    EXPECT_EQ(m_effects.GetEntry(1), nullptr);
    EXPECT_EQ(m_effects.GetEntry(-1), nullptr);
}

TEST_F(FieldEnvEffectsTest, TimedEffectsFireOnceAndKeepTheRest) {
    m_effects.Set(0);
    m_effects.Update(1.7f);
    EXPECT_FLOAT_EQ(m_effects.GetTimer(0).elapsed, 0.2f);
    // Running bit 0 clear: the timers stand still.
    m_effects.SetRunning(false, 1);
    m_effects.Update(5.0f);
    EXPECT_FLOAT_EQ(m_effects.GetTimer(0).elapsed, 0.2f);
    m_effects.SetRunning(true, 1);
    m_effects.Update(0.1f);
    EXPECT_FLOAT_EQ(m_effects.GetTimer(0).elapsed, 0.3f);
    // A frame without time does nothing.
    m_effects.Update(0.0f);
    EXPECT_FLOAT_EQ(m_effects.GetTimer(0).elapsed, 0.3f);
    m_effects.Reset();
    EXPECT_EQ(m_effects.GetIndex(), -1);
    EXPECT_EQ(m_effects.GetTimerCount(), 0u);
    EXPECT_EQ(m_effects.GetPreload(0), 0u);
}

}  // namespace
}  // namespace vesk
