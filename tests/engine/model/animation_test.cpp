// The animation component through the engine's own frames: motions played on a model sample
// into its pose (inline, on the job batch and on the component's own job), layers blend by
// weight, cross-fades start from the old pose, root motion leaves the pose, time holds and ramps,
// the owner hears of motion changes and of the events a motion crosses, a player shared by two
// objects of one name outlives the first of them, and the non-bone channel evaluators.
#include "engine/model/anime/animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <vector>

#include "engine/file/res_pack.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/anime_targets.h"
#include "engine/model/anime/motion_sampling.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/res_mot_event.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/object/shared_job_queues.h"
#include "engine/runtime/frame_clock.h"
#include "engine/runtime/job_manager.h"
#include "engine/runtime/thread_utility.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/pack_writer.h"
#include "tests/support/peek/engine/model/anime/animation_peek.h"
#include "tools/assetwriter/anime_writer.h"
#include "tools/cfgwriter/writer.h"

namespace varo::test {
namespace {

using assetwriter::AnimeCurve;
using assetwriter::AnimeMotion;

// A curve of one float component through (frame, value) keys.
AnimeCurve Curve(uint8_t kind, std::vector<std::pair<uint16_t, double>> keys) {
    // Each key holds a single component, so the times and keys vectors stay the same length, one
    // entry per pair. Nothing here sorts the pairs; callers list them by rising frame. The
    // remaining fields keep the defaults of AnimeCurve, and a caller that needs another width or
    // subIndex sets it on the result.
    AnimeCurve c;
    c.kind = kind;
    for (auto& [t, v] : keys) {
        c.times.push_back(t);
        c.keys.push_back({v});
    }
    return c;
}

// What the owner object hears: motion changes and motion events.
class EventLog final : public CProperty {
public:
    EventLog() { m_receivesMessages = 1; }
    // The argument block has two layouts. The change and exit messages pass an array of pointers
    // to the values, while a motion event passes an array of ParamValue. A change message and a
    // motion event can both have a count of 4, so the hash is tested first, and motion events are
    // then known by the object's message argument, since their hash is the event's own name. The
    // result is false on every path.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void*) override {
        if (hash == "gmdCObjectOnMotion"_h && count == 4) {
            void** args = static_cast<void**>(argument);
            started.push_back(*static_cast<uint32_t*>(args[0]));
        } else if (hash == "gmdCObjectExitMotion"_h && count == 1) {
            exited.push_back(*static_cast<uint16_t*>(static_cast<void**>(argument)[0]));
        } else if (count == 4 && GetObject() != nullptr && GetObject()->GetMessageArgument() == int32_t("MotEvent"_h)) {
            const ParamValue* args = static_cast<const ParamValue*>(argument);
            const float* times = static_cast<const float*>(args[2].GetPointer());
            // In the float block behind args[2], element 0 is the current position and element 4
            // the previous one, both as fractions of the motion's length. The count of args[0] is
            // the number of parameters the event carries.
            events.push_back({hash, args[1].GetInt() == int32_t("walk"_h), times[0], times[4], args[0].m_count});
        }
        return false;
    }
    // One delivered motion event. Its position interval runs from previous to current, and a
    // previous greater than current means that the motion wrapped within the step.
    struct Seen {
        uint32_t hash;
        bool walk;
        float current, previous;
        uint32_t params;
    };
    std::vector<uint32_t> started;
    std::vector<uint16_t> exited;
    std::vector<Seen> events;
};

// Fixture with one hand-made motion file and the shared lists the component works on. The motions
// run at 30 frames per second and the curves are linear or constant, so expected values can be
// worked out by hand: after n default frames "lift" has the arm at y = n / 10 and "walk" has the
// root at x = n / 10.
class AnimationTest : public CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        ASSERT_NE(MakeObject("scene"), nullptr);  // the root every figure hangs under
        ASSERT_TRUE(CreatePlayAnimeLists(kArea, 8, 64));
        const uint32_t caps[4] = {16, 16, 16, 16};
        ASSERT_TRUE(GetShareObjAnimeListManager().Init(kArea, 16, caps, 16, 16));
        // The context takes pointers into the two lists created just above, so they have to exist
        // first, and TearDown releases the context before them.
        CreateAnimationContext(nullptr, &GetPlayAnimeLists().players, &GetShareObjAnimeListManager().GetLists());
        // With posts off and no batch queue set up, the evaluation runs inline within the frame,
        // so a test can read the pose as soon as RunFrame returns. The job path test turns posts
        // on for its worker cases.
        SetAnimationJobPostsEnabled(false);

