// The map actor controller, the floor probe and a map root's answer to "CtrlOnCalcActors".
#include "game/map/map_actor_controller.h"

#include <cstring>

#include "engine/light/light_manager.h"
#include "engine/object/object.h"
#include "engine/physics/ray_query.h"
#include "game/map/map_controller.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/world_objects.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/map/collision_attribute.h"
#include "game/map/map_controller.h"
#include "game/world/map/map_events.h"

namespace vesk {
namespace map_actor_detail {

// Casts the ray through the physics scene and converts its hits to MapFloorHit. This is the ray
// ProbeActorFloor uses while no replacement is set. The group mask fills only the first of the
// four filter words.
uint32_t SceneFloorRay(const float (&origin)[3], float length, uint32_t groupMask, MapFloorHit* hits,
                       uint32_t capacity) {
    const uint32_t words[4] = {groupMask, 0, 0, 0};
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQuery(query, varo::TVector4(origin[0], origin[1], origin[2], 1.0f),
                           varo::TVector4(0.0f, -1.0f, 0.0f, 0.0f), length, words,
                           varo::kRayOutDistance | varo::kRayOutShapeWords, 0.0f);
    // Without this flag the query would not gather the stacked surfaces that ProbeActorFloor
    // merges.
    query.queryFlags |= varo::kRayQueryMultipleHits;
    varo::RAY_HIT_RESULT results[kMapFloorHitCapacity];
    varo::RAY_HIT_SHAPE_INFO shapes[kMapFloorHitCapacity];
    for (uint32_t i = 0; i < kMapFloorHitCapacity; ++i) {
        varo::InitHitResult(results[i]);
        // Each result needs its own shape record, because the surface words, values and area id
        // are read from there after the query.
        results[i].shapeInfo = &shapes[i];
    }
    // The local arrays hold kMapFloorHitCapacity entries, so a larger capacity from the caller is
    // cut to that; the count is clamped again below before it indexes them.
    const uint32_t wanted = capacity < kMapFloorHitCapacity ? capacity : kMapFloorHitCapacity;
    uint32_t n = varo::RaycastQuery(query, results, wanted);
    if (n > wanted) n = wanted;
    // Each hit brings its shape's surface record.
    for (uint32_t i = 0; i < n; ++i) {
        hits[i] = MapFloorHit{};
        std::memcpy(hits[i].words, shapes[i].attributeWords, sizeof hits[i].words);
        std::memcpy(hits[i].values, shapes[i].attributeValues, sizeof hits[i].values);
        hits[i].areaId = shapes[i].areaId;
    }
    return n;
}

MapFloorRayFn g_floorRay = nullptr;
CMapActorController g_controller;

// Answers 0 when there is no map controller, which callers treat as no map having answered.
uint8_t SendToCurrentMap(void** args, uint32_t count) {
    const uint32_t hash = map_event::kCtrlOnCalcActors;
    varo::IMapController* maps = varo::GetMapController();
    return maps != nullptr ? maps->SendEventToCurrentMap(&hash, args, count, 1) : 0;
}

// Slots 8-10: a temporary actor sent to the current map; copied out only when a map took it.
bool CalcTemporary(varo::MapActorResult* out, MapActorEntry& temp, uint8_t byte, const uint32_t* mapId) {
    // CalcMapRootActor's caller skips entries whose needs-update byte is 0 and clears the byte
    // once done. Setting it here lets the test after the send tell whether a map really calculated
    // the entry.
    temp.needsUpdate = 1;
    // The pointers refer to locals and to the caller's map id, so they hold only during the send.
    // The map id travels as a third argument, and its presence is signalled by the count.
    void* args[3] = {&temp, &byte, const_cast<uint32_t*>(mapId)};
    const uint8_t answer = SendToCurrentMap(args, mapId != nullptr ? 3 : 2);
    if (answer == 0 || temp.needsUpdate != 0) return false;
    if (out != nullptr) {
        *out = temp.result;
        out->self = nullptr;  // the temporary is gone when the caller reads
        // The probe points this at the entry's own floorAttributes array, which dies with the
        // temporary.
        out->floorAttributes = nullptr;
    }
    return true;
}

void PlaceTemporary(MapActorEntry& temp, const float (&position)[3], uint32_t flags) {
    temp.flags = flags;
    std::memcpy(temp.position, position, sizeof temp.position);
    // A position of exactly (0, 0, 0) does not count as a move. The floor is then probed only if
    // the membership step in CalcMapRootActor marks the entry as changed.
    temp.positionChanged = position[0] != 0.0f || position[1] != 0.0f || position[2] != 0.0f ? 1 : 0;
}

}  // namespace map_actor_detail


// ---- Controller ---------------------------------------------------------------------------------

void CMapActorController::ResetAllActors() {
    MapTables* tables = GetMapTables();
    if (tables == nullptr) return;
    FreeAllMapActorEntries(*tables);
    // The field characters lose their actors with the table: an index one of them kept would
    // later free (or read) whichever actor takes that entry next.
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || !world->GetMapObjects().IsCreated()) return;
    for (MapObject& object : world->GetMapObjects().GetTables()->objects.records) object.actorId = -1;
}

