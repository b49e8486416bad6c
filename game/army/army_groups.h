// The army battle's groups: 48 slots of the data block, each addressed by a slot handle (slot in
// the low 16 bits, the table's generation above; never 0), walked up to the block's high-water
// mark, with what the group step (army_group_ai.h) keeps on them. A group may follow an easy route
// of the block's route list; the AI job that owns the group advances the route each frame from the
// group's position. Main thread, except the group step, which runs in the AI job of the group.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/army/commands/army_hit_collisions.h"
#include "game/army/army_lists.h"

namespace vesk {

struct CArmyBattleData;
struct ARMY_BTL_UNIT;

inline constexpr uint32_t kArmyGroupSlots = 48;
// The route list: routes and followers, and the arrival radius every route point has at least.
inline constexpr uint32_t kArmyRouteCapacity = 48;
inline constexpr float kArmyRouteMinimumRadius = 0.5f;
// The trigger kind a group's route end queues (with the group id).
inline constexpr uint8_t kArmyTriggerRouteEnd = 209;

inline constexpr uint32_t kArmyTroopMissionEnemies = 16;

struct ARMY_BTL_GROUP {
    uint32_t handle = 0;  // 0: free slot
    uint32_t groupId = 0;
    varo::TVector3 position;
    varo::TVector3 homePoint;
    float homeYaw = 0.0f;
    // A group of the giant ("cb00000"): it stands where it was built, and its hit collisions
    // reach `hitColRange` (0: the usual range).
    uint8_t giant = 0;
    float hitColRange = 0.0f;
    // The follower handle of the easy route the group follows (0: none).
    uint32_t routeId = 0;
    varo::TVector3 movePoint;  // where the group heads this pass
    float moveYaw = 0.0f;
    uint8_t followingRoute = 0;
    // Set by the AI job when the route ended; the main thread queues the end trigger after the
    // jobs are joined (the trigger queue is not the jobs' to write).
    uint8_t routeEndPending = 0;
    // What ties the group to the other tables: the generation that made it, its leader's
    // character id (the player's own group and special leaders are told apart by it), up to four
    // member units (all four for kind 2, else the first), the leader soldier, the side (any of
    // 0xA3 the player's, any of 0x5C the enemy's), the kind and the destroyed byte (0 alive).
    uint32_t generationId = 0;
    uint32_t generateKey = 0;  // the key of the generation entry that made it (0: none)
    uint32_t missionId = 0;  // the id the mission's triggers know the group by; 0 none
    // A battle timer runs under its mission id (a script's countdown against this group): the
    // group's release ends it, so it never runs out once the group is gone.
    uint8_t timed = 0;
    // Its entry in the battle's link list (index + 1; 0 none): the base that sent it.
    uint8_t linkEntry = 0;
    uint32_t leaderCharaId = 0;
    uint32_t members[4] = {};
    uint8_t memberCount = 0;
    uint32_t leaderSoldier = 0;
    uint8_t side = 0;
    uint8_t kind = 0;
    uint8_t displayFlags = 0;  // bit 0 keeps the group off the minimap
    uint8_t destroyed = 0;
    uint8_t beaten = 0;  // its last unit fell in the fight
    uint8_t alerted = 0;  // a force of one of its mission groups drew it into battle
    uint8_t destroyReason = 0;  // why a script destroyed it
    uint8_t stopped = 0;  // a script holds the group where it stands
    // A warp to `warpPoint` / `warpYaw`, applied by the next group step (a script also puts the
    // troop there at once): the request and its second byte, both cleared at the end of that step.
    uint8_t warpRequest[2] = {};
    uint32_t targetGimmick = 0;  // the gimmick id a script gave the group as its target
    // The troop's frame: the troop its units move into when set, the unit whose summoning it
    // waits for, its living units and hit-point sums, what it announced once, and the keep and
    // no-reward bytes of its release.
    uint32_t mergeTarget = 0;
    uint32_t summonUnit = 0;
    float summonWait = 0.0f;
    uint8_t summonDone = 0;
    uint8_t livingUnits = 0;
    float hpSum = 0.0f;
    float maxHpSum = 0.0f;
    uint8_t hpSumKnown = 0;
    uint8_t manned = 0;  // a unit of it has stood
    uint8_t moveState = 0;  // 1: it marches and its units search nothing
    uint8_t holdTimers = 0;  // its units' target hold timers stand still
    uint8_t engage = 0;
    // In battle: an opposing force is within its sight (the last frame's state widens the sight
    // by `playInBattleRange`); near: one is within the hit-check range. Set by the engagement
    // check each frame; the sight radius is the group's own.
    uint8_t inBattle = 0;
    uint8_t wasInBattle = 0;
    uint8_t nearEnemy = 0;
    float sightRadius = 0.0f;
    uint8_t engageAnnounced = 0;
    uint8_t leadersSeenNoted = 0;
    uint8_t hasSoloUnit = 0;
    uint8_t noReward = 0;
    uint8_t keepUnits = 0;
    // What its set-up record gave it: the second and start values, its move value, its AI
    // record (one of the two AI lists), whether a summons made it and whether no mission enemy
    // entry names it.
    uint32_t secondValue = 0;
    uint32_t startValue = 0;
    uint32_t moveValue = 0;
    const struct ArmyAiRecord* aiRecord = nullptr;
    const struct ArmyBossAiRecord* bossAiRecord = nullptr;
    uint8_t summoned = 0;
    // The mission enemy entries (their places in the mission's grouping list) that name the
    // troop's id, at most kArmyTroopMissionEnemies; `unlisted` when none does.
    uint16_t missionEnemies[kArmyTroopMissionEnemies] = {};
    uint8_t missionEnemyCount = 0;
    uint8_t unlisted = 0;

