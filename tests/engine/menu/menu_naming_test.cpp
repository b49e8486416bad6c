// The naming table: names made from a format with one integer, plain names, lookups sorted and
// unsorted, refusals past the capacities and texts that are not a single integer format. The
// attach locator: links from resource items by their value counts, bone-to-bone and layer moves,
// a missing bone tried again, trace off freezing a link, visibility passed on, and chains (a loop
// of links ends).
#include "engine/menu/text/menu_naming.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_object.h"
#include "engine/model/model.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/property/res_property.h"
#include "tests/support/peek/engine/menu/text/menu_naming_peek.h"
#include "tests/support/test_allocator.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace varo {
namespace {

uint32_t Formatted(const char* format, uint32_t value) {
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return CalcNameHash(text);
}

TEST(MenuNamingSetting, GroupsGiveTheirNthNameSortedOrNot) {
    test::TestAllocator alloc{"NAMING"};
    test::AllocatorTableScope areas{&alloc, {27}};
    {
        CMenuNamingSetting naming;
        EXPECT_FALSE(naming.Create(27, 0, 8));
        EXPECT_EQ(naming.GetName("slot"_h, 0), 0u);  // never created
        ASSERT_TRUE(naming.Create(27, 3, 8));
        EXPECT_EQ(alloc.LastRequestAlignment(), 16u);
        ASSERT_TRUE(naming.AddGroup("slot"_h, "_text_slot%02d", 4, 1));
        ASSERT_TRUE(naming.AddGroup("title"_h, "_text_title", 0, 7));  // one name, as it is
        ASSERT_TRUE(naming.AddGroup("icon"_h, "_icon_%d", 2, 0x10005));  // start taken as 16 bits
        const struct {
            uint32_t group, n, expected;
        } cases[] = {
            {"slot"_h, 0, "_text_slot01"_h},
            {"slot"_h, 2, "_text_slot03"_h},
            {"slot"_h, 3, "_text_slot04"_h},
            {"title"_h, 0, "_text_title"_h},
            {"icon"_h, 1, "_icon_6"_h},
            {"missing"_h, 0, 0},
            {"icon"_h, 2, 0},  // past the names added
        };
        for (int sorted = 0; sorted < 2; ++sorted) {
            for (const auto& c : cases) EXPECT_EQ(naming.GetName(c.group, c.n), c.expected) << sorted << " " << c.n;
            EXPECT_EQ(naming.FindNameIndex("missing"_h, 0),
                      varo::MenuNamingSettingPeek::GetNameCapacity(naming));
            naming.Sort();
            EXPECT_TRUE(naming.IsSorted());
        }
        // Both capacities are kept: a fourth group, or names past the table, are refused.
        EXPECT_FALSE(naming.AddGroup("more"_h, "x", 1, 0));
        EXPECT_EQ(naming.GetGroupCount(), 3u);
        EXPECT_EQ(naming.GetNameCount(), 7u);
        ASSERT_TRUE(naming.Create(27, 2, 0));  // the name capacity follows the groups
        EXPECT_EQ(varo::MenuNamingSettingPeek::GetNameCapacity(naming), 2u);
        EXPECT_FALSE(naming.AddGroup("slot"_h, "_s%d", 3, 0));
        EXPECT_EQ(naming.GetNameCount(), 0u);
        ASSERT_TRUE(naming.AddGroup("slot"_h, "_s%d", 2, 0));
        EXPECT_FALSE(naming.IsSorted());
    }
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST(MenuNamingSetting, OnlyASingleIntegerConversionIsFormatted) {
    char out[32];
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"_slot%02d", "_slot07"},
        {"%x_%%", "7_%"},
        {"_plain", "_plain"},
        {"_two%d%d", "_two%d%d"},  // a second conversion would read past the one argument
        {"_text%s", "_text%s"},  // not an integer
        {"_wide%n", "_wide%n"},
    };
    for (const auto& c : cases) {
        FormatMenuIndexedName(out, sizeof(out), c.text, 7);
        EXPECT_STREQ(out, c.expected) << c.text;
    }
    EXPECT_EQ(Formatted("_slot%02d", 7), "_slot07"_h);
    FormatMenuIndexedName(out, 4, "_long_plain", 0);
    EXPECT_STREQ(out, "_lo");
}

// A screen with the layers "own" and "child" (and "grand" under the child), each with a model of
// the bones root, src, dst.
class TestScreens final : public IMenuController {
public:
    CMenuObject* GetMenuObject(uint32_t menuId) override {
        for (CMenuObject* m : screens)
            if (m->m_menuId == menuId) return m;
        return nullptr;
    }
    std::vector<CMenuObject*> screens;
};

