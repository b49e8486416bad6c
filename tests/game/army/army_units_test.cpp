// The army's unit records: lookups by handle, troop and soldier membership, the values derived
// from a unit (soldier steps, stats by level, war potential), the voice requests, the pending
// units, and the passive skill values by scope and combine mode.
#include "game/army/units/army_units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/army_passive.h"
#include "game/army/units/army_unit_damage.h"
#include "game/data/army/army_passive_skill.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/army_fight.h"

namespace vesk {
namespace {

// Checks the unit, soldier, troop and passive lookups against battle data that SetUp creates anew
// for each test and TearDown releases. Tests mostly write records straight into the tables through
// the Unit helper, so a handle's slot and generation are known in advance. Creation calls are used
// only where slot reuse or troop slots matter. Passive records live in the fixture's own vector,
// which the table and the units' passive pointers refer to, so that vector must stay unchanged
// while a test runs.
class ArmyUnitAccessTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
    }
    // Undoes SetUp in reverse. The passive table is emptied first, while the vector whose address
    // it was given still lives; the fixture's members are destroyed only after TearDown returns.
    void TearDown() override {
        if (auto* table = Passives()) {
            table->m_skills.Clear();
            table->ClearLoaded();
        }
        ReleaseArmyBattleData();
        FieldWorldFixture::TearDown();
    }
    GDSArmyBattlePassiveSkillInfo* Passives() {
        return root.Root().GetTable<GDSArmyBattlePassiveSkillInfo>(GameDataSlot::ArmyBattlePassiveSkillConfig);
    }
    // The records, sorted by id, go into the passive skill table.
    void InstallPassives(std::vector<ArmyPassiveSkillRecord> records) {
        // The records move into the member before Init takes their address, since the parameter
        // dies on return. A second call replaces this storage and leaves earlier references into
        // skills dangling.
        skills = std::move(records);
        Passives()->m_skills.Init(skills.data(), static_cast<uint32_t>(skills.size()));
        Passives()->MarkLoaded(nullptr, 0);
    }
    // Claims a record by writing its handle with generation 3; other fields keep what they held.
    // The troop is only the unit's link to its group: the group's member list stays as it was
    // until AddTroopUnit is called. The slot is not checked, so it must be below kArmyUnitSlots.
    ARMY_BTL_UNIT& Unit(uint32_t slot, uint32_t side, uint32_t troop = 0) {
        ARMY_BTL_UNIT& unit = data->unitTable.units[slot];
        unit.handle = ArmySlotHandle::Make(3, slot).value;
        unit.sideFlags = side;
        unit.group = troop;
        return unit;
    }

    // Belongs to the battle manager, not to the fixture; invalid once ReleaseArmyBattleData has
    // run.
    CArmyBattleData* data = nullptr;
    std::vector<ArmyPassiveSkillRecord> skills;
};

