// The event's copies of map lights: made on objects of their own (never two of one name, at most
// 64 a part), placed in a light-manager slot (kind 1, flag bit 0, what the slot held kept) and
// taken out at the part's end newest first, so a slot relit twice gets its own light back; a slot
// the map has refilled since keeps what it holds.
#include "game/event/event_light_copies.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/object/object.h"
#include "game/event/event_player.h"
#include "game/light/light_globals.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

class EventLightCopies : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ASSERT_TRUE(varo::InitObjectSystem(128, 16, 16));
        varo::InitLightManager();
        ASSERT_TRUE(m_player.Init());
        GetFieldLightGlobals().flags = {};
    }
    void TearDown() override {
        m_player.Term();
        varo::FlushPendingDeletes();
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
        varo::InitLightManager();
        GetFieldLightGlobals().flags = {};
    }
    varo::LightIndex AddMapLight(varo::CLightData& data, uint32_t id) {
        return varo::GetLightManager()->AddLight({&data, 0, varo::CLightData::GetLightDataTypeHash(), id}, 1);
    }

    varo::test::TestAllocator m_alloc;
    varo::test::AllocatorTableScope m_scope{&m_alloc, {7, kEventAreaId}};
    CEventPlayer m_player;
};

TEST_F(EventLightCopies, ACopyNeedsANameNotYetTakenAndRoomInThePart) {
    EXPECT_EQ(CreateEventLightData(m_player, nullptr), nullptr);
    EXPECT_EQ(CreateEventLightData(m_player, ""), nullptr);
    varo::CLightData* first = CreateEventLightData(m_player, "L01_noon");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetObject(), nullptr);
    EXPECT_EQ(first->GetObject()->GetNameCrc(), "L01_noon"_h);
    EXPECT_EQ(CreateEventLightData(m_player, "L01_noon"), nullptr);
    char name[16];
    for (uint32_t i = 1; i < kEventLightCopyCapacity; ++i) {
        std::snprintf(name, sizeof name, "L%02u_dusk", i);
        ASSERT_NE(CreateEventLightData(m_player, name), nullptr) << i;
    }
    EXPECT_EQ(CreateEventLightData(m_player, "L99_night"), nullptr);
    EXPECT_EQ(m_player.GetCurrentPart().lightCopies.count, kEventLightCopyCapacity);
    ReleaseEventLightCopies(m_player.GetCurrentPart());
    EXPECT_EQ(m_player.GetCurrentPart().lightCopies.count, 0u);
    EXPECT_EQ(varo::FindObjectByNameHash("L01_noon"_h), nullptr);
}

TEST_F(EventLightCopies, ASlotRelitTwiceGetsItsOwnLightBackAtThePartsEnd) {
    varo::CLightData map;
    varo::CLightData other;
    const varo::LightIndex slot = AddMapLight(map, "L01_m01"_h);
    const varo::LightIndex refilled = AddMapLight(map, "L02_m01"_h);
    varo::CLightManager& lights = *varo::GetLightManager();
    lights.GetLight(slot)->m_flags = 2;
    varo::CLightData* noon = CreateEventLightData(m_player, "L01_noon");
    varo::CLightData* dusk = CreateEventLightData(m_player, "L01_dusk");
    varo::CLightData* late = CreateEventLightData(m_player, "L02_dusk");
    ASSERT_TRUE(noon != nullptr && dusk != nullptr && late != nullptr);
    EXPECT_FALSE(PlaceEventLightCopy(m_player, &other, slot)) << "not a copy of the part";
    EXPECT_FALSE(PlaceEventLightCopy(m_player, noon, varo::kLightIndexNone));
    ASSERT_TRUE(PlaceEventLightCopy(m_player, noon, slot));
    EXPECT_FALSE(PlaceEventLightCopy(m_player, noon, refilled)) << "placed once";
    EXPECT_EQ(varo::FindSlotLightData(slot), noon);
    EXPECT_EQ(lights.GetLight(slot)->m_kind, kLightKindCopy);
    EXPECT_EQ(lights.GetLight(slot)->m_flags, 3u);
    ASSERT_TRUE(PlaceEventLightCopy(m_player, dusk, slot));
    EXPECT_EQ(varo::FindSlotLightData(slot), dusk);
    ASSERT_TRUE(PlaceEventLightCopy(m_player, late, refilled));
    lights.GetLight(refilled)->m_pOwner = &other;  // the map put a light of its own there since

    ReleaseEventLightCopies(m_player.GetCurrentPart());
    EXPECT_EQ(varo::FindSlotLightData(slot), &map);
    EXPECT_EQ(lights.GetLight(slot)->m_kind, 0u);
    EXPECT_EQ(lights.GetLight(slot)->m_flags, 2u);
    EXPECT_EQ(varo::FindSlotLightData(refilled), &other);
    EXPECT_EQ(lights.GetLight(refilled)->m_kind, kLightKindCopy);
    EXPECT_EQ(GetFieldLightGlobals().flags.lightsDirty, 1);
    EXPECT_EQ(varo::FindObjectByNameHash("L01_dusk"_h), nullptr);
    EXPECT_EQ(varo::FindObjectByNameHash("L02_dusk"_h), nullptr);
}

// The player's end of a part takes its copies out as well.
TEST_F(EventLightCopies, ThePlayersTermGivesTheSlotsBack) {
    varo::CLightData map;
    const varo::LightIndex slot = AddMapLight(map, "L01_m01"_h);
    ASSERT_TRUE(PlaceEventLightCopy(m_player, CreateEventLightData(m_player, "L01_noon"), slot));
    m_player.Term();
    EXPECT_EQ(varo::FindSlotLightData(slot), &map);
    EXPECT_EQ(varo::GetLightManager()->GetLight(slot)->m_kind, 0u);
}

}  // namespace
}  // namespace vesk
