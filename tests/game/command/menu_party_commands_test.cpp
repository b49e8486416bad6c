// The menu scripts' party reads over a party status set up in place: the member counts with and
// without the main-party flag and guests, the funya squads and count, and positions of the party
// order, empty ones and those past its end included.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/data/battle/battle_config.h"
#include "game/data/game_data_slots.h"
#include "game/save/party/party_status.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

class MenuPartyCommandsTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    CGDDPartyStatus& Party() { return Data().partyStatus; }
    // Writes straight into a party slot and changes nothing else. Slots may stay empty between
    // members, as slot 2 does in the test.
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
    // Only 0x1001 is both regular and in the main party, which gives 1; guest 0x1003 is left out
    // in spite of its main flag. Without the flag condition both regular members count, which
    // gives 2.
    EXPECT_EQ(runner.Run("CMND_GET_MAIN_PARTY_NUM"), "1");
    EXPECT_EQ(runner.Run("CMND_GET_PARTY_NUM_EXCEPT_GUEST"), "2");

    // Squads are counted by filled slots across the gaps, so slots 1 and 4 give 2. The funya count
    // is a separate number stored in the collection.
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
    // The handle comes back in decimal: 0x1001 is 4097 and 0x1002 is 4098. Position 0 is empty,
    // position 7 lies past the last one, 6, and a missing argument names no position; all three
    // give 0.
    for (const Case& c : {Case{", 2", "4097"}, Case{", 6", "4098"}, Case{", 0", "0"}, Case{", 7", "0"},
                          Case{"", "0"}})
        EXPECT_EQ(runner.Run("CMND_GET_CHARA_HDL_USE_PARTY_IDX", c.args), c.handle) << c.args;
}

// Keeps general-window messages in its slots and shows every one at once.
class MenuPartyInfoSlots final : public CInfoQueueInterface {
public:
    bool IsOpen(INFO_QUEUE_ENTRY&) override { return false; }
    bool KeepShowing(INFO_QUEUE_ENTRY&, bool) override { return false; }
    bool Show(INFO_QUEUE_ENTRY&, bool) override { return true; }
    bool Close(INFO_QUEUE_ENTRY&) override { return true; }
    void Release(INFO_QUEUE_ENTRY&) override {}
    // The message pointer carries no type, so only GENERAL_WIN_MESSAGE values may be pushed to a
    // queue with this handler. The content is copied into the entry's data.
    bool Accept(const void* message, INFO_QUEUE_ENTRY& entry, bool, bool) override {
        *static_cast<GENERAL_WIN_MESSAGE*>(entry.data) = *static_cast<const GENERAL_WIN_MESSAGE*>(message);
        return true;
    }
    // Hands out an address inside this handler and doesn't check the index, which must be below
    // kSlotCount.
    void* GetEntry(uint32_t index) override { return &slots[index]; }
    void ResetEntry(uint32_t index) override { slots[index] = GENERAL_WIN_MESSAGE{}; }
    GENERAL_WIN_MESSAGE slots[kSlotCount];
};

TEST_F(MenuPartyCommandsTest, TheShownInfoMessageIsReadBackFromTheFieldWorld) {
    EXPECT_EQ(runner.Run("CMND_GET_NOW_INFO_STACK"), "false") << "no field world";
    MenuPartyInfoSlots slots;  // outlives the world, whose teardown empties the queue through it
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previous = SetScnGameWorld(world.get());
    InfoQueue& queue = world->GetInfoQueue(kInfoQueueGeneralWindow);
    BindInfoQueueHandler(queue, &slots);
    // With a field world but nothing shown the command gives four zeros; without a world it gives
    // a single false.
    EXPECT_EQ(runner.Run("CMND_GET_NOW_INFO_STACK"), "0 0 0 0") << "nothing shown";

    GENERAL_WIN_MESSAGE first;
    first.values[0] = 11;
    first.values[1] = 12;
    first.time = 1.5f;
    GENERAL_WIN_MESSAGE second;
    second.values[0] = 21;
    // Above the signed 32-bit maximum of 2147483647, so the check would fail if the value passed
    // through a signed int on its way to the script.
    second.values[1] = 4000000000u;
    second.time = 0.25f;
    const uint32_t a = PushInfoMessage(queue, 7, &first, 0);
    const uint32_t b = PushInfoMessage(queue, 12, &second, 0);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(runner.Run("CMND_GET_NOW_INFO_STACK"), "0 0 0 0") << "queued, not shown";
    ShowInfoMessage(queue, b, false);
    // The results are, in order, the number given to the push, values[0], values[1] and the time.
    EXPECT_EQ(runner.Run("CMND_GET_NOW_INFO_STACK"), "12 21 4000000000 0.25") << "the shown one, not the first queued";
    ShowInfoMessage(queue, a, true);
    EXPECT_EQ(runner.Run("CMND_GET_NOW_INFO_STACK"), "7 11 12 1.5");

    // Emptied while handler and world still exist. The previous world is then put back before this
    // one is destroyed, so the global doesn't keep a dead pointer.
    ClearInfoQueue(queue);
    SetScnGameWorld(previous);
}

TEST_F(MenuPartyCommandsTest, ASkillNameIsItsTechnicsNameWord) {
    // The command goes from technic id to name hash to noun. 0x501 completes both steps, 0x502 has
    // no name hash, 0x503 has one that no noun carries, and 0x504, asked for below, has no record.
    std::vector<TechnicRecord> technics = {{0x501, 0, 3, "tec_fire"_h, 0}, {0x502, 0, 3, 0, 0}, {0x503, 0, 3, "tec_none"_h, 0}};
    GDSBattleTechnic& table = *Root().GetTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
    table.m_technics.Init(technics.data(), static_cast<uint32_t>(technics.size()));
    table.m_technics.SortOnce();
    table.MarkLoaded(nullptr, 0);
    std::vector<varo::NounInfoRecord> words(1);
    words[0].forms[0] = "Fire Slash";
    words[0].idHash = "tec_fire"_h;
    varo::CResText& texts = *Root().GetTable<varo::CResText>(GameDataSlot::BattleSkillText);
    texts.m_nouns.Init(words.data(), 1);
    texts.m_nouns.SortOnce();
    texts.MarkLoaded(nullptr, 0);

    struct Case {
        const char* args;
        const char* name;
    };
    // The runner puts strings in single quotes, so each failed lookup still gives a string, an
    // empty one.
    for (const Case& c : {Case{", 0x501", "'Fire Slash'"}, Case{", 0x502", "''"}, Case{", 0x503", "''"},
                          Case{", 0x504", "''"}, Case{", 0", "''"}, Case{"", "''"}})
        EXPECT_EQ(runner.Run("CMND_GET_SKILL_NAME", c.args), c.name) << c.args;
    // The texts go first while the technics stay loaded, so this empty name comes from the missing
    // words alone.
    Unload(GameDataSlot::BattleSkillText);
    EXPECT_EQ(runner.Run("CMND_GET_SKILL_NAME", ", 0x501"), "''") << "no text table";
    texts.m_nouns.Clear();
    Unload(GameDataSlot::BattleTechnic);
    EXPECT_EQ(runner.Run("CMND_GET_SKILL_NAME", ", 0x501"), "''") << "no technic table";
    table.m_technics.Clear();
}

}  // namespace
}  // namespace vesk
