// What a ready slot of the enemy generate manager brings (encounter, character drawn by weight,
// level, spawn place), the spawn points still free in a group's area, a formation group placed
// around a point for a battle scene, and the level changes of every spawned enemy.
#include <cmath>
#include <cstdint>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/owned_ptr.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_hud_bridge.h"
#include "game/battle/enemies/enemy_generate_data.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/data/game_data_slots.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/oneplace_config.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

using namespace enemy_data;

namespace {

// A temporary list of ids from the current memory area, given back when the scope ends on any
// path. `Ok` is false when the area could not supply it.
class GenerateIdBuffer {
public:
    // A failed allocation leaves the ids null and the capacity 0, so Push refuses and Count stays
    // 0; callers test Ok to tell that from an empty list.
    explicit GenerateIdBuffer(uint32_t capacity) {
        void* block = varo::AllocateFromAllocator(uint64_t{capacity} * sizeof(uint32_t), varo::CurrentAreaId);
        if (block == nullptr) return;
        m_block = {block, static_cast<int8_t>(varo::CurrentAreaId & 0x7F)};
        m_ids = static_cast<uint32_t*>(block);
        m_capacity = capacity;
    }
    ~GenerateIdBuffer() { m_block.Free(); }
    // The destructor frees the block, so a copy would free it a second time.
    GenerateIdBuffer(const GenerateIdBuffer&) = delete;
    GenerateIdBuffer& operator=(const GenerateIdBuffer&) = delete;

    bool Ok() const { return m_ids != nullptr; }
    // A full list refuses the id and keeps what it has. Duplicates are not filtered.
    bool Push(uint32_t id) {
        if (m_count >= m_capacity) return false;
        m_ids[m_count++] = id;
        return true;
    }
    bool Holds(uint32_t id) const {
        for (uint32_t i = 0; i < m_count; ++i) {
            if (m_ids[i] == id) return true;
        }
        return false;
    }
    uint32_t Count() const { return m_count; }
    // The index is not checked; callers keep it below Count.
    uint32_t At(uint32_t i) const { return m_ids[i]; }

private:
    varo::OwnedPtr m_block;
    uint32_t* m_ids = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_count = 0;
};

const GDSEncountConfig* EncountTable(GameDataSlot slot) {
    return LoadedGameTable<GDSEncountConfig>(slot);
}

const CHARA_BASE_INFO* FindGenerateCharaBase(uint32_t baseId) {
    const auto* bases = LoadedGameTable<GDSCharaBase>(GameDataSlot::CharaBase);
    return bases != nullptr ? bases->FindById(baseId) : nullptr;
}

// The placement entry of the slot and the record holding it: its own record in the map's table,
// else in the common one.
const EnemyPlacementParam* FindPlacementEntry(const GENERATE_CHARA_INFO& slot, const EnemyPlacementRecord** holder) {
    // The map's table wins. A record there without an entry for this slot does not end the search,
    // the common table is still asked. The holder is written only together with a non-null result,
    // so callers may read it only after testing the entry.
    for (GameDataSlot tableSlot : {GameDataSlot::EnemyPlacementConfig, GameDataSlot::EnemyPlacementConfigCommon}) {
        const auto* table = LoadedGameTable<GDSEnemyPlacementConfig>(tableSlot);
        const EnemyPlacementRecord* record = table != nullptr ? table->FindEnemyPlacementRecord(slot.placementId) : nullptr;
        const EnemyPlacementParam* entry = GDSEnemyPlacementConfig::FindPlacementParam(record, slot.id);
        if (entry != nullptr) {
            *holder = record;
            return entry;
        }
    }
    return nullptr;
}

const FloorObjectEntry* FindFloorEnemyOfPlacement(uint32_t placementId) {
    const uint32_t count = CountFloorEnemies();
    for (uint32_t i = 0; i < count; ++i) {
        const FloorObjectEntry* entry = GetFloorEnemyEntry(i);
        if (entry != nullptr && entry->objectId == placementId) return entry;
    }
    return nullptr;
}

// The formation offers at least as many places of each movement kind as are asked for.
bool FormationFits(const EncountPlacementRecord& formation, const uint32_t (&counts)[4]) {
    // Each kind is compared on its own, a surplus in one does not make up for another: counts 2,
    // 1, 0, 0 fit a formation offering 3, 1, 0, 0 but not one offering 1, 4, 0, 0.
    for (uint32_t k = 0; k < 4; ++k) {
        if (counts[k] > formation.classCounts[k]) return false;
    }
    return true;
}

// The movement kind a slot counts under: 1 to 4, 0 and an absent record as 2; above 4 unplaced.
uint8_t FormationKindOf(const GENERATE_CHARA_INFO& slot) {
    // Never 0, because SpawnGroupInFormation indexes its counts with kind - 1. Values above 4 are
    // passed on and the caller has to test for them.
    const CHARA_BASE_INFO* base = FindGenerateCharaBase(slot.charaBaseId);
    const uint8_t kind = base != nullptr ? MovementKind(*base) : 0;
    return kind == 0 ? 2 : kind;
}

int32_t AddLevel(int32_t level, float n) {
    // The floor rounds fractions downwards for both signs: 1.9 adds 1, -0.5 takes 1 away. The sum
    // is not limited here, ApplyLevelToSpawned clamps it.
    return level + varo::TruncToI32(std::floor(n));
}

int32_t ScaleLevel(int32_t level, float factor) {
    // The product loses its fraction: level 15 by 1.5 is 22.5 and gives 22. Clamping is again left
    // to ApplyLevelToSpawned.
    return varo::TruncToI32(static_cast<float>(level) * factor);
}

}  // namespace

