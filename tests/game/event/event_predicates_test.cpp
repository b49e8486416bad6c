// The event registry's predicates through conditions made by the test's assembler: the registry
// binds every row, flags are read and written by name, story, shop and chance predicates read
// the play data and the global values, absent managers and unloaded tables answer 0 or the
// row's default, the battle and army predicates ask the installed queries, and the kingdom and
// dungeon predicates read the kingdom part and the floor record.
#include "game/command/event/event_predicates.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/save/flags/flag_queries.h"
#include "game/event/condition_services.h"
#include "game/world/game_world.h"
#include "game/object/property_values.h"
#include "game/save/kingdom/kingdom_global_param.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/world/scene_state_trg.h"
#include "tests/support/condition_assembler.h"
#include "tests/support/dungeon_floor.h"
#include "tests/support/kingdom_tables.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using test::CondBytes;
using test::CondCall;
using test::CondCallInts;
using test::CondCode;
using test::CondFloat;
using test::CondInt;
using varo::operator""_h;

// The value a code leaves on top: the predicate's result when the code is one call.
int32_t Eval(const CondBytes& body, int units = 2) {
    const CondBytes buffer = CondCode(units, body);
    ConditionStack stack;
    ResetConditionStack(stack);
    RunConditionBuffer(stack, reinterpret_cast<const ConditionBuffer*>(buffer.data()), &GetEventConditionRegistry());
    const ConditionValue* top = stack.Top();
    return top != nullptr ? top->ToS32() : INT32_MIN;
}
int32_t Call(const char* name, std::initializer_list<int32_t> arguments) {
    return Eval(CondCallInts(name, arguments));
}
// The same through the stored text form, as a table row holds it.
bool Holds(const CondBytes& body, int units = 2) {
    std::string text = test::CondText(CondCode(units, body));
    const ConditionBuffer* condition = ReadRecordCondition(text.data(), text.data() + text.size() + 1, "test");
    return EvaluateCondition(condition);
}
int32_t H(const char* name) {
    return static_cast<int32_t>(varo::CalcNameHash(name));
}

class EventPredicatesTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        BindConditionRegistries();
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"g_bit", 3}, {"g_last", 9}});
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"g_byte", 2}, {"kingdom_castle_level", 5}});
        SetFlags(GameDataSlot::FlagConfig, kFlagListTempByte, {{"t_byte", 1}});
        SetFlags(GameDataSlot::FlagConfig, kFlagListInt, {{"g_int", 4}});
        ASSERT_TRUE(PropertyValues::Create(4));
    }
    void TearDown() override { PropertyValues::Release(); }
};

TEST_F(EventPredicatesTest, TheRegistryBindsEveryRowUnderItsExactName) {
    ConditionRegistry& registry = GetEventConditionRegistry();
    ASSERT_EQ(registry.table, cond::GetEventPredicateTable());
    EXPECT_EQ(registry.boundCount, 106);
    std::set<uint32_t> hashes;
    for (int32_t i = 0; i < registry.boundCount; ++i) {
        EXPECT_EQ(registry.table[i].hash, varo::CalcNameHash(registry.table[i].name)) << registry.table[i].name;
        if (i > 0) { EXPECT_LT(registry.table[i - 1].hash, registry.table[i].hash); }
        hashes.insert(registry.table[i].hash);
    }
    EXPECT_EQ(hashes.size(), 106u);
    for (const char* name : {"RandomDangeonGetDnagerLv", "KingdomIsAvilityEnable", "IsGurdianBattle",
                             "KingdomGetMinistyRank", "RandomDungeonIsNextFloorLast"}) {
        EXPECT_EQ(hashes.count(varo::CalcNameHash(name)), 1u) << name;
    }
    // The battle AI's set ends with four of these handlers under the same names.
    ConditionRegistry& ai = GetBtlAiConditionFuncSet();
    EXPECT_EQ(ai.boundCount, 55);
    ConditionStack stack;
    ResetConditionStack(stack);
    const uint32_t flag = "t_byte"_h;
    SetTempByteFlag(&flag, 9);
    stack.registry = &ai;
    stack.Push(ConditionValue::Make(kCondS32, H("t_byte")));
    CallConditionPredicate(stack, "GetTempByteFlag"_h, 1);
    EXPECT_EQ(stack.Top()->ToS32(), 9);
}

