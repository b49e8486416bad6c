// The game-system registry over the registered services: creation in number order with absent
// services skipped and made later, resets that repeat harmlessly, release of only what exists,
// and the play-data parts back to a new game.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/object/component.h"
#include "engine/object/component_type.h"
#include "engine/physbody/bone_offset_manager.h"
#include "engine/pipeline/color_overlay.h"
#include "engine/pipeline/screen_effect.h"
#include "engine/pipeline/screen_fade.h"
#include "game/event/event_controller.h"
#include "game/event/event_play_record.h"
#include "game/map/gimmicks/map_door_controller.h"
#include "game/map/lights/light_anime_list.h"
#include "game/map/lights/map_point_light_fade.h"
#include "game/map/map_wind_manager.h"
#include "game/physics/bone_offset_property.h"
#include "game/save/control_input_state.h"
#include "game/save/game_save_control.h"
#include "game/save/game_systems.h"
#include "game/system/game_system_registry.h"
#include "game/world/objects/map_object_lists.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/scene_state_trg.h"
#include "tests/support/peek/engine/object/component_type_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

// Takes the numbered services through creation, reset and release, and reads the services' own
// state to see the effect. CreateGameSystems makes what it can and may be called again once more
// of what the services need exists. ResetGameSystems works on a chosen subset, and
// DestroyGameSystems releases what is there. The services are reached through global getters, so
// one left behind would show up in the next test. ResetPlayDataParts is checked separately, on the
// fixture's data container.
class GameSystemRegistry : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    // Also runs after tests that have destroyed the systems themselves, which works because a
    // repeated DestroyGameSystems finds nothing to release. The overlays end last, as they were
    // set up before InitGameSystems.
    void TearDown() override {
        DestroyGameSystems();
        TermGameSystems();
        overlays.Term();
    }
    varo::CColorObjectManager overlays;
};

TEST_F(GameSystemRegistry, ServicesAreMadeInOrderResetAndReleasedOnlyWhenTheyExist) {
    // The fade slots are not there yet: that service stays absent, the others are made.
    EXPECT_FALSE(CreateGameSystems());
    // A false result from creation means that something is missing, not that it stopped there, so
    // callers ask for the service they need.
    EXPECT_FALSE(IsGameSystemCreated(kGameSystemScreenFade));
    EXPECT_TRUE(IsGameSystemCreated(kGameSystemGameDataRoot));
    EXPECT_TRUE(IsGameSystemCreated(kGameSystemSaveControl));
    EXPECT_NE(GetGameSaveControl().snapshot, nullptr);
    ResetGameSystems();  // nothing made needs the missing ones

    ASSERT_TRUE(overlays.Init({8, 7}));
    ASSERT_TRUE(InitGameSystems(7));
    // Kept for comparison: the same pointer after the next creation shows that the existing save
    // control was not made a second time.
    void* snapshot = GetGameSaveControl().snapshot;
    // Only what was missing (the services other start-up steps make, the compute shaders among
    // them, are still not there in this fixture).
    CreateGameSystems();
    EXPECT_TRUE(IsGameSystemCreated(kGameSystemScreenFade));
    EXPECT_FALSE(IsGameSystemCreated(22));
    EXPECT_EQ(GetGameSaveControl().snapshot, snapshot);
    varo::CScreenEffectController* effects = varo::GetScreenEffectController();
    // Gives the first reset something to undo; the second then runs on a controller that is
    // already idle.
    varo::StartCrossFadeTransition(effects, 1.0f, 0);
    ResetGameSystems();
    EXPECT_EQ(effects->pendingMode, 0);
    ResetGameSystems();
    EXPECT_EQ(effects->pendingMode, 0);

    DestroyGameSystems();
    EXPECT_FALSE(IsGameSystemCreated(kGameSystemSaveControl));
    EXPECT_EQ(GetGameSaveControl().snapshot, nullptr);
    EXPECT_EQ(varo::GetFadeSlotSet(), nullptr);
    EXPECT_EQ(GetGameDataContainer(), nullptr);
    DestroyGameSystems();  // twice: nothing left to release
}

