// The orb missions: the catalogue copy, the exclusions, the weighted draw and the reports.
#include "game/save/orb_mission_state.h"

#include <cstdio>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/save/access/chara_skills.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/data/dungeon/random_dungeon_orb_mission_config.h"
#include "game/system/game_system_registry.h"

namespace vesk {
namespace orb_mission_detail {

using varo::operator""_h;

// Runs the orb missions from catalogue to reward. ResetOrbMissions copies the tables into the
// state, DrawOrbMissions excludes what cannot be met and fills the slots by weight, and the report
// functions turn battle events into AchieveOrbMission calls. Exclusions last until the next reset,
// so each new draw needs a reset before it. Gimmick marks have to be set between the two, because
// the reset clears them and the draw reads and then clears them. A mission's index is the same in
// the entries, the name hashes and the report calls, and only entries activated by a draw react to
// a report.
OrbMissionState g_state;

// Null also while the table exists but is not loaded; the reset and the draw then give false
// before changing anything.
const GDSRandomDungeonOrbMission* Table() {
    GameDataRoot* root = GetGameDataRoot();
    if (root == nullptr) return nullptr;
    const auto* table = root->GetTable<GDSRandomDungeonOrbMission>(GameDataSlot::RandomDungeonOrbMissionConfig);
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// One non-zero flag among the six is enough.
bool AnyIntFlag(const uint32_t (&hashes)[6]) {
    for (const uint32_t& hash : hashes) {
        if (GetGlobalIntFlag(&hash) != 0) return true;
    }
    return false;
}

// Some party member has the skill (its learnt bit set).
bool PartyHasSkill(uint32_t skill) {
    GameDataTableSet* c = GetGameDataContainer();
    if (c == nullptr) return false;
    const CCollectionBase<7>& members = c->partyStatus.m_Collection;
    for (const CharaHandle& member : members.handles) {
        if (GetContentSkillOfChara(member, skill, false) != nullptr) return true;
    }
    return false;
}

// Indices are not checked and must be below kMissions. Marks are only ever added here, so
// overlapping lists do no harm.
void Exclude(OrbMissionState& state, std::initializer_list<uint32_t> indices) {
    for (uint32_t i : indices) state.entries[i].excluded = 1;
}

bool OrbMissionsMade() {
    return true;  // a static object, there from the start
}
// Touches the marks alone; drawn slots and entries stay as they are.
void ClearGimmickMarks() {
    std::memset(g_state.gimmickMarks, 0, sizeof g_state.gimmickMarks);
}
const GAME_SYSTEM_HOOKS kOrbMissions{kGameSystemOrbMission, "orb missions", &OrbMissionsMade, &ClearGimmickMarks,
                                     nullptr};
// Must stay below kOrbMissions: objects of one source file are initialised in the order they are
// written.
const CGameSystemRegistrar g_registrar(kOrbMissions);

}  // namespace orb_mission_detail

using namespace orb_mission_detail;

OrbMissionState::OrbMissionState() {
    // Clears everything in one go, so it has to come before kindZero and the name hashes are set.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    kindZero = 1;
    for (uint32_t i = 0; i < kMissions; ++i) {
        char name[32];
        // Index 7 gives "orb_mission_07". The two-digit form matters, because AchieveOrbMission
        // compares these hashes with the mission ids taken from the table.
        std::snprintf(name, sizeof name, "orb_mission_%02u", i);
        nameHashes[i] = varo::CalcNameHash(name);
    }
}

OrbMissionState& GetOrbMissionState() {
    return g_state;
}

// Clears member by member rather than the whole object, since the name hashes are made only in the
// constructor and must survive.
bool ResetOrbMissions(OrbMissionState& state) {
    const GDSRandomDungeonOrbMission* table = Table();
    if (table == nullptr) return false;
    state.leaderId = 0;
    state.paletteMark = 0;
    std::memset(state.gimmickMarks, 0, sizeof state.gimmickMarks);
    state.menuPartValue = 0;
    state.kindZero = 1;
    std::memset(state.entries, 0, sizeof state.entries);
    std::memset(state.slots, 0, sizeof state.slots);
    std::memset(state.ranks, 0, sizeof state.ranks);
    // Stops at the shorter of the two lists. Entries without a record stay zero, and with both
    // enabled values 0 they cannot be drawn.
    for (uint32_t i = 0; i < OrbMissionState::kMissions && i < table->m_missions.GetCount(); ++i) {
        const RandomDungeonOrbMissionRecord& r = *table->m_missions.At(static_cast<int32_t>(i));
        ORB_MISSION_ENTRY& e = state.entries[i];
        e.id = r.id;
        e.textId = r.hash2;
        e.group = r.values[0];
        // From here on the values come in pairs: element 0 serves kind 0 and element 1 serves kind
        // 1.
        e.enabled[0] = r.values[1];
        e.enabled[1] = r.values[2];
        e.rank[0] = r.values[3];
        e.rank[1] = r.values[4];
        e.weight[0] = r.values[5];
        e.weight[1] = r.values[6];
    }
    for (uint32_t i = 0; i < OrbMissionState::kRanks && i < table->m_rates.GetCount(); ++i) {
        const RandomDungeonOrbMissionRate& r = *table->m_rates.At(static_cast<int32_t>(i));
        // The rank comes first, then its orbs for kind 0 and kind 1; AchieveOrbMission searches
        // this list by rank.
        state.ranks[i] = {r.values[0], {r.values[1], r.values[2]}};
    }
    return true;
}

// Only adds exclusions, working from flags, party skills and gimmick marks, so it must run after
// the reset and before the first weight sum.
void ExcludeUnavailableOrbMissions(OrbMissionState& state, uint32_t battleKind) {
    static const uint32_t kState3[6] = {"flg_cp00010_gki_state_03"_h.value, "flg_cp00020_gki_state_03"_h.value,
                                        "flg_cp00030_gki_state_03"_h.value, "flg_cp00040_gki_state_03"_h.value,
                                        "flg_cp00050_gki_state_03"_h.value, "flg_cp00060_gki_state_03"_h.value};
    static const uint32_t kState2[6] = {"flg_cp00010_gki_state_02"_h.value, "flg_cp00020_gki_state_02"_h.value,
                                        "flg_cp00030_gki_state_02"_h.value, "flg_cp00040_gki_state_02"_h.value,
                                        "flg_cp00050_gki_state_02"_h.value, "flg_cp00060_gki_state_02"_h.value};
    if (!AnyIntFlag(kState3)) {
        Exclude(state, {13, 14, 15, 16});
    } else {
        // Mission 16 needs both bld_010 and bld_020. A party with bld_010 and bld_030 but not
        // bld_020 loses 14 and 16 and keeps 13 and 15.
        if (!PartyHasSkill("bld_010"_h.value)) Exclude(state, {13, 16});
        if (!PartyHasSkill("bld_020"_h.value)) Exclude(state, {16, 14});
        if (!PartyHasSkill("bld_030"_h.value)) Exclude(state, {15});
    }
    // Without one of these flags all four missions go; with one, only mission 20 still depends on
    // a skill.
    if (!AnyIntFlag(kState2)) {
        Exclude(state, {17, 18, 19, 20});
    } else if (!PartyHasSkill("hkh_030"_h.value)) {
        Exclude(state, {20});
    }
    if (battleKind == 27) Exclude(state, {12, 13});
    // Each mark guards one pair of missions. DrawOrbMissions clears the marks at its end, so they
    // must still be set at this point.
    if (state.gimmickMarks[0] == 0) Exclude(state, {21, 22});
    if (state.gimmickMarks[1] == 0) Exclude(state, {23, 24});
    if (state.gimmickMarks[2] == 0) Exclude(state, {25, 26});
    static const uint32_t kEv2570 = "ev05_2570"_h.value;
    static const uint32_t kEv0500 = "ev06_0500"_h.value;
    if (!GetGlobalBitFlag(&kEv2570)) Exclude(state, {32});
    if (!GetGlobalBitFlag(&kEv0500)) Exclude(state, {33});
}

// Does more than add up: a kind other than 0 clears kindZero, and that later selects the rank and
// orb column used for the reward. This happens even for a kind above 1, which then gives 0.
uint32_t SumOrbMissionWeights(OrbMissionState& state, uint32_t kind) {
    if (kind != 0) state.kindZero = 0;
    if (kind > 1) return 0;
    uint32_t sum = 0;
    for (const ORB_MISSION_ENTRY& e : state.entries) {
        // Must be the same test as in DrawOrbMission; otherwise the roll would be spent over other
        // entries than those counted here.
        if (e.excluded == 0 && e.enabled[kind] != 0) sum += e.weight[kind];
    }
    return sum;
}

// Spends the roll along the eligible entries in index order until one covers it. The roll should
// lie between 0 and the sum from SumOrbMissionWeights for the same kind; a larger one can run past
// the last entry and leave the slot empty.
void DrawOrbMission(OrbMissionState& state, uint32_t slot, uint32_t kind, uint32_t roll) {
    if (slot >= OrbMissionState::kSlots || kind > 1) return;
    ORB_MISSION_ENTRY* chosen = nullptr;
    for (ORB_MISSION_ENTRY& e : state.entries) {
        if (e.excluded != 0 || e.enabled[kind] == 0) continue;
        // Weights 3 and 2 with a roll of 4: 4 > 3, so 3 is taken off, and 1 <= 2 picks the second
        // entry. A roll of 0 takes the first eligible entry.
        if (roll <= e.weight[kind]) {
            chosen = &e;
            break;
        }
        // Cannot wrap below zero, as the roll is larger than the weight here.
        roll -= e.weight[kind];
    }
    ORB_MISSION_SLOT& s = state.slots[slot];
    // Cleared before the check, so a draw without a result leaves a mission id of 0, which the
    // rest of the code reads as an empty slot.
    s = {};
    if (chosen == nullptr) return;
    s.missionId = chosen->id;
    s.textId = chosen->textId;
    s.group = chosen->group;
    s.rank[0] = chosen->rank[0];
    s.rank[1] = chosen->rank[1];
    // Without this mark AchieveOrbMission ignores the mission.
    chosen->active = 1;
}

// Takes the whole group of each drawn mission out, the mission itself included, so no two slots
// share a group.
void ExcludeDrawnGroups(OrbMissionState& state, uint32_t slot) {
    for (uint32_t k = 0; k <= slot && k < OrbMissionState::kSlots; ++k) {
        // An empty slot has group 0; without this check it would exclude the entries whose group
        // is 0.
        if (state.slots[k].missionId == 0) continue;
        for (ORB_MISSION_ENTRY& e : state.entries) {
            if (e.group == state.slots[k].group) e.excluded = 1;
        }
    }
}

// Two passes of neighbour swaps are enough for up to three slots: groups 3, 2, 1 become 2, 1, 3
// and then 1, 2, 3. Empty slots have group 0 and move to the front.
void SortOrbMissionSlots(OrbMissionState& state) {
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t i = 0; i + 1 < OrbMissionState::kSlots; ++i) {
            if (state.slots[i + 1].group < state.slots[i].group) std::swap(state.slots[i], state.slots[i + 1]);
        }
    }
}

