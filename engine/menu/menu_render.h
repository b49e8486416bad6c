// CMenuRender: the menu renderer component. It owns the one render list every drawable menu part
// appends to during the frame (at most 512 entries; a full list drops the entry for the frame),
// holds the shader names its draws use, and is the process's current menu render from its set-up
// until it leaves its object. The list is drawn pass by pass: pass 2 in phase 0x80, pass 3 in
// phase 0x100 (after which it is emptied), layer groups 1 and 4 by the pipeline's UI stages in
// phase 0x40. Each drawn model becomes a draw node of the current device unit that reads only
// copies made on the main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/component_type.h"
#include "engine/object/object_link.h"
#include "engine/render/draw/draw_node.h"

namespace varo {

class CMenuRender : public TAddPropertyCreator<CMenuRender, TComponent<CMenuRender>> {
public:
    static constexpr uint32_t kEntryCount = 512;
    static constexpr uint32_t kShaderCount = 8;
    static constexpr uint32_t kPhaseMask = 0x180;

    // One request of the render list.
    struct RENDER_INIT_INFO {
        const void* m_pCameraSetting = nullptr;
        CObject* m_pModel = nullptr;
        CComponent* m_pComponent = nullptr;
        uint32_t m_sortValue = 0;
        uint32_t m_pass = 2;
        uint32_t m_depthEntry = 0;  // bit 0: world-placed, sorted by depth
        float m_depth = 0.0f;
        uint8_t m_skip = 0;

        static constexpr bool kPropertyPlainValue = true;
    };

    // How one model entry is drawn: mode 0 as it stands, 1 in 2D, 2 in 3D, with the view and
    // projection of its menu camera that a 2D or 3D draw pushes.
    struct MENU_DRAW_SETUP {
        uint32_t mode = 0;
        TMatrix44 view{};
        TMatrix44 projection{};
    };

    // The start-up record: the shader names of the renderer's draws, in slot order.
    struct SETUP_INFO {
        const char* const* shaderNames = nullptr;
        uint32_t shaderCount = 0;  // at most kShaderCount are taken
    };

    CMenuRender() = default;
    ~CMenuRender() override;

    static CComponentType* StaticComponentType();

    // Clears the count and every entry (pass 2), takes the shader names (their hashes), sets the
    // render scale to 1.0 and makes this the current menu render. False for a null record.
    bool Setup(const SETUP_INFO* setup);
    // Appends one request while enabled and not full; false when it was dropped.
    bool Append(const RENDER_INIT_INFO& info);
    // Draws the entries of one pass whose depth bit matches: by sort value ascending (an entry
    // goes before the first entry whose value is not below its own, so equal values draw in
    // reverse list order), world-placed runs of equal value deepest first. An entry with a model
    // first takes its depth in front of the current camera; one with a menu camera is placed by it
    // (PlaceCameraModel; a culled one is skipped), and one a "2d" camera sees keeps to its screen
    // edge (PlaceScreenModel). An entry with a component is drawn by that component's phase 0x80
    // operation. A model is handed to the current device unit as one draw node with a copy of its
    // world matrix, level and draw set-up (a 2D or 3D set-up pushes its view and projection); the
    // copies live in a fixed pool of the frame, and a full pool ends the pass. Nothing is
    // allocated. The number drawn.
    uint32_t DrawPass(uint32_t pass, bool depthEntries);
    // Pass 2: the world-placed entries, then the others.
    void UpdatePhase80() override;
    // Pass 3, then the list starts empty again.
    void UpdatePhase100() override;
    // Leaves the object: inactive, and no longer the current menu render.
    void Detach() override;

