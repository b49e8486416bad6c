// The command-effect property of spawned objects: added once, filled from the running command of
// the spawning effect, left empty for an unknown command.
#include "game/battle/commands/battle_cmd_eff_param.h"

#include <gtest/gtest.h>

#include "engine/foundation/registration.h"
#include "game/battle/battle_manager.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/cmd_eff_config.h"
#include "tests/engine/object/object_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

// The class is bound by its start-up record, run as the program runs it.
class BattleCmdEffParamTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ObjectSystemTest::SetUp();
    }
};

TEST_F(BattleCmdEffParamTest, ASpawnedObjectCarriesTheRunningCommandsValues) {
    CBattleManager manager;
    BtlCmdHitRecord hit{};
    BTL_CMD_INFO& cmd = manager.m_cmds[5];
    cmd.handle = 0x00030005u;
    cmd.cmdId = 4711;
    cmd.hitTemplate = &hit;
    cmd.values[0] = 1;
    cmd.values[2] = 3;
    cmd.byteValue = 9;
    CmdEffBulletInfo bullet{};
    bullet.value3 = -2;
    varo::CObject* shot = Make("shot");
    CmdEffSpawnContext context{&manager, 77, 0x00030005u, &bullet};
    EXPECT_TRUE(AttachCmdEffParam(context, shot));
    CBattleCmdEffParam* p = FindOrAddCmdEffParam(shot);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(shot->FindProperty("CBattleCmdEffParam"_h), p);  // one property only
    EXPECT_EQ(p->shooterId, 77u);
    EXPECT_EQ(p->m_hitParam.shooterId, 77u);
    EXPECT_EQ(p->m_hitParam.hit, &hit);
    EXPECT_EQ(p->m_cmdId, 4711u);
    EXPECT_EQ(p->cmdValues[2], 3u);
    EXPECT_EQ(p->cmdByte, 9);
    EXPECT_EQ(p->recordValue, -2);
    EXPECT_EQ(p->record, &bullet);

    // A stale handle names no command: the property is only added.
    varo::CObject* other = Make("other");
    context.cmdHandle = 0x00040005u;
    EXPECT_TRUE(AttachCmdEffParam(context, other));
    CBattleCmdEffParam* q = FindOrAddCmdEffParam(other);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->m_cmdId, 0u);
    EXPECT_EQ(manager.GetCmdInfo(0), nullptr);
    EXPECT_EQ(manager.GetCmdInfo(0x00030040u), nullptr);  // slot 64: past the table
}

// The spawned object strikes with the command's own block: the attacker values fixed when the
// command started come along, only the shooter is the spawning effect.
TEST_F(BattleCmdEffParamTest, TheSpawnedObjectsBlockCarriesTheCommandsAttackerValues) {
    CBattleManager manager;
    BtlCmdHitRecord hit{};
    BTL_CMD_INFO& cmd = manager.m_cmds[2];
    cmd.handle = 0x00070002u;
    cmd.cmdId = 99;
    cmd.hitTemplate = &hit;
    cmd.hitParam.shooterId = 5;
    cmd.hitParam.physPower = 33;
    cmd.hitParam.level = 4;
    cmd.hitParam.attackRate = 1.5f;
    varo::CObject* shot = Make("shot");
    EXPECT_TRUE(AttachCmdEffParam(CmdEffSpawnContext{&manager, 77, 0x00070002u, nullptr}, shot));
    CBattleCmdEffParam* p = FindOrAddCmdEffParam(shot);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_hitParam.shooterId, 77u);
    EXPECT_EQ(p->m_hitParam.physPower, 33u);
    EXPECT_EQ(p->m_hitParam.level, 4u);
    EXPECT_FLOAT_EQ(p->m_hitParam.attackRate, 1.5f);
    EXPECT_EQ(p->m_hitParam.hit, &hit);  // the template stands in for a block without its own
    EXPECT_EQ(p->recordValue, 0);
}

}  // namespace
}  // namespace vesk
