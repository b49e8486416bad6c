// The enemy generate manager: its two lists, the slots' frame, activity and engagement, and its
// world-service record.
#include "game/battle/enemies/enemy_generate_manager.h"

#include <cstdio>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/file/preload_manager.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_chara_setup.h"
#include "game/battle/enemies/enemy_defeats.h"
#include "game/battle/enemies/enemy_generate.h"
#include "game/battle/enemies/enemy_generate_data.h"
#include "game/battle/enemies/enemy_generate_internal.h"
#include "game/chara/action/chara_action.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/game_data_slots.h"
#include "game/data/loaded_table.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/game_data_container.h"
#include "game/effect/game_effect_manager.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/system/seam.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/trigger_scripts.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_model.h"
#include "game/system/game_system_registry.h"

namespace vesk {
using varo::operator""_h;

namespace enemy_generate_detail {

// The one instance lives here for the whole program; the rest of the game reaches it through the
// published pointer below, so its existence alone does not mean enemy generation is running.
EnemyGenerateManager g_manager;
// Null until ManagerMade runs and again after ReleaseManager, so callers of
// GetEnemyGenerateManager must expect null. SetEnemyGenerateManager can point it at another
// manager.
EnemyGenerateManager* g_published = nullptr;

// Game system 15: made by the game-systems setup, emptied when a field scene ends, unpublished at
// the teardown.
bool ManagerMade() {
    // The instance is emptied before it is published, so nothing can reach leftovers of an earlier
    // session through the pointer.
    g_manager.Reset();
    g_published = &g_manager;
    return true;
}
void ResetManager() {
    // Goes through the pointer rather than g_manager, so a manager put in place by
    // SetEnemyGenerateManager is the one that gets emptied.
    if (g_published != nullptr) g_published->Reset();
}
void ReleaseManager() {
    // Reset deletes spawned enemies through the object and battle managers and looks each slot up
    // by id, so it runs while the manager is still published and its lists are intact.
    g_manager.Reset();
    g_published = nullptr;
}
const GAME_SYSTEM_HOOKS kEnemyGenerate{15, "enemy generation", &ManagerMade, &ResetManager, &ReleaseManager};
// Constructing this static object hands the hooks to the game system registry; no other code in
// this file calls them.
const CGameSystemRegistrar g_registrar(kEnemyGenerate);

// Symbols appear within 80 of their group's centre and vanish beyond 90.
constexpr float kAppearDistanceSq = 6400.0f;
// Both limits are squared so distances can be compared without a root. The gap between them stops
// a symbol from flickering at the edge: at 85 units, 7225 squared, it is neither brought in nor
// faded out.
constexpr float kVanishDistanceSq = 8100.0f;
constexpr float kSymbolFadeTime = 0.5f;
// Seconds to wait before a respawn when the group's own respawnTime is not above 0.
constexpr float kDefaultRespawnTime = 10.0f;
// A resource has to be removed under the same category it was added with, so both preload calls
// use this constant.
constexpr uint32_t kPreloadCategory = 2;
// Fired when a defeat leaves the group with no regular enemy alive, which can happen several times
// for a group that respawns. The next one needs the whole quota and the extras defeated.
constexpr uint8_t kGroupDefeatedTrigger = 151;
constexpr uint8_t kGroupClearedTrigger = 152;
// The group's cleared trigger repeats this long after the first.
constexpr float kDeadDelayTime = 3.0f;
// A finished slot whose enemy the update removed: freed once the update is through with it.
constexpr uint8_t kFinishedRemoved = 2;

// Ignores height, so a leader on a cliff above a group is as near as one beside it. The result is
// squared and has to be compared with a squared limit.
float GenerateHorizontalDistSq(const float* a, const AreaShape& area) {
    const float dx = a[0] - area.x;
    const float dz = a[2] - area.z;
    return dx * dx + dz * dz;
}

float GenerateDistSq(const float* a, const AreaShape& area) {
    const float dy = a[1] - area.y;
    return GenerateHorizontalDistSq(a, area) + dy * dy;
}

bool GenerateAreaContains(const AreaShape& area, const float* point) {
    return AreaShape::ContainsPoint(area, varo::TVector3(point[0], point[1], point[2]), 0.0f);
}

// Null when there is no field world, which happens between scenes; callers check before using it.
CMapObjectManager* GenerateObjects() {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr ? &world->GetMapObjects() : nullptr;
}

// Handle 0 means no object and gives null without a lookup, so callers can pass a slot's handle as
// it stands. The pointer is fetched anew for each use because the object behind a handle may have
// been deleted.
MapObject* GenerateObject(uint32_t handle) {
    CMapObjectManager* objects = handle != 0 ? GenerateObjects() : nullptr;
    return objects != nullptr ? objects->FindMapObjectByHandle(handle) : nullptr;
}

BtlCharaWork* GenerateBattleChara(uint32_t handle) {
    CBattleManager* battle = handle != 0 ? GetBattleManager() : nullptr;
    return battle != nullptr ? battle->GetChara(handle) : nullptr;
}

// The field object's character has reached the end of its battle.
bool GenerateBattleIsOver(uint32_t handle) {
    // An object that is gone, or one without an action component, counts as not over.
    const MapObject* object = GenerateObject(handle);
    const CCharaAction* action = object != nullptr ? object->components.action : nullptr;
    return action != nullptr && action->IsBattleOver();
}

// The HUD's quest navigation marks the group (its id is in the group marker list).
bool IsQuestTargetGroup(const EnemyGenerateManager& manager, uint32_t groupId) {
    // List 0 holds group ids; RefreshMarkers pairs the same list with a slot's groupId.
    for (uint32_t m = 0; m < manager.markerCounts[0]; ++m) {
        if (manager.markers[0][m] == groupId) return true;
    }
    return false;
}

// Gives 0 for a size class without an effect, and ShowBoundaryEffect then shows nothing. Update
// replaces class 0 with 1 or 3 before it asks.
uint32_t BoundaryEffectName(uint8_t sizeClass) {
    switch (sizeClass) {
        case 1: return "ee02020"_h;
        case 2: return "ee02030"_h;
        case 3: return "ee02040"_h;
        default: return 0;
    }
}

bool FireGenerateTrigger(uint8_t kind, uint32_t id) {
    CScnGameWorld* world = GetScnGameWorld();
    const GameDataTableSet* data = GetGameDataContainer();
    if (world == nullptr) return false;
    // Without a game data container the trigger is still queued, with 0 as the map id.
    return QueueTriggerCommand(*world, kind, id, data != nullptr ? data->playData.m_Permanent.m_map_id.value : 0);
}

// Lowers a count booked by a spawn; a count already at 0 stays there (a booking that does not
// match its spawn would otherwise wrap and block the group's spawning for good).
template <class T>
void LowerGenerateCount(T& count, const char* what, uint32_t groupId) {
    if (count > 0) {
        --count;
        return;
    }
    varo::ReportBadData({"enemy generate group", varo::kNoDataOffset, what, groupId},
                        "a defeat was booked with no enemy counted; the count stays 0");
}

}  // namespace enemy_generate_detail

using namespace enemy_generate_detail;

// Keeps the nearest enemies in a fixed array without sorting it. The index of the farthest entry
// is remembered, so a full list needs one comparison to turn a candidate away. With squared
// distances 4, 25 and 9 in a full list, a candidate at 16 replaces the 25 and is then the farthest
// itself.
void NearEnemyList::Insert(const NEAR_ENEMY_ENTRY& entry) {
    if (count < kCapacity) {
        // At this point count is still the index the new entry is about to take, so it can be
        // recorded as the farthest before the entry is stored.
        if (farthest < 0 || entries[farthest].distanceSq < entry.distanceSq) farthest = static_cast<int32_t>(count);
        entries[count++] = entry;
        return;
    }
    // An entry at the same distance as the farthest is turned away, so the earlier one stays.
    if (farthest < 0 || !(entries[farthest].distanceSq > entry.distanceSq)) return;
    entries[farthest] = entry;
    // The replaced entry was the farthest, so the remembered index no longer holds and the whole
    // array is searched again.
    farthest = 0;
    for (uint32_t i = 1; i < count; ++i) {
        if (entries[i].distanceSq > entries[farthest].distanceSq) farthest = static_cast<int32_t>(i);
    }
}

// Both arrays are allocated once at full capacity and do not grow, so adding a record leaves
// pointers to the others valid. Removing one shifts the records behind it and does not.
EnemyGenerateManager::EnemyGenerateManager()
    : m_groupList(std::make_unique<GENERATE_GROUP_INFO[]>(kListCapacity)),
      m_charaList(std::make_unique<GENERATE_CHARA_INFO[]>(kListCapacity)) {}

EnemyGenerateManager::~EnemyGenerateManager() {
    // Only the manager's own counters are touched here. Spawned enemies and preloads are let go by
    // Reset, which ReleaseManager calls at the teardown.
    ClearMarkers();
}

// Empties everything in dependency order: enemies are removed while their slots still hold the
// handles, then the slots and groups go, then flags and marker lists. spawnsChanged is cleared
// after the slots because RemoveChara sets it.
void EnemyGenerateManager::Reset() {
    for (uint32_t i = 0; i < m_charaListCount; ++i) {
        // RemoveChara finds the slot by id and reads its handles, so it has to come before the
        // record is blanked.
        if (m_charaList[i].id != 0) RemoveChara(m_charaList[i].id);
        m_charaList[i] = GENERATE_CHARA_INFO{};
    }
    m_charaListCount = 0;
    for (uint32_t i = 0; i < m_groupListCount; ++i) m_groupList[i] = GENERATE_GROUP_INFO{};
    m_groupListCount = 0;
    ReleasePreloads();
    generationEnabled = 0;
    // The normal setting is 1; at 0 UpdateSpawnedSlot fades out and removes the spawned enemies it
    // is given.
    keepSpawned = 1;
    placementMark = 0;
    battleArea = 0;
    mapKind = 0;
    spawnsChanged = 0;
    lastActiveGroup = 0;
    // The entries point at slots that have just been blanked, so they must not outlive this call.
    nearEnemies.Clear();
    ClearMarkers();
    for (uint32_t i = 0; i < m_groupCount; ++i) m_groups[i] = ENEMY_GROUP_INFO{};
    m_groupCount = 0;
    for (uint32_t i = 0; i < m_enemyCount; ++i) m_enemies[i] = ENEMY_GENERATE_INFO{};
    m_enemyCount = 0;
}

// Drops the areas and the two pointers of every group but leaves ids, flags and counts alone, so a
// group's progress towards its quota is kept.
void EnemyGenerateManager::ClearGroupAreas() {
    for (uint32_t i = 0; i < m_groupListCount; ++i) {
        GENERATE_GROUP_INFO& group = m_groupList[i];
        group.areaA = AreaShape{};
        group.areaB = AreaShape{};
        group.areaC = AreaShape{};
        group.spawnPoints = nullptr;
        group.formation = nullptr;
    }
}

void EnemyGenerateManager::ReleasePreloads() {
    for (uint32_t& preload : preloads) {
        // A zero entry is a free place, and clearing each entry after the removal makes a second
        // call harmless.
        if (preload != 0) varo::GetPreLoadManager().Remove(preload, kPreloadCategory);
        preload = 0;
    }
}

// ---- Lists

GENERATE_GROUP_INFO* EnemyGenerateManager::FindEncounter(uint32_t groupId) {
    // Id 0 marks an unused record, so it is refused before the search rather than matched against
    // one.
    if (groupId == 0) return nullptr;
    for (uint32_t i = 0; i < m_groupListCount; ++i) {
        if (m_groupList[i].id == groupId) return &m_groupList[i];
    }
    return nullptr;
}

const GENERATE_GROUP_INFO* EnemyGenerateManager::FindEncounter(uint32_t groupId) const {
    // The search changes nothing, so the const version shares it and hands the result back as
    // const.
    return const_cast<EnemyGenerateManager*>(this)->FindEncounter(groupId);
}

GENERATE_CHARA_INFO* EnemyGenerateManager::FindChara(uint32_t slotId) {
    if (slotId == 0) return nullptr;
    for (uint32_t i = 0; i < m_charaListCount; ++i) {
        if (m_charaList[i].id == slotId) return &m_charaList[i];
    }
    return nullptr;
}

const GENERATE_CHARA_INFO* EnemyGenerateManager::FindChara(uint32_t slotId) const {
    return const_cast<EnemyGenerateManager*>(this)->FindChara(slotId);
}

// Returns null for id 0, a full list or an id that is already listed, so a caller that wants the
// existing group has to look it up itself, as PlaceEncounter does. The pointer holds until
// FreeGenerateGroup closes a gap.
GENERATE_GROUP_INFO* EnemyGenerateManager::AddGenerateGroup(uint32_t groupId, uint32_t kind) {
    if (groupId == 0 || m_groupListCount >= kListCapacity || FindEncounter(groupId) != nullptr) return nullptr;
    GENERATE_GROUP_INFO& group = m_groupList[m_groupListCount++];
    group = GENERATE_GROUP_INFO{};
    group.id = groupId;
    // Triggers are fired with placementId, not id; the two start out equal.
    group.placementId = groupId;
    group.kind = kind;
    return &group;
}

// Refuses id 0, a full list and duplicates, like AddGenerateGroup. The slot may be added before
// its group: the cached pointer is then null and RefreshGroup finds the group later by id.
GENERATE_CHARA_INFO* EnemyGenerateManager::AddGenerateChara(uint32_t slotId, uint32_t groupId) {
    if (slotId == 0 || m_charaListCount >= kListCapacity || FindChara(slotId) != nullptr) return nullptr;
    GENERATE_CHARA_INFO& slot = m_charaList[m_charaListCount++];
    slot = GENERATE_CHARA_INFO{};
    slot.id = slotId;
    slot.groupId = groupId;
    slot.group = FindEncounter(groupId);
    return &slot;
}

// Closes the gap by moving later groups down one place, which keeps their order. Slots of the
// freed group stay in the list with their groupId, and RefreshGroup gives null for them from then
// on.
void EnemyGenerateManager::FreeGenerateGroup(uint32_t groupId) {
    GENERATE_GROUP_INFO* group = FindEncounter(groupId);
    if (group == nullptr) return;
    // Slots cache their group by address: those caches are dropped and found again by id.
    for (uint32_t i = 0; i < m_charaListCount; ++i) m_charaList[i].group = nullptr;
    for (uint32_t i = static_cast<uint32_t>(group - m_groupList.get()); i + 1 < m_groupListCount; ++i) {
        m_groupList[i] = m_groupList[i + 1];
    }
    m_groupList[--m_groupListCount] = GENERATE_GROUP_INFO{};
}

// Drops the record alone. The enemy's field object and battle character are not touched, so
// RemoveChara has to run first if the slot still has them. Later slots move down, so pointers to
// them must not be kept across this call.
void EnemyGenerateManager::FreeGenerateChara(uint32_t slotId) {
    GENERATE_CHARA_INFO* slot = FindChara(slotId);
    if (slot == nullptr) return;
    for (uint32_t i = static_cast<uint32_t>(slot - m_charaList.get()); i + 1 < m_charaListCount; ++i) {
        m_charaList[i] = m_charaList[i + 1];
    }
    m_charaList[--m_charaListCount] = GENERATE_CHARA_INFO{};
}

// Closes up the list in one pass, keeping the order. With finished values 0, 2, 0, 1 the third and
// fourth records move down to places 1 and 2, place 3 is blanked and three remain. A slot at 1
// stays because UpdateSlot has yet to remove its enemy.
void EnemyGenerateManager::FreeFinishedCharas() {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_charaListCount; ++i) {
        if (m_charaList[i].finished == kFinishedRemoved) continue;
        if (kept != i) m_charaList[kept] = m_charaList[i];
        ++kept;
    }
    for (uint32_t i = kept; i < m_charaListCount; ++i) m_charaList[i] = GENERATE_CHARA_INFO{};
    m_charaListCount = kept;
}

