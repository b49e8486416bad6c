// The field party: the four slots and the controlled member, follower places, the leader
// switch, the members' field objects by the display rules, and the stance, face and weapons.
#include "game/world/party/field_party.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "game/battle/fighters/battle_chara_data.h"
#include "game/field/party/field_party_dress.h"
#include "game/field/party/field_party_setup.h"
#include "game/save/party/party_status.h"
#include "tests/engine/physics/physics_record_fixture.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class FieldPartyTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        Party().Reset();
        world->GetFieldPartySlot(0) = FieldPartySlot{};
    }
    CGDDPartyStatus& Party() { return root.Data().partyStatus; }
    // Member i of the line-up and of the party order, with a field object at x = i when asked.
    uint32_t AddMember(uint32_t i, PARTY_CHARA_TYPE type, bool present, bool leader, bool object) {
        const CharaHandle handle = CharaHandle::Make(i, 0);
        PARTY_CHARA_INFO_P& member = Party().m_InfoPermanent.partyList.m_buffer[i];
        member = PARTY_CHARA_INFO_P{};
        member.charaHdl = handle;
        member.partyType = type;
        member.isMain = present;
        member.isLeader = leader;
        Party().m_Collection.handles[i] = handle;
        PartyMemberWork& work = Party().work.members[i];
        work = PartyMemberWork{};
        work.handle = handle;
        if (object) work.words[kMemberObjectHandle] = AddObject("member", varo::TVector3(float(i), 0.0f, 0.0f));
        return work.words[kMemberObjectHandle];
    }
    uint8_t Controlled() { return root.Data().playData.m_controlledCharaIndex; }
};

TEST_F(FieldPartyTest, TheFirstFourMembersWithObjectsFillTheSlots) {
    const uint32_t a = AddMember(0, kPartyCharaRegular, true, false, true);
    AddMember(1, kPartyCharaRegular, true, false, false);  // no field object: no slot
    const uint32_t c = AddMember(2, kPartyCharaRegular, true, true, true);
    const uint32_t d = AddMember(3, kPartyCharaGuest2, true, false, true);
    const uint32_t e = AddMember(4, kPartyCharaRegular, true, true, true);
    AddMember(5, kPartyCharaRegular, true, false, true);  // the fifth with an object
    EXPECT_TRUE(SelectFieldPartyMembers(*world));
    EXPECT_EQ(world->GetFieldPartySlot(0).objectHandle, a);
    EXPECT_EQ(world->GetFieldPartySlot(1).objectHandle, c);
    EXPECT_EQ(world->GetFieldPartySlot(2).objectHandle, d);
    EXPECT_EQ(world->GetFieldPartySlot(2).memberKind, 2u);
    EXPECT_EQ(world->GetFieldPartySlot(3).objectHandle, e);
    EXPECT_EQ(Controlled(), 3);  // the last stored leader
    EXPECT_EQ(world->GetPlayerHandle(), e);
    // On a town map (kind 2) nobody is controlled and the player handle is slot 0's.
    SetWorldMap("t02"_h, 2);
    SelectFieldPartyMembers(*world);
    EXPECT_EQ(Controlled(), kNoControlledMember);
    EXPECT_EQ(world->GetPlayerHandle(), a);
    // Riding the ship, slot 0 holds the ship's object.
    SetWorldMap("w01"_h, 3);
    ShipInfo& ship = *world->GetMapObjects().GetShip();
    ship.objectHandle = AddObject("ship", varo::TVector3());
    ship.aboard = 1;
    SelectFieldPartyMembers(*world);
    EXPECT_EQ(world->GetFieldPartySlot(0).objectHandle, ship.objectHandle);
    EXPECT_EQ(world->GetFieldPartySlot(1).objectHandle, c);
}

