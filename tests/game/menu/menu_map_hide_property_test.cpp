// The minimap's unexplored-area cover: made by its class name with its property defaults, the
// floor's bits copied for the window's map (buffers made for the mask's size, again for another
// map), nothing copied without a map size, a mask or with the property off, the constant block
// from the mask and texture sizes without dividing by zero, and draws that bind nothing while
// there is nothing valid to bind.
#include "game/menu/map/menu_map_hide_property.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/foundation/hash.h"
#include "engine/model/render_event.h"
#include "engine/render/draw/draw_context.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/save/map_menu_hide_mask.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/engine/render/render_test_support.h"
#include "tests/support/peek/game/menu/map/menu_map_hide_property_peek.h"

namespace vesk {
namespace {
using varo::operator""_h;

// The object fixture with a recording render device, so the mask's buffers are made.
class MenuMapHidePropertyTest : public varo::test::CustomParamTest {
protected:
    MenuMapHidePropertyTest() {
        plat::gfx::CreateFactory(&m_factory);
        varo::SetRenderDeviceObjects({&m_device, m_device.GetImmediateContext(), m_factory});
    }
    ~MenuMapHidePropertyTest() override {
        varo::SetRenderDeviceObjects({});
        if (m_factory != nullptr) m_factory->Release();
    }
    plat::gfx::Device m_device;
    plat::gfx::Factory* m_factory = nullptr;
};

TEST_F(MenuMapHidePropertyTest, CopiesTheWindowsFloorAndRebuildsItsBuffersForAnotherMap) {
    varo::CModelObject* model = MakeModel("minimap_model");
    ASSERT_NE(model, nullptr);
    auto* hide = CreateWith<CMenuMapHideProperty>(model, "CMenuMapHideProperty"_h, {});
    ASSERT_NE(hide, nullptr);
    EXPECT_TRUE(hide->ReceivesMessages());
    EXPECT_EQ(hide->m_samplingOffset, 10u);
    EXPECT_EQ(hide->m_samplingCount, 12u);
    EXPECT_FLOAT_EQ(hide->m_hideMaskColor.w, 0.96f);

    auto masks = std::make_unique<CGDDMapMenuHideMask>();
    RPG_INFO_AREA_BLOCK area;
    const uint32_t d01 = "d01"_h;
    area.mapId = d01;
    EXPECT_FALSE(hide->UpdateFrom(nullptr, *masks));  // no window
    EXPECT_FALSE(hide->UpdateFrom(&area, *masks));  // no map size
    area.sizeX = 512.0f;
    area.floor = 0;  // the first floor
    masks->SetHideMaskBit(&d01, 0, 3, 0);
    masks->SetHideMaskBit(&d01, 1, 5, 0);
    EXPECT_TRUE(hide->UpdateFrom(&area, *masks));
    EXPECT_EQ(hide->GetCurrentMap(), d01);
    EXPECT_EQ(vesk::MenuMapHidePropertyPeek::GetResolution(*hide), 64u);
    ASSERT_NE(hide->GetBufferInUse(), nullptr);
    EXPECT_EQ(hide->GetBufferInUse()->GetElementCount(), 64u * 2u);
    EXPECT_TRUE(vesk::MenuMapHidePropertyPeek::IsDataValid(*hide));
    const auto firstWord = [&] {
        uint32_t word = 0;
        std::memcpy(&word, hide->GetBufferInUse()->GetDeviceBuffer()->GetBytes(), sizeof word);
        return word;
    };
    EXPECT_EQ(firstWord(), 1u << 3);
    area.floor = 2;
    EXPECT_TRUE(hide->UpdateFrom(&area, *masks));
    EXPECT_EQ(firstWord(), 1u << 5);
    const uint32_t w01 = "w01"_h;
    area.mapId = w01;
    area.floor = 1;
    EXPECT_TRUE(hide->UpdateFrom(&area, *masks));
    EXPECT_EQ(vesk::MenuMapHidePropertyPeek::GetResolution(*hide), 256u);
    ASSERT_NE(hide->GetBufferInUse(), nullptr);
    EXPECT_EQ(hide->GetBufferInUse()->GetElementCount(), 256u * 8u);
    area.mapId = "no_mask"_h;
    EXPECT_FALSE(hide->UpdateFrom(&area, *masks));
    EXPECT_FALSE(vesk::MenuMapHidePropertyPeek::IsDataValid(*hide));
    area.mapId = d01;
    area.floor = 3;  // past the map's two floors
    EXPECT_FALSE(hide->UpdateFrom(&area, *masks));
    hide->m_isEnable = false;
    area.floor = 1;
    EXPECT_FALSE(hide->UpdateFrom(&area, *masks));
}

TEST_F(MenuMapHidePropertyTest, TheConstantsFollowTheMaskAndTextureSizesAndDrawsWaitForValidBits) {
    varo::CModelObject* model = MakeModel("minimap_model");
    auto* hide = CreateWith<CMenuMapHideProperty>(model, "CMenuMapHideProperty"_h, {});
    ASSERT_NE(hide, nullptr);
    auto masks = std::make_unique<CGDDMapMenuHideMask>();
    RPG_INFO_AREA_BLOCK area;
    area.mapId = "d01"_h;
    area.sizeX = 512.0f;
    ASSERT_TRUE(hide->UpdateFrom(&area, *masks));
    hide->m_samplingCount = 8;
    MAP_HIDE_CONSTANTS k = hide->BuildConstants(1024, 256);
    EXPECT_EQ(k.resolution[0], 64.0f);
    EXPECT_EQ(k.resolution[1], 64.0f);
    EXPECT_EQ(k.wordsPerRow, 2.0f);
    EXPECT_EQ(k.samplingCount, 8.0f);
    EXPECT_FLOAT_EQ(k.samplingStep, 0.125f);
    EXPECT_FLOAT_EQ(k.samplingOffset, 10.0f / 512.0f);
    EXPECT_FLOAT_EQ(k.textureScale[0], 0.5f);
    EXPECT_FLOAT_EQ(k.textureScale[1], 2.0f);
    EXPECT_FLOAT_EQ(k.color[0], 0.3f);
    hide->m_samplingCount = 0;
    k = hide->BuildConstants(0, 0);
    EXPECT_EQ(k.samplingStep, 0.0f);
    EXPECT_EQ(k.textureScale[0], 0.0f);

    // Without the common texture loaded (or valid bits) a draw binds nothing and keeps its
    // technique; switched off, the draw is not the property's.
    auto context = std::make_unique<varo::CDrawContext>();
    varo::MODEL_RENDER_EVENT draw;
    draw.context = context.get();
    EXPECT_TRUE(hide->OnMessage("gmdCObjectOnRender"_h, &draw, 1, nullptr));
    EXPECT_EQ(draw.technique, 0u);
    EXPECT_EQ(context->GetResourceDirtyMask(varo::CDrawContext::kStagePixel), 0u);
    hide->m_isEnable = false;
    EXPECT_FALSE(hide->OnMessage("gmdCObjectOnRender"_h, &draw, 1, nullptr));
    EXPECT_FALSE(hide->OnMessage("someOtherEvent"_h, nullptr, 0, nullptr));
}

}  // namespace
}  // namespace vesk
