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
    EaActList<EA_ACT_INFO> types;
    EaActList<EA_ACT_EX_INFO> sets;
    EaActList<EA_ACT_LINK_INFO> links;
    EaActList<EA_ACT_EXCLUSIVE_INFO> exclusives;
    uint32_t generalAttributes = 0;

    // Gives the four lists back (the owner calls it while the memory areas exist).
    void ReleaseLists();

    // Resource operations: the contents are the four lists; the type list marks a loaded file.
    void Release() override { ReleaseLists(); }
    bool IsLoaded() const override { return types.IsCreated(); }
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

using EaActCallback = void (*)(void* userData, uint32_t event);

// One easy-action player entry, as the field's players, army units, gimmicks, companion
// creatures and the event controller hold them.
struct EA_ACT_PLAYER {
    struct Slot {
        EA_ACT_EX_INFO info;
        uint32_t value0;
        uint32_t value1;  // cleared by the reset
    };

    uint32_t handle;  // EaActPlayerHandle layout
    uint32_t id;
    RES_EA_ACT_DATA* actData;  // holds one reference while set
    uint8_t* work;  // after a reset: workArea
    uint8_t workArea[128];
    uint32_t value0;
    uint32_t keptValue;  // the reset leaves it alone
    EA_ACT_EX_INFO current;
    uint32_t currentValue;
    uint64_t currentWide;
    Slot slots[4];
    uint32_t playState;
    float times[2];
    uint8_t byteValue;
    uint8_t flags;  // bit 0 cleared by the reset
    EaActCallback callbacks[2];
    void* userData;
    uint64_t startValues[2];

    // Back to the free state; lets go of the action data (one reference).
    void Reset();
    // The action data when it is ready: null without data, while it is pending, or when its
    // reference count is 0.
    RES_EA_ACT_DATA* GetActData() const;
};

}  // namespace vesk
