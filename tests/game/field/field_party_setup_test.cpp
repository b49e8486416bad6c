// The field party's set-up: which members get field objects and battle characters on a map, what
// their objects are made from, where new members stand (pushed out of walls), what an existing
// member refreshes, the enemies' hate passing to the new leader, and the slots after it.
#include <gtest/gtest.h>

#include <cstdio>

#include "game/army/army_battle_manager.h"
#include "game/chara/action/chara_action_state.h"
#include "game/field/hold_flags.h"
#include "game/field/party/field_party_setup.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/engine/physics/physics_record_fixture.h"
#include "tests/game/field/field_party_fixture.h"
#include "tests/support/peek/game/world/game_world_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

class FieldPartySetupTest : public test::FieldPartyFixture {
protected:
    // A leader with its field object at `at`, in slot 0 and controlled.
    CharaHandle AddLeader(const varo::TVector3& at, float yaw = 0.0f) {
        const CharaHandle leader = AddMember(0, kPartyCharaRegular, true, true);
        PartyMemberWork& work = Party().work.members[0];
        work = PartyMemberWork{};
        work.handle = leader;
        work.words[kMemberObjectHandle] = AddObject("leader", at, yaw);
        SelectFieldPartyMembers(*world);
        return leader;
    }
};

TEST_F(FieldPartySetupTest, NewMembersGetTheirObjectBattleCharacterAndPlaceBehindTheLeader) {
    const CharaHandle leader = AddLeader(varo::TVector3(5.0f, 0.0f, 5.0f));
    const CharaHandle second = AddMember(1, kPartyCharaRegular, true, false);
    const CharaHandle third = AddMember(2, kPartyCharaRegular, true, false);
    EXPECT_TRUE(SetupFieldParty(*world, true));

    const MapObject& object = Object(ObjectOf(second));
    char name[32];
    std::snprintf(name, sizeof name, "party_%08x", second.value);
    EXPECT_STREQ(object.name, name);
    EXPECT_EQ(object.kind, 0x1u);
    EXPECT_EQ(object.group, 11);
    EXPECT_EQ(object.flags0, 191);
    EXPECT_EQ(object.flags1, 0xFB | kMapObjectBattle);  // battles happen in towns
    // Shown and animated as its creation bytes say (their display bits are clear): the kind's 1
    // is no display bit.
    EXPECT_EQ(object.applyFlags, 0x7u);
    const uint32_t words[6] = {0x70EC387, 0x6058005, 1, 0, 2, 0};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(object.createWords[i], words[i]) << i;
    EXPECT_EQ(object.createValues[0], 3.0f);
    EXPECT_EQ(object.createValues[1], 1.0f);
    EXPECT_EQ(object.createByte, 6);
    EXPECT_EQ(object.modelId, kFirstBase + 1);  // the model of the character's base record
    EXPECT_EQ(object.loadState, kMapObjectLoadRequested);
    EXPECT_EQ(object.partsReload, 1);
    EXPECT_EQ(object.effectsReload, 1);
    // Offsets 1 and 2 of their places in the party order.
    ASSERT_EQ(object.placed, 1);
    EXPECT_NEAR(object.placedPosition.x, 6.2f, 1e-5f);
    EXPECT_NEAR(object.placedPosition.z, 4.0f, 1e-5f);
    EXPECT_NEAR(Object(ObjectOf(third)).placedPosition.x, 3.8f, 1e-5f);

    // Each member fights with a battle character on its object and battle data of its own.
    for (const CharaHandle member : {leader, second, third}) {
        const PartyMemberWork& work = Work(member);
        const BtlCharaWork* chara = Battle().GetChara(work.battleCharaHandle);
        ASSERT_NE(chara, nullptr);
        EXPECT_EQ(chara->objectHandle, ObjectOf(member));
        EXPECT_EQ(chara->sideFlags, member == leader ? kBtlSideControlled : kBtlSideParty);
        ASSERT_NE(Data().GetBtlCharaData(work.battleDataId), nullptr);
        EXPECT_EQ(Data().GetBtlCharaData(work.battleDataId)->statusHandle, member);
        EXPECT_EQ(chara->dataHandle, work.battleDataId);
    }
    EXPECT_EQ(Battle().m_partyCount, 3u);
    EXPECT_EQ(world->GetFieldPartySlot(1).objectHandle, ObjectOf(second));
    EXPECT_EQ(world->GetFieldPartySlot(1).battleCharaHandle, Work(second).battleCharaHandle);
    EXPECT_EQ(world->GetFieldPartySlot(1).battleDataHandle, Work(second).battleDataId);
    EXPECT_TRUE(vesk::ScnGameWorldPeek::IsPartyRebuilt(*world));

    // Nothing new the second time; the objects not yet built are set up again with the contact.
    EXPECT_FALSE(SetupFieldParty(*world, false));
    EXPECT_EQ(Object(ObjectOf(second)).flags1 & kMapObjectContact, 0);
    EXPECT_EQ(Battle().m_partyCount, 3u);
}

