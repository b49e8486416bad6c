// The added-status table: stack modes and groups, the frame (deal ticks, timers, releases), the
// removals and what their hooks see, stale handles, and the hook tables. The hooks observed are
// real ones: slip damage on a battle character data slot outside battle, and the giver's MP
// reset of a battle character.
#include "game/battle/fighters/btl_add_status_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_hooks.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/data/battle/battle_config.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/oneplace_config.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/look/chara_water_wet.h"
#include "game/collision/col_collection.h"
#include "game/effect/chr_always_eff.h"
#include "game/data/battle/battle_cmd.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/field/hud/world_hud.h"
#include "game/world/funya_request_queue.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"
#include "game/world/objects/map_object_manager.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/kingdom_tables.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::operator""_h;

// One Update counts one second, so durations and intervals in the rows can be read as numbers of
// updates: a 10 s timer that starts in one update has 6 s left four updates later.
constexpr float kDt = 1.0f;
constexpr uint32_t kDataSlot = 5;  // the owner's battle character data
constexpr uint32_t kGiverDataSlot = 6;
// The low 16 bits are the index into m_charas and the upper half tells one use of that slot from
// another. The whole value is stored in inUse, so the same index with 0x10000 added names a stale
// character.
constexpr uint32_t kOwnerBattle = 0x10000 | 3;  // battle character slot 3
constexpr uint32_t kGiverBattle = 0x10000 | 4;

// One parameter row as the table reader fills it.
struct RowFields {
    // The defaults give an untimed row of status 1 with power 10, no group and no hooks. C++20
    // designated initializers must follow the declaration order, so moving a field here breaks the
    // rows that name it.
    int32_t statusId = 1;
    uint8_t stackMode = kAddStatusStackSeparate;
    uint8_t durationKind = 0;
    float duration = 0.0f;
    float power = 10.0f;
    // Longer than any of these tests runs, so a row that leaves it alone does not come round to a
    // second deal tick. Rows that should deal on their first update set 0.
    float interval = 100.0f;
    uint8_t noImmediateTick = 0;
    int8_t group = 0;
    uint32_t startHook = 0, endHook = 0, dealHook = 0;
    // The argument lists stand in the order start, deal, end, while the hooks above stand in the
    // order start, end, deal. MakeRow does the matching.
    std::vector<int32_t> startArgs = {};
    std::vector<int32_t> dealArgs = {};
    std::vector<int32_t> endArgs = {};
};

// Turns the readable fields into a table row. What RowFields does not cover stays zero, for
// example value9, the start effect, which one test fills in by hand afterwards.
AddStatusParam MakeRow(const RowFields& fields) {
    AddStatusParam row;
    // The cast to void* states that clearing the raw bytes is meant, since the row's hook
    // parameters have a type of their own. Without the clearing, unset parameters and counts would
    // hold leftover stack data.
    std::memset(static_cast<void*>(&row), 0, sizeof(row));
    row.value1 = static_cast<uint32_t>(fields.statusId);
    row.value2 = fields.stackMode;
    row.value3 = fields.durationKind;
    row.value4 = fields.duration;
    row.value5 = fields.power;
    row.value6 = fields.interval;
    row.flag10 = fields.noImmediateTick;
    row.last = static_cast<uint8_t>(fields.group);
    row.functions[0].nameHash = fields.startHook;
    row.functions[1].nameHash = fields.endHook;
    row.functions[2].nameHash = fields.dealHook;
    // This order has to match functions[0] to functions[2], which are start, end and deal.
    // Swapping two entries would hand one hook the arguments of another without any compile error.
    const std::vector<int32_t>* args[3] = {&fields.startArgs, &fields.endArgs, &fields.dealArgs};
    for (size_t f = 0; f < 3; ++f) {
        // A hook has room for four arguments; further ones are dropped. paramCount ends as the
        // number copied, zeros included: {10, 0, 11} gives three parameters, not two.
        for (size_t i = 0; i < args[f]->size() && i < 4; ++i) {
            row.functions[f].params[i] = varo::ParamValue::Int((*args[f])[i]);
            row.functions[f].paramCount = static_cast<uint8_t>(i + 1);
        }
    }
    return row;
}

// The "BattleAddStatus" records the table reads in these tests.
struct Records {
    // The records point into these vectors. Map nodes do not move when other ids are added, so a
    // record already handed out keeps a valid row pointer as long as its own id gets no more rows.
    std::map<uint32_t, std::vector<AddStatusParam>> rows;
    std::map<uint32_t, AddStatusRecord> records;
    // Adding to an id that exists appends rows to it instead of replacing them, which is why loops
    // that need a different row take a new id each round.
    void Add(uint32_t id, std::vector<RowFields> rowList, uint32_t flags = 0) {
        std::vector<AddStatusParam>& list = rows[id];
        for (const RowFields& fields : rowList) list.push_back(MakeRow(fields));
        // Built after the rows are in place, because push_back may move the vector's storage. A
        // second call for the same id writes the record again and so picks up the new address and
        // count.
        records[id] = AddStatusRecord{id, flags, list.data(), static_cast<uint8_t>(list.size())};
    }
};
// The table's source is a plain function pointer and cannot carry a fixture with it, so the
// records of the running test are reached through this global. It must be set before the first
// lookup.
Records* g_records = nullptr;
// An id without a record gives null, which the table answers by refusing the add, as the request
// for id 999 checks.
const AddStatusRecord* FindTestRecord(uint32_t id) {
    auto it = g_records->records.find(id);
    return it != g_records->records.end() ? &it->second : nullptr;
}

class BtlAddStatusTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_records = &records;
        // The source is set before anything is added, so that lookups go to the test's own records
        // and not to game data.
        table->SetSource({&FindTestRecord, nullptr});
        // Init creates the timer list out of kAddStatusTimerArea. The area scope is a fixture
        // member and therefore already in place when SetUp runs.
        table->Init();
        ASSERT_TRUE(table->IsTimerListCreated());
        // The table and the character data are published as well as held, because functions such
        // as UpdateStatusEffects take no table and work on the published one.
        previousTable = SetBtlAddStatusTable(table.get());
        previousData = SetBtlCharaDataTable(data.get());
        owner = table->AllocChara(kDataSlot);
        ASSERT_NE(owner, 0u);
        BtlCharaData& slot = data->m_slots[kDataSlot];
        slot.handle = SlotHandle{kDataSlot};
        slot.maxHp = 1000;
        slot.curHp = 1000;
        // Links the character data back to its status record. The functions that start from a
        // battle character go from its dataHandle to this slot and from here to the record;
        // without the link they find nothing to end.
        slot.addStatusSlot = owner;
    }
    void TearDown() override {
        // Term comes first, while the timer area, the records and the published tables are still
        // there; after it the globals go back to what they were.
        table->Term();
        SetBtlAddStatusTable(previousTable);
        SetBtlCharaDataTable(previousData);
        SetBattleManager(previousBattle);
        g_records = nullptr;
    }
    // The owner and a giver become battle characters of a running battle; the giver has 50 MP.
    void EnterBattle() {
        // Fills the two battle records by hand in place of the manager's own creation. The slot
        // index is the low half of the handle, and inUse takes the whole handle so that lookups by
        // handle match.
        BtlCharaWork& self = battle->m_charas[kOwnerBattle & 0xFFFF];
        self.inUse = kOwnerBattle;
        self.dataHandle = kDataSlot;
        BtlCharaWork& giver = battle->m_charas[kGiverBattle & 0xFFFF];
        giver.inUse = kGiverBattle;
        giver.dataHandle = kGiverDataSlot;
        data->m_slots[kGiverDataSlot].handle = SlotHandle{kGiverDataSlot};
        data->m_slots[kGiverDataSlot].curMp = 50.0f;
        // Saves the manager that was published before. A second call in the same test would save
        // this fixture's own manager and TearDown would publish it again, so call it once; the
        // battle hook fixture already does so in its SetUp.
        previousBattle = SetBattleManager(battle.get());
        // From here on the status record knows its battle character, and the hooks take their
        // battle path: slip damage, for one, registers a hit instead of lowering the HP directly.
        table->SetBattleHandle(owner, kOwnerBattle);
    }
    // The probe for end hooks. DelMpReset sets the giver's MP to 0, so a drop from 50 to 0 shows
    // that the hook ran; setting it back to 50 readies the probe for the next check.
    float& GiverMp() { return data->m_slots[kGiverDataSlot].curMp; }
    // An override of 0 leaves the row's own duration or power in force. The false passed on means
    // the sums are not worked out at once, so tests that read a power sum run an Update first.
    bool Add(uint32_t id, uint32_t giver = 0, float durationOverride = 0.0f, float powerOverride = 0.0f) {
        BTL_ADD_STATUS_REQ request;
        request.addStatusId = id;
        request.giver = giver;
        request.durationOverride = durationOverride;
        request.powerOverride = powerOverride;
        return table->AddStatus(owner, request, false);
    }
    BTL_ADD_STATUS_CHARA& Owner() { return *table->GetChara(owner); }
    // An entry counts while its handle is not 0. That includes one that is marked as ending but
    // not yet released by an update.
    uint32_t UsedEntries() {
        uint32_t count = 0;
        for (const BTL_ADD_STATUS_ENTRY& entry : Owner().entries) count += entry.handle != 0 ? 1 : 0;
        return count;
    }
    // Gives the first used entry of that status, ending ones included, or null. With separate
    // stacking there can be several, and the pointer goes straight into the record, so fetch it
    // again after an update.
    BTL_ADD_STATUS_ENTRY* EntryOf(int32_t statusId) {
        for (BTL_ADD_STATUS_ENTRY& entry : Owner().entries) {
            if (entry.handle != 0 && entry.statusId == statusId) return &entry;
        }
        return nullptr;
    }
    uint32_t Hp() const { return data->m_slots[kDataSlot].curHp; }

    // Members are destroyed in reverse order, so the battle, the data and the table go before the
    // area scope and the allocator they took memory from. Keep these two first.
    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope areas{&allocator, {kAddStatusTimerArea}};
    Records records;
    std::unique_ptr<BtlAddStatusTable> table = std::make_unique<BtlAddStatusTable>();
    std::unique_ptr<CBtlCharaDataTable> data = std::make_unique<CBtlCharaDataTable>();
    std::unique_ptr<CBattleManager> battle = std::make_unique<CBattleManager>();
    BtlAddStatusTable* previousTable = nullptr;
    CBtlCharaDataTable* previousData = nullptr;
    CBattleManager* previousBattle = nullptr;
    uint32_t owner = 0;
};