bool CMapActorController::AddActor(int32_t* outIndex, uint32_t flags) {
    MapTables* tables = GetMapTables();
    MapActorRequest request;
    request.flags = flags;
    // Missing tables give the same answer as a full table: index -1 and false.
    const int32_t found = tables != nullptr ? AddMapActorEntry(*tables, request) : -1;
    if (outIndex != nullptr) *outIndex = found;
    // A full table is a failure, and says so (the index is -1 as well).
    return found != -1;
}

bool CMapActorController::RemoveActor(int32_t index) {
    MapTables* tables = GetMapTables();
    return tables != nullptr && FreeMapActorEntry(*tables, static_cast<uint32_t>(index));
}

bool CMapActorController::SetActorFlags(int32_t index, uint32_t flags) {
    MapActorEntry* actor = GetMapActorEntry(GetMapTables(), static_cast<uint32_t>(index));
    if (actor == nullptr) return false;
    actor->flags = flags;
    return true;
}

bool CMapActorController::SetActorPosition(int32_t index, const float (&position)[3],
                                           const varo::MapActorProbe* probe) {
    MapActorEntry* actor = GetMapActorEntry(GetMapTables(), static_cast<uint32_t>(index));
    if (actor == nullptr) return false;
    // The compare is bytewise. An unchanged position leaves positionChanged alone, so the map and
    // light are refreshed without a new floor ray.
    if (std::memcmp(actor->position, position, sizeof actor->position) != 0) {
        std::memcpy(actor->position, position, sizeof actor->position);
        actor->positionChanged = 1;
    }
    actor->needsUpdate = 1;
    // A null probe keeps the mask and length the actor already has. New values do not by
    // themselves cause a probe; they apply the next time positionChanged is set.
    if (probe != nullptr) {
        actor->groupMask = probe->groupMask;
        actor->rayLength = probe->rayLength;
    }
    return true;
}

// The pointer leads into the table entry itself, so its content changes with later calculations.
varo::MapActorResult* CMapActorController::GetActorData(int32_t index) {
    MapActorEntry* actor = GetMapActorEntry(GetMapTables(), static_cast<uint32_t>(index));
    return actor != nullptr ? &actor->result : nullptr;
}

// The records are not copied: the pointer leads into the live list, which CalcAllActors clears and
// refills. Without tables the outputs are null and 0, and the answer is still true.
bool CMapActorController::GetActiveMaps(const varo::ActiveMapRecord** outRecords, uint32_t* outCount) {
    MapTables* tables = GetMapTables();
    if (outRecords != nullptr) *outRecords = tables != nullptr ? tables->activeMaps : nullptr;
    if (outCount != nullptr) *outCount = tables != nullptr ? tables->activeMapCount : 0;
    return true;
}