TEST_F(ArmyUnitAccessTest, LookupsAnswerOnlyTheStoredHandleBelowEachCapacity) {
    ARMY_BTL_UNIT& unit = Unit(5, 0x04);
    EXPECT_EQ(GetArmyUnit(*data, unit.handle), &unit);
    EXPECT_EQ(GetArmyUnit(*data, ArmySlotHandle::Make(4, 5).value), nullptr);  // another generation
    EXPECT_EQ(GetArmyUnit(*data, 0), nullptr);
    // kArmyUnitSlots is the first slot past the end, so this and the checks below pin the bounds
    // exactly; the soldier check at kArmySoldierSlots - 1 shows that the last valid slot still
    // answers.
    EXPECT_EQ(GetArmyUnit(*data, ArmySlotHandle::Make(3, kArmyUnitSlots).value), nullptr);
    EXPECT_EQ(GetArmySoldier(*data, ArmySlotHandle::Make(1, kArmySoldierSlots).value), nullptr);
    EXPECT_EQ(GetArmyTroop(*data, ArmySlotHandle::Make(1, kArmyGroupSlots).value), nullptr);
    EXPECT_EQ(GetArmyUnitSlot(*data, kArmyUnitSlots), nullptr);
    EXPECT_EQ(GetArmySoldierSlot(*data, kArmySoldierSlots - 1), &data->unitTable.soldiers[kArmySoldierSlots - 1]);
    EXPECT_EQ(GetArmyTroopSlot(*data, kArmyGroupSlots), nullptr);
    EXPECT_EQ(GetPendingUnitSlot(*data, kArmyPendingUnitCount), nullptr);
    EXPECT_EQ(GetUnitSoldier(*data, unit, kArmyUnitSoldiers), nullptr);
    // The counter goes from 0xFFFE to 0xFFFF and then to 1. Generation 0 is skipped because with
    // slot 0 it would make the handle 0, which stands for no record.
    uint16_t counter = 0xFFFE;
    EXPECT_EQ(NextArmyGeneration(counter), 0xFFFF);
    EXPECT_EQ(NextArmyGeneration(counter), 1);
    EXPECT_EQ(GetPlayerTroopHandle(), 0u);  // no troop in slot 0 yet
    // The first group added lands in slot 0, and that slot alone makes it the player's troop; the
    // id 7 plays no part.
    const uint32_t troop = AddArmyGroup(*data, 7, {}, 0.0f);
    EXPECT_EQ(GetPlayerTroopHandle(), troop);
}

// A walk of a unit's soldiers (the records resolved at the frame's start while no link changed,
// else each handle looked up) sees what looking up each handle sees, after every kind of change:
// a soldier released, its slot reused, a soldier joining, one released by the walk's own step,
// the unit's list emptied.
TEST_F(ArmyUnitAccessTest, AUnitsSoldierWalkSeesTheLiveHandlesAfterEveryChange) {
    ARMY_BTL_UNIT& unit = Unit(2, 0x04);
    ARMY_BTL_SOLDIER_SETUP setup;
    setup.unit = unit.handle;
    uint32_t made[4] = {};
    for (uint32_t& h : made) {
        h = CreateArmySoldier(*data, setup);
        ASSERT_NE(h, 0u);
        // Naming the unit in the setup does not put the soldier in the unit's list; this call
        // does. The reuse step below depends on the two being separate.
        AddUnitSoldier(unit, h);
    }
    // The four soldiers fill slots 0 to 3 and slot 4 stays empty, so a walk has to pass both a gap
    // and a dead handle without stopping.
    unit.soldiers[5] = ArmySlotHandle::Make(9, 40).value;  // a handle that was never live
    using Seen = std::vector<const ARMY_BTL_SOLDIER*>;
    const auto walked = [&] {
        Seen seen;
        ForEachArmyUnitSoldier(*data, unit, [&seen](ARMY_BTL_SOLDIER& s) { seen.push_back(&s); });
        return seen;
    };
    // The reference result: every handle is looked up afresh in list order. The vectors are
    // compared element by element, so the walk must match in order as well as in content.
    const auto lookedUp = [&] {
        Seen seen;
        for (const uint32_t h : unit.soldiers) {
            if (const ARMY_BTL_SOLDIER* s = GetArmySoldier(*data, h)) seen.push_back(s);
        }
        return seen;
    };
    EXPECT_EQ(walked(), lookedUp());  // never resolved
    EXPECT_EQ(walked().size(), 4u);
    // Resolving stamps the unit with the table's link epoch. While the two are equal, the walk may
    // use the resolved records.
    ResolveArmyUnitSoldiers(*data);
    EXPECT_EQ(unit.resolvedEpoch, data->unitTable.linkEpoch);
    EXPECT_EQ(walked(), lookedUp());

    ReleaseArmySoldier(*data, *GetArmySoldier(*data, made[1]));
    EXPECT_NE(unit.resolvedEpoch, data->unitTable.linkEpoch);
    EXPECT_EQ(walked(), lookedUp());
    EXPECT_EQ(walked().size(), 3u);

    // Resolved again so that the next change meets a fresh stamp. Without this the walk would
    // already be looking up handles, and the step would prove nothing about noticing the change.
    // The later steps do the same.
    ResolveArmyUnitSoldiers(*data);
    const uint32_t reused = CreateArmySoldier(*data, setup);  // the first free slot: the released one
    // The new soldier occupies the very record that made[1] named, under another generation. A
    // walk trusting the remembered record alone would wrongly show the newcomer as a member.
    ASSERT_EQ(ArmySlotHandle{reused}.Slot(), ArmySlotHandle{made[1]}.Slot());
    EXPECT_EQ(walked(), lookedUp());
    EXPECT_EQ(walked().size(), 3u);  // the old handle stays absent

    ResolveArmyUnitSoldiers(*data);
    AddUnitSoldier(unit, reused);
    EXPECT_EQ(walked(), lookedUp());
    EXPECT_EQ(walked().size(), 4u);

    ResolveArmyUnitSoldiers(*data);
    // Taken before the release and used only as an address to compare, since the record is free by
    // the time it is counted.
    const ARMY_BTL_SOLDIER* last = GetArmySoldier(*data, made[3]);
    Seen seen;
    ForEachArmyUnitSoldier(*data, unit, [&](ARMY_BTL_SOLDIER& s) {
        seen.push_back(&s);
        // Four soldiers are live here. The first step releases made[3], which the walk has not
        // reached yet, so three are seen: made[0], made[2] and the reused one. The walk must
        // therefore notice changes between steps, not just at its start.
        if (seen.size() == 1) ReleaseArmySoldier(*data, *GetArmySoldier(*data, made[3]));
    });
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), last), 0);
    EXPECT_EQ(walked(), lookedUp());

    ResolveArmyUnitSoldiers(*data);
    ReleaseArmyUnitSoldiers(*data, unit);
    EXPECT_TRUE(walked().empty());
}

