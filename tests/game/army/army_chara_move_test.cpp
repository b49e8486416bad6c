// The army characters' movement on a field world without a scene camera: each request kind run
// through the characters' update for some frames, its frame outputs applied as the field object
// system would, and the figure found where the motion takes it; the easing with periods that are
// not positive; the run state's hold; the action's windows and the movement lock; a stopped
// world; and the motions that play actions of their own (warp, turn in place).
#include "game/army/units/army_chara_move.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/army_global_param.h"
#include "game/chara/action/easy_action_player.h"
#include "game/data/chara/easy_action.h"
#include "game/world/objects/map_object.h"
#include "tests/game/field/field_world_fixture.h"
#include "platform/physics/physics_scene.h"
#include "tests/support/army_actions.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr float kArmyMovePi = 3.14159265f;

class ArmyCharaMoveTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        savedParams = GetArmyBattleGlobalParam();
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
    }
    void TearDown() override {
        ReleaseArmyBattleData();
        acts.Release();
        GetArmyBattleGlobalParam() = savedParams;
        FieldWorldFixture::TearDown();
    }
    ARMY_BTL_CHARA& Make(uint32_t flags = 0x04) {
        ARMY_CHARA_CREATE_INFO info;
        info.charaId = "cb10000"_h;
        info.flags = flags;
        info.owner = 7;
        info.position[0] = 3.0f;
        info.yaw = 0.5f;
        const uint32_t handle = CreateArmyChara(*data, nullptr, info);
        EXPECT_NE(handle, 0u);
        return *FindArmyChara(*data, handle);
    }
    MapObject& Object(const ARMY_BTL_CHARA& chara) {
        return *world->GetMapObjects().FindMapObjectByHandle(chara.objHandle);
    }
    // One frame: the request (when given), the characters' update, then the object's outputs
    // taken as the field object update takes them.
    void Step(ARMY_BTL_CHARA& chara, const ARMY_CHARA_MOTION_REQUEST* request, float dt) {
        if (request != nullptr) SetArmyCharaMotionRequest(chara, *request);
        UpdateArmyCharas(*data, dt);
        MapObject& o = Object(chara);
        if (o.placed != 0) {
            o.position = o.placedPosition;
            o.rotation.y = o.placedYaw;
            o.placed = 0;
        }
        if (o.moveRequest != 0) {
            const float scale = o.moveIsAbsolute != 0 ? 1.0f : dt;
            o.position = varo::TVector3(o.position.x + o.moveDelta.x * scale, o.position.y + o.moveDelta.y * scale,
                                        o.position.z + o.moveDelta.z * scale);
            if (o.moveKeepFacing != 0) o.rotation.y = o.moveTargetYaw;
            o.moveRequest = 0;
        }
    }
    // Action data with the named sets (start, loop and end motions, loop time) as the file of
    // every army character, and a player for the character.
    void GivePlayer(ARMY_BTL_CHARA& chara, const std::vector<std::string>& sets) {
        std::vector<test::ArmyActionSet> named;
        for (const std::string& set : sets) named.push_back({set, 0.2f});
        ASSERT_TRUE(test::InstallArmyActionData(*data, "armyCommonAct"_h, named, acts));
        EaActStartDesc desc;
        desc.dataId = "armyCommonAct"_h;
        desc.play = [](EaActPlayDesc*, EaActQueryState*, void*, void*) -> int32_t { return 1; };
        chara.actionPlayer = data->charaActions.FindOrAddEaActData(desc);
        ASSERT_NE(chara.actionPlayer, 0u);
    }
    static ARMY_CHARA_MOTION_REQUEST Request(uint32_t kind, float x, float y, float z, float yaw = 0.0f) {
        ARMY_CHARA_MOTION_REQUEST r;
        r.kind = kind;
        r.vector[0] = x;
        r.vector[1] = y;
        r.vector[2] = z;
        r.yaw = yaw;
        r.targetSpeed = 1.0f;
        r.flags[kArmyMoveFreeTurn] = 1;
        return r;
    }

    CArmyBattleGlobalParam savedParams;
    RES_EA_ACT_DATA acts;
    CArmyBattleData* data = nullptr;
};