class MenuAttachLocatorTest : public ::testing::Test {
protected:
    static constexpr uint8_t kModelArea = 21;
    static void SetUpTestSuite() { RunStartupRegistration(); }
    struct Layer {
        CObject* object = nullptr;
        gmdCObjModel model{kModelArea};
        CMenuLayerObject* layer = nullptr;
    };
    void SetUp() override {
        ASSERT_TRUE(InitObjectSystem(64, 16, 16));
        assetwriter::SkeletonSpec spec;
        spec.bones = {{.name = "root"},
                      {.name = "src", .parent = 0, .translation = {10, 20, 0}},
                      {.name = "dst", .parent = 0, .translation = {0, 0, 0}}};
        spec.withNames = true;
        image = assetwriter::WriteSkeleton(spec).Emit(false);
        ASSERT_TRUE(skeleton.Setup(kAreaNotOwned, image.data(), static_cast<uint32_t>(image.size())));
        menu.Reset("menu"_h);
        screens.screens.push_back(&menu);
        SetCurrentMenuController(&screens);
        const char* names[3] = {"own", "child", "grand"};
        for (int i = 0; i < 3; ++i) {
            Layer& l = layers[i];
            l.object = CreateObjectInArea<CObject>(7, names[i], nullptr, 0);
            ASSERT_NE(l.object, nullptr);
            ASSERT_TRUE(l.model.SetSkeleton(&skeleton));
            ASSERT_TRUE(l.model.ResetPose());
            l.layer = menu.AddLayerObject(CalcNameHash(names[i]));
            l.layer->m_model = l.object;
            l.layer->m_pModel = &l.model;
        }
    }
    void TearDown() override {
        SetCurrentMenuController(nullptr);
        for (Layer& l : layers) {
            l.layer->m_model = nullptr;
            l.layer->m_pModel = nullptr;
        }
        menu.Reset(0);
        for (Layer& l : layers) CObject::Delete(l.object);
        FlushPendingDeletes();
        TermObjectSystem();
        ResetObjectRoots();
        for (Layer& l : layers) l.model.Release();
    }
    // Items of the locator's resource: name and integer values (each call a resource of its own,
    // kept for the test).
    struct Items_ {
        std::vector<std::vector<int32_t>> values;
        std::vector<PropertyValueRecord> records;
        CResProperty resource;
        ~Items_() { resource.m_ownValues = ParamValueTable{}; }
    };
    void Items(std::initializer_list<std::pair<const char*, std::vector<int32_t>>> items) {
        auto* set = new Items_();
        kept.emplace_back(set);
        for (const auto& item : items) set->values.push_back(item.second);
        set->records.reserve(items.size());
        uint32_t i = 0;
        for (const auto& item : items) {
            PropertyValueRecord r;
            r.m_nameHash = CalcNameHash(item.first);
            const std::vector<int32_t>& v = set->values[i++];
            r.m_value = v.size() == 1 ? ParamValue::Int(v[0])
                                      : ParamValue::Array32(kParamInt, v.data(), static_cast<uint32_t>(v.size()));
            set->records.push_back(r);
        }
        set->resource.m_ownValues.m_allocatorId = 0x80;
        set->resource.m_ownValues.m_pRecords = set->records.data();
        set->resource.m_ownValues.m_count = static_cast<uint32_t>(set->records.size());
        current = &set->resource;
    }
    void SetUpLocator(CMenuAttachLocator& locator, uint32_t layer) {
        locator.ApplyResProperty(current);
        uint32_t args[3] = {"menu"_h, layer, 0};
        EXPECT_TRUE(locator.OnMessage("CMenuLayerObjectSetupDone"_h, args, 3, nullptr));
    }
    BONE_POSE& Bone(int layer, const char* name) {
        return layers[layer].model.GetLocalPose()[layers[layer].model.FindBoneIndex(CalcNameHash(name))];
    }

    test::TestAllocator alloc{"ATTACH"};
    test::AllocatorTableScope areas{&alloc, {kAreaConstant, 7, 27, kModelArea}};
    std::vector<uint8_t> image;
    CResSkeleton skeleton;
    TestScreens screens;
    CMenuObject menu;
    Layer layers[3];
    std::vector<std::unique_ptr<Items_>> kept;
    CResProperty* current = nullptr;
};

TEST_F(MenuAttachLocatorTest, ItemsBecomeLinksByNameAndValueCount) {
    Items({{"Local", {int32_t("src"_h), int32_t("dst"_h)}},
           {"LocalLayerName", {5, int32_t("src"_h), int32_t("child"_h), 0}},
           {"ObjLocalLayerIndex", {int32_t("src"_h), int32_t("child"_h), int32_t("menu"_h)}},
           {"ObjLocalLayerIndex", {int32_t("src"_h), int32_t("child"_h), int32_t("dst"_h), int32_t("menu"_h)}},
           {"Local", {int32_t("src"_h)}},  // one value short
           {"LocalLayer", {1, 2, 3, 4, 5}},  // one value too many
           {"Unknown", {1, 2}}});
    CMenuAttachLocator locator;
    SetUpLocator(locator, "own"_h);
    ASSERT_TRUE(locator.IsReady());
    ASSERT_EQ(locator.GetLinkCount(), 4u);
    EXPECT_EQ(locator.GetLink(0)->kind, CMenuAttachLocator::kLocalBone);
    EXPECT_EQ(locator.GetLink(0)->linkId, "src"_h);
    EXPECT_EQ(locator.GetLink(0)->targetBone, "dst"_h);
    EXPECT_EQ(locator.GetLink(1)->linkId, 5u);
    EXPECT_EQ(locator.GetLink(1)->targetLayer, "child"_h);
    EXPECT_EQ(locator.GetLink(1)->targetBone, 0u);
    // Three values: the own index and the screen named last; four: a target bone before it.
    EXPECT_EQ(locator.GetLink(2)->targetMenu, "menu"_h);
    EXPECT_EQ(locator.GetLink(2)->targetBone, 0u);
    EXPECT_EQ(locator.GetLink(3)->targetBone, "dst"_h);
    EXPECT_EQ(locator.GetLink(3)->targetMenu, "menu"_h);
    EXPECT_EQ(locator.GetLink(3)->sourceBoneIndex, 0xFFFF);
    EXPECT_FALSE(locator.OnMessage("Other"_h, nullptr, 0, nullptr));
}

