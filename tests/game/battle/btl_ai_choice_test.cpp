// The AI's choice: the weighted draw with priorities and zero weights, sequences, rate changes,
// cool-downs, groups, and the target types with the hate-ranked draw.
#include "game/battle/ai/btl_ai_choice.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <set>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/collision/col_info.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/chara/chara_tables.h"
#include "game/command/general/lua_command_general.h"
#include "game/world/map/layout_records.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/game/battle/btl_ai_think_fixture.h"

namespace vesk {
namespace {
using test::AiFakes;

class BtlAiChoiceTest : public test::BtlAiThinkFixture {
protected:
    // The think slots chosen in `draws` choices (the previous choice is never repeated: none).
    std::multiset<uint32_t> Draw(uint32_t enemy, int draws) {
        std::multiset<uint32_t> ids;
        for (int i = 0; i < draws; ++i) {
            BtlAiAction out;
            if (Ai(enemy).ChooseAction(&out, 0, 0, 0)) ids.insert(out.id);
        }
        return ids;
    }
};

TEST_F(BtlAiChoiceTest, ZeroWeightsNeverTakePartAndPrioritySlotsShutOutTheOthers) {
    for (uint32_t id : {1u << 20, 2u << 20, 3u << 20, 4u << 20}) AddCmd(id);
    BattleAiCmdData weights[] = {Entry(1u << 20, 3), Entry(2u << 20, 0)};
    BattleAiCmdData even[] = {Entry(1u << 20, 1), Entry(2u << 20, 1)};
    BattleAiCmdData priority[] = {Entry(3u << 20, 10), Entry(4u << 20, 2)};
    AddThinkSet(1, weights, 2);
    AddThinkSet(2, even, 2);
    AddThinkSet(3, priority, 2);
    Publish();
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0}, 1);
    AddAiChara(kBtlSideParty, {2, 0, 0});
    EXPECT_EQ(Draw(enemy, 50).count(2u << 20), 0u);
    Ai(enemy).think.LoadThinkSet(2, true, 0);
    const auto both = Draw(enemy, 200);
    EXPECT_GT(both.count(1u << 20), 50u);  // r in [0, 1]: both ends reachable
    EXPECT_GT(both.count(2u << 20), 50u);
    Ai(enemy).think.LoadThinkSet(3, true, 0);
    Ai(enemy).think.slots[1].priority = 1;
    EXPECT_EQ(Draw(enemy, 100).count(4u << 20), 100u);
}

TEST_F(BtlAiChoiceTest, SequencesRunInStepOrderAndRatesHoldAndCoolDownsWait) {
    for (uint32_t id : {0x11u, 0x12u, 0x13u}) AddCmd(id);
    BattleAiCmdData sequence[] = {Entry(0x11, 1), Entry(0x12, 1), Entry(0x13, 1)};
    for (uint8_t i = 0; i < 3; ++i) sequence[i].value9 = static_cast<uint8_t>(i + 1);
    AddThinkSet(1, sequence, 3);
    // A rate entry of the first slot multiplies the second's weight by 0.5 (truncated: 0).
    BattleAiRate halve{};
    halve.value1 = 1;
    halve.value2 = 0x12;
    halve.value4 = 0.5f;
    halve.value5 = 2;
    halve.value3 = 2;
    BattleAiCmdData rated[] = {Entry(0x11, 1), Entry(0x12, 5), Entry(0x13, 1, 1.0f)};
    rated[0].rateCount = 1;
    rated[0].rates = &halve;
    rated[2].flag7 = 1;  // starts on cool-down
    BattleAiCondition plain{};
    for (float& f : plain.floats) f = -1.0f;
    rated[2].condition = &plain;  // a slot without a condition record has no cool-down
    AddThinkSet(2, rated, 3);
    Publish();
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0}, 1);
    AddAiChara(kBtlSideParty, {2, 0, 0});
    BtlAiChara& ai = Ai(enemy);
    std::vector<uint32_t> order;
    for (int i = 0; i < 4; ++i) {
        BtlAiAction out;
        ASSERT_TRUE(ai.ChooseAction(&out, 0, 0, 0));
        order.push_back(out.id);
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{0x11, 0x12, 0x13, 0x11}));
    ai.think.LoadThinkSet(2, true, 0);
    ai.think.ApplyRateChanges(ai.think.slots, ai.think.slotCount, 0, true);
    EXPECT_EQ(ai.think.slots[1].weight, 0);
    EXPECT_EQ(ai.think.slots[1].holdCount, 2);
    const auto early = Draw(enemy, 30);
    EXPECT_EQ(early.count(0x12), 0u);  // weight 0
    EXPECT_EQ(early.count(0x13), 0u);  // on cool-down
    ai.think.UpdateTimers(1.0f, false);
    EXPECT_GT(Draw(enemy, 60).count(0x13), 0u);
    // Two count-downs bring the base weight back.
    ai.think.ApplyRateChanges(ai.think.slots, ai.think.slotCount, -1, true);
    ai.think.ApplyRateChanges(ai.think.slots, ai.think.slotCount, -1, true);
    EXPECT_EQ(ai.think.slots[1].weight, 5);
    // The interval bonus stretches the interval and stops at its cap.
    ai.think.AddIntervalBonus(0x13, 30.0f, 50.0f);
    ai.think.AddIntervalBonus(0x13, 30.0f, 50.0f);
    EXPECT_FLOAT_EQ(ai.think.slots[2].timer->interval, 1.5f);
}

