// The dynamic box colliders (see col_dynamic.h).
#include "game/physics/col_dynamic.h"

#include <cstring>

#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/model/model_object.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/physics/contact_reports.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "platform/physics/physics_scene.h"

namespace vesk {
using varo::operator""_h;

// clang-format off
VARO_PROPERTY_TABLE(COL_DYNAMIC_INFO, nullptr){
    VARO_PROP(nullNameCrc),
    VARO_PROP(boxWidth),
    VARO_PROP(boxHeight),
    VARO_PROP(boxDepth),
    VARO_PROP(filterData),
    VARO_PROP(offsetPos),
    VARO_PROP(isAttachRotType),
} VARO_PROPERTY_TABLE_END;

// The list property names its count by a string, so renaming m_dynInfoCount means changing that
// string too.
VARO_PROPERTY_TABLE(CColDynamic, varo::CComponent::PropertyTable()){
    VARO_PROP_RO(m_dynInfoCount),
    VARO_PROP_COUNTED(m_dynInfoList, "m_dynInfoCount"),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CColDynamic::StaticComponentType() {
    // A function-local static is built on the first call, and later calls get the same type
    // object.
    static varo::CComponentType s_type("CColDynamic", varo::kPhase02);
    return &s_type;
}

// The slots hold raw pointers, so a component destroyed without a detach still has to release them
// here. After a detach the slots are already empty and this does nothing.
CColDynamic::~CColDynamic() {
    ReleaseAll();
}

// Undoes whatever BuildSlot got done, so it also takes half-built slots: a null actor or shape is
// skipped. The actor goes last because the scene removal and the shape clean-up still need it.
void CColDynamic::ReleaseSlot(Slot& slot) {
    if (slot.actor != nullptr) {
        if (slot.inScene != 0 && slot.actor->GetScene() != nullptr) varo::RemoveActorFromScene(*slot.actor);
        if (slot.shape != nullptr) varo::ReleaseShapeResources(*slot.shape);
        slot.actor->Release();
    }
    // Clearing the pointers makes a second release of the same slot harmless.
    slot = Slot{};
}

void CColDynamic::ReleaseAll() {
    for (Slot& slot : m_slots) ReleaseSlot(slot);
    m_builtCount = 0;
}

// The descriptions stay, and with m_built at 0 a component attached again builds anew from them.
void CColDynamic::Detach() {
    ReleaseAll();
    m_built = 0;
    varo::CComponent::Detach();
}

// The array must hold 32 entries, since all are copied whatever m_dynInfoCount says. Null keeps
// the present descriptions and only forces a rebuild. Zeroing the shape count drops a script's
// primitives, so the two sources replace each other.
void CColDynamic::SetDynInfoList(const COL_DYNAMIC_INFO* infos) {
    ReleaseAll();
    if (infos != nullptr) {
        for (uint32_t i = 0; i < kColDynamicSlots; ++i) m_dynInfo[i] = infos[i];
    }
    m_shapeCount = 0;
    m_built = 0;
}

void CColDynamic::ResetShapes(const DynamicColShapeDesc* descs, uint32_t count) {
    ReleaseAll();
    // Null descriptions count as none and larger counts are cut: 40 becomes 32.
    if (descs == nullptr || count > kColDynamicSlots) count = descs == nullptr ? 0 : kColDynamicSlots;
    for (uint32_t i = 0; i < kColDynamicSlots; ++i) {
        // Clearing the node descriptions also frees the next build from waiting for a model.
        m_dynInfo[i] = COL_DYNAMIC_INFO{};
        m_shapes[i] = i < count ? descs[i] : DynamicColShapeDesc{};
    }
    m_shapeCount = count;
    m_built = 0;
}

namespace {

// The physics geometry of a script's primitive; an invalid one for a kind that makes no shape.
plat::physics::Geometry DynamicColGeometry(const DynamicColShapeDesc& desc) {
    using plat::physics::Geometry;
    // Box sizes are full extents and the geometry takes halves, so 2 x 4 x 6 becomes 1, 2, 3. The
    // capsule's size[1] is already a half height and passes unchanged.
    switch (desc.kind) {
        case kDynamicColSphere:
            return Geometry::Sphere(desc.size[0]);
        case kDynamicColCapsule:
            return Geometry::Capsule(desc.size[0], desc.size[1]);
        case kDynamicColBox:
            return Geometry::Box(plat::physics::Vec3{desc.size[0] * 0.5f, desc.size[1] * 0.5f, desc.size[2] * 0.5f});
        default:
            return Geometry{};
    }
}

}  // namespace

// One kinematic actor with one shape, in the scene; false (and the slot cleared) when any step fails.
bool CColDynamic::BuildSlot(Slot& slot, const plat::physics::Geometry& geometry, const uint32_t (&words)[4]) {
    using namespace plat::physics;
    varo::PhysXManager* manager = varo::GetPhysXManager();
    if (manager == nullptr || manager->physics == nullptr) {
        slot = Slot{};
        return false;
    }
    RigidDynamic* actor = manager->physics->CreateRigidDynamic(Pose{});
    if (actor == nullptr) actor = manager->physics->CreateRigidDynamic(varo::PoseFromMatrix34(varo::GetIdentityMatrix34()));
    if (actor == nullptr) {
        slot = Slot{};
        return false;
    }
    // Set before the actor enters the scene: Follow moves it by kinematic targets, and a plain
    // dynamic body would be left to gravity and pushes.
    actor->SetKinematic(true);
    Material* material = manager->physics->CreateMaterial(1.0f, 1.0f, 1.0f);
    Shape* shape = material != nullptr
                       ? actor->CreateShape(geometry, *material, kShapeSimulation | kShapeSceneQuery | kShapeVisualization)
                       : nullptr;
    // Stored before the checks below, so that ReleaseSlot can undo a failure. inScene is still 0
    // on those paths, which keeps it from taking out an actor that never went in.
    slot.actor = actor;
    slot.shape = shape;
    if (shape == nullptr) {
        if (material != nullptr) material->Release();
        ReleaseSlot(slot);
        return false;
    }
    if (!varo::AddActorToScene(*actor)) {  // a box that is not in the scene is no box
        material->Release();
        ReleaseSlot(slot);
        return false;
    }
    // The report bit is added only to the words given to the shape; the slot's description keeps
    // the stored ones. A first word of 0x1 becomes 0x4001.
    const FilterData filter{words[0] | varo::kContactReportBit, words[1], words[2], words[3]};
    shape->SetQueryFilterData(filter);
    shape->SetSimulationFilterData(filter);
    material->Release();
    slot.inScene = 1;
    return true;
}

// Fills the slots from the front, node boxes first and then primitives. m_builtCount moves on only
// after a success, so a failed entry leaves no gap: if the second of three fails, the third lands
// in slot 1. An early return leaves m_built at 0, and the next update tries again.
void CColDynamic::Build() {
    using namespace plat::physics;
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    // One named node is enough to make the whole build wait, primitives included; with primitives
    // alone no model is asked for.
    bool nodeBoxes = false;
    for (const COL_DYNAMIC_INFO& info : m_dynInfo) nodeBoxes = nodeBoxes || info.nullNameCrc != 0;
    if (nodeBoxes) {  // node boxes wait for the model's pose
        varo::gmdCObjModel* model = varo::GetObjectModel(owner);
        if (model == nullptr || model->IsBusy() || !model->IsPoseReady()) return;
    }
    for (uint32_t i = 0; i < kColDynamicSlots && m_builtCount < kColDynamicSlots; ++i) {
        const COL_DYNAMIC_INFO& info = m_dynInfo[i];
        if (info.nullNameCrc == 0) continue;
        Slot& slot = m_slots[m_builtCount];
        slot = Slot{};
        const uint32_t node = owner->FindNode(info.nullNameCrc);
        if ((node & 0xFFFF) == 0 || (node & 0xFFFF) == 0xFFFF) continue;  // no such node: no box
        slot.nodeHandle = node;
        slot.desc = info;
        const Vec3 half{info.boxWidth * 0.5f, info.boxHeight * 0.5f, info.boxDepth * 0.5f};
        if (BuildSlot(slot, Geometry::Box(half), info.filterData)) ++m_builtCount;
    }
    for (uint32_t i = 0; i < m_shapeCount && i < kColDynamicSlots && m_builtCount < kColDynamicSlots; ++i) {
        const DynamicColShapeDesc& shape = m_shapes[i];
        const Geometry geometry = DynamicColGeometry(shape);
        if (geometry.type == GeometryType::kInvalid) continue;
        Slot& slot = m_slots[m_builtCount];
        slot = Slot{};
        slot.primitive = 1;
        slot.desc.offsetPos = varo::TVector4(shape.position[0], shape.position[1], shape.position[2], 0.0f);
        // The flag is one byte, so the high half of word 0 stays zero. Under PhysXGameFilterShader
        // such a shape passes the mask test only where its low bits meet the other's high half,
        // and two primitives never pass it with each other.
        const uint32_t words[4] = {shape.flag, 0, 0, 0};
        slot.desc.filterData[0] = shape.flag;
        if (BuildSlot(slot, geometry, words)) ++m_builtCount;
    }
    // Set even when no box came out, so entries that failed are not tried again until a reset or
    // detach.
    m_built = 1;
    // BuildSlot puts each actor into the scene, so an inactive component or owner has them taken
    // out again here.
    OnEnableChanged(GetEnable() && owner->IsActiveInHierarchy());
}

void CColDynamic::Follow() {
    using namespace plat::physics;
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    const varo::TMatrix34& ownerWorld = owner->GetWorldMatrix();
    const varo::TVector4 ownerRotation = varo::MatrixToQuat(ownerWorld);
    for (uint32_t i = 0; i < m_builtCount; ++i) {
        Slot& slot = m_slots[i];
        if (slot.actor == nullptr || slot.inScene == 0) continue;
        if (slot.primitive != 0) {
            // Both offsets are in the owner's space and m_offset is read at each update, so
            // changing it needs no rebuild. With m_offset (0,1,0), a position of (2,0,0) and an
            // unrotated owner at (10,0,0), the target is (12,1,0).
            const varo::TVector3 local(m_offset.x + slot.desc.offsetPos.x, m_offset.y + slot.desc.offsetPos.y,
                                       m_offset.z + slot.desc.offsetPos.z);
            const varo::TVector3 place = varo::TransformPointByMatrix34(ownerWorld, local);
            slot.actor->SetKinematicTarget(
                Pose{Vec3{place.x, place.y, place.z}, varo::ToPxQuat(ownerRotation).Normalized()});
            continue;
        }
        if (slot.nodeHandle == 0) continue;
        uint32_t cell = 0;
        // The node is looked up by its name hash at each update; the stored handle only tells that
        // the build found one.
        const varo::TMatrix34* node = owner->GetNodeWorldMatrix(&cell, slot.desc.nullNameCrc);
        if (node == nullptr) continue;
        Quat q;
        if (slot.desc.isAttachRotType == 0) {
            q = varo::PoseFromMatrix34(*node).q;
        } else if (slot.desc.isAttachRotType == 1) {
            q = varo::ToPxQuat(ownerRotation).Normalized();
        }
        // The translation is the matrix's fourth column. The offset turns with the box: under a
        // quarter turn about Z, (1,0,0) is added as (0,1,0).
        const Vec3 nodePosition{node->m[0][3], node->m[1][3], node->m[2][3]};
        const Vec3 offset{slot.desc.offsetPos.x, slot.desc.offsetPos.y, slot.desc.offsetPos.z};
        slot.actor->SetKinematicTarget(Pose{nodePosition + q.Rotate(offset), q});
    }
}

// A build that succeeds is followed in the same update, so new actors get their first target at
// once.
void CColDynamic::UpdatePhase02() {
    if (m_built == 0) {
        Build();
        if (m_built == 0) return;
    }
    Follow();
}

void CColDynamic::OnEnableChanged(bool active) {
    for (Slot& slot : m_slots) {
        // Skips slots already in the wanted state. Before a build the actors are all null and
        // nothing happens; Build applies the state itself. A failed add leaves inScene at 0, and
        // Follow passes over that slot.
        if (slot.actor == nullptr || (slot.inScene != 0) == active) continue;
        if (active) {
            if (varo::AddActorToScene(*slot.actor)) slot.inScene = 1;
        } else if (varo::RemoveActorFromScene(*slot.actor)) {
            slot.inScene = 0;
        }
    }
}

CColDynamic* FindOrAddColDynamic(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    varo::CObjectLink* link = object->FindProperty("CColDynamic"_h, true);
    // The cast of a null link is null, so a failed creation reaches the caller as null.
    return dynamic_cast<CColDynamic*>(link);
}

bool CompleteColDynamicClass() {
    // FindOrAddColDynamic looks the class up by this same name hash, so the two must change
    // together.
    return varo::CompleteAndBindClass<CColDynamic>("CColDynamic"_h);
}

namespace col_dynamic_detail {
void CompleteAtStartup() {
    CompleteColDynamicClass();
}
VARO_STARTUP_RECORD(kColDynamicRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace col_dynamic_detail

}  // namespace vesk
