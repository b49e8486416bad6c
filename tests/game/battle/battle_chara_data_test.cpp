// The battle character data: records valid only while they hold the handle asked for, filled from and
// written back to the character status, the passives of the worn pieces, experience through a
// battle record, and the table's life as a world service.
#include "game/battle/fighters/battle_chara_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_chara_setup.h"
#include "game/battle/fighters/btl_passives.h"
#include "game/data/battle/battle_cmd.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/items/item_config.h"
#include "game/data/record_lookups.h"
#include "game/system/game_system_registry.h"
#include "game/save/game_systems.h"
#include "game/save/items/inventory_status.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_services.h"
#include "game/save/party/party_status.h"
#include "tests/support/passive_table.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr uint32_t kHero = 0x7001;
constexpr uint32_t kPlain = 0x7002;

class BattleCharaDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_battle.level1[0] = m_battle.level99[0] = 300;
        m_battle.level1[1] = m_battle.level99[1] = 40;
        m_data.SetCharaParams({{.paramId = kHero, .charaBaseId = 0x8001, .battleParams = &m_battle,
                                .weaponKinds = {60, 64}, .weaponsShownOutside = kCharaWeaponShownSecond},
                               {.paramId = kPlain, .charaBaseId = 0x8001}});
        m_data.SetCharaBases({0x8001});
        m_hero = CreateCharaStatus(0, kHero, 1);
        ASSERT_TRUE(m_hero);
    }
    VS_CHARA_STATUS_P& Status() { return *m_data.Data().charaStatus.GetCharaStatus(m_hero); }

    test::PlayDataRootFixture m_data;
    BattleParamRecord m_battle{};
    CharaHandle m_hero;
    CBtlCharaDataTable m_table;
};

TEST(BattleCharaDataRatio, CurrentOverMaximumAndWholeWithoutAMaximum) {
    BtlCharaData data;
    EXPECT_FLOAT_EQ(GetBtlCharaDataRatio(data), 1.0f);  // both 0
    data.maxHp = 1000;
    data.curHp = 250;
    EXPECT_FLOAT_EQ(GetBtlCharaDataRatio(data), 0.25f);
    data.curHp = 0;
    EXPECT_FLOAT_EQ(GetBtlCharaDataRatio(data), 0.0f);
}

// HP and MP go between a party member's battle data and its status each way, each within the
// receiving side's maximum; a member whose battle character is stale is left out.
TEST_F(BattleCharaDataTest, PartyHpAndMpAreSyncedBetweenTheBattleDataAndTheStatus) {
    CBtlCharaDataTable* previous = SetBtlCharaDataTable(&m_table);
    CBattleManager manager;
    ASSERT_TRUE(m_table.BindBtlCharaData(3, m_hero));
    const uint32_t chara = manager.AddEnemyChara(0, 0);
    manager.GetChara(chara)->dataHandle = 3;
    const uint32_t stale = manager.AddEnemyChara(0, 0);
    CGDDPartyStatus& party = m_data.Data().partyStatus;
    party.work.members[0] = PartyMemberWork{};
    party.work.members[0].handle = m_hero;
    party.work.members[0].battleCharaHandle = chara;
    party.work.members[1] = PartyMemberWork{};
    party.work.members[1].handle = m_hero;
    party.work.members[1].battleCharaHandle = stale + 0x10000u;
    BtlCharaData& slot = *m_table.GetBtlCharaData(3);
    slot.curHp = 77;
    slot.curMp = 12.9f;
    EXPECT_EQ(SyncPartyHpMp(manager, false), 1u);
    EXPECT_EQ(Status().nowHp, 77u);
    EXPECT_EQ(Status().nowMp, 12u);
    Status().nowHp = 250;
    Status().nowMp = 99;  // above the data's maximum of 40
    EXPECT_EQ(SyncPartyHpMp(manager, true), 1u);
    EXPECT_EQ(slot.curHp, 250u);
    EXPECT_FLOAT_EQ(slot.curMp, 40.0f);
    party.work.members[0].battleCharaHandle = 0;
    EXPECT_EQ(SyncPartyHpMp(manager, true), 0u);
    SetBtlCharaDataTable(previous);
}

