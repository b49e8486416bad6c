// CPointLightCtrlChr: a component that hangs one point light (kind 0x2, the renderer's list) on
// its character. Each phase-0x4 update rewrites the whole light from the component's settings and
// the owner: position = owner + offset, colour optionally tinted by the applied map light, and the
// light dark whenever the owner is inactive or hidden or character lights are not allowed. The
// level (0 or 1) only rises through the scene's one-shot restore request.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/light/point_light.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {

// The character point-light switch the scene flow owns: allowed (set when a map is entered) and a
// one-shot restore request that the first character light to update takes.
struct CHARA_POINT_LIGHT_SWITCH {
    uint8_t allowed = 1;
    uint8_t restoreRequest = 0;
};
CHARA_POINT_LIGHT_SWITCH* GetCharaPointLightSwitch();

class CPointLightCtrlChr : public TAddPropertyCreator<CPointLightCtrlChr, TComponent<CPointLightCtrlChr>> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    static CComponentType* StaticComponentType();

    CPointLightCtrlChr();

    // Frees the light, then the base detach.
    void Detach() override;
    // Joins the type, names and allocates the light ("PlCtrlChr%08x" of the owner's name hash),
    // then updates once.
    void Register() override;
    bool OnQuery(const uint32_t*, void*, int32_t) override { return false; }
    bool OnMessage(uint32_t, void*, int32_t, const void*) override { return false; }
    void UpdatePhase04() override { UpdateLight(); }
    // Disabled: the level drops to 0; then the update.
    void OnEnableChanged(bool active) override;

    void UpdateLight();

    POINT_LIGHT_HDL GetHandle() const { return m_handle; }
    float GetLevel() const { return m_level; }
    // The intensity the light shows while "m_isMax" is clear (the field fades it in and out).
    void SetLevel(float level) { m_level = level; }
    const POINT_LIGHT_DESC& GetDesc() const { return m_desc; }

    TVector3 m_offset{0.0f, 1.0f, 0.0f};  // world axes
    TVector4 m_colorRate{1.0f, 1.0f, 1.0f, 0.5f};  // colour; w: intensity with m_isMax
    float m_range = 5.0f;
    bool m_isAmbient = true;
    bool m_isMax = false;

private:
    POINT_LIGHT_DESC m_desc;
    POINT_LIGHT_HDL m_handle;
    float m_level = 0.0f;
};

}  // namespace varo