        assetwriter::AnimeSpec spec;
        // The names match bones of the sample model, where the tests read root as pose index 0,
        // arm as 1 and head as 2.
        spec.targets = {"root", "arm", "head"};
        // Kind 11 drives translation y here and kind 10 translation x. "lift" takes the arm from 0
        // to 3 in 30 frames, "drop" holds it at -1, and "walk" moves the root along x and leaves
        // the arm alone.
        spec.motions.push_back(AnimeMotion{.name = "lift", .start = 0, .end = 30, .rate = 30,
                                           .tracks = {{"arm", {Curve(11, {{0, 0.0}, {30, 3.0}})}}}});
        spec.motions.push_back(AnimeMotion{.name = "drop", .start = 0, .end = 30, .rate = 30,
                                           .tracks = {{"arm", {Curve(11, {{0, -1.0}, {30, -1.0}})}}}});
        spec.motions.push_back(AnimeMotion{.name = "walk", .start = 0, .end = 30, .rate = 30,
                                           .tracks = {{"root", {Curve(10, {{0, 0.0}, {30, 3.0}})}}}});
        m_animeImage = assetwriter::WriteAnime(spec).Emit(false);
        // kAreaNotOwned leaves the bytes with m_animeImage, so that vector must stay unchanged for
        // as long as m_anime is set up.
        ASSERT_TRUE(m_anime.Setup(kAreaNotOwned, m_animeImage.data(), static_cast<uint32_t>(m_animeImage.size())));
        m_anime.SetNameHash("figure.q7mt"_h);
    }
    void TearDown() override {
        // Objects go first, because their components refer to the players, the lists and the
        // resources released below. The flush carries out the pending deletes before any of those
        // disappear.
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        // Only tests that build an event file set m_events. It was made by placement new in kArea,
        // so it is released, destroyed and freed by hand in that order.
        if (m_events != nullptr) {
            m_events->Release();
            m_events->~CResMotEvent();
            FreeToAllocator(m_events, kArea);
        }
        GetAnimationJobQueue().Term();
        SetAnimationJobPostsEnabled(true);
        ReleaseAnimationContext();
        ReleasePlayAnimeLists();
        GetShareObjAnimeListManager().Term();
        m_anime.Release();
        CustomParamTest::TearDown();
    }

    // A model object with its model component, its animation component and the test motions.
    gmdCAnimation* Figure(const char* name = "figure", CModelObject** out = nullptr) {
        CModelObject* object = MakeModel(name);
        gmdCAnimation* anime = FindAnimation(object, true);
        // This function returns a value, and the ASSERT macros need a void function, so the check
        // is an EXPECT followed by a null return.
        EXPECT_NE(anime, nullptr);
        if (anime == nullptr) return nullptr;
        // The motions go to slot 0 under the resource's own name hash. Because they are registered
        // here, a later PlayAnime resolves at once instead of waiting for a file.
        EXPECT_TRUE(anime->RegisterAnimeResource(0, &m_anime, 0, m_anime.GetNameHash()));
        if (out != nullptr) *out = object;
        return anime;
    }
    // Reads bone 1 without checking the pose pointer, so at least one evaluation must have run on
    // the model before the call.
    static float ArmY(gmdCAnimation* a) {
        return a->GetOwnerObject()->GetModel().GetLocalPose()[1].translation.y;
    }
    static PLAY_MANAGE_INFO* Entry(gmdCAnimation* a, uint32_t handle) { return a->GetPlayer()->GetEntry(handle); }
    // The default step equals one motion frame at 30 frames per second, so Frames(10) advances a
    // playing motion by ten frames.
    static void Frames(int count, float seconds = 1.0f / 30.0f) {
        for (int i = 0; i < count; ++i) RunFrame(seconds);
    }

    // Frame memory for the job batch's queue nodes.
    AllocatorTableScope m_frameScope{{{kArea, &m_heap}, {ParallelJobQueue::kNodeAreaId, &m_heap}}};
    // Declared before m_anime so that it is destroyed after it, since the resource reads these
    // bytes in place.
    std::vector<uint8_t> m_animeImage;
    CResAnime m_anime;
    CResMotEvent* m_events = nullptr;
};

// An object's animation is found among its other links, wherever they stand; an object with
// none gives null unless asked to make one, which is made once.
TEST_F(AnimationTest, TheAnimationIsFoundAmongTheObjectsOtherLinks) {
    CModelObject* object = MakeModel("plain");
    // The log is allocated from kArea and told so through SetMemHandle. After PushProperty it
    // belongs with the object, and no test deletes its log itself.
    auto* before = new (AllocateFromAllocator(sizeof(EventLog), kArea, ALLOC_ALIGN{16, 0})) EventLog();
    before->SetMemHandle(kArea);
    object->PushProperty(before);
    EXPECT_EQ(FindAnimation(object), nullptr);
    gmdCAnimation* made = FindAnimation(object, true);
    ASSERT_NE(made, nullptr);
    auto* after = new (AllocateFromAllocator(sizeof(EventLog), kArea, ALLOC_ALIGN{16, 0})) EventLog();
    after->SetMemHandle(kArea);
    object->PushProperty(after);
    EXPECT_EQ(FindAnimation(object), made);
    EXPECT_EQ(FindAnimation(object, true), made);  // not made twice
    EXPECT_EQ(FindAnimation(nullptr, true), nullptr);
}

