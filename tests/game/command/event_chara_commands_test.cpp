// The event commands over a cutscene character's own behaviour, through the event command tables:
// its slot given up while its event entry stays, the talk layers with their defaults, the facial
// sync slots, the next motion kept only from a track and ended by the detailed motion, and a motion
// handed to the character's action when it is not freed from it; characters made for a part from a
// character id or a data path, with their creation flags, and refused where the part allows none.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_groups.h"
#include "game/army/units/army_units.h"
#include "game/battle/battle_manager.h"
#include "game/chara/action/easy_action_manager.h"
#include "game/chara/action/easy_action_player.h"
#include "game/chara/action/event_action_sets.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/command/event/event_chara_access.h"
#include "game/data/chara/chara_config.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/events/event_data_config.h"
#include "game/event/event_action_lists.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_moves.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/event/event_talk_chara.h"
#include "game/event/event_track.h"
#include "game/field/npc/npc_controller.h"
#include "game/save/game_data_container.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/support/peek/game/event/event_player_peek.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

class EventCharaCmds : public ::testing::Test {
protected:
    void SetUp() override {
        previousPlayer = GetEventPlayer();
        SetEventPlayer(&player);
        ASSERT_TRUE(player.Init());
        world = std::make_unique<CScnGameWorld>();
        previousWorld = SetScnGameWorld(world.get());
        MAP_OBJECT_DESC desc;
        desc.name = "hero";
        hero = world->GetMapObjects().CreateMapObject(desc);
        heroEntry = RegisterEventObject(player, "hero", kEventObjectChara, hero, 0);
        ASSERT_NE(heroEntry, 0u);
        ASSERT_TRUE(track.Init(35, 4));
    }
    void TearDown() override {
        track.Free();
        player.Term();
        SetEventPlayer(previousPlayer);
        SetScnGameWorld(previousWorld);
        world.reset();
    }
    static EventCommand Cmd(uint32_t hash, std::initializer_list<varo::ParamValue> args) {
        EventCommand command = EventCommand::Make(hash, 0.0f);
        for (const varo::ParamValue& a : args) command.Add(a);
        return command;
    }
    static uint8_t Run(const EventCommand& command, EventTrack* on = nullptr) {
        return DispatchEventCommands(command, on, 0);
    }
    static varo::ParamValue I(int32_t v) { return varo::ParamValue::Int(v); }
    static varo::ParamValue F(float v) { return varo::ParamValue::Float(v); }
    static varo::ParamValue T(const char* v) { return varo::ParamValue::Text(v); }

    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope areas{&alloc, {7, 35, kNpcControllerAreaId}};
    CEventPlayer player;
    CEventPlayer* previousPlayer = nullptr;
    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previousWorld = nullptr;
    EventTrack track;
    uint32_t hero = 0;
    uint32_t heroEntry = 0;
};

TEST_F(EventCharaCmds, ADeletedCharacterLeavesItsEntryButIsNoCharacterAnyMore) {
    const EventCommand remove = Cmd("CMND_EV_DELETE_CHARA"_h, {T("hero")});
    ASSERT_EQ(Run(remove), kEventResultDone);
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(hero), nullptr);
    EXPECT_NE(GetEventObject(player, heroEntry), nullptr);
    EXPECT_EQ(Run(remove), kEventResultRefused);
    EXPECT_EQ(Run(Cmd("CMND_EV_ADD_SYNC_TALKER"_h, {T("hero")})), kEventResultRefused);
}

