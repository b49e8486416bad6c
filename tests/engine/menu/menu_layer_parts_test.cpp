// Text objects on menu layers: handles go stale once their object is released or its layer
// leaves, a full pool refuses, lookups by name and offset, and heights by line. The parts a layer
// builds from its layout model: a text per text node with its font from the text setting, the
// collision areas configured by the first list of their node, subtree visibility.
#include "engine/menu/menu_layer_parts.h"

#include "engine/foundation/registration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/file/res_object.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_collision.h"
#include "engine/menu/menu_cursor.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_ref_model_primitive.h"
#include "engine/model/model.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "tests/support/test_allocator.h"
#include "engine/file/res_list.h"
#include "engine/model/res_mesh.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/res_texture.h"
#include "tools/assetwriter/mesh_writer.h"
#include "tools/assetwriter/skeleton_writer.h"
#include "tools/texpack/texture_pack_writer.h"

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

// A layer whose model has the nodes root, _text_b, _col_x, group (with _text_c under it),
// _text_a and _col_y, and a resource with a text and a collision setting.
class MenuLayerBuild : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RunStartupRegistration(); }
    static constexpr uint8_t kModelArea = 21;
    static ResObjectProperty Prop(const char* key, ParamValue value) { return {CalcNameHash(key), 0, value, 0}; }
    void SetUp() override {
        ASSERT_TRUE(InitObjectSystem(64, 16, 16));
        object = CreateObjectInArea<CObject>(7, "layout", nullptr, 0);
        ASSERT_NE(object, nullptr);
        assetwriter::SkeletonSpec spec;
        spec.bones = {{.name = "root"},
                      {.name = "_text_b", .parent = 0, .scale = {50, 20, 1}, .translation = {1, 2, 0}},
                      {.name = "_col_x", .parent = 0, .scale = {40, 20, 1}, .translation = {100, 50, 0}},
                      {.name = "group", .parent = 0},
                      {.name = "_text_c", .parent = 3},
                      {.name = "_text_a", .parent = 0},
                      {.name = "_col_y", .parent = 0, .scale = {10, 10, 1}, .translation = {100, 50, 0}}};
        spec.withNames = true;
        image = assetwriter::WriteSkeleton(spec).Emit(false);
        ASSERT_TRUE(skeleton.Setup(kAreaNotOwned, image.data(), static_cast<uint32_t>(image.size())));
        ASSERT_TRUE(model.SetSkeleton(&skeleton));
        textLists[0] = Prop("_text_a", ParamValue::Int(5));
        mixed[0] = ParamValue::Int(6);
        mixed[1] = ParamValue::Float(0.5f);
        textLists[1] = Prop("_text_c", ParamValue::Values(mixed, 2));
        colLists[0] = Prop("_col_x", ParamValue::Array32(kParamInt, first, 5));
        colLists[1] = Prop("_col_x", ParamValue::Array32(kParamInt, second, 3));  // not the first: ignored
        colLists[2] = Prop("PARENT_LAYER_COLLISION", ParamValue::UInt("other"_h));
        colLists[3] = Prop("MOUSE_ON_CHAMGE_FOCUS", ParamValue::Int(0));
        entries[0].nameHash = entries[0].classHash = "MenuTextSetting"_h;
        entries[0].properties = {textLists, 2, 0};
        entries[1].nameHash = entries[1].classHash = "MenuCollisionSetting"_h;
        entries[1].properties = {colLists, 4, 0};
        menu.Reset("menu"_h);
        layer = menu.AddLayerObject("layer"_h);
        layer->m_heapId = kModelArea;
        layer->m_model = object;
        layer->m_pModel = &model;
    }
    void Use(ResObjectEntry* first, uint32_t count) {
        resource.Release();
        ResObjectContents contents;
        contents.entries = first;
        contents.entryCount = count;
        ASSERT_TRUE(resource.Setup(kAreaNotOwned, contents));
        if (object != nullptr) object->m_pResObject = &resource;
    }
    void TearDown() override {
        ReleaseMenuLayerParts(*layer);
        layer->m_model = nullptr;
        layer->m_pModel = nullptr;
        menu.Reset(0);
        if (object != nullptr) object->m_pResObject = nullptr;
        if (object != nullptr) CObject::Delete(object);
        FlushPendingDeletes();
        TermObjectSystem();
        ResetObjectRoots();
        resource.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // A mesh of the materials "mat_a" and "mat_b" with one primitive named `primitive`, attached
    // to the model's first part.
    void AttachMesh(CResMesh& mesh, const char* primitive) {
        assetwriter::MeshSpec spec;
        spec.materials = {{.name = "mat_a"}, {.name = "mat_b"}};
        spec.decls = {{0, {{1, 0, 0, 3}}}};
        spec.techniques = {"DrawTest"};
        spec.matrices = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
        spec.primitives = {{.name = primitive, .stride = 12, .decl = 0, .material = 0}};
        spec.bones = {"root"};
        const auto header = assetwriter::WriteMesh(spec).Emit(false);
        void* meshData = AllocateFromAllocator(header.size() + 16, 7, {16, 0});
        std::memcpy(meshData, header.data(), header.size());
        ASSERT_TRUE(mesh.Setup(7, meshData, static_cast<uint32_t>(header.size())));
        ASSERT_TRUE(model.AttachMesh(0, &mesh));
    }
    const CMenuTextObject* Text(const char* name) {
        const MENU_LAYER_TEXT* entry = FindMenuLayerText(*layer, CalcNameHash(name));
        return entry != nullptr ? GetMenuText(entry->text) : nullptr;
    }

    test::TestAllocator alloc{"MENUBUILD"};
    test::AllocatorTableScope areas{&alloc, {kAreaConstant, 7, kModelArea}};
    CObject* object = nullptr;
    std::vector<uint8_t> image;
    CResSkeleton skeleton;
    gmdCObjModel model{kModelArea};
    CResObject resource;
    ParamValue mixed[2];
    const int32_t first[5] = {2, 3, 2, 11, 12};
    const int32_t second[3] = {7, 7, 1};
    ResObjectProperty textLists[2];
    ResObjectProperty colLists[4];
    ResObjectEntry entries[2];
    CMenuObject menu;
    CMenuLayerObject* layer = nullptr;
};