TEST_F(BtlAddStatusTableTest, StackModesDecideBetweenRefusingReturningAndStacking) {
    struct Case {
        const char* name;
        uint8_t mode;
        uint32_t firstGiver, secondGiver;
        bool secondAdded;
        uint32_t entries;
        float powerSum;  // after an update
    };
    // A row has power 10. Refresh keeps one entry at 10, accumulate grows the one entry to 10 + 10
    // = 20, and per-giver mode shares an entry for givers 7 and 7 but opens a second for 7 and 8,
    // which again sums to 20.
    const Case cases[] = {
        {"refuse", kAddStatusStackRefuse, 0, 0, false, 1, 10.0f},
        {"separate", kAddStatusStackSeparate, 0, 0, true, 2, 20.0f},
        {"refresh", kAddStatusStackRefresh, 0, 0, true, 1, 10.0f},
        {"accumulate", kAddStatusStackAccumulate, 0, 0, true, 1, 20.0f},
        {"same giver", kAddStatusStackPerGiver, 7, 7, true, 1, 10.0f},
        {"other giver", kAddStatusStackPerGiver, 7, 8, true, 2, 20.0f},
    };
    uint32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table->RemoveAll(owner, true);
        // The id rises with each case, since adding under an old id would append a second row to
        // it and the entry counts would no longer fit.
        records.Add(++id, {{.statusId = 4, .stackMode = c.mode}});
        ASSERT_TRUE(Add(id, c.firstGiver));
        EXPECT_EQ(Add(id, c.secondGiver), c.secondAdded);
        EXPECT_EQ(UsedEntries(), c.entries);
        table->Update(kDt);
        // The sum is read after an update because these adds do not recompute it themselves.
        EXPECT_FLOAT_EQ(table->GetStatusPowerSum(owner, 4), c.powerSum);
        EXPECT_FLOAT_EQ(table->GetStatusPower(owner, 4, 0, 0), c.powerSum);
        EXPECT_TRUE(table->HasStatus(owner, 4));
        EXPECT_TRUE(table->HasStatusEntry(owner, id));
    }
}

// A group other than 0 admits one status at a time, and it stays taken until its holder's entry is
// released. Being marked as ending does not free it.
TEST_F(BtlAddStatusTableTest, AGroupHeldByAnotherStatusRefusesEvenWhileItsHolderEnds) {
    records.Add(1, {{.statusId = 3, .group = 2}});
    records.Add(2, {{.statusId = 4, .group = 2}});
    // The first row is refused because group 2 is held; the second has group 0, which belongs to
    // no group. One accepted row is enough for the add to return true.
    records.Add(3, {{.statusId = 5, .group = 2}, {.statusId = 6, .group = 0}});
    ASSERT_TRUE(Add(1));
    EXPECT_FALSE(Add(2));
    table->RemoveStatusId(Owner(), 3, false);  // ending, not yet released
    EXPECT_FALSE(Add(2));
    // A record with another row still adds that row.
    EXPECT_TRUE(Add(3));
    EXPECT_EQ(EntryOf(5), nullptr);
    EXPECT_NE(EntryOf(6), nullptr);
    table->Update(kDt);  // the holder is released
    EXPECT_TRUE(Add(2));
}

TEST_F(BtlAddStatusTableTest, TheSeventeenthEntryIsRefusedAndBadRequestsChangeNothing) {
    records.Add(1, {{.statusId = 2}});
    records.Add(2, {{.statusId = 75}});
    records.Add(3, {{.statusId = 2, .durationKind = 1, .duration = 0.0f}});
    // A record that exists but has no rows, as opposed to id 999, which has no record at all.
    records.Add(4, {});
    // The row stacks separately, so each add takes an entry of its own and the sixteenth fills the
    // record.
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(Add(1));
    EXPECT_FALSE(Add(1));
    // Empties the record so that the refusals below come from the requests themselves and not from
    // a lack of free entries.
    table->RemoveAll(owner, true);
    EXPECT_FALSE(Add(0));
    EXPECT_FALSE(Add(999));  // not in the table
    EXPECT_FALSE(Add(2));  // status id above 74
    EXPECT_FALSE(Add(3));  // timed without a duration
    EXPECT_TRUE(Add(3, 0, 2.0f));  // ... unless the request gives one
    EXPECT_FALSE(Add(4));  // no rows
    BTL_ADD_STATUS_REQ request;
    request.addStatusId = 1;
    // Handle 0 names no record. The next line takes a valid index with a different upper half,
    // which has to be refused in the same way.
    EXPECT_FALSE(table->AddStatus(0, request, true));
    EXPECT_FALSE(table->AddStatus(owner + 0x10000, request, true));  // another generation
}

TEST_F(BtlAddStatusTableTest, AddingAtOnceCountsANewEntrysPowerOnce) {
    records.Add(1, {{.statusId = 9, .power = 25.0f}});
    BTL_ADD_STATUS_REQ request;
    request.addStatusId = 1;
    // With true the new power is in the sum at once. The update that follows must work the sum out
    // afresh rather than add to it: 25 stays 25 and does not become 50.
    ASSERT_TRUE(table->AddStatus(owner, request, true));
    EXPECT_FLOAT_EQ(table->GetStatusPowerSum(owner, 9), 25.0f);
    table->Update(kDt);
    EXPECT_FLOAT_EQ(table->GetStatusPowerSum(owner, 9), 25.0f);
}

TEST_F(BtlAddStatusTableTest, RefreshAndAccumulateRestartTheTimerWithTheLongerTime) {
    records.Add(1, {{.statusId = 2, .stackMode = kAddStatusStackRefresh, .durationKind = 1, .duration = 10.0f}});
    records.Add(2, {{.statusId = 3, .stackMode = kAddStatusStackAccumulate, .durationKind = 1, .duration = 10.0f}});
    for (uint32_t id : {1u, 2u}) {
        SCOPED_TRACE(id);
        const int32_t statusId = id == 1 ? 2 : 3;
        ASSERT_TRUE(Add(id));
        table->Update(kDt);  // the timer starts at 10
        for (int i = 0; i < 4; ++i) table->Update(kDt);
        const TIMER_INFO* timer = table->GetTimers().Get(EntryOf(statusId)->timer);
        ASSERT_NE(timer, nullptr);
        // The first update starts the timer at 10 without counting, and four more take it to 6.
        EXPECT_FLOAT_EQ(timer->remaining, 6.0f);
        // The restart takes the longer of the entry's duration and the time left (5 s once this
        // update has counted): refresh takes a given duration, accumulate keeps its own.
        auto remainingAfterReAdd = [&](float duration) {
            EXPECT_TRUE(Add(id, 0, duration));
            table->Update(kDt);
            const TIMER_INFO* t = table->GetTimers().Get(EntryOf(statusId)->timer);
            // A missing timer gives -1, which equals none of the expected times, so the check
            // fails with a readable value.
            return t != nullptr ? t->remaining : -1.0f;
        };
        EXPECT_FLOAT_EQ(remainingAfterReAdd(3.0f), id == 1 ? 5.0f : 10.0f);
        // For accumulate the timer has gone from 10 to 9 in this update, and the longer of its own
        // 10 and 9 is 10; the 20 of the request is not used. For refresh the given 20 beats the 4
        // left.
        EXPECT_FLOAT_EQ(remainingAfterReAdd(20.0f), id == 1 ? 20.0f : 10.0f);
        EXPECT_EQ(UsedEntries(), 1u);
        table->RemoveAll(owner, true);
    }
}

TEST_F(BtlAddStatusTableTest, ShorteningTakesTimeOffTheMaskedStatusesOnly) {
    records.Add(1, {{.statusId = 2, .durationKind = 1, .duration = 10.0f}, {.statusId = 66, .durationKind = 1, .duration = 10.0f}});
    ASSERT_TRUE(Add(1));
    // The timers start in this update. Before it there would be nothing to shorten.
    table->Update(kDt);
    varo::Bits128 mask;
    // Status ids are bit numbers in a 128-bit set, 0 to 63 in word 0 and 64 to 127 in word 1.
    // Status 66 is therefore bit 2 of word 1, which also checks that the upper word is used.
    mask.word[1] = uint64_t{1} << (66 - 64);
    table->ShortenStatusTimers(Owner(), 4.0f, mask);
    EXPECT_FLOAT_EQ(table->GetTimers().Get(EntryOf(66)->timer)->remaining, 6.0f);
    EXPECT_FLOAT_EQ(table->GetTimers().Get(EntryOf(2)->timer)->remaining, 10.0f);
    // Status 66 has 10 - 4 = 6 s left and runs out in exactly these six updates, while status 2
    // still has 4 s.
    for (int i = 0; i < 6; ++i) table->Update(kDt);
    EXPECT_FALSE(table->HasStatus(owner, 66));
    EXPECT_TRUE(table->HasStatus(owner, 2));
}

TEST_F(BtlAddStatusTableTest, ATimedStatusTicksAtOnceUnlessItsRowWaitsOneInterval) {
    // 5 % of 1000 HP per tick, every 3 s, for 100 s.
    records.Add(1, {{.statusId = 1, .durationKind = 1, .duration = 100.0f, .power = 5.0f, .interval = 3.0f,
                     .dealHook = "DealSlipDamage"_h}});
    records.Add(2, {{.statusId = 1, .durationKind = 1, .duration = 100.0f, .power = 5.0f, .interval = 3.0f,
                     .noImmediateTick = 1, .dealHook = "DealSlipDamage"_h}});
    for (uint32_t id : {1u, 2u}) {
        SCOPED_TRACE(id);
        // Both rounds work on the same slot, so the HP is filled up again before the second.
        data->m_slots[kDataSlot].curHp = 1000;
        ASSERT_TRUE(Add(id));
        std::vector<uint32_t> hp;
        for (int i = 0; i < 4; ++i) {
            table->Update(kDt);
            hp.push_back(Hp());
        }
        if (id == 1) {
            // The first update starts the status, the second takes 5 % of 1000, which is 50, and
            // the next two lie within the 3 s interval. With noImmediateTick the same loss comes
            // one update later.
            EXPECT_EQ(hp, (std::vector<uint32_t>{1000, 950, 950, 950}));
        } else {
            EXPECT_EQ(hp, (std::vector<uint32_t>{1000, 1000, 950, 950}));
        }
        table->RemoveAll(owner, true);
    }
}