// Tests the limits for regular spawns. A quota of 0 or less means no overall limit; spawned counts
// every regular spawn so far and alive those present now. With quota 5 and maxAlive 2, a group at
// spawned 3 and alive 1 may spawn, while one at spawned 5 may not even with nobody alive.
bool EnemyGenerateManager::CanSpawn(const GENERATE_CHARA_INFO& slot, const GENERATE_GROUP_INFO& group) {
    // A group that is in a fight gets no new enemies, except from slots that ignore the active
    // state.
    if (slot.ignoreActive == 0 && group.groupActive != 0) return false;
    if (group.suppressed != 0) return false;
    if (group.quota > 0 && group.spawned >= group.quota) return false;
    return group.alive < group.maxAlive;
}

// Goes by the field object, not the state: a symbol booked as spawned while the leader is far away
// has no object and is not returned.
const GENERATE_CHARA_INFO* EnemyGenerateManager::FindSpawnedCharaOfGroup(uint32_t groupId) const {
    for (uint32_t i = 0; i < m_charaListCount; ++i) {
        const GENERATE_CHARA_INFO& slot = m_charaList[i];
        if (slot.id != 0 && slot.groupId == groupId && slot.fieldObject != 0) return &slot;
    }
    return nullptr;
}

uint32_t EnemyGenerateManager::CountReadyCharas(uint32_t groupId) const {
    uint32_t count = 0;
    for (uint32_t i = 0; i < m_charaListCount; ++i) {
        const GENERATE_CHARA_INFO& slot = m_charaList[i];
        if (slot.groupId == groupId && slot.finished == 0 && slot.state == kGenerateReady) ++count;
    }
    return count;
}