void GetSpawnPointPos(uint32_t pointId, float (&position)[4], float (&extra)[4]) {
    const auto* layouts = LoadedGameTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
    const AreaShape* point = layouts != nullptr ? layouts->FindLayoutPosRecord(pointId) : nullptr;
    // A point that is not found, or a table that is not loaded, gives the values of a default
    // AreaShape, so both outputs are written on every path.
    const AreaShape shape = point != nullptr ? *point : AreaShape{};
    const float values[8] = {shape.x, shape.y, shape.z, shape.yaw, shape.a, shape.b, shape.c, 0.0f};
    for (uint32_t i = 0; i < 4; ++i) {
        position[i] = values[i];
        extra[i] = values[4 + i];
    }
}

// ---- Choice

uint8_t EnemyGenerateManager::RollEnemyLevel(int32_t base, int32_t range) {
    // Both ends are kept within 1 to 255: base 10 with range 3 gives 7 to 13, base 2 with range 5
    // gives 1 to 7, base 250 with range 10 gives 240 to 255.
    const int32_t low = base - range > 0 ? base - range : 1;
    const int32_t high = base + range <= 255 ? base + range : 255;
    // Nothing to draw when the ends meet or cross. Range 0 gives the base itself, a negative range
    // ends here too (base 10, range -2: low 12, high 8, result 12), and base 300 with range 10 has
    // low 290 and gives 255.
    if (low >= high) return static_cast<uint8_t>(low > 255 ? 255 : low);
    // The manager's own generator goes before the shared enemy channel, as in the other draws
    // here. With neither, the draw counts as 0, which here means the lowest level.
    varo::IRand* rng = random != nullptr ? random : varo::GetRandomChannel(kEnemyRandomChannel);
    const uint32_t span = static_cast<uint32_t>(high - low + 1);
    return static_cast<uint8_t>(low + static_cast<int32_t>(rng != nullptr ? rng->Rand(span) : 0));
}

