// Party member operations: weapon-set arguments, fighting styles, companion development
// experience and the skill slots of party members found by parameter id.
#include "game/save/access/party_operations.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/data/chara/chara_tables.h"
#include "game/data/sound/guide_guardian_sound_config.h"
#include "game/data/items/item_config.h"
#include "game/data/kingdom/kingdom_tables.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/items/inventory_status.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

// Runs the party member operations on two registered parameter ids, one with a companion record
// and one without, and checks the character, inventory and party status they change. The tests
// create characters from these ids and pass on their handles, or the parameter id where the
// operation looks the member up itself. Order matters here: the rates table must be filled before
// experience has a cost, and a character must be in the party collection before a lookup by
// parameter id finds it. Tables that are filled from a test's own arrays are cleared before those
// arrays go out of scope.
constexpr uint32_t kFunya = 0x3001;
constexpr uint32_t kPartyOperationsHero = 0x3002;

class PartyOperationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This rank is multiplied with the second rate in the experience test: 2 x 0.25 + 1 = 1.5.
        m_funya.value3 = 2;  // development rank
        // Having the m_funya pointer is what makes kFunya a companion here; the hero has null in
        // that place. The record is a fixture member, so it outlives the calls that read it.
        m_data.SetCharaParams({{kFunya, 0x4001, nullptr, nullptr, nullptr, &m_funya, nullptr},
                               {kPartyOperationsHero, 0x4002, nullptr, nullptr, nullptr, nullptr, nullptr}});
    }
    // The rates are moved into a member so that the array behind the table stays alive after this
    // returns. A further call replaces the whole set.
    void SetRates(std::vector<FunyaExpRecord> rates) {
        m_rates = std::move(rates);
        GDSFunyaDevelopConfig& table = *m_data.Root().GetTable<GDSFunyaDevelopConfig>(GameDataSlot::FunyaDevelopConfig);
        table.m_exps.Init(m_rates.data(), static_cast<uint32_t>(m_rates.size()));
        table.m_exps.SortOnce();
        table.MarkLoaded(nullptr, 0);
    }

    test::PlayDataRootFixture m_data;
    FunyaParamRecord m_funya{};
    std::vector<FunyaExpRecord> m_rates;
};

TEST_F(PartyOperationsTest, WeaponSetsAndStyles) {
    EXPECT_EQ(NormalizeWeaponSet(0), 0);
    EXPECT_EQ(NormalizeWeaponSet(1), 1);
    // Sets are numbered 0 and 1; other numbers become -1 instead of being clamped to a real set.
    EXPECT_EQ(NormalizeWeaponSet(2), -1);
    EXPECT_EQ(NormalizeWeaponSet(-1), -1);

    const CharaHandle hero = CreateCharaStatus(0, kPartyOperationsHero, 1);
    SetCharaDodivStyle(hero, 0xABCD);
    uint32_t style = 1;
    GetCharaDodivStyleOf(style, hero);
    EXPECT_EQ(style, 0xABCDu);
    // This handle belongs to no character made here. The output still holds 0xABCD, so the 0 below
    // shows that it is written even when the lookup fails.
    GetCharaDodivStyleOf(style, CharaHandle{0x20000});
    EXPECT_EQ(style, 0u);
}