bool DrawOrbMissions(OrbMissionState& state, uint32_t battleKind) {
    if (Table() == nullptr) return false;
    ExcludeUnavailableOrbMissions(state, battleKind);
    varo::IRand* random = varo::GetRandomChannel(10);
    for (uint32_t slot = 0; slot < OrbMissionState::kSlots; ++slot) {
        const uint32_t total = SumOrbMissionWeights(state, 0);
        // The + 1 lets the total itself come up, which fits the "roll <= weight" test in the draw.
        // No weight or no random source gives a roll of 0.
        const uint32_t roll = total > 0 && random != nullptr ? random->Rand(total + 1) : 0;
        DrawOrbMission(state, slot, 0, roll);
        // Has to run before the next slot's sum, so that the drawn group's weights are no longer
        // counted.
        ExcludeDrawnGroups(state, slot);
    }
    // Sorting waits until all slots are drawn, because ExcludeDrawnGroups relies on the slots
    // being filled in order.
    SortOrbMissionSlots(state);
    // The marks are used up by this draw; the next one needs them set again.
    std::memset(state.gimmickMarks, 0, sizeof state.gimmickMarks);
    return true;
}

// Marks the mission's slot as fulfilled and works out its orbs, once per draw. Reports may come at
// any time and repeatedly, since the checks at the top drop them.
void AchieveOrbMission(OrbMissionState& state, uint32_t index) {
    if (index >= OrbMissionState::kMissions) return;
    ORB_MISSION_ENTRY& e = state.entries[index];
    // Drops missions that were not drawn and those already achieved, so the orbs are settled a
    // single time.
    if (e.active == 0 || e.achieved != 0) return;
    const uint32_t nameHash = state.nameHashes[index];
    for (ORB_MISSION_SLOT& s : state.slots) {
        // Slots are matched by mission id, not position, because sorting has moved them. The
        // second test keeps a hash of 0 from matching an empty slot.
        if (s.missionId != nameHash || s.missionId == 0) continue;
        s.fulfilled = 1;
        const uint32_t kind = state.kindZero != 0 ? 0 : 1;
        for (const OrbMissionState::RankEntry& r : state.ranks) {
            // If no rank entry matches, the orbs stay at the 0 the draw left, though the slot
            // still counts as fulfilled.
            if (r.rank != s.rank[kind]) continue;
            s.orbs = r.orbs[kind];
            break;
        }
        break;
    }
    e.achieved = 1;
}