TEST_F(BtlAddStatusTableTest, SlipDamageOutsideBattleNeverTakesTheLastPoint) {
    struct Case {
        uint32_t hp;
        float power;
        uint32_t after;
    };
    // The loss is a share of the maximum HP: 5 % is 50, so 30 HP would go below zero and stops at
    // 1. A character at 0 is not raised to 1, a negative power does not heal, and 0.01 % is 0.1,
    // which comes to no whole point.
    const Case cases[] = {{1000, 5.0f, 950}, {30, 5.0f, 1}, {1, 5.0f, 1}, {0, 5.0f, 0}, {500, -5.0f, 500}, {500, 0.01f, 500}};
    records.Add(1, {{.statusId = 1, .interval = 0.0f, .dealHook = "DealSlipDamage"_h}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        data->m_slots[kDataSlot].curHp = c.hp;
        ASSERT_TRUE(Add(1, 0, 0.0f, c.power > 0.0f ? c.power : 0.0f));
        // A request cannot bring a negative power here, since anything not above 0 is passed as 0
        // and the row's own 10 applies. The value is therefore written into the entry after the
        // add.
        if (c.power < 0.0f) EntryOf(1)->power = c.power;
        table->Update(kDt);
        EXPECT_EQ(Hp(), c.after);
        table->RemoveAll(owner, true);
    }
}

TEST_F(BtlAddStatusTableTest, ATimedOutStatusRunsItsEndHookFromTheTimerAndAgainOnRelease) {
    EnterBattle();
    // Setting the MP to 0 looks the same after one run as after two, so this test shows when the
    // hook takes effect. The tests that count posted requests and messages cover the double run.
    records.Add(1, {{.statusId = 7, .durationKind = 1, .duration = 2.0f, .endHook = "DelMpReset"_h}});
    ASSERT_TRUE(Add(1, kGiverBattle));
    table->Update(kDt);  // timer starts at 2
    table->Update(kDt);
    EXPECT_FLOAT_EQ(GiverMp(), 50.0f);
    EXPECT_TRUE(table->HasStatus(owner, 7));
    table->Update(kDt);  // runs out: the timer's end hook, then the entry is released
    EXPECT_FLOAT_EQ(GiverMp(), 0.0f);
    EXPECT_FALSE(table->HasStatus(owner, 7));
    EXPECT_EQ(UsedEntries(), 0u);
}

TEST_F(BtlAddStatusTableTest, AnEntryMarkedEndingTakesItsTimerWithIt) {
    EnterBattle();
    records.Add(1, {{.statusId = 7, .durationKind = 1, .duration = 3.0f, .endHook = "DelMpReset"_h}});
    ASSERT_TRUE(Add(1, kGiverBattle));
    table->Update(kDt);
    ASSERT_EQ(table->GetTimers().GetCount(), 1u);
    // Marks this one entry by its own handle, not by status id. Entry and timer both remain until
    // the next update.
    table->MarkEntryEndingByHandle(owner, *EntryOf(7));
    table->Update(kDt);  // released, with its end hook
    EXPECT_FLOAT_EQ(GiverMp(), 0.0f);
    EXPECT_EQ(UsedEntries(), 0u);
    EXPECT_EQ(table->GetTimers().GetCount(), 0u);  // its timer went with it
    GiverMp() = 50.0f;
    // Four updates go past the 3 s the timer would have had. MP still at 50 shows that no late
    // time-out reached the released entry.
    for (int i = 0; i < 4; ++i) table->Update(kDt);
    EXPECT_FLOAT_EQ(GiverMp(), 50.0f);  // no time-out for an entry that has ended
}

TEST_F(BtlAddStatusTableTest, RemovalsEndThroughTheNextUpdateExceptTheMealStatusWithRecompute) {
    EnterBattle();
    // Both statuses carry the same end hook, so the giver's MP tells whether a removal ran it.
    records.Add(1, {{.statusId = 32, .endHook = "DelMpReset"_h}});
    records.Add(2, {{.statusId = 33, .endHook = "DelMpReset"_h}});
    ASSERT_TRUE(Add(1, kGiverBattle));
    ASSERT_TRUE(Add(2, kGiverBattle));
    table->Update(kDt);
    // The meal status with recompute goes at once, without its end hook.
    EXPECT_TRUE(table->RemoveStatusIdByHandle(owner, 32, true));
    EXPECT_EQ(EntryOf(32), nullptr);
    EXPECT_FALSE(table->HasStatus(owner, 32));
    // Another status is only marked: it still counts until the update releases it.
    EXPECT_TRUE(table->RemoveStatusByKeyByHandle(owner, 2, false));
    EXPECT_TRUE(table->HasStatus(owner, 33));
    // The two queries differ for an entry that is ending: the lookup by add-status id passes over
    // it, while the status set keeps its bit until the update rebuilds it.
    EXPECT_FALSE(table->HasStatusEntry(owner, 2));
    EXPECT_FLOAT_EQ(GiverMp(), 50.0f);
    table->Update(kDt);
    EXPECT_FLOAT_EQ(GiverMp(), 0.0f);
    EXPECT_FALSE(table->HasStatus(owner, 33));
    // Nothing with status 33 is left, so the removal reports false.
    EXPECT_FALSE(table->RemoveStatusIdByHandle(owner, 33, true));
    // Without recompute the meal status ends like any other.
    GiverMp() = 50.0f;
    ASSERT_TRUE(Add(1, kGiverBattle));
    EXPECT_TRUE(table->RemoveStatusIdByHandle(owner, 32, false));
    table->Update(kDt);
    EXPECT_FLOAT_EQ(GiverMp(), 0.0f);
}

TEST_F(BtlAddStatusTableTest, ListedAndRemovableRemovalsTakeOnlyRemovableStatuses) {
    EnterBattle();
    // Three cases for one call: listed and removable, listed but not removable, and removable but
    // with a status that is not on the list.
    records.Add(1, {{.statusId = 5, .endHook = "DelMpReset"_h}}, kAddStatusGroupRemovable);
    records.Add(2, {{.statusId = 5}});  // same status id, not removable
    records.Add(3, {{.statusId = 20, .endHook = "DelMpReset"_h}}, kAddStatusGroupRemovable);  // not listed
    ASSERT_TRUE(Add(1, kGiverBattle));
    ASSERT_TRUE(Add(2));
    ASSERT_TRUE(Add(3, kGiverBattle));
    table->Update(kDt);
    // The first entry is released on the spot with its end hook. The second shares status 5 and is
    // marked through that id, though its own record lacks the flag, and it leaves in the next
    // update.
    table->RemoveListedStatuses(owner);
    EXPECT_FLOAT_EQ(GiverMp(), 0.0f);  // released at once, with its end hook
    EXPECT_FALSE(table->HasStatusEntry(owner, 1));
    EXPECT_FALSE(table->HasStatusEntry(owner, 2));  // marked ending through its status id
    EXPECT_TRUE(table->HasStatusEntry(owner, 3));
    table->Update(kDt);
    EXPECT_EQ(UsedEntries(), 1u);

    // The removable removal: the end hook at once and again when the update frees the entry.
    GiverMp() = 50.0f;
    // Works by the flag alone, so status 20 goes although it is not listed. The entry stays in use
    // until the update, which calls the end hook a second time; an end hook must stand being run
    // twice.
    table->EndRemovableStatuses(owner);
    EXPECT_FLOAT_EQ(GiverMp(), 0.0f);
    EXPECT_EQ(UsedEntries(), 1u);
    GiverMp() = 50.0f;
    table->Update(kDt);
    EXPECT_FLOAT_EQ(GiverMp(), 0.0f);
    EXPECT_EQ(UsedEntries(), 0u);
}

TEST_F(BtlAddStatusTableTest, TheEscapeAndFieldEventsEndTheStatusesOfABattleCharacter) {
    EnterBattle();
    data->m_slots[kDataSlot].addStatusSlot = owner;
    records.Add(1, {{.statusId = 20}}, kAddStatusGroupRemovable);
    records.Add(2, {{.statusId = 21}});
    ASSERT_TRUE(Add(1));
    ASSERT_TRUE(Add(2));
    table->Update(kDt);
    // Handle 0 and a handle of another generation both end nothing and report false, so a caller
    // may hold on to a character that is gone.
    EXPECT_FALSE(EndRemovableStatusEffects(0));
    EXPECT_FALSE(EndRemovableStatusEffects(kOwnerBattle + 0x10000));  // stale
    EXPECT_TRUE(EndRemovableStatusEffects(kOwnerBattle));
    // Goes through the published table. The removable status was only ended by the call above;
    // this update releases it and clears its bit.
    UpdateStatusEffects(kDt);
    EXPECT_FALSE(table->HasStatus(owner, 20));
    EXPECT_TRUE(table->HasStatus(owner, 21));
    // A field event takes the listed ones (status 5 here) at once.
    records.Add(3, {{.statusId = 5}}, kAddStatusGroupRemovable);
    ASSERT_TRUE(Add(3));
    // The giver is a valid battle character, but its data slot was never linked to a status
    // record, so there is nothing to remove from.
    EXPECT_FALSE(RemoveListedStatusEffects(kGiverBattle));  // its data has no record
    EXPECT_TRUE(RemoveListedStatusEffects(kOwnerBattle));
    EXPECT_FALSE(table->HasStatusEntry(owner, 3));
    EXPECT_TRUE(table->HasStatus(owner, 21));
}

TEST_F(BtlAddStatusTableTest, StartHooksAddAndRemoveStatusesAndADataLoopStops) {
    records.Add(10, {{.statusId = 10}});
    records.Add(11, {{.statusId = 11}});
    // The 0 between the two ids is skipped and does not end the list: both 10 and 11 are added.
    records.Add(1, {{.statusId = 1, .startHook = "StartAddStatus"_h, .startArgs = {10, 0, 11}}});
    records.Add(2, {{.statusId = 2, .startHook = "CheckDelStatus"_h, .startArgs = {10}}});
    records.Add(3, {{.statusId = 3, .startHook = "ReplacementStatus"_h, .startArgs = {11}}});
    // A refreshing status whose start hook adds itself again.
    records.Add(4, {{.statusId = 4, .stackMode = kAddStatusStackRefresh, .startHook = "StartAddStatus"_h, .startArgs = {4}}});
    // Start hooks run inside the add, so their results can be checked here without an update in
    // between.
    ASSERT_TRUE(Add(1));
    EXPECT_TRUE(table->HasStatusEntry(owner, 10));
    EXPECT_TRUE(table->HasStatusEntry(owner, 11));
    ASSERT_TRUE(Add(2));
    EXPECT_FALSE(table->HasStatusEntry(owner, 10));
    // Status 11 is held: the replacing status removes itself and adds 11 again.
    ASSERT_TRUE(Add(3));
    EXPECT_FALSE(table->HasStatusEntry(owner, 3));
    EXPECT_TRUE(table->HasStatusEntry(owner, 11));
    // Refresh mode accepts the repeated add and would not stop the chain by refusing it. The add
    // must return, with the entry in place, instead of calling itself without end.
    EXPECT_TRUE(Add(4));
    EXPECT_TRUE(table->HasStatusEntry(owner, 4));
}

TEST_F(BtlAddStatusTableTest, StatusTenOnCharacterCe22001RemovesItsHoldStatuses) {
    test::PlayDataRootFixture game;
    // Two parameter rows that differ in the character they name. The status rows are the same in
    // both rounds, so a difference in the result can come from the character alone.
    game.SetCharaParams({{"para_a"_h, "ce22001"_h, nullptr}, {"para_b"_h, "ce22002"_h, nullptr}});
    records.Add(1, {{.statusId = 15}, {.statusId = 24}, {.statusId = 30}});
    records.Add(2, {{.statusId = 10}});
    for (uint32_t param : {"para_a"_h, "para_b"_h}) {
        SCOPED_TRACE(param);
        // The hook finds the character through the parameter hash in the data slot, so changing it
        // turns the same owner into another character.
        data->m_slots[kDataSlot].paramHash = param;
        ASSERT_TRUE(Add(1));
        table->Update(kDt);
        ASSERT_TRUE(Add(2));
        table->Update(kDt);  // the start work of status 10
        table->Update(kDt);  // the released entries gone
        // Statuses 15 and 24 go only for ce22001. Status 30 is a control that has to stay in both
        // rounds.
        const bool freed = param == "para_a"_h;
        EXPECT_EQ(table->HasStatus(owner, 15), !freed);
        EXPECT_EQ(table->HasStatus(owner, 24), !freed);
        EXPECT_TRUE(table->HasStatus(owner, 30));
        EXPECT_TRUE(table->HasStatus(owner, 10));
        table->RemoveAll(owner, true);
    }
}

TEST_F(BtlAddStatusTableTest, RecordsComeAndGoByGenerationAndStaleHandlesDoNothing) {
    records.Add(1, {{.statusId = 8, .durationKind = 1, .duration = 5.0f}});
    ASSERT_TRUE(Add(1));
    table->Update(kDt);
    ASSERT_EQ(table->GetTimers().GetCount(), 1u);
    const uint32_t old = owner;
    // Clears the record while its timer is still running. The old handle is dead from here on, and
    // the timer itself is taken off by the next update.
    table->ClearCharaByHandle(owner);
    EXPECT_EQ(table->GetChara(old), nullptr);
    EXPECT_FALSE(table->HasStatus(old, 8));
    table->Update(kDt);  // the ended timer goes without calling back
    EXPECT_EQ(table->GetTimers().GetCount(), 0u);
    owner = table->AllocChara(kDataSlot);
    // The same slot comes back under a different upper half, so the old handle cannot reach the
    // new owner's statuses.
    EXPECT_EQ(owner & 0xFFFF, old & 0xFFFF);  // the lowest free record again
    EXPECT_NE(owner, old);
    EXPECT_FALSE(table->RemoveAll(old, true));
    EXPECT_FLOAT_EQ(table->GetStatusPowerSum(old, 8), 0.0f);
    EXPECT_EQ(table->GetFlagByte(old), 0);
    std::vector<uint32_t> handles;
    // AllocChara returns 0 once no record is free. The owner holds one, which leaves one less than
    // the full count for this loop.
    for (uint32_t h = table->AllocChara(1); h != 0; h = table->AllocChara(1)) handles.push_back(h);
    EXPECT_EQ(handles.size(), kAddStatusCharaCount - 1);
}

TEST_F(BtlAddStatusTableTest, GroupFlagsAndTheStatusSetFollowTheLiveEntries) {
    records.Add(1, {{.statusId = 70}}, kAddStatusGroupFlagA | kAddStatusGroupFlagC);
    records.Add(2, {{.statusId = 2}}, kAddStatusGroupFlagB);
    ASSERT_TRUE(Add(1));
    ASSERT_TRUE(Add(2));
    table->Update(kDt);
    EXPECT_EQ(table->GetFlagByte(owner), 1);
    EXPECT_EQ(table->GetFlagB(owner), 1);
    EXPECT_EQ(table->GetFlagC(owner), 1);
    varo::Bits128 high;
    high.word[1] = uint64_t{1} << (70 - 64);
    EXPECT_TRUE(table->HasStatusMask(owner, high));
    // The 1 here is the add-status id, not a status id: the held statuses are 70 and 2, and record
    // 1 brings 70. RemoveStatusGroup below takes the same kind of id.
    EXPECT_TRUE(table->HasAnyStatusOf(owner, 1));
    table->RemoveStatusGroup(owner, 1, false);
    table->Update(kDt);
    EXPECT_FALSE(table->HasStatusMask(owner, high));
    // Flags A and C came from record 1 alone and B from record 2, so after the update A is gone
    // while B stays.
    EXPECT_EQ(table->GetFlagByte(owner), 0);
    EXPECT_EQ(table->GetFlagB(owner), 1);
    // 74 is the highest status id. One above the range and one below zero must answer false and
    // not read beyond the set.
    EXPECT_FALSE(table->HasStatus(owner, 75));
    EXPECT_FALSE(table->HasStatus(owner, -1));
}

// ---- Hooks in battle: hits on the battle's hit list, AI reservations and the suicide gauge.

class BtlAddStatusBattleHookTest : public BtlAddStatusTableTest {
protected:
    void SetUp() override {
        BtlAddStatusTableTest::SetUp();
        // The hooks in these tests write to the battle's lists, so the lists are created before
        // the characters enter. Their memory comes from the same area as the table's timers.
        ASSERT_TRUE(battle->CreateLists(kAddStatusTimerArea));
        EnterBattle();
    }
    // The AI records a test made live in this fixture's memory area: gone with it.
    void TearDown() override {
        // The AI manager is shared and outlives the test, while the memory of its records does
        // not. It is emptied before the base class takes the rest down.
        GetBtlAiManager().Clear();
        BtlAddStatusTableTest::TearDown();
    }
    // The hits registered so far, oldest first.
    std::vector<BTL_HIT_INFO_EXE> Hits() {
        // Copies the list without emptying it. No battle frame runs here to use the hits up, so
        // they pile up over the updates of a test; compare counts or look at the last one.
        std::vector<BTL_HIT_INFO_EXE> out;
        for (const BTL_HIT_INFO_EXE& hit : battle->m_hitManager.m_exeList) out.push_back(hit);
        return out;
    }
};

TEST_F(BtlAddStatusBattleHookTest, DamageAndHealHooksRegisterHitsOfTheirCommands) {
    records.Add(1, {{.statusId = 3, .power = 4.0f, .interval = 0.0f, .dealHook = "DealSlipDamage"_h}});
    records.Add(2, {{.statusId = 1, .power = 4.0f, .interval = 0.0f, .dealHook = "DealSlipDamage"_h,
                     .dealArgs = {static_cast<int32_t>("my_slip"_h.value)}}});
    records.Add(3, {{.statusId = 4, .power = 25.0f, .interval = 0.0f, .dealHook = "DealHpHeal"_h}});
    records.Add(4, {{.statusId = 5, .power = 8.0f, .interval = 0.0f, .dealHook = "DealMpHealTarget"_h,
                     .dealArgs = {static_cast<int32_t>("absent"_h.value)}}});
    records.Add(5, {{.statusId = 6, .power = 9.0f, .interval = 0.0f, .dealHook = "DealHpHealTarget"_h}});
    // Interval 0 makes the deal hooks run in the first update, and the hits come out in the order
    // in which the records were added.
    for (uint32_t id = 1; id <= 5; ++id) ASSERT_TRUE(Add(id, kGiverBattle));
    table->Update(kDt);
    const std::vector<BTL_HIT_INFO_EXE> hits = Hits();
    ASSERT_EQ(hits.size(), 4u);  // the MP heal waits for a key the holder does not carry
    EXPECT_EQ(hits[0].cmdId, "slip_damage"_h.value);
    EXPECT_EQ(hits[0].hitParam.damageRateOverride, 4.0f);
    EXPECT_EQ(hits[0].attacker, kGiverBattle);
    EXPECT_EQ(hits[0].targetId, kOwnerBattle);
    EXPECT_EQ(hits[0].targetKind, kHitTargetChara);
    EXPECT_EQ(hits[1].cmdId, "slip_damage_fire"_h.value);  // status 1 burns whatever the row names
    EXPECT_EQ(hits[2].cmdId, "regene_hp"_h.value);
    EXPECT_EQ(hits[2].hitParam.healRateOverride, 25.0f);
    EXPECT_EQ(hits[2].attacker, kGiverBattle);
    EXPECT_EQ(hits[3].cmdId, "regene_hp"_h.value);  // key 0: always, the holder heals itself
    EXPECT_EQ(hits[3].attacker, kOwnerBattle);
    EXPECT_EQ(Hp(), 1000u);  // nothing is taken off directly in battle
}

// An enemy's poison becomes a fixed amount worked out from the giver's stats, with no damage rate.
// A party member's uses another command, with the row's power of 3 as the rate.
TEST_F(BtlAddStatusBattleHookTest, AnEnemysPoisonDealsTheSourcesStatsTimesTheEnemyRate) {
    battle->m_charas[kOwnerBattle & 0xFFFF].sideFlags = kBtlSideStandard;
    records.Add(1, {{.statusId = 2, .power = 3.0f, .interval = 0.0f, .dealHook = "DealPoisonSlipDamage"_h}});
    ASSERT_TRUE(Add(1, kGiverBattle));
    table->Update(kDt);
    std::vector<BTL_HIT_INFO_EXE> hits = Hits();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].cmdId, "enemy_poison_slip_damage"_h.value);
    const BtlCharaData& giver = data->m_slots[kGiverDataSlot];
    const float stats = static_cast<float>(CalcBtlCharaStat2(giver) + CalcBtlCharaStat4(giver) + CalcBtlCharaStat3(giver));
    // Three stats of the giver summed, times 0.3. The check repeats the same float calculation, so
    // an exact comparison holds.
    EXPECT_EQ(hits[0].hitParam.fixedDamage, stats * 0.3f);
    EXPECT_EQ(hits[0].hitParam.damageRateOverride, 0.0f);

    battle->m_charas[kOwnerBattle & 0xFFFF].sideFlags = kBtlSideParty;
    table->RemoveAll(owner, true);
    table->Update(kDt);
    ASSERT_TRUE(Add(1, kGiverBattle));
    table->Update(kDt);
    hits = Hits();
    // The hit of the first half is still in the list, so the party's hit is looked for at the
    // back.
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(hits.back().cmdId, "poison_slip_damage"_h.value);
    EXPECT_EQ(hits.back().hitParam.damageRateOverride, 3.0f);
}