TEST_F(BattleCharaDataTest, SlotsMirrorTheStatusBothWays) {
    EXPECT_FALSE(m_table.BindBtlCharaData(0, m_hero));
    EXPECT_FALSE(m_table.BindBtlCharaData(256, m_hero));
    EXPECT_FALSE(m_table.BindBtlCharaData(3, CharaHandle{0x90000}));
    EXPECT_EQ(m_table.GetBtlCharaData(3), nullptr);
    Status().nowHp = 120;
    ASSERT_TRUE(m_table.BindBtlCharaData(3, m_hero));
    BtlCharaData& slot = *m_table.GetBtlCharaData(3);
    EXPECT_EQ(slot.maxHp, 300u);
    EXPECT_EQ(slot.maxMp, 40u);
    EXPECT_EQ(slot.curHp, 120u);
    EXPECT_EQ(slot.paramHash, kHero);
    slot.curHp = 7;
    slot.curMp = 12.9f;
    m_table.WriteBackBtlCharaData(3);
    EXPECT_EQ(Status().nowHp, 7u);
    EXPECT_EQ(Status().nowMp, 12u);
    m_table.WriteBackBtlCharaData(4);  // not valid: nothing

    slot.handle = SlotHandle{9};  // a slot holding another handle is not named by this one
    EXPECT_EQ(m_table.GetBtlCharaData(3), nullptr);
    slot.handle = SlotHandle{3};

    CBattleManager manager;
    manager.m_charas[10] = BtlCharaWork{0x44, m_hero, 0, kHero, 0, 0, 1, 3};
    CBtlCharaDataTable* previous = SetBtlCharaDataTable(&m_table);
    uint32_t maxHp = 0, hp = 0;
    EXPECT_TRUE(GetBtlRecordHitPoints(manager.m_charas[10], maxHp, hp));
    EXPECT_EQ(maxHp, 300u);
    EXPECT_FALSE(AddBtlCharaExp(manager, 0x45, 100));  // no record with that handle
    EXPECT_FALSE(AddBtlCharaExp(manager, 0x44, 1));  // too little for a level
    EXPECT_EQ(Status().nowExp, 1u);
    SetBtlCharaDataTable(previous);
    EXPECT_FALSE(GetBtlRecordHitPoints(manager.m_charas[10], maxHp, hp));
}

