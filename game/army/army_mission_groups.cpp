// The mission's groups, their triggers and battle talk (see army_mission_groups.h).
#include "game/army/army_mission_groups.h"

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object_link.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_generate.h"
#include "game/army/army_groups.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/units/army_unit_damage.h"
#include "game/army/units/army_units.h"
#include "game/data/army/army_mission_enemy.h"
#include "game/data/data_groups.h"
#include "game/data/game_data_root.h"
#include "game/event/world_events.h"
#include "game/menu/windows/menu_talk_win.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/trigger_scripts.h"

namespace vesk {
using varo::operator""_h;

namespace {

// Resolves mission groupings, whose member ids may name a gimmick, a generation or another
// grouping, against the forces in CArmyBattleData. Queries walk the members recursively under a
// depth budget. The report functions build on them: they queue trigger commands when a member
// goes, and latch bytes in the result table hold the group-level triggers to one firing each. The
// remaining functions carry a command such as engage, release, stop or hide down to the gimmicks
// and troops an id stands for. The mission table is looked up anew on each use and may be absent,
// in which case no id counts as a grouping.
const GDSArmyBattleMissionEnemyInfo* MissionEnemies() {
    GameDataRoot* root = GetGameDataRoot();
    const auto* table =
        root != nullptr ? root->GetTable<GDSArmyBattleMissionEnemyInfo>(GameDataSlot::ArmyBattleMissionEnemyConfig)
                        : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

const ArmyGroupingRecord* FindGrouping(uint32_t id) {
    const GDSArmyBattleMissionEnemyInfo* enemies = MissionEnemies();
    return enemies != nullptr && id != 0 ? enemies->FindMissionGrouping(id) : nullptr;
}

// Live covers states 1 to 4, so a generation that is done still counts and one that is used up
// does not. IsArmyGroupBeaten tests a narrower range that ends at kArmyGenerateNow.
bool IsGenerationLive(const ARMY_BTL_GENERATE_INFO* entry) {
    return entry != nullptr && entry->state >= kArmyGenerateIdle && entry->state <= kArmyGenerateDone;
}

// A gimmick that stands for its mission groups: not destroyed, active, and neither a wall nor a
// figure-like gimmick.
bool IsArmyGimmickStandingForGroups(const ARMY_BTL_GIMMICK& gimmick) {
    return gimmick.destroyed == 0 && gimmick.active != 0 && gimmick.kind != kArmyGimmickWall &&
           gimmick.kind != kArmyGimmickCharaLike;
}

// A group made by the generation with a present member unit (all four slots for a led group).
bool HasStandingGroupOf(CArmyBattleData& data, uint32_t genId) {
    // The high-water mark ends the scan early and kArmyGroupSlots keeps it inside the array. Freed
    // slots below the mark keep handle 0 and are skipped.
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
        const ARMY_BTL_GROUP& group = data.groups[slot];
        if (group.handle == 0 || group.generationId != genId) continue;
        const uint32_t slots = group.kind == 2 ? 4 : 1;
        for (uint32_t m = 0; m < slots; ++m) {
            const ARMY_BTL_UNIT* unit = GetArmyUnit(data, group.members[m]);
            if (unit != nullptr && unit->dead == 0) return true;
        }
        return false;  // the first such group decides
    }
    return false;
}

// The latch byte of a mission group (by its place in the table); null without a result table.
uint8_t* GroupLatch(CArmyBattleData& data, const GDSArmyBattleMissionEnemyInfo& enemies,
                    const ArmyGroupingRecord& group, uint32_t which) {
    const ArmyGroupingRecord* first = enemies.m_groupings.At(0);
    if (data.m_pResultTable == nullptr || first == nullptr) return nullptr;
    // The index comes from pointer distance, so `group` has to be the record inside m_groupings
    // itself; a copy of it would give a meaningless index.
    const uint32_t index = static_cast<uint32_t>(&group - first);
    // Each grouping owns three bytes: 0 for emptied, 1 for beaten by member reports, 2 for the
    // ReportArmyGroupsBeaten pair. Grouping 4 with `which` 2 is byte 4 * 3 + 2 = 14.
    // m_resultTableCount therefore counts groupings, not bytes.
    return index < data.m_resultTableCount ? &data.m_pResultTable[index * 3 + which] : nullptr;
}

// Walks every grouping that holds the id, directly or nested, and queues the member trigger for
// each. The group trigger follows only when no other member is active and its latch is still 0.
// Member triggers have no latch, so a second call with the same id queues them again. True when at
// least one queued command was taken.
bool ReportMember(CArmyBattleData& data, uint32_t id, uint8_t memberKind, uint8_t groupKind, uint32_t latch) {
    const GDSArmyBattleMissionEnemyInfo* enemies = MissionEnemies();
    CScnGameWorld* world = GetScnGameWorld();
    if (enemies == nullptr || world == nullptr || id == 0) return false;
    bool taken = false;
    for (uint32_t i = 0; i < enemies->m_groupings.GetCount(); ++i) {
        const ArmyGroupingRecord& group = *enemies->m_groupings.At(static_cast<int32_t>(i));
        if (!ArmyGroupContains(id, group, kArmyGroupDepth)) continue;
        taken |= QueueTriggerCommand(*world, memberKind, group.id, id);
        // The reported id is left out of the test, so the result is the same whether or not it has
        // already been taken off the field.
        if (ArmyGroupHasActiveMember(data, id, group, kArmyGroupDepth)) continue;
        // Without a latch byte the group trigger is held back, since nothing could keep it from
        // repeating; the member trigger above has been queued by then.
        uint8_t* held = GroupLatch(data, *enemies, group, latch);
        if (held == nullptr || *held != 0) continue;
        *held = 1;
        // The latch is set before this call and whatever it returns, so a command that is not
        // taken is not tried again.
        taken |= QueueTriggerCommand(*world, groupKind, group.id, 0);
    }
    return taken;
}

// Every group on the field with the id, in slot order.
template <class F>
bool ForEachArmyGroupOf(CArmyBattleData& data, uint32_t id, F&& f) {
    // The result tells whether a group matched, not what `f` did. Callers use it to decide whether
    // the id still has to be tried as a grouping.
    bool any = false;
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
        ARMY_BTL_GROUP& group = data.groups[slot];
        if (group.handle == 0 || group.groupId != id) continue;
        f(group);
        any = true;
    }
    return any;
}

}  // namespace

