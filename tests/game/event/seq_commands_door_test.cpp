// The door sequence commands: a door id of the door configuration names its object and its flag
// (opening and closing write the flags), a plain object name names the door and keeps no flags;
// the auto-open distance and the unlock sound of a listed door; a door that is not listed gives
// sound 0; the passage refused while one runs.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/model_object.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/class_registry.h"
#include "game/data/maps/map_door_config.h"
#include "game/map/gimmicks/crover_gimmicks.h"
#include "game/map/gimmicks/map_door_controller.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/map/arrangement/map_instance_overrides.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/save/flags/flag_queries.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/game/event/seq_command_harness.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

using test::SeqInt;
using test::SeqText;
using test::SeqUInt;
using varo::operator""_h;
namespace sc = seq_cmd;

constexpr uint8_t kSeqDoorArea = 7;

class SeqDoorCommandsTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        ASSERT_TRUE(InitMapDoorController() && InitMapGimmickManager());
        ASSERT_TRUE(GetMapInstanceOverrides().Init(kSeqDoorArea));
        ASSERT_TRUE(varo::CreatePlayAnimeLists(kSeqDoorArea, 8, 32));
        varo::CreateAnimationContext(nullptr, &varo::GetPlayAnimeLists().players, nullptr);
        root.SetFlags(GameDataSlot::FlagConfig, kFlagListMapDoor, {{"door_flag", 10}});
        ClearMapLocalFlags();
        object = varo::CreateObjectInArea<varo::CModelObject>(kSeqDoorArea, "door", varo::GetRootObject(), 0);
        door = static_cast<CMapDoor*>(varo::CreateRegisteredObject(object, kSeqDoorArea, "CMapDoor"_h));
        door->m_distanceOpen = 2.0f;
        door->m_unlockSoundNameCrc = "se_unlock"_h;
        ASSERT_NE(AddMapDoor(*object, *door), nullptr);
        record = MapDoorRecord{7, "door"_h, "door_flag"_h, 0, 0};
        auto& doors = *root.Root().GetTable<GDSMapDoorConfig>(GameDataSlot::MapDoorConfig);
        doors.m_doors.Init(&record, 1);
        doors.MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        TermMapGimmickManager();
        TermMapDoorController();
        varo::CObject::Delete(object);
        varo::FlushPendingDeletes();
        varo::ReleaseAnimationContext();
        varo::ReleasePlayAnimeLists();
        GetMapInstanceOverrides().Release();
        root.Root().GetSlot(GameDataSlot::MapDoorConfig)->ClearLists();
        root.Unload(GameDataSlot::MapDoorConfig);
        FieldWorldFixture::TearDown();
    }
    bool Flag() const {
        constexpr uint32_t kFlag = "door_flag"_h;
        return GetMapDoorFlag(&kFlag);
    }
    bool SecondBit() const {
        constexpr uint32_t kFlag = "door_flag"_h;
        return GetMapDoorFlagSecondBit(&kFlag);
    }

    test::SeqCommandHarness seq;
    varo::CModelObject* object = nullptr;
    CMapDoor* door = nullptr;
    MapDoorRecord record{};
};

TEST_F(SeqDoorCommandsTest, ADoorIdWritesItsFlagsAndAnObjectNameKeepsNone) {
    EXPECT_EQ(seq.Run(sc::OpenMapDoorCmd, {SeqUInt(7), SeqInt(0), SeqInt(1)}), 1);  // the door id
    EXPECT_EQ(FindMapDoor("door"_h)->reverse, 1);
    EXPECT_TRUE(Flag());
    EXPECT_TRUE(SecondBit());
    EXPECT_EQ(seq.Run(sc::CloseMapDoorCmd, {SeqUInt(7), SeqInt(0)}), 1);
    EXPECT_FALSE(Flag());
    EXPECT_FALSE(SecondBit());
    // The object's own name: the door acts, no flags are written.
    EXPECT_EQ(seq.Run(sc::OpenMapDoorCmd, {SeqText("door"), SeqInt(0), SeqInt(0)}), 1);
    EXPECT_FALSE(Flag());
    EXPECT_EQ(seq.Call(sc::OpenMapDoorCmd, {SeqText("door"), SeqInt(0)}), sc::kSeqCommandNotHandled);
    EXPECT_EQ(seq.Call(sc::CloseMapDoorCmd, {SeqText("door")}), sc::kSeqCommandNotHandled);
}

