// The map layout set: build from the configuration set, condition refresh, layout records and
// the lookups of environment entries, function points and validity textures.
#include "game/world/map/map_layout_set.h"

#include <cstring>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/light/light_manager.h"
#include "engine/model/model_requests.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "engine/render/res_texture.h"
#include "game/data/events/event_condition.h"
#include "game/save/access/area_path_queries.h"

namespace vesk {
namespace map_layout_detail {

// The light index for an environment row's light id (-1 none): the light manager's lowest used
// slot with that id.
int16_t LightManagerLookup(uint32_t lightId) {
    varo::CLightManager* lights = varo::GetLightManager();
    if (lights == nullptr || lightId == 0) return -1;
    const varo::LightIndex index = lights->FindLightById(lightId);
    if (index == varo::kLightIndexNone) return -1;
    // The environment row now holds the light: it stays usable for the map's blocks.
    lights->AddLightRef(index);
    // Slots keep the index as a signed 16-bit value so that -1 can stand for no light; the
    // manager's own none value was turned into -1 above.
    return static_cast<int16_t>(index);
}

// A row without a condition always holds. The `||` binds tighter than `?:`, so the whole test
// selects 1 or 0.
uint8_t Holds(const ConditionBuffer* condition) {
    return condition == nullptr || EvaluateCondition(condition) ? 1 : 0;
}

// Clears the pointer after giving up the reference, so a second call on the same slot does nothing
// and LoadValidTexture can run again later.
void DropTexture(MapValidTextureSlot& record) {
    if (record.texture != nullptr) record.texture->DecRef();
    record.texture = nullptr;
}

// Goes through the configuration on each call instead of keeping a row pointer in the slot; null
// after the set is cleared or while the function point table is not loaded.
const MapFuncPointAnimeRecord* FuncPointRow(const MapLayoutSet& set, uint32_t row) {
    if (set.config == nullptr || !set.config->funcPoint.IsLoaded()) return nullptr;
    return set.config->funcPoint.m_animes.At(static_cast<int16_t>(row));
}

}  // namespace map_layout_detail

using map_layout_detail::Holds;

MapLayoutSet::~MapLayoutSet() {
    ClearMapLayoutSet(*this);
}

// Fills the set from whichever configurations are loaded; an absent one leaves its part empty and
// the answer is still true. The set keeps `config` and pointers to its rows without owning them,
// so the configuration set must outlive this use of it or the layout set must be cleared first.
bool BuildMapLayoutSet(MapLayoutSet& set, uint32_t mapId, const MapConfigSet& config) {
    // Tested before anything is cleared: while files are still loading the previous contents stay
    // usable, and the caller can simply try again.
    if (IsMapConfigSetLoading(config)) return false;
    ClearMapLayoutSet(set);
    set.mapId = mapId;
    set.config = &config;
    // Environment groups: the first three environment tables, rows in ascending id order.
    if (config.envData.IsLoaded()) {
        for (uint32_t g = 0; g < MapLayoutSet::kEnvGroups; ++g) {
            const MapEnvInfo* table = config.envData.m_envInfos.At(static_cast<int32_t>(g));
            if (table == nullptr || table->entries == nullptr || table->entryCount <= 0) continue;
            const uint32_t rows = static_cast<uint32_t>(table->entryCount);
            if (rows > MapLayoutSet::kEnvPerGroup) {
                varo::ReportBadData({"MapEnvDataConfig", varo::kNoDataOffset, nullptr, 0},
                                    "table %u has %u rows; the first %u are used", g, rows, MapLayoutSet::kEnvPerGroup);
            }
            // `n` counts filled slots apart from the rows visited, so a skipped position leaves no
            // gap. With three rows and the order 2, 9, 0, position 9 is out of range and dropped:
            // slots 0 and 1 take rows 2 and 0, and the count is 2.
            uint32_t n = 0;
            for (uint32_t i = 0; i < rows && n < MapLayoutSet::kEnvPerGroup; ++i) {
                // The index table supplies the ascending id order that FindEnvEntry's binary
                // search depends on; without it the rows are taken as stored.
                const uint32_t position = table->index != nullptr ? table->index[i] : i;
                if (position >= rows) continue;
                const MapEnvEntry& row = table->entries[position];
                MapEnvSlot& slot = set.env[g][n++];
                slot.row = &row;
                slot.id = static_cast<uint32_t>(row.orderValue);
                slot.light = row.value11 != 0 ? map_layout_detail::LightManagerLookup(row.value11) : int16_t{-1};
                slot.enabled = Holds(row.condition);
            }
            set.envCount[g] = n;
        }
    }
    // Function points, and with them room for the layout records.
    if (config.funcPoint.IsLoaded() && config.funcPoint.m_animes.GetCount() != 0) {
        const uint32_t rows = config.funcPoint.m_animes.GetCount();
        // Raw storage, so each slot is constructed in place below. If the allocation fails, the
        // layout capacity stays 0 as well and AddLayoutRecord refuses every record.
        auto* points = static_cast<MapFuncPointSlot*>(varo::AllocateFromAllocator(
            sizeof(MapFuncPointSlot) * rows, MapLayoutSet::kStorageArea, varo::ALLOC_ALIGN{16, 0}));
        if (points != nullptr) {
            for (uint32_t i = 0; i < rows; ++i) {
                const MapFuncPointAnimeRecord& row = config.funcPoint.m_animes.Data()[i];
                MapFuncPointSlot* p = ::new (&points[i]) MapFuncPointSlot();
                p->pointId = static_cast<uint32_t>(row.id);
                p->modelId = static_cast<uint32_t>(row.value2);
                p->kind = 1;
                // Slot and row numbers are equal here; FuncPointRow uses this number to find the
                // condition again at each refresh.
                p->row = i;
                p->enabled = Holds(row.condition);
                p->flagA = row.value9 == 0 ? 1 : 0;
                p->flagB = row.value8 == 1 ? 1 : 0;
            }
            set.funcPoints = points;
            set.funcPointCount = rows;
            // Set only when there are function points, because a layout record must name one of
            // them.
            set.layoutCapacity = MapLayoutSet::kLayoutCapacity;
            set.layoutCount = 0;
        }
    }
    // Validity textures and flags: one block holds both arrays.
    if (config.valid.IsLoaded() && config.valid.m_textures.GetCount() != 0) {
        const uint32_t n = config.valid.m_textures.GetCount();
        void* block = varo::AllocateFromAllocator((sizeof(MapValidTextureSlot) + sizeof(MapValidFlagSlot)) * n,
                                                  MapLayoutSet::kStorageArea, varo::ALLOC_ALIGN{16, 0});
        if (block != nullptr) {
            auto* textures = static_cast<MapValidTextureSlot*>(block);
            // The flags begin right behind the n texture slots. They are part of the same
            // allocation, so only `textures` is ever freed.
            auto* flags = reinterpret_cast<MapValidFlagSlot*>(textures + n);
            for (uint32_t i = 0; i < n; ++i) {
                MapValidTextureSlot* t = ::new (&textures[i]) MapValidTextureSlot();
                t->row = config.valid.m_texLoads.At(static_cast<int32_t>(i));
                // A missing load row counts as enabled but has nothing to load, so its texture
                // stays null.
                t->enabled = t->row != nullptr ? Holds(t->row->condition) : 1;
                if (t->row != nullptr && t->enabled != 0) LoadValidTexture(MapLayoutSet::kStorageArea, *t);
                MapValidFlagSlot* f = ::new (&flags[i]) MapValidFlagSlot();
                f->row = config.valid.m_textures.At(static_cast<int32_t>(i));
                f->enabled = f->row != nullptr ? Holds(f->row->condition) : 1;
            }
            set.textures = textures;
            set.flags = flags;
            set.validCount = n;
        }
    }
    return true;
}

// Leaves the set empty and ready for another build; running it twice is harmless because every
// pointer and count is reset. It does not read the configuration, so it still works after that has
// been released.
void ClearMapLayoutSet(MapLayoutSet& set) {
    set.config = nullptr;
    set.mapId = 0;
    for (uint32_t g = 0; g < MapLayoutSet::kEnvGroups; ++g) {
        for (MapEnvSlot& slot : set.env[g]) slot = MapEnvSlot{};
        set.envCount[g] = 0;
    }
    if (set.funcPoints != nullptr) varo::FreeToAllocator(set.funcPoints, MapLayoutSet::kStorageArea);
    set.funcPoints = nullptr;
    set.funcPointCount = 0;
    if (set.textures != nullptr) {
        // The references must be dropped before the block goes, since the slots holding the
        // texture pointers live inside it.
        for (uint32_t i = 0; i < set.validCount; ++i) map_layout_detail::DropTexture(set.textures[i]);
        varo::FreeToAllocator(set.textures, MapLayoutSet::kStorageArea);
    }
    set.textures = nullptr;
    set.flags = nullptr;
    set.validCount = 0;
    for (uint32_t i = 0; i < set.layoutCount && i < MapLayoutSet::kLayoutCapacity; ++i) set.layouts[i] = LayoutInfoBase();
    set.layoutCount = 0;
    set.layoutCapacity = 0;
}

// Evaluates the conditions again without rebuilding: slots keep their places, so indices held
// elsewhere stay valid. Rows without a condition keep the state they got at build time.
void RefreshMapLayoutConditions(MapLayoutSet& set) {
    for (uint32_t g = 0; g < MapLayoutSet::kEnvGroups; ++g) {
        uint32_t remembered = 0;
        for (uint32_t i = 0; i < set.envCount[g]; ++i) {
            MapEnvSlot& slot = set.env[g][i];
            // Once a row of an id holds, later rows of that id are not evaluated. If the first of
            // three rows with id 7 fails and the second holds, the third keeps its old flag; that
            // does not matter to FindEnvEntry, which stops at the first enabled row.
            if (slot.id == remembered) continue;
            if (slot.row == nullptr || slot.row->condition == nullptr) continue;
            slot.enabled = Holds(slot.row->condition);
            // A failed row resets this to 0, so the next row with the same id gets its turn.
            remembered = slot.enabled != 0 ? slot.id : 0;
        }
    }
    for (uint32_t i = 0; i < set.funcPointCount; ++i) {
        const MapFuncPointAnimeRecord* row = map_layout_detail::FuncPointRow(set, set.funcPoints[i].row);
        if (row != nullptr && row->condition != nullptr) set.funcPoints[i].enabled = Holds(row->condition);
    }
    for (uint32_t i = 0; i < set.validCount; ++i) {
        MapValidTextureSlot& t = set.textures[i];
        if (t.row != nullptr && t.row->condition != nullptr) {
            t.enabled = Holds(t.row->condition);
            if (t.enabled == 0) {
                // The reference is given up as soon as the condition fails, and the texture is
                // requested again when it holds once more.
                map_layout_detail::DropTexture(t);
            } else if (t.texture == nullptr) {
                // Also reached when an earlier request gave no texture, so such a request is
                // repeated at each refresh while the condition holds.
                LoadValidTexture(MapLayoutSet::kStorageArea, t);
            }
        }
        MapValidFlagSlot& f = set.flags[i];
        if (f.row != nullptr && f.row->condition != nullptr) f.enabled = Holds(f.row->condition);
    }
}

// Works in one direction: an active record turns inactive when its map entry is negative, its
// object is gone or the object is inactive in the hierarchy. An inactive record is skipped and
// becomes active again only when AddLayoutRecord writes it anew.
void RefreshLayoutActive(MapLayoutSet& set) {
    varo::IMapController* maps = varo::GetMapController();
    for (uint32_t i = 0; i < set.layoutCount; ++i) {
        LayoutInfoBase& record = set.layouts[i];
        if (record.active == 0) continue;
        varo::CObject* object =
            maps != nullptr && record.mapEntry >= 0 ? maps->GetMapObject(static_cast<uint32_t>(record.mapEntry)) : nullptr;
        record.active = object != nullptr && object->IsActiveInHierarchy() ? 1 : 0;
    }
}

// A record is identified by the pair of object id and function point index, so one object id may
// appear under several function points.
int32_t FindLayoutRecord(const MapLayoutSet& set, int32_t funcPoint, uint32_t objectId) {
    for (uint32_t i = 0; i < set.layoutCount; ++i) {
        const LayoutInfoBase& record = set.layouts[i];
        if (record.objectId == objectId && record.funcPoint == funcPoint) return static_cast<int32_t>(i);
    }
    return -1;
}

// True only when a new record was appended. False covers a full list, an unknown function point
// and an existing pair that was merely updated, so a caller that must tell these apart needs more
// than the return value.
bool AddLayoutRecord(MapLayoutSet& set, const LayoutInfoBase& record, int32_t* out) {
    if (set.layoutCount >= set.layoutCapacity) {
        if (out != nullptr) *out = -1;
        return false;
    }
    const MapFuncPointSlot* point = GetFuncPointRecord(set, record.funcPoint);
    // `out` is not written on this path, unlike the full list, which stores -1.
    if (point == nullptr || map_layout_detail::FuncPointRow(set, point->row) == nullptr) return false;
    const int32_t existing = FindLayoutRecord(set, record.funcPoint, record.objectId);
    if (existing >= 0) {
        // Only the map entry and the active state are taken over; position, yaw and shape stay as
        // first recorded.
        LayoutInfoBase& same = set.layouts[existing];
        same.mapEntry = record.mapEntry;
        same.active = record.active;
        if (out != nullptr) *out = existing;
        return false;
    }
    set.layouts[set.layoutCount].CopyLayout(record);
    if (out != nullptr) *out = static_cast<int32_t>(set.layoutCount);
    ++set.layoutCount;
    return true;
}

// Records every enabled function point of the model for one map entry and returns how many records
// are new. A second call for the same model returns 0 but still moves the existing records to the
// given map entry.
uint32_t PlaceMapFuncPoints(MapLayoutSet& set, uint32_t modelId, int32_t mapEntry, const varo::TVector3& origin) {
    if (modelId == 0) return 0;
    uint32_t added = 0;
    for (int32_t i = FindFuncPoint(set, modelId); i >= 0; i = FindNextFuncPoint(set, modelId, i)) {
        const MapFuncPointSlot& point = set.funcPoints[i];
        LayoutInfoBase record;
        record.objectId = point.pointId;
        record.mapEntry = mapEntry;
        record.funcPoint = i;
        record.position = origin;
        // A point with a layout group stands at the group's own position and yaw; without one it
        // stays at the map's origin. The shape is copied only for a non-zero group kind, otherwise
        // the record keeps its default shape.
        if (const LayoutPoint* group = FindLayoutGroup(point.pointId)) {
            if (group->kind != 0) record.shape = *static_cast<const AreaShape*>(group);
            record.position = varo::TVector3(group->x, group->y, group->z);
            record.yaw = group->yaw;
        }
        if (AddLayoutRecord(set, record, nullptr)) ++added;
    }
    return added;
}

// Searches the first environment group only, and needs its ids in ascending order. Returns the
// first enabled slot of the id, or -1 when all its rows are disabled.
int32_t FindEnvEntry(const MapLayoutSet& set, uint32_t id) {
    const uint32_t count = set.envCount[0];
    if (id == 0 || count == 0) return -1;
    const MapEnvSlot* entries = set.env[0];
    int32_t lo = 0, hi = static_cast<int32_t>(count) - 1, found = -1;
    while (lo <= hi) {
        // Rounds up: with lo 0 and hi 3 it picks slot 2. Both branches below exclude `mid`, so the
        // range shrinks at each pass and the loop ends.
        const int32_t mid = lo + (hi - lo + 1) / 2;
        if (entries[mid].id == id) {
            found = mid;
            break;
        }
        if (id < entries[mid].id) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    // The search may hit any row of a repeated id, so the walk goes back to the first and then
    // forward past disabled ones. For ids 3, 5, 5, 9 and a search for 5, the hit is slot 2, the
    // walk back reaches slot 1, and slot 2 is answered if slot 1 is disabled.
    if (found < 0) return -1;
    while (found > 0 && entries[found - 1].id == id) --found;
    while (entries[found].enabled == 0 && static_cast<uint32_t>(found) + 1 < count && entries[found + 1].id == id) ++found;
    return entries[found].enabled != 0 ? found : -1;
}

const MapFuncPointSlot* GetFuncPointRecord(const MapLayoutSet& set, int32_t index) {
    return index >= 0 && static_cast<uint32_t>(index) < set.funcPointCount ? &set.funcPoints[index] : nullptr;
}

// Continues after `index`, so passing each answer back in visits all matches: -1 starts at slot 0,
// 4 starts at slot 5. Disabled points are passed over.
int32_t FindNextFuncPoint(const MapLayoutSet& set, uint32_t modelId, int32_t index) {
    for (uint32_t i = index < 0 ? 0u : static_cast<uint32_t>(index) + 1; i < set.funcPointCount; ++i) {
        const MapFuncPointSlot& p = set.funcPoints[i];
        if (p.modelId == modelId && p.kind == 1 && p.enabled != 0) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t FindFuncPoint(const MapLayoutSet& set, uint32_t modelId) {
    return FindNextFuncPoint(set, modelId, -1);
}

// Returns the lowest enabled match. BuildMapLayoutSet gives every slot kind 1, so another kind
// finds nothing among the slots it made.
int32_t FindFuncPointById(const MapLayoutSet& set, uint32_t pointId, uint32_t kind) {
    for (uint32_t i = 0; i < set.funcPointCount; ++i) {
        const MapFuncPointSlot& p = set.funcPoints[i];
        if (p.pointId == pointId && p.kind == kind && p.enabled != 0) return static_cast<int32_t>(i);
    }
    return -1;
}

// Ignores `enabled` and the texture itself, so the slot found may hold no texture;
// HasValidTextureReady tells whether it can be used.
const MapValidTextureSlot* FindValidTextureRecord(const MapLayoutSet& set, int32_t id) {
    for (uint32_t i = 0; i < set.validCount; ++i) {
        const MapValidTextureSlot& t = set.textures[i];
        if (t.row != nullptr && t.row->value == id) return &t;
    }
    return nullptr;
}

// Requests the texture named by the row and keeps one reference in the slot. On failure the slot
// is unchanged, including a texture it already held. Names are cut at 255 characters to fit the
// buffer.
bool LoadValidTexture(uint8_t heap, MapValidTextureSlot& record) {
    if (record.row == nullptr || record.row->name == nullptr || record.row->name[0] == '\0') return false;
    char name[256];
    std::strncpy(name, record.row->name, sizeof name - 1);
    name[sizeof name - 1] = '\0';
    varo::CResTexture* texture = varo::RequestTextureLoad(heap, name, false);
    if (texture == nullptr) return false;
    // The new reference is taken before the old one is dropped: if both are the same texture, its
    // count cannot reach 0 in between.
    texture->AddRef();
    map_layout_detail::DropTexture(record);
    record.texture = texture;
    return true;
}

bool HasValidTextureReady(const MapValidTextureSlot& record) {
    return record.texture != nullptr && record.texture->IsLoaded();
}

// Stricter than HasValidTextureReady, which runs first and so also guards the texture pointer
// against null. The second parameter is ignored.
bool IsValidTextureReady(const MapValidTextureSlot& record, void* /*arguments*/) {
    // Loaded and no longer waiting for a part of its load.
    return HasValidTextureReady(record) && !record.texture->IsLoadPending();
}

// The caller owns the set and must delete it; the destructor then frees the arrays and texture
// references.
MapLayoutSet* ConstructMapLayoutSet() {
    return new MapLayoutSet();
}

}  // namespace vesk