// A reset slot is empty, with its actor references on whole soldiers and no map actor.
// The tables' storage is padded to a power of two and a handle's low bits pick the record: a slot
// that aliases a live record under the mask, a slot in the padding and handle 0 over slot 0 all
// stay absent, in each table.
TEST_F(ArmyUnitAccessTest, MaskedLookupsAnswerNoAliasPaddingOrZero) {
    ARMY_BTL_UNIT& unit0 = Unit(0, 0x04);
    ARMY_BTL_UNIT& unit7 = Unit(7, 0x04);
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[3];
    soldier.handle = ArmySlotHandle::Make(2, 3).value;
    ARMY_BTL_CHARA& chara = data->charas[9];
    chara.handle = ArmySlotHandle::Make(5, 9).value;
    // Each row gives one handle and what each of the three lookups must answer. A handle does not
    // tell its table, so the live records use slot and generation pairs that do not meet across
    // tables. For the aliases, 7 + 64 = 71 and 71 & 63 is 7, while 3 + 512 = 515 and 515 & 511 is
    // 3: the mask reaches the live record, and only comparing the whole handle rejects it.
    const struct {
        const char* what;
        uint32_t handle;
        const void* unit;
        const void* soldier;
        const void* chara;
    } cases[] = {
        {"live unit 0", unit0.handle, &unit0, nullptr, nullptr},
        {"live unit 7", unit7.handle, &unit7, nullptr, nullptr},
        {"live soldier 3", soldier.handle, nullptr, &soldier, nullptr},
        {"live chara 9", chara.handle, nullptr, nullptr, &chara},
        {"zero over a live slot 0", 0, nullptr, nullptr, nullptr},
        {"generation 0 of slot 7", 7, nullptr, nullptr, nullptr},
        {"unit 7 aliased by slot 7 + 64", ArmySlotHandle::Make(3, 7 + 64).value, nullptr, nullptr, nullptr},
        {"soldier 3 aliased by slot 3 + 512", ArmySlotHandle::Make(2, 3 + 512).value, nullptr, nullptr, nullptr},
        {"chara 9 aliased by slot 9 + 512", ArmySlotHandle::Make(5, 9 + 512).value, nullptr, nullptr, nullptr},
        {"unit padding slot", ArmySlotHandle::Make(3, kArmyUnitSlots + 3).value, nullptr, nullptr, nullptr},
        {"soldier padding slot", ArmySlotHandle::Make(2, kArmySoldierSlots + 3).value, nullptr, nullptr, nullptr},
        {"chara padding slot", ArmySlotHandle::Make(5, kArmyCharaSlots + 3).value, nullptr, nullptr, nullptr},
        {"the last slot bits", ArmySlotHandle::Make(3, 0xFFFF).value, nullptr, nullptr, nullptr},
        {"every bit", 0xFFFFFFFFu, nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetArmyUnit(*data, c.handle), c.unit);
        EXPECT_EQ(GetArmySoldier(*data, c.handle), c.soldier);
        EXPECT_EQ(FindArmyChara(*data, c.handle), c.chara);
    }
    // A free slot 0 stores 0, and 0 still finds nothing.
    unit0.handle = 0;
    data->unitTable.soldiers[0].handle = 0;
    // The stored and the requested handle are now both 0, so comparing them would succeed; zero
    // has to be refused separately.
    EXPECT_EQ(GetArmyUnit(*data, 0), nullptr);
    EXPECT_EQ(GetArmySoldier(*data, 0), nullptr);
    // The walks see the table's own records, not the padding.
    uint32_t walked = 0;
    // Adds one only for the record at unit 7's address, so a total of 1 means the walk met it
    // exactly once.
    for (ARMY_BTL_UNIT& u : data->unitTable.units) walked += &u == &unit7;
    EXPECT_EQ(walked, 1u);
    EXPECT_EQ(data->unitTable.units.end() - data->unitTable.units.begin(), static_cast<std::ptrdiff_t>(kArmyUnitSlots));
    EXPECT_EQ(data->unitTable.soldiers.end() - data->unitTable.soldiers.begin(),
              static_cast<std::ptrdiff_t>(kArmySoldierSlots));
    EXPECT_EQ(data->charas.end() - data->charas.begin(), static_cast<std::ptrdiff_t>(kArmyCharaSlots));
}

