// Absorb shots: a record per unit, the wait, the Hermite flight that follows its target, the stay
// and the end; a lost shot and the unit logic's retry; the absorb task that starts it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/funya/funya_absorb.h"
#include "game/funya/funya_manager.h"
#include "game/save/game_data_container.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/game/funya/funya_fixture.h"

namespace vesk {
namespace {

class FunyaAbsorbTest : public test::FunyaFixture {
protected:
    void SetUp() override {
        FunyaFixture::SetUp();
        squad = PlaceSquad(1, 1);
        funya->UpdatePartyFunyaSquads(false);
        unit = funya->GetSquad(1)->members[1];
        ASSERT_NE(GetFunyaUnit(unit), nullptr);
        target = AddObject("target", varo::TVector3(0.0f, 0.0f, 10.0f));
    }
    void TearDown() override {
        SetBattleManager(previousBattle);
        battle.reset();
        FunyaFixture::TearDown();
    }
    uint32_t AddObject(const char* name, const varo::TVector3& position) {
        MAP_OBJECT_DESC info;
        info.name = name;
        const uint32_t handle = world->GetMapObjects().CreateMapObject(info);
        world->GetMapObjects().FindMapObjectByHandle(handle)->position = position;
        return handle;
    }
    MapObject* Object(uint32_t handle) { return world->GetMapObjects().FindMapObjectByHandle(handle); }
    CFunyaAbsorbTable& Table() { return funya->GetAbsorbs(); }
    FUNYA_ABSORB& Record() { return *GetFunyaAbsorb(Table(), unit); }
    bool Start(const varo::TVector3& from) {
        FUNYA_ABSORB_REQ request;
        request.unitHandle = unit;
        request.target = target;
        request.start = from;
        return StartFunyaAbsorb(Table(), request);
    }