    // ---- what the AI keeps on the group ----
    float yaw = 0.0f;
    uint32_t leadUnit = 0;  // the unit that leads it (special groups: none, the first member)
    uint32_t aiPattern = 0;  // the action pattern of its special figures (army AI table); 0 none
    uint8_t unitRequest[3] = {};  // the requests A, B and C its units raised
    ARMY_CMD_ACTOR_REF target;
    uint8_t targetSource = 0;  // 0 its own choice, 1 an order to follow, 2 a rush
    uint8_t tacticStandStill = 0;  // the tactic chosen this pass holds the group where it stands
    // Its route holds it before a locked point until a script unlocks it: it does not go into
    // battle by sight meanwhile (an enemy close by still counts as near).
    uint8_t moveLocked = 0;
    // Obstacles the moving sensor met this frame, and the steering around one.
    uint8_t blocked = 0;
    uint8_t avoiding = 0;
    float obstacleNormal[2] = {};  // x and z
    uint8_t formation = 0;
    uint8_t prevFormation = 0;  // the formation of the previous pass
    // The group seeks its targets itself (0: it keeps to its route or home point, and its
    // soldiers' attack sensors stay off); a relocation order it walks before anything else.
    uint8_t routeMode = 0;
    uint8_t relocating = 0;
    // Its moving sensor in the hit lists (lists 0: none registered), turned each pass toward
    // where it heads.
    ArmyHitKeySet sensorShape;
    uint8_t tensionUp = 0;
    // Its path-search route (0 none) and the request the unit table's frame applies to it.
    uint32_t routeHandle = 0;
    ARMY_ROUTE_REQUEST routeRequest;
    // The mission's objective marker: set when its generation asked for it, cleared by a script.
    uint8_t objectiveMarker = 0;
    // Its units are ones the player may have rebuilt: each unit built into it takes the byte
    // (SetArmyGroupRebuild, IsArmyGroupRebuild).
    uint8_t rebuild = 0;

