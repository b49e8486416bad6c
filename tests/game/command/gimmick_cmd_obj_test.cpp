// The map gimmick commands that spawn battle command objects: a hit volume of a battle character
// bound to the gimmick's shape set, an avoid zone at its first shape, a volume of nobody, and
// their removal by the handle the script was given.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/object/class_registry.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/cmd_obj_contact.h"
#include "game/collision/col_collection.h"
#include "game/collision/col_info.h"
#include "game/command/gimmick/lua_command_gimmick.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/game_data_root.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Hashed from the same text the scripts below pass as 'gim_cmd_boulder_hit', so that string leads
// to the one record SetUp fills in. Change both together.
constexpr uint32_t kGimHitCmd = "gim_cmd_boulder_hit"_h;

class GimmickCmdObjCommands : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        L = luaL_newstate();
        funcLuaMapGimmickCommand(L);
        // Lua gets the address of ownObject, not its value, so the handle assigned at the end of
        // the boulder's set-up reaches the script without being published again.
        lua_pushlightuserdata(L, &ownObject);
        lua_setglobal(L, "thisObjHdl");
        ASSERT_TRUE(battle->CreateLists(7));
        previousBattle = SetBattleManager(battle.get());
        // One battle command the hit volumes can deal.
        command.cmdId = static_cast<int32_t>(kGimHitCmd);
        // The table points at this fixture's own command and commandIndex instead of loaded data,
        // which is why tests can compare hitParam.cmd with &command. Both must stay alive until
        // TearDown unloads the slot.
        GDSBattleCmd& table = *root.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
        table.m_commands.Init(&command, 1);
        table.m_commands.AttachBlock(&commandIndex, 1);
        table.m_commands.SortIndexBlock();
        table.MarkLoaded(nullptr, 0);
        // The gimmick: a boulder whose "rolling" set has one sphere of radius 2 at (3, 0, 0).
        boulder = varo::CreateObjectInArea<varo::CObject>(7, "gimCmdBoulder", varo::GetRootObject(), 0);
        auto* collection = dynamic_cast<CColCollection*>(varo::CreateRegisteredObject(boulder, 7, "CColCollection"_h));
        ASSERT_NE(collection, nullptr);
        COL_PART_INFO& part = collection->m_ColPartInfo[0];
        // The part and the group entry below carry the same hash, and that match is what puts this
        // sphere into "rolling". Renaming one alone would leave the set without a shape.
        part.partNameCrc = varo::hash32("rock"_h);
        part.shapeType = kColSphere;
        part.params[0] = 2.0f;
        part.offsetPos = varo::TVector4(3.0f, 0.0f, 0.0f, 0.0f);
        collection->m_aColGroup[0].groupNameCrc = varo::hash32("rolling"_h);
        collection->m_aColGroup[0].partNameCrc[0] = {varo::hash32("rock"_h), 0};
        // Called once the part and the group are filled in, so that it finds them both.
        collection->SetUp();
        ownObject = boulder->GetSearchHandle();
        // A battle character of the party's side, with an engine object of its field object's name.
        fighterBody = varo::CreateObjectInArea<varo::CObject>(7, "gimCmdFighter", varo::GetRootObject(), 0);
        // Scripts pass the search handle of fighterBody, while the battle slot is made from this
        // field object's handle. The shared name is the only link set up here between the two.
        const uint32_t fighter = AddObject("gimCmdFighter", varo::TVector3(0.0f, 0.0f, 0.0f));
        fighterHandle = battle->AddEnemyChara(fighter, 0);
        ASSERT_NE(battle->GetChara(fighterHandle), nullptr);
        // This replaces whatever side AddEnemyChara gave the character. The avoid zone test starts
        // from 0x01 and later switches to 0x10 to see the mask change.
        battle->GetChara(fighterHandle)->sideFlags = 0x01;
    }
    // The manager is unpublished before it is destroyed, so nobody can fetch a dead one. It also
    // goes before the table is unloaded, because its command objects point at the table's record.
    void TearDown() override {
        lua_close(L);
        SetBattleManager(previousBattle);
        battle.reset();
        root.Unload(GameDataSlot::BattleCmd);
        FieldWorldFixture::TearDown();
    }
    // Builds a one-line Lua chunk and runs it. The args text is pasted straight after the command
    // hash, so it has to begin with a comma or be empty. The results stay on the Lua stack for
    // OnlyBoolean to inspect.
    std::vector<double> Run(const char* command, const std::string& args) {
        const std::string code =
            "return funcLuaMapGimmickCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        // Emptied first, because every value left on the stack after the call is counted as a
        // result.
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        std::vector<double> out;
        for (int i = 1; i <= lua_gettop(L); ++i)
            out.push_back(lua_isboolean(L, i) ? (lua_toboolean(L, i) ? 1.0 : 0.0) : lua_tonumber(L, i));
        return out;
    }
    // Needed because Run turns both false and the integer 0 into 0.0, and both true and 1 into
    // 1.0. It looks at the stack of the latest Run, so ask before running another command.
    bool OnlyBoolean() const { return lua_gettop(L) == 1 && lua_isboolean(L, 1); }
    std::string Fighter() const { return std::to_string(fighterBody->GetSearchHandle()); }
    const COL_INFO* FirstShape(const BTL_CMD_OBJ& object) const { return battle->m_colList.FindEntry(object.hitColKey); }

    lua_State* L = nullptr;
    uint32_t ownObject = 0;
    std::unique_ptr<CBattleManager> battle = std::make_unique<CBattleManager>();
    CBattleManager* previousBattle = nullptr;
    BtlCmdRecord command{};
    uint16_t commandIndex = 0;
    varo::CObject* boulder = nullptr;
    varo::CObject* fighterBody = nullptr;
    uint32_t fighterHandle = 0;
};