// A primitive's look from "MenuPrimitiveSetting": six values give size, colour (0..255) and
// value; two values a font (an unknown one changes nothing) and the value; other lengths and
// missing keys leave the defaults. A reset empties every primitive and styles it again.
TEST_F(MenuLayerBuild, PrimitivesTakeTheirLookFromTheirSettingList) {
    const int32_t six[6] = {30, 12, 255, 0, 51, 4};
    const int32_t two[2] = {999, 2};
    const int32_t three[3] = {1, 2, 3};
    ResObjectProperty primLists[3] = {Prop("wide", ParamValue::Array32(kParamInt, six, 6)),
                                      Prop("fonted", ParamValue::Array32(kParamInt, two, 2)),
                                      Prop("short", ParamValue::Array32(kParamInt, three, 3))};
    ResObjectEntry all[3] = {entries[0], entries[1], {}};
    all[2].nameHash = all[2].classHash = "MenuPrimitiveSetting"_h;
    all[2].properties = {primLists, 3, 0};
    Use(all, 3);
    CObject* child = CreateObjectInArea<CObject>(7, "prim", object, 0);
    ASSERT_NE(child, nullptr);
    auto* primitive = static_cast<CRefModelMenuPrimitive*>(CreateRegisteredObject(child, 7, "CRefModelMenuPrimitive"_h));
    ASSERT_NE(primitive, nullptr);
    struct Case {
        const char* key;
        uint32_t keptKey;
        float width, height, red, blue, value;
    } cases[] = {
        {"wide", "wide"_h, 30, 12, 1.0f, 0.2f, 4},
        {"fonted", "fonted"_h, 1, 1, 1.0f, 1.0f, 2},
        {"short", "short"_h, 1, 1, 1.0f, 1.0f, 0},
        {"missing", 0, 1, 1, 1.0f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        layer->ApplyPrimitiveSetting(CalcNameHash(c.key), *primitive, nullptr);
        EXPECT_EQ(primitive->m_settingKey, c.keptKey) << c.key;
        EXPECT_FLOAT_EQ(primitive->m_width, c.width) << c.key;
        EXPECT_FLOAT_EQ(primitive->m_height, c.height) << c.key;
        EXPECT_FLOAT_EQ(primitive->m_color[0], c.red) << c.key;
        EXPECT_FLOAT_EQ(primitive->m_color[2], c.blue) << c.key;
        EXPECT_FLOAT_EQ(primitive->m_value, c.value) << c.key;
    }
    CRefModelMenuPrimitive::QUAD quad;
    uint32_t id = 0;
    ASSERT_TRUE(primitive->AddQuad(quad, &id));
    EXPECT_TRUE(layer->ResetPrimitives("wide"_h));
    EXPECT_EQ(primitive->GetQuadCount(), 0u);
    EXPECT_FLOAT_EQ(primitive->m_width, 30.0f);
    CObject::Delete(child);
    FlushPendingDeletes();
}

// The layer's cursor moves while its cursor control plays the OK flash of a decide.
TEST_F(MenuLayerBuild, TheCursorMovesWhileItsControlPlaysTheDecideFlash) {
    EXPECT_FALSE(layer->IsCursorMoving());  // no cursor control
    auto* cursor = dynamic_cast<CMenuCursorCtrl*>(CreateRegisteredObject(object, 7, "CMenuCursorCtrl"_h));
    ASSERT_NE(cursor, nullptr);
    EXPECT_FALSE(layer->IsCursorMoving());
    cursor->PlayOkAnime(CMenuCursorCtrl::kFlashOk);
    EXPECT_TRUE(layer->IsCursorMoving());
    cursor->PlayOkAnime(CMenuCursorCtrl::kFlashFadeIn);
    EXPECT_FALSE(layer->IsCursorMoving());

    // An open layer with a cursor control decides without a state set: the decide starts the
    // cursor's OK flash and is told only once the flash is over.
    layer->m_tracks[0].state = MENU_LAYER_TRACK::kHeld;
    layer->m_stateSet = 0;
    layer->RequestDecide();
    ASSERT_EQ(layer->m_tracks[3].request, 1);
    layer->PostStep();
    EXPECT_TRUE(layer->IsCursorMoving());
    for (int32_t step = 0; step < 6; ++step) layer->PostStep();
    EXPECT_EQ(layer->m_tracks[3].state, MENU_LAYER_TRACK::kPlayingOut) << "held by the flash";
    cursor->PlayOkAnime(CMenuCursorCtrl::kFlashFadeIn);
    layer->PostStep();
    EXPECT_EQ(layer->m_tracks[3].state, MENU_LAYER_TRACK::kIdle);
}

TEST_F(MenuLayerBuild, TextsTakeTheirFontFromTheirListAndAreFoundByNameHash) {
    Use(entries, 2);
    BuildMenuLayerParts(*layer);
    ASSERT_EQ(layer->m_textCount, 3u);
    EXPECT_EQ(layer->m_textsSorted, 1);
    for (uint32_t i = 1; i < layer->m_textCount; ++i) EXPECT_LT(layer->m_texts[i - 1].nameHash, layer->m_texts[i].nameHash);
    ASSERT_NE(Text("_text_a"), nullptr);
    EXPECT_EQ(Text("_text_a")->style.fontId, 5u);
    EXPECT_EQ(Text("_text_b")->style.fontId, 0u);  // the setting has no list for it: no font
    EXPECT_EQ(Text("_text_b")->boxWidth, 50.0f);
    EXPECT_EQ(Text("_text_b")->posY, 2.0f);
    EXPECT_EQ(Text("_text_c")->style.fontId, 6u);
    EXPECT_EQ(FindMenuLayerText(*layer, "_text_c"_h)->kind, 2u);  // mixed values, a float second
    EXPECT_EQ(FindMenuLayerText(*layer, "_text_a"_h)->kind, 1u);
    EXPECT_EQ(FindMenuLayerText(*layer, "_col_x"_h), nullptr);
    // The subtree of "group" holds only _text_c.
    SetMenuTextVisibleInTree(*layer, "group"_h, false);
    EXPECT_EQ(Text("_text_c")->visible, 0);
    EXPECT_EQ(Text("_text_a")->visible, 1);
    EXPECT_TRUE(SetMenuLayerText(*layer, "_text_a"_h, "hello"));
    EXPECT_EQ(Text("_text_a")->textLength, 5u);
    EXPECT_FALSE(SetMenuLayerText(*layer, "missing"_h, "x"));
    EXPECT_TRUE(SetMenuLayerTextFont(*layer, "_text_b"_h, 9));
    EXPECT_EQ(Text("_text_b")->style.fontId, 9u);

    // Without a text setting every text takes the default style; building again replaces the parts.
    const uint32_t texts = GetMenuTextCount();
    Use(&entries[1], 1);
    BuildMenuLayerParts(*layer);
    EXPECT_EQ(GetMenuTextCount(), texts);
    EXPECT_EQ(Text("_text_b")->style.fontId, "inventory_category_font"_h);
}

TEST_F(MenuLayerBuild, TheFirstListOfANodeConfiguresItsAreaAndTheLayerListsApply) {
    Use(entries, 2);
    BuildMenuLayerParts(*layer);
    ASSERT_EQ(layer->m_areaCount, 2u);
    const MENU_COLLISION_AREA* x = FindMenuCollisionArea(*layer, "_col_x"_h);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->focusPos, 2);
    EXPECT_EQ(x->priority, 3);
    EXPECT_EQ(x->isCommand, 0);  // kind 2: command values instead
    EXPECT_EQ(x->command1, 11u);
    EXPECT_EQ(x->command2, 12u);
    EXPECT_EQ(x->nodeIndex, 2u);
    const MENU_COLLISION_AREA* y = FindMenuCollisionArea(*layer, "_col_y"_h);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->focusPos, -1);  // no list: the defaults
    EXPECT_EQ(y->priority, 0);
    EXPECT_EQ(y->isCommand, 0);
    EXPECT_EQ(layer->m_linkLayer, "other"_h);
    EXPECT_EQ(layer->m_mouseChangesFocus, 0);
    // A list without a kind makes a command area; another name gives the area its hash.
    MENU_COLLISION_AREA area;
    colLists[0] = Prop("_col_y", ParamValue::Array32(kParamInt, first, 2));
    ASSERT_TRUE(CreateMenuCollisionArea(*layer, 6, nullptr, "renamed", &area));
    EXPECT_EQ(area.nameHash, "renamed"_h);
    EXPECT_EQ(area.isCommand, 1);
    EXPECT_EQ(area.priority, 3);
    EXPECT_FALSE(CreateMenuCollisionArea(*layer, 40, nullptr, nullptr, &area));
    // The area operations find the first area of the name.
    SetMenuAllAreasEnable(*layer, 0);
    EXPECT_TRUE(SetMenuAreaEnable(*layer, "_col_y"_h, 1));
    EXPECT_EQ(FindMenuCollisionArea(*layer, "_col_x"_h)->enable, 0);
    EXPECT_EQ(FindMenuCollisionArea(*layer, "_col_y"_h)->enable, 1);
    EXPECT_TRUE(SetMenuAreaCommand(*layer, "_col_y"_h, 1, 4, 5));
    EXPECT_EQ(FindMenuCollisionArea(*layer, "_col_y"_h)->command2, 5u);
    EXPECT_FALSE(SetMenuAreaEnable(*layer, "missing"_h, 1));
    EXPECT_TRUE(SetMenuAreaFocus(*layer, "_col_y"_h, 6, 1));
    EXPECT_EQ(FindMenuCollisionArea(*layer, "_col_y"_h)->focusPos, 6);
    EXPECT_EQ(FindMenuCollisionArea(*layer, "_col_y"_h)->further, 1);
    EXPECT_FALSE(SetMenuAreaFocus(*layer, "missing"_h, 6, 1));
    EXPECT_FALSE(SetMenuLayerTextFont(*layer, "_text_a"_h, 0));
}

