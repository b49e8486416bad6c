// The kingdom part: slots and handles, the material stock, the treasury box, power and ranks,
// and the time-driven processes with their carries, on their boundaries.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/save/access/item_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/kingdom/kingdom_global_param.h"
#include "game/save/kingdom/kingdom_status.h"
#include "tests/support/kingdom_tables.h"

namespace vesk {
namespace {

using varo::CHandle;
using varo::operator""_h;

class KingdomStatusTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override { SetKingdomGlobalParamDefaults(); }
    void TearDown() override { SetKingdomGlobalParamDefaults(); }
    CGDDKingdomStatus& K() { return Data().kingdomStatus; }
    // The global bit flags the tests use; the byte flags are the castle level and two events.
    void SetKingdomFlags() {
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit,
                 {{"flg_kg_function_open_all", 1}, {"learn_stock", 2}, {"learn_exp", 3}, {"learn_a", 4}});
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte,
                 {{"kingdom_castle_level", 0}, {"evt_a", 1}, {"evt_b", 2}});
    }
    void Open(bool open = true) {
        const uint32_t h = "flg_kg_function_open_all"_h;
        SetGlobalBitFlag(&h, open ? 1 : 0);
    }
    void Learn(const char* flag) {
        const uint32_t h = varo::CalcNameHash(flag);
        SetGlobalBitFlag(&h, 1);
    }
    test::KingdomTables tables{*this};
};

TEST_F(KingdomStatusTest, BuildingsAreUniqueByIdAndTheCastleStartsBuilt) {
    tables.AddBuilding("kb001_01", 1, 0);
    tables.AddBuilding("kb100_01", 2, 2);
    tables.Install();
    const CHandle castle = K().CreateBuilding("kb001_01"_h);
    const CHandle other = K().CreateBuilding("kb100_01"_h);
    ASSERT_TRUE(castle);
    EXPECT_EQ(K().GetBuilding(castle)->level, 1);
    EXPECT_EQ(K().GetBuilding(other)->level, 0);
    EXPECT_FALSE(K().CreateBuilding("kb100_01"_h));  // exists
    EXPECT_FALSE(K().CreateBuilding(0));
    EXPECT_EQ(K().CountBuildings(), 2u);

    // A removed slot is reused with a new generation: the old handle names nothing.
    K().RemoveBuildingAt(other.Slot());
    const CHandle again = K().CreateBuilding("kb200_01"_h);
    EXPECT_EQ(again.Slot(), other.Slot());
    EXPECT_NE(again, other);
    EXPECT_EQ(K().GetBuilding(other), nullptr);
    EXPECT_EQ(K().GetBuilding(CHandle::Make(500, other.Generation())), nullptr);
    EXPECT_EQ(K().GetBuilding(CHandle{}), nullptr);

    for (uint32_t i = 2; i < kKingdomBuildingCount; ++i) ASSERT_TRUE(K().CreateBuilding(1000 + i));
    EXPECT_FALSE(K().CreateBuilding(99999));  // the 129th
}

TEST_F(KingdomStatusTest, ResidentsAreFoundOrResetAndTheHundredAndEighthIsRefused) {
    for (uint32_t i = 0; i < kKingdomResidentCount; ++i) ASSERT_TRUE(K().AddResident(CharaHandle::Make(i, 3), 1)) << i;
    EXPECT_FALSE(K().AddResident(CharaHandle::Make(200, 3)));
    KINGDOM_CHARA_DATA_P* r = K().FindResidentByChara(CharaHandle::Make(5, 3));
    r->exp = 700;
    r->buildingID = varo::hash32(9);
    const CHandle before = r->hdl;
    EXPECT_TRUE(K().AddResident(CharaHandle::Make(5, 3), 2));  // found: reset, same handle
    EXPECT_EQ(r->hdl, before);
    EXPECT_EQ(r->exp, 0u);
    EXPECT_EQ(r->buildingID, 0u);
    EXPECT_EQ(r->rank, 2);
    EXPECT_FALSE(K().AddResident(CharaHandle{}));
}

