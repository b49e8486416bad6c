// The menu character: its generated object names, the fade and move arithmetic, its field object
// made, kept and released by model requests and visibility, the motion, face and next-action
// requests taken by the update, the action rows it applies, and the two add forms.
#include "game/menu/kingdom/kingdom_menu_chara3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_lookup.h"
#include "engine/object/component_type.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/pipeline/screen_fade.h"
#include "game/chara/action/chara_act_param.h"
#include "game/data/kingdom/kingdom_chara_action_config.h"
#include "game/scene/view_mode_table.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

TEST(KingdomMenuCharaName, TheCounterSkipsZeroAfter65535) {
    char name[32];
    // The counter holds the last number used, so starting from 65534 the next name gets 65535. The
    // one after would be 0, which is passed over for 1.
    ResetKingdomMenuCharaNameCounter(65534);
    NextKingdomMenuCharaName(name, sizeof name);
    EXPECT_STREQ(name, "menu_chara_mdl_65535");
    NextKingdomMenuCharaName(name, sizeof name);
    EXPECT_STREQ(name, "menu_chara_mdl_00001");
    // The counter is shared by the whole program. Putting it back to its start keeps this test
    // from shifting the names that others expect.
    ResetKingdomMenuCharaNameCounter();
}

TEST(KingdomMenuCharaFade, AFadeOutRunsToZeroAndAFadeInToOne) {
    float duration = 0.5f, timer = 0.5f;
    // Duration and timer are both changed by the call. The timer runs down from 0.5 to 0.25, and a
    // fade out returns the part left, 0.25 / 0.5 = 0.5.
    EXPECT_FLOAT_EQ(StepKingdomCharaFade(duration, timer, 0.25f, false), 0.5f);
    // Only 0.25 is left, so a step of 0.3 overshoots. The result is held at 0 and the duration is
    // cleared, which marks the fade as ended.
    EXPECT_FLOAT_EQ(StepKingdomCharaFade(duration, timer, 0.3f, false), 0.0f);
    EXPECT_EQ(duration, 0.0f);
    // A negative result means that no fade is running, so a caller must not use it as an opacity.
    // Zero is a real value, the end of a fade out.
    EXPECT_LT(StepKingdomCharaFade(duration, timer, 0.1f, false), 0.0f) << "ended: no fade runs";
    duration = timer = 1.0f;
    // A fade in returns the part that has passed: 1 - 0.75 / 1.0 = 0.25.
    EXPECT_FLOAT_EQ(StepKingdomCharaFade(duration, timer, 0.25f, true), 0.25f);
    EXPECT_FLOAT_EQ(StepKingdomCharaFade(duration, timer, 1.0f, true), 1.0f);
}

TEST(KingdomMenuCharaMove, SineEaseAndTheLastFrameLandsOnTheTarget) {
    KingdomCharaMove move;
    move.from = {0.0f, 0.0f, 0.0f, 0.0f};
    move.to = {10.0f, -4.0f, 2.0f, 1.0f};
    move.duration = move.remaining = 1.0f;
    move.easing = 1;
    move.active = 1;
    // Half of the time has passed, so the eased factor is sin(π/4), about 0.707. That puts x near
    // 7.07 and y near -2.83, where a linear move would give 5 and -2.
    const float t = std::sin(0.5f * std::numbers::pi_v<float> * 0.5f);
    KingdomCharaPlace p = StepKingdomCharaMove(move, 0.5f);
    EXPECT_NEAR(p.x, 10.0f * t, 1e-4f);
    EXPECT_NEAR(p.y, -4.0f * t, 1e-4f);
    EXPECT_NEAR(p.yaw, t, 1e-4f);
    // Half a second is left and the step is 0.7. The last step returns the target itself and not
    // an interpolated value, so the checks can ask for exact equality. It also clears the active
    // flag.
    p = StepKingdomCharaMove(move, 0.7f);
    EXPECT_EQ(p.x, 10.0f);
    EXPECT_EQ(p.y, -4.0f);
    EXPECT_EQ(p.z, 2.0f);
    EXPECT_EQ(move.active, 0);

    move.easing = 0;
    // Landing cleared the flag, so it has to be set again before the same move can be reused. A
    // quarter of the two seconds gives 10 × 0.25 = 2.5.
    move.active = 1;
    move.duration = move.remaining = 2.0f;
    EXPECT_NEAR(StepKingdomCharaMove(move, 0.5f).x, 2.5f, 1e-4f) << "linear";
    move.active = 1;
    // With a duration of zero there is no fraction to work out. The move must give the target in
    // its first step and end, without dividing by the duration.
    move.duration = move.remaining = 0.0f;
    EXPECT_EQ(StepKingdomCharaMove(move, 0.016f).x, 10.0f) << "no time: it lands at once";
    EXPECT_EQ(move.active, 0);
}

