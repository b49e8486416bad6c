// The arrangement data of a map: the node tree stored with the map model (its skeleton's nodes,
// with their names, parents and local transforms) and the sorted table of node ids (a node id is
// the CRC-32 of its name). Arranged maps, block maps and the labyrinth floor assembly read it; the
// fixed table of node-name prefixes they match names against lives here too. A built table owns
// one block of its allocator; names point into the skeleton image, which outlives the map.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {
class CResSkeleton;
}

namespace vesk {

// One node: its name, its parent (0xFFFF: none) and its local transform (scale, rotation
// quaternion x y z w, position). A node used as a range shape or floor box reads its scale as
// the shape's size and its position as its centre.
struct MapArrangeNode {
    const char* name = nullptr;
    uint16_t parent = 0xFFFF;
    float scale[3] = {1, 1, 1};
    float rotation[4] = {0, 0, 0, 1};
    float position[3] = {0, 0, 0};
};

struct MapArrangeData {
    const MapArrangeNode* nodes = nullptr;
    uint32_t count = 0;
    // Node ids ascending and the node of each (both `count` long); null: no id table.
    const uint32_t* sortedIds = nullptr;
    const uint16_t* sortedNodes = nullptr;

    // The node whose name hashes to `id` (bisection of the id table), or -1.
    int32_t FindNode(uint32_t id) const;
    const MapArrangeNode* Node(uint32_t index) const { return index < count ? &nodes[index] : nullptr; }
};

// A node table built from a skeleton that carries node names, in one block of the allocator.
class MapArrangeTable {
public:
    MapArrangeTable() = default;
    ~MapArrangeTable() { Release(); }
    MapArrangeTable(const MapArrangeTable&) = delete;
    MapArrangeTable& operator=(const MapArrangeTable&) = delete;

    // False (nothing kept) for a skeleton without names or bones, or without memory.
    bool Build(const varo::CResSkeleton& skeleton, uint8_t allocatorId);
    void Release();
    bool IsBuilt() const { return m_data.nodes != nullptr; }
    const MapArrangeData& Get() const { return m_data; }

private:
    MapArrangeData m_data;
    void* m_block = nullptr;
    uint8_t m_allocatorId = 0;
};

// The node-name prefixes, in table order; each is compared over its own length (2, 4 or 8).
enum ArrangementNodePrefix : uint8_t {
    kPrefixBlock,  // "bk"
    kPrefixSpatial,
    kPrefixLightGlobal,
    kPrefixLightLocal,
    kPrefixLightExtra,
    kPrefixModelResource,
    kPrefixModelInstance,
    kPrefixRandomModel,
    kPrefixBoard,
    kPrefixIsoTriangle,
    kPrefixRightTriangle,
    kPrefixAabbBox,
    kPrefixFuncBlock,
    kPrefixFuncPoint,
    kPrefixAttachPoint,  // "attp"
    kPrefixEntrance,
    kPrefixDoor,
    kPrefixEscape,
    kPrefixHeal,
    kPrefixTreasureBox,
    kPrefixItem,
    kPrefixDestructible,
    kPrefixNpcPlayer,
    kPrefixNpcEnemy,
    kPrefixNpcStrong,
    kPrefixNpcEnemyL,
    kPrefixNpcEnemyLL,
    kPrefixGimmickEnemy,  // "XXXX"
    kPrefixBattleRange,
    kPrefixBossEntrance,
    kPrefixBossDoor,
    kPrefixBossHeal,
    kPrefixBossNpc,
    kPrefixRestEntrance,
    kPrefixRestDoor,
    kPrefixRestHeal,
    kPrefixBossEncounter,
    kPrefixSpecialExit,  // "escd"
    kArrangementPrefixCount,
};

// The matrix of a transform record: scale (3), rotation (4: a quaternion, or Euler angles marked
// by 10 in the fourth float) and position (3).
varo::TMatrix34 MakeBlockMatrix(const float (&scale)[3], const float (&rotation)[4], const float (&position)[3]);

// Expands a "DataNamedPath" template of the block family ("MapBlock", "MapBlockModel",
// "MapBlockLight") with "MAP_BASE_PATH" and one name tag; false (out emptied, reported) when
// there is no template or the path does not fit.
bool BuildBlockNamedPath(char* out, uint32_t capacity, uint32_t templateHash, const char* basePath, uint32_t tagHash,
                         const char* name);

const char* GetArrangementPrefix(ArrangementNodePrefix prefix);
// Whether the name begins with the prefix (false for a null or shorter name).
bool HasArrangementPrefix(const char* name, ArrangementNodePrefix prefix);

}  // namespace vesk
