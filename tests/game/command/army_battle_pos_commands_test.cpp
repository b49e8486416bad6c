// The army-battle category through its Lua table: a command placed with and without a whole
// target (the target then follows the command's kind), slot numbers that name no command, the
// target position read back, and a soldier's place; none of them outside an army battle.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/units/army_units.h"
#include "game/command/army/lua_command_army_battle.h"
#include "game/data/army/army_cmd_data.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

// Exercises the army-battle command table by calling its commands through a Lua runner and
// comparing the text they return. SetUp installs the world, but the battle data stays detached
// until a test stores it in the manager's m_pData, so each test asks first without a battle and
// then with one. A test fills a slot of the data, runs a command and checks the slot's fields or
// the answer of a reading command. TearDown detaches both globals before the members behind them
// are destroyed.
class ArmyBattlePosCommands : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<CScnGameWorld>();
        SetScnGameWorld(world.get());
        data = std::make_unique<CArmyBattleData>();
    }
    void TearDown() override {
        GetArmyBattleManager().m_pData = nullptr;
        SetScnGameWorld(nullptr);
    }
    std::string Run(const char* command, const std::string& args = "") { return runner.Run(command, args); }
    // The handle is returned even when the lookup fails. The check is an EXPECT followed by an if
    // because a fatal ASSERT cannot be used in a function that returns a value.
    uint32_t PlaceObject(float x, float y, float z, float yaw) {
        MAP_OBJECT_DESC desc;
        desc.name = "army_pos_obj";
        const uint32_t handle = world->GetMapObjects().CreateMapObject(desc);
        MapObject* object = world->GetMapObjects().FindMapObjectByHandle(handle);
        EXPECT_NE(object, nullptr);
        if (object != nullptr) {
            object->position = varo::TVector3(x, y, z);
            object->rotation.y = yaw;
        }
        return handle;
    }
    // Command slot 5 of kind `kind`, its target a soldier's object at (7, 8, 9).
    ARMY_BTL_CMD& CommandOfKind(uint8_t kind) {
        // The slot's def points at the fixture's one record, so each call replaces the kind set by
        // the call before.
        record.values.v47 = kind;
        ARMY_BTL_CMD& cmd = data->cmdPool.cmds[5];
        cmd.handle = ArmySlotHandle::Make(3, 5).value;
        cmd.def = &record;
        cmd.target.kind = kArmyActorSoldier;
        // Taken from the member at this moment, so the target object has to be placed before this
        // function runs.
        cmd.target.objHandle = targetObject;
        // No case passes in -1, so a command that leaves the target alone reads back as "-1 -1
        // -1".
        cmd.actionPos = varo::TVector3(-1.0f, -1.0f, -1.0f);
        cmd.posDone = 0;
        return cmd;
    }

    // The allocator and its scope come before the world because members are destroyed in reverse
    // order, and both have to outlive it.
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {CMapObjectManager::kAreaId}};
    test::PlayDataRootFixture playData;
    std::unique_ptr<CScnGameWorld> world;
    std::unique_ptr<CArmyBattleData> data;
    ArmyCmdRecord record{};
    uint32_t targetObject = 0;
    test::LuaCommandRunner runner{&funcLuaArmyBattleCommand, "funcLuaArmyBattleCommand"};
};