uint32_t EnemyGenerateManager::PickEncountId(uint32_t key) {
    const GDSEncountConfig* common = EncountTable(GameDataSlot::EncountConfigCommon);
    // The common table is required even when the map's own table is loaded; 0 tells the caller
    // that no encounter was found.
    if (common == nullptr) return 0;
    GenerateIdBuffer ids(kListCapacity);
    if (!ids.Ok()) return 0;
    // Records of both tables go into one pool, the map's first, and are drawn from alike. The
    // break leaves only the inner loop; once the list is full, the next table's first match is
    // refused as well.
    for (const GDSEncountConfig* table : {EncountTable(GameDataSlot::EncountConfig), common}) {
        for (uint32_t i = 0; table != nullptr && i < table->m_encounts.GetCount(); ++i) {
            const EncountRecord& record = table->m_encounts.Data()[i];
            if (record.group == key && !ids.Push(static_cast<uint32_t>(record.id))) break;
        }
    }
    // No record of the key: nothing to draw from.
    const uint32_t n = ids.Count();
    if (n == 0) return 0;
    varo::IRand* rng = random != nullptr ? random : varo::GetRandomChannel(kEnemyRandomChannel);
    const uint32_t r = rng != nullptr ? rng->Rand(n * 1000 + 1) : 0;
    // The remainder brings the wide draw down to an index: with 3 ids a draw of 7 takes the one at
    // index 1.
    return ids.At(r % n);
}

uint32_t EnemyGenerateManager::PickWeightedEntry(const EncountRecord& record) {
    uint32_t total = 0;
    // Without a member array the total stays 0 and the function returns before the second loop,
    // which therefore needs no null test of its own.
    for (uint32_t i = 0; i < record.memberCount && record.members != nullptr; ++i) total += record.members[i].weight;
    // Weights that add up to 0 give no entry.
    if (total == 0) return record.memberCount;
    varo::IRand* rng = random != nullptr ? random : varo::GetRandomChannel(kEnemyRandomChannel);
    const uint32_t r = (rng != nullptr ? rng->Rand(total * 1000 + 1) : 0) % total;
    uint32_t sum = 0;
    // The first running sum above r wins. Weights 10, 30 and 60 with r = 35 give sums 10 and 40,
    // so index 1. A member of weight 0 does not raise the sum and is never chosen. The member
    // count, one past the last index, stands for no entry.
    for (uint32_t i = 0; i < record.memberCount; ++i) {
        sum += record.members[i].weight;
        if (sum > r) return i;
    }
    return record.memberCount;
}

uint32_t EnemyGenerateManager::PickSpawnPoint(const GENERATE_GROUP_INFO& group) {
    const auto* area = static_cast<const LayoutGroupInfo*>(group.spawnPoints);
    const auto* oneplace = LoadedGameTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
    if (area == nullptr || oneplace == nullptr) return 0;
    GenerateIdBuffer taken(kListCapacity);
    if (!taken.Ok()) return 0;
    // The scan stops once it holds as many points as the group has alive; slots without a spawn
    // point add nothing.
    for (uint32_t i = 0; i < GetGenerateCharaCount() && taken.Count() < group.alive; ++i) {
        const GENERATE_CHARA_INFO& slot = GetGenerateChara(i);
        if (slot.id != 0 && slot.groupId == group.id && slot.spawnPointId != 0) taken.Push(slot.spawnPointId);
    }
    // The area's first point is not offered, hence the minus 1 here and the walk from index 1
    // below. An area of 6 points with 2 alive has 3 free.
    const int32_t free = static_cast<int32_t>(area->count) - 1 - group.alive;
    if (free < 1) return 0;
    varo::IRand* rng = random != nullptr ? random : varo::GetRandomChannel(kEnemyRandomChannel);
    // The draw is narrowed to a byte before the remainder: 300 becomes 44, and with 3 free points
    // r is 44 % 3 = 2.
    const uint32_t r = static_cast<uint8_t>(rng != nullptr ? rng->Rand(1001) : 0) % static_cast<uint32_t>(free);
    uint32_t seen = 0;
    uint32_t last = 0;
    // Only free points count towards r, so r = 2 returns the third free one. If the walk ends
    // sooner, because a point record is absent or more points are held than the alive count says,
    // the last free point is used, or 0 if there was none.
    for (uint32_t i = 1; i < area->count; ++i) {
        const LayoutGroupPoint* point = oneplace->m_groupPoints.At(static_cast<int32_t>(area->first + i));
        if (point == nullptr) break;
        if (taken.Holds(point->id)) continue;
        last = point->id;
        if (seen++ == r) return point->id;
    }
    return last;
}

