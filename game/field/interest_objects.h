// Interest objects: the points of the current map that walkers notice and go to look at, built
// for every map from its interest point tables, plus the world's own layout and configuration
// lists (looked up and released here; nothing fills them yet). Three keyed fixed-capacity lists
// from memory area 36; a full list refuses, a missing layout record gives no object. Main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/math_types.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/map_route_config.h"

namespace vesk {

class GDSLayoutConfig;

// An interest point configuration as the map's table holds it: id, look-target id, approach
// distance, notice radius, face flag, maximum visitors, category, chance, stay time.
struct InterestConfigView {
    const MapInterestPointRecord* record = nullptr;
    uint32_t Id() const { return record->id; }
    uint32_t LookTargetId() const { return record->secondName; }
    float ApproachDistance() const { return record->value6; }
    float NoticeRadius() const { return record->value7; }
    bool FaceFlag() const { return record->flag != 0; }
    uint8_t MaxVisitors() const { return record->value9; }
    uint8_t Category() const { return record->value4; }
    uint8_t Chance() const { return record->value5; }
    float StayTime() const { return record->value8; }
};

// An interest object's nodes: where it stands (position and facing) and where it points. One
// the event controls follows its event character (the position node takes the character's
// place, the direction node turns the character's look).
inline constexpr uint8_t kInterestNodePosition = 0x01;
inline constexpr uint8_t kInterestNodeDirection = 0x02;
inline constexpr uint8_t kInterestEventControlled = 0x80;
// The request an interest object's change queues for its update.
inline constexpr uint8_t kInterestRequestUpdate = 10;
inline constexpr uint32_t kInterestRequestCapacity = 16;

struct InterestRequest {
    uint32_t id = 0;
    uint8_t request = 0;
};

struct CInterestObject {
    uint32_t id = 0;
    varo::TVector4 position{0.0f, 0.0f, 0.0f, 1.0f};  // x, y, z and the facing angle in w
    float radius = -1.0f;  // arrival distance of a visitor
    float reach = -1.0f;  // the layout height added to y: noticed only within this height
    const AreaShape* lookTarget = nullptr;  // visitors turn toward it
    const MapInterestPointRecord* config = nullptr;
    uint32_t visitorCount = 0;
    float weight = 1.0f;
    uint8_t active = 0;
    uint8_t nodeFlags = 0;  // kInterestNode* and kInterestEventControlled
    // The direction node: a vector (x, y, z), or when it is zero the yaw in w.
    varo::TVector4 direction{0.0f, 0.0f, 0.0f, 0.0f};
    static constexpr auto kListKey = &CInterestObject::id;

    InterestConfigView Config() const { return {config}; }
};

struct INTEREST_LAYOUT_INFO_DATA : AreaShape {
    static constexpr auto kListKey = &LayoutPoint::id;
};
struct INTEREST_CONFIG_INFO_DATA : MapInterestPointRecord {
    static constexpr auto kListKey = &MapInterestPointRecord::id;
};

template <class T>
using InterestList = varo::CListData<T, unsigned int, varo::CListDataMemory<1>, varo::CListDataRefIF<T, unsigned int, 1>>;

inline constexpr uint8_t kInterestAreaId = 36;

class CInterestLists {
public:
    // Each list is made only when the one before it was.
    bool CreateInterestLists(uint8_t allocatorId, uint32_t objects, uint32_t layouts, uint32_t configs);
    void ClearInterestLists();
    void ReleaseInterestLists();

    CInterestObject* AddInterestObject(uint32_t id);
    CInterestObject* FindInterestObject(uint32_t id) const;
    // Also removes the world's own layout and configuration records the object points into.
    bool RemoveInterestObject(uint32_t id);
    bool RemoveInterestObject(CInterestObject* object);
    INTEREST_LAYOUT_INFO_DATA* FindInterestLayout(uint32_t id) const { return m_layouts.FindByKey(id); }
    INTEREST_CONFIG_INFO_DATA* FindInterestConfig(uint32_t id) const { return m_configs.FindByKey(id); }
    // A random object of the category (0: any), or null when none has it.
    CInterestObject* PickInterestObject(uint32_t category) const;

    // The map's interest objects: for every configuration record with an id, the layout record
    // of the same id gives the object's place; the look target is found in the interest layout
    // table, then in the map's layout table. The lists are emptied first.
    void Build(const GDSMapInterestPointConfig* configs, const GDSLayoutConfig* layouts,
               const GDSLayoutConfig* mapLayouts);
    // The same from the game data's "MapInterestPointConfig", "MapInterestPointLayout" and
    // "MapLayoutConfig".
    void BuildFromGameData();

    // An event character's interest object, when the event controls it and it has a node: its
    // position node takes the character's place and yaw; its direction node gives the point 0.4
    // along its direction from the character in `lookAt` (true then); the object is queued for its
    // update when the request list has room.
    bool FollowEventCharacter(uint32_t id, const varo::TVector3& position, float yaw, varo::TVector3* lookAt);
    // Queues {id, request}; false when the list is full.
    bool PostRequest(uint32_t id, uint8_t request);
    uint32_t GetRequestCount() const { return m_requestCount; }
    const InterestRequest* GetRequest(uint32_t i) const { return i < m_requestCount ? &m_requests[i] : nullptr; }

    InterestList<CInterestObject>& Objects() { return m_objects; }
    const InterestList<CInterestObject>& Objects() const { return m_objects; }
    InterestList<INTEREST_LAYOUT_INFO_DATA>& Layouts() { return m_layouts; }
    InterestList<INTEREST_CONFIG_INFO_DATA>& Configs() { return m_configs; }
    uint8_t GetAllocatorId() const { return m_allocatorId; }

private:
    uint8_t m_allocatorId = 0;
    InterestList<CInterestObject> m_objects;
    InterestList<INTEREST_LAYOUT_INFO_DATA> m_layouts;
    InterestList<INTEREST_CONFIG_INFO_DATA> m_configs;
    InterestRequest m_requests[kInterestRequestCapacity] = {};
    uint32_t m_requestCount = 0;
};

}  // namespace vesk
