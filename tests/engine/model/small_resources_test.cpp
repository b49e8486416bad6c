// The motion-event, lip-sync and light probe resources: reading, dropping what does not fit,
// the crossing windows, the two-shape sample, and refusal of damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

#include "engine/config/cfg_format.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/res_lip_sync.h"
#include "engine/model/anime/res_mot_event.h"
#include "engine/model/res_sh_mesh.h"
#include "tests/engine/model/asset_test_support.h"
#include "tools/assetwriter/small_writers.h"
#include "tools/cfgwriter/writer.h"

namespace varo::test {
namespace {

class MotEventTest : public AssetTest {
protected:
    // The file as a load hands it over: taken on success, given back here on failure.
    bool Load(CResMotEvent& res, const cfgw::Writer& writer, uint8_t area) {
        const std::vector<uint8_t> image = writer.Build();
        void* data = Loaded(image);
        const bool ok = res.Setup(area, data, static_cast<uint32_t>(image.size()));
        if (!ok) Free(data);
        return ok;
    }
};

TEST_F(MotEventTest, ReadsMotionsEventsAndParameters) {
    cfgw::Writer w;
    w.Entry("COUNT").Int(2).Int(3).Int(2);
    w.Entry("MOT").Str("walk");
    w.Entry("EVENT").Float(0.0f).Float(0.5f).Str("step").Int(7).Float(1.5f);
    w.Entry("EVENT").Float(1.0f).Str("land").Str("se_land");
    w.Entry("MOT").Str("walk");  // listed already: it and its events are dropped
    w.Entry("EVENT").Float(0.2f).Str("lost");
    w.Entry("MOT").Str("run");
    w.Entry("EVENT").Float(0.25f).Str("kick");
    w.Entry("EVENT").Float(0.3f).Str("over");  // past the declared event count
    w.Entry("MOT").Str("swim");  // past the declared motion count
    w.Entry("EVENT").Float(0.4f).Str("splash");
    CResMotEvent res;
    ASSERT_TRUE(Load(res, w, kArea));
    EXPECT_TRUE(res.IsLoaded());
    EXPECT_EQ(res.GetHeaderWord(), 0x5645544Du);
    EXPECT_EQ(res.GetDataSize(), 0u);
    EXPECT_EQ(res.GetMotionCount(), 2u);
    const MOT_EVENT_MOTION* walk = res.FindMotion("walk"_h);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->eventCount, 2u);
    EXPECT_EQ(walk->earliestStart, 0u);
    EXPECT_EQ(walk->latestEnd, 0xFFFEu);
    const MOT_EVENT* step = res.FindEvent(walk, "step"_h);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->end, 32767u);
    ASSERT_EQ(step->paramCount, 2u);
    EXPECT_EQ(res.GetParams(*step)[0].type, 0u);
    EXPECT_EQ(res.GetParams(*step)[0].value.i, 7);
    EXPECT_EQ(res.GetParams(*step)[1].type, 2u);
    EXPECT_EQ(res.GetParams(*step)[1].value.f, 1.5f);
    const MOT_EVENT* land = res.FindEvent(walk, "land"_h);
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(land->start, 0xFFFEu);  // 1.0 is stored as 0xFFFE
    EXPECT_EQ(land->end, land->start);
    EXPECT_EQ(res.GetParams(*land)[0].type, 3u);
    EXPECT_STREQ(res.GetParams(*land)[0].value.s, "se_land");
    EXPECT_EQ(res.FindEvent(walk, "lost"_h), nullptr);
    const MOT_EVENT_MOTION* run = res.FindMotion("run"_h);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->eventCount, 1u);
    EXPECT_EQ(res.FindMotion("swim"_h), nullptr);
    res.Release();
    EXPECT_FALSE(res.IsLoaded());
}

TEST_F(MotEventTest, EventsWhoseParametersDoNotFitAreDropped) {
    cfgw::Writer w;
    w.Entry("COUNT").Int(1).Int(2).Int(1);  // room for max(64, 1 x 2) parameters
    w.Entry("MOT").Str("m");
    auto& big = w.Entry("EVENT").Float(0.1f).Str("big");
    for (int i = 0; i < 65; ++i) big.Int(i);
    w.Entry("EVENT").Float(0.2f).Str("small").Int(1);
    CResMotEvent res;
    ASSERT_TRUE(Load(res, w, kArea));
    const MOT_EVENT_MOTION* m = res.FindMotion("m"_h);
    EXPECT_EQ(res.FindEvent(m, "big"_h), nullptr);
    EXPECT_NE(res.FindEvent(m, "small"_h), nullptr);
}

