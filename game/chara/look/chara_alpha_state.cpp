// The outline fade of a character (see chara_alpha_state.h).
#include "game/chara/look/chara_alpha_state.h"

#include <algorithm>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "game/light/chara_light_data.h"

namespace vesk {
using varo::operator""_h;

// clang-format off
VARO_PROPERTY_TABLE(CCharaAlphaState, varo::CComponent::PropertyTable()){
    VARO_PROP(m_edgeFadeBeginAlpha),
    VARO_PROP(m_edgeFadeEndAlpha),
    VARO_PROP(m_alphaBlendType),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CCharaAlphaState::StaticComponentType() {
    static varo::CComponentType s_type("CCharaAlphaState", varo::kPhase04);
    return &s_type;
}

void CCharaAlphaState::UpdatePhase04() {
    varo::CObject* owner = GetObject();
    const varo::gmdCObjModel* model = varo::GetObjectModel(owner);
    if (owner == nullptr || model == nullptr) return;
    // Looked up every frame: a light data that went away is never used through a stale pointer.
    CCharaLightData* light = nullptr;
    for (varo::CObjectLink* link = owner->GetFirstProperty(); link != nullptr && light == nullptr;
         link = link->GetNextLink())
        light = dynamic_cast<CCharaLightData*>(link);
    if (light == nullptr) {
        m_pLightData = nullptr;
        return;
    }
    float& edge = light->m_params.depthEdgeParam.w;
    if (light != m_pLightData) {
        m_pLightData = light;
        m_savedEdgeAlpha = edge;
        m_prevModelAlpha = model->m_alpha;
    }
    const float a = model->m_alpha;
    const float begin = m_edgeFadeBeginAlpha;
    const float end = m_edgeFadeEndAlpha;
    if (a >= begin) {
        if (begin > m_prevModelAlpha) edge = m_savedEdgeAlpha;  // the fade has just ended
        m_savedEdgeAlpha = edge;
    } else if (begin > end) {
        edge = m_savedEdgeAlpha * std::max(0.0f, (a - end) / (begin - end));
    } else {
        edge = 0.0f;  // no fade band: below the begin alpha the outline is gone
    }
    m_prevModelAlpha = a;
}

bool CompleteCharaAlphaStateClass() {
    return varo::CompleteAndBindClass<CCharaAlphaState>("CCharaAlphaState"_h);
}

namespace chara_alpha_state_detail {
void CompleteCharaAlphaStateAtStartup() {
    CompleteCharaAlphaStateClass();
}
VARO_STARTUP_RECORD(kCharaAlphaStateRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteCharaAlphaStateAtStartup, nullptr, nullptr);
}  // namespace chara_alpha_state_detail

}  // namespace vesk
