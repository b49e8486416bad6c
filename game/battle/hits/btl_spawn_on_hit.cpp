// Spawning from hits: the count, level, character and placement rules, and the hand-over to the
// enemy generate manager. A spawn is a new slot of the spawner's generate group, counted as an
// extra of that group and removed when defeated; the spawner's child count grows with each.
#include "game/battle/hits/btl_spawn_on_hit.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/runtime/random_channels.h"
#include "engine/object/object.h"
#include "engine/physics/ray_query.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/data/maps/map_config.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/model/model_controller.h"

namespace vesk {
namespace btl_spawn_on_hit_detail {

// The three lookups every spawn goes through: findEntry in SpawnOnHitOfEntry, findList and charaAt
// in ChooseSpawnChara. Each is tested for null before its call, so a source may leave one out and
// spawns that need it are not made. Constant initialisation makes the play data functions
// available before dynamic initialisers run.
constinit BtlSpawnTableSource g_spawnSource{&FindPlayDataSpawnEntry, &FindPlayDataSpawnList, &PlayDataSpawnCharaAt};
// Makes every spawned slot id distinct, also for spawners that come and go.
uint32_t g_spawnSerial = 0;

// The ground the region placements drop onto.
constexpr uint32_t kSpawnGroundFilter = 0x101;

// Uniform integer in [0, n); 0 without the channel.
uint32_t SpawnRand(uint32_t n) {
    varo::IRand* random = varo::GetRandomChannel(0);
    return random != nullptr && n > 0 ? random->Rand(n) : 0u;
}
// Without the channel each draw is the midpoint 0.5, so placements become fixed instead of
// failing: kind 2 with its default distances 1.5 and 3.0 then lands at 2.25.
float SpawnRandUnit() {
    varo::IRand* random = varo::GetRandomChannel(0);
    return random != nullptr ? random->RandFloat() : 0.5f;
}

// A parameter as a float; false when it is absent (an expression we cannot evaluate).
bool SpawnParamFloat(const BTL_SPAWN_PARAM& p, float& out) {
    // Type 5 marks an absent value and leaves `out` untouched, which the offsets of placement
    // kinds 3 and 4 rely on: they start at 0 and stay there.
    if (p.type == 5) return false;
    if (p.type == 2) {
        std::memcpy(&out, &p.value, sizeof out);
        return std::isfinite(out);
    }
    // Going through int32_t keeps negative offsets: 0xFFFFFFFF becomes -1.0, not 4294967295.0.
    out = static_cast<float>(static_cast<int32_t>(p.value));
    return true;
}

// A parameter as an integer (a float truncated); `fallback` when it is absent.
uint32_t SpawnParamId(const BTL_SPAWN_PARAM& p, uint32_t fallback) {
    if (p.type == 5) return fallback;
    // Integers come back with all 32 bits unchanged, unlike in SpawnParamFloat, which reads them
    // as signed.
    if (p.type != 2) return p.value;
    float v = 0.0f;
    std::memcpy(&v, &p.value, sizeof v);
    // The range is tested before the cast because converting a float that does not fit a uint32_t
    // is undefined behaviour. 7.9 gives 7; -1.0 or a NaN gives the fallback.
    return std::isfinite(v) && v >= 0.0f && v < 4294967296.0f ? static_cast<uint32_t>(v) : fallback;
}

// Only a value above 0 counts, so a radius or distance given as 0 or below also takes the
// fallback.
float SpawnParamOr(const BTL_SPAWN_PARAM& p, float fallback) {
    float v = 0.0f;
    return SpawnParamFloat(p, v) && v > 0.0f ? v : fallback;
}

// The pointer leads into the generator's own records, which may move when a slot is added. Fetch
// it again for each spawn and do not hold it across AddGenerateChara.
GENERATE_CHARA_INFO* SpawnerRecord(const BtlCharaWork& spawner) {
    EnemyGenerateManager* generator = GetEnemyGenerateManager();
    return generator != nullptr && spawner.generateId != 0 ? generator->FindChara(spawner.generateId) : nullptr;
}

const BtlCharaData* SpawnerData(const BtlCharaWork& spawner) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    return table != nullptr ? table->GetBtlCharaData(spawner.dataHandle) : nullptr;
}

// The spawner's place: its model's when it has one, else its field object's.
bool SpawnerPlace(varo::CObject* model, const BtlCharaWork& spawner, float (&position)[3], float& yaw) {
    if (model != nullptr) {
        const varo::TMatrix34& m = model->GetWorldMatrix();
        position[0] = m.m[0][3], position[1] = m.m[1][3], position[2] = m.m[2][3];
        // The yaw comes from the matrix's third column, the direction of the local z axis: 0 faces
        // +z and a quarter turn faces +x. PlaceSpawn's sine for x and cosine for z follow the same
        // convention.
        yaw = std::atan2(m.m[0][2], m.m[2][2]);
        return true;
    }
    const MapObject* object = GetBtlCharaMapObject(spawner);
    if (object == nullptr) return false;
    position[0] = object->position.x, position[1] = object->position.y, position[2] = object->position.z;
    yaw = object->rotation.y;
    return true;
}

// A null result is a normal case: SpawnerPlace then falls back to the field object's position and
// yaw.
varo::CObject* SpawnerModel(const BtlCharaWork& spawner) {
    const MapObject* object = GetBtlCharaMapObject(spawner);
    return object != nullptr && object->HasModel() ? GetModelObject(object->model) : nullptr;
}

// The highest ground under (x, z) between `top` and 10 below it.
bool SpawnDropOntoGround(float x, float top, float z, float& y) {
    const uint32_t filter[4] = {kSpawnGroundFilter, 0, 0, 0};
    varo::RAY_QUERY_INFO down;
    varo::InitRaycastQuery(down, varo::TVector4(x, top, z, 1.0f), varo::TVector4(0.0f, -1.0f, 0.0f, 0.0f), 10.0f,
                           filter, varo::kRayOutDistance | varo::kRayOutPosition, 0.0f);
    // With a single hit the search could not compare surfaces; collecting several lets the loop
    // below pick the highest.
    down.queryFlags |= varo::kRayQueryMultipleHits;
    varo::RAY_HIT_RESULT hits[varo::kRayQueryMaxResults];
    for (varo::RAY_HIT_RESULT& h : hits) varo::InitHitResult(h);
    uint32_t count = varo::RaycastQuery(down, hits, varo::kRayQueryMaxResults);
    // The count bounds the walk over a fixed array, so it is held to the array's size.
    if (count > varo::kRayQueryMaxResults) count = varo::kRayQueryMaxResults;
    bool found = false;
    for (uint32_t i = 0; i < count; ++i) {
        // The first hit is taken whatever `y` held before, later ones only when higher: hits at
        // 1.2, 3.0 and 0.4 give 3.0. Without a hit `y` keeps the caller's value.
        if (!found || hits[i].position.y > y) y = hits[i].position.y;
        found = true;
    }
    return found;
}

}  // namespace btl_spawn_on_hit_detail

