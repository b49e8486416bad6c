// The game screens' menu commands through the script dispatch: the party screens' reads by
// position, the swap of two positions and the swap lock, the equipment screen's equip with its
// swap rules (within one character's set and between two members), taking an item off, who wears
// an item, cursed items and category counts, the shop's build with its talk text names, its
// sale and inn checks, the small system services, and the skip queries without an event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/app_init.h"
#include "engine/file/file_access.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/events/event_condition.h"
#include "game/data/items/shop_config.h"
#include "game/data/events/tutorial_setting_config.h"
#include "game/data/items/item_config.h"
#include "game/event/event_player.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/game_screens.h"
#include "game/object/property_values.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/items/inventory_status.h"
#include "game/world/scene_state_trg.h"
#include "tests/support/condition_text.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Two regular members (parameter ids 0x7101 and 0x7102, character ids 0x6101 and 0x6102) at
// positions 0 and 1, a guest at position 2; equipment "mg_sword", "mg_sword2" (category 60) and
// "mg_ring" (92).
class MenuGameCommands : public ::testing::Test {
protected:
    // The tables are filled before any member joins, because Join creates its characters from the
    // parameter ids entered here. The index is sorted and the item table marked loaded before a
    // test asks for an item.
    void SetUp() override {
        m_equipment = {Equipment("mg_sword", 60), Equipment("mg_sword2", 60), Equipment("mg_ring", 92)};
        // Each row pairs an item's name hash with the position of its record in m_equipment (0, 1,
        // 2) and its kind. Reordering m_equipment means changing these numbers too.
        m_index = {{"mg_sword"_h, 0, kItemEquipment}, {"mg_sword2"_h, 1, kItemEquipment}, {"mg_ring"_h, 2, kItemEquipment}};
        GDSItemConfig& items = Items();
        // The lists take a pointer and a count, so the records live in fixture members, which
        // still exist when TearDown clears the lists.
        items.m_lists.equipment.Init(m_equipment.data(), static_cast<uint32_t>(m_equipment.size()));
        items.m_lists.index.Init(m_index.data(), static_cast<uint32_t>(m_index.size()));
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);
        // A fixed seed makes draws from the random channels the same in each run.
        varo::SeedRandomChannels(7);
        m_battle.level1[0] = m_battle.level99[0] = 100;
        // All three parameters share m_battle, and 0x7101 and 0x7103 share character id 0x6101.
        // The hero and the guest can therefore be told apart by parameter id or handle, but not by
        // character id.
        m_data.SetCharaParams({{0x7101, 0x6101, &m_battle, nullptr, nullptr, nullptr, nullptr},
                               {0x7102, 0x6102, &m_battle, nullptr, nullptr, nullptr, nullptr},
                               {0x7103, 0x6101, &m_battle, nullptr, nullptr, nullptr, nullptr}});
        m_data.SetCharaBases({0x6101, 0x6102});
        // The order of the joins gives the positions the tests count on: hero 0, mage 1, guest 2.
        m_hero = Join(0x7101, kPartyCharaRegular);
        m_mage = Join(0x7102, kPartyCharaRegular);
        m_guest = Join(0x7103, kPartyCharaGuest2);
    }
    // Members are destroyed in reverse order, so the record vectors go before m_data. The item
    // table is emptied here, while its records still exist.
    void TearDown() override { Items().ClearLists(); }

    // A member has to be in the collection, which keeps the positions, as well as in the party
    // under its type. The checks are EXPECT and not ASSERT because a fatal assertion cannot be
    // used in a function that returns a value.
    CharaHandle Join(uint32_t paramId, PARTY_CHARA_TYPE type) {
        const CharaHandle chara = CreateCharaStatus(0, paramId, 1);
        EXPECT_TRUE(chara);
        EXPECT_TRUE(Party().m_Collection.Add(chara));
        EXPECT_TRUE(Party().AddPartyMember(chara, type));
        return chara;
    }
    // The record starts all zero, so fields not set here read as 0. The id is the hash of the
    // name, which is how a test's "mg_sword"_h finds the record.
    static ItemEquipmentRecord Equipment(const char* id, uint8_t category) {
        ItemEquipmentRecord r{};
        r.header.itemId = varo::CalcNameHash(id);
        r.header.kind = kItemEquipment;
        r.header.category = category;
        r.header.stackMax = 1;
        return r;
    }
    GDSItemConfig& Items() { return *m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig); }
    CGDDInventoryStatus& Inv() { return m_data.Data().inventoryStatus; }
    CGDDPartyStatus& Party() { return m_data.Data().partyStatus; }
    CGDDCharaStatus& Charas() { return m_data.Data().charaStatus; }
    // Without args the command runs with no argument at all, a case that many commands answer
    // differently from a bad value.
    std::string Run(const char* command, std::initializer_list<long long> args = {}) {
        return runner.Run(command, test::LuaArgs(args));
    }
    // The raw number of a handle serves both as a script argument and, through std::to_string, as
    // the expected answer of a command that returns a handle.
    static long long V(CharaHandle h) { return h.value; }
    static long long V(ItemHandle h) { return h.value; }

    // Declared first and so destroyed last: the play data outlives the handles and records below
    // it.
    test::PlayDataRootFixture m_data;
    std::vector<ItemEquipmentRecord> m_equipment;
    std::vector<ItemIndexRecord> m_index;
    BattleParamRecord m_battle{};
    CharaHandle m_hero, m_mage, m_guest;
    test::LuaCommandRunner runner{&funcLuaMenuCommand, "funcLuaMenuCommand"};
};

