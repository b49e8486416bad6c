// The collision part groups (see col_collection.h).
#include "game/collision/col_collection.h"

#include <cmath>
#include <cstddef>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"

namespace vesk {
using varo::operator""_h;

namespace col_collection_detail {
// A named view of bytes of a part's shape parameters.
template <class T>
varo::PropertyDesc ParamEntry(const char* name, uint32_t byteOffset) {
    // Names of different shapes share bytes: box_depth and circle_rad both land on params[1]. A
    // part's data should therefore carry the names of its own shape alone, or one value overwrites
    // another.
    return varo::MakePropEntry<T>(name, static_cast<uint32_t>(offsetof(COL_PART_INFO, params)) + byteOffset,
                                  static_cast<uint32_t>(sizeof(T)), varo::CopyFieldOut, varo::CopyFieldIn);
}

// A shape angle: written in degrees, kept in radians for the shape tests.
varo::PropertyDesc AngleParamEntry(const char* name, uint32_t byteOffset) {
    return varo::MakePropEntry<float>(name, static_cast<uint32_t>(offsetof(COL_PART_INFO, params)) + byteOffset,
                                      static_cast<uint32_t>(sizeof(float)), varo::CopyDegreesOut,
                                      varo::CopyDegreesIn);
}

// The length of one of the first three columns is the scale along that axis: a column (0, 2, 0)
// gives 2.
float ColumnLength(const varo::TMatrix34& m, int column) {
    const float x = m.m[0][column], y = m.m[1][column], z = m.m[2][column];
    return std::sqrt(x * x + y * y + z * z);
}

// The 3x3 part with each column divided by its length (a zero column stays zero).
varo::TMatrix34 ColumnsNormalised(const varo::TMatrix34& m, const float lengths[3]) {
    varo::TMatrix34 r = m;
    for (int c = 0; c < 3; ++c) {
        // Dividing by a zero length would give infinity, and infinity times the column's zeros
        // would put NaN into the matrix.
        const float inv = lengths[c] != 0.0f ? 1.0f / lengths[c] : 0.0f;
        for (int row = 0; row < 3; ++row) r.m[row][c] *= inv;
    }
    return r;
}

// The matrix of the cache entry `handle` names as the part's node entry, recomputed when stale;
// the identity without owner, handle or cache, and once the entry is no longer that node of the
// owner's name (released, or its slot taken by another entry).
varo::TMatrix34 NodeEntryMatrix(const COL_PART_INFO& part, uint32_t handle) {
    varo::IMatrixCache* cache = varo::GetMatrixCache();
    if (part.owner == nullptr || cache == nullptr || !varo::MatrixCacheWord::HasSlot(handle))
        return varo::GetIdentityMatrix34();
    // Resolve takes the address of a copy, so the part's own handle stays as it is whatever
    // happens to the word.
    uint32_t cell = handle;
    return *cache->Resolve(&cell, part.owner->GetNameCrc(), part.nullNameCrc);
}
// Binds the part to its owner's node: a node the model lacks (0 or 0xFFFF) leaves the part
// without a handle; a found one takes the matrix-cache word of the owner's entry for that node.
void BindPartNode(COL_PART_INFO& part) {
    varo::CObject* owner = part.owner;
    // A missing owner counts as node 0, which the test below rejects before the owner is used.
    const uint32_t node = owner != nullptr ? owner->FindNode(part.nullNameCrc) : 0u;
    if ((node & 0xFFFFu) == 0 || (node & 0xFFFFu) == 0xFFFFu) return;
    uint32_t cell = 0;
    owner->GetNodeWorldMatrix(&cell, part.nullNameCrc);
    // The call above is made for the word it writes to cell; its matrix is not needed. A word
    // without a slot is not stored, so nodeHandle stays 0 and UpdatePhase04 tries again next
    // frame.
    if (varo::MatrixCacheWord::HasSlot(cell)) part.nodeHandle = cell;
}
}  // namespace col_collection_detail

// clang-format off
VARO_PROPERTY_TABLE(COL_PART_INFO, nullptr){
    VARO_PROP(partNameCrc),
    VARO_PROP(nullNameCrc),
    VARO_PROP_NAMED(endNullNameCrc, "capsule_end_null_name", varo::CopyFieldOut, varo::CopyFieldIn),
    VARO_PROP_NAMED(endNullNameCrc, "ray_end_null_name", varo::CopyFieldOut, varo::CopyFieldIn),
    VARO_PROP(offsetPos),
    VARO_PROP_NAMED(offsetRot, "offsetRot", varo::CopyDegreesOut, varo::CopyDegreesIn),
    VARO_PROP(offsetEndPos),
    VARO_PROP(shapeType),
    col_collection_detail::ParamEntry<float>("sphere_range", 0),
    col_collection_detail::ParamEntry<uint8_t>("sphere_isSweep", 4),
    col_collection_detail::ParamEntry<float>("box_width", 0),
    col_collection_detail::ParamEntry<float>("box_depth", 4),
    col_collection_detail::ParamEntry<float>("box_height", 8),
    col_collection_detail::ParamEntry<float>("capsule_range", 0),
    col_collection_detail::ParamEntry<float[3]>("capsule_end_pos", 4),
    col_collection_detail::ParamEntry<float>("circle_range", 0),
    col_collection_detail::AngleParamEntry("circle_rad", 4),
    col_collection_detail::ParamEntry<float>("circle_height", 8),
    col_collection_detail::ParamEntry<float>("torus_range", 0),
    col_collection_detail::AngleParamEntry("torus_rad", 4),
    col_collection_detail::ParamEntry<float>("torus_torus_range", 8),
    col_collection_detail::ParamEntry<float>("torus_height", 12),
    col_collection_detail::ParamEntry<float[3]>("ray_end_pos", 0),
    col_collection_detail::ParamEntry<float>("ellipse_width", 0),
    col_collection_detail::ParamEntry<float>("ellipse_depth", 4),
    col_collection_detail::ParamEntry<float>("ellipse_height", 8),
    VARO_PROP(trgCursorOffsetPos),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(COL_GRP_RES_DATA, nullptr){
    VARO_PROP(nameCrc),
    VARO_PROP(isDisable),
} VARO_PROPERTY_TABLE_END;

// A stored colInfoNum does not last: SetUp replaces it with the number of named entries in
// partNameCrc.
VARO_PROPERTY_TABLE(COL_GROUP_INFO, nullptr){
    VARO_PROP(partNameCrc),
    VARO_PROP(groupNameCrc),
    VARO_PROP(colInfoNum),
} VARO_PROPERTY_TABLE_END;

// The indices of the named groups can be preset by data; ResolveColGroups overwrites an index only
// when it finds a group of that name, apart from the two fallbacks at its end.
VARO_PROPERTY_TABLE(CColCollection, varo::CComponent::PropertyTable()){
    VARO_PROP(m_aColGroup),
    VARO_PROP(m_ColPartInfo),
    VARO_PROP(m_ColGroupNum),
    VARO_PROP(m_ColPartNum),
    VARO_PROP(m_BattleHitColIdx),
    VARO_PROP(m_FunyaColIdx),
    VARO_PROP(m_CharaColIdx),
    VARO_PROP(m_ArmyHitColIdx),
    VARO_PROP(m_AvoidAreaColIdx),
    VARO_PROP(m_HpBarColIdx),
    VARO_PROP(m_FootShadowColIdx),
    VARO_PROP(m_PowerVelocityColIdx),
    VARO_PROP(m_isUpdateEnable),
} VARO_PROPERTY_TABLE_END;
// clang-format on

// ---- world transforms ----

namespace ColShape {
varo::TMatrix34 GetWorldMatrix(const COL_PART_INFO& part) {
    return col_collection_detail::NodeEntryMatrix(part, part.nodeHandle);
}

varo::TMatrix34 GetWorldMatrix(const COL_PART_INFO& part, uint32_t* resolvedHandle) {
    uint32_t word = part.nodeHandle;
    varo::IMatrixCache* cache = varo::GetMatrixCache();
    if (part.owner != nullptr && cache != nullptr && varo::MatrixCacheWord::HasSlot(word)) {
        // The cache is keyed by name: the entry it gives now for the owner's name and the node
        // is the first object's of that name, which need not be the part's own.
        uint32_t found = 0;
        // A failed lookup, or one giving a word without a slot, keeps the part's own handle, which
        // the caller then sees as not redirected.
        if (cache->Find(&found, part.owner->GetNameCrc(), part.nullNameCrc) &&
            varo::MatrixCacheWord::HasSlot(found))
            word = found;
    }
    if (resolvedHandle != nullptr) *resolvedHandle = word;
    return col_collection_detail::NodeEntryMatrix(part, word);
}

bool IsActive(const COL_PART_INFO& part) {
    // nodeHandle is 0 until BindPartNode has found the node, so an unbound part counts as inactive
    // even while its owner is active.
    return part.owner != nullptr && part.owner->IsActiveInHierarchy() && (part.nodeHandle & 0xFFFFu) != 0;
}
}  // namespace ColShape

// With an owner and an end node, the end is offsetEndPos carried by that node's matrix, and params
// are not used. Otherwise params[1..3], both offsets and the translation of the followed node are
// summed without its rotation or scale: a node at (10, 0, 0), an end of (0, 2, 0) and an offsetPos
// of (1, 0, 0) give (11, 2, 0).
varo::TVector3 GetColPartEndPoint(const COL_PART_INFO& part) {
    const varo::TVector3 end{part.params[1], part.params[2], part.params[3]};
    if (part.owner != nullptr && part.endNullNameCrc != 0) {
        uint32_t cell = 0;
        const varo::TMatrix34* m = part.owner->GetNodeWorldMatrix(&cell, part.endNullNameCrc);
        varo::TVector3 local{part.offsetEndPos.x, part.offsetEndPos.y, part.offsetEndPos.z};
        // When both ends follow the same node, offsetPos is in the space of the end too and moves
        // it along with the start. For a different end node it belongs to another space and is
        // left out.
        if (part.endNullNameCrc == part.nullNameCrc)
            local = varo::AddVec3(local, varo::TVector3{part.offsetPos.x, part.offsetPos.y, part.offsetPos.z});
        return m != nullptr ? varo::TransformPointByMatrix34(*m, local) : local;
    }
    const varo::TMatrix34 node = ColShape::GetWorldMatrix(part);
    return varo::TVector3{end.x + part.offsetEndPos.x + part.offsetPos.x + node.m[0][3],
                          end.y + part.offsetEndPos.y + part.offsetPos.y + node.m[1][3],
                          end.z + part.offsetEndPos.z + part.offsetPos.z + node.m[2][3]};
}

// The node's scale is taken out before the offset rotation is applied and put back on the result's
// columns, so a non-uniform scale cannot shear the shape. The scale thus follows the shape's own
// axes: with node scale (2, 1, 1) and a quarter turn about Y, the shape's x axis has length 2
// although it points along the node's z axis.
void UpdateColShapeWorld(COL_PART_WORLD* world, varo::TVector3* endPoint, const COL_PART_INFO& part) {
    using col_collection_detail::ColumnLength;
    if (world == nullptr) return;
    // The end point is written before the scale checks below, so it keeps moving even when the
    // node is squashed and the matrix is left alone. For the other shape types endPoint is not
    // written at all.
    if (part.shapeType == 7) {
        const varo::TVector3 end = GetColPartEndPoint(part);
        world->endPoint = varo::TVector4{end.x, end.y, end.z, 0.0f};
        if (endPoint != nullptr) *endPoint = end;
    }
    // N: the node through its handle resolved to the current cache entry.
    uint32_t resolved = 0;
    const varo::TMatrix34 n = ColShape::GetWorldMatrix(part, &resolved);
    const float s[3] = {ColumnLength(n, 0), ColumnLength(n, 1), ColumnLength(n, 2)};
    // A node squashed to nothing keeps last frame's record.
    if (s[0] == 0.0f && s[1] == 0.0f && s[2] == 0.0f) return;
    const varo::TMatrix34 r = col_collection_detail::ColumnsNormalised(n, s);
    varo::TMatrix34 q = varo::GetIdentityMatrix34();
    varo::QuatToMatrix34(q, varo::QuatFromEulerYXZ(part.offsetRot.x, part.offsetRot.y, part.offsetRot.z));
    varo::TVector3 offset{part.offsetPos.x, part.offsetPos.y, part.offsetPos.z};
    varo::TMatrix34 out;
    // Equal slots mean the lookup led back to the part's own entry, so N can be used directly.
    if (varo::MatrixCacheWord::Slot(resolved) == varo::MatrixCacheWord::Slot(part.nodeHandle)) {
        varo::MulMatrix33(out, r, q);
        for (int c = 0; c < 3; ++c) {
            for (int row = 0; row < 3; ++row) out.m[row][c] *= s[c];
        }
    } else {
        // A redirected handle: D = inverse(N) x N' carries the resolved node onto the part's own
        // entry, so the part still follows its own node.
        varo::TMatrix34 d;
        // N x D equals the part's own matrix. With N at (5, 0, 0) and the own entry at (8, 0, 0),
        // both unrotated, D moves by 3: an offset of (1, 0, 0) becomes (4, 0, 0), and N then
        // carries it to (9, 0, 0), just as the own entry would.
        varo::MulMatrix34(d, varo::InverseMatrix34(n), ColShape::GetWorldMatrix(part));
        const float dl[3] = {ColumnLength(d, 0), ColumnLength(d, 1), ColumnLength(d, 2)};
        // The part's own entry may be squashed although the resolved one is not; the old matrix is
        // kept then as well.
        if (dl[0] == 0.0f && dl[1] == 0.0f && dl[2] == 0.0f) return;
        varo::TMatrix34 rd;
        varo::MulMatrix33(rd, r, col_collection_detail::ColumnsNormalised(d, dl));
        varo::MulMatrix33(out, rd, q);
        // Both scales go back on together: s of 2 and dl of 0.5 leave a column of length 1.
        for (int c = 0; c < 3; ++c) {
            for (int row = 0; row < 3; ++row) out.m[row][c] *= s[c] * dl[c];
        }
        offset = varo::TransformPointByMatrix34(d, offset);
    }
    // The offset goes through the full matrix, scale included: an offset of 1 on a node scaled by
    // 2 ends up 2 units away.
    const varo::TVector3 t = varo::TransformPointByMatrix34(n, offset);
    out.m[0][3] = t.x;
    out.m[1][3] = t.y;
    out.m[2][3] = t.z;
    world->world = out;
}

// Members point at the record of their part, so a part listed in several groups is computed once
// per frame and all of them see the same result. A forced second call in a frame moves that
// frame's earlier matrix into previous.
COL_PART_WORLD* GetMemberWorldShape(COL_GROUP_MEMBER* member, bool force) {
    if (member == nullptr || member->part == nullptr || member->world == nullptr) return nullptr;
    COL_PART_WORLD* world = member->world;
    if (world->computed == 0 || force) {
        // This has to come before the update, which overwrites world. If the update leaves world
        // alone because of a squashed node, both matrices are equal and the part appears to stand
        // still.
        world->previous = world->world;
        UpdateColShapeWorld(world, nullptr, *member->part);
        // The flag is set even when the update kept the old matrix, so a squashed node is not
        // tried again until UpdatePhase04 clears it.
        world->computed = 1;
    }
    return world;
}

COL_GROUP_MEMBER* COL_GROUP_INFO::GetMember(uint32_t i) const {
    // Both limits are needed: SetUp sets colInfoNum before it creates the list, so after a failed
    // creation the count is above zero while the list holds nothing.
    if (i >= colInfoNum || i >= list.GetCount()) return nullptr;
    return list.GetElementAt(static_cast<uint16_t>(i));
}

COL_PART_WORLD* COL_GROUP_INFO::GetWorldShape(uint32_t i, bool force) {
    return GetMemberWorldShape(GetMember(i), force);
}

// ---- the component ----

varo::CComponentType* CColCollection::StaticComponentType() {
    static varo::CComponentType s_type("CColCollection", varo::kPhase04);
    return &s_type;
}

CColCollection::~CColCollection() {
    // Detach may have released the lists already; this covers a component destroyed without it.
    ReleaseGroups();
}

void CColCollection::ReleaseGroups() {
    for (COL_GROUP_INFO& group : m_aColGroup) group.list.Release();
}

void CColCollection::Detach() {
    ReleaseGroups();
    varo::CComponent::Detach();
}

void CColCollection::ApplyResProperty(varo::CResProperty* resProperty) {
    // The base call fills in the stored names that SetUp reads, so it must come first.
    varo::CComponent::ApplyResProperty(resProperty);
    SetUp();
}

// Turns the applied names into pointers. Each group's list is rebuilt from its part names, each
// member is tied to the part and world record of that name, and the owner's nodes are bound at the
// end.
void CColCollection::SetUp() {
    // Parts are counted up to the first unnamed one, whereas the groups below are counted across
    // gaps.
    uint32_t parts = 0;
    while (parts < kColPartMax && m_ColPartInfo[parts].partNameCrc != 0) ++parts;
    // The count is added to the stored one and capped to the array: a stored 60 with 10 named
    // parts gives 64.
    m_ColPartNum = m_ColPartNum + parts < kColPartMax ? m_ColPartNum + parts : kColPartMax;
    uint32_t groups = 0;
    for (const COL_GROUP_INFO& group : m_aColGroup) groups += group.groupNameCrc != 0 ? 1u : 0u;
    m_ColGroupNum = m_ColGroupNum + groups < kColGroupMax ? m_ColGroupNum + groups : kColGroupMax;

    // The lists are allocated in the memory area of the owning object, read from its handle, or in
    // area 0 without an owner.
    const uint8_t area = GetObject() != nullptr ? static_cast<uint8_t>(GetObject()->GetMemHandle() & varo::kAreaIdMask)
                                                : uint8_t{0};
    for (COL_GROUP_INFO& group : m_aColGroup) {
        // SetUp can run again when properties are applied again; releasing first stops old members
        // from staying in the list.
        group.list.Release();
        uint32_t named = 0;
        for (const COL_GRP_RES_DATA& data : group.partNameCrc) named += data.nameCrc != 0 ? 1u : 0u;
        group.colInfoNum = named;
        // A group without names, or whose list cannot be created, is left without a list;
        // FindColGroupMember checks for that.
        if (named == 0 || !group.list.Create(area, named, true)) continue;
        for (const COL_GRP_RES_DATA& data : group.partNameCrc) {
            if (data.nameCrc == 0) break;
            COL_GROUP_MEMBER member;
            member.partNameCrc = data.nameCrc;
            // The whole array is searched, not just m_ColPartNum entries, so a part behind a gap
            // is found. Of two parts with the same name the first is taken.
            for (uint32_t p = 0; p < kColPartMax; ++p) {
                if (m_ColPartInfo[p].partNameCrc == data.nameCrc) {
                    member.part = &m_ColPartInfo[p];
                    // Info and world record share the index p; FindColPartWorldByName relies on
                    // the same pairing. Both pointers lead into this component, so members must
                    // not outlive it.
                    member.world = &m_partWorld[p];
                    break;
                }
            }
            member.enabled = member.part != nullptr && data.isDisable == 0 ? 1 : 0;
            group.list.CopyInsert(member);
        }
    }
    // This comes last because binding walks the lists just built.
    ResolveColGroups();
}

// Owners are set here alone, so a part that is in no group stays without owner and node.
void CColCollection::ResolveColGroups() {
    static constexpr struct {
        uint32_t hash;
        int32_t CColCollection::*index;
    } kNamed[] = {
        {"chara_col"_h, &CColCollection::m_CharaColIdx},
        {"battle_hit_col"_h, &CColCollection::m_BattleHitColIdx},
        {"hp_bar_col"_h, &CColCollection::m_HpBarColIdx},
        {"funya_col"_h, &CColCollection::m_FunyaColIdx},
        {"army_hit_col"_h, &CColCollection::m_ArmyHitColIdx},
        {"avoid_area_col"_h, &CColCollection::m_AvoidAreaColIdx},
        {"foot_shadow_col"_h, &CColCollection::m_FootShadowColIdx},
        {"power_velocity_col"_h, &CColCollection::m_PowerVelocityColIdx},
    };
    // An unusable count becomes the maximum, and the loop then cuts it at the first unnamed group:
    // with groups 0 to 4 named and 5 unnamed it ends as 5. Groups behind a gap are not bound.
    if (m_ColGroupNum == 0 || m_ColGroupNum > kColGroupMax) m_ColGroupNum = kColGroupMax;
    varo::CObject* owner = GetObject();
    const uint32_t count = m_ColGroupNum;
    for (uint32_t g = 0; g < count; ++g) {
        COL_GROUP_INFO& group = m_aColGroup[g];
        if (group.groupNameCrc == 0) {
            m_ColGroupNum = g;
            break;
        }
        for (COL_GROUP_MEMBER& member : group.list) {
            // A member naming no part has nothing to bind.
            if (member.part == nullptr) continue;
            member.part->owner = owner;
            // Clearing the handle drops an earlier binding, so a node that is not found now is
            // looked for again in UpdatePhase04.
            member.part->nodeHandle = 0;
            col_collection_detail::BindPartNode(*member.part);
        }
        for (const auto& named : kNamed) {
            if (group.groupNameCrc == named.hash) this->*named.index = static_cast<int32_t>(g);
        }
    }
    // These run after the loop because chara_col may come later in the array than the others.
    // Without a chara_col group the index stays negative and the getters return null.
    if (m_BattleHitColIdx < 0) m_BattleHitColIdx = m_CharaColIdx;
    if (m_FunyaColIdx < 0) m_FunyaColIdx = m_CharaColIdx;
}

void CColCollection::UpdatePhase04() {
    // While time stands still the flags stay set, so world and previous keep their values unless a
    // caller forces an update.
    if (m_isUpdateEnable == 0 || !(GetDeltaTime() > 0.0f)) return;
    for (uint32_t p = 0; p < kColPartMax; ++p) {
        COL_PART_INFO& part = m_ColPartInfo[p];
        // Unnamed parts are skipped rather than ending the loop, since groups can refer to parts
        // behind a gap.
        if (part.partNameCrc == 0) continue;
        m_partWorld[p].computed = 0;
        // The properties are applied as the object is made, often before its model's skeleton
        // has been read: a part that found no node then is bound once the model has it, or its
        // volume would stay at the world's origin for the object's whole life.
        if (part.nodeHandle == 0 && part.owner != nullptr) col_collection_detail::BindPartNode(part);
    }
}

COL_GROUP_INFO* CColCollection::FindColSetByName(uint32_t nameHash) {
    const int32_t index = FindColSetIndex(nameHash);
    return index >= 0 ? &m_aColGroup[index] : nullptr;
}

int32_t CColCollection::FindColSetIndex(uint32_t nameHash) const {
    // Unnamed groups carry the hash 0, so searching for 0 would match one of them.
    if (nameHash == 0) return -1;
    const uint32_t count = m_ColGroupNum < kColGroupMax ? m_ColGroupNum : kColGroupMax;
    for (uint32_t g = 0; g < count; ++g) {
        if (m_aColGroup[g].groupNameCrc == nameHash) return static_cast<int32_t>(g);
    }
    return -1;
}

COL_PART_INFO* CColCollection::FindColPartInfoByName(uint32_t partHash) {
    if (partHash == 0) return nullptr;
    const uint32_t count = m_ColPartNum < kColPartMax ? m_ColPartNum : kColPartMax;
    for (uint32_t p = 0; p < count; ++p) {
        if (m_ColPartInfo[p].partNameCrc == partHash) return &m_ColPartInfo[p];
    }
    return nullptr;
}

COL_PART_WORLD* CColCollection::FindColPartWorldByName(uint32_t partHash) {
    COL_PART_INFO* part = FindColPartInfoByName(partHash);
    // The pointer difference is the part's index, and m_partWorld has one record for each part at
    // that same index.
    return part != nullptr ? &m_partWorld[part - m_ColPartInfo] : nullptr;
}

COL_GROUP_MEMBER* CColCollection::FindColGroupMember(uint32_t groupHash, uint32_t partHash) {
    COL_GROUP_INFO* group = FindColSetByName(groupHash);
    if (group == nullptr || !group->list.IsCreated()) return nullptr;
    return group->list.FindByKey(partHash);
}

CColCollection* FindColCollection(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    // The cast gives null both for a property that was not found and for one of another type.
    return dynamic_cast<CColCollection*>(object->FindProperty("CColCollection"_h, false));
}

bool CompleteColCollectionClass() {
    return varo::CompleteAndBindClass<CColCollection>("CColCollection"_h);
}

namespace col_collection_detail {
void CompleteAtStartup() {
    CompleteColCollectionClass();
}
// Has CompleteAtStartup registered as a start-up step of the class registration kind, so nobody
// has to call CompleteColCollectionClass by hand.
VARO_STARTUP_RECORD(kColCollectionRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace col_collection_detail

}  // namespace vesk
