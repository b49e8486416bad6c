// Easy-action and easy-route configuration records: the tag readers that fill an easy-action
// resource (action types, action sets, links, exclusive groups) and a route (a point array)
// from a configuration file, and the easy-action player entry's reset and data access. Each
// list and the point array are declared once per file; a repeated or out-of-range declaration
// is refused, so a list is never re-created over live contents. Readers answer 1 for a record
// they took and 0 for one they refused, and a refused record changes nothing.
#pragma once

#include <cstdint>

#include "engine/config/cfg_types.h"
#include "engine/file/res_base.h"
#include "engine/foundation/list_data.h"

namespace vesk {

struct EA_ACT_INFO {
    uint32_t nameHash = 0;
    uint32_t values[4] = {};
    uint32_t beginValue = 0;
    int32_t weight = -1;
    static constexpr auto kListKey = &EA_ACT_INFO::nameHash;
};
static_assert(sizeof(EA_ACT_INFO) == 28);

struct EA_ACT_EX_INFO {
    uint32_t nameHash = 0;
    uint32_t names[3] = {};
    uint32_t nextActType = 0;
    float loopTime = -1.0f;
    float interpTime = -1.0f;
    uint32_t attributes = 0;
    int32_t weight = -1;
    float scale = 1.0f;  // no tag sets it
    uint8_t reserved = 0;
    uint8_t interpFlag = 1;
    uint32_t motionNames[3] = {};
    uint32_t motionId = 0;
    static constexpr auto kListKey = &EA_ACT_EX_INFO::nameHash;
};
static_assert(sizeof(EA_ACT_EX_INFO) == 60);

struct EA_ACT_LINK_INFO {
    uint32_t nameHash = 0;
    uint32_t names[4] = {};
    static constexpr auto kListKey = &EA_ACT_LINK_INFO::nameHash;
};
static_assert(sizeof(EA_ACT_LINK_INFO) == 20);

struct EA_ACT_EXCLUSIVE_INFO {
    uint32_t nameHash = 0;
    uint32_t names[8] = {};
    uint8_t flag = 0;
    static constexpr auto kListKey = &EA_ACT_EXCLUSIVE_INFO::nameHash;
};
static_assert(sizeof(EA_ACT_EXCLUSIVE_INFO) == 40);

template <class T>
using EaActList = varo::CListData<T, uint32_t, varo::CListDataMemory<1>, varo::CListDataDataIF<T, uint32_t>>;

struct RES_EA_ACT_DATA : varo::CResBase {
    uint32_t loaded = 0;  // set once a whole file was read
    EaActList<EA_ACT_INFO> types;
    EaActList<EA_ACT_EX_INFO> sets;
    EaActList<EA_ACT_LINK_INFO> links;
    EaActList<EA_ACT_EXCLUSIVE_INFO> exclusives;
    uint32_t generalAttributes = 0;

    ~RES_EA_ACT_DATA() override { Release(); }
    // Gives the four lists back (the owner calls it while the memory areas exist).
    void ReleaseLists();