TEST_F(MenuGameCommands, ReadsMembersByPositionAndSwapsTwoPositions) {
    // Answers are decimal text: position 1 is the mage, so 0x7102 is expected as "28930" and
    // 0x6102 as "24834".
    EXPECT_EQ(Run("CMND_GET_CHARA_PARAM_USE_PARTY_IDX", {1}), std::to_string(0x7102));
    EXPECT_EQ(Run("CMND_GET_CHARA_ID_USE_PARTY_IDX", {1}), std::to_string(0x6102));
    // Position 3 is the first free one after the guest, and 7 and 100 lie further out. They read
    // as "0", not "false", and so does a call without a position.
    for (long long position : {3LL, 7LL, 100LL}) {
        EXPECT_EQ(Run("CMND_GET_CHARA_PARAM_USE_PARTY_IDX", {position}), "0") << position;
        EXPECT_EQ(Run("CMND_GET_CHARA_ID_USE_PARTY_IDX", {position}), "0") << position;
    }
    EXPECT_EQ(Run("CMND_GET_CHARA_ID_USE_PARTY_IDX"), "0");

    EXPECT_EQ(Run("CMND_SWAP_PARTY_CHARA", {0}), "false") << "two positions are needed";
    // The swap stays in force for the rest of the test: from here the mage is at 0 and the hero at
    // 1.
    EXPECT_EQ(Run("CMND_SWAP_PARTY_CHARA", {0, 1}), "true");
    EXPECT_EQ(Party().m_Collection.handles[0], m_mage);
    EXPECT_EQ(Party().m_Collection.handles[1], m_hero);
    // The answer is "true" although nothing moves, so only the two handle checks that follow show
    // that the hero stayed at 1 and that 5 is still empty.
    EXPECT_EQ(Run("CMND_SWAP_PARTY_CHARA", {1, 5}), "true") << "an empty position leaves the order";
    EXPECT_EQ(Party().m_Collection.handles[1], m_hero);
    EXPECT_FALSE(Party().m_Collection.handles[5]);

    // The guest joined disabled, which keeps it in place.
    EXPECT_EQ(Run("CMND_CAN_CHANGE_SWAP_PARTY_CHARA", {0}), "true");
    EXPECT_EQ(Run("CMND_CAN_CHANGE_SWAP_PARTY_CHARA", {2}), "false");
    EXPECT_EQ(Run("CMND_CAN_CHANGE_SWAP_PARTY_CHARA", {4}), "false");
    EXPECT_EQ(Run("CMND_CAN_CHANGE_SWAP_PARTY_CHARA"), "false");

    EXPECT_EQ(Run("CMND_GET_SKILL_LEVEL", {0x7999, 1}), "false") << "nobody has that parameter id";
    // The runner puts quotes around texts, so '' is an empty text and not false, nil or 0. A known
    // parameter id without the second argument gives this.
    EXPECT_EQ(Run("CMND_GET_SKILL_LEVEL", {0x7101}), "''");
    EXPECT_EQ(Run("CMND_UPDATE_PARTY"), "true") << "without a field world nothing is rebuilt";

    // The funya squads by member position 1-4 (index 0-3).
    const CharaHandle funya = CreateCharaStatus(1, 0x7102, 1);
    ASSERT_TRUE(funya);
    // The squad sits in buffer entry 3 but carries position 2, and the script finds it with index
    // 1. The lookup therefore goes by the stored position (index + 1), not by the entry's place.
    // The number expected back is 0x7102, the id the funya was created with.
    Party().m_InfoPermanent.partyFunyaList.m_buffer[3] = {funya, 2};
    EXPECT_EQ(Run("CMND_GET_CHARA_ID_USE_PARTY_IDX_FUNYA", {1}), std::to_string(0x7102));
    EXPECT_EQ(Run("CMND_GET_CHARA_ID_USE_PARTY_IDX_FUNYA", {0}), "0");
    // Index 4 would be position 5, past the last one, and reads as "0". A missing index gives
    // "false", unlike the member reads above.
    EXPECT_EQ(Run("CMND_GET_CHARA_ID_USE_PARTY_IDX_FUNYA", {4}), "0");
    EXPECT_EQ(Run("CMND_GET_CHARA_ID_USE_PARTY_IDX_FUNYA"), "false");
}