    // Places a layer model by its menu camera setting while camera `camera index` of the camera
    // list exists: the camera's near and far distances, the look-at view from the menu camera
    // data's eye and target with the setting's roll, its projection fitted to the main render
    // target by the model's alignment and fit mode. A "2d" camera draws in 2D. A "3d" camera draws
    // in 3D and, for a model that is neither loading nor hidden, culls it outside near..far, else
    // moves the model's world translation to its projected screen position (depth mapped into the
    // far..near range) and scales its rotation rows by the distance fade (extra values: near fade,
    // far fade, fade rate). False when culled.
    bool PlaceCameraModel(const RENDER_INIT_INFO& entry, MENU_DRAW_SETUP* setup) const;
    uint16_t GetCameraIndex() const { return m_cameraIndex; }
    void SetCameraIndex(uint16_t index) { m_cameraIndex = index; }

    uint32_t GetEntryCount() const { return m_entryCount; }
    const RENDER_INIT_INFO& GetEntry(uint32_t i) const { return m_entries[i < kEntryCount ? i : 0]; }
    uint32_t GetShaderHash(uint32_t slot) const { return slot < kShaderCount ? m_shaderHashes[slot] : 0; }
    float GetRenderScale() const { return m_renderScale; }
    bool IsEnabled() const { return m_enabled != 0; }
    void SetEnabled(bool enabled) { m_enabled = enabled ? 1 : 0; }
    uint32_t IsActive() const { return m_active; }

private:
    // A layer model seen by a "2d" menu camera, with safe-area rates of at most 2, keeps to the
    // edge of the main render target its alignment names at the render scale: the edge's offset
    // is added to where the model's screen placed it (at render scale 1 it is 0).
    void PlaceScreenModel(const RENDER_INIT_INFO& entry) const;

    uint32_t m_active = 0;
    RENDER_INIT_INFO m_entries[kEntryCount];
    uint32_t m_shaderHashes[kShaderCount] = {};
    uint16_t m_entryCount = 0;
    uint16_t m_cameraIndex = 0;
    uint8_t m_enabled = 1;
    float m_renderScale = 1.0f;
};

class CTextureView;
class CUniformBlock;
class gmdCObjModel;
struct RenderTarget;

// What a masked menu layer (the map picture, the minimap) hands the render component of its model
// once that model can be drawn: the render object (the model the passes draw), the two mask
// textures, the render pipeline's two shared targets (icons, output), the parameter block of the
// masked draw and the target view its pass renders through. Every pointer is borrowed: the giver
// keeps what it names alive until it takes the record back.
struct MENU_RENDER_HANDOVER {
    const gmdCObjModel* renderObject = nullptr;
    const CTextureView* masks[2] = {};
    RenderTarget* targets[2] = {};
    const CUniformBlock* parameterBlock = nullptr;
    RenderTarget* view = nullptr;
};

// CMenuRenderComponent: the component every menu layer model carries. It takes the model out of
// the scene's draw, keeps how the model is placed on the screen (alignment, stretch, safe area,
// merged meshes), which menu camera sees it and in which menu pass and order it is drawn, and
// queues one request a frame into the current menu render while its object is shown. The
// placement is kept here, where the menu drawing reads it: the model has no fields of its own for
// it.
class CMenuRenderComponent : public TAddPropertyCreator<CMenuRenderComponent, TComponent<CMenuRenderComponent>> {
public:
    static constexpr uint32_t kPhaseMask = kPhase08;
    static constexpr uint16_t kUnsetAlign = 100;
    static constexpr float kUnsetRate = 100.0f;
    enum : uint16_t { kAlignLeft = 1, kAlignCenter = 2, kAlignRight = 3, kAlignTop = 4, kAlignMiddle = 8, kAlignBottom = 12 };

    VARO_PROPERTY_TABLE_DECLARE();
    static CComponentType* StaticComponentType();

    CMenuRenderComponent() { m_InitInfo.m_pass = 2; }

