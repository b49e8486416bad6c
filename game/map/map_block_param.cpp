// Block maps: the child list, child map creation and release, model paths and event forwarding.
#include "game/map/map_block_param.h"
#include "game/map/map_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/file/class_path_resources.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/foundation/text/text_format.h"
#include "engine/file/res_object.h"
#include "engine/model/model_requests.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/map/map_events.h"

namespace vesk {

using varo::operator""_h;

namespace {

// These constants are hashed at compile time by the `_h` literal, so they can be passed directly
// where other code passes a name's hash.
constexpr uint32_t kMapBlockModel = "MapBlockModel"_h;
// Goes in the fourth rotation component to say that the first three are Euler angles. The fourth
// component of a unit quaternion stays within -1 to 1, so 10 cannot be mistaken for one.
constexpr float kEulerMarker = 10.0f;
constexpr uint32_t kObjectCondition = "object"_h;

// A name shorter than the prefix does not match, because strncmp stops at its terminator. Neither
// argument may be null, so callers check the node name first.
bool HasPrefix(const char* name, const char* prefix) {
    return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

bool BuildBlockModelPath(char* out, uint32_t capacity, const char* basePath, const char* modelName) {
    return BuildBlockNamedPath(out, capacity, kMapBlockModel, basePath, "MDL_NAME"_h, modelName);
}

// Scale, rotation (as Euler angles marked by 10 in the fourth component) and position of a node.
void NodeTransform(const MapArrangeNode& node, float out[10]) {
    varo::TMatrix34 r;
    varo::QuatToMatrix34(r, varo::TVector4(node.rotation[0], node.rotation[1], node.rotation[2], node.rotation[3]));
    // Rounding can push the matrix element slightly past 1 in size, and asin would then return
    // NaN, so the value is clamped first.
    const float s = std::clamp(-r.m[2][0], -1.0f, 1.0f);
    out[0] = node.scale[0];
    out[1] = node.scale[1];
    out[2] = node.scale[2];
    // The angles are read for the order Rz·Ry·Rx: x from the last row, y from its first element, z
    // from the first column.
    out[3] = std::atan2(r.m[2][1], r.m[2][2]);
    out[4] = std::asin(s);
    out[5] = std::atan2(r.m[1][0], r.m[0][0]);
    out[6] = kEulerMarker;
    out[7] = node.position[0];
    out[8] = node.position[1];
    out[9] = node.position[2];
}

// A placement transform as scale, rotation and position in a row of 10 floats.
void PlacementTransform(const MapPlacementTransform& t, float out[10]) {
    // Row 0 of a placement holds the scale, row 1 the rotation with its marker, row 2 the
    // position. They land at 0 to 2, 3 to 6 and 7 to 9, the same layout NodeTransform writes, so
    // CreateChildMap can hand over either one.
    for (int i = 0; i < 3; ++i) out[i] = t.rows[0][i];
    for (int i = 0; i < 4; ++i) out[3 + i] = t.rows[1][i];
    for (int i = 0; i < 3; ++i) out[7 + i] = t.rows[2][i];
}

// Carries a placement transform through `world` (the block root's matrix): scale from the
// lengths of the world axes, rotation as Euler angles marked by 10, world position.
MapPlacementTransform BakePlacement(const MapPlacementTransform& t, const varo::TMatrix34& world) {
    // The local matrix is rotation times scale: each column is multiplied by its own axis scale,
    // and the position goes in the fourth column. Scaling rows instead would stretch along the
    // parent's axes.
    varo::TMatrix34 local = varo::EulerToMatrix34(varo::TVector3(t.rows[1][0], t.rows[1][1], t.rows[1][2]));
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) local.m[r][c] *= t.rows[0][c];
        local.m[r][3] = t.rows[2][r];
    }
    varo::TMatrix34 m;
    varo::MulMatrix34(m, world, local);
    MapPlacementTransform out{};
    float length[3];
    for (int c = 0; c < 3; ++c) {
        // A column's length is the combined scale of that axis. With a block root scaled by 2 and
        // a placement scaled by 3, each column has length 6, and 6 is the baked scale.
        length[c] = std::sqrt(m.m[0][c] * m.m[0][c] + m.m[1][c] * m.m[1][c] + m.m[2][c] * m.m[2][c]);
        out.rows[0][c] = length[c];
    }
    float r[3][3];
    for (int row = 0; row < 3; ++row) {
        // Dividing by the length leaves pure rotation for the angle extraction below. An axis
        // scaled to zero has no direction, so its column becomes zeros and no division by zero
        // takes place.
        for (int c = 0; c < 3; ++c) r[row][c] = length[c] > 0.0f ? m.m[row][c] / length[c] : 0.0f;
    }
    // This element is minus the sine of the second angle. Values at or beyond 1 in size take the
    // branch below, so asin in the other branch gets only arguments inside its range.
    const float s = r[2][0];
    if (s >= 1.0f || s <= -1.0f) {
        // Pitched straight up or down: the first and third angles turn about the same axis, so
        // the first takes the whole turn and the second is the quarter turn (this order rebuilds
        // the same matrix through Rz·Ry·Rx).
        out.rows[1][0] = std::atan2(-r[1][2], r[1][1]);
        out.rows[1][1] = -1.5707964f * s;
        out.rows[1][2] = 0.0f;
    } else {
        out.rows[1][0] = std::atan2(r[2][1], r[2][2]);
        out.rows[1][1] = std::asin(-s);
        out.rows[1][2] = std::atan2(r[1][0], r[0][0]);
    }
    out.rows[1][3] = kEulerMarker;
    for (int i = 0; i < 3; ++i) out.rows[2][i] = m.m[i][3];
    return out;
}

// Drawn in the hierarchy: the draw bit set on the object and every ancestor up to the tree's
// root (the same walk as being active in the hierarchy).
bool IsDrawnInBlockHierarchy(const varo::CObject* object) {
    // An ancestor with the draw bit clear or a pending delete ends the walk with false. A null
    // object, or a chain that ends before reaching a root object, also counts as not drawn.
    for (const varo::CObject* o = object; o != nullptr; o = o->GetParent()) {
        if (!o->HasFlag(varo::kObjectDisplay) || o->HasFlag(varo::kObjectPendingDelete)) return false;
        if (o->HasFlag(varo::kObjectRoot)) return true;
    }
    return false;
}

// Keeps the low 32 bits of the name hash. Child ids, model ids and the placement lookup are all
// made this way, so they can be compared with each other.
uint32_t Crc(const char* text) {
    return static_cast<uint32_t>(varo::HashName(text));
}

uint32_t CrcPrefix(const char* text, size_t length) {
    return static_cast<uint32_t>(varo::HashName(std::string_view(text, length)));
}

}  // namespace