// This and the functions after it each bind the shared state and one mission index, so a caller
// passes neither. For a mission that was not drawn the call has no effect.
void AchieveOrbMission00() { AchieveOrbMission(GetOrbMissionState(), 0); }
void AchieveOrbMission01() { AchieveOrbMission(GetOrbMissionState(), 1); }
void AchieveOrbMission02() { AchieveOrbMission(GetOrbMissionState(), 2); }
void AchieveOrbMission03() { AchieveOrbMission(GetOrbMissionState(), 3); }
void AchieveOrbMission04() { AchieveOrbMission(GetOrbMissionState(), 4); }
void AchieveOrbMission05() { AchieveOrbMission(GetOrbMissionState(), 5); }
void AchieveOrbMission06() { AchieveOrbMission(GetOrbMissionState(), 6); }
void AchieveOrbMission07() { AchieveOrbMission(GetOrbMissionState(), 7); }
void AchieveOrbMission08() { AchieveOrbMission(GetOrbMissionState(), 8); }
void AchieveOrbMission09() { AchieveOrbMission(GetOrbMissionState(), 9); }
void AchieveOrbMission10() { AchieveOrbMission(GetOrbMissionState(), 10); }
void AchieveOrbMission11() { AchieveOrbMission(GetOrbMissionState(), 11); }
void AchieveOrbMission12() { AchieveOrbMission(GetOrbMissionState(), 12); }
void AchieveOrbMission13() { AchieveOrbMission(GetOrbMissionState(), 13); }
void AchieveOrbMission14() { AchieveOrbMission(GetOrbMissionState(), 14); }
void AchieveOrbMission15() { AchieveOrbMission(GetOrbMissionState(), 15); }
void AchieveOrbMission16() { AchieveOrbMission(GetOrbMissionState(), 16); }
void AchieveOrbMission17() { AchieveOrbMission(GetOrbMissionState(), 17); }
void AchieveOrbMission18() { AchieveOrbMission(GetOrbMissionState(), 18); }
void AchieveOrbMission19() { AchieveOrbMission(GetOrbMissionState(), 19); }
void AchieveOrbMission20() { AchieveOrbMission(GetOrbMissionState(), 20); }
void AchieveOrbMission21() { AchieveOrbMission(GetOrbMissionState(), 21); }
void AchieveOrbMission22() { AchieveOrbMission(GetOrbMissionState(), 22); }
void AchieveOrbMission23() { AchieveOrbMission(GetOrbMissionState(), 23); }
void AchieveOrbMission24() { AchieveOrbMission(GetOrbMissionState(), 24); }
void AchieveOrbMission25() { AchieveOrbMission(GetOrbMissionState(), 25); }
void AchieveOrbMission26() { AchieveOrbMission(GetOrbMissionState(), 26); }
void AchieveOrbMission27() { AchieveOrbMission(GetOrbMissionState(), 27); }
void AchieveOrbMission28() { AchieveOrbMission(GetOrbMissionState(), 28); }
void AchieveOrbMission29() { AchieveOrbMission(GetOrbMissionState(), 29); }
void AchieveOrbMission30() { AchieveOrbMission(GetOrbMissionState(), 30); }
void AchieveOrbMission31() { AchieveOrbMission(GetOrbMissionState(), 31); }
void AchieveOrbMission32() { AchieveOrbMission(GetOrbMissionState(), 32); }
void AchieveOrbMission33() { AchieveOrbMission(GetOrbMissionState(), 33); }
void AchieveOrbMission34() { AchieveOrbMission(GetOrbMissionState(), 34); }