// `depth` is the number of levels looked at: with 1 only the direct members are compared, because
// the nested call gets 0 and returns false. This also ends the recursion when groupings name each
// other. The group's own id is not compared.
bool ArmyGroupContains(uint32_t id, const ArmyGroupingRecord& group, uint32_t depth) {
    if (depth == 0 || group.data == nullptr) return false;
    for (uint32_t i = 0; i < group.dataCount; ++i) {
        const uint32_t member = group.data[i];
        if (member == id) return true;
        const ArmyGroupingRecord* nested = FindGrouping(member);
        if (nested != nullptr && ArmyGroupContains(id, *nested, depth - 1)) return true;
    }
    return false;
}

// The first kind that knows the id decides: gimmick, generation, grouping, then troop. A
// generation entry gives the final answer from its state alone, without a look at the troops it
// sent.
bool ArmyExistGroup(CArmyBattleData& data, uint32_t id, uint32_t depth) {
    if (depth == 0 || id == 0) return false;
    if (const ARMY_BTL_GIMMICK* gimmick = FindArmyGimmick(data.gimmicks, id)) {
        const ARMY_BTL_PLACEMENT_STATE* state = FindGimmickPlacementState(data.gimmicks, id);
        // A destroyed gimmick still exists while its placement state is marked created.
        return gimmick->destroyed == 0 || (state != nullptr && state->created != 0);
    }
    if (const ARMY_BTL_GENERATE_INFO* entry = FindArmyGenerate(data, id)) return IsGenerationLive(entry);
    if (const ArmyGroupingRecord* group = FindGrouping(id)) {
        for (uint32_t i = 0; group->data != nullptr && i < group->dataCount; ++i) {
            if (ArmyExistGroup(data, group->data[i], depth - 1)) return true;
        }
        return false;
    }
    return FindArmyTroopById(data, id) != nullptr;
}