TEST_F(BtlAddStatusBattleHookTest, HooksReserveAiActionsAndOnlyForcedOnesReplaceAPendingOne) {
    // The reserving hooks need an AI record for the holder. Its reservation can then be read
    // without running the AI.
    ASSERT_NE(GetBtlAiManager().Get(GetBtlAiManager().Create(BtlAiCreateRequest{0, kOwnerBattle, 0, 0})), nullptr);
    records.Add(1, {{.statusId = 3, .interval = 0.0f, .dealHook = "DealConfusionCmd"_h}});
    // The second argument tells what the first one is: 0 makes it a command id, reserved with kind
    // 1, and 1 makes it an action's name hash, reserved with kind 0.
    records.Add(2, {{.statusId = 4, .startHook = "StartPlayCmd"_h, .startArgs = {777, 0}}});
    records.Add(3, {{.statusId = 5, .startHook = "StartPlayCmd"_h, .startArgs = {static_cast<int32_t>("act"_h.value), 1}}});
    ASSERT_TRUE(Add(1));
    table->Update(kDt);
    BtlAiChara& ai = *GetBtlAiManager().GetRecord(kOwnerBattle);
    EXPECT_EQ(ai.think.reserved.id, "ai_cmd_confusion_idling"_h.value);
    EXPECT_EQ(ai.think.reserved.kind, 0u);
    EXPECT_EQ(ai.think.reserved.slotIndex, -1);
    EXPECT_EQ(ai.think.reserved.interrupt, 1);
    ASSERT_TRUE(Add(2));  // forced: a command id replaces the pending reservation
    EXPECT_EQ(ai.think.reserved.id, 777u);
    EXPECT_EQ(ai.think.reserved.kind, 1u);
    ASSERT_TRUE(Add(3));
    EXPECT_EQ(ai.think.reserved.id, "act"_h.value);
    EXPECT_EQ(ai.think.reserved.kind, 0u);
    GetBtlAiManager().ReleaseRecord(kOwnerBattle);
}

