// The ground placement components' records and registrations (see put_ground_component.h).
#include "game/effect/put_ground_component.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/property.h"

namespace vesk {
using varo::operator""_h;

// clang-format off
VARO_PROPERTY_TABLE(CPutGroundComponent, varo::CComponent::PropertyTable()){
    VARO_PROP(m_rayUpMax),
    VARO_PROP(m_rayMax),
    VARO_PROP(m_attr0),
    VARO_PROP(m_disableFailedDelete),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CPutGroundPoseComponent, varo::CComponent::PropertyTable()){
    VARO_PROP(m_rayUpMax),
    VARO_PROP(m_rayMax),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CPutGroundComponent::StaticComponentType() {
    static varo::CComponentType s_type("CPutGroundComponent", varo::kPhase02);
    return &s_type;
}

varo::CComponentType* CPutGroundPoseComponent::StaticComponentType() {
    static varo::CComponentType s_type("CPutGroundPoseComponent", varo::kPhase02);
    return &s_type;
}

CPutGroundComponent* FindOrAddPutGroundComponent(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    if (auto* found = dynamic_cast<CPutGroundComponent*>(object->FindProperty("CPutGroundComponent"_h, false))) {
        return found;
    }
    return dynamic_cast<CPutGroundComponent*>(varo::CreateRegisteredObject(object, 0, "CPutGroundComponent"_h));
}

namespace put_ground_component_detail {
void CompleteAtStartup() {
    varo::CompleteAndBindClass<CPutGroundComponent>("CPutGroundComponent"_h);
    varo::CompleteAndBindClass<CPutGroundPoseComponent>("CPutGroundPoseComponent"_h);
}
VARO_STARTUP_RECORD(kPutGroundComponentRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace put_ground_component_detail

}  // namespace vesk
