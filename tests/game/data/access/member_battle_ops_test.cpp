// Party members in battle: weapon switches and the selection, weapon charges, hit and magic
// points of battle slots, equipped item ids; the party bonus values and shared experience; the
// paid equalizer reset and placement formations.
#include "game/save/access/party_operations.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/fighters/member_battle_ops.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/chara/chara_face_tables.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/items/item_config.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/party_bonuses.h"
#include "game/save/access/play_counters.h"
#include "game/save/items/inventory_status.h"
#include "game/save/quest_status.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr uint32_t kMemberBattleOpsHero = 0x5001;
// Must not be 0, which the hit point functions treat as an invalid slot.
constexpr uint32_t kSlot = 5;

// A hero (200 HP, 50 MP at every level) in the party with battle slot 5, holding three swords in
// weapon set A and a bow in set B, an armour in column 2.
class MemberBattleOpsTest : public ::testing::Test {
protected:
    // The order matters: item tables come before the items are added, the hero before the
    // equipment, and the equipment before the bind. The battle slot is therefore built from a
    // complete status.
    void SetUp() override {
        // Equal values at level 1 and level 99 make the curve flat, so the expected maxima do not
        // depend on the hero's level.
        m_battle.level1[0] = m_battle.level99[0] = 200;
        m_battle.level1[1] = m_battle.level99[1] = 50;
        m_data.SetCharaParams({{kMemberBattleOpsHero, 0x6001, &m_battle}});
        m_data.SetCharaBases({0x6001});
        m_equipment = {Equipment("sword_a", 60), Equipment("sword_b", 60), Equipment("sword_c", 60),
                       Equipment("bow", 63), Equipment("armour", 90)};
        for (const ItemEquipmentRecord& e : m_equipment) {
            // The position is read before the push, so it equals the record's place in
            // m_equipment: sword_a gets 0, bow 3, armour 4. It keeps pointing at the right record
            // after the index is sorted by id.
            m_index.push_back({e.header.itemId, static_cast<int16_t>(m_index.size()), kItemEquipment});
        }
        GDSItemConfig& items = *m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.equipment.Init(m_equipment.data(), static_cast<uint32_t>(m_equipment.size()));
        items.m_lists.index.Init(m_index.data(), static_cast<uint32_t>(m_index.size()));
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);

        m_hero = CreateCharaStatus(0, kMemberBattleOpsHero, 1);
        ASSERT_TRUE(m_hero);
        CGDDPartyStatus& party = Party();
        ASSERT_TRUE(party.m_Collection.Add(m_hero));
        ASSERT_TRUE(party.AddPartyMember(m_hero, kPartyCharaRegular));
        // This row ties the hero's handle to slot 5. Functions that take a handle, such as
        // SwitchWeapon, reach the slot data through it.
        party.work.members[0].handle = m_hero;
        party.work.members[0].battleDataId = kSlot;
        CGDDInventoryStatus& inv = m_data.Data().inventoryStatus;
        CGDDCharaStatus& charas = m_data.Data().charaStatus;
        // Fills positions 0 to 2 of set 0. The first sword remains the current one, which is what
        // the tests start from.
        for (int8_t i = 0; i < 3; ++i) {
            m_swords[i] = inv.AddItem(m_equipment[i].header.itemId, 1, nullptr);
            ASSERT_TRUE(charas.EquipCharaWeaponSet(m_hero, m_swords[i], 0, i));
        }
        m_bow = inv.AddItem("bow"_h, 1, nullptr);
        ASSERT_TRUE(charas.EquipCharaWeaponSet(m_hero, m_bow, 1, 0));
        m_armour = inv.AddItem("armour"_h, 1, nullptr);
        ASSERT_TRUE(charas.EquipCharaColumn(m_hero, m_armour, 2, -1));
        // The installed table is shared by the whole process. The old one is kept so that TearDown
        // can put it back before m_table is destroyed.
        m_previous = SetBtlCharaDataTable(&m_table);
        ASSERT_TRUE(m_table.BindBtlCharaData(kSlot, m_hero));
    }
    // Undoes what would outlive the test: the installed battle table, the global parameters that a
    // test may change, and the item lists, which point into vectors destroyed before m_data.
    void TearDown() override {
        SetBtlCharaDataTable(m_previous);
        SetBattleGlobalParamDefaults();
        m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists();
    }
    // Builds a zeroed record whose id is the hash of the name, so that a test can look it up with
    // the _h literal.
    static ItemEquipmentRecord Equipment(const char* id, uint8_t subKind) {
        ItemEquipmentRecord r{};
        r.header.itemId = varo::CalcNameHash(id);
        r.header.kind = kItemEquipment;
        r.header.category = subKind;
        r.header.headByte = 1;
        return r;
    }
    CGDDPartyStatus& Party() { return m_data.Data().partyStatus; }
    VS_CHARA_STATUS_P& Status() { return *m_data.Data().charaStatus.GetCharaStatus(m_hero); }
    // Reads m_table directly and not the installed table, so it works even while a test has
    // installed null.
    BtlCharaData& Slot() { return *m_table.GetBtlCharaData(kSlot); }
    // The record is used without a null check, so the handle must belong to an equipment item in
    // the inventory.
    ITEM_STATUS& PieceStatus(ItemHandle h) {
        return m_data.Data().inventoryStatus.GetEquipmentRecordOfHandle(h)->status;
    }

    test::PlayDataRootFixture m_data;
    BattleParamRecord m_battle{};
    std::vector<ItemEquipmentRecord> m_equipment;
    std::vector<ItemIndexRecord> m_index;
    CharaHandle m_hero;
    ItemHandle m_swords[3];
    ItemHandle m_bow;
    ItemHandle m_armour;
    CBtlCharaDataTable m_table;
    CBtlCharaDataTable* m_previous = nullptr;
};