TEST_F(BtlAddStatusBattleHookTest, TheSuicideGaugeWalksItsSegmentsAndABadCountIsClamped) {
    // 30 s in three segments: 30-20, 20-10, 10-0.
    records.Add(1, {{.statusId = 3, .durationKind = 1, .duration = 30.0f, .interval = 1.0f, .startHook = "SetSuicideTimer"_h,
                     .dealHook = "DealSuicideTimerCalc"_h, .startArgs = {3, 20, 10}}});
    // The holder is its own giver here. The hook fills the gauge within the add, so the fields can
    // be read before any update.
    ASSERT_TRUE(Add(1, kOwnerBattle));
    const BtlCharaWork& work = battle->m_charas[kOwnerBattle & 0xFFFF];
    EXPECT_EQ(work.suicideActive, 1);
    EXPECT_EQ(work.suicideSegments, 3);
    EXPECT_EQ(work.suicideTotal, 30.0f);
    // The first argument is the segment count and the marks follow it, so index 0 holds 20 and
    // index 1 holds 10.
    EXPECT_EQ(work.suicideThresholds[1], 10.0f);
    std::vector<std::pair<uint8_t, float>> seen;
    // The first update starts the timer at 30, so 29 updates leave 2 s and the status lives
    // through the whole loop.
    for (int second = 0; second < 29; ++second) {
        table->Update(kDt);
        seen.emplace_back(work.suicideSegment, work.suicideFraction);
    }
    EXPECT_EQ(seen[4].first, 0);
    EXPECT_GT(seen[4].second, 0.0f);
    EXPECT_LT(seen[4].second, 1.0f);
    // Entry 14 is the fifteenth update, with about 16 s left, which lies between the marks 20 and
    // 10. Entry 27 has about 3 s left and falls in the last segment.
    EXPECT_EQ(seen[14].first, 1);
    EXPECT_EQ(seen[27].first, 2);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i].first, seen[i - 1].first);

    // Nine segments would index past the three marks: clamped to four, and reported.
    table->RemoveAll(owner, true);
    table->Update(kDt);
    // A hook takes four arguments, so one count leaves room for three marks, and three marks
    // divide the time into at most four segments.
    records.Add(2, {{.statusId = 4, .duration = 30.0f, .startHook = "SetSuicideTimer"_h, .startArgs = {9, 20, 10, 5}}});
    records.Add(3, {{.statusId = 5, .duration = 30.0f, .startHook = "SetSuicideTimer"_h, .startArgs = {0}}});
    ASSERT_TRUE(Add(2, kOwnerBattle));
    EXPECT_EQ(work.suicideSegments, 4);
    EXPECT_EQ(work.suicideThresholds[2], 5.0f);
    ASSERT_TRUE(Add(3, kOwnerBattle));
    // The lower bound: a count of 0 becomes one segment.
    EXPECT_EQ(work.suicideSegments, 1);
}

TEST_F(BtlAddStatusBattleHookTest, TheGhostWallHealShrinksByItsStepToTheMinimumAndEndsWithTheWall) {
    // The wall is a part record of the owner, found by its part id. It starts damaged, at 50 of
    // 100, so that the refill at the start of the status can be seen.
    CBattleCharaPartData* wall = battle->m_partDataList.Add(kOwnerBattle);
    ASSERT_NE(wall, nullptr);
    wall->partId = "miasma"_h.value;
    wall->maxHp = 100;
    wall->hp = 50;
    // Strength 10, step 3, minimum 4: heals 10, 7, 4, 4.
    records.Add(1, {{.statusId = 64, .durationKind = 1, .duration = 100.0f, .power = 10.0f, .interval = 1.0f,
                     .dealHook = "DealGhostWallHeal"_h, .dealArgs = {3, 4}}});
    ASSERT_TRUE(Add(1, kGiverBattle));
    table->Update(kDt);
    // The wall's start raises it whole and marks it for the gauge.
    EXPECT_EQ(wall->hp, 100);
    EXPECT_EQ(battle->m_charas[kOwnerBattle & 0xFFFF].miasmaRefresh, 1);
    wall->hp = 50;
    for (int i = 0; i < 3; ++i) table->Update(kDt);
    std::vector<float> heals;
    for (const BTL_HIT_INFO_EXE& hit : Hits()) {
        EXPECT_EQ(hit.cmdId, "regene_hp"_h.value);
        EXPECT_EQ(hit.attacker, kGiverBattle);
        EXPECT_EQ(hit.targetId, kOwnerBattle);
        heals.push_back(hit.hitParam.healRateOverride);
    }
    // Four updates give four heals: 10, then 10 - 3 = 7, then 7 - 3 = 4, and the next step to 1 is
    // held at the minimum of 4.
    EXPECT_EQ(heals, (std::vector<float>{10.0f, 7.0f, 4.0f, 4.0f}));
    EXPECT_EQ(battle->m_charas[kOwnerBattle & 0xFFFF].ghostWallLastHeal, 4.0f);

    // A broken wall ends the ghost-wall statuses and heals nothing more.
    wall->hp = 0;
    // The hit list keeps the old heals, so the end of healing shows as a count that no longer
    // moves.
    const size_t before = Hits().size();
    table->Update(kDt);
    table->Update(kDt);
    EXPECT_EQ(Hits().size(), before);
    EXPECT_FALSE(table->HasStatus(owner, 64));
}

// A boss taking a miasma status: its boss gauge is refreshed with its "miasma" part; as the status
// ends the gauge is refreshed without it.
TEST_F(BtlAddStatusBattleHookTest, AMiasmaStatusRedrawsTheBossGaugeWithItsPartAndWithoutItAtTheEnd) {
    // The menu controller takes its memory from this local area, so it must be destroyed before
    // the test body ends, as the last line does.
    varo::test::TestAllocator menuArea{"MENU"};
    varo::test::AllocatorTableScope menuAreas{{7, &menuArea}};
    ASSERT_TRUE(CreateMenuController(7, 7, 8, 16));
    ASSERT_TRUE(OpenMenuScreen(kBattleMenuName, 0));
    battle->m_charas[kOwnerBattle & 0xFFFF].sideFlags = kBtlSideBoss;
    CBattleCharaPartData* miasma = battle->m_partDataList.Add(kOwnerBattle);
    ASSERT_NE(miasma, nullptr);
    miasma->partId = "miasma"_h.value;
    miasma->maxHp = 80;
    miasma->hp = 30;
    records.Add(1, {{.statusId = 42, .durationKind = 1, .duration = 100.0f, .interval = 1.0f}});
    ASSERT_TRUE(Add(1, kGiverBattle));
    table->Update(kDt);
    CMenuBattle* menu = GetBattleMenu();
    ASSERT_NE(menu, nullptr);
    // Compared as a pointer: the gauge has to refer to the very part record in the battle's list.
    // A null there after the release means the gauge is drawn without a part.
    EXPECT_EQ(menu->pendingBossPart, miasma);
    EXPECT_EQ(miasma->hp, 30);  // only the ghost wall raises it
    table->RemoveStatusId(*table->GetChara(owner), 42, false);
    table->Update(kDt);
    EXPECT_FALSE(table->HasStatus(owner, 42));
    EXPECT_EQ(menu->pendingBossPart, nullptr);
    DestroyMenuController();
}

TEST_F(BtlAddStatusBattleHookTest, AFunyaHoldTellsTheFunyaOnlyWhenItRunsOut) {
    // The queue is shared between tests, so leftovers are dropped before anything is counted.
    GetFunyaRequestQueue().Clear();
    const BtlCharaWork& work = battle->m_charas[kOwnerBattle & 0xFFFF];
    records.Add(1, {{.statusId = 20, .durationKind = 1, .duration = 2.0f, .power = 6.0f, .startHook = "StartFunyaHold"_h,
                     .endHook = "EndFunyaHold"_h}});
    // The early removal comes first because the queue is not emptied between the rounds: it must
    // still hold 0 requests after the first and exactly 1 after the second.
    for (const bool runsOut : {false, true}) {
        SCOPED_TRACE(runsOut);
        ASSERT_TRUE(Add(1, kOwnerBattle));
        EXPECT_EQ(work.funyaHold, 1);
        EXPECT_EQ(work.funyaHoldValue, 6.0f);
        EXPECT_EQ(work.funyaHoldTime, 5.0f);
        table->Update(kDt);
        // Ends the hold while its timer still has time left. The updates that follow release it,
        // and in the other round they let the 2 s run out.
        if (!runsOut) table->RemoveStatusId(Owner(), 20, false);
        for (int i = 0; i < 3; ++i) table->Update(kDt);
        EXPECT_FALSE(table->HasStatus(owner, 20));
        EXPECT_EQ(work.funyaHold, 0);
        // The end hook runs twice for a timed-out hold, but posts once.
        EXPECT_EQ(GetFunyaRequestQueue().GetCount(), runsOut ? 1u : 0u);
    }
    FUNYA_REQUEST posted;
    ASSERT_TRUE(GetFunyaRequestQueue().Pop(&posted));
    EXPECT_EQ(posted.otherId, kOwnerBattle);
    EXPECT_EQ(posted.count, 3u);
    EXPECT_EQ(posted.kind, 14u);
}

