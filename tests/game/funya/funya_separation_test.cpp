// Funya units kept apart: the pair push of two bodies (coincident, touching, inactive, stacked)
// and the frame's pass over the units, where members never push their leader.
#include <gtest/gtest.h>

#include <cmath>

#include "game/funya/funya_manager.h"
#include "game/funya/funya_separation.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/game/funya/funya_fixture.h"

namespace vesk {
namespace {

FUNYA_BODY BodyAt(float x, float y, float z, float spacing = 0.3f) {
    FUNYA_BODY body;
    body.position[0] = x;
    body.position[1] = y;
    body.position[2] = z;
    body.spacingRadius = spacing;
    body.bodyRadius = 0.15f;
    body.active = 1;
    return body;
}

float PushLength(const FUNYA_BODY& body) {
    return std::sqrt(body.push[0] * body.push[0] + body.push[2] * body.push[2]);
}

TEST(FunyaBodyPush, PairsArePushedApartOnTheGroundByTheWholeOverlap) {
    struct Case {
        const char* name;
        FUNYA_BODY b;
        bool pushed;
        float length;
    };
    FUNYA_BODY inactive = BodyAt(0.1f, 0.0f, 0.0f);
    inactive.active = 0;
    const Case cases[] = {
        {"apart", BodyAt(1.0f, 0.0f, 0.0f), false, 0.0f},
        {"touching", BodyAt(0.6f, 0.0f, 0.0f), true, 0.0f},
        {"overlapping", BodyAt(0.0f, 0.0f, 0.4f), true, 0.2f},
        {"inactive", inactive, false, 0.0f},
        // One spot (heights ignored): a random direction of length 0.01 parts them.
        {"coincident", BodyAt(0.0f, 0.0f, 0.0f), true, 0.59f},
        {"stacked", BodyAt(0.0f, 2.0f, 0.0f), true, 0.59f},
    };
    for (const Case& c : cases) {
        FUNYA_BODY a = BodyAt(0.0f, 0.0f, 0.0f);
        a.push[0] = 9.0f;  // a stale push never survives the test
        FUNYA_BODY b = c.b;
        EXPECT_EQ(PushFunyaBodiesApart(a, b), c.pushed) << c.name;
        EXPECT_NEAR(PushLength(b), c.length, 1e-5f) << c.name;
        EXPECT_NEAR(PushLength(a), c.length, 1e-5f) << c.name;
        EXPECT_FLOAT_EQ(a.push[1], 0.0f);
        EXPECT_FLOAT_EQ(b.push[1], 0.0f);
        // Opposite directions.
        EXPECT_NEAR(a.push[0] + b.push[0], 0.0f, 1e-6f) << c.name;
        EXPECT_NEAR(a.push[2] + b.push[2], 0.0f, 1e-6f) << c.name;
    }
    FUNYA_BODY a = BodyAt(0.0f, 0.0f, 0.0f);
    FUNYA_BODY b = BodyAt(1.0f, 0.0f, 0.0f);
    PushFunyaBodiesApart(a, b);
    EXPECT_FLOAT_EQ(a.gap, 0.7f);
    EXPECT_FLOAT_EQ(b.gap, 0.7f);
}

class FunyaSeparationTest : public test::FunyaFixture {};

TEST_F(FunyaSeparationTest, EachUnitOfAnOverlappingPairIsPushedAwayButALeaderNeverByItsMembers) {
    PlaceSquad(1, 2);
    funya->UpdatePartyFunyaSquads(false);
    const FUNYA_SQUAD& squad = *funya->GetSquad(1);
    CFunyaCharaManager& charas = funya->GetCharaManager();
    const float places[3][2] = {{0.0f, 0.0f}, {0.3f, 0.0f}, {0.0f, 0.5f}};
    FUNYA_CHARA* chara[3] = {};
    for (uint32_t i = 0; i < 3; ++i) {
        FUNYA_UNIT* unit = GetFunyaUnit(squad.members[i]);
        ASSERT_NE(unit, nullptr);
        unit->spacingRadius = i == 0 ? 0.3f : 0.4f;
        chara[i] = charas.GetChara(unit->charaHandle);
        ASSERT_NE(chara[i], nullptr);
        chara[i]->m_active = 1;
        MapObject* object = world->GetMapObjects().FindMapObjectByHandle(chara[i]->m_charaHandle);
        ASSERT_NE(object, nullptr);
        object->position = varo::TVector3(places[i][0], 0.0f, places[i][1]);
    }
    funya->SeparateFunyaUnits(0.0f);
    // The leader is pushed by nobody; member 1 by the leader (overlap 0.4) and by member 2.
    EXPECT_FLOAT_EQ(chara[0]->m_addMove[0], 0.0f);
    EXPECT_FLOAT_EQ(chara[0]->m_addMove[2], 0.0f);
    const float d12 = std::sqrt(0.3f * 0.3f + 0.5f * 0.5f);
    const float overlap12 = 0.8f - d12;
    EXPECT_NEAR(chara[1]->m_addMove[0], 0.4f + 0.3f / d12 * overlap12, 1e-5f);
    EXPECT_NEAR(chara[1]->m_addMove[2], -0.5f / d12 * overlap12, 1e-5f);
    // Member 2: by the leader (0.2 along z) and by member 1.
    EXPECT_NEAR(chara[2]->m_addMove[0], -0.3f / d12 * overlap12, 1e-5f);
    EXPECT_NEAR(chara[2]->m_addMove[2], 0.2f + 0.5f / d12 * overlap12, 1e-5f);
    // An inactive unit is left where it is and pushes nobody.
    for (FUNYA_CHARA* c : chara) c->m_addMove[0] = c->m_addMove[2] = 0.0f;
    chara[1]->m_active = 0;
    funya->SeparateFunyaUnits(0.0f);
    EXPECT_FLOAT_EQ(chara[1]->m_addMove[0], 0.0f);
    EXPECT_NEAR(chara[2]->m_addMove[2], 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(chara[2]->m_addMove[0], 0.0f);
}

}  // namespace
}  // namespace vesk
