// The point-light blocks of drawn models: one 128-byte block (POINT_LIGHT_BLOCK) bound at slot 10
// of the vertex and pixel stages for each mesh. CPointLightSetUBProperty gives a mesh the four
// lights nearest its model (kind 0x1); CPointLightNearSearch gives four lights near the camera's
// look-at point (kind 0x4), chosen once per frame and faded in and out so they never pop. Both
// read only the pool's snapshot while drawing; each keeps a zeroed block of its own (the empty
// block), made when attached and released when detached.
#pragma once

#include <cstdint>

#include "engine/light/point_light.h"
#include "engine/object/class_registry.h"
#include "engine/render/uniform_block.h"

namespace varo {

class CDrawContext;
struct MODEL_RENDER_EVENT;

inline constexpr uint32_t kPointLightBlockSlot = 10;
inline constexpr uint32_t kPointLightBlockBytes = 128;

// Makes `block` a 128-byte dynamic constant buffer and zeroes it, unless it holds a valid buffer.
// False when the buffer cannot be made (the block is released and stays without one); a failed
// map leaves the buffer as made.
bool CreateEmptyPointLightBlock(CUniformBlock* block, uint8_t allocatorId);
// Binds `block` at slot 10 of the vertex and pixel stages.
void BindPointLightBlock(CDrawContext* context, const CUniformBlock* block);

class CPointLightSetUBProperty : public TAddPropertyCreator<CPointLightSetUBProperty, CProperty> {
public:
    CPointLightSetUBProperty() { m_receivesMessages = 1; }
    ~CPointLightSetUBProperty() override { m_emptyBlock.Release(); }

    // Creates the empty block.
    void Register() override;
    // Releases the empty block and forgets the owner.
    void Detach() override;
    // "gmdCObjectOnRender" (see OnRender); every other event is declined.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;

    // View codes 0, 2 and 20: nothing bound (false). Codes 10 and 16 with the skip flag clear and
    // a pool: the four nearest kind-0x1 lights at the model's position in a per-frame block.
    // Otherwise the empty block. True when something was bound.
    bool OnRender(const MODEL_RENDER_EVENT& event);

    const CUniformBlock& GetEmptyBlock() const { return m_emptyBlock; }

private:
    CUniformBlock m_emptyBlock;
};

class CPointLightNearSearch : public TAddPropertyCreator<CPointLightNearSearch, CProperty> {
public:
    struct NEAR_LIGHT_SLOT {
        POINT_LIGHT_HDL handle;  // none: empty
        float fade = 0.0f;  // 0..1
    };
    static constexpr uint32_t kSlotCount = 4;
    static constexpr uint16_t kRenderPass = 22;

    VARO_PROPERTY_TABLE_DECLARE();

    CPointLightNearSearch() { m_receivesMessages = 1; }
    ~CPointLightNearSearch() override { m_emptyBlock.Release(); }

    // Empties the slots and found handles, then creates the empty block.
    void Register() override;
    void Detach() override;
    // "uniBlockPropUpdate" with a non-zero send flag (count) and a frame time (float*): Update;
    // "gmdCObjectOnRender": OnRender; everything else is declined.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;

    // Once per frame: search near the current camera's look-at point and fade the slots. False
    // (slots unchanged) without a pool or a camera.
    bool Update(float dt);
    // Pass code 22 only: the slots' lights, each scaled by its fade, in a per-frame block (the
    // empty block when the view is skipped or there is no pool).
    bool OnRender(const MODEL_RENDER_EVENT& event);
    // The block the slots give now (from the pool's snapshot; stale lights give zeros).
    void BuildBlock(POINT_LIGHT_BLOCK* block) const;

    const NEAR_LIGHT_SLOT& GetSlot(uint32_t i) const { return m_slots[i < kSlotCount ? i : 0]; }
    const CUniformBlock& GetEmptyBlock() const { return m_emptyBlock; }

    float m_fadeRate = 0.05f;  // seconds to fade fully; 0: no fading
    float m_searchDistance = 10.0f;  // extra distance of the search

private:
    CUniformBlock m_emptyBlock;
    NEAR_LIGHT_SLOT m_slots[kSlotCount];
    POINT_LIGHT_HDL m_found[kSlotCount];
};

}  // namespace varo
