// The field target classes: where they stand and how they face, from where they can be used,
// what acting on them fires and which icon facing them shows.
#include "game/field/target_objects.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/data/events/npc_talk_config.h"
#include "game/field/npc/npc_controller.h"
#include "game/map/gimmicks/map_door_controller.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/world/objects/rpg_target_manager.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/world/objects/map_object_manager.h"
#include "game/save/npc_state_lists.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

// The fixture supplies the world, the controlled player object, the NPC records and the trigger
// queue that the tests below read through TakeQueued. DoorTargetTest builds on it too.
class TargetObjectsTest : public test::FieldWorldFixture {};

// Runs one box through three states: no handle, a handle with a live object, and a handle whose
// object was deleted. The handle is never reset, so the last state differs from the first only in
// that the lookup fails.
TEST_F(TargetObjectsTest, APlaceTargetFollowsItsObjectAndIsGoneWithIt) {
    CTargetObjectTBox box;
    box.position = varo::TVector3(3.0f, 1.0f, 4.0f);
    box.yaw = 0.5f;
    // No object: the stored place answers, also as the look-at point.
    ASSERT_NE(box.GetTargetPosition(), nullptr);
    EXPECT_EQ(box.GetTargetPosition()->x, 3.0f);
    // This compares addresses, not coordinates: without an object both getters must return the
    // same stored position.
    EXPECT_EQ(box.GetTargetRootPosition(), box.GetTargetPosition());
    EXPECT_EQ(box.GetTargetYaw(), 0.5f);
    // A live object: its position and yaw; its anchor only while it has a model.
    box.objectHandle = AddObject("tbox", varo::TVector3(7.0f, 0.0f, 8.0f), 1.25f);
    EXPECT_EQ(box.GetTargetPosition()->x, 7.0f);
    EXPECT_EQ(box.GetTargetYaw(), 1.25f);
    EXPECT_EQ(box.GetTargetRootPosition(), nullptr);
    // A non-zero serial alone makes the target answer with rootPosition; just before, the same
    // live object without one gave null.
    Object(box.objectHandle).model.serial = 1;  // a model handle, never built here
    Object(box.objectHandle).rootPosition = varo::TVector3(7.0f, 1.5f, 8.0f);
    EXPECT_EQ(box.GetTargetRootPosition()->y, 1.5f);
    // The object gone: no position (never the stored one), the stored yaw.
    world->GetMapObjects().DeleteMapObject(box.objectHandle);
    EXPECT_EQ(box.GetTargetPosition(), nullptr);
    EXPECT_EQ(box.GetTargetYaw(), 0.5f);
    // The point asked about is exactly where the object stood, so only the missing position can
    // make this false.
    EXPECT_FALSE(box.CheckTargetHeight(varo::TVector3(7.0f, 0.0f, 8.0f)));
}

