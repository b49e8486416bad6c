// The long labyrinth's rules: floor line-ups, once-per-run NPCs, tutorial one-place NPCs, the
// encounter phases and the gimmick marks.
#include "game/map/dungeon/labyrinth_rules.h"

#include <gtest/gtest.h>

#include "game/data/maps/oneplace_config.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/orb_mission_state.h"
#include "tests/game/map/random_dungeon_fixture.h"

namespace vesk::test {
namespace {

// Each test starts from a freshly built NPC list and three lowered gimmick marks. Both are state
// outside the fixture, so an NPC collected as placed or a mark raised by one test could otherwise
// change the answers in the next.
class LabyrinthRulesTest : public RandomDungeonFixture {
protected:
    void SetUp() override {
        RandomDungeonFixture::SetUp();
        BuildLabyrinthNpcList();
        for (uint8_t& mark : GetOrbMissionState().gimmickMarks) mark = 0;
    }
};

// The line-up binds on the tenth floors 10 to 90, not between them: the same name is refused on 40
// and accepted on 41.
TEST_F(LabyrinthRulesTest, TenthFloorsAllowOnlyTheirLineUpAndTheCommonNpcs) {
    Enter(kLabyrinthDungeonId, 40);
    EXPECT_EQ(GetLabyrinthNpcCount(), 110u);
    EXPECT_TRUE(IsLabyrinthParameterAllowed("n021_10"_h));
    EXPECT_FALSE(IsLabyrinthParameterAllowed("para_ce22016_labyrinth"_h));  // floor 10's
    EXPECT_TRUE(IsLabyrinthParameterAllowed("n050"_h));
    GetRandomDungeonFloor()->floorNumber = 41;
    EXPECT_TRUE(IsLabyrinthParameterAllowed("para_ce22016_labyrinth"_h));
    GetRandomDungeonFloor()->floorNumber = 90;
    EXPECT_TRUE(IsLabyrinthParameterAllowed("para_ce23017_labyrinth"_h));  // the last of nine
    // Floor 40 again, but under another dungeon id: the name refused above now passes, so the rule
    // depends on the dungeon as well as the floor number.
    GetRandomDungeonState().dungeonId = "other"_h;
    GetRandomDungeonFloor()->floorNumber = 40;
    EXPECT_TRUE(IsLabyrinthParameterAllowed("para_ce22016_labyrinth"_h));
}

TEST_F(LabyrinthRulesTest, ALabyrinthNpcPlacedOnceStaysAwayUntilTheNextRun) {
    RandomDungeonFloor& floor = Enter(kLabyrinthDungeonId, 3);
    floor.layout.npcs[0].objectId = "nl005_01"_h;
    floor.layout.npcs[1].objectId = "n050"_h;  // not a labyrinth NPC
    // Two NPCs stand on the floor, but only the one from the labyrinth list is collected, hence
    // the count of 1 below.
    floor.layout.counts[kFloorNpcs] = 2;
    CollectPlacedLabyrinthNpcs();
    EXPECT_EQ(GetPlacedLabyrinthNpcCount(), 1u);
    // Floor 7 has no line-up, so the refusal that follows can only come from the NPC having been
    // placed already.
    floor.floorNumber = 7;
    EXPECT_FALSE(IsLabyrinthParameterAllowed("nl005_01"_h));
    EXPECT_TRUE(IsLabyrinthParameterAllowed("n050"_h));
    BuildLabyrinthNpcList();  // a new run
    EXPECT_TRUE(IsLabyrinthParameterAllowed("nl005_01"_h));
}

TEST_F(LabyrinthRulesTest, TutorialFloorsTakeOnlyNpcsWithAOneplaceCollision) {
    RandomDungeonFloor& floor = Enter(kLabyrinthDungeonId, 23);
    EXPECT_TRUE(IsTutorialParameterAllowed("npc"_h));
    // The flag switches the rule on, not the floor number: floor 23 accepted the same name just
    // before.
    floor.tutorialFloor = 1;
    EXPECT_FALSE(IsTutorialParameterAllowed("npc"_h));
    OneplaceCollisionRecord record{};
    record.id = "npc"_h;
    GDSOneplaceConfig* oneplace = data.Root().GetTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
    oneplace->m_collisions.Init(&record, 1);
    oneplace->MarkLoaded(nullptr, 0);
    EXPECT_TRUE(IsTutorialParameterAllowed("npc"_h));
    // The table was given the address of a local record, so it is emptied before the test returns.
    oneplace->ClearLists();
    oneplace->ClearLoaded();
}

TEST_F(LabyrinthRulesTest, EncounterPhasesPlaceTheirNpcsOnTheSpecialExitFloors) {
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit,
                  {{"flg_labyrinth_clear_40f", 1}, {"flg_labyrinth_clear_100f", 2}});
    // The phase is a temporary byte and the clear flags are global bits, so each goes in the list
    // that matches its setter below.
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListTempByte, {{"flg_randan11_enc_phase", 1}});
    const uint32_t phase = "flg_randan11_enc_phase"_h;
    const uint32_t clear40 = "flg_labyrinth_clear_40f"_h;
    const uint32_t clear100 = "flg_labyrinth_clear_100f"_h;
    RandomDungeonFloor& floor = Enter(kLabyrinthDungeonId, 40);
    SetTempByteFlag(&phase, 1);
    EXPECT_EQ(GetLabyrinthEncounterNpcCount(), 0u);  // not a special-exit floor
    floor.specialExitFloor = 1;
    EXPECT_EQ(GetLabyrinthEncounterNpcCount(), 3u);
    SetGlobalBitFlag(&clear40, 1);
    EXPECT_EQ(GetLabyrinthEncounterNpcCount(), 0u);
    // The phase is still 1 and the floor 40 clear flag still set; that flag silences floor 40
    // only, so floor 60 places its two.
    floor.floorNumber = 60;
    EXPECT_EQ(GetLabyrinthEncounterNpcCount(), 2u);
    floor.floorNumber = 100;
    EXPECT_EQ(GetLabyrinthEncounterNpcCount(), 0u);
    SetGlobalBitFlag(&clear100, 1);
    SetTempByteFlag(&phase, 0);
    EXPECT_EQ(GetLabyrinthEncounterNpcCount(), 1u);
}

TEST_F(LabyrinthRulesTest, GimmickGroupsSetOnlyTheirOwnMark) {
    // A reference to the live marks, so every check below sees the current values without fetching
    // them again.
    uint8_t(&marks)[3] = GetOrbMissionState().gimmickMarks;
    MarkLabyrinthGimmickGroups("grp_r11_gimmick_05f_01_01"_h);  // no floor record: nothing
    EXPECT_EQ(marks[1], 0);
    Enter(kLabyrinthDungeonId, 5);
    MarkLabyrinthGimmickGroups("grp_r11_gimmick_05f_01_01"_h);
    EXPECT_EQ(marks[0], 0);
    EXPECT_EQ(marks[1], 1);
    EXPECT_EQ(marks[2], 0);
    MarkLabyrinthGimmickGroups("grp_r11_LL_zako_10f_02_02"_h);
    EXPECT_EQ(marks[2], 1);
    MarkLabyrinthGimmickGroups("grp_other"_h);
    EXPECT_EQ(marks[0], 0);
}

}  // namespace
}  // namespace vesk::test