uint32_t EnemyGenerateManager::PickSummonSpawnPoint(const GENERATE_GROUP_INFO& group, uint32_t areaId,
                                                   bool avoidBattleCharas) {
    // Unlike PickSpawnPoint, the area is looked up by the id given and its first point is offered
    // too.
    const auto* oneplace = LoadedGameTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
    const LayoutGroupInfo* area = oneplace != nullptr ? oneplace->FindLayoutDataRecord(areaId) : nullptr;
    if (area == nullptr) return 0;
    GenerateIdBuffer taken(kListCapacity);
    if (!taken.Ok()) return 0;
    for (uint32_t i = 0; i < GetGenerateCharaCount(); ++i) {
        const GENERATE_CHARA_INFO& slot = GetGenerateChara(i);
        // Only the group's extra slots hold a point here; an ordinary slot of the group does not
        // block one unless battle characters are avoided as well.
        if (slot.id != 0 && slot.groupId == group.id && slot.extra != 0 && slot.spawnPointId != 0)
            taken.Push(slot.spawnPointId);
    }
    // Points held by battle characters are not subtracted, so r can be higher than the number of
    // points that turn out free. The two fallbacks of the walk cover that.
    const int32_t free = static_cast<int32_t>(area->count) - group.extraAlive;
    if (free < 1) return 0;
    varo::IRand* rng = random != nullptr ? random : varo::GetRandomChannel(kEnemyRandomChannel);
    const uint32_t r = static_cast<uint8_t>(rng != nullptr ? rng->Rand(1001) : 0) % static_cast<uint32_t>(free);
    CBattleManager* battle = avoidBattleCharas ? GetBattleManager() : nullptr;
    // Without a battle manager, or when the caller does not ask to avoid battle characters, the
    // pointer is null and no point counts as held.
    const auto heldByBattleChara = [battle](uint32_t id) {
        for (uint32_t i = 0; battle != nullptr && i < kBtlCharaCount; ++i) {
            const BtlCharaWork& chara = battle->m_charas[i];
            if (chara.inUse != 0 && chara.generateOptions.spawnPointId == id) return true;
        }
        return false;
    };
    uint32_t seen = 0;
    uint32_t lastFree = 0;
    uint32_t lastWithinDraw = 0;
    for (uint32_t i = 0; i < area->count; ++i) {
        const LayoutGroupPoint* point = oneplace->m_groupPoints.At(static_cast<int32_t>(area->first + i));
        if (point == nullptr) break;
        // Example with 4 points and r = 2: if battle characters hold the first three, the fourth
        // is the only free one and is returned through lastFree; if they hold all four, the point
        // at index 2 is returned although it is occupied.
        if (i <= r) lastWithinDraw = point->id;
        if (taken.Holds(point->id) || heldByBattleChara(point->id)) continue;
        lastFree = point->id;
        if (seen++ == r) return point->id;
    }
    // Fewer free points than the draw: the last free one; none free: the point the draw reached.
    return lastFree != 0 ? lastFree : lastWithinDraw;
}

