// The item, money, equipment and skill commands through the script dispatch: grants with their
// announce line and info window, unique aliases, money in both directions, overflow reports, the
// equipment level-up and its play record counters, registered weapons, skill and dodiv moves with
// their swap, experience, and the answers to missing arguments and stale handles.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/system_font.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/command/general/lua_command_general.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/items/item_config.h"
#include "game/field/hud/world_hud.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/items/inventory_status.h"
#include "game/save/items/item_status.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// The hero's record id. SetUp creates the character from it, and the monster type query gets it as
// plain text. The battle slot below must match in the party member, in the bound table and in the
// tests that write skills or passives straight into the battle data.
constexpr uint32_t kItemCmdHero = 0x7001;
constexpr uint32_t kItemCmdSlot = 4;

// Items: the consumable "potion" (stack 99), the swords "sword" and "sword2" (category 1), the
// ring "ring" (category 5) and the unique "sword_u" standing for "sword". A hero in the party
// with battle slot 4.
class ItemCommands : public ::testing::Test {
protected:
    // The order matters. The item and character tables are filled before the hero is created from
    // them, the hero joins the collection before the party, and the battle table is installed
    // before the hero is bound to its slot.
    void SetUp() override {
        m_consume.resize(1);
        m_consume[0].header = Header("potion", kItemConsume, 1);
        m_consume[0].header.stackMax = 99;
        m_equipment = {Equipment("sword", 60), Equipment("sword2", 61), Equipment("ring", 92)};
        m_unique.resize(1);
        m_unique[0].header = Header("sword_u", kItemUnique, 0);
        m_unique[0].baseItemId = "sword"_h;
        // A row gives the name hash, the position in the list of its kind and the kind. "ring" is
        // the third equipment record, so its row says 2. Reordering m_equipment means changing
        // these positions too.
        m_index = {{"potion"_h, 0, kItemConsume},
                   {"sword"_h, 0, kItemEquipment},
                   {"sword2"_h, 1, kItemEquipment},
                   {"ring"_h, 2, kItemEquipment},
                   {"sword_u"_h, 0, kItemUnique}};
        GDSItemConfig& items = Items();
        // The lists read the fixture's vectors in place: a test that edits m_equipment later sees
        // the change through the commands. Growing a vector after this point could move its
        // records and leave the list pointing at freed memory.
        items.m_lists.consume.Init(m_consume.data(), 1);
        items.m_lists.equipment.Init(m_equipment.data(), static_cast<uint32_t>(m_equipment.size()));
        items.m_lists.unique.Init(m_unique.data(), 1);
        items.m_lists.index.Init(m_index.data(), static_cast<uint32_t>(m_index.size()));
        // The rows above are written in reading order, not by hash, so the list is sorted before
        // the table is marked as loaded and the first lookup runs.
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);
        // A fixed seed makes the draws from these channels repeat from run to run, for instance
        // for pieces added without a status of their own.
        varo::SeedRandomChannels(7);

