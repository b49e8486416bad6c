// The kingdom screen's presentations: the camera's wait, the start of a construction (paid, or
// nothing played when the payment fails or nothing of the building stands), and the arithmetic
// of the build animation's parts, the money fly effect's screen points and easing and the gold
// collection's record.
#include "game/menu/kingdom/kingdom_presentations.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/data/kingdom/kingdom_mode_config.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/kingdom/kingdom_global_param.h"
#include "game/save/kingdom/kingdom_status.h"
#include "tests/support/kingdom_tables.h"

namespace vesk {
namespace {

using varo::CHandle;
using varo::operator""_h;

TEST(KingdomPresentation, TheCameraWaitEndsAfterOneSecond) {
    KingdomPresentation p;
    StartKingdomPresentation(p, kKingdomSubCameraWait, 0);
    for (int i = 0; i < 31; ++i) ASSERT_TRUE(StepKingdomPresentation(p, 1.0f / 32.0f));
    EXPECT_EQ(p.subState, kKingdomSubCameraWait);
    EXPECT_EQ(p.busy, 1);
    EXPECT_TRUE(StepKingdomPresentation(p, 1.0f / 32.0f));
    EXPECT_EQ(p.subState, kKingdomSubNone);
    EXPECT_FALSE(StepKingdomPresentation(p, 1.0f / 32.0f));
}

class KingdomConstructionTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        SetKingdomGlobalParamDefaults();
        tables.AddBuilding("lab", 2, 3);  // levels cost 100, 200 and 300
        tables.AddBuilding("castle", kKingdomTypeCastle, 1);
        tables.Install();
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"kingdom_castle_level", 1}});
        lab = K().CreateBuilding("lab"_h);
        K().GetBuilding(lab)->level = 1;
        castle = K().CreateBuilding("castle"_h);
        K().GetBuilding(castle)->level = 1;
    }
    CGDDKingdomStatus& K() { return Data().kingdomStatus; }
    int32_t& Money() { return Data().playData.m_Permanent.m_kingdom_point; }
    test::KingdomTables tables{*this};
    CHandle lab, castle;
};

// Without the camera's effect the castle's level-up goes straight to its payment: unpaid the
// castle stays as it is; paid its level rises, and with no trigger row to take over the
// presentation ends and the kingdom screen stays.
TEST_F(KingdomConstructionTest, TheCastleRisesOnlyWhenPaid) {
    KingdomPresentation p;
    constexpr uint32_t kLevel = "kingdom_castle_level"_h;
    SetGlobalByteFlag(&kLevel, 1);
    Money() = 150;
    StartKingdomPresentation(p, kKingdomSubCastleLevelUp, castle.value);
    for (int i = 0; i < 3 && p.subState != kKingdomSubNone; ++i) StepKingdomPresentation(p, 1.0f / 32.0f);
    EXPECT_EQ(p.subState, kKingdomSubNone);
    EXPECT_EQ(GetGlobalByteFlag(&kLevel), 1);
    EXPECT_EQ(Money(), 150);

    Money() = 500;
    StartKingdomPresentation(p, kKingdomSubCastleLevelUp, castle.value);
    for (int i = 0; i < 3 && p.subState != kKingdomSubNone; ++i) StepKingdomPresentation(p, 1.0f / 32.0f);
    EXPECT_EQ(p.subState, kKingdomSubNone);
    EXPECT_EQ(GetGlobalByteFlag(&kLevel), 2);
    EXPECT_EQ(Money(), 300);
    EXPECT_EQ(p.endRequest, 0);
}

// The money was spent after the level-up was reserved: nothing is paid, nothing plays and the
// sub-state ends at once. Paid, the building is a level higher and the animation goes on with
// the part of its new level, then to its end.
TEST_F(KingdomConstructionTest, AFailedPaymentPlaysNothingAndAPaidOneRaisesTheBuilding) {
    KingdomPresentation p;
    Money() = 150;
    StartKingdomPresentation(p, kKingdomSubConstruction, lab.value);
    p.partCount = 3;
    EXPECT_TRUE(StepKingdomPresentation(p, 0.0f));
    EXPECT_EQ(p.subState, kKingdomSubNone);
    EXPECT_EQ(K().GetBuilding(lab)->level, 1);
    EXPECT_EQ(Money(), 150);

    Money() = 500;
    StartKingdomPresentation(p, kKingdomSubConstruction, lab.value);
    p.partCount = 0;  // nothing of it on the map: no payment either
    StepKingdomPresentation(p, 0.0f);
    EXPECT_EQ(p.subState, kKingdomSubNone);
    EXPECT_EQ(Money(), 500);

    StartKingdomPresentation(p, kKingdomSubConstruction, lab.value);
    p.partCount = 3;
    StepKingdomPresentation(p, 0.0f);
    EXPECT_EQ(p.subState, kKingdomSubConstruction);
    EXPECT_EQ(p.subStep, 10);
    EXPECT_EQ(K().GetBuilding(lab)->level, 2);
    EXPECT_EQ(Money(), 300);
    EXPECT_EQ(p.eventValue, 2u);  // the part of level 2
    // Without a camera effect, an animation script or a banner menu the rest runs through in a
    // few frames: nothing is paid twice.
    for (int i = 0; i < 10 && p.subState != kKingdomSubNone; ++i) StepKingdomPresentation(p, 1.0f / 32.0f);
    EXPECT_EQ(p.subState, kKingdomSubNone);
    EXPECT_EQ(K().GetBuilding(lab)->level, 2);
    EXPECT_EQ(Money(), 300);
}