TEST_F(MemberBattleOpsTest, TheWeaponModeIsTheSetOfTheCurrentWeaponAndTheStoredReturn) {
    CGDDCharaStatus& charas = m_data.Data().charaStatus;
    // The arguments are the set and the position in it. Set 0 now has position 2 current while set
    // 1 stays at 0. The value 255 is the answer for a set that does not exist or an unknown
    // character.
    ASSERT_TRUE(SwitchWeapon(m_hero, 0, 2));
    EXPECT_EQ(GetMemberWeaponMode(m_hero, 0), 2u);
    EXPECT_EQ(GetMemberWeaponMode(m_hero, 1), 0u);
    EXPECT_EQ(GetMemberWeaponMode(m_hero, 2), 255u);
    EXPECT_EQ(GetMemberWeaponMode(CharaHandle{0x7777}, 0), 255u);
    EXPECT_FALSE(SetMemberWeaponMode(m_hero, 3));
    EXPECT_FALSE(SetMemberWeaponMode(CharaHandle{0x7777}, 1));
    // Only the stored position changes; the hero still holds sword 2. The recompute then copies
    // the current position over the stored one, which leaves the selection nothing to apply.
    ASSERT_TRUE(SetMemberWeaponMode(m_hero, 1));
    EXPECT_TRUE(charas.IsCharaWeaponSetChanged(m_hero, 0));  // stored 1, current 2
    RecomputeMemberWeaponMode(m_hero);
    EXPECT_FALSE(charas.IsCharaWeaponSetChanged(m_hero, 0));
    EXPECT_FALSE(ApplyCharaWeaponSelection(m_hero));  // the stored mode is the current one again
}

TEST_F(MemberBattleOpsTest, SwitchesClampTheIndexAndStartTheRecast) {
    GetBattleGlobalParam().changeWeaponRecastTime = 1.5f;
    // Position 7 is clamped to 2 and -1 to 0, so both succeed. A set number out of range is
    // refused instead of clamped.
    EXPECT_TRUE(SwitchWeapon(m_hero, 0, 7));
    EXPECT_EQ(Status().equip_hadle[0], m_swords[2]);
    EXPECT_FLOAT_EQ(Slot().weaponRecast, 1.5f);
    EXPECT_TRUE(SwitchWeapon(m_hero, 0, -1));
    EXPECT_EQ(Status().equip_hadle[0], m_swords[0]);
    EXPECT_FALSE(SwitchWeapon(m_hero, 2, 0));
    // Cleared first, so that a recast started by the refused switch would show.
    Slot().weaponRecast = 0.0f;
    EXPECT_FALSE(SwitchWeapon(m_hero, 1, 0));  // set B is never switched here
    EXPECT_FLOAT_EQ(Slot().weaponRecast, 0.0f);
    SetBtlCharaDataTable(nullptr);
    EXPECT_FALSE(SwitchWeapon(m_hero, 0, 1));  // no battle character data: nothing changes
    EXPECT_EQ(Status().equip_hadle[0], m_swords[0]);
    SetBtlCharaDataTable(&m_table);

    // The selection: back to the stored set, which is then stored again.
    CGDDCharaStatus& charas = m_data.Data().charaStatus;
    // Stored 1 against current 0: applying the selection switches to sword 1. A second call finds
    // both equal and returns false.
    charas.SetStoredCharaWeaponSet(m_hero, 0, 1);
    EXPECT_TRUE(ApplyCharaWeaponSelection(m_hero));
    EXPECT_EQ(Status().equip_hadle[0], m_swords[1]);
    EXPECT_FALSE(ApplyCharaWeaponSelection(m_hero));  // already the selection
    EXPECT_FALSE(IsWeaponChoiceChanged(m_hero, 0));
    // A switch leaves the stored choice at 1, so the choice counts as changed until
    // StoreWeaponChoice makes it 2.
    EXPECT_TRUE(SwitchWeapon(m_hero, 0, 2));
    EXPECT_TRUE(IsWeaponChoiceChanged(m_hero, 0));
    StoreWeaponChoice(m_hero, 0);
    EXPECT_FALSE(IsWeaponChoiceChanged(m_hero, 0));
}

