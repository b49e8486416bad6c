// The attachment interpolation component: its type, properties and the attach target.
#include "game/chara/attach_interp_component.h"

#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/property.h"

namespace vesk {

using namespace varo;

namespace attach_interp_component_detail {

void Complete() {
    CompleteAttachInterpComponentClass();
}

VARO_STARTUP_RECORD(kAttachInterpComponentRecord, StartupKind::kClassRegistration, kStartupRankGame, &Complete,
                    nullptr, nullptr);

}  // namespace attach_interp_component_detail

bool CompleteAttachInterpComponentClass() {
    return CompleteAndBindClass<CAttachInterpComponent>("CAttachInterpComponent"_h);
}

CComponentType* CAttachInterpComponent::StaticComponentType() {
    static CComponentType s_type("CAttachInterpComponent", kPhase02);
    return &s_type;
}

// clang-format off
VARO_PROPERTY_TABLE(CAttachInterpComponent, CComponent::PropertyTable()){
    VARO_PROP(m_baseMaxRange),
    VARO_PROP(m_baseInterpRate),
    VARO_PROP(m_nowMaxRange),
    VARO_PROP(m_interpRate),
} VARO_PROPERTY_TABLE_END;
// clang-format on

bool CAttachInterpComponent::SetAttachTarget(CAttachInterpComponent* component, const ATTACH_TARGET_INFO& info) {
    if (component == nullptr) return true;
    IMatrixCache* cache = GetMatrixCache();
    const TMatrix34& m =
        cache != nullptr ? *cache->Resolve(&component->m_targetHandle, info.objectNameCrc, info.nodeNameCrc)
                         : GetIdentityMatrix34();
    component->m_targetObject = info.objectNameCrc;
    component->m_targetNode = info.nodeNameCrc;
    component->m_followedPosition = TVector3(m.m[0][3], m.m[1][3], m.m[2][3]);
    component->m_followedRotation = MatrixToQuat(m);
    // A value of 0, below 0 or not a number leaves the base as it is.
    if (info.maxRange > 0.0f) component->m_baseMaxRange = info.maxRange;
    if (info.interpRate > 0.0f) component->m_baseInterpRate = info.interpRate;
    component->m_nowMaxRange = component->m_baseMaxRange;
    component->m_interpRate = component->m_baseInterpRate;
    return true;
}

}  // namespace vesk
