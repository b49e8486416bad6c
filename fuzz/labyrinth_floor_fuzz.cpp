// Labyrinth floors assembled from the node tree of an arranged map: the input is the floor's
// description (13 bytes, written into the random dungeon state's floor record), one byte whose
// bit 2 makes the dungeon the long labyrinth, then a skeleton file (either byte order) whose
// named nodes hold the room blocks with their doors, placement points and gimmick variants. The
// game data names "field_map" a labyrinth (map kind 8) and gives its random map record: room
// "bk00" the base, "bk01" a strong-enemy candidate, "bk02" and "bk03" plain rooms, "bk80" a
// gimmick room, "bk90" the dead end. The arrangement is created over the tree as for any arranged
// map: the floor is assembled (fixed rooms or random growth, caps), the placements are handed to
// the state's builders kind by kind, the variants drawn; then its block maps are made and walked
// as the map controller and the field do. The random channels the map code draws from are seeded
// from the input, so an input always builds the same floor.
#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/arranged_map.h"
#include "fuzz/support/fuzz_env.h"
#include "game/save/game_data_container.h"
#include "game/data/maps/map_config.h"
#include "game/data/dungeon/random_map_config.h"
#include "game/map/arrangement/map_arrangement.h"
#include "game/map/dungeon/map_floor_assembly.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "tools/cfgwriter/writer.h"