TEST_F(TargetObjectsTest, ReachIsAHeightAnAreaOrACylinder) {
    // Without an area the reach is an upright cylinder around the position. Its radius lies
    // between 1.4 and 1.6, and a height difference of 2.0 is already outside while 1.9 is inside.
    CTargetObjectFunyaTunnel tunnel;  // the one-place base's own test
    tunnel.position = varo::TVector3(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(tunnel.GetTargetRange(), -1.0f);
    EXPECT_TRUE(tunnel.CheckTargetHeight(varo::TVector3(1.4f, 1.9f, 0.0f)));
    EXPECT_FALSE(tunnel.CheckTargetHeight(varo::TVector3(1.6f, 0.0f, 0.0f)));
    EXPECT_FALSE(tunnel.CheckTargetHeight(varo::TVector3(0.0f, 2.0f, 0.0f)));  // strict
    AreaShape box{};
    box.kind = AreaShape::kBox;
    // The value a is measured from the centre, not end to end: a point 3.5 along the long side
    // must be inside with a = 4.
    box.a = 4.0f;
    box.b = 1.0f;
    box.c = 0.5f;
    tunnel.areaShape = &box;
    tunnel.yaw = 1.5707964f;  // the box turned a quarter: its long side along z
    // With an area set, the area test decides the reach, so the range becomes a distance large
    // enough not to get in the way; without one it was -1.
    EXPECT_EQ(tunnel.GetTargetRange(), 9999.0f);
    EXPECT_TRUE(tunnel.CheckTargetHeight(varo::TVector3(0.2f, 0.0f, 3.5f)));
    // The same two offsets with x and z swapped: after the quarter turn 3.5 runs across the box,
    // past both b and c. An area test that ignored the yaw would swap the two answers.
    EXPECT_FALSE(tunnel.CheckTargetHeight(varo::TVector3(3.5f, 0.0f, 0.2f)));

    // The target is held by reference because the height test is virtual and differs by class; the
    // targets must outlive the cases.
    struct Case {
        const char* what;
        const ITargetObject& target;
        float dy;
        bool reach;
    };
    CTargetObjectTBox tbox;
    CTargetObjectMapGimmick gimmick;
    CTargetObjectNPC npc;
    // An NPC takes its position from a map object, so it borrows the player's. The box and the
    // gimmick have no object and are measured from their stored place.
    npc.objectHandle = player;
    for (const Case& c : {Case{"box 1.4", tbox, 1.4f, true}, Case{"box 1.5", tbox, 1.5f, false},
                          Case{"gimmick 2.9", gimmick, 2.9f, true}, Case{"gimmick 3", gimmick, 3.0f, false},
                          Case{"npc 1.9", npc, -1.9f, true}, Case{"npc 2", npc, 2.0f, false}}) {
        // Each pair brackets a strict limit: 1.5 for the box, 3 for the gimmick, 2 for the NPC.
        // The -1.9 case shows that standing below the target counts the same as standing above it.
        EXPECT_EQ(c.target.CheckTargetHeight(varo::TVector3(0.0f, c.dy, 0.0f)), c.reach) << c.what;
    }
}

// Checks the answers of default-built targets first, then changes single fields to show which
// answers depend on them. The table has to run before those changes, since it expects the unset
// widths and talk ranges.
TEST_F(TargetObjectsTest, EachClassAnswersItsKindRangeAndCones) {
    CTargetObjectNPC npc;
    CTargetObjectParty party;
    CTargetObjectTBox tbox, plainBox;
    tbox.boxType = 3;
    CTargetObjectMonu monu;
    CTargetObjectFunyaJizo jizo;
    CTargetObjectTeleSpot spot;
    CTargetObjectRandDungeonEntrance entrance;
    CTargetObjectRandDungeonObj dungeonObj;
    CTargetObjectFuncPoint point, freePoint;
    freePoint.facingFree = 1;
    CTargetObjectFunyaTunnel tunnel;
    CTargetObjectArmyMissionFlag flag;
    CTargetObjectMapDoor door;
    CTargetObjectMapGimmick gimmick;
    CTargetObjectShip ship;
    struct Case {
        const char* what;
        const ITargetObject& t;
        uint8_t kind;
        float range;
        float approach;
        bool ignores;
        float facing;
    };
    // A cosine is never below -1, so -2 is a bound that no angle can fall under. The other facing
    // values are rounded cosines, such as 0.49999997 for 60 degrees and -4.371139e-8 for 90. They
    // are compared exactly, so a limit computed in another way can fail on the last bit.
    const Case cases[] = {
        {"npc", npc, 0, -1.0f, -2.0f, false, -2.0f},
        {"party", party, 11, -1.0f, -2.0f, false, -2.0f},
        {"box type 3", tbox, 1, 1.2f, -2.0f, false, -2.0f},
        {"box type 0", plainBox, 1, 1.2f, -2.0f, false, -0.17192921f},
        {"monument", monu, 2, -1.0f, -2.0f, false, -1.0f},
        {"funya statue", jizo, 3, -1.0f, -2.0f, false, 0.49999997f},
        {"teleport spot", spot, 4, 0.75f, -2.0f, true, -1.0f},
        {"dungeon entrance", entrance, 5, -1.0f, -2.0f, false, -0.17192921f},
        {"dungeon object", dungeonObj, 5, -1.0f, -2.0f, false, -0.17192921f},
        {"function point", point, 6, -1.0f, -2.0f, false, -2.0f},
        {"facing-free point", freePoint, 6, -1.0f, 0.0f, false, -2.0f},
        {"funya tunnel", tunnel, 10, -1.0f, -2.0f, false, -2.0f},
        {"army flag", flag, 13, 2.25f, -2.0f, false, -2.0f},
        {"door not found", door, 8, -1.0f, -2.0f, false, -4.371139e-8f},
        {"gimmick", gimmick, 9, 2.0f, -2.0f, false, -2.0f},
        {"ship", ship, 12, 5.0f, -2.0f, false, -2.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.t.GetTargetKind(), c.kind) << c.what;
        EXPECT_EQ(c.t.GetTargetRange(), c.range) << c.what;
        EXPECT_EQ(c.t.GetApproachCosine(), c.approach) << c.what;
        EXPECT_EQ(c.t.IgnoresApproachAngle(), c.ignores) << c.what;
        EXPECT_EQ(c.t.GetFacingCosine(), c.facing) << c.what;
        EXPECT_EQ(c.t.GetTargetHandle(), 0u) << c.what;
    }
    // The character ranges: the talk range, else half the width plus 1.5, else the default.
    for (auto [talk, width, range] : {std::tuple{2.5f, 1.0f, 2.5f}, std::tuple{0.0f, 1.0f, 2.0f},
                                      std::tuple{-1.0f, 0.0f, -1.0f}}) {
        // Traced: a talk range of 2.5 wins over the width; a talk range of 0 gives 1.0 / 2 + 1.5 =
        // 2.0; with a talk range of -1 and no width the default -1 stays. A talk range of zero or
        // less therefore counts as unset.
        npc.talkRange = talk;
        npc.width = width;
        EXPECT_EQ(npc.GetTargetRange(), range);
    }
    party.width = 0.6f;
    // The party member follows the same width rule: 0.6 / 2 + 1.5 = 1.8.
    EXPECT_FLOAT_EQ(party.GetTargetRange(), 1.8f);
    // The look-at point of a function point: only when linked or asked for.
    EXPECT_EQ(point.GetTargetRootPosition(), nullptr);
    point.lookAt = 1;
    EXPECT_EQ(point.GetTargetRootPosition(), &point.position);
    EXPECT_EQ(flag.GetTargetRootPosition(), nullptr);
    // The entrance reaches 3 units on the map "s81".
    MapTables& tables = world->GetMapTables();
    // The entrance looks up the active map's entry on every call, so changing only dataId moves
    // the same target from 3 to -1 and nothing has to be rebuilt.
    tables.activeMap = 5;
    tables.entries[5].dataId = "s81"_h;
    EXPECT_EQ(entrance.GetTargetRange(), 3.0f);
    tables.entries[5].dataId = "s82"_h;
    EXPECT_EQ(entrance.GetTargetRange(), -1.0f);
}

TEST_F(TargetObjectsTest, ActingFiresEachClassesTrigger) {
    // Acting succeeds only if the trigger kind can be queued, so each kind in the table must be
    // listed here. Each target gets its own id, so a trigger taken from the wrong target would
    // show.
    AcceptTriggers({11, 15, 23, 25, 27, 30, 70, 76, 77, 78, 93, 241, 242, 243, 244});
    CTargetObjectTBox tbox;
    tbox.id = 101;
    CTargetObjectMonu monu;
    monu.id = 102;
    CTargetObjectTeleSpot spot;
    spot.id = 103;
    CTargetObjectFunyaJizo jizo;
    jizo.id = 104;
    CTargetObjectFunyaTunnel tunnel;
    tunnel.id = 105;
    CTargetObjectArmyMissionFlag flag;
    flag.id = 106;
    CTargetObjectRandDungeonEntrance entrance;
    entrance.id = 107;
    entrance.argument = 3;
    // For this class objectType picks the trigger: 5 gives 244, 8 gives 242 and 9 gives 243. A
    // type with no trigger, such as 6, queues nothing and answers false.
    CTargetObjectRandDungeonObj heal, next, last, other;
    heal.id = 108;
    heal.objectType = 5;
    next.id = 109;
    next.objectType = 8;
    last.id = 110;
    last.objectType = 9;
    other.id = 111;
    other.objectType = 6;
    CTargetObjectFuncPoint point, linked;
    point.id = 112;
    linked.id = 113;
    // A link changes the trigger kind from 23 to 25, but the queued id is still the point's own
    // 113, not the linked 9.
    linked.linkedId = 9;
    CTargetObjectParty party;
    party.memberId = 114;
    CTargetObjectMapDoor door;
    door.doorId = 115;
    struct Case {
        const char* what;
        ITargetObject& t;
        bool done;
        uint8_t kind;
        uint32_t id;
        uint32_t argument;
    };
    const Case cases[] = {
        {"box", tbox, true, 70, 101, 0},          {"monument", monu, true, 76, 102, 0},
        {"spot", spot, true, 77, 103, 0},         {"statue", jizo, true, 78, 104, 0},
        {"tunnel", tunnel, true, 27, 105, 0},     {"army flag", flag, true, 93, 106, 0},
        {"entrance", entrance, true, 241, 107, 3}, {"heal station", heal, true, 244, 108, 0},
        {"next door", next, true, 242, 109, 0},   {"last door", last, true, 243, 110, 0},
        {"point", point, true, 23, 112, 0},       {"linked point", linked, true, 25, 113, 0},
        {"party member", party, true, 15, 114, 0}, {"door", door, true, 30, 115, 0},
        {"dungeon object of kind 6", other, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.t.DoTargetAction(0), c.done) << c.what;
        const std::vector<TRIGGER_SCRIPT_ENTRY> queued = TakeQueued();
        // The queue must be emptied on each turn, or the counts would add up across cases. The
        // size is asserted before queued[0] is read.
        ASSERT_EQ(queued.size(), c.done ? 1u : 0u) << c.what;
        if (!c.done) continue;
        EXPECT_EQ(queued[0].kind, c.kind) << c.what;
        EXPECT_EQ(queued[0].id, c.id) << c.what;
        EXPECT_EQ(queued[0].argument, c.argument) << c.what;
    }
    // Without a live controlled member nothing acts.
    world->GetMapObjects().DeleteMapObject(player);
    // This same box fired its trigger in the table above, so only the missing player can make it
    // fail now.
    EXPECT_FALSE(tbox.DoTargetAction(0));
    EXPECT_TRUE(TakeQueued().empty());
}

// No trigger kinds are accepted here, so queueing fails, and the side effects that go with a
// successful act must not happen either.
TEST_F(TargetObjectsTest, ActingWithoutATriggerRowAnswersFalse) {
    CTargetObjectMonu monu;
    monu.id = 5;
    root.Data().playData.m_Permanent.m_MonuCnt = 3;
    EXPECT_FALSE(monu.DoTargetAction(0));
    EXPECT_EQ(root.Data().playData.m_Permanent.m_MonuCnt, 3);  // counted only when queued
    CTargetObjectFuncPoint fromSecondList;
    fromSecondList.id = 6;
    fromSecondList.listNumber = 2;
    EXPECT_FALSE(fromSecondList.DoTargetAction(0));  // the link starts nothing either
}

TEST_F(TargetObjectsTest, TheMonumentCounterStopsAt9999) {
    AcceptTriggers({76});
    CTargetObjectMonu monu;
    monu.id = 5;
    // Bound by reference, so the checks read the saved counter itself after each act.
    uint16_t& count = root.Data().playData.m_Permanent.m_MonuCnt;
    count = 9998;
    EXPECT_TRUE(monu.DoTargetAction(0));
    EXPECT_EQ(count, 9999);
    // At the limit the trigger still fires and the act still answers true; only the count stays
    // where it is.
    EXPECT_TRUE(monu.DoTargetAction(0));
    EXPECT_EQ(count, 9999);
}

TEST_F(TargetObjectsTest, AnNpcTalksOnlyWithARecordAndFlag4MakesItShowItsIcon) {
    AcceptTriggers({11});
    // The name ends in 2a, which is 42 in hexadecimal, the same number as the NPC id used below.
    const uint32_t body = AddObject("npc_0000002a", varo::TVector3(1.0f, 0.0f, 1.0f));
    CTargetObjectNPC npc;
    npc.objectHandle = body;
    npc.npcId = 42;
    EXPECT_FALSE(npc.DoTargetAction(0));  // no NPC record
    ASSERT_NE(AddNpcRecord(42, 1, 0, body), nullptr);
    // The NPC's current talk is heard by talking to it.
    TalkLine line{};
    line.textId = 0x5150;
    NpcStateLists& lists = root.Data().npcLists;
    // The list needs its capacity before CopyInsert can take an entry.
    ASSERT_TRUE(SetupNpcListCapacity(lists.talks, 4));
    CURRENT_NPC_TALK current;
    current.npcId = 42;
    // The entry points at the local line, so the lists are released within this test, before line
    // goes out of scope.
    current.talk = &line;
    ASSERT_NE(lists.talks.CopyInsert(current), nullptr);
    ASSERT_TRUE(root.Data().phaseStatus.IsNpcTalkNew(0x5150));
    EXPECT_TRUE(npc.DoTargetAction(0));
    // Acting marked the text as heard: the same id was still new just before the act.
    EXPECT_FALSE(root.Data().phaseStatus.IsNpcTalkNew(0x5150));
    ReleaseNpcStateLists(lists);
    std::vector<TRIGGER_SCRIPT_ENTRY> queued = TakeQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].kind, 11);
    EXPECT_EQ(queued[0].id, 42u);

    // The type is changed on the live record, so the next act of the same target sees it: it posts
    // an icon instead of queueing the talk, and answers false.
    npcs->FindNpcData(42)->npcType = kNpcTypeIconOnly;
    EXPECT_FALSE(npc.DoTargetAction(0));
    EXPECT_TRUE(TakeQueued().empty());
    const TalkIconRequest* icon = GetTalkIconMenu()->FindIcon(42, kTalkIconAtCharacter);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->iconType, 4);  // type 0 without the keep flag
    EXPECT_EQ(icon->anchor, body);
    EXPECT_EQ(icon->position[0], 1.0f);
}