// Each kind from (3, 0, 0) facing 0.5, with the built-in tuning and half-second frames. A move
// eases its base speed to the target and its extra speed to 3 over 2 s (0.5, 1.67, 3.13, then 4
// a second), so four frames go 0.25 + 0.83 + 1.56 + 2 = 4.65 along the request; the direct move
// goes that far along the whole vector. The knock-back's speed is 10 (1 - f)^2 a second over its
// 2 s (10, 5.6, 2.5, 0.6): 9.375 along its direction (0.6, 0, 0.8), then it ends. A warp without
// an action player jumps at once; placing moves by the request's vector. A knock-back without a
// duration still pushes in its first frame.
TEST_F(ArmyCharaMoveTest, EachRequestKindTakesTheFigureWhereItsMotionGoes) {
    struct Case {
        const char* name;
        ARMY_CHARA_MOTION_REQUEST request;
        bool every;  // the request is sent every frame (the AI's moves) or once
        int frames;
        float x, y, z, yaw;
        uint32_t kindAfter;
    };
    ARMY_CHARA_MOTION_REQUEST direct = Request(kArmyMotionMove, 0.0f, 3.0f, 4.0f);
    direct.flags[kArmyMoveDirect] = 1;
    ARMY_CHARA_MOTION_REQUEST knock = Request(kArmyMotionKnockBack, 3.0f, 0.0f, 4.0f);
    knock.duration = 2.0f;
    ARMY_CHARA_MOTION_REQUEST shortKnock = Request(kArmyMotionKnockBack, 3.0f, 4.0f, 0.0f);
    const Case cases[] = {
        {"forward", Request(kArmyMotionMove, 0.0f, 0.0f, 10.0f), true, 4, 3.0f, 0.0f, 4.6458f, 0.0f, kArmyMotionMove},
        {"sideways", Request(kArmyMotionMove, 10.0f, 0.0f, 0.0f), true, 4, 7.6458f, 0.0f, 0.0f, kArmyMovePi / 2,
         kArmyMotionMove},
        {"direct", direct, true, 4, 3.0f, 2.7875f, 3.7167f, 0.0f, kArmyMotionMove},
        {"turn only", Request(kArmyMotionMove, 0.0f, 0.0f, 0.0f, 1.0f), true, 4, 3.0f, 0.0f, 0.0f, 1.0f,
         kArmyMotionMove},
        {"knock-back", knock, false, 5, 8.625f, 0.0f, 7.5f, 0.5f, kArmyMotionNone},
        // No duration: the first frame's full push along (0.6, 0, 0), then it ends.
        {"knock-back without time", shortKnock, false, 2, 6.0f, 0.0f, 0.0f, 0.5f, kArmyMotionNone},
        {"warp", Request(kArmyMotionWarp, 5.0f, 1.0f, 2.0f, 0.25f), false, 1, 5.0f, 1.0f, 2.0f, 0.25f,
         kArmyMotionNone},
        {"place", Request(kArmyMotionPlace, 1.0f, 0.0f, -1.0f, 2.0f), false, 1, 4.0f, 0.0f, -1.0f, 2.0f,
         kArmyMotionNone},
    };
    for (const Case& c : cases) {
        ARMY_BTL_CHARA& chara = Make();
        for (int i = 0; i < c.frames; ++i) Step(chara, c.every || i == 0 ? &c.request : nullptr, 0.5f);
        const MapObject& o = Object(chara);
        EXPECT_NEAR(o.position.x, c.x, 1e-3f) << c.name;
        EXPECT_NEAR(o.position.y, c.y, 1e-3f) << c.name;
        EXPECT_NEAR(o.position.z, c.z, 1e-3f) << c.name;
        EXPECT_NEAR(o.rotation.y, c.yaw, 1e-3f) << c.name;
        EXPECT_EQ(chara.motionKind, c.kindAfter) << c.name;
        ReleaseArmyChara(*data, chara);
    }
}

