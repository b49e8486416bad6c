// The arrangement node table built from a map model's skeleton, and the node-name prefixes.
#include "game/map/arrangement/map_arrange_data.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/file/class_path_resources.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/text/text_format.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/res_skeleton.h"

namespace vesk {

using varo::operator""_h;

namespace arrange_data_detail {

// The length is stored by hand beside the text and decides how many characters
// HasArrangementPrefix compares, so it must equal the text's length.
struct PrefixEntry {
    const char* text;
    uint8_t length;
};

// Indexed directly by ArrangementNodePrefix, so the entries must keep the enum's order. Some
// prefixes begin others: a name starting with "entrboss" matches both kPrefixEntrance ("entr") and
// kPrefixBossEntrance, so a caller that must tell them apart has to test the longer one first.
constexpr PrefixEntry kPrefixes[kArrangementPrefixCount] = {
    {"bk", 2},       {"spatial_", 8}, {"light_g_", 8}, {"light_l_", 8}, {"light_s_", 8}, {"model_r_", 8},
    {"model_i_", 8}, {"rand_mdl", 8}, {"cl_board", 8}, {"iso_trig", 8}, {"righttri", 8}, {"aabb_box", 8},
    {"func_bk_", 8}, {"func_pt_", 8}, {"attp", 4},     {"entr", 4},     {"door", 4},     {"escp", 4},
    {"heal", 4},     {"tbox", 4},     {"item", 4},     {"dest", 4},     {"npcp", 4},     {"npce", 4},
    {"npcd", 4},     {"npel", 4},     {"npex", 4},     {"XXXX", 4},     {"btlrange", 8}, {"entrboss", 8},
    {"doorboss", 8}, {"healboss", 8}, {"npc_boss", 8}, {"entrrest", 8}, {"doorrest", 8}, {"healrest", 8},
    {"enc_boss", 8}, {"escd", 4},
};

}  // namespace arrange_data_detail

int32_t MapArrangeData::FindNode(uint32_t id) const {
    if (sortedIds == nullptr || sortedNodes == nullptr) return -1;
    const uint32_t* end = sortedIds + count;
    // With ids {5, 9, 9, 20}, id 9 stops at position 1, the first of the equals, and id 12 stops
    // at the 20 and gives -1. The end test comes first because an id above them all stops past the
    // last entry.
    const uint32_t* it = std::lower_bound(sortedIds, end, id);
    if (it == end || *it != id) return -1;
    return sortedNodes[it - sortedIds];
}

bool MapArrangeTable::Build(const varo::CResSkeleton& skeleton, uint8_t allocatorId) {
    // The old table goes first and m_data is filled only at the end, so a failed build leaves the
    // table empty.
    Release();
    const uint16_t n = skeleton.GetBoneCount();
    const char* name = skeleton.GetNodeNameBlock();
    if (n == 0 || name == nullptr) return false;
    // One block: the nodes, then the ids, then their nodes.
    const uint64_t nodeBytes = sizeof(MapArrangeNode) * uint64_t{n};
    const uint64_t idBytes = sizeof(uint32_t) * uint64_t{n};
    // The parts run from the strictest alignment to the loosest, so no padding is needed between
    // them. With 8-byte pointers a node takes 56 bytes: for 3 nodes the ids start at 168, the
    // order at 180, and the block is 186 bytes.
    void* block = varo::AllocateFromAllocator(nodeBytes + idBytes + sizeof(uint16_t) * uint64_t{n}, allocatorId);
    if (block == nullptr) return false;
    auto* nodes = static_cast<MapArrangeNode*>(block);
    auto* ids = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(block) + nodeBytes);
    auto* order = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(block) + nodeBytes + idBytes);
    for (uint16_t i = 0; i < n; ++i) {
        MapArrangeNode& node = *new (&nodes[i]) MapArrangeNode();
        node.name = name;
        name += std::strlen(name) + 1;  // the skeleton checked that every name ends in its block
        node.parent = skeleton.GetParent(i);
        const varo::BONE_POSE pose = skeleton.GetBindPose(i);
        node.scale[0] = pose.scale.x;
        node.scale[1] = pose.scale.y;
        node.scale[2] = pose.scale.z;
        node.rotation[0] = pose.rotation.x;
        node.rotation[1] = pose.rotation.y;
        node.rotation[2] = pose.rotation.z;
        node.rotation[3] = pose.rotation.w;
        node.position[0] = pose.translation.x;
        node.position[1] = pose.translation.y;
        node.position[2] = pose.translation.z;
        order[i] = i;
    }
    // A node id is the hash of its name (not the skeleton's stored hash, which may differ). Each
    // name is hashed once, by node; the order follows those ids, and the ids sorted by value are
    // then the same sequence as the ids in that order.
    for (uint16_t i = 0; i < n; ++i) ids[i] = varo::CalcNameHash(nodes[i].name);
    // This sort reads ids by node index, so it must run before ids itself is sorted. Node hashes
    // {30, 10, 30} give order {1, 0, 2} and then ids {10, 30, 30}; the tie goes to the lower node,
    // so FindNode(30) gives node 0.
    std::sort(order, order + n, [&](uint16_t a, uint16_t b) { return ids[a] != ids[b] ? ids[a] < ids[b] : a < b; });
    std::sort(ids, ids + n);
    m_block = block;
    m_allocatorId = allocatorId;
    m_data.nodes = nodes;
    m_data.count = n;
    m_data.sortedIds = ids;
    m_data.sortedNodes = order;
    return true;
}