// A party order that names one member twice (a damaged save) gives that member one slot: the
// leader never becomes a follower of itself.
TEST_F(FieldPartyTest, AMemberTheOrderNamesTwiceTakesOneSlot) {
    const uint32_t a = AddMember(0, kPartyCharaRegular, true, true, true);
    const uint32_t b = AddMember(1, kPartyCharaRegular, true, false, true);
    Party().m_Collection.handles[2] = Party().m_Collection.handles[0];
    EXPECT_TRUE(SelectFieldPartyMembers(*world));
    EXPECT_EQ(world->GetFieldPartySlot(0).objectHandle, a);
    EXPECT_EQ(world->GetFieldPartySlot(1).objectHandle, b);
    EXPECT_EQ(world->GetFieldPartySlot(2).objectHandle, 0u);
}

TEST_F(FieldPartyTest, FollowersStandBehindTheLeaderTurnedWithIt) {
    const varo::TVector3 at(10.0f, 1.0f, 20.0f);
    struct Case {
        uint32_t index;
        float yaw;
        float x, z;
    };
    for (const Case& c : {Case{0, 0.0f, 10.0f, 20.0f}, Case{1, 0.0f, 11.2f, 19.0f}, Case{2, 0.0f, 8.8f, 19.0f},
                          Case{3, 0.0f, 10.0f, 18.5f}, Case{1, 1.5707964f, 9.0f, 18.8f}}) {
        const varo::TVector3 p = PlaceFollowerOffset(at, c.yaw, c.index);
        EXPECT_NEAR(p.x, c.x, 1e-5f) << c.index << " " << c.yaw;
        EXPECT_NEAR(p.z, c.z, 1e-5f) << c.index << " " << c.yaw;
        EXPECT_EQ(p.y, 1.0f);
    }
    const uint32_t lead = AddMember(0, kPartyCharaRegular, true, true, true);
    const uint32_t second = AddMember(1, kPartyCharaRegular, true, false, true);
    const uint32_t third = AddMember(2, kPartyCharaRegular, true, false, true);
    SelectFieldPartyMembers(*world);
    Object(third).placed = 1;  // a pending placement is kept
    Object(third).placedPosition = varo::TVector3(-5.0f, 0.0f, 0.0f);
    const varo::TVector3 given[3] = {varo::TVector3(3.0f, 0.0f, 3.0f), {}, {}};
    PlacePartyAroundLeader(*world, at, 0.0f, given, false);
    EXPECT_EQ(Object(lead).position.x, 10.0f);
    EXPECT_EQ(Object(second).position.x, 3.0f);  // the explicit follower position
    EXPECT_EQ(Object(third).placedPosition.x, -5.0f);
    EXPECT_NE(Object(third).flags0 & kMapObjectVisible, 0);
    Object(lead).placed = 0;
    Object(lead).position = varo::TVector3(99.0f, 0.0f, 0.0f);
    PlacePartyAroundLeader(*world, at, 0.0f, nullptr, true);
    EXPECT_EQ(Object(lead).position.x, 99.0f);  // skipped
}

