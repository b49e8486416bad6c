// The field's per-frame target collection: which records give targets, in which order, with
// which values, the icons placed on the way, and the target step built on it.
#include "game/field/field_targets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/events/event_condition.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/target_objects.h"
#include "game/data/kingdom/kingdom_npc_config.h"
#include "game/data/events/npc_talk_config.h"
#include "game/map/gimmicks/map_door_controller.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/world/objects/map_object_manager.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/save/npc_state_lists.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/condition_text.h"

namespace vesk {
namespace {

using varo::operator""_h;

// The tests plant records in the world's tables or the NPC controller, run one collection, and
// read the registered targets back by position. The controlled member stands at the origin
// throughout, so an object's position is also its offset from that member.
class FieldTargetsTest : public test::FieldWorldFixture {
protected:
    // The kinds of the registered targets, in order.
    std::vector<uint8_t> Kinds() {
        std::vector<uint8_t> kinds;
        CRpgTargetManager& m = world->GetTargetManager();
        for (int16_t i = 0; i < m.GetCount(); ++i) kinds.push_back(m.GetEntry(i).GetTargetKind());
        return kinds;
    }
    // The cast is unchecked: T must be the class that was registered at index i. Kind numbers do
    // not always settle that, since dungeon entrances and dungeon objects both report kind 5, so
    // the caller has to know the expected order.
    template <class T>
    const T& Target(int16_t i) {
        return *static_cast<const T*>(world->GetTargetManager().GetEntry(i).GetTarget());
    }
    // Puts an NPC one unit from the controlled member and returns the handle of its body, not its
    // id. talkFlag ends up in the record's conditionMet. A full NPC list gives a null record,
    // which fails the test here.
    uint32_t AddNpc(uint32_t id, uint8_t talkFlag, uint32_t type, int32_t loadState) {
        const uint32_t body = AddObject("npc", varo::TVector3(1.0f, 0.0f, 0.0f));
        // The load state is written by hand, so a test can choose any stage of loading without
        // building a model.
        Object(body).loadState = loadState;
        EXPECT_NE(AddNpcRecord(id, talkFlag, type, body), nullptr);
        return body;
    }
    // Starts from an empty manager, so a test that collects several times sees only the targets of
    // the last call.
    void Collect() {
        world->GetTargetManager().Clear();
        CollectFieldTargets(*world);
    }
};

// Six records, of which two pass: id 1 meets every condition, and "p001" passes with a talk flag
// of 0 and a body that is still in the building state. The others each differ from id 1 in one
// respect, so each shows one reason for being left out.
TEST_F(FieldTargetsTest, NpcsAreTargetsWhenBuiltTalkableAndNotHidden) {
    const uint32_t body = AddNpc(1, 1, 0, kMapObjectLoadReady);
    AddNpc(2, 0, 0, kMapObjectLoadReady);  // not talkable
    AddNpc("p001"_h, 0, 0, kMapObjectLoadBuilding);  // the lead NPC needs no talk mark
    AddNpc(4, 1, kNpcTypeEnemyContact, kMapObjectLoadReady);  // enemy kinds are no talk targets
    AddNpc(5, 1, 0x8, kMapObjectLoadReady);
    AddNpc(6, 1, 0, kMapObjectLoadRequested);  // not built yet
    Collect();
    ASSERT_EQ(Kinds(), (std::vector<uint8_t>{0, 0}));
    const auto& npc = Target<CTargetObjectNPC>(0);
    EXPECT_EQ(npc.npcId, 1u);
    EXPECT_EQ(npc.objectHandle, body);
    EXPECT_FLOAT_EQ(npc.width, 0.4f);  // the body's diameter
    EXPECT_EQ(npc.iconType, kTalkIconTypeDefault);
    EXPECT_EQ(Target<CTargetObjectNPC>(1).npcId, "p001"_h);
    // Icon type 23 is not an always-shown one; the lead NPC shows its icon of class 2.
    EXPECT_EQ(GetTalkIconMenu()->FindIcon(1, kTalkIconAtCharacter), nullptr);
    ASSERT_NE(GetTalkIconMenu()->FindIcon("p001"_h, 2), nullptr);
}

// The talk range is read at the NPC's list index: on a kingdom map the spot of its element in
// the kingdom's character list (only from 1.0 up), else the presence record of its layout list
// entry, else -1; an NPC outside the lists takes -1. NPCs whose indices go back down read the
// lists from their heads again.
TEST_F(FieldTargetsTest, AnNpcsTalkRangeComesFromItsListEntry) {
    PlayStateList<DATA_EXIST_NPC>& present = root.Data().npcLists.present;
    ASSERT_TRUE(SetupNpcListCapacity(present, 4));
    // The list element keeps the address of this local, so it has to live until the last
    // collection of the test.
    const NpcAppearRecord appear{nullptr, "stand", 3.5f, 1};
    present.GetElement(present.InsertKey(1))->presence = &appear;
    present.GetElement(present.InsertKey(2))->presence = nullptr;  // absent: no range
    AddNpc(1, 1, 0, kMapObjectLoadReady);
    AddNpc(2, 1, 0, kMapObjectLoadReady);
    AddNpc(3, 1, 0, kMapObjectLoadReady);
    AddNpc(4, 1, 0, kMapObjectLoadReady);
    AddNpc(5, 1, 0, kMapObjectLoadReady);
    // The indices follow the order of insertion above: 0 is key 1 with its range of 3.5, 1 is key
    // 2 with a null presence. Expected in turn: 0 gives 3.5, 1 gives -1, 7 gives -1, 0 gives 3.5
    // again, -1 gives -1.
    npcs->FindNpcData(1)->layoutIndex = 0;
    npcs->FindNpcData(2)->layoutIndex = 1;
    npcs->FindNpcData(3)->layoutIndex = 7;  // past the list
    npcs->FindNpcData(4)->layoutIndex = 0;  // back at the head after one past the end
    npcs->FindNpcData(5)->layoutIndex = -1;
    // Collects anew on each call, so a change to the lists shows in the next result.
    auto ranges = [&] {
        Collect();
        std::vector<float> out;
        for (int16_t i = 0; i < world->GetTargetManager().GetCount(); ++i) out.push_back(Target<CTargetObjectNPC>(i).talkRange);
        return out;
    };
    EXPECT_EQ(ranges(), (std::vector<float>{3.5f, -1.0f, -1.0f, 3.5f, -1.0f}));

    // From here on the same layoutIndex values are looked up in the kingdom's character list
    // first, and the layout list is only the fallback.
    SetWorldMap("k01"_h, 7);
    CGDDKingdomStatus& kingdom = root.Data().kingdomStatus;
    ASSERT_TRUE(kingdom.SetUpNpcList());
    KingdomNpcActFile spot{"spot", nullptr, 2.5f, 0, 0};
    KingdomNpcActFile closeSpot{"close", nullptr, 0.5f, 0, 0};
    // Entry 11 takes index 0 and entry 12 index 1. NPCs 1 and 4 therefore read 2.5 in place of
    // 3.5. NPC 2 finds 0.5, which is below 1.0, falls back to its layout entry with the null
    // presence and stays at -1.
    kingdom.GetOrAddNpcEntry(11, "spot"_h, 1, false)->spot = &spot;
    kingdom.GetOrAddNpcEntry(12, "close"_h, 1, false)->spot = &closeSpot;
    EXPECT_EQ(ranges(), (std::vector<float>{2.5f, -1.0f, -1.0f, 2.5f, -1.0f}));  // below 1.0: the layout list's
    kingdom.FindNpcEntry(11)->spot = nullptr;  // no spot: the layout list decides
    EXPECT_EQ(ranges(), (std::vector<float>{3.5f, -1.0f, -1.0f, 3.5f, -1.0f}));
    kingdom.TearDownNpcList();
    present.Release();
}

// The icon of an NPC target comes from its current talk record: the talk's icon byte (23 without
// a talk) and the record's new byte as the keep byte (0 without a record); an always-shown icon
// type is placed at once.
TEST_F(FieldTargetsTest, AnNpcsIconTypeAndKeepByteComeFromItsTalkRecord) {
    // Four NPCs cover the combinations: 1 has a talk with icon byte 9 and is not new, 2 has a talk
    // with icon byte 0 and is new, 3 has a record without a talk, and 4 has no record.
    PlayStateList<CURRENT_NPC_TALK>& talks = root.Data().npcLists.talks;
    ASSERT_TRUE(SetupNpcListCapacity(talks, 4));
    TalkLine shown{};
    shown.kind = 1;  // selectable, which is not the icon
    shown.value2 = 9;
    TalkLine plain{};
    CURRENT_NPC_TALK* heard = talks.GetElement(talks.InsertKey(1));
    heard->talk = &shown;
    heard->isNew = 0;
    CURRENT_NPC_TALK* fresh = talks.GetElement(talks.InsertKey(2));
    fresh->talk = &plain;
    fresh->isNew = 1;
    // Icon type and keep byte are read independently: with no talk linked the type falls back to
    // the default, yet the new byte of 1 still reaches the target.
    CURRENT_NPC_TALK* unlinked = talks.GetElement(talks.InsertKey(3));
    unlinked->isNew = 1;
    for (uint32_t id = 1; id <= 4; ++id) AddNpc(id, 1, 0, kMapObjectLoadReady);
    Collect();
    ASSERT_EQ(world->GetTargetManager().GetCount(), 4);
    const struct {
        uint8_t type;
        uint8_t keep;
    } expected[] = {{9, 0}, {0, 1}, {kTalkIconTypeDefault, 1}, {kTalkIconTypeDefault, 0}};
    for (int16_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Target<CTargetObjectNPC>(i).iconType, expected[i].type) << i;
        EXPECT_EQ(Target<CTargetObjectNPC>(i).keepIconType, expected[i].keep) << i;
    }
    // Type 9 is placed during the collection itself, with no current target chosen; type 0 of NPC
    // 2 is not.
    EXPECT_NE(GetTalkIconMenu()->FindIcon(1, kTalkIconAtCharacter), nullptr);
    EXPECT_EQ(GetTalkIconMenu()->FindIcon(2, kTalkIconAtCharacter), nullptr);
    talks.Release();
}

// Both the NPC and the monument would give targets otherwise, so an empty result shows that the
// collection stops before any category.
TEST_F(FieldTargetsTest, WithoutTheControlledMembersObjectNothingIsCollected) {
    AddNpc(1, 1, 0, kMapObjectLoadReady);
    Tables().monuments.records[0].objectHandle = 9;
    // Party slot 0 still holds this handle afterwards; only the object behind it is gone. The case
    // is thus a handle that no longer resolves, not a handle of 0.
    world->GetMapObjects().DeleteMapObject(player);
    Collect();
    EXPECT_TRUE(Kinds().empty());
}

// The controlled member has a follower record like every member, but it is never a target of
// itself (at distance 0 it would always be picked over the NPC beside it).
TEST_F(FieldTargetsTest, TheControlledMemberIsNoTargetOfItself) {
    // The record is marked present like the follower that does become a target in the next test.
    // Its one difference that matters is that it names the controlled member's own object; if it
    // were taken, a kind 11 would appear in the result.
    FollowerRecord& own = world->GetFollowers().followers[0];
    own.objectHandle = player;
    own.memberId = 1;
    own.present = 1;
    AddNpc(1, 1, 0, kMapObjectLoadReady);
    Collect();
    EXPECT_EQ(Kinds(), (std::vector<uint8_t>{0}));
}

// Each table gets at least one usable record, and several get near copies with one field changed
// that must drop out. Slots are left empty in between, so target indices do not match record
// indices.
TEST_F(FieldTargetsTest, PlacedRecordsGiveTargetsWhileTheyAreUsable) {
    MapObjectTables& block = Tables();
    FollowerRecord& follower = world->GetFollowers().followers[1];
    follower.objectHandle = AddObject("party", varo::TVector3());
    follower.memberId = 77;
    follower.present = 1;
    world->GetFollowers().followers[2] = follower;
    world->GetFollowers().followers[2].hidden = 1;
    block.tboxes.records[3].objectHandle = 1;
    block.tboxes.records[3].id = 300;
    block.tboxes.records[3].boxType = 2;
    block.tboxes.records[3].position = varo::TVector3(1.0f, 2.0f, 3.0f);
    block.tboxes.records[4].effectHandle = 1;  // shown by an effect only
    // Boxes 5, 6 and 7 are copies of the usable box 3, each spoiled by one field: already opened,
    // box type 4, or a time value above 0. Only boxes 3 and 4 remain.
    block.tboxes.records[5] = block.tboxes.records[3];
    block.tboxes.records[5].opened = 1;
    block.tboxes.records[6] = block.tboxes.records[3];
    block.tboxes.records[6].boxType = 4;
    block.tboxes.records[7] = block.tboxes.records[3];
    block.tboxes.records[7].values[1] = 0.5f;  // still waiting
    block.monuments.records[1].objectHandle = 1;
    block.funyaJizos.records[2].objectHandle = 1;
    block.teleSpots.records[0].effectHandle = 1;
    block.teleSpots.records[1].effectHandle = 1;
    block.teleSpots.records[1].disabled = 1;
    block.ship.present = 1;
    std::string holds = test::ConditionTextPushing(1);
    std::string fails = test::ConditionTextPushing(0);
    for (uint32_t i = 0; i < 3; ++i) {
        block.dungeonEntrances.records[i].objectHandle = 40 + i;
        block.dungeonEntrances.records[i].words[1] = 6;
    }
    // The condition works the other way round from what one might expect: an entrance is a target
    // while its condition fails or when it has none. Of handles 40, 41 and 42, the middle one
    // drops out because its condition holds.
    block.dungeonEntrances.records[1].condition = DecodeConditionText(holds.data(), holds.data());
    block.dungeonEntrances.records[2].condition = DecodeConditionText(fails.data(), fails.data());
    block.dungeonEntrances.records[3].objectHandle = 1;
    // An entrance with 255 in this word gives no target, although it has an object and no
    // condition.
    block.dungeonEntrances.records[3].words[1] = 255;
    block.dungeonObjects.records[9].objectHandle = 50;
    block.dungeonObjects.records[9].objectType = 8;
    ARMY_MISSION_FLAG_DATA mission{606};
    block.armyFlags.records[0].data = &mission;
    block.armyFlags.records[0].missionId = 1;
    block.armyFlags.records[0].objectHandle = 1;
    block.armyFlags.records[0].flagPosition.x = 4.0f;
    // Same data and object as flag 0, but a mission id of 0 keeps it out.
    block.armyFlags.records[1] = block.armyFlags.records[0];
    block.armyFlags.records[1].missionId = 0;
    Collect();
    // The order is that of the categories, not of the writes above: follower, boxes 3 and 4,
    // monument, jizo, tele spot, ship, entrances 0 and 2, dungeon object, army flag. The casts
    // below rely on these positions.
    EXPECT_EQ(Kinds(), (std::vector<uint8_t>{11, 1, 1, 2, 3, 4, 12, 5, 5, 5, 13}));
    EXPECT_EQ(Target<CTargetObjectParty>(0).memberId, 77u);
    EXPECT_EQ(Target<CTargetObjectParty>(0).width, 0.5f);  // no collision part
    EXPECT_EQ(Target<CTargetObjectTBox>(1).id, 300u);
    EXPECT_EQ(Target<CTargetObjectTBox>(1).boxType, 2);
    EXPECT_EQ(Target<CTargetObjectTBox>(1).position.z, 3.0f);
    EXPECT_EQ(Target<CTargetObjectTBox>(1).objectHandle, 0u);
    EXPECT_EQ(Target<CTargetObjectShip>(6).ship, &block.ship);
    EXPECT_EQ(Target<CTargetObjectRandDungeonEntrance>(7).objectHandle, 40u);
    EXPECT_EQ(Target<CTargetObjectRandDungeonEntrance>(7).argument, 6u);
    EXPECT_EQ(Target<CTargetObjectRandDungeonEntrance>(8).objectHandle, 42u);  // its condition fails
    EXPECT_EQ(Target<CTargetObjectRandDungeonObj>(9).objectType, 8);
    EXPECT_EQ(Target<CTargetObjectArmyMissionFlag>(10).id, 606u);
    EXPECT_EQ(Target<CTargetObjectArmyMissionFlag>(10).position.x, 4.0f);
}

TEST_F(FieldTargetsTest, FunctionPointsAreTargetsAndNearOnesShowTheirIcon) {
    MapObjectTables& block = Tables();
    // The state of the linked record decides: 0 makes the point a target, 1 makes it a check area
    // that is skipped here.
    FunyaGimmickObjInfo asTarget{.id = 9, .state = 0}, asArea{.id = 8, .state = 1};
    FuncPointInfo& linked = block.funcPoints[0].records[0];
    linked.id = 10;
    linked.link = &asTarget;
    FuncPointInfo& acted = block.funcPoints[1].records[5];
    acted.id = 11;
    acted.actionFlag = 1;
    acted.iconPlacement = 2;
    acted.iconType = 9;
    // The limit is compared with a squared distance, so 4.0 means a radius of 2. At x = 1.5 the
    // square is 2.25 and the icon shows; at x = 2.5 it is 6.25 and it does not.
    acted.iconRange = 4.0f;  // squared
    acted.iconOffset.y = 2.0f;
    acted.noPlayerFacing = 1;
    acted.position = varo::TVector3(1.5f, 0.0f, 0.0f);
    acted.shape.kind = AreaShape::kCylinder;
    acted.shape.a = 1.0f;
    block.funcPoints[0].records[1].id = 12;
    block.funcPoints[0].records[1].link = &asArea;  // a check area, not a target
    block.funcPoints[2].records[0].id = 13;  // the third list gives no targets
    block.funcPoints[2].records[0].actionFlag = 1;
    Collect();
    ASSERT_EQ(Kinds(), (std::vector<uint8_t>{6, 6}));
    const auto& first = Target<CTargetObjectFuncPoint>(0);
    EXPECT_EQ(first.linkedId, 9u);
    // List numbers count from 1: the point in funcPoints[0] reports 1 and the one in funcPoints[1]
    // reports 2.
    EXPECT_EQ(first.listNumber, 1);
    EXPECT_EQ(first.areaShape, nullptr);
    const auto& second = Target<CTargetObjectFuncPoint>(1);
    EXPECT_EQ(second.listNumber, 2);
    EXPECT_EQ(second.facingFree, 1);
    EXPECT_EQ(second.iconPlacement, 2);
    EXPECT_EQ(second.areaShape, &acted.shape);
    const TalkIconRequest* icon = GetTalkIconMenu()->FindIcon(11, kTalkIconAtPlayer);
    ASSERT_NE(icon, nullptr);  // within the radius, current or not
    EXPECT_EQ(icon->iconType, 9);
    EXPECT_EQ(icon->position[1], 2.0f);
    // Without this the icon of the first collection could still be found, and the lookup after the
    // move would prove nothing.
    GetTalkIconMenu()->Clear();
    acted.position.x = 2.5f;
    Collect();
    EXPECT_EQ(GetTalkIconMenu()->FindIcon(11, kTalkIconAtPlayer), nullptr);
}

TEST_F(FieldTargetsTest, AFullManagerDropsTheLaterCategories) {
    MapObjectTables& block = Tables();
    // Boxes come before monuments, so the first 256 boxes fill the manager and neither the other
    // 44 nor the monument get in. Box i has id i + 1, hence id 256 at the last index, 255.
    for (uint32_t i = 0; i < 300; ++i) {
        block.tboxes.records[i].objectHandle = 1;
        block.tboxes.records[i].id = i + 1;
    }
    block.monuments.records[0].objectHandle = 1;
    Collect();
    EXPECT_EQ(world->GetTargetManager().GetCount(), 256);
    EXPECT_EQ(Target<CTargetObjectTBox>(255).id, 256u);
}

// One door yields a front and a back target, or none, depending on the passage state and on
// whether the door opens by itself.
TEST_F(FieldTargetsTest, TheNearestDoorGivesTwoTargetsOrAsksToOpenItself) {
    MapDoorManager& doors = GetMapDoorManager();
    ASSERT_TRUE(doors.doors.Create(uint8_t{7}, 4, true));
    auto* near = varo::CreateObjectInArea<varo::CObject>(7, "door_a", varo::GetRootObject(), 0);
    auto* far = varo::CreateObjectInArea<varo::CObject>(7, "door_b", varo::GetRootObject(), 0);
    near->SetLocalPos(varo::TVector3(0.0f, 0.0f, 2.0f));
    near->SetLocalScale(varo::TVector3(1.0f, 3.0f, 1.0f));
    far->SetLocalPos(varo::TVector3(0.0f, 0.0f, 9.0f));
    CMapDoor props;
    props.m_distanceOpen = 20.0f;  // both doors lie within it
    MAP_DOOR_INFO a;
    a.doorId = 1;
    a.objectHandle = near->GetSearchHandle();
    a.door = &props;
    // Door b is copied from a and shares this pointer, so setting m_isAuto further down turns both
    // doors automatic at once.
    MAP_DOOR_INFO b = a;
    b.doorId = 2;
    b.objectHandle = far->GetSearchHandle();
    // The farther door goes in first, so taking the first entry instead of the nearest would fail
    // the test. The list stores copies, which is why the open request is later read through
    // FindByKey() and not from a.
    doors.doors.CopyInsert(b);
    doors.doors.CopyInsert(a);
    doors.passage.state = 6;
    Collect();
    ASSERT_EQ(Kinds(), (std::vector<uint8_t>{8, 8}));
    EXPECT_EQ(Target<CTargetObjectMapDoor>(0).doorId, 1u);
    EXPECT_EQ(Target<CTargetObjectMapDoor>(0).backSide, 0);
    EXPECT_EQ(Target<CTargetObjectMapDoor>(1).backSide, 1);
    // The height comes from the door object's own y scale of 3.
    EXPECT_EQ(Target<CTargetObjectMapDoor>(1).reachHeight, 3.0f);
    doors.passage.state = 2;
    Collect();
    EXPECT_TRUE(Kinds().empty());
    // State 0 with an automatic door: no targets are registered, and the nearest door's entry gets
    // an open request instead.
    doors.passage.state = 0;
    props.m_isAuto = true;
    Collect();
    EXPECT_TRUE(Kinds().empty());
    EXPECT_EQ(doors.doors.FindByKey(1)->autoOpenRequest, 1);
    // The fixture's TearDown() does not release this list, so the test has to do it while the
    // object system is still up.
    doors.doors.Release();
}

TEST_F(FieldTargetsTest, AGimmickWithItsComponentIsATargetAtItsOffset) {
    MapGimmickManager& gimmicks = GetMapGimmickManager();
    ASSERT_TRUE(gimmicks.gimmicks.Create(uint8_t{7}, 4, true));
    auto* object = varo::CreateObjectInArea<varo::CObject>(7, "gimmick", varo::GetRootObject(), 0);
    object->SetLocalPos(varo::TVector3(10.0f, 0.0f, 0.0f));
    // The object was made a line earlier without this component; the lookup with true is what
    // provides it. The bare object never gets one and so gives no target, even with targetEnabled
    // set.
    auto* component = dynamic_cast<CMapGimmick*>(object->FindProperty("CMapGimmick"_h, true));
    ASSERT_NE(component, nullptr);
    component->m_targetOffsetPos = varo::TVector3(0.0f, 1.0f, 0.0f);
    component->m_targetRange = 3.5f;
    component->m_targetRot = 0.25f;
    auto* bare = varo::CreateObjectInArea<varo::CObject>(7, "bare", varo::GetRootObject(), 0);
    MAP_GIMMICK_INFO entry;
    entry.id = 1;
    entry.objectHandle = object->GetSearchHandle();
    entry.targetEnabled = 1;
    gimmicks.gimmicks.CopyInsert(entry);
    entry.id = 2;
    entry.objectHandle = bare->GetSearchHandle();
    gimmicks.gimmicks.CopyInsert(entry);
    // The entry is reused because CopyInsert() stores a copy. This third one points at the good
    // object again, so only targetEnabled = 0 can keep it out.
    entry.id = 3;
    entry.objectHandle = object->GetSearchHandle();
    entry.targetEnabled = 0;
    gimmicks.gimmicks.CopyInsert(entry);
    Collect();
    ASSERT_EQ(Kinds(), (std::vector<uint8_t>{9}));
    const auto& target = Target<CTargetObjectMapGimmick>(0);
    // Object position (10, 0, 0) plus offset (0, 1, 0) gives (10, 1, 0).
    EXPECT_EQ(target.position.x, 10.0f);
    EXPECT_EQ(target.position.y, 1.0f);
    EXPECT_EQ(target.range, 3.5f);
    EXPECT_EQ(target.frontLimit, 0.25f);
    gimmicks.gimmicks.Release();
}

TEST_F(FieldTargetsTest, TheTargetStepPicksTheNearestUnlessHeld) {
    // Kind 76 is the trigger this test fires through ActOnCurrentTarget(), so its row must be in
    // place before the target is acted on.
    AcceptTriggers({76});
    MapObjectTables& block = Tables();
    block.monuments.records[0].objectHandle = 1;
    block.monuments.records[0].id = 5;
    block.monuments.records[0].position = varo::TVector3(0.0f, 0.0f, 1.0f);
    CRpgTargetManager& targets = world->GetTargetManager();
    UpdateFieldTargets(*world, false);
    ASSERT_NE(targets.GetCurrentTarget(), nullptr);
    EXPECT_EQ(targets.GetCurrentTarget()->GetTargetKind(), kTargetKindMonu);
    const uint32_t first = targets.GetCurrentId();
    EXPECT_TRUE(targets.ActOnCurrentTarget(0));
    UpdateFieldTargets(*world, false);
    // Ids grow from one step to the next even for the same monument, so an id must not be kept to
    // recognise a target in a later frame.
    EXPECT_GT(targets.GetCurrentId(), first);  // a fresh id every frame
    // While a hold is set the step leaves no current target, which reads as id 0.
    world->SetTargetHold(1, true);
    UpdateFieldTargets(*world, false);
    EXPECT_EQ(targets.GetCurrentId(), 0u);
    // The hold is lifted first, so the empty manager after the next step is due to the true
    // argument alone.
    world->SetTargetHold(1, false);
    UpdateFieldTargets(*world, true);
    EXPECT_EQ(targets.GetCount(), 0);
}

}  // namespace
}  // namespace vesk
