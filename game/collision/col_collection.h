// CColCollection: a model object's gameplay volumes as data. Up to 64 parts (a shape of the
// collision list following a named node with an offset) and 48 named groups of parts. Set-up
// binds the parts to the owner's nodes and finds the eight named groups; each part's world
// transform is computed at most once per frame, on the first request after the phase-0x4 update
// cleared it. Battle, army, field and funya code register a group's members in a collision list
// and feed the members' world transforms to it every frame.
//
// A group member whose part does not exist keeps its place (indices stay those of the data) but
// has no part and no world record and is disabled: callers skip members without a world record.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/list_data.h"
#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CObject;
}

namespace vesk {

inline constexpr uint32_t kColPartMax = 64;
inline constexpr uint32_t kColGroupMax = 48;
inline constexpr uint32_t kColGroupMemberMax = 64;

// One part: a shape of the collision list (kinds as there) following a node of the owner.
struct COL_PART_INFO {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();

    varo::CObject* owner = nullptr;  // set at binding
    varo::hash32 partNameCrc;
    varo::hash32 nullNameCrc;  // the node followed
    varo::hash32 endNullNameCrc;  // node of the capsule or ray end
    uint32_t nodeHandle = 0;  // matrix-cache word of the owner's node entry; 0 when not found
    varo::TVector4 offsetPos;  // in the node's space
    varo::TVector4 offsetRot;  // x, y, z in radians (degrees in the stored values)
    varo::TVector4 offsetEndPos;
    uint8_t shapeType = 0;
    // By kind, as the collision list reads them: sphere {range; byte 4 = sweep flag}, box {width,
    // depth, height}, capsule {range, end x, y, z}, circle {range, angle, height}, torus {range,
    // angle, inner range, height} (angles in radians, degrees in the stored values); ray {end x, y, z}; ellipse {width, depth, height}.
    float params[4] = {};
    varo::TVector4 trgCursorOffsetPos;
};

struct COL_GRP_RES_DATA {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();

    varo::hash32 nameCrc;  // a part's name
    uint8_t isDisable = 0;
};

// A part's world data for the current frame.
struct COL_PART_WORLD {
    varo::TMatrix34 world;
    varo::TMatrix34 previous;  // of the computation before
    varo::TVector4 endPoint;  // capsule end
    uint8_t computed = 0;  // this frame
};
// The run-time state of a part, under the name the character code knows it by.
using ColPartState = COL_PART_WORLD;

// One member of a group's runtime list, keyed by its part name.
struct COL_GROUP_MEMBER {
    uint32_t partNameCrc = 0;
    COL_PART_INFO* part = nullptr;  // null: the data names no existing part
    COL_PART_WORLD* world = nullptr;
    uint8_t enabled = 0;  // not isDisable, and the part exists
    static constexpr auto kListKey = &COL_GROUP_MEMBER::partNameCrc;
};

using ColGroupMemberList = varo::CListData<COL_GROUP_MEMBER, uint32_t, varo::CListDataMemory<1>,
                                           varo::CListDataDataIF<COL_GROUP_MEMBER>>;

struct COL_GROUP_INFO {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();

    // The world record of member i, computed on the first call of the frame (or always with
    // force); null when i is not below colInfoNum or the member has no part.
    COL_PART_WORLD* GetWorldShape(uint32_t i, bool force = false);
    COL_GROUP_MEMBER* GetMember(uint32_t i) const;