// The banner texts' tags: the number under its tag, a noun text that is missing left out, and
// nothing at all without the kingdom text.
TEST_F(KingdomConstructionTest, BannerTextsExpandTheNumberAndLeaveAMissingNounOut) {
    SetTexts(GameDataSlot::KingdomText, {{"kg_built", "Built <NOUN> <NUM> times"}});
    char out[64] = "kept";
    EXPECT_TRUE(FormatKingdomTelopText(out, sizeof out, "kg_built"_h, "no_noun"_h, "NOUN"_h, -3, "NUM"_h));
    EXPECT_STREQ(out, "Built  -3 times");
    EXPECT_TRUE(FormatKingdomTelopText(out, 8, "kg_built"_h, 0, "NOUN"_h, 12, "NUM"_h));
    EXPECT_STREQ(out, "Built  ");  // cut to the room there is
    EXPECT_FALSE(FormatKingdomTelopText(out, sizeof out, "kg_missing"_h, 0, "NOUN"_h, 1, "NUM"_h));
    EXPECT_STREQ(out, "");
}

// The gold collection moves the whole stock into the kingdom points (clamped at 9,999,999) and
// asks for the money effect with the amount; a stock of 0 adds nothing and asks for no effect.
// Without a gold record no character shows and no talk is asked for.
TEST_F(KingdomConstructionTest, TheGoldCollectionMovesTheStockAndAsksForItsMoneyEffect) {
    struct Case {
        uint32_t stock;
        int32_t money;
        int32_t wantMoney;
    };
    for (const Case c : {Case{500, 100, 600}, Case{0, 100, 100}, Case{500, 9999900, 9999999}}) {
        K().m_Parmanent.m_kgStock = c.stock;
        Money() = c.money;
        KingdomPresentation p;
        p.modeGroup = "kingdom_gold"_h;
        int frames = 0;
        while (p.modeDone == 0 && frames < 100) {
            StepGoldMode(p, nullptr);
            ++frames;
        }
        ASSERT_EQ(p.modeDone, 1) << c.stock;
        EXPECT_EQ(p.modeBusy, 1);
        EXPECT_EQ(Money(), c.wantMoney) << c.stock;
        EXPECT_EQ(K().m_Parmanent.m_kgStock, 0u);
        EXPECT_EQ(p.reqMoney, c.stock);
        EXPECT_EQ(p.modeGroup, 0u);
        EXPECT_EQ(p.chara3dHandle, 0u);
        EXPECT_FALSE(IsTalkWindowOpen());
    }
}

// A level-up of a resident without a rank-up record still runs to its end: no character stays,
// no banner opens and the sub-state ends.
TEST_F(KingdomConstructionTest, ACharacterLevelUpWithoutItsRecordEndsWithoutABanner) {
    KingdomPresentation p;
    StartKingdomPresentation(p, kKingdomSubCharaLevelUp, 0);
    p.eventChara = 0x1234;
    int frames = 0;
    while (StepKingdomPresentation(p, 1.0f / 60.0f) && frames < 100) ++frames;
    EXPECT_LT(frames, 100);
    EXPECT_EQ(p.subState, kKingdomSubNone);
    EXPECT_EQ(p.chara3dHandle, 0u);
    EXPECT_FALSE(IsKingdomTelopOpen(14));
}