bool EnemyGenerateManager::ChooseEnemy(uint32_t slotId) {
    // Every lookup that can fail comes before the first write, so a false return leaves the fields
    // of the slot and its group as they were.
    GENERATE_CHARA_INFO* slot = FindChara(slotId);
    if (slot == nullptr) return false;
    const EnemyPlacementRecord* record = nullptr;
    const EnemyPlacementParam* entry = FindPlacementEntry(*slot, &record);
    if (entry == nullptr) return false;
    uint32_t encountId = EntryEncountId(*entry);
    // Only the low byte of the record's key takes part: 0x0105 is looked up as group 5. The record
    // is set here because the entry was found.
    if (encountId == 0) encountId = PickEncountId(static_cast<uint16_t>(EncountKey(*record)) & 0xFFu);
    const EncountRecord* encount = nullptr;
    for (GameDataSlot tableSlot : {GameDataSlot::EncountConfig, GameDataSlot::EncountConfigCommon}) {
        const GDSEncountConfig* table = EncountTable(tableSlot);
        if (encount == nullptr && table != nullptr) encount = table->FindEncount(encountId);
    }
    if (encount == nullptr) return false;
    // A draw without an entry shows up as a null member, which makes the parameter record null and
    // ends the choice below.
    const uint32_t index = PickWeightedEntry(*encount);
    const EncountMember* member = GDSEncountConfig::GetMember(encount, index);
    const auto* params = LoadedGameTable<GDSCharaParam>(GameDataSlot::CharaParam);
    const CHARA_PARAM_INFO* param =
        member != nullptr && params != nullptr ? params->FindById(static_cast<uint32_t>(member->charaParamId)) : nullptr;
    if (param == nullptr) return false;

    float position[4] = {};
    float extra[4] = {};
    uint32_t spawnPointId = 0;
    GENERATE_GROUP_INFO* group = FindEncounter(slot->groupId);
    // On a random dungeon floor the place comes from the floor's own enemy entry and the spawn
    // point id stays 0. Without a matching entry the position stays all zero.
    if (GetRandomDungeonFloor() != nullptr) {
        if (const FloorObjectEntry* floorEntry = FindFloorEnemyOfPlacement(slot->placementId)) {
            for (uint32_t i = 0; i < 4; ++i) position[i] = floorEntry->position[i];
        }
        extra[0] = 2.0f;
    } else {
        // A point named by the entry is taken as it is, without asking whether another enemy
        // stands there; only 0 leads to a pick among the group's free points.
        spawnPointId = EntrySpawnPointId(*entry);
        if (spawnPointId == 0 && group != nullptr) spawnPointId = PickSpawnPoint(*group);
        GetSpawnPointPos(spawnPointId, position, extra);
    }
    // The roll never gives 0: the lowest level is 1.
    const uint8_t level = RollEnemyLevel(member->level, static_cast<int8_t>(member->spread));

    // SpawnGroupInFormation reads a non-zero encounter id as a slot that has already been chosen
    // and does not draw for it again.
    slot->encountId = encountId;
    slot->charaParamId = param->paramId;
    slot->charaBaseId = param->charaBaseId;
    slot->level = level;
    slot->spawnPointId = spawnPointId;
    for (uint32_t i = 0; i < 4; ++i) {
        slot->position[i] = position[i];
        slot->spawnExtra[i] = extra[i];
    }
    slot->entryValue = EntryValue(*entry);
    // These values belong to the whole group, so the slot chosen last decides them when its
    // members come from different encounters.
    if (group != nullptr) {
        group->encountValue = EncountValue(*encount);
        group->encountOption = EncountOption(*encount);
        group->guardian = Guardian(*encount);
        group->victoryTelopType = VictoryTelop(*encount);
        group->victoryMusicType = VictoryMusic(*encount);
        group->lockOnMode = LockOnMode(*encount);
    }
    return true;
}

uint32_t EnemyGenerateManager::GetSpawnModelId(const GENERATE_GROUP_INFO* group, const GENERATE_CHARA_INFO& slot,
                                               bool* sea) {
    // A symbol group at sea shows one shared model whatever enemy was drawn; any other slot uses
    // its character base id. The sea output is optional.
    const bool seaSymbol = group != nullptr && group->kind == kGenerateGroupSymbol && group->seaGroup != 0;
    if (sea != nullptr) *sea = seaSymbol;
    static const uint32_t kSeaSymbolModel = varo::CalcNameHash("ce01450");
    return seaSymbol ? kSeaSymbolModel : slot.charaBaseId;
}

