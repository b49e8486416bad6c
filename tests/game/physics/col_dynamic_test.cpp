// The dynamic box colliders: boxes for the nodes the model has (none for a missing node, which
// takes no slot), their words with the report bit, at most 32, following their nodes with the
// three rotation sources, in and out of the scene with the activity, and rebuilt on new
// descriptions.
#include "game/physics/col_dynamic.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/contact_reports.h"
#include "platform/physics/physics_scene.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/col_dynamic_peek.h"

namespace vesk {
namespace {

using namespace plat::physics;
using varo::operator""_h;

class ColDynamic : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        const float turn = std::sqrt(0.5f);  // a quarter turn about Y
        owner = MakeModel("gimmick", {{.name = "root"},
                                      {.name = "arm", .parent = 0, .translation = {2, 0, 0}},
                                      {.name = "hand", .parent = 1, .rotation = {0, turn, 0, turn},
                                       .translation = {0, 1, 0}}});
        ASSERT_NE(owner, nullptr);
        component = FindOrAddColDynamic(owner);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(FindOrAddColDynamic(owner), component);  // found, not added again
    }
    static COL_DYNAMIC_INFO Box(uint32_t node, uint8_t rotation = 0, uint32_t word0 = 0x1) {
        COL_DYNAMIC_INFO info;
        info.nullNameCrc = varo::hash32(node);
        info.boxWidth = 1.0f;
        info.boxHeight = 2.0f;
        info.boxDepth = 4.0f;
        info.filterData[0] = word0;
        info.offsetPos = {0, 0, 1, 0};
        info.isAttachRotType = rotation;
        return info;
    }
    void Set(std::initializer_list<COL_DYNAMIC_INFO> boxes) {
        COL_DYNAMIC_INFO infos[kColDynamicSlots] = {};
        uint32_t i = 0;
        for (const COL_DYNAMIC_INFO& b : boxes) infos[i++] = b;
        component->SetDynInfoList(infos);
    }
    Pose TargetOf(uint32_t slot) {
        Pose target;
        EXPECT_TRUE(ColDynamicPeek::Slots(*component)[slot].actor->GetKinematicTarget(&target));
        return target;
    }

    varo::CModelObject* owner = nullptr;
    CColDynamic* component = nullptr;
};

TEST_F(ColDynamic, BoxesForTheNodesTheModelHasWithTheReportBit) {
    Set({Box("missing"_h), Box("arm"_h, 0, 0), Box("hand"_h)});
    EXPECT_EQ(ColDynamicPeek::Slots(*component), nullptr);  // nothing before the first update
    component->UpdatePhase02();
    ASSERT_TRUE(component->IsBuilt());
    ASSERT_EQ(ColDynamicPeek::Count(*component), 2u);  // the missing node takes no slot
    const CColDynamic::Slot* slots = ColDynamicPeek::Slots(*component);
    EXPECT_EQ(slots[0].desc.nullNameCrc, "arm"_h);
    EXPECT_EQ(slots[1].desc.nullNameCrc, "hand"_h);
    for (uint32_t i = 0; i < 2; ++i) {
        ASSERT_NE(slots[i].actor, nullptr);
        EXPECT_TRUE(slots[i].actor->IsKinematic());
        EXPECT_EQ(slots[i].actor->GetScene(), scene);
        EXPECT_EQ(slots[i].inScene, 1u);
        EXPECT_EQ(slots[i].shape->GetGeometry().halfExtents, (Vec3{0.5f, 1.0f, 2.0f}));
        EXPECT_EQ(slots[i].shape->GetFlags(), kShapeSimulation | kShapeSceneQuery | kShapeVisualization);
        EXPECT_EQ(slots[i].shape->GetMaterial(0)->GetRestitution(), 1.0f);
        EXPECT_FALSE(slots[i].shape->GetMaterial(0)->IsReleasable());  // released after the shape took it
        EXPECT_EQ(slots[i].actor->GetName(), nullptr);
    }
    // Word 0 = 0 still reports: the bit is forced on, in both filter data.
    EXPECT_EQ(slots[0].shape->GetSimulationFilterData().word0, varo::kContactReportBit);
    EXPECT_EQ(slots[0].shape->GetQueryFilterData().word0, varo::kContactReportBit);
    EXPECT_EQ(slots[1].shape->GetSimulationFilterData().word0, varo::kContactReportBit | 0x1);
}

TEST_F(ColDynamic, BoxesFollowTheirNodesWithTheChosenRotation) {
    owner->SetLocalPos({10, 0, 0});
    Set({Box("hand"_h, 0), Box("hand"_h, 1), Box("hand"_h, 2)});
    component->UpdatePhase02();
    ASSERT_EQ(ColDynamicPeek::Count(*component), 3u);
    // The hand sits at (12, 1, 0), turned a quarter about Y: the offset (0, 0, 1) points along +X.
    const Pose nodeTurned = TargetOf(0);
    EXPECT_NEAR(nodeTurned.p.x, 13.0f, 1e-5f);
    EXPECT_NEAR(nodeTurned.p.y, 1.0f, 1e-5f);
    EXPECT_NEAR(nodeTurned.p.z, 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(nodeTurned.q.y), std::sqrt(0.5f), 1e-5f);
    // The owner is not turned, and "none" keeps the box axis-aligned: the offset stays along +Z.
    for (uint32_t slot : {1u, 2u}) {
        const Pose aligned = TargetOf(slot);
        EXPECT_NEAR(aligned.p.x, 12.0f, 1e-5f);
        EXPECT_NEAR(aligned.p.z, 1.0f, 1e-5f);
        EXPECT_NEAR(aligned.q.w, 1.0f, 1e-6f);
    }
}

