// Building a generated army group: a unit for each troop member whose character has its army
// records (with its soldiers and their figures, entering with the summon action when asked), a
// kept unit of the same generation coming back as it left, the troop records that build nothing,
// and the group's release telling its generation entry.
#include "game/army/army_generate.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/army_global_param.h"
#include "game/army/army_groups.h"
#include "game/army/units/army_player_units.h"
#include "game/army/army_mission_groups.h"
#include "game/army/army_passive.h"
#include "game/army/army_statuses.h"
#include "game/army/units/army_troops.h"
#include "game/army/units/army_unit_damage.h"
#include "game/army/units/army_units.h"
#include "game/data/army/army_ai_data.h"
#include "game/data/army/army_config.h"
#include "game/data/army/army_mission_enemy.h"
#include "game/data/army/army_common_info.h"
#include "game/data/army/army_mission_info.h"
#include "game/data/army/army_passive_skill.h"
#include "game/data/chara/chara_tables.h"
#include "game/save/flags/flag_queries.h"
#include "game/data/events/trigger_config.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/army_ai_table.h"
#include "tests/support/army_fight.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr uint32_t kGenMember = 0x3402;  // a character with its army records
constexpr uint32_t kGenPlain = 0x3403;  // one without them
constexpr uint32_t kGenLook = 0x3404;
constexpr uint32_t kGenUnitId = 0x71;
// The AI configuration the test's variants name; every troop needs one of the AI table.
constexpr const char* kGenAiName = "ai_gen";
constexpr uint32_t kGenAi = varo::ConstCrc32("ai_gen");

// Troop records by id: 1 a led troop (kind 2) of the plain character and the army one, 2 a
// single unit of the army character, 3 a troop without members, 4 a single-unit troop of two, 5 a
// led troop of the plain character alone.
class ArmyGenerateBuildTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        missionRows.push_back(TriggerRow{kArmyTriggerGenerationUsedUp, 0, 1, 0, 0, 0, nullptr});
        Missions().m_rows.Init(missionRows.data(), static_cast<uint32_t>(missionRows.size()));
        Missions().MarkLoaded(nullptr, 0);
        army.value1 = static_cast<int32_t>(kGenMember);
        army.value3 = kArmyUnitSword;
        army.value4 = static_cast<int32_t>(kGenLook);
        armyChara.charaId = kGenMember;
        armyChara.level1[0] = 200;
        armyChara.level99[0] = 200;
        ArmyCharas().m_charas[GDSArmyBattleCharaParam::kEnemy].Init(&armyChara, 1);
        ArmyCharas().MarkLoaded(nullptr, 0);
        look.charaId = kGenLook;
        Bases().m_records.Init(&look, 1);
        Bases().MarkLoaded(nullptr, 0);
        CHARA_PARAM_INFO member{};
        member.paramId = kGenMember;
        member.charaBaseId = kGenLook;
        member.armyBattleParams = &army;
        CHARA_PARAM_INFO plain{};
        plain.paramId = kGenPlain;
        plain.charaBaseId = kGenLook;
        root.SetCharaParams({member, plain});
        ledMembers[0] = ArmyGroupData{kGenPlain, 0x70, 0.0f, 1.0f, 3};
        ledMembers[1] = ArmyGroupData{kGenMember, kGenUnitId, 0.0f, 1.0f, 5};
        pairMembers[0] = pairMembers[1] = ledMembers[1];
        troops[0] = ArmyGroupRecord{1, 0, 0, 2, ledMembers, 2};
        troops[1] = ArmyGroupRecord{2, 0, 0, 1, &ledMembers[1], 1};
        troops[2] = ArmyGroupRecord{3, 0, 0, 1, nullptr, 0};
        troops[3] = ArmyGroupRecord{4, 0, 0, 1, pairMembers, 2};
        troops[4] = ArmyGroupRecord{5, 0, 0, 2, ledMembers, 1};
        Enemies().m_groups.Init(troops, 5);
        Enemies().MarkLoaded(nullptr, 0);
        aiConfigs = std::make_unique<test::ArmyAiConfigScope>(root.Root(),
                                                              std::initializer_list<uint32_t>{kGenAi, "army_ai_in_fighter_01"_h});
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        test::StartArmyFight(*data);
    }
    void TearDown() override {
        ReleaseArmyBattleData();
        aiConfigs.reset();
        Enemies().ClearLists();
        Enemies().ClearLoaded();
        root.SetCharaParams({});
        Bases().m_records.Clear();
        Bases().ClearLoaded();
        ArmyCharas().m_charas[GDSArmyBattleCharaParam::kEnemy].Clear();
        ArmyCharas().ClearLoaded();
        Missions().m_rows.Clear();
        Missions().ClearLoaded();
        FieldWorldFixture::TearDown();
    }
    GDSTriggerConfig& Missions() {
        return *root.Root().GetTable<GDSTriggerConfig>(GameDataSlot::ArmyBattleMissionTriggerConfig);
    }
    GDSArmyBattleMissionEnemyInfo& Enemies() {
        return *root.Root().GetTable<GDSArmyBattleMissionEnemyInfo>(GameDataSlot::ArmyBattleMissionEnemyConfig);
    }
    GDSArmyBattleCharaParam& ArmyCharas() {
        return *root.Root().GetTable<GDSArmyBattleCharaParam>(GameDataSlot::ArmyBattleCharaParam);
    }
    GDSCharaBase& Bases() { return *root.Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase); }

    // A request of the enemy's side for the troop, through a variant naming it.
    ARMY_BTL_GENERATE_REQUEST Request(uint32_t genId, uint32_t troopId) {
        variant.troopId = troopId;
        variant.pathName = kGenAiName;
        ARMY_BTL_GENERATE_REQUEST request;
        request.aiName = kGenAi;
        request.genId = genId;
        request.flags = 0x04;
        request.position = {1.0f, 0.0f, 2.0f};
        request.yaw = 0.5f;
        request.variant = &variant;
        return request;
    }
    const ArmyAiRecord* FindArmyAiConfig(uint32_t id) {
        return root.Root().GetTable<GDSArmyBattleAiData>(GameDataSlot::ArmyBattleAiConfig)->FindArmyAi(id);
    }
    uint32_t SoldierCount(const ARMY_BTL_UNIT& unit) {
        uint32_t count = 0;
        for (uint32_t handle : unit.soldiers) count += GetArmySoldier(*data, handle) != nullptr ? 1u : 0u;
        return count;
    }

    std::vector<TriggerRow> missionRows;
    ArmyParamRecord army{};
    BattleParamRecord armyChara{};
    CHARA_BASE_INFO look{};
    ArmyGroupData ledMembers[2] = {};
    ArmyGroupData pairMembers[2] = {};
    ArmyGroupRecord troops[5] = {};
    ArmyGenerateGroup variant{};
    std::unique_ptr<test::ArmyAiConfigScope> aiConfigs;
    CArmyBattleData* data = nullptr;
};

