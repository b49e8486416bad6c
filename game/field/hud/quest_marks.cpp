// Quest navigation marks on the minimap and their marker icons.
#include "game/field/hud/quest_marks.h"

#include "game/battle/enemies/enemy_generate.h"
#include "game/menu/windows/talk_icon_menu.h"
#include "game/world/game_world.h"
#include "game/world/map/layout_records.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"

namespace vesk {
namespace quest_marks_detail {

constexpr float kMarkerScale = 2.0f;
constexpr uint32_t kBoxIconType = 23;

// Stops at the first entry with the id. When an id is queued twice, the later entry stays active
// until MarkQueuedTargets reaches it and clears it by index.
void ClearPending(QuestMarkContext& context, uint32_t id) {
    for (uint32_t i = 0; i < context.pendingCount; ++i) {
        if (context.pending[i].id == id) {
            context.pending[i].active = 0;
            return;
        }
    }
}

// Does nothing while the talk-icon menu is missing or not ready, and the menu's answer is dropped.
// The minimap mark inserted before it stays, and the placement still counts as found.
void PostMarker(uint32_t id, uint32_t objectHandle, const varo::TVector3& at, uint32_t kind, uint32_t iconType) {
    CTalkIconCtrl* talk = GetTalkIconMenu();
    if (talk == nullptr || !talk->IsReady()) return;
    talk->PlaceTalkIcon(MakeTalkIconRequest(at, objectHandle, id, kind, 0, kMarkerScale, static_cast<uint8_t>(iconType)));
}

// Call this once the mark's position, handle and id are set, because the table takes a copy. The
// hashes are written into the caller's mark even without a table.
void Insert(QuestMarkContext& context, ARMY_MAP_MARK& mark, const uint32_t* icon, const uint32_t* arrow) {
    mark.iconHash = *icon;
    mark.arrowHash = *arrow;
    if (context.table != nullptr) ReplaceAndInsertMark(*context.table, mark);
}

}  // namespace quest_marks_detail

using quest_marks_detail::ClearPending;
using quest_marks_detail::Insert;
using quest_marks_detail::PostMarker;

// List 0 is searched before list 1, so its record wins when both hold the id. Either output may be
// null, and neither is written on failure.
bool FindRegisteredLocation(CScnGameWorld& world, REGISTERED_LOCATION* out, varo::TVector3* outPosition, uint32_t id) {
    const MapObjectTables* tables = static_cast<const CMapObjectManager&>(world.GetMapObjects()).GetTables();
    if (tables == nullptr || id == 0) return false;
    for (uint32_t list = 0; list < 2; ++list) {
        const FuncPointTable& points = tables->funcPoints[list];
        for (const FuncPointInfo& point : points.records) {
            if (point.id != id) continue;
            const varo::TVector3& p = point.position;
            // Written as a negated "below" test so that a NaN coordinate is rejected too. The
            // search goes on, since a later record with the same id may have a usable position.
            if (!(p.x < LayoutInfoBase::kNoShape && p.y < LayoutInfoBase::kNoShape && p.z < LayoutInfoBase::kNoShape)) {
                continue;
            }
            if (out != nullptr) *out = REGISTERED_LOCATION{id, p};
            if (outPosition != nullptr) *outPosition = p;
            return true;
        }
    }
    return false;
}

void ReplaceAndInsertMark(MinimapMarkTable& table, const ARMY_MAP_MARK& mark) {
    ARMY_MAP_MARK* old = nullptr;
    if (mark.objectHandle != 0) {
        for (ARMY_MAP_MARK& m : table.marks) {
            if (m.used != 0 && m.objectHandle == mark.objectHandle) {
                old = &m;
                break;
            }
        }
    }
    // The id is compared only when the handle found nothing, so one call removes at most one old
    // mark.
    if (old == nullptr && mark.targetId != 0) {
        for (ARMY_MAP_MARK& m : table.marks) {
            if (m.used != 0 && m.targetId == mark.targetId) {
                old = &m;
                break;
            }
        }
    }
    if (old != nullptr) {
        *old = ARMY_MAP_MARK{};
        // The guard keeps the unsigned count from wrapping below zero.
        if (table.count > 0) --table.count;
    }
    // The first free slot is taken, which need not be the one just emptied. With no free slot the
    // loop ends and the mark is dropped silently.
    for (ARMY_MAP_MARK& m : table.marks) {
        if (m.used != 0) continue;
        m = mark;
        // The count is read after the removal: replacing one of three marks lowers it to 2, so the
        // new mark gets order 2 and the count returns to 3.
        m.order = table.count;
        m.used = 1;
        ++table.count;
        return;
    }
}

// The marker kind is ignored because a location gets a minimap mark but no talk icon. The pending
// entry is left to the caller, which clears it by index on true.
bool PlaceMarkAtLocation(CScnGameWorld& world, QuestMarkContext& context, ARMY_MAP_MARK& mark, const uint32_t* id,
                         const uint32_t* icon, const uint32_t* arrow, uint32_t) {
    varo::TVector3 position;
    if (!FindRegisteredLocation(world, nullptr, &position, *id)) return false;
    mark.targetId = *id;
    mark.position = varo::TVector4(position.x, position.y, position.z, 0.0f);
    Insert(context, mark, icon, arrow);
    return true;
}

bool PlaceMarkAtPlacedObject(CScnGameWorld& world, QuestMarkContext& context, ARMY_MAP_MARK& mark, const uint32_t* id,
                             const uint32_t* icon, const uint32_t* arrow, uint32_t kind) {
    const MapObjectTables* tables = static_cast<const CMapObjectManager&>(world.GetMapObjects()).GetTables();
    if (tables == nullptr) return false;
    // The placed objects a quest points at are the map's monuments: the 32-entry list after the
    // boxes, each a layout record with the object that shows it.
    for (const MonuInfo& monument : tables->monuments.records) {
        if (monument.id != *id) continue;
        // A matching record without an object ends the search as not found, which lets the caller
        // go on to the enemy groups.
        if (monument.objectHandle == 0) return false;
        // The mark is tied to the object by its handle and its position is left as the caller
        // prepared it. The icon below likewise gets the handle and a default position.
        mark.objectHandle = monument.objectHandle;
        Insert(context, mark, icon, arrow);
        ClearPending(context, *id);
        PostMarker(*id, monument.objectHandle, varo::TVector3(), kind, 0);
        return true;
    }
    return false;
}

bool PlaceMarkAtEnemyGroup(CScnGameWorld& world, QuestMarkContext& context, ARMY_MAP_MARK& mark, const uint32_t* id,
                           const uint32_t* icon, const uint32_t* arrow, uint32_t kind) {
    const ENEMY_GROUP_ENTRY* group = FindEnemyGroup(*id);
    if (group == nullptr) return false;
    mark.position = group->position;
    mark.targetId = *id;
    Insert(context, mark, icon, arrow);
    // Only the icon depends on the group's state and on its leader object being present. Without
    // them the minimap mark, the highlight and the quest group entry are still made.
    if (group->state == 2 && world.GetMapObjects().FindMapObjectByHandle(group->leaderObject) != nullptr) {
        ClearPending(context, *id);
        PostMarker(*id, group->leaderObject, varo::TVector3(), kind, 0);
    }
    if (HUD_HIGHLIGHT_GROUPS* highlights = context.highlights) {
        // A full list drops the id, yet the changed flag is raised all the same.
        if (highlights->count < HUD_HIGHLIGHT_GROUPS::kCapacity) highlights->ids[highlights->count++] = *id;
        highlights->changed = 1;
    }
    AddEnemyQuestGroup(*id);  // its enemies are marked as quest targets
    return true;
}

bool PlaceMarkAtTreasureBox(CScnGameWorld& world, QuestMarkContext& context, ARMY_MAP_MARK& mark, const uint32_t* id,
                            const uint32_t* icon, const uint32_t* arrow, uint32_t kind) {
    const MapObjectTables* tables = static_cast<const CMapObjectManager&>(world.GetMapObjects()).GetTables();
    // Id 0 means no target and is refused here, as it would otherwise match a box record whose id
    // is 0.
    if (tables == nullptr || *id == 0) return false;
    for (const TBoxInfo& box : tables->tboxes.records) {
        if (box.id != *id) continue;
        mark.position = varo::TVector4(box.position.x, box.position.y, box.position.z, 0.0f);
        Insert(context, mark, icon, arrow);
        ClearPending(context, *id);
        // No object handle is passed, so the icon relies on the position, raised by half a unit: a
        // box at y 3.0 gets its icon at 3.5 while its minimap mark keeps 3.0.
        PostMarker(*id, 0, varo::TVector3(box.position.x, box.position.y + 0.5f, box.position.z), kind,
                   quest_marks_detail::kBoxIconType);
        return true;
    }
    return false;
}

}  // namespace vesk
