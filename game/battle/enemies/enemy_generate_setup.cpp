// The enemy generate manager's groups from data: one group per enemy placement record of the map
// (or per enemy entry of a random dungeon floor), each with its three areas from the layout tables
// and one slot per enemy of the record; and the groups and slots scripts add later.
#include <cstdio>

#include "engine/foundation/hash.h"
#include "game/battle/enemies/enemy_generate_data.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/data/events/event_condition.h"
#include "game/data/game_data_slots.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/oneplace_config.h"
#include "game/map/dungeon/random_dungeon_state.h"

namespace vesk {

using namespace enemy_data;

namespace {

// Flag bits for the group creators below. They combine by or: 0x10001 asks for ready slots that
// are also stationary.
constexpr uint32_t kForceReady = 0x1;
constexpr uint32_t kKeepOnRefresh = 0x100;
constexpr uint32_t kStationary = 0x10000;

const GDSEnemyPlacementConfig* PlacementTable(GameDataSlot slot) {
    return LoadedGameTable<GDSEnemyPlacementConfig>(slot);
}

// The slots a new group of the record gets: its spawn quota when that is positive and below the
// entry count, else one per entry.
uint32_t SlotCountOf(const EnemyPlacementRecord& record) {
    // With 5 entries, a quota of 2 gives 2 slots, while a quota of 0, 5 or 8 gives 5. The result
    // never exceeds the entry count, so the caller can use it as an entry index limit.
    const uint32_t quota = SpawnQuota(record);
    return quota > 0 && quota < record.count ? quota : record.count;
}

void CopyAreaShape(AreaShape& to, const AreaShape& from) {
    to = from;
}

}  // namespace

const EnemyPlacementRecord* EnemyGenerateManager::FindPlacementRecord(uint32_t placementId) {
    if (placementId == 0) return nullptr;
    // The map's own table comes first, so its record wins when an id is in both. A table that
    // isn't loaded is passed over and the search goes on.
    for (GameDataSlot slot : {GameDataSlot::EnemyPlacementConfig, GameDataSlot::EnemyPlacementConfigCommon}) {
        const GDSEnemyPlacementConfig* table = PlacementTable(slot);
        if (const EnemyPlacementRecord* record = table != nullptr ? table->FindEnemyPlacementRecord(placementId) : nullptr) {
            return record;
        }
    }
    return nullptr;
}

// Turns areaB and areaA into cylinders sized by class, areaA 0.5 wider. Class 2 gives 19 and 19.5;
// class 0 or anything above 4 gives 0 for both, without the margin. Where the areas lie isn't
// changed, so callers place them first. Note that areaB is the first argument: swapped, the wider
// area would be the wrong one.
void EnemyGenerateManager::SetGroupSizeClass(AreaShape& areaB, AreaShape& areaA, uint8_t sizeClass) {
    static constexpr float kTerritory[4] = {14.0f, 19.0f, 24.0f, 199.0f};
    const float territory = sizeClass >= 1 && sizeClass <= 4 ? kTerritory[sizeClass - 1] : 0.0f;
    areaB.kind = AreaShape::kCylinder;
    areaB.a = territory;
    areaB.b = 0.0f;
    areaA.kind = AreaShape::kCylinder;
    areaA.a = territory > 0.0f ? territory + 0.5f : 0.0f;
    areaA.b = 0.0f;
}

// Follows the area id to a layout group, then to that group's first point, then to the shape
// stored under the point's id. Areas A and B are blanked first, so they stay blank when a step
// finds nothing. The group's sizeClass must already be set, because the last step reads it.
void EnemyGenerateManager::LoadGroupArea(GENERATE_GROUP_INFO& group, uint32_t areaId) {
    group.areaA = AreaShape{};
    group.areaB = AreaShape{};
    group.spawnPoints = nullptr;
    const auto* oneplace = LoadedGameTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
    const LayoutGroupInfo* area = oneplace != nullptr ? oneplace->FindLayoutDataRecord(areaId) : nullptr;
    if (area == nullptr) return;
    // Set before the shape lookup, so a group whose first point has no shape still has its spawn
    // points.
    group.spawnPoints = area;
    const LayoutGroupPoint* first = area->count > 0 ? oneplace->m_groupPoints.At(static_cast<int32_t>(area->first)) : nullptr;
    const auto* layouts = LoadedGameTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
    const AreaShape* shape = first != nullptr && first->id != 0 && layouts != nullptr ? layouts->FindLayoutPosRecord(first->id) : nullptr;
    if (shape == nullptr) return;
    CopyAreaShape(group.areaB, *shape);
    CopyAreaShape(group.areaA, *shape);
    CopyAreaShape(group.areaC, *shape);
    // Runs after the copies because it replaces kind and size in areas A and B. Only areaC keeps
    // the size from the layout.
    SetGroupSizeClass(group.areaB, group.areaA, group.sizeClass);
}

// Builds a group whose id is the placement id, which is how SetupMapGroups and EnsureGroupReady
// find it again. Null means the group couldn't be added; slots that couldn't be added don't make
// it fail.
GENERATE_GROUP_INFO* EnemyGenerateManager::CreateGroupFromPlacement(const EnemyPlacementRecord& record, uint32_t kind,
                                                                    uint32_t flags) {
    GENERATE_GROUP_INFO* group = AddGenerateGroup(PlacementId(record), kind);
    if (group == nullptr) return nullptr;
    group->placementId = PlacementId(record);
    group->quota = SpawnQuota(record);
    group->maxAlive = MaxAlive(record);
    group->respawnTime = RespawnTime(record);
    group->sharedActivation = SharedActivation(record);
    group->appearByDistance = kind == kGenerateGroupSymbol ? 1 : 0;
    group->priority = 0;
    group->keepOnRefresh = (flags & kKeepOnRefresh) != 0 ? 1 : 0;
    // Has to come before LoadGroupArea, which sizes the areas from it.
    group->sizeClass = SizeClass(record);
    group->fixedTerritory = FixedTerritory(record);
    group->noLevelCheck = NoLevelCheck(record);
    group->nearClearEnabled = NearClearEnabled(record);
    group->seaGroup = SeaGroup(record);
    if (AreaId(record) != 0) LoadGroupArea(*group, AreaId(record));
    if (FormationId(record) != 0) {
        const auto* formations = LoadedGameTable<GDSEncountPlacementConfig>(GameDataSlot::EncountPlacementConfig);
        group->formation = formations != nullptr ? formations->FindPlacement(FormationId(record)) : nullptr;
    }
    group->ignoreActive = IgnoreActive(record);
    // The id is kept in a local, and the result is looked up by it once the slots have been added,
    // instead of reusing the earlier pointer.
    const uint32_t groupId = group->id;
    const uint32_t n = SlotCountOf(record);
    for (uint32_t i = 0; i < n; ++i) {
        const EnemyPlacementParam* entry = GDSEnemyPlacementConfig::GetPlacementParamAt(&record, static_cast<uint8_t>(i));
        GENERATE_CHARA_INFO* slot = entry != nullptr ? AddGenerateChara(EntrySlotId(*entry), groupId) : nullptr;
        if (slot == nullptr) {
            // A full list ends the loop, as further entries would fail too. Otherwise only this
            // entry is skipped and the next one is tried.
            if (GetGenerateCharaCount() >= kListCapacity) break;
            continue;
        }
        // A record that respawns starts ready by itself. Others stay idle unless the flag is given
        // or a later call such as SetCharaReady wakes them.
        const bool ready = Respawn(record) != 0 || (flags & kForceReady) != 0;
        slot->state = ready ? kGenerateReady : kGenerateIdle;
        slot->respawn = Respawn(record);
        slot->respawnTimer = 0.0f;
        slot->placementId = PlacementId(record);
        slot->stationary = (flags & kStationary) != 0 ? 1 : 0;
        // A symbol group shows one symbol at a time.
        if (kind == kGenerateGroupSymbol && i > 0) {
            slot->state = kGenerateIdle;
            slot->respawn = 0;
        }
    }
    return FindEncounter(groupId);
}

// The id depends only on the entry's room block and index, so each setup of the same floor gets
// the same id and can recognise its groups. Room block 26 with index 3 gives the text r1a_i3,
// which is then hashed. The longest text is 19 characters and fits the buffer.
uint32_t EnemyGenerateManager::MakeRandomDungeonGroupId(const FloorObjectEntry& entry) {
    char name[32];
    const int length = std::snprintf(name, sizeof name, "r%x_i%x", entry.roomBlockId, static_cast<uint32_t>(entry.index));
    return length > 0 ? varo::CalcNameHash(name) : 0;
}

GENERATE_GROUP_INFO* EnemyGenerateManager::CreateRandomDungeonGroup(const EnemyPlacementRecord& record, uint32_t kind,
                                                                    uint32_t flags, const FloorObjectEntry* entry) {
    const EnemyPlacementParam* first = GDSEnemyPlacementConfig::GetPlacementParamAt(&record, 0);
    // Only the record's first entry is used. If its slot already exists, the entry was handled by
    // an earlier setup, and going on would raise the group's quota again. Null here therefore
    // doesn't mean the group is absent.
    if (entry == nullptr || record.count == 0 || first == nullptr || FindChara(EntrySlotId(*first)) != nullptr) {
        return nullptr;
    }
    const uint32_t groupId = MakeRandomDungeonGroupId(*entry);
    GENERATE_GROUP_INFO* group = FindEncounter(groupId);
    // Another enemy whose entry gives the same group id joins the group: the quota and the number
    // allowed alive go from 1 to 2. The remaining settings stay those of the first record, but
    // placement id, areas, size class and ignoreActive below follow the latest.
    if (group != nullptr) {
        ++group->quota;
        ++group->maxAlive;
    } else {
        group = AddGenerateGroup(groupId, kind);
        if (group == nullptr) return nullptr;
        group->quota = 1;
        group->maxAlive = 1;
        group->respawnTime = RespawnTime(record);
        group->sharedActivation = SharedActivation(record);
        group->appearByDistance = kind == kGenerateGroupSymbol ? 1 : 0;
        group->keepOnRefresh = (flags & kKeepOnRefresh) != 0 ? 1 : 0;
        group->fixedTerritory = FixedTerritory(record);
        group->noLevelCheck = NoLevelCheck(record);
        group->nearClearEnabled = NearClearEnabled(record);
        group->seaGroup = SeaGroup(record);
    }
    group->placementId = PlacementId(record);
    // The battle range's position is the centre when the entry has one, else the entry's own
    // position.
    const float* centre = entry->battleRange != nullptr ? entry->battleRange->position : entry->position;
    for (AreaShape* area : {&group->areaA, &group->areaB}) {
        area->x = centre[0];
        area->y = centre[1];
        area->z = centre[2];
        area->yaw = 0.0f;
    }
    if (entry->battleRange != nullptr) {
        const float w = entry->battleRange->position[3];
        // The fourth value picks the class: 0.5 gives 1, 1.0 gives 2 and 1.5 gives 3, so
        // territories of 14, 19 or 24. Class 4 can't come from here. Without a battle range the
        // class is 0 and both areas get size 0.
        group->sizeClass = w <= 0.5f ? 1 : w >= 1.5f ? 3 : 2;
    } else {
        group->sizeClass = 0;
    }
    SetGroupSizeClass(group->areaB, group->areaA, group->sizeClass);
    group->ignoreActive = IgnoreActive(record);
    GENERATE_CHARA_INFO* slot = AddGenerateChara(EntrySlotId(*first), groupId);
    if (slot != nullptr) {
        slot->state = Respawn(record) != 0 || (flags & kForceReady) != 0 ? kGenerateReady : kGenerateIdle;
        slot->respawn = Respawn(record);
        slot->placementId = PlacementId(record);
        slot->stationary = (flags & kStationary) != 0 ? 1 : 0;
    }
    return FindEncounter(groupId);
}

// The slots are detached, not removed: they are marked finished and lose their group pointer
// before the group is freed, so none is left pointing at it. An unknown group id changes nothing.
void EnemyGenerateManager::DropGroup(uint32_t groupId) {
    if (FindEncounter(groupId) == nullptr) return;
    for (uint32_t i = 0; i < GetGenerateCharaCount(); ++i) {
        GENERATE_CHARA_INFO& slot = GetGenerateChara(i);
        if (slot.groupId != groupId) continue;
        slot.finished = 1;
        slot.group = nullptr;
    }
    FreeGenerateGroup(groupId);
}

// Brings the groups in line with the current data and can be run again: missing groups are
// created, existing ones keep their slots, and outdated ones are dropped. Generation is switched
// on and the kind stored even when it returns early.
void EnemyGenerateManager::SetupMapGroups(uint32_t kind, bool keepCommon) {
    generationEnabled = 1;
    mapKind = kind;
    const GDSEnemyPlacementConfig* table = PlacementTable(GameDataSlot::EnemyPlacementConfig);
    // A loaded table without records leaves the existing groups alone. A table that isn't loaded
    // goes on, creates nothing and still reaches the dropping below.
    if (table != nullptr && table->m_configs.GetCount() == 0) return;
    if (GetRandomDungeonFloor() != nullptr) {
        const uint32_t count = CountFloorEnemies();
        for (uint32_t i = 0; i < count; ++i) {
            const FloorObjectEntry* entry = GetFloorEnemyEntry(i);
            const EnemyPlacementRecord* record =
                entry != nullptr && table != nullptr ? table->FindEnemyPlacementRecord(entry->objectId) : nullptr;
            if (record == nullptr || record->id == 0) continue;
            const uint8_t entryKind = GetFloorEnemyKind(i);
            // Entry kinds 3 and 4 get stationary slots. The ready flag isn't given, so the
            // record's respawn value decides whether the slot starts ready.
            CreateRandomDungeonGroup(*record, kind, entryKind == 3 || entryKind == 4 ? kStationary : 0, entry);
        }
        // Groups of entries the floor no longer has go.
        for (uint32_t g = GetGenerateGroupCount(); g-- > 0;) {
            const uint32_t groupId = GetGenerateGroup(g).id;
            bool current = false;
            for (uint32_t i = 0; i < count && !current; ++i) {
                const FloorObjectEntry* entry = GetFloorEnemyEntry(i);
                current = entry != nullptr && MakeRandomDungeonGroupId(*entry) == groupId;
            }
            if (!current) DropGroup(groupId);
        }
        return;
    }
    for (uint32_t i = 0; table != nullptr && i < table->m_configs.GetCount(); ++i) {
        const EnemyPlacementRecord& record = table->m_configs.Data()[i];
        if (record.id == 0) continue;
        GENERATE_GROUP_INFO* group = FindEncounter(PlacementId(record));
        // The condition is evaluated anew at each setup, so a group comes and goes with it. One
        // that no longer holds drops the group even while its enemies are spawned.
        if (EvaluateCondition(record.condition)) {
            if (group != nullptr) {
                // An existing group gets fresh areas and the new kind only. Its slots aren't
                // rebuilt, so their states and script options survive the setup.
                LoadGroupArea(*group, AreaId(record));
                group->kind = kind;
            } else {
                CreateGroupFromPlacement(record, kind, 0);
            }
        } else if (group != nullptr) {
            DropGroup(group->id);
        }
    }
    // Groups whose record is gone go, except kept common ones.
    const GDSEnemyPlacementConfig* common = PlacementTable(GameDataSlot::EnemyPlacementConfigCommon);
    for (uint32_t g = GetGenerateGroupCount(); g-- > 0;) {
        const GENERATE_GROUP_INFO& group = GetGenerateGroup(g);
        if (table != nullptr && table->FindEnemyPlacementRecord(group.id) != nullptr) continue;
        // Three things must hold to keep a group here: the caller asks for it, the group was made
        // with the keep flag, and the common table has its record. Groups created above pass no
        // flags, so they don't qualify.
        if (keepCommon && group.keepOnRefresh != 0 && common != nullptr &&
            common->FindEnemyPlacementRecord(group.id) != nullptr) {
            continue;
        }
        DropGroup(group.id);
    }
}

// The flags count only when the group has to be created; an existing group ignores them. In both
// cases its unspawned slots end up ready, with respawn and field option 0, whatever the record
// says. False means no record was found or the group couldn't be added.
bool EnemyGenerateManager::EnsureGroupReady(uint32_t placementId, uint32_t flags) {
    if (FindEncounter(placementId) == nullptr) {
        const EnemyPlacementRecord* record = FindPlacementRecord(placementId);
        if (record == nullptr || CreateGroupFromPlacement(*record, kGenerateGroupField, flags) == nullptr) return false;
    }
    return ResetGroupCharasReady(placementId, false, 0);
}

namespace {

// The spawn data of a script-made slot: everything after the group's bookkeeping is taken from
// the spawn record.
void CopySpawnData(GENERATE_CHARA_INFO& slot, const GENERATE_CHARA_INFO& spawn) {
    slot.encountId = spawn.encountId;
    slot.charaParamId = spawn.charaParamId;
    slot.charaBaseId = spawn.charaBaseId;
    slot.level = spawn.level;
    for (uint32_t i = 0; i < 3; ++i) slot.spawnBytes[i] = spawn.spawnBytes[i];
    for (uint32_t i = 0; i < 4; ++i) {
        slot.position[i] = spawn.position[i];
        slot.spawnExtra[i] = spawn.spawnExtra[i];
    }
    slot.spawnPointId = spawn.spawnPointId;
    slot.entryValue = spawn.entryValue;
}

}  // namespace

bool EnemyGenerateManager::AddMonster(uint32_t groupId, const GENERATE_CHARA_INFO& spawn, uint32_t* outId) {
    char name[32];
    std::snprintf(name, sizeof name, "add_monster_%u", static_cast<unsigned>(monsterSerial));
    // The serial moves on before the checks below, so a call after a failed one tries a new name.
    // After 65535 it wraps to 0 and is set to 1.
    monsterSerial = static_cast<uint16_t>(monsterSerial + 1);
    if (monsterSerial == 0) monsterSerial = 1;
    const uint32_t slotId = varo::CalcNameHash(name);
    // The id is a hash of the name, so it can already be in use, for instance by a slot made
    // before the serial wrapped. The existing slot is then left untouched.
    if (FindChara(slotId) != nullptr) return false;
    GENERATE_CHARA_INFO* slot = AddGenerateChara(slotId, groupId);
    if (slot == nullptr) return false;
    slot->state = kGenerateReady;
    slot->respawnTimer = 0.0f;
    // Makes CopyGenerateOptions hand over the summon fields when this slot spawns.
    slot->extra = 1;
    slot->removeWhenDefeated = 1;
    slot->respawn = 0;
    CopySpawnData(*slot, spawn);
    // Written only on success; on failure the caller's variable keeps its value.
    if (outId != nullptr) *outId = slotId;
    return true;
}

// Both groups must already exist, and the child's record is looked up in the map's own table only,
// not in the common one. The record's entry count is added to the parent: with 2 extra alive and a
// child of 3 entries it becomes 5. A second call for the same pair adds the count again.
bool EnemyGenerateManager::LinkChildPlacement(uint32_t childPlacementId, uint32_t parentGroupId) {
    const GDSEnemyPlacementConfig* table = PlacementTable(GameDataSlot::EnemyPlacementConfig);
    const EnemyPlacementRecord* record = table != nullptr ? table->FindEnemyPlacementRecord(childPlacementId) : nullptr;
    GENERATE_GROUP_INFO* parent = FindEncounter(parentGroupId);
    GENERATE_GROUP_INFO* child = FindEncounter(childPlacementId);
    if (record == nullptr || parent == nullptr || child == nullptr) return false;
    child->parentGroupId = parentGroupId;
    parent->extraSpawned = static_cast<uint8_t>(parent->extraSpawned + record->count);
    parent->extraAlive = static_cast<uint8_t>(parent->extraAlive + record->count);
    return true;
}

}  // namespace vesk