TEST_F(FieldPartyTest, SwitchingPassesLeadToTheNextMemberWhoCanFight) {
    const uint32_t a = AddMember(0, kPartyCharaRegular, true, true, true);
    const uint32_t b = AddMember(1, kPartyCharaRegular, true, false, true);
    const uint32_t c = AddMember(2, kPartyCharaRegular, true, false, true);
    AddMember(3, kPartyCharaGuest2, true, false, true);  // not regular: never leads
    SelectFieldPartyMembers(*world);
    ASSERT_EQ(world->GetPlayerHandle(), a);
    EXPECT_TRUE(SwitchControlledMember(*world, true));
    EXPECT_EQ(world->GetPlayerHandle(), b);
    EXPECT_EQ(Object(b).placedPosition.x, 0.0f);  // the two traded places
    EXPECT_EQ(Object(a).placedPosition.x, 1.0f);
    // With battle data, a member without hit points is skipped.
    auto battle = std::make_unique<CBtlCharaDataTable>();
    CBtlCharaDataTable* const previous = SetBtlCharaDataTable(battle.get());
    for (uint32_t i = 0; i < 3; ++i) {
        Party().work.members[i].battleDataId = i + 1;
        battle->m_slots[i + 1].handle = SlotHandle{i + 1};
        battle->m_slots[i + 1].curHp = i == 2 ? 0 : 10;  // c is down
    }
    EXPECT_TRUE(SwitchControlledMember(*world, true));
    EXPECT_EQ(world->GetPlayerHandle(), a);  // c skipped
    // Everyone but the leader down: the turn comes back round and nothing changes.
    battle->m_slots[2].curHp = 0;
    const CharaHandle before = Party().m_Collection.handles[0];
    EXPECT_FALSE(SwitchControlledMember(*world, false));
    EXPECT_EQ(Party().m_Collection.handles[0], before);
    EXPECT_EQ(world->GetPlayerHandle(), a);
    EXPECT_FALSE(IsPartyAllDown(*world));
    battle->m_slots[1].curHp = 0;
    EXPECT_TRUE(IsPartyAllDown(*world));
    SetBtlCharaDataTable(previous);
    EXPECT_FALSE(IsPartyAllDown(*world));
    (void)c;
}

TEST_F(FieldPartyTest, ALoneRegularMemberCannotSwitch) {
    AddMember(0, kPartyCharaRegular, true, true, true);
    AddMember(1, kPartyCharaRegular, false, false, true);  // not present
    SelectFieldPartyMembers(*world);
    EXPECT_FALSE(SwitchControlledMember(*world, true));
}

TEST_F(FieldPartyTest, SetupMakesTheShownMembersObjectsAndRemovesTheOthers) {
    SetWorldMap("w01"_h, 3);  // whole-party display
    const uint32_t lead = AddMember(0, kPartyCharaRegular, true, true, true);
    AddMember(1, kPartyCharaRegular, true, false, false);
    AddMember(2, kPartyCharaRegular, false, false, false);  // not present: no object
    AddMember(3, kPartyCharaGuest3, true, false, false);  // only on "t01"
    SelectFieldPartyMembers(*world);
    Object(lead).position = varo::TVector3(5.0f, 0.0f, 5.0f);
    EXPECT_TRUE(SetupFieldParty(*world, true));
    const uint32_t made = Party().work.members[1].words[kMemberObjectHandle];
    ASSERT_NE(made, 0u);
    const MapObject& follower = Object(made);
    char name[32];
    std::snprintf(name, sizeof name, "party_%08x", Party().work.members[1].handle.value);
    EXPECT_STREQ(follower.name, name);
    EXPECT_EQ(follower.kind, 0x1u);
    EXPECT_EQ(follower.group, 11);
    EXPECT_EQ(follower.flags0, 191);
    EXPECT_NE(follower.flags1 & kMapObjectContact, 0);
    EXPECT_EQ(follower.loadState, kMapObjectLoadRequested);
    ASSERT_EQ(follower.placed, 1);
    EXPECT_NEAR(follower.placedPosition.x, 6.2f, 1e-5f);  // offset 1 of its order position
    EXPECT_NEAR(follower.placedPosition.z, 4.0f, 1e-5f);
    EXPECT_EQ(Party().work.members[2].words[kMemberObjectHandle], 0u);
    EXPECT_EQ(Party().work.members[3].words[kMemberObjectHandle], 0u);
    EXPECT_EQ(world->GetFieldPartySlot(1).objectHandle, made);
    EXPECT_FALSE(SetupFieldParty(*world, false));  // nothing new
    EXPECT_EQ(Object(made).flags1 & kMapObjectContact, 0);
    // A member that leaves the line-up loses its object.
    Party().m_InfoPermanent.partyList.m_buffer[1] = PARTY_CHARA_INFO_P{};
    EXPECT_TRUE(SetupFieldParty(*world, false));
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(made), nullptr);
}