// A member's battle data takes the first free slot; its battle character the first free record
// under a generation of its own, so a freed record's old handle stays stale.
TEST_F(BattleCharaDataTest, PartyMembersGetBattleDataAndBattleCharacters) {
    const uint32_t old = m_table.CreateBtlCharaData(m_hero);
    EXPECT_EQ(old & 0xFFFFu, 0u);  // slot 0 is a slot like any other
    EXPECT_NE(old >> 16, 0u);
    const uint32_t next = m_table.CreateBtlCharaData(m_hero);
    EXPECT_EQ(next & 0xFFFFu, 1u);
    EXPECT_NE(next >> 16, old >> 16);
    EXPECT_EQ(m_table.CreateBtlCharaData(CharaHandle{0x90000}), 0u);  // no such character
    m_table.ReleaseBtlCharaData(old);
    EXPECT_EQ(m_table.GetBtlCharaData(old), nullptr);
    const uint32_t first = m_table.CreateBtlCharaData(m_hero);
    EXPECT_EQ(first & 0xFFFFu, 0u);  // the freed slot again, under a new handle
    ASSERT_NE(first, old);
    EXPECT_EQ(m_table.GetBtlCharaData(old), nullptr);  // the deleted record's handle stays stale
    m_table.ReleaseBtlCharaData(old);
    ASSERT_NE(m_table.GetBtlCharaData(first), nullptr);  // and deletes nothing
    // The notice byte is cleared by the record's real handle only.
    m_table.GetBtlCharaData(first)->notice = 1;
    for (const uint32_t stale : {old, first & 0xFFFFu, first | 0x100u}) {
        ClearBtlCharaNoticeFlag(m_table, &stale);
        EXPECT_EQ(m_table.GetBtlCharaData(first)->notice, 1) << std::hex << stale;
    }
    ClearBtlCharaNoticeFlag(m_table, &first);
    EXPECT_EQ(m_table.GetBtlCharaData(first)->notice, 0);
    m_table.GetBtlCharaData(first)->curHp = 50;
    m_table.RefreshBtlCharaData(first);  // written back before the refill: the damage stays
    EXPECT_EQ(m_table.GetBtlCharaData(first)->curHp, 50u);

    auto manager = std::make_unique<CBattleManager>();
    BTL_PARTY_CHARA_REQUEST request;
    request.charaHandle = m_hero;
    request.objectHandle = 0x30005;
    request.dataHandle = first;
    request.controlled = 1;
    const uint32_t lead = manager->AddPartyChara(request);
    ASSERT_NE(manager->GetChara(lead), nullptr);
    EXPECT_EQ(lead & 0xFFFFu, 0u);
    EXPECT_NE(lead >> 16, 0u);
    EXPECT_EQ(manager->GetChara(lead)->sideFlags, kBtlSideControlled);
    EXPECT_EQ(manager->GetChara(lead)->charaId, kHero);
    EXPECT_EQ(manager->FindCharaByObject(0x30005), manager->GetChara(lead));
    EXPECT_EQ(manager->GetChara(lead)->noDisappear, 1);  // a fallen member stays in the world
    EXPECT_NE(manager->m_aiTable.GetRecord(lead), nullptr);
    request.controlled = 0;
    request.role1 = 1;
    const uint32_t second = manager->AddPartyChara(request);
    EXPECT_EQ(manager->GetChara(second)->sideFlags, kBtlSidePartyRole1);
    EXPECT_EQ(manager->m_partyCount, 2u);
    EXPECT_TRUE(manager->DeleteChara(lead));
    EXPECT_FALSE(manager->DeleteChara(lead));  // stale now
    EXPECT_EQ(manager->m_aiTable.GetRecord(lead), nullptr);
    EXPECT_EQ(manager->m_partyCount, 1u);
    const uint32_t again = manager->AddPartyChara(request);
    EXPECT_EQ(again & 0xFFFFu, 0u);  // the freed record, under a new generation
    EXPECT_EQ(manager->GetChara(lead), nullptr);
    EXPECT_EQ(manager->GetChara(0), nullptr);
    EXPECT_EQ(manager->GetChara(again | 0xFFu), nullptr);  // an index beyond the records
    // A character that does not resolve, or a full table, gets no record.
    request.charaHandle = CharaHandle{0x90000};
    EXPECT_EQ(manager->AddPartyChara(request), 0u);
    request.charaHandle = m_hero;
    for (BtlCharaWork& chara : manager->m_charas) chara.inUse = chara.inUse != 0 ? chara.inUse : 1;
    EXPECT_EQ(manager->AddPartyChara(request), 0u);
    manager->m_aiTable.Clear();
}