bool HasOrbMissionSlots(const OrbMissionState& state) {
    for (const ORB_MISSION_SLOT& s : state.slots) {
        if (s.missionId != 0) return true;
    }
    return false;
}

namespace orb_mission_detail {
// Puts the range check in one place; the getters below turn its null into 0.
const ORB_MISSION_SLOT* Slot(const OrbMissionState& state, uint32_t slot) {
    return slot < OrbMissionState::kSlots ? &state.slots[slot] : nullptr;
}
}  // namespace orb_mission_detail

uint32_t GetOrbMissionSlotOrbs(const OrbMissionState& state, uint32_t slot) {
    const ORB_MISSION_SLOT* s = Slot(state, slot);
    return s != nullptr ? s->orbs : 0;
}

uint8_t GetOrbMissionSlotFulfilled(const OrbMissionState& state, uint32_t slot) {
    const ORB_MISSION_SLOT* s = Slot(state, slot);
    return s != nullptr ? s->fulfilled : 0;
}

// The column is chosen by the caller's argument here, whereas AchieveOrbMission goes by kindZero.
uint8_t GetOrbMissionSlotRank(const OrbMissionState& state, uint32_t slot, bool kindOneBattle) {
    const ORB_MISSION_SLOT* s = Slot(state, slot);
    return s != nullptr ? s->rank[kindOneBattle ? 1 : 0] : 0;
}