// Asks whether a member other than `exceptId` still holds the group up. The exception is passed
// down, so it applies inside nested groupings too. Running out of depth counts as no active
// member.
bool ArmyGroupHasActiveMember(CArmyBattleData& data, uint32_t exceptId, const ArmyGroupingRecord& group,
                              uint32_t depth) {
    if (depth == 0 || group.data == nullptr) return false;
    for (uint32_t i = 0; i < group.dataCount; ++i) {
        const uint32_t member = group.data[i];
        if (member == exceptId) continue;
        if (const ARMY_BTL_GIMMICK* gimmick = FindArmyGimmick(data.gimmicks, member)) {
            // The first gimmick of the id decides: active while it stands.
            if (IsArmyGimmickStandingForGroups(*gimmick)) return true;
            continue;
        }
        if (const ARMY_BTL_GENERATE_INFO* entry = FindArmyGenerate(data, member)) {
            // A live generation counts even before its troops come. A used-up one falls through to
            // the troop test below, so it stays active while a unit of its first group stands.
            if (IsGenerationLive(entry)) return true;
        } else if (const ArmyGroupingRecord* nested = FindGrouping(member)) {
            if (ArmyGroupHasActiveMember(data, exceptId, *nested, depth - 1)) return true;
        }
        if (HasStandingGroupOf(data, member)) return true;
    }
    return false;
}

// Writes places in the grouping table, not group ids, in table order. If grouping 2 lists id 50
// and grouping 5 lists grouping 2, id 50 gives {2, 5} when the depth allows two levels. Collecting
// stops silently at `capacity`.
uint32_t CollectArmyGroupsOf(uint32_t id, uint16_t* out, uint32_t capacity) {
    const GDSArmyBattleMissionEnemyInfo* enemies = MissionEnemies();
    if (enemies == nullptr || id == 0 || out == nullptr) return 0;
    uint32_t count = 0;
    for (uint32_t i = 0; i < enemies->m_groupings.GetCount() && count < capacity; ++i) {
        if (ArmyGroupContains(id, *enemies->m_groupings.At(static_cast<int32_t>(i)), kArmyGroupDepth))
            out[count++] = static_cast<uint16_t>(i);
    }
    return count;
}

// Hands out the index list held for the troop or gimmick, not a copy, so it should be used before
// that entry changes. A troop is preferred to a gimmick of the same id. A null list comes with
// count 0, so callers may loop on the count alone.
uint32_t GetArmyGroupsOf(CArmyBattleData& data, uint32_t id, const uint16_t** out) {
    if (out == nullptr) return 0;
    *out = nullptr;
    if (id == 0) return 0;
    if (const ARMY_BTL_GROUP* troop = FindArmyTroopById(data, id)) {
        if (troop->missionEnemyCount != 0) *out = troop->missionEnemies;
        return troop->missionEnemyCount;
    }
    if (const ARMY_BTL_GIMMICK* gimmick = FindArmyGimmick(data.gimmicks, id)) {
        *out = gimmick->missionEnemies;
        return gimmick->missionEnemies != nullptr ? gimmick->missionEnemyCount : 0u;
    }
    return 0;
}

bool IsInAnyArmyGroup(uint32_t id) {
    const GDSArmyBattleMissionEnemyInfo* enemies = MissionEnemies();
    if (enemies == nullptr || id == 0) return false;
    for (uint32_t i = 0; i < enemies->m_groupings.GetCount(); ++i) {
        const ArmyGroupingRecord& group = *enemies->m_groupings.At(static_cast<int32_t>(i));
        // The grouping's own id is compared here because ArmyGroupContains looks at members only.
        if (group.id == id || ArmyGroupContains(id, group, kArmyGroupDepth)) return true;
    }
    return false;
}