TEST_F(MenuGameCommands, EquipsWithTheSwapRulesOfTheEquipmentScreen) {
    const ItemHandle sword = Inv().AddItem("mg_sword"_h, 1, nullptr);
    const ItemHandle sword2 = Inv().AddItem("mg_sword2"_h, 1, nullptr);
    const ItemHandle ring = Inv().AddItem("mg_ring"_h, 1, nullptr);
    ASSERT_TRUE(sword && sword2 && ring);
    // "0" stands for nobody: it is the answer for an item that no one wears and for the empty
    // handle alike.
    EXPECT_EQ(Run("CMND_SEARCH_EQUIP_CHARA", {V(sword)}), "0");
    EXPECT_EQ(Run("CMND_SEARCH_EQUIP_CHARA", {0}), "0");

    // The hero's main set: the sword at position 0 (active), the second sword at position 2.
    EXPECT_EQ(Run("CMND_EQUIP_ITEM_USE_MENU_CHECK", {V(m_hero), V(sword), 0, 0}), "true");
    // The arguments are character, item, equipment slot and position within the set. Filling
    // position 2 leaves position 0 active, which the read with -1 below confirms.
    EXPECT_EQ(Run("CMND_EQUIP_ITEM_USE_MENU_CHECK", {V(m_hero), V(sword2), 0, 2}), "true");
    EXPECT_EQ(Charas().GetCharaWeaponSetItem(m_hero, 0, 0), sword);
    EXPECT_EQ(Charas().GetCharaWeaponSetItem(m_hero, 0, 2), sword2);
    EXPECT_EQ(Charas().GetCharaEquipItem(m_hero, 0, -1), sword);
    // The second sword is only registered and not in hand, yet the hero counts as its wearer.
    EXPECT_EQ(Run("CMND_SEARCH_EQUIP_CHARA", {V(sword2)}), std::to_string(V(m_hero)));

    // Moving the active sword to position 1 swaps nothing into its hand: position 1 becomes active.
    EXPECT_EQ(Run("CMND_EQUIP_ITEM_USE_MENU_CHECK", {V(m_hero), V(sword), 0, 1}), "true");
    // The set went from sword, empty, sword2 to empty, sword, sword2. The active index moved from
    // 0 to 1 with the sword, so the item in hand is the same as before.
    EXPECT_EQ(Charas().GetCharaWeaponSetItem(m_hero, 0, 1), sword);
    EXPECT_FALSE(Charas().GetCharaWeaponSetItem(m_hero, 0, 0));
    EXPECT_EQ(Charas().GetCharaEquipItem(m_hero, 0, -1), sword);
    EXPECT_EQ(Charas().GetCharaEquipSlotIndex(m_hero, 0), 1u);

    // Registered positions outside the three of a set are refused.
    EXPECT_EQ(Run("CMND_EQUIP_ITEM_USE_MENU_CHECK", {V(m_hero), V(sword2), 0, 5}), "true");
    // The refused request also answered "true", so the proof is that the second sword still sits
    // at position 2.
    EXPECT_EQ(Charas().GetCharaWeaponSetItem(m_hero, 0, 2), sword2);

    EXPECT_EQ(Run("CMND_EQUIP_ITEM_USE_MENU_CHECK", {V(m_hero), V(ring), 4, 7}), "true") << "a position means nothing here";
    EXPECT_EQ(Charas().GetCharaEquipItem(m_hero, 4, -1), ring);
    // The mage takes the ring the hero wears; the hero gets back what the mage had there (nothing).
    EXPECT_EQ(Run("CMND_EQUIP_ITEM_USE_MENU_CHECK", {V(m_mage), V(ring), 4}), "true");
    // This call left the position out, which slot 4 allows. One ring has one wearer: giving it to
    // the mage empties the hero's slot, and the search then names the mage.
    EXPECT_EQ(Charas().GetCharaEquipItem(m_mage, 4, -1), ring);
    EXPECT_FALSE(Charas().GetCharaEquipItem(m_hero, 4, -1));
    EXPECT_EQ(Run("CMND_SEARCH_EQUIP_CHARA", {V(ring)}), std::to_string(V(m_mage)));

    EXPECT_EQ(Run("CMND_REMOVE_EQUIP_ITEM", {V(m_mage), V(ring)}), "true");
    EXPECT_FALSE(Charas().GetCharaEquipItem(m_mage, 4, -1));
    EXPECT_EQ(Run("CMND_REMOVE_EQUIP_ITEM", {0x12345, V(ring)}), "true") << "no character: nothing";

    EXPECT_EQ(Run("CMND_CHECK_HAVE_CURSED_ITEM"), "false");
    // The mark is set on the inventory's own record of one item, and one marked item is enough to
    // turn the answer to "true".
    Inv().GetEquipmentRecordOfHandle(sword2)->status.bDLCCurce = true;
    EXPECT_EQ(Run("CMND_CHECK_HAVE_CURSED_ITEM"), "true");

    EXPECT_EQ(Run("CMND_AGGREGATE_GET_CATEGORY_ITEM_NUM", {15, 0}), "0") << "no such kind";
}

