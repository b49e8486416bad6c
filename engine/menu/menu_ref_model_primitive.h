// Two components of the small child objects a menu layer hangs on nodes of its layout model.
// CRefModelMenuPrimitive draws up to 64 textured quads anchored to a model node, flat on the
// screen (2D) or beside the model (3D): each frame it asks the current menu render for a draw
// request, and when the renderer calls its draw it copies its quads, grouped by texture, into a
// packet of frame memory whose draw runs on the draw context. CRefModelMenuCollision tests a pointer
// position against a rectangle or an ellipse placed on a model node and reports entering and
// leaving. Main thread, except the packet draw (on the draw context, reading only the packet).
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {

class CComponentType;
class CDrawContext;
class CObject;
class CTextureView;
struct MENU_PRIMITIVE_PACKET;

class CRefModelMenuPrimitive : public TAddPropertyCreator<CRefModelMenuPrimitive, TComponent<CRefModelMenuPrimitive>> {
public:
    static constexpr uint32_t kPhaseMask = kPhase02 | kPhase08;
    static constexpr uint32_t kQuadCapacity = 64;
    static constexpr uint32_t kVertexStride = 40;  // x, y, z, w; red, green, blue, alpha; u, v

    struct QUAD {
        const CTextureView* texture = nullptr;
        float x = 0.0f, y = 0.0f;
        uint32_t depth = 0;  // its bits go unchanged into the vertices' z
        float width = 0.0f, height = 0.0f;  // used with the own-size flag
        float u = 0.0f, v = 0.0f;
        float du = 0.0f, dv = 0.0f;  // texture extent
        float rotation = 0.0f;  // radians, about the quad's centre
        uint16_t nodeIndex = 0;
        uint8_t ownSize = 0;
        uint8_t followNode = 0;
        uint8_t enabled = 0;
    };

    static CComponentType* StaticComponentType();

    CRefModelMenuPrimitive() = default;
    ~CRefModelMenuPrimitive() override = default;

    // Resolves the "2d" and "3d" shaders with their three-element vertex layout, empties the
    // quad list, stores the material index and sets the draw flag.
    void Init(uint16_t materialIndex);
    // Appends a copy while fewer than 64 are held; *outId the count after adding (from 1), 0 when
    // full. True when added.
    bool AddQuad(const QUAD& quad, uint32_t* outId);
    // Every slot reset, count 0.
    void Clear();
    void SetScissor(const float rect[4]);

    // Phase 0x8: one draw request with this component as its drawer (none when the renderer is
    // off or full).
    void UpdatePhase08() override;
    // Called by the menu render for the request: the packet is built and queued (see the file).
    void UpdatePhase80() override { Draw(); }
    // True when a packet with quads was queued.
    bool Draw();
    // Fills the packet for the layer model (the owner's parent): colour and alpha, size, anchor,
    // and every enabled quad, grouped by texture (a quad goes in front of a run of its texture
    // that does not start the list, else at the end). A follow node beyond the model's nodes
    // turns the quad's following off for good. False without a packet or model object.
    bool FillPacket(MENU_PRIMITIVE_PACKET* packet, CObject* layerModel);

    uint32_t GetQuadCount() const { return m_quadCount; }
    const QUAD& GetQuad(uint32_t i) const { return m_quads[i < kQuadCapacity ? i : 0]; }
    // The held quad `i` to change in place; null at or past the count.
    QUAD* EditQuad(uint32_t i) { return i < m_quadCount ? &m_quads[i] : nullptr; }

    float m_width = 1.0f;  // the default quad size
    float m_height = 1.0f;
    float m_color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t m_settingKey = 0;  // the primitive setting list it took (0: none)
    float m_value = 0.0f;  // that list's value
    float m_fontValue = 0.0f;  // the letter spacing of the list's font
    uint16_t m_shader2d = 0;
    uint16_t m_shader3d = 0;
    uint16_t m_program2d = 0;  // the vertex layout of each shader
    uint16_t m_program3d = 0;
    uint32_t m_drawPriority = 0;
    uint32_t m_drawType = 2;
    int32_t m_scissor[4] = {};
    uint16_t m_materialIndex = 0;
    uint16_t m_anchorNode = 0;
    bool m_isScissor = false;
    bool m_isDraw = true;
    bool m_is3d = true;
    bool m_isCamera = true;

private:
    QUAD m_quads[kQuadCapacity];
    uint32_t m_quadCount = 0;
};

// The packet one primitive draw queues (frame memory): what the draw context needs, copied.
struct MENU_PRIMITIVE_PACKET {
    TMatrix44 transform;  // 3D: view-projection times the anchor matrix; 2D: unused
    float color[4];
    float defaultSize[2];
    float anchor[3];  // 2D: the anchor node's x, y and depth 1; 3D: 0
    int32_t scissor[4];
    uint16_t shader;  // the program of the selected shader and layout
    uint8_t is3d;
    uint8_t isScissor;
    uint8_t screenAlign;
    uint8_t screenStretch;
    uint32_t count;
    CRefModelMenuPrimitive::QUAD quads[CRefModelMenuPrimitive::kQuadCapacity];
    float follow[CRefModelMenuPrimitive::kQuadCapacity][3];  // each quad's follow-node offset
};

// The packet's draw (draw node callback): one draw call per run of quads with the same texture.
void DrawMenuPrimitivePacket(CDrawContext* context, MENU_PRIMITIVE_PACKET* packet, const void* unused);
// The vertices the last packet draw wrote for its last draw call, and how many (tests, tools).
const float* GetMenuPrimitiveVertices(uint32_t* count);

class CMenuLayerObject;

class CRefModelMenuCollision : public TAddPropertyCreator<CRefModelMenuCollision, TComponent<CRefModelMenuCollision>> {
public:
    static constexpr uint32_t kPhaseMask = 0;
    enum Shape : uint8_t { kRect = 0, kEllipse = 1, kRectToo = 4 };

    // The pointer and how the shape is read: the point starts at the offset, the sizes are
    // multiplied by the scales.
    struct PROBE {
        float x = 0.0f, y = 0.0f;
        float scaleX = 1.0f, scaleY = 1.0f;
        float offsetX = 0.0f, offsetY = 0.0f;
    };

    static CComponentType* StaticComponentType();

    CRefModelMenuCollision() = default;
    ~CRefModelMenuCollision() override = default;

    void SetShape(uint8_t shape);
    // Inside, just entered or just left (the state is kept for the next test). A shape of a layer's
    // collision area is placed where the layer puts its collision node on the screen (the node's
    // rectangle, centred on its placed translation); any other on its model node's world place.
    bool HitTest(const PROBE& probe);
    // The shape test on a placed shape: a rectangle (shapes 0 and 4) from its corner (x, y), an
    // ellipse around its centre (x, y); the half sizes times the probe's scales. Other shapes are
    // never hit.
    static bool IsInsideShape(uint8_t shape, float x, float y, float halfW, float halfH, const PROBE& probe);

    uint32_t m_transformId = 0;  // 0 none; only its top bit survives SetShape
    uint32_t m_shapeWord = 0;
    uint32_t m_reportValues[3] = {};
    uint16_t m_reportId = 0xFFFF;
    int16_t m_hitPriority = 0;
    uint16_t m_collisionIndex = 0;  // the parent model's node that carries the shape
    uint8_t m_shape = kRect;
    uint8_t m_classFlag = 0;
    uint8_t m_furtherFlag = 0;
    bool m_inside = false;
    bool m_entered = false;
    bool m_left = false;
    bool m_enabled = true;
    uint8_t m_reportByte = 0;
    CMenuLayerObject* m_pLayer = nullptr;  // the layer whose collision area this is, or null
};

}  // namespace varo