// Tells whether a coming Update has something to do for the group, or for any group when groupId
// is 0. A slot waiting on its respawn timer does not count, nor does a ready one whose group is at
// a limit.
bool EnemyGenerateManager::HasPendingWork(uint32_t groupId) const {
    for (uint32_t i = 0; i < m_charaListCount; ++i) {
        const GENERATE_CHARA_INFO& slot = m_charaList[i];
        if (groupId != 0 && slot.groupId != groupId) continue;
        if (slot.finished != 0 || slot.state == kGenerateRemove) return true;
        if (slot.state != kGenerateReady) continue;
        const GENERATE_GROUP_INFO* group = FindEncounter(slot.groupId);
        // Without a group there are no limits to hold the slot back, so it counts as pending.
        if (group == nullptr || CanSpawn(slot, *group)) return true;
    }
    return false;
}

// Normally the target is what has spawned so far: with 3 regular and 1 extra spawns, the fourth
// defeat completes it. A group that ignores the active state keeps sending enemies in, so its
// quota is the target instead, and without a quota it is never defeated.
bool EnemyGenerateManager::IsGroupDefeated(uint32_t groupId) const {
    const GENERATE_GROUP_INFO* group = FindEncounter(groupId);
    if (group == nullptr) return false;
    int32_t target = group->spawned;
    if (group->ignoreActive != 0) {
        if (group->quota <= 0) return false;
        target = group->quota;
    }
    return group->defeated >= target + group->extraSpawned;
}

// ---- Encounters

bool EnemyGenerateManager::PlaceEncounter(uint32_t encounterId, float yaw, const float (&centre)[3]) {
    if (encounterId == 0) return false;
    GENERATE_GROUP_INFO* group = FindEncounter(encounterId);
    if (group == nullptr) group = AddGenerateGroup(encounterId, kGenerateGroupFormation);
    if (group == nullptr) return false;
    group->areaB.kind = AreaShape::kCylinder;
    group->areaB.x = centre[0];
    group->areaB.y = centre[1];
    group->areaB.z = centre[2];
    group->areaB.yaw = yaw;
    placementMark = 1;
    return true;
}

// An unknown encounter counts as met, the opposite of IsGroupDefeated, which answers false for it.
bool EnemyGenerateManager::IsQuotaMet(uint32_t encounterId) const {
    const GENERATE_GROUP_INFO* group = FindEncounter(encounterId);
    return group == nullptr || group->defeated >= group->quota + group->extraSpawned;
}

bool EnemyGenerateManager::GetGroupPos(uint32_t encounterId, AreaShape& out) const {
    const GENERATE_GROUP_INFO* group = FindEncounter(encounterId);
    // The output is written in both cases, so a caller that ignores the result reads a default
    // area and not old data.
    out = group != nullptr ? group->areaB : AreaShape{};
    // Widens the caller's copy by 0.5, so 10 becomes 10.5 while the group keeps 10. A value of 0
    // stays 0 because elsewhere that means the territory has no limit.
    if (out.a > 0.0f) out.a += 0.5f;
    return group != nullptr;
}

// ---- Activity and engagement

void EnemyGenerateManager::ClearHate(const GENERATE_CHARA_INFO& slot) const {
    if (BtlCharaWork* chara = GenerateBattleChara(slot.battleChara)) {
        for (float& hate : chara->hate) hate = 0.0f;
    }
}

// Sets the group and all its slots together, and wipes the hate when the fight ends; otherwise
// SyncActiveFlags would find the old hate and bring the enemies straight back in. The battle
// characters' own flags follow at the next SyncActiveFlags.
bool EnemyGenerateManager::SetGroupActive(uint32_t groupId, bool active) {
    GENERATE_GROUP_INFO* group = FindEncounter(groupId);
    if (group == nullptr || group->locked != 0) return false;
    group->groupActive = active ? 1 : 0;
    for (uint32_t i = 0; i < m_charaListCount; ++i) {
        GENERATE_CHARA_INFO& slot = m_charaList[i];
        if (slot.groupId != groupId) continue;
        slot.active = group->groupActive;
        if (!active) ClearHate(slot);
    }
    return true;
}

// Unlike SetGroupActive this does not look at a group's lock, so locked groups change as well.
void EnemyGenerateManager::SetAllGroupsActive(bool active) {
    for (uint32_t i = 0; i < m_groupListCount; ++i) m_groupList[i].groupActive = active ? 1 : 0;
    for (uint32_t i = 0; i < m_charaListCount; ++i) {
        m_charaList[i].active = active ? 1 : 0;
        if (!active) ClearHate(m_charaList[i]);
    }
}

// Brings one enemy into or out of the fight and its group with it. With shared activation every
// slot of the group follows; without it the others keep their own state although the group counts
// as active.
bool EnemyGenerateManager::SetCharaActive(uint32_t slotId, bool active) {
    GENERATE_CHARA_INFO* slot = FindChara(slotId);
    if (slot == nullptr) return false;
    const uint8_t previous = slot->active;
    slot->active = active ? 1 : 0;
    GENERATE_GROUP_INFO* group = FindEncounter(slot->groupId);
    if (group == nullptr) return false;
    if (group->locked != 0) {
        // A locked group refuses the change, so the slot gets its old state back and stays in step
        // with the group.
        slot->active = previous;
        return false;
    }
    slot->engagedFirst = slot->active;
    group->groupActive = slot->active;
    if (group->sharedActivation == 0) return true;
    for (uint32_t i = 0; i < m_charaListCount; ++i) {
        GENERATE_CHARA_INFO& other = m_charaList[i];
        if (other.groupId != slot->groupId) continue;
        other.active = slot->active;
        // engagedFirst marks the enemy that started the fight, so it stays on this slot alone
        // among those that follow it in.
        if (&other != slot) other.engagedFirst = 0;
        if (!active) ClearHate(other);
    }
    return true;
}

// Works in two passes. The first takes hate from the battle characters into the slots and writes
// the slots' active state back; it is skipped for groupsOnly or without a battle manager. The
// second ends fights that have nobody left and returns the active group with the highest priority,
// or 0. The first pass may activate groups, so it has to come first.
uint32_t EnemyGenerateManager::SyncActiveFlags(bool groupsOnly) {
    CBattleManager* battle = GetBattleManager();
    if (!groupsOnly && battle != nullptr) {
        const IEnemyNpcEntries* npcs = Seam<IEnemyNpcEntries>::Get();
        // The hate slots of the four field party members' battle characters. A handle that names
        // no battle character (an empty party slot, or a slot index of 195 or more) has none: it
        // must not stir every enemy into the fight.
        uint32_t party[kFieldPartySlotCount];
        uint32_t partyCount = 0;
        if (const CScnGameWorld* world = GetScnGameWorld()) {
            for (uint32_t m = 0; m < kFieldPartySlotCount; ++m) {
                const uint32_t handle = world->GetFieldPartySlot(m).battleCharaHandle;
                // The low 16 bits of a handle are the character's index, so 0x00030005 gives 5.
                // That index is used on the hate array below, so the range test must pass before
                // it is stored.
                if ((handle & 0xFFFFu) < kBtlCharaCount && battle->GetChara(handle) != nullptr)
                    party[partyCount++] = handle & 0xFFFFu;
            }
        }
        for (uint32_t i = 0; i < m_charaListCount; ++i) {
            GENERATE_CHARA_INFO& slot = m_charaList[i];
            BtlCharaWork* chara = battle->GetChara(slot.battleChara);
            if (chara == nullptr) continue;
            // An enemy that has come to hate a party member has joined the fight.
            for (uint32_t m = 0; m < partyCount && slot.active == 0; ++m) {
                // One party member with any hate is enough: the loop ends once the slot is active.
                // A locked group keeps the slot at 0, and the remaining members are then tried in
                // vain.
                if (chara->hate[party[m]] != 0.0f) SetCharaActive(slot.id, true);
            }
            // Writes on a change, or when activeSync asks for an active enemy to be written again.
            // The request is cleared here so that the followers are not stopped again every frame.
            if (chara->active != slot.active || (chara->activeSync != 0 && slot.active != 0)) {
                chara->activeSync = 0;
                chara->active = slot.active;
                // An enemy joining the fight stops the party's followers where they are; its field
                // figure stops roaming while it fights and roams again once it is out of it.
                if (slot.active != 0) {
                    if (CScnGameWorld* world = GetScnGameWorld()) world->GetFieldParty().StopAllMembers();
                }
                if (npcs != nullptr) {
                    npcs->SetRoaming(slot.id, slot.active == 0);
                    // The NPC side knows whether the enemy was already after the party when the
                    // fight began, and this carries it over to the battle character.
                    if (slot.active != 0 && npcs->IsChasing(slot.id)) chara->chasing = 1;
                }
            }
        }
    }
    uint32_t best = 0;
    uint8_t bestPriority = 0;
    for (uint32_t i = 0; i < m_groupListCount; ++i) {
        GENERATE_GROUP_INFO& group = m_groupList[i];
        if (group.groupActive == 0) continue;
        // A group is out of the fight when no regular enemy is alive and as many extras are
        // defeated as were spawned. One that ignores the active state stays active, since more
        // enemies may still come in.
        if (group.alive == 0 && group.extraSpawned == group.extraDefeated && group.ignoreActive == 0) {
            SetGroupActive(group.id, false);
            continue;
        }
        // The strict comparison lets the earlier group win a tie: with priorities 2, 5, 5 the
        // second is chosen. The test for 0 lets a group of priority 0 win when it is alone.
        if (best == 0 || group.priority > bestPriority) {
            best = group.id;
            bestPriority = group.priority;
        }
    }
    lastActiveGroup = best;
    return best;
}