// A battle character holds the weapons of its parameter's two weapon type codes: a weapon code
// gives its slot's kind and flag (the first weapon slot is hand 1's, slot 1), anything else none;
// no hand is taken yet. The weapon-out test reads either slot's mark.
TEST_F(BattleCharaDataTest, ABattleCharacterHoldsTheWeaponsOfItsParametersTypeCodes) {
    const struct {
        uint8_t codes[2];
        uint32_t flags;
        uint8_t kinds[2];
    } cases[] = {
        {{60, 63}, kBtlWeaponFirstHeld | kBtlWeaponSecondHeld, {5, 2}},
        {{64, 0}, kBtlWeaponFirstHeld, {0, 6}},
        {{0, 65}, kBtlWeaponSecondHeld, {7, 0}},
        {{59, 'B'}, 0, {0, 0}},  // just outside the weapon codes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.codes[0]));
        CHARA_PARAM_INFO param{};
        param.weaponKinds[0] = c.codes[0];
        param.weaponKinds[1] = c.codes[1];
        BtlCharaWork chara;
        chara.weapons.choice = 2;
        SetupBtlCharaWeapons(chara, &param);
        EXPECT_EQ(chara.weapons.flags, c.flags);
        EXPECT_EQ(chara.weapons.kinds[0], c.kinds[0]);
        EXPECT_EQ(chara.weapons.kinds[1], c.kinds[1]);
        EXPECT_EQ(chara.weapons.choice, 0);
    }
    BtlCharaWork none;
    none.weapons.flags = kBtlWeaponFirstHeld;
    SetupBtlCharaWeapons(none, nullptr);
    EXPECT_EQ(none.weapons.flags, 0u);

    // A member added to the battle takes its parameter's weapons.
    auto manager = std::make_unique<CBattleManager>();
    BTL_PARTY_CHARA_REQUEST request;
    request.charaHandle = m_hero;
    const BtlCharaWork* member = manager->GetChara(manager->AddPartyChara(request));
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->weapons.flags, kBtlWeaponFirstHeld | kBtlWeaponSecondHeld);
    EXPECT_EQ(member->weapons.kinds[1], 2);
    EXPECT_EQ(member->weapons.kinds[0], 6);
    manager->m_aiTable.Clear();

    EXPECT_TRUE(IsCharaWeaponOut(kHero));
    EXPECT_FALSE(IsCharaWeaponOut(kPlain));
    EXPECT_FALSE(IsCharaWeaponOut(0x7999));
    EXPECT_FALSE(IsCharaWeaponOut(0));
}

