// Ship and airship boarding: the casts that set the party down beside the ship and the airship
// on the ground ahead (scripted hits, each miss keeping the point), the ride flag's gate on the
// airship request, and what boarding the ship shows besides the party.
#include "game/field/ship_boarding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/events/trigger_config.h"
#include "game/data/flag_config.h"
#include "game/data/maps/map_config.h"
#include "game/field/map_data.h"
#include "game/save/flags/flag_queries.h"
#include "game/world/map/map_queries.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/party/ride_records.h"
#include "tests/game/field/world_fixture.h"
#include "tests/support/peek/game/world/trigger_scripts_peek.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Answers the casts in order from a script; records what was asked.
class ScriptedCasts final : public IBoardingCasts {
public:
    struct Asked {
        float origin[3];
        float direction[3];
        float length;
        float radius;
    };
    bool Cast(const float (&origin)[3], const float (&direction)[3], float length, float radius,
              BOARDING_HIT* hit) override {
        asked.push_back({{origin[0], origin[1], origin[2]}, {direction[0], direction[1], direction[2]}, length, radius});
        if (answers.empty()) return false;
        const std::pair<bool, BOARDING_HIT> next = answers.front();
        answers.pop_front();
        if (next.first) *hit = next.second;
        return next.first;
    }
    void Hit(float distance, float x, float y, float z, float value = 0.0f, uint32_t exit = 0) {
        BOARDING_HIT h;
        h.distance = distance;
        h.point[0] = x;
        h.point[1] = y;
        h.point[2] = z;
        h.value = value;
        h.exitNumber = exit;
        answers.push_back({true, h});
    }
    void Miss() { answers.push_back({false, BOARDING_HIT{}}); }
    std::deque<std::pair<bool, BOARDING_HIT>> answers;
    std::vector<Asked> asked;
};

constexpr float kShip[3] = {0.0f, 0.0f, 0.0f};
constexpr float kRayOrigin[3] = {0.0f, 1.0f, 5.0f};
constexpr float kRayDir[3] = {0.0f, 0.0f, 1.0f};

TEST(ShipDisembark, WithoutAKnownLandingOrWithHeldPositionsTheShipsPlaceIsKept) {
    ScriptedCasts casts;
    for (bool known : {false, true}) {
        const DISEMBARK_POINT p = ComputeShipDisembarkPoint(kShip, 0.7f, known, known, kRayOrigin, kRayDir, 0.5f, casts);
        EXPECT_FLOAT_EQ(p.yaw, 0.7f);
        EXPECT_FLOAT_EQ(p.position[2], 0.0f);
        EXPECT_EQ(p.exitId, static_cast<uint32_t>("e00"_h));
    }
    EXPECT_TRUE(casts.asked.empty());
}

// Forward from behind the ray's origin lifted by 1.5, back from the hit, then down 10: the party
// stands half the back distance short of the wall, on the ground, facing away from the ship.
TEST(ShipDisembark, TheCastsRefineThePointAlongTheLandingRay) {
    ScriptedCasts casts;
    casts.Hit(0.6f, 0.0f, 2.5f, 4.6f);  // forward
    casts.Hit(1.0f, 0.0f, 2.5f, 3.6f);  // back: half of 1.0
    casts.Hit(2.0f, 0.0f, 0.5f, 4.1f, 0.25f, 3);  // down
    const DISEMBARK_POINT p = ComputeShipDisembarkPoint(kShip, 0.0f, true, false, kRayOrigin, kRayDir, 0.5f, casts);
    ASSERT_EQ(casts.asked.size(), 3u);
    EXPECT_FLOAT_EQ(casts.asked[0].origin[1], 2.5f);
    EXPECT_FLOAT_EQ(casts.asked[0].origin[2], 4.0f);
    EXPECT_FLOAT_EQ(casts.asked[0].length, 1.0f);
    EXPECT_FLOAT_EQ(casts.asked[0].radius, 0.5f);
    EXPECT_FLOAT_EQ(casts.asked[1].direction[2], -1.0f);
    EXPECT_FLOAT_EQ(casts.asked[1].length, 1.5f);
    EXPECT_FLOAT_EQ(casts.asked[2].origin[2], 4.1f);
    EXPECT_FLOAT_EQ(casts.asked[2].length, 10.0f);
    EXPECT_FLOAT_EQ(p.position[1], 0.5f);  // 2.5 lowered by the ground distance
    EXPECT_FLOAT_EQ(p.position[2], 4.1f);
    EXPECT_FLOAT_EQ(p.value, 0.25f);
    EXPECT_EQ(p.exitId, static_cast<uint32_t>("e03"_h));
    EXPECT_FLOAT_EQ(p.yaw, 0.0f);  // straight along +z from the ship
}

