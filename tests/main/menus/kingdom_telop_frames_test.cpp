// The kingdom telops over the field: a telop opened by its kind carries its values, and the
// screen that asked for it hears of its end only while it is still there.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/object/component_lookup.h"
#include "engine/object/search_list.h"
#include "game/menu/kingdom/kingdom_menu_chara3d.h"
#include "game/menu/kingdom/funya_dev_list_view.h"
#include "game/menu/game_screens.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_create_primitive.h"
#include "game/menu/menu_icon_swap.h"
#include "game/save/game_data_container.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class KingdomTelopFrames : public test::ProgramFrames {
protected:
    KingdomTelopFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

TEST_F(KingdomTelopFrames, ATelopCarriesItsValuesAndOutlivesTheScreenThatAskedForIt) {
    ASSERT_NE(EnterField(), nullptr);
    constexpr uint32_t kLaboratory = "kingdom_laboratory"_h;
    constexpr uint32_t kTelop = "kingdom_telop_levelup_chara"_h;  // kind 14
    ASSERT_TRUE(vesk::OpenMenuScreen(kLaboratory, 0));
    Frames(3);
    EXPECT_EQ(vesk::GetKingdomTelopMenuName(14), kTelop);
    EXPECT_EQ(vesk::GetKingdomTelopMenuName(19), 0u);
    EXPECT_FALSE(vesk::IsAnyKingdomTelopOpen());

    vesk::KingdomTelopRequest request;
    request.kind = 14;
    request.values[0] = 7;
    request.values[3] = 9;
    request.closeEnd = &vesk::OnCloseKingdomTelop;
    request.closeEndUser = vesk::MakeKingdomTelopUser(kLaboratory);
    ASSERT_TRUE(vesk::ShowKingdomTelop(request));
    Frames(3);
    auto* telop = dynamic_cast<vesk::CMenuKingdomTelop*>(GetMenuObject(kTelop));
    ASSERT_NE(telop, nullptr);
    EXPECT_EQ(telop->GetKind(), 14);
    EXPECT_EQ(telop->GetValue(0), 7u);
    EXPECT_EQ(telop->GetValue(3), 9u);
    EXPECT_TRUE(vesk::IsAnyKingdomTelopOpen());

    // The asking screen ends first: the telop's end finds no screen and calls nothing.
    ASSERT_TRUE(vesk::CloseMenuScreen(kLaboratory));
    Frames(2);
    ASSERT_TRUE(vesk::CloseMenuScreen(kTelop));
    Frames(2);
    EXPECT_FALSE(vesk::IsAnyKingdomTelopOpen());
    EXPECT_FALSE(vesk::ShowKingdomTelop(vesk::KingdomTelopRequest{}));  // kind 0 has no telop
}

std::vector<std::pair<char, uint64_t>> g_bannerCalls;
void BannerCloseStarts(uint64_t user) {
    g_bannerCalls.emplace_back('s', user);
}
void BannerClosed(uint64_t user) {
    g_bannerCalls.emplace_back('e', user);
}

// A left click on a banner queues its back command (a second click while it is queued adds
// nothing), the banner closes as its back does, and its opener hears first of the base layer's
// close and then of its end, each with the user value that names it.
TEST_F(KingdomTelopFrames, ALeftClickClosesTheBannerAndItsOpenerHearsOfTheClose) {
    ASSERT_NE(EnterField(), nullptr);
    constexpr uint32_t kTelop = "kingdom_telop_levelup_chara"_h;
    constexpr uint64_t kUser = vesk::MakeKingdomTelopUser("kingdom_menu"_h, "kingdom_menu_info_main"_h);
    g_bannerCalls.clear();
    vesk::KingdomTelopRequest request;
    request.kind = 14;
    request.closeEnd = &BannerClosed;
    request.closeEndUser = kUser;
    request.closeStart = &BannerCloseStarts;
    request.closeStartUser = 5;
    ASSERT_TRUE(vesk::ShowKingdomTelop(request));
    auto* telop = dynamic_cast<vesk::CMenuKingdomTelop*>(GetMenuObject(kTelop));
    ASSERT_NE(telop, nullptr);
    constexpr uint32_t kBase = "kingdom_telop_base_levelup_chara"_h;
    for (int i = 0; i < 30 && telop->FindLayerObject(kBase, 0) == nullptr; ++i) Frames(1);
    ASSERT_NE(telop->FindLayerObject(kBase, 0), nullptr);
    Frames(3);
    EXPECT_TRUE(vesk::IsKingdomTelopOpen(14));
    EXPECT_TRUE(g_bannerCalls.empty());

    PressKey(0x01);  // the left mouse button
    for (int i = 0; i < 60 && vesk::IsKingdomTelopOpen(14); ++i) Frames(1);
    EXPECT_FALSE(vesk::IsKingdomTelopOpen(14));
    EXPECT_FALSE(vesk::IsAnyKingdomTelopOpen());
    const std::vector<std::pair<char, uint64_t>> heard = {{'s', 5}, {'e', kUser}};
    EXPECT_EQ(g_bannerCalls, heard);
}