// Builds the tail of an expected answer: for each suffix a space and the decimal hash of name plus
// suffix, for example of "shop_inn_02_in". The leading space lets the result follow the type
// number directly.
std::string MenuShopHashes(const char* name, std::initializer_list<const char*> suffixes) {
    std::string out;
    for (const char* suffix : suffixes) out += " " + std::to_string(varo::CalcNameHash((std::string(name) + suffix).c_str()));
    return out;
}

TEST_F(MenuGameCommands, BuildsTheShopOfTheValueListAndChecksTheInn) {
    // The value list has to exist before the first Put, and it is released near the end of the
    // test.
    ASSERT_TRUE(PropertyValues::Create(16));
    struct Case {
        int type;
        int number;
        std::string expected;
    };
    // An answer has eight numbers: the type and seven text name hashes, with 0 for each text the
    // type lacks. Type 3 fills all seven, type 0 has three and type 6 four. The shop number goes
    // into the name with two digits, so 2 becomes "02". An unknown type gives eight zeros.
    const Case cases[] = {
        {-1, -1, "0" + MenuShopHashes("shop_item_00", {"_in", "_out", "_in_re"}) + " 0 0 0 0"},
        {3, 2, "3" + MenuShopHashes("shop_inn_02", {"_in", "_out", "_in_re", "_lack", "_stay", "_full", "_aft_stay"})},
        {6, 1, "6" + MenuShopHashes("shop_kgcook_01", {"_in", "_out", "_in_re", "_desc"}) + " 0 0 0"},
        {7, 1, "0 0 0 0 0 0 0 0"},  // no such shop type
    };
    for (const Case& c : cases) {
        // A negative entry means the value is not put at all, so the first case shows the
        // defaults: type 0 and number 0.
        if (c.type >= 0) ASSERT_TRUE(PropertyValues::Put("ShopType"_h, 0, varo::ParamValue::Int(c.type)));
        if (c.number >= 0) ASSERT_TRUE(PropertyValues::Put("ShopNo"_h, 0, varo::ParamValue::Int(c.number)));
        EXPECT_EQ(Run("CMND_SHOP_BUILD_DATA"), c.expected) << c.type;
        // Because the build takes the type out of the list, a case cannot pick up the type of the
        // one before it.
        EXPECT_EQ(PropertyValues::Get("ShopType"_h), nullptr) << "the values are taken";
    }
    EXPECT_EQ(Run("CMND_SHOP_BUILD_DATA", {1}), "false");
    ASSERT_TRUE(PropertyValues::Put("MenuType"_h, 0, varo::ParamValue::Int(4)));
    EXPECT_EQ(Run("CMND_GET_MENUTYPE"), "4");
    EXPECT_EQ(Run("CMND_GET_MENUTYPE"), "0") << "taken by the first read";

    EXPECT_EQ(Run("CMND_GET_CURRENT_SHOP_INFO"), "0 -1") << "no shop loaded";
    EXPECT_EQ(Run("CMND_SHOP_CAN_SHOPPING"), "false");
    // DecodeConditionText gets pointers into this string, so it is a local declared before the
    // goods and outlives them.
    std::string holds = test::ConditionTextPushing(1);
    std::vector<ShopItemRecord> goods(2);
    GDSShopConfig& shop = *m_data.Root().GetTable<GDSShopConfig>(GameDataSlot::ShopConfig);
    shop.m_items.Init(goods.data(), 2);
    // The two settings come back as the two numbers of the shop info: 0x5150 is 20816 in decimal.
    // The 300 is also the price that the inn check below compares with the party's money.
    shop.m_settings.values[0] = 0x5150;
    shop.m_settings.values[1] = 300;
    shop.MarkLoaded(nullptr, 0);
    EXPECT_EQ(Run("CMND_GET_CURRENT_SHOP_INFO"), "20816 300");
    EXPECT_EQ(Run("CMND_SHOP_CAN_SHOPPING"), "false") << "goods without a condition do not count";
    // Only the second of the two goods gets a condition that holds; one such item is enough for
    // shopping.
    goods[1].condition = DecodeConditionText(holds.data(), holds.data());
    EXPECT_EQ(Run("CMND_SHOP_CAN_SHOPPING"), "true");
    EXPECT_EQ(Run("CMND_GET_SHOP_NAME", {0}), "nil");

    EXPECT_EQ(Run("CMND_SHOP_INN_PROC"), "false") << "no battle character table";
    CBtlCharaDataTable table;
    // The table is a local, so the one set before is kept and put back before the test ends.
    // Otherwise the global pointer would outlive the table.
    CBtlCharaDataTable* const previous = SetBtlCharaDataTable(&table);
    // The inn check reaches the hero through the id 3, so the table binding and the party's work
    // entry below must name the same number.
    ASSERT_TRUE(table.BindBtlCharaData(3, m_hero));
    Party().work.members[0].handle = m_hero;
    Party().work.members[0].battleDataId = 3;
    BtlCharaData& hero = *table.GetBtlCharaData(3);
    hero.maxHp = hero.curHp = 50;
    hero.maxMp = 10;
    hero.curMp = 10.0f;
    m_data.Data().playData.m_Permanent.money = 299;
    // The first answer is whether the money covers the price, the second whether the party is
    // already rested. 299 is below 300, while 50 of 50 hit points and 10 of 10 magic points are
    // full.
    EXPECT_EQ(Run("CMND_SHOP_INN_PROC"), "false true");
    // Money equal to the price is enough.
    m_data.Data().playData.m_Permanent.money = 300;
    hero.maxMp = 0;
    EXPECT_EQ(Run("CMND_SHOP_INN_PROC"), "true false") << "no magic points at all is not rested";
    SetBtlCharaDataTable(previous);
    // The goods are a local vector, so the shop's lists are emptied before it goes.
    shop.ClearLists();
    PropertyValues::Release();

    // The inn's fade times come from the shop's tuning values; releasing a shop that was never
    // loaded is no error.
    CMenuShopParam& param = GetMenuShopParam();
    // The tuning values are shared by the whole program, so they are copied here and written back
    // after the read.
    const CMenuShopParam saved = param;
    param.m_innFadeOutTime = 0.5f;
    param.m_innFadeWaitTime = 1.25f;
    param.m_innFadeInTime = 2.0f;
    // 0.5, 1.25 and 2 have exact binary forms, so the printed text can be compared without
    // rounding trouble.
    EXPECT_EQ(Run("CMND_GET_SHOP_INN_FADE_INFO"), "0.5 1.25 2");
    param = saved;
    EXPECT_EQ(Run("CMND_SHOP_DELETE_DATA"), "true");
}