TEST_F(EventCharaCmds, TalkLayersTakeTheirDefaultsAndTheSyncSlotsClear) {
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_TALK_MOTION"_h, {T("hero"), I(2), T("talk_a"), I(16)})), kEventResultDone);
    const EV_TALK_CHARA_INFO* talk = player.GetTalkCharas().FindByKey(hero);
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(talk->layers[2].request.motionId, "talk_a"_h);
    EXPECT_EQ(talk->layers[2].request.flags, 16u);
    EXPECT_FLOAT_EQ(talk->layers[2].request.blendTime, 0.3f);  // four arguments keep the default
    EXPECT_FLOAT_EQ(talk->layers[2].request.speed, 1.0f);
    EXPECT_EQ(talk->layers[2].request.nextMotionId, 0u);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_TALK_MOTION"_h, {T("hero"), I(1), T("talk_c"), I(0), F(0.2f), T("NONE")})), kEventResultDone);
    EXPECT_EQ(talk->layers[1].request.nextMotionId, 0u);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_TALK_MOTION"_h, {T("hero"), I(1), T("talk_c"), I(0), F(0.2f), T("talk_loop")})), kEventResultDone);
    EXPECT_EQ(talk->layers[1].request.nextMotionId, "talk_loop"_h);
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_TALK_MOTION"_h, {T("hero"), I(4), T("talk_b")})), kEventResultDone);
    EXPECT_EQ(talk->layers[3].request.motionId, 0u);  // a slot above 3 does nothing
    ASSERT_EQ(Run(Cmd("CMND_EV_RESET_TALK_MOTION"_h, {T("hero"), I(9)})), kEventResultDone);
    EXPECT_EQ(talk->layers[2].request.motionId, 0u);

    EXPECT_EQ(Run(Cmd("CMND_EV_ADD_SYNC_TALKER"_h, {T("hero")})), kEventResultDone);
    EXPECT_EQ(vesk::EventPlayerPeek::GetFacialSyncCount(player), 1u);
    EXPECT_EQ(Run(Cmd("CMND_EV_RESET_SYNC_TALKER"_h, {})), kEventResultDone);
    EXPECT_EQ(vesk::EventPlayerPeek::GetFacialSyncCount(player), 0u);
}

TEST_F(EventCharaCmds, TheNextMotionIsKeptFromATrackAndEndedByTheDetailedMotion) {
    ASSERT_TRUE(track.AddCommand(Cmd("CMND_EV_SET_NEXT_MOTION_DETAIL"_h, {T("hero"), T("walk"), I(0), F(0.3f), I(1)})));
    const EventCommand& stored = *track.GetCommand(0);
    const uint64_t key = (uint64_t{1} << 32) | heroEntry;
    EventMotionList& reservations = player.GetCurrentPart().reservations;
    // Run once outside a track the record would not outlive the call: nothing is kept.
    EXPECT_EQ(Run(stored), kEventResultDone);
    EXPECT_EQ(reservations.FindByKey(key), nullptr);
    EXPECT_EQ(Run(stored, &track), kEventResultDone);
    const EV_MOT_RESERVE* kept = reservations.FindByKey(key);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->command, &stored);
    EXPECT_EQ(kept->track, 1);
    // The detailed motion on that track ends the reservation (without a model it plays nothing).
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_MOTION_DETAIL"_h, {T("hero"), T("walk"), I(0), F(0.3f), I(1)})), kEventResultDone);
    EXPECT_EQ(reservations.FindByKey(key), nullptr);
}

TEST_F(EventCharaCmds, AMotionNotFreedFromTheActionGoesToTheActionsRequest) {
    MapObject& object = *world->GetMapObjects().FindMapObjectByHandle(hero);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_MOTION"_h, {T("hero"), T("wave"), I(0), F(0.3f), I(0), T("NONE"), T(""), I(0)})),
              kEventResultDone);
    EXPECT_EQ(object.drive.motionHash, "wave"_h);
    EXPECT_EQ(object.drive.motionPending, 1);
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_MOTION"_h, {T("nobody"), T("wave")})), kEventResultRefused);
}

