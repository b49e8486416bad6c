// Text objects on menu layers: handles go stale once their object is released or its layer
// leaves, a full pool refuses, lookups by name and offset, and heights by line.
#include "engine/menu/menu_layer_parts.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"

namespace varo {
namespace {

TEST(MenuLayerParts, TextHandlesGoStaleWhenReleasedOrWhenTheirLayerLeaves) {
    CMenuObject menu;
    menu.Reset("menu"_h);
    CMenuLayerObject* layer = menu.AddLayerObject("layer"_h);
    CMenuLayerObject* other = menu.AddLayerObject("other"_h);
    ASSERT_NE(layer, nullptr);
    const uint32_t before = GetMenuTextCount();
    EXPECT_EQ(CreateMenuText(*layer, 0), 0u);
    const MenuTextHandle a = CreateMenuText(*layer, "line"_h);
    const MenuTextHandle b = CreateMenuText(*layer, "line"_h);
    const MenuTextHandle c = CreateMenuText(*other, "line"_h);
    EXPECT_EQ(FindMenuText(*layer, "line"_h, 0), a);
    EXPECT_EQ(FindMenuText(*layer, "line"_h, 1), b);
    EXPECT_EQ(FindMenuText(*layer, "line"_h, 2), 0u);
    EXPECT_EQ(FindMenuText(*other, "line"_h, 0), c);

    ReleaseMenuText(a);
    EXPECT_EQ(GetMenuText(a), nullptr);
    const MenuTextHandle reused = CreateMenuText(*layer, "line"_h);  // same entry, new serial
    EXPECT_NE(reused, a);
    EXPECT_EQ(GetMenuText(a), nullptr);
    ReleaseMenuText(a);  // stale: the new object stays
    EXPECT_NE(GetMenuText(reused), nullptr);

    MENU_CLIP_RECT rect{1, 2, 3, 4, 0};
    ApplyMenuLayerClip(*layer, rect);
    EXPECT_EQ(GetMenuText(b)->clip.enabled, 1);
    EXPECT_EQ(GetMenuText(b)->clip.w, 3.0f);
    EXPECT_EQ(GetMenuText(c)->clip.enabled, 0);  // another layer's text
    EXPECT_EQ(layer->m_modelClip.h, 4.0f);

    menu.Reset(0);  // every layer leaves with its texts
    EXPECT_EQ(GetMenuText(b), nullptr);
    EXPECT_EQ(GetMenuText(c), nullptr);
    EXPECT_EQ(GetMenuTextCount(), before);
}

TEST(MenuLayerParts, AFullPoolRefusesAndHeightsCountLines) {
    CMenuLayerObject layer;
    std::vector<MenuTextHandle> handles;
    for (MenuTextHandle h; (h = CreateMenuText(layer, "t"_h)) != 0;) handles.push_back(h);
    EXPECT_EQ(GetMenuTextCount(), kMenuTextCapacity);
    ReleaseMenuLayerTexts(layer);
    EXPECT_EQ(GetMenuTextCount(), 0u);
    EXPECT_EQ(GetMenuText(handles.front()), nullptr);

    const MENU_TEXT_STYLE style{0, 0, 10.0f, 2.0f};
    EXPECT_EQ(MeasureMenuTextHeight(style, 1.0f, "", 0), 12.0f);
    EXPECT_EQ(MeasureMenuTextHeight(style, 0.5f, "a\nb\nc", 5), 18.0f);
    EXPECT_EQ(MeasureMenuTextHeight(style, 1.0f, "a\nb", 1), 12.0f);  // only the length counts
}

TEST(MenuLayerParts, BonesNeedAModelWithAPose) {
    CMenuLayerObject layer;
    EXPECT_FALSE(IsMenuLayerModelReady(layer));
    EXPECT_EQ(FindMenuLayerBone(layer, "bone"_h), 0xFFFF);
    EXPECT_EQ(GetMenuLayerBonePose(layer, 0), nullptr);
    MENU_CLIP_RECT rect;
    EXPECT_FALSE(GetMenuLayerBoneRect(layer, 0, &rect));
}

}  // namespace
}  // namespace varo