    // Joins its type, takes the draw type and takes the owner's model out of the scene draw.
    void Register() override;
    // After the layer's placement from its menu data: the request reset (pass 2, no z-sort), the
    // model's "MenuRenderSetting" read, the settings applied.
    void SetupFromModel();
    // Fills the request (and the camera, looked up once) and the placement; the request's draw
    // type, 0 without an owner.
    uint32_t Apply();
    // Queues the request while the owner is active, shown and its model loaded.
    void UpdatePhase08() override;
    bool IsAlignSet() const { return m_screenHAlign != kUnsetAlign && m_screenVAlign != kUnsetAlign; }
    bool IsRateSet() const { return m_safeAreaRateH != kUnsetRate && m_safeAreaRateV != kUnsetRate; }
    // The model it puts into the menu passes: its owner's model once the model component has
    // finished its set-up; null before that (a masked layer waits for it).
    const gmdCObjModel* GetRenderObject() const;
    // Keeps a masked layer's hand-over. False, nothing kept, while there is no render object or
    // when the record names another one.
    bool TakeHandOver(const MENU_RENDER_HANDOVER& handOver);
    // The giver takes its record back (its detach); the component's own detach drops it too.
    void ClearHandOver() { m_handOver = MENU_RENDER_HANDOVER{}; }
    const MENU_RENDER_HANDOVER& GetHandOver() const { return m_handOver; }
    bool HasHandOver() const { return m_handOver.renderObject != nullptr; }
    void Detach() override;
    // The layer info's placement, taken while the component's own is still unset.
    void ApplyLayerPlacement(uint16_t alignH, uint16_t alignV, float rateH, float rateV);
    // Alignment as one byte: low two bits horizontal, the next two vertical.
    uint8_t GetScreenAlign() const { return static_cast<uint8_t>((m_screenVAlign | m_screenHAlign) & 0xFF); }
    const CMenuRender::RENDER_INIT_INFO& GetRequest() const { return m_InitInfo; }
    uint32_t GetEffectiveDrawType() const { return m_effectiveDrawType; }

    CMenuRender::RENDER_INIT_INFO m_InitInfo;
    uint32_t m_drawPriority = 20;
    uint32_t m_drawType = 0;  // 0 stands for 2
    uint32_t m_cameraName = 0;
    uint16_t m_screenHAlign = kUnsetAlign;
    uint16_t m_screenVAlign = kUnsetAlign;
    float m_safeAreaRateH = kUnsetRate;
    float m_safeAreaRateV = kUnsetRate;
    uint16_t m_screenStretch = 0;
    bool m_isZSort = false;
    bool m_isMerge = true;
    // What the "2d" screen placement last did: the offset it added and the position it wrote.
    bool m_screenPlaced = false;
    float m_screenOffset[2] = {};
    float m_screenPlacedAt[3] = {};

private:
    void ReadModelSetting();
    uint32_t m_effectiveDrawType = 0;
    MENU_RENDER_HANDOVER m_handOver;
};

// The menu layer groups the pipeline's UI stages draw in phase 0x40: group 1 (the entries of
// pass 1 without depth sorting) in the first stage, before the scene is drawn, group 4 (the
// depth-sorted entries of pass 4) after the post effects. Nothing without a current menu render
// or for another group.
void DrawMenuLayerGroup(uint32_t group);

// What the menu's model draws did in the current frame: models handed to the device
// unit as draw nodes (main thread), models those nodes drew and the primitives they drew (draw
// workers; read once the frame's kicked draws have finished).
struct MENU_MODEL_DRAW_STATS {
    uint32_t queued = 0;
    uint32_t drawn = 0;
    uint32_t primitives = 0;
};
MENU_MODEL_DRAW_STATS GetMenuModelDrawStats();
// The callback word of the menu model draw nodes, for walks over a frame's node list.
DrawNodeCallback GetMenuModelDrawNodeCallback();

// The current menu render (null before a set-up and after it left its object).
CMenuRender* GetCurrentMenuRender();

// The start-up's shader names, in slot order: "Depth" twice, "InstanceDraw",
// "InstanceDrawIndirect", then "InstanceDepth" and "InstanceDepthIndirect" twice each.
const CMenuRender::SETUP_INFO& GetMenuRenderStartupSetup();

}  // namespace varo
