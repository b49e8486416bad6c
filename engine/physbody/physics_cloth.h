// The cloth list: every physics cloth in one keyed list (key: the cloth's id), walked each frame
// to update the cloths before the physics step, finish them after it, and dispatch the render
// resources of those that are ready. Cloths own outside resources, so they are built in place in
// the list's slots and never copied or moved: the list never resizes.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/physics/physics_step.h"

namespace varo {

// For now the fields the shell's walks touch; the cloth simulation comes with the physics code.
class CPhysicsCloth {
public:
    CPhysicsCloth() = default;
    CPhysicsCloth(const CPhysicsCloth&) = delete;
    CPhysicsCloth& operator=(const CPhysicsCloth&) = delete;
    // The list's destroy step: the cloth lets go of what it holds.
    ~CPhysicsCloth() { Release(); }

    // Per-frame work before the physics step.
    void Update(float frameTime);
    // Per-frame work after the step: clears the rendered flag; the render-ready flag stays set
    // only while a render dispatch is still due.
    void PostUpdate();
    // Waits for the cloth's job and releases its actor and buffers.
    void Release();
    // Fills the cloth's render buffers from its actor (the physics renderer bound to it).
    void DispatchRender();

    uint32_t m_id = 0;
    uint8_t m_renderReady = 0;
    uint8_t m_rendered = 0;
    uint8_t m_renderDue = 0;  // a render dispatch is still due after PostUpdate
    void* m_clothingActor = nullptr;
    float m_lastFrameTime = 0.0f;
    uint32_t m_updateCount = 0;
    uint32_t m_postUpdateCount = 0;
    uint32_t m_renderCount = 0;

    static constexpr auto kListKey = &CPhysicsCloth::m_id;
};

// {1, node index} of a listed cloth; {0, 0} for none.
struct ClothHandle {
    uint16_t valid = 0;
    uint16_t node = 0;
    friend bool operator==(const ClothHandle&, const ClothHandle&) = default;
};

class CPhysicsClothList : public CListData<CPhysicsCloth, unsigned int, CListDataMemory<1>,
                                           CListDataRefIF<CPhysicsCloth, unsigned int, 1>> {
public:
    // Each walk visits the used chain from head to tail; an empty list does nothing.
    void UpdateAll(float frameTime);
    void PostUpdateAll();
    // Dispatches the render resources of every render-ready cloth, then sets its rendered flag.
    void RenderAll();
    // The listed cloth with the id, or a new cloth with it; {0, 0} when the list is full.
    ClothHandle AddCloth(uint32_t id);
    CPhysicsCloth* GetCloth(ClothHandle handle) const {
        return handle.valid != 0 ? GetElementAt(handle.node) : nullptr;
    }
};

// The global cloth list (published at start-up, created with "CLOTH_NUM" in area "PHSYX").
CPhysicsClothList* GetClothList();
inline constexpr uint32_t kClothListDefaultCapacity = 128;
// Creates the global list: key index, equal ids kept in insertion order.
bool CreateClothList(uint8_t areaId, uint32_t capacity);

// While set, the cloth list's render walk is skipped.
void SetClothRenderSkip(bool skip);
bool GetClothRenderSkip();

}  // namespace varo
