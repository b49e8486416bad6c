// The placement builders of characters: player-side NPCs, enemies, the strong enemy, gimmick,
// extra and large enemies, and the boss encounter NPCs.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/float_convert.h"
#include "engine/object/object.h"
#include "game/save/access/area_path_queries.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/oneplace_config.h"
#include "game/save/access/random_dungeon_queries.h"
#include "game/data/battle/encount_config.h"
#include "game/data/events/npc_talk_config.h"
#include "game/data/events/event_condition.h"
#include "game/world/game_world.h"
#include "game/map/dungeon/labyrinth_rules.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/map/arrangement/placement_builders_internal.h"

namespace vesk {
namespace placement_detail {
namespace {

const GDSNpcConfig* Npcs() {
    return LoadedGameTable<GDSNpcConfig>(GameDataSlot::NpcConfig);
}

// The first condition of the NPC's appearances that holds; false when none does.
bool NpcAppears(const GDSNpcConfig& npcs, const NpcPresetRecord& preset) {
    // The index is passed on as a uint8_t, so the loop stops before 256, where the cast would wrap
    // to 0 and test the first appearances again. A null appearance is skipped, and a preset with
    // count 0 does not appear at all.
    for (uint32_t i = 0; i < preset.count && i < 256; ++i) {
        const NpcAppearRecord* appear = npcs.GetPresetAppear(&preset, static_cast<uint8_t>(i));
        if (appear != nullptr && EvaluateCondition(appear->condition)) return true;
    }
    return false;
}

// The NPCs the labyrinth allows whose appearance holds (and, for the boss encounter, that the
// tutorial allows), as group candidates.
uint32_t SelectNpcs(bool tutorialRule, CandidateBuffer& out) {
    const GDSNpcConfig* npcs = Npcs();
    if (npcs == nullptr || npcs->m_presets.Data() == nullptr || !out.Ok()) return 0;
    uint32_t n = 0;
    // Presets that fail a test take no slot, so the candidates lie packed from index 0 in table
    // order. That order says nothing about priority: both callers sort by the random keys before
    // they take entries from the front.
    for (uint32_t i = 0; i < npcs->m_presets.GetCount() && n < out.Capacity(); ++i) {
        const NpcPresetRecord& preset = npcs->m_presets.Data()[i];
        if (!IsLabyrinthParameterAllowed(preset.presetId) || !NpcAppears(*npcs, preset)) continue;
        if (tutorialRule && !IsTutorialParameterAllowed(preset.presetId)) continue;
        out.Data()[n] = PlacementCandidate{};
        out.Data()[n].objectId = preset.presetId;
        out.Data()[n].key = RandomKey();
        ++n;
    }
    return n;
}

uint32_t NpcCount() {
    const GDSNpcConfig* npcs = Npcs();
    return npcs != nullptr ? npcs->m_presets.GetCount() : 0;
}

// Shared by the gimmick, extra and large builders: groups by marks, points outside the excluded
// rooms, paired into `target` up to `capacity` by the point count; the array `cleared` is emptied
// first (kFloorArrayCount: none). -1, with nothing written, when a buffer cannot be made.
int32_t PlaceMarkedGroups(RandomDungeonFloor& floor, MarkFilter filter, const FloorPlacement* records,
                          uint32_t n, const ExcludedEntries* excluded, uint32_t m, FloorArray cleared,
                          FloorObjectEntry* target, uint32_t capacity) {
    CandidateBuffer groups(EnemyGroupCount());
    CandidateBuffer points(n);
    // Both buffers are checked before the target array is cleared, so a failed allocation leaves
    // the earlier placement and its count as they were. Callers must test for -1 before they store
    // the count.
    if (!groups.Ok() || !points.Ok()) return -1;
    const uint32_t groupCount = SelectEnemyGroups(floor, filter, groups);
    SortByRandomKey(groups.Data(), groupCount);
    const uint32_t pointCount = ShufflePoints(records, n, excluded, m, points.Data());
    // Passing kFloorArrayCount skips the clear, which lets a caller append behind entries it wants
    // to keep.
    if (cleared < kFloorArrayCount) ClearArray(floor.layout, cleared);
    // The request is the point count, so the result is the smallest of groups, points and
    // capacity. With 5 free points, 3 groups and room for 8 entries, 3 are written.
    return static_cast<int32_t>(PairGroupsWithPoints(target, capacity, pointCount, groups.Data(), groupCount,
                                                     points.Data(), pointCount));
}

// Plays the encounter's effect at the point (held); its instance handle, 0 when none played.
uint32_t PlayEncounterEffect(uint32_t effectId, const varo::TVector3& position) {
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = effectId;
    request.position = position;
    varo::CEffectObjComponent* component = varo::CreateEffect(request);
    const varo::CObject* object = component != nullptr ? component->GetObject() : nullptr;
    // A handle of 0 is stored like any other by the caller, which takes it as "not playing" and
    // tries again on a later pass.
    if (object == nullptr) return 0;
    component->SetHold(0.0f);
    return object->GetSearchHandle();
}

// The boss encounter's one-place collision volume and effect at each of the first `pairs`
// points: the first collision record whose condition holds, described at the point (the group's
// offset turned by the point's yaw) into the map's one-place collision list, and its effect kept
// in the third function-point table (played again when its instance is gone). False when that
// table is full: the builder then places no NPC.
bool PlaceEncounterCollisions(const PlacementCandidate* points, uint32_t pairs) {
    CMapObjectManager* manager = GetMapObjectManager();
    MapObjectTables* tables = manager != nullptr ? manager->GetTables() : nullptr;
    const auto* oneplace = LoadedGameTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
    // A true result means that the builder may go on, not that a volume was placed. Missing
    // tables, no matching record and a group with nothing to show all end this way, and the NPCs
    // are still placed.
    if (tables == nullptr || oneplace == nullptr || oneplace->m_collisions.Data() == nullptr) return true;
    const OneplaceCollisionRecord* record = nullptr;
    for (uint32_t i = 0; i < oneplace->m_collisions.GetCount() && record == nullptr; ++i) {
        const OneplaceCollisionRecord& r = oneplace->m_collisions.Data()[i];
        if (EvaluateCondition(r.condition)) record = &r;
    }
    if (record == nullptr) return true;
    const LayoutPoint* group = FindLayoutGroup(record->nameHash);
    const bool hasEffect = record->effect != nullptr && record->effect->effectNameHash != 0;
    // A group of kind 0 has no shape, so it is worth handling only for its effect. In that case
    // shape stays null below, and the volume keeps the size it was constructed with.
    if (group == nullptr || (group->kind == 0 && !hasEffect)) return true;
    const AreaShape* shape = group->kind != 0 ? FindLayoutGroupOnly(record->nameHash) : nullptr;
    OneplaceColList* collisions = manager->GetOneplaceCollisions();
    FuncPointTable& effectPoints = tables->funcPoints[2];
    for (uint32_t v = 0; v < pairs; ++v) {
        const PlacementCandidate& point = points[v];
        const float s = std::sin(point.position[3]);
        const float c = std::cos(point.position[3]);
        // The group's offset is turned about the vertical axis by the point's yaw, held in
        // position[3] in radians, then added to the point. For a yaw of a quarter turn s is 1 and
        // c is 0, so an offset of x 2, z 0 lands 2 below the point in z, and an offset of x 0, z 3
        // lands 3 above it in x. The height is added unturned.
        const varo::TVector3 at(point.position[0] + group->x * c + group->z * s, point.position[1] + group->y,
                                point.position[2] - group->x * s + group->z * c);
        ONEPLACE_COL_INFO volume;
        volume.id = record->id;
        volume.position[0] = at.x;
        volume.position[1] = at.y;
        volume.position[2] = at.z;
        // A quaternion in x, y, z, w order for a turn about the vertical axis, hence the half
        // angle. A group yaw of 0 gives 0, 0, 0, 1, which is no rotation.
        volume.rotation[0] = 0.0f;
        volume.rotation[1] = std::sin(group->yaw * 0.5f);
        volume.rotation[2] = 0.0f;
        volume.rotation[3] = std::cos(group->yaw * 0.5f);
        if (shape != nullptr) {
            volume.size[0] = shape->a;
            volume.size[1] = shape->b;
            volume.size[2] = shape->c;
        }
        volume.word = group->kind == AreaShape::kCylinder ? 7 : 4;  // the shape kind
        volume.updateRequest = 1;  // enabled
        // A record without text gets a name made from its id in eight hex digits, so id 42 becomes
        // OpCollision_0000002a. Both calls cut the name to the size of the field and keep it
        // terminated.
        if (record->text != nullptr && record->text[0] != '\0') {
            std::snprintf(volume.name, sizeof(volume.name), "%s", record->text);
        } else {
            std::snprintf(volume.name, sizeof(volume.name), "OpCollision_%08x", record->id);
        }
        if (collisions != nullptr) AddOnePlaceCollision(*collisions, volume);
        if (!hasEffect) continue;
        const uint32_t effectId = record->effect->effectNameHash;
        FuncPointInfo* entry = nullptr;
        for (FuncPointInfo& e : effectPoints.records) {
            if (e.id == record->id) {
                entry = &e;
                break;
            }
        }
        // An entry that already carries this id is kept with its stored position. Its effect is
        // started again only when the condition holds and the handle is 0 or no longer finds a
        // component, so a running effect is not doubled.
        if (entry != nullptr) {
            if (EvaluateCondition(record->effect->condition) &&
                (entry->effectHandle == 0 || varo::GetEffectComponent(entry->effectHandle) == nullptr)) {
                entry->effectHandle = PlayEncounterEffect(effectId, entry->position);
            }
            continue;
        }
        // An id of 0 marks a free entry. The search for the record's own id has to come first, or
        // a known record would take up a second entry.
        for (FuncPointInfo& e : effectPoints.records) {
            if (e.id == 0) {
                entry = &e;
                break;
            }
        }
        if (entry == nullptr) return false;
        if (shape != nullptr) entry->shape = *shape;
        entry->yaw = group->yaw;
        entry->id = record->id;
        entry->position = at;
        // The resource is loaded even when the condition fails at this moment, because the replay
        // branch above plays the stored entry without loading anything.
        varo::LoadEffectResource(effectId);
        if (EvaluateCondition(record->effect->condition)) entry->effectHandle = PlayEncounterEffect(effectId, at);
    }
    return true;
}

}  // namespace
}  // namespace placement_detail

using namespace placement_detail;

// Runs in five steps: select and shuffle the NPCs, shuffle the free points, decide how many points
// are used, pair both lists from the front, then store the count. The early returns before
// ClearArray leave the previous NPC entries in place. It sets encounterPhase, which
// BuildBossEncounterNpcs reads later.
void BuildPlayerSideNpcs(const FloorPlacement* records, uint32_t n) {
    RandomDungeonFloor* floor = GetRandomDungeonFloor();
    if (floor == nullptr || records == nullptr || n == 0 || Npcs() == nullptr) return;
    FloorObjectLayout& layout = floor->layout;
    CandidateBuffer candidates(NpcCount());
    CandidateBuffer points(std::max<uint32_t>(n, 10));
    if (!candidates.Ok() || !points.Ok()) return;
    // 1-2: the candidates, shuffled; the bank's NPC in front on the last two floors.
    const uint32_t candidateCount = SelectNpcs(false, candidates);
    if (candidateCount == 0) return;
    PlacementCandidate* c = candidates.Data();
    SortByRandomKey(c, candidateCount);
    bool bankNpc = false;
    const uint8_t f = FloorOf(*floor);
    // With lastFloor 10 the test passes from floor 9 on. The sum is computed as int, so a floor of
    // 255 does not wrap to 0.
    if (f + 1 >= floor->lastFloor && floor->bank.npcId != 0) {
        bankNpc = true;
        uint32_t at = candidateCount;
        for (uint32_t i = 0; i < candidateCount && at == candidateCount; ++i) {
            if (c[i].objectId == floor->bank.npcId) at = i;
        }
        // Pairing takes candidates from index 0 up, so the front one is placed whenever the count
        // is at least 1. A bank NPC already in the list is swapped forward and nobody is lost;
        // otherwise its id replaces the front candidate's, which keeps candidateCount valid
        // without needing another slot.
        if (at < candidateCount) {
            std::swap(c[0], c[at]);
        } else {
            c[0].objectId = floor->bank.npcId;
        }
    }
    // 3: the points outside the enemies' rooms, or the encounter phase's NPCs without points.
    const ExcludedEntries enemies = Excluding(layout, kFloorEnemies);
    uint32_t pointCount = ShufflePoints(records, n, &enemies, 1, points.Data());
    const uint32_t encounter = GetLabyrinthEncounterNpcCount();
    // A phase of 1 tells BuildBossEncounterNpcs to leave the NPCs placed here alone; it resets the
    // phase to 0 and returns.
    floor->encounterPhase = encounter != 0 ? 1 : 0;
    ClearArray(layout, kFloorNpcs);
    if (floor->encounterPhase != 0) {
        // With no point list the points do not limit the count, which is the smallest of
        // encounter, candidateCount and the capacity. The entries get their ids from the shuffled
        // candidates but no room or position from a point.
        const uint32_t count = PairGroupsWithPoints(layout.npcs, FloorObjectLayout::Capacity(kFloorNpcs),
                                                    encounter, c, candidateCount, nullptr, 0);
        layout.counts[kFloorNpcs] = static_cast<uint16_t>(count);
        CollectPlacedLabyrinthNpcs();
        return;
    }
    // 4: how many of the points get an NPC.
    const float x = DrawPlacementRate(DungeonOf(), 4, f);
    const int32_t h = varo::TruncToI32(x * 100.0f);
    uint32_t count = 0;
    for (uint32_t i = 0; i < pointCount; ++i) {
        // Each point draws a number from 0 to 99 and passes when it is not above h. For x 0.25, h
        // is 25 and the 26 values from 0 to 25 pass. The signed 64-bit cast keeps a negative h
        // negative; compared as unsigned it would let every draw pass.
        if (static_cast<int64_t>(Draw(0) % 100u) <= h) ++count;
    }
    const int32_t share = varo::TruncToI32(static_cast<float>(pointCount) * x);
    // The share caps the lucky draws. With 8 points and x 0.25 the share is 2, so 4 passed draws
    // still give 2 NPCs. A share below 1 is raised to 1 before the cast, which also keeps a
    // negative value from turning into a huge unsigned limit.
    count = std::min<uint32_t>(count, static_cast<uint32_t>(std::max(1, share)));
    if (bankNpc && count == 0) count = 1;
    if (IsLabyrinthDungeon() && count == 0) count = 1;
    // Has to follow the two minimums above, since these floors stay without NPCs even for the
    // bank's NPC or in a labyrinth. The array was cleared before, so a count of 0 leaves it empty.
    if (TestHappeningFlag(0) || IsBossLike(*floor) || floor->strongEnemyFloor != 0) count = 0;
    // 5: paired with the points.
    const uint32_t placed = PairGroupsWithPoints(layout.npcs, FloorObjectLayout::Capacity(kFloorNpcs), count,
                                                 c, candidateCount, points.Data(), pointCount);
    layout.counts[kFloorNpcs] = static_cast<uint16_t>(placed);
    CollectPlacedLabyrinthNpcs();
}

// Fills a share of the free points with unmarked enemy groups. The arrival point and the NPCs must
// already be in the layout, because their rooms are read from there. A rest floor returns before
// the clear and so leaves the array untouched.
void BuildEnemies(const FloorPlacement* records, uint32_t n) {
    RandomDungeonFloor* floor = GetRandomDungeonFloor();
    if (floor == nullptr || records == nullptr || n == 0 || floor->restFloor != 0 || EnemyGroupCount() == 0)
        return;
    FloorObjectLayout& layout = floor->layout;
    CandidateBuffer groups(EnemyGroupCount());
    CandidateBuffer points(n);
    if (!groups.Ok() || !points.Ok()) return;
    const uint32_t groupCount = SelectEnemyGroups(*floor, MarkFilter::kNone, groups);
    SortByRandomKey(groups.Data(), groupCount);
    const ExcludedEntries excluded[2] = {ExcludingPoint(layout, kFloorArrival),
                                         Excluding(layout, kFloorNpcs)};
    const uint32_t pointCount = ShufflePoints(records, n, excluded, 2, points.Data());
    ClearArray(layout, kFloorEnemies);
    const uint8_t f = FloorOf(*floor);
    // Under happening flag 0 a fixed tuning value replaces the drawn rate, so no rate is drawn for
    // this floor.
    const float rate = TestHappeningFlag(0) ? GetDungeonTuning3() : DrawPlacementRate(DungeonOf(), 1, f);
    // The product is cut, not rounded: 10 points at a rate of 0.25 give 2 enemies. Boss-like and
    // special-exit floors ask for at least one, though without a free point or a group the pairing
    // still yields none.
    int32_t requested = varo::TruncToI32(static_cast<float>(pointCount) * rate);
    if (IsBossLike(*floor) || floor->specialExitFloor != 0) requested = std::max(requested, 1);
    const uint32_t count = PairGroupsWithPoints(layout.enemies, FloorObjectLayout::Capacity(kFloorEnemies),
                                                static_cast<uint32_t>(std::max(requested, 0)), groups.Data(),
                                                groupCount, points.Data(), pointCount);
    layout.counts[kFloorEnemies] = static_cast<uint16_t>(count);
    // Tests the points left after the exclusions, not the enemies placed, so 9 free points set the
    // override and 10 do not.
    if (TestHappeningFlag(0) && pointCount <= 9) floor->topicOverride = 1;
}

// Places the one group that the happening value names for this dungeon, floor and floor type. No
// room is excluded here; BuildExtraEnemies and BuildLargeEnemies keep out of this enemy's room
// instead, so it must be in the layout before they run.
void BuildStrongEnemy(const FloorPlacement* records, uint32_t n) {
    RandomDungeonFloor* floor = GetRandomDungeonFloor();
    const auto* table = LoadedGameTable<GDSEnemyPlacementConfig>(GameDataSlot::EnemyPlacementConfig);
    if (floor == nullptr || records == nullptr || n == 0 || table == nullptr || floor->strongEnemyFloor == 0)
        return;
    FloorObjectLayout& layout = floor->layout;
    const uint32_t groupId =
        GetHappenPowEnemyValue(DungeonOf(), FloorOf(*floor), floor->floorType, floor->detailType);
    // An id without a placement record ends the build before the clear, so no entry can refer to
    // an unknown group.
    if (table->FindEnemyPlacementRecord(groupId) == nullptr) return;
    CandidateBuffer points(n);
    if (!points.Ok()) return;
    const uint32_t pointCount = ShufflePoints(records, n, nullptr, 0, points.Data());
    // A list of one needs no sorting, so the key stays 0. With a capacity of 1, the result is one
    // enemy at the first shuffled point, or none when there are no points.
    PlacementCandidate group;
    group.objectId = groupId;
    ClearArray(layout, kFloorStrongEnemy);
    const uint32_t count =
        PairGroupsWithPoints(layout.strongEnemy, 1, pointCount, &group, 1, points.Data(), pointCount);
    layout.counts[kFloorStrongEnemy] = static_cast<uint16_t>(count);
}

void BuildGimmickEnemies(const FloorPlacement* records, uint32_t n) {
    RandomDungeonFloor* floor = GetRandomDungeonFloor();
    if (floor == nullptr || records == nullptr || n == 0 || floor->restFloor != 0 || EnemyGroupCount() == 0)
        return;
    FloorObjectLayout& layout = floor->layout;
    // The arrival point, the NPCs and the ordinary enemies must be placed first, because a gimmick
    // group may not share a room with any of them.
    const ExcludedEntries excluded[3] = {ExcludingPoint(layout, kFloorArrival), Excluding(layout, kFloorNpcs),
                                         Excluding(layout, kFloorEnemies)};
    const int32_t count =
        PlaceMarkedGroups(*floor, MarkFilter::kGimmickOnly, records, n, excluded, 3, kFloorGimmickEnemies,
                          layout.gimmickEnemies, FloorObjectLayout::Capacity(kFloorGimmickEnemies));
    if (count < 0) return;
    layout.counts[kFloorGimmickEnemies] = static_cast<uint16_t>(count);
    // Marks just the groups that were really placed, read back from the layout; candidates that
    // found no point stay unmarked.
    for (int32_t i = 0; i < count; ++i) MarkLabyrinthGimmickGroups(layout.gimmickEnemies[i].objectId);
}

void BuildExtraEnemies(const FloorPlacement* records, uint32_t n) {
    RandomDungeonFloor* floor = GetRandomDungeonFloor();
    if (floor == nullptr || records == nullptr || n == 0 || EnemyGroupCount() == 0) return;
    FloorObjectLayout& layout = floor->layout;
    // Ordinary enemies and NPCs are not in this list, so an extra group may stand in a room with
    // them.
    const ExcludedEntries excluded[3] = {ExcludingPoint(layout, kFloorArrival),
                                         Excluding(layout, kFloorGimmickEnemies),
                                         Excluding(layout, kFloorStrongEnemy)};
    const int32_t count =
        PlaceMarkedGroups(*floor, MarkFilter::kExtraOnly, records, n, excluded, 3, kFloorExtraEnemies,
                          layout.extraEnemies, FloorObjectLayout::Capacity(kFloorExtraEnemies));
    if (count >= 0) layout.counts[kFloorExtraEnemies] = static_cast<uint16_t>(count);
}

// Large groups have no array of their own: they are appended behind the extra enemies.
// BuildExtraEnemies must therefore run first, since its clear would wipe the large groups, and its
// entries are also needed here to bar their rooms.
void BuildLargeEnemies(const FloorPlacement* records, uint32_t n) {
    RandomDungeonFloor* floor = GetRandomDungeonFloor();
    if (floor == nullptr || records == nullptr || n == 0 || EnemyGroupCount() == 0) return;
    FloorObjectLayout& layout = floor->layout;
    const ExcludedEntries excluded[5] = {ExcludingPoint(layout, kFloorArrival), Excluding(layout, kFloorNpcs),
                                         Excluding(layout, kFloorGimmickEnemies),
                                         Excluding(layout, kFloorExtraEnemies),
                                         Excluding(layout, kFloorStrongEnemy)};
    const uint16_t capacity = FloorObjectLayout::Capacity(kFloorExtraEnemies);
    // Limiting the stored count to the capacity keeps the target pointer inside the array and
    // capacity - w from going below 0. With 3 extra enemies in an array of 8, the large groups
    // start at index 3 and may take 5 entries.
    const uint16_t w = std::min(layout.counts[kFloorExtraEnemies], capacity);
    const int32_t count = PlaceMarkedGroups(*floor, MarkFilter::kLargeOnly, records, n, excluded, 5,
                                            kFloorArrayCount, layout.extraEnemies + w, capacity - w);
    // The stored count covers both kinds. When the buffers fail it stays unchanged, so the extra
    // enemies remain valid.
    if (count >= 0) layout.counts[kFloorExtraEnemies] = static_cast<uint16_t>(w + count);
}

void BuildBossEncounterNpcs(const FloorPlacement* records, uint32_t n) {
    RandomDungeonFloor* floor = GetRandomDungeonFloor();
    if (floor == nullptr || records == nullptr || n == 0 || Npcs() == nullptr) return;
    // The phase is used up here: the NPCs that BuildPlayerSideNpcs placed for the encounter stay,
    // and the next call with phase 0 goes through the full build.
    if (floor->encounterPhase != 0) {
        floor->encounterPhase = 0;
        return;
    }
    // Inside a labyrinth dungeon the build goes on for special-exit, boss and tutorial floors
    // alone; in other dungeons this test stops nothing.
    if (IsLabyrinthDungeon() && floor->specialExitFloor == 0 && floor->bossFloor == 0 &&
        floor->tutorialFloor == 0) {
        return;
    }
    FloorObjectLayout& layout = floor->layout;
    CandidateBuffer candidates(NpcCount());
    CandidateBuffer points(std::max<uint32_t>(n, 10));
    if (!candidates.Ok() || !points.Ok()) return;
    const uint32_t candidateCount = SelectNpcs(true, candidates);
    if (candidateCount == 0) return;
    SortByRandomKey(candidates.Data(), candidateCount);
    const ExcludedEntries enemies = Excluding(layout, kFloorEnemies);
    const uint32_t pointCount = ShufflePoints(records, n, &enemies, 1, points.Data());
    // Replaces whatever BuildPlayerSideNpcs put into the same array. The returns above come before
    // this line, so without a candidate the earlier NPCs survive.
    ClearArray(layout, kFloorNpcs);
    const uint32_t pairs = std::min(candidateCount, pointCount);
    // The volumes and effects use the first points of the same shuffled list as the pairing below,
    // so both work on the same positions. Without a game world the collisions are skipped and the
    // NPCs are still placed.
    if (GetScnGameWorld() != nullptr && !PlaceEncounterCollisions(points.Data(), pairs)) return;
    const uint32_t count = PairGroupsWithPoints(layout.npcs, FloorObjectLayout::Capacity(kFloorNpcs), pairs,
                                                candidates.Data(), candidateCount, points.Data(), pointCount);
    layout.counts[kFloorNpcs] = static_cast<uint16_t>(count);
    CollectPlacedLabyrinthNpcs();
}

}  // namespace vesk
