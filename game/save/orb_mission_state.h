// The orb missions of the random dungeon's battles: the catalogue of 35 copied from its table,
// the missions the player cannot fulfil yet excluded, three drawn by weight from three different
// groups, and a mission marked fulfilled (with its orbs) when its watcher reports it. A report
// reaches only a drawn mission not yet achieved, so every watcher may report freely. One object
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
// After the reset and the gimmick marks of the battle: the exclusion, the three draws on random
// channel 10 and the sort; the gimmick marks cleared. False (nothing done) while the mission table
// is not ready.
bool DrawOrbMissions(OrbMissionState& state, uint32_t battleKind);
void AchieveOrbMission(OrbMissionState& state, uint32_t index);
bool HasOrbMissionSlots(const OrbMissionState& state);
// The report operations of the 35 missions on the run's state, one per mission: each reports
// the mission under its own name hash ("orb_mission_NN").
void AchieveOrbMission00();
void AchieveOrbMission01();
void AchieveOrbMission02();
void AchieveOrbMission03();
void AchieveOrbMission04();
void AchieveOrbMission05();
void AchieveOrbMission06();
void AchieveOrbMission07();
void AchieveOrbMission08();
void AchieveOrbMission09();
void AchieveOrbMission10();
void AchieveOrbMission11();
void AchieveOrbMission12();
void AchieveOrbMission13();
void AchieveOrbMission14();
void AchieveOrbMission15();
void AchieveOrbMission16();
void AchieveOrbMission17();
void AchieveOrbMission18();
void AchieveOrbMission19();
void AchieveOrbMission20();
void AchieveOrbMission21();
void AchieveOrbMission22();
void AchieveOrbMission23();
void AchieveOrbMission24();
void AchieveOrbMission25();
void AchieveOrbMission26();
void AchieveOrbMission27();
void AchieveOrbMission28();
void AchieveOrbMission29();
void AchieveOrbMission30();
void AchieveOrbMission31();
void AchieveOrbMission32();
void AchieveOrbMission33();
void AchieveOrbMission34();

// The readers of scripts and the heads-up menus; 0 for a slot outside 0..2. The rank is the
// kind-1 rank when the current battle is flagged as kind 1, else the kind-0 rank.
uint32_t GetOrbMissionSlotOrbs(const OrbMissionState& state, uint32_t slot);
uint8_t GetOrbMissionSlotFulfilled(const OrbMissionState& state, uint32_t slot);
uint8_t GetOrbMissionSlotRank(const OrbMissionState& state, uint32_t slot, bool kindOneBattle);
uint32_t GetOrbMissionSlotText(const OrbMissionState& state, uint32_t slot);
uint8_t IsOrbMissionMenuPartDone(const OrbMissionState& state);

// A menu part that opens with its "Open" animation and settles on "Default".
class IOrbMissionMenuPart {
public:
    virtual ~IOrbMissionMenuPart() = default;
    virtual void SetShown(bool shown) = 0;
    virtual void PlayOpen() = 0;  // "Open", then "Default"
    virtual bool IsOpenPlaying() const = 0;
};
// One step of the part's opening; `restart` stores the value and starts from the beginning. The
// part is hidden again once "Open" has run, and the done byte is set.
void PlayOrbMissionOpen(OrbMissionState& state, IOrbMissionMenuPart* part, uint32_t value, bool restart);

// The marks kept for the battle in progress (the battle manager holds them): running from the
// party's entry into battle mode until it leaves, marks 1 to 5 and the leader-change mark, which
// the battle core may set and clear as it runs, the two kind marks and the field's skip mark.
struct ORB_BATTLE_MARKS {
    uint8_t running = 0;
    uint8_t marks[5] = {};  // marks 1 to 5
    uint8_t leaderChange = 0;
    uint8_t kindMarkA = 0;
    uint8_t kindMarkB = 0;
    uint8_t skip = 0;  // the field's skip mark: no reports when leaving battle mode
};
// Mark 3 starts set and stays so while no party member has gone down in the battle: the party
// panels clear it when they find their member at 0 HP.
inline constexpr uint32_t kOrbMarkNobodyDown = 2;
// Entering battle mode: the marks' start values and the kind marks, set one after the other:
// kind mark A while kind 0 is in use, else B; then B in the arena when its difficulty is listed
// (`listed`), else A. The leader is stored and the palette mark cleared.
void EnterOrbBattleMode(OrbMissionState& state, ORB_BATTLE_MARKS& marks, uint32_t leaderId, bool inArena, bool listed);
// Leaving battle mode: the field's reports (missions 0-4, 25, 26 and the leader missions 28-33
// while the leader did not change), while the battle runs and is not skipped.
void ReportOrbMissionsOnBattleLeave(OrbMissionState& state, const ORB_BATTLE_MARKS& marks);

// The battle's watchers. Counts are the battle's own, from 1 with the first event.
void ReportOrbEventCount(OrbMissionState& state, uint32_t counter1);  // 2, 4, 6: missions 5, 6, 7
void ReportOrbFunyaRun(OrbMissionState& state, uint32_t runs);  // 2, 3, 4: missions 8, 9, 10
// A hit: `statusKinds` has bit k set while the target carries a status effect of kind k;
// `hitKind2Count` counts the battle's hits of hit kind 2 (this one included when it is one).
void ReportOrbHit(OrbMissionState& state, uint32_t statusKinds, bool onEnemy, uint32_t hitKind2Count);
struct ORB_DEFEAT_INFO {
    uint32_t skillId;  // name hash of the finishing skill
    uint8_t lastOfChain;  // the finishing skill ends its chain
    uint8_t hitKind;  // of the finishing hit
    uint8_t specialMark;  // the defeated character carries the battle's special mark
    uint32_t effectId;  // name hash of the target's effect
    uint32_t enemiesDefeated;  // in the battle, this one included
};
void ReportOrbDefeat(OrbMissionState& state, const ORB_DEFEAT_INFO& defeat);
// The single-event missions: the arena command's effect, the damage step of status kind 64, the
// arena's end condition and a steal roll.
inline constexpr uint32_t kOrbMissionArenaCommand = 20;
inline constexpr uint32_t kOrbMissionStatusDamage = 22;
inline constexpr uint32_t kOrbMissionArenaEnd = 27;
inline constexpr uint32_t kOrbMissionSteal = 34;
// The battle command palette: the controlled character used a palette command (mission 1 fails).
void MarkOrbPaletteCommand(OrbMissionState& state);

}  // namespace vesk
