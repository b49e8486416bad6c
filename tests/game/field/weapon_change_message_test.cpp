// Whether the battle shows its weapon change message: only while the party leader has a battle
// character, and never while the restriction word hides it.
#include <gtest/gtest.h>

#include "game/command/menu/lua_command_menu.h"
#include "game/field/party/field_party_setup.h"
#include "game/save/access/restriction_flags.h"
#include "tests/game/field/field_party_fixture.h"
#include "tests/support/lua_command_runner.h"

namespace vesk {
namespace {

class WeaponChangeMessageTest : public test::FieldPartyFixture {
protected:
    // The restriction word is global, so it is zeroed here, or the bits set by the test would
    // carry over into later tests.
    void TearDown() override {
        SetGlobalRestrictionFlags(0);
        FieldPartyFixture::TearDown();
    }
    test::LuaCommandRunner lua{&funcLuaMenuCommand, "funcLuaMenuCommand"};
};

TEST_F(WeaponChangeMessageTest, ShownForAFightingLeaderUnlessRestricted) {
    EXPECT_EQ(lua.Run("CMND_IS_VISIBLE_WEAPON_CHANGE_MSG"), "false") << "no leader yet";
    AddMember(0, kPartyCharaRegular, true, true);
    SetupFieldParty(*world, false);
    // Stops the test if setup gave no leader actor, since the answers below would then say nothing
    // about the restriction word.
    ASSERT_NE(FindLeaderBattleActor(), nullptr);
    EXPECT_EQ(lua.Run("CMND_IS_VISIBLE_WEAPON_CHANGE_MSG"), "true");
    SetGlobalRestrictionFlags(kRestrictWeaponChangeMessage | 0x1);
    EXPECT_EQ(lua.Run("CMND_IS_VISIBLE_WEAPON_CHANGE_MSG"), "false");
    // Every bit except the message's own is set, so a check for any nonzero word would fail here.
    SetGlobalRestrictionFlags(~kRestrictWeaponChangeMessage);
    EXPECT_EQ(lua.Run("CMND_IS_VISIBLE_WEAPON_CHANGE_MSG"), "true") << "other bits do not hide it";
    // The restriction bit is still clear, so only the missing manager can turn the answer to
    // false.
    CBattleManager* battle = SetBattleManager(nullptr);
    EXPECT_EQ(lua.Run("CMND_IS_VISIBLE_WEAPON_CHANGE_MSG"), "false") << "no battle";
    SetBattleManager(battle);
}

}  // namespace
}  // namespace vesk
