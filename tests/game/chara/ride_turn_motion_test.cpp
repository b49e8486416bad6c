// The turning parts of the vehicles on a real animation component: the ship's wheel turns with its
// held speed rate, the airship's propeller between its slowest and fastest rate by its speed
// against the dash speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/object/shared_job_queues.h"
#include "game/chara/movement/ride_chara_ctrl.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tools/assetwriter/anime_writer.h"

namespace vesk {
namespace {

using namespace varo;
using varo::test::AllocatorTableScope;
using varo::test::CustomParamTest;

// Builds a one-bone animation resource in memory, registers it on a freshly made model and drives
// a ship or airship controller on that model by calling its phases directly. The controller starts
// the turning motion on a track of the model's animation player, and the tests read the playback
// rate back from that track's entry. The fixture's SetUp creates the shared lists before the
// animation context that points at them, and TearDown undoes this once the objects are gone.
constexpr float kTurnDt = 1.0f / 60.0f;
// The checks compare m_speed times m_frameRate, which is in frames a second, so their expected
// values do not mention this rate.
constexpr uint8_t kTurnMotionRate = 30;  // frames a second of the test motions

class RideTurnMotionTest : public CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        ASSERT_NE(MakeObject("scene"), nullptr);
        ASSERT_TRUE(CreatePlayAnimeLists(kArea, 8, 64));
        const uint32_t caps[4] = {16, 16, 16, 16};
        ASSERT_TRUE(GetShareObjAnimeListManager().Init(kArea, 16, caps, 16, 16));
        // The context takes the addresses of both lists, so they have to be set up first; TearDown
        // releases the context before either of them.
        CreateAnimationContext(nullptr, &GetPlayAnimeLists().players, &GetShareObjAnimeListManager().GetLists());
        // This switch outlives the fixture, so TearDown turns it on again for the tests that
        // follow.
        SetAnimationJobPostsEnabled(false);
        assetwriter::AnimeSpec spec;
        spec.targets = {"root"};
        for (const char* name : {"立ち1L", "立ち1加算1"}) {
            assetwriter::AnimeCurve curve;
            curve.kind = 11;
            curve.times = {0, 100};
            curve.keys = {{0.0}, {1.0}};
            spec.motions.push_back(assetwriter::AnimeMotion{
                .name = name, .start = 0, .end = 100, .rate = kTurnMotionRate, .tracks = {{"root", {curve}}}});
        }
        // The resource is set up over these bytes without owning them, so they are kept in a
        // member instead of a local.
        m_image = assetwriter::WriteAnime(spec).Emit(false);
        ASSERT_TRUE(m_anime.Setup(kAreaNotOwned, m_image.data(), static_cast<uint32_t>(m_image.size())));
        // MakeVehicle registers the resource under this hash, so it must be set before a vehicle
        // is made.
        m_anime.SetNameHash("vehicle.q7mt"_h);
    }
    void TearDown() override {
        // TearDown also runs after a failed ASSERT in SetUp, when there may be no root. The
        // objects go first, pending deletes included, because their animations use the lists and
        // the resource released below.
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        GetAnimationJobQueue().Term();
        SetAnimationJobPostsEnabled(true);
        ReleaseAnimationContext();
        ReleasePlayAnimeLists();
        GetShareObjAnimeListManager().Term();
        m_anime.Release();
        CustomParamTest::TearDown();
    }
    // A vehicle model whose animation holds the turning motion.
    gmdCAnimation* MakeVehicle(const char* name, CModelObject** out) {
        CModelObject* model = MakeModel(name);
        gmdCAnimation* animation = model != nullptr ? FindAnimation(model, true) : nullptr;
        // On failure the result is null and *out stays unwritten, so callers check the result
        // before using the model.
        if (animation == nullptr || !animation->RegisterAnimeResource(0, &m_anime, 0, m_anime.GetNameHash()))
            return nullptr;
        *out = model;
        return animation;
    }
    template <class T>
    T* Make(CModelObject* model, const char* name) {
        // Gives null when the class registered under the name is not a T, so the name and T must
        // agree.
        return dynamic_cast<T*>(CreateRegisteredObject(model, 7, CalcNameHash(name)));
    }
    // One frame of 1/60 second: the input goes in between the first and second phases, and 30
    // calls make half a second.
    static void Frame(CRideCharaCtrlBase& ctrl, const TVector3& input) {
        ctrl.SetTimes(kTurnDt, 1.0f);
        ctrl.UpdatePhase01();
        ctrl.SetInput(input, false, false, 0);
        ctrl.UpdatePhase02();
        ctrl.UpdatePhase04();
    }
    // Null if the track is empty or plays another motion, so a non-null result also proves that
    // the turning motion is the one running.
    static const PLAY_MANAGE_INFO* TurnEntry(gmdCAnimation& animation, uint8_t track) {
        const PLAY_MANAGE_INFO* entry = animation.GetPlayer()->FindEntryOn(track, 0);
        return entry != nullptr && entry->m_motionHash == CalcNameHash("立ち1加算1") ? entry : nullptr;
    }