using namespace btl_spawn_on_hit_detail;

// Replaces all three lookups at once and hands back the old set by value, so a caller can restore
// it with a second call.
BtlSpawnTableSource SetBtlSpawnTableSource(const BtlSpawnTableSource& source) {
    const BtlSpawnTableSource previous = g_spawnSource;
    g_spawnSource = source;
    return previous;
}

const BtlSpawnTableSource& GetBtlSpawnTableSource() {
    return g_spawnSource;
}

// How many spawns one hit asks for; the limits are tested later, per spawn, in SpawnOnHit. With a
// value of 5 and 2 children already made, kind 2 gives 5, kind 3 gives 3, kind 4 draws 1 to 5 and
// kind 5 draws 1 to 3. A spawner without a record counts as having no children.
uint32_t CountSpawnOnHit(CBattleManager& manager, const BTL_SPAWN_RULE& rule, uint32_t spawner) {
    if (GetEnemyGenerateManager() == nullptr) return 0;
    const BtlCharaWork* work = manager.GetChara(spawner);
    const GENERATE_CHARA_INFO* record = work != nullptr ? SpawnerRecord(*work) : nullptr;
    const uint32_t children = record != nullptr ? record->spawnChildren : 0u;
    switch (rule.kind) {
        case 2:
            return rule.value;
        case 3:
            // Comparing first keeps the unsigned subtraction from wrapping to a huge count once
            // the children exceed the value.
            return rule.value > children ? rule.value - children : 0u;
        case 4:
            return rule.value > 1 ? 1 + SpawnRand(rule.value) : 0u;
        case 5: {
            const uint32_t remaining = rule.value > children ? rule.value - children : 0u;
            return remaining > 1 ? 1 + SpawnRand(remaining) : remaining;
        }
        default:  // 1 and unknown kinds: none
            return 0;
    }
}