        m_battle.level1[0] = m_battle.level99[0] = 100;
        // Two flags at once, so that the monster type query has to choose: 0x20 is bit 5 and 0x80
        // is bit 7, and CharacterReadsAndExperience expects 5.
        m_enemy.monsterTypeFlags = 0x20 | 0x80;
        // The second record, 0x7002, has a null where the first has m_enemy. The monster type
        // query uses it, as 28674, for a character that exists but has no such part.
        m_data.SetCharaParams({{kItemCmdHero, 0x6001, &m_battle, nullptr, &m_enemy, nullptr, nullptr, nullptr, {'<', '?'}},
                               {0x7002, 0x6001, &m_battle, nullptr, nullptr, nullptr, nullptr}});
        m_data.SetCharaBases({0x6001});
        m_hero = CreateCharaStatus(0, kItemCmdHero, 1);
        ASSERT_TRUE(m_hero);
        CGDDPartyStatus& party = m_data.Data().partyStatus;
        ASSERT_TRUE(party.m_Collection.Add(m_hero));
        ASSERT_TRUE(party.AddPartyMember(m_hero, kPartyCharaRegular));
        // Ties the hero's handle to battle slot 4, the slot bound just below. The party skill and
        // passive commands get the character handle and must arrive at the battle data the tests
        // write in that slot.
        party.work.members[0].handle = m_hero;
        party.work.members[0].battleDataId = kItemCmdSlot;
        // The call hands back the table that was installed before. It is kept for TearDown,
        // because m_table dies with the fixture and must not stay installed.
        m_previousTable = SetBtlCharaDataTable(&m_table);
        ASSERT_TRUE(m_table.BindBtlCharaData(kItemCmdSlot, m_hero));

        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        // Called from C++ with an empty stack, the function makes itself known to the Lua state
        // under its own name. Run depends on that, since its chunks call funcLuaCommand as a
        // global.
        funcLuaCommand(L);
    }
    // Global pointers go back before their targets die: the world is replaced first and freed
    // after. The item lists are cleared because m_data is declared first and so destroyed last,
    // after the vectors its lists point into. Without StartWorld the previous world is null and
    // m_world is empty, which both calls accept.
    void TearDown() override {
        lua_close(L);
        SetScnGameWorld(m_previousWorld);
        m_world.reset();
        SetBtlCharaDataTable(m_previousTable);
        Items().ClearLists();
    }

    // Zeroes the whole header first, so text pointers are null and flags are 0 unless a test sets
    // them. A stack holds one piece by default, which suits equipment; "potion" raises it to 99
    // itself.
    static ItemHeader Header(const char* id, uint8_t kind, uint8_t category) {
        ItemHeader h{};
        h.itemId = varo::CalcNameHash(id);
        h.kind = kind;
        h.category = category;
        h.stackMax = 1;
        return h;
    }
    static ItemEquipmentRecord Equipment(const char* id, uint8_t category) {
        ItemEquipmentRecord r{};
        r.header = Header(id, kItemEquipment, category);
        return r;
    }
    GDSItemConfig& Items() { return *m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig); }
    CGDDInventoryStatus& Inv() { return m_data.Data().inventoryStatus; }
    CPlayData::PERMANENT& Stats() { return m_data.Data().playData.m_Permanent; }
    // Looks the status up by handle at every use, so a test reads the current state after a
    // command has run. The result is dereferenced unchecked, which holds once SetUp has added the
    // hero.
    VS_CHARA_STATUS_P& Hero() { return *m_data.Data().charaStatus.GetCharaStatus(m_hero); }
    // Kept out of SetUp so that a test can also run commands with no field world. Call it at most
    // once per test and before CountAnnounceOfKind, which dereferences m_world. A second call
    // would free a world that is still installed.
    void StartWorld() {
        m_world = std::make_unique<CScnGameWorld>();
        m_previousWorld = SetScnGameWorld(m_world.get());
        InitInfoQueues(*m_world);
    }

    // The pushed values as text: numbers whole, booleans by name, strings quoted.
    std::string Run(const char* command, const std::string& args = "") {
        // Builds a chunk such as "return funcLuaCommand(HASH,5,3)", with the command's hash in
        // decimal. The arguments are pasted in as Lua source, so a test can pass true, -1 or 1e300
        // exactly as a script would write them.
        const std::string code =
            "return funcLuaCommand(" + std::to_string(varo::CalcNameHash(command)) + (args.empty() ? "" : "," + args) + ")";
        // Clears what the last call left, so that the stack afterwards holds just this call's
        // results, counted from 1. If the chunk fails, the error message is the one value left and
        // comes back as a quoted string, next to the failed expectation.
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        std::string out;
        for (int i = 1; i <= lua_gettop(L); ++i) {
            if (!out.empty()) out += ",";
            if (lua_isboolean(L, i)) out += lua_toboolean(L, i) ? "true" : "false";
            else if (lua_type(L, i) == LUA_TSTRING) out += std::string("'") + lua_tostring(L, i) + "'";
            else if (lua_isnumber(L, i)) out += std::to_string(static_cast<int64_t>(lua_tonumber(L, i)));
            else out += "?";
        }
        return out;
    }
    // Waiting announce-log lines of a kind.
    uint32_t CountAnnounceOfKind(uint32_t kind) {
        uint32_t n = 0;
        const InfoQueue& log = m_world->GetInfoQueue(kInfoQueueAnnounceLog);
        // An entry with handle 0 is empty and may still hold an old kind, so both fields are
        // tested. The && binds tighter than the ?:, so an entry adds 1 when both conditions hold.
        for (const INFO_QUEUE_ENTRY& e : log.entries) n += e.handle != 0 && e.kind == kind ? 1u : 0u;
        return n;
    }
    // H gives a name's hash and N a handle or id, both as decimal text, ready to be pasted into
    // Run's argument list or compared with its result.
    static std::string H(const char* name) { return std::to_string(varo::CalcNameHash(name)); }
    static std::string N(uint32_t value) { return std::to_string(value); }

    test::PlayDataRootFixture m_data;
    std::vector<ItemConsumeRecord> m_consume;
    std::vector<ItemEquipmentRecord> m_equipment;
    std::vector<ItemUniqueRecord> m_unique;
    std::vector<ItemIndexRecord> m_index;
    BattleParamRecord m_battle{};
    EnemyParamRecord m_enemy{};
    CharaHandle m_hero;
    CBtlCharaDataTable m_table;
    CBtlCharaDataTable* m_previousTable = nullptr;
    std::unique_ptr<CScnGameWorld> m_world;
    CScnGameWorld* m_previousWorld = nullptr;
    lua_State* L = nullptr;
};

