// The general script commands over the party's funya squads as scene characters: the team of the
// squad holding the unit whose character a script names, and the party's field objects and the
// squad leaders' characters shown or hidden together (the followers keep their own shown bit), and
// the funya expressions played on such a character.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "game/command/general/lua_command_general.h"
#include "game/world/objects/map_object.h"
#include "tests/game/funya/funya_fixture.h"
#include "tests/support/lua_command_runner.h"

namespace vesk {
namespace {

class FunyaSceneCommands : public test::FunyaFixture {
protected:
    std::string Run(const char* command, const std::string& args = "") { return runner.Run(command, args); }
    uint32_t SceneCharaOf(uint32_t unit) {
        const FUNYA_CHARA* chara = funya->GetCharaManager().GetChara(GetFunyaUnit(unit)->charaHandle);
        return chara != nullptr ? chara->m_charaHandle : 0;
    }
    bool Shown(uint32_t handle) {
        const MapObject* object = world->GetMapObjects().FindMapObjectByHandle(handle);
        return object != nullptr && (object->flags0 & kMapObjectShown) != 0;
    }
    test::LuaCommandRunner runner{funcLuaCommand, "funcLuaCommand"};
};

TEST_F(FunyaSceneCommands, AUnitsCharacterNamesTheTeamOfItsSquad) {
    PlaceSquad(3, 1);
    funya->UpdatePartyFunyaSquads(false);
    const FUNYA_SQUAD* squad = funya->GetSquad(3);
    ASSERT_NE(squad, nullptr);
    ASSERT_EQ(squad->count, 2);
    const uint32_t leader = SceneCharaOf(squad->members[0]);
    const uint32_t follower = SceneCharaOf(squad->members[1]);
    ASSERT_NE(leader, 0u);
    ASSERT_NE(follower, 0u);
    EXPECT_EQ(Run("CMND_GET_FUNYA_TEAM_ID_BY_SCN_CHARA_HDL", ", " + std::to_string(leader)), "true 3");
    EXPECT_EQ(Run("CMND_GET_FUNYA_TEAM_ID_BY_SCN_CHARA_HDL", ", " + std::to_string(follower)), "true 3");
    for (const char* args : {", 0", ", 12345", ""}) {
        EXPECT_EQ(Run("CMND_GET_FUNYA_TEAM_ID_BY_SCN_CHARA_HDL", args), "false") << args;
    }
    DestroyFunyaManager();
    EXPECT_EQ(Run("CMND_GET_FUNYA_TEAM_ID_BY_SCN_CHARA_HDL", ", " + std::to_string(leader)), "false");
    ASSERT_TRUE(CreateFunyaManager());
}

TEST_F(FunyaSceneCommands, ThePartyAndTheSquadLeadersAreShownAndHiddenTogether) {
    PlaceSquad(1, 1);
    funya->UpdatePartyFunyaSquads(false);
    const uint32_t leader = SceneCharaOf(funya->GetSquad(1)->members[0]);
    const uint32_t follower = SceneCharaOf(funya->GetSquad(1)->members[1]);
    const uint32_t member = static_cast<uint32_t>(std::stoul(Run("CMND_CREATE_SCN_CHARA", ", 172, 0")));
    world->SetPartyHandle(0, member);
    for (uint32_t handle : {member, leader, follower}) world->GetMapObjects().FindMapObjectByHandle(handle)->flags0 |= kMapObjectShown;

    EXPECT_EQ(Run("CMND_SCN_CHARA_ENABLE_ALL_PARTY_AND_FUNYA", ", false"), "true");
    EXPECT_FALSE(Shown(member));
    EXPECT_FALSE(Shown(leader));
    EXPECT_TRUE(Shown(follower));
    EXPECT_EQ(Run("CMND_SCN_CHARA_ENABLE_ALL_PARTY_AND_FUNYA", ", true"), "true");
    EXPECT_TRUE(Shown(member));
    EXPECT_TRUE(Shown(leader));
    world->SetPartyHandle(0, 0);
}

// The expression commands answer true whatever they are given; on a squad leader's character the
// funya's own expression goes on (no facial record here: its default position, after the base).
TEST_F(FunyaSceneCommands, TheExpressionCommandsPlayOnAFunyasCharacterAndNeverFail) {
    using varo::operator""_h;
    PlaceSquad(1, 1);
    funya->UpdatePartyFunyaSquads(false);
    const uint32_t leader = SceneCharaOf(funya->GetSquad(1)->members[0]);
    ASSERT_NE(leader, 0u);
    for (const char* args : {"", ", 12345"}) {
        EXPECT_EQ(Run("CMND_FUNYA_PLAY_FACAIL_MOTION_AUTO", args), "true") << args;
        EXPECT_EQ(Run("CMND_FUNYA_PLAY_FACAIL_MOTION", args + std::string(args[0] ? ", 7" : "")), "true") << args;
    }
    EXPECT_EQ(Run("CMND_FUNYA_PLAY_FACAIL_MOTION", ", " + std::to_string(leader)), "true") << "no face";
    EXPECT_EQ(Run("CMND_FUNYA_PLAY_FACAIL_MOTION_AUTO", ", " + std::to_string(leader)), "true");
    MapObject* object = world->GetMapObjects().FindMapObjectByHandle(leader);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->motions.GetEntries()[3].halves[0].motion, static_cast<uint32_t>("表情位置1L"_h));
}

}  // namespace
}  // namespace vesk