// The result is at least 1 for every kind, and unknown kinds keep the base level. From base 10
// with a value of 3, kind 2 draws 7 to 9, kind 3 gives 3 and kind 4 gives 7.
uint8_t GetSpawnLevel(const BtlCharaWork&, const BTL_SPAWN_RULE& rule, uint8_t baseLevel) {
    int32_t level = baseLevel;
    switch (rule.kind) {
        case 2:
            if (rule.value > 0) {
                const int32_t draw = 1 + static_cast<int32_t>(SpawnRand(rule.value));
                // A draw that would bring the level to 0 or below keeps the base level instead.
                level = draw >= baseLevel ? baseLevel : baseLevel - draw;
            }
            break;
        case 3:
            // Capped before the final cast to a byte, which would otherwise turn 256 into 0.
            level = static_cast<int32_t>(rule.value > 255 ? 255u : rule.value);
            break;
        case 4:
            level = rule.value >= baseLevel ? 1 : baseLevel - static_cast<int32_t>(rule.value);
            break;
        default:
            break;
    }
    return static_cast<uint8_t>(level < 1 ? 1 : level);
}

// `ok` is set only after an entry was found, so callers must test it before using the character.
// An empty list, a mode other than 1 or 2 and an entry outside the table all end without a choice.
SPAWN_CHARA_CHOICE ChooseSpawnChara(uint32_t listId, uint32_t mode, const BtlCharaWork& spawner) {
    SPAWN_CHARA_CHOICE choice;
    const BTL_SPAWN_CHARA_LIST* list = g_spawnSource.findList != nullptr ? g_spawnSource.findList(listId) : nullptr;
    if (list == nullptr || list->count == 0 || g_spawnSource.charaAt == nullptr) return choice;
    uint32_t pick = 0;
    if (mode == 1) {
        pick = SpawnRand(list->count);
    } else if (mode == 2) {
        // Three weight patterns in steps of 100 / count: at full HP the first entries weigh most,
        // below 70 % the last ones, in between all weigh the same.
        const BtlCharaData* data = SpawnerData(spawner);
        // Missing data or a maximum of 0 counts as full HP, which also avoids a division by zero.
        const float rate = data != nullptr && data->maxHp != 0 ? float(data->curHp) / float(data->maxHp) : 1.0f;
        // Lists of more than 100 entries would get a step of 0 and with it a total weight of 0,
        // hence the minimum of 1.
        const uint32_t step = 100 / list->count > 0 ? 100 / list->count : 1;
        uint32_t weights[32] = {};
        // The weighted mode considers only the first 32 entries, the size of the weight array;
        // mode 1 draws from the whole list.
        const uint32_t n = list->count < 32 ? list->count : 32;
        uint32_t total = 0;
        for (uint32_t i = 0; i < n; ++i) {
            weights[i] = rate >= 1.0f ? step * (n - i) : rate >= 0.7f ? step : step * (i + 1);
            total += weights[i];
        }
        uint32_t draw = SpawnRand(total);
        // Walks the weights until the draw falls inside one. Four entries at full HP weigh 100,
        // 75, 50 and 25; a draw of 120 passes the first, leaves 20 and picks entry 1. The bound on
        // `pick` keeps it on the last entry at most.
        for (pick = 0; pick + 1 < n && draw >= weights[pick]; ++pick) draw -= weights[pick];
    } else {
        return choice;
    }
    // `offset` is where this list begins in the character table shared by the lists, so the pick
    // is relative to it.
    const BTL_SPAWN_CHARA* chara = g_spawnSource.charaAt(list->offset + pick);
    if (chara == nullptr) {
        varo::ReportBadData(varo::DataPlace{"battle spawn chara list"}, "list %u entry %u is outside the table", listId,
                            list->offset + pick);
        return choice;
    }
    choice.chara = *chara;
    choice.ok = true;
    return choice;
}