TEST_F(KingdomStatusTest, TheMaterialStockKeepsOneStackPerItemWithinItsCapacity) {
    tables.Install();
    GetKingdomGlobalParam().stockMatMaxBase = 1000;
    const CHandle a = K().AddMaterialStock(11);
    const CHandle b = K().AddMaterialStock(22);
    ASSERT_TRUE(a && b);
    K().ConsumeMaterialStock(a, 1);  // slot 0 is free again
    const CHandle c = K().AddMaterialStock(33);
    EXPECT_EQ(c.Slot(), 0u);
    EXPECT_EQ(K().AddMaterialStock(22), b);  // the stack, not the free slot
    EXPECT_EQ(K().GetMaterialStock(b)->stockNum, 2);
    EXPECT_EQ(K().GetMaterialStockTotal(), 3u);

    // Taking more than the stack holds empties and frees it; the total never goes below 0.
    EXPECT_TRUE(K().ConsumeMaterialStock(b, 50));
    EXPECT_EQ(K().GetMaterialStock(b), nullptr);
    EXPECT_EQ(K().GetMaterialStockTotal(), 1u);
    EXPECT_FALSE(K().ConsumeMaterialStock(b, 1));
    EXPECT_FALSE(K().ConsumeMaterialStock(CHandle::Make(600, 1), 1));
    EXPECT_FALSE(K().AddMaterialStock(0));

    // 500 distinct items fill every slot; the 501st is refused.
    for (uint32_t i = 1; i < kKingdomMaterialCount; ++i) ASSERT_TRUE(K().AddMaterialStock(100 + i)) << i;
    EXPECT_FALSE(K().AddMaterialStock(5000));
    // At the capacity nothing more is added, not even to a stack.
    GetKingdomGlobalParam().stockMatMaxBase = K().GetMaterialStockTotal();
    EXPECT_FALSE(K().AddMaterialStock(33));
}

TEST_F(KingdomStatusTest, TheStockCapacityCountsTheLearnedTechnologies) {
    SetKingdomFlags();
    tables.AddAbility("ktech3401_01", nullptr, "learn_stock", 25);
    tables.AddAbility("ktech3401_02", nullptr, "learn_a", 40);
    tables.Install();
    EXPECT_EQ(K().GetMaterialStockMax(), 100u);
    Learn("learn_stock");
    EXPECT_EQ(K().GetMaterialStockMax(), 125u);
}

TEST_F(KingdomStatusTest, TheTreasuryBoxCapsItsStockAndSellsItsNextLevel) {
    tables.AddBoxRow(100, 0);
    tables.AddBoxRow(500, 300);
    tables.Install();
    K().AddKgStock(3);
    K().AddKgStock(-5);
    EXPECT_EQ(K().m_Parmanent.m_kgStock, 0u);
    K().AddKgStock(150);
    EXPECT_EQ(K().m_Parmanent.m_kgStock, 100u);
    K().AddKgStock(INT32_MIN);
    EXPECT_EQ(K().m_Parmanent.m_kgStock, 0u);

    Data().playData.m_Permanent.m_kingdom_point = 299;
    EXPECT_FALSE(K().LevelUpKgBox());
    Data().playData.m_Permanent.m_kingdom_point = 300;
    EXPECT_TRUE(K().LevelUpKgBox());
    EXPECT_EQ(K().m_Parmanent.m_KGBoxLevel, 2);
    EXPECT_EQ(Data().playData.m_Permanent.m_kingdom_point, 0);
    EXPECT_FALSE(K().LevelUpKgBox());  // the last row
    EXPECT_EQ(K().m_Parmanent.m_KGBoxLevel, 2);
    EXPECT_EQ(CGDDKingdomStatus::GetKgBoxCapacity(3), 0u);
    EXPECT_EQ(CGDDKingdomStatus::GetKgBoxCapacity(0), 0u);
}

