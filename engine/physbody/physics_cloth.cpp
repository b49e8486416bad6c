// Cloth list walks and the global cloth list.
#include "engine/physbody/physics_cloth.h"

namespace varo {
namespace physics_cloth_detail {
CPhysicsClothList g_clothList;
bool g_renderSkip = false;
}  // namespace physics_cloth_detail

void CPhysicsCloth::Update(float frameTime) {
    m_lastFrameTime = frameTime;
    ++m_updateCount;
}

void CPhysicsCloth::PostUpdate() {
    ++m_postUpdateCount;
    m_rendered = 0;
    m_renderReady = m_renderDue;
}

void CPhysicsCloth::Release() {
    m_clothingActor = nullptr;
    m_renderReady = 0;
    m_renderDue = 0;
}

void CPhysicsCloth::DispatchRender() {
    ++m_renderCount;
}

void CPhysicsClothList::UpdateAll(float frameTime) {
    for (CPhysicsCloth& cloth : *this) cloth.Update(frameTime);
}

void CPhysicsClothList::PostUpdateAll() {
    for (CPhysicsCloth& cloth : *this) cloth.PostUpdate();
}

void CPhysicsClothList::RenderAll() {
    for (CPhysicsCloth& cloth : *this) {
        if (cloth.m_renderReady == 0) continue;
        cloth.DispatchRender();
        cloth.m_rendered = 1;
    }
}

ClothHandle CPhysicsClothList::AddCloth(uint32_t id) {
    ListNode* node = Find(id);
    if (node == nullptr) node = InsertKey(id);
    if (node == nullptr) return {};
    return {1, GetSlot(node)};
}

CPhysicsClothList* GetClothList() {
    return &physics_cloth_detail::g_clothList;
}

bool CreateClothList(uint8_t areaId, uint32_t capacity) {
    physics_cloth_detail::g_clothList.SetEqualKeyFirst(false);
    return physics_cloth_detail::g_clothList.Create(areaId, capacity, true);
}

void SetClothRenderSkip(bool skip) {
    physics_cloth_detail::g_renderSkip = skip;
}

bool GetClothRenderSkip() {
    return physics_cloth_detail::g_renderSkip;
}

}  // namespace varo