TEST_F(ColDynamic, ActivityMovesTheBoxesInAndOutWithoutRebuilding) {
    Set({Box("arm"_h), Box("hand"_h)});
    component->UpdatePhase02();
    const CColDynamic::Slot* slots = ColDynamicPeek::Slots(*component);
    RigidDynamic* first = slots[0].actor;
    component->OnEnableChanged(false);
    EXPECT_EQ(scene->GetNbActors(kActorDynamic), 0u);
    EXPECT_EQ(slots[0].inScene, 0u);
    component->OnEnableChanged(true);
    EXPECT_EQ(scene->GetNbActors(kActorDynamic), 2u);
    EXPECT_EQ(ColDynamicPeek::Slots(*component)[0].actor, first);
    // A component that is not enabled when it builds keeps its boxes out.
    Set({Box("arm"_h)});
    EXPECT_EQ(scene->GetNbActors(kActorDynamic), 0u);  // the old boxes went
    component->SetEnable(false);
    component->UpdatePhase02();
    EXPECT_EQ(ColDynamicPeek::Count(*component), 1u);
    EXPECT_EQ(scene->GetNbActors(kActorDynamic), 0u);
}

TEST_F(ColDynamic, AtMostThirtyTwoBoxesAndTheDetachReleasesThem) {
    COL_DYNAMIC_INFO infos[kColDynamicSlots];
    for (COL_DYNAMIC_INFO& info : infos) info = Box("arm"_h);
    component->SetDynInfoList(infos);
    component->UpdatePhase02();
    EXPECT_EQ(ColDynamicPeek::Count(*component), 32u);
    EXPECT_EQ(scene->GetNbActors(kActorDynamic), 32u);
    owner->RemoveProperty(component);
    EXPECT_EQ(scene->GetNbActors(kActorDynamic), 0u);
}

// Without a physics record the build still ends: every box fails and leaves its slot clear, the
// component counts as built with no box, and later updates only follow (nothing is waited for).
TEST_F(ColDynamic, WithoutAPhysicsRecordTheBuildEndsWithNoBoxes) {
    varo::SetPhysicsManager(nullptr);
    Set({Box("arm"_h), Box("hand"_h)});
    component->UpdatePhase02();
    EXPECT_TRUE(component->IsBuilt());
    EXPECT_EQ(ColDynamicPeek::Count(*component), 0u);
    EXPECT_EQ(ColDynamicPeek::Slots(*component), nullptr);
    component->UpdatePhase02();
    EXPECT_EQ(ColDynamicPeek::Count(*component), 0u);
    varo::SetPhysicsManager(record);
    EXPECT_EQ(scene->GetNbActors(kActorDynamic), 0u);
    // New descriptions build afresh once the record is there again.
    Set({Box("arm"_h)});
    component->UpdatePhase02();
    EXPECT_EQ(ColDynamicPeek::Count(*component), 1u);
}

// Primitives placed on the owner: no model needed, the kinds the list has (an unknown one makes
// no shape), the flag as word 0, following the owner's transform moved by the offset; new node
// boxes replace them.
TEST_F(ColDynamic, PrimitivesFollowTheOwnerAndReplaceWhatWasBuilt) {
    owner->SetLocalPos({10, 0, 0});
    owner->SetLocalRotXYZ(varo::TVector3(0.0f, 1.5707964f, 0.0f));  // +Z turns to +X
    DynamicColShapeDesc shapes[3];
    shapes[0].kind = kDynamicColSphere;
    shapes[0].size[0] = 0.75f;
    shapes[0].position[2] = 1.0f;
    shapes[0].flag = 2;
    shapes[1].kind = 9;
    shapes[2].kind = kDynamicColCapsule;
    shapes[2].size[0] = 0.5f;
    shapes[2].size[1] = 2.0f;
    Set({Box("arm"_h)});
    component->UpdatePhase02();
    component->ResetShapes(shapes, 3);
    EXPECT_EQ(scene->GetNbActors(kActorDynamic), 0u);  // the node box went
    component->m_offset = varo::TVector3(0.0f, 3.0f, 0.0f);
    component->UpdatePhase02();
    ASSERT_EQ(ColDynamicPeek::Count(*component), 2u);
    const CColDynamic::Slot* slots = ColDynamicPeek::Slots(*component);
    EXPECT_EQ(slots[0].shape->GetGeometry().type, GeometryType::kSphere);
    EXPECT_EQ(slots[0].shape->GetGeometry().radius, 0.75f);
    EXPECT_EQ(slots[0].shape->GetQueryFilterData().word0, varo::kContactReportBit | 2u);
    EXPECT_EQ(slots[1].shape->GetGeometry().type, GeometryType::kCapsule);
    EXPECT_EQ(slots[1].shape->GetGeometry().halfHeight, 2.0f);
    const Pose target = TargetOf(0);
    EXPECT_NEAR(target.p.x, 11.0f, 1e-4f);
    EXPECT_NEAR(target.p.y, 3.0f, 1e-4f);
    EXPECT_NEAR(target.p.z, 0.0f, 1e-4f);
    Set({Box("arm"_h)});
    component->UpdatePhase02();
    EXPECT_EQ(ColDynamicPeek::Count(*component), 1u);
    EXPECT_EQ(component->m_shapeCount, 0u);
}

}  // namespace
}  // namespace vesk