// Runs the same ten frames on each evaluation path and expects the same pose from all of them. The
// inline flag is what shows that the intended path was taken: it is set only when there is neither
// a batch nor a worker to post to.
TEST_F(AnimationTest, APlayedMotionMovesThePoseFrameByFrameOnEveryJobPath) {
    struct Case {
        const char* name;
        bool batch;  // the "gmdCAnimationJob" batch exists
        bool workers;  // the job system runs two workers (posts allowed)
        bool inlineExpected;
    };
    for (const Case& c : {Case{"inline", false, false, true}, Case{"batch drained by the frame", true, false, false},
                          Case{"own job on a worker", false, true, false}, Case{"batch on workers", true, true, false}}) {
        SCOPED_TRACE(c.name);
        // Posts are enabled last, once threads and job manager exist. The end of the loop undoes
        // this in the opposite order, so that no job is posted to a manager that is gone.
        if (c.workers) {
            ASSERT_TRUE(InitThreadSystem());
            ASSERT_TRUE(CreateGlobalJobManager(16, 2, 16));
            SetAnimationJobPostsEnabled(true);
        }
        if (c.batch) {
            ASSERT_TRUE(GetAnimationJobQueue().Init("gmdCAnimationJob", kArea, nullptr));
        }
        // Every case has its own object name, since objects of one name share a player and a case
        // should start from an empty one.
        gmdCAnimation* a = Figure(c.name);
        uint32_t handle = 0;
        ASSERT_NE(a->PlayAnime(&handle, "lift"_h, 0, 0, 0, 0), 0u);
        // Resolved kinds are a bit set with one bit per kind list. The value 1 is bit 0, the
        // motion list that Figure filled, and the other three kinds have nothing for "lift".
        EXPECT_EQ(Entry(a, handle)->m_resolvedKinds, 1u);
        Frames(1);
        ASSERT_TRUE(a->GetOwnerObject()->GetModel().IsPoseReady());
        // One frame of "lift" is 3.0 x 1 / 30 = 0.1, and the nine frames below bring it to 1.0.
        EXPECT_NEAR(ArmY(a), 0.1f, 1e-5f);
        EXPECT_EQ(a->GetOwnerObject()->GetModel().GetLocalPose()[1].translation.x, 1.0f);  // the bind pose's
        Frames(9);
        EXPECT_NEAR(ArmY(a), 1.0f, 1e-4f);
        EXPECT_EQ(varo::gmdCAnimationPeek::RanInline(*a), c.inlineExpected);
        // Phase 0x4 turned the pose into bone matrices.
        EXPECT_NEAR(a->GetOwnerObject()->GetModel().GetBoneMatrices()[1].m[1][3], 1.0f, 1e-4f);
        // The object and its component go before the queue and the workers are shut down, so
        // nothing is left that could use them.
        CObject::Delete(a->GetOwnerObject());
        FlushPendingDeletes();
        GetAnimationJobQueue().Term();
        if (c.workers) {
            SetAnimationJobPostsEnabled(false);
            DestroyGlobalJobManager();
            TermThreadSystem();
        }
    }
}

TEST_F(AnimationTest, AComponentTheWalkMissedIsUpdatedAndEvaluatedByItsTick) {
    gmdCAnimation* a = Figure();
    uint32_t h = 0;
    a->PlayAnime(&h, "lift"_h, 0, 0, 0, 0);
    // No engine frame runs in this test, so the step is supplied by hand: 0.1 seconds x 30 frames
    // per second gives frame 3, where "lift" has the arm at 0.3.
    a->SetTimes(0.1f, 1.0f);
    a->Tick();  // as the phase's end does for a component enabled after the walk passed it
    EXPECT_TRUE(varo::gmdCAnimationPeek::RanInline(*a));
    EXPECT_FLOAT_EQ(Entry(a, h)->m_frame, 3.0f);
    EXPECT_NEAR(ArmY(a), 0.3f, 1e-5f);
}

TEST_F(AnimationTest, LayersBlendByTheWeightOfTheirNormalMotions) {
    gmdCAnimation* a = Figure();
    uint32_t lift = 0, drop = 0;
    a->PlayAnime(&lift, "lift"_h, 0, 0, 0, 0);
    Entry(a, lift)->m_weight = 0.5f;  // alone on its layer: still drives the bone fully
    Frames(10);
    EXPECT_NEAR(ArmY(a), 1.0f, 1e-4f);

    // Track 1 keeps "lift" playing, as a second play on track 0 would replace it. The layer is a
    // separate setting from the track and is raised by hand below.
    a->PlayAnime(&drop, "drop"_h, 0, 1, 0, 0);
    PLAY_MANAGE_INFO* upper = Entry(a, drop);
    upper->m_motionLayer = 1;
    upper->m_weight = 0.3f;
    Frames(1);
    // "lift" is now at frame 11, so the lower layer gives 1.1. Moving 0.3 of the way to -1 gives
    // 1.1 - 2.1 x 0.3 = 0.47.
    EXPECT_NEAR(ArmY(a), 1.1f + (-1.0f - 1.1f) * 0.3f, 1e-4f);
    upper->m_weight = 1.2f;  // more than the whole: the lower layer is replaced
    Frames(1);
    EXPECT_NEAR(ArmY(a), -1.0f, 1e-5f);
}

// Calls the gathering step directly on hand-made entries. The 34 entries get the layers 40 down to
// 7, so a correct result needs both the sort by layer and the limit of 32, with the highest layers
// falling out.
TEST_F(AnimationTest, AtMostThirtyTwoContributionsOfAKindAreKeptInLayerOrder) {
    gmdCAnimation* a = Figure();
    const gmdCShareObjAnimeList* list = a->GetAnimeList(0);
    gmdCObjPlayAnime* player = a->GetPlayer();
    std::vector<PLAY_MANAGE_INFO*> entries;
    for (uint8_t i = 0; i < 34; ++i) {
        PLAY_MANAGE_INFO* e = player->GetEntry(player->Play(nullptr, "lift"_h, 0, i, 0, 0));
        // The play goes straight to the player, past the component, so the entry has to be
        // resolved against the motion list here before it can contribute.
        ASSERT_TRUE(ResolveEntryMotion(e, list));
        e->m_motionLayer = static_cast<uint8_t>(40 - i);  // added in falling layer order
        entries.push_back(e);
    }
    ANIME_LAYER_INFO out[32];
    // The 0x1000 argument is the play flag that excludes an entry: one that has this bit set in
    // m_playFlags is passed over.
    ASSERT_EQ(GatherAnimeLayers(out, 0x1000, entries.data(), 34, list), 32u);
    for (uint32_t k = 0; k < 32; ++k) EXPECT_EQ(out[k].layer, 7 + k);  // 39 and 40 sorted last: dropped
    // Entry 5 is on layer 35 and entry 6 on layer 34. With one excluded by its flag and the other
    // by zero weight, exactly 32 remain, so nothing is cut off and layer 40 is now the last
    // record.
    entries[5]->m_playFlags |= 0x1000;  // takes no bone channels
    entries[6]->m_weight = 0.0f;
    ASSERT_EQ(GatherAnimeLayers(out, 0x1000, entries.data(), 34, list), 32u);
    EXPECT_EQ(out[31].layer, 40u);
    for (const ANIME_LAYER_INFO& r : out) EXPECT_TRUE(r.layer != 35 && r.layer != 34);
}