class KingdomMenuChara3DTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ObjectSystemTest::SetUp();
        // A later test creates a component by its class hash and fetches a seam. If startup does
        // not report kOk, the set-up stops here.
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        world = std::make_unique<CScnGameWorld>();
        // The current world is a program-wide pointer. The earlier one is kept so that TearDown
        // can put it back.
        previousWorld = GetScnGameWorld();
        SetScnGameWorld(world.get());
        ResetKingdomMenuCharaNameCounter();

        // This row fills nearly every request: a motion with its loop flag, a face with weight 0.5
        // held for 2 seconds, a next action after 2 seconds and a move. The third of values10to12,
        // the lip time, stays zero, which the tests read as a request to clear the lips.
        actions[0] = {};
        actions[0].id = "act_wave"_h;
        actions[0].hash4 = "chara_a"_h;
        actions[0].value5 = 3.0f;
        actions[0].hash7 = "wave"_h;
        actions[0].flag8 = 1;
        actions[0].hash9 = "SMILE"_h;
        actions[0].values10to12[0] = 0.5f;
        actions[0].values10to12[1] = 2.0f;
        actions[0].hash13 = "act_rest"_h;
        actions[0].value14 = 2.0f;
        actions[0].hash15 = "mv_walk"_h;
        // The follow-up row is the opposite case: it has no motion, so flag6 supplies the loop
        // flag, and it has a lip time of 1.5.
        actions[1] = {};
        actions[1].id = "act_rest"_h;
        actions[1].hash4 = "chara_b"_h;
        actions[1].flag6 = 1;
        actions[1].values10to12[2] = 1.5f;
        places[0] = {};
        places[0].id = "pos_a"_h;
        places[1] = {};
        places[1].id = "pos_b"_h;
        // The first three numbers of a place are its position and the fourth is its yaw, so
        // "pos_b" lies 4 along x with a yaw of 1.
        places[1].vector[0] = 4.0f;
        places[1].vector[3] = 1.0f;
        // Start and target are named by place id, followed by a duration of one second and easing
        // 1, the sine ease.
        moves[0] = {"mv_walk"_h, "pos_a"_h, "pos_b"_h, 1.0f, 1};
        auto& table = Table();
        table.m_actions.Init(actions, 2);
        // The rows are written in reading order and not by hash, so each list is sorted before
        // anything looks up an id in it.
        table.m_actions.SortOnce();
        table.m_positions.Init(places, 2);
        table.m_positions.SortOnce();
        table.m_moves.Init(moves, 1);
        table.m_moves.SortOnce();
        table.MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        // Hiding the character only records the wish; the step after it releases the field object.
        // Both must come while the world is still set, since the object belongs to that world's
        // manager.
        chara.SetView(false, false);
        chara.Step(0.0f);
        Table().ClearLists();
        // The earlier world goes back before this one is destroyed, so the program-wide pointer
        // does not refer to a dead world.
        SetScnGameWorld(previousWorld);
        world.reset();
        ObjectSystemTest::TearDown();
    }
    GDSKingdomCharaActionConfig& Table() {
        return *data.Root().GetTable<GDSKingdomCharaActionConfig>(GameDataSlot::KingdomCharaActionConfig);
    }
    // The object is looked up by handle on each call and not kept, because a new model replaces
    // it. After a release the result is null, so a test that keeps the pointer across a step may
    // hold a dead object.
    MapObject* Object() { return world->GetMapObjects().FindMapObjectByHandle(chara.m_objectHandle); }
    // Visible with `model`, its field object made and loaded.
    void StandLoaded(uint32_t model) {
        KingdomCharaSetup setup;
        setup.model = model;
        chara.SetSetup(setup);
        chara.SetView(true, false);
        // This step makes the object, which starts in the requested load state. Only after that is
        // there something for Loaded to mark as done.
        chara.Step(0.016f);
        Loaded();
    }
    // The field object as the character builder leaves it once done, with no model to pose.
    void Loaded() {
        MapObject* object = Object();
        ASSERT_NE(object, nullptr);
        // No character builder runs in these tests, so the load state is set by hand. Until it is,
        // the character is not ready and its motion, face and lip requests stay waiting.
        object->loadState = kMapObjectLoadNone;
    }

    test::PlayDataRootFixture data;
    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previousWorld = nullptr;
    CKingdomMenuChara3D chara;
    KingdomCharaActionRecord actions[2];
    KingdomCharaPosRecord places[2];
    KingdomCharaMoveRecord moves[1];
};