TEST_F(KingdomStatusTest, FunctionRanksAndPowerFollowTheirThresholds) {
    KINGDOM_ST_PARMANENT& p = K().m_Parmanent;
    const struct {
        uint32_t power;
        uint32_t rank;
    } cases[] = {{999, 1}, {1000, 2}, {4999, 2}, {5000, 3}, {10000, 4}, {50000, 5}};
    for (const auto& c : cases) {
        p.m_kingdomPowerTech = c.power;
        EXPECT_EQ(K().GetMinistyRank(kKingdomFunctionTech), c.rank) << c.power;
    }
    EXPECT_EQ(K().GetMinistyRank(19), 1u);

    K().AddKingdomPower(7, 19);
    EXPECT_EQ(p.m_kingdomPower, 1007u);
    EXPECT_EQ(p.m_kingdomPowerMinisty + p.m_kingdomPowerSpilit + p.m_kingdomPowerMagic, 0u);
    p.m_kingdomPower = UINT32_MAX - 1;
    K().AddKingdomPower(10, 19);
    EXPECT_EQ(p.m_kingdomPower, UINT32_MAX);

    SetKingdomFlags();
    tables.AddBuilding("kb100_01", 2, kKingdomFunctionMinistry, {{100, 200, 300, 400}, {1, 2, 4, 8}});
    tables.AddAbility("ktech_a", "kb100_01", "learn_a", 0, 0, 0, 16);
    tables.Install();
    K().RecomputeKingdomPower();
    EXPECT_EQ(p.m_kingdomPower, 1000u);
    EXPECT_EQ(p.m_kingdomPowerMinisty, 0u);
    K().GetBuilding(K().CreateBuilding("kb100_01"_h))->level = 5;  // never more than four levels count
    Learn("learn_a");
    K().RecomputeKingdomPower();
    EXPECT_EQ(p.m_kingdomPower, 1000u + 15 + 16);
    EXPECT_EQ(p.m_kingdomPowerMinisty, 31u);
}

class KingdomTimeTest : public KingdomStatusTest {
protected:
    void SetUp() override {
        KingdomStatusTest::SetUp();
        SetKingdomFlags();
        tables.AddBoxRow(1000000, 0);
        tables.AddBuilding("kb300_01", kKingdomTypeProducer, 0);
        tables.AddItemRow("kb300_01", 77, 1, 5);
        tables.AddEventFlag("evt_a");
        tables.AddBuilding("kb200_01", 2, kKingdomFunctionTech);
        tables.AddAbility("ktech_dev", "kb200_01", "learn_a", 0, 100, 50, 30);
        tables.AddPeopleSkill("skill_tech", {}, {kKingdomFunctionTech}, {});
        test::KingdomTables::Person person;
        person.paramId = 501;
        person.skill = "skill_tech";
        person.powers[0][1] = 10;  // technology power at rank 0
        tables.AddPerson(person);
        person.paramId = 502;
        person.skill = nullptr;
        tables.AddPerson(person);
        tables.Install();
        producer = K().CreateBuilding("kb300_01"_h);
        lab = K().CreateBuilding("kb200_01"_h);
        Open();
    }
    CHandle producer, lab;
};

TEST_F(KingdomTimeTest, IncomeCountsWholeTicksAndCarriesTheRest) {
    K().AdvanceKgStock(0);
    K().AdvanceKgStock(65);  // two ticks of 30 s: trunc((1000 x 3.8e-6 + 0.1) x 30 x 2) = 6
    EXPECT_EQ(K().m_Parmanent.m_kgStock, 6u);
    EXPECT_EQ(K().m_Parmanent.m_kgStockTimeStart, 5u);
    K().AdvanceKgStock(65);  // the same clock: nothing
    K().AdvanceKgStock(40);  // behind: nothing, not even the clock
    EXPECT_EQ(K().m_kgClock, 65u);
    EXPECT_EQ(K().m_Parmanent.m_kgStock, 6u);

    // A closed kingdom earns nothing and drops its carry.
    Open(false);
    K().AdvanceKgStock(200);
    EXPECT_EQ(K().m_Parmanent.m_kgStock, 6u);
    EXPECT_EQ(K().m_Parmanent.m_kgStockTimeStart, 0u);
    EXPECT_EQ(K().m_kgClock, 200u);
}