// Argument 1 means the target is only being faced, where 0 acts on it. Facing can place an icon
// but answers false, since nothing was triggered.
TEST_F(TargetObjectsTest, FacingShowsTheIconOverThePlayerOrAtThePoint) {
    CTalkIconCtrl& menu = *GetTalkIconMenu();
    Object(player).position = varo::TVector3(2.0f, 0.0f, 2.0f);
    CTargetObjectTBox box;
    box.id = 70;
    EXPECT_FALSE(box.DoTargetAction(1));
    const TalkIconRequest* icon = menu.FindIcon(70, kTalkIconAtPlayer);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->anchor, player);
    EXPECT_EQ(icon->iconType, kTalkIconTypeDefault);
    EXPECT_EQ(icon->position[0], 2.0f);

    CTargetObjectFuncPoint point;
    point.id = 71;
    point.position = varo::TVector3(5.0f, 1.0f, 6.0f);
    EXPECT_FALSE(point.DoTargetAction(1));  // placement 0: no icon
    EXPECT_EQ(menu.FindIcon(71, kTalkIconAtPlayer), nullptr);
    point.iconPlacement = 2;
    point.DoTargetAction(1);
    icon = menu.FindIcon(71, kTalkIconAtPlayer);
    ASSERT_NE(icon, nullptr);
    // The icon is filed under the same placement key as the player's, but it has no anchor object
    // and stands at the point's own position.
    EXPECT_EQ(icon->anchor, 0u);
    EXPECT_EQ(icon->position[2], 6.0f);  // no one-place record: no offset
    // A menu that is not ready places nothing; a closed menu is none.
    menu.Clear();
    menu.SetReady(false);
    box.DoTargetAction(1);
    EXPECT_EQ(menu.CountIcons(), 0u);
    // Made ready again so that the null menu below comes from closing the screen and not from this
    // flag.
    menu.SetReady(true);
    CloseMenuScreen("talk_icon"_h);
    EXPECT_EQ(GetTalkIconMenu(), nullptr);
    EXPECT_FALSE(box.DoTargetAction(1));
}