TEST_F(ArmyBattlePosCommands, ACommandsTargetFollowsItsKindUnlessGivenWhole) {
    EXPECT_EQ(Run("CMND_AMRY_SET_CMD_POS", ", 5, 1, 2, 3"), "false") << "no army battle";
    EXPECT_EQ(Run("CMND_AMRY_GET_CMD_TRG_POS", ", 5"), "false") << "no army battle";
    GetArmyBattleManager().m_pData = data.get();
    targetObject = PlaceObject(7.0f, 8.0f, 9.0f, 0.0f);
    struct Case {
        uint8_t kind;
        const char* args;
        const char* target;
    };
    // The object stands at (7, 8, 9) and the command is placed at (1, 2, 3). Kind 1 takes the
    // placement, kind 2 the object's position, and kind 5 mixes them: x and z of the placement
    // with y of the object, giving 1 8 3. Three further numbers are a whole target, which wins
    // over the object in the kind 2 case.
    const Case cases[] = {
        {1, ", 5, 1, 2, 3", "1 2 3"},
        {2, ", 5, 1, 2, 3", "7 8 9"},
        {5, ", 5, 1, 2, 3", "1 8 3"},
        {3, ", 5, 1, 2, 3", "-1 -1 -1"},  // any other kind leaves it
        {1, ", 5, 1, 2, 3, 4, 5", "1 2 3"},  // a partial target is ignored
        {2, ", 5, 1, 2, 3, 4, 5, 6", "4 5 6"},
        {2, ", 0x30005, 1, 2, 3", "7 8 9"},  // the slot is the low 16 bits
    };
    for (const Case& c : cases) {
        // The target and posDone start afresh for each case, so neither can pass on a value left
        // by the case before.
        ARMY_BTL_CMD& cmd = CommandOfKind(c.kind);
        EXPECT_EQ(Run("CMND_AMRY_SET_CMD_POS", c.args), "true") << c.args;
        EXPECT_EQ(cmd.sourcePos.x, 1.0f) << c.args;
        EXPECT_EQ(cmd.posDone, 1u) << c.args;
        EXPECT_EQ(Run("CMND_AMRY_GET_CMD_TRG_POS", ", 5"), c.target) << int{c.kind} << c.args;
    }
    // A target that has gone reads as the origin.
    CommandOfKind(2);
    // The slot keeps the deleted object's handle, so the command looks it up and finds nothing.
    // The target is then written as 0 0 0; it does not stay at the -1 of the set-up.
    ASSERT_TRUE(world->GetMapObjects().DeleteMapObject(targetObject));
    EXPECT_EQ(Run("CMND_AMRY_SET_CMD_POS", ", 5, 1, 2, 3"), "true");
    EXPECT_EQ(Run("CMND_AMRY_GET_CMD_TRG_POS", ", 5"), "0 0 0");
    // Slots that name no command: placing changes nothing, reading answers false.
    for (const char* slot : {", 0", ", 256", ", 0x10000"}) {
        EXPECT_EQ(Run("CMND_AMRY_SET_CMD_POS", std::string(slot) + ", 1, 2, 3"), "true") << slot;
        EXPECT_EQ(Run("CMND_AMRY_GET_CMD_TRG_POS", slot), "false") << slot;
    }
    // The low 16 bits of 0x10000 are 0, so two of the three inputs come down to slot 0, which has
    // to stay untouched.
    EXPECT_EQ(data->cmdPool.cmds[0].posDone, 0u);
    EXPECT_EQ(Run("CMND_AMRY_SET_CMD_POS", ", 5, 1, 2"), "false");
    EXPECT_EQ(Run("CMND_AMRY_GET_CMD_TRG_POS"), "false");
}

TEST_F(ArmyBattlePosCommands, ASoldiersPlaceIsItsCharactersOrTheOriginOnceItsObjectHasGone) {
    // The 10 is the index in the soldiers array where the record is filled below. The 2 is what
    // tells this handle from the Make(3, 10) tried later on the same index.
    const uint32_t soldierHandle = ArmySlotHandle::Make(2, 10).value;
    EXPECT_EQ(Run("CMND_AMRY_GET_SOLDIER_POS", ", " + std::to_string(soldierHandle)), "false") << "no army battle";
    GetArmyBattleManager().m_pData = data.get();
    ARMY_BTL_CHARA& chara = data->charas[4];
    // The lookup runs from the soldier's handle to its record, to the character handle stored
    // there, to charas[4], and from its objHandle to the map object.
    chara.handle = ArmySlotHandle::Make(1, 4).value;
    chara.objHandle = PlaceObject(1.0f, 2.0f, 3.0f, 0.5f);
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[10];
    soldier.handle = soldierHandle;
    EXPECT_EQ(Run("CMND_AMRY_GET_SOLDIER_POS", ", " + std::to_string(soldierHandle)), "false") << "no character";
    soldier.chara = chara.handle;
    EXPECT_EQ(Run("CMND_AMRY_GET_SOLDIER_POS", ", " + std::to_string(soldierHandle)), "1 2 3 0.5");
    EXPECT_EQ(Run("CMND_AMRY_GET_SOLDIER_POS", ", " + std::to_string(ArmySlotHandle::Make(3, 10).value)), "false")
        << "another soldier's handle";
    EXPECT_EQ(Run("CMND_AMRY_GET_SOLDIER_POS", ", 0"), "false");
    EXPECT_EQ(Run("CMND_AMRY_GET_SOLDIER_POS"), "false");
    // The soldier and character records still stand, so the answer is four zeros and not the false
    // given for a soldier without a character.
    ASSERT_TRUE(world->GetMapObjects().DeleteMapObject(chara.objHandle));
    EXPECT_EQ(Run("CMND_AMRY_GET_SOLDIER_POS", ", " + std::to_string(soldierHandle)), "0 0 0 0");
}

}  // namespace
}  // namespace vesk
