// The arranged map's reading of its node tree: block infos and range shapes, the lights the tree
// names, the block entries and their id index, the floor ranges of the block resources, the
// blocks' validity conditions, and the root objects of block maps ("CtrlOnCreateOther").
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/file/class_path_resources.h"
#include "engine/file/res_object.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/model_object_pool.h"
#include "engine/model/model_requests.h"
#include "engine/object/object.h"
#include "game/map/arrangement/map_arrangement.h"
#include "game/map/dungeon/map_floor_assembly.h"
#include "game/map/map_records.h"

namespace vesk {

using varo::operator""_h;

namespace arrangement_scan_detail {

// Half the square root of two: times a side, it gives half the diagonal of a square of that side,
// so a side of 10 gives about 7.07.
constexpr float kBoundScale = 0.70710677f;
constexpr float kPi = 3.14159265f;

// The block info of a node (infos are made in node order, so they are sorted by node).
uint32_t FindInfoOfNode(const BlockInfo* infos, uint32_t count, uint32_t node) {
    // A lower-bound bisection, which holds only while the infos are sorted by node. With nodes 2,
    // 5 and 9, a search for 5 ends at index 1; a search for 6 ends at the 9 and so returns the
    // count, 3.
    uint32_t low = 0;
    uint32_t high = count;
    while (low < high) {
        const uint32_t mid = (low + high) / 2;
        if (infos[mid].node < node) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    // The count itself means not found, so callers must compare the result with it before
    // indexing.
    return low < count && infos[low].node == node ? low : count;
}

// Linear search in which the first property with the hash wins. The result points into the entry's
// own records and is valid only as long as they are.
const varo::ResObjectProperty* FindValue(const varo::ResObjectEntry& entry, uint32_t nameHash) {
    for (uint32_t i = 0; i < entry.properties.count && entry.properties.records != nullptr; ++i) {
        if (entry.properties.records[i].nameHash == nameHash) return &entry.properties.records[i];
    }
    return nullptr;
}

// Writes only what the data holds: an absent property leaves out untouched and a short one fills
// just the leading components, so callers put their defaults in out beforehand.
void ReadFloats(const varo::ResObjectEntry& entry, uint32_t nameHash, float* out, uint32_t n) {
    const varo::ResObjectProperty* value = FindValue(entry, nameHash);
    if (value == nullptr) return;
    for (uint32_t i = 0; i < n && i < value->value.m_count; ++i) out[i] = value->value.GetFloat(i);
}

}  // namespace arrangement_scan_detail

using namespace arrangement_scan_detail;

// Appends one info per block node. ScanArrangeData calls it with rising node indices, which gives
// the table the order FindInfoOfNode bisects by.
void CMapArrangementParam::AddBlockInfo(uint16_t node) {
    if (m_infoCount >= kInfoCapacity) {
        // The flag is shared with AddRangeShape, so an overflow in one table also silences the
        // report for the other.
        if (!m_scanReported) {
            varo::ReportBadData({m_mapName, varo::kNoDataOffset, nullptr, m_mapId},
                                "more than %u blocks in the arrangement; the rest are left out", kInfoCapacity);
        }
        m_scanReported = true;
        return;
    }
    const MapArrangeNode& n = m_data->nodes[node];
    BlockInfo& info = m_infos[m_infoCount];
    // A scan zeroes only the counts, so the slot may still hold an earlier entry and is reset
    // before it is filled.
    info = BlockInfo();
    // Only the pointer is kept, so the arrangement data has to outlive the infos.
    info.name = n.name;
    info.id = varo::CalcNameHash(n.name);
    info.node = node;
    info.order = static_cast<uint16_t>(m_infoCount);
    // A provisional start for a block that may get no shapes; AddRangeShape sets it again when the
    // first one arrives.
    info.firstShape = static_cast<uint16_t>(m_shapeCount);
    char path[256];
    // If no path can be built, the resource stays null, and CreateOther later gives the block a
    // plain pooled object instead.
    if (BuildBlockNamedPath(path, sizeof path, "MapBlock"_h, m_basePath, "BLOCK_NAME"_h, n.name)) {
        varo::ReportAbsentDataFileOnce(path, "the map block from it is not made");
        info.resource = varo::RequestObjectLoad(m_allocatorId, path, false);
        if (info.resource != nullptr) info.resource->AddRef();
    }
    // The room is made before the count goes up, so m_infoCount is still this info's own index
    // during the call.
    if (m_labyrinth) info.room = MakeLabyrinthRoom(*this, info);
    ++m_infoCount;
}

// Adds one shape by climbing two levels: the shape's parent is the group, and the group's parent
// is the block. Only infos already made are searched, so a block's node has to come before its
// shapes in the tree.
void CMapArrangementParam::AddRangeShape(uint16_t node, uint16_t groupNode) {
    const MapArrangeNode& group = m_data->nodes[groupNode];
    const uint32_t infoIndex = group.parent < m_data->count ? FindInfoOfNode(m_infos, m_infoCount, group.parent)
                                                            : m_infoCount;
    if (infoIndex >= m_infoCount) return;  // a shape group that hangs under no block
    if (m_shapeCount >= kShapeCapacity) {
        if (!m_scanReported) {
            varo::ReportBadData({m_mapName, varo::kNoDataOffset, nullptr, m_mapId},
                                "more than %u range shapes in the arrangement; the rest are left out", kShapeCapacity);
        }
        m_scanReported = true;
        return;
    }
    BlockInfo& info = m_infos[infoIndex];
    // A block's shapes are one run: a shape of an earlier block met later cannot join its run.
    if (info.shapeCount != 0 && info.firstShape + info.shapeCount != m_shapeCount) return;
    // The run really starts here, since other blocks may have added shapes after this info was
    // made. If blocks A and B are both read first, each starts at 0; once A has taken two shapes,
    // B's first one moves its start to 2.
    if (info.shapeCount == 0) info.firstShape = static_cast<uint16_t>(m_shapeCount);
    const MapArrangeNode& n = m_data->nodes[node];
    BlockRangeShape& shape = m_shapes[m_shapeCount++];
    shape.node = &n;
    shape.info = static_cast<uint16_t>(infoIndex);
    const float x = n.scale[0];
    const float y = n.scale[1];
    const float z = n.scale[2];
    // The ninth character of the group's name tells a cylinder ('c' or 's'); shorter names are boxes.
    const bool cylinder = std::strlen(group.name) > 8 && (group.name[8] == 'c' || group.name[8] == 's');
    // A cylinder takes x as its radius and y as its height and ignores z. With x 3 and y 4, the
    // radius is 6 * 0.707 = 4.24 and the volume about 113. A box of 10, 4, 6 gets 7.07 and 240.
    // The volume matters beyond size: the smallest shape around a point decides its block.
    if (cylinder) {
        shape.type = kRangeShapeCylinder;
        shape.radius = std::max(2.0f * x, y) * kBoundScale;
        shape.volume = x * x * y * kPi;
    } else {
        shape.type = kRangeShapeBox;
        shape.radius = std::max(std::max(x, y), z) * kBoundScale;
        shape.volume = x * y * z;
    }
    ++info.shapeCount;
}

// Sorts the nodes into tables in a single pass, so parents must precede children. Each node takes
// the first branch that fits, which makes the order of the tests part of the rules. Without data
// the tables are simply left empty.
void CMapArrangementParam::ScanArrangeData() {
    m_infoCount = m_shapeCount = m_extraLightCount = 0;
    m_globalLightNode = 0xFFFF;
    if (m_data == nullptr) return;
    for (uint32_t i = 0; i < m_data->count; ++i) {
        const MapArrangeNode& node = m_data->nodes[i];
        if (node.name == nullptr) continue;
        const uint16_t index = static_cast<uint16_t>(i);
        const bool parentInside = node.parent < m_data->count;
        const MapArrangeNode* parent = parentInside ? &m_data->nodes[node.parent] : nullptr;
        // A node with the block prefix counts as a block only under node 0 or 1; elsewhere it
        // falls through to the tests below.
        if (HasArrangementPrefix(node.name, kPrefixBlock) && (node.parent == 0 || node.parent == 1)) {
            AddBlockInfo(index);
        } else if (parent != nullptr && HasArrangementPrefix(parent->name, kPrefixSpatial)) {
            // It is the parent's prefix that was tested, so a child of a spatial group becomes a
            // shape even if its own name carries a light prefix.
            AddRangeShape(index, node.parent);
        } else if (HasArrangementPrefix(node.name, kPrefixLightLocal)) {
            // A local light must hang directly under its block. Only its node index is noted here,
            // whereas global and extra lights are loaded at once; if a block has several, the last
            // one stands.
            const uint32_t info = parentInside ? FindInfoOfNode(m_infos, m_infoCount, node.parent) : m_infoCount;
            if (info < m_infoCount) m_infos[info].lightNode = index;
        } else if (HasArrangementPrefix(node.name, kPrefixLightGlobal)) {
            m_globalLightNode = index;
            m_globalLight.object = LoadBlockLight(index);
        } else if (HasArrangementPrefix(node.name, kPrefixLightExtra)) {
            // Extra lights past the sixteenth are skipped without a report.
            if (m_extraLightCount < kExtraLightCapacity) {
                m_extraLightNodes[m_extraLightCount] = index;
                m_extraLights[m_extraLightCount].object = LoadBlockLight(index);
                ++m_extraLightCount;
            }
        } else if (m_labyrinth && parent != nullptr) {
            ScanLabyrinthNode(*this, index);
        }
    }
}

// Makes one entry per info, so until the sort block i belongs to info i. Needs a finished scan.
void CMapArrangementParam::BuildBlocksInNodeOrder() {
    m_blockCount = 0;
    for (uint32_t i = 0; i < m_infoCount && m_blockCount < kBlockCapacity; ++i) {
        ArrangementBlock& block = m_blocks[m_blockCount];
        block = ArrangementBlock();
        // The copy is cut to 31 characters, but the id was hashed from the full name, so lookups
        // by id are not affected by the cut.
        std::snprintf(block.name, sizeof block.name, "%s", m_infos[i].name);
        block.id = m_infos[i].id;
        block.info = static_cast<uint16_t>(i);
        block.index = static_cast<uint16_t>(m_blockCount);
        ++m_blockCount;
    }
}

// Moves the entries themselves, so a block pointer taken before this call may afterwards point at
// a different block. The infos stay in node order, and each block still finds its own through its
// info field. Blocks with equal ids keep their node order, because the sort is stable.
void CMapArrangementParam::SortBlocksAndIndex() {
    std::stable_sort(m_blocks, m_blocks + m_blockCount,
                     [](const ArrangementBlock& a, const ArrangementBlock& b) { return a.id < b.id; });
    for (uint32_t i = 0; i < m_blockCount; ++i) {
        m_blocks[i].index = static_cast<uint16_t>(i);
        m_index[i] = {m_blocks[i].id, &m_blocks[i]};
    }
}

// Reads the floor data straight from the block resources, before any block map exists. It has to
// run once the resources have loaded: a block whose resource is not loaded is passed over and
// keeps its defaults, such as floor 1.
void CMapArrangementParam::ReadFloorRanges() {
    constexpr uint32_t kBlockClass = "CMapBlockParam"_h;
    for (uint32_t i = 0; i < m_blockCount; ++i) {
        ArrangementBlock& block = m_blocks[i];
        const BlockInfo* info = GetBlockInfo(block);
        if (info == nullptr || info->resource == nullptr || !info->resource->IsLoaded()) continue;
        const varo::ResObjectEntry* entries = info->resource->GetEntries();
        for (uint32_t e = 0; e < info->resource->GetEntryCount() && entries != nullptr; ++e) {
            if (entries[e].classHash != kBlockClass) continue;
            if (const varo::ResObjectProperty* floor = FindValue(entries[e], "floorNum"_h)) {
                block.floor = floor->value.GetInt(0);
            }
            ReadFloats(entries[e], "floorRange_scl"_h, block.floorScale, 3);
            ReadFloats(entries[e], "floorRange_rot"_h, block.floorRotation, 4);
            ReadFloats(entries[e], "floorRange_pos"_h, block.floorPosition, 3);
            // Only the first block property entry of a resource counts.
            break;
        }
    }
}

// While the validity data is not ready, the infos keep what they had, which is valid for a fresh
// info. Can be run again, since both fields are rewritten for every info.
void CMapArrangementParam::EvaluateBlockConditions() {
    const MapValidity validity{m_config != nullptr ? &m_config->valid : nullptr};
    if (!validity.IsReady()) return;
    for (uint32_t i = 0; i < m_infoCount; ++i) {
        BlockInfo& info = m_infos[i];
        bool result = true;
        if (validity.Evaluate(info.id, "block"_h, &result)) {
            info.valid = result ? 1 : 0;
            info.hasCondition = 1;
        } else {
            // A block for which no condition is found counts as valid; hasCondition tells it apart
            // from one whose condition came out true.
            info.valid = 1;
            info.hasCondition = 0;
        }
    }
}

void CMapArrangementParam::SetupBlockParam(CMapBlockParam& param, const ArrangementBlock& block,
                                           const BlockInfo& info) const {
    MapBlockSetup setup;
    setup.mapName = m_mapName;
    setup.basePath = m_basePath;
    setup.data = m_data;
    setup.allocatorId = m_allocatorId;
    setup.nodeIndex = info.node;
    setup.placementVariant = block.variant;
    setup.baseLightSlot = m_globalLight.slot;
    // The block's private light copy goes before its shared local light. With neither registered,
    // the slot passed on is 0xFFFF, meaning none.
    setup.attachedLightSlot = block.instance.slot != 0xFFFF ? block.instance.slot : block.light.slot;
    setup.memWord = info.memWord;
    if (m_labyrinth) GetLabyrinthChoices(*this, block, &setup.choices, &setup.choiceCount);
    setup.labyrinth = m_labyrinth;
    setup.layoutRecords = m_layout;
    if (m_config != nullptr) {
        // Tables that are not loaded are not passed on, and the setup keeps its default for them.
        if (m_config->placement.IsLoaded()) setup.placement = &m_config->placement;
        if (m_config->obstruction.IsLoaded()) setup.obstruction = &m_config->obstruction;
        if (m_config->pointlight.IsLoaded()) setup.pointLights = &m_config->pointlight;
        setup.validity.config = &m_config->valid;
    }
    param.Setup(setup);
}

// Answers the map creation step that asks a root map to build an entry's object: args[0] receives
// the object, args[2] is the name and args[3] points to the data id. On false, that step goes on
// to ask for a model path instead.
bool CMapArrangementParam::CreateOther(void** args, uint32_t count) {
    if (!IsReady() || m_data == nullptr || args == nullptr || count < 4 || args[0] == nullptr || args[2] == nullptr ||
        args[3] == nullptr)
        return false;
    const uint32_t dataId = *static_cast<const uint32_t*>(args[3]);
    const int32_t node = m_data->FindNode(dataId);
    if (node < 0 || !HasArrangementPrefix(m_data->nodes[node].name, kPrefixBlock)) return false;
    // Two keys are used: the data id leads to the node and its info, the name to the block entry
    // with its placement. A prefixed node that the scan did not accept as a block has no info and
    // is refused below.
    const uint32_t infoIndex = FindInfoOfNode(m_infos, m_infoCount, static_cast<uint32_t>(node));
    const char* name = static_cast<const char*>(args[2]);
    ArrangementBlock* block = FindBlock(varo::CalcNameHash(name));
    if (infoIndex >= m_infoCount || block == nullptr) return false;
    const BlockInfo& info = m_infos[infoIndex];
    varo::CObject* object = nullptr;
    // A block whose resource is missing or not loaded still gets an object, just without the
    // resource's content.
    if (info.resource != nullptr && info.resource->IsLoaded()) {
        object = CreateBoundModelObject(m_allocatorId, name, info.resource, m_owner);
    } else {
        object = varo::CreatePooledModelObject(m_allocatorId, name, m_owner, 0);
    }
    CMapBlockParam* param = FindOrAddComponent<CMapBlockParam>(object, true);
    if (param == nullptr) {
        // The object has not been handed over yet, so it must be deleted here or nobody would own
        // it.
        if (object != nullptr) varo::CObject::Delete(object);
        return false;
    }
    // The placement is set before the object is handed back; the creation step overrides it only
    // when the request carried a transform of its own.
    object->SetLocalScale(varo::TVector3(block->scale[0], block->scale[1], block->scale[2]));
    object->SetLocalRot(varo::TVector4(block->rotation[0], block->rotation[1], block->rotation[2], block->rotation[3]));
    object->SetLocalPos(varo::TVector3(block->position[0], block->position[1], block->position[2]));
    SetupBlockParam(*param, *block, info);
    *static_cast<varo::CObject**>(args[0]) = object;
    return true;
}

RangeShapeBox CMapArrangementParam::GetShapeBox(const ArrangementBlock& block, const BlockRangeShape& shape) const {
    // The precomputed boxes run parallel to m_shapes, so the shape's offset in that table is also
    // its box index. The shape must therefore be passed as a reference into the table, not as a
    // copy.
    if (m_boxes != nullptr) {
        const ptrdiff_t at = &shape - m_shapes;
        if (at >= 0 && static_cast<uint32_t>(at) < m_shapeCount) return m_boxes[at];
    }
    RangeShapeBox box;
    if (shape.node == nullptr) return box;
    // The node's position is taken as local to the block, so the block's scale, turn and position
    // are all applied to it.
    const varo::TMatrix34 world = MakeBlockMatrix(block.scale, block.rotation, block.position);
    const varo::TVector3 centre = varo::TransformPointByMatrix34(
        world, varo::TVector3(shape.node->position[0], shape.node->position[1], shape.node->position[2]));
    box.centre[0] = centre.x;
    box.centre[1] = centre.y;
    box.centre[2] = centre.z;
    // The size through the block's turn and scale, made positive.
    const float size[3] = {shape.node->scale[0], shape.node->scale[1], shape.node->scale[2]};
    // Each world axis sums the absolute shares of the three local sizes, giving the axis-aligned
    // box around the turned one. A 10, 4, 6 box turned 90 degrees about y becomes 6, 4, 10; at 45
    // degrees x and z are both about 11.3. The shape type is not looked at, so a cylinder's x
    // enters as its radius, not its diameter.
    for (int r = 0; r < 3; ++r) {
        float s = 0.0f;
        for (int c = 0; c < 3; ++c) s += std::fabs(world.m[r][c] * size[c]);
        box.size[r] = s;
    }
    return box;
}

}  // namespace vesk