TEST_F(ArmyGenerateBuildTest, EachMemberWithArmyRecordsBecomesAUnitWithItsSoldiersAndFigures) {
    ARMY_BTL_GENERATE_REQUEST request = Request(0x31, 1);
    request.summon = 1;
    request.marker = 1;
    ASSERT_TRUE(GenerateArmyGroup(*data, request));
    const ARMY_BTL_GROUP* group = FindArmyTroopById(*data, 0x31);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->kind, 2);
    EXPECT_EQ(group->objectiveMarker, 1);
    EXPECT_EQ(group->aiRecord, FindArmyAiConfig(kGenAi));
    EXPECT_EQ(group->side, 0x04);
    // The plain member has no unit; the army character's is the group's only one.
    EXPECT_EQ(group->memberCount, 1);
    const ARMY_BTL_UNIT* unit = GetArmyUnit(*data, group->members[0]);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->group, group->handle);
    EXPECT_EQ(unit->sideFlags, 0x04u);
    EXPECT_EQ(unit->missionId, kGenUnitId);
    EXPECT_EQ(unit->baseLevel, 5);
    EXPECT_EQ(unit->type, kArmyUnitSword);
    EXPECT_GE(ArmySlotHandle{unit->handle}.Slot(), 8u);  // the first eight are the player's
    EXPECT_EQ(unit->position.x, 1.0f);
    EXPECT_EQ(unit->position.z, 2.0f);
    EXPECT_EQ(group->maxHpSum, unit->maxHp);
    // The led troop's own leader: a soldier of no unit, played by a figure of the first member
    // with army records (its look) at the group's place.
    EXPECT_EQ(group->leaderCharaId, kGenMember);
    const ARMY_BTL_SOLDIER* head = GetArmySoldier(*data, group->leaderSoldier);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->unit, 0u);
    EXPECT_EQ(head->group, group->handle);
    const ARMY_BTL_CHARA* headFigure = FindArmyChara(*data, head->chara);
    ASSERT_NE(headFigure, nullptr);
    EXPECT_EQ(headFigure->charaId, kGenLook);
    EXPECT_EQ(headFigure->owner, head->handle);
    EXPECT_FLOAT_EQ(GetArmyCharaPos(*headFigure).x, 1.0f);
    EXPECT_FLOAT_EQ(GetArmyCharaPos(*headFigure).z, 2.0f);
    // Its soldiers, the first leading the unit, each played by a figure of the group's side that
    // enters with the summon action.
    ASSERT_GT(unit->soldierSteps, 0);
    EXPECT_EQ(SoldierCount(*unit), unit->soldierSteps);
    const ARMY_BTL_SOLDIER* leader = GetArmySoldier(*data, unit->soldiers[0]);
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->leader, 1);
    EXPECT_NE(leader->handle, head->handle);
    for (uint32_t i = 0; i < unit->soldierSteps; ++i) {
        const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(*data, unit->soldiers[i]);
        ASSERT_NE(soldier, nullptr) << i;
        const ARMY_BTL_CHARA* figure = FindArmyChara(*data, soldier->chara);
        ASSERT_NE(figure, nullptr) << i;
        EXPECT_EQ(figure->owner, soldier->handle);
        EXPECT_EQ(figure->baseFlags, 0x04u);
        EXPECT_EQ(figure->startAction, static_cast<uint32_t>("召喚"_h));
    }
    // Its units gone, the led troop goes and its leader falls with it.
    const uint32_t headChara = head->chara;
    data->unitTable.running = 1;
    UpdateArmyTroops(*data, 0.1f);
    DestroyArmyGroup(*data, 0x31, 4);
    for (int i = 0; i < 3; ++i) UpdateArmyTroops(*data, 0.1f);
    EXPECT_EQ(FindArmyTroopById(*data, 0x31), nullptr);
    ASSERT_NE(FindArmyChara(*data, headChara), nullptr);
    EXPECT_EQ(FindArmyChara(*data, headChara)->actionState, kArmyCharaBlownAway);
}

// A troop released outright (a script's release, not a defeat in the fight) takes everyone still
// in it along: its leader and its units, with their soldiers and figures; nothing is left standing
// on the field with no troop to step it. With the troop's keep flag its unit waits in a kept entry.
// A troop asked to load its units' AI scripts gives each unit the script slot of its base name;
// a base without a name has no script and takes none.
TEST_F(ArmyGenerateBuildTest, AUnitsScriptSlotFollowsItsBaseName) {
    for (const char* name : {"gen_raider", ""}) {
        SCOPED_TRACE(name);
        look.nameString = name;
        ARMY_BTL_GENERATE_REQUEST request = Request(name[0] != '\0' ? 0x38 : 0x39, 2);
        request.flags |= kArmyRequestLoadScripts;
        ASSERT_TRUE(GenerateArmyGroup(*data, request));
        const ARMY_BTL_GROUP* troop = FindArmyTroopById(*data, request.genId);
        ASSERT_NE(troop, nullptr);
        const ARMY_BTL_UNIT* unit = GetArmyUnit(*data, troop->members[0]);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->scriptSlot != 0, name[0] != '\0');
    }
    look.nameString = nullptr;
}