    // ---- the group step (army_group_ai.h) ----
    // The tactic chosen this pass (an entry of the AI record's list; null none).
    const struct ArmyAiData* currentTactic = nullptr;
    uint8_t routeEvents = 0;  // bit 0: it passed a route point or warped on its route this pass
    // Movement mode: 0 idle, 1 approach, 2 keep away, 3 face the target; the mode the last pass
    // asked to keep, the mode's own phase, and whether this pass entered it.
    uint8_t mode = 0;
    uint8_t nextMode = 0;
    uint8_t modePhase = 0;
    uint8_t modeEntered = 0;
    float holdTimer = 0.0f;  // seconds a chosen mode holds before the next choice
    float modeTimer = 0.0f;
    float detourYaw = 0.0f;  // radians; 0 none
    // The formation's turn this pass, whether it turns with the camera, and by how much a pass.
    uint8_t turnRight = 0;
    uint8_t turnLeft = 0;
    uint8_t turnWithCamera = 0;
    float turnStep = 0.0f;
    // The formation: the member that leads it, its turn, and the turn at its last change.
    uint32_t frontUnit = 0;
    float formationYaw = 0.0f;
    float formationChangeYaw = 0.0f;
    uint8_t formationChanged = 0;
    uint8_t formationChangePending = 0;
    uint8_t unitHasTarget = 0;  // a member unit held a target at the start of the pass
    uint8_t holdPosition = 0;  // it stays where it stands for one pass
    uint8_t warpSoldiersHome = 0;  // its soldiers are placed home by warp
    uint8_t warpedThisPass = 0;
    varo::TVector3 warpPoint;  // where a warp request puts it, facing `warpYaw`
    float warpYaw = 0.0f;
    uint8_t keepUnitTarget = 0;  // its route target keeps the lead unit's own target
    float speed = 0.0f;
    float baseSpeed = 0.0f;  // the speed before statuses change it
    uint32_t followId = 0;  // a gimmick or group id it follows (0 none)
    // A relocation order: the point, its time limit, and what its units do on arrival.
    varo::TVector3 relocationPoint;
    float relocationTimer = 0.0f;
    uint8_t relocatingForSummon = 0;
    uint8_t buildOrder = 0;
    uint8_t summonOrder = 0;
    // The rush: allowed by its skill (non-zero), its first unit running the rush skill this pass,
    // the point it rushes at (far ahead of the player's group when nothing is in reach), and
    // whether the player's group aims it.
    uint32_t rushSkillAllowed = 0;
    uint8_t rushing = 0;
    uint8_t rushBlind = 0;
    uint8_t rushFarPoint = 0;
    uint8_t aimFromPlayerGroup = 0;
    varo::TVector3 rushPoint;
};
// Side bits of a group that is no ordinary army (bosses, summons, siege figures), and of the
// player's own group.
inline constexpr uint8_t kArmyGroupSpecial = 0x98;
inline constexpr uint8_t kArmyGroupPlayer = 0x01;
inline constexpr uint8_t kArmySidePlayer = 0xA3;
inline constexpr uint8_t kArmySideEnemy = 0x5C;

// The army's groups are its troops: a troop of kind 2 leads four units behind a leader soldier,
// every other kind one unit. Slot 0 holds the player's troop.
using ARMY_BTL_TROOP = ARMY_BTL_GROUP;

// The member unit handle into the first empty member slot, one member more; false when the four
// slots are taken.
bool AddTroopUnit(ARMY_BTL_TROOP& troop, uint32_t unit);
// The member slot holding the unit cleared, one member less; nothing when it is not there.
void RemoveTroopUnit(ARMY_BTL_TROOP& troop, uint32_t unit);
// The member unit in slot 0-3; null for slot 4 or more or an empty slot.
ARMY_BTL_UNIT* GetTroopUnit(CArmyBattleData& data, const ARMY_BTL_TROOP& troop, uint32_t slot);
ARMY_BTL_TROOP* GetArmyTroopSlot(CArmyBattleData& data, uint32_t index);
// The handle troop slot 0 stores; 0 without a running battle.
uint32_t GetPlayerTroopHandle();

// A troop's set-up: key (its generation entry), id, second value, side flags, type, where it
// stands and faces, move value, AI config, route, start value and the unit it waits to summon.
struct ARMY_BTL_TROOP_SETUP {
    uint32_t key = 0;
    uint32_t troopId = 0;
    uint32_t secondValue = 0;
    uint32_t flags = 0;
    uint8_t type = 0;
    varo::TVector3 position;
    float angle = 0.0f;
    uint32_t moveValue = 0;
    uint32_t aiConfigId = 0;
    uint32_t routeId = 0;
    uint32_t startValue = 0;
    uint32_t summonUnit = 0;
};
// A new troop in the first free slot (the high-water count covers that slot even when the creation
// fails); its handle, or 0 when all 48 are taken or its AI config is 0 or in neither AI list. On
// a route it stands at the route's current point facing the second point; a summoned troop waits
// `summonerWaitTime` for its summoner. A troop the player does not steer gets its moving sensor
// (RegisterArmyGroupSensor).
uint32_t CreateArmyTroop(CArmyBattleData& data, const ARMY_BTL_TROOP_SETUP& setup);

// What a new group's AI starts with: it seeks its targets itself (no route of its own), marches
// at 4 m/s, sees opposing forces 20 m off and turns its formation at the AI's turn rate (radians
// a second, taken a 1/60 s pass at a time). The battle tables give a group no speed or sight, so
// these are the army's own.
inline constexpr float kArmyGroupAiSpeed = 4.0f;
inline constexpr float kArmyGroupAiSightRadius = 20.0f;
void SetArmyGroupAiDefaults(ARMY_BTL_GROUP& group);

// Group slot 0 belongs to the player's own group: the generation and the troop creation give it
// to no other group, even while the player has none (a party without army members), so that the
// player's group can still take it later.
inline constexpr uint32_t kArmyFirstOtherGroupSlot = 1;

// A new group in the first free slot from `firstSlot` on (zero-filled, its home at `position`
// facing `yaw`); its handle, or 0 when every such slot is taken or the id is 0. It has no sensor
// yet: its maker registers one once the group's side and kind are set.
uint32_t AddArmyGroup(CArmyBattleData& data, uint32_t groupId, const varo::TVector3& position, float yaw,
                      uint32_t firstSlot = 0);
// The group of the handle: its slot below 48, the slot in use and storing that handle; else null.
ARMY_BTL_GROUP* GetArmyTroop(CArmyBattleData& data, uint32_t handle);
// The first group (below the high-water mark) with that id, or null.
ARMY_BTL_GROUP* FindArmyTroopById(CArmyBattleData& data, uint32_t groupId);
// The group's rebuild byte: set, units built into the group from then on carry it too; the units
// already in it keep theirs.
void SetArmyGroupRebuild(ARMY_BTL_GROUP& group, bool rebuild);
bool IsArmyGroupRebuild(const ARMY_BTL_GROUP& group);

// The route the first group of `groupId` follows: its current follower is stopped, then, with a
// route id, a follower of that route of the route list is started (its handle, 0 when the route is
// not registered or the list is full, becomes the group's route); route id 0 leaves the group's
// path state cleared, its move point where it stands. False without such a group.
bool SetArmyGroupRoute(CArmyBattleData& data, uint32_t groupId, uint32_t routeId);

// The group's route part of its AI step: with a route, the follower is advanced from the group's
// position; a step that answers sets the move point to the route's point, the move yaw to its
// bearing from the group, and marks the group as following its route unless the step passed a
// point or ended the route (an end leaves the end trigger pending). Without a route the group
// heads home. Runs in the AI job that owns the group.
void StepArmyGroupRoute(CArmyBattleData& data, ARMY_BTL_GROUP& group);

}  // namespace vesk
