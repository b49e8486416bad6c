// The status layer of the battle character data follows the character's added statuses: rates
// from the up and down powers, every ailment resistance while the all-resist status lasts, the
// meal's passives (two at most) and the support status's passive.
#include "game/battle/fighters/btl_passives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/data/battle/battle_add_status.h"
#include "tests/support/passive_table.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::operator""_h;

// One number serves as the index into the data table, the value of the slot's handle and the
// argument to AllocChara, so the status table and the character data refer to the same character.
constexpr uint32_t kSlot = 5;

// The record source is a plain function pointer and cannot carry the fixture with it, so the
// lookup reaches the test's records through this pointer. It is valid between SetUp and TearDown.
std::map<uint32_t, AddStatusRecord>* g_statusRecords = nullptr;
// Hands out a pointer into the map, or null for an unknown id. Map elements do not move when
// others are inserted, so earlier pointers survive later AddRecord calls for other ids.
const AddStatusRecord* FindStatusLayerRecord(uint32_t id) {
    auto it = g_statusRecords->find(id);
    return it != g_statusRecords->end() ? &it->second : nullptr;
}

// Ties a status table and a character data table together through one slot. A test describes
// records with AddRecord, puts them on the character with Add, and then reads what arrived in the
// slot's status layer, passives and totals.
class BtlStatusLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_statusRecords = &m_records;
        m_statuses->SetSource({&FindStatusLayerRecord, nullptr});
        m_statuses->Init();
        m_previousStatuses = SetBtlAddStatusTable(m_statuses.get());
        m_previousData = SetBtlCharaDataTable(m_data.get());
        BtlCharaData& slot = m_data->m_slots[kSlot];
        slot.handle = SlotHandle{kSlot};
        // This slot id is the link from the character data to its statuses; Add and the removals
        // pass it to the status table.
        slot.addStatusSlot = m_statuses->AllocChara(kSlot);
        ASSERT_NE(slot.addStatusSlot, 0u);
    }
    void TearDown() override {
        // The status table is shut down while both test tables are still installed and the record
        // pointer is still set; the globals go back afterwards.
        m_statuses->Term();
        SetBtlAddStatusTable(m_previousStatuses);
        SetBtlCharaDataTable(m_previousData);
        g_statusRecords = nullptr;
    }
    // A record of rows {status id, power, the word naming a passive}.
    void AddRecord(uint32_t id, std::vector<std::vector<float>> rows) {
        // The rows live in m_rows because the record stores just a pointer to them. A second call
        // with the same id appends to the old rows and rebuilds the record.
        std::vector<AddStatusParam>& list = m_rows[id];
        for (const std::vector<float>& r : rows) {
            AddStatusParam row;
            // Zeroes the whole row first, so the fields not assigned below read 0.
            std::memset(static_cast<void*>(&row), 0, sizeof(row));
            row.value1 = static_cast<uint32_t>(r[0]);
            row.value2 = kAddStatusStackSeparate;
            row.value5 = r[1];
            row.value6 = 100.0f;
            // The id passes through a float, which holds whole numbers exactly up to 2^24. Small
            // ids such as 11 survive; a 32-bit hash could be rounded. A row of two values names no
            // passive and gets 0.
            row.passiveSkillId = r.size() > 2 ? static_cast<uint32_t>(r[2]) : 0u;
            list.push_back(row);
        }
        // The data pointer is taken after the loop, since a push_back may move the rows to new
        // storage.
        m_records[id] = AddStatusRecord{id, 0, list.data(), static_cast<uint8_t>(list.size())};
    }
    bool Add(uint32_t id) {
        BTL_ADD_STATUS_REQ request;
        request.addStatusId = id;
        return m_statuses->AddStatus(Data().addStatusSlot, request, true);
    }
    BtlCharaData& Data() { return m_data->m_slots[kSlot]; }

    varo::test::TestAllocator m_allocator;
    // Declared after the allocator it points to and before the status table, so destruction runs
    // the other way: the table goes first, then this scope, then the allocator.
    varo::test::AllocatorTableScope m_areas{&m_allocator, {kAddStatusTimerArea}};
    std::map<uint32_t, std::vector<AddStatusParam>> m_rows;
    std::map<uint32_t, AddStatusRecord> m_records;
    std::unique_ptr<BtlAddStatusTable> m_statuses = std::make_unique<BtlAddStatusTable>();
    std::unique_ptr<CBtlCharaDataTable> m_data = std::make_unique<CBtlCharaDataTable>();
    BtlAddStatusTable* m_previousStatuses = nullptr;
    CBtlCharaDataTable* m_previousData = nullptr;
};