TEST_F(AnimationTest, ACrossFadeOnTrackZeroStartsFromTheOldPose) {
    gmdCAnimation* a = Figure();
    uint32_t h = 0;
    a->PlayAnime(&h, "lift"_h, 0, 0, 0, 0);
    Frames(10);  // arm at y = 1
    // The blend time has to be set before the play, because the play on track 0 is what starts the
    // fade with it.
    a->SetBlend(1.0f, 0);
    a->PlayAnime(&h, "drop"_h, 0, 0, 0, 0);
    Frames(1);
    ASSERT_NE(varo::gmdCAnimationPeek::GetSnapshot(*a), nullptr);
    EXPECT_NEAR(varo::gmdCAnimationPeek::GetSnapshot(*a)[1].translation.y, 1.0f, 1e-4f);
    const float t = 1.0f / 30.0f;
    // The old pose at 1 keeps the share 1 - t and the new motion is at -1, so after one frame of
    // the one-second fade the arm is at -1 + 2 x 29/30, about 0.933.
    EXPECT_NEAR(ArmY(a), -1.0f + 2.0f * (1.0f - t), 1e-4f);
    // These frames bring the total to 30, one full second, and the old pose's share to zero. The
    // snapshot is freed in the frame after that.
    Frames(29);
    EXPECT_NEAR(ArmY(a), -1.0f, 1e-4f);
    Frames(1);
    EXPECT_EQ(varo::gmdCAnimationPeek::GetSnapshot(*a), nullptr);  // freed once the fade is over

    // Another track never restarts the fade.
    a->SetBlend(1.0f, 0);
    // Thirty frames at 1/30 second let the second given to SetBlend pass before the play on track
    // 1.
    Frames(30);
    a->PlayAnime(&h, "lift"_h, 0, 1, 0, 0);
    EXPECT_FALSE(a->GetPlayer()->IsBlending());
}

// Layers at or above the threshold go on after the cross-fade, at full strength from its first
// frame (below it they fade in with the rest); root motion holds still while a fade runs, and the
// root bone still leaves the pose.
TEST_F(AnimationTest, LateLayersSkipTheFadeAndRootMotionHoldsDuringIt) {
    // The late motion is on layer 1. With threshold 1 it is applied after the fade, so the arm is
    // at -1 straight away. With 128, the component's default, it fades like the rest and the arm
    // is still near 0.933.
    for (const uint8_t threshold : {uint8_t{1}, uint8_t{128}}) {
        SCOPED_TRACE(threshold);
        gmdCAnimation* a = Figure(threshold == 1 ? "late" : "faded");
        a->m_motionLayerAfterInterp = threshold;
        a->SetRootBone("root"_h, 0);
        uint32_t base = 0, late = 0;
        a->PlayAnime(&base, "lift"_h, 0, 0, 0, 0);
        Frames(10);
        EXPECT_NEAR(ArmY(a), 1.0f, 1e-4f);

        a->SetBlend(1.0f, 0);
        // "walk" on track 0 starts the fade and would move the root by 0.1 per frame. It has no
        // arm curve, so the arm's value comes from the old pose and "drop" alone.
        a->PlayAnime(&base, "walk"_h, 0, 0, 0, 0);
        a->PlayAnime(&late, "drop"_h, 0, 1, 0, 0);
        Entry(a, late)->m_motionLayer = 1;
        Frames(1);
        ASSERT_TRUE(a->GetPlayer()->IsBlending());
        if (threshold == 1) {
            EXPECT_NEAR(ArmY(a), -1.0f, 1e-5f);
        } else {
            EXPECT_NEAR(ArmY(a), -1.0f + 2.0f * (1.0f - 1.0f / 30.0f), 1e-4f);
        }
        // The fade lasts 30 frames and only three run in all, so both readings fall within it. An
        // exact compare is right because the value is held, not recomputed from the advancing
        // motion.
        const float during = a->m_curRootTranslation.x;
        Frames(2);
        EXPECT_EQ(a->m_curRootTranslation.x, during);
        EXPECT_EQ(a->GetOwnerObject()->GetModel().GetLocalPose()[0].translation.x, 0.0f);
        CObject::Delete(a->GetOwnerObject());
        FlushPendingDeletes();
    }
}

