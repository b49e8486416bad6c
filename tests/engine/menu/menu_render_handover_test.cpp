// A masked menu layer's hand-over to its model's render component: the icon layer waits until the
// render component has its render object (the model set up), then the component keeps the masks
// (or their fallbacks), both targets, the composite's block and the view; a record naming another
// model is refused.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_icon_draw.h"
#include "engine/menu/menu_render.h"
#include "engine/model/model.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "engine/render/render_target.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/engine/menu/menu_icon_draw_peek.h"

namespace varo {
namespace {

class MenuRenderHandOver : public test::CustomParamTest {};

TEST_F(MenuRenderHandOver, TheIconLayerWaitsForTheRenderObjectThenHandsItsShareOver) {
    CModelObject* model = MakeModel("map_image_layout");
    ASSERT_NE(model, nullptr);
    auto* placement = static_cast<CMenuRenderComponent*>(CreateRegisteredObject(model, kArea, "CMenuRenderComponent"_h));
    auto* drawer = static_cast<CMenuIconDraw*>(CreateRegisteredObject(model, kArea, "CMenuIconDraw"_h));
    ASSERT_NE(placement, nullptr);
    ASSERT_NE(drawer, nullptr);
    gmdCObjModelComponent* component = FindModelComponent(model);
    ASSERT_NE(component, nullptr);

    CTextureView maskA, fallbackB, unusedFallbackA;
    RenderTarget icons{}, output{};
    CMenuIconDraw::SETUP_INFO setup;
    setup.textureA = &maskA;
    setup.fallbackA = &unusedFallbackA;
    setup.fallbackB = &fallbackB;  // no second mask: its fallback stands in
    setup.iconTarget = &icons;
    setup.outputTarget = &output;

    // Before the model's set-up there is no render object: nothing to hand over yet.
    EXPECT_EQ(placement->GetRenderObject(), nullptr);
    EXPECT_FALSE(drawer->Setup(setup));
    EXPECT_FALSE(drawer->IsReady());
    EXPECT_FALSE(placement->HasHandOver());

    ASSERT_TRUE(component->PollSetup());
    ASSERT_EQ(placement->GetRenderObject(), &model->GetModel());
    ASSERT_TRUE(drawer->Setup(setup));
    ASSERT_TRUE(placement->HasHandOver());
    const MENU_RENDER_HANDOVER& handOver = placement->GetHandOver();
    EXPECT_EQ(handOver.renderObject, &model->GetModel());
    EXPECT_EQ(handOver.masks[0], &maskA);
    EXPECT_EQ(handOver.masks[1], &fallbackB);
    EXPECT_EQ(handOver.targets[0], &icons);
    EXPECT_EQ(handOver.targets[1], &output);
    EXPECT_EQ(handOver.view, &icons);
    EXPECT_EQ(handOver.parameterBlock, varo::MenuIconDrawPeek::GetCurrentUniform(*drawer));

    // Another model's record is not taken; the giver takes its own back.
    MENU_RENDER_HANDOVER other;
    gmdCObjModel stranger;
    other.renderObject = &stranger;
    EXPECT_FALSE(placement->TakeHandOver(other));
    EXPECT_EQ(placement->GetHandOver().renderObject, &model->GetModel());
    placement->ClearHandOver();
    EXPECT_FALSE(placement->HasHandOver());
}

}  // namespace
}  // namespace varo
