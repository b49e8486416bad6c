// The player's command step of an army battle with the frame's input given: the skill mode's
// states, the move ramp and the turn limit, the advance gauge's dash, tension, drain and refill,
// the special command, the military force's bounds and the frame's player command.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/object/search_list.h"
#include "game/army/army_areas.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_global_param.h"
#include "game/army/army_passive.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/commands/army_player_cmd.h"
#include "game/army/units/army_charas.h"
#include "game/army/units/army_player_units.h"
#include "game/army/units/army_unit_damage.h"
#include "game/chara/action/easy_action_player.h"
#include "game/data/army/army_cmd_data.h"
#include "game/data/army/army_config.h"
#include "game/data/army/army_passive_skill.h"
#include "game/data/chara/easy_action.h"
#include "game/data/events/general_talk_trigger_config.h"
#include "game/data/events/trigger_config.h"
#include "game/data/game_data_root.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/play_data.h"
#include "game/world/event_request_queue.h"
#include "game/world/map/check_areas.h"
#include "game/world/map/layout_records.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/always_effect_recorder.h"
#include "tests/support/army_actions.h"
#include "tests/support/kingdom_tables.h"
#include "tests/support/peek/game/world/map/check_areas_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr float kPlayerCmdDt = 1.0f / 60.0f;

// An area that holds the points with x in [lo, hi].
struct AreaStrip final : IColInfo {
    float lo = 0.0f;
    float hi = 1.0f;
    bool IsPointInside(const varo::TVector3& p) const override { return p.x >= lo && p.x <= hi; }
};

class ArmyPlayerCmdTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        // The player's chain: group slot 0, its leader soldier, the army character, the object.
        const uint32_t soldier = ArmySlotHandle::Make(2, 4).value;
        const uint32_t chara = ArmySlotHandle::Make(3, 6).value;
        data->unitTable.soldiers[4].handle = soldier;
        data->unitTable.soldiers[4].chara = chara;
        data->charas[6].handle = chara;
        data->charas[6].objHandle = player;
        data->groups[0].handle = ArmySlotHandle::Make(1, 0).value;
        data->groups[0].leaderSoldier = soldier;
        data->m_commandEnabled = 1;
        for (uint8_t& feature : data->m_features) feature = 1;
        data->groups[0].speed = 6.0f;  // the group's top speed and turn speed
        data->groups[0].turnStep = 0.05f;
    }
    void TearDown() override {
        ReleaseArmyBattleData();
        FieldWorldFixture::TearDown();
    }
    ARMY_PLAYER_CMD Step(const ArmyPlayerInput& input, float dt = kPlayerCmdDt) {
        ARMY_PLAYER_CMD out;
        StepPlayerCommandWith(*data, dt, input, out);
        return out;
    }
    CArmyBattleData* data = nullptr;
    RES_EA_ACT_DATA acts;  // the figure's action data, held past the battle's release
};

// Bit 1 opens the hold form; a still frame finishes the opening; letting bit 0 go closes it. The
// toggle form stays open without bit 0 until the toggle comes again. A skill button on a unit that
// is down plays the refusal and keeps the mode open.
TEST_F(ArmyPlayerCmdTest, TheSkillModeOpensOnAStillFrameAndClosesByItsForm) {
    ArmyPlayerInput press;
    press.bits = kArmyBitSkillPressed | kArmyBitSkillHeld;
    Step(press);
    EXPECT_EQ(data->player.m_skillMode, kArmySkillModeOpening);
    ArmyPlayerInput held;
    held.bits = kArmyBitSkillHeld;
    Step(held);
    EXPECT_EQ(data->player.m_skillMode, kArmySkillModeOpening);  // only a frame time of 0 opens it
    Step(held, 0.0f);
    EXPECT_EQ(data->player.m_skillMode, kArmySkillModeOpen);
    data->unitTable.units[2].handle = ArmySlotHandle::Make(1, 2).value;
    data->unitTable.units[2].dead = 1;
    data->m_playerUnit[0] = data->unitTable.units[2].handle;
    ArmyPlayerInput slot0 = held;
    slot0.bits |= kArmyBitSkillSlot3 << 3;
    Step(slot0);
    EXPECT_EQ(data->player.skillRejects, 1u);
    EXPECT_EQ(data->player.m_skillMode, kArmySkillModeOpen);
    Step(ArmyPlayerInput{});
    EXPECT_EQ(data->player.m_skillMode, kArmySkillModeOff);

    ArmyPlayerInput toggle;
    toggle.toggleSkillMode = 1;
    Step(toggle);
    Step(ArmyPlayerInput{}, 0.0f);
    Step(ArmyPlayerInput{});
    EXPECT_EQ(data->player.m_skillMode, kArmySkillModeOpen);
    Step(toggle);
    EXPECT_EQ(data->player.m_skillMode, kArmySkillModeOff);

    // Without the skill feature nothing opens; without the command switch everything is cleared.
    data->m_features[kArmyFeatureSkill] = 0;
    Step(press);
    EXPECT_EQ(data->player.m_skillMode, kArmySkillModeOff);
    data->m_features[kArmyFeatureSkill] = 1;
    Step(press);
    data->m_commandEnabled = 0;
    EXPECT_EQ(Step(press).bytes[0], 0);
    EXPECT_EQ(data->player.m_skillMode, kArmySkillModeOff);
}

// The ramp follows h(1 + h)/6 of the gap to the group's top speed, h at most 2 s, and returns to
// 0 on release; the heading turns towards the stick by at most 600 degrees a second.
TEST_F(ArmyPlayerCmdTest, TheMoveRampsUpAndTheHeadingTurnsWithinItsLimit) {
    ArmyPlayerInput back;
    back.stickY = -1.0f;  // straight behind the camera's view
    ARMY_PLAYER_CMD out = Step(back);
    const float h = kPlayerCmdDt;
    EXPECT_FLOAT_EQ(data->player.m_moveSpeed, h * (1.0f + h) / 6.0f * 6.0f);
    EXPECT_NEAR(std::fabs(data->player.heading), kPlayerCmdDt * kArmyPlayerTurnRate, 1e-5f);
    EXPECT_EQ(out.bytes[0], 1);
    for (int i = 0; i < 200; ++i) Step(back);
    EXPECT_FLOAT_EQ(data->player.m_moveHold, 2.0f);
    EXPECT_NEAR(std::fabs(data->player.heading), 3.14159265f, 1e-4f);
    EXPECT_EQ(data->player.moveState, kArmyMoveRun);
    out = Step(ArmyPlayerInput{});
    EXPECT_EQ(data->player.m_moveSpeed, 0.0f);
    EXPECT_EQ(data->player.moveState, kArmyMoveStand);
    EXPECT_EQ(out.bytes[0], 0);
    // Exactly one turn bit turns the group; both cancel.
    ArmyPlayerInput turn;
    turn.bits = kArmyBitTurnLeft;
    out = Step(turn);
    EXPECT_FLOAT_EQ(data->player.m_turnInput, 0.05f);
    EXPECT_EQ(out.bytes[1], 1);
    turn.bits = kArmyBitTurnLeft | kArmyBitTurnRight;
    EXPECT_EQ(Step(turn).bytes[1], 0);
}