// The pointer over the two areas (x: 80..120 by 40..60, focus 2, priority 3, command values;
// y: 95..105 by 45..55, no focus, priority 0), the collision list's hit test and the screen's
// pointer commands: a press and a release on one area move the focus, a release elsewhere does
// nothing, a disabled area is never hit.
TEST_F(MenuLayerBuild, ThePointerHitsTheAreaOfTheHighestPriorityAndAReleaseOnThePressedAreaActs) {
    Use(entries, 2);
    BuildMenuLayerParts(*layer);
    ASSERT_TRUE(model.ResetPose());
    ASSERT_EQ(layer->m_areaCount, 2u);
    struct Case {
        float x, y;
        bool hit;
        int32_t focus;
    } cases[] = {{100, 50, true, 2}, {82, 58, true, 2}, {79, 50, false, -1}, {100, 61, false, -1}};
    for (const Case& c : cases) {
        const float point[2] = {c.x, c.y};
        EXPECT_EQ(layer->HitTest(point), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(layer->m_hits[0].focusPos, c.focus) << c.x << "," << c.y;
        EXPECT_EQ(layer->IsPointerOver(), c.focus >= 0);
    }
    const float centre[2] = {100, 50};
    // Each area's shape is a collision component on a child object of the layer's model, which
    // carries the area's values and keeps entering and leaving.
    CRefModelMenuCollision* shape = FindMenuCollisionArea(*layer, "_col_x"_h)->shape;
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetObject()->GetParent(), layer->m_model);
    EXPECT_EQ(shape->m_hitPriority, 3);
    EXPECT_EQ(shape->m_reportValues[0], 11u);
    const float away[2] = {10, 10};
    layer->HitTest(away);
    ASSERT_TRUE(layer->HitTest(centre));
    EXPECT_TRUE(shape->m_entered);
    layer->HitTest(away);
    EXPECT_TRUE(shape->m_left);
    EXPECT_FALSE(shape->m_inside);
    ASSERT_TRUE(layer->HitTest(centre));
    EXPECT_EQ(layer->m_hits[0].value1, 11u);  // x outranks y where both hold the point
    EXPECT_FALSE(layer->m_hits[0].IsCommand());
    SetMenuAllAreasEnable(*layer, 0);
    EXPECT_FALSE(layer->HitTest(centre));
    SetMenuAllAreasEnable(*layer, 1);
    layer->SetHidden(false, 0x1);
    EXPECT_FALSE(layer->HitTest(centre)) << "a hidden layer takes no hit";
    layer->SetHidden(true, 0x1);
    EXPECT_TRUE(layer->HitTest(centre));

    // The list registers a layer once and refreshes its hits; a menu's removal takes its entries.
    CMenuCollision list;
    ASSERT_TRUE(list.Create(kModelArea, 4));
    list.Add(layer, "menu"_h);
    list.Add(layer, "other_menu"_h);
    list.Add(nullptr, "menu"_h);
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_FALSE(list.HitTest(10, 10));
    EXPECT_EQ(layer->m_hits[0].area, -1);
    EXPECT_TRUE(list.HitTest(100, 50));
    layer->m_pointerEnabled = 0;
    EXPECT_FALSE(list.HitTest(100, 50));
    layer->m_pointerEnabled = 1;
    list.RemoveMenu("other_menu"_h);
    EXPECT_EQ(list.GetCount(), 1u);
    list.RemoveMenu("menu"_h);
    EXPECT_EQ(list.GetCount(), 0u);
    list.Release();

    // The screen's commands on the layer's own focus (no link layer).
    layer->m_linkLayer = 0;
    layer->m_focusGroup = "layer"_h;
    layer->m_focusCount = 4;
    ASSERT_TRUE(layer->HitTest(centre));
    menu.OnMouseLDown("layer"_h, 0);
    EXPECT_EQ(layer->m_cursor, 2u);
    EXPECT_EQ(layer->GetPressedFocusPos(), 2);
    layer->m_cursor = 0;
    const float outside[2] = {10, 10};
    layer->HitTest(outside);
    menu.OnMouseLUp("layer"_h, 0);  // released elsewhere: nothing but the press let go
    EXPECT_EQ(layer->m_cursor, 0u);
    EXPECT_EQ(layer->GetPressedFocusPos(), -2);
    layer->HitTest(centre);
    menu.OnMouseLDown("layer"_h, 0);
    layer->m_cursor = 0;
    menu.OnMouseLUp("layer"_h, 0);
    EXPECT_EQ(layer->m_cursor, 2u);
    // A move over an area focuses it only once the pointer moved, and only where the layer lets it.
    layer->m_cursor = 0;
    layer->HitTest(centre);
    menu.OnMouseMove("layer"_h, 0);
    EXPECT_EQ(layer->m_cursor, 0u);  // the pointer stood still
    layer->HitTest(outside);
    const float near[2] = {101, 50};
    layer->HitTest(near);
    layer->m_mouseChangesFocus = 1;
    menu.OnMouseMove("layer"_h, 0);
    EXPECT_EQ(layer->m_cursor, 2u);

    // Pointer feedback: over an area with a command value (1), held on the pressed one (2).
    // Held, the button drags the pressed area's drag node by the pointer's move (screen y down,
    // the layout's y up), and the press point follows.
    static std::vector<uint8_t> feedback;
    feedback.clear();
    menu.m_pointerCallback = [](uint8_t kind) { feedback.push_back(kind); };
    FindMenuCollisionArea(*layer, "_col_x"_h)->dragNode = "_col_y"_h;
    layer->HitTest(centre);
    menu.OnMouseMove("layer"_h, 0);
    menu.OnMouseLDown("layer"_h, 0);
    EXPECT_EQ(layer->GetPressedDragNode(), static_cast<uint32_t>("_col_y"_h));
    const float dragged[2] = {103, 52};
    layer->HitTest(dragged);
    menu.OnMouseLOn("layer"_h, 0);
    const BONE_POSE* pose = GetMenuLayerBonePose(*layer, FindMenuLayerBone(*layer, "_col_y"_h));
    ASSERT_NE(pose, nullptr);
    EXPECT_FLOAT_EQ(pose->translation.x, 103.0f);
    EXPECT_FLOAT_EQ(pose->translation.y, 48.0f);
    EXPECT_EQ(FindMenuCollisionArea(*layer, "_col_x"_h)->dragged, 1);
    EXPECT_FLOAT_EQ(layer->m_pressPos[0], 103.0f);
    menu.OnMouseLOn("layer"_h, 0);  // no further move: the node stays
    EXPECT_FLOAT_EQ(pose->translation.x, 103.0f);
    EXPECT_EQ(feedback, (std::vector<uint8_t>{1, 2, 2}));
    menu.m_pointerCallback = nullptr;
    model.Release();  // the pose the test made
}