TEST_F(GimmickCmdObjCommands, ACharactersVolumeOnTheGimmicksSetOpenAndRemovedByItsHandle) {
    const std::vector<double> made = Run("GimAddCmdObjMap", ", " + Fighter() + ", 'gim_roll', 'gim_cmd_boulder_hit', 'rolling'");
    ASSERT_EQ(made.size(), 1u);
    const BTL_CMD_OBJ* object = battle->m_cmdObjList.Get(static_cast<uint32_t>(made[0]));
    ASSERT_NE(object, nullptr);
    // The owner is the battle handle from AddEnemyChara, not the engine object's handle the script
    // passed in.
    EXPECT_EQ(object->owner, fighterHandle);
    EXPECT_EQ(object->cmdId, "gim_roll"_h);
    EXPECT_EQ(object->hitParam.cmd, &command);
    EXPECT_EQ(object->active, 1);
    EXPECT_EQ(object->pulsed, 0);
    EXPECT_EQ(object->hasModel, 1);  // follows the boulder's set
    EXPECT_EQ(object->model, boulder->GetSearchHandle());
    ASSERT_NE(FirstShape(*object), nullptr);
    // The sphere keeps its radius of 2 as it is; the avoid zone in the next test adds a margin to
    // the same shape.
    EXPECT_FLOAT_EQ(FirstShape(*object)->params[0], 2.0f);

    // A second volume of the same character and set is an object of its own: removing the first
    // by its handle leaves the second.
    const std::vector<double> second = Run("GimAddCmdObjMap", ", " + Fighter() + ", 'gim_roll', 'gim_cmd_boulder_hit', 'rolling'");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second[0], made[0]);
    Run("GimDeleteCmdObjMap", ", " + std::to_string(static_cast<uint32_t>(made[0])));
    EXPECT_EQ(battle->m_cmdObjList.Get(static_cast<uint32_t>(made[0])), nullptr);
    EXPECT_NE(battle->m_cmdObjList.Get(static_cast<uint32_t>(second[0])), nullptr);

    // No volume to make: the integer 0; an unknown character or a missing gimmick: true alone.
    EXPECT_EQ(Run("GimAddCmdObjMap", ", " + Fighter() + ", 'gim_roll', 'gim_cmd_unknown', 'rolling'"),
              std::vector<double>{0.0});
    // The comparison above would also accept false, so this shows that a number was pushed.
    EXPECT_FALSE(OnlyBoolean());
    EXPECT_EQ(Run("GimAddCmdObjMap", ", " + Fighter() + ", 'gim_roll', 'gim_cmd_boulder_hit', 'no_set'"),
              std::vector<double>{0.0});
    EXPECT_EQ(Run("GimAddCmdObjMap", ", 4242, 'gim_roll', 'gim_cmd_boulder_hit', 'rolling'"), std::vector<double>{1.0});
    EXPECT_TRUE(OnlyBoolean());
    EXPECT_EQ(Run("GimAddCmdObjMap", ", " + Fighter() + ", 'gim_roll', 'gim_cmd_boulder_hit', 'rolling', 4242"),
              std::vector<double>{1.0});
    // Two volumes were made and one was deleted; the four refused calls added nothing.
    EXPECT_EQ(battle->m_cmdObjList.GetCount(), 1u);
}