TEST_F(EventPredicatesTest, FlagsAreWrittenAndReadByNameAndUnknownNamesGiveZero) {
    EXPECT_EQ(Call("SetGlobalBitFlag", {H("g_bit"), 5}), 1);
    EXPECT_EQ(Call("GetGlobalBitFlag", {H("g_bit")}), 1);
    EXPECT_EQ(Call("SetGlobalByteFlag", {H("g_byte"), 300}), 1);  // the low 8 bits
    EXPECT_EQ(Call("GetGlobalByteFlag", {H("g_byte")}), 44);
    EXPECT_EQ(Call("SetGlobalIntFlag", {H("g_int"), -70000}), 1);
    EXPECT_EQ(Call("GetGlobalIntFlag", {H("g_int")}), -70000);
    EXPECT_EQ(Call("SetTempByteFlag", {H("t_byte"), 200}), 1);
    EXPECT_EQ(Call("GetTempByteFlag", {H("t_byte")}), 200);  // a byte reads 0-255
    EXPECT_EQ(Call("GetGlobalBitFlag", {H("no_such_flag")}), 0);
    EXPECT_EQ(Call("SetGlobalBitFlag", {H("no_such_flag"), 1}), 1);  // a setter always holds
    EXPECT_EQ(Call("GetGlobalTBoxFlag", {H("g_bit")}), 0);
    // A call without arguments reads its flag as 0: nothing is set, nothing is read past the stack.
    EXPECT_EQ(Eval(CondCall("SetGlobalByteFlag", {})), 1);
    EXPECT_EQ(Call("GetGlobalByteFlag", {H("g_byte")}), 44);
    // A table that is not loaded answers 0.
    Unload(GameDataSlot::FlagConfig);
    EXPECT_EQ(Call("GetGlobalBitFlag", {H("g_bit")}), 0);
}

TEST_F(EventPredicatesTest, StoryWorldAndChanceReadThePlayData) {
    GameDataTableSet& data = Data();
    data.phaseStatus.SetCurrentPhaseNumber(3 * 10000 + 25);
    EXPECT_EQ(Call("GetPhase", {}), 30025);
    data.playData.m_Permanent.money = 1234;
    data.playData.m_Permanent.m_GameDifficulty = 2;
    data.playData.m_Permanent.m_clearSubQstNum = 65535;
    EXPECT_EQ(Call("GetMoney", {}), 1234);
    EXPECT_EQ(Call("GetGameDifficulty", {}), 2);
    EXPECT_EQ(Call("GetSubQuestClearCount", {}), 65535);
    data.playData.m_Permanent.m_WeaponCreateNum_Near = 1;
    data.playData.m_Permanent.m_WeaponCreateNum_Far = 2;
    data.playData.m_Permanent.m_ArmorCreateNum = 4;
    data.playData.m_Permanent.m_EquipEnhanceNum = 8;
    const int32_t expected[7] = {1, 2, 3, 4, 7, 8, 0};
    for (int32_t kind = 0; kind < 7; ++kind) EXPECT_EQ(Call("GetEquipCreateNum", {kind}), expected[kind]) << kind;

    // The request a script left: its value's low byte while the id matches.
    PropertyValues::Put("IsRequestSuccess_request_id"_h, 0, varo::ParamValue::UInt(77));
    PropertyValues::Put("IsRequestSuccess_request_val"_h, 0, varo::ParamValue::Int(0x1FF));
    EXPECT_EQ(Call("IsRequestSuccess", {77}), 0xFF);
    EXPECT_EQ(Call("IsRequestSuccess", {78}), 0);

    // Random with 100 always holds, with 0 never; the percent is a float.
    varo::SeedRandomChannels(11);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Eval(CondCall("Random", {CondFloat(100.0f)})), 1);
        EXPECT_EQ(Eval(CondCall("Random", {CondFloat(0.0f)})), 0);
    }

    // The drop-item enemy level is -1 unless a drop entry's condition runs with one.
    EXPECT_EQ(Call("GetDropItemEnemyLv", {}), -1);
    SetConditionLotValue(12);
    EXPECT_EQ(Call("GetDropItemEnemyLv", {}), 12);
    SetConditionLotValue(0);

    // Without a field world or a running battle the rows' defaults stand.
    ASSERT_EQ(GetScnGameWorld(), nullptr);
    EXPECT_EQ(Call("InMap", {0}), 0);
    EXPECT_EQ(Call("IsShipMode", {}), 0);
    EXPECT_EQ(Call("IsGurdianBattle", {}), 0);
    EXPECT_EQ(Call("GetGurdianBattleLevel", {}), 1);
    EXPECT_EQ(Call("RunTrigger", {5}), 1);
    EXPECT_EQ(Call("InPartyMember", {H("nobody")}), 0);
    EXPECT_EQ(Call("IsFunyaInParty", {H("nobody")}), 0);
}