// Decides whether the enemy may start a fight with a party at this point. The order is group kind,
// battles already over, level, then territory, and the first failure ends it. A negative
// partyLevel skips the level test, as does the group's noLevelCheck.
bool EnemyGenerateManager::CanEngage(uint32_t slotId, const float (&point)[3], int32_t partyLevel) const {
    const GENERATE_CHARA_INFO* slot = FindChara(slotId);
    const GENERATE_GROUP_INFO* group = slot != nullptr ? FindEncounter(slot->groupId) : nullptr;
    if (group == nullptr || group->kind != kGenerateGroupField) return false;
    // An enemy whose battle has ended for it (its end-of-battle state, or the flag that holds it
    // there) starts none; with shared activation that holds for any enemy of the list.
    if (GenerateBattleIsOver(slot->fieldObject)) return false;
    if (group->sharedActivation != 0) {
        for (uint32_t i = 0; i < m_charaListCount; ++i) {
            if (GenerateBattleIsOver(m_charaList[i].fieldObject)) return false;
        }
    }
    if (partyLevel >= 0 && group->noLevelCheck == 0) {
        // The enemy's level is its battle character's while that lives, else its slot's.
        const CBtlCharaDataTable* table = GetBtlCharaDataTable();
        const BtlCharaWork* chara = LiveBattleChara(*slot);
        const BtlCharaData* data = chara != nullptr && table != nullptr ? table->GetBtlCharaData(chara->dataHandle) : nullptr;
        const int32_t level = data != nullptr ? data->level : slot->level;
        // Enemies too weak for the party do not start fights. With a difference of 5, a party at
        // level 20 is ignored by an enemy of level 25 and engaged by one of level 26.
        if (partyLevel + GetBattleGlobalParam().enemyStatusLvDifference_Low >= level) return false;
    }
    // An areaB.a of 0 or less means the territory has no limit, so every point is accepted.
    return group->areaB.a <= 0.0f || GenerateAreaContains(group->areaB, point);
}

// Returns 0 for an unknown or inactive group, 1 for a fixed territory whatever the point, 2 for a
// point inside areaB or when it has no limit, and 3 for a point outside it.
uint32_t EnemyGenerateManager::GetTerritoryState(uint32_t groupId, const float (&point)[3]) const {
    const GENERATE_GROUP_INFO* group = FindEncounter(groupId);
    if (group == nullptr || group->groupActive == 0) return 0;
    if (group->fixedTerritory != 0) return 1;
    return group->areaB.a <= 0.0f || GenerateAreaContains(group->areaB, point) ? 2 : 3;
}

// Tests areaC, where GetTerritoryState tests areaB, so a point can be in state 3 and still not be
// outside here. A group that is inactive, not of the field kind, fixed, given a size class, or
// without an areaC limit answers false.
bool EnemyGenerateManager::IsOutsideTerritory(uint32_t groupId, const float (&point)[3]) const {
    const GENERATE_GROUP_INFO* group = FindEncounter(groupId);
    return group != nullptr && group->groupActive != 0 && group->kind == kGenerateGroupField &&
           group->fixedTerritory == 0 && group->sizeClass == 0 && group->areaC.a > 0.0f &&
           !GenerateAreaContains(group->areaC, point);
}

// ---- The frame

void EnemyGenerateManager::ShowBoundaryEffect(const float (&point)[3], uint8_t sizeClass) {
    // The effect may have ended by itself since the last frame. Its handle is dropped then, so
    // that the code below makes a new one.
    if (boundaryEffect != 0 && varo::GetEffectComponent(boundaryEffect) == nullptr) boundaryEffect = 0;
    if (boundaryEffect == 0) {
        const uint32_t name = BoundaryEffectName(sizeClass);
        if (name == 0) return;
        varo::EFFECT_PLAY_PARAM request;
        varo::InitEffectPlayParam(&request);
        request.effectId = name;
        request.position = varo::TVector3(point[0], point[1], point[2]);
        varo::CEffectObjComponent* effect = GetEffectManager().CreateEffect(request);
        // A search handle is kept instead of the pointer, because the effect can disappear between
        // frames and a handle can be checked for that. While the effect lives, the point and size
        // class of later calls are not applied to it.
        if (effect != nullptr && effect->GetObject() != nullptr) boundaryEffect = effect->GetObject()->GetSearchHandle();
    }
    // Looked up again by handle, so the same path serves an effect made just now and one from an
    // earlier frame, and a failed creation falls through without harm.
    if (varo::CEffectObjComponent* effect = boundaryEffect != 0 ? varo::GetEffectComponent(boundaryEffect) : nullptr) {
        effect->SetHold(0.0f);
    }
}

// The cached pointer is trusted only while the record it points at still carries the slot's
// groupId; otherwise the group is searched by id. The result is null when the group is not in the
// list, and callers check for that.
GENERATE_GROUP_INFO* EnemyGenerateManager::RefreshGroup(GENERATE_CHARA_INFO& slot) {
    if (slot.group == nullptr || slot.group->id != slot.groupId) slot.group = FindEncounter(slot.groupId);
    return slot.group;
}

// Runs one frame in a fixed order: leader, group ranges, slots, status display, quest marks,
// freeing. The slot pass leaves pointers to slots in nearEnemies and the display reads them, so
// finished records may not be closed up before the end.
void EnemyGenerateManager::Update(float dt) {
    // 1: the leader. (The fades the update starts are played by the character update.)
    float leaderPosition[3] = {};
    const float* leader = nullptr;
    if (CScnGameWorld* world = GetScnGameWorld()) {
        if (const MapObject* object = FindControlledMember(*world)) {
            leaderPosition[0] = object->position.x;
            leaderPosition[1] = object->position.y;
            leaderPosition[2] = object->position.z;
            // Points at a copy of the position, so the slot pass can create and delete field
            // objects without invalidating it. It stays null without a world or a controlled
            // member.
            leader = leaderPosition;
        }
    }
    // 2: the groups' ranges and the edge of an engaged group's territory. Once the edge is shown
    // the pass stops: later groups keep their range flag of the frame before.
    for (uint32_t i = 0; i < m_groupListCount; ++i) {
        GENERATE_GROUP_INFO& group = m_groupList[i];
        group.leaderInRange = 0;
        if (leader == nullptr) continue;
        // An areaA.a of 0 or less means the group has no range, and its flag stays 0.
        if (group.areaA.a > 0.0f && GenerateAreaContains(group.areaA, leader)) group.leaderInRange = 1;
        if (group.groupActive != 0 && group.areaB.a > 0.0f && !GenerateAreaContains(group.areaB, leader)) {
            // The group's own size class comes first; without one, sea groups use 1 and all others
            // 3.
            const uint8_t sizeClass = group.sizeClass != 0 ? group.sizeClass : group.seaGroup != 0 ? 1 : 3;
            const float centre[3] = {group.areaB.x, group.areaB.y, group.areaB.z};
            ShowBoundaryEffect(centre, sizeClass);
            break;
        }
    }
    // 3, 4: the slots.
    nearEnemies.Clear();
    // Slots are walked by index and none is freed in this loop, so no slot is skipped or updated
    // twice.
    for (uint32_t i = 0; i < m_charaListCount; ++i) UpdateSlot(m_charaList[i], leader, dt);
    // 5: the status display shows the nearest symbols.
    if (CMenuCharaStatus* status = GetCharaStatusMenu()) {
        status->ClearCharaStatusEntries();
        for (uint32_t i = 0; i < nearEnemies.count; ++i) {
            const NEAR_ENEMY_ENTRY& entry = nearEnemies.entries[i];
            status->AddCharaStatusEntry(entry.fieldObject, entry.slot->level, entry.slot->charaParamId, entry.questTarget);
        }
    }
    // 6: the quest-target marks follow the spawns. The field's heads-up update may clear and refill
    // the marker lists; a count that moved counts as a change even when the lists were refilled
    // behind the changed flag's back.
    if (spawnsChanged != 0 || markersChanged != 0) {
        // Copied before the heads-up update runs, because that call may change the counts and the
        // comparison needs the old ones.
        const uint32_t counts[3] = {markerCounts[0], markerCounts[1], markerCounts[2]};
        if (const IEnemyFieldHud* hud = Seam<IEnemyFieldHud>::Get()) hud->UpdateQuestMarks();
        for (uint32_t list = 0; list < 3; ++list) {
            if (markerCounts[list] != counts[list]) markersChanged = 1;
        }
        // Returns at once while markersChanged is 0, which is why the comparison above has to set
        // the flag first.
        RefreshMarkers();
        // Both flags are cleared last, so changes made by the calls above are covered by this
        // refresh and do not cause another next frame.
        spawnsChanged = 0;
        markersChanged = 0;
    }
    // Only a frame that finished a slot has records to close up.
    if (m_freePending != 0) FreeFinishedCharas();
    m_freePending = 0;
}

