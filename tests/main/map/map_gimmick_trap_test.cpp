// The sample trap gimmick on the running field: the quest road's area lists it and asks it to
// check, and its sting strikes the controlled character once.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/model/model_controller.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class MapGimmickTrapFrames : public test::ProgramFrames {
protected:
    MapGimmickTrapFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

// The sample trap gimmick (the quest road's area lists it and asks it to check): its check starts
// its action, whose sting, a command object of the controlled member's own at its body, strikes
// everyone it touches, the member too: once on the field's frames, however many frames it stays
// (its hit allows one), for the sting's 30 less what the defence takes off; then it is taken away.
// The member's HP is put back.
TEST_F(MapGimmickTrapFrames, TheSampleTrapStingsTheLeaderOnceOnTheField) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    const vesk::MapObject* leader = LeadWithTestHero(&hero, &shipRiding);
    ASSERT_NE(leader, nullptr);
    for (int i = 0; i < 300 && vesk::GetModelObject(leader->model) == nullptr; ++i) Frames(1);
    ASSERT_NE(vesk::GetModelObject(leader->model), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    const vesk::BtlCharaWork* chara = battle->GetChara(world->GetControlledPartySlot().battleCharaHandle);
    ASSERT_NE(chara, nullptr);
    vesk::BtlCharaData* data = vesk::GetBtlCharaDataTable()->GetBtlCharaData(chara->dataHandle);
    ASSERT_NE(data, nullptr);
    const uint32_t hp = data->curHp;
    ASSERT_GT(hp, 30u);
    const uint32_t objects = battle->m_cmdObjList.GetCount();
    const uint32_t id = "sample_trap_test"_h;
    ASSERT_NE(vesk::AddMapGimmick(id, 0, "sample_trap"), 0u);
    vesk::SetMapGimmickState(id, vesk::kGimmickCheckRequested);
    uint32_t most = 0;
    for (int i = 0; i < 600 && vesk::GetMapGimmickState(id) != vesk::kGimmickDone; ++i) {
        Frames(1);
        most = std::max(most, battle->m_cmdObjList.GetCount() - objects);
    }
    ASSERT_EQ(vesk::GetMapGimmickState(id), vesk::kGimmickDone);
    EXPECT_EQ(most, 1u) << "the sting stood";
    EXPECT_EQ(battle->m_cmdObjList.GetCount(), objects) << "and is taken away";
    Frames(30);
    const uint32_t sting = hp - data->curHp;
    EXPECT_GT(sting, 0u);
    EXPECT_LE(sting, 30u) << "one strike";
    EXPECT_TRUE(vesk::RemoveMapGimmick(id));
    data->curHp = hp;
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

}  // namespace
}  // namespace varo