// A nonzero f2 keeps the grouping from being engaged. Nested groupings are tested for their own
// f2, and their result is ignored, so one that declines does not stop its siblings. True means the
// members were walked, not that a force was found.
bool EngageArmyGroup(CArmyBattleData& data, const ArmyGroupingRecord& group, uint32_t depth) {
    if (depth == 0 || group.f2 != 0) return false;
    for (uint32_t i = 0; group.data != nullptr && i < group.dataCount; ++i) {
        const uint32_t member = group.data[i];
        if (ARMY_BTL_GIMMICK* gimmick = FindArmyGimmick(data.gimmicks, member)) {
            gimmick->engaged = 1;
            gimmick->hittable = 1;
            continue;
        }
        const bool anyGroup = ForEachArmyGroupOf(data, member, [](ARMY_BTL_GROUP& troop) {
            troop.alerted = 1;
            troop.inBattle = 1;
        });
        // An id that has troops on the field is settled here; only an id without any is tried as a
        // nested grouping.
        if (anyGroup) continue;
        if (const ArmyGroupingRecord* nested = FindGrouping(member)) EngageArmyGroup(data, *nested, depth - 1);
    }
    return true;
}

void EngageArmyGroupsOf(CArmyBattleData& data, uint32_t id) {
    const GDSArmyBattleMissionEnemyInfo* enemies = MissionEnemies();
    uint16_t indices[kArmyGroupIndexCapacity];
    const uint32_t count = CollectArmyGroupsOf(id, indices, kArmyGroupIndexCapacity);
    // A count above 0 means CollectArmyGroupsOf found the table loaded, so `enemies` is not null
    // inside the loop. A force reached through both an inner and an outer grouping is engaged
    // twice, which changes nothing because the flags are only set to 1.
    for (uint32_t i = 0; i < count; ++i)
        EngageArmyGroup(data, *enemies->m_groupings.At(indices[i]), kArmyGroupDepth);
}

// Beaten means that no member other than `exceptId` stands against it, so an empty grouping, or a
// member unknown to every table, counts as beaten. Running out of depth gives false: a nesting too
// deep to check keeps the group unbeaten.
bool IsArmyGroupBeaten(CArmyBattleData& data, uint32_t exceptId, const ArmyGroupingRecord& group, uint32_t depth) {
    if (depth == 0) return false;
    for (uint32_t i = 0; group.data != nullptr && i < group.dataCount; ++i) {
        const uint32_t member = group.data[i];
        if (member == exceptId) continue;
        if (const ARMY_BTL_GIMMICK* gimmick = FindArmyGimmick(data.gimmicks, member)) {
            if (gimmick->destroyed == 0) return false;
            continue;
        }
        // Every group the member generation sent must be beaten (a released one is gone), and a
        // generation still to come is not beaten.
        for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
            const ARMY_BTL_GROUP& troop = data.groups[slot];
            if (troop.handle != 0 && troop.generationId == member && troop.beaten == 0) return false;
        }
        const ARMY_BTL_GENERATE_INFO* entry = FindArmyGenerate(data, member);
        // Only a generation that has sent nothing yet and is idle, timed or due holds the group
        // back. Once `generated` is set, its troops in the loop above decide alone.
        if (entry != nullptr && entry->generated == 0 && entry->state >= kArmyGenerateIdle &&
            entry->state <= kArmyGenerateNow)
            return false;
        if (const ArmyGroupingRecord* nested = FindGrouping(member)) {
            if (!IsArmyGroupBeaten(data, exceptId, *nested, depth - 1)) return false;
        }
    }
    return true;
}

