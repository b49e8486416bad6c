// The NPC file's tag readers and the two builds of an NPC record. The readers work on the read
// context the build installs (and refuse any other): the record, the template action type, the
// first action type read, a 1024-byte string buffer and the progress flags.
#include "game/field/npc/npc_config.h"

#include <cmath>
#include <cstring>

#include "engine/config/config.h"
#include "engine/config/param_cursor.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "game/data/list_readers.h"
#include "game/data/tags/action_tags.h"
#include "game/map/dungeon/labyrinth_placement.h"

namespace vesk {

using varo::CParamCursor;

namespace npc_config_detail {

// Marks a load context as belonging to this reader set. ReadFileImage puts it in the context and
// ReaderOf compares it before casting the untyped object pointer, so both ends have to use the
// same value.
constexpr uint32_t kNpcLoadFlags = 0x4E504346u;  // 'NPCF'
// The AI guide is allocated from this fixed area, while the record's arrays and its string block
// come from the record's own allocatorId. Code that releases a record has to keep the two apart.
constexpr uint8_t kAiGuideArea = 3;

// Scratch state for one walk of one file. It lives on the stack of ReadFileImage, so nothing may
// keep a pointer to it after the walk; what has to last is written to the record or, for names,
// copied out at the end.
struct NpcConfigReader {
    CNpcData* record = nullptr;
    // Starting values for the next action block. It begins as the caller's running template or an
    // empty one, and ReadActTypeEnd may replace it with the block just closed.
    NpcActType actTemplate;
    // Nonzero once an action type has been chosen, by the first stored block or by ReadSetActType.
    // Later blocks then leave the record's current action type alone.
    uint32_t firstActType = 0;
    char strings[kNpcStringBufferSize] = {};
    uint32_t stringsUsed = 0;
    // Set by CommitPoint when the last slot is used; NewPoint then refuses further points.
    uint8_t pointsFull = 0;
    // Set when an array has been asked for, even if the allocation failed, so that a later point
    // count cannot replace an array already handed out.
    uint8_t pointsAllocated = 0;
    uint8_t actListAllocated = 0;
    uint8_t inBlock = 0;
    uint8_t blockDropped = 0;  // the open block's entry did not fit: its actions go nowhere
};

// The cast from an untyped pointer is valid because the flags are checked first. A null result
// makes Dispatch return 0 without touching the cursor's values.
NpcConfigReader* ReaderOf(CParamCursor& cursor) {
    const varo::CfgLoadContext* context = cursor.GetLoadContext();
    if (context == nullptr || context->flags != kNpcLoadFlags || context->object == nullptr) return nullptr;
    return static_cast<NpcConfigReader*>(context->object);
}

// The elements are zeroed memory and no constructor runs, so T has to be usable as all zero bytes.
// The size is multiplied in 64 bits, so a 32-bit count cannot wrap it to a small allocation.
template <class T>
T* AllocArray(uint8_t area, uint32_t count) {
    return static_cast<T*>(varo::AllocateZeroedFromAllocator(uint64_t{count} * sizeof(T), area, {16}));
}

// A count from the file: above 0 and at most kNpcMaxCount.
bool CountFits(int32_t count) {
    return count > 0 && count <= kNpcMaxCount;
}

// Appends a name with its NUL; its offset, or -1 when it is empty or does not fit.
int32_t AppendName(NpcConfigReader& r, const char* name) {
    if (name == nullptr || name[0] == '\0') return -1;
    const size_t length = std::strlen(name);
    // The test leaves room for the NUL. With 1000 bytes used, a name of 23 characters gives 1023
    // and fills the buffer exactly, while one of 24 gives 1024 and is refused. A refused name
    // leaves the buffer as it was.
    if (r.stringsUsed + length >= kNpcStringBufferSize) return -1;
    // Callers store offsets and not pointers, because this buffer goes away after the build. The
    // final block is a byte-for-byte copy, so the offsets stay valid in it.
    const uint32_t offset = r.stringsUsed;
    std::memcpy(r.strings + offset, name, length + 1);
    r.stringsUsed += static_cast<uint32_t>(length) + 1;
    return static_cast<int32_t>(offset);
}

// The point that the ADD_PT readers modify. It is null until a point has been committed, so those
// readers return 0 when no point precedes them.
NpcRoutePoint* LastPoint(const CNpcData& record) {
    return record.points != nullptr && record.pointCount > 0 ? &record.points[record.pointCount - 1] : nullptr;
}

// A route point slot: the array made for one point when there is none; null when full.
NpcRoutePoint* NewPoint(NpcConfigReader& r) {
    CNpcData& record = *r.record;
    if (r.pointsFull != 0) return nullptr;
    // With no declared maximum the array holds one point, so the first commit fills it and a
    // second point is refused. A route of several points therefore needs its maximum declared
    // before its first point.
    if (record.points == nullptr && record.pointCapacity == 0) {
        record.points = AllocArray<NpcRoutePoint>(record.allocatorId, 1);
        record.pointCapacity = record.points != nullptr ? 1 : 0;
        r.pointsAllocated = 1;
    }
    if (record.points == nullptr || record.pointCount >= record.pointCapacity) return nullptr;
    // The slot is not counted yet. The caller fills it and then calls CommitPoint; without that
    // call the next NewPoint would hand out the same slot.
    return &record.points[record.pointCount];
}

// Counts the slot that NewPoint returned and leaves pointIndex on it. Committing the third point,
// for example, sets pointIndex to 2 and pointCount to 3.
void CommitPoint(NpcConfigReader& r) {
    CNpcData& record = *r.record;
    record.pointIndex = static_cast<uint16_t>(record.pointCount);
    ++record.pointCount;
    if (record.pointCount >= record.pointCapacity) r.pointsFull = 1;
}

// Every value left ORed together (an int's bits, a float truncated, anything else 0).
uint32_t OrValues(CParamCursor& cursor) {
    uint32_t bits = 0;
    while (cursor.HasValue()) {
        if (cursor.IsNumber()) {
            bits |= static_cast<uint32_t>(cursor.GetInt());
        } else {
            cursor.Skip();
        }
    }
    return bits;
}

// ---- readers ----

int32_t ReadLoadMotion(NpcConfigReader& r, CParamCursor& c) {
    // The readers from here on share one convention: 1 means the tag was accepted, 0 means it was
    // refused, in most cases before the record was changed.
    CNpcData& record = *r.record;
    if (!c.HasValue() || record.motionCount >= kNpcMotionNames) return 0;
    const int32_t offset = AppendName(r, c.GetString());
    if (offset < 0) return 0;
    // The narrowing loses nothing, since an offset is below the 1024-byte size of the string
    // buffer.
    record.motionOffsets[record.motionCount++] = static_cast<uint16_t>(offset);
    return 1;
}

// Takes a mask and a switch: nonzero sets the mask's bits, zero clears them, and the other bits
// stay. With flags 0x5, mask 0x4 and switch 0 the result is 0x1.
int32_t ReadSetFlag(NpcConfigReader& r, CParamCursor& c) {
    if (c.GetCount() < 2) return 0;
    const auto mask = static_cast<uint32_t>(c.GetInt());
    const int32_t on = c.GetInt();
    uint32_t& flags = r.record->flags;
    flags = on != 0 ? (flags | mask) : (flags & ~mask);
    // This one mask also clears bit 0x4000, whether it is being switched on or off. It has to
    // match exactly; a mask that combines 0x100000 with other bits does not trigger it.
    if (mask == 0x100000u) flags &= ~0x4000u;
    return 1;
}

int32_t ReadNearRange(NpcConfigReader& r, CParamCursor& c) {
    if (!c.HasValue()) return 0;
    r.record->nearDistance = c.GetFloat();
    // The file gives the angle in degrees and the record holds radians, so 90 becomes about 1.571.
    // An angle or height left out of the tag keeps the value the record already had.
    if (c.HasValue()) r.record->nearHalfAngle = c.GetFloat() * kDegreesToRadians;
    if (c.HasValue()) r.record->nearHeight = c.GetFloat();
    return 1;
}

int32_t ReadHearingRange(NpcConfigReader& r, CParamCursor& c) {
    if (!c.HasValue()) return 0;
    r.record->hearing[0] = c.GetFloat();
    if (c.HasValue()) r.record->hearing[1] = c.GetFloat();
    // Unlike the second distance, which keeps its old value when missing, the mode goes back to 0
    // when it is not given.
    r.record->hearingMode = c.HasValue() ? c.GetInt() : 0;
    return 1;
}

// A missing value leaves the target untouched, so an inherited or default value survives an empty
// tag.
int32_t ReadFloatInto(CParamCursor& c, float* out) {
    if (!c.HasValue()) return 0;
    *out = c.GetFloat();
    return 1;
}

// A single value changes just the first element; the second keeps what the record held before.
int32_t ReadPair(CParamCursor& c, float* pair) {
    if (!c.HasValue()) return 0;
    pair[0] = c.GetFloat();
    if (c.HasValue()) pair[1] = c.GetFloat();
    return 1;
}

// Minimum, then maximum.
int32_t ReadTimeRange(CParamCursor& c, float* minimum, float* maximum) {
    if (!c.HasValue()) return 0;
    *minimum = c.GetFloat();
    if (c.HasValue()) *maximum = c.GetFloat();
    return 1;
}

int32_t ReadAiType(NpcConfigReader& r, CParamCursor& c) {
    CNpcData& record = *r.record;
    // Declared once: a second one would leak the first guide.
    if (!c.HasValue() || record.aiGuide != nullptr) return 0;
    auto* guide = static_cast<NpcAiGuide*>(
        varo::AllocateZeroedFromAllocator(sizeof(NpcAiGuide), kAiGuideArea, {16}));
    if (guide == nullptr) return 0;
    // The type is stored after the guide has been obtained, so a failed allocation leaves both
    // unset. PlaceNpcOnRoute turns a record with a nonzero aiType into the guided kind.
    record.aiType = c.GetHash();
    record.aiGuide = guide;
    return 1;
}

// Sizes the action type list. It has to come before the first block, because ReadActTypeBegin
// makes a list of one when none was declared and this reader then refuses.
int32_t ReadActTypeNum(NpcConfigReader& r, CParamCursor& c) {
    CNpcData& record = *r.record;
    if (!c.HasValue() || record.actTypes != nullptr || r.actListAllocated != 0) return 0;
    const int32_t count = c.GetInt();
    if (!CountFits(count)) return 0;
    // Set before the allocation, so a failure is final: neither this reader nor ReadActTypeBegin
    // tries again, and the blocks that follow are dropped.
    r.actListAllocated = 1;
    record.actTypes = AllocArray<NpcActType>(record.allocatorId, static_cast<uint32_t>(count));
    record.actTypeCapacity = record.actTypes != nullptr ? static_cast<uint32_t>(count) : 0;
    return record.actTypes != nullptr ? 1 : 0;
}

// Opens an action block: copies the template, gives it an id and an optional base, and appends it
// to the list. Until the matching end tag, ReadActType writes into that last entry.
int32_t ReadActTypeBegin(NpcConfigReader& r, CParamCursor& c) {
    CNpcData& record = *r.record;
    if (record.actTypes == nullptr && r.actListAllocated == 0) {
        record.actTypes = AllocArray<NpcActType>(record.allocatorId, 1);
        record.actTypeCapacity = record.actTypes != nullptr ? 1 : 0;
        r.actListAllocated = 1;
    }
    // Blocks do not nest. A second begin inside an open block is refused and adds no entry.
    if (r.inBlock != 0) return 0;
    // Starting from a copy means that motions the block does not mention keep the template's
    // values.
    NpcActType entry = r.actTemplate;
    if (c.HasValue()) {
        if (c.IsStringValue()) {
            const char* name = c.GetString();
            entry.id = name != nullptr ? varo::CalcNameHash(name) : 0;
            std::memset(entry.name, 0, sizeof entry.name);
            // A name too long for the field leaves it empty instead of cut short. The id still
            // comes from the full name, so lookups by hash keep working.
            if (name != nullptr && std::strlen(name) < sizeof entry.name) std::strcpy(entry.name, name);
        } else {
            entry.id = static_cast<uint32_t>(c.GetInt());
        }
    } else {
        // With no value the id comes from the name carried over from the template.
        entry.id = varo::CalcNameHash(entry.name);
    }
    // The template may carry an index from an earlier block, so it is cleared first and set again
    // when a named base is found.
    entry.baseIndex = -1;
    if (c.HasValue()) {
        const uint32_t base = c.GetHash();
        int32_t index = -1;
        // The lookup runs before this entry is appended, so a block cannot find itself as its own
        // base through its new slot.
        if (FindNpcActType(record, base, &index)) {
            entry.baseId = base;
            entry.baseIndex = index;
        }
    }
    // Assumes the entry will not fit and takes that back once it is stored. The block counts as
    // open in both cases, so its end tag still pairs up and its actions cannot land in the
    // previous entry.
    r.blockDropped = 1;
    if (record.actTypes != nullptr && record.actTypeCount < record.actTypeCapacity) {
        record.actTypes[record.actTypeCount++] = entry;
        r.blockDropped = 0;
        // The first stored block becomes the NPC's current action type, unless ReadSetActType has
        // already chosen one.
        if (r.firstActType == 0) {
            r.firstActType = entry.id;
            record.actType = entry.id;
            record.actTypeIndex = 0;
        }
    }
    r.inBlock = 1;
    return 1;
}

// Puts one action hash into a motion slot of the open block. It needs both values and a block that
// was really stored.
int32_t ReadActType(NpcConfigReader& r, CParamCursor& c) {
    CNpcData& record = *r.record;
    if (c.GetCount() < 2 || record.actTypes == nullptr || record.actTypeCount == 0 || r.inBlock == 0) return 0;
    if (r.blockDropped != 0) return 0;
    const int32_t slot = c.GetInt();
    const uint32_t action = c.GetHash();
    // A slot out of range is ignored, yet the tag still counts as accepted. The signed check comes
    // first, so -1 cannot turn into a large index.
    if (slot >= 0 && slot < static_cast<int32_t>(kNpcActionSlots))
        record.actTypes[record.actTypeCount - 1].motions[slot] = action;
    return 1;
}

int32_t ReadActTypeEnd(NpcConfigReader& r, CParamCursor&) {
    CNpcData& record = *r.record;
    r.inBlock = 0;
    // Without a template record, the block just closed becomes the starting point for the next
    // one, so a run of blocks can list just their differences. A dropped block is skipped, because
    // the last entry would then belong to an earlier block.
    if (record.templateRecord == nullptr && record.actTypes != nullptr && record.actTypeCount > 0 && r.blockDropped == 0)
        r.actTemplate = record.actTypes[record.actTypeCount - 1];
    r.blockDropped = 0;
    return 1;
}

int32_t ReadSetActType(NpcConfigReader& r, CParamCursor& c) {
    CNpcData& record = *r.record;
    // With no value it picks the current template's id, which may be that of the block closed
    // last.
    const uint32_t hash = c.HasValue() ? static_cast<uint32_t>(c.GetHash()) : r.actTemplate.id;
    int32_t index = -1;
    // The type has to be findable at this moment, so the tag has to follow the block it names. An
    // unknown type leaves the current choice in place.
    if (!FindNpcActType(record, hash, &index)) return 0;
    record.actType = hash;
    record.actTypeIndex = index;
    r.firstActType = hash;
    return 1;
}

int32_t ReadUseActType(NpcConfigReader& r, CParamCursor& c) {
    CNpcData& record = *r.record;
    // The array is sized from the number of values in the tag itself, so no separate count is
    // declared. Once a list exists, a second tag is refused.
    const int32_t count = static_cast<int32_t>(c.GetCount());
    if (!CountFits(count) || record.usable != nullptr) return 0;
    record.usable = AllocArray<uint32_t>(record.allocatorId, static_cast<uint32_t>(count));
    if (record.usable == nullptr) return 0;
    record.usableCapacity = static_cast<uint32_t>(count);
    while (c.HasValue() && record.usableCount < record.usableCapacity) record.usable[record.usableCount++] = c.GetHash();
    return 1;
}

int32_t ReadChrAttach(NpcConfigReader& r, CParamCursor& c) {
    CNpcData& record = *r.record;
    const uint32_t values = c.GetCount();
    if (values < 2) return 0;
    // The name is appended before any attach field is written, so an empty name or a full buffer
    // leaves the previous attachment whole.
    const int32_t offset = AppendName(r, c.GetString());
    if (offset < 0) return 0;
    record.attachNameOffset = static_cast<uint32_t>(offset);
    record.attachModelHash = c.GetHash();
    record.attachMotionHash = c.HasValue() ? static_cast<uint32_t>(c.GetHash()) : 0u;
    record.attachOffset = varo::TVector3();
    // The offset needs all six values: name, model, motion, x, y and z. With four or five, the
    // extra ones are not read and the offset stays at its default.
    if (values >= 6) {
        const float x = c.GetFloat();
        const float y = c.GetFloat();
        const float z = c.GetFloat();
        record.attachOffset = varo::TVector3(x, y, z);
    }
    return 1;
}

int32_t ReadColHitSkip(NpcConfigReader& r, CParamCursor& c) {
    // The bare tag means on; an explicit 0 turns the bit off.
    const bool on = !c.HasValue() || c.GetInt() != 0;
    r.record->flags2 = on ? (r.record->flags2 | 0x1u) : (r.record->flags2 & ~0x1u);
    return 1;
}

int32_t ReadPointMax(NpcConfigReader& r, CParamCursor& c) {
    CNpcData& record = *r.record;
    // Has to come before the first point, because NewPoint makes its own array of one and this tag
    // is refused from then on.
    if (!c.HasValue() || record.points != nullptr || r.pointsAllocated != 0) return 0;
    const int32_t count = c.GetInt();
    if (!CountFits(count)) return 0;
    r.pointsAllocated = 1;
    record.points = AllocArray<NpcRoutePoint>(record.allocatorId, static_cast<uint32_t>(count));
    record.pointCapacity = record.points != nullptr ? static_cast<uint32_t>(count) : 0;
    return record.points != nullptr ? 1 : 0;
}

int32_t ReadPoint(NpcConfigReader& r, CParamCursor& c) {
    if (c.GetCount() < 3) return 0;
    NpcRoutePoint* point = NewPoint(r);
    if (point == nullptr) return 0;
    *point = NpcRoutePoint();
    point->x = c.GetFloat();
    point->y = c.GetFloat();
    point->z = c.GetFloat();
    if (c.HasValue()) {
        // The heading is turned from degrees into radians and wrapped, and flag 0x1 records that
        // it was given. A point with three values leaves the flag clear, so a default heading is
        // not mistaken for a real one.
        point->yaw = varo::WrapAnglePi(c.GetFloat() * kDegreesToRadians);
        point->flags |= 0x1u;
    }
    CommitPoint(r);
    return 1;
}

int32_t ReadRandomDungeonPoint(NpcConfigReader& r, CParamCursor&) {
    NpcRoutePoint* point = NewPoint(r);
    if (point == nullptr) return 0;
    *point = NpcRoutePoint();
    // The position is looked up by NPC id instead of read from the tag. With no placement found,
    // the point keeps its default values but is still flagged and committed, so it takes up a
    // slot.
    if (const LabyrinthNpcPlacement* placement = FindLabyrinthNpcPlacement(r.record->npcId)) {
        point->x = placement->position.x;
        point->y = placement->position.y;
        point->z = placement->position.z;
        point->yaw = varo::WrapAnglePi(placement->angle);
    }
    point->flags = 0x1u;
    CommitPoint(r);
    return 1;
}

int32_t ReadAddPointAttr(NpcConfigReader& r, CParamCursor& c) {
    NpcRoutePoint* point = LastPoint(*r.record);
    if (point == nullptr) return 0;
    point->flags |= OrValues(c);
    return 1;
}

int32_t ReadAddPointRange(NpcConfigReader& r, CParamCursor& c) {
    NpcRoutePoint* point = LastPoint(*r.record);
    if (point == nullptr || !c.HasValue()) return 0;
    const float range = c.GetFloat();
    point->radius = range >= 0.1f ? range : 0.1f;  // a value below 0.1, or not a number, gives 0.1
    return 1;
}

int32_t ReadAddPointTime(NpcConfigReader& r, CParamCursor& c) {
    NpcRoutePoint* point = LastPoint(*r.record);
    if (point == nullptr || !c.HasValue()) return 0;
    point->waitTime = c.GetFloat();
    return 1;
}

int32_t ReadAddPointActionSet(NpcConfigReader& r, CParamCursor& c) {
    NpcRoutePoint* point = LastPoint(*r.record);
    if (point == nullptr) return 0;
    // With no value the point uses the current template's id, so the result depends on which
    // action blocks came before this tag.
    point->actionSet = c.HasValue() ? static_cast<uint32_t>(c.GetHash()) : r.actTemplate.id;
    return 1;
}

int32_t ReadNpcType(NpcConfigReader& r, CParamCursor& c) {
    if (!c.HasValue()) return 0;
    r.record->npcType = static_cast<uint32_t>(c.GetInt());
    return 1;
}

int32_t ReadBaseState(NpcConfigReader& r, CParamCursor& c) {
    if (!c.HasValue()) return 0;
    // Only the low byte is passed on, so 0x102 is stored as 2.
    r.record->SetBaseKind(static_cast<uint32_t>(c.GetInt()) & 0xFFu);
    return 1;
}

int32_t ReadLookAt(NpcConfigReader& r, CParamCursor& c) {
    CNpcData& record = *r.record;
    const uint32_t values = c.GetCount();
    // The number of values selects the form: one or two are target hashes, three are a position.
    // Four or more match neither form, and the tag is accepted without storing anything.
    if (values == 1 || values == 2) {
        record.lookAtHashes[0] = c.GetHash();
        if (values == 2) record.lookAtHashes[1] = c.GetHash();
    } else if (values == 3) {
        const float x = c.GetFloat();
        const float y = c.GetFloat();
        const float z = c.GetFloat();
        record.lookAtPosition = varo::TVector3(x, y, z);
        record.lookAtGiven = 1;
    }
    return values >= 1 ? 1 : 0;
}

int32_t ReadEditParts(NpcConfigReader& r, CParamCursor& c) {
    if (c.GetCount() < 2) return 0;
    const int32_t slot = c.GetInt();
    const uint32_t part = c.GetHash();
    // A slot outside the table is ignored, though the tag still returns 1.
    if (slot >= 0 && slot < static_cast<int32_t>(kNpcEditParts)) r.record->editParts[slot] = part;
    return 1;
}

int32_t ReadIgnoreCollision(NpcConfigReader& r, CParamCursor& c) {
    if (!c.HasValue()) return 0;
    r.record->ignoreCollision = c.GetInt() > 0 ? 1 : 0;
    return 1;
}

int32_t ReadFacial(NpcConfigReader& r, CParamCursor& c) {
    // The pending mark is set even for a bare tag or a zero hash; in those cases the facial
    // already in the record is kept.
    r.record->facialPending = 1;
    const uint32_t facial = c.HasValue() ? static_cast<uint32_t>(c.GetHash()) : 0u;
    if (facial != 0) r.record->facial = facial;
    return 1;
}

int32_t ReadAiGuideRange(NpcConfigReader& r, CParamCursor& c) {
    // The guide exists once ReadAiType has run, so the AI type tag has to come before the two
    // guide tags. Otherwise they are refused.
    NpcAiGuide* guide = r.record->aiGuide;
    const uint32_t values = c.GetCount();
    if (values < 3 || guide == nullptr) return 0;
    // The first three values go to the even places and the next three, if all are present, to the
    // odd ones. The values 1 2 3 4 5 6 are stored as 1 4 2 5 3 6.
    for (uint32_t i = 0; i < 3; ++i) guide->ranges[i * 2] = c.GetFloat();
    if (values >= 6) {
        for (uint32_t i = 0; i < 3; ++i) guide->ranges[i * 2 + 1] = c.GetFloat();
    }
    return 1;
}

int32_t ReadAiGuideId(NpcConfigReader& r, CParamCursor& c) {
    NpcAiGuide* guide = r.record->aiGuide;
    if (!c.HasValue() || guide == nullptr) return 0;
    guide->ids[0] = c.GetHash();
    guide->ids[1] = c.HasValue() ? static_cast<uint32_t>(c.GetHash()) : 0u;
    return 1;
}

int32_t ReadOuterActMot(NpcConfigReader& r, CParamCursor& c) {
    if (!c.HasValue()) return 0;
    r.record->move.outerMotion = c.GetHash();
    // The bit is set for a second value of exactly 1. A missing value or any other number clears
    // it, including one set earlier.
    const bool waits = c.HasValue() && c.GetInt() == 1;
    r.record->flags2 = waits ? (r.record->flags2 | 0x4u) : (r.record->flags2 & ~0x4u);
    return 1;
}

// The reader is a template argument, so each instance is a plain function taking just a cursor.
// The shared state is fetched from the cursor's context on every call, and no global is needed.
template <int32_t (*Read)(NpcConfigReader&, CParamCursor&)>
int32_t Dispatch(CParamCursor& cursor) {
    NpcConfigReader* reader = ReaderOf(cursor);
    return reader != nullptr ? Read(*reader, cursor) : 0;
}

// Shared readers of one float field or a pair.
#define VESK_NPC_FLOAT_READER(Name, field)                         \
    int32_t Name(NpcConfigReader& r, CParamCursor& c) {            \
        return ReadFloatInto(c, &r.record->field);                 \
    }
// Each line expands to a reader for one field of the record; an empty tag returns 0 and leaves the
// field as it was.
VESK_NPC_FLOAT_READER(ReadFarRange, farRange)
VESK_NPC_FLOAT_READER(ReadFindRecastTime, notice.recastTime)
VESK_NPC_FLOAT_READER(ReadScale, scale)
#undef VESK_NPC_FLOAT_READER

int32_t ReadRouteType(NpcConfigReader& r, CParamCursor& c) {
    if (!c.HasValue()) return 0;
    // The value is narrowed to a byte without a range check, so 257 is stored as 1.
    r.record->routeType = static_cast<uint8_t>(c.GetInt());
    return 1;
}
int32_t ReadCreateRange(NpcConfigReader& r, CParamCursor& c) { return ReadPair(c, r.record->createRange); }
int32_t ReadDeleteRange(NpcConfigReader& r, CParamCursor& c) { return ReadPair(c, r.record->deleteRange); }
int32_t ReadMoveSpeed(NpcConfigReader& r, CParamCursor& c) { return ReadPair(c, r.record->moveSpeed); }
int32_t ReadIdlingTime(NpcConfigReader& r, CParamCursor& c) {
    return ReadTimeRange(c, &r.record->idleMin, &r.record->idleMax);
}
int32_t ReadActChangeTime(NpcConfigReader& r, CParamCursor& c) {
    return ReadTimeRange(c, &r.record->actChangeMin, &r.record->actChangeMax);
}

}  // namespace npc_config_detail

using namespace npc_config_detail;

// The functions from here down give the readers the common cursor-only signature. Called on a
// cursor whose context was not set up by ReadFileImage, they return 0 and change nothing.
int32_t ReadNpcFile_LOAD_MOTION(CParamCursor& c) { return Dispatch<ReadLoadMotion>(c); }
int32_t ReadNpcFile_SET_FLAG(CParamCursor& c) { return Dispatch<ReadSetFlag>(c); }
int32_t ReadNpcFile_NEAR_RANGE(CParamCursor& c) { return Dispatch<ReadNearRange>(c); }
int32_t ReadNpcFile_HEARING_RANGE(CParamCursor& c) { return Dispatch<ReadHearingRange>(c); }
int32_t ReadNpcFile_FAR_RANGE(CParamCursor& c) { return Dispatch<ReadFarRange>(c); }
int32_t ReadNpcFile_ROUTE_TYPE(CParamCursor& c) { return Dispatch<ReadRouteType>(c); }
int32_t ReadNpcFile_AI_TYPE(CParamCursor& c) { return Dispatch<ReadAiType>(c); }
int32_t ReadNpcFile_ACT_TYPE_NUM(CParamCursor& c) { return Dispatch<ReadActTypeNum>(c); }
int32_t ReadNpcFile_ACT_TYPE_BEGIN(CParamCursor& c) { return Dispatch<ReadActTypeBegin>(c); }
int32_t ReadNpcFile_ACT_TYPE(CParamCursor& c) { return Dispatch<ReadActType>(c); }
int32_t ReadNpcFile_ACT_TYPE_END(CParamCursor& c) { return Dispatch<ReadActTypeEnd>(c); }
int32_t ReadNpcFile_SET_ACT_TYPE(CParamCursor& c) { return Dispatch<ReadSetActType>(c); }
int32_t ReadNpcFile_USE_ACT_TYPE(CParamCursor& c) { return Dispatch<ReadUseActType>(c); }
int32_t ReadNpcFile_CREATE_RANGE(CParamCursor& c) { return Dispatch<ReadCreateRange>(c); }
int32_t ReadNpcFile_DELETE_RANGE(CParamCursor& c) { return Dispatch<ReadDeleteRange>(c); }
int32_t ReadNpcFile_MOVE_SPEED(CParamCursor& c) { return Dispatch<ReadMoveSpeed>(c); }
int32_t ReadNpcFile_IDOLING_TIME(CParamCursor& c) { return Dispatch<ReadIdlingTime>(c); }
int32_t ReadNpcFile_ACT_CHANGE_TIME(CParamCursor& c) { return Dispatch<ReadActChangeTime>(c); }
int32_t ReadNpcFile_FIND_RECAST_TIME(CParamCursor& c) { return Dispatch<ReadFindRecastTime>(c); }
int32_t ReadNpcFile_SET_SCALE(CParamCursor& c) { return Dispatch<ReadScale>(c); }
int32_t ReadNpcFile_CHR_ATTACH(CParamCursor& c) { return Dispatch<ReadChrAttach>(c); }
int32_t ReadNpcFile_SET_COL_HIT_SKIP(CParamCursor& c) { return Dispatch<ReadColHitSkip>(c); }
int32_t ReadNpcFile_POINT_MAX(CParamCursor& c) { return Dispatch<ReadPointMax>(c); }
int32_t ReadNpcFile_POINT(CParamCursor& c) { return Dispatch<ReadPoint>(c); }
int32_t ReadNpcFile_ADD_PT_ATTR(CParamCursor& c) { return Dispatch<ReadAddPointAttr>(c); }
int32_t ReadNpcFile_ADD_PT_RANGE(CParamCursor& c) { return Dispatch<ReadAddPointRange>(c); }
int32_t ReadNpcFile_ADD_PT_TIME(CParamCursor& c) { return Dispatch<ReadAddPointTime>(c); }
int32_t ReadNpcFile_ADD_PT_ACTION_SET(CParamCursor& c) { return Dispatch<ReadAddPointActionSet>(c); }
int32_t ReadNpcFile_NPC_TYPE(CParamCursor& c) { return Dispatch<ReadNpcType>(c); }
int32_t ReadNpcFile_BASE_STATE(CParamCursor& c) { return Dispatch<ReadBaseState>(c); }
int32_t ReadNpcFile_SET_LOOK_AT(CParamCursor& c) { return Dispatch<ReadLookAt>(c); }
int32_t ReadNpcFile_SET_EDIT_PARTS(CParamCursor& c) { return Dispatch<ReadEditParts>(c); }
int32_t ReadNpcFile_SET_IGNORE_COLLISION(CParamCursor& c) { return Dispatch<ReadIgnoreCollision>(c); }
int32_t ReadNpcFile_SET_FACIAL(CParamCursor& c) { return Dispatch<ReadFacial>(c); }
int32_t ReadNpcFile_SET_AI_GUIDE_RANGE(CParamCursor& c) { return Dispatch<ReadAiGuideRange>(c); }
int32_t ReadNpcFile_SET_AI_GUIDE_ID(CParamCursor& c) { return Dispatch<ReadAiGuideId>(c); }
int32_t ReadNpcFile_SET_OUTER_ACT_MOT(CParamCursor& c) { return Dispatch<ReadOuterActMot>(c); }
int32_t ReadNpcFile_RANOM_DUNGEON_POINT(CParamCursor& c) { return Dispatch<ReadRandomDungeonPoint>(c); }

// ---- builds ----

namespace {

// Builds the record from a file image. A missing or empty image is not an error: the record then
// holds just what it inherited. The result is false solely when the string block cannot be
// allocated.
bool ReadFileImage(CNpcData* record, const void* image, uint32_t size, const NpcActType* runningTemplate) {
    NpcConfigReader reader;
    reader.record = record;
    reader.actTemplate = runningTemplate != nullptr ? *runningTemplate : NpcActType{};
    // Inheriting comes before the walk, so that values from the file's own tags are written over
    // the template's and not the other way round.
    InheritNpcTemplate(record);
    if (image != nullptr && size != 0) {
        // The context points at the local reader, and both outlive the walker's use of them
        // because Walk finishes inside this scope.
        varo::CfgLoadContext context{&reader, record->allocatorId, {}, kNpcLoadFlags};
        varo::CfgBinReader walker;
        walker.SetTagTable(GetNpcFileTagTable());
        walker.SetLoadContext(&context);
        walker.SetSuppressDefault(true);
        walker.Open(image, size);
        walker.Walk();
    }
    if (reader.stringsUsed != 0) {
        // The block is allocated at the exact size used, NULs included. With no names read, the
        // record's string fields are left alone.
        auto* block = static_cast<char*>(varo::AllocateFromAllocator(reader.stringsUsed, record->allocatorId, {16}));
        if (block == nullptr) return false;
        std::memcpy(block, reader.strings, reader.stringsUsed);
        record->stringBlock = block;
        record->stringBlockSize = reader.stringsUsed;
    }
    return true;
}

// Builds the record from a placement already in memory, with no tags involved. Every path returns
// true; a missing or unavailable route leaves the record without points.
bool ReadPlacement(CNpcData* record, const NpcPlacementRecord& placement) {
    record->nearDistance = placement.nearDistance;
    // Copied as it stands, so a placement has to hold this angle in radians already; ReadNearRange
    // does the conversion for files.
    record->nearHalfAngle = placement.nearHalfAngle;
    record->hearing[0] = placement.hearing[0];
    record->hearing[1] = placement.hearing[1];
    record->hearingMode = placement.hearingMode;
    record->noticeFlags = placement.noticeFlags;
    record->spareTuning = placement.spareTuning;
    std::memcpy(record->placementBytes, placement.placementBytes, sizeof record->placementBytes);
    record->moveSpeed[0] = placement.moveSpeed[0];
    record->moveSpeed[1] = placement.moveSpeed[1];
    if (placement.points == nullptr || placement.pointCount == 0) return true;
    // A placement's points are data too: a count beyond the limit keeps the first ones.
    const uint32_t count = placement.pointCount <= static_cast<uint32_t>(kNpcMaxCount)
                               ? placement.pointCount
                               : static_cast<uint32_t>(kNpcMaxCount);
    record->points = AllocArray<NpcRoutePoint>(record->allocatorId, count);
    if (record->points == nullptr) return true;  // an array that cannot be had stays empty
    // The array is full from the start, and count is at least 1 here because an empty route
    // returned earlier.
    record->pointCapacity = record->pointCount = count;
    for (uint32_t i = 0; i < count; ++i) {
        record->points[i] = placement.points[i];
        // Written as a negated comparison so that a NaN radius also becomes 0.1; a plain less-than
        // test would let it through.
        if (!(record->points[i].radius >= 0.1f)) record->points[i].radius = 0.1f;
    }
    // Leaves the index on the last point, as CommitPoint does for a file's points.
    record->pointIndex = static_cast<uint16_t>(count - 1);
    return true;
}

}  // namespace

// Derives the starting position, heading and kind from the finished route. It has to run after the
// points, aiType and base kind are in place, which is why LoadNpcData calls it last.
void PlaceNpcOnRoute(CNpcData* record) {
    if (record->points != nullptr && record->pointCount > 0) {
        const NpcRoutePoint& first = record->points[0];
        record->position = varo::TVector3(first.x, first.y, first.z);
        // Without the heading flag the record keeps the yaw it already had.
        if ((first.flags & kNpcPointHasYaw) != 0) record->yaw = first.yaw;
        // A route of one point leaves nowhere to walk to, so the base kind becomes stand. This has
        // to happen before the stand test below, which then marks the NPC as already arrived.
        if (record->pointCount == 1) record->SetBaseKind(kNpcKindStand);
    }
    if (record->BaseKind() == kNpcKindStand) {
        record->stand.arrived = 1;
        record->stand.lookTargetSet = 1;
    }
    uint32_t kind = record->BaseKind();
    // A local default: the base kind in the record stays 0. With two points, base kind 0 and no AI
    // type, the current kind becomes route.
    if (kind == 0) kind = kNpcKindRoute;
    // This overrides the kinds chosen above. An NPC with one point and an AI type has stand as its
    // base kind but guided as its current one.
    if (record->aiType != 0 || kind == kNpcKindWander) kind = kNpcKindGuided;
    record->SetCurrentKind(kind);
    // Marks the kind as changed and clears the slot mark in one write, leaving the other bits of
    // the byte alone.
    record->stateByte = static_cast<uint8_t>((record->stateByte | kNpcKindChanged) & ~kNpcSlotChanged);
    // A fresh NPC starts forwards along its route and with its motions marked for binding.
    record->flags = (record->flags & ~kNpcBackwards) | kNpcBindMotions;
}

// Entry point for both builds. A false result means a null record or a failed build, and the
// record has not been placed on its route then. The running template matters for file images; the
// placement build ignores it.
bool LoadNpcData(CNpcData* record, const NpcLoadSource& source, const NpcActType* runningTemplate) {
    if (record == nullptr) return false;
    if (source.mode == kNpcSourcePlacement) {
        // Placement mode with no placement still succeeds: the record keeps its present values and
        // goes on to be placed.
        if (source.placement != nullptr && !ReadPlacement(record, *source.placement)) return false;
    } else if (!ReadFileImage(record, source.image, source.size, runningTemplate)) {
        return false;
    }
    PlaceNpcOnRoute(record);
    return true;
}

}  // namespace vesk