TEST_F(EventCharaCmds, FaceAndLookAtRequestsTakeTheirDefaults) {
    MapObject& object = *world->GetMapObjects().FindMapObjectByHandle(hero);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_FACIAL_MOTION"_h, {T("hero"), T("smile"), F(0.5f)})), kEventResultDone);
    EXPECT_EQ(object.facial.expression, "smile"_h);
    EXPECT_FLOAT_EQ(object.facial.blendTime, 0.3f);
    EXPECT_FLOAT_EQ(object.facial.values[1], 0.5f);  // the rates follow the weight
    EXPECT_EQ(object.facial.active, 1u);
    // A negative rate follows the weight; a rate given as 0 or more stays.
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_FACIAL_MOTION"_h, {T("hero"), T("smile"), F(0.7f), F(0.2f), F(-1.0f), F(0.0f)})),
              kEventResultDone);
    EXPECT_FLOAT_EQ(object.facial.blendTime, 0.2f);
    EXPECT_FLOAT_EQ(object.facial.values[0], 0.7f);
    EXPECT_FLOAT_EQ(object.facial.values[1], 0.0f);
    // A funya keeps to its own expressions: the event's face is not asked for.
    object.kind |= 0x20;
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_FACIAL_MOTION"_h, {T("hero"), T("frown")})), kEventResultDone);
    EXPECT_EQ(object.facial.expression, "smile"_h);
    object.kind &= ~0x20u;

    // Not built yet: the request waits in the record; a target that is no character sets nothing.
    MAP_OBJECT_DESC desc;
    desc.name = "friend";
    const uint32_t other = world->GetMapObjects().CreateMapObject(desc);
    ASSERT_NE(RegisterEventObject(player, "friend", kEventObjectChara, other, 0), 0u);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_LOOKAT"_h, {T("hero"), I(1), T("nobody")})), kEventResultDone);
    EXPECT_EQ(object.lookAt.mode, 0);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_LOOKAT"_h, {T("hero"), I(1), T("friend")})), kEventResultDone);
    EXPECT_EQ(object.lookAt.mode, 1);
    EXPECT_EQ(object.lookAt.object, other);
    EXPECT_EQ(object.lookAt.point, "HEAD"_h);
    EXPECT_FLOAT_EQ(object.lookAt.wait, -1.0f);
    EXPECT_EQ(object.lookAt.reset, 1);  // no time: the look-at's hold takes its defaults
    EXPECT_EQ(object.lookAtEnabled, 1);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_LOOKAT"_h, {T("hero"), I(2), F(1), F(2), F(3), F(0.5f)})), kEventResultDone);
    EXPECT_FLOAT_EQ(object.lookAt.position.z, 3.0f);
    EXPECT_FLOAT_EQ(object.lookAt.wait, 0.5f);
    EXPECT_EQ(object.lookAt.reset, 0);
    // Built without a look-at: refused. A character whose slot has gone finishes; a name that is
    // no character refuses.
    object.loadState = kMapObjectLoadReady;
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_LOOKAT"_h, {T("hero"), I(0)})), kEventResultRefused);
    world->GetMapObjects().DeleteMapObject(other);
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_LOOKAT"_h, {T("friend"), I(0)})), kEventResultDone);
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_LOOKAT"_h, {T("nobody"), I(0)})), kEventResultRefused);
}

TEST_F(EventCharaCmds, AMotionFileIsAddedUnderItsIdWithTheNamesFilledInAndReleasedByIt) {
    MapObject& object = *world->GetMapObjects().FindMapObjectByHandle(hero);
    auto slotNamed = [&object](const char* path) -> const MAP_OBJECT_RES_SLOT* {
        for (const MAP_OBJECT_RES_SLOT& slot : object.resources.records)
            if (slot.word != 0 && std::strcmp(slot.name, path) == 0) return &slot;
        return nullptr;
    };
    ASSERT_EQ(Run(Cmd("CMND_EV_LOAD_MOTION"_h, {T("hero"), T("ev/<CHARA>/<CUT>.q7pk"), T("m1"), T("c01")})),
              kEventResultDone);
    const MAP_OBJECT_RES_SLOT* slot = slotNamed("ev/hero/c01.q7pk");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->pathId, "m1"_h);
    ASSERT_EQ(Run(Cmd("CMND_EV_LOAD_MOTION"_h, {T("hero"), T("ev/plain.q7pk"), I(77)})), kEventResultDone);
    ASSERT_NE(slotNamed("ev/plain.q7pk"), nullptr);
    EXPECT_EQ(slotNamed("ev/plain.q7pk")->pathId, 77u);
    // Paths out of the data folders, and the character's own files where none can be named (no
    // character tables here) or of another kind, are refused.
    EXPECT_EQ(Run(Cmd("CMND_EV_LOAD_MOTION"_h, {T("hero"), T("../x.q7pk"), I(1)})), kEventResultRefused);
    EXPECT_EQ(Run(Cmd("CMND_EV_LOAD_MOTION"_h, {T("hero"), T("ev/<CUT>.q7pk"), I(1), T("../../x")})),
              kEventResultRefused);
    EXPECT_EQ(Run(Cmd("CMND_EV_LOAD_MOTION"_h, {T("hero"), I(1)})), kEventResultRefused);
    EXPECT_EQ(Run(Cmd("CMND_EV_LOAD_MOTION"_h, {T("hero"), I(3), I(5)})), kEventResultRefused);

    EXPECT_EQ(Run(Cmd("CMND_EV_DELETE_MOTION"_h, {T("hero")})), kEventResultRefused);
    ASSERT_EQ(Run(Cmd("CMND_EV_DELETE_MOTION"_h, {T("hero"), T("m1")})), kEventResultDone);
    EXPECT_EQ(slotNamed("ev/hero/c01.q7pk"), nullptr);
    EXPECT_NE(slotNamed("ev/plain.q7pk"), nullptr);
}