// Starts from the index list stored on the troop or gimmick, so the id must still be found on the
// field when this is called; otherwise the count is 0 and nothing is queued. The id itself is
// treated as beaten already.
bool ReportArmyGroupsBeaten(CArmyBattleData& data, uint32_t id) {
    const GDSArmyBattleMissionEnemyInfo* enemies = MissionEnemies();
    CScnGameWorld* world = GetScnGameWorld();
    if (enemies == nullptr || world == nullptr) return false;
    const uint16_t* indices = nullptr;
    const uint32_t count = GetArmyGroupsOf(data, id, &indices);
    bool taken = false;
    for (uint32_t i = 0; i < count; ++i) {
        const ArmyGroupingRecord& group = *enemies->m_groupings.At(indices[i]);
        if (!IsArmyGroupBeaten(data, id, group, kArmyGroupDepth)) continue;
        uint8_t* held = GroupLatch(data, *enemies, group, 2);
        if (held == nullptr || *held != 0) continue;
        *held = 1;
        // Both commands share latch byte 2 and go out together, this one first, once for each
        // grouping.
        taken |= QueueTriggerCommand(*world, kArmyTriggerGroupsBeatenFirst, group.id, 0);
        taken |= QueueTriggerCommand(*world, kArmyTriggerGroupsBeaten, group.id, 0);
    }
    return taken;
}

namespace {
// The announcement bits: enemies coming (1), an enemy g-tower, cannon and base (2, 4, 8), allies
// coming (0x100), and an ally g-tower, cannon and base (0x200, 0x400, 0x800, not announced).
constexpr uint32_t kArmyAnnounceEnemy = 0x1;
constexpr uint32_t kArmyAnnounceAlly = 0x100;

// Gathers what is still to appear under an id, tried as a placement, then a grouping, then a
// generation. The bits of a grouping's members are joined, so several members of one kind give a
// single bit.
uint32_t ArmyAppearanceBits(CArmyBattleData& data, uint32_t id, uint32_t depth) {
    if (depth == 0 || id == 0) return 0;
    uint8_t kind = 0;
    bool enemy = false;
    if (GetArmyPlacementKind(id, &kind, &enemy)) {
        // A gimmick that is already on the field is no news and adds no bits.
        if (FindArmyGimmick(data.gimmicks, id) != nullptr) return 0;
        // Ally bits are the enemy bits moved up by 8: an enemy g-tower gives 0x2 | 0x4 | 0x8 =
        // 0xE, an ally one 0xE00.
        const uint32_t shift = enemy ? 0 : 8;
        uint32_t bits = 0;
        // A g-tower comes with its cannon and base, a cannon with its base.
        if (kind == kArmyGimmickOarFlag) bits |= 0x2u << shift;
        if (kind == kArmyGimmickOarFlag || kind == kArmyGimmickCannonFlag) bits |= 0x4u << shift;
        if (kind >= kArmyGimmickBaseFlag && kind <= kArmyGimmickOarFlag) bits |= 0x8u << shift;
        return bits;
    }
    if (const ArmyGroupingRecord* group = FindGrouping(id)) {
        uint32_t bits = 0;
        for (uint32_t i = 0; group->data != nullptr && i < group->dataCount; ++i)
            bits |= ArmyAppearanceBits(data, group->data[i], depth - 1);
        return bits;
    }
    const GDSArmyBattleMissionEnemyInfo* enemies = MissionEnemies();
    const ArmyGenerateRecord* row = enemies != nullptr ? enemies->FindMissionGenerate(id) : nullptr;
    if (row == nullptr) return 0;
    if (IsArmyGenerateDone(data, id)) return 0;
    // Only v2 equal to 3 makes the force an ally; any other value is announced as an enemy.
    return row->v2 == 3 ? kArmyAnnounceAlly : kArmyAnnounceEnemy;
}
}  // namespace