TEST_F(MemberBattleOpsTest, ChargesKeepBetweenStartAndMaximum) {
    ITEM_STATUS& a = PieceStatus(m_swords[0]);
    ITEM_STATUS& b = PieceStatus(m_swords[1]);
    // powerRate[4] is the starting charge and powerRate[0] the maximum. For the first sword the
    // start of 30 is cut to 20.
    a.powerRate[4] = 30;  // start above the maximum
    a.powerRate[0] = 20;
    b.powerRate[4] = 10;
    b.powerRate[0] = 30;
    ResetWeaponCharges(m_hero);
    EXPECT_FLOAT_EQ(a.powerVal, 20.0f);
    EXPECT_FLOAT_EQ(b.powerVal, 10.0f);
    // The ratio runs from the start to the maximum, not from zero: 10 + 0.5 * (30 - 10) = 20. A
    // ratio of 2 stops at 30.
    SetWeaponChargeRatio(m_hero, 0.5f);
    EXPECT_FLOAT_EQ(b.powerVal, 20.0f);
    SetWeaponChargeRatio(m_hero, 2.0f);
    EXPECT_FLOAT_EQ(b.powerVal, 30.0f);
    // A charge adds its rate per unit and stops at the maximum.
    a.powerVal = 0.0f;
    // A rate of 5 adds 0.05 per unit, so 2 units give 0.1. 1000 units would give 50 and stop at
    // the maximum of 20.
    a.powerUpTime = 5;
    ChargeWeaponGauges(m_hero, 2.0f);
    EXPECT_FLOAT_EQ(a.powerVal, 0.1f);
    ChargeWeaponGauges(m_hero, 1000.0f);
    EXPECT_FLOAT_EQ(a.powerVal, 20.0f);
    a.powerVal = 0.0f;
    // Without battle data neither call does anything. A reset would have put the swords at 20 and
    // 10, but they stay at 0 and 30.
    SetBtlCharaDataTable(nullptr);
    ResetWeaponCharges(m_hero);
    ChargeWeaponGauges(m_hero, 1000.0f);
    EXPECT_FLOAT_EQ(a.powerVal, 0.0f);
    EXPECT_FLOAT_EQ(b.powerVal, 30.0f);
}

TEST_F(MemberBattleOpsTest, HitPointsOfSlotsAndHealingKeepToTheMaxima) {
    ASSERT_EQ(Slot().maxHp, 200u);
    SetMemberHpMp(kSlot, 100, 10);
    EXPECT_EQ(Status().nowHp, 100u);  // written back into the status
    EXPECT_EQ(Status().nowMp, 10u);
    // The percentage is of the maximum, not of what is left: 100 + 50 % of 200 = 200. From 180 the
    // same heal would reach 280 and is cut to 200, and 10 + 50 MP is cut to 50.
    HealMemberPercent(m_hero, 50, 0);
    EXPECT_EQ(Slot().curHp, 200u);
    SetMemberHpMp(kSlot, 180, 10);
    HealMemberPercent(m_hero, 50, 100);
    EXPECT_EQ(Slot().curHp, 200u);
    EXPECT_FLOAT_EQ(Slot().curMp, 50.0f);
    SetMemberHpMp(kSlot, 999, 999);
    EXPECT_EQ(Status().nowHp, 200u);
    EXPECT_EQ(Status().nowMp, 50u);
    SetMemberHpMp(0, 1, 1);  // an invalid slot changes nothing
    HealMemberPercent(CharaHandle{}, 50, 50);
    EXPECT_EQ(Status().nowHp, 200u);

    // The two copies are synchronised by explicit calls. WriteBackAllMembers copies the slot into
    // the status, and RebuildMemberBattleData refills the slot from the status. Calling the wrong
    // one loses the newer value.
    Slot().curHp = 40;
    WriteBackAllMembers();
    EXPECT_EQ(Status().nowHp, 40u);
    Status().nowHp = 120;
    EXPECT_TRUE(RebuildMemberBattleData(m_hero));
    EXPECT_EQ(Slot().curHp, 120u);
}