TEST_F(PartyOperationsTest, DevelopmentExperienceByLevel) {
    const uint32_t funya = kFunya, hero = kPartyOperationsHero;
    EXPECT_EQ(DevelopExpForLevel(funya, 2), 0);  // no rates: f3 = 0
    // Key 1 is the rate per level, key 2 the rate per rank and key 3 the base. Level 2 costs 1.5 x
    // 1.5 x 100 = 225, level 10 costs 1.5 x 5.5 x 100 = 825.
    SetRates({{1, 0.5f}, {2, 0.25f}, {3, 100.0f}});
    // (2 x 0.25 + 1) x ((level - 1) x 0.5 + 1) x 100
    EXPECT_EQ(DevelopExpForLevel(funya, 2), 225);
    EXPECT_EQ(DevelopExpForLevel(funya, 10), 825);
    // Level 1 is where a companion starts and 10 is the highest, so 1 and 11 have no cost. A
    // caller must not take this 0 for a free level.
    EXPECT_EQ(DevelopExpForLevel(funya, 1), 0);
    EXPECT_EQ(DevelopExpForLevel(funya, 11), 0);
    EXPECT_EQ(DevelopExpForLevel(hero, 2), 0);  // no companion parameters
    // Zero rates make both factors 1 and leave the bare base of 2.5.
    SetRates({{1, 0.0f}, {2, 0.0f}, {3, 2.5f}});
    EXPECT_EQ(DevelopExpForLevel(funya, 2), 3);  // 2.5 rounds away from zero

    SetRates({{1, 0.5f}, {2, 0.25f}, {3, 100.0f}});
    const CharaHandle pet = CreateCharaStatus(1, kFunya, 1);
    // Level 2 takes 225 and level 3 takes 1.5 x 2 x 100 = 300 of the 526 points.
    EXPECT_TRUE(AddDevelopExp(pet, 225 + 300 + 1));  // levels 2 and 3, 1 left
    EXPECT_EQ(GetCharaStatus(pet)->status->nowLv, 3u);
    EXPECT_EQ(GetCharaStatus(pet)->status->nowExp, 1u);
    // One level below the top: 825 points are used and the large rest is dropped, so the
    // experience ends at 0. A further award is refused.
    GetCharaStatus(pet)->status->nowLv = 9;
    EXPECT_TRUE(AddDevelopExp(pet, 100000));
    EXPECT_EQ(GetCharaStatus(pet)->status->nowLv, 10u);
    EXPECT_EQ(GetCharaStatus(pet)->status->nowExp, 0u);
    EXPECT_FALSE(AddDevelopExp(pet, 100000));

    const CharaHandle person = CreateCharaStatus(0, kPartyOperationsHero, 1);
    EXPECT_FALSE(AddDevelopExp(person, 100000));  // not a companion
    // Without the rates a level costs 0, and a plain "enough experience" test would lift the
    // companion to the top at once.
    m_data.Unload(GameDataSlot::FunyaDevelopConfig);
    const CharaHandle other = CreateCharaStatus(1, kFunya, 1);
    EXPECT_FALSE(AddDevelopExp(other, 100000));  // every level would cost 0: none is given
    EXPECT_EQ(GetCharaStatus(other)->status->nowLv, 1u);
}

TEST_F(PartyOperationsTest, WeaponPositionsInEachSet) {
    const CharaHandle hero = CreateCharaStatus(0, kPartyOperationsHero, 1);
    VS_CHARA_STATUS_P& status = *GetCharaStatus(hero)->status;
    const ItemHandle sword = ItemHandle::Make(4, 1), gun = ItemHandle::Make(9, 1);
    // The gun sits at place 2 in the main set and place 0 in the other, so the answer shows which
    // set was searched. Place 1 of the main set is left empty on purpose.
    status.wepon_slotHdl_main[0] = sword;
    status.wepon_slotHdl_main[2] = gun;
    status.wepon_slotHdl_sub[0] = gun;
    EXPECT_EQ(FindCharaEquipSlotOfItem(hero, gun, 0), 2);
    EXPECT_EQ(FindCharaEquipSlotOfItem(hero, gun, 1), 0);
    // 255 means not found, for a missing item as well as for a set number that does not exist.
    EXPECT_EQ(FindCharaEquipSlotOfItem(hero, sword, 1), 255);
    EXPECT_EQ(FindCharaEquipSlotOfItem(hero, ItemHandle{}, 0), 1);  // the first empty place
    EXPECT_EQ(FindCharaEquipSlotOfItem(hero, gun, 2), 255);
    // Without a character the empty item still gets place 0, while a real item gets 255. A result
    // of 0 is therefore no proof that the character exists.
    EXPECT_EQ(FindCharaEquipSlotOfItem(CharaHandle{}, ItemHandle{}, 1), 0);
    EXPECT_EQ(FindCharaEquipSlotOfItem(CharaHandle{}, gun, 0), 255);
}

TEST_F(PartyOperationsTest, MemberSkillSlotByParameterId) {
    const CharaHandle hero = CreateCharaStatus(0, kPartyOperationsHero, 1);
    // The character has a status, but the search by parameter id goes through the party
    // collection, so nothing is written.
    SetMemberSkillSlot(kPartyOperationsHero, 55, 1);
    EXPECT_EQ(GetCharaStatusColumn(hero, 1), 0u);  // not in the party yet
    ASSERT_TRUE(m_data.Data().partyStatus.m_Collection.Add(hero));
    SetMemberSkillSlot(kPartyOperationsHero, 55, 1);
    // Slot 4 is refused; column 3 is checked below to show that 56 was not moved into the last
    // place instead.
    SetMemberSkillSlot(kPartyOperationsHero, 56, 4);
    EXPECT_EQ(GetCharaStatusColumn(hero, 1), 55u);
    EXPECT_EQ(GetCharaStatusColumn(hero, 3), 0u);
}