// Splits a name into its group character at index 9 and the number from index 10 on.
// "rand_mdl_a03" gives group 'a' and bit 3; with no digits the bit is 0. On failure the outputs
// are left untouched, and either output pointer may be null.
bool ParseGimmickVariantName(const char* name, uint8_t* group, uint8_t* bit) {
    if (name == nullptr || !HasPrefix(name, "rand_mdl")) return false;
    const size_t length = std::strlen(name);
    if (length < 10) return false;  // "rand_mdl", a separator and the group character
    uint32_t value = 0;
    // At most seven digits are read, so the value cannot overflow 32 bits. Reading stops at '_' or
    // at the first character that is not a digit.
    for (size_t i = 10, n = 0; i < length && name[i] != '_' && n < 7; ++i, ++n) {
        if (name[i] < '0' || name[i] > '9') break;
        value = value * 10 + static_cast<uint32_t>(name[i] - '0');
    }
    if (group != nullptr) *group = static_cast<uint8_t>(name[9]);
    // The number is capped rather than wrapped: 300 becomes 255, which IsGimmickVariantChosen
    // rejects, whereas a plain cast would give 44.
    if (bit != nullptr) *bit = static_cast<uint8_t>(std::min<uint32_t>(value, 0xFF));
    return true;
}

// The floor range scale starts out non-zero so that the box matrix BuildChildren makes from the
// defaults can be inverted.
CMapBlockParam::CMapBlockParam()
    : parallaxCubemap_scl(1.1920929e-7f, 1.1920929e-7f, 1.1920929e-7f),
      parallaxCubemap_rot(0, 0, 0, 1),
      floorRange_scl(0.01f, 0.01f, 0.01f),
      floorRange_rot(0, 0, 0, 1),
      m_floorInverse(varo::GetIdentityMatrix34()) {
    m_receivesMessages = 1;
}

// Frees the arrays only. Child maps and resource references are given back in Detach, which also
// nulls the array pointers, so the deletes here do nothing after it.
CMapBlockParam::~CMapBlockParam() {
    ReleaseBoards();
    delete[] m_lightHandles;
    delete[] m_lightDescs;
    delete[] m_baked;
    delete[] m_children;
    delete[] m_resources;
    delete[] m_variants;
}

// Searches both lists from front to back, so it does not depend on their order. Null means either
// an unknown id or a known model whose load request returned nothing.
const void* CMapBlockParam::GetModelResource(uint32_t modelId) const {
    for (uint32_t i = 0; i < m_resourceCount; ++i) {
        if (m_resources[i].id == modelId) return m_resources[i].resource;
    }
    for (uint32_t i = 0; i < m_variantCount; ++i) {
        if (m_variants[i].id == modelId) return m_variants[i].resource;
    }
    return nullptr;
}

// Gives back the references BuildChildren took. The entries and counts stay, with null resources,
// so a second call does nothing and the ids can still be looked up.
void CMapBlockParam::ReleaseResources() {
    for (uint32_t i = 0; i < m_resourceCount; ++i) {
        if (m_resources[i].resource != nullptr) static_cast<varo::CResBase*>(m_resources[i].resource)->DecRef();
        m_resources[i].resource = nullptr;
    }
    for (uint32_t i = 0; i < m_variantCount; ++i) {
        if (m_variants[i].resource != nullptr) static_cast<varo::CResBase*>(m_variants[i].resource)->DecRef();
        m_variants[i].resource = nullptr;
    }
}

// Must come before the create event: BuildChildren refuses to run until m_setUp is set, and event
// forwarding and light attachment to the children also wait for it.
void CMapBlockParam::Setup(const MapBlockSetup& setup) {
    m_setup = setup;
    blockMemSize = setup.memWord;
    m_setUp = true;
}