TEST_F(EventPredicatesTest, TheShopIsSetUpByTheStoreRuleAndOpensOnlyWhenNoMenuWaits) {
    // A full list drops its oldest value rather than the shop's.
    for (uint32_t i = 0; i < 4; ++i) PropertyValues::Put(100 + i, 0, varo::ParamValue::Int(1));
    EXPECT_EQ(Call("SetupShopExe", {5, 9}), 1);
    EXPECT_EQ(PropertyValues::GetInt("ShopType"_h), 5);
    EXPECT_EQ(PropertyValues::GetInt("ShopNo"_h), 9);
    EXPECT_EQ(PropertyValues::Get(100), nullptr);
    EXPECT_EQ(PropertyValues::Get(101), nullptr);

    CScnStateTrg& trigger = GetScnStateTrg();
    trigger.ResetSceneRequests();
    EXPECT_EQ(Call("RunShop", {}), 1);
    EXPECT_EQ(trigger.m_menu.state, kRequestWaiting);
    EXPECT_EQ(trigger.m_menu.words[0], "general_reception_menu"_h);
    EXPECT_EQ(trigger.m_menu.words[1], "shop_top"_h);
    EXPECT_EQ(trigger.m_menu.words[4], 1u);
    EXPECT_EQ(trigger.m_menu.words[5], 3u);
    const MENU_SCENE_REQUEST pending = trigger.m_menu;
    EXPECT_EQ(Call("RunShop", {}), 0);  // one waits: nothing changes
    EXPECT_EQ(trigger.m_menu.words[0], pending.words[0]);
    trigger.ResetSceneRequests();
    EXPECT_EQ(Call("SetupShopExe", {2, 1}), 1);
    EXPECT_EQ(Call("RunShop", {}), 1);
    EXPECT_EQ(trigger.m_menu.words[4], 0u);
    trigger.ResetSceneRequests();
}

// A battle and an army battle of the test's own, answering as their modules would.
class FakeBattle final : public IConditionBattleQuery {
public:
    bool TakeHpRate(uint32_t id, bool byGenerateId, int32_t percent, float* rate) override {
        if (id != (byGenerateId ? 900u : 7u)) return false;
        if (mark != 0.0f && static_cast<int32_t>(mark) > percent) mark = static_cast<float>(percent);
        *rate = hpRate;
        return true;
    }
    uint32_t GetPartyHitCount() override { return 42; }
    int32_t QueryFootingPlace(uint32_t id, uint32_t mode, const float (&)[3], float distance) override {
        return id == 3 && mode == 1 && distance > 1.0f ? 1 : 0;
    }
    bool IsGenerateGroupDefeated(uint32_t groupId, bool* found) override {
        *found = groupId != 99;
        return groupId == 1;
    }
    float hpRate = 0.5f;
    float mark = 80.0f;
};
class FakeArmy final : public IConditionArmyQuery {
public:
    uint32_t GetMissionId() override { return 0x600; }
    bool GroupExists(uint32_t groupId) override { return groupId == 4; }
    bool GetHp(uint32_t kind, uint32_t, uint32_t* current, uint32_t* maximum) override {
        if (kind > 2) return false;
        *current = 1;
        *maximum = kind == 2 ? 0 : 1000;
        return true;
    }
};