TEST_F(ArmyUnitAccessTest, AResetUnitIsEmptyWithWholeSoldierReferences) {
    ARMY_BTL_UNIT& unit = data->unitTable.units[3];
    unit.handle = ArmySlotHandle::Make(2, 3).value;
    unit.dead = 1;
    unit.target = ARMY_CMD_ACTOR_REF{7, 9, kArmyActorSoldier, 2};
    // Set away from its reset value of 8, so the check below cannot pass on a field the reset
    // skipped.
    unit.lastTarget.part = 0;
    unit.mapActor = 4;
    unit.soldiers[0] = 11;
    ResetArmyUnit(unit);
    EXPECT_EQ(unit.handle, 0u);
    EXPECT_EQ(unit.dead, 0);
    EXPECT_EQ(unit.soldiers[0], 0u);
    EXPECT_EQ(unit.target.handle, 0u);
    EXPECT_EQ(unit.target.kind, kArmyActorNone);
    // The part numbers return to 8 and mapActor to -1, so filling the record with zeros would not
    // be a correct reset.
    EXPECT_EQ(unit.target.part, 8u);
    EXPECT_EQ(unit.lastTarget.part, 8u);
    EXPECT_EQ(unit.partIndex, 8u);
    EXPECT_EQ(unit.mapActor, -1);
}