// Misses keep the point: no wall ahead means the first guess (0.1 short of the origin), no wall
// behind means a step of 1.5, no ground keeps the height.
TEST(ShipDisembark, AMissedCastKeepsThePointAsItStood) {
    ScriptedCasts casts;
    casts.Miss();
    casts.Miss();
    DISEMBARK_POINT p = ComputeShipDisembarkPoint(kShip, 0.0f, true, false, kRayOrigin, kRayDir, 0.5f, casts);
    EXPECT_FLOAT_EQ(p.position[2], 4.9f);
    EXPECT_FLOAT_EQ(p.position[1], 1.0f);
    casts.Hit(0.6f, 0.0f, 2.5f, 4.6f);
    casts.Miss();
    casts.Miss();
    p = ComputeShipDisembarkPoint(kShip, 0.0f, true, false, kRayOrigin, kRayDir, 0.5f, casts);
    EXPECT_FLOAT_EQ(p.position[2], 3.1f);
}

// The airship: ground found one unit ahead; a wall at 0.3 with radius 0.5 moves it back by 1.2
// and the ground is looked for again from twice the half height; misses keep what was found.
TEST(AirshipPlacement, TheAirshipIsSetOnTheGroundAheadAndKeptOffWalls) {
    const float start[3] = {2.0f, 10.0f, 3.0f};
    float out[3];
    ScriptedCasts casts;
    casts.Miss();
    ComputeAirshipPlacement(start, 0.0f, 0.5f, 1.0f, casts, out);
    EXPECT_FLOAT_EQ(out[1], 10.0f);
    EXPECT_FLOAT_EQ(casts.asked[0].origin[1], 1010.0f);
    EXPECT_FLOAT_EQ(casts.asked[0].length, 1000.0f);

    casts.asked.clear();
    casts.Hit(0.0f, 2.0f, 4.0f, 4.0f);
    casts.Miss();
    ComputeAirshipPlacement(start, 0.0f, 0.5f, 1.0f, casts, out);
    EXPECT_FLOAT_EQ(out[1], 4.0f);
    EXPECT_FLOAT_EQ(out[2], 4.0f);  // one unit ahead along yaw 0 (+z)
    EXPECT_FLOAT_EQ(casts.asked[1].origin[1], 5.0f);  // the ray ahead at y0 + h
    EXPECT_FLOAT_EQ(casts.asked[1].radius, 0.0f);

    casts.asked.clear();
    casts.Hit(0.0f, 2.0f, 4.0f, 4.0f);
    casts.Hit(0.3f, 2.0f, 5.0f, 3.3f);
    casts.Miss();
    ComputeAirshipPlacement(start, 0.0f, 0.5f, 1.0f, casts, out);
    EXPECT_FLOAT_EQ(out[2], 2.8f);  // 4.0 - 1.2
    EXPECT_FLOAT_EQ(out[1], 5.0f);  // no ground: y0 + h
    EXPECT_FLOAT_EQ(casts.asked[2].origin[1], 6.0f);
}

class BoardingTest : public test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        m_flags = {{"ship_airship_ride_flg"_h, 0, 0}};
        TRecordList<FLAG_INFO_PARAM> staged;
        staged.Init(m_flags.data(), 1);
        staged.SortOnce();
        GDSFlagConfig* table = TableOf<GDSFlagConfig>(GameDataSlot::FlagConfig);
        table->AdoptFlagList(kFlagListGlobalByte, staged);
        table->MarkLoaded(nullptr, 0);
    }
    std::vector<FLAG_INFO_PARAM> m_flags;
};

TEST_F(BoardingTest, WithoutAVehicleBoardingAnswersFalseAndChangesNothing) {
    EXPECT_FALSE(SetShipAboard(*world, true, false));
    EXPECT_FALSE(BoardShip(*world, true));
    EXPECT_FALSE(SetAirshipAboard(*world, true));
    EXPECT_EQ(GetRideFlag(), kRideOnFoot);
    EXPECT_FALSE(world->IsAirshipRiding());
}

