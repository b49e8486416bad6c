// The battle scripts' view of the party's funya squads through the script dispatch: a squad's
// member count and funya count by squad handle (the 20 of an unknown squad), the running command
// of a squad turned toward a new target with a given, a picked or no part, and the skill and
// leader of the units of one funya kind.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/object/chara_controller.h"
#include "engine/object/object.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/command/battle/lua_command_battle.h"
#include "game/funya/funya_chara.h"
#include "tests/game/funya/funya_fixture.h"
#include "tests/support/lua_command_runner.h"

namespace vesk {
namespace {

// Runs battle script commands by name through the Lua dispatch and compares the text they return,
// where several values are separated by a space and a refused call reads "false". The argument
// text is appended to the command, so it begins with its own comma, as in ", 1". The tests share
// the fixture's funya manager: squads are placed first, then UpdatePartyFunyaSquads builds the
// records that the commands read.
class FunyaBattleCommands : public test::FunyaFixture {
protected:
    std::string Run(const char* command, const std::string& args = "") { return runner.Run(command, args); }
    test::LuaCommandRunner runner{funcLuaBattleCommand, "funcLuaBattleCommand"};
};

TEST_F(FunyaBattleCommands, ASquadsCountsByItsHandle) {
    // Three followers and their leader make the four members counted below.
    const CharaHandle squad = PlaceSquad(1, 3);
    funya->UpdatePartyFunyaSquads(false);
    ASSERT_EQ(funya->GetSquad(1)->count, 4);
    struct Case {
        uint32_t handle;
        const char* expected;
    };
    // Only the low byte of the handle picks the squad: 0x2301 and 0x10001 both end in 01 and reach
    // squad 1, while 0x100 and 0x10000 end in 00 and name none.
    for (const Case& c : {Case{1, "4 3"}, Case{0x2301, "4 3"}, Case{0x10001, "4 3"}, Case{0x100, "0 20"},
                          Case{0x10000, "0 20"}, Case{2, "0 20"}, Case{6, "0 20"}}) {
        EXPECT_EQ(Run("CMND_BTL_GET_FUNYA_NUM", ", " + std::to_string(c.handle)), c.expected) << c.handle;
    }
    EXPECT_EQ(Run("CMND_BTL_GET_FUNYA_NUM"), "false");
    // The follower count changes without another UpdatePartyFunyaSquads, so the second number
    // moves to 5 at once while the first still comes from the squad record.
    SetFollowers(squad, 5);
    EXPECT_EQ(Run("CMND_BTL_GET_FUNYA_NUM", ", 1"), "4 5") << "the record's count, before the squad is refilled";
    DestroyFunyaManager();
    EXPECT_EQ(Run("CMND_BTL_GET_FUNYA_NUM", ", 1"), "false") << "no funya manager";
    ASSERT_TRUE(CreateFunyaManager());
}

TEST_F(FunyaBattleCommands, ASquadsRunningCommandTurnsToANewTarget) {
    PlaceSquad(2, 0);
    funya->UpdatePartyFunyaSquads(false);
    EXPECT_EQ(Run("CMND_BTL_SET_FUNYA_TARGET", ", 2, 5"), "false") << "no battle";
    auto battle = std::make_unique<CBattleManager>();
    // The previous manager goes back at the end of the test, before the local battle is destroyed,
    // so the global pointer does not outlive it.
    CBattleManager* previous = SetBattleManager(battle.get());
    EXPECT_EQ(Run("CMND_BTL_SET_FUNYA_TARGET", ", 2, 5"), "false") << "the squad runs no command";
    EXPECT_EQ(Run("CMND_BTL_SET_FUNYA_TARGET", ", 3, 5"), "false") << "squad 3 is not in use";
    EXPECT_EQ(Run("CMND_BTL_SET_FUNYA_TARGET", ", 2"), "false") << "one argument";
    BTL_CMD_INFO record;
    InitCmdInfo(record);
    // This field ties the command to squad 2; the calls above were refused while no command
    // carried it.
    record.funyaSquad = 2;
    // None of these values is zero, so a part or flag left over from the old target would show in
    // the checks below.
    record.targets[0] = BTL_CMD_TARGET{9, 9, 1, 1};
    BTL_CMD_INFO* cmd = battle->m_cmdList.AddBtlCmdInfo(record);
    ASSERT_NE(cmd, nullptr);
    const uint32_t cmdHandle = cmd->handle;
    // A target with two parts: the higher priority is picked; a disabled one never.
    constexpr uint32_t kTarget = 0x40000u | 7;
    // The low part of the handle, 7, is the character's slot, and the slot holds the whole handle
    // 0x40007.
    battle->m_charas[7].inUse = kTarget;
    CBattleCharaPartData* low = battle->m_partDataList.Add(kTarget);
    CBattleCharaPartData* high = battle->m_partDataList.Add(kTarget);
    ASSERT_NE(high, nullptr);
    low->partId = 0x11;
    low->targetPriority = 1;
    high->partId = 0x22;
    high->targetPriority = 3;
    const std::string target = ", 2, " + std::to_string(kTarget);
    struct Case {
        std::string rest;
        uint32_t part;
    };
    // The part number counts only after true: false with 7 gives 0, and true with 7 gives 7
    // although the target has no such part. With the number absent or 0 the target's own parts are
    // searched, and 0x22 wins with priority 3 over 1.
    for (const Case& c : {Case{"", 0}, Case{", false, 7", 0}, Case{", true, 7", 7}, Case{", true", 0x22},
                          Case{", true, 0", 0x22}}) {
        *cmd = record;
        // Copying the record restores the old target but also overwrites the handle given when the
        // command was added, so that is put back.
        cmd->handle = cmdHandle;
        EXPECT_EQ(Run("CMND_BTL_SET_FUNYA_TARGET", target + c.rest), "true") << c.rest;
        EXPECT_EQ(cmd->targets[0].handle, kTarget);
        EXPECT_EQ(cmd->targets[0].sub, c.part) << c.rest;
        EXPECT_EQ(cmd->targets[0].kind, 1u);
        EXPECT_EQ(cmd->targets[0].flag, 0u);
        EXPECT_EQ(cmd->targetChanged, 1u);
    }
    high->disabled = 1;
    EXPECT_EQ(Run("CMND_BTL_SET_FUNYA_TARGET", target + ", true"), "true");
    EXPECT_EQ(cmd->targets[0].sub, 0x11u);
    // Part 0x11 is still enabled here, so the 0 comes from the death alone; the command still
    // turns to the target and returns true.
    battle->m_charas[7].dead = 1;
    EXPECT_EQ(Run("CMND_BTL_SET_FUNYA_TARGET", target + ", true"), "true");
    EXPECT_EQ(cmd->targets[0].sub, 0u) << "a dead target offers no part";
    SetBattleManager(previous);
}

// Field characters whose one engine object answers a single handle.
class FunyaBattleFakeCharas final : public varo::ICharaController {
public:
    FunyaBattleFakeCharas(uint32_t handle, varo::CObject* object) : m_handle(handle), m_object(object) {}
    void Reserved() override {}
    bool Create(uint32_t*, const varo::CharaCreateRequest&) override { return false; }
    uint32_t Release(uint32_t) override { return 1; }
    void UpdateAll() override {}
    uint32_t AddResource(uint32_t, const varo::CharaResourceRequest&) override { return 0; }
    bool IsLoading(uint32_t) override { return false; }
    bool IsLoadingAny(uint32_t) override { return false; }
    uint32_t PlayMotion(uint32_t*, uint32_t, uint32_t, int32_t, float, uint8_t) override { return 0; }
    // Another handle gets null, so a matching name CRC proves that the leader's own character
    // handle was looked up.
    varo::CObject* GetModelObject(uint32_t handle) override { return handle == m_handle ? m_object : nullptr; }

private:
    uint32_t m_handle;
    // Not owned: the test deletes the object itself.
    varo::CObject* m_object;
};

TEST_F(FunyaBattleCommands, TheUnitsOfAKindShareTheirSkillAndLeader) {
    PlaceSquad(1, 2);
    funya->UpdatePartyFunyaSquads(false);
    // Units 0 to 2 are the squad; the first two are of kind 7, the third of kind 8.
    FUNYA_UNIT* units[3] = {GetFunyaUnitRecord(0), GetFunyaUnitRecord(1), GetFunyaUnitRecord(2)};
    for (FUNYA_UNIT* unit : units) ASSERT_NE(unit->unitHandle, 0u);
    units[0]->kindWord = (7u << 16) | 0x33;  // the low half is not the kind
    units[0]->skillId = 0x501;
    units[1]->kindWord = 7u << 16;
    units[1]->skillId = 0x502;
    units[2]->kindWord = 8u << 16;
    units[2]->skillId = 0x503;
    EXPECT_EQ(Run("CMND_BTL_GET_FUNYA_SKILL_ID", ", 7"), std::to_string(0x501)) << "the first in unit order";
    EXPECT_EQ(Run("CMND_BTL_GET_FUNYA_SKILL_ID", ", 8"), std::to_string(0x503));
    EXPECT_EQ(Run("CMND_BTL_GET_FUNYA_SKILL_ID", ", 0x33"), "0");
    EXPECT_EQ(Run("CMND_BTL_GET_FUNYA_SKILL_ID", ", -1"), "0");
    EXPECT_EQ(Run("CMND_BTL_GET_FUNYA_SKILL_ID"), "false");

    // Unlike the skill query, which stops at the first match, this writes to both units of kind 7.
    // The count keeps its low byte: 259 - 256 = 3.
    EXPECT_EQ(Run("CMND_BTL_SET_FUNYA_SKILL_USE_NUM", ", 7, 259"), "true");
    EXPECT_EQ(units[0]->skillUseCount, 3u) << "a byte";
    EXPECT_EQ(units[1]->skillUseCount, 3u);
    EXPECT_EQ(units[2]->skillUseCount, 0u);
    EXPECT_EQ(Run("CMND_BTL_SET_FUNYA_SKILL_USE_NUM", ", 7"), "false");

    // The first unit of kind 7 names a stale leader, the second the squad leader's character.
    const CFunyaCharaManager& charas = funya->GetCharaManager();
    const FUNYA_CHARA* leader = charas.GetChara(units[0]->charaHandle);
    ASSERT_NE(leader, nullptr);
    // Adding 0x10000 keeps the low half of the handle but changes the upper half, so it no longer
    // matches the live character and the search has to go on to the second unit.
    units[0]->leaderFunyaChara = units[0]->charaHandle + 0x10000;
    units[1]->leaderFunyaChara = units[0]->charaHandle;
    EXPECT_EQ(Run("CMND_BTL_GET_FUNYA_LEADER_OBJ_NAME_CRC", ", 7"), "0") << "no field character controller object";
    auto* object = varo::CreateObjectInArea<varo::CObject>(7, "funya_leader", varo::GetRootObject(), 0);
    ASSERT_NE(object, nullptr);
    FunyaBattleFakeCharas fake(leader->m_charaHandle, object);
    varo::ICharaController* previous = varo::SetCharaController(&fake);
    EXPECT_EQ(Run("CMND_BTL_GET_FUNYA_LEADER_OBJ_NAME_CRC", ", 7"), std::to_string(object->GetNameCrc().value));
    EXPECT_EQ(Run("CMND_BTL_GET_FUNYA_LEADER_OBJ_NAME_CRC", ", 8"), "0") << "no leader";
    // The controller is taken out before the object it hands out is deleted and before the local
    // fake goes out of scope.
    varo::SetCharaController(previous);
    varo::CObject::Delete(object);

    DestroyFunyaManager();
    for (const char* command : {"CMND_BTL_GET_FUNYA_SKILL_ID", "CMND_BTL_SET_FUNYA_SKILL_USE_NUM",
                                "CMND_BTL_GET_FUNYA_LEADER_OBJ_NAME_CRC"}) {
        // Two arguments satisfy the setter as well, so its "false" comes from the absent manager
        // and not from a short argument list.
        EXPECT_EQ(Run(command, ", 7, 1"), "false") << command << " without a funya manager";
    }
    ASSERT_TRUE(CreateFunyaManager());
}

}  // namespace
}  // namespace vesk