TEST_F(ItemCommands, GrantsPostTheirLineOnlyInTheField) {
    EXPECT_EQ(Run("CMND_ADD_ITEM", H("potion") + ",3"), "true");  // no field: granted, nothing posted
    EXPECT_EQ(Inv().GetItemCount("potion"_h, false, false), 3u);
    StartWorld();
    EXPECT_EQ(Run("CMND_ADD_ITEM", H("potion")), "true");
    EXPECT_EQ(Inv().GetItemCount("potion"_h, false, false), 4u) << "one argument grants one";
    EXPECT_EQ(CountAnnounceOfKind(14), 1u) << "the line names the receiving entry";
    const InfoQueue& general = m_world->GetInfoQueue(kInfoQueueGeneralWindow);
    // The window may already have taken the message out of the queue to show it, so either a shown
    // message or one still waiting proves that the grant posted it.
    EXPECT_TRUE(general.shown.data != nullptr || GetWaitingInfoMessageCount(general) == 1u);
    // The answer true means that the command had its arguments, not that something was granted.
    // The count and the announce line have to be checked separately.
    EXPECT_EQ(Run("CMND_ADD_ITEM", H("potion") + ",-5"), "true");
    EXPECT_EQ(Inv().GetItemCount("potion"_h, false, false), 4u) << "a negative count grants nothing";
    EXPECT_EQ(CountAnnounceOfKind(14), 1u) << "and posts nothing";
    EXPECT_EQ(Run("CMND_ADD_ITEM"), "false");

    const std::string handle = Run("CMND_ADD_ITEM_ONLY", H("sword"));
    EXPECT_NE(handle, "0");
    EXPECT_EQ(Run("CMND_GET_INV_EQUIP_INFO", handle + ",0"), H("sword"));
    EXPECT_EQ(Run("CMND_GET_INV_EQUIP_INFO", handle + ",1"), "0");
    // A selector the command has no value for answers a plain true, unlike the 0 for a handle that
    // is not equipment.
    EXPECT_EQ(Run("CMND_GET_INV_EQUIP_INFO", handle + ",7"), "true");
    EXPECT_EQ(Run("CMND_GET_INV_EQUIP_INFO", "12345,0"), "0") << "not an equipment handle";
    EXPECT_EQ(Run("CMND_ADD_ITEM_ONLY", H("nothing")), "0");
    EXPECT_EQ(Run("CMND_ADD_ITEM_OPTION", H("ring")), "true");
    EXPECT_EQ(Run("CMND_GET_ITEM_NUM", H("ring")), "1");
}

// Follows one alias and one stack. "sword_u" is never added itself, yet it answers as soon as
// "sword" is held. The potions go from 10 to 6 by removing 4, and the refused removals come after
// that count.
TEST_F(ItemCommands, QueriesResolveUniqueAliasesAndRemovalsAnswer) {
    EXPECT_EQ(Run("CMND_IS_HAVE_ITEM", H("sword_u")), "false");
    EXPECT_EQ(Run("CMND_ADD_ITEM_ONLY", H("sword")).empty(), false);
    EXPECT_EQ(Run("CMND_IS_HAVE_ITEM", H("sword_u")), "true") << "the alias answers for its item";
    EXPECT_EQ(Run("CMND_GET_ITEM_NUM", H("sword_u")), "1");
    EXPECT_EQ(Run("CMND_IS_POSSIBLE_ADD_ITEM", H("potion") + ",99"), "true");
    EXPECT_EQ(Run("CMND_IS_POSSIBLE_ADD_ITEM", H("nothing")), "false");
    Run("CMND_ADD_ITEM", H("potion") + ",10");
    EXPECT_EQ(Run("CMND_DELETE_ITEM", H("potion") + ",4"), "true");
    EXPECT_EQ(Run("CMND_GET_ITEM_NUM", H("potion")), "6");
    EXPECT_EQ(Run("CMND_DELETE_ITEM", H("potion")), "false") << "the count is required";
    EXPECT_EQ(Run("CMND_DELETE_ITEM", H("potion") + ",-1"), "false");
    const ItemHandle sword = Inv().FindFirstHandleOfItem("sword"_h);
    EXPECT_EQ(Run("CMND_DELETE_ITEM_EQUIP", N(sword.value)), "true");
    EXPECT_EQ(Run("CMND_DELETE_ITEM_EQUIP", N(sword.value)), "false") << "gone already";
    EXPECT_EQ(Run("CMND_CHECK_IS_OVER_INVENTORY_MAX"), "false,-1,0,0");
}

