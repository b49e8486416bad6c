// How funya squads fight: the engagement event, the held squad's battle movement, the distance
// bands with their approach and back-off memory, and the ordered or chosen command that becomes
// a battle command of the squad, a skill's engagement, or an attack handed to the members.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/chara/mapobject/map_object_update.h"
#include "game/collision/col_info.h"
#include "game/data/battle/battle_cmd.h"
#include "game/funya/funya_manager.h"
#include "game/save/play_data.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/game/funya/funya_fixture.h"
#include "tests/game/map/fake_effects.h"
#include "tests/support/peek/game/funya/funya_manager_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

class FunyaAttackTasksTest : public test::FunyaFixture {
protected:
    void SetUp() override {
        FunyaFixture::SetUp();
        PlaceSquad(1, 2);
        funya->UpdatePartyFunyaSquads(false);
        leader = funya->GetSquad(1)->members[0];
        member = funya->GetSquad(1)->members[1];
        other = funya->GetSquad(1)->members[2];
        ASSERT_NE(GetFunyaUnit(other), nullptr);
        for (uint32_t unit : {leader, member, other}) GetFunyaUnit(unit)->present = 1;
        previousBattle = SetBattleManager(battle.get());
        MAP_OBJECT_DESC info;
        info.name = "funya_foe";
        foeObject = world->GetMapObjects().CreateMapObject(info);
        foe = battle->AddEnemyChara(foeObject, 0);
        ASSERT_NE(foe, 0u);
        battle->GetChara(foe)->active = 1;
        GetFunyaRequestQueue().Clear();
    }
    void TearDown() override {
        GetFunyaRequestQueue().Clear();
        GDSBattleCmd* cmds = TableOf<GDSBattleCmd>(GameDataSlot::BattleCmd);
        cmds->m_commands.Clear();
        cmds->ClearLoaded();
        SetBattleManager(previousBattle);
        battle.reset();
        FunyaFixture::TearDown();
    }
    FUNYA_CMD_CTX& Context() { return funya->GetCommandContext(); }
    MapObject& ObjectOf(uint32_t unit) {
        const FUNYA_CHARA* chara = Chara(unit);
        return *world->GetMapObjects().FindMapObjectByHandle(chara->m_charaHandle);
    }
    FUNYA_CHARA* Chara(uint32_t unit) { return funya->GetCharaManager().GetChara(GetFunyaUnit(unit)->charaHandle); }
    MapObject& Foe() { return *world->GetMapObjects().FindMapObjectByHandle(foeObject); }
    MapObject& FindMapObject(uint32_t handle) { return *world->GetMapObjects().FindMapObjectByHandle(handle); }
    const FUNYA_TASK* Queued(uint32_t unit, int32_t task) {
        FUNYA_TASK_SLOT* slot = GetFunyaTaskSlot(Context(), unit);
        if (slot == nullptr) return nullptr;
        for (const FUNYA_TASK& queued : slot->tasks) {
            if (queued.inUse != 0 && queued.task == task) return &queued;
        }
        return nullptr;
    }
    void Queue(int32_t task, uint32_t unit, const FUNYA_TARGET& target, const FUNYA_CMD_PARAMS& params) {
        FUNYA_TASK_REQ request;
        request.task = task;
        request.unit = unit;
        request.target = target;
        request.params = params;
        ASSERT_TRUE(IssueFunyaUnitTask(Context(), request));
    }
    void ClearTasks(uint32_t unit) {
        if (FUNYA_TASK_SLOT* slot = GetFunyaTaskSlot(Context(), unit)) FreeFunyaTasks(*slot);
    }
    // One command of the squad's table with its type.
    void InstallCommand(uint32_t id, uint8_t type) {
        command = BtlCmdRecord{};
        command.cmdId = static_cast<int32_t>(id);
        command.cmdType = type;
        GDSBattleCmd* cmds = TableOf<GDSBattleCmd>(GameDataSlot::BattleCmd);
        cmds->m_commands.Init(&command, 1);
        cmds->m_commands.AttachBlock(&commandIndex, 1);
        cmds->m_commands.SortIndexBlock();
        cmds->MarkLoaded(nullptr, 0);
    }
    FUNYA_TARGET FoeTarget() const { return FUNYA_TARGET{foe, kFunyaTargetBattleChara}; }