// A group carrying the rebuild byte hands it to each unit built into it from then on.
TEST_F(ArmyGenerateBuildTest, AUnitBuiltIntoARebuildGroupCarriesTheRebuildByte) {
    ASSERT_TRUE(GenerateArmyGroup(*data, Request(0x3A, 1)));
    ARMY_BTL_GROUP* troop = FindArmyTroopById(*data, 0x3A);
    ASSERT_NE(troop, nullptr);
    EXPECT_FALSE(IsArmyGroupRebuild(*troop));
    const ARMY_BTL_UNIT* first = GetArmyUnit(*data, troop->members[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->rebuild, 0);
    SetArmyGroupRebuild(*troop, true);
    EXPECT_TRUE(IsArmyGroupRebuild(*troop));
    ARMY_MEMBER_UNIT member;
    member.charaParamId = kGenMember;
    const ARMY_BTL_UNIT* later = CreateArmyMemberUnit(*data, *troop, member);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->rebuild, 1);
    EXPECT_EQ(first->rebuild, 0);  // a unit already in it keeps its own
    SetArmyGroupRebuild(*troop, false);
    EXPECT_FALSE(IsArmyGroupRebuild(*troop));
    const ARMY_BTL_UNIT* plain = CreateArmyMemberUnit(*data, *troop, member);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->rebuild, 0);
}

// A unit made from a character's army records takes the passive skill of its army parameter
// record: the skill's record when the passive table holds it (its values then count for the
// unit), none when the table lacks it or the record names none.
TEST_F(ArmyGenerateBuildTest, AMemberUnitTakesThePassiveSkillOfItsArmyParameterRecord) {
    constexpr uint32_t kGuard = "gen_passive_guard"_h;
    ArmyPassiveSkillRecord guard{};
    guard.id = kGuard;
    guard.value5 = 0.25f;
    auto* passives = root.Root().GetTable<GDSArmyBattlePassiveSkillInfo>(GameDataSlot::ArmyBattlePassiveSkillConfig);
    ASSERT_NE(passives, nullptr);
    passives->m_skills.Init(&guard, 1);
    passives->MarkLoaded(nullptr, 0);
    ASSERT_TRUE(GenerateArmyGroup(*data, Request(0x3B, 1)));
    const ARMY_BTL_GROUP* troop = FindArmyTroopById(*data, 0x3B);
    ASSERT_NE(troop, nullptr);
    ARMY_MEMBER_UNIT member;
    member.charaParamId = kGenMember;
    const struct {
        uint32_t passive;
        bool found;
    } cases[] = {{kGuard, true}, {"gen_passive_missing"_h, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.passive);
        army.passiveSkill = c.passive;
        const ARMY_BTL_UNIT* unit = CreateArmyMemberUnit(*data, *troop, member);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->armyParams.passiveSkill, c.passive);
        EXPECT_EQ(unit->passive, c.found ? &guard : nullptr);
        float value = 0.0f;
        EXPECT_EQ(GetArmyOwnPassiveValue(*data, &value, unit->handle, kGuard, 0, false), c.found);
        EXPECT_FLOAT_EQ(value, c.found ? 0.25f : 0.0f);
    }
    army.passiveSkill = 0;
    passives->m_skills.Clear();
    passives->ClearLoaded();
}

TEST_F(ArmyGenerateBuildTest, AReleasedTroopTakesItsLeaderAndItsUnitsWithIt) {
    auto used = [&] {
        uint32_t n = 0;
        for (const ARMY_BTL_UNIT& unit : data->unitTable.units) n += unit.handle != 0 ? 1u : 0u;
        for (const ARMY_BTL_SOLDIER& soldier : data->unitTable.soldiers) n += soldier.handle != 0 ? 1u : 0u;
        for (const ARMY_BTL_CHARA& chara : data->charas) n += chara.handle != 0 ? 1u : 0u;
        return n;
    };
    const uint32_t before = used();
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        ASSERT_TRUE(GenerateArmyGroup(*data, Request(0x35, 1)));
        ARMY_BTL_GROUP* group = FindArmyTroopById(*data, 0x35);
        ASSERT_NE(group, nullptr);
        group->keepUnits = keep ? 1 : 0;
        const ARMY_BTL_UNIT* unit = GetArmyUnit(*data, group->members[0]);
        ASSERT_NE(unit, nullptr);
        const uint32_t unitHandle = unit->handle;
        const uint32_t soldier = unit->soldiers[0];
        const uint32_t figure = GetArmySoldier(*data, soldier)->chara;
        const uint32_t leader = group->leaderSoldier;
        const uint32_t leaderFigure = GetArmySoldier(*data, leader)->chara;
        ASSERT_GT(used(), before + 2);
        ReleaseArmyTroop(*data, *group);
        EXPECT_EQ(GetArmyUnit(*data, unitHandle), nullptr);
        EXPECT_EQ(GetArmySoldier(*data, soldier), nullptr);
        EXPECT_EQ(FindArmyChara(*data, figure), nullptr);
        EXPECT_EQ(GetArmySoldier(*data, leader), nullptr);
        EXPECT_EQ(FindArmyChara(*data, leaderFigure), nullptr);
        EXPECT_EQ(used(), before);
        EXPECT_EQ(data->unitTable.kept[0].unitId, keep ? kGenUnitId : 0u);
    }
}