TEST_F(ArmyUnitAccessTest, MembershipFillsTheFirstFreeSlotAndRefusesAFull) {
    ARMY_BTL_TROOP& troop = *GetArmyTroop(*data, AddArmyGroup(*data, 7, {}, 0.0f));
    for (uint32_t i = 0; i < 4; ++i) EXPECT_TRUE(AddTroopUnit(troop, Unit(i, 1).handle));
    EXPECT_FALSE(AddTroopUnit(troop, Unit(9, 1).handle));
    EXPECT_EQ(troop.memberCount, 4);
    EXPECT_EQ(GetTroopUnit(*data, troop, 3), &data->unitTable.units[3]);
    EXPECT_EQ(GetTroopUnit(*data, troop, 4), nullptr);
    // Removal empties slot 1 and shifts nothing: members stand in slots 0, 2 and 3 with a count of
    // 3. memberCount is therefore no end index, and a loop over members must visit every slot.
    RemoveTroopUnit(troop, data->unitTable.units[1].handle);
    RemoveTroopUnit(troop, data->unitTable.units[9].handle);  // not a member: nothing
    EXPECT_EQ(troop.memberCount, 3);
    EXPECT_EQ(troop.members[1], 0u);
    EXPECT_TRUE(AddTroopUnit(troop, data->unitTable.units[9].handle));
    EXPECT_EQ(troop.members[1], data->unitTable.units[9].handle);

    ARMY_BTL_UNIT& unit = Unit(10, 4);
    // The handles 100 to 110 name no live soldier; adding only stores them. The ten slots take 100
    // to 109, and 110 is dropped.
    for (uint32_t i = 0; i < 11; ++i) AddUnitSoldier(unit, 100 + i);
    EXPECT_EQ(unit.soldiers[9], 109u);  // the eleventh found no slot

    // A zero handle is refused even with room left; the four entries after it fill the list, so a
    // fifth is refused too.
    EXPECT_FALSE(AddPendingUnit(*data, {0, 5, 1}));
    for (uint32_t i = 0; i < 4; ++i) EXPECT_TRUE(AddPendingUnit(*data, {20 + i, 5, 1}));
    EXPECT_FALSE(AddPendingUnit(*data, {30, 5, 1}));
    EXPECT_EQ(FindPendingUnit(*data, 22), &data->unitTable.pendingUnits[2]);
    // A kept unit is found by its first two values together: 4 with 9 matches, 4 with 8 does not.
    data->unitTable.kept[1] = {4, 9, 50.0f, 0};
    EXPECT_EQ(FindKeptUnit(*data, 4, 9), &data->unitTable.kept[1]);
    EXPECT_EQ(FindKeptUnit(*data, 4, 8), nullptr);
}

TEST_F(ArmyUnitAccessTest, SoldierStepsFollowTheHitPointsInTenths) {
    struct Case {
        float hp, maxHp;
        uint8_t steps;
    };
    // Steps are the tenths of the maximum, rounded up and held to 0 to 10. 10.5 of 100 is 1.05
    // tenths and gives 2, 0.01 still gives 1, so a unit with hit points left keeps a step, and 150
    // of 100 stops at 10. A maximum of 0 gives 0 instead of dividing.
    for (const Case c : {Case{100, 100, 10}, Case{10, 100, 1}, Case{0.01f, 100, 1}, Case{10.5f, 100, 2},
                         Case{0, 100, 0}, Case{-3, 100, 0}, Case{5, 0, 0}, Case{150, 100, 10}}) {
        ARMY_BTL_UNIT unit;
        unit.hp = c.hp;
        unit.maxHp = c.maxHp;
        EXPECT_EQ(CalcSoldierSteps(unit), c.steps) << c.hp << "/" << c.maxHp;
    }
    ARMY_BTL_UNIT unit;
    unit.hp = 30.0f;
    unit.maxHp = 120.0f;
    EXPECT_FLOAT_EQ(GetUnitHpRate(unit), 25.0f);
    unit.maxHp = 0.0f;
    EXPECT_EQ(GetUnitHpRate(unit), 0.0f);
    unit.attack = 3.0f;
    unit.defence = 4.0f;
    unit.maxHp = 100.5f;
    // The sum is 170.5, and the fraction is dropped.
    EXPECT_EQ(CalcUnitWarPotential(unit), 170u);  // (3 + 4) x 10 + 100.5
    // Now (-100 + 4) x 10 + 100.5 is -859.5. It must be held at 0 before the conversion, as
    // turning a negative float into an unsigned integer is undefined.
    unit.attack = -100.0f;
    EXPECT_EQ(CalcUnitWarPotential(unit), 0u);  // never below 0
}