// Acting files the ship request and queues a trigger whose argument tells boarding from leaving.
// The stages follow the ship record: absent, present, aboard, then aboard with a landing known.
TEST_F(TargetObjectsTest, TheShipBoardsOrLeavesWhereALandingIsKnown) {
    AcceptTriggers({23});
    ShipInfo& ship = *world->GetMapObjects().GetShip();
    ship.position = varo::TVector3(0.0f, 0.0f, 4.0f);
    CTargetObjectShip target;
    target.ship = &ship;
    EXPECT_FALSE(target.IsTargetEnabled());
    ship.present = 1;
    EXPECT_TRUE(target.IsTargetEnabled());
    EXPECT_TRUE(target.CheckTargetHeight(varo::TVector3(0.0f, 1.0f, 0.0f)));
    EXPECT_TRUE(target.DoTargetAction(0));
    EXPECT_EQ(world->GetShipRequest(), 1);
    std::vector<TRIGGER_SCRIPT_ENTRY> queued = TakeQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].id, "ship"_h);
    EXPECT_EQ(queued[0].argument, "on"_h);
    // Aboard without a known landing: out of reach, and acting only files the request.
    ship.aboard = 1;
    // The point is the ship's own position, so distance cannot be the reason for the refusal; the
    // unknown landing is.
    EXPECT_FALSE(target.CheckTargetHeight(varo::TVector3(0.0f, 0.0f, 4.0f)));
    EXPECT_EQ(target.GetApproachCosine(), 0.0f);
    EXPECT_FALSE(target.DoTargetAction(0));
    // The earlier request of 1 is replaced by 0 even though the act answers false.
    EXPECT_EQ(world->GetShipRequest(), 0);
    EXPECT_TRUE(TakeQueued().empty());
    ship.landingKnown = 1;
    // The point is 36 units from the ship: once a landing is known while aboard, distance no
    // longer limits the reach.
    EXPECT_TRUE(target.CheckTargetHeight(varo::TVector3(0.0f, 0.0f, 40.0f)));
    EXPECT_TRUE(target.DoTargetAction(0));
    queued = TakeQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].argument, "off"_h);
    CTargetObjectShip none;
    EXPECT_EQ(none.GetTargetPosition(), nullptr);
    EXPECT_FALSE(none.CheckTargetHeight(varo::TVector3(0.0f, 0.0f, 0.0f)));
}