TEST_F(FieldPartySetupTest, TheMapDecidesWhoIsShownAndWhoFights) {
    enum : uint32_t { kLeader = 1, kFollower = 2, kGuest = 4, kVisitor = 8 };
    struct Case {
        const char* label;
        const char* map;
        uint8_t kind;
        int32_t mapFlags;
        uint32_t hold;
        uint32_t shown;  // members with an object
        bool battles;
    };
    const Case cases[] = {
        {"town: the whole party", "t02", 2, 0, 0, kLeader | kFollower | kGuest, true},
        {"t01 lets the visitor in", "t01", 2, 0, 0, kLeader | kFollower | kGuest | kVisitor, true},
        {"world map: no battles", "w01", 3, 0, 0, kLeader | kFollower | kGuest, false},
        {"kind 6: the leader alone, no battles", "d06", 6, 0, 0, kLeader, false},
        {"the map has no guests", "t03", 2, 0x8, 0, kLeader | kFollower, true},
        {"the hold word keeps guests off", "t04", 2, 0, 0x4000, kLeader | kFollower, true},
        {"elsewhere the leader and the guests", "f01", 1, 0, 0, kLeader | kGuest, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetWorldMap(varo::CalcNameHash(c.map), c.kind);
        maps[0].flags = c.mapFlags;
        SetGlobalHoldFlags(c.hold);
        const CharaHandle members[5] = {
            AddLeader(varo::TVector3()),
            AddMember(1, kPartyCharaRegular, true, false),
            AddMember(2, kPartyCharaGuest2, false, false),
            AddMember(3, kPartyCharaGuest3, true, false),
            AddMember(4, kPartyCharaRegular, false, false),  // not present: never shown
        };
        SetupFieldParty(*world, false);
        for (uint32_t i = 0; i < 5; ++i) {
            const MapObject* object = world->GetMapObjects().FindMapObjectByHandle(ObjectOf(members[i]));
            EXPECT_EQ(object != nullptr, (c.shown & (1u << i)) != 0) << "member " << i;
            if (object == nullptr) continue;
            const bool fights = c.battles && i != 3;  // a kind-3 member never fights
            EXPECT_EQ(Battle().GetChara(Work(members[i]).battleCharaHandle) != nullptr, fights) << "member " << i;
            EXPECT_EQ(object->createWords[3], c.kind == 3 || c.kind == 6 ? 1u : 0u);
            // Every member the set-up made is shown; the guests of types 2 and 3 carry kind bits
            // 0x10000, not 0x1 (the leader's object is the fixture's).
            if (i == 0) continue;
            EXPECT_EQ(object->applyFlags & 0x1u, 0x1u) << "member " << i;
            EXPECT_EQ(object->kind, i == 2 || i == 3 ? 0x10000u : 0x1u) << "member " << i;
            EXPECT_EQ(object->group, 11) << "member " << i;
        }
        SetGlobalHoldFlags(0);
        world->GetMapObjects().Reset();
        for (const CharaHandle member : members) FreeCharaStatus(member);
        Party().Reset();
        Data().Clear();
        m_battle = std::make_unique<CBattleManager>();
        SetBattleManager(m_battle.get());
    }
}

TEST_F(FieldPartySetupTest, AMemberWithItsObjectIsRefreshedForTheMap) {
    const CharaHandle leader = AddLeader(varo::TVector3(0.0f, 0.0f, 0.0f));
    const CharaHandle second = AddMember(1, kPartyCharaRegular, true, false);
    SetupFieldParty(*world, false);
    const uint32_t object = ObjectOf(second);
    const uint32_t battleChara = Work(second).battleCharaHandle;
    ASSERT_NE(Battle().GetChara(battleChara), nullptr);

    // Onto the world map: the battle character goes and the object takes collisions.
    SetWorldMap("w01"_h, 3);
    Object(object).flags1 = 0;
    Object(object).loadState = kMapObjectLoadReady;
    Object(object).partsReload = 0;
    EXPECT_TRUE(SetupFieldParty(*world, false));
    EXPECT_EQ(ObjectOf(second), object);  // kept
    EXPECT_EQ(Battle().GetChara(battleChara), nullptr);
    EXPECT_EQ(Work(second).battleCharaHandle, 0u);
    EXPECT_NE(Object(object).flags1 & kMapObjectCollision, 0);
    EXPECT_EQ(Object(object).createWords[3], 1u);
    EXPECT_EQ(Object(object).partsReload, 0);  // built and unchanged: nothing to reload

    // A changed look rebuilds the model; the saved places are taken when asked for.
    Work(second).words[kMemberLook] ^= 1;
    const float saved[4] = {7.0f, 1.0f, -2.0f, 0.5f};
    ASSERT_TRUE(Party().SetMemberPlacement(second, saved));
    world->SetRestoreSavedPositions(1);
    EXPECT_TRUE(SetupFieldParty(*world, false));
    EXPECT_EQ(Object(object).partsReload, 1);
    EXPECT_EQ(Object(object).effectsReload, 1);
    EXPECT_EQ(Object(object).flags1 & kMapObjectBattle, 0);
    EXPECT_EQ(Object(object).placedPosition.x, 7.0f);
    EXPECT_EQ(Object(object).placedYaw, 0.5f);
    EXPECT_FALSE(Party().work.memberPlacement[0].handle);  // the entry is used up
    EXPECT_EQ(world->GetRestoreSavedPositions(), 0);

    // A member who leaves the line-up loses everything; its entry is freed.
    Party().m_InfoPermanent.partyList.m_buffer[1] = PARTY_CHARA_INFO_P{};
    const uint32_t data = Work(second).battleDataId;
    EXPECT_TRUE(SetupFieldParty(*world, false));
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(object), nullptr);
    EXPECT_EQ(Data().GetBtlCharaData(data), nullptr);
    EXPECT_EQ(Party().FindMemberWork(second), nullptr);
    EXPECT_NE(Party().FindMemberWork(leader), nullptr);
}

