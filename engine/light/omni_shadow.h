// Point-light shadows. Each frame the manager picks up to four shadow-casting point lights (kind
// bit 3) around the camera's focus, only lights with a caster within reach, gives each a fisheye
// view and projection and a fade towards its rank weight, and tells each caster which chosen
// lights touch its box. Casters are models carrying COmnidirectionalShadow. The update runs in
// phase 0x2, the snapshot the drawing reads in phase 0x8 (both on the main thread); the render
// pipeline's draw callbacks read only the snapshot.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/light/point_light.h"
#include "engine/object/class_registry.h"
#include "engine/object/property/property.h"

namespace varo {

class CCamera;
class CDrawContext;
class CLightData;
class CTextureView;
class COmnidirectionalShadow;
struct MODEL_RENDER_EVENT;
struct RenderTarget;

struct OMNI_SHADOW_LIGHT {
    TMatrix44 view;
    TMatrix44 projection;
    TVector4 positionRadius;
    TVector4 shadowColor;
    TVector3 direction;
    float coneAngle = 0.0f;
    float fade = 0.0f;
    POINT_LIGHT_HDL handle;

    // Identity matrices, zero position and colour, straight down, the default cone, no light.
    void Reset();
};

class COmnidirectionalShadowManager {
public:
    static constexpr int32_t kCapacity = 4;
    static constexpr uint8_t kAreaId = 7;
    // Casters count within the search radius plus this much.
    static constexpr float kSearchMargin = 2.0f;

    // The global parameter set's members: "now_light_num", "m_radiusScale", "m_stepShadowRate".
    static const PropertyDescTable* PropertyTable();

    // Start-up, right after the point-light pool: both record arrays from area 7, then the depth
    // view of "RT_OmnidirectionalShadow" and, with it, the shader program. False when the arrays
    // cannot be had (the manager stays not created and does nothing).
    bool Create();
    void Release();
    bool IsCreated() const { return m_allocatorId != 0; }

    // Phase 0x2: the choice of lights, their records and the casters' masks. Nothing without a
    // camera or before Create.
    void Update(float dt, const CCamera* camera);
    // Phase 0x8: the active light data's shadow values, and the live records onto the render
    // records.
    void Snapshot(const CLightData* light);

    const OMNI_SHADOW_LIGHT* GetRenderLights() const { return m_pRender; }
    int32_t GetRenderCount() const { return m_renderCount; }
    uint16_t GetProgram() const { return m_program; }
    const CTextureView* GetDepthView() const { return m_pDepthView; }
    // The depth atlas "RT_OmnidirectionalShadow" (null when the device unit had none).
    RenderTarget* GetDepthTarget() const { return m_pDepthTarget; }
    void SetResetFlag() { m_reset = 1; }

    uint32_t now_light_num = 0;
    float m_radiusScale = 0.5f;
    float m_stepShadowRate = 1.0f;

    TVector4 m_shadowColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_pcfOffset[2] = {0.8f, 0.5f};
    float m_pcfWeight[2] = {1.0f, 1.0f};
    float m_depthScale = 10.0f;
    float m_volumeOffset[2] = {1.5f, 1.5f};
    float m_spare = 2.0f;
    float m_searchRadius = 10.0f;
    TVector3 m_searchOffset{0.0f, 0.0f, 1.0f};

private:
    void FillRecord(OMNI_SHADOW_LIGHT& record, const POINT_LIGHT_DATA& light, float weight, float dt,
                    const TVector3& viewDirection);

    CTextureView* m_pDepthView = nullptr;
    RenderTarget* m_pDepthTarget = nullptr;
    OMNI_SHADOW_LIGHT* m_pLive = nullptr;
    OMNI_SHADOW_LIGHT* m_pRender = nullptr;
    int32_t m_renderCount = 0;
    uint8_t m_allocatorId = 0;
    uint16_t m_program = 0;
    int32_t m_capacity = kCapacity;
    uint8_t m_reset = 0;
    friend struct OmnidirectionalShadowManagerPeek;  // read accessors only tests use
};

// The one manager, built on first use.
COmnidirectionalShadowManager& GetOmnidirectionalShadow();
// Start-up and shutdown of the manager with its phase work (update in 0x2, snapshot in 0x8).
bool InitOmnidirectionalShadow();
void TermOmnidirectionalShadow();

// Squared distance from a point to an oriented box given as a 3x4 matrix whose axis columns are
// the half extents and whose translation is the centre (0 inside).
float PointBoxDistanceSq(const TVector3& point, const TMatrix34& box);
// A view matrix looking from eye to target.
TMatrix44 MakeLookAtMatrix44(const TVector3& eye, const TVector3& target, const TVector3& up);

// The 16-byte block the depth pass binds at slot 12 of the vertex and pixel stages: the float
// epsilon, the light's radius, the manager's depth scale, one unused float.
inline constexpr uint32_t kOmniShadowDepthBlockSlot = 12;
inline constexpr uint32_t kOmniShadowDepthBlockBytes = 16;

// A shadow caster: a model that draws itself into the fisheye depth atlas of the lights whose
// bits the manager set in its mask. The mask is latched at the frame event so drawing sees one
// value for the whole frame. Each primitive the model list draws is drawn again, once per light
// bit of the latched mask, into that light's quarter of the atlas.
class COmnidirectionalShadow : public TAddPropertyCreator<COmnidirectionalShadow, CProperty> {
public:
    VARO_PROPERTY_TABLE_DECLARE();

    COmnidirectionalShadow() { m_receivesMessages = 1; }
    ~COmnidirectionalShadow() override;

    // Joins the global caster list (appended).
    void Register() override;
    // Leaves the list, forgets the owner.
    void Detach() override;
    // "uniBlockPropUpdate": the mask latched while enabled; "gmdCObjectOnRender": DrawDepth;
    // every other event declined.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // The depth pass of one drawn primitive (on a draw worker): for each of the first
    // min(render count, 4) render records whose bit is set in the latched mask, the primitive
    // with its mesh's program and the "DepthFisheye" technique, culling byte 2, the model's world
    // and the record's view and projection, into quarter i of the atlas (x = i x width / 4).
    // Declined (false) while disabled, with a latched mask of 0, without a context, model, mesh
    // or atlas, or for a skipped view. Technique, program, viewport and target are restored.
    bool DrawDepth(const MODEL_RENDER_EVENT& event) const;

    // The caster's world box (model box through the model's world matrix); false for an owner
    // that is not a model.
    bool GetWorldBox(TMatrix34* out) const;

    static COmnidirectionalShadow* GetFirst() { return s_head; }
    COmnidirectionalShadow* GetNext() const { return m_pNext; }
    static uint32_t GetCount() { return s_count; }

    bool m_isEnable = true;
    uint32_t m_lightMask = 0;
    uint32_t m_latchedMask = 0;
    uint8_t m_eligible = 0;

private:
    void Unlink();

    COmnidirectionalShadow* m_pPrev = nullptr;
    COmnidirectionalShadow* m_pNext = nullptr;
    bool m_linked = false;
    static COmnidirectionalShadow* s_head;
    static COmnidirectionalShadow* s_tail;
    static uint32_t s_count;
};

}  // namespace varo