// A member who joins while a battle runs takes part at once and aims where the controlled
// character aims: a character target with one more hate for it, another kind's part alone, and
// nothing while the controlled character aims at nothing. No member can be stolen from.
TEST_F(BattleCharaDataTest, AMemberJoiningARunningBattleTakesTheControlledCharactersTarget) {
    auto manager = std::make_unique<CBattleManager>();
    BTL_PARTY_CHARA_REQUEST request;
    request.charaHandle = m_hero;
    request.controlled = 1;
    const uint32_t lead = manager->AddPartyChara(request);
    ASSERT_NE(manager->GetChara(lead), nullptr);
    EXPECT_EQ(manager->GetChara(lead)->active, 0);  // no battle yet
    EXPECT_EQ(manager->GetChara(lead)->stolenFrom, 1);
    m_data.Data().partyStatus.work.battle.encounterId = 7;
    request.controlled = 0;
    struct Case {
        BTL_CHARA_TARGET aim;
        BTL_CHARA_TARGET taken;
        float hate;
    };
    const Case cases[] = {
        {{0x20003, 0x99, 1}, {0x20003, 0x99, 1}, 1.0f},
        {{0x20003, 0x55, 2}, {0, 0x55, 1}, 0.0f},
        {{0x20003, 0x55, 0}, {0, 0, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        manager->GetChara(lead)->target = c.aim;
        const BtlCharaWork* member = manager->GetChara(manager->AddPartyChara(request));
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->active, 1);
        EXPECT_EQ(member->target.handle, c.taken.handle);
        EXPECT_EQ(member->target.part, c.taken.part);
        EXPECT_EQ(member->target.kind, c.taken.kind);
        EXPECT_EQ(member->hate[3], c.hate);
    }
    m_data.Data().partyStatus.work.battle.encounterId = 0;
    manager->m_aiTable.Clear();
}

// Each slot owns a record of the added-status table while it lives; the record knows the slot's
// battle character while it has one.
TEST_F(BattleCharaDataTest, EachSlotOwnsAnAddedStatusRecordThatFollowsItsBattleCharacter) {
    EXPECT_EQ(m_table.GetBtlCharaData(m_table.CreateBtlCharaData(m_hero))->addStatusSlot, 0u);  // no table
    m_table.Clear();
    auto statuses = std::make_unique<BtlAddStatusTable>();
    BtlAddStatusTable* previousStatuses = SetBtlAddStatusTable(statuses.get());
    CBtlCharaDataTable* previous = SetBtlCharaDataTable(&m_table);
    const uint32_t id = m_table.CreateBtlCharaData(m_hero);
    const uint32_t record = m_table.GetBtlCharaData(id)->addStatusSlot;
    ASSERT_NE(statuses->GetChara(record), nullptr);
    EXPECT_EQ(statuses->GetChara(record)->charaDataHandle, id);
    // Binding the slot again gives it a fresh record.
    ASSERT_TRUE(m_table.BindBtlCharaData(id, m_hero));
    EXPECT_EQ(statuses->GetChara(record), nullptr);
    const uint32_t rebound = m_table.GetBtlCharaData(id)->addStatusSlot;
    ASSERT_NE(statuses->GetChara(rebound), nullptr);

    auto manager = std::make_unique<CBattleManager>();
    BTL_PARTY_CHARA_REQUEST request;
    request.charaHandle = m_hero;
    request.dataHandle = id;
    const uint32_t chara = manager->AddPartyChara(request);
    EXPECT_EQ(statuses->GetChara(rebound)->battleHandle, chara);
    EXPECT_TRUE(manager->DeleteChara(chara));
    EXPECT_EQ(statuses->GetChara(rebound)->battleHandle, 0u);
    m_table.ReleaseBtlCharaData(id);
    EXPECT_EQ(statuses->GetChara(rebound), nullptr);
    // A slot naming another slot's record does not free it when deleted.
    const uint32_t owner = m_table.CreateBtlCharaData(m_hero);
    const uint32_t other = m_table.CreateBtlCharaData(m_hero);
    const uint32_t kept = m_table.GetBtlCharaData(other)->addStatusSlot;
    m_table.GetBtlCharaData(owner)->addStatusSlot = kept;
    m_table.DeleteBtlCharaData(owner);
    EXPECT_NE(statuses->GetChara(kept), nullptr);
    SetBtlCharaDataTable(previous);
    SetBtlAddStatusTable(previousStatuses);
}

// Statuses that persist (record 1: timed, status 6) and one that does not (record 2, status 7).
const AddStatusRecord* FindKeptStatus(uint32_t id) {
    static AddStatusParam rows[2] = {};
    rows[0].value1 = 6;
    rows[0].value3 = 1;
    rows[0].value4 = 10.0f;
    rows[0].value5 = 4.0f;
    rows[0].value6 = 100.0f;
    rows[1].value1 = 7;
    rows[1].value6 = 100.0f;
    static const AddStatusRecord records[2] = {{1, kAddStatusGroupPersist, &rows[0], 1}, {2, 0, &rows[1], 1}};
    return id == 1 || id == 2 ? &records[id - 1] : nullptr;
}

// A status that persists is written into the character's status with its time left, and comes
// back on the character's next battle data; one that does not persist is lost.
TEST_F(BattleCharaDataTest, PersistingStatusesTravelThroughTheCharacterStatus) {
    auto statuses = std::make_unique<BtlAddStatusTable>();
    statuses->SetSource({&FindKeptStatus, nullptr});
    statuses->Init();
    ASSERT_TRUE(statuses->IsTimerListCreated());
    BtlAddStatusTable* previousStatuses = SetBtlAddStatusTable(statuses.get());
    const uint32_t id = m_table.CreateBtlCharaData(m_hero);
    const uint32_t record = m_table.GetBtlCharaData(id)->addStatusSlot;
    for (uint32_t key : {1u, 2u}) {
        BTL_ADD_STATUS_REQ request;
        request.addStatusId = key;
        ASSERT_TRUE(statuses->AddStatus(record, request, false));
    }
    for (int i = 0; i < 4; ++i) statuses->Update(1.0f);  // the timer starts, then 3 s go by
    Status().nowCookId = 0x77;
    m_table.WriteBackBtlCharaData(id);
    EXPECT_EQ(Status().addStatus[0].statusId, 1u);
    EXPECT_FLOAT_EQ(Status().addStatus[0].val, 4.0f);
    EXPECT_FLOAT_EQ(Status().addStatus[0].time, 7.0f);
    EXPECT_EQ(Status().addStatus[1].statusId, 0u);
    EXPECT_EQ(Status().nowCookId, 0u);  // no meal status kept

    m_table.ReleaseBtlCharaData(id);
    const uint32_t again = m_table.CreateBtlCharaData(m_hero);
    const uint32_t restored = m_table.GetBtlCharaData(again)->addStatusSlot;
    EXPECT_TRUE(statuses->HasStatusEntry(restored, 1));
    EXPECT_FALSE(statuses->HasStatusEntry(restored, 2));
    statuses->Update(1.0f);
    const BTL_ADD_STATUS_CHARA* chara = statuses->GetChara(restored);
    const TIMER_INFO* timer = statuses->GetTimers().Get(chara->entries[0].timer);
    ASSERT_NE(timer, nullptr);
    EXPECT_FLOAT_EQ(timer->remaining, 7.0f);
    statuses->Term();
    SetBtlAddStatusTable(previousStatuses);
}

// The worn pieces' passives join the slot's passive list; a category-1 effect adds to the rate
// layer over its 100.
TEST_F(BattleCharaDataTest, PassivesComeFromTheWornPieces) {
    std::vector<ItemEquipmentRecord> equipment(1);
    equipment[0].header.itemId = "sword"_h;
    equipment[0].header.kind = kItemEquipment;
    equipment[0].header.category = 60;
    std::vector<ItemIndexRecord> index{{"sword"_h, 0, kItemEquipment}};
    GDSItemConfig& items = *m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    items.m_lists.equipment.Init(equipment.data(), 1);
    items.m_lists.index.Init(index.data(), 1);
    items.MarkLoaded(nullptr, 0);
    test::PassiveTableBuilder passives;
    passives.AddEffect({1, 52, 6, 0, 0, 1});  // cell 8 of the rate layer
    passives.AddEffect({2, 7, 20, 0, 0, 1});  // cell 2
    passives.AddSkill({"edge"_h, 1, 0, 0, 0, 0, {1, 2}});
    passives.Install();
    ITEM_STATUS status;
    InitItemStatus(&status);
    status.itemId = "sword"_h;
    status.skillId[0] = "edge"_h;
    const ItemHandle sword = m_data.Data().inventoryStatus.AddItem("sword"_h, 1, &status);
    ASSERT_TRUE(m_data.Data().charaStatus.EquipCharaWeaponSet(m_hero, sword, 0, 0));
    ASSERT_TRUE(m_table.BindBtlCharaData(8, m_hero));
    const BtlCharaData& data = *m_table.GetBtlCharaData(8);
    EXPECT_EQ(data.passive[0].passiveId, "edge"_h);
    EXPECT_EQ(data.passive[0].source, kBtlPassiveEquip);
    EXPECT_EQ(data.passiveRate[8], 6);
    EXPECT_EQ(data.passiveRate[2], 120);
    EXPECT_EQ(data.passiveRate[3], 100);
    m_data.Data().charaStatus.UnequipCharaColumn(m_hero, 0, -1);
    m_table.SetupBtlCharaData(8);
    EXPECT_EQ(data.passive[0].row, nullptr);
    EXPECT_EQ(data.passiveRate[8], 0);
    EXPECT_EQ(data.passiveRate[2], 100);
    passives.Clear();
    items.ClearLists();
}

// A fully charged main weapon multiplies a command's attack, and a kind-2 command spends the
// charge; charging fills the main weapons up to their maximum.
TEST_F(BattleCharaDataTest, WeaponAttacksReadTheWeaponRecordAndSpendAFullCharge) {
    std::vector<ItemEquipmentRecord> equipment(1);
    equipment[0].header.itemId = "blade"_h;
    equipment[0].header.kind = kItemEquipment;
    equipment[0].header.category = 60;
    std::vector<ItemIndexRecord> index{{"blade"_h, 0, kItemEquipment}};
    GDSItemConfig& items = *m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    items.m_lists.equipment.Init(equipment.data(), 1);
    items.m_lists.index.Init(index.data(), 1);
    items.MarkLoaded(nullptr, 0);
    std::vector<BtlCmdRecord> commands(3);
    const uint8_t kinds[3] = {2, 8, 3};
    for (uint32_t i = 0; i < 3; ++i) {
        commands[i].cmdId = static_cast<int32_t>(601 + i);
        commands[i].baseIndex = -1;
        commands[i].cmdType = kinds[i];
    }
    uint16_t order[3] = {};
    GDSBattleCmd& table = *m_data.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    table.m_commands.Init(commands.data(), 3);
    table.m_commands.AttachBlock(order, 3);
    table.m_commands.SortIndexBlock();
    table.MarkLoaded(nullptr, 0);
    ITEM_STATUS status;
    InitItemStatus(&status);
    status.itemId = "blade"_h;
    status.powerRate[0] = 100;
    status.powerRate[4] = 20;
    status.powerVal = 20.0f;
    status.damagePower = 1.5f;
    const ItemHandle blade = m_data.Data().inventoryStatus.AddItem("blade"_h, 1, &status);
    ASSERT_TRUE(m_data.Data().charaStatus.EquipCharaWeaponSet(m_hero, blade, 0, 0));
    ASSERT_TRUE(m_table.BindBtlCharaData(4, m_hero));
    BtlCharaData& data = *m_table.GetBtlCharaData(4);
    data.weapon[0].attack = 30;
    data.weapon[0].element = 2;
    data.stats[7] = 5;
    ITEM_STATUS& held = m_data.Data().inventoryStatus.GetEquipmentRecordOfHandle(blade)->status;

    BTL_WEAPON_ATTACK out;
    EXPECT_EQ(CalcWeaponAttack(data, 603, out), 5);
    EXPECT_EQ(out.value, 30);
    EXPECT_EQ(out.element, 2);
    EXPECT_EQ(out.charged, 0);
    EXPECT_EQ(CalcWeaponAttack(data, 602, out), 0);  // no weapon
    EXPECT_EQ(out.value, 0);

    GetBattleFlagWord() = kBattleFlagNoWeaponCharge;
    ChargeWeapons(data, 1000.0f);
    EXPECT_FLOAT_EQ(held.powerVal, 20.0f);
    GetBattleFlagWord() = 0;
    ChargeWeapons(data, 1000.0f);  // 10 x 0.0001 x 100 x 1000 = 100
    EXPECT_FLOAT_EQ(held.powerVal, 100.0f);  // held at the maximum
    CalcWeaponAttack(data, 603, out);  // a kind-3 command keeps the charge
    EXPECT_EQ(out.charged, 1);
    EXPECT_FLOAT_EQ(out.chargeMultiplier, 1.5f);
    EXPECT_FLOAT_EQ(held.powerVal, 100.0f);
    CalcWeaponAttack(data, 601, out);
    EXPECT_EQ(out.charged, 1);
    EXPECT_FLOAT_EQ(held.powerVal, 20.0f);  // spent, back to its minimum
    EXPECT_EQ(data.weaponChargeUsed, 1);

    // Learnt charge techniques: cls_013 raises the charged multiplier by its percent, cls_010
    // the controlled character's charging (another character's stays).
    m_data.SetFlags(GameDataSlot::FlagConfig, kFlagListInt, {{"cls_bits", 0}});
    std::vector<DodivLearnCfgRecord> cfgs(2);
    const uint32_t ids[2] = {"cls_013"_h, "cls_010"_h};
    const float values[2] = {20.0f, 100.0f};
    std::vector<DodivLearnIndexEntry> learnIndex;
    for (uint16_t i = 0; i < 2; ++i) {
        cfgs[i].id = static_cast<int32_t>(ids[i]);
        cfgs[i].flagId = static_cast<int32_t>("cls_bits"_h);
        cfgs[i].value3 = i;
        cfgs[i].floats[0] = values[i];
        cfgs[i].position = i;
        learnIndex.push_back({(uint64_t{kHero} << 32) | ids[i], i});
    }
    std::vector<DodivLearnInfoRecord> groups{{static_cast<int32_t>(kHero), "dodiv_00_classic"_h, 0, 0, 2}};
    GDSCharaSkillLearn& learn = *m_data.Root().GetTable<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn);
    learn.m_lists.dodivCfgs.Init(cfgs.data(), 2);
    learn.m_lists.dodivInfos.Init(groups.data(), 1);
    learn.m_learnIndex.Init(learnIndex.data(), 2);
    learn.m_learnIndex.SortOnce();
    learn.MarkLoaded(nullptr, 0);
    const uint32_t bits = "cls_bits"_h;
    SetGlobalIntFlag(&bits, 0x3);
    held.powerVal = 100.0f;
    CalcWeaponAttack(data, 603, out);
    EXPECT_FLOAT_EQ(out.chargeMultiplier, 1.5f * 1.2f);
    held.powerVal = 20.0f;
    ChargeWeapons(data, 100.0f);  // 10 x 0.0001 x 100 x 100
    EXPECT_FLOAT_EQ(held.powerVal, 30.0f);
    auto battle = std::make_unique<CBattleManager>();
    battle->m_charas[0].inUse = 1;
    battle->m_charas[0].sideFlags = kBtlSideControlled;
    battle->m_charas[0].dataHandle = 4;
    CBattleManager* previous = SetBattleManager(battle.get());
    ChargeWeapons(data, 100.0f);  // 10 x 0.0001 x (100 + 100) x 100
    EXPECT_FLOAT_EQ(held.powerVal, 50.0f);
    // A charged attack spent in a battle is counted for the battle.
    held.powerVal = 100.0f;
    CalcWeaponAttack(data, 603, out);  // kind 3 keeps it: not counted
    EXPECT_EQ(battle->orbEventCount, 0u);
    CalcWeaponAttack(data, 601, out);
    EXPECT_EQ(battle->orbEventCount, 1u);
    SetBattleManager(previous);
    SetGlobalIntFlag(&bits, 0);
    learn.m_lists.ForEachList([](auto& list) { list.Clear(); });
    learn.m_learnIndex.Clear();
    table.m_commands.Clear();
    table.ClearLoaded();
    items.ClearLists();
}