// The frame's move goes to the player's figure as a displacement with its heading; while a motion
// of the figure's own plays, or is asked for, that motion moves it instead. Standing, the heading
// takes the figure's yaw (a warp may have turned it).
TEST_F(ArmyPlayerCmdTest, TheMoveOfTheFrameGoesToThePlayersFigureUnlessItsOwnMotionPlays) {
    MapObject& object = *world->GetMapObjects().FindMapObjectByHandle(player);
    ArmyPlayerInput right;
    right.stickX = 1.0f;
    for (int i = 0; i < 30; ++i) Step(right);
    ASSERT_GT(data->player.m_moveSpeed, 0.0f);
    EXPECT_EQ(object.moveRequest, 1);
    EXPECT_EQ(object.moveIsAbsolute, 1);  // a frame's offset: dt x direction x speed
    EXPECT_FLOAT_EQ(object.moveDelta.x, data->player.velocity.x);
    EXPECT_FLOAT_EQ(object.moveDelta.z, data->player.velocity.z);
    EXPECT_GT(object.moveDelta.x, 0.0f);
    EXPECT_FLOAT_EQ(object.moveTargetYaw, data->player.heading);

    struct Case {
        uint32_t motionKind;
        uint32_t requestKind;
        const char* what;
    };
    const Case cases[] = {
        {kArmyMotionPlace, kArmyMotionNone, "a placing plays"},
        {kArmyMotionNone, kArmyMotionWarp, "a warp is asked for"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        object.moveRequest = 0;
        data->charas[6].motionKind = c.motionKind;
        data->charas[6].request.kind = c.requestKind;
        Step(right);
        EXPECT_EQ(object.moveRequest, 0);
    }
    data->charas[6].motionKind = kArmyMotionNone;
    data->charas[6].request.kind = kArmyMotionNone;
    object.rotation.y = -1.0f;
    Step(ArmyPlayerInput{});
    EXPECT_FLOAT_EQ(data->player.heading, -1.0f);
    EXPECT_FLOAT_EQ(object.moveTargetYaw, -1.0f);
    EXPECT_EQ(object.moveDelta.x, 0.0f);
}

// A push carries the figure along its direction at 10 x (1 - t / duration)^2 a second, whatever
// the stick says, and ends with its time; a second push while one runs is refused, and so is one
// without a way or a time. A pending warp is made by the next step: the figure is placed there,
// group 0 heads there by warp, and the figure does not walk that frame.
TEST_F(ArmyPlayerCmdTest, APushCarriesTheFigureAndAPendingWarpPlacesIt) {
    MapObject& object = *world->GetMapObjects().FindMapObjectByHandle(player);
    EXPECT_FALSE(PushArmyPlayer(*data, varo::TVector3(0.0f, 1.0f, 0.0f), 1.0f));
    EXPECT_FALSE(PushArmyPlayer(*data, varo::TVector3(1.0f, 0.0f, 0.0f), 0.0f));
    ASSERT_TRUE(PushArmyPlayer(*data, varo::TVector3(0.0f, 0.5f, -2.0f), 0.5f));
    EXPECT_FALSE(PushArmyPlayer(*data, varo::TVector3(1.0f, 0.0f, 0.0f), 1.0f));
    ArmyPlayerInput right;
    right.stickX = 1.0f;
    const float t = 0.1f;
    Step(right, t);
    const float speed = 10.0f * (1.0f - t / 0.5f) * (1.0f - t / 0.5f);
    EXPECT_FLOAT_EQ(ArmyPlayerPushSpeed(t, 0.5f), speed);
    EXPECT_EQ(ArmyPlayerPushSpeed(0.7f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(object.moveDelta.x, 0.0f);
    EXPECT_FLOAT_EQ(object.moveDelta.z, -speed * t);
    EXPECT_EQ(data->player.m_push, 1);
    for (int i = 0; i < 4; ++i) Step(right, t);
    EXPECT_EQ(data->player.m_push, 0);  // 0.5 s are over
    Step(right);
    EXPECT_GT(object.moveDelta.x, 0.0f);  // the stick moves it again

    // A player unit of the group, its soldier's figure warped before.
    ARMY_BTL_UNIT& unit = data->unitTable.units[3];
    unit.handle = ArmySlotHandle::Make(1, 3).value;
    unit.group = data->groups[0].handle;
    unit.soldiers[0] = data->unitTable.soldiers[4].handle;
    data->m_playerUnit[1] = unit.handle;
    data->charas[6].warpDone = 1;
    data->m_warpPending = 1;
    data->m_warpPos = varo::TVector3(4.0f, 0.0f, -3.0f);
    data->m_warpYaw = 1.5f;
    object.moveRequest = 0;
    Step(right);
    EXPECT_EQ(data->m_warpPending, 0);
    EXPECT_EQ(data->charas[6].warpDone, 0);
    EXPECT_EQ(object.placed, 1);
    EXPECT_FLOAT_EQ(object.placedPosition.x, 4.0f);
    EXPECT_FLOAT_EQ(object.placedPosition.z, -3.0f);
    EXPECT_FLOAT_EQ(object.placedYaw, 1.5f);
    EXPECT_FLOAT_EQ(object.moveDelta.x, 0.0f);
    EXPECT_EQ(data->groups[0].warpRequest[0], 1);
    EXPECT_FLOAT_EQ(data->groups[0].movePoint.x, 4.0f);
    EXPECT_FLOAT_EQ(data->groups[0].moveYaw, 1.5f);
    // A push runs first; the warp waits for its end. Turning the command switch off ends a push.
    ASSERT_TRUE(PushArmyPlayer(*data, varo::TVector3(1.0f, 0.0f, 0.0f), 1.0f));
    data->m_warpPending = 1;
    Step(ArmyPlayerInput{});
    EXPECT_EQ(data->m_warpPending, 1);
    data->m_commandEnabled = 0;
    Step(ArmyPlayerInput{});
    EXPECT_EQ(data->player.m_push, 0);
}

// Placing the player needs the whole chain (group 0, its leader soldier, that soldier's figure
// record and the figure): a broken link changes nothing; the whole chain puts the figure where
// group 0 stands, facing its heading, and marks the player placed.
TEST_F(ArmyPlayerCmdTest, PlacingThePlayerNeedsTheWholeChainAndPutsTheFigureAtTheGroup) {
    MapObject& object = *world->GetMapObjects().FindMapObjectByHandle(player);
    ARMY_BTL_GROUP& group = data->groups[0];
    group.position = varo::TVector3(7.0f, 0.0f, 2.0f);
    group.yaw = -0.5f;
    struct Broken {
        const char* what;
        uint32_t* field;
    };
    const Broken links[] = {{"group", &group.handle},
                            {"leader", &group.leaderSoldier},
                            {"soldier's figure record", &data->unitTable.soldiers[4].chara},
                            {"figure", &data->charas[6].objHandle}};
    for (const Broken& link : links) {
        const uint32_t kept = *link.field;
        *link.field = 0;
        EXPECT_FALSE(PlacePlayer(*data)) << link.what;
        EXPECT_EQ(data->m_playerPlaced, 0) << link.what;
        EXPECT_EQ(object.placed, 0) << link.what;
        *link.field = kept;
    }
    data->charas[6].objHandle = player + 1000;  // a stale figure handle
    EXPECT_FALSE(PlacePlayer(*data));
    data->charas[6].objHandle = player;
    ASSERT_TRUE(PlacePlayer(*data));
    EXPECT_EQ(data->m_playerPlaced, 1);
    EXPECT_EQ(data->m_warpPending, 0);
    EXPECT_EQ(object.placed, 1);
    EXPECT_FLOAT_EQ(object.placedPosition.x, 7.0f);
    EXPECT_FLOAT_EQ(object.placedPosition.z, 2.0f);
    EXPECT_FLOAT_EQ(object.placedYaw, -0.5f);
    EXPECT_EQ(group.warpRequest[0], 1);
    EXPECT_FLOAT_EQ(group.warpPoint.x, 7.0f);
    EXPECT_FLOAT_EQ(group.warpYaw, -0.5f);
}

// The dash drains its rate per second, reduced by the briefing's gauge option; an empty gauge ends
// it; with neither dash nor tension the gauge refills, never above its maximum, and not at all
// while the advance gauge feature is closed.
TEST_F(ArmyPlayerCmdTest, TheAdvanceGaugeDrainsWhileDashingAndRefillsOnlyWhenOpen) {
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    data->m_commandGauge = 50.0f;
    data->m_commandGaugeMax = 100.0f;
    ArmyPlayerInput dash;
    dash.bits = kArmyBitDashOn;
    Step(dash, 1.0f);
    EXPECT_EQ(data->player.m_dash, 1);
    EXPECT_FLOAT_EQ(data->m_commandGauge, 50.0f - tuning.speedUpGaugeUseVal);
    data->m_briefingGauge = 1;  // the briefing's gauge option lowers the drain
    const float before = data->m_commandGauge;
    Step(ArmyPlayerInput{}, 1.0f);
    EXPECT_FLOAT_EQ(data->m_commandGauge,
                    before - (100.0f - std::min(tuning.briefingHeal, 100.0f)) * tuning.speedUpGaugeUseVal * 0.01f);
    data->m_briefingGauge = 0;
    data->m_commandGauge = 0.01f;
    Step(ArmyPlayerInput{}, 1.0f);
    EXPECT_EQ(data->player.m_dash, 0);  // the gauge ran dry
    data->m_commandGauge = 99.99f;
    Step(ArmyPlayerInput{}, 1.0f);
    EXPECT_FLOAT_EQ(data->m_commandGauge, 100.0f);
    data->m_features[kArmyFeatureGauge] = 0;
    data->m_commandGauge = 10.0f;
    Step(dash, 1.0f);
    EXPECT_EQ(data->player.m_dash, 0);
    EXPECT_FLOAT_EQ(data->m_commandGauge, 10.0f);
}

// The special command needs the special gauge at 100; a command the pool cannot make (no
// command table here) leaves the gauge full. Made, it takes the level of the tactics research
// (none: the first level, each research step one more), empties the gauge and is counted in the
// play data.
TEST_F(ArmyPlayerCmdTest, TheSpecialCommandNeedsAFullGaugeAndTakesTheResearchedLevel) {
    ArmyPlayerInput special;
    special.bits = kArmyBitSpecial;
    data->m_specialGauge = 99.0f;
    Step(special);
    EXPECT_EQ(data->player.m_specialCmd, 0u);
    data->m_specialGauge = 100.0f;
    Step(special);
    EXPECT_EQ(data->player.m_specialCmd, 0u);
    EXPECT_EQ(data->m_specialGauge, 100.0f);

    constexpr uint32_t kLevels[3] = {"cmd_player_sp_lv1"_h, "cmd_player_sp_lv2"_h, "cmd_player_sp_lv3"_h};
    auto* cmds = root.Root().GetTable<GDSArmyBattleCmdData>(GameDataSlot::ArmyBattleCmdConfig);
    ArmyCmdRecord records[3] = {};
    for (uint32_t i = 0; i < 3; ++i) records[i].cmdId = kLevels[i];
    cmds->m_commands.Init(records, 3);
    cmds->MarkLoaded(nullptr, 0);
    data->run.commandPool = 1;
    test::KingdomTables kingdom{root};
    root.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"kr_sp1", 1}, {"kr_sp2", 2}});
    kingdom.AddAbility("ktech1101_01", nullptr, "kr_sp1", 1);
    kingdom.AddAbility("ktech1101_02", nullptr, "kr_sp2", 1);
    kingdom.Install();
    CGDDPlayData& play = *GetPlayData();
    play.m_Permanent.m_useArmyTacticsNum = 999999998u;
    const uint32_t research[2] = {"kr_sp1"_h, "kr_sp2"_h};
    for (uint32_t level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        if (level > 0) SetGlobalBitFlag(&research[level - 1], 1);
        for (ARMY_BTL_CMD& cmd : data->cmdPool.cmds) cmd = ARMY_BTL_CMD{};
        data->m_specialGauge = 100.0f;
        Step(special);
        const ARMY_BTL_CMD* made = nullptr;
        for (const ARMY_BTL_CMD& cmd : data->cmdPool.cmds)
            if (cmd.handle != 0 && cmd.handle == data->player.m_specialCmd) made = &cmd;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->cmdId, kLevels[level]);
        EXPECT_EQ(data->m_specialGauge, 0.0f);
    }
    EXPECT_EQ(play.m_Permanent.m_useArmyTacticsNum, 999999999u);  // counted, and held at its cap
    cmds->m_commands.Clear();
    cmds->ClearLoaded();
}

