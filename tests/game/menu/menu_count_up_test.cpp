// Counting numbers on menu layers: a text count ticks through its values in the set number of
// ticks and frees its slot after showing the end; digit counts hand one texture request per
// digit position to the layer's icon swap component (array and two-digit modes, counting down,
// the 100 limit); the icon swap keeps one slot per texture slot and gives back what a replaced
// request held; the layer scripts start and query the counts.
#include "game/menu/menu_count_up.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/menu/text/font_utility.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/resource_group.h"
#include "engine/runtime/frame_clock.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/menu/menu_icon_swap.h"
#include "tests/engine/object/custom_param_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::test::StoredValue;

class CountUpScreens final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override { return menuId == screen.m_menuId ? &screen : nullptr; }
    varo::CMenuObject screen;
};

class MenuCountUpTest : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        m_previousController = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&m_screens);
        m_screens.screen.Reset("count_menu"_h);
        m_screens.screen.m_layerHeapId = kArea;
        m_layer = m_screens.screen.AddLayerObject("count_layer"_h);
        ASSERT_NE(m_layer, nullptr);
        m_layer->m_setupPending = 0;
        m_model = MakeModel("count_model");
        ASSERT_NE(m_model, nullptr);
        m_layer->m_model = m_model;
        m_previousGroups = varo::GetResourceGroupRef();
        varo::SetResourceGroupRef(&m_groups);
        varo::SetFrameTime(0.06f);
    }
    void TearDown() override {
        m_layer->m_model = nullptr;  // the fixture's object tree owns the model
        varo::SetResourceGroupRef(m_previousGroups);
        varo::SetCurrentMenuController(m_previousController);
        CustomParamTest::TearDown();
    }
    template <class T>
    void SetUpOnLayer(T* component) {
        uint32_t args[3] = {m_screens.screen.m_menuId, "count_layer"_h, 0};
        component->OnMessage("CMenuLayerObjectSetupDone"_h, args, 3, nullptr);
    }
    CMenuCountUpCtrl* MakeDigitCount(std::vector<StoredValue> values) {
        values.push_back(StoredValue{"m_categoryNameCrc", varo::ParamValue::UInt("digits"_h)});
        values.push_back(StoredValue{"m_typeNameCrc", varo::ParamValue::UInt("font_a"_h)});
        values.push_back(StoredValue{"m_fontNameHead", varo::ParamValue::Text("num_")});
        auto* count = CreateWith<CMenuCountUpCtrl>(m_model, "CMenuCountUpCtrl"_h, values);
        m_swap = CreateWith<CMenuIconSwapComponent>(m_model, "CMenuIconSwapComponent"_h, {});
        if (count == nullptr || m_swap == nullptr) return nullptr;
        SetUpOnLayer(count);
        SetUpOnLayer(m_swap);
        count->UpdatePhase08();  // finds its layer
        return count;
    }
    // The digit texture each icon swap slot was last asked for, by texture slot.
    uint32_t DigitShownIn(uint32_t textureSlot) const {
        for (uint32_t i = 0; i < CMenuIconSwapComponent::kSlotCount; ++i) {
            const auto& slot = m_swap->GetSlot(i);
            if (slot.textureSlot == textureSlot) return slot.c;
        }
        return 0;
    }
    static uint32_t Digit(int d) { return varo::CalcNameHash(("num_" + std::to_string(d)).c_str()); }

    CountUpScreens m_screens;
    varo::IMenuController* m_previousController = nullptr;
    varo::ResourceGroupRef m_groups;
    varo::ResourceGroupRef* m_previousGroups = nullptr;
    varo::CMenuLayerObject* m_layer = nullptr;
    varo::CModelObject* m_model = nullptr;
    CMenuIconSwapComponent* m_swap = nullptr;
};