// A troop a base sends is tied to the base in the link list; when the base is switched off its
// troops go with it, once. A troop of an entry without a base, or of another gimmick, is not tied.
TEST_F(ArmyGenerateBuildTest, ATroopABaseSentGoesWhenTheBaseIsSwitchedOff) {
    ARMY_BTL_GIMMICK& base = data->gimmicks.records[3];
    base.handle = ArmySlotHandle::Make(1, 3).value;
    base.id = "gim_base"_h;
    base.kind = kArmyGimmickBase;
    data->gimmicks.highWater = 4;
    data->gimmicks.running = 1;
    ARMY_BTL_GENERATE_INFO* entry = data->generations.Add();
    ASSERT_NE(entry, nullptr);
    entry->genId = 0x36;
    entry->owner = base.handle;
    entry->state = kArmyGenerateDone;
    ARMY_BTL_GENERATE_REQUEST request = Request(0x36, 2);
    request.entryKey = entry->key;
    ASSERT_TRUE(GenerateArmyGroup(*data, request));
    ASSERT_TRUE(GenerateArmyGroup(*data, Request(0x37, 2)));  // no entry: not tied
    ARMY_BTL_GROUP* sent = FindArmyTroopById(*data, 0x36);
    ASSERT_NE(sent, nullptr);
    ASSERT_NE(sent->linkEntry, 0);
    EXPECT_EQ(FindArmyTroopById(*data, 0x37)->linkEntry, 0);
    const uint32_t unit = sent->members[0];
    ReleaseArmyBaseLinks(*data, "other_base"_h);
    ASSERT_NE(FindArmyTroopById(*data, 0x36), nullptr);

    base.baseDeactivated = 1;
    UpdateArmyGimmicks(*data, 1.0f / 60.0f);
    EXPECT_EQ(base.linksReleased, 1);
    EXPECT_EQ(FindArmyTroopById(*data, 0x36), nullptr);
    EXPECT_EQ(GetArmyUnit(*data, unit), nullptr);
    EXPECT_NE(FindArmyTroopById(*data, 0x37), nullptr);
    for (const auto& link : data->baseLinks) EXPECT_EQ(link.baseId, 0u);
}

// A character-led troop sent with the announce flag marks its entry so that the force's end is
// announced too; the entry counts as done once it is past waiting.
TEST_F(ArmyGenerateBuildTest, AnAnnouncedTroopMarksItsEntryAndAnEntryIsDoneOncePastWaiting) {
    ARMY_BTL_GENERATE_INFO* entry = data->generations.Add();
    ASSERT_NE(entry, nullptr);
    entry->genId = 0x39;
    ARMY_BTL_GENERATE_REQUEST request = Request(0x39, 1);
    request.entryKey = entry->key;
    request.flags = 0;
    ASSERT_TRUE(GenerateArmyGroup(*data, request));
    EXPECT_EQ(entry->announce, 0);
    ReleaseArmyTroop(*data, *FindArmyTroopById(*data, 0x39));
    request.flags = kArmyRequestAnnounceGroup;
    ASSERT_TRUE(GenerateArmyGroup(*data, request));
    EXPECT_EQ(entry->announce, 1);
    for (const uint8_t state : {kArmyGenerateIdle, kArmyGenerateTimer, kArmyGenerateNow, kArmyGenerateDone}) {
        entry->state = state;
        EXPECT_EQ(IsArmyGenerateDone(*data, 0x39), state >= kArmyGenerateNow) << int{state};
    }
    EXPECT_FALSE(IsArmyGenerateDone(*data, 0x3A));
}

// Slot 0 is the player's own group's. An enemy group generated while the player has none (a party
// without army members) keeps off it, so the player's group still finds it free later; a second
// player's group is not made.
TEST_F(ArmyGenerateBuildTest, NoGroupButThePlayersTakesSlotZero) {
    ASSERT_TRUE(GenerateArmyGroup(*data, Request(0x36, 2)));
    const ARMY_BTL_GROUP* enemy = FindArmyTroopById(*data, 0x36);
    ASSERT_NE(enemy, nullptr);
    EXPECT_NE(enemy, &data->groups[0]);
    EXPECT_EQ(data->groups[0].handle, 0u);
    ARMY_BTL_GENERATE_REQUEST player;
    player.genId = 0x37;
    player.flags = kArmySideBitPlayerGroup;
    ASSERT_TRUE(GenerateArmyGroup(*data, player));
    EXPECT_EQ(data->groups[0].groupId, 0x37u);
    EXPECT_EQ(data->groups[0].side, kArmyGroupPlayer);
    player.genId = 0x38;
    EXPECT_FALSE(GenerateArmyGroup(*data, player));
    EXPECT_EQ(FindArmyTroopById(*data, 0x38), nullptr);
    // A troop made for another side keeps off it too.
    ReleaseArmyTroop(*data, data->groups[0]);
    ARMY_BTL_TROOP_SETUP setup;
    setup.troopId = 0x39;
    setup.flags = 0x04;
    setup.aiConfigId = kGenAi;
    const uint32_t troop = CreateArmyTroop(*data, setup);
    ASSERT_NE(troop, 0u);
    EXPECT_NE(ArmySlotHandle{troop}.Slot(), 0u);
}

// A unit of the generation kept when it left comes back with its hit points (and so its soldiers)
// and its status record, and the kept entry is emptied.
TEST_F(ArmyGenerateBuildTest, AKeptUnitOfTheSameGenerationComesBackAsItLeft) {
    const uint32_t record = CreateUnitStatus(data->statuses, 0x999);
    ASSERT_NE(record, 0u);
    data->unitTable.kept[2] = ARMY_BTL_KEPT_UNIT{0x32, kGenUnitId, 50.0f, record};
    ASSERT_TRUE(GenerateArmyGroup(*data, Request(0x32, 2)));
    const ARMY_BTL_GROUP* group = FindArmyTroopById(*data, 0x32);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->kind, 1);
    const ARMY_BTL_UNIT* unit = GetArmyUnit(*data, group->members[0]);
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(unit->maxHp, 200.0f);
    EXPECT_EQ(unit->hp, 50.0f);
    EXPECT_EQ(unit->soldierSteps, 3);  // ceil(10 x 50 / 200)
    EXPECT_EQ(SoldierCount(*unit), 3u);
    EXPECT_EQ(unit->statusRecord, record);
    EXPECT_EQ(GetUnitStatus(data->statuses, record)->owner, unit->handle);
    EXPECT_EQ(data->unitTable.kept[2].unitId, 0u);
    EXPECT_EQ(data->unitTable.kept[2].troopId, 0u);
}