// ---- Formation

bool EnemyGenerateManager::SpawnGroupInFormation(uint32_t groupId, const float (&base)[4]) {
    // The base is x, y, z and yaw. The steps are: find or create the group, list the slots that
    // take part, find a formation that holds them, dropping slots until one does, then spawn kind
    // by kind. False does not always mean that nothing was spawned, see the single-enemy case
    // below.
    GENERATE_GROUP_INFO* group = FindEncounter(groupId);
    if (group == nullptr) {
        const EnemyPlacementRecord* record = FindPlacementRecord(groupId);
        group = record != nullptr ? CreateGroupFromPlacement(*record, kGenerateGroupFormation, 0) : nullptr;
        if (group == nullptr) return false;
    }
    group->kind = kGenerateGroupFormation;
    for (AreaShape* area : {&group->areaA, &group->areaB}) area->x = area->y = area->z = 0.0f;
    uint8_t sizeClass = 3;
    if (group->seaGroup != 0) {
        group->fixedTerritory = 1;
        sizeClass = 1;
    }
    static const uint32_t kOwnSizeGroup = varo::CalcNameHash("grp_qsb207_boss_01");
    // This one group keeps its own size class if it has one, even over the value for sea groups.
    if (group->id == kOwnSizeGroup && group->sizeClass != 0) sizeClass = group->sizeClass;
    SetGroupSizeClass(group->areaB, group->areaA, sizeClass);

    // The slots that take part, in list order, at most max alive of them.
    GenerateIdBuffer listed(kListCapacity);
    if (!listed.Ok()) return false;
    uint32_t counts[4] = {};
    for (uint32_t i = 0; i < GetGenerateCharaCount(); ++i) {
        // A max alive of 0 lists nobody and ends in the false return below, by which time the
        // group has already become a formation group with reset areas.
        if (static_cast<int32_t>(listed.Count()) >= group->maxAlive) break;
        GENERATE_CHARA_INFO& slot = GetGenerateChara(i);
        if (slot.id == 0 || slot.groupId != groupId) continue;
        // A slot that has already spawned takes part again without being asked whether it can
        // spawn.
        if (slot.state != kGenerateSpawned && !CanSpawn(slot, *group)) continue;
        // The choice has to come before the kind is counted, because it sets the character base id
        // from which FormationKindOf reads the kind.
        if (slot.encountId == 0) ChooseEnemy(slot.id);
        listed.Push(slot.id);
        const uint8_t kind = FormationKindOf(slot);
        // A slot of a kind above 4 stays in the list and uses up a place of max alive, but the
        // placing loop runs over kinds 1 to 4 and passes it by.
        if (kind <= 4) ++counts[kind - 1];
    }
    if (listed.Count() == 0) return false;

    const auto* formations = LoadedGameTable<GDSEncountPlacementConfig>(GameDataSlot::EncountPlacementConfig);
    auto findFormation = [&]() -> const EncountPlacementRecord* {
        // The group's own formation is preferred, otherwise the first in table order that fits.
        // The counts are captured by reference, so each call after a drop sees the lowered
        // numbers.
        const auto* own = static_cast<const EncountPlacementRecord*>(group->formation);
        if (own != nullptr && FormationFits(*own, counts)) return own;
        for (uint32_t i = 0; formations != nullptr && i < formations->m_configs.GetCount(); ++i) {
            if (FormationFits(formations->m_configs.Data()[i], counts)) return &formations->m_configs.Data()[i];
        }
        return nullptr;
    };
    const EncountPlacementRecord* formation = findFormation();
    uint32_t used = listed.Count();
    // Slots leave from the end of the list until the rest fits: three of kind 1 with room for two
    // at most drop one slot, and the quota falls by 1.
    while (formation == nullptr && used > 0) {
        // The last slot leaves the battle and the group spawns one fewer.
        GENERATE_CHARA_INFO* dropped = FindChara(listed.At(--used));
        if (dropped != nullptr) {
            const uint8_t kind = FormationKindOf(*dropped);
            if (kind <= 4) --counts[kind - 1];
            // Only the three ids survive; all other fields go back to the defaults of a new
            // record.
            GENERATE_CHARA_INFO fresh;
            fresh.id = dropped->id;
            fresh.groupId = dropped->groupId;
            fresh.placementId = dropped->placementId;
            *dropped = fresh;
        }
        --group->quota;
        if (used > 0) formation = findFormation();
    }
    CScnGameWorld* world = GetScnGameWorld();
    CMapObjectManager* objects = world != nullptr ? &world->GetMapObjects() : nullptr;
    // Not even one slot fitted. The first listed slot is spawned alone exactly at the base, the
    // quota becomes 1, and the caller still gets false.
    if (formation == nullptr) {
        group->quota = 1;
        GENERATE_CHARA_INFO* first = FindChara(listed.At(0));
        if (first == nullptr) return false;
        for (uint32_t i = 0; i < 4; ++i) first->position[i] = base[i];
        const uint32_t handle = SpawnChara(first->id);
        MarkCharaSpawned(first->id, handle);
        if (objects != nullptr && handle != 0) objects->UnloadMapObject(handle);
        return false;
    }

    const auto* layouts = LoadedGameTable<GDSLayoutConfig>(GameDataSlot::EncountLayout);
    const float c = std::cos(base[3]);
    const float s = std::sin(base[3]);
    for (uint8_t kind = 1; kind <= 4; ++kind) {
        // The places of this kind, in order or shuffled.
        const uint32_t n = counts[kind - 1];
        uint8_t places[256] = {};
        bool taken[256] = {};
        varo::IRand* rng = random != nullptr ? random : varo::GetRandomChannel(kEnemyRandomChannel);
        for (uint32_t j = 0; j < n && j < 256; ++j) {
            // k says which of the places still free is taken: 1 is the lowest, so without the flag
            // the places stay in order. With it, 3 slots and draws of 1 and 1 give places 1, 2 and
            // 0; the last slot has no choice left and needs no draw.
            uint32_t k = 1;
            if (formation->flag != 0 && n - j > 1) k = (rng != nullptr ? rng->Rand(n - j) : 0) + 1;
            for (uint32_t p = 0; p < n; ++p) {
                // The order of the two tests matters: k is lowered only for a free place, so taken
                // ones are not counted.
                if (taken[p] || --k != 0) continue;
                taken[p] = true;
                places[j] = static_cast<uint8_t>(p);
                break;
            }
        }
        uint32_t j = 0;
        // Only the slots that were kept are walked. The counts were made with the same kind
        // function, so j stays within the places filled above.
        for (uint32_t i = 0; i < used; ++i) {
            GENERATE_CHARA_INFO* slot = FindChara(listed.At(i));
            if (slot == nullptr || FormationKindOf(*slot) != kind) continue;
            const uint32_t place = places[j++];
            // The place-th formation entry of this kind and its layout; a missing one leaves the
            // slot unplaced.
            const EncountSlotRecord* entry = nullptr;
            // Places are numbered within their kind: among entries of kinds 1, 2, 2, place 1 of
            // kind 2 is the entry at index 2.
            for (uint32_t e = 0, seen = 0; e < formation->slotCount; ++e) {
                const EncountSlotRecord* candidate = formations != nullptr ? formations->GetSlot(*formation, e) : nullptr;
                if (candidate == nullptr) break;
                if (candidate->slotClass != kind) continue;
                if (seen++ == place) {
                    entry = candidate;
                    break;
                }
            }
            const LayoutPoint* offset =
                entry != nullptr && entry->slotId != 0 && layouts != nullptr
                    ? layouts->FindLayoutRecord(static_cast<uint32_t>(entry->slotId))
                    : nullptr;
            if (offset == nullptr) continue;
            // The layout offset is turned by the base's yaw and then added. At yaw 0 it is added
            // unchanged; at a quarter turn (c = 0, s = 1) an offset of z = 2 becomes x + 2, and x
            // = 1 becomes z - 1. Height is not affected.
            slot->position[0] = base[0] + offset->x * c + offset->z * s;
            slot->position[1] = base[1] + offset->y;
            slot->position[2] = base[2] - offset->x * s + offset->z * c;
            slot->position[3] = base[3] + offset->yaw;
            // SpawnChara is given only the slot id, so the position has to be in the slot before
            // the call.
            const uint32_t handle = SpawnChara(slot->id);
            MarkCharaSpawned(slot->id, handle);
            // Its model is asked for: a build under way or done is let go first, a fresh object
            // (nothing built) is registered all the same, or it would never get a model.
            if (objects != nullptr && handle != 0 && objects->FindMapObjectByHandle(handle) != nullptr) {
                objects->UnloadMapObject(handle);
            }
        }
    }
    // Also true when some slots were left unplaced for want of an entry or layout.
    return true;
}