TEST_F(MenuCountUpTest, ATextCountShowsEveryTickAndFreesItsSlotAfterTheEnd) {
    ASSERT_TRUE(varo::CreateGlyphCache(8, kArea));
    ASSERT_TRUE(varo::CreateSystemFonts(1));
    ASSERT_TRUE(varo::GetSystemFont(0)->Setup({}, nullptr));
    varo::CMenuText text;
    text.SetFontId(0);
    ASSERT_NE(varo::AddMenuLayerTextPart(*m_layer, "_tex_gold"_h, &text), 0u);

    auto* count = CreateWith<CMenuCountUpCtrl>(m_model, "CMenuCountUpCtrl"_h, {});
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(FindMenuCountUp(m_model), count);
    count->StartCountUpText("_tex_gold"_h, 1.0f, 0, 5);  // no slots before the layer's set-up
    EXPECT_FALSE(count->IsCounting("_tex_gold"_h));
    SetUpOnLayer(count);
    count->UpdatePhase08();
    ASSERT_TRUE(count->m_isSetupEnd);
    count->StartCountUpText("_tex_missing"_h, 1.0f, 0, 5);  // no such part
    EXPECT_FALSE(count->IsCounting("_tex_missing"_h));
    count->StopCounting("_tex_missing"_h);

    // 20 ticks by default: 0 to 5 over a second steps by 1 every 0.05 s.
    count->StartCountUpText("_tex_gold"_h, 1.0f, 0, 5);
    ASSERT_TRUE(count->IsCounting("_tex_gold"_h));
    EXPECT_FLOAT_EQ(count->GetSlots()[0].tickTime, 0.05f);
    std::string shown;
    for (int frame = 0; frame < 7; ++frame) {
        count->UpdatePhase08();
        shown += text.GetMessage() != nullptr ? text.GetMessage() : "-";
    }
    EXPECT_EQ(shown, "0123455");  // the end once, then the slot is free
    EXPECT_FALSE(count->IsCounting("_tex_gold"_h));
    EXPECT_EQ(count->GetSlots()[0].key, 0u);

    // A count from 7 to 7 shows 7 once and clears on the next tick; a stopped count keeps its
    // number.
    count->StartCountUpText("_tex_gold"_h, 1.0f, 7, 7);
    count->UpdatePhase08();
    EXPECT_STREQ(text.GetMessage(), "7");
    count->UpdatePhase08();
    EXPECT_FALSE(count->IsCounting("_tex_gold"_h));
    count->StartCountUpText("_tex_gold"_h, 1.0f, 10, 20);
    count->UpdatePhase08();
    count->StopCounting("_tex_gold"_h);
    count->UpdatePhase08();
    EXPECT_STREQ(text.GetMessage(), "10");
    varo::ReleaseFontUtility();
}

TEST_F(MenuCountUpTest, DigitCountsAskTheIconSwapForOneTexturePerPosition) {
    const uint32_t nodes[4] = {"n1"_h, "n10"_h, "n100"_h, "n1000"_h};
    const uint32_t slots[4] = {"t1"_h, "t10"_h, "t100"_h, "t1000"_h};
    CMenuCountUpCtrl* count = MakeDigitCount({StoredValue{"m_iconMeshNameCrcArr", varo::ParamValue::Array32(varo::kParamUInt, nodes, 4)},
                                              StoredValue{"m_texNameCrcArr", varo::ParamValue::Array32(varo::kParamUInt, slots, 4)}});
    ASSERT_NE(count, nullptr);
    ASSERT_EQ(count->m_iconMeshNameCrcArr[3], "n1000"_h);

    // Array mode: 42 shows as 0042, as group textures that hide their node until applied.
    count->StartCountUpIcons("count_layer"_h, 1.0f, 42, 42);
    count->UpdatePhase08();
    EXPECT_EQ(DigitShownIn("t1"_h), Digit(2));
    EXPECT_EQ(DigitShownIn("t10"_h), Digit(4));
    EXPECT_EQ(DigitShownIn("t100"_h), Digit(0));
    EXPECT_EQ(DigitShownIn("t1000"_h), Digit(0));
    const auto& first = m_swap->GetSlot(0);
    EXPECT_EQ(first.kind, CMenuIconSwapComponent::kGroupTexture);
    EXPECT_EQ(first.a, "digits"_h);
    EXPECT_EQ(first.b, "font_a"_h);
    EXPECT_EQ(first.node, "n1"_h);
    EXPECT_FALSE(first.applied);  // the group's pack is not there
    EXPECT_EQ(m_groups.entries[0].groupId, "digits"_h);
    EXPECT_EQ(m_groups.entries[0].refCount, 4u);  // one per slot holding the group

    // Without the count's own layer set-up nothing starts.
    auto* idle = CreateWith<CMenuCountUpCtrl>(m_model, "CMenuCountUpCtrl"_h, {});
    ASSERT_NE(idle, nullptr);
    idle->StartCountUpIcons(1, 1.0f, 0, 3);
    EXPECT_FALSE(idle->IsCounting(1));
}