TEST_F(ArmyGenerateBuildTest, ATroopRecordThatCannotBeBuiltMakesNoGroup) {
    struct Case {
        uint32_t troopId;
        uint32_t aiName;
        bool built;
        const char* what;
    };
    const Case cases[] = {
        {2, kGenAi, true, "a single unit of one member"},
        {9, kGenAi, false, "no such troop record"},
        {3, kGenAi, false, "a troop without members"},
        {4, kGenAi, false, "a single-unit troop of two members"},
        {5, kGenAi, false, "a led troop with no member to lead it"},
        {2, "ai_unknown"_h, false, "an AI configuration the table does not have"},
        {2, 0, false, "a variant that names no AI configuration"},
    };
    uint32_t genId = 0x40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++genId;
        ARMY_BTL_GENERATE_REQUEST request = Request(genId, c.troopId);
        request.aiName = c.aiName;
        const uint32_t unitsBefore = data->unitTable.unitGeneration;
        EXPECT_EQ(GenerateArmyGroup(*data, request), c.built);
        EXPECT_EQ(FindArmyTroopById(*data, genId) != nullptr, c.built);
        if (!c.built) EXPECT_EQ(data->unitTable.unitGeneration, unitsBefore);  // no unit was made either
    }
    // A request with neither a variant nor a direct unit has nothing to build.
    ARMY_BTL_GENERATE_REQUEST empty = Request(0x50, 2);
    empty.variant = nullptr;
    EXPECT_FALSE(GenerateArmyGroup(*data, empty));
    // A direct request builds its one unit in a group of kind 0.
    empty.unitId = kGenMember;
    ASSERT_TRUE(GenerateArmyGroup(*data, empty));
    const ARMY_BTL_GROUP* direct = FindArmyTroopById(*data, 0x50);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->kind, 0);
    EXPECT_NE(GetArmyUnit(*data, direct->members[0]), nullptr);
}

// The player's own group is led by the player's character: a soldier of no unit whose figure
// ("cp00010", of the player's side) stands at the group's place, over four unit slots; its entry
// takes the character. Without a soldier slot for that leader nobody would steer the group: no
// group, and slot 0 is free again.
TEST_F(ArmyGenerateBuildTest, ThePlayersGroupIsLedByThePlayersOwnCharacter) {
    data->m_playerStart.set = 1;
    data->m_playerStart.position = {3.0f, 0.0f, -2.0f};
    data->m_playerStart.yaw = 0.25f;
    ARMY_GENERATE_ADD add;
    add.id = 0x70;
    add.unitId = 1;
    ASSERT_TRUE(AddArmyGenerate(*data, add));
    ARMY_BTL_GENERATE_REQUEST request;
    request.genId = 0x70;
    request.entryKey = FindArmyGenerate(*data, 0x70)->key;
    request.flags = kArmySideBitPlayerGroup;
    ASSERT_TRUE(GenerateArmyGroup(*data, request));
    const ARMY_BTL_GROUP& group = data->groups[0];
    ASSERT_NE(group.handle, 0u);
    EXPECT_EQ(group.kind, 2);
    EXPECT_EQ(group.side, kArmyGroupPlayer);
    EXPECT_EQ(group.leaderCharaId, "cp00010"_h);
    EXPECT_FLOAT_EQ(group.turnStep, GetArmyBattleGlobalParam().playerRotSpeed * 3.14159265f / 180.0f);
    EXPECT_EQ(group.memberCount, 0);  // the party's units come with the briefing
    const ARMY_BTL_SOLDIER* leader = GetArmySoldier(*data, group.leaderSoldier);
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->unit, 0u);
    EXPECT_EQ(leader->group, group.handle);
    EXPECT_EQ(leader->flags & kArmySoldierOfPlayerGroup, kArmySoldierOfPlayerGroup);
    const ARMY_BTL_CHARA* figure = FindArmyChara(*data, leader->chara);
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->charaId, "cp00010"_h);
    EXPECT_EQ(figure->owner, leader->handle);
    const varo::TVector3 at = GetArmyCharaPos(*figure);
    EXPECT_FLOAT_EQ(at.x, 3.0f);
    EXPECT_FLOAT_EQ(at.z, -2.0f);
    EXPECT_EQ(FindArmyGenerate(*data, 0x70)->charaId, "cp00010"_h);

    ReleaseArmyTroop(*data, data->groups[0]);
    for (ARMY_BTL_SOLDIER& soldier : data->unitTable.soldiers) soldier.handle = 0xFFFF0000u;
    EXPECT_FALSE(GenerateArmyGroup(*data, request));
    EXPECT_EQ(data->groups[0].handle, 0u);
    for (ARMY_BTL_SOLDIER& soldier : data->unitTable.soldiers) soldier = ARMY_BTL_SOLDIER{};
}