// The root's translation is moved from the pose to the component, which keeps this frame's and the
// last frame's value. After ten frames of "walk" they are 1.0 and 0.9, so their difference is the
// step to apply to the object.
TEST_F(AnimationTest, RootMotionLeavesThePoseAndIsReadFromTheComponent) {
    gmdCAnimation* a = Figure();
    a->SetRootBone("root"_h, 0);
    uint32_t h = 0;
    a->PlayAnime(&h, "walk"_h, 0, 0, 0, 0);
    Frames(10);
    const BONE_POSE& root = a->GetOwnerObject()->GetModel().GetLocalPose()[0];
    EXPECT_EQ(root.translation.x, 0.0f);
    EXPECT_NEAR(a->m_curRootTranslation.x, 1.0f, 1e-4f);
    EXPECT_NEAR(a->m_prevRootTranslation.x, 0.9f, 1e-4f);
    EXPECT_EQ(root.rotation.w, 1.0f);

    // With no matching bone the translation stays in the pose, so the root's x is no longer zero.
    a->SetRootBone("nobody"_h, 0);  // not a bone: root motion is off
    Frames(1);
    EXPECT_NE(a->GetOwnerObject()->GetModel().GetLocalPose()[0].translation.x, 0.0f);
}

TEST_F(AnimationTest, TimeHoldsRampsAndTakesAOneOffStep) {
    gmdCAnimation* a = Figure();
    uint32_t h = 0;
    a->PlayAnime(&h, "lift"_h, 0, 0, 0, 0);
    a->SetHoldAndRamp(0.125f, 0.25f);
    // A power of two, so that two steps add up to exactly the hold of 0.125 seconds and the frame
    // can be compared with zero without a tolerance.
    const float dt = 0.0625f;
    Frames(2, dt);
    EXPECT_EQ(Entry(a, h)->m_frame, 0.0f);
    Frames(1, dt);
    // The third step is the first of the ramp. Its speed is 0.0625 / 0.25 = 0.25, so the motion
    // moves 0.0625 x 0.25 x 30 = 0.46875 frames.
    EXPECT_FLOAT_EQ(Entry(a, h)->m_frame, 0.0625f * 0.25f * 30.0f);

    a->SetHoldAndRamp(0.0f, 0.0f);
    const float before = Entry(a, h)->m_frame;
    // The override replaces the step of a single update and then returns to -1, which means none.
    // Zero is therefore a real step that freezes the motion for one frame.
    a->m_stepOverride = 0.0f;
    Frames(1, dt);
    EXPECT_EQ(Entry(a, h)->m_frame, before);
    EXPECT_EQ(a->m_stepOverride, -1.0f);
    Frames(1, dt);
    EXPECT_FLOAT_EQ(Entry(a, h)->m_frame, before + dt * 30.0f);
}

TEST_F(AnimationTest, PropertiesAndChangeEventsFollowTheEntries) {
    CModelObject* object = nullptr;
    gmdCAnimation* a = Figure("figure", &object);
    auto* log = new (AllocateFromAllocator(sizeof(EventLog), kArea, ALLOC_ALIGN{16, 0})) EventLog();
    log->SetMemHandle(kArea);
    object->PushProperty(log);
    const PropertyDescTable* table = a->GetPropertyTable();
    // The starting values differ from the expected results, so the checks prove that the property
    // read wrote something even when it reports -1 or 0.
    float rate = 0.0f;
    uint32_t crc = 1;
    ASSERT_TRUE(table->GetRawByHash("PlayAnimeRate"_h, a, &rate, 4));
    EXPECT_EQ(rate, -1.0f);  // nothing resolved
    uint32_t h = 0, missing = 0;
    a->PlayAnime(&missing, "nothing_of_that_name"_h, 0, 1, 0, 0);
    ASSERT_TRUE(table->GetRawByHash("PlayAnimeNameCrc"_h, a, &crc, 4));
    EXPECT_EQ(crc, 0u);
    a->PlayAnime(&h, "lift"_h, 0, 0, 0, 0);
    Frames(15);
    ASSERT_TRUE(table->GetRawByHash("PlayAnimeRate"_h, a, &rate, 4));
    // The rate is the position as a fraction of the motion: frame 15 of 30.
    EXPECT_NEAR(rate, 0.5f, 1e-5f);
    ASSERT_TRUE(table->GetRawByHash("PlayAnimeNameCrc"_h, a, &crc, 4));
    EXPECT_EQ(crc, "lift"_h);
    const char* name = nullptr;
    ASSERT_TRUE(table->GetRawByHash("PlayAnimeName"_h, a, &name, sizeof name));
    EXPECT_STREQ(name, "lift");
    EXPECT_EQ(a->m_motionLayerAfterInterp, 128u);
    EXPECT_EQ(log->started, std::vector<uint32_t>{"lift"_h});  // the void entry is silent
    Frames(15);  // the loop wraps: changed again
    EXPECT_EQ(log->started.size(), 2u);
    // With false the entry is reset in place. It loses its motion but stays findable, the owner is
    // told of the exit, and the component collects nothing from it.
    a->GetPlayer()->Stop(h, false);
    Frames(1);
    EXPECT_EQ(log->exited, std::vector<uint16_t>{0});  // reset: still in the chain, without a motion
    EXPECT_EQ(varo::gmdCAnimationPeek::GetCollectedCount(*a), 0u);
}