TEST_F(MenuCountUpTest, TwoDigitCountsWriteTheTensAndRefuseAHundred) {
    CMenuCountUpCtrl* count = MakeDigitCount({StoredValue{"m_iconMeshNameCrc1", varo::ParamValue::UInt("n1"_h)},
                                              StoredValue{"m_texNameCrc1", varo::ParamValue::UInt("t1"_h)},
                                              StoredValue{"m_iconMeshNameCrc10", varo::ParamValue::UInt("n10"_h)},
                                              StoredValue{"m_texNameCrc10", varo::ParamValue::UInt("t10"_h)}});
    ASSERT_NE(count, nullptr);
    count->StartCountUpSteps(1, 0.05f, 5, 100, 1);
    EXPECT_FALSE(count->IsCounting(1));
    count->StartCountUpSteps(1, 0.05f, 7, 7, 0);
    ASSERT_TRUE(count->IsCounting(1));
    count->UpdatePhase08();
    EXPECT_EQ(DigitShownIn("t1"_h), Digit(7));
    EXPECT_EQ(DigitShownIn("t10"_h), Digit(0));  // 07

    // Counting down from 3 to 0 by 5 shows 3, then 0.
    count->StartCountUpSteps(1, 0.05f, 3, 0, 5);
    count->UpdatePhase08();
    EXPECT_EQ(DigitShownIn("t1"_h), Digit(3));
    count->UpdatePhase08();
    EXPECT_EQ(DigitShownIn("t1"_h), Digit(0));
    count->UpdatePhase08();
    EXPECT_FALSE(count->IsCounting(1));
}

TEST_F(MenuCountUpTest, IconSwapSlotsKeepTheirTextureSlotAndGiveBackWhatTheyHeld) {
    auto* swap = CreateWith<CMenuIconSwapComponent>(m_model, "CMenuIconSwapComponent"_h, {});
    ASSERT_NE(swap, nullptr);
    EXPECT_EQ(FindMenuIconSwap(m_model), swap);
    SetUpOnLayer(swap);
    ICON_SWAP_REQUEST request;
    request.node = "node"_h;
    request.textureSlot = "slot_a"_h;
    request.a = "group_a"_h;
    request.b = 1;
    request.c = 2;
    request.kind = CMenuIconSwapComponent::kGroupTexture;
    swap->SetIcon(request);
    swap->SetIcon(request);  // the same icon again: nothing reloads
    EXPECT_EQ(m_groups.entries[0].refCount, 1u);
    request.a = "group_b"_h;  // a new icon for the same slot gives the old group back
    swap->SetIcon(request);
    EXPECT_EQ(swap->GetSlot(0).a, "group_b"_h);
    for (const auto& entry : m_groups.entries) {
        if (entry.groupId == "group_a"_h) EXPECT_EQ(entry.refCount, 0u);
    }
    EXPECT_EQ(swap->GetSlot(1).textureSlot, 0u);

    // Texture slot 0 takes the first free slot and stores nothing; twelve texture slots at most.
    ICON_SWAP_REQUEST none;
    swap->SetIcon(none);
    EXPECT_EQ(swap->GetSlot(1).textureSlot, 0u);
    for (uint32_t i = 1; i <= CMenuIconSwapComponent::kSlotCount; ++i) {
        request.textureSlot = 100 + i;
        request.a = 500 + i;
        swap->SetIcon(request);
    }
    EXPECT_EQ(swap->GetSlot(CMenuIconSwapComponent::kSlotCount - 1).textureSlot, 100u + CMenuIconSwapComponent::kSlotCount - 1);
    for (uint32_t i = 0; i < CMenuIconSwapComponent::kSlotCount; ++i)
        EXPECT_NE(swap->GetSlot(i).a, 500u + CMenuIconSwapComponent::kSlotCount);  // the 13th found no slot
    swap->UpdatePhase08();  // nothing loaded: every slot waits
    EXPECT_FALSE(swap->GetSlot(0).applied);
    swap->Detach();
    for (const auto& entry : m_groups.entries) EXPECT_EQ(entry.refCount, 0u);
}

TEST_F(MenuCountUpTest, EnemyTypeIconsTakeTheFirstFlagsIconOnALayersIconSwap) {
    CMenuIconSwapComponent* swap = GetOrAddIconSwapComponent(*m_layer);
    ASSERT_NE(swap, nullptr);
    EXPECT_EQ(GetOrAddIconSwapComponent(*m_layer), swap);  // made once
    EXPECT_TRUE(SetEnemyTypeIcon(*m_layer, 0x80 | 0x20, "type_node"_h));
    const auto& slot = swap->GetSlot(0);
    EXPECT_EQ(slot.textureSlot, "btl_emy_type"_h);
    EXPECT_EQ(slot.c, "mon_ic04"_h);  // 0x20 comes before 0x80
    EXPECT_EQ(slot.a, "common"_h);
    EXPECT_FALSE(SetEnemyTypeIcon(*m_layer, 0x1, "type_node"_h));  // no type flag: the icon cleared
    EXPECT_EQ(swap->GetSlot(0).c, 0u);
}