TEST_F(EventCharaCmds, AFieldCharacterTakenOverKeepsItsStateForThePartsEnd) {
    const EventCommand take = Cmd("CMND_EV_ASSIGN_CHARA"_h, {T("lead"), T("操作キャラ"), I(3)});
    EXPECT_EQ(Run(take), kEventResultRefused);  // the part has no environment
    EventEnvRecord environment{};
    player.GetCurrentPart().environment = &environment;
    player.GetCurrentPart().env.kind = 5;
    EXPECT_EQ(Run(take), kEventResultRefused);
    player.GetCurrentPart().env.kind = 0;
    EXPECT_EQ(Run(take), kEventResultRefused);  // no leader yet

    MapObject& leader = *world->GetMapObjects().FindMapObjectByHandle(hero);
    leader.position = varo::TVector3(4.0f, 0.0f, 2.0f);
    leader.rotation.y = 1.0f;
    leader.colourWords[0] = 3u;
    leader.colourWords[1] = 4u;
    leader.status = kMapObjectStatusEncounter;
    world->GetControlledPartySlot().objectHandle = hero;
    // The leader whatever the source: its first colour word the leader's event colour, its
    // pending encounter held back, both kept for the end.
    ASSERT_EQ(Run(take), kEventResultDone);
    EXPECT_EQ(leader.colourWords[0], kEventLeaderColourWord);
    EXPECT_EQ(leader.colourWords[1], 0u);
    EXPECT_EQ(leader.status & kMapObjectStatusEncounter, 0);
    const EvObjInfo* info = FindEventObjectByKey(player, "lead"_h);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->target, hero);
    EXPECT_EQ(info->assigned, 1);
    EXPECT_EQ(info->saved.positionSaved, 1);
    EXPECT_FLOAT_EQ(info->saved.position[0], 4.0f);
    EXPECT_FLOAT_EQ(info->saved.yaw, 1.0f);
    EXPECT_EQ(info->saved.colourWords[0], 3u);
    EXPECT_EQ(info->saved.colourWords[1], 4u);
    EXPECT_EQ(info->saved.clearedBits, kEventSavedEncounter);
    // By name among the field objects; a source this build does not take refuses.
    EXPECT_EQ(Run(Cmd("CMND_EV_ASSIGN_CHARA"_h, {T("same"), T("hero")})), kEventResultDone);
    EXPECT_EQ(FindEventObjectByKey(player, "same"_h)->target, hero);
    // Source 1: the NPC of that id, only while the field has one.
    const EventCommand npcTake = Cmd("CMND_EV_ASSIGN_CHARA"_h, {T("npc"), T("n001"), I(1)});
    EXPECT_EQ(Run(npcTake), kEventResultRefused);
    CCharaNpcController npcs;
    ASSERT_TRUE(npcs.InitNpcController());
    CCharaNpcController* previousNpcs = SetNpcController(&npcs);
    NpcCreateInfo npcInfo;
    npcInfo.npcId = "n001"_h;
    npcInfo.source.mode = kNpcSourcePlacement;
    CNpcData* npc = npcs.AddNpcData(npcInfo);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(Run(npcTake), kEventResultRefused);  // its character not made yet
    EXPECT_EQ(npc->inEvent, 0);
    npc->mapObjectHandle = hero;
    {
        // An NPC that is also a battle character (here without an AI record) is taken all the same.
        auto fighting = std::make_unique<CBattleManager>();
        CBattleManager* previous = SetBattleManager(fighting.get());
        fighting->m_charas[2].inUse = 2;
        fighting->m_charas[2].objectHandle = hero;
        EXPECT_EQ(Run(npcTake), kEventResultDone);
        SetBattleManager(previous);
        EXPECT_EQ(Run(npcTake), kEventResultRefused);  // the name is taken now
    }
    EXPECT_EQ(npc->inEvent, 1);  // its own steps wait for the event
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(hero)->eventControlled, 1);
    npcs.ClearNpcEventMarks();
    EXPECT_EQ(npc->inEvent, 0);
    EXPECT_EQ(FindEventObjectByKey(player, "npc"_h)->target, hero);
    EXPECT_EQ(Run(Cmd("CMND_EV_ASSIGN_CHARA"_h, {T("other"), T("n002"), I(1)})), kEventResultRefused);
    npcs.TermNpcController();
    SetNpcController(previousNpcs);
    EXPECT_EQ(Run(Cmd("CMND_EV_ASSIGN_CHARA"_h, {T("army"), T("hero"), I(2)})), kEventResultRefused);
    {
        // Source 2: a soldier of the army group of that id, its leader (a = 1) or soldier b of its
        // first unit (a = 0), only while an army battle runs.
        MAP_OBJECT_DESC bodies;
        bodies.name = "captain_body";
        const uint32_t captain = world->GetMapObjects().CreateMapObject(bodies);
        bodies.name = "private_body";
        const uint32_t soldierBody = world->GetMapObjects().CreateMapObject(bodies);
        auto army = std::make_unique<CArmyBattleData>();
        const auto handle = [](uint32_t slot) { return ArmySlotHandle::Make(1, slot).value; };
        army->charas[4].handle = handle(4);
        army->charas[4].objHandle = captain;
        army->charas[5].handle = handle(5);
        army->charas[5].objHandle = soldierBody;
        army->unitTable.soldiers[10].handle = handle(10);
        army->unitTable.soldiers[10].chara = handle(4);
        army->unitTable.soldiers[11].handle = handle(11);
        army->unitTable.soldiers[11].chara = handle(5);
        army->unitTable.units[2].handle = handle(2);
        army->unitTable.units[2].soldiers[0] = handle(10);
        army->unitTable.units[2].soldiers[3] = handle(11);
        ARMY_BTL_GROUP& group = army->groups[7];
        group.handle = handle(7);
        group.groupId = "troop_a"_h;
        group.leaderSoldier = handle(10);
        group.members[0] = handle(2);
        group.memberCount = 1;
        const auto take = [&](const char* name, int32_t a, int32_t b) {
            return Run(Cmd("CMND_EV_ASSIGN_CHARA"_h, {T(name), T("troop_a"), I(2), I(0), I(a), I(b)}));
        };
        EXPECT_EQ(take("s_none", 1, 0), kEventResultRefused);  // no army battle
        CArmyBattleData* previousArmy = GetArmyBattleManager().m_pData;
        GetArmyBattleManager().m_pData = army.get();
        EXPECT_EQ(take("s_lead", 1, 0), kEventResultDone);
        EXPECT_EQ(take("s_third", 0, 3), kEventResultDone);
        EXPECT_EQ(take("s_empty", 0, 4), kEventResultRefused);
        EXPECT_EQ(take("s_bad", 2, 0), kEventResultRefused);
        EXPECT_EQ(Run(Cmd("CMND_EV_ASSIGN_CHARA"_h, {T("s_other"), T("troop_b"), I(2), I(0), I(1)})), kEventResultRefused);
        GetArmyBattleManager().m_pData = previousArmy;
        ASSERT_NE(FindEventObjectByKey(player, "s_lead"_h), nullptr);
        EXPECT_EQ(FindEventObjectByKey(player, "s_lead"_h)->target, captain);
        ASSERT_NE(FindEventObjectByKey(player, "s_third"_h), nullptr);
        EXPECT_EQ(FindEventObjectByKey(player, "s_third"_h)->target, soldierBody);
    }
    // Source 3: the battle character of that character id, only while a battle runs.
    const EventCommand battleTake = Cmd("CMND_EV_ASSIGN_CHARA"_h, {T("foe"), T("chr_foe"), I(3)});
    EXPECT_EQ(Run(battleTake), kEventResultRefused);
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previousBattle = SetBattleManager(battle.get());
    MAP_OBJECT_DESC foeDesc;
    foeDesc.name = "foe_body";
    const uint32_t foe = world->GetMapObjects().CreateMapObject(foeDesc);
    battle->m_charas[3].inUse = 3;
    battle->m_charas[3].charaId = "chr_other"_h;
    battle->m_charas[3].objectHandle = foe;
    EXPECT_EQ(Run(battleTake), kEventResultRefused);
    battle->m_charas[3].charaId = "chr_foe"_h;
    world->GetMapObjects().FindMapObjectByHandle(foe)->colourWords[0] = 9u;
    battle->m_charas[3].colourWords[0] = 9u;
    EXPECT_EQ(Run(battleTake), kEventResultDone);
    // Another character's words are 0, in its battle record as well.
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(foe)->colourWords[0], 0u);
    EXPECT_EQ(battle->m_charas[3].colourWords[0], 0u);
    SetBattleManager(previousBattle);
    const EvObjInfo* foeInfo = FindEventObjectByKey(player, "foe"_h);
    ASSERT_NE(foeInfo, nullptr);
    EXPECT_EQ(foeInfo->target, foe);
    player.GetCurrentPart().environment = nullptr;
}