// The moves that settle on their speed: at 2 s the target speed and the extra speed are reached
// exactly, a speed override wins; a frame without a request turns nothing; a warp marks itself
// done; a placed figure fades in from nothing over 0.25 s, unless
// it was placed quietly.
TEST_F(ArmyCharaMoveTest, MovesReachTheirSpeedAndPlacedFiguresFadeIn) {
    ARMY_BTL_CHARA& mover = Make();
    const ARMY_CHARA_MOTION_REQUEST forward = Request(kArmyMotionMove, 0.0f, 0.0f, 10.0f);
    for (int i = 0; i < 120; ++i) Step(mover, &forward, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(mover.work.move.baseSpeed, 1.0f);
    EXPECT_FLOAT_EQ(mover.speed, 4.0f);
    EXPECT_EQ(mover.moving, 1);
    EXPECT_EQ(mover.move.lastState, kArmyLocoWalk);
    ARMY_CHARA_MOTION_REQUEST fixed = forward;
    fixed.speedOverride = 0.25f;
    Step(mover, &fixed, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(mover.speed, 0.25f);

    // A frame that brings no request (the AI skipped the figure) keeps it standing as it faces.
    ARMY_BTL_CHARA& idle = Make();
    const ARMY_CHARA_MOTION_REQUEST stand = Request(kArmyMotionMove, 0.0f, 0.0f, 0.0f, 0.5f);
    Step(idle, &stand, 1.0f / 60.0f);
    for (int i = 0; i < 10; ++i) Step(idle, nullptr, 1.0f / 60.0f);
    EXPECT_EQ(idle.motionKind, kArmyMotionMove);
    EXPECT_FLOAT_EQ(Object(idle).rotation.y, 0.5f);
    EXPECT_EQ(idle.move.lastState, kArmyLocoStand);

    ARMY_BTL_CHARA& warped = Make();
    const ARMY_CHARA_MOTION_REQUEST warp = Request(kArmyMotionWarp, 1.0f, 0.0f, 1.0f);
    Step(warped, &warp, 0.1f);
    EXPECT_EQ(warped.warpDone, 1);

    ARMY_BTL_CHARA& placed = Make();
    const ARMY_CHARA_MOTION_REQUEST place = Request(kArmyMotionPlace, 0.0f, 0.0f, 1.0f);
    Step(placed, &place, 0.1f);
    EXPECT_FLOAT_EQ(Object(placed).fade.alpha, 0.0f);
    EXPECT_FLOAT_EQ(placed.fadeTime, 0.25f);
    UpdateArmyCharas(*data, 0.1f);  // the next frame hands the fade to the object
    EXPECT_FLOAT_EQ(Object(placed).fade.targetAlpha, 1.0f);
    placed.move.placeState = 1;
    Step(placed, &place, 0.1f);
    EXPECT_EQ(placed.move.placeState, 2);
    EXPECT_FLOAT_EQ(placed.fadeTime, 0.0f);
}

// The easing fractions reach 1 at the period and never divide by a period that is not positive:
// such a period moves a speed to its goal at once, and a move with every period 0 or negative
// keeps finite speeds.
TEST_F(ArmyCharaMoveTest, EasingPeriodsThatAreNotPositiveMoveAllTheWay) {
    struct Case {
        float t, period, rise, fall;
    };
    for (const Case& c : {Case{0.0f, 2.0f, 0.0f, 0.0f}, Case{1.0f, 2.0f, 1.0f / 3.0f, 2.0f / 3.0f},
                          Case{2.0f, 2.0f, 1.0f, 1.0f}, Case{5.0f, 2.0f, 1.0f, 1.0f}, Case{-1.0f, 2.0f, 0.0f, 0.0f},
                          Case{1.0f, 0.0f, 1.0f, 1.0f}, Case{1.0f, -0.5f, 1.0f, 1.0f}, Case{1.0f, NAN, 1.0f, 1.0f}}) {
        EXPECT_FLOAT_EQ(ArmyEaseRise(c.t, c.period), c.rise) << c.t << " " << c.period;
        EXPECT_FLOAT_EQ(ArmyEaseFall(c.t, c.period), c.fall) << c.t << " " << c.period;
    }
    for (float period : {0.0f, -1.0f}) {
        CArmyBattleGlobalParam& g = GetArmyBattleGlobalParam();
        g.SPEED_UP_TIME = g.SPEED_UP_ADD_TIME = g.SPEED_UP_ADD_STOP_TIME = period;
        g.BRAKE_STOP_TIME = g.BRAKE_ADD_STOP_TIME = period;
        ARMY_BTL_CHARA& chara = Make();
        Object(chara).rotation.y = 0.0f;  // facing its way: it accelerates at once
        ARMY_CHARA_MOTION_REQUEST r = Request(kArmyMotionMove, 0.0f, 0.0f, 10.0f);
        Step(chara, &r, 0.1f);
        EXPECT_FLOAT_EQ(chara.speed, 4.0f) << period;  // target 1 and the extra 3 at once
        r.flags[kArmyMoveStopQuick] = 1;
        Step(chara, &r, 0.1f);
        EXPECT_FLOAT_EQ(chara.speed, g.BRAKE_BASE_SPEED) << period;
        EXPECT_TRUE(std::isfinite(Object(chara).position.z)) << period;
        ReleaseArmyChara(*data, chara);
    }
}

// Above the run speed the state is run; once braking takes the speed below it the run state holds
// three more frames, then the figure walks.
TEST_F(ArmyCharaMoveTest, TheRunStateHoldsThreeFramesAfterTheSpeedDrops) {
    ARMY_BTL_CHARA& chara = Make();
    ARMY_CHARA_MOTION_REQUEST r = Request(kArmyMotionMove, 0.0f, 0.0f, 10.0f);
    r.targetSpeed = 3.0f;
    for (int i = 0; i < 60; ++i) Step(chara, &r, 1.0f / 30.0f);
    ASSERT_GT(chara.work.move.baseSpeed, GetArmyBattleGlobalParam().RUN_ACT_SPEED);
    EXPECT_EQ(chara.move.lastState, kArmyLocoRun);
    r.flags[kArmyMoveStopQuick] = 1;
    std::vector<uint32_t> states;
    int frames = 0;
    while (chara.work.move.baseSpeed > GetArmyBattleGlobalParam().RUN_ACT_SPEED && ++frames < 100)
        Step(chara, &r, 1.0f / 30.0f);
    EXPECT_EQ(chara.move.lastState, kArmyLocoRun);  // the frame that dropped below holds
    for (int i = 0; i < 4; ++i) {
        Step(chara, &r, 1.0f / 30.0f);
        states.push_back(chara.move.lastState);
    }
    EXPECT_EQ(states, (std::vector<uint32_t>{kArmyLocoRun, kArmyLocoRun, kArmyLocoWalk, kArmyLocoWalk}));
}

// Without the free-turn flag a figure moves only in its action's move window and needs a turn only
// in its turn window; the window flag holds even with free turns. A figure asked to face far away
// while it walks turns in place first; the movement lock lets it walk on instead. A stopped world
// (frame time 0) turns and eases nothing, but placing still moves.
TEST_F(ArmyCharaMoveTest, WindowsTheLockAndAStoppedWorldHoldTheFigure) {
    struct Case {
        const char* name;
        uint8_t freeTurn, obeyWindow, moveWindow, lock;
        float requestX;  // the request's x; z is 10
        bool moves;
        uint32_t state;
    };
    for (const Case& c : {Case{"free", 1, 0, 0, 0, 0.0f, true, kArmyLocoWalk},
                          Case{"no window", 0, 0, 0, 0, 0.0f, false, kArmyLocoWalk},
                          Case{"move window", 0, 0, 1, 0, 0.0f, true, kArmyLocoWalk},
                          Case{"window obeyed", 1, 1, 0, 0, 0.0f, false, kArmyLocoWalk},
                          Case{"turn first", 1, 0, 0, 0, -10.0f, false, kArmyLocoTurn},
                          Case{"locked", 1, 0, 0, 1, -10.0f, true, kArmyLocoStand}}) {
        data->charaMoveLock = c.lock;
        ARMY_BTL_CHARA& chara = Make();
        ARMY_CHARA_MOTION_REQUEST r = Request(kArmyMotionMove, c.requestX, 0.0f, 10.0f);
        r.flags[kArmyMoveFreeTurn] = c.freeTurn;
        r.flags[kArmyMoveObeyMoveWindow] = c.obeyWindow;
        chara.moveWindow = c.moveWindow;
        SetArmyCharaMotionRequest(chara, r);
        UpdateArmyCharas(*data, 1.0f / 60.0f);
        const MapObject& o = Object(chara);
        EXPECT_EQ(o.moveDelta.x != 0.0f || o.moveDelta.z != 0.0f, c.moves) << c.name;
        EXPECT_EQ(chara.move.lastState, c.state) << c.name;
        EXPECT_EQ(chara.moveWindow, 0) << c.name;  // the windows last one frame
        ReleaseArmyChara(*data, chara);
    }
    data->charaMoveLock = 0;

    ARMY_BTL_CHARA& chara = Make();
    ARMY_CHARA_MOTION_REQUEST r = Request(kArmyMotionMove, 0.0f, 0.0f, 10.0f, 2.0f);
    Step(chara, &r, 0.0f);
    EXPECT_FLOAT_EQ(Object(chara).rotation.y, 0.5f);
    EXPECT_FLOAT_EQ(chara.speed, 0.0f);
    EXPECT_FLOAT_EQ(Object(chara).position.z, 0.0f);
    const ARMY_CHARA_MOTION_REQUEST place = Request(kArmyMotionPlace, 0.0f, 0.0f, 2.0f, 1.0f);
    Step(chara, &place, 0.0f);
    EXPECT_FLOAT_EQ(Object(chara).position.z, 2.0f);
    EXPECT_FLOAT_EQ(Object(chara).rotation.y, 1.0f);
}

// The locomotion state of each frame is the player's state value, which picks the base action's
// motion: walk, run once the speed is above the run speed, stand again once placed.
TEST_F(ArmyCharaMoveTest, TheLocomotionStateReachesTheActionPlayer) {
    ARMY_BTL_CHARA& chara = Make();
    GivePlayer(chara, {"idle"});
    const EA_ACT_PLAYER* player = data->charaActions.FindPlayer(chara.actionPlayer);
    ARMY_CHARA_MOTION_REQUEST r = Request(kArmyMotionMove, 0.0f, 0.0f, 10.0f);
    r.targetSpeed = 3.0f;
    Step(chara, &r, 1.0f / 30.0f);
    EXPECT_EQ(chara.move.lastState, kArmyLocoWalk);
    EXPECT_EQ(player->variant, static_cast<int32_t>(kArmyLocoWalk));
    for (int i = 0; i < 60; ++i) Step(chara, &r, 1.0f / 30.0f);
    EXPECT_EQ(player->variant, static_cast<int32_t>(kArmyLocoRun));
    const ARMY_CHARA_MOTION_REQUEST place = Request(kArmyMotionPlace, 0.0f, 0.0f, 0.0f);
    Step(chara, &place, 1.0f / 30.0f);
    EXPECT_EQ(player->variant, static_cast<int32_t>(kArmyLocoStand));
}

// With an action player: the warp waits for its enter action before it jumps and marks itself
// done once its return action has played; a special figure asked to face far round while it stands
// plays its turn action and does not turn by itself while that plays.
TEST_F(ArmyCharaMoveTest, WarpsAndTurnsInPlacePlayTheirActions) {
    ARMY_BTL_CHARA& chara = Make(0x10);
    GivePlayer(chara, {"ワープ移動入", "ワープ移動L", "ワープ移動戻", "旋回左", "旋回右"});
    const ARMY_CHARA_MOTION_REQUEST warp = Request(kArmyMotionWarp, 9.0f, 0.0f, 9.0f, 1.0f);
    Step(chara, &warp, 1.0f / 30.0f);
    EXPECT_NE(chara.work.move.enterInstance, 0u);
    EXPECT_NE(chara.work.move.loopInstance, 0u);
    Step(chara, nullptr, 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(Object(chara).position.x, 3.0f);  // the enter action still plays
    int frames = 0;
    while (chara.motionKind == kArmyMotionWarp && ++frames < 300) Step(chara, nullptr, 1.0f / 30.0f);
    EXPECT_EQ(chara.motionKind, kArmyMotionNone);
    EXPECT_EQ(chara.warpDone, 1);
    EXPECT_FLOAT_EQ(Object(chara).position.x, 9.0f);
    EXPECT_FLOAT_EQ(Object(chara).rotation.y, 1.0f);

    ARMY_CHARA_MOTION_REQUEST face = Request(kArmyMotionMove, 0.0f, 0.0f, 0.0f, 3.0f);
    Step(chara, &face, 1.0f / 30.0f);
    const uint32_t turn = chara.move.turnInstance;
    ASSERT_NE(turn, 0u);
    EXPECT_TRUE(IsEaActSetPlaying(data->charaActions.FindPlayer(chara.actionPlayer), "旋回左"_h));
    for (int i = 0; i < 3; ++i) Step(chara, &face, 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(Object(chara).rotation.y, 1.0f);  // no model: the motion turns nothing itself
    frames = 0;
    while (chara.move.turnEnded == 0 && ++frames < 300) Step(chara, &face, 1.0f / 30.0f);
    EXPECT_EQ(chara.move.turnEnded, 1);
    // Still far from its heading, it starts the next turn action in the frame the last one ended.
    EXPECT_NE(chara.move.turnInstance, 0u);
    EXPECT_NE(chara.move.turnInstance, turn);
}

// A special figure asked to face far round while it stands plays its turn action, and while that
// plays it turns with its motion: the share of the turn its progress gives over the first 65 % of
// the motion, nothing more after that. The figure's motion is one entry of an animation player
// whose frame the test sets.
TEST_F(ArmyCharaMoveTest, ATurnActionTurnsTheFigureOverTheFirstPartOfItsMotion) {
    ASSERT_TRUE(varo::CreatePlayAnimeLists(7, 4, 8));
    varo::CreateAnimationContext(nullptr, &varo::GetPlayAnimeLists().players, nullptr);
    struct AnimationLists {
        ~AnimationLists() {
            varo::ReleaseAnimationContext();
            varo::ReleasePlayAnimeLists();
        }
    } releaseLists;
    ARMY_BTL_CHARA& chara = Make(0x10);
    GivePlayer(chara, {"旋回左", "旋回右"});
    char name[32];
    std::snprintf(name, sizeof name, "army_%08x", chara.handle);
    varo::CObject* figure = varo::CreateObjectInArea<varo::CObject>(7, name, nullptr, 0);
    ASSERT_NE(figure, nullptr);
    struct Figure {
        varo::CObject* object;
        ~Figure() {
            varo::CObject::Delete(object);
            varo::FlushPendingDeletes();
        }
    } deleteFigure{figure};
    varo::gmdCAnimation* animation = varo::FindAnimation(figure, true);
    ASSERT_NE(animation, nullptr);
    uint32_t entryHandle = 0;
    ASSERT_NE(animation->PlayAnime(&entryHandle, "turn"_h, 0, 0, 0, 0), 0u);
    auto* entry = animation->GetPlayer()->GetEntry(entryHandle);
    ASSERT_NE(entry, nullptr);
    entry->m_startFrame = 0;
    entry->m_endFrame = 100;

    Object(chara).rotation.y = 0.0f;
    const ARMY_CHARA_MOTION_REQUEST face = Request(kArmyMotionMove, 0.0f, 0.0f, 0.0f, 2.0f);
    Step(chara, &face, 1.0f / 120.0f);
    ASSERT_NE(chara.move.turnInstance, 0u);
    EXPECT_FLOAT_EQ(Object(chara).rotation.y, 0.0f);  // the frame it starts turns nothing yet
    // Left from 0: it turns from a quarter turn on to 2, the motion itself showing the rest.
    const float total = 2.0f - kArmyMovePi / 2;
    struct Case {
        float frame, share;
    };
    for (const Case& c : {Case{13.0f, 0.2f}, Case{39.0f, 0.6f}, Case{65.0f, 0.6f}, Case{90.0f, 0.6f}}) {
        entry->m_frame = c.frame;
        Step(chara, &face, 1.0f / 120.0f);
        ASSERT_TRUE(IsEaActPlaying(data->charaActions.FindPlayer(chara.actionPlayer), chara.move.turnInstance))
            << c.frame;
        EXPECT_NEAR(Object(chara).rotation.y, total * c.share, 1e-4f) << c.frame;
        EXPECT_FLOAT_EQ(Object(chara).moveDelta.x + Object(chara).moveDelta.z, 0.0f) << c.frame;
    }
}

// A blown figure rises on its launch, falls once gravity has spent it and lands on the ground
// under it (not below), where its death starts at once, long before the blow's 10 s run out;
// blown off the ground's edge it falls on and only the timer ends its flight.
TEST_F(ArmyCharaMoveTest, ABlownFigureFallsAndLandsOnTheGround) {
    using namespace plat::physics;
    varo::PhysXInitDesc desc;
    desc.areaId = 10;
    desc.threadCount = 1;
    ASSERT_TRUE(varo::PhysXManager::Init(desc));
    varo::PhysXManager* record = &varo::GetPhysXManagerRecord();
    varo::SetPhysicsManager(record);
    Material* material = varo::CreatePhysXMaterial(0.5f, 0.5f, 0.0f);
    RigidStatic* ground = RigidStatic::Create(Pose{{0.0f, -0.5f, 0.0f}});
    ground->CreateShape(Geometry::Box({6.0f, 0.5f, 6.0f}), *material, 0x0B)->SetQueryFilterData({0x100});
    record->scene->AddActor(*ground);

    struct Case {
        const char* name;
        float vx, vy;
        bool lands;  // on the ground, before the timer
    };
    for (const Case& c : {Case{"launched up", 1.0f, 4.0f, true}, Case{"flat", 1.0f, 0.0f, true},
                          Case{"off the edge", 40.0f, 2.0f, false}}) {
        ARMY_BTL_CHARA& chara = Make();
        GivePlayer(chara, {"吹っ飛び弱", "吹っ飛び強", "死"});
        ARMY_CHARA_MOTION_REQUEST blow;
        blow.kind = kArmyMotionLeave;
        blow.vector[0] = c.vx;
        blow.vector[1] = c.vy;
        float top = 0.0f;
        int frames = 0;
        const ARMY_CHARA_MOTION_REQUEST* request = &blow;
        while (chara.work.subState != 2 && frames < 400) {
            Step(chara, request, 0.05f);
            request = nullptr;
            ++frames;
            top = std::fmax(top, Object(chara).position.y);
            if (c.lands) EXPECT_GE(Object(chara).position.y, -1e-3f) << c.name << " frame " << frames;
        }
        EXPECT_EQ(chara.work.subState, 2) << c.name;
        if (c.lands) {
            EXPECT_NEAR(Object(chara).position.y, 0.0f, 1e-3f) << c.name;
            EXPECT_GT(chara.blowTimer, 8.0f) << c.name;
        } else {
            EXPECT_LT(Object(chara).position.y, -10.0f) << c.name;
            EXPECT_LE(chara.blowTimer, 0.0f) << c.name;
        }
        EXPECT_GE(top, 0.7f * c.vy * c.vy / (2.0f * 9.8f)) << c.name;  // near the launch's apex
        ReleaseArmyChara(*data, chara);
    }

    ground->Release();
    material->Release();
    varo::SetPhysicsManager(nullptr);
    varo::PhysXManager::Term();
}

}  // namespace
}  // namespace vesk
