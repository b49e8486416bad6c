// The army mission flags in the running field: the map's set-up of its placed objects stands a
// fixed flag whose first mission is open as its banner object at the flag's layout, and keeps it
// (the same object) through the next set-up.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/data/army/army_config.h"
#include "game/data/army/army_mission_info.h"
#include "game/data/game_data_root.h"
#include "game/data/maps/map_config.h"
#include "game/map/army_mission_flags.h"
#include "game/map/map_refresh.h"
#include "game/save/game_data_container.h"
#include "game/world/game_world.h"
#include "game/world/map/layout_records.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

class MapArmyFlagFrames : public test::ProgramFrames {
protected:
    MapArmyFlagFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

TEST_F(MapArmyFlagFrames, TheMapsSetUpStandsAFixedFlagAtItsLayout) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    // The sample data's army battle mission; it offers no flags and has no general layout table.
    constexpr uint32_t kMission = 0xBD97D942u;
    const auto* missions = root->GetTable<vesk::GDSArmyBattleMissionInfo>(vesk::GameDataSlot::ArmyBattleMissionConfig);
    ASSERT_TRUE(missions != nullptr && missions->IsLoaded());
    ASSERT_NE(missions->FindArmyBattleMissionRecord(kMission), nullptr);
    auto* flags = root->GetTable<vesk::GDSArmyMissionFlag>(vesk::GameDataSlot::ArmyMissionFlagConfig);
    auto* layouts = root->GetTable<vesk::GDSLayoutConfig>(vesk::GameDataSlot::LayoutConfig);
    ASSERT_FALSE(flags->IsLoaded());
    ASSERT_FALSE(layouts->IsLoaded());

    vesk::ArmyMissionRecord mission{kMission, nullptr};
    vesk::ArmyMissionFlagRecord flag{};
    flag.id = "frames_army_flag"_h;
    flag.secondHash = "frames_army_flag_at"_h;
    flag.missionCount = 1;
    flag.secondByte = 1;  // fixed
    vesk::LayoutPoint at{0.0f, flag.secondHash, 0, 12.0f, 0.0f, -7.0f, 0.5f};
    flags->m_missions.Init(&mission, 1);
    flags->m_flags.Init(&flag, 1);
    flags->MarkLoaded(nullptr, 0);
    layouts->m_points.Init(&at, 1);
    layouts->MarkLoaded(nullptr, 0);

    EXPECT_TRUE(vesk::RunMapRefresh(vesk::kMapRefreshOnePlace));
    Frames(1);
    vesk::ArmyMissionFlagInfo* slot = vesk::FindArmyMissionFlag(*tables, flag.id);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->missionId, kMission);
    const vesk::MapObject* banner = world->GetMapObjects().FindMapObjectByHandle(slot->objectHandle);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->position.x, 12.0f);
    EXPECT_EQ(banner->rotation.y, 0.5f);
    const uint32_t handle = slot->objectHandle;
    EXPECT_TRUE(vesk::RunMapRefresh(vesk::kMapRefreshOnePlace));
    EXPECT_EQ(slot->objectHandle, handle);

    vesk::ReleaseArmyMissionFlag(world->GetMapObjects(), *slot);
    vesk::GetGameDataContainer()->armyMissionFlagStatus.ClearArmyMissionPops();
    flags->ClearLists();
    flags->ClearLoaded();
    layouts->ClearLists();
    layouts->ClearLoaded();
    SettleField(*field);
}

}  // namespace
}  // namespace varo
