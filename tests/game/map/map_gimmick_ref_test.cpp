// A gimmick reference's ground probe over a scene of boxes: the collision below the character
// within 4.0 is its floor (its name, values and where it was hit); a floor farther down is noted
// as none at 4.0, and nothing below clears the on-floor byte. A reference standing close on the
// floor of a gimmick with the touch mark starts that gimmick's action while touch start is on.
#include "game/map/gimmicks/map_gimmick_ref.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/map/arrangement/map_object_properties.h"
#include "tests/engine/physics/object_physics_fixture.h"

namespace vesk {
namespace {

using plat::physics::Geometry;
using plat::physics::Pose;
using varo::operator""_h;

class MapGimmickRefProbeTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        chara = MakeObject("probe_chara");
        ASSERT_NE(chara, nullptr);
        ref = FindOrAddMapGimmickRef(chara);
        ASSERT_NE(ref, nullptr);
    }
    // A floor box named `name` whose top is at `top`, with its surface words.
    void AddFloor(const char* name, float top, uint32_t value, uint32_t colId) {
        plat::physics::RigidActor* actor =
            AddStatic(Geometry::Box({5.0f, 0.5f, 5.0f}), Pose{{0.0f, top - 0.5f, 0.0f}}, {0x10, 0, 0, 0});
        actor->SetName(name);
        plat::physics::ShapeAttributes attributes;
        attributes.words[0] = value;
        attributes.words[1] = colId;
        actor->GetShape(0)->SetAttributes(attributes);
    }
    void PlaceChara(float y) {
        chara->SetLocalPos(varo::TVector3(0.0f, y, 0.0f));
        chara->GetWorldMatrix();
    }

    varo::CObject* chara = nullptr;
    CMapGimmickRef* ref = nullptr;
};

TEST_F(MapGimmickRefProbeTest, TheProbeKeepsTheNearFloorAndNotesAFarOneAsNone) {
    EXPECT_EQ(FindOrAddMapGimmickRef(chara), ref);  // found, not made again
    EXPECT_EQ(ref->m_probing, 1);
    AddFloor("lift_floor", 0.0f, 7, 33);
    PlaceChara(0.25f);
    StepGimmickRef(*ref);  // not executing: the probe alone runs
    EXPECT_EQ(ref->m_onFloor, 1);
    EXPECT_EQ(ref->m_floorObject, "lift_floor"_h);
    EXPECT_EQ(ref->m_floorValue, 7u);
    EXPECT_EQ(ref->m_floorColId, 33u);
    EXPECT_NEAR(ref->m_floorDistance, 0.25f, 1e-4f);
    EXPECT_NEAR(ref->m_floorPoint.y, 0.0f, 1e-4f);
    EXPECT_NEAR(ref->m_floorNormal.y, 1.0f, 1e-4f);

    PlaceChara(6.0f);  // the ray still reaches the floor, but 6.0 is beyond 4.0
    StepGimmickRef(*ref);
    EXPECT_EQ(ref->m_onFloor, 1);
    EXPECT_EQ(ref->m_floorObject, 0u);
    EXPECT_EQ(ref->m_floorColId, 0u);
    EXPECT_FLOAT_EQ(ref->m_floorDistance, 4.0f);

    PlaceChara(0.25f);
    StepGimmickRef(*ref);
    ASSERT_EQ(ref->m_floorObject, "lift_floor"_h);
    PlaceChara(40.0f);  // nothing within the ray: the last floor's values stay
    StepGimmickRef(*ref);
    EXPECT_EQ(ref->m_onFloor, 0);
    EXPECT_EQ(ref->m_floorObject, "lift_floor"_h);
    // A reference that neither executes nor probes does nothing.
    ref->m_probing = 0;
    PlaceChara(0.25f);
    StepGimmickRef(*ref);
    EXPECT_EQ(ref->m_onFloor, 0);
}

TEST_F(MapGimmickRefProbeTest, StandingOnATouchGimmicksFloorStartsItsActionInFreeMovement) {
    // The gimmick names' area beside the fixture's.
    varo::AllocatorTable.entries[19] = &area;
    ASSERT_TRUE(InitMapGimmickManager());
    MapGimmickManager& manager = GetMapGimmickManager();
    ASSERT_NE(AddMapGimmick("lift_floor"_h, 0, "lift"), 0u);
    MAP_GIMMICK_INFO* gimmick = FindMapGimmick("lift_floor"_h);
    ASSERT_NE(gimmick, nullptr);
    AddFloor("lift_floor", 0.0f, 0, 0);
    struct Case {
        const char* what;
        float height;
        uint8_t touch, mark, freeMovement;
        uint32_t state;
        uint32_t expected;
    };
    const Case cases[] = {
        {"all set", 0.3f, 1, 1, 1, kGimmickIdle, kGimmickActionRequested},
        {"from done", 0.3f, 1, 1, 1, kGimmickDone, kGimmickActionRequested},
        {"already running", 0.3f, 1, 1, 1, kGimmickActionRunning, kGimmickActionRunning},
        {"too far above", 0.8f, 1, 1, 1, kGimmickIdle, kGimmickIdle},
        {"reference does not touch", 0.3f, 0, 1, 1, kGimmickIdle, kGimmickIdle},
        {"gimmick without its touch mark", 0.3f, 1, 0, 1, kGimmickIdle, kGimmickIdle},
        {"outside free movement", 0.3f, 1, 1, 0, kGimmickIdle, kGimmickIdle},
    };
    for (const Case& c : cases) {
        PlaceChara(c.height);
        ref->m_touch = c.touch;
        gimmick->touchMark = c.mark;
        gimmick->touchingChara = 0;
        gimmick->activation = c.state;
        manager.freeMovement = c.freeMovement;
        StepMapGimmickRefs(manager);
        EXPECT_EQ(gimmick->activation, c.expected) << c.what;
        const bool touched = c.expected == kGimmickActionRequested || c.state == kGimmickActionRunning;
        EXPECT_EQ(gimmick->touchingChara, touched ? chara->GetSearchHandle() : 0u) << c.what;
    }
    manager.freeMovement = 0;
    TermMapGimmickManager();
    varo::AllocatorTable.entries[19] = nullptr;
}

}  // namespace
}  // namespace vesk
