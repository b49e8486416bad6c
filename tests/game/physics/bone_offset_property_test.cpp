// The bone offset property: made on the object by its first offset, its detach removes the
// object's offsets; the manager's frame type updates it.
#include "game/physics/bone_offset_property.h"

#include <gtest/gtest.h>

#include "engine/object/component_type.h"
#include "engine/physbody/bone_offset_manager.h"
#include "tests/engine/physics/object_physics_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class BoneOffsetProperty : public varo::test::ObjectPhysicsFixture {};

TEST_F(BoneOffsetProperty, TheFirstOffsetAddsThePropertyWhoseDetachRemovesThem) {
    varo::CBoneOffsetManager& manager = varo::GetBoneOffsetManager();
    ASSERT_TRUE(manager.Init());
    varo::CModelObject* hero =
        MakeModel("hero", {{.name = "root"}, {.name = "neck", .parent = 0, .translation = {0, 1, 0}}});
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->FindProperty("CBoneOffsetProperty"_h), nullptr);
    const uint32_t handle = manager.AddBoneOffset(hero, "neck"_h, false);
    ASSERT_NE(handle, 0u);
    varo::CObjectLink* property = hero->FindProperty("CBoneOffsetProperty"_h);
    ASSERT_NE(property, nullptr);
    EXPECT_NE(dynamic_cast<CBoneOffsetProperty*>(property), nullptr);
    manager.AddBoneOffset(hero, "root"_h, false);
    EXPECT_EQ(hero->FindProperty("CBoneOffsetProperty"_h), property);  // one property only
    // The frame type's hook runs the update in phase 0x4.
    const float lift[3] = {0, 0.25f, 0};
    manager.SetTranslation(handle, lift);
    varo::CComponentType* type = GetBoneOffsetManagerType();
    ASSERT_NE(type, nullptr);
    type->UpdatePhase(varo::kPhase04);
    EXPECT_FLOAT_EQ(hero->GetModel().GetLocalPose()[1].translation.y, 1.25f);
    hero->RemoveProperty(property);
    EXPECT_EQ(manager.GetCount(), 0u);
    manager.Term();
}

}  // namespace
}  // namespace vesk
