// A gimmick's script takes the field camera over the program's frames: the field's gimmick camera
// (made with the field's controllers, off) is switched on where the camera stands and draws it
// toward the script's orbit centre, and the reset hands it back to the chase camera.
#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "game/camera/camera_ctrl_gimmick.h"
#include "game/command/gimmick/lua_command_gimmick.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class GimmickCameraFrames : public test::ProgramFrames {
protected:
    GimmickCameraFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

TEST_F(GimmickCameraFrames, AGimmickDrawsTheCameraToItsOrbitAndGivesItBack) {
    ASSERT_NE(EnterField(), nullptr);
    auto* gimmick = dynamic_cast<vesk::CCameraCtrlGimmick*>(FindCameraComponent("CCameraCtrlGimmick"_h));
    ASSERT_NE(gimmick, nullptr);
    EXPECT_FALSE(gimmick->GetEnable());
    CComponent* chase = FindCameraComponent("CCameraCtrlChase"_h);
    ASSERT_NE(chase, nullptr);
    CCamera* camera = GetCamera(0);
    ASSERT_NE(camera, nullptr);
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    vesk::funcLuaMapGimmickCommand(L);
    auto call = [L](const char* command, const std::string& args) {
        const std::string code =
            "return funcLuaMapGimmickCommand(" + std::to_string(CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
    };

    const TVector3 start = camera->GetRef();
    const TVector3 centre(start.x + 4.0f, start.y, start.z);
    call("GimEnableGimmickCam", ", " + std::to_string(centre.x) + ", " + std::to_string(centre.y) + ", " +
                                    std::to_string(centre.z));
    EXPECT_TRUE(gimmick->GetEnable());
    EXPECT_FALSE(chase->GetEnable());
    EXPECT_EQ(vesk::GetMapGimmickManager().gimmickCameraOn, 1u);
    Frames(30);
    const float moved = camera->GetRef().x - start.x;
    EXPECT_GT(moved, 0.5f);  // on its way to the centre, slowly at first
    EXPECT_LT(moved, 4.0f + 1e-3f);

    call("GimResetCamera", "");
    EXPECT_FALSE(gimmick->GetEnable());
    EXPECT_TRUE(chase->GetEnable());
    EXPECT_EQ(vesk::GetMapGimmickManager().gimmickCameraOn, 0u);
    Frames(1);
    lua_close(L);
}

}  // namespace
}  // namespace varo