    std::unique_ptr<CBattleManager> battle = std::make_unique<CBattleManager>();
    CBattleManager* previousBattle = nullptr;
    uint32_t foeObject = 0;
    uint32_t foe = 0;
    uint32_t leader = 0;
    uint32_t member = 0;
    uint32_t other = 0;
    BtlCmdRecord command{};
    uint16_t commandIndex = 0;
};

TEST_F(FunyaAttackTasksTest, AnEngagementEventEngagesAPresentUnitWithItsSwitches) {
    struct Case {
        uint8_t present, leaving, dying;
        bool engages;
    } cases[] = {{1, 0, 0, true}, {0, 0, 0, false}, {1, 1, 0, false}, {1, 0, 1, false}};
    for (const Case& c : cases) {
        FUNYA_UNIT& unit = *GetFunyaUnit(member);
        ResetFunyaUnitBattle(unit);
        unit.present = c.present;
        unit.leaving = c.leaving;
        unit.dying = c.dying;
        FUNYA_REQUEST event;
        event.kind = 10;
        event.subjectId = member;
        event.otherId = foe;
        event.count = kFunyaTargetBattleChara;
        SetKeyedSlot12(event.params, "FORCE"_h, 1);
        SetKeyedSlot12(event.params, "SKILL"_h, 1);
        ASSERT_TRUE(GetFunyaRequestQueue().Push(event));
        RunFunyaCommands(Context(), 0.0f);
        EXPECT_EQ(unit.battleMode, c.engages ? 1 : 0) << int(c.present) << int(c.leaving) << int(c.dying);
        EXPECT_EQ(unit.engagedChara, c.engages ? foe : 0u);
        EXPECT_EQ(unit.battleCounter, c.engages ? 1 : 0);  // "FORCE"
        EXPECT_EQ(unit.blows[0], 0);                        // no "TRANS"
        EXPECT_EQ(unit.blows[1], c.engages ? 1 : 0);        // "SKILL"
    }
}

TEST_F(FunyaAttackTasksTest, AHeldUnitKeepsItsBattleMovementQueuedUntilReleased) {
    FUNYA_UNIT& unit = *GetFunyaUnit(leader);
    unit.hold = 1;
    Queue(kFunyaTaskHeldAttack, leader, FUNYA_TARGET{}, FUNYA_CMD_PARAMS{});
    RunFunyaUnitTasks(Context(), 0.0f);
    const FUNYA_TASK* move = Queued(leader, kFunyaTaskBattleMove);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(GetCmdParamInt(move->params, "ATTACK"_h), 1);
    EXPECT_EQ(GetCmdParamInt(move->params, "BATTLE"_h), 1);
    EXPECT_NE(Queued(leader, kFunyaTaskHeldAttack), nullptr);
    // Released: the battle movement ends, then the held attack.
    unit.hold = 0;
    RunFunyaUnitTasks(Context(), 0.0f);
    EXPECT_EQ(Queued(leader, kFunyaTaskBattleMove), nullptr);
    RunFunyaUnitTasks(Context(), 0.0f);
    EXPECT_EQ(Queued(leader, kFunyaTaskHeldAttack), nullptr);
}