TEST_F(MemberBattleOpsTest, EquippedItemIdsBySetAndColumn) {
    // Position -1 means the current weapon of the set. An empty position, a position past 2 and an
    // unknown set all give 0.
    EXPECT_EQ(GetEquippedItemId(m_hero, 0, -1), "sword_a"_h);
    EXPECT_EQ(GetEquippedItemId(m_hero, 0, 2), "sword_c"_h);
    EXPECT_EQ(GetEquippedItemId(m_hero, 1, -1), "bow"_h);
    EXPECT_EQ(GetEquippedItemId(m_hero, 1, 1), 0u);
    EXPECT_EQ(GetEquippedItemId(m_hero, 0, 3), 0u);
    EXPECT_EQ(GetEquippedItemId(m_hero, 2, 0), 0u);
    // Filled with ones to show that all five entries are written. Only column 2 holds a piece, so
    // the other four must become 0.
    uint32_t ids[5] = {1, 1, 1, 1, 1};
    GetSlot2And3ItemIds(m_hero, ids);
    EXPECT_EQ(ids[2], "armour"_h);
    EXPECT_EQ(ids[0] + ids[1] + ids[3] + ids[4], 0u);

    UnequipMemberSlot(m_hero, 2, -1);
    EXPECT_FALSE(Status().equip_hadle[2]);
    EXPECT_FALSE(SetMemberWeaponPair(CharaHandle{0x70000}, 0, m_swords[0], 0, m_swords[1], 1));
    // Takes the piece off by its item handle, with no set or column given; the bow leaves the
    // current weapon of set B.
    UnequipMemberItem(m_hero, m_bow);
    EXPECT_FALSE(Status().equip_hadle[1]);
}

// Value 1 = 10 and value 2 = 0: the front line gets 110 %, the others 100 %.
TEST_F(MemberBattleOpsTest, BonusesAndSharedExperience) {
    // The slot's values go to entries 0, 3, 4 and 7 of the party bonus. Equalizer entry 31 is
    // added to the first, 1 + 5 = 6, and entry 27 alone gives entry 1, the front line's 10 %.
    Slot().partyBonus[0] = 1;
    Slot().partyBonus[1] = 2;
    Slot().partyBonus[2] = 3;
    Slot().partyBonus[3] = 4;
    Party().work.equalizerBonus[27] = 10;
    Party().work.equalizerBonus[31] = 5;
    ComputePartyBonuses();
    const int32_t* bonus = Party().work.partyBonus;
    EXPECT_EQ(bonus[0], 6);
    EXPECT_EQ(bonus[1], 10);
    EXPECT_EQ(bonus[2], 0);
    EXPECT_EQ(bonus[3], 2);
    EXPECT_EQ(bonus[4], 3);
    EXPECT_EQ(bonus[7], 4);

    // Level 2 needs 2,201 experience (the default curve), so the shares stay in "nowExp".
    DistributePartyExp(1000, true);
    EXPECT_EQ(Status().nowExp, 1100u);  // on the front line
    PARTY_CHARA_INFO_P& member = *Party().FindPartyMember(m_hero);
    member.isMain = false;
    DistributePartyExp(1000, true);
    EXPECT_EQ(Status().nowExp, 2100u);  // 100 % off the front line
    // The member's own bonus is added on top of the share: 50 * 150 % = 75.
    Slot().expBonus = 50;
    DistributePartyExp(50, true);  // its own 50 % more
    EXPECT_EQ(Status().nowExp, 2100u + 75u);
    member.isDisable = true;
    DistributePartyExp(1000, false);
    EXPECT_EQ(Status().nowExp, 2175u);  // excluded
}

