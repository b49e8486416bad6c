// Instance overrides (collision and mesh), their application, and the hide points.
#include "game/map/arrangement/map_instance_overrides.h"

#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/object/map_controller.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/res_mesh.h"
#include "engine/physics/physx_manager.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/save/access/area_path_queries.h"
#include "game/data/maps/map_config.h"
#include "game/data/events/event_condition.h"
#include "game/world/map/map_config_set.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/map/map_events.h"
#include "game/map/arrangement/map_layout_registry.h"
#include "game/world/map/map_layout_set.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "platform/physics/physics_objects.h"
#include "platform/physics/physics_scene.h"

namespace vesk {
namespace map_instance_detail {

using varo::operator""_h;
constexpr uint32_t kKindCol = "col"_h;
constexpr uint32_t kKindMesh = "mesh"_h;
// The actor array in ApplyMoves is allocated from this area and must be freed to the same one.
constexpr uint8_t kTemporaryArea = 8;

// The one instance behind the free functions below. GetMapInstanceOverrides hands out a reference
// to it, so both routes work on the same lists.
MapInstanceOverrides g_overrides;
MapHidePoints g_hidePoints;

// Slots count from 0 and positions from 1, so that 0 can mean "no entry": slot 0 gives 1, slot 279
// gives 280, kListNone gives 0. Code that takes a position subtracts the 1 again.
template <class List>
uint32_t PositionOf(const List& list, const varo::ListNode* node) {
    const uint16_t slot = list.GetSlot(node);
    return slot == varo::kListNone ? 0u : uint32_t{slot} + 1u;
}

// Simulation and query data are written together, so contacts and scene queries keep seeing the
// same words. Word 3 is passed apart because it identifies the shape and must outlive a
// switch-off: ApplyMoves matches entries against it.
void WriteFilter(plat::physics::Shape& shape, const uint32_t (&words)[3], uint32_t word3) {
    const plat::physics::FilterData data{words[0], words[1], words[2], word3};
    shape.SetSimulationFilterData(data);
    shape.SetQueryFilterData(data);
}

}  // namespace map_instance_detail

using map_instance_detail::PositionOf;

// Release comes first so that a repeated call starts from fresh lists. If the first Create fails,
// the second is not tried.
bool MapInstanceOverrides::Init(uint8_t areaId) {
    m_areaId = areaId;
    Release();
    return m_collisions.Create(areaId, kCapacity, true) && m_meshes.Create(areaId, kCapacity, true);
}

void MapInstanceOverrides::Release() {
    m_collisions.Release();
    m_meshes.Release();
}

// The storage stays, unlike in Release. Entries vanish without being undone: a shape that was
// switched off keeps its zero filter words. To give such shapes their words back, a forced
// ApplyMoves has to run before this.
void MapInstanceOverrides::ClearLists() {
    if (m_collisions.IsCreated()) m_collisions.Clear();
    if (m_meshes.IsCreated()) m_meshes.Clear();
}

// Key and value together identify an entry, since several entries may share an actor name. The
// call only records the wish; the shape changes in a later ApplyMoves.
uint32_t MapInstanceOverrides::SetCollisionOverride(uint32_t key, uint32_t value, bool enable) {
    if (!m_collisions.IsCreated() || key == 0 || value == 0) return 0;
    for (varo::ListNode* node = m_collisions.FindNodeByKey(key); node != nullptr;
         node = m_collisions.FindNextSameKey(node)) {
        COL_DATA* entry = m_collisions.GetElement(node);
        if (entry == nullptr || entry->value != value) continue;
        // Only the switch and the pending mark change. If the entry were rebuilt here, a shape
        // already switched off would have nothing to restore at the next switch-on.
        entry->enable = enable ? 1 : 0;
        entry->pending = 1;  // the remembered words stay
        return PositionOf(m_collisions, node);
    }
    varo::ListNode* node = m_collisions.InsertKey(key);
    COL_DATA* entry = m_collisions.GetElement(node);
    if (entry == nullptr) return 0;  // full
    *entry = COL_DATA{key, value, {0, 0, 0}, static_cast<uint8_t>(enable ? 1 : 0), 1};
    return PositionOf(m_collisions, node);
}

// Unlike for collisions, value 0 is accepted and an existing entry is rewritten whole, because it
// holds nothing that must survive. Setting the same state again makes it pending again, so the
// object is told once more.
uint32_t MapInstanceOverrides::SetMeshOverride(uint32_t key, uint32_t value, bool visible) {
    if (!m_meshes.IsCreated() || key == 0) return 0;
    for (varo::ListNode* node = m_meshes.FindNodeByKey(key); node != nullptr; node = m_meshes.FindNextSameKey(node)) {
        VISIBLE_DATA* entry = m_meshes.GetElement(node);
        if (entry == nullptr || entry->value != value) continue;
        *entry = VISIBLE_DATA{key, value, 0, static_cast<uint8_t>(visible ? 1 : 0), 1};
        return PositionOf(m_meshes, node);
    }
    varo::ListNode* node = m_meshes.InsertKey(key);
    VISIBLE_DATA* entry = m_meshes.GetElement(node);
    if (entry == nullptr) return 0;
    *entry = VISIBLE_DATA{key, value, 0, static_cast<uint8_t>(visible ? 1 : 0), 1};
    return PositionOf(m_meshes, node);
}

// The flag means collision on for "col" and visible for "mesh". The position returned counts
// within that kind's own list, so a caller has to keep the kind with it for Remove.
uint32_t MapInstanceOverrides::SetInstanceOverride(uint32_t key, uint32_t value, bool flag, uint32_t kindHash) {
    if (kindHash == map_instance_detail::kKindCol) return SetCollisionOverride(key, value, flag);
    if (kindHash == map_instance_detail::kKindMesh) return SetMeshOverride(key, value, flag);
    return 0;
}

// The value check catches a stale position: if position 5 was noted for value 12 but now holds
// value 40, nothing is removed. Only the list entry goes; filter words and visible bits stay as
// they are.
void MapInstanceOverrides::Remove(uint32_t position, uint32_t value, bool mesh) {
    if (position == 0 || position > kCapacity) return;
    const uint16_t slot = static_cast<uint16_t>(position - 1);
    if (mesh) {
        VISIBLE_DATA* entry = m_meshes.IsCreated() ? m_meshes.GetElementAt(slot) : nullptr;
        if (entry != nullptr && entry->key != 0 && entry->value == value) m_meshes.RemoveElement(entry);
    } else {
        COL_DATA* entry = m_collisions.IsCreated() ? m_collisions.GetElementAt(slot) : nullptr;
        if (entry != nullptr && entry->key != 0 && entry->value == value) m_collisions.RemoveElement(entry);
    }
}

// Walks the actors, not the entries: the hash of an actor's name finds the entries with that key,
// and word 3 of its shape picks the one that applies. An entry that meets no such actor is left as
// it is, so a pending one waits for a later call.
void MapInstanceOverrides::ApplyMoves(plat::physics::Scene* scene, uint32_t position, bool force) {
    if (scene == nullptr || !m_collisions.IsCreated() || m_collisions.GetCount() == 0) return;
    uint32_t targetKey = 0, targetValue = 0;
    // The position is turned into key and value up front, because the loop reaches entries through
    // actor names and needs both to recognise the target.
    if (position != 0) {
        const COL_DATA* target = m_collisions.GetElementAt(static_cast<uint16_t>(position - 1));
        if (target == nullptr || target->key == 0) return;
        targetKey = target->key;
        targetValue = target->value;
    }
    const uint32_t kinds = plat::physics::kActorStatic | plat::physics::kActorDynamic;
    const uint32_t count = scene->GetNbActors(kinds);
    if (count == 0) return;
    auto** actors = static_cast<plat::physics::RigidActor**>(varo::AllocateFromAllocator(
        sizeof(plat::physics::RigidActor*) * count, map_instance_detail::kTemporaryArea, varo::ALLOC_ALIGN{16, 0}));
    if (actors == nullptr) return;
    // The loop runs to the number of actors actually written, which need not be taken to equal the
    // count asked for.
    const uint32_t listed = scene->GetActors(kinds, actors, count);
    bool handled = false;
    for (uint32_t a = 0; a < listed; ++a) {
        plat::physics::RigidActor* actor = actors[a];
        const char* name = actor != nullptr ? actor->GetName() : nullptr;
        if (name == nullptr || name[0] == '\0') continue;
        const uint32_t h = varo::CalcNameHash(name);
        if (position != 0 && h != targetKey) continue;
        plat::physics::Shape* shape = actor->GetShape(0);
        if (shape == nullptr) continue;
        const plat::physics::FilterData current = shape->GetSimulationFilterData();
        for (varo::ListNode* node = m_collisions.FindNodeByKey(h); node != nullptr;
             node = m_collisions.FindNextSameKey(node)) {
            COL_DATA* entry = m_collisions.GetElement(node);
            if (entry == nullptr || entry->value != current.word3 || (entry->pending == 0 && !force) ||
                (position != 0 && entry->value != targetValue))
                continue;
            handled = true;
            // Forced or not, a switch-off that is still pending is carried out here. An entry
            // already applied takes the other branch under force, which is how its switch-off is
            // undone.
            if (entry->enable == 0 && entry->pending != 0) {
                // Collision off: the words it had are remembered once.
                if (entry->remembered[0] == 0 && entry->remembered[1] == 0 && entry->remembered[2] == 0) {
                    // For example, a shape with words {2, 5, 1} and word 3 = 7 meets an entry with
                    // value 7: the entry remembers {2, 5, 1} and the shape is left with {0, 0, 0,
                    // 7}. A repeated switch-off then reads zeros, and the test above keeps them
                    // from replacing the remembered words.
                    entry->remembered[0] = current.word0;
                    entry->remembered[1] = current.word1;
                    entry->remembered[2] = current.word2;
                }
                entry->pending = 0;
                map_instance_detail::WriteFilter(*shape, {0, 0, 0}, current.word3);
            } else {
                // Collision on: the remembered words come back and the override is dropped.
                uint32_t words[3] = {current.word0, current.word1, current.word2};
                // The remembered words return only if the shape is still all zero. If it has been
                // given other words in the meantime, those are kept.
                const bool cleared = words[0] == 0 && words[1] == 0 && words[2] == 0;
                const bool remembered =
                    entry->remembered[0] != 0 || entry->remembered[1] != 0 || entry->remembered[2] != 0;
                if (cleared && remembered) std::memcpy(words, entry->remembered, sizeof words);
                // Copied before the removal, because the entry must not be read after it.
                const uint32_t value = entry->value;
                m_collisions.RemoveElement(entry);
                map_instance_detail::WriteFilter(*shape, words, value);
            }
            // At most one entry is handled per actor. The entry may just have been removed, so its
            // node cannot be used to find the next one.
            break;
        }
    }
    // Runs once per call, after the shapes are written, and only if an entry matched.
    if (handled && m_callback != nullptr) m_callback();
    varo::FreeToAllocator(actors, map_instance_detail::kTemporaryArea);
}

// Works from the entries to the objects, the reverse of ApplyMoves: each entry looks up its object
// by name hash, changes the visible bits in the model and then tells the object.
uint32_t MapInstanceOverrides::SetLodVisible(uint32_t position, bool force) {
    if (!m_meshes.IsCreated()) return 0;
    varo::IObjectSearch* search = varo::GetObjectSearch();
    auto apply = [&](VISIBLE_DATA& entry) {
        if (entry.pending == 0 && !force) return;
        varo::CObject* object = search != nullptr ? search->Get(search->FindByName(entry.key, 0xFFFFFFFFu)) : nullptr;
        if (object == nullptr) return;  // stays pending until the object exists
        // Force turns only an applied hide into a show. A hide that is still pending keeps its
        // setting and is carried out even by a forced call.
        if (entry.pending == 0) entry.visible = 1;  // forced: back to shown
        uint8_t visible = entry.visible;
        bool applied = false;
        auto show = [&](uint32_t key) {
            // Getting here counts as applied even if the model has no visible bit for the mesh,
            // since the event is sent either way.
            applied = true;
            uint32_t at = 0;
            varo::MESH_PART_INFO* part = FindModelMeshByKey(varo::GetObjectModel(object), key, &at);
            if (part != nullptr && part->m_pVisibleBits != nullptr && at < part->m_nodeCount) {
                // One bit per mesh position, 32 to a word: position 37 is bit 5 of word 1 (37 / 32
                // = 1, 37 & 31 = 5).
                const uint32_t bit = 1u << (at & 31);
                if (visible != 0) {
                    part->m_pVisibleBits[at / 32] |= bit;
                } else {
                    part->m_pVisibleBits[at / 32] &= ~bit;
                }
            }
            uint32_t mesh = key;
            // The arguments are addresses of locals, so they are valid only until SendEvent
            // returns.
            void* args[2] = {&mesh, &visible};
            object->SendEvent(map_event::kOnSetLodMeshVisible, args, 2);
        };
        const varo::gmdCObjModel* model = varo::GetObjectModel(object);
        const varo::MODEL_MESH_GROUPS* groups = model != nullptr ? &model->m_meshGroups : nullptr;
        if (groups == nullptr || groups->keys == nullptr || groups->links == nullptr || groups->count == 0) {
            show(entry.value);  // a model without mesh groups: the value names the mesh itself
        } else {
            // With keys {10, 11, 12}, links {65535, 0, 1} and value 10, position 0 matches
            // directly, position 1 links to 0, and position 2 gets there through 1, so all three
            // meshes change together. A link at or beyond the count ends its chain.
            for (uint16_t p = 0; p < groups->count; ++p) {
                if (groups->keys[p] == entry.value) {
                    show(groups->keys[p]);
                    continue;
                }
                // A level-of-detail variant: its chain reaches the mesh. A chain is never followed
                // for more steps than the table has positions, so a cycle in the data ends.
                uint16_t at = groups->links[p];
                for (uint16_t steps = 0; at < groups->count && steps < groups->count; ++steps) {
                    if (groups->keys[at] == entry.value) {
                        show(groups->keys[p]);
                        break;
                    }
                    at = groups->links[at];
                }
            }
        }
        // An entry whose mesh the object does not have yet stays as it is.
        if (!applied) return;
        // A hidden entry stays listed, no longer pending, so that a later forced call can find it
        // and show the mesh again. The removal comes last because the entry must not be touched
        // after it.
        entry.pending = 0;
        if (entry.visible != 0) m_meshes.RemoveElement(&entry);
    };
    if (position != 0) {
        VISIBLE_DATA* entry = position <= kCapacity ? m_meshes.GetElementAt(static_cast<uint16_t>(position - 1)) : nullptr;
        if (entry == nullptr || entry->key == 0) return m_meshes.GetCount();
        apply(*entry);
        return position;
    }
    for (varo::ListNode* node = m_meshes.GetHeadNode(); node != nullptr;) {
        // The successor is fetched first, because apply may remove the current entry and its node
        // with it.
        varo::ListNode* next = m_meshes.GetNextNode(node);
        if (VISIBLE_DATA* entry = m_meshes.GetElement(node)) apply(*entry);
        node = next;
    }
    return m_meshes.GetCount();
}

// Hides and switch-offs applied earlier are undone, while pending ones are carried out and stay
// listed. A second call in a row would undo those too, so calling twice differs from calling once.
bool MapInstanceOverrides::ApplyAll(plat::physics::Scene* scene) {
    SetLodVisible(0, true);
    ApplyMoves(scene, 0, true);
    return true;
}

void MapInstanceOverrides::ApplyConditional(const MapConfigSet& config) {
    const GDSColMeshFlagConfig& table = config.colMeshFlag;
    if (!table.IsLoaded()) return;
    for (uint32_t i = 0; i < table.m_bases.GetCount(); ++i) {
        const ColMeshFlagBase& row = table.m_bases.Data()[i];
        const bool flag = row.condition == nullptr || EvaluateCondition(row.condition);
        // names[0] is the kind, names[1] the key and names[2] the value. The override is only
        // recorded and waits for ApplyMoves or SetLodVisible, whereas the navigation links below
        // are handled within this call.
        SetInstanceOverride(row.names[1], row.names[2], flag, row.names[0]);
        if (row.names[0] != map_instance_detail::kKindCol) continue;
        for (uint32_t k = 0; k < row.layoutCount; ++k) {
            const ColMeshFlagLayout* area = table.GetLayout(&row, k);
            if (area == nullptr || area->name == 0) continue;
            if (const AreaShape* shape = FindLayoutGroupOnly(area->name))
                GetNaviMeshManager().BlockNaviLinksInShape(*shape, 0.0f, flag);
        }
    }
}

MapInstanceOverrides& GetMapInstanceOverrides() {
    return map_instance_detail::g_overrides;
}

bool InitMapInstanceOverrides() {
    return map_instance_detail::g_overrides.Init(7);
}
void ReleaseMapInstanceOverrides() {
    map_instance_detail::g_overrides.Release();
}
void ClearMapInstanceOverrideLists() {
    map_instance_detail::g_overrides.ClearLists();
}
uint32_t SetMapCollisionOverride(uint32_t key, uint32_t value, bool enable) {
    return map_instance_detail::g_overrides.SetCollisionOverride(key, value, enable);
}
uint32_t SetMapMeshOverride(uint32_t key, uint32_t value, bool visible) {
    return map_instance_detail::g_overrides.SetMeshOverride(key, value, visible);
}
uint32_t SetMapInstanceOverride(uint32_t key, uint32_t value, bool flag, uint32_t kindHash) {
    return map_instance_detail::g_overrides.SetInstanceOverride(key, value, flag, kindHash);
}
void RemoveMapInstanceOverride(uint32_t position, uint32_t value, bool mesh) {
    map_instance_detail::g_overrides.Remove(position, value, mesh);
}
void ApplyConditionalMapInstances() {
    const MapLayoutSet* layout = GetCurrentMapLayoutData();
    if (layout == nullptr || layout->config == nullptr) return;
    map_instance_detail::g_overrides.ApplyConditional(*layout->config);
}
// The scene is fetched on each call, so no scene pointer is kept here; without a scene ApplyMoves
// returns at once.
void ApplyMapInstanceMoves(uint32_t position, bool force) {
    map_instance_detail::g_overrides.ApplyMoves(varo::GetPhysXScene(), position, force);
}
uint32_t SetMapInstanceLodVisible(uint32_t position, bool force) {
    return map_instance_detail::g_overrides.SetLodVisible(position, force);
}
bool ApplyAllMapInstanceOverrides() {
    return map_instance_detail::g_overrides.ApplyAll(varo::GetPhysXScene());
}

// The position counts within the returned part, not across the model. On a miss outPosition is
// left unwritten, so test the returned pointer first.
varo::MESH_PART_INFO* FindModelMeshByKey(varo::gmdCObjModel* model, uint32_t key, uint32_t* outPosition) {
    if (model == nullptr || model->GetMeshPartCount() == 0) return nullptr;
    for (uint8_t i = 0; i < model->GetMeshPartCount(); ++i) {
        varo::MESH_PART_INFO* part = model->GetPart(i);
        const varo::MESH_RES_DATA* data =
            part != nullptr && part->m_pMesh != nullptr ? part->m_pMesh->GetMeshData() : nullptr;
        if (data == nullptr || data->nodeNameHashes == nullptr) continue;
        for (uint16_t n = 0; n < data->nodeCount; ++n) {
            if (data->nodeNameHashes[n] != key) continue;
            if (outPosition != nullptr) *outPosition = n;
            return part;
        }
    }
    return nullptr;
}

// ---- Hide points --------------------------------------------------------------------------------

void MapHidePoints::Init() {
    // The points live inside the object, and a null m_pPoints makes Add and Send refuse. Clear
    // must follow these two lines, as it resets only as many slots as m_capacity says.
    m_pPoints = m_storage;
    m_capacity = kCapacity;
    Clear();
}

void MapHidePoints::Term() {
    // Must come before the pointer and capacity are reset, or the slots would keep their old
    // points.
    Clear();
    m_pPoints = nullptr;
    m_capacity = 0;
}

void MapHidePoints::Clear() {
    for (uint32_t i = 0; i < m_capacity && m_pPoints != nullptr; ++i) m_pPoints[i] = MapHidePoint{};
    m_count = 0;
    m_firstFree = 0;
}

// m_firstFree is the lowest free slot, or m_count when there is no hole. Keys are not compared, so
// one key may hold several points.
bool MapHidePoints::Add(const MapHidePoint* point) {
    if (m_pPoints == nullptr || m_capacity == 0 || point == nullptr || point->key == 0) return false;
    if (m_firstFree == m_count) {
        if (m_count >= m_capacity) return false;
        m_pPoints[m_count++] = *point;
        m_firstFree = m_count;
        return true;
    }
    if (m_firstFree >= m_capacity) return false;
    MapHidePoint& slot = m_pPoints[m_firstFree];
    slot.position.x = point->position.x;
    slot.position.y = point->position.y;
    slot.position.z = point->position.z;
    slot.radius = point->radius;
    slot.word = point->word;
    slot.key = point->key;
    // With four slots in use and 1 and 3 removed, this add fills slot 1, passes slot 2 and stops
    // at 3. The add after that fills 3 and leaves m_firstFree at 4, equal to m_count, so the next
    // one appends.
    uint32_t next = m_firstFree + 1;
    while (next < m_count && m_pPoints[next].key != 0) ++next;
    m_firstFree = next < m_count ? next : m_count;
    return true;
}

// Clears each point with the key. m_count does not shrink, so the slots stay in range as holes
// until Add refills them.
void MapHidePoints::Remove(uint32_t key) {
    for (uint32_t i = 0; i < m_count && m_pPoints != nullptr; ++i) {
        if (m_pPoints[i].key != key) continue;
        m_pPoints[i] = MapHidePoint{};
        if (i < m_firstFree) m_firstFree = i;
    }
}

void MapHidePoints::Send(void* argument) {
    if (m_pPoints == nullptr || m_capacity == 0) return;
    varo::IMapController* maps = varo::GetMapController();
    if (maps == nullptr) return;
    const uint32_t hash = map_event::kOnUpdateHideInstances;
    uint32_t count = m_count;
    // The points go as the array itself, the count by address. The count includes holes, so a
    // receiver has to skip points with key 0.
    void* args[3] = {argument, m_pPoints, &count};
    maps->SendEventToCurrentMap(&hash, args, 3, 0);
}

MapHidePoints& GetMapHidePoints() {
    return map_instance_detail::g_hidePoints;
}
void InitMapHidePoints() {
    map_instance_detail::g_hidePoints.Init();
}
void TermMapHidePoints() {
    map_instance_detail::g_hidePoints.Term();
}
void ClearMapHidePoints() {
    map_instance_detail::g_hidePoints.Clear();
}
bool AddMapHidePoint(const MapHidePoint* point) {
    return map_instance_detail::g_hidePoints.Add(point);
}
void RemoveMapHidePoints(uint32_t key) {
    map_instance_detail::g_hidePoints.Remove(key);
}
void SendMapHidePoints(void* argument) {
    map_instance_detail::g_hidePoints.Send(argument);
}

void ResetMapInstanceMatrices() {
    varo::IMapController* maps = varo::GetMapController();
    const uint32_t hash = map_event::kOnResetInstancesMtx;
    if (maps != nullptr) maps->SendEventToCurrentMap(&hash, nullptr, 0, 0);
}

int32_t GetMapObjectRootId(uint32_t index) {
    MapTables* tables = GetMapTables();
    if (tables == nullptr || index >= kMapEntryCount) return -1;
    // If entry 9 has parent 4 and entry 4 has none, the answer is the index stored in entry 4. The
    // step limit ends a cycle of parents with -1, as does an unused or out-of-range ancestor.
    for (uint32_t i = index, steps = 0; i < kMapEntryCount && steps < kMapEntryCount; ++steps) {
        const MapEntry& entry = tables->entries[i];
        if (!entry.IsUsed()) return -1;
        if (entry.parent == varo::kInvalidMapIndex) return static_cast<int32_t>(entry.index);
        i = entry.parent;
    }
    return -1;
}

}  // namespace vesk

