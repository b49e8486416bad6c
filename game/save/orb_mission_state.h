// The orb missions of the random dungeon's battles: the catalogue of 35 copied from its table,
// the missions the player cannot fulfil yet excluded, three drawn by weight from three different
// groups, and a mission marked fulfilled (with its orbs) when its watcher reports it. One object
// for the run, not saved. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct ORB_MISSION_ENTRY {
    uint32_t id;
    uint32_t textId;
    uint8_t group;
    uint8_t enabled[2];  // may be drawn in kind 0 / kind 1
    uint8_t rank[2];
    uint8_t weight[2];
    uint8_t excluded;
    uint8_t achieved;
    uint8_t active;  // sits in a slot
};

struct ORB_MISSION_SLOT {
    uint32_t missionId;  // 0: empty
    uint32_t textId;
    uint8_t group;
    uint8_t rank[2];
    uint8_t fulfilled;
    uint32_t orbs;
};

struct OrbMissionState {
    static constexpr uint32_t kMissions = 35;
    static constexpr uint32_t kRanks = 10;
    static constexpr uint32_t kSlots = 3;
    struct RankEntry {
        uint8_t rank;
        uint8_t orbs[2];
    };

    ORB_MISSION_ENTRY entries[kMissions];
    RankEntry ranks[kRanks];
    uint8_t kindZero;
    uint32_t leaderId;
    uint8_t paletteMark;
    uint8_t gimmickMarks[3];  // A, B, C
    uint32_t menuPartValue;
    uint8_t menuPartDone;
    uint8_t menuPartState;
    ORB_MISSION_SLOT slots[kSlots];
    uint32_t nameHashes[kMissions];  // "orb_mission_00" .. "orb_mission_34"

    OrbMissionState();
};

OrbMissionState& GetOrbMissionState();

// False (nothing changed) when the mission table is not ready.
bool ResetOrbMissions(OrbMissionState& state);
// The missions the party cannot fulfil yet; `battleKind` is the current battle's kind.
void ExcludeUnavailableOrbMissions(OrbMissionState& state, uint32_t battleKind);
uint32_t SumOrbMissionWeights(OrbMissionState& state, uint32_t kind);
// `roll` is the draw in 0..total. A draw that finds no entry leaves the slot empty, so the three
// groups stay different and no mission is reported twice.
void DrawOrbMission(OrbMissionState& state, uint32_t slot, uint32_t kind, uint32_t roll);
void ExcludeDrawnGroups(OrbMissionState& state, uint32_t slot);
void SortOrbMissionSlots(OrbMissionState& state);
// Reset, exclusion, the three draws on random channel 10 and the sort; the gimmick marks cleared.
bool DrawOrbMissions(OrbMissionState& state, uint32_t battleKind);
void AchieveOrbMission(OrbMissionState& state, uint32_t index);
bool HasOrbMissionSlots(const OrbMissionState& state);

}  // namespace vesk