// A unit fighting a battle character keeps within its band: a standing one approaches beyond 5.5
// and, once moving, keeps on down to 4; it backs off inside 3 and, once moving, out to 5.
// A part the targeting picks on the foe is where the battle movement heads; a breakable part
// of another character steers the unit aside until it is broken.
TEST_F(FunyaAttackTasksTest, TheBattleMovementHeadsForTheAimedPartAndSteersRoundBreakableParts) {
    ASSERT_TRUE(battle->CreateLists(7));
    auto addPart = [&](uint32_t owner, float x, float z) {
        CBattleCharaPartData* part = battle->m_partDataList.Add(owner);
        EXPECT_NE(part, nullptr);
        part->partId = "tail"_h;
        part->alwaysActive = 1;
        HIT_COL_REGIST_INFO shape;
        InitHitColRegistInfo(&shape);
        shape.shapeKind = kColSphere;
        shape.params[0] = 0.5f;
        shape.transform.m[0][3] = x;
        shape.transform.m[2][3] = z;
        EXPECT_NE(battle->m_colList.AddShapes(&part->colKey, &shape, 1), 0u);
        return part;
    };
    MapObject& self = ObjectOf(member);
    FUNYA_CHARA& chara = *Chara(member);
    self.position = varo::TVector3(100.0f, 0.0f, 100.0f);
    Foe().position = varo::TVector3(100.0f, 0.0f, 104.0f);  // within the band: it would stand
    addPart(foe, 100.0f, 110.0f)->targetPriority = 1;
    FUNYA_CMD_PARAMS none;
    Queue(kFunyaTaskBattleMove, member, FoeTarget(), none);
    auto step = [&] {
        chara.m_lastMoveMode = kFunyaMoveStop;
        chara.m_reqFlags = 0;
        GetFunyaTaskSlot(Context(), member)->tasks[GetFunyaTaskSlot(Context(), member)->head].firstRun = 1;
        RunFunyaUnitTasks(Context(), 0.0f);
    };
    step();
    EXPECT_EQ(chara.m_mode, kFunyaMoveRun);  // far from the band: it runs
    EXPECT_NEAR(chara.m_dir[2], 10.0f - 5.5f, 1e-3f);
    EXPECT_NEAR(chara.m_dir[0], 0.0f, 1e-4f);

    MAP_OBJECT_DESC info;
    info.name = "rock";
    const uint32_t rock = battle->AddEnemyChara(world->GetMapObjects().CreateMapObject(info), 0);
    battle->GetChara(rock)->active = 1;
    FindMapObject(battle->GetChara(rock)->objectHandle).position = varo::TVector3(130.0f, 0.0f, 130.0f);
    CBattleCharaPartData* horn = addPart(rock, 100.5f, 104.0f);  // just right of the way
    horn->hp = horn->maxHp = 100;
    step();
    EXPECT_LT(chara.m_dir[0], -0.01f);  // pushed to the left of its line
    horn->broken = 1;
    step();
    EXPECT_NEAR(chara.m_dir[0], 0.0f, 1e-4f);
}