void CMapBlockParam::Detach() {
    // Child maps go first, while m_children still holds their slots and the baked transforms that
    // the children point into still exist. Freeing the arrays earlier would lose the slots.
    for (uint32_t i = 0; i < m_childCount; ++i) ReleaseChildMap(m_children[i]);
    ReleaseResources();
    ReleaseBoards();
    ReleaseLights();
    delete[] m_baked;
    m_baked = nullptr;
    delete[] m_children;
    delete[] m_resources;
    delete[] m_variants;
    m_children = nullptr;
    m_resources = nullptr;
    m_variants = nullptr;
    // With zero counts and m_ready cleared, events arriving after this find no children, and
    // CheckValidity returns at once.
    m_childCount = m_resourceCount = m_variantCount = 0;
    m_ready = false;
    CProperty::Detach();
}

// A binary search, so it is valid only once BuildChildren has sorted m_children by id. If two
// children share an id, the first one added is returned, because that sort is stable. An empty
// list gives null.
const BlockChild* CMapBlockParam::FindChild(uint32_t id) const {
    const BlockChild* begin = m_children;
    const BlockChild* end = begin + m_childCount;
    const BlockChild* it = std::lower_bound(begin, end, id, [](const BlockChild& c, uint32_t v) { return c.id < v; });
    return it != end && it->id == id ? it : nullptr;
}

BlockChild* CMapBlockParam::FindChildMutable(uint32_t id) {
    return const_cast<BlockChild*>(FindChild(id));
}

// A child without a slot has no map to wait for and is skipped. With no map controller nothing can
// be loading, so the answer is true.
bool CMapBlockParam::AreChildrenLoaded() const {
    varo::IMapController* maps = varo::GetMapController();
    if (maps == nullptr) return true;
    for (uint32_t i = 0; i < m_childCount; ++i) {
        if (m_children[i].slot != varo::kInvalidMapIndex && maps->IsMapLoading(m_children[i].slot)) return false;
    }
    return true;
}

// The first entry for the group decides. With mask 0x0005, bits 0 and 2 are chosen and bit 1 is
// not. A group with no entry has no chosen variant.
bool CMapBlockParam::IsGimmickVariantChosen(uint8_t group, uint8_t bit) const {
    if (bit >= 16 || m_setup.choices == nullptr) return false;  // the mask holds 16 variants
    for (uint32_t i = 0; i < m_setup.choiceCount; ++i) {
        const GimmickGroupChoice& choice = m_setup.choices[i];
        if (choice.group == group) return (choice.mask & (1u << bit)) != 0;
    }
    return false;
}

// m_children is allocated at full capacity and never grows. A child beyond it is reported as bad
// data and dropped, and the false result makes the callers stop adding.
bool CMapBlockParam::AddChild(const BlockChild& child) {
    if (m_childCount >= kChildCapacity) {
        varo::ReportBadData({"MapArrangeData", varo::kNoDataOffset, m_setup.mapName, child.id},
                            "block child %s is beyond %u children", child.name, kChildCapacity);
        return false;
    }
    m_children[m_childCount++] = child;
    return true;
}

// A gimmick child has to pass two tests: its variant must be the chosen one of its group, and its
// exists flag must be set. Other kinds depend on the flag alone.
bool CMapBlockParam::ChildExists(const BlockChild& child) const {
    if (child.kind == kBlockChildGimmick) {
        const BlockGimmickVariant* begin = m_variants;
        const BlockGimmickVariant* end = begin + m_variantCount;
        const BlockGimmickVariant* v = std::find_if(begin, end, [&](const BlockGimmickVariant& e) { return e.id == child.modelId; });
        if (v == end || !IsGimmickVariantChosen(v->group, v->bit)) return false;
    }
    return (child.flags & kBlockChildExists) != 0;
}