// ---- Levels

void EnemyGenerateManager::ApplyLevelToSpawned(LevelFunction f, float x) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    if (f == nullptr || table == nullptr) return;
    for (uint32_t i = 0; i < GetGenerateCharaCount(); ++i) {
        GENERATE_CHARA_INFO& slot = GetGenerateChara(i);
        // Slots without a live battle character or its data are passed over and keep their level.
        BtlCharaWork* chara = LiveBattleChara(slot);
        BtlCharaData* data = chara != nullptr ? table->GetBtlCharaData(chara->dataHandle) : nullptr;
        if (data == nullptr) continue;
        // The new level is worked out from the slot's level and stored back there, so calls build
        // on each other: 10 plus 5 gives 15, and scaling by 2 afterwards gives 30.
        int32_t level = f(slot.level, x);
        // The clamp must come before the casts to a byte: 300 becomes 255 and -4 becomes 1, where
        // a bare cast would wrap.
        level = level < 1 ? 1 : level > 255 ? 255 : level;
        // Both values are read before the level changes, since the HP correction below needs the
        // maximum from before the change.
        const uint32_t oldMax = data->maxHp;
        const uint32_t oldHp = data->curHp;
        // A character with a status slot changes level through the table; for one without, the
        // level is written first and its data then set up again from the parameters.
        if (data->statusSlotId != 0) {
            table->SetBtlCharaLevel(chara->dataHandle, static_cast<uint8_t>(level));
        } else {
            data->level = static_cast<uint8_t>(level);
            table->SetupBtlCharaDataFromParam(chara->dataHandle);
        }
        slot.level = static_cast<uint8_t>(level);
        // A rise brings the HP up by the maximum's rise; a fall keeps the HP within the new maximum.
        const uint32_t newMax = data->maxHp;
        // Example: 80 of 100 with a new maximum of 150 becomes 130; with a new maximum of 60 it
        // becomes 60.
        uint32_t hp = oldHp;
        if (newMax > oldMax) hp = oldHp + (newMax - oldMax);
        if (hp > newMax) hp = newMax;
        table->SetBtlCharaHp(chara->dataHandle, hp);
        // Its panel shows the new level and the HP at the new maximum.
        const float rate = data->maxHp != 0 ? static_cast<float>(data->curHp) / static_cast<float>(data->maxHp) : 0.0f;
        UpdateHpGauge(rate, rate, chara->inUse);
        RefreshCharaLevel(static_cast<uint32_t>(level), chara->inUse);
    }
}

void EnemyGenerateManager::AddLevelToSpawned(float n) {
    // A negative n lowers the levels, down to 1 at the least.
    ApplyLevelToSpawned(&AddLevel, n);
}

void EnemyGenerateManager::ScaleLevelOfSpawned(float factor) {
    // A negative factor changes nothing. A factor of 0 is accepted and brings every live enemy to
    // level 1 through the clamp.
    if (factor < 0.0f) return;
    ApplyLevelToSpawned(&ScaleLevel, factor);
}

}  // namespace vesk