TEST_F(FunyaAttackTasksTest, TheBattleMovementKeepsItsDistanceBandWithHysteresis) {
    MapObject& self = ObjectOf(member);
    FUNYA_CHARA& chara = *Chara(member);
    self.position = varo::TVector3(100.0f, 0.0f, 100.0f);
    self.rotation.y = 0.0f;
    struct Step {
        float distance;
        int32_t lastMode;
        int32_t mode;
        float dirZ;  // along +z toward the foe, - away
    } steps[] = {
        {6.0f, kFunyaMoveStop, kFunyaMoveWalk, 0.5f},    // approaching at 0.5
        {4.5f, kFunyaMoveWalk, kFunyaMoveWalk, 0.5f},    // keeps approaching while above 4
        {4.0f, kFunyaMoveWalk, kFunyaMoveStop, 0.0f},    // stops at 4
        {4.0f, kFunyaMoveStop, kFunyaMoveStop, 0.0f},    // a standing unit at 4 stays
        {2.5f, kFunyaMoveStop, kFunyaMoveWalk, -0.5f},   // backs off at 0.5
        {4.6f, kFunyaMoveWalk, kFunyaMoveWalk, -0.4f},   // keeps backing off out to 5
        {5.0f, kFunyaMoveWalk, kFunyaMoveStop, 0.0f},
    };
    FUNYA_CMD_PARAMS none;
    Queue(kFunyaTaskBattleMove, member, FoeTarget(), none);
    for (const Step& step : steps) {
        Foe().position = varo::TVector3(100.0f, 0.0f, 100.0f + step.distance);
        chara.m_lastMoveMode = step.lastMode;
        chara.m_reqFlags = 0;
        // Each step as a first call, so the heading is not eased.
        GetFunyaTaskSlot(Context(), member)->tasks[GetFunyaTaskSlot(Context(), member)->head].firstRun = 1;
        RunFunyaUnitTasks(Context(), 0.0f);
        ASSERT_NE(Queued(member, kFunyaTaskBattleMove), nullptr) << step.distance;  // it never ends
        EXPECT_EQ(chara.m_mode, step.mode) << step.distance;
        EXPECT_NEAR(chara.m_dir[2], step.dirZ, 1e-4f) << step.distance;
        EXPECT_NEAR(chara.m_dir[0], 0.0f, 1e-4f) << step.distance;
    }
    // A target no longer fighting ends the movement's approach: it stands where it is.
    battle->GetChara(foe)->active = 0;
    Foe().position = varo::TVector3(100.0f, 0.0f, 120.0f);
    chara.m_lastMoveMode = kFunyaMoveStop;
    RunFunyaUnitTasks(Context(), 0.0f);
    EXPECT_EQ(chara.m_mode, kFunyaMoveStop);
}

TEST_F(FunyaAttackTasksTest, AnOrderedAttackGoesToTheOtherMembersWithItsAttackType) {
    FUNYA_CMD_PARAMS params;
    SetKeyedSlot12(params, "ATTACK"_h, 1);
    SetKeyedSlot12(params, "ATK_TYPE"_h, 2);
    Queue(kFunyaTaskTechnique, leader, FoeTarget(), params);
    RunFunyaUnitTasks(Context(), 0.0f);
    RunFunyaCommands(Context(), 0.0f);
    EXPECT_EQ(Queued(leader, kFunyaTaskTechnique), nullptr);
    for (uint32_t unit : {member, other}) {
        const FUNYA_TASK* attack = Queued(unit, kFunyaTaskRangedOrLeap);
        ASSERT_NE(attack, nullptr);
        EXPECT_EQ(attack->target, FoeTarget());
        EXPECT_EQ(GetCmdParamInt(attack->params, "ATK_TYPE"_h), 2);
    }
    EXPECT_EQ(Queued(leader, kFunyaTaskRangedOrLeap), nullptr);
    // With the field's funya attacks blocked the members' attacks end at once.
    funya->attackBlocked = 1;
    RunFunyaUnitTasks(Context(), 0.0f);
    EXPECT_EQ(Queued(member, kFunyaTaskRangedOrLeap), nullptr);
    funya->attackBlocked = 0;
}

