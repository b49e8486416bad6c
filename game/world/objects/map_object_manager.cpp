// The map-object manager's tables: slots by handle, and the release of a map's objects.
#include "game/world/objects/map_object_manager.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/loaded_table.h"
#include "game/data/record_lookups.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/map/map_col_meshes.h"
#include "game/world/objects/map_object_attach_state.h"
#include "game/world/objects/map_object_lists.h"
#include "game/world/objects/map_object_model.h"
#include "game/world/objects/map_object_tables.h"
#include "game/system/slot_handle.h"

namespace vesk {
namespace map_object_manager_detail {

// The generation of the next handle, shared by every table of the process; 0 only before the
// first creation and after a wrap, and never handed out.
uint16_t g_generation = 0;

// GetPlacedEntry and GetPlacedSubEntry return references, so they need an object to refer to when
// the index is out of range or the tables do not exist. These two value-initialised constants have
// static storage and serve every such call.
const PlacedObjectEntry kNoPlacedEntry{};
const PlacedSubEntry kNoPlacedSubEntry{};

// Frees the slot of a live handle and clears the handle.
void ReleaseObject(CMapObjectManager& manager, uint32_t& handle) {
    // DeleteMapObject refuses a stale handle, so a record whose object is already gone only has
    // its handle set to 0 here.
    if (handle != 0) manager.DeleteMapObject(handle);
    handle = 0;
}

// Empties one layout table. `release` runs on every record, used or not, so it must accept an
// empty one, and it runs before Fill because Fill overwrites the handles and references it works
// from.
template <class Table, class Release>
void ClearTable(Table& table, Release release) {
    using Record = std::remove_reference_t<decltype(table.records[0])>;
    for (Record& record : table.records) release(record);
    table.Fill(Record{});
    table.Clear();
}

// The value a new character object takes from its model: the second value of the model record
// of the character base's first model id, 0 without one. Only objects of the kind bits 0x60
// read it; the others keep the reset value.
void TakeCharaModelValue(MapObject& object) {
    // Reads charaId and kind, so CreateMapObject calls this after setting both. A character
    // without a base record also keeps the reset value, while one whose model id is 0 or not in
    // the table gets 0.
    if (object.charaId == 0 || (object.kind & kMapObjectKindMeshGroups) == 0) return;
    const CHARA_BASE_INFO* base = GetCharaBase(object.charaId);
    if (base == nullptr) return;
    const GDSCharaModel* models = LoadedGameTable<GDSCharaModel>(GameDataSlot::CharaModel);
    const uint32_t modelId = static_cast<uint32_t>(base->partIds[0]);
    const CharaModelRecord* model =
        models != nullptr && modelId != 0 ? FindRecordById(models->m_models, modelId) : nullptr;
    object.modelValue = model != nullptr ? static_cast<uint32_t>(model->values[1]) : 0u;
}

}  // namespace map_object_manager_detail

using map_object_manager_detail::ReleaseObject;

MAP_OBJECT_BUILD_OPTIONS MapCreationFlags(const uint8_t (&flags)[3], uint32_t kind) {
    // Joins the three bytes into one 24-bit value and scatters its bits. Flags {0x02, 0x02, 0x00}
    // give r = 0x0202, so r1 and r9 are set: r1 lands in B1 and B28, r9 in B8 and B31, and
    // buildOpt is 0x90000102. With kind 0 the extra byte is 0 and dispFlags is 7.
    const uint32_t r = uint32_t{flags[0]} | uint32_t{flags[1]} << 8 | uint32_t{flags[2]} << 16;
    const auto bit = [r](uint32_t k) { return (r >> k) & 1u; };
    MAP_OBJECT_BUILD_OPTIONS out;
    uint32_t opt = r & 0xFFu;  // B0-B7: r0-r7
    // r8 is left out of this run and appears only at B30, so from here up to B14 the option bit is
    // one lower than its source bit. B21 to B23 stay 0.
    opt |= ((r >> 9) & 0x7Fu) << 8;  // B8-B14: r9-r15
    opt |= ((r >> 16) & 0xFu) << 15;  // B15-B18: r16-r19
    opt |= bit(22) << 19 | bit(23) << 20;
    opt |= ((r >> 2) & 0xFu) << 24;  // B24-B27: r2-r5
    opt |= bit(1) << 28 | bit(7) << 29 | bit(8) << 30 | bit(9) << 31;
    out.buildOpt = opt;
    // Bit 0 has two sources and bit 1 comes from r13 alone: r13 set, r10 clear and kind 0x80 give
    // 3.
    out.buildOptEx = static_cast<uint8_t>((bit(10) != 0 || (kind & 0x380u) != 0 ? 1u : 0u) | bit(13) << 1);
    // r20 and r21 are inverted, so a set source bit clears its display bit: r20 set with r21 clear
    // gives 1 | 0 | 4 = 5.
    out.dispFlags = static_cast<uint8_t>(1u | (bit(20) ^ 1u) << 1 | (bit(21) ^ 1u) << 2);
    return out;
}

CMapObjectManager::CMapObjectManager() = default;

bool CMapObjectManager::Create() {
    if (m_tables != nullptr) return true;
    void* block = varo::AllocateFromAllocator(sizeof(MapObjectTables), kAreaId, {16});
    // The tables are built in place in memory from the area allocator, which is why the destructor
    // calls ~MapObjectTables itself and hands the block back to the same area instead of using
    // delete.
    if (block != nullptr) m_tables = ::new (block) MapObjectTables();
    // The map's one-place collision volumes are built with its object tables.
    GetOneplaceCollisions();
    // The answer depends on the tables alone. A collision list that could not be made does not
    // fail Create, and GetOneplaceCollisions tries again whenever it is asked.
    return m_tables != nullptr;
}

MapObjectTables* CMapObjectManager::GetTables() {
    Create();
    return m_tables;
}

OneplaceColList* CMapObjectManager::GetOneplaceCollisions() {
    OneplaceColList& list = GetOneplaceColList();
    if (!list.IsCreated() && !list.Create(kAreaId, kOneplaceColCapacity, true)) return nullptr;
    // The volumes' bodies are listed beside them, for as long.
    if (!CreateMapColMeshList()) return nullptr;
    return &list;
}

CMapObjectManager::~CMapObjectManager() {
    // The one-place volumes go with the map's object tables.
    ClearOnePlaceCollisions(GetOneplaceColList(), GetMapColMeshList());
    // The collision lists are reached through global accessors and can exist without the tables,
    // because a builder may ask for them first. They are therefore released before the early
    // return for a missing block.
    if (OneplaceColList& volumes = GetOneplaceColList(); volumes.IsCreated()) volumes.Release();
    ReleaseMapColMeshList();
    ReleaseGimmickColLists();
    if (m_tables == nullptr) return;
    for (MapObject& object : m_tables->objects.records) {
        // Must come before the tables are destroyed: the model release reads the record's handles
        // and drops its resource references. The records need no reset, since the whole block goes
        // next.
        if (object.handle != 0) ReleaseMapObjectModel(object);
    }
    m_tables->~MapObjectTables();
    varo::FreeToAllocator(m_tables, kAreaId);
    m_tables = nullptr;
}

uint32_t CMapObjectManager::CreateMapObject(const MAP_OBJECT_DESC& desc) {
    if (!Create()) return 0;
    // A linear search for the lowest free slot, where a handle of 0 marks a free record. Slot 5
    // taken at generation 3 answers 0x00030005, and the next creation uses generation 4 whichever
    // slot it takes.
    for (uint32_t i = 0; i < kObjectCount; ++i) {
        MapObject& object = m_tables->objects.records[i];
        if (object.handle != 0) continue;
        uint16_t& generation = map_object_manager_detail::g_generation;
        // Generation 0 in slot 0 would make the handle 0, which means both "free record" and
        // "creation failed".
        if (generation == 0) generation = 1;
        ResetMapObject(object);
        object.handle = SlotHandle::Make(static_cast<uint16_t>(i), generation).value;
        ++generation;  // a wrap to 0 becomes 1 at the next creation
        if (desc.name != nullptr) std::snprintf(object.name, sizeof object.name, "%s", desc.name);
        object.nameHash = desc.name != nullptr ? varo::CalcNameHash(desc.name) : 0;
        // With neither an id nor a name both hashes are 0, and the object can then be reached by
        // its handle only, because FindMapObjectById refuses 0.
        object.idHash = desc.id != 0 ? desc.id : object.nameHash;
        object.modelId = desc.modelHash;
        object.applyFlags = desc.flags & 0x7u;
        object.charaId = desc.charaId;
        if (desc.modelPath != nullptr) std::snprintf(object.modelFile, sizeof object.modelFile, "%s", desc.modelPath);
        object.kind = desc.kind;
        object.attribute = desc.attribute;
        object.group = desc.group;
        // The byte order fixes the bit numbers MapCreationFlags works with: flags0 is r0-r7,
        // flags1 is r8-r15 and byteValue is r16-r23.
        const uint8_t creationFlags[3] = {desc.flags0, desc.flags1, desc.byteValue};
        const MAP_OBJECT_BUILD_OPTIONS options = MapCreationFlags(creationFlags, desc.kind);
        object.buildOpt = options.buildOpt;
        object.buildOptEx = options.buildOptEx;
        object.flags0 = desc.flags0;
        object.flags1 = desc.flags1;
        object.modelFlags = desc.modelFlags;
        object.onSpecialMap = desc.onSpecialMap;
        for (uint32_t w = 0; w < 6; ++w) object.createWords[w] = desc.words[w];
        object.createValues[0] = desc.values[0];
        object.createValues[1] = desc.values[1];
        object.createByte = desc.byteValue;
        object.buildFlags[0] = desc.flags0;
        object.buildFlags[1] = desc.flags1;
        object.buildFlags[2] = desc.byteValue;
        object.buildFlags[3] = desc.buildFlagsD;
        map_object_manager_detail::TakeCharaModelValue(object);
        ++m_tables->objects.count;
        return object.handle;
    }
    return 0;
}

bool CMapObjectManager::DeleteMapObject(uint32_t handle) {
    MapObject* object = FindMapObjectByHandle(handle);
    if (object == nullptr) return false;
    // The model goes before the reset, because ReleaseMapObjectModel needs the record's handle,
    // model and file slots to know what to give back, and does nothing once the handle is 0.
    ReleaseMapObjectModel(*object);
    ResetMapObject(*object);
    if (m_tables->objects.count > 0) --m_tables->objects.count;
    return true;
}

bool CMapObjectManager::ReleaseMapObjectModelByHandle(uint32_t handle) {
    MapObject* object = FindMapObjectByHandle(handle);
    if (object == nullptr) return false;
    ReleaseMapObjectModel(*object);
    return true;
}

bool CMapObjectManager::UnloadMapObject(uint32_t handle) {
    MapObject* object = FindMapObjectByHandle(handle);
    if (object == nullptr) return false;
    // The qualification is needed: inside the class the plain name finds the member function,
    // which takes a handle and not a record.
    vesk::UnloadMapObject(*object);
    return true;
}

void CMapObjectManager::DeleteAllMapObjects() {
    if (m_tables == nullptr) return;
    for (MapObject& object : m_tables->objects.records) {
        // Deleting resets a record in place and moves none, so the loop can go on over the same
        // array.
        if (object.handle != 0) DeleteMapObject(object.handle);
    }
}

bool CMapObjectManager::IsMapObjectLoadingByHandle(uint32_t handle) const {
    const MapObject* object = FindMapObjectByHandle(handle);
    return object != nullptr && IsMapObjectLoading(*object);
}

bool CMapObjectManager::AttachMapObject(uint32_t handle, uint32_t parent, uint32_t boneHash) {
    MapObject* object = FindMapObjectByHandle(handle);
    if (object == nullptr || FindMapObjectByHandle(parent) == nullptr) return false;
    AttachMapObjectTo(*object, parent, boneHash);
    return true;
}

MapObject* CMapObjectManager::FindMapObjectByHandle(uint32_t handle) {
    const SlotHandle h{handle};
    // The slot part of a handle can exceed the table, so the range is checked before indexing.
    // Comparing the whole handle then rejects old ones: if slot 5 now stores 0x00040005, asking
    // for 0x00030005 answers null.
    if (m_tables == nullptr || !h || h.Slot() >= kObjectCount) return nullptr;
    MapObject& object = m_tables->objects.records[h.Slot()];
    return object.handle == handle ? &object : nullptr;
}

bool CMapObjectManager::SetMapObjectEntry(uint32_t handle, const MotionRequest& request) {
    MapObject* object = FindMapObjectByHandle(handle);
    if (object == nullptr || request.slot >= object->motions.GetNum()) return false;
    MOT_MNG_ENTRY& entry = object->motions.GetEntries()[request.slot];
    // The entry is replaced whole, so a follow-up motion left by an earlier request does not
    // survive a request without one.
    entry = MOT_MNG_ENTRY{};
    MOT_MNG_ENTRY_HALF& current = entry.halves[0];
    current.valid = 1;
    current.motion = request.motion;
    current.start = request.start;
    current.mode = request.mode;
    current.blend = request.blend;
    if (request.nextMotion != 0) {
        entry.halves[1] = current;
        entry.halves[1].motion = request.nextMotion;
    }
    // Entries 1 and up end here; only entry 0 reaches the drive.
    if (request.slot != 0) return true;
    MAP_OBJECT_DRIVE& drive = object->drive;
    drive.motionHash = request.motion;
    drive.blendTime = request.blend;
    drive.motionModeFlag = request.mode != 0 ? 1 : 0;
    drive.motionRestart = 1;
    drive.motionPending = 1;
    return true;
}

const MapObject* CMapObjectManager::FindMapObjectByHandle(uint32_t handle) const {
    // The non-const lookup writes nothing, so casting const away here changes no state.
    return const_cast<CMapObjectManager*>(this)->FindMapObjectByHandle(handle);
}

MapObject* CMapObjectManager::FindMapObjectById(uint32_t id) {
    if (m_tables == nullptr || id == 0) return nullptr;
    for (MapObject& object : m_tables->objects.records) {
        // Both hashes are tested record by record, so a name match in a lower slot wins over an id
        // match in a higher one.
        if (object.handle != 0 && (object.idHash == id || object.nameHash == id)) return &object;
    }
    return nullptr;
}

const PlacedObjectEntry& CMapObjectManager::GetPlacedEntry(uint32_t index) const {
    if (m_tables == nullptr || index >= kPlacedEntryCount) return map_object_manager_detail::kNoPlacedEntry;
    return m_tables->placed.records[index];
}

const PlacedSubEntry& CMapObjectManager::GetPlacedSubEntry(uint32_t index) const {
    if (m_tables == nullptr || index >= kPlacedEntryCount) return map_object_manager_detail::kNoPlacedSubEntry;
    return m_tables->placedSub.records[index];
}

ShipInfo* CMapObjectManager::GetShip() {
    return Create() ? &m_tables->ship : nullptr;
}

AirShipInfo* CMapObjectManager::GetAirShip() {
    return Create() ? &m_tables->airShip : nullptr;
}

void CMapObjectManager::ReleaseLayoutKinds() {
    using map_object_manager_detail::ClearTable;
    // Precondition: the tables exist. There is no check here because both callers return early
    // when m_tables is null.
    MapObjectTables& t = *m_tables;
    auto byHandle = [this](auto& record) { ReleaseObject(*this, record.objectHandle); };
    auto none = [](auto&) {};
    // The map's own parts first, while the records they read are still filled.
    if (const IMapObjectRelease* map = Seam<IMapObjectRelease>::Get()) map->ReleaseMapParts(*this, t);
    ClearTable(t.soundAreas, [](SoundAreaInfo& area) { FreeSoundAreaPoints(area); });
    ClearTable(t.soundRegions, [](SoundRegionInfo& region) { FreeSoundRegionShapes(region); });
    ClearTable(t.funcPoints[1], none);
    ClearTable(t.funcPoints[0], none);
    // A breakable prop refers to two objects, one intact and one broken, and both must be deleted
    // before the record is wiped.
    ClearTable(t.hitables, [this](HitableObjInfo& record) {
        ReleaseObject(*this, record.intactHandle);
        ReleaseObject(*this, record.brokenHandle);
    });
    ClearTable(t.tboxes, byHandle);
    ClearTable(t.monuments, byHandle);
    ClearTable(t.funyaJizos, byHandle);
    ClearTable(t.popUps, none);
    ClearTable(t.teleSpots, none);
    ClearTable(t.dungeonEntrances, byHandle);
    ClearTable(t.dungeonObjects, byHandle);
    // The one-place volumes go before the array of their effect points.
    ClearOnePlaceCollisions(GetOneplaceColList(), GetMapColMeshList());
    ClearTable(t.funcPoints[2], none);
    ClearTable(t.armyFlags, byHandle);
}

void CMapObjectManager::ReleaseAllMapObjects() {
    if (m_tables == nullptr) return;
    MapObjectTables& t = *m_tables;
    // The vehicles' objects go with the map; their records keep their places.
    ReleaseObject(*this, t.ship.objectHandle);
    ReleaseObject(*this, t.airShip.objectHandle);
    t.ship.Reset();
    t.airShip.Reset();
    ReleaseLayoutKinds();
}

void CMapObjectManager::ClearMapObjectTable() {
    if (m_tables == nullptr) return;
    MapObjectTables& t = *m_tables;
    // Unlike ReleaseAllMapObjects, this does not release the vehicles' objects by handle first,
    // because DeleteAllMapObjects takes every object in the table anyway.
    t.ship.Reset();
    t.airShip.Reset();
    DeleteAllMapObjects();
    // The map pieces and the actors the map gave the characters go with every object.
    if (varo::IMapController* maps = varo::GetMapController()) maps->ReleaseAllMaps();
    if (varo::IMapActorController* actors = varo::GetMapActorController()) actors->ResetAllActors();
    // The objects are already deleted, so the handles still held in the layout records are stale.
    // DeleteMapObject refuses them without lowering the count again, and what remains is freeing
    // the sound shapes and emptying the records.
    ReleaseLayoutKinds();
    t.objects.Clear();
}

void CMapObjectManager::ReleaseUnkeptMapObjectModels() {
    if (m_tables == nullptr) return;
    for (MapObject& object : m_tables->objects.records) {
        // One shared bit is enough to keep a model: kind 0x40 keeps it, kind 0x8000 gives it back.
        // The handle stays valid either way.
        if (object.handle != 0 && (object.kind & kMapObjectKindKept) == 0) ReleaseMapObjectModel(object);
    }
}

void CMapObjectManager::Reset() {
    ClearMapObjectTable();
}

CMapObjectManager* GetMapObjectManager() {
    CScnGameWorld* world = GetScnGameWorld();
    // The manager is held by the world, so the pointer must not be used after that world is gone.
    return world != nullptr ? &world->GetMapObjects() : nullptr;
}

}  // namespace vesk