namespace fuzz_labyrinth_floor {

namespace {

using namespace vesk;

constexpr uint8_t kTableArea = 7;
constexpr size_t kHeadBytes = sizeof(FloorFlags) + 1;

volatile uint32_t g_sink = 0;

constexpr uint16_t kFloorChannels[] = {0, 2, 10, 11};

// Mutations seldom touch the head the seed is made of, so most inputs seed as the one before:
// the twister channels' seeded states are kept and copied back for the same seed (seeding one
// fills its 624 state words, a twentieth of an execution for the three unoptimised).
void SeedFloorChannels(uint32_t seed) {
    static bool known = false;
    static uint32_t knownSeed = 0;
    static varo::CRand seeded[3];
    constexpr uint16_t kTwisterChannels[3] = {0, 2, 10};  // CRand channels; 11 is CPseudoRand
    if (known && knownSeed == seed) {
        for (uint32_t i = 0; i < 3; ++i)
            *static_cast<varo::CRand*>(varo::GetRandomChannel(kTwisterChannels[i])) = seeded[i];
        varo::GetRandomChannel(11)->Seed(seed + 11);
        return;
    }
    for (const uint16_t channel : kFloorChannels) varo::GetRandomChannel(channel)->Seed(seed + channel);
    for (uint32_t i = 0; i < 3; ++i) seeded[i] = *static_cast<varo::CRand*>(varo::GetRandomChannel(kTwisterChannels[i]));
    known = true;
    knownSeed = seed;
}

// The floor the labyrinth state keeps for one input: a dungeon entered and its floor record
// filled from the 13 bytes (the assembly reads them back as its floor description); the answer
// byte's bit 2 makes it the long labyrinth. The floor is given back when the input ends.
class FloorScope {
public:
    FloorScope(const uint8_t* b, uint8_t answers) {
        const float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        ConstructRandomDungeonManager();
        if (!EnterRandomDungeon(varo::CalcNameHash("entry_map"), at)) return;
        RandomDungeonManager& m = GetRandomDungeonState();
        m.dungeonId = (answers & 0x4) != 0 ? varo::CalcNameHash("r11") : varo::CalcNameHash("r01");
        RandomDungeonFloor& f = *m.floor;
        f.roomCount = b[0];
        f.happening = static_cast<uint8_t>(b[1] % 52);
        f.restFloor = b[2];
        f.strongEnemyFloor = b[3];
        f.alternativeLayout = b[4];
        f.gimmickFloor = b[5];
        f.lastFloor = b[6] != 0 ? f.floorNumber : static_cast<uint8_t>(f.floorNumber + 1);
        f.bossFloorA = b[7];
        f.bossFloorB = b[8];
        f.detailType = static_cast<uint8_t>(b[9] % 4);
        f.bossFloor = b[10];
        f.tutorialFloor = b[11];
        f.specialExitFloor = b[12];
    }
    ~FloorScope() {
        ReleaseRandomDungeonFloor();
        ConstructRandomDungeonManager();
    }
    FloorScope(const FloorScope&) = delete;
    FloorScope& operator=(const FloorScope&) = delete;
};

// The game data: the map table naming "field_map" a labyrinth and the random map table of its
// rooms, read by their own loaders from files of our writer.
void InstallTables(GameDataRoot& root) {
    cfgw::Writer maps;
    maps.Entry("MAP_DATA_INFO_LIST_BEG").Int(1).Int(1);
    auto& map = maps.Entry("MAP_DATA_INFO")
                    .Int(static_cast<int32_t>(varo::CalcNameHash("field_map")))
                    .Str("field_map")
                    .Str("map/")
                    .Str("field_map.objb")
                    .Int(8)
                    .Int(0)
                    .Int(0);
    for (int v = 0; v < 12; ++v) map.Float(v == 4 ? 0.1f : 1.0f);
    maps.Entry("MAP_DATA_INFO_LIST_END");
    const std::vector<uint8_t> mapImage = maps.Build();
    if (!LoadMapConfig(root.GetTable<GDSMapConfig>(GameDataSlot::MapConfig), kTableArea, mapImage.data(),
                       static_cast<uint32_t>(mapImage.size())))
        __builtin_trap();
    cfgw::Writer rooms;
    rooms.Entry("RANDOM_MAP_DATA_INFO_LIST_BEG").Int(1).Int(1);
    // The record of the map's configuration folder ("map/"), its parts named "<part>_field_map".
    rooms.Entry("RANDOM_MAP_DATA_INFO").Int(static_cast<int32_t>(varo::HashName("map"))).Str("field_map");
    rooms.Entry("RANDOM_MAP_DATA_INFO_PARTS_LIST_BEG").Int(6);
    rooms.Entry("RANDOM_MAP_DATA_INFO_PARTS").Str("bk00").Int(1).Int(0);
    rooms.Entry("RANDOM_MAP_DATA_INFO_PARTS").Str("bk01").Int(2).Int(kRoomFlagStrongCandidate);
    rooms.Entry("RANDOM_MAP_DATA_INFO_PARTS").Str("bk02").Int(3).Int(0);
    rooms.Entry("RANDOM_MAP_DATA_INFO_PARTS").Str("bk03").Int(4).Int(kRoomFlagNeverDrawn);
    rooms.Entry("RANDOM_MAP_DATA_INFO_PARTS").Str("bk80").Int(kRoomTypeGimmick).Int(0);
    rooms.Entry("RANDOM_MAP_DATA_INFO_PARTS").Str("bk90").Int(kRoomTypeDeadEnd).Int(RandomMapPart::kClosedFlag);
    rooms.Entry("RANDOM_MAP_DATA_INFO_PARTS_LIST_END");
    rooms.Entry("RANDOM_MAP_DATA_INFO_LIST_END");
    const std::vector<uint8_t> roomImage = rooms.Build();
    if (!LoadRandomMapConfig(root.GetTable<GDSRandomMapConfig>(GameDataSlot::RandomMapConfig), kTableArea,
                             roomImage.data(), static_cast<uint32_t>(roomImage.size())))
        __builtin_trap();
}

void Explore(CMapArrangementParam& arrangement, varo::fuzz::SlotMaps& maps) {
    if (!arrangement.IsLabyrinth()) __builtin_trap();  // the tables name it one
    g_sink = g_sink + arrangement.GetBlockCount();
    varo::fuzz::ExploreArrangement(arrangement, maps);
}

}  // namespace

VARO_FUZZ_TARGET(labyrinth_floor) {
    varo::fuzz::SetUpArrangedMaps();
    static const int owner = 0;
    if (varo::fuzz::ClaimGameDataRoot(&owner)) {
        ShutdownGameData();
        if (!SetupGameData()) __builtin_trap();
        InstallTables(*GetGameDataRoot());
    }
    varo::fuzz::SetUpEnvironment(64u << 20);
    if (size < kHeadBytes) return 0;
    uint32_t seed = 0;
    for (size_t i = 0; i < kHeadBytes; ++i) seed = seed * 31u + data[i];
    // Only the channels the map code draws from (the floor's rooms and placements 10 and 11, the
    // map effects 0 and the treasure effects 2), each as the all-channel seeding would: seeding
    // every generator cost a tenth of each execution.
    SeedFloorChannels(seed);
    const uint64_t before = varo::fuzz::LiveBlocks();
    {
        const FloorScope floor(data, data[sizeof(FloorFlags)]);
        varo::fuzz::SlotMaps maps;
        varo::fuzz::RunArrangedMap(data + kHeadBytes, size - kHeadBytes, maps, &Explore);
    }
    varo::fuzz::ExpectLiveBlocks(before, "labyrinth floor");
    return 0;
}

}  // namespace fuzz_labyrinth_floor