TEST_F(FieldPartyTest, AFallenMemberOfMapB50IsPutBack) {
    SetWorldMap("b50"_h, 1);
    const uint32_t lead = AddMember(0, kPartyCharaRegular, true, true, true);
    SelectFieldPartyMembers(*world);
    Object(lead).position.y = -4.5f;
    RecoverFallenParty(*world);
    EXPECT_EQ(Object(lead).placed, 0);  // the saved map is another
    root.Data().playData.m_Permanent.m_map_id = varo::hash32("b50"_h);
    RecoverFallenParty(*world);
    EXPECT_EQ(Object(lead).placed, 1);
    EXPECT_EQ(Object(lead).placedPosition.y, 1.0f);
}

TEST_F(FieldPartyTest, TheLeaderStandsAheadAndFollowersAlternateBehind) {
    const uint32_t lead = AddMember(0, kPartyCharaRegular, true, true, true);
    AddMember(1, kPartyCharaRegular, true, false, true);
    AddMember(2, kPartyCharaRegular, true, false, true);
    AddMember(3, kPartyCharaRegular, true, false, true);
    SelectFieldPartyMembers(*world);
    (void)lead;
    const float spacing = 0.5f;
    varo::TVector3 out;
    ASSERT_TRUE(PlacePartyMember(*world, out, varo::TVector3(), 0.0f, 0, spacing));
    EXPECT_NEAR(out.z, -0.1f, 1e-5f);  // 0.1 along yaw + pi
    // Three followers: offsets +1, -1 and 0 spacings, 1.5 away.
    const float expected[3] = {1.0f, -1.0f, 0.0f};
    for (uint32_t slot = 1; slot <= 3; ++slot) {
        ASSERT_TRUE(PlacePartyMember(*world, out, varo::TVector3(), 0.0f, slot, spacing));
        EXPECT_NEAR(std::atan2(out.x, out.z), expected[slot - 1] * spacing, 1e-5f) << slot;
        EXPECT_NEAR(std::sqrt(out.x * out.x + out.z * out.z), 1.5f, 1e-5f) << slot;
    }
    world->GetFieldPartySlot(2) = FieldPartySlot{};
    EXPECT_FALSE(PlacePartyMember(*world, out, varo::TVector3(), 0.0f, 2, spacing));
}

TEST_F(FieldPartyTest, TheSeriousFacePostsItsStanceMessageOnlyOnAChange) {
    const uint32_t lead = AddMember(0, kPartyCharaRegular, true, true, true);
    MapObject& body = Object(lead);
    EXPECT_FALSE(SetCharaSeriousMode(*world, 12345, true, 0, 0, 0));
    EXPECT_TRUE(SetCharaSeriousMode(*world, lead, true, 3, 1, 9));
    EXPECT_EQ(body.messages[0].kind, 5u);
    EXPECT_EQ(body.messages[0].value, (3u << 8) | 1u);
    EXPECT_EQ(body.messages[0].argument, 9u);
    EXPECT_EQ(body.facial.expression, "SERIOUS"_h);
    EXPECT_EQ(body.facial.active, 1);
    // The stance already serious: no message, no face change.
    body.battle.stance = 1;
    body.facial.active = 0;
    EXPECT_TRUE(SetCharaSeriousMode(*world, lead, true, 3, 1, 9));
    EXPECT_EQ(body.messages[1].kind, 0u);
    EXPECT_EQ(body.facial.active, 0);
    // A full queue drops the message but the face still changes.
    for (MAP_OBJECT_MESSAGE& m : body.messages) m.kind = 1;
    EXPECT_TRUE(SetCharaSeriousMode(*world, lead, false, 0, 1, 0));
    EXPECT_EQ(body.facial.expression, "NORMAL"_h);
    for (const MAP_OBJECT_MESSAGE& m : body.messages) EXPECT_EQ(m.kind, 1u);
}