    ColGroupMemberList list;
    COL_GRP_RES_DATA partNameCrc[kColGroupMemberMax];
    varo::hash32 groupNameCrc;
    uint32_t colInfoNum = 0;
};

// The world record of one member (see COL_GROUP_INFO::GetWorldShape).
COL_PART_WORLD* GetMemberWorldShape(COL_GROUP_MEMBER* member, bool force = false);

// Computes the part's world transform into the record (left as it was for a node without scale)
// and its capsule end point into endPoint when given. The node matrix is the resolved one; when
// the handle was redirected, the relative transform from it to the part's own entry is applied.
void UpdateColShapeWorld(COL_PART_WORLD* world, varo::TVector3* endPoint, const COL_PART_INFO& part);
varo::TVector3 GetColPartEndPoint(const COL_PART_INFO& part);

namespace ColShape {
// The world matrix of the node entry the part's handle names, identity without owner or node
// (or once that entry is no longer the owner's node).
varo::TMatrix34 GetWorldMatrix(const COL_PART_INFO& part);
// The same after resolving the handle to the entry the matrix cache gives now for the owner's
// name and the node; `*resolvedHandle` gets that entry's word (the part's own handle when it
// cannot be resolved). They differ when another object of the same name holds the entry.
varo::TMatrix34 GetWorldMatrix(const COL_PART_INFO& part, uint32_t* resolvedHandle);
// The owner is active and the part follows a node.
bool IsActive(const COL_PART_INFO& part);
}  // namespace ColShape

class CColCollection : public varo::TAddPropertyCreator<CColCollection, varo::TComponent<CColCollection>> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    ~CColCollection() override;
    // Releases the group lists and leaves the type.
    void Detach() override;
    // Applies the stored properties, then sets the parts and groups up (see SetUp).
    void ApplyResProperty(varo::CResProperty* resProperty) override;
    // Clears every part's computed flag for the new frame.
    void UpdatePhase04() override;

    // Counts the parts and groups, builds the group lists and binds them (ResolveColGroups).
    void SetUp();
    void ResolveColGroups();

    COL_GROUP_INFO* FindColSetByName(uint32_t nameHash);
    int32_t FindColSetIndex(uint32_t nameHash) const;
    COL_PART_WORLD* FindColPartWorldByName(uint32_t partHash);
    COL_PART_INFO* FindColPartInfoByName(uint32_t partHash);
    COL_GROUP_MEMBER* FindColGroupMember(uint32_t groupHash, uint32_t partHash);

    COL_GROUP_INFO* GetFunyaColGroup() { return GroupAt(m_FunyaColIdx); }
    COL_GROUP_INFO* GetHpBarColGroup() { return GroupAt(m_HpBarColIdx); }
    COL_GROUP_INFO* GetAvoidAreaColGroup() { return GroupAt(m_AvoidAreaColIdx); }
    COL_GROUP_INFO* GetBattleHitColGroup() { return GroupAt(m_BattleHitColIdx); }
    COL_GROUP_INFO* GetCharaColGroup() { return GroupAt(m_CharaColIdx); }
    COL_GROUP_INFO* GetArmyHitColGroup() { return GroupAt(m_ArmyHitColIdx); }

    COL_GROUP_INFO m_aColGroup[kColGroupMax];
    COL_PART_INFO m_ColPartInfo[kColPartMax];
    COL_PART_WORLD m_partWorld[kColPartMax];
    uint32_t m_ColGroupNum = 0;
    uint32_t m_ColPartNum = 0;
    int32_t m_BattleHitColIdx = -1;
    int32_t m_FunyaColIdx = -1;
    int32_t m_CharaColIdx = -1;
    int32_t m_ArmyHitColIdx = -1;
    int32_t m_AvoidAreaColIdx = -1;
    int32_t m_HpBarColIdx = -1;
    int32_t m_FootShadowColIdx = -1;
    int32_t m_PowerVelocityColIdx = -1;
    uint8_t m_isUpdateEnable = 1;

private:
    COL_GROUP_INFO* GroupAt(int32_t index) {
        return index >= 0 && static_cast<uint32_t>(index) < kColGroupMax ? &m_aColGroup[index] : nullptr;
    }
    void ReleaseGroups();
};

// The owner's collection, or null.
CColCollection* FindColCollection(varo::CObject* object);
bool CompleteColCollectionClass();

}  // namespace vesk
