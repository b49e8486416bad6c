// The shared map object lists: primitive shapes, one-place volumes and block entries.
#include "game/world/objects/map_object_lists.h"

#include <cstdio>

#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/physics/res_physics_kinds.h"
#include "game/world/map/map_col_meshes.h"

namespace vesk {
namespace map_object_lists_detail {
// Owns three process-wide keyed lists and the operations on them. InitMapObjectLists empties and
// recreates all three, and ReleaseMapObjectLists gives back what their entries hold before freeing
// the storage. The operations that take a list report false or null while it is not created, so
// callers may ask early.
constexpr uint8_t kArea = 7;
ColShapeList g_colShapes;
PlBlockList g_plBlocks;
OneplaceColList g_oneplaceCols;
}  // namespace map_object_lists_detail

ColShapeList& GetColShapeList() {
    return map_object_lists_detail::g_colShapes;
}

PlBlockList& GetPlBlockList() {
    return map_object_lists_detail::g_plBlocks;
}

OneplaceColList& GetOneplaceColList() {
    return map_object_lists_detail::g_oneplaceCols;
}

bool InitMapObjectLists() {
    using namespace map_object_lists_detail;
    // Needed for a fresh start: InitColShapeList accepts a list that already exists and would keep
    // its old entries.
    ReleaseMapObjectLists();
    // Stops at the first failure; lists made before it stay created until ReleaseMapObjectLists
    // runs.
    return InitColShapeList() && g_plBlocks.Create(kArea, kPlBlockCapacity, true) &&
           g_oneplaceCols.Create(kArea, kOneplaceColCapacity, true);
}

void ReleaseMapObjectLists() {
    ReleaseColShapes(map_object_lists_detail::g_colShapes);
    map_object_lists_detail::g_colShapes.Release();
    map_object_lists_detail::g_plBlocks.Release();
    // Runs while both the volumes and the mesh list still exist, since it works on the two
    // together.
    ClearOnePlaceCollisions(map_object_lists_detail::g_oneplaceCols, GetMapColMeshList());
    map_object_lists_detail::g_oneplaceCols.Release();
    ReleaseMapColMeshList();
}

bool RegisterColShape(ColShapeList& list, uint32_t key, const char* name) {
    if (!list.IsCreated() || key == 0 || name == nullptr || name[0] == '\0' || list.FindByKey(key) != nullptr) return false;
    // Tested before the load, so a full list requests no resource.
    if (list.IsFull()) return false;
    char path[256];
    const int n = std::snprintf(path, sizeof path, "#/map/prim/%s", name);
    // snprintf returns the untruncated length. The prefix takes 11 characters, so a 244-character
    // name fits (255 plus terminator) and 245 is refused.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof path) return false;
    varo::CResPhysxCol* resource = varo::RequestMapColLoad(path);
    if (resource == nullptr) return false;
    COL_SHAPE_INFO* entry = list.GetElement(list.InsertKey(key));
    if (entry == nullptr) return false;
    entry->key = key;
    entry->resource = resource;
    // The list's own reference, given back by ReleaseColShapes.
    resource->AddRef();
    return true;
}

void ReleaseColShapes(ColShapeList& list) {
    if (!list.IsCreated()) return;
    for (COL_SHAPE_INFO& entry : list) {
        if (entry.resource != nullptr) entry.resource->DecRef();
        entry.resource = nullptr;
    }
    list.Clear();
}

ONEPLACE_COL_INFO* AddOnePlaceCollision(OneplaceColList& list, const ONEPLACE_COL_INFO& record) {
    if (!list.IsCreated()) return nullptr;
    if (ONEPLACE_COL_INFO* existing = list.FindByKey(record.id)) {
        // The other fields stay, so setUp and collisionId still describe the body the volume
        // already has.
        existing->updateRequest = record.updateRequest;
        return existing;
    }
    ONEPLACE_COL_INFO* entry = list.GetElement(list.InsertKey(record.id));
    if (entry != nullptr) *entry = record;
    return entry;
}

bool SetOnePlaceCollisionActive(OneplaceColList& list, uint32_t id) {
    ONEPLACE_COL_INFO* entry = list.IsCreated() ? list.FindByKey(id) : nullptr;
    if (entry == nullptr) return false;
    entry->updateRequest = 1;
    return true;
}

ONEPLACE_COL_INFO* GetOnePlaceCollisionAt(OneplaceColList& list, uint32_t slot) {
    // The range test precedes the narrowing cast; otherwise slot 0x10000 would become slot 0 and
    // return another volume.
    if (!list.IsCreated() || slot > 0xFFFFu) return nullptr;
    ONEPLACE_COL_INFO* entry = list.GetElementAt(static_cast<uint16_t>(slot));
    // A slot whose element is not in the list holds nothing.
    return entry != nullptr && list.GetNode(entry) != nullptr && list.FindByKey(entry->id) == entry ? entry : nullptr;
}

bool SetOnePlaceCollisionActiveAt(OneplaceColList& list, uint32_t slot, uint8_t value) {
    ONEPLACE_COL_INFO* entry = GetOnePlaceCollisionAt(list, slot);
    if (entry == nullptr) return false;
    entry->updateRequest = value;
    return true;
}

// Returns the list's pointer without adding a reference. Kind 0 never matches, as RegisterColShape
// refuses key 0.
const varo::CResPhysxCol* FindColShape(const ColShapeList& list, uint32_t kind) {
    const COL_SHAPE_INFO* set = list.IsCreated() && kind != 0 ? list.FindByKey(kind) : nullptr;
    return set != nullptr ? set->resource : nullptr;
}

bool InitColShapeList() {
    using namespace map_object_lists_detail;
    return g_colShapes.IsCreated() || g_colShapes.Create(kArea, kColShapeCapacity, true);
}



}  // namespace vesk