TEST_F(EventCharaCmds, ACharacterMadeForThePartIsRegisteredToBeBuilt) {
    const EventCommand make = Cmd("CMND_EV_CREATE_CHARA"_h, {T("guard"), T("chr_guard"), I(0), I(1), I(1), I(7)});
    EXPECT_EQ(Run(make), kEventResultRefused);  // the part has no environment
    EventEnvRecord environment{};
    player.GetCurrentPart().environment = &environment;
    for (const uint8_t kind : {5, 6}) {
        player.GetCurrentPart().env.kind = kind;
        EXPECT_EQ(Run(make), kEventResultRefused) << int{kind};
    }
    EXPECT_EQ(FindEventObjectByKey(player, "guard"_h), nullptr);

    // By character id, with shadow and actions, in a part of kind 1.
    player.GetCurrentPart().env.kind = 1;
    ASSERT_EQ(Run(make), kEventResultDone);
    const EvObjInfo* guard = FindEventObjectByKey(player, "guard"_h);
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->kind, kEventObjectChara);
    EXPECT_EQ(guard->actionMotion, 1);
    const MapObject* object = world->GetMapObjects().FindMapObjectByHandle(guard->target);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->charaId, "chr_guard"_h);
    EXPECT_EQ(object->loadState, kMapObjectLoadRequested);
    EXPECT_EQ(object->kind, 0x10u);  // an event character's class
    EXPECT_EQ(object->group, 9);  // with actions
    EXPECT_EQ(object->buildFlags[0], 26);
    EXPECT_EQ(object->buildFlags[1], 0x28);
    EXPECT_EQ(object->buildFlags[2], 0xB4);
    EXPECT_EQ(object->createWords[0], 7u);

    // From a path in a part of another kind; an effect's path marks the entry with its file.
    player.GetCurrentPart().env.kind = 0;
    ASSERT_EQ(Run(Cmd("CMND_EV_CREATE_CHARA"_h, {T("box"), T("chr/box.objbin"), I(1)})), kEventResultDone);
    const EvObjInfo* box = FindEventObjectByKey(player, "box"_h);
    ASSERT_NE(box, nullptr);
    object = world->GetMapObjects().FindMapObjectByHandle(box->target);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->modelFile, "chr/box.objbin");
    EXPECT_EQ(object->buildFlags[0], 18);
    EXPECT_EQ(object->buildFlags[1], 0xA0);
    EXPECT_EQ(object->buildFlags[2], 0);
    EXPECT_EQ(box->effectFileHash, 0u);
    EXPECT_EQ(box->motionSoundId, "box"_h);  // the model's set, which the part waits for
    ASSERT_EQ(Run(Cmd("CMND_EV_CREATE_CHARA"_h, {T("fx"), T("effect/spark.objbin"), I(1)})), kEventResultDone);
    const EvObjInfo* fx = FindEventObjectByKey(player, "fx"_h);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->effectFileHash, "spark"_h);
    EXPECT_EQ(fx->motionSoundId, 0u);
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(fx->target)->buildFlags[1], 0x20);  // never 0x80

    // Paths out of the data folders, and event items, are refused.
    for (const char* bad : {"../save/x.objbin", "/abs.objbin", "chr\\box.objbin"})
        EXPECT_EQ(Run(Cmd("CMND_EV_CREATE_CHARA"_h, {T("bad"), T(bad), I(1)})), kEventResultRefused) << bad;
    EXPECT_EQ(Run(Cmd("CMND_EV_CREATE_CHARA"_h, {T("item"), T("book"), I(32)})), kEventResultRefused);
    EXPECT_EQ(FindEventObjectByKey(player, "bad"_h), nullptr);
    player.GetCurrentPart().environment = nullptr;
}