// Runs one slot's state machine. A slot waits, becomes ready, spawns, and after a removal request
// is counted as defeated and waits again or goes idle. A ready slot that may not spawn falls back
// to waiting. Idle slots reach the default case and stay as they are.
void EnemyGenerateManager::UpdateSlot(GENERATE_CHARA_INFO& slot, const float* leader, float dt) {
    if (slot.finished == kFinishedRemoved) return;
    // finished goes from 0 to 1 when the slot is to end and to 2 once its enemy is removed. The
    // record itself stays until Update has ended its passes, because other code still holds
    // indices and pointers into the list.
    if (slot.finished != 0) {
        RemoveChara(slot.id);
        slot.finished = kFinishedRemoved;
        m_freePending = 1;
        return;
    }
    GENERATE_GROUP_INFO* group = RefreshGroup(slot);
    // With generation off these slots stand still, timers and fades included. Formations, extras
    // and slots without a group go on.
    if (group != nullptr && group->kind != kGenerateGroupFormation && slot.extra == 0 && generationEnabled == 0) return;
    MapObject* object = GenerateObject(slot.fieldObject);
    // Collected before the state is handled, so a symbol removed later in this call can still be
    // in this frame's list. The distance here is to the symbol itself and includes height, unlike
    // the appear and vanish tests.
    if (group != nullptr && group->kind == kGenerateGroupSymbol && object != nullptr && leader != nullptr) {
        const float dx = object->position.x - leader[0];
        const float dy = object->position.y - leader[1];
        const float dz = object->position.z - leader[2];
        nearEnemies.Insert({&slot, slot.fieldObject, IsQuestTargetGroup(*this, group->id) ? uint8_t{1} : uint8_t{0},
                            dx * dx + dy * dy + dz * dz});
    }
    switch (slot.state) {
        case kGenerateWaiting: {
            if (group != nullptr && group->ignoreActive != 0) slot.ignoreActive = 1;
            // Returning here also stops the respawn timer, so a slot does not use up its wait
            // while its group is at a limit.
            if (group != nullptr && !CanSpawn(slot, *group)) return;
            if (slot.respawn == 0) return;
            bool held = false;
            if (slot.holdRespawn != 0) {
                // holdRespawn is set by ClearNearPoint and keeps the enemy away until the leader
                // is more than 90 units from the group's centre, so it does not come back in plain
                // view.
                if (group == nullptr || leader == nullptr || GenerateHorizontalDistSq(leader, group->areaB) > kVanishDistanceSq) {
                    slot.holdRespawn = 0;
                } else {
                    held = true;
                }
            }
            // The timer runs during the hold as well, so the wait may already be over when the
            // hold is lifted.
            slot.respawnTimer -= dt;
            if (slot.respawnTimer > 0.0f || held) return;
            // The leader must not be within areaC.a of the area's centre, height included. With
            // areaC.a at 30, a leader 20 away gives 400 against 900 and the slot waits. At 0 no
            // distance is smaller, so the leader always counts as outside.
            const bool outside = group == nullptr || leader == nullptr ||
                                 !(GenerateDistSq(leader, group->areaC) < group->areaC.a * group->areaC.a);
            if (!outside) return;
            slot.state = kGenerateReady;
            if (slot.ignoreActive != 0) {
                slot.active = group != nullptr ? group->groupActive : 0;
                if (slot.active == 0) ClearHate(slot);
            }
            return;
        }
        case kGenerateReady: {
            if (group != nullptr && group->ignoreActive != 0) slot.ignoreActive = 1;
            // Extras are not bound by the group's limits. A regular slot is tested again here
            // because another slot of the group may have used the last place since it became
            // ready.
            if (group != nullptr && !CanSpawn(slot, *group) && slot.extra == 0) {
                slot.state = kGenerateWaiting;
                return;
            }
            // Each spawn chooses anew; without the records the previous choice stays.
            ChooseEnemy(slot.id);
            // Such a slot is booked as spawned with no object. UpdateSpawnedSlot makes the object
            // once the leader is near, so distant symbols count towards the quota without costing
            // a field object.
            if (group != nullptr && group->appearByDistance != 0 && leader != nullptr) {
                MarkCharaSpawned(slot.id, 0);
                return;
            }
            const uint32_t handle = SpawnChara(slot.id);
            if (handle == 0) {
                // A failed spawn is not booked, so the counts stay right. An extra is given up,
                // while a regular slot goes back to waiting.
                slot.state = slot.extra != 0 ? kGenerateIdle : kGenerateWaiting;
                return;
            }
            // Booked after the object exists, since this raises the group's spawned and alive
            // counts.
            MarkCharaSpawned(slot.id, handle);
            if (slot.extra != 0 || slot.ignoreActive != 0) {
                if (CMapObjectManager* objects = GenerateObjects()) objects->UnloadMapObject(handle);
            }
            return;
        }
        case kGenerateSpawned:
            if (group != nullptr && leader != nullptr) UpdateSpawnedSlot(slot, *group, leader);
            return;
        case kGenerateRemove:
            // The order matters: RemoveChara leaves the handles in the slot, and OnCharaDefeated
            // reads fieldObject to decide whether this was an enemy to count. It then clears the
            // record itself.
            RemoveChara(slot.id);
            OnCharaDefeated(slot.id);
            return;
        default:
            return;
    }
}

// Called every frame until the enemy is gone. At full alpha it starts the fade and notes the
// object in fadeHandle; on later frames at, say, 0.4 it just waits; at 0 it removes the enemy. An
// object that has vanished, or one partly faded without a noted fade, is removed at once.
void EnemyGenerateManager::FadeOutAndRemove(GENERATE_CHARA_INFO& slot) {
    MapObject* object = GenerateObject(slot.fieldObject);
    if (object != nullptr && object->fade.alpha >= 1.0f) {
        slot.fadeHandle = slot.fieldObject;
        FadeMapObject(*object, 0.0f, kSymbolFadeTime);
    }
    if (object == nullptr || object->fade.alpha <= 0.0f || slot.fadeHandle == 0) {
        RemoveChara(slot.id);
        // RemoveChara does not clear the handles, so it is done here. The slot stays in the
        // spawned state and the group's counts stay too, so coming near again makes the symbol
        // anew without booking another spawn.
        slot.fieldObject = 0;
        slot.fadeHandle = 0;
    }
}

void EnemyGenerateManager::UpdateSpawnedSlot(GENERATE_CHARA_INFO& slot, GENERATE_GROUP_INFO& group, const float* leader) {
    // This covers every spawned slot that gets here, also those that do not appear by distance.
    if (keepSpawned == 0) {
        FadeOutAndRemove(slot);
        return;
    }
    if (group.appearByDistance == 0) return;
    // Measured to the group's centre and not to the single enemy, so all symbols of a group come
    // and go together.
    const float distanceSq = GenerateHorizontalDistSq(leader, group.areaB);
    if (distanceSq > kVanishDistanceSq) {
        FadeOutAndRemove(slot);
    } else if (distanceSq < kAppearDistanceSq) {
        MapObject* object = GenerateObject(slot.fieldObject);
        if (object != nullptr) {
            // The object exists but is hidden, either new or faded out, so it is faded in. A fade
            // already under way has alpha above 0 and is left to run.
            if (object->fade.alpha <= 0.0f) FadeMapObject(*object, 1.0f, kSymbolFadeTime);
        } else {
            // A handle whose object is gone counts as no object: the symbol is made again.
            slot.fieldObject = 0;
            slot.fadeHandle = 0;
            // fieldObject has to be 0 by now: given a handle whose object is missing, SpawnChara
            // returns 0 and makes nothing.
            slot.fieldObject = SpawnChara(slot.id);
            if (slot.fieldObject != 0 && (slot.extra != 0 || slot.ignoreActive != 0)) {
                if (CMapObjectManager* objects = GenerateObjects()) objects->UnloadMapObject(slot.fieldObject);
            }
        }
    }
    MapObject* object = GenerateObject(slot.fieldObject);
    // fadeHandle at 0 marks an object that has not been handled yet. It is hidden at once, and a
    // later frame that finds its alpha at 0 fades it in over half a second, so it does not pop
    // into view.
    if (object != nullptr && slot.fadeHandle == 0) {
        slot.fadeHandle = slot.fieldObject;
        if (distanceSq < kAppearDistanceSq) FadeMapObject(*object, 0.0f, 0.0f);
    }
}