TEST_F(EventPredicatesTest, BattleAndArmyPredicatesAskTheInstalledQueries) {
    // Absent managers: 0.
    IConditionBattleQuery* previousBattle = SetConditionBattleQuery(nullptr);
    IConditionArmyQuery* previousArmy = SetConditionArmyQuery(nullptr);
    EXPECT_EQ(Call("CompareHpRate", {7, 50, 0}), 0);
    EXPECT_EQ(Call("ComparePartyHitCount", {}), 0);
    EXPECT_EQ(Call("IsArmyBattle", {}), 0);
    EXPECT_EQ(Call("RandomDangeonIsAllDefeat", {}), 1);

    FakeBattle battle;
    FakeArmy army;
    SetConditionBattleQuery(&battle);
    SetConditionArmyQuery(&army);
    EXPECT_EQ(Call("CompareHpRate", {7, 50, 0}), 1);  // 50 >= 50
    EXPECT_EQ(Call("CompareHpRate", {7, 49, 0}), 0);
    EXPECT_EQ(Call("CompareHpRate", {7, 49, 1}), 1);
    EXPECT_EQ(Call("CompareHpRate", {7, 50, 2}), 0);  // another mode
    EXPECT_FLOAT_EQ(battle.mark, 49.0f);  // the floor mark came down to the percent
    EXPECT_EQ(Call("CompareHpRate", {8, 50, 0}), 0);  // not in the battle
    EXPECT_EQ(Call("CompareHpRate", {7, 50}), 0);  // fewer than three arguments
    EXPECT_EQ(Call("CompareHpRateByGenerateId", {900, 60, 0}), 1);
    EXPECT_EQ(Call("CompareHpRateByGenerateId", {0, 60, 0}), 0);
    EXPECT_EQ(Call("ComparePartyHitCount", {}), 42);

    EXPECT_EQ(Call("IsArmyBattle", {}), 1);
    EXPECT_EQ(Call("IsArmyBattle", {0x600}), 1);
    EXPECT_EQ(Call("IsArmyBattle", {0x601}), 0);
    EXPECT_EQ(Call("ArmyExistGroup", {4}), 1);
    EXPECT_EQ(Call("ArmyExistGroup", {5}), 0);
    // 1 HP of 1000 is a rate of 1, not 0; a maximum of 0 never compares.
    EXPECT_EQ(Call("ArmyCompareHpRate", {1, 3, 1, 0}), 1);
    EXPECT_EQ(Call("ArmyCompareHpRate", {1, 3, 0, 0}), 0);
    EXPECT_EQ(Call("ArmyCompareHpRate", {0, 0, 1, 1}), 1);
    EXPECT_EQ(Call("ArmyCompareHpRate", {2, 3, 100, 0}), 0);
    EXPECT_EQ(Call("ArmyCompareHpRate", {1, 3, 1}), 0);

    // The floor's enemy groups: all beaten, or one that is not.
    {
        test::ScopedDungeonFloor floor("r01"_h, 2);
        floor.floor.layout.enemies[0] = {1, 5, {}, 0, nullptr};
        floor.floor.layout.enemies[1] = {99, 5, {}, 0, nullptr};  // the manager has no such group
        floor.floor.layout.enemies[2] = {2, 0, {}, 0, nullptr};  // one id only: not an entry
        EXPECT_EQ(Call("RandomDangeonIsAllDefeat", {}), 1);
        floor.floor.layout.enemies[3] = {2, 5, {}, 0, nullptr};
        EXPECT_EQ(Call("RandomDangeonIsAllDefeat", {}), 0);
    }
    SetConditionBattleQuery(previousBattle);
    SetConditionArmyQuery(previousArmy);
}