// Doors and gimmicks are map objects found through the object search list.
class DoorTargetTest : public TargetObjectsTest {
protected:
    // Builds one door at z = 1 facing +z. The door list must be created before an entry can be
    // inserted, and the object must exist before its search handle can be stored in that entry.
    void SetUp() override {
        TargetObjectsTest::SetUp();
        MapDoorManager& doors = GetMapDoorManager();
        ASSERT_TRUE(doors.doors.Create(uint8_t{7}, 4, true));
        object = varo::CreateObjectInArea<varo::CObject>(7, "door", varo::GetRootObject(), 0);
        ASSERT_NE(object, nullptr);
        object->SetLocalPos(varo::TVector3(0.0f, 0.0f, 1.0f));
        // A w of 10 cannot belong to a unit quaternion; it marks x, y and z as Euler angles. The
        // gimmick test passes a real quaternion to the same call.
        object->SetLocalRot(varo::TVector4(0.0f, 0.0f, 0.0f, 10.0f));  // Euler, yaw 0: faces +z
        MAP_DOOR_INFO info;
        info.doorId = 900;
        info.objectHandle = object->GetSearchHandle();
        // The entry points at the fixture's props, so m_distanceOpen, set afterwards, is still
        // seen as the door's range.
        info.door = &props;
        info.lookAt[1] = 1.5f;
        props.m_distanceOpen = 2.0f;
        ASSERT_NE(doors.doors.CopyInsert(info), nullptr);
    }
    // The door manager is shared between tests. Its entries are dropped here, while props is still
    // alive, so that no later test finds a door pointing into a destroyed fixture.
    void TearDown() override {
        GetMapDoorManager().doors.Release();
        TargetObjectsTest::TearDown();
    }
    varo::CObject* object = nullptr;
    CMapDoor props;
};