TEST_F(PartyOperationsTest, DismissingACharacterTakesItsWornPiecesAndLetsGoOfItsSets) {
    std::vector<ItemEquipmentRecord> equipment(1);
    equipment[0].header.itemId = 0x77;
    equipment[0].header.kind = kItemEquipment;
    equipment[0].header.category = 60;
    // The index row leads from item id 0x77 to position 0 of the equipment list, which is how the
    // item is found by id.
    std::vector<ItemIndexRecord> index = {{0x77, 0, kItemEquipment}};
    GDSItemConfig& items = *m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    items.m_lists.equipment.Init(equipment.data(), 1);
    items.m_lists.index.Init(index.data(), 1);
    items.MarkLoaded(nullptr, 0);
    CGDDInventoryStatus& inv = m_data.Data().inventoryStatus;
    CGDDCharaStatus& charas = m_data.Data().charaStatus;
    CGDDPartyStatus& party = m_data.Data().partyStatus;
    const CharaHandle hero = charas.AddChara(0, kPartyOperationsHero);
    party.m_Collection.Add(hero);
    party.AddPartyMember(hero, kPartyCharaRegular);
    // Adding the same id twice gives two separate pieces with their own records, so one can vanish
    // while the other stays.
    const ItemHandle worn = inv.AddItem(0x77, 1, nullptr);
    const ItemHandle spare = inv.AddItem(0x77, 1, nullptr);
    EXPECT_TRUE(EquipMemberItem(kPartyOperationsHero, worn));
    EXPECT_FALSE(EquipMemberItem(0x9999, spare));  // nobody of that id
    // The spare goes into weapon set 0 and is not worn by parameter id. Its equipment_num of 1
    // counts this use.
    ASSERT_TRUE(charas.EquipCharaWeaponSet(hero, spare, 0, 1));  // kept in set position 1
    EXPECT_EQ(inv.GetEquipmentRecordOfHandle(spare)->equipment_num, 1);

    DismissCharacter(hero);
    EXPECT_EQ(inv.GetEquipmentRecordOfHandle(worn), nullptr);  // the worn piece goes with it
    ASSERT_NE(inv.GetEquipmentRecordOfHandle(spare), nullptr);
    EXPECT_EQ(inv.GetEquipmentRecordOfHandle(spare)->equipment_num, 0);  // free again
    // The character has to leave three places: the status list, the party members and the
    // collection. A handle left in one of them would point to nobody.
    EXPECT_EQ(charas.GetCharaStatus(hero), nullptr);
    EXPECT_EQ(party.FindPartyMember(hero), nullptr);
    EXPECT_EQ(party.m_Collection.IndexOf(hero), -1);
    // The lists were filled from local vectors that end with this test.
    items.ClearLists();
}

TEST_F(PartyOperationsTest, GuideFromItsGuideRecord) {
    std::vector<GuideInfoRecord> rows(2);
    rows[0].nameHash = 0x10;
    rows[1].nameHash = 0x20;
    // Row 1 names the hero by parameter id. Row 0 is there so that the stored index is 1 and
    // cannot be mistaken for an untouched 0.
    rows[1].value3 = kPartyOperationsHero;
    GDSGuideInfo& guides = *m_data.Root().GetTable<GDSGuideInfo>(GameDataSlot::GuideInfo);
    guides.m_guides.Init(rows.data(), 2);
    guides.MarkLoaded(nullptr, 0);
    CGDDPartyStatus& party = m_data.Data().partyStatus;
    const CharaHandle hero = m_data.Data().charaStatus.AddChara(0, kPartyOperationsHero);
    party.m_Collection.Add(hero);
    // The hash picks the row, the row's value3 picks the party member, and the handle, row index,
    // map and layout are then stored together.
    SetPartyGuide(0x20, 0x5555, 3);
    EXPECT_EQ(party.m_InfoPermanent.guideInfo.charaHdl, hero);
    EXPECT_EQ(party.m_InfoPermanent.guideInfo.guideInfoIdx, 1u);
    EXPECT_EQ(party.m_InfoPermanent.guideInfo.mapId.value, 0x5555u);
    EXPECT_EQ(party.m_InfoPermanent.guideInfo.overWrightLayoutId, 3u);
    SetPartyGuide(0x30, 0x6666, 4);  // no such record: nothing
    EXPECT_EQ(party.m_InfoPermanent.guideInfo.mapId.value, 0x5555u);
    guides.ClearLists();
}

}  // namespace
}  // namespace vesk