// Starts from the spawner's position and yaw and lets the entry's kind move them. `placed` is set
// only at the end, so each early return means that no place was found and SpawnOnHit gives up this
// spawn.
SPAWN_PLACE PlaceSpawn(const BTL_SPAWN_ENTRY& entry, varo::CObject* model, const BtlCharaWork& spawner, uint32_t) {
    SPAWN_PLACE place;
    float at[3] = {};
    float yaw = 0.0f;
    if (!SpawnerPlace(model, spawner, at, yaw)) return place;
    const float c = std::cos(yaw), s = std::sin(yaw);
    switch (entry.placeKind) {
        case 1:
            break;
        case 2: {
            const float maxDistance = SpawnParamOr(entry.placeParams[0], 3.0f);
            const float minDistance = SpawnParamOr(entry.placeParams[1], 1.5f);
            float dx = SpawnRandUnit() - 0.5f, dz = SpawnRandUnit() - 0.5f;
            varo::NormalizePlanarOrForward(dx, dz);
            // A point in the ring between the two distances, at the spawner's own height: unlike
            // kinds 7 and 8 it is not dropped onto the ground.
            const float distance = minDistance + (maxDistance - minDistance) * SpawnRandUnit();
            at[0] += dx * distance;
            at[2] += dz * distance;
            break;
        }
        case 3:
        case 4: {
            // Kind 3 offsets in the spawner's own frame, kind 4 along the world axes.
            float o[3] = {};
            for (uint32_t i = 0; i < 3; ++i) SpawnParamFloat(entry.placeParams[i], o[i]);
            if (entry.placeKind == 3) {
                // Turns the offset by the spawner's yaw. At a quarter turn (c = 0, s = 1) an
                // offset of 2 along local z moves the spawn by 2 along world x.
                at[0] += c * o[0] + s * o[2];
                at[2] += -s * o[0] + c * o[2];
            } else {
                at[0] += o[0];
                at[2] += o[2];
            }
            at[1] += o[1];
            break;
        }
        case 7:
        case 8: {
            // A point of the region around the spawner (parameter 1 its radius, default 3.0),
            // dropped onto the ground; kind 8 keeps to the region's rim.
            const float radius = SpawnParamOr(entry.placeParams[0], 3.0f);
            const float angle = SpawnRandUnit() * 6.2831855f;
            // The square root spreads points evenly over the disc's area: a draw of 0.25 gives
            // half the radius, and the inner half-radius disc holds a quarter of the area. Without
            // it spawns would crowd the centre.
            const float distance = entry.placeKind == 8 ? radius : radius * std::sqrt(SpawnRandUnit());
            const float x = at[0] + std::sin(angle) * distance, z = at[2] + std::cos(angle) * distance;
            float y = 0.0f;
            // The ray starts 5 above the spawner and is 10 long, so ground from 5 above to 5 below
            // its height is found. Over a gap the spawn is given up.
            if (!SpawnDropOntoGround(x, at[1] + 5.0f, z, y)) return place;
            at[0] = x, at[1] = y, at[2] = z;
            break;
        }
        case 6:
        case 9:
        case 10: {
            // A free point of the spawner group's map placement: the area of parameter 1, or the
            // group's own area; kinds 9 and 10 also keep off the points battle characters hold.
            EnemyGenerateManager* generator = GetEnemyGenerateManager();
            const GENERATE_CHARA_INFO* record = SpawnerRecord(spawner);
            const GENERATE_GROUP_INFO* group = generator != nullptr && record != nullptr
                                                   ? generator->FindEncounter(record->groupId)
                                                   : nullptr;
            // These kinds need a spawner that the generate manager knows, with a group that can
            // still be found.
            if (group == nullptr) return place;
            const auto* ownArea = static_cast<const LayoutGroupInfo*>(group->spawnPoints);
            const uint32_t areaId = SpawnParamId(entry.placeParams[0], 0);
            const uint32_t point = generator->PickSummonSpawnPoint(
                *group, areaId != 0 ? areaId : ownArea != nullptr ? ownArea->id : 0, entry.placeKind != 6);
            if (point == 0) return place;
            float pointPosition[4] = {};
            float extra[4] = {};
            GetSpawnPointPos(point, pointPosition, extra);
            at[0] = pointPosition[0], at[1] = pointPosition[1], at[2] = pointPosition[2];
            // The point's fourth component is its facing, which replaces the spawner's yaw.
            yaw = pointPosition[3];
            place.spawnPoint = point;
            break;
        }
        default:  // a named battle point of the spawner (kind 5) is not reachable here
            return place;
    }
    place.position[0] = at[0], place.position[1] = at[1], place.position[2] = at[2];
    place.yaw = yaw;
    place.placed = true;
    return place;
}