TEST_F(EventPredicatesTest, DungeonPredicatesReadTheFloorRecordAndItsDefaults) {
    EXPECT_EQ(Call("RandomDungeonIsNextFloorLast", {}), 1);  // no floor: 0 + 1 is the last floor 1
    EXPECT_EQ(Call("RandomDangeonGetFloorNum", {}), 0);
    EXPECT_EQ(Call("RandomDangeonGetMomodamaNumLB", {300}), 0);
    EXPECT_EQ(Call("RandomDangeonGetDnagerLv", {}), 0);

    test::ScopedDungeonFloor floor("r01"_h, 1);
    floor.floor.lastFloor = 3;
    floor.floor.dangerGauge = 200.7f;
    floor.floor.dangerLevel = 4;
    floor.floor.momodama = 2;
    EXPECT_EQ(Call("RandomDangeonIsDungeonId", {H("r01")}), 1);
    EXPECT_EQ(Call("RandomDangeonGetFloorNum", {}), 1);
    EXPECT_EQ(Call("RandomDungeonIsNextFloorLast", {}), 0);
    EXPECT_EQ(Call("RandomDangeonGetDangerGauge", {}), -56);
    EXPECT_EQ(Call("RandomDangeonGetDnagerLv", {}), 4);
    EXPECT_EQ(Call("RandomDangeonGetMomodamaNumLB", {300}), 1);  // floor 1 needs 2
    floor.floor.floorNumber = 10;
    floor.floor.momodama = 24;
    EXPECT_EQ(Call("RandomDangeonGetMomodamaNumLB", {300}), 0);  // floor 10 needs 25
    floor.floor.momodama = 25;
    EXPECT_EQ(Call("RandomDangeonGetMomodamaNumLB", {300}), 1);
    floor.floor.floorNumber = 2;
    EXPECT_EQ(Call("RandomDungeonIsNextFloorLast", {}), 1);
    // A mark holds and stays set when asked twice.
    EXPECT_EQ(Call("RandomDangeonIsLargeMonster", {}), 1);
    EXPECT_EQ(Call("RandomDangeonIsLargeMonster", {}), 1);
    EXPECT_EQ(floor.floor.monsterMarks[kMarkLarge], 1);
    EXPECT_EQ(floor.floor.monsterMarks[kMarkSpecial], 0);
}

class KingdomPredicatesTest : public EventPredicatesTest {
protected:
    void SetUp() override {
        EventPredicatesTest::SetUp();
        SetKingdomGlobalParamDefaults();
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"learn_1", 2}});
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"kingdom_castle_level", 0}, {"ev_flag", 1}});
        tables.AddBuilding("castle", 1, 0);
        tables.AddBuilding("shop", 3, 7, {}, 2);  // needs castle level 2
        tables.AddBuilding("farm", 3, 8);
        tables.AddAbility("ktech_a", nullptr, "learn_1");
        tables.AddPerson({.paramId = 11});
        tables.AddPerson({.paramId = 12});
        tables.Install();
    }
    CGDDKingdomStatus& K() { return Data().kingdomStatus; }
    void Build(const char* id, uint8_t level) {
        varo::CHandle h = K().CreateBuilding(varo::CalcNameHash(id));
        K().GetBuilding(h)->level = level;
    }
    test::KingdomTables tables{*this};
};

TEST_F(KingdomPredicatesTest, BuildingsCountOnceBuiltAndReachedByTheCastle) {
    Build("castle", 1);
    Build("shop", 1);
    Build("farm", 0);  // not built
    EXPECT_EQ(Call("KingdomCompareBuildingNum", {1, 2}), 1);  // only the castle: the shop needs level 2
    const uint32_t castle = "kingdom_castle_level"_h;
    SetGlobalByteFlag(&castle, 9);  // counts as 4
    EXPECT_EQ(Call("KingdomCompareBuildingNum", {2, 2}), 1);
    EXPECT_EQ(Call("KingdomCompareBuildingNum", {2, 3}), 0);  // mode 3 never holds
    EXPECT_EQ(Call("KingdomGetBuildingNumType", {3}), 1);
    EXPECT_EQ(Call("KingdomGetBuildingNumFunc", {7}), 1);
    EXPECT_EQ(Call("KingdomGetBuildingNumFunc", {8}), 0);
    // The castle's level is the castle level; another building's is its own.
    EXPECT_EQ(Call("KingdomCompareBuildingLevel", {H("castle"), 4, 2}), 1);
    EXPECT_EQ(Call("KingdomCompareBuildingLevel", {H("shop"), 1, 2}), 1);
    EXPECT_EQ(Call("KingdomCompareBuildingLevel", {H("nothing"), 0, 2}), 1);  // unknown: level 0
    EXPECT_EQ(Call("KingdomIsAvilityEnable", {H("ktech_a")}), 0);
    const uint32_t learn = "learn_1"_h;
    SetGlobalBitFlag(&learn, 1);
    EXPECT_EQ(Call("KingdomIsAvilityEnable", {H("ktech_a")}), 1);
    EXPECT_EQ(Call("KingdomGetMinistyRank", {9}), 1);
    EXPECT_EQ(Call("KingdomGetMinistyRank", {}), 0);  // at least one argument
}

