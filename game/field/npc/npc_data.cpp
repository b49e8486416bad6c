// The NPC record's reset, release and hand-over, the template inheritance and the motion-set
// lookups with the default set.
#include "game/field/npc/npc_data.h"

#include <cstring>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"

namespace vesk {

using varo::operator""_h;

namespace {

// Drops the pointers and counts without freeing anything. It is for arrays that have just been
// freed or now belong to another record.
void ForgetArrays(CNpcData* record) {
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

}  // namespace

CNpcData::~CNpcData() {
    ReleaseNpcDataBuffers(this);
}

// A new record owns no arrays yet, so unlike the assignment below it has nothing to release first.
CNpcData::CNpcData(CNpcData&& other) noexcept {
    CopyNpcData(this, &other);
}

CNpcData& CNpcData::operator=(CNpcData&& other) noexcept {
    if (this != &other) {
        // The copy overwrites this record's pointers, so its own arrays must be freed before it.
        // The self test above keeps a record from freeing the arrays it is about to keep.
        ReleaseNpcDataBuffers(this);
        CopyNpcData(this, &other);
    }
    return *this;
}

// Going from kind 2 to 5 leaves 2 as the previous kind and raises the changed bit. Asking for the
// current kind again does neither, so the previous kind is not lost.
void CNpcData::ChangeKind(uint32_t kind) {
    if (kind == CurrentKind()) return;
    SetPreviousKind(CurrentKind());
    SetCurrentKind(kind);
    stateByte |= kNpcKindChanged;
}

void CNpcData::ChangeSlot(uint8_t slot) {
    if (slot == actionSlot) return;
    // The old slot must be saved before it is overwritten; a repeated request has already returned
    // above.
    previousActionSlot = actionSlot;
    actionSlot = slot;
    stateByte |= kNpcSlotChanged;
}

// In a five-byte block holding "ab", a NUL and "cd", offset 0 gives "ab", while offset 3 gives
// null because no terminator follows. The pointer leads into the block and lasts as long as the
// block does.
const char* CNpcData::StringAt(uint32_t offset) const {
    if (stringBlock == nullptr || offset >= stringBlockSize) return nullptr;
    // The block holds NUL-terminated names; one that runs to the end without its NUL is refused.
    if (std::memchr(stringBlock + offset, '\0', stringBlockSize - offset) == nullptr) return nullptr;
    return stringBlock + offset;
}

// Constructs over the record without running its destructor, so arrays it still owns must be
// released first or they are lost.
void ResetNpcData(CNpcData* record) {
    ForgetArrays(record);
    ::new (static_cast<void*>(record)) CNpcData();
}

// Can be repeated: the pointers are null after the first call. It clears the object and entity
// handles without deleting what they name, so ReleaseNpc does that beforehand.
void ReleaseNpcDataBuffers(CNpcData* record) {
    if (record == nullptr) return;
    const uint8_t area = record->allocatorId;
    if (record->points != nullptr) varo::FreeToAllocator(record->points, area);
    if (record->actTypes != nullptr) varo::FreeToAllocator(record->actTypes, area);
    if (record->usable != nullptr) varo::FreeToAllocator(record->usable, area);
    if (record->stringBlock != nullptr) varo::FreeToAllocator(record->stringBlock, area);
    // The guide comes from an area of its own, not from the record's allocator.
    if (record->aiGuide != nullptr) varo::FreeToAllocator(record->aiGuide, kNpcAiGuideAreaId);
    ForgetArrays(record);
    record->mapObjectHandle = 0;
    record->behaviorHandle = 0;
    record->attachHandle = 0;
    record->attachNameOffset = 0;
    record->attachModelHash = 0;
    record->attachMotionHash = 0;
    record->attachOffset = varo::TVector3();
    record->stateByte &= static_cast<uint8_t>(~kNpcLoaded);
}

// Moves the arrays and frees nothing, so the destination's own must be gone already. The source
// keeps its other fields, handles included, but its destructor then has no arrays to free.
void CopyNpcData(CNpcData* destination, CNpcData* source) {
    if (destination == source) return;
    // Every field by value: the record is plain data apart from its owned arrays, which move.
    std::memcpy(static_cast<void*>(destination), static_cast<const void*>(source), sizeof(CNpcData));
    ForgetArrays(source);
}

void InheritNpcTemplate(CNpcData* record) {
    const CNpcData* t = record->templateRecord;
    if (t == nullptr) return;
    for (int i = 0; i < 2; ++i) {
        record->createRange[i] = t->createRange[i];
        record->deleteRange[i] = t->deleteRange[i];
        record->hearing[i] = t->hearing[i];
    }
    record->nearDistance = t->nearDistance;
    record->nearHalfAngle = t->nearHalfAngle;
    record->nearHeight = t->nearHeight;
    record->hearingMode = t->hearingMode;
    record->routeType = t->routeType;
    // The id and the index belong together, since FindNpcActTypeAt accepts a set only when both
    // match.
    record->actType = t->actType;
    record->actTypeIndex = t->actTypeIndex;
}

// ---- motion sets ----

const NpcActType* FindNpcActTypeAt(const CNpcData& record, uint32_t id, int32_t index) {
    if (index < 0) return nullptr;
    const auto i = static_cast<uint32_t>(index);
    if (record.actTypes != nullptr && i < record.actTypeCount && record.actTypes[i].id == id)
        return &record.actTypes[i];
    const CNpcData* t = record.templateRecord;
    if (t != nullptr && t->actTypes != nullptr && i < t->actTypeCount && t->actTypes[i].id == id)
        return &t->actTypes[i];
    return nullptr;
}

// Searches by id alone, the record before its template, and reports the first match. The index
// counts within the array that held it, which is why inTemplate is reported too. Without a match
// both outputs stay untouched.
bool FindNpcActType(const CNpcData& record, uint32_t id, int32_t* outIndex, bool* inTemplate) {
    const CNpcData* sources[2] = {&record, record.templateRecord};
    for (int s = 0; s < 2; ++s) {
        const CNpcData* source = sources[s];
        for (uint32_t i = 0; source != nullptr && source->actTypes != nullptr && i < source->actTypeCount; ++i) {
            if (source->actTypes[i].id != id) continue;
            if (outIndex != nullptr) *outIndex = static_cast<int32_t>(i);
            if (inTemplate != nullptr) *inTemplate = s == 1;
            return true;
        }
    }
    return false;
}

// Starts from built-in motions and lays the loaded template's first set over them.
NpcActType NpcDefaultActType(const CNpcData* templateRecord) {
    NpcActType set;
    const uint32_t motions[kNpcActionSlots] = {"std1"_h, "walk"_h, "walk"_h, "tlk2"_h, "run"_h, "idol"_h,
                                               "std1"_h, 0,        0,        0,        0,       "std1"_h};
    std::memcpy(set.motions, motions, sizeof motions);
    for (uint32_t slot : {3u, 5u, 6u, 11u}) set.explicitMotion[slot] = 1;
    const CNpcData* t = templateRecord;
    if (t != nullptr && t->IsLoaded() && t->actTypes != nullptr && t->actTypeCount > 0) {
        const NpcActType& first = t->actTypes[0];
        set.id = first.id;
        std::memcpy(set.name, first.name, sizeof set.name);
        set.name[sizeof set.name - 1] = '\0';
        for (uint32_t slot = 0; slot < kNpcActionSlots; ++slot) {
            // A zero in the template's set means no motion of its own, so the built-in one stays.
            if (first.motions[slot] != 0) set.motions[slot] = first.motions[slot];
        }
    }
    return set;
}

// The reference leads either into the record's or template's array or to the caller's defaults, so
// it must not outlive whichever it came from.
const NpcActType& GetCurrentActType(const CNpcData& record, const NpcActType& defaults, bool* fallback) {
    const NpcActType* set = FindNpcActTypeAt(record, record.actType, record.actTypeIndex);
    if (fallback != nullptr) *fallback = set == nullptr;
    return set != nullptr ? *set : defaults;
}

const NpcActType* ResolveActSlot(const CNpcData& record, const NpcActType* set, uint32_t slot) {
    if (slot >= kNpcActionSlots) return nullptr;
    // A chain of bases in data may loop: it is followed at most as far as there are sets.
    uint32_t steps = record.actTypeCount + (record.templateRecord != nullptr ? record.templateRecord->actTypeCount : 0) + 1;
    while (set != nullptr && steps-- != 0) {
        if (set->motions[slot] != 0) return set;
        if (set->baseIndex < 0) return nullptr;
        set = FindNpcActTypeAt(record, set->baseId, set->baseIndex);
    }
    return nullptr;
}

// Looks in the current set, then along its bases, then in the defaults. The result can still be 0
// when the defaults have no motion for the slot either.
uint32_t GetSlotMotion(const CNpcData& record, uint32_t slot, const NpcActType& defaults) {
    if (slot >= kNpcActionSlots) return 0;
    const NpcActType* set = ResolveActSlot(record, &GetCurrentActType(record, defaults), slot);
    return set != nullptr ? set->motions[slot] : defaults.motions[slot];
}

}  // namespace vesk