TEST_F(MotEventTest, FilesWithoutUsableCountsLoadNothing) {
    struct Case {
        const char* what;
        std::function<void(cfgw::Writer&)> build;
    };
    const Case cases[] = {
        {"motion before the counts", [](cfgw::Writer& w) { w.Entry("MOT").Str("m"); w.Entry("COUNT").Int(1).Int(1); }},
        {"one count value", [](cfgw::Writer& w) { w.Entry("COUNT").Int(1); }},
        {"zero counts", [](cfgw::Writer& w) { w.Entry("COUNT").Int(0).Int(0); }},
        {"negative counts", [](cfgw::Writer& w) { w.Entry("COUNT").Int(-1).Int(4); }},
    };
    for (const Case& c : cases) {
        cfgw::Writer w;
        c.build(w);
        w.Entry("MOT").Str("late");
        w.Entry("EVENT").Float(0.5f).Str("e");
        CResMotEvent res;
        EXPECT_FALSE(Load(res, w, kArea)) << c.what;
        EXPECT_FALSE(res.IsLoaded()) << c.what;
    }
    std::string text = "COUNT 1, 1;\n";
    CResMotEvent res;
    EXPECT_FALSE(res.Setup(kArea, text.data(), static_cast<uint32_t>(text.size())));
    m_alloc.FailAfter(2);  // the file's copy and the rows, then the parameters fail
    cfgw::Writer w;
    w.Entry("COUNT").Int(1).Int(1);
    EXPECT_FALSE(Load(res, w, kArea));
    m_alloc.SetFailing(false);
}

TEST_F(MotEventTest, AStringTableStartingWithAZeroByteIsRefused) {
    // Such a table is not copied, so string parameters would point into the file, which Setup
    // gives back on success.
    cfgw::Writer w;
    w.Entry("COUNT").Int(1).Int(1).Int(8).Str("first");  // the table's first string, zeroed below
    w.Entry("MOT").Str("walk");
    w.Entry("EVENT").Float(0.5f).Str("land").Str("se_land");
    std::vector<uint8_t> image = w.Build();
    CfgBinHeader header;
    std::memcpy(&header, image.data(), sizeof header);
    ASSERT_NE(header.stringTableSize, 0u);
    image[header.stringTableOffset] = 0;
    const uint32_t reports = GetBadDataReportCount();
    void* data = Loaded(image);
    CResMotEvent res;
    const bool loaded = res.Setup(kArea, data, static_cast<uint32_t>(image.size()));
    if (loaded) {
        // Accepted, the parameter's text lies in the file just given back.
        const MOT_EVENT* land = res.FindEvent(res.FindMotion("walk"_h), "land"_h);
        ASSERT_NE(land, nullptr);
        EXPECT_STREQ(res.GetParams(*land)[0].value.s, "se_land");
    } else {
        Free(data);  // refused: the file stays the caller's
    }
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(res.IsLoaded());
    EXPECT_EQ(GetBadDataReportCount(), reports + 1);
}

TEST_F(MotEventTest, CollectsTheEventsAWindowCrosses) {
    cfgw::Writer w;
    w.Entry("COUNT").Int(2).Int(40);
    w.Entry("MOT").Str("m");
    for (const float t : {0.05f, 0.5f, 0.95f, 1.0f}) w.Entry("EVENT").Float(t).Str("at");
    w.Entry("EVENT").Float(0.6f).Float(0.7f).Str("span");
    w.Entry("MOT").Str("many");
    for (int i = 0; i < 33; ++i) w.Entry("EVENT").Float(0.5f).Float(0.6f).Str("e");
    CResMotEvent res;
    ASSERT_TRUE(Load(res, w, kArea));
    const MOT_EVENT_MOTION* m = res.FindMotion("m"_h);
    const MOT_EVENT* out[CResMotEvent::kMaxCollected];
    auto times = [&](float from, float to) {
        std::vector<uint16_t> starts;
        const uint32_t n = res.CollectEvents(out, m, from, to);
        for (uint32_t i = 0; i < n; ++i) starts.push_back(out[i]->start);
        return starts;
    };
    const uint16_t t05 = MotEventTime(0.05f), t50 = MotEventTime(0.5f), t95 = MotEventTime(0.95f);
    EXPECT_EQ(times(0.9f, 0.1f), (std::vector<uint16_t>{t05, t95, 0xFFFE}));  // wrapped
    EXPECT_EQ(times(0.4f, 0.5f), (std::vector<uint16_t>{}));  // the point at 0.5 is the next window's
    EXPECT_EQ(times(0.5f, 0.6f), (std::vector<uint16_t>{t50, MotEventTime(0.6f)}));  // the span starts at T
    EXPECT_EQ(times(0.9f, 1.0f), (std::vector<uint16_t>{t95, 0xFFFE}));
    EXPECT_EQ(times(0.65f, 0.66f), (std::vector<uint16_t>{MotEventTime(0.6f)}));  // inside a span
    EXPECT_EQ(times(0.1f, 0.2f), (std::vector<uint16_t>{}));
    EXPECT_EQ(res.CollectEvents(out, res.FindMotion("many"_h), 0.0f, 1.0f), 32u);
    EXPECT_EQ(res.CollectEvents(out, nullptr, 0.0f, 1.0f), 0u);
}