// Builds the child list from the arrangement nodes and the placement table, sorts it, then creates
// the maps. `creating` is false for a rebuild, which renews the lists but evaluates no conditions
// and creates no boards, point lights or child maps here.
bool CMapBlockParam::BuildChildren(uint32_t ownSlot, bool creating) {
    m_ownSlot = ownSlot;
    if (!m_setUp) return false;
    // The references must be given back before the arrays holding them are deleted.
    ReleaseResources();
    delete[] m_children;
    delete[] m_resources;
    delete[] m_variants;
    m_children = new BlockChild[kChildCapacity];
    const MapArrangeData* data = m_setup.data;
    const uint32_t nodeCount = data != nullptr && data->nodes != nullptr ? data->count : 0;
    // A node adds at most one entry, to one of these two arrays, so the node count is enough room
    // for each and the increments below need no bounds check. The minimum of 1 avoids zero-length
    // arrays.
    m_resources = new BlockResource[std::max<uint32_t>(nodeCount, 1)];
    m_variants = new BlockGimmickVariant[std::max<uint32_t>(nodeCount, 1)];
    m_childCount = m_resourceCount = m_variantCount = 0;
    const char* mapName = m_setup.mapName != nullptr ? m_setup.mapName : "";
    // If the block's own node index lies outside the data, the loop does not run at all and the
    // block gets no node children.
    for (uint32_t i = 0; i < nodeCount && m_setup.nodeIndex < nodeCount; ++i) {
        const MapArrangeNode& node = data->nodes[i];
        // Only direct children of the block's node are taken; deeper descendants and unnamed nodes
        // are passed over.
        if (node.parent != m_setup.nodeIndex || node.name == nullptr) continue;
        BlockChild child;
        child.node = static_cast<uint16_t>(i);
        child.flags = kBlockChildExists;
        const bool model = HasPrefix(node.name, "model_r_");
        const bool gimmick = HasPrefix(node.name, "rand_mdl");
        if (model || gimmick) {
            char path[256];
            if (!BuildBlockModelPath(path, sizeof path, m_setup.basePath, node.name)) continue;
            const uint32_t modelId = Crc(node.name);
            // The block's node names the file: one not there leaves the block without the model.
            varo::ReportAbsentDataFileOnce(path, "the block's model from it is not made");
            varo::CResObject* resource = varo::RequestObjectLoad(m_setup.allocatorId, path, false);
            // The block holds its own reference until ReleaseResources. A request that returned
            // null is still recorded below, so the model's id stays known to GetModelPath.
            if (resource != nullptr) resource->AddRef();
            if (gimmick) {
                BlockGimmickVariant& variant = m_variants[m_variantCount];
                if (!ParseGimmickVariantName(node.name, &variant.group, &variant.bit)) {
                    // A name that starts like a variant but is too short is not recorded. Its
                    // entry is never counted, so ReleaseResources would not reach it and the
                    // reference has to go back here.
                    if (resource != nullptr) resource->DecRef();
                    continue;
                }
                variant.id = modelId;
                variant.resource = resource;
                ++m_variantCount;
            } else {
                m_resources[m_resourceCount].id = modelId;
                m_resources[m_resourceCount++].resource = resource;
            }
            // The map name is part of the child's name, so the same node name in two maps gives
            // two different child ids. The model id comes from the node name alone, matching the
            // resource entry.
            std::snprintf(child.name, sizeof child.name, "%s_%s", node.name, mapName);
            child.id = Crc(child.name);
            child.modelId = modelId;
            child.kind = gimmick ? kBlockChildGimmick : kBlockChildModel;
        } else if (HasPrefix(node.name, "model_i_")) {
            std::snprintf(child.name, sizeof child.name, "%s", node.name);
            child.id = Crc(child.name);
            const char* cut = std::strchr(node.name, '_');
            child.modelId = CrcPrefix(node.name, static_cast<size_t>(cut - node.name));
            child.kind = kBlockChildInstanced;
        } else {
            continue;
        }
        // Conditions are looked up by child id, so this has to follow the naming above. The copy
        // is evaluated before AddChild stores it.
        if (creating) EvaluateCondition(child);
        if (!AddChild(child)) break;
    }
    // Placed objects come after the node children, so when capacity runs out the placed ones are
    // dropped first.
    AddPlacedObjects();
    if (creating) {
        BuildBoards();
        CreatePointLights();
    }
    // GetModelPath and FindChild use binary searches and need this order. Sorting moves the child
    // records but leaves their transform pointers valid, since those point into the placement
    // table or m_baked.
    auto byId = [](const auto& a, const auto& b) { return a.id < b.id; };
    std::sort(m_resources, m_resources + m_resourceCount, byId);
    std::sort(m_variants, m_variants + m_variantCount, byId);
    std::stable_sort(m_children, m_children + m_childCount, byId);
    SetUpLightSlots();
    // The floor range box, kept inverted for inside tests.
    varo::TMatrix34 range;
    varo::QuatToMatrix34(range, floorRange_rot);
    const float scale[3] = {floorRange_scl.x, floorRange_scl.y, floorRange_scl.z};
    for (int r = 0; r < 3; ++r) {
        // Scales the columns, so the box matrix is translation times rotation times scale. Its
        // inverse takes floorRange_pos to the origin; with the default scale of 0.01 and no
        // rotation, a point 0.01 further along x goes to (1, 0, 0).
        for (int c = 0; c < 3; ++c) range.m[r][c] *= scale[c];
    }
    range.m[0][3] = floorRange_pos.x;
    range.m[1][3] = floorRange_pos.y;
    range.m[2][3] = floorRange_pos.z;
    m_floorInverse = varo::InverseMatrix34(range);
    m_ready = true;
    // The root's flags are brought up to date before any child map is made, because CreateChildMap
    // reads the root's state to decide whether a child starts visible and drawn.
    ApplyEnableToRoot();
    if (creating) {
        for (uint32_t i = 0; i < m_childCount; ++i) {
            if (ChildExists(m_children[i])) CreateChildMap(m_children[i]);
        }
    }
    return true;
}

