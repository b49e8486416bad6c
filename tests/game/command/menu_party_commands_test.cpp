// The menu scripts' party reads over a party status set up in place: the member counts with and
// without the main-party flag and guests, the funya squads and count, and positions of the party
// order, empty ones and those past its end included.
#include <gtest/gtest.h>

#include "game/command/lua_command_menu.h"
#include "game/save/party_status.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

class MenuPartyCommandsTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    CGDDPartyStatus& Party() { return Data().partyStatus; }
    void SetMember(uint32_t slot, uint32_t handle, PARTY_CHARA_TYPE type, bool main) {
        PARTY_CHARA_INFO_P& member = Party().m_InfoPermanent.partyList.m_buffer[slot];
        member.charaHdl = CharaHandle{handle};
        member.partyType = type;
        member.isMain = main;
    }
    test::LuaCommandRunner runner{&funcLuaMenuCommand, "funcLuaMenuCommand"};
};

TEST_F(MenuPartyCommandsTest, CountsMembersSquadsAndReadsThePartyOrder) {
    EXPECT_EQ(runner.Run("CMND_SEARCH_PARTY_CHARA_IDX", ", 2"), "0");  // an empty order
    SetMember(0, 0x1001, kPartyCharaRegular, true);
    SetMember(1, 0x1002, kPartyCharaRegular, false);  // off the main party
    SetMember(3, 0x1003, kPartyCharaGuest1, true);
    EXPECT_EQ(runner.Run("CMND_GET_MAIN_PARTY_NUM"), "1");
    EXPECT_EQ(runner.Run("CMND_GET_PARTY_NUM_EXCEPT_GUEST"), "2");

    Party().m_InfoPermanent.partyFunyaList.m_buffer[1].charaHdl = CharaHandle{0x2001};
    Party().m_InfoPermanent.partyFunyaList.m_buffer[4].charaHdl = CharaHandle{0x2002};
    Party().m_FunyaCollection.count = 12;
    EXPECT_EQ(runner.Run("CMND_GET_FUNYA_PARTY_NUM"), "2");
    EXPECT_EQ(runner.Run("CMND_GET_FUNYA_NUM"), "12");

    Party().m_Collection.handles[2] = CharaHandle{0x1001};
    Party().m_Collection.handles[6] = CharaHandle{0x1002};
    EXPECT_EQ(runner.Run("CMND_SEARCH_PARTY_CHARA_IDX", ", 2"), "4");
    EXPECT_EQ(runner.Run("CMND_SEARCH_PARTY_CHARA_IDX"), "0");
    struct Case {
        const char* args;
        const char* handle;
    };
    for (const Case& c : {Case{", 2", "4097"}, Case{", 6", "4098"}, Case{", 0", "0"}, Case{", 7", "0"},
                          Case{"", "0"}})
        EXPECT_EQ(runner.Run("CMND_GET_CHARA_HDL_USE_PARTY_IDX", c.args), c.handle) << c.args;
}

}  // namespace
}  // namespace vesk
