// The long labyrinth's line-ups, once-per-run NPCs, tutorial and encounter rules, gimmick marks.
#include "game/map/dungeon/labyrinth_rules.h"

#include <cstdio>
#include <cstring>

#include "engine/foundation/hash.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/oneplace_config.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/orb_mission_state.h"

namespace vesk {
namespace labyrinth_rules_detail {

using varo::operator""_h;

// Decides which NPC ids a labyrinth floor may use and remembers the ones already used.
// BuildLabyrinthNpcList resets both global lists, so it has to run before the others can give
// useful answers. CollectPlacedLabyrinthNpcs then copies matching ids from the current floor's
// layout into the placed list, and IsLabyrinthParameterAllowed refuses those ids from then on. The
// lists hold hashed names and have no lock. The gimmick marks and the encounter count do not use
// the lists: they work on the orb mission state and the flags.
struct NpcList {
    uint32_t ids[kLabyrinthNpcListCapacity] = {};
    uint32_t count = 0;
    bool Contains(uint32_t id) const {
        for (uint32_t i = 0; i < count; ++i) {
            if (ids[i] == id) return true;
        }
        return false;
    }
    // Does not look for duplicates: an id added twice takes two slots and counts twice. A full
    // list stays unchanged and answers false.
    bool Add(uint32_t id) {
        if (count >= kLabyrinthNpcListCapacity) return false;
        ids[count++] = id;
        return true;
    }
};

NpcList g_labyrinthNpcs;
NpcList g_placedNpcs;

constexpr uint32_t kCommonIds[] = {"n022"_h, "n023"_h, "n024"_h, "n025"_h, "n026"_h,
                                   "n027"_h, "n031"_h, "n041"_h, "n050"_h};

// Slots of ids beyond count are zero, so a reader has to stop at count and not walk all nine.
struct LineUp {
    uint32_t ids[9];
    uint32_t count;
};
// Floors 10, 20, .., 100.
constexpr LineUp kLineUps[10] = {
    {{"para_ce22016_labyrinth"_h, "para_ce22017_labyrinth"_h, "para_ce22018_labyrinth"_h}, 3},
    {{"para_ce23008_labyrinth"_h, "para_ce23009_labyrinth"_h, "para_ce23010_labyrinth"_h}, 3},
    {{"para_ce21010_labyrinth"_h, "para_ce21011_labyrinth"_h, "para_ce21012_labyrinth"_h}, 3},
    {{"n021_10"_h, "para_ce21013_labyrinth"_h, "para_ce21014_labyrinth"_h, "para_ce21015_labyrinth"_h}, 4},
    {{"para_ce22011_labyrinth"_h, "para_ce22012_labyrinth"_h, "para_ce22013_labyrinth"_h}, 3},
    {{"n021_17"_h, "para_ce22019_labyrinth"_h, "para_ce22020_labyrinth"_h, "para_ce22021_labyrinth"_h}, 4},
    {{"para_ce23005_labyrinth"_h, "para_ce23006_labyrinth"_h, "para_ce23007_labyrinth"_h}, 3},
    {{"n021_24"_h, "para_ce23011_labyrinth"_h, "para_ce23012_labyrinth"_h, "para_ce23013_labyrinth"_h}, 4},
    {{"para_ce21005_labyrinth"_h, "para_ce21006_labyrinth"_h, "para_ce21007_labyrinth"_h,
      "para_ce22023_labyrinth"_h, "para_ce22024_labyrinth"_h, "para_ce22025_labyrinth"_h,
      "para_ce23015_labyrinth"_h, "para_ce23016_labyrinth"_h, "para_ce23017_labyrinth"_h},
     9},
    {{"n021_31"_h}, 1},
};

// The numbers 09f and 10f occur in all three mark tables and only the full name separates them:
// grp_r11_gimmick_09f_01_01 is mark A, grp_r11_gimmick_09f_01_02 is mark B.
constexpr uint32_t kMarkA[] = {"grp_r11_gimmick_03f_01_01"_h, "grp_r11_gimmick_03f_02_01"_h,
                               "grp_r11_gimmick_04f_01_01"_h, "grp_r11_gimmick_04f_02_01"_h,
                               "grp_r11_gimmick_09f_01_01"_h, "grp_r11_gimmick_09f_02_01"_h,
                               "grp_r11_gimmick_10f_01_01"_h, "grp_r11_gimmick_10f_02_01"_h};
constexpr uint32_t kMarkB[] = {"grp_r11_gimmick_05f_01_01"_h, "grp_r11_gimmick_05f_02_01"_h,
                               "grp_r11_gimmick_06f_01_01"_h, "grp_r11_gimmick_06f_02_01"_h,
                               "grp_r11_gimmick_09f_01_02"_h, "grp_r11_gimmick_09f_02_02"_h,
                               "grp_r11_gimmick_10f_01_02"_h, "grp_r11_gimmick_10f_02_02"_h};
constexpr uint32_t kMarkC[] = {
    "grp_r11_gimmick_07f_01_01"_h, "grp_r11_gimmick_07f_02_01"_h, "grp_r11_gimmick_08f_01_01"_h,
    "grp_r11_gimmick_08f_02_01"_h, "grp_r11_gimmick_09f_02_03"_h, "grp_r11_gimmick_10f_01_03"_h,
    "grp_r11_LL_zako_07f_01_02"_h, "grp_r11_LL_zako_08f_01_02"_h, "grp_r11_LL_zako_08f_02_02"_h,
    "grp_r11_LL_zako_09f_01_02"_h, "grp_r11_LL_zako_10f_01_02"_h, "grp_r11_LL_zako_10f_02_02"_h};

template <size_t N>
bool In(const uint32_t (&ids)[N], uint32_t id) {
    for (uint32_t candidate : ids) {
        if (candidate == id) return true;
    }
    return false;
}

}  // namespace labyrinth_rules_detail

using namespace labyrinth_rules_detail;

void BuildLabyrinthNpcList() {
    g_placedNpcs = NpcList{};
    g_labyrinthNpcs = NpcList{};
    for (uint32_t n = 1; n <= 110; ++n) {
        char name[16];
        // For n = 7 this gives "nl007_01", eight characters and the terminator, which fits the
        // buffer. The 110 names also fit the list's 128 slots, so the result of Add needs no
        // check.
        std::snprintf(name, sizeof name, "nl%03u_01", n);
        g_labyrinthNpcs.Add(varo::CalcNameHash(name));
    }
}

bool IsLabyrinthParameterAllowed(uint32_t npcId) {
    if (!IsLabyrinthDungeon()) return true;
    // Floor number 0 is taken as floor 1. Otherwise 0 would pass the test for a tenth floor below,
    // and 0 / 10 - 1 would index far outside kLineUps.
    const uint32_t floor = GetRandomDungeonFloorNumber() > 0 ? GetRandomDungeonFloorNumber() : 1;
    if (floor % 10 == 0 && floor <= 100) {
        // Floor 40 reads entry 3, which holds n021_10 and three para ids. Floors above 100 have no
        // entry and skip this block, even when they are multiples of ten.
        const LineUp& lineUp = kLineUps[floor / 10 - 1];
        bool listed = In(kCommonIds, npcId);
        // Compares only the first count ids. In() would walk all nine slots and let id 0 match the
        // zero padding.
        for (uint32_t i = 0; i < lineUp.count && !listed; ++i) listed = lineUp.ids[i] == npcId;
        if (!listed) return false;
    }
    return !g_placedNpcs.Contains(npcId);
}

bool IsTutorialParameterAllowed(uint32_t npcId) {
    const RandomDungeonFloor* floor = GetRandomDungeonFloor();
    if (!IsLabyrinthDungeon() || floor == nullptr || floor->tutorialFloor == 0) return true;
    const auto* oneplace = LoadedGameTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
    // On a tutorial floor a table that is not loaded refuses the id, while outside tutorial floors
    // the answer is true without looking at the table.
    return oneplace != nullptr && oneplace->FindCollision(npcId) != nullptr;
}

void CollectPlacedLabyrinthNpcs() {
    const RandomDungeonFloor* floor = GetRandomDungeonFloor();
    if (floor == nullptr) return;
    const uint16_t count = floor->layout.counts[kFloorNpcs];
    for (uint16_t i = 0; i < count && i < FloorObjectLayout::Capacity(kFloorNpcs); ++i) {
        const uint32_t id = floor->layout.npcs[i].objectId;
        // An id that is not a labyrinth NPC is passed over without calling Add. The loop stops
        // only when Add reports a full list.
        if (g_labyrinthNpcs.Contains(id) && !g_placedNpcs.Add(id)) break;
    }
}

void MarkLabyrinthGimmickGroups(uint32_t groupId) {
    if (GetRandomDungeonFloor() == nullptr || groupId == 0) return;
    // The marks are only raised here. FinishFloorBuild copies them into the labyrinth state table
    // and clears them after an ordinary floor is built.
    uint8_t(&marks)[3] = GetOrbMissionState().gimmickMarks;
    if (In(kMarkA, groupId)) marks[0] = 1;
    if (In(kMarkB, groupId)) marks[1] = 1;
    if (In(kMarkC, groupId)) marks[2] = 1;
}

uint32_t GetLabyrinthEncounterNpcCount() {
    const RandomDungeonFloor* floor = GetRandomDungeonFloor();
    if (!IsLabyrinthDungeon() || floor == nullptr || floor->specialExitFloor == 0) return 0;
    // The flag getters take the address of the key, so the hashes are named objects and not
    // literals in the calls.
    static constexpr uint32_t kPhase = "flg_randan11_enc_phase"_h;
    static constexpr uint32_t kClear40 = "flg_labyrinth_clear_40f"_h;
    static constexpr uint32_t kClear60 = "flg_labyrinth_clear_60f"_h;
    static constexpr uint32_t kClear100 = "flg_labyrinth_clear_100f"_h;
    const uint8_t number = GetRandomDungeonFloorNumber();
    const uint8_t phase = GetTempByteFlag(&kPhase);
    if (number == 40 && !GetGlobalBitFlag(&kClear40) && phase == 1) return 3;
    if (number == 60 && !GetGlobalBitFlag(&kClear60) && phase == 1) return 2;
    // The conditions are the reverse of floors 40 and 60: the clear flag has to be set and the
    // phase byte has to be 0.
    if (number == 100 && GetGlobalBitFlag(&kClear100) && phase == 0) return 1;
    return 0;
}

uint32_t GetLabyrinthNpcCount() {
    return g_labyrinthNpcs.count;
}

uint32_t GetPlacedLabyrinthNpcCount() {
    return g_placedNpcs.count;
}

bool IsPlacedLabyrinthNpc(uint32_t npcId) {
    return g_placedNpcs.Contains(npcId);
}

}  // namespace vesk
