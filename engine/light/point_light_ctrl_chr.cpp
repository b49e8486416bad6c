// The character point light: allocation at register, the per-frame rewrite, release at detach.
#include "engine/light/point_light_ctrl_chr.h"

#include "engine/foundation/text/text_format.h"
#include "engine/light/light_data.h"
#include "engine/light/light_instances.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"

namespace varo {
namespace point_light_chr_detail {

// The one instance behind GetCharaPointLightSwitch, shared by the character lights; UpdateLight
// reads it and also clears its restore request.
CHARA_POINT_LIGHT_SWITCH g_charaPointLightSwitch;

// Display bit 0x4 set and 0x8 clear here and up the chain, stopping where activity stops (0x80).
bool IsShownUpChain(const CObject* object) {
    for (const CObject* o = object; o != nullptr; o = o->GetParent()) {
        if (!o->HasFlag(kObjectDisplay) || o->HasFlag(kObjectPendingDelete)) return false;
        // Tested after the display bits, so a hidden root still hides its descendants, while
        // objects above a root are not looked at. A null object or a chain without a root counts
        // as shown.
        if (o->HasFlag(kObjectRoot)) return true;
    }
    return true;
}

}  // namespace point_light_chr_detail

CHARA_POINT_LIGHT_SWITCH* GetCharaPointLightSwitch() {
    return &point_light_chr_detail::g_charaPointLightSwitch;
}

// clang-format off
VARO_PROPERTY_TABLE(CPointLightCtrlChr, CComponent::PropertyTable()){
    VARO_PROP(m_offset),
    VARO_PROP(m_colorRate),
    VARO_PROP(m_range),
    VARO_PROP(m_isAmbient),
    VARO_PROP(m_isMax),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CComponentType* CPointLightCtrlChr::StaticComponentType() {
    static CComponentType s_type("CPointLightCtrlChr", kPhase04);
    return &s_type;
}

CPointLightCtrlChr::CPointLightCtrlChr() {
    m_desc.kindMask = kPointLightViewList;
}

void CPointLightCtrlChr::Detach() {
    // The light goes back to the pool before the base detach, and the handle is then cleared, so a
    // second Detach frees nothing.
    if (!m_handle.IsNone()) {
        if (PointLightPool* pool = GetPointLightPool()) pool->Free(m_handle);
    }
    m_handle = POINT_LIGHT_HDL::None();
    CComponent::Detach();
}

void CPointLightCtrlChr::Register() {
    CComponent::Register();
    char name[32];
    // Nine letters, eight hex digits and the terminator take 18 of the 32 bytes; without an owner
    // the digits are all zero.
    FormatString32(name, "PlCtrlChr%08x",
                   m_pObject != nullptr ? static_cast<uint32_t>(m_pObject->GetNameCrc()) : 0u);
    m_desc.nameHash = CalcNameHash(name);
    // The light is allocated dark and at the origin; UpdateLight then fills it, but returns early
    // without an owner and leaves these zeros.
    for (float& v : m_desc.position) v = 0.0f;
    m_desc.radius = 0.0f;
    for (float& v : m_desc.color) v = 0.0f;
    m_desc.intensity = 0.0f;
    m_desc.kindMask = kPointLightViewList;
    PointLightPool* pool = GetPointLightPool();
    m_handle = pool != nullptr ? pool->Alloc(m_desc) : POINT_LIGHT_HDL::None();
    UpdateLight();
}

void CPointLightCtrlChr::OnEnableChanged(bool active) {
    // Dropped before the update, which copies the level into the intensity; clearing it afterwards
    // would leave the old intensity in the description for one more update.
    if (!active || !GetEnable()) m_level = 0.0f;
    UpdateLight();
}

void CPointLightCtrlChr::UpdateLight() {
    CObject* owner = m_pObject;
    if (owner == nullptr) return;
    const bool active = owner->IsActiveInHierarchy();
    const bool visible = point_light_chr_detail::IsShownUpChain(owner);
    // Enabled follows the character every update; the level alone remembers a switch-off.
    m_desc.enabled = active && visible ? 1 : 0;

    const TMatrix34& world = owner->GetWorldMatrix();
    // The offset is added to the translation column and not rotated: an owner at (2, 0, 3) with
    // the default offset puts the light at (2, 1, 3).
    m_desc.position[0] = world.m[0][3] + m_offset.x;
    m_desc.position[1] = world.m[1][3] + m_offset.y;
    m_desc.position[2] = world.m[2][3] + m_offset.z;
    m_desc.radius = m_range;
    m_desc.color[0] = m_colorRate.x;
    m_desc.color[1] = m_colorRate.y;
    m_desc.color[2] = m_colorRate.z;
    m_desc.intensity = m_level;  // the level as it was before this update

    const CLightData* light = GetCurrentLightData();
    // Tints per channel: rate 1, ambient 0.5 and character rate 0.8 give 0.4. Without light data
    // the plain colour stays.
    if (m_isAmbient && light != nullptr) {
        const TVector3& ambient = light->m_params.mapLight.mapAmbient;
        const TVector3& rate = light->m_params.charaWeekLightRate;
        m_desc.color[0] = m_desc.color[0] * ambient.x * rate.x;
        m_desc.color[1] = m_desc.color[1] * ambient.y * rate.y;
        m_desc.color[2] = m_desc.color[2] * ambient.z * rate.z;
    }
    if (m_isMax) m_desc.intensity = m_colorRate.w;

    CHARA_POINT_LIGHT_SWITCH* sw = GetCharaPointLightSwitch();
    // The intensity was copied above, so with m_isMax clear a restored level of 0 shows 0 in this
    // update and 1 in the next.
    if (sw->restoreRequest != 0) {
        m_level = 1.0f;
        m_desc.enabled = 1;
        sw->restoreRequest = 0;  // one character light takes each request
    }
    // Comes after the restore so that a forbidden, inactive or hidden light ends dark whatever was
    // requested.
    if (sw->allowed == 0 || !(active && visible)) {
        m_level = 0.0f;
        m_desc.enabled = 0;
    }

    PointLightPool* pool = GetPointLightPool();
    if (POINT_LIGHT_DATA* live = pool != nullptr ? pool->Get(m_handle) : nullptr) {
        // Assigns just the description part, leaving the pool's other data of the light untouched;
        // a handle the pool does not resolve skips the write.
        static_cast<POINT_LIGHT_DESC&>(*live) = m_desc;
    }
}

}  // namespace varo