TEST_F(ArmyUnitAccessTest, StatsByLevelKeepTheSinglePrecisionOrderAndNeverGoBelowZero) {
    struct Case {
        int32_t v1, v99;
        uint8_t level;
        uint32_t value;
    };
    // The value runs in a straight line from level 1 to level 99, 98 steps apart: 10 + 100 x 49 /
    // 98 = 60 at level 50. For 0 to 221 at level 99 the exact answer is 221, but single precision
    // lands just below it and the cut gives 220, so reordering the arithmetic or using doubles can
    // change results.
    for (const Case c : {Case{10, 110, 1, 10}, Case{10, 110, 50, 60}, Case{10, 110, 99, 110}, Case{0, 221, 99, 220},
                         Case{50, 10, 99, 10}, Case{5, -300, 99, 0}}) {
        EXPECT_EQ(ArmyLevelValue(c.v1, c.v99, c.level), c.value) << c.v1 << ".." << c.v99 << " at " << int(c.level);
    }
    ARMY_BTL_UNIT& unit = Unit(9, 0x04);
    unit.baseLevel = 50;
    unit.hasArmyParams = 1;
    // Attack and defence at level 1 come first, then both at level 99: attack runs from 10 to 110
    // and defence from 20 to 120, giving 60 and 70 at level 50.
    unit.armyParams = {10, 20, 110, 120, 300.0f, 0};
    unit.hp = 42.0f;
    CalcArmyUnitStats(*data, unit);
    EXPECT_EQ(unit.level, 50);  // not hard mode
    EXPECT_EQ(unit.attack, 60.0f);
    EXPECT_EQ(unit.defence, 70.0f);
    EXPECT_EQ(unit.hp, 42.0f);  // hit points untouched without a party link
}

TEST_F(ArmyUnitAccessTest, AVoiceOfKindZeroWinsAndIsPlayedOnceAFrame) {
    ARMY_BTL_UNIT& unit = Unit(9, 0x04);
    RequestUnitVoice(unit, 0);
    RequestUnitVoice(unit, 1);
    EXPECT_EQ(unit.voiceKind, 0);
    // Clears the pending request by hand while voiceKind still reads 0. The next request for kind
    // 1 must get through, so kind 0 blocks others only while it is pending.
    unit.voiceRequest = 0;
    RequestUnitVoice(unit, 1);
    RequestUnitVoice(unit, 2);
    EXPECT_EQ(unit.voiceKind, 2);  // a pending kind other than 0 gives way
    RequestUnitVoice(unit, 0);
    EXPECT_EQ(unit.voiceKind, 0);
    PlayUnitVoices(*data);
    EXPECT_EQ(unit.voiceRequest, 0);
    ARMY_BTL_UNIT& down = Unit(10, 0x04);
    down.dead = 1;
    RequestUnitVoice(down, 1);
    PlayUnitVoices(*data);
    EXPECT_EQ(down.voiceRequest, 1);  // a defeated unit keeps its request unplayed
}