// A character made to move by actions plays its track-0 motions as its event action, over the
// base action of the part's common event actions; other tracks play on the model as before.
TEST_F(EventCharaCmds, ACharacterMovingByActionsPlaysItsMotionAsItsEventAction) {
    cfgw::Writer file;
    file.Entry("ACT_TYPE_NUM").Int(1);
    file.Entry("ACT_TYPE_BEGIN").Str("基本アクション");
    file.Entry("ACT_TYPE").Int(0).Str("std");
    file.Entry("ACT_TYPE_END");
    const std::vector<uint8_t> image = file.Build();
    RES_EA_ACT_DATA data;
    ASSERT_TRUE(ReadEasyActionData(&data, image.data(), static_cast<uint32_t>(image.size()), 35));
    const IEventActionLists* lists = Seam<IEventActionLists>::Get();
    ASSERT_NE(lists, nullptr);
    lists->Create(player, 0);  // no file loader here: the common data is entered by hand
    // The list lets go of the data before the data goes, whichever way the test ends.
    struct ListRelease {
        const IEventActionLists* lists;
        CEventPlayer& player;
        ~ListRelease() { lists->Release(player, 0); }
    } release{lists, player};
    EaActManager& actions = *GetEventPartActions(0);
    ASSERT_EQ(actions.GetPlayerCount(), kEventActionPlayerCount);
    EA_ACT_DATA* entry = actions.GetRegistry().GetElement(actions.GetRegistry().InsertKey("evCommonAct"_h));
    entry->data = &data;
    data.AddRef();

    EvObjInfo* hero = GetEventObject(player, heroEntry);
    hero->actionMotion = 1;
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_MOTION"_h, {T("hero"), T("wave")})), kEventResultDone);
    EA_ACT_PLAYER* set = actions.FindPlayer(hero->actionSet);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->priority[0].typeId, "基本アクション"_h);
    EXPECT_EQ(set->main.nameHash, "ev_mot_act_hero"_h);
    EXPECT_EQ(set->main.names[0], 0u);  // the motion alone loops
    EXPECT_EQ(set->main.names[1], "wave"_h);
    EXPECT_FLOAT_EQ(set->main.interpTime, 0.3f);

    // With an action named: the motion once, then the action's; the same set is used again.
    const uint32_t first = hero->actionSet;
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_MOTION"_h, {T("hero"), T("bow"), I(0), F(0.5f), I(0), T("NONE"), T("sit")})),
              kEventResultDone);
    EXPECT_EQ(hero->actionSet, first);
    EXPECT_EQ(set->main.names[0], "bow"_h);
    EXPECT_EQ(set->main.names[1], "sit"_h);
    EXPECT_FLOAT_EQ(set->main.interpTime, 0.5f);

    // Another track leaves the action alone; the character's own action control is let go.
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_MOTION"_h, {T("hero"), T("nod"), I(0), F(0.3f), I(1)})), kEventResultDone);
    EXPECT_EQ(set->main.names[1], "sit"_h);

    // The part's frames step the set: without a model its motion waits to be played again.
    lists->Update(player, 0, 1.0f / 30.0f);
    EXPECT_NE(set->flags & kEaFlagReplay, 0);
    lists->Release(player, 0);
    EXPECT_EQ(actions.GetPlayerCount(), 0u);
    EXPECT_EQ(data.GetRefCount(), 0u);
}