// The leader stands inside a part when strictly within its box widened by 0.5 on x and z.
TEST(KingdomPresentation, TheLeaderIsInsideAPartWithinItsWidenedBox) {
    struct Case { float x, z; bool inside; };
    const Case cases[] = {{0.0f, 0.0f, true}, {2.4f, 0.0f, true}, {2.5f, 0.0f, false}, {0.0f, -1.4f, true},
                          {0.0f, -1.5f, false}, {-2.6f, 1.0f, false}};
    for (const Case& c : cases) EXPECT_EQ(IsPointInsideKingdomBox(c.x, c.z, 2.0f, 1.0f), c.inside) << c.x << " " << c.z;
    EXPECT_FALSE(IsLeaderInsideObject(nullptr));
}

TEST(KingdomPresentation, TheBuildPartFollowsTheLevelWithinTheBuildingsParts) {
    struct Case { uint32_t level, parts, part; };
    const Case cases[] = {{1, 6, 1}, {5, 6, 5}, {7, 6, 5}, {4, 3, 2}, {1, 1, 0}, {3, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(KingdomBuildPartIndex(c.level, c.parts), c.part) << c.level << " " << c.parts;

    // Parts 4 to 1, part 2 with an extra id: 4 (always), 3 and 2 enabled, 1 after the passage not.
    const uint32_t extra[5] = {9, 0, 7, 0, 0};
    bool enable[5] = {true, false, false, false, false};
    PlanKingdomBuildSwitch(extra, 4, enable);
    EXPECT_TRUE(enable[0]);  // part 0 is never touched
    EXPECT_FALSE(enable[1]);
    EXPECT_TRUE(enable[2]);
    EXPECT_TRUE(enable[3]);
    EXPECT_TRUE(enable[4]);
    const uint32_t lastExtra[3] = {0, 0, 5};
    bool two[3] = {};
    PlanKingdomBuildSwitch(lastExtra, 2, two);  // part L itself has the extra id: still enabled
    EXPECT_TRUE(two[2]);
    EXPECT_FALSE(two[1]);
}

TEST(KingdomPresentation, TheMoneyFlyPointsMoveWithTheDisplay) {
    struct Case {
        bool target;
        float aspect;
        uint8_t mode;
        float scale;
        bool off;
        float x, y;
    };
    const Case cases[] = {
        {false, 1.0f, 1, 1.0f, false, 19.0f, 28.0f},  // square image, scale 1: as laid out
        {true, 1.0f, 1, 1.0f, false, 82.0f, 25.0f},
        {false, 1.5f, 1, 1.0f, false, 19.0f - 0.5f * 3.2f * 2.0f, 28.0f},  // wide: mode 3 moves x
        {true, 1.5f, 1, 1.0f, false, 82.0f + 0.5f * 3.2f, 25.0f},
        {false, 0.5f, 1, 1.0f, false, 19.0f, 1.0f * 12.012014f + 28.0f},  // tall: mode 2 moves y
        {true, 0.5f, 1, 1.0f, false, 82.0f, 25.0f - 1.0f * 3.0030036f * 2.0f},
        {false, 1.5f, 5, 2.0f, false, 19.0f - 3.2f * 2.0f, 12.012014f + 28.0f},  // mode 5: the output scale
        {false, 1.5f, 1, 1.0f, true, 19.0f, 28.0f},  // the mapping switched off
    };
    for (const Case& c : cases) {
        const KingdomScreenPercent p = KingdomMoneyFlyPercent(c.target, c.aspect, c.mode, c.scale, c.off);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.aspect << " " << int{c.mode};
        EXPECT_FLOAT_EQ(p.y, c.y) << c.aspect << " " << int{c.mode};
    }
    EXPECT_FLOAT_EQ(KingdomFlyShare(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(KingdomFlyShare(0.2f), 1.0f - 0.125f);
    EXPECT_FLOAT_EQ(KingdomFlyShare(0.4f), 1.0f);
}

TEST(KingdomPresentation, TheGoldCharacterIsTheLastRecordTheStockReaches) {
    KingdomGoldReward records[3] = {};
    records[0].id = 0;
    records[1].id = 1000;
    records[2].id = 500;  // list order, not threshold order
    EXPECT_EQ(SelectKingdomGoldRecord(records, 3, 0), &records[0]);
    EXPECT_EQ(SelectKingdomGoldRecord(records, 3, 700), &records[2]);
    EXPECT_EQ(SelectKingdomGoldRecord(records, 3, 1200), &records[2]);
    EXPECT_EQ(SelectKingdomGoldRecord(records, 2, 1200), &records[1]);
    EXPECT_EQ(SelectKingdomGoldRecord(records, 3, -1), nullptr);
    EXPECT_EQ(SelectKingdomGoldRecord(nullptr, 3, 5), nullptr);
}

}  // namespace
}  // namespace vesk
