// The floor that mirrors the menu characters. Each mirrored character has a CCharaReflectionProbe:
// it gives the character a child model object ("reflection_child_<id>") that draws the
// character's meshes, in its pose, into the reflection target from a camera mirrored in the floor
// plane, and it plays a small effect at each foot now and then. The shared part,
// CReflectionProbeGlobalParam, holds the floor plane, the mirrored camera, the tuning values, the
// two views of the reflection target and two quads; the render pipeline asks it (as the engine's
// reflection-probe service) to set up, release, follow the camera and append its passes: a blur
// of the reflection drawn onto a floor quad, then a clear of the target for the next frame.
// The component and the camera update run on the main thread; the draws run on draw workers and
// read the global set without locks (the pipeline changes it only outside drawing).
#pragma once

#include <cstdint>

#include "engine/foundation/math.h"
#include "engine/foundation/math_types.h"
#include "engine/light/light_frame_services.h"
#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/property/property.h"
#include "engine/object/object_interface.h"
#include "engine/render/render_buffer.h"

namespace varo {
class CCamera;
class CDrawContext;
class CTextureView;
class gmdCObjModelComponent;
}  // namespace varo

namespace vesk {

class CCharaReflectionProbe
    : public varo::TAddPropertyCreator<
          CCharaReflectionProbe,
          varo::TObjectInterface<varo::CModelObject, varo::TComponent<CCharaReflectionProbe>>> {
public:
    // No property table of its own: the component's.
    static varo::CComponentType* StaticComponentType();

    struct FootTimer {
        float time = 0.0f;
        float period = 0.1f;
    };

    // Joins the type, then makes the mirror child (nothing more when any step of it fails).
    void Register() override;
    bool OnMessage(uint32_t, void*, int32_t, const void*) override { return false; }
    // The foot effects, on the global frame time.
    void UpdatePhase02() override;

    const FootTimer& GetFootTimer(uint32_t foot) const { return m_feet[foot < 2 ? foot : 1]; }
    varo::CModelObject* GetChild() const { return m_pChild; }

    // The child's draw (its model component's render callback): draws one mesh part of the
    // character into the reflection target from the mirrored camera, main pass only.
    static bool DrawChild(varo::gmdCObjModelComponent* component, void* renderArgument);

private:
    FootTimer m_feet[2];
    varo::CModelObject* m_pChild = nullptr;
};

class CReflectionProbeGlobalParam final : public varo::IReflectionProbeService {
public:
    static const varo::PropertyDescTable* PropertyTable();

    static constexpr uint32_t kVertexStride = 52;
    static constexpr uint32_t kBlurBlockBytes = 64;
    static constexpr uint32_t kGroundBlockBytes = 176;
    static constexpr uint32_t kBlockSlot = 11;
    static constexpr uint32_t kProjectionBlockSlot = 12;

    // The pipeline's side.
    bool SetUp() override;
    void Release() override;
    bool RecreateViews() override;
    void UpdateCamera(const varo::CCamera* camera) override;
    void RegisterGroundPass() override;
    void RegisterClearPass() override;

    // Both quads made and both views holding a device view.
    bool IsReady() const;

    // The eight blur weights: exp(-i^2 / (2 dispersion^2)), each over twice their sum.
    void ComputeKernel(float weights[8]) const;
    // The blur block of one direction (64 bytes) for a target of the given size.
    void BuildBlurBlock(float out[16], bool horizontal, const float weights[8], float width, float height) const;
    // The ground block (176 bytes) from the context's projection (kind 0) and kind-11 transforms.
    void BuildGroundBlock(float out[44], const varo::TMatrix44& projection, const varo::TMatrix44& kind11) const;
    // The mirrored camera of an eye and a target (what UpdateCamera does with a camera's).
    void MirrorCamera(const varo::TVector3& eye, const varo::TVector3& target);

    // The draw passes (run on draw workers).
    static void DrawClearPass(varo::CDrawContext* context, CReflectionProbeGlobalParam* probe, uint64_t);
    static void DrawGroundPass(varo::CDrawContext* context, CReflectionProbeGlobalParam* probe, uint64_t);

    const varo::TMatrix44& GetMirroredView() const { return m_mirroredView; }
    varo::CTextureView* GetView(uint32_t index) const { return index < 2 ? m_views[index] : nullptr; }
    uint16_t GetInputLayout() const { return m_inputLayout; }

    // ---- the property table's values (names as in the table) ----
    varo::TVector3 rotate{0.0f, 0.0f, 0.0f};
    float length = 0.0f;
    float fadeLen = 0.8f;
    float alphaRate = 0.7f;
    float uvOffsetRate = 0.03f;
    float effScale = 2.8f;
    float groundScale = 10.0f;
    float groundPowRate = 10.0f;
    float groundShadowRate = -2.0f;
    float gaussOffset = 0.8f;
    float gaussDispersion = 1.6f;
    uint32_t gaussCount = 1;

private:
    friend struct ReflectionProbeGlobalParamPeek;  // read accessors only tests use

    bool MakeViews();
    void ReleaseViews();

    varo::CTextureView* m_views[2] = {};
    varo::CVertexBuffer m_floorQuad;
    varo::CVertexBuffer m_screenQuad;
    uint16_t m_inputLayout = 0;
    varo::TMatrix44 m_floorMatrix{};
    varo::TMatrix44 m_mirroredView = varo::GetIdentityMatrix44();
    varo::TMatrix44 m_mirroredViewInverse = varo::GetIdentityMatrix44();
    float m_floorPlane[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    uint32_t m_groundPasses = 0;
};

// The one global set (built on first use), which is also the pipeline's probe service.
CReflectionProbeGlobalParam& GetReflectionProbeGlobalParam();
// Gives the component class its creator and installs the probe service (start-up; tests may
// call it).
bool CompleteCharaReflectionProbeClass();

}  // namespace vesk