TEST_F(BtlAiChoiceTest, ACategoryEntryTakesTheFirstFittingCommandOfTheCommandSet) {
    AddCmd(0xA1, 1);  // an ordinary attack
    AddCmd(0xA2, 1);
    AiFakes::cmds.back().second.type = 2;  // a technic attack at position 2: not counted there
    AddCmd(0xA3, 1);
    AiFakes::cmds.back().second.type = 2;  // the same at position 6
    AiPresetRecord preset{{0, 0xA2, 0xA2, 0, 0xA1, 0, 0xA3, 0, 0}};
    GDSCharaParam* params = root.Root().GetTable<GDSCharaParam>(GameDataSlot::CharaParam);
    params->m_aiPresets[GDSCharaParam::kEnemyAi].Init(&preset, 1);
    EnemyParamRecord enemyRow{};
    enemyRow.aiPresetIndex = 0;
    root.SetCharaParams({{0x5501, 0, nullptr, nullptr, &enemyRow}});
    BattleAiCmdData entries[] = {Entry(3, 1), Entry(1, 1), Entry(1, 1), Entry(4, 1)};
    AddThinkSet(1, entries, 4);
    Publish();
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0});
    battle->GetChara(enemy)->charaId = 0x5501;
    Ai(enemy).think.LoadThinkSet(1, true, 0);
    // Category 3 finds the technic at 6; category 1 the attack, and a second time nothing (it is
    // loaded); category 4 nothing.
    ASSERT_EQ(Ai(enemy).think.slotCount, 2u);
    EXPECT_EQ(Ai(enemy).think.slots[0].id, 0xA3u);
    EXPECT_EQ(Ai(enemy).think.slots[1].id, 0xA1u);
    params->m_aiPresets[GDSCharaParam::kEnemyAi].Init(nullptr, 0);
}

TEST_F(BtlAiChoiceTest, WithoutAFittingSetCommandACategoryTakesAnEquippedTechnic) {
    // Technic slot 0 holds a guard technic (no fit for category 3); slot 1 a command whose first
    // sub-command is a technic attack; the second category-3 entry finds it loaded already.
    AddCmd(0xB1, 2);
    AiFakes::cmds.back().second.type = 2;
    AddCmd(0xB2, 0);
    AiFakes::cmds.back().second.hasSubRecords = 1;
    AiFakes::cmds.back().second.subCmdCount = 1;
    AiFakes::cmds.back().second.subCmds[0] = 0xB3;
    AddCmd(0xB3, 1);
    AiFakes::cmds.back().second.type = 2;
    BattleAiCmdData entries[] = {Entry(3, 1), Entry(3, 1), Entry(1, 1)};
    AddThinkSet(1, entries, 3);
    Publish();
    CBtlCharaDataTable table;
    CBtlCharaDataTable* previous = SetBtlCharaDataTable(&table);
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0});
    battle->GetChara(enemy)->dataHandle = 5;
    table.m_slots[5].handle = SlotHandle{5};
    table.m_slots[5].skill[0].cmdId = 0xB1;
    table.m_slots[5].skill[1].cmdId = 0xB2;
    Ai(enemy).think.LoadThinkSet(1, true, 0);
    ASSERT_EQ(Ai(enemy).think.slotCount, 1u);
    EXPECT_EQ(Ai(enemy).think.slots[0].id, 0xB3u);
    SetBtlCharaDataTable(previous);
}