TEST_F(DoorTargetTest, EachSideIsPickedOnlyFacingIntoTheDoorFromItsFront) {
    CTargetObjectMapDoor front, back;
    front.doorId = back.doorId = 900;
    front.reachHeight = back.reachHeight = 2.5f;
    back.backSide = 1;
    ASSERT_NE(front.GetTargetPosition(), nullptr);
    EXPECT_EQ(front.GetTargetPosition()->z, 1.0f);
    EXPECT_EQ(front.GetTargetRange(), 2.0f);
    EXPECT_EQ(front.GetTargetRootPosition()->y, 1.5f);
    EXPECT_NEAR(front.GetTargetYaw(), 0.0f, 1e-6f);
    // Half a turn can come out as plus or minus pi, so only the size is compared.
    EXPECT_NEAR(std::fabs(back.GetTargetYaw()), 3.14159265f, 1e-5f);
    EXPECT_TRUE(front.CheckTargetHeight(varo::TVector3(0.0f, 2.4f, 0.0f)));
    EXPECT_FALSE(front.CheckTargetHeight(varo::TVector3(0.0f, 2.5f, 0.0f)));

    // The player stands at the origin on the door's back side (-z of the door) facing +z, into it.
    auto picked = [this](float playerYaw, const varo::TVector3& where) {
        Object(player).rotation.y = playerYaw;
        Object(player).position = where;
        CRpgTargetManager& manager = world->GetTargetManager();
        manager.Clear();
        manager.SetPlayer(&Object(player));
        CTargetObjectMapDoor f, b;
        f.doorId = b.doorId = 900;
        f.reachHeight = b.reachHeight = 2.5f;
        b.backSide = 1;
        const uint32_t fid = manager.Register(f);
        const uint32_t bid = manager.Register(b);
        manager.SelectTarget();
        return manager.GetCurrentId() == fid ? 'f' : manager.GetCurrentId() == bid ? 'b' : '-';
    };
    // The player's yaw 0 points along +z, against the back side's yaw of pi, so the back is
    // picked. The front faces the same way as the player and is refused, although both sides share
    // one position and are within the range of 2.
    EXPECT_EQ(picked(0.0f, varo::TVector3(0.0f, 0.0f, 0.0f)), 'b');  // behind, facing the door
    EXPECT_EQ(picked(3.14159265f, varo::TVector3(0.0f, 0.0f, 0.0f)), '-');  // behind, facing away
    EXPECT_EQ(picked(3.14159265f, varo::TVector3(0.0f, 0.0f, 2.0f)), 'f');  // in front, facing it
    // With its entry gone a door has no stored place or yaw to fall back on, unlike the box: the
    // position is null, the range -1 and the yaw 0.
    GetMapDoorManager().doors.RemoveByKey(900);
    EXPECT_EQ(front.GetTargetPosition(), nullptr);
    EXPECT_EQ(front.GetTargetRange(), -1.0f);
    EXPECT_EQ(front.GetTargetYaw(), 0.0f);
}