// Picks the models worth keeping loaded and then brings the held set in line with them: outdated
// ones are released first, which frees places, and new ones take those. Without a controlled
// member the held set stays as it is.
void EnemyGenerateManager::PreloadSpawnedResources() {
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* leader = world != nullptr ? FindControlledMember(*world) : nullptr;
    if (leader == nullptr) return;
    // The five nearest distinct resources of the spawned enemies.
    uint32_t chosen[kPreloadCount] = {};
    float chosenDistance[kPreloadCount] = {};
    for (uint32_t i = 0; i < m_charaListCount; ++i) {
        if (m_charaList[i].state != kGenerateSpawned) continue;
        const MapObject* object = GenerateObject(m_charaList[i].fieldObject);
        const uint32_t resource = object != nullptr ? object->charaId : 0;
        if (resource == 0) continue;
        const float dx = object->position.x - leader->position.x;
        const float dz = object->position.z - leader->position.z;
        const float distance = dx * dx + dz * dz;
        int32_t place = -1;
        bool known = false;
        for (uint32_t p = 0; p < kPreloadCount; ++p) {
            // Several enemies can share a model. It takes one place, with the distance of the
            // nearest of them.
            if (chosen[p] == resource) {
                known = true;
                if (distance < chosenDistance[p]) chosenDistance[p] = distance;
            }
        }
        if (known) continue;
        for (uint32_t p = 0; p < kPreloadCount && place < 0; ++p) {
            if (chosen[p] == 0) place = static_cast<int32_t>(p);
        }
        if (place < 0) {
            for (uint32_t p = 0; p < kPreloadCount; ++p) {
                // With all places taken, the farthest of those farther than this enemy gives way.
                // At distances 1, 4, 9, 16 and 25, a new one at 10 replaces the 25; one at 30 is
                // left out.
                if (chosenDistance[p] > distance && (place < 0 || chosenDistance[p] > chosenDistance[place])) {
                    place = static_cast<int32_t>(p);
                }
            }
        }
        if (place < 0) continue;
        chosen[place] = resource;
        chosenDistance[place] = distance;
    }
    varo::PreLoadManager& preloader = varo::GetPreLoadManager();
    for (uint32_t& held : preloads) {
        bool kept = false;
        // Unused places in chosen are 0, so a held value of 0 must not be compared or it would
        // seem to match.
        for (uint32_t c : chosen) kept |= held != 0 && c == held;
        if (held != 0 && !kept) {
            preloader.Remove(held, kPreloadCategory);
            held = 0;
        }
    }
    for (uint32_t c : chosen) {
        if (c == 0) continue;
        bool held = false;
        // Resources already held are skipped, so each is added once and its one later removal
        // balances it.
        for (uint32_t p : preloads) held |= p == c;
        if (held) continue;
        for (uint32_t& place : preloads) {
            if (place != 0) continue;
            preloader.Add(c, kPreloadCategory);
            place = c;
            break;
        }
    }
}

// ---- Slots' enemies

namespace {

// The field object an enemy is made as: its kind bits and group, its set mask (by how the enemy
// moves), its create flags (a large body, a slot asking for it and extras or the field option change them)
// and whether it is a symbol.
void FillSpawnCreateInfo(MAP_OBJECT_DESC& desc, const GENERATE_CHARA_INFO& slot, bool symbol) {
    const auto* bases = LoadedGameTable<GDSCharaBase>(GameDataSlot::CharaBase);
    // Looks the character up by desc.charaId, so the caller has to fill that in first. Without a
    // table or a record the enemy is treated as movement 0 and not large.
    const CHARA_BASE_INFO* base = bases != nullptr ? bases->FindById(desc.charaId) : nullptr;
    const uint8_t movement = base != nullptr ? enemy_data::MovementKind(*base) : 0;
    const bool large = base != nullptr && enemy_data::CollisionClass(*base) == 3;
    // The first mask word is the enemy's kind bits (the field enemy's 0x380, which the minimap and
    // the state rules know it by); the second is the first word the builder is passed.
    desc.words[0] = movement == 0 || movement == 2 ? 512u : movement == 1 ? 897u : 0u;
    desc.words[2] = symbol ? 1u : 0u;
    desc.words[4] = 2;
    desc.kind = kMapObjectKindFieldEnemy;
    desc.group = kMapObjectWalkerGroup;
    desc.flags0 = large ? 155 : 159;
    // Clears the same bit in which the two values above differ: 159 becomes 155, and 155 stays
    // 155.
    if (slot.spawnBytes[0] != 0) desc.flags0 = static_cast<uint8_t>(desc.flags0 & ~4u);
    desc.flags1 = movement <= 1 ? 114 : movement == 4 ? 18 : 50;
    desc.byteValue = slot.extra != 0 || slot.fieldOption != 0 ? 32 : 0;
    desc.values[1] = 1.0f;
    // The model's display bits and the builder's run-time switches (controller, part collision,
    // movement) follow from the creation bytes, as an NPC's do. Without them the enemy's model is
    // never enabled (not drawn, its AI's movement requests refused) and its movement component
    // stays off, so it never leaves its place.
    const uint8_t creationFlags[3] = {desc.flags0, desc.flags1, desc.byteValue};
    const MAP_OBJECT_BUILD_OPTIONS options = MapCreationFlags(creationFlags, desc.kind);
    desc.flags = options.dispFlags;
    // Just the top byte of the build options goes here, so 0x05000000 would give 5.
    desc.buildFlagsD = static_cast<uint8_t>(options.buildOpt >> 24);
}

}  // namespace

namespace {
// A field battle enemy or a symbol roams its area under the NPC controller, which also watches for
// the party; a formation's enemies only fight. An entry made earlier is kept.
void GiveRoamingEntry(const GENERATE_CHARA_INFO& slot, const GENERATE_GROUP_INFO* group, uint32_t handle) {
    const IEnemyNpcEntries* npcs = Seam<IEnemyNpcEntries>::Get();
    // The check for an existing entry matters because SpawnChara also comes here when it reuses an
    // object that is already standing.
    if (npcs == nullptr || group == nullptr || group->kind == kGenerateGroupFormation || npcs->HasEntry(slot.id)) return;
    npcs->AddEnemyEntry(MakeEnemyNpcRegistration(slot, *group, handle));
}

// The slot's place and facing into the record, with the request that the model takes them.
void RequestSpawnPlace(MapObject& object, const GENERATE_CHARA_INFO& slot) {
    object.position = varo::TVector3(slot.position[0], slot.position[1], slot.position[2]);
    // The fourth value of the slot's position is its facing about the vertical axis.
    object.rotation.y = slot.position[3];
    object.applyPosition = 1;
}
}  // namespace