TEST_F(KingdomMenuChara3DTest, AModelRequestMakesOneObjectAndVisibilityReleasesIt) {
    KingdomCharaSetup setup;
    setup.model = "chara_a"_h;
    chara.SetSetup(setup);
    // The model request is kept while the character is hidden, so it needs no repeating once
    // SetView makes it visible.
    chara.Step(0.016f);
    EXPECT_EQ(chara.m_objectHandle, 0u) << "nothing is shown until visible";
    chara.SetView(true, false);
    chara.Step(0.016f);
    const uint32_t first = chara.m_objectHandle;
    ASSERT_NE(Object(), nullptr);
    EXPECT_STREQ(Object()->name, "menu_chara_mdl_00001");
    EXPECT_EQ(Object()->loadState, kMapObjectLoadRequested);
    EXPECT_EQ(chara.m_current.model, static_cast<uint32_t>("chara_a"_h));
    EXPECT_FALSE(chara.IsReady()) << "still loading";

    chara.SetSetup(setup);  // the same model again: nothing
    chara.Step(0.016f);
    EXPECT_EQ(chara.m_objectHandle, first);
    setup.model = "chara_b"_h;
    chara.SetSetup(setup);
    chara.Step(0.016f);
    // A different model gets a new object with the next generated name, and the old one is removed
    // in the same step, so two models do not stand in the field together.
    EXPECT_NE(chara.m_objectHandle, first);
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(first), nullptr) << "the first one went";
    EXPECT_STREQ(Object()->name, "menu_chara_mdl_00002");

    chara.SetView(false, false);
    chara.Step(0.016f);
    // Hiding clears the handle as well as the object. The current model also goes back to 0, so
    // what is recorded as shown matches the empty field.
    EXPECT_EQ(chara.m_objectHandle, 0u);
    EXPECT_EQ(chara.m_current.model, 0u) << "the current block is back to its start";
}

TEST_F(KingdomMenuChara3DTest, MotionFaceAndMouthRequestsAreTakenOnceLoaded) {
    StandLoaded("chara_a"_h);
    ASSERT_TRUE(chara.IsReady());

    chara.SetMotion({"bow"_h, 0, 0, 2.0f, 0.2f, 1, 0, 0});
    // A face of 0 is refused and reported as false. The accepted call gives the hold time first
    // and the weight second, so this face stays for 0.5 seconds at weight 0.8.
    EXPECT_FALSE(chara.SetFacial(0, 1.0f, 1.0f));
    EXPECT_TRUE(chara.SetFacial("SMILE"_h, 0.5f, 0.8f));
    chara.SetLipTime(true, 1.25f);
    // The setters only fill the request block. This step moves the values to the current block and
    // applies them to the object.
    chara.Step(0.016f);
    EXPECT_EQ(chara.m_current.motion, static_cast<uint32_t>("bow"_h));
    EXPECT_EQ(chara.m_current.followUp, CKingdomMenuChara3D::kIdleMotion) << "a motion that does not loop";
    // A request that was taken is emptied, the motion to 0 and param2 to -1. Otherwise the next
    // step would start the same motion over again.
    EXPECT_EQ(chara.m_request.motion, 0u);
    EXPECT_EQ(chara.m_request.param2, -1.0f);
    // Without a model that has the motion, the idle motion is what plays.
    EXPECT_EQ(Object()->motions.GetEntries()[0].halves[0].motion, CKingdomMenuChara3D::kIdleMotion);
    EXPECT_EQ(Object()->facial.expression, static_cast<uint32_t>("SMILE"_h));
    EXPECT_FLOAT_EQ(Object()->facial.weight, 0.8f);
    // A lip time that is switched on gives mode 3 with the time kept beside it; switching it off
    // further down gives mode 0.
    EXPECT_EQ(chara.m_current.lipMode, 3);
    EXPECT_FLOAT_EQ(chara.m_current.lipTime, 1.25f);

    // The face holds for its time, then goes back to normal.
    chara.Step(0.3f);
    EXPECT_EQ(Object()->facial.expression, static_cast<uint32_t>("SMILE"_h));
    // Two steps of 0.3 make at least 0.6 seconds, past the hold of 0.5, while the first alone was
    // still inside it. The face then returns to normal without a new request.
    chara.Step(0.3f);
    EXPECT_EQ(Object()->facial.expression, static_cast<uint32_t>("NORMAL"_h));

    chara.SetMotion({"dance"_h, 0, 0, 0.0f, -1.0f, 0, 0, 1});
    chara.SetLipTime(false, 0.0f);
    chara.Step(0.016f);
    EXPECT_EQ(chara.m_current.followUp, 0u) << "a looping motion has no follow-up";
    EXPECT_EQ(chara.m_current.lipMode, 0);
}