TEST_F(FunyaAttackTasksTest, ASupportCommandStartsAsTheSquadsAndASkillEngagesTheUnit) {
    constexpr uint32_t kHeal = 0x4711;
    InstallCommand(kHeal, 1);
    GetGameDataContainer()->playData.m_Permanent.m_SupportFunyaCnt = 0;
    FUNYA_UNIT& unit = *GetFunyaUnit(leader);
    unit.supportCooldown = 0.0f;
    FUNYA_CMD_PARAMS params;
    SetKeyedSlot12(params, "CMDID"_h, static_cast<int32_t>(kHeal));
    SetKeyedSlot12(params, "SUPPORT"_h, 1);
    const auto running = [&] {
        uint32_t n = 0;
        for (const BTL_CMD_INFO& cmd : battle->m_cmdList.m_records) n += cmd.handle != 0 ? 1 : 0;
        return n;
    };
    const uint32_t before = running();
    Queue(kFunyaTaskTechnique, leader, FoeTarget(), params);
    RunFunyaUnitTasks(Context(), 0.0f);
    EXPECT_GT(unit.supportCooldown, 0.0f);
    EXPECT_EQ(GetGameDataContainer()->playData.m_Permanent.m_SupportFunyaCnt, 1);
    ASSERT_EQ(running(), before + 1);
    const BTL_CMD_INFO* started = nullptr;
    for (const BTL_CMD_INFO& cmd : battle->m_cmdList.m_records) {
        if (cmd.handle != 0 && cmd.cmdId == kHeal) started = &cmd;
    }
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->funyaSquad, 1);
    EXPECT_EQ(started->targets[0].handle, foe);

    // A command of the skill type engages the unit with its skill blow instead.
    InstallCommand(kHeal, 28);
    ResetFunyaUnitBattle(unit);
    Queue(kFunyaTaskTechnique, leader, FoeTarget(), params);
    RunFunyaUnitTasks(Context(), 0.0f);
    EXPECT_EQ(running(), before + 1);
    RunFunyaCommands(Context(), 0.0f);  // the event is handled
    EXPECT_EQ(unit.battleMode, 1);
    EXPECT_EQ(unit.engagedChara, foe);
    EXPECT_EQ(unit.blows[1], 1);
}

// The particle settings sent to effects, kept.
class KeptParticleSettings final : public varo::IParticleController {
public:
    KeptParticleSettings() { m_previous = varo::SetParticleController(this); }
    ~KeptParticleSettings() override { varo::SetParticleController(m_previous); }
    bool ApplyParticleCommand(const varo::PARTICLE_PARAM_REQUEST& request) override {
        const varo::ParamValue& v = request.values[0];
        kept.push_back({request.targetHandle, request.kind, v.m_type == varo::kParamFloat ? v.GetFloat() : static_cast<float>(v.GetInt())});
        return true;
    }
    struct Setting {
        uint32_t target;
        uint32_t kind;
        float value;
        bool operator==(const Setting&) const = default;
    };
    std::vector<Setting> kept;

private:
    varo::IParticleController* m_previous = nullptr;
};