TEST_F(KingdomTimeTest, ACarryFromASaveAndATickLengthOfZeroStayBounded) {
    // A loaded carry far above the tick length adds at most one tick.
    K().m_Parmanent.m_kgStockTimeStart = 0xFFFFFFF0u;
    K().AdvanceKgStock(1);
    EXPECT_EQ(K().m_Parmanent.m_kgStock, 3u);  // one tick: trunc(0.1038 x 30)
    EXPECT_LT(K().m_Parmanent.m_kgStockTimeStart, 30u);
    // A tick length of 0 counts as 1 second.
    GetKingdomGlobalParam().checkKGSec = 0;
    K().AdvanceKgStock(11);
    EXPECT_EQ(K().m_Parmanent.m_kgStock, 3u + 1u);  // ten ticks of trunc(0.1038 x 1 x 10)
    EXPECT_EQ(K().m_Parmanent.m_kgStockTimeStart, 0u);
}

TEST_F(KingdomTimeTest, DevelopmentReachesItsGoalOnceAndStopKeepsTheCost) {
    const CHandle worker = tables.AddResident(501);
    ASSERT_TRUE(K().SetBuildingWorker(lab, 0, worker));
    EXPECT_EQ(K().GetDevPower(lab), 15u);  // 10 x 1.5: suited by function
    ASSERT_TRUE(K().StartDevelopment(lab, "ktech_dev"_h));
    EXPECT_FALSE(K().StartDevelopment(lab, "ktech_dev"_h));
    EXPECT_EQ(K().GetBuilding(lab)->goalDevPower, 100u);
    K().AdvanceBuildings(210);  // 7 ticks x 15 = 105, capped at 100
    EXPECT_EQ(K().GetBuilding(lab)->devPoint, 100u);
    EXPECT_TRUE(K().IsDevCompleted(lab));
    K().AdvanceBuildings(240);
    EXPECT_FALSE(K().IsDevCompleted(lab));  // set by the completing tick only

    EXPECT_TRUE(K().StopDevelopment(lab));
    EXPECT_EQ(K().GetBuilding(lab)->goalDevPower, 100u);
    EXPECT_EQ(K().GetBuilding(lab)->consumeKG, 50u);
    EXPECT_FALSE(K().FinishDevelopment(lab));  // nothing in development
    ASSERT_TRUE(K().StartDevelopment(lab, "ktech_dev"_h));
    EXPECT_FALSE(K().FinishDevelopment(lab));  // before the goal

    // The paid start takes its price only when it starts.
    K().StopDevelopment(lab);
    Data().playData.m_Permanent.m_kingdom_point = 49;
    EXPECT_FALSE(K().StartDevelopmentPaid(lab, "ktech_dev"_h));
    EXPECT_EQ(K().GetBuilding(lab)->devAbilityID, 0u);
    Data().playData.m_Permanent.m_kingdom_point = 60;
    EXPECT_TRUE(K().StartDevelopmentPaid(lab, "ktech_dev"_h));
    EXPECT_EQ(Data().playData.m_Permanent.m_kingdom_point, 10);
}

