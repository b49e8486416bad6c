// The fly set-up of battle characters against tables of the test's own: the height drawn among
// a parameter's air postures, the high flyer's single height, the floater's gravity, a record
// that points past the heights (reported, the character stays grounded), and characters that
// neither fly nor float.
#include "game/battle/fighters/btl_chara_fly.h"

#include <gtest/gtest.h>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/chara_collision.h"
#include "game/data/chara/chara_tables.h"
#include "tests/game/battle/battle_world_fixture.h"
#include "tests/support/peek/game/chara/chara_collision_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Checks how a character's parameter id leads to its flying state. The set-up writes a base table,
// a parameter table and the air posture lists into the game data root, and each test then makes a
// character whose id picks one path through them. A test calls the set-up on that character and
// its field object, and reads the result from the character's flySet and from the component the
// test hung on the object. The components have to be in place before the call that is expected to
// succeed.
class BtlCharaFlyTest : public test::BattleWorldFixture, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        BattleWorldFixture::SetUp();
        // Bases 1-5: fly types 1, 2, 3, 1 and 0; parameters 11-15 name them, 16 names base 1.
        SetCharaBases({1, 2, 3, 4, 5});
        GDSCharaBase& bases = *Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase);
        const uint8_t types[] = {kCharaFlyAtHeight, kCharaFlyAtHeightHigh, kCharaFlyFloat, kCharaFlyAtHeight, 0};
        // The records exist only once SetCharaBases has run, so the fly types are written after
        // it, in the order of the bases.
        for (uint32_t i = 0; i < 5; ++i) bases.m_records.At(i)->flyType = types[i];
        std::vector<CHARA_PARAM_INFO> params;
        for (uint32_t i = 0; i < 6; ++i) {
            CHARA_PARAM_INFO p{};
            p.paramId = 11 + i;
            // The last round (i = 5) gives parameter 16 base 1 again: a flying type, but with no
            // posture record of its own.
            p.charaBaseId = i < 5 ? 1 + i : 1;
            params.push_back(p);
        }
        SetCharaParams(params);
        // Heights 1, 2, 4; parameter 11 offers the last two, 12 the first, 14 one past the list.
        heights[0].value = 1.0f;
        heights[1].value = 2.0f;
        heights[2].value = 4.0f;
        // The pair is a first index and a count: {1, 2} covers heights[1] and heights[2], so 2 or
        // 4.
        postures[0] = {11, {1, 2}};
        postures[1] = {12, {0, 1}};
        postures[2] = {14, {5, 1}};
        bases.m_airPostureParams.Init(heights, 3);
        bases.m_airPostureInfos.Init(postures, 3);
    }
    void TearDown() override {
        GDSCharaBase& bases = *Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase);
        bases.m_airPostureParams.Clear();
        bases.m_airPostureInfos.Clear();
        BattleWorldFixture::TearDown();
    }
    BtlCharaWork& Enemy(uint32_t paramId) {
        BtlCharaWork& chara = Chara(kBtlSideStandard, "flyer");
        chara.charaId = paramId;
        return chara;
    }
    AirPostureParamRecord heights[3] = {};
    AirPostureInfoRecord postures[3] = {};
};

TEST_F(BtlCharaFlyTest, AFlyerTakesAHeightOfItsAirPosturesOnceItsActionParametersAreThere) {
    BtlCharaWork& flyer = Enemy(11);
    MapObject& object = *Object(flyer.objectHandle);
    EXPECT_FALSE(SetupBtlCharaFly(flyer, object));  // no action parameters yet: asked again
    // The flag stays clear after a refusal, so the later call can still do the work.
    EXPECT_EQ(flyer.flySet, 0);
    CCharaActParam act;
    object.components.actParam = &act;
    EXPECT_TRUE(SetupBtlCharaFly(flyer, object));
    EXPECT_EQ(flyer.flySet, 1);
    EXPECT_EQ(act.m_fpMode, static_cast<uint32_t>("FLY_MODE"_h));
    // The height is drawn, so either of the two offered is right.
    EXPECT_TRUE(act.m_flyHeight == 2.0f || act.m_flyHeight == 4.0f) << act.m_flyHeight;

    struct Case {
        uint32_t param;
        uint32_t mode;
        float height;
        uint32_t reports;
    };
    // Parameter 14 has a record that starts at index 5 of three heights, which is reported; 15
    // does not fly, and 16 has no record, which passes without a report.
    for (const Case& c : {Case{12, "FLY_MODE"_h, 1.0f, 0}, Case{14, 0, 0.0f, 1}, Case{15, 0, 0.0f, 0},
                          Case{16, 0, 0.0f, 0}}) {
        SCOPED_TRACE(c.param);
        BtlCharaWork& chara = Enemy(c.param);
        MapObject& body = *Object(chara.objectHandle);
        CCharaActParam own;
        body.components.actParam = &own;
        const uint32_t before = varo::GetBadDataReportCount();
        EXPECT_TRUE(SetupBtlCharaFly(chara, body));
        // Set-up counts as done even when no height was found.
        EXPECT_EQ(chara.flySet, 1);
        EXPECT_EQ(own.m_fpMode, c.mode);
        EXPECT_EQ(own.m_flyHeight, c.height);
        EXPECT_EQ(varo::GetBadDataReportCount(), before + c.reports);
        // The parameters live for one round only, while the object stays in the world, so the
        // pointer is cleared first.
        body.components.actParam = nullptr;
    }
    object.components.actParam = nullptr;
}

TEST_F(BtlCharaFlyTest, AFloaterWaitsForItsControllerAndThenHasNoGravity) {
    BtlCharaWork& floater = Enemy(13);
    MapObject& object = *Object(floater.objectHandle);
    EXPECT_FALSE(SetupBtlCharaFly(floater, object));
    CCharaCollision* body = CreateCharaCollision(MakeObject("floater_model"), 7);
    ASSERT_NE(body, nullptr);
    object.components.collision = body;
    // No action parameters were ever given: a floater needs only its collision controller.
    EXPECT_TRUE(SetupBtlCharaFly(floater, object));
    EXPECT_FALSE(body->IsGravityOn());
    EXPECT_EQ(vesk::CharaCollisionPeek::GetGravityScale(*body), 0.0f);
    object.components.collision = nullptr;
}

}  // namespace
}  // namespace vesk