TEST_F(BtlAddStatusTableTest, TheEndOfAMealIsAnnouncedOnlyWhenItRunsOut) {
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previousWorld = GetScnGameWorld();
    SetScnGameWorld(world.get());
    // The announcement goes into one of the world's queues, which have to be set up before the end
    // hook can post to them.
    InitInfoQueues(*world);
    data->m_slots[kDataSlot].paramHash = "para_cook"_h;
    records.Add(1, {{.statusId = 12, .durationKind = 1, .duration = 2.0f, .endHook = "EndCookEffect"_h}});
    // Walks the pending messages and counts those of kind 0 that carry both the meal's text id and
    // this character's parameter. The payload is read only after the kind and the pointer have
    // been checked.
    const auto announced = [&world] {
        uint32_t count = 0;
        for (const INFO_QUEUE_ENTRY* e = world->GetInfoQueue(kInfoQueueAnnounceLog).pending; e != nullptr; e = e->next) {
            const auto* m = static_cast<const ANNOUNCE_LOG_MESSAGE*>(e->data);
            count += e->kind == 0 && m != nullptr && m->values[0] == "sysmes_announce_log_food_off"_h.value &&
                             m->values[1] == "para_cook"_h.value
                         ? 1
                         : 0;
        }
        return count;
    };
    // The messages stay pending across both rounds, so the round that must announce nothing comes
    // first.
    for (const bool runsOut : {false, true}) {
        SCOPED_TRACE(runsOut);
        ASSERT_TRUE(Add(1));
        table->Update(kDt);
        if (!runsOut) table->RemoveStatusId(Owner(), 12, false);
        for (int i = 0; i < 3; ++i) table->Update(kDt);
        EXPECT_FALSE(table->HasStatus(owner, 12));
        EXPECT_EQ(announced(), runsOut ? 1u : 0u);  // once, though the end hook runs twice
    }
    // The local world is about to be destroyed, so the previous one is published again first.
    SetScnGameWorld(previousWorld);
}

TEST_F(BtlAddStatusTableTest, TheKingdomsResearchLengthensStatus32) {
    test::PlayDataRootFixture game;
    test::KingdomTables kingdom{game};
    game.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"learn_a", 1}, {"learn_b", 2}});
    // Two researches, each tied to a flag of its own, giving 5 s and 7 s. Their times add up: 10,
    // then 10 + 5 = 15, then 15 + 7 = 22.
    kingdom.AddAbility("ktech3701_01", nullptr, "learn_a", 5);
    kingdom.AddAbility("ktech3701_02", nullptr, "learn_b", 7);
    kingdom.Install();
    records.Add(1, {{.statusId = 32, .durationKind = 1, .duration = 10.0f}});
    records.Add(2, {{.statusId = 33, .durationKind = 1, .duration = 10.0f}});
    const uint32_t learnA = "learn_a"_h;
    const uint32_t learnB = "learn_b"_h;
    struct Case {
        uint32_t a, b;
        float duration;
    };
    for (const Case& c : {Case{0, 0, 10.0f}, Case{1, 0, 15.0f}, Case{1, 1, 22.0f}}) {
        SCOPED_TRACE(c.duration);
        SetGlobalBitFlag(&learnA, c.a);
        SetGlobalBitFlag(&learnB, c.b);
        ASSERT_TRUE(Add(1));
        ASSERT_TRUE(Add(2));
        // Read straight after the add, with no update: the longer time is settled when the entry
        // is made, so research learned later is not shown to reach a running status.
        EXPECT_EQ(EntryOf(32)->duration, c.duration);
        EXPECT_EQ(EntryOf(33)->duration, 10.0f);  // other statuses keep their time
        table->RemoveAll(owner, true);
    }
}

// Hooks that reach the holder's model: its action parameters, wetness component and events.
varo::CObject* g_addStHookModel = nullptr;
// Stands in for the lookup of a character's model. Just the owner has one; for the giver it
// answers null. It is a plain function, hence the global beside it.
varo::CObject* AddStHookModel(const BtlCharaWork& chara) {
    return chara.inUse == kOwnerBattle ? g_addStHookModel : nullptr;
}

class BtlAddStatusModelHookTest : public BtlAddStatusBattleHookTest {
protected:
    // The object system has to run before the model can be created, and the model's parts come
    // before the source is switched, so a hook never meets a half-built holder.
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ASSERT_TRUE(varo::InitObjectSystem(64, 16, 16));
        BtlAddStatusBattleHookTest::SetUp();
        g_addStHookModel = varo::CreateObjectInArea<varo::CObject>(kAddStatusTimerArea, "holder", nullptr, 0);
        ASSERT_NE(g_addStHookModel, nullptr);
        act = FindOrAddCharaActParam(g_addStHookModel);
        wet = FindOrAddCharaWaterWetComponent(g_addStHookModel);
        ASSERT_NE(act, nullptr);
        ASSERT_NE(wet, nullptr);
        previousModel = SetBtlCmdOwnerModelSource(&AddStHookModel);
    }
    void TearDown() override {
        // The source is taken back first, so nothing can ask for the model while it is being torn
        // down.
        SetBtlCmdOwnerModelSource(previousModel);
        BtlAddStatusBattleHookTest::TearDown();
        g_addStHookModel = nullptr;
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        // Deleting an object only queues it. The queue is emptied while the object system still
        // exists, and the memory area, a member of the base fixture, is still there too.
        varo::FlushPendingDeletes();
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
    }
    CCharaActParam* act = nullptr;
    CCharaWaterWetComponent* wet = nullptr;
    BtlCmdOwnerModelFn previousModel = nullptr;
};

TEST_F(BtlAddStatusModelHookTest, TheSuicideGaugeShowsOnTheHoldersAction) {
    // Values the hook would not write by itself, so the zeros checked after the add prove that the
    // start hook reset them.
    act->m_layerTimerIndex = 7;
    act->m_layerTimerRate = 0.5f;
    records.Add(1, {{.statusId = 3, .durationKind = 1, .duration = 30.0f, .interval = 1.0f, .startHook = "SetSuicideTimer"_h,
                     .dealHook = "DealSuicideTimerCalc"_h, .startArgs = {3, 20, 10}}});
    ASSERT_TRUE(Add(1, kOwnerBattle));
    EXPECT_EQ(act->m_layerTimerIndex, 0);
    EXPECT_EQ(act->m_layerTimerRate, 0.0f);
    const BtlCharaWork& work = battle->m_charas[kOwnerBattle & 0xFFFF];
    // Fifteen updates leave about 16 s of the 30, which is the second segment; the action must
    // show the same segment and fraction as the battle record.
    for (int second = 0; second < 15; ++second) table->Update(kDt);
    EXPECT_EQ(work.suicideSegment, 1);
    EXPECT_EQ(act->m_layerTimerIndex, work.suicideSegment);
    EXPECT_EQ(act->m_layerTimerRate, work.suicideFraction);
}

TEST_F(BtlAddStatusModelHookTest, AVacuumLetsGoOnlyWhenItRunsOutAndFreezingReachesTheModel) {
    records.Add(1, {{.statusId = 21, .durationKind = 1, .duration = 2.0f, .endHook = "EndVacuum"_h}});
    for (const bool runsOut : {false, true}) {
        SCOPED_TRACE(runsOut);
        act->m_vacuumOn = 1;
        act->m_vacuumPoint = varo::TVector3(1.0f, 2.0f, 3.0f);
        ASSERT_TRUE(Add(1));
        table->Update(kDt);
        if (!runsOut) table->RemoveStatusId(Owner(), 21, false);
        for (int i = 0; i < 3; ++i) table->Update(kDt);
        ASSERT_FALSE(table->HasStatus(owner, 21));
        // A removal leaves the pull on the model as it was, flag and point alike. Running out
        // clears both, which is why each round sets them anew.
        EXPECT_EQ(act->m_vacuumOn, runsOut ? 0 : 1);
        EXPECT_EQ(act->m_vacuumPoint.x, runsOut ? 0.0f : 1.0f);
    }

    records.Add(2, {{.statusId = 22, .interval = 0.0f, .dealHook = "DealFreezeCmd"_h}});
    EXPECT_FALSE(wet->IsFrozen());
    ASSERT_TRUE(Add(2));
    table->Update(kDt);
    EXPECT_TRUE(wet->IsFrozen());
}

TEST_F(BtlAddStatusModelHookTest, TheHoldersAlwaysOnEffectsSeeItsStatusesEachFrame) {
    CChrAlwaysEffComponent* effects = AddChrAlwaysEffComponent(g_addStHookModel);
    ASSERT_NE(effects, nullptr);
    records.Add(1, {{.statusId = 5}, {.statusId = 70}});
    ASSERT_TRUE(Add(1));
    table->Update(kDt);
    EXPECT_TRUE(effects->IsConditionRaised(5));
    // Status 70 lies in the upper word of the status set, so the effects must be given both
    // halves.
    EXPECT_TRUE(effects->IsConditionRaised(70));
    EXPECT_FALSE(effects->IsConditionRaised(6));
}

// Every effect played becomes a plain object with its effect component; the ids played are kept.
// The objects go with it (before the memory they came from).
class AddStCmdEffects final : public varo::IEffectController {
public:
    // Installs itself as the effect controller while it is being built, so declaring one in a test
    // is enough. It also gives the previous controller back.
    AddStCmdEffects() : m_previous(varo::SetEffectController(this)) {}
    ~AddStCmdEffects() override {
        varo::SetEffectController(m_previous);
        for (varo::CObject* object : m_objects) varo::CObject::Delete(object);
        // The deletes are carried out at once and not left for the fixture, so no effect object is
        // still queued when the test's data goes.
        varo::FlushPendingDeletes();
    }
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        // Noted before the object is made, so the list counts requests to play even if no object
        // could be created.
        played.push_back(request.effectId);
        varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(kAddStatusTimerArea, "fx", nullptr, 0);
        if (object == nullptr) return nullptr;
        last = object;
        m_objects.push_back(object);
        // The new object has no such component yet, so the lookup passes true to have it added.
        return static_cast<varo::CEffectObjComponent*>(object->FindProperty("CEffectObjComponent"_h, true));
    }
    std::vector<uint32_t> played;
    varo::CObject* last = nullptr;

private:
    varo::IEffectController* m_previous;
    std::vector<varo::CObject*> m_objects;
};