TEST_F(FieldPartySetupTest, TheFirstMemberOfTheOrderTakesTheLeadersPlace) {
    SetWorldMap("w01"_h, 3);  // whole-party display
    const CharaHandle leader = AddLeader(varo::TVector3(1.0f, 0.0f, 1.0f), 0.25f);
    const CharaHandle second = AddMember(1, kPartyCharaRegular, true, false);
    SetupFieldParty(*world, false);
    MapObject& follower = Object(ObjectOf(second));
    follower.placed = 0;
    follower.position = varo::TVector3(9.0f, 0.0f, 9.0f);
    // The order puts the second member first while the leader still leads.
    std::swap(Party().m_Collection.handles[0], Party().m_Collection.handles[1]);
    SetupFieldParty(*world, false);
    EXPECT_EQ(follower.placedPosition.x, 1.0f);
    EXPECT_EQ(follower.placedYaw, 0.25f);
    EXPECT_EQ(Object(ObjectOf(leader)).placedPosition.x, 9.0f);
}

TEST_F(FieldPartySetupTest, TheEnemiesHateOfTheOldLeaderPassesToTheNewFirstMember) {
    const CharaHandle leader = AddLeader(varo::TVector3());
    const CharaHandle second = AddMember(1, kPartyCharaRegular, true, false);
    SetupFieldParty(*world, false);
    const uint32_t leaderIndex = Work(leader).battleCharaHandle & 0xFFFFu;
    const uint32_t secondIndex = Work(second).battleCharaHandle & 0xFFFFu;
    BtlCharaWork& enemy = Battle().m_charas[100];
    enemy.inUse = 0x10000u | 100;
    enemy.sideFlags = kBtlSideStandard;
    enemy.hate[leaderIndex] = 7.0f;
    BtlCharaWork& ally = Battle().m_charas[101];  // not an enemy: untouched
    ally.inUse = 0x10000u | 101;
    ally.sideFlags = kBtlSideTemp;
    ally.hate[leaderIndex] = 3.0f;
    std::swap(Party().m_Collection.handles[0], Party().m_Collection.handles[1]);
    SetupFieldParty(*world, false);
    EXPECT_EQ(enemy.hate[secondIndex], 7.0f);
    EXPECT_EQ(ally.hate[secondIndex], 0.0f);
    // A first member without a battle character takes nothing.
    Battle().DeleteChara(Work(second).battleCharaHandle);
    Work(second).battleCharaHandle = 0;
    SetWorldMap("w01"_h, 3);  // no battle characters made again
    enemy.hate[0] = 0.0f;
    SetupFieldParty(*world, false);
    EXPECT_EQ(enemy.hate[0], 0.0f);
}

