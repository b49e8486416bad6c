// The mission's groups: named sets of ids from the mission enemy table (groupings) whose members
// are generation ids, group ids or other mission groups, nested at most three deep (a group that
// lists itself ends there). The mission's scripts ask whether a group's forces exist, and the
// battle tells the mission's trigger table when members of a group are removed and when
// the field is clear of enemy forces; each group's "all gone" triggers fire once a battle (the
// result table's latches), and so does each field trigger. Battle talk plays a random talk line of
// a kind with the speaker's name on the talk window. Main thread.
#pragma once

#include <cstdint>

namespace vesk {

struct ArmyGroupingRecord;
struct CArmyBattleData;

// The depth every caller starts a nested search with.
inline constexpr uint32_t kArmyGroupDepth = 3;

// Mission trigger kinds.
inline constexpr uint8_t kArmyTriggerMemberRemoved = 224;  // (mission group, member)
inline constexpr uint8_t kArmyTriggerGroupEmptied = 218;  // (mission group), once
inline constexpr uint8_t kArmyTriggerMemberBeaten = 232;  // (mission group, member)
inline constexpr uint8_t kArmyTriggerGroupBeaten = 231;  // (mission group), once
inline constexpr uint8_t kArmyTriggerNoEnemyForces = 226;
inline constexpr uint8_t kArmyTriggerNoSpecialForces = 227;
inline constexpr uint8_t kArmyTriggerNoEnemyGimmicks = 228;
inline constexpr uint8_t kArmyTriggerFieldClear = 230;
inline constexpr uint8_t kArmyTriggerGimmickKindGone = 192;
inline constexpr uint8_t kArmyTriggerGenerationUsedUp = 203;
inline constexpr uint8_t kArmyTriggerGroupsBeatenFirst = 220;  // (mission group), then 219, once
inline constexpr uint8_t kArmyTriggerGroupsBeaten = 219;
// The most mission groups one id is looked up in at a time.
inline constexpr uint32_t kArmyGroupIndexCapacity = 64;
// The field triggers' latches in CArmyBattleData::m_fieldLatches.
inline constexpr uint32_t kArmyFieldLatchCount = 7;

// True when a member of the mission group equals `id` or names a mission group that contains it
// (depth lowered per level; false at depth 0).
bool ArmyGroupContains(uint32_t id, const ArmyGroupingRecord& group, uint32_t depth);
// The indices (in table order) of the mission groups that contain the id (depth 3), at most
// `capacity` of them; their number. A group and a gimmick keep the list from their creation on.
uint32_t CollectArmyGroupsOf(uint32_t id, uint16_t* out, uint32_t capacity);
// The list kept by the first group with this id, else by the first gimmick with it: its count, and
// the list in `out` (null with 0 when neither exists or it is in no mission group).
uint32_t GetArmyGroupsOf(CArmyBattleData& data, uint32_t id, const uint16_t** out);
// True when some mission group of the table is the id or contains it (depth 3); false for 0 or
// without the table.
bool IsInAnyArmyGroup(uint32_t id);
// A force of the group drew it into battle: unless the group's no-engage byte is set, each member
// gimmick is engaged and hittable, each member group on the field alerted and in battle, nested
// mission groups the same (depth lowered). False at depth 0 or for a group kept out of it.
bool EngageArmyGroup(CArmyBattleData& data, const ArmyGroupingRecord& group, uint32_t depth);
// The engagement check's call for a group or gimmick in battle: every mission group containing its
// id is engaged (depth 3).
void EngageArmyGroupsOf(CArmyBattleData& data, uint32_t id);
// True when every member other than `exceptId` is beaten: a member gimmick destroyed, every group
// of a member generation beaten or gone and the generation not still to come (waiting, timing or
// about to generate before it ever did), nested mission groups beaten in turn (depth lowered);
// false at depth 0.
bool IsArmyGroupBeaten(CArmyBattleData& data, uint32_t exceptId, const ArmyGroupingRecord& group, uint32_t depth);
// The force of the id was beaten: each mission group containing it that is now beaten apart from
// it fires 220 and then 219 with its id, once a battle (the group's third latch). True when any
// trigger was taken.
bool ReportArmyGroupsBeaten(CArmyBattleData& data, uint32_t id);
// The appearance of the id's forces on the announcement log: for each kind of force about to come
// one message: a new enemy or ally (a generation of the id not generated yet, an ally when its row
// is of kind 3), a new enemy base, cannon or g-tower (a placement of the id whose gimmick is not
// there yet: a g-tower also announces a cannon and a base, a cannon a base); a mission group
// announces the union of its members'. The bits announced (see the .cpp).
uint32_t AnnounceArmyGroupAppearance(CArmyBattleData& data, uint32_t id);

// The condition predicate "ArmyExistGroup": a gimmick of the id that is not destroyed (or whose
// placement was made), else a generation entry of the id in states 1 to 4, else a mission group of
// the id with an existing member, else a group of the id on the field.
bool ArmyExistGroup(CArmyBattleData& data, uint32_t id, uint32_t depth);
// True as soon as one member other than `exceptId` is active: a gimmick of its id that stands
// (the first such gimmick decides), its generation entry in states 1 to 4, a nested mission group
// with an active member, or a group of that generation with a standing member unit.
bool ArmyGroupHasActiveMember(CArmyBattleData& data, uint32_t exceptId, const ArmyGroupingRecord& group,
                              uint32_t depth);

// For each mission group containing the id: the member trigger 224 with (group, id), then,
// unless the group still has another active member, the group's trigger 218 once a battle. True
// when any trigger was taken.
bool ReportArmyGroupMemberRemoved(CArmyBattleData& data, uint32_t id);
// The same for a member beaten: 232 with (group, id), then the group's 231 once a battle (the
// group's second latch).
bool ReportArmyGroupMemberBeaten(CArmyBattleData& data, uint32_t id);
// The field triggers, each once a battle when its condition holds now: 226 no enemy forces left
// or pending, 227 none of the special kinds, 228 no enemy gimmicks, 230 once 226 and 228 have
// fired, 192 for each of the gimmick classes 1, 3 and 5.
void CheckArmyFieldTriggers(CArmyBattleData& data);

// A script's start of forces: a placement of the id has its gimmick made (once), a mission group
// starts each member (depth lowered), a generation entry of the id in states 1 or 2 generates now
// with `value`. True once the id was decided on.
bool ReleaseArmyGroup(CArmyBattleData& data, uint32_t id, uint32_t value, uint32_t depth);
// A script's end of forces: for each member of the mission group (one level), then for the id
// itself, a standing gimmick of the id falls, else the first group of the id loses every soldier
// of its units and is marked destroyed with the reason.
void DestroyArmyGroup(CArmyBattleData& data, uint32_t id, uint8_t reason);
// A script's target (a gimmick id) for every group of the id, else each member of the mission
// group (depth lowered).
void SetArmyGroupTarget(CArmyBattleData& data, uint32_t id, uint32_t targetId, uint32_t depth);
// A script stops or resumes every group of the id, else each member of the mission group; id 0
// with `active` resumes every group (id 0 without it changes nothing).
void SetArmyGroupStopped(CArmyBattleData& data, uint32_t id, bool active, uint32_t depth);
// An event shows or hides army forces: with `playerGroup` the characters of the player's own
// group (its leader soldier and the soldiers of its units); else, for the mission group of the
// hash, each member gimmick's field object and each member group's characters, nested mission
// groups the same (depth lowered). A hash that names no mission group is taken as one gimmick or
// group id.
void SetArmyGroupDrawn(CArmyBattleData& data, uint32_t id, bool visible, bool playerGroup, uint32_t depth);
// The valid member units of the player's own group (slot 0; four slots for a led group, else one).
uint32_t CountArmyPlayerGroupUnits(CArmyBattleData& data);

// A random talk line of the kind for (id, argument); when one played, the speaker's name goes
// to the event talk window. True when a line played.
bool PlayArmyTalk(uint8_t kind, uint32_t id, uint32_t argument, uint32_t speaker);

}  // namespace vesk