// A layout model that can never come (its file did not load, its set-up made no model, or its
// skeleton did not load) is given up: the layer goes on without one instead of loading for ever.
TEST_F(MenuLayerBuild, ALayoutModelThatCannotComeIsGivenUp) {
    layer->m_pModel = nullptr;
    layer->m_loading = 1;
    object->m_pResObject = &resource;
    resource.SetLoadDone(true);  // done, nothing loaded
    EXPECT_TRUE(layer->SetupCheck());
    EXPECT_EQ(layer->GetModelObject(), nullptr);
    EXPECT_FALSE(layer->IsLoading());
    object = nullptr;  // deleted with the layer's hold on it

    CObject* second = CreateObjectInArea<CObject>(7, "layout2", nullptr, 0);
    ASSERT_NE(second, nullptr);
    Use(entries, 2);
    second->m_pResObject = &resource;
    layer->m_model = second;
    layer->m_loading = 1;
    EXPECT_FALSE(layer->SetupCheck());  // still on its way
    EXPECT_EQ(layer->GetModelObject(), second);
    second->SetFlag(kObjectResSetUp, true);  // set up, and no model came of it
    EXPECT_TRUE(layer->SetupCheck());
    EXPECT_EQ(layer->GetModelObject(), nullptr);
    EXPECT_FALSE(layer->IsLoading());

    // A model whose skeleton file could not be read never gets its bones: waited for while the
    // skeleton loads, given up once its load ended without it.
    CResSkeleton broken;
    auto* third = CreateObjectInArea<CModelObject>(7, "layout3", nullptr, 0);
    ASSERT_NE(third, nullptr);
    ASSERT_NE(GetObjectModel(third), nullptr);
    GetObjectModel(third)->SetSkeleton(&broken);
    Use(entries, 2);
    third->m_pResObject = &resource;
    layer->m_model = third;
    layer->m_loading = 1;
    broken.SetLoadHandle(5);
    EXPECT_FALSE(layer->SetupCheck());
    EXPECT_EQ(layer->GetModelObject(), third);
    broken.SetLoadHandle(0);
    broken.SetLoadDone(true);
    EXPECT_TRUE(layer->SetupCheck());
    EXPECT_EQ(layer->GetModelObject(), nullptr);
    EXPECT_FALSE(layer->IsLoading());
}

