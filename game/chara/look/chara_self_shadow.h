// CCharaSelfShadow: a shadow that one of a character's meshes (the sender) casts on another (the
// receiver), apart from the scene's shadows. The sender is drawn, depth only, into a small target
// of its own ("RT_SelfShadow") from a light placed near the head; the receiver is drawn with the
// "selfShadow" technique, which samples that depth at pixel slot 13 and reads the light's matrix
// from rows 29-33 of the character's light data. Only while the camera is near the head.
// The light update runs on the main thread (the light data's upload, phase 0x8); the draw hook
// runs on draw workers and only reads what the last update wrote.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/property/link_property_node.h"
#include "engine/object/object_interface.h"
#include "engine/object/property/property.h"

namespace varo {
class CDrawContext;
class CTextureView;
struct MODEL_RENDER_EVENT;
struct RenderTarget;
}  // namespace varo

namespace vesk {

class CCharaSelfShadow
    : public varo::TLinkCPropertyNode<
          CCharaSelfShadow,
          varo::TAddPropertyCreator<CCharaSelfShadow, varo::TObjectInterface<varo::CModelObject, varo::CProperty>>> {
public:
    static constexpr uint8_t kTargetArea = 16;  // the target record and its view
    static constexpr uint32_t kDepthSlot = 13;  // pixel texture and sampler slot of the depth
    static constexpr uint32_t kMaxTargetSize = 4096;
    static constexpr uint16_t kPassMain = 0;
    static constexpr uint16_t kPassShadow = 2;
    // Draw contexts that can hold a receiver's saved technique at once.
    static constexpr uint32_t kSavedTechniqueSlots = 8;

    VARO_PROPERTY_TABLE_DECLARE();

    CCharaSelfShadow();
    ~CCharaSelfShadow() override;

    // Joins the class list and makes the target: its depth buffer when the size is not 0, and
    // the view the receiver samples.
    void Register() override;
    // Leaves the list and gives the target and the view back.
    void Detach() override;
    // "charaLightUpdateUniform": UpdateLight; "gmdCObjectOnRender" with the draw record: OnRender.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;

    // The light near the head and its rows in the character's light data; false when nothing
    // was written (switched off, no head node, camera too far, no light data).
    bool UpdateLight();
    // The sender's depth pass (shadow pass) and the receiver's technique and depth (main pass).
    bool OnRender(varo::MODEL_RENDER_EVENT& event);

    bool IsActive() const { return m_active; }
    const varo::RenderTarget* GetTarget() const { return m_pTarget; }
    const varo::CTextureView* GetDepthView() const { return m_pDepthView; }
    // The size the target is made with: m_rtBufferSize limited to kMaxTargetSize.
    uint16_t GetTargetSize() const;
    // The technique a draw context's receiver had before (0: none saved).
    uint32_t GetSavedTechnique(const varo::CDrawContext* context) const;

    // ---- properties (their names are those of the table) ----
    varo::TVector3 m_selfLightVec{0.0f, 0.0f, 1.0f};
    float m_areaRadius = 0.3f;
    float m_applyLen = 5.0f;
    varo::CVector2 m_distortion{0.0f, 0.0f};
    uint32_t m_rtBufferSize = 256;
    uint32_t m_attachBoneNameCrc;
    uint32_t m_senderMeshNameCrc = 0;
    uint32_t m_receiverMeshNameCrc = 0;
    bool m_isEnable = true;

private:
    void DrawSender(varo::MODEL_RENDER_EVENT& event, uint32_t primitive) const;
    int32_t SavedSlot(const varo::CDrawContext* context, bool claim);

    varo::RenderTarget* m_pTarget = nullptr;
    varo::CTextureView* m_pDepthView = nullptr;
    varo::TMatrix44 m_lightView{};
    varo::TMatrix44 m_lightProjection{};
    bool m_active = false;
    // Per draw context: draw workers draw the receiver's meshes apart, so each keeps its own.
    std::atomic<const varo::CDrawContext*> m_savedContexts[kSavedTechniqueSlots] = {};
    uint32_t m_savedTechniques[kSavedTechniqueSlots] = {};
    friend struct CharaSelfShadowPeek;  // read accessors only tests use
};

// Gives the class its creator (start-up; tests may call it).
bool CompleteCharaSelfShadowClass();

}  // namespace vesk