// Needs no party or item tables, hence a plain TEST. The state it changes is global, so the scene
// request is copied back and the info window closed again.
TEST(MenuGameSystemCommands, AnswerVersionsRegionSystemMenuAndInfoWindowFlags) {
    test::LuaCommandRunner runner(&funcLuaMenuCommand, "funcLuaMenuCommand");
    EXPECT_EQ(runner.Run("CMND_GET_APP_VERSION_TEXT"), "'3.01'");
    EXPECT_EQ(runner.Run("CMND_GET_SYSTEM_VERSION_TEXT"), "'0.48.00.04'");
    EXPECT_EQ(runner.Run("CMND_GET_SYSTEM_MENU_ITEM_NUM"), "5");
    // The expected text is put together from the running program's own region code and language,
    // so the test holds for each setting.
    EXPECT_EQ(runner.Run("CMND_GET_PACKAGE_REGION"),
              std::to_string(varo::GetCpkRegionCode()) + " " + std::to_string(varo::GetGameLanguage()));

    MENU_SCENE_REQUEST& reserved = GetScnStateTrg().m_menu;
    const MENU_SCENE_REQUEST kept = reserved;
    reserved.words[0] = "system_menu"_h;
    EXPECT_EQ(runner.Run("CMND_IS_STARTUP_SCENE_SYSTEM_MENU"), "true");
    reserved.words[0] = "main_menu"_h;
    EXPECT_EQ(runner.Run("CMND_IS_STARTUP_SCENE_SYSTEM_MENU"), "false");
    reserved = kept;

    EXPECT_EQ(runner.Run("CMND_RPG_INFO_WINDOW_GET_INFO", ", 1"), "false") << "no window";
    SetRpgInfoWindowOpen(true);
    GetRpgInfoWindowState()->captionVisible = 1;
    struct Case {
        const char* args;
        const char* result;
    };
    // With only the caption flag set, number 2 is the one that answers "true". Number 0 and a
    // missing number give "false", as does number 1 both with and without the window.
    for (const Case& c : {Case{", 1", "false"}, Case{", 2", "true"}, Case{", 3", "false"}, Case{", 0", "false"},
                          Case{"", "false"}})
        EXPECT_EQ(runner.Run("CMND_RPG_INFO_WINDOW_GET_INFO", c.args), c.result) << c.args;
    SetRpgInfoWindowOpen(false);
    EXPECT_EQ(runner.Run("CMND_EULA_MENU_SET_ENABLE_SLIDE_TEXT"), "false") << "no license screen";

    EXPECT_EQ(runner.Run("CMND_GET_PLATFORM_SYSTEM_TEXT_ID", ", 1"), std::to_string("sysmes_unit_button_open_map"_h));
    EXPECT_EQ(runner.Run("CMND_GET_PLATFORM_SYSTEM_TEXT_ID", ", 0"), "0");
    EXPECT_EQ(runner.Run("CMND_GET_PLATFORM_SYSTEM_TEXT_ID", ", 2"), "0");
    // Without a screen the texts read empty and the guide commands change nothing.
    EXPECT_EQ(runner.Run("CMND_GET_MENU_TEXT"), "false");
    // With arguments but no screen the answer is an empty text; without arguments the call itself
    // is refused with "false".
    EXPECT_EQ(runner.Run("CMND_GET_MENU_TEXT", ", 5, 0, 77"), "''");
    EXPECT_EQ(runner.Run("CMND_GET_MENU_NOUN", ", 5"), "''");
    EXPECT_EQ(runner.Run("CMND_UPDATE_MAINMENU_ITEM_TEXT", ", 5, true"), "true");
    EXPECT_EQ(runner.Run("CMND_UPDATE_MAINMENU_ITEM_TEXT_STR", ", 'guide'"), "true");
}