TEST_F(AnimationTest, MotionEventsCrossedThisFrameReachTheOwnerAcrossTheLoopEnd) {
    cfgw::Writer w;
    // The two counts are the number of motions and the total number of events in the file.
    w.Entry("COUNT").Int(1).Int(3);
    w.Entry("MOT").Str("walk");
    // An event's position is a fraction of the motion's length, so in the 30-frame "walk" the
    // three lie at frames 0.6, 15 and 29.4. The trailing integer is the event's one parameter.
    w.Entry("EVENT").Float(0.02f).Str("step_l").Int(1);
    w.Entry("EVENT").Float(0.5f).Str("step_mid");
    w.Entry("EVENT").Float(0.98f).Str("step_r");
    const std::vector<uint8_t> image = w.Build();
    void* data = AllocateFromAllocator(image.size(), kArea, ALLOC_ALIGN{16, 0});
    // The bytes are copied into kArea because Setup is given that area below, unlike the motion
    // file, which stays in a vector of the fixture.
    std::memcpy(data, image.data(), image.size());
    m_events = new (AllocateFromAllocator(sizeof(CResMotEvent), kArea, ALLOC_ALIGN{16, 0})) CResMotEvent("walk.mev"_h);
    ASSERT_TRUE(m_events->Setup(kArea, data, static_cast<uint32_t>(image.size())));

    CModelObject* object = nullptr;
    gmdCAnimation* a = Figure("figure", &object);
    auto* log = new (AllocateFromAllocator(sizeof(EventLog), kArea, ALLOC_ALIGN{16, 0})) EventLog();
    log->SetMemHandle(kArea);
    object->PushProperty(log);
    ASSERT_TRUE(a->AddMotionEventResource(m_events));
    uint32_t h = 0;
    a->PlayAnime(&h, "walk"_h, 0, 0, 0, 0);
    Entry(a, h)->m_frame = 29.0f;  // two frames before the loop's end
    // A fifteenth of a second is two frames, so the motion goes from 29 over the end at 30 to
    // frame 1. That crosses 29.4 and 0.6 but not 15. The events arrive in file order, so "step_l"
    // comes first although "step_r" was passed earlier.
    Frames(1, 1.0f / 15.0f);
    ASSERT_EQ(log->events.size(), 2u);
    EXPECT_EQ(log->events[0].hash, "step_l"_h);
    EXPECT_EQ(log->events[0].params, 1u);
    EXPECT_TRUE(log->events[0].walk);
    EXPECT_EQ(log->events[1].hash, "step_r"_h);
    EXPECT_GT(log->events[1].previous, log->events[1].current);  // wrapped

    // A null output with capacity 0 just counts the matches.
    EXPECT_EQ(a->GetMotionEvents(nullptr, 0, "walk"_h, "step_mid"_h), 1u);
    ASSERT_NE(a->FindFirstMotionEvent("walk"_h, "step_mid"_h), nullptr);
    EXPECT_TRUE(a->SeekToMotionEvent(h, "step_mid"_h, 0.0f));
    // The seek turns the event's fraction into a frame, 0.5 x 30 = 15. An unknown event name gives
    // false.
    EXPECT_NEAR(Entry(a, h)->m_frame, 15.0f, 1e-3f);
    EXPECT_FALSE(a->SeekToMotionEvent(h, "nothing"_h, 0.0f));

    // A step longer than the motion delivers each of its events once.
    log->events.clear();
    // Two seconds are 60 frames, twice the motion's length. The interval is then reported as the
    // whole motion, 0 to 1, instead of being delivered once per lap.
    a->m_stepOverride = 2.0f;
    Frames(1);
    ASSERT_EQ(log->events.size(), 3u);
    EXPECT_EQ(log->events[1].hash, "step_mid"_h);
    EXPECT_EQ(log->events[1].current, 1.0f);
    EXPECT_EQ(log->events[1].previous, 0.0f);

    // A weak entry delivers nothing.
    log->events.clear();
    Entry(a, h)->m_weight = 0.4f;
    // The events are at most 14.4 frames apart, so twenty frames cross at least one from any
    // starting position. The empty log is therefore due to the weight.
    Frames(20);
    EXPECT_TRUE(log->events.empty());
}

TEST_F(AnimationTest, TwoObjectsOfOneNameShareAPlayerThatOutlivesTheFirst) {
    gmdCAnimation* first = Figure("twin");
    CModelObject* secondObject = nullptr;
    gmdCAnimation* second = Figure("twin", &secondObject);
    // The player is found by object name, so both components hold the same one. What the first
    // plays also drives the second, and this must still hold after the first is deleted.
    ASSERT_EQ(first->GetPlayer(), second->GetPlayer());
    uint32_t h = 0;
    first->PlayAnime(&h, "lift"_h, 0, 0, 0, 0);
    CObject::Delete(first->GetOwnerObject());
    FlushPendingDeletes();
    ASSERT_NE(second->GetPlayer(), nullptr);
    Frames(10);
    EXPECT_NEAR(ArmY(second), 1.0f, 1e-4f);
    CObject::Delete(secondObject);
    FlushPendingDeletes();
    // The last user gives back the player and its entries, so both shared lists end up empty.
    EXPECT_EQ(GetPlayAnimeLists().players.GetCount(), 0u);
    EXPECT_EQ(GetPlayAnimeLists().entries.GetCount(), 0u);
}

