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

VARO_PROPERTY_TABLE(CColDynamic, varo::CComponent::PropertyTable()){
    VARO_PROP_RO(m_dynInfoCount),
    VARO_PROP_COUNTED(m_dynInfoList, "m_dynInfoCount"),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CColDynamic::StaticComponentType() {
    static varo::CComponentType s_type("CColDynamic", varo::kPhase02);
    return &s_type;
}

CColDynamic::~CColDynamic() {
    ReleaseAll();
}

void CColDynamic::ReleaseSlot(Slot& slot) {
    if (slot.actor != nullptr) {
        if (slot.inScene != 0 && slot.actor->GetScene() != nullptr) varo::RemoveActorFromScene(*slot.actor);
        if (slot.shape != nullptr) varo::ReleaseShapeResources(*slot.shape);
        slot.actor->Release();
    }
    slot = Slot{};
}

void CColDynamic::ReleaseAll() {
    for (Slot& slot : m_slots) ReleaseSlot(slot);
    m_builtCount = 0;
}

void CColDynamic::Detach() {
    ReleaseAll();
    m_built = 0;
    varo::CComponent::Detach();
}

void CColDynamic::SetDynInfoList(const COL_DYNAMIC_INFO* infos) {
    ReleaseAll();
    if (infos != nullptr) {
        for (uint32_t i = 0; i < kColDynamicSlots; ++i) m_dynInfo[i] = infos[i];
    }
    m_built = 0;
}

void CColDynamic::Build() {
    using namespace plat::physics;
    varo::CObject* owner = GetObject();
    varo::gmdCObjModel* model = varo::GetObjectModel(owner);
    if (owner == nullptr || model == nullptr || model->IsBusy() || !model->IsPoseReady()) return;
    varo::PhysXManager* manager = varo::GetPhysXManager();
    for (uint32_t i = 0; i < kColDynamicSlots && m_builtCount < kColDynamicSlots; ++i) {
        const COL_DYNAMIC_INFO& info = m_dynInfo[i];
        if (info.nullNameCrc == 0) continue;
        Slot& slot = m_slots[m_builtCount];
        slot = Slot{};
        const uint32_t node = owner->FindNode(info.nullNameCrc);
        if ((node & 0xFFFF) == 0 || (node & 0xFFFF) == 0xFFFF) continue;  // no such node: no box
        slot.nodeHandle = node;
        slot.desc = info;
        if (manager == nullptr || manager->physics == nullptr) continue;
        RigidDynamic* actor = manager->physics->CreateRigidDynamic(Pose{});
        if (actor == nullptr) actor = manager->physics->CreateRigidDynamic(varo::PoseFromMatrix34(varo::GetIdentityMatrix34()));
        if (actor == nullptr) {
            slot = Slot{};
            continue;
        }
        actor->SetKinematic(true);
        Material* material = manager->physics->CreateMaterial(1.0f, 1.0f, 1.0f);
        const Vec3 half{info.boxWidth * 0.5f, info.boxHeight * 0.5f, info.boxDepth * 0.5f};
        Shape* shape = material != nullptr ? actor->CreateShape(Geometry::Box(half), *material,
                                                                kShapeSimulation | kShapeSceneQuery | kShapeVisualization)
                                           : nullptr;
        slot.actor = actor;
        slot.shape = shape;
        if (shape == nullptr) {
            if (material != nullptr) material->Release();
            ReleaseSlot(slot);
            continue;
        }
        if (!varo::AddActorToScene(*actor)) {  // a box that is not in the scene is no box
            material->Release();
            ReleaseSlot(slot);
            continue;
        }
        const FilterData words{info.filterData[0] | varo::kContactReportBit, info.filterData[1], info.filterData[2],
                               info.filterData[3]};
        shape->SetQueryFilterData(words);
        shape->SetSimulationFilterData(words);
        material->Release();
        slot.inScene = 1;
        ++m_builtCount;
    }
    m_built = 1;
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
        if (slot.actor == nullptr || slot.inScene == 0 || slot.nodeHandle == 0) continue;
        uint32_t cell = 0;
        const varo::TMatrix34* node = owner->GetNodeWorldMatrix(&cell, slot.desc.nullNameCrc);
        if (node == nullptr) continue;
        Quat q;
        if (slot.desc.isAttachRotType == 0) {
            q = varo::PoseFromMatrix34(*node).q;
        } else if (slot.desc.isAttachRotType == 1) {
            q = varo::ToPxQuat(ownerRotation).Normalized();
        }
        const Vec3 nodePosition{node->m[0][3], node->m[1][3], node->m[2][3]};
        const Vec3 offset{slot.desc.offsetPos.x, slot.desc.offsetPos.y, slot.desc.offsetPos.z};
        slot.actor->SetKinematicTarget(Pose{nodePosition + q.Rotate(offset), q});
    }
}

void CColDynamic::UpdatePhase02() {
    if (m_built == 0) {
        Build();
        if (m_built == 0) return;
    }
    Follow();
}

void CColDynamic::OnEnableChanged(bool active) {
    for (Slot& slot : m_slots) {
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
    return dynamic_cast<CColDynamic*>(link);
}

bool CompleteColDynamicClass() {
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