// Call this before the forces are released, since gimmicks already present and finished
// generations add nothing. Each bit pushes at most one message, however many members share it. The
// returned bits include those of ally gimmicks, which have no message.
uint32_t AnnounceArmyGroupAppearance(CArmyBattleData& data, uint32_t id) {
    const uint32_t bits = ArmyAppearanceBits(data, id, kArmyGroupDepth);
    static constexpr struct {
        uint32_t bit;
        uint32_t text;
    } kMessages[] = {
        {kArmyAnnounceEnemy, "announce_log_new_enemy"_h},
        {0x2, "announce_log_new_g_tower_enemy"_h},
        {0x4, "announce_log_new_cannon_enemy"_h},
        {0x8, "announce_log_new_base_enemy"_h},
        {kArmyAnnounceAlly, "announce_log_new_ally"_h},
    };
    for (const auto& message : kMessages) {
        if ((bits & message.bit) != 0) PushWorldInfoMessage(0, message.text, 0);
    }
    return bits;
}

// Latch byte 0 is separate from byte 1 of the beaten report, so one group can fire both its
// emptied and its beaten trigger, once each.
bool ReportArmyGroupMemberRemoved(CArmyBattleData& data, uint32_t id) {
    return ReportMember(data, id, kArmyTriggerMemberRemoved, kArmyTriggerGroupEmptied, 0);
}

bool ReportArmyGroupMemberBeaten(CArmyBattleData& data, uint32_t id) {
    return ReportMember(data, id, kArmyTriggerMemberBeaten, kArmyTriggerGroupBeaten, 1);
}

// Compares the generation and gimmick summaries with zero and fires each field trigger once,
// guarded by m_fieldLatches. The summaries have to be up to date before the call. A field that
// begins without gimmicks already meets those conditions on the first call.
void CheckArmyFieldTriggers(CArmyBattleData& data) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    // Army characters whose soldier belongs to a unit of the enemy side or of the special kinds.
    bool enemyFigures = false;
    bool specialFigures = false;
    for (const ARMY_BTL_CHARA& chara : data.charas) {
        if (chara.handle == 0 || chara.owner == 0) continue;
        enemyFigures = enemyFigures || (chara.baseFlags & kArmySideEnemy) != 0;
        // 0x98 is 0x80 | 0x10 | 0x08; any one of these bits is enough.
        specialFigures = specialFigures || (chara.baseFlags & 0x98u) != 0;
    }
    // A latch is not cleared here when its condition stops holding, so forces that come later do
    // not make the trigger fire again.
    auto fire = [&](uint32_t latch, bool holds, uint8_t kind, uint32_t id) {
        uint8_t& held = data.m_fieldLatches[latch];
        if (!holds || held != 0) return;
        held = 1;
        QueueTriggerCommand(*world, kind, id, 0);
        if (kind == kArmyTriggerNoEnemyForces) GetArmyBattleManager().m_noEnemyForcesLeft = 1;
    };
    // Both parts are needed: the summary may be 0 while characters of the last troops are still on
    // the field.
    fire(0, data.generationSummary[0] == 0 && !enemyFigures, kArmyTriggerNoEnemyForces, 0);
    fire(1, data.generationSummary[1] == 0 && !specialFigures, kArmyTriggerNoSpecialForces, 0);
    fire(2, data.gimmickSummary[0] == 0, kArmyTriggerNoEnemyGimmicks, 0);
    // Has to follow latches 0 and 2, so that the call which sets the second of them also fires
    // this one. It reads the latches, not the conditions, so the two need not hold at the same
    // moment.
    fire(3, data.m_fieldLatches[0] != 0 && data.m_fieldLatches[2] != 0, kArmyTriggerFieldClear, 0);
    static constexpr uint8_t kClasses[3] = {1, 3, 5};
    // Turns 0, 1 and 2 pair latches 4, 5 and 6 with gimmickSummary 1, 2 and 3 and classes 1, 3 and
    // 5.
    for (uint32_t i = 0; i < 3; ++i)
        fire(4 + i, data.gimmickSummary[1 + i] == 0, kArmyTriggerGimmickKindGone, ArmyGimmickClassTriggerId(kClasses[i]));
}