// Each group of the block's placement entry (key: placement variant, block node id) with at
// least one transform becomes an existing child; a baking entry gets world-space copies.
void CMapBlockParam::AddPlacedObjects() {
    // The old baked copies can go here because BuildChildren has just replaced the child list that
    // pointed into them.
    delete[] m_baked;
    m_baked = nullptr;
    const GDSMapPlacementConfig* config = m_setup.placement;
    const MapArrangeData* data = m_setup.data;
    if (config == nullptr || data == nullptr || m_setup.nodeIndex >= data->count) return;
    const char* blockName = data->nodes[m_setup.nodeIndex].name;
    if (blockName == nullptr) return;
    const MapPlacementBlock* entry = config->FindMapPlacementBlock(static_cast<int32_t>(m_setup.placementVariant), Crc(blockName));
    if (entry == nullptr) return;
    const bool bake = entry->flag != 0;
    uint32_t total = 0;
    for (uint32_t g = 0; g < entry->nameCount; ++g) {
        // The sum is an upper bound: groups skipped below, or cut at the end of the table, use
        // less. One allocation therefore serves all groups, and `used` cannot pass `total`.
        if (const MapPlacementName* group = config->GetBlockName(entry, g)) total += group->transformCount;
    }
    if (bake && total > 0) m_baked = new MapPlacementTransform[total];
    // With no root object the identity is used, so baked placements keep their own coordinates.
    const varo::TMatrix34& world = GetObject() != nullptr ? GetObject()->GetWorldMatrix() : varo::GetIdentityMatrix34();
    const char* mapName = m_setup.mapName != nullptr ? m_setup.mapName : "";
    uint32_t used = 0;
    for (uint32_t g = 0; g < entry->nameCount; ++g) {
        const MapPlacementName* group = config->GetBlockName(entry, g);
        if (group == nullptr || group->name == nullptr) continue;
        // Only transforms inside the table count; a run reaching past it is cut there.
        uint32_t count = 0;
        while (count < group->transformCount && config->GetNameTransform(group, count) != nullptr) ++count;
        if (count == 0) continue;
        BlockChild child;
        // The running child count at the end keeps groups of the same name apart. A group added
        // when 12 children exist ends in "_0000000c", and the next one in "_0000000d", so their
        // ids come from different names.
        std::snprintf(child.name, sizeof child.name, "%s_%s_%08x", group->name, mapName, m_childCount);
        child.id = Crc(child.name);
        child.modelId = Crc(group->name);
        child.kind = kBlockChildPlaced;
        child.flags = kBlockChildExists;
        child.transformCount = count;
        // An unbaked child points straight into the placement table, whose transforms are read as
        // one consecutive run. The table must therefore stay alive as long as the child.
        child.transforms = config->GetNameTransform(group, 0);
        if (bake && m_baked != nullptr) {
            for (uint32_t t = 0; t < count; ++t) m_baked[used + t] = BakePlacement(*config->GetNameTransform(group, t), world);
            // Each baked group owns a consecutive slice of m_baked. If the first group has 3
            // transforms, the second group's slice starts at index 3.
            child.transforms = m_baked + used;
            child.flags |= kBlockChildBaked;
            used += count;
        }
        if (!AddChild(child)) break;
    }
}

void CMapBlockParam::CreateChildMap(BlockChild& child) {
    varo::IMapController* maps = varo::GetMapController();
    // A child that already has a slot is left alone, so repeated create requests do not make a
    // second map.
    if (maps == nullptr || child.kind == 0 || child.modelId == 0 || child.slot != varo::kInvalidMapIndex) return;
    // The child is visible and drawn as the block root is in its hierarchy, and as the block's
    // own map entry allows when it is in use.
    varo::CObject* root = GetObject();
    bool visible = root != nullptr && root->IsActiveInHierarchy();
    bool drawn = IsDrawnInBlockHierarchy(root);
    const MapTables* tables = GetMapTables();
    // The block's entry can only take visibility away: both the hierarchy and the entry must allow
    // it. An own slot outside the table, or an unused entry, leaves the hierarchy's answer as it
    // is.
    if (tables != nullptr && m_ownSlot < kMapEntryCount && tables->entries[m_ownSlot].IsUsed()) {
        visible = visible && tables->entries[m_ownSlot].enable != 0;
        drawn = drawn && tables->entries[m_ownSlot].enable2 != 0;
    }
    varo::MapCreateInfo info;
    info.name = child.name;
    info.dataId = child.modelId;
    info.parent = m_ownSlot;
    info.kind = kMapKindRoot;  // a child map is answered by its own annotation root
    info.enable = visible ? 1 : 0;
    info.enable2 = drawn ? 1 : 0;
    // Declared outside the branches because info.transform points at it and it must still exist
    // when CreateMap is called.
    float transform[10];
    if (child.kind == kBlockChildPlaced) {
        // Several transforms follow as instances once the child map is set up.
        if (child.transformCount == 1 && child.transforms != nullptr) {
            PlacementTransform(child.transforms[0], transform);
            info.transform = transform;
        }
    } else if (m_setup.data != nullptr && child.node < m_setup.data->count) {
        NodeTransform(m_setup.data->nodes[child.node], transform);
        info.transform = transform;
    }
    uint32_t slot = varo::kInvalidMapIndex;
    // The slot is stored only on success. After a failure it stays invalid, so the next
    // CheckValidity tries again.
    if (maps->CreateMap(m_setup.allocatorId, &slot, info)) child.slot = slot;
}

// The slot is cleared even without a map controller, so a second call does nothing and the child
// can be created again later.
void CMapBlockParam::ReleaseChildMap(BlockChild& child) {
    if (child.slot == varo::kInvalidMapIndex) return;
    if (varo::IMapController* maps = varo::GetMapController(); maps != nullptr) maps->ReleaseMap(child.slot);
    child.slot = varo::kInvalidMapIndex;
}

// The child's "object" condition: bit 1 says one exists, bit 0 holds its answer (1 without one).
void CMapBlockParam::EvaluateCondition(BlockChild& child) {
    // Validity data that is not ready leaves the flags unchanged, so a new child keeps the exists
    // flag it was given.
    const MapValidity& validity = m_setup.validity;
    if (!validity.IsReady()) return;
    bool result = true;
    if (validity.Evaluate(child.id, kObjectCondition, &result)) {
        // Starting from flags of 1, a condition that fails gives 2 and one that holds gives 3;
        // without a condition the flags return to 1. Higher bits, such as the baked mark, are
        // kept.
        child.flags = static_cast<uint8_t>((child.flags & ~(kBlockChildExists | kBlockChildHasCondition)) |
                                           kBlockChildHasCondition | (result ? kBlockChildExists : 0));
    } else {
        child.flags = static_cast<uint8_t>((child.flags & ~kBlockChildHasCondition) | kBlockChildExists);
    }
}