TEST_F(KingdomMenuChara3DTest, AnActionRowWritesItsRequestsAndItsNextActionFollows) {
    // An unknown id returns false and leaves the request block as it was, so a wrong id cannot
    // clear or half fill it.
    EXPECT_FALSE(chara.SetChara("act_none"_h));
    EXPECT_EQ(chara.m_request.model, 0u);
    // Applying a row only writes requests. The checks that follow read m_request before any step,
    // because a step would take the values over and empty them.
    ASSERT_TRUE(chara.SetChara("act_wave"_h));
    EXPECT_EQ(chara.m_request.model, static_cast<uint32_t>("chara_a"_h));
    EXPECT_EQ(chara.m_request.motion, static_cast<uint32_t>("wave"_h));
    EXPECT_EQ(chara.m_request.loop, 1) << "the motion's loop flag";
    EXPECT_FLOAT_EQ(chara.m_request.param1, 3.0f);
    EXPECT_EQ(chara.m_request.facial, static_cast<uint32_t>("SMILE"_h));
    EXPECT_FLOAT_EQ(chara.m_request.facialHold, 2.0f);
    EXPECT_FLOAT_EQ(chara.m_request.facialWeight, 0.5f);
    EXPECT_EQ(chara.m_request.lip, CKingdomMenuChara3D::kLipClear) << "no lip time";
    EXPECT_FLOAT_EQ(chara.m_request.lipTime, 0.3f);
    EXPECT_EQ(chara.m_request.nextAction, static_cast<uint32_t>("act_rest"_h));
    // The row names a move, the move names two places, and both are already resolved here into
    // coordinates. Only the target is checked, x = 4 from "pos_b".
    ASSERT_EQ(chara.m_request.move.active, 1);
    EXPECT_EQ(chara.m_request.move.to.x, 4.0f);
    EXPECT_EQ(chara.m_request.move.easing, 1);
    const float* place = CKingdomMenuChara3D::GetActionPosition("pos_b"_h);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place[3], 1.0f);
    // An unknown place gives null and not a default position, so a caller has to check before
    // reading the four numbers.
    EXPECT_EQ(CKingdomMenuChara3D::GetActionPosition("pos_none"_h), nullptr);

    chara.SetView(true, false);
    chara.Step(0.016f);  // the object is made and loads
    Loaded();
    chara.Step(0.1f);  // requests taken; the move starts
    EXPECT_EQ(chara.m_current.nextAction, static_cast<uint32_t>("act_rest"_h));
    // Six steps of 0.2 add 1.2 seconds to the 0.1 before. That is enough for the move of one
    // second to land but short of the two seconds the next action waits for.
    for (int i = 0; i < 6; ++i) chara.Step(0.2f);
    EXPECT_EQ(chara.m_position.x, 4.0f) << "the move landed";
    EXPECT_EQ(chara.m_yaw, 1.0f);
    EXPECT_EQ(chara.m_request.model, 0u) << "the next action waits for its delay";
    // Another 1.2 seconds bring the time to about 2.5, past the delay of two, so "act_rest" is
    // applied within this loop.
    for (int i = 0; i < 6; ++i) chara.Step(0.2f);
    // The next action came after its delay: its model is made, its object loads and its other
    // requests wait for it.
    EXPECT_EQ(chara.m_current.model, static_cast<uint32_t>("chara_b"_h));
    EXPECT_STREQ(Object()->name, "menu_chara_mdl_00002");
    // The new object is still loading, so the lip request has not been taken. The row's lip time
    // of 1.5 makes it kLipApply, where the zero of "act_wave" gave kLipClear.
    EXPECT_EQ(chara.m_request.lip, CKingdomMenuChara3D::kLipApply);
    EXPECT_FLOAT_EQ(chara.m_request.lipTime, 1.5f);
    EXPECT_EQ(chara.m_request.loop, 1) << "no motion: the idle loop flag";

    actions[0].hash7 = 0;  // selectors: the first row in table order with both
    // The row is changed in place after the table was set up, and the lookup below finds the new
    // selectors. The table therefore reads the fixture's own array, which must stay alive until
    // the lists are cleared.
    actions[0].key = "rcp"_h;
    actions[0].secondKey = 2;
    EXPECT_TRUE(chara.SetCharaBySelectors("rcp"_h, 2));
    // Both selectors have to match: the key is right, but 1 is not the row's second key of 2.
    EXPECT_FALSE(chara.SetCharaBySelectors("rcp"_h, 1));
}