// The player's dash carries the group: it runs at its base speed times the dash factor until
// the dash ends, and the tension is the group's. The best gauge-saving passive of the player's
// standing units lowers the drain (with the briefing's bonus, at most all of it), and the group's
// refill passive raises the refill.
TEST_F(ArmyPlayerCmdTest, TheDashAndTensionCarryTheGroupAndPassivesShapeTheGauge) {
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    ARMY_BTL_GROUP& group = data->groups[0];
    group.baseSpeed = group.speed = 4.0f;
    data->m_commandGauge = 50.0f;
    data->m_commandGaugeMax = 100.0f;
    ArmyPlayerInput on;
    on.bits = kArmyBitDashOn | kArmyBitTensionOn;
    Step(on);
    EXPECT_FLOAT_EQ(group.speed, 4.0f * tuning.speedUpFactor);
    EXPECT_EQ(group.tensionUp, 1);
    ArmyPlayerInput off;
    off.bits = kArmyBitDashOff | kArmyBitTensionOff;
    Step(off);
    EXPECT_FLOAT_EQ(group.speed, 4.0f);
    EXPECT_EQ(group.tensionUp, 0);

    auto* passives = root.Root().GetTable<GDSArmyBattlePassiveSkillInfo>(GameDataSlot::ArmyBattlePassiveSkillConfig);
    ArmyPassiveSkillRecord skills[3] = {{kArmyPassiveGaugeDrainDown, 0, 0, 0, 2, 30.0f, 0.0f, 0.0f},
                                        {kArmyPassiveGaugeDrainDown, 0, 0, 0, 2, 60.0f, 0.0f, 0.0f},
                                        {kArmyPassiveGaugeRefill, 0, 0, 1, 0, 50.0f, 0.0f, 0.0f}};
    passives->m_skills.Init(skills, 3);
    passives->MarkLoaded(nullptr, 0);
    for (uint32_t i = 0; i < 3; ++i) {
        ARMY_BTL_UNIT& unit = data->unitTable.units[i + 1];
        unit.handle = ArmySlotHandle::Make(1, i + 1).value;
        unit.passive = &skills[i];
        data->m_playerUnit[i] = unit.handle;
    }
    data->unitTable.units[2].dead = 1;  // the best saving is down: the next best counts
    EXPECT_FLOAT_EQ(GetArmyPlayerGaugeDrainReduction(*data), 30.0f);
    data->m_commandGauge = 50.0f;
    DrainGauge(*data, 10.0f);
    EXPECT_FLOAT_EQ(data->m_commandGauge, 43.0f);
    data->unitTable.units[2].dead = 0;
    data->m_briefingGauge = 1;
    const float briefingHeal = tuning.briefingHeal;
    GetArmyBattleGlobalParam().briefingHeal = 50.0f;  // 60 + 50: all of the drain saved
    DrainGauge(*data, 10.0f);
    EXPECT_FLOAT_EQ(data->m_commandGauge, 43.0f);
    GetArmyBattleGlobalParam().briefingHeal = briefingHeal;
    data->m_briefingGauge = 0;

    // The refill passive counts over the group's members.
    group.members[0] = data->unitTable.units[3].handle;
    group.memberCount = 1;
    data->m_commandGauge = 10.0f;
    Step(ArmyPlayerInput{}, 1.0f);
    EXPECT_FLOAT_EQ(data->m_commandGauge, 10.0f + 0.01f * 150.0f * tuning.armyBtlGaugeIncVal);
    passives->m_skills.Clear();
    passives->ClearLoaded();
}