// A tutorial message names its tutorial, whose window record holds the title and message ids.
TEST(MenuGameTutorialCommands, TitleAndMessageOfTheTutorialAMessageNames) {
    using Table = GDSTutorialSettingConfig;
    // The first message leads to tm_tut_a, which has a window record below. The second names
    // tm_tut_none, which has none, so its lookup stops halfway.
    const Table::TutorialRecord messages[] = {{nullptr, "tm_msg_a"_h, "tm_tut_a"_h, "tm_flag_a"_h, 0},
                                              {nullptr, "tm_msg_orphan"_h, "tm_tut_none"_h, "tm_flag_b"_h, 0}};
    const Table::WindowRecord windows[] = {
        {{"tm_tut_a"_h, "tm_info_a"_h, "tm_title_a"_h, "tm_text_a"_h}, "", 0, 0, "", 0, 0, 0, 0, 0}};
    Table table;
    table.SetTutorials(messages, 2);
    table.SetWindows(windows, 1);
    test::LuaCommandRunner runner(&funcLuaMenuCommand, "funcLuaMenuCommand");
    EXPECT_EQ(runner.Run("CMND_MENU_TUTORIAL_GET_TITLE_ID", ", 1"), "0") << "no table";
    SetTutorialSettingConfig(&table);
    struct Case {
        uint32_t message;
        uint32_t title;
        uint32_t text;
    };
    // The lookup goes message, tutorial, window: tm_msg_a gives tm_tut_a, whose window holds
    // tm_title_a and tm_text_a. A break at either step gives 0, as does the message id 0.
    for (const Case& c : {Case{"tm_msg_a"_h, "tm_title_a"_h, "tm_text_a"_h}, Case{"tm_msg_orphan"_h, 0, 0},
                          Case{"tm_msg_missing"_h, 0, 0}, Case{0, 0, 0}}) {
        const std::string args = ", " + std::to_string(c.message);
        EXPECT_EQ(runner.Run("CMND_MENU_TUTORIAL_GET_TITLE_ID", args), std::to_string(c.title)) << c.message;
        EXPECT_EQ(runner.Run("CMND_MENU_TUTORIAL_GET_MESSAGE_ID", args), std::to_string(c.text)) << c.message;
    }
    EXPECT_EQ(runner.Run("CMND_MENU_TUTORIAL_GET_TITLE_ID"), "false");
    EXPECT_EQ(runner.Run("CMND_MENU_TUTORIAL_GET_MESSAGE_ID"), "false");
    // The table is a local, so the global pointer is cleared before it goes out of scope.
    SetTutorialSettingConfig(nullptr);
}

// Covers two states that must answer alike: no player at all, and a player that exists but runs no
// event. The idle player is a local, so the previous one is put back before the end.
TEST(MenuGameSkipCommands, AnswerFalseWithoutARunningEvent) {
    test::LuaCommandRunner runner(&funcLuaMenuCommand, "funcLuaMenuCommand");
    CEventPlayer* const previous = GetEventPlayer();
    SetEventPlayer(nullptr);
    EXPECT_EQ(runner.Run("CMND_IS_EVENT_SKIP_ENABLE"), "false");
    EXPECT_EQ(runner.Run("CMND_IS_EVENT_SKIP_VISIBLE"), "false");
    CEventPlayer idle;
    SetEventPlayer(&idle);
    EXPECT_EQ(runner.Run("CMND_IS_EVENT_SKIP_ENABLE"), "false");
    EXPECT_EQ(runner.Run("CMND_IS_EVENT_SKIP_VISIBLE"), "false");
    SetEventPlayer(previous);
}

}  // namespace
}  // namespace vesk
