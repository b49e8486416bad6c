// The reception desk's host answering the buy list: each shopkeeper plays its own action for a
// refused purchase and for a purchase; other hosts, a desk without a host and no desk play none.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/search_list.h"
#include "game/data/kingdom/kingdom_chara_action_config.h"
#include "game/menu/game_screens.h"
#include "game/menu/kingdom/kingdom_menu_chara3d.h"
#include "game/menu/town/shop_views.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

class ShopHostDeskController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return open && menuId == CMenuGeneralReception::kName ? &desk : nullptr;
    }
    CMenuGeneralReception desk;
    bool open = false;
};

class ShopHostReaction : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ObjectSystemTest::SetUp();
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        const uint32_t names[4] = {"misse_05_not_enough"_h, "mise_06_sell"_h, "wirrow_07_buy_not"_h, "wirrow_07_buy"_h};
        for (uint32_t i = 0; i < 4; ++i) {
            m_actions[i].id = names[i];
            m_actions[i].hash4 = names[i];  // the row's motion shows which row played
        }
        auto& table = *data.Root().GetTable<GDSKingdomCharaActionConfig>(GameDataSlot::KingdomCharaActionConfig);
        table.m_actions.Init(m_actions, 4);
        table.m_actions.SortOnce();
        table.MarkLoaded(nullptr, 0);
        m_previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
    }
    void TearDown() override {
        varo::SetCurrentMenuController(m_previous);
        data.Root().GetTable<GDSKingdomCharaActionConfig>(GameDataSlot::KingdomCharaActionConfig)->ClearLists();
        ObjectSystemTest::TearDown();
    }

    test::PlayDataRootFixture data;
    KingdomCharaActionRecord m_actions[4] = {};
    ShopHostDeskController controller;
    varo::IMenuController* m_previous = nullptr;
};

TEST_F(ShopHostReaction, EachShopkeeperAnswersWithItsOwnAction) {
    EXPECT_FALSE(PlayShopHostReaction(true)) << "no desk";
    controller.open = true;
    controller.desk.m_hostCharaId = "nc00060"_h;
    EXPECT_FALSE(PlayShopHostReaction(true)) << "no host at the desk";

    varo::CObject* root = Make("rootObject");
    varo::CObject* object = Make("general_reception_chara_3d", root, 0);
    auto* host = dynamic_cast<CKingdomMenuChara3D*>(varo::CreateRegisteredObject(object, kArea, "CKingdomMenuChara3D"_h));
    ASSERT_NE(host, nullptr);
    controller.desk.m_charaHandle = varo::GetObjectSearch()->FindByName(varo::CalcNameHash("general_reception_chara_3d"), 0);
    ASSERT_NE(controller.desk.m_charaHandle, 0u);
    struct Case {
        uint32_t chara;
        bool purchased;
        uint32_t played;  // 0: nothing
    };
    const Case cases[] = {
        {"nc00060"_h, false, "misse_05_not_enough"_h},
        {"nc00060"_h, true, "mise_06_sell"_h},
        {"nc00190"_h, false, "wirrow_07_buy_not"_h},
        {"nc00190"_h, true, "wirrow_07_buy"_h},
        {"nc00440"_h, true, 0},
    };
    for (const Case& c : cases) {
        host->m_request.model = 0;
        controller.desk.m_hostCharaId = c.chara;
        EXPECT_EQ(PlayShopHostReaction(c.purchased), c.played != 0) << c.chara << c.purchased;
        EXPECT_EQ(host->m_request.model, c.played) << c.chara << c.purchased;
    }
}

// Releasing the desk's host: an object without the host component, or a handle nothing answers
// to, marks nothing and keeps the handle; the host's object is marked and the handle forgotten.
TEST_F(ShopHostReaction, ReleasingTheHostMarksOnlyAHostsObject) {
    CMenuGeneralReception& desk = controller.desk;
    EXPECT_FALSE(desk.ReleaseChara());  // handle 0
    varo::CObject* root = Make("rootObject");
    varo::CObject* plain = Make("plain_chara_3d", root, 0);
    desk.m_charaHandle = plain->GetSearchHandle();
    ASSERT_NE(desk.m_charaHandle, 0u);
    EXPECT_FALSE(desk.ReleaseChara());
    EXPECT_EQ(desk.m_charaHandle, plain->GetSearchHandle());
    EXPECT_FALSE(plain->HasFlag(varo::kObjectPendingDelete));
    desk.m_charaHandle = 0x7FFF1234u;  // nothing answers to it
    EXPECT_FALSE(desk.ReleaseChara());
    EXPECT_EQ(desk.m_charaHandle, 0x7FFF1234u);

    varo::CObject* object = Make("general_reception_chara_3d", root, 0);
    ASSERT_NE(varo::CreateRegisteredObject(object, kArea, "CKingdomMenuChara3D"_h), nullptr);
    desk.m_charaHandle = object->GetSearchHandle();
    EXPECT_TRUE(desk.ReleaseChara());
    EXPECT_EQ(desk.m_charaHandle, 0u);
    EXPECT_TRUE(object->HasFlag(varo::kObjectPendingDelete));
}

}  // namespace
}  // namespace vesk
