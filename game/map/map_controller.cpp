// The map controller's operations over the world's map entry table, and the entry services
// behind them (take, release, orphan collection).
#include "game/map/map_controller.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/object_link.h"
#include "game/map/camera_inputs.h"
#include "game/map/map_actor_controller.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_config.h"
#include "game/map/arrangement/map_instance_overrides.h"
#include "game/model/model_controller.h"
#include "game/world/map/map_events.h"
#include "game/world/objects/map_object_lists.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/party/ride_records.h"

namespace vesk {
namespace map_controller_detail {

// The root of a new entry: the last used entry up the parent chain from `parent`.
uint32_t FindRootIndex(const MapTables& tables, uint32_t parent) {
    // Stays invalid when the parent is out of range or unused, and the new entry then becomes its
    // own root.
    uint32_t root = varo::kInvalidMapIndex;
    // A chain can be no longer than the table; a damaged one never loops forever.
    for (uint32_t i = parent, steps = 0; i < kMapEntryCount && steps < kMapEntryCount; ++steps) {
        const MapEntry& entry = tables.entries[i];
        if (!entry.IsUsed()) break;
        root = entry.index;
        i = entry.parent;
    }
    return root;
}

// Shared by CreateMap and CreateMapKept. The index is written on failure too, as the invalid
// index, so a caller's slot does not keep an old value.
bool CreateEntry(uint8_t allocatorId, uint32_t* outIndex, const varo::MapCreateInfo& info, bool kept) {
    MapTables* tables = GetMapTables();
    const uint32_t index = tables != nullptr ? AddMapCtrlObject(*tables, allocatorId, info) : varo::kInvalidMapIndex;
    if (outIndex != nullptr) *outIndex = index;
    if (index == varo::kInvalidMapIndex) return false;
    // A kept entry is passed over by CollectReleasedMaps and by the arrangement's unloading by
    // distance; it goes through an explicit release.
    if (kept) tables->entries[index].releaseWhenOrphaned = 0;
    return true;
}

// The one instance, shared by GetMapControllerInstance and by the engine-side pointer that
// InstallMapControllers sets.
CMapController g_controller;

// The cameras' question: the light slot at a point, answered by the current map (0xFFFF none).
uint16_t QueryActorSlotAtPoint(uint32_t flags, const varo::TVector3& position) {
    varo::MapActorResult result;
    const float at[3] = {position.x, position.y, position.z};
    return GetMapActorControllerInstance().CalcActorAtPoint(&result, at, flags) ? result.lightSlot
                                                                                : uint16_t{0xFFFF};
}

}  // namespace map_controller_detail


// Takes the lowest free entry and fills it in as a request; no object or model is made here. Build
// later picks the entry up and advances its creation.
uint32_t AddMapCtrlObject(MapTables& tables, uint8_t allocatorId, const varo::MapCreateInfo& info) {
    // An id of 0 is refused before any entry is touched.
    if (info.dataId == 0) return varo::kInvalidMapIndex;
    const uint32_t root = map_controller_detail::FindRootIndex(tables, info.parent);
    for (uint32_t i = 0; i < kMapEntryCount; ++i) {
        MapEntry& entry = tables.entries[i];
        if (entry.IsUsed()) continue;
        std::memset(entry.name, 0, sizeof entry.name);
        // The cleared buffer and the limit of capacity - 1 guarantee the closing zero. A longer
        // name is cut, and the hash below is that of the cut name, so a search by the full name's
        // hash would miss it.
        if (info.name != nullptr) std::strncpy(entry.name, info.name, MapEntry::kNameCapacity - 1);
        entry.nameHash = varo::CalcNameHash(entry.name);
        entry.creationWord = 0;
        entry.dataId = info.dataId;
        entry.index = i;
        entry.parent = info.parent;
        // If entry 7 has parent 3 and entry 3 has no parent, a new child of 7 gets root 3. An
        // entry made without a used parent gets its own index.
        entry.root = root != varo::kInvalidMapIndex ? root : i;
        entry.kind = info.kind;
        entry.allocatorId = allocatorId;
        entry.hasTransform = info.transform != nullptr ? 1 : 0;
        // The transform is one run of floats: scale from element 0, rotation from 3, position from
        // 7. Without one the arrays are left as they were, so readers have to check hasTransform
        // first.
        if (info.transform != nullptr) {
            std::memcpy(entry.scale, info.transform, sizeof entry.scale);
            std::memcpy(entry.rotation, info.transform + 3, sizeof entry.rotation);
            std::memcpy(entry.position, info.transform + 7, sizeof entry.position);
        }
        // A state already within the creating to created range is left alone; this is why the
        // release paths set the state to idle before they give an entry back.
        if (!(entry.state >= kMapStateCreating && entry.state <= kMapStateCreated)) entry.state = kMapStateRequested;
        entry.enable = info.enable;
        entry.enable2 = info.enable2;
        return i;
    }
    // Reached when the table is full; callers see the same invalid index as for a refused id.
    return varo::kInvalidMapIndex;
}

// Actors are matched by their owner object, so this has to run while the entry still holds its
// object. Without an object there is nothing to match and no actor is freed.
void ReleaseMapCtrlObjectActors(MapTables& tables, uint32_t index) {
    const MapEntry* entry = GetMapCtrlObject(&tables, index);
    const varo::CObject* object = entry != nullptr ? entry->ObjectOf() : nullptr;
    if (object == nullptr) return;
    for (MapActorEntry& actor : tables.actors) {
        if (actor.IsUsed() && actor.owner == object) FreeMapActorEntry(tables, static_cast<uint32_t>(actor.index));
    }
}

// True when the object has an actor, the party is not aboard a ship, the map's flag bit is set and
// the actor has none of the blocked bits. Any missing piece, such as an unloaded map
// configuration, gives false.
bool TestMapObjectActorFlags(uint32_t handle, uint32_t mapId) {
    constexpr int32_t kMapFlagActorTest = 1 << 7;
    constexpr uint32_t kActorBlockedBits = 0x7000;
    CMapObjectManager* manager = GetMapObjectManager();
    const MapObject* object = manager != nullptr ? manager->FindMapObjectByHandle(handle) : nullptr;
    MapTables* tables = GetMapTables();
    if (object == nullptr || tables == nullptr || object->actorId < 0) return false;
    const MapActorEntry* actor = GetMapActorEntry(tables, static_cast<uint32_t>(object->actorId));
    const ShipInfo* ship = manager->GetShip();
    // Having no ship at all counts as not being aboard.
    if (actor == nullptr || (ship != nullptr && ship->aboard != 0)) return false;
    const GDSMapConfig* maps = LoadedGameTable<GDSMapConfig>(GameDataSlot::MapConfig);
    const MAP_DATA_INFO* map = maps != nullptr ? maps->FindMapRecord(mapId) : nullptr;
    return map != nullptr && (map->flags & kMapFlagActorTest) != 0 && (actor->flags & kActorBlockedBits) == 0;
}

// Takes an entry apart in a fixed order: actors, state, object, model, and last the entry itself.
// The earlier steps need what the later ones clear.
bool ReleaseMapCtrlObject(MapTables& tables, uint32_t index) {
    MapEntry* entry = GetMapCtrlObject(&tables, index);
    if (entry == nullptr) return false;
    // The piece's own actors go before its object does.
    ReleaseMapCtrlObjectActors(tables, index);
    entry->state = kMapStateIdle;
    entry->creationStep = 0;
    CModelController* models = entry->HasModel() ? GetModelController() : nullptr;
    // The model's own object goes with the model's release; deleting it here as well would free
    // it twice (the queued release would find a pointer to freed memory).
    const bool modelOwnsObject = models != nullptr && entry->object == models->GetModelObject(entry->model);
    // An object already gone (or marked) is not touched again.
    varo::CObject* object = entry->ObjectOf();
    // Deletion is requested and not carried out here, and an object already marked is not asked a
    // second time.
    if (object != nullptr && !modelOwnsObject && !object->HasFlag(varo::kObjectPendingDelete)) object->RequestDelete();
    entry->SetObject(nullptr);
    entry->handler = nullptr;
    // The model goes after the object, because the ownership test above needs a model that can
    // still be asked for its object. The handle is then set to the value used for "no model".
    if (entry->HasModel()) {
        if (models != nullptr) models->ReleaseModel(entry->model);
        entry->model = MDL_HANDLE{0, -1};
    }
    entry->Free();
    return true;
}

// Releases entry by entry in table order without the special steps ReleaseMap takes for the active
// map.
void ReleaseAllMapCtrlObjects(MapTables& tables) {
    for (uint32_t i = 0; i < kMapEntryCount; ++i) {
        if (tables.entries[i].IsUsed()) ReleaseMapCtrlObject(tables, i);
    }
}

// Works on a const table with its own range check; an index out of range or a free entry is simply
// not busy.
bool IsMapCtrlObjectBusy(const MapTables& tables, uint32_t index) {
    if (index >= kMapEntryCount) return false;
    const MapEntry& entry = tables.entries[index];
    return entry.IsUsed() && entry.IsLoading();
}

// Takes the lowest free actor entry and copies just the flags and the group mask. Position, owner
// and the rest are the caller's to set. Returns -1 when all entries are taken.
int32_t AddMapActorEntry(MapTables& tables, const MapActorRequest& request) {
    for (uint32_t i = 0; i < kMapActorCount; ++i) {
        MapActorEntry& actor = tables.actors[i];
        if (actor.IsUsed()) continue;
        actor.index = static_cast<int32_t>(i);
        actor.flags = request.flags;
        actor.groupMask = request.groupMask;
        return actor.index;
    }
    return -1;
}

bool FreeMapActorEntry(MapTables& tables, uint32_t index) {
    MapActorEntry* actor = GetMapActorEntry(&tables, index);
    if (actor == nullptr) return false;
    actor->Restore();
    return true;
}

void FreeAllMapActorEntries(MapTables& tables) {
    for (MapActorEntry& actor : tables.actors) {
        if (actor.IsUsed()) actor.Restore();
    }
}

bool ReinitMapActorEntry(MapTables& tables, uint32_t index) {
    MapActorEntry* actor = GetMapActorEntry(&tables, index);
    if (actor == nullptr) return false;
    actor->ResetMapActorEntry();
    return true;
}

void ReinitAllMapActorEntries(MapTables& tables) {
    // Runs over every index and ignores the results, so indices without an actor entry are passed
    // over.
    for (uint32_t i = 0; i < kMapActorCount; ++i) ReinitMapActorEntry(tables, i);
}

bool CMapController::CreateMap(uint8_t allocatorId, uint32_t* outIndex, const varo::MapCreateInfo& info) {
    return map_controller_detail::CreateEntry(allocatorId, outIndex, info, false);
}

bool CMapController::CreateMapKept(uint8_t allocatorId, uint32_t* outIndex, const varo::MapCreateInfo& info) {
    return map_controller_detail::CreateEntry(allocatorId, outIndex, info, true);
}

// Lets a caller wait for one sort of map, for example the blocks of an arrangement, while maps of
// other kinds go on loading.
bool CMapController::IsKindLoading(uint8_t kind) {
    MapTables* tables = GetMapTables();
    if (tables == nullptr) return false;
    for (const MapEntry& entry : tables->entries) {
        if (entry.IsUsed() && entry.kind == kind && entry.IsLoading()) return true;
    }
    return false;
}

bool CMapController::IsMapLoading(uint32_t index) {
    const MapEntry* entry = GetMapCtrlObject(GetMapTables(), index);
    return entry != nullptr && entry->IsLoading();
}

bool CMapController::IsAnyMapLoading() {
    MapTables* tables = GetMapTables();
    if (tables == nullptr) return false;
    for (const MapEntry& entry : tables->entries) {
        if (entry.IsUsed() && entry.IsLoading()) return true;
    }
    return false;
}

// Advances each loading entry by one creation step per call, so a map usually needs several calls.
// An entry requested during the pass is stepped in the same pass if its index is higher than the
// current one, and in the next pass if it is lower.
bool CMapController::Build() {
    MapTables* tables = GetMapTables();
    if (tables == nullptr) return true;
    for (uint32_t i = 0; i < kMapEntryCount; ++i) {
        if (IsMapCtrlObjectBusy(*tables, i)) StepMapCtrlObjectCreate(*tables, i);
    }
    return true;
}

bool CMapController::ReleaseMap(uint32_t index) {
    MapTables* tables = GetMapTables();
    // This check also covers a missing table, and the lines below use `tables` without a further
    // test.
    if (GetMapCtrlObject(tables, index) == nullptr) return false;
    // The current map's actors lose their map data first, and its placements go with it.
    if (index == tables->activeMap) {
        ReinitAllMapActorEntries(*tables);
        tables->ClearActiveMaps();
    }
    // Just this one entry is released. Entries of child maps follow in CollectReleasedMaps, once
    // their objects are marked for deletion or gone.
    return ReleaseMapCtrlObject(*tables, index);
}

bool CMapController::ReleaseAllMaps() {
    if (MapTables* tables = GetMapTables()) {
        ReleaseAllMapCtrlObjects(*tables);
    }
    // The current map is cleared even when there was no table to release from, so events to the
    // current map stop here.
    m_currentMap = GetInvalidMapIndex();
    return true;
}

// Clears up entries whose object or model disappeared without ReleaseMap being called for them.
// Kept entries are skipped.
bool CMapController::CollectReleasedMaps() {
    MapTables* tables = GetMapTables();
    if (tables == nullptr) return true;
    CModelController* models = GetModelController();
    for (MapEntry& entry : tables->entries) {
        if (!entry.IsUsed() || entry.releaseWhenOrphaned == 0) continue;
        // An object marked for deletion (a released parent's children are) leaves the search
        // list, and so does one already deleted with its model: both entries go.
        varo::CObject* object = entry.ObjectOf();
        // `entry.object` is the stored pointer and ObjectOf() is what is still alive of it: stored
        // but not alive means deleted. An entry that has had no object yet fails the first test
        // and is not mistaken for an orphan.
        if (entry.object != nullptr && (object == nullptr || object->HasFlag(varo::kObjectPendingDelete))) {
            entry.state = kMapStateIdle;
            entry.creationStep = 0;
            // The object is gone or on its way out, so no deletion is requested; the entry is just
            // reset.
            entry.Reset();
            continue;
        }
        // An entry without a model stays as long as its object lives. Without a model controller,
        // an entry with a model counts as having lost it.
        if (!entry.HasModel() || (models != nullptr && models->IsValid(entry.model))) continue;
        // The model went away: the entry goes too, with an object the model did not take along.
        entry.state = kMapStateIdle;
        entry.creationStep = 0;
        if (object != nullptr) object->RequestDelete();
        entry.SetObject(nullptr);
        entry.handler = nullptr;
        // The handle is given back even though the model is no longer valid, and then cleared, so
        // the entry does not hold on to it when it is reused.
        if (models != nullptr) models->ReleaseModel(entry.model);
        entry.model = MDL_HANDLE{0, -1};
        entry.Free();
    }
    return true;
}

// The entry's own object comes first. The model's object stands in just while the model is valid
// and the entry has none, as can happen while a map is still being created.
varo::CObject* CMapController::GetMapObject(uint32_t index) {
    const MapEntry* entry = GetMapCtrlObject(GetMapTables(), index);
    if (entry == nullptr) return nullptr;
    CModelController* models = GetModelController();
    varo::CObject* object = entry->ObjectOf();
    if (entry->HasModel() && models != nullptr && models->IsValid(entry->model)) {
        return object != nullptr ? object : models->GetModelObject(entry->model);
    }
    return object;
}

// Takes the hash of the name and compares it with the stored hashes. When several entries share a
// name, the one with the lowest index answers.
uint32_t CMapController::FindMapByName(const uint32_t* nameHash) {
    MapTables* tables = GetMapTables();
    if (tables == nullptr || nameHash == nullptr) return varo::kInvalidMapIndex;
    for (uint32_t i = 0; i < kMapEntryCount; ++i) {
        if (tables->entries[i].nameHash == *nameHash) return i;
    }
    return varo::kInvalidMapIndex;
}

uint8_t CMapController::SendEventToCurrentMap(const uint32_t* eventHash, void** args, uint32_t count,
                                              uint8_t activeOnly) {
    // Without a current map the event is dropped and the answer is 0, the same as for an event
    // nobody took.
    if (m_currentMap == GetInvalidMapIndex()) return 0;
    return SendMapEvent(m_currentMap, eventHash, args, count, activeOnly);
}

// The whole batch travels as the single argument of one event, so it passes the filters in
// SendMapEvent once and not per message.
uint8_t CMapController::SendMapMessage(uint32_t index, varo::MapMessageBatch* message, uint8_t activeOnly) {
    const uint32_t hash = map_event::kMapMessageInfo;
    void* args[1] = {message};
    return SendMapEvent(index, &hash, args, 1, activeOnly);
}

uint8_t CMapController::SendMapEvent(uint32_t index, const uint32_t* eventHash, void** args, uint32_t count,
                                     uint8_t activeOnly) {
    MapEntry* entry = GetMapCtrlObject(GetMapTables(), index);
    if (entry == nullptr || eventHash == nullptr) return 0;
    const uint32_t hash = *eventHash;
    // The enable filter runs before the object is looked up, so enabling or disabling reaches the
    // entry even while its object does not exist yet.
    const uint8_t answer = FilterMapObjectEnableEvent(*entry, hash, args, count);
    varo::CObject* object = GetMapObject(index);
    if (object == nullptr) return answer;
    // An event held back here still returns the enable filter's answer, so the caller learns that
    // the entry took it.
    if (!FilterMapObjectCalcEvent(*entry, *object, hash, activeOnly)) return answer;
    const int32_t n = static_cast<int32_t>(count);
    bool delivered;
    // With a handler the event goes straight to that one link of the object; otherwise it is sent
    // to the object as a whole.
    if (entry->handler != nullptr && object->GetFirstProperty() != nullptr) {
        delivered = object->SendEventToLink(entry->handler, hash, args, n);
    } else {
        delivered = object->SendEvent(hash, args, n);
    }
    // Bit 0 is set when the object took the event; the filter's bits are kept beside it.
    return static_cast<uint8_t>(answer | (delivered ? 1 : 0));
}

uint8_t SendFieldFrameMapMessage(const varo::TVector3* reference, const varo::TVector3& camera, void* effectArgument) {
    // The event arguments are non-const pointers, so local copies are handed out and the caller's
    // vectors cannot be changed by a receiver. They live until the send below returns.
    varo::TVector3 range = reference != nullptr ? *reference : varo::TVector3();
    varo::TVector3 view = camera;
    void* rangeArgs[1] = {&range};
    void* viewArgs[1] = {&view};
    void* effectArgs[1] = {effectArgument};
    varo::MapMessageEntry entries[5] = {
        {reference != nullptr ? map_event::kOnUpdateActiveRange : 0u, rangeArgs, 1},
        {map_event::kOnUpdateLodAndClip, viewArgs, 1},
        {map_event::kOnUpdateEffectObject, effectArgs, 1},
        {map_event::kOnUpdateMapGameData, nullptr, 0},
        {map_event::kOnSetObstruction, nullptr, 0},
    };
    // The count stays 5 without a reference point; the first entry then just carries the hash 0 in
    // place of the range update.
    varo::MapMessageBatch batch{entries, 5};
    CMapController& maps = GetMapControllerInstance();
    const uint8_t answer =
        maps.GetCurrentMap() != maps.GetInvalidMapIndex() ? maps.SendMapMessage(maps.GetCurrentMap(), &batch, 1) : 0;
    // Actors are worked out after the messages, so they see the blocks this frame's range update
    // has created or released. This runs even when there is no current map.
    GetMapActorControllerInstance().CalcAllActors();
    return answer;
}

CMapController& GetMapControllerInstance() {
    return map_controller_detail::g_controller;
}

// Publishes the controllers to the engine and gives the cameras their light slot query. Code that
// goes through varo::GetMapController() finds this controller only after this call.
void InstallMapControllers() {
    varo::SetMapController(&map_controller_detail::g_controller);
    varo::SetMapActorController(&GetMapActorControllerInstance());
    SetMapActorQuery(&map_controller_detail::QueryActorSlotAtPoint);
    InitMapHidePoints();
}

void TermMapControllers() {
    // The controller is shut down and unregistered just when it is still the registered one; a
    // different one installed in the meantime stays in place.
    if (varo::GetMapController() == &map_controller_detail::g_controller) {
        map_controller_detail::g_controller.Term();
        varo::SetMapController(nullptr);
    }
    if (varo::GetMapActorController() == &GetMapActorControllerInstance())
        varo::SetMapActorController(nullptr);
    // The query is cleared whoever registered it, so the cameras no longer call into the actor
    // controller after this point.
    SetMapActorQuery(nullptr);
    TermMapHidePoints();
}

}  // namespace vesk