TEST_F(MenuAttachLocatorTest, LinksCopyPositionsAndMoveLayersUntilTraceIsOff) {
    Items({{"Local", {int32_t("src"_h), int32_t("dst"_h)}},
           {"LocalLayerName", {7, int32_t("src"_h), int32_t("child"_h), 0}},
           {"LocalLayerName", {8, int32_t("ghost"_h), int32_t("child"_h), 0, int32_t("dst"_h)}}});
    CMenuAttachLocator locator;
    locator.m_applyWorldScale = 0;
    SetUpLocator(locator, "own"_h);
    layers[0].object->SetLocalPos({100.0f, 0.0f, 0.0f});
    locator.UpdatePhase04();
    EXPECT_EQ(Bone(0, "dst").translation.x, 10.0f);
    EXPECT_EQ(Bone(0, "dst").translation.y, 20.0f);
    EXPECT_EQ(layers[1].object->GetLocalPos().x, 110.0f);  // the source plus the own object
    EXPECT_EQ(layers[1].object->GetLocalPos().y, 20.0f);
    EXPECT_EQ(Bone(1, "dst").translation.x, 0.0f);  // no bone "ghost": nothing, tried again
    EXPECT_EQ(locator.GetLink(2)->sourceBoneIndex, 0xFFFF);

    ASSERT_NE(locator.SetTrace(7, 0), nullptr);
    EXPECT_EQ(locator.SetTrace(99, 0), nullptr);
    Bone(0, "src").translation.x = 50.0f;
    locator.UpdatePhase04();
    EXPECT_EQ(Bone(0, "dst").translation.x, 50.0f);
    EXPECT_EQ(layers[1].object->GetLocalPos().x, 110.0f);  // frozen where it was
    locator.SetTraceAll(1);
    locator.UpdatePhase04();
    EXPECT_EQ(layers[1].object->GetLocalPos().x, 150.0f);
}

TEST_F(MenuAttachLocatorTest, ChildrenFollowTheirParentAndPassVisibilityAndALoopEnds) {
    Items({{"LocalLayerName", {1, int32_t("src"_h), int32_t("child"_h), 0}}});
    CMenuAttachLocator parent;
    parent.m_applyWorldScale = 0;
    SetUpLocator(parent, "own"_h);
    // The child links back to the parent's layer: a loop.
    Items({{"LocalLayerName", {2, int32_t("src"_h), int32_t("own"_h), 0}},
           {"LocalLayerName", {3, int32_t("src"_h), int32_t("grand"_h), 0}}});
    auto* child = static_cast<CMenuAttachLocator*>(
        CreateRegisteredObject(layers[1].object, 7, "CMenuAttachLocator"_h));
    ASSERT_NE(child, nullptr);
    child->m_applyWorldScale = 0;
    child->m_isUseParentDrawEnable = false;  // the loop back must not hide the parent
    SetUpLocator(*child, "child"_h);

    layers[0].layer->SetHidden(false, 0x4);  // the parent is hidden
    parent.UpdatePhase04();
    EXPECT_TRUE(varo::MenuAttachLocatorPeek::IsDrivenByParent(*child));
    EXPECT_EQ(layers[1].object->GetLocalPos().x, 10.0f);
    EXPECT_EQ(layers[2].object->GetLocalPos().x, 20.0f);  // moved by the child in the same frame
    EXPECT_NE(layers[1].layer->m_drawOffBits & 0x40u, 0u);
    EXPECT_FALSE(layers[1].object->HasFlag(kObjectDisplay));
    EXPECT_FALSE(
        varo::MenuAttachLocatorPeek::IsDrivenByParent(parent));  // the loop does not take over the root
    child->UpdatePhase04();  // driven: its own step does nothing
    layers[0].layer->SetHidden(true, 0x4);
    parent.UpdatePhase04();
    EXPECT_EQ(layers[1].layer->m_drawOffBits, 0u);
    EXPECT_TRUE(layers[1].object->HasFlag(kObjectDisplay));

    parent.Detach();  // the child runs by itself again
    EXPECT_FALSE(varo::MenuAttachLocatorPeek::IsDrivenByParent(*child));
}

}  // namespace
}  // namespace varo