// ---- lip-sync ----

using LipSyncTest = AssetTest;

TEST_F(LipSyncTest, SamplesTheShapesAroundATime) {
    assetwriter::LipSyncSpec spec;
    spec.duration = 3.0f;
    spec.keys = {{1.0f, 0, 0}, {2.0f, 3, 32767}, {2.5f, 2, 16384}, {2.75f, 12, 5}, {3.0f, 1, 0}};
    auto bytes = assetwriter::WriteLipSync(spec).Emit(false, -1);
    CResLipSync lip;
    EXPECT_FALSE(lip.IsLoaded());
    EXPECT_EQ(lip.GetDataSize(), 112u);
    EXPECT_EQ(lip.GetHeaderWord(), 0u);
    ASSERT_TRUE(lip.SetData(kAreaNotOwned, bytes.data(), static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(lip.GetDuration(), 3.0f);
    struct Case {
        float time;
        uint8_t next, previous;
        float nextWeight;
    };
    const Case cases[] = {
        {0.5f, 0, 0, 1.0f},    // before the first key: the defaults
        {3.5f, 0, 0, 1.0f},    // after the last key
        {1.5f, 3, 0, 0.0f},    // the mouth waits after a closed key...
        {1.95f, 3, 0, 0.5f},   // ...until 0.1 s before the next
        {2.25f, 2, 3, 0.5f},   // plain blend
        {2.625f, 0, 2, 0.5f},  // shape 12 counts as shape 0
    };
    for (const Case& c : cases) {
        LIP_SYNC_SHAPE next, previous;
        lip.Sample(c.time, &next, &previous);
        EXPECT_EQ(next.shape, c.next) << c.time;
        EXPECT_EQ(previous.shape, c.previous) << c.time;
        EXPECT_NEAR(next.weight, c.nextWeight, 1e-5) << c.time;
        EXPECT_NEAR(previous.weight, c.time < 1.0f || c.time > 3.0f ? 0.0f : 1.0f - c.nextWeight, 1e-5) << c.time;
    }
    LIP_SYNC_SHAPE next, previous;
    lip.Sample(2.25f, &next, &previous);
    EXPECT_NEAR(next.intensity, 16384.0f / 32767.0f, 1e-6);
    EXPECT_EQ(previous.intensity, 1.0f);
    lip.Sample(2.625f, &next, &previous);
    EXPECT_EQ(next.intensity, 0.0f);
    lip.Release();
    EXPECT_FALSE(lip.IsLoaded());
}

TEST_F(LipSyncTest, RefusesFilesThatDoNotHoldTheirKeys) {
    assetwriter::LipSyncSpec spec;
    spec.keys = {{1.0f, 0, 0}, {2.0f, 3, 0}};
    const auto good = assetwriter::WriteLipSync(spec).Emit(false, -1);
    const std::function<void(std::vector<uint8_t>&)> damages[] = {
        [](auto& b) { b.resize(100); },
        [](auto& b) { b.resize(0x25); },  // short of the header's fields
        [](auto& b) { PutU32(b, 0x20, 0x24, false); },  // keys over the header's fields
        [](auto& b) { b[0] = 'x'; },
        [](auto& b) { PutU16(b, 0x24, 3, false); },  // a key past the end
        [](auto& b) { PutU32(b, 0x20, 0, false); },  // keys without a position
        [](auto& b) { PutF32(b, 112, 5.0f, false); },  // out of time order
        [](auto& b) { PutU16(b, 4, static_cast<uint16_t>(b.size() + 4), false); },  // a header past the end
        [](auto& b) { PutF32(b, 0x14, std::numeric_limits<float>::infinity(), false); },  // endless duration
        [](auto& b) { PutF32(b, 0x14, std::numeric_limits<float>::quiet_NaN(), false); },
        [](auto& b) { PutF32(b, 120, std::numeric_limits<float>::infinity(), false); },  // a key never reached
        [](auto& b) { PutF32(b, 112, -std::numeric_limits<float>::infinity(), false); },
    };
    for (const auto& damage : damages) {
        auto bytes = good;
        damage(bytes);
        CResLipSync lip;
        EXPECT_FALSE(lip.SetData(kArea, bytes.data(), static_cast<uint32_t>(bytes.size())));
        EXPECT_FALSE(lip.IsLoaded());
    }
    CResLipSync owned;
    ASSERT_TRUE(owned.SetData(kArea, Loaded(good), static_cast<uint32_t>(good.size())));
    owned.Release();  // frees the owned file
}

// The header's size is the file's own: a 40-byte header with its keys straight after it is read.
TEST_F(LipSyncTest, AShorterHeaderIsReadWhereTheFileSaysItsKeysAre) {
    assetwriter::LipSyncSpec spec;
    spec.duration = 2.0f;
    spec.keys = {{1.0f, 2, 32767}, {2.0f, 4, 32767}};
    const auto full = assetwriter::WriteLipSync(spec).Emit(false, -1);
    std::vector<uint8_t> bytes(full.begin(), full.begin() + 40);
    bytes.insert(bytes.end(), full.begin() + 112, full.end());
    PutU16(bytes, 4, 40, false);
    PutU32(bytes, 8, static_cast<uint32_t>(bytes.size()), false);
    PutU32(bytes, 0x20, 40, false);
    CResLipSync lip;
    ASSERT_TRUE(lip.SetData(kAreaNotOwned, bytes.data(), static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(lip.GetKeyCount(), 2u);
    EXPECT_EQ(lip.GetDataSize(), 56u);
    LIP_SYNC_SHAPE next, previous;
    lip.Sample(1.5f, &next, &previous);
    EXPECT_EQ(next.shape, 4);
    EXPECT_EQ(previous.shape, 2);
    EXPECT_NEAR(next.weight, 0.5f, 1e-5);
    lip.Release();
}

// ---- light probes ----

using ShMeshTest = AssetTest;

TEST_F(ShMeshTest, KeepsACopyOfACheckedFile) {
    assetwriter::ShmSpec spec;
    spec.names = {"room", "hall"};
    spec.candidates = {0, 1};
    spec.positions = {{1, 2, 3, 1}, {4, 5, 6, 1}};
    spec.coefficients.resize(2);
    spec.coefficients[1][35] = 7.0f;
    const auto image = assetwriter::WriteShm(spec);
    const auto bytes = image.Emit(false);
    CResShMesh res;
    EXPECT_FALSE(res.IsLoaded());
    EXPECT_EQ(res.GetDataSize(), 64u);
    ASSERT_TRUE(res.Setup(kArea | kAreaNotOwned, const_cast<uint8_t*>(bytes.data()),
                          static_cast<uint32_t>(bytes.size())));
    EXPECT_NE(res.GetData(), bytes.data());
    EXPECT_EQ(m_alloc.LastRequestSize(), (bytes.size() + 31) / 32 * 32);
    CResShMesh owned;  // a file the load hands over goes back to its area
    ASSERT_TRUE(owned.Setup(kArea, Loaded(bytes), static_cast<uint32_t>(bytes.size())));
    owned.Release();
    EXPECT_EQ(res.GetProbeCount(), 2u);
    EXPECT_EQ(res.GetPositionCount(), 2u);
    EXPECT_EQ(LoadF32(res.GetSection(0x3E) + 32 + 144 + 140), 7.0f);
    res.Release();
    EXPECT_EQ(m_alloc.LiveBlocks(), 0u);

    const std::function<void(std::vector<uint8_t>&)> damages[] = {
        [](auto& b) { b.resize(60); },
        [](auto& b) { b[2] = 'X'; },
        [](auto& b) { PutU32(b, 0x28, 1000, false); },  // probes past the end
        [](auto& b) { PutU16(b, 0x36, 0xF000, false); },  // names past the end
    };
    for (const auto& damage : damages) {
        auto damaged = bytes;
        damage(damaged);
        CResShMesh bad;
        EXPECT_FALSE(bad.Setup(kArea, damaged.data(), static_cast<uint32_t>(damaged.size())));
    }
    // The other byte order is refused: its counts and probe data could not be converted.
    auto swapped = image.Emit(true);
    CResShMesh other;
    EXPECT_FALSE(other.Setup(kArea, swapped.data(), static_cast<uint32_t>(swapped.size())));
    EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace varo::test