// Quest experience goes to the party as it stands, once; a negative amount gives nothing.
TEST_F(MemberBattleOpsTest, PendingQuestExperienceIsGivenOnce) {
    // With this 50 % the hero on the front line would get 450. The expected 300 shows that the
    // value left here does not raise quest experience.
    Party().work.partyBonus[1] = 50;
    CGDDQuestStatus& quests = m_data.Data().questStatus;
    quests.m_pendingExp = 300;
    GrantPendingQuestExp();
    EXPECT_EQ(Status().nowExp, 300u);
    EXPECT_EQ(quests.m_pendingExp, 0);
    GrantPendingQuestExp();
    EXPECT_EQ(Status().nowExp, 300u);
    // A negative amount is cleared as well, so it cannot reduce a later reward.
    quests.m_pendingExp = -5;
    GrantPendingQuestExp();
    EXPECT_EQ(Status().nowExp, 300u);
    EXPECT_EQ(quests.m_pendingExp, 0);
}

// Group 0's levels 0-2 cost 10, 20 and 30 to reset: at level 2 the reset costs 60.
TEST_F(MemberBattleOpsTest, ThePaidResetTakesKingdomPointsOrNothing) {
    // The reset cost is the sum over the levels up to the current one: 10 + 20 + 30 = 60 at level
    // 2.
    std::vector<EqualizerGroupData> rows = {{10, 1, 0, 0, 0}, {20, 2, 1, 0, 0}, {30, 3, 2, 0, 0}};
    EqualizerGroup group{rows.data(), 0, 3, 0};
    GDSCharaEqualizer& table = *m_data.Root().GetTable<GDSCharaEqualizer>(GameDataSlot::CharaEqualizer);
    table.m_groups.Init(&group, 1);
    table.m_groupData.Init(rows.data(), 3);
    table.MarkLoaded(nullptr, 0);
    CGDDPartyStatus& party = Party();
    party.m_InfoPermanent.equalizer.groupLevel[0] = 2;
    party.m_InfoPermanent.equalizer.pick[0].left = 1;
    ASSERT_EQ(party.GetEqualizerResetCost(), 60u);
    CPlayData::PERMANENT& play = m_data.Data().playData.m_Permanent;
    // One point short: the reset is refused before anything changes. With exactly 60 it succeeds
    // and leaves 0 points, and both the level and the pick are cleared.
    play.m_kingdom_point = 59;
    EXPECT_FALSE(PayEqualizerReset());
    EXPECT_EQ(play.m_kingdom_point, 59);
    EXPECT_EQ(party.m_InfoPermanent.equalizer.groupLevel[0], 2);
    play.m_kingdom_point = 60;
    EXPECT_TRUE(PayEqualizerReset());
    EXPECT_EQ(play.m_kingdom_point, 0);
    EXPECT_EQ(party.m_InfoPermanent.equalizer.groupLevel[0], 0);
    EXPECT_EQ(party.m_InfoPermanent.equalizer.pick[0].left, 0);
    // TearDown does not clear this table, and its rows and group are locals of this test.
    table.ClearLists();
}

TEST_F(MemberBattleOpsTest, PlacementFormationsApplyOnceARowChanges) {
    CGDDPartyStatus& party = Party();
    PARTY_CHARA_INFO_P& member = *party.FindPartyMember(m_hero);
    member.isMain = false;
    member.isDisable = true;
    // No party member has id 0x9999, so that entry is passed over and uses up no placement. The
    // hero, second in the list, gets the first and only place.
    const CGDDPartyStatus::FORMATION_ENTRY entries[] = {{0x9999, false}, {kMemberBattleOpsHero, true}};
    const float place[4] = {1.0f, 2.0f, 3.0f, 0.5f};
    EXPECT_TRUE(party.ApplyPlacementFormation(7, entries, 2, &place));
    EXPECT_EQ(party.m_InfoPermanent.partyId, 7u);
    EXPECT_TRUE(member.isMain);
    EXPECT_TRUE(member.isLeader);
    EXPECT_FALSE(member.isDisable);
    EXPECT_EQ(party.work.memberPlacement[0].handle, m_hero);
    EXPECT_FLOAT_EQ(party.work.memberPlacement[0].posRot[2], 3.0f);
    // Changed by hand so that a second application would show. Row 7 is already stored, so the
    // call returns false and leaves the member alone.
    member.isMain = false;
    EXPECT_FALSE(party.ApplyPlacementFormation(7, entries, 2, &place));  // the same row: no change
    EXPECT_FALSE(member.isMain);
    // False does not mean that nothing was stored: row 0 without entries still resets partyId, so
    // row 7 would count as a change again.
    EXPECT_FALSE(party.ApplyPlacementFormation(0, nullptr, 0, nullptr));
    EXPECT_EQ(party.m_InfoPermanent.partyId, 0u);
}

}  // namespace
}  // namespace vesk
