// The menu global parameter sets: start-up values and access by name through the registry.
#include "game/menu/menu_global_params.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/global_param.h"
#include "game/save/access/quest_texts.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Checks the global parameter sets through two routes that must meet in the same object: the typed
// accessors, and the registry's lookup by hashed set and field name. Every test first runs the
// start-up registration and expects kOk, so a repeated run in one process has to report kOk as
// well. The sets outlive a single test, so whatever a test writes it puts back by hand at its end.
TEST(MenuGlobalParams, PresetsAndLayoutThroughTheRegistry) {
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    const COptionPresetParam& presets = GetOptionPresetParam();
    for (const varo::OPTION_TEXTURE_ROW& row : presets.m_texture) EXPECT_EQ(row.enabled, 1);

    struct Case {
        uint32_t hash;
        float expected;
    };
    const Case cases[] = {
        {"param0_shadowSize"_h, 1024},     {"param1_shadowSize"_h, 2048},
        {"param2_shadowSize"_h, 4096},     {"param2_texMipFilter"_h, 255},
        {"param0_texAnisoParam"_h, -1},    {"param2_texAnisoParam"_h, 16},
        {"param2_SSAO_samplingNum"_h, 12}, {"param1_SSAO_boke"_h, -1},
        {"param2_Blur_loopCount"_h, 15},   {"param1_Blur_blurAlpha"_h, -1.0f},
        {"param2_Blur_blurAlpha"_h, 0.8f}, {"param2_SSR_samplingNum"_h, 100.0f},
    };
    for (const Case& c : cases) {
        void* object = nullptr;
        const varo::PropertyDesc* desc = varo::FindGlobalParamValue("COptionPresetParam"_h, c.hash, &object);
        ASSERT_NE(desc, nullptr);
        // The lookup must hand out the live instance, not a copy, since the field is then read at
        // the descriptor's offset from this pointer.
        EXPECT_EQ(object, &presets);
        const uint8_t* field = static_cast<const uint8_t*>(object) + desc->m_offset;
        // The descriptor decides how the bytes are read, so a new case needs an expected value
        // that fits its field. A one-byte field is read as signed: 0xFF gives -1, and an expected
        // 255 could never match there. The last branch converts to unsigned, so a negative
        // expectation is valid only for float or one-byte fields.
        if (desc->m_type->Has(varo::kTypeFloat)) {
            float f;
            std::memcpy(&f, field, 4);
            EXPECT_FLOAT_EQ(f, c.expected);
        } else if (desc->m_size == 1) {
            EXPECT_EQ(static_cast<int8_t>(*field), static_cast<int>(c.expected));
        } else {
            uint32_t u;
            std::memcpy(&u, field, 4);
            EXPECT_EQ(u, static_cast<uint32_t>(c.expected));
        }
    }

    CMenuGlobalParam& menu = GetMenuGlobalParam();
    EXPECT_EQ(menu.mapMenuRenderTargetWidth, 1920);
    EXPECT_EQ(menu.mapMenuRenderTargetHeight, 1080);
    EXPECT_TRUE(varo::SetGlobalParamValue("CMenuGlobalParam"_h, "mapMenuRenderTargetWidth"_h,
                                          varo::ParamValue::Int(1280)));
    EXPECT_EQ(menu.mapMenuRenderTargetWidth, 1280);
    // Without this the 1280 would stay in the shared set, and a repeated run would fail on the
    // 1920 start value.
    menu.mapMenuRenderTargetWidth = 1920;
}

// The main menu set: the nineteen values in table order with their start values, each by name.
TEST(MenuGlobalParams, MainMenuValuesInTableOrderByName) {
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    const char* const floats500[] = {"m_fArmyEditGuageStrMaxParam", "m_fArmyEditGuageVitMaxParam",
                                     "m_fArmyEditGuageSpdMaxParam", "m_fArmyEditGuageTotalStrMaxParam",
                                     "m_fArmyEditGuageTotalVitMaxParam", "m_fArmyEditGuageTotalSpdMaxParam"};
    const varo::PropertyDescTable* table = CMainMenuParam::PropertyTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->m_count, 19u);
    // Entries must follow each other in steps of four bytes from offset 0, so the nineteenth sits
    // at 72. A gap, a swapped pair or a field of another size shows up at the first index that is
    // off.
    uint32_t expectedOffset = 0;
    for (uint32_t i = 0; i < table->m_count; ++i) {
        EXPECT_EQ(table->m_entries[i].m_offset, expectedOffset) << i;
        expectedOffset += 4;
    }
    for (const char* name : floats500) {
        void* object = nullptr;
        const varo::PropertyDesc* desc = varo::FindGlobalParamValue("CMainMenuParam"_h, varo::CalcNameHash(name), &object);
        ASSERT_NE(desc, nullptr) << name;
        float f;
        std::memcpy(&f, static_cast<const uint8_t*>(object) + desc->m_offset, 4);
        // Exact comparison is fine here because 500 has an exact float form, unlike the 0.8f
        // above.
        EXPECT_EQ(f, 500.0f) << name;
    }
    CMainMenuParam& param = GetMainMenuParam();
    EXPECT_EQ(param.m_fMapMenuBtnPushTime, 0.5f);
    EXPECT_EQ(param.m_map_MasyokiIconVisibleScale, 0u);
    EXPECT_TRUE(varo::SetGlobalParamValue("CMainMenuParam"_h, "m_map_ArmyFlag_VisibleScale"_h, varo::ParamValue::Int(3)));
    EXPECT_EQ(param.m_map_ArmyFlag_VisibleScale, 3u);
    param.m_map_ArmyFlag_VisibleScale = 0;
}

// The quest texts' highlight mode is the menus' switch "bUseAnotherColor_Tag_HL", both ways.
TEST(MenuGlobalParams, TheHighlightSwitchIsTheQuestTextsMode) {
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    CMenuGlobalParam& menu = GetMenuGlobalParam();
    EXPECT_TRUE(varo::SetGlobalParamValue("CMenuGlobalParam"_h, "bUseAnotherColor_Tag_HL"_h, varo::ParamValue::Int(1)));
    EXPECT_EQ(GetQuestTextHighlightMode(), 1);
    // The switch is 1 at this point, so each call has to change it; a setter without effect would
    // fail here.
    SetQuestTextHighlightMode(0);
    EXPECT_FALSE(menu.bUseAnotherColor_Tag_HL);
    SetQuestTextHighlightMode(1);
    EXPECT_TRUE(menu.bUseAnotherColor_Tag_HL);
    menu.bUseAnotherColor_Tag_HL = false;
}

}  // namespace
}  // namespace vesk
