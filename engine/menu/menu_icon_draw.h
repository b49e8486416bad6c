// CMenuIconDraw: a menu layer's icon list. Clients (the map screen, the minimap) append up to 128
// icons per frame; a full list drops the later ones. Once set up, the layer joins the menu render
// list in phase 0x8; its turn in pass 2 copies the icons, ordered by priority, into a record of the
// frame's icon pool and hands that to the device unit, which draws them into the icon target and
// puts the icon target on the output target as one quad. The draw reads the record alone, so the
// list can be refilled on the main thread while the frame is drawn. Icons sit in the pixels of the
// icon target around its centre.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/component_type.h"
#include "engine/render/uniform_block.h"

namespace varo {

class CDrawContext;
class CResTexture;
class CTextureView;
struct RenderTarget;
struct MENU_ICON_DRAW_RECORD;

// One icon. A priority of 0 means "the icon type's priority applies" to the clients that fill it.
struct IconDrawEntry {
    CResTexture* texture = nullptr;  // the pack; null: the texture list's pack named `texturePack`
    uint32_t texturePack = 0;  // name hash of the pack the entry comes from
    uint32_t textureEntry = 0;  // name hash of the texture entry
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float width = 1.0f, height = 1.0f;
    float angle = 0.0f;  // rotation about the view axis, radians
    float scale = 1.0f;
    int32_t priority = 0;
    float alpha = 1.0f;
    float brightness = 1.0f;
};

// The defaults of an entry that has not been set.
void InitIconDrawEntry(IconDrawEntry* entry);

class CMenuIconDraw : public TAddPropertyCreator<CMenuIconDraw, TComponent<CMenuIconDraw>> {
public:
    static constexpr uint32_t kIconCapacity = 128;

    // What the layer draws with: the menu camera setting of its composite (null: identity view
    // and projection), the two mask textures with their fallbacks, the target the icons are drawn
    // into and the one that shows them, the composite's offset, its three world rows and colour.
    struct SETUP_INFO {
        const void* cameraSetting = nullptr;
        const CTextureView* textureA = nullptr;
        const CTextureView* textureB = nullptr;
        const CTextureView* fallbackA = nullptr;
        const CTextureView* fallbackB = nullptr;
        RenderTarget* iconTarget = nullptr;
        RenderTarget* outputTarget = nullptr;
        float offsetX = 0.0f, offsetY = 0.0f, offsetZ = 0.0f;
        float rows[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        float colour[4] = {1, 1, 1, 1};
    };

    // The composite's own uniform content: never written after the buffers are made, so zero.
    static constexpr uint32_t kUniformContentSize = 44;
    // The composite's default block (its world, view and projection, identity, and colour).
    static constexpr uint32_t kCompositeBlockSize = 352;

    CMenuIconDraw() = default;
    ~CMenuIconDraw() override;
    CMenuIconDraw(const CMenuIconDraw&) = delete;
    CMenuIconDraw& operator=(const CMenuIconDraw&) = delete;

    static CComponentType* StaticComponentType();

    // Copies the record, finds the icon ("2d") and composite ("Menu_T1M2") shaders with their
    // vertex layouts, makes the two uniform buffers the first time and puts the uniform content
    // into the one not current (which becomes current), empties the icons and becomes ready.
    // While the owner's model is still loading nothing is set up (false).
    bool Setup(const SETUP_INFO& setup);
    bool IsReady() const { return m_ready != 0; }
    // The texture entry `nameHash` of the owner model's texture pack (the masks the clients hand
    // over); null without a model, a pack or that entry.
    const CTextureView* FindModelTexture(uint32_t nameHash) const;
    // Phase 0x8: once ready, joins the current menu render's list (pass 2, by its sort value).
    void UpdatePhase08() override;
    // Its turn in the render list: the icons into a record of the frame's icon pool by priority
    // (lower first; an icon goes before the first one whose priority is not below its own), the
    // composite placed, the record handed to the current device unit; the icon count becomes 0.
    // Nothing without a current menu render, before the set-up, or when the pool is full.
    void UpdatePhase80() override;
    // The copy UpdatePhase80 hands over (the icon count then 0); false, nothing copied, before the
    // set-up or without a current menu render.
    bool BuildDrawRecord(MENU_ICON_DRAW_RECORD* record);
    // The record last queued on the device unit and the frame counter it was queued in (null and
    // ~0 before the first); the pool keeps it until the next frame's first icon layer.
    void Detach() override;

