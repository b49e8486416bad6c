// What the battle answers the item panel of a dish: its command's first add-status entry names
// the status, the status's meal row the passive skill, and the time is the entry's own or the
// row's; commands without such an entry, or naming an unknown status, answer nothing.
#include <gtest/gtest.h>

#include <vector>

#include "game/battle/hits/btl_damage.h"
#include "game/battle/fighters/btl_status_effects.h"
#include "game/data/battle/battle_add_status.h"
#include "game/data/battle/battle_cmd.h"
#include "game/menu/kingdom/material_panel.h"
#include "game/save/game_data_container.h"
#include "tests/support/battle_cmd_commands.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

// Effect 7 adds a status, effect 8 heals; nothing else has a handler.
StatusEffectHook TestSteffLookup(uint32_t effectId) {
    if (effectId == 7) return &BtlStEffAddStatus;
    if (effectId == 8) return &BtlStEffHpHealFixVal;
    return nullptr;
}

class ItemAddedStatusTest : public ::testing::Test {
protected:
    void SetUp() override { previous = SetBtlSteffLookup(&TestSteffLookup); }
    void TearDown() override {
        SetBtlSteffLookup(previous);
        root.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd)->ClearLists();
        root.Root().GetTable<GDSBattleAddStatus>(GameDataSlot::BattleAddStatus)->ClearLists();
    }
    static BtlCmdSteffRecord Entry(int32_t effect, int32_t status, int32_t time) {
        BtlCmdSteffRecord entry{};
        entry.steffId = effect;
        entry.params[0].i = status;
        entry.params[1].i = 1000;
        entry.params[2].i = time;
        entry.paramCount = 3;
        return entry;
    }
    // Commands 11 to 14 over the entries: 11 heals then adds status 50 (its row's time), 12 adds
    // status 51 for 30 s of its own, 13 only heals, 14 adds a status no table knows.
    void Load() {
        steffs = {Entry(8, 0, 0), Entry(7, 50, 0), Entry(7, 51, 30), Entry(8, 0, 0), Entry(7, 99, 0)};
        commands.clear();
        const int16_t first[] = {0, 2, 3, 4};
        const uint8_t count[] = {2, 1, 1, 1};
        for (int32_t i = 0; i < 4; ++i) {
            BtlCmdRecord record{};
            record.cmdId = 11 + i;
            record.baseIndex = record.hitIndex = -1;
            record.firstSteffIndex = first[i];
            record.steffCount = count[i];
            commands.push_back(record);
        }
        GDSBattleCmd& cmds = *root.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
        test::InitBattleCmdCommands(cmds, commands, index);
        cmds.m_steffs.Init(steffs.data(), static_cast<uint32_t>(steffs.size()));
        cmds.MarkLoaded(nullptr, 0);

        // Status 50: a plain row, then the meal row naming passive 700 for 125 s; status 51: one
        // row that is no meal (no passive skill).
        rows50[0] = AddStatusParam{};
        rows50[0].value1 = 3;
        rows50[0].value4 = 9.0f;
        rows50[1] = AddStatusParam{};
        rows50[1].value1 = kAddStatusMeal;
        rows50[1].value4 = 125.0f;
        rows50[1].passiveSkillId = 700;
        rows51[0] = AddStatusParam{};
        rows51[0].value1 = 3;
        rows51[0].value4 = 5.0f;
        rows51[0].passiveSkillId = 701;  // not a meal row: granted by nothing
        statuses = {{50, 0, rows50, 2}, {51, 0, rows51, 1}};
        GDSBattleAddStatus& added = *root.Root().GetTable<GDSBattleAddStatus>(GameDataSlot::BattleAddStatus);
        added.m_infos.Init(statuses.data(), static_cast<uint32_t>(statuses.size()));
        added.m_infos.SortOnce();
        added.MarkLoaded(nullptr, 0);
    }

    test::PlayDataRootFixture root;
    BtlSteffLookupFn previous = nullptr;
    std::vector<BtlCmdRecord> commands;
    std::vector<uint16_t> index;
    std::vector<BtlCmdSteffRecord> steffs;
    AddStatusParam rows50[2];
    AddStatusParam rows51[1];
    std::vector<AddStatusRecord> statuses;
};

TEST_F(ItemAddedStatusTest, TheFirstAddStatusEntryNamesTheMealsSkillAndTime) {
    Load();
    struct Case {
        uint32_t item;
        bool found;
        uint32_t status;
        uint32_t passive;
        float duration;
    } cases[] = {
        {11, true, 50, 700, 125.0f},  // the row's time; the meal row's skill, not the first row's
        {12, true, 51, 0, 30.0f},  // the entry's own time; no meal row, no skill
        {13, false, 0, 0, 0.0f},  // no add-status entry
        {14, false, 0, 0, 0.0f},  // a status no table knows
        {15, false, 0, 0, 0.0f},  // no such command
        {0, false, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        ITEM_ADDED_STATUS out;
        out.addStatusId = 1234;
        EXPECT_EQ(FindItemAddedStatus(c.item, out), c.found) << c.item;
        if (!c.found) {
            EXPECT_EQ(out.addStatusId, 1234u) << c.item;  // untouched
            continue;
        }
        EXPECT_EQ(out.addStatusId, c.status) << c.item;
        EXPECT_EQ(out.passiveSkillId, c.passive) << c.item;
        EXPECT_FLOAT_EQ(out.duration, c.duration) << c.item;
    }
}

// The panel's time text: whole minutes and seconds, nothing for no time.
TEST_F(ItemAddedStatusTest, AMealsTimeReadsAsMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{125.0f, "2:05"}, {59.9f, "0:59"}, {0.0f, "0:00"}, {-3.0f, "0:00"}, {3600.0f, "60:00"}};
    for (const Case& c : cases) {
        char text[16];
        FormatCookTime(text, sizeof text, c.seconds);
        EXPECT_STREQ(text, c.text) << c.seconds;
    }
}

}  // namespace
}  // namespace vesk