bool CMapActorController::CalcActorAtQuery(varo::MapActorResult* out, const varo::MapActorQuery& query) {
    MapActorEntry temp;
    map_actor_detail::PlaceTemporary(temp, query.position, query.flags);
    temp.rayLength = query.rayLength;
    // Both lengths are set because CalcMapRootActor uses firstRayLength while probeValue is 0 and
    // rayLength afterwards.
    temp.firstRayLength = query.rayLength;
    temp.groupMask = query.groupMask;
    // The query's byte is inverted on the way: 0 is sent as 1, and any other value as 0.
    return map_actor_detail::CalcTemporary(out, temp, query.byte == 0 ? 1 : 0, nullptr);
}

bool CMapActorController::CalcActorAtPoint(varo::MapActorResult* out, const float (&position)[3], uint32_t flags) {
    MapActorEntry temp;
    map_actor_detail::PlaceTemporary(temp, position, flags);
    return map_actor_detail::CalcTemporary(out, temp, 1, nullptr);
}

// No position is placed. The map id is sent along, so AnswerMapRootCalcActors declines for a root
// with another id and the entry stays uncalculated.
bool CMapActorController::CalcActorForMap(varo::MapActorResult* out, uint32_t mapId, uint32_t flags) {
    MapActorEntry temp;
    temp.flags = flags;
    return map_actor_detail::CalcTemporary(out, temp, 1, &mapId);
}

// Takes the one-argument form: the map looks the entry up by index and declines if its
// needs-update byte is 0.
uint8_t CMapActorController::CalcActor(int32_t index) {
    void* args[1] = {&index};
    return map_actor_detail::SendToCurrentMap(args, 1);
}

bool CMapActorController::CalcAllActors() {
    MapTables* tables = GetMapTables();
    if (tables == nullptr) return false;
    // The list is emptied before the send because each map root that answers the form without
    // arguments adds its own record to it.
    tables->ClearActiveMaps();
    if (map_actor_detail::SendToCurrentMap(nullptr, 0) != 0) return true;
    // No map answered, so the actors' results would describe maps that are no longer there; the
    // entries are reinitialised and the list is left empty.
    ReinitAllMapActorEntries(*tables);
    tables->ClearActiveMaps();
    return false;
}

bool CMapActorController::QueryActor(varo::MapActorResult* out, uint32_t nameHash, uint32_t kind, uint32_t) {
    if (kind != varo::kMapActorKindLight) return false;
    const varo::LightIndex slot = varo::FindLightById(nameHash);
    if (slot == varo::kLightIndexNone) return false;
    if (out != nullptr) {
        *out = varo::MapActorResult{};
        // Only the light slot is filled in; the other result fields keep their defaults.
        out->lightSlot = static_cast<uint16_t>(slot);
    }
    return true;
}

CMapActorController& GetMapActorControllerInstance() {
    return map_actor_detail::g_controller;
}

// ---- Floor probe --------------------------------------------------------------------------------

MapFloorRayFn SetMapFloorRay(MapFloorRayFn ray) {
    const MapFloorRayFn previous = map_actor_detail::g_floorRay;
    map_actor_detail::g_floorRay = ray;
    return previous;
}