// The support button away from a flag heals the player's hurt units with one heal command (its cost
// paid once for each hurt unit) while none runs, and lets a fallen unit's revive time run; once
// over, the revive command brings it back when the force covers it. The player takes the healing
// action while an order runs, its units' soldiers with it; a short force is told once a press.
TEST_F(ArmyPlayerCmdTest, TheSupportButtonHealsTheHurtAndRevivesTheFallenForTheirCost) {
    auto* cmds = root.Root().GetTable<GDSArmyBattleCmdData>(GameDataSlot::ArmyBattleCmdConfig);
    ArmyCmdRecord records[2] = {};
    records[0].cmdId = kArmyCmdForceHeal;
    records[0].values.v24 = 5.0f;  // it prepares a while: still running over the frames below
    records[1].cmdId = "cmd_millitary_force_revive"_h;
    cmds->m_commands.Init(records, 2);
    cmds->MarkLoaded(nullptr, 0);
    ArmyBattleMenuCmdRecord costs[2] = {{kArmyCmdForceHeal, 0, 0, 0, 10.0f},
                                        {"cmd_millitary_force_revive"_h, 0, 0, 0, 30.0f}};
    auto* menus = root.Root().GetTable<GDSArmyBattleMenuCmdData>(GameDataSlot::ArmyBattleMenuCmdConfig);
    menus->m_commands.Init(costs, 2);
    menus->MarkLoaded(nullptr, 0);
    data->run.commandPool = 1;
    data->m_militaryForceCap = 1000.0f;
    data->m_militaryForce = 100.0f;
    ARMY_BTL_UNIT* units[3] = {};
    for (uint32_t i = 0; i < 3; ++i) {
        ARMY_BTL_UNIT& unit = data->unitTable.units[i + 1];
        unit.handle = ArmySlotHandle::Make(1, i + 1).value;
        unit.sideFlags = 0x01;
        unit.hp = 50.0f;
        unit.maxHp = 100.0f;
        data->m_playerUnit[i] = unit.handle;
        units[i] = &unit;
    }
    units[2]->dead = 1;
    units[2]->reviveTimer = 1.5f * kPlayerCmdDt;  // over on the second frame
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[9];
    soldier.handle = ArmySlotHandle::Make(1, 9).value;
    soldier.chara = ArmySlotHandle::Make(1, 9).value;
    data->charas[9].handle = soldier.chara;
    units[0]->soldiers[0] = soldier.handle;
    const auto running = [&](uint32_t id) {
        uint32_t n = 0;
        for (const ARMY_BTL_CMD& cmd : data->cmdPool.cmds) n += cmd.handle != 0 && cmd.cmdId == id ? 1u : 0u;
        return n;
    };
    ArmyPlayerInput press;
    press.bits = kArmyBitSupportOn;
    Step(press);
    EXPECT_EQ(data->player.m_healing, 1);
    EXPECT_EQ(running(kArmyCmdForceHeal), 1u);
    EXPECT_FLOAT_EQ(data->m_militaryForce, 80.0f);  // two hurt units
    EXPECT_EQ(data->player.m_actionState, static_cast<uint32_t>("軍力消費回復"_h));
    EXPECT_TRUE(IsHealingState(*data));
    const float recast = data->player.m_actionRecast;
    EXPECT_FLOAT_EQ(recast, GetArmyBattleGlobalParam().afterHealAtkRecast);
    EXPECT_EQ(units[2]->reviving, 0);
    Step(ArmyPlayerInput{});  // still held on: the heal runs, the revive time is over
    EXPECT_EQ(running(kArmyCmdForceHeal), 1u);
    EXPECT_EQ(running("cmd_millitary_force_revive"_h), 1u);
    EXPECT_EQ(units[2]->reviving, 1);
    EXPECT_FLOAT_EQ(data->m_militaryForce, 50.0f);
    EXPECT_FLOAT_EQ(data->player.m_actionRecast, std::max(recast - kPlayerCmdDt, 0.0f));  // it runs out
    // Let go: the basic action again.
    ArmyPlayerInput release;
    release.bits = kArmyBitSupportOff;
    Step(release);
    EXPECT_EQ(data->player.m_healing, 0);
    EXPECT_EQ(data->player.m_actionState, static_cast<uint32_t>("基本アクション"_h));

    // Too little force for the heal: nothing made, nothing paid.
    for (ARMY_BTL_CMD& cmd : data->cmdPool.cmds) cmd = ARMY_BTL_CMD{};
    data->m_militaryForce = 15.0f;
    Step(press);
    EXPECT_EQ(running(kArmyCmdForceHeal), 0u);
    EXPECT_FLOAT_EQ(data->m_militaryForce, 15.0f);
    EXPECT_EQ(data->player.m_healShortTold, 1);
    // A cost beyond the force empties it.
    PayCommandCost(*data, "cmd_millitary_force_revive"_h, 1);
    EXPECT_FLOAT_EQ(data->m_militaryForce, 0.0f);
    menus->m_commands.Clear();
    menus->ClearLoaded();
    cmds->m_commands.Clear();
    cmds->ClearLoaded();
}