TEST_F(ItemCommands, MoneyMovesBothWaysAndAnnouncesOnlyGains) {
    StartWorld();
    const InfoQueue& log = m_world->GetInfoQueue(kInfoQueueAnnounceLog);
    EXPECT_EQ(Run("CMND_ADD_MONEY", "1000"), "true");
    EXPECT_EQ(Stats().money, 1000);
    EXPECT_EQ(GetWaitingInfoMessageCount(log), 1u);
    EXPECT_EQ(Run("CMND_ADD_MONEY", "-500"), "true");
    EXPECT_EQ(Stats().money, 500);
    EXPECT_EQ(Run("CMND_ADD_MONEY", "500,false"), "true");
    EXPECT_EQ(Stats().money, 1000);
    EXPECT_EQ(GetWaitingInfoMessageCount(log), 1u) << "a loss and a silent gain post nothing";
    EXPECT_EQ(Run("CMND_ADD_MONEY", "-5000"), "true");
    EXPECT_EQ(Stats().money, 0) << "never below 0";
    EXPECT_EQ(Run("CMND_ADD_MONEY", "1e300"), "true");  // out of range reads as no number
    // After the loss above the money is 0. This checks just that a number too large for the type
    // cannot turn the balance negative; it fixes no exact amount.
    EXPECT_GE(Stats().money, 0);
}

// The two tracks share one maximum. With levels 3 and 1 the sum is 4, so the first raise reaches 5
// and the next one on track 0 changes no level. The play record counts both attempts, so its
// weapon counter still ends at 2.
TEST_F(ItemCommands, LevelUpStopsAtTheMaximumButAlwaysCounts) {
    const ItemHandle sword = Inv().AddItem("sword"_h, 1, nullptr);
    const ItemHandle ring = Inv().AddItem("ring"_h, 1, nullptr);
    ITEM_STATUS& status = Inv().GetEquipmentRecordOfHandle(sword)->status;
    status.lv[0] = 3;
    status.lv[1] = 1;  // the maximum without the technology is 5
    // Pieces added without a status may come with a curse. The flags are cleared so that the steps
    // below test the level rule on plain pieces.
    status.bCurce = status.bDLCCurce = false;
    Inv().GetEquipmentRecordOfHandle(ring)->status.bCurce = false;
    const uint32_t quality = status.quality[1];
    EXPECT_EQ(Run("CMND_EQUIP_ITEM_GET_LEVEL_MAX", H("sword")), "5");
    EXPECT_EQ(Run("CMND_EQUIP_ITEM_LEVELUP", N(sword.value) + ",1"), "true");
    EXPECT_EQ(status.lv[1], 2);
    EXPECT_EQ(status.quality[1], quality + 1);
    EXPECT_EQ(Run("CMND_EQUIP_ITEM_LEVELUP", N(sword.value) + ",0"), "true");
    EXPECT_EQ(status.lv[0], 3) << "the sum is at its maximum";
    // Neither 2 nor -1 names a track, so the ring's levels stay 0 while its counter still moves
    // twice.
    for (const char* track : {"2", "-1"}) Run("CMND_EQUIP_ITEM_LEVELUP", N(ring.value) + "," + track);
    EXPECT_EQ(Inv().GetEquipmentRecordOfHandle(ring)->status.lv[0] + Inv().GetEquipmentRecordOfHandle(ring)->status.lv[1], 0);
    EXPECT_EQ(Stats().m_updateWeaponNum, 2u);
    EXPECT_EQ(Stats().m_updateAccessoryNum, 2u);
    Stats().m_updateWeaponNum = 999999999;
    Run("CMND_EQUIP_ITEM_LEVELUP", N(sword.value) + ",0");
    EXPECT_EQ(Stats().m_updateWeaponNum, 999999999u) << "capped";
    const ItemHandle potion = Inv().AddItem("potion"_h, 1, nullptr);
    // A consumable has no levels to raise, but the command still answers true and counts it with
    // the accessories, taking that counter from 2 to 3.
    EXPECT_EQ(Run("CMND_EQUIP_ITEM_LEVELUP", N(potion.value) + ",0"), "true");
    EXPECT_EQ(Stats().m_updateAccessoryNum, 3u) << "not equipment: only the counter";

    EXPECT_EQ(Run("CMND_EQUIP_ITEM_RELEASE_SKILL", N(ring.value)), "true");
    EXPECT_TRUE(Inv().GetEquipmentRecordOfHandle(ring)->status.releaseSkill);
    EXPECT_EQ(Stats().m_weaponTranceNum, 1u);
    EXPECT_EQ(Run("CMND_EQUIP_ITEM_RELEASE_SKILL", "99"), "true");
    EXPECT_EQ(Stats().m_weaponTranceNum, 1u) << "a bad handle releases and counts nothing";
}

