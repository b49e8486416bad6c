// The check-area tracker's walk, its entered set and lingering, and the world's area lists.
#include "game/world/map/check_areas.h"

#include "engine/object/map_controller.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/map/layout_records.h"
#include "game/world/map/map_layout_set.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_tables.h"

namespace vesk {

namespace {

// Turns containment tests into enter, leave and stay by comparing each entry's id with the few ids
// remembered in the entered set. The collect functions fill the area and contact lists from the
// world, the walks run through both lists, update the set and ask the callback, and Linger ages
// what the walks left behind. CollectTriggerAreas also empties the contacts, so contacts have to
// be collected after it. Linger clears the touched marks, so it belongs after the walk that sets
// them.
bool Reports(uint32_t mask, uint8_t bit) {
    return mask == 0 || (mask & bit) != 0;
}

}  // namespace

void CheckAreaTracker::Reset() {
    for (CheckAreaEntry& e : m_areas) e = CheckAreaEntry{};
    for (CheckAreaEntry& e : m_contacts) e = CheckAreaEntry{};
    m_areaCount = 0;
    m_contactCount = 0;
    m_entered = CheckAreaEnteredSet{};
    m_pending = CheckAreaResult{};
}

bool CheckAreaTracker::AddArea(const CheckAreaEntry& entry) {
    if (m_areaCount >= kListCapacity) return false;
    m_areas[m_areaCount++] = entry;
    return true;
}

bool CheckAreaTracker::AddContact(const CheckAreaEntry& entry) {
    if (m_contactCount >= kListCapacity) return false;
    m_contacts[m_contactCount++] = entry;
    return true;
}

// With mask 0, an area newly inside takes a slot and gives 1, the next call inside finds the id
// and gives 4, and the first call outside frees the slot and gives 2. The mask only hides codes:
// the set is updated the same way whatever it holds.
uint8_t CheckAreaTracker::UpdateSlot(CheckAreaEnteredSet& set, const CheckAreaEntry& entry, bool inside, uint32_t mask) {
    if (inside) {
        for (CheckAreaSlot& slot : set.slots) {
            if (slot.id != 0 && slot.id == entry.id) {
                slot.touched = 1;
                return Reports(mask, kCheckAreaStay) ? kCheckAreaStay : kCheckAreaNone;
            }
        }
        for (CheckAreaSlot& slot : set.slots) {
            if (slot.id != 0) continue;
            slot.id = entry.id;
            slot.linger = entry.linger;
            slot.touched = 1;
            ++set.count;
            break;
        }
        // Without a free slot the area is not remembered, so it counts as entered again.
        if (Reports(mask, kCheckAreaEnter)) return kCheckAreaEnter;
        // Reached only with a non-zero mask that lacks the enter bit, so the plain bit test is
        // enough. With mask 4 an area gives 4 from its first frame inside.
        return (mask & kCheckAreaStay) != 0 ? kCheckAreaStay : kCheckAreaNone;
    }
    if (set.count == 0) return kCheckAreaNone;
    for (CheckAreaSlot& slot : set.slots) {
        if (slot.id == 0 || slot.id != entry.id) continue;
        // Freed even when the mask hides the leave; otherwise the next visit would count as a
        // stay.
        slot = CheckAreaSlot{};
        --set.count;
        return Reports(mask, kCheckAreaLeave) ? kCheckAreaLeave : kCheckAreaNone;
    }
    return kCheckAreaNone;
}

CheckAreaResult CheckAreaTracker::Walk(const varo::TVector3& point, CheckAreaCallback callback, uint32_t mask,
                                       bool emptyContactsAfter) {
    for (uint32_t i = 0; i < m_areaCount; ++i) {
        const CheckAreaEntry& entry = m_areas[i];
        if (entry.area == nullptr) continue;
        const uint8_t code = UpdateSlot(m_entered, entry, entry.area->IsPointInside(point), mask);
        // The set is updated before the callback runs, so a stopped walk has already recorded this
        // entry, while later entries keep their old state. The callback also gets code 0 for
        // entries with nothing to report, and its answer 0 stops the walk there too.
        if (callback != nullptr && callback(code, entry.id, entry.value, entry.kind) == 0) {
            return m_pending = {entry.kind, code, entry.aux, static_cast<uint16_t>(i)};
        }
    }
    for (uint32_t i = 0; i < m_contactCount; ++i) {
        const CheckAreaEntry& entry = m_contacts[i];
        // Contacts are passed as inside, so this loop gives no leave. A surface no longer touched
        // is simply absent from the list, and its slot is given back by Linger.
        const uint8_t code = UpdateSlot(m_entered, entry, true, mask);
        if (callback != nullptr && callback(code, entry.id, entry.value, entry.kind) == 0) {
            return m_pending = {entry.kind, code, entry.aux, static_cast<uint16_t>(i)};
        }
    }
    if (emptyContactsAfter) m_contactCount = 0;
    // The empty result is returned but not stored: m_pending still names the last stop until it is
    // cleared.
    return {};
}

namespace {

// Remembers an area that is inside (true when it takes a free slot now) or forgets one outside.
bool NoteOnEntry(CheckAreaEnteredSet& set, const CheckAreaEntry& entry, bool inside) {
    if (!inside) {
        for (CheckAreaSlot& slot : set.slots) {
            // Testing the count first keeps the decrement below from wrapping under zero.
            if (set.count == 0 || slot.id == 0 || slot.id != entry.id) continue;
            slot = CheckAreaSlot{};
            --set.count;
            break;
        }
        return false;
    }
    for (CheckAreaSlot& slot : set.slots) {
        if (slot.id != 0 && slot.id == entry.id) {
            slot.touched = 1;
            return false;
        }
    }
    for (CheckAreaSlot& slot : set.slots) {
        if (slot.id != 0) continue;
        slot.id = entry.id;
        slot.linger = entry.linger;
        slot.touched = 1;
        ++set.count;
        return true;
    }
    // With all four slots taken the area is reported as not new, unlike UpdateSlot, which would
    // report it as entered again.
    return false;
}

}  // namespace

CheckAreaResult CheckAreaTracker::WalkOnEntry(const varo::TVector3& point, CheckAreaCallback callback) {
    for (uint32_t i = 0; i < m_areaCount; ++i) {
        const CheckAreaEntry& entry = m_areas[i];
        if (entry.area == nullptr) continue;
        // The 0 covers three cases the callback cannot tell apart: outside, already remembered,
        // and inside with no slot left.
        const uint8_t fresh = NoteOnEntry(m_entered, entry, entry.area->IsPointInside(point)) ? 1 : 0;
        if (callback != nullptr && callback(fresh, entry.id, entry.value, entry.kind) == 0) {
            return m_pending = {entry.kind, fresh, entry.aux, static_cast<uint16_t>(i)};
        }
    }
    for (uint32_t i = 0; i < m_contactCount; ++i) {
        const CheckAreaEntry& entry = m_contacts[i];
        const uint8_t fresh = NoteOnEntry(m_entered, entry, true) ? 1 : 0;
        if (callback != nullptr && callback(fresh, entry.id, entry.value, entry.kind) == 0) {
            return m_pending = {entry.kind, fresh, entry.aux, static_cast<uint16_t>(i)};
        }
    }
    m_contactCount = 0;
    return {};
}

void CheckAreaTracker::MarkContactsEntered() {
    // The codes are dropped on purpose of the set alone: a following Walk finds these ids
    // remembered and gives stay instead of enter.
    for (uint32_t i = 0; i < m_contactCount; ++i) UpdateSlot(m_entered, m_contacts[i], true, 0);
}

// The time runs from the moment the slot was taken, since a later touch sets only the mark and
// does not refill it. A contact with 0.5 and a dt of 0.2 goes to 0.3, 0.1, then below 0: touched,
// it is held at 0; untouched, it is freed. One held at 0 is freed by the first pass with a
// positive dt that finds it untouched.
void CheckAreaTracker::Linger(float dt) {
    for (CheckAreaSlot& slot : m_entered.slots) {
        // Slots with a negative time do not expire here; they go when a walk finds the area
        // outside or the set is cleared.
        if (slot.id == 0 || slot.linger < 0.0f) continue;
        slot.linger -= dt;
        if (slot.linger >= 0.0f) continue;
        if (slot.touched != 0) {
            // Put back to 0 because a negative value would be taken for "no linger" by the test
            // above, and the slot would no longer expire.
            slot.linger = 0.0f;
        } else {
            slot = CheckAreaSlot{};
            // A freed slot leaves the count as a left area does.
            --m_entered.count;
        }
    }
    for (CheckAreaSlot& slot : m_entered.slots) slot.touched = 0;
}

uint32_t GetLayoutRecordCount(const MapLayoutSet& layouts) {
    // The stored count is capped at the array size, so loops using this result stay inside the
    // layouts array.
    return layouts.layoutCount < MapLayoutSet::kLayoutCapacity ? layouts.layoutCount : MapLayoutSet::kLayoutCapacity;
}

const MapFuncPointSlot* FindLiveLayoutFuncPoint(const MapLayoutSet& layouts, uint32_t index) {
    varo::IMapController* maps = varo::GetMapController();
    if (maps == nullptr || index >= GetLayoutRecordCount(layouts)) return nullptr;
    const LayoutInfoBase& layout = layouts.layouts[index];
    if (layout.active == 0) return nullptr;
    const MapFuncPointSlot* point = GetFuncPointRecord(layouts, layout.funcPoint);
    if (point == nullptr || point->enabled == 0) return nullptr;
    if (point->flagB != 0 && layout.flag != 0) return nullptr;
    // The sign is tested before the cast, as -1 would otherwise become a huge index.
    if (layout.mapEntry < 0 || maps->GetMapObject(static_cast<uint32_t>(layout.mapEntry)) == nullptr) return nullptr;
    return point;
}

void CollectTriggerAreas(CScnGameWorld& world, bool skipSecondList) {
    CheckAreaTracker& tracker = world.GetCheckAreas();
    tracker.ClearAreas();
    tracker.ClearContacts();
    // Forgetting the entered ids means an area the player already stands in gives enter again on
    // the next Walk.
    tracker.ClearEntered();
    CMapObjectManager& objects = world.GetMapObjects();
    const MapObjectTables* block = objects.IsCreated() ? objects.GetTables() : nullptr;
    // The list number runs from 1 because it is also stored as the entry's kind; the array index
    // is one less.
    for (uint8_t list = 1; list <= 2 && block != nullptr; ++list) {
        if (list == 2 && skipSecondList) break;
        for (uint32_t i = 0; i < FuncPointTable::kCapacity; ++i) {
            const FuncPointInfo& point = block->funcPoints[list - 1].records[i];
            if (!point.IsAreaPoint()) continue;
            CheckAreaEntry entry;
            // The tracker borrows the address of the table's record, so the list must be rebuilt
            // before that record is used for something else.
            entry.area = &point;
            entry.id = point.id;
            entry.value = i;
            entry.kind = list;
            tracker.AddArea(entry);
        }
    }
    if (skipSecondList) return;
    const MapLayoutSet* layouts = world.GetSecondaryMapData();
    if (layouts == nullptr || layouts->config == nullptr) return;
    for (uint32_t i = 0; i < GetLayoutRecordCount(*layouts); ++i) {
        const MapFuncPointSlot* point = FindLiveLayoutFuncPoint(*layouts, i);
        if (point == nullptr || point->flagA != 0) continue;
        CheckAreaEntry entry;
        // The layout record does the containment test while its function point gives the id. Kind
        // 2 is shared with the second point list, but here the value is a layout index.
        entry.area = &layouts->layouts[i];
        entry.id = point->pointId;
        entry.value = i;
        entry.kind = 2;
        tracker.AddArea(entry);
    }
}

void CollectContactAreas(CScnGameWorld& world) {
    const MapObject* player = FindControlledMember(world);
    if (player == nullptr || player->charaSize.valid == 0) return;
    const MAP_OBJECT_CONTACTS& contacts = player->contacts;
    const uint32_t count = contacts.count < MAP_OBJECT_CONTACTS::kCapacity ? contacts.count : MAP_OBJECT_CONTACTS::kCapacity;
    for (uint32_t i = 0; i < count; ++i) {
        CheckAreaEntry entry;
        entry.id = contacts.ids[i];
        entry.kind = 0;
        entry.aux = 1;
        entry.linger = 0.5f;
        // A refusal means the list is full, so the remaining contacts would be refused as well.
        if (!world.GetCheckAreas().AddContact(entry)) break;
    }
}

}  // namespace vesk