// Texture changes of a layer's materials: queued only for a ready pack that holds the texture and
// a material the model has, applied by the layer's texture pass once the pack is there, and every
// reference given back with the layer's parts.
// "MenuCopyMeshPrimSetting": a list naming a mesh of the model and bones becomes a child object
// whose primitive draws one copy per bone (a bone the model lacks keeps the one before; 64 at
// most); a list naming no mesh, or no bone, makes nothing. A text made later by node name needs
// a menu animation on the model.
TEST_F(MenuLayerBuild, CopyMeshListsDrawAMeshOncePerBoneAndTextsByNameNeedAnAnimation) {
    CResMesh mesh;
    AttachMesh(mesh, "group");
    ASSERT_FALSE(HasFatalFailure());
    uint32_t copies[3] = {"group"_h, "_text_a"_h, "nothing"_h};
    std::vector<uint32_t> many(71, "_col_y"_h);
    many[0] = "group"_h;
    const uint32_t noMesh[2] = {"missing"_h, "_text_a"_h};
    const uint32_t noBone[1] = {"group"_h};
    ResObjectProperty copyLists[4] = {Prop("a", ParamValue::Array32(kParamInt, reinterpret_cast<int32_t*>(copies), 3)),
                                      Prop("b", ParamValue::Array32(kParamInt, reinterpret_cast<int32_t*>(many.data()), 71)),
                                      Prop("c", ParamValue::Array32(kParamInt, reinterpret_cast<const int32_t*>(noMesh), 2)),
                                      Prop("d", ParamValue::Array32(kParamInt, reinterpret_cast<const int32_t*>(noBone), 1))};
    ResObjectEntry all[3] = {entries[0], entries[1], {}};
    all[2].nameHash = all[2].classHash = "MenuCopyMeshPrimSetting"_h;
    all[2].properties = {copyLists, 4, 0};
    Use(all, 3);
    BuildMenuLayerParts(*layer);
    uint32_t made = 0;
    for (CObject* child = object->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        made += child->FindProperty("CRefModelMenuPrimitive"_h) != nullptr ? 1 : 0;
    EXPECT_EQ(made, 2u);
    char name[64];
    std::snprintf(name, sizeof name, "layout_%08x", static_cast<uint32_t>("group"_h));
    const CRefModelMenuPrimitive* primitive = layer->FindPrimitive(CalcNameHash(name));
    ASSERT_NE(primitive, nullptr);
    EXPECT_EQ(primitive->m_anchorNode, 3);  // the bone of the mesh's name
    ASSERT_EQ(primitive->GetQuadCount(), 2u);
    EXPECT_EQ(primitive->GetQuad(0).nodeIndex, 5);  // _text_a
    EXPECT_EQ(primitive->GetQuad(1).nodeIndex, 5);  // no such bone: the copy before's
    EXPECT_EQ(primitive->GetQuad(1).followNode, 1);
    ReleaseMenuLayerParts(*layer);

    // A text by node name needs a menu animation; then it is made under the given name.
    EXPECT_FALSE(CreateTextByName(*layer, "_text_a", "renamed"));
    ASSERT_NE(CreateRegisteredObject(object, 7, "CMenuAnimation"_h), nullptr);
    const uint32_t texts = GetMenuTextCount();
    EXPECT_TRUE(CreateTextByName(*layer, "_text_a", "renamed"));
    EXPECT_EQ(GetMenuTextCount(), texts + 1);
    EXPECT_NE(FindMenuText(*layer, "renamed"_h, 0), 0u);
    EXPECT_FALSE(CreateTextByName(*layer, "no_node", nullptr));
    ReleaseMenuLayerParts(*layer);
    ReleaseMenuLayerTexts(*layer);
    model.AttachMesh(0, nullptr);
    mesh.Release();
}

TEST_F(MenuLayerBuild, TextureChangesWaitForTheirPackAndHoldTheirReferences) {
    CResMesh mesh;
    AttachMesh(mesh, "body");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(TResListRegistry<CResTexture>::CreateResourceList(7, 4));
    TResListRegistry<CResTexture>::RegisterGlobalList();
    CResTexture* pack = TResListRegistry<CResTexture>::GetGlobalList().AddWithKey("pack.q7tx"_h);
    ASSERT_NE(pack, nullptr);
    pack->SetNameHash("pack.q7tx"_h);
    Use(entries, 2);
    BuildMenuLayerParts(*layer);
    EXPECT_EQ(layer->m_textureSlots, nullptr);  // made with the first change

    // Not loaded yet: refused, nothing queued.
    EXPECT_FALSE(layer->SetTexture("pack.q7tx"_h, "tex_b"_h, "mat_a"_h, 0, false));
    test::TexPackWriter writer;
    writer.AddImage("tex_a", 4, 4);
    writer.AddImage("tex_b", 4, 4);
    const auto packBytes = writer.Build();
    void* packData = AllocateFromAllocator(packBytes.size(), 7, {16, 0});
    std::memcpy(packData, packBytes.data(), packBytes.size());
    ASSERT_TRUE(pack->Setup(7, packData, static_cast<uint32_t>(packBytes.size())));
    const struct {
        uint32_t pack, texture, material;
    } refused[] = {{"other.q7tx"_h, "tex_b"_h, "mat_a"_h}, {"pack.q7tx"_h, "tex_c"_h, "mat_a"_h},
                   {"pack.q7tx"_h, "tex_b"_h, "mat_c"_h}};
    for (const auto& r : refused) EXPECT_FALSE(layer->SetTexture(r.pack, r.texture, r.material, 0, false));
    EXPECT_FALSE(layer->SetMaterialTexture(0, pack, 0, false));
    EXPECT_FALSE(layer->SetMaterialTexture("mat_b"_h, nullptr, 0, false));

    ASSERT_TRUE(layer->SetTexture("pack.q7tx"_h, "tex_b"_h, "mat_a"_h, 0, false));
    ASSERT_EQ(layer->m_textureSlotCount, 2u);
    ASSERT_TRUE(layer->SetMaterialTexture("mat_b"_h, pack, 0, false));
    EXPECT_EQ(pack->GetRefCount(), 1u);  // the directly given pack
    EXPECT_TRUE(layer->IsTextureSet("pack.q7tx"_h, "tex_b"_h, "mat_a"_h));
    EXPECT_FALSE(layer->IsTextureSet("pack.q7tx"_h, "tex_a"_h, "mat_a"_h));
    layer->ApplyTextures();
    const MENU_TEXTURE_SLOT* a = layer->FindTextureSlot("mat_a"_h);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->pending, 0);
    EXPECT_EQ(a->current, pack);
    EXPECT_EQ(a->currentIndex, pack->FindTextureIndex("tex_b"_h));
    EXPECT_EQ(layer->FindTextureSlot("mat_b"_h)->current, pack);
    EXPECT_EQ(pack->GetRefCount(), 2u);  // one per material that draws it
    EXPECT_TRUE(layer->IsTextureSet("pack.q7tx"_h, "tex_a"_h, "mat_b"_h));
    EXPECT_EQ(layer->m_materialsChanged, 1);
    // The model's draw binds the applied texture for the primitive of "mat_a".
    const CTextureView* applied = pack->GetTexture(pack->FindTextureIndex("tex_b"_h));
    ASSERT_NE(applied, nullptr);
    EXPECT_EQ(model.FindMaterialTextureOverride(0, 0), applied);
    EXPECT_EQ(model.FindMaterialTextureOverride(0, 1), nullptr);  // no such primitive
    CDrawContext context;
    EXPECT_TRUE(BindMaterialTextureOverride(context, model, 0, 0));
    ASSERT_NE(context.GetResourceSlot(CDrawContext::kStagePixel, 0), nullptr);
    EXPECT_EQ(context.GetResourceSlot(CDrawContext::kStagePixel, 0)->holder, applied);

    ReleaseMenuLayerParts(*layer);
    EXPECT_EQ(pack->GetRefCount(), 0u);
    EXPECT_EQ(model.FindMaterialTextureOverride(0, 0), nullptr);  // the draw lets go with the slots
    model.AttachMesh(0, nullptr);
    mesh.Release();
    TResListRegistry<CResTexture>::ReleaseList();
}

}  // namespace
}  // namespace varo