uint32_t GetOrbMissionSlotText(const OrbMissionState& state, uint32_t slot) {
    const ORB_MISSION_SLOT* s = Slot(state, slot);
    return s != nullptr ? s->textId : 0;
}

uint8_t IsOrbMissionMenuPartDone(const OrbMissionState& state) {
    return state.menuPartDone;
}

// Meant to be called repeatedly: the first call shows the part and starts its animation, later
// ones wait for the end, and the last hides it and sets the done mark. Pass restart only on the
// first call, since it sets the steps back to the start.
void PlayOrbMissionOpen(OrbMissionState& state, IOrbMissionMenuPart* part, uint32_t value, bool restart) {
    if (restart) {
        state.menuPartValue = value;
        state.menuPartDone = 0;
        state.menuPartState = 0;
    }
    if (state.menuPartState == 0 && part != nullptr) {
        part->SetShown(true);
        part->PlayOpen();
        state.menuPartState = 1;
        return;
    }
    if (state.menuPartState == 1 && part != nullptr) {
        // Leaves the done mark at 0 while the animation plays, so the caller knows to come back.
        if (part->IsOpenPlaying()) return;
        part->SetShown(false);
    }
    // Done (also without a part to show).
    state.menuPartValue = 0;
    state.menuPartDone = 1;
}

// Resets the battle's marks and sets what the leave report reads later. With kindZero set, an
// arena battle that is listed ends up with both kind marks, so missions 2 and 3 are both reported;
// with kindZero set and no listed arena battle only kindMarkA is set, which gives mission 2 alone.
void EnterOrbBattleMode(OrbMissionState& state, ORB_BATTLE_MARKS& marks, uint32_t leaderId, bool inArena, bool listed) {
    marks = {};
    marks.running = 1;
    // Starts at 1, unlike the other marks: mission 4 is granted on leaving if it is still set.
    marks.marks[kOrbMarkNobodyDown] = 1;  // mark 3
    // Two settings one after the other, neither clearing what the first set: the kind in use,
    // then whether the arena lists the battle's difficulty.
    (state.kindZero != 0 ? marks.kindMarkA : marks.kindMarkB) = 1;
    (inArena && listed ? marks.kindMarkB : marks.kindMarkA) = 1;
    state.leaderId = leaderId;
    // Cleared for each battle, so a palette command from an earlier one does not cost mission 1.
    state.paletteMark = 0;
}

void MarkOrbPaletteCommand(OrbMissionState& state) {
    state.paletteMark = 1;
}