// A blow's trail (kind 1) sheds its particles at 0.65 of the rate and 0.5 of the life, shown and
// stepped with the unit; asked to, a trail's particles are hidden; the element trail keeps its own.
TEST_F(FunyaAttackTasksTest, ABlowTrailSetsItsParticlesAndParticlesCanBeTurnedOff) {
    test::FakeEffects effects;  // every play makes an object with a search handle
    KeptParticleSettings particles;
    GetFunyaUnit(member)->element = 2;
    const uint32_t element = funya->SpawnFunyaUnitEffect(member, 0, false);
    ASSERT_NE(element, 0u);
    EXPECT_TRUE(particles.kept.empty());
    const uint32_t blow = funya->SpawnFunyaUnitEffect(member, 1, false);
    ASSERT_NE(blow, 0u);
    using S = KeptParticleSettings::Setting;
    EXPECT_EQ(particles.kept, (std::vector<S>{{blow, 2, 0.65f}, {blow, 3, 0.5f}, {blow, 5, 1.0f}, {blow, 6, 1.0f}}));
    particles.kept.clear();
    const uint32_t quiet = funya->SpawnFunyaUnitEffect(member, 0, true);
    ASSERT_NE(quiet, 0u);
    EXPECT_EQ(particles.kept, (std::vector<S>{{quiet, 5, 0.0f}}));
    EXPECT_EQ(vesk::FunyaManagerPeek::GetUnitEffectCount(*funya), 3u);
    funya->ClearFunyaCombatState();
    EXPECT_EQ(vesk::FunyaManagerPeek::GetUnitEffectCount(*funya), 0u);
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// The squad motion: the leader orders its members, faces its target and plays its motion (or,
// when it cannot, ends the order and so releases its members); the members gather in a ring round
// it: entry i of K at i x 2 pi / (K - 1) from +z, 1 from the leader.
TEST_F(FunyaAttackTasksTest, ASquadMotionGathersTheMembersInARingRoundTheLeader) {
    ObjectOf(leader).position = varo::TVector3(50.0f, 0.0f, 50.0f);
    ObjectOf(leader).rotation.y = 0.0f;
    Foe().position = varo::TVector3(50.0f, 0.0f, 60.0f);
    ObjectOf(member).position = varo::TVector3(50.0f, 0.0f, 50.5f);
    ObjectOf(other).position = varo::TVector3(50.0f, 0.0f, 51.0f);  // its place: entry 2 of 3, at +z
    FUNYA_CMD_PARAMS params;
    SetKeyedSlot12(params, "MOT_ENTER"_h, static_cast<int32_t>("funya_dance_in"_h));
    Queue(kFunyaTaskSquadMotion, leader, FoeTarget(), params);
    RunFunyaUnitTasks(Context(), 0.0f);
    EXPECT_EQ(GetFunyaUnit(leader)->motionOrderState, 2u);
    RunFunyaCommands(Context(), 0.0f);
    for (uint32_t unit : {member, other}) {
        const FUNYA_TASK* motion = Queued(unit, kFunyaTaskSquadMotion);
        ASSERT_NE(motion, nullptr);
        EXPECT_EQ(GetCmdParamInt(motion->params, "IDX"_h), unit == member ? 1 : 2);
    }
    // The members' first calls, then their second, while the leader's order stands: entry 1 runs
    // to its place behind the leader, entry 2 stands on its own already.
    FUNYA_TASK_SLOT& leaderSlot = *GetFunyaTaskSlot(Context(), leader);
    const FUNYA_TASK_SLOT saved = leaderSlot;
    ClearTasks(leader);
    RunFunyaUnitTasks(Context(), 0.0f);
    Chara(member)->m_reqFlags = 0;
    Chara(other)->m_reqFlags = 0;
    RunFunyaUnitTasks(Context(), 0.0f);
    EXPECT_EQ(Chara(member)->m_mode, kFunyaMoveRun);
    EXPECT_EQ(Chara(member)->m_reqFlags & kFunyaReqIgnoreAddMove, kFunyaReqIgnoreAddMove);
    EXPECT_NEAR(Chara(member)->m_dir[0], 0.0f, 1e-4f);
    EXPECT_NEAR(Chara(member)->m_dir[2], -1.5f, 1e-4f);
    EXPECT_NE(Chara(other)->m_mode, kFunyaMoveRun);
    EXPECT_EQ(GetFunyaUnit(leader)->motionOrderState, 2u);

    // The leader, facing its target, cannot start its motion (the sample act data is not
    // loaded): its order ends, and so the members' motions on their next call.
    leaderSlot = saved;
    RunFunyaUnitTasks(Context(), 0.0f);
    EXPECT_EQ(GetFunyaUnit(leader)->motionOrderState, 0u);
    EXPECT_EQ(Queued(leader, kFunyaTaskSquadMotion), nullptr);
    RunFunyaUnitTasks(Context(), 0.0f);
    EXPECT_EQ(Queued(member, kFunyaTaskSquadMotion), nullptr);
    EXPECT_EQ(Queued(other, kFunyaTaskSquadMotion), nullptr);
}


// An attack request on a field object is for the squad the slot states pick: its leader hands it
// to the members and marks it for the squad status; another squad's ends at once.
TEST_F(FunyaAttackTasksTest, AnAttackRequestIsForThePickedSquadOnly) {
    const FUNYA_TARGET rock{foeObject, kFunyaTargetFieldObject};
    Queue(kFunyaTaskAttackRequest, leader, rock, FUNYA_CMD_PARAMS{});
    RunFunyaUnitTasks(Context(), 0.0f);
    EXPECT_EQ(Queued(leader, kFunyaTaskAttackRequest), nullptr);  // no slot state picks squad 1
    EXPECT_EQ(GetFunyaUnit(leader)->attackRequested, 0);
    funya->GetFunyaSquadSlot(1)->stateBits = 0x16;
    Queue(kFunyaTaskAttackRequest, leader, rock, FUNYA_CMD_PARAMS{});
    RunFunyaUnitTasks(Context(), 0.0f);
    EXPECT_NE(Queued(leader, kFunyaTaskAttackRequest), nullptr);
    EXPECT_EQ(GetFunyaUnit(leader)->attackRequested, 1);
    RunFunyaCommands(Context(), 0.0f);
    for (uint32_t unit : {member, other}) {
        const FUNYA_TASK* request = Queued(unit, kFunyaTaskAttackRequest);
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->target, rock);
    }
    funya->attackBlocked = 1;  // the field's block ends them all
    RunFunyaUnitTasks(Context(), 0.0f);
    for (uint32_t unit : {leader, member, other}) EXPECT_EQ(Queued(unit, kFunyaTaskAttackRequest), nullptr);
    funya->attackBlocked = 0;
}