// Attack and second-command entries with nothing fitting in the command set fall back to the
// character's base defaults, the second command through its first sub-command; a character
// without them loads neither.
TEST_F(BtlAiChoiceTest, AttackAndSecondEntriesWithoutASetCommandTakeTheCharactersDefaults) {
    AddCmd(0xC1, 1);
    AddCmd(0xC2, 2);
    AiFakes::cmds.back().second.hasSubRecords = 1;
    AiFakes::cmds.back().second.subCmdCount = 1;
    AiFakes::cmds.back().second.subCmds[0] = 0xC3;
    AddCmd(0xC3, 2);
    root.SetCharaParams({{0x5502, 0x8502, nullptr, nullptr, nullptr}, {0x5503, 0x8503, nullptr, nullptr, nullptr}});
    std::vector<CHARA_BASE_INFO> bases(2);
    bases[0].charaId = 0x8502;
    bases[0].defaultAttackCmd = 0xC1;
    bases[0].defaultSecondCmd = 0xC2;
    bases[1].charaId = 0x8503;
    GDSCharaBase* table = root.Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase);
    table->m_records.Init(bases.data(), static_cast<uint32_t>(bases.size()));
    table->MarkLoaded(nullptr, 0);
    BattleAiCmdData entries[] = {Entry(1, 1), Entry(2, 1)};
    AddThinkSet(1, entries, 2);
    Publish();
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0});
    battle->GetChara(enemy)->charaId = 0x5502;
    Ai(enemy).think.LoadThinkSet(1, true, 0);
    ASSERT_EQ(Ai(enemy).think.slotCount, 2u);
    EXPECT_EQ(Ai(enemy).think.slots[0].id, 0xC1u);
    EXPECT_EQ(Ai(enemy).think.slots[1].id, 0xC3u);
    battle->GetChara(enemy)->charaId = 0x5503;
    Ai(enemy).think.LoadThinkSet(1, true, 0);
    EXPECT_EQ(Ai(enemy).think.slotCount, 0u);
    table->m_records.Init(nullptr, 0);
    table->ClearLoaded();
}

TEST_F(BtlAiChoiceTest, AGroupEntryLoadsItsGroupAndTheReturnGoesBack) {
    AddCmd(0x21);
    AddCmd(0x22);
    BattleAiRate toGroup{};
    toGroup.value1 = 2;
    toGroup.value4 = 1.0f;
    BattleAiCmdData entries[] = {Entry(0x21, 1), Entry(0x22, 1)};
    entries[0].rateCount = 1;
    entries[0].rates = &toGroup;
    entries[1].value8 = 1;  // group 1
    AddThinkSet(1, entries, 2);
    Publish();
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0}, 1);
    BtlAiThink& think = Ai(enemy).think;
    ASSERT_EQ(think.slotCount, 1u);
    EXPECT_FALSE(think.EnterGroup(5, 1));  // no such slot
    ASSERT_TRUE(think.EnterGroup(0, 1));
    EXPECT_EQ(think.loadedGroup, 1);
    EXPECT_EQ(think.slots[0].id, 0x22u);
    EXPECT_EQ(think.savedGroup, 0);
    EXPECT_TRUE(think.ReturnGroup(1));
    EXPECT_EQ(think.slots[0].id, 0x21u);
}

TEST_F(BtlAiChoiceTest, TargetTypesPickByDistanceSideAndHate) {
    AddCmd(0x31, 0, 0, 3);
    Publish();
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0});
    const uint32_t near = AddAiChara(kBtlSideParty, {0, 0, 3});
    const uint32_t far = AddAiChara(kBtlSideParty, {0, 0, 8});
    BtlAiThinkContext context;
    Ai(enemy).FillThinkContext(context, 0, 0);
    BattleAiCondition cond{};
    for (float& f : cond.floats) f = -1.0f;
    struct Case {
        const char* name;
        uint8_t type;
        float minDistance;
        uint32_t expect;
    } cases[] = {
        {"nearest", 13, -1.0f, near},
        {"farthest", 14, -1.0f, far},
        {"nearest below the minimum: none", 13, 5.0f, 0},
        {"every candidate in range", 1, 5.0f, far},
        {"in front", 15, -1.0f, 0},  // both stand at +z; facing 0 looks along +z
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cond.value14 = c.type;
        cond.floats[3] = c.minDistance;
        BtlAiTarget target;
        const bool found = SelectAiTarget(&target, 0x31, &cond, context);
        if (c.type == 15) {
            EXPECT_TRUE(found);
            continue;
        }
        EXPECT_EQ(found, c.expect != 0);
        EXPECT_EQ(target.handle, c.expect);
    }
    // A self-targeting command class gives the actor itself.
    AiFakes::cmds[0].second.targetClass = 1;
    BtlAiTarget self;
    ASSERT_TRUE(SelectAiTarget(&self, 0x31, &cond, context));
    EXPECT_EQ(self.handle, enemy);
}

