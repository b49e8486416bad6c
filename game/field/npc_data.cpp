// The NPC record's construction, release and hand-over, its action-type lookups and the default
// action type.
#include "game/field/npc_data.h"

#include <cstring>
#include <new>
#include <utility>

#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"

namespace vesk {

using varo::operator""_h;

// Gives the NPC record single ownership of its heap arrays: releasing frees and nulls them, and
// every move goes through one copy that strips the source. Because of that, a record may be
// released twice or destroyed after a move without a double free. The action-type lookups search
// the record's own table before that of its base record, one level deep. The slot action is
// resolved through those lookups and falls back to a default type, which is itself built from the
// common record when there is one.
CNpcData::~CNpcData() {
    ReleaseNpcData(this);
}

CNpcData::CNpcData(CNpcData&& other) noexcept {
    CopyNpcData(this, &other);
}

CNpcData& CNpcData::operator=(CNpcData&& other) noexcept {
    if (this != &other) {
        ReleaseNpcData(this);
        CopyNpcData(this, &other);
    }
    return *this;
}

const char* CNpcData::StringAt(uint32_t offset) const {
    // An offset equal to the size is already refused, so the search below always has at least one
    // byte.
    if (stringBlock == nullptr || offset >= stringBlockSize) return nullptr;
    // The block holds NUL-terminated names; one that runs to the end without its NUL is refused.
    if (std::memchr(stringBlock + offset, '\0', stringBlockSize - offset) == nullptr) return nullptr;
    return stringBlock + offset;
}

// Overwrites the storage without freeing anything, so a record that owns arrays must be released
// first.
void ConstructNpcData(CNpcData* record) {
    ::new (static_cast<void*>(record)) CNpcData();
}

void ReleaseNpcData(CNpcData* record) {
    if (record == nullptr) return;
    const uint8_t area = record->allocatorId;
    if (record->points != nullptr) varo::FreeToAllocator(record->points, area);
    if (record->actTypes != nullptr) varo::FreeToAllocator(record->actTypes, area);
    if (record->usable != nullptr) varo::FreeToAllocator(record->usable, area);
    if (record->stringBlock != nullptr) varo::FreeToAllocator(record->stringBlock, area);
    // The guide comes from area 3, not from the record's own area, and must go back there.
    if (record->aiGuide != nullptr) varo::FreeToAllocator(record->aiGuide, 3);
    // Nulling the pointers and counts makes a second release do nothing. Other fields, such as the
    // id and the area, keep their values.
    record->points = nullptr;
    record->pointCount = record->pointCapacity = 0;
    record->actTypes = nullptr;
    record->actTypeCount = record->actTypeCapacity = 0;
    record->usable = nullptr;
    record->usableCount = record->usableCapacity = 0;
    record->stringBlock = nullptr;
    record->stringBlockSize = 0;
    record->aiGuide = nullptr;
}

// The destination's old arrays are overwritten, not freed, so it must be new or released. The
// allocator id travels along, so the moved arrays are later freed to the area they came from.
void CopyNpcData(CNpcData* destination, CNpcData* source) {
    if (destination == source) return;
    // Every field by value: the record is plain data apart from its owned arrays, which move.
    std::memcpy(static_cast<void*>(destination), static_cast<const void*>(source), sizeof(CNpcData));
    source->points = nullptr;
    source->pointCount = source->pointCapacity = 0;
    source->actTypes = nullptr;
    source->actTypeCount = source->actTypeCapacity = 0;
    source->usable = nullptr;
    source->usableCount = source->usableCapacity = 0;
    source->stringBlock = nullptr;
    source->stringBlockSize = 0;
    source->aiGuide = nullptr;
}

const NpcActTypeEntry* FindNpcActType(const CNpcData& record, uint32_t hash, int32_t index) {
    if (index < 0) return nullptr;
    const auto i = static_cast<uint32_t>(index);
    // Name and index must both match. An index past the own table, or one holding another name, is
    // tried at the same index in the base.
    if (record.actTypes != nullptr && i < record.actTypeCount && record.actTypes[i].name == hash)
        return &record.actTypes[i];
    const CNpcData* base = record.base;
    if (base != nullptr && base->actTypes != nullptr && i < base->actTypeCount && base->actTypes[i].name == hash)
        return &base->actTypes[i];
    return nullptr;
}

// An own entry hides a base entry of the same name. The returned index is only valid for the table
// inBase names, and inBase is left untouched when the result is -1.
int32_t LookUpNpcActType(const CNpcData& record, uint32_t hash, bool* inBase) {
    for (uint32_t i = 0; record.actTypes != nullptr && i < record.actTypeCount; ++i) {
        if (record.actTypes[i].name == hash) {
            if (inBase != nullptr) *inBase = false;
            return static_cast<int32_t>(i);
        }
    }
    const CNpcData* base = record.base;
    for (uint32_t i = 0; base != nullptr && base->actTypes != nullptr && i < base->actTypeCount; ++i) {
        if (base->actTypes[i].name == hash) {
            if (inBase != nullptr) *inBase = true;
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

NpcActTypeEntry MakeNpcDefaultActType(const CNpcData* common) {
    NpcActTypeEntry entry;
    const uint32_t actions[kNpcActionSlots] = {"std1"_h, "walk"_h, "walk"_h, "tlk2"_h, "run"_h, "idol"_h,
                                               "std1"_h, 0,        0,        0,        0,       "std1"_h};
    std::memcpy(entry.actions, actions, sizeof actions);
    // These slot bytes stay 1 whatever the common record holds; only the name, the short name and
    // the actions are taken from it.
    for (uint32_t slot : {3u, 5u, 6u, 11u}) entry.slotBytes[slot] = 1;
    if (common != nullptr && common->actTypes != nullptr && common->actTypeCount > 0) {
        const NpcActTypeEntry& first = common->actTypes[0];
        entry.name = first.name;
        std::memcpy(entry.shortName, first.shortName, sizeof entry.shortName);
        entry.shortName[sizeof entry.shortName - 1] = '\0';
        for (uint32_t slot = 0; slot < kNpcActionSlots; ++slot) {
            // A zero action in the common type does not erase the built-in one.
            if (first.actions[slot] != 0) entry.actions[slot] = first.actions[slot];
        }
    }
    return entry;
}

uint32_t GetNpcSlotAction(const CNpcData& record, uint32_t slot, const NpcActTypeEntry& defaultType) {
    if (slot >= kNpcActionSlots) return 0;
    const NpcActTypeEntry* entry = FindNpcActType(record, record.actType, record.actTypeIndex);
    // A chain of bases in data may loop: it is followed at most as far as there are entries.
    uint32_t steps = record.actTypeCount + (record.base != nullptr ? record.base->actTypeCount : 0) + 1;
    // With 3 own entries and 5 in the base, the limit is 9 visits, enough for any chain without a
    // loop.
    while (entry != nullptr && steps-- != 0) {
        if (entry->actions[slot] != 0) return entry->actions[slot];
        if (entry->baseIndex < 0) break;
        entry = FindNpcActType(record, entry->base, entry->baseIndex);
    }
    // Reached when the type is not found, the chain ends or the limit is used up. The default may
    // itself be 0 for a slot without an action.
    return defaultType.actions[slot];
}

}  // namespace vesk