TEST_F(DoorTargetTest, AGimmickActAnswersTrueAndActivatesItsEntryWhenThereIsOne) {
    CTargetObjectMapGimmick gimmick;
    gimmick.gimmickHandle = object->GetSearchHandle();
    EXPECT_TRUE(gimmick.DoTargetAction(0));  // no gimmick component, no entry: still true
    // A quaternion with equal y and w of 0.7071 is a 90 degree turn about y, hence the yaw of
    // 1.5708.
    object->SetLocalRot(varo::TVector4(0.0f, 0.70710677f, 0.0f, 0.70710677f));  // a quarter turn
    EXPECT_NEAR(gimmick.GetTargetYaw(), 1.5707964f, 1e-5f);
    ASSERT_NE(object->FindProperty("CMapGimmick"_h, true), nullptr);
    MapGimmickManager& gimmicks = GetMapGimmickManager();
    ASSERT_TRUE(gimmicks.gimmicks.Create(uint8_t{7}, 4, true));
    MAP_GIMMICK_INFO entry;
    entry.id = 31;
    // The target knows only its object's handle and never learns the id 31, so the entry must be
    // found through this handle.
    entry.objectHandle = gimmick.gimmickHandle;
    ASSERT_NE(gimmicks.gimmicks.CopyInsert(entry), nullptr);
    // The manager outlives a single test, so the counter is zeroed to make the 1 below come from
    // this act alone.
    gimmicks.activated = 0;
    EXPECT_TRUE(gimmick.DoTargetAction(0));
    EXPECT_EQ(FindMapGimmick(31)->activation, 1u);
    EXPECT_EQ(gimmicks.activated, 1);
    // TearDown releases only the doors, so the gimmick list has to be released here.
    gimmicks.gimmicks.Release();
}

}  // namespace
}  // namespace vesk