namespace {
// The forces of one id destroyed: a standing gimmick of the id falls; else the first group of
// the id loses every soldier of its member units (the troops' frame then lets them go) and is
// marked destroyed with the reason.
void DestroyFirstGroupOf(CArmyBattleData& data, uint32_t id, uint8_t reason) {
    if (ARMY_BTL_GIMMICK* gimmick = FindArmyGimmick(data.gimmicks, id)) {
        // The hit carries the gimmick's whole hp, so it falls by way of the damage function
        // instead of having its destroyed flag set here.
        if (gimmick->destroyed == 0) DamageArmyGimmick(data, gimmick->handle, ARMY_GIMMICK_HIT{gimmick->hp, 1});
        // Returns for a gimmick that has already fallen as well, so troops of the same id are not
        // touched.
        return;
    }
    if (ARMY_BTL_GROUP* group = FindArmyTroopById(data, id)) ReleaseArmyGimmickTroops(data, reason, *group);
}
}  // namespace

// Tries the id as a placed gimmick, then as a grouping whose members are released in turn, and
// hands anything else to StartArmyGenerate. False means only that the id or the depth was 0; true
// does not tell whether something came.
bool ReleaseArmyGroup(CArmyBattleData& data, uint32_t id, uint32_t value, uint32_t depth) {
    if (depth == 0 || id == 0) return false;
    if (ReleaseArmyPlacementGimmick(data, id)) return true;
    if (const ArmyGroupingRecord* group = FindGrouping(id)) {
        for (uint32_t i = 0; group->data != nullptr && i < group->dataCount; ++i)
            ReleaseArmyGroup(data, group->data[i], value, depth - 1);
        return true;
    }
    StartArmyGenerate(data, id, value);
    return true;
}

// Opens one level of grouping: each direct member is tried as a gimmick or troop, and a member
// that is itself a grouping is not opened. The id is then tried in the same way.
void DestroyArmyGroup(CArmyBattleData& data, uint32_t id, uint8_t reason) {
    if (id == 0) return;
    if (const ArmyGroupingRecord* group = FindGrouping(id)) {
        for (uint32_t i = 0; group->data != nullptr && i < group->dataCount; ++i)
            DestroyFirstGroupOf(data, group->data[i], reason);
    }
    DestroyFirstGroupOf(data, id, reason);
}

// The target is written into the groups on the field at the time of the call; nothing is kept for
// groups that come later. An id with troops is not opened as a grouping.
void SetArmyGroupTarget(CArmyBattleData& data, uint32_t id, uint32_t targetId, uint32_t depth) {
    if (depth == 0 || id == 0) return;
    if (ForEachArmyGroupOf(data, id, [&](ARMY_BTL_GROUP& group) { group.targetGimmick = targetId; })) return;
    if (const ArmyGroupingRecord* group = FindGrouping(id)) {
        for (uint32_t i = 0; group->data != nullptr && i < group->dataCount; ++i)
            SetArmyGroupTarget(data, group->data[i], targetId, depth - 1);
    }
}

void SetArmyGroupStopped(CArmyBattleData& data, uint32_t id, bool active, uint32_t depth) {
    if (depth == 0) return;
    // Id 0 can only set everything moving again: with `active` true it clears the stop flag of
    // every slot, free ones included, and with false it does nothing.
    if (id == 0) {
        if (!active) return;
        for (ARMY_BTL_GROUP& group : data.groups) group.stopped = 0;
        return;
    }
    // The parameter is the inverse of the stored flag: `active` true writes stopped = 0.
    const uint8_t stopped = active ? 0 : 1;
    if (ForEachArmyGroupOf(data, id, [&](ARMY_BTL_GROUP& group) { group.stopped = stopped; })) return;
    if (const ArmyGroupingRecord* group = FindGrouping(id)) {
        for (uint32_t i = 0; group->data != nullptr && i < group->dataCount; ++i)
            SetArmyGroupStopped(data, group->data[i], active, depth - 1);
    }
}