// A command effect record whose hit phase (4) plays effect 0x4004 where an empty position
// definition puts it.
struct AddStCmdEffectRecord {
    explicit AddStCmdEffectRecord(uint32_t id) {
        defines[0].id = id;
        defines[0].value9 = 1.5f;
        // Points at this record's own member. The record must therefore stay where it was built: a
        // copy or a move would keep pointing at the old one.
        defines[0].phases[4].pos = &pos;
        defines[0].phases[4].value2 = 0x4004;
    }
    CmdEffPosDef pos{};
    std::vector<CmdEffDefineInfo> defines = std::vector<CmdEffDefineInfo>(1);
};

// Gives the hit data attached to an effect, or null if there is no effect or it plays without
// striking.
const CBattleCmdEffParam* AddStEffectHit(varo::CObject* effect) {
    return effect != nullptr ? static_cast<const CBattleCmdEffParam*>(effect->FindProperty("CBattleCmdEffParam"_h))
                             : nullptr;
}

TEST_F(BtlAddStatusModelHookTest, CommandEffectsOfAStatusPlayOnTheHolderAndStrikeWithTheHitSwitch) {
    test::PlayDataRootFixture game;
    AddStCmdEffectRecord record("eff_burn"_h);
    auto* effects = game.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    // The table refers to the record's storage and does not own it, so the record has to live
    // until ClearLists at the end of the test.
    effects->m_effectDefines.Init(record.defines.data(), 1);
    effects->MarkLoaded(nullptr, 0);
    // Declared after the data it plays from, so it is destroyed first and takes its effect objects
    // with it.
    AddStCmdEffects played;
    battle->m_charas[kOwnerBattle & 0xFFFF].objectHandle = 0x66;
    const int32_t burn = static_cast<int32_t>("eff_burn"_h.value);
    // Hit switch on, hit switch off, effect id 0, an id no record has.
    records.Add(1, {{.statusId = 24, .interval = 0.0f, .dealHook = "DealCmdEffExecution"_h, .dealArgs = {burn, 1}}});
    records.Add(2, {{.statusId = 25, .interval = 0.0f, .dealHook = "DealCmdEffExecution"_h, .dealArgs = {burn, 0}}});
    records.Add(3, {{.statusId = 26, .interval = 0.0f, .dealHook = "DealCmdEffExecution"_h, .dealArgs = {0, 1}}});
    records.Add(4, {{.statusId = 27, .interval = 0.0f, .dealHook = "DealCmdEffExecution"_h, .dealArgs = {0x99, 1}}});
    ASSERT_TRUE(Add(1));
    table->Update(kDt);
    ASSERT_EQ(played.played, std::vector<uint32_t>{0x4004u});
    const CBattleCmdEffParam* hit = AddStEffectHit(played.last);
    ASSERT_NE(hit, nullptr);  // the effect strikes for the holder, as the effect id
    EXPECT_EQ(hit->m_owner, kOwnerBattle);
    EXPECT_EQ(hit->m_cmdId, "eff_burn"_h);
    table->RemoveAll(owner, true);
    ASSERT_TRUE(Add(2));
    table->Update(kDt);
    ASSERT_EQ(played.played.size(), 2u);
    EXPECT_EQ(AddStEffectHit(played.last), nullptr);
    table->RemoveAll(owner, true);
    ASSERT_TRUE(Add(3));
    ASSERT_TRUE(Add(4));
    table->Update(kDt);
    EXPECT_EQ(played.played.size(), 2u);

    // A row's start effect plays once, when its status is new, on a live holder only; its
    // phase 0 is empty here, so it is given one.
    record.defines[0].phases[0] = record.defines[0].phases[4];
    // The record points at this very row, so a change made here counts from the next add. The
    // row's deal hook has effect id 0 and plays nothing, which leaves the start effect as the one
    // thing that can raise the count.
    AddStatusParam& row = records.rows[3][0];
    row.value9 = "eff_burn"_h;
    table->RemoveAll(owner, true);
    ASSERT_TRUE(Add(3));
    table->Update(kDt);
    table->Update(kDt);
    // Two updates but one more effect, from 2 to 3. It carries no hit data, unlike the deal hook's
    // effect with its switch on.
    EXPECT_EQ(played.played.size(), 3u);
    EXPECT_EQ(AddStEffectHit(played.last), nullptr);
    table->RemoveAll(owner, true);
    // A dead holder can still take the status, but its start effect is left out.
    battle->m_charas[kOwnerBattle & 0xFFFF].dead = 1;
    ASSERT_TRUE(Add(3));
    table->Update(kDt);
    EXPECT_EQ(played.played.size(), 3u);
    effects->ClearLists();
}

// The attack skill: the dearest of the holder's four skills it can pay for among the attack kinds,
// a larger effect value between equal costs, a skill's charged command in its place, and the
// normal attack when none is left; every choice replaces what the AI had reserved.
TEST_F(BtlAddStatusBattleHookTest, TheAttackSkillIsTheDearestAffordableAttack) {
    // The AI records first: the data root takes their memory area over for its life.
    ASSERT_NE(GetBtlAiManager().Get(GetBtlAiManager().Create(BtlAiCreateRequest{0, kOwnerBattle, 0, 0})), nullptr);
    test::PlayDataRootFixture game;
    game.SetCharaParams({{0x300, 1, nullptr}});
    const CharaHandle hero = CreateCharaStatus(0, 0x300, 1);
    // The hook reads the skills through this handle, from the character's saved slots, so the
    // battle record has to name the character made above.
    battle->m_charas[kOwnerBattle & 0xFFFF].charaHandle = hero;

    struct Skill {
        uint32_t skill, cmd;
        uint8_t kind;
        uint16_t cost;
        float value;  // the first effect's first parameter
    };
    // Command 105 charges into 106 (kind 24, cost 20).
    const Skill skills[] = {{11, 101, 1, 30, 5.0f}, {12, 102, 2, 30, 9.0f}, {13, 103, 23, 60, 1.0f},
                            {14, 104, 5, 35, 1.0f}, {15, 105, 3, 99, 1.0f}, {0, 106, 24, 20, 0.0f}};
    std::vector<TechnicRecord> technics;
    std::vector<BtlCmdRecord> commands;
    std::vector<BTL_HIT_ATTR> attrs;
    std::vector<BtlCmdSteffRecord> steffs;
    for (const Skill& s : skills) {
        // Command 106 has no skill of its own, so it can be reached only as the charged form of
        // 105.
        if (s.skill != 0) technics.push_back({s.skill, s.cmd, 0, 0, 0});
        BtlCmdRecord record{};
        record.cmdId = static_cast<int32_t>(s.cmd);
        record.cmdType = s.kind;
        // Taken before the push, so it is this command's own index. One attribute and one effect
        // are pushed per command as well, which keeps the three lists in step; adding to one alone
        // would shift the costs and values.
        record.baseIndex = record.firstSteffIndex = static_cast<int16_t>(commands.size());
        record.hitIndex = -1;
        record.steffCount = 1;
        commands.push_back(record);
        BTL_HIT_ATTR attr;
        attr.mpCost = s.cost;
        attrs.push_back(attr);
        BtlCmdSteffRecord steff{};
        steff.steffId = 1000;
        steff.params[0].f = s.value;
        steff.params[0].type = 2;
        steffs.push_back(steff);
    }
    // Command 105 has one charge step, starting at index 0 of the step list, and that step leads
    // to 106.
    std::vector<BtlChargeRecord> charges = {{105, 0, 1}};
    std::vector<BtlChargeInfo> chargeInfos = {{106, 0.0f}};
    std::vector<uint16_t> index(commands.size());
    GDSBattleCmd& cmdTable = *game.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    cmdTable.m_commands.Init(commands.data(), static_cast<uint32_t>(commands.size()));
    cmdTable.m_commands.AttachBlock(index.data(), static_cast<uint32_t>(index.size()));
    // Commands are found by id through the sorted index, so the block is attached and sorted after
    // the commands are in place.
    cmdTable.m_commands.SortIndexBlock();
    cmdTable.m_hitAttrs.Init(attrs.data(), static_cast<uint32_t>(attrs.size()));
    cmdTable.m_steffs.Init(steffs.data(), static_cast<uint32_t>(steffs.size()));
    cmdTable.m_charges.Init(charges.data(), 1);
    cmdTable.m_chargeInfos.Init(chargeInfos.data(), 1);
    cmdTable.MarkLoaded(nullptr, 0);
    GDSBattleTechnic& technicTable = *game.Root().GetTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
    technicTable.m_technics.Init(technics.data(), static_cast<uint32_t>(technics.size()));
    technicTable.MarkLoaded(nullptr, 0);

    records.Add(1, {{.statusId = 40, .startHook = "StartAttackSkill"_h}});
    BtlAiChara& ai = *GetBtlAiManager().GetRecord(kOwnerBattle);
    struct Case {
        uint32_t columns[4];
        float mp;
        uint32_t reserved;
        uint32_t kind;
    };
    // With 40 MP, 101 and 102 both cost 30 and the value 9 beats 5. With 25 MP both are too dear
    // and 105 costs 99, but its charged form costs 20 and is taken. With 10 MP nothing can be
    // paid, so the normal attack is reserved by name, with kind 0.
    const Case cases[] = {
        {{11, 12, 13, 14}, 40.0f, 102, 1},  // equal costs: the larger value; 103 too dear, 104 no attack
        {{12, 11, 0, 0}, 40.0f, 102, 1},  // the same whatever the order
        {{11, 12, 15, 0}, 25.0f, 106, 1},  // only the charged command of 105 is affordable
        {{11, 12, 15, 0}, 40.0f, 102, 1},  // 30 beats the charged command's 20
        {{13, 14, 0, 0}, 100.0f, 103, 1},
        {{11, 12, 13, 14}, 10.0f, "ai_attack_shift_nomal_attack"_h.value, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reserved);
        // Writes all four columns, the zeros too, so no skill of the case before is left in a
        // slot.
        for (uint8_t column = 0; column < 4; ++column) SetCharaSkillSlot(hero, c.columns[column], column);
        data->m_slots[kDataSlot].curMp = c.mp;
        // The choice is made in the start hook, inside the add, so the MP and the skill slots must
        // be set before it.
        ASSERT_TRUE(Add(1));
        EXPECT_EQ(ai.think.reserved.id, c.reserved);
        EXPECT_EQ(ai.think.reserved.kind, c.kind);
        table->RemoveAll(owner, true);
    }
    GetBtlAiManager().ReleaseRecord(kOwnerBattle);
    // The lists point into the vectors of this test, so they are emptied before those go out of
    // scope.
    cmdTable.ClearLists();
    technicTable.ClearLists();
}