namespace vesk {

uint8_t FilterMapObjectEnableEvent(MapEntry& entry, uint32_t eventHash, void** args, uint32_t count) {
    if (!entry.IsUsed() || eventHash != map_event::kOnSetEnable || count == 0 || args == nullptr ||
        args[0] == nullptr)
        return 0;
    const uint8_t value = *static_cast<const uint8_t*>(args[0]);
    // Mask 1 writes only enable, 4 only enable2, and 5 both; with mask 2 nothing is written, yet
    // the ready byte is still returned.
    const uint8_t mask = count >= 2 && args[1] != nullptr ? *static_cast<const uint8_t*>(args[1]) : 1;
    if ((mask & 0x1) != 0) entry.enable = value;
    if ((mask & 0x4) != 0) entry.enable2 = value;
    return entry.ready;
}

// Other events pass even when the entry is not ready.
bool FilterMapObjectCalcEvent(const MapEntry& entry, const varo::CObject& object, uint32_t eventHash,
                              uint8_t activeOnly) {
    if (eventHash != map_event::kCtrlOnCalcActors && eventHash != map_event::kOnApplyLight) return true;
    if (object.IsActiveInHierarchy()) return entry.ready != 0;
    return activeOnly == 0 && entry.ready != 0;
}

}  // namespace vesk
