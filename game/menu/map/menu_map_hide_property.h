// CMenuMapHideProperty: the unexplored-area cover of the minimap's model. Each uniform update it
// copies the explored-cell bits of the field info window's map and floor (play data's map masks)
// into a GPU buffer, made anew whenever the map changes; each draw binds that buffer at pixel
// slot 10, the common minimap texture "mmp_common" at pixel slot 11 and a 64-byte block of the
// mask's constants at pixel uniform slot 11, and draws with the mask technique ("hide_mask", or
// "hide_mask_tex" on the world map) when the shader has it. Without the window, a mask, the
// texture or valid bits nothing extra is drawn. The update runs on the main thread; the render
// query on draw workers reads what the last update wrote.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/object_interface.h"
#include "engine/object/property/property.h"
#include "engine/render/uniform_block.h"

namespace varo {
class CResTexture;
struct MODEL_RENDER_EVENT;
}  // namespace varo

namespace vesk {

// The 64 bytes of the mask's constant block, at their byte offsets.
struct MAP_HIDE_CONSTANTS {
    float resolution[2] = {};  // 0, 4: N, N
    float wordsPerRow = 0.0f;  // 8: N / 32
    float unused0 = 0.0f;
    float samplingCount = 0.0f;  // 16
    float samplingStep = 0.0f;  // 20: 1 / count
    float samplingOffset = 0.0f;  // 24: offset / map size
    float neighborWeight = 0.0f;  // 28
    float textureScale[2] = {};  // 32, 36: map size / texture width, height
    float unused1[2] = {};
    float color[4] = {};  // 48
};
static_assert(sizeof(MAP_HIDE_CONSTANTS) == 64);

class CMenuMapHideProperty
    : public varo::TAddPropertyCreator<CMenuMapHideProperty,
                                       varo::TObjectInterface<varo::CModelObject, varo::CProperty>> {
public:
    static constexpr uint32_t kBufferSlot = 10;
    static constexpr uint32_t kTextureSlot = 11;
    static constexpr uint32_t kConstantSlot = 11;

    VARO_PROPERTY_TABLE_DECLARE();

    CMenuMapHideProperty() = default;
    ~CMenuMapHideProperty() override;

    // Events on; the common minimap pack asked for (one reference kept) and "mmp_common" found in
    // it.
    void Register() override;
    // The pack's reference and both buffers given back.
    void Detach() override;
    // "uniBlockPropUpdate": Update; "gmdCObjectOnRender" with the draw record: OnRender.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;

    // The current map's bits copied into the buffer in use; false when there is nothing to copy
    // (switched off, no window, no mask, no map size).
    bool Update();
    // The same from a given map block and masks (null block: nothing to copy).
    bool UpdateFrom(const struct RPG_INFO_AREA_BLOCK* area, const class CGDDMapMenuHideMask& masks);
    // Binds the mask, the texture and the constants and picks the technique; false when switched
    // off.
    bool OnRender(varo::MODEL_RENDER_EVENT& event);
    // The constant block for the texture's size (0 for a size of 0).
    MAP_HIDE_CONSTANTS BuildConstants(uint32_t textureWidth, uint32_t textureHeight) const;

    uint32_t GetCurrentMap() const { return m_currentMap; }
    const varo::CUniformBlock* GetBufferInUse() const { return m_buffers.current; }

    // ---- properties (their names are those of the table) ----
    uint32_t m_samplingOffset = 10;
    uint32_t m_samplingCount = 12;
    float m_neighborWeight = 1.0f;
    varo::TVector4 m_hideMaskColor{0.3f, 0.3f, 0.3f, 0.96f};
    bool m_isEnable = true;

private:
    void ReleaseBuffers();

    uint32_t m_currentMap = 0;
    uint32_t m_resolution = 0;
    float m_mapSize = 0.0f;
    bool m_dataValid = false;
    varo::DoubleUniformBlock m_buffers;
    varo::CResTexture* m_pack = nullptr;
    uint16_t m_textureIndex = 0;
    friend struct MenuMapHidePropertyPeek;  // read accessors only tests use
};

bool CompleteMenuMapHidePropertyClass();

}  // namespace vesk