// A strong blow takes its element's damage off the unit; a unit hit away is set down a little
// below the hit, shown and active, and one hit away dead is only marked for removal.
TEST_F(FunyaAttackTasksTest, BlowsDamageTheUnitAndAHitAwayUnitIsSetDownAtTheHit) {
    FUNYA_UNIT& unit = *GetFunyaUnit(member);
    unit.hitPoints = 30;
    unit.stats[11 + 2] = 50;  // half resistant to element 2
    FUNYA_CMD_PARAMS blow;
    SetKeyedSlot12(blow, "DAMAGE"_h, 20);
    SetKeyedSlot12(blow, "ELEMENT"_h, 2);
    SetKeyedSlot12(blow, "POW"_h, 6);
    Queue(kFunyaTaskStrongBlow, member, FUNYA_TARGET{}, blow);
    RunFunyaUnitTasks(Context(), 0.0f);
    EXPECT_EQ(unit.hitPoints, 20);
    EXPECT_EQ(Queued(member, kFunyaTaskStrongBlow), nullptr);
    EXPECT_EQ(ObjectOf(member).elementState, 0);  // only element 1 marks the character
    // Element 1 marks it for 0.4-1.4 s; its frames clear the mark when the time is up.
    SetKeyedSlot12(blow, "ELEMENT"_h, 1);
    Queue(kFunyaTaskStrongBlow, member, FUNYA_TARGET{}, blow);
    RunFunyaUnitTasks(Context(), 0.0f);
    MapObject& marked = ObjectOf(member);
    EXPECT_EQ(marked.elementState, 2);
    EXPECT_EQ(marked.elementSwitch, 1);
    EXPECT_GE(marked.elementTimer, 0.4f);
    EXPECT_LT(marked.elementTimer, 1.4f);
    MAP_OBJECT_FRAME frame;
    frame.dt = 0.35f;
    UpdateMapObject(marked, frame);
    EXPECT_EQ(marked.elementState, 2);
    frame.dt = 1.1f;
    UpdateMapObject(marked, frame);
    EXPECT_EQ(marked.elementState, 0);
    EXPECT_EQ(marked.elementSwitch, 0);

    FUNYA_CMD_PARAMS away;
    SetCmdParamVector(away, "POS"_h, varo::TVector3(3.0f, 2.0f, -4.0f));
    SetKeyedSlot12(away, "DISABLE_BLOW"_h, 1);
    FUNYA_CHARA& chara = *Chara(member);
    chara.m_active = 0;
    chara.m_reqFlags = 0;
    Queue(kFunyaTaskHitAway, member, FUNYA_TARGET{}, away);
    RunFunyaUnitTasks(Context(), 0.0f);
    const MapObject& self = ObjectOf(member);
    EXPECT_FLOAT_EQ(self.position.x, 3.0f);
    EXPECT_FLOAT_EQ(self.position.y, 1.3f);
    EXPECT_FLOAT_EQ(self.position.z, -4.0f);
    EXPECT_EQ(self.flags0 & 1u, 1u);
    EXPECT_EQ(chara.m_active, 1);
    EXPECT_EQ(chara.m_mode, kFunyaMoveNone);
    EXPECT_EQ(chara.m_reqFlags, kFunyaReqTaken | kFunyaReqSnap | kFunyaReqPlace);
    EXPECT_FLOAT_EQ(chara.m_dir[1], 1.3f);
    EXPECT_EQ(unit.remove, 0);

    FUNYA_CMD_PARAMS dead;
    SetKeyedSlot12(dead, "DEAD"_h, 1);
    Queue(kFunyaTaskHitAway, member, FUNYA_TARGET{}, dead);
    RunFunyaUnitTasks(Context(), 0.0f);
    EXPECT_EQ(unit.remove, 1);
}