// The Funya development banner (kind 7) names the Funya made; its end finds the laboratory's list
// again by name and gives it back its input, and a laboratory gone first is simply not found.
TEST_F(KingdomTelopFrames, TheFunyaBannerGivesTheListItsInputBackThroughTheLaboratory) {
    ASSERT_NE(EnterField(), nullptr);
    constexpr uint32_t kLaboratory = "kingdom_laboratory"_h;
    const uint32_t banner = vesk::GetKingdomTelopMenuName(vesk::CMenuFunyaDevListView::kTelopKind);
    ASSERT_NE(banner, 0u);
    ASSERT_TRUE(vesk::OpenMenuScreen(kLaboratory, 0));
    Frames(3);
    CMenuObject* laboratory = GetMenuObject(kLaboratory);
    ASSERT_NE(laboratory, nullptr);
    CMenuLayerObject* layer = laboratory->AddLayerObject(vesk::CMenuFunyaDevListView::kListLayer);
    ASSERT_NE(layer, nullptr);
    vesk::CMenuFunyaDevListView view;
    layer->m_listView = &view;  // as the laboratory's menu data attaches it

    for (const bool laboratoryFirst : {false, true}) {
        SCOPED_TRACE(laboratoryFirst ? "the laboratory closes first" : "the banner closes first");
        view.m_telopCharaBaseId = 0x4001;
        view.SetInputEnable(false);
        view.ShowFunyaMadeTelop();
        Frames(3);
        auto* telop = dynamic_cast<vesk::CMenuKingdomTelop*>(GetMenuObject(banner));
        ASSERT_NE(telop, nullptr);
        EXPECT_EQ(telop->GetKind(), 7);
        EXPECT_EQ(telop->GetValue(0), 0x4001u);
        EXPECT_EQ(telop->GetValue(1), "fnya_kg_make_finish_txt_01"_h);
        EXPECT_FALSE(view.IsInputEnabled());
        if (laboratoryFirst) {
            layer->m_listView = nullptr;
            ASSERT_TRUE(vesk::CloseMenuScreen(kLaboratory));
            Frames(2);
        }
        ASSERT_TRUE(vesk::CloseMenuScreen(banner));
        Frames(2);
        EXPECT_FALSE(vesk::IsAnyKingdomTelopOpen());
        EXPECT_EQ(view.IsInputEnabled(), !laboratoryFirst) << "found again only while the laboratory is there";
    }
}