TEST_F(KingdomMenuChara3DTest, AMoveWithoutTimeSnapsToItsTarget) {
    StandLoaded("chara_a"_h);
    // The arguments are the start, the target, the duration and the easing. With no duration one
    // small step reaches the target exactly, and the start is not seen.
    chara.SetMove({0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f, 0.5f}, 0.0f, 0);
    chara.Step(0.016f);
    EXPECT_EQ(chara.m_position.x, 1.0f);
    EXPECT_EQ(chara.m_position.z, 3.0f);
    EXPECT_EQ(chara.m_yaw, 0.5f);
    EXPECT_EQ(chara.m_current.move.active, 0);
}

// The view: asked for, the field is captured with the fades marked for the capture's frame; the
// next update switches the field into the view, locks every character-state action (the menus'
// view-mode entry on with no bits) and raises the pipeline's menu-view flag; no longer asked
// for, all of it is given back.
TEST_F(KingdomMenuChara3DTest, TheViewStartsThenShowsAndEndsWhenNoLongerAskedFor) {
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    // The pipeline is shared by the whole program. The values this test overwrites are kept, so
    // they can be put back for the tests that follow.
    const uint8_t capture = pipeline.m_captureRequest;
    const uint32_t frame = pipeline.m_frameCount;
    // A frame count of 41 makes the expected mark easy to tell: both fades are marked with 42, the
    // frame after the current one.
    pipeline.m_frameCount = 41;
    chara.SetView(true, true);
    chara.Step(0.016f);
    EXPECT_EQ(chara.m_viewState, CKingdomMenuChara3D::kViewStarting);
    EXPECT_EQ(pipeline.m_captureRequest, 2) << "the field is captured for the view";
    EXPECT_EQ(varo::GetFadeFrameMarks().marks[0], 42);
    EXPECT_EQ(varo::GetFadeFrameMarks().marks[1], 42);
    EXPECT_EQ(pipeline.m_menuView, 0) << "not yet switched";
    // The pipeline's earlier values go back before the second step, so that step no longer sees
    // the request and frame count of the first. The view is still in its starting state and the
    // step completes it.
    pipeline.m_captureRequest = capture;
    pipeline.m_frameCount = frame;
    chara.Step(0.016f);
    EXPECT_TRUE(chara.IsViewShown());
    EXPECT_EQ(pipeline.m_menuView, 1);
    EXPECT_EQ(GetViewMode(kViewModeMenu).on, 1) << "character-state actions locked";
    EXPECT_EQ(GetViewMode(kViewModeMenu).bits, 0u);
    // The character stays visible and only the view is withdrawn. The flag and the lock must go
    // off together, since a lock left on would block character actions after the view has ended.
    chara.SetView(true, false);
    chara.Step(0.016f);
    EXPECT_EQ(chara.m_viewState, CKingdomMenuChara3D::kViewNone);
    EXPECT_EQ(pipeline.m_menuView, 0);
    EXPECT_EQ(GetViewMode(kViewModeMenu).on, 0) << "the lock taken off";
    // Asked for and withdrawn before it showed: nothing was switched, nothing to give back.
    chara.SetView(true, true);
    chara.Step(0.016f);
    // The view is withdrawn while it is still starting. The state goes straight back to none, and
    // the menu-view flag, which was not raised yet, stays at 0.
    chara.SetView(true, false);
    chara.Step(0.016f);
    EXPECT_EQ(chara.m_viewState, CKingdomMenuChara3D::kViewNone);
    EXPECT_EQ(pipeline.m_menuView, 0);
    pipeline.m_captureRequest = capture;
    chara.SetView(false, true);
    // Visibility wins over the view request in the setter itself, so no step is needed before this
    // check.
    EXPECT_EQ(chara.m_view3D, 0) << "no view while not visible";
}