// Brings the child maps in line with the current conditions and gimmick choices. Only children
// that had a condition are evaluated again, and a map is made or released only where its presence
// differs from the answer.
void CMapBlockParam::CheckValidity() {
    if (!m_ready || !m_setup.validity.IsReady()) return;
    for (uint32_t i = 0; i < m_childCount; ++i) {
        BlockChild& child = m_children[i];
        if ((child.flags & kBlockChildHasCondition) != 0) EvaluateCondition(child);
        const bool exists = ChildExists(child);
        if (exists && child.slot == varo::kInvalidMapIndex) CreateChildMap(child);
        if (!exists && child.slot != varo::kInvalidMapIndex) ReleaseChildMap(child);
    }
    CheckPointLightCondition();
    ChooseLightTextures();
}

bool CMapBlockParam::GetModelPath(char* out, uint32_t capacity, const char* name, uint32_t id) const {
    if (out == nullptr || capacity == 0 || name == nullptr) return false;
    // Both searches rely on the sort in BuildChildren. An id found in neither list gets no path,
    // so only models recorded from the block's nodes are answered.
    const bool resource = std::binary_search(m_resources, m_resources + m_resourceCount, BlockResource{nullptr, id},
                                             [](const BlockResource& a, const BlockResource& b) { return a.id < b.id; });
    const bool variant = !resource && std::binary_search(m_variants, m_variants + m_variantCount,
                                                         BlockGimmickVariant{nullptr, id, 0, 0},
                                                         [](const auto& a, const auto& b) { return a.id < b.id; });
    if (!resource && !variant) return false;
    // The model name ends before the first '_' (a gimmick variant's: before the second).
    const char* cut = std::strchr(name, '_');
    if (variant && cut != nullptr) cut = std::strchr(cut + 1, '_');
    char model[256];
    const size_t length = cut != nullptr ? static_cast<size_t>(cut - name) : std::strlen(name);
    // The local buffer holds 255 characters and the terminator. A longer name is refused instead
    // of cut, since a cut name would point to a different file.
    if (length >= sizeof model) return false;
    std::memcpy(model, name, length);
    model[length] = '\0';
    if (!BuildBlockModelPath(out, capacity, m_setup.basePath, model)) return false;
    // The child's model file is named by its node: one that is not there, or empty, leaves the
    // child without its model.
    varo::ReportAbsentDataFileOnce(out, "the block's child is made without its model");
    return true;
}

// Sends a newly made child map its starting state in one batch, then offsets it by the block root.
// A slot belonging to no child still gets the batch, with instancing off and no transforms.
void CMapBlockParam::InitChild(uint32_t slot) {
    varo::IMapController* maps = varo::GetMapController();
    if (maps == nullptr) return;
    const BlockChild* child = nullptr;
    for (uint32_t i = 0; i < m_childCount && child == nullptr; ++i) {
        if (m_children[i].slot == slot) child = &m_children[i];
    }
    // Runs before the effective light slot is read below, because a named slot takes precedence
    // there.
    LookUpNamedSlot();
    uint8_t labyrinth = m_setup.labyrinth ? 1 : 0;
    uint8_t instancing = child != nullptr && child->kind == kBlockChildPlaced ? 1 : 0;
    uint16_t light = GetEffectiveLightSlot();
    const MapPlacementTransform* transforms = child != nullptr ? child->transforms : nullptr;
    uint32_t transformCount = child != nullptr ? child->transformCount : 0;
    uint8_t culling = 1;
    // The argument arrays hold addresses of locals, so the batch is valid only during the
    // SendMapMessage call. A receiver that needs a value later has to copy it.
    void* navi[1] = {&labyrinth};
    void* inst[1] = {&instancing};
    void* attach[1] = {&light};
    void* instances[2] = {const_cast<MapPlacementTransform*>(transforms), &transformCount};
    void* cull[1] = {&culling};
    void* cubemap[4] = {&cubemapTexName, &parallaxCubemap_scl, &parallaxCubemap_rot, &parallaxCubemap_pos};
    void* mapData[1] = {m_setup.layoutRecords};
    varo::MapMessageEntry entries[7];
    uint32_t n = 0;
    entries[n++] = {map_event::kOnInstanceNaviMesh, navi, 1};
    entries[n++] = {map_event::kOnSetInstancingObj, inst, 1};
    entries[n++] = {map_event::kCtrlOnAttachLight, attach, 1};
    // A single transform was already given to the map by CreateChildMap; only two or more are sent
    // as instances. The entry array has room for exactly the seven events of that case, and
    // otherwise six are sent.
    if (transformCount > 1) entries[n++] = {map_event::kCtrlOnSetInstances, instances, 2};
    entries[n++] = {map_event::kCtrlOnSetCulling, cull, 1};
    entries[n++] = {map_event::kCtrlOnSetCubemap, cubemap, 4};
    entries[n++] = {map_event::kCtrlOnSetMapData, mapData, 1};
    varo::MapMessageBatch batch{entries, n};
    maps->SendMapMessage(slot, &batch, 0);
    // A child placed by its node sits relative to the block: it takes on the root's turn and place.
    varo::CObject* root = GetObject();
    varo::CObject* object = maps->GetMapObject(slot);
    // Placed children have transforms and skip this. The check against the root itself keeps it
    // from being offset by its own position.
    if (transforms == nullptr && root != nullptr && object != nullptr && object != root) {
        const varo::TVector4& turn = root->GetLocalRot();
        const varo::TVector4& own = object->GetLocalRot();
        // The first three components are added as angles, and the child's fourth is kept because
        // it is the Euler marker: adding two markers of 10 would give 20.
        object->SetLocalRot(varo::TVector4(own.x + turn.x, own.y + turn.y, own.z + turn.z, own.w));
        const varo::TVector3& at = root->GetLocalPos();
        const varo::TVector3& pos = object->GetLocalPos();
        // A child at (1, 2, 3) under a root at (10, 0, 5) ends up at (11, 2, 8).
        object->SetLocalPos(varo::TVector3(pos.x + at.x, pos.y + at.y, pos.z + at.z));
    }
}

