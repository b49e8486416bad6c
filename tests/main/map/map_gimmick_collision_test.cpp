// A gimmick's script gives its object physical collision over the program's frames: the shapes it
// names are built in the field's physics scene at the object's place, leave the scene when the
// script switches the collider off by name, and go with the object.
#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/physics/physx_manager.h"
#include "game/command/gimmick/lua_command_gimmick.h"
#include "game/physics/col_dynamic.h"
#include "platform/physics/physics_objects.h"
#include "platform/physics/physics_scene.h"
#include "tests/support/program_fixture.h"
#include "tests/support/col_dynamic_peek.h"

namespace varo {
namespace {

using varo::operator""_h;

class MapGimmickCollisionFrames : public test::ProgramFrames {
protected:
    MapGimmickCollisionFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

TEST_F(MapGimmickCollisionFrames, AScriptsShapesStandInThePhysicsSceneWhileSwitchedOn) {
    ASSERT_NE(EnterField(), nullptr);
    PhysXManager* physics = GetPhysXManager();
    ASSERT_NE(physics, nullptr);
    ASSERT_NE(physics->scene, nullptr);
    CObject* lift = CreateObjectInArea<CObject>(16, "frames_gimmick_lift", nullptr, 0);
    ASSERT_NE(lift, nullptr);
    lift->SetLocalPos(TVector3(40.0f, 30.0f, 40.0f));  // away from the sample map's characters
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    vesk::funcLuaMapGimmickCommand(L);
    auto call = [L](const char* command, const std::string& args) {
        const std::string code =
            "return funcLuaMapGimmickCommand(" + std::to_string(CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
    };
    // A box 2 x 1 x 2, half a unit above the object.
    call("GimCreateDynamicCol", ", " + std::to_string(lift->GetSearchHandle()) + ", " +
                                    std::to_string("SETUP_PARAM"_h) + ", 3, 2, 1, 2, 1, 0, 0.5, 0");
    auto* collider = dynamic_cast<vesk::CColDynamic*>(lift->FindProperty("CColDynamic"_h, false));
    ASSERT_NE(collider, nullptr);
    Frames(2);
    ASSERT_EQ(vesk::ColDynamicPeek::Count(*collider), 1u);
    plat::physics::RigidDynamic* box = vesk::ColDynamicPeek::Slots(*collider)[0].actor;
    EXPECT_EQ(box->GetScene(), physics->scene);
    const plat::physics::Pose pose = box->GetGlobalPose();
    EXPECT_NEAR(pose.p.x, 40.0f, 1e-4f);
    EXPECT_NEAR(pose.p.y, 30.5f, 1e-4f);
    EXPECT_NEAR(pose.p.z, 40.0f, 1e-4f);

    call("GimSetDynamicColEnable", ", " + std::to_string("frames_gimmick_lift"_h) + ", 0");
    Frames(1);
    EXPECT_EQ(box->GetScene(), nullptr);
    call("GimSetDynamicColEnable", ", " + std::to_string("frames_gimmick_lift"_h) + ", 1");
    Frames(1);
    EXPECT_EQ(box->GetScene(), physics->scene);

    const uint32_t actors = physics->scene->GetNbActors(plat::physics::kActorDynamic);
    CObject::Delete(lift);
    Frames(1);
    EXPECT_EQ(physics->scene->GetNbActors(plat::physics::kActorDynamic), actors - 1);
    lua_close(L);
}

}  // namespace
}  // namespace varo