TEST_F(ArmyUnitAccessTest, PassiveValuesByScopeAndCombineMode) {
    constexpr uint32_t kOwn = 0x10, kAdd = 0x20, kLarger = 0x30, kYes = 0x40, kMissing = 0x50;
    // id, #2, #8, scope, mode, columns
    InstallPassives({{kOwn, 0, 0, 0, 0, 4.0f, 5.0f, 6.0f},
                     {kAdd, 0, 0, 1, 0, 5.0f, 0.0f, 0.0f},
                     {kLarger, 0, 0, 1, 2, 0.0f, 0.0f, 0.0f},
                     {kYes, 0, 0, 2, 0, 0.0f, 0.0f, 0.0f}});
    const ArmyPassiveSkillRecord& own = skills[0];
    const ArmyPassiveSkillRecord& add = skills[1];
    // Copies with the same id but their own values, while the table's record holds 0. The 5
    // expected later can thus come only from the record a unit points to.
    ArmyPassiveSkillRecord larger5 = skills[2], larger3 = skills[2];
    larger5.value5 = 5.0f;
    larger3.value5 = 3.0f;
    // An enemy troop of two members, the player's four slots in another troop.
    const uint32_t troop = AddArmyGroup(*data, 7, {}, 0.0f);
    const uint32_t other = AddArmyGroup(*data, 8, {}, 0.0f);
    ARMY_BTL_UNIT& e1 = Unit(10, 0x04, other);
    ARMY_BTL_UNIT& e2 = Unit(11, 0x04, other);
    AddTroopUnit(*GetArmyTroop(*data, other), e1.handle);
    AddTroopUnit(*GetArmyTroop(*data, other), e2.handle);
    ARMY_BTL_UNIT& p1 = Unit(0, 0x01, troop);
    ARMY_BTL_UNIT& p2 = Unit(1, 0x01, troop);
    // Slots 0 and 2 are used and slot 1 stays empty, so the search has to step over a gap. Neither
    // unit joins the troop's member list; for the player's side these slots decide who counts.
    data->m_playerUnit[0] = p1.handle;
    data->m_playerUnit[2] = p2.handle;
    float value = -1.0f;

    e1.passive = &own;
    // Column 1 picks the second of 4, 5 and 6. Columns run from 0 to 2, so 3 fails below.
    EXPECT_TRUE(GetArmyPassiveValue(*data, &value, e1.handle, kOwn, 1, false));
    EXPECT_EQ(value, 5.0f);
    EXPECT_FALSE(GetArmyPassiveValue(*data, &value, e1.handle, kOwn, 3, false));
    e1.dead = 1;
    EXPECT_FALSE(GetArmyPassiveValue(*data, &value, e1.handle, kOwn, 0, false));
    // The last argument lets a defeated unit's own passive still count.
    EXPECT_TRUE(GetArmyPassiveValue(*data, &value, e1.handle, kOwn, 0, true));
    e1.dead = 0;

    e1.passive = &add;
    e2.passive = &add;
    EXPECT_TRUE(GetArmyPassiveValue(*data, &value, e1.handle, kAdd, 0, false));
    EXPECT_EQ(value, 10.0f);  // the enemy troop's two members
    p1.passive = &add;
    EXPECT_TRUE(GetArmyPassiveValue(*data, &value, p1.handle, kAdd, 0, false));
    EXPECT_EQ(value, 5.0f);  // the player's slots, not the enemy troop
    EXPECT_EQ(GetTroopPassive(*data, other, kAdd), 10.0f);

    e1.passive = &larger5;
    e2.passive = &larger3;
    // Asked through e2, whose own value is 3, the answer is 5 from its troop mate: this mode takes
    // the larger value, not the sum of 8.
    EXPECT_TRUE(GetArmyPassiveValue(*data, &value, e2.handle, kLarger, 0, false));
    EXPECT_EQ(value, 5.0f);

    value = 7.0f;
    // No unit here carries kYes, so its record in the table is enough for a yes. kMissing has no
    // record and fails, as does id 0, and both leave the caller's 7 in place.
    EXPECT_TRUE(GetArmyPassiveValue(*data, &value, e1.handle, kYes, 0, false));
    EXPECT_EQ(value, 7.0f);  // a "yes" skill leaves the caller's value
    EXPECT_FALSE(GetArmyPassiveValue(*data, &value, e1.handle, kMissing, 0, false));
    EXPECT_FALSE(GetArmyPassiveValue(*data, &value, e1.handle, 0, 0, false));
    EXPECT_EQ(value, 7.0f);
}

}  // namespace
}  // namespace vesk