// Judges the missions that can only be decided once the battle is over. Nothing is reported unless
// a battle was entered and the skip mark is 0.
void ReportOrbMissionsOnBattleLeave(OrbMissionState& state, const ORB_BATTLE_MARKS& marks) {
    if (marks.running == 0 || marks.skip != 0) return;
    // Marks 1 and 4 count against a mission and must be 0, while the marks tested further down
    // must be set.
    if (marks.marks[1] == 0) AchieveOrbMission(state, 0);
    if (marks.marks[4] == 0 && state.paletteMark == 0) AchieveOrbMission(state, 1);
    if (marks.kindMarkA != 0) AchieveOrbMission(state, 2);
    if (marks.kindMarkB != 0) AchieveOrbMission(state, 3);
    if (marks.marks[kOrbMarkNobodyDown] != 0) AchieveOrbMission(state, 4);
    if (marks.marks[0] != 0) AchieveOrbMission(state, 25);
    if (marks.marks[3] != 0) AchieveOrbMission(state, 26);
    // Only the leader missions below are lost through a leader change; those above are already
    // reported.
    if (marks.leaderChange != 0) return;
    static constexpr uint32_t kLeaders[6] = {"cp00010"_h.value, "cp00020"_h.value, "cp00030"_h.value,
                                             "cp00060"_h.value, "cp00040"_h.value, "cp00050"_h.value};
    // The list order sets the mission: cp00060 stands fourth and gives 31, cp00040 gives 32 and
    // cp00050 gives 33. Keep the order when editing the list.
    for (uint32_t i = 0; i < 6; ++i) {
        if (state.leaderId == kLeaders[i]) AchieveOrbMission(state, 28 + i);
    }
}

// Tests exact values, so it has to be told of each new count; a step from 1 to 3 would pass over
// mission 5.
void ReportOrbEventCount(OrbMissionState& state, uint32_t counter1) {
    if (counter1 == 2) AchieveOrbMission(state, 5);
    else if (counter1 == 4) AchieveOrbMission(state, 6);
    else if (counter1 == 6) AchieveOrbMission(state, 7);
}

void ReportOrbFunyaRun(OrbMissionState& state, uint32_t runs) {
    // 2, 3 and 4 runs give missions 8, 9 and 10. The lower bound also keeps the unsigned
    // subtraction from wrapping.
    if (runs >= 2 && runs <= 4) AchieveOrbMission(state, 8 + (runs - 2));
}

// One hit can achieve several missions: status bit 10 on an enemy counts for both 12 and 13, and
// the hit count is judged separately.
void ReportOrbHit(OrbMissionState& state, uint32_t statusKinds, bool onEnemy, uint32_t hitKind2Count) {
    // Bits 3, 4 and 7 are left out, so a hit with only those does not count for mission 12.
    constexpr uint32_t kKinds12 = 1u << 0 | 1u << 1 | 1u << 2 | 1u << 5 | 1u << 6 | 1u << 8 | 1u << 9 | 1u << 10;
    if ((statusKinds & kKinds12) != 0) AchieveOrbMission(state, 12);
    if (onEnemy && (statusKinds & (1u << 10)) != 0) AchieveOrbMission(state, 13);
    if (hitKind2Count == 3) AchieveOrbMission(state, 18);
    else if (hitKind2Count == 5) AchieveOrbMission(state, 19);
}

// The tests are independent, so one defeat can achieve several missions, for example 11 as the
// last of a chain and 17 through its hit kind.
void ReportOrbDefeat(OrbMissionState& state, const ORB_DEFEAT_INFO& defeat) {
    const uint32_t skill = defeat.skillId;
    if (defeat.lastOfChain != 0) AchieveOrbMission(state, 11);
    if (skill == "dodiv02_040_03"_h.value || skill == "dodiv02_041_03"_h.value) AchieveOrbMission(state, 14);
    if (skill == "dodiv02_050"_h.value || skill == "dodiv02_051"_h.value) AchieveOrbMission(state, 15);
    if (skill == "dodiv02_030_02"_h.value || skill == "dodiv02_031_02"_h.value || skill == "dodiv02_031_04"_h.value)
        AchieveOrbMission(state, 16);
    if (defeat.hitKind == 1) AchieveOrbMission(state, 17);
    if (defeat.specialMark != 0) AchieveOrbMission(state, 21);
    if (defeat.effectId == "ce22001"_h.value) AchieveOrbMission(state, 23);
    // Matches the hundredth defeat exactly, so it relies on being called for each one.
    if (defeat.enemiesDefeated == 100) AchieveOrbMission(state, 24);
}

}  // namespace vesk