    // The index of the new icon; the count (128) and nothing added when the list is full.
    uint32_t AddIcon(const IconDrawEntry& entry);
    // The next free icon to fill in place (null when full); it counts once committed.
    IconDrawEntry* BeginIcon() { return m_iconCount < kIconCapacity ? &m_icons[m_iconCount] : nullptr; }
    void CommitIcon() {
        if (m_iconCount < kIconCapacity) ++m_iconCount;
    }
    void ClearIcons() { m_iconCount = 0; }
    uint32_t GetIconCount() const { return m_iconCount; }
    const IconDrawEntry& GetIcon(uint32_t i) const { return m_icons[i < kIconCapacity ? i : 0]; }

    // Where the icons' (0, 0) lies, and the scale the owner's material gives them.
    void SetOrigin(float x, float y, float z) {
        m_originX = x;
        m_originY = y;
        m_originZ = z;
    }
    float m_originX = 0.0f, m_originY = 0.0f, m_originZ = 0.0f;
    float m_iconScale = 1.0f;
    float m_rotation = 0.0f;  // the whole layer's turn (the minimap's north)
    uint32_t m_sortValue = 30;
    uint32_t m_drawPriority = 0;
    bool m_drawEnabled = true;
    float m_alpha = 1.0f;  // the layer's alpha, times each icon's

private:
    IconDrawEntry m_icons[kIconCapacity];
    uint32_t m_iconCount = 0;
    SETUP_INFO m_setup;
    uint16_t m_iconProgram = 0;  // shader programs over the layouts below, 0 without the shaders
    uint16_t m_compositeProgram = 0;
    // Made by the first set-up, released (and dropped) by Detach and the destructor.
    std::unique_ptr<DoubleUniformBlock> m_uniforms;
    uint8_t m_uniformContent[kUniformContentSize] = {};
    uint8_t m_ready = 0;
    const MENU_ICON_DRAW_RECORD* m_queuedRecord = nullptr;
    uint32_t m_queuedFrame = ~0u;
    friend struct MenuIconDrawPeek;  // read accessors only tests use
};

// One icon as the draw reads it: the texture and UV rectangle resolved on the main thread.
struct MENU_ICON_DRAW_ICON {
    const CTextureView* texture;
    float u0, v0, u1, v1;
    float x, y, width, height;
    float angle, scale;
    float colour[4];
};

// What one icon layer's draw reads: a copy of everything, made on the main thread.
struct MENU_ICON_DRAW_RECORD {
    CMenuIconDraw::SETUP_INFO setup;
    uint16_t iconProgram;
    uint16_t compositeProgram;
    uint8_t ownerReady;  // the owner's model exists and had finished loading when copied
    const CUniformBlock* compositeUniform;  // the layer's current uniform buffer
    TMatrix44 view, projection;  // the composite's
    float position[3];  // the composite's
    uint32_t count;
    // Written by the draw: the quads it drew (0 until it ran, or when it had nothing to draw
    // with). Read on the main thread once the frame's draws are finished.
    uint32_t drawnQuads;
    MENU_ICON_DRAW_ICON icons[CMenuIconDraw::kIconCapacity];
};

// The draw of one record on a draw context: with the owner's model ready, both textures (or
// their fallbacks) and both targets, the icons into the cleared icon target (c = 2 / width, b = 2 / height; each a
// 4-vertex strip of its own texture at (c x, b y), turned and scaled, coloured by its
// brightness and alpha), then the icon target's size as one quad into the output target at the
// composite position with textures A and B in slots 1 and 2. The number of quads drawn.
uint32_t DrawMenuIconRecord(CDrawContext* context, const MENU_ICON_DRAW_RECORD& record);

}  // namespace varo
