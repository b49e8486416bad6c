// The action decision, the request set-up, movement and script actions of the action component on
// a small action set, without an owner or animation: which action a movement request, a named
// request or a hit record asks for; which of two hit records wins; the knock-back of a heavy hit
// and its displacement; the default move speeds, the goal that is never passed, a forced move's
// arc and a forced turn side; the adjusted speed; a script action's parameters and failure; and
// the action script file's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <lua.hpp>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/script/lua_script.h"
#include "engine/script/obj_lua.h"
#include "engine/script/res_script_kinds.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_param.h"
#include "game/data/battle/battle_global_param.h"
#include "tests/support/peek/game/chara/action/chara_action_peek.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;
// Tests CCharaAction by loading a small action set built in memory and then driving single steps
// of the component by hand. Decision tests fill the frame state, the named request or the hit
// queue, let Decide take the hits before the decision, and read the request part. Movement tests
// prepare the current part and a goal, call UpdateActionMovement and read the speed, direction or
// rotation it leaves. Script tests use the set's script records, which name Lua functions. Fixture
// tests share the set and allocator setup but make their own components; the global battle tuning
// outlives a test, so tests that change it restore the defaults.
constexpr uint8_t kDecideTestArea = 14;
constexpr float kPi = 3.14159265f;

class ActionDecideTest : public ::testing::Test {
protected:
    // Builds the image every fixture test works on. The names, motions and numbers written here
    // are the ones the tests expect back, so a change here has to be carried into their tables.
    void SetUp() override {
        cfgw::Writer w;
        w.Entry("SET_ACT_FLAG").Str("ENABLE_CIRCLE");
        // The begin count is 16 while 14 actions follow; the load has to accept a count above the
        // number of entries.
        w.Entry("ACT_LIST_BEGIN").Int(16);
        // WALK_IN is left out on purpose of the table's walking row: a walk from standing then
        // goes straight to WALK. RUN_IN and RUN_OUT are present, so a run gets its start and stop
        // actions.
        const struct {
            const char* name;
            const char* motion;
        } actions[] = {{"STAND", "idle"},   {"WALK", "walk"},     {"RUN_IN", "run_in"},  {"RUN", "run"},
                       {"RUN_OUT", "run_out"}, {"CIRCLE", "circle"}, {"DOWN", "down"},   {"DAMAGE", "dmg"},
                       {"GUARD", "guard"},  {"STATUS_IN", "st_in"}, {"WIN", "win"},     {"JUMP_IN", "jump_in"},
                       {"ADJUSTED", "adjusted"}, {"ATTRS", "attrs"}};
        for (const auto& a : actions) {
            w.Entry("SET_ACT_BEGIN").Str(a.name);
            w.Entry("MOT_NAME").Str(a.motion);
            // The name is a const char*, so it is wrapped in a std::string to compare the text; ==
            // on the bare pointers would compare addresses.
            if (std::string(a.name) == "ADJUSTED") w.Entry("ACT_ATTR").Str("MOVE_SPEED_ADJUSTED");
            // The speed factor goes from 0 to 1 over 0.5 s. The acceleration test steps by 0.1 s
            // and so expects it to rise by 0.2 a step.
            if (std::string(a.name) == "RUN") w.Entry("ACT_MOVE_ACCEL").Float(0.0f).Float(1.0f).Float(0.5f);
            if (std::string(a.name) == "ATTRS") {
                // One action carries all these attributes so that a single start can show each
                // one's effect on the part. NO_ATTACK_TURN is the exception that also depends on
                // the part's category.
                w.Entry("ACT_ATTR").Str("FORCE_MOVE_SPEED").Str("QUICK_TURN").Str("TURN_TARGET").Str("END_TURN_TARGET")
                    .Str("DISABLE_MOT_MOVE").Str("MOT_MOVE_Y").Str("ADD_MOT_MOVE").Str("NO_ATTACK_TURN");
                w.Entry("MOVE_SPEED").Float(2.5f);
            }
            w.Entry("SET_ACT_END");
        }
        w.Entry("ACT_LIST_END");
        // The first number of a record is the damage level it serves, followed by distance and
        // duration: a level 3 hit is pushed 2 units over 0.5 s before its strength factor.
        w.Entry("ACT_KNOCK_BACK_PARAM_BEGIN").Int(2);
        w.Entry("ACT_KNOCK_BACK_PARAM").Int(3).Float(2.0f).Float(0.5f);
        w.Entry("ACT_KNOCK_BACK_PARAM").Int(2).Float(1.0f).Float(0.25f);
        w.Entry("ACT_KNOCK_BACK_PARAM_END");
        // The numbers after a function name become the script's parameters: 1.5 arrives as
        // g_ext_param_00 and 3 as g_ext_param_01. The second record names a function that no
        // script in these tests defines, for the failure case.
        w.Entry("ACT_SCRIPT_INFO_LIST_BEGIN").Int(2);
        w.Entry("SET_SCRIPT_NAME").Str("scripted").Str("ScriptedStep").Float(1.5f).Int(3);
        w.Entry("SET_SCRIPT_NAME").Str("missing").Str("NoSuchFunction");
        w.Entry("ACT_SCRIPT_INFO_LIST_END");
        m_image = w.Build();
        m_set = std::make_unique<CActCfg>("decide_act"_h);
        // Set before the load, so that the set already belongs to the area bound to the test
        // allocator when it starts taking memory.
        m_set->SetAreaId(kDecideTestArea);
        ASSERT_TRUE(LoadActCfg(m_set.get(), 0, m_image.data(), static_cast<uint32_t>(m_image.size())));
        // No file request ran for this set, so it is marked loaded by hand.
        m_set->m_loaded = 1;
    }
    // The set is gone before the blocks are counted, and a test's own components and scripts have
    // ended with its body. A count above 0 is therefore memory that one of them kept.
    void TearDown() override {
        m_set->Release();
        m_set.reset();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // A fresh component holding the set, standing still.
    std::unique_ptr<CCharaAction> Make() {
        auto action = std::make_unique<CCharaAction>();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(action->SetActCfg(m_set.get()));
        return action;
    }
    // Puts a known action in the current part as if it had been playing for the given time. The
    // part is initialised first, so nothing of an earlier action stays, and it is made cancelable
    // so that a decision may replace it. The time matters to stopping a run: 0.6 s leads to
    // RUN_OUT, 0.05 s straight to STAND.
    static void Current(CCharaAction& action, uint8_t id, uint8_t category = kActCategoryMove, float time = 0.0f) {
        ActionPart& part = action.CurrentPart();
        InitActionPart(part);
        part.actionId = id;
        part.category = category;
        part.cancelable = 1;
        part.actionTime = time;
    }
    // Runs the decision without ChangeAction, so the result is what was asked for and is read from
    // the request part. The order is fixed: the request part is cleared and given the incoming
    // category, then queued hits are taken so that DecideAction sees the pending one.
    static uint8_t Decide(CCharaAction& action) {
        InitActionPart(action.RequestPart());
        action.RequestPart().category = action.GetIncoming().category;
        action.TakeHitReactions();
        action.DecideAction();
        return vesk::CharaActionPeek::GetRequestPart(action).actionId;
    }

    varo::test::TestAllocator alloc;
    // Declared after alloc, which it points to, and so destroyed before it. As a member
    // initialiser it is also in force before SetUp loads the set.
    varo::test::AllocatorTableScope scope{&alloc, {kDecideTestArea}};
    std::unique_ptr<CActCfg> m_set;
    // Kept as a member so that the bytes handed to LoadActCfg stay in place while the set is in
    // use. Members are destroyed in reverse order, the image before the set, but TearDown has
    // already reset the set by then.
    std::vector<uint8_t> m_image;
};

TEST_F(ActionDecideTest, RequestsAndHitsDecideTheAction) {
    HitReactionRequest damage;
    damage.reactionKind = 1;
    damage.damageLevel = 1;
    // Copied from the plain hit and changed in one field, as are the fatal and knock-down records,
    // so the differing result comes from that field alone.
    HitReactionRequest guarded = damage;
    guarded.guarded = 1;
    HitReactionRequest status;
    status.changeState = 1;
    status.stateMask[0] = 0x4;
    HitReactionRequest fatal = damage;
    fatal.fatal = 1;
    HitReactionRequest knockDown = damage;
    knockDown.knockDown = 1;
    // In a row, current 0 means no action plays, named 0 means no request and a null hit means no
    // hit record.
    const struct {
        const char* what;
        uint8_t moveLv;
        uint8_t current;
        float currentTime;
        uint32_t named;
        const HitReactionRequest* hit;
        float wantedYaw;
        uint8_t expected;
    } cases[] = {
        {"standing", 1, kActIdStand, 1.0f, 0, nullptr, 0.0f, kActIdStand},
        {"nothing plays yet", 0, 0, 0.0f, 0, nullptr, 0.0f, kActIdStand},
        {"walking (no WALK_IN)", 2, kActIdStand, 1.0f, 0, nullptr, 0.0f, kActIdWalk},
        {"running from rest starts with RUN_IN", 3, kActIdStand, 1.0f, 0, nullptr, 0.0f, kActIdRunIn},
        {"running on", 3, kActIdRun, 1.0f, 0, nullptr, 0.0f, kActIdRun},
        {"a long run stops through RUN_OUT", 1, kActIdRun, 0.6f, 0, nullptr, 0.0f, kActIdRunOut},
        {"a short run stops at once", 1, kActIdRun, 0.05f, 0, nullptr, 0.0f, kActIdStand},
        {"a named motion plays as FREE", 1, kActIdStand, 1.0f, "wave"_h, nullptr, 0.0f, kActIdFree},
        {"a named standard action plays as itself", 1, kActIdStand, 1.0f, "WIN"_h, nullptr, 0.0f, kActIdWin},
        {"a plain hit", 1, kActIdStand, 1.0f, 0, &damage, 0.0f, kActIdDamage},
        {"a guarded hit", 1, kActIdStand, 1.0f, 0, &guarded, 0.0f, kActIdGuard},
        {"a state change", 1, kActIdStand, 1.0f, 0, &status, 0.0f, kActIdStatusIn},
        {"a fatal hit", 1, kActIdStand, 1.0f, 0, &fatal, 0.0f, kActIdDamage},
        {"a knock-down", 1, kActIdStand, 1.0f, 0, &knockDown, 0.0f, kActIdDown},
        {"a named request beats movement but not a hit", 2, kActIdStand, 1.0f, "wave"_h, &damage, 0.0f, kActIdDamage},
        {"a wide turn while standing circles", 1, kActIdStand, 1.0f, 0, nullptr, kPi / 2.0f, kActIdCircle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CCharaAction> action = Make();
        // With current 0 the part stays as a new component has it; STAND must come out even with
        // no action to continue from.
        if (c.current != 0) Current(*action, c.current, kActCategoryMove, c.currentTime);
        ActionFrameState& frame = action->FrameState();
        frame.condition.moveLv = c.moveLv;
        frame.wantedRotation.y = c.wantedYaw;
        // A yaw of 0 doubles as "no wish", so a row of this table cannot ask for a turn to exactly
        // 0.
        frame.wantedRotationSet = c.wantedYaw != 0.0f ? 1 : 0;
        if (c.named != 0) action->RequestNamedAction(c.named, true, false);
        if (c.hit != nullptr) action->AddHitReaction(*c.hit);
        EXPECT_EQ(Decide(*action), c.expected);
        const ActionPart& r = vesk::CharaActionPeek::GetRequestPart(*action);
        // FREE does not say which motion to play, so the requested hash has to travel with the
        // part. "WIN"_h needs no such help, as it resolves to an id of its own.
        if (c.expected == kActIdFree) { EXPECT_EQ(r.requestedName, c.named); }
        // The row is recognised by the address of its record. A fatal hit asks for damageLv 4
        // although its damageLevel is 1, and sets the death byte to 2 where the default state has
        // 1, so action variants can be conditioned on death.
        if (c.hit == &fatal) {
            EXPECT_EQ(r.condition.flags[kActFlagDeath], 2);
            EXPECT_EQ(r.condition.damageLv, 4);
        }
        // The facing is 0, so the wish of a quarter turn arrives whole as the angle to circle
        // through.
        if (c.expected == kActIdCircle) {
            EXPECT_EQ(r.condition.turnType, 1);
            EXPECT_NEAR(r.condition.circleRad, kPi / 2.0f, 1e-5f);
        }
    }
}

TEST_F(ActionDecideTest, AHitsDirectionAgainstTheFacingGivesTheReactionsMoveDirection) {
    // Expected directions use the condition's bits: 4 front, 8 back, 1 and 2 the sides. Mode 2
    // reads hitYawOrX as the yaw of the push. At 0.5 it agrees with the facing, so the character
    // turns to 0.5 and is hit from behind. At 0.75 pi it opposes it, so the character turns to
    // 0.75 pi - pi = -0.25 pi and is hit from the front. Mode 1 reads x and z as a position and
    // leaves the facing alone.
    const struct {
        const char* what;
        uint32_t mode;
        float yawOrX, z;
        uint8_t moveDir;
        float facingAfter;
    } cases[] = {
        {"a yaw within 90 degrees of the facing: from behind, turned square to it", 2, 0.5f, 0.0f, 8, 0.5f},
        {"a yaw against the facing: from the front, turned to face it", 2, 0.75f * kPi, 0.0f, 4, -0.25f * kPi},
        {"a hit position straight behind pushes forward: back", 1, 0.0f, -2.0f, 8, 0.0f},
        {"a hit position in front", 1, 0.0f, 2.0f, 4, 0.0f},
        {"a hit position at the side", 1, 2.0f, 0.0f, 2, 0.0f},
        {"from behind by mode", 3, 0.0f, 0.0f, 8, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CCharaAction> action = Make();
        Current(*action, kActIdStand);
        HitReactionRequest hit;
        hit.reactionKind = 1;
        hit.damageLevel = 1;
        hit.directionMode = c.mode;
        hit.hitYawOrX = c.yawOrX;
        hit.hitZ = c.z;
        action->AddHitReaction(hit);
        ASSERT_EQ(Decide(*action), kActIdDamage);
        const uint8_t dir = vesk::CharaActionPeek::GetRequestPart(*action).condition.moveDir;
        // The side row's 2 stands for either side, so this row does not fix which side gets which
        // bit.
        if (c.moveDir == 2) {
            EXPECT_TRUE(dir == 1 || dir == 2) << int(dir);  // left or right by the side
        } else {
            EXPECT_EQ(dir, c.moveDir);
        }
        EXPECT_EQ(vesk::CharaActionPeek::GetRequestPart(*action).condition.moveLv, 1);
        // No movement update has run, so a turn caused by the hit must already be complete when
        // Decide returns.
        EXPECT_NEAR(action->FrameState().rotation.y, c.facingAfter, 1e-5f);
    }
}

// A hit's shake width by the tuning's shake mode and the character's height.
TEST(ActionHitShake, TheWidthFollowsTheShakeModeAndTheHeightClass) {
    struct Case {
        uint8_t mode;
        float height;
        bool heavy;
        float want;
    };
    // The width does not simply rise or fall with height: in mode 1, 2.5 gives 0.04, 3.0 gives
    // 0.0475 and 4.2 gives 0.03. Height 4.2 gives 0.1 in mode 2, so the mode has to be looked at
    // as well. A heavy hit in mode 1 shakes a character of height 1.0 by 0.0475.
    const Case cases[] = {
        {0, 1.2f, false, 0.1f},  {0, 1.8f, false, 0.085f}, {0, 4.0f, false, 0.075f},
        {1, 2.5f, false, 0.04f}, {1, 3.0f, false, 0.0475f}, {1, 4.2f, false, 0.03f}, {1, 1.0f, true, 0.0475f},
        {2, 4.2f, false, 0.1f},
    };
    for (const Case& c : cases) {
        // The mode is cast because a uint8_t would be streamed as a character.
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << c.height);
        // The tuning is one global record, so each row starts from the defaults, and they are put
        // back after the loop for the tests that follow.
        SetBattleGlobalParamDefaults();
        GetBattleGlobalParam().charaShakeMode = c.mode;
        CCharaParam param;
        param.m_height = c.height;
        EXPECT_NEAR(CharaHitShakeStrength(&param, c.heavy), c.want, 1e-6f);
    }
    SetBattleGlobalParamDefaults();
}

TEST_F(ActionDecideTest, TheStrongerOfTwoHitsInAFrameBecomesThePendingReaction) {
    HitReactionRequest weak;
    weak.reactionKind = 1;
    weak.damageLevel = 1;
    HitReactionRequest strong = weak;
    strong.damageLevel = 3;
    HitReactionRequest critical = weak;
    critical.critical = 1;
    HitReactionRequest notReactable = strong;
    notReactable.notReactable = 1;
    // The first argument is the pending record and the second the newcomer; true means that the
    // newcomer takes its place. Level 3 replaces level 1 and not the reverse.
    EXPECT_TRUE(HitOutranks(weak, strong));
    EXPECT_FALSE(HitOutranks(strong, weak));
    EXPECT_TRUE(HitOutranks(strong, critical));  // a kind flag the pending one lacks
    // Level alone does not decide: a pending record marked notReactable gives way even to a hit
    // two levels weaker.
    EXPECT_TRUE(HitOutranks(notReactable, weak));
    EXPECT_TRUE(HitSameClass(weak, critical));  // they differ only in critical
    EXPECT_FALSE(HitSameClass(weak, strong));
    EXPECT_TRUE(HitSameClass(weak, weak));

    // Both orders in one frame end with the stronger record pending.
    for (bool strongFirst : {true, false}) {
        SCOPED_TRACE(strongFirst);
        std::unique_ptr<CCharaAction> action = Make();
        Current(*action, kActIdDamage, kActCategoryHit, 1.0f);
        // Current leaves the part cancelable; here the hits arrive during a reaction that must not
        // be cut short.
        action->CurrentPart().cancelable = 0;
        action->AddHitReaction(strongFirst ? strong : weak);
        action->AddHitReaction(strongFirst ? weak : strong);
        action->TakeHitReactions();
        EXPECT_EQ(action->FrameState().pending.damageLevel, 3);
        // The losing record is consumed as well, and does not come back as a second reaction in
        // the next frame.
        EXPECT_EQ(vesk::CharaActionPeek::GetHitReactionCount(*action), 0u);
    }
    // A forced record is taken whatever was pending.
    std::unique_ptr<CCharaAction> action = Make();
    Current(*action, kActIdDamage, kActCategoryHit, 1.0f);
    // Given level 2 against the queued level 3, so the record could not win by its level and has
    // to win by being forced.
    HitReactionRequest forced = weak;
    forced.forced = 1;
    forced.damageLevel = 2;
    action->AddHitReaction(strong);
    action->AddHitReaction(forced);
    action->TakeHitReactions();
    EXPECT_EQ(action->FrameState().pending.forced, 1);
}

TEST_F(ActionDecideTest, AHeavyHitPushesByItsLevelsKnockBackScaledByItsStrength) {
    SetBattleGlobalParamDefaults();
    // Index 1 applies the full knock-back, 5 a fixed half and 6 a factor read from the tuning.
    for (uint8_t index : {1, 5, 6}) {
        SCOPED_TRACE(index);
        // Index 6 takes the tuning's third reaction correction, set to a quarter here.
        GetBattleGlobalParam().reactCorrectionVal[2] = 0.25f;
        std::unique_ptr<CCharaAction> action = Make();
        Current(*action, kActIdStand);
        HitReactionRequest hit;
        hit.reactionKind = 1;
        hit.damageLevel = 3;
        hit.knockBackIndex = index;
        hit.directionMode = 2;
        hit.hitYawOrX = kPi / 2.0f;  // pushed along +x
        action->AddHitReaction(hit);
        EXPECT_EQ(Decide(*action), kActIdDamage);
        const CCharaAction::KnockBack& k = vesk::CharaActionPeek::GetKnockBack(*action);
        EXPECT_EQ(k.level, 3);
        // Strength index 5 takes the factor 0.5: half as far, half as long.
        const float factor = index == 5 ? 0.5f : index == 6 ? 0.25f : 1.0f;
        // The level 3 record's 2 units and 0.5 s are both scaled, so index 5 gives 1 unit in 0.25
        // s and index 6 gives 0.5 units in 0.125 s. Scaling the two alike keeps the average push
        // speed at 4 units a second.
        EXPECT_FLOAT_EQ(k.distance, 2.0f * factor);
        EXPECT_FLOAT_EQ(k.duration, 0.5f * factor);
    }
    SetBattleGlobalParamDefaults();
    // The displacement: 2 units over 0.5 s, most of it in the first half.
    std::unique_ptr<CCharaAction> action = Make();
    Current(*action, kActIdStand);
    HitReactionRequest hit;
    // knockBackIndex keeps its default here, which must give the full 2 units, as index 1 does.
    hit.reactionKind = 1;
    hit.damageLevel = 3;
    hit.directionMode = 2;
    hit.hitYawOrX = kPi / 2.0f;
    action->AddHitReaction(hit);
    Decide(*action);
    const float dt = 1.0f / 60.0f;
    float travelled = 0.0f, firstHalf = 0.0f;
    // 40 frames are about 0.67 s, beyond the 0.5 s of the push, so the frames after its end must
    // add nothing to the total.
    for (int frame = 0; frame < 40; ++frame) {
        // Speed and direction are cleared before every call, so what is read back is this frame's
        // knock-back alone and not a remainder of the last frame.
        action->m_MoveSpeed = 0.0f;
        action->m_MoveDir = varo::TVector3();
        action->ApplyKnockBackMove(dt);
        travelled += action->m_MoveSpeed * dt * action->m_MoveDir.x;
        // Frame 14 is the last to count, which makes 15 frames or 0.25 s, half the duration. An
        // even push would have covered 1.0 by then; more than 1.4 shows that it starts fast and
        // slows down.
        if (frame < 15) firstHalf = travelled;
    }
    EXPECT_NEAR(travelled, 2.0f, 1e-3f);
    EXPECT_GT(firstHalf, 1.4f);
}

TEST_F(ActionDecideTest, MovementTakesTheLevelsSpeedsAndNeverPassesItsGoal) {
    const float dt = 0.1f;
    // The third row is the limit: 5.7 for 0.1 s would cover 0.57 and overshoot a goal 0.2 away, so
    // the speed becomes 0.2 / 0.1 = 2.0. The other moving rows are too far from their goal for it
    // to matter.
    const struct {
        uint8_t id, level;
        float goalDistance, speed;
    } cases[] = {
        {kActIdWalk, 2, 10.0f, 1.26f},
        {kActIdRun, 3, 10.0f, 5.7f},
        {kActIdRun, 3, 0.2f, 2.0f},  // 0.2 ahead: slowed to reach it in the frame
        {kActIdStand, 1, 10.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.goalDistance);
        std::unique_ptr<CCharaAction> action = Make();
        Current(*action, c.id);
        // A negative speed means that the action brings none of its own, which leaves the choice
        // to the movement level's default.
        action->CurrentPart().moveSpeed = -1.0f;
        ActionFrameState& frame = action->FrameState();
        frame.condition.moveLv = c.level;
        frame.goalPosition = varo::TVector3(0.0f, 0.0f, c.goalDistance);
        frame.wantedRotation.y = 0.0f;
        action->UpdateActionMovement(dt);
        EXPECT_NEAR(action->m_MoveSpeed, c.speed, 1e-4f);
        if (c.speed > 0.0f) { EXPECT_NEAR(action->m_MoveDir.z, 1.0f, 1e-5f); }
        // The reported level is one below the condition's: walking 2 gives 1, running 3 gives 2,
        // and standing gives 0.
        EXPECT_EQ(action->m_MoveLevel, c.speed > 0.0f ? c.level - 1 : 0);
    }
}

// An action whose interpolation holds it still stands while it blends in, then runs.
TEST_F(ActionDecideTest, AnInterpolationThatHoldsTheCharacterStopsItWhileItBlends) {
    std::unique_ptr<CCharaAction> action = Make();
    Current(*action, kActIdRun);
    action->CurrentPart().moveSpeed = -1.0f;
    action->CurrentPart().rotationSpeed = 4.0f;
    ActionFrameState& frame = action->FrameState();
    frame.condition.moveLv = 3;
    frame.goalPosition = varo::TVector3(0.0f, 0.0f, 10.0f);
    // Both values have to be 1 to hold the character. The rows share one component, so the second
    // also shows that the speed returns to 5.7 in the very next update once the blend is over.
    const struct {
        uint8_t holds, blending;
        float speed;
    } cases[] = {{1, 1, 0.0f}, {1, 0, 5.7f}, {0, 1, 5.7f}};
    for (const auto& c : cases) {
        action->CurrentPart().blendStopsMove = c.holds;
        frame.blending = c.blending;
        action->UpdateActionMovement(0.1f);
        EXPECT_NEAR(action->m_MoveSpeed, c.speed, 1e-4f) << int(c.holds) << int(c.blending);
        EXPECT_EQ(action->m_MoveLevel, c.speed > 0.0f ? 2 : 0);
    }
}

TEST_F(ActionDecideTest, AForcedMovePassesItsArcHeightAtTheMidpoint) {
    std::unique_ptr<CCharaAction> action = Make();
    Current(*action, kActIdRun);
    ActionPart& part = action->CurrentPart();
    part.forcedMove = 1;
    part.forcedMoveDuration = 1.0f;
    part.forcedMoveArcHeight = 2.0f;
    // With exponent 1, progress along the line equals elapsed time over duration, so 0.5 s of 1 s
    // is the midpoint, x = 5.
    part.forcedMoveExponent = 1.0f;
    part.startPosition = varo::TVector3(0.0f, 0.0f, 0.0f);
    part.destination = varo::TVector3(10.0f, 0.0f, 0.0f);
    part.actionTime = 0.5f;
    // The character already stands at the midpoint of the straight line, so the whole of this
    // frame's move is the arc's height.
    action->FrameState().position = varo::TVector3(5.0f, 0.0f, 0.0f);
    const float dt = 0.1f;
    action->UpdateActionMovement(dt);
    // The point of this frame is 2 above the line's midpoint.
    EXPECT_NEAR(action->m_MoveDir.y, 1.0f, 1e-5f);
    // The path point is (5, 2, 0), 2 units straight up. The speed is whatever covers that in one
    // frame, here 2 / 0.1 = 20.
    EXPECT_NEAR(action->m_MoveSpeed * dt, 2.0f, 1e-4f);
    part.actionTime = 1.0f;
    action->UpdateActionMovement(dt);
    EXPECT_EQ(part.cancelable, 1);  // arrived
}

TEST_F(ActionDecideTest, AForcedTurnSideTurnsTheLongWayRound) {
    std::unique_ptr<CCharaAction> action = Make();
    Current(*action, kActIdStand);
    const varo::TVector3 goal(0.0f, -0.1745329f, 0.0f);  // 10 degrees to the left
    // The facing is 0 and 1 radian a second allows 0.1 in this step, less than the 0.1745 to the
    // goal, so the step is cut to -0.1.
    varo::TVector3 step = action->RotateTowards(goal, 1.0f, 0.1f);
    EXPECT_NEAR(step.y, -0.1f, 1e-5f);  // the short way
    action->CurrentPart().forceTurnSide = 2;  // "RIGHT": always the positive sense
    // RotateTowards returns the new rotation without storing it. The result of 0.1 shows that this
    // call started from 0 again and not from the -0.1 returned before.
    step = action->RotateTowards(goal, 1.0f, 0.1f);
    EXPECT_NEAR(step.y, 0.1f, 1e-5f);
    // Ten seconds allow 10 radians, more than the long way round of 2 pi - 0.1745, about 6.11. The
    // result is the goal as it was given, -0.1745, and not the same angle counted up past pi.
    step = action->RotateTowards(goal, 1.0f, 10.0f);
    EXPECT_NEAR(step.y, goal.y, 1e-5f);  // a step past the goal takes the goal
}

TEST_F(ActionDecideTest, TheControllersDirectionTurnsAtABoundedRateAndASharpChangeSnaps) {
    constexpr float kDeg = kPi / 180.0f;
    const float dt = 1.0f / 60.0f;
    // The bound is 480 / 60 = 8 degrees a frame. A wish 30 or 100 degrees off therefore moves the
    // facing by 8, and one 5 degrees off is reached. At 150 degrees the change counts as a
    // reversal and is taken whole, as is any of the rows' first directions after standing.
    const struct {
        const char* what;
        uint8_t firstLevel;  // the frame before: standing (1) or walking north (2)
        float wantedDegrees;
        float facingAfter;
    } cases[] = {
        {"walking on, 30 degrees off: 480 degrees a second", 2, 30.0f, 8.0f},
        {"walking on, 100 degrees off: no reversal, it sweeps", 2, 100.0f, 8.0f},
        {"walking on, 150 degrees round: a reversal aims at it whole", 2, 150.0f, 150.0f},
        {"setting off from standing aims at the new way whole", 1, 90.0f, 90.0f},
        {"within one step: the wish itself", 2, 5.0f, 5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CCharaAction> action = Make();
        Current(*action, kActIdWalk);
        action->CurrentPart().moveSpeed = -1.0f;
        ActionFrameState& frame = action->FrameState();
        frame.rotationSpeed = 1000.0f;  // the action's own turn speed does not limit here
        // Plays one frame of stick input. The goal is set 10 units away in the wished direction,
        // with yaw 0 along +z and so sine on x and cosine on z. The resulting rotation is written
        // back to the frame state, so the next step starts from where this one ended.
        const auto step = [&](uint8_t level, float degrees) {
            frame.condition.moveLv = level;
            frame.goalPosition = varo::TVector3(std::sin(degrees * kDeg) * 10.0f, 0.0f, std::cos(degrees * kDeg) * 10.0f);
            frame.wantedRotation.y = degrees * kDeg;
            action->UpdateActionMovement(dt);
            frame.rotation = action->m_CurrentRot;
        };
        // The first frame gives the component a previous direction to compare with; without it the
        // second step could not tell walking on from setting off.
        step(c.firstLevel, 0.0f);
        EXPECT_NEAR(frame.rotation.y, 0.0f, 1e-5f);
        step(2, c.wantedDegrees);
        EXPECT_NEAR(frame.rotation.y / kDeg, c.facingAfter, 1e-2f);
        // Following the controller's direction must have recorded samples, so the index has left
        // its empty value.
        EXPECT_NE(vesk::CharaActionPeek::GetDirectionSamples(*action).GetCurrentIndex(),
                  DirectionSamples::kNoIndex);
    }
}

TEST_F(ActionDecideTest, AnAdjustedSpeedActionMovesAPartyCharacterOutsideBattleAt375) {
    // A party character (chrType 1) outside battle (flag 1) gets 3.75 whatever was set, even -1.
    // Otherwise the set speed is used within limits: 9 comes down to 5 for another character, and
    // 0.5 comes up to 1 in battle (flag 2).
    const struct {
        uint8_t chrType, battle;
        float adjusted, expected;
    } cases[] = {{1, 1, 9.0f, 3.75f}, {1, 1, -1.0f, 3.75f}, {0, 1, 9.0f, 5.0f}, {1, 2, 0.5f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        std::unique_ptr<CCharaAction> action = Make();
        action->SetAdjustedMoveSpeed(c.adjusted);
        ActionPart part;
        InitActionPart(part);
        part.condition.chrType = c.chrType;
        part.condition.flags[kActFlagBattle] = c.battle;
        // The frame state gets the same condition as the part, so the two cannot disagree about
        // character type or battle.
        action->FrameState().condition = part.condition;
        action->SetupRequestAction(part, 0, "ADJUSTED"_h);
        EXPECT_FLOAT_EQ(part.moveSpeed, c.expected);
        EXPECT_EQ(part.forceMoveSpeed, 1);
        EXPECT_EQ(part.motion, "adjusted"_h);
    }
}

TEST_F(ActionDecideTest, AScriptActionSetsItsParametersAndAMissingFunctionFails) {
    varo::CLuaScript script;
    // The Lua state takes its memory from the test allocator, so TearDown's block count covers the
    // script too.
    script.CreateState(&alloc);
    ASSERT_NE(script.GetState(), nullptr);
    ASSERT_TRUE(script.RunString("calls = 0 function ScriptedStep() calls = calls + 1 end"));
    {
        std::unique_ptr<CCharaAction> action = Make();
        action->SetActionScript(&script, false);
        EXPECT_FALSE(action->BindActionScript());  // not ready: the update waits
        action->SetActionScript(&script, true);
        EXPECT_TRUE(action->BindActionScript());
        EXPECT_TRUE(action->IsScriptFunction("ScriptedStep"));
        // The name exists in the script but holds a number; existing is not enough to count as a
        // function.
        EXPECT_FALSE(action->IsScriptFunction("calls"));
        ActionPart part;
        InitActionPart(part);
        // Setting up finds the script record by name and switches the part to script mode. It does
        // not run the function, as the call count of 1 after RunScriptAction confirms.
        action->SetupRequestAction(part, 0, "scripted"_h);
        ASSERT_NE(part.scriptAction, nullptr);
        EXPECT_EQ(part.mode, kActModeScript);
        EXPECT_TRUE(action->RunScriptAction(part));
        lua_State* L = script.GetState();
        lua_getglobal(L, "g_ext_param_00");
        EXPECT_DOUBLE_EQ(lua_tonumber(L, -1), 1.5);
        lua_getglobal(L, "g_ext_param_01");
        EXPECT_DOUBLE_EQ(lua_tonumber(L, -1), 3.0);
        lua_getglobal(L, "calls");
        EXPECT_DOUBLE_EQ(lua_tonumber(L, -1), 1.0);
        // Each lua_getglobal pushed one value and the reads removed none, so three are popped to
        // leave the stack as it was.
        lua_pop(L, 3);

        // A record naming no function: the step marks the part failed.
        Current(*action, kActIdFree, kActCategoryNamed);
        // Setting up an action whose function does not exist raises no complaint; the failure
        // shows only when the step tries to run it.
        action->SetupRequestAction(action->CurrentPart(), kActIdFree, "missing"_h);
        action->ScriptActionStep(0.1f);
        EXPECT_EQ(action->GetCurrentPart().scriptFailed, 1);
        // Without a script at all nothing holds the update up.
        action->SetActionScript(nullptr, false);
        EXPECT_TRUE(action->BindActionScript());
    }
    // Released after the inner block, whose component holds a pointer to this script, and before
    // TearDown counts the live blocks.
    script.Release();
}

// The character's action script file: a missing path, an empty one, or no script object manager
// to register with is refused, and the component then runs without a script; with a manager and a
// script resource list the file is requested and the load accepted.
TEST_F(ActionDecideTest, TheActionScriptFileIsRefusedWithoutAPathOrAManager) {
    std::unique_ptr<CCharaAction> action = Make();
    EXPECT_FALSE(action->LoadActionScript(nullptr));
    EXPECT_FALSE(action->LoadActionScript(""));
    // The manager is a process-wide instance. The previous one is kept and put back at the end, so
    // that other tests find it unchanged.
    varo::CObjLuaManager* previousManager = varo::CObjLuaManager::SetInstance(nullptr);
    EXPECT_FALSE(action->LoadActionScript("chara/act.lua")) << "no manager";
    EXPECT_TRUE(action->BindActionScript()) << "no script holds nothing up";

    varo::TResList<varo::CResLua> list;
    ASSERT_TRUE(list.CreateResourceList(kDecideTestArea, 4));
    varo::TResList<varo::CResLua>* previousList = varo::TResListRegistry<varo::CResLua>::SetCurrentList(&list);
    varo::CObjLuaManager manager;
    varo::CObjLuaManager::SetInstance(&manager);
    EXPECT_TRUE(action->LoadActionScript("chara/act.lua"));
    // The component goes first, while the manager and the list its script was requested through
    // are still there.
    action.reset();
    varo::CObjLuaManager::SetInstance(previousManager);
    varo::TResListRegistry<varo::CResLua>::SetCurrentList(previousList);
    list.Release();
}

TEST_F(ActionDecideTest, StartingAnActionInAPartTakesItsAttributesAndSpeeds) {
    std::unique_ptr<CCharaAction> action = Make();
    ActionPart& part = action->CurrentPart();
    InitActionPart(part);
    // This becomes the goal of the quick turn started below.
    part.targetYaw = 1.0f;
    // Without an animation nothing plays, but the part takes what the data asks for.
    EXPECT_FALSE(action->PlayActionInPart(part, "ATTRS"_h, 0.0f, false));
    EXPECT_NE(part.playedData, nullptr);
    EXPECT_FLOAT_EQ(part.moveSpeed, 2.5f);
    EXPECT_EQ(part.forceMoveSpeed, 1);
    EXPECT_FLOAT_EQ(part.forcedMoveSpeed, 2.5f);
    EXPECT_EQ(part.turnToTarget, 0);  // END_TURN_TARGET clears it again
    EXPECT_EQ(part.noMotionMove, 1);
    EXPECT_EQ(part.motMoveY, 1);
    EXPECT_EQ(part.addMotionMove, 1);
    EXPECT_TRUE(action->IsTurning());  // QUICK_TURN
    EXPECT_FLOAT_EQ(vesk::CharaActionPeek::GetTurnGoal(*action), 1.0f);
    EXPECT_EQ(part.playingMotion, "attrs"_h);
    EXPECT_EQ(part.started, 1);
    // The attribute is in the data but the part's category is not battle, so it is not taken over.
    EXPECT_EQ(part.noAttackTurn, 0);  // not a battle command
    // In a battle command NO_ATTACK_TURN keeps the facing: the quick turn it asked for stops.
    InitActionPart(part);
    // Set after the part is initialised, which would otherwise clear it, and before the start,
    // which reads it.
    part.category = kActCategoryBattle;
    action->PlayActionInPart(part, "ATTRS"_h, 0.0f, false);
    EXPECT_EQ(part.noAttackTurn, 1);
    // Starting the action still begins the quick turn; it is the next movement update that drops
    // it.
    EXPECT_TRUE(action->IsTurning());
    action->UpdateActionMovement(0.1f);
    EXPECT_FALSE(action->IsTurning());
    // An action without those attributes takes none of them.
    InitActionPart(part);
    action->PlayActionInPart(part, "WALK"_h, 0.0f, false);
    EXPECT_EQ(part.forceMoveSpeed, 0);
    // -1 means that no speed is forced, as opposed to 0, which would be a speed.
    EXPECT_FLOAT_EQ(part.forcedMoveSpeed, -1.0f);
    EXPECT_EQ(part.noMotionMove, 0);
    EXPECT_EQ(part.playingMotion, "walk"_h);
    // A name without data plays as a motion name.
    InitActionPart(part);
    // An unknown name is not an error: the hash itself is played as the motion, with no action
    // data behind it.
    action->PlayActionInPart(part, "plain_motion"_h, 0.0f, true);
    EXPECT_EQ(part.playedData, nullptr);
    EXPECT_EQ(part.playingMotion, "plain_motion"_h);
    EXPECT_FLOAT_EQ(part.forcedMoveSpeed, -1.0f);
}

// The script declares each global it needs before it locks the table, because the metatable then
// raises an error for any name that does not exist yet. An unprotected read or write of such a
// name from C++ would escape as a Lua error, so the component and CLuaScript have to catch it
// themselves.
TEST_F(ActionDecideTest, AScriptThatRaisesAnErrorFailsItsActionWithTheStackAsItWas) {
    varo::CLuaScript script;
    script.CreateState(&alloc);
    ASSERT_NE(script.GetState(), nullptr);
    // The function fails on its second call; the globals table refuses unknown reads and writes
    // the way a strict-mode script would.
    ASSERT_TRUE(script.RunString(
        "calls = 0 g_ext_param_00 = 0 g_ext_param_01 = 0 g_obj_hdl = 0 g_obj_name_crc = 0 "
        "function ScriptedStep() calls = calls + 1 if calls == 2 then error('broken') end end "
        "setmetatable(_G, {__index = function(_, k) error('no global ' .. k) end, "
        "__newindex = function(_, k) error('no new global ' .. k) end})"));
    lua_State* L = script.GetState();
    // Compared after each failing call. An error message left on the stack would pile up with
    // every frame that fails.
    const int top = lua_gettop(L);
    {
        std::unique_ptr<CCharaAction> action = Make();
        action->SetActionScript(&script, true);
        EXPECT_TRUE(action->BindActionScript());  // the command tables could not be added: refused quietly
        EXPECT_FALSE(action->IsScriptFunction("NoSuchFunction"));  // the read raises: not a function
        EXPECT_EQ(lua_gettop(L), top);

        // Starting the action runs the function once; the second frame's error fails the part.
        ActionPart& part = action->CurrentPart();
        InitActionPart(part);
        EXPECT_TRUE(action->PlayActionInPart(part, "scripted"_h, 0.0f, false));
        EXPECT_EQ(part.mode, kActModeScript);
        EXPECT_EQ(part.scriptFailed, 0);
        // This is the second call, the one that raises. The error must end in the part's failure
        // mark and not leave the step.
        action->ScriptActionStep(0.1f);
        EXPECT_EQ(action->GetCurrentPart().scriptFailed, 1);
        EXPECT_EQ(lua_gettop(L), top);
        // The part's next start runs it again (third call: no error).
        part.scriptFailed = 0;
        action->StartPartAction(part, 0.0f, 1, -1.0f);
        EXPECT_EQ(part.scriptFailed, 0);
        EXPECT_EQ(lua_gettop(L), top);
    }
    // The fourth call succeeds, so the earlier error has not spoiled the state for direct calls.
    EXPECT_TRUE(script.Call("ScriptedStep", nullptr, 0, nullptr, 0));
    // Looking up this name raises an error by itself, before there is anything to call; Call has
    // to turn that into false as well.
    EXPECT_FALSE(script.Call("NoSuchFunction", nullptr, 0, nullptr, 0));
    EXPECT_EQ(lua_gettop(L), top);
    script.Release();
    varo::CLuaScript none;
    // A script whose state was never created refuses the call instead of using a null state.
    EXPECT_FALSE(none.Call("ScriptedStep", nullptr, 0, nullptr, 0));
}

TEST_F(ActionDecideTest, ARunLeansIntoASteadyTurnAndIgnoresASnap) {
    const float dt = 1.0f / 60.0f;
    const struct {
        // A turn of 30 degrees a second leans to its own side by 0.142. One of 10 is too slow to
        // lean, and one of 400 is taken as a snap and ignored.
        float degreesPerSecond;
        float lean;
    } cases[] = {{30.0f, 0.142f}, {-30.0f, -0.142f}, {10.0f, 0.0f}, {400.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degreesPerSecond);
        std::unique_ptr<CCharaAction> action = Make();
        Current(*action, kActIdRun);
        for (int frame = 0; frame < 600; ++frame) {
            // The test turns the character itself. Over 600 frames, or 10 s, 30 degrees a second
            // add up to 300 degrees, so the angle wraps past pi on the way. The lean must not take
            // that jump for a snap.
            action->m_CurrentRot.y = varo::WrapAnglePi(action->m_CurrentRot.y + c.degreesPerSecond * kPi / 180.0f * dt);
            action->UpdateRunLean(dt);
        }
        EXPECT_NEAR(vesk::CharaActionPeek::GetLean(*action), c.lean, 0.01f);
        // Out of the run the lean returns to 0.
        Current(*action, kActIdStand);
        for (int frame = 0; frame < 60; ++frame) action->UpdateRunLean(dt);
        // Compared exactly: within the 60 frames the lean has to land on 0, not just come close to
        // it.
        EXPECT_EQ(vesk::CharaActionPeek::GetLean(*action), 0.0f);
    }
}

TEST_F(ActionDecideTest, AnAcceleratingRunReachesItsSpeedOverItsAccelerationTime) {
    std::unique_ptr<CCharaAction> action = Make();
    ActionFrameState& frame = action->FrameState();
    frame.condition.moveLv = 3;
    // Far enough away that slowing down for the goal plays no part; a full-speed step covers only
    // 0.57.
    frame.goalPosition = varo::TVector3(0.0f, 0.0f, 100.0f);
    // The run goes through the request part here because setting it up from the data is what
    // brings in the acceleration. The tests that fill the current part by hand reach 5.7 in their
    // first update.
    action->SetupRequestAction(action->RequestPart(), kActIdRun, 0);
    ASSERT_TRUE(action->ChangeAction());  // nothing played: the change is at once
    ASSERT_EQ(action->GetCurrentPart().actionId, kActIdRun);
    const float dt = 0.1f;
    // The factor is taken from the time before the step is added, so the first update gives 0 and
    // the second 0.1 / 0.5 = 0.2, a speed of 1.14. It reaches 1 at 0.5 s and stays there.
    const float expected[] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f};
    for (float factor : expected) {
        SCOPED_TRACE(factor);
        action->UpdateActionMovement(dt);
        EXPECT_NEAR(action->m_MoveSpeed, 5.7f * factor, 1e-4f);
    }
}

}  // namespace
}  // namespace vesk