TEST_F(ItemCommands, RegisteredWeaponsAndSwitching) {
    const ItemHandle a = Inv().AddItem("sword"_h, 1, nullptr);
    const ItemHandle b = Inv().AddItem("sword2"_h, 1, nullptr);
    const ItemHandle loose = Inv().AddItem("sword"_h, 1, nullptr);
    CGDDCharaStatus& charas = m_data.Data().charaStatus;
    // Set 0 gets a and set 2 gets b, while set 1 stays empty on purpose for the switch that must
    // change nothing. The piece "loose" is owned but registered nowhere.
    ASSERT_TRUE(charas.EquipCharaWeaponSet(m_hero, a, 0, 0));
    ASSERT_TRUE(charas.EquipCharaWeaponSet(m_hero, b, 0, 2));
    const std::string hero = N(m_hero.value);
    EXPECT_EQ(Run("CMND_GET_EQUIP_ITEM_IDX", hero + ",0," + N(b.value)), "2");
    EXPECT_EQ(Run("CMND_GET_EQUIP_ITEM_IDX", hero + ",0," + N(loose.value)), "-1") << "not 255";
    EXPECT_EQ(Run("CMND_GET_EQUIP_ITEM_IDX", hero + ",1," + N(b.value)), "-1");
    EXPECT_EQ(Run("CMND_GET_MAIN_EQUIP_ITEM_IDX", hero + ",0"), "0");
    EXPECT_EQ(Run("CMND_GET_MAIN_EQUIP_ITEM_IDX", hero + ",2"), "-1");

    EXPECT_EQ(Run("CMND_SWITCH_EQUIP_WEAPON", hero + ",1,2"), "true");
    EXPECT_EQ(Hero().equip_hadle[0], a) << "kind 1 changes nothing";
    EXPECT_EQ(Run("CMND_SWITCH_EQUIP_WEAPON", hero + ",0,9"), "true");  // above 2 clamps to 2
    EXPECT_EQ(Hero().equip_hadle[0], b);
    // 200 is 0xC8 in a byte, with the top bit set, so it counts as a negative index and selects
    // set 0. It is not clamped to 2 as the 9 above is.
    EXPECT_EQ(Run("CMND_SWITCH_EQUIP_WEAPON", hero + ",0,200"), "true");  // top bit: 0
    EXPECT_EQ(Hero().equip_hadle[0], a);
    EXPECT_EQ(Run("CMND_SWITCH_EQUIP_WEAPON", hero + ",0,1"), "true");  // an empty set stays
    EXPECT_EQ(Hero().equip_hadle[0], a);

    EXPECT_EQ(Run("CMND_GET_CHARA_EQUIP_HDL", hero + ",0"), N(a.value));
    // With a third argument the command reads a registered set instead of the piece in hand: a is
    // worn, but set 2 answers b.
    EXPECT_EQ(Run("CMND_GET_CHARA_EQUIP_HDL", hero + ",0,2"), N(b.value));
    EXPECT_EQ(Run("CMND_GET_CHARA_EQUIP_HDL", hero + ",0,3"), "0") << "three registered per kind";
    EXPECT_EQ(Run("CMND_GET_CHARA_EQUIP_HDL", hero + ",6"), "0");
    EXPECT_EQ(Run("CMND_GET_CHARA_EQUIP_HDL", "77,0"), "0");

    const ItemHandle ring = Inv().AddItem("ring"_h, 1, nullptr);
    EXPECT_EQ(Run("CMND_EQUIP_ITEM", hero + "," + N(ring.value) + ",-1"), "true");
    EXPECT_EQ(Hero().equip_hadle[4], ring);
    EXPECT_EQ(Run("CMND_GET_CHANGE_WEAPON_TYPE"), "0");
    // The hero's record holds the weapon kinds '<' (60) and '?' (63): index 0, 1, the low 8 bits.
    EXPECT_EQ(Run("CMND_GET_WEAPON_EQUIP_TYPE", hero + ",0"), "60");
    EXPECT_EQ(Run("CMND_GET_WEAPON_EQUIP_TYPE", hero + ",1"), "63");
    // 257 is 0x101; its low 8 bits are 1, so it reads the same kind as index 1.
    EXPECT_EQ(Run("CMND_GET_WEAPON_EQUIP_TYPE", hero + ",257"), "63");
    EXPECT_EQ(Run("CMND_GET_WEAPON_EQUIP_TYPE", hero + ",2"), "0");
    EXPECT_EQ(Run("CMND_GET_WEAPON_EQUIP_TYPE", "77,0"), "0") << "no character";

    // A deleted piece leaves its wearer: the next piece in its slot gets the same handle.
    EXPECT_EQ(Run("CMND_DELETE_ITEM_EQUIP", N(a.value)), "true");
    EXPECT_NE(Hero().equip_hadle[0], a);
    EXPECT_NE(Hero().wepon_slotHdl_main[0], a);
    EXPECT_EQ(Run("CMND_DELETE_ITEM_EQUIP", N(ring.value)), "true");
    EXPECT_FALSE(Hero().equip_hadle[4]);
    // The sword a was the first piece added, so its slot is the first free one. A handle does not
    // tell the old piece from the new, so any reference left on the hero would silently point at
    // this ring.
    EXPECT_EQ(Inv().AddItem("ring"_h, 1, nullptr), a) << "the first slot is reused with its handle";
    EXPECT_NE(Hero().equip_hadle[0], a) << "and nobody wears the newcomer";
    EXPECT_NE(Hero().wepon_slotHdl_main[0], a);
}