TEST_F(GameSystemRegistry, TheOrdersNameEveryServiceOnce) {
    uint32_t count = 0;
    const uint16_t* release = GetGameSystemReleaseOrder(&count);
    // Sorted, a complete order reads 1, 2, 3 and so on. A service named twice shows up as in 1, 2,
    // 2, 4, where the third place holds 2.
    std::vector<uint16_t> sorted(release, release + count);
    std::sort(sorted.begin(), sorted.end());
    for (uint16_t n = 1; n <= kGameSystemCount; ++n) EXPECT_EQ(sorted[n - 1], n);
    // Overwrites count for a shorter order: 27 services are reset, from 40 to 43 in list order,
    // while the release order covers them all.
    const uint16_t* reset = GetGameSystemResetOrder(&count);
    EXPECT_EQ(count, 27u);
    EXPECT_EQ(reset[0], 40);
    EXPECT_EQ(reset[count - 1], 43);
}

TEST_F(GameSystemRegistry, PlayDataPartsGoBackToANewGame) {
    Data().playData.m_Permanent.money = 50;
    Data().playData.m_controlledCharaIndex = 3;
    // The new-game value here is true, so the test stores false to make the reset visible.
    Data().playData.m_Permanent.m_QuestIsNonclearSort = false;
    Data().flagStatus.SetIntFlag(2, 9);
    Data().leafBookFlagStatus.m_Permanent.InstData[0].newsID = varo::hash32(7u);
    Data().armyMissionFlagStatus.m_Permanent.lotteryFlagTiming = 12;
    Data().systemSaveData.m_BGMVol = 2;
    Data().battleOutcome.escaped = 1;
    Data().objectStatus.records[3].ownerIndex = 2;
    Data().inventoryStatus.invEquip[5].handle = ItemHandle::Make(5, 1);
    // The handle was written straight into the slot, so the collection has to be recounted before
    // its count includes it and the later check for 0 proves something.
    Data().inventoryStatus.RecountEntries();
    ResetPlayDataParts();
    EXPECT_FALSE(Data().inventoryStatus.invEquip[5].handle);
    EXPECT_EQ(Data().inventoryStatus.m_equipCollection.GetCount(), 0u);
    EXPECT_TRUE(Data().battleOutcome.FinishedWell());
    EXPECT_EQ(Data().objectStatus.records[3].ownerIndex, 0u);
    EXPECT_EQ(Data().playData.m_Permanent.money, 0);
    // The new-game value is 255, not the 0 that clearing the bytes would give.
    EXPECT_EQ(Data().playData.m_controlledCharaIndex, 255);
    EXPECT_TRUE(Data().playData.m_Permanent.m_QuestIsNonclearSort);
    EXPECT_EQ(Data().flagStatus.GetIntFlag(2), 0);
    EXPECT_EQ(Data().leafBookFlagStatus.m_Permanent.InstData[0].newsID, varo::hash32(0u));
    EXPECT_EQ(Data().armyMissionFlagStatus.m_Permanent.lotteryFlagTiming, 0u);
    EXPECT_EQ(Data().systemSaveData.m_BGMVol, 2);  // the installation's options stay
}

TEST_F(GameSystemRegistry, TheLightAnimationAndNavigationListsLiveWithTheGameSystems) {
    EXPECT_EQ(GetLightAnimeList(), nullptr);
    CreateGameSystems();
    EXPECT_TRUE(IsGameSystemCreated(28));
    ASSERT_TRUE(IsGameSystemCreated(30));
    LightAnimeList* lights = GetLightAnimeList();
    ASSERT_NE(lights, nullptr);
    auto* ctrl = reinterpret_cast<LightAnimeCtrl*>(&overlays);  // only stored, never used here
    // Id 0 stands for no entry: a refused add returns it and Get(0) gives null, so valid ids run
    // from 1 to kCapacity.
    EXPECT_EQ(lights->Add(nullptr, 1, false), 0u);
    // This entry and the next share key 0, so a key alone does not identify a light; FindByKey
    // returns the character light here.
    const uint32_t chara = lights->AddLoop(ctrl, 0);
    const uint32_t map = lights->Add(ctrl, 0, true);
    EXPECT_EQ(lights->Get(0), nullptr);
    EXPECT_EQ(lights->Get(LightAnimeList::kCapacity + 1), nullptr);
    EXPECT_EQ(lights->FindByKey(0), lights->Get(chara));
    // Key 0 removes only the map-light entry: the character light keeps its slot.
    lights->RemoveByKey(0);
    EXPECT_EQ(lights->Get(map), nullptr);
    ASSERT_NE(lights->Get(chara), nullptr);
    EXPECT_EQ(lights->Get(chara)->kind, kLightAnimeCharaLight);
    // The character light still holds one slot, so kCapacity - 1 adds fill the list, including the
    // slot that RemoveByKey freed.
    for (uint32_t i = 1; i < LightAnimeList::kCapacity; ++i) EXPECT_NE(lights->AddAllMapLights(ctrl, i), 0u);
    EXPECT_EQ(lights->AddLoop(ctrl, 99), 0u);  // full
    DestroyGameSystems();
    EXPECT_EQ(GetLightAnimeList(), nullptr);
}

