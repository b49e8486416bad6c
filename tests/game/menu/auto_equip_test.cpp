// Automatic equipment of the main weapon slot: the share-out of three registered pieces per member
// of the chosen character's weapon type, the shortened share when the party would run short, and
// the reserved piece kept for its owner.
#include "game/menu/main/main_menu_auto_equip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/items/item_config.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/party/chara_status.h"
#include "game/save/items/inventory_status.h"
#include "game/save/party/party_status.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

constexpr uint32_t kOwner = varo::ConstCrc32("para_cp00010");

// Kind-60 swords "s1" to "s4" and the reserved "ews0440" in that table order (all of equal
// strength, so the candidate list keeps the table order), the kind-61 "axe".
class AutoEquipMainWeapon : public ::testing::Test {
protected:
    void SetUp() override {
        const char* names[] = {"s1", "ews0440", "s2", "s3", "s4", "axe"};
        for (const char* name : names) {
            ItemEquipmentRecord r{};
            r.header.itemId = varo::CalcNameHash(name);
            r.header.kind = kItemEquipment;
            r.header.category = name[0] == 'a' ? 61 : 60;
            r.header.stackMax = 1;
            m_names.push_back(std::make_unique<varo::NounInfoRecord>());
            m_names.back()->number = static_cast<uint16_t>(m_names.size());
            r.header.nameText = m_names.back().get();
            m_index.push_back({r.header.itemId, static_cast<int16_t>(m_equipment.size()), kItemEquipment});
            m_equipment.push_back(r);
        }
        GDSItemConfig& items = *data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.equipment.Init(m_equipment.data(), static_cast<uint32_t>(m_equipment.size()));
        items.m_lists.index.Init(m_index.data(), static_cast<uint32_t>(m_index.size()));
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);
        data.SetCharaParams({{.paramId = 0x7301, .charaBaseId = 0x6301, .weaponKinds = {60, 0}},
                             {.paramId = 0x7302, .charaBaseId = 0x6301, .weaponKinds = {60, 0}},
                             {.paramId = 0x7303, .charaBaseId = 0x6301, .weaponKinds = {60, 0}},
                             {.paramId = 0x7304, .charaBaseId = 0x6301, .weaponKinds = {61, 0}},
                             {.paramId = kOwner, .charaBaseId = 0x6301, .weaponKinds = {60, 0}}});
        data.SetCharaBases({0x6301});
    }
    void TearDown() override { data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists(); }

    CharaHandle Join(uint32_t paramId, PARTY_CHARA_TYPE type = kPartyCharaRegular) {
        CGDDPartyStatus& party = data.Data().partyStatus;
        const CharaHandle member = CreateCharaStatus(0, paramId, 1);
        EXPECT_TRUE(member);
        EXPECT_TRUE(party.m_Collection.Add(member));
        EXPECT_TRUE(party.AddPartyMember(member, type));
        return member;
    }
    void Hold(const std::vector<const char*>& names) {
        for (const char* name : names) ASSERT_TRUE(data.Data().inventoryStatus.AddItem(varo::CalcNameHash(name), 1, nullptr));
    }
    // The member's three registered main weapons by name ("-" for none) and whether it wears the
    // first of them.
    std::string Registered(CharaHandle member) {
        const VS_CHARA_STATUS_P* status = data.Data().charaStatus.GetCharaStatus(member);
        std::string out;
        for (const ItemHandle& h : status->wepon_slotHdl_main) {
            const VS_INVINFO_BASE_P* record = data.Data().inventoryStatus.GetRecordOfHandle(h);
            std::string name = "-";
            for (const ItemEquipmentRecord& r : m_equipment)
                if (record != nullptr && r.header.itemId == record->item_id_crc) name = NameOf(r);
            out += (out.empty() ? "" : " ") + name;
        }
        if (status->equip_hadle[0] != status->wepon_slotHdl_main[0]) out += " (not worn)";
        return out;
    }
    std::string NameOf(const ItemEquipmentRecord& r) {
        const char* names[] = {"s1", "ews0440", "s2", "s3", "s4", "axe"};
        return names[&r - m_equipment.data()];
    }

    test::PlayDataRootFixture data;
    std::vector<std::unique_ptr<varo::NounInfoRecord>> m_names;
    std::vector<ItemEquipmentRecord> m_equipment;
    std::vector<ItemIndexRecord> m_index;
};

