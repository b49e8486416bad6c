// A nice ball picked up in the field's battle frames: the drop step hands the pick-up to the
// battle as its nice-ball event, whose pass counts one more funya for the placed squad (which the
// funya then take on) and regenerates the collector by its passive amount through the loaded
// "regene_hp" command.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/drop_items.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/game_data_root.h"
#include "game/data/maps/map_config.h"
#include "game/funya/funya_manager.h"
#include "game/funya/funya_units.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/main/battle/battle_frames.h"

namespace varo {
namespace {

using varo::operator""_h;
using test::BattleFrames;

TEST_F(BattleFrames, ANiceBallPickedUpInBattleCountsAFunyaForThePlacedSquadAndHealsItsCollector) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CDropItemManager* drops = vesk::GetDropItemManager();
    vesk::CFunyaManager* funya = vesk::GetFunyaManager();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_TRUE(world != nullptr && battle != nullptr && drops != nullptr && funya != nullptr && table != nullptr);
    auto* commands = vesk::GetGameDataRoot()->GetTable<vesk::GDSBattleCmd>(vesk::GameDataSlot::BattleCmd);
    ASSERT_NE(commands->FindBattleCmdRecord("regene_hp"_h), nullptr);
    ASSERT_NE(commands->FindBattleCmdRecord("regene_mp"_h), nullptr);

    // The sample panel funya's squad placed on a map where funya stand, holding no follower yet.
    auto* maps = vesk::GetGameDataRoot()->GetTable<vesk::GDSMapConfig>(vesk::GameDataSlot::MapConfig);
    auto* map = const_cast<vesk::MAP_DATA_INFO*>(maps->FindMapRecord(world->GetWorldMapId()));
    ASSERT_NE(map, nullptr);
    const uint8_t oldKind = map->kind;
    map->kind = 2;
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const vesk::CharaHandle squad = vesk::CreateCharaStatus(1, "para_test_funya_info"_h, 1);
    ASSERT_TRUE(squad);
    vesk::GetCharaStatus(squad)->status->funyaNum = 0;
    ASSERT_TRUE(party.SetPartyFunya(squad, 1));
    funya->UpdatePartyFunyaSquads(false);
    const vesk::FUNYA_SQUAD& record = *funya->GetSquad(1);
    ASSERT_EQ(record.count, 1u);
    const vesk::FUNYA_UNIT* leader = vesk::GetFunyaUnit(record.members[0]);
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->doubleChance, 0.5f) << "the sample funya's double chance";

    // The collector: a party fighter on the leading member's object, at half its HP, whose
    // passives give a nice ball 10 % of its maximum.
    vesk::MAP_OBJECT_DESC hero;
    hero.name = "nice_ball_hero";
    const uint32_t object = world->GetMapObjects().CreateMapObject(hero);
    ASSERT_NE(object, 0u);
    const uint32_t previousLeader = world->GetPartyHandle(0);
    world->SetPartyHandle(0, object);
    const uint32_t member = test::AddPartyFighterOnSlot250(*battle, *table, object, 500);
    ASSERT_NE(member, 0u);
    vesk::BtlCharaData& data = table->m_slots[250];
    data.totals.regeneHp = 10.0f;

    drops->SetParticlesInScene(false);  // the ball lies where it is put: no ground here
    vesk::DROP_ITEM_SPAWN_INFO request;
    request.kind = vesk::DROP_KIND_NICE_BALL;
    request.itemId = 1;
    request.position = TVector3(1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(drops->SpawnDropItem(request));
    for (int i = 0; i < 600 && drops->GetDropCountOfKind(vesk::DROP_KIND_NICE_BALL) != 0; ++i) Frames(1);
    EXPECT_EQ(drops->GetDropCountOfKind(vesk::DROP_KIND_NICE_BALL), 0);
    Frames(2);
    EXPECT_EQ(vesk::GetCharaStatus(squad)->status->funyaNum, 1) << "one more, at the squad's limit";
    EXPECT_EQ(record.count, 2u) << "the squad took on its new follower";
    EXPECT_EQ(data.curHp, 600u) << "10 % of 1,000";
    EXPECT_EQ(battle->m_eventList.GetCount(), 0u);

    drops->SetParticlesInScene(true);
    battle->DeleteChara(member);
    data = vesk::BtlCharaData{};
    world->SetPartyHandle(0, previousLeader);
    world->GetMapObjects().DeleteMapObject(object);
    party.RemovePartyFunya(squad);
    funya->UpdatePartyFunyaSquads(false);
    map->kind = oldKind;
    Frames(1);
}

}  // namespace
}  // namespace varo
