// The map screen's travel: the teleport cursor over the map groups, picking by pointer, and the
// map jump that a confirmed spot or exit becomes. A jump is checked whole (spot record, exit,
// request state) before any control layer is turned off, so a refused jump leaves the map usable.
#include <cmath>
#include <string_view>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/render/screen_layout.h"
#include "game/data/events/event_condition.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_config.h"
#include "game/data/menus/menu_tables.h"
#include "game/data/maps/tele_spot_config.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/map/menu_map.h"
#include "game/save/access/play_counters.h"
#include "game/save/play_data.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/map/map_queries.h"
#include "game/world/party/ride_records.h"
#include "game/world/scene_state_trg.h"

namespace vesk {

using varo::operator""_h;

namespace menu_map_telespot_detail {

// Pi divided by 180. Exit entries store their yaw in degrees while the jump request takes radians,
// so 90 becomes about 1.5708.
constexpr float kMenuMapDegToRad = 0.017453292f;

}  // namespace menu_map_telespot_detail

// Decides by the first letter of the map record's code: anything but 's' counts, so "k02" passes
// and "s01" does not. Key 0 skips the lookup, and a missing record or an empty code gives false,
// which sends callers down their ordinary map branch.
bool IsTownMapKey(uint32_t mapKey) {
    const MAP_DATA_INFO* record = mapKey != 0 ? FindMapConfigData(mapKey) : nullptr;
    const char* name = record != nullptr ? record->code : nullptr;
    return name != nullptr && name[0] != '\0' && name[0] != 's';
}

// Undoes the fit of the layout into the window. With a 1920x1200 window and a 1280x720 layout the
// scale is min(1.5, 1.667) = 1.5, the bars are 0 wide and 60 high, and window point (960, 600)
// becomes (640, 360).
void MapWindowToLayout(float windowX, float windowY, float windowW, float windowH, float layoutW, float layoutH,
                       float* outX, float* outY) {
    // The layout is scaled to fit the window and centred; the bars on the long side are removed.
    if (!(windowW > 0.0f) || !(windowH > 0.0f) || !(layoutW > 0.0f) || !(layoutH > 0.0f)) {
        *outX = windowX;
        *outY = windowY;
        // The negated comparisons also catch NaN sizes. The point then comes back unscaled instead
        // of being divided by a useless scale.
        return;
    }
    const float scale = std::fmin(windowW / layoutW, windowH / layoutH);
    const float marginX = (windowW - layoutW * scale) * 0.5f;
    // Nothing is clamped: a point inside a bar comes out negative or beyond the layout size, so it
    // stays distinguishable from a point on the map's edge.
    const float marginY = (windowH - layoutH * scale) * 0.5f;
    *outX = (windowX - marginX) / scale;
    *outY = (windowY - marginY) / scale;
}

// Gives the reference size when both of its sides are positive, otherwise the real size; one
// reference side alone is not used. A screen without a size leaves the outputs as they were, so
// callers must set them beforehand.
void MapScreenSize(const varo::ScreenLayoutTarget& screen, float* outW, float* outH) {
    if (screen.width <= 0 || screen.height <= 0) return;
    const bool logical = screen.referenceWidth > 0 && screen.referenceHeight > 0;
    *outW = static_cast<float>(logical ? screen.referenceWidth : screen.width);
    *outH = static_cast<float>(logical ? screen.referenceHeight : screen.height);
}

void MapPointerToLayout(const varo::ScreenLayoutTarget& screen, float x, float y, float* outX, float* outY) {
    // The zeros matter: for a screen without a size nothing is written here, and MapWindowToLayout
    // then takes its pass-through branch.
    float layoutW = 0.0f, layoutH = 0.0f;
    MapScreenSize(screen, &layoutW, &layoutH);
    MapWindowToLayout(x, y, static_cast<float>(screen.width), static_cast<float>(screen.height), layoutW, layoutH,
                      outX, outY);
}

// The index counts through the whole entry table, not within a group, which is why callers pass
// group->first + k. Stored results are used where they exist; an index past them is evaluated on
// the spot, and a missing entry counts as failed.
bool CMenuMap::EntryPassed(uint32_t index) const {
    if (index < kEntryResultCapacity && index < m_entryResultCount) return m_entryPassed[index] != 0;
    const MapListEntry* entry = m_table != nullptr ? m_table->m_listEntries.At(static_cast<int32_t>(index)) : nullptr;
    return entry != nullptr && EvaluateCondition(entry->condition);
}

// Takes a snapshot of the conditions for EntryPassed. A change in the game's state shows in the
// stored entries only after this runs again.
void CMenuMap::EvaluateEntryConditions() {
    // Reset before the table check, so that results from an earlier table are not read when none
    // is loaded.
    m_entryResultCount = 0;
    if (m_table == nullptr || !m_table->IsLoaded()) return;
    const uint32_t count = m_table->m_listEntries.GetCount();
    // Entries beyond the capacity are not lost: EntryPassed evaluates them live because their
    // index is not below the stored count.
    for (uint32_t i = 0; i < count && i < kEntryResultCapacity; ++i) {
        const MapListEntry* entry = m_table->m_listEntries.At(static_cast<int32_t>(i));
        m_entryPassed[i] = entry != nullptr && EvaluateCondition(entry->condition) ? 1 : 0;
        m_entryResultCount = i + 1;
    }
}

// Turns image coordinates into screen coordinates for an image centred on the screen, with y
// negated. For a 2000x1200 image on a 1280x720 screen, entry (1000, 600) gives 1000 - 360 = 640
// and -(600 - 240) = -360.
void CMenuMap::EntryScreenPoint(const MapListEntry& entry, float* x, float* y) const {
    *x = entry.values5To6[0] - (m_imageW - m_screenW) * 0.5f;
    *y = -(entry.values5To6[1] - (m_imageH - m_screenH) * 0.5f);
}

// The one place where selection, cursor position and the derived flags change together. The table
// must be loaded, which callers check first. A missing entry returns before anything is written,
// keeping the previous selection whole.
void CMenuMap::SelectTeleSpotEntry(const MapRunGroup& group, uint32_t entryIndex, bool playSound) {
    const MapListEntry* entry = m_table->m_listEntries.At(static_cast<int32_t>(entryIndex));
    if (entry == nullptr) return;
    // Compared before m_selectedEntry is overwritten; afterwards the two would be equal and the
    // cue would not play.
    const bool changed = m_selectedEntry != static_cast<int32_t>(entryIndex);
    m_selectedGroup = group.id;
    m_selectedEntry = static_cast<int32_t>(entryIndex);
    m_severalEntries = group.count > 1;
    m_canOpenMessage = !m_severalEntries;
    m_canOpenList = m_severalEntries;
    // A group with several entries has no single destination, so the id is 0 and BuildMapJump
    // refuses a teleport from it. Its list is opened instead.
    m_teleSpotId = m_severalEntries ? 0 : static_cast<uint32_t>(entry->values3To4[0]);
    m_prohibit = entry->values8To9[1] != 0;
    EntryScreenPoint(*entry, &m_cursorX, &m_cursorY);
    if (changed && playSound) PlayCue("sy0004"_h);
}

// Picks the starting entry in rising priority: the dungeon_09 group as a default, then an entry
// chosen by story phase, then the group that holds the shown map. Selections are silent because
// the player has not moved the cursor.
void CMenuMap::PlaceTeleSpotCursor(uint32_t storyPhase) {
    m_selectedGroup = 0;
    m_selectedEntry = -1;
    m_cursorX = m_screenW * 0.5f;
    m_cursorY = m_screenH * 0.5f;
    if (m_table == nullptr || !m_table->IsLoaded()) return;
    // This default is taken without testing its condition; the loop below replaces it whenever a
    // better entry passes.
    if (const MapRunGroup* dungeon = m_table->FindMapListGroup("dungeon_09"_h); dungeon != nullptr && dungeon->count > 0)
        SelectTeleSpotEntry(*dungeon, dungeon->first, false);
    const MapCursorMatch* match = m_table->FindCursorMatch(static_cast<int32_t>(m_shownMap));
    for (uint32_t g = 0; g < m_table->m_listGroups.GetCount(); ++g) {
        const MapRunGroup* group = m_table->m_listGroups.At(static_cast<int32_t>(g));
        if (group == nullptr) continue;
        // The whole group is scanned before selecting, because a match anywhere in it counts for
        // the group. If only the third entry matches but the first also passes, the first is
        // selected.
        bool matchInGroup = false;
        if (match != nullptr) {
            for (uint32_t k = 0; k < group->count; ++k) {
                const MapListEntry* e = m_table->GetMapListEntry(group, k);
                if (e != nullptr && e->value2 == 0 && EntryPassed(group->first + k) &&
                    e->values8To9[0] == match->value2)
                    matchInGroup = true;
            }
        }
        for (uint32_t k = 0; k < group->count; ++k) {
            const MapListEntry* e = m_table->GetMapListEntry(group, k);
            if (e == nullptr || e->value2 != 0 || !EntryPassed(group->first + k)) continue;
            if (matchInGroup) {
                SelectTeleSpotEntry(*group, group->first + k, false);
                return;
            }
            const uint32_t key = static_cast<uint32_t>(e->values8To9[0]);
            const uint32_t tent = m_telespotMapCursorChangePhaseTent, castle = m_telespotMapCursorChangePhaseCastle;
            // The phases split at the two thresholds, each belonging to the later range. With tent
            // 10 and castle 20, phase 9 looks for s01, 10 to 19 for k02, and 20 onward for k03.
            if ((storyPhase < tent && key == "s01"_h) || (tent <= storyPhase && storyPhase < castle && key == "k02"_h) ||
                (storyPhase >= castle && key == "k03"_h)) {
                SelectTeleSpotEntry(*group, group->first + k, false);
                // Leaves only this group, not the search: a later group holding the shown map must
                // still be able to override the story choice.
                break;
            }
        }
    }
}

// Finds the group for the map being shown and sets only the group and its list flags, leaving the
// selected entry and cursor alone. With no fitting group, the selection stays 0 and the list stays
// closed.
void CMenuMap::SelectCurrentMapGroup() {
    m_selectedGroup = 0;
    m_severalEntries = m_canOpenList = m_canOpenMessage = false;
    if (m_table == nullptr || !m_table->IsLoaded()) return;
    const bool town = IsTownMapKey(m_shownMap);
    const MapCursorMatch* match = m_table->FindCursorMatch(static_cast<int32_t>(m_shownMap));
    if (town && match == nullptr) return;
    // A town map is searched under the key its cursor match names, so several town maps can share
    // one group. Other maps are searched under their own key.
    const uint32_t wanted = town ? static_cast<uint32_t>(match->value2) : m_shownMap;
    for (uint32_t g = 0; g < m_table->m_listGroups.GetCount(); ++g) {
        const MapRunGroup* group = m_table->m_listGroups.At(static_cast<int32_t>(g));
        const MapListEntry* first = group != nullptr ? m_table->GetMapListEntry(group, 0) : nullptr;
        // A group is judged by its first entry alone, which must be of kind 0 or 2; BuildMapJump
        // applies the same test to the selected group.
        if (first == nullptr || (first->value2 != 0 && first->value2 != 2)) continue;
        const uint32_t key = static_cast<uint32_t>(first->values8To9[0]);
        if (key != wanted || GetMapKind(key) == kMapKindWorld || !EntryPassed(group->first)) continue;
        m_selectedGroup = group->id;
        m_severalEntries = m_canOpenList = group->count > 1;
        return;
    }
}

// Directions are 0 right, 1 up, 2 left and 3 down, in table coordinates where y grows downward.
// The hand-made priority table is tried first, then a search by distance. False means the cursor
// stayed where it was.
bool CMenuMap::MoveTeleSpotCursor(uint32_t direction) {
    if (m_mapJumpRunning || m_selectedEntry < 0 || m_table == nullptr || !m_table->IsLoaded() || direction > 3)
        return false;
    // The priority table: the groups listed for this direction, first valid one wins.
    if (const MapRunGroup* info = m_table->FindMoveInfo(m_selectedGroup); info != nullptr && info->count > direction) {
        for (uint32_t d = 0; d < info->count; ++d) {
            const MapRunGroup* dir = m_table->m_moveDirections.At(static_cast<int32_t>(info->first + d));
            if (dir == nullptr || dir->id != direction) continue;
            for (uint32_t p = 0; p < dir->count; ++p) {
                const MapMovePriority* prio = m_table->m_movePriorities.At(static_cast<int32_t>(dir->first + p));
                const MapRunGroup* group =
                    prio != nullptr ? m_table->FindMapListGroup(static_cast<uint32_t>(prio->value)) : nullptr;
                // A listed group that cannot be found ends the move altogether, whereas a group
                // whose first entry fails its test just gives way to the next priority.
                if (group == nullptr) return false;
                const MapListEntry* first = m_table->GetMapListEntry(group, 0);
                if (first != nullptr && first->value2 == 0 && EntryPassed(group->first)) {
                    SelectTeleSpotEntry(*group, group->first, true);
                    return true;
                }
            }
            // The direction's list held no usable group, so the search by position below takes
            // over.
            break;
        }
    }
    const MapListEntry* current = m_table->m_listEntries.At(m_selectedEntry);
    if (current == nullptr) return false;
    const float cx = current->values5To6[0], cy = current->values5To6[1];
    // Starting from the screen's extent along the axis keeps entries farther than one screen out
    // of reach.
    float best = direction == 0 || direction == 2 ? m_screenW : m_screenH;
    const MapRunGroup* bestGroup = nullptr;
    uint32_t bestEntry = 0;
    bool alignedTaken = false;
    for (uint32_t g = 0; g < m_table->m_listGroups.GetCount() && !alignedTaken; ++g) {
        const MapRunGroup* group = m_table->m_listGroups.At(static_cast<int32_t>(g));
        for (uint32_t k = 0; group != nullptr && k < group->count && !alignedTaken; ++k) {
            const MapListEntry* e = m_table->GetMapListEntry(group, k);
            if (e == nullptr || e->value2 != 0 || !EntryPassed(group->first + k)) continue;
            const float x = e->values5To6[0], y = e->values5To6[1];
            if (x == cx && y == cy) continue;
            const bool inPlane = direction == 0 ? x >= cx : direction == 2 ? x <= cx : direction == 1 ? y <= cy : y >= cy;
            if (!inPlane) continue;
            // Only the distance along the pressed axis counts. Moving right from (100, 100), an
            // entry at (150, 400) scores 50 and beats one at (180, 100), which scores 80.
            const float distance = direction == 0 || direction == 2 ? std::fabs(x - cx) : std::fabs(y - cy);
            bool take = false;
            if (distance > 0.0f) {
                // Settles ties: at equal distance a later entry replaces the earlier one only if
                // it lies above for right, to the right for up, below for left, or to the left for
                // down.
                const bool side = direction == 0 ? y < cy : direction == 1 ? x > cx : direction == 2 ? y > cy : x < cx;
                take = distance < best || (distance == best && side);
            } else {
                // On the cursor's line across the axis: taken once, on its own side, and kept.
                const bool side = direction == 0 ? y > cy : direction == 1 ? x < cx : direction == 2 ? y < cy : x > cx;
                take = side;
                // Ends both loops, since a later entry with a positive distance must not replace
                // this one. Pressing right at (100, 100) thus goes straight to an entry at (100,
                // 160), directly below.
                alignedTaken = side;
            }
            if (!take) continue;
            best = distance;
            bestGroup = group;
            bestEntry = group->first + k;
        }
    }
    if (bestGroup == nullptr) return false;
    SelectTeleSpotEntry(*bestGroup, bestEntry, true);
    return true;
}

// Selects the entry whose icon box contains the pointer, taking the nearest centre where boxes
// overlap. A miss keeps the old selection, so m_iconUnderPointer tells whether the pointer is
// really on an icon.
bool CMenuMap::PickIconAt(float layoutX, float layoutY) {
    m_iconUnderPointer = false;
    if (m_table == nullptr || !m_table->IsLoaded()) return false;
    const GDSMinimapTypeConfig* types = IconTypes();
    float nearest = 3.4028235e38f;
    const MapRunGroup* hitGroup = nullptr;
    uint32_t hitEntry = 0;
    for (uint32_t g = 0; g < m_table->m_listGroups.GetCount(); ++g) {
        const MapRunGroup* group = m_table->m_listGroups.At(static_cast<int32_t>(g));
        for (uint32_t k = 0; group != nullptr && k < group->count; ++k) {
            const MapListEntry* e = m_table->GetMapListEntry(group, k);
            if (e == nullptr || e->value2 != 0 || !EntryPassed(group->first + k)) continue;
            const MinimapIconRecord* type = types != nullptr ? types->FindIcon(e->values3To4[1]) : nullptr;
            // Without an icon type there is no box to test, so such an entry can be reached by the
            // cursor but not by the pointer.
            if (type == nullptr) continue;
            float sx = 0.0f, sy = 0.0f;
            EntryScreenPoint(*e, &sx, &sy);
            // The screen point's y grows upward; the pointer's downward.
            const float dx = layoutX - sx, dy = layoutY + sy;
            // The two values are half sizes: 24 and 16 accept a box 48 wide and 32 high around the
            // icon's centre.
            if (std::fabs(dx) > type->values8To9[0] || std::fabs(dy) > type->values8To9[1]) continue;
            const float distance = std::sqrt(dx * dx + dy * dy);
            if (distance < nearest) {
                nearest = distance;
                hitGroup = group;
                hitEntry = group->first + k;
            }
        }
    }
    if (hitGroup == nullptr) return false;
    // Read before the selection overwrites m_selectedGroup. The cue follows the group, so gliding
    // between entries of one group stays silent.
    const bool groupChanged = hitGroup->id != m_selectedGroup;
    SelectTeleSpotEntry(*hitGroup, hitEntry, false);
    if (groupChanged) PlayCue("sy0004"_h);
    m_iconUnderPointer = true;
    return true;
}

// Passes the decision to the menu object as if the image layer had been entered. True means it was
// handed over, not that a jump has begun.
bool CMenuMap::DecideTeleSpotImage() {
    varo::CMenuObject* menu = varo::GetMenuObject(m_menuId);
    if (menu == nullptr) return false;
    menu->OnEnter("map_telespot_image"_h);
    return true;
}

// Only fills the request and changes no menu state, so it can be called to test a jump. The
// request is cleared first and written only once the destination is settled, so after a false
// return it is still empty.
bool CMenuMap::BuildMapJump(bool teleport, MapJumpRequest* request, bool* shipArrival) const {
    ClearMapJumpRequest(request);
    if (shipArrival != nullptr) *shipArrival = false;
    if (teleport) {
        const auto* spots = LoadedGameTable<GDSTeleSpot>(GameDataSlot::TeleSpot);
        const TELE_SPOT_INFO* spot = spots != nullptr && m_teleSpotId != 0 ? spots->FindTeleSpot(m_teleSpotId) : nullptr;
        float position[3] = {};
        float yaw = 0.0f;
        // Both the spot record and its placement are needed: the first names the map, the second
        // gives position and yaw.
        if (spot == nullptr || !GetTeleSpotLayout(position, yaw, m_teleSpotId)) return false;
        request->destinationMap = spot->names[0];
        for (int i = 0; i < 3; ++i) request->position[i] = position[i];
        request->yaw = yaw;
        request->hasPosition = 1;
        request->teleSpotId = m_group == "map_list"_h || m_group == "map_telespot"_h ? m_teleSpotId : 0;
        return true;
    }
    const MapRunGroup* group = m_table != nullptr ? m_table->FindMapListGroup(m_selectedGroup) : nullptr;
    const MapListEntry* first = m_table != nullptr ? m_table->GetMapListEntry(group, 0) : nullptr;
    if (first == nullptr || (first->value2 != 0 && first->value2 != 2)) return false;
    const uint32_t key = static_cast<uint32_t>(first->values8To9[0]);
    bool allowed = false;
    // A town key is accepted only if its cursor match points back to the same key, meaning the
    // town map that stands for its group.
    if (IsTownMapKey(key)) {
        const MapCursorMatch* match = m_table->FindCursorMatch(static_cast<int32_t>(key));
        allowed = match != nullptr && static_cast<uint32_t>(match->value2) == key;
    } else {
        // In effect only the map_list_for_current group is restricted, to the map being shown; any
        // other menu group allows the key.
        allowed = m_group == "map_list"_h || m_group != "map_list_for_current"_h || key == m_shownMap;
    }
    if (!allowed || !EntryPassed(group->first) || GetMapKind(key) == kMapKindWorld) return false;
    for (uint32_t k = 0; k < group->count; ++k) {
        const MapListEntry* exit = m_table->GetMapListEntry(group, k);
        // Exits are kind 3 entries stored in the same group as the map they lead from. The first
        // whose condition holds now is used, so table order decides between several open exits.
        if (exit == nullptr || exit->value2 != 3 || !EvaluateCondition(exit->condition)) continue;
        request->destinationMap = static_cast<uint32_t>(exit->values12To13[0]);
        // A named point takes precedence over coordinates. hasPosition then stays unset, leaving
        // the place to be found by name.
        if (exit->values12To13[1] != 0) {
            request->pointName = static_cast<uint32_t>(exit->values12To13[1]);
        } else {
            for (int i = 0; i < 3; ++i) request->position[i] = exit->values14To17[i];
            request->yaw = exit->values14To17[3] * menu_map_telespot_detail::kMenuMapDegToRad;
            request->hasPosition = 1;
        }
        if (exit->flag18 == 0 && m_group == "map_list"_h) request->teleSpotId = static_cast<uint32_t>(exit->value19);
        if (shipArrival != nullptr) *shipArrival = exit->flag18 != 0;
        return true;
    }
    return false;
}

// Carries out a jump in a fixed order: build and check, hand over the request, start the fade,
// then adjust ride, autosave and party. The menu itself stays open until StepMapJumpClose sees
// full black.
bool CMenuMap::ExecuteMapJump(bool confirmed, bool teleport) {
    if (!confirmed || m_mapJumpRunning) return false;
    MapJumpRequest request;
    bool shipArrival = false;
    if (!BuildMapJump(teleport, &request, &shipArrival)) return false;
    MapJumpRequest& current = GetScnStateTrg().m_mapJump;
    // The request is shared with the rest of the scene, so one still in progress must not be
    // overwritten.
    if (current.state != kRequestNone && current.state != kRequestDone) return false;
    varo::CMenuObject* menu = varo::GetMenuObject(m_menuId);
    if (menu != nullptr) {
        for (uint32_t layer : {"map_image"_h, "map_areainfo"_h, "map_telespot_image"_h, "map_list_list"_h})
            menu->SetCtrlLayerEnable(layer, false);
    }
    // Set on the local copy, so the shared request receives its waiting state together with its
    // complete contents.
    request.state = kRequestWaiting;
    current = request;
    if (menu != nullptr) {
        if (const varo::CMenuLayerObject* list = menu->FindLayerObject("map_list_list"_h, 0))
            menu->NotifyCloseLayer(*list);
    }
    varo::StartBlackFade(varo::GetFadeSlotSet(), 0.0f, 1.0f, 0.5f);
    // Blocks a second jump and further cursor moves during the fade, and is what lets
    // StepMapJumpClose act.
    m_mapJumpRunning = true;
    if (CGDDPlayData* play = GetPlayData()) CGDDPlayData::AddCappedCount(play->m_Permanent.m_teleportNum, 1);
    // An exit by ship arrives aboard: the jump's leaving step puts the ship and the player at the
    // exit and saves the ship's place.
    if (shipArrival) SetRideFlag(kRideShip);
    // Arriving on an ordinary map autosaves, as an ordinary map link does.
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr && IsMapKindNotOf468(request.destinationMap))
        world->GetSceneState().autosaveMap = request.destinationMap;
    // What travels with the party beyond its slots stays behind; the party is picked anew.
    if (world != nullptr && world->GetExtraPartyObject() != 0) {
        // Deleted while the id is still held; clearing the id first would leave nothing to delete
        // by.
        world->GetMapObjects().DeleteMapObject(world->GetExtraPartyObject());
        world->SetExtraPartyObject(0);
        SelectFieldPartyMembers(*world);
    }
    PlayCue("sy0065"_h);
    return true;
}