// The character's own motion files by kind: kind 1 (also without a source) is its motion file with
// its motion events beside it, kind 2 its base motion file, both of its variant's look part.
TEST_F(EventCharaCmds, ACharactersOwnMotionFileIsLoadedByItsKind) {
    test::PlayDataRootFixture data;
    data.InstallAreas({{35, &alloc}});
    std::vector<CHARA_BASE_INFO> bases(1);
    bases[0].charaId = "c001"_h;
    bases[0].partIds[0] = static_cast<int32_t>("m1"_h);
    GDSCharaBase& baseTable = *data.Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase);
    baseTable.m_records.Init(bases.data(), 1);
    baseTable.MarkLoaded(nullptr, 0);
    std::vector<CharaMotionRecord> motions{{"m1"_h, {"chara/<TYPE>/c001_<TYPE>.q7mt", nullptr, nullptr}}};
    GDSCharaMotion& motionTable = *data.Root().GetTable<GDSCharaMotion>(GameDataSlot::CharaMotion);
    motionTable.m_motions.Init(motions.data(), 1);
    motionTable.MarkLoaded(nullptr, 0);
    motionTable.m_pBasePath = "mot/";
    MapObject& object = *world->GetMapObjects().FindMapObjectByHandle(hero);
    object.charaId = "c001"_h;
    auto slotNamed = [&object](const char* path) -> const MAP_OBJECT_RES_SLOT* {
        for (const MAP_OBJECT_RES_SLOT& slot : object.resources.records)
            if (slot.word != 0 && std::strcmp(slot.name, path) == 0) return &slot;
        return nullptr;
    };
    ASSERT_EQ(Run(Cmd("CMND_EV_LOAD_MOTION"_h, {T("hero"), I(1), T("own")})), kEventResultDone);
    ASSERT_NE(slotNamed("mot/chara/500/c001_500.q7mt"), nullptr);
    EXPECT_EQ(slotNamed("mot/chara/500/c001_500.q7mt")->pathId, "own"_h);
    ASSERT_NE(slotNamed("mot/chara/500/c001_500.mevbin"), nullptr);
    ASSERT_EQ(Run(Cmd("CMND_EV_LOAD_MOTION"_h, {T("hero"), I(2), I(9)})), kEventResultDone);
    EXPECT_NE(slotNamed("mot/chara/200/c001_200.q7mt"), nullptr);
    ASSERT_EQ(Run(Cmd("CMND_EV_DELETE_MOTION"_h, {T("hero"), T("own")})), kEventResultDone);
    EXPECT_EQ(slotNamed("mot/chara/500/c001_500.q7mt"), nullptr);
    for (uint32_t i = 0; i < MapObject::kResourceSlots; ++i) object.EmptyResourceSlot(i);
    object.resources.Clear();
    motionTable.ClearLists();
    baseTable.ClearLists();
}

