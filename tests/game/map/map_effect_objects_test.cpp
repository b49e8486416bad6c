// The start time of a map effect object: random in [0, 1) for an effect whose definition asks
// for a random start, 0 for any other and while the effect table is not loaded.
#include "game/map/map_effect_objects.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/data/effect_define_config.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

TEST(MapEffectObjectStart, RandomOnlyWhereTheDefinitionAsksForIt) {
    test::PlayDataRootFixture data;
    GDSEffectConfig& effects = *data.Root().GetTable<GDSEffectConfig>(GameDataSlot::EffectConfig);
    EffectDefineRecord records[2] = {};
    records[0].id = "ee_fire"_h;
    records[0].values[0] = 1;  // the random start
    records[1].id = "ee_spring"_h;
    effects.m_files.Init(records, 2);
    EXPECT_EQ(GetMapEffectStartTime("ee_fire"_h), 0.0f);  // the table is not loaded yet
    effects.MarkLoaded(nullptr, 0);
    varo::GetRandomChannel(0)->Seed(11);
    std::set<float> starts;
    for (int i = 0; i < 8; ++i) {
        const float t = GetMapEffectStartTime("ee_fire"_h);
        EXPECT_GE(t, 0.0f);
        EXPECT_LT(t, 1.0f);
        starts.insert(t);
    }
    EXPECT_GT(starts.size(), 1u);
    EXPECT_EQ(GetMapEffectStartTime("ee_spring"_h), 0.0f);
    EXPECT_EQ(GetMapEffectStartTime("ee_unknown"_h), 0.0f);
    effects.ClearLists();
    effects.ClearLoaded();
}

}  // namespace
}  // namespace vesk