// The force never goes above its cap or below 0; costs of 0 or below are always paid, and a
// NaN amount changes nothing.
TEST_F(ArmyPlayerCmdTest, TheMilitaryForceKeepsWithinItsBounds) {
    data->m_militaryForceCap = 100.0f;
    data->m_militaryForce = 90.0f;
    AddMilitaryForce(*data, 50.0f);
    EXPECT_EQ(data->m_militaryForce, 100.0f);
    SubMilitaryForce(*data, 150.0f);
    EXPECT_EQ(data->m_militaryForce, 0.0f);
    AddMilitaryForce(*data, std::nanf(""));
    SubMilitaryForce(*data, std::nanf(""));
    EXPECT_EQ(data->m_militaryForce, 0.0f);
    EXPECT_TRUE(CanPayMilitaryForce(*data, 0.0f));
    EXPECT_FALSE(CanPayMilitaryForce(*data, 1.0f));
    data->m_militaryForce = 1.0f;
    EXPECT_TRUE(CanPayMilitaryForce(*data, 1.0f));
    EXPECT_FALSE(IsHealingState(*data));
}

// A skill button fires the unit's skill only while its recast is over and the force covers its
// cost; the fired skill's command is made, its recast starts and its cost is paid.
TEST_F(ArmyPlayerCmdTest, AUnitSkillFiresOnlyWhenReadyAndPaidThenRecasts) {
    data->run.commandPool = 1;
    ArmyCmdRecord record{};
    record.cmdId = "cmd_unit_skill"_h;
    ARMY_BTL_UNIT& unit = data->unitTable.units[1];
    unit.handle = ArmySlotHandle::Make(1, 1).value;
    unit.sideFlags = 0x01;
    unit.skill = unit.cmdId = record.cmdId;
    unit.cmdRecord = &record;
    unit.soldiers[0] = data->groups[0].leaderSoldier;
    unit.skillState = {"icon"_h, 30.0f, 0.0f, 8.0f};
    data->m_playerUnit[0] = unit.handle;
    data->m_militaryForceCap = 100.0f;
    data->m_militaryForce = 20.0f;
    ArmyPlayerInput held;
    held.bits = kArmyBitSkillHeld;
    const auto open = [&] {
        ArmyPlayerInput press;
        press.bits = kArmyBitSkillPressed | kArmyBitSkillHeld;
        Step(press);
        Step(held, 0.0f);
        ASSERT_EQ(data->player.m_skillMode, kArmySkillModeOpen);
    };
    ArmyPlayerInput fire = held;
    fire.bits |= kArmyBitSkillSlot3 << 3;  // player slot 0

    open();
    Step(fire);
    EXPECT_EQ(data->player.skillRejects, 1u) << "the force does not cover the cost";
    EXPECT_EQ(data->player.m_skillMode, kArmySkillModeOpen);
    data->m_militaryForce = 50.0f;
    Step(fire);
    EXPECT_EQ(data->player.skillRejects, 1u);
    EXPECT_EQ(data->player.m_selectedSkillUnit, unit.handle);
    EXPECT_EQ(data->player.m_skillMode, kArmySkillModeOff);
    EXPECT_FLOAT_EQ(unit.skillState.recastLeft, 8.0f);
    EXPECT_FLOAT_EQ(data->m_militaryForce, 20.0f);
    uint32_t made = 0;
    for (const ARMY_BTL_CMD& cmd : data->cmdPool.cmds) made += cmd.handle != 0 && cmd.cmdId == record.cmdId ? 1 : 0;
    EXPECT_EQ(made, 1u);

    data->m_militaryForce = 50.0f;
    open();
    Step(fire);
    EXPECT_EQ(data->player.skillRejects, 2u) << "still recasting";
    CountDownArmyUnitSkills(*data, 5.0f);
    EXPECT_FLOAT_EQ(unit.skillState.recastLeft, 3.0f);
    CountDownArmyUnitSkills(*data, 5.0f);
    EXPECT_FLOAT_EQ(unit.skillState.recastLeft, 0.0f);

    // Only the chosen unit of the player's own side runs its skill; a full pool costs nothing.
    unit.sideFlags = 0x02;
    EXPECT_FALSE(ExecuteUnitSkill(*data, data->groups[0], unit));
    unit.sideFlags = 0x01;
    for (uint32_t i = 0; i < kArmyCmdSlots; ++i)
        if (data->cmdPool.cmds[i].handle == 0) data->cmdPool.cmds[i].handle = ArmySlotHandle::Make(9, i).value;
    EXPECT_FALSE(ExecuteUnitSkill(*data, data->groups[0], unit));
    EXPECT_FLOAT_EQ(data->m_militaryForce, 50.0f);
    EXPECT_FLOAT_EQ(unit.skillState.recastLeft, 0.0f);
}