// A group whose soldiers could not all be made stands with what it has; its entry counts it as
// generated, so its loss ends the entry as any other's would.
TEST_F(ArmyGenerateBuildTest, AGroupBuiltInPartStandsAndCountsForItsEntry) {
    ArmyGenerateGroup one{};
    one.troopId = 2;
    one.weight = 1;
    one.pathName = kGenAiName;
    ArmyGenerateRecord row{};
    row.id = 0x63;
    row.v2 = 1;
    row.groups = &one;
    row.groupCount = 1;
    Enemies().m_generates.Init(&row, 1);
    ARMY_GENERATE_ADD add;
    add.row = &row;
    add.side = ArmyGenerateSideBit(row.v2);
    ASSERT_TRUE(AddArmyGenerate(*data, add));
    // Every soldier slot taken: the unit comes, its soldiers do not.
    for (ARMY_BTL_SOLDIER& soldier : data->unitTable.soldiers) soldier.handle = 0xFFFF0000u;
    EXPECT_FALSE(GenerateArmyGroup(*data, Request(0x34, 2)));
    ASSERT_NE(FindArmyTroopById(*data, 0x34), nullptr);
    EXPECT_EQ(FindArmyTroopById(*data, 0x34)->memberCount, 1);
    data->run.generations = 1;
    UpdateArmyGenerateList(*data, 0.1f);
    const ARMY_BTL_GENERATE_INFO* entry = FindArmyGenerate(*data, 0x63);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->state, kArmyGenerateDone);
    EXPECT_EQ(entry->alive, 1);
    EXPECT_NE(FindArmyTroopById(*data, 0x63), nullptr);
    for (ARMY_BTL_SOLDIER& soldier : data->unitTable.soldiers) soldier = ARMY_BTL_SOLDIER{};
}

// A script's destruction of the group defeats every soldier of its units where it stands (a
// stale member handle is skipped); the troops' frame then lets the units and the group go.
TEST_F(ArmyGenerateBuildTest, AScriptsDestructionDefeatsEverySoldierOfTheGroup) {
    ASSERT_TRUE(GenerateArmyGroup(*data, Request(0x33, 2)));
    ARMY_BTL_GROUP* group = FindArmyTroopById(*data, 0x33);
    ASSERT_NE(group, nullptr);
    const uint32_t groupHandle = group->handle;
    ARMY_BTL_UNIT* unit = GetArmyUnit(*data, group->members[0]);
    ASSERT_NE(unit, nullptr);
    const uint32_t unitHandle = unit->handle;
    data->unitTable.running = 1;
    UpdateArmyTroops(*data, 0.1f);  // it has stood
    const ARMY_BTL_SOLDIER* first = GetArmySoldier(*data, unit->soldiers[0]);
    ASSERT_NE(first, nullptr);
    const uint32_t figure = first->chara;
    group->members[3] = unitHandle + 0x10000u;  // a unit that has gone, its slot reused
    DestroyArmyGroup(*data, 0x33, 4);
    group->members[3] = 0;
    EXPECT_EQ(group->destroyed, 1);
    EXPECT_EQ(group->destroyReason, 4);
    EXPECT_EQ(SoldierCount(*unit), 0u);
    const ARMY_BTL_CHARA* fallen = FindArmyChara(*data, figure);
    ASSERT_NE(fallen, nullptr);
    EXPECT_EQ(fallen->actionState, kArmyCharaBlownAway);
    EXPECT_EQ(fallen->blowSecond, 1);
    EXPECT_EQ(fallen->blow[1], 0.0f);  // no blow: it falls where it stands
    for (int i = 0; i < 3; ++i) UpdateArmyTroops(*data, 0.1f);
    EXPECT_EQ(GetArmyUnit(*data, unitHandle), nullptr);
    EXPECT_EQ(GetArmyTroop(*data, groupHandle), nullptr);
}

// Through the generation list: a row whose variant cannot be built is used up at once and tells
// the mission (trigger 203); a built troop whose unit falls leaves with it, and its entry is used
// up in turn.
TEST_F(ArmyGenerateBuildTest, TheEntryIsUsedUpWhenItsTroopCannotBeBuiltOrIsGone) {
    ArmyGenerateGroup variants[2] = {};
    variants[0].troopId = 3;
    variants[0].weight = 1;
    variants[1].troopId = 2;
    variants[1].weight = 1;
    variants[0].pathName = variants[1].pathName = kGenAiName;
    ArmyGenerateRecord rows[2] = {};
    rows[0].id = 0x61;
    rows[0].v2 = 1;
    rows[0].groups = &variants[0];
    rows[0].groupCount = 1;
    rows[1].id = 0x62;
    rows[1].v2 = 1;
    rows[1].groups = &variants[1];
    rows[1].groupCount = 1;
    Enemies().m_generates.Init(rows, 2);
    for (const ArmyGenerateRecord& row : rows) {
        ARMY_GENERATE_ADD add;
        add.row = &row;
        add.side = ArmyGenerateSideBit(row.v2);
        ASSERT_TRUE(AddArmyGenerate(*data, add));
    }
    data->run.generations = 1;
    data->unitTable.running = 1;
    uint32_t& defeated = root.Data().playData.m_Permanent.m_killEnemyArmyNum;
    defeated = 0;
    UpdateArmyGenerateList(*data, 0.1f);
    EXPECT_EQ(FindArmyGenerate(*data, 0x61), nullptr);
    EXPECT_EQ(defeated, 1u);  // an enemy force's end counts as one defeated
    EXPECT_EQ(FindArmyTroopById(*data, 0x61), nullptr);
    std::vector<TRIGGER_SCRIPT_ENTRY> fired = TakeQueued();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].kind, kArmyTriggerGenerationUsedUp);
    EXPECT_EQ(fired[0].id, 0x61u);

    const ARMY_BTL_GENERATE_INFO* entry = FindArmyGenerate(*data, 0x62);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->state, kArmyGenerateDone);
    EXPECT_EQ(entry->charaId, kGenMember);
    ARMY_BTL_GROUP* group = FindArmyTroopById(*data, 0x62);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->generateKey, entry->key);
    EXPECT_EQ(group->generationId, 0x62u);
    ARMY_BTL_UNIT* unit = GetArmyUnit(*data, group->members[0]);
    ASSERT_NE(unit, nullptr);
    const uint32_t groupHandle = group->handle;
    UpdateArmyTroops(*data, 0.1f);  // it has stood
    ApplyUnitDamage(*data, *unit, ARMY_UNIT_DAMAGE{0.0f, 0.0f, 0.0f, 0, 1});
    for (int i = 0; i < 3; ++i) UpdateArmyTroops(*data, 0.1f);
    EXPECT_EQ(GetArmyTroop(*data, groupHandle), nullptr);
    UpdateArmyGenerateList(*data, 0.1f);
    EXPECT_EQ(FindArmyGenerate(*data, 0x62), nullptr);
    EXPECT_EQ(defeated, 2u);
    bool told = false;
    for (const TRIGGER_SCRIPT_ENTRY& e : TakeQueued()) told = told || (e.kind == kArmyTriggerGenerationUsedUp && e.id == 0x62u);
    EXPECT_TRUE(told);
}