void MapArrangeTable::Release() {
    // The block goes back to the allocator that Build recorded with it. The nodes hold only plain
    // values and borrowed names, so no destructor is run.
    if (m_block != nullptr) varo::FreeToAllocator(m_block, m_allocatorId);
    m_block = nullptr;
    m_data = MapArrangeData();
}

varo::TMatrix34 MakeBlockMatrix(const float (&scale)[3], const float (&rotation)[4], const float (&position)[3]) {
    varo::TMatrix34 m = varo::RotationToMatrix34(varo::TVector4(rotation[0], rotation[1], rotation[2], rotation[3]));
    for (int r = 0; r < 3; ++r) {
        // Scaling whole columns applies the scale before the rotation, along the node's own axes.
        // The position column is written unscaled: scale 2 on x, no rotation and position x 5 take
        // the point x 1 to 7.
        for (int c = 0; c < 3; ++c) m.m[r][c] *= scale[c];
        m.m[r][3] = position[r];
    }
    return m;
}

bool BuildBlockNamedPath(char* out, uint32_t capacity, uint32_t templateHash, const char* basePath, uint32_t tagHash,
                         const char* name) {
    if (out == nullptr || capacity == 0) return false;
    // Emptied before the other checks, so the early failures below also leave a terminated string.
    out[0] = '\0';
    const char* text = varo::GetClassPropertyString("DataNamedPath"_h, templateHash);
    if (text == nullptr || name == nullptr) return false;
    varo::NamedTagEntry entries[2] = {{"MAP_BASE_PATH"_h, basePath != nullptr ? basePath : ""}, {tagHash, name}};
    varo::NamedTagTable table{entries, 2};
    if (!varo::ReplaceDelimitedText(out, capacity, text, varo::kNamedTagDesc, &table)) {
        varo::ReportBadData({"DataNamedPath", varo::kNoDataOffset, nullptr, templateHash},
                            "the path of %s does not fit %u bytes", name, capacity);
        // Drops whatever the failed expansion had written, so no cut-off path is used.
        out[0] = '\0';
        return false;
    }
    return true;
}

const char* GetArrangementPrefix(ArrangementNodePrefix prefix) {
    // An index past the table gives an empty string, never null.
    return prefix < kArrangementPrefixCount ? arrange_data_detail::kPrefixes[prefix].text : "";
}

bool HasArrangementPrefix(const char* name, ArrangementNodePrefix prefix) {
    if (name == nullptr || prefix >= kArrangementPrefixCount) return false;
    const arrange_data_detail::PrefixEntry& entry = arrange_data_detail::kPrefixes[prefix];
    // A name shorter than the prefix differs at its terminator, so "doo" does not match "door" and
    // nothing is read past its end.
    return std::strncmp(name, entry.text, entry.length) == 0;
}

}  // namespace vesk