// A heal skill is refused while no unit of the player's side has lost hit points; a skill fired
// while the leader's special command holds the player fires once that hold is over, any other
// after its record's own delay.
TEST_F(ArmyPlayerCmdTest, AHealSkillNeedsAHurtFriendAndASkillDuringTheSpecialCommandWaitsForIt) {
    data->run.commandPool = 1;
    ArmyCmdRecord heal{};
    heal.cmdId = "cmd_unit_heal"_h;
    heal.values.v3 = kArmySkillTargetWeakest;
    heal.values.v9 = 0.25f;  // its own delay
    ARMY_BTL_UNIT& unit = data->unitTable.units[1];
    unit.handle = ArmySlotHandle::Make(1, 1).value;
    unit.sideFlags = 0x01;
    unit.hp = unit.maxHp = 100.0f;
    unit.skill = unit.cmdId = heal.cmdId;
    unit.cmdRecord = &heal;
    unit.soldiers[0] = data->groups[0].leaderSoldier;
    unit.skillState = {"icon"_h, 0.0f, 0.0f, 8.0f};
    data->m_playerUnit[0] = unit.handle;
    ArmyPlayerInput held;
    held.bits = kArmyBitSkillHeld;
    ArmyPlayerInput press;
    press.bits = kArmyBitSkillPressed | kArmyBitSkillHeld;
    ArmyPlayerInput fire = held;
    fire.bits |= kArmyBitSkillSlot3 << 3;  // player slot 0
    const auto made = [&]() -> ARMY_BTL_CMD* {
        for (ARMY_BTL_CMD& cmd : data->cmdPool.cmds)
            if (cmd.handle != 0 && cmd.cmdId == heal.cmdId) return &cmd;
        return nullptr;
    };

    Step(press);
    Step(held, 0.0f);
    Step(fire);
    EXPECT_EQ(data->player.skillRejects, 1u) << "everyone is whole";
    EXPECT_EQ(made(), nullptr);
    unit.hp = 60.0f;
    Step(fire);
    EXPECT_EQ(data->player.skillRejects, 1u);
    ASSERT_NE(made(), nullptr);
    EXPECT_FLOAT_EQ(made()->execDelay, 0.25f);

    // Fired again while the special command holds the player.
    *made() = ARMY_BTL_CMD{};
    unit.skillState.recastLeft = 0.0f;
    ARMY_CMD_CREATE_INFO special;
    special.cmdId = "cmd_player_sp_hold"_h;
    static ArmyCmdRecord hold{};
    hold.cmdId = special.cmdId;
    hold.values.v24 = 5.0f;  // it prepares for a while: still running below
    special.def = &hold;
    special.source = ARMY_CMD_ACTOR_REF{data->groups[0].leaderSoldier, 0, kArmyActorSoldier, 8};
    special.target = special.source;
    ASSERT_NE(CreateArmyCmd(*data, &data->player.m_specialCmd, special, 0), 0u);
    data->player.m_specialTime = 0.5f;
    data->player.m_selectedSkillUnit = unit.handle;
    ASSERT_TRUE(ExecuteUnitSkill(*data, data->groups[0], unit));
    ASSERT_NE(made(), nullptr);
    EXPECT_FLOAT_EQ(made()->execDelay, GetArmyBattleGlobalParam().playerSpActionTime);
}

// Opening the skill mode puts the cursor's effect at the player's group along the heading; while
// the mode is open the stick turns it (relative to the camera) and it follows the group; closing
// the mode ends it.
TEST_F(ArmyPlayerCmdTest, TheSkillCursorFollowsTheGroupAndTheStickWhileTheModeIsOpen) {
    varo::test::AlwaysEffectRecorder effects;
    data->groups[0].position = {2.0f, 0.0f, 3.0f};
    ArmyPlayerInput press;
    press.bits = kArmyBitSkillPressed | kArmyBitSkillHeld;
    Step(press);
    ASSERT_EQ(effects.played, std::vector<uint32_t>{"ea05900"_h});
    const uint32_t cursor = data->player.m_cursorEffect;
    ASSERT_NE(cursor, 0u);
    ArmyPlayerInput held;
    held.bits = kArmyBitSkillHeld;
    held.stickX = 1.0f;  // right of a camera looking along +Z: a quarter turn
    data->groups[0].position = {4.0f, 0.0f, 5.0f};
    Step(held, 0.0f);
    EXPECT_NEAR(data->player.m_cursorYaw, 1.5707963f, 1e-5f);
    const varo::CObject* object = varo::FindObjectBySearchHandle(cursor);
    ASSERT_NE(object, nullptr);
    EXPECT_FLOAT_EQ(object->GetLocalPos().x, 4.0f);
    EXPECT_NEAR(object->GetLocalRot().y, std::sin(0.7853982f), 1e-5f);
    Step(ArmyPlayerInput{});  // the hold form closes once the button is let go
    EXPECT_EQ(data->player.m_skillMode, kArmySkillModeOff);
    EXPECT_EQ(data->player.m_cursorEffect, 0u);
    EXPECT_EQ(effects.cut, std::vector<uint32_t>{cursor});
}