TEST_F(ItemCommands, SkillsAndDodivMoveIntoSlotsWithASwap) {
    const std::string hero = N(m_hero.value);
    Hero().skill_id_list[1] = "skill_a"_h;
    Hero().skill_id_list[3] = "skill_b"_h;
    EXPECT_EQ(Run("CMND_SET_SKILL", hero + "," + H("skill_a")), "false") << "three arguments";
    // The slots held skill_a in 1 and skill_b in 3. Setting skill_a into 3 sends the skill it
    // displaces back to 1, so neither is lost or doubled. skill_c below comes from no slot and is
    // simply written.
    EXPECT_EQ(Run("CMND_SET_SKILL", hero + "," + H("skill_a") + ",3"), "true");
    EXPECT_EQ(Hero().skill_id_list[3].value, "skill_a"_h);
    EXPECT_EQ(Hero().skill_id_list[1].value, "skill_b"_h) << "the two swap";
    EXPECT_EQ(Run("CMND_SET_SKILL", hero + "," + H("skill_c") + ",0"), "true");
    EXPECT_EQ(Hero().skill_id_list[0].value, "skill_c"_h);
    EXPECT_EQ(Run("CMND_SET_SKILL", "999," + H("skill_d") + ",0"), "true") << "not a member: nothing";
    EXPECT_EQ(Hero().skill_id_list[0].value, "skill_c"_h);
    EXPECT_EQ(Run("CMND_REMOVE_SKILL", hero + ",0,true"), "true");
    EXPECT_EQ(Hero().skill_id_list[0].value, 0u);

    Hero().dodiv_02_id_list[2] = "dodiv_x"_h;
    const uint32_t style = Hero().dodiv_id.value;
    // This id goes to dodiv_id, while "dodiv_x" below goes into the slot list. The id alone
    // decides, as both calls pass slot 0.
    EXPECT_EQ(Run("CMND_SET_DODIV", hero + "," + H("dodiv_01_maid") + ",0"), "true");
    EXPECT_EQ(Hero().dodiv_id.value, "dodiv_01_maid"_h);
    // Shows that the style really changed: had the hero started with this id, the check above
    // would pass without the command doing anything.
    EXPECT_NE(style, "dodiv_01_maid"_h);
    EXPECT_EQ(Hero().dodiv_02_id_list[0].value, 0u) << "the slots stay";
    EXPECT_EQ(Run("CMND_SET_DODIV", hero + "," + H("dodiv_x") + ",0"), "true");
    EXPECT_EQ(Hero().dodiv_02_id_list[0].value, "dodiv_x"_h);
    EXPECT_EQ(Hero().dodiv_02_id_list[2].value, 0u) << "moved, and the empty slot it took moves nowhere";

    EXPECT_EQ(Run("CMND_GET_PARTY_SKILL_ID", "999,0"), "0");
    m_table.GetBtlCharaData(kItemCmdSlot)->skill[3].skillId = 0x55;
    EXPECT_EQ(Run("CMND_GET_PARTY_SKILL_ID", hero + ",9"), "85") << "slots from 4 up read slot 3";
    BtlCharaData& battle = *m_table.GetBtlCharaData(kItemCmdSlot);
    battle.passive[2] = {0x10, kBtlPassiveEquip, nullptr};
    battle.passive[5] = {0x11, kBtlPassiveOwn, nullptr};
    battle.passive[9] = {0x12, kBtlPassiveOwn, nullptr};
    // The index counts own passives, not slots: the equipment passive in slot 2 is skipped, index
    // 0 is 0x11 and index 1 is 0x12, which is 18. Index 2 runs past them and gives 0.
    EXPECT_EQ(Run("CMND_GET_PARTY_PASSIVE_ID_ATTR_CHARA", hero + ",1"), "18");
    EXPECT_EQ(Run("CMND_GET_PARTY_PASSIVE_ID_ATTR_CHARA", hero + ",2"), "0");
}