namespace {
void SetArmySoldierDrawn(CArmyBattleData& data, uint32_t soldier, uint8_t visible) {
    if (const ARMY_BTL_SOLDIER* s = GetArmySoldier(data, soldier)) SetArmyCharaVisible(data, s->chara, visible);
}

// The group's leader soldier and every soldier of its member units (empty slots hold no unit).
void SetArmyTroopDrawn(CArmyBattleData& data, const ARMY_BTL_GROUP& group, uint8_t visible) {
    SetArmySoldierDrawn(data, group.leaderSoldier, visible);
    for (uint32_t member : group.members) {
        const ARMY_BTL_UNIT* unit = GetArmyUnit(data, member);
        if (unit == nullptr) continue;
        for (uint32_t soldier : unit->soldiers) SetArmySoldierDrawn(data, soldier, visible);
    }
}

// Changes only the shown bit of the map object's flags0 and keeps the others. A gimmick without a
// map object is passed over.
void SetArmyGimmickDrawn(CArmyBattleData& data, uint32_t id, bool visible) {
    const ARMY_BTL_GIMMICK* gimmick = FindArmyGimmick(data.gimmicks, id);
    CMapObjectManager* objects = GetMapObjectManager();
    MapObject* object = gimmick != nullptr && gimmick->mapObject != 0 && objects != nullptr
                            ? objects->FindMapObjectByHandle(gimmick->mapObject)
                            : nullptr;
    if (object == nullptr) return;
    object->flags0 = static_cast<uint8_t>(visible ? object->flags0 | kMapObjectShown : object->flags0 & ~kMapObjectShown);
}
}  // namespace

void SetArmyGroupDrawn(CArmyBattleData& data, uint32_t id, bool visible, bool playerGroup, uint32_t depth) {
    const uint8_t shown = visible ? 1 : 0;
    // The player's group is slot 0, so `id` and `depth` are not looked at on this path. The
    // recursion below passes false, so members are always found by id.
    if (playerGroup) {
        if (data.groups[0].handle != 0) SetArmyTroopDrawn(data, data.groups[0], shown);
        return;
    }
    if (depth == 0 || id == 0) return;
    if (const ArmyGroupingRecord* group = FindGrouping(id)) {
        for (uint32_t i = 0; group->data != nullptr && i < group->dataCount; ++i)
            SetArmyGroupDrawn(data, group->data[i], visible, false, depth - 1);
        return;
    }
    SetArmyGimmickDrawn(data, id, visible);
    // Runs after the gimmick step with no early return, so a gimmick and troops that share the id
    // are both shown or hidden.
    ForEachArmyGroupOf(data, id, [&](ARMY_BTL_GROUP& troop) { SetArmyTroopDrawn(data, troop, shown); });
}

// Counts the member units that can be found, 0 to 4 for a group of kind 2 and 0 or 1 otherwise.
// Unlike HasStandingGroupOf it does not look at `dead`, so a dead unit still in its slot is
// counted.
uint32_t CountArmyPlayerGroupUnits(CArmyBattleData& data) {
    const ARMY_BTL_GROUP& group = data.groups[0];
    if (group.handle == 0) return 0;
    const uint32_t slots = group.kind == 2 ? 4 : 1;
    uint32_t count = 0;
    for (uint32_t i = 0; i < slots; ++i) count += GetArmyUnit(data, group.members[i]) != nullptr ? 1 : 0;
    return count;
}

// The talk is started first and the speaker's noun is added to the window afterwards. If the
// window is absent or of another type the noun is left out, and the result is still true because
// the talk was accepted.
bool PlayArmyTalk(uint8_t kind, uint32_t id, uint32_t argument, uint32_t speaker) {
    if (!PlayRandomTalk(kind, id, argument)) return false;
    if (auto* window = dynamic_cast<CMenuTalkWin*>(varo::GetMenuObject("talk_window_wevent"_h)))
        window->CallAddConvertTextNoun(0, "CHARA_NAME", static_cast<int32_t>(speaker), "", 0);
    return true;
}

}  // namespace vesk