// A present ship: boarding starts the record's ride (its ride state cleared), stores aboard and
// sets the ride flag to 1; leaving puts both back. The airship flies with flag 2.
TEST_F(BoardingTest, BoardingAPresentShipGoesThroughItsRideRecord) {
    ShipInfo& ship = *world->GetMapObjects().GetShip();
    ship.present = 1;
    ship.landingKnown = 1;
    ASSERT_TRUE(SetShipAboard(*world, true, false));
    EXPECT_EQ(ship.aboard, 1);
    EXPECT_EQ(ship.landingKnown, 0);  // the ride started afresh
    EXPECT_EQ(GetRideFlag(), kRideShip);
    ASSERT_TRUE(SetShipAboard(*world, false, true));
    EXPECT_EQ(ship.aboard, 0);
    EXPECT_EQ(GetRideFlag(), kRideOnFoot);

    world->GetMapObjects().GetAirShip()->present = 1;
    ASSERT_TRUE(SetAirshipAboard(*world, true));
    EXPECT_EQ(GetRideFlag(), kRideAirship);
    EXPECT_TRUE(world->IsAirshipRiding());
    EXPECT_TRUE(LeaveAirship(*world));
    EXPECT_EQ(GetRideFlag(), kRideOnFoot);
}

TEST_F(BoardingTest, TheAirshipRequestWaitsWhileTheShipIsRidden) {
    SetRideFlag(kRideShip);
    EXPECT_EQ(GetRideFlag(), kRideShip);
    SetAirshipRequest(*world, 1);
    EXPECT_EQ(world->GetAirshipRequest(), 0);
    SetRideFlag(kRideOnFoot);
    SetAirshipRequest(*world, 2);
    EXPECT_EQ(world->GetAirshipRequest(), 2);
}

// Boarding the ship queues its realtime hint and fires trigger 111 once.
TEST_F(BoardingTest, BoardingTheShipShowsItsHintAndFiresTrigger111) {
    std::vector<TriggerRow> rows = {{111, 0, 4, 0, 0, 0, nullptr}};
    auto* table = TableOf<GDSTriggerConfig>(GameDataSlot::CommonTriggerConfig);
    Install(table, table->m_rows, rows);
    ASSERT_TRUE(world->GetGeneralTriggerRunner().Init(8));
    NoteShipBoarded(*world);
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetRingCount(world->GetGeneralTriggerRunner()), 1u);
    const TutorialQueue::PendingElement* hint = world->GetTutorialQueue().GetPendingHead();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->tutorialId, static_cast<uint32_t>("rt_tutorial_ship"_h));
    EXPECT_EQ(hint->kind, 2);
    EXPECT_EQ(hint->priority, 10);
}

// The world map's set-up makes the vehicles present once the story has released them; another map,
// or a vehicle not yet released, gets none.
class VehiclePassesTest : public test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        m_flags = {{"ship_release"_h, 0, 0}, {"airship_release"_h, 1, 0}};
        TRecordList<FLAG_INFO_PARAM> staged;
        staged.Init(m_flags.data(), 2);
        staged.SortOnce();
        GDSFlagConfig* table = TableOf<GDSFlagConfig>(GameDataSlot::FlagConfig);
        table->AdoptFlagList(kFlagListGlobalBit, staged);
        table->MarkLoaded(nullptr, 0);
        MAP_DATA_INFO w01{};
        w01.mapId = "w01"_h;
        w01.kind = kMapKindWorld;
        MAP_DATA_INFO t01{};
        t01.mapId = "t01"_h;
        InstallMaps({w01, t01});
        ASSERT_TRUE(world->GetMapObjects().Create());
    }
    void Enter(uint32_t mapId) {
        world->GetMapObjects().ReleaseAllMapObjects();  // as the map jump leaves the last map
        world->GetMapTables().entries[2].dataId = mapId;
        world->RequestWorldMap(2);
        SetupMapObjects(*world, 0, 0);
    }
    void Release(const char* name) {
        const uint32_t hash = varo::CalcNameHash(name);
        SetGlobalBitFlag(&hash, 1);
    }
    std::vector<FLAG_INFO_PARAM> m_flags;
};

TEST_F(VehiclePassesTest, TheWorldMapsSetUpMakesTheReleasedVehiclesPresent) {
    MapObjectTables& tables = *world->GetMapObjects().GetTables();
    Enter("w01"_h);
    EXPECT_EQ(tables.ship.present, 0) << "not released yet";
    EXPECT_EQ(tables.airShip.present, 0);
    Release("ship_release");
    Release("airship_release");
    Enter("t01"_h);
    EXPECT_EQ(tables.ship.present, 0) << "not on the world map";
    EXPECT_EQ(tables.airShip.objectHandle, 0u);
    Enter("w01"_h);
    EXPECT_EQ(tables.ship.present, 1);
    EXPECT_NE(world->GetMapObjects().FindMapObjectByHandle(tables.ship.objectHandle), nullptr);
    EXPECT_EQ(tables.airShip.present, 1);
    EXPECT_NE(world->GetMapObjects().FindMapObjectByHandle(tables.airShip.objectHandle), nullptr);
    world->GetMapObjects().ReleaseAllMapObjects();
}

}  // namespace
}  // namespace vesk