TEST_F(ItemCommands, CharacterReadsAndExperience) {
    const std::string hero = N(m_hero.value);
    EXPECT_EQ(Run("CMND_CHARA_ADD_EXP", hero), "false");
    EXPECT_EQ(Run("CMND_GET_CHARA_INFO_BY_HANDLE", hero + ",0"), "1");
    EXPECT_EQ(Run("CMND_GET_CHARA_INFO_BY_HANDLE", hero + ",4"), "true");
    EXPECT_EQ(Run("CMND_GET_CHARA_INFO_BY_HANDLE", "5,0"), "false");
    EXPECT_EQ(Run("CMND_CHARA_ADD_EXP", "5,100"), "false") << "no such character";
    // The third argument limits the grant to one kind of character. The hero exists and would
    // otherwise qualify, so false here comes from that limit.
    EXPECT_EQ(Run("CMND_CHARA_ADD_EXP", hero + ",100,true"), "false") << "not a funya";
    EXPECT_EQ(Run("CMND_GET_MONSTER_TYPE", N(kItemCmdHero)), "5") << "0x20 comes before 0x80";
    EXPECT_EQ(Run("CMND_GET_MONSTER_TYPE", "28674"), "0") << "no battle part";
    EXPECT_EQ(Run("CMND_GET_MONSTER_TYPE", "1"), "0");
    EXPECT_EQ(Run("CMND_GET_FIELD_MAGIC_NAME", "5"), "''") << "no table";
    EXPECT_EQ(Run("CMND_IS_FIELD_MAGIC_VALID", "5"), "false");
}