TEST_F(SeqDoorCommandsTest, AutoOpenUnlockSoundTypeAndPassage) {
    seq.Call(sc::GetMapDoorUnlockSoundCmd, {SeqUInt(7)});
    EXPECT_EQ(seq.result.m_kind, varo::kExprUnsigned);
    EXPECT_EQ(seq.result.ToUnsigned(), "se_unlock"_h);
    seq.Call(sc::GetMapDoorUnlockSoundCmd, {SeqText("no_door")});
    EXPECT_EQ(seq.result.ToUnsigned(), 0u);
    // No argument: the running trigger's door (none runs: no door, 0).
    seq.Call(sc::GetMapDoorUnlockSoundCmd, {});
    EXPECT_EQ(seq.result.ToUnsigned(), 0u);

    EXPECT_EQ(seq.Run(sc::DisableDoorAutoOpenCmd, {SeqText("door")}), 1);
    EXPECT_FLOAT_EQ(door->m_distanceOpen, 0.0f);
    EXPECT_EQ(seq.Call(sc::DisableDoorAutoOpenCmd, {}), sc::kSeqCommandNotHandled);
    EXPECT_EQ(seq.Run(sc::ReloadMapDoorTypeCmd, {SeqText("door"), SeqText("any")}), 1);
    EXPECT_EQ(seq.Call(sc::ReloadMapDoorTypeCmd, {SeqText("door")}), sc::kSeqCommandNotHandled);

    // A passage that runs is not restarted.
    GetMapDoorManager().passage.door = "other"_h;
    GetMapDoorManager().passage.state = 1;
    ASSERT_TRUE(IsDoorPassageActive());
    EXPECT_EQ(seq.Run(sc::PassMapDoorCmd, {SeqUInt(7)}), 1);
    EXPECT_EQ(GetMapDoorManager().passage.door, "other"_h);
    GetMapDoorManager().passage = MapDoorPassage{};
    EXPECT_EQ(seq.Run(sc::RunDoorScriptCmd, {}), 1);
}

TEST_F(SeqDoorCommandsTest, GimmicksAreListedAndAskedToRunTheirScript) {
    EXPECT_EQ(seq.Run(sc::AddMapGimmickCmd, {SeqText("gim"), SeqText("crover")}), 1);
    const MAP_GIMMICK_INFO* gimmick = FindMapGimmick("gim"_h);
    ASSERT_NE(gimmick, nullptr);
    ASSERT_NE(gimmick->name, nullptr);
    EXPECT_STREQ(gimmick->name, "crover");
    EXPECT_EQ(seq.Call(sc::AddMapGimmickCmd, {SeqText("gim")}), sc::kSeqCommandNotHandled);
    EXPECT_EQ(seq.Run(sc::PlayMapGimmickScriptCmd, {SeqText("gim")}), 1);
    EXPECT_EQ(GetMapGimmickState("gim"_h), kGimmickCheckRequested);
    EXPECT_EQ(seq.Run(sc::PlayMapGimmickScriptCmd, {SeqText("nothing")}), 1);  // not listed: no change
    EXPECT_EQ(GetMapGimmickState("nothing"_h), 0u);
    EXPECT_EQ(seq.Call(sc::IsSkillLearnableCmd, {SeqInt(0)}), sc::kSeqCommandNotHandled);
    EXPECT_EQ(seq.Run(sc::IsSkillLearnableCmd, {SeqText("no_skill")}), 0);
    EXPECT_FALSE(seq.Empty());
}

// The crover gimmicks a sequence starts: listed under the script "crover" when missing, an idle or
// finished one asked to check (10687) while a running one is left; the crover opened by 10205 keeps
// its activation in its flag and is active at once. Without a running trigger 10206 and the
// trigger form of 10205 find nothing.
TEST_F(SeqDoorCommandsTest, CroverGimmicksAreListedStartedAndOpened) {
    EXPECT_EQ(seq.Run(sc::StartCroverGimmickCmd, {SeqText("crv"), SeqInt(0)}), 1);
    const MAP_GIMMICK_INFO* gimmick = FindMapGimmick("crv"_h);
    ASSERT_NE(gimmick, nullptr);
    EXPECT_STREQ(gimmick->name, "crover");
    EXPECT_EQ(GetMapGimmickState("crv"_h), kGimmickCheckRequested);
    struct Case {
        uint32_t before;
        uint32_t after;
    };
    for (const Case c : {Case{kGimmickActionRunning, kGimmickActionRunning}, Case{kGimmickDone, kGimmickCheckRequested}}) {
        SetMapGimmickState("crv"_h, c.before);
        EXPECT_EQ(seq.Run(sc::StartCroverGimmickCmd, {SeqText("crv"), SeqInt(0)}), 1);
        EXPECT_EQ(GetMapGimmickState("crv"_h), c.after) << c.before;
    }
    // One argument names no gimmick: the running trigger's is meant, and none runs.
    EXPECT_EQ(seq.Run(sc::StartCroverGimmickCmd, {SeqText("other")}), 1);
    EXPECT_EQ(FindMapGimmick("other"_h), nullptr);
    seq.result.SetInt(5);
    EXPECT_EQ(sc::StartTriggerGimmickCmd(&seq.result, seq.frame, nullptr, 0), sc::kSeqCommandDone);
    EXPECT_EQ(seq.result.ToInt(), 5);
    EXPECT_EQ(seq.Call(sc::PlayMapObjectIdleCmd, {}), sc::kSeqCommandNotHandled);

    root.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"crv_open", 3}});
    MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    FunyaGimmickObjInfo& record = tables->funyaGimmicks.At(0);
    record.id = 7;
    record.flagHash = "crv_open"_h;
    FuncPointInfo& point = tables->funcPoints[0].At(0);
    point.id = 0x707;
    point.link = &record;
    EXPECT_EQ(seq.Run(sc::PlayMapObjectIdleCmd, {SeqUInt(7)}), 1);
    EXPECT_TRUE(GetGlobalBitFlag(&record.flagHash));
    EXPECT_EQ(record.state, 1);
    record = FunyaGimmickObjInfo{};
    point = FuncPointInfo{};
}

}  // namespace
}  // namespace vesk