// The battle points are the map's whole hitable props: the nearest within the range; a broken
// or inactive prop and one without its object are passed over. Target type 24 aims at the point's
// engine object, so a prop without a model gives no target.
TEST_F(BtlAiChoiceTest, TheNearestBattlePointIsTheNearestWholePropWithinRange) {
    AddCmd(0x31, 0, 0, 3);
    Publish();
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0});
    const uint32_t far = AddObject("prop_far", {0, 0, 6});
    const uint32_t near = AddObject("prop_near", {0, 0, 3});
    const uint32_t broken = AddObject("prop_broken", {0, 0, 1});
    const uint32_t off = AddObject("prop_off", {0, 0, 2});
    HitableObjTable& props = Tables().hitables;
    props.count = 5;
    props.records[0].intactHandle = far;
    props.records[1].intactHandle = near;
    props.records[2].intactHandle = broken;
    props.records[2].broken = 1;
    props.records[3].intactHandle = off;
    props.records[3].active = 0;
    props.records[4].intactHandle = 0;  // no object
    const varo::TVector3 origin;
    EXPECT_EQ(FindNearestBattlePoint(origin, 100.0f), near);
    EXPECT_EQ(FindNearestBattlePoint(origin, 3.0f), near);  // the range itself is within
    EXPECT_EQ(FindNearestBattlePoint(origin, 2.5f), 0u);
    EXPECT_EQ(FindNearestBattlePoint(varo::TVector3(0, 0, 7), 100.0f), far);
    BtlAiThinkContext context;
    Ai(enemy).FillThinkContext(context, 0, 0);
    BattleAiCondition cond{};
    for (float& f : cond.floats) f = -1.0f;
    cond.value14 = 24;
    BtlAiTarget target;
    EXPECT_FALSE(SelectAiTarget(&target, 0x31, &cond, context));
    props.count = 0;
}

// A multi-part target: the chosen character's part nearest to the actor (aim-only parts only for
// a category-2 command; disabled parts never), and a distance limit measured to the part the
// actor already aims at.
TEST_F(BtlAiChoiceTest, AMultiPartTargetGivesItsNearestEligiblePartAndDistancesGoToTheAimedPart) {
    using varo::operator""_h;
    AddCmd(0x31, 1, 0, 3);
    AddCmd(0x32, 2, 0, 3);
    Publish();
    ASSERT_TRUE(battle->m_colList.Create(7, 16));
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0});
    const uint32_t boss = AddAiChara(kBtlSideParty, {0, 0, 5});
    const auto addPart = [&](uint32_t id, float z, bool aimOnly) {
        CBattleCharaPartData* part = battle->m_partDataList.Add(boss);
        part->partId = id;
        part->targetOnly = aimOnly ? 1 : 0;
        if (aimOnly) return part;  // stands where the body does
        HIT_COL_REGIST_INFO r;
        InitHitColRegistInfo(&r);
        r.ownerId = boss;
        r.secondId = id;
        r.shapeKind = kColSphere;
        r.params[0] = 0.5f;
        r.transform.m[0][0] = r.transform.m[1][1] = r.transform.m[2][2] = 1.0f;
        r.transform.m[2][3] = z;
        uint32_t owner = 0;
        EXPECT_NE(battle->m_colList.AddShapes(&owner, &r, 1), 0u);
        part->colKey = owner;
        return part;
    };
    addPart("tail"_h, 9.0f, false);
    CBattleCharaPartData* head = addPart("head"_h, 6.0f, false);
    addPart("core"_h, 0.0f, true);
    BtlAiThinkContext context;
    Ai(enemy).FillThinkContext(context, 0, 0);
    BattleAiCondition cond{};
    for (float& f : cond.floats) f = -1.0f;
    cond.value14 = 1;
    BtlAiTarget target;
    ASSERT_TRUE(SelectAiTarget(&target, 0x31, &cond, context));
    EXPECT_EQ(target.handle, boss);
    EXPECT_EQ(target.part, "head"_h.value);
    ASSERT_TRUE(SelectAiTarget(&target, 0x32, &cond, context));  // category 2: the aim-only core too
    EXPECT_EQ(target.part, "core"_h.value);
    head->disabled = 1;
    ASSERT_TRUE(SelectAiTarget(&target, 0x31, &cond, context));
    EXPECT_EQ(target.part, "tail"_h.value);
    // Aiming at the tail (at 9), a limit of 7 leaves the boss out; aiming at nothing it is in.
    cond.floats[4] = 7.0f;
    BtlCharaWork& actor = *battle->GetChara(enemy);
    actor.target.part = "tail"_h;
    EXPECT_FALSE(SelectAiTarget(&target, 0x31, &cond, context));
    actor.target.part = 0;
    EXPECT_TRUE(SelectAiTarget(&target, 0x31, &cond, context));
    battle->m_partDataList.RemoveOwner(boss);
}