// Makes the slot's field object and, where it fights, its battle character, and returns the
// object's handle or 0. It books nothing: the caller stores the handle and raises the counts,
// through MarkCharaSpawned for a first spawn or directly in UpdateSpawnedSlot.
uint32_t EnemyGenerateManager::SpawnChara(uint32_t slotId) {
    GENERATE_CHARA_INFO* slot = FindChara(slotId);
    CMapObjectManager* objects = GenerateObjects();
    if (slot == nullptr || objects == nullptr) return 0;
    GENERATE_GROUP_INFO* group = RefreshGroup(*slot);
    if (slot->fieldObject != 0) {
        MapObject* object = objects->FindMapObjectByHandle(slot->fieldObject);
        if (object == nullptr) return 0;
        // An object that already has the right model is kept, so a repeated call does not make a
        // second enemy. One with another model is removed and its handles are cleared, since
        // RemoveChara leaves them.
        if (object->charaId == GetSpawnModelId(group, *slot, nullptr)) {
            GiveRoamingEntry(*slot, group, slot->fieldObject);
            return slot->fieldObject;
        }
        RemoveChara(slotId);
        slot->fieldObject = 0;
        slot->battleChara = 0;
    }
    char name[32];
    // The spawn count makes the names of one slot's successive enemies differ: slot 0x1234abcd
    // with 2 spawned gives en_1234abcd_2. The longest name takes 22 characters, well within the
    // buffer.
    std::snprintf(name, sizeof name, "en_%08x_%u", slotId, group != nullptr ? static_cast<unsigned>(group->spawned) : 0u);
    const bool symbol = group != nullptr && group->kind == kGenerateGroupSymbol;
    MAP_OBJECT_DESC desc;
    desc.name = name;
    desc.charaId = GetSpawnModelId(group, *slot, nullptr);
    FillSpawnCreateInfo(desc, *slot, symbol);
    const uint32_t handle = objects->CreateMapObject(desc);
    MapObject* object = objects->FindMapObjectByHandle(handle);
    if (object == nullptr) return 0;
    RequestSpawnPlace(*object, *slot);
    // The new enemy is handed to the character builder at once. Nothing else asks for a roaming
    // enemy's model, and without one it would stay unseen and every command it chose would wait
    // for its body for ever. (The callers' own request for extra slots finds it asked already.)
    UnloadMapObject(*object);
    // A symbol stands on the field without a battle character; the others fight while a battle
    // manager runs. A slot whose battle character still lives keeps it as it is.
    CBattleManager* battle = GetBattleManager();
    if (battle != nullptr && !symbol && enemy_data::LiveBattleChara(*slot) == nullptr) {
        BTL_ENEMY_CHARA_REQUEST request{handle, slot->level, slot->charaParamId, slotId};
        request.generateGroup = slot->groupId;
        const uint32_t chara = battle->AddEnemyChara(request);
        if (chara == 0) {
            // The handle is not in the slot yet, so nothing else would ever delete this object; it
            // would stand on the field as an enemy that cannot be fought.
            objects->DeleteMapObject(handle);
            return 0;
        }
        BtlCharaWork* work = battle->GetChara(chara);
        // An extra enemy is not registered as a field character: its object loses that flag.
        if (slot->extra != 0) object->createWords[4] &= ~2u;
        // A formation that fights regardless of its active state brings its own members in engaged.
        const bool formationEngaged = group != nullptr && group->kind == kGenerateGroupFormation && slot->extra == 0 &&
                                      group->groupActive != 0 && group->ignoreActive != 0 && slot->ignoreActive != 0;
        work->active = slot->active != 0 || slot->spawnEngaged != 0 || formationEngaged ? 1 : 0;
        // spawnEngaged is good for one spawn, so it is cleared once it has been used.
        slot->spawnEngaged = 0;
        slot->battleChara = chara;
        SetupBtlCharaCollision(*battle, chara);  // its body joins the battle collision list
        enemy_data::CopyGenerateOptions(*slot, group, *work);
    }
    GiveRoamingEntry(*slot, group, handle);
    // An extra enemy is placed again once it is registered, so its body stands where its slot says
    // whatever the registration did to the record.
    if (slot->extra != 0) {
        if (MapObject* placed = objects->FindMapObjectByHandle(handle)) RequestSpawnPlace(*placed, *slot);
    }
    return handle;
}

// Books a spawn. Counts go up only when the slot enters the spawned state, so a second call just
// replaces the handle. A handle of 0 is allowed for a symbol whose object is made later.
GENERATE_CHARA_INFO* EnemyGenerateManager::MarkCharaSpawned(uint32_t slotId, uint32_t fieldObject) {
    GENERATE_CHARA_INFO* slot = FindChara(slotId);
    if (slot == nullptr) return nullptr;
    const bool wasSpawned = slot->state == kGenerateSpawned;
    slot->state = kGenerateSpawned;
    slot->fieldObject = fieldObject;
    slot->fadeHandle = 0;
    slot->respawnTimer = 0.0f;
    spawnsChanged = 1;
    GENERATE_GROUP_INFO* group = RefreshGroup(*slot);
    if (wasSpawned || group == nullptr) return slot;
    // Extras have counts of their own, so they do not use up the quota or the places limited by
    // maxAlive.
    if (slot->extra != 0) {
        ++group->extraSpawned;
        ++group->extraAlive;
    } else {
        ++group->spawned;
        ++group->alive;
    }
    return slot;
}

// Deletes the enemy from the NPC controller, the field and the battle, but leaves the slot's
// handles and state and the group's counts as they were. Callers settle those, because a defeat, a
// fade and a clearing each book differently.
bool EnemyGenerateManager::RemoveChara(uint32_t slotId) {
    GENERATE_CHARA_INFO* slot = FindChara(slotId);
    if (slot == nullptr) return false;
    spawnsChanged = 1;
    if (const IEnemyNpcEntries* npcs = Seam<IEnemyNpcEntries>::Get()) npcs->RemoveEnemyEntry(slotId);
    if (CMapObjectManager* objects = slot->fieldObject != 0 ? GenerateObjects() : nullptr) {
        objects->DeleteMapObject(slot->fieldObject);
    }
    if (CBattleManager* battle = slot->battleChara != 0 ? GetBattleManager() : nullptr) {
        if (BtlCharaWork* chara = battle->GetChara(slot->battleChara)) {
            // The battle character names its own object, which is how the body is found when the
            // slot's fieldObject is already 0. It has to be read before the character is deleted.
            if (CMapObjectManager* objects = GenerateObjects()) objects->DeleteMapObject(chara->objectHandle);
            battle->DeleteChara(slot->battleChara);
        }
    }
    return true;
}

// Gives the slot a fresh record and carries over what belongs to the slot itself. Everything not
// copied here goes back to its default, including the handles and the chosen enemy, so a new field
// that must survive a defeat has to be added to this list.
void EnemyGenerateManager::ResetSpawnData(GENERATE_CHARA_INFO& slot) const {
    GENERATE_CHARA_INFO fresh;
    fresh.group = slot.group;
    fresh.id = slot.id;
    fresh.groupId = slot.groupId;
    fresh.placementId = slot.placementId;
    fresh.respawn = slot.respawn;
    fresh.respawnTimer = slot.respawnTimer;
    fresh.finished = slot.finished;
    fresh.removeWhenDefeated = slot.removeWhenDefeated;
    fresh.extra = slot.extra;
    fresh.ignoreActive = slot.ignoreActive;
    fresh.spawnEngaged = slot.spawnEngaged;
    fresh.optionA = slot.optionA;
    fresh.holdRespawn = slot.holdRespawn;
    fresh.stationary = slot.stationary;
    fresh.state = slot.state;
    slot = fresh;
}

// Books a defeat in the group and its parent, fires the triggers, then prepares the slot for its
// next enemy. Counting comes first because it reads fieldObject, which the reset clears.
void EnemyGenerateManager::OnCharaDefeated(uint32_t slotId) {
    GENERATE_CHARA_INFO* slot = FindChara(slotId);
    if (slot == nullptr) return;
    GENERATE_GROUP_INFO* group = RefreshGroup(*slot);
    // A slot without an object, such as a distant symbol, is reset without being counted as a
    // defeat.
    if (group != nullptr && slot->fieldObject != 0) {
        if (slot->extra != 0) {
            ++group->extraDefeated;
            LowerGenerateCount(group->extraAlive, "extra alive", group->id);
        } else {
            LowerGenerateCount(group->alive, "alive", group->id);
        }
        ++group->defeated;
        // In the parent's books the enemy is an extra, whichever kind it was in its own group. A
        // parentGroupId of 0 finds nothing and is skipped.
        if (GENERATE_GROUP_INFO* parent = FindEncounter(group->parentGroupId)) {
            ++parent->extraDefeated;
            LowerGenerateCount(parent->extraAlive, "extra alive", parent->id);
            ++parent->defeated;
        }
        if (generationEnabled != 0 && group->alive == 0) FireGenerateTrigger(kGroupDefeatedTrigger, group->placementId);
        // The extras raise the target: with quota 3 and 1 extra spawned, the fourth defeat clears
        // the group. Groups without a quota are never cleared this way.
        if (group->quota > 0 && group->quota + group->extraSpawned <= group->defeated) {
            FireGenerateTrigger(kGroupClearedTrigger, group->placementId);
            StartDeadDelayTimer(kDeadDelayTime, &EnemyGenerateManager::OnGroupDelayTimer, group->placementId, 0);
        }
    }
    ResetSpawnData(*slot);
    // respawn is among the fields that ResetSpawnData keeps, so it still holds the slot's own
    // setting here.
    if (slot->respawn != 0) {
        slot->state = kGenerateWaiting;
        slot->respawnTimer = group != nullptr && group->respawnTime > 0.0f ? group->respawnTime : kDefaultRespawnTime;
    } else {
        // Marks the slot for the next UpdateSlot, which turns 1 into 2 and lets Update free the
        // record.
        if (slot->removeWhenDefeated != 0) slot->finished = 1;
        slot->state = kGenerateIdle;
    }
}

