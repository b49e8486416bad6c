// The event commands that switch the drawing features of the event's maps, run by a track as an
// event part runs them: each map function reaches the active scene map with its arguments as the
// map reads them (one byte flag, the hide record, the three effect groups with "ALL" as 0), the
// commands that need an argument refuse without it, and the active-map switch needs a used entry.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/object/map_controller.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/event/event_track.h"
#include "game/map/arrangement/map_instance_overrides.h"
#include "game/world/game_world.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/map/map_events.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

// The allocator scope in the fixture and the track's Init must both name this area, since the
// fixture's table gives the test allocator to this area alone.
constexpr uint8_t kMapCmdTrackArea = 35;
// The fixture stores this index as the target of the "ActiveScnMap" object, so a recorded event
// carrying 7 shows that the command found its map through that object. The other map numbers used
// below (3, 9, 12) differ from it, so they can't be mistaken for it.
constexpr uint32_t kMapCmdFieldMap = 7;

// Arguments arrive as pointers, so the recorder copies the values out during the call and the
// tests can compare them after it has returned.
struct MapCmdSentEvent {
    uint32_t map = 0;
    uint32_t hash = 0;
    uint32_t count = 0;
    std::vector<uint32_t> words;  // each argument's first word
    // Filled only from argument 1 of the hide event. That argument still leaves a 0 in words, so
    // words[2] remains argument 2.
    MapHidePoint hide;
};

class MapCmdRecordingMaps final : public varo::IMapController {
public:
    void Term() override {}
    // The request is stored before success is decided, so a failed creation still counts in
    // created. The index is written in both cases and is the invalid one on failure.
    bool CreateMap(uint8_t, uint32_t* index, const varo::MapCreateInfo& info) override {
        created.push_back(info);
        *index = nextIndex;
        if (nextIndex == varo::kInvalidMapIndex) return false;
        return true;
    }
    bool CreateMapKept(uint8_t, uint32_t*, const varo::MapCreateInfo&) override { return false; }
    bool IsKindLoading(uint8_t) override { return false; }
    bool IsMapLoading(uint32_t) override { return false; }
    bool IsAnyMapLoading() override { return false; }
    bool Update() override { return true; }
    bool ReleaseMap(uint32_t) override { return false; }
    bool ReleaseAllMaps() override { return false; }
    bool CollectReleasedMaps() override { return false; }
    varo::CObject* GetMapObject(uint32_t) override { return nullptr; }
    uint32_t FindMapByName(const uint32_t*) override { return varo::kInvalidMapIndex; }
    uint8_t SendEventToCurrentMap(const uint32_t*, void**, uint32_t, uint8_t) override { return 0; }
    // Batched messages go to their own list, apart from single events. Entries with hash 0 are
    // skipped as empty, and a null batch records nothing.
    uint8_t SendMapMessage(uint32_t index, varo::MapMessageBatch* batch, uint8_t) override {
        for (uint32_t i = 0; batch != nullptr && i < batch->count; ++i) {
            const varo::MapMessageEntry& e = batch->entries[i];
            if (e.hash == 0) continue;
            MapCmdSentEvent sent{index, e.hash, e.count, {}, {}};
            if (e.hash == map_event::kOnPlayMotion && e.count >= 1) sent.words.push_back(*static_cast<const uint32_t*>(e.args[0]));
            batched.push_back(sent);
        }
        return 0;
    }
    // The arguments carry no type, so the event hash and the argument position decide how each
    // pointer is read. A new event with byte or record arguments needs its own case here, or it
    // falls through to the 32-bit read.
    uint8_t SendMapEvent(uint32_t index, const uint32_t* hash, void** args, uint32_t count, uint8_t) override {
        MapCmdSentEvent sent{index, *hash, count, {}, {}};
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t word = 0;
            if (*hash == map_event::kOnUpdateHideInstances && i == 1) {
                sent.hide = *static_cast<const MapHidePoint*>(args[i]);
            } else if (*hash == map_event::kOnSetLodEnable || *hash == map_event::kOnSetClipEnable ||
                       (*hash == map_event::kOnSetDrawMapEffect && i == 0) || (*hash == map_event::kOnPlayMotion && i == 1)) {
                // These flags are read as one byte; a 32-bit read would take in the three bytes
                // next to the flag and make the comparison depend on them.
                word = *static_cast<const uint8_t*>(args[i]);
            } else {
                word = *static_cast<const uint32_t*>(args[i]);
            }
            sent.words.push_back(word);
        }
        events.push_back(sent);
        return 1;
    }
    // SetCurrentMap is recorded in current but never reported back here, so code asking this
    // controller sees no current map even after one was set.
    uint32_t GetCurrentMap() override { return varo::kInvalidMapIndex; }
    void SetCurrentMap(uint32_t index) override { current = index; }
    uint32_t GetInvalidMapIndex() override { return varo::kInvalidMapIndex; }

    std::vector<MapCmdSentEvent> events;
    std::vector<MapCmdSentEvent> batched;
    std::vector<varo::MapCreateInfo> created;
    // Invalid by default, so CreateMap fails until a test gives it an index.
    uint32_t nextIndex = varo::kInvalidMapIndex;
    uint32_t current = varo::kInvalidMapIndex;
};