TEST_F(BtlAiChoiceTest, SlotsDifferingOnlyInDistanceLimitsEachKeepToTheirOwn) {
    // The first slot takes in both opponents; the second, picked at once when it finds a target,
    // only what lies within 5. The farthest type measures first and tests the limit after.
    AddCmd(0x33, 0, 0, 3);
    AddCmd(0x34, 0, 0, 3);
    const uint32_t near = AddAiChara(kBtlSideParty, {0, 0, 3});
    const uint32_t far = AddAiChara(kBtlSideParty, {0, 0, 8});
    struct Case {
        uint8_t type;
        uint32_t chosen;
        uint32_t target;
    } cases[] = {{1, 0x34, near}, {14, 0x33, far}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.type});
        BattleAiCondition wide{};
        for (float& f : wide.floats) f = -1.0f;
        wide.value14 = c.type;
        wide.flag10 = 1;
        wide.floats[4] = 20.0f;
        BattleAiCondition close = wide;
        close.floats[4] = 5.0f;
        close.flag18 = 1;
        BattleAiCmdData entries[] = {Entry(0x33, 1), Entry(0x34, 1)};
        entries[0].condition = &wide;
        entries[1].condition = &close;
        thinkSets.clear();
        AddThinkSet(7, entries, 2);
        Publish();
        const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0}, 7);
        BtlAiAction chosen;
        ASSERT_TRUE(Ai(enemy).ChooseAction(&chosen, 0, 0, 0));
        EXPECT_EQ(chosen.id, c.chosen);
        EXPECT_EQ(chosen.targetHandle, c.target);
    }
}

// During an AI pass every choice scans one roster of the characters, read at the pass's first
// choice; a character deleted or added in the middle of the pass drops out of it or joins it at
// the next choice, so no choice aims at a record that is gone.
TEST_F(BtlAiChoiceTest, APassSharesOneRosterThatFollowsCharactersComingAndGoing) {
    AddCmd(0x35, 0, 0, 3);
    BattleAiCondition nearest{};
    for (float& f : nearest.floats) f = -1.0f;
    nearest.value14 = 13;
    nearest.flag10 = 1;
    BattleAiCmdData entries[] = {Entry(0x35, 1)};
    entries[0].condition = &nearest;
    AddThinkSet(8, entries, 1);
    Publish();
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0}, 8);
    const uint32_t near = AddAiChara(kBtlSideParty, {0, 0, 3});
    const uint32_t far = AddAiChara(kBtlSideParty, {0, 0, 8});
    const auto choose = [&] {
        BtlAiAction chosen;
        return Ai(enemy).ChooseAction(&chosen, 0, 0, 0) ? chosen.targetHandle : 0u;
    };
    BtlAiManager& ai = battle->m_aiTable;
    ai.BeginPass();
    EXPECT_EQ(choose(), near);
    ASSERT_NE(ai.GetPassRoster(), nullptr);
    EXPECT_EQ(ai.GetPassRoster()->count, 3u);
    EXPECT_TRUE(battle->DeleteChara(near));
    EXPECT_EQ(choose(), far);
    const uint32_t nearer = AddAiChara(kBtlSideParty, {0, 0, 1});
    EXPECT_EQ(choose(), nearer);
    ai.EndPass();
    EXPECT_EQ(ai.GetPassRoster(), nullptr);
    // Outside a pass each choice reads the characters itself.
    EXPECT_TRUE(battle->DeleteChara(nearer));
    EXPECT_EQ(choose(), far);
}