// The first pose of a loaded menu character: its action parameters leave attack mode and take
// the menu pose state.
TEST_F(KingdomMenuChara3DTest, TheFirstPoseTakesTheActionParametersOutOfAttackModeIntoTheMenuPose) {
    // The first pose is reached through the seam and not through the character class, so the test
    // depends on an implementation being registered at startup.
    const IKingdomMenuCharaModel* field = Seam<IKingdomMenuCharaModel>::Get();
    ASSERT_NE(field, nullptr);
    varo::CObject* model = Make("menu_pose_model");
    ASSERT_NE(model, nullptr);
    auto* param = dynamic_cast<CCharaActParam*>(varo::CreateRegisteredObject(model, 7, "CCharaActParam"_h));
    ASSERT_NE(param, nullptr);
    // Attack mode is switched on first; otherwise a call that did nothing could pass the check
    // that it is off.
    param->m_isAttackMode = true;
    field->PrepareFirstPose(model);
    EXPECT_FALSE(param->m_isAttackMode);
    EXPECT_EQ(param->m_menuPoseState, 1);
    field->PrepareFirstPose(nullptr);  // no model: nothing
}

TEST_F(KingdomMenuChara3DTest, AddMakesANewComponentEachTimeAndFindTakesTheFirst) {
    varo::CObject* root = Make("rootObject");
    varo::CObject* host = Make("chara_host", root, 0);
    // Without a host there is nothing to attach to, and the call returns null.
    EXPECT_EQ(GetOrAddKingdomMenuChara3D(nullptr), nullptr);
    CKingdomMenuChara3D* a = AddKingdomMenuChara3D(host);
    ASSERT_NE(a, nullptr);
    CKingdomMenuChara3D* b = AddKingdomMenuChara3D(host);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // Which of the two comes first in the host's list is left open. The test takes whichever is
    // found and works out the other from it.
    CKingdomMenuChara3D* found = varo::FindComponent<CKingdomMenuChara3D>(host);
    EXPECT_TRUE(found == a || found == b);
    // The get-or-add form returns the component that is already there, where the plain add form
    // made a second one on the same host.
    EXPECT_EQ(GetOrAddKingdomMenuChara3D(host), found) << "the one it has";
    // The first in list order: removing it makes the other the one found.
    host->RemoveProperty(found);
    CKingdomMenuChara3D* other = found == a ? b : a;
    EXPECT_EQ(varo::FindComponent<CKingdomMenuChara3D>(host), other);

    // An added character is updated by its type's phase 0x2 walk: it makes its model's object.
    KingdomCharaSetup setup;
    setup.model = "chara_a"_h;
    other->SetSetup(setup);
    other->SetView(true, false);
    other->SetEnable(true);
    // The component is reached through its type's phase walk and not by calling Step. This covers
    // the registration of the update as well as its work.
    CKingdomMenuChara3D::StaticComponentType()->RunPhase(varo::kPhase02);
    // The handle is copied out because the component is removed next, and it must not be read
    // after that. The copy is enough to ask the manager whether the object is gone.
    const uint32_t made = other->m_objectHandle;
    EXPECT_NE(world->GetMapObjects().FindMapObjectByHandle(made), nullptr);
    host->RemoveProperty(other);  // detached: its object goes with it
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(made), nullptr);

    // The creator in given memory allocates nothing and keeps the allocator id it was given.
    const uint32_t before = m_alloc.LiveBlocks();
    // The buffer has the exact size of the class and 16-byte alignment, since an object is built
    // directly in it.
    alignas(16) unsigned char block[sizeof(CKingdomMenuChara3D)];
    varo::CProperty* placed = CKingdomMenuChara3D::Create(0x80 | kArea, block, nullptr, nullptr);
    // The returned pointer must be the start of the block, which shows that the creator built the
    // object there and not in memory of its own.
    ASSERT_EQ(static_cast<void*>(placed), static_cast<void*>(block));
    EXPECT_EQ(placed->GetMemHandle(), 0x80 | kArea);
    // The live block count is unchanged, so neither the object nor anything its constructor set up
    // came from this allocator.
    EXPECT_EQ(m_alloc.LiveBlocks(), before);
    // The block is stack memory, so the destructor is called by hand and there is nothing to free.
    // Deleting the pointer would hand the allocator memory it did not give out.
    placed->~CProperty();
}

}  // namespace
}  // namespace vesk