// Refused while the map is scrolling or zooming. Setting m_group also matters later: BuildMapJump
// records the spot id only for certain groups, this one included.
bool CMenuMap::OpenTeleSpotMap() {
    if (m_scrollBusy || m_zoomBusy) return false;
    if (varo::CMenuObject* menu = varo::GetMenuObject(m_menuId)) {
        // The two maps hand over without a history: switching back and forth never fills it.
        menu->ClearGroupStack();
        menu->OpenGroup("map_telespot"_h);
        menu->SetCtrlLayerEnable("map_areainfo"_h, false);
        menu->SetCtrlLayerEnable("map_floorbtn"_h, false);
    }
    ResetFloorButtons();
    m_group = "map_telespot"_h;
    PlayCue("sy0040"_h);
    // The two states trade places: one map goes idle as the other enters setup. OpenCurrentMap
    // does the reverse.
    m_mapState = kStateIdle;
    m_teleState = kStateSetup;
    return true;
}

// The counterpart of OpenTeleSpotMap, showing again the area info and floor buttons that it hid. A
// missing menu object skips the layer work but the states still switch.
bool CMenuMap::OpenCurrentMap() {
    if (varo::CMenuObject* menu = varo::GetMenuObject(m_menuId)) {
        menu->ClearGroupStack();
        PlayTeleSpotLabelClose();
        menu->OpenGroup("map_main"_h);
        menu->SetCtrlLayerEnable("map_areainfo"_h, true);
        menu->SetCtrlLayerEnable("map_floorbtn"_h, true);
    }
    m_group = "map_main"_h;
    PlayCue("sy0040"_h);
    m_mapState = kStateSetup;
    m_teleState = kStateIdle;
    return true;
}

// Meant to be called repeatedly: it does nothing until the fade started by ExecuteMapJump reaches
// full black, so the menu and its image vanish unseen. Clearing m_mapJumpRunning makes the closing
// happen once per jump.
void CMenuMap::StepMapJumpClose() {
    if (!m_mapJumpRunning || varo::GetBlackFadeAlpha(varo::GetFadeSlotSet()) < 1.0f) return;
    SendMenuCloseEvent(m_menuId);
    ReleaseImage();
    m_mapState = kStateIdle;
    m_teleState = kStateIdle;
    m_mapJumpRunning = false;
}

}  // namespace vesk