TEST_F(KingdomTimeTest, AFinishedDevelopmentIsLearnedAndCountsItsPowerOnce) {
    const CHandle worker = tables.AddResident(501);
    ASSERT_TRUE(K().SetBuildingWorker(lab, 0, worker));
    ASSERT_TRUE(K().StartDevelopment(lab, "ktech_dev"_h));
    K().AdvanceBuildings(0);
    K().AdvanceBuildings(210);
    const uint32_t before = K().m_Parmanent.m_kingdomPower;
    Data().playData.m_Permanent.m_DevelopAbilityCnt = 998;
    ASSERT_TRUE(K().FinishDevelopment(lab));
    const uint32_t learned = "learn_a"_h;
    EXPECT_TRUE(GetGlobalBitFlag(&learned));
    EXPECT_EQ(K().m_Parmanent.m_kingdomPower, before + 30);
    EXPECT_EQ(K().m_Parmanent.m_kingdomPowerTech, 30u);  // the lab's function
    EXPECT_EQ(K().GetBuilding(lab)->devAbilityID, 0u);
    EXPECT_EQ(Data().playData.m_Permanent.m_DevelopAbilityCnt, 999);
    // A second learning adds its power again but the count stays at its cap.
    EXPECT_TRUE(DevelopKingdomAbility("ktech_dev"_h));
    EXPECT_EQ(K().m_Parmanent.m_kingdomPowerTech, 60u);
    EXPECT_EQ(Data().playData.m_Permanent.m_DevelopAbilityCnt, 999);
    EXPECT_FALSE(DevelopKingdomAbility("ktech_none"_h));
    EXPECT_EQ(K().m_Parmanent.m_kingdomPowerTech, 60u);
}

TEST_F(KingdomTimeTest, WorkersGainExperienceUpToTheirRankCap) {
    const CHandle worker = tables.AddResident(502);
    ASSERT_TRUE(K().SetBuildingWorker(producer, 0, worker));
    K().AdvanceBuildings(60);  // 2 ticks x 100
    EXPECT_EQ(K().GetResident(worker)->exp, 200u);
    K().GetResident(worker)->exp = 5000 * 100 - 50;
    K().AdvanceBuildings(600);
    EXPECT_EQ(K().GetResident(worker)->exp, 5000u * 100);
    EXPECT_TRUE(K().RankUpResident(worker));
    EXPECT_TRUE(K().RankUpResident(worker));
    EXPECT_FALSE(K().RankUpResident(worker));  // rank 2 is the top
    K().AdvanceBuildings(900);
    EXPECT_EQ(K().GetResident(worker)->exp, 0u);  // rank 2 gains nothing
    // While the kingdom is closed the clocks move but nothing is gained.
    K().GetResident(worker)->rank = 0;
    Open(false);
    K().AdvanceBuildings(1200);
    EXPECT_EQ(K().GetResident(worker)->exp, 0u);
}

// A suited resident checks for materials sooner by its rank: 30 s scaled by 0.8, 0.65 or 0.5
// (stored ranks 0, 1 and 2), truncated; one not suited keeps the base.
TEST_F(KingdomTimeTest, TheMaterialCheckIntervalShrinksWithTheSuitedResidentsRank) {
    const CHandle suited = tables.AddResident(501);
    const CHandle plain = tables.AddResident(502);
    const struct {
        uint8_t rank;
        uint32_t interval;
    } cases[] = {{0, 24}, {1, 19}, {2, 15}, {3, 30}};
    for (const auto& c : cases) {
        K().GetResident(suited)->rank = c.rank;
        EXPECT_EQ(K().GetProductionInterval(suited, "kb200_01"_h), c.interval) << int{c.rank};
    }
    EXPECT_EQ(K().GetProductionInterval(plain, "kb200_01"_h), 30u);
    GetKingdomGlobalParam().checkMatSec = 1;  // 0.5 truncates to 0, which reads 1
    K().GetResident(suited)->rank = 2;
    EXPECT_EQ(K().GetProductionInterval(suited, "kb200_01"_h), 1u);
}

TEST_F(KingdomTimeTest, ProductionStopsAtAFullStockAndWithoutWeight) {
    varo::SeedRandomChannels(7);
    const CHandle worker = tables.AddResident(502);
    ASSERT_TRUE(K().SetBuildingWorker(producer, 0, worker));
    // At level 0 its one row is not yet eligible: the ticks pass without production.
    K().AdvanceBuildings(3000);
    EXPECT_EQ(K().GetMaterialStockTotal(), 0u);
    // A hundred ticks fill a stock of 3 and stop there.
    K().GetBuilding(producer)->level = 1;
    GetKingdomGlobalParam().stockMatMaxBase = 3;
    K().AdvanceBuildings(6000);
    EXPECT_EQ(K().GetMaterialStockTotal(), 3u);
    K().AdvanceBuildings(60000);
    EXPECT_EQ(K().GetMaterialStockTotal(), 3u);
}

