// The forces of an army battle enter the field through generation entries: each row of the
// mission's generate table becomes an entry of the block's generation list, which waits (for a
// script's start or a spawner's timer), picks one of the row's weighted variants, builds a group
// from it and, once the entry is used up, tells the mission's trigger table (kind 203) and its
// mission groups. A row's values, by their place in the entry: #2 its kind (the side bit of its
// force), #3 the spawner gimmick's id, #4 the interval between a spawner's groups (seconds), #5 its
// mode (0 at once, 1 a spawner, 2 waits for a start), #6 a spawner's limit (a signed byte,
// negative: no limit) and #7 how many of its groups may stand at once (0: one). Main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

struct ArmyGenerateRecord;
struct ArmyGenerateGroup;
struct ARMY_BTL_GENERATE_INFO;
struct CArmyBattleData;

// Side bits of entries and groups.
inline constexpr uint32_t kArmySideBitPlayerGroup = 0x1;
inline constexpr uint32_t kArmySideMaskEnemy = 0x5C;
inline constexpr uint32_t kArmySideMaskSpecial = 0x98;
// A request flag: the heads-up screen announces the new character-led group (its leader's name
// over the field, one of the screen's 16 group entries). It is the bit of a kind-1 row's side, so
// every enemy troop of that kind is announced.
inline constexpr uint32_t kArmyRequestAnnounceGroup = 0x4;
// A request flag: each unit of the troop runs its AI script "common/script/lua/army_battle/
// army_<character base name>.lua.bin" in a command script slot (ARMY_BTL_UNIT::scriptSlot). It is
// the bit of a kind-2 row's side, so every troop of that kind brings its scripts.
inline constexpr uint32_t kArmyRequestLoadScripts = 0x8;

// The side bit of a generate row's kind: 1 -> 4, 2 -> 8, 3 -> 2, 4 -> 16, else 0.
uint32_t ArmyGenerateSideBit(uint8_t kind);

// A new entry: from a generate row, or (row null) a direct request of a unit under `id`.
struct ARMY_GENERATE_ADD {
    const ArmyGenerateRecord* row = nullptr;
    uint32_t id = 0;
    uint32_t unitId = 0;
    uint32_t side = 0;
    varo::TVector3 position;
    float yaw = 0.0f;
    // A direct request's first word names the AI configuration of its troop.
    uint32_t words[2] = {};
    uint32_t ownerUnit = 0;  // the unit that summons it (kept on the entry)
};
// True when an entry was added: a row's entry starts at once (mode 0), waits for a start (mode
// 2) or runs its spawner's timer; a direct request needs both its unit id and its id. False when
// the list is full or was never made.
bool AddArmyGenerate(CArmyBattleData& data, const ARMY_GENERATE_ADD& add);
// The first entry of the id in states 1 or 2 generates now with `value`; false without one.
bool StartArmyGenerate(CArmyBattleData& data, uint32_t genId, uint32_t value);
// The first entry of the id, or null.
ARMY_BTL_GENERATE_INFO* FindArmyGenerate(CArmyBattleData& data, uint32_t genId);
// The first entry of the id exists and is past waiting (neither idle nor on its timer).
bool IsArmyGenerateDone(CArmyBattleData& data, uint32_t genId);
// The entry of the key announces its force's end (nothing for an unknown key).
void SetArmyGenerateAnnounce(CArmyBattleData& data, uint32_t entryKey);

// A group of the entry (by its key) has gone from the field: one fewer stands, and an entry
// without a spawner, or one whose spawner reached its limit, is used up (or, with `backToIdle`,
// waits for a start again). Nothing for a key no entry has.
void OnArmyGroupLost(CArmyBattleData& data, uint32_t entryKey, bool backToIdle);

// The spawner gimmick of the id is gone: its entries lose their owner, and one that waits, runs its
// timer or has generated, with no member unit of its groups still standing, is used up (its
// mission groups hear it beaten, and the field triggers are checked).
void OnArmyGimmickLost(CArmyBattleData& data, uint32_t gimmickId);

// The list's frame (while its run switch is set): timers, generations, spawner repeats and the
// ends of used-up entries; then the two summaries are recomputed ([0] an entry of the enemy side
// waits or stands, [1] one of the special kinds).
void UpdateArmyGenerateList(CArmyBattleData& data, float dt);

// What a group build is given.
struct ARMY_BTL_GENERATE_REQUEST {
    uint32_t entryKey = 0;
    uint32_t genId = 0;
    uint32_t value = 0;
    uint32_t flags = 0;  // bit 0 the player's own group, plus the side bits
    varo::TVector3 position;
    float yaw = 0.0f;
    const ArmyGenerateGroup* variant = nullptr;
    uint32_t aiName = 0;  // the troop's AI configuration: the variant's name hash (not the player's)
    uint8_t marker = 0;
    uint8_t summon = 0;
    uint32_t unitId = 0;
};
// A group on the field for the request: the player's own group at the player's start place or
// the mission's start position (kind 2, led by the player's character "cp00010": a soldier of no
// unit with its figure; its units are the party's, SetUpPlayerUnits; false, and slot 0 free
// again, when that leader cannot be made), any other at the request's with the kind
// of the troop record its variant names (0 for a direct request) and its moving sensor
// (RegisterArmyGroupSensor). Its members are the troop record's, in order, or the direct request's
// one unit: each member whose character has its army records and a model gets a unit with its
// soldiers and their figures (entering with the summon action when the request asks); a kept unit
// of the same generation and unit id comes back with its hit points and statuses. False, and no
// group, when a variant names no troop record, one without members, or a single-unit troop
// (kind 1) of more than one member, or when the group table is full; false with the group and the
// members made so far left on the field when a soldier or figure could not be made. The group
// is made by CreateArmyTroop: it keeps the entry's key (request.entryKey) for OnArmyGroupLost, and
// is not made (false) when its AI configuration ("army_ai_in_fighter_01" for the player's,
// request.aiName for any other) is in neither AI list.
bool GenerateArmyGroup(CArmyBattleData& data, const ARMY_BTL_GENERATE_REQUEST& request);

}  // namespace vesk