class EventMapCommands : public ::testing::Test {
protected:
    // The previous player and map controller are kept so that TearDown can put them back; both are
    // global, and later tests would otherwise use members of a destroyed fixture.
    void SetUp() override {
        m_previousPlayer = GetEventPlayer();
        SetEventPlayer(&m_player);
        ASSERT_TRUE(m_player.Init());
        m_previousMaps = varo::SetMapController(&m_maps);
        ASSERT_NE(RegisterEventObject(m_player, "ActiveScnMap", kEventObjectMap, kMapCmdFieldMap, 1), 0u);
    }
    void TearDown() override {
        m_track.Free();
        m_player.Term();
        SetEventPlayer(m_previousPlayer);
        varo::SetMapController(m_previousMaps);
    }
    // Each command is made for time 0, so all of them are due on the first frame of a track.
    static EventCommand Cmd(uint32_t hash, std::initializer_list<varo::ParamValue> args) {
        EventCommand command = EventCommand::Make(hash, 0.0f);
        for (const varo::ParamValue& a : args) command.Add(a);
        return command;
    }
    // Dispatches one command without a track, which lets a test read the result code directly.
    uint8_t Run(const EventCommand& command) { return DispatchEventCommands(command, nullptr, 0); }
    static varo::ParamValue I(int32_t v) { return varo::ParamValue::Int(v); }
    static varo::ParamValue F(float v) { return varo::ParamValue::Float(v); }
    static varo::ParamValue T(const char* v) { return varo::ParamValue::Text(v); }

    // Members are destroyed in reverse order, so the allocator must stay declared before the scope
    // that points to it, and both before the player and the track.
    varo::test::TestAllocator m_alloc;
    varo::test::AllocatorTableScope m_scope{&m_alloc, {kMapCmdTrackArea}};
    CEventPlayer m_player;
    CEventPlayer* m_previousPlayer = nullptr;
    MapCmdRecordingMaps m_maps;
    varo::IMapController* m_previousMaps = nullptr;
    EventTrack m_track;
};