// A member's stance word is kept on its party record and turns its field character serious or
// back; a handle the party does not hold takes nothing.
TEST_F(FieldPartyTest, AMembersStanceWordIsKeptAndAppliedToItsFieldCharacter) {
    const uint32_t lead = AddMember(0, kPartyCharaRegular, true, true, true);
    AddMember(1, kPartyCharaRegular, true, false, false);  // no field object
    MapObject& body = Object(lead);
    const CharaHandle first = CharaHandle::Make(0, 0), second = CharaHandle::Make(1, 0);
    EXPECT_EQ(GetPartyMemberStance(first), 0u);
    EXPECT_TRUE(SetPartyMemberStance(*world, first, 2));
    EXPECT_EQ(GetPartyMemberStance(first), 2u);
    EXPECT_EQ(body.battle.stance, 1);
    EXPECT_EQ(body.facial.expression, "SERIOUS"_h);
    EXPECT_TRUE(SetPartyMemberStance(*world, first, 0));
    EXPECT_EQ(body.battle.stance, 0);
    EXPECT_EQ(body.facial.expression, "NORMAL"_h);
    EXPECT_TRUE(SetPartyMemberStance(*world, second, 5));  // kept without a character to show it
    EXPECT_EQ(GetPartyMemberStance(second), 5u);
    const CharaHandle stranger = CharaHandle::Make(6, 0);
    EXPECT_FALSE(SetPartyMemberStance(*world, stranger, 1));
    EXPECT_EQ(GetPartyMemberStance(stranger), 0u);
}

TEST_F(FieldPartyTest, TheLeadersCollisionReadyMarksNeedItsCollisionPart) {
    const uint32_t lead = AddMember(0, kPartyCharaRegular, true, true, true);
    SelectFieldPartyMembers(*world);
    EXPECT_FALSE(MarkLeaderCollisionReady(*world));
    Object(lead).charaSize.valid = 1;
    EXPECT_TRUE(MarkLeaderCollisionReadyPair(*world));
    EXPECT_EQ(Object(lead).contacts.ready[0], 1);
    EXPECT_EQ(Object(lead).contacts.ready[1], 1);
    Object(lead).loadState = kMapObjectLoadBuilding;
    EXPECT_TRUE(IsPartyLoading(*world));
    Object(lead).loadState = kMapObjectLoadReady;
    EXPECT_FALSE(IsPartyLoading(*world));
}

// The line to a placement stops before the first wall.
class PlacementRayTest : public varo::test::PhysicsRecordFixture {};

TEST_F(PlacementRayTest, ThePointStaysAMarginBeforeTheWall) {
    using namespace plat::physics;
    AddStatic(Geometry::Box({0.5f, 3.0f, 3.0f}), Pose{{5.5f, 0.0f, 0.0f}}, {0x1});  // face at x = 5
    varo::TVector3 target(10.0f, 0.0f, 0.0f);
    LimitPlacementByRay(target, varo::TVector3(), 1.0f);
    EXPECT_NEAR(target.x, 4.0f, 1e-3f);
    target = varo::TVector3(10.0f, 0.0f, 0.0f);
    LimitPlacementByRay(target, varo::TVector3(4.5f, 0.0f, 0.0f), 1.0f);
    EXPECT_NEAR(target.x, 4.75f, 1e-3f);  // half the free 0.5
    target = varo::TVector3(3.0f, 0.0f, 0.0f);
    LimitPlacementByRay(target, varo::TVector3(), 1.0f);
    EXPECT_EQ(target.x, 3.0f);  // free line
    target = varo::TVector3();
    LimitPlacementByRay(target, varo::TVector3(), 1.0f);
    EXPECT_EQ(target.x, 0.0f);
}

}  // namespace
}  // namespace vesk