// What the class itself puts on a banner's layers: a cooking result's item icon goes to the
// "dic_itm01" slot of "_210_dic_itm01"; a disenchant banner leaves its layers as the script drew
// them while the disenchant list is not open, and for a handle that is no equipment.
TEST_F(KingdomTelopFrames, TheCookingBannerShowsTheItemIconAndTheDisenchantOneNeedsItsList) {
    ASSERT_NE(EnterField(), nullptr);
    constexpr uint32_t kTelop = "kingdom_telop_levelup_chara"_h;
    vesk::KingdomTelopRequest request;
    request.kind = 14;
    ASSERT_TRUE(vesk::ShowKingdomTelop(request));
    auto* telop = dynamic_cast<vesk::CMenuKingdomTelop*>(GetMenuObject(kTelop));
    ASSERT_NE(telop, nullptr);
    Frames(3);
    // The sample banner's layers have no layout model: the test gives its layers one each.
    constexpr uint32_t kBase = "kingdom_telop_base_normal"_h;
    CMenuLayerObject* base = telop->AddLayerObject(kBase);
    ASSERT_NE(base, nullptr);
    base->m_model = CreateObjectInArea<CObject>(7, "telop_test_base", nullptr, 0);
    ASSERT_NE(base->GetModelObject(), nullptr);

    // The banner takes another kind's request in place, so its layers are set up for that kind.
    const uint32_t cooked[vesk::CMenuKingdomTelop::kValueCount] = {3001, 2};
    telop->SetRequest(5, cooked, nullptr, 0, nullptr, 0);
    telop->SetupTelopLayer(kBase, 0);
    const vesk::CMenuIconSwapComponent* icons = vesk::FindMenuIconSwap(base->GetModelObject());
    ASSERT_NE(icons, nullptr);
    bool found = false;
    for (uint32_t i = 0; i < vesk::CMenuIconSwapComponent::kSlotCount; ++i) {
        const auto& slot = icons->GetSlot(i);
        if (slot.node != "_210_dic_itm01"_h) continue;
        found = true;
        EXPECT_EQ(slot.textureSlot, "dic_itm01"_h);
        EXPECT_EQ(slot.kind, vesk::CMenuIconSwapComponent::kItemIcon);
        EXPECT_EQ(slot.a, 3001u);
    }
    EXPECT_TRUE(found);

    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    const vesk::ItemHandle piece = data->inventoryStatus.AddItem(3001, 1, nullptr);
    ASSERT_TRUE(piece);
    CMenuLayerObject* info = telop->AddLayerObject("kingdom_telop_info_equip"_h);
    ASSERT_NE(info, nullptr);
    info->m_model = CreateObjectInArea<CObject>(7, "telop_test_info", nullptr, 0);
    ASSERT_NE(info->GetModelObject(), nullptr);
    const uint32_t disenchanted[vesk::CMenuKingdomTelop::kValueCount] = {"curse_finish_txt_01"_h, piece.value};
    telop->SetRequest(11, disenchanted, nullptr, 0, nullptr, 0);
    telop->SetupTelopLayer("kingdom_telop_info_equip"_h, 0);
    EXPECT_EQ(FindComponent<vesk::CMenuCreatePrimitiveComponent>(info->GetModelObject()), nullptr) << "no list, no panel";
    data->inventoryStatus.RemoveItem(piece, 1);
    ASSERT_TRUE(vesk::CloseMenuScreen(kTelop));
    Frames(2);
    EXPECT_FALSE(vesk::IsAnyKingdomTelopOpen());
}

// The Funya development list's Funya: its object made from the laboratory's area when the list is
// set up, its field model asked for by the menu character in the program's frames once shown, and
// both gone with the list.
TEST_F(KingdomTelopFrames, TheFunyaDevelopmentListsFunyaIsMadeInTheFramesAndGoesWithTheList) {
    ASSERT_NE(EnterField(), nullptr);
    constexpr uint32_t kLaboratory = "kingdom_laboratory"_h;
    ASSERT_TRUE(vesk::OpenMenuScreen(kLaboratory, 0));
    Frames(3);
    CMenuObject* laboratory = GetMenuObject(kLaboratory);
    ASSERT_NE(laboratory, nullptr);
    CMenuLayerObject* layer = laboratory->AddLayerObject(vesk::CMenuFunyaDevListView::kListLayer);
    ASSERT_NE(layer, nullptr);
    vesk::CMenuFunyaDevListView view;
    layer->m_listView = &view;
    ASSERT_TRUE(view.OnSetup(*layer));
    const uint32_t object = view.m_charaObject;
    vesk::CKingdomMenuChara3D* chara = view.GetMenuChara();
    ASSERT_NE(chara, nullptr);
    vesk::FunyaDevEntry entry;
    entry.charaBaseId = 0x4001;
    view.ShowFunyaModel(entry, vesk::CMenuFunyaDevListView::kMotionWarp, 0, 0.0f);
    Frames(2);
    EXPECT_NE(chara->m_objectHandle, 0u) << "the menu character's update ran in the frames";
    EXPECT_EQ(chara->m_current.model, 0x4001u);
    layer->m_listView = nullptr;
    view.Detach();
    Frames(2);
    EXPECT_EQ(FindObjectBySearchHandle(object), nullptr);
    ASSERT_TRUE(vesk::CloseMenuScreen(kLaboratory));
    Frames(2);
}

}  // namespace
}  // namespace varo