// However a troop leaves (here a script's release rather than its fall), its generation entry
// counts it off, and an entry without a spawner is then used up; a group given up while it was
// built was never counted, so it does not count an entry off.
TEST_F(ArmyGenerateBuildTest, AReleasedTroopIsCountedOffItsEntryButAGroupGivenUpInItsBuildIsNot) {
    ArmyGenerateGroup single{};
    single.troopId = 2;
    single.weight = 1;
    single.pathName = kGenAiName;
    ArmyGenerateRecord row{};
    row.id = 0x64;
    row.v2 = 1;
    row.groups = &single;
    row.groupCount = 1;
    Enemies().m_generates.Init(&row, 1);
    ARMY_GENERATE_ADD add;
    add.row = &row;
    add.side = ArmyGenerateSideBit(row.v2);
    ASSERT_TRUE(AddArmyGenerate(*data, add));
    data->run.generations = 1;
    UpdateArmyGenerateList(*data, 0.1f);
    ARMY_BTL_GENERATE_INFO* entry = FindArmyGenerate(*data, 0x64);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->alive, 1);
    ARMY_BTL_GROUP* group = FindArmyTroopById(*data, 0x64);
    ASSERT_NE(group, nullptr);

    ARMY_BTL_GENERATE_REQUEST leaderless = Request(0x65, 5);
    leaderless.entryKey = entry->key;
    EXPECT_FALSE(GenerateArmyGroup(*data, leaderless));
    EXPECT_EQ(entry->alive, 1);
    EXPECT_EQ(entry->state, kArmyGenerateDone);

    ReleaseArmyTroop(*data, *group);
    EXPECT_EQ(entry->alive, 0);
    EXPECT_EQ(entry->state, kArmyGenerateUsedUp);
    TakeQueued();
    UpdateArmyGenerateList(*data, 0.1f);
    EXPECT_EQ(FindArmyGenerate(*data, 0x64), nullptr);
    bool told = false;
    for (const TRIGGER_SCRIPT_ENTRY& e : TakeQueued()) told = told || (e.kind == kArmyTriggerGenerationUsedUp && e.id == 0x64u);
    EXPECT_TRUE(told);
}

// A base's spawner row sends its troops out of the base's gate (5 ahead for a single unit, 7 for a
// led troop, facing as the base faces) and, when the base carries the mission's marker, with the
// marker; a row of several variants sends its first every time while the mission fixes its first
// play and is not cleared, and draws once it is. A troop's sight is the battle range its variant's
// byte names.
TEST_F(ArmyGenerateBuildTest, ABasesTroopsLeaveByItsGateWithItsMarkerAndAFirstPlaySendsTheFirstVariant) {
    ArmyBattleMissionRecord mission{};
    mission.v1 = "mi0077"_h;
    mission.number = 77;
    mission.f32 = 1;
    auto& missions = *root.Root().GetTable<GDSArmyBattleMissionInfo>(GameDataSlot::ArmyBattleMissionConfig);
    missions.m_missions.Init(&mission, 1);
    missions.MarkLoaded(nullptr, 0);
    root.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"clear_ab_mi0077", 1}});
    GetArmyBattleManager().m_missionId = "mi0077"_h;
    ArmyBattleRangeRecord range{9, 44.0f};
    auto& common = *root.Root().GetTable<GDSArmyBattleCommonInfo>(GameDataSlot::ArmyBattleCommonConfig);
    common.m_ranges.Init(&range, 1);
    common.MarkLoaded(nullptr, 0);

    ARMY_BTL_GIMMICK& base = data->gimmicks.records[2];
    base.handle = ArmySlotHandle::Make(1, 2).value;
    base.id = "gim_gate"_h;
    base.kind = kArmyGimmickBase;
    base.active = 1;
    base.position = {10.0f, 0.0f, 20.0f};
    base.rotation = 1.5707964f;  // facing +x
    base.objectiveMarker = 1;
    data->gimmicks.highWater = 3;
    ArmyGenerateGroup variants[2] = {};
    variants[0].troopId = 2;  // a single unit
    variants[0].weight = 0;  // never drawn
    variants[0].v8 = 9;
    variants[1].troopId = 1;  // a led troop
    variants[1].weight = 1;
    variants[0].pathName = variants[1].pathName = kGenAiName;
    ArmyGenerateRecord row{};
    row.id = 0x71;
    row.v2 = 1;
    row.v3 = "gim_gate"_h;
    row.v5 = 1;  // a spawner
    row.v6 = static_cast<uint8_t>(-1);
    row.v7 = 4;
    row.v4 = 0.5f;
    row.groups = variants;
    row.groupCount = 2;
    row.weightTotal = 1;
    Enemies().m_generates.Init(&row, 1);
    ARMY_GENERATE_ADD add;
    add.row = &row;
    add.side = ArmyGenerateSideBit(row.v2);
    ASSERT_TRUE(AddArmyGenerate(*data, add));
    data->run.generations = 1;
    auto newestGroup = [&]() -> const ARMY_BTL_GROUP* {
        const ARMY_BTL_GROUP* newest = nullptr;
        for (uint32_t slot = 0; slot < data->groupHighWater; ++slot)
            if (data->groups[slot].handle != 0 && data->groups[slot].generationId == 0x71) newest = &data->groups[slot];
        return newest;
    };
    // Generated at once: the first variant although its weight is 0, as the mission is uncleared.
    ASSERT_FALSE(IsArmyMissionCleared("mi0077"_h));
    UpdateArmyGenerateList(*data, 0.1f);
    const ARMY_BTL_GROUP* first = newestGroup();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind, 1);
    EXPECT_NEAR(first->position.x, 15.0f, 1e-4f);
    EXPECT_NEAR(first->position.z, 20.0f, 1e-4f);
    EXPECT_FLOAT_EQ(first->yaw, base.rotation);
    EXPECT_EQ(first->objectiveMarker, 0);  // not sent on the base's timer
    EXPECT_FLOAT_EQ(first->sightRadius, 44.0f);
    // The next comes on the base's timer, with its marker; cleared, the draw picks the led troop.
    SetArmyMissionCleared("mi0077"_h);
    for (int i = 0; i < 20 && newestGroup() == first; ++i) UpdateArmyGenerateList(*data, 0.1f);
    const ARMY_BTL_GROUP* second = newestGroup();
    ASSERT_NE(second, first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->kind, 2);
    EXPECT_NEAR(second->position.x, 17.0f, 1e-4f);
    EXPECT_EQ(second->objectiveMarker, 1);
    EXPECT_FLOAT_EQ(second->sightRadius, GDSArmyBattleCommonInfo::kDefaultRange);  // byte 0 names no range

    common.m_ranges.Clear();
    common.ClearLoaded();
    missions.m_missions.Clear();
    missions.ClearLoaded();
    GetArmyBattleManager().m_missionId = 0;
}