TEST_F(FieldPartySetupTest, NewMembersAreHiddenWhileThePartyRidesOverTheWorldMapAndSkippedWhenTheTableIsFull) {
    SetWorldMap("w01"_h, 3);
    AddLeader(varo::TVector3());
    const CharaHandle second = AddMember(1, kPartyCharaRegular, true, false);
    Tables().ship.aboard = 1;
    SetupFieldParty(*world, false);
    const MapObject& hidden = Object(ObjectOf(second));
    EXPECT_EQ(hidden.displayRequestSet, 1);
    EXPECT_EQ(hidden.flags0 & kMapObjectVisible, 0);
    EXPECT_EQ(hidden.flags1 & kMapObjectCollision, 0);
    Tables().ship.aboard = 0;

    // A full object table: the third member waits without object or battle character.
    SetWorldMap("t02"_h, 2);
    const CharaHandle third = AddMember(2, kPartyCharaRegular, true, false);
    const MAP_OBJECT_DESC filler;
    while (world->GetMapObjects().CreateMapObject(filler) != 0) {
    }
    SetupFieldParty(*world, false);
    EXPECT_EQ(ObjectOf(third), 0u);
    EXPECT_EQ(Work(third).battleCharaHandle, 0u);
    EXPECT_NE(Work(second).battleCharaHandle, 0u);  // the others go on
}

TEST_F(FieldPartySetupTest, WeaponsActionsAndTheArmysPlayerFollowTheSlots) {
    const CharaHandle leader = AddLeader(varo::TVector3());
    SetupFieldParty(*world, false);
    MapObject& body = Object(ObjectOf(leader));
    body.moveRequest = 1;
    ResetPartyActions(*world);
    EXPECT_EQ(body.moveRequest, 0);

    // During an army battle its own player stands in slot 0 and is the player.
    ASSERT_TRUE(CreateArmyBattleData());
    GetArmyBattleManager().m_pData->playerObjectHandle = player;
    SelectFieldPartyMembers(*world);
    EXPECT_EQ(world->GetFieldPartySlot(0).objectHandle, player);
    EXPECT_EQ(world->GetPlayerHandle(), player);
    ReleaseArmyBattleData();
    SelectFieldPartyMembers(*world);
    EXPECT_EQ(world->GetPlayerHandle(), ObjectOf(leader));
}

// New followers and the party placed around a leader stay out of walls (the physics record on
// the root's area 10).
class FieldPartyWallTest : public FieldPartySetupTest {
protected:
    void SetUp() override {
        FieldPartySetupTest::SetUp();
        varo::PhysXInitDesc desc;
        desc.areaId = 10;
        desc.threadCount = 1;
        ASSERT_TRUE(varo::PhysXManager::Init(desc));
        varo::SetPhysicsManager(&varo::GetPhysXManagerRecord());
        m_material = varo::CreatePhysXMaterial(0.5f, 0.5f, 0.0f);
        // A wall whose face stands at x = 6 (ground and walls answer the placement queries).
        plat::physics::RigidStatic* wall = plat::physics::RigidStatic::Create(plat::physics::Pose{{6.5f, 0.0f, 0.0f}});
        wall->CreateShape(plat::physics::Geometry::Box({0.5f, 3.0f, 10.0f}), *m_material, 0x0B)->SetQueryFilterData({0x1});
        varo::GetPhysXManagerRecord().scene->AddActor(*wall);
        m_wall = wall;
    }
    void TearDown() override {
        if (m_wall != nullptr) m_wall->Release();
        if (m_material != nullptr) m_material->Release();
        varo::SetPhysicsManager(nullptr);
        varo::PhysXManager::Term();
        FieldPartySetupTest::TearDown();
    }
    plat::physics::Material* m_material = nullptr;
    plat::physics::RigidActor* m_wall = nullptr;
};

TEST_F(FieldPartyWallTest, AFollowerOffsetIntoAWallStopsAtItsRadius) {
    // The leader faces -x: offset 1 (1.2 to the side, 1.0 behind) lands at x = 6.0, in the wall.
    AddLeader(varo::TVector3(5.0f, 0.0f, 0.0f), -1.5707964f);
    const CharaHandle second = AddMember(1, kPartyCharaRegular, true, false);
    SetupFieldParty(*world, false);
    const MapObject& follower = Object(ObjectOf(second));
    ASSERT_EQ(follower.placed, 1);
    EXPECT_NEAR(follower.placedPosition.x, 5.6f, 1e-3f);  // 0.4 (no collision record) short of the face
    EXPECT_NEAR(follower.placedPosition.z, 0.72f, 1e-3f);  // along the line from the leader

    // PlacePartyAroundLeader pushes out with the follower's collision radius.
    MapObject& moved = Object(ObjectOf(second));
    moved.placed = 0;
    moved.charaSize = CHARA_COLLISION_SIZE{1, 0.5f, 1.8f};
    PlacePartyAroundLeader(*world, varo::TVector3(5.0f, 0.0f, 0.0f), -1.5707964f, nullptr, true);
    EXPECT_NEAR(moved.position.x, 5.5f, 1e-3f);
    // A point in the open is left as it is.
    moved.placed = 0;
    PlacePartyAroundLeader(*world, varo::TVector3(0.0f, 0.0f, 0.0f), -1.5707964f, nullptr, true);
    EXPECT_NEAR(moved.position.x, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace vesk