TEST_F(KingdomPredicatesTest, ResidentsAnswerByIdRankAndTheirFixedChance) {
    EXPECT_EQ(Call("KingdomComparePopulation", {0, 0}), 1);
    tables.AddResident(11, 2);
    tables.AddResident(12, 0);
    EXPECT_EQ(Call("KingdomComparePopulation", {2, 2}), 1);
    EXPECT_EQ(Call("KingdomComparePopulation", {2, 3}), 0);
    EXPECT_EQ(Call("KingdomIsPeopleExist", {11}), 1);
    EXPECT_EQ(Call("KingdomIsPeopleExist", {13}), 0);
    EXPECT_EQ(Call("KingdomComparePeopleExist", {0, 1, 1}), 1);  // one of rank 1 or more
    EXPECT_EQ(Call("KingdomComparePeopleExist", {0, 1, 2}), 0);
    EXPECT_EQ(Call("KingdomComparePeopleExist", {0}), 1);
    EXPECT_EQ(Call("KingdomCompareBuildingRegistNpc", {11}), 0);  // works nowhere
    EXPECT_EQ(Call("KingdomIsEnableNpcEvent", {H("ev_flag")}), 1);

    // The chance is fixed for a resident: 100 of 100 always passes, 0 never.
    K().GetResidentWorkByParamId(11)->randomTag = 12345;
    EXPECT_EQ(Eval(CondCall("KingdomCharaRand", {CondFloat(100.0f), CondFloat(100.0f), CondInt(11)})), 1);
    EXPECT_EQ(Eval(CondCall("KingdomCharaRand", {CondFloat(0.0f), CondFloat(100.0f), CondInt(11)})), 0);
    EXPECT_EQ(Eval(CondCall("KingdomCharaRand", {CondFloat(100.0f), CondFloat(100.0f), CondInt(13)})), 0);
    EXPECT_EQ(Eval(CondCall("KingdomCharaRand", {CondFloat(100.0f), CondFloat(0.0f), CondInt(11)})), 0);
    EXPECT_EQ(Eval(CondCall("KingdomCharaRand", {CondFloat(100.0f), CondFloat(100.0f)})), 0);
    const int32_t once = Eval(CondCall("KingdomCharaRand", {CondFloat(50.0f), CondFloat(100.0f), CondInt(11)}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Eval(CondCall("KingdomCharaRand", {CondFloat(50.0f), CondFloat(100.0f), CondInt(11)})), once);
}

// The predicates reach the data through the stored text form as well: a row's condition text.
TEST_F(EventPredicatesTest, ARowsConditionTextCallsThePredicates) {
    const uint32_t flag = "g_bit"_h;
    SetGlobalBitFlag(&flag, 1);
    EXPECT_TRUE(Holds(CondCallInts("GetGlobalBitFlag", {H("g_bit")})));
    // GetGlobalBitFlag(g_bit) and the truth of GetGlobalBitFlag(g_last).
    const CondBytes both = test::CondCat({CondCallInts("GetGlobalBitFlag", {H("g_bit")}),
                                          CondCallInts("GetGlobalBitFlag", {H("g_last")}), test::CondOp(81),
                                          test::CondOp(143)});
    EXPECT_FALSE(Holds(both, 6));
    EXPECT_FALSE(Holds(CondCallInts("GetGlobalBitFlag", {H("g_last")})));
}

}  // namespace
}  // namespace vesk
