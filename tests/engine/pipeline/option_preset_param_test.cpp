// The graphics-quality parameter set: its published property order, built-in rows reachable by
// name through the registry, and the sampler override a texture row gives.
#include "engine/pipeline/option_preset_param.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/foundation/registration.h"
#include "engine/object/property/global_param.h"

namespace varo {
namespace {

TEST(OptionPresetParam, TableOrderAndBuiltInValuesThroughTheRegistry) {
    // Startup registration has to succeed first, because the lookups below go through the
    // registry.
    ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
    const PropertyDescTable* table = COptionPresetParam::PropertyTable();
    // With 24 entries, index 23 is the last one, so the three names pin the start, middle and end
    // of the published order.
    ASSERT_EQ(table->m_count, 24u);
    EXPECT_STREQ(table->m_entries[3].m_name, "param0_texMipFilter");
    EXPECT_STREQ(table->m_entries[15].m_name, "param0_SSR_samplingNum");
    EXPECT_STREQ(table->m_entries[23].m_name, "param2_Blur_blurAlpha");

    struct Case {
        const char* name;
        double expected;
    };
    // The mip filter value 255 can pass only through the four-byte branch below, since the
    // one-byte branch would read 0xFF as -1.
    const Case cases[] = {
        {"param0_shadowSize", 1024},    {"param2_shadowSize", 4096},   {"param2_texMipFilter", 255},
        {"param2_texAnisoParam", 16},   {"param1_texAnisoParam", -1},  {"param0_SSAO_samplingNum", 1},
        {"param0_SSAO_boke", 0},        {"param1_SSAO_boke", -1},      {"param2_Blur_loopCount", 15},
        {"param0_Blur_blurAlpha", 0.5}, {"param1_Blur_blurAlpha", -1}, {"param2_SSR_samplingNum", 100},
    };
    for (const Case& c : cases) {
        void* object = nullptr;
        const PropertyDesc* desc =
            FindGlobalParamValue("COptionPresetParam"_h, CalcNameHash(c.name), &object);
        ASSERT_NE(desc, nullptr) << c.name;
        // The registry hands back the live parameter object, not a copy, so desc->m_offset applies
        // directly to its address.
        EXPECT_EQ(object, &GetOptionPresetParam());
        const uint8_t* field = static_cast<const uint8_t*>(object) + desc->m_offset;
        double got = 0;
        // Size is tested before type. One-byte fields are sign-extended, so a stored 0xFF compares
        // as -1, the value that the param1 rows use for aniso and boke.
        if (desc->m_size == 1) {
            got = static_cast<int8_t>(*field);
        } else if (desc->m_type->Has(kTypeFloat)) {
            float f;
            std::memcpy(&f, field, 4);
            got = f;
        } else {
            uint32_t u;
            std::memcpy(&u, field, 4);
            got = u;
        }
        EXPECT_DOUBLE_EQ(got, c.expected) << c.name;
    }
}

TEST(OptionPresetParam, TextureRowsGiveTheSamplerOverride) {
    COptionPresetParam p = MakeDefaultOptionPresetParam();
    // Row 1 is set to 0 here so that the table covers the zero input as well as the default rows.
    p.m_texture[1].texMipFilter = 0;
    struct Case {
        uint32_t level;
        uint8_t mip;
        int8_t aniso;
        uint8_t enabled;
    };
    const Case cases[] = {
        {0, 0, -1, 1},  // mip filter 1 -> 0
        {1, 255, -1, 1},  // 0 -> none
        {2, 255, 16, 1},  // other values pass unchanged
        {3, 255, -1, 0},  // no row: override off
    };
    for (const Case& c : cases) {
        const SAMPLER_OVERRIDE o = MakeSamplerOverride(GetOptionTextureRow(p, c.level));
        EXPECT_EQ(o.mipFilter, c.mip) << c.level;
        EXPECT_EQ(o.anisotropyFloor, c.aniso) << c.level;
        EXPECT_EQ(o.enabled, c.enabled) << c.level;
    }
    // Together with 1 giving 0, this shows that a plain filter value is lowered by one. 255 is
    // exempt: level 2 above keeps 255 and does not become 254.
    p.m_texture[0].texMipFilter = 2;
    EXPECT_EQ(MakeSamplerOverride(GetOptionTextureRow(p, 0)).mipFilter, 1);
    EXPECT_EQ(GetOptionShadowSize(p, 1), 2048);
    // Level 3 lies past the last row, and the lookup answers with size 0.
    EXPECT_EQ(GetOptionShadowSize(p, 3), 0);
}

}  // namespace
}  // namespace varo