// Merges the hits from the top down into one floor record and copies it to the actor only when a
// surface of the actor's groups was found. The caller stores the answer in probeValue, so 0 and 1
// have meanings of their own besides being counts.
uint32_t ProbeActorFloor(MapActorEntry& actor) {
    // Written as a negated comparison so that a NaN length fails as well as zero and negative
    // ones.
    if (!(actor.rayLength > 0.0f)) return 0;
    const float origin[3] = {actor.position[0], actor.position[1] + actor.probeUp, actor.position[2]};
    MapFloorHit hits[kMapFloorHitCapacity];
    const MapFloorRayFn ray = map_actor_detail::g_floorRay != nullptr ? map_actor_detail::g_floorRay
                                                                      : &map_actor_detail::SceneFloorRay;
    uint32_t count = ray(origin, actor.rayLength, actor.groupMask, hits, kMapFloorHitCapacity);
    if (count > kMapFloorHitCapacity) count = kMapFloorHitCapacity;
    if (count == 0) return 0;
    MapFloorHit acc;
    bool matched = false;
    bool stopped = false;
    for (uint32_t i = 0; i < count; ++i) {
        const MapFloorHit& hit = hits[i];
        const uint32_t group = hit.words[0] & 0xFFFFu;
        // Group 0 neither matches nor resets: its attributes are merged, but it cannot make the
        // probe succeed alone. With actor mask 0x1 and hits of groups 0, 0x2 and 0x1, the second
        // discards the first and only the third counts.
        if (group != 0 && (group & actor.groupMask) == 0) {
            // A surface of another group: what lay above it does not count.
            acc = MapFloorHit{};
            matched = false;
            continue;
        }
        const bool matches = (group & actor.groupMask) != 0;
        if (matches) matched = true;
        acc.words[0] |= hit.words[0];
        // The two values and the area id come from the uppermost surviving hit with a non-zero
        // one, whereas word 3 below is taken from the lowest.
        if (acc.values[0] == 0) acc.values[0] = hit.values[0];
        if (acc.values[1] == 0) acc.values[1] = hit.values[1];
        if (acc.areaId == 0) acc.areaId = hit.areaId;
        MergeCollisionAttributes(acc.words, hit.words);
        if (hit.words[3] != 0) acc.words[3] = hit.words[3];
        // Surfaces below the first matching one are ignored once an area id is known; that id may
        // come from an ungrouped hit above it. Without an id the walk goes on down.
        if (matches && acc.areaId != 0) {
            stopped = true;
            break;
        }
    }
    // Nothing matched, so the actor keeps its earlier floor. positionChanged also stays set, which
    // makes the next calculation probe again.
    if (!stopped && !matched) return 1;
    // A floor without an area id leaves the actor in its previous area, so no new light lookup is
    // asked for.
    if (acc.areaId == 0) {
        acc.areaId = actor.areaId;
    } else if (acc.areaId != actor.areaId) {
        // The light step of CalcMapRootActor sees this and searches the map's area list again;
        // until then the old list position must not be used.
        actor.lookupNeeded = 1;
        actor.layoutIndex = -1;
    }
    std::memcpy(actor.floorAttributes, acc.words, sizeof actor.floorAttributes);
    actor.floorValues[0] = acc.values[0];
    actor.floorValues[1] = acc.values[1];
    actor.areaId = acc.areaId;
    actor.result.floorAttributes = actor.floorAttributes;
    // Cleared only after success, so a failed probe is retried at the actor's next calculation
    // even if it has not moved.
    actor.positionChanged = 0;
    return count;
}

// ---- A map root's answer ------------------------------------------------------------------

int32_t GetControlledMemberActor() {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return -1;
    const uint32_t handle = GetControlledPartyHandle(*world);
    return handle != 0 ? GetMapObjectActorIndex(handle) : -1;
}

