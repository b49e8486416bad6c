// Where a hit effect shows around its target: contacts behind the target or inside it come to
// the side the blow came from, the cone of the reverse range decides which correction applies,
// the spread about the spot, and the cases that keep the contact as it is.
#include "game/battle/hits/btl_hit_effect.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/global_param.h"
#include "game/effect/effect_global_param.h"

namespace vesk {
namespace {

using varo::operator""_h;

class HitEffectPlaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        varo::RunStartupRegistration();
        GetEffectGlobalParam() = CEffectGlobalParam{};
    }
    void TearDown() override { GetEffectGlobalParam() = CEffectGlobalParam{}; }
    // A target of width 1 and height 2 at the origin, struck from +z.
    static HIT_EFFECT_PLACE At(float x, float y, float z) {
        HIT_EFFECT_PLACE place;
        place.contact = varo::TVector3(x, y, z);
        place.source = varo::TVector3(0.0f, 1.0f, 5.0f);
        place.width = 1.0f;
        place.height = 2.0f;
        return place;
    }
    static void ExpectAt(const varo::TVector3& got, float x, float y, float z, const char* what) {
        EXPECT_NEAR(got.x, x, 1e-4f) << what;
        EXPECT_NEAR(got.y, y, 1e-4f) << what;
        EXPECT_NEAR(got.z, z, 1e-4f) << what;
    }
};

TEST_F(HitEffectPlaceTest, ContactsComeToTheSideTheBlowCameFrom) {
    struct Case {
        const char* what;
        varo::TVector3 contact, placed;
    };
    const Case cases[] = {
        {"in front, outside the body: kept", {0.3f, 1.0f, 1.5f}, {0.3f, 1.0f, 1.5f}},
        {"in front, inside the body: out by the width", {0.0f, 1.0f, 0.4f}, {0.0f, 1.0f, 1.4f}},
        {"far rim: mirrored onto the near rim", {0.0f, 1.2f, -1.0f}, {0.0f, 1.2f, 1.0f}},
        {"at the side: the rim facing the blow", {1.5f, 0.5f, 0.0f}, {0.0f, 0.5f, 1.0f}},
        {"120 degrees round: out twice the width", {1.299038f, 1.0f, -0.75f}, {1.299038f, 1.0f, 1.25f}},
    };
    for (const Case& c : cases) {
        const HIT_EFFECT_PLACE place = At(c.contact.x, c.contact.y, c.contact.z);
        ExpectAt(PlaceHitEffect(place), c.placed.x, c.placed.y, c.placed.z, c.what);
    }
    // A wider reverse range takes the 120-degree contact into the cone: it is not pushed, and the
    // angle limit brings it to the rim.
    const float range = 170.0f;
    ASSERT_TRUE(varo::SetGlobalParamRaw("CEffectGlobalParam"_h, "hit_effect_reverce_range"_h, &range, 4));
    ExpectAt(PlaceHitEffect(At(1.299038f, 1.0f, -0.75f)), 0.0f, 1.0f, 1.0f, "range 170");
}

TEST_F(HitEffectPlaceTest, TheSpotSpreadsByThePercentagesButNotAtTheFallBackRim) {
    HIT_EFFECT_PLACE place = At(0.3f, 1.0f, 1.5f);
    place.draws[0] = place.draws[1] = 1.0f;
    // 10 percent of the width sideways (across the blow), 2 percent of the height up.
    ExpectAt(PlaceHitEffect(place), 0.2f, 1.04f, 1.5f, "full draws");
    place.draws[0] = place.draws[1] = 0.0f;
    ExpectAt(PlaceHitEffect(place), 0.4f, 0.96f, 1.5f, "zero draws");
    HIT_EFFECT_PLACE side = At(1.5f, 0.5f, 0.0f);
    side.draws[0] = side.draws[1] = 1.0f;
    ExpectAt(PlaceHitEffect(side), 0.0f, 0.5f, 1.0f, "the rim has no spread");
}

TEST_F(HitEffectPlaceTest, TheContactStandsWithoutASwitchAWidthOrADirection) {
    HIT_EFFECT_PLACE place = At(0.0f, 1.0f, -1.0f);
    const bool off = false;
    ASSERT_TRUE(varo::SetGlobalParamRaw("CEffectGlobalParam"_h, "hit_effect_sword_pos"_h, &off, 1));
    ExpectAt(PlaceHitEffect(place), 0.0f, 1.0f, -1.0f, "switched off");
    GetEffectGlobalParam().hit_effect_sword_pos = true;
    place.width = 0.0f;
    ExpectAt(PlaceHitEffect(place), 0.0f, 1.0f, -1.0f, "no width");
    place.width = 1.0f;
    place.source = varo::TVector3(0.0f, 4.0f, 0.0f);  // straight above the centre
    ExpectAt(PlaceHitEffect(place), 0.0f, 1.0f, -1.0f, "no direction");
    const float contact[3] = {1.0f, 2.0f, 3.0f};
    const float source[3] = {0.0f, 0.0f, 0.0f};
    ExpectAt(PlaceBtlHitEffect(nullptr, contact, source), 1.0f, 2.0f, 3.0f, "no character");
}

}  // namespace
}  // namespace vesk