// Records by id: texts, kind bytes, the rarity and the name in its font's colour, the plain font's
// hash. By handle: an equipment entry's quality, level against its cap, its passives with and without a curse
// and its rarity bytes; a consumable has no equipment values; an unknown item or handle answers false.
TEST_F(ItemCommands, ItemParamsByIdAndByHandle) {
    // The item header keeps pointers to this record and to kDesc, so both must outlive the last
    // command that reads the sword's texts.
    varo::NounInfoRecord name{};
    name.forms[0] = "Blade";
    static const char* const kDesc = "Sharp";
    ItemHeader& sword = m_equipment[0].header;
    sword.nameText = &name;
    sword.descText = &kDesc;
    sword.headByte = 9;
    sword.headWord2 = 77;
    static int fontStandIn = 0;
    varo::FontStyleRecord style{};
    style.font = &fontStandIn;
    style.styleNameHash = varo::CalcNameHash("rare_b01_01_font");
    // The expected text is [#12ab3c]: the top byte, FF, is dropped and the rest is written in
    // lowercase hex.
    style.setting.main.colour = 0xFF12AB3Cu;
    ASSERT_TRUE(varo::CreateSystemFonts(1));
    ASSERT_TRUE(varo::GetSystemFont(0)->Setup({}, &style));

    ITEM_STATUS plain{};
    InitItemStatus(&plain);
    plain.itemId = "sword"_h;
    // Values chosen so that the sums show the rule: the larger quality is 7 and the levels add up
    // to 5, which gives 12. The same 5 meets the cap, hence "5,true".
    plain.baseQuality[0] = 3;
    plain.baseQuality[1] = 7;
    plain.lv[0] = 2;
    plain.lv[1] = 3;
    plain.skillId[0] = 11;
    plain.skillId[1] = 12;
    plain.skillId[2] = 13;
    plain.rarity = 4;
    plain.rareQuality = 2;
    ITEM_STATUS cursed = plain;
    // The copy keeps level 2 on track 0, so the sum is now 3, below the cap, and selector 2
    // answers "3,false". The qualities are unchanged, so the 0 from selector 1 comes from the
    // curse.
    cursed.lv[1] = 1;
    cursed.bCurce = true;
    const std::string p = N(Inv().AddItem("sword"_h, 1, &plain).value);
    const std::string c = N(Inv().AddItem("sword"_h, 1, &cursed).value);
    const std::string potion = N(Inv().AddItem("potion"_h, 5, nullptr).value);
    // The curse's passive is taken from the game's own function rather than written as a number.
    // The cursed piece must show it in slot 0, nothing in slot 1, and its own 13 still in slot 2.
    const std::string curseSlot0 = N(GetItemPassiveCurse(cursed));

    // The expected column uses Run's text form: strings in single quotes, hashes in decimal and
    // several results joined by commas.
    const struct {
        const char* command;
        std::string args;
        std::string expected;
    } cases[] = {
        {"CMND_GET_ITEM_PARAM", H("sword") + ",0", "'Blade'"},
        {"CMND_GET_ITEM_PARAM", H("sword") + ",1", "'Sharp'"},
        {"CMND_GET_ITEM_PARAM", H("sword") + ",2", "30"},
        {"CMND_GET_ITEM_PARAM", H("sword") + ",3", "60"},
        {"CMND_GET_ITEM_PARAM", H("sword") + ",4", "77"},
        {"CMND_GET_ITEM_PARAM", H("sword") + ",5", "'[#12ab3c]Blade[#]'"},
        {"CMND_GET_ITEM_PARAM", H("sword2") + ",5", "'[#000000][#]'"},  // rarity 0: its font is not loaded
        {"CMND_GET_ITEM_PARAM", H("sword") + ",6", "9"},
        {"CMND_GET_ITEM_PARAM", H("sword") + ",7", H("rare01_01_font")},
        {"CMND_GET_ITEM_PARAM", H("sword") + ",7,true", H("rare01_01_font_gy")},
        {"CMND_GET_ITEM_PARAM", H("sword") + ",8", "true"},
        {"CMND_GET_ITEM_PARAM", H("nothing") + ",0", "'error'"},
        {"CMND_GET_ITEM_PARAM", H("sword"), "false"},
        {"CMND_GET_ITEM_PARAM_BY_HANDLE", p + ",0", H("sword")},
        {"CMND_GET_ITEM_PARAM_BY_HANDLE", p + ",1", "12"},  // the larger quality plus the level
        {"CMND_GET_ITEM_PARAM_BY_HANDLE", c + ",1", "0"},
        {"CMND_GET_ITEM_PARAM_BY_HANDLE", p + ",2", "5,true"},  // the cap is 5 before the research
        {"CMND_GET_ITEM_PARAM_BY_HANDLE", c + ",2", "3,false"},
        {"CMND_GET_ITEM_PARAM_BY_HANDLE", p + ",3", "11"},
        {"CMND_GET_ITEM_PARAM_BY_HANDLE", p + ",3,2", "13"},
        {"CMND_GET_ITEM_PARAM_BY_HANDLE", p + ",3,3", "0"},
        {"CMND_GET_ITEM_PARAM_BY_HANDLE", p + ",3,-1", "0"},
        {"CMND_GET_ITEM_PARAM_BY_HANDLE", c + ",3,0", curseSlot0},
        {"CMND_GET_ITEM_PARAM_BY_HANDLE", c + ",3,1", "0"},
        {"CMND_GET_ITEM_PARAM_BY_HANDLE", c + ",3,2", "13"},
        {"CMND_GET_ITEM_PARAM_BY_HANDLE", p + ",4", "4"},
        {"CMND_GET_ITEM_PARAM_BY_HANDLE", p + ",5", "2"},
        {"CMND_GET_ITEM_PARAM_BY_HANDLE", p + ",6", "9"},
        {"CMND_GET_ITEM_PARAM_BY_HANDLE", potion + ",0", H("potion")},
        {"CMND_GET_ITEM_PARAM_BY_HANDLE", potion + ",1", "0"},
        {"CMND_GET_ITEM_PARAM_BY_HANDLE", potion + ",2", "0,false"},
        {"CMND_GET_ITEM_PARAM_BY_HANDLE", potion + ",4", "6"},
        {"CMND_GET_ITEM_PARAM_BY_HANDLE", potion + ",9", "true"},
        {"CMND_GET_ITEM_PARAM_BY_HANDLE", "12345,0", "false"},
        {"CMND_GET_ITEM_PARAM_BY_HANDLE", p, "false"},
    };
    for (const auto& t : cases) EXPECT_EQ(Run(t.command, t.args), t.expected) << t.command << " " << t.args;
    cursed.bDLCCurce = true;
    const std::string dlc = N(Inv().AddItem("sword"_h, 1, &cursed).value);
    EXPECT_EQ(Run("CMND_GET_ITEM_PARAM_BY_HANDLE", dlc + ",3,2"), "0") << "the content curse takes slot 2";
    varo::CreateSystemFonts(0);  // the fonts go before the fixture counts its blocks
}

}  // namespace
}  // namespace vesk