// A skill aimed ahead takes the nearest group of the side it hits within 45 degrees of the
// player's heading and the skill check range (a troop with a leader measured to that leader, any
// other to its first unit), else the nearest active structure of that side ahead within the hit
// check range, else the player's own group.
TEST_F(ArmyPlayerCmdTest, ASkillAimedAheadTakesTheNearestOpposingGroupThenAStructureThenTheOwnGroup) {
    data->groups[0].position = {};
    data->groups[0].yaw = 0.0f;
    uint32_t next = 10;
    // A group of one unit (or, kind 2, led by a soldier of its own) whose soldier stands at `at`.
    auto group = [&](uint8_t side, uint8_t kind, const varo::TVector3& at) -> ARMY_BTL_GROUP& {
        const uint32_t n = next++;
        ARMY_BTL_GROUP& g = data->groups[n];
        g.handle = ArmySlotHandle::Make(1, n).value;
        g.side = side;
        g.kind = kind;
        g.memberCount = 1;
        ARMY_BTL_SOLDIER& s = data->unitTable.soldiers[n];
        s.handle = ArmySlotHandle::Make(1, n).value;
        ARMY_BTL_CHARA& c = data->charas[n];
        c.handle = s.chara = ArmySlotHandle::Make(1, n).value;
        MAP_OBJECT_DESC desc;
        desc.name = "army_skill_target";
        c.objHandle = world->GetMapObjects().CreateMapObject(desc);
        world->GetMapObjects().FindMapObjectByHandle(c.objHandle)->position = at;
        if (kind == 2) {
            g.leaderSoldier = s.handle;
        } else {
            ARMY_BTL_UNIT& u = data->unitTable.units[n];
            u.handle = ArmySlotHandle::Make(1, n).value;
            u.soldiers[0] = s.handle;
            g.members[0] = u.handle;
        }
        data->groupHighWater = n + 1;
        return g;
    };
    ArmyCmdRecord skill{};
    auto target = [&] { return FindArmySkillTarget(*data, data->groups[0], skill); };
    ARMY_BTL_GROUP& ahead = group(0x04, 1, {0.0f, 0.0f, 30.0f});
    group(0x04, 1, {17.3f, 0.0f, 10.0f});  // 60 degrees off the heading
    group(0x04, 1, {0.0f, 0.0f, 60.0f});  // beyond the range
    ARMY_BTL_GROUP& led = group(0x04, 2, {0.0f, 0.0f, 25.0f});
    ARMY_BTL_GROUP& ally = group(0x02, 1, {0.0f, 0.0f, 10.0f});
    EXPECT_EQ(target().handle, led.leaderSoldier);
    led.destroyed = 1;
    EXPECT_EQ(target().handle, GetArmyUnit(*data, ahead.members[0])->soldiers[0]);
    skill.values.v7 = 2;  // a skill for the player's side
    EXPECT_EQ(target().handle, GetArmyUnit(*data, ally.members[0])->soldiers[0]);
    skill.values.v7 = 0;
    ahead.memberCount = 0;
    ARMY_BTL_GIMMICK& gimmick = data->gimmicks.records[0];
    gimmick.handle = ArmyGimmickHandle::Make(1, 0);
    gimmick.side = 0x04;
    gimmick.position = {5.0f, 0.0f, 40.0f};
    data->gimmicks.highWater = 1;
    EXPECT_EQ(target().kind, kArmyActorSoldier) << "an inactive structure is passed over";
    gimmick.active = 1;
    EXPECT_EQ(target().kind, kArmyActorGimmick);
    EXPECT_EQ(target().handle, gimmick.handle);
    gimmick.active = 0;
    const ARMY_CMD_ACTOR_REF own = target();
    EXPECT_EQ(own.kind, kArmyActorSoldier);
    EXPECT_EQ(own.handle, data->groups[0].leaderSoldier);
    data->gimmicks.highWater = 0;
    gimmick = ARMY_BTL_GIMMICK{};
}

// The rebuild pays dt x rebuildSpeed a frame while it holds and shows paid of cost; a force too
// short for the frame's share stops it; leaving the flag, or a flag that builds nothing, gives
// back what was paid.
TEST_F(ArmyPlayerCmdTest, ARebuildPaysAtItsSpeedAndGivesBackWhatABuildNeverTook) {
    data->m_militaryForceCap = 100.0f;
    data->m_militaryForce = 100.0f;
    ARMY_BTL_GIMMICK_AREA& area = data->gimmicks;
    area.rebuildOfferId = 77;
    area.rebuildOfferCost = 10.0f;
    ArmyPlayerInput start;
    start.bits = kArmyBitSupportOn;
    Step(ArmyPlayerInput{}, 0.1f);
    EXPECT_EQ(area.rebuildTotal, 0.0f) << "offered, not started: no gauge";
    Step(start, 0.1f);  // 50 a second
    EXPECT_FLOAT_EQ(data->m_militaryForce, 95.0f);
    EXPECT_FLOAT_EQ(area.rebuildElapsed, 5.0f);
    EXPECT_FLOAT_EQ(area.rebuildTotal, 10.0f);
    area.rebuildOfferId = 0;  // walked away
    Step(ArmyPlayerInput{}, 0.1f);
    EXPECT_FLOAT_EQ(data->m_militaryForce, 100.0f);
    EXPECT_EQ(area.rebuildTotal, 0.0f);

    area.rebuildOfferId = 77;
    data->m_militaryForce = 2.0f;
    Step(start, 0.1f);
    EXPECT_EQ(data->player.m_rebuilding, 0) << "too little force for the frame";
    EXPECT_FLOAT_EQ(data->m_militaryForce, 2.0f);

    // Paid in full at a flag that is not there: nothing is built and the force comes back.
    data->m_militaryForce = 100.0f;
    Step(start, 0.1f);
    Step(ArmyPlayerInput{}, 0.1f);
    EXPECT_EQ(data->player.m_rebuilding, 0);
    EXPECT_FLOAT_EQ(data->m_militaryForce, 100.0f);
    EXPECT_EQ(area.rebuildTotal, 0.0f);
}