// A field character taken over by the event has its movement switches given back at the part's
// end, whatever the ground, action and detailed-motion commands did to them meanwhile.
TEST_F(EventCharaCmds, ATakenOverCharacterGetsItsMovementSwitchesBack) {
    MAP_OBJECT_DESC desc;
    desc.name = "leader";
    const uint32_t handle = world->GetMapObjects().CreateMapObject(desc);
    MapObject& leader = *world->GetMapObjects().FindMapObjectByHandle(handle);
    const uint8_t before = static_cast<uint8_t>(kBuildDCollisionEnabled | kBuildDGroundSnap | kBuildDMoveEnabled | kBuildDLookAtEnabled);
    leader.buildFlags[3] = before;
    const uint32_t entry = RegisterEventObject(player, "lead", kEventObjectChara, handle, 1);
    ASSERT_NE(entry, 0u);
    // Switched on, a character moving by the event's actions keeps doing so; off, it stops.
    GetEventObject(player, entry)->actionMotion = 1;
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_CHARA_ACT_ENABLE"_h, {T("lead"), I(1)})), kEventResultDone);
    EXPECT_EQ(GetEventObject(player, entry)->actionMotion, 1);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_CHARA_ACT_ENABLE"_h, {T("lead"), I(0)})), kEventResultDone);
    EXPECT_EQ(leader.buildFlags[3] & kBuildDMoveEnabled, 0);
    EXPECT_EQ(GetEventObject(player, entry)->actionMotion, 0);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_CHARA_ACT_ENABLE"_h, {T("lead"), I(1)})), kEventResultDone);
    EXPECT_NE(leader.buildFlags[3] & kBuildDMoveEnabled, 0);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_GROUND"_h, {T("lead"), I(0)})), kEventResultDone);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_MOTION_DETAIL"_h, {T("lead"), T("walk")})), kEventResultDone);
    EXPECT_EQ(leader.buildFlags[3], kBuildDLookAtEnabled);
    // The part's release gives back the switches and nothing else.
    leader.buildFlags[3] |= kBuildDPartCollisionActive;
    EventObjects::Release(player, 0);
    EXPECT_EQ(leader.buildFlags[3], before | kBuildDPartCollisionActive);
}

}  // namespace
}  // namespace vesk