// The battle's close hands the party's HP and MP back to their statuses; an enemy's data stays
// out of them.
TEST_F(BattleCharaDataTest, ClosingTheBattleSavesThePartysDataIntoTheirStatuses) {
    CBtlCharaDataTable* previous = SetBtlCharaDataTable(&m_table);
    const uint32_t id = m_table.CreateBtlCharaData(m_hero);
    auto manager = std::make_unique<CBattleManager>();
    BTL_PARTY_CHARA_REQUEST request;
    request.charaHandle = m_hero;
    request.dataHandle = id;
    request.controlled = 1;
    ASSERT_NE(manager->AddPartyChara(request), 0u);
    m_table.GetBtlCharaData(id)->curHp = 77;
    m_table.GetBtlCharaData(id)->curMp = 12.5f;
    CloseBattle(*manager);
    EXPECT_EQ(Status().nowHp, 77u);
    EXPECT_EQ(Status().nowMp, 12u);
    SetBtlCharaDataTable(previous);
}

TEST_F(BattleCharaDataTest, TheWorldServiceClearsItsSlotsAtEachReset) {
    CreateGameSystems();
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->BindBtlCharaData(2, m_hero));
    ResetGameSystems();
    EXPECT_EQ(table->GetBtlCharaData(2), nullptr);
    DestroyGameSystems();
    EXPECT_EQ(GetBtlCharaDataTable(), nullptr);
    TermGameSystems();
}

}  // namespace
}  // namespace vesk