TEST_F(EventMapCommands, TheMapSwitchesReachTheActiveSceneMapOnTheTrack) {
    const EventCommand commands[] = {
        Cmd("CMND_EV_SET_MAP_LOD_ENABLE"_h, {I(0)}),
        Cmd("CMND_EV_SET_MAP_CLIP_ENABLE"_h, {I(5)}),
        Cmd("CMND_EV_RESET_MAP_INSTANCES_MTX"_h, {}),
        Cmd("CMND_EV_SET_DRAW_MAP_EFFECT"_h, {I(1), T("ALL"), T("ALL"), T("ALL")}),
        Cmd("CMND_EV_SET_DRAW_MAP_EFFECT"_h, {I(0), T("grp_a"), T("ALL"), I(3)}),
        Cmd("CMND_EV_HIDE_MAP_INSTANCES_OBJ"_h, {F(1.0f), F(2.0f), F(3.0f), F(4.5f), I(9)}),
    };
    // The capacity matches the six commands above; adding a command to the list means raising it
    // too.
    ASSERT_TRUE(m_track.Init(kMapCmdTrackArea, 6));
    for (const EventCommand& c : commands) ASSERT_TRUE(m_track.AddCommand(c));
    m_track.Start();
    // A single frame is enough to run all six commands and end the track, as none of them holds
    // it.
    m_track.Run(1.0f / 60.0f, 60.0f);
    EXPECT_TRUE(m_track.IsEnded());
    ASSERT_EQ(m_maps.events.size(), 6u);
    for (const MapCmdSentEvent& e : m_maps.events) EXPECT_EQ(e.map, kMapCmdFieldMap);
    EXPECT_EQ(m_maps.events[0].hash, map_event::kOnSetLodEnable);
    EXPECT_EQ(m_maps.events[0].words, (std::vector<uint32_t>{0}));
    EXPECT_EQ(m_maps.events[1].hash, map_event::kOnSetClipEnable);
    // The command was given 5 and the map receives 1: any non-zero number is folded to 1 before it
    // is sent as a byte.
    EXPECT_EQ(m_maps.events[1].words, (std::vector<uint32_t>{1}));
    EXPECT_EQ(m_maps.events[2].hash, map_event::kOnResetInstancesMtx);
    EXPECT_EQ(m_maps.events[2].count, 0u);
    EXPECT_EQ(m_maps.events[3].hash, map_event::kOnSetDrawMapEffect);
    EXPECT_EQ(m_maps.events[3].words, (std::vector<uint32_t>{1, 0, 0, 0}));
    EXPECT_EQ(m_maps.events[4].words, (std::vector<uint32_t>{0, "grp_a"_h, 0, 0}));  // a number is no group
    const MapCmdSentEvent& hide = m_maps.events[5];
    EXPECT_EQ(hide.hash, map_event::kOnUpdateHideInstances);
    // The record is argument 1 and is checked through hide; words[1] is only its placeholder.
    ASSERT_EQ(hide.count, 3u);
    EXPECT_EQ(hide.words[0], 0u);
    EXPECT_EQ(hide.words[2], 1u);
    EXPECT_FLOAT_EQ(hide.hide.position.x, 1.0f);
    EXPECT_FLOAT_EQ(hide.hide.position.z, 3.0f);
    // The command supplies x, y, z, the radius and the word, so w has no argument of its own and
    // must be 0.
    EXPECT_FLOAT_EQ(hide.hide.position.w, 0.0f);
    EXPECT_FLOAT_EQ(hide.hide.radius, 4.5f);
    EXPECT_EQ(hide.hide.word, 9u);
}

TEST_F(EventMapCommands, MissingArgumentsAndMapsAreRefused) {
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_MAP_LOD_ENABLE"_h, {})), kEventResultRefused);
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_MAP_CLIP_ENABLE"_h, {})), kEventResultRefused);
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_DRAW_MAP_SKY"_h, {})), kEventResultRefused);
    // Three numbers give a position but no radius, which is not enough to hide anything.
    EXPECT_EQ(Run(Cmd("CMND_EV_HIDE_MAP_INSTANCES_OBJ"_h, {F(1.0f), F(2.0f), F(3.0f)})), kEventResultRefused);
    // A refusal must come before anything is sent, not after a partial send.
    EXPECT_TRUE(m_maps.events.empty());
    // No used current map entry (no field world here): nothing is sent.
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_ACTMAP_VISIBLE"_h, {I(1)})), kEventResultRefused);
    EXPECT_TRUE(m_maps.events.empty());
    // Without a world the sky has nothing to switch, and the command still completes.
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_DRAW_MAP_SKY"_h, {I(0)})), kEventResultDone);
    EXPECT_EQ(Run(Cmd("CMND_EV_SETUP_EDIT_LIGHT"_h, {})), kEventResultDone);
    EXPECT_EQ(Run(Cmd("CMND_EV_RESET_EDIT_LIGHT"_h, {})), kEventResultDone);
}

