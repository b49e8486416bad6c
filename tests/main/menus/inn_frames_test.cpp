// The inn's counter over the field, as the innkeeper's talk opens it: the counter's script builds
// the inn that "ShopType" and "ShopNo" name, and its stay pays the inn's price and brings a hurt
// party back to full HP and MP before the counter closes and the field resumes.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/data/loaded_table.h"
#include "game/data/items/shop_config.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/object/property_values.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/world/scene_state_trg.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

constexpr uint32_t kInnCounterMenu = "general_reception_menu"_h;

class InnFrames : public test::ProgramFrames {
protected:
    InnFrames() : ProgramFrames(test::ProgramRest::kField) {}

    // What the innkeeper's talk end action leaves (inn `number`, the counter asked for), run until
    // the inn's commands are open.
    static bool OpenInnCounter(uint32_t number) {
        vesk::PropertyValues::Put("ShopType"_h, 0, varo::ParamValue::UInt(3));
        vesk::PropertyValues::Put("ShopNo"_h, 0, varo::ParamValue::UInt(number));
        vesk::MENU_SCENE_REQUEST request;
        request.words[0] = kInnCounterMenu;
        request.words[1] = "shop_top"_h;
        if (!vesk::GetScnStateTrg().RequestMenuScene(request)) return false;
        return RunUntil(
            [] {
                const varo::CMenuObject* counter = varo::GetMenuObject(kInnCounterMenu);
                const varo::CMenuLayerObject* stay = counter != nullptr ? counter->FindLayerObject("inn_cmd"_h, 0) : nullptr;
                return stay != nullptr && stay->IsOpened();
            },
            "the inn's commands", 300);
    }
};

// The battle data of the party's first member.
vesk::BtlCharaData* InnFramesLeaderData() {
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    vesk::CBtlCharaDataTable* battle = vesk::GetBtlCharaDataTable();
    if (data == nullptr || battle == nullptr) return nullptr;
    for (const vesk::PARTY_CHARA_INFO_P& entry : data->partyStatus.m_InfoPermanent.partyList.m_buffer) {
        if (!entry.charaHdl) continue;
        const vesk::PartyMemberWork* member = data->partyStatus.FindMemberWork(entry.charaHdl);
        if (member != nullptr && member->battleDataId != 0)
            return battle->GetBtlCharaData(member->battleDataId);
    }
    return nullptr;
}

TEST_F(InnFrames, TheStayPaysTheNightAndRestsTheParty) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(3);
    vesk::BtlCharaData* leader = InnFramesLeaderData();
    ASSERT_NE(leader, nullptr);
    ASSERT_GT(leader->maxHp, 1);
    const auto fullHp = leader->maxHp;
    const auto fullMp = leader->maxMp;
    leader->curHp = 1;
    leader->curMp = 0;
    vesk::AddMoney(100);
    const int32_t money = vesk::GetMoney();

    ASSERT_TRUE(OpenInnCounter(1));
    // The inn's shop data loads meanwhile; a screen closed just before may hold the loader a while.
    ASSERT_TRUE(RunUntil([] { return vesk::LoadedGameTable<vesk::GDSShopConfig>(vesk::GameDataSlot::ShopConfig) != nullptr; },
                         "the inn's data loaded", 300));
    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand(kInnCounterMenu, "inn_cmd"_h, "CMD_ENTER"_h));
    ASSERT_TRUE(RunUntil([] { return !vesk::IsMenuScreenOpen(kInnCounterMenu); }, "the counter closed", 300));
    EXPECT_EQ(vesk::GetMoney(), money - 50);
    EXPECT_EQ(leader->curHp, fullHp);
    EXPECT_EQ(leader->curMp, fullMp);
    ASSERT_TRUE(RunUntil([&] { return field->GetMachine().GetCurrentNumber() == vesk::kFieldStateMoveMain; },
                         "free movement again", 300));
    vesk::AddMoney(-50);
    SettleField(*field);
}

// A counter whose inn has no shop data (no such inn number): the stay still asked for pays no
// price it does not know, and the money stays as it was.
TEST_F(InnFrames, AStayWithoutTheInnsDataPaysNothing) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(3);
    const int32_t money = vesk::GetMoney();
    ASSERT_TRUE(OpenInnCounter(98));
    Frames(30);
    EXPECT_EQ(vesk::LoadedGameTable<vesk::GDSShopConfig>(vesk::GameDataSlot::ShopConfig), nullptr);
    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand(kInnCounterMenu, "inn_cmd"_h, "CMD_ENTER"_h));
    Frames(30);
    EXPECT_EQ(vesk::GetMoney(), money);
    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand(kInnCounterMenu, "inn_cmd"_h, "CMD_BACK"_h));
    ASSERT_TRUE(RunUntil([] { return !vesk::IsMenuScreenOpen(kInnCounterMenu); }, "the counter closed", 300));
    ASSERT_TRUE(RunUntil([&] { return field->GetMachine().GetCurrentNumber() == vesk::kFieldStateMoveMain; },
                         "free movement again", 300));
    SettleField(*field);
}

}  // namespace
}  // namespace varo