TEST_F(BtlAiChoiceTest, APartyMemberMustAffordTheFirstCommandOfABattleAiActionOrItsTechnic) {
    // Action 0x61 starts with command 0x51, which costs 10 MP; technic 0x70, whose first
    // sub-command 0x51 is, costs 25.
    BTL_HIT_ATTR attr[2];
    attr[0].mpCost = 10;
    attr[1].mpCost = 25;
    BtlCmdRecord command[2] = {};
    for (int16_t i = 0; i < 2; ++i) {
        command[i].cmdId = i == 0 ? 0x51 : 0x70;
        command[i].firstSteffIndex = command[i].hitIndex = -1;
        command[i].baseIndex = i;
    }
    uint16_t index[2] = {0, 1};
    GDSBattleCmd& cmds = *root.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    cmds.m_commands.Init(command, 2);
    cmds.m_commands.AttachBlock(index, 2);
    cmds.m_commands.SortIndexBlock();
    cmds.m_hitAttrs.Init(attr, 2);
    cmds.MarkLoaded(nullptr, 0);
    BattleAiCmdId steps[] = {{0x51, 1}};
    actions.push_back(BattleAiCmdSet{0x61, steps, 1, 0, -1});
    Publish();
    CBtlCharaDataTable table;
    CBtlCharaDataTable* previous = SetBtlCharaDataTable(&table);
    const uint32_t member = AddAiChara(kBtlSideParty, {0, 0, 0});
    battle->GetChara(member)->dataHandle = 4;
    table.m_slots[4].handle = SlotHandle{4};
    table.m_slots[4].maxMp = 100;
    BtlAiThinkContext context;
    Ai(member).FillThinkContext(context, 0, 0);
    BattleAiCondition cond{};
    for (float& f : cond.floats) f = -1.0f;
    const BtlAiTarget none;
    for (float mp : {9.0f, 10.0f}) {
        table.m_slots[4].curMp = mp;
        EXPECT_EQ(CheckAiActionCondition(0x61, &cond, context, none), mp >= 10.0f) << mp;
    }
    // A technic step costs what the equipped technic it belongs to costs.
    BtlAiCmdFacts technic;
    technic.found = 1;
    technic.type = 2;
    AiFakes::cmds.emplace_back(0x51, technic);
    technic.hasSubRecords = 1;
    technic.subCmdCount = 1;
    technic.subCmds[0] = 0x51;
    AiFakes::cmds.emplace_back(0x70, technic);
    table.m_slots[4].curMp = 20.0f;
    EXPECT_TRUE(CheckAiActionCondition(0x61, &cond, context, none));  // not equipped: its own 10
    table.m_slots[4].skill[2].cmdId = 0x70;
    EXPECT_FALSE(CheckAiActionCondition(0x61, &cond, context, none));
    table.m_slots[4].curMp = 25.0f;
    EXPECT_TRUE(CheckAiActionCondition(0x61, &cond, context, none));
    // An enemy pays no MP here.
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0});
    Ai(enemy).FillThinkContext(context, 0, 0);
    EXPECT_TRUE(CheckAiActionCondition(0x61, &cond, context, none));
    SetBtlCharaDataTable(previous);
    cmds.m_hitAttrs.Init(nullptr, 0);
    cmds.m_commands.AttachBlock(nullptr, 0);
    cmds.m_commands.Init(nullptr, 0);
    cmds.ClearLoaded();
}