// Fills everything but the spawn point, which the caller adds afterwards. On false `out` is
// already partly filled and must not be submitted.
bool MakeSpawnRequest(const BTL_SPAWN_ENTRY& entry, const BtlCharaWork& spawner, const GENERATE_CHARA_INFO& record,
                      const float (&position)[3], float yaw, uint8_t group, uint8_t index, GENERATE_SPAWN_REQ& out) {
    out = GENERATE_SPAWN_REQ{};
    const GENERATE_GROUP_INFO* groupInfo = nullptr;
    if (EnemyGenerateManager* generator = GetEnemyGenerateManager()) groupInfo = generator->FindEncounter(record.groupId);
    out.kind = groupInfo != nullptr ? groupInfo->kind : kGenerateGroupField;
    // Without a character list the spawn is the same character as its spawner; a list replaces
    // both ids together.
    out.charaParamId = record.charaParamId;
    out.charaBaseId = record.charaBaseId;
    if (entry.charaListId != 0) {
        const SPAWN_CHARA_CHOICE choice = ChooseSpawnChara(entry.charaListId, entry.charaMode, spawner);
        if (!choice.ok) return false;
        out.charaParamId = choice.chara.charaParamId;
        out.charaBaseId = choice.chara.charaBaseId;
    }
    const BtlCharaData* data = SpawnerData(spawner);
    // The level in the battle data takes precedence; the generate record's serves only when there
    // is no such data.
    const uint8_t base = data != nullptr ? data->level : record.level;
    out.level = GetSpawnLevel(spawner, entry.level, base);
    out.group = group;
    out.index = index;
    for (uint32_t i = 0; i < 3; ++i) out.position[i] = position[i];
    out.yaw = yaw;
    for (uint32_t i = 0; i < 4; ++i) out.placement[i] = record.spawnExtra[i];
    return true;
}

// Adds a slot to the spawner's group, fills it and spawns it; returns the new slot id, or 0 with
// no slot left behind.
uint32_t SubmitSpawnRequest(EnemyGenerateManager& generator, GENERATE_CHARA_INFO& record,
                            const GENERATE_SPAWN_REQ& request) {
    char name[40];
    // The serial separates spawns that share a spawner and index, as repeated hits produce. Even
    // with ten-digit numbers the name takes 36 characters and fits the buffer.
    std::snprintf(name, sizeof name, "spawn_%08x_%u_%u", record.id, static_cast<unsigned>(request.index),
                  static_cast<unsigned>(++g_spawnSerial));
    const uint32_t slotId = varo::CalcNameHash(name);
    // Saved before the slot is added, since adding may move the records and leave `record`
    // dangling. Nothing below AddGenerateChara may read `record`.
    const uint32_t parentId = record.id;
    GENERATE_CHARA_INFO* slot = generator.AddGenerateChara(slotId, record.groupId);
    if (slot == nullptr) return 0;
    slot->charaParamId = request.charaParamId;
    slot->charaBaseId = request.charaBaseId;
    slot->level = request.level;
    slot->spawnBytes[0] = request.group;
    slot->spawnBytes[1] = request.index;
    for (uint32_t i = 0; i < 3; ++i) slot->position[i] = request.position[i];
    slot->position[3] = request.yaw;
    for (uint32_t i = 0; i < 4; ++i) slot->spawnExtra[i] = request.placement[i];
    slot->spawnPointId = request.spawnPoint;
    slot->extra = 1;
    slot->removeWhenDefeated = 1;
    slot->spawnEngaged = 1;  // born into the fight its spawner is in
    slot->spawnParent = parentId;
    // SpawnChara receives only the slot id, so the slot's fields have to be filled in before this
    // call.
    const uint32_t object = generator.SpawnChara(slotId);
    if (object == 0) {
        // Frees the slot again, so a failed spawn leaves no empty member in the group and does not
        // raise the child count.
        generator.FreeGenerateChara(slotId);
        return 0;
    }
    generator.MarkCharaSpawned(slotId, object);
    // The list may have moved records while adding: find the spawner again.
    if (GENERATE_CHARA_INFO* parent = generator.FindChara(parentId)) {
        // Raised only once the spawn has succeeded, because CountSpawnOnHit and the group limit in
        // SpawnOnHit read this count. It stops at 255.
        if (parent->spawnChildren < 255) ++parent->spawnChildren;
    }
    return slotId;
}