// Plays are counted and refused: the unit effect list takes an entry only for an effect made.
class RefusedEffectPlays final : public varo::IEffectController {
public:
    RefusedEffectPlays() { m_previous = varo::SetEffectController(this); }
    ~RefusedEffectPlays() override { varo::SetEffectController(m_previous); }
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        plays.push_back(request.effectId);
        return nullptr;
    }
    std::vector<uint32_t> plays;

private:
    varo::IEffectController* m_previous = nullptr;
};

// A unit's trail is its element's effect on its character; an effect that does not play takes no
// entry, and a stale unit plays none.
TEST_F(FunyaAttackTasksTest, AUnitEffectIsItsElementsAndTakesAnEntryOnlyWhenMade) {
    RefusedEffectPlays effects;
    GetFunyaUnit(member)->element = 2;
    EXPECT_EQ(funya->SpawnFunyaUnitEffect(member, 0, false), 0u);
    ASSERT_EQ(effects.plays.size(), 1u);
    EXPECT_EQ(effects.plays[0], "eb05820"_h);
    GetFunyaUnit(member)->element = 6;  // element 6 has no trail
    EXPECT_EQ(funya->SpawnFunyaUnitEffect(member, 0, false), 0u);
    EXPECT_EQ(funya->SpawnFunyaUnitEffect(0xDEAD, 0, false), 0u);
    EXPECT_EQ(effects.plays.size(), 1u);
    EXPECT_EQ(vesk::FunyaManagerPeek::GetUnitEffectCount(*funya), 0u);
    funya->UpdateFunyaManager(FUNYA_FRAME_CTX{0, 0.0f});
    funya->ClearFunyaCombatState();
    EXPECT_EQ(vesk::FunyaManagerPeek::GetUnitEffectCount(*funya), 0u);

    // A held leader that started an attack request in a frame with the step's flag gets its
    // squad's marker over its own body.
    world->GetFieldPartySlot(0).objectHandle = foeObject;
    FUNYA_UNIT& head = *GetFunyaUnit(leader);
    head.hold = 1;
    head.attackRequested = 1;
    effects.plays.clear();
    funya->UpdateFunyaManager(FUNYA_FRAME_CTX{1, 0.0f});
    ASSERT_EQ(std::count(effects.plays.begin(), effects.plays.end(), "eb00900"_h), 1);
    EXPECT_EQ(funya->GetSquadMarker(1), 0u);  // refused here: none kept
    effects.plays.clear();
    funya->UpdateFunyaManager(FUNYA_FRAME_CTX{1, 0.0f});  // the request mark was taken
    EXPECT_EQ(std::count(effects.plays.begin(), effects.plays.end(), "eb00900"_h), 0);
    head.hold = 0;
}

}  // namespace
}  // namespace vesk