// 0xFFFF means no slot. The named slot wins, then the attached one, then the base slot: with no
// named slot, 4 attached and 2 as base, the answer is 4. When none is set the result is 0xFFFF.
uint16_t CMapBlockParam::GetEffectiveLightSlot() const {
    if (m_namedSlot != 0xFFFF) return m_namedSlot;
    return m_setup.attachedLightSlot != 0xFFFF ? m_setup.attachedLightSlot : m_setup.baseLightSlot;
}

// The slot is stored even when a named slot overrides it. The root and the children are given the
// effective slot, not the argument, so the whole block uses the same light.
void CMapBlockParam::AttachLight(uint16_t slot) {
    m_setup.attachedLightSlot = slot;
    const uint16_t effective = GetEffectiveLightSlot();
    if (GetObject() != nullptr) ApplyLightSlotToRoot(effective);
    varo::IMapController* maps = varo::GetMapController();
    if (maps == nullptr || !m_setUp) return;
    uint16_t value = effective;
    void* args[1] = {&value};
    const uint32_t hash = map_event::kCtrlOnAttachLight;
    for (uint32_t i = 0; i < m_childCount; ++i) {
        if (m_children[i].slot != varo::kInvalidMapIndex) maps->SendMapEvent(m_children[i].slot, &hash, args, 1, 0);
    }
}

// Only the given bits change: switching off bit 1 in a mask of 3 leaves 2. Before Setup the mask
// is just stored, and BuildChildren applies it to the root later.
void CMapBlockParam::SetEnable(bool on, uint32_t bits) {
    m_enable = on ? (m_enable | bits) : (m_enable & ~bits);
    if (m_setUp) ApplyEnableToRoot();
}

// The visible and drawn bits of the root object's flag word follow the enable bits.
void CMapBlockParam::ApplyEnableToRoot() {
    varo::CObject* root = GetObject();
    if (root == nullptr) return;
    root->SetFlag(kEnableVisible, (m_enable & kEnableVisible) != 0);
    root->SetFlag(kEnableDrawn, (m_enable & kEnableDrawn) != 0);
}

// Sends the event to each child that has a map and combines the answers with OR, so a bit set by
// one child survives. The result is 0 when there are no child maps.
uint8_t CMapBlockParam::Forward(uint32_t hash, void** args, uint32_t count) {
    varo::IMapController* maps = varo::GetMapController();
    if (maps == nullptr || !m_setUp) return 0;
    uint8_t answer = 0;
    for (uint32_t i = 0; i < m_childCount; ++i) {
        if (m_children[i].slot != varo::kInvalidMapIndex) answer |= maps->SendMapEvent(m_children[i].slot, &hash, args, count, 0);
    }
    return answer;
}