TEST(MenuIconNames, FaceNamesLevelClassesAndKindTables) {
    EXPECT_EQ(MakeFaceTextureHash("ch001", 10, 1), "ch001_m010"_h);
    EXPECT_EQ(MakeFaceTextureHash("ch001", 10, 2), "ch001_l010"_h);
    EXPECT_EQ(MakeFaceTextureHash("ch001", 10, 3), 0u);
    EXPECT_EQ(GetCharaFaceTextureHash(0, 10, 1), 0u);
    EXPECT_EQ(GetCharaFaceTextureHash("no_such_chara"_h, 10, 1), 0u);  // no record
    EXPECT_EQ(MakeFaceTextureHash("", 10, 0), 0u);
    // The default tuning: 10, 4, -4, -10; the lower class is tested first, so far lower never shows.
    const struct {
        int32_t a, b;
        uint32_t level;
    } levels[] = {{14, 4, 0}, {8, 4, 1}, {7, 4, 2}, {0, 4, 4}, {0, 12, 4}, {4, 4, 2}};
    for (const auto& c : levels) EXPECT_EQ(GetLevelDiffClass(c.a, c.b), c.level) << c.a - c.b;
    EXPECT_EQ(GetFunyaIconName(0), "fnya01"_h);
    EXPECT_EQ(GetFunyaIconName(5), "fnya06"_h);
    EXPECT_EQ(GetFunyaIconName(6), 0u);
    EXPECT_EQ(GetBrandIconName(0), 0u);
    EXPECT_EQ(GetBrandIconName(2), "brand02"_h);
    EXPECT_EQ(GetBrandIconName(8), "brand04"_h);
    EXPECT_EQ(GetBrandIconName(9), 0u);
}

TEST_F(MenuCountUpTest, TheLayerScriptsStartQueryAndStopCounts) {
    CMenuCountUpCtrl* count = MakeDigitCount({StoredValue{"m_iconMeshNameCrc1", varo::ParamValue::UInt("n1"_h)},
                                              StoredValue{"m_texNameCrc1", varo::ParamValue::UInt("t1"_h)}});
    ASSERT_NE(count, nullptr);
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    funcLuaMenuCommand(L);
    lua_pushinteger(L, m_screens.screen.m_menuId);
    lua_setglobal(L, "menuObj");
    const auto run = [&](const char* command, const std::string& args) {
        const std::string code = "return funcLuaMenuCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        return lua_gettop(L) >= 1 && lua_toboolean(L, -1) != 0;
    };
    const std::string layer = ", " + std::to_string("count_layer"_h) + ", 0";
    const std::string key = ", " + std::to_string("count_layer"_h);
    EXPECT_FALSE(run("CMND_START_COUNTUP_ANIME", layer + ", 0.1, 1"));  // too few arguments
    EXPECT_FALSE(run("CMND_START_COUNTUP_ANIME", ", 99, 0, 0.1, 1, 4"));  // no such layer
    EXPECT_TRUE(run("CMND_START_COUNTUP_ANIME", layer + ", 0.1, 5, 120"));
    EXPECT_FALSE(count->IsCounting("count_layer"_h));  // 120 is not below 100
    EXPECT_TRUE(run("CMND_START_COUNTUP_ANIME", layer + ", 0.1, 1, 4"));
    EXPECT_TRUE(run("CMND_START_COUNTUP_IS_COUNTING", layer + key));
    EXPECT_TRUE(run("CMND_START_COUNTUP_STOP_COUNTING", layer + key));
    EXPECT_FALSE(run("CMND_START_COUNTUP_IS_COUNTING", layer + key));
    EXPECT_TRUE(run("CMND_START_COUNTUP_ALLTIME", layer + ", 1.0, 0, 10"));
    EXPECT_EQ(count->GetSlots()[0].step, 1u);  // 10 over the default 20 ticks: at least 1
    EXPECT_TRUE(run("CMND_START_COUNTUP_IS_COUNTING", layer + key));
    lua_close(L);
}

}  // namespace
}  // namespace vesk