TEST_F(GimmickCmdObjCommands, AnAvoidZoneAtTheFirstShapeAndAVolumeOfNobody) {
    EXPECT_EQ(Run("GimAddCmdObjAvoidMap", ", " + Fighter() + ", 'gim_avoid', 'gim_cmd_boulder_hit', 'rolling', 1.5"),
              std::vector<double>{1.0});
    // This command answers true and no handle, so the zone has to be fetched from the list itself.
    ASSERT_EQ(battle->m_cmdObjList.GetCount(), 1u);
    const BTL_CMD_OBJ* zone = battle->m_cmdObjList.First();
    EXPECT_EQ(zone->owner, fighterHandle);
    EXPECT_EQ(zone->cmdId, "gim_avoid"_h);
    EXPECT_EQ(zone->active, 1);
    EXPECT_EQ(zone->hasModel, 0);
    EXPECT_EQ(zone->model, boulder->GetSearchHandle());  // the gimmick the touched are told of
    const COL_INFO* shape = FirstShape(*zone);
    ASSERT_NE(shape, nullptr);
    // The radius of the set's sphere plus the margin argument: 2 + 1.5 = 3.5.
    EXPECT_FLOAT_EQ(shape->params[0], 3.5f);
    EXPECT_EQ(shape->mask, kCmdObjMaskPartySide);
    EXPECT_EQ(shape->hit, &OnAvoidZoneContact);
    // The x translation comes from the part's offset of 3, so the zone stands at the shape and not
    // at the boulder's origin.
    EXPECT_FLOAT_EQ(shape->transform.m[0][3], 3.0f);
    // An enemy's zone is felt by the party.
    battle->GetChara(fighterHandle)->sideFlags = 0x10;
    Run("GimAddCmdObjAvoidMap", ", " + Fighter() + ", 'gim_avoid', 'gim_cmd_boulder_hit', 'rolling', 0");
    ASSERT_EQ(battle->m_cmdObjList.GetCount(), 2u);
    // The new zone follows the first one in the list. Its mask comes from the owner's sideFlags,
    // which were changed just before the call.
    EXPECT_EQ(FirstShape(*battle->m_cmdObjList.Next(zone))->mask, kCmdObjMaskEnemySide);
    // No such set: nothing.
    Run("GimAddCmdObjAvoidMap", ", " + Fighter() + ", 'gim_avoid', 'gim_cmd_boulder_hit', 'no_set', 0");
    EXPECT_EQ(battle->m_cmdObjList.GetCount(), 2u);

    const std::vector<double> loose = Run("GimAddCmdObjNoBattleChr", ", 'gim_trap', 'gim_cmd_boulder_hit', 'rolling'");
    ASSERT_EQ(loose.size(), 1u);
    const BTL_CMD_OBJ* trap = battle->m_cmdObjList.Get(static_cast<uint32_t>(loose[0]));
    ASSERT_NE(trap, nullptr);
    // With no battle character behind it the volume has owner 0, yet it still carries the battle
    // command and an enabled shape.
    EXPECT_EQ(trap->owner, 0u);
    EXPECT_EQ(trap->cmdId, "gim_trap"_h);
    EXPECT_EQ(trap->hitParam.cmd, &command);
    ASSERT_NE(FirstShape(*trap), nullptr);
    EXPECT_EQ(FirstShape(*trap)->enable, 1);
    // The only one of the family that answers false for a missing target.
    EXPECT_EQ(Run("GimAddCmdObjNoBattleChr", ", 'gim_trap', 'gim_cmd_boulder_hit', 'no_set'"), std::vector<double>{0.0});
    EXPECT_TRUE(OnlyBoolean());
    EXPECT_EQ(Run("GimAddCmdObjNoBattleChr", ", 'gim_trap', 'gim_cmd_boulder_hit', 'rolling', 4242"),
              std::vector<double>{0.0});
    EXPECT_TRUE(OnlyBoolean());

    // Short arguments; no battle: true.
    const struct {
        const char* command;
        const char* args;
    } shortCases[] = {{"GimAddCmdObjMap", ", 1, 2, 3"}, {"GimAddCmdObjAvoidMap", ", 1, 2, 3, 4"}, {"GimAddCmdObjNoBattleChr", ", 1, 2"}};
    for (const auto& c : shortCases) {
        // Each argument list is one shorter than the working calls above, which take four, five
        // and three arguments.
        EXPECT_EQ(Run(c.command, c.args), std::vector<double>{0.0}) << c.command;
        EXPECT_TRUE(OnlyBoolean());
    }
    // The arguments are those that made the trap above, so the absent manager is the only
    // difference. It gives true, where an absent set or object gives false.
    SetBattleManager(nullptr);
    EXPECT_EQ(Run("GimAddCmdObjNoBattleChr", ", 'gim_trap', 'gim_cmd_boulder_hit', 'rolling'"), std::vector<double>{1.0});
    SetBattleManager(battle.get());
}

}  // namespace
}  // namespace vesk