// The order of the steps matters: membership can mark the position as changed, the probe acts on
// that and may ask for an area lookup, and the light step consumes the lookup. The leader's light
// comes last and replaces the actor's own.
void CalcMapRootActor(MapTables& tables, MapActorEntry& actor, const MapRootActorInfo& info,
                      const varo::ActiveMapRecord* record) {
    if ((actor.flags & kActorMembership) != 0) {
        if (actor.result.mapId != info.mapId) actor.positionChanged = 1;
        actor.result.mapId = info.mapId;
        actor.result.mapName = info.object != nullptr ? info.object->GetName() : nullptr;
        actor.result.activeMap = record;
        actor.result.floor = 1;
        // An activeMapId of 0 means no map has been seen yet, so the first calculation stores the
        // id without clearing the floor. Going from 12 to 15 clears it.
        const uint32_t seen = record != nullptr ? record->mapId : info.mapId;
        if (actor.activeMapId != 0 && actor.activeMapId != seen) {
            // Another map: the floor under the actor must be found again.
            if (actor.areaId != 0) {
                actor.lookupNeeded = 1;
                actor.layoutIndex = -1;
            }
            for (uint32_t& w : actor.floorAttributes) w = 0;
            actor.floorValues[0] = actor.floorValues[1] = 0;
            actor.areaId = 0;
            actor.result.floorAttributes = nullptr;
            actor.positionChanged = 1;
            // Back to 0 so that the next probe uses firstRayLength again.
            actor.probeValue = 0;
        }
        actor.activeMapId = seen;
    }
    if ((actor.flags & kActorFloorProbe) != 0) {
        if (actor.positionChanged != 0) {
            const float own = actor.rayLength;
            // ProbeActorFloor reads the length from the actor, so the first length is swapped in
            // for the call and the actor's own is put back after it.
            if (actor.probeValue == 0) actor.rayLength = actor.firstRayLength;
            const uint32_t probe = ProbeActorFloor(actor);
            actor.rayLength = own;
            // A failed probe leaves probeValue as it was; an actor that has not yet had a floor
            // therefore keeps probing with its first length.
            if (probe != 0) actor.probeValue = static_cast<uint8_t>(probe > 0xFF ? 0xFF : probe);
        }
    } else {
        actor.probeValue = 1;
    }
    if ((actor.flags & kActorLight) != 0) {
        // The map's slot is the default and the area's light replaces it. With map slot 2, an area
        // light of 7 gives 7, while 0xFFFF leaves 2.
        actor.result.lightSlot = info.lightSlot;
        if (info.findArea != nullptr) {
            // The list position is cached in layoutIndex, so the area list is searched only after
            // the area or map has changed.
            if (actor.lookupNeeded != 0) {
                actor.layoutIndex = info.findArea(info.context, actor.areaId);
                actor.lookupNeeded = 0;
            }
            if (actor.layoutIndex != -1 && info.areaLight != nullptr) {
                const uint16_t light = info.areaLight(info.context, actor.layoutIndex);
                if (light != 0xFFFF) actor.result.lightSlot = light;
            }
        }
    }
    if ((actor.flags & kActorFollowLeaderLight) != 0) {
        const int32_t member = GetControlledMemberActor();
        // The leader's slot is copied as it stands now. In a pass over the whole table, a leader
        // at a higher index has not been calculated yet and still gives its earlier light.
        if (const MapActorEntry* leader = GetMapActorEntry(&tables, static_cast<uint32_t>(member)))
            actor.result.lightSlot = leader->result.lightSlot;
    }
}

bool AnswerMapRootCalcActors(MapTables& tables, const MapRootActorInfo& info, void** args, uint32_t count) {
    // Tested before args, which CalcAllActors passes as null in this form.
    if (count == 0) {
        varo::ActiveMapRecord own;
        own.owner = info.object;
        own.mapId = info.mapId;
        own.blockId = 0;
        own.present = 1;
        own.objectPresent = info.ready;
        own.ready = 0;
        const varo::ActiveMapRecord* record = tables.AddActiveMap(own);
        for (MapActorEntry& actor : tables.actors) {
            // Clearing the byte after each calculation leaves an actor to the first map that
            // handles it; a later map in the same pass skips it.
            if (!actor.IsUsed() || actor.needsUpdate == 0) continue;
            CalcMapRootActor(tables, actor, info, record);
            actor.needsUpdate = 0;
        }
        return true;
    }
    if (args == nullptr || args[0] == nullptr) return false;
    // The record this map listed this frame, if any.
    const varo::ActiveMapRecord* record = nullptr;
    for (uint32_t i = 0; i < tables.activeMapCount; ++i) {
        // Block id 0 is what the form without arguments writes for the root itself. If this map
        // has no such record, the pointer stays null and CalcMapRootActor falls back to
        // info.mapId.
        if (tables.activeMaps[i].owner == info.object && tables.activeMaps[i].blockId == 0) record = &tables.activeMaps[i];
    }
    MapActorEntry* actor = nullptr;
    if (count == 1) {
        actor = GetMapActorEntry(&tables, static_cast<uint32_t>(*static_cast<const int32_t*>(args[0])));
    } else {
        actor = static_cast<MapActorEntry*>(args[0]);
        // Declining leaves the entry's needs-update byte set, so the map with the wanted id can
        // still take it.
        if (count >= 3 && (args[2] == nullptr || *static_cast<const uint32_t*>(args[2]) != info.mapId)) return false;
    }
    if (actor == nullptr || actor->needsUpdate == 0) return false;
    CalcMapRootActor(tables, *actor, info, record);
    // CalcTemporary checks that this byte is 0 before it copies the result out.
    actor->needsUpdate = 0;
    return true;
}

}  // namespace vesk
