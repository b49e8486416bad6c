// The disenchant screen in the running program: its list, made by its class name on the screen's
// list layer, lists a cursed piece of the inventory; the answer yes pays, the removal completes
// at once when no effect starts, clears the curse of the piece paid for and counts it, and the
// curse-removed banner holds the list until a click closes it.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_list_view.h"
#include "engine/menu/menu_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "game/menu/kingdom/disenchant_list_view.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/menu_access.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/items/inventory_status.h"
#include "game/save/play_data.h"
#include "tests/support/peek/game/menu/kingdom/disenchant_list_view_peek.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class DisenchantFrames : public test::ProgramFrames {
protected:
    DisenchantFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

// ASSERT checks guard what later lines dereference or depend on and end the test at once; EXPECT
// checks record a failure and let the remaining steps run.
TEST_F(DisenchantFrames, ARemovalPaidForClearsItsCurseCountsItAndTheBannerGivesTheListBack) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CGDDPlayData* play = vesk::GetPlayData();
    ASSERT_NE(play, nullptr);
    // Holds a copy of the whole permanent block and writes it back in its destructor, so the block
    // is restored at scope end, even when a failed ASSERT returns early. It is taken before the
    // sword is granted, so the copy predates every change made here.
    struct Restore {
        vesk::CGDDPlayData* play;
        vesk::CGDDPlayData::PERMANENT kept;
        ~Restore() { play->m_Permanent = kept; }
    } restore{play, play->m_Permanent};
    // A cursed sword (3001) in the inventory.
    const vesk::ItemHandle sword = vesk::ResolveItemGrant(3001, 1, nullptr);
    vesk::VS_INVINFO_EQUIPMENT_P* record = vesk::GetEquipmentRecordOfHandle(sword);
    ASSERT_NE(record, nullptr);
    // The flag is set before the list is set up, because the search below expects to find the
    // sword among the entries.
    record->status.bCurce = true;

    constexpr uint32_t kScreen = vesk::CMenuDisenchantListView::kMenuName;
    constexpr uint32_t kList = vesk::CMenuDisenchantListView::kListLayer;
    ASSERT_TRUE(vesk::OpenMenuScreen(kScreen, 0));
    Frames(3);
    CMenuObject* screen = GetMenuObject(kScreen);
    ASSERT_NE(screen, nullptr);
    CMenuLayerObject* layer = screen->AddLayerObject(kList);
    ASSERT_NE(layer, nullptr);
    screen->OpenLayerOnEvent(kList, 0);
    Frames(2);
    CObject* holder = CreatePooledObject(screen->m_layerModelHeapId, "disenchant_list_holder", nullptr, 0);
    ASSERT_NE(holder, nullptr);
    // The cast yields null both when nothing was made and when the object is of another class, so
    // the one check below covers both.
    auto* list = dynamic_cast<vesk::CMenuDisenchantListView*>(
        CreateRegisteredObject(holder, 0, "CMenuDisenchantListView"_h));
    ASSERT_NE(list, nullptr) << "made by its class name";
    list->OnEvent(CMenuListView::kEventSetupDone, kScreen, kList, 0);
    // The list is attached by hand and the layer marked open before OnSetup receives that layer.
    layer->m_listView = list;
    layer->m_open = 1;
    ASSERT_TRUE(list->OnSetup(*layer));
    // The sword's tab and row.
    int32_t tab = -1;
    uint32_t row = 0;
    // The outer loop ends once a tab is found, so row always belongs to that tab. Matching the
    // handle rather than the item number 3001 picks out this very sword.
    for (uint32_t t = 0; t < vesk::CMenuDisenchantListView::kTabCount && tab < 0; ++t) {
        const auto& entries = list->GetTab(t);
        for (uint32_t i = 0; i < entries.size(); ++i) {
            if (entries[i].handle.value == sword.value) {
                tab = static_cast<int32_t>(t);
                row = i;
            }
        }
    }
    ASSERT_GE(tab, 0) << "the cursed sword is listed";
    ASSERT_TRUE(list->SelectTab(tab));
    // The row counts within its own tab, so the tab is selected first.
    list->SetCurrentIndex(row);

    // Read before the answer so the check is relative: a count of 4 here must become 5.
    const uint32_t removed = play->m_Permanent.m_dispelNum;
    list->OnConfirmAnswer(0);  // yes
    EXPECT_FALSE(vesk::GetEquipmentRecordOfHandle(sword)->status.bCurce) << "the curse of the piece paid for";
    EXPECT_EQ(play->m_Permanent.m_dispelNum, removed + 1);
    // A zero handle here means that no paid piece is still pending.
    EXPECT_EQ(vesk::MenuDisenchantListViewPeek::GetPaidHandle(*list).value, 0u);
    constexpr uint8_t kBanner = 11;
    ASSERT_TRUE(RunUntil([] { return vesk::IsKingdomTelopOpen(kBanner); }, "the curse-removed banner"));
    EXPECT_FALSE(list->IsInputEnabled()) << "the banner holds the list";
    const CMenuObject* banner = GetMenuObject(vesk::GetKingdomTelopMenuName(kBanner));
    ASSERT_NE(banner, nullptr);
    // The layer is looked up anew on each pass, since it may not be there yet; the click waits
    // until it is open.
    ASSERT_TRUE(RunUntil([&] {
        const CMenuLayerObject* base = banner->FindLayerObject("kingdom_telop_base_disenchant"_h, 0);
        return base != nullptr && base->IsOpened();
    }, "the banner's base layer open"));
    Frames(3);
    PressKey(0x01);  // the left mouse button
    ASSERT_TRUE(RunUntil([] { return !vesk::IsKingdomTelopOpen(kBanner); }, "the banner closed"));
    Frames(1);
    EXPECT_TRUE(list->IsInputEnabled()) << "the list given back";

    EXPECT_TRUE(vesk::DeleteItemByHandle(sword, 1));
    // Cleared before the holder goes, so the layer keeps no pointer to the list made under it.
    layer->m_listView = nullptr;
    holder->RequestDelete();
    if (vesk::IsMenuScreenOpen(kScreen)) vesk::CloseMenuScreen(kScreen);
    Frames(2);
}

}  // namespace
}  // namespace varo