// Three members of one type with four pieces: the chosen one keeps two, the next member in party
// order takes the other two, the third none; a guest of the type is neither counted nor given
// anything, nor is a member of another type. The list goes back to its area.
TEST_F(AutoEquipMainWeapon, AShortShareGivesTheChosenTwoAndTheNextMemberTheRest) {
    const CharaHandle chosen = Join(0x7301);
    const CharaHandle guest = Join(0x7302, kPartyCharaGuest1);
    const CharaHandle second = Join(0x7302);
    const CharaHandle other = Join(0x7304);
    const CharaHandle third = Join(0x7303);
    Hold({"s1", "s2", "s3", "s4", "axe"});
    const uint64_t blocks = data.alloc.LiveBlocks();
    const uint32_t calls = data.alloc.AllocCalls();
    ASSERT_TRUE(AutoEquipChara(chosen, 0));
    EXPECT_EQ(Registered(chosen), "s1 s2 -");
    EXPECT_EQ(Registered(second), "s3 s4 -");
    EXPECT_EQ(Registered(third), "- - -");
    EXPECT_EQ(Registered(guest), "- - -");
    EXPECT_EQ(Registered(other), "- - -");
    EXPECT_EQ(data.alloc.LiveBlocks(), blocks);
    EXPECT_GT(data.alloc.AllocCalls(), calls);

    // Asked from the second member: it takes the best two from whoever wore them.
    ASSERT_TRUE(AutoEquipChara(second, 0));
    EXPECT_EQ(Registered(second), "s1 s2 -");
    EXPECT_EQ(Registered(chosen), "s3 s4 -");
}

// The reserved piece with three members sharing the type (four pieces, the reserved one second
// best): its owner, chosen, keeps the best and the reserved piece; chosen by anyone else it is
// passed over and goes to its owner further down the party order.
TEST_F(AutoEquipMainWeapon, TheReservedPieceGoesToItsOwnerWhenChosen) {
    const CharaHandle owner = Join(kOwner);
    const CharaHandle second = Join(0x7302);
    const CharaHandle third = Join(0x7303);
    Hold({"s1", "ews0440", "s2", "s3"});
    ASSERT_TRUE(AutoEquipChara(owner, 0));
    EXPECT_EQ(Registered(owner), "s1 ews0440 -");
    EXPECT_EQ(Registered(second), "s2 s3 -");
    EXPECT_EQ(Registered(third), "- - -");
}

TEST_F(AutoEquipMainWeapon, TheReservedPieceWaitsForItsOwnerFurtherDownTheParty) {
    const CharaHandle chosen = Join(0x7301);
    const CharaHandle second = Join(0x7302);
    const CharaHandle owner = Join(kOwner);
    Hold({"s1", "ews0440", "s2", "s3"});
    ASSERT_TRUE(AutoEquipChara(chosen, 0));
    EXPECT_EQ(Registered(chosen), "s1 s2 -");
    EXPECT_EQ(Registered(second), "s3 - -");
    EXPECT_EQ(Registered(owner), "ews0440 - -");
}

// Enough pieces: three each, and each member wears its registered main weapon 0 even when it wore
// another before. With far fewer pieces than members the chosen one's share stops at none (it
// cannot wrap round to a huge count) and the next member takes the piece.
TEST_F(AutoEquipMainWeapon, FullSharesAreWornFromTheFirstPositionAndAShareNeverWraps) {
    const CharaHandle chosen = Join(0x7301);
    const CharaHandle second = Join(0x7302);
    Hold({"s1", "s2", "s3", "s4"});
    const ItemHandle s4 = data.Data().inventoryStatus.FindFirstHandleOfItem(varo::CalcNameHash("s4"));
    ASSERT_TRUE(data.Data().charaStatus.EquipCharaWeaponSet(chosen, s4, 0, 2));
    ASSERT_TRUE(data.Data().charaStatus.SelectCharaWeaponSet(chosen, 0, 2));
    ASSERT_TRUE(AutoEquipChara(chosen, 0));
    EXPECT_EQ(Registered(chosen), "s1 s2 s3");
    EXPECT_EQ(Registered(second), "s4 - -");

    const CharaHandle third = Join(0x7303);
    for (const char* name : {"s2", "s3", "s4"}) {
        const ItemHandle h = data.Data().inventoryStatus.FindFirstHandleOfItem(varo::CalcNameHash(name));
        data.Data().charaStatus.UnequipCharaItem(name[1] == '4' ? second : chosen, h);
        data.Data().inventoryStatus.RemoveItem(h, 1);
    }
    ASSERT_TRUE(AutoEquipChara(chosen, 0));  // one piece, three members: 1 - 3 + 1 is below 0
    EXPECT_EQ(Registered(chosen), "- - -");
    EXPECT_EQ(Registered(second), "s1 - -");
    EXPECT_EQ(Registered(third), "- - -");
}

}  // namespace
}  // namespace vesk