// An own animation file (a pack of a motion part and a motion-event part): a motion played
// before its parts are registered resolves in the step that registers them; the parts go to the
// kind lists under the pack's name and leave them again with the pack.
TEST_F(AnimationTest, TheOwnFilesPartsGoToTheirSlotsAndResolveAWaitingPlay) {
    cfgw::Writer w;
    w.Entry("COUNT").Int(1).Int(1);
    w.Entry("MOT").Str("lift");
    w.Entry("EVENT").Float(0.5f).Str("top");
    const std::vector<uint8_t> events = w.Build();
    void* data = AllocateFromAllocator(events.size(), kArea, ALLOC_ALIGN{16, 0});
    std::memcpy(data, events.data(), events.size());
    m_events = new (AllocateFromAllocator(sizeof(CResMotEvent), kArea, ALLOC_ALIGN{16, 0})) CResMotEvent("lift.mev"_h);
    ASSERT_TRUE(m_events->Setup(kArea, data, static_cast<uint32_t>(events.size())));
    const std::vector<uint8_t> image = WritePackImage({{"part_a"_h, "a"}, {"part_b"_h, "b"}, {"part_c"_h, "c"}}, false);
    CResPack pack("figure.pak"_h);
    ASSERT_TRUE(pack.TakeOverImage(kArea, image.data(), image.size()));
    // The parts named in the image are placeholders. Binding puts finished resources in their
    // place, and the component later sorts them into slots by the resource, not by the part's
    // name.
    ASSERT_TRUE(pack.BindEntry(0, &m_anime));
    ASSERT_TRUE(pack.BindEntry(1, m_events));
    ASSERT_TRUE(pack.BindEntry(2, &m_skeleton));  // a tag no slot takes: skipped

    CModelObject* object = MakeModel("figure");
    gmdCAnimation* a = FindAnimation(object, true);
    ASSERT_NE(a, nullptr);
    uint32_t h = 0;
    // Adding the pack only queues it; its parts are registered in the next frame. The play below
    // therefore finds no motion yet and waits, with 15 marking all four kinds as pending.
    ASSERT_TRUE(a->AddAnimationResource(&pack, pack.GetNameHash()));
    ASSERT_NE(a->PlayAnime(&h, "lift"_h, 0, 0, 0, 0), 0u);
    EXPECT_EQ(Entry(a, h)->m_resolvedKinds, 0u);
    EXPECT_EQ(Entry(a, h)->m_pendingKinds, 15u);  // the own list is still loading
    EXPECT_TRUE(a->IsLoading());
    Frames(1);
    EXPECT_EQ(Entry(a, h)->m_resolvedKinds, 1u);
    EXPECT_EQ(Entry(a, h)->m_void, 0u);
    gmdCShareObjAnimeList* motions = a->GetAnimeList(0);
    ASSERT_NE(motions, nullptr);
    ASSERT_NE(motions->FindElement("figure.pak"_h), nullptr);  // under the pack's name
    EXPECT_EQ(motions->FindElement("figure.pak"_h)->m_pAnime, &m_anime);
    ASSERT_NE(a->GetAnimeList(gmdCAnimation::kEventSlot), nullptr);
    EXPECT_EQ(a->GetMotionEvents(nullptr, 0, "lift"_h, "top"_h), 1u);
    EXPECT_EQ(a->GetAnimeList(1), nullptr);
    EXPECT_FALSE(a->IsLoading());
    // With the frame that registered the parts this makes ten, so the arm is at 1.0: the waiting
    // motion already advanced in the step that resolved it.
    Frames(9);
    EXPECT_NEAR(ArmY(a), 1.0f, 1e-4f);

    a->RemoveAnimationResource(gmdCAnimation::kOwnSlot, "figure.pak"_h);
    EXPECT_EQ(motions->FindElement("figure.pak"_h), nullptr);
    EXPECT_EQ(a->GetAnimeList(gmdCAnimation::kEventSlot)->m_elementCount, 0u);
    // The component has dropped its reference. The pack still holds its own until it is released
    // at the end, after the object is gone.
    EXPECT_EQ(m_anime.GetRefCount(), 1u);  // the pack's own
    CObject::Delete(object);
    FlushPendingDeletes();
    pack.Release();
}

TEST_F(AnimationTest, AModelWithoutBonesKeepsTimeButNeverEvaluates) {
    CModelObject* bare = CreateObjectInArea<CModelObject>(kArea, "bare", nullptr, 0);
    gmdCAnimation* a = FindAnimation(bare, true);
    ASSERT_NE(a, nullptr);
    uint32_t h = 0;
    ASSERT_NE(a->GetPlayer()->Play(&h, "x"_h, 0, 0, 0, 0), 0u);
    PLAY_MANAGE_INFO* e = Entry(a, h);
    // There is no motion file here, so the length and the resolved bit are filled in by hand to
    // make the entry count as playing.
    e->m_endFrame = 100;
    e->m_resolvedKinds = 1;
    Frames(3);
    // Three steps of 1/30 second at the default 60 give frame 6. Time thus moves on even though no
    // evaluation is scheduled and no entry is collected.
    EXPECT_NEAR(e->m_frame, 6.0f, 1e-4f);  // 60 frames per second by default
    EXPECT_FALSE(varo::gmdCAnimationPeek::IsEvaluatePending(*a));
    EXPECT_EQ(varo::gmdCAnimationPeek::GetCollectedCount(*a), 0u);
}

// ---- the non-bone channels ----

class AnimeTargetsTest : public CustomParamTest {};

