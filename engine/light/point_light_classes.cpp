// Class registrations of the point-light classes, completed by a start-up record.
#include "engine/light/point_light_classes.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/light/point_light_block.h"
#include "engine/light/point_light_ctrl_chr.h"
#include "engine/object/class_registry.h"

namespace varo {
namespace point_light_classes_detail {

// Binds each of the three light classes to the hash of its name, the same name hash by which
// AttachRootPointLightProperties asks for two of them below. Renaming a class here therefore needs
// the same change there.
void CompletePointLightClasses() {
    using varo::operator""_h;
    CompleteAndBindClass<CPointLightSetUBProperty>("CPointLightSetUBProperty"_h);
    CompleteAndBindClass<CPointLightNearSearch>("CPointLightNearSearch"_h);
    CompleteAndBindClass<CPointLightCtrlChr>("CPointLightCtrlChr"_h);
}

VARO_STARTUP_RECORD(kPointLightClassesRecord, StartupKind::kClassRegistration, kStartupRankEngine,
                    &CompletePointLightClasses, nullptr, nullptr);

}  // namespace point_light_classes_detail

bool AttachRootPointLightProperties(CObject* root) {
    using varo::operator""_h;
    if (root == nullptr) return false;
    CProperty* a = CreateRegisteredObject(root, 0, "CPointLightSetUBProperty"_h);
    // Created even when the first creation failed, so a false result can still leave one property
    // on the root.
    CProperty* b = CreateRegisteredObject(root, 0, "CPointLightNearSearch"_h);
    // A failed creation can show as null or as the null link, so both are tested.
    return a != nullptr && a != GetNullLink() && b != nullptr && b != GetNullLink();
}

}  // namespace varo