TEST_F(BtlStatusLayerTest, RatesAndResistancesFollowTheStatusesOnAndOff) {
    AddRecord(1, {{13, 0.5f}, {14, 0.25f}, {19, 0.0f}, {20, 3.0f}});  // attack up and down, defence 6 down
    AddRecord(2, {{64, 0.0f}, {53, 30.0f}});  // every ailment resisted
    AddRecord(3, {{26, 40.0f}});  // element 2 resistance
    ASSERT_TRUE(Add(1));
    ASSERT_TRUE(Add(3));
    // An up power of 0.5 and a down power of 0.25 combine on a base of 100: 100 + 50 - 25 = 125.
    // In cell 6 a down power of 3 would give 100 - 300 = -200, which is held at 0.
    EXPECT_EQ(Data().statusLayer[2], 125);
    EXPECT_EQ(Data().statusLayer[6], 0);  // never below 0
    EXPECT_EQ(Data().statusLayer[3], 100);
    EXPECT_EQ(Data().statusLayer[14], 40);
    ASSERT_TRUE(Add(2));
    for (uint32_t cell = 17; cell <= 24; ++cell) EXPECT_EQ(Data().statusLayer[cell], 100) << cell;
    // Removal goes by status id, not by record id, so record 2's other row, status 53, stays on
    // the character.
    ASSERT_TRUE(m_statuses->RemoveStatusIdByHandle(Data().addStatusSlot, 64, false));
    m_statuses->Update(0.0f);
    m_statuses->Update(0.0f);  // the ending entry is released
    EXPECT_EQ(Data().statusLayer[24], 0);
    // While status 64 lasted this cell read 100. That it now reads 30 shows the layer is worked
    // out again from the statuses that remain, not left at the raised value.
    EXPECT_EQ(Data().statusLayer[22], 30);  // status 53's own cell
}

TEST_F(BtlStatusLayerTest, AMealInstallsItsFirstTwoPassivesAndTheSupportItsOwn) {
    test::PlayDataRootFixture root;
    test::PassiveTableBuilder passives;
    // The skills below all refer to this effect, so the first six-way total counts how many
    // passives are installed.
    passives.AddEffect({1, 61, 1, 0, 0, 12});  // one of each six-way total
    passives.AddSkill({11, 1, 0, 0, 0, 0, {1}});
    passives.AddSkill({12, 1, 0, 0, 0, 0, {1}});
    passives.AddSkill({13, 1, 0, 0, 0, 0, {1}});
    // Record 8 names no passive in its row. The support status finds this one by its hashed name,
    // so the skill must be registered under that same hash.
    passives.AddSkill({varo::ConstCrc32("passive_3000"), 1, 0, 0, 0, 0, {1}});
    passives.Install();
    // Three passives are offered for two places: 11 and 12 go to entries 24 and 25, and 13 is
    // dropped. Entry 26 stays empty until the support status takes it.
    AddRecord(7, {{32, 1.0f, 11}, {32, 1.0f, 12}, {32, 1.0f, 13}});
    AddRecord(8, {{31, 1.0f}});
    ASSERT_TRUE(Add(7));
    EXPECT_EQ(Data().passive[24].passiveId, 11u);
    EXPECT_EQ(Data().passive[25].passiveId, 12u);
    EXPECT_EQ(Data().passive[26].row, nullptr);
    EXPECT_EQ(Data().totals.sixWay[0], 2);
    EXPECT_EQ(Data().mealPassiveOn, 1);
    ASSERT_TRUE(Add(8));
    EXPECT_EQ(Data().passive[26].passiveId, varo::ConstCrc32("passive_3000"));
    // Two from the meal and one from the support status make 3.
    EXPECT_EQ(Data().totals.sixWay[0], 3);
    // Clearing the statuses must also take out the passives they installed, and with them their
    // share of the totals.
    m_statuses->RemoveAll(Data().addStatusSlot, true);
    m_statuses->Update(0.0f);
    EXPECT_EQ(Data().passive[24].row, nullptr);
    EXPECT_EQ(Data().passive[26].row, nullptr);
    EXPECT_EQ(Data().totals.sixWay[0], 0);
    EXPECT_EQ(Data().mealPassiveOn, 0);
    passives.Clear();
}

}  // namespace
}  // namespace vesk