// The frame's command names the group's formation only for a group of two units or more.
TEST_F(ArmyPlayerCmdTest, TheFormationIsHandedOnlyForAGroupOfTwo) {
    data->player.groupFormation = 3;
    data->groups[0].memberCount = 1;
    EXPECT_EQ(Step(ArmyPlayerInput{}).bytes[3], 0);
    data->groups[0].memberCount = 2;
    EXPECT_EQ(Step(ArmyPlayerInput{}).bytes[3], 3);
    data->groups[0].handle = 0;  // no player: nothing
    EXPECT_EQ(Step(ArmyPlayerInput{}).bytes[3], 0);
}


// The step ends with the area watch over the battle map's check areas: the player's figure walking
// into one plays the area's talk once (and the world's area event of the walk is cleared again);
// a group a generation made queues the enter and leave triggers with the area and its generation,
// while a group of no generation is not watched.
TEST_F(ArmyPlayerCmdTest, TheAreaWatchTalksForThePlayerAndTriggersForAGenerationsGroup) {
    constexpr uint32_t kArea = 7;
    AreaStrip strip;
    strip.lo = 10.0f;
    strip.hi = 20.0f;
    CheckAreaEntry entry;
    entry.area = &strip;
    entry.id = kArea;
    world->GetCheckAreas().AddArea(entry);
    std::vector<GeneralTalkTriggerData> talkRows = {{1, 0, static_cast<int32_t>(kArea), 0, 0, 100, nullptr}};
    auto* talks = root.Root().GetTable<GDSGeneralTalkTrigger>(GameDataSlot::GeneralTalkTrigger);
    talks->m_data.Init(talkRows.data(), 1);
    std::vector<GeneralTalkTriggerInfo> infos = {{kArmyTalkAreaEntered, 100, 1, talks->m_data.Data()}};
    talks->m_infos.Init(infos.data(), 1);
    talks->MarkLoaded(nullptr, 0);
    AcceptTriggers({kArmyTriggerAreaEntered, kArmyTriggerAreaLeft});
    auto* missions = root.Root().GetTable<GDSTriggerConfig>(GameDataSlot::ArmyBattleMissionTriggerConfig);
    missions->m_rows.Init(rows.data(), static_cast<uint32_t>(rows.size()));
    missions->MarkLoaded(nullptr, 0);
    EventRequestQueue& talkQueue = world->GetEventRequests();
    const auto talked = [&] {
        uint32_t n = 0;
        for (const EVENT_REQUEST& r : talkQueue.requests) n += r.handle != 0 ? 1u : 0u;
        return n;
    };

    MapObject& object = *world->GetMapObjects().FindMapObjectByHandle(player);
    object.position = varo::TVector3(15.0f, 0.0f, 0.0f);
    Step(ArmyPlayerInput{});
    EXPECT_EQ(talked(), 1u);
    EXPECT_EQ(vesk::CheckAreaTrackerPeek::GetPendingTrigger(world->GetCheckAreas()).code, 0);
    Step(ArmyPlayerInput{});  // staying plays nothing more
    EXPECT_EQ(talked(), 1u);

    ARMY_BTL_GROUP& troop = data->groups[2];
    troop.handle = ArmySlotHandle::Make(1, 2).value;
    troop.generationId = 0x55;
    troop.position = varo::TVector3(12.0f, 0.0f, 0.0f);
    ARMY_BTL_GROUP& loose = data->groups[3];  // made by no generation
    loose.handle = ArmySlotHandle::Make(1, 3).value;
    loose.position = troop.position;
    data->groupHighWater = 4;
    TakeQueued();
    Step(ArmyPlayerInput{});
    std::vector<TRIGGER_SCRIPT_ENTRY> queued = TakeQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].kind, kArmyTriggerAreaEntered);
    EXPECT_EQ(queued[0].id, kArea);
    EXPECT_EQ(queued[0].argument, 0x55u);
    Step(ArmyPlayerInput{});
    EXPECT_TRUE(TakeQueued().empty());
    troop.position.x = 30.0f;
    Step(ArmyPlayerInput{});
    queued = TakeQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].kind, kArmyTriggerAreaLeft);
    EXPECT_EQ(queued[0].argument, 0x55u);
    missions->m_rows.Clear();
    missions->ClearLoaded();
    talks->m_infos.Clear();
    talks->m_data.Clear();
    talks->ClearLoaded();
    world->GetCheckAreas().Reset();
}

// With the commands off (menus, the briefing, the battle's end) the player's figure stands: the
// walk it had takes the standing state, and the dash ends.
TEST_F(ArmyPlayerCmdTest, TurnedOffTheCommandsStandTheFigure) {
    ASSERT_TRUE(test::InstallArmyActionData(*data, "armyCommonAct"_h, {{"基本アクション", 0.2f}}, acts));
    EaActStartDesc desc;
    desc.dataId = "armyCommonAct"_h;
    desc.play = [](EaActPlayDesc*, EaActQueryState*, void*, void*) -> int32_t { return 1; };
    data->charas[6].actionPlayer = data->charaActions.FindOrAddEaActData(desc);
    ASSERT_NE(data->charas[6].actionPlayer, 0u);
    const EA_ACT_PLAYER* figure = data->charaActions.FindPlayer(data->charas[6].actionPlayer);
    ASSERT_NE(figure, nullptr);
    data->m_commandGauge = data->m_commandGaugeMax = 100.0f;
    ArmyPlayerInput walk;
    walk.stickY = 1.0f;
    walk.bits = kArmyBitDashOn;
    for (int i = 0; i < 10; ++i) Step(walk);
    EXPECT_NE(figure->variant, static_cast<int32_t>(kArmyMoveStand));
    EXPECT_EQ(data->player.m_dash, 1);
    data->m_commandEnabled = 0;
    Step(walk);
    EXPECT_EQ(figure->variant, static_cast<int32_t>(kArmyMoveStand));
    EXPECT_EQ(data->player.m_dash, 0);
    EXPECT_EQ(data->player.m_moveSpeed, 0.0f);
}

}  // namespace
}  // namespace vesk