TEST_F(BtlAiChoiceTest, HateRanksShareTiesAndWeightsSaturate) {
    hateWeights = {1, 0, 0, 0, 0};
    Publish();
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0});
    const uint32_t a = AddAiChara(kBtlSideParty, {0, 0, 1});
    const uint32_t b = AddAiChara(kBtlSideParty, {0, 0, 2});
    const uint32_t c = AddAiChara(kBtlSideParty, {0, 0, 3});
    BtlCharaWork& actor = *battle->GetChara(enemy);
    actor.hate[a & 0xFFFF] = 10.0f;
    actor.hate[b & 0xFFFF] = 10.0f;
    actor.hate[c & 0xFFFF] = 5.0f;
    const uint32_t candidates[] = {a, b, c};
    std::set<uint32_t> drawn;
    for (int i = 0; i < 100; ++i) drawn.insert(PickTargetByHate(actor, candidates, 3, false, 0));
    EXPECT_EQ(drawn, (std::set<uint32_t>{a, b}));  // {10, 10, 5}: ranks 0, 0, 1
    hateWeights = {0, 0, 0, 0, 0};
    Publish();
    EXPECT_EQ(PickTargetByHate(actor, candidates, 3, false, 0), 0u);
    EXPECT_EQ(HateRankWeight(300, 0), 255);
    EXPECT_EQ(HateRankWeight(200, 100), 255);
    EXPECT_EQ(HateRankWeight(-5, 0), 0);
    EXPECT_EQ(HateRankWeight(7, 3), 10);
}

TEST_F(BtlAiChoiceTest, TheSlotCheckRefusesRepeatsGroupsCoolDownsAndHpLimits) {
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0});
    BtlAiThinkContext context;
    Ai(enemy).FillThinkContext(context, 0, 0);
    context.previousChoice = 0x41;
    const BtlAiTarget none;
    EXPECT_FALSE(CheckAiActionCondition(0x41, nullptr, context, none));
    EXPECT_TRUE(CheckAiActionCondition(0x42, nullptr, context, none));
    BattleAiCondition cond{};
    for (float& f : cond.floats) f = -1.0f;
    EXPECT_FALSE(CheckAiActionCondition(0x41, &cond, context, none));
    cond.flag10 = 1;  // repeats allowed
    EXPECT_TRUE(CheckAiActionCondition(0x41, &cond, context, none));
    cond.flag20 = 1;  // a wait move's record in the think list
    EXPECT_FALSE(CheckAiActionCondition(0x41, &cond, context, none));
    cond.flag20 = 0;
    context.onCooldown = 1;
    EXPECT_FALSE(CheckAiActionCondition(0x41, &cond, context, none));
    cond.flag9 = 1;  // ignores the cool-down
    EXPECT_TRUE(CheckAiActionCondition(0x41, &cond, context, none));
    context.hpPercent = 40.0f;
    cond.floats[0] = 50.0f;
    EXPECT_FALSE(CheckAiActionCondition(0x41, &cond, context, none));
    cond.floats[0] = -1.0f;
    const test::CondBytes no = test::CondCode(2, test::CondInt(0));
    cond.condition = Code(no);
    EXPECT_FALSE(CheckAiActionCondition(0x41, &cond, context, none));
}

// The script command stretches every think slot of the action by the added percentage, up to the
// limit, and refuses short calls and unknown characters.
TEST_F(BtlAiChoiceTest, TheRecastDecayCommandStretchesTheActionsIntervalUpToItsLimit) {
    AddCmd(0x31);
    BattleAiCmdData timed[] = {Entry(0x31, 1, 2.0f)};
    AddThinkSet(1, timed, 1);
    Publish();
    const uint32_t enemy = AddAiChara(kBtlSideStandard, {0, 0, 0}, 1);
    ASSERT_EQ(Ai(enemy).think.slotCount, 1u);
    ASSERT_NE(Ai(enemy).think.slots[0].timer, nullptr);
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    funcLuaCommand(L);
    const std::string call = "return funcLuaCommand(" + std::to_string(varo::CalcNameHash("CMND_SET_RECAST_DECAY"));
    auto run = [&](const std::string& args) {
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, (call + "," + args + ")").c_str()), 0) << lua_tostring(L, -1);
        return lua_gettop(L) >= 1 && lua_toboolean(L, 1) != 0;
    };
    const std::string who = std::to_string(enemy);
    EXPECT_TRUE(run(who + ",49,30,50"));
    EXPECT_TRUE(run(who + ",49,30,50"));
    EXPECT_FLOAT_EQ(Ai(enemy).think.slots[0].timer->interval, 3.0f);  // 2 x (1 + 50 / 100)
    EXPECT_FALSE(run(who + ",49,30"));
    EXPECT_FALSE(run("12345,49,30,50"));
    lua_close(L);
}

}  // namespace
}  // namespace vesk
