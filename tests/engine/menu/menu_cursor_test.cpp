// The menu cursor: set-up waits for the cursor mesh and every copy's material, the cursor copy
// follows the focus (one copy carries it whatever the focus), the blink restarts on a focus move
// and follows its sine, the OK flash runs its steps, the lock refuses flashes, the swap mark.
#include "engine/menu/menu_cursor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_list_view.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/res_menu_data.h"
#include "engine/model/model.h"
#include "engine/model/res_mesh.h"
#include "tests/support/peek/engine/menu/menu_cursor_peek.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

class OneScreen final : public IMenuController {
public:
    CMenuObject* GetMenuObject(uint32_t menuId) override { return menu != nullptr && menu->m_menuId == menuId ? menu : nullptr; }
    CMenuObject* menu = nullptr;
};

// A screen with the layer "list" in `copies` copies, each with a model whose mesh has the nodes
// "body" (material 0) and "_cursor" (material 1).
class MenuCursorTest : public ::testing::Test {
protected:
    static constexpr uint8_t kArea = 28;
    static constexpr uint8_t kModelArea = 21;
    void Build(int32_t copies) {
        cfgw::Writer w;
        w.Entry("MENU_LAYER_INFO_LIST_BEG").Int(1);
        w.Entry("MENU_LAYER_INFO").Hash("list").Str("list").Str("").Int(copies);
        w.Entry("MENU_LAYER_INFO_LIST_END");
        w.Entry("MENU_LAYER_GROUP_BASE_LIST_BEG").Int(1);
        w.Entry("MENU_LAYER_GROUP_BASE").Hash("list").Int(1).Int(1).Int(0);
        w.Entry("MENU_LAYER_GROUP_LIST_BEG").Int(1);
        w.Entry("MENU_LAYER_GROUP").Hash("top").Str("top").Int(0);
        w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(0).Int(1);
        w.Entry("MENU_FOCUS_BASE_INFO_LIST_BEG").Int(3);
        for (const char* f : {"f0", "f1", "f2"}) w.Entry("MENU_FOCUS_BASE_INFO").Hash(f).Int(0).Int(0);
        w.Entry("MENU_FOCUS_GROUP_LIST_BEG").Int(1);
        w.Entry("MENU_FOCUS_GROUP").Hash("list").Int(1);
        w.Entry("MENU_FOCUS_GROUP_REF_FOCUS_BASE_INFO").Int(0).Int(3);
        const std::vector<uint8_t> image = w.Build();
        ASSERT_TRUE(CResMenuData::Parse(&data, kArea, image.data(), static_cast<uint32_t>(image.size())));
        menu.Reset("menu"_h);
        menu.SetMenuData(&data);
        screens.menu = &menu;
        SetCurrentMenuController(&screens);
        for (int i = 0; i < 4; ++i) menu.Update();
        nodes[0] = "body"_h;
        nodes[1] = "_cursor"_h;
        primitives[0].firstParamBlock = 0;
        primitives[1].firstParamBlock = 4;  // material 1's blocks
        for (TVector4& v : values) v = TVector4(0.0f, 0.0f, 0.0f, 0.0f);
        meshData.materialCount = 2;
        meshData.materialValues = values;
        meshData.materials = materials;
        meshData.nodeCount = 2;
        meshData.nodeNameHashes = nodes;
        meshData.geometry.primitiveCount = 2;
        meshData.geometry.primitives = primitives;
        meshData.geometry.vertexData = vertexBytes;
        mesh.m_pMeshData = &meshData;
        for (int32_t i = 0; i < copies; ++i) {
            CMenuLayerObject* layer = menu.FindLayerObject("list"_h, static_cast<uint32_t>(i));
            ASSERT_NE(layer, nullptr) << i;
            ASSERT_TRUE(models[i].AttachMesh(0, &mesh));
            layer->m_pModel = &models[i];
        }
        menu.SetCtrlLayerEnable("list"_h, true);
        menu.m_focusInputReady = 1;
        cursor.SetNames("menu"_h, "list"_h, 0, "_cursor"_h);
        cursor.SetTimes(1.0f / 60.0f, 1.0f);
    }
    void TearDown() override {
        SetCurrentMenuController(nullptr);
        for (int i = 0; i < 3; ++i) {
            if (CMenuLayerObject* layer = menu.FindLayerObject("list"_h, static_cast<uint32_t>(i))) layer->m_pModel = nullptr;
            models[i].Release();
        }
        menu.Reset(0);
        data.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // Colour of the cursor material of copy i.
    const TVector4& Colour(int i) { return models[i].GetPart(0)->m_pMaterialParams[kMaterialParamVectors]; }
    CMenuLayerObject& Copy(uint32_t i) { return *menu.FindLayerObject("list"_h, i); }

    test::TestAllocator alloc{"CURSOR"};
    test::AllocatorTableScope areas{&alloc, {kArea, kModelArea, 27, 29}};
    CResMenuData data;
    CMenuObject menu;
    OneScreen screens;
    gmdCObjModel models[3] = {gmdCObjModel{kModelArea}, gmdCObjModel{kModelArea}, gmdCObjModel{kModelArea}};
    CResMesh mesh;
    MESH_RES_DATA meshData;
    uint32_t nodes[2] = {};
    MESH_PRIMITIVE primitives[2] = {};
    TVector4 values[16];
    MESH_MATERIAL_INFO materials[2];
    uint8_t vertexBytes[4] = {};
    CMenuCursorCtrl cursor;
};

TEST_F(MenuCursorTest, SetupNeedsTheMeshAndTheCursorFollowsTheFocusCopy) {
    Build(3);
    cursor.m_cursorMeshName = "missing"_h;
    EXPECT_FALSE(cursor.Setup());
    cursor.UpdatePhase04();  // retried each frame, quietly
    EXPECT_FALSE(cursor.m_isSetupEnd);
    ASSERT_TRUE(cursor.SetTarget("list"_h, "_cursor"_h, 0));
    EXPECT_EQ(cursor.m_matIdx, 1u);
    EXPECT_EQ(varo::MenuCursorCtrlPeek::GetCopyCount(cursor), 3u);

    Copy(0).m_cursor = 2;  // the focus is carried by copy 0 of the watched layer
    cursor.m_isAutoDrawVisible = true;
    Copy(2).m_tracks[0].state = MENU_LAYER_TRACK::kHeld;  // open
    cursor.UpdatePhase04();
    EXPECT_EQ(Colour(2).x, 1.0f);  // the cursor colour on copy 2 only
    EXPECT_EQ(Colour(2).y, 0.8f);
    EXPECT_EQ(Colour(2).w, 1.0f);  // a focus move restarts the blink at alpha 1
    EXPECT_EQ(Colour(0).y, 0.0f);
    EXPECT_TRUE(models[2].IsMeshVisible(0, "_cursor"_h));
    EXPECT_FALSE(models[0].IsMeshVisible(0, "_cursor"_h));
    EXPECT_TRUE(models[0].IsMeshVisible(0, "body"_h));
    EXPECT_FLOAT_EQ(varo::MenuCursorCtrlPeek::GetBlinkPhase(cursor), 22.5f);

    // Blinking: the phase advances by the frame time and the alpha follows the sine.
    cursor.UpdatePhase04();
    const float phase = 22.5f + 1.0f / 60.0f;
    EXPECT_FLOAT_EQ(varo::MenuCursorCtrlPeek::GetBlinkPhase(cursor), phase);
    EXPECT_FLOAT_EQ(Colour(2).w, (std::sin(phase * 4.0f) + 1.0f) * 0.5f * 0.5f + 0.5f);
    // The screen stops taking input: alpha 1 again.
    menu.m_focusInputReady = 0;
    cursor.UpdatePhase04();
    EXPECT_EQ(Colour(2).w, 1.0f);

    // A focus past the last copy leaves the frame's work undone.
    Colour(2);
    Copy(0).m_cursor = 5;
    models[2].GetPart(0)->m_pMaterialParams[kMaterialParamVectors].w = 0.25f;
    cursor.UpdatePhase04();
    EXPECT_EQ(Colour(2).w, 0.25f);
}

// On a list layer the cursor follows the list's own cursor (row x columns + column) to its slot
// on the page, whatever the layer's focus; an empty list carries no cursor.
TEST_F(MenuCursorTest, OnAListLayerTheCursorSitsOnTheSlotOfTheListsItem) {
    Build(3);
    ASSERT_TRUE(cursor.SetTarget("list"_h, "_cursor"_h, 0));
    CMenuListView view;
    MENU_LIST_SCROLL& scroll = view.Scroll();
    scroll.lineNum = 2;
    scroll.locatorNum = 4;
    scroll.itemCount = 10;
    scroll.cursorRow = 2;
    scroll.cursorColumn = 1;  // item 5, slot 1
    Copy(0).m_listView = &view;
    Copy(0).m_cursor = 0;
    cursor.UpdatePhase04();
    EXPECT_EQ(Colour(1).y, 0.8f);
    EXPECT_EQ(Colour(0).y, 0.0f);

    scroll.itemCount = 0;
    models[1].GetPart(0)->m_pMaterialParams[kMaterialParamVectors].w = 0.25f;
    cursor.UpdatePhase04();
    EXPECT_EQ(Colour(1).w, 0.25f);
    Copy(0).m_listView = nullptr;
}

TEST_F(MenuCursorTest, OneCopyAlwaysCarriesTheCursorAndTheOkFlashRunsItsSteps) {
    Build(1);
    ASSERT_TRUE(cursor.Setup());
    Copy(0).m_cursor = 4;
    cursor.UpdatePhase04();
    EXPECT_EQ(Colour(0).x, 1.0f);  // copy 0 whatever the focus

    cursor.m_isPlayCsrAnimeLock = true;
    cursor.PlayOkAnime(CMenuCursorCtrl::kFlashOk);
    EXPECT_EQ(cursor.GetFlashMode(), CMenuCursorCtrl::kFlashNone);
    cursor.m_isPlayCsrAnimeLock = false;
    cursor.PlayOkAnime(CMenuCursorCtrl::kFlashOk);
    cursor.UpdatePhase04();
    EXPECT_EQ(Colour(0).w, 0.0f);  // step 1
    EXPECT_EQ(Colour(0).y, 1.0f);  // the OK colour
    cursor.UpdatePhase04();
    EXPECT_FLOAT_EQ(Colour(0).w, 1.3f);  // the peak
    int frames = 0;
    while (cursor.GetFlashMode() != CMenuCursorCtrl::kFlashNone && frames < 60) {
        cursor.UpdatePhase04();
        ++frames;
    }
    EXPECT_LT(frames, 10);  // 0.05 s held, 0.07 s back
    EXPECT_EQ(Colour(0).w, 1.0f);
    EXPECT_FLOAT_EQ(Colour(0).y, 0.8f);  // back to the cursor colour

    // The swap mark shows on its copy in its own colour.
    cursor.m_swapFocusIdx = 0;
    cursor.UpdatePhase04();
    EXPECT_FLOAT_EQ(Colour(0).z, 1.0f);
    EXPECT_FLOAT_EQ(Colour(0).x, 0.3f);
}

}  // namespace
}  // namespace varo
