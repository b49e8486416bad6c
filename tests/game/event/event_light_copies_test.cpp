// The event's light objects and copies of map lights: made on objects of their own under the
// part's light data object (one of a name, at most 64 a part), placed in a light-manager slot (kind 1, flag bit 0, what the slot held kept) and
// taken out at the part's end newest first, so a slot relit twice gets its own light back; a slot
// the map has refilled since keeps what it holds.
#include "game/event/event_light_copies.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "game/data/events/event_data_config.h"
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

// A part's light objects hang under its "LightDataObj<part>": a name is made the part's own by
// its event id (or the event's name when an instance object has that name already); asking again
// finds the same one; unnamed ones are counted; 64 a part.
TEST_F(EventLightCopies, APartsLightObjectsAreNamedByItsEventFoundAgainAndCounted) {
    EventEnvRecord environment{};
    EVENT_PART& part = m_player.GetCurrentPart();
    part.environment = &environment;
    part.eventId = 0x1234abcdu;
    std::snprintf(part.name, sizeof part.name, "ev_test");
    varo::CLightData* noon = EventLights::GetLightObject(m_player, "L01_noon");
    ASSERT_NE(noon, nullptr);
    EXPECT_EQ(noon->GetObject()->GetNameCrc(), "L01_noon_1234abcd"_h);
    ASSERT_NE(part.lightDataObject, nullptr);
    EXPECT_EQ(part.lightDataObject->GetNameCrc(), "LightDataObj0"_h);
    EXPECT_EQ(part.lightDataObject->FindChild("L01_noon_1234abcd"_h), noon->GetObject());
    EXPECT_EQ(EventLights::GetLightObject(m_player, "L01_noon"), noon);
    // Another object of the instance list already has the first name: the event's name is used.
    varo::CObject* taken = varo::CreatePooledObject(7, "L01_dusk_1234abcd", nullptr, 1);
    varo::CLightData* dusk = EventLights::GetLightObject(m_player, "L01_dusk");
    ASSERT_NE(dusk, nullptr);
    EXPECT_EQ(dusk->GetObject()->GetNameCrc(), "L01_dusk_ev_test"_h);
    varo::CObject* takenToo = varo::CreatePooledObject(7, "L02_dusk_ev_test", nullptr, 1);
    varo::CObject* takenFirst = varo::CreatePooledObject(7, "L02_dusk_1234abcd", nullptr, 1);
    EXPECT_EQ(EventLights::GetLightObject(m_player, "L02_dusk"), nullptr) << "both names taken";
    EXPECT_EQ(EventLights::GetLightObject(m_player, std::string(120, 'x').c_str()), nullptr) << "does not fit";
    // Unnamed ones: "__ev_light_%2u" with the part's count.
    varo::CLightData* unnamed = EventLights::GetLightObject(m_player, nullptr);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->GetObject()->GetNameCrc(), "__ev_light_ 2"_h);
    EXPECT_NE(EventLights::GetLightObject(m_player, nullptr), unnamed);
    char name[16];
    for (uint32_t i = part.lightCopies.count; i < kEventLightCopyCapacity; ++i) {
        std::snprintf(name, sizeof name, "L%02u_late", i);
        ASSERT_NE(EventLights::GetLightObject(m_player, name), nullptr) << i;
    }
    EXPECT_EQ(EventLights::GetLightObject(m_player, "L99_night"), nullptr);
    EXPECT_EQ(EventLights::GetLightObject(m_player, "L01_noon"), noon) << "a full part still finds its own";
    ReleaseEventLightCopies(part);
    EXPECT_EQ(part.lightCopies.count, 0u);
    EXPECT_EQ(part.lightDataObject, nullptr);
    EXPECT_EQ(varo::FindObjectByNameHash("L01_noon_1234abcd"_h), nullptr);
    EXPECT_EQ(varo::FindObjectByNameHash("LightDataObj0"_h), nullptr);
    varo::CObject::Delete(taken);
    varo::CObject::Delete(takenToo);
    varo::CObject::Delete(takenFirst);
    part.environment = nullptr;
}

TEST_F(EventLightCopies, ASlotRelitTwiceGetsItsOwnLightBackAtThePartsEnd) {
    varo::CLightData map;
    varo::CLightData other;
    const varo::LightIndex slot = AddMapLight(map, "L01_m01"_h);
    const varo::LightIndex refilled = AddMapLight(map, "L02_m01"_h);
    varo::CLightManager& lights = *varo::GetLightManager();
    lights.GetLight(slot)->m_flags = 2;
    varo::CLightData* noon = EventLights::GetLightObject(m_player, "L01_noon");
    varo::CLightData* dusk = EventLights::GetLightObject(m_player, "L01_dusk");
    varo::CLightData* late = EventLights::GetLightObject(m_player, "L02_dusk");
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
    ASSERT_TRUE(PlaceEventLightCopy(m_player, EventLights::GetLightObject(m_player, "L01_noon"), slot));
    m_player.Term();
    EXPECT_EQ(varo::FindSlotLightData(slot), &map);
    EXPECT_EQ(varo::GetLightManager()->GetLight(slot)->m_kind, 0u);
}

}  // namespace
}  // namespace vesk