TEST_F(EventMapCommands, ACreatedMapIsNamedByItsObjectAndBecomesTheCurrentMap) {
    m_maps.nextIndex = 12;
    EXPECT_EQ(Run(Cmd("CMND_EV_CREATE_MAP"_h, {T("ev_room"), T("m01_room")})), kEventResultDone);
    ASSERT_EQ(m_maps.created.size(), 1u);
    EXPECT_STREQ(m_maps.created[0].name, "ev_room");
    // The two texts travel differently: the first stays a string as the map's name, the second is
    // passed on as its hash.
    EXPECT_EQ(m_maps.created[0].dataId, "m01_room"_h);
    EXPECT_EQ(m_maps.created[0].kind, 19);
    EXPECT_EQ(m_maps.created[0].parent, varo::kInvalidMapIndex);
    EXPECT_EQ(m_maps.current, 12u);
    // The object is registered under the hash of the map's name, and its target is the index the
    // controller returned, here 12.
    const EvObjInfo* object = FindEventObjectByKey(m_player, "ev_room"_h);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->kind, kEventObjectMap);
    EXPECT_EQ(object->target, 12u);
    // A full map table: no object, the current map kept. Missing names: refused.
    m_maps.nextIndex = varo::kInvalidMapIndex;
    // A failed creation still completes the command, so the result code alone doesn't tell whether
    // a map exists.
    EXPECT_EQ(Run(Cmd("CMND_EV_CREATE_MAP"_h, {T("ev_hall"), T("m01_hall")})), kEventResultDone);
    EXPECT_EQ(FindEventObjectByKey(m_player, "ev_hall"_h), nullptr);
    EXPECT_EQ(m_maps.current, 12u);
    EXPECT_EQ(Run(Cmd("CMND_EV_CREATE_MAP"_h, {T("ev_hall")})), kEventResultRefused);
    EXPECT_EQ(Run(Cmd("CMND_EV_CREATE_MAP"_h, {I(1), T("m01_hall")})), kEventResultRefused);
    // Only the ev_room and ev_hall requests are counted; the two refused commands never reached
    // the controller.
    EXPECT_EQ(m_maps.created.size(), 2u);
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// A motion for "EventMap" reaches the event's maps as the maps read it (the motion, the one flag
// bit a map takes, a start of 0), and the maps are told to stand again when the part ends; a map
// entry for no one map plays it on every map while there is no current map, one naming a single
// map is refused.
TEST_F(EventMapCommands, AMotionForTheEventsMapsReachesThemAsTheyReadIt) {
    // Of the flags 0x21 only bit 0x20 gets through, and the 0.3 is not passed on as the start, so
    // the words are the motion hash, 0x20 and 0.
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_MOTION"_h, {T("EventMap"), T("open"), I(0x21), F(0.3f), I(1)})), kEventResultDone);
    ASSERT_FALSE(m_maps.events.empty());
    const MapCmdSentEvent& sent = m_maps.events[0];
    EXPECT_EQ(sent.map, kMapCmdFieldMap);
    EXPECT_EQ(sent.hash, map_event::kOnPlayMotion);
    EXPECT_EQ(sent.words, (std::vector<uint32_t>{"open"_h, 0x20u, 0u}));
    // The return to "stand" is sent as a batched message, so it is looked for in batched and not
    // in events.
    m_player.ResetPartState();
    ASSERT_FALSE(m_maps.batched.empty());
    EXPECT_EQ(m_maps.batched[0].hash, map_event::kOnPlayMotion);
    EXPECT_EQ(m_maps.batched[0].words, (std::vector<uint32_t>{"stand"_h}));  // a name hash, not a pointer

    m_maps.events.clear();
    // This object's target is the single map 7, which is what makes the command refuse it.
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_MOTION"_h, {T("ActiveScnMap"), T("open")})), kEventResultRefused);
    // The invalid index as target marks an entry that stands for no one map.
    ASSERT_NE(RegisterEventObject(m_player, "all_maps", kEventObjectMap, varo::kInvalidMapIndex, 0), 0u);
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previous = SetScnGameWorld(world.get());
    // A non-zero dataId makes a table entry count as used. Only 3 and 9 are filled, so exactly two
    // events are expected, in table order.
    world->GetMapTables().entries[3].dataId = 1;
    world->GetMapTables().entries[9].dataId = 1;
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_MOTION"_h, {T("all_maps"), T("spin")})), kEventResultDone);
    // Restored before the assertions, because a failed ASSERT leaves the test at once and would
    // destroy the world while it is still installed.
    SetScnGameWorld(previous);
    ASSERT_EQ(m_maps.events.size(), 2u);
    EXPECT_EQ(m_maps.events[0].map, 3u);
    EXPECT_EQ(m_maps.events[1].map, 9u);
    // The command gave no flags or start, and both arrive as 0.
    EXPECT_EQ(m_maps.events[1].words, (std::vector<uint32_t>{"spin"_h, 0u, 0u}));
}

}  // namespace
}  // namespace vesk