// Clears spawned enemies of groups whose centre is close to the point. This is not a defeat: no
// trigger fires, and the slots wait to spawn again once the leader has moved away.
void EnemyGenerateManager::ClearNearPoint(const float (&point)[3], bool includeFieldGroups) {
    for (uint32_t i = 0; i < m_charaListCount; ++i) {
        GENERATE_CHARA_INFO& slot = m_charaList[i];
        GENERATE_GROUP_INFO* group = slot.id != 0 && slot.state == kGenerateSpawned ? RefreshGroup(slot) : nullptr;
        if (group == nullptr) continue;
        float radiusSq = 0.0f;
        if (group->kind == kGenerateGroupSymbol) {
            // Ten units, squared, for symbols; field groups use their own areaB.a instead.
            radiusSq = 100.0f;
        } else if (group->kind == kGenerateGroupField && includeFieldGroups && group->nearClearEnabled != 0) {
            radiusSq = group->areaB.a * group->areaB.a;
            if (!(group->areaB.a > 0.0f)) continue;
        } else {
            continue;
        }
        if (!(GenerateHorizontalDistSq(point, group->areaB) < radiusSq)) continue;
        const BtlCharaWork* chara = GenerateBattleChara(slot.battleChara);
        bool marked = chara != nullptr && chara->questTarget != 0;
        for (uint32_t m = 0; m < markerCounts[0] && !marked; ++m) marked = markers[0][m] == group->id;
        if (marked) return;
        RemoveChara(slot.id);
        slot.fieldObject = 0;
        slot.fadeHandle = 0;
        // Set before ResetSpawnData, which carries it over to the fresh record.
        slot.holdRespawn = 1;
        if (slot.extra == 0) {
            LowerGenerateCount(group->alive, "alive", group->id);
            // The spawn is taken back and not just ended, so it does not use up the quota: a group
            // at 3 of 3 goes to 2 and can spawn this enemy again.
            LowerGenerateCount(group->spawned, "spawned", group->id);
        }
        ResetSpawnData(slot);
        slot.state = kGenerateWaiting;
    }
}

// Only sets the state; the removal happens at the slot's next update. It is booked there as a
// defeat if the slot has a field object, so triggers can fire from it.
bool EnemyGenerateManager::RequestCharaRemove(uint32_t slotId) {
    GENERATE_CHARA_INFO* slot = FindChara(slotId);
    if (slot == nullptr) return false;
    slot->state = kGenerateRemove;
    return true;
}

// ---- Markers

void EnemyGenerateManager::AddMarker(uint32_t list, uint32_t id) {
    if (list >= 3) return;
    for (uint32_t m = 0; m < markerCounts[list]; ++m) {
        if (markers[list][m] == id) return;  // marked already: nothing changes
    }
    if (markerCounts[list] < kMarkerCapacity) markers[list][markerCounts[list]++] = id;
    markersChanged = 1;
}

// Empties the lists by their counts alone. Marks already set on battle characters stay until
// RefreshMarkers runs after a change.
void EnemyGenerateManager::ClearMarkers() {
    for (uint32_t& count : markerCounts) count = 0;
    markersChanged = 0;
    spawnsChanged = 0;
}

// Works out every battle character's quest mark again from the three lists. The mark is cleared
// first, so one whose id has left the lists loses it.
void EnemyGenerateManager::RefreshMarkers() {
    if (markersChanged == 0) return;
    for (uint32_t i = 0; i < m_charaListCount; ++i) {
        const GENERATE_CHARA_INFO& slot = m_charaList[i];
        BtlCharaWork* chara = GenerateBattleChara(slot.battleChara);
        if (chara == nullptr) continue;
        chara->questTarget = 0;
        // The order has to match the lists: 0 holds group ids, 1 slot ids and 2 character
        // parameter ids.
        const uint32_t keys[3] = {slot.groupId, slot.id, slot.charaParamId};
        for (uint32_t list = 0; list < 3 && chara->questTarget == 0; ++list) {
            for (uint32_t m = 0; m < markerCounts[list]; ++m) {
                if (markers[list][m] == keys[list]) chara->questTarget = 1;
            }
        }
    }
}

// ---- The labyrinth's groups

ENEMY_GROUP_INFO* EnemyGenerateManager::FindGroup(uint32_t nameHash) {
    // Searches m_groups, which is separate from the generate groups that FindEncounter searches. A
    // name of 0 finds nothing.
    if (nameHash == 0) return nullptr;
    for (uint32_t i = 0; i < m_groupCount; ++i) {
        if (m_groups[i].nameHash == nameHash) return &m_groups[i];
    }
    return nullptr;
}

// For a name already listed just the total is replaced and the counts stay. Null means a name of 0
// or a full list.
ENEMY_GROUP_INFO* EnemyGenerateManager::AddGroup(uint32_t nameHash, int32_t total) {
    ENEMY_GROUP_INFO* group = FindGroup(nameHash);
    if (group == nullptr) {
        if (nameHash == 0 || m_groupCount >= kGroupCapacity) return nullptr;
        group = &m_groups[m_groupCount++];
        *group = ENEMY_GROUP_INFO{};
        group->nameHash = nameHash;
    }
    group->total = total;
    return group;
}

// Neither looks for the group nor checks for duplicates; it fails on a name of 0 or a full list.
bool EnemyGenerateManager::AddEnemy(uint32_t groupHash, uint32_t charaHandle) {
    if (groupHash == 0 || m_enemyCount >= kEnemyCapacity) return false;
    m_enemies[m_enemyCount++] = ENEMY_GENERATE_INFO{groupHash, charaHandle, 0};
    return true;
}

void EnemyGenerateManager::ForEachEnemy(EnemyCallback callback, int32_t value) {
    if (callback == nullptr) return;
    for (uint32_t i = 0; i < m_enemyCount; ++i) callback(m_enemies[i], value);
}

EnemyGenerateManager* GetEnemyGenerateManager() {
    return enemy_generate_detail::g_published;
}

// Gives the built-in instance whether or not it is published, so it cannot tell a caller that
// generation is running.
EnemyGenerateManager& GetEnemyGenerateManagerInstance() {
    return enemy_generate_detail::g_manager;
}

// Returns the pointer it replaces so that the caller can put it back afterwards. Neither manager
// is reset by the swap.
EnemyGenerateManager* SetEnemyGenerateManager(EnemyGenerateManager* manager) {
    EnemyGenerateManager* previous = enemy_generate_detail::g_published;
    enemy_generate_detail::g_published = manager;
    return previous;
}

void UpdateEnemyGenerator(float dt) {
    if (EnemyGenerateManager* manager = GetEnemyGenerateManager()) manager->Update(dt);
}

namespace dungeon_enemies_detail {

void ApplyLevelToEnemy(ENEMY_GENERATE_INFO& enemy, int32_t value) {
    enemy.levelValue = value;
}

// A random dungeon's new danger level reaches the generated enemies; its floors ask about their
// enemy groups.
class CDungeonEnemies final : public IDungeonEnemies {
public:
    // The new danger level's value is added to the level of every spawned enemy.
    void ApplyLevel(int32_t value) const override {
        EnemyGenerateManager* enemies = GetEnemyGenerateManager();
        if (enemies == nullptr) return;
        // The level goes to two places: the labyrinth's own enemy list, where it replaces the
        // stored value, and the spawned enemies, where it is added.
        enemies->ForEachEnemy(&ApplyLevelToEnemy, value);
        enemies->AddLevelToSpawned(static_cast<float>(value));
    }
    bool HasEnemies() const override { return GetEnemyGenerateManager() != nullptr; }
    bool IsGroupDefeated(uint32_t nameHash) const override {
        EnemyGenerateManager* enemies = GetEnemyGenerateManager();
        // A floor's enemy group is a generate group named after its room and entry: defeated once
        // its defeats reach its spawn quota and its extra spawns (never without a quota).
        if (const GENERATE_GROUP_INFO* placed = enemies != nullptr ? enemies->FindEncounter(nameHash) : nullptr) {
            // With quota 4 and 1 extra spawn, the fifth defeat completes the group.
            return placed->quota >= 1 && placed->defeated >= placed->quota + placed->extraSpawned;
        }
        const ENEMY_GROUP_INFO* group = enemies != nullptr ? enemies->FindGroup(nameHash) : nullptr;
        // A name found in neither list, or no manager at all, counts as defeated, so a floor does
        // not wait for enemies that do not exist.
        if (group == nullptr) return true;
        // A total below 1 is never defeated. Otherwise the target is total plus secondCount, so 3
        // and 1 need 4 defeats.
        return !(group->total < 1 || group->defeated < group->total + group->secondCount);
    }
};

const CDungeonEnemies g_dungeonEnemies;
// Links the object to the seam during static construction, which lets dungeon code reach it
// through the interface alone. The object is declared first, so it exists by then.
const SeamLink<IDungeonEnemies> g_dungeonEnemiesLink(g_dungeonEnemies);

}  // namespace dungeon_enemies_detail

}  // namespace vesk