// The water barrier plays its effect while its holder stands in an area of the group and the hit
// switch is on, never while it attacks or its action state is 3.
TEST_F(BtlAddStatusModelHookTest, AWaterBarrierPlaysItsEffectOnlyInsideItsAreas) {
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
    MAP_OBJECT_DESC desc;
    desc.name = "barrier_holder";
    const uint32_t object = world->GetMapObjects().CreateMapObject(desc);
    ASSERT_NE(object, 0u);
    // The barrier takes the holder's position from its field object, which the cases below move
    // about.
    battle->m_charas[kOwnerBattle & 0xFFFF].objectHandle = object;
    test::PlayDataRootFixture game;
    AddStCmdEffectRecord record("eff_barrier"_h);
    auto* effects = game.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    effects->m_effectDefines.Init(record.defines.data(), 1);
    AddStCmdEffects played;
    effects->MarkLoaded(nullptr, 0);
    // Group 0x40 names an area with no shape and a cylinder of radius 2 at x = 10.
    std::vector<AreaShape> shapes(1);
    shapes[0].id = 0x51;
    shapes[0].kind = AreaShape::kCylinder;
    shapes[0].x = 10.0f;
    shapes[0].a = 2.0f;
    // The name without a shape comes first, so the search has to pass over it and go on to the
    // cylinder.
    std::vector<LayoutGroupPoint> names = {{0x77}, {0x51}};
    // Group 0x40 covers two names, starting at index 0 of the list above.
    std::vector<LayoutGroupInfo> groups = {{0x40, 0, 2}};
    auto* layouts = game.Root().GetTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
    layouts->m_shapes.Init(shapes.data(), 1);
    layouts->MarkLoaded(nullptr, 0);
    auto* oneplace = game.Root().GetTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
    oneplace->m_groupPoints.Init(names.data(), 2);
    oneplace->m_groupInfos.Init(groups.data(), 1);
    oneplace->MarkLoaded(nullptr, 0);

    struct Case {
        float x;
        int32_t group, hitSwitch;
        uint8_t state, action;
        uint32_t played;
    };
    // At x = 11 the holder is 1 from the centre and inside the radius of 2; at 13 it is 3 away and
    // outside. The other cases stay at 11 and change one condition each, so that condition alone
    // must stop the effect.
    const Case cases[] = {
        {11.0f, 0x40, 1, 0, 0, 1}, {13.0f, 0x40, 1, 0, 0, 0},  // inside, outside
        {11.0f, 0x40, 0, 0, 0, 0}, {11.0f, 0x41, 1, 0, 0, 0},  // switch off, unknown group
        {11.0f, 0x40, 1, 3, 0, 0}, {11.0f, 0x40, 1, 0, 22, 0},  // held by its action
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.group << " " << c.hitSwitch << " " << int{c.state} << " "
                                        << int{c.action});
        world->GetMapObjects().FindMapObjectByHandle(object)->position = varo::TVector3(c.x, 0.0f, 0.0f);
        act->m_commandByte = c.state;
        act->m_currentActId = c.action;
        // A new id for each case, because the hook arguments differ and an old id would keep its
        // earlier row.
        records.Add(++id, {{.statusId = 41, .interval = 0.0f, .dealHook = "DealWaterBarrierCmd"_h,
                            .dealArgs = {c.group, c.hitSwitch, static_cast<int32_t>("eff_barrier"_h.value)}}});
        played.played.clear();
        played.last = nullptr;
        ASSERT_TRUE(Add(id));
        table->Update(kDt);
        // Interval 0 lets the hook run in this single update, so an allowed case plays exactly
        // once.
        EXPECT_EQ(played.played.size(), c.played);
        // The switch that lets the barrier play also gives its effect the holder's hit.
        if (c.played != 0) EXPECT_NE(AddStEffectHit(played.last), nullptr);
        table->RemoveAll(owner, true);
        table->Update(kDt);
    }
    effects->ClearLists();
    layouts->ClearLists();
    oneplace->ClearLists();
    SetScnGameWorld(previousWorld);
}

TEST_F(BtlAddStatusModelHookTest, ASlipVolumeStandsOnTheSourceUntilItsStatusEnds) {
    // The volume takes its shape from a collision group on the model, so the holder gets one here:
    // a group with a single sphere of radius 1.
    auto* collection = dynamic_cast<CColCollection*>(g_addStHookModel->FindProperty("CColCollection"_h, true));
    ASSERT_NE(collection, nullptr);
    COL_GROUP_INFO& set = collection->m_aColGroup[0];
    set.groupNameCrc = varo::hash32("slip_hit_col"_h.value);
    collection->m_ColPartInfo[0].partNameCrc = varo::hash32("body"_h.value);
    collection->m_ColPartInfo[0].shapeType = kColSphere;
    collection->m_ColPartInfo[0].params[0] = 1.0f;
    set.partNameCrc[0] = {varo::hash32("body"_h.value), 0};
    // Called after the group and its part are filled in, since it prepares the collection from
    // them.
    collection->SetUp();
    // The data root comes after the model's parts: it takes their memory area over for its life.
    test::PlayDataRootFixture game;
    std::vector<BtlCmdRecord> commands(1);
    commands[0].cmdId = static_cast<int32_t>("slip_damage_area"_h.value);
    GDSBattleCmd& cmdTable = *game.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    uint16_t index[1];
    cmdTable.m_commands.Init(commands.data(), 1);
    cmdTable.m_commands.AttachBlock(index, 1);
    cmdTable.m_commands.SortIndexBlock();
    cmdTable.MarkLoaded(nullptr, 0);

    records.Add(1, {{.statusId = 23, .startHook = "SetSlipDamageCmdObj"_h, .endHook = "DelSlipDamageCmdObj"_h}});
    // The add succeeds even though no volume can be placed: a hook that does nothing does not
    // refuse the status.
    ASSERT_TRUE(Add(1, kOwnerBattle));
    EXPECT_EQ(battle->m_cmdObjList.GetCount(), 0u);  // the source has no field object: nothing stands
    table->RemoveAll(owner, true);
    battle->m_charas[kOwnerBattle & 0xFFFF].objectHandle = 0x55;
    ASSERT_TRUE(Add(1, kOwnerBattle));
    char name[48];
    // Must be the same text the hook builds. The number is the source's battle handle in decimal,
    // here 65539, so one source has one volume name.
    std::snprintf(name, sizeof(name), "cmdObjSlipDamage_%u", kOwnerBattle);
    const uint32_t key = varo::HashName(name);
    ASSERT_NE(EntryOf(23), nullptr);
    // The entry keeps the volume's key, which is how the end hook knows what to take away.
    EXPECT_EQ(EntryOf(23)->cmdObjId, key);
    ASSERT_EQ(battle->m_cmdObjList.GetCount(), 1u);
    table->RemoveAll(owner, true);  // the end hook takes the volume away
    const BTL_CMD_OBJ* left = battle->m_cmdObjList.FindBtlCmdObj(key);
    // The end hook may either drop the volume or just flag it as deleted until the list is next
    // cleaned up; both count as gone.
    EXPECT_TRUE(left == nullptr || left->deleted != 0);
    cmdTable.ClearLists();
}

TEST(BtlAddStatusHooks, TheThreeTablesHoldTheirNamesOnly) {
    // Names are found by hash, so a row's hook name has to match the table's spelling letter for
    // letter.
    EXPECT_NE(FindStatusStartHook("MpReset"_h), nullptr);
    EXPECT_NE(FindStatusStartHook("StartBindAddStatus"_h), nullptr);
    EXPECT_NE(FindStatusEndHook("EndUnderGroud"_h), nullptr);
    EXPECT_NE(FindStatusEndHook("DelSlipDamageCmdObjandMpReset"_h), nullptr);
    EXPECT_NE(FindStatusDealHook("DealGhostWallHeal"_h), nullptr);
    // The three tables are separate: a start hook's name is unknown to the end table, and an end
    // hook's name is unknown to the deal table.
    EXPECT_EQ(FindStatusEndHook("MpReset"_h), nullptr);
    EXPECT_EQ(FindStatusDealHook("EndVacuum"_h), nullptr);
    EXPECT_EQ(FindStatusStartHook("EndUnderGround"_h), nullptr);
    // 0 is what a row without a hook holds, and it must find nothing.
    EXPECT_EQ(FindStatusStartHook(0), nullptr);
}

// In a battle the table tells the field's triggers of every status put on a battle character
// (kind 182: its parameter id and the add-status id); outside battle it tells nothing.
class BtlAddStatusWorldTest : public test::FieldWorldFixture {};

TEST_F(BtlAddStatusWorldTest, AStatusOnABattleCharacterFiresTrigger182) {
    AcceptTriggers({182});
    Records records;
    // This test does not use the status fixture, so it points the global at its own records and
    // clears it again before they are destroyed.
    g_records = &records;
    records.Add(31, {{.statusId = 4}});
    auto table = std::make_unique<BtlAddStatusTable>();
    auto data = std::make_unique<CBtlCharaDataTable>();
    auto battle = std::make_unique<CBattleManager>();
    table->SetSource({&FindTestRecord, nullptr});
    BtlAddStatusTable* previousTable = SetBtlAddStatusTable(table.get());
    CBtlCharaDataTable* previousData = SetBtlCharaDataTable(data.get());
    CBattleManager* previousBattle = SetBattleManager(battle.get());
    const uint32_t record = table->AllocChara(kDataSlot);
    data->m_slots[kDataSlot].handle = SlotHandle{kDataSlot};
    data->m_slots[kDataSlot].paramHash = "para_owner"_h;
    data->m_slots[kDataSlot].addStatusSlot = record;
    BTL_ADD_STATUS_REQ request;
    request.addStatusId = 31;
    // The record has no battle handle yet, so the status is accepted but no trigger is queued.
    ASSERT_TRUE(table->AddStatus(record, request, false));
    EXPECT_TRUE(TakeQueued().empty());  // not a battle character yet
    battle->m_charas[3].inUse = kOwnerBattle;
    battle->m_charas[3].dataHandle = kDataSlot;
    table->SetBattleHandle(record, kOwnerBattle);
    // The row stacks separately, so the same status is taken a second time; the battle handle is
    // what differs between the two adds.
    ASSERT_TRUE(table->AddStatus(record, request, false));
    const std::vector<TRIGGER_SCRIPT_ENTRY> queued = TakeQueued();
    // One entry in all: the add made before the battle handle was set is not reported afterwards.
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].kind, 182);
    EXPECT_EQ(queued[0].id, static_cast<uint32_t>("para_owner"_h));
    EXPECT_EQ(queued[0].argument, 31u);
    // The globals are given back while the three local objects still exist; they are destroyed
    // when the body ends.
    SetBattleManager(previousBattle);
    SetBtlCharaDataTable(previousData);
    SetBtlAddStatusTable(previousTable);
    g_records = nullptr;
}

}  // namespace
}  // namespace vesk
