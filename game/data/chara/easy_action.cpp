// Easy-action and easy-route readers, and the easy-action player entry.
#include "game/data/chara/easy_action.h"

#include <cstring>

#include "engine/config/config.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"

namespace vesk {

using varo::CParamCursor;
using varo::TagDispatchRow;
using varo::TagDispatchTable;
using varo::operator""_h;

// Reads easy-action and easy-route configuration files into their resources, and resets the player
// entry that uses the action data. ReadEasyActionData and ReadEasyRouteData wrap a read context in
// a Counted and let Walk run the file through a tag table; the bound ReadEasy functions go through
// Count, which checks the load flags, calls the inner reader and tallies its answer. State between
// action tags lives in the read context, where an accepted type or set leaves its key for the
// entries that amend it. A type, set or route point therefore has to come before the entries that
// add to it.
void RES_EA_ACT_DATA::ReleaseLists() {
    types.Release();
    sets.Release();
    links.Release();
    exclusives.Release();
}

// Computed from the capacities of the lists, not from how many records they hold, so the answer
// does not grow as records are inserted.
uint32_t RES_EA_ACT_DATA::GetDataSize() const {
    uint64_t bytes = types.CalcBufferSize(types.GetCapacity(), types.IsKeyed()) +
                     sets.CalcBufferSize(sets.GetCapacity(), sets.IsKeyed()) +
                     links.CalcBufferSize(links.GetCapacity(), links.IsKeyed()) +
                     exclusives.CalcBufferSize(exclusives.GetCapacity(), exclusives.IsKeyed());
    // A total above 32 bits is pinned to the largest value; plain narrowing would turn 0x100000010
    // into 0x10.
    return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

// The array goes back to the allocator recorded when it was allocated, so the free has to come
// before the route is cleared. The route itself must not be null. A second call finds null points
// and frees nothing, and the cleared pointsCreated lets a later read declare its points again.
void ReleaseEasyRoute(EA_ROUTE_DATA* route) {
    if (route->points != nullptr) varo::FreeToAllocator(route->points, route->allocatorId);
    *route = EA_ROUTE_DATA{};
}

namespace easy_action {

// The answers of the readers, counted for ReadEasy*Data.
struct Counted {
    // An EA_ACT_READ_CONTEXT or an EA_ROUTE_READ_CONTEXT; the load flags of the walk are the only
    // record of which.
    void* context;
    EaReadStats stats;
};

// Loader flags that mark the load context of each file kind: a reader only ever works on the
// context of its own kind, whatever loader handed it the entry.
constexpr uint32_t kEaActLoadFlags = 0x45414354u;  // 'EACT'
constexpr uint32_t kEaRouteLoadFlags = 0x45525554u;  // 'ERUT'

// Object is an untyped pointer, so the flags have to match before it may be cast to Counted. Null
// means the entry came without a load context, with one of another kind, or with an empty one.
Counted* CountedOf(CParamCursor& cursor, uint32_t flags) {
    const varo::CfgLoadContext* context = cursor.GetLoadContext();
    if (context == nullptr || context->flags != flags || context->object == nullptr) return nullptr;
    return static_cast<Counted*>(context->object);
}

// Dereferences without a null test, which holds only beneath Count with kEaActLoadFlags: that has
// already refused entries for which CountedOf gives null.
EA_ACT_READ_CONTEXT& Ctx(CParamCursor& cursor) {
    return *static_cast<EA_ACT_READ_CONTEXT*>(CountedOf(cursor, kEaActLoadFlags)->context);
}
// The same rule with kEaRouteLoadFlags; called during an action read, the flags would differ and
// the null from CountedOf would be dereferenced.
EA_ROUTE_READ_CONTEXT& RouteCtx(CParamCursor& cursor) {
    return *static_cast<EA_ROUTE_READ_CONTEXT*>(CountedOf(cursor, kEaRouteLoadFlags)->context);
}

// A list capacity from a file: at least one element and within the u16 slot range.
bool ListCapacityInRange(int32_t capacity) {
    return capacity > 0 && static_cast<uint32_t>(capacity) <= varo::kListMaxCapacity;
}

// Creates a list declared by a file. A list that already exists is never re-created over its
// contents: the repeat is refused.
template <class T>
int32_t DeclareList(CParamCursor& cursor, EaActList<T>& list) {
    if (!cursor.HasValue() || list.IsCreated()) return 0;
    const int32_t capacity = cursor.GetInt();
    if (!ListCapacityInRange(capacity)) return 0;
    return list.Create(Ctx(cursor).allocatorId, static_cast<uint32_t>(capacity), true) ? 1 : 0;
}

// Hashes of the values left, into at most n fields.
void ReadNames(CParamCursor& cursor, uint32_t* out, uint32_t n) {
    // Stops at the shorter of the two, and fields without a value keep what they held. An
    // ACT_ADD_MOT with one name replaces motionNames[0] and leaves the other two alone.
    for (uint32_t i = 0; i < n && cursor.HasValue(); ++i) out[i] = cursor.GetHash();
}

// Every value left ORed together: an int as its bits, a float truncated, anything else 0.
uint32_t OrValues(CParamCursor& cursor) {
    uint32_t bits = 0;
    while (cursor.HasValue()) {
        if (cursor.IsNumber()) {
            // Values 1, 4 and 4 give 5: a repeated bit changes nothing.
            bits |= static_cast<uint32_t>(cursor.GetInt());  // floats truncate through TruncToI32
        } else {
            // A value that is not a number still has to be consumed, or HasValue would stay true
            // and the loop would not end.
            cursor.Skip();
        }
    }
    return bits;
}

// Key 0 stands for no open type and is answered without a lookup. The record is found anew for
// each entry, so the context never holds a pointer into the list.
EA_ACT_INFO* CurrentType(CParamCursor& cursor) {
    EA_ACT_READ_CONTEXT& c = Ctx(cursor);
    return c.currentType ? c.resource->types.FindByKey(c.currentType) : nullptr;
}

// The set stays current until the next accepted ACT_SET. ACT_SET_END does not clear it, unlike
// ACT_TYPE_END, which closes the current type.
EA_ACT_EX_INFO* CurrentSet(CParamCursor& cursor) {
    EA_ACT_READ_CONTEXT& c = Ctx(cursor);
    return c.resource->sets.FindByKey(c.currentSet);
}

int32_t ReadTypeNum(CParamCursor& cursor) {
    EA_ACT_READ_CONTEXT& c = Ctx(cursor);
    // The context flag covers a list made during this read, IsCreated one that was already in the
    // resource when the read began.
    if (!cursor.HasValue() || c.typeListCreated || c.resource->types.IsCreated()) return 0;
    const int32_t capacity = cursor.GetInt();
    if (!ListCapacityInRange(capacity)) return 0;
    if (!c.resource->types.Create(c.allocatorId, static_cast<uint32_t>(capacity), true)) return 0;
    c.typeListCreated = 1;
    return 1;
}

int32_t ReadTypeBegin(CParamCursor& cursor) {
    EA_ACT_READ_CONTEXT& c = Ctx(cursor);
    if (!cursor.HasValue()) return 0;
    // A file without ACT_TYPE_NUM gets a list with a capacity of one type. Once that list exists,
    // a later ACT_TYPE_NUM is refused.
    if (!c.typeListCreated && !c.resource->types.IsCreated()) {
        if (c.resource->types.Create(c.allocatorId, 1, true)) c.typeListCreated = 1;
    }
    // Types do not nest: the open one has to be closed by ACT_TYPE_END first. A refused begin
    // leaves it current, so the entries that follow still go to it.
    if (c.currentType != 0) return 0;
    EA_ACT_INFO info;
    info.nameHash = cursor.GetHash();
    // An entry that gives only the name stores 1 here, not the 0 of a default record.
    info.beginValue = cursor.HasValue() ? static_cast<uint32_t>(cursor.GetInt()) : 1;
    if (c.resource->types.CopyInsert(info) == nullptr) return 0;
    // Set only after the insert succeeded; with a refused type no type is open, and the ACT_TYPE
    // and ACT_TYPE_WEIGHT entries below it are refused as well.
    c.currentType = info.nameHash;
    return 1;
}

int32_t ReadType(CParamCursor& cursor) {
    if (cursor.GetCount() < 2) return 0;
    EA_ACT_INFO* type = CurrentType(cursor);
    if (type == nullptr) return 0;
    const int32_t index = cursor.GetInt();
    const uint32_t value = cursor.GetHash();
    // There are four slots, 0 to 3. Index 4 or -1 stores nothing, though the entry still counts as
    // accepted.
    if (index >= 0 && index < 4) type->values[index] = value;
    return 1;
}

int32_t ReadTypeWeight(CParamCursor& cursor) {
    EA_ACT_INFO* type = cursor.HasValue() ? CurrentType(cursor) : nullptr;
    if (type == nullptr) return 0;
    type->weight = cursor.GetInt();
    return 1;
}

// Accepted even when no type is open; clearing the key is what lets the next ACT_TYPE_BEGIN
// through.
int32_t ReadTypeEnd(CParamCursor& cursor) {
    Ctx(cursor).currentType = 0;
    return 1;
}

int32_t ReadSetBegin(CParamCursor& cursor) {
    return DeclareList(cursor, Ctx(cursor).resource->sets);
}

int32_t ReadSet(CParamCursor& cursor) {
    EA_ACT_READ_CONTEXT& c = Ctx(cursor);
    if (!cursor.HasValue()) return 0;
    EA_ACT_EX_INFO info;
    info.nameHash = cursor.GetHash();
    ReadNames(cursor, info.names, 3);
    // ReadNames has taken up to three values by now, so a loop time is only seen after all three
    // names; placed earlier it would be hashed as a name. Without it the default of -1 stays.
    if (cursor.HasValue()) info.loopTime = cursor.GetFloat();
    if (c.resource->sets.CopyInsert(info) == nullptr) return 0;
    c.currentSet = info.nameHash;
    return 1;
}

int32_t ReadAddAttr(CParamCursor& cursor) {
    EA_ACT_EX_INFO* set = CurrentSet(cursor);
    if (set == nullptr) return 0;
    // Attributes accumulate over entries: one with 1 and another with 6 leave 7.
    set->attributes |= OrValues(cursor);
    return 1;
}

int32_t ReadAddWeight(CParamCursor& cursor) {
    EA_ACT_EX_INFO* set = CurrentSet(cursor);
    if (set == nullptr) return 0;
    // Replaces the weight despite the tag's name: entries of 10 and then 20 leave 20.
    set->weight = cursor.GetInt();
    return 1;
}

int32_t ReadAddMot(CParamCursor& cursor) {
    EA_ACT_EX_INFO* set = CurrentSet(cursor);
    if (set == nullptr) return 0;
    set->motionId = static_cast<uint32_t>(cursor.GetInt());
    ReadNames(cursor, set->motionNames, 3);
    return 1;
}

int32_t ReadAddInterp(CParamCursor& cursor) {
    EA_ACT_EX_INFO* set = CurrentSet(cursor);
    if (set == nullptr) return 0;
    set->interpTime = cursor.GetFloat();
    // Without a second value the flag keeps its state, which is 1 for a set that no earlier entry
    // changed.
    if (cursor.HasValue()) set->interpFlag = cursor.GetInt() != 0 ? 1 : 0;
    return 1;
}

int32_t ReadLoopTime(CParamCursor& cursor) {
    EA_ACT_EX_INFO* set = CurrentSet(cursor);
    if (set == nullptr) return 0;
    set->loopTime = cursor.GetFloat();
    return 1;
}

int32_t ReadChangeActType(CParamCursor& cursor) {
    const uint32_t value = cursor.GetHash();
    // The target has to be among the types already inserted, so a type that the file defines
    // further down is refused here. The test comes before the set is touched, which leaves
    // nextActType unchanged on refusal.
    if (Ctx(cursor).resource->types.FindByKey(value) == nullptr) return 0;
    EA_ACT_EX_INFO* set = CurrentSet(cursor);
    if (set == nullptr) return 0;
    set->nextActType = value;
    return 1;
}

// Shared by the end tags of sets, links and exclusives: there is no open state to close, so the
// entry is only counted as accepted.
int32_t ReadListEnd(CParamCursor&) {
    return 1;
}

int32_t ReadLinkBegin(CParamCursor& cursor) {
    return DeclareList(cursor, Ctx(cursor).resource->links);
}

int32_t ReadLink(CParamCursor& cursor) {
    EA_ACT_LINK_INFO info;
    info.nameHash = cursor.GetHash();
    ReadNames(cursor, info.names, 4);
    return Ctx(cursor).resource->links.CopyInsert(info) ? 1 : 0;
}

int32_t ReadExclusiveBegin(CParamCursor& cursor) {
    return DeclareList(cursor, Ctx(cursor).resource->exclusives);
}

int32_t ReadExclusive(CParamCursor& cursor) {
    EA_ACT_EXCLUSIVE_INFO info;
    // The flag comes ahead of the name in the entry, so these two reads must keep their order.
    // Only values above 0 set it: -1 gives 0, unlike the interpolation flag, where any non-zero
    // value counts.
    info.flag = cursor.GetInt() > 0 ? 1 : 0;
    info.nameHash = cursor.GetHash();
    ReadNames(cursor, info.names, 8);
    return Ctx(cursor).resource->exclusives.CopyInsert(info) ? 1 : 0;
}

int32_t ReadAddGeneralActAttr(CParamCursor& cursor) {
    // Collected on the resource itself, so no set has to be current; the bits build up until the
    // resource is released.
    Ctx(cursor).resource->generalAttributes |= OrValues(cursor);
    return 1;
}

// Route readers.

bool AllocRoutePoints(EA_ROUTE_READ_CONTEXT& c, uint32_t count) {
    // The product is formed in 64 bits; the largest count POINT_MAX may declare, 65535, needs
    // 1572840 bytes at 24 bytes a point.
    const uint64_t bytes = uint64_t{count} * sizeof(EA_ROUTE_POINT);
    auto* points = static_cast<EA_ROUTE_POINT*>(varo::AllocateFromAllocator(bytes, c.allocatorId, {16, 0}));
    if (points == nullptr) return false;
    std::memset(points, 0, bytes);
    // The route is changed only once the memory is there, so a failed allocation leaves it as it
    // was.
    c.route->points = points;
    c.route->capacity = count;
    c.route->count = 0;
    // Kept with the route because ReleaseEasyRoute has to free through the same allocator.
    c.route->allocatorId = c.allocatorId;
    c.route->pointsCreated = 1;
    return true;
}

int32_t ReadRouteType(CParamCursor& cursor) {
    if (!cursor.HasValue()) return 0;
    RouteCtx(cursor).route->routeType = cursor.GetInt();
    return 1;
}

int32_t ReadPointMax(CParamCursor& cursor) {
    EA_ROUTE_READ_CONTEXT& c = RouteCtx(cursor);
    // An existing array is never replaced, as its pointer would be lost. This also refuses a
    // POINT_MAX that comes after the first stored POINT, which has made an array by itself.
    if (!cursor.HasValue() || c.route->pointsCreated || c.route->points != nullptr) return 0;
    const int32_t count = cursor.GetInt();
    if (count <= 0 || count > kEaRouteMaxPoints) return 0;
    return AllocRoutePoints(c, static_cast<uint32_t>(count)) ? 1 : 0;
}

int32_t ReadPoint(CParamCursor& cursor) {
    EA_ROUTE_READ_CONTEXT& c = RouteCtx(cursor);
    if (cursor.GetCount() < 3) return 0;  // a point needs all three coordinates
    // Without a POINT_MAX the route gets room for a single point, so a second POINT is refused by
    // the capacity test below.
    if (c.route->points == nullptr && !AllocRoutePoints(c, 1)) return 0;
    EA_ROUTE_POINT point{};
    point.x = cursor.GetFloat();
    point.y = cursor.GetFloat();
    point.z = cursor.GetFloat();
    point.w = cursor.HasValue() ? cursor.GetFloat() : 0.0f;
    // After POINT_MAX 3, the fourth POINT finds count equal to capacity and is refused before
    // anything is written.
    if (c.route->count >= c.route->capacity) return 0;
    c.route->points[c.route->count++] = point;
    return 1;
}

int32_t ReadPointLock(CParamCursor& cursor) {
    EA_ROUTE_READ_CONTEXT& c = RouteCtx(cursor);
    // The test for an empty route protects the index below: count is unsigned, and 0 - 1 would
    // wrap to 0xFFFFFFFF.
    if (!cursor.HasValue() || c.route->points == nullptr || c.route->count == 0) return 0;
    EA_ROUTE_POINT& last = c.route->points[c.route->count - 1];
    // Amends the point stored last, so a lock entry has to follow its POINT; a second lock
    // overwrites the value of the first.
    last.lockValue = static_cast<uint32_t>(cursor.GetInt());
    last.lockFlag = 1;
    return 1;
}

// Every reader runs through here: an entry that reaches a reader without a context of the
// reader's own kind is refused before the reader looks at anything.
template <varo::TagReaderFn Fn, uint32_t Flags>
int32_t Count(CParamCursor& cursor) {
    Counted* counted = CountedOf(cursor, Flags);
    if (counted == nullptr) return 0;
    const int32_t answer = Fn(cursor);
    // The conditional picks one of the two counters to raise. Entries refused above for lack of a
    // context appear in neither.
    ++(answer ? counted->stats.accepted : counted->stats.rejected);
    return answer;
}

// The tag table and the load context have to be in place before the reader walks, since the
// readers find their state through them. Context and counted are used by pointer and must live
// until the walk ends. The answer is true whatever became of the entries; refusals show only in
// the stats.
bool Walk(TagDispatchTable& table, Counted& counted, uint32_t flags, uint8_t allocatorId, const void* data,
          uint32_t size) {
    varo::CfgLoadContext context{&counted, allocatorId, {}, flags};
    varo::CfgBinReader reader;
    reader.SetTagTable(table);
    reader.SetLoadContext(&context);
    reader.SetSuppressDefault(true);
    reader.Open(data, size);
    reader.Walk();
    return true;
}

}  // namespace easy_action

// The readers the easy-action and easy-route tag tables bind, one per tag.
int32_t ReadEasyAction_ACT_TYPE_NUM(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadTypeNum, easy_action::kEaActLoadFlags>(c);
}
int32_t ReadEasyAction_ACT_TYPE_BEGIN(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadTypeBegin, easy_action::kEaActLoadFlags>(c);
}
int32_t ReadEasyAction_ACT_TYPE(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadType, easy_action::kEaActLoadFlags>(c);
}
int32_t ReadEasyAction_ACT_TYPE_WEIGHT(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadTypeWeight, easy_action::kEaActLoadFlags>(c);
}
int32_t ReadEasyAction_ACT_TYPE_END(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadTypeEnd, easy_action::kEaActLoadFlags>(c);
}
int32_t ReadEasyAction_ACT_SET_BEGIN(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadSetBegin, easy_action::kEaActLoadFlags>(c);
}
int32_t ReadEasyAction_ACT_SET(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadSet, easy_action::kEaActLoadFlags>(c);
}
int32_t ReadEasyAction_ACT_ADD_ATTR(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadAddAttr, easy_action::kEaActLoadFlags>(c);
}
int32_t ReadEasyAction_ACT_ADD_WEIGHT(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadAddWeight, easy_action::kEaActLoadFlags>(c);
}
int32_t ReadEasyAction_ACT_ADD_MOT(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadAddMot, easy_action::kEaActLoadFlags>(c);
}
int32_t ReadEasyAction_ACT_ADD_INTERP(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadAddInterp, easy_action::kEaActLoadFlags>(c);
}
int32_t ReadEasyAction_ACT_LOOP_TIME(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadLoopTime, easy_action::kEaActLoadFlags>(c);
}
int32_t ReadEasyAction_ACT_CHANGE_ACT_TYPE(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadChangeActType, easy_action::kEaActLoadFlags>(c);
}
int32_t ReadEasyAction_ACT_SET_END(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadListEnd, easy_action::kEaActLoadFlags>(c);
}
int32_t ReadEasyAction_ACT_LINK_BEGIN(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadLinkBegin, easy_action::kEaActLoadFlags>(c);
}
int32_t ReadEasyAction_ACT_LINK(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadLink, easy_action::kEaActLoadFlags>(c);
}
int32_t ReadEasyAction_ACT_LINK_END(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadListEnd, easy_action::kEaActLoadFlags>(c);
}
int32_t ReadEasyAction_ACT_EXCLUSIVE_BEGIN(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadExclusiveBegin, easy_action::kEaActLoadFlags>(c);
}
int32_t ReadEasyAction_ACT_EXCLUSIVE(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadExclusive, easy_action::kEaActLoadFlags>(c);
}
int32_t ReadEasyAction_ACT_EXCLUSIVE_END(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadListEnd, easy_action::kEaActLoadFlags>(c);
}
int32_t ReadEasyAction_ACT_ADD_GENERAL_ACT_ATTR(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadAddGeneralActAttr, easy_action::kEaActLoadFlags>(c);
}
// The flags must name the family whose context the inner reader uses: route readers go through
// RouteCtx, so they are bound with kEaRouteLoadFlags. With the action flags, Count would refuse
// the entries of a route file.
int32_t ReadEasyRoute_ROUTE_TYPE(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadRouteType, easy_action::kEaRouteLoadFlags>(c);
}
int32_t ReadEasyRoute_POINT_MAX(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadPointMax, easy_action::kEaRouteLoadFlags>(c);
}
int32_t ReadEasyRoute_POINT(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadPoint, easy_action::kEaRouteLoadFlags>(c);
}
int32_t ReadEasyRoute_POINT_LOCK(CParamCursor& c) {
    return easy_action::Count<easy_action::ReadPointLock, easy_action::kEaRouteLoadFlags>(c);
}

// Earlier contents are not released: a resource that still has its lists refuses new declarations,
// and new records go into the old lists. Release it first for a fresh read. When false is
// returned, stats is left unwritten.
bool ReadEasyActionData(RES_EA_ACT_DATA* resource, const void* data, uint32_t size, uint8_t allocatorId,
                        EaReadStats* stats) {
    if (resource == nullptr || data == nullptr) return false;
    EA_ACT_READ_CONTEXT context{resource, allocatorId, 0, 0, 0};
    easy_action::Counted counted{&context, {}};
    easy_action::Walk(GetEasyActionTagTable(), counted, easy_action::kEaActLoadFlags, allocatorId, data,
                      size);
    // Raised after the walk, so IsLoaded does not answer true for a half-read resource on its
    // first load. Rejected entries do not hold it back.
    resource->loaded = 1;
    if (stats != nullptr) *stats = counted.stats;
    return true;
}

// EA_ROUTE_DATA has no default values, so the caller has to clear a new route first: the point
// readers test points and pointsCreated to decide whether an array exists.
bool ReadEasyRouteData(EA_ROUTE_DATA* route, const void* data, uint32_t size, uint8_t allocatorId,
                       EaReadStats* stats) {
    if (route == nullptr || data == nullptr) return false;
    EA_ROUTE_READ_CONTEXT context{route, allocatorId};
    easy_action::Counted counted{&context, {}};
    easy_action::Walk(GetEasyRouteTagTable(), counted, easy_action::kEaRouteLoadFlags, allocatorId, data,
                      size);
    route->loaded = 1;
    if (stats != nullptr) *stats = counted.stats;
    return true;
}

namespace easy_action {
// The reset's defaults: those of a new record, with the motion names and id kept.
void ResetActionInfo(EA_ACT_EX_INFO& info) {
    EA_ACT_EX_INFO fresh;
    std::memcpy(fresh.motionNames, info.motionNames, sizeof fresh.motionNames);
    fresh.motionId = info.motionId;
    // Everything not copied into fresh is lost here, so the motion fields have to be saved first.
    // The name hash returns to 0, which marks the entry as empty.
    info = fresh;
}
}  // namespace easy_action

// The members read here have no default values, so actData must be null or a held resource before
// the first call; a stray pointer would be followed by DecRef.
void EA_ACT_PLAYER::Reset() {
    handle = 0;
    owner = 0;
    if (actData != nullptr) {
        actData->DecRef();
        // Cleared along with the reference, so a second reset does not give up another one.
        actData = nullptr;
    }
    variant = 0;
    for (EA_ACT_PRIORITY& entry : priorityArea) entry = EA_ACT_PRIORITY();
    // Points into this same player; a plain copy of the struct would still point at the array of
    // the original.
    priority = priorityArea;
    easy_action::ResetActionInfo(main);
    mainSerial = 0;
    mainExclusive = nullptr;
    for (QueueSlot& slot : queue) {
        // The emptied name is what frees the slot; its interrupt value stays as it was.
        easy_action::ResetActionInfo(slot.info);
        slot.serial = 0;
    }
    phase = 3;
    loopTimer = -1.0f;
    blendOverride = -1.0f;
    flags = 0;
    // Only bit 0 is dropped and the other bits survive, so 5 becomes 4, whereas flags above is
    // cleared whole.
    flags2 &= static_cast<uint8_t>(~1u);
    play = nullptr;
    query = nullptr;
    userData = nullptr;
    for (uint8_t& b : userParam) b = 0;
}

// Adds no reference: the pointer relies on the one the player holds, so a caller that needs it
// beyond a Reset has to take its own.
RES_EA_ACT_DATA* EA_ACT_PLAYER::GetActData() const {
    if (actData == nullptr || actData->IsLoadPending()) return nullptr;
    return actData->GetRefCount() != 0 ? actData : nullptr;
}

}  // namespace vesk