// A giant's troop stands where it was built, reaches further with its hit collisions, and its
// soldiers are hit as the giant itself.
TEST_F(ArmyGenerateBuildTest, AGiantsTroopIsMarkedAndItsSoldiersAreTheGiant) {
    CHARA_PARAM_INFO giant{};
    giant.paramId = "cb00000"_h;
    giant.charaBaseId = kGenLook;
    giant.armyBattleParams = &army;
    CHARA_PARAM_INFO member{};
    member.paramId = kGenMember;
    member.charaBaseId = kGenLook;
    member.armyBattleParams = &army;
    root.SetCharaParams({member, giant});
    BattleParamRecord armyCharas[2] = {armyChara, armyChara};
    armyCharas[1].charaId = "cb00000"_h;
    ArmyCharas().m_charas[GDSArmyBattleCharaParam::kEnemy].Init(armyCharas, 2);
    ArmyGroupData giantMember{"cb00000"_h, 0x72, 0.0f, 1.0f, 5};
    troops[1].data = &giantMember;
    ASSERT_TRUE(GenerateArmyGroup(*data, Request(0x41, 2)));
    ASSERT_TRUE(GenerateArmyGroup(*data, Request(0x42, 1)));  // an ordinary troop
    const ARMY_BTL_GROUP* marked = FindArmyTroopById(*data, 0x41);
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->giant, 1);
    EXPECT_FLOAT_EQ(marked->hitColRange, GetArmyBattleGlobalParam().golaExpandHitColRange);
    EXPECT_FLOAT_EQ(marked->homePoint.x, marked->position.x);
    EXPECT_FLOAT_EQ(marked->homePoint.z, marked->position.z);
    const ARMY_BTL_UNIT* unit = GetArmyUnit(*data, marked->members[0]);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(GetArmySoldier(*data, unit->soldiers[0]), nullptr);
    for (const uint32_t handle : unit->soldiers) {
        if (const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(*data, handle)) EXPECT_EQ(soldier->giant, 1);
    }
    const ARMY_BTL_GROUP* plain = FindArmyTroopById(*data, 0x42);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->giant, 0);
    EXPECT_EQ(plain->hitColRange, 0.0f);
}

// The four carry-over slots: a record of the same generation and unit replaces its own, a new one
// takes the first empty slot, and with all four holding others nothing is written.
TEST_F(ArmyGenerateBuildTest, ACarryOverRecordReplacesItsOwnOrTakesAnEmptySlotAndAFullTableRefuses) {
    auto& kept = data->unitTable.kept;
    kept[1] = ARMY_BTL_KEPT_UNIT{0x50, 1, 10.0f, 0};
    EXPECT_TRUE(AddArmyUnitSpawnEntry(*data, ARMY_BTL_KEPT_UNIT{0x50, 2, 20.0f, 0}));
    EXPECT_EQ(kept[0].unitId, 2u);
    EXPECT_TRUE(AddArmyUnitSpawnEntry(*data, ARMY_BTL_KEPT_UNIT{0x50, 1, 30.0f, 0}));
    EXPECT_EQ(kept[1].hp, 30.0f);  // its own slot, not the empty one after it
    EXPECT_EQ(kept[2].unitId, 0u);
    EXPECT_TRUE(AddArmyUnitSpawnEntry(*data, ARMY_BTL_KEPT_UNIT{0x51, 1, 1.0f, 0}));
    EXPECT_TRUE(AddArmyUnitSpawnEntry(*data, ARMY_BTL_KEPT_UNIT{0x52, 1, 1.0f, 0}));
    EXPECT_FALSE(AddArmyUnitSpawnEntry(*data, ARMY_BTL_KEPT_UNIT{0x53, 1, 1.0f, 0}));
    for (const ARMY_BTL_KEPT_UNIT& k : kept) EXPECT_NE(k.troopId, 0x53u);
    for (ARMY_BTL_KEPT_UNIT& k : kept) k = ARMY_BTL_KEPT_UNIT{};
}

}  // namespace
}  // namespace vesk