TEST_F(KingdomTimeTest, MovingAWorkerLeavesOnlyTheNewPlaceFilled) {
    const CHandle worker = tables.AddResident(501);
    ASSERT_TRUE(K().SetBuildingWorker(lab, 0, worker));
    ASSERT_TRUE(K().SetBuildingWorker(lab, 3, worker));
    EXPECT_FALSE(K().GetBuilding(lab)->worker[0].hdl);
    EXPECT_EQ(K().GetBuilding(lab)->worker[3].hdl, worker);
    ASSERT_TRUE(K().SetBuildingWorker(producer, 1, worker));  // to another building
    EXPECT_FALSE(K().GetBuilding(lab)->worker[3].hdl);
    EXPECT_EQ(K().GetResident(worker)->buildingID, "kb300_01"_h);
    K().m_placementChanged = 0;
    EXPECT_TRUE(K().SetBuildingWorker(producer, 1, CHandle{}));  // emptying still counts as a change
    EXPECT_EQ(K().m_placementChanged, 1);
    EXPECT_EQ(K().GetResident(worker)->buildingID, 0u);
    EXPECT_FALSE(K().SetBuildingWorker(producer, 6, worker));
    EXPECT_FALSE(K().SetBuildingWorker(producer, 0, CHandle::Make(3, 999)));
}

TEST_F(KingdomTimeTest, LevelsStopAtTheirTopAndCountTheFirstBuild) {
    EXPECT_TRUE(K().LevelUpBuilding(producer));  // 0 -> 1: a first build
    EXPECT_EQ(Data().playData.m_Permanent.m_DevelopBuildingCnt, 1);
    EXPECT_TRUE(K().LevelUpBuilding(producer));
    EXPECT_TRUE(K().LevelUpBuilding(producer));
    EXPECT_EQ(Data().playData.m_Permanent.m_RankupBuildingCnt, 2);
    EXPECT_FALSE(K().LevelUpBuilding(producer));  // level 4 costs 0: three levels
    EXPECT_EQ(K().GetBuilding(producer)->level, 3);
    EXPECT_EQ(K().m_Parmanent.m_kingdomPower, 1000u + 10 + 20 + 30);

    for (int i = 0; i < 6; ++i) K().LevelUpCastle();
    const uint32_t castle = "kingdom_castle_level"_h;
    EXPECT_EQ(GetGlobalByteFlag(&castle), 4);
}

TEST_F(KingdomTimeTest, EventCountdownsRunDownWhileTheKingdomIsOpen) {
    const uint32_t evt = "evt_a"_h;
    SetGlobalByteFlag(&evt, 255);
    EXPECT_FALSE(CGDDKingdomStatus::IsNpcEventEnabled(evt));
    K().AdvanceNpcEvents(0);
    K().AdvanceNpcEvents(595);  // 59 ticks of 10 s
    EXPECT_EQ(GetGlobalByteFlag(&evt), 196);
    EXPECT_FALSE(CGDDKingdomStatus::IsNpcEventEnabled(evt));
    K().AdvanceNpcEvents(605);
    EXPECT_EQ(GetGlobalByteFlag(&evt), 195);
    EXPECT_TRUE(CGDDKingdomStatus::IsNpcEventEnabled(evt));
    K().AdvanceNpcEvents(100000);
    EXPECT_EQ(GetGlobalByteFlag(&evt), 0);
    EXPECT_TRUE(CGDDKingdomStatus::IsNpcEventEnabled(evt));
}

}  // namespace
}  // namespace vesk
