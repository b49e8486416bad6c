// The army hit command component: its construction, its type and its find-or-add on an object.
#include "game/chara/army_hit_cmd_obj.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/object/component_type.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/peek/engine/object/object_link_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

// The fixture supplies the object system that MakeObject needs, so each test starts with its own
// objects.
class ArmyHitCmdObjTest : public varo::test::ObjectPhysicsFixture {};

TEST_F(ArmyHitCmdObjTest, AskingTwiceForTheComponentOfAnObjectGivesTheSameOne) {
    EXPECT_FALSE(varo::IsClassCreatorPending(varo::FindClassRegistration("CArmyHitCmdObj"_h)));
    varo::CObject* command = MakeObject("army_cmd");
    ASSERT_NE(command, nullptr);
    // The plain find has to come back empty on the fresh object first; only then does the next
    // call show that find-or-add created the component.
    EXPECT_EQ(FindArmyHitCmdObj(command), nullptr);
    CArmyHitCmdObj* first = FindOrAddArmyHitCmdObj(command);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FindOrAddArmyHitCmdObj(command), first);
    EXPECT_EQ(first->GetObject(), command);
    EXPECT_STREQ(varo::ObjectLinkPeek::GetTypeName(*first), "CArmyHitCmdObj");
    EXPECT_TRUE(first->IsInTypeList());
    EXPECT_EQ(first->m_commandId, 0u);
    EXPECT_EQ(first->m_commandValue, 0);
    // A new component starts with ones in the vector and the identity rotation, w 1 and x 0, not
    // with zeroed members.
    EXPECT_EQ(first->m_vector.x, 1.0f);
    EXPECT_EQ(first->m_vector.z, 1.0f);
    EXPECT_EQ(first->m_rotation.w, 1.0f);
    EXPECT_EQ(first->m_rotation.x, 0.0f);
    EXPECT_STREQ(first->GetComponentType()->GetName(), "CArmyHitCmdObj");
    EXPECT_EQ(first->GetComponentType()->GetPhaseMask(), varo::kPhase02);
    first->UpdatePhase02();  // nothing to do
    EXPECT_EQ(first->m_commandId, 0u);
    // Without an object there is nothing to attach to, so the result is null, and the same holds
    // for the plain add below.
    EXPECT_EQ(FindOrAddArmyHitCmdObj(nullptr), nullptr);
    // The plain add never looks: a second component joins the first on the same object.
    CArmyHitCmdObj* second = AddArmyHitCmdObj(command);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetObject(), command);
    // With two components present the test does not fix which one is found, only that both lookups
    // agree on it.
    EXPECT_EQ(FindOrAddArmyHitCmdObj(command), FindArmyHitCmdObj(command));
    EXPECT_EQ(AddArmyHitCmdObj(nullptr), nullptr);
}

}  // namespace
}  // namespace vesk
