// The effect tuning set through the global parameter registry: 42 descriptors in table order,
// the defaults and their cached pairs, and values set by name.
#include "game/effect/effect_global_param.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/global_param.h"

namespace vesk {
namespace {
using varo::operator""_h;

class EffectGlobalParamTest : public ::testing::Test {
protected:
    void SetUp() override {
        varo::RunStartupRegistration();
        GetEffectGlobalParam() = CEffectGlobalParam{};
    }
    void TearDown() override { GetEffectGlobalParam() = CEffectGlobalParam{}; }
};

TEST_F(EffectGlobalParamTest, TheTableListsFortyTwoValuesInItsOwnOrder) {
    const varo::PropertyDescTable* table = CEffectGlobalParam::PropertyTable();
    ASSERT_EQ(table->CountAll(), CEffectGlobalParam::kPropertyCount);
    struct Probe {
        uint32_t index;
        const char* name;
        uint32_t size;
    };
    // The table order differs from the record order at the particle wind and hit placement values.
    const Probe probes[] = {
        {0, "proj_def_cam_zn", 4},
        {20, "proj_airship_res_scl", 4},
        {26, "wind_move_accel", 1},
        {27, "wind_move_spd_visble", 1},
        {28, "wind_move_particle_influence_range", 4},
        {31, "wind_move_particle_reduce_revise_time", 4},
        {32, "particle_instance_draw", 1},
        {33, "hit_effect_sword_pos", 1},
        {34, "beam_reduce_time", 4},
        {35, "hit_effect_reverce_range", 4},
        {41, "enemy_hit_gasadake_width_ofs", 4},
    };
    for (const Probe& p : probes) {
        ASSERT_STREQ(table->GetAt(p.index)->m_name, p.name);
        EXPECT_EQ(table->GetAt(p.index)->m_size, p.size) << p.name;
    }
    // Every entry is plain: it hangs from no other entry, and floats carry no range.
    for (uint32_t i = 0; i < table->CountAll(); ++i) {
        const varo::PropertyDesc* entry = table->GetAt(i);
        EXPECT_EQ(entry->m_countSourceHash, 0u) << entry->m_name;
        if (entry->m_type->Has(varo::kTypeFloat)) {
            EXPECT_EQ(entry->m_type->m_lowerBound, static_cast<int32_t>(entry->m_type->m_upperBound)) << entry->m_name;
        }
    }
    void* object = nullptr;
    ASSERT_NE(varo::FindGlobalParamValue("CEffectGlobalParam"_h, "beam_reduce_time"_h, &object), nullptr);
    EXPECT_EQ(object, &GetEffectGlobalParam());
    // The cached pairs carry no property.
    EXPECT_EQ(table->Find("reverseRangeCos"_h), nullptr);
}

TEST_F(EffectGlobalParamTest, CachedPairsAgreeWithTheirNamedDefaults) {
    const CEffectGlobalParam& p = GetEffectGlobalParam();
    EXPECT_NEAR(p.reverseRangeCos, std::cos(p.hit_effect_reverce_range * 3.14159265f / 180.0f), 1e-6f);
    EXPECT_NEAR(p.accelReviseFactor, std::pow(0.01f, 1.0f / (p.wind_move_particle_accel_revise_time * 60.0f)),
                1e-6f);
    EXPECT_NEAR(p.reduceReviseFactor,
                std::pow(0.01f, 1.0f / (p.wind_move_particle_reduce_revise_time * 60.0f)), 1e-6f);
    EXPECT_TRUE(p.particle_instance_draw);
    EXPECT_FALSE(p.wind_move_accel);
    EXPECT_EQ(p.proj_airship_y_min, -50.0f);
}

TEST_F(EffectGlobalParamTest, SettingByNameLeavesTheCacheForItsUser) {
    const float range = 60.0f;
    ASSERT_TRUE(varo::SetGlobalParamRaw("CEffectGlobalParam"_h, "hit_effect_reverce_range"_h, &range, 4));
    EXPECT_EQ(GetEffectGlobalParam().hit_effect_reverce_range, 60.0f);
    EXPECT_EQ(GetEffectGlobalParam().lastReverseRange, 95.0f);
    const uint8_t off = 0;
    ASSERT_TRUE(varo::SetGlobalParamRaw("CEffectGlobalParam"_h, "particle_instance_draw"_h, &off, 1));
    EXPECT_FALSE(GetEffectGlobalParam().particle_instance_draw);
}

// One id of each family, an id of no family, and a zero body width.
TEST_F(EffectGlobalParamTest, TheHitEffectWidthFollowsTheEnemyFamily) {
    struct Case {
        uint32_t id;
        float body, width;
    };
    const Case cases[] = {
        {0x61a6ea96u, 3.0f, 1.0f},  // first family: its own width, the body ignored
        {0x077f6d1cu, 3.0f, 3.4f},  // second: body + 0.4
        {0xfde6e5bfu, 3.0f, 3.7f},  // third: body + 0.7
        {0x12345678u, 3.0f, 3.0f},  // anyone else: the body
        {0x2ee77c51u, 0.0f, 1.0f},
        {0x8f402a75u, 0.0f, 0.4f},
        {0xe4fdd4feu, 0.0f, 0.7f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(GetHitEffectWidth(c.id, c.body), c.width) << std::hex << c.id;
    // The family values are read as they stand now.
    const float wider = 2.5f;
    ASSERT_TRUE(varo::SetGlobalParamRaw("CEffectGlobalParam"_h, "enemy_hit_kuragen_width"_h, &wider, 4));
    EXPECT_FLOAT_EQ(GetHitEffectWidth(0x8df568fbu, 1.0f), 2.5f);
}

}  // namespace
}  // namespace vesk