    std::unique_ptr<CBattleManager> battle;
    CBattleManager* previousBattle = nullptr;
    CharaHandle squad;
    uint32_t unit = 0;
    uint32_t target = 0;
};

TEST_F(FunyaAbsorbTest, AShotWaitsThenCurvesAwayAndOntoItsMovingTargetAndEnds) {
    GetFunyaUnit(unit)->element = 6;  // no effect of its own: the record runs all the same
    ASSERT_TRUE(Start(varo::TVector3(0.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(Start(varo::TVector3(0.0f, 0.0f, 0.0f)));  // one shot per unit
    FUNYA_ABSORB_REQ beyond;
    beyond.unitHandle = 0x10000u | 105u;
    EXPECT_FALSE(StartFunyaAbsorb(Table(), beyond));
    EXPECT_EQ(Record().state, kFunyaAbsorbWait);
    EXPECT_EQ(Record().effect, 0u);

    UpdateFunyaAbsorbs(Table(), 0.1f);
    EXPECT_EQ(Record().state, kFunyaAbsorbWait);
    UpdateFunyaAbsorbs(Table(), 0.1f);
    ASSERT_EQ(Record().state, kFunyaAbsorbFly);
    // Built-in settings: distance 10 is twice the reference, so the acceleration is 10 + 25 * 2;
    // the launch rises away from the target.
    EXPECT_FLOAT_EQ(Record().distance, 10.0f);
    EXPECT_FLOAT_EQ(Record().acceleration, 60.0f);
    EXPECT_FLOAT_EQ(Record().direction.z, 1.0f);
    EXPECT_LT(Record().launchTangent.z, 0.0f);
    EXPECT_GT(Record().launchTangent.y, 0.0f);

    UpdateFunyaAbsorbs(Table(), 0.1f);
    // Speed 6 after one frame; the step is a t^2 / 2 = 0.3 of the way.
    EXPECT_FLOAT_EQ(Record().speed, 6.0f);
    EXPECT_NEAR(Record().travelled, 0.3f, 1e-5f);
    EXPECT_NEAR(Record().progress, 0.03f, 1e-6f);
    // The target moves; the curve ends where it stands now.
    Object(target)->position = varo::TVector3(4.0f, 0.0f, 10.0f);
    for (int i = 0; i < 30 && Record().state == kFunyaAbsorbFly; ++i) UpdateFunyaAbsorbs(Table(), 0.1f);
    ASSERT_EQ(Record().state, kFunyaAbsorbAttached);
    EXPECT_NEAR(Record().position.x, 4.0f, 1e-4f);
    EXPECT_NEAR(Record().position.z, 10.0f, 1e-4f);
    // Attached without an effect to show, it ends at once.
    UpdateFunyaAbsorbs(Table(), 0.1f);
    EXPECT_EQ(Record().unitHandle, 0u);
    EXPECT_EQ(Record().state, kFunyaAbsorbFree);
}

TEST_F(FunyaAbsorbTest, AShotStartingOnItsTargetAttachesAtOnce) {
    ASSERT_TRUE(Start(varo::TVector3(0.0f, 0.0f, 10.0f)));
    UpdateFunyaAbsorbs(Table(), 0.25f);
    EXPECT_EQ(Record().state, kFunyaAbsorbFly);
    EXPECT_FLOAT_EQ(Record().distance, 0.0f);
    UpdateFunyaAbsorbs(Table(), 0.1f);
    EXPECT_EQ(Record().state, kFunyaAbsorbAttached);
}

TEST_F(FunyaAbsorbTest, ALostShotIsRetriedByTheUnitLogicWithAFreedRecord) {
    ASSERT_TRUE(Start(varo::TVector3(0.0f, 0.0f, 0.0f)));
    UpdateFunyaAbsorbs(Table(), 0.25f);
    ASSERT_TRUE(world->GetMapObjects().DeleteMapObject(target));
    UpdateFunyaAbsorbs(Table(), 0.1f);
    EXPECT_EQ(Record().state, kFunyaAbsorbLost);
    EXPECT_FALSE(Start(varo::TVector3(0.0f, 0.0f, 0.0f)));
    UpdateFunyaAbsorbs(Table(), 5.0f);
    EXPECT_EQ(Record().state, kFunyaAbsorbLost);  // it stays lost on its own

    // The absorbed unit's think step sees the loss: the record is freed and command 22 retried.
    FUNYA_UNIT& absorbed = *GetFunyaUnit(unit);
    absorbed.present = 1;
    absorbed.battleMode = 3;
    absorbed.engagedChara = 0x77;
    funya->UpdateFunyaManager(FUNYA_FRAME_CTX{1, 0.0f});
    EXPECT_EQ(Record().unitHandle, 0u);
    const FUNYA_CMD* retry = FindFunyaCommand(funya->GetCommandContext(), kFunyaCmdAbsorb, unit);
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->target, (FUNYA_TARGET{0x77, kFunyaTargetBattleChara}));
    target = AddObject("target2", varo::TVector3(0.0f, 0.0f, 5.0f));
    EXPECT_TRUE(Start(varo::TVector3(0.0f, 0.0f, 0.0f)));
}

TEST_F(FunyaAbsorbTest, TheAbsorbTaskShootsAtTheEngagedCharacterAndVanishesIntoIt) {
    battle = std::make_unique<CBattleManager>();
    previousBattle = SetBattleManager(battle.get());
    const uint32_t chara = battle->AddEnemyChara(target, 0);
    ASSERT_NE(chara, 0u);
    FUNYA_UNIT& engaged = *GetFunyaUnit(unit);
    engaged.battleMode = 1;
    engaged.engagedChara = chara;
    FUNYA_TASK_REQ request;
    InitFunyaTaskReq(request);
    request.task = kFunyaTaskAbsorb;
    request.unit = unit;
    request.target = FUNYA_TARGET{chara, kFunyaTargetBattleChara};
    FUNYA_CMD_CTX& context = funya->GetCommandContext();
    uint32_t& absorbed = GetGameDataContainer()->playData.m_Permanent.m_AbsorbFunyaNum;
    absorbed = 7;
    ASSERT_TRUE(IssueFunyaUnitTask(context, request));
    RunFunyaUnitTasks(context, 0.05f);
    EXPECT_EQ(engaged.battleMode, 2u);
    EXPECT_EQ(absorbed, 7u);
    EXPECT_EQ(Record().unitHandle, unit);
    EXPECT_EQ(Record().target, target);
    RunFunyaUnitTasks(context, 0.05f);
    EXPECT_EQ(engaged.battleMode, 3u);
    EXPECT_EQ(absorbed, 8u);  // the play record's absorbed-funya count
    absorbed = 0;
    FUNYA_CHARA& body = *funya->GetCharaManager().GetChara(engaged.charaHandle);
    EXPECT_EQ(body.m_active, 0u);
    EXPECT_EQ(Object(body.m_charaHandle)->flags0 & kMapObjectVisible, 0u);
    // Held while the shot runs; a lost shot ends the task.
    RunFunyaUnitTasks(context, 0.05f);
    EXPECT_EQ(GetFunyaHeadTask(context, unit), kFunyaTaskAbsorb);
    Record().state = kFunyaAbsorbLost;
    RunFunyaUnitTasks(context, 0.05f);
    EXPECT_EQ(GetFunyaHeadTask(context, unit), kFunyaTaskNone);
}

}  // namespace
}  // namespace vesk