TEST_F(GameSystemRegistry, TheBoneOffsetJobRunsOnlyInItsPhaseAndOnlyWhileTheListExists) {
    varo::CBoneOffsetManager& manager = varo::GetBoneOffsetManager();
    // The manager outlives this test, so its state is noted, the test starts without the list, and
    // the list is made again at the end if needed.
    const bool wasMade = manager.IsCreated();
    if (wasMade) manager.Term();
    EXPECT_FALSE(RunBoneOffsetJob(nullptr, varo::kPhase04));
    ASSERT_TRUE(manager.Init());
    EXPECT_TRUE(RunBoneOffsetJob(nullptr, varo::kPhase04));
    EXPECT_FALSE(RunBoneOffsetJob(nullptr, varo::kPhase01));
    manager.Term();
    if (wasMade) manager.Init();
}

// The services the field's subsystems register: made once, reset between field scenes as their
// rows say (and only those), released at the end.
TEST_F(GameSystemRegistry, TheSubsystemServicesAreMadeResetAndReleasedThroughTheRegistry) {
    CreateGameSystems();
    for (const uint16_t n : {2, 10, 11, 21, 25, 26, 27, 32, 40, 41, 42, 43}) EXPECT_TRUE(IsGameSystemCreated(n)) << n;
    ASSERT_TRUE(varo::GetBoneOffsetManager().IsCreated());
    ASSERT_NE(GetEventPlayRecord(), nullptr);
    ASSERT_TRUE(GetPlBlockList().IsCreated());
    ASSERT_TRUE(GetColShapeList().IsCreated());
    ASSERT_TRUE(GetMapDoorManager().doors.IsCreated());

    EXPECT_TRUE(GetScnStateTrg().RequestEvent(7));
    EXPECT_TRUE(GetEventController().Start(9));
    EXPECT_FALSE(TakeEventPlayData(9, 4, nullptr));  // no fifth slot
    TakeEventPlayData(9, 1, nullptr);
    EXPECT_EQ(GetEventPlayRecord()->slotMask, 2u);
    EXPECT_NE(AddPLBlock(5), 0u);
    MAP_DOOR_INFO door{};
    door.doorId = 3;
    GetMapDoorManager().doors.CopyInsert(door);
    // Counted after the insert, so an equal count after the reset shows that the new door was
    // kept.
    const uint32_t doors = GetMapDoorManager().doors.GetCount();

    ResetGameSystems();
    EXPECT_EQ(GetScnStateTrg().m_event.state, kRequestNone);
    EXPECT_FALSE(GetEventController().IsEventRunning());
    EXPECT_EQ(GetEventPlayRecord()->slotMask, 0u);
    EXPECT_EQ(GetPlBlockList().GetCount(), 0u);  // the block list is cleared
    EXPECT_EQ(GetMapDoorManager().doors.GetCount(), doors);  // the doors are not reset

    DestroyGameSystems();
    EXPECT_EQ(GetEventPlayRecord(), nullptr);
    EXPECT_FALSE(GetPlBlockList().IsCreated());
    EXPECT_FALSE(GetColShapeList().IsCreated());
    EXPECT_FALSE(GetMapDoorManager().doors.IsCreated());
    EXPECT_FALSE(CMapWindManager::GetList().IsCreated());
    EXPECT_FALSE(varo::GetBoneOffsetManager().IsCreated());
    EXPECT_FALSE(IsGameSystemCreated(21));
}

TEST_F(GameSystemRegistry, TheBoneOffsetPhaseRunsAsAJobOfItsType) {
    varo::CComponentType* type = GetBoneOffsetManagerType();
    // Masked first, so the type may run in other phases too.
    EXPECT_EQ(varo::ComponentTypePeek::GetJobPhaseMask(*type) & varo::kPhase04, varo::kPhase04);
    // The job works on the manager's list and accepts a null component, so it has to run even when
    // no component of this type exists.
    EXPECT_TRUE(varo::ComponentTypePeek::RunsWhenEmpty(*type));
}

}  // namespace
}  // namespace vesk