    // Resource operations: the release clears the loaded flag, the lists and the general
    // attributes; the loaded test answers the flag.
    void Release() override {
        loaded = 0;
        ReleaseLists();
        generalAttributes = 0;
    }
    bool IsLoaded() const override { return loaded != 0; }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override;
};

struct EA_ROUTE_POINT {
    float x, y, z, w;
    uint32_t lockValue;
    uint32_t lockFlag;  // 1 when set
};
static_assert(sizeof(EA_ROUTE_POINT) == 24);

struct EA_ROUTE_DATA {
    uint32_t loaded;  // set once a whole file was read
    int32_t routeType;
    EA_ROUTE_POINT* points;
    uint32_t capacity;
    uint32_t count;
    uint8_t allocatorId;
    uint8_t pointsCreated;
};
// Frees the point array and clears the route.
void ReleaseEasyRoute(EA_ROUTE_DATA* route);

// Most points a "POINT_MAX" may declare.
inline constexpr int32_t kEaRouteMaxPoints = 0xFFFF;

// Reading contexts, one per file read.
struct EA_ACT_READ_CONTEXT {
    RES_EA_ACT_DATA* resource;
    uint8_t allocatorId;
    uint8_t typeListCreated;
    uint32_t currentType;  // name hash, 0: none
    uint32_t currentSet;
};
struct EA_ROUTE_READ_CONTEXT {
    EA_ROUTE_DATA* route;
    uint8_t allocatorId;
};

// The tag tables (game/data/tags/action_tags.cpp); a reader refuses an entry unless the loader
// context is the one ReadEasyActionData / ReadEasyRouteData installs.
varo::TagDispatchTable& GetEasyActionTagTable();
varo::TagDispatchTable& GetEasyRouteTagTable();
int32_t ReadEasyAction_ACT_TYPE_NUM(varo::CParamCursor& cursor);
int32_t ReadEasyAction_ACT_TYPE_BEGIN(varo::CParamCursor& cursor);
int32_t ReadEasyAction_ACT_TYPE(varo::CParamCursor& cursor);
int32_t ReadEasyAction_ACT_TYPE_WEIGHT(varo::CParamCursor& cursor);
int32_t ReadEasyAction_ACT_TYPE_END(varo::CParamCursor& cursor);
int32_t ReadEasyAction_ACT_SET_BEGIN(varo::CParamCursor& cursor);
int32_t ReadEasyAction_ACT_SET(varo::CParamCursor& cursor);
int32_t ReadEasyAction_ACT_ADD_ATTR(varo::CParamCursor& cursor);
int32_t ReadEasyAction_ACT_ADD_WEIGHT(varo::CParamCursor& cursor);
int32_t ReadEasyAction_ACT_ADD_MOT(varo::CParamCursor& cursor);
int32_t ReadEasyAction_ACT_ADD_INTERP(varo::CParamCursor& cursor);
int32_t ReadEasyAction_ACT_LOOP_TIME(varo::CParamCursor& cursor);
int32_t ReadEasyAction_ACT_CHANGE_ACT_TYPE(varo::CParamCursor& cursor);
int32_t ReadEasyAction_ACT_SET_END(varo::CParamCursor& cursor);
int32_t ReadEasyAction_ACT_LINK_BEGIN(varo::CParamCursor& cursor);
int32_t ReadEasyAction_ACT_LINK(varo::CParamCursor& cursor);
int32_t ReadEasyAction_ACT_LINK_END(varo::CParamCursor& cursor);
int32_t ReadEasyAction_ACT_EXCLUSIVE_BEGIN(varo::CParamCursor& cursor);
int32_t ReadEasyAction_ACT_EXCLUSIVE(varo::CParamCursor& cursor);
int32_t ReadEasyAction_ACT_EXCLUSIVE_END(varo::CParamCursor& cursor);
int32_t ReadEasyAction_ACT_ADD_GENERAL_ACT_ATTR(varo::CParamCursor& cursor);
int32_t ReadEasyRoute_ROUTE_TYPE(varo::CParamCursor& cursor);
int32_t ReadEasyRoute_POINT_MAX(varo::CParamCursor& cursor);
int32_t ReadEasyRoute_POINT(varo::CParamCursor& cursor);
int32_t ReadEasyRoute_POINT_LOCK(varo::CParamCursor& cursor);

// What one file read did, for tools and tests.
struct EaReadStats {
    uint32_t accepted;
    uint32_t rejected;
};
// Reads an easy-action file (binary or text form) into the resource, its lists from the area
// of allocatorId. False only without resource or data.
bool ReadEasyActionData(RES_EA_ACT_DATA* resource, const void* data, uint32_t size, uint8_t allocatorId,
                        EaReadStats* stats = nullptr);
bool ReadEasyRouteData(EA_ROUTE_DATA* route, const void* data, uint32_t size, uint8_t allocatorId,
                       EaReadStats* stats = nullptr);

// An easy-action player handle: generation in the high 16 bits, slot in the low 16; 0 is free.
struct EaActPlayerHandle {
    uint32_t value = 0;
    static constexpr EaActPlayerHandle Make(uint16_t generation, uint16_t slot) {
        return {(uint32_t{generation} << 16) | slot};
    }
    constexpr uint16_t Slot() const { return static_cast<uint16_t>(value & 0xFFFF); }
    constexpr uint16_t Generation() const { return static_cast<uint16_t>(value >> 16); }
    constexpr bool IsNone() const { return value == 0; }
};

struct EaActPlayDesc;
struct EaActQueryState;
// The owner's callbacks: the query answers above 0 when the owner can play (its object exists and
// is ready); the play function answers non-zero when it accepted the motion.
using EaActQueryFunc = int32_t (*)(EaActPlayDesc* desc, EaActQueryState* state, void* userData, void* userParam);
using EaActPlayFunc = int32_t (*)(EaActPlayDesc* desc, EaActQueryState* state, void* userData, void* userParam);

// One entry of a player's priority list of base action types.
struct EA_ACT_PRIORITY {
    uint32_t typeId = 0;
    const EA_ACT_INFO* info = nullptr;
};
inline constexpr uint32_t kEaActPriorityEntries = 8;  // 7 types and the terminator

// One easy-action player: a priority list of base action types, a main action set running
// through its phases, and four queued sets; its owner plays the motions it asks for.
struct EA_ACT_PLAYER {
    struct QueueSlot {
        EA_ACT_EX_INFO info;  // name 0: empty
        uint32_t interrupt;  // may interrupt a running main action
        uint32_t serial;  // cleared by the reset
    };

    uint32_t handle;  // EaActPlayerHandle layout; 0: free
    uint32_t owner;
    RES_EA_ACT_DATA* actData;  // holds one reference while set
    EA_ACT_PRIORITY* priority;  // after a reset: priorityArea
    EA_ACT_PRIORITY priorityArea[kEaActPriorityEntries];
    int32_t variant;  // which of an action type's four motions plays
    uint32_t keptValue;  // the reset leaves it alone
    EA_ACT_EX_INFO main;  // the running set; name 0: none
    uint32_t mainSerial;
    const EA_ACT_EXCLUSIVE_INFO* mainExclusive;
    QueueSlot queue[4];
    uint32_t phase;  // 0 start, 1 loop, 2 end, 3 about to begin (also when idle)
    float loopTimer;
    float blendOverride;  // -1: none; used once by the next play
    uint8_t flags;  // kEaFlag*
    uint8_t flags2;  // bit 0: the owner asked for the end
    EaActPlayFunc play;
    EaActQueryFunc query;
    void* userData;
    uint8_t userParam[16];

    // Back to the free state; lets go of the action data (one reference).
    void Reset();
    // The action data when it is ready: null without data, while it is pending, or when its
    // reference count is 0.
    RES_EA_ACT_DATA* GetActData() const;
};
static_assert(sizeof(EA_ACT_PRIORITY) * kEaActPriorityEntries == 128);

}  // namespace vesk
