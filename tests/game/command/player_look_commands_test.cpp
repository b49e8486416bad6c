// The party leader's look-at commands of the scripts on a small field world: a field object's
// head looked at (kept when asked), handles that name no live object asking for nothing, the kept
// look dropped, and no world or too few arguments answering false.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "game/command/general/lua_command_general.h"
#include "game/world/party/player_control.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/lua_command_runner.h"

namespace vesk {
namespace {

class PlayerLookCommands : public test::FieldWorldFixture {
protected:
    std::string Run(const char* command, const std::string& args = "") { return runner.Run(command, args); }
    FieldPlayerCtrl& Ctrl() { return world->GetPlayerCtrl(); }
    test::LuaCommandRunner runner{&funcLuaCommand, "funcLuaCommand"};
};

TEST_F(PlayerLookCommands, TheLeaderLooksAtAFieldObjectAndTheKeptLookIsDropped) {
    const uint32_t other = AddObject("other", varo::TVector3(0.0f, 0.0f, 4.0f));
    const std::string target = ", " + std::to_string(other);
    EXPECT_EQ(Run("CMND_PLAYER_CHARA_SET_LOOK_AT_SCN", target + ", false"), "true");
    EXPECT_EQ(Object(player).drive.lookAtMode, kCharaLookAtObject);
    EXPECT_EQ(Object(player).drive.lookAtTarget, other);
    EXPECT_EQ(Object(player).drive.lookAtBone, varo::ConstCrc32("c_head"));
    EXPECT_EQ(Ctrl().keepObjLook, 0);

    EXPECT_EQ(Run("CMND_PLAYER_CHARA_SET_LOOK_AT_SCN", target + ", true"), "true");
    EXPECT_EQ(Ctrl().keptLookObject, other);
    EXPECT_EQ(Run("CMND_PLAYER_CHARA_RESET_LOOK_AT_RESERVE"), "true");
    EXPECT_EQ(Ctrl().keepObjLook, 0);
    EXPECT_EQ(Ctrl().keptLookObject, 0u);

    // Handles that name no live field object: answered, nothing asked of the leader.
    Object(player).drive.lookAtMode = kCharaLookAtNone;
    for (const char* handle : {", 0, true", ", 600, true", ", 4294967295, true"}) {
        EXPECT_EQ(Run("CMND_PLAYER_CHARA_SET_LOOK_AT_SCN", handle), "true") << handle;
        EXPECT_EQ(Object(player).drive.lookAtMode, kCharaLookAtNone) << handle;
    }
    EXPECT_EQ(Ctrl().keepObjLook, 0);
    EXPECT_EQ(Run("CMND_PLAYER_CHARA_SET_LOOK_AT_SCN", target), "false");  // the flag is required

    CScnGameWorld* kept = GetScnGameWorld();
    SetScnGameWorld(nullptr);
    EXPECT_EQ(Run("CMND_PLAYER_CHARA_SET_LOOK_AT_SCN", target + ", true"), "false");
    EXPECT_EQ(Run("CMND_PLAYER_CHARA_RESET_LOOK_AT_RESERVE"), "false");
    SetScnGameWorld(kept);
}

}  // namespace
}  // namespace vesk