bool CMapBlockParam::HandleEvent(uint32_t hash, void** args, uint32_t count) {
    // Gives null for a missing argument, so each case below can test a pointer instead of checking
    // the count.
    auto arg = [&](uint32_t i) -> void* { return args != nullptr && i < count ? args[i] : nullptr; };
    switch (hash) {
        case map_event::kCtrlOnCreate: {
            // The controller sends the own entry index last; a sixth argument, when present, says
            // whether this is the first creation (else: a rebuild).
            const auto* own = static_cast<const uint32_t*>(arg(4));
            // A missing flag counts as a first creation; only an explicit zero asks for a rebuild.
            const auto* flag = static_cast<const uint8_t*>(arg(5));
            return BuildChildren(own != nullptr ? *own : varo::kInvalidMapIndex, flag == nullptr || *flag != 0);
        }
        case map_event::kCtrlOnStepToCreate:
            return false;
        case map_event::kCtrlOnGetPath: {
            const auto* size = static_cast<const uint32_t*>(arg(1));
            const auto* id = static_cast<const uint32_t*>(arg(3));
            if (size == nullptr || id == nullptr) return false;
            return GetModelPath(static_cast<char*>(arg(0)), *size, static_cast<const char*>(arg(2)), *id);
        }
        case map_event::kCtrlOnChildInit: {
            const auto* slot = static_cast<const uint32_t*>(arg(0));
            if (slot != nullptr) InitChild(*slot);
            return true;
        }
        case map_event::kCtrlOnChildSetup: {
            const auto* slot = static_cast<const uint32_t*>(arg(0));
            if (slot != nullptr) ChildSetup(*slot);
            return true;
        }
        case map_event::kCtrlOnAttachLight: {
            const auto* slot = static_cast<const uint16_t*>(arg(0));
            if (slot != nullptr) AttachLight(*slot);
            return true;
        }
        case map_event::kOnSetObstruction:
            RegisterBoards();
            return true;
        case map_event::kOnApplyBlockLight:
            ApplyPointLights();
            return true;
        case map_event::kOnFadeBlockPointLight: {
            const auto* name = static_cast<const uint32_t*>(arg(0));
            const auto* target = static_cast<const float*>(arg(1));
            const auto* time = static_cast<const float*>(arg(2));
            if (name == nullptr || target == nullptr) return false;
            // The time is optional and 0 is passed without it, while the name and the target value
            // are required.
            return FadePointLights(*name, *target, time != nullptr ? *time : 0.0f);
        }
        case map_event::kOnCreateObject:
        case map_event::kOnDeleteObject: {
            const auto* id = static_cast<const uint32_t*>(arg(0));
            BlockChild* child = id != nullptr ? FindChildMutable(*id) : nullptr;
            if (child == nullptr) return false;
            if (hash == map_event::kOnCreateObject) {
                // Made by request, without asking ChildExists. A child whose condition fails is
                // released again by the next CheckValidity.
                CreateChildMap(*child);
            } else {
                ReleaseChildMap(*child);
            }
            return true;
        }
        case map_event::kOnPrepareDraw:
            if (!m_setUp || GetObject() == nullptr) return false;
            // The pending choice is applied before the root is told to update its block
            // properties, so the update comes after the change.
            ApplyPendingChoice();
            GetObject()->SendEvent(map_event::kUniBlockPropUpdate, nullptr, 0);
            return true;
        case map_event::kOnCheckValidCondition:
            // The block's own children are settled first, so maps created by this check also
            // receive the forwarded event and released ones do not.
            CheckValidity();
            Forward(hash, args, count);
            return true;
        case map_event::kOnSetEnable: {
            const auto* on = static_cast<const uint8_t*>(arg(0));
            const auto* bits = static_cast<const uint32_t*>(arg(1));
            // A missing on/off argument means off, and missing bits mean bit 0 only. The point
            // lights follow the on/off value whichever bits were named.
            SetEnable(on != nullptr && *on != 0, bits != nullptr ? *bits : 1u);
            SetPointLightsEnabled(on != nullptr && *on != 0);
            Forward(hash, args, count);
            return true;
        }
        case map_event::kOnSaveResource: {
            // The answer reports only what the block itself saved; the children's answers are not
            // used.
            const bool added = SaveResource(args, count);
            Forward(hash, args, count);
            return added;
        }
        case map_event::kOnPlayMotion:
        case map_event::kOnStuffInstance:
        case map_event::kOnSetMeshVisible:
        case map_event::kOnPlayMapEffect:
        case map_event::kOnSetDrawMapEffect:
        case map_event::kOnResetDrawMapEffect:
        case map_event::kOnSetLodEnable:
        case map_event::kOnSetClipEnable:
        case map_event::kOnUpdateLodAndClip:
        case map_event::kOnUpdateEffectObject:
        case map_event::kOnSetDrawEffectObject:
        case map_event::kOnUpdateHideInstances:
        case map_event::kOnResetInstancesMtx:
            // These events concern only the child maps and pass through unchanged. The answer says
            // that the block is set up, not that a child handled the event.
            Forward(hash, args, count);
            return m_setUp;
        default:
            return false;
    }
}

bool CMapBlockParam::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    return map_event::DispatchMapMessage(hash, argument, count,
                                         [this](uint32_t h, void** a, uint32_t c) { return HandleEvent(h, a, c); });
}

// clang-format off
VARO_PROPERTY_TABLE(CMapBlockParam, varo::CProperty::PropertyTable()){
    // These entries are added to the base property table. BuildChildren reads the floor range
    // values, so they must be in place before the create event.
    VARO_PROP(lightName),
    VARO_PROP(cubemapTexName),
    VARO_PROP(parallaxCubemap_scl),
    VARO_PROP(parallaxCubemap_rot),
    VARO_PROP(parallaxCubemap_pos),
    VARO_PROP(floorNum),
    VARO_PROP(floorRange_scl),
    VARO_PROP(floorRange_rot),
    VARO_PROP(floorRange_pos),
    VARO_PROP(blockMemSizeCrc),
    VARO_PROP(blockMemSize),
    VARO_PROP(m_is_enable_map_lighting),
} VARO_PROPERTY_TABLE_END;
// clang-format on

template <>
CMapBlockParam* FindOrAddComponent<CMapBlockParam>(varo::CObject* object, bool add) {
    if (object == nullptr) return nullptr;
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        // The first matching component on the object is returned, so repeated calls with `add` do
        // not attach a second one.
        if (auto* block = dynamic_cast<CMapBlockParam*>(link)) return block;
    }
    if (!add) return nullptr;
    // Static, so the description is built once, on the first add, and its address remains valid
    // after the call.
    static varo::ClassRegistration description{"CMapBlockParam", &CMapBlockParam::Create};
    return dynamic_cast<CMapBlockParam*>(AddComponentByClassName(object, "CMapBlockParam", &description));
}

uint32_t CompleteMapBlockParamClass() {
    return varo::CompleteAndBindClass<CMapBlockParam>("CMapBlockParam"_h) ? 1 : 0;
}

namespace map_block_param_detail {
// Drops the result so that the function fits the start-up record below, which runs it during the
// class registration pass.
void Complete() {
    CompleteMapBlockParamClass();
}
VARO_STARTUP_RECORD(kMapBlockParamRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame, &Complete,
                    nullptr, nullptr);
}  // namespace map_block_param_detail

}  // namespace vesk