    // Declared ahead of the image and the resource, so it is destroyed after them.
    AllocatorTableScope m_frameScope{{{kArea, &m_heap}, {ParallelJobQueue::kNodeAreaId, &m_heap}}};
    std::vector<uint8_t> m_image;
    CResAnime m_anime;
};

TEST_F(RideTurnMotionTest, TheShipsWheelTurnsWithItsHeldSpeedRate) {
    CModelObject* model = nullptr;
    gmdCAnimation* animation = MakeVehicle("ship", &model);
    ASSERT_NE(animation, nullptr);
    auto* ship = Make<CRideCharaShipCtrl>(model, "CRideCharaShipCtrl");
    ASSERT_NE(ship, nullptr);
    ship->m_speed_max = 10.0f;
    ship->m_accel_up = 60.0f;
    ship->m_accel_down = 60.0f;
    ship->m_wheel_rot_speed_rate = 2.0f;
    for (int i = 0; i < 30; ++i) Frame(*ship, TVector3(0.0f, 0.0f, 0.5f));
    const PLAY_MANAGE_INFO* wheel = TurnEntry(*animation, 4);
    ASSERT_NE(wheel, nullptr);
    // At half speed the held rate is 0.5: the wheel runs 2 x 0.5 x 60 frames a second.
    EXPECT_NEAR(wheel->m_speed * wheel->m_frameRate, 2.0f * 0.5f * 60.0f, 1e-3f);
    // Braking to a stop, the held rate decays and the same entry slows with it.
    for (int i = 0; i < 60; ++i) Frame(*ship, TVector3());
    // The same pointer means the motion was not moved to another entry, so the rate below is read
    // from the one that ran at half speed.
    EXPECT_EQ(TurnEntry(*animation, 4), wheel);
    // The bound is 6 frames a second, a tenth of the earlier 60; the rate decays, so exact zero is
    // not expected.
    EXPECT_LT(wheel->m_speed * wheel->m_frameRate, 2.0f * 0.5f * 60.0f * 0.1f);
}

TEST_F(RideTurnMotionTest, TheAirshipsPropellerRunsBetweenItsSlowestAndFastestRate) {
    CModelObject* model = nullptr;
    gmdCAnimation* animation = MakeVehicle("airship", &model);
    ASSERT_NE(animation, nullptr);
    auto* airship = Make<CRideCharaAirShipCtrl>(model, "CRideCharaAirShipCtrl");
    ASSERT_NE(airship, nullptr);
    airship->m_speed_max = 10.0f;
    airship->m_dash_speed_max = 20.0f;
    airship->m_accel_up = 600.0f;
    airship->m_accel_down = 600.0f;
    airship->m_height_limit = 1000.0f;
    Frame(*airship, TVector3());
    const PLAY_MANAGE_INFO* propeller = TurnEntry(*animation, 1);
    ASSERT_NE(propeller, nullptr);
    // Standing: the slowest rate, 0.1 x 60 frames a second.
    EXPECT_NEAR(propeller->m_speed * propeller->m_frameRate, 0.1f * 60.0f, 1e-3f);
    for (int i = 0; i < 60; ++i) Frame(*airship, TVector3(0.0f, 0.0f, 1.0f));
    // The faster of the two speeds counts, as a share of the dash speed of 20. At a speed of 10, q
    // is 0.5 and the rate is (0.05 + 0.65) x 60 = 42 frames a second.
    const float q = std::max(airship->m_speed_moved, airship->GetSpeed()) / 20.0f;
    // With q near 0 the formula falls back to the standing rate of 6, so the airship must really
    // be moving for the next check to mean anything.
    ASSERT_GT(q, 0.2f);
    EXPECT_NEAR(propeller->m_speed * propeller->m_frameRate, ((1.0f - q) * 0.1f + q * 1.3f) * 60.0f, 0.05f);

}

}  // namespace
}  // namespace vesk