TEST_F(AnimeTargetsTest, VisibilityUvAndMaterialChannelsWriteTheirBuffers) {
    assetwriter::AnimeSpec vis;
    vis.tag = "Q7VS";
    vis.targets = {"arm", "ghost"};
    AnimeCurve flag = Curve(0, {{0, 1.0}, {10, 0.0}});
    // Visibility values are one byte wide instead of a float.
    flag.width = 1;
    vis.motions.push_back(AnimeMotion{.name = "blink", .start = 0, .end = 20,
                                      .tracks = {{"arm", {flag}}, {"ghost", {flag}}}});
    std::vector<uint8_t> visImage = assetwriter::WriteAnime(vis).Emit(false);
    CResAnime visAnime;
    ASSERT_TRUE(visAnime.Setup(kAreaNotOwned, visImage.data(), static_cast<uint32_t>(visImage.size())));
    CModelObject* object = MakeModel("m");
    gmdCObjModel& model = object->GetModel();
    uint16_t maps[2] = {};
    ASSERT_TRUE(BuildTargetMap(3, model, visAnime, maps, 0, 1));
    EXPECT_EQ(maps[0], 1u);
    EXPECT_EQ(maps[1], 0xFFFFu);  // no such bone
    // The 9 is a value no key holds, so any entry that still has it was not written. Only "arm",
    // bone 1, may change.
    uint8_t flags[3] = {9, 9, 9};
    EvaluateVisibility(visAnime, flags, 3, 0, 9.9f, maps);
    EXPECT_EQ(flags[1], 1u);  // the earlier key holds until the later key's frame
    EvaluateVisibility(visAnime, flags, 3, 0, 10.0f, maps);
    EXPECT_EQ(flags[1], 0u);
    EXPECT_EQ(flags[0], 9u);

    // UV parameters: kind 13 with one component moves both offsets; weights blend.
    assetwriter::AnimeSpec uv;
    uv.tag = "Q7TP";
    uv.targets = {"tex"};
    uv.motions.push_back(AnimeMotion{.name = "scroll", .start = 0, .end = 10,
                                     .tracks = {{"tex", {Curve(13, {{0, 0.5}}), Curve(1, {{0, 3.0}})}}}});
    std::vector<uint8_t> uvImage = assetwriter::WriteAnime(uv).Emit(false);
    CResAnime uvAnime;
    ASSERT_TRUE(uvAnime.Setup(kAreaNotOwned, uvImage.data(), static_cast<uint32_t>(uvImage.size())));
    TexTransform params[1];
    const uint16_t uvMap[1] = {0};
    // At weight 0.5 the offsets go half way from their default 0 to 0.5, which is 0.25 for both U
    // and V.
    EvaluateUvParams(uvAnime, params, 1, 0, 5.0f, uvMap, 0.5f);
    EXPECT_EQ(params[0].offsetU, 0.25f);
    EXPECT_EQ(params[0].offsetV, 0.25f);
    EXPECT_EQ(params[0].scaleU, 2.0f);  // 1 + (3 - 1) x 0.5
    // Index 1 is outside the one-element array. If it were not skipped, full weight would change
    // the scale to 3.
    const uint16_t missing[1] = {1};
    EvaluateUvParams(uvAnime, params, 1, 0, 5.0f, missing, 1.0f);  // a name the mesh lacks: skipped
    EXPECT_EQ(params[0].scaleU, 2.0f);

    // Material data: kind 20 on row 2 of the matrix, kind 33 on parameter vector 1.
    assetwriter::AnimeSpec mat;
    mat.tag = "Q7MA";
    mat.targets = {"skin"};
    AnimeCurve row = Curve(20, {{0, 4.0}});
    row.subIndex = 2;
    AnimeCurve param = Curve(33, {{0, 7.0}});
    param.subIndex = 1;
    mat.motions.push_back(AnimeMotion{.name = "glow", .start = 0, .end = 10, .tracks = {{"skin", {row, param}}}});
    std::vector<uint8_t> matImage = assetwriter::WriteAnime(mat).Emit(false);
    CResAnime matAnime;
    ASSERT_TRUE(matAnime.Setup(kAreaNotOwned, matImage.data(), static_cast<uint32_t>(matImage.size())));
    TMatrix34 matrices[1] = {};
    TVector4 vectors[8] = {};
    const uint16_t matMap[1] = {0};
    EvaluateMaterialData(matAnime, {matrices, vectors}, 1, 0, 0.0f, matMap, 1.0f);
    // The single component fills the first three columns of row 2, while the fourth column keeps
    // its zero.
    EXPECT_EQ(matrices[0].m[2][0], 4.0f);
    EXPECT_EQ(matrices[0].m[2][2], 4.0f);
    EXPECT_EQ(matrices[0].m[2][3], 0.0f);
    EXPECT_EQ(vectors[1].y, 7.0f);
    EvaluateMaterialData(matAnime, {matrices, nullptr}, 1, 0, 0.0f, matMap, 1.0f);  // no parameter storage

    MOTION_TARGET_SAMPLE samples[2];
    // The result counts targets, not curves: "skin" has two curves but gives one sample, although
    // there is room for two.
    EXPECT_EQ(SampleMotionTargets(matAnime, samples, 2, 0, 0.0f), 1u);
    EXPECT_EQ(samples[0].nameHash, "skin"_h);
    EXPECT_EQ(samples[0].value[0], 7.0f);  // the track's last curve
}

TEST(AnimationJob, BlendBonePoseAndTheLayerRecordOrder) {
    BONE_POSE bone, target;
    target.translation = TVector4(2.0f, 0.0f, 0.0f, 0.0f);
    // A quarter turn about z. Half of it is an eighth of a turn, whose quaternion has z = sin(pi /
    // 8), about 0.383.
    target.rotation = TVector4(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));
    BONE_POSE half = bone;
    BlendBonePose(half, target, 0.5f);
    EXPECT_FLOAT_EQ(half.translation.x, 1.0f);
    EXPECT_NEAR(half.rotation.z, std::sin(3.14159265f / 8.0f), 1e-5f);
    BONE_POSE none = bone;
    BlendBonePose(none, target, 0.0f);
    EXPECT_EQ(none.translation.x, 0.0f);
    BONE_POSE all = bone;
    // Weights above 1 act as 1, so the translation stops at 2 and does not overshoot to 3.
    BlendBonePose(all, target, 1.5f);
    EXPECT_EQ(all.translation.x, 2.0f);
}

}  // namespace
}  // namespace varo::test
