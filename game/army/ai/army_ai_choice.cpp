// The army AI's action choice and conditions (see army_ai_choice.h).
#include "game/army/ai/army_ai_choice.h"

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/random.h"
#include "game/army/ai/army_ai_jobs.h"
#include "game/army/army_battle_manager.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/army_statuses.h"
#include "engine/physics/ray_query.h"
#include "game/data/army/army_ai_data.h"
#include "game/data/game_data_root.h"

namespace vesk {

namespace army_ai_choice_detail {

using varo::operator""_h;

// Pi/4, or 45 degrees. Together with the 135-degree bound below it cuts the circle around the
// group into four sectors of 90 degrees each.
constexpr float kArmyQuarterTurn = 0.78539819f;
constexpr float kArmyProbeDistance = 25.0f;
constexpr float kArmyThreeQuarterTurn = 2.3561945f;

// A table that exists but has not finished loading counts as absent, so callers need a single null
// check.
const GDSArmyBattleAiData* ArmyAiTable() {
    GameDataRoot* root = GetGameDataRoot();
    const auto* table = root != nullptr ? root->GetTable<GDSArmyBattleAiData>(GameDataSlot::ArmyBattleAiConfig) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// Groups are found by their id, not by their place in the array, and the first match wins. A
// negative number means no group.
const BossPresetRecord* FindArmyPatternGroup(const ArmyBossAiRecord& pattern, int8_t groupNo) {
    if (groupNo < 0 || pattern.presets == nullptr) return nullptr;
    for (uint32_t i = 0; i < pattern.presetCount; ++i) {
        if (pattern.presets[i].id == static_cast<uint8_t>(groupNo)) return &pattern.presets[i];
    }
    return nullptr;
}

// The step runs from 0 to the group's largestValue3 and wraps: with a largest value of 2 it goes
// 0, 1, 2, 0.
void AdvanceArmyChoiceStep(ArmySoldierChoice& choice, const BossPresetRecord& group) {
    choice.step = static_cast<uint8_t>(choice.step + 1u);
    if (choice.step > group.largestValue3) choice.step = 0;
}

// The entry's fields by their meaning: command or control word, condition, the group to move
// to, its step, weight, exclusive and immediate marks, its recast time and recast slot.
int8_t EntryNextGroup(const BossPresetEntry& e) { return static_cast<int8_t>(e.value2); }

// Yaw around the vertical axis: 0 points along +z and a quarter circle along +x. Height is
// ignored. The probe in CheckArmyAiCondition turns a heading back into a direction by the same
// convention.
float ArmyBearing(const varo::TVector3& from, const varo::TVector3& to) {
    return std::atan2(to.x - from.x, to.z - from.z);
}

}  // namespace army_ai_choice_detail

using namespace army_ai_choice_detail;

// The tests are joined by "and": the first one that fails ends the check. A test whose fields are
// zero in the record is skipped, so a record with nothing set holds for every group.
bool CheckArmyAiCondition(CArmyBattleData& data, uint32_t conditionId, const ARMY_BTL_GROUP& group,
                          const ArmyAiSnapshot* snapshot) {
    if (conditionId == 0 || conditionId == "army_cond_none"_h) return true;
    const GDSArmyBattleAiData* table = ArmyAiTable();
    const ArmyAiCondRecord* cond = table != nullptr ? table->FindArmyAiCond(conditionId) : nullptr;
    if (cond == nullptr) return true;
    const float minDistance = cond->value6;
    const float maxDistance = cond->value7;
    const uint8_t direction = cond->value8;
    const float minHp = cond->value11;
    const float maxHp = cond->value12;
    const uint8_t needB = cond->flag2, needC = cond->flag3, needA = cond->flag4;
    const uint8_t minAllies = cond->value5;
    const float maxAngleA = cond->angle15, maxAngleB = cond->angle16;

    ARMY_BTL_UNIT* lead = GetArmyUnit(data, group.leadUnit);
    // When neither handle resolves, the tests on the lead unit are skipped rather than failed.
    if (lead == nullptr) lead = GetArmyUnit(data, group.members[0]);

    // Requests.
    if (needC != 0 && needB != 0) {
        // With both marks set, one of the two requests is enough. Request 0, tested below, is
        // demanded in addition to them.
        if (group.unitRequest[1] == 0 && group.unitRequest[2] == 0) return false;
    } else if (needC != 0) {
        if (group.unitRequest[2] == 0) return false;
    } else if (needB != 0) {
        if (group.unitRequest[1] == 0) return false;
    }
    if (needA != 0 && group.unitRequest[0] == 0) return false;

    // Hit points of the lead unit.
    if (lead != nullptr && (maxHp > 0.0f || minHp > 0.0f)) {
        // Hit points are compared in percent and both bounds are exclusive: with maxHp 50, a unit
        // at 50 of 100 fails and one at 49 passes. A unit with a maximum of 0 counts as 0 percent.
        const float p = lead->maxHp != 0.0f ? lead->hp / lead->maxHp * 100.0f : 0.0f;
        if (maxHp > 0.0f && p >= maxHp) return false;
        if (minHp > 0.0f && p <= minHp) return false;
    }

    // A status of the lead unit: active when the condition needs it, absent otherwise.
    if (lead != nullptr && cond->value13 != 0) {
        const bool active = HasActiveStatusId(data.statuses, lead->statusRecord, cond->value13);
        if (active != (cond->flag14 != 0)) return false;
    }

    // Where the group's target stands, as the frame's snapshot saw it.
    const ArmyAiGroupView* view = snapshot != nullptr ? FindArmyAiGroupView(*snapshot, group.handle) : nullptr;
    const varo::TVector3 target = view != nullptr ? view->targetPos : varo::TVector3();
    if (minDistance > 0.0f || maxDistance > 0.0f || direction != 0) {
        const float dx = target.x - group.position.x, dy = target.y - group.position.y, dz = target.z - group.position.z;
        // Squared lengths are compared to spare the root, so a minDistance of 5 needs d2 above 25.
        // The height difference counts too.
        const float d2 = dx * dx + dy * dy + dz * dz;
        if (minDistance > 0.0f && d2 <= minDistance * minDistance) return false;
        if (maxDistance > 0.0f && d2 >= maxDistance * maxDistance) return false;
        if (direction != 0) {
            // The bearing runs from the target to the group, so an angle near 0 means the group
            // looks away from its target. A group at the origin with yaw 0 and its target at z =
            // 10 gets an angle of half a circle, which is side 2. Between the sectors, positive
            // angles give 4 and the others 3.
            const float a = varo::WrapAnglePi(ArmyBearing(target, group.position) - group.yaw);
            const float m = std::fabs(a);
            const uint8_t side = m < kArmyQuarterTurn ? 1 : (m < kArmyThreeQuarterTurn ? (a > 0.0f ? 4 : 3) : 2);
            if (side != direction) return false;
        }
    }

    // Facing of the lead unit towards the target.
    if (lead != nullptr && (maxAngleA != 0.0f || maxAngleB != 0.0f)) {
        const float b = varo::WrapAnglePi(varo::WrapAnglePi(ArmyBearing(group.position, target)) - lead->yaw);
        if (b > maxAngleA || b > maxAngleB) return false;
    }

    // The probe: anything of the map within 25 ahead of the group (its heading turned by the
    // probe's angle), a metre up, fails it. The scene's ray queries take concurrent readers.
    if (cond->value9 > 0.0f) {
        // value9 only switches the probe on; its length is the fixed kArmyProbeDistance.
        static constexpr uint32_t kArmyProbeFilter[4] = {257u, 0u, 0u, 0u};
        const float heading = group.yaw + cond->angle10;
        varo::RAY_QUERY_INFO query;
        varo::InitRaycastQuery(query, varo::TVector4(group.position.x, group.position.y + 1.0f, group.position.z, 1.0f),
                               varo::TVector4(std::sin(heading), 0.0f, std::cos(heading), 0.0f), kArmyProbeDistance,
                               kArmyProbeFilter, varo::kRayOutPosition, 0.0f);
        varo::RAY_HIT_RESULT hit;
        if (varo::RaycastNearestBlock(query, &hit)) return false;
    }

    // Allies on the same enemy group (ranged units do not count).
    if (minAllies > 0) {
        uint32_t count = 0;
        // Without a snapshot, a view or a target group the count stays 0, so a condition that asks
        // for allies fails.
        if (snapshot != nullptr && view != nullptr && view->targetGroup != 0) {
            for (const ArmyAiGroupView& other : snapshot->groups) {
                if (other.handle == 0 || other.handle == group.handle) continue;
                // The exclusive-or leaves the side bits in which the two groups differ; only the
                // player and enemy bits matter here, so other marks in the side value do not part
                // allies.
                if (((other.side ^ view->side) & (kArmySidePlayer | kArmySideEnemy)) != 0) continue;
                if (other.targetGroup == view->targetGroup && other.leadRanged == 0) ++count;
            }
        }
        if (count < minAllies) return false;
    }
    return true;
}

// Each call runs the timers down, then either takes the next command of the entry in progress or
// picks a new entry from the pattern group, and finally writes the command into the choice state.
void ChooseArmySoldierAction(CArmyBattleData& data, const ArmyAiChoiceScratch& scratch, float dt,
                             ARMY_BTL_SOLDIER& soldier, const ARMY_BTL_GROUP& group) {
    ArmySoldierChoice& choice = soldier.choice;
    choice.cmdStartRequested = 0;
    for (float& timer : choice.recastTimers) {
        // Timers stop at exactly 0, because the choice below takes an entry only when its timer
        // equals 0: 0.05 left with a step of 0.1 becomes 0, not -0.05.
        if (timer > 0.0f) timer = timer > dt ? timer - dt : 0.0f;
    }
    const GDSArmyBattleAiData* table = ArmyAiTable();
    const ArmyBossAiRecord* pattern =
        table != nullptr && group.aiPattern != 0 ? table->FindArmyBossAi(group.aiPattern) : nullptr;
    // A command still set blocks the choice, but the recast timers above have run down all the
    // same.
    if (choice.cmdId != 0 || pattern == nullptr) return;

    uint32_t commandId = 0;
    bool fromSequence = false;
    if (choice.currentEntry != nullptr) {
        const BossPresetEntry& entry = *choice.currentEntry;
        const ArmyBossAiSetRecord* sequence = table->FindArmyBossAiSet(entry.value1);
        if (sequence != nullptr) {
            // Command 0 was given out when the entry was chosen, so the index moves first. A
            // sequence of three gives data[0] then, data[1] and data[2] on later calls, and ends
            // when the index reaches 3.
            choice.seqIndex = static_cast<uint8_t>(choice.seqIndex + 1u);
            if (choice.seqIndex < sequence->dataCount) {
                commandId = static_cast<uint32_t>(sequence->data[choice.seqIndex]);
                choice.subSequenceActive = 1;
                fromSequence = true;
            } else {
                choice.seqIndex = 0;
                choice.subSequenceActive = 0;
                // The recast time starts when the sequence has ended, not when the entry was
                // chosen.
                if (entry.position < kArmyRecastSlots) choice.recastTimers[entry.position] = entry.value8;
                if (EntryNextGroup(entry) >= 0) {
                    choice.groupNo = EntryNextGroup(entry);
                    choice.step = 0;
                    // Timer slots belong to entry positions, so times left from the old group
                    // would hold back unrelated entries of the new one. This also clears the timer
                    // set just above.
                    for (float& timer : choice.recastTimers) timer = 0.0f;
                }
                // With no entry in progress, the code below picks a new one in this same call.
                choice.currentEntry = nullptr;
            }
        } else {
            choice.currentEntry = nullptr;
        }
    }

    // Looked up only now, since the end of a sequence may have changed groupNo.
    const BossPresetRecord* patternGroup = FindArmyPatternGroup(*pattern, choice.groupNo);
    // The entry index k is used directly as a recast slot, so a group must have fewer entries than
    // there are slots.
    if (patternGroup == nullptr || patternGroup->count >= kArmyRecastSlots) return;

    if (!fromSequence) {
        const BossPresetEntry* chosen = nullptr;
        const uint32_t count = patternGroup->count;
        // The list must hold the whole group, because candidates are added below without a further
        // bounds check.
        if (scratch.entries == nullptr || scratch.capacity < count || count == 0) return;
        // A round gathers the entries open on the current step; a round that finds none moves the
        // step on and tries again, at most once per entry of the group.
        for (uint32_t attempt = 0; attempt < count && chosen == nullptr; ++attempt) {
            uint32_t candidates = 0;
            uint32_t weightSum = 0;
            bool exclusiveSeen = false;
            for (uint32_t k = 0; k < count; ++k) {
                const BossPresetEntry& entry = patternGroup->entries[k];
                const bool onStep = entry.value3 == choice.step || entry.flag7 != 0;
                if (!onStep || choice.recastTimers[k] != 0.0f) continue;
                if (!CheckArmyAiCondition(data, entry.value6, group, scratch.snapshot)) continue;
                // An entry with flag7 is considered on every step and, once its timer and
                // condition allow it, is taken at once without weighing.
                if (entry.flag7 != 0) {
                    chosen = &entry;
                    break;
                }
                if (entry.flag5 != 0) {
                    // The first exclusive entry throws out the ordinary candidates gathered so
                    // far, and later ordinary ones are passed over. Ordinary weights 10 and 20
                    // followed by an exclusive 5 leave one candidate and a sum of 5.
                    if (!exclusiveSeen) {
                        exclusiveSeen = true;
                        candidates = 0;
                        weightSum = 0;
                    }
                } else if (exclusiveSeen) {
                    continue;
                }
                scratch.entries[candidates++] = &entry;
                weightSum += entry.value4;
            }
            if (chosen != nullptr) break;
            if (candidates == 1) {
                chosen = scratch.entries[0];
            } else if (candidates > 1) {
                // The first candidate stands when there is no random stream or all weights are 0.
                chosen = scratch.entries[0];
                if (weightSum > 0 && scratch.random != nullptr) {
                    // The draw walks through the weights: with 10, 30 and 60, a draw of 35 passes
                    // the first, leaving 25, and lands on the second.
                    uint32_t r = scratch.random->Rand(weightSum);
                    for (uint32_t c = 0; c < candidates; ++c) {
                        if (r < scratch.entries[c]->value4) {
                            chosen = scratch.entries[c];
                            break;
                        }
                        r -= scratch.entries[c]->value4;
                    }
                }
            } else if (attempt + 1 == count) {
                choice.step = 0;
            } else {
                AdvanceArmyChoiceStep(choice, *patternGroup);
            }
        }
        if (chosen == nullptr) return;
        // The three control words only move the group or step; no command is set, and the next
        // call chooses from the new place.
        if (chosen->value1 == "ai_priset_change"_h) {
            choice.step = 0;
            if (EntryNextGroup(*chosen) >= 0) choice.groupNo = EntryNextGroup(*chosen);
            return;
        }
        if (chosen->value1 == "ai_group_top"_h) {
            choice.step = 0;
            return;
        }
        if (chosen->value1 == "ai_group_next"_h) {
            AdvanceArmyChoiceStep(choice, *patternGroup);
            return;
        }
        // This points into the loaded table, so it holds only while the table's records stay in
        // place.
        choice.currentEntry = chosen;
        const ArmyBossAiSetRecord* sequence = table->FindArmyBossAiSet(chosen->value1);
        // A missing or empty sequence gives no command now; the next call finds currentEntry set
        // and lets go of it.
        commandId = sequence != nullptr && sequence->dataCount > 0 ? static_cast<uint32_t>(sequence->data[0]) : 0;
        AdvanceArmyChoiceStep(choice, *patternGroup);
    }

    if (commandId == 0) return;
    const ArmyCmdRecord* record = FindArmyCmdRecord(commandId);
    if (record == nullptr) return;
    choice.cmdDef = record;
    // A set cmdId makes later calls return early until it is cleared, while the start mark lasts
    // only until the next call.
    choice.cmdId = record->cmdId;
    choice.cmdStartRequested = 1;
    choice.cmdTimeout = kArmyChosenCmdTimeout;
    choice.cmdKind3 = ArmyCmdDef::ObjKind(*record) == 3 ? 1 : 0;
}

}  // namespace vesk