// Makes one spawn, or returns false with nothing submitted. The battle-wide limit, the enemy group
// limit and the dead or dying test come first, so they also hold for entries with their own
// callback.
bool SpawnOnHit(CBattleManager& manager, BtlCharaWork& spawner, varo::CObject* model, const BTL_SPAWN_ENTRY& entry,
                uint32_t attacker, uint32_t index, uint32_t total) {
    EnemyGenerateManager* generator = GetEnemyGenerateManager();
    if (generator == nullptr || manager.m_partyCount + manager.m_enemyCount >= kSpawnBattleCharaLimit) return false;
    GENERATE_CHARA_INFO* record = SpawnerRecord(spawner);
    if ((spawner.sideFlags & kBtlSideEnemyMask) != 0) {
        if (record == nullptr) return false;
        // The children spawned so far are counted live, so the new one adds one member.
        if (uint32_t{record->spawnGroupSize} + 1 + record->spawnChildren + 1 > kSpawnGroupLimit) return false;
    }
    if (spawner.dead != 0 || spawner.dying != 0) return false;
    if (entry.placeCallback != nullptr) {
        // The callback replaces the placement, request and submit steps below, and its answer is
        // returned unchanged. It can be reached without a generate record when the spawner is not
        // an enemy.
        return entry.placeCallback(entry, spawner, model, entry.callbackParams, entry.callbackArg, index, attacker, total);
    }
    if (record == nullptr || generator->FindEncounter(record->groupId) == nullptr) return false;
    const SPAWN_PLACE place = PlaceSpawn(entry, model, spawner, index);
    if (!place.placed) return false;
    GENERATE_SPAWN_REQ request;
    if (!MakeSpawnRequest(entry, spawner, *record, place.position, place.yaw, record->spawnBytes[0],
                          static_cast<uint8_t>(index), request)) {
        return false;
    }
    // Has to follow MakeSpawnRequest, which resets the whole request first. Kinds that use no map
    // point pass on the place's default.
    request.spawnPoint = place.spawnPoint;
    return SubmitSpawnRequest(*generator, *record, request) != 0;
}

// Runs a whole entry for one hit and returns how many spawns succeeded, which may be fewer than
// the entry asked for.
uint32_t SpawnOnHitOfEntry(CBattleManager& manager, BtlCharaWork& spawner, uint32_t spawnId, uint32_t attacker) {
    if (g_spawnSource.findEntry == nullptr || spawnId == 0) return 0;
    const BTL_SPAWN_ENTRY* found = g_spawnSource.findEntry(spawnId);
    if (found == nullptr) return 0;
    // A copy: the source's answer is only good until its next lookup.
    const BTL_SPAWN_ENTRY entry = *found;
    // Fixed before the loop: children made by this hit raise the spawner's count but do not
    // shorten the run.
    const uint32_t count = CountSpawnOnHit(manager, entry.count, spawner.inUse);
    varo::CObject* model = SpawnerModel(spawner);
    uint32_t made = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // A failure does not end the loop, since the next try draws a new random place and may
        // succeed. `i` advances either way, so the indices of the spawns made can have gaps.
        if (SpawnOnHit(manager, spawner, model, entry, attacker, i, count)) ++made;
    }
    return made;
}

}  // namespace vesk
